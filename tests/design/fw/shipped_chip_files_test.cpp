/*
** shipped_chip_files_test.cpp -- every chip file the project ships (the
** test data and the data folder) through the whole open: the load, the
** post-load run, a write, a load of what was written and a second write,
** of what was written.  No file may end the program; a file the run
** refuses does so with a message, and its design is written and read back
** all the same.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/startfixture.h"
#include "dc/dcproviders.h"
#include "fw/fwrundc.h"
#include "ls/lsload.h"
#include "ls/lssave.h"

namespace fs = std::filesystem;

namespace {

class ShippedChipFile : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        dcInstallProviders();
        /* the header's creation time is the stamp time, so that two writes compare */
        setenv("SOURCE_DATE_EPOCH", "86400", 1);
        /* named whole: a load runs in the folder of its file */
        utSetLogFile((testFolder() + "/design.zpr").c_str());
    }
    void TearDown() override
    {
        unsetenv("SOURCE_DATE_EPOCH");
        InstalledProgram::TearDown();
    }
    /* Every *.chp below the folder, sorted. */
    static void collect(const char *root, std::vector<std::string> &out)
    {
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".chp") out.push_back(e.path().string());
    }
    /* The first line where the two texts differ, with its number, for the failure's message. */
    static std::string firstDifference(const std::string &a, const std::string &b)
    {
        size_t at = 0, line = 1;
        while (at < a.size() && at < b.size() && a[at] == b[at]) {
            if (a[at] == '\n') line++;
            at++;
        }
        size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
        from = from == std::string::npos ? 0 : from + 1;
        auto lineAt = [from](const std::string &t) { return t.substr(from, t.find('\n', from) - from); };
        return "line " + std::to_string(line) + ": first \"" + lineAt(a) + "\", second \"" + lineAt(b) + "\"";
    }
    /* The step inside a frame; "" when it ran, else how it ended. */
    static std::string guarded(const std::function<void()> &step)
    {
        testClearMessages();
        try {
            if (!UT_PROTECT(step)) return "refused: " + testLastMessage();
        } catch (const TestExit &e) {
            return "process end: " + e.text;
        }
        return "";
    }
};

} // namespace

TEST_F(ShippedChipFile, OpensWithThePostLoadRunAndReadsBackAsWritten)
{
    std::vector<std::string> files;
    collect(FENNIC_TEST_DATA, files);
    collect(FENNIC_SOURCE_DATA, files);
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 40u);
    /* the files the post-load run refuses, with the message it shows: FNX7M04's clock pads have no clock network */
    const std::map<std::string, std::string> refusals = {
        {"mixed_logic.chp", "isConnectedToExtSecClock: CNDesc does not exists"},
    };
    /*
    ** Each file on its own, so that one failure does not hide the others'.
    ** The copies keep the file's name (the design's name is the file's), in
    ** folders of their own.  The headers' gate, net and term counts are
    ** next unused ids, so the first copy counts what the post-load run
    ** removed and a load of it counts it no more; and each load builds its
    ** lists head first (library terms, net terms, term maps, block ports,
    ** route branches), so that it gives them in the order opposite to the
    ** file's.  From the second copy on, every second copy is the same file,
    ** byte for byte.
    */
    auto check = [&](const std::string &file) {
        ASSERT_EQ(dbStart(), 0);
        int16_t version = -1;
        int32_t verdict = 0;
        /* a file's timing model lies beside it, named from where the load runs */
        const fs::path here = fs::current_path();
        fs::current_path(fs::path(file).parent_path());
        std::string how = guarded([&] {
            version = lsLoadFile(file.c_str());
            if (version >= 0) verdict = fwVerifyLoad(0, 1);
        });
        fs::current_path(here);
        const std::string name = "/" + fs::path(file).filename().string();
        auto refused = refusals.find(name.substr(1));
        EXPECT_EQ(how, refused == refusals.end() ? "" : "refused: " + refused->second)
            << testReadCrLfText("design.zpr");
        ASSERT_GE(version, 0) << testLastMessage();
        EXPECT_NE(verdict, FW_VERIFY_ABORTED);
        std::vector<std::string> copies;
        for (const char *folder : {"first", "second", "third", "fourth"}) {
            fs::create_directories(folder);
            copies.push_back(folder + name);
            int16_t saved = -9;
            EXPECT_EQ(guarded([&] { saved = lsSaveFile(copies.back().c_str(), LS_SAVE_ALL); }), "");
            ASSERT_EQ(saved, LS_SAVE_OK);
            if (copies.size() == 4) break;
            dbStop();
            ASSERT_EQ(dbStart(), 0);
            version = -1;
            EXPECT_EQ(guarded([&] { version = lsLoadFile(copies.back().c_str()); }), "");
            ASSERT_GE(version, 0) << testLastMessage();
        }
        std::string second = testReadFile(copies[1]), fourth = testReadFile(copies[3]);
        EXPECT_TRUE(fourth == second) << firstDifference(second, fourth);
    };
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        check(file);
        dbStop();
    }
}
