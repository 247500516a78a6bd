/*
** corner_test.cpp -- operating points of the delay model, their validity,
** the voltage bands and the K factor.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbcorner.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "dbfixture.h"
#include "testsupport.h"

/* Family type 1 parts: one with its own corners, one of each technology. */
static const char *const fixture =
    "part FXC1 { data double VCC (corner : Best) = 2.0; data double VCC (corner : Nominal) = 1.85;\n"
    "  data double VCC (corner : Worst) = 1.7; }\n"
    "part FXT18 { data string Technology = \"0.18um\"; }\n"
    "part FXT35 { data string Technology = \"0.35um\"; }\n";

// Fixture for the corner tests: each one starts from a fresh database, the three fixture parts
// parsed into the parts tables, and a family 3 part as the current one. Tests then either rewrite
// the family of that part in place or make a new current part with fxPart, because the queries
// take the part from dbPart and not as an argument.
class Corner : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early, and Google Test then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        gdInitTables();
        ASSERT_TRUE(gdParseText((const uint8_t *)fixture, (uint32_t)strlen(fixture)));
        dbBuildSym("first"); /* so no part name is the first Sym */
        dbRoot = dbcRoot();
        dbDesign = dbcDesign();
        dbBuildTools();
        dbSetOperatingConditions();
        // FXP3 has no entry in the fixture text, so it brings no VCC or Technology attributes of
        // its own.
        fxPart("FXP3", 3);
        /* one distinct coefficient per band */
        dbsRootKVLPmult1(dbRoot, 1.25f);
        dbsRootKVLPexp1(dbRoot, 0.5f);
        dbsRootKVLPmult2(dbRoot, 1.5f);
        dbsRootKVLPexp2(dbRoot, 0.75f);
        dbsRootKVHPmult(dbRoot, 2.0f);
        dbsRootKVHPexp(dbRoot, 1.0f);
        dbsRootKTexp(dbRoot, 2.0f);
        dbsRootKTmult(dbRoot, 0.5f);
    }
    // Google Test also calls this after a failed ASSERT in SetUp.
    void TearDown() override { gdFreeAll(); }
};

TEST_F(Corner, BuiltInOperatingPoints)
{
    struct Case {
        uint32_t family, mode, corner;
        int8_t lowPower;
        double vcc;
    };
    // Corner 0 is best, 1 nominal and 2 worst. The comparison is exact, so values held in single
    // precision must be written as widened floats: (double)3.3f is about 3.29999995, and a plain
    // 3.3 would fail.
    const Case cases[] = {
        {3, 0, 2, 0, 4.75},
        {3, 1, 2, 0, 4.5},
        {3, 1, 2, 1, 3.0},
        {3, 2, 0, 0, 5.5},
        {3, 0, 0, 1, 3.5999999046325684}, /* a single-precision 3.6 */
        {3, 0, 1, 1, (double)3.3f},
        {1, 1, 2, 0, (double)2.3f},       /* family type 1: its own column, whatever the flag */
        {1, 1, 2, 1, (double)2.3f},
        {1, 0, 0, 1, (double)2.7f},
        {3, 0, 7, 0, 5.0},                /* an unknown corner reads as nominal */
    };
    for (const Case &c : cases) {
        dbsPartFamilyType(dbPart, c.family);
        EXPECT_EQ(dbgCornerVcc(c.mode, c.corner, c.lowPower), c.vcc)
            << "family " << c.family << " mode " << c.mode << " corner " << c.corner;
    }
    // Temperature runs opposite to voltage: in mode 2 the best corner pairs the highest voltage,
    // 5.5, with the lowest temperature, -55.
    EXPECT_EQ(dbgCornerTemp(2, 0), -55.0);
    EXPECT_EQ(dbgCornerTemp(1, 2), 85.0);
    EXPECT_EQ(dbgCornerTemp(0, 1), 25.0);
    EXPECT_UT_EXIT(dbgCornerVcc(4, 1, 0), "dbgCornerVcc: Invalid operating mode 4");
    EXPECT_UT_EXIT(dbgCornerTemp(9, 1), "dbgCornerTemp: Invalid operating mode 9");
}

TEST_F(Corner, CustomModeReadsTheDelayModelersOptions)
{
    const char *const names[] = {"CustomVccBest",   "CustomVccNominal",   "CustomVccWorst",
                                 "CustomVccLPBest", "CustomVccLPNominal", "CustomVccLPWorst",
                                 "CustomTempBest",  "CustomTempNominal",  "CustomTempWorst"};
    // Each option gets 10 plus its index in names, so a result tells which option was read: 14.0
    // can only come from index 4, CustomVccLPNominal.
    for (int i = 0; i < 9; i++) dbBuildFloatOpt(DB_TOOL_DELAY_MODELER, names[i], 10.0 + i, 0);
    struct Case {
        uint32_t family, corner;
        int8_t lowPower;
        double vcc;
    };
    const Case cases[] = {
        {4, 1, 1, 14.0}, /* "CustomVccLPNominal" */
        {4, 0, 1, 13.0}, {4, 2, 1, 15.0}, {4, 0, 0, 10.0}, {4, 2, 0, 12.0},
        {4, 5, 0, 11.0}, /* any other corner is nominal */
        {1, 1, 1, 11.0}, /* family type 1 never uses the low-power names */
        {1, 0, 1, 10.0},
    };
    for (const Case &c : cases) {
        dbsPartFamilyType(dbPart, c.family);
        EXPECT_EQ(dbgCornerVcc(DB_MODE_CUSTOM, c.corner, c.lowPower), c.vcc)
            << "family " << c.family << " corner " << c.corner << " low power " << (int)c.lowPower;
    }
    // The temperature names sit at indexes 6 to 8, hence 16 to 18.
    EXPECT_EQ(dbgCornerTemp(DB_MODE_CUSTOM, 0), 16.0);
    EXPECT_EQ(dbgCornerTemp(DB_MODE_CUSTOM, 1), 17.0);
    EXPECT_EQ(dbgCornerTemp(DB_MODE_CUSTOM, 2), 18.0);
}

// No custom option is built here. With family 3 from SetUp, the nominal corner and the low-power
// flag, the lookup must ask for CustomVccLPNominal and end the program by naming it.
TEST_F(Corner, CustomModeWithoutTheOptionEnds)
{
    testClearMessages();
    try {
        dbgCornerVcc(DB_MODE_CUSTOM, 1, 1);
        ADD_FAILURE() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_NE(e.text.find("CustomVccLPNominal"), std::string::npos) << e.text;
    }
}

TEST_F(Corner, FamilyOneCornerVoltages)
{
    struct Case {
        const char *part;
        uint32_t family;
        double best, nominal, worst;
        const char *text;
    };
    // FXC1 takes its voltages from its own VCC attributes, kept in double precision, while the
    // other two get single-precision values by Technology. The text rounds to one decimal, so 1.85
    // reads "1.9 V".
    const Case cases[] = {
        {"FXC1", 1, 2.0, 1.85, 1.7, "1.9 V"},
        {"FXT18", 1, (double)2.0f, (double)1.8f, (double)1.6f, "1.8 V"},
        {"FXT35", 1, (double)2.7f, (double)2.5f, (double)2.3f, "2.5 V"},
        {"FXC1", 2, 0.0, 0.0, 0.0, "0.0 V"}, /* only family type 1 has corner voltages */
    };
    for (const Case &c : cases) {
        fxPart(c.part, c.family);
        EXPECT_EQ(dbgBestVcc(), c.best) << c.part;
        EXPECT_EQ(dbgNominalVcc(), c.nominal) << c.part;
        EXPECT_EQ(dbgWorstVcc(), c.worst) << c.part;
        char text[16];
        EXPECT_STREQ(dbgNominalVccText(text, sizeof text), c.text) << c.part;
    }
    // Relies on the last case above leaving FXC1 with family 2 current: "0.0 V" is cut to three
    // characters plus the terminator.
    char small[4];
    EXPECT_STREQ(dbgNominalVccText(small, sizeof small), "0.0"); /* cut to the area */
}

TEST_F(Corner, ValidityAtTheEdges)
{
    struct Case {
        const char *part;
        uint32_t family;
        uint8_t lowPower;
        double vcc;
        bool valid;
    };
    // Outside family type 1 the limits are inclusive: 3.0 to 3.6 with the low-power flag, 4.5 to
    // 5.5 without. In family type 1, 2.29 passes a strict 0.01 test only because the worst corner
    // is 2.3f, about 2.29999995, which leaves a distance just under 0.01.
    const Case cases[] = {
        {"FXP3", 3, 1, 3.6, true},      {"FXP3", 3, 1, 3.0, true},      {"FXP3", 3, 1, 3.60001, false},
        {"FXP3", 3, 1, 2.99999, false}, {"FXP3", 3, 0, 3.0, false},     {"FXP3", 3, 0, 4.5, true},
        {"FXP3", 3, 0, 5.5, true},      {"FXP3", 3, 0, 5.50001, false}, {"FXP3", 3, 0, 4.49999, false},
        /* family type 1, built-in 2.3 to 2.7 V, strictly within 0.01 V */
        {"FXT35", 1, 0, 2.28, false},   {"FXT35", 1, 0, 2.29, true},    {"FXT35", 1, 1, 2.5, true},
        {"FXT35", 1, 0, 2.72, false},
        /* family type 1 with its own corners 1.7 to 2.0 V */
        {"FXC1", 1, 0, 1.70, true},     {"FXC1", 1, 0, 1.68, false},    {"FXC1", 1, 0, 2.005, true},
        {"FXC1", 1, 0, 2.02, false},
    };
    for (const Case &c : cases) {
        fxPart(c.part, c.family);
        EXPECT_EQ(dbtVccValid(c.vcc, c.lowPower), c.valid) << c.part << " " << c.vcc;
    }
    // Both temperature limits, -55 and 125, are themselves valid.
    EXPECT_TRUE(dbtTempValid(125.0));
    EXPECT_FALSE(dbtTempValid(125.5));
    EXPECT_TRUE(dbtTempValid(-55.0));
    EXPECT_FALSE(dbtTempValid(-55.5));
}

TEST_F(Corner, VoltageBands)
{
    struct Case {
        double vcc;
        float mult, exp;
    };
    // The coefficients from SetUp identify the band. 3.3 still belongs to the first low-power band
    // and 3.30001 to the second; voltages around 2.5 share the high-performance pair, those around
    // 1.8 the first low-power pair. The family 3 part stays current throughout, so the voltage
    // alone picks the band.
    const Case cases[] = {
        {3.0, 1.25f, 0.5f},  {3.3, 1.25f, 0.5f},  {(double)3.3f, 1.25f, 0.5f}, {3.30001, 1.5f, 0.75f},
        {3.6, 1.5f, 0.75f},  {4.5, 2.0f, 1.0f},   {5.5, 2.0f, 1.0f},           {2.5, 2.0f, 1.0f},
        {2.2901, 2.0f, 1.0f}, {2.7099, 2.0f, 1.0f}, {1.8, 1.25f, 0.5f},        {1.5901, 1.25f, 0.5f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dbgKVmult(c.vcc), c.mult) << c.vcc;
        EXPECT_EQ(dbgKVexp(c.vcc), c.exp) << c.vcc;
    }
    // These lie in the gaps or on excluded edges: 2.29 is refused although 2.2901 is accepted, and
    // 2.71 although 2.7099 is.
    for (double vcc : {2.29, 2.71, 1.59, 2.01, 3.61, 4.0, 2.99, 5.51, 0.0})
        EXPECT_UT_EXIT(dbgKVmult(vcc), "Custom Vcc out of range");
    EXPECT_UT_EXIT(dbgKVexp(2.71), "Custom Vcc out of range");
}

// The factor is the third argument times a voltage term, v^exp * mult, times a temperature term,
// KTexp^t * KTmult. For 5 V at 3 degrees that is 1.5 * 10 * 4 = 60.
TEST_F(Corner, KFactor)
{
    /* high-performance band: v^1 * 2, temperature 2^t * 0.5 */
    EXPECT_DOUBLE_EQ(dbgKfactor(5.0, 3.0, 1.5, 0), 1.5 * 10.0 * 4.0);
    // At 0 degrees the power is 1, leaving the multiplier 0.5: 10 * 0.5 = 5.
    EXPECT_DOUBLE_EQ(dbgKfactor(5.0, 0.0, 1.0, 0), 5.0);
    /* first low-power band: v^0.5 * 1.25 */
    EXPECT_DOUBLE_EQ(dbgKfactor(3.24, 1.0, 1.0, 1), 1.8 * 1.25 * 1.0);
    /* the validity test comes before the band */
    EXPECT_UT_EXIT(dbgKfactor(3.3, 25.0, 1.0, 0), "dbgKfactor: Invalid vcc value");
    EXPECT_UT_EXIT(dbgKfactor(5.0, 125.5, 1.0, 0), "dbgKfactor: Invalid temperature value");
    /* family type 1: 2.29 V is valid but lies in no band */
    fxPart("FXT35", 1);
    // The validity test lets 2.29 through, so the exit comes from the later band lookup.
    EXPECT_UT_EXIT(dbgKfactor(2.29, 25.0, 1.0, 0), "Custom Vcc out of range");
    EXPECT_DOUBLE_EQ(dbgKfactor(2.5, 1.0, 1.0, 0), 2.5 * 2.0 * 1.0);
}
