/*
** sqsets.cpp -- the set-forming passes of multi-bit sequencing over the
** region lists (sqseq2.h).
*/
#include <initializer_list>

#include "db/dblink.h"
#include "dbmain.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqpath.h"
#include "sq/sqseq2.h"
#include "sqsequencer.h"

// findSetLink compares both limits with its count of failed trials. With 5 tries in all, a default
// type stops before the switch to SQ_CROSSLINK can happen; another type spends failures 1 to 5 on
// its own type and 6 to 10 on cross links.
#define SQ_MAX_TYPED 5         /* tries that take only the requested type */
#define SQ_DEFAULT_TRIES 5     /* tries in all for a default link type */
#define SQ_OTHER_TRIES 10      /* tries in all for the other types and for pass links */

enum { LT = 0, LB = 1, RT = 2, RB = 3 };

/* A region list by quadrant and its two bits. */
static SqLinkList *sqList(uint32_t q, uint32_t j, uint32_t k)
{
    return &sqRegionLists[sqRegionIndex(q, j, k)];
}

/* The four quadruples, by (quadrant, j, k) of their lists. */
static const uint8_t sqQuadruples[4][4][3] = {
    {{LT, 0, 0}, {RB, 1, 1}, {LB, 1, 0}, {RT, 0, 1}},
    {{LB, 0, 0}, {RT, 1, 1}, {LT, 1, 0}, {RB, 0, 1}},
    {{LT, 0, 1}, {RB, 1, 0}, {LB, 1, 1}, {RT, 0, 0}},
    {{LB, 0, 1}, {RT, 1, 0}, {LT, 1, 1}, {RB, 0, 0}},
};

/* The eight pairs of the default links of part types 8 and 9. */
static const uint8_t sqPairs[8][2][3] = {
    {{LT, 0, 0}, {RB, 1, 1}}, {{LB, 1, 0}, {RT, 0, 1}}, {{LB, 0, 0}, {RT, 1, 1}}, {{LT, 1, 0}, {RB, 0, 1}},
    {{LT, 0, 1}, {RB, 1, 0}}, {{LB, 1, 1}, {RT, 0, 0}}, {{LB, 0, 1}, {RT, 1, 0}}, {{LT, 1, 1}, {RB, 0, 0}},
};

// The order of the lists in a quadruple matters: the first list that yields a link supplies the
// head of the set, and later lists are searched only for links that fit those already chosen.
static void sqQuadruple(int n, SqLinkList &out, uint16_t type, uint16_t dist, uint16_t minSetSize)
{
    const uint8_t(*q)[3] = sqQuadruples[n];
    sequenceQuadSets(sqList(q[0][0], q[0][1], q[0][2]), sqList(q[1][0], q[1][1], q[1][2]),
                     sqList(q[2][0], q[2][1], q[2][2]), sqList(q[3][0], q[3][1], q[3][2]), out, type, dist,
                     minSetSize);
}

// The counters hold links, not sets: a set of three adds 3 to sqSeqCounters[2], so the plain sum
// is the number of links placed.
static uint32_t sqPlaced(void)
{
    return sqSeqCounters[0] + sqSeqCounters[1] + sqSeqCounters[2] + sqSeqCounters[3];
}

// The tests are ordered: family 2 wins over the part types, and part types 23, 27 and 28 win over
// family 1. With 40 horizontal channels those part types get 21 and family 1 gets 11; the
// remaining parts get half their rows.
uint16_t sqSetDistance(void)
{
    uint32_t rows = dbgPartNumLRow(dbPart) + dbgPartNumBotRRow(dbPart) + dbgPartNumTopRRow(dbPart);
    uint32_t t = sqCurrentPartType(), numH = dbgPartNumHChan(dbPart);
    bool t232728 = t == 23 || t == 27 || t == 28;
    if (sqCurrentFamily() == 2) return (uint16_t)rows;
    if (t232728) return (uint16_t)(numH / 2 + 1);
    if (sqCurrentFamily() == 1) return (uint16_t)(numH / 4 + 1);
    return (uint16_t)(rows / 2);
}

/* ---- position tests and trial programming ---- */

static void sqAssertCross(uint32_t link)
{
    if (!sqgLinkIsCross(link)) utAssert(UT_FILE, (uint16_t)__LINE__, "sqtLinkIsCross(link)");
}

// The window is open and twice dist wide on either side: dist 2 accepts offsets -3 to 3. With 40
// channels and dist 11 the middle is 20 and offsets up to 21 pass, so even channel 0 is inside.
// Family 2 measures from channel numH - 1 instead of the middle.
bool linkIsNearMidHChan(uint32_t link, uint16_t dist)
{
    sqAssertCross(link);
    uint32_t numH = dbgPartNumHChan(dbPart);
    uint32_t mid = sqCurrentFamily() == 2 ? numH - 1 : numH / 2;
    int16_t d = (int16_t)(mid - sqChanNum(sqWireChan(sqLinkHorzWire(link))));
    return -2 * (int)dist < d && d < 2 * (int)dist;
}

// Keeps out the middle vertical channel and two on either side: with 20 channels the middle is 10,
// and 8 to 12 are refused.
bool linkIsAwayFromMidVChan(uint32_t link)
{
    sqAssertCross(link);
    uint32_t mid = dbgPartNumVChan(dbPart) / 2;
    int16_t d = (int16_t)(mid - sqChanNum(sqWireChan(sqLinkVertWire(link))));
    return d >= 3 || d <= -3;
}

// Orders the two wires by bundle start, then tests whether the stretch from the lower start to the
// upper stop contains the halfway point. Touching counts as spanning: with half 10, a stretch of 4
// to 10 returns true. The unit is columns or horizontal channels, depending on the orientation of
// the lower wire's channel.
bool passLinkSpansMiddle(uint32_t link)
{
    uint32_t w1 = sqLinkWire1(link), w2 = sqLinkWire2(link);
    bool swap = sqWireBundStart(w2) < sqWireBundStart(w1);
    uint32_t lower = swap ? w2 : w1, upper = swap ? w1 : w2;
    uint32_t half = sqChanOrient(sqWireChan(lower)) == 2 ? dbgPartNumLCol(dbPart) / 2u : dbgPartNumHChan(dbPart) / 2u;
    return !(sqWireBundStart(lower) > half || sqWireBundStop(upper) < half);
}

// Trial programming: the bits of the link and its partners must all be generated before the path
// check, as it judges them together. They are cleared again whatever the result, so a trial leaves
// no bits behind for the next one. With no partners the link is tested alone.
bool linkSetIsProgrammable(uint32_t link, uint32_t m1, uint32_t m2, uint32_t m3)
{
    uint32_t partners[3];
    uint16_t n = 0;
    sqGenLinkBits(link);
    for (uint32_t m : {m1, m2, m3})
        if (m != db0Link) {
            sqGenLinkBits(m);
            partners[n++] = m;
        }
    bool ok = sqCheckMultiLinkPath(link, partners, n);
    sqClearLinkBits(link);
    for (uint16_t i = 0; i < n; i++) sqClearLinkBits(partners[i]);
    return ok;
}

// Returns the first link in list order that can join m1 to m3, any of which may be db0Link. Only
// failed trials count towards maxTries; links dropped by the cheaper position, column and type
// tests cost nothing. pred is written only on success and is what sqRemoveLink needs to unchain
// the link, db0Link meaning the head of the list.
uint32_t findSetLink(const SqLinkList &list, uint32_t m1, uint32_t m2, uint32_t m3, uint16_t maxTyped,
                     uint16_t maxTries, uint16_t type, uint16_t dist, uint32_t &pred)
{
    uint16_t cols[3];
    const uint32_t ms[3] = {m1, m2, m3};
    // 65535 stands for an absent member, so the column comparison below needs no separate test for
    // it.
    for (int i = 0; i < 3; i++) cols[i] = ms[i] != db0Link ? sqgLinkCol(ms[i]) : 65535;
    uint16_t rejected = 0;
    uint32_t p = db0Link;
    // p advances on continue as well, so it stays the direct predecessor in the list and not the
    // last link tried.
    for (uint32_t l = list.first; l != db0Link; p = l, l = dbnDesignProgLink(l)) {
        if (rejected >= maxTries) return db0Link;
        if (!sqgLinkIsCross(l) || !linkIsNearMidHChan(l, dist)) continue;
        if (!linkIsAwayFromMidVChan(l) && !isDefaultLinkType(type)) continue;
        uint16_t col = sqgLinkCol(l);
        // Members of a set need different columns. This also stops a link already chosen from
        // being picked again.
        if (col == cols[0] || col == cols[1] || col == cols[2]) continue;
        if (!isLinkOfType(l, rejected < maxTyped ? type : (uint16_t)SQ_CROSSLINK)) continue;
        if (linkSetIsProgrammable(l, m1, m2, m3)) {
            pred = p;
            return l;
        }
        rejected++;
    }
    return db0Link;
}

// Pass links have no column or distance rule here; they must only be no cross link, keep off the
// middle and pass the trial. pred works as in findSetLink.
uint32_t findPassSetLink(const SqLinkList &list, uint32_t m1, uint32_t m2, uint32_t m3, uint16_t maxTries,
                         uint32_t &pred)
{
    uint16_t rejected = 0;
    uint32_t p = db0Link;
    for (uint32_t l = list.first; l != db0Link; p = l, l = dbnDesignProgLink(l)) {
        if (rejected >= maxTries) return db0Link;
        if (sqgLinkIsCross(l) || passLinkSpansMiddle(l)) continue;
        if (linkSetIsProgrammable(l, m1, m2, m3)) {
            pred = p;
            return l;
        }
        rejected++;
    }
    return db0Link;
}

/* ---- sets ---- */

/* Places a found set: NumMultiBit on its first, the counter of its size, progress. */
static void sqCountSet(uint32_t first, uint16_t count)
{
    // The field holds the followers, so a set of three stores 2. The caller must append this link
    // first and the others directly after it.
    dbsLinkNumMultiBit(first, (uint16_t)(count - 1));
    sqSeqCounters[count - 1] += count;
    hkSetProgressPos(sqPlaced());
}

// Builds sets with at most one link from each list until no list yields any. A null list is
// skipped, which is how pairs are formed. The lists must be distinct: the predecessors are noted
// during the search and used only after the whole set is known, so removing one member must not
// change another's predecessor.
void sequenceQuadSets(SqLinkList *l1, SqLinkList *l2, SqLinkList *l3, SqLinkList *l4, SqLinkList &out,
                      uint16_t type, uint16_t dist, uint16_t minSetSize)
{
    utAssertTrue(minSetSize > 0);
    if (utAbortFlag) return;
    uint16_t maxTries = isDefaultLinkType(type) ? SQ_DEFAULT_TRIES : SQ_OTHER_TRIES;
    uint16_t maxSet = getLinkTypeMaxSet(type);
    SqLinkList *lists[4] = {l1, l2, l3, l4};
    SqLinkList deferred[4];
    for (SqLinkList &d : deferred) sqEmptyLinkList(d);
    for (;;) {
        uint32_t x[4] = {db0Link, db0Link, db0Link, db0Link}, pred[4] = {db0Link, db0Link, db0Link, db0Link};
        uint16_t count = 0;
        uint32_t first = db0Link;
        for (int i = 0; i < 4; i++) {
            if (!lists[i] || (i == 0 ? maxSet == 0 : count >= maxSet)) continue;
            x[i] = findSetLink(*lists[i], i > 0 ? x[0] : db0Link, i > 1 ? x[1] : db0Link, i > 2 ? x[2] : db0Link,
                               SQ_MAX_TYPED, maxTries, type, dist, pred[i]);
            if (x[i] == db0Link) continue;
            if (first == db0Link) first = x[i];
            count++;
        }
        if (count == 0) break;
        // Too small a set is parked outside its lists; left in place, the next round would find
        // the same links again and the loop would not end.
        if (count < minSetSize) {
            for (int i = 0; i < 4; i++)
                if (x[i] != db0Link) sqAppendLink(sqRemoveLink(x[i], pred[i], *lists[i]), deferred[i]);
            continue;
        }
        sqCountSet(first, count);
        if (hkCheckAbort()) {
            utAbortFlag = 1;
            return;
        }
        // Appending in index order keeps the link that carries NumMultiBit ahead of its followers.
        for (int i = 0; i < 4; i++)
            if (x[i] != db0Link) {
                sqsLinkBlown(x[i], 1);
                sqAppendLink(sqRemoveLink(x[i], pred[i], *lists[i]), out);
            }
    }
    // Parked links rejoin their lists at the end, so a later pass with other partners or a smaller
    // minimum can still place them.
    for (int i = 0; i < 4; i++)
        if (lists[i]) sqConcatLinkList(*lists[i], deferred[i]);
}

// Both the row side and the column side must differ in some way, so a region is not compatible
// with itself. With anyRow a differing Row no longer counts and only IsCrossRight can satisfy the
// row side.
bool regionsCompatible(uint32_t x, uint32_t y, bool anyRow)
{
    uint32_t rx = sqRegionRecords[x], ry = sqRegionRecords[y];
    bool rowOrRight = (sqgRegionRow(rx) != sqgRegionRow(ry) && !anyRow) ||
                      sqgRegionIsCrossRight(rx) != sqgRegionIsCrossRight(ry);
    bool colOrBot = sqgRegionColumn(rx) != sqgRegionColumn(ry) || sqgRegionIsCrossBot(rx) != sqgRegionIsCrossBot(ry);
    return rowOrRight && colOrBot;
}

// Searches strictly after region, or from 0 for SQ_NO_REGION. With an empty set the next index
// always fits.
uint32_t nextCompatibleRegion(uint32_t region, const uint32_t *setRegions, uint16_t count, bool anyRow)
{
    for (uint32_t x = region == SQ_NO_REGION ? 0 : region + 1; x < SQ_NUM_REGIONS; x++) {
        bool fits = true;
        for (uint16_t i = 0; i < count && fits; i++) fits = regionsCompatible(x, setRegions[i], anyRow);
        if (fits) return x;
    }
    return SQ_NO_REGION;
}

// Counts the set's regions by direction and by pre or post, then tests x against them. An empty
// set accepts any region.
bool passRegionFitsSet(uint32_t x, const uint32_t *setRegions, uint16_t count)
{
    uint32_t rx = sqRegionRecords[x];
    uint32_t hPre = 0, hPost = 0, vPre = 0, vPost = 0;
    for (uint16_t i = 0; i < count; i++) {
        uint32_t r = sqRegionRecords[setRegions[i]];
        bool horz = sqgRegionIsPassHorz(r) != 0, post = sqgRegionIsPassPost(r) != 0;
        if (horz && sqgRegionIsPassHorz(rx) && sqgRegionColumn(r) == sqgRegionColumn(rx)) return false;
        if (!horz && !sqgRegionIsPassHorz(rx) && sqgRegionRow(r) == sqgRegionRow(rx)) return false;
        (horz ? (post ? hPost : hPre) : (post ? vPost : vPre))++;
    }
    bool xPost = sqgRegionIsPassPost(rx) != 0;
    if (sqgRegionIsPassHorz(rx)) {
        if (hPre + hPost == 2) return false;
        // Applies to the fourth member: with two pre verticals and one pre horizontal in the set,
        // another pre horizontal is refused and a post one is accepted. The vertical branch
        // mirrors this.
        if ((vPre == 2 || vPost == 2) && ((!xPost && hPre == 1) || (xPost && hPost == 1))) return false;
    } else {
        if (vPre + vPost == 2) return false;
        if ((hPre == 2 || hPost == 2) && ((!xPost && vPre == 1) || (xPost && vPost == 1))) return false;
    }
    return true;
}

uint32_t nextCompatiblePassRegion(uint32_t region, const uint32_t *setRegions, uint16_t count)
{
    for (uint32_t x = region == SQ_NO_REGION ? 0 : region + 1; x < SQ_NUM_REGIONS; x++)
        if (passRegionFitsSet(x, setRegions, count)) return x;
    return SQ_NO_REGION;
}

/* Sets across regions: the default-type rules with findSetLink, or the pass rules. */
static void sqRegionSets(SqLinkList &out, uint16_t type, uint16_t dist, uint16_t minSetSize, bool pass)
{
    utAssertTrue(minSetSize > 0);
    if (utAbortFlag) return;
    uint16_t maxTries = pass || !isDefaultLinkType(type) ? SQ_OTHER_TRIES : SQ_DEFAULT_TRIES;
    uint16_t maxSet = getLinkTypeMaxSet(pass ? (uint16_t)SQ_PASSLINK : type);
    // Part type 9 ignores differing rows for every link type, part type 8 only for the default
    // types.
    bool anyRow = (isDefaultLinkType(type) && sqCurrentPartType() == 8) || sqCurrentPartType() == 9;
    SqLinkList deferred[SQ_NUM_REGIONS];
    for (SqLinkList &d : deferred) sqEmptyLinkList(d);
    for (uint32_t r = 0; r < SQ_NUM_REGIONS; r++) {
        for (;;) {
            uint32_t set[4] = {db0Link, db0Link, db0Link, db0Link}, regs[4] = {0, 0, 0, 0}, preds[4] = {0, 0, 0, 0};
            uint16_t count = 0;
            // Regions are visited in ascending order, so a set takes at most one link from a
            // region and the noted predecessors stay valid until removal. A region without a
            // fitting link is passed over; the first member may therefore come from a region after
            // r.
            for (uint32_t rr = r; count < maxSet && rr != SQ_NO_REGION;) {
                uint32_t pred = db0Link;
                uint32_t x = pass ? findPassSetLink(sqRegionLists[rr], set[0], set[1], set[2], maxTries, pred)
                                  : findSetLink(sqRegionLists[rr], set[0], set[1], set[2], SQ_MAX_TYPED, maxTries,
                                                type, dist, pred);
                if (x != db0Link) {
                    set[count] = x;
                    regs[count] = rr;
                    preds[count] = pred;
                    count++;
                }
                rr = pass ? nextCompatiblePassRegion(rr, regs, count) : nextCompatibleRegion(rr, regs, count, anyRow);
            }
            // Nothing was found from r onwards. Otherwise the round takes its links out of the
            // region lists, parked or placed, so the loop ends.
            if (set[0] == db0Link) break;
            if (count < minSetSize) {
                for (uint16_t i = 0; i < count; i++)
                    sqAppendLink(sqRemoveLink(set[i], preds[i], sqRegionLists[regs[i]]), deferred[regs[i]]);
            } else {
                sqCountSet(set[0], count);
                for (uint16_t i = 0; i < count; i++) {
                    sqsLinkBlown(set[i], 1);
                    sqAppendLink(sqRemoveLink(set[i], preds[i], sqRegionLists[regs[i]]), out);
                }
            }
            if (hkCheckAbort()) {
                utAbortFlag = 1;
                return;
            }
        }
    }
    for (uint32_t r = 0; r < SQ_NUM_REGIONS; r++) sqConcatLinkList(sqRegionLists[r], deferred[r]);
}

void sequenceRegionSets(SqLinkList &out, uint16_t type, uint16_t dist, uint16_t minSetSize)
{
    sqRegionSets(out, type, dist, minSetSize, false);
}

// The region pass works on the same lists and so sees only what the quadruples left. After a
// cancel the remaining calls return at once through utAbortFlag, and what was already appended to
// out still reaches the caller's list.
void sequenceLinkType(SqLinkList &list, uint16_t type, uint16_t minSetSize)
{
    uint16_t dist = sqSetDistance();
    SqLinkList out;
    sqEmptyLinkList(out);
    for (int n = 0; n < 4; n++) sqQuadruple(n, out, type, dist, minSetSize);
    sequenceRegionSets(out, type, dist, minSetSize);
    sqConcatLinkList(list, out);
}

// Widens the window step by step, so links near the middle channel are grouped before those
// further out.
void sequenceDefaultsByDistance(SqLinkList &list, uint16_t type, uint16_t minSetSize)
{
    uint16_t maxDist = sqSetDistance();
    bool family24 = sqCurrentFamily() == 4 || sqCurrentFamily() == 2;
    SqLinkList out;
    sqEmptyLinkList(out);
    for (uint16_t dist = 2; dist <= maxDist;) {
        // Quadruples need at least two links here whatever minSetSize is; single links go back and
        // can be placed by the region pass if minSetSize is 1.
        for (int n = 0; n < 4; n++) sqQuadruple(n, out, type, dist, 2);
        sequenceRegionSets(out, type, dist, minSetSize);
        // For families 2 and 4 a last step of 3 lands exactly on an odd maximum: with maxDist 9
        // the distances are 2, 4, 6, 9. Other families run 2, 4, 6, 8 and stop.
        dist = (uint16_t)(dist + (family24 && maxDist - dist == 3 ? 3 : 2));
    }
    sqConcatLinkList(list, out);
}

void sequenceDefaultPairs(SqLinkList &list, uint16_t type, uint16_t minSetSize)
{
    uint16_t dist =
        (uint16_t)((dbgPartNumLRow(dbPart) + dbgPartNumBotRRow(dbPart) + dbgPartNumTopRRow(dbPart)) / 2);
    SqLinkList out;
    sqEmptyLinkList(out);
    // These pairs are the quadruples of sqQuadruples cut in half. The two null lists limit a set
    // to two links; larger sets can come only from the region pass below.
    for (const auto &p : sqPairs)
        sequenceQuadSets(sqList(p[0][0], p[0][1], p[0][2]), sqList(p[1][0], p[1][1], p[1][2]), nullptr, nullptr, out,
                         type, dist, 2);
    sequenceRegionSets(out, type, dist, minSetSize);
    sqConcatLinkList(list, out);
}

/* The debug line of every link of the type left un-Blown. */
static void sqLogUnsequenced(uint16_t type, const char *format)
{
    // Relies on the passes setting Blown as they place a link, so it must run after the pass for
    // the type.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link))
        if (!sqgLinkBlown(link) && isLinkOfType(link, type)) utLogDebug(format, dbgLinkName(link));
}

// Side links go first, then the regular ones, then those next to a VCLOCK bundle. The part decides
// how the last two are handled; a part that is neither in family 1 nor among the listed types nor
// 8 or 9 ends in utExit.
void sequenceDefaults(SqLinkList &list, uint16_t minSetSize)
{
    static const uint32_t byDistance[] = {10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28};
    sequenceLinkType(list, SQ_SIDEDEFLINK, minSetSize);
    sqLogUnsequenced(SQ_SIDEDEFLINK, "SQ_SIDEDEFLINK not sequenced link is %s");
    bool distance = sqCurrentFamily() == 1;
    for (uint32_t t : byDistance) distance = distance || t == sqCurrentPartType();
    if (distance) {
        sequenceDefaultsByDistance(list, SQ_REGDEFLINK, minSetSize);
        sqLogUnsequenced(SQ_REGDEFLINK, "SQ_REGDEFLINK not sequenced link is %s");
        sequenceDefaultsByDistance(list, SQ_PRIMCLKDEFLINK, minSetSize);
        sqLogUnsequenced(SQ_PRIMCLKDEFLINK, "SQ_PRIMCLKDEFLINK not sequenced link is %s");
    } else if (sqCurrentPartType() == 8 || sqCurrentPartType() == 9) {
        sequenceDefaultPairs(list, SQ_REGDEFLINK, minSetSize);
        sequenceDefaultPairs(list, SQ_PRIMCLKDEFLINK, minSetSize);
    } else {
        utExit("sequenceDefaults: unknownPartName");
    }
}

void sequencePortLinks(SqLinkList &list, bool output, uint16_t minSetSize)
{
    sequenceLinkType(list, output ? SQ_OUTPORTLINK : SQ_INPORTLINK, minSetSize);
}

void sequenceCrossLinks(SqLinkList &list, uint16_t minSetSize)
{
    sequenceLinkType(list, SQ_CROSSLINK, minSetSize);
}

void sequencePassLinks(SqLinkList &list, uint16_t minSetSize)
{
    SqLinkList out;
    sqEmptyLinkList(out);
    // The distance is 0 because the pass search does not use one.
    sqRegionSets(out, SQ_PASSLINK, 0, minSetSize, true);
    sqConcatLinkList(list, out);
}
