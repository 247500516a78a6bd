/*
** generated_design_paths_test.cpp -- the path lists of the search on the
** generated register rings (bench/timingdesign.h), each written as text
** (start net, the post net of every element, the delay) in the order the
** search leaves them and compared whole with the lists taken from an
** earlier search: the paths, their order and their delays stay as they
** were however the search gets there.  Both passes, every path and one
** path per start and end pair, a short and a long list.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingdesign.h"

namespace {

class GeneratedDesignPaths : public ::testing::Test {
protected:
    TdDesign d;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        ASSERT_EQ(dbStart(), 0);
        std::string why;
        ASSERT_TRUE(tdBuildDesign(&d, 512, &why)) << why;
        paRun();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }
    static std::string netName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }
    /* One line per path of the current list, in its order. */
    static std::string paths(void)
    {
        std::string s;
        char delay[32];
        for (uint32_t i = 0; i < pagPathListPaths(paCurrentPathList); i++) {
            uint32_t path = paxPathListPath(paCurrentPathList, i);
            uint32_t e = pafPathElem(path);
            if (e == PA_NONE) continue;
            s += netName(paoPreNetPostTrail(paoTrailElem(e)));
            for (; e != PA_NONE; e = panPathElem(e)) s += " " + netName(paoPostNetPreTrail(paoTrailElem(e)));
            utSnprintf(delay, sizeof delay, " = %.4f\n", (double)pagPathDelay(path));
            s += delay;
        }
        return s;
    }
};

} // namespace

TEST_F(GeneratedDesignPaths, TheListsMatchTheirGoldenFiles)
{
    struct Case {
        uint32_t maxPaths;
        uint8_t maxPass;
        uint32_t kind;
        const char *golden;
    } cases[] = {
        {50, 1, PA_KIND_ALL, "pa/ring512_max_all_50.txt"},
        {1500, 1, PA_KIND_PER_PAIR, "pa/ring512_max_pair_1500.txt"},
        {50, 0, PA_KIND_PER_PAIR, "pa/ring512_min_pair_50.txt"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.golden);
        paResetStartStop();
        paMarkEndsFromFlags();
        paFindPaths(k.maxPaths, k.maxPass ? 0.0f : 1000.0f, k.maxPass, k.kind, 0, 0);
        std::string text = paths();
        std::string golden = testReadFile(std::string(FENNIC_TEST_DATA) + "/" + k.golden);
        ASSERT_FALSE(golden.empty());
        /* whole, without printing both lists on a difference */
        EXPECT_TRUE(text == golden) << "the list differs from " << k.golden << " at byte "
                                    << std::mismatch(text.begin(), text.end(), golden.begin(), golden.end()).first -
                                           text.begin();
    }
}
