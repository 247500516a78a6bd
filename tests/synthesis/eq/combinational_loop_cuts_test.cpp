/*
** combinational_loop_cuts_test.cpp -- a loop without a flip-flop is cut by
** the model at the net where it closes: both sides must cut it at the same
** net, and they are compared there (the net as a pseudo-input, its
** driver's function as an output).  Small designs on FNX6A40, one input pad
** pa and one output pad py on the net y, compared through their gate sides.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dbmain.h"
#include "eqchipfixture.h"
#include "eqmodel.h"

namespace {

/* A logic gate of the design: name, master, and the net of each terminal. */
struct LoopGate {
    const char *name, *master;
    std::vector<std::pair<const char *, const char *>> terms;
};

/* The chip file: the library's AND2 (A1, A3), ANDN (A1, A2 inverted), INV (A2) and BUF (A1), all on AZ, and
   the pads pa (IZ on a) and py (I1 on y). */
std::string design(const std::vector<LoopGate> &gates)
{
    std::vector<std::string> nets = {"a", "y"};
    std::string logical;
    for (const LoopGate &g : gates) {
        logical += std::string("  gate ") + g.name + " master " + g.master + " end\n";
        for (const auto &t : g.terms) {
            bool known = false;
            for (const std::string &n : nets) known = known || n == t.second;
            if (!known) nets.push_back(t.second);
        }
    }
    std::string netText;
    for (const std::string &n : nets) {
        netText += "  net " + n + "\n";
        if (n == "a") netText += "    gate pa term IZ end\n";
        if (n == "y") netText += "    gate py term I1 end\n";
        for (const LoopGate &g : gates)
            for (const auto &t : g.terms)
                if (n == t.second) netText += std::string("    gate ") + g.name + " term " + t.first + " end\n";
        netText += "  end\n";
    }
    return "vrix 5\nfile FNX6A40\n"
           "library loops gates 5 terms 13 ports 13\n"
           "  gate BIPAD cell bidir\n    term IZ port IZ end\n    term I1 port I1 end\n    term IE port IE end\n  end\n"
           "  gate AND2 cell logic\n    term A port A1 end\n    term B port A3 end\n    term Z port AZ end\n  end\n"
           "  gate ANDN cell logic\n    term A port A1 end\n    term B port A2 end\n    term Z port AZ end\n  end\n"
           "  gate INV cell logic\n    term A port A2 end\n    term Z port AZ end\n  end\n"
           "  gate BUF cell logic\n    term A port A1 end\n    term Z port AZ end\n  end\n"
           "end\n"
           "logical top gates " +
           std::to_string(2 + gates.size()) + " nets " + std::to_string(nets.size() + 2) +
           "\n  gate pa master BIPAD cell P1 end\n  gate py master BIPAD cell P2 end\n" + logical + netText +
           "  net VCC\n    gate py term IE end\n  end\n"
           "  net GND\n    gate pa term I1 end\n    gate pa term IE end\n  end\nend\n";
}

class CombinationalLoopCuts : public EqChipFixture {
protected:
    EqSide side(const std::vector<LoopGate> &gates) { return gateSideOf(design(gates), "loop.chp"); }
};

/* y = a * /y, through an AND gate and an inverter */
const std::vector<LoopGate> andThroughInverter = {{"l1", "AND2", {{"A", "a"}, {"B", "back"}, {"Z", "y"}}},
                                                   {"l2", "INV", {{"A", "y"}, {"Z", "back"}}}};

TEST_F(CombinationalLoopCuts, TheSameLoopCutAtTheSameNetIsCompared)
{
    EqSide before = side(andThroughInverter);
    EXPECT_EQ(before.cuts, std::set<std::string>{"cut:y"});
    EXPECT_EQ(before.problems, std::vector<std::string>{});
    struct Case {
        const char *what;
        std::vector<LoopGate> gates;
        bool equivalent;
    } cases[] = {
        {"y = a * /y in one gate", {{"g", "ANDN", {{"A", "a"}, {"B", "y"}, {"Z", "y"}}}}, true},
        {"y = a * /y through a buffer",
         {{"g", "ANDN", {{"A", "a"}, {"B", "yb"}, {"Z", "y"}}}, {"b", "BUF", {{"A", "y"}, {"Z", "yb"}}}},
         true},
        {"y = a * y", {{"g", "AND2", {{"A", "a"}, {"B", "y"}, {"Z", "y"}}}}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EqVerdict v = eqCompare(before, side(k.gates), testFolder());
        EXPECT_EQ(v.differences, std::vector<std::string>{});
        EXPECT_TRUE(v.ran) << v.checker;
        EXPECT_EQ(v.equivalent, k.equivalent) << v.checker;
    }
}

TEST_F(CombinationalLoopCuts, ALoopOnOneSideOnlyGetsNoVerdict)
{
    /* y = a: the same value as y = a * /y wherever that loop settles (a = 0), but no loop */
    EqSide before = side(andThroughInverter);
    EqVerdict v = eqCompare(before, side({{"g", "BUF", {{"A", "a"}, {"Z", "y"}}}}), testFolder());
    EXPECT_FALSE(v.ran) << v.checker;
    EXPECT_FALSE(v.equivalent);
    EXPECT_EQ(v.differences, std::vector<std::string>{"a loop without a flip-flop is cut at y on the side before only"});
}

} // namespace
