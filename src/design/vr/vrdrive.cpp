/*
** vrdrive.cpp -- drive checks, unused-gate removal and the set/reset reach
** test (vrdrive.h).
*/
#include "vr/vrdrive.h"

#include <vector>

#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrdirections.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"

// Decides which master ports count as drivers when findGateDrivePortTypes looks for the two
// outputs a gate has on one net.
static bool vrIsDrivePortType(uint32_t type)
{
    return type == VR_MP_LOGIC_QZ || type == VR_MP_LOGIC_OZ || type == VR_MP_LOGIC_AZ || type == VR_MP_LOGIC_FZ ||
           type == VR_MP_LOGIC_NZ || dbtIsRamRdMportType((int32_t)type);
}

void vrCheckDrivers(uint32_t net)
{
    // Only a net with exactly two logic outputs is examined here; other counts return without a
    // check.
    if (vrgNetNumLogicOuts(net) != 2) return;
    uint32_t first = vrfNetDriveGate(net);
    if (first == vr0DriveGate) return;
    uint32_t second = vrnNetDriveGate(first);
    // A single DriveGate record is taken to mean that both outputs belong to one gate. That gate
    // is then passed twice, which sends vrCheckDualDrive to the check for dual outputs.
    if (second == vr0DriveGate) second = first;
    vrCheckDualDrive(net, vroGateDriveGate(first), vroGateDriveGate(second));
}

void vrCheckDualDrive(uint32_t net, uint16_t a, uint16_t b)
{
    if (a != b) vrCheckParallel(a, b);
    else vrCheckDualOutputs(net, a);
    // Both gates are flagged whatever the check reported. When a and b are the same gate the
    // second call just repeats the first.
    dbsGateDontTouch(a, 1);
    dbsGateDontTouch(b, 1);
}

// Fills first and second in the order of the gate's terminal list, so a caller must accept either
// order. Two driving suggestions on one master terminal also count as two, and the search stops at
// the second. Finding fewer is treated as a broken precondition and goes to utExit.
void findGateDrivePortTypes(uint16_t gate, uint32_t net, uint32_t *first, uint32_t *second)
{
    int found = 0;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term && found < 2; t = dbnGateTerm(t)) {
        if (dboNetTerm(t) != net) continue;
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg && found < 2; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            if (!dbtMportExists(mport) || !vrIsDrivePortType(dbgMportType(mport))) continue;
            (found == 0 ? *first : *second) = dbgMportType(mport);
            found++;
        }
    }
    if (found < 2) utExit("findGateDrivePortTypes: Drivers not found");
}

void vrCheckDualOutputs(uint32_t net, uint16_t gate)
{
    uint32_t a = 0, b = 0;
    findGateDrivePortTypes(gate, net, &a, &b);
    // The pair may arrive in either order. AZ with FZ is the one combination allowed, and only if
    // the matching inputs are joined as well.
    if ((a == VR_MP_LOGIC_AZ && b == VR_MP_LOGIC_FZ) || (a == VR_MP_LOGIC_FZ && b == VR_MP_LOGIC_AZ))
        vrCheckPairedInputs(gate);
    else
        vrFatal("NFatal Error: Gate .%s has illegally connected outputs", vrGateName(gate));
}

void vrCheckPairedInputs(uint16_t gate)
{
    // Steps 0 to 5 pair A1+i with F1+i, and step 6 pairs AZ with FZ; at i = 2 the types are A1+2
    // and F1+2. This relies on the six input types of each group being numbered consecutively. The
    // first mismatch ends the loop, so a gate gets one message at most.
    for (uint32_t i = 0; i < 7; i++) {
        uint32_t a = i < 6 ? VR_MP_LOGIC_A1 + i : (uint32_t)VR_MP_LOGIC_AZ;
        uint32_t f = i < 6 ? VR_MP_LOGIC_F1 + i : (uint32_t)VR_MP_LOGIC_FZ;
        if (!vrTermsOnSameNet(gate, a, f)) {
            vrFatal("NFatal Error: Dual drive gate .%s illegally connected", vrGateName(gate));
            return;
        }
    }
}

bool vrTermsOnSameNet(uint16_t gate, uint32_t typeA, uint32_t typeB)
{
    bool foundA = false;
    uint32_t netA = db0Net, netB = db0Net;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        if (vrTermSuggestsType(t, typeA)) {
            foundA = true;
            netA = dboNetTerm(t);
        }
        if (vrTermSuggestsType(t, typeB)) netB = dboNetTerm(t);
    }
    // A gate without a terminal of typeA fails. A missing typeB terminal leaves netB at db0Net,
    // which equals netA only when the typeA terminal has no net either. If several terminals
    // suggest a type, the last one counts.
    return foundA && netA == netB;
}

bool vrMtermOutsideAF(uint16_t mterm)
{
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (!dbtMportExists(mport)) continue;
        uint32_t type = dbgMportType(mport);
        bool inAF = (type >= VR_MP_LOGIC_A1 && type <= VR_MP_LOGIC_A1 + 5) ||
                    (type >= VR_MP_LOGIC_F1 && type <= VR_MP_LOGIC_F1 + 5) || type == VR_MP_LOGIC_AZ ||
                    type == VR_MP_LOGIC_FZ;
        // One suggestion outside the A and F groups is enough; a master terminal with no existing
        // suggestion counts as inside.
        if (!inAF) return true;
    }
    return false;
}

/* b's terminal of the gate-type terminal; none when b has none. */
static uint32_t vrGateTermOfMterm(uint16_t gate, uint16_t mterm)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (dboMtermTerm(t) == mterm) return t;
    return db0Term;
}

void vrCheckParallel(uint16_t a, uint16_t b)
{
    // The gates must share a master gate, because their terminals are paired by master terminal
    // below.
    bool legal = dboMgateGate(a) == dboMgateGate(b);
    for (uint32_t t = dbfGateTerm(a); legal && t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        uint32_t other = vrGateTermOfMterm(b, mterm);
        // Each terminal of a needs a partner on b with the same net, and two unconnected partners
        // count as equal. A terminal that can serve a port outside the A and F groups makes the
        // pair illegal even if the nets agree.
        legal = other != db0Term && dboNetTerm(other) == dboNetTerm(t) && !vrMtermOutsideAF(mterm);
    }
    if (legal) return;
    vrFatal("IFatal Error: Gate .%s and gate .%s illegally paralleled", vrGateName(a), vrGateName(b));
    vrFatal("IFatal Error: Gate .%s and gate .%s illegally paralleled", vrGateName(b), vrGateName(a));
}

void vrClearNetMarks(void)
{
    // Supply nets can keep any mark, since vrWalkableNet refuses them before it looks at the mark.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (!vrIsSupplyNet(net)) vrsNetMarked(net, 0);
}

/* A net a walk may enter: a real net, not a supply, not visited yet. */
static bool vrWalkableNet(uint32_t net)
{
    return net != db0Net && dbtNetExists(net) && !vrIsSupplyNet(net) && !vrgNetMarked(net);
}

/* One level of a depth-first walk: the terminal the gate was entered by,
   the next of its terminals to look at, the next terminal of the net being
   scanned (none between nets). */
struct vrWalkFrame {
    uint32_t from;
    uint32_t nextTerm;
    uint32_t nextOnNet;
};

// Walks depth first with its own stack instead of recursion, so a long chain of gates does not use
// up the call stack. leave picks the net to scan from a gate's terminal, and enter picks the gate
// to visit from a net's terminal. The result is true only when enter sets stop. The walk ends
// because leave refuses nets already marked; a callback that did not would circle forever on a
// feedback loop.
bool vrWalkGateTerms(uint16_t gate, uint32_t from, const vrWalkLeaveFn &leave, const vrWalkEnterFn &enter)
{
    std::vector<vrWalkFrame> stack;
    stack.push_back({from, dbfGateTerm(gate), db0Term});
    while (!stack.empty()) {
        vrWalkFrame &f = stack.back();
        if (f.nextOnNet != db0Term) {
            uint32_t u = f.nextOnNet;
            // The frame is advanced before any push, since push_back may move the vector's storage
            // and leave f dangling. When the new frame is popped, the scan of this net resumes at
            // the saved terminal.
            f.nextOnNet = dbnNetTerm(u);
            bool stop = false;
            uint16_t next = enter(u, &stop);
            if (stop) return true;
            if (next != db0Gate) stack.push_back({u, dbfGateTerm(next), db0Term});
            continue;
        }
        if (f.nextTerm == db0Term) {
            stack.pop_back();
            continue;
        }
        uint32_t t = f.nextTerm;
        f.nextTerm = dbnGateTerm(t);
        uint32_t net = leave(f.from, t);
        if (net != db0Net) f.nextOnNet = dbfNetTerm(net);
    }
    return false;
}

/* The net of an input terminal other than from, marked, when a walk may enter it. */
static uint32_t vrUsedGateLeave(uint32_t from, uint32_t t)
{
    // Only inputs lead onward, so together with vrUsedGateEnter the walk runs backwards, from a
    // gate to the gates that drive it.
    if (t == from || dbgTermDirection(t) != 1) return db0Net;
    uint32_t net = dboNetTerm(t);
    if (!vrWalkableNet(net)) return db0Net;
    // Marking on the way in means each net is scanned once, even when its driver depends on the
    // same net again.
    vrsNetMarked(net, 1);
    return net;
}

/* An output terminal's gate, which becomes used. */
static uint16_t vrUsedGateEnter(uint32_t u, bool *)
{
    if (dbgTermDirection(u) != 2) return db0Gate;
    uint16_t driver = dboGateTerm(u);
    if (!dbtGateExists(driver)) return db0Gate;
    dbsGateUsed(driver, 1);
    return driver;
}

// The start gate is flagged here because vrUsedGateEnter flags only gates reached through a net.
// Net marks are not cleared, so walks from several roots share them and skip what an earlier one
// covered; vrStripUnusedGates clears them once beforehand.
void vrMarkUsedGate(uint16_t gate, uint32_t from)
{
    dbsGateUsed(gate, 1);
    vrWalkGateTerms(gate, from, vrUsedGateLeave, vrUsedGateEnter);
}

bool vrIsStripRoot(uint16_t gate)
{
    uint32_t mcellType = vrGateMcellType(gate);
    if (mcellType == DB_MCELL_BIDIR) {
        // If the pad has an IE terminal, that alone decides, and any net other than GND makes the
        // pad a root.
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
            if (vrTermSuggestsType(t, VR_MP_BIDIR_IE)) return dboNetTerm(t) != vrNetGnd();
        uint16_t ie = vrIndexedMport(VR_MP_BIDIR_IE);
        // Without an IE terminal the tie of the master port counts. The last test keeps an untied
        // port from matching when there is no VCC net, as both would be db0Net.
        return ie != db0Mport && dboUNetMport(ie) == vrNetVcc() && vrNetVcc() != db0Net;
    }
    return mcellType == DB_MCELL_PLLOUTPAD;
}

/* A firm net or gate of a firm design in user mode, which the removal leaves alone. */
static bool vrUserFirm(uint8_t firmZeb)
{
    return firmZeb && dbIsUserFirmZeb();
}

void vrUnlinkUnusedTerms(void)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net;) {
        // The successors of net and of t are saved first, because the body may destroy the net and
        // take the terminal off its list.
        uint32_t next = dbnNet_(net);
        if (vrIsSupplyNet(net) || vrUserFirm(dbgNetFirmZeb(net))) {
            net = next;
            continue;
        }
        for (uint32_t t = dbfNetTerm(net); t != db0Term;) {
            uint32_t after = dbnNetTerm(t);
            uint16_t gate = dboGateTerm(t);
            if (dbtGateExists(gate) && !dbgGateUsed(gate)) {
                dbrNetTerm(net, t);
                // The net no longer lists the terminal, but the terminal's own net field is set to
                // name the net.
                dbsTermoNet(t, net);
            }
            t = after;
        }
        // A net that lost its last terminal, or had none to begin with, is destroyed; the rest are
        // refreshed because their terminals may have changed.
        if (dbfNetTerm(net) != db0Term) vrRefreshNet(net);
        else vrDestroyNet(net);
        net = next;
    }
}

void vrStripUnusedGates(void)
{
    vrClearNetMarks();
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) dbsGateUsed(g, 0);
    // Old used flags are all cleared by now, so what is set from here on comes from a root, a
    // fixed gate or something that drives them.
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (vrIsStripRoot(g) || dbgGateFixed(g)) vrMarkUsedGate(g, db0Term);
    // Firm gates are flagged directly after the walks, without a walk of their own, so this does
    // not mark their drivers as used.
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (dbgGateFirmZeb(g)) dbsGateUsed(g, 1);
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (!dbgGateUsed(g) && !vrUserFirm(dbgGateFirmZeb(g)))
            vrNote("INote: Gate .%s is not used, and is being removed", vrGateName(g));
    // This must come last, as it reads the finished flags. It takes unused gates off their nets
    // but does not destroy the gate records.
    vrUnlinkUnusedTerms();
}

bool vrTermIsSetReset(uint32_t term)
{
    return vrTermSuggestsType(term, VR_MP_LOGIC_QS) || vrTermSuggestsType(term, VR_MP_LOGIC_QR);
}

bool vrTermIsPadIN(uint32_t term)
{
    return vrTermSuggestsType(term, VR_MP_INPUT_IN) || vrTermSuggestsType(term, VR_MP_CLOCK_IN);
}

bool vrTermIsPadIZ(uint32_t term)
{
    return vrTermSuggestsType(term, VR_MP_INPUT_IZ) || vrTermSuggestsType(term, VR_MP_CLOCK_IZ) ||
           vrTermSuggestsType(term, VR_MP_CLOCK_IC);
}

// Collects usage bits from the input suggestions of in and fragment bits from the output
// suggestions of out, then looks for a common bit: usage 011 and fragment 010 share one, 001 and
// 010 do not. Direction 3 counts on either side. A missing master terminal adds no bits, so the
// answer is false. With countQZ false a QZ output adds none, which keeps a path search from
// leaving through it.
bool vrTermsShareFragment(uint32_t in, uint32_t out, bool countQZ)
{
    if (in == out) return false;
    uint32_t usage = 0, frag = 0;
    uint16_t mi = dboMtermTerm(in), mo = dboMtermTerm(out);
    if (dbtMtermExists(mi))
        for (uint16_t s = dbfMtermSugg(mi); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            if (!dbtMportExists(mport)) continue;
            uint32_t dir = dbgMportDirection(mport);
            if (dir == 1 || dir == 3) usage |= dbgMportTypeUsage((int32_t)dbgMportType(mport));
        }
    if (dbtMtermExists(mo))
        for (uint16_t s = dbfMtermSugg(mo); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            if (!dbtMportExists(mport)) continue;
            uint32_t dir = dbgMportDirection(mport);
            uint32_t type = dbgMportType(mport);
            if ((dir == 2 || dir == 3) && (countQZ || type != VR_MP_LOGIC_QZ))
                frag |= dbgMportTypeFragCode((int32_t)type);
        }
    return (usage & frag) != 0;
}

bool vrPathExists(uint16_t gate, uint32_t from)
{
    // vrSearchPath does not clear marks itself; without this, nets marked by an earlier walk would
    // be skipped and a path could be missed.
    vrClearNetMarks();
    return vrSearchPath(gate, from);
}

/* The net of a terminal that shares a fragment with from, marked, when a walk may enter it. */
static uint32_t vrSearchLeave(uint32_t from, uint32_t t)
{
    // The start gate may be entered with no terminal, in which case all its terminals are tried.
    // On later gates only outputs sharing a fragment with the entry terminal lead on.
    if (from != db0Term && !vrTermsShareFragment(from, t, false)) return db0Net;
    uint32_t net = dboNetTerm(t);
    if (!vrWalkableNet(net)) return db0Net;
    vrsNetMarked(net, 1);
    return net;
}

/* A set or reset input ends the search; any other terminal's gate is searched on. */
static uint16_t vrSearchEnter(uint32_t u, bool *stop)
{
    // The set/reset test comes before the gate lookup, so reaching such an input ends the walk
    // with true.
    if (vrTermIsSetReset(u)) {
        *stop = true;
        return db0Gate;
    }
    uint16_t g = dboGateTerm(u);
    return dbtGateExists(g) ? g : db0Gate;
}

bool vrSearchPath(uint16_t gate, uint32_t from)
{
    return vrWalkGateTerms(gate, from, vrSearchLeave, vrSearchEnter);
}

bool vrMportsCompatible(uint16_t in, uint16_t out)
{
    if (!dbtMportExists(in) || !dbtMportExists(out)) return false;
    uint32_t outDir = dbgMportDirection(out);
    // The input must be a pure input, while the output side also accepts direction 3.
    if (dbgMportDirection(in) != 1 || (outDir != 2 && outDir != 3)) return false;
    int32_t inType = (int32_t)dbgMportType(in), outType = (int32_t)dbgMportType(out);
    // The cell type of the input decides the rule: pad cells accept any output, a logic input
    // needs an output from a fragment it serves, and a RAM needs an input of the Ra types with an
    // output that is not of the Rd types.
    switch (vrMportMcellType(in)) {
    case DB_MCELL_BIDIR: case DB_MCELL_INPUT: case DB_MCELL_CLOCK: case DB_MCELL_CLOCKB: case DB_MCELL_HWCLOCK:
        return true;
    case DB_MCELL_LOGIC:
        return (dbgMportTypeUsage(inType) & dbgMportTypeFragCode(outType)) != 0;
    case DB_MCELL_RAM:
        return dbtIsRamRaMportType(inType) && !dbtIsRamRdMportType(outType);
    default:
        return false;
    }
}
