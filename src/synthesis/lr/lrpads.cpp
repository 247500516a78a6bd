/*
** lrpads.cpp -- flip-flops and output gates into pads (lrpads.h).
*/
#include "lr/lrpads.h"

#include <vector>

#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrff.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"

/* --------------------------------------------------- flip-flops into pads */

/* A block the flip-flop passes offer: not firm, no embedded block's input
   buffer, an unplaced flip-flop (never a fixed one). */
static bool lrtBlockOfferedFf(uint32_t block)
{
    if ((lrgBlockFlags(block) & LR_BF_FIRM) || lrgBlockZebIBuffer(block)) return false;
    if (!lrtBlockIsUnplacedFF(block)) return false;
    utAssertTrue(!lrtBlockFixed(block));
    return true;
}

/* The pad whose input drives the data net has its register free: a
   flip-flop offered to a taken register stays where it is and is not
   counted as pulled. */
static bool lrtDataPadRegisterFree(uint32_t dataNet)
{
    return !(lrgBlockUsage(lroBlockOutPort(lrfNetOutPort(dataNet))) & 0x100);
}

/* Second generation and later: input registers of bonded pads. */
static void lrPullFfsIntoBondedPads(uint16_t *pulled, uint16_t *couldPull)
{
    uint32_t next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (!lrtBlockOfferedFf(block)) continue;
        uint32_t data = lr0Net, enable = lr0Net;
        uint8_t polarity = 1;
        int how = lrClassifyPadFf(block, &data, &enable, true, &polarity);
        if (how == 0) {
            (*couldPull)++;
        } else if (how == 2) {
            if (lrDebugMask & 4) lrWriteBlock(block);
            bool free = lrtDataPadRegisterFree(data);
            lrPullInputFfIntoPad(block, data, enable);
            if (free) (*pulled)++;
        }
    }
}

/* First family: the registers the design asked for. */
static uint16_t lrPullFfsByUserRequest(void)
{
    uint16_t pulled = 0;
    uint32_t next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if ((lrgBlockFlags(block) & LR_BF_FIRM) || lrgBlockZebIBuffer(block)) continue;
        uint32_t qzPort = lrqPortBlockType(block, LR_PT_QZ);
        if (!lrtPortExists(qzPort) || !lrtBlockOfferedFf(block)) continue;
        uint32_t data = lr0Net, enable = lr0Net;
        uint8_t polarity = 1;
        int how = lrClassifyOrloPadFf(block, &data, &enable, true, &polarity);
        uint32_t qz = lroNetPort(qzPort);
        if (how == 1) {
            if (lrtNetExists(qz) && lrgNetIOFFflag(qz) == 1) {
                utLogMessage("Flip-Flop can't be moved at net %s. There is no IO cell connected to that Flip-Flop.\n",
                             lrGetNetName(qz));
                lrFfRefusalCount++;
            }
            continue;
        }
        if (lrDebugMask & 4) lrWriteBlock(block);
        switch (lrgNetIOFFflag(qz)) {
        case 2: {
            bool free = lrtDataPadRegisterFree(data);
            lrPullInputFfIntoOrloPad(block, data, enable);
            if (free) pulled++;
            break;
        }
        case 3: lrAssignOrloPadOutputFf(qzPort, block); break;
        case 4: lrAssignOrloPadEnableFf(qzPort, block); break;
        default: break;
        }
    }
    /* the pads holding recorded registers, taken before any is pulled in
       (pulling destroys flip-flop blocks) */
    std::vector<uint32_t> pads;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block))
        if (lrtBlockExists(lrgBlockFFOUTBlock(block)) || lrtBlockExists(lrgBlockFFOEBlock(block)))
            pads.push_back(block);
    for (uint32_t pad : pads)
        if (lrCheckOrloPadFfs(pad)) pulled = (uint16_t)(pulled + lrPullFfsIntoOrloPad(pad));
    if (lrFfRefusalCount) {
        utWarning("%d Flip-Flop(s) can't be moved.\nPlease see spd file.\n", lrFfRefusalCount);
        lrFfRefusalCount = 0;
    }
    return pulled;
}

uint16_t lrPullFfsIntoPads(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (family == KX_TARROX_2 || dbtPartIsT3Family(dbPart)) {
        uint16_t pulled = 0, couldPull = 0;
        lrPullFfsIntoBondedPads(&pulled, &couldPull);
        utStatus("Pulling %d FFs into bonded bpads, could pull (array clock) %d FFs", pulled, couldPull);
        if (!(lrDebugMask & 0x800)) lrAbsorbGatesIntoPads();
        return couldPull;
    }
    if (family == KX_ORLEND1) {
        uint16_t pulled = lrPullFfsByUserRequest();
        utStatus("Pulling %d FFs into pads by user's specification.", pulled);
    }
    return 0;
}

/* ------------------------------------------------- output gates into pads */

/* The value of an operator tree with the symbols x and y at the given
   values (the constants at theirs; any other symbol counts as 0). */
static bool lrEvalOp(uint32_t op, uint32_t x, bool xv, uint32_t y, bool yv)
{
    bool v;
    uint32_t type = lrgOpType(op);
    if (type == LR_OP_LIT) {
        uint32_t sym = lroSymOp(op);
        v = sym == lrOneSym || (sym == x && xv) || (sym == y && yv);
    } else {
        v = type == LR_OP_AND;
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c); c = lrnOpOp(c)) {
            bool cv = lrEvalOp(c, x, xv, y, yv);
            if (type == LR_OP_OR) v = v || cv;
            else if (type == LR_OP_XOR) v = v != cv;
            else v = v && cv;
        }
    }
    return lrgOpInv(op) ? !v : v;
}

/* The nets (P, Q) whose I1 = P, I2 = Q give the pad output the function
   of the equation, or its complement; false when no such pair exists. */
static bool lrqPadGatePair(uint32_t equ, bool complement, uint32_t *p, uint32_t *q)
{
    std::vector<uint32_t> syms;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        if (sym != lrZeroSym && sym != lrOneSym) syms.push_back(sym);
    }
    if (syms.size() > 2) return false;
    uint32_t x = syms.size() > 0 ? syms[0] : lr0Sym, y = syms.size() > 1 ? syms[1] : lr0Sym;
    /* the truth table, bit (2y + x) */
    unsigned table = 0;
    for (unsigned v = 0; v < 4; v++)
        if (lrEvalOp(lrfEquOp(equ), x, v & 1, y, (v >> 1) & 1) != complement) table |= 1u << v;
    uint32_t xNet = lrtSymExists(x) ? lroNetSym(x) : lr0Net, yNet = lrtSymExists(y) ? lroNetSym(y) : lr0Net;
    switch (table) {
    case 0xF: *p = lrVccNet; *q = lrGndNet; return true;   /* 1 */
    case 0x0: *p = lrGndNet; *q = lrVccNet; return true;   /* 0 */
    case 0xA: *p = xNet; *q = lrGndNet; return true;       /* x */
    case 0x5: *p = lrVccNet; *q = xNet; return true;       /* NOT x */
    default: break;
    }
    if (syms.size() < 2) return false;
    switch (table) {
    case 0x2: *p = xNet; *q = yNet; return true;           /* x AND NOT y */
    case 0x4: *p = yNet; *q = xNet; return true;           /* y AND NOT x */
    default: return false;
    }
}

/* Every output port of the block is on a net with loads, all of them
   inputs of the type on blocks without a port of the other type. */
static bool lrtBlockDrivesOnlyPadInputs(uint32_t block, uint32_t type, uint32_t other)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || !lrtPortExists(lrfNetInPort(net))) return false;
        for (uint32_t l = lrfNetInPort(net); lrtPortExists(l); l = lrnNetInPort(l))
            if (lrgPortType(l) != type || lrtPortExists(lrqPortBlockType(lroBlockInPort(l), other))) return false;
    }
    return true;
}

/* Absorbs the block into the pads it drives on inputs of the type; false
   when its function does not fit. */
static bool lrAbsorbGate(uint32_t block, bool loadsAreI2)
{
    uint32_t outNet = lr0Net;
    int withEqu = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net) && lrtEquExists(lrfNetEqu(net))) {
            withEqu++;
            outNet = net;
        }
    }
    if (withEqu != 1) return false;
    uint32_t p = lr0Net, q = lr0Net;
    if (!lrqPadGatePair(lrfNetEqu(outNet), loadsAreI2, &p, &q)) return false;
    std::vector<uint32_t> pads;
    for (uint32_t l = lrfNetInPort(outNet); lrtPortExists(l); l = lrnNetInPort(l)) pads.push_back(lroBlockInPort(l));
    for (uint32_t pad : pads) {
        addPort(pad, p, DB_MPORT_BIDIR_I1);
        addPort(pad, q, DB_MPORT_BIDIR_I2);
    }
    lrDestroyBlock(block);
    lrDestroyNet(outNet);
    return true;
}

uint32_t lrAbsorbGatesIntoPads(void)
{
    int32_t t2Level = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "t2Level");
    uint32_t absorbed = 0, next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (lrgBlockType(block) != DB_MCELL_LOGIC || (lrgBlockUsage(block) & LR_Q) || lrtBlockDontTouchFrozen(block))
            continue;
        if (t2Level == 0 ? (lrtBlockF1OnClock(block) || lrtBlockA2OnClock(block))
                         : (lrgBlockDontTouch(block) & 0x18) != 0)
            continue;
        bool fromInputPad = false;
        for (uint32_t in = lrfBlockInPort(block); lrtPortExists(in) && !fromInputPad; in = lrnBlockInPort(in))
            fromInputPad = lrtNetExists(lroNetPort(in)) && lrtNetDrivenByInputPad(lroNetPort(in));
        if (fromInputPad) continue;
        bool absorbedHere = false;
        if (lrtBlockDrivesOnlyPadInputs(block, DB_MPORT_BIDIR_I2, DB_MPORT_BIDIR_I1))
            absorbedHere = lrAbsorbGate(block, true);
        else if (lrtBlockDrivesOnlyPadInputs(block, DB_MPORT_BIDIR_I1, DB_MPORT_BIDIR_I2))
            absorbedHere = lrAbsorbGate(block, false);
        if (absorbedHere) absorbed++;
    }
    return absorbed;
}
