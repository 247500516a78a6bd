/*
** dbcorner.cpp -- operating points of the delay model and the K factor
** (dbcorner.h).
*/
#include "db/dbcorner.h"

#include <cmath>

#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"

/* Columns of the voltage table. */
#define DB_VCC_COLUMN_STANDARD 0
#define DB_VCC_COLUMN_LOW_POWER 1
#define DB_VCC_COLUMN_FAMILY1 2

static uint32_t dbCornerVccColumn(int lowPower)
{
    if (dbgCurrentFamilyType() == 1) return DB_VCC_COLUMN_FAMILY1;
    return lowPower ? DB_VCC_COLUMN_LOW_POWER : DB_VCC_COLUMN_STANDARD;
}

/* The word of a corner in the custom options' names. */
static const char *dbCornerWord(uint32_t corner)
{
    if (corner == DB_CORNER_BEST) return "Best";
    if (corner == DB_CORNER_WORST) return "Worst";
    return "Nominal";
}

/* Table row of a corner: any corner but best and worst reads as nominal. */
static uint32_t dbCornerRow(uint32_t corner)
{
    return corner <= DB_CORNER_WORST ? corner : DB_CORNER_NOMINAL;
}

/* Modes past custom would read beyond the tables. */
static void dbCornerCheckMode(const char *func, uint32_t mode)
{
    if (mode > DB_MODE_CUSTOM) utExit("%s: Invalid operating mode %u", func, mode);
}

double dbgCornerVcc(uint32_t mode, uint32_t corner, int8_t lowPower)
{
    dbCornerCheckMode("dbgCornerVcc", mode);
    uint32_t column = dbCornerVccColumn(lowPower);
    if (mode == DB_MODE_CUSTOM) {
        char key[64];
        utSnprintf(key, sizeof key, "CustomVcc%s%s",
                   column == DB_VCC_COLUMN_LOW_POWER ? "LP" : "", dbCornerWord(corner));
        return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, key);
    }
    return dbCornerVccTable[mode][dbCornerRow(corner)][column];
}

double dbgCornerTemp(uint32_t mode, uint32_t corner)
{
    dbCornerCheckMode("dbgCornerTemp", mode);
    if (mode == DB_MODE_CUSTOM) {
        char key[64];
        utSnprintf(key, sizeof key, "CustomTemp%s", dbCornerWord(corner));
        return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, key);
    }
    return dbCornerTempTable[mode][dbCornerRow(corner)];
}

/*
** A corner voltage of a family type 1 part: the parts database's
** (corner : name) "VCC" value when it holds one as a double, else the
** built-in value of the part's technology.  The built-in values are
** single-precision constants widened, like the table's.
*/
static double dbCornerPartVcc(const char *name, float vcc018, float vccOther)
{
    if (dbgCurrentFamilyType() != 1) return 0.0;
    GdResult gd = gdGetPartGroupAttr("corner", name, "VCC");
    if (gdFound(gd) && gd.type == GD_OPTDOUBLE) return gdDoubleVal(gd);
    return dbtPartIs018um(dbPart) ? (double)vcc018 : (double)vccOther;
}

double dbgBestVcc(void) { return dbCornerPartVcc("Best", 2.0f, 2.7f); }
double dbgNominalVcc(void) { return dbCornerPartVcc("Nominal", 1.8f, 2.5f); }
double dbgWorstVcc(void) { return dbCornerPartVcc("Worst", 1.6f, 2.3f); }

char *dbgNominalVccText(char *buffer, size_t size)
{
    if (buffer != nullptr && size > 0) utSnprintf(buffer, size, "%2.1f V", dbgNominalVcc());
    return buffer;
}

bool dbtVccValid(double vcc, uint8_t lowPower)
{
    if (dbgCurrentFamilyType() == 1) return vcc > dbgWorstVcc() - 0.01 && vcc < dbgBestVcc() + 0.01;
    if (lowPower) return vcc >= 3.0 && vcc <= 3.6;
    return vcc >= 4.5 && vcc <= 5.5;
}

bool dbtTempValid(double temp) { return temp >= -55.0 && temp <= 125.0; }

/* Voltage bands of the delay model, in the order they are tried. */
enum { DB_BAND_LP1, DB_BAND_LP2, DB_BAND_HP };

static int dbCornerVccBand(double vcc)
{
    if (vcc >= 3.0 && vcc <= 3.3) return DB_BAND_LP1;
    if (vcc > 3.3 && vcc <= 3.6) return DB_BAND_LP2;
    if (vcc >= 4.5 && vcc <= 5.5) return DB_BAND_HP;
    if (vcc > 2.29 && vcc < 2.71) return DB_BAND_HP;
    if (vcc > 1.59 && vcc < 2.01) return DB_BAND_LP1;
    utExit("Custom Vcc out of range");
}

static uint32_t dbCornerRoot(void)
{
    utAssertTrue(dbtRootExists(dbRoot));
    return dbRoot;
}

/* The root's value of the voltage band the Vcc falls in. */
static float dbCornerBandValue(double vcc, float (*lp1)(uint32_t), float (*lp2)(uint32_t), float (*hp)(uint32_t))
{
    int band = dbCornerVccBand(vcc);
    uint32_t root = dbCornerRoot();
    if (band == DB_BAND_LP1) return lp1(root);
    if (band == DB_BAND_LP2) return lp2(root);
    return hp(root);
}

float dbgKVmult(double vcc)
{
    return dbCornerBandValue(vcc, dbgRootKVLPmult1, dbgRootKVLPmult2, dbgRootKVHPmult);
}

float dbgKVexp(double vcc)
{
    return dbCornerBandValue(vcc, dbgRootKVLPexp1, dbgRootKVLPexp2, dbgRootKVHPexp);
}

double dbgKfactor(double vcc, double temp, double base, uint8_t lowPower)
{
    if (!dbtVccValid(vcc, lowPower)) utExit("dbgKfactor: Invalid vcc value");
    if (!dbtTempValid(temp)) utExit("dbgKfactor: Invalid temperature value");
    uint32_t root = dbCornerRoot();
    double kv = std::pow(vcc, (double)dbgKVexp(vcc)) * (double)dbgKVmult(vcc);
    double kt = std::pow((double)dbgRootKTexp(root), temp) * (double)dbgRootKTmult(root);
    return base * kv * kt;
}
