/*
** lrdesign.h -- small designs in the chip database for the optimizer's
** network tests.
**
** The chip database is started on the built data folder (dictionary and
** parts database), giving the empty design with its VCC and GND nets; the
** part's family is the test's.  Master cells and their ports are made by
** name as a test needs them, their types from the chip database's
** master-port table; a gate gets a gate type of its own with one terminal
** per port, named like the port.  The optimizer is started (lrInit) once
** the design is made.
*/
#ifndef TESTS_LR_LRDESIGN_H
#define TESTS_LR_LRDESIGN_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "../db/dbfixture.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"
#include "testsupport.h"

/* A port of a gate: its name on the master cell and its direction (1 in, 2 out, 3 both). */
struct LrPin {
    const char *name;
    uint8_t dir;
};

class LrDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        family(6);
    }
    void TearDown() override
    {
        if (lrPT_.Started) lrClose();
        dbStop();
    }

    static void family(uint32_t f) { dbsPartFamilyType(dbPart, f); }

    /* The master cell of the type name ("LOGIC", "BIDIR" ...): the device's, else made once. */
    uint16_t mcell(const char *typeName)
    {
        auto it = mcells_.find(typeName);
        if (it != mcells_.end()) return it->second;
        uint16_t mc = db0Mcell;
        for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell && mc == db0Mcell; m = dbnMcell_(m))
            if (dbgMcellNameSym(m) != db0Sym && std::string(dbSymText(dbgMcellNameSym(m))) == typeName) mc = m;
        if (mc == db0Mcell) mc = dbBuildMcell(typeName, db0Mport, db0Vmcell, 0, 0, 0, 0);
        mcells_[typeName] = mc;
        return mc;
    }
    /* The master port of the name on the master cell, made once with its table type and the direction. */
    uint16_t mport(const char *typeName, const char *portName, uint8_t dir)
    {
        std::string key = std::string(typeName) + "." + portName;
        auto it = mports_.find(key);
        if (it != mports_.end()) return it->second;
        uint16_t mc = mcell(typeName);
        uint16_t mp = dbqMportMcellName(mc, portName);
        if (mp == db0Mport) {
            uint32_t type = dbqMportTypeMcellTypeName(dbgMcellType(mc), portName);
            EXPECT_NE(type, 0u) << portName;
            mp = dbNewMport(portName, (uint16_t)type, dir, db0Net, db0Mport);
            dbiMcellMport(mc, mp);
        } else {
            dbsMportDirection(mp, dir);
        }
        mports_[key] = mp;
        return mp;
    }
    /* The chip database's index of master ports by type, built afresh after new ports. */
    static void indexMports(void)
    {
        for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m)) dbsMcellFirstMportType(m, 0);
        BuildIndexedMports();
    }
    /* A gate of the master cell with one terminal per port. */
    uint16_t gate(const char *name, const char *typeName, std::initializer_list<LrPin> pins)
    {
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), mcell(typeName));
        for (const LrPin &p : pins) {
            uint16_t mterm = dbBuildMterm(p.name, mgate, db0Net);
            dbBuildSugg(mterm, mport(typeName, p.name, p.dir));
        }
        indexMports();
        return dbBuildGate(name, mgate);
    }
    /* The gate's terminal named like the port. */
    static uint32_t term(uint16_t g, const char *portName)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (dbgMtermNameSym(dboMtermTerm(t)) != db0Sym &&
                std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == portName)
                return t;
        ADD_FAILURE() << "no terminal " << portName;
        return db0Term;
    }
    /* Joins the gate's terminal to the net (at the head of the net's list). */
    static void on(uint32_t net, uint16_t g, const char *portName) { dbiNetTerm(net, term(g, portName)); }
    static uint32_t net(const char *name) { return dbBuildNet(name); }
    static uint32_t vcc(void) { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd(void) { return dbgDesignNetGnd(dbDesign); }

    std::map<std::string, uint16_t> mcells_;
    std::map<std::string, uint16_t> mports_;
};

#endif /* TESTS_LR_LRDESIGN_H */
