/*
** loadsave_records_test.cpp -- module LoadSave: its life across loads, the
** Strings of the scanner, the extensions of the chip database's classes,
** the EDIF cell lists and the binary image.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "dd/dddbm.h"
#include "ls/lsddr.h"
#include "lsrecordsfixture.h"
#include "testsupport.h"

/* The chip database opened from the dictionary and the module started. */
class LoadSave : public LsRecordsFixture {};

TEST_F(LoadSave, StateBlockStartsFromItsImage)
{
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&lsLoadSaveBlock);
    EXPECT_EQ(sizeof lsLoadSaveBlock, 172u);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0x7C1412E4u);
    EXPECT_TRUE(lsStarted());
    EXPECT_EQ(lsLoadSaveBlock.StringUsed, 0u);
    EXPECT_EQ(lsLoadSaveBlock.StringFirst, ls0String);
}

/* Texts as the scanner makes them: each with its NUL, the empty one of length 1. */
TEST_F(LoadSave, StringsHoldTheirTextsWithTheirNul)
{
    const char *texts[] = {"", "kxa30Base", "a much longer name of a net in the chip file", "x"};
    std::vector<uint32_t> ids;
    for (const char *t : texts) ids.push_back(lsStringFromText(t));
    for (size_t i = 0; i < ids.size(); i++) {
        EXPECT_EQ(lsgStringsText_(ids[i]), strlen(texts[i]) + 1) << texts[i];
        EXPECT_STREQ(lsStringText(ids[i]), texts[i]);
    }
    /* deleting one leaves the others whole, through the pool's next compaction */
    lsDeleteString(ids[1]);
    for (int i = 0; i < 200; i++) lsDeleteString(lsStringFromText(std::string(40, char('a' + i % 26)).c_str()));
    EXPECT_STREQ(lsStringText(ids[2]), texts[2]);
    EXPECT_STREQ(lsStringText(ids[3]), texts[3]);
    EXPECT_STREQ(lsStringText(ids[0]), "");
    /* the list of all Strings holds the three left */
    uint32_t n = 0;
    for (uint32_t s = lsLoadSaveBlock.StringFirst; s != ls0String && n < 1000; s = lsnString_(s)) n++;
    EXPECT_EQ(n, 3u);
}

/* A second start ends the first: nothing of the first load's Strings or pools survives. */
TEST_F(LoadSave, EveryStartAndEndLeavesNoString)
{
    for (int load = 0; load < 2; load++) {
        lsStringFromText("first");
        lsAllocChanTracks(5);
        lsStartRecords();
        EXPECT_EQ(lsLoadSaveBlock.StringUsed, 0u) << load;
        EXPECT_EQ(lsLoadSaveBlock.StringTextsUsed, 0u) << load;
        EXPECT_EQ(lsLoadSaveBlock.ChanTracksUsed, 0u) << load;
    }
    lsStringFromText("last");
    lsEndRecords();
    EXPECT_FALSE(lsStarted());
    EXPECT_EQ(lsLoadSaveBlock.StringUsed, 0u);
    EXPECT_EQ(lsLoadSaveBlock.StringTextsAllocated, 0u);
}

/* Pools hand out none-filled slots: 0xFFFF for track ids, 0xFFFFFFFF for wire and bundle ids. */
TEST_F(LoadSave, IndexArraySlotsStartAsNone)
{
    uint16_t chan = dbBuildChan(1, 2, 0, 0, 4);
    uint16_t corr = dbBuildCorr(chan, 1, 3);
    uint16_t track = dbBuildTrack(corr, 0);
    lsExtendChans();
    lsExtendTracks();
    lsExtendCorrs();
    uint32_t fx = lsAllocChanTracks(3);
    uint32_t fw = lsAllocTrackWires(4);
    uint32_t fb = lsAllocCorrBunds(2);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(lsChanTracks[fx + i], 0xFFFFu);
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(lsTrackWires[fw + i], 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 2; i++) EXPECT_EQ(lsCorrBunds[fb + i], 0xFFFFFFFFu);
    /* a channel not yet filled has no slots */
    EXPECT_EQ(lsgChansTrack_(chan), 0u);
    EXPECT_EQ(lsgTracksWire_(track), 0u);
}

/* Extending a class gives its existing records none in every module field. */
TEST_F(LoadSave, ExtensionsSetExistingRecordsToNone)
{
    uint32_t net = fxNet("n1");
    uint16_t mcell = fxMcell(1, "LCELL");
    uint16_t mport = fxTypedMport(mcell, 1, 2, "Y");
    lsExtendNets();
    lsExtendMcells();
    lsExtendMports();
    EXPECT_EQ(lsgNetUniqueNameSym(net), ls0Sym);
    EXPECT_EQ(lsoEDIFCellNet(net), ls0EDIFCell);
    EXPECT_EQ(lsnEDIFCellNet(net), ls0Net);
    EXPECT_EQ(lsfMcellEDIFCell(mcell), ls0EDIFCell);
    EXPECT_EQ(lsoEDIFCellMport(mport), ls0EDIFCell);
    EXPECT_EQ(lsnEDIFCellMport(mport), ls0Mport);
}

/* Destroying an EDIF cell destroys its instances and lets go of its members and its master cell. */
TEST_F(LoadSave, EdifCellDestroyReleasesItsMembers)
{
    uint32_t net = fxNet("n1");
    uint16_t mcell = fxMcell(1, "LCELL");
    lsExtendNets();
    lsExtendMcells();
    uint32_t cell = lsNewEDIFCell();
    uint32_t inst = lsNewEDIFInst();
    lsAppendEDIFCellEDIFInst(cell, inst);
    lsAppendEDIFCellNet(cell, net);
    lsAttachMcellEDIFCell(mcell, cell);
    EXPECT_EQ(lsoEDIFCellNet(net), cell);
    EXPECT_EQ(lsfMcellEDIFCell(mcell), cell);
    lsDestroyEDIFCell(cell);
    EXPECT_EQ(lsoEDIFCellNet(net), ls0EDIFCell);
    EXPECT_EQ(lsfMcellEDIFCell(mcell), ls0EDIFCell);
    EXPECT_EQ(lsLoadSaveBlock.EDIFInstFirst, ls0EDIFInst);
    EXPECT_EQ(lsLoadSaveBlock.EDIFCellFirst, ls0EDIFCell);
}

/* The binary image keeps the Strings; a missing file is the reading error. */
TEST_F(LoadSave, BinaryImageRoundTrip)
{
    uint32_t s = lsStringFromText("kept");
    ASSERT_TRUE(lsSaveBinary("ls.bin"));
    lsStartRecords();
    EXPECT_EQ(lsLoadSaveBlock.StringUsed, 0u);
    ASSERT_TRUE(lsLoadBinary("ls.bin", false, false));
    EXPECT_STREQ(lsStringText(s), "kept");
    EXPECT_UT_ERROR(lsLoadBinary("absent.bin", false, false), "Could not open file absent.bin for reading");
}
