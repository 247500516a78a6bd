/*
** pamarks.cpp -- net marks, path predicates and false/multicycle matching
** (pamarks.h).
*/
#include "pa/pamarks.h"

#include <cstring>
#include <vector>

#include "cf/cfpaths.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"

// Keeps the search's per-net marks on two lists linked through the nets, and answers questions
// about found paths from their trails, their elements and the current path list. Marking pushes a
// net at the head of its list, so a reset walks just the listed nets. Depth labels have no such
// list, and paClearNetDepths must run before paNetDepthFromEnd, which takes any nonzero depth as a
// label. The worst-path questions either walk the current list or read a table taken from it
// beforehand. The constraint matchers share paGroupsMatch and also write to the constraint that
// matched, so asking them changes the design's records.
uint32_t paVisitedNets = PA_NONE;
uint32_t paAssignedNets = PA_NONE;
uint32_t paCurrentPathList = PA_NONE;

namespace {

void paSetNetFlag(uint32_t net, uint16_t flag)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) | flag));
}

void paClearNetFlag(uint32_t net, uint16_t flag)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) & ~flag));
}

/* At most one step per net: a bound on every walk of a net list. */
uint32_t paNetBound(void)
{
    return dbMainBlock.NetUsed + 1;
}

uint32_t paFirstTrail(uint32_t path)
{
    // A path without elements gives none, which callers test with patTrailExists before reading a
    // net.
    uint32_t e = pafPathElem(path);
    return e == PA_NONE ? PA_NONE : paoTrailElem(e);
}

uint32_t paLastTrail(uint32_t path)
{
    uint32_t e = pagPathLastElem(path);
    return e == PA_NONE ? PA_NONE : paoTrailElem(e);
}

bool paPathCellIs(uint32_t path, uint32_t mcellType)
{
    uint16_t cell = pagPathoCell(path);
    return dbtCellExists(cell) && dbgMcellType(dboMcellCell(cell)) == mcellType;
}

bool paNetHasStartOrStop(uint32_t net)
{
    uint32_t steps = 0;
    for (uint32_t e = pafNetEnd(net); e != PA_NONE && steps++ <= paPathAnalyzerBlock.EndUsed; e = panNetEnd(e))
        if (pagEndType(e) == PA_END_START || pagEndType(e) == PA_END_STOP) return true;
    return false;
}

uint32_t paVccNet(void)
{
    // Without a design this is db0Net, which the net walk in paNetDepthFromEnd never reaches, so
    // its comparison then excludes nothing.
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
}

uint32_t paGndNet(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
}

/* The members of the group that are nets. */
std::vector<uint32_t> paGroupNets(uint16_t group)
{
    std::vector<uint32_t> nets;
    for (uint32_t m = dbfGroupedNetGNet(group); m != db0GNet && nets.size() <= dbMainBlock.GNetUsed;
         m = dbnGroupedNetGNet(m))
        nets.push_back(dboNetGNet(m));
    return nets;
}

/* The group match of a constraint's grouped-net list (first group, next). */
bool paGroupsMatch(uint32_t path, uint16_t first, uint16_t (*next)(uint16_t))
{
    // Index 0 is from, 1 through and 2 to. A kind starts empty, so one that no group names makes
    // no demand on the path.
    bool empty[3] = {true, true, true}, match[3] = {false, false, false};
    uint32_t firstTrail = paFirstTrail(path), lastTrail = paLastTrail(path);
    uint32_t pre = patTrailExists(firstTrail) ? paoPreNetPostTrail(firstTrail) : PA_NONE;
    uint32_t post = patTrailExists(lastTrail) ? paoPostNetPreTrail(lastTrail) : PA_NONE;
    uint32_t steps = 0;
    for (uint16_t g = first; g != db0GroupedNet && steps++ <= dbMainBlock.GroupedNetUsed; g = next(g)) {
        bool kinds[3] = {cfGroupedNetIsFrom(g), cfGroupedNetIsThrough(g), cfGroupedNetIsTo(g)};
        std::vector<uint32_t> nets = paGroupNets(g);
        for (int k = 0; k < 3; k++) {
            if (!kinds[k]) continue;
            // Each group overwrites what an earlier group of its kind left. After a through group
            // of nets a and b, a second one holding just c leaves c as the only net required on
            // the path, and an empty one lifts the demand.
            empty[k] = nets.empty();
            if (nets.empty()) continue;
            // Through starts true and one net off the path makes it false; from and to start false
            // and one equal net makes them true.
            bool m = k == 1;
            for (uint32_t n : nets) {
                if (k == 0 && n == pre) m = true;
                if (k == 1 && !paNetOnPath(n, path)) m = false;
                if (k == 2 && n == post) m = true;
            }
            match[k] = m;
        }
    }
    // A constraint without members would otherwise pass the loop below and match every path.
    if (empty[0] && empty[1] && empty[2]) return false;
    // With from {a}, to {b} and no through group, a path from a to b matches, while one from a to
    // c fails at k = 2.
    for (int k = 0; k < 3; k++)
        if (!empty[k] && !match[k]) return false;
    return true;
}

uint16_t paNextFalseGroup(uint16_t g)
{
    return dbnFalsePathConstGroupedNet(g);
}

uint16_t paNextMulticycleGroup(uint16_t g)
{
    return dbnMulticyclePathConstGroupedNet(g);
}

} // namespace

void paMarkNetVisited(uint32_t net)
{
    // The net must link to the old head before it becomes the head. Marking the head a second time
    // would link it to itself and close the list into a loop, hence the flag test callers make
    // first.
    paSetNetFlag(net, PA_NET_VISITED);
    pasNetNextVisitedNet(net, paVisitedNets);
    paVisitedNets = net;
}

void paUnmarkNetVisited(uint32_t net)
{
    if (!(pagNetFlags(net) & PA_NET_VISITED)) return;
    // The head has no predecessor to relink; any other net needs the walk below to find the net
    // linking to it.
    if (paVisitedNets == net) {
        paVisitedNets = pagNetNextVisitedNet(net);
    } else {
        uint32_t pnet = paVisitedNets, steps = 0;
        while (dbtNetExists(pnet) && pagNetNextVisitedNet(pnet) != net && steps++ <= paNetBound())
            pnet = pagNetNextVisitedNet(pnet);
        // The walk can also stop at its step bound. Clearing pnet then makes the assertion fail
        // instead of unlinking behind the wrong net.
        if (dbtNetExists(pnet) && pagNetNextVisitedNet(pnet) != net) pnet = db0Net;
        utAssertTrue(dbtNetExists(pnet));
        pasNetNextVisitedNet(pnet, pagNetNextVisitedNet(net));
    }
    pasNetNextVisitedNet(net, PA_NONE);
    paClearNetFlag(net, PA_NET_VISITED);
}

void paClearVisitedNets(void)
{
    uint32_t steps = 0;
    for (uint32_t n = paVisitedNets; dbtNetExists(n) && steps++ <= paNetBound();) {
        // The successor is read before the link is cleared, or the walk would end after one net.
        uint32_t next = pagNetNextVisitedNet(n);
        paClearNetFlag(n, PA_NET_VISITED);
        pasNetNextVisitedNet(n, PA_NONE);
        n = next;
    }
    paVisitedNets = PA_NONE;
}

void paMarkNetAssigned(uint32_t net)
{
    paSetNetFlag(net, PA_NET_ASSIGNED);
    pasNetNextAssignedNet(net, paAssignedNets);
    paAssignedNets = net;
}

void paResetAssignedNets(void)
{
    uint32_t steps = 0;
    for (uint32_t n = paAssignedNets; dbtNetExists(n) && steps++ <= paNetBound();) {
        uint32_t next = pagNetNextAssignedNet(n);
        paClearNetFlag(n, PA_NET_ASSIGNED);
        // The arrivals go back to no value together with the flag, so a net off the list keeps no
        // time from the search before.
        pasNetRise(n, PAUNDEF);
        pasNetFall(n, PAUNDEF);
        pasNetNextAssignedNet(n, PA_NONE);
        n = next;
    }
    paAssignedNets = PA_NONE;
}

void paClearNetDepths(void)
{
    // Every net is walked, not just the visited ones, because paNetDepthFromEnd labels nets
    // further back without marking them visited.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) pasNetDepth(n, 0);
}

uint16_t paNetDepthFromEnd(uint32_t end)
{
    uint16_t largest = 0;
    uint32_t endNet = paoNetEnd(end);
    for (uint32_t t = pafNetPreTrail(endNet); t != PA_NONE; t = panNetPreTrail(t)) {
        uint32_t pre = paoPreNetPostTrail(t);
        pasNetDepth(pre, 1);
        largest = 1;
        // Several trails can share a pre net; the test keeps it from being pushed twice.
        if (!(pagNetFlags(pre) & PA_NET_VISITED)) paMarkNetVisited(pre);
    }
    uint32_t vcc = paVccNet(), gnd = paGndNet();
    const uint16_t bounds = PA_NET_START_BOUND | PA_NET_STOP_BOUND;
    bool changed = true;
    // Rounds over all nets repeat until none changes a label. A label set early in a round can
    // already be passed on later in the same round, and the round count is capped by the net
    // bound.
    for (uint32_t round = 0; changed && round <= paNetBound(); round++) {
        changed = false;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
            uint16_t depth = pagNetDepth(n);
            // Such nets can receive a depth but do not pass it on, so the labelling stops at
            // constants, boundaries and start or stop ends. Depth 0 means not reached yet.
            if (n == vcc || n == gnd || depth == 0 || (pagNetFlags(n) & bounds) || paNetHasStartOrStop(n)) continue;
            for (uint32_t t = pafNetPreTrail(n); t != PA_NONE; t = panNetPreTrail(t)) {
                uint32_t pre = paoPreNetPostTrail(t);
                uint16_t d = pagNetDepth(pre);
                // A label is only ever lowered once set. A net given 4 from a net of depth 3 drops
                // to 3 when a net of depth 2 also leads back to it, but largest stays 4.
                if (d == 0 || d > depth + 1) {
                    pasNetDepth(pre, (uint16_t)(depth + 1));
                    if (depth + 1 > largest) largest = (uint16_t)(depth + 1);
                    changed = true;
                }
            }
        }
    }
    return largest;
}

bool paNetDrivenFromBlankZone(uint32_t net)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (dbgMportDirection(dboMportPort(p)) == 2 && dbgCellBlankZone(dboCellPort(p))) return true;
    return false;
}

bool paPathAtMulvaneCell(uint32_t path)
{
    return paPathCellIs(path, DB_MCELL_MULVANE);
}

bool paPathAtBidirCell(uint32_t path)
{
    return paPathCellIs(path, DB_MCELL_BIDIR);
}

bool paPathAtSerdesCell(uint32_t path)
{
    return paPathCellIs(path, DB_MCELL_SERDES);
}

bool paIsWorstPathBetween(uint32_t startNet, uint32_t endNet, uint32_t path)
{
    // Without a current list no path can be worse, so the answer is true.
    if (!patPathListExists(paCurrentPathList)) return true;
    uint32_t count = pagPathListPaths(paCurrentPathList);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t other = paxPathListPath(paCurrentPathList, i);
        uint32_t first = paFirstTrail(other), last = paLastTrail(other);
        if (!patTrailExists(first) || !patTrailExists(last)) continue;
        // The test is strict, so equal paths all count as worst and the path does not rule itself
        // out when it is in the list. The greater delay is the worse one in either pass.
        if (paoPreNetPostTrail(first) == startNet && paoPostNetPreTrail(last) == endNet &&
            pagPathDelay(other) > pagPathDelay(path))
            return false;
    }
    return true;
}

void paTakeWorstPathDelays(paWorstPathDelays *kept)
{
    kept->worst.clear();
    kept->list = patPathListExists(paCurrentPathList);
    if (!kept->list) return;
    uint32_t count = pagPathListPaths(paCurrentPathList);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t other = paxPathListPath(paCurrentPathList, i);
        uint32_t first = paFirstTrail(other), last = paLastTrail(other);
        if (!patTrailExists(first) || !patTrailExists(last)) continue;
        // The start net fills the upper 32 bits, so the two orders of a pair get different keys:
        // start 3 and end 7 give 12884901895.
        uint64_t pair = (uint64_t)paoPreNetPostTrail(first) << 32 | paoPostNetPreTrail(last);
        float delay = pagPathDelay(other);
        // emplace leaves an existing entry alone and reports it as not fresh, so a greater delay
        // must be written afterwards. Delays 4, 6 and 5 for one pair leave 6.
        auto [at, fresh] = kept->worst.emplace(pair, delay);
        if (!fresh && delay > at->second) at->second = delay;
    }
}

bool paIsWorstPathBetweenKept(const paWorstPathDelays &kept, uint32_t startNet, uint32_t endNet, uint32_t path)
{
    if (!kept.list) return true;
    auto at = kept.worst.find((uint64_t)startNet << 32 | endNet);
    // A pair absent from the table has no path in the list to be worse than this one, so it
    // answers true like the direct walk.
    return at == kept.worst.end() || !(at->second > pagPathDelay(path));
}

void paTakeWorstPathDelaysAtNets(paWorstPathDelays *kept, uint8_t atStart)
{
    // The key here is the net alone, not a pair, so a table filled here must be read by
    // paIsWorstPathAtNetKept. It serves one side only, the one atStart chose.
    kept->worst.clear();
    kept->list = patPathListExists(paCurrentPathList);
    if (!kept->list) return;
    uint32_t count = pagPathListPaths(paCurrentPathList);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t other = paxPathListPath(paCurrentPathList, i);
        if (!patPathExists(other)) continue;
        // The net comes from the path's own start or end link, not from its first or last trail as
        // in the pair functions.
        uint32_t at = atStart ? paoPreNetPostPath(other) : paoPostNetPrePath(other);
        float delay = pagPathDelay(other);
        auto [worst, fresh] = kept->worst.emplace(at, delay);
        if (!fresh && delay > worst->second) worst->second = delay;
    }
}

bool paIsWorstPathAtNetKept(const paWorstPathDelays &kept, uint32_t net, uint32_t path)
{
    if (!kept.list) return true;
    auto at = kept.worst.find(net);
    return at == kept.worst.end() || !(at->second > pagPathDelay(path));
}

bool paIsWorstPathAtNet(uint32_t net, uint8_t atStart, uint32_t path)
{
    if (!patPathListExists(paCurrentPathList)) return true;
    uint32_t count = pagPathListPaths(paCurrentPathList);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t other = paxPathListPath(paCurrentPathList, i);
        if (!patPathExists(other)) continue;
        uint32_t at = atStart ? paoPreNetPostPath(other) : paoPostNetPrePath(other);
        if (at == net && pagPathDelay(other) > pagPathDelay(path)) return false;
    }
    return true;
}

bool paPathEndsAtSetReset(uint32_t path)
{
    uint32_t last = paLastTrail(path);
    if (!patTrailExists(last)) return false;
    uint32_t pre = paoPreNetPostTrail(last), post = paoPostNetPreTrail(last);
    if (!dbtNetExists(pre) || !dbtNetExists(post)) return false;
    const char *name = dbgMportTypeName((int32_t)paTrailInputMportType(pre, post));
    if (!name) return false;
    // Whole names are compared with case, so QRI needs its own entry beside QR.
    for (const char *sr : {"QS", "QR", "QRI", "RST", "IQR"})
        if (strcmp(name, sr) == 0) return true;
    return false;
}

bool paNetOnPath(uint32_t net, uint32_t path)
{
    uint32_t steps = 0;
    // The step bound ends the walk should the element chain loop.
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ <= paPathAnalyzerBlock.ElemUsed; e = panPathElem(e)) {
        uint32_t t = paoTrailElem(e);
        if (patTrailExists(t) && (paoPreNetPostTrail(t) == net || paoPostNetPreTrail(t) == net)) return true;
    }
    return false;
}

bool paMatchesFalsePath(uint32_t path)
{
    for (uint32_t fpath = dbMainBlock.FalsePathFirst; fpath != db0FalsePath; fpath = dbnFalsePath_(fpath)) {
        // A false path without panes would leave all true below and match every path.
        utAssertTrue(dbtPaneExists(dbfFalsePathPane(fpath)));
        bool all = true;
        for (uint16_t pane = dbfFalsePathPane(fpath); pane != db0Pane && all; pane = dbnFalsePathPane(pane))
            all = paNetOnPath(dboNetPane(pane), path);
        if (all) return true;
    }
    // Reached only when no FalsePath matched, so a path caught above leaves these Values alone.
    // The first matching constraint ends the search, and later ones record nothing.
    for (uint32_t c = dbMainBlock.FalsePathConstFirst; c != db0FalsePathConst; c = dbnFalsePathConst_(c)) {
        if (!paGroupsMatch(path, dbfFalsePathConstGroupedNet(c), paNextFalseGroup)) continue;
        if (pagPathDelay(path) > dbgFalsePathConstValue(c)) dbsFalsePathConstValue(c, pagPathDelay(path));
        return true;
    }
    return false;
}

bool paMulticycleCount(uint32_t path, uint16_t *cycles)
{
    for (uint32_t c = dbMainBlock.MulticyclePathConstFirst; c != db0MulticyclePathConst;
         c = dbnMulticyclePathConst_(c)) {
        if (!paGroupsMatch(path, dbfMulticyclePathConstGroupedNet(c), paNextMulticycleGroup)) continue;
        uint16_t *pnCycle = cycles;
        *pnCycle = dbgMulticyclePathConstCycle(c);
        // The count divides the delay next, so it must not be 0. A delay of 12 over 3 cycles gives
        // 4, which replaces a Value of 3.5 but not one of 5.
        utAssertTrue(*pnCycle > 0);
        float perCycle = pagPathDelay(path) / (float)*pnCycle;
        if (perCycle > dbgMulticyclePathConstValue(c)) dbsMulticyclePathConstValue(c, perCycle);
        return true;
    }
    return false;
}
