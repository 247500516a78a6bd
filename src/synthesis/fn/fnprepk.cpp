/*
** fnprepk.cpp -- the pre-packing fragment netlister (fnprepk.h).
*/
#include "fn/fnprepk.h"

#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fnfrag.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "hooks/hooks.h"

// Turns each used gate of the design into fragment instances whose ports sit on netlist nets.
// fnRunPrePackNetlister makes the top block, the top ports and the design's nets first, then
// fnNetlistGate chooses a builder by master-cell type. The I/O and clock builders sort a
// connection into absent, constant or real, and use that to leave out buffers nobody reads. In
// those cells buildFragPadIn runs before buildFragInReg, because it returns the net the register
// takes as input. The builders add to the shared fragment netlist, and fnDumpFragNetlist reads it
// back.
#define FN_PREPK_FILE "fn/fnprepk"

/* Master-port types of the I/O, clock and embedded-block cells. */
enum : uint32_t {
    FN_B_I1 = DB_MPORT_BIDIR_I1, FN_B_I2 = DB_MPORT_BIDIR_I2, FN_B_IE = DB_MPORT_BIDIR_IE,
    FN_B_IZ = DB_MPORT_BIDIR_IZ, FN_B_IZI = DB_MPORT_BIDIR_IZI, FN_B_IP = DB_MPORT_BIDIR_IP,
    FN_B_IQE = DB_MPORT_BIDIR_IQE, FN_B_IR = DB_MPORT_BIDIR_IR, FN_B_IQ = DB_MPORT_BIDIR_IQ,
    FN_B_ID = DB_MPORT_BIDIR_ID, FN_B_IC = DB_MPORT_BIDIR_IC, FN_I_IP = DB_MPORT_INPUT_IP,
    FN_I_IZ = DB_MPORT_INPUT_IZ, FN_I_IZI = DB_MPORT_INPUT_IZI, FN_I_IN = DB_MPORT_INPUT_IN,
    FN_I_IQE = DB_MPORT_INPUT_IQE, FN_I_IR = DB_MPORT_INPUT_IR, FN_I_IQ = DB_MPORT_INPUT_IQ,
    FN_I_ID = DB_MPORT_INPUT_ID, FN_I_IC = DB_MPORT_INPUT_IC, FN_C_IP = DB_MPORT_CLOCK_IP,
    FN_C_IZ = DB_MPORT_CLOCK_IZ, FN_C_IZI = DB_MPORT_CLOCK_IZI, FN_C_IN = DB_MPORT_CLOCK_IN,
    FN_C_IC = DB_MPORT_CLOCK_IC, FN_C_IQE = DB_MPORT_CLOCK_IQE, FN_C_IR = DB_MPORT_CLOCK_IR,
    FN_C_IQ = DB_MPORT_CLOCK_IQ, FN_C_ID = DB_MPORT_CLOCK_ID, FN_C_IQC = DB_MPORT_CLOCK_IQC,
    FN_H_IZ = DB_MPORT_HSCK_IZ, FN_H_IC = DB_MPORT_HSCK_IC, FN_XI_IZ = DB_MPORT_ZEBXIN_IZ,
    FN_XI_IP = DB_MPORT_ZEBXIN_IP, FN_XO_IP = DB_MPORT_ZEBXOUT_IP, FN_XO_I1 = DB_MPORT_ZEBXOUT_I1,
    FN_Z_XCLKIN = DB_MPORT_ZEB_ZEBXCLKIN, FN_Z_XCLKOUT = DB_MPORT_ZEB_ZEBXCLKOUT, FN_Z_OUT = DB_MPORT_ZEB_ZEBOUT,
    FN_Z_IN = DB_MPORT_ZEB_ZEBIN, FN_Z_OUTPUT = DB_MPORT_ZEB_ZEBOUTPUT, FN_Z_INPUT = DB_MPORT_ZEB_ZEBINPUT,
    FN_Z_BIPUT = DB_MPORT_ZEB_ZEBBIPUT, FN_CB_IC = DB_MPORT_CLOCKB_IC, FN_CB_IP = DB_MPORT_CLOCKB_IP,
    FN_XC_IZ = DB_MPORT_ZEBXCLKIN_IZ, FN_XC_IC = DB_MPORT_ZEBXCLKIN_IC,
};

/* Master-cell types with a builder. */
enum : uint32_t {
    FN_MC_LOGIC = 1, FN_MC_BIDIR = 2, FN_MC_INPUT = 3, FN_MC_CLOCK = 6, FN_MC_HSCK = 7, FN_MC_RAM = 10,
    FN_MC_ZEBXIN = 11, FN_MC_ZEBXOUT = 12, FN_MC_ZEB = 13, FN_MC_CLOCKB = 19, FN_MC_ZEBXCLKIN = 20,
};

/* --- reading a gate's connections -------------------------------------- */

static uint32_t fnTieOffOf(uint32_t mtype)
{
    uint16_t mport = fnIndexedMport(mtype);
    return mport == FN_NONE16 ? FN_NONE : dboUNetMport(mport);
}

// The net a port reads. The tie-off stands in only when the connection is missing; a connection
// that is present but has no net gives FN_NONE, so callers must expect that value.
static uint32_t fnEffective(uint16_t gate, uint32_t mtype)
{
    fnConn c = fnqConnection(gate, mtype);
    return c.present ? c.net : fnTieOffOf(mtype);
}

// FN_NONE is ruled out first, so an absent net cannot match a design VCC or GND that is itself
// FN_NONE.
static bool fnConstant(uint32_t net)
{
    return net != FN_NONE && (net == fnDesignVcc() || net == fnDesignGnd());
}

// Splits nets three ways for the builders: absent, constant and real. Not real therefore does not
// mean constant, and code that needs to know which must ask further.
static bool fnReal(uint32_t net)
{
    return net != FN_NONE && !fnConstant(net);
}

// Looks at the gate's own connection and ignores the tie-off, unlike fnEffective, so an open port
// never counts as real here.
static bool fnRealOn(uint16_t gate, uint32_t mtype)
{
    return fnReal(fnqConnection(gate, mtype).net);
}

static uint32_t fnInst(uint32_t mfragType, uint16_t gate)
{
    return fnBuildFragOf(mfragType, gate);
}

// With nlNet left out, no net is imposed on the port. The result matters to buildFragPadIn, which
// passes it on as the internal node's net.
static uint32_t fnJoin(uint16_t gate, uint32_t mtype, uint32_t inst, uint32_t ntype, uint32_t nlNet = FN_NONE)
{
    return fnBuildPortOf(gate, mtype, inst, ntype, nlNet);
}

static uint16_t fnMcellType(uint16_t gate)
{
    return (uint16_t)dbgMcellType(dboMcellMgate(dboMgateGate(gate)));
}

/* --- I/O and clock cells ------------------------------------------------ */

bool bidirOutputUsed(uint16_t gate)
{
    // The order of the tests decides. A real net on IE or on the pad IP settles the answer as
    // used, even with IE on GND in the second case. Only then does an enable at GND, connected or
    // tied off, mean the driver is off.
    uint32_t ie = fnEffective(gate, FN_B_IE);
    if (fnReal(ie)) return true;
    if (fnRealOn(gate, FN_B_IP)) return true;
    if (ie != FN_NONE && ie == fnDesignGnd()) return false;
    // The enable is now constant VCC or has no net, so the data inputs decide. An open input
    // equals its tie-off and says nothing unless that tie-off is a real net. With a tie-off of
    // VCC, an I1 wired to GND differs from it and marks the output used.
    for (uint32_t mtype : {FN_B_I1, FN_B_I2}) {
        uint32_t eff = fnEffective(gate, mtype);
        if (fnReal(eff) || eff != fnTieOffOf(mtype)) return true;
    }
    return false;
}

// Builds the pad's input buffer and returns the net of the internal node for the register. The
// result is FN_NONE when nothing was built or the cell is not split, so it does not tell whether a
// buffer exists.
uint32_t buildFragPadIn(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType,
                        uint32_t internalType, uint32_t regOutType)
{
    bool split = fnSplitLogicCell();
    uint32_t iz = fnqConnection(gate, outType).net;
    uint32_t iq = split ? fnqConnection(gate, regOutType).net : FN_NONE;
    // Either reader keeps the buffer: on a split cell, IZ on VCC with IQ on a real net still
    // builds it for the register. On an unsplit cell iq stays FN_NONE, so IZ alone decides.
    if (!fnReal(iz) && (iq == FN_NONE || fnConstant(iq))) return FN_NONE;
    uint32_t inst = fnInst(mfragType, gate);
    fnJoin(gate, inType, inst, FN_BUF_A);
    if (!split) {
        fnJoin(gate, outType, inst, FN_BUF_Z);
        return FN_NONE;
    }
    // The buffer to IZ and the register both start from this one net, so it has to be made before
    // either of them.
    uint32_t internal = fnJoin(gate, internalType, inst, FN_BUF_Z);
    if (fnReal(iz)) buildBufFrag(gate, FN_FRAG_IZB, internalType, outType, internal);
    return internal;
}

// Builds the input register unless it is known to be useless. A real output net skips the tests
// below; without one, the register is dropped when it folds to GND or when its output is wired to
// a constant.
uint32_t buildFragInReg(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType,
                        uint32_t resetType, uint32_t clockType, uint32_t outType, uint32_t inNLNet)
{
    fnConn out = fnqConnection(gate, outType);
    if (!fnReal(out.net)) {
        /* the register folds to GND when its enable never loads it */
        fnConn en = fnqConnection(gate, enableType);
        // The reset counts only when the enable is neither a real net nor GND. For example, with
        // IQ open, an enable on GND drops the register, an enable on VCC drops it only if the
        // reset is on VCC, and an enable on a real net keeps it whatever the reset.
        fnConn reset = fnqConnection(gate, resetType);
        bool gnd;
        if (en.present && fnReal(en.net))
            gnd = false;
        else if (en.present && en.net != FN_NONE && en.net == fnDesignGnd())
            gnd = true;
        else
            gnd = reset.present && reset.net != FN_NONE && reset.net == fnDesignVcc();
        if (gnd || (out.present && fnConstant(out.net))) return FN_NONE;
    }
    return fnBuildEnRegFrags(gate, inType, enableType, dataType, resetType, clockType, outType, FN_FRAG_IQ, FN_FRAG_IQE,
                             inNLNet, FN_NONE, FN_NONE);
}

void buildFragBidir(uint16_t gate)
{
    if (bidirOutputUsed(gate)) {
        uint32_t bp = fnInst(FN_FRAG_BP, gate);
        fnJoin(gate, FN_B_I1, bp, FN_OUT_A);
        fnJoin(gate, FN_B_I2, bp, FN_OUT_B);
        fnJoin(gate, FN_B_IE, bp, FN_OUT_E);
        fnJoin(gate, FN_B_IP, bp, FN_OUT_Z);
    }
    uint32_t r = buildFragPadIn(gate, FN_FRAG_BZ, FN_B_IP, FN_B_IZ, FN_B_IZI, FN_B_IQ);
    // The register is tried even when the pad part returned FN_NONE, which then goes in as its
    // input net; buildFragInReg makes its own decision from the enable, reset and output.
    if (fnSplitLogicCell()) buildFragInReg(gate, FN_B_IZI, FN_B_IQE, FN_B_ID, FN_B_IR, FN_B_IC, FN_B_IQ, r);
}

void buildFragInput(uint16_t gate)
{
    uint32_t r = buildFragPadIn(gate, FN_FRAG_IZ, FN_I_IP, FN_I_IZ, FN_I_IZI, FN_I_IQ);
    // The inverter starts at the pad, not at the internal node, so IN can be used while IZ and IQ
    // are not.
    if (fnRealOn(gate, FN_I_IN)) {
        uint32_t inv = fnInst(FN_FRAG_IN, gate);
        fnJoin(gate, FN_I_IP, inv, FN_INV_A);
        fnJoin(gate, FN_I_IN, inv, FN_INV_Z);
    }
    if (fnSplitLogicCell()) buildFragInReg(gate, FN_I_IZI, FN_I_IQE, FN_I_ID, FN_I_IR, FN_I_IC, FN_I_IQ, r);
}

void buildFragClock(uint16_t gate)
{
    if (fnRealOn(gate, FN_C_IN)) {
        uint32_t inv = fnInst(FN_FRAG_IN, gate);
        fnJoin(gate, FN_C_IP, inv, FN_INV_A);
        fnJoin(gate, FN_C_IN, inv, FN_INV_Z);
    }
    uint32_t r = buildFragPadIn(gate, FN_FRAG_IZ, FN_C_IP, FN_C_IZ, FN_C_IZI, FN_C_IQ);
    // IC is an output of the clock cell, buffered straight from the pad, whereas the input and
    // bidirectional cells pass their IC to the register as its clock.
    if (fnRealOn(gate, FN_C_IC)) {
        uint32_t buf = fnInst(FN_FRAG_IC, gate);
        fnJoin(gate, FN_C_IP, buf, FN_BUF_A);
        fnJoin(gate, FN_C_IC, buf, FN_BUF_Z);
    }
    /* the clock cell's register is clocked by IQC */
    if (fnSplitLogicCell()) buildFragInReg(gate, FN_C_IZI, FN_C_IQE, FN_C_ID, FN_C_IR, FN_C_IQC, FN_C_IQ, r);
}

/* HSCK, CLOCKB and ZEBXCLKIN: one buffer when the output is used. */
static void buildFragSingleBuffer(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    // Only the output is tested: a used output gets its buffer even if the input is open.
    if (fnRealOn(gate, outType)) buildBufFrag(gate, mfragType, inType, outType, FN_NONE);
}

/* --- embedded-block buffers and blocks ---------------------------------- */

void buildFragXin(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    // Only the fragment type is checked, before the instance is made. inType merely selects the
    // message, so a caller pairing EXIN with the ports of EXOUT is not stopped by this test.
    if (mfragType != FN_FRAG_EXIN && mfragType != FN_FRAG_EXOUT)
        utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, inType == FN_XI_IP ? "MFEXIN == mfragType" : "MFEXOUT == mfragType");
    uint32_t inst = fnInst(mfragType, gate);
    fnBuildXinTermPorts(gate, inst, FN_PREPK_FILE, inType, outType, "fnprepk:buildFragXin: wrong mport type");
}

/* The embedded block's master netlist port type of a block master-port type. */
static uint32_t fnZebNLPortType(uint32_t mtype)
{
    // The default case has no return value and relies on utExit not coming back; a new block port
    // type needs its own case here.
    switch (mtype) {
    case FN_Z_IN: return 183;
    case FN_Z_OUT: return 184;
    case FN_Z_INPUT: return 185;
    case FN_Z_OUTPUT: return 186;
    case FN_Z_BIPUT: return 187;
    case FN_Z_XCLKIN: return 188;
    case FN_Z_XCLKOUT: return 189;
    default: utExit("fnprepk:buildFragZeb: wrong mport type");
    }
}

// Gives the block one netlist port for each master port reached through its terminals. Unlike the
// buffers above, the instance is built whether or not its outputs are used, and unconnected ports
// are kept too.
void buildFragZeb(uint16_t gate)
{
    uint32_t inst = fnInst(FN_FRAG_ZEB, gate);
    if (dbgNLInstMfragType(inst) != FN_FRAG_ZEB) utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "MFZEB == mfragType");
    for (uint32_t term = dbfGateTerm(gate); term != FN_NONE; term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        // A net held by the master terminal takes precedence over the one on the gate's terminal,
        // which is read only when the former is absent.
        uint32_t net = dboUNetMterm(mterm) != FN_NONE ? dboUNetMterm(mterm) : dboNetTerm(term);
        uint32_t nl = FN_NONE;
        if (net != FN_NONE) nl = fnNetlistNetOf(net);
        // Holds because fnBuildDesignNetlistNets runs before the gates; building a block earlier
        // would fail here.
        if (net != FN_NONE && !dbtNLNetExists(nl))
            utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "!dbtNetExists(dbNet) || dbtNLNetExists(nlNet)");
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != FN_NONE16; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            uint32_t ntype = fnZebNLPortType(dbgMportType(mport));
            std::string name = dbSymText(dbgMportNameSym(mport));
            uint16_t mnl = fnBuildZebMNLPort(fnNetlist, ntype, name.c_str());
            // Master ports of a connected terminal share that terminal's net. On an open terminal
            // each asks for a net of its own: three open master ports make three calls.
            uint32_t portNet = net != FN_NONE ? nl : fnBuildGateMportNLNet(gate, mport, FN_NONE);
            dbBuildNLPort(mnl, inst, portNet, mport);
        }
    }
}

/* --- the run ------------------------------------------------------------- */

static void fnNetlistGate(uint16_t gate)
{
    switch (fnMcellType(gate)) {
    case FN_MC_LOGIC: buildFragLogic(gate); break;
    case FN_MC_BIDIR: buildFragBidir(gate); break;
    case FN_MC_INPUT: buildFragInput(gate); break;
    case FN_MC_CLOCK: buildFragClock(gate); break;
    case FN_MC_HSCK: buildFragSingleBuffer(gate, FN_FRAG_HS, FN_H_IC, FN_H_IZ); break;
    case FN_MC_RAM: buildFragRam(gate); break;
    case FN_MC_ZEBXIN: buildFragXin(gate, FN_FRAG_EXIN, FN_XI_IP, FN_XI_IZ); break;
    case FN_MC_ZEBXOUT: buildFragXin(gate, FN_FRAG_EXOUT, FN_XO_I1, FN_XO_IP); break;
    case FN_MC_ZEB: buildFragZeb(gate); break;
    case FN_MC_CLOCKB: buildFragSingleBuffer(gate, FN_FRAG_IC, FN_CB_IP, FN_CB_IC); break;
    case FN_MC_ZEBXCLKIN: buildFragSingleBuffer(gate, FN_FRAG_EXCLKIN, FN_XC_IC, FN_XC_IZ); break;
    default: break;
    }
}

int fnRunPrePackNetlister(bool showProgress)
{
    // Read outside the recovery point, so an error raised here is not turned into the return value
    // 1.
    int32_t debug = dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug");
    utStatus("Fragment-Level Netlister begin...");
    bool ran = utProtect(FN_PREPK_FILE, (uint16_t)__LINE__, [&] {
        // These three steps come before the gates, whose builders look up the netlist nets made
        // here.
        fnStartTopBlock();
        fnTopPortsOfGates(fnPadMportType);
        fnBuildDesignNetlistNets();
        uint32_t done = 0;
        for (uint16_t gate = dbfUsedGate(); gate != FN_NONE16; gate = dbnUsedGate(gate)) {
            fnNetlistGate(gate);
            // Gates whose cell type has no builder are counted as well, so the final position
            // equals the number of used gates.
            if (showProgress) hkSetProgressPos(++done);
        }
        // The abort flag is looked at only after the loop, so setting it does not cut the walk
        // short. An aborted run still returns 0, and a caller that cares must test the flag
        // itself.
        if (!utAbortFlag) {
            if (debug & 2) fnDumpFragNetlist();
            utStatus("Fragment-Level Netlister complete");
        } else {
            utStatus("Fragment-Level Netlister aborted!");
        }
    });
    return ran ? 0 : 1;
}

void fnDumpFragNetlist(void)
{
    uint16_t root = dbfNetlistRootNLBlock(fnNetlist);
    // A netlist without a root block prints nothing, so the dump can be called before a run has
    // filled it.
    if (root == FN_NONE16 || !dbtNLBlockExists(root)) return;
    for (uint32_t inst = dbfNLBlockSubNLInst(root); inst != FN_NONE; inst = dbnNLBlockSubNLInst(inst)) {
        if (dbgNLInstType(inst) != 1) continue;
        utLogDebug("Frag: %s, Mfrag: %s", fnStringText(dbgNLInstNameStr(inst)).c_str(),
                   fngMfragTypeName(dbgNLInstMfragType(inst)));
        for (uint32_t port = dbfNLInstNLPort(inst); port != FN_NONE; port = dbnNLInstNLPort(port)) {
            uint32_t net = dboNLNetNLPort(port);
            // Ports without a net are skipped, since the lines below read the net's name or
            // number.
            if (net == FN_NONE) continue;
            uint16_t mnl = dboMNLPortNLPort(port);
            if (fnMakeNames)
                utLogDebug("   Port: %u, Mport: %s, NetName: %s, Net:%u", port, dbSymText(dbgMNLPortNameSym(mnl)),
                           fnStringText(dbgNLNetNameStr(net)).c_str(), net);
            else
                utLogDebug("   Port: %u, Mport: %u, NetName: NULL, Net:%u", port, (unsigned)mnl, net);
        }
    }
}
