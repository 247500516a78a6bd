/*
** srtarrox1.cpp -- the supply router of family 7 (srtarrox1.h).
*/
#include "sr/srtarrox1.h"

#include <array>
#include <new>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbgeom.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sr/srsupply.h"
#include "sr/srties.h"

/*
** The channel supply table of one run: per channel id four routes, none
** until the channel's bunds give them.
*/
enum {
    // The order of the slots is used in arithmetic: connectPortToChanSupply adds 0 or 1 to a FIRST
    // slot to reach its SECOND, so each pair must stay adjacent. GND on the second segment is 2 +
    // 1 = 3.
    SR_SLOT_VCC_FIRST = 0, /* VCC route on the bund that starts at index 0 */
    SR_SLOT_VCC_SECOND = 1, /* VCC route on the bund that starts elsewhere */
    SR_SLOT_GND_FIRST = 2, /* GND route on the bund that starts at index 0 */
    SR_SLOT_GND_SECOND = 3 /* GND route on the bund that starts elsewhere */
};
typedef std::array<uint32_t, 4> srChanEntry;
// Indexed by channel id and filled only between allocChans and freeChans within one run. The
// routes it names belong to the design and outlive the table.
static std::vector<srChanEntry> srChanRoutes;

/* Master-port types of the cells this router classifies. */
enum {
    // srTieOffLogicCell compares port types as a numeric range from QZ to QD, so it depends on the
    // order of the DB_MPORT_LOGIC values.
    SR_MPORT_LOGIC_FIRST = DB_MPORT_LOGIC_QZ,   /* QZ: first classified logic port */
    SR_MPORT_LOGIC_LAST = DB_MPORT_LOGIC_QR,    /* QR: last classified logic port */
    SR_MPORT_LOGIC_IGNORED = DB_MPORT_LOGIC_QD, /* MS, NS, OS, O1, QD: ignored up to here */
    SR_MPORT_QS = DB_MPORT_LOGIC_QS,            /* register set */
    SR_MPORT_QC = DB_MPORT_LOGIC_QC,            /* register clock */
    SR_MPORT_QR = DB_MPORT_LOGIC_QR             /* register reset */
};

static uint32_t srVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t srGnd(void) { return dbgDesignNetGnd(dbDesign); }
// The test for no net comes first, so a port without a net is never taken for a supply port,
// whatever the two lookups return.
static bool srIsSupply(uint32_t net) { return net != db0Net && (net == srVcc() || net == srGnd()); }
static uint32_t srPartType(void) { return dbgPartType(dbPart); }

static void allocChans(void)
{
    try {
        srChanRoutes.assign(dbMainBlock.ChanUsed, srChanEntry{db0Route, db0Route, db0Route, db0Route});
    } catch (const std::bad_alloc &) {
        utError("SR0100: Out of memory");
    }
}

static void freeChans(void)
{
    srChanRoutes.clear();
    srChanRoutes.shrink_to_fit();
}

static srChanEntry &srEntry(uint16_t chan) { return srChanRoutes[chan]; }

// Makes a route on the first wire of each supply bund of the channel and records it by net and
// segment. Run it once per channel: srBuildRoute raises a file fault on a wire that already has a
// route. If two bunds fall in the same slot, the later one in the list stays in the table.
static void buildChanSupplyRoutes(uint16_t chan)
{
    for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
        uint32_t type = dbgMbundWireType(dboMbundBund(bund));
        bool second = dbgBundStartIndex(bund) != 0;
        if (type == SR_WIRE_HVCC || type == SR_WIRE_VVCC)
            srEntry(chan)[second ? SR_SLOT_VCC_SECOND : SR_SLOT_VCC_FIRST] = srBuildRoute(srVcc(), dbfBundWire(bund));
        else if (type == SR_WIRE_HGND || type == SR_WIRE_VGND)
            srEntry(chan)[second ? SR_SLOT_GND_SECOND : SR_SLOT_GND_FIRST] = srBuildRoute(srGnd(), dbfBundWire(bund));
    }
}

uint16_t sroChanCell(uint16_t cell)
{
    // The cell index counts along the rows, so the remainder is the column. With 24 columns, index
    // 0 gives vertical channel 1 and index 47 gives 47 % 24 + 1 = 24.
    if (dbgMcellIsLogic(dboMcellCell(cell)))
        return dbqChanNumberOrient((uint16_t)(dbgCellIndex(cell) % dbgPartNumLCol(dbPart) + 1), 1);
    switch (dbgCellPartSide(cell)) {
    case 1: return dbqChanNumberOrient(0, 1);
    case 2: return dbqChanNumberOrient((uint16_t)(dbgPartNumVChan(dbPart) - 1), 1);
    case 3: return dbqChanNumberOrient(0, 2);
    case 4: return dbqChanNumberOrient((uint16_t)(dbgPartNumHChan(dbPart) - 1), 2);
    default: utExit("sroChanCell: unknown side");
    }
}

/*
** A route of the net on the port's wire, linked to the supply of the
** channel.  A channel without that supply has nothing to link to: the
** device data is broken, and linking to no route would corrupt the design.
*/
static void connectPortToChanSupply(uint32_t port, uint32_t net, uint16_t chan)
{
    uint16_t cell = dboCellPort(port);
    uint32_t cols = dbgPartNumLCol(dbPart);
    // Picks the supply segment by the cell's 1-based row; only logic cells of part type 7 can get
    // 1. With 24 columns, 24 logic rows and one top row, the limit is 1 + 12 = 13: cell index 311
    // is in row 13 and gives 0, index 312 is in row 14 and gives 1.
    uint32_t half = srPartType() == SR_PART_T24X32 && dbgMcellIsLogic(dboMcellCell(cell)) &&
                            dbgPartNumTopRRow(dbPart) + dbgPartNumLRow(dbPart) / 2 < dbgCellIndex(cell) / cols + 1
                        ? 1
                        : 0;
    bool vcc = net == srVcc();
    uint32_t supply = chan != db0Chan ? srEntry(chan)[(vcc ? SR_SLOT_VCC_FIRST : SR_SLOT_GND_FIRST) + half] : db0Route;
    if (supply == db0Route)
        utExit("connectPortToChanSupply: %s channel %u has no %s supply",
               chan != db0Chan && dbgChanOrientation(chan) == 1 ? "Vertical" : "Horizontal",
               chan != db0Chan ? dbgChanNumber(chan) : 0u, vcc ? "VCC" : "GND");
    // The route is made only after the supply is known to exist. A port wire that is routed
    // already raises the file fault here, so each port may pass through this function only once.
    uint32_t route = srBuildRoute(net, dboWirePort(port));
    dbBuildLink(route, supply);
}

/* Links a port on a supply (or tied to one) when it exists and has a wire. */
static void srLinkPort(uint32_t port, uint32_t net, uint16_t chan)
{
    if (port != db0Port && dboWirePort(port) != db0Wire) connectPortToChanSupply(port, net, chan);
}

static uint32_t srPortNet(uint32_t port) { return port != db0Port ? dboNetPort(port) : db0Net; }

// Links the inputs of one logic cell to its channel's supplies, gate by gate, and then the
// register controls. Only routes and links are made; the nets of the ports stay as they were. A
// port type outside the expected range ends the program before anything is tied.
static void srTieOffLogicCell(uint16_t cell)
{
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        uint32_t type = dbgMportType(dboMportPort(port));
        if (type < SR_MPORT_LOGIC_FIRST || type > SR_MPORT_LOGIC_IGNORED) utExit("srTieOffLogicCell: Unknown Port Type");
    }
    uint16_t chan = sroChanCell(cell);
    for (const srGateRow &gate : srLogicGates) {
        // A gate counts as unused when its outputs are free and each input has either no net or a
        // supply net. One input on a signal net is enough to make it used.
        bool unused = srGateOutputsFree(cell, gate, false);
        for (uint32_t type : gate.inputs) {
            uint32_t net = type ? srPortNet(dbqCellPortOfType(cell, type)) : db0Net;
            if (net != db0Net && !srIsSupply(net)) unused = false;
        }
        // An unused gate takes its levels from the gate table, while a used gate gets links only
        // for inputs the design itself put on VCC or GND. A zero type marks an empty input slot.
        for (int i = 0; i < SR_GATE_INPUTS; i++) {
            if (!gate.inputs[i]) continue;
            uint32_t port = dbqCellPortOfType(cell, gate.inputs[i]);
            if (unused) srLinkPort(port, srTieNet(gate.family7Ties[i]), chan);
            else if (srIsSupply(srPortNet(port))) srLinkPort(port, srPortNet(port), chan);
        }
    }
    // Set, reset and clock are linked only when the design has them on a supply. Unlike the gate
    // inputs, they get no tie for being unused.
    for (uint32_t type : {SR_MPORT_QS, SR_MPORT_QR, SR_MPORT_QC}) {
        uint32_t port = dbqCellPortOfType(cell, type);
        if (srIsSupply(srPortNet(port))) srLinkPort(port, srPortNet(port), chan);
    }
}

// Sets the nets of an unused pad's inputs to the levels of the UnusedIO option. It makes no
// routes: the port loop in srTieOffCells does that afterwards from the new nets.
static void changeUNetBidirPorts(uint16_t cell)
{
    uint32_t ports[3] = {db0Port, db0Port, db0Port};
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        uint32_t type = dbgMportType(dboMportPort(port));
        int slot = -1;
        // The slot is the position in srPadInputs, and ties->levels is read with the same index
        // below, so both tables must list the inputs in the same order.
        for (int i = 0; i < 3; i++)
            if (type == srPadInputs[i]) slot = i;
        if (slot >= 0) ports[slot] = port;
        else if (type != DB_MPORT_BIDIR_IZ && type != DB_MPORT_BIDIR_IP) utExit("Unknown Port Type");
    }
    const char *value = srUnusedIOValue();
    const srPadTies *ties = srPadTiesOf(value);
    if (!ties) utExit("changeUNetBidirPorts: illegal unusedIO value %s", value);
    for (int i = 0; i < 3; i++)
        if (ports[i] != db0Port) dbsPortoNet(ports[i], srTieNet(ties->levels[i]));
}

static void srTieOffCells(void)
{
    // In a design without blocks, no pad is used by a block, so every bonded bidirectional pad
    // would pass as unused. Their nets are left alone then.
    bool placed = dbMainBlock.BlockFirst != db0Block;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (dbgMcellIsLogic(mcell)) {
            srTieOffLogicCell(cell);
            continue;
        }
        if (!dbgMcellIsIO(mcell)) continue;
        // This must come before the port loop, which reads the nets set here and links those on
        // VCC or GND.
        if (placed && isUnusedBidirPad(cell)) changeUNetBidirPorts(cell);
        uint16_t chan = db0Chan;
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            uint32_t net = dboNetPort(port);
            if (!srIsSupply(net) || dboWirePort(port) == db0Wire) continue;
            // The channel is looked up at the first port that needs it. An IO cell on no side ends
            // the program in sroChanCell, so a cell with nothing to link does not get that far.
            if (chan == db0Chan) chan = sroChanCell(cell);
            connectPortToChanSupply(port, net, chan);
        }
    }
}

/* ---- clock enables ---- */

static uint16_t srTrackIndex(uint16_t track) { return dbgTrackChanIndex(track); }

// Finds the four shift tracks of the middle horizontal channel that carry the clock enables and
// returns them by rising track index. Part type 7 takes two tracks from each of the first two
// HSHIFT corridors; other types take the first four of one corridor.
static void findEnableTracks(uint16_t t[4])
{
    uint16_t mid = dbqChanNumberOrient((uint16_t)(dbgPartNumHChan(dbPart) / 2), 2);
    uint16_t corrs[2] = {db0Corr, db0Corr};
    for (uint16_t corr = mid != db0Chan ? dbfChanCorr(mid) : db0Corr; corr != db0Corr && corrs[1] == db0Corr;
         corr = dbnChanCorr(corr))
        if (dbgCorrWireType(corr) == SR_WIRE_HSHIFT) corrs[corrs[0] == db0Corr ? 0 : 1] = corr;
    // Passes "no track" through, so a corridor with too few tracks leaves gaps that the check
    // below reports by number.
    auto nextTrack = [](uint16_t track) { return track != db0Track ? dbnCorrTrack(track) : db0Track; };
    t[0] = corrs[0] != db0Corr ? dbfCorrTrack(corrs[0]) : db0Track;
    t[1] = nextTrack(t[0]);
    if (srPartType() == SR_PART_T24X32) {
        if (corrs[1] == db0Corr) utExit("findEnableTracks: Second HSHIFT corr non-existent");
        t[2] = dbfCorrTrack(corrs[1]);
        t[3] = nextTrack(t[2]);
    } else {
        t[2] = nextTrack(t[1]);
        t[3] = nextTrack(t[2]);
    }
    for (int i = 0; i < 4; i++)
        if (t[i] == db0Track) utExit("findEnableTracks: The middle channel lacks HSHIFT track %d", i);
    // Sorting makes the result independent of corridor and list order: track indexes 9, 8, 3, 2
    // end as 2, 3, 8, 9. connectClockEnables relies on this when it picks a pair by position.
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++)
            if (srTrackIndex(t[j]) < srTrackIndex(t[i])) std::swap(t[i], t[j]);
}

struct srEnableRoutes {
    uint32_t wA, wB;                           /* the clock bund's two wires, by track index */
    uint32_t vccTop, gndTop, vccBot, gndBot;   /* supply routes of the channel's two ends */
};

// Collects the clock wires and supply routes for one bank. A bund without a predecessor is the
// channel's top end and one without a successor its bottom end. The supply routes are those made
// by buildChanSupplyRoutes, which must have run before.
static srEnableRoutes findEnableBundsRoutes(uint16_t chan, uint16_t start)
{
    srEnableRoutes r{db0Wire, db0Wire, db0Route, db0Route, db0Route, db0Route};
    uint32_t clockBund = db0Bund;
    for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
        uint32_t type = dbgMbundWireType(dboMbundBund(bund));
        bool noPre = dbfBundPreBund(bund) == db0Bund, noPost = dbfBundPostBund(bund) == db0Bund;
        if (type == SR_WIRE_VCLOCK) {
            // A bank that starts at index 0 uses the clock bund at the top end, any other bank the
            // one at the bottom end.
            if (start != 0 ? noPost : noPre) clockBund = bund;
        } else if (type == SR_WIRE_VVCC) {
            // A bund that spans the whole channel has neither neighbour and counts as top only.
            // Bunds in between are ignored.
            if (noPre) r.vccTop = dbfBundRoute(bund);
            else if (noPost) r.vccBot = dbfBundRoute(bund);
        } else if (type == SR_WIRE_VGND) {
            if (noPre) r.gndTop = dbfBundRoute(bund);
            else if (noPost) r.gndBot = dbfBundRoute(bund);
        }
    }
    // The clock bund must have exactly two wires, one for each enable of the bank; fewer or more
    // end the program.
    uint32_t w1 = clockBund != db0Bund ? dbfBundWire(clockBund) : db0Wire;
    if (w1 == db0Wire) utExit("findEnableBundsRoutes1");
    uint32_t w2 = dbnBundWire(w1);
    if (w2 == db0Wire) utExit("findEnableBundsRoutes2");
    if (dbnBundWire(w2) != db0Wire) utExit("findEnableBundsRoutes3");
    bool firstLower = srTrackIndex(dboTrackWire(w1)) <= srTrackIndex(dboTrackWire(w2));
    r.wA = firstLower ? w1 : w2;
    r.wB = firstLower ? w2 : w1;
    if (r.vccTop == db0Route || r.gndTop == db0Route)
        utExit("findEnableBundsRoutes: Could not locate default routes for clock enables (top)");
    if (srPartType() == SR_PART_T24X32) {
        if (r.vccBot == db0Route || r.gndBot == db0Route)
            utExit("findEnableBundsRoutes: Could not locate default routes for clock enables (bot)");
    } else {
        // Only part type 7 needs a separate bottom supply. On the others the bottom fields repeat
        // the top ones, so both are filled in either case.
        r.vccBot = r.vccTop;
        r.gndBot = r.gndTop;
    }
    return r;
}

/* The enable wire on VCC when its clock wire is routed, else on GND, linked to that supply. */
static void srTieEnable(uint32_t clockWire, uint16_t track, uint16_t number, uint32_t vcc, uint32_t gnd)
{
    uint32_t enable = dbqWireTrackIndex(track, number);
    if (enable == db0Wire) utExit("connectClockEnables: No enable wire at channel %u", number);
    // The level depends on whether the clock wire has a route at this moment, so the column clocks
    // must be routed before this runs.
    bool used = dbfWireRoute(clockWire) != db0Route;
    uint32_t route = srBuildRoute(used ? srVcc() : srGnd(), enable);
    dbBuildLink(route, used ? vcc : gnd);
}

static void connectClockEnables(uint16_t start, uint16_t number, const srEnableRoutes &r, const uint16_t t[4])
{
    bool t7 = srPartType() == SR_PART_T24X32;
    // A bank at index 0 uses the two lowest tracks, any other bank the two highest. On part type 7
    // the first wire's enable links to the bottom supply and the second's to the top, for both
    // kinds of bank.
    srTieEnable(r.wA, start == 0 ? t[0] : t[2], number, t7 ? r.vccBot : r.vccTop, t7 ? r.gndBot : r.gndTop);
    srTieEnable(r.wB, start == 0 ? t[1] : t[3], number, r.vccTop, r.gndTop);
}

static void srRouteClockEnables(void)
{
    uint16_t t[4];
    findEnableTracks(t);
    uint32_t last = dbgPartNumLCol(dbPart) + 1;
    for (uint32_t bank = dbMainBlock.BankFirst; bank != db0Bank; bank = dbnBank_(bank)) {
        uint16_t chan = dboVChanBank(bank);
        uint16_t number = dbgChanNumber(chan);
        // The two outermost vertical channels get no enables. With 24 columns, channels 0 and 25
        // are skipped and 1 to 24 are tied.
        if (number == 0 || number == last) continue;
        uint16_t start = dbgBankStartIndex(bank);
        connectClockEnables(start, number, findEnableBundsRoutes(chan, start), t);
    }
}

void srRouteTarrox1(void)
{
    allocChans();
    struct srFree {
        ~srFree() { freeChans(); }
    } release; /* the table goes on every way out, the error frame's too */
    // All channel supplies must be routed first, since both the cell ties and the clock enables
    // link to them. The abort flag is tested before each later step, so an abort leaves the
    // remaining ties undone.
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) buildChanSupplyRoutes(chan);
    if (!utAbortFlag) srTieOffCells();
    if (!utAbortFlag && srPartType() != SR_PART_T12X16 && dbgPartFamilyType(dbPart) == KX_TARROX_1) srRouteClockEnables();
}

uint32_t findCorrBundAtIndex(uint16_t corr, uint16_t index)
{
    // Both ends count as covered: a bund from 5 to 8 matches index 5 and index 8, but not 9.
    for (uint32_t bund = dbfCorrBund(corr); bund != db0Bund; bund = dbnCorrBund(bund))
        if (dbgBundStartIndex(bund) <= index && dbgBundStopIndex(bund) >= index) return bund;
    return db0Bund;
}
