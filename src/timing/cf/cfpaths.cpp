/*
** cfpaths.cpp -- path, false-path and multicycle-path constraints
** (cfpaths.h).
*/
#include "cf/cfpaths.h"

#include <string>
#include <vector>

#include "cf/cfportlist.h"
#include "cf/cfstore.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

/* Room for the side text of a statement: every net of a large group. */
#define CF_SIDE_TEXT_SIZE 65536

/* ---- chains ---- */

bool cfSamePathNets(uint16_t a, uint16_t b)
{
    // Both chains are walked in step and compared by net, not by pane, so two paths built from
    // different panes are the same when their nets agree in order.
    uint16_t pa = dbfPathPane(a), pb = dbfPathPane(b);
    for (; pa != db0Pane && pb != db0Pane; pa = dbnPathPane(pa), pb = dbnPathPane(pb))
        if (dboNetPane(pa) != dboNetPane(pb)) return false;
    // Both chains must run out together: nets A, B against A, B, C agree twice, then pa is none
    // while pb is not, giving false. Two empty chains count as the same.
    return pa == db0Pane && pb == db0Pane;
}

// The rule is that of cfSamePathNets, but a false path links its panes through its own chain, so
// the walk needs the FalsePath accessors.
bool cfSameFalsePathNets(uint32_t a, uint32_t b)
{
    uint16_t pa = dbfFalsePathPane(a), pb = dbfFalsePathPane(b);
    for (; pa != db0Pane && pb != db0Pane; pa = dbnFalsePathPane(pa), pb = dbnFalsePathPane(pb))
        if (dboNetPane(pa) != dboNetPane(pb)) return false;
    return pa == db0Pane && pb == db0Pane;
}

// Keeps the given path and deletes the first other one with the same nets. One call removes at
// most one duplicate.
void cfRemoveDuplicatePath(uint16_t path)
{
    for (uint16_t p = dbMainBlock.PathFirst; p != db0Path; p = dbnPath_(p)) {
        if (p == path || !cfSamePathNets(p, path)) continue;
        dbdPath(p);
        // Leaving at once also keeps the loop from stepping on through p, which has just been
        // deleted.
        return;
    }
}

// Turns a path into a false path over the same panes. The path itself is given up in every case,
// so the caller must not use its number afterwards.
void cfMakeFalsePath(uint16_t path)
{
    if (path == db0Path) return;
    uint32_t falsePath = dbcFalsePathFreeFirst();
    // The panes are gathered first because the chain is followed forwards only, while the
    // insertion below needs them last to first.
    std::vector<uint16_t> panes;
    for (uint16_t pane = dbfPathPane(path); pane != db0Pane; pane = dbnPathPane(pane)) panes.push_back(pane);
    /* inserted at the head from the last pane back, so the chain keeps the path's order */
    for (auto it = panes.rbegin(); it != panes.rend(); ++it) dbiFalsePathPane(falsePath, *it);
    // Here the older record wins and the new one is deleted. Skipping f == falsePath stops the new
    // record from matching itself.
    for (uint32_t f = dbMainBlock.FalsePathFirst; f != db0FalsePath; f = dbnFalsePath_(f)) {
        if (f == falsePath || !cfSameFalsePathNets(f, falsePath)) continue;
        dbdFalsePath(falsePath);
        break;
    }
    dbFreePath(path);
}

/* ---- side groups ---- */

/* The side's pattern group keeps the net: its name matches (case counts)
   and its end suits the side. */
static bool cfPatternSideKeeps(const char *pattern, uint32_t n, uint8_t side)
{
    if (!wildcardMatch(pattern, dbSymText(dbgNetNameSym(n)), false)) return false;
    // A from side takes nets that can start a path and a to side those that can end one; flip-flop
    // and RAM read ends suit both, and only the pad direction differs. A through side needs the
    // name match alone.
    if (side == CF_SIDE_FROM) return dbtNetEndIsPadInput(n) || dbtNetEndIsFlipFlop(n) || dbtNetEndIsRamRead(n);
    if (side == CF_SIDE_TO) return dbtNetEndIsPadOutput(n) || dbtNetEndIsFlipFlop(n) || dbtNetEndIsRamRead(n);
    return side == CF_SIDE_THROUGH;
}

// The side must be exactly one of the three flags; a combination is refused with the warning and
// no group is made. A pattern that matches nothing still returns a group, only an empty one.
uint16_t cfBuildPatternGroup(uint16_t list, uint8_t side)
{
    if (side != CF_SIDE_FROM && side != CF_SIDE_THROUGH && side != CF_SIDE_TO) {
        utWarning("error in set up false path groupnet flag");
        return db0GroupedNet;
    }
    uint32_t nameSym = dbgPortListNameSym(list);
    uint16_t group = cfNewGroupedNet(nameSym);
    dbsGroupedNetFlags(group, side);
    // The pattern is copied because dbSymText is called again for every net tested in the loop.
    std::string pattern = dbSymText(nameSym);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (cfPatternSideKeeps(pattern.c_str(), n, side)) cfAddGNet(group, n);
    return group;
}

// Passes the test used by cfBuildPatternGroup, so the answer follows the same matching rule
// without a group being built.
bool cfSideNamesNet(uint16_t list, uint8_t side) { return cfListNamesNet(list, cfPatternSideKeeps, side); }

/* The net is already a member of the group. */
static bool cfGroupHasNet(uint16_t group, uint32_t net)
{
    for (uint32_t g = dbfGroupedNetGNet(group); g != db0GNet; g = dbnGroupedNetGNet(g))
        if (dboNetGNet(g) == net) return true;
    return false;
}

uint16_t cfBuildListGroup(uint16_t list, uint8_t side)
{
    uint16_t group = cfNewGroupedNet(db0Sym);
    for (uint32_t n = cfFirstPortListNet(list); n != db0Net; n = cfNextPortListNet(n, list)) {
        // A net listed twice is added once, and a net that no longer exists is passed over.
        if (cfGroupHasNet(group, n) || !dbtNetExists(n)) continue;
        // The side is set only along with a net, so a list yielding none returns a group with its
        // flags as created, whereas cfBuildPatternGroup sets them up front.
        dbsGroupedNetFlags(group, side);
        cfAddGNet(group, n);
    }
    return group;
}

/* ---- constraints ---- */

uint32_t cfNewFalsePathConst(uint16_t from, uint16_t through, uint16_t to)
{
    uint32_t c = dbcFalsePathConstFreeFirst();
    // Absent sides are not linked. The lookups below recognise a side by its group's flags, not by
    // its place in the chain.
    for (uint16_t g : {from, through, to})
        if (g != db0GroupedNet) dbiFalsePathConstGroupedNet(c, g);
    return c;
}

uint32_t cfNewMulticyclePathConst(uint16_t from, uint16_t through, uint16_t to, uint16_t cycle)
{
    uint32_t c = dbcMulticyclePathConstFreeFirst();
    dbsMulticyclePathConstCycle(c, cycle);
    for (uint16_t g : {from, through, to})
        if (g != db0GroupedNet) dbiMulticyclePathConstGroupedNet(c, g);
    return c;
}

/* The group of one side of a statement: by pattern when the list is named. */
static uint16_t cfSideGroup(uint16_t list, uint8_t side)
{
    // No list means the side was not given, which stays distinct from a given side whose group is
    // empty.
    if (list == db0PortList) return db0GroupedNet;
    return dbgPortListNameSym(list) != db0Sym ? cfBuildPatternGroup(list, side) : cfBuildListGroup(list, side);
}

void cfAddFalsePath(uint16_t from, uint16_t through, uint16_t to)
{
    // A statement without any side would constrain nothing in particular, so it leaves neither a
    // record nor a text.
    if (from == db0PortList && through == db0PortList && to == db0PortList) return;
    uint16_t gFrom = cfSideGroup(from, CF_SIDE_FROM), gThrough = cfSideGroup(through, CF_SIDE_THROUGH);
    uint16_t gTo = cfSideGroup(to, CF_SIDE_TO);
    cfNewFalsePathConst(gFrom, gThrough, gTo);
    std::vector<char> text(CF_SIDE_TEXT_SIZE, '\0');
    // The text is made from the finished groups, so they must be built first.
    cfFalsePathText(text.data(), text.size(), gFrom, gThrough, gTo);
    cfAddConstraint(CF_KIND_FALSE_PATH, "set_false_path %s", text.data());
}

void cfAddMulticyclePath(uint16_t from, uint16_t through, uint16_t to, uint16_t cycle)
{
    if (from == db0PortList && through == db0PortList && to == db0PortList) return;
    uint16_t gFrom = cfSideGroup(from, CF_SIDE_FROM), gThrough = cfSideGroup(through, CF_SIDE_THROUGH);
    uint16_t gTo = cfSideGroup(to, CF_SIDE_TO);
    cfNewMulticyclePathConst(gFrom, gThrough, gTo, cycle);
    std::vector<char> text(CF_SIDE_TEXT_SIZE, '\0');
    cfMulticyclePathText(text.data(), text.size(), gFrom, gThrough, gTo);
    // The cycle count stands before the sides: a cycle of 2 gives "set_multicycle_path 2 " and
    // then the side text.
    cfAddConstraint(CF_KIND_MULTICYCLE, "set_multicycle_path %u %s", (unsigned)cycle, text.data());
}

/* ---- side lookups ---- */

static uint16_t cfFalsePathSide(uint32_t c, uint8_t side)
{
    if (c == db0FalsePathConst || !dbtFalsePathConstExists(c)) return db0GroupedNet;
    // The first group carrying the side's flag is returned; none means the constraint has no such
    // side.
    for (uint16_t g = dbfFalsePathConstGroupedNet(c); g != db0GroupedNet; g = dbnFalsePathConstGroupedNet(g))
        if (dbgGroupedNetFlags(g) & side) return g;
    return db0GroupedNet;
}

static uint16_t cfMulticyclePathSide(uint32_t c, uint8_t side)
{
    if (c == db0MulticyclePathConst || !dbtMulticyclePathConstExists(c)) return db0GroupedNet;
    for (uint16_t g = dbfMulticyclePathConstGroupedNet(c); g != db0GroupedNet;
         g = dbnMulticyclePathConstGroupedNet(g))
        if (dbgGroupedNetFlags(g) & side) return g;
    return db0GroupedNet;
}

uint16_t cfFalsePathFromGroup(uint32_t c) { return cfFalsePathSide(c, CF_SIDE_FROM); }
uint16_t cfFalsePathThroughGroup(uint32_t c) { return cfFalsePathSide(c, CF_SIDE_THROUGH); }
uint16_t cfFalsePathToGroup(uint32_t c) { return cfFalsePathSide(c, CF_SIDE_TO); }
uint16_t cfMulticyclePathFromGroup(uint32_t c) { return cfMulticyclePathSide(c, CF_SIDE_FROM); }
uint16_t cfMulticyclePathThroughGroup(uint32_t c) { return cfMulticyclePathSide(c, CF_SIDE_THROUGH); }
uint16_t cfMulticyclePathToGroup(uint32_t c) { return cfMulticyclePathSide(c, CF_SIDE_TO); }
// Any common bit converts to true, so these three tests hold whatever other flags the group
// carries.
bool cfGroupedNetIsFrom(uint16_t g) { return dbgGroupedNetFlags(g) & CF_SIDE_FROM; }
bool cfGroupedNetIsThrough(uint16_t g) { return dbgGroupedNetFlags(g) & CF_SIDE_THROUGH; }
bool cfGroupedNetIsTo(uint16_t g) { return dbgGroupedNetFlags(g) & CF_SIDE_TO; }
