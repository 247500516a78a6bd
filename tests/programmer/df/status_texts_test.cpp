/*
** status_texts_test.cpp -- the plain-words explanation of a failing
** socket for each kind of command a status read closes (insertion, I/O
** continuity, register check, Vpp continuity, blank check, Icc), from the
** simulated programmer's status words and diagnostic block.
*/
#include <gtest/gtest.h>

#include <algorithm>

#include "db/dbregister.h"
#include "df/dfchain.h"
#include "df/dfquery.h"
#include "df/dfstatus.h"
#include "gangfixture.h"
#include "lofdesign.h"

class StatusTexts : public GangFixture {};

TEST_F(StatusTexts, EachKindExplainsItsSocketsInItsOwnWords)
{
    testMakeLofDesign(TestLofHeader{});
    startGang({gangProgrammer(0x1234)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_TEXTS);
    uint32_t dut = dfGetDutByIndex(0, 0);
    struct TextCase {
        uint32_t kind;
        uint8_t inUse;
        uint16_t one, two;
        uint16_t block[7]; /* FailReason, Diagnostic1 to Diagnostic6 */
        std::vector<std::string> texts; /* the warnings, each from its start; a text ending in '[' is a start */
    };
    const TextCase cases[] = {
        {DF_KIND_INSERTION, 1, 23, 0, {5, 1098, 2195},
         {"Prog/Dut 4660-A/1: 0x5\n\nCheck Part In Socket - Icc Reading\nRead: 10.0 mA, Comp: 20.0 mA\n"}},
        {DF_KIND_INSERTION, 1, 24, 0, {7, 1, 0, 0, 1, 1098, 2195},
         {"Prog/Dut 4660-A/1: 0x7\n\nCheck Part In Socket - Icc Reading\nBefore ACMode toggle.\nRead: 10.0 mA, "
          "Comp: 20.0 mA\n",
          "Prog/Dut 4660-A/1: 0x7\n\nCheck Part In Socket - I/O Pin\nBefore ACMode toggle.\nPin: 7, BI["}},
        {DF_KIND_INSERTION, 1, 22, 0, {7, 1, 0},
         {"Prog/Dut 4660-A/1: 0x7\n\nCheck Part In Socket - I/O Pin\nAfter ACMode toggle.\nPin: 7, BI["}},
        {DF_KIND_IO, 1, 0, 0, {9, 0, 1},
         {"Prog/Dut 4660-A/1: 0x9\n\nContinuity Check (I/O Pins)\nAfter ACMode toggle.\nPin: 9, BI["}},
        {DF_KIND_IO, 0, 0, 0, {9}, {}}, /* a socket out of use is not explained */
        {DF_KIND_REGISTER, 1, 0, 0, {2, 0xA, 0xB, 5},
         {"Prog/Dut 4660-A/1: 0x2\n\nContinuity Check (Shift/Control register check)\nRegister: D2, Bit: 5, "
          "Read: 0xA, Comp: 0xB"}},
        {DF_KIND_REGISTER, 1, 23, 0, {2}, {}}, /* only a failed check is */
        {DF_KIND_VPP, 1, 22, 0x0008, {}, {"Prog/Dut 4660-A/1\n\nContinuity Vpp Check\nFailed on VPP[3]"}},
        {DF_KIND_VPP, 1, 22, 0, {}, {"Prog/Dut 4660-A/1\n\nContinuity Vpp Check\nFailed on VPP[255]"}},
        {DF_KIND_BLANK, 1, 0, 9, {0, 1000, 2000, 4},
         {"Prog/Dut 4660-A/1\n\nBlank Check\nRead: 25.65 mA, Comp: 51.30 mA\nChannel: 4, Src: I1[1]"}},
        {DF_KIND_BLANK, 1, 0, 300, {}, {"Prog/Dut 4660-A/1\n\nBlank Check\nRead: 0.00 mA, Comp: 0.00 mA\nChannel: "
                                        "0, Src: Unknown Signal"}},
        {DF_KIND_ICC, 1, 1, 1098, {0, 2195, 3293},
         {"Prog/Dut 4660-A/1\n\nIcc Check\nIcc passing: 10.002 mA\nIcc: 19.996 mA\nIccTri: 29.998 mA"}},
    };
    for (const TextCase &c : cases) {
        gsSetStatusWords(sim, 0, 1, c.one, c.two);
        gsProgrammer outcomes;
        std::copy(std::begin(c.block), std::end(c.block), outcomes.diag);
        gsSetOutcomes(sim, 0, outcomes);
        dfDut_InUse[dut] = c.inUse;
        testClearMessages();
        EXPECT_TRUE(dfReadStatus(c.kind, 0)) << "kind " << c.kind;
        std::vector<std::string> shown = warnings();
        ASSERT_EQ(shown.size(), c.texts.size()) << "kind " << c.kind << " status " << c.one;
        for (size_t i = 0; i < shown.size(); i++) {
            const std::string &want = c.texts[i];
            if (want.back() == '[')
                EXPECT_EQ(shown[i].rfind(want, 0), 0u) << shown[i];
            else
                EXPECT_EQ(shown[i], want);
        }
    }

    /* a socket that failed its vectors is explained too: an insertion status outside 22 to 24 ends the program */
    gsSetStatusWords(sim, 0, 1, 1, 0);
    dfDut_InUse[dut] = 1;
    dfDut_AtvgResult[dut] = 0;
    EXPECT_UT_EXIT(dfReadStatus(DF_KIND_INSERTION, 0), "DFxxxx:  unknown statusOne 0x1");
}
