/*
** atcheck.cpp -- event-driven simulation of the generator's vectors (see
** atcheck.h).
*/
#include "at/atcheck.h"

#include <cstdlib>

#include "at/atnetlist.h"
#include "at/atrecords.h"
#include "at/atvector.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

// Simulates vectors on the gate netlist and compares what pads and flip-flops observe with the
// expected outputs. atSetNet and atEvaluateGate call each other, so a new net value runs through
// AND gates and inverters until nothing changes or a net passes its change limit; pads and
// flip-flops stop the wave and get their outputs from scan entries or defaults. Net values, change
// counts and the fault port are shared globals, so the fault must be chosen before a simulation
// starts. atCheckVectors simulates the fault-free design first and, if asked, the claimed faults,
// where a mismatch is the wanted result.
static bool atOscillationWarned = false;

static void atSetNet(uint16_t net, uint32_t value);

static uint16_t atOutputNet(uint32_t gate)
{
    uint32_t out = atGates[gate].fOutput;
    return attPortExists(out) ? atPorts[out].oNet : AT_NONE16;
}

// Gates other than AND and inverter are left alone: a flip-flop's new input must not show on its
// output within the same vector. An AND without inputs gives 1.
static void atEvaluateGate(uint32_t gate)
{
    uint16_t out = atOutputNet(gate);
    if (out == AT_NONE16) return;
    if (atGates[gate].Type == AT_GATE_AND) {
        uint32_t v = AT_ONE;
        for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort)
            v = andValue(v, atPortValue(in));
        atSetNet(out, v);
    } else if (atGates[gate].Type == AT_GATE_INV) {
        uint32_t in = atGates[gate].fInput;
        if (!attPortExists(in)) return;
        uint32_t v = atPortValue(in);
        if (v != AT_X && v != AT_ONE && v != AT_ZERO && v != AT_C && v != AT_N && v != AT_D && v != AT_DBAR)
            utExit("implicateInv: unknown net value: %u", v);
        atSetNet(out, negate(v));
    }
}

static void atSetNet(uint16_t net, uint32_t value)
{
    atNetRec &n = atNets[net];
    if (n.Value == value) return;
    // The change is counted and stored before the limit test, so the 11th is still written but not
    // passed on. That ends the recursion in an oscillating loop, and a count above 10 marks the
    // net for atSimulateVector.
    n.Changes++;
    n.Value = value;
    if (n.Changes > AT_MAX_CHANGES) return;
    // A change does not pass through the fault port, where the stuck value counts and not the
    // net's; atSimulateVector evaluates that gate itself.
    for (uint32_t p = atNets[net].fFanout; attPortExists(p); p = atPorts[p].nNetPort)
        if (p != atFaultPort) atEvaluateGate(atPorts[p].oGate);
}

static void implicateGate(uint32_t gate, uint32_t value)
{
    switch (atGates[gate].Type) {
    case AT_GATE_BIPAD: atSetNet(atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet, value); return;
    case AT_GATE_INPAD: {
        uint16_t out = atOutputNet(gate);
        if (out != AT_NONE16 && atNets[out].Value == AT_X) atSetNet(out, value);
        return;
    }
    case AT_GATE_FF:
        if (value == AT_C || value == AT_N) utExit("implicateGate: FF %u driving clock", gate);
        atSetNet(atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet, value);
        return;
    default: utExit("implicateGate: unknown gate type %u", gate);
    }
}

// The point must be observing first: a pad with its enable at 1, a flip-flop with resets at 0 and
// clocks at the capture value. X on one of those counts as not observing. The input must then
// equal the expected value exactly.
static bool checkGateValue(uint32_t gate, uint32_t expected, bool verbose)
{
    uint32_t type = atGates[gate].Type;
    if (type == AT_GATE_BIPAD) {
        uint32_t en = atFindGatePort(gate, AT_PORT_EN);
        if (!attPortExists(en) || atPortValue(en) != AT_ONE) {
            utLogDebug("Outpad %s not enabled", atgGateName(gate));
            return false;
        }
    } else if (type == AT_GATE_FF) {
        uint32_t capture = atCaptureValue();
        for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
            if (atPorts[in].Type == AT_PORT_RESET && atPortValue(in) != AT_ZERO) {
                utLogDebug("FF %s is reset", atgGateName(gate));
                return false;
            }
            if (atPorts[in].Type == AT_PORT_CLOCK && atPortValue(in) != capture) {
                utLogDebug("FF %s not clocked", atgGateName(gate));
                return false;
            }
        }
    } else {
        utExit("checkGateValue: unknown gate type %u", type);
    }
    uint32_t input = atFindGatePort(gate, AT_PORT_INPUT);
    uint32_t observed = attPortExists(input) ? atFaultyValue(atPortValue(input)) : AT_X;
    if (observed == expected) return true;
    if (verbose) utLogDebug("Gate %s expected %c, got %c", atgGateName(gate), getValueChar(expected), getValueChar(observed));
    return false;
}

/* The input a scan bit takes when the vector leaves it X. */
static uint32_t atDefaultInput(uint32_t gate)
{
    // A pad takes a default only with its enable net at 0; otherwise it stays X, so that the value
    // its own logic may drive is not contradicted. The enable is read as it stands now, so earlier
    // scan entries can affect the answer.
    if (atGates[gate].Type == AT_GATE_BIPAD) {
        uint32_t en = atFindGatePort(gate, AT_PORT_EN);
        if (!attPortExists(en) || atNets[atPorts[en].oNet].Value != AT_ZERO) return AT_X;
    }
    if (atDebug & AT_DEBUG_RANDOM_FILL) return (rand() & 1) ? AT_ONE : AT_ZERO;
    return AT_ZERO;
}

uint16_t atSimulateVector(uint16_t vect, bool verbose)
{
    if (hkCheckAbort()) return AT_NONE16;
    for (uint32_t n = 0; n < atNumNets; n++) {
        atNets[n].Value = AT_X;
        atNets[n].Changes = 0;
    }
    atSetNet(atVccNetId, AT_ONE);
    atSetNet(atGndNetId, AT_ZERO);
    for (uint32_t s = atVects[vect].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
        if (!attPortExists(atoPortScan(s))) utAssert(UT_FILE, (uint16_t)__LINE__, "attPortExists(atoPortScan(scan))");
        uint32_t gate = atPorts[atScans[s].oPort].oGate;
        uint32_t value = atScans[s].Input;
        if (value == AT_X) value = atDefaultInput(gate);
        if (value != AT_X) implicateGate(gate, value);
    }
    if (attPortExists(atFaultPort)) atEvaluateGate(atPorts[atFaultPort].oGate);
    // Outputs still at X, such as pads atDefaultInput left alone, become 0 once the scan entries
    // are in. Setting one can settle another, so the value is tested just before use.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        for (uint32_t g = atCells[cell].fGate; attGateExists(g); g = atGates[g].nCellGate) {
            uint32_t out = atFindGatePort(g, AT_PORT_OUT);
            if (attPortExists(out) && atNets[atPorts[out].oNet].Value == AT_X) implicateGate(g, AT_ZERO);
        }
    }
    // Loops that stay at X are broken with a 0. This comes last, because a loop that an input can
    // settle must get that chance first.
    for (uint32_t n = 0; n < atNumNets; n++)
        if (atNets[n].Value == AT_X && (atNets[n].Flags & AT_NET_LOOP)) atSetNet((uint16_t)n, AT_ZERO);

    for (uint32_t n = 0; n < atNumNets; n++) {
        if (atNets[n].DbNet == AT_NONE32 || atNets[n].Changes <= AT_MAX_CHANGES) continue;
        atVects[vect].Flags |= AT_VECT_REMOVED;
        const char *name = dbSymText(dbgNetNameSym(atNets[n].DbNet));
        if (!atOscillationWarned) {
            atOscillationWarned = true;
            utWarning("AT0001: Net \"%s\" oscillates in vector %u.  Vector removed.", name, (unsigned)vect);
        } else {
            utLogDebug("AT0001: Net \"%s\" oscillates in vector %u.  Vector removed", name, (unsigned)vect);
        }
        break;
    }

    for (uint32_t s = atVects[vect].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
        if (atScans[s].Output == AT_X) continue;
        uint32_t gate = atPorts[atScans[s].oPort].oGate;
        if (!checkGateValue(gate, atCheckConvertVectValue(atScans[s].Output), verbose)) return atGates[gate].oCell;
    }
    // Reached when no output differed. To show, a fault needs the opposite of the stuck value on
    // its net: 1 for AT_D, 0 for AT_DBAR.
    if (attPortExists(atFaultPort)) {
        uint32_t held = atNets[atPorts[atFaultPort].oNet].Value;
        if (atFaultValue == AT_D && held != AT_ONE) utError("AT0002: ATVD fault value not implicated in vect %u", (unsigned)vect);
        if (atFaultValue == AT_DBAR && held != AT_ZERO)
            utError("AT0003: ATVND fault value not implicated in vect %u", (unsigned)vect);
    }
    return AT_NONE16;
}

const char *atCellDisplayName(uint16_t cell)
{
    if (dbgMcellIsIO(dboMcellCell(cell)) && dboPinICell(cell) != db0Pin) return dbSymText(dbgPinNameSym(dboPinICell(cell)));
    return dbSymText(dbgCellNameSym(cell));
}

void atCheckVectors(void)
{
    atOscillationWarned = false;
    for (uint32_t v = 0; v < atNumVects && !utAbortFlag; v++) {
        atFaultPort = AT_NONE32;
        uint16_t cell = atSimulateVector((uint16_t)v, true);
        if (utAbortFlag) break;
        if (cell != AT_NONE16) {
            if (atDebug) utError("AT0006: vect %u fails on good part in cell %s", v, atCellDisplayName(cell));
            utExit("atCheckVectors: vect %u fails on good part in cell %s", v, atCellDisplayName(cell));
        }
        if (!(atDebug & AT_DEBUG_CHECK_CLAIMS)) continue;
        // Here a full match is the error, since the injected fault should have changed an output.
        // A cancelled simulation returns the same AT_NONE16, so utAbortFlag is tested as well.
        for (uint32_t p = atVects[v].fSa1Port; attPortExists(p) && !utAbortFlag; p = atPorts[p].nSa1Port) {
            atFaultPort = p;
            atFaultValue = AT_DBAR;
            if (atSimulateVector((uint16_t)v, false) == AT_NONE16 && !utAbortFlag)
                utError("AT0004: vect %u fails SA1 for port %u", v, p);
        }
        for (uint32_t p = atVects[v].fSa0Port; attPortExists(p) && !utAbortFlag; p = atPorts[p].nSa0Port) {
            atFaultPort = p;
            atFaultValue = AT_D;
            if (atSimulateVector((uint16_t)v, false) == AT_NONE16 && !utAbortFlag)
                utError("AT0005: vect %u fails SA0 for port %u", v, p);
        }
        atFaultPort = AT_NONE32;
    }
    atFaultPort = AT_NONE32;
}
