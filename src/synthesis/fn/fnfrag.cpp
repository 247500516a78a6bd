/*
** fnfrag.cpp -- the shared fragment-building steps, logic-cell and RAM
** fragments (fnfrag.h).
*/
#include "fn/fnfrag.h"

#include <cstdio>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"

// Builds the fragments that stand for logic cells and RAM blocks, with the top block, nets and pad
// ports around them. fnStartTopBlock and fnBuildDesignNetlistNets come first: fragments go into
// fnTopBlock, and constants are found through the netlist nets made there. fnPostPackReading
// decides whether pins are read from a gate's terminals or a placed cell's ports, and the builders
// share their steps between both. A logic builder folds constants, creates an instance when one is
// needed, and returns the netlist net that the next step takes as input.
uint16_t fnTopBlock = 0xFFFFu;

/*
** Chip-database master-port types of the logic cell and the RAM cell that
** the builders join (fixed by the device's master-port table).
*/
enum : uint32_t {
    // The builders reach the other pins of a bus by adding an offset to its first type (A1 + 5,
    // RD0 + 17, WA0 + 9), so the types of one bus have to be numbered without gaps.
    FN_L_QZ = DB_MPORT_LOGIC_QZ, FN_L_QS = DB_MPORT_LOGIC_QS, FN_L_OZ = DB_MPORT_LOGIC_OZ,
    FN_L_AZ = DB_MPORT_LOGIC_AZ, FN_L_A1 = DB_MPORT_LOGIC_A1, FN_L_B1 = DB_MPORT_LOGIC_B1,
    FN_L_B2 = DB_MPORT_LOGIC_B2, FN_L_C1 = DB_MPORT_LOGIC_C1, FN_L_C2 = DB_MPORT_LOGIC_C2,
    FN_L_D1 = DB_MPORT_LOGIC_D1, FN_L_D2 = DB_MPORT_LOGIC_D2, FN_L_E1 = DB_MPORT_LOGIC_E1,
    FN_L_E2 = DB_MPORT_LOGIC_E2, FN_L_F1 = DB_MPORT_LOGIC_F1, FN_L_FZ = DB_MPORT_LOGIC_FZ,
    FN_L_NZ = DB_MPORT_LOGIC_NZ, FN_L_QC = DB_MPORT_LOGIC_QC, FN_L_QR = DB_MPORT_LOGIC_QR,
    FN_L_MS = DB_MPORT_LOGIC_MS, FN_L_NS = DB_MPORT_LOGIC_NS, FN_L_OS = DB_MPORT_LOGIC_OS,
    FN_L_O1 = DB_MPORT_LOGIC_O1, FN_L_QD = DB_MPORT_LOGIC_QD, FN_L_MP = DB_MPORT_LOGIC_MP,
    FN_L_NP = DB_MPORT_LOGIC_NP, FN_L_OP = DB_MPORT_LOGIC_OP, FN_L_AI = DB_MPORT_LOGIC_AI,
    FN_L_FI = DB_MPORT_LOGIC_FI, FN_L_NC = DB_MPORT_LOGIC_NC, FN_L_MC = DB_MPORT_LOGIC_MC,
    FN_L_OC = DB_MPORT_LOGIC_OC, FN_L_Q2D = DB_MPORT_LOGIC_Q2D, FN_L_PP = DB_MPORT_LOGIC_PP,
    FN_L_PS = DB_MPORT_LOGIC_PS, FN_L_Q2Z = DB_MPORT_LOGIC_Q2Z, FN_L_QCI = DB_MPORT_LOGIC_QCI,
    FN_L_CLKSEL = DB_MPORT_LOGIC_CLKSEL, FN_L_DCLK = DB_MPORT_LOGIC_DCLK, FN_R_HWRCENB = DB_MPORT_RAM_HWRCENB,
    FN_R_HWWCENB = DB_MPORT_RAM_HWWCENB, FN_R_HWRCLK = DB_MPORT_RAM_HWRCLK, FN_R_HWWCLK = DB_MPORT_RAM_HWWCLK,
    FN_R_RD0 = DB_MPORT_RAM_RD0, FN_R_WD0 = DB_MPORT_RAM_WD0, FN_R_RA0 = DB_MPORT_RAM_RA0,
    FN_R_WA0 = DB_MPORT_RAM_WA0, FN_R_RCLK = DB_MPORT_RAM_RCLK, FN_R_WCLK = DB_MPORT_RAM_WCLK,
    FN_R_RE = DB_MPORT_RAM_RE, FN_R_WE = DB_MPORT_RAM_WE, FN_R_ASYNCRD = DB_MPORT_RAM_ASYNCRD,
};

/* --- reading the element's connections ------------------------------- */

bool fnPostPackReading = false;
// Splits the A, F and N outputs, adds the clock select and the second flip-flop to logic cells,
// and switches buildFragRam to the other mode table. The steps read it as they go, so it must not
// change while a cell is being built.
bool fnLaterFamilies = false;

/* The cell's port of the master port of the type, none without one. */
static uint32_t fnCellPortOf(uint16_t cell, uint32_t mtype)
{
    uint16_t mport = fnIndexedMport(mtype);
    return mport == FN_NONE16 || !dbtCellExists(cell) ? FN_NONE : dbqCellMportPort(cell, mport);
}

// The present flag differs by mode. After packing it is true even for a missing port, whose net is
// none; before packing a missing terminal gives false. Code that needs to know whether the pin
// exists asks fnqElementHasPin.
fnConn fnqConnection(uint16_t gate, uint32_t mtype)
{
    if (fnPostPackReading) {
        /* a cell's port read directly: a missing port counts as none */
        uint32_t port = fnCellPortOf(gate, mtype);
        return {true, port == FN_NONE ? FN_NONE : dboNetPort(port)};
    }
    uint16_t mport = fnIndexedMport(mtype);
    uint32_t term = mport == FN_NONE16 ? FN_NONE : dbqTermGateMport(gate, mport);
    if (term == FN_NONE) return {false, FN_NONE};
    return {true, dboNetTerm(term)};
}

static uint32_t fnTieOff(uint32_t mtype)
{
    uint16_t mport = fnIndexedMport(mtype);
    return mport == FN_NONE16 ? FN_NONE : dboUNetMport(mport);
}

/* The terminal's net, the tie-off when the gate has no terminal. */
static uint32_t fnEffectiveNet(uint16_t gate, uint32_t mtype)
{
    fnConn c = fnqConnection(gate, mtype);
    return c.present ? c.net : fnTieOff(mtype);
}

// None is not real either, so an unconnected output does not force a fragment to be built.
static bool fnIsRealNet(uint32_t net)
{
    return net != FN_NONE && net != fnDesignVcc() && net != fnDesignGnd();
}

static uint32_t fnNetNLNet(uint32_t net)
{
    // A net past the allocated link array has no entry to read and counts as unlinked.
    return net == FN_NONE || net >= fnFragNetlisterBlock.NetAllocated ? FN_NONE : fngNetfNLNet(net);
}

static uint32_t fnNetlistVcc(void)
{
    return dbtNetlistExists(fnNetlist) ? dbgNetlistNetVcc(fnNetlist) : FN_NONE;
}

static uint32_t fnNetlistGnd(void)
{
    return dbtNetlistExists(fnNetlist) ? dbgNetlistNetGnd(fnNetlist) : FN_NONE;
}

/* The fold's constant as a netlist net. */
static uint32_t fnFoldNLNet(fnFold fold)
{
    // An open fold would come out as GND here, so callers ask only after fnMustBuild has returned
    // false, which rules FN_FOLD_OPEN out.
    return fnNetNLNet(fold == FN_FOLD_VCC ? fnDesignVcc() : fnDesignGnd());
}

/* Build-or-skip: whether the fragment driving outType must be built. */
static bool fnMustBuild(uint16_t gate, fnFold fold, uint32_t outType)
{
    // Even a constant result needs its fragment when the output pin is on a real net, because that
    // net still has to have a driver in the netlist.
    return fold == FN_FOLD_OPEN || fnIsRealNet(fnqConnection(gate, outType).net);
}

// Both routes are given fnTopBlock, so it has to be set beforehand. After packing the fragment is
// located by an anchor port instead of by the element.
uint32_t fnBuildFragOf(uint32_t mfragType, uint16_t element)
{
    if (fnPostPackReading)
        return fnBuildFragPostPacking(fnTopBlock, mfragType, fnqFragAnchorPort(element, mfragType));
    return fnBuildFragPrePacking(fnTopBlock, mfragType, element);
}

// Returns the netlist net the port was joined to. The builders pass it as nlNet of a later port,
// which is how two fragments get wired together; with none given, the port follows the pin's own
// connection.
uint32_t fnBuildPortOf(uint16_t element, uint32_t mtype, uint32_t inst, uint32_t ntype, uint32_t nlNet)
{
    if (fnPostPackReading) return fnBuildNLPortPostPacking(element, mtype, inst, ntype, nlNet);
    return fnBuildNLPortPrePacking(element, mtype, inst, ntype, nlNet);
}

static uint32_t fnFrag(uint32_t mfragType, uint16_t gate)
{
    return fnBuildFragOf(mfragType, gate);
}

static uint32_t fnPort(uint16_t gate, uint32_t mtype, uint32_t inst, uint32_t ntype, uint32_t nlNet = FN_NONE)
{
    return fnBuildPortOf(gate, mtype, inst, ntype, nlNet);
}

/* --- shared steps ------------------------------------------------------ */

uint32_t getMportNLNet(uint16_t gate, uint32_t mtype)
{
    fnConn c = fnqConnection(gate, mtype);
    return c.present ? fnNetNLNet(c.net) : FN_NONE;
}

uint32_t buildBufFrag(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType, uint32_t inNLNet)
{
    uint32_t inst = fnFrag(mfragType, gate);
    fnPort(gate, inType, inst, FN_BUF_A, inNLNet);
    return fnPort(gate, outType, inst, FN_BUF_Z);
}

/*
** The mini-mux kinds: select, high input (chosen by a high select), low
** input, output; whether the low input is joined on the given net (both
** given) or on its own connection (one given); whether a tied select
** bypasses the mux.
*/
namespace {
struct fnMiniMuxKind {
    uint32_t mfragType, sel, high, low, out;
    bool bothGiven, bypass;
};
const fnMiniMuxKind fnMiniMuxKinds[] = {
    {FN_FRAG_LOS, FN_L_OP, FN_L_AI, FN_L_OS, FN_L_OC, false, true},
    {FN_FRAG_LMS, FN_L_MP, FN_L_FI, FN_L_MS, FN_L_MC, false, true},
    {FN_FRAG_LNS, FN_L_NP, FN_L_FI, FN_L_NS, FN_L_NC, false, true},
    {FN_FRAG_LPS, FN_L_PP, FN_L_PS, FN_L_O1, FN_L_Q2D, true, true},
    {FN_FRAG_BOE_MUX, DB_MPORT_BIDIR_ESEL, DB_MPORT_BIDIR_IE,
     DB_MPORT_BIDIR_OEFFZ, DB_MPORT_BIDIR_OEMUXZ, true, true},
    {FN_FRAG_BOUT_MUX, DB_MPORT_BIDIR_OSEL, DB_MPORT_BIDIR_OQI,
     DB_MPORT_BIDIR_OUTFFZ, DB_MPORT_BIDIR_OUTMUXZ, true, true},
    {FN_FRAG_BIN_MUX, DB_MPORT_BIDIR_ISEL, DB_MPORT_BIDIR_INPUTZ,
     DB_MPORT_BIDIR_VREFZ, DB_MPORT_BIDIR_INMUXZ, true, true},
    {FN_FRAG_IOCONTROL_MUX, DB_MPORT_IOCONTROL_IS, DB_MPORT_IOCONTROL_I,
     DB_MPORT_IOCONTROL_IP, DB_MPORT_IOCONTROL_MUXZ, true, false},
    {FN_FRAG_HSCK_MUX, DB_MPORT_HSCKMUX_IS, DB_MPORT_HSCKMUX_IC,
     DB_MPORT_HSCKMUX_IP, DB_MPORT_HSCKMUX_IZ, true, false},
    {FN_FRAG_PLL_MUX, DB_MPORT_PLLMUX_IS, DB_MPORT_PLLMUX_IC, DB_MPORT_PLLMUX_IP, DB_MPORT_PLLMUX_IZ, false, true},
};

const fnMiniMuxKind *fnFindMiniMux(uint32_t mfragType)
{
    for (const fnMiniMuxKind &k : fnMiniMuxKinds)
        if (k.mfragType == mfragType) return &k;
    return nullptr;
}
} // namespace

uint32_t getMfragSelMportType(uint32_t mfragType)
{
    const fnMiniMuxKind *k = fnFindMiniMux(mfragType);
    if (!k) utExit("getMfragSelMportType: Unknown mini mux fragment");
    return k->sel;
}

// selNet is written only when the select pin is reported present, so the caller presets it. An
// absent select gives false even if its tie-off is a constant, and the mux is then built.
bool miniMuxByPassed(uint16_t gate, uint32_t selType, uint32_t *selNet)
{
    if (fnIndexedMport(selType) == FN_NONE16) utExit("miniMuxByPassed: Unknown sel mport");
    fnConn c = fnqConnection(gate, selType);
    if (!c.present) return false;
    *selNet = c.net;
    return c.net == fnDesignVcc() || c.net == fnDesignGnd();
}

uint32_t buildMiniMuxFrag(uint16_t gate, uint32_t mfragType, uint32_t highNLNet, uint32_t lowNLNet)
{
    const fnMiniMuxKind *k = fnFindMiniMux(mfragType);
    if (!k) utExit("buildMiniMuxFrag: Unknown mini mux fragment");
    uint32_t selNet = FN_NONE;
    // A tied select turns the mux into a wire: at VCC the high net is returned, at GND the low
    // one, and no instance is created. Kinds with bypass clear are built even then.
    if (k->bypass && miniMuxByPassed(gate, k->sel, &selNet)) {
        uint32_t chosen = selNet == fnDesignVcc() ? highNLNet : lowNLNet;
        if (!fnPostPackReading) return chosen;
        /* after packing only a chosen input that stands for a constant */
        uint32_t design = chosen == FN_NONE || chosen >= fnFragNetlisterBlock.NLNetAllocated ? FN_NONE : fngNLNetoNet(chosen);
        // A signal net fails this test and falls through, so the mux is built although its select
        // is tied.
        if (design != FN_NONE && (design == fnDesignVcc() || design == fnDesignGnd())) return chosen;
    }
    uint32_t inst = fnFrag(mfragType, gate);
    // For kinds without bothGiven, lowNLNet matters in the bypass alone; here the port follows the
    // pin's own connection.
    fnPort(gate, k->low, inst, FN_MUX2_A, k->bothGiven ? lowNLNet : FN_NONE);
    // A mux half passes X and not Y, so grounding B and D leaves A and C as plain data inputs.
    // Type 0 stands for a port without a cell pin.
    fnPort(gate, 0, inst, FN_MUX2_B, fnNetlistGnd());
    fnPort(gate, k->high, inst, FN_MUX2_C, highNLNet);
    fnPort(gate, 0, inst, FN_MUX2_D, fnNetlistGnd());
    fnPort(gate, k->sel, inst, FN_MUX2_S);
    return fnPort(gate, k->out, inst, FN_MUX2_Z);
}

/* --- constant folding -------------------------------------------------- */

fnFold foldAndFrag(uint16_t gate, const uint32_t inTypes[6], uint32_t outType)
{
    uint32_t vcc = fnDesignVcc(), gnd = fnDesignGnd();
    // def is what a pin resting at its tie-off contributes, and other is the opposite constant.
    // Six resting pins with def VCC fold to VCC; if the third is tied the other way, it
    // contributes GND and the whole fold is GND.
    uint32_t def = fnqAndDefaultNet(inTypes[0], inTypes[1], inTypes[2], inTypes[3], inTypes[4], inTypes[5]);
    uint32_t other = def == vcc ? gnd : vcc;
    for (int i = 0; i < 6; i++) {
        uint32_t eff = fnEffectiveNet(gate, inTypes[i]);
        // fnEffectiveNet gives none for a missing port after packing, which would count below as
        // the opposite constant, so the tie-off is put in here.
        if (fnPostPackReading && fnCellPortOf(gate, inTypes[i]) == FN_NONE) eff = fnTieOff(inTypes[i]);
        uint32_t contribution;
        // A signal on an input contributes whatever the output pin is joined to: a real net or
        // none leaves the fold open, while a constant there is taken as it stands.
        if (fnIsRealNet(eff))
            contribution = fnqConnection(gate, outType).net;
        else
            contribution = eff == fnTieOff(inTypes[i]) ? def : other;
        // The first open or GND contribution decides, so an open input ahead of a grounding one
        // gives FN_FOLD_OPEN.
        if (contribution == FN_NONE || fnIsRealNet(contribution)) return FN_FOLD_OPEN;
        if (contribution == gnd) return FN_FOLD_GND;
    }
    return FN_FOLD_VCC;
}

/* One half of a MUX2 (X and not Y) from the netlist nets of X and Y. */
static fnFold fnFoldHalf(uint32_t x, uint32_t y)
{
    uint32_t nvcc = fnNetlistVcc(), ngnd = fnNetlistGnd();
    // The none test matters while the netlist has no constant nets: both sides would be none, and
    // an unconnected input would pass for VCC or GND.
    auto isVcc = [&](uint32_t n) { return n != FN_NONE && n == nvcc; };
    auto isGnd = [&](uint32_t n) { return n != FN_NONE && n == ngnd; };
    if (isVcc(x) && isGnd(y)) return FN_FOLD_VCC;
    // One net is enough to fix the half at GND, whatever the other carries; VCC needs both nets
    // known.
    if (isGnd(x) || isVcc(y)) return FN_FOLD_GND;
    return FN_FOLD_OPEN;
}

/* The value a netlist net stands for, when it is a netlist constant. */
static fnFold fnNLNetValue(uint32_t nlNet)
{
    if (nlNet == FN_NONE) return FN_FOLD_OPEN;
    if (nlNet == fnNetlistVcc()) return FN_FOLD_VCC;
    if (nlNet == fnNetlistGnd()) return FN_FOLD_GND;
    return FN_FOLD_OPEN;
}

fnFold foldMux2Frag(uint16_t gate, const uint32_t inTypes[4], uint32_t selNLNet)
{
    uint32_t nl[4];
    for (int i = 0; i < 4; i++) {
        fnConn c = fnqConnection(gate, inTypes[i]);
        // Before packing an unconnected pin counts as its tie-off. After packing it stays none,
        // which leaves its half open unless the other net settles it.
        if (fnPostPackReading)
            nl[i] = fnNetNLNet(c.net);
        else
            nl[i] = fnNetNLNet(c.present && c.net != FN_NONE ? c.net : fnTieOff(inTypes[i]));
    }
    fnFold upper = fnFoldHalf(nl[0], nl[1]), lower = fnFoldHalf(nl[2], nl[3]);
    // Equal constant halves make the select irrelevant, so they are tested before it is looked at.
    if (upper == FN_FOLD_GND && lower == FN_FOLD_GND) return FN_FOLD_GND;
    if (upper == FN_FOLD_VCC && lower == FN_FOLD_VCC) return FN_FOLD_VCC;
    fnFold sel = fnNLNetValue(selNLNet);
    // A low select takes A and B, a high one C and D. With D1 at VCC, D2 at GND and the select at
    // GND, the N mux folds to VCC even if E1 carries a signal.
    if (sel == FN_FOLD_GND) return upper;
    if (sel == FN_FOLD_VCC) return lower;
    return FN_FOLD_OPEN;
}

// Adds a last stage to the four-input mux: a low t passes that mux, a high t passes e. With s
// carrying a signal, t at VCC and e at GND, the result is GND even though the inner mux may be
// open.
fnFold foldMux3Frag(uint16_t gate, const uint32_t inTypes[4], uint32_t sNLNet, uint32_t tNLNet, uint32_t eNLNet)
{
    fnFold x = foldMux2Frag(gate, inTypes, sNLNet);
    fnFold e = fnNLNetValue(eNLNet);
    if (x == FN_FOLD_GND && e == FN_FOLD_GND) return FN_FOLD_GND;
    if (x == FN_FOLD_VCC && e == FN_FOLD_VCC) return FN_FOLD_VCC;
    fnFold t = fnNLNetValue(tNLNet);
    if (t == FN_FOLD_GND) return x;
    if (t == FN_FOLD_VCC) return e;
    return FN_FOLD_OPEN;
}

/* --- logic cells ------------------------------------------------------- */

bool fnSplitLogicCell(void)
{
    return dbgCurrentFamilyType() == 6 || dbtPartIsT3Family(dbPart) || dbtPartSupportsFirmZeb(dbPart);
}

/* The later families always split A, F and N; the O mux also on family 1. */
static bool fnSplitAFN(void)
{
    return fnLaterFamilies || fnSplitLogicCell();
}

// True here implies fnSplitAFN, but not the reverse: with fnLaterFamilies set, a device that is
// not family type 1 and fails fnSplitLogicCell has A, F and N split while its O mux drives OZ
// directly.
static bool fnSplitO(void)
{
    return fnSplitLogicCell() || (fnLaterFamilies && dbgCurrentFamilyType() == 1);
}

// Returns the net the following muxes should read: the constant when folded, else the fragment's
// Z. When split, Z sits on the internal pin, and a separate buffer drives the output pin if that
// pin has a real net.
uint32_t buildFragAnd(uint16_t gate, uint32_t mfragType, const uint32_t inTypes[6], uint32_t outType,
                      uint32_t internalType, uint32_t bufMfragType)
{
    fnFold fold = foldAndFrag(gate, inTypes, outType);
    if (!fnMustBuild(gate, fold, outType)) return fnFoldNLNet(fold);
    uint32_t inst = fnFrag(mfragType, gate);
    // The order of inTypes is the order of the fragment's inputs A onward, so the array cannot be
    // rearranged freely.
    for (uint32_t i = 0; i < 6; i++) fnPort(gate, inTypes[i], inst, FN_AND6_A + i);
    if (!fnSplitAFN()) return fnPort(gate, outType, inst, FN_AND6_Z);
    uint32_t internal = fnPort(gate, internalType, inst, FN_AND6_Z);
    if (fnIsRealNet(fnqConnection(gate, outType).net))
        buildBufFrag(gate, bufMfragType, internalType, outType, internal);
    return internal;
}

// Unsplit, the select is F's net on pin NS; split, it is the LNS mini mux's output on pin NC. The
// split form returns the net on O1, the same pin through which buildFragOMux takes its fifth
// input.
uint32_t buildFragNMux(uint16_t gate, uint32_t nselNLNet)
{
    static const uint32_t data[4] = {FN_L_D1, FN_L_D2, FN_L_E1, FN_L_E2};
    fnFold fold = foldMux2Frag(gate, data, nselNLNet);
    if (!fnMustBuild(gate, fold, FN_L_NZ)) return fnFoldNLNet(fold);
    uint32_t inst = fnFrag(FN_FRAG_LN, gate);
    for (uint32_t i = 0; i < 4; i++) fnPort(gate, data[i], inst, FN_MUX2_A + i);
    if (!fnSplitAFN()) {
        fnPort(gate, FN_L_NS, inst, FN_MUX2_S, nselNLNet);
        return fnPort(gate, FN_L_NZ, inst, FN_MUX2_Z);
    }
    fnPort(gate, FN_L_NC, inst, FN_MUX2_S, nselNLNet);
    uint32_t o1 = fnPort(gate, FN_L_O1, inst, FN_MUX2_Z);
    if (fnIsRealNet(fnqConnection(gate, FN_L_NZ).net)) buildBufFrag(gate, FN_FRAG_NB, FN_L_O1, FN_L_NZ, o1);
    return o1;
}

uint32_t buildFragOMux(uint16_t gate, uint32_t tNLNet, uint32_t sNLNet, uint32_t eNLNet)
{
    static const uint32_t data[4] = {FN_L_B1, FN_L_B2, FN_L_C1, FN_L_C2};
    fnFold fold = foldMux3Frag(gate, data, sNLNet, tNLNet, eNLNet);
    if (!fnMustBuild(gate, fold, FN_L_OZ)) return fnFoldNLNet(fold);
    uint32_t inst = fnFrag(FN_FRAG_LO, gate);
    for (uint32_t i = 0; i < 4; i++) fnPort(gate, data[i], inst, FN_MUX3_A + i);
    bool split = fnSplitO();
    // The split form joins its selects on the mini-mux outputs MC and OC, the unsplit one on the
    // cell pins MS and OS; the nets themselves come from the caller either way.
    fnPort(gate, split ? FN_L_MC : FN_L_MS, inst, FN_MUX3_S, sNLNet);
    fnPort(gate, split ? FN_L_OC : FN_L_OS, inst, FN_MUX3_T, tNLNet);
    // The fifth data input, numbered right after the four in data, takes the N mux's net.
    fnPort(gate, FN_L_O1, inst, FN_MUX3_A + 4, eNLNet);
    if (!split) return fnPort(gate, FN_L_OZ, inst, FN_MUX3_Z);
    // The split mux ends on QD, the flip-flop's data pin, so the register reads the net ahead of
    // the OZ buffer.
    uint32_t qd = fnPort(gate, FN_L_QD, inst, FN_MUX3_Z);
    if (fnIsRealNet(fnqConnection(gate, FN_L_OZ).net)) buildBufFrag(gate, FN_FRAG_OB, FN_L_QD, FN_L_OZ, qd);
    return qd;
}

// A flip-flop whose QZ is on no real net is left out. This form takes clock, set and reset from
// the cell's own pins.
void buildFragLogicFF(uint16_t gate, uint32_t mfragType, uint32_t dNLNet)
{
    if (!fnIsRealNet(fnqConnection(gate, FN_L_QZ).net)) return;
    uint32_t inst = fnFrag(mfragType, gate);
    fnPort(gate, FN_L_QD, inst, FN_FF_D, dNLNet);
    fnPort(gate, FN_L_QC, inst, FN_FF_C);
    fnPort(gate, FN_L_QS, inst, FN_FF_S);
    fnPort(gate, FN_L_QR, inst, FN_FF_R);
    fnPort(gate, FN_L_QZ, inst, FN_FF_Q);
}

bool fnqElementHasPin(uint16_t element, uint32_t mtype)
{
    if (fnPostPackReading) return fnCellPortOf(element, mtype) != FN_NONE;
    return fnqConnection(element, mtype).present;
}

/* The value of a select line: its net when connected, else its tie-off. */
static uint32_t fnSelectValue(uint16_t element, uint32_t mtype)
{
    return fnqElementHasPin(element, mtype) ? fnqConnection(element, mtype).net : fnTieOff(mtype);
}

uint32_t buildFragClkSel(uint16_t gate, uint32_t mfragType, uint32_t normalType, uint32_t altType, uint32_t selType,
                         uint32_t outType)
{
    uint32_t sel = fnSelectValue(gate, selType);
    // dbqUNetSelectMportType gives the net that picks a clock pin, so the select line is compared
    // by net and not by a high or low value.
    if (sel == dbqUNetSelectMportType((int32_t)altType))
        return buildBufFrag(gate, mfragType, altType, outType, getMportNLNet(gate, altType));
    // A select pin that is present must carry one of the two selecting nets. An absent one was
    // replaced by its tie-off and is not checked.
    if (fnqElementHasPin(gate, selType) && sel != dbqUNetSelectMportType((int32_t)normalType)) {
        if (fnPostPackReading)
            utAssert("fn/fnpostpkorlo", (uint16_t)__LINE__, "dboNetPort(selPort) == dbqUNetSelectMportType(normalClk)");
        utAssert("fn/fnprepkorlo", (uint16_t)__LINE__, "dboNetTerm(selTerm) == dbqUNetSelectMportType(normalClk)");
    }
    uint32_t normal = fnqConnection(gate, normalType).net;
    // A normal clock that is missing, unconnected or at its tie-off gets no buffer; the netlist's
    // GND net is handed on as the clock instead.
    if (fnqElementHasPin(gate, normalType) && normal != FN_NONE && normal != fnTieOff(normalType))
        return buildBufFrag(gate, mfragType, normalType, outType, getMportNLNet(gate, normalType));
    return fnNetlistGnd();
}

// Takes its clock on QCI, behind the clock select, and its reset as a given net. qType names the
// output and also decides whether the flip-flop is built, so one routine serves both LQ and LQ2.
void buildFragLogicFF(uint16_t gate, uint32_t mfragType, uint32_t dType, uint32_t qType, uint32_t dNLNet,
                      uint32_t clockNLNet, uint32_t resetNLNet)
{
    if (!fnIsRealNet(fnqConnection(gate, qType).net)) return;
    uint32_t inst = fnFrag(mfragType, gate);
    fnPort(gate, dType, inst, FN_FF_D, dNLNet);
    fnPort(gate, FN_L_QCI, inst, FN_FF_C, clockNLNet);
    fnPort(gate, FN_L_QS, inst, FN_FF_S);
    fnPort(gate, FN_L_QR, inst, FN_FF_R, resetNLNet);
    fnPort(gate, qType, inst, FN_FF_Q);
}

/* The later families' chain after the O mux. */
static void buildFragLogicLater(uint16_t gate, uint32_t o, uint32_t n)
{
    // One clock and one reset net serve both flip-flops. The clock buffer is made here even when
    // neither flip-flop turns out to be needed.
    uint32_t k = buildFragClkSel(gate, FN_FRAG_LQC, FN_L_QC, FN_L_DCLK, FN_L_CLKSEL, FN_L_QCI);
    uint32_t r = getMportNLNet(gate, FN_L_QR);
    buildFragLogicFF(gate, FN_FRAG_LQ, FN_L_QD, FN_L_QZ, o, k, r);
    // The second flip-flop's data is PS when PP is high and the N mux's output when PP is low.
    uint32_t p = buildMiniMuxFrag(gate, FN_FRAG_LPS, getMportNLNet(gate, FN_L_PS), n);
    buildFragLogicFF(gate, FN_FRAG_LQ2, FN_L_Q2D, FN_L_Q2Z, p, k, r);
}

// The order follows the nets: A and F feed the selects, and the N mux precedes the O mux, which
// reads n as its fifth input. The builders pass nets by return value, so a step cannot move ahead
// of one it reads from.
void buildFragLogic(uint16_t gate)
{
    static const uint32_t aInputs[6] = {FN_L_A1, FN_L_A1 + 1, FN_L_A1 + 2, FN_L_A1 + 3, FN_L_A1 + 4, FN_L_A1 + 5};
    static const uint32_t fInputs[6] = {FN_L_F1, FN_L_F1 + 1, FN_L_F1 + 2, FN_L_F1 + 3, FN_L_F1 + 4, FN_L_F1 + 5};
    uint32_t a = buildFragAnd(gate, FN_FRAG_LA, aInputs, FN_L_AZ, FN_L_AI, FN_FRAG_AB);
    uint32_t f = buildFragAnd(gate, FN_FRAG_LF, fInputs, FN_L_FZ, FN_L_FI, FN_FRAG_FB);
    bool split = fnSplitAFN();
    // On split cells a mini mux chooses between F's net and the cell's own NS pin; otherwise F
    // drives the N select directly.
    uint32_t nsel = split ? buildMiniMuxFrag(gate, FN_FRAG_LNS, f, getMportNLNet(gate, FN_L_NS)) : f;
    uint32_t n = buildFragNMux(gate, nsel);
    uint32_t o;
    if (!split) {
        // The arguments are t, s, e: A drives the last stage and F the inner select.
        o = buildFragOMux(gate, a, f, n);
    } else {
        uint32_t m = buildMiniMuxFrag(gate, FN_FRAG_LMS, f, getMportNLNet(gate, FN_L_MS));
        uint32_t t = buildMiniMuxFrag(gate, FN_FRAG_LOS, a, getMportNLNet(gate, FN_L_OS));
        o = buildFragOMux(gate, t, m, n);
    }
    if (fnLaterFamilies) {
        buildFragLogicLater(gate, o, n);
        return;
    }
    buildFragLogicFF(gate, FN_FRAG_LQ, o);
}

/* --- RAM blocks -------------------------------------------------------- */

namespace {
/* Cell data pins of each first-family mode and its address width. */
struct fnRamMap {
    uint32_t mfragType, primType;
    int dataBits;
    // Entry i is the offset of the cell pin that carries logical bit i. Entries from dataBits on
    // are zero fill and are not read.
    uint32_t dataPins[18];
    // Sets the depth as well: the 6 bits of R64X18 address its 64 words.
    int addressBits;
};
const fnRamMap fnRamMaps[] = {
    {FN_FRAG_R64X18, FN_PRIM_R64X18, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 6},
    {FN_FRAG_R128X9, FN_PRIM_R128X9, 9, {0, 2, 4, 6, 9, 11, 13, 15, 17}, 7},
    {FN_FRAG_R256X4, FN_PRIM_R256X4, 4, {0, 4, 9, 13}, 8},
    {FN_FRAG_R512X2, FN_PRIM_R512X2, 2, {0, 9}, 9},
};
/* The later families' modes. */
const fnRamMap fnRamMapsLater[] = {
    {54, 16, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 7},
    {55, 17, 9, {0, 2, 4, 6, 9, 11, 13, 15, 17}, 8},
    {56, 18, 4, {0, 4, 9, 13}, 9},
    {57, 19, 2, {0, 9}, 10},
};
} // namespace

void buildFragRam(uint16_t gate)
{
    // An unused gate is skipped before packing; the placed cell gets no such test.
    if (!fnPostPackReading && !dbgGateUsed(gate)) return;
    uint32_t type = fnPostPackReading ? fngMFragTypeRamCell(gate) : fngMFragTypeRamGate(gate);
    const fnRamMap *map = nullptr;
    if (fnLaterFamilies) {
        for (const fnRamMap &m : fnRamMapsLater)
            if (m.mfragType == type) map = &m;
    } else {
        for (const fnRamMap &m : fnRamMaps)
            if (m.mfragType == type) map = &m;
    }
    // A type absent from the chosen table builds nothing and is not reported.
    if (!map) return;
    uint32_t inst = fnFrag(type, gate);
    // The primitive's port is found by name, so prefix and bit must spell the name as the port
    // table has it. A bit of -1 marks a pin without a number.
    auto join = [&](uint32_t mtype, const char *prefix, int bit) {
        char name[24];
        if (bit < 0)
            std::snprintf(name, sizeof name, "%s", prefix);
        else
            std::snprintf(name, sizeof name, "%s%d", prefix, bit);
        fnPort(gate, mtype, inst, fnqPrimMNLPortType(map->primType, name));
    };
    // In R128X9 bit 3 has offset 6, so cell pin RD0 + 6 is joined to the primitive's port RD3.
    // Write data uses the same offsets, while address bits map straight through.
    for (int i = 0; i < map->dataBits; i++) join(FN_R_RD0 + map->dataPins[i], "RD", i);
    join(FN_R_ASYNCRD, "ASYNCRD", -1);
    for (int i = 0; i < map->dataBits; i++) join(FN_R_WD0 + map->dataPins[i], "WD", i);
    for (int i = 0; i < map->addressBits; i++) join(FN_R_RA0 + i, "RA", i);
    for (int i = 0; i < map->addressBits; i++) join(FN_R_WA0 + i, "WA", i);
    if (fnLaterFamilies) {
        join(FN_R_RE, "RE", -1);
        join(FN_R_WE, "WE", -1);
        join(FN_R_HWRCENB, "HWRCENB", -1);
        join(FN_R_HWWCENB, "HWWCENB", -1);
        // Each side gets one clock port, picked by its select line; the first-family form below
        // joins RCLK and WCLK without looking at a select.
        addRamClkNLPort(gate, inst, FN_R_HWRCENB, fnqPrimMNLPortType(map->primType, "RCLK"),
                        fnqPrimMNLPortType(map->primType, "HWRCLK"));
        addRamClkNLPort(gate, inst, FN_R_HWWCENB, fnqPrimMNLPortType(map->primType, "WCLK"),
                        fnqPrimMNLPortType(map->primType, "HWWCLK"));
        return;
    }
    join(FN_R_RCLK, "RCLK", -1);
    join(FN_R_WCLK, "WCLK", -1);
    join(FN_R_RE, "RE", -1);
    join(FN_R_WE, "WE", -1);
}

void addRamClkNLPort(uint16_t gate, uint32_t inst, uint32_t selType, uint32_t normalNType, uint32_t dedicatedNType)
{
    // Any select type other than FN_R_HWRCENB is handled as the write side.
    bool read = selType == FN_R_HWRCENB;
    uint32_t normal = read ? FN_R_RCLK : FN_R_WCLK, dedicated = read ? FN_R_HWRCLK : FN_R_HWWCLK;
    // An absent select pin is read as its tie-off, so an unconnected line can still pick a clock.
    // A net that selects neither clock ends in utExit.
    uint32_t sel = fnSelectValue(gate, selType);
    if (sel == dbqUNetSelectMportType((int32_t)normal))
        fnPort(gate, normal, inst, normalNType);
    else if (sel == dbqUNetSelectMportType((int32_t)dedicated))
        fnPort(gate, dedicated, inst, dedicatedNType);
    else
        utExit("fn: addRamClkNLPort: clock select line not tieHi or tieLo");
}

// Looking for an existing netlist net first keeps a design net that is met on several pins on one
// netlist net.
uint32_t fnNetlistNetOf(uint32_t net)
{
    uint32_t nl = dbqNLNetNetlistNet(fnNetlist, net);
    return nl != FN_NONE ? nl : fnBuildNetNLNet(net);
}

void fnBuildXinTermPorts(uint16_t gate, uint32_t inst, const char *file, uint32_t inType, uint32_t outType,
                         const char *wrongType)
{
    uint32_t first = dbfGateTerm(gate);
    // A third terminal trips this assertion, since a terminal can become only the buffer's A or
    // its Z.
    if (first != FN_NONE && dbnGateTerm(first) != FN_NONE && dbtTermExists(dbnGateTerm(dbnGateTerm(first))))
        utAssert(file, (uint16_t)__LINE__, "!dbtTermExists(dbnGateTerm(dbnGateTerm(dbfGateTerm(gate))))");
    for (uint32_t term = first; term != FN_NONE; term = dbnGateTerm(term)) {
        uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
        // The master port comes from the terminal's first suggestion, so a second one would leave
        // the choice ambiguous.
        if (sugg != FN_NONE16 && dbtSuggExists(dbnMtermSugg(sugg)))
            utAssert(file, (uint16_t)__LINE__, "!dbtSuggExists(dbnMtermSugg(sugg))");
        uint16_t mport = sugg == FN_NONE16 ? FN_NONE16 : dboMportSugg(sugg);
        uint32_t mtype = mport == FN_NONE16 ? 0 : dbgMportType(mport);
        uint32_t ntype;
        if (mtype == outType)
            ntype = FN_BUF_Z;
        else if (mtype == inType)
            ntype = FN_BUF_A;
        else
            utExit("%s", wrongType);
        uint32_t net = dboNetTerm(term);
        if (!dbtNetExists(net)) utAssert(file, (uint16_t)__LINE__, "dbtNetExists(dbNet)");
        uint32_t nl = fnNetlistNetOf(net);
        // When the design net yields no netlist net, one is made for the gate's pin so that the
        // port below has a net to join.
        if (nl == FN_NONE) nl = fnBuildGateMportNLNet(gate, mport, FN_NONE);
        // ntype is a generic port type; master ports are built per netlist, so it is first turned
        // into the current netlist's own record.
        dbBuildNLPort(dbqMNLPortNetlistType(fnNetlist, ntype), inst, nl, mport);
    }
}

// Makes an enabled register from a mux and a plain flip-flop. A low enable holds the value by
// feeding Q back through A; a high one loads the input through C.
uint32_t fnBuildEnRegFrags(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType, uint32_t resetType,
                           uint32_t clockType, uint32_t outType, uint32_t regMfragType, uint32_t muxMfragType,
                           uint32_t inNLNet, uint32_t resetNLNet, uint32_t clockNLNet)
{
    uint32_t mux = fnBuildFragOf(muxMfragType, gate);
    // The output net is made first, as the mux's A input, before the flip-flop that drives it
    // exists. Passing q to FN_FF_Q below closes the loop on that same net.
    uint32_t q = fnBuildPortOf(gate, outType, mux, FN_MUX2_A, FN_NONE);
    fnBuildPortOf(gate, 0, mux, FN_MUX2_B, dbgNetlistNetGnd(fnNetlist));
    fnBuildPortOf(gate, inType, mux, FN_MUX2_C, inNLNet);
    fnBuildPortOf(gate, 0, mux, FN_MUX2_D, dbgNetlistNetGnd(fnNetlist));
    fnBuildPortOf(gate, enableType, mux, FN_MUX2_S, FN_NONE);
    uint32_t d = fnBuildPortOf(gate, dataType, mux, FN_MUX2_Z, FN_NONE);
    uint32_t ff = fnBuildFragOf(regMfragType, gate);
    fnBuildPortOf(gate, dataType, ff, FN_FF_D, d);
    fnBuildPortOf(gate, clockType, ff, FN_FF_C, clockNLNet);
    // The caller supplies no set line, so set is held at ground.
    fnBuildPortOf(gate, 0, ff, FN_FF_S, dbgNetlistNetGnd(fnNetlist));
    fnBuildPortOf(gate, resetType, ff, FN_FF_R, resetNLNet);
    fnBuildPortOf(gate, outType, ff, FN_FF_Q, q);
    return q;
}

// The port takes the net's name and the pad master port's direction, so padType has to be a type
// the device has.
void fnBuildTopMNLPort(uint16_t block, uint32_t net, uint32_t padType)
{
    uint16_t mnl = dbcMNLPortFreeFirst();
    dbsMNLPortNameSym(mnl, dbgNetNameSym(net));
    dbsMNLPortDirection(mnl, dbgMportDirection(fnIndexedMport(padType)));
    dbsMNLPortType(mnl, 0);
    dbiNLBlockMNLPort(block, mnl);
}

// fnNetlist has to be current already. A second call moves fnTopBlock to a new block, and
// fragments built later go there. The block is entered both in the netlist's block list and as its
// root.
void fnStartTopBlock(void)
{
    fnTopBlock = dbcNLBlockFreeFirst();
    dbsNLBlockNameSym(fnTopBlock, dbgDesignNameSym(dbDesign));
    dbsNLBlockType(fnTopBlock, 0);
    dbiNetlistNLBlock(fnNetlist, fnTopBlock);
    dbiNetlistRootNLBlock(fnNetlist, fnTopBlock);
}

void fnBuildDesignNetlistNets(void)
{
    uint32_t vcc = fnDesignVcc(), gnd = fnDesignGnd();
    // db0Net ends the main block's net list. The constants get netlist nets like the rest and are
    // also recorded on the netlist, where fnNetlistVcc and fnNetlistGnd read them for the folding.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        uint32_t nl = fnBuildNetNLNet(net);
        if (net == vcc) dbsNetlistNetVcc(fnNetlist, nl);
        if (net == gnd) dbsNetlistNetGnd(fnNetlist, nl);
    }
}

/* A pad's net gives a top port unless it is none or a constant. */
static void fnPadTopPort(uint32_t net, uint32_t padType)
{
    if (net == FN_NONE || net == fnDesignVcc() || net == fnDesignGnd()) return;
    fnBuildTopMNLPort(fnTopBlock, net, padType);
}

void fnTopPortsOfGates(fnPadTypeOf padType)
{
    for (uint16_t gate = dbfUsedGate(); gate != FN_NONE16; gate = dbnUsedGate(gate)) {
        // A padType result of 0 marks a gate that is no pad, and it is passed over.
        uint32_t type = padType(dbgMcellType(dboMcellMgate(dboMgateGate(gate))));
        if (type != 0) fnPadTopPort(fnqConnection(gate, type).net, type);
    }
}

void fnTopPortsOfPadCells(fnPadTypeOf padType, fnPadNetOf netOf)
{
    if (dbIndexedICells == nullptr) return;
    uint32_t last = dbgCurrentPartValue(dbgPartNumICell);
    // Pads are numbered from 1. The walk is held both by the part's pad count and by the size of
    // the index array.
    for (uint32_t pad = 1; pad <= last && pad < dbNumIndexedICells; pad++) {
        uint16_t cell = dbIndexedICells[pad];
        // An empty slot or a cell that is not IO ends the walk instead of being skipped, so IO
        // cells are expected to fill the index from 1 without gaps.
        if (cell == FN_NONE16 || !dbgMcellIsIO(dboMcellCell(cell))) break;
        uint32_t type = padType(dbgMcellType(dboMcellCell(cell)));
        if (type != 0) fnPadTopPort(netOf(cell, type), type);
    }
}

// The result 0 tells the two pad walks above to make no top port for that cell type.
uint32_t fnPadMportType(uint32_t mcellType)
{
    switch (mcellType) {
    case 2: return DB_MPORT_BIDIR_IP;  /* bidirectional: B_IP */
    case 3: return DB_MPORT_INPUT_IP;  /* input: I_IP */
    case 6: return DB_MPORT_CLOCK_IP;  /* clock: C_IP */
    case 19: return DB_MPORT_CLOCKB_IP; /* clock buffer: CB_IP */
    default: return 0;
    }
}
