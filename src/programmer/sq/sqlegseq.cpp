/*
** sqlegseq.cpp -- the first family's link sequencer and its undo
** (sqlegseq.h).
*/
#include "sq/sqlegseq.h"

#include <new>
#include <utility>
#include <vector>

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"
#include "sq/sqlegconn.h"
#include "sq/sqlegdeps.h"
#include "sq/sqseq2.h"
#include "sqsequencer.h"

// Set anew by each run: nonzero makes the sweeps look for partners on part types 5 and 6 and
// selects the paired and four-bit orders of the logic links.
uint8_t sqlMultiBit = 0;
uint16_t sqlTaken = 0;
// Serves two steps in turn: the counts belong to the ordering of the logic links, the marks to the
// partner search of findMultiBitLinks8KB.
sqlPortRegion sqlPortRegions[SQL_MAX_PORT_REGIONS];

/* ---- link state ---- */

bool partHasCriticalRules(void) { return sqlIn(sqlPartType(), {3, 5, 6, 7}); }

static uint16_t linkFlags(uint32_t link) { return sqLegacy.Links[link].Flags; }

static uint16_t linkRegion(uint32_t link)
{
    return (uint16_t)((linkFlags(link) & LK_REGION_MASK) >> LK_REGION_SHIFT);
}

static bool isProgrammed(uint32_t link) { return (linkFlags(link) & LK_PROGRAMMED) != 0; }

// Counting and decrementing dependencies both go through this test; if they judged a link
// differently, the counters would not return to 0.
static bool isCriticalPassLink(uint32_t link)
{
    return (linkFlags(link) & LK_PASS) && dbgLinkCritical(link) && partHasCriticalRules();
}

// The sequence is found from its end backwards. Candidates start out marked as programmed, and a
// link that is taken loses the mark for good, so the marks show the state of the part just before
// the links already taken.
void markLinkProgrammed(uint32_t link, bool programmed)
{
    uint16_t &f = sqLegacy.Links[link].Flags;
    f = programmed ? (uint16_t)(f | LK_PROGRAMMED) : (uint16_t)(f & ~LK_PROGRAMMED);
}

// Cross links are always sequenced; a pass link is left out only when its multipath link is a
// logic link, and links that are neither are not candidates.
bool linkNeedsSequencing(uint32_t link)
{
    uint16_t f = linkFlags(link);
    if (f & LK_CROSS) return true;
    if (!(f & LK_PASS)) return false;
    uint32_t m = dbfLinkMultiPathLink(link);
    return m == db0Link || !(linkFlags(m) & LK_LOGIC);
}

// The counter of a multipath link holds the critical pass links that still rely on it. With two of
// them it starts at 2, and the link cannot be taken until both are, which in the finished sequence
// puts it before them.
void countLinkDependencies(void)
{
    if (!partHasCriticalRules()) return;
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        uint32_t m = dbfLinkMultiPathLink(link);
        if (isCriticalPassLink(link) && m != db0Link) sqLegacy.Links[m].NumDependencies++;
    }
}

void decrementLinkDependencies(uint32_t link)
{
    if (!isCriticalPassLink(link)) return;
    uint32_t m = dbfLinkMultiPathLink(link);
    if (m == db0Link) return;
    uint16_t &n = sqLegacy.Links[m].NumDependencies;
    // A decrement at 0 would wrap to 65535 and block the link for the rest of the run.
    if (n == 0) utExit("decrementLinkDependencies");
    n--;
}

uint16_t sqlListLength(const SqLinkList &list)
{
    uint16_t n = 0;
    for (uint32_t l = list.first; l != db0Link; l = dbnDesignProgLink(l)) n++;
    return n;
}

void collectSequenceLinks(SqLinkList &candidates)
{
    sqEmptyLinkList(candidates);
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        if (linkNeedsSequencing(link)) {
            sqAppendLink(link, candidates);
            markLinkProgrammed(link, true);
            dbsLinkHasLinkPair(link, 0);
            dbsLinkNumMultiBit(link, 0);
        } else {
            // Logic links, and pass links that need no sequencing, count as programmed during the
            // whole search; other links count as unprogrammed.
            markLinkProgrammed(link, (linkFlags(link) & (LK_LOGIC | LK_PASS)) != 0);
        }
    }
    if (!sqlMultiBit) return;
    uint16_t n = sqlListLength(candidates);
    std::vector<uint32_t> links;
    try {
        links.reserve(n);
    } catch (const std::bad_alloc &) {
        utExit("Out of memory for local links for multi-bit randomization");
    }
    for (uint32_t l = candidates.first; l != db0Link && links.size() < n; l = dbnDesignProgLink(l)) links.push_back(l);
    // The fixed seed makes the shuffle, and with it the sequence, repeatable for the same links.
    // An empty list skips the swap loop, so the remainder by n is not reached with 0.
    utSeedRandom(SQL_SHUFFLE_SEED);
    for (uint16_t i = 0; i < n; i++) std::swap(links[i], links[utRandom() % n]);
    sqEmptyLinkList(candidates);
    for (uint32_t l : links) sqPushLink(l, candidates);
}

/* ---- trying a link ---- */

bool tryLinkMethod(uint32_t link, uint16_t method, bool newSet)
{
    hkCheckAbort();
    // Critical pass links still in the candidates rely on this link, so it cannot come after them.
    if (sqLegacy.Links[link].NumDependencies != 0) return false;
    if (sqDebug & 0x2u) utLogDebug("Trying to sequence %u: %s", (unsigned)link, dbgLinkName(link));
    bool pass = (linkFlags(link) & LK_PASS) != 0;
    // A pass link with a method other than 0 needs a multipath link that is still marked
    // programmed, that is, one not yet taken to a later place in the sequence.
    if (pass && method != 0) {
        uint32_t m = dbfLinkMultiPathLink(link);
        if (m == db0Link || !isProgrammed(m)) return false;
    }
    // The method is stored before the checks and stays after a failure. checkLinkPair and
    // checkMultiBitSet read it back, so they must follow a tryLastLink that succeeded for the
    // link.
    dbsLinkMethod(link, method);
    if (!sqGenBits(link, 0, 0, 1, newSet ? 1 : 0, 1)) return false;
    if (!checkLinkIsolation(link, false)) return false;
    // In a run for resistance measurement a pass link must also pass the power source check.
    if ((sqDebug & 0x20u) && pass) {
        sqGenBits(link, 0, 1, 1, newSet ? 1 : 0, 1);
        return checkLinkPowerSources(link);
    }
    return true;
}

bool tryLastLink(uint32_t link, bool firstPhase)
{
    // The link is tried as unprogrammed, since it is the one being programmed. Both ways out mark
    // it programmed again; only takeLink makes the change last.
    markLinkProgrammed(link, false);
    if (tryLinkMethod(link, PMNEAR, true)) {
        markLinkProgrammed(link, true);
        return true;
    }
    uint16_t f = linkFlags(link);
    // On parts with critical rules a critical link has to succeed with PMNEAR. The second phase
    // relaxes this just for cross links without LK_NEAR; a critical link without LK_CROSS is not
    // given method 0 in either phase.
    bool plainAllowed = !dbgLinkCritical(link) || !partHasCriticalRules() ||
                        (!firstPhase && (f & LK_CROSS) && !(f & LK_NEAR));
    bool ok = plainAllowed && tryLinkMethod(link, 0, true);
    markLinkProgrammed(link, true);
    return ok;
}

bool checkLinkPair(uint32_t link, uint32_t partner)
{
    // Both marks are cleared before either link is tried, because the two are programmed together.
    // The second try passes false for newSet, as it belongs to the set the first one began.
    markLinkProgrammed(link, false);
    markLinkProgrammed(partner, false);
    bool ok = tryLinkMethod(link, dbgLinkMethod(link), true) && tryLinkMethod(partner, dbgLinkMethod(partner), false) &&
              checkLinkSetIsolation(link, partner, SQL_NONE, SQL_NONE, false);
    markLinkProgrammed(link, true);
    markLinkProgrammed(partner, true);
    return ok;
}

/* Regions of one parity: on part types 5 and 6 the diagonally opposite quarter. */
static bool isPairRegion(uint32_t link, uint32_t other)
{
    // Regions must differ but agree in their lowest bit: 0 goes with 2 and 1 with 3, while 0 with
    // 1 is refused.
    uint16_t a = linkRegion(link), b = linkRegion(other);
    return a != b && (a & 1) == (b & 1);
}

uint32_t findLinkPair(uint32_t link, uint32_t &partnerPred, bool firstPhase)
{
    // The search begins behind the link, because the candidates still in front of it were refused
    // earlier in this sweep. The nearest neighbours are tried whatever their region.
    uint32_t pred = link, cur = dbnDesignProgLink(link);
    for (int k = 0; k < SQL_PAIR_NEIGHBOURS; k++, pred = cur, cur = dbnDesignProgLink(cur)) {
        if (cur == db0Link) return db0Link;
        if (tryLastLink(cur, firstPhase) && checkLinkPair(link, cur)) {
            partnerPred = pred;
            return cur;
        }
    }
    // Only links of a matching region count as tries, so the walk can run to the end of a long
    // list. pred advances over skipped links too, as the caller needs the direct predecessor to
    // remove the partner.
    for (int tries = 0; tries < SQL_PAIR_REGION_TRIES; pred = cur, cur = dbnDesignProgLink(cur)) {
        if (cur == db0Link) return db0Link;
        if (!isPairRegion(link, cur)) continue;
        tries++;
        if (tryLastLink(cur, firstPhase) && checkLinkPair(link, cur)) {
            partnerPred = pred;
            return cur;
        }
    }
    return db0Link;
}

bool checkMultiBitSet(uint32_t link, uint32_t candidate, const uint32_t *partners, uint16_t count)
{
    if (count > 2) utExit("Already have 4 bits");
    uint32_t set[4] = {link, candidate, count > 0 ? partners[0] : SQL_NONE, count > 1 ? partners[1] : SQL_NONE};
    bool ok = true;
    for (int i = 0; i < 4 && ok; i++) {
        if (set[i] == SQL_NONE) continue;
        markLinkProgrammed(set[i], false);
        // The candidate is cleared together with the link, so the first try already sees it as
        // unprogrammed; partners accepted earlier are cleared when their turn comes.
        if (i == 0) markLinkProgrammed(candidate, false);
        ok = tryLinkMethod(set[i], dbgLinkMethod(set[i]), i == 0);
    }
    if (ok) ok = checkLinkSetIsolation(set[0], set[1], set[2], set[3], false);
    // The marks are set again on failure as well, including those of links the loop did not reach.
    for (uint32_t l : set)
        if (l != SQL_NONE) markLinkProgrammed(l, true);
    return ok;
}

/* The first region of the link's region XOR 3, 6, 5, 7, 4, 2, 1 with neither mark, none (-1) when all have one. */
static int nextPartnerRegion(uint32_t link)
{
    // No step is 0, so the link's own region is not proposed. For region 5 the order is 6, 3, 0,
    // 2, 1, 7, 4.
    static const uint16_t steps[] = {3, 6, 5, 7, 4, 2, 1};
    for (uint16_t s : steps) {
        uint16_t r = (uint16_t)(linkRegion(link) ^ s);
        if (r < SQL_MAX_PORT_REGIONS && (sqlPortRegions[r].marks & 3) == 0) return r;
    }
    return -1;
}

uint16_t findMultiBitLinks8KB(uint32_t link, uint32_t *partners, uint32_t *preds, bool firstPhase)
{
    // Marks hold for one search only. Bit 0 alone stands for the link's own region or one searched
    // in vain, both bits for a region that gave a partner; either way the region is not visited
    // again, so the partners come from different regions.
    for (sqlPortRegion &r : sqlPortRegions) r.marks &= (uint16_t)~3u;
    uint16_t count = 0;
    sqlPortRegions[linkRegion(link)].marks |= 1;
    for (int attempt = 0; attempt < SQL_SET_REGION_TRIES && count < 3; attempt++) {
        int target = nextPartnerRegion(link);
        if (target < 0) break;
        uint32_t found = db0Link, pred = link, cur = dbnDesignProgLink(link);
        // The limit counts every link passed, also those of other regions.
        for (int walked = 0; walked < SQL_SET_WALK && cur != db0Link;
             walked++, pred = cur, cur = dbnDesignProgLink(cur))
            if (linkRegion(cur) == target && tryLastLink(cur, firstPhase) &&
                checkMultiBitSet(link, cur, partners, count)) {
                found = cur;
                break;
            }
        if (found == db0Link) {
            sqlPortRegions[target].marks = (uint16_t)((sqlPortRegions[target].marks & ~2u) | 1u);
            continue;
        }
        /* a chosen partner leaves the list first: its own predecessor stands in */
        for (uint16_t j = 0; j < count; j++)
            if (pred == partners[j]) pred = preds[j];
        sqlPortRegions[target].marks |= 3;
        partners[count] = found;
        preds[count] = pred;
        count++;
    }
    return count;
}

/* ---- sweeps ---- */

/* Takes the link off the candidates into the front of pass, unprogrammed. */
static void takeLink(uint32_t link, uint32_t pred, SqLinkList &candidates, SqLinkList &pass, uint16_t n)
{
    sqRemoveLink(link, pred, candidates);
    // The mark stays cleared, so links tried from now on are judged as coming before this one.
    // Removal must precede the push, because both lists are chained through the same next field of
    // the link.
    markLinkProgrammed(link, false);
    decrementLinkDependencies(link);
    sqPushLink(link, pass);
    sqlTaken++;
    hkSetProgressPos((uint32_t)n + sqlTaken);
}

bool findLastLinks(SqLinkList &candidates, SqLinkList &pass, uint16_t n, bool firstPhase)
{
    sqEmptyLinkList(pass);
    bool took = false;
    uint32_t pred = db0Link;
    for (uint32_t cur = candidates.first; cur != db0Link && !utAbortFlag;) {
        if (!tryLastLink(cur, firstPhase)) {
            pred = cur;
            cur = dbnDesignProgLink(cur);
            continue;
        }
        if (sqlMultiBit) {
            uint32_t partnerPred = db0Link;
            uint32_t partner = findLinkPair(cur, partnerPred, firstPhase);
            if (partner != db0Link) {
                // The partner is taken first, and since both are pushed to the front, it ends up
                // directly behind cur. Its mark of 1 ties it to the link before it.
                takeLink(partner, partnerPred, candidates, pass, n);
                dbsLinkHasLinkPair(partner, 1);
            }
        }
        // Read after the partner has gone, as that may have been the next link, and before cur is
        // pushed, which overwrites its next field. pred stays valid, since it is the last link
        // left behind.
        uint32_t next = dbnDesignProgLink(cur);
        takeLink(cur, pred, candidates, pass, n);
        dbsLinkHasLinkPair(cur, 0);
        took = true;
        cur = next;
    }
    return took;
}

bool findLastLinks8KB(SqLinkList &candidates, SqLinkList &pass, uint16_t n, bool firstPhase)
{
    sqEmptyLinkList(pass);
    bool took = false;
    uint32_t pred = db0Link;
    for (uint32_t cur = candidates.first; cur != db0Link && !utAbortFlag;) {
        if (!tryLastLink(cur, firstPhase)) {
            pred = cur;
            cur = dbnDesignProgLink(cur);
            continue;
        }
        uint32_t partners[3] = {db0Link, db0Link, db0Link}, preds[3] = {db0Link, db0Link, db0Link};
        uint16_t count = findMultiBitLinks8KB(cur, partners, preds, firstPhase);
        // Partners must be removed in the order they were found, because the predecessors were
        // adjusted for that: in a list L, A, B with A chosen first, B's predecessor is stored as
        // L.
        for (uint16_t i = 0; i < count; i++) {
            if (partners[i] == db0Link) utExit("findLastLinks8KB:  link does not exist!");
            takeLink(partners[i], preds[i], candidates, pass, n);
            dbsLinkNumMultiBit(partners[i], 0);
        }
        uint32_t next = dbnDesignProgLink(cur);
        takeLink(cur, pred, candidates, pass, n);
        // The leading link carries the number of partners, 0 to 3, and they follow directly behind
        // it with 0.
        dbsLinkNumMultiBit(cur, count);
        took = true;
        cur = next;
    }
    return took;
}

/* ---- ordering ---- */

void appendIoSupplyLinks(SqLinkList &list)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    uint32_t numICell = dbgCurrentPartValue(dbgPartNumICell);
    for (uint32_t pad = 1; dbIndexedICells && pad < dbNumIndexedICells; pad++) {
        uint16_t cell = dbIndexedICells[pad];
        // The table is read up to the first empty entry or the first cell that is not an IO cell.
        if (cell == db0Cell || !dbgMcellIsIO(dboMcellCell(cell))) break;
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            uint32_t wire = dboWirePort(port);
            uint32_t net = dboNetPort(port);
            if (wire == db0Wire || net == db0Net || (net != vcc && net != gnd)) continue;
            uint32_t route = dbfWireRoute(wire);
            uint32_t link = route != db0Route ? dbfRouteLink(route) : db0Link;
            // Relies on the marks set by sequLogicLinks in the same ordering, so a supply link
            // already placed there is not appended twice.
            if (link == db0Link || !sqlPlaceLinkOnce(link)) continue;
            dbsLinkHasLinkPair(link, 0);
            dbsLinkNumMultiBit(link, 0);
            sqAppendLink(link, list);
        }
        if (dbgCellIndex(cell) == numICell) break;
    }
}

/* Sweeps of one phase until one takes nothing; done gets each sweep's links in front. */
static void runPhase(SqLinkList &candidates, SqLinkList &done, uint16_t n, bool firstPhase)
{
    SqLinkList pass;
    sqEmptyLinkList(pass);
    bool type7 = sqlPartType() == 7;
    while (!utAbortFlag) {
        bool took = type7 ? findLastLinks8KB(candidates, pass, n, firstPhase)
                          : findLastLinks(candidates, pass, n, firstPhase);
        // A sweep that takes nothing leaves the marks and counters as they were, so another one
        // would fail in the same way.
        if (!took) break;
        hkCheckAbort();
        // Later sweeps find earlier places in the sequence, so their links go in front of those
        // found before.
        sqConcatLinkList(pass, done);
        done = pass;
    }
}

bool orderLinks(SqLinkList &result, SqLinkList &candidates)
{
    countLinkDependencies();
    sqEmptyLinkList(result);
    sequLogicLinks(result);
    SqLinkList done;
    sqEmptyLinkList(done);
    collectSequenceLinks(candidates);
    sqlTaken = 0;
    uint16_t n = sqlListLength(candidates);
    hkSetProgressStep(1);
    // Progress runs from n to 2n of 3n while links are taken: with 100 candidates, from 100 to 200
    // of 300.
    hkSetProgressRange(3u * n);
    hkSetProgressPos(n);
    runPhase(candidates, done, n, true);
    if (candidates.first != db0Link) {
        if (sqDebug & 0x1u) {
            logLinkList(candidates);
            utLogDebug("Starting last gasp effort ... ");
        }
        // Links taken in the first phase stay taken; the second goes on with the remaining ones
        // under the relaxed rule of tryLastLink.
        runPhase(candidates, done, n, false);
    }
    if (sqDebug & 0x8u) {
        utLogDebug("Sequenced links : ");
        logLinkList(done);
    }
    // The final order is logic and supply-line links, then the sequenced cross and pass links,
    // then the IO supply links.
    sqConcatLinkList(result, done);
    appendIoSupplyLinks(result);
    hkSetProgressStep(1);
    hkSetProgressPos(2u * n);
    return candidates.first == db0Link;
}

void logLinkList(const SqLinkList &list)
{
    for (uint32_t link = list.first; link != db0Link; link = dbnDesignProgLink(link)) {
        utLogDebug(dbgLinkCritical(link) ? "Link %s, critical" : "Link %s", dbgLinkName(link));
        uint32_t m = dbfLinkMultiPathLink(link);
        if ((linkFlags(link) & LK_PASS) && m != db0Link) utLogDebug("\tMulti path link %s", dbgLinkName(m));
        uint32_t next = dbnDesignProgLink(link);
        if (next != db0Link && dbgLinkHasLinkPair(next)) utLogDebug("PAIRED WITH ");
    }
}

/* ---- the run ---- */

void sqlSetSequencerVersion(uint16_t version)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool != db0Tool) dbsToolVersion(tool, version);
}

static void setProgrammingList(const SqLinkList &list)
{
    if (!dbtDesignExists(dbDesign)) return;
    dbDesign_fProgLink[dbDesign] = list.first;
    dbDesign_lProgLink[dbDesign] = list.last;
}

uint16_t sqLegacyVersion(void) { return SQ_SEQUENCED_VERSION; }

int16_t sqGenLegacyLinkSequence(uint16_t reportFailure)
{
    bool ran = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        sqDebug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
        // Resistance measurement, debug bit 0x20, turns multi-bit programming off even when the
        // option is set.
        sqlMultiBit = sqlIn(sqlPartType(), {5, 6, 7}) && !(sqDebug & 0x20u) &&
                      dbqOptBoolVal(DB_TOOL_SEQUENCER, "MultiBit");
        if (sqDebug & 0x20u) utStatus("Sequencer for link resistance measurement begin...");
        else if (sqlMultiBit) utStatus("Multi-Bit sequencer begin...");
        else utStatus("Sequencer begin...");
        sqBuildLegacyArrays();
        for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
            dbsLinkMethod(link, 0);
            // Cleared before new links are made, since sqRestoreLegacy deletes every link that
            // carries this flag.
            dbsLinkIsClockEnable(link, 0);
        }
        genLinkDependencies();
        sqInitLinks();
        SqLinkList result, candidates;
        if (!orderLinks(result, candidates)) {
            if (sqDebug & 0x1u) {
                utLogDebug("Could not sequence the following links : ");
                logLinkList(candidates);
            }
            if (reportFailure && !utAbortFlag)
                utError("SQ0000: Sequencer could not complete.  Re-run Router with a different seed");
            // Leaves the protected block, so that ran is false and the changes are undone below;
            // with reportFailure 0 or after an abort this happens without an error text.
            utLongjmp();
        }
        setProgrammingList(result);
        sqCleanUp();
        sqlSetSequencerVersion(SQ_SEQUENCED_VERSION);
        utStatus("Sequencer complete");
        if (sqDebug & 0x4u) sqTestSequence();
    });
    if (ran) return 0;
    sqRestore();
    sqCleanUp();
    return 1;
}

/* ---- restore ---- */

/* Takes the link out of the mixed link list of the route. */
static void unlinkFromRoute(uint32_t route, uint32_t link)
{
    if (route == db0Route || !dbtRouteExists(route)) return;
    uint32_t prev = db0Link;
    for (uint32_t l = dbfRouteLink(route); l != db0Link; prev = l, l = dbnRouteLink(route, l)) {
        if (l != link) continue;
        uint32_t next = dbnRouteLink(route, l);
        // A route's list mixes links that have it as first parent with links that have it as
        // second, and each kind keeps its next link in a different field. The field to patch
        // therefore depends on the role of prev, not of the link removed.
        if (prev == db0Link) dbRoute_fChild1Link[route] = next;
        else if (dboParent1RouteChild1Link(prev) == route) dbLink_nRouteChild1Link[prev] = next;
        else dbLink_nRouteChild2Link[prev] = next;
        return;
    }
}

void sqlDeleteLink(uint32_t link)
{
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    unlinkFromRoute(r1, link);
    // A link with the same route as both parents is in that list once, so it is unlinked once.
    if (r2 != r1) unlinkFromRoute(r2, link);
    dbLink_oParent1Route[link] = db0Route;
    dbLink_oParent2Route[link] = db0Route;
    dbLink_nRouteChild1Link[link] = db0Link;
    dbLink_nRouteChild2Link[link] = db0Link;
    dbLink_nDesignProgLink[link] = db0Link;
    dbdLink(link);
}

void sqlDeleteRoute(uint32_t route)
{
    // Starts again from the head each time, because sqlDeleteLink has just removed the head and
    // cleared its next fields.
    for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbfRouteLink(route)) sqlDeleteLink(l);
    uint32_t wire = dboWireRoute(route);
    uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
    if (bund != db0Bund) dbrBundRoute(bund, route);
    dbRoute_fChild1Link[route] = db0Link;
    dbRoute_fChild2Link[route] = db0Link;
    dbdRoute(route);
}

/* A route of dependency generation: wire without port in an HSHORT, VUP or VDOWN corridor, at most one link. */
static bool isMultiPathRoute(uint32_t route)
{
    uint32_t wire = dboWireRoute(route);
    if (wire == db0Wire || dbfWirePort(wire) != db0Port) return false;
    if (!sqlIn(sqlBundCorrWireType(sqlWireBund(wire)), {DB_WIRE_HSHORT, DB_WIRE_VUP, DB_WIRE_VDOWN})) return false;
    // A route with two or more links is kept, even if its wire fits the other conditions.
    uint32_t first = dbfRouteLink(route);
    return first == db0Link || dbnRouteLink(route, first) == db0Link;
}

void sqRestoreLegacy(void)
{
    for (uint32_t route = dbMainBlock.RouteFirst, next; route != db0Route; route = next) {
        // The next route is fetched first, because the record may be deleted in this step.
        next = dbnRoute_(route);
        if (isMultiPathRoute(route)) sqlDeleteRoute(route);
    }
    for (uint32_t link = dbMainBlock.LinkFirst, next; link != db0Link; link = next) {
        next = dbnLink_(link);
        if (dbgLinkIsClockEnable(link)) sqlDeleteLink(link);
    }
    SqLinkList none;
    sqEmptyLinkList(none);
    setProgrammingList(none);
    sqlSetSequencerVersion(0);
}
