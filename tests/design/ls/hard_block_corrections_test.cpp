/*
** hard_block_corrections_test.cpp -- the corrections a load makes for the
** hard blocks of the first family: SERDES and processor gates placed in
** their fixed cells with the pad gates before their pad ports bypassed
** (kept once the logic optimizer has run), the interface records that pair
** each block port with the buffer port at the same place, and a PLL's pad
** gates merged into the user's pad gates they sit on.  Each design is a
** small device built in the test.
*/
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ls/lshardblocks.h"
#include "testsupport.h"

namespace {

/* A terminal of a gate: the master port it suggests, its direction, its type in the master-port table. */
struct HbPin {
    // Names both the master port and the gate's master terminal suggested for it, so one pin list
    // can describe a cell and the gate that goes into it.
    const char *name;
    uint32_t type;
    // 1 is an input, 2 an output and 0 a port without direction; the pad pins of the blocks and of
    // BIDIR carry 3.
    uint8_t dir;
};

// Builds a tiny device and netlist straight in the database, with one database start per test or
// table case. The helpers create master cells and master ports on first use, so a cell and a gate
// naming the same master cell share its records.
class HardBlockCorrections : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        setPart(1, 23);
        // Drops whatever the start reported, so that the tests counting messages or expecting none
        // see what their own calls produced.
        testClearMessages();
    }
    void TearDown() override { dbStop(); }
    /* A fresh design for the next case of a table. */
    void restart(void)
    {
        // The maps hold ids of the database being stopped. Left filled, they would make mcell()
        // and mport() hand out ids that the new database never created.
        TearDown();
        mcells_.clear();
        mports_.clear();
        ports_.clear();
        SetUp();
    }

    // SetUp() selects family 1, type 23, and restart() runs SetUp() again, so a case that needs
    // another part type must call this after restart().
    static void setPart(uint32_t family, uint32_t type)
    {
        dbsPartFamilyType(dbPart, family);
        dbsPartType(dbPart, type);
    }
    /* The master cell of the type name, made once. */
    uint16_t mcell(const char *name)
    {
        auto it = mcells_.find(name);
        if (it != mcells_.end()) return it->second;
        uint16_t mc = dbBuildMcell(name, db0Mport, db0Vmcell, 0, 0, 0, 0);
        return mcells_[name] = mc;
    }
    /* The master cell's master port of the name, made once. */
    uint16_t mport(const char *mcellName, const HbPin &pin)
    {
        // The key joins master cell and pin, as in "BIDIR.IZ", because names such as IZ recur
        // across master cells. On a repeat the first record is returned, and the type and
        // direction of the later pin are ignored.
        std::string key = std::string(mcellName) + "." + pin.name;
        auto it = mports_.find(key);
        if (it != mports_.end()) return it->second;
        uint16_t mp = dbNewMport(pin.name, (uint16_t)pin.type, pin.dir, db0Net, db0Mport);
        dbiMcellMport(mcell(mcellName), mp);
        return mports_[key] = mp;
    }
    /* A cell at the point with one port per pin, each at its offset; a cell's ports are scanned in the order
       given. */
    uint16_t cell(const char *name, const char *mcellName, uint16_t x, uint16_t y,
                  std::vector<std::pair<HbPin, std::pair<uint16_t, uint16_t>>> ports = {})
    {
        uint16_t c = dbBuildCell(name, mcell(mcellName), db0Vmcell, x, y, 0);
        // Built last to first: a new port goes to the head of the cell's list, so the pin given
        // first is created last and scanned first.
        for (auto p = ports.rbegin(); p != ports.rend(); ++p) {
            // The offset is relative to the cell's point: a pin at (5, 0) of a cell at (105, 100)
            // lies at (110, 100) on the device.
            uint16_t view = dbBuildVmport(p->second.first, p->second.second, db0Vmport);
            ports_[std::string(name) + "." + p->first.name] = dbBuildPort(c, mport(mcellName, p->first), view);
        }
        return c;
    }
    uint32_t port(const std::string &key) { return ports_.at(key); }
    /* A gate of the master cell with one terminal per pin. */
    uint16_t gate(const char *name, const char *mcellName, std::initializer_list<HbPin> pins)
    {
        // The master gate is named after the gate, "blk_type" for "blk", so two gates never share
        // one even when they share a master cell.
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), mcell(mcellName));
        for (const HbPin &p : pins) {
            uint16_t mterm = dbBuildMterm(p.name, mgate, db0Net);
            // The suggestion ties the terminal to the master port of the same name, which is how a
            // gate's terminal leads to a port type and direction.
            dbBuildSugg(mterm, mport(mcellName, p));
        }
        return dbBuildGate(name, mgate);
    }
    // Searches by the name of the master terminal. A miss is recorded as a test failure but does
    // not stop the test; the caller then goes on with db0Term.
    static uint32_t term(uint16_t g, const char *name)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == name) return t;
        ADD_FAILURE() << "no terminal " << name;
        return db0Term;
    }
    static void on(uint32_t net, uint16_t g, const char *name) { dbiNetTerm(net, term(g, name)); }
    // Lists "gate.terminal" in the net's own order. A terminal added later comes earlier, so
    // expected lists read in reverse of the on() calls.
    static std::vector<std::string> netTerms(uint32_t net)
    {
        std::vector<std::string> names;
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
            names.push_back(std::string(dbSymText(dbgGateNameSym(dboGateTerm(t)))) + "." +
                            dbSymText(dbgMtermNameSym(dboMtermTerm(t))));
        return names;
    }
    static bool gateNamed(const char *name)
    {
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
            if (std::string(dbSymText(dbgGateNameSym(g))) == name) return true;
        return false;
    }
    static bool netNamed(const char *name)
    {
        // Nets may be nameless, so the symbol is checked before its text is read.
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (dbgNetNameSym(n) != db0Sym && std::string(dbSymText(dbgNetNameSym(n))) == name) return true;
        return false;
    }

    std::map<std::string, uint16_t> mcells_, mports_;
    std::map<std::string, uint32_t> ports_;
};

const HbPin kBidirIz = {"IZ", 455, 2}, kBidirIp = {"IP", 457, 3};

} // namespace

TEST_F(HardBlockCorrections, BlockGatesTakeTheirCellAndBypassThePadsUntilOptimized)
{
    struct Case {
        uint32_t partType;
        const char *mcell, *cell;
        HbPin pad;
        bool optimized;
    } cases[] = {
        {23, "SERDES8CELL", "SERDES0", {"Ch0_pad", 1, 3}, false},
        {27, "MIPS", "MIPS0", {"PAD0", 8, 3}, false},
        {23, "SERDES8CELL", "SERDES0", {"Ch0_pad", 1, 3}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mcell) + (c.optimized ? " optimized" : ""));
        // Must precede setPart() and the tool version, since both are stored in the database that
        // this call replaces.
        restart();
        setPart(1, c.partType);
        // A nonzero version for the logic optimizer is what marks the design as already optimized;
        // the third case differs from the first in this alone.
        if (c.optimized) dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
        const HbPin data = {"Ch0_txd", 3, 1};
        // The cell is left empty and the gate unplaced, so any link between them afterwards comes
        // from the correction.
        uint16_t site = cell(c.cell, c.mcell, 0, 0);
        uint16_t blk = gate("blk", c.mcell, {c.pad, data});
        uint16_t io = gate("io", "BIDIR", {kBidirIz, kBidirIp});
        uint32_t mid = dbBuildNet("mid"), pin = dbBuildNet("pin"), d = dbBuildNet("d");
        // The pad gate stands between block and outside: the block's pad and io.IZ share "mid",
        // while io.IP is on "pin". Bypassing it should leave the block's pad directly on "pin".
        on(mid, io, "IZ");
        on(mid, blk, c.pad.name);
        on(pin, io, "IP");
        on(d, blk, data.name);

        lsCorrectHardBlocks();

        if (c.optimized) {
            // Neither step may happen here: the block gate stays without a cell, and "mid" still
            // joins the pad gate to the block.
            EXPECT_EQ(dboCellGate(blk), db0Cell);
            EXPECT_TRUE(gateNamed("io"));
            EXPECT_EQ(netTerms(mid), (std::vector<std::string>{"blk.Ch0_pad", "io.IZ"}));
            continue;
        }
        EXPECT_EQ(dboCellGate(blk), site);
        EXPECT_TRUE(dbgGateFixed(blk) && dbgGateDontTouch(blk));
        EXPECT_FALSE(gateNamed("io")) << "the pad gate is released";
        EXPECT_FALSE(netNamed("mid"));
        EXPECT_EQ(netTerms(pin), std::vector<std::string>{std::string("blk.") + c.pad.name});
        EXPECT_EQ(netTerms(d), std::vector<std::string>{"blk.Ch0_txd"}) << "a fabric port keeps its net";
    }
}

TEST_F(HardBlockCorrections, BlockCellMissingOrTakenEndsTheLoad)
{
    struct Case {
        // SERDES1 has the right master cell but not the name looked for, which shows that the cell
        // is found by name and not by its type.
        const char *cellName;
        bool taken;
        const char *invariant;
    } cases[] = {
        {"SERDES1", false, "dbtCellExists(cell)"},
        {"SERDES0", true, "!dbtGateExists(dbfCellGate(cell))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.invariant);
        restart();
        uint16_t site = cell(c.cellName, "SERDES8CELL", 0, 0);
        if (c.taken) dbiCellGate(site, gate("other", "SERDES8CELL", {}));
        gate("blk", "SERDES8CELL", {});
        // Clears anything logged while building, so the last message read below comes from the
        // placing call.
        testClearMessages();
        // The placing step is called directly, and UT_PROTECT yields false when a failed invariant
        // ends it. The text of that invariant then tells the two cases apart.
        EXPECT_FALSE(UT_PROTECT([] { laPlaceSerdesGates(); }));
        EXPECT_NE(testLastMessage().find(c.invariant), std::string::npos) << testLastMessage();
    }
}

TEST_F(HardBlockCorrections, InterfaceRecordsPairEachFabricPortWithTheBufferAtItsPlace)
{
    /* block SD at (100, 100); the ports in scan order, each at its offset */
    cell("SD", "SERDES8CELL", 100, 100,
         {{{"Ch0_nodir", 4, 0}, {0, 5}},   /* no buffer kind chosen yet: skipped */
          {{"Ch0_pad", 1, 3}, {0, 0}},     /* a pad port has no buffer */
          {{"Ch0_txd", 3, 1}, {10, 0}},    /* input: ZEBXXIN, its IZ */
          {{"Ch0_rxd", 2, 2}, {20, 0}},    /* output: ZEBXXOUT, its I1 */
          {{"Ch0_hwclk", 7, 1}, {30, 0}},  /* clock input: ZEBXCLKXIN, its IZ */
          {{"Ch0_ctl", 5, 0}, {40, 0}},    /* no direction: the kind of the port before */
          {{"Ch1_txd", 3, 1}, {50, 0}}});  /* no buffer there */
    // Pairing compares device positions, cell point plus port offset. Ch0_txd lies at 100 + 10 =
    // 110, and so does the IZ of BI at 105 + 5; Ch1_txd at 150 meets nothing.
    const HbPin xxinIz = {"IZ", 13, 2}, xxinIp = {"IP", 14, 1};
    const HbPin xxoutI1 = {"I1", 11, 1}, xxoutIp = {"IP", 12, 2};
    const HbPin clkIz = {"IZ", 9, 2}, clkIp = {"IP", 10, 1};
    // Its IZ has the same offset (10, 0) as Ch0_txd but lies at (10, 0) on the device, so a match
    // on offsets alone would wrongly take it.
    cell("DECOY", "ZEBXXIN", 0, 0, {{xxinIz, {10, 0}}, {xxinIp, {0, 0}}});
    cell("BI", "ZEBXXIN", 105, 100, {{xxinIz, {5, 0}}, {xxinIp, {0, 0}}});
    cell("BO", "ZEBXXOUT", 120, 100, {{xxoutI1, {0, 0}}, {xxoutIp, {3, 0}}});
    cell("BC", "ZEBXCLKXIN", 125, 100, {{clkIz, {5, 0}}, {clkIp, {0, 0}}});
    // Ch0_ctl at 140 has no direction and follows a clock input, so the buffer waiting there has
    // to be a ZEBXCLKXIN to be found.
    cell("BC2", "ZEBXCLKXIN", 140, 100, {{clkIz, {0, 0}}, {clkIp, {2, 0}}});

    laBuildZebInterfaces();

    // Keyed by block port name, so the check does not depend on the order in which the records
    // were made.
    std::map<std::string, std::string> pairs;
    for (uint32_t z = dbMainBlock.ZebInterfaceFirst; z != db0ZebInterface; z = dbnZebInterface_(z)) {
        // Port 1 is the block's side of the record and port 2 the buffer's.
        uint32_t p1 = dbgZebInterfacePort1(z), p2 = dbgZebInterfacePort2(z);
        pairs[dbSymText(dbgMportNameSym(dboMportPort(p1)))] =
            std::string(dbSymText(dbgCellNameSym(dboCellPort(p2)))) + "." + dbSymText(dbgMportNameSym(dboMportPort(p2)));
    }
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{
                         {"Ch0_txd", "BI.IZ"}, {"Ch0_rxd", "BO.I1"}, {"Ch0_hwclk", "BC.IZ"}, {"Ch0_ctl", "BC2.IZ"}}));
    int warnings = 0;
    for (const TestMessage &m : testMessages())
        if (m.text == "ls: Can't find matching zeb interface buffer") warnings++;
    // One warning also proves that Ch0_nodir and Ch0_pad, which have no record either, are passed
    // over silently.
    EXPECT_EQ(warnings, 1) << "Ch1_txd has no buffer";
}

TEST_F(HardBlockCorrections, ProcessorPartLeavesItsClockOutputAndPllLockWithoutInterface)
{
    setPart(1, 27);
    const HbPin xxoutI1 = {"I1", 11, 1};
    cell("MP", "MIPS", 0, 0,
         {{{"io_mips_pll_lock", 4, 2}, {10, 0}}, {{"clkout", 6, 2}, {20, 0}}, {{"dout", 2, 2}, {30, 0}}});
    // A fitting buffer lies under all three outputs, at 10, 20 and 30. The two ports left out are
    // therefore skipped by rule and not for want of a partner.
    for (uint16_t x : {10, 20, 30}) cell(("B" + std::to_string(x)).c_str(), "ZEBXXOUT", x, 0, {{xxoutI1, {0, 0}}});

    laBuildZebInterfaces();

    std::vector<std::string> paired;
    for (uint32_t z = dbMainBlock.ZebInterfaceFirst; z != db0ZebInterface; z = dbnZebInterface_(z))
        paired.push_back(std::string(dbSymText(dbgMportNameSym(dboMportPort(dbgZebInterfacePort1(z))))) + ":" +
                         dbSymText(dbgCellNameSym(dboCellPort(dbgZebInterfacePort2(z)))));
    EXPECT_EQ(paired, std::vector<std::string>{"dout:B30"});
    // The skipped ports must not count as unmatched, so no warning is allowed.
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(HardBlockCorrections, PllPadGateTakesThePlaceOfTheUserPadGate)
{
    setPart(1, 24);
    uint16_t iob = cell("IOB1", "BIDIR", 0, 0);
    // PLLCK is deliberately put on no net; the last checks look at what the correction does with
    // it.
    uint16_t pll = gate("pll", "PLL", {{"PLLIN", 231, 1}, {"PLLRST", 229, 1}, {"PLLOUT", 230, 2}, {"PLLCK", 228, 2}});
    uint16_t cin = gate("cin", "PLLINPAD", {{"IC", 202, 2}, {"IP", 201, 1}});
    uint16_t rpad = gate("rpad", "PLLRSTPAD", {{"IZ", 204, 2}, {"IP", 203, 1}});
    uint16_t opad = gate("opad", "PLLOUTPAD", {{"IZ", 205, 1}, {"IP", 206, 2}});
    uint16_t user = gate("ubuf", "BIDIR", {kBidirIz, kBidirIp});
    // The user's gate holds the cell and the PLL's pad gate has none, so the cell must change
    // hands in the merge.
    dbiCellGate(iob, user);
    uint32_t ref = dbBuildNet("ref"), rst = dbBuildNet("rst"), po = dbBuildNet("po");
    uint32_t padnet = dbBuildNet("padnet"), clk = dbBuildNet("clk");
    // Each pad gate is reached from the PLL through a shared net: PLLIN by "ref" to cin, PLLRST by
    // "rst" to rpad, PLLOUT by "po" to opad.
    on(ref, cin, "IC");
    on(ref, pll, "PLLIN");
    on(rst, rpad, "IZ");
    on(rst, pll, "PLLRST");
    on(po, pll, "PLLOUT");
    on(po, opad, "IZ");
    // "padnet" is what puts cin on top of ubuf. The pads of rpad and opad get no net, so there is
    // no user gate to merge with them.
    on(padnet, cin, "IP");
    on(padnet, user, "IZ");
    on(clk, user, "IP");

    lsCorrectHardBlocks();

    EXPECT_FALSE(gateNamed("ubuf"));
    EXPECT_FALSE(netNamed("padnet"));
    // The link is checked from both ends, since cell and gate each refer to the other.
    EXPECT_EQ(dbfCellGate(iob), cin);
    EXPECT_EQ(dboCellGate(cin), iob);
    EXPECT_TRUE(dbgGateUsed(cin) && dbgGateUserFixed(cin));
    // cin.IP takes over the outer net of ubuf, and "padnet", which merely joined the two gates,
    // disappears.
    EXPECT_EQ(netTerms(clk), std::vector<std::string>{"cin.IP"});
    EXPECT_EQ(netTerms(ref), (std::vector<std::string>{"pll.PLLIN", "cin.IC"}));
    EXPECT_EQ(dboCellGate(rpad), db0Cell) << "a pad without a net stays as it is";
    // An open clock output receives a net named from gate and terminal. The assertion is fatal
    // because the next line reads that net's name.
    ASSERT_NE(dboNetTerm(term(pll, "PLLCK")), db0Net);
    EXPECT_STREQ(dbSymText(dbgNetNameSym(dboNetTerm(term(pll, "PLLCK")))), "pll_PLLCK_DUMMY");
}

TEST_F(HardBlockCorrections, PllWithoutItsPadsEndsTheLoad)
{
    setPart(1, 24);
    // No net leads from this PLL to a pad gate, so the lookup of the three pads finds none and the
    // invariant covering them fails.
    gate("pll", "PLL", {{"PLLIN", 231, 1}});
    EXPECT_FALSE(UT_PROTECT([] { laFixPllPads(); }));
    EXPECT_NE(testLastMessage().find("dbtGateExists(cGate) && dbtGateExists(rGate) && dbtGateExists(oGate)"),
              std::string::npos)
        << testLastMessage();
}
