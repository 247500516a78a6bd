/*
** master_lof_test.cpp -- the master LOF set of FNX6A30: every link of the
** part's all-links enumeration, once and in order, over T / L + 1 part
** files of L links (T = fwCountAllLinks), each a complete LOF that the
** reader loads; the part file names; MasterLOFLinks 0; numbering past 255
** files without overwriting.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "df/dficc.h"
#include "df/dflinknames.h"
#include "lf/lfmaster.h"
#include "lf/lfread.h"
#include "sq/sqinit.h"
#include "writerfixture.h"

namespace {

// Generates master LOF sets and loads the part files back to compare them with the part's own link
// enumeration. Tests set the links per file, call lfGenerateLof on set.lof, read set_1.lof onwards
// through loadPart and check the names against allLinkNames. Switches and part files outlive a
// single generation, so the fixture resets the switches and clears old files, and tests delete the
// files they made. A separate test checks how part file names are formed, without any design.
class MasterLof : public LofWriterDesign {
protected:
    void SetUp() override
    {
        LofWriterDesign::SetUp();
        setProgrammerSwitch(LF_INI_MASTER, "TRUE");
        // The prefix test catches part files left by an earlier run, which would otherwise fail
        // the check that no extra file was written.
        for (const std::string &f : testFolderEntries(testFolder()))
            if (f.rfind("set_", 0) == 0) remove((testFolder() + "/" + f).c_str());
    }
    void TearDown() override
    {
        setProgrammerSwitch(LF_INI_MASTER, "FALSE");
        setProgrammerSwitch("ProgramArraySecu", "FALSE");
        // Put back here because the tests change these values and a failed assertion would skip a
        // reset at their end.
        setProgrammerSwitch(LF_INI_MASTER_LINKS, "500000");
        LofWriterDesign::TearDown();
    }
    std::string part(uint32_t n) const { return testFolder() + "/set_" + std::to_string(n) + ".lof"; }
    /* The names of the all-links enumeration, in order. */
    static std::vector<std::string> allLinkNames(void)
    {
        std::vector<std::string> out;
        bool existed = false;
        sqInit(); /* links the part lacks are made as the walk reaches them */
        dfInfo_SqInit[dfCurrentInfo()] = 1;
        // DF_NONE both starts and ends the walk. Links already present and links made on the way
        // are wanted alike, so existed is not looked at.
        for (uint32_t l = dfNextLink(DF_NONE, &existed); l != DF_NONE; l = dfNextLink(l, &existed))
            out.push_back(dbgLinkName(l));
        dfInfo_SqInit[dfCurrentInfo()] = 0;
        sqCleanUp();
        return out;
    }
    /* Loads a part file: its QF, its link objects' names, and its JTAG object count. */
    static void loadPart(const std::string &file, uint32_t *qf, std::vector<std::string> *names, uint32_t *jtag,
                         uint32_t *options = nullptr)
    {
        // A failed assertion returns from this helper only. The caller goes on with its outputs as
        // they were, so its own checks on them report the failure too.
        ASSERT_TRUE(lfLoadLof(file.c_str())) << file << ": " << testLastMessage();
        uint32_t h = lfCurrentHeader();
        *qf = lfHeader_QF_TotalProgCycles[h];
        *jtag = lfHeader_QL_TotalJtagVectors[h];
        if (options) {
            uint32_t g = lfFindLofOfType(LF_LOF_OPTION);
            *options = g == LF_NONE ? 0 : lfCountObjDataOfType(g, 6);
        }
        uint32_t g = lfFindLofOfType(LF_LOF_LINK);
        // A part file may hold no links and then have no link group, in which case nothing is
        // appended. Object numbers restart at 1 in each file.
        for (uint32_t i = 0; g != LF_NONE && i < lfLof_TotalObjData[g]; i++) {
            uint32_t obj = lfGetLofObjData(g, i);
            EXPECT_EQ(lfObjData_Number[obj], i + 1);
            names->push_back(lfObjDataComment(obj));
        }
    }
};

} // namespace

TEST_F(MasterLof, PartFilesHoldEveryLinkOfThePartOnceInOrder)
{
    uint32_t t = fwCountAllLinks();
    std::vector<std::string> all = allLinkNames();
    ASSERT_EQ(all.size(), t) << testLastMessage();
    ASSERT_GT(t, 4u);
    struct Case {
        const char *name;
        uint32_t perFile; /* MasterLOFLinks */
        std::vector<uint32_t> counts; /* QF of each part file */
    };
    // For T above 2 this lies between half of T and T, so it cannot divide T and gives two files:
    // T 10 makes 6 and 4.
    uint32_t notDividing = t / 2 + 1;
    setProgrammerSwitch("ProgramArraySecu", "TRUE"); /* every part file carries the array-security link */
    // The file count is T / L + 1, so L equal to T still writes a second file, with no links. The
    // last case expects a single file, which needs T to be below the default.
    const Case cases[] = {
        {"L not dividing T", notDividing, {notDividing, t - notDividing}},
        {"L dividing T", t, {t, 0}},
        {"L 0 takes the default", 0, {t}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setProgrammerSwitch(LF_INI_MASTER_LINKS, std::to_string(c.perFile).c_str());
        ASSERT_TRUE(lfGenerateLof((testFolder() + "/set.lof").c_str())) << testLastMessage();
        char total[128];
        snprintf(total, sizeof total, "Total %zu LOF file(s) of %s/set.lof saved!\n", c.counts.size(),
                 testFolder().c_str());
        EXPECT_EQ(testLastMessage(), total);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.counts.size(); i++) {
            uint32_t qf = 0, jtag = 0, options = 0;
            std::vector<std::string> here;
            loadPart(part((uint32_t)i + 1), &qf, &here, &jtag, &options);
            EXPECT_EQ(qf, c.counts[i]) << i;
            EXPECT_EQ(here.size(), c.counts[i]) << i;
            EXPECT_EQ(jtag, 2u * dfNumJtagIccVectors()) << "every part file carries the JTAG vectors";
            EXPECT_EQ(options, 1u) << "and the option links";
            names.insert(names.end(), here.begin(), here.end());
        }
        // Joining the names of the files in order shows a link missing, repeated or moved across a
        // file boundary.
        EXPECT_EQ(names, all);
        EXPECT_TRUE(testReadFile(part((uint32_t)c.counts.size() + 1)).empty()) << "no extra part file";
        // The next case may write fewer files: a set_2.lof left by the second case would look like
        // an extra file in the third.
        for (size_t i = 0; i < c.counts.size(); i++) remove(part((uint32_t)i + 1).c_str());
        EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u);
    }
}

TEST_F(MasterLof, NumberingGoesOnPast255Files)
{
    uint32_t t = fwCountAllLinks();
    // Rounding down gives at least 300 files once T reaches 300. T 1000 makes 3 links a file and
    // 334 files; a smaller T gets one link a file.
    uint32_t perFile = t / 300 > 0 ? t / 300 : 1;
    uint32_t files = t / perFile + 1;
    ASSERT_GT(files, 256u) << "the part has too few links for this case";
    setProgrammerSwitch(LF_INI_MASTER_LINKS, std::to_string(perFile).c_str());
    ASSERT_TRUE(lfGenerateLof((testFolder() + "/set.lof").c_str())) << testLastMessage();
    std::vector<std::string> names;
    for (uint32_t n : {1u, 256u, files}) {
        uint32_t qf = 0, jtag = 0;
        std::vector<std::string> here;
        loadPart(part(n), &qf, &here, &jtag);
        // The last file takes the remainder, 1 link for T 1000. It can be 0, hence the guard on
        // the first name below.
        EXPECT_EQ(qf, n == files ? t % perFile : perFile) << n;
        names.push_back(here.empty() ? "" : here[0]);
    }
    EXPECT_NE(names[0], names[1]) << "file 256 is not file 1 written again";
    std::vector<std::string> all = allLinkNames();
    // 255 full files come before file 256, so with 3 links a file it begins at index 765.
    EXPECT_EQ(names[1], all[255 * perFile]);
    for (uint32_t n = 1; n <= files; n++) remove(part(n).c_str());
}

TEST_F(MasterLof, AnAbortEndsTheSetAndKeepsTheFilesWrittenBefore)
{
    uint32_t t = fwCountAllLinks();
    uint32_t perFile = t / 2 + 1;
    setProgrammerSwitch(LF_INI_MASTER_LINKS, std::to_string(perFile).c_str());
    testWriteFile(part(2), "old part file\r\n");
    // The stop comes while the second part file's links are written.
    static uint32_t polls;
    // The hook's lambda captures nothing, so its counter and limit have to be static; they are set
    // anew before use.
    static uint32_t stopAt;
    polls = 0;
    // At one poll a link the first file uses perFile polls and the stop falls on the second link
    // of file two: for T 10, poll 8.
    stopAt = perFile + 2;
    hkHookTable.checkAbort = [] { return ++polls >= stopAt; };
    EXPECT_FALSE(lfGenerateLof((testFolder() + "/set.lof").c_str()));
    // Cleared before the checks, as the hook would go on answering yes to any later poll.
    hkHookTable.checkAbort = nullptr;
    char total[128];
    snprintf(total, sizeof total, "Total 1 LOF file(s) of %s/set.lof saved!\n", testFolder().c_str());
    // Only the finished file is counted in the total, although the call itself reports failure.
    EXPECT_EQ(testLastMessage(), total);
    uint32_t qf = 0, jtag = 0;
    std::vector<std::string> names;
    loadPart(part(1), &qf, &names, &jtag);
    EXPECT_EQ(qf, perFile);
    EXPECT_EQ(testReadFile(part(2)), "old part file\r\n") << "the aborted part file leaves the old one whole";
    EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 0u);
    /* the link the walk held when the stop came was made up for its site: it is gone with the set */
    EXPECT_EQ(dfInfo_LinkIsBogus[dfCurrentInfo()], 0u);
    EXPECT_EQ(dfInfo_Route1IsBogus[dfCurrentInfo()], 0u);
    EXPECT_EQ(dfInfo_Route2IsBogus[dfCurrentInfo()], 0u);
    remove(part(1).c_str());
    remove(part(2).c_str());
}

TEST(MasterLofNames, PartFileNamesFollowTheChosenName)
{
    struct Case {
        const char *chosen;
        uint32_t number;
        const char *expected;
    };
    // The name is cut at its first ".lof", matched by case: a.lof.old.lof keeps only "a", while
    // chip.LOF is kept whole and extended.
    const Case cases[] = {
        {"chip.lof", 1, "chip_1.lof"},
        {"dir/chip.lof", 12, "dir/chip_12.lof"},
        {"chip", 2, "chip_2.lof"},
        {"a.lof.old.lof", 300, "a_300.lof"},
        {"chip.LOF", 1, "chip.LOF_1.lof"},
        {"/x.lofs/chip.lof", 3, "/x.lofs/chip_3.lof"}, /* a folder's ".lof" is not the name's */
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_TRUE(lfMasterLofFileName(c.chosen, out, c.number)) << c.chosen;
        EXPECT_EQ(out, c.expected);
    }
    testClearMessages();
    std::string out = "kept";
    // With "_1.lof" added, 247 characters make 253 and are refused, while 246 make 252 and pass. A
    // refusal leaves the output string as it was.
    EXPECT_FALSE(lfMasterLofFileName(std::string(247, 'a').c_str(), out, 1));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(testLastMessage(), "LFxxxx: Unable to create new LOF file! File name is too long!\n");
    EXPECT_TRUE(lfMasterLofFileName(std::string(246, 'a').c_str(), out, 1));
}
