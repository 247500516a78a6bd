/*
** cfportlist.cpp -- constraint net lists, IO timing and point-to-point
** groups, the reference-clock check and the bus expanders (cfportlist.h).
*/
#include "cf/cfportlist.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cf/cfread.h"
#include "db/dblookup.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

/* ---- lists ---- */

void cfInsertPortListNet(uint16_t list, uint32_t net)
{
    if (dboPortListNet(net) == list) return;
    dbiPortListNet(list, net);
}

uint16_t cfBuildPortList(const char *pattern)
{
    std::string kept = pattern; /* the pattern may be a Sym's text */
    uint16_t list = dbcPortListFreeFirst();
    dbsPortListNameSym(list, dbBuildSym(kept.c_str()));
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (wildcardMatch(kept.c_str(), dbSymText(dbgNetNameSym(n)), true)) cfInsertPortListNet(list, n);
    return list;
}

uint32_t cfNextPortListNet(uint32_t net, uint16_t list)
{
    if (net == db0Net) return db0Net;
    /* the chain is bounded by the nets there are, whatever other lists did to it */
    uint32_t steps = 0;
    for (uint32_t n = dbnPortListNet(net); n != db0Net && steps <= dbMainBlock.NetUsed;
         n = dbnPortListNet(n), steps++)
        if (dboPortListNet(n) == list) return n;
    return db0Net;
}

uint32_t cfFirstPortListNet(uint16_t list)
{
    uint32_t n = dbfPortListNet(list);
    return n != db0Net && dboPortListNet(n) != list ? cfNextPortListNet(n, list) : n;
}

bool cfPortListHasNet(uint16_t list, uint32_t net)
{
    for (uint32_t n = cfFirstPortListNet(list); n != db0Net; n = cfNextPortListNet(n, list))
        if (n == net) return true;
    return false;
}

/* ---- groups ---- */

uint16_t cfNewGroupedNet(uint32_t nameSym)
{
    uint16_t group = dbcGroupedNetFreeFirst();
    dbsGroupedNetNameSym(group, nameSym);
    return group;
}

void cfAddGNet(uint16_t group, uint32_t net)
{
    uint32_t g = dbcGNetFreeFirst();
    dbsGNetoNet(g, net);
    dbiGroupedNetGNet(group, g);
}

/* The point-to-point group of the pattern keeps the net: its name matches
   (case aside) and it ends at a pad of the side (from when side is not
   0), a flip-flop or RAM read data. */
static bool cfPointToPointKeeps(const char *pattern, uint32_t n, uint8_t side)
{
    if (!wildcardMatch(pattern, dbSymText(dbgNetNameSym(n)), true)) return false;
    bool pad = side ? dbtNetEndIsPadInput(n) : dbtNetEndIsPadOutput(n);
    return pad || dbtNetEndIsFlipFlop(n) || dbtNetEndIsRamRead(n);
}

uint16_t cfBuildPointToPointGroup(uint16_t list, bool fromSide)
{
    uint32_t nameSym = dbgPortListNameSym(list);
    uint16_t group = cfNewGroupedNet(nameSym);
    std::string pattern = dbSymText(nameSym);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (cfPointToPointKeeps(pattern.c_str(), n, fromSide)) cfAddGNet(group, n);
    return group;
}

bool cfListNamesNet(uint16_t list, cfPatternKeeps keeps, uint8_t side)
{
    if (list == db0PortList) return false;
    if (dbgPortListNameSym(list) == db0Sym) return cfFirstPortListNet(list) != db0Net;
    std::string pattern = dbSymText(dbgPortListNameSym(list));
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (keeps(pattern.c_str(), n, side)) return true;
    return false;
}

bool cfPointToPointSideNamesNet(uint16_t list, bool fromSide)
{
    return cfListNamesNet(list, cfPointToPointKeeps, fromSide);
}

uint16_t cfBuildIOTimingGroup(uint32_t kind, uint16_t list, uint32_t clockNet)
{
    uint16_t group = cfNewGroupedNet(dbgPortListNameSym(list));
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *marks) {
        uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
        uint16_t clock = dbfNetClock(clockNet);
        bool outputs = kind == CF_GROUP_DEPARTURE || kind == CF_GROUP_CLK_TO_OUT;
        uint32_t steps = 0;
        for (uint32_t n = dbfPortListNet(list); n != db0Net && steps <= dbMainBlock.NetUsed;
             n = dbnPortListNet(n), steps++) {
            if (n == vcc || n == gnd) break;
            std::string clockName = dbSymText(dbgNetNameSym(clockNet)), name = dbSymText(dbgNetNameSym(n));
            bool pad = outputs ? dbtNetEndIsPadOutput(n) : dbtNetEndIsPadInput(n);
            if (!pad) continue;
            bool reached = outputs ? dbtNetFedByClock(n, clock, marks) : dbtNetFeedsClock(n, clock, marks);
            if (!reached) {
                utWarning(outputs ? "%s is not a valid reference clock\t in departure time constraint for output %s"
                                  : "%s is not a valid reference clock in\ndeparture time constraint for input %s",
                          clockName.c_str(), name.c_str());
                continue;
            }
            cfAddGNet(group, n);
            if (outputs) dbsNetUseDeparture(n, 1);
            else dbsNetUseArrival(n, 1);
        }
    });
    return group;
}

bool cfCheckReferenceClockValue(float value, uint32_t clockNet)
{
    uint16_t clock = dbfNetClock(clockNet);
    uint16_t base = clock == db0Clock ? db0BaseClk : dboBaseClkClock(clock);
    if (base == db0BaseClk) {
        std::string name = dbSymText(dbgNetNameSym(clockNet));
        cfWarning(0, "Attributes (Period,Setup,Tco) \nare not defined for %s : Constraint Ignored", name.c_str());
        return false;
    }
    float limit = (float)dbgClockBaseMultiple(clock) * dbgBaseClkPeriod(base);
    if (value <= limit) return true;
    cfWarning(0, "Constraint value greater than period of Reference Clock :  Constraint Ignored");
    return false;
}

/* ---- bus names ---- */

/* The net base[index], or none. */
static uint32_t cfBusMember(const std::string &base, uint32_t index)
{
    char name[UT_TEXT_SIZE];
    utSnprintf(name, sizeof name, "%s[%u]", base.c_str(), (unsigned)index);
    return dbqNetName(name);
}

/*
** A range "base[a:b]" or "base[a-b]": base and the two bounds as 16-bit
** numbers; false when the name has no such range.  A bound outside 0 to
** 65535 is warned at its line with the limit and gives no range, never a
** bound cut to 16 bits.
*/
static bool cfBusRange(const char *name, std::string *base, uint16_t *first, uint16_t *second)
{
    const char *open = strchr(name, '[');
    if (!open) return false;
    *base = std::string(name, (size_t)(open - name));
    long long a = 0, b = 0;
    char sep = 0;
    if (sscanf(open + 1, "%lld%c%lld", &a, &sep, &b) != 3) return false;
    for (long long bound : {a, b})
        if (bound < 0 || bound > UINT16_MAX) {
            cfWarning(0, "Bus range %s: bound %lld is outside 0 to %u", name, bound, (unsigned)UINT16_MAX);
            return false;
        }
    *first = (uint16_t)a;
    *second = (uint16_t)b;
    return true;
}

/*
** A name with ':' or '-': a new list, and *ranged when the name holds a
** range (the list stays empty otherwise); none, not ranged, for any other
** name.
*/
static uint16_t cfRangeList(const std::string &name, std::string *base, uint16_t *first, uint16_t *second,
                            bool *ranged)
{
    *ranged = false;
    if (name.find_first_of(":-") == std::string::npos) return db0PortList;
    uint16_t list = dbcPortListFreeFirst();
    *ranged = cfBusRange(name.c_str(), base, first, second);
    return list;
}

uint16_t cfExpandBusName(const char *name)
{
    std::string kept = name;
    size_t star = kept.find('*');
    if (star != std::string::npos) {
        std::string prefix = kept.substr(0, star);
        uint16_t list = dbcPortListFreeFirst();
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (strncmp(dbSymText(dbgNetNameSym(n)), prefix.c_str(), prefix.size()) == 0)
                cfInsertPortListNet(list, n);
        return list;
    }
    std::string base;
    uint16_t first, second;
    bool ranged;
    uint16_t list = cfRangeList(kept, &base, &first, &second, &ranged);
    if (!ranged) return list;
    uint32_t lo = std::min(first, second), hi = std::max(first, second);
    for (uint32_t i = lo; i <= hi; i++) {
        uint32_t net = cfBusMember(base, i);
        if (net != db0Net) cfInsertPortListNet(list, net);
    }
    return list;
}

uint16_t cfExpandBusNameSorted(const char *name)
{
    std::string kept = name;
    if (kept.find('*') != std::string::npos) {
        uint16_t list = dbcPortListFreeFirst();
        if (kept.size() < 3 || kept.compare(kept.size() - 3, 3, "[*]") != 0) return list;
        std::string base = kept.substr(0, kept.size() - 3), open = base + "[";
        std::vector<uint32_t> indices;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
            const char *text = dbSymText(dbgNetNameSym(n));
            if (strncmp(text, open.c_str(), open.size()) != 0) continue;
            /* the index as the name spells it: one past 32 bits names no member */
            unsigned long long index = strtoull(text + open.size(), nullptr, 10);
            if (index <= UINT32_MAX) indices.push_back((uint32_t)index);
        }
        std::sort(indices.begin(), indices.end());
        for (uint32_t i : indices) {
            uint32_t net = cfBusMember(base, i);
            if (net != db0Net) cfInsertPortListNet(list, net);
        }
        return list;
    }
    std::string base;
    uint16_t first, second;
    bool ranged;
    uint16_t list = cfRangeList(kept, &base, &first, &second, &ranged);
    if (!ranged) return list;
    /* from the second bound written to the first, one step at a time */
    int32_t step = first >= second ? 1 : -1;
    for (int32_t i = second;; i += step) {
        uint32_t net = cfBusMember(base, (uint32_t)i);
        if (net != db0Net) cfInsertPortListNet(list, net);
        else utWarning(first < second ? "1. Wrong constraint buddy" : "2. Wrong constraint buddy");
        if (i == first) break;
    }
    return list;
}
