/*
** clock_pad_rules_test.cpp -- the verifier's clock-pad rules on the
** fictional parts FNX6A10 (one clock pad, CLK0 on pin P5, with its clock
** network) and FNX6R11 (one clock pad, its network's wire at the pad's
** clock output): designs of a clock pad gate whose clock output IC drives
** its net, each through the verifier's part of the post-load run, with the
** rule's message in the log.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "ls/lsload.h"
#include "vrpostload.h"

namespace {

/* The gate library of the designs: a bidirectional pad, the clock pad, a flip-flop and a two-input gate. */
const char *const clockPadLibrary = "library demo gates 4 terms 10 ports 10\n"
                                    "  gate BIPAD cell bidir\n"
                                    "    term IZ port IZ end\n"
                                    "    term I1 port I1 end\n"
                                    "    term IE port IE end\n"
                                    "  end\n"
                                    "  gate CKPAD cell clock\n"
                                    "    term IC port IC end\n"
                                    "  end\n"
                                    "  gate FF cell logic\n"
                                    "    term C port QC end\n"
                                    "    term D port QD end\n"
                                    "    term Q port QZ end\n"
                                    "  end\n"
                                    "  gate AND cell logic\n"
                                    "    term A port A1 end\n"
                                    "    term Z port AZ end\n"
                                    "  end\n"
                                    "end\n";

class ClockPadRules : public VrFixture {
protected:
    void SetUp() override
    {
        VrFixture::SetUp();
        utAbortFlag = 0;
        fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
    }
};

} // namespace

/*
** Each rule by a design that breaks it, and a design that keeps them all.
** Two clock pad gates on a part with one clock pad: the pad count, the
** hi-drive placement and the clock-pad overflow each report theirs; then
** the overflow's notes look for the network's buffer cell, and the part's
** network wire, which starts at no port, refuses the design.  A clock pad
** driving a logic input: the incompatible input moves to a net of its own.
** A clock net with a logic output too: two drivers, and the logic input it
** then reaches through the network.
*/
TEST_F(ClockPadRules, EachRuleByTheDesignThatBreaksIt)
{
    const std::string pads = "  gate pin master BIPAD cell P1 end\n  gate pout master BIPAD cell P2 end\n";
    const std::string ties = "  net VCC\n    gate pout term IE end\n  end\n"
                             "  net GND\n    gate pin term I1 end\n    gate pin term IE end\n  end\nend\n";
    struct Case {
        const char *name;
        const char *part;
        std::string logical;
        const char *refusal; /* the error that ends the run, null when it completes */
        int result;          /* the verifier's result when it completes */
        std::vector<std::string> lines; /* lines the log holds, each once */
    } cases[] = {
        {"two clock pads on a part with one",
         "FNX6A10",
         "logical top gates 6 nets 7\n" + pads +
             "  gate ck1 master CKPAD end\n  gate ck2 master CKPAD end\n"
             "  gate f1 master FF end\n  gate f2 master FF end\n"
             "  net din\n    gate pin term IZ end\n    gate f1 term D end\n  end\n"
             "  net c1\n    gate ck1 term IC end\n    gate f1 term C end\n  end\n"
             "  net c2\n    gate ck2 term IC end\n    gate f2 term C end\n  end\n"
             "  net q1\n    gate f1 term Q end\n    gate f2 term D end\n  end\n"
             "  net dout\n    gate f2 term Q end\n    gate pout term I1 end\n  end\n" + ties,
         "HSCK Wire has no port",
         0,
         {"; NFatal Error: Used 2 clock pads with 1 available\n", "; IFatal Error: Pad .ck1 must be pre-placed\n",
          ";  Gate ck1 cannot be placed on a Clock Pad\n", "; Error: HSCK Wire has no port\n"}},
        {"two clock pads on a part with one whose network starts at its pad",
         "FNX6R11",
         "logical top gates 6 nets 7\n"
         "  gate pin master BIPAD cell P1 end\n  gate pout master BIPAD cell P3 end\n"
         "  gate ck1 master CKPAD end\n  gate ck2 master CKPAD end\n"
         "  gate f1 master FF end\n  gate f2 master FF end\n"
         "  net din\n    gate pin term IZ end\n    gate f1 term D end\n  end\n"
         "  net c1\n    gate ck1 term IC end\n    gate f1 term C end\n  end\n"
         "  net c2\n    gate ck2 term IC end\n    gate f2 term C end\n  end\n"
         "  net q1\n    gate f1 term Q end\n    gate f2 term D end\n  end\n"
         "  net dout\n    gate f2 term Q end\n    gate pout term I1 end\n  end\n" + ties,
         nullptr,
         1,
         {"; NFatal Error: Used 2 clock pads with 1 available\n", "; IFatal Error: Pad .ck1 must be pre-placed\n",
          ";  Gate ck1 cannot be placed on a Clock Pad\n", ";  Gate ck2 is placed on a Global Clock Pad\n",
          "; Warning: VR0001: The design has fatal errors.  The tools cannot run.\n"}},
        {"a clock pad driving a logic input",
         "FNX6A10",
         "logical top gates 4 nets 4\n" + pads +
             "  gate ck master CKPAD cell P5 end\n  gate g1 master AND end\n"
             "  net c\n    gate ck term IC end\n    gate g1 term A end\n  end\n"
             "  net dout\n    gate g1 term Z end\n    gate pout term I1 end\n  end\n" + ties,
         nullptr,
         3,
         {"; NWarning: Incompatible inputs moved from clock net .c to hi-drive net .c_0\n",
          "; Warning: VR0003: The design has warnings.\n"}},
        {"a clock net with a logic output too",
         "FNX6A10",
         "logical top gates 5 nets 6\n" + pads +
             "  gate ck master CKPAD cell P5 end\n  gate g1 master AND end\n  gate f1 master FF end\n"
             "  net din\n    gate pin term IZ end\n    gate g1 term A end\n    gate f1 term D end\n  end\n"
             "  net c\n    gate ck term IC end\n    gate g1 term Z end\n    gate f1 term C end\n  end\n"
             "  net dout\n    gate f1 term Q end\n    gate pout term I1 end\n  end\n" + ties,
         nullptr,
         1,
         {"; NFatal Error: Net .c driven by multiple sources of different types\n",
          "; NFatal Error: Clock net .c has multiple drivers\n",
          "; NFatal Error: Net c uses global clock pad to drive incompatible inputs. Global clock can only drive "
          "set/reset, clocks of flip-flops, the F1 input of the logic cell, read/write clocks and read/write enable "
          "lines of the ram cell. Use a CKTPAD to drive other logic/ram inputs.\n",
          "; Warning: VR0001: The design has fatal errors.  The tools cannot run.\n"}},
        {"a clock pad driving a flip-flop's clock",
         "FNX6A10",
         "logical top gates 4 nets 5\n" + pads +
             "  gate ck master CKPAD cell P5 end\n  gate f1 master FF end\n"
             "  net din\n    gate pin term IZ end\n    gate f1 term D end\n  end\n"
             "  net c\n    gate ck term IC end\n    gate f1 term C end\n  end\n"
             "  net dout\n    gate f1 term Q end\n    gate pout term I1 end\n  end\n" + ties,
         nullptr,
         4,
         {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        restart(6, 9);
        testWriteFile("design.chp", "vrix 5\nfile " + std::string(k.part) + "\n" + clockPadLibrary + k.logical);
        ASSERT_EQ(lsLoadFile("design.chp"), 5) << testLastMessage();
        testWriteFile(utLogFileName, "");
        testClearMessages();
        int result = 0;
        bool completed = false;
        try {
            completed = UT_PROTECT([&] { result = vrTestPostLoad(); });
        } catch (const TestExit &e) {
            ADD_FAILURE() << "the program ended: " << e.text;
        }
        std::string log = logText();
        if (k.refusal) {
            EXPECT_FALSE(completed);
            EXPECT_EQ(testLastMessage(), k.refusal);
        } else {
            EXPECT_TRUE(completed) << testLastMessage();
            EXPECT_EQ(result, k.result) << log;
        }
        EXPECT_EQ(log.find("has no driver"), std::string::npos) << log;
        for (const std::string &line : k.lines) {
            size_t at = log.find(line);
            EXPECT_NE(at, std::string::npos) << line << "\nin\n" << log;
            if (at != std::string::npos) {
                EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line;
            }
        }
    }
}
