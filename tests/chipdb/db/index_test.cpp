/*
** index_test.cpp -- index arrays, channel and track numbering and geometry
** on small hand-built device models.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

/* A design on a part, the dimensions left to each test. */
static void freshDb(void)
{
    // dbInit comes first because it resets dbPart and dbDesign to their null values; the records
    // made below belong to the module just opened. Tests call this again in mid-test to drop all
    // records of the previous case.
    ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
    dbHtblInitKeyBuffer();
    dbDesign = dbcDesign();
    dbPart = dbcPart();
    dbiPartDesign(dbPart, dbDesign);
}

class Index : public ::testing::Test {
protected:
    void SetUp() override { freshDb(); }
    void TearDown() override { dbHtblFreeKeyBuffer(); }
};

static bool logHas(const std::string &line)
{
    // Reads the log anew on each call and accepts the text anywhere in it, so a match can be part
    // of a longer line.
    return testReadFile(utLogFileName).find(line) != std::string::npos;
}

/* A named master cell whose logic, RAM and IO flags follow its type. */
static uint16_t mcell(uint32_t type, const char *name)
{
    // BIDIR and INPUT are the two types that pass true here; a master of another pad type, such as
    // PLLINPAD, passes false.
    uint16_t m = fxMcell(type, name, type == DB_MCELL_BIDIR || type == DB_MCELL_INPUT);
    dbsMcellIsRam(m, type == DB_MCELL_RAM);
    return m;
}

static uint16_t mport(uint16_t m, uint32_t type) { return fxTypedMport(m, type); }

static uint16_t cell(uint16_t m, uint16_t index = 0)
{
    // For IO cells this index decides the slot in dbIndexedICells. For logic, RAM and MULVANE
    // cells the index build overwrites it with the cell's place in list order.
    uint16_t c = fxCell(m);
    dbsCellIndex(c, index);
    return c;
}

static void buildAll(void)
{
    dbBuildIndexedArrays();
}

TEST_F(Index, FirstMasterCellAndPackageOfATypeTakeTheSlot)
{
    // Two masters of type 2: the one created first keeps the slot, and the second causes just a
    // debug line, not an exit.
    uint16_t vbidir = mcell(DB_MCELL_BIDIR, "VBIDIR");
    mcell(DB_MCELL_BIDIR, "BIDIR");
    uint16_t logic = mcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t pinput = mcell(DB_MCELL_PLLINPAD, "PLLINPAD");
    BuildIndexedMcells();
    EXPECT_EQ(dbIndexedMcells[DB_MCELL_BIDIR], vbidir);
    EXPECT_EQ(dbIndexedMcells[DB_MCELL_LOGIC], logic);
    EXPECT_EQ(dbIndexedMcells[37], pinput); /* the largest type has a slot */
    EXPECT_EQ(dbIndexedMcells[DB_MCELL_RAM], db0Mcell);
    EXPECT_TRUE(logHas("Debug: More than one mcell of same type 2"));

    // Packages follow the same rule as master cells: the first of type 21 stays and the second is
    // logged.
    uint16_t a = dbcPack(), b = dbcPack();
    dbsPackType(a, 21);
    dbsPackType(b, 21);
    BuildIndexedPacks();
    EXPECT_EQ(dbIndexedPacks[21], a);
    EXPECT_EQ(dbIndexedPacks[27], db0Pack);
    EXPECT_TRUE(logHas("Debug: More than one pack of same type 21"));

    /* a rebuild replaces the array */
    dbdPack(a);
    BuildIndexedPacks();
    // With a deleted, b is the first package of type 21 and takes the slot.
    EXPECT_EQ(dbIndexedPacks[21], b);
}

TEST_F(Index, MportRunsGiveFirstTypesSlotWidthsAndPortSlots)
{
    /* A owns 1..3, B owns 4..9, C only 20 (10..19 belong to nobody) */
    uint16_t A = mcell(DB_MCELL_PLL, "A"), B = mcell(DB_MCELL_PLL2, "B"), C = mcell(DB_MCELL_HWCLOCK, "C");
    // Indexed by mport type. Entries 0 and 10 to 19 stay unset and are not read below.
    uint16_t mp[21];
    for (uint32_t t = 1; t <= 3; t++) mp[t] = mport(A, t);
    for (uint32_t t = 9; t >= 4; t--) mp[t] = mport(B, t); /* list order plays no part */
    mp[20] = mport(C, 20);
    BuildIndexedMcells();
    BuildIndexedMports();
    EXPECT_EQ(dbgMcellFirstMportType(A), 1u);
    EXPECT_EQ(dbgMcellFirstMportType(B), 4u);
    EXPECT_EQ(dbgMcellFirstMportType(C), 20u);
    EXPECT_TRUE(logHas("Debug: Mcell B - firstMportType 4"));
    EXPECT_EQ(dbIndexedMports[7], mp[7]);
    EXPECT_EQ(dbIndexedMports[12], db0Mport);
    /* a run plus the next master's first type; the last run reaches the table's end */
    EXPECT_EQ(dbgMcellNumMports(A), 4);
    EXPECT_EQ(dbgMcellNumMports(B), 17);
    EXPECT_EQ(dbgMcellNumMports(C), DB_MAX_MPORT_TYPE + 1 - 20);

    uint16_t ca = cell(A), cb = cell(B), cc = cell(C);
    uint32_t pa2 = fxPort(ca, mp[2]), pb4 = fxPort(cb, mp[4]), pb9 = fxPort(cb, mp[9]), pc = fxPort(cc, mp[20]);
    // The cells come before the ports, because a port's slot is counted from its cell's first port
    // index.
    BuildIndexedCells();
    BuildIndexedPorts();
    // Each cell starts where the widths of the cells before it end: 0, then 0 + 4, then 4 + 17 =
    // 21. The total is 21 + 490 and one more entry, 512.
    EXPECT_EQ(dbgCellFirstPortIndex(ca), 0u);
    EXPECT_EQ(dbgCellFirstPortIndex(cb), 4u);
    EXPECT_EQ(dbgCellFirstPortIndex(cc), 21u);
    EXPECT_EQ(dbNumIndexedPorts, 4u + 17u + 490u + 1u);
    // The slot is the cell's first port index plus the port's type minus the master's first type.
    // For pa2 that is 0 + 2 - 1 = 1, and for pb9 it is 4 + 9 - 4 = 9.
    EXPECT_EQ(dbIndexedPorts[1], pa2);
    EXPECT_EQ(dbIndexedPorts[4], pb4);
    EXPECT_EQ(dbIndexedPorts[9], pb9);
    EXPECT_EQ(dbIndexedPorts[21], pc);

    EXPECT_EQ(dbqCellMportPort(ca, mp[2]), pa2);
    EXPECT_EQ(dbqCellMportPort(cb, mp[9]), pb9);
    // The master has an mport of type 5 but this cell has no port for it, so its slot is empty.
    EXPECT_EQ(dbqCellMportPort(cb, mp[5]), db0Port);
    uint32_t net = dbcNet();
    dbiNetPort(net, pb9);
    EXPECT_EQ(dbqNetCellMportType(cb, 9), net);
    EXPECT_EQ(dbqNetCellMportType(cb, 4), db0Net); /* port without net */
    EXPECT_EQ(dbqNetCellMportType(cb, 5), db0Net); /* no port */
    EXPECT_EQ(dbqNetCellMportType(cb, 12), db0Net); /* no master port of the type */
}

TEST_F(Index, MportIndexFailuresEndTheBuild)
{
    // One faulty model for each case: build fills the module that is open at that moment, and
    // message is the text expected when the program ends.
    struct Case {
        const char *what;
        std::function<void()> build;
        const char *message;
    } cases[] = {
        {"interrupted run",
         [] {
             // By type the owners run A, A, B, A: A comes back after B has begun, so its types no
             // longer form one run.
             uint16_t a = mcell(DB_MCELL_LOGIC, "A"), b = mcell(DB_MCELL_INPUT, "B");
             mport(a, 5);
             mport(a, 6);
             mport(a, 8);
             mport(b, 7);
         },
         "Mport Indexing failed"},
        {"two of one type",
         [] {
             uint16_t a = mcell(DB_MCELL_LOGIC, "A"), b = mcell(DB_MCELL_INPUT, "B");
             mport(a, 5);
             mport(b, 5);
         },
         "More than one mport of same type 5"},
        {"unknown type", [] { mport(mcell(DB_MCELL_LOGIC, "A"), 510); },
         "BuildIndexedMports : Unknown Mport type 510 encountered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended in the middle of a build and left its records behind, so each
        // case starts from a new module.
        freshDb();
        c.build();
        EXPECT_UT_EXIT(BuildIndexedMports(), c.message);
    }

    /* a gap inside a master's own run is no fault */
    freshDb();
    uint16_t a = mcell(DB_MCELL_LOGIC, "A");
    mport(a, 5);
    mport(a, 6);
    mport(a, 8);
    BuildIndexedMports();
    // Type 7 belongs to nobody, so the run of A is not broken. As A is the last master, its width
    // reaches the end of the table: 510 - 5 = 505.
    EXPECT_EQ(dbgMcellFirstMportType(a), 5u);
    EXPECT_EQ(dbgMcellNumMports(a), DB_MAX_MPORT_TYPE + 1 - 5);
}

/*
** The index arrays, the name tables and the current part name records of
** the module: opened again, the module has none of them left, and its new
** records are laid out and named without following the old records' ids
** (which lie past the new arrays).
*/
TEST_F(Index, WhatNamesTheRecordsGoesWhenTheModuleIsOpenedAgain)
{
    // One row and one column leave room for exactly the one logic cell that buildAll has to place.
    dbsPartNumLRow(dbPart, 1);
    dbsPartNumLCol(dbPart, 1);
    uint16_t logic = mcell(DB_MCELL_LOGIC, "LOGIC");
    for (uint32_t t = 1; t <= 400; t++) mport(logic, t);
    cell(logic);
    buildAll();
    // Makes sure that type 400 can be found before the module is opened again; otherwise the null
    // result further down would prove nothing.
    ASSERT_NE(dbqMportOfType(400), db0Mport);
    // Three spare tables push up the id of the gate table, so that following it after the
    // reopening would lead past the tables of the new module.
    for (int i = 0; i < 3; i++) dbHtblCreate();
    dbGateNameHtbl = dbHtblCreate();

    ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
    EXPECT_EQ(dbIndexedMcells, nullptr);
    EXPECT_EQ(dbIndexedMports, nullptr);
    EXPECT_EQ(dbIndexedLCells, nullptr);
    EXPECT_EQ(dbIndexedPorts, nullptr);
    EXPECT_EQ(dbqMportOfType(400), db0Mport);
    EXPECT_EQ(dbGateNameHtbl, dbHtblNone);
    // The null value has all bits set in the width of the id: 32 bits for a part, 16 for a design.
    EXPECT_EQ(dbPart, 0xFFFFFFFFu);
    EXPECT_EQ(dbDesign, 0xFFFFu);

    /* the cells' slot widths and the gates' names come from the new records alone */
    dbDesign = dbcDesign();
    dbPart = dbcPart();
    dbiPartDesign(dbPart, dbDesign);
    dbsPartNumLRow(dbPart, 1);
    dbsPartNumLCol(dbPart, 1);
    uint16_t c = cell(mcell(DB_MCELL_LOGIC, "LOGIC"));
    // Run without BuildIndexedMports, so the mport index is still null here and the build has to
    // cope with that.
    BuildIndexedCells();
    EXPECT_EQ(dbgCellFirstPortIndex(c), 0u);
    uint16_t g = dbcGate();
    dbsGateNameSym(g, dbBuildSym("g_new"));
    // With no gate name table, dbqGateName finds the gate through its symbol, so the symbol has to
    // point back to the gate.
    dbsSymGate(dbgGateNameSym(g), g);
    EXPECT_EQ(dbqGateName("g_new"), g);
}

TEST_F(Index, UnknownMasterCellAndPackageTypesEndTheBuild)
{
    // One past 37, the largest master cell type; 28 below is likewise one past the last package
    // slot, 27.
    mcell(38, "X");
    EXPECT_UT_EXIT(BuildIndexedMcells(), "BuildIndexedMcells : Unknown Mcell type 38 encountered");
    dbsPackType(dbcPack(), 28);
    EXPECT_UT_EXIT(BuildIndexedPacks(), "BuildIndexedPacks : Unknown Pack type 28 encountered");
}

TEST_F(Index, EmbeddedBlockPortsStayOutOfThePortIndex)
{
    /* the block's types 494..497 and 504..506 enclose its pad cell's 498..503 */
    uint16_t zeb = mcell(DB_MCELL_ZEB, "ZEB"), pad = mcell(DB_MCELL_ZEBINPAD, "ZEBINPAD");
    // Indexed by type. Just 494 to 506 are filled, and those are the entries used below.
    uint16_t zm[DB_MAX_MPORT_TYPE + 1] = {};
    for (uint32_t t = 494; t <= 497; t++) zm[t] = mport(zeb, t);
    for (uint32_t t = 504; t <= 506; t++) zm[t] = mport(zeb, t);
    for (uint32_t t = 498; t <= 503; t++) zm[t] = mport(pad, t);
    uint16_t zc = cell(zeb), pc = cell(pad);
    uint32_t pad503 = fxPort(pc, zm[503]);
    /* placed by arithmetic from first type 0, this port would take pad503's slot */
    uint32_t zeb504 = fxPort(zc, zm[504]);
    uint32_t zeb495 = fxPort(zc, zm[495]);
    buildAll();
    // The block's master ports are kept out of the type index, and its first type stays 0, while
    // the pad cell's are entered as usual.
    EXPECT_EQ(dbIndexedMports[495], db0Mport);
    EXPECT_EQ(dbIndexedMports[500], zm[500]);
    EXPECT_EQ(dbgMcellFirstMportType(zeb), 0u);
    EXPECT_EQ(dbgMcellFirstMportType(pad), 498u);
    // The block's cell comes first at index 0 and takes 498 - 0 + 1 = 499 slots. Port 503 of the
    // pad cell therefore lies at 499 + 503 - 498 = 504, the very slot that type 504 of the block
    // would get by the same sum.
    EXPECT_EQ(dbgCellFirstPortIndex(pc), 499u); /* the block's width: types 0..498 */
    EXPECT_EQ(dbqCellMportPort(pc, zm[503]), pad503);
    // The block's ports are still found although the port index does not hold them, so the query
    // must reach them without the slot sum.
    EXPECT_EQ(dbqCellMportPort(zc, zm[504]), zeb504);
    EXPECT_EQ(dbqCellMportPort(zc, zm[495]), zeb495);
    // The master port of type 505 exists, but no port was made for it on this cell.
    EXPECT_EQ(dbqCellMportPort(zc, zm[505]), db0Port);
    EXPECT_TRUE(dbtCellIsHardBlock(zc));
    EXPECT_FALSE(dbtCellIsHardBlock(pc));
}

TEST_F(Index, LogicAndRamCellsAreLaidOutRowByRowInListOrder)
{
    dbsPartNumLRow(dbPart, 2);
    dbsPartNumLCol(dbPart, 3);
    uint16_t logic = mcell(DB_MCELL_LOGIC, "LOGIC"), io = mcell(DB_MCELL_BIDIR, "BIDIR");
    std::vector<uint16_t> cells;
    // Six logic cells fill 2 x 3 exactly. The IO cell put in after the third must not use up a
    // logic slot or shift the later cells.
    for (int i = 0; i < 6; i++) {
        cells.push_back(cell(logic));
        dbsCellX(cells.back(), (uint16_t)(100 - i)); /* coordinates play no part */
        if (i == 2) cell(io, 1);
    }
    BuildIndexedCells();
    for (uint16_t i = 0; i < 6; i++) {
        EXPECT_EQ(dbgCellIndex(cells[i]), i);
        EXPECT_EQ(dbIndexedLCells[i], cells[i]);
    }
    // The array has one entry more than there are places, and that last entry is null.
    EXPECT_EQ(dbIndexedLCells[6], db0Cell);
    // The seventh logic cell is one more than the part can hold.
    cell(logic);
    EXPECT_UT_EXIT(BuildIndexedLCells(), "More cells than rows and columns (2 x 3)");

    // Bottom and top rows are added together: 1 + 1 rows with one column hold two RAM cells, and
    // the third ends the build.
    dbsPartNumBotRRow(dbPart, 1);
    dbsPartNumTopRRow(dbPart, 1);
    dbsPartNumRCol(dbPart, 1);
    uint16_t ram = mcell(DB_MCELL_RAM, "RAM");
    uint16_t r0 = cell(ram), r1 = cell(ram);
    BuildIndexedRCells();
    EXPECT_EQ(dbIndexedRCells[0], r0);
    EXPECT_EQ(dbIndexedRCells[1], r1);
    EXPECT_EQ(dbgCellIndex(r1), 1);
    cell(ram);
    EXPECT_UT_EXIT(BuildIndexedRCells(), "More Ram cells than rows and columns (2 x 1/4)");
}

TEST_F(Index, IOCellsByPadNumber)
{
    uint16_t io = mcell(DB_MCELL_INPUT, "INPUT");
    // Created in falling order, so a build that went by list order instead of the index would put
    // them in the wrong slots.
    uint16_t c3 = cell(io, 3), c1 = cell(io, 1);
    /* a pad number above 32767 still finds a slot inside the array */
    uint16_t high = cell(io, 40000);
    BuildIndexedICells();
    // The array runs from 0 to the highest index, 40000, so its size is 40001 for just three
    // cells. Unused numbers such as 2 hold db0Cell.
    EXPECT_EQ(dbNumIndexedICells, 40001u);
    EXPECT_EQ(dbIndexedICells[3], c3);
    EXPECT_EQ(dbIndexedICells[1], c1);
    EXPECT_EQ(dbIndexedICells[2], db0Cell);
    EXPECT_EQ(dbIndexedICells[40000], high);

    freshDb();
    io = mcell(DB_MCELL_INPUT, "INPUT");
    // Both cells have the default index 0 and so claim the same slot.
    cell(io);
    cell(io);
    EXPECT_UT_EXIT(BuildIndexedICells(), "More than one icell with same Pad Number 0");
}

TEST_F(Index, IOCellByPadNumberWalksTheIndexFromEntryOne)
{
    uint16_t io = mcell(DB_MCELL_BIDIR, "BIDIR");
    uint16_t c[5];
    for (uint16_t i = 0; i < 5; i++) {
        c[i] = cell(io, i);
        // Index and pad number are separate fields: the index picks the slot and the query
        // compares the pad number, so entry 3 holds pad 13.
        dbsCellPadNumber(c[i], (uint16_t)(10 + i));
    }
    // Limits the walk to entries 1 to 3, that is to pads 11, 12 and 13.
    dbsPartNumICell(dbPart, 3);
    BuildIndexedICells();
    EXPECT_EQ(dbqICellPadNumber(11), c[1]);
    EXPECT_EQ(dbqICellPadNumber(13), c[3]);
    EXPECT_EQ(dbqICellPadNumber(10), db0Cell); /* entry 0 is not walked */
    EXPECT_EQ(dbqICellPadNumber(14), db0Cell); /* past NumICell */
    EXPECT_EQ(dbqICellPadNumber(99), db0Cell);

    /* an empty entry ends the walk */
    dbdCell(c[2]);
    BuildIndexedICells();
    EXPECT_EQ(dbqICellPadNumber(11), c[1]);
    // The cell for pad 13 still exists in entry 3, but the walk stops at entry 2, which is now
    // empty. A gap in the index numbers hides every cell behind it.
    EXPECT_EQ(dbqICellPadNumber(13), db0Cell);
}

TEST_F(Index, ArithmeticCellsByOrderAndAnEmptyIndex)
{
    mcell(DB_MCELL_LOGIC, "LOGIC");
    // With no MULVANE cell the count is 0 but the array still exists, so a null pointer means that
    // the index has not been built.
    BuildIndexedMVCells();
    EXPECT_NE(dbIndexedMVCells, nullptr);
    EXPECT_EQ(dbNumMVCells, 0);

    uint16_t mv = mcell(DB_MCELL_MULVANE, "MULVANE");
    // The index 77 given to all three must be replaced by 0, 1 and 2. The logic cell made in
    // between does not count.
    uint16_t first = cell(mv, 77);
    cell(mcell(DB_MCELL_LOGIC, "LOGIC"));
    uint16_t a = cell(mv, 77), b = cell(mv, 77);
    BuildIndexedMVCells();
    EXPECT_EQ(dbNumMVCells, 3);
    EXPECT_EQ(dbIndexedMVCells[0], first);
    EXPECT_EQ(dbgCellIndex(first), 0);
    EXPECT_EQ(dbIndexedMVCells[1], a);
    EXPECT_EQ(dbIndexedMVCells[2], b);
    EXPECT_EQ(dbgCellIndex(b), 2);
}

static uint16_t chan(uint32_t orientation, uint16_t number, uint16_t x = 0, uint16_t y = 0, uint16_t width = 0)
{
    // Orientation 1 is a vertical channel and 2 a horizontal one; each kind has its own index, so
    // both can use the same numbers.
    uint16_t c = dbcChan();
    dbsChanOrientation(c, orientation);
    dbsChanNumber(c, number);
    dbsChanX(c, x);
    dbsChanY(c, y);
    dbsChanWidth(c, width);
    return c;
}

TEST_F(Index, ChannelsByNumberAndTheirCounts)
{
    // Created out of order, so the slots must follow the channel numbers and not the list.
    uint16_t h2 = chan(2, 2), h0 = chan(2, 0), h1 = chan(2, 1);
    uint16_t v1 = chan(1, 1), v0 = chan(1, 0);
    BuildIndexedChans();
    // The index build itself writes both channel counts into the part; nothing in this test sets
    // them.
    EXPECT_EQ(dbgPartNumHChan(dbPart), 3);
    EXPECT_EQ(dbgPartNumVChan(dbPart), 2);
    EXPECT_EQ(dbIndexedHChans[0], h0);
    EXPECT_EQ(dbIndexedHChans[1], h1);
    EXPECT_EQ(dbIndexedHChans[2], h2);
    EXPECT_EQ(dbIndexedVChans[0], v0);
    EXPECT_EQ(dbIndexedVChans[1], v1);
    EXPECT_EQ(dbNumIndexedHChans, 3u);
    /* a number above 32767 still finds a slot inside the array */
    uint16_t far = chan(1, 40000);
    BuildIndexedVChans();
    // Two different figures: the index size is the highest number plus one, 40001, while the
    // part's count is the number of vertical channels, 3.
    EXPECT_EQ(dbNumIndexedVChans, 40001u);
    EXPECT_EQ(dbIndexedVChans[40000], far);
    EXPECT_EQ(dbgPartNumVChan(dbPart), 3);
    chan(1, 1);
    EXPECT_UT_EXIT(BuildIndexedChans(), "More than one Vchan with same channel Number 1");
    chan(2, 0);
    EXPECT_UT_EXIT(BuildIndexedHChans(), "More than one Hchan with same channel Number 0");
}

/* A bundle of a fresh bundle type in the channel, its corridor of the wire type. */
static uint32_t bund(uint16_t c, uint32_t wireType, uint16_t offset, uint16_t length)
{
    // Each call makes its own corridor and mbund, so a test can change the offsets of one bundle
    // without touching another. Callers get at them with dboCorrBund and dboMbundBund.
    uint16_t corr = dbcCorr();
    dbsCorrWireType(corr, wireType);
    dbiChanCorr(c, corr);
    uint16_t mb = dbcMbund(0);
    dbsMbundLength(mb, length);
    dbsMbundWireType(mb, wireType);
    uint32_t b = dbcBund();
    dbsBundOffset(b, offset);
    dbsBundoMbund(b, mb);
    dbiChanBund(c, b);
    dbiCorrBund(corr, b);
    return b;
}

TEST_F(Index, BundleRangeSpansTheCrossingChannels)
{
    /* horizontal channels at y 0, 10, 20 and vertical ones at x 0, 10, each 2 wide */
    uint16_t h1 = chan(2, 1, 0, 10, 2);
    chan(2, 0, 0, 0, 2), chan(2, 2, 0, 20, 2);
    uint16_t v0 = chan(1, 0, 0, 0, 2);
    chan(1, 1, 10, 0, 2);
    // The bundle ranges are found by way of the channel index, so it has to be built before the
    // first dbSetBundIndexRange.
    BuildIndexedChans();

    // Covers x 0 to 12. The vertical channels lie at x 0 to 2 and 10 to 12, so the range is 0 to
    // 1.
    uint32_t across = bund(h1, DB_WIRE_HSHORT, 0, 12);
    dbSetBundIndexRange(across);
    EXPECT_EQ(dbgBundStartIndex(across), 0);
    EXPECT_EQ(dbgBundStopIndex(across), 1);

    // x 30 to 34 meets no channel. The range keeps its empty form, start 65535 and stop 0, which a
    // reader can tell by start being above stop.
    uint32_t none = bund(h1, DB_WIRE_HSHORT, 30, 4);
    dbSetBundIndexRange(none);
    EXPECT_EQ(dbgBundStartIndex(none), 65535);
    EXPECT_EQ(dbgBundStopIndex(none), 0);

    /* a VDOWN bundle spanning more than one channel starts one channel later,
       except on families 1 to 6 and on parts that hold a firm embedded block */
    uint32_t down = bund(v0, DB_WIRE_VDOWN, 0, 12);  /* y 0..12: channels 0, 1 */
    uint32_t single = bund(v0, DB_WIRE_VDOWN, 8, 4); /* y 8..12: channel 1 only */
    // The name's symbol serves as a base name that is not null, which marks a part with a firm
    // embedded block.
    uint32_t firmBase = dbBuildSym("KXD20-66");
    struct {
        const char *what;
        uint32_t bund;
        uint32_t family;
        uint32_t firmBaseSym;
        uint16_t start, stop;
    } cases[] = {
        {"family 7", down, 7, db0Sym, 1, 1},
        {"family 3", down, 3, db0Sym, 0, 1},
        {"no family", down, 0, db0Sym, 1, 1},
        {"firm embedded block", down, 7, firmBase, 0, 1},
        {"one channel", single, 7, db0Sym, 1, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        // Family and base symbol are both set for each case, so nothing carries over from the one
        // before.
        dbsPartFamilyType(dbPart, c.family);
        dbsPartFirmZebBaseNameSym(dbPart, c.firmBaseSym);
        // The same bundle is computed again and again, and its range goes from 1..1 to 0..1 and
        // back. The call must therefore start from an empty range, not widen the stored one.
        dbSetBundIndexRange(c.bund);
        EXPECT_EQ(dbgBundStartIndex(c.bund), c.start);
        EXPECT_EQ(dbgBundStopIndex(c.bund), c.stop);
    }

    /* a channel count above the index's size walks no further than the index */
    dbsPartNumHChan(dbPart, 4000);
    // Family 3 keeps the start unshifted, so the full range 0 to 1 is expected.
    dbsPartFamilyType(dbPart, 3);
    dbSetBundIndexRange(down);
    EXPECT_EQ(dbgBundStartIndex(down), 0);
    EXPECT_EQ(dbgBundStopIndex(down), 1);
    dbsPartNumHChan(dbPart, 3);

    /* touching counts; a channel of the bundle's own orientation never overlaps */
    uint32_t touch = bund(v0, DB_WIRE_VUP, 12, 8); /* 12..20 touches y 10..12 and 20..22 */
    EXPECT_TRUE(dbtBundOverlapsChan(touch, h1));
    EXPECT_FALSE(dbtBundOverlapsChan(touch, v0));
    // The empty range: the first channel that overlaps lowers start and raises stop to its own
    // number, here 1 for both.
    uint16_t start = 65535, stop = 0;
    dbExtendBundIndexRange(h1, touch, &start, &stop);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(stop, 1);
}

TEST_F(Index, CorridorBundlesFollowTheirChain)
{
    uint16_t c = chan(2, 0);
    uint32_t b1 = bund(c, DB_WIRE_HSHORT, 0, 1);
    // The corridor that bund made for b1; the other two bundles are added to it by hand.
    uint16_t corr = dboCorrBund(b1);
    uint32_t b2 = dbcBund(), b3 = dbcBund();
    dbiCorrBund(corr, b2);
    dbiCorrBund(corr, b3); /* list: b3, b2, b1 */
    // The chain runs b2, b1, b3, which differs both from the list order and from the order of
    // creation. Post and pre links are set separately.
    dbiBundPostBund(b2, b1);
    dbiBundPreBund(b1, b2);
    dbiBundPostBund(b1, b3);
    dbiBundPreBund(b3, b1);
    dbSortCorrBunds(corr);
    std::vector<uint32_t> order;
    // Sorting relinks the corridor's own list, so a plain walk over it now gives the chain order.
    for (uint32_t b = dbfCorrBund(corr); b != db0Bund; b = dbnCorrBund(b)) order.push_back(b);
    EXPECT_EQ(order, (std::vector<uint32_t>{b2, b1, b3}));

    /* a bundle of another corridor in the chain */
    uint32_t stray = bund(c, DB_WIRE_HSHORT, 0, 1);
    // The old post link is taken out before another is set, so that b1 has one successor at a
    // time.
    dbrBundPostBund(b1, b3);
    dbiBundPostBund(b1, stray);
    EXPECT_UT_EXIT(dbSortCorrBunds(corr), "PostBund of bund not in same corr");
    /* a chain that leaves b3 out */
    dbrBundPostBund(b1, stray);
    EXPECT_UT_EXIT(dbSortCorrBunds(corr), "dbSortCorrBunds: Bund chain does not cover corr");
    /* a circular chain */
    dbiBundPostBund(b1, b3);
    dbiBundPostBund(b3, b2);
    EXPECT_UT_EXIT(dbSortCorrBunds(corr), "dbSortCorrBunds: Bund chain does not cover corr");
}

TEST_F(Index, TracksAreNumberedByOffsetAcrossCorridors)
{
    uint16_t c = chan(1, 0);
    uint16_t corrA = dbcCorr(), corrB = dbcCorr();
    dbiChanCorr(c, corrB);
    dbiChanCorr(c, corrA); /* list: A, B */
    // Each track goes to the head of its corridor's list, so the one made last comes first.
    auto track = [](uint16_t corr, uint16_t offset) {
        uint16_t t = dbcTrack();
        dbsTrackChanOffsetVal(t, offset);
        dbiCorrTrack(corr, t);
        return t;
    };
    uint16_t a5 = track(corrA, 5), a1 = track(corrA, 1);
    uint16_t b3 = track(corrB, 3), b1 = track(corrB, 1);
    /* list of A: a1, a5; of B: b1, b3; equal offsets keep that order */
    EXPECT_EQ(dbNumberChanTracks(c, 10), 14);
    uint16_t expect[][3] = {{a1, 0, 10}, {b1, 1, 11}, {b3, 2, 12}, {a5, 3, 13}};
    // The columns are the track, its index within the channel and its index on the whole part. The
    // last counts from the 10 passed in, and the call returns the next free number, 14.
    for (auto &e : expect) {
        EXPECT_EQ(dbgTrackChanIndex(e[0]), e[1]);
        EXPECT_EQ(dbgTrackIndex(e[0]), e[2]);
    }
    // Without tracks the start number comes back unchanged, so calls for one channel after another
    // can be chained.
    EXPECT_EQ(dbNumberChanTracks(chan(1, 1), 14), 14); /* no tracks */
    // Takes pointers to track ids, as a qsort comparison does. Equal offsets give 0, so it does
    // not itself put a1 before b1; the numbering has to keep the list order.
    EXPECT_EQ(dbCompareTrackOffset(&a1, &b1), 0);
    EXPECT_EQ(dbCompareTrackOffset(&a5, &b3), 1);
    EXPECT_EQ(dbCompareTrackOffset(&b3, &a5), -1);
}

static uint16_t box(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    uint16_t b = dbcBox();
    dbsBoxX1(b, x1);
    dbsBoxY1(b, y1);
    dbsBoxX2(b, x2);
    dbsBoxY2(b, y2);
    return b;
}

static uint16_t point(uint16_t x, uint16_t y)
{
    uint16_t p = dbcPoint();
    dbsPointX(p, x);
    dbsPointY(p, y);
    return p;
}

TEST_F(Index, PointsSegmentsAndBoxes)
{
    uint16_t seg = dbcEndPoints();
    // A vertical segment at x 5 from y 0 to 10. Both end points count as on the line.
    dbsEndPointsX1(seg, 5), dbsEndPointsY1(seg, 0), dbsEndPointsX2(seg, 5), dbsEndPointsY2(seg, 10);
    EXPECT_TRUE(PointInLine(point(5, 10), seg));
    EXPECT_TRUE(PointInLine(point(5, 0), seg));
    EXPECT_FALSE(PointInLine(point(6, 5), seg));
    EXPECT_FALSE(PointInLine(point(5, 11), seg));
    dbsEndPointsX1(seg, 0), dbsEndPointsY1(seg, 3), dbsEndPointsX2(seg, 8), dbsEndPointsY2(seg, 3);
    EXPECT_TRUE(PointInLine(point(4, 3), seg));
    EXPECT_FALSE(PointInLine(point(4, 4), seg));
    // The ends (0,3) and (8,4) now differ in x and in y, which is neither vertical nor horizontal
    // and is reported as an error.
    dbsEndPointsY2(seg, 4);
    EXPECT_UT_ERROR(PointInLine(point(0, 3), seg), "DB0003: Non - Manhattan wire passed to PointInLine");

    uint16_t a = box(0, 0, 10, 10);
    // Edges and corners belong to the box: x 10 is still inside and x 11 is not.
    EXPECT_TRUE(dbtPointInBox(point(10, 0), a));
    EXPECT_FALSE(dbtPointInBox(point(11, 5), a));
    EXPECT_TRUE(dbtBoxesOverlap(a, box(10, 2, 20, 4))); /* shares an edge */
    EXPECT_TRUE(dbtBoxesOverlap(box(2, 2, 3, 3), a));   /* inside */
    EXPECT_FALSE(dbtBoxesOverlap(a, box(11, 0, 20, 10)));
    EXPECT_FALSE(dbtBoxesOverlap(a, box(0, 11, 10, 20)));
}

TEST_F(Index, GeometryOfChannelsBundlesWiresAndCells)
{
    uint16_t v = chan(1, 0, 10, 20), h = chan(2, 0, 30, 40);
    // The length runs along the channel and the maximum offset across it, so the axes swap between
    // v and h: v covers x 10 to 17 and y 20 to 120.
    dbsChanLength(v, 100), dbsChanMaxOffsetVal(v, 7);
    dbsChanLength(h, 50), dbsChanMaxOffsetVal(h, 9);
    uint32_t vb = bund(v, DB_WIRE_VUP, 4, 6), hb = bund(h, DB_WIRE_HSHORT, 2, 8);
    // The mbund gives the bundle's extent across the channel, while its offset and length give the
    // extent along it. For vb that is x 10 + 1 to 10 + 3 and y 20 + 4 to 24 + 6.
    dbsMbundMinOffsetVal(dboMbundBund(vb), 1), dbsMbundMaxOffsetVal(dboMbundBund(vb), 3);
    dbsMbundMinOffsetVal(dboMbundBund(hb), 2), dbsMbundMaxOffsetVal(dboMbundBund(hb), 5);

    struct Expect {
        uint16_t x1, y1, x2, y2;
    };
    auto boxIs = [](uint16_t b, Expect e) {
        EXPECT_EQ(dbgBoxX1(b), e.x1);
        EXPECT_EQ(dbgBoxY1(b), e.y1);
        EXPECT_EQ(dbgBoxX2(b), e.x2);
        EXPECT_EQ(dbgBoxY2(b), e.y2);
    };
    uint16_t vbox = dbgChanBox(v);
    boxIs(vbox, {10, 20, 17, 120});
    // The queries write into one shared box, so a result needed after the next query has to be
    // copied into a record of its own.
    uint16_t kept = dbcBox();
    dbCopyBox(kept, vbox);
    uint16_t hbox = dbgChanBox(h);
    EXPECT_EQ(hbox, vbox); /* one scratch box */
    boxIs(hbox, {30, 40, 80, 49});
    boxIs(kept, {10, 20, 17, 120});
    boxIs(dbgBundBox(vb), {11, 24, 13, 30});
    boxIs(dbgBundBox(hb), {32, 42, 40, 45});

    struct WireCase {
        uint32_t bund;
        uint16_t offset;
        Expect ends;
    } wires[] = {{vb, 3, {13, 24, 13, 30}}, {hb, 5, {32, 45, 40, 45}}};
    for (const WireCase &w : wires) {
        // A wire takes its place across the channel from its track and its extent along it from
        // its bundle, so both have to be linked. For the first wire, x is 10 + 3 = 13 and y runs
        // from 24 to 30.
        uint16_t t = dbcTrack();
        dbsTrackChanOffsetVal(t, w.offset);
        uint32_t wire = dbcWire();
        dbiBundWire(w.bund, wire);
        dbiTrackWire(t, wire);
        uint16_t e = dbgWireEndPoints(wire);
        EXPECT_EQ(dbgEndPointsX1(e), w.ends.x1);
        EXPECT_EQ(dbgEndPointsY1(e), w.ends.y1);
        EXPECT_EQ(dbgEndPointsX2(e), w.ends.x2);
        EXPECT_EQ(dbgEndPointsY2(e), w.ends.y2);
        EXPECT_EQ(dbgWireX1(wire), w.ends.x1);
        EXPECT_EQ(dbgWireY1(wire), w.ends.y1);
        EXPECT_EQ(dbgWireX2(wire), w.ends.x2);
        EXPECT_EQ(dbgWireY2(wire), w.ends.y2);
    }
    // This wire has a bundle but no track, so its position across the channel is unknown; the
    // query for end points and the one for a single coordinate both end the program.
    uint32_t loose = dbcWire();
    dbiBundWire(vb, loose);
    EXPECT_UT_EXIT(dbgWireEndPoints(loose), "Found wire without owning track");
    EXPECT_UT_EXIT(dbgWireY2(loose), "Found wire without owning track");

    uint16_t m = mcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t view = dbcVmcell();
    dbsVmcellWidth(view, 4), dbsVmcellHeight(view, 6);
    uint16_t c = cell(m);
    dbsCellX(c, 100), dbsCellY(c, 200);
    dbsCelloVmcell(c, view);
    // The size comes from the view assigned to the cell: 100 + 4 and 200 + 6.
    boxIs(dbgCellBox(c), {100, 200, 104, 206});
    uint16_t p = dbgCellPoint(c);
    EXPECT_EQ(dbgPointX(p), 100);
    EXPECT_EQ(dbgPointY(p), 200);
    uint16_t vport = dbcVmport();
    dbsVmportX(vport, 3), dbsVmportY(vport, 1);
    // The port's place is the cell's place plus the offset in its view: 100 + 3 and 200 + 1. It
    // overwrites p, which held the cell's own point until then.
    uint32_t pt = fxPort(c, mport(m, 1));
    dbsPortoVmport(pt, vport);
    EXPECT_EQ(dbgPortPoint(pt), p); /* one scratch point */
    EXPECT_EQ(dbgPointX(p), 103);
    EXPECT_EQ(dbgPointY(p), 201);

    /* after a reset the next query makes a new scratch record */
    dbResetScratchGeometry();
    EXPECT_NE(dbgCellPoint(c), p);
}

TEST_F(Index, CellNameTableAndTheEmptyGateTable)
{
    uint16_t m = mcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a = cell(m), b = cell(m);
    // The names differ in case from the queries below, which must find them all the same.
    dbsCellNameSym(a, dbBuildSym("AB1"));
    dbsCellNameSym(b, dbBuildSym("cd2"));
    uint16_t g = dbcGate();
    uint32_t gs = dbBuildSym("g1");
    dbsGateNameSym(g, gs);
    dbsSymGate(gs, g);
    EXPECT_EQ(dbqGateName("g1"), g); /* through the symbol while no table */
    // Makes both tables but enters just the cell names. From here on dbqGateName asks the table
    // and no longer the symbol, so a gate found before the call is not found after it.
    dbBuildCellNameTable();
    EXPECT_NE(dbCellNameHtbl, dbHtblNone);
    EXPECT_NE(dbGateNameHtbl, dbHtblNone);
    /* a cell made after the build is only found once the table is rebuilt */
    uint16_t late = cell(m);
    dbsCellNameSym(late, dbBuildSym("EF3"));
    EXPECT_EQ(dbqCellName("ab1"), a);
    EXPECT_EQ(dbqCellName("CD2"), b);
    EXPECT_EQ(dbqCellName("ef3"), db0Cell);
    EXPECT_EQ(dbqGateName("g1"), db0Gate); /* the table is left empty */
    dbBuildCellNameTable();
    EXPECT_EQ(dbqCellName("ef3"), late);
}
