/*
** sqlegacy.cpp -- the first family's arrays and link records (sqlegacy.h).
*/
#include "sq/sqlegacy.h"

#include <cstdlib>
#include <initializer_list>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "sq/sqinit.h"
#include "sq/sqlegacyutil.h"

sqlLegacyArrays sqLegacy;

bool sqlIn(uint32_t value, std::initializer_list<uint32_t> set)
{
    for (uint32_t v : set)
        if (v == value) return true;
    return false;
}

uint32_t sqlPartType(void) { return dbgCurrentPartValue(dbgPartType); }
uint32_t sqlNumLRow(void) { return dbgCurrentPartValue(dbgPartNumLRow); }
uint32_t sqlNumLCol(void) { return dbgCurrentPartValue(dbgPartNumLCol); }

uint16_t sqlFirstChan(uint32_t orientation)
{
    uint16_t *chans = orientation == 2 ? dbIndexedHChans : dbIndexedVChans;
    uint32_t n = orientation == 2 ? dbgCurrentPartValue(dbgPartNumHChan) : dbgCurrentPartValue(dbgPartNumVChan);
    return chans && n ? chans[0] : db0Chan;
}

uint16_t sqlLastChan(uint32_t orientation)
{
    uint16_t *chans = orientation == 2 ? dbIndexedHChans : dbIndexedVChans;
    uint32_t n = orientation == 2 ? dbgCurrentPartValue(dbgPartNumHChan) : dbgCurrentPartValue(dbgPartNumVChan);
    return chans && n ? chans[n - 1] : db0Chan;
}

uint32_t sqlWireBund(uint32_t wire) { return wire != db0Wire ? dboBundWire(wire) : db0Bund; }

uint16_t sqlBundChan(uint32_t bund) { return bund != db0Bund ? dboChanBund(bund) : db0Chan; }

bool sqlChanIsHorizontal(uint16_t chan) { return chan != db0Chan && dbgChanOrientation(chan) == 2; }

uint16_t sqlWireTrack(uint32_t wire) { return wire != db0Wire ? dboTrackWire(wire) : db0Track; }

uint16_t sqlTrackChan(uint16_t track)
{
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    return corr != db0Corr ? dboChanCorr(corr) : db0Chan;
}

uint32_t sqlCorrWireType(uint32_t wire)
{
    uint16_t track = sqlWireTrack(wire);
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    return corr != db0Corr ? dbgCorrWireType(corr) : 0;
}

uint32_t sqlBundCorrWireType(uint32_t bund)
{
    uint16_t corr = bund != db0Bund ? dboCorrBund(bund) : db0Corr;
    return corr != db0Corr ? dbgCorrWireType(corr) : 0;
}

uint32_t sqlMasterWireType(uint32_t wire)
{
    uint16_t mwire = wire != db0Wire ? dboMwireWire(wire) : db0Mwire;
    uint16_t mbund = mwire != db0Mwire ? dboMbundMwire(mwire) : db0Mbund;
    return mbund != db0Mbund ? dbgMbundWireType(mbund) : 0;
}

uint32_t sqlRouteWire(uint32_t route) { return route != SQL_NONE ? dboWireRoute(route) : SQL_NONE; }

bool sqlWiresAlongOneOrientation(uint32_t wire1, uint32_t wire2)
{
    uint16_t c1 = sqlBundChan(sqlWireBund(wire1)), c2 = sqlBundChan(sqlWireBund(wire2));
    return c1 != db0Chan && c2 != db0Chan && dbgChanOrientation(c1) == dbgChanOrientation(c2);
}

uint32_t sqlWireBefore(uint32_t wire)
{
    uint16_t p = sqLegacy.Wires[wire].PrePass;
    return p < sqLegacy.NumPasses ? sqLegacy.Passes[p].PreWire : SQL_NONE;
}

uint32_t sqlPassSbit(uint16_t pass)
{
    const sqlPass &p = sqLegacy.Passes[pass];
    return p.LowSbit != SQL_NO_SBIT ? p.LowSbit : p.HighSbit;
}

/* ---- Sbit letters ---- */

char sqgSbitLetter(uint16_t sbit)
{
    static const char letters[] = "XYVGLEOABCDFQRSTeoiabcdf";
    uint16_t type = dbgSbitType(sbit);
    if (type < 1 || type > 24) utExit("sqgSbitLetter: unknown type");
    return letters[type - 1];
}

/* ---- Band rules of the larger parts ---- */

static bool sqlBandEdge(uint32_t row, uint16_t track)
{
    uint32_t R = sqlNumLRow(), type = sqlPartType();
    uint16_t ci = track != db0Track ? dbgTrackChanIndex(track) : 0;
    if (type == 5 || type == 6) return row == R / 2 + 1 && ci <= 9;
    if (type == 7) {
        if ((row == R / 4 + 1 || row == (R / 4) * 3 + 1) && ci < 6) return true;
        return row == R / 2 + 1 && ci <= 9;
    }
    return false;
}

/* Row of a horizontal track's channel, corrected at a band edge. */
static uint32_t sqlBandRow(uint16_t chan, uint16_t track)
{
    uint32_t row = (uint32_t)dbgChanNumber(chan) + 1;
    if (sqlBandEdge(row, track)) row--;
    return row;
}

static void sqlPassChans8KB(uint16_t track, uint16_t *first, uint16_t *last)
{
    uint32_t R = sqlNumLRow();
    uint32_t row = sqlBandRow(sqlTrackChan(track), track);
    uint16_t lo = 24, hi = 32;
    if (row <= R / 4) lo = 0, hi = 8;
    else if (row <= R / 2) lo = 8, hi = 16;
    else if (row <= 3 * R / 4) lo = 16, hi = 24;
    *first = dbqChanNumberOrient(lo, 2);
    *last = dbqChanNumberOrient(hi, 2);
}

static bool sqlChanServesPass(uint16_t pass, uint16_t ch)
{
    uint32_t pre = sqLegacy.Passes[pass].PreWire;
    if (pre == SQL_NONE) utExit("Where did the preWire go?");
    uint32_t b = sqlWireBund(pre);
    uint16_t bchan = sqlBundChan(b);
    uint32_t row, column;
    if (sqlChanIsHorizontal(bchan)) {
        row = sqlBandRow(bchan, sqlWireTrack(pre));
        column = dbgBundStopIndex(b);
    } else {
        row = (uint32_t)dbgBundStopIndex(b) + 1;
        column = bchan != db0Chan ? dbgChanNumber(bchan) : 0;
    }
    uint32_t R = sqlNumLRow(), K = sqlNumLCol(), type = sqlPartType();
    if (type == 5 || type == 6) {
        if (row <= R / 2 && ch == sqlLastChan(2)) return false;
        if (row > R / 2 && ch == sqlFirstChan(2)) return false;
        if (column <= K / 2 && ch == sqlLastChan(1)) return false;
        if (column <= K / 2) return true;
        return ch != sqlFirstChan(1);
    }
    if (type == 7) {
        uint16_t band = row <= R / 4       ? sqlFirstChan(2)
                        : row <= R / 2     ? dbqChanNumberOrient(8, 2)
                        : row <= 3 * R / 4 ? dbqChanNumberOrient(24, 2)
                                           : sqlLastChan(2);
        if (ch == band) return true;
        return (column <= K / 2 && ch == sqlFirstChan(1)) || (column > K / 2 && ch == sqlLastChan(1));
    }
    return true;
}

uint32_t sqqSbitPassChan(uint16_t pass, uint16_t chan)
{
    const sqlPass &p = sqLegacy.Passes[pass];
    uint32_t b = sqlWireBund(p.PostWire);
    int32_t i = (int32_t)dbgBundStartIndex(b) - 1;
    /* The pass type follows the type of the pre-side sbit that drives the wires before the pass. */
    uint32_t w = p.PreWire;
    while (w != SQL_NONE && sqLegacy.Wires[w].PreSbit == SQL_NO_SBIT) w = sqlWireBefore(w);
    if (w == SQL_NONE) utExit("sqqSbitPassChan");
    uint16_t type = 0;
    switch (dbgSbitType((uint16_t)sqLegacy.Wires[w].PreSbit)) {
    case 6: type = 17; break;
    case 7: type = 18; break;
    case 8: type = 20; break;
    case 9: type = 21; break;
    case 10: type = 22; break;
    case 11: type = 23; break;
    case 12: type = 24; break;
    default: break;
    }
    uint32_t partType = sqlPartType();
    if ((partType == 5 || partType == 6 || partType == 7) && !sqlChanServesPass(pass, chan)) return SQL_NO_SBIT;
    bool horizontal = sqlChanIsHorizontal(sqlBundChan(b));
    if ((type == 17 || type == 18) && horizontal && i == 0) type = 19;
    uint16_t target = i < 0 ? db0Chan : dbqChanNumberOrient((uint16_t)i, horizontal ? 1 : 2);
    if (type != 0 && target != db0Chan)
        for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s)) {
            if (dboChanShift(s) != chan) continue;
            for (uint16_t sb = dbfShiftSbit(s); sb != db0Sbit; sb = dbnShiftSbit(sb))
                if (dboChanSbit(sb) == target && dbgSbitType(sb) == type) return sb;
        }
    utExit("sqqSbitPassChan");
}

/* ---- Building ---- */

static void sqlDumpShifts(void)
{
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s)) {
        utLogDebug("*********************** Shift %u", (unsigned)s);
        for (uint16_t sb = dbfShiftSbit(s); sb != db0Sbit; sb = dbnShiftSbit(sb)) {
            uint16_t chan = dboChanSbit(sb);
            uint32_t wire = dbfSbitWire(sb);
            uint32_t wt = wire != db0Wire ? sqlCorrWireType(wire) : 0;
            utLogDebug("%4u:\t%c\t%6u\t%c %2u\t%s", (unsigned)sb, sqgSbitLetter(sb), (unsigned)wire,
                       sqlChanIsHorizontal(chan) ? 'H' : 'V', chan != db0Chan ? (unsigned)dbgChanNumber(chan) : 0u,
                       wire != db0Wire ? dbgWireTypeName(wt) : "");
        }
    }
}

static void buildWires(void)
{
    sqLegacy.Wires.assign(dbMainBlock.WireUsed, sqlWire{});
    for (sqlWire &w : sqLegacy.Wires) {
        w.PreSbit = w.PostSbit = SQL_NO_SBIT;
        w.NextListWire = SQL_NONE;
        w.PrePass = w.PostPass = SQL_NO_PASS;
        w.WireFlags &= (uint16_t)~0x3Fu;
    }
    for (uint16_t s = dbMainBlock.SbitFirst; s != db0Sbit; s = dbnSbit_(s)) {
        uint32_t wire = dbfSbitWire(s);
        if (wire == db0Wire || wire >= sqLegacy.Wires.size()) continue;
        uint16_t shift = dboShiftSbit(s);
        uint16_t chan = shift != db0Shift ? dboChanShift(shift) : db0Chan;
        uint32_t orientation = sqlChanIsHorizontal(chan) ? 2 : 1;
        sqlWire &w = sqLegacy.Wires[wire];
        if (chan == sqlFirstChan(orientation)) w.PreSbit = s;
        else if (chan == sqlLastChan(orientation)) w.PostSbit = s;
        else w.PreSbit = w.PostSbit = s;
    }
}

static void buildPasses(void)
{
    sqLegacy.Passes.assign(dbMainBlock.WireAllocated, sqlPass{SQL_NO_SBIT, SQL_NO_SBIT, SQL_NONE, SQL_NONE, SQL_NONE});
    sqLegacy.NumPasses = 0;
    for (uint32_t b = 0; b < dbMainBlock.BundUsed; b++) {
        uint32_t post = dbfBundPostBund(b);
        if (post == db0Bund) continue;
        if (sqlIn(sqlBundCorrWireType(b), {DB_WIRE_VCLOCK, DB_WIRE_VVCC, DB_WIRE_VGND})) continue;
        for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) {
            uint32_t w2 = dbqWireBundTrack(post, dboTrackWire(w));
            if (w2 == db0Wire) continue; /* the post bundle has no wire on this track */
            if (sqLegacy.NumPasses >= sqLegacy.Passes.size()) utExit("buildPasses: out of memory");
            uint16_t n = sqLegacy.NumPasses++;
            sqLegacy.Wires[w].PostPass = n;
            sqLegacy.Wires[w2].PrePass = n;
            sqLegacy.Passes[n].PreWire = w;
            sqLegacy.Passes[n].PostWire = w2;
        }
    }
}

static void buildSbits(void)
{
    sqLegacy.Sbits1.assign(dbMainBlock.SbitUsed, sqlSbit1{0, SQL_NO_SBIT});
    sqLegacy.Sbits2.assign(dbMainBlock.SbitUsed, 0);
    sqLegacy.MarkedHead = SQL_NO_SBIT;
    for (uint16_t s = dbMainBlock.SbitFirst; s != db0Sbit; s = dbnSbit_(s)) {
        uint16_t type = dbgSbitType(s);
        if (type == 1) sqLegacy.Sbits2[s] = sqlPartType() == 7 ? 0 : 1;
        if (type == 14) sqLegacy.Sbits2[s] = 0;
    }
}

static void buildPassSbits(void)
{
    for (uint16_t t = 0; t < dbMainBlock.TrackUsed; t++) {
        uint16_t chan = sqlTrackChan(t);
        uint16_t first, last;
        if (sqlChanIsHorizontal(chan)) {
            if (sqlPartType() == 7) sqlPassChans8KB(t, &first, &last);
            else first = sqlFirstChan(2), last = sqlLastChan(2);
        } else {
            first = sqlFirstChan(1), last = sqlLastChan(1);
        }
        for (uint32_t w = dbfTrackWire(t); w != db0Wire; w = dbnTrackWire(w)) {
            uint16_t p = sqLegacy.Wires[w].PostPass;
            if (p >= sqLegacy.NumPasses) continue;
            sqLegacy.Passes[p].LowSbit = sqqSbitPassChan(p, first);
            sqLegacy.Passes[p].HighSbit = sqqSbitPassChan(p, last);
        }
    }
}

static void buildSpecialSbits(void)
{
    sqLegacy.FirstYSbit = sqLegacy.LastYSbit = sqLegacy.FirstQSbit = sqLegacy.LastQSbit = SQL_NO_SBIT;
    for (uint16_t s = dbMainBlock.SbitFirst; s != db0Sbit; s = dbnSbit_(s)) {
        uint16_t type = dbgSbitType(s);
        uint32_t *first = type == 2 ? &sqLegacy.FirstYSbit : type == 13 ? &sqLegacy.FirstQSbit : nullptr;
        uint32_t *last = type == 2 ? &sqLegacy.LastYSbit : &sqLegacy.LastQSbit;
        if (!first) continue;
        if (*first == SQL_NO_SBIT) *first = s;
        else *last = s;
    }
    /* A lone sbit of its type is both the first and the last. */
    if (sqLegacy.LastYSbit == SQL_NO_SBIT) sqLegacy.LastYSbit = sqLegacy.FirstYSbit;
    if (sqLegacy.LastQSbit == SQL_NO_SBIT) sqLegacy.LastQSbit = sqLegacy.FirstQSbit;
}

/* A short horizontal wire at the end of a row, without port, that counts one pass less. */
static bool sqlEndShortWire(uint32_t wire)
{
    if (!sqlIn(sqlPartType(), {2, 3, 4})) return false;
    uint32_t b = sqlWireBund(wire);
    if (!sqlChanIsHorizontal(sqlBundChan(b)) || dbfWirePort(wire) != db0Port) return false;
    uint16_t start = dbgBundStartIndex(b), stop = dbgBundStopIndex(b);
    if (!(start > sqlNumLCol() || (start == 0 && stop == 1))) return false;
    return sqlMasterWireType(wire) == DB_WIRE_HSHORT;
}

/* Passes between the wire and the nearest wire with an sbit on the side; -1 when none is reached. */
static int32_t sqlDistance(uint32_t wire, bool pre)
{
    if (sqlPartType() == 7 && sqlIn(sqlMasterWireType(wire), {DB_WIRE_VVCC, DB_WIRE_VGND})) {
        bool started = dbgBundStartIndex(sqlWireBund(wire)) != 0;
        if (pre == started) return -1;
    }
    int32_t n = 0;
    uint32_t w = wire;
    for (;;) {
        const sqlWire &cur = sqLegacy.Wires[w];
        if ((pre ? cur.PreSbit : cur.PostSbit) != SQL_NO_SBIT) break;
        uint16_t p = pre ? cur.PrePass : cur.PostPass;
        if (p >= sqLegacy.NumPasses) return -1; /* no sbit on this side */
        w = pre ? sqLegacy.Passes[p].PreWire : sqLegacy.Passes[p].PostWire;
        n++;
    }
    return sqlEndShortWire(w) ? n - 1 : n;
}

static void buildDistances(void)
{
    for (uint32_t w = 0; w < sqLegacy.Wires.size(); w++) {
        uint16_t pre = (uint16_t)(sqlDistance(w, true) & 0x1F), post = (uint16_t)(sqlDistance(w, false) & 0x1F);
        sqlWire &r = sqLegacy.Wires[w];
        r.WireFlags = (uint16_t)((r.WireFlags & 0x3F) | (pre << 6) | (post << 11));
    }
}

static void buildSigs(void)
{
    sqLegacy.Sigs.assign(SQL_NUM_SIGS, 0);
    sqLegacy.NumSigs = 0;
    uint32_t numH = dbgCurrentPartValue(dbgPartNumHChan);
    for (uint32_t n = 0; n < numH; n++) {
        uint16_t chan = dbIndexedHChans[n];
        if (!sqlChanIsHorizontal(chan)) utExit("Invalid HChan passed");
        for (uint16_t idx = 0;; idx++) {
            uint16_t t = dbqTrackChanIndex(chan, idx);
            if (t == db0Track) break;
            if (!dbgTrackSignature(t)) continue;
            if (sqLegacy.NumSigs >= SQL_NUM_SIGS) utExit("buildSigs: more than %u signature tracks", SQL_NUM_SIGS);
            sqLegacy.Sigs[sqLegacy.NumSigs++] = t;
        }
    }
}

void sqBuildLegacyArrays(void)
{
    sqDebug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    if (sqDebug & 0x10u) sqlDumpShifts();
    buildWires();
    buildPasses();
    sqLegacy.Bunds.assign(dbMainBlock.BundUsed, sqlBund{});
    sqLegacy.Shifts.assign(dbMainBlock.ShiftUsed, 0);
    buildSbits();
    buildPassSbits();
    buildSpecialSbits();
    buildDistances();
    buildSigs();
    sqLegacy.heldShifts.clear();
    sqLegacy.allocated = true;
}

void sqCleanUpLegacyArrays(void)
{
    sqLegacy.Sbits1.clear();
    sqLegacy.Sbits2.clear();
    sqLegacy.Shifts.clear();
    sqLegacy.Links.clear();
    sqLegacy.Wires.clear();
    sqLegacy.Bunds.clear();
    sqLegacy.Passes.clear();
    sqLegacy.Sigs.clear();
    sqLegacy.heldShifts.clear();
    sqLegacy.NumPasses = 0;
    sqLegacy.NumSigs = 0;
    sqLegacy.MarkedHead = SQL_NO_SBIT;
    sqLegacy.allocated = false;
}

void sqLegacyArrays(void)
{
    sqBuildLegacyArrays();
    sqInitLinks();
}

void sqLegacyCleanUp(void)
{
    sqCleanUpLegacyArrays();
}

/* ---- Link records ---- */

static bool sqlCrossBalance(const sqlLink &l)
{
    uint32_t wb = sqlRouteWire(l.RouteB), wa = sqlRouteWire(l.RouteA);
    if (sqlMasterWireType(wb) != DB_WIRE_HSHORT) return false;
    if (!sqlIn(sqlMasterWireType(wa), {DB_WIRE_VUP, DB_WIRE_VDOWN})) return false;
    int32_t d[2];
    uint32_t wires[2] = {wb, wa};
    for (int k = 0; k < 2; k++) {
        const sqlWire &w = sqLegacy.Wires[wires[k]];
        int32_t pre = sqlPreDist(w), post = sqlPostDist(w);
        if (pre == 0 && post == 0) return false;
        d[k] = std::abs(post - pre) * 10 / 2;
    }
    int32_t dB = d[0], dA = d[1];
    return (dA == 0 && dB <= 20) || (dA <= 20 && dB <= 10);
}

static bool sqlLogicBalance(const sqlLink &l)
{
    if (!(l.Flags & LK_LOGIC) || (l.Flags & LK_INPUT)) return false;
    const sqlWire &w = sqLegacy.Wires[sqlRouteWire(l.RouteB)];
    int32_t pre = sqlPreDist(w), post = sqlPostDist(w);
    if (pre == 0 && post == 0) return false;
    int32_t d = (post - pre) * 10 / 2;
    return d >= -10 && d <= 10;
}

static uint16_t sqlChanNumberOr0(uint16_t chan) { return chan != db0Chan ? dbgChanNumber(chan) : 0; }

static uint16_t sqlLinkRegion(uint32_t link, const sqlLink &l, uint32_t r1, uint32_t r2)
{
    uint32_t type = sqlPartType();
    if (!sqlIn(type, {5, 6, 7})) return 0;
    uint32_t w1 = sqlRouteWire(r1), w2 = sqlRouteWire(r2);
    uint32_t b1 = sqlWireBund(w1), b2 = sqlWireBund(w2);
    uint16_t c1 = sqlBundChan(b1), c2 = sqlBundChan(b2);
    uint32_t row, column;
    if (l.Flags & LK_PASS) {
        uint32_t ba = sqlWireBund(sqlRouteWire(l.RouteA));
        if (sqlChanIsHorizontal(c1)) {
            row = (uint32_t)dbgChanNumber(c1) + 1;
            column = dbgBundStopIndex(ba);
        } else {
            row = (uint32_t)dbgBundStopIndex(ba) + 1;
            column = sqlChanNumberOr0(c1);
        }
    } else if (sqlChanIsHorizontal(c1)) {
        row = (uint32_t)dbgChanNumber(c1) + 1;
        column = sqlChanNumberOr0(c2);
    } else {
        row = (uint32_t)sqlChanNumberOr0(c2) + 1;
        column = sqlChanNumberOr0(c1);
    }
    uint16_t t1 = sqlWireTrack(w1);
    uint16_t htrack = sqlChanIsHorizontal(sqlTrackChan(t1)) ? t1 : sqlWireTrack(w2);
    bool hTrack = sqlChanIsHorizontal(sqlTrackChan(htrack));
    uint16_t ci = htrack != db0Track ? dbgTrackChanIndex(htrack) : 0;
    uint32_t R = sqlNumLRow(), K = sqlNumLCol();
    bool right = column > K / 2;
    if (type == 5 || type == 6) {
        bool lower = row > R / 2 && !(row == R / 2 + 1 && hTrack && ci < 10);
        if (lower) return right ? 2 : 3;
        return right ? 1 : 0;
    }
    if ((row == R / 4 + 1 || row == (R / 4) * 3 + 1) && hTrack && ci < 6) row--;
    if (row == R / 2 + 1 && hTrack && ci < 10) row--;
    if (row >= 1 && row <= R / 4) return right ? 1 : 0;
    if (row > R / 4 && row <= R / 2) return right ? 3 : 2;
    if (row > R / 2 && row <= 3 * R / 4) return right ? 7 : 6;
    if (row > 3 * R / 4 && row <= R + 1) return right ? 5 : 4;
    (void)link;
    utExit("setLinkRegion8KB - no region assigned");
}

static void sqInitLink(uint32_t link)
{
    sqlLink &l = sqLegacy.Links[link];
    l.Flags &= (uint16_t)~(LK_NEAR | LK_INPUT);
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    uint32_t w1 = sqlRouteWire(r1), w2 = sqlRouteWire(r2);
    uint32_t b1 = sqlWireBund(w1), b2 = sqlWireBund(w2);
    uint16_t c1 = sqlBundChan(b1);
    if (sqlWiresAlongOneOrientation(w1, w2)) {
        l.Flags |= LK_PASS;
        if (dbgLinkCritical(link)) l.Flags |= LK_NEAR;
        if (dbgBundStartIndex(b1) >= dbgBundStartIndex(b2)) l.RouteA = r2, l.RouteB = r1;
        else l.RouteA = r1, l.RouteB = r2;
        uint16_t p = sqLegacy.Wires[sqlRouteWire(l.RouteA)].PostPass;
        if (p < sqLegacy.NumPasses) sqLegacy.Passes[p].Link = link;
    } else {
        bool horizontal1 = b1 != db0Bund && sqlChanIsHorizontal(c1);
        l.RouteB = horizontal1 ? r1 : r2;
        l.RouteA = horizontal1 ? r2 : r1;
        uint32_t port = w1 != SQL_NONE ? dbfWirePort(w1) : db0Port;
        if (port == db0Port && w2 != SQL_NONE) port = dbfWirePort(w2);
        if (port == db0Port) {
            if (sqlCorrWireType(sqlRouteWire(l.RouteB)) == DB_WIRE_HSHIFT) l.Flags |= LK_CLKENABLE;
            else {
                l.Flags |= LK_CROSS;
                if (sqlCrossBalance(l)) l.Flags |= LK_NEAR;
            }
        } else {
            uint16_t cell = dboCellPort(port);
            uint16_t mport = dboMportPort(port);
            bool input = mport != db0Mport && dbgMportDirection(mport) == 1;
            if (cell != db0Cell && dbgMcellIsLogic(dboMcellCell(cell))) {
                l.Flags |= LK_LOGIC;
                if (!input) {
                    l.Flags &= (uint16_t)~LK_INPUT;
                    if (sqlLogicBalance(l)) l.Flags |= LK_NEAR;
                } else {
                    l.Flags |= LK_INPUT;
                }
                if (sqlCorrWireType(sqlRouteWire(l.RouteA)) == DB_WIRE_VCLOCK) l.Flags |= LK_CLOCK;
            } else {
                if (input) l.Flags |= LK_INPUT;
                else l.Flags &= (uint16_t)~LK_INPUT;
                uint32_t net = dboNetPort(port);
                bool supply = net != db0Net && (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign));
                l.Flags |= supply ? LK_SUPPLY : LK_CROSS;
            }
        }
    }
    l.Flags = (uint16_t)((l.Flags & ~LK_REGION_MASK) | (sqlLinkRegion(link, l, r1, r2) << LK_REGION_SHIFT));
    l.Flags &= (uint16_t)~LK_PROGRAMMED;
    l.NumDependencies = 0;
}

void checkLinks(void)
{
    for (uint32_t link = 0; link < dbMainBlock.LinkUsed; link++) {
        const sqlLink &l = sqLegacy.Links[link];
        if (!(l.Flags & LK_PASS)) continue;
        uint16_t p = sqLegacy.Wires[sqlRouteWire(l.RouteA)].PostPass;
        if (p >= sqLegacy.NumPasses || sqLegacy.Passes[p].Link != link) utExit("checkLinks %u", (unsigned)link);
    }
}

void sqInitLinks(void)
{
    sqLegacy.Links.assign(dbMainBlock.LinkAllocated, sqlLink{0, 0, SQL_NONE, SQL_NONE});
    for (uint32_t link = 0; link < dbMainBlock.LinkUsed; link++)
        if (!dbgLinkIsClockEnable(link)) sqInitLink(link);
        else sqLegacy.Links[link] = sqlLink{};
    checkLinks();
}

uint32_t sqcLink(void)
{
    uint32_t link = dbcLink();
    dbsLinkCritical(link, 0);
    dbsLinkMethod(link, 0);
    dbsLinkOpenPass(link, 0);
    dbsLinkIsClockEnable(link, 0);
    dbsLinkEnabled(link, 0);
    dbsLinkHasLinkPair(link, 0);
    dbsLinkNumMultiBit(link, 0);
    if (dbMainBlock.LinkAllocated > sqLegacy.Links.size())
        sqLegacy.Links.resize(dbMainBlock.LinkAllocated, sqlLink{0, 0, SQL_NONE, SQL_NONE});
    return link;
}
