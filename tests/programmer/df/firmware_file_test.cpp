/*
** firmware_file_test.cpp -- reading firmware files: revision lines, HEX
** records into the EEPROM image, the faults that refuse the file, and
** the revision check of the connected programmers against the main file.
*/
#include <gtest/gtest.h>

#include <fstream>

#include "df/dfdo.h"
#include "df/dfhex.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "gangfixture.h"
#include "lofdesign.h"

class FirmwareFile : public GangFixture {
protected:
    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = testFolder() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(FirmwareFile, HexRecordsByTable)
{
    testMakeLofDesign(TestLofHeader{});
    struct HexCase {
        const char *records; /* after the two revision lines */
        const char *errorText;  /* "" when the file loads */
        uint32_t length;        /* image bytes when it loads */
    };
    const HexCase cases[] = {
        {":0219FE00025E87\r\n:02FB9E000265FE\r\n\r\n:02FEFB00025EA5\r\n:00000001FF\r\n", "", 0x10000},
        {":0219fe00025e87\n:02fb9e000265fe\n:02fefb00025ea5\n", "", 0xFEFD},
        {":0100FF000055\n:0219FE00025E87\n:02FB9E000265FE\n:02FEFB00025EA5\n", "", 0xFEFD}, /* sum 0 before 55 */
        {":0219FE00025E88\n", "DF0004: Checksum error in EEPROM file - dfCheckSum: 0x1", 0},
        {":02 19FE00025E87\n", "DF0001: Incomplete data line in EEPROM file - high:  ", 0},
        {"x0219FE00025E87\n", "DF0003: Format error in EEPROM file - c: x", 0},
        {":0219FE00025E8\n", "DF0002: Incomplete data line in EEPROM file - low: ", 0},
    };
    for (const HexCase &c : cases) {
        std::string path = write("EEMC60.HEX", std::string("version 606\nversion 613\n") + c.records);
        if (*c.errorText) {
            /* the file's fault refuses the read, shown; nothing of the file is kept */
            SCOPED_TRACE(c.errorText);
            testClearMessages();
            uint16_t status = 0;
            try {
                status = dfLoadMainHexFile(path.c_str());
            } catch (const TestExit &e) {
                ADD_FAILURE() << "the program ended: " << e.text;
                continue;
            }
            EXPECT_EQ(status, 7);
            EXPECT_EQ(testLastMessage().rfind(c.errorText, 0), 0u) << testLastMessage();
            EXPECT_EQ(dfPT_.EELineUsed, 0u);
            EXPECT_EQ(dfLoadHexImage(path.c_str()), false);
            uint16_t bootRev = 0, mainRev = 0;
            EXPECT_EQ(dfLoadAlgorithmHexFile(path.c_str(), &bootRev, &mainRev), 7);
            continue;
        }
        uint16_t status = 0;
        try {
            status = dfLoadMainHexFile(path.c_str());
        } catch (const TestExit &e) {
            ADD_FAILURE() << e.text;
            continue;
        }
        EXPECT_EQ(status, 12) << "current revisions 0 are older";
        ASSERT_NE(dfPT_.EEPromFirst, DF_NONE);
        EXPECT_EQ(dfEEProm_Length[dfPT_.EEPromFirst], c.length);
        EXPECT_EQ(dfEEPromData(dfPT_.EEPromFirst)[0xFB9F], 0x65);
    }
    /* a main firmware cell that contradicts the revision lines refuses the file: no image, the cell named */
    std::string path =
        write("EEMC60.HEX", "version 606\nversion 613\n:0219FE00025E87\n:02FB9E000266FD\n:02FEFB00025EA5\n");
    testClearMessages();
    EXPECT_EQ(dfLoadMainHexFile(path.c_str()), 7);
    EXPECT_EQ(dfPT_.EEPromFirst, DF_NONE);
    const std::string text = testLastMessage();
    EXPECT_EQ(text.rfind("DFxxxx:  df\\dfhex ", 0), 0u) << text;
    EXPECT_NE(text.find("\nHEX eemain address 0xFB9E does not match version string\nHEX: 0x266,  string:  0x265"),
              std::string::npos)
        << text;
}

TEST_F(FirmwareFile, RevisionLinesAndTheProgrammersCheck)
{
    testMakeLofDesign(TestLofHeader{});
    std::string longLine = "version " + std::string(600, '6') + "\nversion 613\n";
    struct LineCase {
        std::string text;
        int32_t value;
    };
    /* a revision is compared in 16 bits: one outside them is refused, not cut */
    const LineCase cases[] = {{"version 606\n", 606}, {"Version 606\n", -1},   {"version   42abc\n", 42},
                              {"version x\n", 0},     {longLine, -1},         {"version 65535\n", 65535},
                              {"version 65536\n", -1}, {"version -1\n", -1}};
    for (const LineCase &c : cases) {
        std::string path = write("rev.hex", c.text);
        uint16_t file = utFopenRead(path.c_str());
        ASSERT_NE(file, UT_NO_FILE);
        testClearMessages();
        EXPECT_EQ(dfReadHexFileVersion(file), c.value) << c.text.substr(0, 20);
        if (c.text == "version 65536\n") {
            EXPECT_EQ(testLastMessage(), "DF0000: Version 65536 of EEPROM file is outside 0 to 65535");
        }
        utFclose(file);
    }

    /* the main file defaults to EEMC60.HEX in the folder of fenx.ini */
    EXPECT_EQ(std::string(dfMainHexFilePath()), testFolder() + "/EEMC60.HEX");

    /* a missing main file is 7, which the update prompt cannot take */
    utIniSetString("Paths", "Hex Files", testFolder().c_str());
    utIniSetString("Paths", "Main Hex File", "NONE.HEX");
    testClearMessages();
    EXPECT_EQ(dfCheckFirmwareRevs(), 7);
    /* the folder and the file name joined with '/' */
    EXPECT_EQ(testLastMessage(), "DF0005: Unable to open file " + testFolder() + "/NONE.HEX");
    EXPECT_UT_EXIT(dfFirmwareUpdatePrompt(), "DF0751:  Unknown returnVal 0x7");

    /* an illegal boot block stops the check before the file is read, and the connect with it */
    dfBuildProgs(1);
    uint32_t prog = dfGetProgByIndex(0);
    dfProg_HwId[prog] = 0x1234;
    dfProg_GangId[prog] = 1;
    dfProg_EeHiBBRevNo[prog] = 0;
    dfProg_EeCodeGood[prog] = 1;
    testClearMessages();
    EXPECT_EQ(dfFirmwareUpdatePrompt(), 2);
    EXPECT_TRUE(warned("Programmer 4660-A Fw BB Rev 0.0 is illegal. Please contact Halvorn."));
}
