/*
** firmware_update_test.cpp -- keeping the simulated gang's firmware in
** step: the main and boot-block updates of the connect flow and the
** attempt after them, the algorithm update a refused set-up asks for, the
** files that stop the connect, the boot-block agreement across the gang,
** and the firmware writes by kind.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "df/dfchain.h"
#include "df/dfdo.h"
#include "df/dfeeprom.h"
#include "df/dffirm.h"
#include "df/dfhex.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"
#include "gangfixture.h"
#include "lofdesign.h"

// The tests run the firmware update paths against a simulated gang, then compare the bytes on the
// wire, the status words shown and what the simulated programmers hold afterwards. gang() sets up
// the design, the simulator and the ini paths but leaves the port closed. A test then either runs
// the whole connect with DF_DO_FIND, or opens the port and counts the programmers before calling
// one step directly. The boot-block agreement test needs no simulator and fills the programmer
// records by hand. Tests that start a gang per table row close the port, stop the simulator and
// null the shared sim before the next row.
class FirmwareUpdate : public GangFixture {
protected:
    /* The gang behind COM1, the port left closed for the connect flow; the firmware files of the data folder. */
    void gang(const std::vector<gsProgrammer> &programmers, const std::string &hexFolder = FENNIC_SOURCE_DATA)
    {
        testMakeLofDesign(TestLofHeader{});
        sim = gsStart(programmers);
        // ASSERT_NE leaves the function with a plain return, so gang() has to stay void.
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", hexFolder.c_str());
        utIniSetString("Paths", "Main Hex File", "EEMC60.HEX");
        testClearMessages();
    }
    // Looks for presence only: the order of the status words and how often each came are not
    // checked.
    static bool reported(uint32_t word)
    {
        return std::find(gangOperator.words.begin(), gangOperator.words.end(), word) != gangOperator.words.end();
    }
    /* Each block of the trace's EEPROM writes: start, end, first page length. */
    struct Block {
        // The end address is inclusive: a main update stops at 0xFB9F and the boot block starts at
        // 0xFBA0.
        uint32_t start, end, firstPage;
        // Memberwise equality, which the vector comparison in EXPECT_EQ(blocks(), ...) needs.
        bool operator==(const Block &) const = default;
    };
    // Slides the pattern over the trace text and reads five bytes from each match: start high and
    // low, end high and low, first page length. For example 80, 00, FB, 9F, 40 gives {0x8000,
    // 0xFB9F, 64}. Blocks come back in the order they were sent, and later pages are not looked
    // at.
    std::vector<Block> blocks(void)
    {
        std::string trace = gsTraceText(sim);
        /* each ".." of the pattern is one byte's two hex digits */
        static const std::string head = "03 <03 .. <AA .. <AA .. <AA .. <AA <04 01 .. <AA";
        std::vector<Block> found;
        // The sum stands on the left so that a trace shorter than the pattern, even an empty one,
        // skips the loop; a subtraction of sizes would wrap around.
        for (size_t at = 0; at + head.size() <= trace.size(); at++) {
            std::vector<uint32_t> bytes;
            size_t i = 0;
            for (; i < head.size(); i++) {
                char c = trace[at + i];
                if (head[i] != '.') {
                    if (c != head[i]) break;
                } else if (!isxdigit((unsigned char)c)) {
                    break;
                } else if (i + 1 < head.size() && head[i + 1] == '.') {
                    // Runs on the first digit of a pair only. That digit is already known to be
                    // hex, so stoul has something to convert; if the second is not, the next pass
                    // breaks off and bytes is dropped with this position.
                    bytes.push_back((uint32_t)std::stoul(trace.substr(at + i, 2), nullptr, 16));
                }
            }
            if (i < head.size()) continue;
            found.push_back({bytes[0] << 8 | bytes[1], bytes[2] << 8 | bytes[3], bytes[4]});
            // Together with the loop's own increment this continues right behind the match.
            at += head.size() - 1;
        }
        return found;
    }
};

TEST_F(FirmwareUpdate, AnOldMainFirmwareIsUpdatedAndTheNextAttemptConnects)
{
    gsProgrammer old = gangProgrammer(0x1234);
    // The revision's high byte is the number before the point, its low byte the one after: 613 is
    // 0x265, or 2.101, and 0x264 is 2.100, one step older.
    old.mainRev = 0x264; /* 2.100, older than the file's 613 */
    gang({old});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    for (uint32_t word : {DF_STATUS_BEGIN | 0x17, DF_STATUS_END | 0x17, DF_STATUS_BEGIN | 0x21, DF_STATUS_END | 0x21})
        EXPECT_TRUE(reported(word)) << std::hex << word;
    EXPECT_FALSE(reported(DF_STATUS_BEGIN | 0x28)) << "no boot-block update";
    std::vector<Block> written = blocks();
    // The exact list also shows that the boot block ranges, 0x0000 to 0x19FF and 0xFBA0 to 0xFEFC,
    // were left alone. The upper block ends with the main revision cell at 0xFB9E and 0xFB9F.
    EXPECT_EQ(written, (std::vector<Block>{{0x8000, 0xFB9F, 64}, {0x1A00, 0x7FFF, 64}}));
    std::string trace = gsTraceText(sim);
    // 12 34 is the hardware id of the programmer asked for its page status. The 01 40 after its
    // answer opens the next page of 0x40 = 64 bytes; in the check below, 01 00 is a page of length
    // 0, which closes the block.
    EXPECT_NE(trace.find("<AA AA <AA 07 12 34 <01 01 40 <AA"), std::string::npos) << "page status, then the next page";
    EXPECT_NE(trace.find("<AA AA <AA 07 12 34 <01 00 <06"), std::string::npos) << "the block ends with 0x06";

    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.restarts, 1u);
    EXPECT_EQ(p.mainRev, 0x265) << "the revision cell of the file";
    EXPECT_EQ(p.prepared, 0u) << "a main update needs no preparation";
    EXPECT_EQ(p.calibrations, 1u) << "the second attempt went on to calibration";
    EXPECT_EQ(dfProg_EeRevNo[dfGetProgByIndex(0)], 0x265);
    EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 0);
    // The text after << is evaluated only when the check fails, so warnings()[0] is not read from
    // an empty list.
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(FirmwareUpdate, AnOldBootBlockIsUpdatedAfterThePreparationPass)
{
    gsProgrammer old = gangProgrammer(0x1234);
    old.bootRev = 0x0250; /* 2.80: no further revision words, so the main revision reads 0 */
    old.lowBootRev = 0;
    gang({old});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    EXPECT_TRUE(reported(DF_STATUS_BEGIN | 0x28));
    EXPECT_TRUE(reported(DF_STATUS_END | 0x28));
    // 0xFBA0 lies 32 bytes into a 64-byte page, so the first page holds 32 bytes and ends before
    // 0xFBC0; 0x0000 is aligned and takes a full 64. No main range is in the list, although the
    // main revision reads 0 on the first attempt.
    EXPECT_EQ(blocks(), (std::vector<Block>{{0xFBA0, 0xFEFC, 32}, {0x0000, 0x19FF, 64}}))
        << "the first page stops at the 64-byte boundary";
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.prepared, 1u) << "boot block 2.80 takes the preparation byte";
    EXPECT_EQ(p.bootRev, 0x25E);
    EXPECT_EQ(p.lowBootRev, 0x25E);
    EXPECT_EQ(p.restarts, 1u);
    EXPECT_EQ(dfProg_EeHiBBRevNo[dfGetProgByIndex(0)], 0x25E);
}

TEST_F(FirmwareUpdate, AMissingMainFileEndsTheProgramAnIllegalBootBlockTheConnect)
{
    struct Case {
        uint16_t bootRev;
        const char *mainFile;
        const char *firstMessage; /* the start of the message before the end */
        const char *exitText;     /* the program's end, or none: the connect ends with 2 */
    };
    const Case cases[] = {
        {0x25E, "NONE.HEX", "DF0005: Unable to open file ", "DF0751:  Unknown returnVal 0x7"},
        {0x0000, "EEMC60.HEX", "Programmer 4660-A Fw BB Rev 0.0 is illegal. Please contact Halvorn.", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bootRev);
        gsProgrammer p = gangProgrammer(0x1234);
        p.bootRev = c.bootRev;
        p.lowBootRev = 0;
        gang({p});
        utIniSetString("Paths", "Main Hex File", c.mainFile);
        if (c.exitText) {
            EXPECT_UT_EXIT(dfDoCommand(DF_DO_FIND, 0, 0, 0), c.exitText);
            std::vector<TestMessage> &shown = testMessages();
            // The exit text is itself the last message, so the one under test is second to last;
            // the size check keeps the index from wrapping.
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown[shown.size() - 2].text.rfind(c.firstMessage, 0), 0u) << shown[shown.size() - 2].text;
        } else {
            EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 2);
            EXPECT_TRUE(warned(c.firstMessage));
        }
        // Each row connects to a new simulator, so the port to the old one is closed first.
        // Nulling sim leaves no stale pointer in the fixture after the last row.
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(FirmwareUpdate, ARefusedSetUpUpdatesTheAlgorithmFromItsFile)
{
    std::string folder = testFolder() + "/hex";
    std::filesystem::create_directories(folder);
    // The ini names a single folder for HEX files, so both are copied together. Without the main
    // file the connect would end the program at the revision check, before any set-up could be
    // refused.
    for (const std::string &file : {std::string(FENNIC_SOURCE_DATA) + "/EEMC60.HEX",
                                    std::string(FENNIC_TEST_DATA) + "/firmware/EE2K4K8K.HEX"})
        std::filesystem::copy_file(file, folder + "/" + std::filesystem::path(file).filename().string());
    gsProgrammer refusing = gangProgrammer(0x1234, 11, 4);
    refusing.refuseSetup = true;
    refusing.algorithm = 0x99; /* "EE2K4K8K.HEX" */
    gang({refusing}, folder);
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    for (uint32_t word : {DF_STATUS_BEGIN | 0x20, DF_STATUS_END | 0x20, DF_STATUS_BEGIN | 0x21, DF_STATUS_END | 0x21})
        EXPECT_TRUE(reported(word)) << std::hex << word;
    std::string trace = gsTraceText(sim);
    // The range is 0x1B10 to 0x52CF. 0x1B10 is 16 bytes into its page, so the first page has 0x30
    // = 48 bytes and ends before 0x1B40.
    EXPECT_NE(trace.find("ee-algo E1 <AA 03 <03 1B <AA 10 <AA 52 <AA CF <AA <04 01 30 <AA 11 22 33 44 00"),
              std::string::npos)
        << "the first page stops at the 64-byte boundary";
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.algorithmWrites, 1u);
    // The last four bytes of the range, 0x52CC to 0x52CF; with the first data bytes in the trace
    // above, both ends of the file are covered.
    EXPECT_EQ(std::vector<uint8_t>(p.eeprom.begin() + 0x52CC, p.eeprom.begin() + 0x52D0),
              (std::vector<uint8_t>{0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(p.calibrations, 1u) << "the next attempt was set up";
}

TEST_F(FirmwareUpdate, AnAlgorithmFileThatCannotBeUsedLeavesTheEepromUntouched)
{
    struct FileCase {
        uint16_t algorithm;
        const char *message; /* the start of the last message */
    };
    // The first type's file cannot be opened. The second one's opens, but it was made for main
    // revision 2.100 while the programmer runs 2.101.
    const FileCase cases[] = {
        {0x98, "DF0007: Unable to open file "},
        {0x9A, "Error in updating algorithm.  Programmer(s) BB Fw Rev is 2.94 and\nFw Rev is 2.101, while HEX file "
               "Rev for the algorithm to be updated\nare BB Fw Rev 2.94. and Fw Rev 2.100"},
    };
    for (const FileCase &c : cases) {
        gsProgrammer refusing = gangProgrammer(0x1234);
        refusing.refuseSetup = true;
        refusing.algorithm = c.algorithm;
        gang({refusing}, std::string(FENNIC_TEST_DATA) + "/firmware");
        ASSERT_TRUE(dfInitComPort());
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        testClearMessages();
        // An exit caught here becomes a test failure, and the row still closes its port and stops
        // its simulator.
        try {
            EXPECT_EQ(dfSetupProgrammer(), DF_UPDATE_FAILED);
        } catch (const TestExit &e) {
            ADD_FAILURE() << e.text;
        }
        EXPECT_EQ(testLastMessage().rfind(c.message, 0), 0u) << testLastMessage();
        gsProgrammer p = gsGetProgrammer(sim, 0);
        EXPECT_EQ(p.algorithmWrites, 0u);
        EXPECT_TRUE(p.eeprom.empty()) << "no write began";
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
    // An unknown type is reported as an error before any programmer is needed: the last simulator
    // is already stopped here.
    EXPECT_UT_ERROR(dfUpdateAlgorithm(0x42), "DF0022:  Unknown dfAlgorithmType 0x42");
}

TEST_F(FirmwareUpdate, TheGangsBootBlocksMustAgree)
{
    testMakeLofDesign(TestLofHeader{});
    struct BootCase {
        std::vector<uint16_t> hi, lo; /* per programmer, gangs A, B, D */
        int32_t debug;
        uint16_t status;
        const char *warning; /* "" none */
    };
    // Revisions read as major and minor byte: 0x25E is 2.94, 0x232 is 2.50, 0x20A is 2.10.
    // Differing revisions are not refused as such: 0x20A beside 0x200 passes, while 0x228 beside
    // 0x20A asks for the first to be powered off. Likewise the pair 0x223 and 0x224 passes on a
    // lone programmer but is a mismatch beside one with 0x223 twice. A 0xFFFF revision warns
    // either way, and Debug 1 only changes the status to 0.
    const BootCase cases[] = {
        {{0x25E, 0x25E, 0x232}, {0, 0, 0}, 0, 7,
         "Programmers A, B already have current firmware boot block rev.\nPlease turn power off on these "
         "Programmers\nand update firmware boot block on the remaining\nProgrammers before proceeding."},
        {{0x25E, 0x232}, {0, 0}, 0, 7,
         "Programmer A already has current firmware boot block rev.\nPlease turn power off on this "
         "programmer\nand update firmware boot block on the remaining\nProgrammers before proceeding."},
        {{0x228, 0x20A}, {0, 0}, 0, 7,
         "Programmer A already has firmware boot block.\nPlease turn power off on this programmer\nand update "
         "firmware boot block on the remaining\nProgrammers before proceeding."},
        {{0x20A, 0x200}, {0, 0}, 0, 0, ""},
        {{0x25E, 0x25E}, {0x25E, 0}, 0, 0, ""},
        {{0xFFFF}, {0xFFFF}, 0, 7, "Programmer 4660-A not taken into account with\nHi 0xFFFF Lo 0xFFFF Main 0x0"},
        {{0xFFFF}, {0xFFFF}, 1, 0, "Programmer 4660-A not taken into account with\nHi 0xFFFF Lo 0xFFFF Main 0x0"},
        {{0x260}, {0}, 0, 7,
         "Programmer 4660-A has a Fw BB Rev of 2.96 which newer than\nthe current Fennic 1.0 installation Fw BB Rev "
         "of 2.94.  Please\nmake sure that the newest Fennic is installed to use this programmer."},
        {{0x25E}, {0x101}, 0, 7, "Programmer 4660-A Fw BB mismatches.  Please contact Halvorn."},
        {{0x223}, {0x224}, 0, 0, ""},
        {{0x223, 0x223}, {0x224, 0x223}, 0, 7, "Programmer 4660-A Fw BB mismatches.  Please contact Halvorn."},
        {{}, {}, 0, 7,
         "DF0028:  EEPROM situation not taken into account.  Please recordall programmer firmware version "
         "information and contact Halvorn."},
    };
    // The row with boot block 2.96 quotes this version string in its warning.
    utSnprintf((char *)dfInfoVersion(dfCurrentInfo()), DF_VERSION_SIZE, "%s", "Fennic 1.0");
    // Gang ids count letters from 1, so 4 is D. The array holds three entries, the most
    // programmers a row may have.
    const uint8_t gangs[] = {1, 2, 4};
    for (const BootCase &c : cases) {
        dfBuildProgs((uint32_t)c.hi.size());
        dfInfo_NumProgsConnected[dfCurrentInfo()] = (uint16_t)c.hi.size();
        for (uint32_t i = 0; i < c.hi.size(); i++) {
            uint32_t prog = dfGetProgByIndex(i);
            dfProg_HwId[prog] = (uint16_t)(0x1234 + i);
            dfProg_GangId[prog] = gangs[i];
            dfProg_EeHiBBRevNo[prog] = c.hi[i];
            dfProg_EeLoBBRevNo[prog] = c.lo[i];
        }
        // Written for every row, so the one row with Debug 1 does not change those after it.
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", c.debug);
        testClearMessages();
        EXPECT_EQ(dfCheckBootBlocks(), c.status) << std::hex << (c.hi.empty() ? 0 : c.hi[0]);
        std::vector<std::string> shown = warnings();
        if (*c.warning) {
            ASSERT_FALSE(shown.empty()) << c.warning;
            // Only the first warning is compared; further ones in the same row would go unnoticed.
            EXPECT_EQ(shown[0], c.warning);
        } else {
            EXPECT_TRUE(shown.empty()) << shown[0];
        }
    }
}

TEST_F(FirmwareUpdate, FirmwareWritesByKind)
{
    testMakeLofDesign(TestLofHeader{});
    startGang({gangProgrammer(0x1234)});
    struct KindCase {
        bool whole;
        uint16_t status;
        uint8_t pageSize; /* before the write */
        std::vector<Block> blocks;
        uint8_t pageSizeAfter;
        uint32_t prepared;
    };
    // A whole write joins the main and boot ranges into 0x8000 to 0xFEFC and 0x0000 to 0x7FFF;
    // status 12 selects the boot block alone, 13 the main firmware alone. The page size can change
    // between the two blocks: the whole write goes from 64 to 4, the boot-block write from 4 to
    // 64, and the new size stays in the info record.
    const KindCase cases[] = {
        {true, 0, 64, {{0x8000, 0xFEFC, 64}, {0x0000, 0x7FFF, 4}}, 4, 0},
        {false, 12, 4, {{0xFBA0, 0xFEFC, 4}, {0x0000, 0x19FF, 64}}, 64, 1},
        {false, 13, 64, {{0x8000, 0xFB9F, 64}, {0x1A00, 0x7FFF, 64}}, 64, 0},
    };
    // One gang serves all rows and its preparation count keeps running, so each row checks the
    // difference.
    uint32_t preparedBefore = 0;
    for (const KindCase &c : cases) {
        ASSERT_EQ(dfCountProgrammers(true), 1u) << "found again after the restart";
        dfInfo_EEPromPageSize[dfCurrentInfo()] = c.pageSize;
        uint32_t image = dfNewEEPromImage(0x10000);
        // The factor 7 makes neighbouring bytes differ and the status sets the rows apart. With
        // status 13, address 0xFB9F holds 0x66: 0x9F * 7 + 13 is 1126, cut to 8 bits.
        for (uint32_t i = 0; i < 0x10000; i++) dfEEPromData(image)[i] = (uint8_t)(i * 7 + c.status);
        gsClearTrace(sim);
        EXPECT_TRUE(dfProgramFirmware(c.whole, c.status)) << c.status;
        EXPECT_EQ(blocks(), c.blocks) << c.status;
        EXPECT_EQ(dfInfo_EEPromPageSize[dfCurrentInfo()], c.pageSizeAfter) << c.status;
        EXPECT_EQ(dfPT_.EEPromFirst, DF_NONE) << "the image is released";
        gsProgrammer p = gsGetProgrammer(sim, 0);
        EXPECT_EQ(p.prepared - preparedBefore, c.prepared) << c.status;
        preparedBefore = p.prepared;
        // Checking the bytes at both ends shows that the end address itself was written.
        for (const Block &b : c.blocks)
            for (uint32_t at : {b.start, b.end})
                EXPECT_EQ(p.eeprom[at], (uint8_t)(at * 7 + c.status)) << std::hex << at;
    }
    // Status 7 selects no address range unless the whole image is asked for.
    EXPECT_UT_EXIT(dfProgramFirmware(false, 7), "DF0019:  Unknown EEPROM start/stop addresses.");
}

TEST_F(FirmwareUpdate, TheApplicationsBootBlockAndIsrWrites)
{
    std::vector<gsProgrammer> programmers = {gangProgrammer(0x1234), gangProgrammer(0x0042)};
    programmers[1].bootRev = 0x0230; /* 2.48: an older boot block beside a current one */
    programmers[1].lowBootRev = 0;
    gang(programmers);
    ASSERT_TRUE(dfInitComPort());
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    std::string mainFile = std::string(FENNIC_SOURCE_DATA) + "/EEMC60.HEX";

    /* the boot blocks disagree: nothing goes out unless the check is switched off */
    gsClearTrace(sim);
    EXPECT_FALSE(dfUpdateFirmware(mainFile.c_str(), true));
    EXPECT_EQ(gsTraceText(sim), "");
    utIniSetBool("programmer", "DisableEECheckUpdateFW", true);
    EXPECT_TRUE(dfUpdateFirmware(mainFile.c_str(), true));
    EXPECT_EQ(blocks(), (std::vector<Block>{{0xFBA0, 0xFEFC, 32}, {0x0000, 0x19FF, 64}}));
    EXPECT_EQ(gsGetProgrammer(sim, 1).bootRev, 0x25E) << "every programmer took the write";
    EXPECT_EQ(dfPT_.EEPromFirst, DF_NONE);
    // The check is switched on again so that the next call has to pass it. Reaching the error
    // about the file, and not a boot-block refusal, shows that the gang now agrees.
    utIniSetBool("programmer", "DisableEECheckUpdateFW", false);
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    testClearMessages();
    EXPECT_FALSE(dfUpdateFirmware((testFolder() + "/NONE.HEX").c_str(), true)) << "after the restart the gang agrees";
    EXPECT_EQ(testLastMessage().rfind("DF0008: Unable to open file ", 0), 0u) << testLastMessage();

    /* the ISR: one page of 51 bytes, from boot block 2.43 on */
    struct IsrCase {
        uint8_t pageSize;
        uint16_t currentBoot;
        const char *error; /* "" written */
    };
    // 51 bytes do not fit a 4-byte page. 0x22A is 2.42, one below the lowest revision allowed. The
    // refused rows come first and must leave the trace empty.
    const IsrCase cases[] = {
        {4, 0x25E, "Cannot update an ISR of size 51 bytes,\nthe software can only update 4 byte size\nfor the first page."},
        {64, 0x22A, "DF0024:  This function should only be used\non firmware of rev 2.43 or higher."},
        {64, 0x25E, ""},
    };
    for (const IsrCase &c : cases) {
        dfInfo_EEPromPageSize[dfCurrentInfo()] = c.pageSize;
        // Overrides only the recorded revision; the simulated programmers keep their updated boot
        // block.
        dfInfo_CurrentEeBBRev[dfCurrentInfo()] = c.currentBoot;
        testClearMessages();
        gsClearTrace(sim);
        EXPECT_EQ(dfUpdateFirmwareIsr(mainFile.c_str()), *c.error == 0) << c.error;
        if (*c.error) {
            EXPECT_EQ(testLastMessage(), c.error);
            EXPECT_EQ(gsTraceText(sim), "");
        } else {
            std::string trace = gsTraceText(sim);
            // The range 0x0100 to 0x0132 is inclusive, 0x33 = 51 bytes, and equals the page length
            // sent after 01, so the ISR goes out as one page.
            EXPECT_NE(trace.find("ee-algo E1 <AA 03 <03 01 <AA 00 <AA 01 <AA 32 <AA <04 01 33 <AA"), std::string::npos)
                << trace.substr(0, 400);
        }
    }
}
