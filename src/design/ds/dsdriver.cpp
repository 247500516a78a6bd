/*
** dsdriver.cpp -- driver tables, the built-in tables of each family set,
** and the driver model solved step by step for the delay simulator.
*/
#include "ds/dsdriver.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"

/* ------------------------------------------------------------ chip-file tables */

uint32_t dsNewDriverTable(const char *name)
{
    uint32_t table = dbqDriverTableName(name);
    if (dbtDriverTableExists(table)) {
        utWarning("Duplicate driver table \"%s\"definition.", name);
    } else {
        table = dbcDriverTable(dsTableSize);
        dbsDriverTableNameSym(table, dbBuildSym(name));
    }
    for (int i = 0; i < dsTableSize; i++) dbDriverTableDatas[dbgDriverTablefxData_(table) + i] = 0.0;
    return table;
}

bool dsFillDriverTable(uint32_t table, uint16_t row, uint16_t column, double value)
{
    const char *name = dbSymText(dbgDriverTableNameSym(table));
    if (row >= dsTableSide)
        utError("Fill Entry[%d][%d] : More rows of data in the table (\"%s\") than allowed %d.", row, column, name,
                dsTableLast);
    if (column >= dsTableSide)
        utError("Fill Entry[%d][%d]: More columns of data in the table (\"%s\") than allowed %d.", row, column,
                name, dsTableLast);
    dbDriverTableDatas[dbDriverTableIndex(table, row, column)] = value;
    return true;
}

/* --------------------------------------------------------------- built-in tables */

/*
** Every built-in driver shares one shape: that of the family-7 "logic"
** driver, scaled.  Its D table uses only rows 0 and 20 (the input is a
** step), which run from D(0, 0) to 0 and from 0 to D(20, 20) over the
** output voltage; rows 1 to 19 are 0.  Its P table depends on the output
** voltage less the load voltage only: entry (i, j) is the shape's value at
** i - j, 0 on the diagonal; its rows 0 and 20 give the values below and
** above the diagonal.
*/
static const double dsShapeDRow0[dsTableSide] = {-7.55, -7.47, -7.41, -7.35, -7.28, -7.20, -7.10,
                                                 -6.98, -6.83, -6.65, -6.43, -6.16, -5.83, -5.43,
                                                 -4.95, -4.38, -3.71, -2.93, -2.03, -1.05, 0.0};
static const double dsShapeDRow20[dsTableSide] = {0.0,  1.46, 2.8,  3.98, 5.03, 5.93, 6.68,
                                                  7.28, 7.75, 8.10, 8.36, 8.55, 8.68, 8.77,
                                                  8.83, 8.87, 8.90, 8.92, 8.93, 8.94, 8.95};
static const double dsShapePRow0[dsTableSide] = {0.0,    -4.01,  -7.65,  -10.8,  -13.95, -16.6,  -18.9,
                                                 -20.8,  -22.3,  -23.5,  -24.4,  -25.1,  -25.6,  -26.0,
                                                 -26.3,  -26.55, -26.75, -26.9,  -27.02, -27.1,  -27.16};
static const double dsShapePRow20[dsTableSide] = {27.04, 25.37, 23.26, 21.14, 18.95, 16.75, 14.6,
                                                  12.6,  10.8,  9.2,   7.8,   6.55,  5.45,  4.45,
                                                  3.55,  2.75,  2.0,   1.35,  0.8,   0.35,  0.0};

/* A built-in driver: its name and the two ends of its D table's used rows. */
struct dsBuiltinDriver {
    const char *name;  /* driver name, compared ignoring case */
    double d00;        /* D(0, 0) */
    double d2020;      /* D(20, 20) */
};

static const dsBuiltinDriver dsTarrox1Drivers[] = {
    {"logic", -7.55, 8.95}, {"clock", -35.92, 27.93}, {"hdrive", -15.10, 17.90}};
static const dsBuiltinDriver dsTarrox2Drivers[] = {
    {"logic", -7.60, 8.81}, {"clock", -31.89, 17.72}, {"hdrive", -15.27, 17.72}};
static const dsBuiltinDriver dsTarrox3Drivers[] = {
    {"logic", -5.52, 6.58}, {"clock", -25.76, 12.25}, {"hdrive", -10.84, 13.85}};
static const dsBuiltinDriver dsOrlelndDrivers[] = {
    {"logic", -5.127, 5.222},     {"clock", -32.578, 18.024}, {"hdrive", -10.281, 10.456},
    {"colclkio", -43.452, 24.040}, {"hwclkio", -32.578, 18.036}, {"iocntl", -27.163, 18.036},
    {"hwclk", -24.445, 12.020}};

/* One built-in driver's constant tables and its derivative buffers. */
struct dsBuiltinModel {
    bool built = false;
    dsTable d, p, gd, g1, g2;
};

/* A family set: its drivers, their models, and the message for an unknown name. */
struct dsFamilySet {
    const dsBuiltinDriver *drivers;
    int count;
    dsBuiltinModel *models;
    const char *unknownFormat;  /* ends the program; its %s, where it has one, is the driver's name */
};

static dsBuiltinModel dsTarrox1Models[3], dsTarrox2Models[3], dsTarrox3Models[3], dsOrlelndModels[7];
static const dsFamilySet dsTarrox1Set = {dsTarrox1Drivers, 3, dsTarrox1Models,
                                         "initTarrox1Tables: could not find an appropriate table"};
static const dsFamilySet dsTarrox2Set = {dsTarrox2Drivers, 3, dsTarrox2Models,
                                         "initTarrox2Tables: could not find an appropriate table"};
static const dsFamilySet dsTarrox3Set = {dsTarrox3Drivers, 3, dsTarrox3Models,
                                         "initTarrox3Tables: could not find an appropriate table"};
static const dsFamilySet dsOrlelndSet = {dsOrlelndDrivers, 7, dsOrlelndModels,
                                         "initOrlelndTables: could not find driver tables for \"%s\"."};

/* Fills a built-in driver's D and P tables from the shared shape. */
static void dsBuildBuiltin(const dsBuiltinDriver &driver, dsBuiltinModel &model)
{
    double low = driver.d00 / dsShapeDRow0[0], high = driver.d2020 / dsShapeDRow20[dsTableLast];
    double across = (driver.d2020 - driver.d00) / (dsShapeDRow20[dsTableLast] - dsShapeDRow0[0]);
    for (int i = 0; i < dsTableSide; i++)
        for (int j = 0; j < dsTableSide; j++) {
            double d = 0.0;
            if (i == 0) d = j == 0 ? driver.d00 : dsShapeDRow0[j] * low;
            if (i == dsTableLast) d = j == dsTableLast ? driver.d2020 : dsShapeDRow20[j] * high;
            model.d[i * dsTableSide + j] = d;
            /* below the diagonal row 20's shape, above it row 0's */
            double p = i >= j ? dsShapePRow20[dsTableLast - (i - j)] : dsShapePRow0[j - i];
            model.p[i * dsTableSide + j] = p * across;
        }
    model.built = true;
}

/* ------------------------------------------------------------------ the model */

static dsTable dsCopyIinv, dsCopyIp, dsCopyGd, dsCopyG1, dsCopyG2;  /* from the design's tables */
static const double *dsIinv = dsCopyIinv, *dsIp = dsCopyIp;
static double *dsGd = dsCopyGd, *dsG1 = dsCopyG1, *dsG2 = dsCopyG2;
static double dsV = 0.0, dsVnew = 0.0;

static const char *dsDriverName(uint32_t driver) { return dbSymText(dbgDriverNameSym(driver)); }

/* Points the working tables at the built-in ones of the current driver in a family set. */
static void dsInitSetTables(const dsFamilySet &set)
{
    const char *name = dsDriverName(dsCurrentDriver);
    for (int k = 0; k < set.count; k++) {
        if (strcasecmp(name, set.drivers[k].name) != 0) continue;
        dsBuiltinModel &model = set.models[k];
        if (!model.built) dsBuildBuiltin(set.drivers[k], model);
        dsIinv = model.d;
        dsIp = model.p;
        dsGd = model.gd;
        dsG1 = model.g1;
        dsG2 = model.g2;
        return;
    }
    utExit(set.unknownFormat, name);
}

/* The built-in tables of each family set. */
static void initTarrox1Tables(void) { dsInitSetTables(dsTarrox1Set); }
static void initTarrox2Tables(void) { dsInitSetTables(dsTarrox2Set); }
static void initTarrox3Tables(void) { dsInitSetTables(dsTarrox3Set); }
static void initOrlelndTables(void) { dsInitSetTables(dsOrlelndSet); }

/* The built-in tables of the current part's family set. */
static void dsInitHardCodedTables(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (family == KX_TARROX_1)
        initTarrox1Tables();
    else if (family == KX_TARROX_2)
        initTarrox2Tables();
    else if (dbtPartIsT3Family(dbPart) || dbtPartSupportsFirmZeb(dbPart))
        initTarrox3Tables();
    else if (family == KX_ORLEND1 && dbtPartIsOrl1Gen1(dbPart))
        initOrlelndTables();
    else
        utExit("dsInitHardCodedTables : unknown part for initializing driver tables.\n"
               "Specify driver tables through device.vrz or take care in the code.\n");
}

/* Copies the design's tables named by the current driver into the copy buffers. */
static void dsCopyDriverTables(void)
{
    uint32_t driver = dsCurrentDriver;
    uint32_t dTable = dbqDriverTableName(&dbDriverDTblNames[dbgDriverfxDTblName_(driver)]);
    uint32_t pTable = dbqDriverTableName(&dbDriverPTblNames[dbgDriverfxPTblName_(driver)]);
    utAssertTrue(dbtDriverTableExists(dTable));
    utAssertTrue(dbtDriverTableExists(pTable));
    memcpy(dsCopyIinv, &dbDriverTableDatas[dbgDriverTablefxData_(dTable)], sizeof(dsTable));
    memcpy(dsCopyIp, &dbDriverTableDatas[dbgDriverTablefxData_(pTable)], sizeof(dsTable));
    dsIinv = dsCopyIinv;
    dsIp = dsCopyIp;
    dsGd = dsCopyGd;
    dsG1 = dsCopyG1;
    dsG2 = dsCopyG2;
}

void dsTableDerivative(const double *source, bool byRow, double *result)
{
    for (int r = 0; r < dsTableSide; r++)
        for (int c = 0; c < dsTableSide; c++) {
            int k = byRow ? r : c;
            int lo = k > 0 ? k - 1 : 0, hi = k < dsTableLast ? k + 1 : dsTableLast;
            double at = byRow ? source[hi * dsTableSide + c] : source[r * dsTableSide + hi];
            double from = byRow ? source[lo * dsTableSide + c] : source[r * dsTableSide + lo];
            double d = (at - from) / ((hi - lo) * dsVoltageStep);
            if (d == 0.0 || std::isnan(d)) d = 0.01 / (dsVoltageStep * 1000000.0);
            result[r * dsTableSide + c] = d;
        }
}

void dsSetupDriverTables(void)
{
    if (dbMainBlock.DriverTableUsed == 0)
        dsInitHardCodedTables();
    else
        dsCopyDriverTables();
    dsTableDerivative(dsIinv, false, dsGd);
    dsTableDerivative(dsIp, true, dsG1);
    dsTableDerivative(dsIp, false, dsG2);
}

const double *dsWorkingTable(dsWorkTable which)
{
    switch (which) {
    case DS_IINV: return dsIinv;
    case DS_GD: return dsGd;
    case DS_G1: return dsG1;
    case DS_G2: return dsG2;
    case DS_IP: return dsIp;
    }
    return dsIinv;
}

/* Grid position of a voltage, held to 0 .. 20. */
static double dsGridPosition(double v)
{
    double u = v / dsVoltageStep;
    if (!(u > 0.0)) return 0.0;
    return u > dsTableLast ? (double)dsTableLast : u;
}

double dsTableLookup(const double *table, double x, double y)
{
    double u = dsGridPosition(x), w = dsGridPosition(y);
    int i = (int)u, j = (int)w;
    int i1 = i < dsTableLast ? i + 1 : dsTableLast, j1 = j < dsTableLast ? j + 1 : dsTableLast;
    double fu = u - i, fw = w - j;
    auto at = [table](int r, int c) { return table[r * dsTableSide + c]; };
    return (1 - fw) * ((1 - fu) * at(i, j) + fu * at(i1, j)) + fw * ((1 - fu) * at(i, j1) + fu * at(i1, j1));
}

/* The driver's output capacitance at voltage V. */
static double dsDriverCap(void)
{
    uint32_t parcom = dbgDriverDCap(dsCurrentDriver);
    double c = dbtParcomExists(parcom) ? dsNonlinCapValue(dbgParcomCapN(parcom), dbgParcomCapL(parcom), dsV) : 0.0;
    if (dbgCurrentFamilyType() == KX_ORLEND1 && c < 0.0001) c = 0.005;
    return c;
}

/* The input of the driver: a step at time 0, to 0 for a rising output. */
static double dsInputStep(double t, bool rising)
{
    if (rising) return t <= 0.0 ? dsVmax : 0.0;
    return t <= 0.0 ? 0.0 : dsVmax;
}

double dsSolveDriver(double t, double dt, bool rising, uint16_t n)
{
    dsLoadNode load{};
    if (!dsLoadNodeFn(&load)) utError("dsSolveDriver: the delay simulator has no load node for the driver");
    double G = load.GT, VT = load.VT, Vl = load.Voltage, V = dsV;
    double C = dsDriverCap();
    double S = rising ? dbgDriverRiseStrength(dsCurrentDriver) : dbgDriverFallStrength(dsCurrentDriver);
    double Vin = dsInputStep(t + dt / 2, rising);
    double I = dsTableLookup(dsIinv, Vin, V) * n * S;
    double Gd = dsTableLookup(dsGd, Vin, V) * n;
    double Ip = dsTableLookup(dsIp, V, Vl) * n;
    double G1 = dsTableLookup(dsG1, V, Vl) * n;
    double G2 = dsTableLookup(dsG2, V, Vl) * n;
    double Gc = 2 * n * C / dt;
    double A = (V - I / Gd) * Gd + ((-I - Ip) / Gc + V) * Gc;
    double B = Vl * G2 + V * G1 - Ip;
    double Det = G1 * G + (G - G2) * (Gd + Gc);
    dsVnew = ((A + B) * G - G2 * (VT * G + A)) / Det;
    return ((Gd + Gc) * (VT * G - B) + G1 * (VT * G + A)) / Det;
}

void dsResetDriverVoltage(bool toZero) { dsV = toZero ? 0.0 : dsVmax; }
void dsAcceptDriverVoltage(void) { dsV = dsVnew; }
double dsDriverVoltageChange(void) { return std::fabs(dsV - dsVnew); }
double dsDriverVoltage(void) { return dsV; }

/* ------------------------------------------------------------------- dumps */

/* One table: 21 rows of "{ v, v ... }" separated by ",\n", then "\n". */
static void dsWriteTableBody(uint16_t file, const double *table)
{
    for (int r = 0; r < dsTableSide; r++) {
        if (r > 0) utFputs(",\n", file);
        utFputs("{", file);
        for (int c = 0; c < dsTableSide; c++) utFprintf(file, "%s %4.3f", c > 0 ? "," : "", table[r * dsTableSide + c]);
        utFputs(" }", file);
    }
    utFputs("\n", file);
}

void dsDumpDriverTables(void)
{
    /* written whole through a temporary, so a failed dump leaves the last one */
    uint16_t file = utFopenReplace("drivers.txt", "wb");
    if (file == UT_NO_FILE) return;
    for (uint32_t table = 0; table < dbMainBlock.DriverTableUsed; table++) {
        if (!dbtDriverTableExists(table)) continue;
        utFprintf(file, "table %s\n", dbSymText(dbgDriverTableNameSym(table)));
        dsWriteTableBody(file, &dbDriverTableDatas[dbgDriverTablefxData_(table)]);
        utFputs("end\n", file);
    }
    utFclose(file);
}

void dsDumpDriverModels(void)
{
    std::string path = std::string(dbSymText(dbgDesignNameSym(dbDesign))) + "_drivers.txt";
    uint16_t file = utFopenReplace(path.c_str(), "wb");
    if (file == UT_NO_FILE) return;
    static const struct {
        dsWorkTable which;
        const char *name;
    } dsDumped[] = {{DS_IINV, "Iinv"}, {DS_GD, "Gd"}, {DS_G1, "G1"}, {DS_G2, "G2"}, {DS_IP, "Ip"}};
    uint32_t kept = dsCurrentDriver;
    for (uint32_t driver = 0; driver < dbMainBlock.DriverUsed; driver++) {
        if (!dbtDriverExists(driver) || strcmp(dsDriverName(driver), "dummy") == 0) continue;
        dsCurrentDriver = driver;
        dsSetupDriverTables();
        for (const auto &t : dsDumped) {
            utFprintf(file, "table %s%s\n", dsDriverName(driver), t.name);
            dsWriteTableBody(file, dsWorkingTable(t.which));
            utFputs("end\n", file);
        }
    }
    dsCurrentDriver = kept;
    utFclose(file);
}
