/*
** driver_model_test.cpp -- driver tables of the chip file, the built-in
** tables of each family set, table lookup and derivatives, the node
** capacitance, and one step of the driver model against its load node.
*/
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "db/dbfixture.h"
#include "db/dblookup.h"
#include "ds/dscap.h"
#include "ds/dsdriver.h"

// Checks the driver model from its tables up to one solved time step, on a grid of 21 by 21
// entries. The table tests follow one path: make a part, make a driver current, call
// dsSetupDriverTables, then read the working tables it filled. The part, the current driver, the
// grid step and the load callback are shared global state, so the tables must be set up again
// after a change of part or driver. SetUp restores the grid and the callback before each test, and
// the static load is what the callback hands to the solver.
class DriverModel : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here to stop this one as well.
        if (HasFatalFailure()) return;
        // 20 steps of 0.25 V make the 5 V full scale, so index 20 is both the last grid line and
        // full scale.
        dsVoltageStep = 0.25;
        dsVmax = 5.0;
        dsLoadNodeFn = loadNode;
        testClearMessages();
    }
    /* A new current part of the family and part type. */
    static void part(uint32_t family, uint32_t type)
    {
        fxPart("FNX0T01", family);
        dbsPartType(dbPart, type);
    }
    /* A driver of the name made current, with its output capacitance and strengths. */
    static uint32_t driver(const char *name, const char *dTable = "", const char *pTable = "")
    {
        // Empty table names leave the choice to the built-in tables, which are picked by the
        // driver's name. Names that are given must exist as tables in the design.
        uint32_t d = dbBuildDriver(name, dTable, pTable, dbBuildParcom("dcap", 0.02, 0.01, 0.0), db0Parcom);
        dbsDriverRiseStrength(d, 1.0);
        dbsDriverFallStrength(d, 1.0);
        // dsSetupDriverTables takes no argument and works on this driver, so the last one built is
        // the one set up.
        dsCurrentDriver = d;
        return d;
    }
    /* A chip-file table whose entry (i, j) is f(i, j). */
    template <typename F>
    static uint32_t table(const char *name, F f)
    {
        uint32_t t = dsNewDriverTable(name);
        for (uint16_t i = 0; i < dsTableSide; i++)
            for (uint16_t j = 0; j < dsTableSide; j++) dsFillDriverTable(t, i, j, f(i, j));
        return t;
    }
    // Tables are stored row by row: entry (20, 20) is at 20 * 21 + 20 = 440, the last one.
    static double at(const double *t, int i, int j) { return t[i * dsTableSide + j]; }
    static dsLoadNode load;
    static bool loadNode(dsLoadNode *node)
    {
        *node = load;
        return true;
    }
};
dsLoadNode DriverModel::load = {0.5, 0.0, 0.0};

TEST_F(DriverModel, TablesFillToTwentyAndRestartOnADuplicateName)
{
    uint32_t t = dsNewDriverTable("dlogic");
    // Index 20 is still allowed, because the limit of 20 in the messages is the highest index and
    // not the number of rows.
    EXPECT_TRUE(dsFillDriverTable(t, 20, 20, 3.5));
    EXPECT_EQ(dbgDriverTableData(t, 440), 3.5);
    EXPECT_UT_ERROR(dsFillDriverTable(t, 21, 0, 1.0),
                    "Fill Entry[21][0] : More rows of data in the table (\"dlogic\") than allowed 20.");
    EXPECT_UT_ERROR(dsFillDriverTable(t, 3, 21, 1.0),
                    "Fill Entry[3][21]: More columns of data in the table (\"dlogic\") than allowed 20.");
    // This is entry (3, 20), the last of row 3. It is still 0, so the refused column 21 was not
    // folded back into it.
    EXPECT_EQ(dbgDriverTableData(t, 3 * 21 + 20), 0.0);

    testClearMessages();
    // A duplicate name gives back the same table, emptied: the 3.5 stored at 440 is gone. The
    // message is the only sign of the reuse.
    EXPECT_EQ(dsNewDriverTable("dlogic"), t);
    EXPECT_EQ(testLastMessage(), "Duplicate driver table \"dlogic\"definition.");
    EXPECT_EQ(dbgDriverTableData(t, 440), 0.0);
    EXPECT_NE(dsNewDriverTable("plogic"), t);
}

TEST_F(DriverModel, LookupInterpolatesAndHoldsToTheGrid)
{
    dsTable t;
    // The first voltage picks the row and the second the column: (3, 7) holds 300 + 49 = 349. The
    // square makes interpolation visible, since the midpoint case expects 406.5, the mean of four
    // entries, where the formula itself would give 406.25.
    for (int i = 0; i < dsTableSide; i++)
        for (int j = 0; j < dsTableSide; j++) t[i * dsTableSide + j] = i * 100.0 + j * j;
    const double h = dsVoltageStep;
    struct Case {
        const char *what;
        double x, y, expected;
    } cases[] = {
        {"grid point", 3 * h, 7 * h, 349.0},
        {"midpoint of four", 3.5 * h, 7.5 * h, (349.0 + 449.0 + 364.0 + 464.0) / 4},
        {"above the grid", 9.0, 30.0, 2400.0},
        {"below the grid", -1.0, -0.5, 0.0},
        {"last row, inside", 7.0, 2 * h, 2004.0},
    };
    // Voltages outside the grid are held to its edge. 9.0 and 30.0 both become index 20, giving
    // 2000 + 400 = 2400; 7.0 also becomes row 20, giving 2000 + 4 = 2004.
    for (const Case &c : cases) EXPECT_NEAR(dsTableLookup(t, c.x, c.y), c.expected, 1e-9) << c.what;
}

TEST_F(DriverModel, DesignTablesAndTheirDerivatives)
{
    part(3, 0);
    table("flat", [](int, int) { return 2.0; });
    table("ramp", [](int i, int j) { return 4.0 * i - 2.0 * j * j; });
    // The first name is the D table, seen in DS_IINV and its derivative DS_GD. The second is the P
    // table, whose derivatives along rows and columns are DS_G1 and DS_G2.
    driver("slow", "flat", "ramp");
    dsSetupDriverTables();
    // A derivative of 0 is replaced by this small value, here 0.01 / 250000 = 4e-8.
    const double floor = 0.01 / (0.25 * 1000000);
    for (int k = 0; k < dsTableSize; k++) {
        ASSERT_EQ(dsWorkingTable(DS_IINV)[k], 2.0);
        ASSERT_DOUBLE_EQ(dsWorkingTable(DS_GD)[k], floor) << "a constant table";
        ASSERT_DOUBLE_EQ(dsWorkingTable(DS_G1)[k], 4.0 / 0.25) << "linear along the rows";
    }
    /* along the columns: central inside, one-sided on the edges, never 0 */
    const double *g2 = dsWorkingTable(DS_G2);
    // The left edge uses the step to its right only: -2 * (1 - 0) / 0.25 = -8. Column 10 spans two
    // steps, -2 * (121 - 81) / 0.5 = -160, and column 20 looks back one step, giving -312.
    EXPECT_DOUBLE_EQ(at(g2, 5, 0), -2.0 / 0.25);
    EXPECT_DOUBLE_EQ(at(g2, 5, 10), -2.0 * (121 - 81) / 0.5);
    EXPECT_DOUBLE_EQ(at(g2, 5, 20), -2.0 * (400 - 361) / 0.25);

    /* a driver naming a table the design lacks */
    driver("lost", "flat", "nothere");
    EXPECT_UT_ASSERT(dsSetupDriverTables(), "dbtDriverTableExists(pTable)");
}

TEST_F(DriverModel, BuiltInTablesOfEveryFamilySet)
{
    // d00 and d2020 are the D table's first and last entries, enough to tell the sets apart. The
    // driver names mix upper and lower case, which the name match has to accept.
    struct Case {
        uint32_t family, type;
        const char *name;
        double d00, d2020;
    } cases[] = {
        {7, 0, "logic", -7.55, 8.95},      {7, 0, "CLOCK", -35.92, 27.93},    {7, 0, "hdrive", -15.10, 17.90},
        {6, 0, "logic", -7.60, 8.81},      {6, 0, "clock", -31.89, 17.72},    {6, 0, "hdrive", -15.27, 17.72},
        {2, 0, "logic", -5.52, 6.58},      {5, 0, "clock", -25.76, 12.25},    {4, 0, "hdrive", -10.84, 13.85},
        {1, 22, "logic", -5.127, 5.222},   {1, 23, "clock", -32.578, 18.024}, {1, 27, "hdrive", -10.281, 10.456},
        {1, 24, "colclkio", -43.452, 24.040}, {1, 25, "hwclkio", -32.578, 18.036},
        {1, 26, "iocntl", -27.163, 18.036},   {1, 22, "HwClk", -24.445, 12.020},
    };
    for (const Case &c : cases) {
        part(c.family, c.type);
        driver(c.name);
        dsSetupDriverTables();
        const double *d = dsWorkingTable(DS_IINV), *p = dsWorkingTable(DS_IP);
        EXPECT_EQ(at(d, 0, 0), c.d00) << c.name << " family " << c.family;
        EXPECT_EQ(at(d, 20, 20), c.d2020) << c.name << " family " << c.family;
        EXPECT_EQ(at(d, 0, 20), 0.0);
        EXPECT_EQ(at(d, 20, 0), 0.0);
        // Only rows 0 and 20 of the D table carry current; the rows between are zero. The P table
        // is zero wherever row and column are equal.
        for (int i = 1; i < 20; i++)
            for (int j = 0; j < dsTableSide; j++) ASSERT_EQ(at(d, i, j), 0.0) << c.name << " row " << i;
        for (int k = 0; k < dsTableSide; k++) ASSERT_EQ(at(p, k, k), 0.0) << c.name;
        /* smooth: the currents fall in size towards full scale, monotonically */
        for (int j = 1; j < dsTableSide; j++) {
            // Signed values are compared: for family 7 logic, D climbs from -7.55 to 0 along row 0
            // and from 0 to 8.95 along row 20, while P falls from 0 to -27.16 along row 0.
            ASSERT_GE(at(d, 0, j), at(d, 0, j - 1)) << c.name;
            ASSERT_GE(at(d, 20, j), at(d, 20, j - 1)) << c.name;
            ASSERT_LE(at(p, 0, j), at(p, 0, j - 1)) << c.name;
        }
    }

    // The loop ended on another part and driver, so family 7 is set up again before its entries
    // are compared one by one.
    part(7, 0);
    driver("logic");
    dsSetupDriverTables();
    const double *d = dsWorkingTable(DS_IINV), *p = dsWorkingTable(DS_IP);
    const double dRow0[] = {-7.55, -7.47, -7.41, -7.35, -7.28}, dRow20[] = {0.0, 1.46, 2.8, 3.98, 5.03};
    const double pRow0[] = {0.0, -4.01, -7.65, -10.8, -13.95}, pRow20[] = {27.04, 25.37, 23.26, 21.14, 18.95};
    for (int j = 0; j < 5; j++) {
        EXPECT_EQ(at(d, 0, j), dRow0[j]);
        EXPECT_EQ(at(d, 20, j), dRow20[j]);
        EXPECT_EQ(at(p, 0, j), pRow0[j]);
        EXPECT_EQ(at(p, 20, j), pRow20[j]);
    }
    EXPECT_EQ(at(p, 0, 20), -27.16);
    EXPECT_EQ(at(p, 20, 0), 27.04);
    EXPECT_DOUBLE_EQ(at(dsWorkingTable(DS_GD), 5, 5), 0.01 / (0.25 * 1000000)) << "an unused row";

    /* a part that can hold a firm embedded block takes the set of families 2 to 5 */
    part(1, 12);
    // The base name makes the difference: with it this part gets -5.52, the value of family 2
    // logic above. Without it the same family and type has no table set, as the next test shows.
    dbsPartFirmZebBaseNameSym(dbPart, dbBuildSym("KXD20-66"));
    driver("logic");
    dsSetupDriverTables();
    EXPECT_EQ(at(dsWorkingTable(DS_IINV), 0, 0), -5.52);
}

TEST_F(DriverModel, UnknownPartOrDriverEndsTheProgram)
{
    part(1, 12);
    driver("logic");
    // The macro catches the program's end, so the test can go on to the next cases.
    EXPECT_UT_EXIT(dsSetupDriverTables(), "dsInitHardCodedTables : unknown part for initializing driver tables.\n"
                                          "Specify driver tables through device.vrz or take care in the code.\n");
    struct Case {
        uint32_t family, type;
        const char *expected;
    } cases[] = {
        {7, 0, "initTarrox1Tables: could not find an appropriate table"},
        {6, 0, "initTarrox2Tables: could not find an appropriate table"},
        {3, 0, "initTarrox3Tables: could not find an appropriate table"},
        {1, 22, "initOrlelndTables: could not find driver tables for \"odd\"."},
    };
    // Here the parts are known and only the driver name is not. Each table set ends the program
    // with its own message.
    for (const Case &c : cases) {
        part(c.family, c.type);
        driver("odd");
        EXPECT_UT_EXIT(dsSetupDriverTables(), c.expected);
    }
}

TEST_F(DriverModel, NonlinearCapacitanceByFamily)
{
    // At 0 V the result is lin + nonlin. Families 3 and 6 divide nonlin by the square root of 1 +
    // v, so 3 V gives 2 and 8 V gives 3. Family 1 divides by the fourth root of 1 + v / 0.8, so 12
    // V gives 2.
    struct Case {
        uint32_t family;
        double nonlin, lin, v, expected;
    } cases[] = {
        {3, 0.3, 0.1, 0.0, 0.4},
        {3, 0.3, 0.1, 3.0, 0.1 + 0.3 / 2.0},
        {6, 1.0, 0.0, 8.0, 1.0 / 3.0},
        {1, 0.3, 0.1, 0.0, 0.4},
        {1, 0.3, 0.1, 12.0, 0.1 + 0.3 / 2.0},  /* (1 + 15)^(1/4) = 2 */
        {1, 1.0, 0.0, 2.4, 1.0 / std::pow(4.0, 0.25)},
    };
    for (const Case &c : cases) {
        part(c.family, 22);
        EXPECT_NEAR(dsNonlinCapValue(c.nonlin, c.lin, c.v), c.expected, 1e-12) << "family " << c.family;
    }
}

TEST_F(DriverModel, StepSolvesTheOutputAgainstTheLoad)
{
    part(3, 0);
    /* D row 20 (input at full scale) drives 3, row 0 drives -1; P is a 2-conductance resistor */
    table("d", [](int i, int) { return i == 20 ? 3.0 : i == 0 ? -1.0 : 0.0; });
    // The index difference times 0.25 is a voltage, so the current is 2 per volt and is zero when
    // both sides are equal.
    table("p", [](int i, int j) { return 2.0 * (i - j) * 0.25; });
    driver("drv", "d", "p");
    dsSetupDriverTables();

    // A callback that returns false stands for a missing load node. The real one must be put back
    // before the solving below.
    dsLoadNodeFn = [](dsLoadNode *) { return false; };
    dsResetDriverVoltage(true);
    EXPECT_UT_ERROR(dsSolveDriver(0.0, 0.1, true, 1), "dsSolveDriver: the delay simulator has no load node for the driver");
    dsLoadNodeFn = loadNode;

    /* for a rising output the input is at full scale up to t + dt / 2 = 0 and 0 after */
    const double dt = 0.1;
    // Solving does not move the present voltage, so these calls all start from the same state and
    // can be compared exactly. The times tested are -0.05 and 0, both still at full scale, then
    // 0.05, past the switch.
    double before = dsSolveDriver(-dt, dt, true, 1), atZero = dsSolveDriver(-dt / 2, dt, true, 1);
    double after = dsSolveDriver(0.0, dt, true, 1);
    EXPECT_EQ(before, atZero);
    EXPECT_NE(after, atZero);
    // A falling output has the input steps swapped: at t + dt / 2 = 0 its input is already 0, as
    // for the rising output afterwards.
    EXPECT_EQ(dsSolveDriver(-dt / 2, dt, false, 1), after) << "a falling output takes the other step";

    /* the solved voltage becomes the present one; the change is then 0 */
    dsResetDriverVoltage(false);
    EXPECT_EQ(dsDriverVoltage(), 5.0);
    dsSolveDriver(0.0, dt, true, 2);
    // Must be read before the accept, which makes the solved voltage the present one and so resets
    // the change to 0.
    double change = dsDriverVoltageChange();
    EXPECT_GT(change, 0.0);
    dsAcceptDriverVoltage();
    EXPECT_EQ(dsDriverVoltageChange(), 0.0);
    EXPECT_NEAR(std::fabs(dsDriverVoltage() - 5.0), change, 1e-12);
}

TEST_F(DriverModel, DumpsWriteTablesAndModels)
{
    part(7, 0);
    dbDesign = dbcDesign();
    // The model dump takes its file name from the design's name, hence demo_drivers.txt below.
    dbsDesignNameSym(dbDesign, dbBuildSym("demo"));
    // A single 1 at entry (0, 0) shows that the dump begins with that entry.
    table("t1", [](int i, int j) { return i == 0 && j == 0 ? 1.0 : 0.0; });
    dsDumpDriverTables();
    std::string text = testReadFile("drivers.txt");
    EXPECT_EQ(text.rfind("table t1\n{ 1.000, 0.000,", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find(" 0.000 },\n{ 0.000,"), std::string::npos);
    // The last 14 characters are the end of the final row, which has no comma after its brace, and
    // the end line.
    EXPECT_EQ(text.substr(text.size() - 14), ", 0.000 }\nend\n");

    table("t2", [](int, int) { return 0.5; });
    driver("dummy", "t1", "t2");
    // The two tables are swapped against the dummy driver: t2 gives the 0.500 under fastIinv and
    // t1 the 1.000 under fastIp. A driver named dummy is left out of the file.
    driver("fast", "t2", "t1");
    dsDumpDriverModels();
    std::string models = testReadFile("demo_drivers.txt");
    EXPECT_EQ(models.find("dummy"), std::string::npos);
    size_t at = 0;
    for (const char *name : {"table fastIinv\n{ 0.500,", "table fastGd\n", "table fastG1\n", "table fastG2\n",
                             "table fastIp\n{ 1.000,"}) {
        // Each search starts where the last match was found, so the five tables must also appear
        // in this order.
        at = models.find(name, at);
        ASSERT_NE(at, std::string::npos) << name;
    }
}
