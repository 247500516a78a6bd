/*
** fnorlo.cpp -- the later families' fragments and netlisters (fnorlo.h).
*/
#include "fn/fnorlo.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "db/dbblock.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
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
#include "fn/fnpostpk.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"

// Builds a netlist of primitive fragment instances for the later families, from the used gates
// before packing or the used cells after it. The two run functions set the global reading flags,
// make the top block and the design's netlist nets, then hand element after element to a
// dispatcher that picks a builder by master-cell type. Many builders serve both readings, so their
// 16-bit argument is a gate or a cell depending on fnPostPackReading. A builder creates instances
// and feeds the net returned by one join into the next. The closing functions pick the cell port
// that anchors a packed fragment.
#define FN_PREPKORLO_FILE "fn/fnprepkorlo"
#define FN_POSTPKORLO_FILE "fn/fnpostpkorlo"

namespace {

/* Master-port types of the later-family bidirectional cell. */
enum : uint32_t {
    O_ENABLEFF = DB_MPORT_BIDIR_ENABLEFF, O_OUTFF = DB_MPORT_BIDIR_OUTFF, O_GRST = DB_MPORT_BIDIR_GRST,
    O_VREFZ = DB_MPORT_BIDIR_VREFZ, O_INPUTZ = DB_MPORT_BIDIR_INPUTZ, O_INFFZ = DB_MPORT_BIDIR_INFFZ,
    O_OUTFFZ = DB_MPORT_BIDIR_OUTFFZ, O_OEFFZ = DB_MPORT_BIDIR_OEFFZ, O_INMUXZ = DB_MPORT_BIDIR_INMUXZ,
    O_OUTMUXZ = DB_MPORT_BIDIR_OUTMUXZ, O_OEMUXZ = DB_MPORT_BIDIR_OEMUXZ, O_CLKMUXZ = DB_MPORT_BIDIR_CLKMUXZ,
    O_EQE = DB_MPORT_BIDIR_EQE, O_ESEL = DB_MPORT_BIDIR_ESEL, O_HWCLK = DB_MPORT_BIDIR_HWCLK,
    O_HWCSE = DB_MPORT_BIDIR_HWCSE, O_IE = DB_MPORT_BIDIR_IE, O_ISEL = DB_MPORT_BIDIR_ISEL,
    O_IZ = DB_MPORT_BIDIR_IZ, O_IZI = DB_MPORT_BIDIR_IZI, O_IP = DB_MPORT_BIDIR_IP, O_IQC = DB_MPORT_BIDIR_IQC,
    O_IQE = DB_MPORT_BIDIR_IQE, O_IQQ = DB_MPORT_BIDIR_IQQ, O_IQR = DB_MPORT_BIDIR_IQR, O_IR = DB_MPORT_BIDIR_IR,
    O_ID = DB_MPORT_BIDIR_ID, O_OQI = DB_MPORT_BIDIR_OQI, O_OQQ = DB_MPORT_BIDIR_OQQ, O_OSEL = DB_MPORT_BIDIR_OSEL,
    O_SLEWRATE = DB_MPORT_BIDIR_SLEWRATE, O_WPD = DB_MPORT_BIDIR_WPD,
};

/* Fragment types of the later families. */
enum : uint32_t {
    // The gap between 62 and 162 belongs to the arithmetic block: buildFragMulvane computes its
    // per-bit fragment types 63 to 161 from the bit number, so they have no names here. A new type
    // must stay out of that range.
    F_LQC = 30, F_LQ2 = 32, F_BQ_IN = 33, F_BQ_OUT = 34, F_BQ_OE = 35, F_BCLK_MUX = 36, F_BOE_MUX = 37,
    F_BOUT_MUX = 38, F_BIN_MUX = 39, F_BIN_BUF = 40, F_BOUT_BUF = 41, F_BIZ_BUF = 42, F_BSLEW_WPD = 43,
    F_BVREF = 44, F_BIN_OR = 45, F_BIDIR_PAD = 46, F_CLOCK_BUFF = 47, F_IOCONTROL_MUX = 48,
    F_IOCONTROL_BUFF_OP = 49, F_IOCONTROL_BUFF_O = 50, F_HSCK_MUX = 52, F_PLL_MUX = 53, F_PLL_RST_PAD = 58,
    F_PLL_OUT_PAD = 59, F_PLL = 60, F_MULT = 61, F_ADD = 62, F_DECODE = 162, F_CLOCK_PLL_BUFF = 164,
    F_BQ_OE_EN_MUX = 165, F_BQ_IN_EN_MUX = 166, F_ZEBX = 168, F_ZEBXIN = 169, F_ZEBXOUT = 170, F_ZEBXCLK = 171,
    F_MIPS = 172, F_PLL_IN_PAD = 173, F_PLL2 = 176, F_MIPS2 = 177,
};

/* Master-cell types. */
enum : uint32_t {
    M_LOGIC = 1, M_BIDIR = 2, M_CLOCK = 6, M_RAM = 10, M_IOCONTROL = 21, M_PLL = 22, M_PLLOUTPAD = 23,
    M_PLLRSTPAD = 24, M_HSCKMUX = 25, M_PLLMUX = 26, M_MULVANE = 27, M_HWCLOCK = 28, M_SERDES = 29,
    M_ZEBXXIN = 31, M_ZEBXXOUT = 32, M_ZEBXCLKXIN = 33, M_MIPS = 34, M_MIPS2 = 35, M_PLL2 = 36, M_PLLINPAD = 37,
};

/* Primitive port types: P_SLEWWPD, P_OR2, P_OUT, P_BUF. */
enum : uint32_t {
    N_SLEW_A = 196, N_SLEW_S = 197, N_SLEW_W = 198, N_SLEW_E = 199, N_SLEW_Z = 200, N_OR_A = 190, N_OR_B = 191,
    N_OR_Z = 192, N_OUT_A = 31, N_OUT_B = 32, N_OUT_E = 33, N_OUT_Z = 34, N_BUF_A = 27, N_BUF_Z = 28,
};

// These are netlist nets, the kind fnJoin takes. Design nets are compared with fnDesignGnd and
// fnDesignVcc instead; both kinds are plain uint32_t, so the compiler does not catch a mix-up.
uint32_t fnGnd(void) { return dbgNetlistNetGnd(fnNetlist); }
uint32_t fnVccNL(void) { return dbgNetlistNetVcc(fnNetlist); }
// Not the opposite of fnIsConst: a net of none fails both tests, so callers that care about an
// unconnected pin have to test for it separately.
bool fnIsReal(uint32_t net) { return net != FN_NONE && net != fnDesignVcc() && net != fnDesignGnd(); }
bool fnIsConst(uint32_t net) { return net != FN_NONE && (net == fnDesignVcc() || net == fnDesignGnd()); }

// Yields none both when the device lacks the master port and when the port has no tie-off net.
uint32_t fnTieOffOf(uint32_t mtype)
{
    uint16_t m = fnIndexedMport(mtype);
    return m == FN_NONE16 ? FN_NONE : dboUNetMport(m);
}

// Drops the connection's present flag, so a caller that must tell an absent pin from a present one
// also asks fnqElementHasPin.
uint32_t fnConnNet(uint16_t e, uint32_t mtype) { return fnqConnection(e, mtype).net; }

uint32_t fnInst(uint32_t type, uint16_t e) { return fnBuildFragOf(type, e); }
// With nl left out, the port finds its net through the master-port type; with mtype 0 there is
// nothing to look up and nl must be given. The result is the net the port ended on, which the
// builders pass to the next fragment.
uint32_t fnJoin(uint16_t e, uint32_t mtype, uint32_t inst, uint32_t ntype, uint32_t nl = FN_NONE)
{
    return fnBuildPortOf(e, mtype, inst, ntype, nl);
}

/* The value a netlist net stands for: 1 VCC, 0 GND, -1 neither. */
int fnNLValue(uint32_t nl)
{
    // Tested first, so that a net of none reads as unknown even when compared with a constant net
    // that is itself none.
    if (nl == FN_NONE) return -1;
    if (nl == fnVccNL()) return 1;
    if (nl == fnGnd()) return 0;
    return -1;
}

uint32_t fnNLOf(uint32_t net)
{
    // The bound keeps an id outside the allocated nets from indexing the net table; such an id
    // gives none.
    return net == FN_NONE || net >= fnFragNetlisterBlock.NetAllocated ? FN_NONE : fngNetfNLNet(net);
}

/* --- the bidirectional cell's use tests (on a gate's terminals) ---------- */

uint32_t fnGateTerm(uint16_t gate, uint32_t mtype)
{
    // Both the master port and the gate may be none here, which lets the use tests ask for pins
    // without checking the device or the gate first.
    uint16_t m = fnIndexedMport(mtype);
    return m == FN_NONE16 || gate == FN_NONE16 ? FN_NONE : dbqTermGateMport(gate, m);
}

uint32_t fnSuggestedType(uint32_t term)
{
    // Only the first suggested master port of the master term is looked at. The 0 for a term
    // without a suggestion matches no case of the switch that uses it.
    uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
    return sugg == FN_NONE16 ? 0 : dbgMportType(dboMportSugg(sugg));
}

/* Whether the net has a terminal besides term. */
bool fnNetHasOtherTerm(uint32_t net, uint32_t term)
{
    for (uint32_t t = dbfNetTerm(net); t != FN_NONE; t = dbnNetTerm(t))
        if (t != term) return true;
    return false;
}

// Builders shared by both readings use this to name the file of the current reading in their
// assertions.
const char *fnFileOfReading(void)
{
    return fnPostPackReading ? FN_POSTPKORLO_FILE : FN_PREPKORLO_FILE;
}

} // namespace

// The output half counts as unused when IE has no terminal, no net or sits on design GND, or when
// ESEL and EQE are both on design GND. IE on VCC with ESEL on VCC, for instance, gives true, a
// permanently enabled output.
bool fnBidirOutputUsedOrlo(uint16_t gate)
{
    uint32_t ie = fnGateTerm(gate, O_IE);
    if (ie == FN_NONE) return false;
    uint32_t ieNet = dboNetTerm(ie);
    if (ieNet == FN_NONE || ieNet == fnDesignGnd()) return false;
    uint32_t esel = fnGateTerm(gate, O_ESEL), eqe = fnGateTerm(gate, O_EQE);
    // Both terminals have to exist: an absent ESEL or EQE is not taken as grounded here, and the
    // output then stays in use.
    if (esel != FN_NONE && eqe != FN_NONE && dboNetTerm(esel) == fnDesignGnd() && dboNetTerm(eqe) == fnDesignGnd())
        return false;
    return true;
}

// The input half is used when the direct output IZ has a load, or when the registered output IQQ
// has a load and its register can still take data. The terminals are gathered in one pass, then
// the direct path is tried first because it needs no register checks.
bool fnBidirInputUsedOrlo(uint16_t gate)
{
    if (gate == FN_NONE16) return false;
    uint32_t izTerm = FN_NONE, iqqTerm = FN_NONE;
    uint32_t iqe = FN_NONE, iqr = FN_NONE, iqc = FN_NONE, hwclk = FN_NONE, hwcse = FN_NONE;
    const char *file = fnFileOfReading();
    // Pins are recognised by their suggested master-port type, and a second terminal of the same
    // type trips an assertion. For the control pins the net is what is kept, so a repeat is
    // noticed only if the earlier one had a net.
    for (uint32_t t = dbfGateTerm(gate); t != FN_NONE; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        switch (fnSuggestedType(t)) {
        case O_IZ: if (izTerm != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtTermExists(iqzTerm)"); izTerm = t; break;
        case O_IQQ: if (iqqTerm != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtTermExists(iqqTerm)"); iqqTerm = t; break;
        case O_IQE: if (iqe != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtNetExists(iqeNet)"); iqe = net; break;
        case O_IQR: if (iqr != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtNetExists(iqrNet)"); iqr = net; break;
        case O_IQC: if (iqc != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtNetExists(iqcNet)"); iqc = net; break;
        case O_HWCLK: if (hwclk != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtNetExists(ihwclkNet)"); hwclk = net; break;
        case O_HWCSE: if (hwcse != FN_NONE) utAssert(file, (uint16_t)__LINE__, "!dbtNetExists(ihwcseNet)"); hwcse = net; break;
        default: break;
        }
    }
    // One other terminal on the IZ net is enough, whatever the state of the register pins.
    if (izTerm != FN_NONE && dboNetTerm(izTerm) != FN_NONE && fnNetHasOtherTerm(dboNetTerm(izTerm), izTerm))
        return true;
    if (iqqTerm == FN_NONE) return false;
    uint32_t qNet = dboNetTerm(iqqTerm);
    if (qNet == FN_NONE) return false;
    // A net holding just the IQQ terminal has no load. The assertion checks that this single
    // terminal really is the head of the net's list.
    if (!fnNetHasOtherTerm(qNet, iqqTerm)) {
        if (dbfNetTerm(qNet) != iqqTerm) utAssert(file, (uint16_t)__LINE__, "dbfNetTerm(net) == outTerm");
        return false;
    }
    // A reset or enable without a net takes the value of its master port's tie-off before being
    // judged. If there is no tie-off either, the net stays none and passes both tests below.
    if (iqr == FN_NONE) iqr = fnTieOffOf(O_IQR);
    if (iqe == FN_NONE) iqe = fnTieOffOf(O_IQE);
    // Reset held at VCC or enable held at GND means the register cannot deliver new data, so a
    // loaded IQQ alone does not make the input used.
    if (iqr != FN_NONE && iqr == fnDesignVcc()) return false;
    if (iqe != FN_NONE && iqe == fnDesignGnd()) return false;
    // HWCSE on design GND selects HWCLK, and anything else, including no net at all, selects IQC.
    // With HWCSE on GND and a live HWCLK the result is true; with HWCSE on VCC, HWCLK is not
    // consulted. A constant or absent clock gives false.
    if (hwcse != fnDesignGnd()) {
        uint32_t c = iqc != FN_NONE ? iqc : fnTieOffOf(O_IQC);
        return fnIsReal(c);
    }
    uint32_t c = hwclk != FN_NONE ? hwclk : fnTieOffOf(O_HWCLK);
    return fnIsReal(c);
}

/* The later families' register fold: true when the register is built. */
static bool fnBuildRegister(uint16_t e, uint32_t outType, uint32_t setType)
{
    // A live output net settles the matter at once: the register is needed whatever its control
    // pins say.
    uint32_t q = fnConnNet(e, outType);
    if (fnIsReal(q)) return true;
    // Here gnd means that the controls fold the register away, and decided means that the set or
    // enable pin has given the answer, so the reset is not asked.
    bool gnd = false, decided = false;
    // A live set or enable net rules out folding by the controls. The register can then only be
    // dropped by the last test, when its output pin is on a constant.
    if (setType != 0 && fnqElementHasPin(e, setType) && fnIsReal(fnConnNet(e, setType))) {
        decided = true; /* not constant */
    } else if (setType != 0 && setType != O_EQE && fnConnNet(e, setType) == fnDesignGnd() &&
               fnConnNet(e, setType) != FN_NONE) {
        // Set or enable on design GND folds the register. EQE is kept out of this branch because
        // its answer depends on ESEL.
        gnd = decided = true;
    } else if (setType == O_EQE) {
        // Reached when EQE is not live. The register folds if ESEL is absent, has no net or is on
        // VCC. With ESEL on GND or on a live net nothing is decided yet and the reset test
        // follows.
        uint32_t esel = fnConnNet(e, O_ESEL);
        bool eselLive = fnqElementHasPin(e, O_ESEL) && esel != FN_NONE && esel != fnDesignVcc();
        if (!eselLive) gnd = decided = true;
    }
    if (!decided) {
        // Left for registers whose set or enable pin decided nothing, including the output
        // register, which passes a set type of 0. Reset tied to VCC folds the register.
        uint32_t ir = fnConnNet(e, O_IR);
        gnd = fnqElementHasPin(e, O_IR) && ir != FN_NONE && ir == fnDesignVcc();
    }
    // An output without a net does not fold the register by itself; it takes a grounding control,
    // or an output pin present on a constant.
    if (gnd || (fnqElementHasPin(e, outType) && fnIsConst(q))) return false;
    return true;
}

// Builds a plain register and returns its Q net, or none when fnBuildRegister folds it away. The
// caller has to test for none and supply a substitute net.
uint32_t buildFragOutReg(uint16_t gate, uint32_t regMfragType, uint32_t clockNLNet, uint32_t dataNLNet,
                         uint32_t resetNLNet, uint32_t dataType, uint32_t setType, uint32_t outType)
{
    if (!fnBuildRegister(gate, outType, setType)) return FN_NONE;
    uint32_t ff = fnInst(regMfragType, gate);
    fnJoin(gate, dataType, ff, FN_FF_D, dataNLNet);
    fnJoin(gate, O_CLKMUXZ, ff, FN_FF_C, clockNLNet);
    // A set type of 0 means the register has no set pin on the element, and its S input is
    // grounded instead.
    if (setType != 0)
        fnJoin(gate, setType, ff, FN_FF_S, getMportNLNet(gate, setType));
    else
        fnJoin(gate, 0, ff, FN_FF_S, fnGnd());
    // The reset net is the one handed in, normally the result of buildFragResetOr. O_IR only names
    // the master port that the new netlist port stands for.
    fnJoin(gate, O_IR, ff, FN_FF_R, resetNLNet);
    return fnJoin(gate, outType, ff, FN_FF_Q);
}

// The enable type takes the place of the set type in the fold test, so passing O_EQE brings the
// ESEL rule into play. As with buildFragOutReg, none means that no register was built.
uint32_t buildFragEnReg(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType, uint32_t resetType,
                        uint32_t clockType, uint32_t outType, uint32_t regMfragType, uint32_t muxMfragType,
                        uint32_t inNLNet, uint32_t resetNLNet, uint32_t clockNLNet)
{
    if (!fnBuildRegister(gate, outType, enableType)) return FN_NONE;
    return fnBuildEnRegFrags(gate, inType, enableType, dataType, resetType, clockType, outType, regMfragType,
                             muxMfragType, inNLNet, resetNLNet, clockNLNet);
}

/* The reset of the three registers: IQR or'ed with GRST (on GND). */
static uint32_t buildFragResetOr(uint16_t e, uint32_t iqrNL)
{
    // Goes back from the netlist net to the design net it stands for, because the constant tests
    // work on design nets. The bound guards the table lookup against ids outside the allocated
    // nets.
    uint32_t fold = iqrNL == FN_NONE || iqrNL >= fnFragNetlisterBlock.NLNetAllocated ? FN_NONE : fngNLNetoNet(iqrNL);
    // GRST is on GND, so the OR simply passes IQR on. With IQR constant and no live net on IR, the
    // constant's own netlist net is returned and no gate is made: IQR on GND gives a reset of GND.
    if (!fnIsReal(fnConnNet(e, O_IR)) && fnIsConst(fold)) return fnNLOf(fold);
    uint32_t inst = fnInst(F_BIN_OR, e);
    fnJoin(e, O_IQR, inst, N_OR_A, iqrNL);
    fnJoin(e, O_GRST, inst, N_OR_B, fnGnd());
    return fnJoin(e, O_IR, inst, N_OR_Z);
}

/* The flags of the cell being built (the anchors read them). */
static bool fnBidirOutputUsedFlag = false, fnBidirInputUsedFlag = false;

// Builds the bidirectional cell in two halves around a shared reset and clock. The argument is a
// cell after packing, despite its name. The output half goes first because its pad net, when there
// is one, also feeds the input half.
void buildFragBidirOrlo(uint16_t gate)
{
    uint32_t iqr = getMportNLNet(gate, O_IQR), oqi = getMportNLNet(gate, O_OQI), ie = getMportNLNet(gate, O_IE);
    uint32_t slew = getMportNLNet(gate, O_SLEWRATE), wpd = getMportNLNet(gate, O_WPD), g = fnGnd();
    uint16_t useGate = gate;
    bool hasGate = true;
    // The use tests read gate terminals, so after packing the cell's first gate stands in for the
    // cell.
    if (fnPostPackReading) {
        useGate = dbfCellGate(gate);
        hasGate = useGate != FN_NONE16;
    }
    fnBidirOutputUsedFlag = hasGate && fnBidirOutputUsedOrlo(useGate);
    fnBidirInputUsedFlag = hasGate && fnBidirInputUsedOrlo(useGate);
    // An element with a gate but neither half in use gets no fragments. A cell without a gate
    // passes this line and gets the reset and clock fragments, but neither half, as both flags are
    // false.
    if (hasGate && !fnBidirOutputUsedFlag && !fnBidirInputUsedFlag) return;
    // Reset and clock select come before the halves, because the registers on both sides are
    // joined to these same two nets.
    uint32_t r = buildFragResetOr(gate, iqr);
    uint32_t k = buildFragClkSel(gate, F_BCLK_MUX, O_IQC, O_HWCLK, O_HWCSE, O_CLKMUXZ);
    uint32_t p = FN_NONE;
    if (fnBidirOutputUsedFlag) {
        // The set type of 0 grounds this register's S input and sends its fold test straight to
        // the reset.
        uint32_t q = buildFragOutReg(gate, F_BQ_OUT, k, oqi, r, O_OQI, 0, O_OUTFFZ);
        if (q != FN_NONE) {
            buildBufFrag(gate, F_BOUT_BUF, O_OUTFFZ, O_OQQ, q);
            buildBufFrag(gate, F_BOUT_BUF, O_OUTFFZ, O_OUTFF, q);
        } else {
            // A folded register leaves its multiplexer input without a driver, so GND takes its
            // place. The enable register below is treated the same way.
            q = g;
        }
        uint32_t o = buildMiniMuxFrag(gate, F_BOUT_MUX, oqi, q);
        // IE goes in as the data input, EQE as the enable and ID as the register's data port, so
        // the enable path has its own hold multiplexer, unlike the output data register above.
        uint32_t en = buildFragEnReg(gate, O_IE, O_EQE, O_ID, O_IR, O_CLKMUXZ, O_OEFFZ, F_BQ_OE, F_BQ_OE_EN_MUX, ie, r, k);
        if (en != FN_NONE)
            buildBufFrag(gate, F_BOUT_BUF, O_OEFFZ, O_ENABLEFF, en);
        else
            en = g;
        uint32_t n = buildMiniMuxFrag(gate, F_BOE_MUX, ie, en);
        // The pad driver takes the selected data and the selected enable along with the slew-rate
        // and WPD controls. The net on its Z output is the pad net kept in p.
        uint32_t drv = fnInst(F_BSLEW_WPD, gate);
        fnJoin(gate, O_OUTMUXZ, drv, N_SLEW_A, o);
        fnJoin(gate, O_SLEWRATE, drv, N_SLEW_S, slew);
        fnJoin(gate, O_WPD, drv, N_SLEW_W, wpd);
        fnJoin(gate, O_OEMUXZ, drv, N_SLEW_E, n);
        p = fnJoin(gate, O_IP, drv, N_SLEW_Z);
    }
    if (fnBidirInputUsedFlag) {
        // When the output half was built, its driver already supplies the pad net. A pad buffer is
        // created only for a cell used purely as an input, which avoids a second driver on the
        // pad.
        uint32_t pad = p != FN_NONE ? p : buildBufFrag(gate, F_BIDIR_PAD, O_IP, O_INPUTZ, getMportNLNet(gate, O_IP));
        uint32_t v = buildBufFrag(gate, F_BVREF, O_INPUTZ, O_VREFZ, pad);
        // The choice is between the pad signal as it is and the same signal after the reference
        // buffer.
        uint32_t i = buildMiniMuxFrag(gate, F_BIN_MUX, pad, v);
        // The direct input IZ leaves after the multiplexer and does not depend on whether the
        // register is built.
        buildBufFrag(gate, F_BIZ_BUF, O_INMUXZ, O_IZ, i);
        // The register takes the same multiplexed signal as IZ. If it folds to none, the IQQ
        // buffer is left out too, as it would have nothing to carry.
        uint32_t q = buildFragEnReg(gate, O_INMUXZ, O_IQE, O_IZI, O_IR, O_CLKMUXZ, O_INFFZ, F_BQ_IN, F_BQ_IN_EN_MUX, i, r, k);
        if (q != FN_NONE) buildBufFrag(gate, F_BIN_BUF, O_INFFZ, O_IQQ, q);
    }
}

/* --- the arithmetic block ------------------------------------------------- */

namespace {
enum : uint32_t {
    // The names ending in 0 are the first of a bus: the builder reaches bit k by adding k, so
    // these master-port types must stay consecutive. The PRIM values are primitive types used for
    // looking up ports by name.
    A_A0 = DB_MPORT_MULVANE_A0, A_B0 = DB_MPORT_MULVANE_B0, A_CIN = DB_MPORT_MULVANE_CIN,
    A_SIGN1 = DB_MPORT_MULVANE_SIGN1, A_SIGN2 = DB_MPORT_MULVANE_SIGN2, A_CLK = DB_MPORT_MULVANE_CLK,
    A_RESET = DB_MPORT_MULVANE_RESET, A_S1 = DB_MPORT_MULVANE_S1, A_SELA = DB_MPORT_MULVANE_SELA,
    A_SELB = DB_MPORT_MULVANE_SELB, A_SELC = DB_MPORT_MULVANE_SELC, A_SELD = DB_MPORT_MULVANE_SELD,
    A_OUT0 = DB_MPORT_MULVANE_OUT0, A_MULTZ0 = DB_MPORT_MULVANE_MULTZ0, A_MULTBUF0 = DB_MPORT_MULVANE_MULTBUF0,
    A_ADDINA0 = DB_MPORT_MULVANE_ADDINA0, A_ADDINB0 = DB_MPORT_MULVANE_ADDINB0, A_ADDZ0 = DB_MPORT_MULVANE_ADDZ0,
    A_ADDBUF0 = DB_MPORT_MULVANE_ADDBUF0, A_FFZ0 = DB_MPORT_MULVANE_FFZ0,
    PRIM_MULT = 22, PRIM_ADD = 23, PRIM_DECODE = 24,
};

// Looks a primitive's port up by its text name. A bit of 0 or more is appended in decimal, so
// "MULTIN" with 16 asks for "MULTIN16"; a negative bit leaves the name bare. The buffer holds 23
// characters, well above the names used here.
uint32_t fnPrimPort(uint32_t prim, const char *name, int bit = -1)
{
    char text[24];
    if (bit < 0)
        std::snprintf(text, sizeof text, "%s", name);
    else
        std::snprintf(text, sizeof text, "%s%d", name, bit);
    return fnqPrimMNLPortType(prim, text);
}

/* The value of a folded netlist net pair, then the select. */
int fnFoldPair(int mult, int add, int selD)
{
    // Equal constants give the result whatever the select is. Otherwise a constant select passes
    // its own side through, which may itself be -1: mult 0, add unknown and select GND give 0,
    // while an unknown select gives -1.
    if (mult == 0 && add == 0) return 0;
    if (mult == 1 && add == 1) return 1;
    if (selD == 0) return mult;
    if (selD == 1) return add;
    return -1;
}
} // namespace

// Builds the arithmetic block in signal order: select decoder, multiplier, A-side multiplexers,
// adder, registers, B-side multiplexers that feed the registers back, and the output multiplexers.
// Nets are kept in arrays by bit, and the adder results have 17 bits, one more than the operands.
void buildFragMulvane(uint16_t gate)
{
    // The usage test is for gates. After packing the argument is a cell, and the run has already
    // skipped unused cells.
    if (!fnPostPackReading && !dbgGateUsed(gate)) return;
    uint32_t a[16], b[16], multBuf[16], addA[16], addB[16], addBuf[17], ffz[17];
    for (uint32_t k = 0; k < 16; k++) a[k] = getMportNLNet(gate, A_A0 + k), b[k] = getMportNLNet(gate, A_B0 + k);
    uint32_t dec = fnInst(F_DECODE, gate);
    // The decoder's port names count from 1, so s = 0 joins master port A_S1 to "S1" and s = 2
    // reaches "S3".
    for (int s = 0; s < 3; s++) fnJoin(gate, A_S1 + s, dec, fnPrimPort(PRIM_DECODE, "S", s + 1));
    uint32_t selA = fnJoin(gate, A_SELA, dec, fnPrimPort(PRIM_DECODE, "A"));
    uint32_t selB = fnJoin(gate, A_SELB, dec, fnPrimPort(PRIM_DECODE, "B"));
    uint32_t selC = fnJoin(gate, A_SELC, dec, fnPrimPort(PRIM_DECODE, "C"));
    uint32_t selD = fnJoin(gate, A_SELD, dec, fnPrimPort(PRIM_DECODE, "D"));
    uint32_t mult = fnInst(F_MULT, gate);
    for (int k = 0; k < 16; k++) fnJoin(gate, A_A0 + k, mult, fnPrimPort(PRIM_MULT, "MULTIN", k), a[k]);
    // The two sign inputs follow the 16 A bits on the same bus, as MULTIN16 and MULTIN17.
    fnJoin(gate, A_SIGN1, mult, fnPrimPort(PRIM_MULT, "MULTIN", 16));
    fnJoin(gate, A_SIGN2, mult, fnPrimPort(PRIM_MULT, "MULTIN", 17));
    for (uint32_t k = 0; k < 16; k++) {
        uint32_t m = fnJoin(gate, A_MULTZ0 + k, mult, fnPrimPort(PRIM_MULT, "MULTOUT", (int)k));
        // Fragment types run downwards as the bits go up: bit 0 gets 78 and bit 15 gets 63. The
        // other per-bit types below follow the same pattern, and an overlap would give two
        // functions the same type.
        multBuf[k] = buildBufFrag(gate, 78 - k, A_MULTZ0 + k, A_MULTBUF0 + k, m);
    }
    for (uint32_t k = 0; k < 16; k++) {
        // Types 126 down to 111. SELA picks between the multiplier output and the A operand, and
        // the two unused data inputs are grounded.
        uint32_t mux = fnInst(126 - k, gate);
        fnJoin(gate, A_MULTBUF0 + k, mux, FN_MUX2_A, multBuf[k]);
        fnJoin(gate, 0, mux, FN_MUX2_B, fnGnd());
        fnJoin(gate, A_A0 + k, mux, FN_MUX2_C, a[k]);
        fnJoin(gate, 0, mux, FN_MUX2_D, fnGnd());
        fnJoin(gate, A_SELA, mux, FN_MUX2_S, selA);
        addA[k] = fnJoin(gate, A_ADDINA0 + k, mux, FN_MUX2_Z);
    }
    uint32_t add = fnInst(F_ADD, gate);
    fnJoin(gate, A_CIN, add, fnPrimPort(PRIM_ADD, "ADDINCIN"));
    for (uint32_t k = 0; k < 16; k++) fnJoin(gate, A_ADDINA0 + k, add, fnPrimPort(PRIM_ADD, "ADDINA", (int)k), addA[k]);
    // The adder's B inputs are joined before the multiplexers that drive them exist, because those
    // need the register outputs, which in turn need the adder. Keeping the nets in addB lets the
    // loop be closed later.
    for (uint32_t k = 0; k < 16; k++) addB[k] = fnJoin(gate, A_ADDINB0 + k, add, fnPrimPort(PRIM_ADD, "ADDINB", (int)k));
    for (uint32_t k = 0; k < 17; k++) {
        uint32_t m = fnJoin(gate, A_ADDZ0 + k, add, fnPrimPort(PRIM_ADD, "ADDOUT", (int)k));
        // Bit 16 falls outside the downward run of 94 to 79 and has its own type, 161. The
        // register and the output multiplexer of that bit are likewise numbered apart, as 160 and
        // 159.
        addBuf[k] = buildBufFrag(gate, k == 16 ? 161 : 94 - k, A_ADDZ0 + k, A_ADDBUF0 + k, m);
    }
    uint32_t reset = getMportNLNet(gate, A_RESET), clock = getMportNLNet(gate, A_CLK);
    for (uint32_t k = 0; k < 17; k++) {
        uint32_t ff = fnInst(k == 16 ? 160 : 110 - k, gate);
        fnJoin(gate, A_ADDBUF0 + k, ff, FN_FF_D, addBuf[k]);
        fnJoin(gate, A_CLK, ff, FN_FF_C, clock);
        fnJoin(gate, 0, ff, FN_FF_S, fnGnd());
        fnJoin(gate, A_RESET, ff, FN_FF_R, reset);
        ffz[k] = fnJoin(gate, A_FFZ0 + k, ff, FN_FF_Q);
    }
    for (uint32_t k = 0; k < 16; k++) {
        // Types 142 down to 127. SELB picks between the B operand and the registered result of the
        // same bit; bit 16 of the register is not fed back.
        uint32_t mux = fnInst(142 - k, gate);
        fnJoin(gate, A_B0 + k, mux, FN_MUX2_A, b[k]);
        fnJoin(gate, 0, mux, FN_MUX2_B, fnGnd());
        fnJoin(gate, A_FFZ0 + k, mux, FN_MUX2_C, ffz[k]);
        fnJoin(gate, 0, mux, FN_MUX2_D, fnGnd());
        fnJoin(gate, A_SELB, mux, FN_MUX2_S, selB);
        // Closes the loop: the multiplexer output goes onto the net already made for the adder's B
        // input rather than a new one.
        fnJoin(gate, A_ADDINB0 + k, mux, FN_MUX2_Z, addB[k]);
    }
    for (uint32_t k = 0; k < 17; k++) {
        // Finds the netlist net that counts for folding. Before packing, a pin that is not present
        // is judged by its tie-off; after packing, the net of the connection is taken as it is.
        auto effNL = [&](uint32_t mtype) {
            fnConn c = fnqConnection(gate, mtype);
            uint32_t net = fnPostPackReading ? c.net : (c.present ? c.net : fnTieOffOf(mtype));
            return fnNLOf(net);
        };
        // The multiplier has no bit 16, so that side is unknown. The top bit can then get a
        // constant from this pair only when SELD is VCC and the adder side is constant.
        int multSide = k == 16 ? -1 : fnNLValue(effNL(A_MULTBUF0 + k));
        int addSide = fnNLValue(effNL(A_ADDBUF0 + k));
        int x = fnFoldPair(multSide, addSide, fnNLValue(selD));
        int e = fnNLValue(ffz[k]);
        int fold;
        // The rule of fnFoldPair applied once more, now to the pair's value and the register under
        // SELC. For example, a multiplier bit of 0 with SELD on GND gives x = 0, and SELC on GND
        // then gives a fold of 0.
        if (x == 0 && e == 0)
            fold = 0;
        else if (x == 1 && e == 1)
            fold = 1;
        else if (fnNLValue(selC) == 0)
            fold = x;
        else if (fnNLValue(selC) == 1)
            fold = e;
        else
            fold = -1;
        // A constant output bit is left out only if no live net hangs on it. With a live net the
        // multiplexer is built in spite of the constant, so that the net keeps a driver.
        if (fold != -1 && !fnIsReal(fnConnNet(gate, A_OUT0 + k))) continue;
        uint32_t mux = fnInst(k == 16 ? 159 : 158 - k, gate);
        // Grounded for bit 16, because multBuf has just 16 entries and must not be read at index
        // 16.
        if (k == 16)
            fnJoin(gate, 0, mux, FN_MUX3_A, fnGnd());
        else
            fnJoin(gate, A_MULTBUF0 + k, mux, FN_MUX3_A, multBuf[k]);
        // The data inputs are addressed by offset from FN_MUX3_A, which relies on their port types
        // being consecutive.
        fnJoin(gate, 0, mux, FN_MUX3_A + 1, fnGnd());
        fnJoin(gate, A_ADDBUF0 + k, mux, FN_MUX3_A + 2, addBuf[k]);
        fnJoin(gate, 0, mux, FN_MUX3_A + 3, fnGnd());
        fnJoin(gate, A_SELD, mux, FN_MUX3_S, selD);
        fnJoin(gate, A_SELC, mux, FN_MUX3_T, selC);
        fnJoin(gate, A_FFZ0 + k, mux, FN_MUX3_A + 4, ffz[k]);
        fnJoin(gate, A_OUT0 + k, mux, FN_MUX3_Z);
    }
}

/* --- clock, I/O control, PLL and hard-block cells ------------------------ */

namespace {

// Both buffers hang on the same pad net, one for the clock output and one for the output named by
// op. Ordinary and hardware clock cells share this code and differ in the port types passed.
void buildFragClockBuffers(uint16_t e, uint32_t ip, uint32_t ic, uint32_t op)
{
    buildBufFrag(e, F_CLOCK_BUFF, ip, ic, getMportNLNet(e, ip));
    buildBufFrag(e, F_CLOCK_PLL_BUFF, ip, op, getMportNLNet(e, ip));
}

void buildFragIoControl(uint16_t e)
{
    uint32_t i = getMportNLNet(e, DB_MPORT_IOCONTROL_I);
    if (i == FN_NONE) i = fnGnd();
    uint32_t m = buildMiniMuxFrag(e, F_IOCONTROL_MUX, i, getMportNLNet(e, DB_MPORT_IOCONTROL_IP));
    // Both output buffers are fed from the one multiplexer net, so OP and O carry the same
    // selection.
    buildBufFrag(e, F_IOCONTROL_BUFF_OP, DB_MPORT_IOCONTROL_MUXZ, DB_MPORT_IOCONTROL_OP, m);
    buildBufFrag(e, F_IOCONTROL_BUFF_O, DB_MPORT_IOCONTROL_MUXZ, DB_MPORT_IOCONTROL_O, m);
}

void buildFragHsckMux(uint16_t e)
{
    uint32_t p = getMportNLNet(e, DB_MPORT_HSCKMUX_IP);
    if (p == FN_NONE) p = fnGnd();
    buildMiniMuxFrag(e, F_HSCK_MUX, getMportNLNet(e, DB_MPORT_HSCKMUX_IC), p);
}

// Gives the master cell for either reading: directly from a cell, or through the master gate for a
// gate.
uint16_t fnMcellOf(uint16_t e)
{
    return fnPostPackReading ? dboMcellCell(e) : dboMcellMgate(dboMgateGate(e));
}

// Creates one PLL instance and joins its pins from a table. The type must agree with the element's
// master cell, which the two assertions check, since the table and primitive are chosen by type
// alone.
void buildFragPll(uint16_t e, uint32_t type)
{
    if (!fnPostPackReading && !dbgGateUsed(e)) return;
    uint16_t mcell = fnMcellOf(e);
    if (type == F_PLL && !dbtIsMcellPLL(mcell))
        utAssert(fnFileOfReading(), (uint16_t)__LINE__,
                 fnPostPackReading ? "dbtIsMcellPLL(dboMcellCell(cell))" : "dbtIsMcellPLL(dboMcellMgate(dboMgateGate (gate)))");
    if (type == F_PLL2 && !dbtIsMcellPLL2(mcell))
        utAssert(fnFileOfReading(), (uint16_t)__LINE__,
                 fnPostPackReading ? "dbtIsMcellPLL2(dboMcellCell(cell))"
                                   : "dbtIsMcellPLL2((dboMcellMgate(dboMgateGate (gate))))");
    struct Pin {
        const char *name;
        uint32_t mtype;
    };
    // The tables pair a primitive's port name with the master-port type that feeds it. The pins
    // are joined without a given net, so fnJoin finds or makes the net, and the table order is the
    // order in which ports are created.
    static const Pin pll[] = {{"S3", DB_MPORT_PLL_S3},         {"S2", DB_MPORT_PLL_S2},
                              {"S1", DB_MPORT_PLL_S1},         {"LD", DB_MPORT_PLL_LD},
                              {"PLLRST", DB_MPORT_PLL_PLLRST}, {"PLLIN", DB_MPORT_PLL_PLLIN},
                              {"PLLCK", DB_MPORT_PLL_PLLCK},   {"PLLOUT", DB_MPORT_PLL_PLLOUT}};
    static const Pin pll2[] = {
        {"PS3", DB_MPORT_PLL2_PS3},       {"PS2", DB_MPORT_PLL2_PS2},       {"PS1", DB_MPORT_PLL2_PS1},
        {"PS0", DB_MPORT_PLL2_PS0},       {"FD2", DB_MPORT_PLL2_FD2},       {"FD1", DB_MPORT_PLL2_FD1},
        {"FD0", DB_MPORT_PLL2_FD0},       {"M1", DB_MPORT_PLL2_M1},         {"M0", DB_MPORT_PLL2_M0},
        {"PLLCK2", DB_MPORT_PLL2_PLLCK2}, {"PLLCK", DB_MPORT_PLL2_PLLCK},   {"LD", DB_MPORT_PLL2_LD},
        {"PLLOUT", DB_MPORT_PLL2_PLLOUT}, {"PLLRST", DB_MPORT_PLL2_PLLRST}, {"PLLIN", DB_MPORT_PLL2_PLLIN}};
    uint32_t inst = fnInst(type, e);
    // Port names are looked up within one primitive, so this number has to match the table: 21
    // goes with pll and 28 with pll2.
    uint32_t prim = type == F_PLL ? 21 : 28;
    if (type == F_PLL)
        for (const Pin &p : pll) fnJoin(e, p.mtype, inst, fnqPrimMNLPortType(prim, p.name));
    else
        for (const Pin &p : pll2) fnJoin(e, p.mtype, inst, fnqPrimMNLPortType(prim, p.name));
}

void buildFragPllOutPad(uint16_t e)
{
    // An element without a SEL pin is treated as if SEL were grounded.
    uint32_t sel = fnqElementHasPin(e, DB_MPORT_PLLOUTPAD_SEL) ? fnConnNet(e, DB_MPORT_PLLOUTPAD_SEL) : fnDesignGnd();
    // The pad is built only when SEL is exactly design VCC; GND, no net or a live net produces no
    // fragment.
    if (sel == FN_NONE || sel != fnDesignVcc()) return;
    uint32_t inst = fnInst(F_PLL_OUT_PAD, e);
    // Input A is held at VCC, while the signal from IZ goes to B.
    fnJoin(e, 0, inst, N_OUT_A, fnVccNL());
    fnJoin(e, DB_MPORT_PLLOUTPAD_IZ, inst, N_OUT_B);
    fnJoin(e, DB_MPORT_PLLOUTPAD_SEL, inst, N_OUT_E);
    fnJoin(e, DB_MPORT_PLLOUTPAD_IP, inst, N_OUT_Z);
}

/* The hard-block port type of a master-port type 1 to 8. */
uint32_t fnHardBlockType(uint32_t mtype)
{
    // Maps 1 to 495 and 8 to 502. The 0 for anything else tells the callers that the master port
    // has no counterpart on the hard block.
    return mtype >= 1 && mtype <= 8 ? 494 + mtype : 0;
}

// The version for the reading before packing: it walks the gate's terminals and makes the hard
// block's master ports as it meets them.
void buildFragHardBlock(uint16_t gate, uint32_t type)
{
    if (!dbgGateUsed(gate)) return;
    uint32_t inst = fnInst(type, gate);
    for (uint32_t term = dbfGateTerm(gate); term != FN_NONE; term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        // A net set on the master term takes precedence over the one the design connects to the
        // terminal.
        uint32_t net = dboUNetMterm(mterm) != FN_NONE ? dboUNetMterm(mterm) : dboNetTerm(term);
        uint32_t nl = net == FN_NONE ? FN_NONE : fnNetlistNetOf(net);
        if (net != FN_NONE && !dbtNLNetExists(nl))
            utAssert(FN_PREPKORLO_FILE, (uint16_t)__LINE__, "!dbtNetExists(dbNet) || dbtNLNetExists(nlNet)");
        // A terminal gets a port for each suggested master port with a hard-block type, so one
        // with three such suggestions yields three ports on the same net.
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != FN_NONE16; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            uint32_t mtype = dbgMportType(mport);
            uint32_t ntype = fnHardBlockType(mtype);
            // Type 7 is passed over for the SERDES block alone, in line with buildFragSerdes after
            // packing; the MIPS blocks keep it.
            if (ntype == 0 || (mtype == 7 && type == F_ZEBX)) continue;
            std::string name = dbSymText(dbgMportNameSym(mport));
            uint16_t mnl = type == F_ZEBX ? fnBuildSerdesMNLPort(fnNetlist, ntype, name.c_str())
                                          : fnBuildMipsMNLPort(fnNetlist, ntype, name.c_str());
            // Without a design net, a fresh internal net named after the gate and master port is
            // made, one per suggestion, so these ports are not tied together.
            uint32_t portNet = net != FN_NONE ? nl : fnBuildGateMportNLNet(gate, mport, FN_NONE);
            dbBuildNLPort(mnl, inst, portNet, mport);
        }
    }
}

const char *fnXinAssertText(uint32_t type)
{
    switch (type) {
    case F_ZEBXIN: return "MFZEBXINBUF == mfragType";
    case F_ZEBXOUT: return "MFZEBXOUTBUF == mfragType";
    default: return "MFZEBXCLKBUF == mfragType";
    }
}

// Used before packing, where the ports come from the gate's terminals; the file name and message
// passed on serve the helper's error reports.
void buildFragSRDXin(uint16_t gate, uint32_t type, uint32_t inType, uint32_t outType)
{
    if (type != F_ZEBXIN && type != F_ZEBXOUT && type != F_ZEBXCLK)
        utAssert(FN_PREPKORLO_FILE, (uint16_t)__LINE__, fnXinAssertText(type));
    uint32_t inst = fnInst(type, gate);
    fnBuildXinTermPorts(gate, inst, FN_PREPKORLO_FILE, inType, outType,
                        "fnprepkorlo:buildFragSRDXin: wrong mport type");
}

/* The post-packing cross buffers of the SERDES interface. */
void buildFragSRDXinPostPacking(uint16_t cell, uint32_t type, uint32_t inType, uint32_t outType)
{
    if (type != F_ZEBXIN && type != F_ZEBXOUT && type != F_ZEBXCLK)
        utAssert(FN_POSTPKORLO_FILE, (uint16_t)__LINE__, fnXinAssertText(type));
    uint32_t inst = fnInst(type, cell);
    // One pass for the buffer's input and one for its output; they differ only in the master-port
    // type and the primitive port.
    for (auto [mtype, ntype] : {std::pair<uint32_t, uint32_t>{inType, N_BUF_A}, {outType, N_BUF_Z}}) {
        uint16_t mport = fnIndexedMport(mtype);
        uint32_t port = mport == FN_NONE16 ? FN_NONE : dbqCellMportPort(cell, mport);
        uint32_t net = port == FN_NONE ? FN_NONE : dboNetPort(port);
        // Covers both a cell port without a net and a cell without the port. The netlist port is
        // built even when the tie-off is none as well, then with a net of none.
        if (net == FN_NONE && mport != FN_NONE16) net = dboUNetMport(mport);
        uint32_t nl = net == FN_NONE ? FN_NONE : fnNetlistNetOf(net);
        dbBuildNLPort(dbqMNLPortNetlistType(fnNetlist, ntype), inst, nl, mport);
    }
}

} // namespace

/* The design net of a cell's port, its master port's tie-off without one. */
static uint32_t fnPortNetOrTieOff(uint32_t port)
{
    // The port must exist, as it is read without a check; buildFragSerdes therefore tests the
    // chosen port before calling.
    uint32_t net = dboNetPort(port);
    return net != FN_NONE ? net : dboUNetMport(dboMportPort(port));
}

// Walks the packed cell's ports and gives each connected one a port on the SERDES block.
// Clock-select ports are the exception: they are resolved here and replaced by the clock they
// select.
void buildFragSerdes(uint16_t cell, uint32_t mfragType)
{
    uint32_t inst = fnInst(mfragType, cell);
    uint16_t mcell = dboMcellCell(cell);
    for (uint32_t port = dbfCellPort(cell); port != FN_NONE; port = dbnCellPort(port)) {
        uint16_t mport = dboMportPort(port);
        uint32_t net = fnPortNetOrTieOff(port);
        // Comes before the type check, so a port with neither net nor tie-off is skipped silently,
        // even if its type is unknown.
        if (net == FN_NONE) continue;
        uint32_t mtype = dbgMportType(mport);
        if (mtype < 1 || mtype > 8) utExit("buildFragSerdes: unknown serdes mport");
        if (mtype == 7) continue;
        uint32_t ntype = fnHardBlockType(mtype);
        std::string name = dbSymText(dbgMportNameSym(mport));
        // A clock select is not a port of the built block. Its connection is read to find which
        // clock it chooses, and that clock is joined instead.
        if (mtype == 5 && dbtNameIsHwClkSel(name.c_str())) {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
            // Leading underscores are dropped and the text up to the next one becomes the prefix.
            // A name such as "_ch0_sel" gives "ch0", and so the candidates "ch0_txclk" and
            // "ch0_hwclk".
            const char *start = buffer;
            while (*start == '_') start++;
            std::string prefix(start, std::strcspn(start, "_"));
            std::string tx = prefix + "_txclk", hw = prefix + "_hwclk";
            // The port's own net is taken without the tie-off, so a select must be explicitly
            // connected to one of the two name nets; otherwise the program exits with the message
            // below.
            uint32_t sel = dboNetPort(port);
            uint16_t chosen;
            if (sel == dbqUNetSerdesPortName(tx.c_str()))
                chosen = dbqMportMcellName(mcell, tx.c_str());
            else if (sel == dbqUNetSerdesPortName(hw.c_str()))
                chosen = dbqMportMcellName(mcell, hw.c_str());
            else
                utExit("untied port: %s in cell %s", name.c_str(), dbSymText(dbgCellNameSym(cell)));
            uint32_t chosenPort = chosen == FN_NONE16 ? FN_NONE : dbqCellMportPort(cell, chosen);
            uint32_t chosenNet = FN_NONE;
            if (chosenPort != FN_NONE) chosenNet = fnPortNetOrTieOff(chosenPort);
            // If the chosen clock has no port, or its port has neither net nor tie-off, no netlist
            // port is made for this select.
            if (chosenNet == FN_NONE) continue;
            std::string chosenName = dbSymText(dbgMportNameSym(chosen));
            // 500 is the hard-block type of master-port type 6, given here directly whatever type
            // the chosen port has.
            dbBuildNLPort(fnBuildSerdesMNLPort(fnNetlist, 500, chosenName.c_str()), inst, fnNetlistNetOf(chosenNet),
                          chosen);
            continue;
        }
        dbBuildNLPort(fnBuildSerdesMNLPort(fnNetlist, ntype, name.c_str()), inst, fnNetlistNetOf(net), mport);
    }
}

// Like buildFragSerdes but without clock selects, and type 7 is built here. A connected port whose
// type lies outside 1 to 8 ends the run, while an unconnected one is skipped before that check.
void buildFragMips(uint16_t cell, uint32_t mfragType)
{
    uint32_t inst = fnInst(mfragType, cell);
    for (uint32_t port = dbfCellPort(cell); port != FN_NONE; port = dbnCellPort(port)) {
        uint16_t mport = dboMportPort(port);
        uint32_t net = fnPortNetOrTieOff(port);
        if (net == FN_NONE) continue;
        uint32_t ntype = fnHardBlockType(dbgMportType(mport));
        if (ntype == 0) utExit("buildFragMips: unknown mips mport");
        std::string name = dbSymText(dbgMportNameSym(mport));
        dbBuildNLPort(fnBuildMipsMNLPort(fnNetlist, ntype, name.c_str()), inst, fnNetlistNetOf(net), mport);
    }
}

/* The PLL multiplexer after packing: a mini-mux of IC over IP. */
void buildFragPllMux(uint16_t cell)
{
    buildMiniMuxFrag(cell, F_PLL_MUX, getMportNLNet(cell, DB_MPORT_PLLMUX_IC), getMportNLNet(cell, DB_MPORT_PLLMUX_IP));
}

/* --- the runs ------------------------------------------------------------- */

static uint32_t fnOrloPadType(uint32_t mcellType)
{
    // Tells the top-block helpers which master port of a cell is its pad; 0 marks a cell type
    // without one.
    switch (mcellType) {
    case M_BIDIR: return DB_MPORT_BIDIR_IP;
    case M_CLOCK: return DB_MPORT_CLOCK_IP;
    case M_IOCONTROL: return DB_MPORT_IOCONTROL_IP;
    case M_PLLOUTPAD: return DB_MPORT_PLLOUTPAD_IP;
    case M_PLLRSTPAD: return DB_MPORT_PLLRSTPAD_IP;
    case M_HWCLOCK: return DB_MPORT_HWCLOCK_IP;
    case M_PLLINPAD: return DB_MPORT_PLLINPAD_IP;
    default: return 0;
    }
}

static void fnOrloTopBlock(void)
{
    // The top block has to be started before ports are added to it. The two readings then differ
    // in whether pads are found through gates or through cells.
    fnStartTopBlock();
    if (!fnPostPackReading) fnTopPortsOfGates(fnOrloPadType);
    else fnTopPortsOfPadCells(fnOrloPadType, fnConnNet);
}

/* The builder of an element by its master-cell type. */
static void fnOrloElement(uint16_t e, uint32_t mcellType)
{
    bool post = fnPostPackReading;
    // Types not listed build nothing. Where the two readings need different code, post chooses
    // between the cell-port walk and the gate-terminal walk.
    switch (mcellType) {
    case M_LOGIC: buildFragLogic(e); break;
    case M_BIDIR: buildFragBidirOrlo(e); break;
    case M_CLOCK: buildFragClockBuffers(e, DB_MPORT_CLOCK_IP, DB_MPORT_CLOCK_IC, DB_MPORT_CLOCK_OP); break;
    case M_RAM: buildFragRam(e); break;
    case M_IOCONTROL: buildFragIoControl(e); break;
    case M_PLL: buildFragPll(e, F_PLL); break;
    case M_PLLOUTPAD: buildFragPllOutPad(e); break;
    case M_PLLRSTPAD:
        buildBufFrag(e, F_PLL_RST_PAD, DB_MPORT_PLLRSTPAD_IP, DB_MPORT_PLLRSTPAD_IZ,
                     getMportNLNet(e, DB_MPORT_PLLRSTPAD_IP));
        break;
    case M_HSCKMUX: buildFragHsckMux(e); break;
    case M_PLLMUX:
        // This multiplexer is expected only after packing, so meeting one earlier is reported as
        // an error.
        if (!post) utError("Bad gate type in netlist.");
        buildFragPllMux(e);
        break;
    case M_MULVANE: buildFragMulvane(e); break;
    case M_HWCLOCK: buildFragClockBuffers(e, DB_MPORT_HWCLOCK_IP, DB_MPORT_HWCLOCK_IC, DB_MPORT_HWCLOCK_OP); break;
    case M_SERDES: post ? buildFragSerdes(e, F_ZEBX) : buildFragHardBlock(e, F_ZEBX); break;
    // The two numbers are the master-port types of the buffer's input and output: 13 to 14 here,
    // 12 to 11 for the output buffer and 9 to 10 for the clock.
    case M_ZEBXXIN: post ? buildFragSRDXinPostPacking(e, F_ZEBXIN, 13, 14) : buildFragSRDXin(e, F_ZEBXIN, 13, 14); break;
    case M_ZEBXXOUT: post ? buildFragSRDXinPostPacking(e, F_ZEBXOUT, 12, 11) : buildFragSRDXin(e, F_ZEBXOUT, 12, 11); break;
    case M_ZEBXCLKXIN: post ? buildFragSRDXinPostPacking(e, F_ZEBXCLK, 9, 10) : buildFragSRDXin(e, F_ZEBXCLK, 9, 10); break;
    case M_MIPS: post ? buildFragMips(e, F_MIPS) : buildFragHardBlock(e, F_MIPS); break;
    case M_MIPS2: post ? buildFragMips(e, F_MIPS2) : buildFragHardBlock(e, F_MIPS2); break;
    case M_PLL2: buildFragPll(e, F_PLL2); break;
    case M_PLLINPAD:
        buildBufFrag(e, F_PLL_IN_PAD, DB_MPORT_PLLINPAD_IP, DB_MPORT_PLLINPAD_IC,
                     getMportNLNet(e, DB_MPORT_PLLINPAD_IP));
        break;
    default: break;
    }
}

// Returns 0 when the protected body ran through and 1 when utProtect reports otherwise. A body
// that finishes with utAbortFlag set still returns 0; the abort shows only in the status message.
int fnRunPrePackNetlisterOrlo(bool showProgress)
{
    int32_t debug = dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug");
    utStatus("Fragment-Level Netlister begin...");
    // The builders take their reading from these globals, so the old values are saved and put back
    // after the protected body, whether or not it completed.
    bool savedLater = fnLaterFamilies, savedPost = fnPostPackReading;
    fnLaterFamilies = true;
    fnPostPackReading = false;
    bool ran = utProtect(FN_PREPKORLO_FILE, (uint16_t)__LINE__, [&] {
        // The order matters: the element builders look up the netlist nets of design nets, so
        // those nets must be made before the first element.
        fnOrloTopBlock();
        fnBuildDesignNetlistNets();
        uint32_t done = 0;
        for (uint16_t gate = dbfUsedGate(); gate != FN_NONE16; gate = dbnUsedGate(gate)) {
            fnOrloElement(gate, dbgMcellType(dboMcellMgate(dboMgateGate(gate))));
            if (showProgress) hkSetProgressPos(++done);
        }
        if (!utAbortFlag) {
            // Bit 1 of the Debug option (value 2) asks for a dump, written only when the run was
            // not aborted.
            if (debug & 2) fnDumpFragNetlist();
            utStatus("Fragment-Level Netlister complete");
        } else {
            utStatus("Fragment-Level Netlister aborted!");
        }
    });
    fnLaterFamilies = savedLater;
    fnPostPackReading = savedPost;
    return ran ? 0 : 1;
}

// The counterpart for packed cells, with the same flag handling and return values. The delay
// settings are not used while building; they go to the finishing step.
int fnRunPostPackNetlisterOrlo(uint8_t delayMode, bool computeDelays, bool showProgress)
{
    int16_t debug = (int16_t)dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug");
    utStatus("Fragment-Level Netlister begin...");
    bool savedLater = fnLaterFamilies, savedPost = fnPostPackReading;
    fnLaterFamilies = true;
    fnPostPackReading = true;
    bool ran = utProtect(FN_POSTPKORLO_FILE, (uint16_t)__LINE__, [&] {
        fnOrloTopBlock();
        fnBuildDesignNetlistNets();
        uint32_t done = 0;
        for (uint16_t cell = dbMainBlock.CellFirst; cell != FN_NONE16; cell = dbnCell_(cell)) {
            // The loop walks the complete cell list, unlike the gate loop, so unused cells are
            // filtered here and do not count towards the progress.
            if (!dbtCellUsed(cell)) continue;
            fnOrloElement(cell, dbgMcellType(dboMcellCell(cell)));
            if (showProgress) hkSetProgressPos(++done);
        }
        // Has to follow the element loop, as it works on the finished netlist.
        fnFinishPostPackRun(delayMode, computeDelays, debug);
    });
    fnLaterFamilies = savedLater;
    fnPostPackReading = savedPost;
    return ran ? 0 : 1;
}

/* --- anchors of the later families' post-packing fragments --------------- */

namespace {
// None covers two cases, a device without the master port and a cell without a port on it.
uint32_t fnPortOf(uint16_t cell, uint32_t mtype)
{
    uint16_t m = fnIndexedMport(mtype);
    return m == FN_NONE16 ? FN_NONE : dbqCellMportPort(cell, m);
}

// Returns the first port that has a terminal, so the order of types is an order of preference. If
// none has one, the result is the port of the last type listed, which may be none even when an
// earlier type had a port.
uint32_t fnSearch(uint16_t cell, std::initializer_list<uint32_t> types)
{
    uint32_t last = FN_NONE;
    for (uint32_t t : types) {
        last = fnPortOf(cell, t);
        if (last != FN_NONE && fnqPortTerm(last) != FN_NONE) return last;
    }
    return last;
}

/* The select value of a clock select on the cell. */
bool fnAltClockChosen(uint16_t cell, uint32_t selType, uint32_t altType)
{
    // The tie-off counts only when the cell has no select port; a port without a net is compared
    // as it is. The select is matched against the net that stands for choosing altType.
    uint32_t port = fnPortOf(cell, selType);
    uint32_t sel = port != FN_NONE ? dboNetPort(port) : fnTieOffOf(selType);
    return sel == dbqUNetSelectMportType((int32_t)altType);
}
} // namespace

// Chooses the cell port that represents a packed fragment. A recognised type may still give none,
// so known, and not the returned port, tells whether the type belongs to these families.
uint32_t fnqFragAnchorPortOrlo(uint16_t cell, uint32_t mfragType, bool *known)
{
    *known = true;
    uint32_t mc = dbgMcellType(dboMcellCell(cell));
    switch (mfragType) {
    case 4: return fnPortOf(cell, DB_MPORT_LOGIC_QZ);
    case F_LQ2: return fnPortOf(cell, DB_MPORT_LOGIC_Q2Z);
    case F_LQC:
        // The clock fragment is anchored on the clock input the select actually picks, so the
        // anchor follows the cell's configuration. The bidirectional clock multiplexer below works
        // the same way.
        return fnPortOf(cell, fnAltClockChosen(cell, DB_MPORT_LOGIC_CLKSEL, DB_MPORT_LOGIC_DCLK)
                                  ? DB_MPORT_LOGIC_DCLK
                                  : DB_MPORT_LOGIC_QC);
    case F_BCLK_MUX: return fnPortOf(cell, fnAltClockChosen(cell, O_HWCSE, O_HWCLK) ? O_HWCLK : O_IQC);
    case F_BIN_OR: case F_BQ_OUT: case F_BOUT_BUF: case F_BSLEW_WPD: case F_BIDIR_PAD: case F_BIZ_BUF: case F_BIN_BUF:
        return fnSearch(cell, {O_IP, O_IZ, O_OQI, O_IE, O_IQQ, O_IQC, O_HWCSE});
    case F_BQ_OE_EN_MUX: case F_BQ_OE: return fnSearch(cell, {O_IE, O_EQE, O_ID, O_IR, O_CLKMUXZ, O_OEFFZ});
    case F_BQ_IN_EN_MUX: case F_BQ_IN: return fnSearch(cell, {O_INMUXZ, O_IQE, O_IZI, O_IR, O_CLKMUXZ, O_INFFZ});
    case F_BVREF: return fnPortOf(cell, O_VREFZ);
    case F_IOCONTROL_BUFF_OP:
    case F_IOCONTROL_BUFF_O: return fnSearch(cell, {DB_MPORT_IOCONTROL_I, DB_MPORT_IOCONTROL_IP});
    case F_CLOCK_BUFF:
    // These fragment types are shared by two kinds of clock cell, and the master-cell type decides
    // whose pad port is meant.
    case F_CLOCK_PLL_BUFF: return fnPortOf(cell, mc == M_HWCLOCK ? DB_MPORT_HWCLOCK_IP : DB_MPORT_CLOCK_IP);
    case F_PLL_RST_PAD: return fnPortOf(cell, DB_MPORT_PLLRSTPAD_IP);
    case F_PLL_OUT_PAD: return fnPortOf(cell, DB_MPORT_PLLOUTPAD_IP);
    case F_PLL_IN_PAD: return fnPortOf(cell, DB_MPORT_PLLINPAD_IP);
    case F_PLL: return fnPortOf(cell, DB_MPORT_PLL_PLLIN);
    case F_PLL2: return fnPortOf(cell, DB_MPORT_PLL2_PLLIN);
    // Hard-block fragments are anchored on whichever port comes first in the cell's list.
    case F_ZEBX: case F_MIPS: case F_MIPS2: case F_ZEBXIN: case F_ZEBXOUT: case F_ZEBXCLK: return dbfCellPort(cell);
    case 10: case 11: case 12: case 29: case F_BOE_MUX: case F_BOUT_MUX: case F_BIN_MUX: case F_IOCONTROL_MUX:
    case F_HSCK_MUX: case F_PLL_MUX:
        return getValidMuxPort(cell, mfragType);
    default:
        // The arithmetic block is recognised by its master cell, since its types 61 to 162 have no
        // cases above. They share A0 as anchor, so the port does not tell the bits apart.
        if (mc == M_MULVANE) return fnPortOf(cell, A_A0);
        *known = false;
        return FN_NONE;
    }
}

// Picks the anchor of a multiplexer fragment. For the logic-cell types, the presence of a select
// port on the cell decides which inputs are searched.
uint32_t getValidMuxPortOrlo(uint16_t cell, uint32_t mfragType)
{
    static const uint32_t aSide[] = {DB_MPORT_LOGIC_A1, DB_MPORT_LOGIC_A2, DB_MPORT_LOGIC_A3, DB_MPORT_LOGIC_A4,
                                     DB_MPORT_LOGIC_A5, DB_MPORT_LOGIC_A6, DB_MPORT_LOGIC_AZ};
    static const uint32_t fSide[] = {DB_MPORT_LOGIC_F1, DB_MPORT_LOGIC_F2, DB_MPORT_LOGIC_F3, DB_MPORT_LOGIC_F4,
                                     DB_MPORT_LOGIC_F5, DB_MPORT_LOGIC_F6, DB_MPORT_LOGIC_FZ};
    // The same rule as fnSearch, for lists held in arrays: the first port with a terminal, else
    // the port of the last entry.
    auto searchList = [&](const uint32_t *list, int n) {
        uint32_t last = FN_NONE;
        for (int i = 0; i < n; i++) {
            last = fnPortOf(cell, list[i]);
            if (last != FN_NONE && fnqPortTerm(last) != FN_NONE) return last;
        }
        return last;
    };
    switch (mfragType) {
    case 10:
        // With an OS port on the cell the multiplexer's own pins are searched; without one, the
        // A-side inputs and their output AZ stand in for it.
        return fnPortOf(cell, DB_MPORT_LOGIC_OS) != FN_NONE ? fnSearch(cell, {DB_MPORT_LOGIC_OP, DB_MPORT_LOGIC_OS})
                                                            : searchList(aSide, 7);
    case 11:
        return fnPortOf(cell, DB_MPORT_LOGIC_MS) != FN_NONE ? fnSearch(cell, {DB_MPORT_LOGIC_MP, DB_MPORT_LOGIC_MS})
                                                            : searchList(fSide, 7);
    case 12:
        return fnPortOf(cell, DB_MPORT_LOGIC_NS) != FN_NONE ? fnSearch(cell, {DB_MPORT_LOGIC_NP, DB_MPORT_LOGIC_NS})
                                                            : searchList(fSide, 7);
    case 29:
        // Three levels are tried in turn: the PS pins, then the D, E and N pins when only NS is
        // there, and finally the F side.
        if (fnPortOf(cell, DB_MPORT_LOGIC_PS) != FN_NONE) return fnSearch(cell, {DB_MPORT_LOGIC_PP, DB_MPORT_LOGIC_PS});
        if (fnPortOf(cell, DB_MPORT_LOGIC_NS) != FN_NONE)
            return fnSearch(cell, {DB_MPORT_LOGIC_D1, DB_MPORT_LOGIC_D2, DB_MPORT_LOGIC_E1, DB_MPORT_LOGIC_E2,
                                   DB_MPORT_LOGIC_NP, DB_MPORT_LOGIC_NS});
        return searchList(fSide, 7);
    // The select comes first in these lists, so it is the preferred anchor when its port has a
    // terminal.
    case F_BOE_MUX: return fnSearch(cell, {O_ESEL, O_IE, O_OEFFZ});
    case F_BOUT_MUX: return fnSearch(cell, {O_OSEL, O_OQI, O_OUTFFZ});
    case F_BIN_MUX: return fnSearch(cell, {O_ISEL, O_INPUTZ, O_VREFZ});
    case F_IOCONTROL_MUX: return fnSearch(cell, {DB_MPORT_IOCONTROL_IS, DB_MPORT_IOCONTROL_I, DB_MPORT_IOCONTROL_IP});
    case F_HSCK_MUX: return fnSearch(cell, {DB_MPORT_HSCKMUX_IS, DB_MPORT_HSCKMUX_IC, DB_MPORT_HSCKMUX_IP});
    case F_PLL_MUX: return fnSearch(cell, {DB_MPORT_PLLMUX_IS, DB_MPORT_PLLMUX_IC, DB_MPORT_PLLMUX_IP});
    default: utExit("getValidMuxPort: Unknown fragment type");
    }
}
