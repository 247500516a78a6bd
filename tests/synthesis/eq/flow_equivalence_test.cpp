/*
** flow_equivalence_test.cpp -- the design-tool flows keep every design's
** function, held by an outside checker: the design's gates before a flow
** and the chip database's blocks after it are written as BLIF from the
** cell model of eqmodel.h, and berkeley-abc's cec compares them at every
** flip-flop and output pad.  The bare optimizer designs of FNX6A40 and of
** FNX1E20 (one of them also with its flip-flops asked into pads) and
** random designs of FNX6A40, FNX7M04 and FNX7M48 run through the logic
** optimizer at every mapping level and goal, and through the first
** family's two packers ("Torbel 1 packer", whose result is its joins of
** terms to cell ports, and "Torbel 2 packer") and its mapper and
** re-optimizer at Level 1 and 2; a design too big for its part must be
** refused, and a result with one port moved must be reported.  Without the checker the tests are skipped, saying so.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "eqflowfixture.h"
#include "eqmodel.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "fn/fnprepk.h"
#include "lrgennet.h"
#include "ls/lsload.h"
#include "testsupport.h"
#include "tm/tm.h"

namespace {

const std::vector<EqFlow> &optimizerFlows = eqOptimizerFlows;
const std::vector<EqFlow> &firstFamilyFlows = eqFamily7Flows;

/*
** The cases that fail today through a fault of the flows being mended
** elsewhere: design, flow ("*" every flow), and the fault they wait for.
** They are skipped with that message (EQ_RUN_WAITING=1 runs them); once
** the faults are mended the table is emptied and every case must pass.
*/
struct EqWaiting {
    const char *design, *flow, *waitsFor;
};
const EqWaiting waitingForFlowFaults[] = {
    {"", "", ""}, /* none now */
};

/*
** The runs on a design too big for its part: design, flow and the error
** the flow fails its call with; there is no result to compare.
*/
const EqWaiting refusedForTheirPart[] = {
    {"fnx7m04_8_gates_seed_1", "Torbel 1 packer", "PK0002: Too many I/O pads used"},
    {"fnx7m04_8_gates_seed_1", "Torbel 2 packer", "lr: writeCell: no more BIDIR cells: needed 2, available 0"},
    {"fnx7m04_8_gates_seed_1", "mapper and re-optimizer Level 1", "writeCell: no more BIDIR cells: needed 2, available 0"},
    {"fnx7m04_8_gates_seed_1", "mapper and re-optimizer Level 2", "writeCell: no more BIDIR cells: needed 2, available 0"},
    {"fnx7m04_8_gates_seed_1", "mapper and re-optimizer Level 2 speed", "writeCell: no more BIDIR cells: needed 2, available 0"},
    /* four flip-flops and two inverters in three cells; FNX1E20 has two */
    {"orlend_pad_flip_flops", "*", "LR0006: Required number of logic cells: 3 Available: 2"},
};

/*
** The cases where the checker finds a difference that is not yet
** explained: either the flow's result or this model's reading of the
** cell is at fault.  Skipped with that message (EQ_RUN_WAITING=1
** runs them) until the cause is found.
*/
const EqWaiting withoutAVerdict[] = {
    {"", "", ""}, /* none now */
};

const char *listed(const EqWaiting *table, size_t count, const std::string &design, const std::string &flow)
{
    for (size_t k = 0; k < count; k++)
        if (design == table[k].design && (std::string(table[k].flow) == "*" || flow == table[k].flow))
            return table[k].waitsFor;
    return nullptr;
}

/* The reason a case is skipped, or null. */
std::string skipReason(const std::string &design, const std::string &flow)
{
    if (getenv("EQ_RUN_WAITING")) return "";
    if (const char *fault = listed(waitingForFlowFaults, std::size(waitingForFlowFaults), design, flow))
        return std::string("waits for: ") + fault;
    if (const char *open = listed(withoutAVerdict, std::size(withoutAVerdict), design, flow))
        return std::string("no verdict yet: ") + open;
    return "";
}

class FlowsOfDesigns : public FlowEquivalence {
protected:
    /* Every flow of the list on the design, each compared before and after. */
    void holdsThroughFlows(const EqDesign &d, const std::vector<EqFlow> &flows)
    {
        std::vector<std::string> skipped;
        for (const EqFlow &f : flows) {
            SCOPED_TRACE(std::string(d.name) + ", " + f.name);
            std::string reason = skipReason(d.name, f.name);
            if (!reason.empty()) {
                skipped.push_back(std::string(f.name) + ": " + reason);
                continue;
            }
            std::string why;
            ASSERT_TRUE(load(d, &why)) << why;
            if (const char *refusal = listed(refusedForTheirPart, std::size(refusedForTheirPart), d.name, f.name)) {
                testClearMessages();
                EXPECT_FALSE(run(f)) << "a design too big for its part is refused";
                EXPECT_EQ(testLastMessage(), refusal);
                EXPECT_EQ(utAbortFlag, 1);
                EXPECT_FALSE(dbtBlockExists(dbMainBlock.BlockFirst)) << "nothing is written back";
                continue;
            }
            EqSide before = eqGateSide();
            bool ran = run(f);
            EXPECT_TRUE(ran) << testLastMessage() << "\n" << testReadFile(utLogFileName);
            if (!ran) continue;
            EqSide after = f.joins ? eqJoinedSide() : eqBlockSide();
            EqVerdict v = eqCompare(before, after, testFolder());
            EXPECT_EQ(v.differences, std::vector<std::string>{});
            EXPECT_TRUE(v.ran && v.equivalent) << v.checker;
        }
        if (!skipped.empty()) {
            std::string text;
            for (const std::string &s : skipped) text += "\n  " + s;
            GTEST_SKIP() << d.name << ": cases skipped" << text;
        }
    }
};

class OptimizerDesigns : public FlowsOfDesigns, public ::testing::WithParamInterface<EqDesign> {};
class FirstFamilyDesigns : public FlowsOfDesigns, public ::testing::WithParamInterface<EqDesign> {};

std::string caseName(const ::testing::TestParamInfo<EqDesign> &info) { return info.param.name; }

std::string mportName(uint32_t bort) { return dbSymText(dbgMportNameSym(dboMportBort(bort))); }
std::string mcellName(uint16_t block) { return dbSymText(dbgMcellNameSym(dboMcellBlock(block))); }
uint32_t bortNamed(uint16_t block, const std::string &name)
{
    for (uint32_t p = dbfBlockBort(block); dbtBortExists(p); p = dbnBlockBort(p))
        if (mportName(p) == name) return p;
    return db0Bort;
}

/* Moves one port of the written-back result: the logic block that drives the first output pad's I1 net (OQI on
   the first family) gets, on its first input that is on a signal net, another bidirectional pad's input net.
   The port moved; none when there is no such block. */
uint32_t eqMoveOnePort(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    static const std::set<std::string> outputs = {"AZ", "FZ", "NZ", "OZ", "QZ"};
    std::vector<uint32_t> padInputs;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint32_t iz = bortNamed(b, "IZ");
        if (mcellName(b) == "BIDIR" && iz != db0Bort && dboNetBort(iz) != db0Net) padInputs.push_back(dboNetBort(iz));
    }
    for (uint16_t pad = dbMainBlock.BlockFirst; dbtBlockExists(pad); pad = dbnBlock_(pad)) {
        uint32_t i1 = bortNamed(pad, "I1");
        if (i1 == db0Bort) i1 = bortNamed(pad, "OQI");
        if (mcellName(pad) != "BIDIR" || i1 == db0Bort) continue;
        uint32_t net = dboNetBort(i1);
        if (net == db0Net || net == vcc || net == gnd) continue;
        for (uint32_t p = dbfNetBort(net); dbtBortExists(p); p = dbnNetBort(p)) {
            uint16_t block = dboBlockBort(p);
            if (mcellName(block) != "LOGIC" || !outputs.count(mportName(p))) continue;
            for (uint32_t in = dbfBlockBort(block); dbtBortExists(in); in = dbnBlockBort(in)) {
                uint32_t from = dboNetBort(in);
                if (outputs.count(mportName(in)) || from == db0Net || from == vcc || from == gnd) continue;
                for (uint32_t to : padInputs) {
                    if (to == from) continue;
                    dbrNetBort(from, in);
                    dbiNetBort(to, in);
                    return in;
                }
            }
        }
    }
    return db0Bort;
}

} // namespace

TEST_P(OptimizerDesigns, KeepTheirFunctionThroughEveryLevelAndGoal)
{
    holdsThroughFlows(GetParam(), optimizerFlows);
}

INSTANTIATE_TEST_SUITE_P(
    FlowEquivalence, OptimizerDesigns,
    ::testing::Values(EqDesign{"inverter_chain", "lr/inverter_chain.chp", nullptr, 0, 0},
                      EqDesign{"and_tree", "lr/and_tree.chp", nullptr, 0, 0},
                      EqDesign{"mux", "lr/mux.chp", nullptr, 0, 0},
                      EqDesign{"xor_parity", "lr/xor_parity.chp", nullptr, 0, 0},
                      EqDesign{"enabled_ff", "lr/enabled_ff.chp", nullptr, 0, 0},
                      EqDesign{"frozen_gate", "lr/frozen_gate.chp", nullptr, 0, 0},
                      EqDesign{"pad_flip_flops", "lr/pad_flip_flops.chp", nullptr, 0, 0},
                      EqDesign{"loop", "lr/loop.chp", nullptr, 0, 0},
                      EqDesign{"orlend_inverter_chain", "lr/orlend_inverter_chain.chp", nullptr, 0, 0},
                      EqDesign{"orlend_and_tree", "lr/orlend_and_tree.chp", nullptr, 0, 0},
                      EqDesign{"orlend_pad_flip_flops", "lr/orlend_pad_flip_flops.chp", nullptr, 0, 0},
                      EqDesign{"orlend_pad_flip_flops_into_pads", "lr/orlend_pad_flip_flops.chp", nullptr, 0, 0,
                               {"q1", "q2", "q3", "q4"}},
                      EqDesign{"f1buff_clock", "lr/f1buff_clock.chp", nullptr, 0, 0},
                      EqDesign{"random_12_gates_seed_3", nullptr, lrgenNetlist, 12, 3},
                      EqDesign{"random_20_gates_seed_5", nullptr, lrgenNetlist, 20, 5},
                      EqDesign{"random_30_gates_seed_9", nullptr, lrgenNetlist, 30, 9},
                      EqDesign{"random_120_gates_seed_3", nullptr, lrgenNetlist, 120, 3}),
    caseName);

TEST_P(FirstFamilyDesigns, KeepTheirFunctionThroughPackersMapperAndReoptimizer)
{
    holdsThroughFlows(GetParam(), firstFamilyFlows);
}

INSTANTIATE_TEST_SUITE_P(FlowEquivalence, FirstFamilyDesigns,
                         ::testing::Values(EqDesign{"fnx7m04_4_gates_seed_1", nullptr, lrgenNetlist7, 4, 1},
                                           EqDesign{"fnx7m04_5_gates_seed_7", nullptr, lrgenNetlist7, 5, 7},
                                           EqDesign{"fnx7m04_6_gates_seed_4", nullptr, lrgenNetlist7, 6, 4},
                                           EqDesign{"fnx7m04_8_gates_seed_1", nullptr, lrgenNetlist7, 8, 1},
                                           EqDesign{"fnx7m48_12_gates_seed_5", nullptr, lrgenNetlist48, 12, 5},
                                           EqDesign{"fnx7m48_14_gates_seed_5", nullptr, lrgenNetlist48, 14, 5},
                                           EqDesign{"fnx7m48_20_gates_seed_2", nullptr, lrgenNetlist48, 20, 2}),
                         caseName);

/* A result with one port moved: the driver of the first output pad's I1 (OQI) net reads, on its first input,
   another pad's input in place of its own; the checker must report it. */
TEST_F(FlowEquivalence, AResultWithOnePortMovedIsReported)
{
    struct Case {
        EqDesign design;
        EqFlow flow;
    } cases[] = {
        {{"and_tree", "lr/and_tree.chp", nullptr, 0, 0}, optimizerFlows[1]},
        {{"mux", "lr/mux.chp", nullptr, 0, 0}, optimizerFlows[2]},
        {{"orlend_and_tree", "lr/orlend_and_tree.chp", nullptr, 0, 0}, optimizerFlows[4]},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.design.name) + ", " + k.flow.name);
        std::string why;
        ASSERT_TRUE(load(k.design, &why)) << why;
        EqSide before = eqGateSide();
        ASSERT_TRUE(run(k.flow)) << testLastMessage();
        ASSERT_TRUE(eqCompare(before, eqBlockSide(), testFolder()).equivalent);
        uint32_t moved = eqMoveOnePort();
        ASSERT_NE(moved, db0Bort) << "no logic block input to move";
        EqVerdict v = eqCompare(before, eqBlockSide(), testFolder());
        ASSERT_TRUE(v.ran) << v.checker;
        EXPECT_FALSE(v.equivalent);
        EXPECT_NE(v.checker.find("Networks are NOT EQUIVALENT."), std::string::npos) << v.checker;
    }
}
