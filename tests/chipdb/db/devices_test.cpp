/*
** devices_test.cpp -- the device files of the fictional parts in the data
** folder: each holds the model the fixture builder makes, loads after the
** module is closed, and gives the same index arrays when they are rebuilt.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "devfixtures.h"
#include "startfixture.h"
#include "testsupport.h"

/* The program installed in the test's folder, on the built data folder. */
class Devices : public InstalledProgram {};

template <class T>
static std::vector<T> arrayOf(const T *array, size_t n)
{
    return array ? std::vector<T>(array, array + n) : std::vector<T>();
}

/* Every index array with its length, and the per-record numbers they set. */
struct DeviceIndexes {
    std::vector<uint16_t> mcells, mports, packs, icells, lcells, rcells, mvcells, hchans, vchans;
    std::vector<uint32_t> ports;
    std::vector<uint32_t> cellNumbers; /* Index, FirstPortIndex of each cell */
    std::vector<uint32_t> trackNumbers;
    bool operator==(const DeviceIndexes &) const = default;
};

static DeviceIndexes indexesOf(void)
{
    DeviceIndexes d;
    uint32_t part = dboPartDesign(dbDesign);
    uint32_t maxPad = 0, ports = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (dbgMcellIsIO(mcell) && dbgCellIndex(cell) > maxPad) maxPad = dbgCellIndex(cell);
        ports += dbgMcellNumMports(mcell);
        d.cellNumbers.push_back(dbgCellIndex(cell));
        d.cellNumbers.push_back(dbgCellFirstPortIndex(cell));
    }
    for (uint16_t track = dbMainBlock.TrackFirst; track != db0Track; track = dbnTrack_(track))
        d.trackNumbers.push_back(dbgTrackIndex(track));
    d.mcells = arrayOf(dbIndexedMcells, 38);
    d.mports = arrayOf(dbIndexedMports, DB_MAX_MPORT_TYPE + 1);
    d.packs = arrayOf(dbIndexedPacks, 28);
    d.icells = arrayOf(dbIndexedICells, maxPad + 1);
    d.lcells = arrayOf(dbIndexedLCells, dbgPartNumLRow(part) * dbgPartNumLCol(part) + 1u);
    d.rcells = arrayOf(dbIndexedRCells, dbgPartNumRCol(part) * (dbgPartNumBotRRow(part) + dbgPartNumTopRRow(part)) + 1u);
    d.mvcells = arrayOf(dbIndexedMVCells, dbNumMVCells);
    d.ports = arrayOf(dbIndexedPorts, ports + 1);
    d.hchans = arrayOf(dbIndexedHChans, dbgPartNumHChan(part));
    d.vchans = arrayOf(dbIndexedVChans, dbgPartNumVChan(part));
    return d;
}

TEST_F(Devices, DeviceFilesHoldTheBuiltModelAndIndexAlike)
{
    struct Case {
        const char *part;
        uint32_t family;
        uint16_t cells;
    } cases[] = {{"FNX6A10", 6, 46}, {"FNX7B08", 7, 13}, {"FNX6A30", 6, 104}, {"FNX6R11", 6, 10}, {"FNX7R07", 7, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        ASSERT_EQ(dbStart(), 0);
        ASSERT_TRUE(devBuildFixturePart(c.part));
        devIndexDevice();
        DeviceIndexes built = indexesOf();
        char name[UT_TEXT_SIZE];
        devDeviceFileName(name, sizeof name);
        EXPECT_EQ(std::string(name), std::string(c.part) + ".dev");
        ASSERT_TRUE(dbSaveBinary("built.dev"));
        std::string installed = std::string(FENNIC_DATA_DIR) + "/" + name;
        /* the data folder's file is what the builder makes */
        EXPECT_EQ(testReadFile("built.dev"), testReadFile(installed));

        dbClose();
        dbFreeAll();
        ASSERT_TRUE(dbLoadBinary(installed.c_str(), false, false));
        EXPECT_EQ(dbMainBlock.Init, 1u);
        EXPECT_STREQ(dbSymText(dbgPartNameSym(dbPart)), c.part);
        EXPECT_EQ(dbgPartFamilyType(dbPart), c.family);
        EXPECT_EQ(dbMainBlock.CellUsed, c.cells);
        devIndexDevice();
        DeviceIndexes loaded = indexesOf();
        EXPECT_TRUE(loaded == built);
        /* something was indexed: the clock pad, the first logic cell, a port */
        EXPECT_NE(loaded.icells.back(), db0Cell);
        EXPECT_EQ(loaded.lcells[0], dbMainBlock.CellFirst);
        EXPECT_NE(loaded.ports[0], db0Port);
        dbStop();
    }
}

/* The grid part as its programming architecture needs it. */
TEST_F(Devices, GridPartHasTheRoutingTheArchitectureNeeds)
{
    ASSERT_EQ(dbStart(), 0);
    ASSERT_TRUE(devBuildFixturePart("FNX6A30"));
    devIndexDevice();
    uint32_t part = dboPartDesign(dbDesign);
    EXPECT_EQ(dbgPartType(part), 8u);
    EXPECT_EQ(dbgPartNumHChan(part), 5u);
    EXPECT_EQ(dbgPartNumVChan(part), 21u);
    EXPECT_EQ(dbgPartNumRCol(part), 0u);

    /* pads: 24 IO cells; the programming pad has no ports */
    unsigned ioCells = 0, progPorts = 99;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgMcellIsIO(dboMcellCell(cell))) ioCells++;
        if (dbgMcellType(dboMcellCell(cell)) == DB_MCELL_PROG) {
            progPorts = 0;
            for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) progPorts++;
        }
    }
    EXPECT_EQ(ioCells, 24u);
    EXPECT_EQ(progPorts, 0u);

    /* wire kinds and where their bundles lie (start and stop channel numbers) */
    struct Kind {
        uint32_t wireType;
        unsigned bunds, startMax, stopMax;
    } kinds[] = {{DB_WIRE_HSHORT, 15, 14, 20}, {DB_WIRE_HEXP, 1, 2, 17}, {DB_WIRE_HSHIFT, 1, 0, 20},
                 {DB_WIRE_VUP, 21, 0, 4},     {DB_WIRE_VVCC, 1, 0, 1}, {DB_WIRE_VGND, 1, 0, 1}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.wireType);
        unsigned bunds = 0, startMax = 0, stopMax = 0;
        for (uint32_t b = dbMainBlock.BundFirst; b != db0Bund; b = dbnBund_(b)) {
            if (dbgMbundWireType(dboMbundBund(b)) != k.wireType) continue;
            bunds++;
            startMax = std::max<unsigned>(startMax, dbgBundStartIndex(b));
            stopMax = std::max<unsigned>(stopMax, dbgBundStopIndex(b));
            if (k.wireType == DB_WIRE_VVCC || k.wireType == DB_WIRE_VGND) {
                EXPECT_EQ(dbgChanNumber(dboChanBund(b)), 0u);
            }
        }
        EXPECT_EQ(bunds, k.bunds);
        EXPECT_EQ(startMax, k.startMax);
        EXPECT_EQ(stopMax, k.stopMax);
    }

    /* cut tracks, and a link site at every crossing of short wires of one track number */
    unsigned cutTracks = 0, connections = 0;
    for (uint16_t t = dbMainBlock.TrackFirst; t != db0Track; t = dbnTrack_(t)) {
        unsigned n = 0;
        for (uint32_t w = dbfTrackWire(t); w != db0Wire; w = dbnTrackWire(w)) n++;
        if (n == 3) cutTracks++;
    }
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w))
        for (uint32_t c = dbfWireConnection(w); c != db0Connection; c = dbnWireConnection(c)) connections++;
    EXPECT_EQ(cutTracks, 10u);
    EXPECT_EQ(connections, 2u * 210u);
    dbStop();
}

/*
** Programmable links of the parts, by hand: FNX6A10 has one crossing of two
** 2-wire bundles (4); FNX6A30's five horizontal channels each cross 21
** vertical 2-wire bundles with 2-wire short bundles (21 x 4) and chain their
** three short bundles side by side (2 x 2): 5 x 88.
*/
TEST_F(Devices, AllLinksOfThePartsCountedByHand)
{
    struct Case {
        const char *part;
        uint32_t links;
    } cases[] = {{"FNX6A10", 4}, {"FNX6A30", 440}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        ASSERT_EQ(dbStart(), 0);
        ASSERT_TRUE(devBuildFixturePart(c.part));
        testClearMessages();
        EXPECT_EQ(fwCountAllLinks(), c.links);
        EXPECT_TRUE(testMessages().empty()) << testLastMessage();
        dbStop();
    }
}

/* FNX7B08's bidirectional pads beyond the clock pad, each bonded to the pin "P" and its number. */
TEST_F(Devices, FarPadsAreBondedToPinsOfTheirNumbers)
{
    ASSERT_EQ(dbStart(), 0);
    ASSERT_TRUE(devBuildFixturePart("FNX7B08"));
    devIndexDevice();
    for (const char *pad : {"16", "17", "54"}) {
        SCOPED_TRACE(pad);
        uint16_t p = dbqPinPackName(dbMainBlock.PackFirst, (std::string("P") + pad).c_str());
        ASSERT_NE(p, db0Pin);
        uint16_t cell = dbPin_fICell[p];
        ASSERT_NE(cell, db0Cell);
        EXPECT_EQ(dbgMcellType(dboMcellCell(cell)), DB_MCELL_BIDIR);
        EXPECT_EQ(std::to_string(dbgCellPadNumber(cell)), pad);
        EXPECT_EQ(std::string(dbSymText(dbgCellNameSym(cell))), std::string("IO") + pad);
    }
    dbStop();
}

/* The first adjacent bundle of the bundle with a wire type of the two, none when absent. */
static uint32_t adjacentOfType(uint32_t bund, uint32_t type1, uint32_t type2)
{
    for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
        uint32_t t = dbgMbundWireType(dboMbundBund(dboOtherBundAdj(a)));
        if (t == type1 || t == type2) return dboOtherBundAdj(a);
    }
    return db0Bund;
}

/* The bundles of the channel with the wire type. */
static std::vector<uint32_t> bundsOfType(uint16_t chan, uint32_t type)
{
    std::vector<uint32_t> out;
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
        if (dbgMbundWireType(dboMbundBund(b)) == type) out.push_back(b);
    return out;
}

/*
** The routed parts hold what the supply routers and the clock banks look
** for: a VCC and a GND neighbour of every port wire (the HSCK wire a GND
** one), pads on the top or bottom side, a clock network on every clock pad,
** supply bundles of both segments in every channel, two-wire column clocks
** covering each bank's start index + 1, and a clock-enable wire of each
** bank in the middle channel at the bank's channel number.
*/
TEST_F(Devices, RoutedPartsGiveTheRoutersTheirNeighbours)
{
    struct Case {
        const char *part;
        uint32_t partType, family;
    } cases[] = {{"FNX6R11", 11, 6}, {"FNX7R07", 7, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        ASSERT_EQ(dbStart(), 0);
        ASSERT_TRUE(devBuildFixturePart(c.part));
        devIndexDevice();
        uint32_t part = dboPartDesign(dbDesign);
        EXPECT_EQ(dbgPartType(part), c.partType);
        EXPECT_EQ(dbgPartFamilyType(part), c.family);
        EXPECT_EQ(dbgPartNumHChan(part), 3u);
        EXPECT_EQ(dbgPartNumVChan(part), dbgPartNumLCol(part) + 2u);
        uint16_t mid = dbgPartMidHChan(part);
        ASSERT_NE(mid, db0Chan);
        EXPECT_EQ(dbgChanNumber(mid), dbgPartNumHChan(part) / 2u);

        unsigned wired = 0;
        for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
            uint32_t wire = dboWirePort(port);
            if (wire == db0Wire) continue;
            wired++;
            uint32_t bund = dboBundWire(wire);
            bool hsck = dbgMbundWireType(dboMbundBund(bund)) == DB_WIRE_HSCK;
            SCOPED_TRACE(std::string(dbSymText(dbgCellNameSym(dboCellPort(port)))) + "." +
                         dbSymText(dbgMportNameSym(dboMportPort(port))));
            EXPECT_NE(adjacentOfType(bund, DB_WIRE_VGND, DB_WIRE_HGND), db0Bund);
            if (!hsck) {
                EXPECT_NE(adjacentOfType(bund, DB_WIRE_VVCC, DB_WIRE_HVCC), db0Bund);
            }
            for (uint32_t other = dbMainBlock.PortFirst; other != port; other = dbnPort_(other))
                EXPECT_NE(dboWirePort(other), wire) << "two ports on one wire";
        }
        EXPECT_GT(wired, 4u * 33u);

        for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
            uint32_t type = dbgMcellType(dboMcellCell(cell));
            if (type == DB_MCELL_INPUT || type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB) {
                EXPECT_TRUE(dbgCellPartSide(cell) == 3 || dbgCellPartSide(cell) == 4);
            }
            if (type == DB_MCELL_CLOCK) {
                EXPECT_NE(dbfCellCNDesc(cell), db0CNDesc);
            }
            EXPECT_NE(dboBankCell(cell), db0Bank);
        }

        /* supplies of both segments in every channel, chained */
        for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
            bool vertical = dbgChanOrientation(chan) == DB_CHAN_VERTICAL;
            for (uint32_t type : {vertical ? DB_WIRE_VVCC : DB_WIRE_HVCC, vertical ? DB_WIRE_VGND : DB_WIRE_HGND}) {
                std::vector<uint32_t> bunds = bundsOfType(chan, type);
                ASSERT_EQ(bunds.size(), 2u);
                unsigned atZero = 0;
                for (uint32_t b : bunds) atZero += dbgBundStartIndex(b) == 0;
                EXPECT_EQ(atZero, 1u);
            }
        }

        /* the middle channel's two shift corridors */
        unsigned shiftCorrs = 0;
        for (uint16_t corr = dbfChanCorr(mid); corr != db0Corr; corr = dbnChanCorr(corr))
            shiftCorrs += dbgCorrWireType(corr) == DB_WIRE_HSHIFT;
        EXPECT_EQ(shiftCorrs, 2u);

        /* banks: the column clock and the clock enable of the network */
        uint32_t cnd = 0;
        ASSERT_TRUE(dbtCNDescExists(cnd));
        unsigned banks = 0;
        for (uint32_t bank = dbMainBlock.BankFirst; bank != db0Bank; bank = dbnBank_(bank)) {
            banks++;
            uint16_t vchan = dboVChanBank(bank);
            uint16_t number = dbgChanNumber(vchan);
            SCOPED_TRACE(number);
            uint16_t index = number % 2 ? dbgCNDescVCLOCKTrackIndexOdd(cnd) : dbgCNDescVCLOCKTrackIndexEven(cnd);
            uint16_t track = dbqTrackChanIndex(vchan, index);
            ASSERT_NE(track, db0Track);
            uint32_t clockWire = dbqWireTrackIndex(track, (uint16_t)(dbgBankStartIndex(bank) + 1));
            ASSERT_NE(clockWire, db0Wire);
            EXPECT_EQ(dbgMbundWireType(dboMbundBund(dboBundWire(clockWire))), DB_WIRE_VCLOCK);
            unsigned clockWires = 0;
            for (uint32_t w = dbfBundWire(dboBundWire(clockWire)); w != db0Wire; w = dbnBundWire(w)) clockWires++;
            EXPECT_EQ(clockWires, 2u);
            bool top = dbgBankStartIndex(bank) < dbgChanNumber(mid);
            uint16_t shift = dbqTrackChanIndex(mid, top ? dbgCNDescHSHIFTTrackIndexTop(cnd)
                                                         : dbgCNDescHSHIFTTrackIndexBot(cnd));
            ASSERT_NE(shift, db0Track);
            uint32_t enable = dbqWireTrackIndex(shift, number);
            ASSERT_NE(enable, db0Wire);
            EXPECT_NE(adjacentOfType(dboBundWire(enable), DB_WIRE_VVCC, DB_WIRE_VVCC), db0Bund);
            EXPECT_NE(adjacentOfType(dboBundWire(enable), DB_WIRE_VGND, DB_WIRE_VGND), db0Bund);
        }
        EXPECT_EQ(banks, 2u * dbgPartNumLCol(part));
        dbStop();
    }
}
