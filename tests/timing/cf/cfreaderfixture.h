/*
** cfreaderfixture.h -- the constraint reader's tests' design: the routed
** design of cffixture.h on the package PL84, with helpers that read a
** constraint text, list the stored lines and give nets pad, flip-flop and
** block gates of the gate-level netlist.
*/
#ifndef TESTS_CF_CFREADERFIXTURE_H
#define TESTS_CF_CFREADERFIXTURE_H

#include <string>
#include <vector>

#include "cf/cfblocks.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cffixture.h"
#include "cfreaderstate.h"
#include "db/dbbuild.h"
#include "db/dbhash.h"
#include "db/dbsym.h"
#include "db/dbtables.h"

class ReaderDesign : public RoutedDesign {
protected:
    void SetUp() override
    {
        RoutedDesign::SetUp();
        dbsDesignPack(dbDesign, dbqPackName("PL84"));
    }
    /* The reader's process-wide state as a fresh process has it, for the
       tests that run after. */
    void TearDown() override
    {
        cfTestFreshReader();
        RoutedDesign::TearDown();
    }

    /* Writes the text to a file and reads it; false on a read error. */
    static bool read(const std::string &text, const char *name = "t.zcf")
    {
        testWriteFile(name, text);
        bool ok = false;
        try {
            ok = cfReadConstraintFile(name);
        } catch (const TestExit &e) {
            ADD_FAILURE() << "exit: " << e.text;
        }
        return ok;
    }
    /* The stored lines, "kind|text" each, in list order. */
    static std::vector<std::string> stored(void)
    {
        std::vector<std::string> lines;
        for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t))
            lines.push_back(std::to_string(dbgConstraintTableConstType(t)) + "|" +
                            dbSymText(dbgConstraintTableConstString(t)));
        return lines;
    }
    static std::string lastWarning(void)
    {
        std::vector<std::string> w = warnings();
        return w.empty() ? std::string() : w.back();
    }
    /* The warning text after the reader's position prefix. */
    static std::string tail(const std::string &message)
    {
        size_t at = message.find(':');
        return at == std::string::npos ? message : message.substr(at + 1);
    }
    static void setToolVersion(uint32_t type, uint16_t version)
    {
        dbsToolVersion(dbqToolOfType(type), version);
    }

    /*
    ** A gate of a master gate of its own on the master cell, its one
    ** terminal on the net suggesting the master port; placed in the cell
    ** unless none.
    */
    static uint16_t gateOn(const char *name, const char *mcell, const char *mport, uint32_t net,
                           uint16_t cell = 0xFFFF)
    {
        uint16_t mc = dbqMcellName(mcell);
        uint16_t mgate = dbBuildMgate((std::string(name) + "_m").c_str(), mc);
        uint16_t mterm = dbBuildMterm("T", mgate, db0Net);
        dbBuildSugg(mterm, dbqMportMcellName(mc, mport));
        uint16_t gate = dbBuildGate(name, mgate);
        /* found by name, as the loader enters its gates */
        dbHtblStartKey();
        dbHtblAddKeyString(name);
        dbHtblAddEntry(dbGateNameHtbl, gate);
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) dbiNetTerm(net, t);
        dbsGateUsed(gate, 1);
        if (cell != db0Cell) dbiCellGate(cell, gate);
        return gate;
    }
};

#endif /* TESTS_CF_CFREADERFIXTURE_H */
