/*
** routedfixture.h -- a small routed design on the fictional part FNX6A10,
** built the way the program builds one: the chip database started, the
** part's device file loaded from the data folder and indexed, then the
** design made with the design builders (nets, routes, links, trails and a
** pre-pack fragment netlist).
**
** The device (tools/devfixtures.cpp) has two horizontal channels H0, H1
** and two vertical channels V0, V1; each holds one bundle spanning both
** crossing channels (StartIndex 0, StopIndex 1) with one wire on each of
** its two tracks (ChanIndex 0 and 1).  Its cell ports reach no wire, so the
** fixture first gives two ports a wire, as a device with pin wires has:
** L1_2.QC on the second wire of V1 and IO1.IP on the second wire of H1.
** Every one of the eight wires then carries one route:
**
**   net "d"    V0 track 0, H0 track 0, H0 track 1
**   net "clk"  V1 track 0, H1 track 0, V1 track 1 (the pin L1_2.QC)
**   net "in1"  V0 track 1, H1 track 1 (the pin IO1.IP)
**
** and the links between them are of every kind the link names tell apart:
** crossings with either parent horizontal, same-orientation links whose
** bundles start alike (named after parent 2), links at a logic pin and at
** an IO pin from either side, a link at a pin along the pin's own
** orientation, and the two clock-enable links of "clk".
**
** The netlist joins instances of the part's LOGIC, BIDIR and CLOCK master
** ports (a LOGIC instance is a buffer or gate A1/A2 -> AZ, or a register
** QC, QD -> QZ; the fixture adds the trails A1 -> AZ, A2 -> AZ, QC -> QZ):
**
**   CLK0.IP -> "clkpad" -> buffer -> "clkbuf" -> gate (A2 on VCC) -> "clk"
**   IO1.IP -> "in1", IO2.IP -> "in2"; gate(in1, in2) -> "gclk";
**   gate(in1, A2 on GND) -> "d"
**   register R1: QC "clk", QD "d", QZ "q"; R2: QC "gclk"; R3: QC "q"
**
** Use: the caller sets utIniFile to a settings file whose folder holds
** parts.dat and whose "Paths" key "DBM Header" names the data folder (or a
** settings file in the data folder itself), then calls routedBuildFixture;
** dbStop releases everything.
*/
#ifndef TESTS_DB_ROUTEDFIXTURE_H
#define TESTS_DB_ROUTEDFIXTURE_H

#include <cstdint>
#include <initializer_list>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

#define ROUTED_PART "FNX6A10"          /* the fictional part of the fixture */
#define ROUTED_DEVICE_FILE "FNX6A10.dev" /* its device file in the data folder */

struct RoutedFixture {
    /* device: the wire on track k of each channel */
    uint32_t wV0[2], wV1[2], wH0[2], wH1[2];
    uint16_t cellL12, cellIO1;
    uint32_t pinQC, pinIP;               /* the ports given a wire */

    /* routes, one per wire, named after their wire */
    uint32_t rV0[2], rV1[2], rH0[2], rH1[2];

    /* design nets */
    uint32_t vcc, gnd, d, clk, in1, clkpad, clkbuf, in2, gclk, q;

    /* links */
    uint32_t xD, pD;                     /* d: V0/H0 crossing, H0 tracks 0-1 */
    uint32_t xClk, pClkPin, xClkPin;     /* clk: H1/V1 crossing, V1 track 0 - pin, pin - H1 */
    uint32_t xIn1Pin;                    /* in1: IO pin - V0 */
    uint32_t ceOn, ceOff;                /* clock-enable links of clk */

    /* netlist */
    uint16_t netlist;
};

/* The wire on the track of ChanIndex k in the channel's (single) bundle. */
inline uint32_t routedChanWire(uint16_t chan, uint16_t k)
{
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
        for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w))
            if (dboTrackWire(w) != db0Track && dbgTrackChanIndex(dboTrackWire(w)) == k) return w;
    return db0Wire;
}

/* The port of the named cell for the named master port. */
inline uint32_t routedPort(const char *cellName, const char *mportName, uint16_t *cellOut)
{
    uint16_t cell = dbqCellName(cellName);
    if (cell == db0Cell) return db0Port;
    uint16_t mport = dbqMportMcellName(dboMcellCell(cell), mportName);
    if (cellOut) *cellOut = cell;
    return mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
}

inline uint16_t routedMport(const char *mcellName, const char *mportName)
{
    return dbqMportMcellName(dbqMcellName(mcellName), mportName);
}

/* An instance whose ports are (master port, netlist net) pairs; the port's
   direction in the netlist is its master port's (the pad IP is an output). */
struct RoutedPin {
    uint16_t mport;
    uint32_t nlNet;
    uint16_t mnlPort;
};

inline uint32_t routedInst(std::initializer_list<RoutedPin> pins)
{
    uint32_t inst = dbcNLInst();
    for (const RoutedPin &p : pins) dbBuildNLPort(p.mnlPort, inst, p.nlNet, p.mport);
    return inst;
}

/*
** Starts the chip database and loads and indexes the device file of the
** data folder.  False, with the reason in *why, when it cannot be loaded.
*/
inline bool routedLoadDevice(const char *dataFolder, const char *deviceFile, std::string *why)
{
    dbStart();
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s%c%s", dataFolder, '\\', deviceFile);
    if (!dbLoadBinary(path, false, false)) {
        *why = std::string("cannot load ") + path;
        return false;
    }
    /* the indexes a loaded device needs, in their order */
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    return true;
}

/*
** A new netlist made the pre-pack fragment netlist, with the netlist-net
** name table, and an input and an output master netlist port.
*/
inline uint16_t routedNewPrePackNetlist(uint16_t *in, uint16_t *out)
{
    uint16_t netlist = dbcNetlist();
    dbFragPrePackNetlist = netlist;
    dbNLNetNameHtbl = dbHtblCreate();
    *in = dbcMNLPort();
    *out = dbcMNLPort();
    dbsMNLPortDirection(*in, 1);
    dbsMNLPortDirection(*out, 2);
    return netlist;
}

/*
** Starts the chip database, loads and indexes the part and builds the
** design.  False, with the reason in *why, when a step fails (missing data
** files, a device that lacks what the fixture uses).
*/
inline bool routedBuildFixture(RoutedFixture *f, const char *dataFolder, std::string *why)
{
    *f = RoutedFixture{};
    if (!routedLoadDevice(dataFolder, ROUTED_DEVICE_FILE, why)) return false;

    for (uint16_t k = 0; k < 2; k++) {
        f->wH0[k] = routedChanWire(dbIndexedHChans[0], k);
        f->wH1[k] = routedChanWire(dbIndexedHChans[1], k);
        f->wV0[k] = routedChanWire(dbIndexedVChans[0], k);
        f->wV1[k] = routedChanWire(dbIndexedVChans[1], k);
        if (f->wH0[k] == db0Wire || f->wH1[k] == db0Wire || f->wV0[k] == db0Wire || f->wV1[k] == db0Wire) {
            *why = "a channel lacks the wire of a track";
            return false;
        }
    }

    /* pin wires of the two ports the design routes to */
    f->pinQC = routedPort("L1_2", "QC", &f->cellL12);
    f->pinIP = routedPort("IO1", "IP", &f->cellIO1);
    if (f->pinQC == db0Port || f->pinIP == db0Port) {
        *why = "the part lacks L1_2.QC or IO1.IP";
        return false;
    }
    dbiWirePort(f->wV1[1], f->pinQC);
    dbiWirePort(f->wH1[1], f->pinIP);

    /* routed nets */
    f->vcc = dbgDesignNetVcc(dbDesign);
    f->gnd = dbgDesignNetGnd(dbDesign);
    f->d = dbBuildNet("d");
    f->clk = dbBuildNet("clk");
    f->in1 = dbBuildNet("in1");
    for (uint16_t k = 0; k < 2; k++) {
        f->rH0[k] = dbBuildRoute(f->d, f->wH0[k]);
        f->rV1[k] = dbBuildRoute(f->clk, f->wV1[k]);
    }
    f->rV0[0] = dbBuildRoute(f->d, f->wV0[0]);
    f->rH1[0] = dbBuildRoute(f->clk, f->wH1[0]);
    f->rV0[1] = dbBuildRoute(f->in1, f->wV0[1]);
    f->rH1[1] = dbBuildRoute(f->in1, f->wH1[1]);

    f->xD = dbBuildLink(f->rV0[0], f->rH0[0]);       /* vertical parent 1 */
    f->pD = dbBuildLink(f->rH0[0], f->rH0[1]);       /* equal starts */
    f->xClk = dbBuildLink(f->rH1[0], f->rV1[0]);     /* horizontal parent 1 */
    f->pClkPin = dbBuildLink(f->rV1[0], f->rV1[1]);  /* along the pin's channel, pin as parent 2 */
    f->xClkPin = dbBuildLink(f->rV1[1], f->rH1[0]);  /* pin as parent 1, track horizontal */
    f->xIn1Pin = dbBuildLink(f->rH1[1], f->rV0[1]);  /* IO pin as parent 1, track vertical */
    /* the clock-enable links of the clk wires cross the same two routes */
    f->ceOn = dbBuildLink(f->rH1[0], f->rV1[0]);
    dbsLinkIsClockEnable(f->ceOn, 1);
    dbsLinkClockWire(f->ceOn, f->wH1[0]);
    dbsLinkEnabled(f->ceOn, 1);
    f->ceOff = dbBuildLink(f->rV1[0], f->rH1[0]);
    dbsLinkIsClockEnable(f->ceOff, 1);
    dbsLinkClockWire(f->ceOff, f->wV1[0]);
    dbsLinkEnabled(f->ceOff, 0);

    /* combinational arcs of the logic master cell beside the device's own */
    uint16_t a1 = routedMport("LOGIC", "A1"), a2 = routedMport("LOGIC", "A2"), az = routedMport("LOGIC", "AZ");
    uint16_t qc = routedMport("LOGIC", "QC"), qd = routedMport("LOGIC", "QD"), qz = routedMport("LOGIC", "QZ");
    uint16_t ioIp = routedMport("BIDIR", "IP"), clkIp = routedMport("CLOCK", "IP");
    for (uint16_t m : {a1, a2, az, qc, qd, qz, ioIp, clkIp}) {
        if (m == db0Mport) {
            *why = "the part lacks a master port the netlist uses";
            return false;
        }
    }
    dbBuildTrail(a1, az, 2, 0.3f, 0.35f);
    dbBuildTrail(a2, az, 2, 0.3f, 0.35f);
    dbBuildTrail(qc, qz, 2, 0.5f, 0.55f);

    /* the pre-pack fragment netlist */
    f->clkpad = dbBuildNet("clkpad");
    f->clkbuf = dbBuildNet("clkbuf");
    f->in2 = dbBuildNet("in2");
    f->gclk = dbBuildNet("gclk");
    f->q = dbBuildNet("q");
    uint16_t in, out;
    f->netlist = routedNewPrePackNetlist(&in, &out);
    auto nl = [&](uint32_t net) {
        return dbBuildNLNet(dbSymText(dbgNetNameSym(net)), f->netlist, dboSignalNet(net));
    };
    uint32_t nVcc = nl(f->vcc), nGnd = nl(f->gnd);
    dbsNetlistNetVcc(f->netlist, nVcc);
    dbsNetlistNetGnd(f->netlist, nGnd);
    uint32_t nClkpad = nl(f->clkpad), nClkbuf = nl(f->clkbuf), nClk = nl(f->clk);
    uint32_t nIn1 = nl(f->in1), nIn2 = nl(f->in2), nGclk = nl(f->gclk), nD = nl(f->d), nQ = nl(f->q);
    routedInst({{clkIp, nClkpad, out}});
    routedInst({{a1, nClkpad, in}, {az, nClkbuf, out}});
    routedInst({{a1, nClkbuf, in}, {a2, nVcc, in}, {az, nClk, out}});
    routedInst({{ioIp, nIn1, out}});
    routedInst({{ioIp, nIn2, out}});
    routedInst({{a1, nIn1, in}, {a2, nIn2, in}, {az, nGclk, out}});
    routedInst({{a1, nIn1, in}, {a2, nGnd, in}, {az, nD, out}});
    routedInst({{qc, nClk, in}, {qd, nD, in}, {qz, nQ, out}});
    routedInst({{qc, nGclk, in}});
    routedInst({{qc, nQ, in}});
    return true;
}

#endif /* TESTS_DB_ROUTEDFIXTURE_H */
