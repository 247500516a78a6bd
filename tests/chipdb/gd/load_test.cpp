/*
** load_test.cpp -- parts.dat: the program's own file, plain and
** enciphered, the grammar's accepted forms, every refusal and the line
** numbers of the messages.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbnames.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

/* The text source of the program's parts.dat and the built container. */
static const std::string sourcePartsFile = std::string(FENNIC_SOURCE_DIR) + "/data/parts.dat";
// The test that uses this file first requires it to be enciphered, so the same checks run once on
// plain text and once through deciphering.
static const std::string builtPartsFile = std::string(FENNIC_DATA_DIR) + "/parts.dat";

// The loader takes no path, and the database it fills is global. Each test therefore points the
// ini path at its own folder before loading and frees the tables afterwards, so no groups or
// symbols carry over into the next test.
class Load : public ::testing::Test {
protected:
    void SetUp() override { installAt(testFolder()); }
    void TearDown() override { gdFreeAll(); }
    /* fenx.ini (and so parts.dat) in the folder */
    static void installAt(const std::string &folder)
    {
        // Only the ini path is set, because the loader looks for parts.dat in the folder of that
        // file. The ini file itself need not exist.
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", folder.c_str());
    }
    // The name is relative, so this relies on the test folder being the current directory.
    // partsPath() spells the same file out in full, as the messages show it.
    static void writeParts(const std::string &bytes) { testWriteFile("parts.dat", bytes); }
    static std::string partsPath() { return testFolder() + "/parts.dat"; }
    // Builds the whole expected exit text: the headline, the support sentence with the default
    // address, a line end, then the detail. Tests compare against the complete text, so a change
    // to one of these parts shows up in many of them.
    static std::string fatal(const char *first, const std::string &added)
    {
        return std::string(first) + GD_MSG_SUPPORT + GD_SUPPORT_DEFAULT + "\n" + added;
    }
    // Line numbers in messages count from 0, so an error in the first line of a file is expected
    // as "At line no 0".
    static std::string corrupted(int line)
    {
        return fatal(GD_MSG_CORRUPTED, "At line no " + std::to_string(line));
    }
    // The result is copied into a std::string before the local buffer goes out of scope.
    static std::string text(GdResult r)
    {
        char buffer[GD_VALUE_SIZE];
        return gdStringVal(r, buffer);
    }
};

/* What the program reads of its own parts database. */
static void expectOwnParts(void)
{
    // One buffer serves each string read below, so a returned text must be used before the next
    // gdStringVal call overwrites it.
    char buffer[GD_VALUE_SIZE];
    struct Part {
        const char *name;
        uint32_t family;
        bool isVirtual;
    };
    for (Part p : {Part{"FNX6A10", KX_TARROX_2, false}, Part{"FNX6A10V", KX_TARROX_2, true},
                   Part{"fnx7b08", KX_TARROX_1, false}, Part{"FNX6A30", KX_TARROX_2, false},
                   Part{"FNX7M04", KX_TARROX_1, false}, Part{"FNX1E20", KX_ORLEND1, false},
                   Part{"FNX6A40", KX_TARROX_2, false}, Part{"FNX7M48", KX_TARROX_1, false},
                   Part{"FNX7M37", KX_TARROX_1, false}}) {
        // PartType is stored as a name. It is turned into a part type number and then into a
        // family, so this also checks that the names in parts.dat agree with the tables of the db
        // module.
        GdResult type = gdGetAttr(p.name, "PartType");
        // A failed ASSERT leaves only this helper. The calling test goes on with its remaining
        // checks.
        ASSERT_TRUE(gdFound(type)) << p.name;
        uint16_t partType = dbqPartTypeTableName(gdStringVal(type, buffer));
        EXPECT_EQ(dbqFamilyTypePartType(partType), p.family) << p.name;
        EXPECT_EQ(gdBoolVal(gdGetAttr(p.name, "IsVirtual")), p.isVirtual) << p.name;
    }
    EXPECT_STREQ(gdStringVal(gdGetAttr("FNX6A10V", "DevFileName"), buffer), "FNX6A10");
    EXPECT_TRUE(gdBoolVal(gdGetAttr("FNX6A10V", "IsRam")));
    EXPECT_EQ(gdDoubleVal(gdQuery("FNX6A10V", "corner", "Nominal", "VCC")), 3.3);
    EXPECT_EQ(gdIntVal(gdQuery("FNX6A10", "tool", "Sequencer", "NumMultiBit")), 2);
    // The same query finds 2 for FNX6A10. Here the attribute must be absent, which is not the same
    // as a stored 0.
    EXPECT_FALSE(gdFound(gdQuery("FNX6A30", "tool", "Sequencer", "NumMultiBit")));
    EXPECT_STREQ(gdStringVal(gdGetAttr("FNX6A30", "BinFileName"), buffer), "FNX6A30");
    EXPECT_EQ(gdDoubleVal(gdQuery("FNX7B08", "tool", "DelayModeler", "VCC")), 1.8);
    EXPECT_TRUE(gdBoolVal(gdGetAttr("FNX1E20", "IsMulvane")));
    EXPECT_EQ(gdDoubleVal(gdQuery("FNX1E20", "corner", "Nominal", "VCC")), 1.8);
    EXPECT_STREQ(gdStringVal(gdGetAttr("FNX7B08", "Technology"), buffer), "0.18um");
    // Absent, not false: a caller has to test gdFound before it reads the value.
    EXPECT_FALSE(gdFound(gdGetAttr("FNX7B08", "IsRam")));
}

TEST_F(Load, OwnPartsFileLoadsPlainAndEnciphered)
{
    std::string source = testReadFile(sourcePartsFile);
    ASSERT_FALSE(source.empty());
    writeParts(source);
    gdLoadPartsFile();
    expectOwnParts();

    std::string built = testReadFile(builtPartsFile);
    // Without this check a plain built file would pass the second half of the test and deciphering
    // would go untested.
    ASSERT_TRUE(enIsEnciphered((const uint8_t *)built.data(), (uint32_t)built.size()));
    // Moves the ini path to the data folder, so the next load reads the built file and not the
    // copy written above.
    installAt(FENNIC_DATA_DIR);
    gdLoadPartsFile();            /* the reload frees the first database */
    expectOwnParts();
    EXPECT_EQ(gdPT_.GroupDataUsed, 22u); /* the families and parts of data/parts.dat */
    EXPECT_TRUE(testMessages().empty());
    // Duplicates are written to the log without a message, so the empty message list above would
    // not reveal them.
    EXPECT_EQ(testReadFile(utLogFileName).find("Duplicate"), std::string::npos);
}

TEST_F(Load, NoPlainTextOrTemporaryFileReachesTheDisk)
{
    std::string source = testReadFile(sourcePartsFile);
    testWriteFile("plain.txt", source);
    // The key has to be set before enEncryptFile is called. It is the default key, with which the
    // loader must be able to read the file back.
    enInitKey(EN_DEFAULT_KEY, EN_KEY_LENGTH);
    ASSERT_TRUE(enEncryptFile("plain.txt", "parts.dat"));
    std::filesystem::remove("plain.txt");
    gdLoadPartsFile();   /* the log may be made by the first load */
    // The listing is taken after one load, so the log file is already in it and a further entry
    // can only come from the second load.
    std::vector<std::string> before = testFolderEntries(testFolder());
    gdLoadPartsFile();
    EXPECT_EQ(testFolderEntries(testFolder()), before);
    expectOwnParts();
}

TEST_F(Load, MissingUndecipherableAndEmptyFiles)
{
    // Nothing has been written to the folder yet, so this is the case of the missing file.
    EXPECT_UT_EXIT(gdLoadPartsFile(), fatal(GD_MSG_NOT_FOUND, partsPath()));

    writeParts("ab");   /* too short for a container */
    EXPECT_UT_EXIT(gdLoadPartsFile(), fatal(GD_MSG_DECRYPT, partsPath()));

    writeParts(std::string(4, '\0'));   /* a container of an empty text */
    // The two exits above left their texts in the message list. It is emptied so that the check
    // below sees this load alone.
    testClearMessages();
    gdLoadPartsFile();
    EXPECT_TRUE(testMessages().empty());
    EXPECT_EQ(gdPT_.GroupDataUsed, 0u);

    /* the support address is a setting of the installation */
    std::filesystem::remove("parts.dat");
    // The setting goes into the ini file and replaces the default address, which is why the
    // expected text is put together here and not by fatal().
    utIniSetString(GD_SUPPORT_SECTION, GD_SUPPORT_KEY, "help@fennic.example");
    EXPECT_UT_EXIT(gdLoadPartsFile(), std::string(GD_MSG_NOT_FOUND) + GD_MSG_SUPPORT +
                                          "help@fennic.example\n" + partsPath());
}

/* Values of the accepted forms, one attribute Aa of part Pp each. */
TEST_F(Load, AcceptedFormsAndTheirValues)
{
    struct Case {
        const char *attribute;
        std::string value;   /* as the expected result reads: text, int, bool 0/1, %g */
    } cases[] = {
        {"data bool Aa = 1", "1"},          {"data bool Aa = 0", "0"},
        {"data bool Aa = true", "1"},       {"data bool Aa = false", "0"},
        {"data double Aa = 5.0", "5"},      {"data double Aa = .5", "0.5"},
        {"data double Aa = -5.0", "-5"},    {"data int Aa = -2147483648", "-2147483648"},
        {"data Aa = Ident_9", "Ident_9"},   {"data Aa = \"two  words\"", "two  words"},
        {"data Aa = \"#not a comment\"", "#not a comment"},
        {"data string Aa = \"\"", ""},      {"data \"Aa\" = \"data\"", "data"},
        {"data Aa (\"tool\" : Sequencer) = Ab", "Ab"},
        {"data Aa = Ab # comment ; } {\n", "Ab"},
        {"\tdata\r\nAa\n=\n\n Ab", "Ab"},
        {"data Aa = Part", "Part"},         /* a keyword in another case is an identifier */
    };
    // The tables are set up afresh for each case. Otherwise the second Aa of Pp would be dropped
    // as a duplicate and the first case's value would answer.
    for (const Case &c : cases) {
        gdInitTables();
        // The closing semicolon and brace are added here on a new line, so a case holds just the
        // declaration.
        std::string file = std::string("part \"Pp\" {") + c.attribute + "\n;}";
        ASSERT_TRUE(gdParseText((const uint8_t *)file.data(), (uint32_t)file.size())) << file;
        GdResult r = gdGetAttr("Pp", "Aa");
        ASSERT_TRUE(gdFound(r)) << file;
        std::string got;
        // Each tag needs its own accessor, since reading a value with the accessor of another tag
        // ends in an assertion.
        switch (r.type) {
        case GD_OPTSTRING: got = text(r); break;
        case GD_OPTBOOL: got = gdBoolVal(r) ? "1" : "0"; break;
        case GD_OPTINT: got = std::to_string(gdIntVal(r)); break;
        case GD_OPTDOUBLE: {
            char area[32];
            // %g drops trailing zeros, so 5.0 is compared as "5" and .5 as "0.5".
            snprintf(area, sizeof area, "%g", gdDoubleVal(r));
            got = area;
            break;
        }
        }
        EXPECT_EQ(got, c.value) << file;
    }
}

TEST_F(Load, EveryMalformedFileIsRefusedAsCorruptedWithItsLine)
{
    const std::string longText(GD_VALUE_SIZE, 'x');
    struct Case {
        std::string file;
        int line;
    } cases[] = {
        {"part A { }", 0},                                   /* one-letter name */
        {"part Pp { data double Xx = 5; }", 0},               /* integer for a double */
        {"part Pp { data int Xx = 5.0; }", 0},                /* real for an int */
        {"part Pp { data int Xx = 2147483648; }", 0},         /* beyond 32 bits */
        {"part Pp { data Xx = 5; }", 0},                      /* untyped takes a name */
        {"part Pp {\n data Xx = Yy }", 1},                    /* no ';' */
        {"part Pp { data Xx = Yy; };", 0},                    /* ';' after a group */
        {"part Pp { data Xx (tool) = Yy; }", 0},              /* half a qualifier */
        {"Part Pp { }", 0},                                  /* keywords are lower case */
        {"part Pp { data Xx = Yy; }\n\n\"unclosed { }", 2},
        {"part Pp { data Xx = @; }", 0},
        {"part Pp { data Xx_ = _x; }", 0},
        {"part Pp { data int Xx = -; }", 0},
        {"part Pp { data double Xx = 1.; }", 0},
        {"part Pp {\n\n\n data string Xx = \"" + longText + "\"; }", 3},
        {"part Pp { data Xx = Yy; }\n# a comment\ndata", 2},  /* outside a group */
    };
    for (const Case &c : cases) {
        writeParts(c.file);
        // The expected line is where the scanner stood when the parser gave up. In the unclosed
        // string case two line ends come before the quote, which gives 2.
        EXPECT_UT_EXIT(gdLoadPartsFile(), corrupted(c.line));
        // A refused file must leave no groups behind, even when a complete group came before the
        // error.
        EXPECT_EQ(gdPT_.GroupDataUsed, 0u) << c.file;
    }
}

TEST_F(Load, BadBooleanIsShownWithItsLineThenEndsTheLoad)
{
    writeParts("part Pp {\n  data bool Aa = 1;\n  data bool Bb =\n 2\n ; }\n");
    EXPECT_UT_EXIT(gdLoadPartsFile(), corrupted(3));
    // Guards the index below: with fewer than two messages, size() - 2 would wrap around.
    ASSERT_GE(testMessages().size(), 2u);
    // The exit text is the last entry in the list, so the message about the Boolean is the one
    // before it.
    const TestMessage &shown = testMessages()[testMessages().size() - 2];
    EXPECT_EQ(shown.text, "Invalid Boolean Value at line no 3");
    EXPECT_EQ(shown.type, utMessageError);
    EXPECT_EQ(gdPT_.GroupDataUsed, 0u);
    // The symbol texts are released as well as the groups.
    EXPECT_EQ(gdSymStrings, nullptr);
}

TEST_F(Load, DuplicateIsLoggedWithTheLineOfItsValue)
{
    writeParts("part Pp {\n"
               "  data int Aa (tool : Sequencer) = 1;\n"
               "  data int AA (TOOL : sequencer) =\n"
               "\n"
               "    2\n"
               "  ;\n"
               "}\n");
    gdLoadPartsFile();
    EXPECT_EQ(gdIntVal(gdQuery("Pp", "tool", "Sequencer", "Aa")), 1);
    std::string log = testReadFile(utLogFileName);
    std::string line = "Duplicate Attribute at line no 4: Ignored Entry";
    size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    // The entry must be the very end of the log.
    EXPECT_EQ(log.size(), at + line.size());   /* no line end added */
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(Load, ParentChainThatLoopsOrIsNotATextIsRefused)
{
    struct Case {
        const char *file;
        const char *added;
    } cases[] = {
        {"part Pa { data Parent = Pb; } part Pb { data Parent = \"PA\"; }",
         "The Parent chain of Pa loops"},
        {"family Fa { } part Pz { data Parent = Fa; } part Pq { data Parent = Pq; }",
         "The Parent chain of Pq loops"},
        {"part Px { data Parent = Py; } part Py { data int Parent = 1; }",
         "The Parent of Py is not a string"},
    };
    for (const Case &c : cases) {
        writeParts(c.file);
        // The message names the group at fault, not a line, because the chain can be checked only
        // once the groups it refers to have been read. In the first case Pa leads to Pb, whose
        // "PA" matches Pa without regard to case.
        EXPECT_UT_EXIT(gdLoadPartsFile(), fatal(GD_MSG_CORRUPTED, c.added));
        EXPECT_EQ(gdPT_.GroupDataUsed, 0u);
    }
    /* a Parent naming no group just ends the chain */
    writeParts("part Pa { data Parent = Nowhere; data int Nn = 1; }");
    gdLoadPartsFile();
    EXPECT_EQ(gdIntVal(gdGetAttr("Pa", "Nn")), 1);
    // The search follows Parent to Nowhere, finds no such group and stops with a plain not found.
    EXPECT_FALSE(gdFound(gdGetAttr("Pa", "Other")));
}

TEST_F(Load, ByteAboveAsciiIsEchoedAndSkipped)
{
    /* it also ends a comment early, so what follows it is scanned */
    std::string file = "part \xE9Pp { data Aa = Bb; # caf\xE9 } \n";
    ::testing::internal::CaptureStdout();
    // Parsing succeeds only if the second byte ends the comment: the brace that closes the group
    // comes after it on the same line and would otherwise be swallowed.
    bool ok = gdParseText((const uint8_t *)file.data(), (uint32_t)file.size());
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    // Both skipped bytes appear on standard output, in order and with nothing else.
    EXPECT_EQ(out, "\xE9\xE9");
    EXPECT_EQ(text(gdGetAttr("Pp", "Aa")), "Bb");
}

TEST_F(Load, TokenOfTheBufferSizeOverflowsTheScanner)
{
    // Each text is parsed into fresh tables, so a group found afterwards comes from that text.
    auto parse = [](const std::string &file) {
        gdInitTables();
        return gdParseText((const uint8_t *)file.data(), (uint32_t)file.size());
    };
    // The longest token that fits, since one byte of the buffer is kept for the terminating zero.
    const std::string longest = "P" + std::string(GD_TOKEN_BUFFER - 2, 'p');   /* 1023 bytes */
    EXPECT_TRUE(parse("part " + longest + " { }"));
    EXPECT_NE(gdFindGroupByName(longest.c_str()), GD_NONE);
    // Each text holds one token of exactly GD_TOKEN_BUFFER bytes: a name, a run of line ends, a
    // comment and a quoted string. The string has 1022 characters plus its two quotes, 1024 in
    // all, so the quotes count too. White space and comments fill the buffer although they yield
    // no token.
    for (const std::string &file :
         {"part " + longest + "p { }", "part Pp { }" + std::string(GD_TOKEN_BUFFER, '\n'),
          "#" + std::string(GD_TOKEN_BUFFER - 1, 'c'),
          "part Pp { data Aa = \"" + std::string(GD_TOKEN_BUFFER - 2, 's') + "\"; }"}) {
        // The texts run to over a thousand bytes, so a failure shows only the first 24.
        SCOPED_TRACE(file.substr(0, 24));
        ::testing::internal::CaptureStderr();
        // The second text has a complete group Pp before the overflow, which makes the check after
        // the exit meaningful: that group must be gone as well.
        EXPECT_UT_EXIT(parse(file), "gdlex: Token buffer overflow");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "gdlex: Token buffer overflow\n");
        /* a host that goes on after its exit callback keeps nothing of the load */
        EXPECT_EQ(gdFindGroupByName("Pp"), GD_NONE);
    }
}

TEST_F(Load, PlainFileParsedByName)
{
    testWriteFile("plain.dat", "part Pp { data int Nn = 3; }");
    // The path is given directly, so neither the ini file nor the name parts.dat plays a part
    // here.
    EXPECT_TRUE(gdParseFile((testFolder() + "/plain.dat").c_str()));
    EXPECT_EQ(gdIntVal(gdGetAttr("Pp", "Nn")), 3);
    // The detail is the name just as it was passed, without a folder, and the headline differs
    // from that of a missing parts.dat.
    EXPECT_UT_EXIT(gdParseFile("absent.dat"), fatal(GD_MSG_MISSING, "absent.dat"));
}
