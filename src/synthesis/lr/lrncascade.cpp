/*
** lrncascade.cpp -- N-cascade merging (lrncascade.h).
*/
#include "lr/lrncascade.h"

#include <vector>

#include "db/dbpredicates.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"

static constexpr uint32_t MCLOGIC = DB_MCELL_LOGIC;

uint8_t lrNCascadeSingle[4] = {0, 0, 0, 0};
uint8_t lrNCascadePartner[4] = {0, 0, 0, 0};
uint8_t lrNCascadeDouble = 0;

/* Position flags of the N net's loads on the receiver. */
#define LR_NC_FIRST_PLAIN 1u
#define LR_NC_FIRST_INV 2u
#define LR_NC_SECOND_PLAIN 4u
#define LR_NC_SECOND_INV 8u
#define LR_NC_PARTNER 16u /* the other input of a load's pair carries a real signal */
#define LR_NC_REFUSED 32u

/* The receiver's data inputs by position, per strategy: strategy 0 the B/C
   pairs, strategy 1 the D/E pairs. */
static const uint32_t lrNcPositions[2][4] = {{LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2},
                                             {LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2}};

/* ------------------------------------------------------------ small helpers */

static bool lrtRealNet(uint32_t net) { return lrtNetExists(net) && net != lrVccNet && net != lrGndNet; }

static uint32_t lrqInPort(uint32_t block, uint32_t type)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortType(p) == type) return p;
    return lr0Port;
}

static uint32_t lrqOutPort(uint32_t block, uint32_t type)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrgPortType(p) == type) return p;
    return lr0Port;
}

static bool lrtInOnReal(uint32_t block, uint32_t type)
{
    uint32_t p = lrqInPort(block, type);
    return lrtPortExists(p) && lrtRealNet(lroNetPort(p));
}

static bool lrtTouchable(uint32_t block) { return (lrgBlockDontTouch(block) & 0x1FFu) == 0; }

static void lrMovePort(uint32_t port, uint32_t from, uint32_t to, uint32_t type, bool input)
{
    if (!lrtPortExists(port)) return;
    if (input) lrRemoveBlockInPort(from, port);
    else lrRemoveBlockOutPort(from, port);
    lrsPortType(port, type);
    if (input) lrInsertBlockInPort(to, port);
    else lrInsertBlockOutPort(to, port);
}

static void lrMoveIn(uint32_t from, uint32_t type, uint32_t to, uint32_t newType)
{
    lrMovePort(lrqInPort(from, type), from, to, newType, true);
}

static void lrMoveOut(uint32_t from, uint32_t type, uint32_t to, uint32_t newType)
{
    lrMovePort(lrqOutPort(from, type), from, to, newType, false);
}

static void lrAddIn(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, 0xFFFFFFFFu);
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
}

/* Moves the listed inputs of one block to another under new types, all
   looked up before the first move. */
static void lrMoveInputs(uint32_t from, uint32_t to, std::initializer_list<std::pair<uint32_t, uint32_t>> moves)
{
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (auto [type, newType] : moves) found.push_back({lrqInPort(from, type), newType});
    for (auto [port, newType] : found) lrMovePort(port, from, to, newType, true);
}

/* Copies the listed inputs of one block to another under new types (the
   source keeps them). */
static void lrCopyInputs(uint32_t from, uint32_t to, std::initializer_list<std::pair<uint32_t, uint32_t>> copies)
{
    for (auto [type, newType] : copies) {
        uint32_t p = lrqInPort(from, type);
        if (lrtPortExists(p)) lrAddIn(to, newType, lroNetPort(p));
    }
}

/* An N block without either input of a pair gets the pair's plain input on
   the VCC net. */
static void lrCompletePairs(uint32_t b)
{
    if (!lrtPortExists(lrqInPort(b, LR_PT_D1)) && !lrtPortExists(lrqInPort(b, LR_PT_D2))) lrAddIn(b, LR_PT_D1, lrVccNet);
    if (!lrtPortExists(lrqInPort(b, LR_PT_E1)) && !lrtPortExists(lrqInPort(b, LR_PT_E2))) lrAddIn(b, LR_PT_E1, lrVccNet);
}

/* Carries an input of the source over to w: a new input of the copy type on
   its net, then the input itself moved under the move type. */
static void lrCarryOver(uint32_t source, uint32_t type, uint32_t w)
{
    uint32_t copyType, moveType;
    switch (type) {
    case LR_PT_B1: copyType = LR_PT_C1, moveType = LR_PT_B1; break;
    case LR_PT_B2: copyType = LR_PT_C2, moveType = LR_PT_B2; break;
    case LR_PT_C1: copyType = LR_PT_D1, moveType = LR_PT_E1; break;
    case LR_PT_C2: copyType = LR_PT_D2, moveType = LR_PT_E2; break;
    case LR_PT_D1: copyType = LR_PT_B1, moveType = LR_PT_C1; break;
    case LR_PT_D2: copyType = LR_PT_B2, moveType = LR_PT_C2; break;
    case LR_PT_E1: copyType = LR_PT_D1, moveType = LR_PT_E1; break;
    case LR_PT_E2: copyType = LR_PT_D2, moveType = LR_PT_E2; break;
    default: copyType = LR_PT_NP, moveType = LR_PT_MP; break; /* NP */
    }
    uint32_t p = lrqInPort(source, type);
    if (!lrtPortExists(p)) return;
    lrAddIn(w, copyType, lroNetPort(p));
    lrMovePort(p, source, w, moveType, true);
}

/* ------------------------------------------------------------ the tests */

/* The A gate's function, over a new symbol, is the constant (0 or 1). */
static bool lrtAGateConstant(uint32_t r, bool one)
{
    uint32_t sym = lrNewSym(lr0Net);
    uint32_t equ = lrBuildPortEqu(r, sym, LR_PT_AZ, true);
    bool constant = lrtEquExists(equ) && (one ? lrEquIsOne(equ) : lrEquIsZero(equ));
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    lrDestroySym(sym);
    return constant;
}

static bool lrtHasPort(uint32_t block, uint32_t type) { return lrtPortExists(lrqOutPort(block, type)); }

/* Strategy 0: the O mux always takes the B/C side. */
static bool lrtMSideReceiver(uint32_t r)
{
    if (lrgBlockType(r) != MCLOGIC || lrtHasPort(r, LR_PT_NZ) || lrtHasPort(r, LR_PT_AZ) || lrtBlockF1OnClock(r))
        return false;
    uint32_t op = lrqInPort(r, LR_PT_OP), os = lrqInPort(r, LR_PT_OS);
    /* OP on GND selects by OS, and an absent OS reads as 1: the D/E side */
    if (lrtPortExists(op) && lroNetPort(op) == lrGndNet) return lrtPortExists(os) && lroNetPort(os) == lrGndNet;
    if (!lrtPortExists(op) || lroNetPort(op) == lrVccNet) return lrtAGateConstant(r, false);
    return false;
}

/* Strategy 1: the O mux always takes the D/E side, or there is none. */
static bool lrtNSideReceiver(uint32_t r)
{
    if (lrgBlockType(r) != MCLOGIC || lrtHasPort(r, LR_PT_AZ) || lrtBlockF1OnClock(r)) return false;
    bool oz = lrtHasPort(r, LR_PT_OZ), nz = lrtHasPort(r, LR_PT_NZ);
    if (!oz && !lrtHasPort(r, LR_PT_QZ)) {
        if (!nz) return false;
    } else {
        uint32_t op = lrqInPort(r, LR_PT_OP), os = lrqInPort(r, LR_PT_OS);
        bool fixed;
        if (lrtPortExists(op) && lroNetPort(op) == lrGndNet)
            fixed = !lrtPortExists(os) || lroNetPort(os) == lrVccNet;
        else if (!lrtPortExists(op) || lroNetPort(op) == lrVccNet)
            fixed = lrtAGateConstant(r, true);
        else
            fixed = false;
        if (!fixed) return false;
    }
    if (dbgCurrentFamilyType() == 1 && lrtHasPort(r, LR_PT_Q2Z)) return false;
    return !(oz && nz);
}

/* ------------------------------------------------------- classification */

struct lrNcClass {
    uint8_t flags = 0;
    uint8_t partners = 0; /* bit k: the partner of the load on position k is carried over */
};

static void lrClassifyLoad(uint32_t port, uint32_t r, int strategy, lrNcClass &c)
{
    uint32_t type = lrgPortType(port);
    for (int k = 0; k < 4; k++) {
        if (lrNcPositions[strategy][k] != type) continue;
        c.flags |= (uint8_t)(1u << k);
        if (lrtInOnReal(r, lrNcPositions[strategy][k ^ 1])) {
            c.flags |= LR_NC_PARTNER;
            c.partners |= (uint8_t)(1u << k);
        }
        return;
    }
    c.flags |= LR_NC_REFUSED;
}

/* The N block's conflict mask. */
static uint8_t lrNcConflictMask(uint32_t b)
{
    uint8_t mask = 0;
    bool d1 = lrtInOnReal(b, LR_PT_D1), d2 = lrtInOnReal(b, LR_PT_D2);
    bool e1 = lrtInOnReal(b, LR_PT_E1), e2 = lrtInOnReal(b, LR_PT_E2);
    if (d2 || e2) mask |= 16;
    if ((d1 && d2) || (e1 && e2)) mask |= 16 + 8 + 2;
    return mask;
}

/* -------------------------------------------------------------- merging */

/* The N block's data inputs moved as for a load on the position. */
static void lrMoveNInputs(uint32_t b, uint32_t w, int position)
{
    switch (position) {
    case 0:
        lrMoveInputs(b, w, {{LR_PT_D1, LR_PT_B1}, {LR_PT_D2, LR_PT_B2}, {LR_PT_E1, LR_PT_C1}, {LR_PT_E2, LR_PT_C2},
                            {LR_PT_NS, LR_PT_MS}});
        break;
    case 1:
        lrCompletePairs(b);
        lrMoveInputs(b, w, {{LR_PT_D1, LR_PT_B2}, {LR_PT_D2, LR_PT_B1}, {LR_PT_E1, LR_PT_C2}, {LR_PT_E2, LR_PT_C1},
                            {LR_PT_NS, LR_PT_MS}});
        break;
    case 2:
        lrMoveInputs(b, w, {{LR_PT_D1, LR_PT_D1}, {LR_PT_D2, LR_PT_D2}, {LR_PT_E1, LR_PT_E1}, {LR_PT_E2, LR_PT_E2},
                            {LR_PT_NS, LR_PT_NS}});
        break;
    default:
        lrCompletePairs(b);
        lrMoveInputs(b, w, {{LR_PT_D1, LR_PT_D2}, {LR_PT_D2, LR_PT_D1}, {LR_PT_E1, LR_PT_E2}, {LR_PT_E2, LR_PT_E1},
                            {LR_PT_NS, LR_PT_NS}});
        break;
    }
}

static void lrMergeNCascade(uint32_t b, uint32_t r, uint32_t k, int strategy, const lrNcClass &c)
{
    uint8_t flags = c.flags;
    if ((flags & 3) == 3 || (flags & 12) == 12) return;
    uint32_t x = lroNetPort(lrqOutPort(b, LR_PT_NZ));
    uint32_t load = lrfNetInPort(x);
    uint32_t w = lrNewBlock(MCLOGIC, 0);
    uint16_t rUsage = lrgBlockUsage(r);

    /* the skeleton */
    if (strategy == 1) lrMoveInputs(r, w, {{LR_PT_NS, LR_PT_OS}, {LR_PT_NP, LR_PT_OP}});
    else lrMoveInputs(r, w, {{LR_PT_MS, LR_PT_OS}, {LR_PT_MP, LR_PT_OP}});
    lrMoveInputs(r, w, {{LR_PT_F1, LR_PT_A1}, {LR_PT_F2, LR_PT_A2}, {LR_PT_F3, LR_PT_A3}, {LR_PT_F4, LR_PT_A4},
                        {LR_PT_F5, LR_PT_A5}, {LR_PT_F6, LR_PT_A6}});
    lrMoveOut(r, LR_PT_FZ, w, LR_PT_AZ);
    if (rUsage & LR_O) lrMoveOut(r, LR_PT_OZ, w, LR_PT_OZ);
    else if (strategy == 1) lrMoveOut(r, LR_PT_NZ, w, LR_PT_OZ);
    if (rUsage & LR_Q) {
        lrMoveOut(r, LR_PT_QZ, w, LR_PT_QZ);
        lrMoveInputs(r, w, {{LR_PT_QS, LR_PT_QS}, {LR_PT_QC, LR_PT_QC}, {LR_PT_QR, LR_PT_QR}});
    }
    lrMoveInputs(b, w, {{LR_PT_F1, LR_PT_F1}, {LR_PT_F2, LR_PT_F2}, {LR_PT_F3, LR_PT_F3}, {LR_PT_F4, LR_PT_F4},
                        {LR_PT_F5, LR_PT_F5}, {LR_PT_F6, LR_PT_F6}});
    lrMoveOut(b, LR_PT_FZ, w, LR_PT_FZ);

    const uint32_t *pos = lrNcPositions[strategy];
    if (k == 1) {
        int position = (flags & 1) ? 0 : (flags & 2) ? 1 : (flags & 4) ? 2 : 3;
        /* the receiver's other pair takes the other side of w's O mux; that
           side's mux is selected by the N block's F gate, so the pair goes
           to both of its pairs (the carrying over of the partner table) */
        int other = position < 2 ? 2 : 0;
        lrCarryOver(r, pos[other], w);
        lrCarryOver(r, pos[other + 1], w);
        lrMoveNInputs(b, w, position);
        lrMoveIn(b, LR_PT_NP, w, position < 2 ? LR_PT_MP : LR_PT_NP);
        lrNCascadeSingle[position]++;
        if (flags & LR_NC_PARTNER) {
            lrCarryOver(r, pos[position ^ 1], w);
            lrNCascadePartner[position]++;
        }
    } else {
        bool secondInv = (flags & 8) != 0;
        if (flags & 1) {
            lrCopyInputs(b, w, {{LR_PT_D1, LR_PT_B1}, {LR_PT_D2, LR_PT_B2}, {LR_PT_E1, LR_PT_C1}, {LR_PT_E2, LR_PT_C2},
                                {LR_PT_NS, LR_PT_MS}});
        } else {
            lrCompletePairs(b);
            lrCopyInputs(b, w, {{LR_PT_D1, LR_PT_B2}, {LR_PT_D2, LR_PT_B1}, {LR_PT_E1, LR_PT_C2}, {LR_PT_E2, LR_PT_C1},
                                {LR_PT_NS, LR_PT_MS}});
        }
        lrMoveNInputs(b, w, secondInv ? 3 : 2);
        lrNCascadeDouble++;
        lrCarryOver(b, LR_PT_NP, w);
        for (int position = 0; position < 4; position++)
            if (c.partners & (1u << position)) lrCarryOver(r, pos[position ^ 1], w);
    }
    utLogPrintf("\n i1= %d i2= %d i3= %d i4= %d i5= %d \n", lrNCascadeSingle[0], lrNCascadeSingle[1],
                lrNCascadeSingle[2], lrNCascadeSingle[3], lrNCascadeDouble);
    utLogPrintf("\n ii1= %d ii2= %d ii3= %d ii4= %d  \n", lrNCascadePartner[0], lrNCascadePartner[1],
                lrNCascadePartner[2], lrNCascadePartner[3]);
    lrDestroyPort(lrqOutPort(b, LR_PT_NZ));
    if (lrtPortExists(load)) lrDestroyPort(load);
    lrDestroyNet(x);
    lrDestroyBlock(b);
    lrDestroyBlock(r);
    lrSetBlockPortUsages(w);
    lrsBlockChosen(w, 1);
}

/* --------------------------------------------------------- the strategies */

/* The receiver of the N block b, when b is a candidate and the receiver
   passes the strategy's test; none otherwise. */
static uint32_t lrqNCascadeReceiver(uint32_t b, int strategy, uint32_t *k)
{
    if (lrgBlockType(b) != MCLOGIC || lrgBlockChosen(b) || !lrtTouchable(b) || lrtBlockFixed(b)) return lr0Block;
    uint32_t nz = lrqOutPort(b, LR_PT_NZ);
    if (!lrtPortExists(nz) || (lrgBlockUsage(b) & ~(LR_F | LR_N)) != 0) return lr0Block;
    uint32_t x = lroNetPort(nz);
    if (!lrtNetExists(x)) return lr0Block;
    uint32_t n = 0;
    for (uint32_t p = lrfNetInPort(x); lrtPortExists(p); p = lrnNetInPort(p)) n++;
    if (n != 1 && n != 2) return lr0Block;
    uint32_t p = lrfNetInPort(x);
    uint32_t r = lroBlockInPort(p);
    /* an N block feeding itself is no cascade */
    if (!lrtBlockExists(r) || r == b) return lr0Block;
    if (!(strategy == 0 ? lrtMSideReceiver(r) : lrtNSideReceiver(r))) return lr0Block;
    if (n == 2 && lroBlockInPort(lrnNetInPort(p)) != r) return lr0Block;
    if (!lrtTouchable(r) || lrtBlockFixed(r) || lrgBlockChosen(r)) return lr0Block;
    *k = n;
    return r;
}

void lrMergeNCascades(int strategy)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrsBlockChosen(b, 0);
    for (uint32_t b = lrPT_.BlockFirst, next; lrtBlockExists(b); b = next) {
        next = lrnBlock_(b);
        uint32_t k = 0;
        uint32_t r = lrqNCascadeReceiver(b, strategy, &k);
        if (!lrtBlockExists(r)) continue;
        uint32_t x = lroNetPort(lrqOutPort(b, LR_PT_NZ));
        uint32_t p = lrfNetInPort(x);
        lrNcClass c;
        lrClassifyLoad(p, r, strategy, c);
        if (k == 2 && !(c.flags & LR_NC_REFUSED)) lrClassifyLoad(lrnNetInPort(p), r, strategy, c);
        if (!(c.flags & LR_NC_REFUSED) && (c.flags & lrNcConflictMask(b))) c.flags |= LR_NC_REFUSED;
        if (c.flags & LR_NC_REFUSED) continue;
        if ((c.flags & 3) == 3 || (c.flags & 12) == 12) continue; /* left as they are */
        /* the receiver goes with the merge: the walk steps over it */
        while (next == r || next == b) next = lrnBlock_(next);
        lrMergeNCascade(b, r, k, strategy, c);
    }
}

void lrOptimizeNCascades(void)
{
    lrMergeNCascades(0);
    lrUpdateUsages();
    if (utIniGetInt("logic optimizer", "logicOpt", 0) < 3) return;
    utLogPrintf("\n Start N-Cascade killing \n");
    lrMergeNCascades(1);
    lrUpdateUsages();
}
