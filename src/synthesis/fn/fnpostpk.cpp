/*
** fnpostpk.cpp -- the post-packing fragment netlister (fnpostpk.h), the
** anchor ports of post-packing fragments and getValidMuxPort (fnfrag.h).
*/
#include "fn/fnpostpk.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbmports.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fndelay.h"
#include "fn/fnfrag.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"

// Turns the used cells of a packed design into a netlist of fragments and tells which cell port
// stands for a given fragment. A run starts the top block, makes the top ports and the design's
// netlist nets, then sends each used cell by its master-cell type to a builder; naming of inverted
// nets, delays and the debug dump come last. The builders share the current netlist fnNetlist, so
// they work only within a started run. The anchor functions are separate lookups that build
// nothing, and they hand over to the later families' versions when fnLaterFamilies is set.
#define FN_POSTPK_FILE "fn/fnpostpk"

namespace {

/* Fragment types the anchors and builders name. */
enum : uint32_t {
    P_LA = 0, P_LF = 1, P_LO = 2, P_LN = 3, P_LQ = 4, P_BZ = 5, P_BP = 6, P_IZ = 7, P_IN = 8, P_IC = 9,
    P_LOS = 10, P_LMS = 11, P_LNS = 12, P_IQE = 13, P_IQ = 14, P_AB = 15, P_FB = 16, P_NB = 17, P_OB = 18,
    P_HS = 19, P_IZB = 20, P_EXIN = 25, P_EXOUT = 26, P_ZEB = 27, P_EXCLKIN = 28,
};

/* Master-cell types. */
enum : uint32_t {
    P_MC_LOGIC = 1, P_MC_BIDIR = 2, P_MC_INPUT = 3, P_MC_CLOCK = 6, P_MC_HSCK = 7, P_MC_RAM = 10,
    P_MC_ZEBXIN = 11, P_MC_ZEBXOUT = 12, P_MC_ZEB = 13, P_MC_CLOCKB = 19, P_MC_ZEBXCLKIN = 20,
};

/* Master-port types of the cells (as in the pre-packing netlister). */
enum : uint32_t {
    P_A1 = DB_MPORT_LOGIC_A1, P_AZ = DB_MPORT_LOGIC_AZ, P_F1 = DB_MPORT_LOGIC_F1, P_FZ = DB_MPORT_LOGIC_FZ,
    P_D1 = DB_MPORT_LOGIC_D1, P_D2 = DB_MPORT_LOGIC_D2, P_E1 = DB_MPORT_LOGIC_E1, P_E2 = DB_MPORT_LOGIC_E2,
    P_NZ = DB_MPORT_LOGIC_NZ, P_B1 = DB_MPORT_LOGIC_B1, P_B2 = DB_MPORT_LOGIC_B2, P_C1 = DB_MPORT_LOGIC_C1,
    P_C2 = DB_MPORT_LOGIC_C2, P_OZ = DB_MPORT_LOGIC_OZ, P_QZ = DB_MPORT_LOGIC_QZ, P_OP = DB_MPORT_LOGIC_OP,
    P_OS = DB_MPORT_LOGIC_OS, P_MP = DB_MPORT_LOGIC_MP, P_MS = DB_MPORT_LOGIC_MS, P_NP = DB_MPORT_LOGIC_NP,
    P_NS = DB_MPORT_LOGIC_NS, P_B_I1 = DB_MPORT_BIDIR_I1, P_B_I2 = DB_MPORT_BIDIR_I2, P_B_IE = DB_MPORT_BIDIR_IE,
    P_B_IZ = DB_MPORT_BIDIR_IZ, P_B_IZI = DB_MPORT_BIDIR_IZI, P_B_IP = DB_MPORT_BIDIR_IP,
    P_B_IQE = DB_MPORT_BIDIR_IQE, P_B_IR = DB_MPORT_BIDIR_IR, P_B_IQ = DB_MPORT_BIDIR_IQ,
    P_B_ID = DB_MPORT_BIDIR_ID, P_B_IC = DB_MPORT_BIDIR_IC, P_I_IP = DB_MPORT_INPUT_IP, P_I_IZ = DB_MPORT_INPUT_IZ,
    P_I_IZI = DB_MPORT_INPUT_IZI, P_I_IN = DB_MPORT_INPUT_IN, P_I_IQE = DB_MPORT_INPUT_IQE,
    P_I_IR = DB_MPORT_INPUT_IR, P_I_IQ = DB_MPORT_INPUT_IQ, P_I_ID = DB_MPORT_INPUT_ID, P_I_IC = DB_MPORT_INPUT_IC,
    P_C_IP = DB_MPORT_CLOCK_IP, P_C_IZ = DB_MPORT_CLOCK_IZ, P_C_IZI = DB_MPORT_CLOCK_IZI,
    P_C_IN = DB_MPORT_CLOCK_IN, P_C_IC = DB_MPORT_CLOCK_IC, P_C_IQE = DB_MPORT_CLOCK_IQE,
    P_C_IR = DB_MPORT_CLOCK_IR, P_C_IQ = DB_MPORT_CLOCK_IQ, P_C_ID = DB_MPORT_CLOCK_ID,
    P_C_IQC = DB_MPORT_CLOCK_IQC, P_H_IZ = DB_MPORT_HSCK_IZ, P_H_IC = DB_MPORT_HSCK_IC,
    P_XI_IZ = DB_MPORT_ZEBXIN_IZ, P_XI_IP = DB_MPORT_ZEBXIN_IP, P_XO_IP = DB_MPORT_ZEBXOUT_IP,
    P_XO_I1 = DB_MPORT_ZEBXOUT_I1, P_CB_IC = DB_MPORT_CLOCKB_IC, P_CB_IP = DB_MPORT_CLOCKB_IP,
    P_XC_IZ = DB_MPORT_ZEBXCLKIN_IZ, P_XC_IC = DB_MPORT_ZEBXCLKIN_IC, P_R_RD0 = DB_MPORT_RAM_RD0,
};

/* Master netlist port types of P_BUF and P_OUT. */
enum : uint32_t { P_BUF_A = 27, P_BUF_Z = 28, P_OUT_A = 31, P_OUT_B = 32, P_OUT_E = 33, P_OUT_Z = 34 };

// FN_NONE means that the type has no indexed master port, or that the lookup on the cell found no
// port. Callers use the result both as a port and as a test of whether the cell has such a port.
uint32_t fnPortOfType(uint16_t cell, uint32_t mtype)
{
    uint16_t mport = fnIndexedMport(mtype);
    return mport == FN_NONE16 ? FN_NONE : dbqCellMportPort(cell, mport);
}

/* The first of the cell's ports on the types with a term joined, else
   the port of the last type tried. */
uint32_t fnSearchPorts(uint16_t cell, std::initializer_list<uint32_t> types)
{
    // List order is priority. For {B1, B2, C1, C2, OZ} with terms on C1 and OZ the result is C1.
    // With no term at all it is OZ's port, which may itself be FN_NONE, so a returned port is not
    // proof of a connection.
    uint32_t last = FN_NONE;
    for (uint32_t t : types) {
        last = fnPortOfType(cell, t);
        if (last != FN_NONE && fnqPortTerm(last) != FN_NONE) return last;
    }
    return last;
}

uint32_t fnCellMcellType(uint16_t cell)
{
    return dbgMcellType(dboMcellCell(cell));
}

/* The register ports of a split I/O or clock cell: input, enable, data,
   reset, clock, output. */
uint32_t fnRegisterAnchor(uint16_t cell)
{
    switch (fnCellMcellType(cell)) {
    case P_MC_BIDIR: return fnSearchPorts(cell, {P_B_IZI, P_B_IQE, P_B_ID, P_B_IR, P_B_IC, P_B_IQ});
    case P_MC_INPUT: return fnSearchPorts(cell, {P_I_IZI, P_I_IQE, P_I_ID, P_I_IR, P_I_IC, P_I_IQ});
    // Clock cells, and any type not named above, land here. The register's clock is IQC on these
    // cells, not IC, because IC is the port that anchors the P_IC fragment.
    default: return fnSearchPorts(cell, {P_C_IZI, P_C_IQE, P_C_ID, P_C_IR, P_C_IQC, P_C_IQ});
    }
}

uint32_t fnPadIzAnchor(uint16_t cell)
{
    switch (fnCellMcellType(cell)) {
    case P_MC_BIDIR: return fnPortOfType(cell, P_B_IZ);
    case P_MC_INPUT: return fnPortOfType(cell, P_I_IZ);
    default: return fnPortOfType(cell, P_C_IZ);
    }
}

bool fnRealNet(uint32_t net)
{
    // Tied-off outputs count as unused: a net that is VCC or GND gets the same answer as no net,
    // and the builders then leave out the buffer that would drive it.
    return net != FN_NONE && net != fnDesignVcc() && net != fnDesignGnd();
}

/* The design net of a cell's port, its master port's tie-off without one. */
uint32_t fnPortOrTieOffNet(uint32_t port, uint16_t mport)
{
    // The port's own net wins; the master port's tie-off is used both when the port is missing and
    // when it exists without a net. The result is still FN_NONE when there is no master port or it
    // has no tie-off.
    uint32_t net = port == FN_NONE ? FN_NONE : dboNetPort(port);
    return net != FN_NONE ? net : (mport == FN_NONE16 ? FN_NONE : dboUNetMport(mport));
}

} // namespace

uint32_t fnqFragAnchorPortOrlo(uint16_t cell, uint32_t mfragType, bool *known);
uint32_t getValidMuxPortOrlo(uint16_t cell, uint32_t mfragType);

uint32_t getValidMuxPort(uint16_t cell, uint32_t mfragType)
{
    if (fnLaterFamilies) return getValidMuxPortOrlo(cell, mfragType);
    uint32_t sel, low;
    bool aSide;
    switch (mfragType) {
    case P_LOS: sel = P_OP, low = P_OS, aSide = true; break;
    case P_LMS: sel = P_MP, low = P_MS, aSide = false; break;
    case P_LNS: sel = P_NP, low = P_NS, aSide = false; break;
    default: utExit("getValidMuxPort: Unknown fragment type");
    }
    // The test is whether the cell has the low port, not whether it is joined. With an MS port,
    // P_LMS gives MP if that has a term, else MS. Without one the mux is anchored on the logic
    // inputs instead: F1 to F6, then FZ.
    if (fnPortOfType(cell, low) != FN_NONE) return fnSearchPorts(cell, {sel, low});
    // P_A1 + n reaches the six inputs by arithmetic, as P_F1 + n does below, so the master-port
    // type values of each group must stay consecutive.
    if (aSide) return fnSearchPorts(cell, {P_A1, P_A1 + 1, P_A1 + 2, P_A1 + 3, P_A1 + 4, P_A1 + 5, P_AZ});
    return fnSearchPorts(cell, {P_F1, P_F1 + 1, P_F1 + 2, P_F1 + 3, P_F1 + 4, P_F1 + 5, P_FZ});
}

uint32_t fnqFragAnchorPort(uint16_t cell, uint32_t mfragType)
{
    if (fnLaterFamilies) {
        bool known = false;
        uint32_t port = fnqFragAnchorPortOrlo(cell, mfragType, &known);
        // A later-family lookup that leaves known false falls through to the table below, so types
        // common to both need no second entry there.
        if (known) return port;
    }
    switch (mfragType) {
    case P_LA: case P_AB: return fnSearchPorts(cell, {P_A1, P_A1 + 1, P_A1 + 2, P_A1 + 3, P_A1 + 4, P_A1 + 5, P_AZ});
    case P_LF: case P_FB: return fnSearchPorts(cell, {P_F1, P_F1 + 1, P_F1 + 2, P_F1 + 3, P_F1 + 4, P_F1 + 5, P_FZ});
    case P_LN: case P_NB: return fnSearchPorts(cell, {P_D1, P_D2, P_E1, P_E2, P_NZ});
    case P_LO: case P_OB: return fnSearchPorts(cell, {P_B1, P_B2, P_C1, P_C2, P_OZ});
    case P_LQ: return fnPortOfType(cell, P_QZ);
    // The split mux fragments have no fixed port; the choice depends on which select ports the
    // cell has.
    case P_LOS: case P_LMS: case P_LNS: return getValidMuxPort(cell, mfragType);
    case P_BP: return fnPortOfType(cell, P_B_IP);
    case P_BZ: case P_IZ: case P_IZB: return fnPadIzAnchor(cell);
    case P_IN: return fnPortOfType(cell, fnCellMcellType(cell) == P_MC_INPUT ? P_I_IN : P_C_IN);
    case P_IC: return fnPortOfType(cell, fnCellMcellType(cell) == P_MC_CLOCKB ? P_CB_IC : P_C_IC);
    case P_IQE: case P_IQ: return fnRegisterAnchor(cell);
    case P_HS: return fnPortOfType(cell, P_H_IZ);
    case P_EXCLKIN: return fnPortOfType(cell, P_XC_IZ);
    case P_EXIN: case P_EXOUT: case P_ZEB: return dbfCellPort(cell);
    default:
        // Fragment types not listed above are anchored by the cell: a RAM cell on RD0, any other
        // cell on its first port.
        if (fnCellMcellType(cell) == P_MC_RAM) return fnPortOfType(cell, P_R_RD0);
        return dbfCellPort(cell);
    }
}

/* --- builders whose post-packing form differs --------------------------- */

void buildFragBidirPostPacking(uint16_t cell)
{
    bool split = fnSplitLogicCell();
    uint32_t padNLNet = FN_NONE;
    bool bpBuilt = false;
    if (bidirOutputUsed(cell)) {
        // The output driver is built before the input side because its pad net, kept in padNLNet,
        // feeds the pad buffer of a split cell.
        uint32_t bp = fnBuildFragOf(P_BP, cell);
        fnBuildPortOf(cell, P_B_I1, bp, P_OUT_A, FN_NONE);
        fnBuildPortOf(cell, P_B_I2, bp, P_OUT_B, FN_NONE);
        fnBuildPortOf(cell, P_B_IE, bp, P_OUT_E, FN_NONE);
        padNLNet = fnBuildPortOf(cell, P_B_IP, bp, P_OUT_Z, FN_NONE);
        bpBuilt = true;
    }
    /* the pad buffer: on the split cell from the net FRAG_BP drives */
    uint32_t iz = fnqConnection(cell, P_B_IZ).net;
    // On an unsplit cell iq stays FN_NONE, so the register output plays no part in deciding
    // whether the pad buffer is needed.
    uint32_t iq = split ? fnqConnection(cell, P_B_IQ).net : FN_NONE;
    uint32_t r = FN_NONE;
    // Either reader is enough. A split cell with IZ tied to GND but a real net on IQ still needs
    // the pad buffer, since the register's input comes through it.
    if (fnRealNet(iz) || (iq != FN_NONE && fnRealNet(iq))) {
        uint32_t bz = fnBuildFragOf(P_BZ, cell);
        // Without an output driver padNLNet is still FN_NONE, so the buffer input is then built
        // with no net handed over, as on an unsplit cell.
        fnBuildPortOf(cell, P_B_IP, bz, P_BUF_A, split && bpBuilt ? padNLNet : FN_NONE);
        if (!split) {
            fnBuildPortOf(cell, P_B_IZ, bz, P_BUF_Z, FN_NONE);
        } else {
            // On the split cell the pad buffer drives IZI, not IZ. The net r it returns is shared:
            // it feeds both the second buffer, P_IZB, which drives IZ, and the input register.
            // P_IZB is left out when only the register reads the pad.
            r = fnBuildPortOf(cell, P_B_IZI, bz, P_BUF_Z, FN_NONE);
            if (fnRealNet(iz)) buildBufFrag(cell, P_IZB, P_B_IZI, P_B_IZ, r);
        }
    }
    // This call is made for every split cell, also when no pad buffer was built; r is then
    // FN_NONE.
    if (split) buildFragInReg(cell, P_B_IZI, P_B_IQE, P_B_ID, P_B_IR, P_B_IC, P_B_IQ, r);
}

void buildFragXinPostPacking(uint16_t cell, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    // The message names the fragment type expected for the direction, which is told from inType:
    // P_XI_IP belongs to the input side.
    if (mfragType != P_EXIN && mfragType != P_EXOUT)
        utAssert(FN_POSTPK_FILE, (uint16_t)__LINE__, inType == P_XI_IP ? "MFEXIN == mfragType" : "MFEXOUT == mfragType");
    uint32_t inst = fnBuildFragOf(mfragType, cell);
    for (auto [mtype, ntype] : {std::pair<uint32_t, uint32_t>{inType, P_BUF_A}, {outType, P_BUF_Z}}) {
        uint16_t mport = fnIndexedMport(mtype);
        uint32_t port = mport == FN_NONE16 ? FN_NONE : dbqCellMportPort(cell, mport);
        uint32_t net = fnPortOrTieOffNet(port, mport);
        uint32_t nl = net == FN_NONE ? FN_NONE : fnNetlistNetOf(net);
        // The port is built even without a net, with FN_NONE in its place, so the fragment has
        // both its input and its output port. The embedded block below instead skips its ports
        // that have no net.
        dbBuildNLPort(dbqMNLPortNetlistType(fnNetlist, ntype), inst, nl, mport);
    }
}

/* The embedded block's master netlist port type of a block master-port type. */
static uint32_t fnZebPortType(uint32_t mtype)
{
    switch (mtype) {
    case DB_MPORT_ZEB_ZEBIN: return 183;
    case DB_MPORT_ZEB_ZEBOUT: return 184;
    case DB_MPORT_ZEB_ZEBINPUT: return 185;
    case DB_MPORT_ZEB_ZEBOUTPUT: return 186;
    case DB_MPORT_ZEB_ZEBBIPUT: return 187;
    case DB_MPORT_ZEB_ZEBXCLKIN: return 188;
    case DB_MPORT_ZEB_ZEBXCLKOUT: return 189;
    // A port type outside the list stops with an error and is not skipped, so a new block port
    // type needs its own case here.
    default: utExit("fn:buildFragZeb: wrong zeb mport");
    }
}

void buildFragZebPostPacking(uint16_t cell)
{
    uint32_t inst = fnBuildFragOf(P_ZEB, cell);
    if (dbgNLInstMfragType(inst) != P_ZEB) utAssert(FN_POSTPK_FILE, (uint16_t)__LINE__, "MFZEB == mfragType");
    // The ports are taken from the cell itself, since blocks differ in the ports they have. One
    // without a net takes its master port's tie-off, and is left out only when that is missing
    // too.
    for (uint32_t port = dbfCellPort(cell); port != FN_NONE; port = dbnCellPort(port)) {
        uint16_t mport = dboMportPort(port);
        uint32_t net = fnPortOrTieOffNet(port, mport);
        if (net == FN_NONE) continue;
        uint32_t ntype = fnZebPortType(dbgMportType(mport));
        std::string name = dbSymText(dbgMportNameSym(mport));
        // Many block ports can share one type, so the master netlist port is identified by type
        // and name together. The name is copied into a string first.
        uint16_t mnl = fnBuildZebMNLPort(fnNetlist, ntype, name.c_str());
        dbBuildNLPort(mnl, inst, fnNetlistNetOf(net), mport);
    }
}

/* --- the run ------------------------------------------------------------- */

/* The net on a pad cell's port of the pad type, none without the port. */
static uint32_t fnPadPortNet(uint16_t cell, uint32_t padType)
{
    uint32_t port = fnPortOfType(cell, padType);
    return port == FN_NONE ? FN_NONE : dboNetPort(port);
}

static void fnPostSingleBuffer(uint16_t cell, uint32_t mfragType, uint32_t inType, uint32_t outType)
{
    // The output alone decides: a cell whose output is open or tied to VCC or GND gets no
    // fragment, whatever drives its input.
    if (fnRealNet(fnqConnection(cell, outType).net)) buildBufFrag(cell, mfragType, inType, outType, FN_NONE);
}

static void fnNetlistCell(uint16_t cell)
{
    // A used cell of a type not listed gets no fragments and raises no error.
    switch (fnCellMcellType(cell)) {
    case P_MC_LOGIC: buildFragLogic(cell); break;
    case P_MC_BIDIR: buildFragBidirPostPacking(cell); break;
    case P_MC_INPUT: buildFragInput(cell); break;
    case P_MC_CLOCK: buildFragClock(cell); break;
    case P_MC_HSCK: fnPostSingleBuffer(cell, P_HS, P_H_IC, P_H_IZ); break;
    case P_MC_RAM: buildFragRam(cell); break;
    case P_MC_ZEBXIN: buildFragXinPostPacking(cell, P_EXIN, P_XI_IP, P_XI_IZ); break;
    case P_MC_ZEBXOUT: buildFragXinPostPacking(cell, P_EXOUT, P_XO_I1, P_XO_IP); break;
    case P_MC_ZEB: buildFragZebPostPacking(cell); break;
    case P_MC_CLOCKB: fnPostSingleBuffer(cell, P_IC, P_CB_IP, P_CB_IC); break;
    case P_MC_ZEBXCLKIN: fnPostSingleBuffer(cell, P_EXCLKIN, P_XC_IC, P_XC_IZ); break;
    default: break;
    }
}

/* Inverted design nets: their netlist nets take "<name>-INV". */
void fnNameInvertedNets(void)
{
    uint32_t vcc = fnDesignVcc(), gnd = fnDesignGnd();
    for (uint32_t nl = dbfNetlistNLNet(fnNetlist); nl != FN_NONE; nl = dbnNetlistNLNet(nl)) {
        // The index is checked against NLNetAllocated before the lookup. Netlist nets beyond it,
        // or without a design net, keep their names.
        uint32_t net = nl < fnFragNetlisterBlock.NLNetAllocated ? fngNLNetoNet(nl) : FN_NONE;
        if (net == FN_NONE || net == vcc || net == gnd || !dbgNetInverted(net)) continue;
        // The name is built from the design net, not from the netlist net's present name: "q"
        // gives "q-INV", and a second pass would give "q-INV" again, not a doubled suffix.
        std::string name = std::string(dbSymText(dbgNetNameSym(net))) + "-INV";
        fnRenameNLNet(nl, name.c_str());
    }
}

void fnFinishPostPackRun(uint8_t delayMode, bool computeDelays, int16_t debug)
{
    // Renaming comes before the abort test, so it is done for an aborted run too; delays and dump
    // are not.
    fnNameInvertedNets();
    if (!utAbortFlag) {
        if (computeDelays) fnComputeDelays(delayMode);
        // Bit 1 of the Debug option asks for the dump, so 2 and 3 print it while 1 and 4 do not.
        // It follows the delay step because it lists the delays as well.
        if (debug & 2) fnDumpPostPackNetlist();
        utStatus("Fragment-Level Netlister complete");
    } else {
        utStatus("Fragment-Level Netlister aborted!");
    }
}

int fnRunPostPackNetlister(uint8_t delayMode, bool computeDelays, bool showProgress)
{
    int16_t debug = (int16_t)dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug");
    utStatus("Fragment-Level Netlister begin...");
    // The old value is put back after utProtect returns, outside the protected body, so a failed
    // run restores it as well.
    bool saved = fnPostPackReading;
    fnPostPackReading = true;
    bool ran = utProtect(FN_POSTPK_FILE, (uint16_t)__LINE__, [&] {
        fnStartTopBlock();
        fnTopPortsOfPadCells(fnPadMportType, fnPadPortNet);
        // The nets must exist before the cell loop, whose builders join their ports to them
        // through fnNetlistNetOf.
        fnBuildDesignNetlistNets();
        uint32_t done = 0;
        for (uint16_t cell = dbMainBlock.CellFirst; cell != FN_NONE16; cell = dbnCell_(cell)) {
            if (!dbtCellUsed(cell)) continue;
            fnNetlistCell(cell);
            // Progress counts used cells only: with 10 cells of which 7 are used, the last
            // position is 7.
            if (showProgress) hkSetProgressPos(++done);
        }
        fnFinishPostPackRun(delayMode, computeDelays, debug);
    });
    fnPostPackReading = saved;
    // 1 means that the protected body failed. A run that ends with utAbortFlag set but finishes
    // the body still returns 0, so callers must look at the flag to tell an abort.
    return ran ? 0 : 1;
}

void fnDumpPostPackNetlist(void)
{
    fnDumpFragNetlist();
    fnDumpNetlistDelays();
}
