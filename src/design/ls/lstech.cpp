/*
** lstech.cpp -- technology, signature, delay and test statements of the
** chip file.
*/
#include "ls/lstech.h"

#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbbuild.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ds/dsdriver.h"
#include "ls/lsddr.h"
#include "ls/lsdesign.h"
#include "ls/lsload.h"
#include "ls/lsloadsave.h"
#include "ls/lsroute.h"
#include "ls/lstiming.h"

/* ------------------------------------------------------------ stored values */

void laTechnology(const char *name, uint16_t, float kvMult, float kvExp, float kvlpMult1, float kvlpExp1,
                  float kvlpMult2, float kvlpExp2, float ktMult, float ktExp, float fanSlopeRise, float fanSlopeFall,
                  float fanCoeffRise, float fanCoeffFall)
{
    // The name is set on the current part and the numbers on the root, so dbPart and dbRoot must
    // both be in place before this runs.
    dbsPartTechNameSym(dbPart, dbBuildSym(name));
    dbsRootKVHPmult(dbRoot, kvMult);
    dbsRootKVHPexp(dbRoot, kvExp);
    dbsRootKVLPmult1(dbRoot, kvlpMult1);
    dbsRootKVLPexp1(dbRoot, kvlpExp1);
    dbsRootKVLPmult2(dbRoot, kvlpMult2);
    dbsRootKVLPexp2(dbRoot, kvlpExp2);
    dbsRootKTmult(dbRoot, ktMult);
    dbsRootKTexp(dbRoot, ktExp);
    dbsRootFanoutRiseSlope(dbRoot, fanSlopeRise);
    dbsRootFanoutFallSlope(dbRoot, fanSlopeFall);
    dbsRootFanoutRiseCoeff(dbRoot, fanCoeffRise);
    dbsRootFanoutFallCoeff(dbRoot, fanCoeffFall);
}

uint16_t laGrade(const char *name, float min, float nom, float max, const char *description)
{
    return dbBuildGrade(name, min, nom, max, description);
}

void laDelayFactor(float factor) { dbsRootDelayFactor(dbRoot, factor); }

// The cast drops the fraction, so 12.9 becomes 12. The value must be above -1 and below 2^32;
// outside that range C++ leaves the conversion undefined.
static uint32_t lsWhole(float value) { return (uint32_t)value; }

// The bound in v[8] is not enforced, because an array parameter is a pointer: the caller must
// supply all eight floats. The same holds for the two functions below with four and six values.
void laMlinkParams1(uint16_t mlink, const float v[8])
{
    dbSetMlinkParams1(mlink, lsWhole(v[0]), lsWhole(v[1]), lsWhole(v[2]), lsWhole(v[3]), lsWhole(v[4]),
                      lsWhole(v[5]), lsWhole(v[6]), lsWhole(v[7]));
}

void laMlinkParams2(uint16_t mlink, const float v[4])
{
    dbSetMlinkParams2(mlink, lsWhole(v[0]), lsWhole(v[1]), lsWhole(v[2]), lsWhole(v[3]));
}

void laMlinkParams3(uint16_t mlink, const float v[6])
{
    dbSetMlinkParams3(mlink, lsWhole(v[0]), lsWhole(v[1]), lsWhole(v[2]), lsWhole(v[3]), lsWhole(v[4]),
                      lsWhole(v[5]));
}

/* ------------------------------------------------------------ statement state */

static struct {
    // A statement reaches this code as several calls, and these fields carry what an early call
    // found to the later ones. These four numbers wait here until lsTechnologyStatement reads
    // them.
    float lowPower[4];      /* the kvcclp group of the technology statement */
    uint16_t mcell;         /* master cell of the technology cell */
    uint16_t mport;         /* master port of the port statement */
    uint32_t modeGrp;       /* mode group being read, none outside one */
    bool trailsLogOnly;     /* trails of the timing model: logged only */
    uint32_t table;         /* driver table being filled */
    uint16_t row, column;   /* next entry of that table */
    uint16_t mlink;         /* link type of the link statement */
    uint32_t delayPort;     /* port of the delay statement */
    // Also the number the next vector must carry, so it goes up only after a vector is built.
    uint16_t vectors;       /* vectors made in this load */
    uint16_t shift;         /* shift register of the pattern */
    uint16_t vect;          /* vector being read */
    uint16_t direction;     /* 1 scanin, 2 scanout */
    // Shared by both scan directions: a change of direction leaves it alone.
    uint32_t scanPosition;  /* next scan position of the vector */
} lsTech;

// Must run before a load's first statement, otherwise the handles and the vector count of the
// previous load carry over. Zero-filling covers counters and flags; the handles then get their db0
// values, because later tests compare with those and not with zero.
void lsResetTechState(void)
{
    lsTech = {};
    lsTech.mcell = db0Mcell;
    lsTech.mport = db0Mport;
    lsTech.modeGrp = db0ModeGrp;
    lsTech.table = db0DriverTable;
    lsTech.mlink = db0Mlink;
    lsTech.delayPort = db0Port;
    lsTech.shift = db0Shift;
    lsTech.vect = db0Vect;
}

/* ------------------------------------------------------------ test vectors */

uint16_t laBuildVector(uint16_t number)
{
    // Vectors must arrive numbered 0, 1, 2 and so on within a load: after two have been built the
    // counter is 2, and a gap or a repeat is reported.
    if (number != lsTech.vectors) lsReportError("bad vector sequence");
    uint32_t positions = dbgNumScanBits();
    uint16_t vect = dbcVectFreeFirst(positions);
    // Each position gets its scan record now, so laSetScanBit only has to look it up and fill in a
    // value.
    for (uint32_t i = 0; i < positions; i++) dbiVectScan(vect, i, dbcScan());
    lsTech.vectors++;
    lsTech.scanPosition = 0;
    return vect;
}

// Stores one value at the running position and moves on, wrapping at the end. With 4 positions,
// four scanin values fill 0 to 3 and bring the position back to 0, so the scanout values that
// follow land on the same four records. A direction therefore needs a full pass of values before
// the next begins.
void laSetScanBit(uint16_t vect, uint16_t direction, uint16_t value)
{
    if (vect == db0Vect) return;
    uint32_t positions = dbgVectsScan_(vect);
    if (positions == 0) return;
    // Keeps the lookup in range when the position was left by a vector with more positions than
    // this one.
    if (lsTech.scanPosition >= positions) lsTech.scanPosition = 0;
    uint32_t scan = dbxVectScan(vect, lsTech.scanPosition);
    if (scan != db0Scan) {
        if (direction == 1)
            dbsScanInput(scan, value);
        else
            dbsScanOutput(scan, value);
    }
    if (++lsTech.scanPosition >= positions) lsTech.scanPosition = 0;
}

/* ------------------------------------------------------------ technology section */

static const char *lsPartName(void) { return dbSymText(dbgPartNameSym(dbPart)); }

void lsTechLowPower(float mult1, float exp1, float mult2, float exp2)
{
    lsTech.lowPower[0] = mult1;
    lsTech.lowPower[1] = exp1;
    lsTech.lowPower[2] = mult2;
    lsTech.lowPower[3] = exp2;
}

void lsTechnologyStatement(uint32_t name, uint16_t grades, float kvMult, float kvExp, float ktMult, float ktExp,
                           float fanSlopeRise, float fanSlopeFall, float fanCoeffRise, float fanCoeffFall)
{
    // lsTechLowPower must have run first, since its four numbers are read here; after a reset
    // without that call they are 0. The delay factor is also set here, so a delay-factor statement
    // takes effect only when it comes later.
    std::string text = lsTake(name);
    const float *lp = lsTech.lowPower;
    laTechnology(text.c_str(), grades, kvMult, kvExp, lp[0], lp[1], lp[2], lp[3], ktMult, ktExp, fanSlopeRise,
                 fanSlopeFall, fanCoeffRise, fanCoeffFall);
    /* a section without a delay-factor statement has factor 1 */
    laDelayFactor(1.0f);
}

void lsTechGrade(uint32_t name, float min, float nom, float max, uint32_t description)
{
    std::string text = lsTake(name);
    std::string desc = description == ls0String ? std::string("Quick") : lsTake(description);
    laGrade(text.c_str(), min, nom, max, desc.c_str());
}

// Selects the master cell on which later port, group and trail statements look up their names. The
// port is cleared because it belonged to the previous cell.
void lsTechCell(lsCellType cellType)
{
    lsTech.mcell = lsCellTypeMcell(cellType);
    lsTech.mport = db0Mport;
}

/* The master port of the current master cell by name. */
static uint16_t lsTechMport(const std::string &name)
{
    // With no current cell the result is the none port without a lookup, so lsTechPort reports it
    // in the same branch as an unknown name.
    return lsTech.mcell == db0Mcell ? db0Mport : dbqMportMcellName(lsTech.mcell, name.c_str());
}

// Makes the named port current for the load, driver and drive statements that follow, which carry
// no port of their own.
void lsTechPort(uint32_t name)
{
    std::string text = lsTake(name);
    lsTech.mport = lsTechMport(text);
    if (lsTech.mport == db0Mport)
        lsReportError("Port type %s not found on cell type %s in part %s(A macro from a different Tarrox family may "
                      "be used)",
                      text.c_str(), lsTech.mcell == db0Mcell ? "" : dbSymText(dbgMcellNameSym(lsTech.mcell)),
                      lsPartName());
}

void lsTechPortLoad(float cap, float threshold, float riseSlew, float fallSlew)
{
    laMportLoad(lsTech.mport, cap, threshold, riseSlew, fallSlew);
}

void lsTechPortDriver(uint32_t name)
{
    std::string text = lsTake(name);
    // Drivers are looked up and not created here, so a driver must already be in the database when
    // a port refers to it.
    uint32_t driver = dbqDriverName(text.c_str());
    if (driver == db0Driver) lsReportError("Invalid Driver %s encountered", text.c_str());
    dbiMportDriver(lsTech.mport, driver);
}

void lsTechPortDrive(const float v[10])
{
    laMportDrive(lsTech.mport, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

// Opens a mode group on the current cell; until lsTechGroupEnd, trails that get built are added to
// it as well.
void lsTechGroup(uint32_t groupName, uint32_t vectorName, uint16_t value)
{
    std::string group = lsTake(groupName), vector = lsTake(vectorName);
    lsTech.modeGrp = laModeGroup(group.c_str(), vector.c_str(), (uint8_t)value, lsTech.mcell);
}

void lsTechGroupEnd(void) { lsTech.modeGrp = db0ModeGrp; }

// Stays in force until the next call or a reset. While it is on, both trail statements only log
// rise and fall and leave the database unchanged.
void lsTrailsLogOnly(bool logOnly) { lsTech.trailsLogOnly = logOnly; }

/* A trail built in a mode group is also the group's. */
static void lsTrailToGroup(uint32_t trail)
{
    if (trail != db0Trail && lsTech.modeGrp != db0ModeGrp) dbiModeGrpTrail(lsTech.modeGrp, trail);
}

void lsTrailStatement(uint32_t startName, uint32_t stopName, uint16_t unate, float rise, float fall)
{
    // Both names are taken before the log-only test, because an action has to release its strings
    // on either path.
    std::string start = lsTake(startName), stop = lsTake(stopName);
    if (lsTech.trailsLogOnly) {
        utLogPrintf("\n rise = %f fall = %f ", (double)rise, (double)fall);
        return;
    }
    lsTrailToGroup(lsBuildTrail(lsTechMport(start), lsTechMport(stop), unate, rise, fall));
}

void lsSetupTrailStatement(uint32_t startName, uint32_t stopName, const float v[5])
{
    std::string start = lsTake(startName), stop = lsTake(stopName);
    if (lsTech.trailsLogOnly) {
        utLogPrintf("\n rise = %f fall = %f ", (double)v[0], (double)v[1]);
        return;
    }
    lsTrailToGroup(lsBuildSetupHoldTrail(lsTechMport(start), lsTechMport(stop), v[0], v[1], v[2], v[3], v[4]));
}

// Values fill the table row by row from row 0, column 0: after three values the next goes to
// column 3, and lsTechTableRowEnd then moves on to row 1, column 0.
void lsTechTable(uint32_t name)
{
    std::string text = lsTake(name);
    lsTech.table = dsNewDriverTable(text.c_str());
    lsTech.row = 0;
    lsTech.column = 0;
}

void lsTechTableValue(double value)
{
    dsFillDriverTable(lsTech.table, lsTech.row, lsTech.column, value);
    lsTech.column++;
}

void lsTechTableRowEnd(void)
{
    lsTech.row++;
    lsTech.column = 0;
}

void lsTechTablesEnd(void)
{
    // With no driver tables at all there is nothing to check. Once one exists, a driver is
    // expected to have both of its named tables; one lacking both gives two warnings, and the load
    // goes on.
    if (dbMainBlock.DriverTableUsed == 0) return;
    for (uint32_t driver = 0; driver < dbMainBlock.DriverUsed; driver++) {
        const char *driverName = dbSymText(dbgDriverNameSym(driver));
        for (const char *table : {&dbDriverDTblNames[dbgDriverfxDTblName_(driver)],
                                  &dbDriverPTblNames[dbgDriverfxPTblName_(driver)]})
            if (dbqDriverTableName(table) == db0DriverTable)
                utWarning("Data for table \"%s\" of driver \"%s\" is not specified. Delay modeler is going to fail.",
                          table, driverName);
    }
}

// The link type found for the pair is kept for the three parameter statements, which name no link
// themselves.
void lsTechLink(uint16_t wireType1, uint16_t wireType2)
{
    lsTech.mlink = dbqMlinkWireTypeWireType(wireType1, wireType2);
    if (lsTech.mlink == db0Mlink)
        lsReportError("No link type joins wire types %u and %u in part %s", (unsigned)wireType1,
                      (unsigned)wireType2, lsPartName());
}

void lsTechLinkParams1(const float v[8]) { laMlinkParams1(lsTech.mlink, v); }
void lsTechLinkParams2(const float v[4]) { laMlinkParams2(lsTech.mlink, v); }
void lsTechLinkParams3(const float v[6]) { laMlinkParams3(lsTech.mlink, v); }

/* ------------------------------------------------------------ embedded-block timing model */

void lsTimingModelCell(lsCellType cellType, float kFactor, float expectedFreq, float freq)
{
    // Going through lsTechCell lets the timing model share the current cell and port with the
    // technology statements, so lsTimingPin and the related-pin lookups search this cell.
    lsTechCell(cellType);
    laSetTimingScale(kFactor, expectedFreq, freq);
}

void lsTimingPin(uint32_t name) { lsTechPort(name); }
void lsTimingPinCap(float cap) { laMportCap(lsTech.mport, cap); }

/* The master port of a related pin's name, its quotes removed. */
static uint16_t lsRelatedMport(uint32_t name)
{
    std::string text = lsTake(name);
    // The stripping works on the local string's buffer, which has to stay alive until the lookup
    // is done.
    return lsTechMport(laStripQuotes(text.data()));
}

void lsTimingInput(uint32_t relatedPin, uint32_t timingType, float rise, float fall)
{
    uint16_t related = lsRelatedMport(relatedPin);
    std::string type = lsTake(timingType);
    laSetupHoldArc(lsTech.mport, related, type.c_str(), rise, fall);
}

void lsTimingOutput(uint32_t relatedPin, uint32_t timingType, float rise, float riseRes, float fall, float fallRes)
{
    uint16_t related = lsRelatedMport(relatedPin);
    std::string type = lsTake(timingType);
    // The related pin starts the trail and the current pin ends it, the reverse of the argument
    // order in lsTimingInput. Both delays go before both Res values, unlike this function's own
    // parameters.
    laMergeTrail(related, lsTech.mport, type.c_str(), rise, fall, riseRes, fallRes);
}

/* ------------------------------------------------------------ shift registers */

/* The channel of the number in the vertical or horizontal index, none when absent. */
static uint16_t lsIndexedChan(bool vertical, uint16_t number)
{
    const uint16_t *chans = vertical ? dbIndexedVChans : dbIndexedHChans;
    uint32_t size = vertical ? dbNumIndexedVChans : dbNumIndexedHChans;
    // The tests run before the array is read, so a missing index or a number past its end gives
    // the none channel; lsBuildSbits turns that into an error.
    return chans && number < size ? chans[number] : db0Chan;
}

uint16_t lsBuildShift(bool vertical, uint16_t chanNumber, const char *cell1, const char *cell2, const char *cell3)
{
    uint16_t cells[3];
    const char *names[3] = {cell1, cell2, cell3};
    // All three cells must exist and have an IO master cell. The check comes before the build, so
    // a bad name leaves no partial shift register.
    for (int k = 0; k < 3; k++) {
        cells[k] = dbqCellName(names[k]);
        uint16_t mcell = cells[k] != db0Cell ? dboMcellCell(cells[k]) : db0Mcell;
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell)) lsReportError("lsBuildShift: bad cell name");
    }
    return dbBuildShift(lsIndexedChan(vertical, chanNumber), cells[0], cells[1], cells[2]);
}

/* Corridor wire types that carry s-bits: 1, 4, 5, 6, 8 to 11, and 7 on part type 7. */
static bool lsWireTypeHasSbits(uint32_t wireType)
{
    switch (wireType) {
    case 1: case 4: case 5: case 6: case 8: case 9: case 10: case 11: return true;
    case 7: return dbgPartType(dbPart) == 7;
    default: return false;
    }
}

/* The channel is the first or the last of its index, horizontal or vertical. */
static bool lsChanIsIndexEdge(uint16_t chan)
{
    for (bool vertical : {false, true}) {
        uint32_t size = vertical ? dbNumIndexedVChans : dbNumIndexedHChans;
        // The size test comes first because size - 1 on an empty index would wrap to a large
        // number. With 10 channels the edges are numbers 0 and 9.
        if (size > 0 && (lsIndexedChan(vertical, 0) == chan || lsIndexedChan(vertical, (uint16_t)(size - 1)) == chan))
            return true;
    }
    return false;
}

void lsBuildSbits(uint16_t shift, uint16_t chanNumber, uint16_t position, const char *letters)
{
    uint16_t own = dbShift_oChan[shift];
    bool ownHorizontal = dbgChanOrientation(own) == DB_CHAN_HORIZONTAL;
    // A horizontal shift register asks for the vertical index and the other way round, so the bits
    // lie on a channel that crosses its own.
    uint16_t bitChan = lsIndexedChan(ownHorizontal, chanNumber);
    if (bitChan == db0Chan) lsReportError("lsBuildSbits: no channel %u", (unsigned)chanNumber);
    // The number of the shift register's own channel serves as the place along each crossing track
    // where the wire is looked up.
    uint32_t crossing = dbgChanNumber(own);
    bool skipCorridors = !lsChanIsIndexEdge(own);
    uint32_t numTracks = lsgChansTrack_(bitChan);
    uint32_t pos = position;
    for (const char *p = letters; *p; p++) {
        char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
        uint32_t type = dbqSbitTypeLetter((int8_t)c);
        // Types outside 3 to 12 are built without a wire and use up no track, so the next letter
        // continues from the same position.
        if (type < 3 || type > 12) {
            dbBuildSbit((uint16_t)type, shift, db0Wire, bitChan);
            continue;
        }
        // Tracks whose wire type carries no s-bits are passed over, except for a shift register on
        // an edge channel, where each track counts. Starting at 2 with tracks 2 and 3 unsuitable,
        // the letter lands on 4 and the next search starts at 5.
        while (skipCorridors && pos < numTracks &&
               !lsWireTypeHasSbits(dbgCorrWireType(dboCorrTrack(lsxChanTrack(bitChan, pos)))))
            pos++;
        if (pos >= numTracks)
            lsReportError("lsBuildSbits: s-bit %c past the last track of channel %u", c, (unsigned)chanNumber);
        uint16_t track = lsxChanTrack(bitChan, pos++);
        uint32_t wire = lsTrackWireAt(track, crossing);
        // With no wire at the crossing, the neighbouring place is tried: 6 falls back to 5, and 0
        // goes to 1 because nothing lies below it.
        if (wire == db0Wire) wire = lsTrackWireAt(track, crossing == 0 ? 1 : crossing - 1);
        if (wire == db0Wire) utExit("lsBuildSbits: no wire");
        dbBuildSbit((uint16_t)type, shift, wire, bitChan);
    }
}

void lsShiftPattern(bool vertical, uint16_t chanNumber, uint32_t cell1, uint32_t cell2, uint32_t cell3)
{
    std::string a = lsTake(cell1), b = lsTake(cell2), c = lsTake(cell3);
    // Kept because lsShiftBits names no shift register: its letters go to the one built last.
    lsTech.shift = lsBuildShift(vertical, chanNumber, a.c_str(), b.c_str(), c.c_str());
}

void lsShiftBits(uint16_t chanNumber, uint16_t position, uint32_t letters)
{
    std::string text = lsTake(letters);
    utLogPrintf("\n----------------------------------------");
    lsBuildSbits(lsTech.shift, chanNumber, position, text.c_str());
}

/* ------------------------------------------------------------ signature, delay, test */

void lsSignaturePort(uint32_t port)
{
    // Each lookup runs only if the one before found something, so a port without a wire, or a wire
    // without a track, marks nothing and raises no error.
    uint32_t wire = port != db0Port ? dboWirePort(port) : db0Wire;
    uint16_t track = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    if (track != db0Track) dbsTrackSignature(track, 1);
}

// The delay and slew statements that follow apply to this port until another is named.
void lsDelayPort(uint32_t port) { lsTech.delayPort = port; }
void lsDelayPortDelay(float rise, float fall) { laPortDelay(lsTech.delayPort, rise, fall); }
void lsDelayPortSlew(float rise, float fall) { laPortSlew(lsTech.delayPort, rise, fall); }

// Starts the vector that later scan values fill. The direction must be set before those values,
// since anything other than 1 is stored as output.
void lsVectorStatement(uint16_t number) { lsTech.vect = laBuildVector(number); }
void lsScanDirection(uint16_t direction) { lsTech.direction = direction; }
void lsScanValue(uint16_t value) { laSetScanBit(lsTech.vect, lsTech.direction, value); }

void lsTestEnd(void)
{
    // Comes after the vectors have been read; the load is then recorded as a run of the ATVG tool.
    dbAttachScanPorts();
    lsRecordRun(DB_TOOL_ATVG);
}
