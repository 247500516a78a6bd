/*
** generated_design_sizes_test.cpp -- the flows keep the function of
** generated designs of the sizes real designs have: lrgen netlists of 100
** to 400 gates on FNX6A40 and FNX7M48, and of the largest size FNX7M04
** holds, several seeds, through every flow and setting of their family
** (the optimizer at every t2Level and goal; both packers, the mapper with
** the re-optimizer's write-back and with its passes).  Each case names the
** flows that must refuse its design as too big for its part; those are
** refused with such a message whose counts agree with the design's and
** the part's, every other run ends equivalent by the outside checker, and
** none ends the program.  Each case compares at least one run and prints
** how many it compared and how many were refused.  Each design is a test
** of its own, so that they run side by side.
**
** FlowSweep.DISABLED_OneRun is the single run of the wider sweep
** (tools/eqsweep.sh): the design and flow come from the environment and
** the outcome is printed as one line.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "eqflowfixture.h"
#include "lrgennet.h"
#include "hooks/hooks.h"
#include "testsupport.h"

namespace {

/* A design of the generator on its part, and the flows that must refuse it as too big (the rest compare). */
struct SizedDesign {
    const char *part;
    uint32_t gates, seed;
    std::vector<std::string> refused = {};
};

std::string (*generatorOf(const std::string &part))(uint32_t, uint32_t)
{
    if (part == "FNX7M04") return lrgenNetlist7;
    if (part == "FNX7M48") return lrgenNetlist48;
    return lrgenNetlist;
}

std::string sizedName(const SizedDesign &d)
{
    return std::string(d.part) + "_" + std::to_string(d.gates) + "_gates_seed_" + std::to_string(d.seed);
}

void PrintTo(const SizedDesign &d, std::ostream *os) { *os << sizedName(d); }

class GeneratedDesignSizes : public FlowEquivalence, public ::testing::WithParamInterface<SizedDesign> {};

std::string caseName(const ::testing::TestParamInfo<SizedDesign> &info) { return sizedName(info.param); }

} // namespace

TEST_P(GeneratedDesignSizes, KeepTheirFunctionThroughEveryFlow)
{
    const SizedDesign &p = GetParam();
    std::string name = sizedName(p);
    EqDesign d{name.c_str(), nullptr, generatorOf(p.part), p.gates, p.seed};
    std::string why;
    ASSERT_TRUE(load(d, &why)) << why;
    EqCounts counts;
    std::string text = d.generate(p.gates, p.seed);
    counts.designPads = eqOccurrences(text, " master LRG_IPAD") + eqOccurrences(text, " master LRG_OPAD");
    counts.designGates = p.gates;
    eqCountPart(&counts);
    EqTally tally;
    std::vector<EqFlow> flows = flowsOfFamily();
    for (const EqFlow &f : flows) {
        SCOPED_TRACE(name + ", " + f.name);
        EqOutcome o = runOne(d, f);
        eqCount(tally, o);
        bool refused = std::find(p.refused.begin(), p.refused.end(), std::string(f.name)) != p.refused.end();
        if (refused) {
            ASSERT_EQ(eqOutcomeName(o.kind), std::string("refused")) << o.text;
            EXPECT_EQ(eqTooBigFault(o.text, counts), "") << o.text;
            EXPECT_EQ(utAbortFlag, 1);
            continue;
        }
        EXPECT_EQ(o.kind, EqOutcome::Equivalent) << eqOutcomeName(o.kind) << "\n" << o.text;
    }
    eqReport(name, tally);
    EXPECT_GT(tally.compared, 0u) << name << " compares nothing";
}

/* the optimizer at t2Level 0 maps without minimizing: 250 and 400 gates take twice and three times FNX6A40's 64
   logic cells, and 120 gates of seed 1 the most that level holds there; FNX7M04's 16 logic cells and 6 bonded pads
   hold the generator's designs up to 7 gates (8 draw 8 pads) */
const std::vector<std::string> levelZero = {"size t2Level 0", "speed t2Level 0"};

INSTANTIATE_TEST_SUITE_P(FlowEquivalence, GeneratedDesignSizes,
                         ::testing::Values(SizedDesign{"FNX6A40", 100, 1}, SizedDesign{"FNX6A40", 100, 4},
                                           SizedDesign{"FNX6A40", 100, 5}, SizedDesign{"FNX6A40", 120, 1},
                                           SizedDesign{"FNX6A40", 250, 2, levelZero},
                                           SizedDesign{"FNX6A40", 400, 3, levelZero}, SizedDesign{"FNX7M04", 7, 3},
                                           SizedDesign{"FNX7M04", 7, 5}, SizedDesign{"FNX7M48", 100, 4},
                                           SizedDesign{"FNX7M48", 250, 122}, SizedDesign{"FNX7M48", 400, 3},
                                           SizedDesign{"FNX7M48", 400, 7}),
                         caseName);

/*
** One run of the wider sweep: EQ_SWEEP_DESIGN is "<part>:<gates>:<seed>"
** or a chip file under tests/data, EQ_SWEEP_FLOW the flow's name.  The
** line "eqsweep: <outcome>: <text>" tells the outcome; a run that ends the
** process prints none.  With EQ_SWEEP_VERBOSE naming a folder, the whole
** text follows and both sides' BLIF files and the flow's log are kept
** there.
*/
TEST_F(FlowEquivalence, DISABLED_OneRun)
{
    const char *design = getenv("EQ_SWEEP_DESIGN"), *flow = getenv("EQ_SWEEP_FLOW");
    ASSERT_TRUE(design && flow) << "EQ_SWEEP_DESIGN and EQ_SWEEP_FLOW name the run";
    std::string spec = design;
    std::string part, file;
    uint32_t gates = 0, seed = 0;
    size_t c1 = spec.find(':'), c2 = c1 == std::string::npos ? c1 : spec.find(':', c1 + 1);
    if (c2 != std::string::npos) {
        part = spec.substr(0, c1);
        gates = (uint32_t)std::stoul(spec.substr(c1 + 1, c2 - c1 - 1));
        seed = (uint32_t)std::stoul(spec.substr(c2 + 1));
    } else {
        file = spec;
    }
    EqDesign d{design, file.empty() ? nullptr : file.c_str(), file.empty() ? generatorOf(part) : nullptr, gates,
               seed};
    std::string why;
    if (!load(d, &why)) {
        printf("eqsweep: refused: not loaded: %s\n", why.c_str());
        return;
    }
    const EqFlow *chosen = nullptr;
    for (const EqFlow &f : flowsOfFamily())
        if (f.name == std::string(flow)) chosen = &f;
    if (!chosen) {
        printf("eqsweep: none: no such flow for this family\n");
        return;
    }
    EqOutcome o = runOne(d, *chosen);
    std::string first = o.text.substr(0, o.text.find('\n'));
    if (o.kind == EqOutcome::Equivalent)
        first = std::to_string(dbqOptIntVal(2, "Utilization")) + " logic cells";
    printf("eqsweep: %s: %s\n", eqOutcomeName(o.kind), first.c_str());
    if (getenv("EQ_SWEEP_VERBOSE")) {
        printf("%s\n", o.text.c_str());
        /* the two sides, kept beside the run */
        for (const char *side : {"before.blif", "after.blif"})
            testWriteFile(std::string(getenv("EQ_SWEEP_VERBOSE")) + "/" + side,
                          testReadFile(testFolder() + "/" + side));
        /* and the flow's log */
        testWriteFile(std::string(getenv("EQ_SWEEP_VERBOSE")) + "/flow.log", testReadFile(utLogFileName));
    }
    fflush(stdout);
}
