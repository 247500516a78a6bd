/*
** atvector.cpp -- building, claiming, compaction and writing of test
** vectors (see atvector.h).
*/
#include "at/atvector.h"

#include "at/atjtag.h"
#include "at/atnetlist.h"
#include "at/atrecords.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

// Turns the present net values into vectors of applied and expected scan bits, then merges them
// and stores them in the database. atMakeVector runs buildVector over the gates of each cell, and
// that fills scans through setScanIn and setScanOut. An expected value starts the backward fault
// walk, in which addVectPort and addVectPortsFromGate call each other until they reach a pad, a
// flip-flop or a supply. The steps share the tables atVects, atScans, atPorts, atNets and atGates,
// linked by index. A vector must be complete before atCompactVector may fold it into another, and
// atWriteVectors comes last.
uint32_t atCaptureValue(void) { return atFamilyHasChain() ? AT_ZERO : AT_C; }

// Stops at the first clock or reset net that disagrees and passes over other port types, so a gate
// with neither kind of port counts as capturing.
bool atCaptures(uint32_t gate)
{
    uint32_t capture = atCaptureValue();
    for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
        uint32_t value = atNets[atPorts[in].oNet].Value;
        if (atPorts[in].Type == AT_PORT_CLOCK && value != capture) return false;
        if (atPorts[in].Type == AT_PORT_RESET && value != AT_ZERO) return false;
    }
    return true;
}

/* The vector's scan of the port's scan bit, with the port recorded in it. */
static uint32_t atScanOfPort(uint16_t vect, uint32_t port)
{
    uint32_t scan = AT_NONE32;
    if (attPortExists(port) && atPorts[port].DbPort != AT_NONE32) {
        uint16_t bit = dbgPortScanIndex(atPorts[port].DbPort);
        if (bit < atScanBits) scan = atVectScan(vect, bit);
    }
    if (!(attScanExists(scan) && attPortExists(port)))
        utAssert(UT_FILE, (uint16_t)__LINE__, "attScanExists(scan) && attPortExists(port)");
    // Recorded even when the caller then leaves the scan at X, so a scan that is not on the
    // vector's list can still name its port.
    atScans[scan].oPort = port;
    return scan;
}

/* Puts an unused scan on its vector's list. */
static void atUseScan(uint16_t vect, uint32_t scan)
{
    atScanRec &s = atScans[scan];
    // Membership is read off the values: a scan with either side set counts as linked already. The
    // call must therefore come before Input or Output is written, or the scan would stay off the
    // list. A flip-flop that sets both sides is linked once.
    if (s.Input != AT_X || s.Output != AT_X) return;
    s.nVectScan = atVects[vect].fScan;
    atVects[vect].fScan = scan;
}

void setScanIn(uint16_t vect, uint32_t port, uint32_t value)
{
    uint32_t scan = atScanOfPort(vect, port);
    if (value == AT_X) return;
    atUseScan(vect, scan);
    atScans[scan].Input = convertVectValue(value);
}

/* The faults feeding an observed pad or flip-flop. */
static void addVectPortsFromOutput(uint16_t vect, uint32_t gate)
{
    uint32_t type = atGates[gate].Type;
    if (type != AT_GATE_BIPAD && type != AT_GATE_FF) utExit("addVectPortsFromOutput: gate %u has type %u", gate, type);
    uint32_t input = atFindGatePort(gate, AT_PORT_INPUT);
    if (attPortExists(input)) addVectPort(vect, input);
}

void setScanOut(uint16_t vect, uint32_t port, uint32_t value)
{
    uint32_t scan = atScanOfPort(vect, port);
    // Codes such as X, C and N expect nothing, so they leave before any fault is claimed.
    if (value != AT_ONE && value != AT_ZERO && value != AT_D && value != AT_DBAR) return;
    addVectPortsFromOutput(vect, atPorts[port].oGate);
    uint32_t expected = convertVectValue(value);
    if (atScans[scan].Output != AT_X && atScans[scan].Output != expected) utExit("setScanOut: bad merge");
    atUseScan(vect, scan);
    atScans[scan].Output = expected;
}

/* The claim goes on behind the net: through inverters and determined and gates. */
static void addVectPortsFromGate(uint16_t vect, uint16_t net)
{
    uint32_t driver = atNets[net].fDriver;
    // A net without a driver ends the walk and has to be one of the two supply nets.
    if (!attPortExists(driver)) {
        if (!(net == atVccNet() || net == atGndNet()))
            utAssert(UT_FILE, (uint16_t)__LINE__, "net == atVccNet() || net == atGndNet()");
        return;
    }
    uint32_t gate = atPorts[driver].oGate;
    switch (atGates[gate].Type) {
    case AT_GATE_BIPAD:
    case AT_GATE_INPAD:
    case AT_GATE_FF:
    case AT_GATE_VCC:
    case AT_GATE_GND: return;
    case AT_GATE_INV:
        if (attPortExists(atGates[gate].fInput)) addVectPort(vect, atGates[gate].fInput);
        return;
    case AT_GATE_AND: {
        uint32_t out = atNets[net].Value;
        // With the output high, a single input going low would change it, so the faults behind
        // every input are claimed.
        if (out == AT_ONE || out == AT_D) {
            for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) addVectPort(vect, in);
        } else if ((out == AT_ZERO || out == AT_DBAR) && !(atGates[gate].Flags & AT_GATE_BLOCKED)) {
            // With the output low, an input matters only if it alone holds the output down. Inputs
            // 1, 0, 1 give count 1 and the middle one is claimed; inputs 0, 0, 1 give count 2 and
            // the walk stops, since raising one zero leaves the other. An X input is counted like
            // a zero.
            uint32_t only = AT_NONE32;
            unsigned count = 0;
            for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
                uint32_t v = atPortValue(in);
                if (v != AT_ONE && v != AT_D) {
                    only = in;
                    count++;
                }
            }
            if (count == 1) addVectPort(vect, only);
        }
        return;
    }
    default: utExit("addVectPortsFromGate: unknown gate type %u", atGates[gate].Type);
    }
}

// A port carrying one shows a stuck-at-zero fault, and one carrying zero a stuck-at-one fault. The
// walk goes on behind the port even if it is no fault site or was claimed earlier.
void addVectPort(uint16_t vect, uint32_t port)
{
    atPortRec &p = atPorts[port];
    if (p.Type != AT_PORT_INPUT) utExit("addVectPort: port %u has type %u", port, p.Type);
    if (p.Flags & AT_PORT_FAULT_SITE) {
        uint32_t value = atPortValue(port);
        if (value == AT_ONE || value == AT_D) {
            // An index below atNumVects marks an existing claim, so the first vector keeps the
            // fault and the port is on one vector's list at a time.
            if (p.Sa0Vect >= atNumVects) {
                p.Sa0Vect = vect;
                p.nSa0Port = atVects[vect].fSa0Port;
                atVects[vect].fSa0Port = port;
            }
        } else if (value == AT_ZERO || value == AT_DBAR) {
            if (p.Sa1Vect >= atNumVects) {
                p.Sa1Vect = vect;
                p.nSa1Port = atVects[vect].fSa1Port;
                atVects[vect].fSa1Port = port;
            }
        } else {
            utExit("addVectPort: bad value %u", value);
        }
    }
    addVectPortsFromGate(vect, p.oNet);
}

void buildVector(uint16_t vect, uint32_t gate)
{
    switch (atGates[gate].Type) {
    case AT_GATE_BIPAD: {
        uint32_t en = atFindGatePort(gate, AT_PORT_EN);
        uint32_t bidir = atFindGatePort(gate, AT_PORT_BIDIR);
        // A pad without an EN port gets X here and so takes neither branch: nothing is expected
        // from it or applied to it.
        uint32_t enable = attPortExists(en) ? atPortValue(en) : AT_X;
        if (enable == AT_ONE && !atLargePackage) {
            setScanOut(vect, bidir, atPortValue(atFindGatePort(gate, AT_PORT_INPUT)));
        } else if (enable == AT_ZERO) {
            setScanIn(vect, bidir, atNets[atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet].Value);
        }
        return;
    }
    case AT_GATE_INPAD:
        setScanIn(vect, atFindGatePort(gate, AT_PORT_INPUT), atNets[atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet].Value);
        return;
    case AT_GATE_FF: {
        uint32_t out = atFindGatePort(gate, AT_PORT_OUT);
        // The expected value is what stands at the flip-flop's input, while the value applied
        // below is its present output. Both go into the scan of the same OUT port.
        if ((atGates[gate].Flags & AT_GATE_OBSERVABLE) && atCaptures(gate))
            setScanOut(vect, out, atPortValue(atFindGatePort(gate, AT_PORT_INPUT)));
        uint32_t value = atNets[atPorts[out].oNet].Value;
        if (value == AT_C || value == AT_N) utExit("buildVector: FF driving clock");
        setScanIn(vect, out, value);
        return;
    }
    default: utExit("buildVector: Illegal gate type %u", atGates[gate].Type);
    }
}

uint16_t atMakeVector(void)
{
    uint16_t vect = atNewVect();
    atVects[vect].Flags &= (uint8_t)~AT_VECT_REMOVED;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        for (uint32_t g = atCells[cell].fGate; attGateExists(g); g = atGates[g].nCellGate) buildVector(vect, g);
    // Needs the finished scan list, so it follows the walk over the cells. An input of C or N
    // makes the vector pulsed, and it is mixed as well if the pulsing cell drives both inverted
    // and direct.
    for (uint32_t s = atVects[vect].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
        if (atScans[s].Input != AT_C && atScans[s].Input != AT_N) continue;
        atVects[vect].Pulsed = 1;
        uint32_t port = atScans[s].oPort;
        uint16_t cell = attPortExists(port) && atPorts[port].DbPort != AT_NONE32 ? dboCellPort(atPorts[port].DbPort)
                                                                                 : AT_NONE16;
        if (cell < atNumCells && atCells[cell].DrivesInverted && atCells[cell].DrivesDirect) atVects[vect].MixedPulse = 1;
    }
    // Claims from the fault port even if no walk from an observed point came through it; a fault
    // claimed already is not listed twice.
    if (attPortExists(atFaultPort)) addVectPort(vect, atFaultPort);
    return vect;
}

/* Whether vector v may merge into the earlier vector u. */
static bool atCompatible(uint16_t u, uint16_t v)
{
    bool clash = false;
    for (uint32_t s = atVects[v].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
        // A vector's scans lie next to each other in bit order, so the distance from its scan 0 is
        // the bit number, which then finds the same bit in u.
        uint32_t bit = s - atVectScan(v, 0);
        uint32_t uIn = atScans[atVectScan(u, bit)].Input, vIn = atScans[s].Input;
        // Input codes work as bit sets: an empty intersection means the two vectors need different
        // values at this bit.
        if ((uIn & vIn) == 0) return false;
        if ((vIn == AT_C || vIn == AT_N) && uIn != vIn) clash = true;
    }
    const atVectRec &ur = atVects[u], &vr = atVects[v];
    // Two pulsed vectors merge only if each pulse of v is already in u with the same code; u may
    // have further pulses.
    if (clash && ur.Pulsed) return false;
    // A mixed pulse does not merge with a vector that has no pulse. This line covers u as the
    // pulsed one, the last return covers v.
    if (ur.Pulsed && !vr.Pulsed && ur.MixedPulse) return false;
    if (!vr.Pulsed) return true;
    if (ur.Pulsed) return true;
    return !vr.MixedPulse;
}

uint16_t atCompactVector(uint16_t v)
{
    if (atDebug & AT_DEBUG_NO_COMPACTION) return v;
    // Tries the nearest vector first and stops at index 0: for v = 3 the candidates are 2, 1 and
    // 0.
    for (uint32_t k = 1; k <= AT_COMPACT_WINDOW && k <= v; k++) {
        uint16_t u = (uint16_t)(v - k);
        if (!atCompatible(u, v)) continue;
        for (uint32_t s = atVects[v].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
            uint32_t bit = s - atVectScan(v, 0);
            uint32_t t = atVectScan(u, bit);
            // Must precede the two merges below, because atUseScan tells from the old values
            // whether the scan is already linked.
            atUseScan(u, t);
            atScans[t].Input &= atScans[s].Input;
            atScans[t].Output &= atScans[s].Output;
            atScans[t].oPort = atScans[s].oPort;
        }
        for (uint32_t p = atVects[v].fSa1Port; attPortExists(p);) {
            // The link is saved first, since moving the port to u's list overwrites it.
            uint32_t next = atPorts[p].nSa1Port;
            atPorts[p].Sa1Vect = u;
            atPorts[p].nSa1Port = atVects[u].fSa1Port;
            atVects[u].fSa1Port = p;
            p = next;
        }
        for (uint32_t p = atVects[v].fSa0Port; attPortExists(p);) {
            uint32_t next = atPorts[p].nSa0Port;
            atPorts[p].Sa0Vect = u;
            atPorts[p].nSa0Port = atVects[u].fSa0Port;
            atVects[u].fSa0Port = p;
            p = next;
        }
        // MixedPulse needs no update: atCompatible lets a mixed v join only a pulsed u that
        // already has the same pulses.
        atVects[u].Pulsed |= atVects[v].Pulsed;
        atdVect(v);
        return u;
    }
    return v;
}

void atWriteVectors(void)
{
    uint16_t first = db0Vect;
    for (uint32_t v = 0; v < atNumVects; v++) {
        if (atVects[v].Flags & AT_VECT_REMOVED) continue;
        uint16_t vect = dbcVectFreeFirst(atScanBits);
        if (first == db0Vect) first = vect;
        for (uint32_t b = 0; b < atScanBits; b++) {
            const atScanRec &s = atScans[atVectScan(v, b)];
            uint32_t scan = dbcScanFreeFirst();
            dbsScanInput(scan, transValue(s.Input, true));
            dbsScanOutput(scan, transValue(s.Output, false));
            dbsScanoVect(scan, vect);
            dbiVectScan(vect, b, scan);
        }
    }
    dbAttachScanPorts();
    // The chain pass looks scans up by port, so it has to follow dbAttachScanPorts.
    if (!atFamilyHasChain() || first == db0Vect) return;
    for (uint16_t vect = first; vect != db0Vect; vect = dbnVect_(vect)) {
        for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) {
            if (dbgJbitType(j) != AT_JBIT_IN) continue;
            uint16_t cell = dboCellJbit(j);
            if (cell == db0Cell || !dbgMcellIsIO(dboMcellCell(cell))) continue;
            uint32_t scan = dbqScanVectPort(vect, dboPortJbit(j));
            // An X input is not copied, so the neighbour's scan keeps whatever it holds.
            if (scan == db0Scan || dbgScanInput(scan) == AT_DB_X) continue;
            uint16_t neighbour = atFreeChainNeighbour(cell);
            if (neighbour == db0Jbit) continue;
            uint32_t target = dbqScanVectPort(vect, dboPortJbit(neighbour));
            if (target != db0Scan) dbsScanInput(target, dbgScanInput(scan));
        }
    }
}
