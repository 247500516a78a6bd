/*
** lrff.cpp -- flip-flops into the registers of I/O cells (lrff.h).
*/
#include "lr/lrff.h"

#include <string>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"

// Moves flip-flops out of logic blocks into the registers of pad blocks by rewiring ports in the
// optimizer's tables. The classifiers come first: they read the QZ equation and its neighbours and
// yield the data net, enable net and polarity that the pull routines rely on. An input flip-flop
// goes straight to the pad driving its data. On KX_ORLEND1, output and enable flip-flops are first
// noted on the pad, then checked against its select, clock and reset, and then pulled together.
// Usage bit 0x100 marks a pad that has taken a register, and logged refusals are counted here.
uint16_t lrFfRefusalCount = 0;

/* ----------------------------------------------------------------- ports */

void addPort(uint32_t block, uint32_t net, uint32_t type)
{
    // The direction is a bit mask: 1 input, 2 output, 3 both. A type without a valid direction
    // ends the program even when the net does not exist, because this check runs before the net
    // test.
    uint16_t mport = dbqMportOfType(type);
    uint8_t direction = mport == db0Mport ? 0 : dbgMportDirection(mport);
    if (direction < 1 || direction > 3) utExit("lr: addPort: wrong port direction");
    // A missing net is silently accepted, so callers can pass on an optional control such as QR
    // without testing it. A port of that type already on the block then keeps its present net.
    if (!lrtNetExists(net)) return;
    uint32_t port = lrqPortBlockType(block, type);
    // A block keeps one port per type here: an existing port is taken off both lists of its old
    // net and moved rather than doubled. Calling again with the same net changes nothing.
    if (lrtPortExists(port)) {
        uint32_t old = lroNetPort(port);
        if (old == net) return;
        if (lrtNetExists(old)) {
            lrRemoveNetInPort(old, port);
            lrRemoveNetOutPort(old, port);
        }
    } else {
        port = lrNewPort(block, type, 0xFFFFFFFFu);
    }
    // Direction 3 passes both tests, so a bidirectional port is entered among the net's loads and
    // among its drivers.
    if (direction & 1) lrInsertNetInPort(net, port);
    if (direction & 2) lrInsertNetOutPort(net, port);
}

uint32_t lrqNetBlockType(uint32_t block, uint32_t type)
{
    uint32_t port = lrqPortBlockType(block, type);
    return lrtPortExists(port) ? lroNetPort(port) : lr0Net;
}

uint32_t lrqDbNetBlockType(uint32_t block, uint32_t type)
{
    uint32_t port = lrqPortBlockType(block, type);
    // Without a port, the answer is the net the chip database gives the port type by default. An
    // unconnected select therefore compares equal to one explicitly tied to that default, which
    // the clock select and reset comparisons depend on.
    if (!lrtPortExists(port)) {
        uint16_t mport = dbqMportOfType(type);
        return mport == db0Mport ? db0Net : dboUNetMport(mport);
    }
    uint32_t net = lroNetPort(port);
    return lrtNetExists(net) ? lrgNetDbNet(net) : db0Net;
}

uint32_t getIQEPortType(uint32_t block)
{
    switch (lrgBlockType(block)) {
    case DB_MCELL_BIDIR: return DB_MPORT_BIDIR_IQE;
    case DB_MCELL_INPUT: return DB_MPORT_INPUT_IQE;
    case DB_MCELL_CLOCK: return DB_MPORT_CLOCK_IQE;
    default: utExit("lr: getIQEPortType: Non pad block passed");
    }
}

uint32_t getICPortType(uint32_t block)
{
    switch (lrgBlockType(block)) {
    case DB_MCELL_BIDIR: return DB_MPORT_BIDIR_IC;
    case DB_MCELL_INPUT: return DB_MPORT_INPUT_IC;
    // A clock pad takes its register clock on IQC, unlike the other pad types. Its IC port is an
    // output that drives the array, as drivenByArrayClk shows.
    case DB_MCELL_CLOCK: return DB_MPORT_CLOCK_IQC;
    case DB_MCELL_CLOCKB: return DB_MPORT_CLOCKB_IC;
    default: utExit("lr: getICPortType: Non pad block passed");
    }
}

uint32_t getIRPortType(uint32_t block)
{
    switch (lrgBlockType(block)) {
    case DB_MCELL_BIDIR: return DB_MPORT_BIDIR_IR;
    case DB_MCELL_INPUT: return DB_MPORT_INPUT_IR;
    case DB_MCELL_CLOCK: return DB_MPORT_CLOCK_IR;
    default: utExit("lr: getIRPortType: Non pad block passed");
    }
}

uint32_t getIQPortType(uint32_t block)
{
    switch (lrgBlockType(block)) {
    case DB_MCELL_BIDIR: return DB_MPORT_BIDIR_IQ;
    case DB_MCELL_INPUT: return DB_MPORT_INPUT_IQ;
    case DB_MCELL_CLOCK: return DB_MPORT_CLOCK_IQ;
    default: utExit("lr: getIQPortType: Non pad block passed");
    }
}

bool lrtPortIsPadInput(uint32_t port)
{
    if (!lrtPortExists(port)) return false;
    uint32_t type = lrgPortType(port);
    return type == DB_MPORT_BIDIR_IZ || type == DB_MPORT_INPUT_IZ || type == DB_MPORT_CLOCK_IZ;
}

/* A pad's data input: I1, I2, OQI or IE. */
static bool lrtPortIsPadDataInput(uint32_t port)
{
    uint32_t type = lrgPortType(port);
    return type == DB_MPORT_BIDIR_I1 || type == DB_MPORT_BIDIR_I2 || type == DB_MPORT_BIDIR_OQI ||
           type == DB_MPORT_BIDIR_IE;
}

/* ----------------------------------------------------------- refusals */

static const char *const lrNotAvailableText =
    "Flip-Flop can't be moved at net %s. Destination Flip-Flop is not available.\n";
static const char *const lrClockResetText =
    "Flip-Flop can't be moved at net %s. Clock or Reset net in IO cell doesn't match with that Flip-Flop.\n";
static const char *const lrDifferentClocksText =
    "Flip-Flop can't be moved at net %s. Flip-Flops with different Clock or Reset can't be pulled into same IO "
    "cell\n";

/* The chip-database name of the flip-flop's QZ net. */
static const char *lrFfOutName(uint32_t ff) { return lrGetNetName(lrqNetBlockType(ff, LR_PT_QZ)); }

/* Logs one of the refusals above for the flip-flop and counts it. */
static void lrRefuseFf(const char *text, uint32_t ff)
{
    utLogMessage(text, lrFfOutName(ff));
    // Counts messages, not pads: a pad whose two flip-flops disagree adds 2.
    lrFfRefusalCount++;
}

/* --------------------------------------------------------- data tests */

static uint32_t lrNumEquLits(uint32_t equ)
{
    uint32_t n = 0;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) n++;
    return n;
}

static uint32_t lrqLitNet(uint32_t lit) { return lroNetSym(lroSymLit(lit)); }

/* The equation of the block's QZ net, none without one. */
static uint32_t lrqFfQzEqu(uint32_t block)
{
    uint32_t net = lrqNetBlockType(block, LR_PT_QZ);
    return lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
}

// True when the flip-flop merely registers one net. For KX_ORLEND1 outPolarity is left unwritten,
// since only plain data is accepted there; otherwise it becomes 1 for plain and 0 for inverted
// data.
bool lrtFfDataIsWire(uint32_t block, uint32_t *outNet, bool wantPadInput, uint8_t *outPolarity)
{
    utAssertTrue(lrtBlockExists(block) && (lrgBlockUsage(block) & LR_Q));
    // Another output that feeds a load rules the block out, because the pull may destroy the whole
    // block and that load would lose its driver. An output on a net without loads does not matter.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        if (lrgPortType(p) == LR_PT_QZ) continue;
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net) && lrtPortExists(lrfNetInPort(net))) return false;
    }
    uint32_t equ = lrqFfQzEqu(block);
    if (!lrtEquExists(equ) || lrNumEquLits(equ) != 1) return false;
    uint32_t lit = lrfEquLit(equ);
    bool inverted = lrgLitInv(lit) != 0;
    if (dbgCurrentFamilyType() == KX_ORLEND1) {
        if (inverted) return false;
        *outNet = lrqLitNet(lit);
        return true;
    }
    // An inverted literal is refused for an input register, whose data comes directly from the pad
    // with nothing in between to invert it.
    if (wantPadInput && inverted) return false;
    *outNet = lrqLitNet(lit);
    *outPolarity = inverted ? 0 : 1;
    return true;
}

// Recognizes a flip-flop that holds its value through feedback from QZ and loads data under an
// enable. For QZ = E*D + !E*QZ, setting E to 1 leaves D and setting it to 0 leaves QZ, so data is
// D and enable is E. outPolarity is written only when wantPadInput is false.
bool lrtFfDataIsEnableMux(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                          uint8_t *outPolarity)
{
    *outData = lr0Net;
    *outEnable = lr0Net;
    uint32_t qz = lrqNetBlockType(block, LR_PT_QZ);
    uint32_t e = lrtNetExists(qz) ? lrfNetEqu(qz) : lr0Equ;
    // Data, enable and feedback make three literals at most; a larger equation cannot be this
    // multiplexer.
    if (!lrtEquExists(e) || lrNumEquLits(e) > 3) return false;
    // Inverted feedback would toggle the register instead of holding it, so it is no clock enable.
    uint32_t self = lrqLitEquSym(e, lrfNetSym(qz));
    if (lrtLitExists(self) && lrgLitInv(self)) return false;
    bool noInvFlag = !lrtNetInverted(qz);
    for (uint32_t lit = lrfEquLit(e); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t n = lrqLitNet(lit);
        if (n == qz) continue;
        uint32_t sym = lroSymLit(lit);
        // Each net other than QZ is tried as the enable by fixing it to 1 and to 0. It qualifies
        // only if both results shrink to one literal. In the example above, trying D fails, as D =
        // 1 leaves E + QZ with two literals.
        uint32_t pos = lrPosCofactor(e, sym), neg = lrNegCofactor(e, sym);
        bool accepted = false;
        if (lrNumEquLits(pos) == 1 && lrNumEquLits(neg) == 1) {
            uint32_t posLit = lrfEquLit(pos), negLit = lrfEquLit(neg);
            uint32_t a = lrqLitNet(posLit), b = lrqLitNet(negLit);
            bool posPlain = lrgLitInv(posLit) == 0, negPlain = lrgLitInv(negLit) == 0;
            if (a == qz && b != qz) {
                /* loads b while n is 0 */
                if (wantPadInput && lrgLitInv(lit) && negPlain) {
                    *outData = b;
                    *outEnable = n;
                    accepted = true;
                }
            } else if (b == qz && a != qz && !lrgLitInv(lit)) {
                /* loads a while n is 1 */
                if (wantPadInput) {
                    if (posPlain) {
                        *outData = a;
                        *outEnable = n;
                        accepted = true;
                    }
                } else if (negPlain == noInvFlag) {
                    *outData = a;
                    *outEnable = n;
                    *outPolarity = posPlain ? 1 : 0;
                    accepted = true;
                }
            }
        }
        // The cofactors are equations made for this trial and are destroyed on both outcomes; that
        // is why success is held in a flag instead of returning from inside the branches.
        lrDestroyEqu(pos);
        lrDestroyEqu(neg);
        if (accepted) return true;
    }
    return false;
}

/* ------------------------------------------------------ classification */

/* The steps both classifications share: 1 when the flip-flop cannot move,
   0 when it may go on. */
static int lrClassifyFfCommon(uint32_t block, uint32_t *outData, uint32_t *outEnable)
{
    *outData = lr0Net;
    *outEnable = lr0Net;
    utAssertTrue(lrtBlockExists(block));
    utAssertTrue(lrgBlockUsage(block) & LR_Q);
    // Either of these two don't-touch bits keeps the flip-flop where it is.
    if (lrgBlockDontTouch(block) & (64 | 128)) return 1;
    uint32_t qz = lrqPortBlockType(block, LR_PT_QZ);
    if (!lrtPortExists(qz) || !lrtNetExists(lroNetPort(qz))) return 1;
    // Stricter than the wire test: a mere second output port, loaded or not, stops the move.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (p != qz) return 1;
    // The pull routines carry over clock, reset, data and enable but no set, so QS must be absent
    // or tied to GND.
    uint32_t qs = lrqNetBlockType(block, LR_PT_QS);
    if (lrtNetExists(qs) && qs != lrGndNet) return 1;
    if (lrtBlockA2OnClock(block) || lrtBlockF1OnClock(block)) return 1;
    return 0;
}

// Returns 1 when the flip-flop stays and 2 when it can move. A request flag of 1 on the QZ net is
// replaced by the kind of register found: 2 input, 3 output, 4 output enable.
int lrClassifyOrloPadFf(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                        uint8_t *outPolarity)
{
    if (lrClassifyFfCommon(block, outData, outEnable)) return 1;
    uint32_t qz = lrqNetBlockType(block, LR_PT_QZ);
    // The input register is tried first, so a flip-flop fed by a pad and also feeding one is
    // classed as input. This path returns 2 whatever the flag was, while the output and enable
    // paths need the flag to be 1.
    if (lrtFfDataIsWire(block, outData, wantPadInput, outPolarity) && lrtPortIsPadInput(lrfNetOutPort(*outData))) {
        if (lrgNetIOFFflag(qz) == 1) lrsNetIOFFflag(qz, 2);
        return 2;
    }
    // The loads are taken in list order and the first OQI or IE pin decides. With both on the net,
    // the later one is not looked at.
    for (uint32_t p = lrfNetInPort(qz); lrtPortExists(p); p = lrnNetInPort(p)) {
        if (lrgPortType(p) == DB_MPORT_BIDIR_OQI && lrgNetIOFFflag(qz) == 1) {
            lrsNetIOFFflag(qz, 3);
            return 2;
        }
        if (lrgPortType(p) == DB_MPORT_BIDIR_IE && lrgNetIOFFflag(qz) == 1) {
            lrsNetIOFFflag(qz, 4);
            return 2;
        }
    }
    return 1;
}

// Returns 1 when the flip-flop cannot move, 0 when it fits but a clock cell without an HSCK wire
// drives one of its inputs, and 2 when it can move. Only result 2 changes the QZ net's flag from 1
// to 2.
int lrClassifyPadFf(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                    uint8_t *outPolarity)
{
    if (lrClassifyFfCommon(block, outData, outEnable)) return 1;
    if (!lrtFfDataIsWire(block, outData, wantPadInput, outPolarity) &&
        (dbgCurrentFamilyType() == KX_ORLEND1 ||
         !lrtFfDataIsEnableMux(block, outData, outEnable, wantPadInput, outPolarity)))
        return 1;
    uint32_t d = lrtNetExists(*outData) ? lrfNetOutPort(*outData) : lr0Port;
    if (!lrtPortExists(d)) return 1;
    // With wantPadInput the data must come from a pad's IZ output; without it, data from a pad is
    // refused. One call thus never accepts both kinds.
    if (lrtPortIsPadInput(d) != wantPadInput) return 1;
    if (drivenByArrayClk(block)) return 0;
    uint32_t qz = lrqNetBlockType(block, LR_PT_QZ);
    if (lrgNetIOFFflag(qz) == 1) lrsNetIOFFflag(qz, 2);
    return 2;
}

// Looks at every input of the block, not just the selected clock pin. A clock block not yet placed
// in a cell is skipped, but a cell without a chip-database cell or descriptor ends the program.
bool drivenByArrayClk(uint32_t block)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net)) continue;
        uint32_t d = lrfNetOutPort(net);
        if (!lrtPortExists(d)) continue;
        uint32_t driver = lroBlockOutPort(d);
        if (lrgBlockType(driver) != DB_MCELL_CLOCK || lrgPortType(d) != DB_MPORT_CLOCK_IC) continue;
        uint16_t cell = lroCellBlock(driver);
        if (!lrtCellExists(cell)) continue;
        uint16_t dbCell = lrgCellDbCell(cell);
        if (!dbtCellExists(dbCell)) utExit("lr: drivenByArrayClk: unassigned clock cell");
        uint32_t cnd = dbfCellCNDesc(dbCell);
        if (!dbtCNDescExists(cnd)) utExit("lr: drivenByArrayClk: no descriptor for clock cell");
        if (!dbtCNDescHasHSCKWire(cnd)) return true;
    }
    return false;
}

/* -------------------------------------------------------- input register */

/* The first family's clock of a flip-flop by its clock select: the DCLK
   net to HWCLK with HWCSE on GND, or the QC net to IQC with HWCSE on VCC. */
struct LrOrloClock {
    uint32_t net;      /* the clock */
    uint32_t type;     /* the pad's clock pin */
    uint32_t selConst; /* the constant net of HWCSE */
};

static LrOrloClock lrqOrloFfClock(uint32_t ff)
{
    uint32_t sel = lrqDbNetBlockType(ff, LR_PT_CLKSEL);
    // The select is compared with the net that would choose DCLK or QC. A flip-flop without a
    // CLKSEL port is judged by the default net. A select matching neither ends the program, so a
    // caller always gets a usable clock.
    if (dbtNetExists(sel) && sel == dbqUNetSelectMportType(LR_PT_DCLK))
        return {lrqNetBlockType(ff, LR_PT_DCLK), LR_PT_HWCLK, lrGndNet};
    if (dbtNetExists(sel) && sel == dbqUNetSelectMportType(LR_PT_QC))
        return {lrqNetBlockType(ff, LR_PT_QC), LR_PT_IQC, lrVccNet};
    utExit("lr: moveLogicToOrloPadPorts: clock select line not tieHi or tieLo");
}

/* A new clock-enable port of the pad on the enable net, or on VCC. */
static void lrAddPadClockEnable(uint32_t pad, uint32_t enableNet)
{
    // The port is created without looking for an existing one, so this must run once per pad. The
    // 0x100 test at the start of both input pulls sees to that.
    uint32_t port = lrNewPort(pad, getIQEPortType(pad), 0xFFFFFFFFu);
    lrInsertNetInPort(lrtNetExists(enableNet) ? enableNet : lrVccNet, port);
}

void lrPullInputFfIntoOrloPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet)
{
    uint32_t pad = lroBlockOutPort(lrfNetOutPort(dataNet));
    // The pad's register is already taken: the flip-flop stays in its logic block, without a
    // message. With two flip-flops on one pad input, the first one pulled wins.
    if (lrgBlockUsage(pad) & 0x100) return;
    LrOrloClock clock = lrqOrloFfClock(ff);
    addPort(pad, clock.net, clock.type);
    addPort(pad, lrqNetBlockType(ff, LR_PT_QR), LR_PT_IQR);
    addPort(pad, lrqNetBlockType(ff, LR_PT_QZ), DB_MPORT_BIDIR_IQQ);
    addPort(pad, clock.selConst, LR_PT_HWCSE);
    lrAddPadClockEnable(pad, enableNet);
    lrsBlockUsage(pad, (uint16_t)(lrgBlockUsage(pad) | 0x100));
    // Destroyed last, because the clock, reset and QZ nets above are looked up through this
    // block's ports.
    lrDestroyBlock(ff);
}

// Same steps as for KX_ORLEND1, but the pin types depend on whether the pad is bidirectional,
// input or clock, and there is no clock select to carry over. dataNet must be driven by a pad,
// since its driver's block is taken as the destination.
void lrPullInputFfIntoPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet)
{
    uint32_t pad = lroBlockOutPort(lrfNetOutPort(dataNet));
    if (lrgBlockUsage(pad) & 0x100) return;
    uint32_t qc = lrqNetBlockType(ff, LR_PT_QC);
    if (lrtNetExists(qc)) lrInsertNetInPort(qc, lrNewPort(pad, getICPortType(pad), 0xFFFFFFFFu));
    uint32_t qr = lrqNetBlockType(ff, LR_PT_QR);
    if (lrtNetExists(qr)) lrInsertNetInPort(qr, lrNewPort(pad, getIRPortType(pad), 0xFFFFFFFFu));
    uint32_t qz = lrqNetBlockType(ff, LR_PT_QZ);
    if (lrtNetExists(qz)) lrInsertNetOutPort(qz, lrNewPort(pad, getIQPortType(pad), 0xFFFFFFFFu));
    lrAddPadClockEnable(pad, enableNet);
    lrsBlockUsage(pad, (uint16_t)(lrgBlockUsage(pad) | 0x100));
    lrDestroyBlock(ff);
}

/* ---------------------------------------- output and enable registers */

void lrAssignOrloPadOutputFf(uint32_t port, uint32_t ff)
{
    uint32_t net = lroNetPort(port);
    uint32_t pad = lr0Block;
    // The scan has no early exit, so with several OQI pins on the net the last one in the list
    // gets the flip-flop. The choice is only noted on the pad; lrPullFfsIntoOrloPad rewires it
    // later.
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        if (lrgPortType(p) == DB_MPORT_BIDIR_OQI) pad = lroBlockInPort(p);
    utAssertTrue(lrtBlockExists(pad));
    if (lrtBlockExists(lrgBlockFFOUTBlock(pad))) lrRefuseFf(lrNotAvailableText, ff);
    else lrsBlockFFOUTBlock(pad, ff);
}

void lrAssignOrloPadEnableFf(uint32_t port, uint32_t ff)
{
    uint32_t net = lroNetPort(port);
    // A single load is required because the pull destroys the whole QZ net of an enable flip-flop;
    // other loads would lose their signal. The output register has no such limit, as its OQQ pin
    // can go on driving them.
    if (lrNetNumLoads(net) < 2) {
        uint32_t pad = lroBlockInPort(lrfNetInPort(net));
        if (lrtBlockExists(lrgBlockFFOEBlock(pad))) lrRefuseFf(lrNotAvailableText, ff);
        else lrsBlockFFOEBlock(pad, ff);
        return;
    }
    const char *name = lrGetNetName(net);
    utLogMessage("Flip-Flop can't be moved at net %s. net %s has multiple fan-outs.\n", name, name);
    lrFfRefusalCount++;
}

/* The flip-flop f's clock select, clock and reset are those of g: a pad's
   HWCSE, IQC or HWCLK and IQR, or another flip-flop's own. */
static bool lrtFfControlsMatch(uint32_t f, uint32_t g, bool gIsPad)
{
    // Select and reset are compared as chip-database nets, so a missing port equals one tied to
    // its default. The clock is compared as an optimizer net, and only on the pin the select
    // chooses: differing DCLK nets do not matter while QC is selected.
    uint32_t sel = lrqDbNetBlockType(f, LR_PT_CLKSEL);
    if (sel != lrqDbNetBlockType(g, gIsPad ? LR_PT_HWCSE : LR_PT_CLKSEL)) return false;
    if (dbtNetExists(sel) && sel == dbqUNetSelectMportType(LR_PT_QC)) {
        if (lrqNetBlockType(f, LR_PT_QC) != lrqNetBlockType(g, gIsPad ? LR_PT_IQC : LR_PT_QC)) return false;
    } else if (dbtNetExists(sel) && sel == dbqUNetSelectMportType(LR_PT_DCLK)) {
        if (lrqNetBlockType(f, LR_PT_DCLK) != lrqNetBlockType(g, gIsPad ? LR_PT_HWCLK : LR_PT_DCLK)) return false;
    }
    return lrqDbNetBlockType(f, LR_PT_QR) == lrqDbNetBlockType(g, gIsPad ? LR_PT_IQR : LR_PT_QR);
}

// Decides which noted flip-flops may enter the pad and returns true when the pull can go ahead.
// All registers of a pad share one clock select, clock and reset, so each newcomer must agree with
// what the pad already uses and with the other newcomer.
bool lrCheckOrloPadFfs(uint32_t pad)
{
    uint32_t out = lrgBlockFFOUTBlock(pad), oe = lrgBlockFFOEBlock(pad);
    uint32_t osel = lrqDbNetBlockType(pad, DB_MPORT_BIDIR_OSEL), esel = lrqDbNetBlockType(pad, DB_MPORT_BIDIR_ESEL);
    // A select still on the direct path means that the pad's output or enable register is unused;
    // lrPullFfsIntoOrloPad switches it when it fills the register.
    bool outDirect = dbtNetExists(osel) && osel == dbqUNetSelectMportType(DB_MPORT_BIDIR_OQI);
    bool enDirect = dbtNetExists(esel) && esel == dbqUNetSelectMportType(DB_MPORT_BIDIR_IE);
    bool inFree = !lrtNetExists(lrqNetBlockType(pad, DB_MPORT_BIDIR_IQQ));
    if (lrtBlockExists(out) && !outDirect) {
        lrRefuseFf(lrNotAvailableText, out);
        out = lr0Block;
        lrsBlockFFOUTBlock(pad, lr0Block);
    }
    if (lrtBlockExists(oe) && !enDirect) {
        lrRefuseFf(lrNotAvailableText, oe);
        oe = lr0Block;
        lrsBlockFFOEBlock(pad, lr0Block);
    }
    // A net on IQQ shows that the input register is in use, so its controls are binding. A
    // mismatch drops only this flip-flop, and the other one may still go in.
    if (lrtBlockExists(out) && !inFree && !lrtFfControlsMatch(out, pad, true)) {
        lrRefuseFf(lrClockResetText, out);
        out = lr0Block;
        lrsBlockFFOUTBlock(pad, lr0Block);
    }
    if (lrtBlockExists(oe) && !inFree && !lrtFfControlsMatch(oe, pad, true)) {
        lrRefuseFf(lrClockResetText, oe);
        oe = lr0Block;
        lrsBlockFFOEBlock(pad, lr0Block);
    }
    if (!lrtBlockExists(out) && !lrtBlockExists(oe)) return false;
    // An enable register already in the pad also fixes the shared controls. No new enable
    // flip-flop can remain at this point, as it was dropped above, so a mismatch here ends the
    // whole check.
    if (lrtBlockExists(out) && !enDirect && !lrtFfControlsMatch(out, pad, true)) {
        lrRefuseFf(lrClockResetText, out);
        return false;
    }
    if (lrtBlockExists(oe) && !outDirect && !lrtFfControlsMatch(oe, pad, true)) {
        lrRefuseFf(lrClockResetText, oe);
        return false;
    }
    if (!lrtBlockExists(out) || !lrtBlockExists(oe)) return true;
    // Neither flip-flop gets priority when their controls differ: both are refused and logged.
    if (lrtFfControlsMatch(out, oe, false)) return true;
    lrRefuseFf(lrDifferentClocksText, out);
    lrRefuseFf(lrDifferentClocksText, oe);
    return false;
}

/* The data of a flip-flop pulled into a pad register: the net of its
   plain single-wire data, else the net of its OZ output (a port on a new
   net made when it has none, the block then using the O fragment).
   viaOz tells which. */
static uint32_t lrqPulledFfData(uint32_t ff, bool *viaOz)
{
    // Only one plain wire can be wired straight to the pad. On KX_ORLEND1 an inverted wire counts
    // as logic, so it stays in the block and reaches the pad through OZ.
    uint32_t equ = lrqFfQzEqu(ff);
    if (lrtEquExists(equ) && lrNumEquLits(equ) == 1 &&
        !(dbgCurrentFamilyType() == KX_ORLEND1 && lrgLitInv(lrfEquLit(equ)))) {
        *viaOz = false;
        return lrqLitNet(lrfEquLit(equ));
    }
    *viaOz = true;
    uint32_t oz = lrqPortBlockType(ff, LR_PT_OZ);
    if (!lrtPortExists(oz)) {
        oz = lrNewPort(ff, LR_PT_OZ, 0xFFFFFFFFu);
        lrsPortFlags(oz, (uint8_t)(lrgPortFlags(oz) & ~0x80));
        uint32_t net = lrNewNet(db0Net, lr0Net, LR_SUFFIX_NONE);
        lrNewSym(net);
        lrInsertNetOutPort(net, oz);
        lrsBlockUsage(ff, (uint16_t)(lrgBlockUsage(ff) | LR_O));
    }
    return lroNetPort(oz);
}

/* A new net on a new chip-database net of the name, ending in a register. */
static uint32_t lrNewDummyRegisterNet(const std::string &name)
{
    uint32_t dbNet = dbBuildNet(name.c_str());
    dbsNetEndType(dbNet, 8);
    return lrBuildNetFromDbNet(dbNet);
}

/* The flip-flop's register now lives in the pad: only its QZ port goes
   when its data came through OZ, else the whole block. */
static void lrRemovePulledFf(uint32_t ff, bool viaOz)
{
    if (viaOz) {
        lrDestroyPort(lrqPortBlockType(ff, LR_PT_QZ));
        lrsBlockUsage(ff, (uint16_t)(lrgBlockUsage(ff) & ~LR_Q));
    } else {
        lrDestroyBlock(ff);
    }
}

/* The constant net a select carries when it is tied like the type. */
static uint32_t lrqTieConstNet(uint32_t type)
{
    return dbqUNetSelectMportType(type) == dbgDesignNetVcc(dbDesign) ? lrVccNet : lrGndNet;
}

// Needs at least one noted flip-flop and a true result from lrCheckOrloPadFfs. Returns the number
// pulled, 1 or 2.
int lrPullFfsIntoOrloPad(uint32_t pad)
{
    uint32_t out = lrgBlockFFOUTBlock(pad), oe = lrgBlockFFOEBlock(pad);
    // Either flip-flop could supply the shared controls, because the check has shown them equal
    // when both are present.
    uint32_t ref = lrtBlockExists(oe) ? oe : out;
    LrOrloClock clock = lrqOrloFfClock(ref);
    addPort(pad, clock.net, clock.type);
    addPort(pad, clock.selConst, LR_PT_HWCSE);
    addPort(pad, lrqNetBlockType(ref, LR_PT_QR), LR_PT_IQR);
    std::string padName = lrGetNetName(lrqNetBlockType(pad, DB_MPORT_BIDIR_IP));
    int pulled = 0;
    if (lrtBlockExists(out)) {
        bool viaOz = false;
        // The data net is fetched before the QZ net is touched, as it is found through that net's
        // equation.
        uint32_t data = lrqPulledFfData(out, &viaOz);
        uint32_t qzPort = lrqPortBlockType(out, LR_PT_QZ);
        uint32_t qz = lroNetPort(qzPort);
        // With three loads, OQI leaves the net to take the register's data, and the other two are
        // driven from the pad's OQQ pin. With one load, that load was the OQI pin itself and the
        // net is no longer needed.
        if (lrNetNumLoads(qz) >= 2) {
            lrRemoveNetOutPort(qz, qzPort);
            uint32_t oqi = lrqPortBlockType(pad, DB_MPORT_BIDIR_OQI);
            if (lrtPortExists(oqi)) lrRemoveNetInPort(qz, oqi);
            addPort(pad, qz, DB_MPORT_BIDIR_OQQ);
        } else {
            lrDestroyNet(qz);
        }
        addPort(pad, data, DB_MPORT_BIDIR_OQI);
        addPort(pad, lrNewDummyRegisterNet(padName + "_dummyOutFF"), DB_MPORT_BIDIR_OUTFF);
        addPort(pad, lrqTieConstNet(DB_MPORT_BIDIR_OUTFFZ), DB_MPORT_BIDIR_OSEL);
        lrRemovePulledFf(out, viaOz);
        pulled++;
    }
    if (lrtBlockExists(oe)) {
        bool viaOz = false;
        uint32_t data = lrqPulledFfData(oe, &viaOz);
        lrDestroyNet(lrqNetBlockType(oe, LR_PT_QZ));
        addPort(pad, data, DB_MPORT_BIDIR_IE);
        addPort(pad, lrNewDummyRegisterNet(padName + "_dummyEnableFF"), DB_MPORT_BIDIR_ENABLEFF);
        // An enable net already on EQE is kept; VCC is only the default for a pad without one.
        if (!lrtNetExists(lrqNetBlockType(pad, DB_MPORT_BIDIR_EQE))) addPort(pad, lrVccNet, DB_MPORT_BIDIR_EQE);
        addPort(pad, lrqTieConstNet(DB_MPORT_BIDIR_OEFFZ), DB_MPORT_BIDIR_ESEL);
        lrRemovePulledFf(oe, viaOz);
        pulled++;
    }
    // From here on the input pulls skip this pad, so an input flip-flop meant for it has to be
    // pulled before this call.
    lrsBlockUsage(pad, (uint16_t)(lrgBlockUsage(pad) | 0x100));
    return pulled;
}

/* ------------------------------------------------------ pin-less pads */

/* The first free bidirectional cell without a pin among the first
   (usable non-bonded count) of them, none when there is none. */
static uint16_t lrqFreeUnbondedDbCell(void)
{
    uint16_t limit = lrNumAvailNonBondedIos(), count = 0;
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        // Occupied cells count towards the limit too. With a limit of 2 and the first two cells in
        // use, the search ends without a cell even if a third is free.
        if (count >= limit) return db0Cell;
        uint16_t mcell = dboMcellCell(c);
        if (dbgCellBlankZone(c) || !dbtMcellExists(mcell) || dbgMcellType(mcell) != DB_MCELL_BIDIR ||
            dbtPinExists(dboPinICell(c)))
            continue;
        count++;
        // 0x180 is the 384 that lrMoveFfToUnbondedPad writes into the cell's usage, so a cell it
        // has filled is not offered again.
        if (!(dbgCellUsage(c) & 0x180u)) return c;
    }
    return db0Cell;
}

bool lrMoveFfToUnbondedPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet, uint8_t dataPolarity)
{
    utAssertTrue(lrtBlockExists(ff));
    utAssertTrue(!lrtBlockFixed(ff));
    // Usage and cell are read now because the flip-flop is destroyed before they are needed to
    // clean up its old cell.
    uint16_t usage = lrgBlockUsage(ff);
    uint16_t oldCell = lroCellBlock(ff);
    uint16_t dbCell = lrqFreeUnbondedDbCell();
    // Nothing has been changed yet, so on false the flip-flop is intact and can stay in logic.
    if (!dbtCellExists(dbCell)) return false;
    uint16_t cell = lrNewCell(dbgMcellType(dboMcellCell(dbCell)));
    lrsCellDbCell(cell, dbCell);
    uint32_t pad;
    if (dbgCurrentFamilyType() != KX_ORLEND1) {
        uint32_t qc = lrqNetBlockType(ff, LR_PT_QC), qr = lrqNetBlockType(ff, LR_PT_QR);
        uint32_t qz = lrqNetBlockType(ff, LR_PT_QZ);
        // Its nets were saved above, and removing it first means the QZ net never has the old and
        // the new driver together.
        lrDestroyBlock(ff);
        pad = lrNewBlock(DB_MCELL_BIDIR, 136);
        addPort(pad, qc, DB_MPORT_BIDIR_IC);
        addPort(pad, qr, DB_MPORT_BIDIR_IR);
        addPort(pad, qz, DB_MPORT_BIDIR_IQ);
        addPort(pad, lrtNetExists(enableNet) ? enableNet : lrVccNet, DB_MPORT_BIDIR_IQE);
        // The pad has no pin, so data enters from the array: plain data (polarity 1) on I2,
        // inverted data on I1.
        addPort(pad, dataNet, dataPolarity == 1 ? DB_MPORT_BIDIR_I2 : DB_MPORT_BIDIR_I1);
    } else {
        // This family uses the pad's output register: data enters on OQI and returns to the array
        // on OQQ. Enable net and polarity are not used, since its classification accepts only a
        // plain wire.
        LrOrloClock clock = lrqOrloFfClock(ff);
        uint32_t qr = lrqNetBlockType(ff, LR_PT_QR), qz = lrqNetBlockType(ff, LR_PT_QZ);
        lrDestroyBlock(ff);
        pad = lrNewBlock(DB_MCELL_BIDIR, 136);
        addPort(pad, clock.net, clock.type);
        addPort(pad, qr, LR_PT_IQR);
        addPort(pad, qz, DB_MPORT_BIDIR_OQQ);
        addPort(pad, clock.selConst, LR_PT_HWCSE);
        addPort(pad, lrGndNet, DB_MPORT_BIDIR_IE);
        addPort(pad, lrVccNet, DB_MPORT_BIDIR_ESEL);
        addPort(pad, dataNet, DB_MPORT_BIDIR_OQI);
    }
    lrsBlockUsage(pad, 384);
    if (lrtCellExists(oldCell)) {
        // Only the fragments this flip-flop used are released; other blocks keep the cell, and it
        // is destroyed once it holds none.
        lrsCellUsage(oldCell, (uint16_t)(lrgCellUsage(oldCell) & ~usage));
        if (!lrtBlockExists(lrfCellBlock(oldCell))) lrDestroyCell(oldCell);
    }
    lrInsertCellBlock(cell, pad);
    lrsCellUsage(cell, lrgBlockUsage(pad));
    dbsCellUsage(dbCell, 384);
    lrsCellUsingUnbonded(cell, 1);
    return true;
}

/* ------------------------------------------------------- chip database */

void lrMarkDbIoFfNets(void)
{
    // Passes requests still open in the optimizer on to the chip database. It covers logic blocks
    // with a flip-flop that are neither firm nor placed in a cell.
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        if (lrgBlockType(block) != DB_MCELL_LOGIC || (lrgBlockFlags(block) & LR_BF_FIRM) ||
            !(lrgBlockUsage(block) & (LR_Q | LR_Q2)) || lrtCellExists(lroCellBlock(block)))
            continue;
        utAssertTrue(!lrtBlockFixed(block));
        uint32_t nets[2] = {lrqNetBlockType(block, LR_PT_QZ), lrqNetBlockType(block, LR_PT_Q2Z)};
        for (uint32_t net : nets) {
            // A flag other than 1 means no request, or one the classifiers have already turned
            // into 2, 3 or 4.
            if (!lrtNetExists(net) || lrgNetIOFFflag(net) != 1) continue;
            uint32_t equ = lrfNetEqu(net);
            // Every pad input in the flip-flop's equation is marked 2, not just a lone wire, so
            // data that passes through logic is covered as well.
            for (uint32_t lit = lrtEquExists(equ) ? lrfEquLit(equ) : lr0Lit; lrtLitExists(lit);
                 lit = lrnEquLit(lit)) {
                uint32_t litNet = lrqLitNet(lit);
                if (lrtNetExists(litNet) && lrtPortIsPadInput(lrfNetOutPort(litNet)) &&
                    dbtNetExists(lrgNetDbNet(litNet)))
                    dbsNetIOFFflag(lrgNetDbNet(litNet), 2);
            }
            // One pad data pin among the loads is enough to mark the net 3, and IE counts here
            // like the others. A flip-flop between two pads can thus mark both its input nets and
            // its output net.
            for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
                if (lrtPortIsPadDataInput(p) && dbtNetExists(lrgNetDbNet(net))) {
                    dbsNetIOFFflag(lrgNetDbNet(net), 3);
                    break;
                }
            }
        }
    }
}
