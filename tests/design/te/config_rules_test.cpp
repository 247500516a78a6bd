/*
** config_rules_test.cpp -- configuration rules built in code over two
** embedded-block options: flattening of operator chains, literal values,
** truth values and the check's counts and messages by mode.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "te/tebuild.h"
#include "te/terules.h"
#include "tefixture.h"

// Builds rule expressions directly through the builder calls, with no technology file, and checks
// their structure, their values and what the rule check reports. The setup gives a sequencer tool
// the strings of two options, and option literals take their bits from there when they are
// evaluated, not when they are built. A test can therefore change an option after its rules exist
// and check again. Rules are numbered from 0 in the order they are built, and messages are cleared
// before a check whose output is compared.
class ConfigRules : public TeFixture {
protected:
    uint16_t seq = db0Tool;
    void SetUp() override
    {
        TeFixture::SetUp();
        // The tool must exist and be a sequencer before the option strings are set on it.
        seq = dbcTool();
        dbsToolType(seq, DB_TOOL_SEQUENCER);
        /* A: four bits, value 0101; B: two bits, value 11 */
        ASSERT_NE(teBuildZebOpt("A", 4, TE_NONE16, TE_NONE16, "0000", true), db0Opt);
        // The defaults are all zeros while the current values are not, so a literal that reads the
        // default can be told from one that reads the value.
        ASSERT_NE(teBuildZebOpt("B", 2, TE_NONE16, TE_NONE16, "00", true), db0Opt);
        dbSetOptStringVal(seq, "A", "0101");
        dbSetOptStringVal(seq, "B", "11");
        testClearMessages();
    }
    static uint32_t opt(const char *name, uint16_t high, uint16_t low, uint8_t isDefault = 0)
    {
        // A literal with a name refers to an option and its value argument is all ones; the two
        // helpers below pass the null symbol and a real value instead.
        return teBuildLitOp(dbBuildSym(name), isDefault, 0xFFFFFFFFu, high, low);
    }
    static uint32_t bits(const char *text)
    {
        // The high bit is the digit count less one, with underscores not counted: "1_0" has two
        // digits, so it becomes bits 1 to 0 with value 2.
        return teBuildLitOp(db0Sym, 0, teBinValue(text), (uint16_t)(teCountBinDigits(text) - 1), 0);
    }
    static uint32_t constant(bool value) { return teBuildLitOp(db0Sym, 0, value ? 1 : 0, 0, 0); }
    static std::vector<uint32_t> operands(uint32_t op)
    {
        std::vector<uint32_t> out;
        // The link to the next operand is read from the operand itself, so the list ends at the
        // first operand whose link is null.
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o)) out.push_back(o);
        return out;
    }
    /* A rule over the expression. */
    static void rule(const char *name, bool isWarn, const char *text, uint32_t expression)
    {
        teBuildRule(expression, dbBuildSym(name), isWarn, dbBuildSym(text));
    }
};

TEST_F(ConfigRules, ChainsOfOneOperatorAreFlat)
{
    uint32_t a = constant(true), b = constant(true), c = constant(false);
    // The inner AND is extended instead of being nested, which is why three operands are expected
    // and not two.
    uint32_t chain = teBuildLogicOp(OP_AND, teBuildLogicOp(OP_AND, a, b), c);
    EXPECT_EQ(dbgOpType(chain), (uint32_t)OP_AND);
    EXPECT_EQ(operands(chain), (std::vector<uint32_t>{a, b, c}));
    /* an inverted AND stays an operand of a new AND */
    uint32_t inner = teBuildLogicOp(OP_AND, constant(true), constant(true));
    // Merging would change the meaning here. With true operands, the inverted AND is false and so
    // is the outer one, while a flat AND of the same three constants would be true.
    teInvertOp(inner);
    uint32_t d = constant(true);
    uint32_t outer = teBuildLogicOp(OP_AND, inner, d);
    EXPECT_NE(outer, inner);
    EXPECT_EQ(operands(outer), (std::vector<uint32_t>{inner, d}));
    /* an OR does not join an AND */
    uint32_t mixed = teBuildLogicOp(OP_OR, chain, d);
    EXPECT_EQ(operands(mixed), (std::vector<uint32_t>{chain, d}));
}

TEST_F(ConfigRules, LiteralsReadTheirBitsMostSignificantFirst)
{
    // A is 0101, so bits 3 to 0 are 0, 1, 0, 1. A[2:1] takes 1 then 0 and gives 2, and A[3:0]
    // gives 5.
    struct Case {
        const char *what;
        uint32_t op;
        uint32_t value;
    } cases[] = {
        {"A[3:0]", opt("A", 3, 0), 5},
        {"A[2:1]", opt("A", 2, 1), 2},
        {"A[0]", opt("A", 0, 0), 1},
        {"A[0-3]: high below low reads only bit 0", opt("A", 0, 3), 1},
        {"A[1-3]: only bit 1", opt("A", 1, 3), 0},
        {"A[3:0].default", opt("A", 3, 0, 1), 0},
        {"B[1:0]", opt("B", 1, 0), 3},
        {"constant 0101", bits("0101"), 5},
        {"constant 1_0", bits("1_0"), 2},
    };
    for (const Case &c : cases) EXPECT_EQ(teLitOpValue(c.op), c.value) << c.what;
    EXPECT_TRUE(teIsBinString("01_1"));
    // Underscores are accepted as separators, but a string needs at least one digit.
    EXPECT_FALSE(teIsBinString("__"));
    EXPECT_FALSE(teIsBinString("012"));
    EXPECT_EQ(teCountBinDigits("1_0_1"), 3u);
    /* an unknown option is refused while the file is read */
    EXPECT_FALSE(UT_PROTECT([] { opt("C", 0, 0); }));
    EXPECT_TRUE(shown("Opt C does not exist"));
}

TEST_F(ConfigRules, TruthValuesOfOperatorTrees)
{
    auto compare = [](uint32_t type, uint32_t left, uint32_t right) { return teBuildCompareOp(type, left, right); };
    // A is 5 in these rows, so the comparison with 0110 asks whether 5 >= 6. Against 1000 it is 5
    // < 8, which would be false if the top bit were taken as a sign. XOR is true for an odd number
    // of true operands.
    struct Case {
        const char *what;
        uint32_t op;
        bool value;
    } cases[] = {
        {"A[3:0] == 0101", compare(OP_EQ, opt("A", 3, 0), bits("0101")), true},
        {"A[3:0] > 0100", compare(OP_GT, opt("A", 3, 0), bits("0100")), true},
        {"A[3:0] >= 0110", compare(OP_GE, opt("A", 3, 0), bits("0110")), false},
        {"A[3:0] < 1000 (unsigned)", compare(OP_LT, opt("A", 3, 0), bits("1000")), true},
        {"A[3:0] <= 0101", compare(OP_LE, opt("A", 3, 0), bits("0101")), true},
        {"A[3:0] != 0101", compare(OP_NE, opt("A", 3, 0), bits("0101")), false},
        {"XOR of three true", teBuildLogicOp(OP_XOR, teBuildLogicOp(OP_XOR, constant(true), constant(true)),
                                              constant(true)),
         true},
        {"XOR of two true", teBuildLogicOp(OP_XOR, constant(true), constant(true)), false},
        {"OR of false and B[1]", teBuildLogicOp(OP_OR, constant(false), opt("B", 1, 1)), true},
        {"literal A[1]", opt("A", 1, 1), false},
    };
    for (const Case &c : cases) EXPECT_EQ(calculateExp(c.op), c.value) << c.what;

    /* AND stops at its first false operand, OR at its first true one: the
       operand after it, a bit beyond the option, is never read */
    uint32_t beyond = opt("B", 7, 7);
    // Building a literal on bit 7 of the two-bit option B succeeds; reading it is what fails.
    // These two trees can therefore be evaluated without protection only as long as evaluation
    // stops early.
    uint32_t stopsAnd = teBuildLogicOp(OP_AND, constant(false), beyond);
    uint32_t stopsOr = teBuildLogicOp(OP_OR, constant(true), opt("B", 7, 7));
    EXPECT_FALSE(calculateExp(stopsAnd));
    EXPECT_TRUE(calculateExp(stopsOr));
    EXPECT_FALSE(UT_PROTECT([&] { calculateExp(beyond); })) << "the bit is out of range when read";

    /* Inv 1 negates, other values do not */
    uint32_t lit = constant(true);
    dbsOpInv(lit, 1);
    EXPECT_FALSE(calculateExp(lit));
    dbsOpInv(lit, 2);
    EXPECT_TRUE(calculateExp(lit));
    // The mark is 2 at this point. The first flip gives 0 and the second gives 1, so flipping
    // twice does not restore a mark other than 0 or 1.
    teInvertOp(lit);
    EXPECT_EQ(dbgOpInv(lit), 0) << "any value but 0 flips to 0";
    teInvertOp(lit);
    EXPECT_EQ(dbgOpInv(lit), 1);
}

TEST_F(ConfigRules, TheCheckCountsMarksAndReportsByMode)
{
    // The counts start at 9, a number no check here produces, so a 0 afterwards proves that the
    // check stored it.
    uint32_t errors = 9, warnings = 9;
    /* no rules: nothing counted, nothing shown */
    EXPECT_TRUE(teCheckConfigRules(4, &errors, &warnings));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(warnings, 0u);
    EXPECT_TRUE(testMessages().empty());

    // A is 0101, so KEEP holds, and B is 11, so W1 is violated. They become rules 0 and 1, the
    // indexes used for the marks below.
    rule("KEEP", false, "holds", teBuildCompareOp(OP_EQ, opt("A", 3, 0), bits("0101")));
    rule("W1", true, "B must be 00", teBuildCompareOp(OP_EQ, opt("B", 1, 0), bits("00")));
    EXPECT_TRUE(teCheckConfigRules(4, &errors, &warnings));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(dbgRuleIsViolated(0), 0);
    EXPECT_EQ(dbgRuleIsViolated(1), 1);
    ASSERT_EQ(testMessages().size(), 1u);
    EXPECT_EQ(testMessages()[0].type, utMessageWarning);
    EXPECT_EQ(testMessages()[0].text, "ZEB Configuration Verification Results:\n\nTotal Errors: 0, Total Warnings: 1\n"
                                      "Please See ZEB Configuration Tool for Details.");

    // Mode 1 lists errors, mode 2 lists warnings, and mode 3 gives the totals without the closing
    // sentence that mode 4 adds.
    struct Case {
        uint32_t mode;
        const char *shown; /* nullptr: nothing shown */
    } cases[] = {
        {0, nullptr},
        {1, nullptr}, /* only warnings violated */
        {2, "Warning: \nW1: B must be 00."},
        {3, "ZEB Configuration Verification Results:\n\nTotal Errors: 0, Total Warnings: 1\n"},
        {5, nullptr},
    };
    for (const Case &c : cases) {
        testClearMessages();
        errors = warnings = 9;
        // The result is true even though a rule is violated, so a caller has to look at the
        // counts.
        EXPECT_TRUE(teCheckConfigRules(c.mode, &errors, &warnings));
        EXPECT_EQ(warnings, 1u) << "mode " << c.mode << ": the counts are stored in every mode";
        if (!c.shown) {
            EXPECT_TRUE(testMessages().empty()) << "mode " << c.mode;
        } else {
            ASSERT_EQ(testMessages().size(), 1u) << "mode " << c.mode;
            EXPECT_EQ(testMessages()[0].text, c.shown) << "mode " << c.mode;
        }
    }

    /* once B is 00 the warning rule holds again and its mark is cleared */
    dbSetOptStringVal(seq, "B", "00");
    testClearMessages();
    EXPECT_TRUE(teCheckConfigRules(4, &errors, &warnings));
    EXPECT_EQ(warnings, 0u);
    EXPECT_EQ(dbgRuleIsViolated(1), 0);
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(ConfigRules, ErrorListsBreakLinesAndLeaveOutWhatWouldReach512)
{
    // After "Error: " (7) and E1's line (18) the text has 25 characters. E2's line needs 5 + 490 +
    // 1 = 496 and would make 521, so it is left out; E3's 11 bring the text to 36.
    std::string longText(490, 'x');
    // The rule text holds a single backslash, which the list turns into a line break.
    rule("E1", false, "first\\second", constant(false));
    rule("E2", false, longText.c_str(), constant(false));
    rule("E3", false, "short", constant(false));
    rule("W", true, "a warning", constant(false));
    uint32_t errors = 0, warnings = 0;
    EXPECT_TRUE(teCheckConfigRules(1, &errors, &warnings));
    // E2 is counted although its line is left out, and the warning is counted although mode 1 does
    // not list it.
    EXPECT_EQ(errors, 3u);
    EXPECT_EQ(warnings, 1u);
    ASSERT_EQ(testMessages().size(), 1u);
    /* E2's line would bring the text past 511 characters; E3 still fits */
    EXPECT_EQ(testMessages()[0].text, "Error: \nE1: first\nsecond.\nE3: short.");

    /* a line that brings the text to exactly 512 is left out, one short of it is kept */
    for (size_t length : {size_t(498), size_t(499)}) {
        // A new database drops the four rules above, so E9 stands alone in the list. The tool
        // belonged to the old database and has to be created again.
        startDatabase();
        seq = dbcTool();
        dbsToolType(seq, DB_TOOL_SEQUENCER);
        std::string text(length, 'y');
        /* "Error: " (7) + "\nE9: " (5) + text + "." */
        rule("E9", false, text.c_str(), constant(false));
        testClearMessages();
        EXPECT_TRUE(teCheckConfigRules(1, &errors, &warnings));
        ASSERT_EQ(testMessages().size(), 1u);
        size_t total = 7 + 5 + length + 1;
        // Length 498 gives 511 characters and is kept. Length 499 gives 512, so the line is
        // dropped and the 7 characters of the heading remain.
        EXPECT_EQ(testMessages()[0].text.size(), total < 512 ? total : 7u) << length;
    }
}

TEST_F(ConfigRules, ThePrinterLogsOneLinePerOperator)
{
    uint32_t inverted = constant(true);
    teInvertOp(inverted);
    uint32_t tree = teBuildLogicOp(OP_AND, teBuildCompareOp(OP_GE, opt("A", 3, 0), bits("0101")), inverted);
    // The second argument is the depth, printed as leading spaces, and operands go one level
    // deeper. The AND sign comes before its operands, the comparison sign after them, and an
    // inverted literal is marked with a tilde.
    tePrintOp(tree, 0);
    tePrintOp(opt("B", 1, 0, 1), 1);
    std::string text = log();
    EXPECT_NE(text.find("( & \n (\n  (A[3-0])\n  (0x5)\n >=)\n (~ 0x1)\n)\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" (B[1-0].default)\n"), std::string::npos) << text;
}
