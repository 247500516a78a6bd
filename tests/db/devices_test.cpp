/*
** devices_test.cpp -- the device files of the fictional parts in the data
** folder: each holds the model the fixture builder makes, loads after the
** module is closed, and gives the same index arrays when they are rebuilt.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/dbindex.h"
#include "db/dbmports.h"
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
    } cases[] = {{"FNX6A10", 6, 10}, {"FNX7B08", 7, 10}};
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
