/*
** values_test.cpp -- the generator's seven-valued logic, its conversions
** to the chip database's scan codes, its records and their tables.
*/
#include <gtest/gtest.h>

#include "at/atrecords.h"
#include "atfixture.h"
#include "testsupport.h"

namespace {

/* Every value with what each operation makes of it; -1: the operation ends the program. */
struct ValueCase {
    // The result columns are signed so that -1 can mark an operation that ends the program; 0
    // cannot, since it is a real chip code, the one for X.
    uint32_t value;
    char character;
    int negated;
    int faultFree;
    int dbIn;
    int dbOut;
};
// C and N can be driven but not expected, so they have an in code and no out code; D and DBAR have
// neither. Fault-free, D becomes one and DBAR zero, and the other values stay as they are.
const ValueCase valueCases[] = {
    {AT_X, 'X', AT_X, AT_X, 0, 0},
    {AT_ONE, '1', AT_ZERO, AT_ONE, 2, 3},
    {AT_ZERO, '0', AT_ONE, AT_ZERO, 1, 4},
    {AT_C, 'C', AT_N, AT_C, 5, -1},
    {AT_N, 'N', AT_C, AT_N, 6, -1},
    {AT_D, 'D', AT_DBAR, AT_ONE, -1, -1},
    {AT_DBAR, 'd', AT_D, AT_ZERO, -1, -1},
};

} // namespace

TEST(AtValues, OperationsFollowOneTable)
{
    for (const ValueCase &c : valueCases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(getValueChar(c.value), c.character);
        EXPECT_EQ(negate(c.value), (uint32_t)c.negated);
        EXPECT_EQ(convertVectValue(c.value), (uint32_t)c.faultFree);
        // The sign picks the check: a code of 0 or more must convert and come back, as AT_ONE
        // gives 2 going in and 2 gives AT_ONE, while -1 must end the program with the value in the
        // message.
        if (c.dbIn >= 0) {
            EXPECT_EQ(transValue(c.value, true), c.dbIn);
            EXPECT_EQ(transDbValue((uint16_t)c.dbIn, true), c.value == AT_X ? AT_X : c.value);
        } else {
            EXPECT_UT_EXIT(transValue(c.value, true), "transValue in: unknown value " + std::to_string(c.value));
        }
        if (c.dbOut >= 0) {
            EXPECT_EQ(transValue(c.value, false), c.dbOut);
            EXPECT_EQ(transDbValue((uint16_t)c.dbOut, false), c.value);
        } else {
            EXPECT_UT_EXIT(transValue(c.value, false), "transValue out: unknown value " + std::to_string(c.value));
        }
    }
    /* outside the table */
    EXPECT_EQ(getValueChar(0), '?');
    EXPECT_UT_EXIT(getValueChar(3), "getValueChar: unknown value");
    EXPECT_UT_EXIT(negate(0), "negate: unknown value 0");
    EXPECT_UT_EXIT(convertVectValue(0), "convertVectValue: unknown value 0");
    // Zero passes through this variant unchanged, where convertVectValue ends the program; DBAR
    // still converts to zero.
    EXPECT_EQ(atCheckConvertVectValue(0), 0u);
    EXPECT_EQ(atCheckConvertVectValue(AT_DBAR), AT_ZERO);
    EXPECT_UT_EXIT(transDbValue(7, false), "transDbValue out: unknown value 7");
    // 3 is the out code of AT_ONE but no in code, so it is the flag that gets it refused here.
    EXPECT_UT_EXIT(transDbValue(3, true), "transDbValue in: unknown value 3");
}

TEST(AtValues, AndMergesByDominanceAndIdentity)
{
    // Zero wins over D and X, one leaves the other operand as it is, and equal operands give
    // themselves. Other pairs, such as D with X, C with N or D with DBAR, have no single answer
    // and give X.
    struct Case {
        uint32_t a, b, result;
    } cases[] = {
        {AT_D, AT_ONE, AT_D},    {AT_ONE, AT_D, AT_D},      {AT_D, AT_ZERO, AT_ZERO}, {AT_ZERO, AT_X, AT_ZERO},
        {AT_D, AT_X, AT_X},      {AT_C, AT_N, AT_X},        {AT_C, AT_C, AT_C},       {AT_D, AT_D, AT_D},
        {AT_D, AT_DBAR, AT_X},   {AT_ONE, AT_ONE, AT_ONE},  {AT_X, AT_ONE, AT_X},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, getValueChar(c.a)) + getValueChar(c.b));
        EXPECT_EQ(andValue(c.a, c.b), c.result);
    }
}

/* The tables on a started chip database with a fixture part. */
class AtRecords : public AtFixture {};

TEST_F(AtRecords, TablesGrowByHalfAndKeepEarlierRecords)
{
    loadPart("FNX6A30");
    atSetupTables(dbgNumScanBits());
    uint32_t firstCapacity = dbMainBlock.PortUsed / 2;
    uint16_t net = atNewNet();
    uint32_t gate = atNewGate(AT_NONE16, AT_GATE_AND);
    // The loop includes firstCapacity itself, so its last port is one more than that capacity and
    // makes the table grow. Each port stores its own number as DbPort and is a fault site when
    // even, which lets the walk below check every record against its index.
    for (uint32_t i = 0; i <= firstCapacity; i++) atNewPort(net, gate, i, AT_PORT_INPUT, i % 2 == 0, false);
    ASSERT_EQ(atNumPorts, firstCapacity + 1);
    /* every earlier port kept its fields and its place on the lists (newest first) */
    uint32_t expected = firstCapacity;
    for (uint32_t p = atNets[net].fFanout; attPortExists(p); p = atPorts[p].nNetPort, expected--) {
        EXPECT_EQ(p, expected);
        EXPECT_EQ(atPorts[p].DbPort, p);
        EXPECT_EQ((atPorts[p].Flags & AT_PORT_FAULT_SITE) != 0, p % 2 == 0);
        EXPECT_EQ(atPorts[p].Sa0Vect, AT_NONE16);
    }
    // The counter has gone past port 0 and wrapped, which shows that the walk met all
    // firstCapacity + 1 ports, none of them twice.
    EXPECT_EQ(expected, UINT32_MAX);
    /* vectors beyond the first 200 get scans of their own, X in and out */
    for (int i = 0; i < 201; i++) atNewVect();
    uint32_t last = atVectScan(200, atScanBits - 1);
    EXPECT_EQ(atScans[last].Input, AT_X);
    EXPECT_EQ(atScans[last].oPort, AT_NONE32);
    atFreeTables();
    atFreeTables();
}

TEST_F(AtRecords, PortsAreFoundInputsFirstAndVectorsRemovedFromTheEnd)
{
    loadPart("FNX6A30");
    atSetupTables(dbgNumScanBits());
    uint16_t in = atNewNet(), pad = atNewNet(), en = atNewNet(), out = atNewNet();
    uint32_t bipad = atNewGate(dbMainBlock.CellFirst, AT_GATE_BIPAD);
    uint32_t pOut = atNewPort(out, bipad, AT_NONE32, AT_PORT_OUT, false, false);
    uint32_t pBidir = atNewPort(pad, bipad, AT_NONE32, AT_PORT_BIDIR, false, false);
    uint32_t pIn = atNewPort(in, bipad, AT_NONE32, AT_PORT_INPUT, false, false);
    atNewPort(en, bipad, AT_NONE32, AT_PORT_EN, false, true);
    EXPECT_EQ(atFindGatePort(bipad, AT_PORT_INPUT), pIn);
    EXPECT_EQ(atFindGatePort(bipad, AT_PORT_BIDIR), pBidir);
    EXPECT_EQ(atFindGatePort(bipad, AT_PORT_OUT), pOut);
    EXPECT_EQ(atFindGatePort(bipad, AT_PORT_CLOCK), AT_NONE32);
    EXPECT_EQ(atNets[pad].fDriver, pBidir) << "output-side ports drive their net";
    EXPECT_EQ(atNets[in].fFanout, pIn);
    EXPECT_EQ(atCells[dbMainBlock.CellFirst].fGate, bipad);
    EXPECT_STREQ(atgPortName(pBidir), "BIDIR");
    EXPECT_STREQ(atgGateName(bipad), "bipad");
    atPorts[pIn].Type = 9;
    EXPECT_UT_EXIT(atgPortName(pIn), "atgPortName: unknown port type 9");

    uint16_t first = atNewVect();
    uint16_t second = atNewVect();
    // Only the last vector can go; refusing the first keeps the vector numbers, which index
    // atVects, free of gaps.
    EXPECT_UT_EXIT(atdVect(first), "atdVect: Vector not last");
    atdVect(second);
    EXPECT_EQ(atNumVects, 1u);
}
