/*
** atgen.cpp -- the stuck-at generation run (see atgen.h).
*/
#include "at/atgen.h"

#include "at/atcheck.h"
#include "at/atnetlist.h"
#include "at/atrecords.h"
#include "at/atvector.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

// Searches, fault by fault, for input assignments that make a stuck port visible at a flip-flop or
// pad, and turns them into vectors. atFindFault puts the opposite value on the port's net,
// atSensitizePath carries the effect forward, and justifyAss finds causes for the values asserted
// on the way. These steps share one assertion stack: a step notes its mark, and atRestore takes
// back what was assigned above it. A chain through the stack links the values that still need a
// cause. A new vector is then simulated for the faults it claims, and a finished run is checked
// before writing.
uint16_t atVersion(void) { return AT_VERSION; }
uint16_t atOldVersion(void) { return AT_OLD_VERSION; }

static bool implicateNet(uint16_t net);

/* ------------------------------------------------------------------ */
/* The assertion stack                                                 */
/* ------------------------------------------------------------------ */

/* The stack's mark: the index of its top entry (-1 when empty). */
static int32_t atMark(void) { return (int32_t)atNumAsses - 1; }

// Pops the entries above the mark, returns their nets to X, then cuts the chain. Chain links lead
// to higher indices, as entries are appended in stack order: with mark 4, the chain 2, 5, 7 is cut
// to 2 alone, and a chain whose head lies above the mark becomes empty. A mark of -1 empties the
// stack.
static void atRestore(int32_t mark)
{
    while ((int32_t)atNumAsses - 1 > mark) {
        atNumAsses--;
        atNets[atAsses[atNumAsses].oNet].Value = AT_X;
    }
    /* the chain keeps its entries at or below the mark */
    if (atChainHead == AT_NONE16 || (int32_t)atChainHead > mark) {
        atChainHead = atChainTail = AT_NONE16;
        return;
    }
    uint16_t e = atChainHead;
    while (atAsses[e].nAss != AT_NONE16 && (int32_t)atAsses[e].nAss <= mark) e = atAsses[e].nAss;
    atAsses[e].nAss = AT_NONE16;
    atChainTail = e;
}

/* A new entry for the net with the value, implied forward; undone on failure. */
static bool atPushAssignment(uint16_t net, uint32_t value, bool chain)
{
    uint16_t entry = atNewAss();
    atAsses[entry].oNet = net;
    atAsses[entry].nAss = AT_NONE16;
    // The value must stand before implicateNet runs, since the gates fed by the net are evaluated
    // from it. Chained entries are those justifyAss has to explain; the others need no cause of
    // their own.
    atNets[net].Value = value;
    if (chain) {
        if (atChainHead == AT_NONE16) atChainHead = entry;
        else atAsses[atChainTail].nAss = entry;
        atChainTail = entry;
    }
    if (implicateNet(net)) return true;
    // What was pushed during the implication lies above this entry, so one restore undoes the
    // entry and its consequences.
    atRestore((int32_t)entry - 1);
    return false;
}

static bool assertFirst(uint16_t net, uint32_t value)
{
    if (atNets[net].Value != AT_X) utExit("assertFirst: net %u has non X value %u", (unsigned)net, atNets[net].Value);
    atChainHead = atChainTail = AT_NONE16;
    return atPushAssignment(net, value, true);
}

// For values that follow from others, and for scan inputs being replayed; they stay off the chain.
static bool set(uint16_t net, uint32_t value)
{
    if (atNets[net].Value != AT_X) utExit("set: net %u has non X value %u", (unsigned)net, atNets[net].Value);
    return atPushAssignment(net, value, false);
}

// For values the search chooses. The host is asked for a cancel once in AT_ABORT_POLL calls; here
// the flag just gets set, and the search loops stop when they see it.
static bool atAssert(uint16_t net, uint32_t value)
{
    if (atAbortPoll % AT_ABORT_POLL == 0 && hkCheckAbort()) utAbortFlag = 1;
    atAbortPoll++;
    if (atNets[net].Value != AT_X) utExit("atAssert: net %u has non X value %u", (unsigned)net, atNets[net].Value);
    return atPushAssignment(net, value, true);
}

static bool atAssertValue(uint16_t net, uint32_t value)
{
    if (atNets[net].Value == value) return true;
    if (atNets[net].Value != AT_X) return false;
    return atAssert(net, value);
}

/* ------------------------------------------------------------------ */
/* Implication                                                         */
/* ------------------------------------------------------------------ */

static uint16_t atGateOutNet(uint32_t gate) { return atPorts[atGates[gate].fOutput].oNet; }

/* AND over the non-ignored inputs, from one. */
static uint32_t evalAnd(uint32_t gate)
{
    uint32_t v = AT_ONE;
    for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort)
        if (!(atPorts[in].Flags & AT_PORT_IGNORED)) v = andValue(v, atPortValue(in));
    return v;
}

/* The output takes v: fine when it holds it, a failure when it holds another value. */
static bool atImplyOutput(uint32_t gate, uint32_t v)
{
    if (v == AT_X || !attPortExists(atGates[gate].fOutput)) return true;
    uint16_t out = atGateOutNet(gate);
    if (atNets[out].Value == v) return true;
    if (atNets[out].Value != AT_X) return false;
    return set(out, v);
}

static bool implicateInverter(uint32_t gate)
{
    if (atGates[gate].Flags & AT_GATE_BLOCKED) return true;
    return atImplyOutput(gate, negate(atPortValue(atGates[gate].fInput)));
}

static bool implicateAnd(uint32_t gate)
{
    uint32_t v = evalAnd(gate);
    // An input at 0 decides an AND on its own, so a blocked gate may still imply 0, but no other
    // value.
    if ((atGates[gate].Flags & AT_GATE_BLOCKED) && v != AT_ZERO) return true;
    return atImplyOutput(gate, v);
}

static bool implicatePort(uint32_t port)
{
    uint32_t gate = atPorts[port].oGate;
    switch (atGates[gate].Type) {
    case AT_GATE_BIPAD:
    case AT_GATE_INPAD: return true;
    case AT_GATE_FF:
        // A clock at AT_N rules out a value on the flip-flop's output. This catches the output
        // being set before the clock; justifyFF catches the other order.
        if (atPorts[port].Type == AT_PORT_CLOCK && atNets[atPorts[port].oNet].Value == AT_N)
            return atNets[atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet].Value == AT_X;
        return true;
    case AT_GATE_AND: return implicateAnd(gate);
    case AT_GATE_INV: return implicateInverter(gate);
    default: utExit("implicatePort: unknown gate type %u", atGates[gate].Type);
    }
}

// Closes the forward recursion: net to gates, gate to output net, and through set back to here. It
// stops at the first contradiction and leaves the undoing to atPushAssignment.
static bool implicateNet(uint16_t net)
{
    for (uint32_t p = atNets[net].fFanout; attPortExists(p); p = atPorts[p].nNetPort)
        if (!implicatePort(p)) return false;
    return true;
}

/* ------------------------------------------------------------------ */
/* Sensitising                                                         */
/* ------------------------------------------------------------------ */

static uint16_t atFail(int32_t mark)
{
    atRestore(mark);
    // Counts dead ends; justifyAss and atSensitizePath give up once the count passes
    // AT_MAX_FAILURES.
    atFailures++;
    return AT_NONE16;
}

// Carries the fault effect through one gate. The result is the net it appears on next, atVccNetId
// when it has reached a point where it can be observed, or AT_NONE16 with the assignments made
// here undone.
static uint16_t sensitize(uint32_t port)
{
    int32_t mark = atMark();
    uint32_t gate = atPorts[port].oGate;
    uint32_t partType = dbgPartType(dbPart);
    if (atGates[gate].Flags & AT_GATE_BLOCKED) return atFail(mark);
    if ((atPorts[port].Flags & AT_PORT_ENABLE_PATH) && partType != 8 && partType != 9) return atFail(mark);
    switch (atGates[gate].Type) {
    case AT_GATE_AND: {
        // The side inputs go to 1, so the output follows the port: AT_D with 1 elsewhere gives
        // AT_D. An input that was already 0 holds the output at 0, which the comparison below
        // turns into a failure.
        for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort)
            if (atPortValue(in) == AT_X && !atAssert(atPorts[in].oNet, AT_ONE)) return atFail(mark);
        uint16_t out = atGateOutNet(gate);
        if (atNets[out].Value != atPortValue(port)) return atFail(mark);
        return out;
    }
    case AT_GATE_INV: {
        uint16_t out = atGateOutNet(gate);
        if (atNets[out].Value != negate(atPortValue(port))) utExit("sensitizeInv: Output not set by implication");
        return out;
    }
    case AT_GATE_FF: {
        uint32_t type = atPorts[port].Type;
        if (type == AT_PORT_CLOCK || type == AT_PORT_RESET) return atFail(mark);
        if (type != AT_PORT_INPUT) utExit("sensitizeFF: Unknown port type %u", type);
        if (!(atGates[gate].Flags & AT_GATE_OBSERVABLE)) return atFail(mark);
        for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
            if (atPorts[in].Type == AT_PORT_CLOCK && !atAssertValue(atPorts[in].oNet, atCaptureValue()))
                return atFail(mark);
            if (atPorts[in].Type == AT_PORT_RESET && !atAssertValue(atPorts[in].oNet, AT_ZERO)) return atFail(mark);
        }
        return atVccNetId;
    }
    case AT_GATE_BIPAD: {
        if (atLargePackage) return atFail(mark);
        uint32_t type = atPorts[port].Type;
        if (type == AT_PORT_EN) return atFail(mark);
        if (type != AT_PORT_INPUT) utExit("sensitizeBipad: unknown port type %u", type);
        // The pad shows the effect while its enable is 1, so an X is raised to 1 and another value
        // ends this path.
        uint16_t en = atPorts[atFindGatePort(gate, AT_PORT_EN)].oNet;
        if (atNets[en].Value == AT_ONE) return atVccNetId;
        if (atNets[en].Value == AT_X && atAssert(en, AT_ONE)) return atVccNetId;
        return atFail(mark);
    }
    default: utExit("sensitize: Unknown gate type %u", atGates[gate].Type);
    }
}

/* ------------------------------------------------------------------ */
/* Justification                                                       */
/* ------------------------------------------------------------------ */

static bool justifyAss(uint16_t start);

static bool atJustifyFail(int32_t mark)
{
    atRestore(mark);
    atFailures++;
    return false;
}

static bool justifyBipad(uint32_t gate, uint32_t driver, uint32_t value)
{
    if (atPorts[driver].Type != AT_PORT_OUT) utExit("justifyBipad: bad port type %u", atPorts[driver].Type);
    int32_t mark = atMark();
    if (atGates[gate].Flags & AT_GATE_BLOCKED) return atJustifyFail(mark);
    if (atLargePackage && value != AT_ZERO) return atJustifyFail(mark);
    // For the pad to bring in a value from outside, its own driver must be off.
    uint16_t en = atPorts[atFindGatePort(gate, AT_PORT_EN)].oNet;
    if (!atAssertValue(en, AT_ZERO)) return atJustifyFail(mark);
    return true;
}

static bool justifyFF(uint32_t gate, uint32_t value)
{
    int32_t mark = atMark();
    // A flip-flop cannot supply a clock value; implicateGate in the check exits on such a scan
    // entry.
    if (!(atGates[gate].Flags & AT_GATE_LOADABLE) || value == AT_C || value == AT_N) return atJustifyFail(mark);
    for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
        if (atPorts[in].Type == AT_PORT_RESET && !atAssertValue(atPorts[in].oNet, AT_ZERO)) return atJustifyFail(mark);
        if (atPorts[in].Type == AT_PORT_CLOCK && atNets[atPorts[in].oNet].Value == AT_N) return atJustifyFail(mark);
    }
    return true;
}

static bool justifyInv(uint32_t gate, uint32_t value)
{
    int32_t mark = atMark();
    if (atGates[gate].Flags & AT_GATE_BLOCKED) return atJustifyFail(mark);
    uint32_t in = atGates[gate].fInput;
    uint16_t net = atPorts[in].oNet;
    uint32_t want = negate(value);
    if (atNets[net].Value != AT_X) {
        if (atNets[net].Value == want) return true;
        atRestore(mark);
        return false;
    }
    if (!atAssert(net, want)) return atJustifyFail(mark);
    return true;
}

/*
** One and gate of the chain entry; true with the walk ended (a recursive
** justification of the rest of the chain succeeded) or going on.
*/
static bool justifyAnd(uint32_t gate, uint16_t entry, uint32_t value, bool *done)
{
    int32_t mark = atMark();
    bool blocked = atGates[gate].Flags & AT_GATE_BLOCKED;
    if (blocked && value != AT_ZERO) return atJustifyFail(mark);
    uint32_t first = atGates[gate].fInput;
    switch (value) {
    case AT_ONE:
        for (uint32_t in = first; attPortExists(in); in = atPorts[in].nGatePort)
            if (atNets[atPorts[in].oNet].Value == AT_X && !atAssert(atPorts[in].oNet, AT_ONE)) return atJustifyFail(mark);
        if (evalAnd(gate) != AT_ONE) return atJustifyFail(mark);
        return true;
    case AT_ZERO: {
        for (uint32_t in = first; attPortExists(in); in = atPorts[in].nGatePort)
            if (!(atPorts[in].Flags & AT_PORT_IGNORED) && atPortValue(in) == AT_ZERO) return true;
        // A single input at 0 is enough, so the X inputs are tried in turn. With inputs 1, X, X
        // the second is set to 0 and the rest of the chain justified at once; if that fails, it
        // goes back to X and the third is tried.
        for (uint32_t in = first; attPortExists(in); in = atPorts[in].nGatePort) {
            if ((atPorts[in].Flags & AT_PORT_IGNORED) || atNets[atPorts[in].oNet].Value != AT_X) continue;
            // The next link is read after atAssert, because for the last entry it is the assertion
            // just added.
            if (atAssert(atPorts[in].oNet, AT_ZERO) && justifyAss(atAsses[entry].nAss)) {
                *done = true;
                return true;
            }
            atRestore(mark);
            if (utAbortFlag) break;
        }
        return atJustifyFail(mark);
    }
    case AT_C:
    case AT_N: {
        // One input must carry the clock value and the others be 1. At most one input may be set
        // beforehand, and it must hold the wanted value; it then becomes the carrier.
        uint32_t holding = AT_NONE32;
        for (uint32_t in = first; attPortExists(in); in = atPorts[in].nGatePort) {
            uint32_t v = atNets[atPorts[in].oNet].Value;
            if (v == AT_X) continue;
            if (v != value || holding != AT_NONE32) return atJustifyFail(mark);
            holding = in;
        }
        if (holding != AT_NONE32) {
            for (uint32_t in = first; attPortExists(in); in = atPorts[in].nGatePort)
                if (in != holding && !atAssertValue(atPorts[in].oNet, AT_ONE)) return atJustifyFail(mark);
            return true;
        }
        // No input carries the clock yet, so the X inputs are tried as carrier in turn. A choice
        // is kept if the rest of the chain can be justified with it, as for 0.
        for (uint32_t cand = first; attPortExists(cand); cand = atPorts[cand].nGatePort) {
            if (atNets[atPorts[cand].oNet].Value != AT_X) continue;
            bool ok = atAssert(atPorts[cand].oNet, value);
            for (uint32_t in = first; ok && attPortExists(in); in = atPorts[in].nGatePort)
                if (in != cand && atNets[atPorts[in].oNet].Value != AT_ONE) ok = atAssertValue(atPorts[in].oNet, AT_ONE);
            if (ok && justifyAss(atAsses[entry].nAss)) {
                *done = true;
                return true;
            }
            atRestore(mark);
            if (utAbortFlag) break;
        }
        return atJustifyFail(mark);
    }
    // A fault effect got here through sensitize, which has set the side inputs already.
    case AT_D:
    case AT_DBAR: return true;
    default: utExit("justifyAnd: unknown net value %u", value);
    }
}

/* One driver of the entry's net; *done when the rest of the chain was justified within. */
static bool atJustifyDriver(uint32_t driver, uint16_t entry, uint32_t value, bool *done)
{
    uint32_t gate = atPorts[driver].oGate;
    switch (atGates[gate].Type) {
    case AT_GATE_INPAD:
    case AT_GATE_VCC:
    case AT_GATE_GND: return true;
    case AT_GATE_BIPAD: return justifyBipad(gate, driver, value);
    case AT_GATE_FF: return justifyFF(gate, value);
    case AT_GATE_INV: return justifyInv(gate, value);
    case AT_GATE_AND: return justifyAnd(gate, entry, value, done);
    default: utExit("justifyAss: Unknown gate type %u:", atGates[gate].Type);
    }
}

// Walks the chain from start and finds a cause for each value. atAssert appends while the walk is
// under way, so new assertions are reached later in the same loop. On failure the assignments of
// earlier entries stay in place; the caller restores to its own mark.
static bool justifyAss(uint16_t start)
{
    if (utAbortFlag || atFailures > AT_MAX_FAILURES) return false;
    for (uint16_t e = start; e != AT_NONE16 && attAssExists(e); e = atAsses[e].nAss) {
        uint16_t net = atAsses[e].oNet;
        uint32_t value = atNets[net].Value;
        uint32_t driver = atNets[net].fDriver;
        if (!attPortExists(driver)) continue;
        bool done = false;
        if (!atJustifyDriver(driver, e, value, &done)) return false;
        if (done) return true;
        // The first driver may be of any kind; of the further ones, inverters are made to agree
        // with the value and the rest are passed over.
        for (uint32_t d = atPorts[driver].nNetPort; attPortExists(d); d = atPorts[d].nNetPort) {
            if (atGates[atPorts[d].oGate].Type != AT_GATE_INV) continue;
            if (!justifyInv(atPorts[d].oGate, value)) return false;
        }
    }
    return true;
}

/* ------------------------------------------------------------------ */
/* Path search and fault simulation                                    */
/* ------------------------------------------------------------------ */

static uint16_t atSensitizePath(uint32_t port)
{
    int32_t mark = atMark();
    uint16_t r = AT_NONE16;
    uint16_t n = sensitize(port);
    if (n != AT_NONE16 && n != atVccNetId) {
        for (uint32_t fp = atNets[n].fFanout;
             attPortExists(fp) && r == AT_NONE16 && !utAbortFlag && atFailures <= AT_MAX_FAILURES;
             fp = atPorts[fp].nNetPort)
            r = atSensitizePath(fp);
    } else if (n == atVccNetId) {
        if (justifyAss(atChainHead)) r = atMakeVector();
    }
    atRestore(mark);
    return r;
}

/* Whether the observed point's value, as in the faulty circuit, differs from the expected one. */
static bool gateValuesDiffer(uint32_t gate, uint32_t expected)
{
    uint32_t type = atGates[gate].Type;
    if (type == AT_GATE_BIPAD) {
        uint32_t en = atFindGatePort(gate, AT_PORT_EN);
        if (!attPortExists(en) || atPortValue(en) != AT_ONE) return false;
    } else if (type == AT_GATE_FF) {
        if (!atCaptures(gate)) return false;
    } else {
        return false;
    }
    uint32_t input = atFindGatePort(gate, AT_PORT_INPUT);
    if (!attPortExists(input)) return false;
    // Values are compared as bit masks: a detection needs masks with no bit in common.
    // checkGateValue is stricter and asks for equality.
    return (atFaultyValue(atPortValue(input)) & expected) == 0;
}

/* Whether the vector detects the fault at the port with the value. */
static bool atVectorDetects(uint16_t vect, uint32_t port, uint32_t value)
{
    int32_t mark = atMark();
    atFaultPort = port;
    atFaultValue = value;
    for (uint32_t s = atVects[vect].fScan; s != AT_NONE32; s = atScans[s].nVectScan) {
        if (atScans[s].Input == AT_X) continue;
        uint32_t gate = atPorts[atScans[s].oPort].oGate;
        uint32_t type = atGates[gate].Type;
        if (type != AT_GATE_BIPAD && type != AT_GATE_INPAD && type != AT_GATE_FF) utExit("assertVector: bad gate type");
        uint16_t out = atPorts[atFindGatePort(gate, AT_PORT_OUT)].oNet;
        // Loading one input can imply another's net, and set exits on a net that is not X.
        if (atNets[out].Value == AT_X) set(out, atScans[s].Input);
    }
    // The gate at the fault port is evaluated by itself, in case its net got no value above and so
    // started no implication.
    implicatePort(port);
    bool detected = false;
    for (uint32_t s = atVects[vect].fScan; s != AT_NONE32 && !detected; s = atScans[s].nVectScan)
        if (atScans[s].Output != AT_X) detected = gateValuesDiffer(atPorts[atScans[s].oPort].oGate, atScans[s].Output);
    atRestore(mark);
    return detected;
}

/*
** Keeps on each list only the ports the vector detects; a port dropped
** loses its claim, so that it counts as undetected and gets a search of
** its own.
*/
static void atFaultSimulate(uint16_t vect)
{
    for (int list = 0; list < 2 && !utAbortFlag; list++) {
        bool sa1 = list == 0;
        uint32_t *link = sa1 ? &atVects[vect].fSa1Port : &atVects[vect].fSa0Port;
        // The pointer link is the place that refers to the current port. Dropping b from a, b, c
        // makes a's link c, and link stays put so that c is tested next.
        while (attPortExists(*link) && !utAbortFlag) {
            uint32_t p = *link;
            uint32_t *next = sa1 ? &atPorts[p].nSa1Port : &atPorts[p].nSa0Port;
            if (atVectorDetects(vect, p, sa1 ? AT_DBAR : AT_D)) {
                link = next;
                continue;
            }
            *link = *next;
            *next = AT_NONE32;
            // AT_NONE16 is not below atNumVects, which is how atFaultLoop and atFindFault tell an
            // untested fault.
            if (sa1) atPorts[p].Sa1Vect = AT_NONE16;
            else atPorts[p].Sa0Vect = AT_NONE16;
        }
    }
}

static bool atFindFault(uint32_t port, bool stuckAtZero)
{
    int32_t mark = atMark();
    uint16_t detecting = stuckAtZero ? atPorts[port].Sa0Vect : atPorts[port].Sa1Vect;
    if (detecting < atNumVects) {
        if (stuckAtZero) utExit("findSA0Fault: Port already tested");
        utExit("findSA1Fault: Port already tested");
    }
    // The net must carry the opposite of the stuck value to show the fault: stuck-at-0 asserts 1
    // on the net and uses AT_D as the fault value.
    atFaultValue = stuckAtZero ? AT_D : AT_DBAR;
    atFaultPort = port;
    uint16_t vect = AT_NONE16;
    if (assertFirst(atPorts[port].oNet, stuckAtZero ? AT_ONE : AT_ZERO)) {
        atFailures = 0;
        vect = atSensitizePath(port);
    }
    atRestore(mark);
    if (vect == AT_NONE16) {
        atFaultPort = AT_NONE32;
        return false;
    }
    if ((stuckAtZero ? atPorts[port].Sa0Vect : atPorts[port].Sa1Vect) != vect) {
        if (stuckAtZero) utExit("findSA0Fault: Port not in vector");
        utExit("findSA1Fault: Port not in vector");
    }
    atFaultSimulate(vect);
    atFaultPort = AT_NONE32;
    atCompactVector(vect);
    return true;
}

bool findSA0Fault(uint32_t port) { return atFindFault(port, true); }
bool findSA1Fault(uint32_t port) { return atFindFault(port, false); }

/* ------------------------------------------------------------------ */
/* The run                                                             */
/* ------------------------------------------------------------------ */

static bool atIsLargePackage(void)
{
    // Large means part types 5 to 7 in a package with more than 84 pins: 84 is not large, 85 is.
    // Then sensitize observes no pads and justifyBipad accepts just 0 from them. Without a package
    // the answer is false.
    uint32_t type = dbgPartType(dbPart);
    if ((type != 5 && type != 6 && type != 7) || (atDebug & AT_DEBUG_LARGE_PACKAGE)) return false;
    uint16_t pack = dbgDesignPack(dbDesign);
    if (pack == db0Pack || !dbtPackExists(pack)) return false;
    unsigned pins = 0;
    for (uint16_t p = dbfPackPin(pack); p != db0Pin; p = dbnPackPin(p)) pins++;
    return pins > 84;
}

/* Tries every fault site; stores and logs the coverage. */
static void atFaultLoop(void)
{
    uint16_t sa0 = 0, sa1 = 0, total = 0;
    for (uint32_t port = 0; port < atNumPorts && !utAbortFlag; port++) {
        if (!(atPorts[port].Flags & AT_PORT_FAULT_SITE)) continue;
        // Sites on blocked gates are not searched but still count in total, so they lower the
        // coverage.
        if (!(atGates[atPorts[port].oGate].Flags & AT_GATE_BLOCKED)) {
            // A fault that an earlier vector detects counts without a search; atFindFault would
            // exit on it.
            if (atPorts[port].Sa0Vect < atNumVects || findSA0Fault(port)) sa0++;
            if (!utAbortFlag && (atPorts[port].Sa1Vect < atNumVects || findSA1Fault(port))) sa1++;
        }
        total = (uint16_t)(total + 2);
        hkSetProgressPos(total / 2u);
    }
    uint16_t tool = dbqToolOfType(DB_TOOL_ATVG);
    dbSetOptIntVal(tool, "SA1", sa1);
    dbSetOptIntVal(tool, "SA0", sa0);
    dbSetOptIntVal(tool, "TotalPossible", total);
    // There are two faults a site: 10 sites with 9 and 8 detected give 17 * 100 / 20 = 85%.
    // Without sites there is nothing to divide by.
    if (total == 0) utLogDebug("ATVG coverage = zippo");
    else utLogDebug("ATVG coverage = %u%%", (unsigned)((sa0 + sa1) * 100u / total));
}

// Returns 1 when the protected run fails and 0 otherwise, also after a cancel seen by the search;
// such a run writes no vectors and sets no version.
uint16_t atGenerateVectors(void)
{
    utStatus("Test vector generation begin...");
    utAbortFlag = 0;
    bool ok = UT_PROTECT([&] {
        atDebug = dbqOptIntVal(DB_TOOL_ATVG, "Debug");
        atLargePackage = atIsLargePackage();
        hkSetProgressRange(100);
        hkSetProgressStep(1);
        hkSetProgressPos(0);
        if (dbMainBlock.GateFirst == db0Gate) return;
        atSetupTables(dbgNumScanBits());
        atFaultPort = AT_NONE32;
        atChainHead = atChainTail = AT_NONE16;
        atAbortPoll = 0;
        buildNetList();
        // The supply values bypass the assertion stack, so no atRestore returns them to X.
        atNets[atVccNetId].Value = AT_ONE;
        atNets[atGndNetId].Value = AT_ZERO;
        uint32_t sites = 0;
        for (uint32_t p = 0; p < atNumPorts; p++)
            if (atPorts[p].Flags & AT_PORT_FAULT_SITE) sites++;
        hkSetProgressRange(sites ? sites : 1);
        atFaultLoop();
        if (!utAbortFlag) {
            // The check comes before the write because it can flag vectors AT_VECT_REMOVED or stop
            // the run.
            atCheckVectors();
            if (!(atDebug & AT_DEBUG_NO_WRITE)) atWriteVectors();
            dbsToolVersion(dbqToolOfType(DB_TOOL_ATVG), AT_VERSION);
            utStatus("Test vector generation complete");
        }
        atFreeTables();
    });
    if (!ok) {
        atFreeTables();
        return 1;
    }
    return 0;
}

// Takes back what a run stored: version 0 replaces the one atGenerateVectors set, so that it does
// not stand for vectors that are gone. With the no-write debug bit the database is left as it is.
void atClearVectors(void)
{
    if (dbqOptIntVal(DB_TOOL_ATVG, "Debug") & AT_DEBUG_NO_WRITE) return;
    dbsToolVersion(dbqToolOfType(DB_TOOL_ATVG), 0);
    dbFreeAllScans();
    dbFreeAllVects();
}
