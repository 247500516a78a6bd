/*
** virtual_part_ios_test.cpp -- the IO adjustment of virtual parts: the
** usable counts of the smaller version, and which unbonded, unused
** bidirectional pads become blank zone (every seventh eligible one first,
** then every sixth of those left, ...).
*/
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "buildpaths.h"
#include "db/dbfixture.h"
#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lsvirtual.h"
#include "testsupport.h"

class VirtualPartIos : public DbFixture {
protected:
    void TearDown() override { dcBuildingTechFile = 0; }
};

/* Pad numbers of a run (first, first + step, ... up to last). */
static std::set<uint16_t> padRun(uint16_t first, uint16_t last, uint16_t step)
{
    std::set<uint16_t> pads;
    for (uint16_t p = first; p <= last; p = (uint16_t)(p + step)) pads.insert(p);
    return pads;
}

struct VirtualCase {
    const char *what;
    const char *part;
    bool isVirtual;
    const char *pack;
    uint16_t pads;                 /* bidirectional pads 1..pads */
    std::set<uint16_t> blank;      /* already blank */
    std::set<uint16_t> bonded;     /* with a pin */
    std::set<uint16_t> used;       /* holding a cell of the design */
    uint16_t deviceBidirs;         /* NumUsableBidirs of the device file */
    std::set<uint16_t> newlyBlank; /* expected */
    uint16_t bidirs, lcells;       /* expected counts */
};

/* The part with its pads, adjusted; the pads blanked by the adjustment. */
static std::set<uint16_t> adjust(const VirtualCase &c)
{
    fxPart(c.part, 3);
    dbsPartIsVirtual(dbPart, c.isVirtual);
    dbsPartNumUsableLCells(dbPart, 50);
    dbsPartNumUsableBidirs(dbPart, c.deviceBidirs);
    dbsPartNumICell(dbPart, c.pads);
    dbDesign = dbcDesign();
    dbiPartDesign(dbPart, dbDesign);
    uint16_t pack = dbcPack();
    dbsPackNameSym(pack, dbBuildSym(c.pack));
    dbsDesignPack(dbDesign, pack);
    uint16_t bidir = fxMcell(2, "BIDIR", 1);
    for (uint16_t p = 1; p <= c.pads; p++) {
        uint16_t cell = fxCell(bidir);
        dbsCellIndex(cell, p);
        if (c.blank.count(p)) dbsCellBlankZone(cell, 1);
        if (c.bonded.count(p)) fxBond(pack, cell);
        if (c.used.count(p)) dbsCellUsage(cell, 1);
    }
    BuildIndexedICells();
    lsBlankVirtualPartIOs();
    std::set<uint16_t> blanked;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        if (dbgCellBlankZone(cell) && !c.blank.count(dbgCellIndex(cell))) blanked.insert(dbgCellIndex(cell));
    return blanked;
}

TEST_F(VirtualPartIos, SurplusPadsBecomeBlankZone)
{
    const VirtualCase cases[] = {
        {"table row, 10 over", "KXB10", true, "PL84", 86, {}, {}, {}, 0, padRun(7, 70, 7), 76, 96},
        {"not in the table: the device's counts", "FXV1", true, "PL84", 100, {}, {}, {}, 90, padRun(7, 70, 7), 90, 50},
        {"bonded and used pads are passed over", "kxb10", true, "PL84", 86, {}, {7}, {14}, 0,
         {8, 16, 23, 30, 37, 44, 51, 58, 65, 72}, 76, 96},
        {"PS672 offers every pad not blank", "kxb20", true, "PS672", 200, {1, 2}, {}, {}, 0, {}, 198, 320},
        {"no surplus", "kxb10", true, "PL84", 70, {}, {}, {}, 0, {}, 76, 96},
        {"not virtual", "kxb10", false, "PL84", 86, {}, {}, {}, 40, {}, 40, 50},
    };
    for (const VirtualCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        EXPECT_EQ(adjust(c), c.newlyBlank);
        EXPECT_EQ(dbgPartNumUsableBidirs(dbPart), c.bidirs);
        EXPECT_EQ(dbgPartNumUsableLCells(dbPart), c.lcells);
    }
}

TEST_F(VirtualPartIos, BuildingDeviceDataTakesTheCountsOnly)
{
    dcBuildingTechFile = 1;
    VirtualCase c{"", "kxb10", true, "PL84", 86, {}, {}, {}, 0, {}, 76, 96};
    EXPECT_TRUE(adjust(c).empty());
    EXPECT_EQ(dbgPartNumUsableBidirs(dbPart), 76u);
}

/* Too few eligible pads: each is blanked as the stride falls, then the stride reaches 0 and a line is logged. */
TEST_F(VirtualPartIos, TooFewEligiblePadsStopTheBlanking)
{
    VirtualCase c{"", "kxb10", true, "PL84", 86, {}, padRun(1, 80, 1), {}, 0, {}, 76, 96};
    testWriteFile(utLogFileName, "");
    EXPECT_EQ(adjust(c), padRun(81, 86, 1));
    EXPECT_NE(testReadCrLfText(utLogFileName)
                  .find("lsBlankVirtualPartIOs: 4 bidirectional pads of kxb10 left usable beyond the 76 offered\n"),
              std::string::npos)
        << testReadCrLfText(utLogFileName);
}
