/*
** config_file_test.cpp -- the embedded-block configuration file of a design
** loaded on FNX2Z19 with its block file: what the scanner and grammar take
** and refuse, includes, settings in unrouted and routed designs (ROM wires
** linked in code to the design's VCC and GND nets), the warnings and the
** read errors, and the rules checked after the file.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "ef/efconfig.h"
#include "ls/lsload.h"
#include "te/teread.h"
#include "te/terules.h"
#include "efdesign.h"
#include "testsupport.h"

/* The design of efdesign.h, with helpers to read and route it. */
class ConfigFile : public EfDesign {
protected:
    /* Reads the text as the design's configuration file; the read's result. */
    static uint8_t read(const std::string &text)
    {
        testWriteFile("d.cfg", text);
        return efReadConfigFile("d.cfg");
    }
    static std::string value(const char *option)
    {
        return dbSymText(dbgOptStringValSym(dbqZebOptName(option)));
    }
    static bool said(const std::string &fragment)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    static std::string log()
    {
        std::string bytes = testReadFile(testFolder() + "/ef.log"), text;
        for (size_t i = 0; i < bytes.size(); i++)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
        return text;
    }
    static int count(const std::string &text, const std::string &fragment)
    {
        int n = 0;
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) n++;
        return n;
    }
    /* The design routed: each ROM wire of ZID on a route linked to a route
       of VCC (a 1 in `bits`, most significant first) or GND; a '-' leaves
       that wire without a route. */
    static void route(const std::string &bits)
    {
        dbsToolVersion(dbqToolOfType(DB_TOOL_ROUTER), 1);
        uint32_t info = dbfOptOInfo(dbqZebOptName("ZID"));
        std::vector<uint32_t> rom;
        for (uint32_t i = 0; i < dbgOInfosWire_(info); i++) rom.push_back(dbxOInfoWire(info, i));
        uint32_t spare = dbMainBlock.WireFirst;
        auto nextSpare = [&] {
            while (spare != db0Wire && (std::find(rom.begin(), rom.end(), spare) != rom.end() ||
                                        dbfWireRoute(spare) != db0Route))
                spare = dbnWire_(spare);
            return spare;
        };
        for (size_t i = 0; i < rom.size() && i < bits.size(); i++) {
            char bit = bits[bits.size() - 1 - i];
            if (bit == '-') continue;
            uint32_t romRoute = dbBuildRoute(db0Net, rom[i]);
            uint32_t net = bit == '1' ? dbgDesignNetVcc(dbDesign) : dbgDesignNetGnd(dbDesign);
            dbBuildLink(romRoute, dbBuildRoute(net, nextSpare()));
        }
    }
};

TEST_F(ConfigFile, WhatTheScannerAndGrammarTake)
{
    struct Case {
        const char *what;
        std::string text;
        const char *error; /* nullptr: read */
    } cases[] = {
        {"empty", "", nullptr},
        {"a comment with its line end", "# nothing here\n", nullptr},
        {"a last comment without line end", "; nothing here", "line 1: Bad character in input"},
        {"radix, declaration and setting", "RADIX = hex\nzeboption \"AF_INT_PIN\" maxlen 8 default \"00000000\"\n"
                                           "AF_INT_PIN = \"00000001\"\n", nullptr},
        {"a declaration after a setting", "RADIX = BIN\nZID = \"0001\"\nzeboption \"X\" maxlen 8 default \"0\"\n",
         "line 3: Syntax error"},
        {"a declaration without radix", "zeboption \"X\" maxlen 8 default \"0\"\n", "line 1: Syntax error"},
        {"a declaration of more bits than an option holds",
         "RADIX = BIN\nzeboption \"X\" maxlen 65535 default \"0\"\nzeboption \"Y\" maxlen 65536 default \"0\"\n",
         "line 3: option Y declares maxlen 65536, more than the 65535 bits an option can hold"},
        /* an integer is a signed 32-bit value: a larger one is refused, not cut to one that fits */
        {"a maxlen past 32 bits", "RADIX = BIN\nzeboption \"X\" maxlen 4294967297 default \"0\"\n",
         "line 2: Integer 4294967297 is beyond 2147483647"},
        {"a range index past 32 bits", "ZID[2147483647] = \"1\"\nZID[2147483648] = \"1\"\n",
         "line 2: Integer 2147483648 is beyond 2147483647"},
        {"a name declared twice",
         "RADIX = BIN\nzeboption \"TWICE\" maxlen 4 default \"0\"\nzeboption \"TWICE\" maxlen 2 default \"0\"\n",
         "line 3: option TWICE already defined"},
        {"a declaration of an option the sequencer has", "RADIX = BIN\nzeboption \"ZMODE\" maxlen 2 default \"0\"\n",
         "line 2: option ZMODE already defined"},
        {"radix is a name", "radix = HEX\n", "line 1: Syntax error"},
        {"Hex is a name", "RADIX = Hex\n", "line 1: Syntax error"},
        {"ranges", "ZID[3] = \"1\"\nZID[7:0] = \"0101\"\n", nullptr},
        {"a setting over three lines", "ZID\n=\n\"0011\"\n", nullptr},
        {"a bare value", "ZID = 0101\n", "line 1: Syntax error"},
        {"a byte above 0x7F in a value", "ZID = \"01\xC3\"\n", "line 1: Bad character in input"},
        {"a byte above 0x7F in a comment", "# caf\xC3\n", "line 1: Bad character in input"},
        {"a byte above 0x7F between tokens", "\nZID \xC3= \"01\"\n", "line 2: Bad character in input"},
        {"a lone CR", "ZID = \"01\"\r ZMODE = \"1\"\n", "line 1: Bad character in input"},
        {"a lone CR in a comment and CR LF line ends", "# a\rb\r\nZID = \"0101\"\r\n", nullptr},
        {"a minus before an integer", "ZID[-3] = \"1\"\n", "line 1: Bad character in input"},
        {"a negative number with a point", "ZID = -1.5\n", "line 1: Syntax error"},
        {"an unclosed string", "\n\nZID = \"0101\n", "line 3: Bad character in input"},
        {"an underscore first", "_ZID = \"0101\"\n", "line 1: Bad character in input"},
        {"a keyword with more name characters", "defaults = \"1\"\nhex2 = \"0\"\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testClearMessages();
        uint8_t result = read(c.text);
        if (!c.error) {
            EXPECT_EQ(result, 1) << testLastMessage();
            EXPECT_TRUE(testMessages().empty()) << testLastMessage();
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(said(std::string("EF0000: Error reading file d.cfg, ") + c.error)) << testLastMessage();
        }
    }
    /* the declaration's option: design data, eight unbound wires */
    uint16_t pin = dbqZebOptName("af_int_pin");
    ASSERT_NE(pin, db0Opt);
    EXPECT_EQ(dbgOptIsDesignData(pin), 1);
    EXPECT_EQ(dbgOInfoMaxLen(dbfOptOInfo(pin)), 8u);
    EXPECT_EQ(value("AF_INT_PIN"), "00000001");
    EXPECT_EQ(efRadix, 2) << "the last radix statement read";
}

TEST_F(ConfigFile, IncludesNestSixteenDeepAndNameTheirOwnLines)
{
    testWriteFile("inc.cfg", "ZMODE = \"10\"\nZID = \"0011\" $\n");
    testClearMessages();
    EXPECT_EQ(read("ZID = \"0001\"\ninclude \"inc.cfg\"\n"), 0);
    EXPECT_TRUE(said("EF0000: Error reading file inc.cfg, line 2: Bad character in input")) << testLastMessage();
    EXPECT_EQ(value("ZMODE"), "10") << "settings before the error stay";

    /* a missing file is logged and skipped; the included text takes the place of the include */
    testWriteFile("half.cfg", "\"0110\"\n");
    EXPECT_EQ(read("include \"nowhere.cfg\"\nZID = include \"half.cfg\"\n"), 1) << testLastMessage();
    EXPECT_EQ(value("ZID"), "0110");
    EXPECT_NE(log().find("File nowhere.cfg can not be opened for reading"), std::string::npos);

    /* sixteen nested includes are read, a seventeenth is an error */
    for (int depth : {16, 17}) {
        SCOPED_TRACE(depth);
        for (int i = 1; i <= depth; i++)
            testWriteFile("n" + std::to_string(i) + ".cfg",
                          i < depth ? "include \"n" + std::to_string(i + 1) + ".cfg\"\n" : "ZMODE = \"01\"\n");
        testClearMessages();
        uint8_t result = read("include \"n1.cfg\"\n");
        if (depth == 16) {
            EXPECT_EQ(result, 1) << testLastMessage();
            EXPECT_EQ(value("ZMODE"), "01");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(said("Include files nested deeper than 16: n17.cfg")) << testLastMessage();
        }
    }
    /* a file that includes itself ends the same way */
    testWriteFile("self.cfg", "include \"self.cfg\"\n");
    EXPECT_EQ(read("include \"self.cfg\"\n"), 0);
}

TEST_F(ConfigFile, UnroutedSettingsStandWhateverTheirCharacters)
{
    EXPECT_EQ(read("zid = \"0101\"\nNOSUCH = \"1\"\n"), 1);
    EXPECT_EQ(value("ZID"), "0101") << "names match without regard to case; unknown ones are skipped";
    testClearMessages();
    EXPECT_EQ(read("ZID = \"12\"\nZMODE = \"1\"\nZMODE = \"11\"\n"), 1);
    EXPECT_EQ(value("ZID"), "12");
    EXPECT_EQ(value("ZMODE"), "11") << "the last setting wins";
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(ConfigFile, RoutedSettingsMustAgreeWithTheRomWires)
{
    route("0101");
    struct Case {
        const char *setting;
        const char *stands; /* the value after it */
        const char *warning; /* nullptr: none */
    } cases[] = {
        {"ZID = \"0101\"", "0101", nullptr},
        {"ZID = \"101\"", "101", nullptr},      /* the missing high bit checks as GND */
        {"ZID = \"10101\"", "10101", nullptr},  /* stored whole, its low bits compared */
        {"ZID = \"1101\"", "10101", "Some settings in the ZEB Configuration file were ignored"},
        {"ZID = \"01x1\"", "10101", "Some settings in the ZEB Configuration file were invalid"},
        {"ZMODE = \"11\"", "10101", nullptr},   /* ZMODE has no ROM wires */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        testClearMessages();
        EXPECT_EQ(read(std::string(c.setting) + "\n"), 1);
        EXPECT_EQ(value("ZID"), c.stands);
        if (!c.warning) {
            EXPECT_TRUE(testMessages().empty()) << testLastMessage();
        } else {
            ASSERT_EQ(testMessages().size(), 1u);
            EXPECT_EQ(testMessages()[0].text, c.warning);
        }
    }
    EXPECT_NE(log().find("File d.cfg, line 1:Value of ZID inconsistent with value saved in design.  Setting ignored."
                         "  Change the setting through Torbel\n"),
              std::string::npos);
    EXPECT_NE(log().find("File d.cfg, line 1:Invalid Value: 01x1\n"), std::string::npos);

    /* several warnings of a read: one heading, a line each, one warning of each kind */
    testClearMessages();
    EXPECT_EQ(read("ZID = \"2\"\nZID = \"3\"\nZID = \"1111\"\n"), 1);
    std::string text = log();
    EXPECT_EQ(count(text, "*** ZEB Configuration File Warnings *** "), 3) << "one in each of the three reads that warned";
    EXPECT_NE(text.find("File d.cfg, line 2:Invalid Value: 3\n"), std::string::npos);
    ASSERT_EQ(testMessages().size(), 2u);
    EXPECT_EQ(testMessages()[0].text, "Some settings in the ZEB Configuration file were invalid");
    EXPECT_EQ(testMessages()[1].text, "Some settings in the ZEB Configuration file were ignored");
}

TEST_F(ConfigFile, AWireWithoutItsRouteMakesTheSettingInconsistent)
{
    route("-101");
    EXPECT_EQ(read("ZID = \"0101\"\n"), 1);
    EXPECT_EQ(value("ZID"), "0001");
    EXPECT_TRUE(said("were ignored"));
    /* an option the file declares has no wires: its setting stands */
    testClearMessages();
    EXPECT_EQ(read("RADIX = BIN\nzeboption \"ZNEW\" maxlen 4 default \"0000\"\nZNEW = \"1010\"\n"), 1);
    EXPECT_EQ(value("ZNEW"), "1010");
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(ConfigFile, TheLoadReadsTheDesignsFileAndTheRulesJudgeIt)
{
    /* no file: nothing to read */
    EXPECT_EQ(efLoadConfigFile(), 1u);

    testWriteFile("d.cfg", "ZMODE = \"11\"\n");
    EXPECT_EQ(efLoadConfigFile(), 1u);
    uint32_t errors = 0, warnings = 0;
    testClearMessages();
    teCheckConfigRules(4, &errors, &warnings);
    EXPECT_EQ(testLastMessage(), "ZEB Configuration Verification Results:\n\nTotal Errors: 0, Total Warnings: 1\n"
                                 "Please See ZEB Configuration Tool for Details.");

    testWriteFile("d.cfg", "ZID = \"0000\"\nZMODE = \"01\"\n# the end");
    testClearMessages();
    EXPECT_FALSE(UT_PROTECT([] { efLoadConfigFile(); }));
    ASSERT_EQ(testMessages().size(), 2u);
    EXPECT_EQ(testMessages()[0].text, "EF0000: Error reading file d.cfg, line 3: Bad character in input");
    EXPECT_EQ(testMessages()[1].text, "EF0004: Could not load ZEB Configuration file");
    EXPECT_EQ(value("ZID"), "0000") << "settings before the error stay";
    testClearMessages();
    teCheckConfigRules(4, &errors, &warnings);
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(warnings, 0u);
    EXPECT_EQ(testLastMessage(), "ZEB Configuration Verification Results:\n\nTotal Errors: 1, Total Warnings: 0\n"
                                 "Please See ZEB Configuration Tool for Details.");
}

/* A match past the buffer is a read error at the line it starts on; the
   program goes on and the next read is whole. */
TEST_F(ConfigFile, ATokenPastTheBufferIsAReadError)
{
    /* a value of 1022 digits is a token of 1024 characters with its quotes; one more is too long */
    EXPECT_EQ(read("ZID = \"" + std::string(1022, '1') + "\"\n"), 1) << testLastMessage();
    const std::string big(2000, 'z');
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"ZID = \"" + std::string(1023, '1') + "\"\n", 1},
        {"ZID = \"0000\"\n" + big + " = \"1\"\n", 2},
        {"ZID = \"0000\"\n\n# " + big + "\n", 3},
        {"ZID =" + std::string(2000, ' ') + "\"0000\"\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        testClearMessages();
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(c.text), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testLastMessage(),
                  "EF0000: Error reading file d.cfg, line " + std::to_string(c.line) + ": Token buffer overflow");
        EXPECT_EQ(read("ZID = \"0101\"\n"), 1) << testLastMessage();
        EXPECT_EQ(value("ZID"), "0101");
    }
}
