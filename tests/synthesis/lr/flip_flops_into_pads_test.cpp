/*
** flip_flops_into_pads_test.cpp -- flip-flops moved into the registers of
** I/O cells and output gates absorbed into pads: the bare designs
** pad_flip_flops.chp on FNX6A40 and orlend_pad_flip_flops.chp on FNX1E20
** (the first family's register model), run through the packing step, and
** cases built in code on those parts: the classifications and their
** refusals, the first family's output and enable registers, the move into
** a pad site without a pin and the chip database's marks.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbtables.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrff.h"
#include "lr/lrfit.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrpads.h"
#include "lr/lrportequ.h"
#include "lr/lrtech.h"
#include "lrdesign.h"
#include "lrnettest.h"
#include "lreval.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

class FlipFlopsIntoPads : public LrDesignTest, protected LrBuilders {
protected:
    /* A bare design of tests/data/lr on its part, its network built with
       the nets' equations; the nets named in requested ask for a move into
       a pad (IOFFflag 1). */
    void load(const char *file, std::vector<const char *> requested = {})
    {
        restart(6, 9);
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/" + file).c_str()), 5) << testLastMessage();
        for (const char *n : requested) dbsNetIOFFflag(dbNet(n), 1);
        indexMports();
        lrInit();
        lrBuilBlocksFromGates(1);
        lrBuildNetEqus(1);
        testWriteFile(utLogFileName, "");
    }
    /* The optimizer net of the chip-database net of the name. */
    static uint32_t net(const char *name) { return lrqNetDbNet(dbNet(name)); }
    /* The block built from the gate of the name, none when it is gone. */
    static uint32_t gateBlock(const char *name)
    {
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
            for (uint32_t p : ports(b)) {
                uint32_t t = lrgPortDbTerm(p);
                if (dbtTermExists(t) && std::string(dbSymText(dbgGateNameSym(dboGateTerm(t)))) == name) return b;
            }
        return lr0Block;
    }
    static std::vector<uint32_t> ports(uint32_t block)
    {
        std::vector<uint32_t> ps;
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) ps.push_back(p);
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
            if (!lrtPortIsOutput(p)) ps.push_back(p);
        return ps;
    }
    /* The net of the block's port of the type, none without one. */
    static uint32_t on(uint32_t block, uint32_t type) { return lrqNetBlockType(block, type); }
    static bool isLoad(uint32_t net, uint32_t port)
    {
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
            if (p == port) return true;
        return false;
    }
    static bool isDriver(uint32_t net, uint32_t port)
    {
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
            if (p == port) return true;
        return false;
    }
    static uint32_t newNet(uint32_t dbNet = db0Net) { return LrBuilders::net(dbNet); }
    /* The net's equation: the literal of the net d, inverted or not. */
    static void equ(uint32_t n, uint32_t d, bool inverted)
    {
        lrInsertNetEqu(n, lrNewEqu(lrfNetSym(n), lrNewLitOp(lrfNetSym(d), inverted ? 1 : 0)));
    }
};

} // namespace

TEST_F(FlipFlopsIntoPads, PadFedFlipFlopsOnTheSecondGenerationBecomeInputRegisters)
{
    load("pad_flip_flops.chp");
    uint32_t pa = gateBlock("pa"), pb = gateBlock("pb"), f2 = gateBlock("f2"), f4 = gateBlock("f4");
    EXPECT_EQ(lrPullFfsIntoPads(), 0u);
    /* f1 (plain data from pa) and f3 (b loaded while e is 1) are pulled in */
    EXPECT_FALSE(lrtBlockExists(gateBlock("f1")));
    EXPECT_FALSE(lrtBlockExists(gateBlock("f3")));
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQ), net("q1"));
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IC), net("clk"));
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQE), lrVccNet);
    EXPECT_EQ(lrgBlockUsage(pa) & 0x100, 0x100);
    EXPECT_EQ(on(pb, DB_MPORT_BIDIR_IQ), net("q3"));
    EXPECT_EQ(on(pb, DB_MPORT_BIDIR_IQE), net("e"));
    EXPECT_TRUE(isDriver(net("q1"), lrqPortBlockType(pa, DB_MPORT_BIDIR_IQ)));
    /* f2 takes a inverted, f4 the output of a gate: both stay */
    EXPECT_EQ(gateBlock("f2"), f2);
    EXPECT_EQ(gateBlock("f4"), f4);
    EXPECT_NE(logText().find("Status: Pulling 2 FFs into bonded bpads, could pull (array clock) 0 FFs"),
              std::string::npos)
        << logText();
    /* the inverter g1 of c driving only I1 inputs: I1 = VCC, I2 = c on both pads */
    EXPECT_FALSE(lrtBlockExists(gateBlock("g1")));
    for (const char *pad : {"po3", "po4"}) {
        SCOPED_TRACE(pad);
        EXPECT_EQ(on(gateBlock(pad), DB_MPORT_BIDIR_I1), lrVccNet);
        EXPECT_EQ(on(gateBlock(pad), DB_MPORT_BIDIR_I2), net("c"));
    }
}

TEST_F(FlipFlopsIntoPads, FirstFamilyFlipFlopsGoIntoTheRegistersTheDesignAskedFor)
{
    load("orlend_pad_flip_flops.chp", {"q1", "q2", "q3", "q4"});
    uint32_t pa = gateBlock("pa"), po5 = gateBlock("po5"), po6 = gateBlock("po6"), f4 = gateBlock("f4");
    uint32_t q1 = net("q1"), na = net("na"), clk = net("clk");
    EXPECT_EQ(lrPullFfsIntoPads(), 0u);
    /* f1: the input register of pa, clocked through IQC (CLKSEL on VCC) */
    EXPECT_FALSE(lrtBlockExists(gateBlock("f1")));
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQQ), q1);
    EXPECT_EQ(on(pa, LR_PT_IQC), clk);
    EXPECT_EQ(on(pa, LR_PT_HWCSE), lrVccNet);
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQE), lrVccNet);
    EXPECT_EQ(lrgBlockUsage(pa) & 0x100, 0x100);
    /* f2: the output register of po5, its data na on OQI, its output net gone */
    EXPECT_FALSE(lrtBlockExists(gateBlock("f2")));
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OQI), na);
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OSEL), lrGndNet);
    EXPECT_EQ(on(po5, LR_PT_IQC), clk);
    EXPECT_EQ(lrGetNetName(on(po5, DB_MPORT_BIDIR_OUTFF)), std::string("o5_dummyOutFF"));
    EXPECT_EQ(dbgNetEndType(lrgNetDbNet(on(po5, DB_MPORT_BIDIR_OUTFF))), 8u);
    /* f3: the enable register of po6, its data na on IE */
    EXPECT_FALSE(lrtBlockExists(gateBlock("f3")));
    EXPECT_EQ(on(po6, DB_MPORT_BIDIR_IE), na);
    EXPECT_EQ(on(po6, DB_MPORT_BIDIR_ESEL), lrGndNet);
    EXPECT_EQ(on(po6, DB_MPORT_BIDIR_EQE), lrVccNet);
    EXPECT_EQ(lrGetNetName(on(po6, DB_MPORT_BIDIR_ENABLEFF)), std::string("o6_dummyEnableFF"));
    EXPECT_EQ(lrgBlockUsage(po6) & 0x100, 0x100);
    /* f4 takes a inverted and feeds no pad: it stays, logged and counted */
    EXPECT_EQ(gateBlock("f4"), f4);
    std::string log = logText();
    EXPECT_NE(log.find("Flip-Flop can't be moved at net q4. There is no IO cell connected to that Flip-Flop.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Warning: 1 Flip-Flop(s) can't be moved.\nPlease see spd file.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Status: Pulling 3 FFs into pads by user's specification."), std::string::npos) << log;
    EXPECT_EQ(lrFfRefusalCount, 0u);
}

TEST_F(FlipFlopsIntoPads, AFlipFlopMovesOnlyWithItsQzAloneItsSetUnusedAndItsClockDedicated)
{
    /* f1 of pad_flip_flops.chp: plain data a from the pad pa, clocked by
       the clock pad ck (its block in CK1's cell, whose network has an HSCK
       wire) */
    struct Case {
        const char *what;
        std::function<void(uint32_t f1)> change;
        int expected;
    } cases[] = {
        {"as loaded", [](uint32_t) {}, 2},
        {"an OZ output with a load",
         [](uint32_t f1) {
             uint32_t n = newNet();
             out(f1, LR_PT_OZ, n);
             in(lrNewBlock(DB_MCELL_LOGIC, LR_A), LR_PT_A1, n);
         },
         1},
        {"an OZ output, even on a net without loads", [](uint32_t f1) { out(f1, LR_PT_OZ, newNet()); }, 1},
        {"don't-touch bit 64", [](uint32_t f1) { lrsBlockDontTouch(f1, 64); }, 1},
        {"frozen", [](uint32_t f1) { lrsBlockDontTouch(f1, 128); }, 1},
        {"the set input on a signal", [](uint32_t f1) { in(f1, LR_PT_QS, net("e")); }, 1},
        {"the set input on GND", [](uint32_t f1) { in(f1, LR_PT_QS, lrGndNet); }, 2},
        {"F1 on a clock net",
         [](uint32_t f1) {
             dbsNetClock(dbNet("e"), 1);
             in(f1, LR_PT_F1, net("e"));
         },
         1},
        {"no QZ net", [](uint32_t f1) { lrDestroyNet(on(f1, LR_PT_QZ)); }, 1},
        {"the clock network without an HSCK wire",
         [](uint32_t) {
             uint32_t cnd = dbfCellCNDesc(cell("CK1"));
             dbrCNDescHSCKWire(cnd, dbfCNDescHSCKWire(cnd));
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load("pad_flip_flops.chp");
        uint16_t ckCell = lrNewCell(DB_MCELL_CLOCK);
        lrsCellDbCell(ckCell, cell("CK1"));
        lrInsertCellBlock(ckCell, gateBlock("ck"));
        uint32_t f1 = gateBlock("f1");
        c.change(f1);
        uint32_t data = lr0Net, enable = lr0Net;
        uint8_t polarity = 9;
        EXPECT_EQ(lrClassifyPadFf(f1, &data, &enable, true, &polarity), c.expected);
        if (c.expected != 1) {
            EXPECT_EQ(data, net("a"));
            EXPECT_EQ(enable, lr0Net);
            EXPECT_EQ(polarity, 1);
        }
    }
}

TEST_F(FlipFlopsIntoPads, AClockPadWithoutItsCellOrNetworkEndsTheProgram)
{
    load("pad_flip_flops.chp");
    uint32_t f1 = gateBlock("f1");
    uint16_t ckCell = lrNewCell(DB_MCELL_CLOCK);
    lrInsertCellBlock(ckCell, gateBlock("ck"));
    EXPECT_EQ(exitText([&] { drivenByArrayClk(f1); }), "lr: drivenByArrayClk: unassigned clock cell");
    lrsCellDbCell(ckCell, cell("IO1"));
    EXPECT_EQ(exitText([&] { drivenByArrayClk(f1); }), "lr: drivenByArrayClk: no descriptor for clock cell");
    /* a clock pad block in no cell is passed over */
    lrRemoveCellBlock(ckCell, gateBlock("ck"));
    EXPECT_FALSE(drivenByArrayClk(f1));
}

TEST_F(FlipFlopsIntoPads, InvertedSingleWireDataMovesIntoAPinlessPadOnI1ExceptOnTheFirstFamily)
{
    load("pad_flip_flops.chp");
    uint32_t f2 = gateBlock("f2"), a = net("a"), q2 = net("q2"), clk = net("clk");
    uint32_t data = lr0Net, enable = lr0Net;
    uint8_t polarity = 9;
    /* not as a pad input register, but as data of a pin-less pad */
    EXPECT_FALSE(lrtFfDataIsWire(f2, &data, true, &polarity));
    ASSERT_TRUE(lrtFfDataIsWire(f2, &data, false, &polarity));
    EXPECT_EQ(data, a);
    EXPECT_EQ(polarity, 0);
    ASSERT_TRUE(lrMoveFfToUnbondedPad(f2, data, lr0Net, polarity));
    EXPECT_FALSE(lrtBlockExists(gateBlock("f2")));
    uint32_t pad = lroBlockOutPort(lrfNetOutPort(q2));
    EXPECT_EQ(lrgBlockType(pad), (uint32_t)DB_MCELL_BIDIR);
    EXPECT_EQ(lrgBlockUsage(pad), 384);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_I1), a);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_I2), lr0Net);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_IQ), q2);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_IC), clk);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_IQE), lrVccNet);
    uint16_t site = lroCellBlock(pad);
    EXPECT_EQ(lrgCellDbCell(site), cell("IO7")); /* the first BIDIR cell without a pin */
    EXPECT_EQ(lrgCellUsingUnbonded(site), 1);
    EXPECT_EQ(lrgCellUsage(site), 384);
    EXPECT_EQ(dbgCellUsage(cell("IO7")), 384);
    /* plain data goes on I2 */
    uint32_t f1 = gateBlock("f1");
    ASSERT_TRUE(lrtFfDataIsWire(f1, &data, false, &polarity));
    EXPECT_EQ(polarity, 1);
    ASSERT_TRUE(lrMoveFfToUnbondedPad(f1, data, net("e"), polarity));
    pad = lroBlockOutPort(lrfNetOutPort(net("q1")));
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_I2), a);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_IQE), net("e"));
    EXPECT_EQ(lrgCellDbCell(lroCellBlock(pad)), cell("IO8"));

    /* the first family: an inverted literal is no single wire at all */
    load("orlend_pad_flip_flops.chp", {"q4"});
    uint32_t f4 = gateBlock("f4");
    for (bool want : {true, false}) EXPECT_FALSE(lrtFfDataIsWire(f4, &data, want, &polarity));
    EXPECT_EQ(lrClassifyOrloPadFf(f4, &data, &enable, true, &polarity), 1);
    EXPECT_EQ(lrgNetIOFFflag(net("q4")), 1);
}

TEST_F(FlipFlopsIntoPads, ThePinlessSearchLooksAtNoMoreCellsThanThePartHasUsable)
{
    /* FNX6A40: 16 usable pads of which 12 bonded; IO7, IO8, IO15, IO16 have no pin */
    struct Case {
        uint16_t usable;                /* usable pin-less pads */
        std::vector<const char *> taken; /* pin-less cells already holding a pad */
        const char *expected;           /* the cell taken, nullptr for none */
    } cases[] = {
        {4, {}, "IO7"},
        {4, {"IO7", "IO8", "IO15"}, "IO16"},
        {4, {"IO7", "IO8", "IO15", "IO16"}, nullptr},
        {2, {"IO7", "IO8"}, nullptr}, /* IO15 is free but beyond the part's two */
        {3, {"IO7", "IO8"}, "IO15"},
        {0, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.usable);
        load("pad_flip_flops.chp");
        ASSERT_EQ(lrNumAvailNonBondedIos(), 4);
        dbsPartNumUsableBidirs(dbPart, (uint16_t)(lrNumAvailBondedIos() + c.usable));
        for (const char *t : c.taken) dbsCellUsage(cell(t), t[3] == '5' ? 0x100 : 0x80);
        uint32_t f1 = gateBlock("f1");
        size_t blocks = lrTestLive(lrClassBlock).size(), cells = lrTestLive(lrClassCell).size();
        bool moved = lrMoveFfToUnbondedPad(f1, net("a"), lr0Net, 1);
        EXPECT_EQ(moved, c.expected != nullptr);
        if (!moved) {
            EXPECT_EQ(gateBlock("f1"), f1);
            EXPECT_EQ(lrTestLive(lrClassBlock).size(), blocks);
            EXPECT_EQ(lrTestLive(lrClassCell).size(), cells);
            continue;
        }
        uint32_t pad = lroBlockOutPort(lrfNetOutPort(net("q1")));
        EXPECT_EQ(lrgCellDbCell(lroCellBlock(pad)), cell(c.expected));
    }
}

TEST_F(FlipFlopsIntoPads, AnOutputRegisterWhoseNetHasOtherLoadsDrivesThemFromThePad)
{
    load("orlend_pad_flip_flops.chp", {"q2"});
    uint32_t q2 = net("q2"), po5 = gateBlock("po5");
    uint32_t other = in(lrNewBlock(DB_MCELL_LOGIC, LR_A), LR_PT_A1, q2);
    uint32_t oqi = lrqPortBlockType(po5, DB_MPORT_BIDIR_OQI);
    lrPullFfsIntoPads();
    EXPECT_FALSE(lrtBlockExists(gateBlock("f2")));
    ASSERT_TRUE(lrtNetExists(on(po5, DB_MPORT_BIDIR_OQQ)));
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OQQ), q2);
    EXPECT_TRUE(isDriver(q2, lrqPortBlockType(po5, DB_MPORT_BIDIR_OQQ)));
    EXPECT_TRUE(isLoad(q2, other));
    EXPECT_FALSE(isLoad(q2, oqi));
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OQI), net("na"));
}

TEST_F(FlipFlopsIntoPads, RecordedOutputAndEnableRegistersAreCheckedAgainstThePad)
{
    static const char *const notAvailable =
        "Flip-Flop can't be moved at net %s. Destination Flip-Flop is not available.\n";
    static const char *const clockReset =
        "Flip-Flop can't be moved at net %s. Clock or Reset net in IO cell doesn't match with that Flip-Flop.\n";
    static const char *const different = "Flip-Flop can't be moved at net %s. Flip-Flops with different Clock or "
                                         "Reset can't be pulled into same IO cell\n";
    auto text = [](const char *format, const char *name) {
        char buf[256];
        snprintf(buf, sizeof buf, format, name);
        return std::string(buf);
    };
    /* f2 (q2) as po5's output register, f3 (q3) as its enable register */
    struct Case {
        const char *what;
        bool withOut, withOe;
        std::function<void(uint32_t po5, uint32_t f2, uint32_t f3)> change;
        bool passes;
        std::vector<std::string> refusals;
        bool outKept, oeKept;
    } cases[] = {
        {"output and enable on one clock", true, true, [](uint32_t, uint32_t, uint32_t) {}, true, {}, true, true},
        {"different clocks", true, true,
         [](uint32_t, uint32_t, uint32_t f3) { addPort(f3, net("a"), LR_PT_QC); }, false,
         {text(different, "q2"), text(different, "q3")}, true, true},
        {"output select not direct", true, false,
         [](uint32_t po5, uint32_t, uint32_t) { addPort(po5, lrGndNet, DB_MPORT_BIDIR_OSEL); }, false,
         {text(notAvailable, "q2")}, false, false},
        {"enable select not direct, the pad's clock not the output register's", true, false,
         [](uint32_t po5, uint32_t, uint32_t) { addPort(po5, lrGndNet, DB_MPORT_BIDIR_ESEL); }, false,
         {text(clockReset, "q2")}, true, false},
        {"enable select not direct, the pad's clock that of the output register", true, false,
         [](uint32_t po5, uint32_t, uint32_t) {
             addPort(po5, lrGndNet, DB_MPORT_BIDIR_ESEL);
             addPort(po5, lrVccNet, LR_PT_HWCSE);
             addPort(po5, net("clk"), LR_PT_IQC);
         },
         true, {}, true, false},
        {"the input register taken on another clock", false, true,
         [](uint32_t po5, uint32_t, uint32_t) {
             addPort(po5, newNet(), DB_MPORT_BIDIR_IQQ);
             addPort(po5, lrVccNet, LR_PT_HWCSE);
             addPort(po5, net("a"), LR_PT_IQC);
         },
         false, {text(clockReset, "q3")}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load("orlend_pad_flip_flops.chp");
        uint32_t po5 = gateBlock("po5"), f2 = gateBlock("f2"), f3 = gateBlock("f3");
        if (c.withOut) lrsBlockFFOUTBlock(po5, f2);
        if (c.withOe) lrsBlockFFOEBlock(po5, f3);
        c.change(po5, f2, f3);
        EXPECT_EQ(lrCheckOrloPadFfs(po5), c.passes);
        std::string expected;
        for (const std::string &r : c.refusals) expected += r;
        EXPECT_EQ(logText(), expected);
        EXPECT_EQ(lrFfRefusalCount, c.refusals.size());
        lrFfRefusalCount = 0;
        EXPECT_EQ(lrgBlockFFOUTBlock(po5), c.outKept ? f2 : lr0Block);
        EXPECT_EQ(lrgBlockFFOEBlock(po5), c.oeKept ? f3 : lr0Block);
    }
}

TEST_F(FlipFlopsIntoPads, AnEnableRegisterNeedsASingleLoadAndAFreeRegister)
{
    load("orlend_pad_flip_flops.chp");
    uint32_t f2 = gateBlock("f2"), f3 = gateBlock("f3"), po6 = gateBlock("po6"), po5 = gateBlock("po5");
    lrAssignOrloPadEnableFf(lrqPortBlockType(f3, LR_PT_QZ), f3);
    EXPECT_EQ(lrgBlockFFOEBlock(po6), f3);
    /* the register taken */
    lrAssignOrloPadEnableFf(lrqPortBlockType(f3, LR_PT_QZ), f3);
    EXPECT_EQ(lrgBlockFFOEBlock(po6), f3);
    /* two loads */
    in(lrNewBlock(DB_MCELL_LOGIC, LR_A), LR_PT_A1, net("q2"));
    lrAssignOrloPadEnableFf(lrqPortBlockType(f2, LR_PT_QZ), f2);
    EXPECT_EQ(lrgBlockFFOEBlock(po5), lr0Block);
    /* an output register already recorded */
    lrAssignOrloPadOutputFf(lrqPortBlockType(f2, LR_PT_QZ), f2);
    lrAssignOrloPadOutputFf(lrqPortBlockType(f2, LR_PT_QZ), f2);
    EXPECT_EQ(lrgBlockFFOUTBlock(po5), f2);
    EXPECT_EQ(logText(), "Flip-Flop can't be moved at net q3. Destination Flip-Flop is not available.\n"
                         "Flip-Flop can't be moved at net q2. net q2 has multiple fan-outs.\n"
                         "Flip-Flop can't be moved at net q2. Destination Flip-Flop is not available.\n");
    EXPECT_EQ(lrFfRefusalCount, 3);
    lrFfRefusalCount = 0;
}

TEST_F(FlipFlopsIntoPads, ATakenInputRegisterAcceptsNoSecondFlipFlop)
{
    load("orlend_pad_flip_flops.chp", {"q1"});
    uint32_t pa = gateBlock("pa"), f1 = gateBlock("f1"), a = net("a");
    lrsBlockUsage(pa, (uint16_t)(lrgBlockUsage(pa) | 0x100));
    lrPullInputFfIntoOrloPad(f1, a, lr0Net);
    EXPECT_EQ(gateBlock("f1"), f1);
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQQ), lr0Net);

    load("pad_flip_flops.chp");
    pa = gateBlock("pa");
    f1 = gateBlock("f1");
    lrsBlockUsage(pa, (uint16_t)(lrgBlockUsage(pa) | 0x100));
    lrPullInputFfIntoPad(f1, net("a"), lr0Net);
    EXPECT_EQ(gateBlock("f1"), f1);
    EXPECT_EQ(on(pa, DB_MPORT_BIDIR_IQ), lr0Net);
}

TEST_F(FlipFlopsIntoPads, AClockSelectTiedToNoConstantEndsTheMove)
{
    load("orlend_pad_flip_flops.chp", {"q1"});
    uint32_t f1 = gateBlock("f1");
    addPort(f1, net("a"), LR_PT_CLKSEL);
    EXPECT_EQ(exitText([&] { lrPullInputFfIntoOrloPad(f1, net("a"), lr0Net); }),
              "lr: moveLogicToOrloPadPorts: clock select line not tieHi or tieLo");
}

TEST_F(FlipFlopsIntoPads, AnEnabledFlipFlopGivesItsDataAndEnable)
{
    /* a flip-flop block of QZ net q whose O mux chooses by MS = e between
       the B pair (when e is 0) and the C pair (when e is 1) */
    struct Case {
        const char *what;
        uint32_t bType, cType; /* the B and C inputs: q on bType, d on cType (0: none) */
        bool extraC2;          /* C2 on a fourth signal */
        bool qInverted;        /* q carries the complement of its signal */
        bool want;
        bool found;
        uint8_t polarity;
    } cases[] = {
        {"e ? d : q for a pad register", LR_PT_B1, LR_PT_C1, false, false, true, true, 9},
        {"e ? d : q", LR_PT_B1, LR_PT_C1, false, false, false, true, 1},
        {"e ? NOT d : q for a pad register", LR_PT_B1, LR_PT_C2, false, false, true, false, 9},
        {"e ? NOT d : q", LR_PT_B1, LR_PT_C2, false, false, false, true, 0},
        {"e ? d : q, q inverted", LR_PT_B1, LR_PT_C1, false, true, false, false, 9},
        {"e ? d : NOT q", LR_PT_B2, LR_PT_C1, false, false, true, false, 9},
        {"four literals", LR_PT_B1, LR_PT_C1, true, false, true, false, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load("pad_flip_flops.chp");
        uint32_t ff = lrNewBlock(DB_MCELL_LOGIC, LR_Q | LR_O);
        uint32_t q = newNet(), d = net("b"), e = net("e");
        out(ff, LR_PT_QZ, q);
        in(ff, c.bType, q);
        in(ff, c.cType, d);
        in(ff, LR_PT_MS, e);
        in(ff, LR_PT_MP, lrGndNet);
        in(ff, LR_PT_OP, lrGndNet);
        in(ff, LR_PT_OS, lrGndNet);
        if (c.extraC2) in(ff, LR_PT_C2, net("a"));
        if (c.qInverted) lrsNetFlags(q, (uint16_t)(lrgNetFlags(q) | 0x08));
        lrResetNetEqu(q, true);
        uint32_t data = lr0Net, enable = lr0Net;
        uint8_t polarity = 9;
        EXPECT_EQ(lrtFfDataIsEnableMux(ff, &data, &enable, c.want, &polarity), c.found);
        EXPECT_EQ(data, c.found ? d : lr0Net);
        EXPECT_EQ(enable, c.found ? e : lr0Net);
        EXPECT_EQ(polarity, c.polarity);
    }
}

TEST_F(FlipFlopsIntoPads, AGateOfAtMostTwoSignalsFeedingOnlyPadOutputsIsAbsorbed)
{
    /* the gate g on x = a and y = b, its output net driving the I1 (or I2)
       inputs of two new output pads */
    enum Fn { NOT_X, X, X_AND_NOT_Y, NOT_X_AND_Y, ONE, X_XOR_Y };
    struct Case {
        const char *what;
        Fn fn;
        uint32_t loadType;
        bool alsoLogicLoad;
        bool absorbed;
        const char *p, *q; /* the nets on I1 and I2 ("VCC", "GND" or a design net) */
    } cases[] = {
        {"NOT x on I1", NOT_X, DB_MPORT_BIDIR_I1, false, true, "VCC", "a"},
        {"x on I2", X, DB_MPORT_BIDIR_I2, false, true, "VCC", "a"},
        {"x on I1", X, DB_MPORT_BIDIR_I1, false, true, "a", "GND"},
        {"x AND NOT y on I1", X_AND_NOT_Y, DB_MPORT_BIDIR_I1, false, true, "a", "b"},
        {"NOT x AND y on I1", NOT_X_AND_Y, DB_MPORT_BIDIR_I1, false, true, "b", "a"},
        {"x AND NOT y on I2", X_AND_NOT_Y, DB_MPORT_BIDIR_I2, false, false, nullptr, nullptr},
        {"1 on I1", ONE, DB_MPORT_BIDIR_I1, false, true, "VCC", "GND"},
        {"1 on I2", ONE, DB_MPORT_BIDIR_I2, false, true, "GND", "VCC"},
        {"x XOR y on I1", X_XOR_Y, DB_MPORT_BIDIR_I1, false, false, nullptr, nullptr},
        {"NOT x on I1 and a logic input", NOT_X, DB_MPORT_BIDIR_I1, true, false, nullptr, nullptr},
    };
    auto named = [](const char *n) {
        return std::string(n) == "VCC" ? lrVccNet : std::string(n) == "GND" ? lrGndNet : net(n);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load("pad_flip_flops.chp");
        ASSERT_EQ(lrAbsorbGatesIntoPads(), 1u); /* the design's own inverter g1 */
        uint32_t x = net("a"), y = net("b");
        uint32_t g = lrNewBlock(DB_MCELL_LOGIC, LR_A);
        uint32_t z = newNet();
        out(g, LR_PT_AZ, z);
        in(g, LR_PT_A1, x);
        in(g, LR_PT_A3, y);
        uint32_t sx = lrfNetSym(x), sy = lrfNetSym(y), op;
        auto both = [](uint32_t type, uint32_t l, uint32_t r) {
            uint32_t o = lrNewOp(type, 0);
            lrAppendOpOp(o, l);
            lrAppendOpOp(o, r);
            return o;
        };
        switch (c.fn) {
        case NOT_X: op = lrNewLitOp(sx, 1); break;
        case X: op = lrNewLitOp(sx, 0); break;
        case X_AND_NOT_Y: op = both(LR_OP_AND, lrNewLitOp(sx, 0), lrNewLitOp(sy, 1)); break;
        case NOT_X_AND_Y: op = both(LR_OP_AND, lrNewLitOp(sx, 1), lrNewLitOp(sy, 0)); break;
        case ONE: op = lrNewLitOp(lrOneSym, 0); break;
        default: op = both(LR_OP_XOR, lrNewLitOp(sx, 0), lrNewLitOp(sy, 0)); break;
        }
        lrInsertNetEqu(z, lrNewEqu(lrfNetSym(z), op));
        std::vector<uint32_t> pads;
        for (int i = 0; i < 2; i++) {
            pads.push_back(lrNewBlock(DB_MCELL_BIDIR, 0x80));
            in(pads.back(), c.loadType, z);
        }
        uint32_t logic = lrNewBlock(DB_MCELL_LOGIC, LR_A);
        if (c.alsoLogicLoad) in(logic, LR_PT_A1, z);
        EXPECT_EQ(lrAbsorbGatesIntoPads(), c.absorbed ? 1u : 0u);
        EXPECT_EQ(lrTestIsLive(lrClassBlock, g), !c.absorbed);
        if (!c.absorbed) {
            for (uint32_t pad : pads) EXPECT_EQ(on(pad, c.loadType), z);
            continue;
        }
        EXPECT_FALSE(lrTestIsLive(lrClassNet, z));
        for (uint32_t pad : pads) {
            EXPECT_EQ(on(pad, DB_MPORT_BIDIR_I1), named(c.p));
            EXPECT_EQ(on(pad, DB_MPORT_BIDIR_I2), named(c.q));
        }
    }
}

TEST_F(FlipFlopsIntoPads, WithDebugBit800FlipFlopsArePulledButNoGateIsAbsorbed)
{
    load("pad_flip_flops.chp");
    setPart(3, 9); /* a third-generation family */
    lrDebugMask = 0x800;
    lrPullFfsIntoPads();
    lrDebugMask = 0;
    EXPECT_FALSE(lrtBlockExists(gateBlock("f1")));
    EXPECT_TRUE(lrtBlockExists(gateBlock("g1")));
    EXPECT_EQ(on(gateBlock("po3"), DB_MPORT_BIDIR_I1), net("nc"));
}

TEST_F(FlipFlopsIntoPads, TheRequestedMovesAreMarkedOnTheChipDatabasesNets)
{
    load("orlend_pad_flip_flops.chp", {"q1", "q2", "q4"});
    lrMarkDbIoFfNets();
    /* q1 = a from a pad input, feeding po4's OQI; q2 from na, feeding po5's
       OQI; q4 = NOT a, feeding a gate; q3 not requested */
    EXPECT_EQ(dbgNetIOFFflag(dbNet("a")), 2u);
    EXPECT_EQ(dbgNetIOFFflag(dbNet("q1")), 3u);
    EXPECT_EQ(dbgNetIOFFflag(dbNet("q2")), 3u);
    EXPECT_EQ(dbgNetIOFFflag(dbNet("na")), 0u);
    EXPECT_EQ(dbgNetIOFFflag(dbNet("q3")), 0u);
    EXPECT_EQ(dbgNetIOFFflag(dbNet("q4")), 1u);
}

TEST_F(FlipFlopsIntoPads, PortsJoinNetsByTheirMasterPortsDirection)
{
    load("pad_flip_flops.chp");
    uint32_t pad = lrNewBlock(DB_MCELL_BIDIR, 0x80), n = newNet(), m = newNet();
    addPort(pad, n, DB_MPORT_BIDIR_I1);
    uint32_t i1 = lrqPortBlockType(pad, DB_MPORT_BIDIR_I1);
    EXPECT_TRUE(isLoad(n, i1));
    addPort(pad, m, DB_MPORT_BIDIR_I1); /* moves */
    EXPECT_FALSE(isLoad(n, i1));
    EXPECT_TRUE(isLoad(m, i1));
    EXPECT_EQ(lrqPortBlockType(pad, DB_MPORT_BIDIR_I1), i1);
    addPort(pad, n, DB_MPORT_BIDIR_IQ);
    EXPECT_TRUE(isDriver(n, lrqPortBlockType(pad, DB_MPORT_BIDIR_IQ)));
    addPort(pad, lr0Net, DB_MPORT_BIDIR_IR); /* no net: no port */
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(pad, DB_MPORT_BIDIR_IR)));
    /* FNX6A40's pad has no output register select */
    EXPECT_EQ(exitText([&] { addPort(pad, n, DB_MPORT_BIDIR_OSEL); }), "lr: addPort: wrong port direction");
    uint32_t logic = lrNewBlock(DB_MCELL_LOGIC, LR_A);
    EXPECT_EQ(exitText([&] { getIQEPortType(logic); }), "lr: getIQEPortType: Non pad block passed");
    EXPECT_EQ(exitText([&] { getICPortType(logic); }), "lr: getICPortType: Non pad block passed");
    EXPECT_EQ(exitText([&] { getIRPortType(logic); }), "lr: getIRPortType: Non pad block passed");
    EXPECT_EQ(exitText([&] { getIQPortType(logic); }), "lr: getIQPortType: Non pad block passed");
    EXPECT_EQ(getICPortType(lrNewBlock(DB_MCELL_CLOCKB, 0x80)), 241u);
}

TEST_F(FlipFlopsIntoPads, OnTheFirstFamilyAPinlessPadTakesTheFlipFlopAsItsOutputRegister)
{
    load("orlend_pad_flip_flops.chp");
    /* FNX1E20 bonds every pad: a site without a pin made here */
    uint16_t site = dbBuildCell("IO7", dbqMcellName("BIDIR"), db0Vmcell, 0, 0, 0);
    dbsPartNumUsableBidirs(dbPart, (uint16_t)(lrNumAvailBondedIos() + 1));
    uint32_t f1 = gateBlock("f1"), a = net("a"), q1 = net("q1"), clk = net("clk");
    ASSERT_TRUE(lrMoveFfToUnbondedPad(f1, a, lr0Net, 1));
    uint32_t pad = lroBlockOutPort(lrfNetOutPort(q1));
    EXPECT_EQ(lrgCellDbCell(lroCellBlock(pad)), site);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_OQQ), q1);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_OQI), a);
    EXPECT_EQ(on(pad, LR_PT_IQC), clk);
    EXPECT_EQ(on(pad, LR_PT_HWCSE), lrVccNet);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_IE), lrGndNet);
    EXPECT_EQ(on(pad, DB_MPORT_BIDIR_ESEL), lrVccNet);
    EXPECT_EQ(lrgBlockUsage(pad), 384);
    /* the one site is taken now */
    EXPECT_FALSE(lrMoveFfToUnbondedPad(gateBlock("f2"), net("na"), lr0Net, 1));
}

TEST_F(FlipFlopsIntoPads, ASecondFlipFlopOnTheSamePadInputStaysAndIsNotCounted)
{
    load("pad_flip_flops.chp");
    /* f5: a second plain flip-flop of a, on the clock of f1 */
    uint32_t f5 = lrNewBlock(DB_MCELL_LOGIC, LR_Q | LR_O), q5 = newNet();
    out(f5, LR_PT_QZ, q5);
    in(f5, LR_PT_B1, net("a"));
    in(f5, LR_PT_QC, net("clk"));
    for (uint32_t type : {LR_PT_MS, LR_PT_MP, LR_PT_OP, LR_PT_OS}) in(f5, type, lrGndNet);
    in(lrNewBlock(DB_MCELL_BIDIR, 0x80), DB_MPORT_BIDIR_I1, q5);
    lrResetNetEqu(q5, true);
    lrPullFfsIntoPads();
    EXPECT_FALSE(lrtBlockExists(gateBlock("f1")));
    EXPECT_TRUE(lrTestIsLive(lrClassBlock, f5));
    EXPECT_EQ(on(f5, LR_PT_QZ), q5);
    EXPECT_NE(logText().find("Status: Pulling 2 FFs into bonded bpads, could pull (array clock) 0 FFs"),
              std::string::npos)
        << logText();
}

TEST_F(FlipFlopsIntoPads, AnOutputRegisterOfLogicKeepsTheLogicOnItsOMuxOutput)
{
    load("orlend_pad_flip_flops.chp", {"q2"});
    /* f2's data becomes na AND NOT a: no single wire */
    uint32_t f2 = gateBlock("f2"), po5 = gateBlock("po5");
    in(f2, LR_PT_B2, net("a"));
    lrResetNetEqu(net("q2"), true);
    lrPullFfsIntoPads();
    ASSERT_TRUE(lrTestIsLive(lrClassBlock, f2));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(f2, LR_PT_QZ)));
    EXPECT_EQ(lrgBlockUsage(f2) & (LR_Q | LR_O), LR_O);
    uint32_t oz = on(f2, LR_PT_OZ);
    ASSERT_TRUE(lrtNetExists(oz));
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OQI), oz);
    EXPECT_EQ(on(f2, LR_PT_B1), net("na"));
    EXPECT_EQ(on(f2, LR_PT_B2), net("a"));
    EXPECT_EQ(on(po5, DB_MPORT_BIDIR_OSEL), lrGndNet);
}

namespace {

/*
** The fit with unbonded pads allowed, when even the fewest cells the fit
** can reach are one too many: flip-flops that only their array clock keeps
** out of the unbonded pads, enough of them to make up the excess, are
** named by LR005 instead of the count of cells of LR0006.
*/
class PadFlipFlopFit : public FlipFlopsIntoPads {
protected:
    /* pad_flip_flops.chp with ck's block in CK1's cell, its network with or without its HSCK wire */
    void loadClocked(bool arrayClock)
    {
        load("pad_flip_flops.chp");
        uint16_t ckCell = lrNewCell(DB_MCELL_CLOCK);
        lrsCellDbCell(ckCell, cell("CK1"));
        lrInsertCellBlock(ckCell, gateBlock("ck"));
        if (arrayClock) {
            uint32_t cnd = dbfCellCNDesc(cell("CK1"));
            dbrCNDescHSCKWire(cnd, dbfCNDescHSCKWire(cnd));
        }
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "UseNonBondedPads", 1);
        utIniSetInt("verifier", "InsertGClkBuffers", 0);
        utIniSetInt("logic optimizer", "PackEffort", 0);
    }
    /* The fit on as many usable cells; its error, "" when it fitted. */
    static std::string fit(uint16_t usable)
    {
        dbsPartNumUsableLCells(dbPart, usable);
        testClearMessages();
        if (UT_PROTECT([] { lrFitCells(0, false); })) return "";
        return testLastMessage();
    }
};

} // namespace

TEST_F(PadFlipFlopFit, FlipFlopsKeptOutOfUnbondedPadsByTheirArrayClockAreNamed)
{
    /* the fewest cells the fit reaches with the array clock: with none usable, every pass ran */
    loadClocked(true);
    ASSERT_EQ(fit(0).rfind("LR0006: Required number of logic cells: ", 0), 0u) << testLastMessage();
    uint16_t fewest = (uint16_t)lrNumUsedLogicCells();
    ASSERT_GT(fewest, 1);
    /* one too many */
    lrClose();
    loadClocked(true);
    EXPECT_EQ(fit((uint16_t)(fewest - 1)),
              "LR005: 1 flip-flops could be pulled into unbonded I/O pad flip-flops, if the design were modified so "
              "that these 1 flip-flops were clocked, enabled or asynchronous cleared  by a GCLK network (instead of "
              "an ACLK network).");
    /* with the network's HSCK wire the flip-flop moves into an unbonded pad and the design fits */
    lrClose();
    loadClocked(false);
    EXPECT_EQ(fit((uint16_t)(fewest - 1)), "");
}
