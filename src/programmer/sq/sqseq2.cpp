/*
** sqseq2.cpp -- the main flow of link sequencing, the link types, the
** single-bit order and the chain pass (sqseq2.h).
*/
#include "sq/sqseq2.h"

#include "db/dbdelays.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dblookup.h"
#include "dbmain.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmrestore.h"
#include "gd/gdparts.h"
#include "hooks/hooks.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqdump.h"
#include "sq/sqinit.h"
#include "sq/sqpath.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Puts the device's links in programming order, as singles or as sets of up to four.
// sq2GenLinkSequence resets the old result, builds the region lists and calls sequenceLinks, which
// places the special links on the design's list and then runs the single-bit or the multi-bit
// order. The multi-bit stages gather links on a work list that joins the design's list at the end.
// Blown marks a placed link and sqSeqCounters counts links by set size; a total short of the
// device's links raises the flag below, which sq2GenLinkSequence answers by undoing the run.
static bool sqSequencingError = false; /* fewer links placed than exist */

/* ---- multi-bit size and link types ---- */

uint16_t getPartNumMultiBit(uint32_t partType, bool isVirtual)
{
    // The sources rank in this order: the MultiBit switch turned off forces 1, then the part's
    // group attribute, then the option of the part type. The number is not range-checked here;
    // sq2GenLinkSequence does that. For type 12 a virtual part reads KXB20NumMultiBit and a real
    // one KXB30NumMultiBit.
    if (!dbqOptBoolVal(DB_TOOL_SEQUENCER, "MultiBit")) return 1;
    GdResult gd = gdGetPartGroupAttr("tool", "Sequencer", "NumMultiBit");
    if (gdFound(gd)) return (uint16_t)gdIntVal(gd);
    struct Row {
        uint32_t type;
        const char *option, *virtualOption; /* the second for a virtual part, null when the same */
    };
    static const Row rows[] = {
        {8, "KXA30NumMultiBit", nullptr},   {9, "KXA40NumMultiBit", nullptr},
        {10, "KXA20NumMultiBit", nullptr},  {11, "KXA10NumMultiBit", nullptr},
        {12, "KXB30NumMultiBit", "KXB20NumMultiBit"}, {13, "KXB50NumMultiBit", "KXB40NumMultiBit"},
        {17, "KXC50NumMultiBit", "KXC40NumMultiBit"}, {18, "KXC30NumMultiBit", nullptr},
        {19, "KX_ZEB_C50NumMultiBit", nullptr}, {20, "KXC20NumMultiBit", nullptr},
        {22, "KXMC60NumMultiBit", nullptr}, {23, "KXSA60NumMultiBit", nullptr},
        {24, "KXF05aNumMultiBit", nullptr}, {25, "KXF10NumMultiBit", nullptr},
        {27, "KXAMXNumMultiBit", nullptr},  {28, "KXAMX2NumMultiBit", nullptr},
    };
    for (const Row &r : rows)
        if (r.type == partType)
            return (uint16_t)dbqOptIntVal(DB_TOOL_SEQUENCER,
                                          isVirtual && r.virtualOption ? r.virtualOption : r.option);
    utExit("getPartNumMultiBit: Unknown Tarrox part type");
}

static bool sqLinkOnEdge(uint32_t link)
{
    return sqLinkInFirstVChan(link) || sqLinkInLastVChan(link);
}

static bool sqIsExpressWire(uint32_t wire)
{
    uint32_t t = wire != db0Wire ? sqWireType(wire) : 0;
    return t == DB_WIRE_HEXP || t == DB_WIRE_VEXP;
}

static bool sqHasShiftPair(uint32_t h, uint32_t v)
{
    // One matching wire is enough, and each side has its own types: HSCK or HSHIFT on the
    // horizontal wire, VSCK on the vertical one. A missing wire is given type 0.
    uint32_t ht = h != db0Wire ? sqWireType(h) : 0, vt = v != db0Wire ? sqWireType(v) : 0;
    return ht == DB_WIRE_HSCK || ht == DB_WIRE_HSHIFT || vt == DB_WIRE_VSCK;
}

static bool sqWireHasPortOf(uint32_t wire, uint32_t direction)
{
    uint32_t port = wire != db0Wire ? dbfWirePort(wire) : db0Port;
    uint32_t mport = port != db0Port ? dboMportPort(port) : db0Mport;
    return mport != db0Mport && dbgMportDirection(mport) == direction;
}

static bool sqBundHasVclockAdj(uint32_t bund)
{
    for (uint32_t adj = bund != db0Bund ? dbfBundAdj(bund) : db0Adj; adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t other = dboOtherBundAdj(adj);
        uint16_t mb = other != db0Bund ? dboMbundBund(other) : db0Mbund;
        if (mb != db0Mbund && dbgMbundWireType(mb) == DB_WIRE_VCLOCK) return true;
    }
    return false;
}

static bool sqIsPrimaryClockLink(uint32_t link)
{
    uint32_t w1 = sqLinkWire1(link);
    uint32_t w = sqChanOrient(sqWireChan(w1)) == 2 ? w1 : sqLinkWire2(link);
    return sqBundHasVclockAdj(sqWireBundOf(w));
}

// A link can match more than one type. A cross link whose horizontal wire has a port of direction
// 1 can be both SQ_INPORTLINK and SQ_CROSSLINK, and a default edge link may also be a primary
// clock link. The order in which the callers ask therefore decides which pass takes it;
// SQ_REGDEFLINK alone excludes the other two default types.
bool isLinkOfType(uint32_t link, uint16_t type)
{
    bool isDefault = sqgLinkIsDefault(link) != 0, isCross = sqgLinkIsCross(link) != 0;
    uint32_t h = sqLinkHorzWire(link), v = sqLinkVertWire(link);
    switch (type) {
    case SQ_REGDEFLINK: return isDefault && !sqLinkOnEdge(link) && !sqIsPrimaryClockLink(link);
    case SQ_INPORTLINK:
        return !isDefault && sqWireHasPortOf(h, 1) && !sqHasShiftPair(h, v) && !sqIsExpressWire(v);
    case SQ_OUTPORTLINK:
        return !isDefault && sqWireHasPortOf(h, 2) && !sqHasShiftPair(h, v) && !sqIsExpressWire(v);
    case SQ_PASSLINK: return !isDefault && !isCross;
    case SQ_CROSSLINK:
        return !isDefault && isCross && !sqHasShiftPair(h, v) && !sqIsExpressWire(h) && !sqIsExpressWire(v);
    case SQ_SIDEDEFLINK: return isDefault && sqLinkOnEdge(link);
    case SQ_PRIMCLKDEFLINK: return isDefault && sqIsPrimaryClockLink(link);
    default: utExit("isLinkOfType: Unknown link type passed");
    }
}

/* Part types whose default links form sets of four, like the whole first family. */
static bool sqPartTakesFourDefaults(void)
{
    static const uint32_t types[] = {10, 11, 12, 13, 17, 18, 19, 20, 22, 23, 24, 25, 27, 28};
    if (sqCurrentFamily() == 1) return true;
    for (uint32_t t : types)
        if (t == sqCurrentPartType()) return true;
    return false;
}

uint16_t getLinkTypeMaxSet(uint16_t type)
{
    switch (type) {
    case SQ_INPORTLINK:
    case SQ_OUTPORTLINK:
    case SQ_PASSLINK:
    case SQ_CROSSLINK: return 4;
    case SQ_SIDEDEFLINK: return 2;
    case SQ_REGDEFLINK:
    case SQ_PRIMCLKDEFLINK: return sqPartTakesFourDefaults() ? 4 : 2;
    default: utExit("getLinkTypeMaxSet: Unknown link type passed");
    }
}

bool isDefaultLinkType(uint16_t type)
{
    return type == SQ_REGDEFLINK || type == SQ_SIDEDEFLINK || type == SQ_PRIMCLKDEFLINK;
}

/* ---- restore and main flow ---- */

void sq2Restore(void)
{
    // The next fields and the design's two list ends are cleared together; an end left standing
    // would name a link that is no longer chained to the rest.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link))
        dbLink_nDesignProgLink[link] = db0Link;
    if (dbtDesignExists(dbDesign)) {
        dbDesign_fProgLink[dbDesign] = db0Link;
        dbDesign_lProgLink[dbDesign] = db0Link;
    }
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool != db0Tool) dbsToolVersion(tool, 0);
}

static uint32_t sqPlacedLinks(void)
{
    // The counters hold links and not sets: a set of four adds 4 to the last one, so the plain sum
    // is the number of links placed.
    return sqSeqCounters[0] + sqSeqCounters[1] + sqSeqCounters[2] + sqSeqCounters[3];
}

// Returns 0 when the run succeeds, -1 when an error unwinds out of the protected block, and -2
// when the run is aborted or leaves links unplaced.
int16_t sq2GenLinkSequence(uint16_t)
{
    uint16_t numMultiBit = getPartNumMultiBit(dbgPartType(dbPart), dbgPartIsVirtual(dbPart) != 0);
    // Four is a hard limit, because the moved-link arrays hold the first link and three partners
    // and sqSeqCounters is indexed by the number of partners, 0 to 3.
    if (numMultiBit == 0 || numMultiBit > 4) {
        numMultiBit = 4;
        utWarning("Invalid number of simultaneous links to be blown: %u assumed", (unsigned)numMultiBit);
    }
    int16_t result = 0;
    bool ran = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        sqRestore();
        hkSetProgressRange(2 * dbMainBlock.LinkUsed);
        hkSetProgressPos(0);
        sqInit();
        // Regions must be built before sequencing starts: this clears Blown on all links and fills
        // the lists that the multi-bit order draws from.
        sqBuildRegions();
        sequenceLinks(numMultiBit);
        if (sqSequencingError) {
            // The flag is static, so it is cleared here or it would fail the next run as well.
            // This exit also calls r2Restore and dsClearPortDelays, unlike an abort, in keeping
            // with the warning that the Router Tool must be run again.
            sqSequencingError = false;
            sqRestore();
            sqCleanUp();
            r2Restore();
            dsClearPortDelays();
            result = -2;
            return;
        }
        if (utAbortFlag) {
            sqRestore();
            sqCleanUp();
            result = -2;
            return;
        }
        sqCleanUp();
        uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
        // The version is stored as the last step, so a run that fails or is aborted never gets
        // this far.
        if (tool != db0Tool) dbsToolVersion(tool, SQ_SEQUENCED_VERSION);
    });
    if (!ran) {
        sqRestore();
        sqCleanUp();
        return -1;
    }
    // The test runs outside the protected block, so an error raised in it goes on to the caller
    // instead of becoming -1.
    if (result == 0) sqTestSequence();
    return result;
}

/* ---- pre-sequencing and single-bit order ---- */

/* Appends the link to the design's list as a set of its own. */
static void sqPlaceSingle(uint32_t link)
{
    dbaDesignProgLink(dbDesign, link);
    // NumMultiBit stays at the 0 that sqBuildRegions stored, as suits a link without partners.
    sqsLinkBlown(link, 1);
}

/* Every link of the kind not yet placed, in all-records order, as a single of the set counters. */
static void sqPreSequence(bool (*kind)(uint32_t))
{
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        // A link that fits several kinds is placed by the first pass that asks for it and skipped
        // afterwards. Placing it does not disturb this walk, which follows the record chain and
        // not the programming chain.
        if (sqgLinkBlown(link) || !kind(link)) continue;
        sqPlaceSingle(link);
        sqSeqCounters[0]++;
    }
    hkSetProgressPos(sqPlacedLinks());
}

static bool sqIsEdgeShiftLink(uint32_t link)
{
    return sqLinkIsHShiftLink(link) && sqLinkOnEdge(link);
}

static bool sqIsInnerShiftLink(uint32_t link)
{
    return sqLinkIsHShiftLink(link) && !sqLinkOnEdge(link);
}

static bool sqIsDualPassLink(uint32_t link)
{
    // Keep these kinds in step with linkIsOutsideRegions: a link taken here must not be waiting in
    // a region list too.
    uint32_t f = sqCurrentFamily();
    if (sqLinkIsLeftDualPass(link) || sqLinkIsHsckLink(link)) return true;
    return (f == 2 || f == 4 || f == 5) && sqLinkIsVertDualPass(link);
}

void sequenceLinks(uint16_t numMultiBit)
{
    // Single-bit mode does not use the regions, yet sqBuildRegions has chained most links through
    // the field the design's list needs. Both the next fields and the list headers are cleared
    // before the first link is placed.
    if (numMultiBit == 1) {
        for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link))
            dbLink_nDesignProgLink[link] = db0Link;
        for (SqLinkList &l : sqRegionLists) sqEmptyLinkList(l);
    }
    // The order of these passes is the order on the design's list. Family 1 starts with its fixed
    // edge links and puts inner shift links before dual-pass links; the other families put them
    // after.
    if (sqCurrentFamily() == 1) {
        sqPreSequence(isFixedEdgeLink);
        sqPreSequence(sqIsEdgeShiftLink);
        sqPreSequence(sqIsInnerShiftLink);
        sqPreSequence(sqIsDualPassLink);
    } else {
        sqPreSequence(sqIsEdgeShiftLink);
        sqPreSequence(sqIsDualPassLink);
        sqPreSequence(sqIsInnerShiftLink);
    }
    sqResetShiftValues();
    uint32_t singles = 0;
    if (numMultiBit == 1) {
        utStatus("Single-bit sequencing begin... ");
        singles = sequenceSingleBit();
        hkSetProgressPos(dbMainBlock.LinkUsed);
        utStatus("Single-bit sequencing complete");
    } else {
        utStatus("Multi-bit sequencing begin... ");
        if (sequenceMultiBit(numMultiBit)) {
            utStatus("Multi-bit sequencing complete");
            utLogDebug("%u Total Links : %u 4-bit, %u 3-bit, %u 2-bit, %u single", (unsigned)dbMainBlock.LinkUsed,
                       (unsigned)sqSeqCounters[3], (unsigned)sqSeqCounters[2], (unsigned)sqSeqCounters[1],
                       (unsigned)sqSeqCounters[0]);
            hkSetProgressPos(dbMainBlock.LinkUsed);
        } else {
            utStatus(utAbortFlag ? "Multi-bit sequencing aborted" : "Multi-bit sequencing cannot be completed");
        }
    }
    // sequenceSingleBit leaves sqSeqCounters alone, so its count is added separately. With 1000
    // links, 40 placed beforehand need 960 singles to match. An abort also leaves the total short
    // but is not reported as an error here.
    if (sqPlacedLinks() + singles != dbgNumLinks() && !hkCheckAbort()) {
        utWarning("Error in Sequencing : Please re-run the Router Tool\n");
        sqSequencingError = true;
    }
    if ((sqDebug & 0x80u) && !sqCheckAllSequenced()) utExit("Not all links are sequenced");
    hkProgressDone();
}

uint32_t sequenceSingleBit(void)
{
    uint32_t placed = 0;
    // Each pass appends the links its test accepts and that are not yet placed, so the passes
    // below run from the most particular to the last one, which accepts whatever is left.
    auto pass = [&](auto &&take) {
        for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
            if (sqgLinkBlown(link) || !take(link)) continue;
            sqPlaceSingle(link);
            placed++;
        }
    };
    if (sqCurrentFamily() == 1) {
        uint16_t numH = dbgPartNumHChan(dbPart);
        // Supply links are placed by distance from the middle, nearest first. With 59 channels
        // half is 30: round 0 takes bundles starting at 30, round 1 those at 29 and 31, and round
        // 30 those at 0 and 60.
        int half = numH / 2 + (numH % 2);
        for (int d = 0; d <= half; d++)
            pass([&](uint32_t link) {
                if (!sqLinkIsSupplyLink(link)) return false;
                uint32_t v = sqLinkVertWire(link);
                // A link without a vertical wire gets a distance beyond all rounds, so it is left
                // to the later passes.
                int s = v != db0Wire ? (int)sqWireBundStart(v) : -100000;
                return (s > half ? s - half : half - s) == d;
            });
    }
    pass([](uint32_t link) { return sqLinkIsExpressLink(link); });
    pass([](uint32_t link) { return isLinkOfType(link, SQ_OUTPORTLINK); });
    pass([](uint32_t link) { return isLinkOfType(link, SQ_INPORTLINK); });
    pass([](uint32_t) { return true; });
    return placed;
}

/* ---- multi-bit ---- */

bool sequenceMultiBit(uint16_t numMultiBit)
{
    SqLinkList work;
    sqEmptyLinkList(work);
    sequenceDefaults(work, 1);
    sequenceExpressLinks(work);
    sequencePortLinks(work, true, 2);
    sequencePortLinks(work, false, 2);
    sequenceCrossLinks(work, 2);
    // Without this setting the pass links get no stage of their own and are left for
    // sequenceRemainingLinks.
    if (utIniGetBool("Sequencer", "SequencePass", false)) {
        utLogDebug("Sequencing pass links separately");
        sequencePassLinks(work, 2);
    }
    bool ok = sequenceRemainingLinks(work, numMultiBit);
    // An abort returns before the work list is appended, so the design's list then holds just the
    // links placed before the multi-bit stages.
    if (utAbortFlag) return false;
    appendSequencedLinks(work);
    if (sqDebug & 0x8u) sqDumpSequencedLinks(work);
    return ok;
}

void sequenceExpressLinks(SqLinkList &list)
{
    if (utAbortFlag) return;
    // Express links are kept out of the region lists, so they are collected from the records, each
    // as a set of one.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        if (sqgLinkBlown(link) || !sqLinkIsExpressLink(link)) continue;
        sqsLinkBlown(link, 1);
        sqAppendLink(link, list);
        sqSeqCounters[0]++;
    }
    hkSetProgressPos(sqPlacedLinks());
}

void appendSequencedLinks(SqLinkList &list)
{
    // The marks are rebuilt from the design's list, so a link already there, or twice in this
    // list, is caught before it is appended. Appending it again would tie the chain into a loop.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) sqsLinkAppended(link, 0);
    for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link; link = dbnDesignProgLink(link))
        sqsLinkAppended(link, 1);
    for (uint32_t link = list.first, next; link != db0Link; link = next) {
        // The follower is read first because appending rewrites the link's next field.
        next = dbnDesignProgLink(link);
        if (sqgLinkAppended(link)) utExit("Link %s already exists in sequenced list.", dbgLinkName(link));
        sqsLinkAppended(link, 1);
        dbaDesignProgLink(dbDesign, link);
    }
}

bool sequenceRemainingLinks(SqLinkList &list, uint16_t numMultiBit)
{
    SqLinkList work, out;
    sqEmptyLinkList(work);
    sqEmptyLinkList(out);
    for (bool any = true; any;) {
        any = false;
        // Takes one link from each region per round, so that neighbours on the work list come from
        // different regions where possible. Regions holding A1 A2, B1 and C1 C2 C3 give A1 B1 C1
        // A2 C2 C3.
        for (SqLinkList &region : sqRegionLists) {
            uint32_t link = sqPopLink(region);
            if (link == db0Link) continue;
            sqAppendLink(link, work);
            any = true;
        }
    }
    for (SqLinkList &region : sqRegionLists) {
        if (sqFirstLink(region) != db0Link) utAssert(UT_FILE, (uint16_t)__LINE__, "sqFirstLink(list) == db0Link");
        sqEmptyLinkList(region);
    }
    sequenceLinkChain(work, out, numMultiBit);
    sqConcatLinkList(list, out);
    // Links are left on the work list only when an abort stopped the chain pass.
    return sqFirstLink(work) == db0Link;
}

/* Gate sbits of the link's two route wires and the shifts of their drain sbits. */
static void sqLinkGatesAndDrains(uint32_t link, uint32_t gates[2], uint32_t drains[2])
{
    uint32_t wires[2] = {sqLinkWire1(link), sqLinkWire2(link)};
    for (int i = 0; i < 2; i++) {
        gates[i] = sqGetWireGateSbit(wires[i]);
        uint32_t driver = sqGetWireDriverSbit(wires[i]);
        drains[i] = driver != sq0Sbit ? sqoShiftSbit(driver) : sq0Shift;
    }
}

// Finds the first link behind start that shares no gate sbit and no drain shift with the set so
// far. Start itself is not considered, and pred comes back as the direct predecessor of the link
// found. With two partners accepted, six gates and six drains are compared; a missing gate or
// drain never clashes.
uint32_t nextPartnerCandidate(uint32_t &pred, uint32_t start, uint32_t link, const uint32_t *partners,
                              uint16_t count)
{
    uint32_t gates[8], drains[8];
    uint16_t n = 0;
    sqLinkGatesAndDrains(link, &gates[0], &drains[0]);
    n = 2;
    for (uint16_t i = 0; i < count && i < 3; i++, n = (uint16_t)(n + 2))
        sqLinkGatesAndDrains(partners[i], &gates[n], &drains[n]);
    pred = start;
    for (uint32_t c = dbnDesignProgLink(start); c != db0Link; pred = c, c = dbnDesignProgLink(c)) {
        uint32_t cg[2], cd[2];
        sqLinkGatesAndDrains(c, cg, cd);
        bool clash = false;
        for (uint16_t i = 0; i < n && !clash; i++)
            for (int k = 0; k < 2; k++) {
                if (cg[k] != sq0Sbit && cg[k] == gates[i]) clash = true;
                if (cd[k] != sq0Shift && cd[k] == drains[i]) clash = true;
            }
        if (!clash) return c;
    }
    return db0Link;
}

bool assignChainSupplies(uint32_t link, uint16_t count)
{
    // The assignment runs twice from reset values, with the last argument 1 and then 0. Both runs
    // must succeed, and the values of the second are the ones left in place.
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, count, 1, 1)) return false;
    sqResetSupplyValues();
    return sqAssignSupplyValues(link, count, 1, 0);
}

// Builds the set greedily: each place goes to the first candidate that passes all checks, and the
// search for the next place starts behind it. Links passed over are not tried again for this set.
// When no candidate fits within SQ_CHAIN_TRIES attempts, the set stays at its present size. The
// links found remain on the work list, with their predecessors noted for moveChainPartners.
void findChainPartners(uint32_t link, uint32_t *partners, uint32_t *preds, uint16_t &count, uint16_t limit,
                       SqLinkList &)
{
    count = 0;
    uint32_t tail = link, scan = link;
    for (uint16_t k = 1; k < limit; k++) {
        uint32_t accepted = db0Link, pred = db0Link, cand = scan;
        for (uint32_t tries = 0; tries < SQ_CHAIN_TRIES; tries++) {
            // After a rejection the search resumes behind the rejected link. Since count has not
            // yet been raised, the comparison covers accepted partners only.
            cand = nextPartnerCandidate(pred, cand, link, partners, count);
            if (cand == db0Link) break;
            partners[count] = cand;
            // The candidate is entered and chained before it is tested, as the bits and supplies
            // are worked out from the first link for the whole set. A rejection has to take back
            // all three: array entry, chain link and bits.
            sqsLinkfSequLink(tail, cand);
            sqGenLocalMultipleBits(link, k);
            if (assignChainSupplies(link, k) && sqCheckMultiLinkPath(link, partners, k)) {
                accepted = cand;
                break;
            }
            partners[count] = db0Link;
            sqsLinkfSequLink(tail, db0Link);
            sqClearLinkBits(cand);
        }
        if (accepted == db0Link) break;
        preds[count] = pred;
        count++;
        tail = accepted;
        scan = accepted;
        if (hkCheckAbort()) {
            utAbortFlag = 1;
            break;
        }
    }
    // Two partners make a set of three links, so 3 is added to sqSeqCounters[2].
    sqSeqCounters[count] += count + 1u;
}

/* Moves the partners from the work list to the output's tail in the order found. */
static void moveChainPartners(SqLinkList &work, SqLinkList &out, const uint32_t *partners, const uint32_t *preds,
                              uint16_t count, uint32_t link)
{
    /* A partner whose recorded predecessor has left the list takes that one's predecessor. */
    uint32_t moved[4] = {link, db0Link, db0Link, db0Link}, movedPred[4] = {db0Link, db0Link, db0Link, db0Link};
    for (uint16_t i = 0; i < count; i++) {
        if (partners[i] == db0Link) utError("SQ0041: MultiBitLink does not exist!");
        uint32_t pred = preds[i];
        // Going from the latest removal to the earliest follows the replacements through. On a
        // list L, A, B with L already popped, A's predecessor L becomes none, and B's predecessor
        // A then becomes none too, so both are removed as heads.
        for (int m = i; m >= 0; m--)
            if (pred == moved[m]) pred = movedPred[m];
        sqRemoveLink(partners[i], pred, work);
        moved[i + 1] = partners[i];
        movedPred[i + 1] = pred;
        sqsLinkBlown(partners[i], 1);
        // Partners carry 0 and the first link carries the number of partners, so a set of three
        // reads 2, 0, 0 along the list.
        dbsLinkNumMultiBit(partners[i], 0);
        sqAppendLink(partners[i], out);
    }
}

void sequenceLinkChain(SqLinkList &work, SqLinkList &out, uint16_t numMultiBit)
{
    uint32_t placed = 0;
    while (sqFirstLink(work) != db0Link && !utAbortFlag) {
        uint32_t link = sqFirstLink(work);
        uint32_t partners[4] = {db0Link, db0Link, db0Link, db0Link}, preds[4] = {db0Link, db0Link, db0Link, db0Link};
        uint16_t count = 0;
        sqGenLinkBits(link);
        findChainPartners(link, partners, preds, count, numMultiBit, work);
        // The link is popped only after the search, which walks the work list from it; popping
        // clears its next field and the search would find nothing. It is appended before its
        // partners so that it leads the set.
        sqPopLink(work);
        sqAppendLink(link, out);
        placed++;
        moveChainPartners(work, out, partners, preds, count, link);
        placed += count;
        sqsLinkBlown(link, 1);
        dbsLinkNumMultiBit(link, count);
        // The bits and supply values of this set are cleared so that they do not count against the
        // next one.
        sqClearMultipleBits(link, count);
        sqResetSupplyValues();
        hkSetProgressPos(placed);
        // The abort is tested once the whole set has been moved, so a set is never split between
        // the two lists.
        if (hkCheckAbort()) {
            utAbortFlag = 1;
            break;
        }
    }
}
