/*
** vrgclkbuf.cpp -- global clock buffers (vrgclkbuf.h).
*/
#include "vr/vrgclkbuf.h"

#include <strings.h>

#include <cstring>

#include "db/dbblock.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmentries.h"
#include "dmlr/dmlr.h"
#include "vr/vrbuffers.h"
#include "vr/vrclocknets.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrterms.h"

/* Master-port directions. */
enum { VR_DIR_IN = 1, VR_DIR_OUT = 2 };

/* Master-port type of the IO control cell's output OP. */
static constexpr uint32_t vrIOControlOpType = 238;

/* The clock-load table of FindCandNet: family 0 a row for every family. */
static const vrClockPortRow vrClockLoadRows[] = {
    {DB_MCELL_LOGIC, "QS", 0},    {DB_MCELL_LOGIC, "F1", 0},     {DB_MCELL_LOGIC, "QC", 0},
    {DB_MCELL_LOGIC, "QR", 0},    {DB_MCELL_LOGIC, "A2", 1},     {DB_MCELL_BIDIR, "EQE", 0},
    {DB_MCELL_BIDIR, "IE", 0},    {DB_MCELL_BIDIR, "IQC", 0},    {DB_MCELL_BIDIR, "IQE", 0},
    {DB_MCELL_BIDIR, "IQR", 0},   {DB_MCELL_BIDIR, "IR", 0},     {DB_MCELL_BIDIR, "IC", 0},
    {DB_MCELL_INPUT, "IQE", 0},   {DB_MCELL_INPUT, "IR", 0},     {DB_MCELL_INPUT, "IC", 0},
    {DB_MCELL_CLOCK, "IQE", 0},   {DB_MCELL_CLOCK, "IR", 0},     {DB_MCELL_CLOCK, "IQC", 0},
    {DB_MCELL_CLOCKB, "IC", 0},   {DB_MCELL_RAM, "RCLK", 0},     {DB_MCELL_RAM, "WCLK", 0},
    {DB_MCELL_RAM, "RE", 0},      {DB_MCELL_RAM, "WE", 0},       {DB_MCELL_MULVANE, "CLK", 0},
    {DB_MCELL_MULVANE, "RESET", 0},
};

bool vrIsClockLoadMport(uint16_t mport)
{
    // The row must match master cell, family and port name together, the name without regard to
    // case. LOGIC QC counts in every family, for instance, while LOGIC A2 counts in family type 1
    // alone.
    uint32_t type = vrMportMcellType(mport), family = vrFamilyType();
    const char *name = vrMportName(mport);
    for (const vrClockPortRow &r : vrClockLoadRows)
        if (r.mcellType == type && (r.family == 0 || r.family == family) && strcasecmp(r.name, name) == 0)
            return true;
    return false;
}

bool isIOControlNet(uint32_t net)
{
    // The test reads ports rather than terminals, so a net that has no ports yet is not recognised
    // as an IO control net.
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        uint16_t mp = dboMportPort(p);
        if (dbtMportExists(mp) && dbgMportType(mp) == vrIOControlOpType) return true;
    }
    return false;
}

bool vrIsFirmInternalNet(uint32_t net)
{
    // Such a net lies wholly inside the firm part. The passes below that insert buffers for global
    // clocks or requested networks skip it; in a design without user firm the answer is false.
    return dbIsUserFirmZeb() && dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net);
}

/* The cell is of master type HWCLOCK. */
static bool vrIsHwClockCell(uint16_t cell)
{
    return vrCellMcellType(cell) == DB_MCELL_HWCLOCK;
}

/* A PLL clock output: the PLL's clock is global unless it comes from a HWCLOCK cell. */
static bool vrPllClockIsGlobal(uint32_t net, uint16_t gate, uint16_t mport)
{
    uint16_t cell = dboCellGate(gate);
    if (dbIsUserFirmZeb() && dbgNetConnectsFirm(net) && cell != db0Cell && dbgCellBlankZone(cell)) {
        // For a PLL in the blank zone on a net that connects to the firm part, the IO cell is
        // reached through the PLL's port. If that cell is a HWCLOCK the question stays open, and
        // the input gate below decides.
        uint16_t icell = dbqSecondPortICell(dbqCellMportPort(cell, mport));
        if (icell == db0Cell) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtCellExists(icell)");
        if (!vrIsHwClockCell(icell)) return true;
    }
    uint16_t pad = dbqPLLGateInputGate(gate);
    // No input gate, or one not yet placed, counts as global. The clock is refused when the input
    // gate sits on a HWCLOCK cell.
    if (pad == db0Gate) return true;
    uint16_t padCell = dboCellGate(pad);
    return padCell == db0Cell || !vrIsHwClockCell(padCell);
}

/* A processor clock output of a placed gate: global unless the IO cell of its network is a HWCLOCK cell. */
static bool vrMipsClockIsGlobal(uint16_t gate)
{
    uint16_t cell = dboCellGate(gate);
    // The clock networks are searched for one whose second port lies on the gate's cell, and its
    // IO cell is tested instead. Without a match the gate's own cell is tested. The index range
    // can have holes, hence the existence test.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        if (!dbtCNDescExists(cnd)) continue;
        uint32_t port = dboSecondPortCNDesc(cnd);
        if (port != db0Port && dboCellPort(port) == cell) {
            cell = dboICellCNDesc(cnd);
            break;
        }
    }
    return !vrIsHwClockCell(cell);
}

bool vrNetIsGlobalClock(uint32_t net)
{
    uint32_t family = vrFamilyType();
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        uint16_t gate = dboGateTerm(t);
        // A single output suggestion that qualifies makes the whole net global; one that fails
        // leaves the search running over the remaining suggestions and terminals.
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mp = dboMportSugg(s);
            if (!dbtMportExists(mp) || dbgMportDirection(mp) != VR_DIR_OUT) continue;
            uint16_t mcell = dboMcellMport(mp);
            if (!dbtMcellExists(mcell)) continue;
            uint32_t type = dbgMcellType(mcell);
            // Outputs of these cells are global wherever the gate is placed, so no cell is looked
            // up.
            if (type == DB_MCELL_HSCK || type == DB_MCELL_ZEBXCLKIN || type == DB_MCELL_HSCKMUX) return true;
            if (type == DB_MCELL_CLOCK) {
                uint16_t cell = dboCellGate(gate);
                if (dbIsUserFirmZeb() && dbgNetConnectsFirm(net) && cell != db0Cell && dbgCellBlankZone(cell) &&
                    !vrIsHwClockCell(cell))
                    return true;
                // In family type 1 an unplaced clock pad counts as global, and a placed one unless
                // its cell is a HWCLOCK. In other families a CLOCK output qualifies just through
                // the firm test above.
                if (family == 1 && (cell == db0Cell || !vrIsHwClockCell(cell))) return true;
            } else if (dbtMcellIsPLL(mcell) && dbtMportIsPLLClk(mp)) {
                if (vrPllClockIsGlobal(net, gate, mp)) return true;
            } else if (dbtMcellTypeIsMips(type) && dbtMportIsMipsClkOut(mp) && dboCellGate(gate) != db0Cell) {
                // The placement test in the condition matters, because the helper starts from the
                // gate's cell.
                if (vrMipsClockIsGlobal(gate)) return true;
            }
        }
    }
    return false;
}

/* The design's first master cell of the type; none. */
static uint16_t vrMcellOfType(uint32_t type)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == type) return m;
    return db0Mcell;
}

/* A terminal of a buffer gate type: its name, the net it is tied to (none), its ports on the master cell. */
struct vrBufferMterm {
    const char *name;       /* terminal name ("VCC", "GND" for the tied ones) */
    int tie;                /* 0 none, 1 VCC, 2 GND */
    const char *ports[3];   /* suggested master ports; null ends */
};

// One signal goes in at F1 and out at FZ, while the other inputs are held at fixed levels. A tied
// terminal suggests several ports at once, so GND covers F2, F4 and F6.
static const vrBufferMterm vrF1BufferMterms[] = {
    {"A", 0, {"F1", nullptr, nullptr}},
    {"Z", 0, {"FZ", nullptr, nullptr}},
    {"VCC", 1, {"F3", "F5", nullptr}},
    {"GND", 2, {"F2", "F4", "F6"}},
};

static const vrBufferMterm vrGclkBufferMterms[] = {
    {"A", 0, {"IC", nullptr, nullptr}},
    {"Z", 0, {"IZ", nullptr, nullptr}},
    {"VCC", 1, {"IS", nullptr, nullptr}},
};

/* The gate type of the name, made once on the master cell of the type; none when the part lacks a port. */
template <size_t N>
static uint16_t vrBufferMgate(const char *name, uint32_t mcellType, const vrBufferMterm (&mterms)[N])
{
    // The lookup by name makes later buffers share one gate type, so the type is built at most
    // once while it exists.
    uint16_t mgate = dbqMgateName(name);
    if (mgate != db0Mgate) return mgate;
    uint16_t mcell = vrMcellOfType(mcellType);
    if (mcell == db0Mcell) return db0Mgate;
    // All ports are checked before anything is built, so a part that lacks one leaves no half-made
    // type behind. Null slots are skipped.
    for (const vrBufferMterm &m : mterms)
        for (const char *port : m.ports)
            if (port && dbqMportMcellName(mcell, port) == db0Mport) return db0Mgate;
    mgate = dbBuildMgate(name, mcell);
    for (const vrBufferMterm &m : mterms) {
        // The tied net is recorded on the gate type's terminal, so it holds for each buffer of the
        // type.
        uint32_t tie = m.tie == 1 ? vrNetVcc() : m.tie == 2 ? vrNetGnd() : db0Net;
        uint16_t mterm = dbBuildMterm(m.name, mgate, tie);
        for (const char *port : m.ports)
            if (port) dbBuildSugg(mterm, dbqMportMcellName(mcell, port));
    }
    return mgate;
}

/* The gate's terminal of the gate-type terminal name. */
static uint32_t vrBufferTerm(uint16_t gate, const char *name)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (strcmp(vrMtermName(dboMtermTerm(t)), name) == 0) return t;
    return db0Term;
}

/* A buffer of the gate type on the net, gate and new net named by the pattern; the new net. */
static uint32_t vrInsertBuffer(uint32_t net, uint16_t mgate, const char *pattern)
{
    // A missing gate type ends here with the net untouched, which callers see as none.
    if (mgate == db0Mgate) return db0Net;
    char name[UT_TEXT_SIZE];
    const char *base = vrNetName(net);
    // Numbering starts at 1, so the first buffer on "clk" is "clk_buf1". Gate and net names are
    // searched apart: if only the gate name is taken, gate "clk_buf2" drives net "clk_buf1".
    for (int k = 1;; k++) {
        utSnprintf(name, sizeof name, pattern, base, k);
        if (dbqGateName(name) == db0Gate) break;
    }
    uint16_t gate = dbBuildGate(name, mgate);
    for (int k = 1;; k++) {
        utSnprintf(name, sizeof name, pattern, vrNetName(net), k);
        if (dbqNetName(name) == db0Net) break;
    }
    uint32_t newNet = dbBuildNet(name);
    // Both terminals are expected to exist as soon as the gate is built, and are linked without a
    // test. The pattern table must therefore name them "A" and "Z".
    uint32_t a = vrBufferTerm(gate, "A"), z = vrBufferTerm(gate, "Z");
    // The old net gains just the buffer's input. Its loads stay where they are until the caller
    // moves them.
    dbiNetTerm(net, a);
    dbiNetTerm(newNet, z);
    return newNet;
}

uint32_t vrInsertF1Buffer(uint32_t net)
{
    return vrInsertBuffer(net, vrBufferMgate("F1BUFF", DB_MCELL_LOGIC, vrF1BufferMterms), "%s_buf%d");
}

uint32_t vrInsertGclkBuffer(uint32_t net)
{
    // The buffer is a HSCKMUX gate, which is why vrCountFreeClockNetworks subtracts gates of that
    // type in family type 1.
    return vrInsertBuffer(net, vrBufferMgate("GCLKBUFF", DB_MCELL_HSCKMUX, vrGclkBufferMterms), "%s_gclkbuf%d");
}

/* Moves the terminals with an input suggestion inside (clock) or outside the clock-network table. */
static void vrMoveLoads(uint32_t net, uint32_t newNet, bool clock)
{
    for (uint32_t t = dbfNetTerm(net), next; t != db0Term; t = next) {
        // The next terminal is read first, since a move takes this one out of the list.
        next = dbnNetTerm(t);
        bool moves = false;
        uint16_t mterm = dboMtermTerm(t);
        if (dbtMtermExists(mterm))
            for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg && !moves; s = dbnMtermSugg(s)) {
                uint16_t mp = dboMportSugg(s);
                // For clock loads the port must not be a non-clock input, for the others it must
                // be one. The first fitting suggestion settles it, so a terminal with inputs of
                // both kinds moves in either call. Outputs never match, which keeps the driver in
                // place. The buffer's own input passes through the same test, so its port has to
                // fall on the staying side, or the buffer would feed itself.
                moves = dbtMportExists(mp) && dbgMportDirection(mp) == VR_DIR_IN && vrIsNonClockInput(mp) != clock;
            }
        if (!moves) continue;
        dbrNetTerm(net, t);
        dbiNetTerm(newNet, t);
        // Ports tied to the terminal follow it, so that the terminal and port lists of both nets
        // keep telling the same story. A port that is on another net is left there.
        for (uint32_t m = dbfTermTPM(t); m != db0TPM; m = dbnTermTPM(m)) {
            uint32_t port = dboPortTPM(m);
            if (port == db0Port || dboNetPort(port) != net) continue;
            dbrNetPort(net, port);
            dbiNetPort(newNet, port);
        }
    }
}

void vrMoveNonClockLoads(uint32_t net, uint32_t newNet)
{
    vrMoveLoads(net, newNet, false);
}

void vrMoveClockLoads(uint32_t net, uint32_t newNet)
{
    vrMoveLoads(net, newNet, true);
}

/* The buffer moves the net's clock loads onto a global clock network: true when it went in. */
static bool vrAddGclkBuffer(uint32_t net)
{
    // The buffer goes in before any load moves, so when the part cannot supply one the net keeps
    // all its loads. A true result tells callers that count networks that one was used.
    uint32_t newNet = vrInsertGclkBuffer(net);
    if (newNet == db0Net) return false;
    vrMoveClockLoads(net, newNet);
    vrNote("NNote: Net %s drives clock Inputs. A GCLK buffer was inserted to Move these inputs to Global Clock "
           "Network.",
           vrNetName(net));
    return true;
}

/* A LOGIC buffer that repeats a clock source's net to loads the clock network can drive. */
static bool vrIsUnneededClockBuffer(uint16_t gate, uint32_t *in, uint32_t *out)
{
    if (vrIsUserFirmGate(gate) || vrGateMcellType(gate) != DB_MCELL_LOGIC) return false;
    uint32_t outTerm;
    uint16_t outMport;
    if (!vrBufferShape(gate, in, out, &outMport, &outTerm)) return false;
    if (*in == db0Net || *out == db0Net || vrIsSupplyNet(*in) || vrIsSupplyNet(*out)) return false;
    // The loads can hang directly on the input net because it comes from a clock source and none
    // of them is a non-clock load.
    if (!dbtMportExists(outMport) || vrNetHasNonClockLoad(*out) || !vrNetDrivenByClockSource(*in)) return false;
    // With the same net on both sides, a bypass would join the net to itself.
    if (*in == *out) return false;
    // This query needs the blocks and net equations that vrFixGlobalClockBuffers builds first, so
    // the function is not usable outside that session.
    return lrIsDbNetDrivenByBuffer(*out);
}

void vrFixGlobalClockBuffers(void)
{
    if (vrOptimizerHasRun()) return;
    if (!dbqOptBoolVal(DB_TOOL_VERIFIER, "FixGlobalClks")) {
        utStatus("verifier: global clock buffers not altered.");
        return;
    }
    lrInit();
    utStatus("verifier: begin fixing global clock buffers");
    // An error inside the protected block comes back as false. The session is closed once either
    // way: at the end of the block on success, or in the failure branch, which also skips the
    // insertion pass.
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [] {
        lrBuilBlocksFromGates(0);
        lrBuildNetEqus(1);
        for (uint16_t g = dbMainBlock.GateFirst, next; g != db0Gate; g = next) {
            // The successor is fetched before the bypass, which may remove this gate.
            next = dbnGate_(g);
            uint32_t in, out;
            if (!vrIsUnneededClockBuffer(g, &in, &out)) continue;
            char outName[UT_TEXT_SIZE];
            // The name is copied because the note is written after the bypass, when the output net
            // may no longer exist.
            utSnprintf(outName, sizeof outName, "%s", vrNetName(out));
            vrBypassBuffer(g, in, out);
            vrNote("NNote: Buffer for net %s was driven by global clock net %s.  Buffer was not needed and was "
                   "removed.",
                   outName, vrNetName(in));
        }
        lrClose();
    });
    if (!ok) {
        utStatus("verifier: error while fixing global clock buffers");
        lrClose();
        return;
    }
    // Removal comes before insertion, so the loads gathered on a clock net by a bypass are
    // included when it is checked for incompatible ones. A net made here is driven by a LOGIC
    // output, so it does not itself count as a global clock if the walk reaches it.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (vrIsFirmInternalNet(n) || !vrNetIsGlobalClock(n) || !vrNetHasNonClockLoad(n)) continue;
        uint32_t newNet = vrInsertF1Buffer(n);
        // If no buffer can be made, the net is left as it is and no note is written.
        if (newNet == db0Net) continue;
        vrMoveNonClockLoads(n, newNet);
        vrNote("NNote: Net %s used a global clock network to drive incompatible inputs.  A buffer was inserted to "
               "fix this.",
               vrNetName(n));
    }
    utStatus("verifier: finished fixing global clock buffers");
}

void vrInsertRequestedGclkBuffers(void)
{
    if (vrOptimizerHasRun()) return;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (vrIsFirmInternalNet(n) || !(dbgNetFlags(n) & VR_NETFLAG_USE_NETWORK) || !vrNetHasClockLoad(n)) continue;
        // The request is cleared once it is served, so vrInsertFlaggedGclkBuffers will not add a
        // second buffer to the net. A failed insertion leaves the request standing.
        if (vrAddGclkBuffer(n)) dbsNetFlags(n, (uint16_t)(dbgNetFlags(n) & ~VR_NETFLAG_USE_NETWORK));
    }
}

void vrMarkSerdesClockNets(void)
{
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        // A net barred from the networks is not marked, and so does not enter the SERDES count or
        // receive a SERDES buffer.
        if (dbgNetFlags(n) & VR_NETFLAG_DONT_USE_NETWORK) continue;
        bool serdesClock = false;
        for (uint32_t t = dbfNetTerm(n); t != db0Term && !serdesClock; t = dbnNetTerm(t)) {
            uint16_t mterm = dboMtermTerm(t);
            if (!dbtMtermExists(mterm)) continue;
            for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg && !serdesClock; s = dbnMtermSugg(s)) {
                uint16_t mp = dboMportSugg(s);
                serdesClock = dbtMportExists(mp) && dbgMportType(mp) == DB_MPORT_SERDES_ZEBXXCLKOUT &&
                              dbgMportDirection(mp) == VR_DIR_OUT;
            }
        }
        // The mark needs both a SERDES clock output and at least one clock load. It is added to
        // the existing flags, and must be set before vrCheckClockNetworkCount and
        // vrInsertSerdesGclkBuffers read it.
        if (serdesClock && vrNetHasClockLoad(n)) dbsNetFlags(n, (uint16_t)(dbgNetFlags(n) | VR_NETFLAG_SERDES_CLOCK));
    }
}

void vrInsertFlaggedGclkBuffers(void)
{
    if (!dbtPartIsSerdes(dbPart)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPartIsSerdes(dbPart)");
    if (vrOptimizerHasRun()) return;
    // The count is taken once and lowered for each buffer that went in, so a failed insertion
    // costs no network. Nets later in the list go without when it reaches zero.
    uint8_t free = vrCountFreeClockNetworks();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net && free > 0; n = dbnNet_(n)) {
        if (vrIsFirmInternalNet(n) || !(dbgNetFlags(n) & VR_NETFLAG_USE_NETWORK) || !vrNetHasClockLoad(n)) continue;
        // The request flag stays set here, unlike in vrInsertRequestedGclkBuffers, so
        // vrInsertSerdesGclkBuffers passes over the net instead of buffering it again.
        if (vrAddGclkBuffer(n)) free--;
    }
    utStatus("verifier: finished Adding global clock buffers");
}

void vrCheckClockNetworkCount(void)
{
    uint16_t sources = 0, hsckmux = 0, pllmux = 0, serdes = 0;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        // Unused gates and gates of the user firm part are left out of the demand for networks.
        if (!dbgGateUsed(g) || vrIsUserFirmGate(g)) continue;
        switch (vrGateMcellType(g)) {
        case DB_MCELL_CLOCK:
        case DB_MCELL_CLOCKB:
        case DB_MCELL_PLL:
        case DB_MCELL_HSCKMUX:
        case DB_MCELL_HWCLOCK:
        case DB_MCELL_PLL2: sources++; break;
        default: break;
        }
    }
    bool designFirm = dbIsDesignFirmZeb();
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        // Cells in the blank zone offer no network, except when the design is itself the firm one.
        if (dbgCellBlankZone(c) && !designFirm) continue;
        uint32_t type = vrCellMcellType(c);
        if (type == DB_MCELL_HSCKMUX) hsckmux++;
        else if (type == DB_MCELL_PLLMUX) pllmux++;
    }
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        uint16_t flags = dbgNetFlags(n);
        // A SERDES net that also requests a network is left out of this count.
        if ((flags & VR_NETFLAG_SERDES_CLOCK) && !(flags & VR_NETFLAG_USE_NETWORK)) serdes++;
    }
    uint16_t networks = (uint16_t)(hsckmux + pllmux);
    int32_t spare = (int32_t)networks - (int32_t)sources;
    // SERDES clocks may use what the other sources leave, but never more than the HSCKMUX cells.
    // With 5 HSCKMUX, 2 PLLMUX and 4 sources, 3 are left; with 1 source the spare 6 is capped at
    // 5. A negative spare also gives 5, but then the first check below already reports the
    // overrun.
    uint16_t left = (spare < 0 || spare > hsckmux) ? hsckmux : (uint16_t)spare;
    if ((uint16_t)(serdes + sources) > networks)
        vrFatal("NFatal Error: Total number of clock sources %d exceeds total number of networks %d available. "
                "Reduce the number of clocks in the design, or use the dont_use_network command in the ZCF file "
                "to disqualify one or more clock sources.",
                (int)(uint16_t)(serdes + sources), (int)networks);
    // The total can fit while this limit fails: with 2 HSCKMUX, 5 PLLMUX, no other sources and 3
    // SERDES clocks, 3 of 7 is accepted above, but just 2 are open to SERDES.
    if (serdes > left)
        vrFatal("NFatal Error: Total number of SERDES clock sources %d exceeds total number of networks %d "
                "available. Reduce the number of clocks in the design, or use the dont_use_network command in the "
                "ZCF file to disqualify one or more clock sources.",
                (int)serdes, (int)left);
}

void vrInsertSerdesGclkBuffers(void)
{
    uint8_t free = vrCountFreeClockNetworks();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net && free > 0; n = dbnNet_(n)) {
        uint16_t flags = dbgNetFlags(n);
        // The same pair of flags is tested as in the SERDES count of vrCheckClockNetworkCount, so
        // the nets buffered here are the ones counted there.
        if (!(flags & VR_NETFLAG_SERDES_CLOCK) || (flags & VR_NETFLAG_USE_NETWORK)) continue;
        if (vrAddGclkBuffer(n)) free--;
    }
}

/* The cell holds no gate (none counts as free). */
static bool vrCellHasNoGate(uint16_t cell)
{
    return cell == db0Cell || dbfCellGate(cell) == db0Gate;
}

uint8_t vrCountFreeClockNetworks(void)
{
    uint8_t count = 0;
    if (vrFamilyType() != 1) {
        for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
            if (!dbtCNDescExists(cnd)) continue;
            // Outside family type 1 a network is free when its HSCK wire starts at a HSCK cell and
            // neither that buffer cell nor the network's IO cell holds a gate. A network without
            // such a wire, or whose wire has no port, is not counted.
            uint32_t wire = dbfCNDescHSCKWire(cnd);
            if (wire == db0Wire) continue;
            uint32_t port = dbfWirePort(wire);
            uint16_t buffer = port == db0Port ? db0Cell : dboCellPort(port);
            if (buffer == db0Cell || vrCellMcellType(buffer) != DB_MCELL_HSCK) continue;
            if (vrCellHasNoGate(buffer) && vrCellHasNoGate(dboICellCNDesc(cnd))) count++;
        }
        return count;
    }
    // In family type 1 the free networks are found from the pads: empty CLOCK cells whose network
    // has an HSCK wire.
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (vrCellMcellType(c) != DB_MCELL_CLOCK || !vrCellHasNoGate(c)) continue;
        uint32_t cnd = dbfCellCNDesc(c);
        if (cnd != db0CNDesc && dbfCNDescHSCKWire(cnd) != db0Wire) count++;
    }
    // Each HSCKMUX gate uses up one network, placed or not. The test against zero matters because
    // the count is unsigned: 3 free pads and 4 such gates give 0 instead of wrapping to 255.
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (vrGateMcellType(g) == DB_MCELL_HSCKMUX && count > 0) count--;
    return count;
}

uint32_t vrClockFanout(uint32_t net)
{
    uint32_t fanout = 0;
    // After the optimizer has run, loads are counted on the net's ports; before that, on the
    // suggestions of its terminals.
    if (vrOptimizerHasRun()) {
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
            uint16_t mp = dboMportPort(p);
            if (dbtMportExists(mp) && dbgMportDirection(mp) == VR_DIR_IN && vrIsClockLoadMport(mp)) fanout++;
        }
        return fanout;
    }
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        uint16_t s = dbfMtermSugg(mterm);
        // A terminal counts when it has exactly one suggestion. One that could go on either QC or
        // F1 has no settled port yet and adds nothing.
        if (s == db0Sugg || dbnMtermSugg(s) != db0Sugg) continue;
        uint16_t mp = dboMportSugg(s);
        if (dbtMportExists(mp) && dbgMportDirection(mp) == VR_DIR_IN && vrIsClockLoadMport(mp)) fanout++;
    }
    return fanout;
}

uint32_t FindCandNet(void)
{
    int32_t debug = utIniGetInt("verifier", "vrDebug", 0);
    int32_t limit = utIniGetInt("Verifier", "max_clock_fanout_pre", 100);
    uint32_t best = db0Net;
    // The limit is the starting mark to beat, and the comparison is strict. With the default of
    // 100, a net of 100 loads is no candidate and one of 101 is; on a tie the earlier net stays.
    // The wider signed type keeps a negative limit comparable with the unsigned fanout.
    int64_t bestFanout = limit;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (vrIsSupplyNet(n)) continue;
        uint8_t clock = dbgNetClock(n);
        // Skipping marked nets lets vrMarkClockBufferNets call this repeatedly and get the next
        // best net each time.
        if (clock == VR_CLOCK_PAD || clock == VR_CLOCK_NETWORK || clock == VR_CLOCK_MARKED ||
            clock == VR_CLOCK_MARKED_HIDRIVE)
            continue;
        if (isIOControlNet(n) || dbgNetInverted(n)) continue;
        uint32_t fanout = vrClockFanout(n);
        if ((int64_t)fanout > bestFanout) {
            best = n;
            bestFanout = fanout;
        }
    }
    if (debug && best != db0Net)
        utLogDebug("vr:FindCandNet net %d name %s with %d fanout", (int)best, vrNetName(best), (int)bestFanout);
    return best;
}

void vrMarkClockBufferNets(void)
{
    uint8_t mode = (uint8_t)utIniGetInt("verifier", "InsertGClkBuffers", 0);
    uint8_t free = vrCountFreeClockNetworks();
    // Marks from an earlier run are undone before the new search, each back to the class it had,
    // because FindCandNet would otherwise skip those nets.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (dbgNetClock(n) == VR_CLOCK_MARKED) dbsNetClock(n, VR_CLOCK_NONE);
        else if (dbgNetClock(n) == VR_CLOCK_MARKED_HIDRIVE) dbsNetClock(n, VR_CLOCK_HIDRIVE);
    }
    if (mode == 0) {
        // No net is marked in this mode. The result is dropped, so what remains of the search is
        // its debug message.
        if (free > 0) FindCandNet();
        return;
    }
    if (mode == 1) {
        vrNote("NClock buffers will be inserted after placement.");
        return;
    }
    int marked = 0;
    // At most one net is marked per free network. With 2 free and candidates of 300, 200 and 150
    // loads, the nets of 300 and 200 are marked. The loop ends early when no net exceeds the
    // limit.
    for (uint8_t i = 0; i < free; i++) {
        uint32_t net = FindCandNet();
        if (net == db0Net) break;
        // The mark records whether the net was hi-drive or had no class, which is what allows the
        // reset above to restore it. Any other class here breaks what this function expects of
        // FindCandNet.
        uint8_t clock = dbgNetClock(net);
        if (clock == VR_CLOCK_HIDRIVE) dbsNetClock(net, VR_CLOCK_MARKED_HIDRIVE);
        else if (clock == VR_CLOCK_NONE) dbsNetClock(net, VR_CLOCK_MARKED);
        else utAssert(UT_FILE, (uint16_t)__LINE__, "dbgNetClock(net) == 0 || dbgNetClock(net) == 2");
        if (isIOControlNet(net)) utAssert(UT_FILE, (uint16_t)__LINE__, "!isIOControlNet(net)");
        utLogDebug("net %s marked for clock buffer insertion", vrNetName(net));
        marked++;
    }
    if (marked > 0) utLogDebug("%d nets marked for clock buffer insertion", marked);
}

void vrAfterClockBufferMarking(void)
{
}
