/*
** sqsupply.cpp -- VPP and GND supply assignment (sqsupply.h).
*/
#include "sq/sqsupply.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "db/dblink.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqnames.h"
#include "sqsequencer.h"

// Decides which sub-shifts carry VPP and which a ground while links are programmed, and records
// the choice as each sub-shift's supply value. A single link on an 8-supply part takes the lowest
// supply each mask allows; other cases first gather a VPP set and a ground set, then share the
// supplies out among the members. That second way works in the shared arrays sqVppSubShiftSet and
// sqGndSubShiftSet and draws grounds from the sqSupplyInUse flags, so values or flags left from an
// earlier assignment count against the next one. Checks at the end compare the finished values
// with what the links need.
#define SQ_FIRST_GND 9 /* supply value of GND A */

// The 4-supply types are tested first, so they win over the family test. A part type on neither
// list still gets 8 when its family is 1; any other ends the program here, and with it whichever
// assignment asked.
uint32_t sqNumSupplies(void)
{
    uint32_t type = dbgCurrentPartValue(dbgPartType);
    if ((type >= 8 && type <= 13) || (type >= 17 && type <= 21)) return 4;
    if ((type >= 22 && type <= 25) || type == 27 || type == 28 || dbgCurrentFamilyType() == 1) return 8;
    utExit("Unsupported Part type");
}

/* The supplies the sub-shift's register can reach, as bits 4 << k. */
static uint32_t sqSubShiftMask(uint32_t subShift)
{
    uint32_t shift = sqoShiftSubShift(subShift);
    utAssertTrue(sqtShiftExists(shift));
    uint32_t vpp = sqgShiftVpp(shift);
    if (sqNumSupplies() == 4) return vpp;
    // On 8-supply parts one register value carries two masks: an even Type uses bits 2 to 9, an
    // odd one bits 10 to 17. A Vpp of 0x0C00 becomes 0x0C for an odd Type, which allows supplies 1
    // and 2.
    uint32_t SubshiftTypeVal = sqgSubShiftType(subShift) & 0xFFu;
    // A Type of 0 would pass for an even one below, so it is stopped first.
    utAssertTrue(SubshiftTypeVal != 0);
    return SubshiftTypeVal % 2 == 0 ? vpp : vpp >> 8;
}

// Supply 1 is bit 4, supply 2 bit 8, supply 8 bit 512. v must be at least 1, since 0 would make
// the shift count wrap.
static bool sqMaskAllows(uint32_t mask, uint32_t v) { return (mask & (4u << (v - 1))) != 0; }

void sqInitSupplyFlags(void)
{
    // findNewGnd sets flags and does not clear them; without this the next assignment would start
    // above the grounds already handed out.
    memset(sqSupplyInUse, 0, sizeof sqSupplyInUse);
}

/* The lowest supply of the kind (first value 1 or 9) the mask allows, or the fatal message. */
static void sqAssignSingle(uint32_t subShift, uint32_t first, const char *fail)
{
    uint32_t mask = sqSubShiftMask(subShift), n = sqNumSupplies();
    for (uint32_t v = 1; v <= n; v++)
        if (sqMaskAllows(mask, v)) {
            // With a mask of 0x18 the lowest allowed v is 2, giving value 2 for a VPP and 10 for a
            // ground. Neither the other sub-shifts' values nor sqSupplyInUse are looked at, so two
            // calls can give out the same supply.
            sqsSubShiftSupplyValue(subShift, first + v - 1);
            return;
        }
    utExit(fail, sqSymText(sqgSubShiftNameSym(subShift)));
}

void sqAssignSingleVpp(uint32_t subShift)
{
    sqAssignSingle(subShift, 1, "sqAssignSingleVpp: Fail to assign VPP to subshift %s");
}

void sqAssignSingleGnd(uint32_t subShift)
{
    sqAssignSingle(subShift, SQ_FIRST_GND, "sqAssignSingleVpp: Fail to assign GND to subshift %s");
}

/* An empty slot (an express wire's second pass missing) gets no supply. */
static void sqVpp(uint32_t subShift)
{
    if (subShift != sq0SubShift) sqAssignSingleVpp(subShift);
}

static void sqGnd(uint32_t subShift)
{
    if (subShift != sq0SubShift) sqAssignSingleGnd(subShift);
}

uint32_t findNewGnd(void)
{
    uint32_t n = sqNumSupplies();
    // Flags are indexed by value minus 1, so GND A, value 9, is entry 8. A 4-supply part searches
    // values 9 to 12.
    for (uint32_t g = SQ_FIRST_GND; g < SQ_FIRST_GND + n; g++)
        if (!sqSupplyInUse[g - 1]) {
            sqSupplyInUse[g - 1] = true;
            return g;
        }
    utExit("findNewGnd: No more GND is available");
}

// Any value of which other than 1 means the second route; a link without that route gives db0Wire.
static uint32_t sqRouteWireOf(uint32_t link, int which)
{
    uint32_t route = which == 1 ? dboParent1RouteChild1Link(link) : dboParent2RouteChild2Link(link);
    return route != db0Route ? dboWireRoute(route) : db0Wire;
}

/* The orientation of the channel of the first route's wire, through its track's corridor. */
static uint32_t sqFirstRouteOrientation(uint32_t link)
{
    // Each missing step passes its null on to the next, and the result is then 0. That equals
    // neither orientation the choosers test for, so they take their other branch.
    uint32_t wire = sqRouteWireOf(link, 1);
    uint16_t track = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    uint16_t chan = corr != db0Corr ? dboChanCorr(corr) : db0Chan;
    return chan != db0Chan ? dbgChanOrientation(chan) : 0;
}

static uint32_t sqWireStart(uint32_t wire)
{
    uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
    // A wire outside any bundle counts as starting at 0 and is compared like a real start.
    return bund != db0Bund ? dbgBundStartIndex(bund) : 0;
}

uint32_t sqChooseVppSubShift(uint32_t link, uint32_t s1, uint32_t s2, uint8_t direction)
{
    uint32_t i1 = sqWireStart(sqRouteWireOf(link, 1)), i2 = sqWireStart(sqRouteWireOf(link, 2));
    uint32_t o = sqFirstRouteOrientation(link);
    // With orientation 1 and starts 3 and 7, direction 1 makes the lower start the VPP side, s1,
    // and direction 0 the higher one, s2. Turning the direction round thus swaps the sides unless
    // the starts are equal or the orientation is neither 1 nor 2.
    bool lowFirst = direction == 1 ? o == 1 : o == 2;
    if (lowFirst) return i1 < i2 ? s1 : s2;
    return i1 > i2 ? s1 : s2;
}

uint32_t sqChooseExpVppSubShift(uint32_t link, uint32_t a, uint32_t b, uint8_t direction)
{
    bool special = sqLinkIsHShiftLink(link) || sqLinkIsISLink(link);
    uint32_t o = sqFirstRouteOrientation(link);
    bool first = direction == 1 ? o == 1 : o == 2;
    // Wire positions play no part here. Direction 1 with orientation 1 picks a on an ordinary
    // cross link; on an HSHIFT or IS link both flags are true, so b is picked.
    return first != special ? a : b;
}

void getExpWireDriverSubShift(uint32_t link, int which, uint32_t out[2])
{
    if (which != 1 && which != 2) utExit("getExpWireDriverSubShift: Each link only has two wires");
    uint32_t wire = sqRouteWireOf(link, which);
    // A wire with no pass of its own is taken for a stub, and the passes of its parent are used
    // instead.
    if (sqfWirePass(wire) == sq0Pass) {
        wire = sqoParentWireStubWire(wire);
        if (wire == sq0Wire) utExit("getExpWireDriverSubShift: No parent wire for wire!");
    }
    out[0] = out[1] = sq0SubShift;
    int slot = 0;
    // Slots follow the order of the wire's passes, and passes after the second are ignored. A pass
    // without a driver bit still uses up its slot, which then holds sq0SubShift.
    for (uint32_t pass = sqfWirePass(wire); pass != sq0Pass && slot < 2; pass = sqnWirePass(pass)) {
        uint32_t line = sqoProgLinePass(pass);
        uint32_t driver = line != sq0ProgLine ? sqoDriverSbitProgLine(line) : sq0Sbit;
        out[slot++] = driver != sq0Sbit ? sqoSubShiftSbit(driver) : sq0SubShift;
    }
}

static bool sqRouteExpress(uint32_t link, int which)
{
    return sqRouteIsExpress(which == 1 ? dboParent1RouteChild1Link(link) : dboParent2RouteChild2Link(link));
}

/* Single link on an 8-supply part: each side the first supply its mask allows. */
static void sqAssignSingleLinkSupplies(uint32_t link, uint8_t direction)
{
    uint32_t s1 = sqGetWireDriverSubShift(sqRouteWireOf(link, 1));
    uint32_t s2 = sqGetWireDriverSubShift(sqRouteWireOf(link, 2));
    if (!sqgLinkIsCross(link)) {
        uint32_t v = sqChooseVppSubShift(link, s1, s2, direction);
        sqVpp(v);
        // The ground goes to whichever side the VPP did not take.
        sqGnd(v != s1 ? s1 : s2);
        return;
    }
    bool e1 = sqRouteExpress(link, 1), e2 = sqRouteExpress(link, 2);
    // Each pair is filled for an express route alone, and the branches below read a pair just in
    // that case.
    uint32_t a[2], b[2];
    if (e1) getExpWireDriverSubShift(link, 1, a);
    if (e2) getExpWireDriverSubShift(link, 2, b);
    if (e1 && e2) {
        // The choice is made between the first sub-shifts; the second of each wire follows its
        // first, so both passes of a wire get the same kind of supply.
        uint32_t p = sqChooseExpVppSubShift(link, a[0], b[0], direction);
        if (p != a[0]) {
            sqVpp(b[0]); sqVpp(b[1]); sqGnd(a[0]); sqGnd(a[1]);
        } else {
            sqVpp(a[0]); sqVpp(a[1]); sqGnd(b[0]); sqGnd(b[1]);
        }
    } else if (e1) {
        uint32_t p = sqChooseExpVppSubShift(link, a[0], s2, direction);
        if (p != s2) {
            sqGnd(s2); sqVpp(a[0]); sqVpp(a[1]);
        } else {
            // The plain route won, so it alone gets VPP and both sub-shifts of the express wire
            // are grounded.
            sqVpp(s2); sqGnd(a[0]); sqGnd(a[1]);
        }
    } else if (e2) {
        uint32_t p = sqChooseExpVppSubShift(link, s1, b[0], direction);
        if (p != s1) {
            sqGnd(s1); sqVpp(b[0]); sqVpp(b[1]);
        } else {
            sqVpp(s1); sqGnd(b[0]); sqGnd(b[1]);
        }
    } else {
        uint32_t p = sqChooseExpVppSubShift(link, s1, s2, direction);
        sqVpp(p);
        sqGnd(p != s1 ? s1 : s2);
    }
}

/*
** The sub-shift sets of a multi-link assignment.
*/
struct sqSets {
    uint16_t vpp, gnd;   /* members in use */
    // Read from the VPP array and used as the limit for both sets.
    uint16_t room;       /* slots of each set */
};

// Looks at the first count entries, so what an earlier assignment left beyond them does not
// matter.
static bool sqSetHas(uint32_t set, uint16_t count, uint32_t subShift)
{
    for (uint16_t k = 0; k < count; k++)
        if (sqgSubShiftArraySubShift(set, k) == subShift) return true;
    return false;
}

static bool sqSetAppend(uint32_t set, uint16_t &count, uint16_t room, uint32_t subShift)
{
    // A full set is left as it was; the caller gives up the whole assignment on false.
    if (count >= room) return false;
    sqsSubShiftArraySubShift(set, count++, subShift);
    return true;
}

/* The supply sides of a cross link: VPP-A, VPP-B, GND-A, GND-B (none where there is no second). */
static void sqCrossLinkSupplySubShifts(uint32_t link, uint8_t direction, uint32_t out[4])
{
    uint32_t s1 = sqGetWireDriverSubShift(sqRouteWireOf(link, 1));
    uint32_t s2 = sqGetWireDriverSubShift(sqRouteWireOf(link, 2));
    bool e1 = sqRouteExpress(link, 1), e2 = sqRouteExpress(link, 2);
    bool fam2 = dbgCurrentFamilyType() == 2;
    out[0] = out[1] = out[2] = out[3] = sq0SubShift;
    uint32_t a[2], b[2];
    if (e1 && e2) {
        getExpWireDriverSubShift(link, 1, a);
        getExpWireDriverSubShift(link, 2, b);
        uint32_t p = sqChooseExpVppSubShift(link, a[0], b[0], direction);
        out[0] = p;
        // Each second slot stays with its own wire: if a[0] is picked, the result is a[0], a[1],
        // b[0], b[1]; if b[0] is picked, the pairs change places.
        out[1] = p != b[0] ? a[1] : b[1];
        out[2] = p != b[0] ? b[0] : a[0];
        out[3] = p != b[0] ? b[1] : a[1];
    } else if (e1 || e2) {
        uint32_t subshifts1[2];
        getExpWireDriverSubShift(link, e1 ? 1 : 2, subshifts1);
        // On family 2 both passes of an express wire must share one sub-shift. It is entered once
        // and the second slot stays empty, since the same member twice would need two supplies.
        if (fam2) utAssertTrue(subshifts1[0] == subshifts1[1]);
        uint32_t plain = e1 ? s2 : s1;   /* the route that is not express */
        uint32_t p = e1 ? sqChooseExpVppSubShift(link, subshifts1[0], s2, direction)
                        : sqChooseExpVppSubShift(link, s1, subshifts1[0], direction);
        out[0] = p;
        // The side not picked becomes the ground. The express wire's second sub-shift then joins
        // whichever kind its first one got.
        out[2] = p != plain ? plain : subshifts1[0];
        if (!fam2) {
            if (p != plain) out[1] = subshifts1[1];
            else out[3] = subshifts1[1];
        }
    } else {
        uint32_t p = sqChooseExpVppSubShift(link, s1, s2, direction);
        out[0] = p;
        out[2] = p != s1 ? s1 : s2;
    }
}

static bool sqBuildSupplySets(uint32_t link, uint16_t n, uint8_t followList, uint8_t direction, sqSets &sets)
{
    uint32_t vs = sqVppSubShiftSet, gs = sqGndSubShiftSet;
    sets.vpp = sets.gnd = 0;
    // n counts the links after the first, so n = 2 takes three links. A list that ends sooner is
    // accepted with the links it has.
    for (uint32_t k = 0; k <= n && link != db0Link; k++) {
        uint32_t sides[4]; /* VPP-A, VPP-B, GND-A, GND-B */
        if (!sqgLinkIsCross(link)) {
            uint32_t s1 = sqGetWireDriverSubShift(sqRouteWireOf(link, 1));
            uint32_t s2 = sqGetWireDriverSubShift(sqRouteWireOf(link, 2));
            sides[0] = sqChooseVppSubShift(link, s1, s2, direction);
            sides[2] = sides[0] == s1 ? s2 : s1;
            sides[1] = sides[3] = sq0SubShift;
        } else {
            sqCrossLinkSupplySubShifts(link, direction, sides);
        }
        // Two links that need the same sub-shift for the same kind of supply cannot be programmed
        // together. All of a link's sides are tested before its first is added. A sub-shift wanted
        // as VPP by one link and as ground by another passes here and fails later in sqAssignGnds.
        if (sqSetHas(vs, sets.vpp, sides[0]) || sqSetHas(gs, sets.gnd, sides[2])) return false;
        if (sides[1] != sq0SubShift && sqSetHas(vs, sets.vpp, sides[1])) return false;
        if (sides[3] != sq0SubShift && sqSetHas(gs, sets.gnd, sides[3])) return false;
        if (!sqSetAppend(vs, sets.vpp, sets.room, sides[0])) return false;
        if (sides[1] != sq0SubShift && !sqSetAppend(vs, sets.vpp, sets.room, sides[1])) return false;
        if (!sqSetAppend(gs, sets.gnd, sets.room, sides[2])) return false;
        if (sides[3] != sq0SubShift && !sqSetAppend(gs, sets.gnd, sets.room, sides[3])) return false;
        // The two lists are separate: followList picks the sequence link, otherwise the design's
        // own list of programmed links is walked.
        link = followList ? sqgLinkfSequLink(link) : dbnDesignProgLink(link);
    }
    uint32_t family = dbgCurrentFamilyType();
    if (family != 5 && family != 4 && family != 2) {
        for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub)) {
            uint32_t shift = sqoShiftSubShift(sub);
            utAssertTrue(sqtShiftExists(shift));
            // In these families each sub-shift of a held register needs a VPP of its own beside
            // those of the links. One that a link already uses, on either side, makes the set
            // impossible.
            if (!sqgShiftHold(shift)) continue;
            if (sqSetHas(vs, sets.vpp, sub) || sqSetHas(gs, sets.gnd, sub)) return false;
            if (!sqSetAppend(vs, sets.vpp, sets.room, sub)) return false;
        }
    }
    // The stored counts change on success alone; the next assignment uses them to know how many
    // slots to clear.
    sqsSubShiftArrayNumSubShift(vs, sets.vpp);
    sqsSubShiftArrayNumSubShift(gs, sets.gnd);
    return true;
}

// Tells how many supplies the sub-shift could take. sqAssignVpps serves the member with the
// smallest number first.
static uint32_t getNumOfVpps(uint32_t subShift)
{
    uint32_t mask = sqSubShiftMask(subShift), n = sqNumSupplies(), count = 0;
    for (uint32_t v = 1; v <= n; v++) count += sqMaskAllows(mask, v);
    if (count == 0) utExit("getNumOfVpps: Shift %s has none available VPP", sqSymText(sqgShiftNameSym(sqoShiftSubShift(subShift))));
    return count;
}

static bool sqSubShiftCanTakeVpp(uint32_t subShift, uint32_t v)
{
    if (v < 1 || v > 8) utExit("Invalid VPP value passed");
    return sqMaskAllows(sqSubShiftMask(subShift), v);
}

// Entry v holds how many members could take supply v; entry 0 is unused, hence 9 entries for 8
// supplies. If one member allows 1 and 2 and another just 2, counts[1] is 1 and counts[2] is 2.
static void sqCountVppCandidates(uint16_t counts[9], uint16_t members)
{
    memset(counts, 0, 9 * sizeof counts[0]);
    uint32_t n = sqNumSupplies();
    for (uint16_t k = 0; k < members; k++) {
        uint32_t subshift = sqgSubShiftArraySubShift(sqVppSubShiftSet, k);
        utAssertTrue(sqtSubShiftExists(subshift));
        uint32_t mask = sqSubShiftMask(subshift);
        for (uint32_t v = 1; v <= n; v++)
            if (sqMaskAllows(mask, v)) counts[v]++;
    }
}

static bool sqSubShiftSetUsesSupply(uint32_t set, uint16_t count, uint32_t v)
{
    for (uint16_t k = 0; k < count; k++)
        if (sqgSubShiftSupplyValue(sqgSubShiftArraySubShift(set, k)) == v) return true;
    return false;
}

// Picks the unused supply that the fewest members could take, the lower value on a tie, and
// returns 0 when none is left. Supplies with a count of 0 are passed over because no waiting
// member can use them.
static uint32_t sqChooseVpp(uint32_t set, uint16_t count, const uint16_t counts[9])
{
    uint32_t best = 0, n = sqNumSupplies();
    uint16_t bestCount = UINT16_MAX;
    for (uint32_t v = 1; v <= n; v++) {
        if (sqSubShiftSetUsesSupply(set, count, v)) continue;
        if (counts[v] != 0 && counts[v] < bestCount) {
            best = v;
            bestCount = counts[v];
        }
        // No usable count is lower than 1, so the search can stop there.
        if (bestCount < 2) break;
    }
    return best;
}

// Shares the VPPs out greedily, scarcest first. Say member A allows 1 and 2, and B just 2: supply
// 1 has the lower count and goes to A, the counts drop to 0 and 1, and supply 2 is left for B.
// Going by set order and lowest value would fail if A allowed 2 and 3 and stood before B.
static bool sqAssignVpps(uint32_t set, uint16_t count, uint16_t counts[9])
{
    uint32_t n = sqNumSupplies();
    // A round gives out at most one supply, so as many rounds as supplies are enough.
    for (uint32_t round = 0; round < n; round++) {
        uint32_t v = sqChooseVpp(set, count, counts);
        if (v == 0) continue;
        uint32_t pick = sq0SubShift, fewest = UINT32_MAX;
        for (uint16_t k = 0; k < count; k++) {
            uint32_t sub = sqgSubShiftArraySubShift(set, k);
            // Members that already hold a value are skipped. This is why supply values must be
            // clear beforehand: a leftover would count as served.
            if (sqgSubShiftSupplyValue(sub) != 0 || !sqSubShiftCanTakeVpp(sub, v)) continue;
            uint32_t allowed = getNumOfVpps(sub);
            // The member with the fewest choices goes first, as the others have more supplies to
            // fall back on; on a tie the earlier member wins.
            if (allowed < fewest) {
                pick = sub;
                fewest = allowed;
            }
        }
        if (pick == sq0SubShift) continue;
        sqsSubShiftSupplyValue(pick, v);
        // The served member no longer competes, so it is taken out of the count of every supply it
        // could have used, not just the one it got.
        uint32_t mask = sqSubShiftMask(pick);
        for (uint32_t w = 1; w <= n; w++)
            if (sqMaskAllows(mask, w) && counts[w] > 0) counts[w]--;
    }
    // Having more members than supplies, or masks that overlap too much, shows up here as a member
    // still at 0.
    for (uint16_t k = 0; k < count; k++)
        if (sqgSubShiftSupplyValue(sqgSubShiftArraySubShift(set, k)) == 0) return false;
    return true;
}

static bool sqAssignGnds(uint32_t set, uint16_t count)
{
    for (uint16_t k = 0; k < count; k++) {
        uint32_t sub = sqgSubShiftArraySubShift(set, k);
        uint32_t g = findNewGnd();
        // A value already present means the sub-shift is also on the VPP side, or was not reset;
        // overwriting it would lose that supply. Running out of grounds does not come back as 0
        // but ends the program in findNewGnd.
        if (g == 0 || sqgSubShiftSupplyValue(sub) != 0) return false;
        sqsSubShiftSupplyValue(sub, g);
    }
    return true;
}

void sqCheckUniqueSupplyValue(uint32_t set, uint16_t count)
{
    for (uint16_t i = 0; i < count; i++) {
        uint32_t v = sqgSubShiftSupplyValue(sqgSubShiftArraySubShift(set, i));
        // Members without a supply have value 0 and are not compared, so several of them do not
        // clash.
        for (uint16_t j = i + 1; v != 0 && j < count; j++)
            if (sqgSubShiftSupplyValue(sqgSubShiftArraySubShift(set, j)) == v)
                utExit("sqCheckUniqueSupplyValue: failed");
    }
}

static bool sqAssignMultiSupplyValues(uint32_t link, uint16_t n, uint8_t followList, uint8_t direction)
{
    sqSets sets;
    sets.room = (uint16_t)sqgSubShiftArraysSubShift_(sqVppSubShiftSet);
    for (uint32_t set : {sqVppSubShiftSet, sqGndSubShiftSet})
        for (uint16_t k = 0; k < sqgSubShiftArrayNumSubShift(set); k++) sqsSubShiftArraySubShift(set, k, sq0SubShift);
    // No supply value has been written yet at this point, so a failure needs no reset.
    if (!sqBuildSupplySets(link, n, followList, direction, sets)) return false;
    uint16_t counts[9];
    sqCountVppCandidates(counts, sets.vpp);
    // VPPs must come first: the ground step finds a sub-shift that sits in both sets by the VPP
    // value it already holds.
    if (!sqAssignVpps(sqVppSubShiftSet, sets.vpp, counts) || !sqAssignGnds(sqGndSubShiftSet, sets.gnd)) {
        // Some members may already hold a supply; left in place, those values would make a later
        // attempt skip or refuse them.
        sqResetSupplyValues();
        return false;
    }
    sqCheckUniqueSupplyValue(sqVppSubShiftSet, sets.vpp);
    sqCheckUniqueSupplyValue(sqGndSubShiftSet, sets.gnd);
    return true;
}

bool sqAssignSupplyValues(uint32_t link, uint16_t n, uint8_t followList, uint8_t direction)
{
    // n = 0 means one link. On a 4-supply part even that goes through the sets, and so can return
    // false, whereas the single-link way below returns true or ends the program.
    if (sqNumSupplies() == 4 || n > 0) return sqAssignMultiSupplyValues(link, n, followList, direction);
    sqAssignSingleLinkSupplies(link, direction);
    return true;
}

void sqLogUnassignableLinks(uint32_t link, uint16_t n, uint8_t direction)
{
    utLogDebug(direction == 0 ? "Cannot assign Vpps(TD) for links:" : "Cannot assign Vpps(BU) for links:");
    // Walks the design's list, so for links gathered with followList 1 the names could be those of
    // other links.
    for (uint32_t k = 0; k <= n && link != db0Link; k++, link = dbnDesignProgLink(link))
        utLogDebug("%s", dbgLinkName(link));
}

void sqCheckSupplies(uint32_t link, uint16_t n)
{
    for (uint32_t a = sqSequencerBlock.SubShiftFirst; a != sq0SubShift; a = sqnSubShift_(a))
        for (uint32_t b = sqnSubShift_(a); b != sq0SubShift; b = sqnSubShift_(b))
            if (sqgSubShiftSupplyValue(a) != 0 && sqgSubShiftSupplyValue(a) == sqgSubShiftSupplyValue(b))
                utExit("checkSubShifts: Two shifts have the same supply value");
    uint32_t expected = 0, actual = 0;
    // Each route needs one supply and an express route one more. Two links, one of them with a
    // single express route, make 2 + 3 = 5.
    for (uint32_t k = 0; k <= n && link != db0Link; k++, link = dbnDesignProgLink(link))
        expected += 2 + sqRouteExpress(link, 1) + sqRouteExpress(link, 2);
    for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub)) {
        uint32_t shift = sqoShiftSubShift(sub);
        // Held registers are left out because their VPPs come on top of what the links need and
        // would spoil the comparison.
        if (sqgSubShiftSupplyValue(sub) != 0 && shift != sq0Shift && !sqgShiftHold(shift)) actual++;
    }
    if (expected != actual) utExit("checkNumSupplys: Number of supplys do not match!");
}
