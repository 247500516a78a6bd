/*
** logic_cell_reading_test.cpp -- the model's reading of a family-6 logic
** cell with inputs left open: two small designs on FNX6A40, each one gate
** between pads, are compared through their gate sides.  An open select
** reads 1, so a mux whose two selects are open follows its cell's AND gate;
** the same gate with its selects tied to VCC must compare equivalent, the
** same gate held on its first pair (selects on GND) must not.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbmain.h"
#include "eqchipfixture.h"
#include "eqmodel.h"

namespace {

/* One library gate's terminal: its name and the master ports it reaches. */
struct CellTerm {
    const char *name;
    std::vector<const char *> ports;
};

/* The design: input pads ps, pa, pb on IZ, output pad py on I1; the gate g
   takes S, A, B from them and drives py; its terminals V and N, when it has
   them, are on the VCC and GND nets. */
std::string design(const std::vector<CellTerm> &terms)
{
    std::string lib, vcc = "  net VCC\n    gate py term IE end\n",
                     gnd = "  net GND\n";
    size_t ports = 3;
    for (const CellTerm &t : terms) ports += t.ports.size();
    lib += "library cells gates 2 terms " + std::to_string(3 + terms.size()) + " ports " + std::to_string(ports) +
           "\n  gate BIPAD cell bidir\n    term IZ port IZ end\n    term I1 port I1 end\n    term IE port IE end\n"
           "  end\n  gate G cell logic\n";
    for (const CellTerm &t : terms) {
        lib += std::string("    term ") + t.name;
        for (const char *p : t.ports) lib += std::string(" port ") + p;
        lib += " end\n";
        if (std::string(t.name) == "V") vcc += "    gate g term V end\n";
        if (std::string(t.name) == "N") gnd += "    gate g term N end\n";
    }
    lib += "  end\nend\n";
    std::string nets;
    for (const char *in : {"s", "a", "b"}) {
        std::string pad = std::string("p") + in;
        nets += std::string("  net ") + in + "\n    gate " + pad + " term IZ end\n    gate g term " +
                (char)toupper(in[0]) + " end\n  end\n";
        gnd += "    gate " + pad + " term I1 end\n    gate " + pad + " term IE end\n";
    }
    nets += "  net y\n    gate g term Z end\n    gate py term I1 end\n  end\n";
    return "vrix 5\nfile FNX6A40\n" + lib +
           "logical top gates 5 nets 6\n"
           "  gate ps master BIPAD cell P1 end\n  gate pa master BIPAD cell P2 end\n"
           "  gate pb master BIPAD cell P3 end\n  gate py master BIPAD cell P5 end\n  gate g master G end\n" +
           nets + vcc + "  end\n" + gnd + "  end\nend\n";
}

class LogicCellReading : public EqChipFixture {
protected:
    EqSide side(const std::vector<CellTerm> &terms) { return gateSideOf(design(terms), "cell.chp"); }
};

TEST_F(LogicCellReading, AMuxWithBothSelectsOpenFollowsItsAndGate)
{
    struct Case {
        const char *what;
        std::vector<CellTerm> open, tied, firstPair;
    } cases[] = {
        /* N mux: F1 = S picks E1 = B over D1 = A */
        {"N mux by F",
         {{"S", {"F1"}}, {"A", {"D1"}}, {"B", {"E1"}}, {"Z", {"NZ"}}},
         {{"S", {"F1"}}, {"A", {"D1"}}, {"B", {"E1"}}, {"Z", {"NZ"}}, {"V", {"NP", "NS"}}},
         {{"S", {"F1"}}, {"A", {"D1"}}, {"B", {"E1"}}, {"Z", {"NZ"}}, {"N", {"NP", "NS"}}}},
        /* O mux: A1 = S picks the N mux (E1 = B, F empty) over the M mux (C1 = A, F empty) */
        {"O mux by A, M and N by an empty F",
         {{"S", {"A1"}}, {"A", {"C1"}}, {"B", {"E1"}}, {"Z", {"OZ"}}},
         {{"S", {"A1"}}, {"A", {"C1"}}, {"B", {"E1"}}, {"Z", {"OZ"}}, {"V", {"OP", "OS", "MP", "MS", "NP", "NS"}}},
         {{"S", {"A1"}}, {"A", {"C1"}}, {"B", {"E1"}}, {"Z", {"OZ"}}, {"N", {"OP", "OS", "MP", "MS", "NP", "NS"}}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EqSide open = side(k.open), tied = side(k.tied), firstPair = side(k.firstPair);
        EqVerdict same = eqCompare(open, tied, testFolder());
        EXPECT_EQ(same.differences, std::vector<std::string>{});
        EXPECT_TRUE(same.ran && same.equivalent) << same.checker;
        EqVerdict other = eqCompare(open, firstPair, testFolder());
        EXPECT_TRUE(other.ran) << other.checker;
        EXPECT_FALSE(other.equivalent) << other.checker;
    }
}

} // namespace
