/*
** dbbuilddesign.cpp -- builders of the design, timing and graphics records
** (see dbbuilddesign.h).  Conventions as in dbbuild.cpp.
*/
#include "db/dbbuilddesign.h"

#include <cstring>
#include <string>

#include "db/dbbuild.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

/* ------------------------------------------------ gate types and netlist */

uint16_t dbBuildMgate(const char *name, uint16_t mcell)
{
    uint16_t mgate = dbcMgateFreeFirst();
    dbsMgateNameSym(mgate, dbBuildSym(name));
    // Only a reference is stored: the master gains no entry for this gate type. The id may also
    // name no existing master, which is why dbBuildGate tests it before reading its type.
    dbMgate_oMcell[mgate] = mcell;
    return mgate;
}

// Build all terminals of a gate type before its first gate. dbBuildGate walks the terminal list
// once and makes its terms from it, so a gate built earlier gets no term for a terminal added
// later.
uint16_t dbBuildMterm(const char *name, uint16_t mgate, uint32_t tiedNet)
{
    uint16_t mterm = dbcMtermFreeFirst();
    dbiMgateMterm(mgate, mterm);
    /* a terminal tied to a supply of the design is known by that net's name;
       a terminal tied to nothing keeps its own name even while the design's
       supply nets are not built yet */
    bool tied = false;
    if (tiedNet != db0Net && dbtDesignExists(0))
        tied = tiedNet == dbgDesignNetVcc(0) || tiedNet == dbgDesignNetGnd(0);
    if (tied) {
        // In this branch the name argument is not interned, so no Sym is made for a name nobody
        // would read.
        dbMterm_oUNet[mterm] = tiedNet;
    } else {
        // A tiedNet that is neither supply net of design 0 also ends up here. It is dropped, and
        // the terminal is recorded as named and untied, just as if db0Net had been passed.
        dbsMtermNameSym(mterm, dbBuildSym(name));
        dbMterm_oUNet[mterm] = db0Net;
    }
    return mterm;
}

uint16_t dbBuildSugg(uint16_t mterm, uint16_t mport)
{
    uint16_t sugg = dbcSuggFreeFirst();
    // The record enters the terminal's list only; the master port is referenced from it but gets
    // no entry of its own.
    dbSugg_oMport[sugg] = mport;
    dbiMtermSugg(mterm, sugg);
    return sugg;
}

// mgate must be an existing gate type, since its terminal list and its master are read without a
// test. On return the gate has its full set of terms.
uint16_t dbBuildGate(const char *name, uint16_t mgate)
{
    uint16_t gate = dbcGateFreeFirst();
    uint32_t sym = dbBuildSym(name);
    dbsGateNameSym(gate, sym);
    // The link runs both ways, so the gate can be reached from its name's Sym as well as the name
    // from the gate.
    dbsSymGate(sym, gate);
    dbGate_oMgate[gate] = mgate;
    dbsGateDontTouch(gate, 0);
    /* each term goes to the head, so the terms read opposite to the
       terminals */
    for (uint16_t mterm = dbfMgateMterm(mgate); mterm != db0Mterm; mterm = dbnMgateMterm(mterm)) {
        uint32_t term = dbcTermFreeFirst();
        dbTerm_oMterm[term] = mterm;
        // The tied net is copied at this moment. Changing the terminal's oUNet later does not
        // reach the terms of gates already built.
        dbTerm_oNet[term] = dbMterm_oUNet[mterm];
        // oNet above is a reference, not membership, so the link within a net's term list is set
        // to none by hand.
        dbTerm_nNetTerm[term] = db0Term;
        // Terminals met in the order A, B, C leave the gate with the term list C, B, A.
        dbiGateTerm(gate, term);
    }
    // A gate type may name no master, so existence is tested before the type is read. The standard
    // is given only to a gate that is not yet Configured, which keeps an earlier choice intact.
    uint16_t mcell = dbMgate_oMcell[mgate];
    if (dbtMcellExists(mcell) && dbgMcellType(mcell) == DB_MCELL_BIDIR &&
        dbgCurrentFamilyType() == KX_ORLEND1 && !dbgGateConfigured(gate))
        dbsGateStandard(gate, DB_IO_LVTTL);
    dbsGateUsed(gate, 1);
    return gate;
}

uint32_t dbBuildNet(const char *name)
{
    return dbBuildNetAt(name, nullptr);
}

// The place belongs to one name and goes stale as soon as any Sym is made or released. When
// several nets are built in a row, each name must be looked up again just before its own call,
// because the call before may have made a Sym.
uint32_t dbBuildNetAt(const char *name, const dbSymPlace *place)
{
    uint32_t net = dbcNetFreeFirst();
    uint32_t sym = dbBuildSymAt(name, place);
    dbsNetNameSym(net, sym);
    dbsSymNet(sym, net);
    // The clock mark starts at 0, the value to which dbResetNetClockMarks also returns a mark of
    // 4.
    dbsNetClock(net, 0);
    dbsNetPrior(net, 0);
    dbsNetDirection(net, 0);
    dbsNetInverted(net, 0);
    dbsNetFlags(net, 0);
    // The signal is made together with the net and linked both ways, through oSignal and fNet.
    // Code that follows either link right after the call therefore finds the other end.
    uint32_t signal = dbcSignalFreeFirst();
    dbNet_oSignal[net] = signal;
    dbSignal_fNet[signal] = net;
    dbsNetFanoutLimit(net, DB_DEFAULT_FANOUT_LIMIT);
    return net;
}

uint32_t dbBuildRoute(uint32_t net, uint32_t wire)
{
    uint32_t route = dbcRouteFreeFirst();
    // A wire holds a single route id, not a list. A second route would overwrite the first, which
    // would then still sit in its bundle's and net's lists while its wire named another.
    if (dbWire_fRoute[wire] != db0Route) utExit("dbBuildRoute: Wire already has route");
    dbRoute_oWire[route] = wire;
    dbWire_fRoute[wire] = route;
    // The bundle is taken from the wire instead of being passed, so a route is listed under the
    // bundle its wire belongs to.
    dbiBundRoute(dbWire_oBund[wire], route);
    if (net != db0Net) dbiNetRoute(net, route);
    // Written for both cases: with db0Net the list insertion above is skipped, and this marks the
    // route as belonging to no net.
    dbRoute_oNet[route] = net;
    return route;
}

uint32_t dbBuildLink(uint32_t route1, uint32_t route2)
{
    uint32_t link = dbcLinkFreeFirst();
    if (dbgCurrentFamilyType() != KX_TARROX_1) {
        dbiRouteChild1Link(route1, link);
        dbiRouteChild2Link(route2, link);
        return link;
    }
    /* one mixed list per route: the link heads the child-1 list of both,
       continuing through the next field of the role it has in each */
    dbLink_nRouteChild1Link[link] = dbRoute_fChild1Link[route1];
    // Say link A heads the list of route1 and link B that of route2. The new link L gets A as its
    // child-1 next and B as its child-2 next, and both routes then start at L. A walk must compare
    // the route with the two parents of each link to know which next field to follow.
    dbRoute_fChild1Link[route1] = link;
    dbLink_oParent1Route[link] = route1;
    // This head is read after route1's head was changed, so the two routes must differ. With the
    // same route in both roles the read would return the new link itself, and its chain would
    // never end.
    dbLink_nRouteChild2Link[link] = dbRoute_fChild1Link[route2];
    dbRoute_fChild1Link[route2] = link;
    dbLink_oParent2Route[link] = route2;
    return link;
}

uint16_t dbBuildAttr(const char *text)
{
    char buffer[DB_ATTR_TEXT_SIZE];
    // The length is capped at 511 bytes, which leaves room for the terminator. A longer text is
    // cut without notice, and an equals sign beyond the cut is not seen, so such a text yields
    // db0Attr.
    size_t n = strnlen(text, DB_ATTR_TEXT_SIZE - 1);
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    char *equals = strchr(buffer, '=');
    // Decided before any record or Sym is made, so a text without an equals sign leaves the
    // database unchanged.
    if (!equals) return db0Attr;
    *equals = '\0';
    uint16_t attr = dbcAttrFreeFirst();
    dbsAttrName(attr, dbBuildSym(buffer));
    // Only the first equals sign splits: "A=B=C" gives the name "A" and the value "B=C", and "A="
    // gives an empty value. Both parts are read from the local buffer, so it does not matter if
    // interning the name moves the pool that text came from.
    dbsAttrValue(attr, dbBuildSym(equals + 1));
    return attr;
}

/* ---------------------------------------------------- placement blocks */

uint16_t dbBuildBlock(uint16_t mcell, uint16_t usage)
{
    uint16_t block = dbcBlockFreeFirst();
    // The master is only referenced; the block is not entered in any list of it here.
    dbBlock_oMcell[block] = mcell;
    dbsBlockUsage(block, usage);
    dbsBlockFixed(block, 0);
    dbsBlockMakeNoPorts(block, 0);
    dbsBlockDontTouch(block, 0);
    return block;
}

uint32_t dbBuildBort(uint16_t block, uint16_t mport)
{
    uint32_t bort = dbcBortFreeFirst();
    dbBort_oMport[bort] = mport;
    dbiBlockBort(block, bort);
    // The block port starts without a term. Attaching one is a later step left to the caller.
    dbBort_oTerm[bort] = db0Term;
    return bort;
}

/* ----------------------------------------------------------------- timing */

/* A trail heads its start mport's start list and its stop mport's stop list. */
static uint32_t dbNewTrail(uint16_t startMport, uint16_t stopMport)
{
    // Only the two lists are handled here. Each of the three trail builders below then stores its
    // own subset of values, and whatever it does not store stays as dbcTrailFreeFirst left it.
    uint32_t trail = dbcTrailFreeFirst();
    dbiMportStartTrail(startMport, trail);
    dbiMportStopTrail(stopMport, trail);
    return trail;
}

uint32_t dbBuildTrail(uint16_t startMport, uint16_t stopMport, uint16_t unate, float rise, float fall)
{
    uint32_t trail = dbNewTrail(startMport, stopMport);
    dbsTrailUnate(trail, unate);
    dbsTrailRise(trail, rise);
    dbsTrailFall(trail, fall);
    return trail;
}

uint32_t dbBuildSetupTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                           float riseBreak, float fallBreak, float hold)
{
    uint32_t trail = dbNewTrail(startMport, stopMport);
    // Setup and check trails fix this value at 3, while dbBuildTrail takes it from its caller.
    dbsTrailUnate(trail, 3);
    dbsTrailSetupRise(trail, setupRise);
    dbsTrailSetupFall(trail, setupFall);
    dbsTrailHold(trail, hold);
    // The breaks are stored on the start master port, not on the trail. A second setup trail from
    // the same port therefore replaces the breaks given by the first.
    dbsMportRiseBreak(startMport, riseBreak);
    dbsMportFallBreak(startMport, fallBreak);
    return trail;
}

uint32_t dbBuildCheckTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                           float hold, uint8_t selector)
{
    uint32_t trail = dbNewTrail(startMport, stopMport);
    dbsTrailUnate(trail, 3);
    // With selector 2, for example, setupFall is stored while setupRise and hold are ignored. A
    // selector outside 1 to 3 still leaves a trail that stands in both port lists, with none of
    // the three values set.
    switch (selector) {
    case 1: dbsTrailSetupRise(trail, setupRise); break;
    case 2: dbsTrailSetupFall(trail, setupFall); break;
    case 3: dbsTrailHold(trail, hold); break;
    default: break;
    }
    return trail;
}

uint32_t dbBuildModeGrp(const char *grpName, const char *vectorName, uint8_t vectorVal, uint16_t mcell)
{
    /* the vector name may be the text of a Sym: interning a new group name
       can move the Sym pool under it */
    const std::string vector(vectorName);
    uint32_t grp = dbcModeGrpFreeFirst();
    // grpName needs no copy of its own because it is interned first; vectorName is read only after
    // this call may have moved the pool.
    dbsModeGrpGrpNameSym(grp, dbBuildSym(grpName));
    dbsModeGrpVectorNameSym(grp, dbBuildSym(vector.c_str()));
    dbsModeGrpVectorVal(grp, vectorVal);
    // dbqModeGrpMcellVectorVal searches this list by the vector value and takes the first match,
    // so two groups of one master should not share a value.
    dbiMcellModeGrp(mcell, grp);
    return grp;
}

uint16_t dbBuildGrade(const char *name, float min, float nom, float max, const char *description)
{
    /* the description may be the text of a Sym: interning a new name can
       move the Sym pool under it */
    const std::string desc(description);
    uint16_t grade = dbcGradeFreeFirst();
    dbsGradeMin(grade, min);
    dbsGradeNom(grade, nom);
    dbsGradeMax(grade, max);
    // The name must be interned before the description: it has no local copy, and the other order
    // would let the description's Sym move the pool under it.
    dbsGradeStrSym(grade, dbBuildSym(name));
    dbsGradeDescSym(grade, dbBuildSym(desc.c_str()));
    return grade;
}

// Finds the tail by walking the whole list, so the cost grows with the number of panes. An empty
// path gives db0Pane, which dbBuildPane takes as the cue to set the head.
uint16_t dbqPathLastPane(uint16_t path)
{
    uint16_t last = db0Pane;
    for (uint16_t pane = dbfPathPane(path); pane != db0Pane; pane = dbnPathPane(pane)) last = pane;
    return last;
}

uint16_t dbBuildPane(uint32_t net, uint16_t path, uint8_t rising, float delay)
{
    uint16_t pane = dbcPaneFreeFirst();
    dbsPaneRising(pane, rising);
    dbsPaneDelay(pane, delay);
    dbiNetPane(net, pane);
    /* the path keeps its panes in the order they were built */
    uint16_t last = dbqPathLastPane(path);
    // Panes 1, 2 and 3 built in turn on an empty path: 1 becomes fPane, 2 is hung after 1, and 3
    // after 2. The new pane's own next is ended before it is linked, so the list is terminated at
    // each step.
    dbPane_nPathPane[pane] = db0Pane;
    if (last == db0Pane) dbPath_fPane[path] = pane;
    else dbPane_nPathPane[last] = pane;
    dbPane_oPath[pane] = path;
    return pane;
}

/* ---------------------------------------------- programming shift registers */

uint16_t dbBuildShift(uint16_t chan, uint16_t inCell, uint16_t outCell, uint16_t controlCell)
{
    uint16_t shift = dbcShiftFreeFirst();
    dbShift_oChan[shift] = chan;
    dbsShiftInCell(shift, inCell);
    dbsShiftOutCell(shift, outCell);
    dbsShiftControlCell(shift, controlCell);
    // The first and last bit must start as none together: dbBuildSbit sees an empty shift by its
    // last bit and only then sets the first.
    dbShift_fSbit[shift] = db0Sbit;
    dbsShiftLastSbit(shift, db0Sbit);
    return shift;
}

uint16_t dbBuildSbit(uint16_t type, uint16_t shift, uint32_t wire, uint16_t chan)
{
    uint16_t sbit = dbcSbitFreeFirst();
    dbsSbitType(sbit, type);
    // The owner is written before the tail is checked. If LastSbit still names this very id, taken
    // again after a release, the existence and owner tests below would both pass, which is why
    // that case has a test of its own.
    dbSbit_oShift[sbit] = shift;
    dbSbit_fWire[sbit] = wire;
    dbSbit_oChan[sbit] = chan;
    dbSbit_nShiftSbit[sbit] = db0Sbit;
    uint16_t last = dbgShiftLastSbit(shift);
    /* releasing a bit does not update LastSbit: when it names a bit that
       left the shift (or the id just taken again), the tail is found by a
       walk, so the new bit neither points at itself nor hangs off a dead one */
    if (last != db0Sbit && (last == sbit || !dbtSbitExists(last) || dbSbit_oShift[last] != shift)) {
        last = db0Sbit;
        // Example: bits 4 and 7 are listed and LastSbit names the released bit 9; the walk ends
        // with 7 and the new bit is hung after it. If the list is empty, last stays none and the
        // new bit becomes the first.
        for (uint16_t b = dbShift_fSbit[shift]; b != db0Sbit; b = dbSbit_nShiftSbit[b]) last = b;
    }
    if (last == db0Sbit) dbShift_fSbit[shift] = sbit;
    else dbSbit_nShiftSbit[last] = sbit;
    // Restores a valid tail, so the next bit can normally be appended without a walk.
    dbsShiftLastSbit(shift, sbit);
    return sbit;
}

/* ------------------------------------------------------- netlist records */

#define DB_PRIM_OUTPUT_BY_MPORT1 26u /* primitives whose outputs are told by the mport */
#define DB_PRIM_OUTPUT_BY_MPORT2 27u

uint32_t dbBuildNLPort(uint16_t mnlPort, uint32_t nlInst, uint32_t nlNet, uint16_t mport)
{
    uint32_t port = dbcNLPortFreeFirst();
    // The assertion's text quotes this local name, so renaming it would change the message given
    // in the header.
    uint16_t mprimport = mnlPort;
    utAssertTrue(dbtMNLPortExists(mprimport));
    // Only direction 2 counts as an output here, whereas dbtBortIsOutput accepts 3 as well.
    bool output = dbgMNLPortDirection(mnlPort) == 2;
    // Second chance for a port whose netlist master is not marked as an output. With an mport of
    // direction 2 it counts as one if the owning block's primitive type is 26 or 27; with type 25
    // it does not.
    if (!output && dbtMportExists(mport) && dbgMportDirection(mport) == 2) {
        uint16_t block = dboNLBlockMNLPort(mnlPort);
        if (dbtNLBlockExists(block)) {
            uint32_t prim = dbgNLBlockPrimType(block);
            output = prim == DB_PRIM_OUTPUT_BY_MPORT1 || prim == DB_PRIM_OUTPUT_BY_MPORT2;
        }
    }
    // An output stands in two lists of the instance: the output list here and the full port list
    // below.
    if (output) dbiNLInstOutNLPort(nlInst, port);
    dbNLPort_oMNLPort[port] = mnlPort;
    dbsNLPortMport(port, mport);
    /* at the tail, so the instance's ports keep their creation order */
    dbaNLInstNLPort(nlInst, port);
    if (nlNet != db0NLNet) dbiNLNetNLPort(nlNet, port);
    else dbNLPort_oNLNet[port] = db0NLNet;
    return port;
}

uint32_t dbBuildNLNet(const char *name, uint16_t netlist, uint32_t signal)
{
    // Tested before anything is made, so a missing table leaves no String or net behind.
    if (dbNLNetNameHtbl == dbHtblNone || !dbtHtblExists(dbNLNetNameHtbl))
        utError("dbBuildNLNet: no netlist-net name table");
    /* the name may be the text of a String: the net's own String can move
       the String pool under it before the name table reads it */
    const std::string kept(name);
    name = kept.c_str();
    uint32_t nameStr = dbBuildString(name);
    uint32_t net = dbcNLNetFreeFirst();
    dbsNLNetNameStr(net, nameStr);
    // The key is put together between this call and dbHtblAddEntry. A lookup has to feed the same
    // parts in the same order. With the netlist id in front, the same net name in two netlists
    // gives two different keys.
    dbHtblStartKey();
    dbHtblAddKeyLong(netlist);
    dbHtblAddKeyStringNoCase(name);
    dbHtblAddEntry(dbNLNetNameHtbl, net);
    dbiNetlistNLNet(netlist, net);
    dbiSignalNLNet(signal, net);
    return net;
}

/* --------------------------------------------------- firm embedded blocks */

uint32_t dbBuildFirmZeb(const char *name)
{
    uint32_t zeb = dbcFirmZebFreeFirst();
    dbsFirmZebName(zeb, dbBuildSym(name));
    return zeb;
}

uint16_t dbBuildZebPort(uint32_t firmZeb, uint32_t port)
{
    uint16_t zebPort = dbcZebPortFreeFirst();
    // No oZebNet is set here. dbBuildZebNetPort does the reverse: it ties a port to a block net
    // and enters it in no firm block's list.
    dbZebPort_oPort[zebPort] = port;
    dbiFirmZebZebPort(firmZeb, zebPort);
    return zebPort;
}

uint32_t dbBuildZebNet(uint32_t net, const char *name)
{
    uint32_t zebNet = dbcZebNetFreeFirst();
    dbsZebNetNameSym(zebNet, dbBuildSym(name));
    dbZebNet_oNet[zebNet] = net;
    dbZebNet_oOriginalNet[zebNet] = db0Net;
    // None is the cue for dbBuildZebNetPort to choose a port on its first call.
    dbZebNet_fZebPort[zebNet] = db0ZebPort;
    // The net keeps one block net id, so building a second block net for the same net replaces
    // this reference.
    if (net != db0Net) dbNet_fZebNet[net] = zebNet;
    return zebNet;
}

uint32_t dbqNetZebPort(uint32_t net)
{
    if (!dbtNetExists(net)) return db0Port;
    bool designFirm = dbIsDesignFirmZeb();
    uint32_t ioPort = db0Port;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint16_t cell = dbPort_oCell[port];
        // In a firm-block design the ports on BlankZone cells are skipped; in any other design
        // those on cells without the flag are. The flag is compared as a truth value, so any
        // nonzero flag counts. A port without an existing cell is not filtered out.
        if (dbtCellExists(cell) && (dbgCellBlankZone(cell) != 0) == designFirm) continue;
        uint16_t mcell = dbtCellExists(cell) ? dbCell_oMcell[cell] : db0Mcell;
        // A port whose cell or master does not exist cannot be on an IO cell, so it ends the
        // search like an ordinary port.
        if (!dbtCellExists(cell) || !dbtMcellExists(mcell) || !dbgMcellIsIO(mcell)) return port;
        // IO ports are only remembered, each replacing the one before, and serve if the walk ends
        // without a better one.
        ioPort = port;
    }
    return ioPort;
}

uint16_t dbBuildZebNetPort(uint32_t zebNet, uint32_t preferredPort)
{
    if (dbgZebNetUnconnected(zebNet)) return db0ZebPort;
    uint32_t net = dbZebNet_oNet[zebNet];
    uint16_t old = dbZebNet_fZebPort[zebNet];
    if (old != db0ZebPort) {
        uint32_t port = dbZebPort_oPort[old];
        // Calling again is cheap and stable: while the recorded port still lies on the net, the
        // same id is returned and preferredPort is not looked at.
        if (port != db0Port && dbPort_oNet[port] == net) return old;
        dbdZebPort(old);
        // Cleared before the new choice, so that the return for no port found does not leave the
        // block net naming a deleted ZebPort.
        dbZebNet_fZebPort[zebNet] = db0ZebPort;
    }
    uint32_t port = db0Port;
    // The preferred port only has to lie on the net. The IO and BlankZone rules of dbqNetZebPort
    // are not applied to it.
    if (preferredPort != db0Port && dbPort_oNet[preferredPort] == net) port = preferredPort;
    else port = dbqNetZebPort(net);
    if (port == db0Port) return db0ZebPort;
    uint16_t zebPort = dbcZebPortFreeFirst();
    dbZebPort_oPort[zebPort] = port;
    dbZebPort_oZebNet[zebPort] = zebNet;
    dbZebNet_fZebPort[zebNet] = zebPort;
    return zebPort;
}

uint32_t dbBuildZebAttribute(uint32_t type, float min, uint32_t net)
{
    uint32_t attribute = dbcZebAttributeFreeFirst();
    dbsZebAttributeType(attribute, type);
    dbsZebAttributeMin(attribute, min);
    dbsZebAttributeNet(attribute, net);
    return attribute;
}

/* ------------------------------------------------------ symbol graphics */

uint16_t dbBuildVmcell(uint8_t num, int16_t width, int16_t height, uint16_t rotate, uint8_t mirror,
                       uint16_t firstVmport, uint32_t firstVmfrag, uint16_t prevVmcell)
{
    uint16_t vmcell = dbcVmcellFreeFirst();
    dbsVmcellNum(vmcell, num);
    dbsVmcellWidth(vmcell, width);
    dbsVmcellHeight(vmcell, height);
    dbsVmcellRotate(vmcell, rotate);
    dbsVmcellMirror(vmcell, mirror);
    // Ports and fragments are built before their view, since the heads of their chains are passed
    // in.
    dbVmcell_fVmport[vmcell] = firstVmport;
    dbVmcell_fVmfrag[vmcell] = firstVmfrag;
    dbVmcell_oMcell[vmcell] = db0Mcell;
    dbVmcell_nMcellVmcell[vmcell] = db0Vmcell;
    // For views A, B and C the caller passes db0Vmcell, then A, then B. Entering A as the master's
    // first view is the caller's step.
    if (prevVmcell != db0Vmcell) dbVmcell_nMcellVmcell[prevVmcell] = vmcell;
    return vmcell;
}

uint16_t dbBuildVmport(uint16_t x, uint16_t y, uint16_t prevVmport)
{
    uint16_t vmport = dbcVmportFreeFirst();
    dbsVmportX(vmport, x);
    dbsVmportY(vmport, y);
    dbVmport_nVmcellVmport[vmport] = db0Vmport;
    // Works as for views: the caller keeps the id of the first port and hands it to dbBuildVmcell
    // as firstVmport.
    if (prevVmport != db0Vmport) dbVmport_nVmcellVmport[prevVmport] = vmport;
    return vmport;
}

uint32_t dbBuildVmfrag(const char *name, int16_t xOffset, int16_t yOffset, uint16_t color,
                       uint32_t firstVmseg)
{
    uint32_t vmfrag = dbcVmfragFreeFirst();
    dbsVmfragNameSym(vmfrag, dbBuildSym(name));
    dbsVmfragXOffset(vmfrag, xOffset);
    dbsVmfragYOffset(vmfrag, yOffset);
    dbsVmfragColor(vmfrag, color);
    // Takes the head of a chain of segments that exists already; nothing is written back into the
    // segments.
    dbVmfrag_fVmseg[vmfrag] = firstVmseg;
    return vmfrag;
}

uint32_t dbBuildVmseg(uint32_t type)
{
    uint32_t vmseg = dbcVmsegFreeFirst();
    // No previous segment is taken, so chaining segments is the caller's work, unlike with views
    // and their ports.
    dbsVmsegType(vmseg, type);
    return vmseg;
}

uint32_t dbBuildLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    uint32_t line = dbcLineFreeFirst();
    dbsLineX1(line, x1);
    dbsLineY1(line, y1);
    dbsLineX2(line, x2);
    dbsLineY2(line, y2);
    return line;
}

uint32_t dbBuildArc(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t startX,
                    int16_t startY, int16_t endX, int16_t endY)
{
    uint32_t arc = dbcArcFreeFirst();
    dbsArcLeft(arc, left);
    dbsArcTop(arc, top);
    dbsArcRight(arc, right);
    dbsArcBottom(arc, bottom);
    dbsArcStartX(arc, startX);
    dbsArcStartY(arc, startY);
    dbsArcEndX(arc, endX);
    dbsArcEndY(arc, endY);
    return arc;
}

// Arrow coordinates are unsigned, unlike those of the other shapes here. A negative value would
// wrap: -1 is stored as 65535.
uint32_t dbBuildArrow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    uint32_t arrow = dbcArrowFreeFirst();
    dbsArrowX1(arrow, x1);
    dbsArrowY1(arrow, y1);
    dbsArrowX2(arrow, x2);
    dbsArrowY2(arrow, y2);
    return arrow;
}

// The circle is given by the sides of its box, not by centre and radius. Radius 5 around 10,10 is
// passed as 5, 5, 15, 15.
uint32_t dbBuildCircle(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    uint32_t circle = dbcCircleFreeFirst();
    dbsCircleLeft(circle, left);
    dbsCircleTop(circle, top);
    dbsCircleRight(circle, right);
    dbsCircleBottom(circle, bottom);
    return circle;
}

uint32_t dbBuildRect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    uint32_t rect = dbcRectFreeFirst();
    dbsRectLeft(rect, left);
    dbsRectTop(rect, top);
    dbsRectRight(rect, right);
    dbsRectBottom(rect, bottom);
    return rect;
}

uint32_t dbBuildText(const char *text, uint16_t size, int16_t x, int16_t y, uint16_t hJust,
                     uint16_t vJust)
{
    uint32_t t = dbcTextFreeFirst();
    dbsTextStringSym(t, dbBuildSym(text));
    dbsTextSize(t, size);
    dbsTextX(t, x);
    dbsTextY(t, y);
    dbsTextHJust(t, hJust);
    dbsTextVJust(t, vJust);
    return t;
}
