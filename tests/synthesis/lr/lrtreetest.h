/*
** lrtreetest.h -- what the covering tests share: logic blocks built by
** their ports with their output equations, nets at the edge of a tree and
** inside one, and the check that a cover computes its net's function.
*/
#ifndef TESTS_LR_LRTREETEST_H
#define TESTS_LR_LRTREETEST_H

#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrportequ.h"
#include "lr/lrtimdrv.h"
#include "lr/lrtree.h"
#include "lrcovertest.h"

class LrTreeTest : public LrCoverTest {
protected:
    void TearDown() override
    {
        lrDebugMask = 0;
        LrCoverTest::TearDown();
    }
    struct In {
        uint32_t type; /* master-port type of the input */
        uint32_t net;
    };
    /* A logic block with the inputs (in this order in its input list) and
       its output of the type on the net (a new one when none), the net's
       equation built from the block's ports; the output net.  The usage
       follows the output unless given. */
    static uint32_t gate(uint32_t outType, const std::vector<In> &ins, uint32_t outNet = lr0Net, uint16_t usage = 0)
    {
        if (!usage) usage = outType == LR_PT_AZ ? LR_A : outType == LR_PT_FZ ? LR_F : outType == LR_PT_NZ ? LR_N | LR_F : 99;
        uint32_t b = block(DB_MCELL_LOGIC, usage);
        for (auto it = ins.rbegin(); it != ins.rend(); ++it) in(b, it->type, it->net);
        if (!lrtNetExists(outNet)) outNet = net();
        out(b, outType, outNet);
        lrResetNetEqu(outNet, false);
        return outNet;
    }
    /* Generic trails from every gate, pair and select input to the AZ,
       FZ, NZ and OZ outputs, for the delay goal: the A gate's inputs take
       aDelay, the others delay. */
    static void trails(float aDelay = 1.0f, float delay = 1.0f)
    {
        static const uint32_t outs[] = {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ};
        auto trail = [](uint32_t from, uint32_t to, float d) {
            uint32_t t = dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], 1, d, d);
            dbsTrailFRmin(t, d), dbsTrailFRmax(t, d), dbsTrailRFmin(t, d), dbsTrailRFmax(t, d);
        };
        for (uint32_t from = LR_PT_A1; from <= LR_PT_F6; from++)
            for (uint32_t to : outs) trail(from, to, from <= LR_PT_A6 ? aDelay : delay);
        for (uint32_t from : {LR_PT_MS, LR_PT_MP, LR_PT_NS, LR_PT_NP, LR_PT_OS, LR_PT_OP})
            for (uint32_t to : outs) trail(from, to, delay);
    }
    static uint32_t driver(uint32_t n) { return lrqNetDriverBlock(n); }
    /* A block without inputs driving a new net: a primary input. */
    static uint32_t source()
    {
        uint32_t n = net();
        out(block(DB_MCELL_LOGIC, LR_A), LR_PT_AZ, n);
        return n;
    }
    /* A block reading the net with no output: a primary output. */
    static uint32_t sink(uint32_t n)
    {
        uint32_t b = block(DB_MCELL_LOGIC, LR_A);
        in(b, LR_PT_A1, n);
        return b;
    }
    /* The blocks of a block's fanin and fanout records, in their order. */
    static std::vector<uint32_t> fanins(uint32_t b)
    {
        std::vector<uint32_t> v;
        for (uint32_t r = lrfBlockBFanin(b); lrtBFaninExists(r); r = lrnBlockBFanin(r)) v.push_back(lrgBFaninBlk(r));
        return v;
    }
    static std::vector<uint32_t> fanouts(uint32_t b)
    {
        std::vector<uint32_t> v;
        for (uint32_t r = lrfBlockBFanout(b); lrtBFanoutExists(r); r = lrnBlockBFanout(r))
            v.push_back(lrgBFanoutBlk(r));
        return v;
    }
    /* A net at the edge of a tree: no driver, a root of forced phase. */
    static uint32_t leaf(bool inverted = false)
    {
        uint32_t n = net();
        lrsNetRoot(n, 1);
        lrsNetFlags(n, (uint16_t)(0x100 | (inverted ? 0x08 : 0)));
        return n;
    }
    /* The net made one inside a tree: coverable, no root. */
    static uint32_t inner(uint32_t n)
    {
        lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) | 0x02));
        lrsNetRoot(n, 0);
        return n;
    }
    static bool covered(uint32_t b) { return (lrgBlockFlags(b) & 0x01) != 0; }
    static std::string name(uint32_t n) { return lrGetSymName(lrfNetSym(n)); }
    /* The blocks a cover absorbs, in its link order. */
    static std::vector<uint32_t> absorbed(uint32_t cover)
    {
        std::vector<uint32_t> blocks;
        for (uint32_t c = lrfCoverCobl(cover); lrtCoblExists(c); c = lrnCoverCobl(c)) blocks.push_back(lroBlockCobl(c));
        return blocks;
    }
    /* The nets of the cover's input ports. */
    static std::vector<uint32_t> inputNets(uint32_t cover)
    {
        std::vector<uint32_t> nets;
        for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) nets.push_back(lroNetCPort(c));
        return nets;
    }
    /* Whether the cover computes the net's value (negative: its
       complement) over every assignment of the free nets. */
    static bool coverComputes(uint32_t cover, uint32_t n, const std::vector<uint32_t> &frees, bool negative)
    {
        for (uint32_t v = 0; v < (1u << frees.size()); v++) {
            LrEvaluator ev(1);
            for (size_t i = 0; i < frees.size(); i++) ev.set(frees[i], (v >> i) & 1);
            bool expected = ev.value(n) != negative;
            if (lrTestCoverValue(cover, [&](uint32_t x) { return ev.value(x); }) != expected) return false;
        }
        return true;
    }
};

#endif /* TESTS_LR_LRTREETEST_H */
