/*
** paends.cpp -- path ends, record queries and the write-back of path
** constraints (paends.h).
*/
#include "pa/paends.h"

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/palist.h"
#include "pa/pamarks.h"
#include "pa/pafind.h"
#include "pa/pasearch.h"

#include <vector>

namespace {

// The End record is made without checking for one already on the net, so marking the same net
// twice with one type gives two records. A caller that may repeat itself must ask paNetHasStart or
// paNetHasStop first.
uint32_t paNewEnd(uint32_t net, uint32_t type)
{
    uint32_t end = pacEnd();
    pasEndType(end, type);
    paiNetEnd(net, end);
    return end;
}

bool paIsRealNet(uint32_t net)
{
    // The design is tested before the supply nets are read from it. Without a design no net counts
    // as real.
    if (!dbtNetExists(net) || !dbtDesignExists(dbDesign)) return false;
    return net != dbgDesignNetVcc(dbDesign) && net != dbgDesignNetGnd(dbDesign);
}

/* A pane on the pre net of the element's trail, with the element's delay. */
void paWritePane(uint16_t stored, uint32_t elem, float factor)
{
    uint32_t pre = paoPreNetPostTrail(paoTrailElem(elem));
    if (!paIsRealNet(pre)) utExit("writeBackPath");
    uint32_t combo = pagElemCombo(elem);
    // Combos 0 and 1 leave the pre net rising and store 1, combos 2 and 3 store 0. The delay is
    // that of the pass paRunMode holds at the time of the call, and pagElemDelay may also update
    // the element's clock entry flag.
    dbBuildPane(pre, stored, combo <= PA_COMBO_RF ? 1 : 0, pagElemDelay(elem) / factor);
}

// Stores one path as a chain of panes: one on the pre net of each element walked, then a closing
// one on the last post net. Without block runs, a path of three elements gives four panes.
void paWriteBackPath(uint32_t path)
{
    /* a root without a delay factor (0) leaves the delays unscaled */
    float factor = dbgRootDelayFactor(dbRoot);
    // The negated test also catches a negative factor and a NaN, which a plain comparison with 0
    // would let through to the divisions.
    if (!(factor > 0.0f)) factor = 1.0f;
    uint16_t stored = dbcPath();
    dbsPathConstraint(stored, pagPathConstraint(path));
    dbsPathDelay(stored, pagPathDelay(path) / factor);
    bool firm = dbIsUserFirmZeb();
    uint32_t last = PA_NONE;
    uint32_t steps = 0;
    // The step count ends the walk even if the links form a ring, since a sound list cannot hold
    // more elements than ElemUsed.
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ <= paPathAnalyzerBlock.ElemUsed;) {
        uint32_t run = paoZebElemElem(e);
        if (!firm || !patZebElemExists(run)) {
            paWritePane(stored, e, factor);
            last = e;
            e = panPathElem(e);
            continue;
        }
        /* e stands for its run on the path: the pane of the run's first
           element marks where the path enters the block, e's own pane where
           a path starting in the block begins */
        uint32_t runLast = pagZebElemLastElem(run);
        uint16_t entryPane = db0Pane, ownPane = db0Pane;
        uint32_t runSteps = 0;
        for (uint32_t r = pafZebElemElem(run); r != PA_NONE && runSteps++ <= paPathAnalyzerBlock.ElemUsed;
             r = panZebElemElem(r)) {
            paWritePane(stored, r, factor);
            // The pane just built is fetched back as the stored path's last one, so nothing may
            // add a pane between these two calls.
            uint16_t pane = dbqPathLastPane(stored);
            if (entryPane == db0Pane) entryPane = pane;
            if (r == e) ownPane = pane;
            last = r;
        }
        /* the path goes on after the run's last element while that is still
           on the path, else after the element standing for the run */
        uint32_t next;
        // Only a run's last element that belongs to this same path can be followed by its path
        // link. Otherwise the link would lead into another path or nowhere, and the walk resumes
        // behind e.
        if (paoPathElem(runLast) == path)
            next = panPathElem(runLast);
        else
            next = e == pagPathLastElem(path) ? PA_NONE : panPathElem(e);
        // A path whose first element stands for a run begins inside the block. The entry pane
        // serves when e itself was not met in the run.
        if (e == pafPathElem(path)) dbsPaneZebStart(ownPane != db0Pane ? ownPane : entryPane, 1);
        // With nothing after the run the path ends inside the block, and the run's first pane
        // carries the stop mark. A path made of a single run gets both marks.
        if (next == PA_NONE) dbsPaneZebStop(entryPane, 1);
        e = next;
    }
    // A path without elements keeps its stored constraint and delay but gets no panes.
    if (last == PA_NONE) return;
    uint32_t post = paoPostNetPreTrail(paoTrailElem(last));
    if (!paIsRealNet(post)) utExit("writeBackPath2");
    uint32_t combo = pagElemCombo(last);
    // The closing pane takes the edge at the post net, so RR and FR store 1. No trail leaves this
    // net on the path, hence the delay 0. Elements RF then FF give the edges 1, 0, 0.
    dbBuildPane(post, stored, (combo == PA_COMBO_RR || combo == PA_COMBO_FR) ? 1 : 0, 0.0f);
}

/* The nets of a stored path constraint's panes, in pane order; empty when
   they do not form a chain of trails of at least two panes. */
std::vector<uint32_t> paPaneChain(uint16_t stored)
{
    std::vector<uint32_t> nets;
    for (uint16_t pane = dbfPathPane(stored); pane != db0Pane && nets.size() <= dbMainBlock.PaneUsed;
         pane = dbnPathPane(pane))
        nets.push_back(dboNetPane(pane));
    // A single pane names no trail, so there would be nothing to compare or rebuild.
    if (nets.size() < 2) return {};
    for (size_t i = 0; i + 1 < nets.size(); i++)
        if (!dbtNetExists(nets[i]) || !dbtNetExists(nets[i + 1]) || paNetTrailFrom(nets[i], nets[i + 1]) == PA_NONE)
            return {};
    return nets;
}

/* The element after elem in walking order: inside a run up to its last
   element, then along the path. */
uint32_t paNextWalkedElem(uint32_t elem)
{
    uint32_t run = paoZebElemElem(elem);
    // The run's last element leaves through its path link, which brings the walk from the run back
    // to the path.
    if (patZebElemExists(run) && elem != pagZebElemLastElem(run)) return panZebElemElem(elem);
    return panPathElem(elem);
}

/* Whether the path's elements walk the pane nets: each trail from its
   pane's net, one pane more than elements, the last trail into the last. */
bool paPathFollowsPanes(uint32_t path, const std::vector<uint32_t> &nets)
{
    size_t i = 0;
    uint32_t last = PA_NONE, steps = 0;
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ <= paPathAnalyzerBlock.ElemUsed;
         e = paNextWalkedElem(e)) {
        // For nets A, B, C the elements must leave A and then B. A third element finds i at 2 and
        // fails, because C can only be the end of the last trail.
        if (i + 1 >= nets.size() || paoPreNetPostTrail(paoTrailElem(e)) != nets[i]) return false;
        last = e;
        i++;
    }
    // An element count that is too small fails here, as does an empty path.
    return last != PA_NONE && i + 1 == nets.size() && paoPostNetPreTrail(paoTrailElem(last)) == nets.back();
}

} // namespace

uint32_t paMarkPathStart(uint32_t net)
{
    return paNewEnd(net, PA_END_START);
}

uint32_t paMarkPathStop(uint32_t net)
{
    return paNewEnd(net, PA_END_STOP);
}

uint32_t paFirstEnd(uint32_t type)
{
    uint32_t e = paPathAnalyzerBlock.EndFirst;
    while (e != PA_NONE && pagEndType(e) != type) e = panEnd_(e);
    return e;
}

// The successor is read from the given end, so a caller that destroys ends while walking must
// fetch the next one first.
uint32_t paNextEnd(uint32_t end, uint32_t type)
{
    uint32_t e = panEnd_(end);
    while (e != PA_NONE && pagEndType(e) != type) e = panEnd_(e);
    return e;
}

uint32_t paFirstStartEnd(void) { return paFirstEnd(PA_END_START); }
uint32_t paFirstStopEnd(void) { return paFirstEnd(PA_END_STOP); }
uint32_t paNextStartEnd(uint32_t end) { return paNextEnd(end, PA_END_START); }
uint32_t paNextStopEnd(uint32_t end) { return paNextEnd(end, PA_END_STOP); }

uint32_t paNetEnd(uint32_t net, uint32_t type)
{
    uint32_t steps = 0;
    for (uint32_t e = pafNetEnd(net); e != PA_NONE && steps++ <= paPathAnalyzerBlock.EndUsed; e = panNetEnd(e))
        if (pagEndType(e) == type) return e;
    return PA_NONE;
}

bool paNetHasStart(uint32_t net)
{
    return paNetEnd(net, PA_END_START) != PA_NONE;
}

bool paNetHasStop(uint32_t net)
{
    return paNetEnd(net, PA_END_STOP) != PA_NONE;
}

void paResetStartStop(void)
{
    paResetAssignedNets();
    for (uint32_t e = paPathAnalyzerBlock.EndFirst; e != PA_NONE;) {
        // Taken before padEnd, which frees the record that holds the link.
        uint32_t next = panEnd_(e);
        padEnd(e);
        e = next;
    }
    if (patPathListExists(paCurrentPathList)) paClearPathList(paCurrentPathList);
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z)) {
        pasZebNetStart(z, 0);
        pasZebNetStop(z, 0);
        pasZebNetoPath(z, PA_NONE);
    }
}

void paMarkEndsFromFlags(void)
{
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (!paIsRealNet(n)) continue;
        // The two flags are tested independently: a net with flags 4 and 8 both set gets a start
        // and a stop. Ends already present are not looked for.
        if (pagNetFlags(n) & PA_NET_START_BOUND) paMarkPathStart(n);
        if (pagNetFlags(n) & PA_NET_STOP_BOUND) paMarkPathStop(n);
    }
}

void paMarkZebNetStart(uint32_t zebNet)
{
    pasZebNetStart(zebNet, 1);
    uint32_t net = dboNetZebNet(zebNet);
    utAssertTrue(dbtNetExists(net));
    // The ZebNet is marked in any case, but an End is made only for a blank zone net with bit 8 or
    // 16 in its end type and no start yet. Repeated calls therefore add no second start.
    if ((dbgNetEndType(net) & (0x8 | 0x10)) && (pagNetFlags(net) & PA_NET_BLANK_ZONE) && !paNetHasStart(net))
        paMarkPathStart(net);
}

void paMarkZebNetStop(uint32_t zebNet)
{
    // Unlike the start, this sets only the mark and makes no End record.
    pasZebNetStop(zebNet, 1);
}

uint32_t paNetTrailFrom(uint32_t preNet, uint32_t postNet)
{
    uint32_t steps = 0;
    // The search runs over the trails into the post net, so swapping the arguments asks for the
    // opposite direction. The first match in the list is returned.
    for (uint32_t t = pafNetPreTrail(postNet); t != PA_NONE && steps++ <= paPathAnalyzerBlock.TrailUsed;
         t = panNetPreTrail(t))
        if (paoPreNetPostTrail(t) == preNet) return t;
    return PA_NONE;
}

uint32_t paFirstElemOfTrail(uint32_t trail)
{
    // Elements are scanned in record order across all paths, so the cost grows with every element
    // in the module.
    uint32_t e = paPathAnalyzerBlock.ElemFirst;
    while (e != PA_NONE && paoTrailElem(e) != trail) e = panElem_(e);
    return e;
}

uint32_t paNextElemOfTrail(uint32_t elem)
{
    uint32_t trail = paoTrailElem(elem);
    uint32_t e = panElem_(elem);
    while (e != PA_NONE && paoTrailElem(e) != trail) e = panElem_(e);
    return e;
}

uint32_t paAppendElem(uint32_t path, uint32_t trail, bool preRising, bool postRising)
{
    uint32_t e = pacElem();
    pasElemoTrail(e, trail);
    // A falling pre edge and a rising post edge give 1 * 2 + 0 = 2, which is FR.
    pasElemCombo(e, (uint16_t)paComboOf(preRising ? PA_EDGE_RISE : PA_EDGE_FALL,
                                        postRising ? PA_EDGE_RISE : PA_EDGE_FALL));
    uint32_t last = pagPathLastElem(path);
    if (last == PA_NONE) {
        paiPathElem(path, e);
    } else {
        // The generated insert pushes at the front and would reverse the path, so it serves only
        // the first element. Later ones are linked by hand behind the old last element, and the
        // owner must then be set as well.
        paElem_nPathElem[last] = e;
        pasElemoPath(e, path);
    }
    pasPathLastElem(path, e);
    return e;
}

uint32_t paNewZebElem(uint32_t elem)
{
    uint32_t run = pacZebElem();
    if (elem != PA_NONE) paAppendZebElem(run, elem);
    return run;
}

// A run links its elements through fields of their own, so an element can stand in a run and on a
// path at once. LastElem must stay current, since the next append links behind it.
void paAppendZebElem(uint32_t run, uint32_t elem)
{
    uint32_t last = pagZebElemLastElem(run);
    if (last == PA_NONE) {
        paiZebElemElem(run, elem);
    } else {
        paElem_nZebElemElem[last] = elem;
        paElem_oZebElem[elem] = run;
    }
    pasZebElemLastElem(run, elem);
}

void paWriteBackPathConstraints(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    // paMatchPathConstraints ignores the stored constraints while this version is 0.
    if (dbtToolExists(tool)) dbsToolVersion(tool, PA_WRITEBACK_VERSION);
    int limit = utIniGetInt("path analyzer", "PathConstraints", PA_PATH_CONSTRAINTS_DEFAULT);
    // The nets are found through their panes, so their list heads have to be cleared before the
    // panes are freed.
    for (uint16_t pane = 0; pane < dbMainBlock.PaneUsed; pane++) {
        uint32_t net = dboNetPane(pane);
        if (dbtNetExists(net)) dbNet_fPane[net] = db0Pane;
    }
    dbFreeAllPaths();
    dbFreeAllPanes();
    int count = 0;
    for (uint32_t p = paPathAnalyzerBlock.PathFirst; p != PA_NONE; p = panPath_(p)) {
        if (!pagPathConstrained(p)) continue;
        // Only constrained paths count. With a limit of 2 and three such paths, the first two in
        // record order are stored and the third brings the warning and the return.
        if (++count > limit) {
            utWarning("No more than %d path constraints allowed, only the first %d constraints are admitted", limit,
                      limit);
            return;
        }
        paWriteBackPath(p);
    }
}

void paConstrainAllPaths(void)
{
    for (uint32_t p = paPathAnalyzerBlock.PathFirst; p != PA_NONE; p = panPath_(p)) {
        pasPathConstrained(p, 1);
        // Any constraint value a path already had is overwritten.
        pasPathConstraint(p, 1.0f);
    }
}

void paMatchPathConstraints(uint8_t addUnmatched)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    if (!dbtToolExists(tool) || dbgToolVersion(tool) == 0) return;
    for (uint16_t stored = dbMainBlock.PathFirst; stored != db0Path; stored = dbnPath_(stored)) {
        std::vector<uint32_t> nets = paPaneChain(stored);
        if (nets.empty()) continue;
        uint32_t found = PA_NONE;
        // The first path in record order that follows the panes is taken, whether or not it is on
        // the current list.
        for (uint32_t p = paPathAnalyzerBlock.PathFirst; p != PA_NONE && found == PA_NONE; p = panPath_(p))
            if (paPathFollowsPanes(p, nets)) found = p;
        if (found == PA_NONE && addUnmatched && patPathListExists(paCurrentPathList)) {
            /* the path rebuilt from the panes, its SavedTrail chain toward the end */
            float rise = 0.0f, fall = 0.0f;
            // The decrement in the test makes the body start at the last but one net: three nets
            // give i = 1, then 0. The rise and fall values start at 0 on the end net and are
            // carried back trail by trail, so the order cannot be turned round.
            for (size_t i = nets.size() - 1; i-- > 0;) {
                uint32_t t = paNetTrailFrom(nets[i], nets[i + 1]);
                // Each net but the last must point to its trail before paAddPath is called. Any
                // earlier SavedTrail of these nets is lost. The trail exists, as paPaneChain has
                // checked every pair.
                pasNetSavedTrail(nets[i], t);
                paTrailStepBack(t, &rise, &fall);
            }
            found = paAddPath(&paCurrentPathList, nets.front(), nets.back(), rise, fall, 0);
        }
        if (found == PA_NONE) continue;
        pasPathConstraint(found, dbgPathConstraint(stored));
        pasPathConstrained(found, 1);
    }
    // Sorted once after the loop, when all rebuilt paths have been added.
    paSortPaths();
}
