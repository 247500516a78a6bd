/*
** fwpointtopoint.cpp -- point-to-point rows of the design report's
** constraint table: the worst analysed path between the ends of each
** PinToPinConst against its bound.  Plain constraints are searched
** together, pass after pass, while a pass reports something; group
** constraints and what is left are searched one by one.
*/
#include "fwreport/fwtiming.h"

#include <algorithm>

#include "cf/cfexpand.h"
#include "db/dbclasses.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"
#include "pa/paddr.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puwalk.h"
#include "tr/trcollect.h"

// Rows come out of repeated path searches: constraint ends are marked as starts and stops,
// trFindPaths runs, and the paths of the current list are matched back to constraints by their end
// nets. The Reported flag of the constraint records ties the passes together: a row sets it, later
// searches skip what has it, and the outer loop goes on only while a joint pass sets a new one.
// The marks are shared by all searches, so trResetStartStop has to run before new ends are marked.
// List order matters too, since the first path met for a pair gives its row.
template <class Visit>
static void fwEachPinToPin(Visit visit)
{
    // The step limit ends the walk after PinToPinConstUsed records even if the links never reach
    // db0PinToPinConst.
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.PinToPinConstFirst; c != db0PinToPinConst && steps++ < dbMainBlock.PinToPinConstUsed;
         c = dbnPinToPinConst_(c))
        visit(c);
}

/* Every path of the current list that has elements, in list order; the
   visit returns false to stop. */
template <class Visit>
static void fwEachListedPath(Visit visit)
{
    // A list that does not exist counts as zero paths, so the visit is not called and no path is
    // asked for.
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        // The visits read a path's last element and its end nets, so a path without elements must
        // not reach them.
        if (pafPathElem(path) == PA_NONE || pagPathLastElem(path) == PA_NONE) continue;
        if (!visit(path)) return;
    }
}

// Constraints that may share one search: a single usable net on both sides. A group side needs all
// its nets marked, and an inferred constraint is reached through the search of its group.
static bool fwIsPlainPinToPin(uint16_t c)
{
    return !dbgPinToPinConstInferred(c) && !fwHasGroup(dboSourceGroupedNetPinToPinConst(c)) &&
           !fwHasGroup(dboDestGroupedNetPinToPinConst(c)) && fwIsPlainNet(dboSourceNetPinToPinConst(c)) &&
           fwIsPlainNet(dboDestNetPinToPinConst(c));
}

/* The net as the report shows it: a firm-block connection by its block net's name. */
static std::string fwPinNetText(uint32_t net)
{
    // A connection whose block net is missing or unnamed falls through to the net's own name.
    if (dbIsUserFirmZeb() && dbtNetExists(net) && dbgNetConnectsFirm(net)) {
        const uint32_t zeb = dbfNetZebNet(net);
        if (dbtZebNetExists(zeb) && dbgZebNetNameSym(zeb) != db0Sym) return dbSymText(dbgZebNetNameSym(zeb));
    }
    return fwNetName(net);
}

// Existence is tested before the mark is read, because a path's end can be PA_NONE instead of a
// net.
static bool fwIsStart(uint32_t net) { return dbtNetExists(net) && pugNetStartSet(net); }
static bool fwIsStop(uint32_t net) { return dbtNetExists(net) && pugNetStopSet(net); }

void fwMarkGroupEnds(uint16_t group, bool asStart)
{
    fwEachGroupNet(group, [&](uint32_t net) {
        if (dbtNetExists(net)) asStart ? fwMarkStart(net) : fwMarkStop(net);
    });
}

void fwReportPointToPoint(void)
{
    // A further round needs a constraint newly reported by the joint pass, and reported ones are
    // not marked again, so the loop ends. If round one reports 30 of 40 plain constraints, round
    // two marks the ends of the other 10 and the path budget serves those alone. A round that
    // reports nothing hands the rest to single searches.
    for (;;) {
        fwReportPinToPinSingly(true);
        fwFindPinToPinPaths();
        const bool reported = fwReportPathsToPinConstraints();
        if (fwAllPinToPinReported()) return;
        if (!reported) {
            fwReportPinToPinSingly(false);
            return;
        }
    }
}

void fwReportPinToPinSingly(bool groupsOnly)
{
    fwEachPinToPin([&](uint16_t c) {
        if (dbgPinToPinConstReported(c) || dbgPinToPinConstInferred(c)) return;
        const uint32_t source = dboSourceNetPinToPinConst(c), dest = dboDestNetPinToPinConst(c);
        // The group round leaves out constraints with a usable net on both sides; these belong to
        // the joint pass.
        if (groupsOnly && fwIsPlainNet(source) && fwIsPlainNet(dest)) return;
        // Marks of the previous constraint must go first, or the first matching path could belong
        // to that one.
        trResetStartStop();
        const uint16_t sourceGroup = dboSourceGroupedNetPinToPinConst(c), destGroup = dboDestGroupedNetPinToPinConst(c);
        // A group takes precedence over the net of the same side. A side with neither marks
        // nothing, and then no path qualifies for a row.
        if (fwHasGroup(sourceGroup))
            fwMarkGroupEnds(sourceGroup, true);
        else if (fwIsPlainNet(source))
            fwMarkStart(source);
        if (fwHasGroup(destGroup))
            fwMarkGroupEnds(destGroup, false);
        else if (fwIsPlainNet(dest))
            fwMarkStop(dest);
        trFindPaths(1, 0, PA_KIND_ALL);
        // In the group round the flag lets a row found for an inferred member pair show the ends
        // of its parent.
        fwReportFirstPathInSets(groupsOnly);
    });
}

void fwFindPinToPinPaths(void)
{
    trResetStartStop();
    const uint16_t n = fwMarkPinToPinEnds();
    trFindPaths(1, n, PA_KIND_ALL);
}

// Returns the path limit for the joint search. A net counts once, when its mark is first set, so
// marks left from an earlier search would make the limit too small.
uint16_t fwMarkPinToPinEnds(void)
{
    uint32_t starts = 0, stops = 0;
    fwEachPinToPin([&](uint16_t c) {
        if (!fwIsPlainPinToPin(c) || dbgPinToPinConstReported(c)) return;
        const uint32_t source = dboSourceNetPinToPinConst(c), dest = dboDestNetPinToPinConst(c);
        if (!pugNetStartSet(source)) {
            fwMarkStart(source);
            starts++;
        }
        if (!pugNetStopSet(dest)) {
            fwMarkStop(dest);
            stops++;
        }
    });
    // Constraints A to B, A to C and D to B give 2 starts and 2 stops, so 4 paths. With the
    // default budget, 20 starts and 15 stops give 200, not 300; the clamp comes before the
    // narrowing to 16 bits.
    return (uint16_t)std::min<uint32_t>(starts * stops, fwPairPathBudget);
}

void fwReportFirstPathInSets(bool viaInferred)
{
    fwEachListedPath([&](uint32_t path) {
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        // Paths between unmarked nets are passed over; the first one with both ends marked stops
        // the walk, whether or not it leads to a row.
        if (!fwIsStart(start) || !fwIsStop(stop)) return true;
        fwReportPinToPinConstraint(path, start, stop, viaInferred);
        return false;
    });
}

bool fwReportPathsToPinConstraints(void)
{
    bool any = false;
    fwEachListedPath([&](uint32_t path) {
        const uint32_t start = trPathStartNet(path);
        uint32_t stop = trPathStopNet(path);
        const uint32_t last = pagPathLastElem(path);
        if (dbIsUserFirmZeb() && patZebElemExists(paoZebElemElem(last))) {
            /* a path into the block ends in front of its last element */
            const uint32_t trail = paoTrailElem(last);
            // Without a trail the stop becomes PA_NONE, and the path is left to fail the stop test
            // below.
            stop = patTrailExists(trail) ? paoPreNetPostTrail(trail) : PA_NONE;
        }
        // Later paths of the same pair are refused by the Reported flag, so the whole list can be
        // walked without double rows.
        if (fwIsStart(start) && fwIsStop(stop) && fwReportPinToPinConstraint(path, start, stop, false)) any = true;
        return true;
    });
    return any;
}

bool fwReportPinToPinConstraint(uint32_t path, uint32_t startNet, uint32_t stopNet, bool viaInferred)
{
    // The constraint is looked up by the path's two nets, so it need not be the one whose search
    // found the path; for a group it can be an inferred member.
    const uint16_t c = cfFindPinToPinConst(startNet, stopNet);
    if (c == db0PinToPinConst || !dbtPinToPinConstExists(c) || dbgPinToPinConstReported(c)) return false;
    const float bound = dbgPinToPinConstValue(c);
    // The delay is scaled before it meets the bound: a path delay of 8.0 with a factor of 1.25
    // gives 10.0, which leaves a slack of 0 against a bound of 10.0.
    const float result = fwKFactor() * pagPathDelay(path);
    FW_ASSERT(result >= 0, "pathDelay >= 0");
    if (!fwTimingTitleWritten) fwWriteTimingTitle(FW_TITLE_ALONE);
    fwWriteConstraintHeader();
    fwPrintPinToPinRow(c, startNet, stopNet, bound, result, bound - result, viaInferred);
    // This flag is what makes the next round skip the constraint and counts as progress for the
    // outer loop.
    dbsPinToPinConstReported(c, 1);
    return true;
}

/* A side of a group constraint's parent: its net, else its group's name. */
static std::string fwParentSideText(uint32_t net, uint16_t group)
{
    // The net wins when the parent has one on this side; with neither net nor group the side stays
    // empty.
    if (net != db0Net && dbtNetExists(net)) return fwPinNetText(net);
    return fwHasGroup(group) ? dbSymText(dbgGroupedNetNameSym(group)) : "";
}

void fwPrintPinToPinRow(uint16_t c, uint32_t startNet, uint32_t stopNet, float bound, float result, float slack,
                        bool viaInferred)
{
    (void)slack; /* the row shows bound - result */
    char path[UT_TEXT_SIZE];
    /* an explicit per-net constraint met by a group's search is shown as
       itself: it has no group parent */
    if (viaInferred && dbgPinToPinConstInferred(c)) {
        const uint16_t parent = dboPinToPinConstPinToPinConst(c);
        if (dbtPinToPinConstExists(parent)) {
            // Another member pair has already printed this parent, so no second row is written.
            if (dbgPinToPinConstReported(parent)) return;
            // Marking the parent also keeps later rounds from searching the group again.
            dbsPinToPinConstReported(parent, 1);
        }
        const std::string from = dbtPinToPinConstExists(parent)
                                     ? fwParentSideText(dboSourceNetPinToPinConst(parent),
                                                        dboSourceGroupedNetPinToPinConst(parent))
                                     : std::string();
        const std::string to = dbtPinToPinConstExists(parent)
                                   ? fwParentSideText(dboDestNetPinToPinConst(parent),
                                                      dboDestGroupedNetPinToPinConst(parent))
                                   : std::string();
        // Parent sides GA and GB with worst pair n1 and n2 read "GA -- GB(n1 -- n2)".
        utSnprintf(path, sizeof path, "%s -- %s(%s -- %s)", from.c_str(), to.c_str(), fwNetName(startNet),
                   fwNetName(stopNet));
    } else {
        utSnprintf(path, sizeof path, "%s -- %s", fwPinNetText(startNet).c_str(), fwPinNetText(stopNet).c_str());
    }
    fwPrintValueRow(result, bound, "Point to Point", path, true);
}

// Decides whether another round is needed. Group constraints do not count, as each round starts
// with their own search, so one without a path cannot hold the loop. A constraint on a supply net
// does count and leads to the final single searches.
bool fwAllPinToPinReported(void)
{
    bool all = true;
    fwEachPinToPin([&](uint16_t c) {
        if (dbgPinToPinConstInferred(c) || fwHasGroup(dboSourceGroupedNetPinToPinConst(c)) ||
            fwHasGroup(dboDestGroupedNetPinToPinConst(c)))
            return;
        if (!dbgPinToPinConstReported(c)) all = false;
    });
    return all;
}
