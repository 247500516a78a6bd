/*
** generated_design_netlist_test.cpp -- the mapper's netlist of generated
** designs, written out (Debug 4) and compared whole with the files taken
** from an earlier mapper: the cells, their ports and the symbols' names
** and order stay as they were however the library keeps its objects.
** The designs are large enough that the cover search deletes and reuses
** many thousands of objects and that the constants and the clock reach
** hundreds of fragment ports.
*/
#include "tmfixture.h"

#include <algorithm>

#include "lrgennet.h"

namespace {

class GeneratedDesignNetlist : public TmFixture {};

} // namespace

TEST_F(GeneratedDesignNetlist, TheMappersNetlistMatchesItsGoldenFile)
{
    struct Case {
        const char *golden;
        std::string netlist;
    } cases[] = {
        {"tm/generated_fnx7m04.vrz", lrgenNetlist7(60, 3)},
        {"tm/generated_fnx7m48.vrz", lrgenNetlist48(420, 7)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.golden);
        std::string path = testFolder() + "/net.chp";
        testWriteFile(path, k.netlist);
        loadChip(path);
        makePrePackNetlist();
        setOpt("Debug", 4);
        tmTechMap();
        ASSERT_EQ(utAbortFlag, 0) << log();
        std::string text = testReadCrLfText("test.vrz");
        std::string golden = testReadFile(std::string(FENNIC_TEST_DATA) + "/" + k.golden);
        ASSERT_FALSE(golden.empty());
        /* whole, without printing both texts on a difference */
        EXPECT_TRUE(text == golden) << "the netlist differs from " << k.golden << " at byte "
                                    << std::mismatch(text.begin(), text.end(), golden.begin(), golden.end()).first -
                                           text.begin();
    }
}
