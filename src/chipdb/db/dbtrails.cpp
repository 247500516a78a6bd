/*
** dbtrails.cpp -- timing trails, their delays, cell usage and the
** utilization figures of the chip database.
*/
#include "db/dbtrails.h"

#include "db/dbbuilddesign.h"
#include "db/dbdump.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"


/* Master-port type of a port, 0 when it has no master port. */
static uint32_t portMportType(uint32_t port)
{
    uint16_t mport = dboMportPort(port);
    return mport == db0Mport ? 0 : dbgMportType(mport);
}

/*
** Usage
*/

bool dbtPortUsed(uint32_t port)
{
    // A port with a TPM counts as used whatever its net is, so this test comes before the net is
    // looked at.
    if (dbfPortTPM(port) != db0TPM)
        return true;
    uint32_t net = dboNetPort(port);
    if (net == db0Net)
        return false;
    uint16_t mport = dboMportPort(port);
    // Being on a net is not enough: a port whose net is its master port's UNet counts as unused.
    // Without a master port there is no such net to compare with, and the port on a net is used.
    return mport == db0Mport || net != dboUNetMport(mport);
}

/* Any port of the cell used. */
static bool cellHasUsedPort(uint16_t cell)
{
    // The walk stops at the first used port; a cell without ports is unused.
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        if (dbtPortUsed(port))
            return true;
    }
    return false;
}

// The answer comes from a different source for each kind of cell: supply cells are used by
// definition, families 1 to 6 read the cell's Usage value, and family 7 looks at blocks or ports.
bool dbtCellUsed(uint16_t cell)
{
    uint32_t type = dbqCellMcellType(cell);
    if (type == DB_MCELL_VCC || type == DB_MCELL_GND)
        return true;
    uint32_t family = dbgCurrentFamilyType();
    if (family >= 1 && family <= 6)
        return dbgCellUsage(cell) != 0;
    if (family == 7) {
        uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        // On family 7 the blocks decide once the logic optimizer has a non-zero version and at
        // least one block exists. Until then a cell is judged by its ports, since no block could
        // be found on it.
        if (optimizer != db0Tool && dbgToolVersion(optimizer) != 0 && dbMainBlock.BlockFirst != db0Block)
            return dbfCellBlock(cell) != db0Block;
        return cellHasUsedPort(cell);
    }
    // No value is returned after this call, so the function relies on utExit not coming back.
    utExit("dbtCellUsed: Unknown family type.");
}

/* A used port of the cell whose master port has one of the names. */
static bool cellUsesPortNamed(uint16_t cell, const char *const *names, int count)
{
    // Names are looked up within the cell's own master-cell type, so the same table of names can
    // serve different kinds of cell.
    uint32_t mcellType = dbqCellMcellType(cell);
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        if (!dbtPortUsed(port))
            continue;
        uint32_t type = portMportType(port);
        for (int i = 0; i < count; i++) {
            // Type 0 means the port has no master port. It is excluded first, so that it cannot
            // equal a lookup that also yields 0.
            if (type != 0 && type == dbqMportTypeMcellTypeName(mcellType, names[i]))
                return true;
        }
    }
    return false;
}

// This and the next four tests differ only in their name tables, which have no name in common. The
// count passed must equal the length of the table, 7 here, because cellUsesPortNamed reads exactly
// that many entries.
bool dbtCellFragAUsed(uint16_t cell)
{
    static const char *const names[] = {"AZ", "A1", "A2", "A3", "A4", "A5", "A6"};
    return cellUsesPortNamed(cell, names, 7);
}

bool dbtCellFragFUsed(uint16_t cell)
{
    static const char *const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "FZ"};
    return cellUsesPortNamed(cell, names, 7);
}

bool dbtCellFragQUsed(uint16_t cell)
{
    static const char *const names[] = {"QZ", "QS", "QC", "QR", "QD"};
    return cellUsesPortNamed(cell, names, 5);
}

bool dbtCellFragOUsed(uint16_t cell)
{
    static const char *const names[] = {"OZ", "B1", "B2", "C1", "C2", "OS"};
    return cellUsesPortNamed(cell, names, 6);
}

bool dbtCellFragNUsed(uint16_t cell)
{
    static const char *const names[] = {"D1", "D2", "E1", "E2", "NZ", "NS"};
    return cellUsesPortNamed(cell, names, 6);
}

/*
** Counts
*/

void countICells(uint16_t *input, uint16_t *bidir, uint16_t *clock, uint16_t *ioControl)
{
    *input = *bidir = *clock = *ioControl = 0;
    uint16_t numICell = dbgPartNumICell(dbPart);
    // Entries count from 1. The index is held below both the part's cell count and the size of the
    // table, and a missing table leaves all four counts at 0.
    for (uint32_t index = 1; dbIndexedICells != nullptr && index <= numICell && index < dbNumIndexedICells;
         index++) {
        uint16_t cell = dbIndexedICells[index];
        // The first empty entry ends the count, as does the first cell that is not an IO cell;
        // entries after it are not looked at.
        if (cell == db0Cell)
            break;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell))
            break;
        // A cell without a pin is not available to the user, so it is skipped while the walk goes
        // on.
        if (dboPinICell(cell) == db0Pin)
            continue;
        // Every IO master-cell type has to be listed, even those counted nowhere, because an
        // unlisted one ends in utExit. The three clock types share one count.
        switch (dbgMcellType(mcell)) {
        case DB_MCELL_BIDIR: (*bidir)++; break;
        case DB_MCELL_INPUT: (*input)++; break;
        case DB_MCELL_CLOCK:
        case DB_MCELL_CLOCKB:
        case DB_MCELL_HWCLOCK: (*clock)++; break;
        case DB_MCELL_IOCONTROL: (*ioControl)++; break;
        case DB_MCELL_VCC:
        case DB_MCELL_GND:
        case DB_MCELL_PROG:
        case DB_MCELL_RAM:
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2:
        case DB_MCELL_PLLOUTPAD:
        case DB_MCELL_PLLRSTPAD:
        case DB_MCELL_PLLINPAD:
        case DB_MCELL_HSCKMUX:
        case DB_MCELL_PLLMUX:
        case DB_MCELL_MULVANE:
        case DB_MCELL_ZEBXBIPAD: break;
        default: utExit("countICells: unknown cell type");
        }
    }
    uint32_t family = dbgCurrentFamilyType();
    // For these families the bidirectional count of the walk is replaced by the package's number
    // of usable bonded ones, or 0 without a package. The other three counts stay as walked.
    if (family == 1 || family == 6 || dbtPartIsT3Family(dbPart)) {
        uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
        *bidir = pack == db0Pack ? 0 : dbgPackNumUsableBondedBidirs(pack);
    }
}

void dbGetCellCounts(uint16_t *usedInput, uint16_t *usedBidir, uint16_t *usedClock, uint16_t *usedLogic,
                     uint16_t *availInput, uint16_t *availBidir, uint16_t *availClock,
                     uint16_t *usedIOControl, uint16_t *availIOControl, bool noOverride)
{
    uint16_t ram, mulvane, pll;
    // The ram, mulvane and pll counts are required by the call but are not handed on.
    dbNumUserUsedCells(usedLogic, usedBidir, usedInput, usedClock, &ram, &mulvane, &pll, usedIOControl);
    countICells(availInput, availBidir, availClock, availIOControl);
    if (!noOverride) {
        // The option replaces the counted logic cells only when it is non-zero: with 120 cells
        // counted, a value of 0 leaves 120 and a value of 90 gives 90.
        uint16_t utilization = (uint16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization");
        if (utilization != 0)
            *usedLogic = utilization;
    }
}

/* A non-zero optimizer option stands for the count. */
static void overrideCount(uint16_t *count, const char *option)
{
    // The test is made after the cut to 16 bits, so a value of 65536 becomes 0 and leaves the
    // count alone.
    uint16_t value = (uint16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, option);
    if (value != 0)
        *count = value;
}

void dbGetFragCounts(uint16_t *a, uint16_t *f, uint16_t *o, uint16_t *n, uint16_t *q, uint16_t *q2,
                     bool noOverride)
{
    dbCountFragUsage(a, f, o, n, q, q2);
    if (noOverride)
        return;
    // Each figure is replaced on its own: setting only FragAUtilization changes a and leaves the
    // five other counts as dbCountFragUsage found them.
    overrideCount(a, "FragAUtilization");
    overrideCount(f, "FragFUtilization");
    overrideCount(n, "FragNUtilization");
    overrideCount(o, "FragOUtilization");
    overrideCount(q, "FragQUtilization");
    overrideCount(q2, "FragQ2Utilization");
}

/*
** Fault coverage of the test vectors
*/

/* Integer option of a tool when the tool has it; false when it is missing. */
static bool toolIntOption(uint32_t toolType, const char *name, int32_t *value)
{
    // The value is written only on success, so after a false return the caller still holds what it
    // put there.
    uint16_t tool = dbqToolOfType(toolType);
    if (tool == db0Tool)
        return false;
    uint16_t opt = dbqOptToolName(tool, name);
    if (opt == db0Opt)
        return false;
    *value = dbgOptIntVal(opt);
    return true;
}

void dbGetFaultCoverage(uint16_t *vectors, uint16_t *sa0, uint16_t *sa1, uint16_t *total, float *coverage)
{
    // The vectors are counted from their list, while the fault figures come from options of the
    // atvg tool. The vector count is therefore valid even when there is no coverage to report.
    uint16_t count = 0;
    for (uint16_t v = dbMainBlock.VectFirst; v != db0Vect; v = dbnVect_(v))
        count++;
    *vectors = count;
    int32_t vSa1 = 0, vSa0 = 0, vTotal = 0;
    bool have = toolIntOption(DB_TOOL_ATVG, "SA1", &vSa1);
    // The call stands before "&& have" so that each option is read even after an earlier one was
    // missing. All three must be present for a coverage figure.
    have = toolIntOption(DB_TOOL_ATVG, "SA0", &vSa0) && have;
    have = toolIntOption(DB_TOOL_ATVG, "TotalPossible", &vTotal) && have;
    if (!have) {
        /* Without the figures there is no coverage; the caller's total stays. */
        *sa0 = *sa1 = 0;
        *coverage = 0.0f;
        return;
    }
    *sa0 = (uint16_t)vSa0;
    *sa1 = (uint16_t)vSa1;
    *total = (uint16_t)vTotal;
    // A total of 0 would divide by zero below; the two stuck-at counts are still returned.
    if (*total == 0) {
        *coverage = 0.0f;
        return;
    }
    // The division drops the fraction: 100 and 99 faults of 300 give 19900 / 300, which is 66. The
    // product is formed in 32 bits, where two 16-bit counts times 100 always fit.
    uint32_t percent = ((uint32_t)*sa0 + *sa1) * 100u / *total;
    *coverage = (float)(uint16_t)percent;
}

/*
** Utilization summary
*/

void dbLogUtilizationSummary(void)
{
    uint16_t usedInput, usedBidir, usedClock, usedLogic, availInput, availBidir, availClock;
    uint16_t usedIOControl, availIOControl;
    // With noOverride false, a non-zero Utilization option shows up in the summary in place of the
    // real count.
    dbGetCellCounts(&usedInput, &usedBidir, &usedClock, &usedLogic, &availInput, &availBidir, &availClock,
                    &usedIOControl, &availIOControl, false);
    uint32_t family = dbgCurrentFamilyType();
    uint32_t usable = dbgPartNumUsableLCells(dbPart);
    // Outside family 7 the percentage is taken over fragments, six to a logic cell: 300 used
    // fragments on 100 usable cells give 30000 / 600, or 50%. Family 7 counts whole cells, so 24
    // of 96 gives 25%.
    if (family != 7) {
        uint16_t a, f, o, n, q, q2;
        dbGetFragCounts(&a, &f, &o, &n, &q, &q2, false);
        uint32_t sum = (uint32_t)a + f + o + n + q + q2;
        /* A part without usable logic cells has nothing to be used: 0%. */
        uint32_t percent = usable == 0 ? 0 : sum * 100u / (usable * 6u);
        utResult(";Summary: Logic cell utilization: %d%%", (int)percent);
    } else {
        uint32_t percent = usable == 0 ? 0 : (uint32_t)usedLogic * 100u / usable;
        utResult(";Summary: Logic cell utilization: %d of %d (%d%%)", (int)usedLogic, (int)usable, (int)percent);
    }
    // Family 1 reports its IO control cells in the place where the other families report
    // input-only cells.
    if (family == 1)
        utResult("; Summary: IO control cells: %d of %d", (int)usedIOControl, (int)availIOControl);
    else
        utResult("; Summary: Input-only cells: %d of %d", (int)usedInput, (int)availInput);
    utResult("; Summary: Clock-only cells: %d of %d", (int)usedClock, (int)availClock);
    utResult("; Summary: Bi-directional cells: %d of %d", (int)usedBidir, (int)availBidir);
}

/*
** Delay arithmetic
*/

float dbAddDelays(float a, float b)
{
    // A negative delay means that the transition does not exist, and 0 is a real delay. A path
    // with a missing part is itself missing: 2 and -1 give -1, not 1.
    return (a >= 0.0f && b >= 0.0f) ? a + b : -1.0f;
}

float dbMaxDelay(float a, float b)
{
    // With only one delay missing, the plain comparison below already picks the existing one: -1
    // and 3 give 3.
    if (a < 0.0f && b < 0.0f)
        return -1.0f;
    return a >= b ? a : b;
}

float dbMinDelay(float a, float b)
{
    // Missing delays must be sorted out before comparing, since a plain minimum of -1 and 3 would
    // choose the missing one. When both are missing, the negative b is returned.
    if (a < 0.0f)
        return b;
    if (b < 0.0f)
        return a;
    return a <= b ? a : b;
}

float dbAvgDelay(float a, float b)
{
    // A missing delay is left out of the average instead of pulling it down: -1 and 4 give 4,
    // while 2 and 4 give 3.
    if (a < 0.0f)
        return b;
    if (b < 0.0f)
        return a;
    return (a + b) / 2.0f;
}

/*
** Getters
*/

static float delayFactor(void)
{
    // The getters below apply this factor on every read, so the trail fields themselves stay
    // unscaled. dbRoot must name a record; after dbResetGlobals it does not.
    return dbgRootDelayFactor(dbRoot);
}

// In a field name the first letter is the edge at the start and the second the edge at the stop. A
// rising result therefore averages RR and FR, the two ways to end in a rise: RRmax 4 and FRmax 6
// at factor 1 give 5, and with FRmax missing the result is 4.
double dbgTrailMaxDelay(uint32_t trail, bool rising)
{
    float f = delayFactor();
    if (rising)
        return dbAvgDelay(dbgTrailRRmax(trail) * f, dbgTrailFRmax(trail) * f);
    return dbAvgDelay(dbgTrailFFmax(trail) * f, dbgTrailRFmax(trail) * f);
}

// Pairs the fields as dbgTrailMaxDelay does, but takes the min ones. It too is an average of two
// start edges, not the smaller of them.
double dbgTrailMinDelay(uint32_t trail, bool rising)
{
    float f = delayFactor();
    if (rising)
        return dbAvgDelay(dbgTrailRRmin(trail) * f, dbgTrailFRmin(trail) * f);
    return dbAvgDelay(dbgTrailFFmin(trail) * f, dbgTrailRFmin(trail) * f);
}

double dbGetMinMaxAvgDelay(double max, double min)
{
    // Unlike dbAvgDelay, this does not accept a missing delay: one negative value is enough to end
    // in utExit.
    if (max < 0.0 || min < 0.0)
        utExit("dbGetMinMaxAvgDelay: min or max for the trail is negative");
    return (max + min) / 2.0;
}

// The trail must have a delay for the requested stop edge in both its max and its min fields. If
// one start edge is missing, the getters still give a usable value from the other.
double dbgTrailAvgDelay(uint32_t trail, bool rising)
{
    return dbGetMinMaxAvgDelay(dbgTrailMaxDelay(trail, rising), dbgTrailMinDelay(trail, rising));
}

/* Average of a max and a min delay field of the trail, both scaled. */
static double trailFieldsAvgDelay(uint32_t trail, float (*max)(uint32_t), float (*min)(uint32_t))
{
    // The two fields are given as getters, which lets the four transitions below share this code.
    // A transition the trail lacks, such as FF on a clock-edge trail, holds -1 and ends in utExit
    // under a positive delay factor.
    float f = delayFactor();
    return dbGetMinMaxAvgDelay(max(trail) * f, min(trail) * f);
}

double dbgTrailRRAvgDelay(uint32_t trail)
{
    return trailFieldsAvgDelay(trail, dbgTrailRRmax, dbgTrailRRmin);
}

double dbgTrailRFAvgDelay(uint32_t trail)
{
    return trailFieldsAvgDelay(trail, dbgTrailRFmax, dbgTrailRFmin);
}

double dbgTrailFRAvgDelay(uint32_t trail)
{
    return trailFieldsAvgDelay(trail, dbgTrailFRmax, dbgTrailFRmin);
}

double dbgTrailFFAvgDelay(uint32_t trail)
{
    return trailFieldsAvgDelay(trail, dbgTrailFFmax, dbgTrailFFmin);
}

// The largest rise of a against the smallest rise of b: 5 and 3 give 2. The result is negative
// when a's maximum is below b's minimum.
double dbgTrailsRiseSpread(uint32_t a, uint32_t b)
{
    return (double)(float)dbgTrailMaxDelay(a, true) - dbgTrailMinDelay(b, true);
}

double dbgTrailsFallSpread(uint32_t a, uint32_t b)
{
    return (double)(float)dbgTrailMaxDelay(a, false) - dbgTrailMinDelay(b, false);
}

double dbgTrailsAvgSpread(uint32_t a, uint32_t b)
{
    // The arguments are swapped, so b supplies the maxima and a the minima. A negative rise or
    // fall spread is treated as a missing delay by dbGetMinMaxAvgDelay and ends in utExit.
    return dbGetMinMaxAvgDelay(dbgTrailsRiseSpread(b, a), dbgTrailsFallSpread(b, a));
}

/* The port's own RiseDelay/FallDelay fields have no generated getter: these
   computed values own the names.  A port without a master port has no slew
   factor (its slew term is 0). */
double dbgPortRiseDelay(uint32_t port)
{
    float f = delayFactor();
    uint16_t mport = dboMportPort(port);
    float slew = mport == db0Mport ? 0.0f : dbgMportRiseSlew(mport);
    // The port's slew is weighted by the slew factor of its master port: a RiseDelay of 2, a slew
    // of 0.5 and a factor of 4 give 2 + 0.5 * 4 = 4 at delay factor 1.
    return dbPort_RiseDelay[port] * f + dbgPortRiseSlew(port) * f * slew;
}

double dbgPortFallDelay(uint32_t port)
{
    float f = delayFactor();
    uint16_t mport = dboMportPort(port);
    float slew = mport == db0Mport ? 0.0f : dbgMportFallSlew(mport);
    return dbPort_FallDelay[port] * f + dbgPortFallSlew(port) * f * slew;
}

/*
** Preparation of the trails
*/

/* The eight delay fields of a trail, as one value each for max and min. */
static void setTrailFields(uint32_t trail, float rr, float rf, float ff, float fr)
{
    // The parameters come in the order rr, rf, ff, fr, with ff before fr. Every caller passes them
    // by position, so a swap would go unnoticed by the compiler.
    dbsTrailRRmax(trail, rr);
    dbsTrailRRmin(trail, rr);
    dbsTrailRFmax(trail, rf);
    dbsTrailRFmin(trail, rf);
    dbsTrailFFmax(trail, ff);
    dbsTrailFFmin(trail, ff);
    dbsTrailFRmax(trail, fr);
    dbsTrailFRmin(trail, fr);
}

/* Adds the four values to the trail's fields (max and min alike). */
static void addTrailFields(uint32_t trail, float rr, float rf, float ff, float fr)
{
    // dbAddDelays keeps a missing transition missing, so adding a load to a field that holds -1
    // does not create a path.
    dbsTrailRRmax(trail, dbAddDelays(dbgTrailRRmax(trail), rr));
    dbsTrailRRmin(trail, dbAddDelays(dbgTrailRRmin(trail), rr));
    dbsTrailRFmax(trail, dbAddDelays(dbgTrailRFmax(trail), rf));
    dbsTrailRFmin(trail, dbAddDelays(dbgTrailRFmin(trail), rf));
    dbsTrailFFmax(trail, dbAddDelays(dbgTrailFFmax(trail), ff));
    dbsTrailFFmin(trail, dbAddDelays(dbgTrailFFmin(trail), ff));
    dbsTrailFRmax(trail, dbAddDelays(dbgTrailFRmax(trail), fr));
    dbsTrailFRmin(trail, dbAddDelays(dbgTrailFRmin(trail), fr));
}

static uint32_t trailStartType(uint32_t trail)
{
    uint16_t mport = dboStartMportStartTrail(trail);
    return mport == db0Mport ? 0 : dbgMportType(mport);
}

static uint32_t mportTypeOf(uint16_t mport)
{
    return mport == db0Mport ? 0 : dbgMportType(mport);
}

void dbRemoveEmptyTrails(void)
{
    uint32_t trail = dbMainBlock.TrailFirst;
    while (trail != db0Trail) {
        // The next trail is fetched first, because dbdTrail may release the current one.
        uint32_t next = dbnTrail_(trail);
        // A check trail carries its values in the setup fields, so those are tested in place of
        // Rise and Fall. One edge that is not negative is enough to keep the trail.
        bool empty = dbgTrailUnate(trail) == DB_UNATE_CHECK
                         ? dbgTrailSetupRise(trail) < 0.0f && dbgTrailSetupFall(trail) < 0.0f
                         : dbgTrailRise(trail) < 0.0f && dbgTrailFall(trail) < 0.0f;
        if (empty)
            dbdTrail(trail);
        trail = next;
    }
}

// Spreads the trail's Rise and Fall over the eight edge-to-edge fields according to its unateness.
// Rise normally belongs to the stop edge, so a negative trail with Rise 2 and Fall 3 gets FR 2 and
// RF 3, while RR and FF are missing.
void fillMinMaxInfo(uint32_t trail)
{
    const float none = -1.0f;
    float r = dbgTrailRise(trail), f = dbgTrailFall(trail);
    uint32_t family = dbgCurrentFamilyType();
    switch (dbgTrailUnate(trail)) {
    case DB_UNATE_POSITIVE: setTrailFields(trail, r, none, f, none); return;
    case DB_UNATE_NEGATIVE: setTrailFields(trail, none, f, none, r); return;
    case DB_UNATE_CHECK: fillMinMaxInfoClock(trail); return;
    case DB_UNATE_NON: break;
    default: utExit("fillMinMaxInfo: incorrect trail unateness passed");
    }
    uint32_t start = trailStartType(trail);
    // A clock acts by its rising edge only, so RR and RF are filled and both transitions from a
    // falling start are missing.
    if (dbtIsClkMportType((int32_t)start)) {
        /* A cell clock on family type 1 keeps what its register trails hold. */
        if (family != 1 || !dbtIsCellClkMportType((int32_t)start))
            setTrailFields(trail, r, f, none, none);
        return;
    }
    // For these enable inputs Rise and Fall follow the start edge instead: Rise fills RR and RF,
    // Fall fills FF and FR. The final branch, for ordinary non-unate trails, goes by the stop edge
    // and puts Rise in RR and FR.
    if (start == DB_MPORT_BIDIR_IE && (family == 6 || dbtPartIsT3Family(dbPart)))
        setTrailFields(trail, r, r, f, f);
    else if (start == DB_MPORT_BIDIR_OEMUXZ && family == 1)
        setTrailFields(trail, r, r, f, f);
    else if ((start == DB_MPORT_LOGIC_QCI || start == DB_MPORT_BIDIR_CLKMUXZ) && family == 1)
        setTrailFields(trail, r, f, none, none);
    else
        setTrailFields(trail, r, f, f, r);
}

/* Clock-to-output trail of the register whose data or enable input starts
   a check trail: its start and stop master-port types. */
static bool clockTrailTypes(uint32_t start, uint32_t family, uint32_t *clk, uint32_t *out)
{
    // The two results are written only when the function returns true. A new kind of register
    // input needs an entry here, otherwise fillMinMaxInfoClock ends in utExit for its check
    // trails.
    switch (start) {
    case DB_MPORT_BIDIR_IZI: *clk = DB_MPORT_BIDIR_IQC; *out = DB_MPORT_BIDIR_INFFZ; return true;
    case DB_MPORT_BIDIR_ID:
        if (family == 1) {
            *clk = DB_MPORT_BIDIR_IQC;
            *out = DB_MPORT_BIDIR_OEFFZ;
        } else {
            *clk = DB_MPORT_BIDIR_IC;
            *out = DB_MPORT_BIDIR_IQ;
        }
        return true;
    case DB_MPORT_BIDIR_OQI: *clk = DB_MPORT_BIDIR_IQC; *out = DB_MPORT_BIDIR_OUTFFZ; return true;
    case DB_MPORT_INPUT_ID: *clk = DB_MPORT_INPUT_IC; *out = DB_MPORT_INPUT_IQ; return true;
    case DB_MPORT_CLOCK_ID: *clk = DB_MPORT_CLOCK_IQC; *out = DB_MPORT_CLOCK_IQ; return true;
    case DB_MPORT_LOGIC_QD: *clk = DB_MPORT_LOGIC_QC; *out = DB_MPORT_LOGIC_QZ; return true;
    case DB_MPORT_LOGIC_Q2D: *clk = DB_MPORT_LOGIC_QC; *out = DB_MPORT_LOGIC_Q2Z; return true;
    case DB_MPORT_RAM_RE: *clk = DB_MPORT_RAM_RCLK; *out = DB_MPORT_RAM_REI; return true;
    case DB_MPORT_RAM_WE: *clk = DB_MPORT_RAM_WCLK; *out = DB_MPORT_RAM_WEI; return true;
    default: break;
    }
    // Address and data inputs have one internal port each, so the stop type is worked out from the
    // start type; only the clock is common to them.
    if (dbtIsRamRaMportType((int32_t)start)) {
        *clk = DB_MPORT_RAM_RCLK;
        *out = dbgRamInternalMportType((int32_t)start);
        return true;
    }
    if (dbtIsRamWaMportType((int32_t)start) || dbtIsRamWdMportType((int32_t)start)) {
        *clk = DB_MPORT_RAM_WCLK;
        *out = dbgRamInternalMportType((int32_t)start);
        return true;
    }
    if (dbtIsMulvaneAddBufMportType((int32_t)start)) {
        *clk = DB_MPORT_MULVANE_CLK;
        *out = dbgMulvaneFFZMportType((int32_t)start);
        return true;
    }
    return false;
}

// Turns a setup and hold check into delays measured by way of the register's own clock-to-output
// trail, which must exist for the same cell as the check trail.
void fillMinMaxInfoClock(uint32_t trail)
{
    const float none = -1.0f;
    uint32_t start = trailStartType(trail);
    float setupRise = dbgTrailSetupRise(trail), setupFall = dbgTrailSetupFall(trail);
    float hold = dbgTrailHold(trail);
    // No clock trail is looked up for these two inputs, and hold is stored as it stands instead of
    // being subtracted.
    if (start == DB_MPORT_SERDES_ZEBXXDATAIN || start == DB_MPORT_SERDES_ZEBXXCTRLIN) {
        /* SERDES inputs: the check values are the delays themselves. */
        setTrailFields(trail, none, none, none, none);
        dbsTrailRRmax(trail, setupRise);
        dbsTrailRRmin(trail, hold);
        dbsTrailFFmax(trail, setupFall);
        dbsTrailFFmin(trail, hold);
        return;
    }
    uint32_t family = dbgCurrentFamilyType();
    uint32_t clk = 0, out = 0;
    if (!clockTrailTypes(start, family, &clk, &out)) {
        uint16_t mport = dboStartMportStartTrail(trail);
        utExit("fillMinMaxInfoClock: incorrect %s startMport of the clock trail",
               mport == db0Mport ? "" : dbSymText(dbgMportNameSym(mport)));
    }
    uint16_t clkMport = dbqMportOfType(clk), outMport = dbqMportOfType(out);
    // The mode group is not part of this lookup; the ports and the cell of the check trail decide.
    uint32_t k = (clkMport == db0Mport || outMport == db0Mport)
                     ? db0Trail
                     : dbqTrailMports(clkMport, outMport, dboCellTrail(trail));
    if (k == db0Trail)
        utExit("fillMinMaxInfoClock: clk to Q output trail is missing");
    // On family 1 the delays are read from the RR and RF fields, because trails made by
    // dbBuildRegisterClockTrails carry their composed delays there. Other families read Rise and
    // Fall, which do not depend on whether the clock trail has been filled yet.
    float r = family == 1 ? dbgTrailRRmax(k) : dbgTrailRise(k);
    float f = family == 1 ? dbgTrailRFmax(k) : dbgTrailFall(k);
    setTrailFields(trail, none, none, none, none);
    // With a setup of 1.5, a hold of 0.5 and a clock-to-output delay of 2, the maximum is 3.5 and
    // the minimum 1.5. RF and FR stay missing, so a check never inverts the edge.
    dbsTrailRRmax(trail, setupRise + r);
    dbsTrailRRmin(trail, r - hold);
    dbsTrailFFmax(trail, setupFall + f);
    dbsTrailFFmin(trail, f - hold);
}

// Treats the start as a rising clock edge without looking at the trail's unateness or port types.
void dbFillClockEdgeTrail(uint32_t trail)
{
    setTrailFields(trail, dbgTrailRise(trail), dbgTrailFall(trail), -1.0f, -1.0f);
}

/* The pad loads go into the generic trail between two master-port types;
   on family type 1 into that trail of each mode group of the pad's cell. */
static void addPadLoad(uint32_t startType, uint32_t stopType, bool byModeGroup, float rr, float rf, float ff,
                       float fr)
{
    // A master-port type the device does not have means there is no such path to load, so nothing
    // is done.
    uint16_t start = dbqMportOfType(startType), stop = dbqMportOfType(stopType);
    if (start == db0Mport || stop == db0Mport)
        return;
    if (!byModeGroup) {
        uint32_t trail = dbqTrailStartStop(start, stop);
        if (trail != db0Trail)
            addTrailFields(trail, rr, rf, ff, fr);
        return;
    }
    uint16_t pad = dbqMportOfType(DB_MPORT_BIDIR_IP);
    uint16_t mcell = dboMcellMport(pad);
    if (mcell == db0Mcell)
        return;
    // Each mode group can have its own trail between the same two ports, and each of those needs
    // the load. A group without one is skipped.
    for (uint32_t grp = dbfMcellModeGrp(mcell); grp != db0ModeGrp; grp = dbnMcellModeGrp(grp)) {
        uint32_t trail = dbqTrailMportsModeGrp(start, stop, db0Cell, grp);
        if (trail != db0Trail)
            addTrailFields(trail, rr, rf, ff, fr);
    }
}

/* The output path: the pad's output resistance and extra delay. */
static void dbAddOutPadLoad(uint16_t pad, float cap, bool family1)
{
    // The load delay is resistance times capacitance plus a fixed part: 0.05 * 30 + 1 = 2.5. It is
    // handed on by stop edge, rise to RR and FR and fall to RF and FF, whichever edge started the
    // path.
    float rise = dbgMportRiseRes1(pad) * cap + dbgMportExtraRise(pad);
    float fall = dbgMportFallRes1(pad) * cap + dbgMportExtraFall(pad);
    if (family1)
        addPadLoad(DB_MPORT_BIDIR_OUTMUXZ, DB_MPORT_BIDIR_INPUTZ, true, rise, fall, fall, rise);
    else
        addPadLoad(DB_MPORT_BIDIR_I1, DB_MPORT_BIDIR_IP, false, rise, fall, fall, rise);
}

/* The pad's resistance on the second input (families other than 1). */
static void dbAddPadResLoad(uint16_t pad, float cap)
{
    // The extra delay of the pad is not included on this path, only the part that depends on the
    // load.
    float r = dbgMportRiseRes1(pad) * cap, f = dbgMportFallRes1(pad) * cap;
    addPadLoad(DB_MPORT_BIDIR_I2, DB_MPORT_BIDIR_IP, false, r, f, f, r);
}

/* The enable path: the ramps and the break points. */
static void dbAddOutPadRampLoad(uint16_t pad, float cap, bool family1)
{
    // Only the ramps grow with the load, and they go to the transitions from a rising enable. The
    // break values are added unscaled to those from a falling one.
    float rampRise = dbgMportRiseRamp(pad) * cap, rampFall = dbgMportFallRamp(pad) * cap;
    float breakRise = dbgMportRiseBreak(pad), breakFall = dbgMportFallBreak(pad);
    if (family1)
        addPadLoad(DB_MPORT_BIDIR_OEMUXZ, DB_MPORT_BIDIR_INPUTZ, true, rampRise, rampFall, breakRise, breakFall);
    else
        addPadLoad(DB_MPORT_BIDIR_IE, DB_MPORT_BIDIR_IP, false, rampRise, rampFall, breakRise, breakFall);
}

// Has to run after fillMinMaxInfo, which would overwrite the added loads, and before the closure,
// whose composed trails take the load over from their parts. It adds to the fields, so a second
// run would count the load twice.
void dbAddPadLoads(void)
{
    uint16_t pad = dbqMportOfType(DB_MPORT_BIDIR_IP);
    if (pad == db0Mport)
        return;
    // One capacitance serves every output pad, since the load goes into the generic trails and not
    // into those of single pads.
    float cap = (float)dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "OutPadCap");
    bool family1 = dbgCurrentFamilyType() == 1;
    dbAddOutPadLoad(pad, cap, family1);
    if (!family1)
        dbAddPadResLoad(pad, cap);
    dbAddOutPadRampLoad(pad, cap, family1);
}

/* One clock-network trail for every network with an HSCK wire; byCell
   takes the CLOCKB ports for clock cells that are not CLOCK cells. */
static void buildClockNetTrails(bool byCell)
{
    uint16_t inputIP = dbqMportOfType(DB_MPORT_INPUT_IP), clockIP = dbqMportOfType(DB_MPORT_CLOCK_IP);
    uint16_t clockIC = dbqMportOfType(DB_MPORT_CLOCK_IC);
    uint16_t clockbIP = dbqMportOfType(DB_MPORT_CLOCKB_IP), clockbIC = dbqMportOfType(DB_MPORT_CLOCKB_IC);
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        if (dbfCNDescHSCKWire(cnd) == db0Wire)
            continue;
        uint16_t cell = dboICellCNDesc(cnd);
        /* A network without its clock cell has nothing to carry the trail. */
        if (cell == db0Cell)
            continue;
        uint16_t start = clockIP, stop = clockIC;
        if (byCell && dbqCellMcellType(cell) != DB_MCELL_CLOCK) {
            start = clockbIP;
            stop = clockbIC;
        }
        // INPUT_IP and CLOCK_IP are needed even when the trail runs between the CLOCKB ports,
        // because the two values given to the new trail are their thresholds.
        if (start == db0Mport || stop == db0Mport || inputIP == db0Mport || clockIP == db0Mport)
            continue;
        uint32_t trail = dbBuildTrail(start, stop, DB_UNATE_POSITIVE, dbgMportThreshold(inputIP),
                                      dbgMportThreshold(clockIP));
        dbiCellTrail(cell, trail);
        // The delay fields must be filled before Rise and Fall are set to -1; the other way round
        // they would be filled with missing delays. The trail is made after the closure's own
        // filling loop has ended, so it has to be filled here.
        fillMinMaxInfo(trail);
        dbsTrailRise(trail, -1.0f);
        dbsTrailFall(trail, -1.0f);
    }
}

void dbBuildClockNetTrails(void)
{
    buildClockNetTrails(false);
}

// The closure uses this form for family 2 and the CLOCK-only form for families 3 to 6.
void dbBuildClockNetTrailsByCell(void)
{
    buildClockNetTrails(true);
}

// Joins the two halves of a register's clock path, clock pin to inner clock port and inner port to
// output, into one trail. The five results are the clock and output pairs that clockTrailTypes
// names for family 1, so this has to come before the check trails are filled.
void dbBuildRegisterClockTrails(void)
{
    static const uint32_t steps[5][3] = {
        /* later start, later stop, earlier start */
        {DB_MPORT_LOGIC_QCI, DB_MPORT_LOGIC_QZ, DB_MPORT_LOGIC_QC},
        {DB_MPORT_LOGIC_QCI, DB_MPORT_LOGIC_Q2Z, DB_MPORT_LOGIC_QC},
        {DB_MPORT_BIDIR_CLKMUXZ, DB_MPORT_BIDIR_INFFZ, DB_MPORT_BIDIR_IQC},
        {DB_MPORT_BIDIR_CLKMUXZ, DB_MPORT_BIDIR_OUTFFZ, DB_MPORT_BIDIR_IQC},
        {DB_MPORT_BIDIR_CLKMUXZ, DB_MPORT_BIDIR_OEFFZ, DB_MPORT_BIDIR_IQC},
    };
    for (const auto &step : steps) {
        uint16_t mid = dbqMportOfType(step[0]), stop = dbqMportOfType(step[1]), start = dbqMportOfType(step[2]);
        if (mid == db0Mport || stop == db0Mport || start == db0Mport)
            continue;
        uint32_t later = dbqTrailStartStop(mid, stop);
        uint32_t earlier = dbqTrailStartStop(start, mid);
        // A device lacking either half simply gets no joined trail for that step.
        if (later == db0Trail || earlier == db0Trail)
            continue;
        // The later half needs its edge fields now, because dbComposeTrails reads them and not
        // Rise and Fall.
        dbFillClockEdgeTrail(later);
        dbComposeTrails(later, earlier, db0ModeGrp);
    }
}

// Here p is the earlier trail and t the later one, the reverse of their order in time. If p has RR
// 1 and RF 2 and t has RR 3 and FR 4, the two ways from rise to rise take 4 and 6, so RRmax is 6;
// equal min fields would give RRmin 4. The result c must be neither p nor t, since its fields are
// written while theirs are still being read.
void dbComposeTrailDelays(uint32_t c, uint32_t t, uint32_t p)
{
    /* Edge X at P's start, Y at T's stop: through a rising or a falling
       middle edge, the worse of the two as maximum, the better as minimum. */
    dbsTrailRRmax(c, dbMaxDelay(dbAddDelays(dbgTrailRRmax(p), dbgTrailRRmax(t)),
                                dbAddDelays(dbgTrailRFmax(p), dbgTrailFRmax(t))));
    dbsTrailRFmax(c, dbMaxDelay(dbAddDelays(dbgTrailRRmax(p), dbgTrailRFmax(t)),
                                dbAddDelays(dbgTrailRFmax(p), dbgTrailFFmax(t))));
    dbsTrailFRmax(c, dbMaxDelay(dbAddDelays(dbgTrailFRmax(p), dbgTrailRRmax(t)),
                                dbAddDelays(dbgTrailFFmax(p), dbgTrailFRmax(t))));
    dbsTrailFFmax(c, dbMaxDelay(dbAddDelays(dbgTrailFRmax(p), dbgTrailRFmax(t)),
                                dbAddDelays(dbgTrailFFmax(p), dbgTrailFFmax(t))));
    // A middle edge that either part lacks sums to -1, and dbMinDelay then takes the other way
    // instead of reporting -1 as the fastest.
    dbsTrailRRmin(c, dbMinDelay(dbAddDelays(dbgTrailRRmin(p), dbgTrailRRmin(t)),
                                dbAddDelays(dbgTrailRFmin(p), dbgTrailFRmin(t))));
    dbsTrailRFmin(c, dbMinDelay(dbAddDelays(dbgTrailRRmin(p), dbgTrailRFmin(t)),
                                dbAddDelays(dbgTrailRFmin(p), dbgTrailFFmin(t))));
    dbsTrailFRmin(c, dbMinDelay(dbAddDelays(dbgTrailFRmin(p), dbgTrailRRmin(t)),
                                dbAddDelays(dbgTrailFFmin(p), dbgTrailFRmin(t))));
    dbsTrailFFmin(c, dbMinDelay(dbAddDelays(dbgTrailFRmin(p), dbgTrailRFmin(t)),
                                dbAddDelays(dbgTrailFFmin(p), dbgTrailFFmin(t))));
}

// Two inversions cancel and one remains: negative with negative gives positive. A check trail
// counts as not inverting, so the result is never DB_UNATE_CHECK.
uint16_t dbComposeTrailUnate(uint16_t a, uint16_t b)
{
    if (a == DB_UNATE_NON || b == DB_UNATE_NON)
        return DB_UNATE_NON;
    if ((a == DB_UNATE_NEGATIVE) != (b == DB_UNATE_NEGATIVE))
        return DB_UNATE_NEGATIVE;
    return DB_UNATE_POSITIVE;
}

// Folds a trail into an existing one with the same start, stop, cell and mode group. The given
// trail may be deleted on the way, so a caller must go on with the returned id.
uint32_t dbMergeTrail(uint32_t trail)
{
    uint16_t start = dboStartMportStartTrail(trail), stop = dboStopMportStopTrail(trail);
    uint16_t cell = dboCellTrail(trail);
    uint32_t grp = dboModeGrpTrail(trail);
    uint32_t twin = db0Trail;
    for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t)) {
        if (t != trail && dboStopMportStopTrail(t) == stop && dboCellTrail(t) == cell &&
            dboModeGrpTrail(t) == grp) {
            twin = t;
            break;
        }
    }
    if (twin == db0Trail)
        return trail;
    // The twin keeps the range of both: maxima of 5 and 7 give 7, minima of 2 and 3 give 2, and a
    // transition only one of them has is taken over. The twin's unateness is left as it was.
    dbsTrailRRmax(twin, dbMaxDelay(dbgTrailRRmax(trail), dbgTrailRRmax(twin)));
    dbsTrailRFmax(twin, dbMaxDelay(dbgTrailRFmax(trail), dbgTrailRFmax(twin)));
    dbsTrailFRmax(twin, dbMaxDelay(dbgTrailFRmax(trail), dbgTrailFRmax(twin)));
    dbsTrailFFmax(twin, dbMaxDelay(dbgTrailFFmax(trail), dbgTrailFFmax(twin)));
    dbsTrailRRmin(twin, dbMinDelay(dbgTrailRRmin(trail), dbgTrailRRmin(twin)));
    dbsTrailRFmin(twin, dbMinDelay(dbgTrailRFmin(trail), dbgTrailRFmin(twin)));
    dbsTrailFRmin(twin, dbMinDelay(dbgTrailFRmin(trail), dbgTrailFRmin(twin)));
    dbsTrailFFmin(twin, dbMinDelay(dbgTrailFFmin(trail), dbgTrailFFmin(twin)));
    // Deleted only now, after its delays have been read into the twin.
    dbdTrail(trail);
    return twin;
}

// The new trail starts where the earlier one starts and stops where the later one stops, and it is
// not attached to a cell here. Its unateness is set once the delays are in, in place of the one it
// is built with.
uint32_t dbComposeTrails(uint32_t later, uint32_t earlier, uint32_t modeGrp)
{
    uint32_t trail = dbBuildTrail(dboStartMportStartTrail(earlier), dboStopMportStopTrail(later), DB_UNATE_NON,
                                  -1.0f, -1.0f);
    // The group must be attached before the merge, which compares groups; otherwise the trail
    // could be folded into one that belongs to no group.
    if (modeGrp != db0ModeGrp)
        dbiModeGrpTrail(modeGrp, trail);
    dbComposeTrailDelays(trail, later, earlier);
    dbsTrailUnate(trail, dbComposeTrailUnate(dbgTrailUnate(later), dbgTrailUnate(earlier)));
    return dbMergeTrail(trail);
}

/* Master ports of the arithmetic block's FFZ types, found once per closure. */
static uint16_t closureFFZMports[DB_MAX_MPORT_TYPE + 1];
// Number of entries in use. findFFZMports must have run before a walk, since anyFFZVisited looks
// at these ports only.
static uint32_t closureNumFFZMports;

static void findFFZMports(void)
{
    closureNumFFZMports = 0;
    // Type 0 stands for no master port and is left out. Each type adds at most one entry, so the
    // array cannot overflow.
    for (uint32_t type = 1; type <= DB_MAX_MPORT_TYPE; type++) {
        uint16_t mport = dbqMportOfType(type);
        if (mport != db0Mport && dbtIsMulvaneFFZMportType((int32_t)type))
            closureFFZMports[closureNumFFZMports++] = mport;
    }
}

// Tells whether the path being walked already goes through an FFZ port, by the marks the walk
// leaves.
static bool anyFFZVisited(void)
{
    for (uint32_t i = 0; i < closureNumFFZMports; i++) {
        if (dbgMportVisited(closureFFZMports[i]))
            return true;
    }
    return false;
}

/* Any trail from the start to the stop master port, whatever its cell. */
static bool trailExists(uint16_t start, uint16_t stop)
{
    for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t)) {
        if (dboStopMportStopTrail(t) == stop)
            return true;
    }
    return false;
}

// Extends a trail backwards: each trail p that ends at its start s is put in front of it, and the
// result is walked in turn. From C to D, with trails A to B and B to C, this makes B to D and then
// A to D. The Visited marks name the ports on the current path, which keeps a loop in the device
// from recursing for ever.
void dbWalkTrailClosure(uint32_t trail, uint32_t modeGrp)
{
    uint32_t family = dbgCurrentFamilyType();
    uint16_t s = dboStartMportStartTrail(trail), e = dboStopMportStopTrail(trail);
    if (s == db0Mport || e == db0Mport)
        return;
    // On family 7 a trail from QD is continued with the trails that end at OZ, as if the two were
    // one port.
    if (family == 7 && dbgMportType(s) == DB_MPORT_LOGIC_QD) {
        uint16_t oz = dbqMportOfType(DB_MPORT_LOGIC_OZ);
        if (oz == db0Mport)
            return;
        s = oz;
    }
    // A port of direction 1 ends the path, and its mark is cleared on the way out.
    if (dbgMportDirection(s) == 1) {
        dbsMportVisited(s, 0);
        return;
    }
    // The pad also ends a path, and a marked port means that the path has come back on itself.
    if (dbgMportType(s) == DB_MPORT_BIDIR_IP || dbgMportVisited(s))
        return;
    int32_t sType = (int32_t)dbgMportType(s), eType = (int32_t)dbgMportType(e);
    bool sFFZ = dbtIsMulvaneFFZMportType(sType);
    bool eArith = dbtIsMulvaneArithMportType(eType);
    // A path may contain only one FFZ port. Since s is not marked at this point, a marked one is
    // another port further along.
    if (sFFZ && anyFFZVisited())
        return;
    if (eArith && sFFZ)
        return;
    if (family == 1 && eType == DB_MPORT_BIDIR_ID && sType == DB_MPORT_BIDIR_OEFFZ)
        return;
    bool eOut = dbtIsMulvaneOutMportType(eType);
    for (uint32_t p = dbfMportStopTrail(s); p != db0Trail; p = dbnMportStopTrail(p)) {
        uint16_t pStart = dboStartMportStartTrail(p);
        int32_t pType = (int32_t)mportTypeOf(pStart);
        uint32_t g = dboModeGrpTrail(p);
        bool pFFZ = dbtIsMulvaneFFZMportType(pType);
        if (eArith && pFFZ)
            continue;
        if (family == 1 && sType == DB_MPORT_BIDIR_ID && pType == DB_MPORT_BIDIR_OEFFZ)
            continue;
        if (eOut && pFFZ)
            continue;
        // On family 1, INPUTZ is joined only to paths that begin or end at the pad.
        if (family == 1 && sType == DB_MPORT_BIDIR_INPUTZ && pType != DB_MPORT_BIDIR_IP && eType != DB_MPORT_BIDIR_IP)
            continue;
        // Clock and reset sources reach IQQ only through a composition free of mode groups, and
        // only when no trail links the two ports yet. A trail that exists already is thus not
        // changed by a merge.
        if (family == 1 && eType == DB_MPORT_BIDIR_IQQ &&
            (pType == DB_MPORT_BIDIR_IQC || pType == DB_MPORT_BIDIR_HWCLK || pType == DB_MPORT_BIDIR_CLKMUXZ ||
             pType == DB_MPORT_BIDIR_IR || pType == DB_MPORT_BIDIR_IQR) &&
            !(modeGrp == db0ModeGrp && g == db0ModeGrp && !trailExists(pStart, e)))
            continue;
        // Marked only once a predecessor has been accepted; a start with none leaves no mark
        // behind.
        dbsMportVisited(s, 1);
        uint32_t composed;
        // A trail without a group takes the group of p, and a p without one takes the trail's. Two
        // different groups are not combined, because the path would need both modes at once.
        if (modeGrp == db0ModeGrp)
            composed = dbComposeTrails(trail, p, g);
        else if (g == db0ModeGrp || g == modeGrp)
            composed = dbComposeTrails(trail, p, modeGrp);
        else
            continue;
        // After a merge the composed trail may be an older one, so its group is read back from the
        // record.
        dbWalkTrailClosure(composed, dboModeGrpTrail(composed));
    }
    // The mark is taken back so that other paths can pass through s.
    dbsMportVisited(s, 0);
}

/* Logs the trails between two RAM master ports (the delay modeler's debug). */
static void logRamTrails(void)
{
    // Every ordered pair of RAM ports is tried, which costs the square of the port count; the
    // closure calls this only when debugging is on. The logged delays include the delay factor,
    // and a missing one shows as negative.
    for (uint16_t stop = dbMainBlock.MportFirst; stop != db0Mport; stop = dbnMport_(stop)) {
        int32_t stopType = (int32_t)dbgMportType(stop);
        if (!dbtIsRamMportType(stopType) && !dbtIsRamIMportType(stopType))
            continue;
        for (uint16_t start = dbMainBlock.MportFirst; start != db0Mport; start = dbnMport_(start)) {
            int32_t startType = (int32_t)dbgMportType(start);
            if (!dbtIsRamMportType(startType) && !dbtIsRamIMportType(startType))
                continue;
            for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t)) {
                if (dboStopMportStopTrail(t) != stop)
                    continue;
                utLogDebug("Trail %s to %s\n   delay *Rmax %f, *Fmax %f, *Rmin %f, *Fmin %f",
                           dbSymText(dbgMportNameSym(start)), dbSymText(dbgMportNameSym(stop)),
                           dbgTrailMaxDelay(t, true), dbgTrailMaxDelay(t, false), dbgTrailMinDelay(t, true),
                           dbgTrailMinDelay(t, false));
            }
        }
    }
}

void dbTakeTrailsTransitiveClosure(void)
{
    int32_t debug = dbqOptIntVal(DB_TOOL_DELAY_MODELER, "Debug");
    uint32_t family = dbgCurrentFamilyType();
    // These trails must exist before the loop below, because the check trails of family 1 look
    // them up as their clock-to-output trails.
    if (family == 1)
        dbBuildRegisterClockTrails();
    for (uint32_t t = dbMainBlock.TrailFirst; t != db0Trail; t = dbnTrail_(t))
        fillMinMaxInfo(t);
    dbAddPadLoads();
    // Built after the filling loop; each clock-network trail fills its own delay fields.
    if (family >= 3 && family <= 6)
        dbBuildClockNetTrails();
    else if (family == 2)
        dbBuildClockNetTrailsByCell();

    findFFZMports();
    // On family 1 the pad is walked as an end point whatever its direction. For the others the
    // value is none, which no port in the loop equals.
    uint16_t padIP = family == 1 ? dbqMportOfType(DB_MPORT_BIDIR_IP) : db0Mport;
    for (uint16_t m = dbMainBlock.MportFirst; m != db0Mport; m = dbnMport_(m)) {
        uint32_t direction = dbgMportDirection(m);
        if (direction != 0 && direction != 2 && m != padIP)
            continue;
        for (uint32_t t = dbfMportStopTrail(m); t != db0Trail; t = dbnMportStopTrail(t)) {
            // Marked anew for each trail, since a walk can clear the mark. It keeps paths from
            // passing through their own end point.
            dbsMportVisited(m, 1);
            dbWalkTrailClosure(t, dboModeGrpTrail(t));
        }
        dbsMportVisited(m, 0);
    }

    // Only the bit of value 2 matters: a Debug of 2 or 3 writes the dump, and 1 or 4 does not.
    if (debug & 2) {
        uint16_t file = utFopenWrite("trails.dmp");
        if (file == UT_NO_FILE)
            utExit("dbTakeTrailsTransitiveClosure: unable to open file trails.dmp");
        dbDumpMcellTimings(file);
        dbDumpMcellTrailBounds(file);
        utFclose(file);
        logRamTrails();
    }
}

// Empty trails have to go first. Removing them after the closure would also delete the
// clock-network trails, whose Rise and Fall are -1 by then although their edge fields hold delays.
void dbPrepareTrails(void)
{
    dbRemoveEmptyTrails();
    dbTakeTrailsTransitiveClosure();
}
