/*
** query_test.cpp -- device and design queries on small hand-built
** databases: clock pads and networks, PLL groups, type tests, cell usage,
** option bits, grades, clock sources, terminal-port maps and windows.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

// Builds small databases by hand and checks what the queries read back from the links between
// records. The helpers make a record, link it to its owner and return its id; a test joins cells,
// ports, nets, clock networks and groups this way before it asks anything. Ports on a net,
// terminals of a gate and cells of a PLL group are inserted at the head of their lists, so the
// last one made is met first, and several expected values depend on that. dbPart is shared state:
// tests change its family or type in place to steer a query. Broken preconditions are checked by
// the text of the assertion they raise.
class Query : public PartFixture {};

/* Master ports here are all named "P" unless a name is given. */
static uint16_t makeMport(uint16_t mcell, uint32_t type, uint32_t direction, const char *name = "P")
{
    return fxTypedMport(mcell, type, direction, name);
}

// The master is made along with the cell; a test that needs it again, to add ports, gets it back
// through dboMcellCell.
static uint16_t cellOfType(uint32_t type, uint8_t isIO = 0)
{
    return fxCell(fxMcell(type, nullptr, isIO));
}

/* A clock network of the IO cell, with its second port and HSCK wire when given. */
static uint32_t makeCNDesc(uint16_t icell, uint32_t secondPort = db0Port, bool hsck = false)
{
    uint32_t cnd = dbcCNDesc();
    if (icell != db0Cell) dbiCellCNDesc(icell, cnd);
    dbsCNDescoSecondPort(cnd, secondPort);
    // A bare wire is enough, because the queries tested with it ask only whether the network has
    // one.
    if (hsck) dbiCNDescHSCKWire(cnd, dbcWire());
    return cnd;
}

/* ------------------------------------------------------------------ */

TEST_F(Query, ClockPadsWithAndWithoutHSCKWire)
{
    uint16_t withWire = cellOfType(DB_MCELL_CLOCK, 1), without = cellOfType(DB_MCELL_CLOCK, 1);
    uint16_t clockb = cellOfType(DB_MCELL_CLOCKB, 1), hw = cellOfType(DB_MCELL_HWCLOCK, 1);
    uint16_t notIO = cellOfType(DB_MCELL_CLOCK, 0), logic = cellOfType(DB_MCELL_LOGIC);
    makeCNDesc(withWire, db0Port, true);
    makeCNDesc(without);
    makeCNDesc(clockb);
    makeCNDesc(hw, db0Port, true);

    // In family 3 a clock pad passes only if its network has an HSCK wire; in family 1 the wire
    // makes no difference, so without and clockb turn from false to true. Both lack a wire, yet
    // only the CLOCK pad counts as unused. A CLOCK cell that is not IO fails throughout, even
    // though it has no network to look at.
    struct Case {
        uint16_t cell;
        bool withHSCKOther, withHSCKFamily1, unused;
    } cases[] = {
        {withWire, true, true, false}, {without, false, true, true}, {clockb, false, true, false},
        {hw, true, true, false},       {notIO, false, false, false}, {logic, false, false, false},
    };
    for (const Case &c : cases) {
        // The family is switched between calls on the same cell, so a changed answer can come only
        // from dbPart.
        dbsPartFamilyType(dbPart, 3);
        EXPECT_EQ(dbtCellIsClockPadWithHSCK(c.cell), c.withHSCKOther) << c.cell;
        EXPECT_EQ(dbtCellIsUnusedClockPad(c.cell), c.unused) << c.cell;
        dbsPartFamilyType(dbPart, 1);
        EXPECT_EQ(dbtCellIsClockPadWithHSCK(c.cell), c.withHSCKFamily1) << c.cell;
    }
    // The loop leaves family 1 set, where the wire did not matter. Under family 3 a clock pad with
    // no network at all is a broken precondition and not a false answer.
    dbsPartFamilyType(dbPart, 3);
    EXPECT_UT_ASSERT(dbtCellIsClockPadWithHSCK(db0Cell), "dbtCellExists(cell)");
    EXPECT_UT_ASSERT(dbtCellIsClockPadWithHSCK(cellOfType(DB_MCELL_CLOCK, 1)), "dbtCNDescExists(cnd)");
}

// dbqSecondPortICell goes from a port to the pad whose network names it as second port.
// dbqCNDescPLLCell goes the other way, from a network to the cell that owns its second port, and
// gives that cell only if it is a PLL: the port on the logic cell yields db0Cell, just as a
// missing second port does.
TEST_F(Query, SecondPortsAndPLLCellsOfClockNetworks)
{
    uint16_t clk = cellOfType(DB_MCELL_CLOCK, 1), hw = cellOfType(DB_MCELL_HWCLOCK, 1);
    uint16_t pll = cellOfType(DB_MCELL_PLL), pll2 = cellOfType(DB_MCELL_PLL2), logic = cellOfType(DB_MCELL_LOGIC);
    uint32_t pllOut = fxPort(pll, makeMport(dboMcellCell(pll), 228, 2));
    uint32_t pll2Out = fxPort(pll2, makeMport(dboMcellCell(pll2), 208, 2));
    uint32_t logicOut = fxPort(logic, makeMport(dboMcellCell(logic), 393, 2));
    uint32_t first = makeCNDesc(clk, pllOut);
    makeCNDesc(hw, pllOut); /* a later network with the same second port */
    uint32_t second = makeCNDesc(hw, pll2Out);
    uint32_t third = makeCNDesc(clk, logicOut);
    uint32_t bare = makeCNDesc(clk);

    EXPECT_EQ(dbqSecondPortICell(pllOut), clk); /* the first network in id order */
    // The network of hw names pllOut too, but the one of clk was made earlier and is the one
    // looked at, so the answer is false.
    EXPECT_FALSE(dbtPortIsHWClockSecondPort(pllOut));
    EXPECT_EQ(dbqSecondPortICell(pll2Out), hw);
    EXPECT_TRUE(dbtPortIsHWClockSecondPort(pll2Out));
    EXPECT_EQ(dbqSecondPortICell(dbcPort()), db0Cell);
    EXPECT_FALSE(dbtPortIsHWClockSecondPort(dbcPort()));

    EXPECT_EQ(dbqCNDescPLLCell(first), pll);
    EXPECT_EQ(dbqCNDescPLLCell(second), pll2);
    EXPECT_EQ(dbqCNDescPLLCell(third), db0Cell);
    EXPECT_EQ(dbqCNDescPLLCell(bare), db0Cell);

    /* a pad feeds an HWCLOCK pad through its group's PLL */
    uint32_t group = dbcPLLGroup();
    // The pad has no clock network of its own. The path runs from pad to group, to pll2, to its
    // output port, to the network with that second port, and ends at hw.
    uint16_t pad = cellOfType(DB_MCELL_BIDIR, 1);
    dbiPLLGroupCell(group, pll2);
    dbiPLLGroupCell(group, pad);
    EXPECT_TRUE(dbtCellFeedsHWClock(pad));
    EXPECT_TRUE(dbtCellFeedsHWClock(hw));
    uint32_t other = dbcPLLGroup();
    uint16_t pad2 = cellOfType(DB_MCELL_BIDIR, 1);
    dbiPLLGroupCell(other, pll);
    dbiPLLGroupCell(other, pad2);
    EXPECT_FALSE(dbtCellFeedsHWClock(pad2)); /* pll's first network starts at a CLOCK pad */
    EXPECT_FALSE(dbtCellFeedsHWClock(cellOfType(DB_MCELL_BIDIR, 1)));
}

TEST_F(Query, MuxCellsOfClockNetworks)
{
    uint16_t clk = cellOfType(DB_MCELL_CLOCK, 1);
    uint16_t mux = cellOfType(DB_MCELL_HSCKMUX), muxOut = cellOfType(DB_MCELL_HSCKMUX);
    dbsCellBlankZone(mux, 1);
    // This network of the same pad has no mux, so the search for mux has to get past it to reach
    // the second one.
    makeCNDesc(clk);
    uint32_t cnd = makeCNDesc(clk);
    dbsCNDescoMuxCell(cnd, mux);
    EXPECT_EQ(dbqMuxCellCNDesc(mux), cnd);
    EXPECT_EQ(dbqMuxCellCNDesc(muxOut), db0CNDesc);

    uint32_t net = dbcNet();
    fxPort(muxOut, makeMport(dboMcellCell(muxOut), 199, 1), net); /* outside the blank zone */
    EXPECT_EQ(dbqNetMuxClockICell(net), db0Cell);
    fxPort(mux, makeMport(dboMcellCell(mux), 199, 1), net);
    // Both muxes are on the net now. Only mux lies in the blank zone, and its network starts at
    // clk.
    EXPECT_EQ(dbqNetMuxClockICell(net), clk);

    uint32_t noNetwork = dbcNet();
    fxPort(muxOut, makeMport(dboMcellCell(muxOut), 199, 1), noNetwork);
    // Now muxOut is in the blank zone but belongs to no network. Such a mux raises an assertion,
    // whereas a net without a blank-zone mux simply gave db0Cell.
    dbsCellBlankZone(muxOut, 1);
    EXPECT_UT_ASSERT(dbqNetMuxClockICell(noNetwork), "dbtCNDescExists(cnd)");
}

/* A PLL group whose cells read, in list order, as given. */
static uint32_t groupOf(std::initializer_list<uint16_t> cells)
{
    uint32_t group = dbcPLLGroup();
    std::vector<uint16_t> order(cells);
    // Each insert goes to the head of the list, so the cells are added back to front: for {pad,
    // outPad}, outPad goes in first and pad ends up ahead of it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) dbiPLLGroupCell(group, *it);
    return group;
}

TEST_F(Query, PLLGroupSearches)
{
    uint16_t pad = cellOfType(DB_MCELL_BIDIR, 1), outPad = cellOfType(DB_MCELL_PLLOUTPAD, 1);
    uint16_t pll = cellOfType(DB_MCELL_PLL2), rst = cellOfType(DB_MCELL_PLLRSTPAD, 1);
    uint16_t inPad = cellOfType(DB_MCELL_PLLINPAD, 1);
    // Both pad and inPad pass dbtCellIsPLLClockPad below. The search for the clock pad gives pad,
    // which comes earlier in the list.
    groupOf({pad, outPad, pll, rst, inPad});
    // Every member is used as the starting cell, the one being looked for included, so the result
    // must not depend on where in the group the question is asked.
    for (uint16_t member : {pad, outPad, pll, rst, inPad}) {
        EXPECT_EQ(dbqPLLGroupOutPad(member), outPad);
        EXPECT_EQ(dbqPLLGroupResetPad(member), rst);
        EXPECT_EQ(dbqPLLGroupPLLCell(member), pll);
        EXPECT_EQ(dbqPLLGroupClockPad(member), pad);
    }
    uint16_t alone = cellOfType(DB_MCELL_CLOCK, 1);
    EXPECT_EQ(dbqPLLGroupOutPad(alone), db0Cell);
    EXPECT_EQ(dbqPLLGroupPLLCell(alone), db0Cell);
    EXPECT_EQ(dbqPLLGroupClockPad(alone), db0Cell);

    EXPECT_TRUE(dbtCellIsPLLClockPad(pad));
    EXPECT_TRUE(dbtCellIsPLLClockPad(inPad));
    EXPECT_FALSE(dbtCellIsPLLClockPad(outPad));
    EXPECT_FALSE(dbtCellIsPLLClockPad(alone)); /* no group */
    for (uint32_t t = 0; t <= 40; t++)
        EXPECT_EQ(dbtMcellTypePLLInputCellType(t), t == 2 || t == 6 || t == 28 || t == 37) << t;

    EXPECT_FALSE(dbtCellFeedsUsedPLL(pad));
    // A PLL counts as used once it holds a gate; adding one is the only change between the two
    // answers. The output pad stays false although it is in the same group, because it does not
    // feed the PLL.
    dbiCellGate(pll, dbcGate());
    EXPECT_TRUE(dbtCellFeedsUsedPLL(pad));
    EXPECT_FALSE(dbtCellFeedsUsedPLL(outPad));
    /* a clock pad in a group without a PLL cell */
    uint16_t lonePad = cellOfType(DB_MCELL_CLOCK, 1);
    groupOf({lonePad});
    EXPECT_UT_ASSERT(dbtCellFeedsUsedPLL(lonePad), "dbtCellExists(pllcell)");
}

TEST_F(Query, ClockMastersPortsAndTypeTests)
{
    uint16_t pll = fxMcell(DB_MCELL_PLL), pll2 = fxMcell(DB_MCELL_PLL2), logic = fxMcell(DB_MCELL_LOGIC);
    EXPECT_TRUE(dbtMportIsPLLClk(makeMport(pll, 228, 2)));
    EXPECT_TRUE(dbtMportIsPLLClk(makeMport(pll2, 208, 2)));
    EXPECT_TRUE(dbtMportIsPLLClk(makeMport(pll2, 222, 2)));
    EXPECT_FALSE(dbtMportIsPLLClk(makeMport(pll, 213, 1)));
    // The port type alone does not settle it: 228 was accepted on a PLL master, but on a logic
    // master the question itself is invalid and asserts.
    EXPECT_UT_ASSERT(dbtMportIsPLLClk(makeMport(logic, 228, 2)), "dbtMcellIsPLL(dboMcellMport (mport))");

    struct PadCase {
        uint32_t type;
        const char *port;
    } pads[] = {{DB_MCELL_BIDIR, "IZ"}, {DB_MCELL_CLOCK, "IC"}, {DB_MCELL_HWCLOCK, "IC"}, {DB_MCELL_PLLINPAD, "IC"}};
    for (const PadCase &c : pads) {
        uint16_t mcell = fxMcell(c.type, nullptr, 1);
        // Each master gets both ports, so the query has a real choice: IZ for BIDIR, IC for the
        // other three types. The gate and the cell share the master and must lead to the same
        // port.
        uint16_t iz = makeMport(mcell, 1, 2, "IZ"), ic = makeMport(mcell, 2, 2, "IC");
        uint16_t expected = std::string(c.port) == "IZ" ? iz : ic;
        uint16_t gate = fxGate(mcell);
        EXPECT_EQ(dbqGateClockMport(gate), expected) << c.type;
        EXPECT_EQ(dbqCellClockMport(fxCell(mcell)), expected) << c.type;
    }
    // A type without a clock port is a caller's error here, reported by an assertion and not by an
    // empty result.
    EXPECT_UT_ASSERT(dbqCellClockMport(fxCell(logic)), ": 0");

    // Running through 0 to 40 also pins down the types that must answer false. dbtMcellIsPLL
    // accepts both 22 and 36, while the two similarly named tests below it accept one each.
    for (uint32_t t = 0; t <= 40; t++) {
        uint16_t mcell = fxMcell(t);
        EXPECT_EQ(dbtMcellIsPLL(mcell), t == 22 || t == 36) << t;
        EXPECT_EQ(dbtIsMcellPLL(mcell), t == 22) << t;
        EXPECT_EQ(dbtIsMcellPLL2(mcell), t == 36) << t;
        EXPECT_EQ(dbtMcellIsMips(mcell), t == 34 || t == 35) << t;
        EXPECT_EQ(dbtMcellTypeIsMips(t), t == 34 || t == 35) << t;
        // From here t is used as a part type, a numbering separate from the master cell types
        // above: the Mips parts are 27 and 28, the Mips masters 34 and 35.
        dbsPartType(dbPart, t);
        EXPECT_EQ(dbtPartIsMips1(dbPart), t == 27) << t;
        EXPECT_EQ(dbtPartIsMips2(dbPart), t == 28) << t;
        EXPECT_EQ(dbtPartIsOrl1Gen1(dbPart), t >= 22 && t <= 27) << t;
        EXPECT_EQ(dbtPartTypeIs018um(t), t == 28) << t;
        /* without a parts database the part type decides */
        EXPECT_EQ(dbtPartIs018um(dbPart), t == 28) << t;
    }
    // No master at all is a plain false, not an assertion.
    EXPECT_FALSE(dbtMcellIsPLL(db0Mcell));
}

TEST_F(Query, ProcessorPorts)
{
    uint16_t mips = fxMcell(DB_MCELL_MIPS), mips2 = fxMcell(DB_MCELL_MIPS2), serdes = fxMcell(DB_MCELL_SERDES);
    // An input on either Mips master counts as in, except for types 1 and 8. clkOut looks at the
    // type and not the direction: type 6 qualifies as an output on mips and as an input on mips2,
    // where both answers are true. The same types on a serdes master give false for both.
    struct Case {
        uint16_t mcell;
        uint32_t type, direction;
        bool in, clkOut;
    } cases[] = {
        {mips, 50, 1, true, false},   {mips2, 50, 1, true, false}, {mips, 50, 2, false, false},
        {mips, 50, 3, false, false},  {mips, 1, 1, false, false},  {mips, 8, 1, false, false},
        {mips, 6, 2, false, true},    {mips2, 6, 1, true, true},   {mips, 7, 1, true, false},
        {serdes, 50, 1, false, false}, {serdes, 6, 2, false, false},
    };
    for (const Case &c : cases) {
        uint16_t mport = makeMport(c.mcell, c.type, c.direction);
        EXPECT_EQ(dbtMportIsMipsIn(mport, c.type), c.in) << c.type << " " << c.direction;
        EXPECT_EQ(dbtMportIsMipsClkOut(mport), c.clkOut) << c.type << " " << c.direction;
    }
}

/* ------------------------------------------------------------------ */

static uint16_t blockOf(uint16_t cell, uint16_t usage, bool noPorts = false)
{
    uint16_t block = dbcBlock();
    dbsBlockUsage(block, usage);
    dbsBlockMakeNoPorts(block, noPorts);
    dbiCellBlock(cell, block);
    return block;
}

static uint32_t bortOf(uint16_t block, uint16_t mport, uint32_t net = db0Net)
{
    uint32_t bort = dbcBort();
    dbiBlockBort(block, bort);
    dbsBortoMport(bort, mport);
    // The net is optional because the usage test needs only the block and the master port, while
    // the driver and window tests find the block port through its net.
    if (net != db0Net) dbiNetBort(net, bort);
    return bort;
}

TEST_F(Query, CellUsageFromBlocksAndUnplacedPorts)
{
    uint16_t mcell = fxMcell(DB_MCELL_LOGIC);
    uint32_t tie = dbcNet(), net = dbcNet();
    uint16_t a = makeMport(mcell, 396, 1), f = makeMport(mcell, 411, 1), q = makeMport(mcell, 393, 2);
    uint16_t tied = makeMport(mcell, 412, 1), is = makeMport(mcell, 199, 1), unused = makeMport(mcell, 397, 1);
    // The cell's port for tied is put on this very net, so it sits on the net its master port
    // already names. The computed usage below has no bit for it.
    dbsMportoUNet(tied, tie);
    // The masks expected below rest on these three types mapping to A, F and Q in family 3. If
    // that changed, the later results would mean nothing, so the test stops here.
    ASSERT_EQ(dbgMportTypeUsageFamily(396, 3), DB_USAGE_A);
    ASSERT_EQ(dbgMportTypeUsageFamily(411, 3), DB_USAGE_F);
    ASSERT_EQ(dbgMportTypeUsageFamily(393, 3), DB_USAGE_Q);

    uint16_t cell = fxCell(mcell);
    uint16_t placed = blockOf(cell, DB_USAGE_RAM);
    uint16_t hidden = blockOf(cell, DB_USAGE_MULVANE, true);
    bortOf(placed, a);  /* A is placed: no bit of its own */
    bortOf(hidden, f);  /* F only in a block without ports: it counts */
    fxPort(cell, a, net);
    fxPort(cell, f, net);
    fxPort(cell, q, net);
    fxPort(cell, tied, tie);
    fxPort(cell, is, net);
    fxPort(cell, unused);
    uint16_t empty = fxCell(mcell);

    // This step merges the usage of both blocks, the one without ports included.
    dbSetCellUsageFromBlocks();
    EXPECT_EQ(dbgCellUsage(cell), DB_USAGE_RAM | DB_USAGE_MULVANE);
    // The computed usage takes RAM from the placed block but drops MULVANE, whose block has no
    // ports. F and Q are then added from cell ports that have no block port in a placed block. A
    // gets no bit, and neither do the tied port, the type 199 port or the port without a net.
    dbComputeCellUsage();
    EXPECT_EQ(dbgCellUsage(cell), DB_USAGE_RAM | DB_USAGE_F | DB_USAGE_Q);
    EXPECT_EQ(dbgCellUsage(empty), 0);
    dbClearCellUsage();
    EXPECT_EQ(dbgCellUsage(cell), 0);

    // The two lookups differ in the blocks they search. The first finds f in the hidden block; the
    // second passes over blocks without ports and finds nothing for f, but still finds a in the
    // placed block. No block has a port for q.
    EXPECT_NE(dbqCellMportBort(cell, f), db0Bort);
    EXPECT_EQ(dbqCellMportPortBort(cell, f), db0Bort);
    EXPECT_EQ(dbqCellMportPortBort(cell, a), dbfBlockBort(placed));
    EXPECT_EQ(dbqCellMportBort(cell, q), db0Bort);
}

TEST_F(Query, DriversOutputBlocksAndFixedGates)
{
    uint16_t mcell = fxMcell(DB_MCELL_LOGIC);
    uint16_t in = makeMport(mcell, 396, 1), out = makeMport(mcell, 393, 2), bidir = makeMport(mcell, 460, 3);
    uint16_t cell = fxCell(mcell);
    uint32_t net = dbcNet();
    fxPort(cell, in, net);
    uint32_t driver = fxPort(cell, out, net);
    fxPort(cell, out, net); /* a later driver; list order is head first */
    // The port added last is at the head of the net's list and is an output, so the search stops
    // there and does not reach the earlier driver.
    EXPECT_EQ(dbqNetDriverPort(net), dbfNetPort(net));
    EXPECT_NE(dbqNetDriverPort(net), driver);
    EXPECT_EQ(dbqNetDriverPort(dbcNet()), db0Port);

    uint16_t b1 = blockOf(cell, 1), b2 = blockOf(cell, 2), b3 = blockOf(cell, 4);
    uint32_t bnet = dbcNet();
    bortOf(b1, in, bnet);
    uint32_t outBort = bortOf(b2, out, bnet);
    EXPECT_EQ(dbqNetDriverBort(bnet), outBort);
    EXPECT_EQ(dbqNetDriverBort(dbcNet()), db0Bort);

    /* output block: the last output or bidirectional terminal with a block port decides */
    uint16_t mgate = dbcMgate();
    // Makes a terminal of the gate for the master port and, if a block is given, attaches a new
    // port of that block to it. db0Block stands for a terminal that has not been given a block
    // port.
    auto termSuggesting = [&](uint16_t gate, uint16_t mport, uint16_t block) {
        uint32_t term = fxSuggestingTerm(mgate, gate, mport);
        if (block != db0Block) {
            uint32_t bort = bortOf(block, mport);
            dbiTermBort(term, bort);
        }
        return term;
    };
    uint16_t gate = dbcGate();
    termSuggesting(gate, in, b3);     /* input: ignored; list order is head first */
    termSuggesting(gate, bidir, b2);
    termSuggesting(gate, out, db0Block); /* no block port: ignored */
    termSuggesting(gate, out, b1);
    // The walk meets b1 first, then the terminal without a block port, then bidir on b2, and last
    // the input on b3. b1 is taken and then replaced by b2; the input does not count, so b2
    // remains.
    EXPECT_EQ(dbgGateOutBlock(gate), b2);
    EXPECT_EQ(dbgGateOutBlock(dbcGate()), db0Block);

    // This gate uses b3 as well but is not fixed, so the flag on b3 has to come through the fixed
    // gate.
    uint16_t loose = dbcGate();
    termSuggesting(loose, out, b3);
    dbsGateFixed(gate, 1);
    dbFixBlocksOfFixedGates();
    EXPECT_TRUE(dbgBlockFixed(b1));
    EXPECT_TRUE(dbgBlockFixed(b2));
    EXPECT_TRUE(dbgBlockFixed(b3)); /* reached through the input terminal too */
    uint16_t other = blockOf(cell, 8);
    // Only the loose gate uses this block, so a second pass must leave it alone.
    termSuggesting(loose, out, other);
    dbFixBlocksOfFixedGates();
    EXPECT_FALSE(dbgBlockFixed(other));
}

/* ------------------------------------------------------------------ */

static uint16_t makeOpt(bool info, bool zeb, const char *bits = "", const char *defaultBits = "",
                        uint16_t minIndex = 0, uint32_t maxLen = 0)
{
    uint16_t opt = dbcOpt();
    dbsOptStringValSym(opt, dbBuildSym(bits));
    dbsOptDefaultStringValSym(opt, dbBuildSym(defaultBits));
    // The ZEB flag, the lowest index and the length are kept in the info record. When info is
    // false the option has none, and the last three of those arguments have no effect.
    if (info) {
        uint32_t oinfo = dbcOInfo(0);
        dbsOInfoIsZEB(oinfo, zeb);
        dbsOInfoMinIndex(oinfo, minIndex);
        dbsOInfoMaxLen(oinfo, maxLen);
        dbiOptOInfo(opt, oinfo);
    }
    return opt;
}

TEST_F(Query, OptionIsZebOnlyThroughItsInfo)
{
    EXPECT_FALSE(dbtOptIsZeb(db0Opt));
    EXPECT_FALSE(dbtOptIsZeb(makeOpt(false, false)));
    EXPECT_FALSE(dbtOptIsZeb(makeOpt(true, false)));
    EXPECT_TRUE(dbtOptIsZeb(makeOpt(true, true)));
}

TEST_F(Query, OptionBitsCountFromTheLastCharacter)
{
    // Index 0 is the rightmost character: in 0110 indexes 1 and 2 are set, and in 1000 only index
    // 3 is. The limit is exclusive, so with a length of 4 index 4 is already an error.
    uint16_t opt = makeOpt(true, true, "0110", "1000", 0, 4);
    bool current[] = {false, true, true, false}, defaults[] = {false, false, false, true};
    for (uint16_t i = 0; i < 4; i++) {
        EXPECT_EQ(dbgOptBitVal(opt, i), current[i]) << i;
        EXPECT_EQ(dbgOptDefaultBitVal(opt, i), defaults[i]) << i;
    }
    EXPECT_UT_ERROR(dbgOptBitVal(opt, 4), "getOptBitVal: Index is not within limits");

    uint16_t shifted = makeOpt(true, true, "0110", "", 8, 4);
    // The lowest index is subtracted first: 9 - 8 = 1 picks the second character from the right, a
    // 1, and 8 - 8 = 0 picks the last, a 0.
    EXPECT_TRUE(dbgOptBitVal(shifted, 9));
    EXPECT_FALSE(dbgOptBitVal(shifted, 8));
    EXPECT_UT_ERROR(dbgOptBitVal(shifted, 7), "getOptBitVal: Index is not within limits"); /* wraps */
    EXPECT_FALSE(dbgOptDefaultBitVal(shifted, 9)); /* an empty string has no bits set */

    uint16_t longer = makeOpt(true, true, "0110", "", 0, 8);
    // The length allows indexes up to 7 but the string has four characters. Positions past its
    // left end read as 0 and are not errors.
    for (uint16_t i = 4; i < 8; i++) EXPECT_FALSE(dbgOptBitVal(longer, i)) << i;
    uint16_t anyChar = makeOpt(true, true, "x0", "", 0, 2);
    EXPECT_TRUE(dbgOptBitVal(anyChar, 1)); /* anything but 0 is set */

    // Both functions refuse an option that is not ZEB, even when the index is in range. db0Opt has
    // no info and is refused the same way.
    EXPECT_UT_ERROR(dbgOptBitVal(makeOpt(true, false, "1", "1", 0, 1), 0), "dbgOptDefaultBitVal: Non-ZEB Option!");
    EXPECT_UT_ERROR(dbgOptDefaultBitVal(db0Opt, 0), "dbgOptDefaultBitVal: Non-ZEB Option!");
}

static uint16_t makeGrade(const char *text, const char *description)
{
    uint16_t grade = dbcGrade();
    dbsGradeStrSym(grade, dbBuildSym(text));
    dbsGradeDescSym(grade, dbBuildSym(description));
    return grade;
}

TEST_F(Query, QuotesAndGradeTexts)
{
    struct Case {
        const char *source, *stripped;
    } cases[] = {
        {"\"-2\"", "-2"}, {"-2", "-2"}, {"\"-2", "-2"}, {"-2\"", "-2"}, {"\"\"", ""}, {"\"", ""}, {"", ""},
        {"\"\"x\"\"", "\"x\""}, /* one quote each side only */
    };
    for (const Case &c : cases) {
        char dest[16];
        dbStripQuotes(c.source, dest, sizeof dest);
        EXPECT_STREQ(dest, c.stripped) << c.source;
    }
    char small[4];
    // The opening quote is dropped before the text is cut to size: four bytes hold a, b, c and the
    // terminator.
    dbStripQuotes("\"abcdef\"", small, sizeof small);
    EXPECT_STREQ(small, "abc");

    uint16_t g1 = makeGrade("-1", "Standard"), g2 = makeGrade("-2", "Fast");
    // The grade is looked up by the stripped text, so a quoted -2 finds g2. The new texts are
    // stored unquoted in fields of their own.
    EXPECT_EQ(dbSetGradeNewStrings("\"-2\"", "\"-2X\"", "\"Faster\""), g2);
    EXPECT_STREQ(dbSymText(dbgGradeNewStrSym(g2)), "-2X");
    EXPECT_STREQ(dbSymText(dbgGradeNewDescSym(g2)), "Faster");
    EXPECT_EQ(dbgGradeStrSym(g2), dbBuildSym("-2")); /* the old text stays */
    // An unknown grade returns db0Grade, and g1, which did not match, still has no new text.
    EXPECT_EQ(dbSetGradeNewStrings("-9", "x", "y"), db0Grade);
    EXPECT_EQ(dbgGradeNewStrSym(g1), db0Sym);

    // Unlike dbSetGradeNewStrings, this replaces the grade's own text and description and marks
    // the grade as overridden.
    EXPECT_EQ(dbOverrideGrade("-1", "-1L", "Low power"), g1);
    EXPECT_STREQ(dbSymText(dbgGradeStrSym(g1)), "-1L");
    EXPECT_STREQ(dbSymText(dbgGradeDescSym(g1)), "Low power");
    EXPECT_TRUE(dbgGradeOverriden(g1));
    EXPECT_FALSE(dbgGradeOverriden(g2));
    EXPECT_EQ(dbOverrideGrade("-1", "z", "z"), db0Grade); /* found by its new text only */
}

/* ------------------------------------------------------------------ */

TEST_F(Query, AdjacentRoutesWithoutALink)
{
    auto routeIn = [](uint32_t bund) {
        uint32_t wire = dbcWire();
        dbiBundWire(bund, wire);
        return fxRoute(wire);
    };
    uint32_t b1 = dbcBund(), b2 = dbcBund(), b3 = dbcBund();
    uint32_t adj = dbcAdj();
    dbiBundAdj(b1, adj);
    // The adjacency belongs to b1 and names b2 as its other side. b3 appears in none, so r1 and r3
    // are not adjacent even though no link joins them either.
    dbsAdjoOtherBund(adj, b2);
    uint32_t r1 = routeIn(b1), r2 = routeIn(b2), r3 = routeIn(b3);
    EXPECT_TRUE(dbtRoutesAdjacentUnlinked(r1, r2));
    EXPECT_FALSE(dbtRoutesAdjacentUnlinked(r1, r3));
    fxLink(r1, r2);
    EXPECT_FALSE(dbtRoutesAdjacentUnlinked(r1, r2));

    // This wire belongs to no bund. Both routes must have one, and the assertion text tells which
    // argument failed.
    uint32_t loose = fxRoute(dbcWire());
    EXPECT_UT_ASSERT(dbtRoutesAdjacentUnlinked(loose, r1), "dbtBundExists(b1)");
    EXPECT_UT_ASSERT(dbtRoutesAdjacentUnlinked(r1, loose), "dbtBundExists(b2)");
}

/* A net driven by an output port of the cell. */
static uint32_t netDrivenBy(uint16_t cell)
{
    uint32_t net = dbcNet();
    fxPort(cell, makeMport(dboMcellCell(cell), 2, 2), net);
    return net;
}

TEST_F(Query, ClockSourcesOfNets)
{
    uint16_t clk = cellOfType(DB_MCELL_CLOCK, 1), clk2 = cellOfType(DB_MCELL_CLOCK, 1);
    uint16_t hw = cellOfType(DB_MCELL_HWCLOCK, 1);
    uint16_t pll = cellOfType(DB_MCELL_PLL), mips = cellOfType(DB_MCELL_MIPS);
    uint16_t ff = cellOfType(DB_MCELL_LOGIC);
    uint32_t a = netDrivenBy(clk), b = netDrivenBy(clk), c = netDrivenBy(clk2), d = netDrivenBy(hw);
    uint32_t p = netDrivenBy(pll), m = netDrivenBy(mips), f = netDrivenBy(ff), f2 = netDrivenBy(ff);
    // Each of these networks has the port driving the net as its second port, so p can be traced
    // back from the PLL to clk, and m from the processor cell to hw.
    makeCNDesc(clk, dbfNetPort(p));
    makeCNDesc(hw, dbfNetPort(m));

    // Two nets agree only when both lead to the same clock pad: m and d both end at hw, while p
    // and m end at clk and hw. A net driven by a logic cell has no such pad and differs from
    // everything, even from f2, which the same cell drives.
    struct Case {
        uint32_t net1, net2;
        bool different;
    } cases[] = {
        {a, b, false}, {a, c, true},  {a, d, true},  {p, a, false}, /* the PLL's clock comes from clk */
        {p, m, true},  {m, d, false}, {f, a, true},  {a, f, true},  {f, f2, true},
    };
    for (const Case &cs : cases)
        EXPECT_EQ(dbtNetsHaveDifferentClockSources(cs.net1, cs.net2), cs.different) << cs.net1 << " " << cs.net2;

    /* a user firm embedded-block part of family 1 follows the blank-zone HSCK mux */
    dbRoot = dbcRoot();
    dbsPartIsFirmZeb(dbPart, 1);
    dbsPartFamilyType(dbPart, 1);
    EXPECT_TRUE(dbtNetsHaveDifferentClockSources(f, a)); /* no mux on the net */
    uint16_t mux = cellOfType(DB_MCELL_HSCKMUX);
    dbsCellBlankZone(mux, 1);
    uint32_t cnd = makeCNDesc(clk);
    dbsCNDescoMuxCell(cnd, mux);
    // The net f now leads through this mux and its network to clk. That makes it agree with a but
    // not with c, which comes from clk2.
    fxPort(mux, makeMport(dboMcellCell(mux), 199, 1), f);
    EXPECT_FALSE(dbtNetsHaveDifferentClockSources(f, a));
    EXPECT_TRUE(dbtNetsHaveDifferentClockSources(f, c));
    // In design mode the mux is no longer followed, so f has no known clock pad again and differs
    // from a.
    dbsRootDesignMode(dbRoot, 1); /* designing the block itself */
    EXPECT_TRUE(dbtNetsHaveDifferentClockSources(f, a));
}

TEST_F(Query, TerminalPortMapsAreUniquePerPair)
{
    uint32_t term = dbcTerm(), port = dbcPort(), other = dbcPort();
    dbBuildTPM(term, port);
    // Repeating the pair adds nothing: the checks below find one map, with no successor in the
    // terminal's list or the port's.
    dbBuildTPM(term, port);
    uint32_t tpm = dbfTermTPM(term);
    ASSERT_NE(tpm, db0TPM);
    EXPECT_EQ(dbnTermTPM(tpm), db0TPM);
    EXPECT_EQ(dbfPortTPM(port), tpm);
    EXPECT_EQ(dbnPortTPM(tpm), db0TPM);
    EXPECT_EQ(dboTermTPM(tpm), term);
    EXPECT_EQ(dboPortTPM(tpm), port);
    dbBuildTPM(term, other);
    // A different port makes a new pair, which goes to the head of the terminal's list, ahead of
    // the first map.
    EXPECT_NE(dbfTermTPM(term), tpm);

    // The map has to leave both lists at once: the port is left with none, and the terminal keeps
    // only its map to the other port.
    dbDeleteTPM(term, port);
    EXPECT_EQ(dbfPortTPM(port), db0TPM);
    EXPECT_EQ(dbnTermTPM(dbfTermTPM(term)), db0TPM); /* only the other pair is left */
    dbDeleteTPM(term, port); /* nothing to delete */
    EXPECT_NE(dbfTermTPM(term), db0TPM);
}

/* ------------------------------------------------------------------ */

static uint32_t moduleIn(const char *name, uint32_t wind)
{
    uint32_t module = dbcModule();
    dbsModuleNameSym(module, dbBuildSym(name));
    if (wind != db0Wind) dbiWindModule(wind, module);
    return module;
}

static uint16_t gateNamed(const char *name)
{
    uint16_t gate = dbcGate();
    dbsGateNameSym(gate, dbBuildSym(name));
    return gate;
}

TEST_F(Query, GateWindowsByLongestModulePrefix)
{
    uint32_t wU1 = dbcWind(), wU1A = dbcWind(), wAll = dbcWind(), wAll2 = dbcWind(), wTwin = dbcWind();
    uint16_t u1a5 = gateNamed("U1_A5"), x = gateNamed("X9"), u1 = gateNamed("U1"), v = gateNamed("V7");
    EXPECT_EQ(dbqGateWind(x), db0Wind); /* no modules at all */
    moduleIn("U1", wU1);
    moduleIn("U1_A", wU1A);
    moduleIn("V", db0Wind);  /* a module without a window */
    moduleIn("V", wTwin);    /* equal length: the earlier module stays */
    // U1_A5 begins with both U1 and U1_A; the match of four characters beats the one of two. The
    // gate U1 equals a module name in full, which also counts as a prefix.
    EXPECT_EQ(dbqGateWind(u1a5), wU1A);
    EXPECT_EQ(dbqGateWind(u1), wU1);
    // V7 matches both modules called V, and the earlier one, which has no window, keeps the match.
    // The result is therefore no window, not wTwin.
    EXPECT_EQ(dbqGateWind(v), db0Wind);
    EXPECT_EQ(dbqGateWind(x), db0Wind);
    moduleIn("ALLGATES", wAll);
    moduleIn("allgates", wAll2); /* a later default replaces the earlier */
    moduleIn("AllGates", wTwin); /* not a default name */
    EXPECT_EQ(dbqGateWind(x), wAll2);
    // The default serves only gates that match no module, so a gate with a prefix match keeps its
    // window.
    EXPECT_EQ(dbqGateWind(u1a5), wU1A);

    std::string log = testReadFile(utLogFileName);
    EXPECT_EQ(log.find("create block-window relationship"), std::string::npos);
    // The log had no such line up to here, although many gates were looked up; each lookup reports
    // its result only once this setting is on.
    utIniSetInt("placer", "tpwindowdebug", 1);
    dbqGateWind(u1a5);
    dbqGateWind(v);
    log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("create block-window relationship gate U1_A5, window " + std::to_string(wU1A)),
              std::string::npos)
        << log;
    // V7 still matches the V module without a window. That match counts, so the default wAll2 does
    // not step in and the log shows -1.
    EXPECT_NE(log.find("create block-window relationship gate V7, window -1"), std::string::npos) << log;
}

TEST_F(Query, BlocksDrivingAGateTakeItsWindow)
{
    uint32_t wind = dbcWind();
    moduleIn("U", wind);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC), io = fxMcell(DB_MCELL_BIDIR, nullptr, 1);
    uint16_t out = makeMport(logic, 393, 2), ioOut = makeMport(io, 2, 2), in = makeMport(logic, 396, 1);
    uint16_t mgate = dbcMgate();
    // Puts a terminal of a new gate and a port of the block on the same new net. Since no two
    // gates share a net, each block below tests one condition on its own.
    auto gateDriving = [&](const char *name, uint16_t mport, uint16_t block) {
        uint16_t gate = gateNamed(name);
        uint32_t term = fxSuggestingTerm(mgate, gate, mport), net = dbcNet();
        dbiNetTerm(net, term);
        bortOf(block, mport, net);
        return gate;
    };
    uint16_t free1 = blockOf(fxCell(logic), 1), fixed = blockOf(fxCell(logic), 1);
    uint16_t pad = blockOf(fxCell(io), 128), input = blockOf(fxCell(logic), 1);
    uint16_t noCell = dbcBlock(), outside = blockOf(fxCell(logic), 1);
    dbsBlockFixed(fixed, 1);
    gateDriving("U1", out, free1);
    gateDriving("U2", out, fixed);
    gateDriving("U3", ioOut, pad);
    gateDriving("U4", in, input); /* an input terminal's net is not followed */
    gateDriving("U5", out, noCell);
    gateDriving("X1", out, outside); /* no window for this gate */
    // Only free1 meets every condition: its net is driven by an output terminal of a gate that has
    // a window, and the block is not fixed and sits on a cell that is not IO. U1 to U5 all match
    // module U, so for those gates a missing window is not the reason a block is passed over.
    dbAssignBlocksToWinds();
    EXPECT_EQ(dboWindBlock(free1), wind);
    EXPECT_EQ(dboWindBlock(fixed), db0Wind);
    EXPECT_EQ(dboWindBlock(pad), db0Wind);
    EXPECT_EQ(dboWindBlock(input), db0Wind);
    EXPECT_EQ(dboWindBlock(noCell), db0Wind);
    EXPECT_EQ(dboWindBlock(outside), db0Wind);
}
