/*
** link_dat_file_test.cpp -- the link data file: its tokens and statements by
** a table, the pulse table the current part's sections fill, the file
** beside the settings file, the pulse bytes it gives a LOF file's link
** objects, and the table's release when the session ends or the chip
** database stops.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbstart.h"
#include "df/dfdo.h"
#include "df/dflinkdat.h"
#include "df/dfreset.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "lofwriter.h"
#include "partfixture.h"
#include "testsupport.h"

namespace {

class LinkDatFile : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
        testLoadPartsText();
    }
    void TearDown() override
    {
        dfFreeLinkDatTable();
        PartFixture::TearDown();
    }
};

/* The section of the current part around the entries of one pulse block. */
std::string pulseSection(const std::string &entries)
{
    return "part FNX6A10\nbegin\n  attribute pulse\n  begin\n" + entries + "\n  end\nend\n";
}

} // namespace

TEST_F(LinkDatFile, StatementsAndTokensByTable)
{
    const std::string longest(1023, 'n'); /* the longest token the scanner holds */
    struct Lookup {
        const char *key;
        uint16_t value; /* DF_NO_PULSE: not in the table */
    };
    struct Case {
        const char *what;
        std::string text;
        int16_t status;
        std::vector<std::string> warnings;
        std::vector<Lookup> lookups;
    } cases[] = {
        {"an empty file", "", 0, {}, {{"a", DF_NO_PULSE}}},
        {"comments only", "# one\n; two\n", 0, {}, {{"a", DF_NO_PULSE}}},
        {"lower-case keywords", pulseSection("a = 3"), 0, {}, {{"a", 3}}},
        {"upper-case keywords", "PART FNX6A10 BEGIN ATTRIBUTE PULSE BEGIN a = 3 END END", 0, {}, {{"a", 3}}},
        {"a keyword of mixed case is a name", "Part FNX6A10 begin attribute pulse begin a = 3 end end", 1,
         {"line no : 0 : Syntax error.\n"}, {{"a", DF_NO_PULSE}}},
        {"the part name in another case", "part fnx6a10 begin attribute Pulse begin a = 3 end end", 0, {}, {{"a", 3}}},
        {"another part's section", "part FNX7B08 begin attribute pulse begin a = 3 end end\n" + pulseSection("b = 4"),
         0, {}, {{"a", DF_NO_PULSE}, {"b", 4}}},
        {"another block's entries", "part FNX6A10 begin attribute flex begin a = 3 end attribute pulse begin b = 4 end end",
         0, {}, {{"a", DF_NO_PULSE}, {"b", 4}}},
        /* a value is kept in 8 bits: 255 is taken, a larger one warned at its line and dropped, never cut */
        {"255 and 0 kept, 256 dropped", pulseSection("a = 255 b = 0\nc = 256"), 0,
         {"line no : 5 : Value 256 is beyond 255.\n"}, {{"a", 255}, {"b", 0}, {"c", DF_NO_PULSE}}},
        {"a value past 32 bits dropped", pulseSection("a = 4294967297"), 0,
         {"line no : 4 : Value 4294967295 is beyond 255.\n"}, {{"a", DF_NO_PULSE}}},
        /* a token past the scanner's buffer ends the read at its line, keeping what came before */
        {"the longest name", pulseSection(longest + " = 4\nb = 5"), 0, {}, {{"b", 5}}},
        {"a name past the buffer", pulseSection("a = 3\n" + longest + "n = 4"), 1,
         {"line no : 5 : Token buffer overflow.\n"}, {{"a", 3}}},
        {"the later duplicate wins", pulseSection("a = 3 a = 5"), 0, {}, {{"a", 5}}},
        {"a quoted name with a blank and dots", pulseSection("\"X/H 1.2\" = 7"), 0, {}, {{"X/H 1.2", 7}, {"X/H", DF_NO_PULSE}}},
        {"a lone CR is a bad character on its line", pulseSection("a = 3\r b = 4"), 0,
         {"line no : 4 : Bad character in input..\n"}, {{"a", 3}, {"b", 4}}},
        {"a CR before a LF passes", "part FNX6A10\r\nbegin attribute pulse begin a = 3 end end\r\n", 0, {}, {{"a", 3}}},
        {"a real value is a syntax error", pulseSection("a = 3\nb = 4.5"), 1, {"line no : 5 : Syntax error.\n"},
         {{"a", 3}, {"b", DF_NO_PULSE}}},
        {"a block without entries", "part FNX6A10 begin attribute pulse begin end end", 1,
         {"line no : 0 : Syntax error.\n"}, {}},
        {"a missing equals sign", pulseSection("a 3"), 1, {"line no : 4 : Syntax error.\n"}, {}},
        {"a part name of any printable characters", "part #c\n FNX6A10 begin attribute pulse begin a=1 end end", 0, {},
         {{"a", 1}}},
        {"bytes from 0x80 up are skipped", pulseSection("a\x85 = 2"), 0, {}, {{"a", 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testClearMessages();
        EXPECT_EQ(dfReadLinkDatText(c.text.data(), (uint32_t)c.text.size()), c.status);
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        EXPECT_EQ(shown, c.warnings);
        for (const Lookup &l : c.lookups) EXPECT_EQ(dfLookupPulse("pulse", l.key), l.value) << l.key;
    }
}

TEST_F(LinkDatFile, TheFileBesideTheSettingsReplacesTheTable)
{
    testWriteFile(testFolder() + "/link.dat", pulseSection("\"X/1\" = 2\n\"P/3\" = 6"));
    EXPECT_EQ(dfReadLinkDat(), 0);
    EXPECT_EQ(dfLookupPulse("Pulse", "X/9,P/3"), 6u) << "the second name is found";
    remove((testFolder() + "/link.dat").c_str());
    EXPECT_EQ(dfReadLinkDat(), 0);
    EXPECT_EQ(dfLookupPulse("pulse", "X/1"), DF_NO_PULSE) << "a missing file leaves an empty table";
    EXPECT_NE(dfLinkDataTable, DF_NONE);
}

TEST_F(LinkDatFile, AMatchingEntryGivesALofLinkObjectItsPulses)
{
    struct Case {
        const char *what;
        const char *entries;
        const char *from, *to; /* on the file's body */
        uint8_t lk2Pulses;     /* LK2's pulse byte after the load */
        const char *warning;
    } cases[] = {
        {"a matching entry", "\"P/H.2.5.1\" = 9", nullptr, nullptr, 9, nullptr},
        {"an entry of 0", "\"P/H.2.5.1\" = 0", nullptr, nullptr, 3, nullptr},
        {"another link's entry", "\"P/H.2.5.2\" = 9", nullptr, nullptr, 3, nullptr},
        {"a pulse byte past the object", "\"P/H.2.5.1\" = 9", "QD10*\r\nK07400100020003040800*",
         "QD6*\r\nK074001000200*", 0,
         "LF0441:  The pulse byte of link object 2 lies past its 6 data bytes; link.dat's 9 pulses are not set."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile(testFolder() + "/link.dat", pulseSection(c.entries));
        std::string body = testLofBody(testFixtureLof());
        if (c.from) body.replace(body.find(c.from), strlen(c.from), c.to);
        testWriteFile("fixture.lof", testLofFile(body));
        testClearMessages();
        ASSERT_TRUE(lfLoadLof("fixture.lof")) << testLastMessage();
        EXPECT_EQ(testLastMessage(), c.warning ? c.warning : "");
        uint32_t links = lfFindLofOfType(LF_LOF_LINK);
        uint32_t lk1 = lfGetLofObjData(links, 0), lk2 = lfGetLofObjData(links, 1);
        EXPECT_EQ(lfObjDataK_Array(lk1)[8], 6) << "LK1 has no entry";
        if (!c.warning) {
            EXPECT_EQ(lfObjDataK_Array(lk2)[6], c.lk2Pulses);
        }
    }
}

TEST_F(LinkDatFile, TheTableIsReleasedWhenTheSessionEndsOrTheChipDatabaseStopsSoASecondLoadReadsAfresh)
{
    /* the chip database's stop comes as between two designs, or two runs of
       the benchmark, in one process: the session is not closed first */
    struct Case {
        const char *what;
        void (*end)(void);
    } cases[] = {{"the session ends", dfClose}, {"the chip database stops", dbStop}};
    testWriteFile(testFolder() + "/link.dat", pulseSection("\"P/H.2.5.1\" = 9"));
    testWriteFile("fixture.lof", testLofFile(testLofBody(testFixtureLof())));
    for (const Case &c : cases)
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            try {
                ASSERT_TRUE(lfLoadLof("fixture.lof")) << testLastMessage();
            } catch (const TestExit &e) {
                FAIL() << "exit: " << e.text;
            }
            EXPECT_EQ(dfLookupPulse("pulse", "P/H.2.5.1"), 9u);
            c.end();
            EXPECT_EQ(dfLinkDataTable, DF_NONE);
            /* the chip database closes and opens again with its tables cleared */
            load("FNX6A10");
            testLoadPartsText();
        }
}
