/*
** srsupply.cpp -- the supply router of families 1 to 6, its entry and its
** undo (srsupply.h).
*/
#include "sr/srsupply.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "cr/crddr.h"
#include "cr/crnetworks.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sr/srtarrox1.h"
#include "sr/srties.h"

/* ---- small lookups ---- */

static uint32_t srVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t srGnd(void) { return dbgDesignNetGnd(dbDesign); }
static uint32_t srFamily(void) { return dbgPartFamilyType(dbPart); }

// Any level other than the two supplies gives db0Net, so a table entry can also ask for an
// unconnected input.
uint32_t srTieNet(uint8_t tie)
{
    return tie == SR_TIE_VCC ? srVcc() : tie == SR_TIE_GND ? srGnd() : db0Net;
}

// A port the cell lacks reads the same as an unconnected one.
static uint32_t srPortNet(uint16_t cell, uint32_t mportType)
{
    uint32_t port = dbqCellPortOfType(cell, mportType);
    return port != db0Port ? dboNetPort(port) : db0Net;
}

// A missing port is ignored, so one table can serve cells that do not have all its ports.
static void srSetPortNet(uint16_t cell, uint32_t mportType, uint32_t net)
{
    uint32_t port = dbqCellPortOfType(cell, mportType);
    if (port != db0Port) dbsPortoNet(port, net);
}

// One connected output is enough to make the gate used. Zero entries in the table are unused
// slots. On family 1 some rows must also have Q2Z free, as flagged in the row.
bool srGateOutputsFree(uint16_t cell, const srGateRow &gate, bool family1)
{
    for (uint32_t type : gate.outputs)
        if (type && srPortNet(cell, type) != db0Net) return false;
    return !(family1 && gate.family1Q2Z && srPortNet(cell, SR_MPORT_Q2Z) != db0Net);
}

static uint32_t srWireType(uint32_t bund) { return dbgMbundWireType(dboMbundBund(bund)); }

/* The first bund adjacent to the bund whose wire type is one of the two. */
static uint32_t srFirstAdjBund(uint32_t bund, uint32_t type1, uint32_t type2)
{
    for (uint32_t adj = dbfBundAdj(bund); adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t other = dboOtherBundAdj(adj);
        uint32_t type = srWireType(other);
        if (type == type1 || type == type2) return other;
    }
    return db0Bund;
}

/* The bund's first route, else a new route of the net on its first wire. */
static uint32_t srBundSupplyRoute(uint32_t bund, uint32_t net)
{
    // The first tie on a supply bund creates its route and later ties link to that same route.
    uint32_t route = dbfBundRoute(bund);
    return route != db0Route ? route : srBuildRoute(net, dbfBundWire(bund));
}

/* The wire's route, else a new route of the net on it. */
static uint32_t srWireRoute(uint32_t wire, uint32_t net)
{
    // An existing route has to be reused, because srBuildRoute refuses a wire that already carries
    // one.
    uint32_t route = dbfWireRoute(wire);
    return route != db0Route ? route : srBuildRoute(net, wire);
}

static const char *srSupplyName(uint32_t net)
{
    return net == srVcc() ? "VCC" : net == srGnd() ? "GND" : "<unknown>";
}

const char *srUnusedIOValue(void) { return dbqOptStringVal(DB_TOOL_ROUTER, "UnusedIO"); }

/* ---- step 3: unused cells ---- */

bool isUnusedBidirPad(uint16_t cell)
{
    // Pads without a package pin are left out. The tie-off, the check and the undo share this
    // test, so they work on the same pads as long as the cell's use does not change in between.
    return dbgMcellType(dboMcellCell(cell)) == DB_MCELL_BIDIR && !dbtCellUsed(cell) && dboPinICell(cell) != db0Pin;
}

// An input is untouched while its port still has the default net of its master port. A single
// changed input keeps the whole gate from being tied.
static bool srInputsOnDefault(uint16_t cell, const srGateRow &gate)
{
    for (uint32_t type : gate.inputs) {
        if (!type) continue;
        uint32_t port = dbqCellPortOfType(cell, type);
        if (port != db0Port && dboNetPort(port) != dboUNetMport(dboMportPort(port))) return false;
    }
    return true;
}

static void tieOffUnusedLogicGates(uint16_t cell)
{
    bool family1 = srFamily() == KX_ORLEND1;
    for (const srGateRow &gate : srLogicGates) {
        if (!srGateOutputsFree(cell, gate, family1) || !srInputsOnDefault(cell, gate)) continue;
        // The levels run parallel to the gate's inputs, and family 1 has a pattern of its own.
        const uint8_t *ties = family1 ? gate.family1Ties : gate.ties;
        for (int i = 0; i < SR_GATE_INPUTS; i++)
            if (gate.inputs[i]) srSetPortNet(cell, gate.inputs[i], srTieNet(ties[i]));
        // Each gate adds its own bit, so a cell with several free gates collects them: bits 1 and
        // 4 give 5. srRestore sets the field back to 0.
        dbsCellAndTied(cell, (uint8_t)(dbgCellAndTied(cell) | gate.bit));
    }
}

// The UnusedIO option picks a row of three levels, written to the pad's inputs in the order of
// srPadInputs. A value without a row ends the program.
void preProcessUnusedBidirPad(uint16_t cell)
{
    const char *value = srUnusedIOValue();
    const srPadTies *ties = srPadTiesOf(value);
    if (!ties) utExit("preProcessUnusedBidirPad: illegal unusedIO value %s", value);
    for (int i = 0; i < 3; i++) srSetPortNet(cell, srPadInputs[i], srTieNet(ties->levels[i]));
}

// OSEL and ESEL go to VCC whatever the option says; only OQI and IE follow the UnusedIO value.
static void preProcessUnusedBidirPadOrl1(uint16_t cell)
{
    srSetPortNet(cell, DB_MPORT_BIDIR_OSEL, srVcc());
    srSetPortNet(cell, DB_MPORT_BIDIR_ESEL, srVcc());
    const char *value = srUnusedIOValue();
    const srPadTies *ties = srPadTiesOf(value);
    if (!ties) utExit("preProcessUnusedBidirPad: illegal unusedIO value %s", value);
    srSetPortNet(cell, DB_MPORT_BIDIR_OQI, srTieNet(ties->family1Levels[0]));
    srSetPortNet(cell, DB_MPORT_BIDIR_IE, srTieNet(ties->family1Levels[1]));
}

/* A supply on a serial-link or processor port reaches the interface's other port. */
static void connectZebInterfacePorts(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    if (!(dbgMcellType(mcell) == DB_MCELL_SERDES || dbtMcellIsMips(mcell)))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbgMcellType(dboMcellCell(cell))==MCZEBX || dbtMcellIsMips(dboMcellCell(cell))");
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        uint32_t net = dboNetPort(port);
        // Only supplies are carried across; a port on a user net or on none is passed over.
        if (net == db0Net || (net != srVcc() && net != srGnd())) continue;
        uint32_t zi = dbqZebInterfaceMport(dboMportPort(port));
        if (zi != db0ZebInterface && dbgZebInterfacePort2(zi) != db0Port) dbsPortoNet(dbgZebInterfacePort2(zi), net);
    }
}

static void srPreProcessUnusedCells(void)
{
    bool family1 = srFamily() == KX_ORLEND1;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        uint32_t type = dbgMcellType(mcell);
        // Step 3 only assigns nets to ports. The wires are routed in step 4, which picks up each
        // port found on a supply, so this must run before it.
        if (dbgMcellIsLogic(mcell)) tieOffUnusedLogicGates(cell);
        else if (isUnusedBidirPad(cell)) {
            if (family1) preProcessUnusedBidirPadOrl1(cell);
            else preProcessUnusedBidirPad(cell);
        } else if (type == DB_MCELL_SERDES || dbtMcellIsMips(mcell)) connectZebInterfacePorts(cell);
    }
}

/* ---- step 4: ports on the supplies ---- */

uint32_t findPortSupplyRoute(uint32_t port, uint32_t net)
{
    // Vertical and horizontal supply bunds are equally good, and the first adjacent one is taken.
    // A net that is neither VCC nor GND finds none and ends the program with the name "<unknown>".
    uint32_t bund = dboBundWire(dboWirePort(port));
    uint32_t supply = net == srVcc()   ? srFirstAdjBund(bund, SR_WIRE_VVCC, SR_WIRE_HVCC)
                      : net == srGnd() ? srFirstAdjBund(bund, SR_WIRE_VGND, SR_WIRE_HGND)
                                       : db0Bund;
    if (supply == db0Bund) {
        uint16_t cell = dboCellPort(port);
        utExit("findPortSupplyRoute: Port %s.%s has no %s adjacency", dbSymText(dbgCellNameSym(cell)),
               dbSymText(dbgMportNameSym(dboMportPort(port))), srSupplyName(net));
    }
    return srBundSupplyRoute(supply, net);
}

static void connectPortToSupply(uint32_t port, uint32_t net)
{
    // The supply is looked up first, so a port without one ends the program before a route is
    // built on its wire.
    uint32_t supply = findPortSupplyRoute(port, net);
    uint32_t route = srBuildRoute(net, dboWirePort(port));
    dbBuildLink(route, supply);
}

static void srRouteSupplyPorts(void)
{
    uint32_t vcc = srVcc(), gnd = srGnd();
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint32_t net = dboNetPort(port);
        // Takes in ports on a supply from the design as well as those tied in step 3. A port
        // without a wire has nothing to route.
        if (net == db0Net || (net != vcc && net != gnd) || dboWirePort(port) == db0Wire) continue;
        connectPortToSupply(port, net);
    }
}

/* ---- step 5: clock-enable shift wires of the banks ---- */

bool bankIsUsed(uint32_t bank, uint32_t cnd)
{
    uint16_t vchan = dboVChanBank(bank);
    uint16_t number = dbgChanNumber(vchan);
    // The first and last channels are tested before the parity, as they have tracks of their own.
    // With 10 vertical channels, 0 takes the left track, 9 the right, 3 the odd and 4 the even
    // one.
    uint16_t index = number == 0                              ? dbgCNDescVCLOCKTrackIndexLeft(cnd)
                     : number == dbgPartNumVChan(dbPart) - 1  ? dbgCNDescVCLOCKTrackIndexRight(cnd)
                     : number % 2                             ? dbgCNDescVCLOCKTrackIndexOdd(cnd)
                                                              : dbgCNDescVCLOCKTrackIndexEven(cnd);
    uint16_t track = dbqTrackChanIndex(vchan, index);
    if (track == db0Track) utExit("bankIsUsed: Clock Track does not exist for CND %u, in chan %u", cnd, number);
    uint16_t start = dbgBankStartIndex(bank);
    // The wire is probed one index past the bank's start: a bank starting at 4 is looked up at 5.
    uint32_t wire = dbqWireTrackIndex(track, (uint16_t)(start + 1));
    if (wire == db0Wire) utExit("bankIsUsed: Non existent wire at index %u", start);
    // A route on the clock wire is the sign of use, so a clock routed after this step would not be
    // seen.
    return dbfWireRoute(wire) != db0Route;
}

// Family 1 takes the track from the channel of the network's mux cell, the other families from the
// middle horizontal channel. A network without a mux cell, or a track that does not exist, gives
// db0Wire and leaves the decision to the caller.
static uint32_t bankShiftWire(uint32_t cnd, uint32_t bank)
{
    uint16_t track;
    if (srFamily() == KX_ORLEND1) {
        uint16_t mux = dboMuxCellCNDesc(cnd);
        uint16_t chan = mux != db0Cell ? dboChanCell(mux) : db0Chan;
        track = chan != db0Chan ? dbqTrackChanIndex(chan, dbgCNDescHSHIFTTrackIndexTop(cnd)) : db0Track;
    } else {
        uint16_t mid = dbgPartMidHChan(dbPart);
        // With the middle channel numbered 8, a bank starting at 3 uses the top track and one
        // starting at 8 the bottom track.
        bool upper = dbgBankStartIndex(bank) < dbgChanNumber(mid);
        track = dbqTrackChanIndex(mid, upper ? dbgCNDescHSHIFTTrackIndexTop(cnd) : dbgCNDescHSHIFTTrackIndexBot(cnd));
    }
    return track != db0Track ? dbqWireTrackIndex(track, dbgChanNumber(dboVChanBank(bank))) : db0Wire;
}

static void tieOffBankShiftWire(uint32_t cnd, uint32_t bank, uint32_t net)
{
    uint32_t wire = bankShiftWire(cnd, bank);
    uint16_t number = dbgChanNumber(dboVChanBank(bank));
    if (wire == db0Wire) {
        // The outermost channels may lack a shift wire, and there is then nothing to tie.
        if (number == 0 || number == dbgPartNumVChan(dbPart) - 1) return;
        /* an interior bank always has its enable: the device data is broken */
        utExit("tieOffBankShiftWire: No shift wire for bank %u in channel %u", bank, number);
    }
    uint32_t route = srBuildRoute(net, wire);
    // Only vertical supply bunds will do here; the same type is passed twice because the search
    // takes two.
    uint32_t supply = srFirstAdjBund(dboBundWire(wire), net == srVcc() ? SR_WIRE_VVCC : SR_WIRE_VGND,
                                     net == srVcc() ? SR_WIRE_VVCC : SR_WIRE_VGND);
    if (supply == db0Bund)
        utExit("tieOffBankShiftWire: No %s supply next to the shift wire of bank %u in channel %u", srSupplyName(net),
               bank, number);
    dbBuildLink(route, srBundSupplyRoute(supply, net));
}

static void srTieOffBankClockTracks(void)
{
    // Each pair of network and bank that belong together gets a tie: VCC where the clock reaches
    // the bank, GND where it does not.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
        for (uint32_t bank = dbMainBlock.BankFirst; bank != db0Bank; bank = dbnBank_(bank))
            if (crBankInCNDesc(cnd, bank)) tieOffBankShiftWire(cnd, bank, bankIsUsed(bank, cnd) ? srVcc() : srGnd());
}

/* ---- step 6: reference wires of the IO banks (family 1) ---- */

static bool ioBankVrefIsVcc(uint32_t iobank)
{
    // One bidirectional pad with a wired ISEL on GND is enough to put the whole bank's reference
    // on VCC; without one the bank gets GND.
    for (uint16_t cell = dbfIOBankCell(iobank); cell != db0Cell; cell = dbnIOBankCell(cell)) {
        if (dbgMcellType(dboMcellCell(cell)) != DB_MCELL_BIDIR) continue;
        uint32_t isel = dbqCellPortOfType(cell, DB_MPORT_BIDIR_ISEL);
        if (isel != db0Port && dboNetPort(isel) == srGnd() && dboWirePort(isel) != db0Wire) return true;
    }
    return false;
}

static void routeIoBankVref(uint32_t iobank, uint32_t net)
{
    // The reference wire must exist and still be free, since a new route is built on it
    // unconditionally.
    uint32_t vrefWire = dbgIOBankVref(iobank);
    utAssertTrue(dbtWireExists(vrefWire));
    uint32_t route = srBuildRoute(net, vrefWire);
    uint32_t supply = srFirstAdjBund(dboBundWire(vrefWire), net == srVcc() ? SR_WIRE_VVCC : SR_WIRE_VGND,
                                     net == srVcc() ? SR_WIRE_VVCC : SR_WIRE_VGND);
    if (supply == db0Bund)
        utExit("routeIoBankVref: No %s supply next to the Vref wire of IO bank %s", srSupplyName(net),
               dbSymText(dbgIOBankNameSym(iobank)));
    dbBuildLink(route, srBundSupplyRoute(supply, net));
}

static void srRouteVrefs(void)
{
    // Banks without such a pad are tied too, so each bank's reference wire ends up on one of the
    // supplies.
    for (uint32_t iobank = dbMainBlock.IOBankFirst; iobank != db0IOBank; iobank = dbnIOBank_(iobank))
        routeIoBankVref(iobank, ioBankVrefIsVcc(iobank) ? srVcc() : srGnd());
}

/* ---- step 7: unused clock networks (families 2 to 6) ---- */

void tieOffClockHSCKWire(uint32_t cnd)
{
    uint32_t wire = dbfCNDescHSCKWire(cnd);
    // A network without an HSCK wire has nothing to tie.
    if (wire == db0Wire) return;
    uint32_t hsckRoute = srWireRoute(wire, srGnd());
    uint32_t tieBund = srFirstAdjBund(dboBundWire(wire), SR_WIRE_VGND, SR_WIRE_HGND);
    uint32_t tieWire = tieBund != db0Bund ? dbfBundWire(tieBund) : db0Wire;
    if (tieWire == db0Wire) {
        // On this family a network that is neither assigned automatically nor linked to HSCK may
        // do without the tie.
        if (srFamily() == KX_ZEB && !dbgCNDescAutoAssigned(cnd) && !dbgCNDescHasHSCKLink(cnd)) return;
        /* a device without the tie-off stops the supply router with its message, not the program */
        utError("tieOffClockHSCKWire: No adjacent tie-off");
    }
    dbBuildLink(srWireRoute(tieWire, srGnd()), hsckRoute);
}

static void srTieOffUnusedClockNetworks(void)
{
    // The usage test runs between this call and crEndRecords, which is reached on both ways out,
    // by the normal end and by the exception.
    crInitClockNetworks();
    try {
        for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
            if (!crgCNDescUsed(cnd)) tieOffClockHSCKWire(cnd);
    } catch (...) {
        crEndRecords(); /* a refused tie-off still ends the module */
        throw;
    }
    crEndRecords();
}

/* ---- steps 8 and 9: embedded-block bits, free edge logic wires ---- */

/* Each ROM wire of the embedded block's options (flagged IsZEB), with its option and configuration bit index. */
template <class Visit> static void srForEachRomWire(Visit visit)
{
    for (uint16_t opt = dbMainBlock.OptFirst; opt != db0Opt; opt = dbnOpt_(opt)) {
        // Only the first info of an option is looked at, and options not flagged for the embedded
        // block are skipped.
        uint32_t info = dbfOptOInfo(opt);
        if (info == db0OInfo || !dbgOInfoIsZEB(info)) continue;
        for (uint32_t i = 0; i < dbgOInfosWire_(info); i++) {
            uint32_t romWire = dbxOInfoWire(info, i);
            utAssertTrue(dbtWireExists(romWire));
            // The bit index counts from the info's lowest index: with a minimum of 8, the wire at
            // i = 3 carries bit 11.
            visit(opt, (uint16_t)(dbgOInfoMinIndex(info) + i), romWire);
        }
    }
}

void srZebRoutePontrelModule(void)
{
    srForEachRomWire([](uint16_t opt, uint16_t bitIndex, uint32_t romWire) {
        // Each ROM wire must be free when this runs, so a second routing needs
        // srUnrouteZebPontrelModule in between.
        utAssertTrue(!dbtRouteExists(dbfWireRoute(romWire)));
        // A set bit ties the wire to VCC, a clear one to GND.
        bool bit = dbgOptBitVal(opt, bitIndex);
        uint32_t net = bit ? srVcc() : srGnd();
        uint32_t tieBund = bit ? srFirstAdjBund(dboBundWire(romWire), SR_WIRE_VVCC, SR_WIRE_HVCC)
                               : srFirstAdjBund(dboBundWire(romWire), SR_WIRE_VGND, SR_WIRE_HGND);
        uint32_t tieWire = tieBund != db0Bund ? dbfBundWire(tieBund) : db0Wire;
        uint32_t romRoute = srBuildRoute(net, romWire);
        if (tieWire == db0Wire) utExit("srZebRoutePontrelModule: No adjacent tie-off");
        // ROM wires next to the same supply wire share its route, which the undo has to respect.
        dbBuildLink(srWireRoute(tieWire, net), romRoute);
    });
}

/* The route of a bund's wire taken out of the bund's list and destroyed (with its links). */
static void srDeleteWireRoute(uint32_t route)
{
    uint32_t wire = dboWireRoute(route);
    uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
    // The route leaves the bund's list first, so the list never names a destroyed route.
    if (bund != db0Bund) dbrBundRoute(bund, route);
    dbdRoute(route);
}

void srUnrouteZebPontrelModule(void)
{
    srForEachRomWire([](uint16_t, uint16_t, uint32_t romWire) {
        uint32_t romRoute = dbfWireRoute(romWire);
        if (!dbtRouteExists(romRoute)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtRouteExists(dbfWireRoute(romWire))");
        uint32_t link = dbfRouteLink(romRoute);
        utAssertTrue(dbtLinkExists(link));
        // The ROM route may be either end of the link; the other end is the supply route.
        uint32_t uRoute = dboParent1RouteChild1Link(link) == romRoute ? dboParent2RouteChild2Link(link)
                                                                      : dboParent1RouteChild1Link(link);
        utAssertTrue(dbtRouteExists(uRoute));
        srDeleteWireRoute(romRoute);
        // The supply route is shared, so it goes only with its last link. If three ROM wires hang
        // on it, the first two leave it in place and the third removes it.
        if (dbfRouteLink(uRoute) == db0Link) srDeleteWireRoute(uRoute);
    });
}

/* "NETVCC" or "NETGND", as the tie checks name a level. */
static const char *srTieName(uint8_t tie) { return tie == SR_TIE_VCC ? "NETVCC" : "NETGND"; }

/* One input of the pad on the level, else the assertion naming the port and the level. */
static void srCheckPadTie(uint16_t cell, uint32_t mportType, const char *port, uint8_t tie)
{
    if (srPortNet(cell, mportType) == srTieNet(tie)) return;
    char text[64];
    snprintf(text, sizeof text, "dboNetPort(%s) == %s", port, srTieName(tie));
    utAssert(UT_FILE, (uint16_t)__LINE__, text);
}

void checkBidirPadTies(void)
{
    static const char *const values[] = {"0", "1", "Z"}; /* by UnusedIOTieOff */
    // The expected levels come from this design field, while the ties were chosen by the router's
    // UnusedIO option. Both must name the same value or the assertions fail.
    uint32_t tieOff = dbgDesignUnusedIOTieOff(dbDesign);
    // Values 0, 1 and 2 select "0", "1" and "Z"; from 3 on nothing is checked.
    if (tieOff >= sizeof values / sizeof values[0]) return; /* no tie-off the router knows */
    const srPadTies *ties = srPadTiesOf(values[tieOff]);
    bool family1 = srFamily() == KX_ORLEND1;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!isUnusedBidirPad(cell)) continue;
        if (family1) {
            srCheckPadTie(cell, DB_MPORT_BIDIR_OSEL, "OSEL", SR_TIE_VCC);
            srCheckPadTie(cell, DB_MPORT_BIDIR_ESEL, "ESEL", SR_TIE_VCC);
            srCheckPadTie(cell, DB_MPORT_BIDIR_OQI, "OQI", ties->family1Levels[0]);
            srCheckPadTie(cell, DB_MPORT_BIDIR_IE, "IE", ties->family1Levels[1]);
        } else {
            static const char *const names[3] = {"I1", "I2", "IE"};
            for (int i = 0; i < 3; i++) srCheckPadTie(cell, srPadInputs[i], names[i], ties->levels[i]);
        }
    }
}

static void srTieOffEdgeLogicWires(void)
{
    // Channels count from 0, so with 12 horizontal channels this is number 11. A part without it
    // has no such wires to tie.
    uint16_t chan = dbqChanNumberOrient((uint16_t)(dbgPartNumHChan(dbPart) - 1), 2);
    if (chan == db0Chan) return;
    for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
        if (srWireType(bund) != SR_WIRE_HLOGL) continue;
        for (uint32_t wire = dbfBundWire(bund); wire != db0Wire; wire = dbnBundWire(wire)) {
            // A wire that reaches a port is not free and is left to the port's own net.
            if (dbfWirePort(wire) != db0Port) continue;
            uint32_t tieBund = srFirstAdjBund(bund, SR_WIRE_VGND, SR_WIRE_HGND);
            uint32_t supplyWire = tieBund != db0Bund ? dbfBundWire(tieBund) : db0Wire;
            utAssertTrue(dbtWireExists(supplyWire));
            uint32_t gndroute = srWireRoute(supplyWire, srGnd());
            // The supply wire may already carry a route from an earlier step, and that route must
            // belong to GND before anything is linked to it.
            if (dboNetRoute(gndroute) != srGnd())
                utAssert(UT_FILE, (uint16_t)__LINE__, "dboNetRoute(gndroute) == NETGND");
            uint32_t route = srWireRoute(wire, srGnd());
            uint32_t bund1 = dboBundWire(supplyWire), bund2 = dboBundWire(wire);
            utAssertTrue(dbtBundExists(bund1));
            utAssertTrue(dbtBundExists(bund2));
            if (!isBund2InAdjListOfBund1(bund1, bund2)) utAssert(UT_FILE, (uint16_t)__LINE__, "areAdjBunds(bund1, bund2)");
            dbBuildLink(gndroute, route);
        }
    }
}

/* ---- the entry ---- */

static void srRouteSupplies(void)
{
    if (utAbortFlag) return;
    // Compatibility mode leaves unused cells on their default nets; the steps after it run as
    // usual.
    if (utIniGetBool("Debug", "OldSupplyRouter", false)) utWarning("Using old supply router - compatibility mode");
    else srPreProcessUnusedCells();
    srRouteSupplyPorts();
    srTieOffBankClockTracks();
    // The last step depends on the family: family 1 ties the reference wires of its IO banks, the
    // others their unused clock networks.
    if (srFamily() == KX_ORLEND1) srRouteVrefs();
    else srTieOffUnusedClockNetworks();
}

static std::string srFault; /* the file fault that ended the last routing; "" none */

// The pointer is good only until the next routing clears the text or another fault replaces it.
const char *srFileFault(void) { return srFault.c_str(); }

void srRaiseFileFault(const char *text)
{
    // The text is copied into the static string before the jump, so it can still be read once the
    // routing has been left.
    srFault = text;
    utLongjmp();
}

// Keeps the rule of one route per wire: a wire that already has one ends the routing with a file
// fault instead of getting a second.
uint32_t srBuildRoute(uint32_t net, uint32_t wire)
{
    if (dbfWireRoute(wire) != db0Route) srRaiseFileFault("dbBuildRoute: Wire already has route");
    return dbBuildRoute(net, wire);
}

void srSupplyRoute(void)
{
    // Cleared at the start, so a fault read afterwards belongs to this run.
    srFault.clear();
    UT_PROTECT([] {
        uint32_t family = srFamily();
        if (family == KX_TARROX_1) srRouteTarrox1();
        else if (family >= KX_ORLEND1 && family <= KX_TARROX_2) srRouteSupplies();
        // Runs after the family's own supplies, so the option wires can share supply routes
        // already built.
        if (family == KX_ZEB) srZebRoutePontrelModule();
        if (dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)) srTieOffEdgeLogicWires();
    });
}

/* ---- the undo ---- */

static void restorePortDefaultNet(uint16_t cell, uint32_t mportType)
{
    uint32_t port = dbqCellPortOfType(cell, mportType);
    if (port == db0Port) return;
    uint32_t net = dboNetPort(port);
    // The port must be unconnected or on a supply; any other net would be a user connection that
    // the undo must not overwrite.
    if (!(net == db0Net || net == srVcc() || net == srGnd()))
        utAssert(UT_FILE, (uint16_t)__LINE__, "! (dbtINetExists(net))");
    dbsPortoNet(port, dboUNetMport(dboMportPort(port)));
    // Without a user firm block only the port's net is put back. With one, the route on the port's
    // wire is taken out of its bund and destroyed as well.
    if (!dbIsUserFirmZeb()) return;
    uint32_t wire = dboWirePort(port);
    uint32_t route = wire != db0Wire ? dbfWireRoute(wire) : db0Route;
    if (route == db0Route) return;
    dbrBundRoute(dboBundWire(wire), route);
    dbdRoute(route);
}

/* The gate's inputs still hold the pattern the router wrote. */
static bool srInputsHoldTies(uint16_t cell, const srGateRow &gate, bool family1)
{
    // Must pick the same pattern as tieOffUnusedLogicGates, or the gates tied there would not be
    // recognised here.
    const uint8_t *ties = family1 ? gate.family1Ties : gate.ties;
    for (int i = 0; i < SR_GATE_INPUTS; i++) {
        if (!gate.inputs[i]) continue;
        uint32_t port = dbqCellPortOfType(cell, gate.inputs[i]);
        if (port != db0Port && dboNetPort(port) != srTieNet(ties[i])) return false;
    }
    return true;
}

static void restoreLogicCellTies(uint16_t cell)
{
    bool family1 = srFamily() == KX_ORLEND1;
    for (const srGateRow &gate : srLogicGates) {
        // The tied bits of the cell are not consulted. A gate is recognised by its free outputs
        // and by inputs that match the tie pattern exactly; one differing input leaves the gate as
        // it is.
        if (!srGateOutputsFree(cell, gate, family1) || !srInputsHoldTies(cell, gate, family1)) continue;
        for (uint32_t type : gate.inputs)
            if (type) restorePortDefaultNet(cell, type);
    }
}

static void restoreBidirPadTies(uint16_t cell)
{
    static const uint32_t family1Ports[] = {DB_MPORT_BIDIR_OSEL, DB_MPORT_BIDIR_ESEL, DB_MPORT_BIDIR_OQI,
                                            DB_MPORT_BIDIR_IE}; /* the pad inputs family 1 ties */
    if (srFamily() == KX_ORLEND1)
        for (uint32_t type : family1Ports) restorePortDefaultNet(cell, type);
    else
        for (uint32_t type : srPadInputs) restorePortDefaultNet(cell, type);
}

void srRestore(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgMcellIsLogic(dboMcellCell(cell))) restoreLogicCellTies(cell);
        else if (isUnusedBidirPad(cell)) restoreBidirPadTies(cell);
        // Cleared for each cell, whether or not its ties were restored, so the next routing starts
        // from 0.
        dbsCellAndTied(cell, 0);
    }
}
