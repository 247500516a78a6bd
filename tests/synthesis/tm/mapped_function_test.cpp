/*
** mapped_function_test.cpp -- whole mapper runs: the written-back blocks
** compute at the flip-flops and output pads what the pre-packing fragment
** netlist does, on the chip files of the mapper's tests and on generated
** netlists.
*/
#include "buildpaths.h"
#include "tmfixture.h"

#include "lrgennet.h"

namespace {

class MappedFunction : public TmFixture {
protected:
    /* Maps the loaded design and compares both evaluators over vectors. */
    void mapAndCompare(int vectors = 32)
    {
        uint16_t netlist = makePrePackNetlist();
        TmPrePackEval before(netlist);
        tmTechMap();
        ASSERT_EQ(utAbortFlag, 0) << log();
        ASSERT_EQ(version(), 9400);
        TmBlockEval after;
        for (int v = 0; v < vectors; v++) {
            TmInput input = [v](const std::string &name) { return tmInputBit(name, (uint32_t)v); };
            TmObserved want = before.observe(input), got = after.observe(input);
            ASSERT_FALSE(want.empty());
            for (const auto &[key, value] : want) {
                auto it = got.find(key);
                ASSERT_NE(it, got.end()) << key << " not written back";
                EXPECT_EQ(it->second, value) << key << " vector " << v;
            }
        }
    }
};

} // namespace

TEST_F(MappedFunction, ChipFilesMapToBlocksThatComputeTheNetlist)
{
    for (const char *file : {"fn/fnx7m04_logic.chp", "tm/mixed_logic.chp"}) {
        SCOPED_TRACE(file);
        testClearMessages();
        loadChip(std::string(FENNIC_TEST_DATA) + "/" + file);
        if (std::string(file).rfind("tm/", 0) == 0) {
            EXPECT_TRUE(testMessages().empty()) << testLastMessage();
        }
        mapAndCompare();
    }
}

TEST_F(MappedFunction, GeneratedNetlistsMapToBlocksThatComputeTheNetlist)
{
    struct Case {
        uint32_t gates, seed;
    } cases[] = {{4, 1}, {8, 2}, {12, 3}, {20, 5}, {30, 9}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed));
        std::string path = testFolder() + "/net.chp";
        testWriteFile(path, lrgenNetlist7(k.gates, k.seed));
        loadChip(path);
        mapAndCompare();
    }
}
