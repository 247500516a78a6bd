/*
** first_family_register_reading_test.cpp -- the model's reading of the
** registers of FNX1E20's cells: a flip-flop of a logic cell that feeds a
** pad's OQI or IE alone, and the pad's own output or enable register on
** the same data and clock, are the same register; so are the logic cell's
** two flip-flops on the same data.  A pad that registers its OQI already
** is no place for such a flip-flop: the two stages stay two.  The pad's
** registers take their clock from IQC while HWCSE is high: on HWCLK
** (HWCSE low) the clock differs.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbmain.h"
#include "eqchipfixture.h"
#include "eqmodel.h"

namespace {

/* The design: the pads pa, pb take a and b in, the clock pad ck drives
   clk, the pad po (OQI, IE and their selects given in the text of po's
   nets) drives the pin; the extra gates and nets go in as written. */
std::string design(const std::string &gates, const std::string &nets)
{
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    };
    return "vrix 5\nfile FNX1E20\n"
           "library cells gates 4 terms 19 ports 24\n"
           "  gate BIPAD cell bidir\n"
           "    term IZ port IZ end\n    term OQI port OQI end\n    term IE port IE end\n"
           "    term OSEL port OSEL end\n    term ESEL port ESEL end\n    term EQE port EQE end\n"
           "    term IQC port IQC end\n    term HWCSE port HWCSE end\n  end\n"
           "  gate CKPAD cell clock\n    term IC port IC end\n  end\n"
           "  gate DFF cell logic\n    term D port B1 end\n    term Q port QZ end\n    term C port QC end\n"
           "    term S port CLKSEL end\n    term G port MS port MP port OP port OS end\n  end\n"
           "  gate DFF2 cell logic\n    term D port D1 end\n    term Q port Q2Z end\n    term C port QC end\n"
           "    term S port CLKSEL end\n    term G port NP port NS port PP end\n  end\n"
           "end\n"
           "logical top gates " + std::to_string(4 + count(gates, "  gate ")) + " nets " +
           std::to_string(1 + count(nets, "  net ")) + "\n"
           "  gate pa master BIPAD cell P1 end\n  gate pb master BIPAD cell P2 end\n"
           "  gate po master BIPAD cell P4 end\n  gate ck master CKPAD cell P11 end\n" +
           gates +
           "  net a\n    gate pa term IZ end\n" + nets + "end\n";
}

/* The nets' tails: a's other loads, then the nets after it. */
struct Design {
    std::string gates, nets;
};

/* A flip-flop (DFF or DFF2) on a and clk whose output q drives po's OQI or IE (and b the other one);
   with registered, po's output register (OSEL low, on clk) takes q once more. */
Design logicRegister(const char *master, bool onEnable, bool registered = false)
{
    std::string po = onEnable ? "IE" : "OQI", other = onEnable ? "OQI" : "IE";
    return {std::string("  gate f master ") + master + " end\n",
            "    gate f term D end\n  end\n"
            "  net b\n    gate pb term IZ end\n    gate po term " + other + " end\n  end\n"
            "  net clk\n    gate ck term IC end\n    gate f term C end\n" +
                (registered ? "    gate po term IQC end\n" : "") + "  end\n"
            "  net q\n    gate f term Q end\n    gate po term " + po + " end\n  end\n"
            "  net VCC\n    gate f term S end\n    gate po term ESEL end\n" +
                (registered ? "    gate po term HWCSE end\n" : "    gate po term OSEL end\n") + "  end\n"
            "  net GND\n    gate f term G end\n    gate pa term IE end\n    gate pb term IE end\n" +
                (registered ? "    gate po term OSEL end\n" : "") + "  end\n"};
}

/* po's own output or enable register on a and clk, its clock select HWCSE on VCC or GND. */
Design padRegister(bool onEnable, bool hwcseHigh)
{
    std::string po = onEnable ? "IE" : "OQI", other = onEnable ? "OQI" : "IE";
    std::string vcc = std::string("  net VCC\n    gate po term ") + (onEnable ? "OSEL" : "ESEL") +
                      " end\n    gate po term EQE end\n";
    std::string gnd = std::string("  net GND\n    gate po term ") + (onEnable ? "ESEL" : "OSEL") +
                      " end\n    gate pa term IE end\n    gate pb term IE end\n";
    (hwcseHigh ? vcc : gnd) += "    gate po term HWCSE end\n";
    return {"",
            "    gate po term " + po + " end\n  end\n"
            "  net b\n    gate pb term IZ end\n    gate po term " + other + " end\n  end\n"
            "  net clk\n    gate ck term IC end\n    gate po term IQC end\n  end\n" +
                vcc + "  end\n" + gnd + "  end\n"};
}

class FirstFamilyRegisterReading : public EqChipFixture {
protected:
    EqSide side(const Design &d) { return gateSideOf(design(d.gates, d.nets), "cell.chp"); }
};

TEST_F(FirstFamilyRegisterReading, AFlipFlopFeedingAPadIsThePadsRegister)
{
    struct Case {
        const char *what;
        Design one, other;
        bool equivalent;
        const char *onlyOne; /* a register output the first design alone has, or null */
    } cases[] = {
        {"output register", logicRegister("DFF", false), padRegister(false, true), true, nullptr},
        {"enable register", logicRegister("DFF", true), padRegister(true, true), true, nullptr},
        {"second flip-flop of the cell", logicRegister("DFF2", false), logicRegister("DFF", false), true, nullptr},
        {"output register clocked on HWCLK", logicRegister("DFF", false), padRegister(false, false), false,
         nullptr},
        {"a flip-flop before the pad's own output register", logicRegister("DFF", false, true),
         padRegister(false, true), false, "ff:q.d"},
        {"enable register in place of the output register", padRegister(true, true), padRegister(false, true),
         false, "ff:po.en.d"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EqSide one = side(k.one), other = side(k.other);
        EXPECT_EQ(one.problems, std::vector<std::string>{});
        EXPECT_EQ(other.problems, std::vector<std::string>{});
        EqVerdict v = eqCompare(one, other, testFolder());
        EXPECT_TRUE(v.ran) << v.checker;
        EXPECT_EQ(v.equivalent, k.equivalent) << v.checker;
        if (k.equivalent) {
            EXPECT_EQ(v.differences, std::vector<std::string>{});
        }
        if (k.onlyOne) {
            std::string text = std::string("output ") + k.onlyOne + " only before";
            EXPECT_NE(std::find(v.differences.begin(), v.differences.end(), text), v.differences.end()) << text;
        }
    }
}

} // namespace
