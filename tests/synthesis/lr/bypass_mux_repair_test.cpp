/*
** bypass_mux_repair_test.cpp -- a mux whose second select is tied low and
** whose first select follows an AND output of its own cell gets its
** selects retied and the AND net taken out of the paths through the cell;
** the A and F gates trade places where that lets a mux be repaired; the
** undo of the buffers puts the removed path steps back.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lrbypass.h"
#include "lr/lrnewbuff.h"
#include "lrbuftest.h"
#include "lrnettest.h"

namespace {

class BypassMuxRepair : public LrBufferTest {
protected:
    void SetUp() override
    {
        LrBufferTest::SetUp();
        load();
        indexMports();
    }
    static std::vector<uint16_t> pathPanes(uint16_t path)
    {
        std::vector<uint16_t> ps;
        for (uint16_t p = dbfPathPane(path); p != db0Pane; p = dbnPathPane(p)) ps.push_back(p);
        return ps;
    }
    /* An O select bypassing the A gate of L22: AZ and OS on n1, OP tied low, OZ on y. */
    uint16_t oBypass(bool otherLoad)
    {
        uint16_t cell = dbCell("L22");
        place(cell, LR_A, {{"A1", dbNet("a")}, {"AZ", dbNet("n1")}});
        place(cell, LR_O, {{"OS", dbNet("n1")}, {"OP", gnd()}, {"OZ", dbNet("y")}});
        if (otherLoad) place(dbCell("L44"), LR_A, {{"A1", dbNet("n1")}, {"AZ", dbNet("n2")}});
        return cell;
    }
};

} // namespace

TEST_F(BypassMuxRepair, OSelectRetiedAndTheAndNetLeavesThePathsThroughTheCell)
{
    for (bool otherLoad : {false, true}) {
        SCOPED_TRACE(otherLoad);
        TearDown();
        SetUp();
        uint16_t cell = oBypass(otherLoad);
        uint32_t n1 = dbNet("n1"), y = dbNet("y"), a = dbNet("a");
        /* a -> n1 -> y through the cell, and a path that starts on n1 */
        uint16_t path = dbcPath();
        uint16_t pa = dbBuildPane(a, path, 1, 0.1f);
        dbBuildPane(n1, path, 0, 0.1f);
        uint16_t py = dbBuildPane(y, path, 1, 0.1f);
        uint16_t path2 = dbcPath();
        dbBuildPane(n1, path2, 0, 0.1f);
        uint16_t qy = dbBuildPane(y, path2, 1, 0.1f);
        uint32_t swaps = 0;
        EXPECT_EQ(lrFixAllBypassMuxes(&swaps), 1u);
        EXPECT_EQ(swaps, 0u);
        EXPECT_EQ(dbgCellFlags(cell), LR_BYP_O);
        EXPECT_EQ(dboNetPort(cellPort(cell, "OP")), vcc());
        EXPECT_EQ(dboNetPort(cellPort(cell, "OS")), dboUNetMport(mportOf(cell, "OS")));
        /* the AND output keeps its net only while another port is on it */
        EXPECT_EQ(dboNetPort(cellPort(cell, "AZ")), otherLoad ? n1 : db0Net);
        for (uint16_t b = dbfCellBlock(cell); b != db0Block; b = dbnCellBlock(b)) EXPECT_EQ(dbgBlockMakeNoPorts(b), 1u);
        EXPECT_EQ(dbgCellUsage(cell) & (LR_A | LR_O), LR_A | LR_O);
        EXPECT_EQ(pathPanes(path), (std::vector<uint16_t>{pa, py}));
        EXPECT_EQ(pathPanes(path2), std::vector<uint16_t>{qy});
    }
}

TEST_F(BypassMuxRepair, SelectNotOnTheAndNetIsLeftAlone)
{
    uint16_t cell = dbCell("L22");
    place(cell, LR_A, {{"A1", dbNet("a")}, {"AZ", dbNet("n1")}});
    place(cell, LR_O, {{"OS", dbNet("n2")}, {"OP", gnd()}, {"OZ", dbNet("y")}});
    uint32_t swaps = 0;
    EXPECT_EQ(lrFixAllBypassMuxes(&swaps), 0u);
    EXPECT_EQ(dbgCellFlags(cell), 0u);
    EXPECT_EQ(dboNetPort(cellPort(cell, "OP")), gnd());
    EXPECT_EQ(dboNetPort(cellPort(cell, "OS")), dbNet("n2"));
}

TEST_F(BypassMuxRepair, PassRunsOnlyWithItsOptionAndReportsItsCounts)
{
    uint16_t cell = oBypass(false);
    uint16_t tool = bufferTool();
    dbSetOptBoolVal(tool, "BypassMux", 0);
    EXPECT_TRUE(lrFixBypassMuxes());
    EXPECT_EQ(dboNetPort(cellPort(cell, "OP")), gnd());
    EXPECT_NE(logText().find("Status: Fixing bypass muxes not done."), std::string::npos);
    dbSetOptBoolVal(tool, "BypassMux", 1);
    EXPECT_TRUE(lrFixBypassMuxes());
    EXPECT_EQ(dboNetPort(cellPort(cell, "OP")), vcc());
    std::string log = logText();
    EXPECT_NE(log.find("Status: Fixing bypass muxes starts."), std::string::npos);
    EXPECT_NE(log.find("Status: Fixing bypass muxes--1 bypass muxes, 0 swaps."), std::string::npos);
}

TEST_F(BypassMuxRepair, RepairedNSelectGetsItsNzAndOzPathStepsBack)
{
    /* the F gate on L24 (F1 = a, F2 = n2) drives n1, which selects the N mux (NP low);
       the A gate's A1 is on y; NZ drives m, OZ drives o */
    uint16_t cell = dbCell("L24");
    uint32_t a = dbNet("a"), n1 = dbNet("n1"), n2 = dbNet("n2"), y = dbNet("y");
    uint32_t m = dbBuildNet("m"), o = dbBuildNet("o");
    place(cell, LR_F, {{"F1", a}, {"F2", n2}, {"FZ", n1}});
    place(cell, LR_A, {{"A1", y}, {"AZ", dbBuildNet("az")}});
    place(cell, LR_N, {{"NS", n1}, {"NP", gnd()}, {"NZ", m}});
    place(cell, LR_O, {{"OS", gnd()}, {"OP", gnd()}, {"OZ", o}});
    uint32_t swaps = 0;
    EXPECT_EQ(lrFixAllBypassMuxes(&swaps), 1u);
    EXPECT_EQ(dbgCellFlags(cell), LR_BYP_N);
    /* as after the buffers are taken out: the select back on the AND net */
    lrConnectDbPortNet(cellPort(cell, "NS"), n1);
    uint16_t p1 = dbcPath(), p2 = dbcPath(), p3 = dbcPath();
    uint16_t ua = dbBuildPane(a, p1, 1, 0.1f), m1 = dbBuildPane(m, p1, 1, 0.1f);
    uint16_t ub = dbBuildPane(n2, p2, 1, 0.1f), m2 = dbBuildPane(m, p2, 1, 0.1f);
    uint16_t uc = dbBuildPane(y, p3, 0, 0.1f), o3 = dbBuildPane(o, p3, 1, 0.1f);
    lrRestoreBypassMuxPaths();
    auto step = [&](uint16_t path) { return pathPanes(path)[1]; };
    ASSERT_EQ(pathPanes(p1).size(), 3u);
    ASSERT_EQ(pathPanes(p2).size(), 3u);
    ASSERT_EQ(pathPanes(p3).size(), 3u);
    EXPECT_EQ(pathPanes(p1).front(), ua);
    EXPECT_EQ(pathPanes(p1).back(), m1);
    EXPECT_EQ(pathPanes(p2).back(), m2);
    EXPECT_EQ(pathPanes(p3).front(), uc);
    EXPECT_EQ(pathPanes(p3).back(), o3);
    for (uint16_t path : {p1, p2, p3}) EXPECT_EQ(dboNetPane(step(path)), n1);
    /* F1 keeps the edge, the inverted F2 turns it */
    EXPECT_EQ(dbgPaneRising(step(p1)), 1u);
    EXPECT_EQ(dbgPaneRising(step(p2)), 0u);
    EXPECT_EQ(dbgPaneRising(step(p3)), 0u);
    (void)ub;
}

TEST_F(BypassMuxRepair, AndGatesSwapToFreeTheNSelectAndTheUndoRestoresThroughTheOtherGate)
{
    /* the A gate of L26 (A1 = a) drives n1, which selects the N mux (NP low); no O or Q output in use */
    uint16_t cell = dbCell("L26");
    uint32_t a = dbNet("a"), n1 = dbNet("n1"), m = dbBuildNet("m");
    place(cell, LR_A, {{"A1", a}, {"AZ", n1}});
    place(cell, LR_N, {{"NS", n1}, {"NP", gnd()}, {"NZ", m}});
    uint16_t path = dbcPath();
    uint16_t ua = dbBuildPane(a, path, 1, 0.1f), pn1 = dbBuildPane(n1, path, 1, 0.1f);
    uint16_t pm = dbBuildPane(m, path, 1, 0.1f);
    uint32_t swaps = 0;
    EXPECT_EQ(lrFixAllBypassMuxes(&swaps), 1u);
    EXPECT_EQ(swaps, 1u);
    EXPECT_EQ(dbgCellFlags(cell), LR_BYP_SWAP | LR_BYP_N);
    /* the gate now sits on F; its output left n1 with the select */
    EXPECT_EQ(dboNetPort(cellPort(cell, "F1")), a);
    EXPECT_EQ(dboNetPort(cellPort(cell, "A1")), db0Net);
    EXPECT_EQ(dboNetPort(cellPort(cell, "NP")), vcc());
    EXPECT_EQ(dbgCellUsage(cell) & (LR_A | LR_F), LR_F);
    EXPECT_EQ(pathPanes(path), (std::vector<uint16_t>{ua, pm}));
    (void)pn1;
    /* the undo puts the cell ports back from the block ports and the step on n1 back from A1 */
    lrRemoveInsertedBuffers();
    EXPECT_EQ(dboNetPort(cellPort(cell, "A1")), a);
    EXPECT_EQ(dboNetPort(cellPort(cell, "NS")), n1);
    EXPECT_EQ(dboNetPort(cellPort(cell, "NP")), gnd());
    std::vector<uint16_t> panes = pathPanes(path);
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(panes[0], ua);
    EXPECT_EQ(dboNetPane(panes[1]), n1);
    EXPECT_EQ(dbgPaneRising(panes[1]), 1u);
    EXPECT_EQ(panes[2], pm);
}

TEST_F(BypassMuxRepair, WrongPortTypesEndTheProgram)
{
    EXPECT_UT_EXIT(removeNetFromPaths(dbCell("L22"), dbNet("n1"), LR_PT_A1), "lr: removeNetFromPaths: wrong port type");
    EXPECT_UT_EXIT(afCorrespondingMport(LR_PT_OZ), "lr: afCorrespondingMport: wrong input Mport");
    EXPECT_EQ(afCorrespondingMport(LR_PT_A4), (uint32_t)LR_PT_F4);
    EXPECT_EQ(afCorrespondingMport(LR_PT_FZ), (uint32_t)LR_PT_AZ);
}

TEST_F(BypassMuxRepair, SwappedCellWithBothGatesKeepsBothInItsUsage)
{
    /* L28's A gate drives the N select's net n1, its F gate drives q */
    uint16_t cell = dbCell("L28");
    uint32_t n1 = dbNet("n1"), q = dbBuildNet("q");
    place(cell, LR_A, {{"A1", dbNet("a")}, {"AZ", n1}});
    place(cell, LR_F, {{"F1", dbNet("n2")}, {"FZ", q}});
    place(cell, LR_N, {{"NS", n1}, {"NP", gnd()}, {"NZ", dbBuildNet("m")}});
    uint32_t swaps = 0;
    EXPECT_EQ(lrFixAllBypassMuxes(&swaps), 1u);
    EXPECT_EQ(swaps, 1u);
    EXPECT_EQ(dboNetPort(cellPort(cell, "AZ")), q);
    EXPECT_EQ(dboNetPort(cellPort(cell, "F1")), dbNet("a"));
    EXPECT_EQ(dbgCellUsage(cell) & (LR_A | LR_F), LR_A | LR_F);
}
