/*
** generated_design_netlist_test.cpp -- the mapper's netlist of generated
** designs, written out (Debug 4) and compared whole with the files taken
** from an earlier mapper: the cells, their ports and the symbols' names
** and order stay as they were however the library keeps its objects.
** The placement blocks written back are compared the same way.
** The designs are large enough that the cover search deletes and reuses
** many thousands of objects and that the constants and the clock reach
** hundreds of fragment ports.
*/
#include "buildpaths.h"
#include "tmfixture.h"

#include <algorithm>

#include "lrgennet.h"

namespace {

class GeneratedDesignNetlist : public TmFixture {
protected:
    /* The placement blocks written back, in list order: one line each of
       the mcell, the usage, the fixed mark, the cell and the block ports
       as "PORT=net" in list order. */
    static std::string writtenBlocks(void)
    {
        std::string out;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
            out += dbSymText(dbgMcellNameSym(dboMcellBlock(b)));
            out += " " + std::to_string(dbgBlockUsage(b)) + " " + std::to_string(dbgBlockFixed(b) ? 1 : 0) + " " +
                   std::to_string(dboCellBlock(b));
            for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p))
                out += std::string(" ") + dbSymText(dbgMportNameSym(dboMportBort(p))) + "=" + netName(dboNetBort(p));
            out += "\n";
        }
        return out;
    }
};

/* Where two texts first differ, without printing both. */
size_t firstDifference(const std::string &a, const std::string &b)
{
    return (size_t)(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

} // namespace

TEST_F(GeneratedDesignNetlist, TheMappersNetlistMatchesItsGoldenFile)
{
    struct Case {
        const char *golden, *blocks;
        std::string netlist;
    } cases[] = {
        {"tm/generated_fnx7m04.vrz", "tm/generated_fnx7m04.blocks", lrgenNetlist7(60, 3)},
        {"tm/generated_fnx7m48.vrz", "tm/generated_fnx7m48.blocks", lrgenNetlist48(420, 7)},
        /* about a thousand cells: the pools sweep and the string pools compact many times */
        {"tm/generated_fnx7m48_1k.vrz", "tm/generated_fnx7m48_1k.blocks", lrgenNetlist48(1700, 7)},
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
                                    << firstDifference(text, golden);
        std::string blocks = writtenBlocks();
        std::string goldenBlocks = testReadFile(std::string(FENNIC_TEST_DATA) + "/" + k.blocks);
        ASSERT_FALSE(goldenBlocks.empty());
        EXPECT_TRUE(blocks == goldenBlocks) << "the blocks written back differ from " << k.blocks << " at byte "
                                            << firstDifference(blocks, goldenBlocks);
    }
}
