/*
** fixture_chip_files_test.cpp -- every chip file of the test data through
** every flow and setting of its family: each run ends with a result the
** outside checker finds equivalent, or is refused with the message the
** table below names for it; a file that does not load is named there too.
** A refusal with another text, or of a case the table does not name, fails
** the case, and so does a named case that runs.  A file whose load drops
** a fixed placement it asks for does not load (the fixture refuses it,
** eqflowfixture.cpp), so its flows never judge an unplaced design.  The
** routed and verifier fixtures carry placements, device sections and
** shapes the bare optimizer designs lack (a gate whose output feeds its
** own inputs, a part without a mapper library).
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "eqflowfixture.h"
#include "testsupport.h"

namespace {

std::vector<std::string> fixtureChipFiles(void)
{
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(FENNIC_TEST_DATA))
        if (e.is_regular_file() && e.path().extension() == ".chp")
            files.push_back(std::filesystem::relative(e.path(), FENNIC_TEST_DATA).string());
    std::sort(files.begin(), files.end());
    return files;
}

/*
** The refused cases: chip file, flow ("*" every flow of its family, "load"
** the load itself) and the refusal's text.
*/
struct Refusal {
    const char *file, *flow, *text;
};
const Refusal refusals[] = {
    /* designs the optimizer or a packer wrote already: their cells are filled */
    {"dc/fnx6r11_open.chp", "*", "lr: lrOptimize: the design is packed already: port QZ of cell L1_1 is on net q1"},
    {"lr/optimized/and_tree.size.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L11 is on net a"},
    {"lr/optimized/and_tree.speed.chp", "*", "lr: lrOptimize: the design is packed already: port F1 of cell L11 is on net a"},
    {"lr/optimized/enabled_ff.size.chp", "*", "lr: lrOptimize: the design is packed already: port IZ of cell IO1 is on net clk"},
    {"lr/optimized/enabled_ff.speed.chp", "*", "lr: lrOptimize: the design is packed already: port IZ of cell IO1 is on net clk"},
    {"lr/optimized/f1buff_clock.size.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L1 is on net x"},
    {"lr/optimized/f1buff_clock.speed.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L1 is on net x"},
    {"lr/optimized/frozen_gate.size.chp", "*", "lr: lrOptimize: the design is packed already: port A2 of cell L11 is on net a"},
    {"lr/optimized/frozen_gate.speed.chp", "*", "lr: lrOptimize: the design is packed already: port A2 of cell L11 is on net a"},
    {"lr/optimized/inverter_chain.size.chp", "*", "lr: lrOptimize: the design is packed already: port IZ of cell IO1 is on net a"},
    {"lr/optimized/inverter_chain.speed.chp", "*", "lr: lrOptimize: the design is packed already: port IZ of cell IO1 is on net a"},
    {"lr/optimized/loop.size.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L11 is on net a"},
    {"lr/optimized/loop.speed.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L11 is on net a"},
    {"lr/optimized/mux.size.chp", "*", "lr: lrOptimize: the design is packed already: port D1 of cell L11 is on net a"},
    {"lr/optimized/mux.speed.chp", "*", "lr: lrOptimize: the design is packed already: port D1 of cell L11 is on net a"},
    {"lr/optimized/orlend_and_tree.size.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L1 is on net a"},
    {"lr/optimized/orlend_and_tree.speed.chp", "*", "lr: lrOptimize: the design is packed already: port A1 of cell L1 is on net a"},
    {"lr/optimized/orlend_inverter_chain.size.chp", "*", "lr: lrOptimize: the design is packed already: port AZ of cell L1 is on net y"},
    {"lr/optimized/orlend_inverter_chain.speed.chp", "*", "lr: lrOptimize: the design is packed already: port AZ of cell L1 is on net y"},
    {"lr/optimized/pad_flip_flops.size.chp", "*", "lr: lrOptimize: the design is packed already: port MS of cell L11 is on net a"},
    {"lr/optimized/pad_flip_flops.speed.chp", "*", "lr: lrOptimize: the design is packed already: port MS of cell L11 is on net a"},
    {"lr/optimized/xor_parity.size.chp", "*", "lr: lrOptimize: the design is packed already: port B1 of cell L11 is on net c"},
    {"lr/optimized/xor_parity.speed.chp", "*", "lr: lrOptimize: the design is packed already: port B1 of cell L11 is on net c"},
    {"lr/orlend_pad_flip_flops.chp", "*", "LR0006: Required number of logic cells: 3 Available: 2"},
    {"ls/fnx6r11_device.chp", "load", "lsSwitchInputFile: Cannot open file fnx6r11_device.lib"},
    {"ls/fnx6r11_routed.chp", "*", "lr: lrOptimize: the design is packed already: port QZ of cell L1_1 is on net q1"},
    {"ls/fnx7r07_routed.chp", "Torbel 1 packer", "pkMain: the design is placed already: term IZ of gate p1 is joined to a port"},
    {"ls/fnx7r07_routed.chp", "*", "lr: lrOptimize: the design is packed already: port QZ of cell L1_1 is on net q1"},
};

/*
** The runs that compare not equivalent through a fault of a flow not yet
** mended: chip file, flow and the fault.  They must still run to a
** result the checker finds not equivalent (so a run refused or ending
** otherwise fails the case), and the case is then reported as skipped
** with the fault; with EQ_RUN_WAITING=1 they must compare equivalent.
** Once mended the row goes.
*/
const Refusal waiting[] = {
    {"", "", ""}, /* none now */
};

const char *waitingFor(const std::string &file, const std::string &flow)
{
    if (getenv("EQ_RUN_WAITING")) return nullptr;
    for (const Refusal &w : waiting)
        if (file == w.file && flow == w.flow) return w.text;
    return nullptr;
}

const char *refusalOf(const std::string &file, const std::string &flow)
{
    for (const Refusal &r : refusals)
        if (file == r.file && (flow == r.flow || (std::string(r.flow) == "*" && flow != "load"))) return r.text;
    return nullptr;
}

class FixtureChipFiles : public FlowEquivalence, public ::testing::WithParamInterface<std::string> {};

std::string caseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name;
    for (char c : info.param) name += isalnum((unsigned char)c) ? c : '_';
    return name;
}

} // namespace

TEST_P(FixtureChipFiles, CompleteEquivalentOrAreRefusedAsNamed)
{
    EqDesign d{GetParam().c_str(), GetParam().c_str(), nullptr, 0, 0};
    std::string why;
    const char *loadRefusal = refusalOf(GetParam(), "load");
    if (!load(d, &why)) {
        ASSERT_NE(loadRefusal, nullptr) << GetParam() << " does not load: " << why;
        EXPECT_EQ(why, loadRefusal);
        return;
    }
    EXPECT_EQ(loadRefusal, nullptr) << GetParam() << " loads";
    EqTally tally;
    std::vector<EqFlow> flows = flowsOfFamily();
    std::string skipped;
    for (const EqFlow &f : flows) {
        SCOPED_TRACE(GetParam() + ", " + f.name);
        EqOutcome o = runOne(d, f);
        eqCount(tally, o);
        if (const char *fault = waitingFor(GetParam(), f.name)) {
            EXPECT_EQ(o.kind, EqOutcome::NotEquivalent) << "waits for: " << fault << "\n" << o.text;
            skipped += std::string("\n  ") + f.name + ": waits for: " + fault;
            continue;
        }
        if (const char *refusal = refusalOf(GetParam(), f.name)) {
            EXPECT_EQ(eqOutcomeName(o.kind), std::string("refused")) << o.text;
            EXPECT_EQ(o.text, refusal);
            continue;
        }
        EXPECT_EQ(o.kind, EqOutcome::Equivalent) << eqOutcomeName(o.kind) << "\n" << o.text;
    }
    eqReport(GetParam(), tally);
    if (!skipped.empty()) GTEST_SKIP() << GetParam() << ": cases skipped" << skipped;
}

INSTANTIATE_TEST_SUITE_P(FlowEquivalence, FixtureChipFiles, ::testing::ValuesIn(fixtureChipFiles()), caseName);
