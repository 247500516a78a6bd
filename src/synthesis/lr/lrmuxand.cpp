/*
** lrmuxand.cpp -- AND functions rebuilt on the N or the O mux
** (lrmuxand.h).
*/
#include "lr/lrmuxand.h"

#include "dd/ddrutil.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrpk.h"
#include "lr/lrstore.h"

/* The conversions' checks report under the module's name. */
#define lrMuxAndAssert(cond) ((cond) ? (void)0 : utAssert("lr\\lrmuxand", (uint16_t)__LINE__, #cond))

static bool lrtConstantSym(uint32_t sym) { return sym == lrZeroSym || sym == lrOneSym; }

/* The equation of the net of the block's first output port, none when the
   port or its net is missing. */
static uint32_t lrBlockOutEqu(uint32_t block, uint32_t *net)
{
    *net = lr0Net;
    uint32_t port = lrfBlockOutPort(block);
    if (!lrtPortExists(port) || !lrtNetExists(lroNetPort(port))) return lr0Equ;
    *net = lroNetPort(port);
    return lrfNetEqu(*net);
}

/* The plain and inverted literals of the equation (constants left out),
   with the last of each in list order. */
struct lrLitCounts {
    int plain = 0, inverted = 0;
    uint32_t lastPlain = lr0Lit, lastInverted = lr0Lit;
};

static lrLitCounts lrCountLits(uint32_t equ)
{
    lrLitCounts c;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        if (lrtConstantSym(lroSymLit(lit))) continue;
        if (lrgLitInv(lit)) {
            c.inverted++;
            c.lastInverted = lit;
        } else {
            c.plain++;
            c.lastPlain = lit;
        }
    }
    return c;
}

/* The select literal, none when 3 or more literals are of one kind. */
static uint32_t lrChooseSelectLit(uint32_t equ)
{
    lrLitCounts c = lrCountLits(equ);
    if (c.plain >= 3 || c.inverted >= 3) return lr0Lit;
    return c.inverted <= c.plain ? c.lastPlain : c.lastInverted;
}

static bool lrtBlockCanBecomeMux(uint32_t block)
{
    uint32_t net;
    uint32_t equ = lrBlockOutEqu(block, &net);
    if (!lrtNetExists(net)) return false;
    lrMuxAndAssert(lrtEquExists(equ));
    uint16_t n = lrgEquNumLits(equ);
    if (n < 1 || n > 3) return false;
    lrLitCounts c = lrCountLits(equ);
    return c.plain <= 2 && c.inverted <= 2;
}

bool lrtBlockCanBecomeNMux(uint32_t block)
{
    lrMuxAndAssert(lrgBlockUsage(block) == LR_F || lrgBlockUsage(block) == LR_A);
    return lrtBlockCanBecomeMux(block);
}

bool lrtBlockCanBecomeOMux(uint32_t block)
{
    lrMuxAndAssert((lrgBlockUsage(block) & LR_F) || (lrgBlockUsage(block) & LR_A));
    return lrtBlockCanBecomeMux(block);
}

/* A new input port of the type on the net. */
static void lrAddInput(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, 0xFFFFFFFFu);
    lrInsertNetInPort(net, port);
}

/* The data function of a side: its first two literals on the plain and
   inverted inputs; without literals, the constant 0 ties the plain input
   to GND and the constant 1 needs no input. */
static void lrPlaceDataSide(uint32_t block, uint32_t data, uint32_t plainType, uint32_t invType)
{
    if (lrgEquNumLits(data) > 0) {
        int placed = 0;
        for (uint32_t lit = lrfEquLit(data); lrtLitExists(lit) && placed < 2; lit = lrnEquLit(lit)) {
            uint32_t sym = lroSymLit(lit);
            if (lrtConstantSym(sym)) continue;
            lrAddInput(block, lrgLitInv(lit) ? invType : plainType, lroNetSym(sym));
            placed++;
        }
    } else if (lrEquIsZero(data)) {
        lrAddInput(block, plainType, lrGndNet);
    } else {
        lrMuxAndAssert(lrEquIsOne(data));
    }
}

/* The select on the mux: the data function is the cofactor by the select
   literal's value that picks the second side (types hi*), the first input
   of the other side (lo1) is tied to GND. */
static void lrPlaceSelectSides(uint32_t block, uint32_t equ, uint32_t sel, uint32_t lo1, uint32_t lo2,
                               uint32_t hi1, uint32_t hi2)
{
    uint32_t sym = lroSymLit(sel);
    uint32_t data;
    if (lrgLitInv(sel)) {
        /* the select is 1 when the symbol is 0: the second side is the low one */
        lrAddInput(block, hi1, lrGndNet);
        data = lrNegCofactor(equ, sym);
        lrPlaceDataSide(block, data, lo1, lo2);
    } else {
        lrAddInput(block, lo1, lrGndNet);
        data = lrPosCofactor(equ, sym);
        lrPlaceDataSide(block, data, hi1, hi2);
    }
    lrDestroyEqu(data);
}

static void lrLogConversion(uint32_t equ)
{
    if (!(lrDebugMask & LR_DEBUG_AND_TO_MUX)) return;
    utLogMessage("Converting AND to mux: ");
    lrWriteEqu(equ);
}

bool lrConvertAndToNMux(uint32_t block)
{
    uint32_t net;
    uint32_t equ = lrBlockOutEqu(block, &net);
    if (!lrtEquExists(equ) || lrgEquNumLits(equ) == 0) return false;
    uint32_t sel = lrChooseSelectLit(equ);
    if (!lrtLitExists(sel)) return false;
    lrDestroyBlockPorts(block);
    uint32_t nz = lrNewPort(block, LR_PT_NZ, 0xFFFFFFFFu);
    lrInsertNetOutPort(net, nz);
    lrAddInput(block, LR_PT_NS, lroNetSym(lroSymLit(sel)));
    lrAddInput(block, LR_PT_NP, lrGndNet);
    /* NS plain selects E when 1: an inverted select takes its data on D */
    lrPlaceSelectSides(block, equ, sel, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2);
    lrsBlockUsage(block, LR_N);
    lrLogConversion(equ);
    return true;
}

bool lrConvertAndToOMux(uint32_t block, uint16_t clearUsage)
{
    uint32_t net;
    uint32_t equ = lrBlockOutEqu(block, &net);
    if (!lrtEquExists(equ) || lrgEquNumLits(equ) == 0) return false;
    uint32_t sel = lrChooseSelectLit(equ);
    if (!lrtLitExists(sel)) return false;
    while (lrtPortExists(lrfBlockInPort(block))) lrDestroyPort(lrfBlockInPort(block));
    lrAddInput(block, LR_PT_MS, lroNetSym(lroSymLit(sel)));
    lrAddInput(block, LR_PT_MP, lrGndNet);
    lrAddInput(block, LR_PT_OS, lrGndNet);
    lrAddInput(block, LR_PT_OP, lrGndNet);
    /* MS plain selects C when 1: an inverted select takes its data on B */
    lrPlaceSelectSides(block, equ, sel, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2);
    lrsBlockUsage(block, (uint16_t)((lrgBlockUsage(block) & ~clearUsage) | LR_O));
    lrLogConversion(equ);
    return true;
}

bool lrtBlockCanMoveNzToOz(uint32_t block, uint16_t usage)
{
    lrMuxAndAssert(usage == LR_N || usage == (LR_N | LR_O));
    uint32_t op = lrqPortBlockType(block, LR_PT_OP);
    if (!lrtPortExists(op)) return true;
    uint32_t opNet = lroNetPort(op);
    if (!lrtNetExists(opNet) || opNet == lrVccNet) return true;
    if (opNet != lrGndNet) return false;
    uint32_t os = lrqPortBlockType(block, LR_PT_OS);
    if (!lrtPortExists(os)) return true;
    uint32_t osNet = lroNetPort(os);
    return !lrtNetExists(osNet) || osNet == lrVccNet;
}
