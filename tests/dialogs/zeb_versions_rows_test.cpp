/*
** zeb_versions_rows_test.cpp -- the ZEB Versions dialog's rows: which
** parts fenx.ini lists, the versions read from the parts' ini files in the
** data folder, the installation text, and the texts a row draws (a list
** box's error values ending the program).
*/
#include <gtest/gtest.h>

#include <filesystem>

#include "dc/dczebversions.h"
#include "testsupport.h"

namespace {

/* The data folder of the fictional block parts, beside fenx.ini. */
std::string dataDir(void) { return testFolder() + "/data"; }

void writeFile(const std::string &relative, const std::string &text)
{
    std::filesystem::path path = dataDir() + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    testWriteFile(path.string(), text);
}

/* The settings file fenx.ini in the test's folder, the program's own. */
void writeFenxIni(const std::string &text)
{
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
    testWriteFile(testFolder() + "/fenx.ini", text);
}

/* Part ZB10 at version v2 with packages PQ44 (v2a) and TQ64 (v1). */
void writeZb10(void)
{
    writeFile("ZB10/ZB10.ini", "[PartInfo]\r\nLatest=v2\r\n");
    writeFile("ZB10/v2/v2.ini", "[PackageInfo]\r\nPackages=PQ44.ini,TQ64.ini\r\n"
                                "[PQ44]\r\nLatest=v2a\r\n[TQ64]\r\nLatest=v1\r\n");
}

/* Part ZB20 at version r1 with package CB16 (r1). */
void writeZb20(void)
{
    writeFile("ZB20/ZB20.ini", "[PartInfo]\r\nLatest=r1\r\n");
    writeFile("ZB20/r1/r1.ini", "[PackageInfo]\r\nPackages=CB16.pkg\r\n[CB16]\r\nLatest=r1\r\n");
}

/* Each row as "part|part version|package|package version". */
std::vector<std::string> rowTexts(const std::vector<dcZebRow> &rows)
{
    std::vector<std::string> texts;
    for (const auto &r : rows)
        texts.push_back(r.PartName + "|" + r.PartVersion + "|" + r.PackageName + "|" + r.PackageVersion);
    return texts;
}

} // namespace

TEST(ZebVersionsRows, ListedPartsGiveOneRowPerPackage)
{
    struct Case {
        const char *what;
        const char *database; /* section "database" of fenx.ini */
        std::vector<std::string> rows;
    } cases[] = {
        {"a part file with an extension and two packages",
         "Part1=ZB10.zeb\r\nZB10IsSzeb=TRUE\r\n",
         {"ZB10|v2|PQ44|v2a", "ZB10|v2|TQ64|v1"}},
        {"a gap in the numbering ends the list",
         "Part1=ZB10\r\nPart3=ZB20\r\nZB10IsSzeb=TRUE\r\nZB20IsSzeb=TRUE\r\n",
         {"ZB10|v2|PQ44|v2a", "ZB10|v2|TQ64|v1"}},
        {"IsSzeb in lower case does not list the part, the next one still counts",
         "Part1=ZB10\r\nPart2=ZB20.zeb\r\nZB10IsSzeb=true\r\nZB20IsSzeb=TRUE\r\n",
         {"ZB20|r1|CB16|r1"}},
        {"a part without IsSzeb is not listed",
         "Part1=ZB10\r\n",
         {}},
        {"a part without its ini files adds no row",
         "Part1=ZB99.zeb\r\nPart2=ZB20\r\nZB99IsSzeb=TRUE\r\nZB20IsSzeb=TRUE\r\n",
         {"ZB20|r1|CB16|r1"}},
        {"no parts at all",
         "",
         {}},
    };
    writeZb10();
    writeZb20();
    for (const auto &c : cases) {
        writeFenxIni(std::string("[database]\r\n") + c.database);
        EXPECT_EQ(rowTexts(dcFillZebVersions(dataDir().c_str())), c.rows) << c.what;
    }
}

TEST(ZebVersionsRows, PackageListsAndEditsAreReadAsTheyStand)
{
    writeFenxIni("[database]\r\nPart1=ZB30\r\nZB30IsSzeb=TRUE\r\n");
    writeFile("ZB30/ZB30.ini", "[PartInfo]\r\nLatest=b3\r\n");
    /* Empty names between commas are skipped; a package without a section
       has an empty version. */
    writeFile("ZB30/b3/b3.ini", "[PackageInfo]\r\nPackages=,QF32.ini,,SO8,\r\n[QF32]\r\nLatest=b3c\r\n");
    EXPECT_EQ(rowTexts(dcFillZebVersions(dataDir().c_str())),
              (std::vector<std::string>{"ZB30|b3|QF32|b3c", "ZB30|b3|SO8|"}));

    /* Nothing is cached: a newer version shows at the next filling. */
    writeFile("ZB30/ZB30.ini", "[PartInfo]\r\nLatest=b4\r\n");
    writeFile("ZB30/b4/b4.ini", "[PackageInfo]\r\nPackages=QF32.ini\r\n[QF32]\r\nLatest=b4a\r\n");
    EXPECT_EQ(rowTexts(dcFillZebVersions(dataDir().c_str())), (std::vector<std::string>{"ZB30|b4|QF32|b4a"}));

    /* An empty package list adds no row. */
    writeFile("ZB30/b4/b4.ini", "[PackageInfo]\r\nPackages=\r\n");
    EXPECT_TRUE(dcFillZebVersions(dataDir().c_str()).empty());
}

TEST(ZebVersionsRows, InstallationText)
{
    struct Case {
        const char *system; /* section "system" of fenx.ini */
        const char *text;
    } cases[] = {
        {"install=Demo Bench\r\nZEBInstall=Blocks 2.1\r\n", "Blocks 2.1"},
        {"install=Demo Bench\r\n", "Demo Bench"},
        {"", DC_ZEB_UNKNOWN_INSTALL},
    };
    for (const auto &c : cases) {
        writeFenxIni(std::string("[system]\r\n") + c.system);
        EXPECT_EQ(dcZebInstallText(), c.text) << c.system;
    }
}

TEST(ZebVersionsRows, RowTextsAndBadItemData)
{
    dcZebRow row{"ZB10", "v2a", "v2", "PQ44"};
    std::vector<dcListText> texts = dcZebRowTexts((intptr_t)&row);
    ASSERT_EQ(texts.size(), 4u);
    const struct {
        int x;
        const char *text;
    } expected[] = {{0, "ZB10"}, {75, "v2"}, {150, "PQ44"}, {250, "v2a"}};
    for (size_t i = 0; i < texts.size(); i++) {
        EXPECT_EQ(texts[i].x, expected[i].x) << i;
        EXPECT_EQ(texts[i].text, expected[i].text) << i;
    }
    EXPECT_TRUE(dcZebRowTexts(0).empty());
    EXPECT_UT_EXIT(dcZebRowTexts(-1), "DCxxxx:  listbox return value of 0xFFFFFFFF is bad");
    EXPECT_UT_EXIT(dcZebRowTexts(-2), "DCxxxx:  listbox return value of 0xFFFFFFFE is bad");
}
