/*
** sqlegbits.cpp -- the first family's bit patterns (sqlegacy.h): a link's
** bits by kind and method, the half-VPP holding bits of default links,
** blank-check channels, signature bits, the empty pattern, the multipath
** removal and the pattern dump.
*/
#include <algorithm>
#include <string>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"

/* ---- Sbit and shift primitives ---- */

void markSbit(uint32_t sbit)
{
    // The marked sbits form a singly linked list through NextMarked, newest first. Callers must
    // check Sbits2 before calling: marking an sbit that is already in the list would overwrite its
    // link and could close the list into a loop.
    sqLegacy.Sbits1[sbit].NextMarked = sqLegacy.MarkedHead;
    sqLegacy.MarkedHead = sbit;
    sqLegacy.Sbits1[sbit].On = 1;
}

// Sbits2 says that the sbit belongs to the pattern, On that the link now being generated uses it.
// An sbit selected by an earlier link of the set is already in the marked list, so only its On
// flag is raised again.
void turnOnSbit(uint32_t sbit)
{
    if (!sqLegacy.Sbits2[sbit]) {
        sqLegacy.Sbits2[sbit] = 1;
        markSbit(sbit);
    } else {
        sqLegacy.Sbits1[sbit].On = 1;
    }
}

void sqlSelect(uint32_t sbit)
{
    // Unlike turnOnSbit this leaves On alone when the sbit is already selected, so an sbit of an
    // earlier link is not claimed for the current one.
    if (sbit == SQL_NO_SBIT || sqLegacy.Sbits2[sbit]) return;
    sqLegacy.Sbits2[sbit] = 1;
    markSbit(sbit);
}

// Resets by walking the marked list, so the cost follows the size of the last pattern and not of
// the part. It relies on every selected sbit having gone through markSbit. The old NextMarked
// values may stay, since markSbit overwrites them on the next use.
void clearMarkedSbits(void)
{
    for (uint32_t s = sqLegacy.MarkedHead; s != SQL_NO_SBIT; s = sqLegacy.Sbits1[s].NextMarked) {
        sqLegacy.Sbits2[s] = 0;
        sqLegacy.Sbits1[s].On = 0;
    }
    sqLegacy.MarkedHead = SQL_NO_SBIT;
}

// Starts a further link of a set: the sbits stay selected and stay in the list, but no longer
// count as enabled by the current link. sqlSetSideWire and enablePass depend on that difference.
void clearOnFlags(void)
{
    for (uint32_t s = sqLegacy.MarkedHead; s != SQL_NO_SBIT; s = sqLegacy.Sbits1[s].NextMarked)
        sqLegacy.Sbits1[s].On = 0;
}

void clearShiftControls(void)
{
    std::fill(sqLegacy.Shifts.begin(), sqLegacy.Shifts.end(), 0);
}

// A code packs two things: even codes set the control bit and odd codes clear it, and code / 2 is
// the supply number. Code 3, for instance, means control off and supply 1. A shift conflicts only
// when it is already controlled and differs in either part; SQL_CODE_NONE fits everything.
bool shiftControlConflicts(uint16_t shift, uint32_t code)
{
    uint16_t c = sqLegacy.Shifts[shift];
    if (!(c & SQL_SHIFT_CONTROLLED) || code == SQL_CODE_NONE) return false;
    bool control = c & SQL_SHIFT_CONTROL;
    if (code % 2 == 0 && !control) return true;
    if (code % 2 == 1 && control) return true;
    return (uint32_t)((c & SQL_SHIFT_SUPPLY) >> 1) != code / 2;
}

// Overwrites whatever the shift held without testing for a conflict, so callers test first.
// SQL_CODE_NONE leaves the shift untouched and not marked as controlled.
void setShiftControl(uint16_t shift, uint32_t code)
{
    if (code == SQL_CODE_NONE) return;
    // The old control and supply bits must go before the new ones are or-ed in, or supply 1
    // followed by supply 2 would read as 3.
    uint16_t c = sqLegacy.Shifts[shift] & (uint16_t)~(SQL_SHIFT_CONTROL | SQL_SHIFT_SUPPLY);
    if (code % 2 == 0) c |= SQL_SHIFT_CONTROL;
    // The supply number sits from bit 1 upward, which is why readers mask with SQL_SHIFT_SUPPLY
    // and shift right by one. Code 4 stores supply 2 as 2 << 1.
    c |= (uint16_t)((code / 2) << 1) | SQL_SHIFT_CONTROLLED;
    sqLegacy.Shifts[shift] = c;
}

// Turns on whichever of the pass's two sbits exist. Enabling a pass twice for the same link is
// fatal, but a pass enabled by an earlier link of the set is accepted, because clearOnFlags has
// lowered its On flags since.
void enablePass(uint16_t pass)
{
    uint32_t lo = sqLegacy.Passes[pass].LowSbit, hi = sqLegacy.Passes[pass].HighSbit;
    if ((lo != SQL_NO_SBIT && sqLegacy.Sbits1[lo].On) || (hi != SQL_NO_SBIT && sqLegacy.Sbits1[hi].On))
        utExit("enablePass: Pass already enabled");
    if (lo != SQL_NO_SBIT) turnOnSbit(lo);
    if (hi != SQL_NO_SBIT) turnOnSbit(hi);
}

/* ---- Side walks and drives ---- */

static bool sqlLinkProgrammed(uint32_t link)
{
    return link != SQL_NONE && link < sqLegacy.Links.size() && (sqLegacy.Links[link].Flags & LK_PROGRAMMED);
}

/* The sbit driving the wire from the side and the wire that carries it; the passes on the way are enabled. */
static uint32_t sqlFindSideSbit(uint32_t wire, bool pre, uint8_t skipProgrammed, uint32_t *carrier)
{
    uint32_t w = wire;
    const sqlWire &start = sqLegacy.Wires[w];
    // A DB_WIRE_VCLOCK wire with no pass on the wanted side cannot be walked outward. The search
    // moves to the wire of the same track at index 1 for the pre side, or at NumLRow - 1 for the
    // post side, and keeps the given wire if there is none.
    if ((pre ? start.PrePass : start.PostPass) >= sqLegacy.NumPasses && sqlCorrWireType(w) == DB_WIRE_VCLOCK) {
        uint16_t index = pre ? 1 : (uint16_t)(sqlNumLRow() - 1);
        uint32_t other = dbqWireTrackIndex(sqlWireTrack(w), index);
        if (other != db0Wire) w = other;
    }
    // Walks outward from wire to wire until one has its own sbit on the side. Each pass crossed
    // has to conduct for the drive to reach the starting wire, so it is enabled as the walk goes.
    // These passes stay enabled even if the drive is refused afterwards.
    for (;;) {
        const sqlWire &cur = sqLegacy.Wires[w];
        uint32_t sbit = pre ? cur.PreSbit : cur.PostSbit;
        if (sbit != SQL_NO_SBIT) {
            *carrier = w;
            return sbit;
        }
        uint16_t p = pre ? cur.PrePass : cur.PostPass;
        if (p >= sqLegacy.NumPasses)
            utExit("%s: no sbit on the %s side of wire %u", pre ? "findPreSbit" : "findPostSbit", pre ? "pre" : "post",
                   (unsigned)wire);
        // A pass whose link is already programmed conducts by itself, so with skipProgrammed its
        // sbits are left out of the pattern.
        if (!(skipProgrammed && sqlLinkProgrammed(sqLegacy.Passes[p].Link))) enablePass(p);
        w = pre ? sqLegacy.Passes[p].PreWire : sqLegacy.Passes[p].PostWire;
    }
}

static uint16_t sqlSbitShift(uint32_t sbit)
{
    uint16_t shift = dboShiftSbit((uint16_t)sbit);
    if (shift == db0Shift) utExit("Sbit %u has no shift", (unsigned)sbit);
    return shift;
}

/* Selects the side sbit of the carrier wire; false on an sbit an earlier link of the set selected. */
static bool sqlSetSideWire(uint32_t carrier, uint32_t sbit, uint32_t code, bool pre)
{
    // The carrier's sbit on the opposite side. Where one sbit serves both sides, driving the
    // second side finds it already selected, and that is no conflict.
    uint32_t other = pre ? sqLegacy.Wires[carrier].PostSbit : sqLegacy.Wires[carrier].PreSbit;
    if (!sqLegacy.Sbits2[sbit]) {
        // With SQL_CODE_NONE the side counts as driven, but its sbit is not selected.
        if (code != SQL_CODE_NONE) {
            sqLegacy.Sbits2[sbit] = 1;
            markSbit(sbit);
        }
        return true;
    }
    if (sbit == other) return true;
    // Selected with On lowered means an earlier link of the set owns the sbit, so the links cannot
    // share a pattern and the caller gets false. Selected with On still raised means the current
    // link chose it twice, which is fatal.
    if (!sqLegacy.Sbits1[sbit].On) return false;
    utExit(pre ? "setPreSideWire: Sbit already enabled" : "setPostSideWire: Sbit already enabled");
}

/* A side drive; without setControl the shift is returned in *shiftOut instead of being set. */
static bool sqlDriveSide(uint32_t wire, uint32_t code, uint8_t skipProgrammed, bool pre, bool setControl,
                         uint16_t *shiftOut)
{
    uint32_t carrier;
    uint32_t sbit = sqlFindSideSbit(wire, pre, skipProgrammed, &carrier);
    uint16_t shift = sqlSbitShift(sbit);
    // A shift that is already controlled takes another drive only when the carrier has the same
    // sbit on both sides and the code agrees. Any other sbit in that shift is refused, even with
    // an equal code.
    if (sqLegacy.Shifts[shift] & SQL_SHIFT_CONTROLLED) {
        uint32_t other = pre ? sqLegacy.Wires[carrier].PostSbit : sqLegacy.Wires[carrier].PreSbit;
        if (sbit != other || shiftControlConflicts(shift, code)) return false;
    }
    if (!sqlSetSideWire(carrier, sbit, code, pre)) return false;
    // The control is written only after the sbit was accepted, so a refused drive leaves the shift
    // as it was. The holding bits pass setControl as false and set their shifts later, in one go.
    if (setControl) setShiftControl(shift, code);
    if (shiftOut) *shiftOut = shift;
    return true;
}

bool drivePreSide(uint32_t wire, uint32_t code, uint8_t skipProgrammed)
{
    return sqlDriveSide(wire, code, skipProgrammed, true, true, nullptr);
}

bool drivePostSide(uint32_t wire, uint32_t code, uint8_t skipProgrammed)
{
    return sqlDriveSide(wire, code, skipProgrammed, false, true, nullptr);
}

/* ---- Route drives and rules ---- */

static bool sqlPre(uint32_t route, uint32_t code, uint8_t skip) { return drivePreSide(sqlRouteWire(route), code, skip); }
static bool sqlPost(uint32_t route, uint32_t code, uint8_t skip)
{
    return drivePostSide(sqlRouteWire(route), code, skip);
}

static bool sqlBoth(uint32_t route, uint32_t code, uint8_t skip)
{
    if (!sqlPre(route, code, skip)) return false;
    return sqlPost(route, code, skip);
}

/* The sbit of the first wire at or before the wire that has a pre-side sbit lies in an inner channel. */
static bool sqlPreSbitInner(uint32_t wire)
{
    uint32_t w = wire;
    // The walk ends at a wire with a pre-side sbit; running out of wires first is fatal.
    while (sqLegacy.Wires[w].PreSbit == SQL_NO_SBIT) {
        w = sqlWireBefore(w);
        if (w == SQL_NONE || w >= sqLegacy.Wires.size()) utExit("findPreSbitWire");
    }
    uint16_t shift = dboShiftSbit((uint16_t)sqLegacy.Wires[w].PreSbit);
    uint16_t chan = shift != db0Shift ? dboChanShift(shift) : db0Chan;
    // Inner means that the channel is neither the first nor the last of either orientation.
    return chan != sqlFirstChan(1) && chan != sqlLastChan(1) && chan != sqlFirstChan(2) && chan != sqlLastChan(2);
}

// Drives the wire from the side with the smaller distance: with pre 2 and post 5 that is the pre
// side. The tests further down only settle equal distances.
static bool sqlNear(uint32_t route, uint32_t code, uint8_t skip)
{
    uint32_t w = sqlRouteWire(route);
    uint16_t pre = sqlPreDist(sqLegacy.Wires[w]), post = sqlPostDist(sqLegacy.Wires[w]);
    if (pre < post) return sqlPre(route, code, skip);
    if (pre > post) return sqlPost(route, code, skip);
    uint32_t type = sqlPartType(), corr = sqlCorrWireType(w);
    // Ties go to the post side for three cases: DB_WIRE_HSHIFT on part types 5 to 7, supply wires
    // of type 7 without a pre sbit of their own, and wires whose pre-side sbit lies in an inner
    // channel. Other ties go to the pre side.
    if (corr == DB_WIRE_HSHIFT && sqlIn(type, {5, 6, 7})) return sqlPost(route, code, skip);
    if (type == 7 && sqlIn(corr, {DB_WIRE_VVCC, DB_WIRE_VGND}) && sqLegacy.Wires[w].PreSbit == SQL_NO_SBIT)
        return sqlPost(route, code, skip);
    if (sqlPreSbitInner(w)) return sqlPost(route, code, skip);
    return sqlPre(route, code, skip);
}

// Drives from the side with the larger distance. On a tie only the inner channel test decides,
// with the sides exchanged against sqlNear.
static bool sqlFar(uint32_t route, uint32_t code, uint8_t skip)
{
    uint32_t w = sqlRouteWire(route);
    uint16_t pre = sqlPreDist(sqLegacy.Wires[w]), post = sqlPostDist(sqLegacy.Wires[w]);
    if (pre < post) return sqlPost(route, code, skip);
    if (pre > post) return sqlPre(route, code, skip);
    return sqlPreSbitInner(w) ? sqlPre(route, code, skip) : sqlPost(route, code, skip);
}

// A tie goes to the post side here and to the pre side in sqlFartherOrEqual, so the two always
// pick opposite sides of a wire. Distances 2 and 5 give pre here and post there; 4 and 4 give post
// here and pre there.
static bool sqlNearerOrEqual(uint32_t route, uint32_t code, uint8_t skip)
{
    uint32_t w = sqlRouteWire(route);
    return sqlPreDist(sqLegacy.Wires[w]) >= sqlPostDist(sqLegacy.Wires[w]) ? sqlPost(route, code, skip)
                                                                            : sqlPre(route, code, skip);
}

static bool sqlFartherOrEqual(uint32_t route, uint32_t code, uint8_t skip)
{
    uint32_t w = sqlRouteWire(route);
    return sqlPreDist(sqLegacy.Wires[w]) >= sqlPostDist(sqLegacy.Wires[w]) ? sqlPre(route, code, skip)
                                                                            : sqlPost(route, code, skip);
}

/* ---- Multipath ---- */

static bool sqlRouteIsExpress(uint32_t route)
{
    return route != SQL_NONE &&
           sqlIn(sqlCorrWireType(sqlRouteWire(route)), {DB_WIRE_HEXP, DB_WIRE_HEXL, DB_WIRE_VEXP, DB_WIRE_VEXL});
}

static bool sqlLinkHasExpress(uint32_t link)
{
    if (link == SQL_NONE) return false;
    return sqlRouteIsExpress(sqLegacy.Links[link].RouteA) || sqlRouteIsExpress(sqLegacy.Links[link].RouteB);
}

// True lets the caller drop the additional multipath drive. It needs a nonzero method and part
// type 6 or 7, and it is refused for critical pass links and for critical cross links flagged
// LK_NEAR.
bool canIgnoreMultipath(uint32_t link, uint8_t keepMultipath)
{
    if (keepMultipath || dbgLinkMethod(link) == 0) return false;
    if (!sqlIn(sqlPartType(), {6, 7})) return false;
    const sqlLink &l = sqLegacy.Links[link];
    if ((l.Flags & LK_PASS) && dbgLinkCritical(link)) return false;
    if ((l.Flags & LK_CROSS) && dbgLinkCritical(link) && (l.Flags & LK_NEAR)) return false;
    if (sqDebug & 0x100u) utLogDebug("Opportunistic multipath ignored for link %s", dbgLinkName(link));
    return true;
}

static uint32_t sqlRoute1(uint32_t link) { return dboParent1RouteChild1Link(link); }
static uint32_t sqlRoute2(uint32_t link) { return dboParent2RouteChild2Link(link); }

/* The multipath link's route on the track of the link's first route, or its other route. */
static uint32_t sqlMultipathSameTrack(uint32_t link, uint32_t m, bool same)
{
    uint16_t track = sqlWireTrack(sqlRouteWire(sqlRoute1(link)));
    bool firstSame = sqlWireTrack(sqlRouteWire(sqlRoute1(m))) == track;
    // If the first route is on the track and the same track is wanted, or neither holds, the first
    // route is the answer; otherwise the second is.
    return firstSame == same ? sqlRoute1(m) : sqlRoute2(m);
}

// Picks the multipath code by position along the shared track. For polarity 0 or 1, a multipath
// bundle starting after the lower start of the link's two bundles gets the code sqGenBits calls
// code2, otherwise code1. With link bundles starting at 3 and 7, a multipath bundle starting at 7
// takes code2 and one starting at 3 takes code1.
static uint32_t sqlMultipathCode(uint32_t link, uint32_t m, uint16_t polarity)
{
    uint16_t s1 = dbgBundStartIndex(sqlWireBund(sqlRouteWire(sqlRoute1(link))));
    uint16_t s2 = dbgBundStartIndex(sqlWireBund(sqlRouteWire(sqlRoute2(link))));
    uint16_t sm = dbgBundStartIndex(sqlWireBund(sqlRouteWire(sqlMultipathSameTrack(link, m, true))));
    if (std::min(s1, s2) < sm) return polarity == 0 ? sqLegacy.EvenCode : sqLegacy.OddCode;
    return polarity == 1 ? sqLegacy.EvenCode : sqLegacy.OddCode;
}

/* ---- Rules by link kind ---- */

struct sqlCall {
    uint32_t link;
    uint16_t polarity;
    uint8_t enableCrossedPass, skip, keepMultipath;
    // The two codes come from one even and odd pair, so they name the same supply with opposite
    // control bits.
    uint32_t code1, code2;
};

// Drives the two wires from their outer ends, RouteA from the pre side and RouteB from the post
// side, with opposite codes, so the difference falls across the pass between them.
static bool sqlPassNear(const sqlCall &c)
{
    const sqlLink &l = sqLegacy.Links[c.link];
    if (!sqlPre(l.RouteA, c.code1, c.skip)) return false;
    bool r = sqlPost(l.RouteB, c.code2, c.skip);
    // Done after both drives and whatever the second one returned. The pass must not be enabled
    // yet, or enablePass exits.
    if (c.enableCrossedPass) enablePass(sqLegacy.Wires[sqlRouteWire(l.RouteA)].PostPass);
    return r;
}

static bool sqlPassLink(const sqlCall &c)
{
    uint16_t method = dbgLinkMethod(c.link);
    if (method == 0) return sqlPassNear(c);
    if (method > 3) utExit("sqGenBits: Unsupported pass link programming method: %d", (int)method);
    uint32_t m = dbfLinkMultiPathLink(c.link);
    if (m == db0Link) utExit("sqGenBits: pass link %s of method %d has no multipath link", dbgLinkName(c.link), method);
    // The link itself already drives the shared track, so the additional drive goes to the
    // multipath link's route on the other track.
    uint32_t mroute = sqlMultipathSameTrack(c.link, m, false);
    uint32_t mcode = sqlMultipathCode(c.link, m, c.polarity);
    auto bothSides = [&] {
        if (!sqlPassNear(c)) return false;
        return sqlBoth(mroute, mcode, c.skip);
    };
    // The methods differ in how that other route is driven: 1 from the far side, 2 from the near
    // side, 3 from both. An express route in the multipath link turns 1 and 2 into the rule of 3.
    if (method == 1) {
        if (sqlLinkHasExpress(m)) return bothSides();
        sqlPassNear(c);
        return sqlFar(mroute, mcode, c.skip);
    }
    if (method == 2) {
        // Tested before the express rule, so a multipath that may be ignored costs no further
        // drive even on express wires.
        if (canIgnoreMultipath(c.link, c.keepMultipath)) return sqlPassNear(c);
        if (sqlLinkHasExpress(m)) return bothSides();
        if (!sqlPassNear(c)) return false;
        return sqlNear(mroute, mcode, c.skip);
    }
    return bothSides();
}

// Express wires are driven from both sides, except on supply links, where the pre side alone is
// used. Other wires take the near side.
static bool sqlCrossRoute(const sqlCall &c, uint32_t route, uint32_t code)
{
    if (!sqlRouteIsExpress(route)) return sqlNear(route, code, c.skip);
    if (sqLegacy.Links[c.link].Flags & LK_SUPPLY) return sqlPre(route, code, c.skip);
    return sqlBoth(route, code, c.skip);
}

/* The far larger distance of a route's wire. */
static uint16_t sqlFarDist(uint32_t route)
{
    const sqlWire &w = sqLegacy.Wires[sqlRouteWire(route)];
    return std::max(sqlPreDist(w), sqlPostDist(w));
}

static bool sqlMultipathChoice(const sqlCall &c, bool first, uint32_t codeB, uint32_t codeA)
{
    const sqlLink &l = sqLegacy.Links[c.link];
    uint16_t farB = sqlFarDist(l.RouteB), farA = sqlFarDist(l.RouteA);
    // Methods 1 and 2 drive opposite routes for the same link. With far distances B 4 and A 6,
    // method 1 (first) takes A and method 2 takes B; on a tie of 5 and 5 it is again A for method
    // 1 and B for method 2.
    bool driveA = first ? farB <= farA : farB > farA;
    return driveA ? sqlFar(l.RouteA, codeA, c.skip) : sqlFar(l.RouteB, codeB, c.skip);
}

/* Cross rules; IO links run them with the codes exchanged. */
static bool sqlCrossLink(const sqlCall &c, const char *kind)
{
    const sqlLink &l = sqLegacy.Links[c.link];
    auto nearDrive = [&] {
        if (!sqlCrossRoute(c, l.RouteB, c.code1)) return false;
        return sqlCrossRoute(c, l.RouteA, c.code2);
    };
    uint16_t method = dbgLinkMethod(c.link);
    switch (method) {
    case 0: return nearDrive();
    case 1:
        // The near drive already applies the express rule of sqlCrossRoute, so a link with an
        // express route gets no additional far drive.
        if (sqlLinkHasExpress(c.link)) return nearDrive();
        if (!nearDrive()) return false;
        return sqlMultipathChoice(c, true, c.code1, c.code2);
    case 2:
        if (canIgnoreMultipath(c.link, c.keepMultipath) || sqlLinkHasExpress(c.link)) return nearDrive();
        if (!nearDrive()) return false;
        return sqlMultipathChoice(c, false, c.code1, c.code2);
    case 3:
        if (!sqlBoth(l.RouteB, c.code1, c.skip)) return false;
        return sqlBoth(l.RouteA, c.code2, c.skip);
    default: utExit("sqGenBits: Unsupported %s link programming method: %d", kind, (int)method);
    }
}

// Follows the cross rules with the codes exchanged, RouteB taking code2 and RouteA code1, and
// without any special treatment of express wires.
static bool sqlClkEnableLink(const sqlCall &c)
{
    const sqlLink &l = sqLegacy.Links[c.link];
    auto nearDrive = [&] {
        if (!sqlNear(l.RouteB, c.code2, c.skip)) return false;
        return sqlNear(l.RouteA, c.code1, c.skip);
    };
    uint16_t method = dbgLinkMethod(c.link);
    switch (method) {
    case 0: return nearDrive();
    case 1:
        if (!nearDrive()) return false;
        return sqlMultipathChoice(c, true, c.code2, c.code1);
    case 2:
        if (canIgnoreMultipath(c.link, c.keepMultipath)) return nearDrive();
        if (!nearDrive()) return false;
        return sqlMultipathChoice(c, false, c.code2, c.code1);
    case 3:
        if (!sqlBoth(l.RouteB, c.code2, c.skip)) return false;
        return sqlBoth(l.RouteA, c.code1, c.skip);
    default: utExit("sqGenBits: Unsupported Clock Buff Enable link prog method: %d", (int)method);
    }
}

static bool sqlLogicNear(const sqlCall &c)
{
    const sqlLink &l = sqLegacy.Links[c.link];
    // RouteB is driven from one side only; what follows chooses the sides of RouteA from its
    // corridor type and the part type.
    if (!sqlNearerOrEqual(l.RouteB, c.code1, c.skip)) return false;
    uint32_t wa = sqlRouteWire(l.RouteA);
    uint32_t corrA = sqlCorrWireType(wa);
    uint32_t type = sqlPartType();
    if (corrA == DB_WIRE_VCLOCK) {
        // A bundle that starts at index 0 is driven from the pre side, any other from the post
        // side.
        if (dbgBundStartIndex(sqlWireBund(wa)) != 0) return sqlPost(l.RouteA, c.code2, c.skip);
        return sqlPre(l.RouteA, c.code2, c.skip);
    }
    if (type != 7) {
        // Default links on types 5 and 6 drive RouteA from one side only. Debug bit 0x40 turns
        // this off, and the same bit makes sqGenBits leave out the holding bits.
        if (!(sqDebug & 0x40u) && (type == 5 || type == 6) && sqIsDefaultLink(c.link))
            return sqlNearerOrEqual(l.RouteA, c.code2, c.skip);
        return sqlBoth(l.RouteA, c.code2, c.skip);
    }
    if (sqlIn(corrA, {DB_WIRE_VUP, DB_WIRE_VDOWN, DB_WIRE_VQUAD})) return sqlBoth(l.RouteA, c.code2, c.skip);
    if (corrA == DB_WIRE_VEXP) {
        uint32_t wb = sqlRouteWire(l.RouteB);
        uint32_t port = dbfWirePort(wb);
        uint16_t cell = port != db0Port ? dboCellPort(port) : db0Cell;
        if (cell == db0Cell || !dbgMcellIsLogic(dboMcellCell(cell))) utExit("Not logic cell");
        uint16_t chan = sqlBundChan(sqlWireBund(wb));
        // The row half decides the side: with 16 rows, channel number 7 gives 8 <= 8 and the pre
        // side, while number 8 gives 9 and falls through to the nearer side.
        if ((uint32_t)dbgChanNumber(chan) + 1 <= sqlNumLRow() / 2) return sqlPre(l.RouteA, c.code2, c.skip);
    }
    return sqlNearerOrEqual(l.RouteA, c.code2, c.skip);
}

static bool sqlLogicLink(const sqlCall &c)
{
    uint16_t method = dbgLinkMethod(c.link);
    if (method == 0) return sqlLogicNear(c);
    if (method == 3) {
        if (!sqlLogicNear(c)) return false;
        // sqlLogicNear used the nearer side of RouteB, and this takes the opposite one with the
        // same code, so method 3 drives that wire from both ends.
        return sqlFartherOrEqual(sqLegacy.Links[c.link].RouteB, c.code1, c.skip);
    }
    utExit("sqGenBits: Unsupported logic link programming method: %d", (int)method);
}

// A link is default if it is a clock enable link or if the port of either route's wire is on the
// design's VCC or GND net. Routes without a wire, port or net do not count.
bool sqIsDefaultLink(uint32_t link)
{
    if (sqLegacy.Links[link].Flags & LK_CLKENABLE) return true;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t route : {sqlRoute1(link), sqlRoute2(link)}) {
        uint32_t w = sqlRouteWire(route);
        uint32_t port = w != SQL_NONE ? dbfWirePort(w) : db0Port;
        if (port == db0Port) continue;
        uint32_t net = dboNetPort(port);
        if (net != db0Net && (net == vcc || net == gnd)) return true;
    }
    return false;
}

// Adds one link to the current pattern and returns false when its drives do not fit. The first
// link of a set clears the pattern and takes codes 0 and 1. Later links must follow without a
// reset in between, and their sbits join those already selected.
uint8_t sqGenBits(uint32_t link, uint16_t polarity, uint8_t enableCrossedPass, uint8_t skipProgrammed,
                  uint8_t firstOfSet, uint8_t keepMultipath)
{
    sqDebug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    if (firstOfSet) {
        sqLegacy.EvenCode = 0;
        sqLegacy.OddCode = 1;
        for (bool &u : sqLegacy.pairUsed) u = false;
        clearMarkedSbits();
        clearShiftControls();
    } else {
        // Each further link takes the first free code pair, and so its own supply: 2 and 3 for the
        // second link, 4 and 5 for the third, 6 and 7 for the fourth.
        for (int k = 0; k < 3; k++)
            if (!sqLegacy.pairUsed[k]) {
                // Lowering On here lets sqlSetSideWire tell a clash with an earlier link, which
                // returns false, from an sbit the same link enables twice, which is fatal.
                clearOnFlags();
                sqLegacy.EvenCode = (uint32_t)(2 * k + 2);
                sqLegacy.OddCode = (uint32_t)(2 * k + 3);
                sqLegacy.pairUsed[k] = true;
                break;
            }
    }
    sqlCall c{link, polarity, enableCrossedPass, skipProgrammed, keepMultipath, 0, 0};
    // Polarity 1 gives code1 the even code, which sets the control bit; other values exchange the
    // two codes.
    c.code1 = polarity == 1 ? sqLegacy.EvenCode : sqLegacy.OddCode;
    c.code2 = polarity == 1 ? sqLegacy.OddCode : sqLegacy.EvenCode;
    sqlCall io = c;
    std::swap(io.code1, io.code2);
    const sqlLink &l = sqLegacy.Links[link];
    uint32_t type = sqlPartType();
    bool result;
    // The flags are tested in this order, so a link carrying several of them follows the first
    // that matches.
    if (l.Flags & LK_PASS) result = sqlPassLink(c);
    else if (l.Flags & LK_LOGIC) result = sqlLogicLink(c);
    else if (l.Flags & LK_SUPPLY) {
        // On these part types a supply link whose RouteB wire has a port on a cell of part side 1
        // or 2 uses the cross rules with the codes exchanged.
        bool ioRules = false;
        if (sqlIn(type, {3, 5, 6, 7})) {
            uint32_t port = dbfWirePort(sqlRouteWire(l.RouteB));
            uint16_t cell = port != db0Port ? dboCellPort(port) : db0Cell;
            ioRules = cell != db0Cell && sqlIn(dbgCellPartSide(cell), {1, 2});
        }
        result = ioRules ? sqlCrossLink(io, "IO") : sqlCrossLink(c, "cross");
    } else if (l.Flags & LK_CROSS) result = sqlCrossLink(c, "cross");
    else if (l.Flags & LK_CLKENABLE) result = sqlIn(type, {3, 4, 5}) ? sqlCrossLink(c, "cross") : sqlClkEnableLink(c);
    else return 0;
    if (sqDebug & 0x40u) return result;
    // Default links also need the holding bits, except on part types 2 and 3. Those bits take code
    // 2, from the pair a second link would use, so a default link is accepted only as the first of
    // a set.
    if (!sqIsDefaultLink(link) || type == 2 || type == 3) return result;
    if (firstOfSet) return genHalfVppBits(link, skipProgrammed);
    utError("SQ0054: Cannot use multi-bit on defaults in hold mode");
}

/* ---- Holding bits ---- */

/* The first wire of the first track of the first corridor of the type, from the corridor on. */
static uint32_t sqlFirstTypeWire(uint16_t corr, uint32_t wireType)
{
    for (; corr != db0Corr; corr = dbnChanCorr(corr)) {
        if (dbgCorrWireType(corr) != wireType) continue;
        // Only the first corridor of the type counts: if it has no track the result is none, and
        // later corridors are not tried.
        uint16_t t = dbfCorrTrack(corr);
        return t != db0Track ? dbfTrackWire(t) : SQL_NONE;
    }
    return SQL_NONE;
}

uint32_t sqlSupplyWire(uint16_t chan, uint32_t wireType)
{
    return chan != db0Chan ? sqlFirstTypeWire(dbfChanCorr(chan), wireType) : SQL_NONE;
}

// Iterates over the wires of a type in a channel, giving the first wire of each track. Pass
// SQL_NONE to start, then the wire returned last; it ends with SQL_NONE. A previous wire from a
// corridor of another type is fatal.
static uint32_t findNextTypeWire(uint16_t chan, uint32_t prev, uint32_t wireType)
{
    if (prev == SQL_NONE) return sqlSupplyWire(chan, wireType);
    uint16_t corr = dboCorrBund(sqlWireBund(prev));
    if (corr == db0Corr || dbgCorrWireType(corr) != wireType)
        utExit("findNextTypeWire: Incorrect start wire for type wire search");
    uint16_t next = dbnCorrTrack(sqlWireTrack(prev));
    if (next != db0Track) return dbfTrackWire(next);
    return sqlFirstTypeWire(dbnChanCorr(corr), wireType);
}

static void sqlAddHeldShift(uint16_t shift)
{
    // Several held wires can share a shift. Listed twice, it would meet its own control bit in the
    // last step of genHalfVppBits and raise SQ0053.
    if (std::find(sqLegacy.heldShifts.begin(), sqLegacy.heldShifts.end(), shift) == sqLegacy.heldShifts.end())
        sqLegacy.heldShifts.push_back(shift);
}

static bool sqlHold(uint32_t wire, uint32_t code, uint8_t skip)
{
    uint32_t preWire = wire, postWire = wire;
    // Here the track may be made of several wires, so each half gets its own candidate. With half
    // at 8, a wire from 0 to 7 serves the pre side, one from 8 to 15 the post side, and one from 0
    // to 15 both.
    if (sqlPartType() == 7 || sqlBundCorrWireType(sqlWireBund(wire)) == DB_WIRE_VCLOCK) {
        uint32_t half = dbgCurrentPartValue(dbgPartNumHChan) / 2;
        preWire = postWire = SQL_NONE;
        for (uint32_t w = dbfTrackWire(sqlWireTrack(wire)); w != db0Wire; w = dbnTrackWire(w)) {
            uint32_t b = sqlWireBund(w);
            if (preWire == SQL_NONE && dbgBundStartIndex(b) < half) preWire = w;
            if (postWire == SQL_NONE && dbgBundStopIndex(b) > half) postWire = w;
        }
    }
    uint16_t shift;
    // One driven side is enough to hold the wire, so the post side is tried only if the pre side
    // is refused. The shift is collected here and not controlled yet.
    if (preWire != SQL_NONE && sqlDriveSide(preWire, code, skip, true, false, &shift)) {
        sqlAddHeldShift(shift);
        return true;
    }
    if (postWire != SQL_NONE && sqlDriveSide(postWire, code, skip, false, false, &shift)) {
        sqlAddHeldShift(shift);
        return true;
    }
    return false;
}

bool genHalfVppBits(uint32_t link, uint8_t skipProgrammed)
{
    // Works in two phases: first every wire is held and its shift collected, then the controls are
    // set together. Until then only the shifts of the link itself are controlled, so holds sharing
    // a shift do not refuse each other.
    sqLegacy.heldShifts.clear();
    bool ok = true;
    uint16_t trackA = sqlWireTrack(sqlRouteWire(sqLegacy.Links[link].RouteA));
    uint32_t cols = sqlNumLCol() + 1;
    for (uint32_t j = 0; j <= cols && ok; j++) {
        uint16_t chan = dbqChanNumberOrient((uint16_t)j, 1);
        if (chan == db0Chan) continue;
        uint32_t gnd = sqlSupplyWire(chan, DB_WIRE_VGND), vcc = sqlSupplyWire(chan, DB_WIRE_VVCC);
        // Supply wires on the track of the link's own RouteA are left out, since the link drives
        // that track.
        if (gnd != SQL_NONE && sqlWireTrack(gnd) != trackA) ok = sqlHold(gnd, 2, skipProgrammed);
        // The hold comes before && ok so that it runs even after a failure in the same column; the
        // outer loop then stops at the next column.
        if (vcc != SQL_NONE && sqlWireTrack(vcc) != trackA) ok = sqlHold(vcc, 2, skipProgrammed) && ok;
        for (uint32_t type : {DB_WIRE_VEXP, DB_WIRE_VCLOCK})
            for (uint32_t w = findNextTypeWire(chan, SQL_NONE, type); w != SQL_NONE; w = findNextTypeWire(chan, w, type))
                ok = sqlHold(w, 2, skipProgrammed) && ok;
    }
    if (!ok) {
        utWarning("SQ0009: Warning : Could not generate all 1/2 VPP bits -not setting 1/2 VPP control bits");
        return false;
    }
    // Reached only if every hold succeeded, so after a failure no holding control is set at all.
    // Code 2 stands for control on with supply 1.
    for (uint16_t shift : sqLegacy.heldShifts) {
        if (sqLegacy.Shifts[shift] & SQL_SHIFT_CONTROLLED)
            utError("SQ0053: Shift %u is already set with a control bit", (unsigned)shift);
        setShiftControl(shift, 2);
    }
    if (sqlPartType() == 7)
        for (uint16_t s = dbMainBlock.SbitFirst; s != db0Sbit; s = dbnSbit_(s))
            if (dbgSbitType(s) == 14) sqlSelect(s);
    return true;
}

/* ---- Blank check, signature bits, the empty pattern ---- */

void sqTurnOnChan(uint16_t chan)
{
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
        for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t))
            for (uint32_t w = dbfTrackWire(t); w != db0Wire; w = dbnTrackWire(w)) {
                sqlSelect(sqLegacy.Wires[w].PreSbit);
                sqlSelect(sqLegacy.Wires[w].PostSbit);
                uint16_t p = sqLegacy.Wires[w].PostPass;
                // enablePass exits on an sbit that is already on, so passes already selected are
                // skipped.
                if (p < sqLegacy.NumPasses && !sqLegacy.Sbits2[sqlPassSbit(p)]) enablePass(p);
            }
}

// Signature bits count from 1, so bit 1 reads Sigs[0]; a number outside 1 to NumSigs gives
// db0Wire. The wire is the one at the last vertical channel, or at NumVChan - 1 without such a
// channel: 9 for 10 channels.
uint32_t sqLegacySigBitWire(uint16_t n)
{
    if (n < 1 || n > sqLegacy.NumSigs) return db0Wire;
    uint16_t track = sqLegacy.Sigs[n - 1];
    uint32_t numV = dbgCurrentPartValue(dbgPartNumVChan);
    uint16_t lastV = sqlLastChan(1);
    return dbqWireTrackIndex(track, lastV != db0Chan ? dbgChanNumber(lastV) : (uint16_t)(numV - 1));
}

void sqGenLegacySigBit(uint16_t n)
{
    if (n < 1 || n > sqLegacy.NumSigs)
        utExit("sqGenLegacySigBit: signature bit %u beyond the %u tracks found", (unsigned)n, (unsigned)sqLegacy.NumSigs);
    uint32_t wire = sqLegacySigBitWire(n);
    if (wire == db0Wire)
        utExit("sqGenLegacySigBit: signature track %u has no wire at the last column", (unsigned)sqLegacy.Sigs[n - 1]);
    clearMarkedSbits();
    clearShiftControls();
    // Code 0 sets the control bit with supply 0. Nothing counts as programmed here, so every pass
    // on the way is enabled. Both resets must come first, or a leftover shift control could refuse
    // the drive.
    drivePostSide(wire, 0, 0);
    sqlSelect(sqLegacy.FirstYSbit);
    sqlSelect(sqLegacy.LastYSbit);
}

void sqClearAllBits(void)
{
    clearMarkedSbits();
    clearShiftControls();
}

/* ---- Multipath removal ---- */

void sqRemoveMultipath(void)
{
    utStatus("Removing multipath attribute from links that do not need multipath ...");
    if (dbgCurrentFamilyType() == 7) {
        // canIgnoreMultipath reads the link records of sqLegacy, so these must be set up before
        // the loop and released only after it.
        sqInit();
        for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link; link = dbnDesignProgLink(link)) {
            uint16_t method = dbgLinkMethod(link);
            if (method == 0) continue;
            utAssertTrue(method == PMNEAR);
            if (!canIgnoreMultipath(link, 0)) continue;
            // The method has to change after the test above, because canIgnoreMultipath returns
            // false for method 0.
            dbsLinkMethod(link, 0);
            if (sqLegacy.Links[link].Flags & LK_PASS) {
                // sqlPassLink looks up the multipath link only for a nonzero method, so a pass
                // link at method 0 has no more use for it.
                uint32_t m = dbfLinkMultiPathLink(link);
                if (m != db0Link) dbrLinkMultiPathLink(link, m);
            }
        }
        sqCleanUp();
    }
    utStatus("Completed removal of multipath attributes.");
}

/* ---- Pattern dump ---- */

static void sqlChanLabel(uint16_t chan, char *out, size_t size)
{
    // Without a channel the label is V0, since sqlChanIsHorizontal is false for none.
    utSnprintf(out, size, "%c%u", sqlChanIsHorizontal(chan) ? 'H' : 'V', chan != db0Chan ? (unsigned)dbgChanNumber(chan) : 0u);
}

// Generates and logs a link's pattern, replacing the current one. If the next link in programming
// order is marked as having a pair, it joins as the second link of the set.
void sqDumpPattern(uint32_t link)
{
    if (link == SQL_NONE || link == db0Link) return;
    uint32_t next = dbnDesignProgLink(link);
    sqGenBits(link, 0, 0, 1, 1, 0);
    if (next != db0Link && dbgLinkHasLinkPair(next)) {
        // The first name is copied because dbgLinkName is called again for the same message, which
        // then does not rely on two results lasting side by side.
        std::string a = dbgLinkName(link);
        utLogDebug("Generating pattern for link %s and %s together (multi-bit)", a.c_str(), dbgLinkName(next));
        sqGenBits(next, 0, 0, 1, 0, 0);
    } else {
        utLogDebug("Generating pattern for link %s", dbgLinkName(link));
    }
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s))
        utLogDebug("Shift %u control %u supply %u", (unsigned)s, (unsigned)(sqLegacy.Shifts[s] & SQL_SHIFT_CONTROL),
                   (unsigned)((sqLegacy.Shifts[s] & SQL_SHIFT_SUPPLY) >> 1));
    char label[16];
    // Lists every sbit by shift, selected or not: sbit, selected flag, shift, letter, channel and
    // wire. An sbit without a wire ends in a dash; otherwise the wire type is followed by the
    // track's index in the channel.
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s))
        for (uint16_t sb = dbfShiftSbit(s); sb != db0Sbit; sb = dbnShiftSbit(sb)) {
            sqlChanLabel(dboChanSbit(sb), label, sizeof label);
            uint32_t wire = dbfSbitWire(sb);
            if (wire == db0Wire) {
                utLogDebug("%u\t%u\tshift %2u\t%c\t%s\t-", (unsigned)sb, (unsigned)sqLegacy.Sbits2[sb], (unsigned)s,
                           sqgSbitLetter(sb), label);
                continue;
            }
            uint16_t track = sqlWireTrack(wire);
            utLogDebug("%u\t%u\tshift %2u\t%c\t%s\t%s(%u)", (unsigned)sb, (unsigned)sqLegacy.Sbits2[sb], (unsigned)s,
                       sqgSbitLetter(sb), label, dbgWireTypeName(sqlCorrWireType(wire)),
                       track != db0Track ? (unsigned)dbgTrackChanIndex(track) : 0u);
        }
}
