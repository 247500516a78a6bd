/*
** lrdesign.h -- small designs in the chip database for the optimizer's
** network tests: the verifier tests' design builders (master cells and
** ports by name, a gate type per gate, nets joined by terminal name), with
** the optimizer closed at the end of each test.  A test indexes the master
** ports (indexMports) once its gates are made, then starts the optimizer
** (lrInit).
*/
#ifndef TESTS_LR_LRDESIGN_H
#define TESTS_LR_LRDESIGN_H

#include <gtest/gtest.h>

#include <string>

#include "../../chipdb/db/dbfixture.h"
#include "../../design/vr/vrfixture.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"

class LrDesignTest : public VrFixture {
protected:
    void TearDown() override
    {
        if (lrPT_.Started) lrClose();
        VrFixture::TearDown();
    }
    static void family(uint32_t f) { dbsPartFamilyType(dbPart, f); }
    /* The chip database's net, gate and cell of the name; a failure of the
       test when there is none. */
    static uint32_t dbNet(const char *name)
    {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (std::string(dbSymText(dbgNetNameSym(n))) == name) return n;
        ADD_FAILURE() << "no net " << name;
        return db0Net;
    }
    static uint16_t dbGate(const char *name)
    {
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
            if (std::string(dbSymText(dbgGateNameSym(g))) == name) return g;
        ADD_FAILURE() << "no gate " << name;
        return db0Gate;
    }
    static uint16_t dbCell(const char *name)
    {
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgCellNameSym(c) != db0Sym && std::string(dbSymText(dbgCellNameSym(c))) == name) return c;
        ADD_FAILURE() << "no cell " << name;
        return db0Cell;
    }
};

#endif /* TESTS_LR_LRDESIGN_H */
