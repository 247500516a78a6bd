/*
** vector_check_test.cpp -- the check of vectors by simulation on the
** good part: mismatches name the cell by its pin, a pad that is not
** enabled cannot be observed, and the check's failure is an error only
** with a nonzero Debug option.
*/
#include <gtest/gtest.h>

#include <string>

#include "at/atcheck.h"
#include "at/atnetlist.h"
#include "atfixture.h"

namespace {

class AtCheck : public AtFixture {
protected:
    /* IO1 (a) and IO2 (b) in, L1_1 = a and b out on IO3; the model built. */
    void build(void)
    {
        loadPart("FNX6A30");
        uint32_t a = net("a"), b = net("b"), y = net("y");
        inputPad("IO1", a);
        inputPad("IO2", b);
        logicGate("L1_1", {{DB_MPORT_LOGIC_A1, a}, {DB_MPORT_LOGIC_A3, b}}, y);
        outputPad("IO3", y);
        atDebug = 0;
        atSetupTables(dbgNumScanBits());
        buildNetList();
    }

    /* A vector that only expects the value at the pad of the cell. */
    static uint16_t expecting(const char *padCell, uint32_t value)
    {
        uint16_t v = atNewVect();
        uint32_t bidir = AT_NONE32;
        for (uint32_t g = atCells[cell(padCell)].fGate; attGateExists(g); g = atGates[g].nCellGate)
            if (atGates[g].Type == AT_GATE_BIPAD) bidir = atFindGatePort(g, AT_PORT_BIDIR);
        uint32_t scan = atVectScan(v, dbgPortScanIndex(atPorts[bidir].DbPort));
        atScans[scan].Output = value;
        atScans[scan].oPort = bidir;
        atVects[v].fScan = scan;
        return v;
    }
};

} // namespace

TEST_F(AtCheck, MismatchNamesTheCellByItsPin)
{
    build();
    /* inputs left X take zero, so the and gate gives zero */
    uint16_t v = expecting("IO3", AT_ZERO);
    EXPECT_EQ(atSimulateVector(v, true), AT_NONE16);
    atdVect(v);
    v = expecting("IO3", AT_ONE);
    EXPECT_EQ(atSimulateVector(v, true), cell("IO3"));
    EXPECT_NE(logText().find("Debug: Gate bipad expected 1, got 0"), std::string::npos);
    EXPECT_STREQ(atCellDisplayName(cell("IO3")), "P3");
    EXPECT_STREQ(atCellDisplayName(cell("L1_1")), "L1_1");
    EXPECT_UT_EXIT(atCheckVectors(), "atCheckVectors: vect 0 fails on good part in cell P3");
    atDebug = 1;
    EXPECT_UT_ERROR(atCheckVectors(), "AT0006: vect 0 fails on good part in cell P3");
}

TEST_F(AtCheck, APadUsedAsInputObservesNothing)
{
    build();
    uint16_t v = expecting("IO1", AT_ZERO);
    EXPECT_EQ(atSimulateVector(v, true), cell("IO1"));
    EXPECT_NE(logText().find("Debug: Outpad bipad not enabled"), std::string::npos);
}
