/*
** lrdisagree.h -- the evaluator's own check for the tests that compare a
** design's gates with the network built from its chip-database blocks.
*/
#ifndef TESTS_LR_LRDISAGREE_H
#define TESTS_LR_LRDISAGREE_H

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/dbsym.h"
#include "dbmain.h"
#include "dmlr/dmlr.h"
#include "lr/lrbuild.h"
#include "lr/lrequops.h"
#include "lr/lrstore.h"
#include "lreval.h"

/* The visible nets on which the chip database's blocks give other values than the design's gates under
   the same random vectors (the values of the gates' network taken first). */
inline std::vector<std::string> lrEvaluatorDisagrees(void)
{
    struct Vector {
        std::map<uint32_t, bool> free, driven;
    };
    lrInit();
    lrBuilBlocksFromGates(1);
    lrBuildNetEqus(0);
    std::vector<Vector> before;
    LrEvaluator sampler(7);
    for (int i = 0; i < 64; i++) {
        sampler.randomize();
        Vector v;
        for (uint32_t net : LrEvaluator::visibleNets())
            (LrEvaluator::isFree(net) ? v.free : v.driven)[net] = sampler.value(net);
        before.push_back(v);
    }
    while (lrtBlockExists(lrPT_.BlockFirst)) lrDestroyBlock(lrPT_.BlockFirst);
    lrBuildFromDbBlocks();
    lrBuildNetEqus(0);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint32_t dbn = lrgNetDbNet(net);
        bool inverted = dbtNetExists(dbn) && dbgNetInverted(dbn);
        lrsNetFlags(net, (uint16_t)((lrgNetFlags(net) & ~0x08u) | (inverted ? 0x08u : 0u)));
    }
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint32_t equ = lrfNetEqu(net);
        if (!lrtEquExists(equ)) continue;
        uint32_t logical = lrApplyNetInversions(equ);
        lrRemoveNetEqu(net, equ);
        lrDestroyEqu(equ);
        lrInsertNetEqu(net, logical);
    }
    std::vector<std::string> differ;
    for (const Vector &v : before) {
        LrEvaluator ev(1);
        for (auto [net, value] : v.free) ev.set(net, value);
        for (auto [net, value] : v.driven) {
            /* a net that had a driver and that a block still reads without one differs, whatever its value */
            bool lostDriver = !lrtPortExists(lrfNetOutPort(net)) && lrtPortExists(lrfNetInPort(net));
            if (!lostDriver && (LrEvaluator::isFree(net) || ev.value(net) == value)) continue;
            std::string name = dbSymText(dbgNetNameSym(lrgNetDbNet(net)));
            if (std::find(differ.begin(), differ.end(), name) == differ.end()) differ.push_back(name);
        }
    }
    lrClose();
    return differ;
}

#endif /* TESTS_LR_LRDISAGREE_H */
