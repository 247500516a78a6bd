/*
** builders_test.cpp -- the reader's builders called directly: symbol pins,
** connections, adjacency records, master ports, pins, options, PLL groups
** and IO banks.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbtables.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

// Calls the builder functions one at a time with small hand-made records, then reads the resulting
// database links and the reader's tables. Most tests build owners and parts first, run the attach,
// bind or link step that joins them, and check both the joined records and the message for a name
// or index that cannot be resolved. The helpers pack() and set() make the packages and value sets
// passed in. The reader's state is global: teInitReader runs before each test and teFreeAll after
// it, while tables such as those for pins or connections are allocated by the test that needs
// them, before the first record goes in.
class Builders : public TeFixture {
protected:
    void SetUp() override
    {
        TeFixture::SetUp();
        teInitReader();
    }
    void TearDown() override { teFreeAll(); }
    /* A package of the code with pins of the names, in order. */
    static uint16_t pack(const char *code, const std::vector<std::string> &names)
    {
        // Each pin is built with the previous one as its predecessor, so the chain keeps the order
        // of the names. The first must be remembered because the package is built from the head of
        // the chain.
        uint16_t first = db0Pin, prev = db0Pin;
        for (const std::string &n : names) {
            prev = dbBuildPin(n.c_str(), prev);
            if (first == db0Pin) first = prev;
        }
        uint16_t p = dbBuildPack(code, first);
        // The owner can be set only now, because the pins had to exist before the package that
        // they belong to.
        for (uint16_t pin = first; pin != db0Pin; pin = dbnPackPin(pin)) dbsPinoPack(pin, p);
        return p;
    }
    /* A set of the values. */
    static uint16_t set(std::vector<uint16_t> v) { return teMakeListSet(v.data(), (uint32_t)v.size()); }
};

TEST_F(Builders, SymbolPinNamesAdvanceByRowLetterOnGridsAndByNumberElsewhere)
{
    struct Case {
        const char *first;
        bool gridRow;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"G3", true, {"G3", "H3", "J3", "K3", "L3"}},
        {"Y1", true, {"Y1", "AA1", "AB1"}},
        {"N2", true, {"N2", "P2", "R2", "T2"}},
        {"AY4", true, {"AY4", "BA4", "BB4"}},
        {"C10", false, {"C10", "C11", "C12", "C13"}},
    };
    for (const Case &c : cases) {
        char prefix[16] = {};
        // Split the start name at its first digit, so "AY4" gives the prefix "AY" and the number
        // 4. teNextPinName then changes either of them in place.
        size_t k = 0;
        while (c.first[k] && (c.first[k] < '0' || c.first[k] > '9')) prefix[k] = c.first[k], k++;
        int32_t number = atoi(c.first + k);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.names.size(); i++) {
            // The name is recorded before the step, so the start name itself is the first one
            // compared. On a grid the number stays and the letters move on, with I, O and Z left
            // out: H3 to J3, N2 to P2, Y1 to AA1, AY4 to BA4. Off the grid only the number rises,
            // C10 to C11.
            names.push_back(std::string(prefix) + std::to_string(number));
            teNextPinName(prefix, &number, c.gridRow);
        }
        EXPECT_EQ(names, c.names) << c.first;
    }
}

TEST_F(Builders, SymbolPinsTakeSidesAndPositions)
{
    uint16_t p = pack("PL84", {"C10", "C11", "C12", "C13"});
    testClearMessages();
    // Five symbols are asked for but the package has four pins, so the fifth name, C14, is
    // reported and the first four are still placed. The x stays at 7 and y falls by 50 each time:
    // 300, 250, 200, 150.
    teBuildPinSymbols(p, "C10", 5, 1, 7, 300, -50);
    EXPECT_TRUE(shown("TE3013: Wrong pin name C14."));
    int i = 0;
    for (uint16_t pin = dbfPackPin(p); pin != db0Pin; pin = dbnPackPin(pin), i++) {
        uint16_t vpin = dboVpinPin(pin);
        ASSERT_NE(vpin, db0Vpin) << i;
        EXPECT_EQ(dbgVpinSide(vpin), 2u);
        EXPECT_EQ(dbgVpinX(vpin), 7);
        EXPECT_EQ(dbgVpinY(vpin), 300 - 50 * i);
    }
    EXPECT_EQ(i, 4);
    /* a horizontal run with a positive step is on side 4; a grid package on side 3 */
    uint16_t q = pack("PL84", {"P1", "P2"});
    teBuildPinSymbols(q, "P1", 2, 2, 0, 0, 10);
    EXPECT_EQ(dbgVpinSide(dboVpinPin(dbfPackPin(q))), 4u);
    EXPECT_EQ(dbgVpinX(dboVpinPin(dbnPackPin(dbfPackPin(q)))), 10);
    // The second pin is reached only if the name advances by row letter, G3 to H3. The PL84
    // package above advances by number instead, P1 to P2.
    uint16_t g = pack("CG68", {"G3", "H3"});
    teBuildPinSymbols(g, "G3", 2, 1, 0, 0, 10);
    EXPECT_EQ(dbgVpinSide(dboVpinPin(dbnPackPin(dbfPackPin(g)))), 3u);
    // A name needs letters in front of its number; "12" has none, which is an error rather than a
    // skipped pin.
    EXPECT_UT_ERROR(teBuildPinSymbols(g, "12", 1, 1, 0, 0, 0), "TE3013: Pin name has no character.");
}

TEST_F(Builders, AConnectionStatementRecordsEveryCombinationInNestedOrder)
{
    uint16_t mbund = dbBuildMbund("B", dbqWireTypeName("HSHORT"), 10, 1, db0Mwire, 0);
    // Indexed by orientation less one, channel number and bundle index. The sizes 6 and 3 let
    // channel 5 and index 2 be used directly, leaving the other slots at 0.
    uint32_t bund[2][6][3] = {};
    for (uint16_t orient : {1, 2})
        for (uint16_t number : {3, 5}) {
            uint16_t chan = dbBuildChan(number, orient, 0, 0, 10);
            for (uint16_t index : {1, 2}) bund[orient - 1][number][index] = dbBuildBund(chan, index, mbund, 0);
        }
    teAllocTechCons(200);
    teBuildTechCons(set({3, 5}), 2, set({1, 2}), set({3, 5}), 1, set({1, 2}), 1);
    // Two channels times two indexes on each side: 2 * 2 * 2 * 2 = 16 records.
    ASSERT_EQ(teInfo.TechConCount, 16u);
    int e = 0;
    for (uint16_t a : {3, 5})
        for (uint16_t i : {1, 2})
            for (uint16_t b : {3, 5})
                for (uint16_t j : {1, 2}) {
                    // The first side varies slowest and the index of the second side fastest.
                    // Record 1 is channel 3 index 1 to channel 5's partner set at channel 3 index
                    // 2, record 4 moves to index 2 on the first side, and record 8 is the first
                    // with channel 5 there.
                    EXPECT_EQ(teTechCons[e].bundA, bund[1][a][i]) << e;
                    EXPECT_EQ(teTechCons[e].bundB, bund[0][b][j]) << e;
                    EXPECT_EQ(teTechCons[e].reverse, 1) << e;
                    e++;
                }
    /* missing channels and bundles are reported, the others recorded */
    teInfo.Preliminary = 1;
    testClearMessages();
    // Channel 4 does not exist and channel 3 has no bundle 7, so of the four combinations only
    // channel 3 bundle 1 to channel 5 bundle 1 is recorded, raising the count from 16 to 17.
    teBuildTechCons(set({3, 4}), 2, set({1, 7}), set({5}), 1, set({1}), 0);
    EXPECT_TRUE(shown("Undefined channel: 4H"));
    EXPECT_TRUE(shown("Bundle 7 not defined in channel: 3H"));
    EXPECT_EQ(teInfo.TechConCount, 17u);
}

TEST_F(Builders, AdjacencyRecordsNeedBundsOnBothSides)
{
    uint16_t mbund = dbBuildMbund("B", dbqWireTypeName("HSHORT"), 10, 1, db0Mwire, 0);
    // Both channels have number 1 and differ only in orientation, 2 being horizontal and 1
    // vertical, as the error text below shows.
    uint16_t h = dbBuildChan(1, 2, 0, 0, 10), v = dbBuildChan(1, 1, 0, 0, 10);
    uint32_t hb = dbBuildBund(h, 0, mbund, 0), vb = dbBuildBund(v, 0, mbund, 0);
    teAllocTechAdjs(200);
    EXPECT_EQ(teBuildTechAdj(h, 0, v, 0), 0u);
    EXPECT_EQ(teTechAdjs[0].bundA, hb);
    EXPECT_EQ(teTechAdjs[0].bundB, vb);
    EXPECT_UT_ERROR(teBuildExcpAdj(h, 0, v, 4), "Adjacency for channel 1 horz bundle 0 channel 1 vert bundle 4 incorrect");
    EXPECT_UT_ERROR(teBuildMadj(0, 3, "NOPE", "HSHORT"), "Wire type NOPE unknown");
    /* the array grows by half once full */
    for (int i = 1; i <= 200; i++) teBuildTechAdj(h, 0, v, 0);
    // One record from the first call and 200 from the loop make 201, one more than was allocated,
    // so the capacity goes from 200 to 200 + 100 = 300.
    EXPECT_EQ(teInfo.TechAdjCount, 201u);
    EXPECT_EQ(teInfo.TechAdjCapacity, 300u);
}

TEST_F(Builders, MasterPortsTakeTheirOwnerAndTypeByName)
{
    uint16_t a1 = dbNewMport("A1", 0, 1, db0Net, db0Mport);
    // AZ is chained behind A1. The master cell is given only A1, so finding it as owner of AZ
    // shows that dbBuildMport follows the whole chain.
    uint16_t az = dbNewMport("AZ", 0, 2, db0Net, a1);
    uint16_t logic = dbBuildMcell("LOGIC", a1, db0Vmcell, 0, 1, 0, 0);
    dbBuildMport(logic);
    EXPECT_EQ(dboMcellMport(az), logic);
    EXPECT_EQ(dbgMportType(a1), 397u);
    EXPECT_EQ(dbgMcellNumMportType(logic), 2);
    // The type is looked up by port name, so a name without a type, such as QQ, is an error that
    // also names the cell.
    uint16_t bad = dbNewMport("QQ", 0, 1, db0Net, db0Mport);
    uint16_t other = dbBuildMcell("INPUT", bad, db0Vmcell, 0, 1, 0, 0);
    EXPECT_UT_ERROR(dbBuildMport(other), "dbBuildMport : Unknown mport QQ encountered in Mcell INPUT");
}

TEST_F(Builders, RecordedPinsAreBoundToTheirCellsAfterTheRead)
{
    uint16_t bidir = dbBuildMcell("BIDIR", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t io1 = dbBuildCell("IO1", bidir, db0Vmcell, 0, 0, 1);
    teAllocPins(800);
    // tecPin takes the cell as a string, not as a record, so a pin can be recorded before its cell
    // is known. teBindPinCells looks the names up later: IO1 is found, TE_NONE32 stands for no
    // name and leaves the pin without a cell, and IO9 is reported and stays unbound.
    uint16_t p1 = tecPin("1", tiNewString("IO1"), 0, db0Pin);
    uint16_t p2 = tecPin("2", TE_NONE32, 1, p1);
    uint16_t p3 = tecPin("3", tiNewString("IO9"), 0, p2);
    testClearMessages();
    teBindPinCells();
    EXPECT_EQ(dbfPinICell(p1), io1);
    EXPECT_EQ(dbfPinICell(p2), db0Cell);
    EXPECT_EQ(dbgPinPlane(p2), 1u);
    EXPECT_EQ(dbfPinICell(p3), db0Cell);
    EXPECT_TRUE(shown("TE0002: Unknown Cell IO9"));
}

TEST_F(Builders, OptionsTakeTheirIndexRange)
{
    uint16_t tool = dbcTool();
    dbsToolType(tool, DB_TOOL_SEQUENCER);
    struct Case {
        const char *name;
        uint16_t high, low;
        uint16_t maxIndex, minIndex;
    };
    const Case cases[] = {
        {"OPTA", TE_NONE16, TE_NONE16, 7, 0},
        {"OPTB", 15, 8, 15, 8},
    };
    for (const Case &c : cases) {
        // With neither index given, the range comes from the length: 8 bits give 7 down to 0.
        // Given indexes are taken as they are, 15 down to 8. The two go together, so the call
        // after the loop, with a high index only, must fail.
        uint16_t opt = teBuildZebOpt(c.name, 8, c.high, c.low, "00000000", true);
        ASSERT_NE(opt, db0Opt);
        uint32_t info = dbfOptOInfo(opt);
        EXPECT_EQ(dbgOInfoMaxIndex(info), c.maxIndex) << c.name;
        EXPECT_EQ(dbgOInfoMinIndex(info), c.minIndex) << c.name;
        EXPECT_EQ(dbgOInfoMaxLen(info), 8u);
        EXPECT_TRUE(dbgOInfoIsZEB(info));
    }
    EXPECT_UT_ERROR(teBuildZebOpt("OPTC", 8, 3, TE_NONE16, "0", true),
                    "Error in Option  OPTC definition only one index specified");
}

TEST_F(Builders, PLLGroupsAndIOBanksCollectTheirCells)
{
    uint16_t bidir = dbBuildMcell("BIDIR", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t c1 = dbBuildCell("C1", bidir, db0Vmcell, 0, 0, 1);
    uint16_t c2 = dbBuildCell("C2", bidir, db0Vmcell, 0, 0, 2);
    // The array has a fixed six places, and unused ones must hold db0Cell.
    const uint16_t cells[6] = {c1, c2, db0Cell, db0Cell, db0Cell, db0Cell};
    uint32_t group = teBuildPLLGroup(cells);
    // The last cell added heads the group, so the chain runs C2, C1, the reverse of the array.
    EXPECT_EQ(dbfPLLGroupCell(group), c2);
    EXPECT_EQ(dbnPLLGroupCell(c2), c1);
    // Six empty places make no group at all, rather than a group without cells.
    const uint16_t none[6] = {db0Cell, db0Cell, db0Cell, db0Cell, db0Cell, db0Cell};
    EXPECT_EQ(teBuildPLLGroup(none), db0PLLGroup);
    // The values match the last argument of dbBuildCell for C1 and C2. Value 1 is given twice here
    // and 2 comes again in the second call, yet each cell may be in the bank's chain only once,
    // hence the count of 2.
    uint32_t bank = teBuildIOBank(db0IOBank, "BANK1", set({1, 2, 1}));
    bank = teBuildIOBank(bank, "BANK1", set({2}));
    int n = 0;
    for (uint16_t c = dbfIOBankCell(bank); c != db0Cell; c = dbnIOBankCell(c)) n++;
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(dbSymText(dbgIOBankNameSym(bank)), "BANK1");
}

TEST_F(Builders, WireTypesOwnTheirWiresAndParasitics)
{
    uint32_t p = teBuildParcom("P", 1.0, 2.0, 3.0, 4);
    uint16_t w0 = dbBuildMwire(0, 0.1f, 1.0f, db0Mwire);
    dbBuildMwire(4, 0.1f, 1.0f, w0);
    uint32_t list[1] = {p};
    uint16_t mbund = teBuildMbund("B", dbqWireTypeName("HSHORT"), 10, 1, w0, 1, list, 1);
    // Only the first wire is passed in, so the second one having the owner shows that the whole
    // chain was claimed.
    EXPECT_EQ(dboMbundMwire(dbnMbundMwire(w0)), mbund);
    EXPECT_EQ(dbxMbundParcom(mbund, 0), p);
    EXPECT_UT_ERROR(teBuildMbundParcom(mbund, 2, list, 1), "teBuildMbundParcom: insufficient array size 1");
    /* a driver whose parcom is missing is built without it, with a log line */
    uint32_t d = teBuildDriver("D", 1.0, 2.0, "T1", "P", "T2", "NOPE", 9);
    EXPECT_EQ(dbgDriverDCap(d), p);
    EXPECT_EQ(dbgDriverPCap(d), db0Parcom);
    EXPECT_NE(log().find("Line 9: Could not find NOPE parcom for the D driver.\n"), std::string::npos);
}

TEST_F(Builders, ClockNetworksRecordTheirDriverAndSecondPort)
{
    dbsPartFamilyType(dbPart, 6);
    uint16_t a1 = dbNewMport("A1", 0, 1, db0Net, db0Mport);
    uint16_t logic = dbBuildMcell("LOGIC", a1, db0Vmcell, 0, 1, 0, 0);
    dbBuildMport(logic);
    uint16_t ck = dbBuildCell("CK", logic, db0Vmcell, 0, 0, 0);
    uint16_t l1 = dbBuildCell("L1", logic, db0Vmcell, 0, 0, 0);
    uint32_t port = dbBuildPort(l1, a1, db0Vmport);
    // The first value, 1, is the one read back below as the HSHIFT top track index.
    const uint16_t values[10] = {1, 65535, 2, 3, 65535, 65535, 4, 5, 6, 7};
    teAllocCNDescs(5);
    // In preliminary mode the missing PLL cell is only reported and the network is still built and
    // tied to CK.
    teInfo.Preliminary = 1;
    testClearMessages();
    uint32_t cnd = teBuildClockNet("CK", "NOPLL", "", l1, a1, db0Chan, 65535, values);
    EXPECT_TRUE(shown("Forgiven Error: Unknown PLL cell NOPLL"));
    EXPECT_EQ(dbfCellCNDesc(ck), cnd);
    EXPECT_EQ(dbgCNDescHSHIFTTrackIndexTop(cnd), 1);
    teLinkCNDescs();
    EXPECT_EQ(dbfCNDescHSCKWire(cnd), db0Wire);
    // The port is not passed in: it is found from the cell L1 and master port A1 given to
    // teBuildClockNet, so it has to be built beforehand.
    EXPECT_EQ(dboSecondPortCNDesc(cnd), port);
    // A missing driving cell ends the build even though the preliminary flag is still set; there
    // is nothing to attach the network to.
    EXPECT_UT_ERROR(teBuildClockNet("NOCELL", "", "", db0Cell, db0Mport, db0Chan, 0, values),
                   "Unknown cell NOCELL for driving clock cell");
    dbsPartFamilyType(dbPart, 1);
    EXPECT_UT_ERROR(teBuildClockNet("CK", "", "NOMUX", db0Cell, db0Mport, db0Chan, 0, values),
                   "Unknown mux cell NOMUX for clock network");
}

TEST_F(Builders, AnOptionBitWithoutAWireIsReported)
{
    uint16_t tool = dbcTool();
    dbsToolType(tool, DB_TOOL_SEQUENCER);
    uint16_t opt = teBuildZebOpt("OPTD", 4, TE_NONE16, TE_NONE16, "0000", false);
    // The part claims three horizontal channels but the test builds none, so looking up the last
    // one fails. The line and file in the message are placeholders because nothing is being read.
    dbsPartNumHChan(dbPart, 3);
    EXPECT_UT_ERROR(teSetOptWire(opt, 0, 0, 1), "TE0201: No last horizontal channel for the wires of option OPTD "
                                                "at approximately line 0 in Invalid String");
}

TEST_F(Builders, SymbolPortsJoinTheirMasterPortsAfterTheRead)
{
    uint16_t a1 = dbNewMport("A1", 0, 1, db0Net, db0Mport);
    uint16_t logic = dbBuildMcell("LOGIC", a1, db0Vmcell, 0, 1, 0, 0);
    dbBuildMport(logic);
    teAllocVmports(45);
    // The lower-case name must still find master port A1.
    uint16_t p1 = tecVmport(tiNewString("a1"), 0, 5, db0Vmport);
    uint16_t view = dbBuildVmcell(0, 10, 10, 0, 0, p1, db0Vmfrag, db0Vmcell);
    teAttachVmcellVmports(view);
    // The symbol port reaches its master port through its view and the view's master cell, so both
    // links have to be in place before teLinkVmportMports runs.
    dbsVmcelloMcell(view, logic);
    teLinkVmportMports();
    EXPECT_EQ(dboMportVmport(p1), a1);
    uint16_t p2 = tecVmport(tiNewString("QQ"), 0, 5, db0Vmport);
    // This port is made after the view was attached, so its owner is set by hand; otherwise the
    // link step could not tell which master cell to search.
    dbsVmportoVmcell(p2, view);
    EXPECT_UT_ERROR(teLinkVmportMports(), "No Mport Exists for Vmport in Mcell LOGIC");
}

TEST_F(Builders, LooksUpBusPortsAndThePartNameWithoutRegardToCase)
{
    dbsPartNameSym(dbPart, dbBuildSym("FNX6A10"));
    EXPECT_TRUE(teIsPartName("fnx6a10"));
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_FALSE(teIsPartName("FNX6A1"));
    uint32_t bus = dbcBusMport();
    dbsBusMportNameSym(bus, dbBuildSym("Data"));
    EXPECT_EQ(teFindBusMport("DATA"), bus);
    EXPECT_EQ(teFindBusMport(""), db0BusMport);
}

TEST_F(Builders, ChainsWithAnotherOwnerEndTheProgram)
{
    uint16_t w0 = dbBuildMwire(0, 0.1f, 1.0f, db0Mwire);
    uint16_t first = dbBuildMbund("B", dbqWireTypeName("HSHORT"), 10, 1, w0, 0);
    teAttachMbundMwires(first);
    // Building a second owner on the same wire is accepted; the clash is found when
    // teAttachMbundMwires meets a wire that already has another owner. The packages below behave
    // the same way with their shared pin.
    uint16_t second = dbBuildMbund("C", dbqWireTypeName("HSHORT"), 10, 1, w0, 0);
    EXPECT_UT_ERROR(teAttachMbundMwires(second), "Mwire Reassignment to different owner Mbund");
    uint16_t pin = dbBuildPin("P1", db0Pin);
    uint16_t a = dbBuildPack("PL84", pin);
    teBuildPinPack(a);
    uint16_t b = dbBuildPack("PL84", pin);
    EXPECT_UT_ERROR(teBuildPinPack(b), "teBuildPinPack: Pin Reassignment to different owner Pack");
}

TEST_F(Builders, IOBankVrefsNeedABundOfOneWire)
{
    uint32_t bank = teBuildIOBank(db0IOBank, "BANK1", set({1}));
    teClearVrefSlots();
    // A slot without a bundle is accepted here, and the error comes only when teSetIOBankVrefs
    // works through the slots.
    ASSERT_TRUE(teAddVrefSlot(bank, db0Bund));
    EXPECT_UT_ERROR(teSetIOBankVrefs(), "IO Bank without a Vref enable.");
    // Empty the slots again so that the loop below fills exactly TE_VREF_SLOTS of them and the
    // next call is the first one too many.
    teClearVrefSlots();
    teInfo.Preliminary = 1;
    for (int i = 0; i < TE_VREF_SLOTS; i++) ASSERT_TRUE(teAddVrefSlot(bank, db0Bund));
    testClearMessages();
    EXPECT_FALSE(teAddVrefSlot(bank, db0Bund));
    EXPECT_TRUE(shown("More than 32 IO banks"));
}

TEST_F(Builders, EmbeddedBlockPadsGetMapPortsAndInterfaces)
{
    uint16_t pad = dbBuildMcell("ZEBINPAD", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t logic = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    // Both cells are built without a view, which the port step at the end of the test depends on.
    // The pad and the LOGIC cell differ in kind, and only the pad may get a map port.
    uint16_t p = dbBuildCell("ZP", pad, db0Vmcell, 0, 0, 0);
    uint16_t l = dbBuildCell("L1", logic, db0Vmcell, 0, 0, 0);
    teBuildVmapPort(p, 7);
    ASSERT_NE(dbfCellVmapPort(p), db0VmapPort);
    EXPECT_EQ(dbgVmapPortId(dbfCellVmapPort(p)), 7u);
    EXPECT_UT_ERROR(teBuildVmapPort(l, 7), "TE0201: Cell L1 is no embedded-block pad at approximately line 0 in "
                                          "Invalid String");
    uint32_t z = teBuildZebInterface(3, 4);
    EXPECT_EQ(dbgZebInterfacePort1(z), 3u);
    EXPECT_EQ(dbgZebInterfacePort2(z), 4u);
    /* a block pad without a view ends the program */
    EXPECT_UT_ERROR(teBuildZebCellPorts(), "No view for cell ZP");
}
