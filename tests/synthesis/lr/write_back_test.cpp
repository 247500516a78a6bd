/*
** write_back_test.cpp -- the optimizer's result in the chip database: the
** blocks, block ports, terminal links, cell usages, utilization options
** and tool version a write-back leaves, the ports on supply nets and the
** cell ports two blocks share, a design too large for the part, the
** undo, and the select rewrites around the write-back.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfblocks.h"
#include "db/dbbuilddesign.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrdrive.h"
#include "lr/lrmports.h"
#include "lr/lrpk.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"
#include "lr/lrwrite.h"
#include "lrdesign.h"
#include "lrgennet.h"
#include "lrnettest.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

// Loads a small design, starts the optimizer on it, runs lrWriteBack or a single step such as
// writePort or writeCell, and reads the result from the chip database. The static helpers walk the
// database lists, so the tests compare plain vectors and counts. LrBuilders supplies the calls
// that make optimizer nets, blocks and ports by hand. The duplication switch, its pending flag and
// the name counter are globals shared with the write-back, so the fixture resets them around the
// tests.
class WriteBack : public LrDesignTest, protected LrBuilders {
protected:
    void SetUp() override
    {
        LrDesignTest::SetUp();
        cfNetDuplication = 0;
        lrDuplicationPending = false;
        // Tests look up new nets by fixed names such as n1_LROPT0, so the counter must not carry
        // over from an earlier test.
        lrUniqueNameCounter = 0;
    }
    void TearDown() override
    {
        // A test may end with the switch still set, as the one without pending duplication
        // expects, so it is cleared before the next test sees it.
        cfNetDuplication = 0;
        lrDuplicationPending = false;
        LrDesignTest::TearDown();
    }
    /* A bare design of tests/data/lr (or a path) loaded on its part, the optimizer started on its gates. */
    void start(const std::string &file)
    {
        // A leading slash means a full path, which is how the generated large design is passed in
        // from the test folder.
        std::string path = file[0] == '/' ? file : std::string(FENNIC_TEST_DATA) + "/lr/" + file;
        // A failed ASSERT leaves only this helper, not the test that called it. The steps below
        // are then skipped and no blocks are built.
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        // Tests that must change the database between loading and lrInit, for instance to fix
        // gates in cells, repeat these steps themselves instead of calling start.
        indexMports();
        lrInit();
        lrBuilBlocksFromGates(1);
    }
    static uint16_t dbGate(const char *name) { return dbqGateName(name); }
    static std::vector<uint16_t> dbBlocks(void)
    {
        // The walk ends at the first index that dbtBlockExists refuses, so a database without
        // blocks gives an empty vector. The failure tests rely on that to show that nothing was
        // written.
        std::vector<uint16_t> bs;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) bs.push_back(b);
        return bs;
    }
    static std::vector<std::string> dbNetNames(void)
    {
        std::vector<std::string> names;
        for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n))
            names.push_back(dbSymText(dbgNetNameSym(n)));
        return names;
    }
    // The next function is a parameter so that one walk serves both the block ports and the cell
    // ports of a net. A port can name a net as its owner without being in that net's list, so
    // asking for the owner is not enough and the list itself has to be searched.
    static bool listed(uint32_t first, uint32_t (*next)(uint32_t), uint32_t member)
    {
        for (uint32_t m = first; m != 0xFFFFFFFFu; m = next(m))
            if (m == member) return true;
        return false;
    }
    using LrBuilders::exitText;
    static int32_t opt(const char *name) { return dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, name); }
    static uint16_t version(void) { return dbgToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)); }
    /* An AND buffer of the optimizer on the net before the gate's input: its output net is new to the chip
       database. */
    static uint32_t bufferBefore(const char *gate, uint32_t type)
    {
        uint32_t load = lr0Port;
        // Finds the optimizer block made from the gate through the chip terminal behind its input
        // port. Blocks already tied to a chip block are passed over, and the terminal is checked
        // to exist before its gate is asked for.
        for (uint32_t b : lrTestLive(lrClassBlock))
            if (lrgBlockDbBlock(b) == db0Block && dbtTermExists(lrgPortDbTerm(lrfBlockInPort(b))) &&
                dboGateTerm(lrgPortDbTerm(lrfBlockInPort(b))) == dbqGateName(gate))
                load = lrqPortBlockType(b, type);
        uint32_t from = lroNetPort(load);
        // The new net takes its name from the net it splits: with n1 in front of i2 it becomes
        // n1_LROPT0.
        uint32_t to = lrNewNet(lr0Net, from, LR_SUFFIX_OPT);
        lrNewSym(to);
        uint32_t buf = lrNewBlock(1, LR_A);
        // Both buffer ports carry db0Term because no gate terminal of the design stands behind
        // them. The fixed cells test later recognises the buffer's block by this.
        lrInsertNetInPort(from, lrNewPort(buf, LR_PT_A1, db0Term));
        lrInsertNetOutPort(to, lrNewPort(buf, LR_PT_AZ, db0Term));
        // The load leaves the old net before it joins the new one, since a port has one owning
        // net. Afterwards the old net feeds the buffer's input, and the buffer's output feeds the
        // gate through the new net.
        lrRemoveNetInPort(from, load);
        lrInsertNetInPort(to, load);
        return to;
    }
};

} // namespace

TEST_F(WriteBack, WritesBlocksPortsTerminalLinksUsagesAndOptions)
{
    start("inverter_chain.chp");
    bufferBefore("i2", LR_PT_A2);
    // Switch and pending flag are both set here, and the write-back must clear both. The restore
    // test covers the switch set without the flag.
    cfNetDuplication = 1;
    lrDuplicationPending = true;
    lrWriteBack(0, false);
    EXPECT_EQ(version(), 9400);
    EXPECT_EQ(cfNetDuplication, 0);
    EXPECT_FALSE(lrDuplicationPending);
    /* two pads, three inverters and the buffer in one logic cell: two of the gates rebuilt on the muxes */
    EXPECT_EQ(dbBlocks().size(), 6u);
    std::map<uint16_t, uint16_t> usage;
    // The usages of a cell's blocks are joined by OR. A fragment marked on the cell but held by no
    // block, or held by a block but not marked, then shows up as a difference below.
    for (uint16_t b : dbBlocks()) usage[dboCellBlock(b)] |= dbgBlockUsage(b);
    EXPECT_EQ(usage.size(), 3u);
    for (auto [cell, u] : usage) EXPECT_EQ(dbgCellUsage(cell), u) << dbSymText(dbgCellNameSym(cell));
    // Four gates share the one logic cell, so the A, F, O and N fragments are each used once and
    // nothing falls on Q or Q2.
    EXPECT_EQ(opt("Utilization"), 1);
    EXPECT_EQ(opt("FragAUtilization"), 1);
    EXPECT_EQ(opt("FragFUtilization"), 1);
    EXPECT_EQ(opt("FragOUtilization"), 1);
    EXPECT_EQ(opt("FragNUtilization"), 1);
    EXPECT_EQ(opt("FragQUtilization"), 0);
    EXPECT_EQ(opt("FragQ2Utilization"), 0);
    /* the buffer's net is new, named after the net it buffers */
    uint32_t made = dbqNetName("n1_LROPT0");
    ASSERT_TRUE(dbtNetExists(made));
    EXPECT_TRUE(dbtBortExists(dbfNetBort(made)));
    /* every connected terminal of the gates whose blocks kept their ports (the rebuilt ones have new ports):
       a block port in the gate's cell and a link to the cell's port */
    const char *gates[] = {"pa", "py", "i3"};
    for (const char *name : gates) {
        uint16_t g = dbGate(name);
        ASSERT_TRUE(dbtCellExists(dboCellGate(g))) << name;
        for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            // An unconnected terminal is skipped, as the checks below compare against its net.
            if (!dbtNetExists(net)) continue;
            // The terminal is followed along two paths, through its block port and through its
            // link to a cell port. Both must end in the gate's own cell and on the terminal's net.
            // The ASSERTs stop the test before a missing index is followed further.
            uint32_t bort = dbfTermBort(t);
            ASSERT_TRUE(dbtBortExists(bort)) << name;
            EXPECT_EQ(dboCellBlock(dboBlockBort(bort)), dboCellGate(g)) << name;
            EXPECT_EQ(dboNetBort(bort), net) << name;
            uint32_t tpm = dbfTermTPM(t);
            ASSERT_TRUE(dbtTPMExists(tpm)) << name;
            EXPECT_EQ(dboCellPort(dboPortTPM(tpm)), dboCellGate(g)) << name;
            EXPECT_EQ(dboNetPort(dboPortTPM(tpm)), net) << name;
        }
    }
}

/* The bare designs mapped and packed as the optimizer's flow does, then written back. */
TEST_F(WriteBack, MappedAndPackedDesignsWriteBackIntoTheirCells)
{
    const char *files[] = {"inverter_chain.chp", "and_tree.chp", "mux.chp", "xor_parity.chp", "enabled_ff.chp"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        // Each design begins from a fresh start, and the lrClose at the end of the loop body
        // closes the optimizer before the next one is loaded.
        restart(6, 9);
        start(file);
        lrBuildNetEqus(1);
        lrTechMap(false);
        lrPack();
        lrStripUnusedOutputs();
        lrUpdateUsages();
        lrDuplicationPending = true;
        // Mapping and packing have changed the blocks since the first call, so the net equations
        // are built again before the write-back.
        lrBuildNetEqus(1);
        lrWriteBack(1, false);
        EXPECT_EQ(version(), 9400);
        std::map<uint16_t, uint16_t> usage;
        for (uint16_t b : dbBlocks()) {
            usage[dboCellBlock(b)] |= dbgBlockUsage(b);
            for (uint32_t bort = dbfBlockBort(b); dbtBortExists(bort); bort = dbnBlockBort(bort)) {
                uint32_t net = dboNetBort(bort);
                ASSERT_TRUE(dbtNetExists(net));
                // A port on an ordinary net must be in that net's list, while a port on VCC or GND
                // only names the net as its owner. The comparison checks both directions, so a
                // supply net that lists the port fails too.
                EXPECT_EQ(listed(dbfNetBort(net), dbnNetBort, bort), net != vcc() && net != gnd());
            }
        }
        int logicCells = 0;
        for (auto [cell, u] : usage) {
            EXPECT_EQ(dbgCellUsage(cell), u);
            // The comparison adds 1 for a logic cell and 0 for a pad. Only cells holding at least
            // one block are in the map, so the sum must equal the reported utilization.
            logicCells += dbgMcellType(dboMcellCell(cell)) == 1;
        }
        EXPECT_EQ(opt("Utilization"), logicCells);
        lrClose();
    }
}

/* The undo leaves a design the next run writes the same way; without duplication pending the constraint switch stays. */
TEST_F(WriteBack, AfterRestoreARunWritesTheSameBlocksAndWithoutPendingDuplicationKeepsTheSwitch)
{
    start("inverter_chain.chp");
    lrWriteBack(0, false);
    size_t first = dbBlocks().size();
    // The undo runs here while the optimizer is still open. The fixed cells test closes it first,
    // so lrRestoreDb has to work in either order.
    lrRestoreDb();
    lrClose();
    lrInit();
    lrBuilBlocksFromGates(1);
    // Only the switch is set. This test never sets the pending flag, so the write-back has no
    // reason to clear the switch.
    cfNetDuplication = 1;
    lrWriteBack(0, false);
    // The comparison is by number of blocks, which would grow if the undo left blocks of the first
    // run behind.
    EXPECT_EQ(dbBlocks().size(), first);
    EXPECT_EQ(cfNetDuplication, 1);
}

TEST_F(WriteBack, PortsOnSupplyNetsAndSharedCellPorts)
{
    start("inverter_chain.chp");
    uint16_t l11 = dbqCellName("L11");
    uint16_t logic = dboMcellCell(l11);
    uint32_t a = lrqNetDbNet(dbqNetName("a"));
    // Two blocks of one cell ask for the same cell port in each case. On VCC the second request is
    // accepted, on signal net a it is accepted for LR_PT_QC, and for LR_PT_A1 on the same net it
    // is refused with the message given.
    struct Case {
        uint32_t family, type;
        bool onVcc;
        const char *exit; /* the second block's port on the same net */
    } cases[] = {
        {6, LR_PT_A1, true, "<no exit>"},
        {1, LR_PT_QC, false, "<no exit>"},
        {6, LR_PT_A1, false, "lr: writePort: port"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.type);
        family(k.family);
        uint32_t net = k.onVcc ? lrVccNet : a;
        uint32_t dbNet = lrgNetDbNet(net);
        uint16_t first = dbBuildBlock(logic, LR_A), second = dbBuildBlock(logic, LR_F);
        dbiCellBlock(l11, first);
        dbiCellBlock(l11, second);
        // The two ports sit on separate optimizer blocks but have the same type, so both lead to
        // the same port of L11.
        uint32_t p1 = lrNewPort(lrNewBlock(1, LR_A), k.type, db0Term), p2 = lrNewPort(lrNewBlock(1, LR_A), k.type, db0Term);
        lrInsertNetInPort(net, p1);
        lrInsertNetInPort(net, p2);
        writePort(first, p1);
        uint32_t bort = dbfBlockBort(first);
        // The cell port is found through the block port's mport, so the test needs no port name
        // for each case.
        uint32_t cellPort = dbqCellMportPort(l11, dboMportBort(bort));
        EXPECT_EQ(dboNetBort(bort), dbNet);
        EXPECT_EQ(dboNetPort(cellPort), dbNet);
        // On the supply net neither the block port nor the cell port may be listed, although both
        // name the net as their owner.
        EXPECT_EQ(listed(dbfNetBort(dbNet), dbnNetBort, bort), !k.onVcc);
        EXPECT_EQ(listed(dbfNetPort(dbNet), dbnNetPort, cellPort), !k.onVcc);
        /* a second port on a cell port already on a signal net refuses the write-back, the program goes on */
        std::string text = "<no exit>";
        // Old messages are dropped so that the text read after a failure can only come from this
        // call.
        testClearMessages();
        // UT_PROTECT yields false when the call raises an error. The text is replaced only then,
        // so the marker left in place means that the port was accepted.
        if (!UT_PROTECT([&] { writePort(second, p2); })) text = testLastMessage();
        EXPECT_EQ(text, k.exit);
        if (text == "<no exit>") {
            EXPECT_EQ(dboNetPort(cellPort), dbNet);
            EXPECT_EQ(dboNetBort(dbfBlockBort(second)), dbNet);
        }
        dbdBlock(first);
        dbdBlock(second);
        // The cell port belongs to L11 and outlives the two blocks. It is taken off its net here
        // so that the next case does not find it already connected.
        if (dbtNetExists(dboNetPort(cellPort))) dbrNetPort(dboNetPort(cellPort), cellPort);
    }
}

TEST_F(WriteBack, DesignTooLargeFailsInTheFitBeforeAnyCellIsWritten)
{
    std::string path = testFolder() + "/large.chp";
    ASSERT_TRUE(lrgenWrite(path.c_str(), 200, 5));
    // The log is emptied first, so the status line searched for below must come from this run.
    testWriteFile(utLogFileName, "");
    start(path);
    testClearMessages();
    EXPECT_FALSE(UT_PROTECT([] { lrWriteBack(0, false); }));
    std::string text = testLastMessage();
    // A position of 0 from rfind means that the text starts with this message. The required number
    // is left open, while the 64 available cells are checked.
    EXPECT_EQ(text.rfind("LR0006: Required number of logic cells: ", 0), 0u) << text;
    EXPECT_NE(text.find(" Available: 64"), std::string::npos) << text;
    /* first the flip-flops went into the four pin-less pads */
    EXPECT_NE(testReadFile(utLogFileName).find("Status: Pulling 4 FFs into nonbonded pads. "), std::string::npos);
    EXPECT_TRUE(dbBlocks().empty());
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        /* only the pin-less pads the fit took for flip-flops are marked */
        if (dbgCellUsage(c) != 0) {
            EXPECT_EQ(dbgCellUsage(c), FRAGP | FRAGPQ);
        }
        // A pad bonded to a pin must stay unmarked even though the fit has already moved
        // flip-flops.
        EXPECT_FALSE(dbtPinExists(dboPinICell(c)) && dbgCellUsage(c) != 0);
    }
    // This failure is an error for the user and must not be mistaken for the request to run again
    // without clock buffers.
    EXPECT_EQ(lrRetryWithoutGclk, 0u);
}

/* A fit that asks for a rerun leaves the version 0, writes no cell and raises no abort. */
TEST_F(WriteBack, RerunRequestLeavesVersionZero)
{
    start("inverter_chain.chp");
    // The version starts at 9400, so the 0 checked at the end must have been set by the
    // write-back.
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 9400);
    // With no usable logic cell the design cannot fit. The buffer setting and the clock mark on
    // net a turn that failure into a request for a rerun.
    dbsPartNumUsableLCells(dbPart, 0);
    utIniSetInt("verifier", "InsertGClkBuffers", 2);
    dbsNetClock(dbqNetName("a"), 4);
    utAbortFlag = 0;
    lrWriteBack(0, false);
    // The setting lives outside the design, so it is put back at once to keep it from reaching
    // later tests.
    utIniSetInt("verifier", "InsertGClkBuffers", 0);
    EXPECT_EQ(lrRetryWithoutGclk, 1u);
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(utAbortFlag, 0);
    EXPECT_TRUE(dbBlocks().empty());
}

TEST_F(WriteBack, CellsAreHandedOutInOrderUpToThePartsUsableLogicCells)
{
    start("inverter_chain.chp");
    // Only two logic cells are usable, and resetting the cursors makes the search start from the
    // first cell again, so L11 and L12 are the expected answers.
    dbsPartNumUsableLCells(dbPart, 2);
    lrResetCellCursors();
    uint16_t l11 = dbqCellName("L11"), l12 = dbqCellName("L12");
    EXPECT_EQ(writeCell(lrNewCell(1)), l11);
    EXPECT_EQ(writeCell(lrNewCell(1)), l12);
    /* one cell more than the part offers fails the call, not the program */
    EXPECT_EQ(exitText([] { EXPECT_FALSE(UT_PROTECT([] { writeCell(lrNewCell(1)); })); }), "<no exit>");
    // The refused request is counted as well: two cells were handed out and this is the third,
    // hence 3 needed against 2 available.
    EXPECT_EQ(testLastMessage(), "lr: writeCell: no more LOGIC cells: needed 3, available 2");
    EXPECT_EQ(writeCell(lrNewCell(2)), dbqCellName("IO3")) << "bonded pads the design's pads on P1, P2 leave free";
    // Types 9 and 16 get db0Cell, which means no chip cell and no error. An unknown type such as 4
    // ends the program, which exitText catches.
    EXPECT_EQ(writeCell(lrNewCell(9)), db0Cell);
    EXPECT_EQ(writeCell(lrNewCell(16)), db0Cell);
    EXPECT_EQ(exitText([] { writeCell(lrNewCell(4)); }), "lr: writeCell: unknown cell type");
    /* a fixed cell keeps its own */
    uint16_t fixed = lrNewCell(1);
    lrsCellFixed(fixed, 1);
    lrsCellDbCell(fixed, dbqCellName("L88"));
    // Both usable cells are already taken, yet L88 comes back, so a fixed cell does not pass
    // through the shortage check.
    EXPECT_EQ(writeCell(fixed), dbqCellName("L88"));
}

/* Designing the firm block: a shortage of sites ends the write-back with the count of each kind. */
TEST_F(WriteBack, DesignFirmShortageNamesTheCellsRequired)
{
    start("inverter_chain.chp");
    dbsPartIsFirmZeb(dbPart, 1);
    dbsRootDesignMode(dbRoot, 1);
    // Blanking every logic cell leaves no site for logic while the pads stay available, so LOGIC
    // is the only kind the message lists.
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c))
        if (dbgMcellType(dboMcellCell(c)) == 1) dbsCellBlankZone(c, 1);
    testClearMessages();
    EXPECT_FALSE(UT_PROTECT([] { lrWriteBack(0, false); }));
    EXPECT_EQ(testLastMessage(), "No more cells are available in ZEB area to pack the given design.\n"
                                 "No.of LOGIC cells required : 1\n"
                                 "Check whether the dummy design are fixed placed or Increase the Zeb Area");
    EXPECT_TRUE(dbBlocks().empty());
}

TEST_F(WriteBack, FixedCellsKeepTheirCellsAndRestoreUndoesTheWriteBack)
{
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/inverter_chain.chp").c_str()), 5);
    uint16_t l11 = dbqCellName("L11"), io1 = dbqCellName("IO1");
    uint16_t pa = dbGate("pa"), i1 = dbGate("i1");
    dbsGateFixed(pa, 1);
    // The gate is put into L11 only if the load has not done so already, because a second insert
    // would link it twice.
    if (dboCellGate(i1) != l11) dbiCellGate(l11, i1);
    dbsGateFixed(i1, 1);
    indexMports();
    lrInit();
    lrBuilBlocksFromGates(1);
    bufferBefore("i3", LR_PT_A2);
    lrDebugMask = 0x100; /* no fragment swapping: each inverter a cell of its own */
    lrWriteBack(0, false);
    ASSERT_EQ(version(), 9400);
    // Three inverters and the buffer make four logic cells, as no two of them may share one here.
    EXPECT_EQ(opt("Utilization"), 4);
    for (uint16_t b : dbBlocks()) {
        // A block is recognised by the gate terminal behind its first port. The buffer has no such
        // terminal, so it falls to db0Gate and is checked as a free block, which must stay out of
        // L11.
        uint32_t term = dboTermBort(dbfBlockBort(b));
        uint16_t gate = dbtTermExists(term) ? dboGateTerm(term) : db0Gate;
        if (gate == pa) {
            EXPECT_EQ(dboCellBlock(b), io1);
        } else if (gate == i1) {
            EXPECT_EQ(dboCellBlock(b), l11);
        } else {
            EXPECT_NE(dboCellBlock(b), l11) << "a free cell holds no fixed gate";
        }
    }
    std::vector<std::string> before = dbNetNames();
    EXPECT_NE(std::find(before.begin(), before.end(), "n2_LROPT0"), before.end());
    lrClose();
    lrRestoreDb();
    std::vector<std::string> after = dbNetNames();
    EXPECT_EQ(std::find(after.begin(), after.end(), "n2_LROPT0"), after.end());
    // Exactly one name fewer shows that the undo removed the buffer's net and no net of the
    // design.
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_TRUE(dbBlocks().empty());
    EXPECT_EQ(dboCellGate(pa), io1);
    EXPECT_EQ(dboCellGate(i1), l11);
    // The fixed gates keep their cells, but i2 and i3 were placed by the write-back and must be
    // without a cell again.
    EXPECT_FALSE(dbtCellExists(dboCellGate(dbGate("i2"))));
    EXPECT_FALSE(dbtCellExists(dboCellGate(dbGate("i3"))));
    for (uint32_t t = dbfGateTerm(dbGate("i2")); dbtTermExists(t); t = dbnGateTerm(t)) {
        EXPECT_FALSE(dbtBortExists(dbfTermBort(t)));
        EXPECT_FALSE(dbtTPMExists(dbfTermTPM(t)));
    }
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        EXPECT_EQ(dbgCellUsage(c), 0);
        // An undone cell port returns to the unconnected net that its mport names, not to an empty
        // reference.
        for (uint32_t p = dbfCellPort(c); dbtPortExists(p); p = dbnCellPort(p))
            EXPECT_EQ(dboNetPort(p), dboUNetMport(dboMportPort(p)));
    }
    EXPECT_EQ(version(), 0);
}

TEST_F(WriteBack, InversionMarksClearedExceptOnFirmNetsOfAUserFirmBlock)
{
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/inverter_chain.chp").c_str()), 5);
    uint32_t firm = dbqNetName("n1"), plain = dbqNetName("n2");
    dbsNetFirmZeb(firm, 1);
    // With the part not marked firm both marks are cleared. With it marked, n1 keeps its mark
    // because the net itself is firm, while n2 still loses it.
    struct Case {
        uint8_t isFirmZeb;
        uint8_t firmKept;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case &k : cases) {
        dbsPartIsFirmZeb(dbPart, k.isFirmZeb);
        // Both marks are set again in each round, since the call in the previous round may have
        // cleared them.
        dbsNetInverted(firm, 1);
        dbsNetInverted(plain, 1);
        lrClearNetInversions();
        EXPECT_EQ(dbgNetInverted(firm), k.firmKept);
        EXPECT_EQ(dbgNetInverted(plain), 0);
    }
}

TEST_F(WriteBack, SelfSelectsAreUntiedWhenTheirPartnerIsFree)
{
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/inverter_chain.chp").c_str()), 5);
    indexMports();
    uint16_t l11 = dbqCellName("L11");
    uint16_t logic = dboMcellCell(l11);
    uint32_t x = dbqNetName("n1"), y = dbqNetName("n2");
    struct Case {
        bool partnerOnNet;
        bool untied;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &k : cases) {
        // The block holds an A and an O fragment, and its output AZ drives its own select OS
        // through net x. What differs between the cases is whether the partner OP has a net.
        uint16_t b = dbBuildBlock(logic, LR_A | LR_O);
        dbiCellBlock(l11, b);
        uint16_t osMport = dbqMportMcellName(logic, "OS");
        uint32_t az = dbBuildBort(b, dbqMportMcellName(logic, "AZ")), os = dbBuildBort(b, osMport);
        dbiNetBort(x, az);
        dbiNetBort(x, os);
        uint32_t cellOs = dbqCellMportPort(l11, osMport);
        // The cell's OS port goes on the same net as the block's, because untying has to move both
        // levels together.
        dbiNetPort(x, cellOs);
        if (k.partnerOnNet) dbiNetBort(y, dbBuildBort(b, dbqMportMcellName(logic, "OP")));
        lrUntieSelfSelects();
        EXPECT_EQ(listed(dbfNetBort(x), dbnNetBort, os), !k.untied);
        EXPECT_EQ(listed(dbfNetPort(x), dbnNetPort, cellOs), !k.untied);
        if (k.untied) {
            // An untied select goes to the unconnected net of its mport, in the block and in the
            // cell alike. The output AZ stays on x.
            EXPECT_EQ(dboNetBort(os), dboUNetMport(osMport));
            EXPECT_EQ(dboNetPort(cellOs), dboUNetMport(osMport));
        }
        EXPECT_TRUE(listed(dbfNetBort(x), dbnNetBort, az));
        dbrNetPort(x, cellOs);
        dbdBlock(b);
    }
}

namespace {
// These tests build nets, blocks and cells by hand and load no design, because the merge is judged
// on the optimizer's own records.
class SelectDrivers : public LrNetTest {};
} // namespace

/* An F gate driving a mux select of its own cell, its partner on GND, joins the mux block. */
TEST_F(SelectDrivers, GateDrivingASelectInItsCellJoinsTheMux)
{
    uint32_t x = net(), y = net(), z = net(), w = net();
    uint32_t f = block(1, LR_F), mux = block(1, LR_N), a = block(1, LR_A), omux = block(1, LR_O);
    in(f, LR_PT_F1, x);
    out(f, LR_PT_FZ, y);
    in(mux, LR_PT_NS, y);
    in(mux, LR_PT_NP, lrGndNet);
    out(mux, LR_PT_NZ, z);
    /* the A gate's O-mux select has its partner on a real net: left alone */
    out(a, LR_PT_AZ, w);
    in(omux, LR_PT_OS, w);
    in(omux, LR_PT_OP, x);
    // In both cells the driver sits beside the mux it selects, so being in one cell does not
    // explain why only the first pair merges.
    uint16_t cell = lrNewCell(1), other = lrNewCell(1);
    lrInsertCellBlock(cell, f);
    lrInsertCellBlock(cell, mux);
    lrInsertCellBlock(other, a);
    lrInsertCellBlock(other, omux);
    lrMergeSelectDrivers();
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, f));
    EXPECT_FALSE(lrTestIsLive(lrClassNet, y)) << "the select was its only load";
    // The mux block takes over the F fragment and its input on x. Its ports NS and NP are gone,
    // since the select is now driven from inside the block.
    EXPECT_EQ(lrgBlockUsage(mux), LR_N | LR_F);
    EXPECT_EQ(lroNetPort(lrqPortBlockType(mux, LR_PT_F1)), x);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(mux, LR_PT_NS)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(mux, LR_PT_NP)));
    EXPECT_TRUE(lrTestIsLive(lrClassBlock, a));
    EXPECT_EQ(lroNetPort(lrqPortBlockType(omux, LR_PT_OS)), w);
}
