/*
** lof_writer_test.cpp -- saving a chip design as LOF: the file reads back
** through the LOF reader with the engine's own link records, JTAG vectors
** and header values; designs not ready are refused before the file is
** made; a save that fails or is aborted keeps the file that was there; a
** multi-bit group names every link it programs; the first family writes no
** JTAG section; a part whose columns cannot hold its signature is not
** saved.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbchecksum.h"
#include "db/dblink.h"
#include "db/dbstart.h"
#include "df/dfdownload.h"
#include "df/dfgeom.h"
#include "df/dficc.h"
#include "df/dfjtag.h"
#include "df/dfvalid.h"
#include "df/dflinks.h"
#include "lf/lfobjects.h"
#include "lf/lfread.h"
#include "lofwriter.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"
#include "writerfixture.h"

namespace {

class LofWriter : public LofWriterDesign {
protected:
    /* The objects of the current LOF's group of the type, in slot order. */
    static std::vector<uint32_t> objects(uint32_t type)
    {
        std::vector<uint32_t> out;
        uint32_t g = lfFindLofOfType(type);
        if (g == LF_NONE) return out;
        for (uint32_t i = 0; i < lfLof_TotalObjData[g]; i++) out.push_back(lfGetLofObjData(g, i));
        return out;
    }
    static std::vector<uint8_t> bytes(const uint8_t *p, uint32_t n) { return std::vector<uint8_t>(p, p + n); }
};

/* The bytes of a file up to its trailer, and the trailer. */
void splitTrailer(const std::string &text, std::string *body, std::string *trailer)
{
    size_t at = text.rfind("\r\nU");
    ASSERT_NE(at, std::string::npos);
    *body = text.substr(0, at + 2);
    *trailer = text.substr(at + 2);
}

} // namespace

TEST_F(LofWriter, TheSavedFileReadsBackWithTheEngineRecordsAndValues)
{
    std::vector<std::string> names;
    for (uint32_t l : progLinks()) names.push_back(dbgLinkName(l));
    uint32_t checksum = dbLinkChecksum();
    ASSERT_TRUE(lfGenerateLof(path.c_str())) << testLastMessage();
    EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u) << "the save's own sequencer initialisation is undone";

    std::string text = testReadFile(path), body, trailer;
    splitTrailer(text, &body, &trailer);
    char expect[32];
    snprintf(expect, sizeof expect, "U%X*\r\n", testLofSum(body));
    EXPECT_EQ(trailer, expect);
    EXPECT_EQ(text.rfind("N Halvorn Link Object File (LOF) created by Version Fennic 9.4.1 RC3, Torbel 9.4 Release "
                         "Build1 on ",
                         0),
              0u);
    EXPECT_NE(text.find("\r\nN Design Name: "), std::string::npos);
    char id2[16];
    snprintf(id2, sizeof id2, "\r\nQXX%x*\r\n", (unsigned)dfExpectedVirtualId2());
    EXPECT_NE(text.find(id2), std::string::npos) << "the second virtual id in lower case";

    ASSERT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
    uint32_t h = lfCurrentHeader();
    EXPECT_STREQ(lfHeaderQA_PartName(h), "FNX6A30");
    EXPECT_STREQ(lfHeaderQK_PartBaseName(h), "FNX6A30");
    EXPECT_EQ(lfHeader_QR_LofRev[h], 1030u);
    EXPECT_EQ(lfHeader_QU_DesignCheckSum[h], checksum);
    EXPECT_EQ(lfHeader_QF_TotalProgCycles[h], 3u);
    EXPECT_EQ(lfHeader_QX_VirtualID[h], dfExpectedVirtualId());
    EXPECT_EQ(lfHeader_QXX_VirtualID2[h], dfExpectedVirtualId2());
    EXPECT_EQ(lfHeader_QZ_Mask[h], dfExpectedMask());
    EXPECT_EQ(lfHeader_QG_Mask2[h], dfExpectedMask2());
    uint32_t vectors = dfNumJtagIccVectors(), chain = dfJtagChainLength();
    ASSERT_GT(vectors, 0u);
    EXPECT_EQ(lfHeader_QL_TotalJtagVectors[h], 2 * vectors);
    EXPECT_EQ(lfHeader_QI_NumBitsJtagVector[h], chain);
    EXPECT_EQ(lfHeader_QC_TotalCW[h], 2u);
    EXPECT_EQ(lfHeader_QP_TotalPulses[h], 1u);
    EXPECT_EQ(lfHeader_QV_TotalProgBits[h], 2u);
    EXPECT_EQ(lfHeader_QS_NumBitsLongestShiftReg[h], dfLongestShiftReg());
    EXPECT_EQ(lfHeader_QT_NumBitsLongestCWReg[h], dfLongestControlReg());
    uint32_t columns = 0;
    for (uint32_t i = 0; i < dbNumIndexedVChans; i++) columns += dbIndexedVChans[i] != 0xFFFFu;
    EXPECT_EQ(lfHeader_QE_TotalBlankCheck[h], columns);
    EXPECT_EQ(objects(LF_LOF_BLANK).size(), columns);
    EXPECT_GT(lfHeader_QM_TotalValidate[h], 0u);
    EXPECT_GT(lfHeader_QN_Total3rdPartySilSig[h], 0u);
    EXPECT_GT(lfHeader_QH_TotalPreSilSig[h], 0u);
    EXPECT_EQ(lfHeader_QO_TotalOptionLinks[h], 0u);

    // Each link object holds the record the engine builds for its link: the
    // shift data, both control words, pulses and ProgBits, no misc bytes.
    std::vector<uint32_t> links = objects(LF_LOF_LINK);
    ASSERT_EQ(links.size(), 3u);
    sqInit();
    dfGenLinkData(DF_BATCH_SIZE, dbfDesignProgLink(dbDesign), true, false);
    ASSERT_EQ(dfPT_.LinkUsed, 3u);
    uint32_t s = (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg();
    uint32_t w = (uint32_t)dfControlBytesPerBit() * dfLongestControlReg();
    for (uint32_t r = 0; r < 3; r++) {
        SCOPED_TRACE(names[r]);
        uint32_t obj = links[r];
        EXPECT_EQ(lfObjData_Number[obj], r + 1);
        EXPECT_EQ(lfObjDataComment(obj), names[r]);
        std::vector<uint8_t> shift(s);
        lfUncompressShift(shift.data(), s, obj);
        EXPECT_EQ(shift, bytes(dfLinkData(r), dfLink_DataLen[r]));
        const uint8_t *k = lfObjDataK_Array(obj) + lfObjData_QX_TotalCompBytes[obj];
        EXPECT_EQ(bytes(k, w), bytes(dfLinkHiControlWord(r), w));
        EXPECT_EQ(bytes(k + w, w), bytes(dfLinkLoControlWord(r), w));
        EXPECT_EQ(lfObjPulses(obj), dfLink_Pulses[r]);
        EXPECT_EQ(lfObjHiProgBits(obj), dfLink_HiProgBits[r]);
        EXPECT_EQ(lfObjLoProgBits(obj), dfLink_LoProgBits[r]);
        EXPECT_EQ(lfObjMiscCount(obj), 0u);
        EXPECT_EQ(lfObjData_QD_TotalBytes[obj], lfObjData_QX_TotalCompBytes[obj] + 2 * w + 4);
    }
    dfFreeAllLinks();
    dfFreeAllMiscs();
    sqCleanUp();

    // JL1 .. JLn, JH1 .. JHn, each the Icc test's vector of that pad and pass.
    std::vector<uint32_t> jtag = objects(LF_LOF_JTAG);
    ASSERT_EQ(jtag.size(), 2 * vectors);
    std::vector<uint8_t> filled(chain);
    for (uint32_t j = 0; j < 2 * vectors; j++) {
        bool high = j >= vectors;
        uint32_t k = j % vectors;
        EXPECT_EQ(lfObjData_Type[jtag[j]], high ? (uint32_t)LF_OBJ_JTAG_HIGH : (uint32_t)LF_OBJ_JTAG_LOW);
        EXPECT_EQ(lfObjData_Number[jtag[j]], k + 1);
        std::fill(filled.begin(), filled.end(), 0);
        dfFillJtagIccVector(filled.data(), high, (uint16_t)k);
        std::vector<uint8_t> got(chain);
        lfUncompressJtag(got.data(), chain, jtag[j]);
        EXPECT_EQ(got, filled) << j;
    }
    dfFreeJtagChain();
}

TEST_F(LofWriter, DesignsNotReadyAreRefusedAndTheOldFileStays)
{
    struct Case {
        const char *name;
        void (*prepare)(void);
        const char *message;
    };
    const Case cases[] = {
        {"verifier errors", [] { dbsDesignError(dbDesign, 1); },
         "Programming has been disabled due to Verifier Errors.\nUse the View | Verifier Messages menu command "
         "in\nTorbel for more information."},
        {"placer", [] { dbsToolVersion(dbqToolOfType(DB_TOOL_PLACER), 0); },
         "Torbel placer must be run before generating a LOF file."},
        {"router", [] { dbsToolVersion(dbqToolOfType(DB_TOOL_ROUTER), 0); },
         "Torbel router must be run before generating a LOF file."},
        {"sequencer", [] { dbsToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER), 0); },
         "Torbel sequencer must be run before generating a LOF file."},
        {"delay modeler", [] { dbsToolVersion(dbqToolOfType(DB_TOOL_DELAY_MODELER), 0); },
         "Torbel delay modeler must be run before generating a LOF file."},
        {"part type 4", [] { dbsPartType(dbPart, 4); }, "LF0008: No LOF file not supported for part FNX6A30."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testWriteFile(path, "old file\r\n");
        uint32_t type = dbgPartType(dbPart);
        c.prepare();
        testClearMessages();
        EXPECT_FALSE(lfGenerateLof(path.c_str()));
        EXPECT_EQ(testLastMessage(), c.message);
        EXPECT_EQ(testReadFile(path), "old file\r\n");
        EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u);
        EXPECT_EQ(dfPT_.LinkUsed, 0u);
        // Ready again for the next case.
        dbsDesignError(dbDesign, 0);
        for (uint32_t t : {DB_TOOL_PLACER, DB_TOOL_ROUTER, DB_TOOL_SEQUENCER, DB_TOOL_DELAY_MODELER})
            dbsToolVersion(dbqToolOfType(t), 9400);
        dbsPartType(dbPart, type);
    }
    // The file name the status line gives belongs to a save that got past the checks.
    for (const TestMessage &m : testMessages()) EXPECT_EQ(m.text.find("LOF file creation"), std::string::npos);
}

TEST_F(LofWriter, AFailedOrAbortedSaveKeepsTheOldFileWhole)
{
    testWriteFile(path, "old file\r\n");
    hkHookTable.checkAbort = [] { return true; };
    EXPECT_FALSE(lfGenerateLof(path.c_str()));
    EXPECT_EQ(testReadFile(path), "old file\r\n");
    EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u);
    hkHookTable.checkAbort = nullptr;
    {
        TestFileSizeLimit limit(3000);
        EXPECT_FALSE(lfGenerateLof(path.c_str()));
    }
    EXPECT_EQ(testReadFile(path), "old file\r\n");
    EXPECT_EQ(testLastMessage(), "UT0507: utFlushFile: Could not write to file");
    EXPECT_FALSE(lfGenerateLof((testFolder() + "/no such folder/chip.lof").c_str()));
    EXPECT_EQ(testLastMessage(), "LF0009: Could not open file " + testFolder() + "/no such folder/chip.lof.");
    // A good save replaces it; a session's own sequencer initialisation stays.
    sqInit();
    dfInfo_SqInit[dfCurrentInfo()] = 1;
    EXPECT_TRUE(lfGenerateLof(path.c_str())) << testLastMessage();
    EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 1u);
    EXPECT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
    sqCleanUp();
}

TEST_F(LofWriter, WithoutCompressionRecordsAreRawAndTheReaderRefusesThem)
{
    setProgrammerSwitch("EnableLOFCompress", "FALSE");
    ASSERT_TRUE(lfGenerateLof(path.c_str())) << testLastMessage();
    std::string text = testReadFile(path);
    size_t sizeRecords = 0;
    for (size_t at = text.find("\r\nQX"); at != std::string::npos; at = text.find("\r\nQX", at + 1)) sizeRecords++;
    EXPECT_EQ(sizeRecords, 2u) << "no compressed-size records, only the header's QX and QXX";
    // LK1: the raw shift bytes, both control words, pulses, ProgBits and the misc count.
    size_t at = text.find("\r\nLK1*\r\nK");
    ASSERT_NE(at, std::string::npos);
    size_t end = text.find('*', at + 9);
    std::string digits;
    for (size_t i = at + 9; i < end; i++)
        if (text[i] != '\r' && text[i] != '\n') digits += text[i];
    uint32_t s = (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg();
    uint32_t w = (uint32_t)dfControlBytesPerBit() * dfLongestControlReg();
    EXPECT_EQ(digits.size(), 2 * (s + 2 * w + 4));
    EXPECT_FALSE(lfLoadLof(path.c_str()));
    EXPECT_EQ(testLastMessage(), "LF0427:  Cannot read uncompressed lof file " + path + ".");
    setProgrammerSwitch("EnableLOFCompress", "TRUE");
}

namespace {

/* FNX7B08 (part type 3, family 7) with its design ready to save. */
class LegacyLofWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        dbStart();
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX7B08.dev"), false, false));
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        dbBuildIndexedArrays();
        ASSERT_EQ(dbgPartType(dbPart), 3u);
        for (uint32_t type : {DB_TOOL_PLACER, DB_TOOL_ROUTER, DB_TOOL_SEQUENCER, DB_TOOL_DELAY_MODELER})
            dbsToolVersion(dbqToolOfType(type), 9400);
        lfReset();
        dfReset();
        path = testFolder() + "/legacy.lof";
        remove(path.c_str());
        testClearMessages();
    }
    /* The wire of the channel's bundle of the wire type starting at the index, on the track. */
    static uint32_t wireAt(uint16_t chan, uint32_t wireType, uint16_t start, uint16_t track)
    {
        for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) {
            uint16_t mb = dboMbundBund(b);
            if (mb == db0Mbund || dbgMbundWireType(mb) != wireType || dbgBundStartIndex(b) != start) continue;
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w))
                if (dbgTrackChanIndex(dboTrackWire(w)) == track) return w;
        }
        return db0Wire;
    }
    /* A net of horizontal channel h's short wire from hStart and vertical channel v's wire from vStart, linked. */
    static uint32_t cross(uint16_t h, uint16_t hStart, uint16_t v, uint16_t vStart, uint16_t track)
    {
        uint32_t hw = wireAt(dbIndexedHChans[h], DB_WIRE_HSHORT, hStart, track);
        uint32_t vw = wireAt(dbIndexedVChans[v], DB_WIRE_VUP, vStart, track);
        if (hw == db0Wire || vw == db0Wire) return db0Link;
        char name[32];
        snprintf(name, sizeof name, "n%u_%u_%u", h, v, track);
        uint32_t net = dbBuildNet(name);
        return dbBuildLink(dbBuildRoute(net, hw), dbBuildRoute(net, vw));
    }
    void TearDown() override
    {
        dfFreeLinkDatTable();
        dfFreeAllSessionRecords();
        lfFreeAll();
        dbStop();
    }
    std::string path;
};

} // namespace

TEST_F(LegacyLofWriter, TheFirstFamilyWritesNoJtagSection)
{
    ASSERT_TRUE(lfGenerateLof(path.c_str())) << testLastMessage();
    std::string text = testReadFile(path);
    EXPECT_NE(text.find("\r\nQL0*\r\nQI0*\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\r\nJL"), std::string::npos);
    ASSERT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
    EXPECT_EQ(lfHeader_QL_TotalJtagVectors[lfCurrentHeader()], 0u);
    EXPECT_EQ(lfHeader_QI_NumBitsJtagVector[lfCurrentHeader()], 0u);
}

TEST_F(LegacyLofWriter, AMultiBitGroupOfThreeNamesEachLinkBeforeItsOneObject)
{
    // Three crossings of short horizontal and vertical wires, as one set and as three links.
    std::vector<uint32_t> links = {cross(1, 0, 1, 0, 0), cross(1, 1, 2, 1, 1), cross(2, 2, 3, 1, 0)};
    for (uint32_t l : links) {
        ASSERT_NE(l, db0Link);
        dbaDesignProgLink(dbDesign, l);
    }
    std::string names[3];
    for (int i = 0; i < 3; i++) names[i] = dbgLinkName(links[i]);
    struct Case {
        uint16_t multiBit;       /* NumMultiBit of the first link */
        const char *objects[3];  /* the object after each link's comment line */
    };
    const Case cases[] = {{2, {"", "", "LK1"}}, {0, {"LK1", "LK2", "LK3"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.multiBit);
        dbsLinkNumMultiBit(links[0], c.multiBit);
        ASSERT_TRUE(lfGenerateLof(path.c_str())) << testLastMessage();
        std::string text = testReadFile(path);
        for (int i = 0; i < 3; i++) {
            // Each comment line is followed by its object, or by the next link of the set.
            std::string next = *c.objects[i] ? std::string(c.objects[i]) + "*\r\n" : "N Link " + names[i + 1] + "*";
            EXPECT_NE(text.find("\r\nN Link " + names[i] + "*\r\n" + next), std::string::npos) << i;
        }
        ASSERT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
        uint32_t g = lfFindLofOfType(LF_LOF_LINK);
        ASSERT_NE(g, LF_NONE);
        uint32_t objects = c.multiBit ? 1 : 3;
        EXPECT_EQ(lfHeader_QF_TotalProgCycles[lfCurrentHeader()], objects);
        ASSERT_EQ(lfLof_TotalObjData[g], objects);
        for (uint32_t k = 0; k < objects; k++) EXPECT_EQ(lfObjDataComment(lfGetLofObjData(g, k)), names[k]);
    }
}

namespace {

/* FNX6R11 (part type 11) with its design ready to save: its architecture
   has no signature columns for the 128 signature positions. */
class ShortColumnsLofWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR, {"FNX6R11.bin"});
        dbStart();
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6R11.dev"), false, false));
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        ASSERT_EQ(dbgPartType(dbPart), 11u);
        for (uint32_t type : {DB_TOOL_PLACER, DB_TOOL_ROUTER, DB_TOOL_SEQUENCER, DB_TOOL_DELAY_MODELER})
            dbsToolVersion(dbqToolOfType(type), 9400);
        dbsDesignError(dbDesign, 0);
        lfReset();
        dfReset();
        path = testFolder() + "/short.lof";
        testClearMessages();
    }
    void TearDown() override
    {
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], LF_INI_MASTER, "FALSE");
        dfFreeLinkDatTable();
        dfFreeAllSessionRecords();
        lfFreeAll();
        sqEndRecords();
        dbStop();
    }
    std::string path;
};

} // namespace

/* The save is refused with the message, in one file and in the master set,
   where it used to end the program on the first signature object; the old
   file stays and no part file is made. */
TEST_F(ShortColumnsLofWriter, APartWhoseColumnsCannotHoldItsSignatureIsNotSaved)
{
    for (const char *master : {"FALSE", "TRUE"}) {
        SCOPED_TRACE(master);
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], LF_INI_MASTER, master);
        testWriteFile(path, "old file\r\n");
        testClearMessages();
        EXPECT_FALSE(lfGenerateLof(path.c_str()));
        EXPECT_EQ(testLastMessage(),
                  "DF0637:  Part FNX6R11 cannot hold its signature: position 128 lies past its last column 0.");
        EXPECT_EQ(testReadFile(path), "old file\r\n");
        EXPECT_FALSE(std::filesystem::exists(testFolder() + "/short_1.lof"));
        EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u) << "the save's own sequencer initialisation is undone";
        EXPECT_EQ(dfPT_.LinkUsed, 0u);
    }
}
