/*
** utilization_test.cpp -- resources used by the design's gates against
** those its part and package offer: flip-flops by family, pads of each
** kind bonded or not, RAM, PLL and arithmetic cells, programming cells and
** the gates of a firm block.
*/
#include "vrfixture.h"

#include <functional>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "ls/lsload.h"
#include "vr/vrgates.h"
#include "vr/vrutilization.h"

namespace {

// sites() adds what the device offers, gates() adds what the design uses, and check() compares
// them and leaves its verdict in the log and in vrNumFatal. Sites are cells in the chip database
// and gates are left unplaced, so the comparison is by number alone.
class Utilization : public VrFixture {
public:
    /* count cells of the master cell, bonded to package pins when the cell is a pad and bonded is set */
    void sites(const char *typeName, int count, bool bonded = true)
    {
        // The kind is decided by name. The four pad kinds are marked as IO and can be bonded; for
        // the others, such as LOGIC or RAM, the argument bonded has no effect.
        uint16_t mc = mcell(typeName);
        bool pad = std::string(typeName) == "BIDIR" || std::string(typeName) == "INPUT" ||
                   std::string(typeName) == "CLOCK" || std::string(typeName) == "IOCONTROL";
        if (pad) dbsMcellIsIO(mc, 1);
        for (int i = 0; i < count; i++) {
            std::string name = std::string(typeName) + std::to_string(cells_++);
            uint16_t c = dbBuildCell(name.c_str(), mc, db0Vmcell, 0, 0, 0);
            // A pad counts as bonded when a package pin is linked to its cell, so leaving the pin
            // out is what makes a non-bonded pad.
            if (pad && bonded) dbiPinICell(dbBuildPin(("p" + name).c_str(), db0Pin), c);
        }
    }
    /* count used gates of the master cell, each with the ports given */
    void gates(const char *typeName, int count, std::initializer_list<VrPin> pins)
    {
        // db0Gate means that no gate has been made yet. The first pass builds a gate with the
        // given pins, and each later one copies the gate before it under a new name.
        uint16_t first = db0Gate;
        for (int i = 0; i < count; i++) {
            std::string name = std::string("g") + typeName + std::to_string(gates_++);
            first = first == db0Gate ? gate(name.c_str(), typeName, pins) : gateLike(name.c_str(), first);
        }
    }
    /* The check as the run calls it: the gate-type checks fill UsesQfrag first. */
    void check(void)
    {
        // The data must be built after the last site and gate has been added, so call check() once
        // the set-up is complete.
        vrBuildData();
        vrCheckGateTypes();
        checkUtilization();
    }
    /* The number of log lines that hold the text. */
    static int countLines(const std::string &text)
    {
        std::string log = logText();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) count++;
        return count;
    }
    // Running numbers that keep names unique when sites() or gates() is called several times for
    // one kind: two calls with "BIDIR" must not make the same cell name twice.
    int cells_ = 0, gates_ = 0;
};

} // namespace

TEST_F(Utilization, UsedAgainstAvailable)
{
    struct Case {
        const char *what;
        uint32_t family, partType;
        // The lambdas capture nothing and get the fixture as an argument, since the set-up has to
        // run after the restart of its case.
        std::function<void(Utilization &)> build;
        std::vector<std::string> fatals; /* the fatal lines, all of them */
    } cases[] = {
        {"family 7: one flip-flop more than rows x columns", 7, 3,
         [](Utilization &f) {
             // 2 rows x 3 columns give 6 flip-flops. The 2 LOGIC sites would give another figure
             // if they were counted, so 7 used against 6 shows that family 7 goes by the array
             // size.
             dbsPartNumLRow(dbPart, 2);
             dbsPartNumLCol(dbPart, 3);
             f.sites("LOGIC", 2); /* the cells do not count there */
             f.gates("LOGIC", 7, {{"QZ", 2}});
         },
         {"; NFatal Error: Used 7 flip flops with 6 available\n"}},
        {"family 7: as many flip-flops as rows x columns", 7, 3,
         [](Utilization &f) {
             dbsPartNumLRow(dbPart, 2);
             dbsPartNumLCol(dbPart, 3);
             // Exactly at the limit: 6 used of 6 is accepted. The 4 gates with AZ alone would make
             // it 10 if they were counted as flip-flops.
             f.gates("LOGIC", 6, {{"QZ", 2}});
             f.gates("LOGIC", 4, {{"AZ", 2}}); /* no flip-flop */
         },
         {}},
        {"family 6: flip-flops of cells and pads", 6, 9,
         [](Utilization &f) {
             // In family 6 a logic cell or a pad offers one flip-flop, so these sites give 6, the
             // non-bonded pad included.
             f.sites("LOGIC", 2);
             f.sites("BIDIR", 1);
             f.sites("BIDIR", 1, false);
             f.sites("INPUT", 1);
             f.sites("CLOCK", 1);
             f.gates("LOGIC", 6, {{"QZ", 2}}); /* 2 + 1 + 1 + 1 + 1 non-bonded available */
         },
         {}},
        {"family 6: without the non-bonded pads", 6, 9,
         [](Utilization &f) {
             // The same sites as in the case before, but with the option off the non-bonded pad
             // drops out: 2 + 1 + 1 + 1 = 5 for 6 used.
             dbSetOptBoolVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "UseNonBondedPads", 0);
             f.sites("LOGIC", 2);
             f.sites("BIDIR", 1);
             f.sites("BIDIR", 1, false);
             f.sites("INPUT", 1);
             f.sites("CLOCK", 1);
             f.gates("LOGIC", 6, {{"QZ", 2}});
         },
         {"; NFatal Error: Used 6 flip flops with 5 available\n"}},
        {"family 6: logic cells in the blank zone", 6, 9,
         [](Utilization &f) {
             f.sites("LOGIC", 3);
             // One of the 3 logic cells lies in the blank zone, which leaves 2 for the 3 gates.
             dbsCellBlankZone(dbMainBlock.CellFirst, 1);
             f.gates("LOGIC", 3, {{"QZ", 2}});
         },
         {"; NFatal Error: Used 3 flip flops with 2 available\n"}},
        {"family 1: two flip-flop outputs per gate", 1, 24,
         [](Utilization &f) {
             // Both sides count double here: 2 cells x 2 = 4 available, 3 gates x 2 outputs = 6
             // used.
             f.sites("LOGIC", 2); /* 4 flip-flops */
             f.gates("LOGIC", 3, {{"QZ", 2}, {"Q2Z", 2}});
         },
         {"; NFatal Error: Used 6 flip flops with 4 available\n"}},
        {"input pads made up by free clock pads", 6, 9,
         [](Utilization &f) {
             // 2 input gates exceed the 1 input pad, but one of the 2 clock pads is free and takes
             // the second: 3 used of 3.
             f.sites("INPUT", 1);
             f.sites("CLOCK", 2);
             f.gates("INPUT", 2, {{"IZ", 2}});
             f.gates("CLOCK", 1, {{"IC", 2}});
         },
         {}},
        {"input and clock pads beyond them", 6, 9,
         [](Utilization &f) {
             // No clock pad is free to help now, and the shortage is reported as one joint line, 2
             // + 1 used against 1 + 1, not as one line for each kind.
             f.sites("INPUT", 1);
             f.sites("CLOCK", 1);
             f.gates("INPUT", 2, {{"IZ", 2}});
             f.gates("CLOCK", 1, {{"IC", 2}});
         },
         {"; NFatal Error: Used 3 input-only & clock pads with 2 available\n"}},
        {"family 7: input pads on their own", 7, 3,
         [](Utilization &f) {
             // Family 7 does not lend clock pads to inputs: both are free here, and still 2 used
             // stand against 1.
             f.sites("INPUT", 1);
             f.sites("CLOCK", 2);
             f.gates("INPUT", 2, {{"IZ", 2}});
         },
         {"; NFatal Error: Used 2 input-only pads with 1 available\n"}},
        {"bidirectional pads need package pins", 6, 9,
         [](Utilization &f) {
             f.sites("LOGIC", 4);
             // One bonded and two non-bonded pads. Non-bonded pads can lend their flip-flops in
             // family 6, as above, but not serve as pads, so 1 is available.
             f.sites("BIDIR", 1);
             f.sites("BIDIR", 2, false);
             f.gates("BIDIR", 2, {{"IZ", 2}});
         },
         {"; NFatal Error: Used 2 bi-directional pads with 1 available\n"}},
        {"blocks, clocks and IO control", 6, 9,
         [](Utilization &f) {
             // MULVANE and IOCONTROL get no site, so a single gate of either is already too many.
             // CLOCKB and HWCLOCK add up under clock pads, 2 used for the 1 CLOCK site.
             f.sites("RAM", 1);
             f.sites("PLL", 1);
             f.sites("CLOCK", 1);
             f.gates("RAM", 2, {{"RD0", 2}});
             f.gates("MULVANE", 1, {{"S1", 1}});
             f.gates("PLL", 2, {{"PLLCK", 2}});
             f.gates("CLOCKB", 1, {{"IC", 2}});
             f.gates("HWCLOCK", 1, {{"IC", 2}});
             f.gates("IOCONTROL", 1, {{"O", 2}});
         },
         {"; NFatal Error: Used 2 ram cells with 1 available\n", "; NFatal Error: Used 1 MULVANE cells with 0 available\n",
          "; NFatal Error: Used 2 PLL cells with 1 available\n", "; NFatal Error: Used 2 clock pads with 1 available\n",
          "; NFatal Error: Used 1 IO Control/Hi-drive pads with 0 available\n"}},
        {"a programming cell, and the count goes on", 6, 9,
         [](Utilization &f) {
             // The programming cell is fatal, yet the count must not stop there: the RAM gate has
             // no site and its line has to follow.
             f.gates("PROG", 1, {{"P", 1}});
             f.gates("RAM", 1, {{"RD0", 2}});
         },
         {"; NFatal Error: Programming cell can not be used\n", "; NFatal Error: Used 1 ram cells with 0 available\n"}},
        {"firm-block gates of a user design", 6, 9,
         [](Utilization &f) {
             // No RAM site exists, so the 2 gates would be fatal if they were counted. Marked as
             // part of the firm block, they are left out of the user's count.
             dbsPartIsFirmZeb(dbPart, 1);
             f.gates("RAM", 2, {{"RD0", 2}});
             for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) dbsGateFirmZeb(g, 1);
         },
         {}},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Comes before the set-up, because it would otherwise discard the sites, gates and options
        // that build() makes.
        restart(k.family, k.partType);
        k.build(*this);
        check();
        // Together with the search below this makes the list exact: the expected lines are
        // present, and no other fatal error was counted.
        EXPECT_EQ(vrNumFatal, k.fatals.size()) << logText();
        std::string log = logText();
        size_t at = 0;
        for (const std::string &line : k.fatals) { /* in the order given */
            size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << log;
            // The next search starts from the line just found, so a line that appears earlier in
            // the log than the one listed before it is a failure.
            if (found != std::string::npos) at = found;
        }
    }
}

TEST_F(Utilization, FlipFlopPortsAndLogicCells)
{
    uint16_t g = gate("ff", "BIDIR", {{"IQQ", 2}, {"OQI", 2}, {"IQ", 2}, {"IZ", 2}});
    // IQQ and OQI are the two that count; IZ is not a flip-flop output either.
    EXPECT_EQ(vrCountFlipFlopPorts(dboMgateGate(g)), 2u); /* IQ is not counted */
    uint16_t l = gate("l", "LOGIC", {{"QZ", 2}, {"Q2Z", 2}, {"AZ", 2}});
    EXPECT_EQ(vrCountFlipFlopPorts(dboMgateGate(l)), 2u);

    for (int i = 0; i < 3; i++) dbBuildCell(("L" + std::to_string(i)).c_str(), mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    // Of the three LOGIC cells one is now in the blank zone, so 2 remain.
    dbsCellBlankZone(dbMainBlock.CellFirst, 1);
    EXPECT_EQ(vrCountLogicCells(), 2u);
    /* designing the firm block itself: the blank zone counts too */
    dbsPartIsFirmZeb(dbPart, 1);
    // Both settings together mean that the firm block itself is being designed, and the third cell
    // counts again.
    dbsRootDesignMode(dbRoot, 1);
    EXPECT_EQ(vrCountLogicCells(), 3u);
}

TEST_F(Utilization, UnknownMasterCellsEndTheProgram)
{
    gate("z", "ZEBINPAD", {{"P", 1}});
    // The two preparing calls stay outside the exit check, so that the exit can be put down to
    // checkUtilization() alone.
    vrBuildData();
    vrCheckGateTypes();
    EXPECT_UT_EXIT(checkUtilization(), "vr: checkUtilization");
}

TEST_F(Utilization, FixtureDevicesOfferWhatTheirCellsHold)
{
    /* every cell of the fictional devices is one the count knows; one used pad of each part fits */
    for (const char *part : {"FNX6A10", "FNX7B08", "FNX6R11", "FNX7R07"}) {
        SCOPED_TRACE(part);
        restart(6, 9);
        loadPart(part);
        on(net("in"), gate("pad", "BIDIR", {{"IZ", 2}}), "IZ");
        check();
        EXPECT_EQ(vrNumFatal, 0u) << logText();
    }
}

TEST_F(Utilization, VirtualPartsTakeTheirBondedPadsFromTheCells)
{
    /* 2 bonded and 1 non-bonded bidirectional pads; the part states 5 usable */
    auto build = [this](bool buildMode) {
        restart(6, 9);
        dbsPartIsVirtual(dbPart, 1);
        dbsPartNumUsableBidirs(dbPart, 5);
        uint16_t pack = dbBuildPack("PL84", db0Pin);
        dbsDesignPack(dbDesign, pack);
        // Set to 40, far from the 2 bonded sites, so that it shows afterwards whether the check
        // replaced the figure.
        dbsPackNumUsableBondedBidirs(pack, 40);
        sites("BIDIR", 2);
        sites("BIDIR", 1, false);
        gates("LOGIC", 5, {{"QZ", 2}}); /* 2 bonded + non-bonded flip-flops available */
        // A global that outlives the test's database, so it is set for this one check and put back
        // to 0 at once; other tests would otherwise run in build mode.
        dcBuildingTechFile = buildMode ? 1 : 0;
        check();
        dcBuildingTechFile = 0;
        return pack;
    };
    // In a normal run the sites decide: 2 bonded + 1 non-bonded = 3 flip-flops for 5 used,
    // whatever the part states.
    uint16_t pack = build(false);
    EXPECT_EQ(dbgPackNumUsableBondedBidirs(pack), 2u); /* learnt from the cells */
    EXPECT_EQ(countLines("; NFatal Error: Used 5 flip flops with 3 available\n"), 1) << logText();
    /* building the device: the non-bonded pads are what the part leaves beside the bonded ones */
    pack = build(true);
    // In build mode the package keeps its stated 40, and the 5 flip-flops fit because the part's 5
    // usable pads now set the limit.
    EXPECT_EQ(dbgPackNumUsableBondedBidirs(pack), 40u);
    EXPECT_EQ(vrNumFatal, 0u) << logText();
}
