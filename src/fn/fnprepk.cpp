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

// Turns the design's used gates into a netlist of fragment instances before packing. The run first
// makes the top block with its pad ports, then the netlist nets of the design nets, and only then
// visits the gates, because the builders rely on that block and those nets. Each gate goes by its
// master-cell type to a builder, which creates instances and joins their ports to nets.
// Bidirectional, input and clock cells share one builder for the pad input and one for its
// register; on the split cell the internal net returned by the first feeds the second.
#define FN_PREPK_FILE "fn/fnprepk"

/* Master-port types of the I/O, clock and embedded-block cells that the
   chip database does not name (the others are its DB_MPORT_*). */
enum : uint32_t {
    FN_I_IZ = 473, FN_I_IZI = 474, FN_I_IN = 475, FN_I_IQE = 476, FN_I_IR = 477,
    FN_C_IZ = 482, FN_C_IZI = 483, FN_C_IN = 484, FN_C_IQE = 486, FN_C_IR = 487,
    FN_H_IZ = 492, FN_H_IC = 493,
    FN_XI_IZ = 243, FN_XO_I1 = 246,
    FN_Z_XCLKOUT = 495, FN_Z_OUT = 496, FN_Z_IN = 497, FN_Z_OUTPUT = 504, FN_Z_INPUT = 505, FN_Z_BIPUT = 506,
    FN_XC_IZ = 239, FN_XC_IC = 240,
};

/* --- reading a gate's connections -------------------------------------- */

static bool fnConstant(uint32_t net)
{
    // No net is not a constant; testing for it first keeps it from matching a VCC or GND net that
    // is itself none.
    return net != FN_NONE && (net == fnDesignVcc() || net == fnDesignGnd());
}

// Reads the terminal's own net and ignores the tie-off, so a pin without a terminal never counts
// as real.
static bool fnRealOn(uint16_t gate, uint32_t mtype)
{
    return fnIsRealNet(fnqConnection(gate, mtype).net);
}

static uint32_t fnGndNLNet(void)
{
    return dbgNetlistNetGnd(fnNetlist);
}

static uint16_t fnMcellType(uint16_t gate)
{
    return (uint16_t)dbgMcellType(dboMcellMgate(dboMgateGate(gate)));
}

/* --- I/O and clock cells ------------------------------------------------ */

bool bidirOutputUsed(uint16_t gate)
{
    // The order of the tests matters. A real enable or a real pad net settles the question as
    // used, and only then can an enable on GND settle it as unused. What remains is an enable that
    // is constant but not GND, or none, where the data inputs decide.
    uint32_t ie = fnEffectiveNet(gate, DB_MPORT_BIDIR_IE);
    if (fnIsRealNet(ie)) return true;
    if (fnRealOn(gate, DB_MPORT_BIDIR_IP)) return true;
    if (ie != FN_NONE && ie == fnDesignGnd()) return false;
    for (uint32_t mtype : {DB_MPORT_BIDIR_I1, DB_MPORT_BIDIR_I2}) {
        uint32_t eff = fnEffectiveNet(gate, mtype);
        // An input without a terminal yields its own tie-off and so does not count. An input wired
        // to VCC whose tie-off is GND differs from it and makes the output used.
        if (fnIsRealNet(eff) || eff != fnTieOff(mtype)) return true;
    }
    return false;
}

// Builds the buffer from the pad into the cell. Only the split cell returns a net, the internal
// one that the input register then takes as data; otherwise the buffer drives the output port
// directly and the result is none.
uint32_t buildFragPadIn(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType,
                        uint32_t internalType, uint32_t regOutType)
{
    bool split = fnSplitLogicCell();
    uint32_t iz = fnqConnection(gate, outType).net;
    uint32_t iq = split ? fnqConnection(gate, regOutType).net : FN_NONE;
    // Without a real direct output, the buffer is still needed when the register output has a net
    // that is not constant. On the unsplit cell iq is none, so the direct output alone decides.
    if (!fnIsRealNet(iz) && (iq == FN_NONE || fnConstant(iq))) return FN_NONE;
    uint32_t inst = fnFrag(mfragType, gate);
    fnPort(gate, inType, inst, FN_BUF_A);
    if (!split) {
        fnPort(gate, outType, inst, FN_BUF_Z);
        return FN_NONE;
    }
    uint32_t internal = fnPort(gate, internalType, inst, FN_BUF_Z);
    // The second buffer serves only the direct output; a gate that uses just the register output
    // gets the first buffer alone.
    if (fnIsRealNet(iz)) buildBufFrag(gate, FN_FRAG_IZB, internalType, outType, internal);
    return internal;
}

// Builds the input register as an enable mux in front of a flip-flop and returns the net of its
// output, or none when the register is left out.
uint32_t buildFragInReg(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType,
                        uint32_t resetType, uint32_t clockType, uint32_t outType, uint32_t inNLNet)
{
    fnConn out = fnqConnection(gate, outType);
    // A register with a real output net is built whatever its enable and reset are; the folding
    // tests apply only to the other cases.
    if (!fnIsRealNet(out.net)) {
        /* the register folds to GND when its enable never loads it */
        fnConn en = fnqConnection(gate, enableType);
        fnConn reset = fnqConnection(gate, resetType);
        bool gnd;
        if (en.present && fnIsRealNet(en.net))
            gnd = false;
        else if (en.present && en.net != FN_NONE && en.net == fnDesignGnd())
            gnd = true;
        else
            gnd = reset.present && reset.net != FN_NONE && reset.net == fnDesignVcc();
        // An output on VCC or GND also needs no register. An unconnected output alone does not
        // stop the build: with the enable on VCC and no reset on VCC the register is still made.
        if (gnd || (out.present && fnConstant(out.net))) return FN_NONE;
    }
    // With B and D on GND the mux gives S ? C : A. Enable 1 therefore loads the pad value from C,
    // and enable 0 feeds the register's own output back through A, which holds it.
    uint32_t mux = fnFrag(FN_FRAG_IQE, gate);
    // The output net is obtained here, before the flip-flop exists, and handed to its Q port at
    // the end; that shared net closes the feedback loop.
    uint32_t q = fnPort(gate, outType, mux, FN_MUX2_A);
    fnPort(gate, 0, mux, FN_MUX2_B, fnGndNLNet());
    // When the pad builder returned none, this port falls back to the gate's own connection on the
    // input type.
    fnPort(gate, inType, mux, FN_MUX2_C, inNLNet);
    fnPort(gate, 0, mux, FN_MUX2_D, fnGndNLNet());
    fnPort(gate, enableType, mux, FN_MUX2_S);
    uint32_t d = fnPort(gate, dataType, mux, FN_MUX2_Z);
    uint32_t ff = fnFrag(FN_FRAG_IQ, gate);
    // The net returned for the mux output is passed on explicitly so that the mux and the D input
    // meet on the same one.
    fnPort(gate, dataType, ff, FN_FF_D, d);
    fnPort(gate, clockType, ff, FN_FF_C);
    // The callers supply a reset pin but no set pin, so set is held at 0.
    fnPort(gate, 0, ff, FN_FF_S, fnGndNLNet());
    fnPort(gate, resetType, ff, FN_FF_R);
    fnPort(gate, outType, ff, FN_FF_Q, q);
    return q;
}

void buildFragBidir(uint16_t gate)
{
    if (bidirOutputUsed(gate)) {
        uint32_t bp = fnFrag(FN_FRAG_BP, gate);
        fnPort(gate, DB_MPORT_BIDIR_I1, bp, FN_OUT_A);
        fnPort(gate, DB_MPORT_BIDIR_I2, bp, FN_OUT_B);
        fnPort(gate, DB_MPORT_BIDIR_IE, bp, FN_OUT_E);
        fnPort(gate, DB_MPORT_BIDIR_IP, bp, FN_OUT_Z);
    }
    // The pad buffer must come before the register, which needs the internal net it returns.
    uint32_t r =
        buildFragPadIn(gate, FN_FRAG_BZ, DB_MPORT_BIDIR_IP, DB_MPORT_BIDIR_IZ, DB_MPORT_BIDIR_IZI, DB_MPORT_BIDIR_IQ);
    if (fnSplitLogicCell())
        buildFragInReg(gate, DB_MPORT_BIDIR_IZI, DB_MPORT_BIDIR_IQE, DB_MPORT_BIDIR_ID, DB_MPORT_BIDIR_IR,
                       DB_MPORT_BIDIR_IC, DB_MPORT_BIDIR_IQ, r);
}

/* The inverted pad input of an input or clock cell, when its output is used. */
static void buildFragPadInverter(uint16_t gate, uint32_t padType, uint32_t outType)
{
    // The inverter takes the pad directly, so it does not depend on whether the pad input buffer
    // was built.
    if (!fnRealOn(gate, outType)) return;
    uint32_t inv = fnFrag(FN_FRAG_IN, gate);
    fnPort(gate, padType, inv, FN_INV_A);
    fnPort(gate, outType, inv, FN_INV_Z);
}

void buildFragInput(uint16_t gate)
{
    uint32_t r = buildFragPadIn(gate, FN_FRAG_IZ, DB_MPORT_INPUT_IP, FN_I_IZ, FN_I_IZI, DB_MPORT_INPUT_IQ);
    buildFragPadInverter(gate, DB_MPORT_INPUT_IP, FN_I_IN);
    if (fnSplitLogicCell())
        buildFragInReg(gate, FN_I_IZI, FN_I_IQE, DB_MPORT_INPUT_ID, FN_I_IR, DB_MPORT_INPUT_IC, DB_MPORT_INPUT_IQ, r);
}

void buildFragClock(uint16_t gate)
{
    buildFragPadInverter(gate, DB_MPORT_CLOCK_IP, FN_C_IN);
    uint32_t r = buildFragPadIn(gate, FN_FRAG_IZ, DB_MPORT_CLOCK_IP, FN_C_IZ, FN_C_IZI, DB_MPORT_CLOCK_IQ);
    // The clock output has its own buffer from the pad, separate from the direct and the inverted
    // outputs.
    if (fnRealOn(gate, DB_MPORT_CLOCK_IC)) {
        uint32_t buf = fnFrag(FN_FRAG_IC, gate);
        fnPort(gate, DB_MPORT_CLOCK_IP, buf, FN_BUF_A);
        fnPort(gate, DB_MPORT_CLOCK_IC, buf, FN_BUF_Z);
    }
    /* the clock cell's register is clocked by IQC */
    if (fnSplitLogicCell())
        buildFragInReg(gate, FN_C_IZI, FN_C_IQE, DB_MPORT_CLOCK_ID, FN_C_IR, DB_MPORT_CLOCK_IQC, DB_MPORT_CLOCK_IQ, r);
}

/* HSCK, CLOCKB and ZEBXCLKIN: one buffer when the output is used. */
static void buildFragSingleBuffer(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    if (fnRealOn(gate, outType)) buildBufFrag(gate, mfragType, inType, outType, FN_NONE);
}

/* --- embedded-block buffers and blocks ---------------------------------- */

/* The netlist net of a design net: the current netlist's, else a new one. */
static uint32_t fnNetlistNetOf(uint32_t net)
{
    uint32_t nl = dbqNLNetNetlistNet(fnNetlist, net);
    return nl != FN_NONE ? nl : fnBuildNetNLNet(net);
}

// Serves both directions of the embedded-block buffers: the caller names which master-port type is
// the input and which the output, and each terminal is matched against the two.
void buildFragXin(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    if (mfragType != FN_FRAG_EXIN && mfragType != FN_FRAG_EXOUT)
        utAssert(FN_PREPK_FILE, (uint16_t)__LINE__,
                 inType == DB_MPORT_ZEBXIN_IP ? "MFEXIN == mfragType" : "MFEXOUT == mfragType");
    uint32_t inst = fnFrag(mfragType, gate);
    // The buffer may have at most two terminals, one for each side; the check looks for a third.
    uint32_t first = dbfGateTerm(gate);
    if (first != FN_NONE && dbnGateTerm(first) != FN_NONE && dbtTermExists(dbnGateTerm(dbnGateTerm(first))))
        utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "!dbtTermExists(dbnGateTerm(dbnGateTerm(dbfGateTerm(gate))))");
    for (uint32_t term = first; term != FN_NONE; term = dbnGateTerm(term)) {
        uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
        if (sugg != FN_NONE16 && dbtSuggExists(dbnMtermSugg(sugg)))
            utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "!dbtSuggExists(dbnMtermSugg(sugg))");
        // A terminal without a suggestion gets type 0 and, matching neither side, ends the program
        // below.
        uint16_t mport = sugg == FN_NONE16 ? FN_NONE16 : dboMportSugg(sugg);
        uint32_t mtype = mport == FN_NONE16 ? 0 : dbgMportType(mport);
        uint32_t ntype;
        if (mtype == outType)
            ntype = FN_BUF_Z;
        else if (mtype == inType)
            ntype = FN_BUF_A;
        else
            utExit("fnprepk:buildFragXin: wrong mport type");
        uint32_t net = dboNetTerm(term);
        if (!dbtNetExists(net)) utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "dbtNetExists(dbNet)");
        uint32_t nl = fnNetlistNetOf(net);
        if (nl == FN_NONE) nl = fnBuildGateMportNLNet(gate, mport, FN_NONE);
        dbBuildNLPort(dbqMNLPortNetlistType(fnNetlist, ntype), inst, nl, mport);
    }
}

/* The embedded block's master netlist port type of a block master-port type. */
static uint32_t fnZebNLPortType(uint32_t mtype)
{
    switch (mtype) {
    case FN_Z_IN: return 183;
    case FN_Z_OUT: return 184;
    case FN_Z_INPUT: return 185;
    case FN_Z_OUTPUT: return 186;
    case FN_Z_BIPUT: return 187;
    case DB_MPORT_ZEB_ZEBXCLKIN: return 188;
    case FN_Z_XCLKOUT: return 189;
    default: utExit("fnprepk:buildFragZeb: wrong mport type");
    }
}

void buildFragZeb(uint16_t gate)
{
    uint32_t inst = fnFrag(FN_FRAG_ZEB, gate);
    if (dbgNLInstMfragType(inst) != FN_FRAG_ZEB) utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "MFZEB == mfragType");
    for (uint32_t term = dbfGateTerm(gate); term != FN_NONE; term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        // The net tied to the master terminal wins over the net on the gate's terminal, which is
        // used only when there is no such tie.
        uint32_t net = dboUNetMterm(mterm) != FN_NONE ? dboUNetMterm(mterm) : dboNetTerm(term);
        uint32_t nl = FN_NONE;
        if (net != FN_NONE) nl = fnNetlistNetOf(net);
        if (net != FN_NONE && !dbtNLNetExists(nl))
            utAssert(FN_PREPK_FILE, (uint16_t)__LINE__, "!dbtNetExists(dbNet) || dbtNLNetExists(nlNet)");
        // A terminal may suggest several master ports. Each gets its own instance port; when the
        // terminal has a net they share it, otherwise a net is requested for each port separately.
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != FN_NONE16; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            uint32_t ntype = fnZebNLPortType(dbgMportType(mport));
            std::string name = dbSymText(dbgMportNameSym(mport));
            // Several block pins can have the same port type, so the pin's name is passed as well
            // to tell them apart.
            uint16_t mnl = fnBuildZebMNLPort(fnNetlist, ntype, name.c_str());
            uint32_t portNet = net != FN_NONE ? nl : fnBuildGateMportNLNet(gate, mport, FN_NONE);
            dbBuildNLPort(mnl, inst, portNet, mport);
        }
    }
}

/* --- the run ------------------------------------------------------------- */

/* The pad master port of the pad cells that give the top block a port. */
static uint32_t fnPadMportType(uint32_t mcellType)
{
    switch (mcellType) {
    case DB_MCELL_BIDIR: return DB_MPORT_BIDIR_IP;
    case DB_MCELL_INPUT: return DB_MPORT_INPUT_IP;
    case DB_MCELL_CLOCK: return DB_MPORT_CLOCK_IP;
    case DB_MCELL_CLOCKB: return DB_MPORT_CLOCKB_IP;
    default: return 0;
    }
}

static void fnBuildTopBlock(void)
{
    // The block has to exist before the gates are netlisted, since the fragment instances are
    // placed in it.
    fnTopBlock = dbcNLBlockFreeFirst();
    dbsNLBlockNameSym(fnTopBlock, dbgDesignNameSym(dbDesign));
    dbsNLBlockType(fnTopBlock, 0);
    dbiNetlistNLBlock(fnNetlist, fnTopBlock);
    dbiNetlistRootNLBlock(fnNetlist, fnTopBlock);
    for (uint16_t gate = dbfUsedGate(); gate != FN_NONE16; gate = dbnUsedGate(gate)) {
        uint32_t padType = fnPadMportType(fnMcellType(gate));
        if (padType == 0) continue;
        uint32_t net = fnqConnection(gate, padType).net;
        // A pad that is unconnected or sits on VCC or GND gives the top block no port.
        if (!fnIsRealNet(net)) continue;
        uint16_t port = dbcMNLPortFreeFirst();
        dbsMNLPortNameSym(port, dbgNetNameSym(net));
        // The direction is copied from the cell's pad master port, while the name comes from the
        // design net.
        dbsMNLPortDirection(port, dbgMportDirection(fnIndexedMport(padType)));
        dbsMNLPortType(port, 0);
        dbiNLBlockMNLPort(fnTopBlock, port);
    }
}

static void fnBuildNetlistNets(void)
{
    uint32_t vcc = fnDesignVcc(), gnd = fnDesignGnd();
    // Recording the VCC and GND nets during this walk is what lets the builders tie unused mux and
    // flip-flop inputs to GND later.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        uint32_t nl = fnBuildNetNLNet(net);
        if (net == vcc) dbsNetlistNetVcc(fnNetlist, nl);
        if (net == gnd) dbsNetlistNetGnd(fnNetlist, nl);
    }
}

static void fnNetlistGate(uint16_t gate)
{
    // Cell types not listed here add nothing to the netlist and raise no error.
    switch (fnMcellType(gate)) {
    case DB_MCELL_LOGIC: buildFragLogic(gate); break;
    case DB_MCELL_BIDIR: buildFragBidir(gate); break;
    case DB_MCELL_INPUT: buildFragInput(gate); break;
    case DB_MCELL_CLOCK: buildFragClock(gate); break;
    case DB_MCELL_HSCK: buildFragSingleBuffer(gate, FN_FRAG_HS, FN_H_IC, FN_H_IZ); break;
    case DB_MCELL_RAM: buildFragRam(gate); break;
    case DB_MCELL_ZEBXIN: buildFragXin(gate, FN_FRAG_EXIN, DB_MPORT_ZEBXIN_IP, FN_XI_IZ); break;
    // Here the pad is the output side, the reverse of the ZEBXIN case above.
    case DB_MCELL_ZEBXOUT: buildFragXin(gate, FN_FRAG_EXOUT, FN_XO_I1, DB_MPORT_ZEBXOUT_IP); break;
    case DB_MCELL_ZEB: buildFragZeb(gate); break;
    case DB_MCELL_CLOCKB: buildFragSingleBuffer(gate, FN_FRAG_IC, DB_MPORT_CLOCKB_IP, DB_MPORT_CLOCKB_IC); break;
    case DB_MCELL_ZEBXCLKIN: buildFragSingleBuffer(gate, FN_FRAG_EXCLKIN, FN_XC_IC, FN_XC_IZ); break;
    default: break;
    }
}

// Returns 0 when the protected body ran to its end and 1 otherwise. An abort flag found after the
// loop changes the closing message and skips the dump, but the result is still 0.
int fnRunPrePackNetlister(bool showProgress)
{
    int32_t debug = dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug");
    utStatus("Fragment-Level Netlister begin...");
    bool ran = utProtect(FN_PREPK_FILE, (uint16_t)__LINE__, [&] {
        fnBuildTopBlock();
        // The nets must be ready before the first gate, because the register builder reads the
        // netlist's GND net.
        fnBuildNetlistNets();
        uint32_t done = 0;
        for (uint16_t gate = dbfUsedGate(); gate != FN_NONE16; gate = dbnUsedGate(gate)) {
            fnNetlistGate(gate);
            if (showProgress) hkSetProgressPos(++done);
        }
        if (!utAbortFlag) {
            // Debug bit 2 asks for the dump, which is written only after a run that was not
            // aborted.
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
    // Without a root block there is nothing to list, so the dump ends quietly.
    if (root == FN_NONE16 || !dbtNLBlockExists(root)) return;
    for (uint32_t inst = dbfNLBlockSubNLInst(root); inst != FN_NONE; inst = dbnNLBlockSubNLInst(inst)) {
        // Only instances of type 1 are listed; ports without a net are left out further down.
        if (dbgNLInstType(inst) != 1) continue;
        utLogDebug("Frag: %s, Mfrag: %s", fnStringText(dbgNLInstNameStr(inst)).c_str(),
                   fngMfragTypeName(dbgNLInstMfragType(inst)));
        for (uint32_t port = dbfNLInstNLPort(inst); port != FN_NONE; port = dbnNLInstNLPort(port)) {
            uint32_t net = dboNLNetNLPort(port);
            if (net == FN_NONE) continue;
            uint16_t mnl = dboMNLPortNLPort(port);
            // Net names are looked up only when name making is on; otherwise the line gives the
            // master port's number and a fixed NULL for the name.
            if (fnMakeNames)
                utLogDebug("   Port: %u, Mport: %s, NetName: %s, Net:%u", port, dbSymText(dbgMNLPortNameSym(mnl)),
                           fnStringText(dbgNLNetNameStr(net)).c_str(), net);
            else
                utLogDebug("   Port: %u, Mport: %u, NetName: NULL, Net:%u", port, (unsigned)mnl, net);
        }
    }
}
