/*
** The clock figures of the design report (period, setup and clock-to-out
** of each clock, the inter-clock matrix) held against an enumeration by
** brute force, on generated rings of registers (bench/timingdesign.h)
** with data pads, late clock inputs and a second clock, the searches'
** budgets made small so that every cut is met.
**
** The enumeration reads only the trails the path analyzer's run builds:
** from every start net it walks every route over the post trails, rise
** and fall apart, a route ending at the next net that bounds paths (a
** register's output or a pad's net).  A route between two registers
** counts its data delay with the clock-to-out of its start and less that
** of its end (the chip's QC -> QZ arc); the clock arrival at a register
** is its clock trail less the clock-to-out, the latest (max) or earliest
** (min) of the two edges.  Then, over every pair and pad route:
**   period      data delay + latest arrival at the start - earliest at the end
**   setup       input pad to register delay - earliest arrival at the register
**   clk-to-out  latest arrival at the register + its delay to an output pad
** The constraint table's global setup and clock-to-out rows show those
** figures; each data pad's constraint row shows the pad's own figure, or
** is followed by the note that its search was cut.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfexpand.h"
#include "cf/cfreader.h"
#include "db/dbstart.h"
#include "fp/fputil.h"
#include "fwreport/fwreport.h"
#include "fwreport/fwtiming.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "pu/puselect.h"
#include "timingdesign.h"
#include "tr/trcollect.h"
#include "tr/trvalues.h"

namespace {

struct Figures {
    float period = 0.0f, period2 = 0.0f, between = 0.0f; /* clk, clk2, clk to clk2 */
    float setup[2] = {-1000.0f, -1000.0f};               /* of clk and clk2 */
    float clockToOut[2] = {0.0f, 0.0f};
    std::vector<std::pair<uint32_t, float>> pads;        /* each data pad's setup (input) or clock-to-out */
};

struct Case {
    const char *name;
    uint32_t cells;
    TdExtras extras;
    uint32_t periodBudget; /* the period search's first budget */
    uint32_t searchMax;    /* the period's search again stops here */
    uint32_t padBudget;    /* the pad constraints' search */
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ClockFiguresOverEveryPair : public ::testing::TestWithParam<Case> {
protected:
    TdDesign d;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        ASSERT_EQ(dbStart(), 0);
        std::string why;
        ASSERT_TRUE(tdBuildDesign(&d, GetParam().cells, &why, TD_MAPPED, GetParam().extras)) << why;
        fpNetTypesChecked = 1;
        /* each clock's flip-flops, as the optimizer lists them */
        for (uint32_t i = 0; i < d.cells.size(); i++) {
            if (!d.cells[i].reg) continue;
            const uint16_t ff = dbcDrivenFF();
            dbsDrivenFFOutput(ff, d.cells[i].out);
            dbiClockDrivenFF(clockOf(i) == d.clockNet ? d.clock : d.clock2, ff);
        }
        registerIndex.assign(dbMainBlock.NetUsed + 2, -1);
        for (uint32_t i = 0; i < d.cells.size(); i++)
            if (d.cells[i].reg) registerIndex[d.cells[i].out] = (int)i;
        /* the constraints of clk: global setup and clock-to-out, one per data pad */
        dbsClockSetup(d.clock, 0.45f);
        dbsClockClkToOut(d.clock, 0.8f);
        for (uint32_t net : d.inputPadNets) cfNewIOTiming(CF_IO_SETUP, 5.0f, d.clockNet, net, db0GroupedNet, 0);
        for (uint32_t net : d.outputPadNets) cfNewIOTiming(CF_IO_CLK_TO_OUT, 5.0f, d.clockNet, net, db0GroupedNet, 0);
    }
    void TearDown() override
    {
        trPeriodBudgetMax = TR_PERIOD_BUDGET_MAX;
        trPeriodSearchMax = TR_PERIOD_SEARCH_MAX;
        fwPadPathBudget = FW_PAD_PATH_BUDGET;
        paClose();
        dbStop();
    }

    std::vector<int> registerIndex; /* by net: the register's cell index, -1 for none */

    int registerOf(uint32_t net) const { return net < registerIndex.size() ? registerIndex[net] : -1; }
    uint32_t clockOf(uint32_t i) const
    {
        return d.clockNet2 != 0 && i / TD_WIDTH / 2 >= d.layers / 4 ? d.clockNet2 : d.clockNet;
    }
    float clockToOut(bool max, bool rising) const
    {
        const uint32_t t = dbqTrailStartStop(d.mQC, d.mQZ);
        const float v = rising ? (max ? dbgTrailRRmax(t) : dbgTrailRRmin(t)) : (max ? dbgTrailRFmax(t) : dbgTrailRFmin(t));
        return v * dbgRootDelayFactor(dbRoot);
    }
    float arrival(uint32_t i, bool max) const
    {
        const uint32_t t = paNetTrailFrom(clockOf(i), d.cells[i].out);
        EXPECT_NE(t, PA_NONE);
        const float rise = (max ? pagTrailMaxRiseRise(t) : pagTrailMinRiseRise(t)) - clockToOut(max, true);
        const float fall = (max ? pagTrailMaxFallFall(t) : pagTrailMinFallFall(t)) - clockToOut(max, false);
        return max ? std::max(rise, fall) : std::min(rise, fall);
    }
    static float add(float a, float b) { return a == PAUNDEF || b == PAUNDEF ? PAUNDEF : a + b; }
    static float worse(float a, float b) { return a == PAUNDEF ? b : (b == PAUNDEF ? a : std::max(a, b)); }
    /*
    ** Every route from the net, from a rising (rise) or falling start: at
    ** each net it reaches, the end visited with its rise and fall arrival;
    ** a net that bounds paths ends the route.
    */
    static void routes(uint32_t net, float rise, float fall, const std::function<void(uint32_t, float, float)> &at)
    {
        for (uint32_t t = pafNetPostTrail(net); t != PA_NONE; t = panNetPostTrail(t)) {
            const uint32_t post = paoPostNetPreTrail(t);
            const float r = worse(add(rise, pagTrailMaxRiseRise(t)), add(fall, pagTrailMaxFallRise(t)));
            const float f = worse(add(fall, pagTrailMaxFallFall(t)), add(rise, pagTrailMaxRiseFall(t)));
            if (r == PAUNDEF && f == PAUNDEF) continue;
            at(post, r, f);
            if (!(pagNetFlags(post) & (PA_NET_START_BOUND | PA_NET_STOP_BOUND))) routes(post, r, f, at);
        }
    }
    /* The worst delay from the net to each end net (the clock-to-out of a
       register start added, of a register end taken off), by end. */
    std::vector<std::pair<uint32_t, float>> worstTo(uint32_t from, bool fromRegister) const
    {
        std::vector<std::pair<uint32_t, float>> worst;
        for (bool rising : {true, false}) {
            const float start = fromRegister ? clockToOut(true, rising) : 0.0f;
            routes(from, rising ? 0.0f : PAUNDEF, rising ? PAUNDEF : 0.0f, [&](uint32_t end, float r, float f) {
                float v = PAUNDEF;
                const bool toRegister = registerOf(end) >= 0;
                if (r != PAUNDEF) v = worse(v, r + start - (toRegister ? clockToOut(true, true) : 0.0f));
                if (f != PAUNDEF) v = worse(v, f + start - (toRegister ? clockToOut(true, false) : 0.0f));
                auto it = std::find_if(worst.begin(), worst.end(), [&](const auto &e) { return e.first == end; });
                if (it == worst.end()) worst.push_back({end, v});
                else it->second = worse(it->second, v);
            });
        }
        return worst;
    }
    static void worstOfPad(Figures *x, uint32_t pad, float figure)
    {
        auto it = std::find_if(x->pads.begin(), x->pads.end(), [&](const auto &e) { return e.first == pad; });
        if (it == x->pads.end()) x->pads.push_back({pad, figure});
        else it->second = std::max(it->second, figure);
    }
    Figures enumerate(void) const
    {
        Figures x;
        for (uint32_t i = 0; i < d.cells.size(); i++) {
            if (!d.cells[i].reg) continue;
            for (const auto &[end, delay] : worstTo(d.cells[i].out, true)) {
                const int k = clockOf(i) == d.clockNet ? 0 : 1;
                if (std::find(d.outputPadNets.begin(), d.outputPadNets.end(), end) != d.outputPadNets.end()) {
                    x.clockToOut[k] = std::max(x.clockToOut[k], arrival(i, true) + delay);
                    if (k == 0) worstOfPad(&x, end, arrival(i, true) + delay);
                }
                if (registerOf(end) < 0) continue;
                const float p = delay + arrival(i, true) - arrival((uint32_t)registerOf(end), false);
                const bool fromFirst = clockOf(i) == d.clockNet, toFirst = clockOf((uint32_t)registerOf(end)) == d.clockNet;
                if (fromFirst && toFirst) x.period = std::max(x.period, p);
                if (!fromFirst && !toFirst) x.period2 = std::max(x.period2, p);
                if (fromFirst && !toFirst) x.between = std::max(x.between, p);
            }
        }
        for (uint32_t pad : d.inputPadNets)
            for (const auto &[end, delay] : worstTo(pad, false))
                if (registerOf(end) >= 0) {
                    const int k = clockOf((uint32_t)registerOf(end)) == d.clockNet ? 0 : 1;
                    x.setup[k] = std::max(x.setup[k], delay - arrival((uint32_t)registerOf(end), false));
                    if (k == 0) worstOfPad(&x, pad, delay - arrival((uint32_t)registerOf(end), false));
                }
        return x;
    }
    static std::string report(void)
    {
        const char *name = "timing_pairs.txt";
        fwReportFile = utFopen(name, "w");
        EXPECT_NE(fwReportFile, UT_NO_FILE);
        fwReportTiming(fwReportFile);
        utFclose(fwReportFile);
        fwReportFile = FW_REPORT_NO_FILE;
        std::string text = testReadCrLfText(name);
        std::remove(name);
        return text;
    }
};

TEST_P(ClockFiguresOverEveryPair, FiguresEqualTheEnumerationOrSayTheSearchWasCut)
{
    const Case &c = GetParam();
    paRun();
    const Figures x = enumerate();
    paClose();
    ASSERT_GT(x.period, 0.0f);

    trPeriodBudgetMax = c.periodBudget;
    trPeriodSearchMax = c.searchMax;
    testClearMessages();
    fwPadPathBudget = c.padBudget;
    const std::string text = report();
    bool warned = false;
    for (const TestMessage &m : testMessages())
        warned = warned || m.text.find("The period of clk rests on a path search cut at 16 paths: it may be larger") !=
                               std::string::npos;
    const bool cutAtLimit = text.find("(period from a path search cut at") != std::string::npos;
    if (c.searchMax >= TR_PERIOD_SEARCH_MAX) {
        EXPECT_FALSE(cutAtLimit) << text;
        EXPECT_NEAR(dbgClockMaxPeriod(d.clock), x.period, 1e-4f) << text;
        if (d.clock2 != 0) {
            EXPECT_NEAR(dbgClockMaxPeriod(d.clock2), x.period2, 1e-4f);
            char cell[64];
            std::snprintf(cell, sizeof cell, "\nClock0  %5.1f ns  %5.1f ns", (double)x.period, (double)x.between);
            EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
        }
    } else {
        /* the figure is at most the worst, and the report says it may be larger */
        EXPECT_LE(dbgClockMaxPeriod(d.clock), x.period + 1e-4f);
        EXPECT_TRUE(cutAtLimit) << text;
        EXPECT_TRUE(warned) << "the log has no word of it";
    }
    /* the constraint rows of clk: the global figures, then each pad's
       figure, which equals the enumeration's or is followed by the note
       that its search was cut (each data pad reaches one register) */
    auto globalRow = [](float result, float bound, const char *type) {
        char row[256];
        std::snprintf(row, sizeof row, "%5.1f ns %12.1f ns %10.1f ns %11s %10s %-22s %-s\n", (double)result,
                      (double)bound, (double)(bound - result), result - 0.05f > bound ? "**" : "", "", type, "clk");
        return std::string(row);
    };
    EXPECT_NE(text.find(globalRow(x.setup[0], 0.45f, "Global Setup")), std::string::npos) << text;
    if (x.clockToOut[0] > 0.0f) {
        EXPECT_NE(text.find(globalRow(x.clockToOut[0], 0.8f, "Global Clock To Out")), std::string::npos) << text;
    }
    for (const auto &[net, figure] : x.pads) {
        const bool input = std::find(d.inputPadNets.begin(), d.inputPadNets.end(), net) != d.inputPadNets.end();
        const std::string name = dbSymText(dbgNetNameSym(net));
        const std::string path = input ? "Setup Time             " + name + " -- clk\n"
                                       : "Clock To Out           clk -- " + name + "\n";
        const size_t at = text.find(path);
        ASSERT_NE(at, std::string::npos) << path << text;
        const size_t begin = text.rfind('\n', at) + 1;
        const float shown = std::strtof(text.c_str() + begin, nullptr);
        const bool noted = text.compare(at + path.size(), 3, "  (") == 0;
        EXPECT_TRUE(std::abs(shown - figure) < 0.051f || noted) << path << figure << "\n" << text;
        if (c.padBudget >= FW_PAD_PATH_BUDGET) {
            EXPECT_FALSE(noted) << path << text;
        }
        /* a data input pad reaches one register: its row rests on that one
           pair, which a cut can only leave out with the row; so the row is
           exact at every budget and says nothing of the cut, however early
           the clock of a register it does not reach */
        if (input) {
            EXPECT_NEAR(shown, figure, 0.051f) << path << text;
            EXPECT_FALSE(noted) << path << text;
        }
    }
    /* a clock without pad paths of a kind has no figure (0.0) */
    const uint16_t clocks[2] = {d.clock, d.clock2};
    for (int k = 0; k < (d.clock2 != 0 ? 2 : 1); k++) {
        EXPECT_NEAR(dbgClockMaxSetup(clocks[k]), x.setup[k] > -1000.0f ? x.setup[k] : 0.0f, 1e-4f) << k << text;
        EXPECT_NEAR(dbgClockMaxClkToOut(clocks[k]), x.clockToOut[k], 1e-4f) << k << text;
    }
}

/* Lines of the text that hold the fragment. */
size_t linesWith(const std::string &text, const std::string &fragment)
{
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size())) n++;
    return n;
}

/*
** The period of a search cut at its limit stays in the clock record for
** the next report of the same run, and so does its word: each report
** says so at the summary row, the matrix's diagonal and the constraint
** table's Period row, and warns again.
*/
TEST_P(ClockFiguresOverEveryPair, ACutPeriodIsNotedInEveryReportThatShowsIt)
{
    const Case &c = GetParam();
    const bool cut = c.searchMax < TR_PERIOD_SEARCH_MAX;
    testWriteFile("clock.zcf", "define_clock clk -period 100.0\n");
    ASSERT_TRUE(cfReadConstraintFile("clock.zcf")) << testLastMessage();
    std::remove("clock.zcf");
    trPeriodBudgetMax = c.periodBudget;
    trPeriodSearchMax = c.searchMax;
    fwPadPathBudget = c.padBudget;
    for (int run = 0; run < 2; run++) {
        testClearMessages();
        const std::string text = report();
        const float period = dbgClockMaxPeriod(d.clock);
        char summary[128], periodRow[160];
        std::snprintf(summary, sizeof summary, "%-31s %3.0f MHz /%5.1f ns", "clk", 1000.0 / period, (double)period);
        std::snprintf(periodRow, sizeof periodRow, "%5.1f ns %12.1f ns %10.1f ns %11s %10s %-22s %-s\n", (double)period,
                      100.0, (double)(100.0f - period), "", "", "Period", "clk");
        size_t warnings = 0;
        for (const TestMessage &m : testMessages())
            warnings += m.text.find("The period of clk rests on a path search cut at") != std::string::npos;
        if (!cut) {
            /* a figure of a whole search is never noted, kept or not */
            EXPECT_EQ(text.find("(period from a path search cut at"), std::string::npos) << run << "\n" << text;
            EXPECT_EQ(text.find("to Clock0: from a path search cut at"), std::string::npos) << run << "\n" << text;
            EXPECT_EQ(warnings, 0u) << run;
            continue;
        }
        const std::string note = "  (period from a path search cut at 16 paths: it may be larger)\n";
        size_t at = text.find(summary);
        ASSERT_NE(at, std::string::npos) << run << summary << "\n" << text;
        at = text.find('\n', at) + 1;
        EXPECT_EQ(text.compare(at, note.size(), note), 0) << run << "\n" << text;
        EXPECT_EQ(linesWith(text, "\n(Clock0 to Clock0: from a path search cut at 16 paths: it may be larger)"), 1u)
            << run << "\n" << text;
        EXPECT_EQ(linesWith(text, periodRow + note), 1u) << run << periodRow << "\n" << text;
        EXPECT_EQ(warnings, 1u) << run;
    }
}

/*
** A point-to-point group over every register pair: the expansion keeps
** register pairs only, every pair a route joins among them, each with the
** group's bound, and the
** group's row is its worst pair's data delay (the clock-to-out of the
** start register with it, that of the end register taken off).
*/
TEST_P(ClockFiguresOverEveryPair, AGroupOverEveryRegisterPairShowsItsWorstPair)
{
    paRun();
    uint32_t pairs = 0;
    float worst = -1.0f;
    uint32_t from = 0, to = 0;
    for (uint32_t i = 0; i < d.cells.size(); i++) {
        if (!d.cells[i].reg) continue;
        for (const auto &[end, delay] : worstTo(d.cells[i].out, true)) {
            if (registerOf(end) < 0) continue;
            pairs++;
            if (delay > worst) {
                worst = delay;
                from = d.cells[i].out;
                to = end;
            }
        }
    }
    paClose();
    ASSERT_GT(pairs, 0u);
    testWriteFile("group.zcf", "set_point_to_point_delay 0.5 -from q* -to q*\n");
    ASSERT_TRUE(cfReadConstraintFile("group.zcf")) << testLastMessage();
    std::remove("group.zcf");
    uint32_t inferred = 0, steps = 0;
    for (uint16_t c = dbMainBlock.PinToPinConstFirst; c != db0PinToPinConst && steps++ < dbMainBlock.PinToPinConstUsed;
         c = dbnPinToPinConst_(c)) {
        if (!dbgPinToPinConstInferred(c)) continue;
        inferred++;
        EXPECT_EQ(dbgPinToPinConstValue(c), 0.5f);
        EXPECT_GE(registerOf(dboSourceNetPinToPinConst(c)), 0);
        EXPECT_GE(registerOf(dboDestNetPinToPinConst(c)), 0);
    }
    /* every pair a timed route joins among them (the netlist may join more) */
    EXPECT_GE(inferred, pairs);
    const std::string text = report();
    char row[256];
    const std::string path = "q* -- q*(" + std::string(dbSymText(dbgNetNameSym(from))) + " -- " +
                             dbSymText(dbgNetNameSym(to)) + ")";
    std::snprintf(row, sizeof row, "%5.1f ns %12.1f ns %10.1f ns %11s %10s %-22s %-s\n", (double)worst, 0.5,
                  (double)(0.5f - worst), worst - 0.05f > 0.5f ? "**" : "", "", "Point to Point", path.c_str());
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    EXPECT_EQ(linesWith(text, "Point to Point"), 1u) << text;
}

/* Each collection marks its own ends: the figures come out the same
   whichever is asked first, and asked again. */
TEST_P(ClockFiguresOverEveryPair, EveryOrderOfTheFiguresGivesTheSame)
{
    paRun();
    const Figures x = enumerate();
    trPeriodBudgetMax = GetParam().periodBudget;
    puInit();
    trStart();
    trCollectClockNetworkPaths(d.clock);
    using Figure = float (*)(uint16_t);
    const struct {
        const char *name;
        Figure figure;
        float expected;
    } figures[] = {{"period", trMaxPeriod, x.period},
                   {"setup", trMaxSetup, x.setup[0] > -1000.0f ? x.setup[0] : 0.0f},
                   {"clock-to-out", trMaxClockToOut, x.clockToOut[0]}};
    const int orders[][4] = {{0, 1, 2, 1}, {1, 0, 2, 0}, {2, 0, 1, 2}, {2, 1, 0, 1}};
    for (const auto &order : orders)
        for (int k : order) {
            if (k == 0 && GetParam().searchMax < TR_PERIOD_SEARCH_MAX) continue;
            trPeriodSearchMax = GetParam().searchMax;
            EXPECT_NEAR(figures[k].figure(d.clock), figures[k].expected, 1e-4f)
                << figures[k].name << " in order " << order[0] << order[1] << order[2] << order[3];
        }
    trClose();
    puClose();
}

TdExtras extras(uint32_t inputs, uint32_t outputs, bool second, std::vector<std::pair<uint32_t, float>> late)
{
    TdExtras e;
    e.inputPads = inputs;
    e.outputPads = outputs;
    e.secondClock = second;
    e.lateClocks = std::move(late);
    return e;
}

/* The late registers: register 5 of layer 2 and register 17 of layer 0
   (cell index layer x TD_WIDTH + j). */
INSTANTIATE_TEST_SUITE_P(
    Rings, ClockFiguresOverEveryPair,
    ::testing::Values(
        Case{"PadsAndOneLateClock", 256, extras(4, 4, false, {{2 * TD_WIDTH + 5, 0.3f}}), 8, TR_PERIOD_SEARCH_MAX,
             FW_PAD_PATH_BUDGET},
        Case{"TwoClocksTwoLate", 256, extras(2, 3, true, {{2 * TD_WIDTH + 5, 0.3f}, {17, 0.2f}}), 4,
             TR_PERIOD_SEARCH_MAX, 1},
        Case{"SearchAgainStoppedAtItsLimit", 256, extras(1, 1, false, {{2 * TD_WIDTH + 5, 0.3f}}), 4, 16, 1},
        Case{"PadSearchesCut", 256, extras(4, 4, false, {{TD_WIDTH * 2, 0.3f}, {TD_WIDTH * 2 + 1, 0.25f}}), 8,
             TR_PERIOD_SEARCH_MAX, 1}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
