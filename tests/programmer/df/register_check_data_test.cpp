/*
** register_check_data_test.cpp -- the comparison of register read-backs,
** the socket verdicts of a register check and the supply lines of the
** continuity check, on FNX6A10 (part type 10: registers 0 to 7 of 111, 109,
** 110, 110, 112, 113, 104 and 105 bits).
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfdownload.h"
#include "df/dfgeom.h"
#include "df/dfquery.h"
#include "df/dfregchk.h"
#include "df/dfreset.h"
#include "partfixture.h"
#include "testsupport.h"

using RegisterCheck = PartFixture;

// Exercises the checks around a register test without a programmer line: read-back words compared
// bit by bit, socket states turned into verdicts, and the supply lines chosen for a part type. In
// the word arrays the index is the bit position and each register owns one bit of the word, so all
// registers are compared from the same two arrays. The verdict test builds its own programmer and
// sockets and keeps their state between rounds.
TEST_F(RegisterCheck, ReadBacksCompareEachRegisterAgainstTheEndOfTheExpectedWords)
{
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    uint8_t n = dfShiftRegTable(table);
    // The length of the longest register, number 5; shorter ones are lined up against it.
    const uint16_t total = 113;
    /* the pattern read back from the registers' first bits, expected at the end of the longest one */
    std::vector<uint32_t> read(total, 0), expected(total, 0);
    for (uint8_t k = 0; k < n; k++) {
        std::vector<uint32_t> words;
        dfRegisterPattern(table[k].number, table[k].shiftBits, words);
        for (uint16_t i = 0; i < table[k].shiftBits; i++) {
            read[i] |= words[i];
            // A shorter register's bits end where the longest one ends. Register 2 has 110 bits,
            // so its first expected bit is at index 113 - 110 = 3, while its first read bit is at
            // index 0.
            expected[total - table[k].shiftBits + i] |= words[i];
        }
    }
    utSetLogFileName("regs.log");
    EXPECT_TRUE(dfCompareRegisters(true, read.data(), expected.data(), total, "Prog A"));
    // Index 3 of the read words is compared with index 6 of the expected ones. Bit numbers count
    // down from 109 for this register, so the log calls it 109 - 3 = 106.
    read[3] |= 1u << 2; /* register 2's bit 3 reads 1 */
    EXPECT_FALSE(dfCompareRegisterBits(2, 110, read.data(), expected.data(), total));
    // Register 5 uses another bit of the same words, so the fault in register 2 must not fail it.
    EXPECT_TRUE(dfCompareRegisterBits(5, 113, read.data(), expected.data(), total));
    EXPECT_FALSE(dfCompareRegisters(true, read.data(), expected.data(), total, "Prog A"));
    std::string log = testReadFile("regs.log");
    for (const char *line : {"*****  Shift Reg Check Prog A *****", "D2,  bitNum:  106  read: 1,  comp: 0,  bitPass: 0",
                             "D2,  length: 110,  regPass: 0", "D5,  length: 113,  regPass: 1"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("bitPass: 1"), std::string::npos) << "equal bits are logged only with Debug bit 32";
}

TEST_F(RegisterCheck, ASocketFailingOneRegisterStaysFailed)
{
    dfBuildProgs(1);
    uint32_t prog = dfGetProgByIndex(0);
    dfBuildDuts(prog, 3);
    dfProg_InUse[prog] = 1;
    uint32_t duts[3] = {dfGetDutByIndex(0, 0), dfGetDutByIndex(0, 1), dfGetDutByIndex(0, 2)};
    struct Round {
        uint16_t status[3]; /* StatusOne of each socket after a register */
        uint8_t reasons[3];
    };
    // Status 1 gives reason 149 and a pass, status 0 gives 148. In the second round the middle
    // socket reads 1 again but keeps 148, because the first round took its pass away.
    const Round rounds[] = {{{1, 0, 1}, {149, 148, 22}}, {{1, 1, 1}, {149, 148, 22}}};
    // The third socket is not put in use, so it gets reason 22 whatever its status says.
    for (uint32_t d : {duts[0], duts[1]}) dfDut_InUse[d] = dfDut_Passed[d] = 1;
    for (const Round &r : rounds) {
        for (int k = 0; k < 3; k++) dfDut_StatusOne[duts[k]] = r.status[k];
        dfSetRegisterVerdicts();
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(dfDut_Reason[duts[k]], r.reasons[k]) << k;
            EXPECT_EQ(dfDut_Passed[duts[k]], r.reasons[k] == 149 ? 1 : 0) << k;
        }
    }
}

TEST_F(RegisterCheck, ContinuityLinesByPartType)
{
    struct Case {
        uint32_t type;
        std::vector<uint8_t> lines;
    };
    const Case cases[] = {
        {10, {1, 2, 4, 8}}, {22, {1, 2, 4, 8, 16, 32, 64, 128}}, {23, {2, 4, 8, 16, 32, 64, 128}}, {27, {2, 4, 8, 16, 32, 64, 128}}};
    for (const Case &c : cases) {
        uint8_t lines[8] = {};
        uint8_t n = dfContinuityVppLines(c.type, lines);
        EXPECT_EQ(std::vector<uint8_t>(lines, lines + n), c.lines) << c.type;
    }
    for (uint32_t type : {5u, 14u}) {
        // Stays empty if the call does not exit, and then the search below fails the test.
        std::string text;
        try {
            uint8_t lines[8];
            dfContinuityVppLines(type, lines);
        } catch (const TestExit &e) {
            text = e.text;
        }
        EXPECT_NE(text.find(type == 5 ? "Tarrox 1 devices don't have this feature" : "Unknwon part type"), std::string::npos);
    }
}
