/*
** cfexpand.cpp -- constraint records, expansion, path constraints and the
** scramble (cfexpand.h).
*/
#include "cf/cfexpand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <string>
#include <unordered_map>

#include "db/dblookup.h"
#include "db/dbpath.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dmfn/dmfn.h"

// Creates and looks up IO timing and point-to-point constraint records, expands records on net
// groups into records on single nets, turns path constraints into point-to-point records, and
// scrambles text by a fixed permutation. Expansion marks what it makes as inferred and overwrites
// only inferred records, so a constraint stated for a single net or pair stands. Path constraints
// are marked read-only instead, which lets cfApplyPathConstraints delete and rebuild them on each
// call. The records are kept in database lists that grow while they are walked, so the loops
// depend on new records not matching their own conditions.
const char *cfIOTimingTypeName(uint32_t type)
{
    switch (type) {
    case CF_IO_DEPARTURE: return "Departure Time";
    case CF_IO_SETUP: return "Setup Time";
    case CF_IO_CLK_TO_OUT: return "Clock To Out Delay";
    case CF_IO_ARRIVAL: return "Arrival Time";
    default: return "";
    }
}

static const char *cfNetNameText(uint32_t net)
{
    return net == db0Net ? "" : dbSymText(dbgNetNameSym(net));
}

/* ---- point-to-point records ---- */

uint16_t cfFindPinToPinConst(uint32_t sourceNet, uint32_t destNet)
{
    // The first match in list order wins. The walk covers the whole list, which is why group
    // expansion uses a map by pair instead.
    for (uint16_t p = dbMainBlock.PinToPinConstFirst; p != db0PinToPinConst; p = dbnPinToPinConst_(p))
        if (dboSourceNetPinToPinConst(p) == sourceNet && dboDestNetPinToPinConst(p) == destNet) return p;
    return db0PinToPinConst;
}

uint16_t cfNewPinToPinConst(uint16_t parent, uint32_t sourceNet, uint32_t destNet, uint16_t sourceGroup,
                            uint16_t destGroup, float value, uint8_t inferred)
{
    uint16_t p = dbcPinToPinConstFreeFirst();
    // Sides that are not given are not written, so a record can have a net on one side and a group
    // on the other.
    if (sourceNet != db0Net) dbsPinToPinConstoSourceNet(p, sourceNet);
    if (destNet != db0Net) dbsPinToPinConstoDestNet(p, destNet);
    if (sourceGroup != db0GroupedNet) dbsPinToPinConstoSourceGroupedNet(p, sourceGroup);
    if (destGroup != db0GroupedNet) dbsPinToPinConstoDestGroupedNet(p, destGroup);
    dbsPinToPinConstValue(p, value);
    dbsPinToPinConstInferred(p, inferred);
    // The parent is the group record the value came from; cfOverwritePinToPinConst names it in its
    // warning. For a record that is not inferred the parent argument is ignored.
    if (inferred) dbsPinToPinConstoPinToPinConst(p, parent);
    return p;
}

uint16_t cfNewPathPinToPinConst(uint32_t sourceNet, uint32_t destNet)
{
    // Value, ReadOnly and Inferred are not set here; cfConvertPath sets them right after the call.
    uint16_t p = dbcPinToPinConstFreeFirst();
    dbiNetPinToPinConst(sourceNet, p);
    dbsPinToPinConstoDestNet(p, destNet);
    return p;
}

/* The side's group name, else its net's name, else "" (copied: Syms move). */
static const char *cfPinToPinSideText(uint16_t record, bool source)
{
    // One buffer per side lets a source and a destination text be used together. A second call for
    // the same side overwrites the first text, so a caller comparing two records has to copy.
    static std::string text[2];
    std::string &out = text[source ? 0 : 1];
    out.clear();
    if (record == db0PinToPinConst || !dbtPinToPinConstExists(record)) return out.c_str();
    // The group is tried first because it names the constraint as it was stated.
    uint16_t group = source ? dboSourceGroupedNetPinToPinConst(record) : dboDestGroupedNetPinToPinConst(record);
    uint32_t net = source ? dboSourceNetPinToPinConst(record) : dboDestNetPinToPinConst(record);
    if (group != db0GroupedNet) out = dbSymText(dbgGroupedNetNameSym(group));
    else if (net != db0Net) out = dbSymText(dbgNetNameSym(net));
    return out.c_str();
}

const char *cfPinToPinSourceText(uint16_t record) { return cfPinToPinSideText(record, true); }
const char *cfPinToPinDestText(uint16_t record) { return cfPinToPinSideText(record, false); }

void cfOverwritePinToPinConst(uint16_t record, uint16_t parent, float value, uint32_t sourceNet,
                              uint32_t destNet, bool warn)
{
    // A record stated for this very pair is left alone, without a warning.
    if (!dbgPinToPinConstInferred(record)) return;
    if (warn) {
        // The old parent has to be read before the end of the function replaces it.
        uint16_t old = dboPinToPinConstPinToPinConst(record);
        // Copied into strings, because the calls for the new parent reuse the same two buffers.
        std::string oldSource = cfPinToPinSourceText(old), oldDest = cfPinToPinDestText(old);
        std::string newSource = cfPinToPinSourceText(parent), newDest = cfPinToPinDestText(parent);
        std::string from = cfNetNameText(sourceNet), to = cfNetNameText(destNet);
        utWarning("Point To Point constraint from %s to %s (%s--%s) is being overwritten by a later or "
                  "more specific constraint (%s--%s) ",
                  from.c_str(), to.c_str(), oldSource.c_str(), oldDest.c_str(), newSource.c_str(),
                  newDest.c_str());
    }
    dbsPinToPinConstValue(record, value);
    dbsPinToPinConstoPinToPinConst(record, parent);
}

/* ---- IO timing records ---- */

uint32_t cfNewIOTiming(uint32_t type, float value, uint32_t clockNet, uint32_t net, uint16_t group,
                       uint8_t inferred)
{
    // Makes no search for an equal record; the expansion asks cfFindIOTiming first to avoid
    // duplicates.
    uint32_t f = dbcFreqConstFreeFirst();
    dbsFreqConstType(f, type);
    dbsFreqConstValue(f, value);
    dbsFreqConstoClockNet(f, clockNet);
    dbsFreqConstoNet(f, net);
    dbsFreqConstoGroupedNet(f, group);
    dbsFreqConstInferred(f, inferred);
    return f;
}

uint32_t cfFindIOTiming(uint32_t net, uint32_t type, uint32_t clockNet)
{
    // Net, type and clock net must all agree, so one net can have a setup record for each of two
    // clocks and a departure record besides.
    for (uint32_t f = dbMainBlock.FreqConstFirst; f != db0FreqConst; f = dbnFreqConst_(f))
        if (dboNetFreqConst(f) == net && dbgFreqConstType(f) == type && dboClockNetFreqConst(f) == clockNet)
            return f;
    return db0FreqConst;
}

void cfOverwriteIOTiming(uint32_t record, float value, uint32_t type, uint32_t net, bool warn)
{
    // Only expanded records give way; one stated for the net itself keeps its value.
    if (!dbgFreqConstInferred(record)) return;
    dbsFreqConstValue(record, value);
    if (warn) {
        std::string name = cfNetNameText(net);
        utWarning("%s constraint on net %s is being overwritten by a later or more specific constraint",
                  cfIOTimingTypeName(type), name.c_str());
    }
}

/* ---- clocks and marks ---- */

uint16_t cfSetClockAttributes(uint16_t clock, float period, float setup, float clockToOut,
                              uint8_t userDefined)
{
    // An existing base clock is reused, so the new period also holds for other clocks that refer
    // to it; a new one is made only when the clock has none.
    uint16_t base = dboBaseClkClock(clock);
    if (base != db0BaseClk && dbtBaseClkExists(base)) {
        dbsBaseClkPeriod(base, period);
    } else {
        base = dbcBaseClkFreeFirst();
        dbsBaseClkPeriod(base, period);
        dbsClockoBaseClk(clock, base);
    }
    // Multiple 1 makes the clock's period equal to the base period just written.
    dbsClockBaseMultiple(clock, 1);
    dbsClockSetup(clock, setup);
    dbsClockClkToOut(clock, clockToOut);
    dbsClockUserDefined(clock, userDefined);
    return clock;
}

void cfMarkIOTimingNets(void)
{
    // The marks are rebuilt from nothing, so a net whose constraint is gone loses its mark.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        dbsNetUseArrival(n, 0);
        dbsNetUseDeparture(n, 0);
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t f = dbMainBlock.FreqConstFirst; f != db0FreqConst; f = dbnFreqConst_(f)) {
        uint32_t net = dboNetFreqConst(f);
        // Group records without a net of their own are passed over, and the supply nets are never
        // marked.
        if (net == db0Net || net == vcc || net == gnd) continue;
        uint32_t type = dbgFreqConstType(f);
        // The two tests are independent over the records: a net with a setup and a clock-to-out
        // record ends with both marks.
        if (type == CF_IO_DEPARTURE || type == CF_IO_CLK_TO_OUT) dbsNetUseDeparture(net, 1);
        if (type == CF_IO_SETUP || type == CF_IO_ARRIVAL) dbsNetUseArrival(net, 1);
    }
}

uint16_t cfFindBaseClkByPeriod(float period)
{
    // Takes the first period within one percent, not the closest: 10.0 is matched by 9.95 but not
    // by 9.8. The comparison is strict, so a period of 0 matches nothing.
    for (uint16_t b = dbMainBlock.BaseClkFirst; b != db0BaseClk; b = dbnBaseClk_(b))
        if (std::fabs(dbgBaseClkPeriod(b) - period) < 0.01f * period) return b;
    return db0BaseClk;
}

/* ---- expansion ---- */

/* The nets of one side: the group's members in order, or the net alone. */
static std::vector<uint32_t> cfSideNets(uint16_t group, uint32_t net)
{
    std::vector<uint32_t> nets;
    // A group takes precedence over a net on the same side; with neither the list is empty and the
    // record expands to nothing.
    if (group != db0GroupedNet) {
        for (uint32_t g = dbfGroupedNetGNet(group); g != db0GNet; g = dbnGroupedNetGNet(g))
            nets.push_back(dboNetGNet(g));
    } else if (net != db0Net) {
        nets.push_back(net);
    }
    return nets;
}

/* Point-to-point records by their pair of nets, the first record of each
   pair (as cfFindPinToPinConst finds it). */
using cfPinToPinPairs = std::unordered_map<uint64_t, uint16_t>;

// The source fills the upper 32 bits, so the direction counts: the pair 1, 2 gives 0x100000002 and
// the pair 2, 1 gives 0x200000001.
static uint64_t cfPairKey(uint32_t source, uint32_t dest) { return (uint64_t)source << 32 | dest; }

static void cfListPinToPinPairs(cfPinToPinPairs *byPair)
{
    byPair->clear();
    // emplace leaves a key that is already there, which keeps the first record of a pair.
    for (uint16_t p = dbMainBlock.PinToPinConstFirst; p != db0PinToPinConst; p = dbnPinToPinConst_(p))
        byPair->emplace(cfPairKey(dboSourceNetPinToPinConst(p), dboDestNetPinToPinConst(p)), p);
}

/*
** The group's pairs that a path joins, each a record of its own: one
** search from each source finds every destination it reaches, and the
** records there are looked up by their pair, so that a group of n x m nets
** costs n searches and a look-up per pair joined rather than a search and a
** walk of every record per pair.  The destinations a search reached are
** found from its list of reached nets (each destination's netlist net
** taken once) and taken in the group's order, as a walk of the group
** would.  New records join byPair, which stays the first record of each
** pair over the list.
*/
static void cfExpandPinToPinConstPairs(uint16_t record, bool warn, cfPinToPinPairs &byPair)
{
    std::vector<uint32_t> sources =
        cfSideNets(dboSourceGroupedNetPinToPinConst(record), dboSourceNetPinToPinConst(record));
    std::vector<uint32_t> dests = cfSideNets(dboDestGroupedNetPinToPinConst(record), dboDestNetPinToPinConst(record));
    float value = dbgPinToPinConstValue(record);
    dbNetsReached reached;
    std::unordered_map<uint32_t, std::vector<size_t>> destsAt; /* netlist net -> its places in dests */
    // The destinations are the same for every source, so their table is built once, at the first
    // source.
    bool destsFound = false;
    std::vector<size_t> at;
    for (uint32_t s : sources) {
        dbNetsReachedFrom(s, &reached);
        if (!destsFound) {
            for (size_t i = 0; i < dests.size(); i++) {
                // Several destinations can share a netlist net, hence a list of places: if places
                // 0 and 2 share net 7, reaching net 7 yields both. A destination without a netlist
                // net is left out and gets no record.
                uint32_t nlNet = dbqNetReachedNLNet(dests[i]);
                if (nlNet != db0NLNet) destsAt[nlNet].push_back(i);
            }
            destsFound = true;
        }
        at.clear();
        for (uint32_t nlNet : reached.nets) {
            auto found = destsAt.find(nlNet);
            if (found != destsAt.end()) at.insert(at.end(), found->second.begin(), found->second.end());
        }
        // The places come in the order the search reached the nets; sorting 2, 0, 1 to 0, 1, 2
        // makes the new records follow the group's order.
        std::sort(at.begin(), at.end());
        for (size_t i : at) {
            uint32_t d = dests[i];
            // A record made a moment ago is found too, so a net listed twice in the destination
            // group gets one record: the second time the value is equal and nothing happens.
            auto found = byPair.find(cfPairKey(s, d));
            if (found == byPair.end())
                byPair.emplace(cfPairKey(s, d), cfNewPinToPinConst(record, s, d, db0GroupedNet, db0GroupedNet, value, 1));
            else if (dbgPinToPinConstValue(found->second) != value)
                cfOverwritePinToPinConst(found->second, record, value, s, d, warn);
        }
    }
}

void cfExpandPinToPinConst(uint16_t record, bool warn)
{
    // The map is built anew for each call; cfExpandConstraints shares one map among all its
    // records instead.
    cfPinToPinPairs byPair;
    cfListPinToPinPairs(&byPair);
    cfExpandPinToPinConstPairs(record, warn, byPair);
}

void cfExpandConstraints(bool warn)
{
    /* 1: IO timing groups; records appended meanwhile have no group */
    for (uint32_t f = dbMainBlock.FreqConstFirst; f != db0FreqConst; f = dbnFreqConst_(f)) {
        uint16_t group = dboGroupedNetFreqConst(f);
        if (group == db0GroupedNet) continue;
        uint32_t type = dbgFreqConstType(f), clockNet = dboClockNetFreqConst(f);
        float value = dbgFreqConstValue(f);
        for (uint32_t g = dbfGroupedNetGNet(group); g != db0GNet; g = dbnGroupedNetGNet(g)) {
            uint32_t net = dboNetGNet(g);
            // The search also sees records added earlier in this loop, so a net in two groups with
            // the same type and clock net ends with the value of the later group.
            uint32_t found = cfFindIOTiming(net, type, clockNet);
            if (found != db0FreqConst) cfOverwriteIOTiming(found, value, type, net, warn);
            else cfNewIOTiming(type, value, clockNet, net, db0GroupedNet, 1);
        }
    }
    /* 2-4: point to point, group to group, group to net, net to group; the
       records by pair listed once, at the first record expanded, and kept
       up to date by each expansion */
    enum { GROUP_GROUP, GROUP_NET, NET_GROUP };
    cfPinToPinPairs byPair;
    bool listed = false;
    // The order gives the precedence, since a later step overwrites an earlier one. A
    // group-to-group limit of 10 and a group-to-net limit of 8 on the same pair leave 8, while a
    // record stated for the pair itself keeps its own value.
    for (int step : {GROUP_GROUP, GROUP_NET, NET_GROUP}) {
        // Records added during the walk have a net on both sides and no group, so they match none
        // of the three steps and are not expanded again.
        for (uint16_t p = dbMainBlock.PinToPinConstFirst; p != db0PinToPinConst; p = dbnPinToPinConst_(p)) {
            bool sourceGroup = dboSourceGroupedNetPinToPinConst(p) != db0GroupedNet;
            bool destGroup = dboDestGroupedNetPinToPinConst(p) != db0GroupedNet;
            bool sourceNet = dboSourceNetPinToPinConst(p) != db0Net;
            bool destNet = dboDestNetPinToPinConst(p) != db0Net;
            bool match = (step == GROUP_GROUP && sourceGroup && destGroup) ||
                         (step == GROUP_NET && sourceGroup && !destGroup && destNet) ||
                         (step == NET_GROUP && !sourceGroup && sourceNet && destGroup);
            if (!match) continue;
            // Listing walks all the records, so it is put off until a record with a group is
            // really found.
            if (!listed) cfListPinToPinPairs(&byPair);
            listed = true;
            cfExpandPinToPinConstPairs(p, warn, byPair);
        }
    }
}

/* Each pane's net reaches the next pane's net through combinational logic. */
static bool cfPathConnected(uint16_t path)
{
    for (uint16_t pane = dbfPathPane(path); pane != db0Pane; pane = dbnPathPane(pane)) {
        uint16_t next = dbnPathPane(pane);
        // The last pane has nothing after it to reach, so a path of one pane counts as connected,
        // and so does an empty one.
        if (next == db0Pane) break;
        bool reaches = false;
        dbWithNLNetVisitedMarks(
            [&](dbNLNetVisitedMarks *marks) { reaches = dbtNetReachesNet(dboNetPane(pane), dboNetPane(next), marks); });
        if (!reaches) return false;
    }
    return true;
}

/* Converts one connected path; clears *warn after the first conflict. */
static void cfConvertPath(uint16_t path, bool *warn)
{
    uint16_t first = dbfPathPane(path);
    // An empty path passes cfPathConnected and has to be dropped here.
    if (first == db0Pane) return;
    uint32_t source = dboNetPane(first), dest = db0Net;
    // Without marks the constraint runs from the first pane's net to the last pane's net.
    for (uint16_t pane = first; pane != db0Pane; pane = dbnPathPane(pane)) dest = dboNetPane(pane);
    if (dbIsUserFirmZeb()) {
        for (uint16_t pane = first; pane != db0Pane; pane = dbnPathPane(pane)) {
            // The last start before the first stop wins, and a pane with both marks counts as a
            // start. With panes A, B (start), C, D (stop), E the constraint runs from B to D; a
            // missing mark leaves that end as it was.
            if (dbgPaneZebStart(pane)) source = dboNetPane(pane);
            if (dbgPaneZebStop(pane) && !dbgPaneZebStart(pane)) {
                dest = dboNetPane(pane);
                break;
            }
        }
    }
    float limit = dbgPathConstraint(path);
    uint16_t p = cfFindPinToPinConst(source, dest);
    // Inferred 0 protects the new record from being overwritten when groups are expanded later.
    if (p == db0PinToPinConst) {
        p = cfNewPathPinToPinConst(source, dest);
        dbsPinToPinConstValue(p, limit);
        dbsPinToPinConstReadOnly(p, 1);
        dbsPinToPinConstInferred(p, 0);
    } else if (!dbgPinToPinConstReadOnly(p)) {
        if (*warn) {
            utWarning("There is conflict between path analyzer constraint and point to\npoint constraint. "
                      "The path analyzer constraint is ignored.");
            *warn = false;
        }
    } else if (limit < dbgPinToPinConstValue(p)) {
        dbsPinToPinConstValue(p, limit);
        dbsPinToPinConstInferred(p, 0);
    }
}

void cfApplyPathConstraints(void)
{
    uint16_t next;
    for (uint16_t p = dbMainBlock.PinToPinConstFirst; p != db0PinToPinConst; p = next) {
        // The successor is taken first because the record may be deleted in the next line.
        next = dbnPinToPinConst_(p);
        // Records of an earlier pass have to go, or an old tighter limit would win over a path's
        // present one in cfConvertPath.
        if (dbgPinToPinConstReadOnly(p)) dbdPinToPinConst(p);
    }
    bool warn = true, netlisted = false;
    for (uint16_t path = dbMainBlock.PathFirst; path != db0Path; path = dbnPath_(path)) {
        bool connected = cfPathConnected(path);
        // Tried for the first path that is not connected, and only when there is no path netlist
        // and the placer has a version other than 0. The path is then tested again; netlisted
        // keeps the call from being repeated for later paths.
        if (!connected && !netlisted && dbPathNetlist == db0Netlist) {
            uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
            if (placer != db0Tool && dbgToolVersion(placer) != 0) {
                fwRunPostPackFN(1, 1, 1);
                netlisted = true;
                connected = cfPathConnected(path);
            }
        }
        // A path that is still not connected gets no record and no message.
        if (connected) cfConvertPath(path, &warn);
    }
}

/* ---- scramble ---- */

/*
** The permutation: code c of 33..126 goes to 33 + ((c - 33) * 37 + 11) mod
** 94; 37 is prime to 94, so every printable code is hit once, and 61 is its
** inverse (37 * 61 = 2257 = 24 * 94 + 1).
*/
static const std::array<uint8_t, 256> &cfScrambleTable(bool decode)
{
    static std::array<uint8_t, 256> encode{}, inverse{};
    static bool made = false;
    if (!made) {
        // Both tables start as the identity, so codes outside 33..126, such as blanks and line
        // ends, pass unchanged.
        for (int c = 0; c < 256; c++) encode[c] = inverse[c] = (uint8_t)c;
        for (int c = 33; c <= 126; c++) {
            // Code 65 gives 32 * 37 + 11 = 1195, which is 67 mod 94, so it becomes 100, and
            // inverse[100] is set back to 65.
            int e = 33 + ((c - 33) * 37 + 11) % 94;
            encode[c] = (uint8_t)e;
            inverse[e] = (uint8_t)c;
        }
        made = true;
    }
    return decode ? inverse : encode;
}

// Values outside 0..255 come back unchanged, so a negative end-of-file result can be passed
// through without a test.
int cfEncodeChar(int c) { return c < 0 || c > 255 ? c : cfScrambleTable(false)[(size_t)c]; }
int cfDecodeChar(int c) { return c < 0 || c > 255 ? c : cfScrambleTable(true)[(size_t)c]; }

bool cfEncodeBuf(char *text)
{
    if (!text || !*text) return false;
    // Works in place. Codes 33..126 stay within that range, so no zero byte arises and the text
    // keeps its length.
    for (char *p = text; *p; p++) *p = (char)cfEncodeChar((unsigned char)*p);
    return true;
}
