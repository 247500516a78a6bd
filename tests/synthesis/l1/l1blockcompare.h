/*
** l1blockcompare.h -- compares what a mapped design's blocks compute at the
** flip-flops and output pads before and after a re-optimizer run.
*/
#pragma once

#include "../tm/tmfixture.h"

#include <functional>
#include <vector>

#include "l1/l1.h"

/* Observes the block evaluator over 32 vectors, runs the re-optimizer (after
   `prepare`, which sets its options) and checks that every observed value is
   written back unchanged. */
inline void l1ReoptimizeAndCompareBlocks(const std::function<void()> &prepare)
{
    std::vector<TmObserved> want;
    {
        TmBlockEval before;
        for (int v = 0; v < 32; v++)
            want.push_back(before.observe([v](const std::string &name) { return tmInputBit(name, (uint32_t)v); }));
    }
    prepare();
    try {
        l1Reoptimize();
    } catch (const TestExit &e) {
        FAIL() << e.text;
    }
    ASSERT_EQ(utAbortFlag, 0) << testLastMessage();
    TmBlockEval after;
    for (int v = 0; v < 32; v++) {
        TmObserved got = after.observe([v](const std::string &name) { return tmInputBit(name, (uint32_t)v); });
        ASSERT_FALSE(want[v].empty());
        for (const auto &[key, value] : want[v]) {
            auto it = got.find(key);
            ASSERT_NE(it, got.end()) << key << " not written back";
            EXPECT_EQ(it->second, value) << key << " vector " << v;
        }
    }
}
