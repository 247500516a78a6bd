/*
** lrandbuf.cpp -- AND_BUFF fanout buffers (lrandbuf.h).
*/
#include "lr/lrandbuf.h"

#include <cstdio>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmterm.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrkxr.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Relieves heavily loaded nets by sharing their loads among the two or three outputs of a new
// buffer gate, and takes such buffers out again. The chip database and the optimizer network are
// changed together: the gate and its nets are made in the database, then a block is built from the
// gate. After insertion the AND fragment driving the buffer may be drawn into the buffer's block,
// which frees the net between them in the optimizer while the database keeps it. Removal has to
// detect this and rebuild the driver and its net from the database before the loads go back.
#define LR_ASSERT(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

uint16_t lrqAndBuffMgate(const char *name)
{
    // The gate type is known by its name alone, compared without regard to case, and db0Mgate
    // means the design has none.
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
        if (dbgMgateNameSym(m) != db0Sym && utStricmp(dbSymText(dbgMgateNameSym(m)), name) == 0) return m;
    return db0Mgate;
}

bool lrtGateIsAndBuff(uint16_t gate)
{
    if (!dbtGateExists(gate)) return false;
    uint16_t mgate = dboMgateGate(gate);
    // The test against db0Mgate is needed because the lookup returns the same value for a type
    // that is absent; a gate without a master would otherwise match it.
    return mgate != db0Mgate && (mgate == lrqAndBuffMgate("AND_BUFF2") || mgate == lrqAndBuffMgate("AND_BUFF3"));
}

/* ------------------------------------------------------------ gate types */

static uint16_t lrqLogicMcell(void)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == DB_MCELL_LOGIC) return m;
    return db0Mcell;
}

/* A master terminal with its suggested master ports of the logic cell. */
static void lrBuildAndBuffMterm(uint16_t mgate, uint16_t mcell, const char *name, uint32_t tied,
                                std::initializer_list<const char *> ports)
{
    uint16_t mterm = dbBuildMterm(name, mgate, tied);
    for (const char *port : ports) dbBuildSugg(mterm, dbqMportMcellName(mcell, port));
}

/* The AND_BUFF2 or AND_BUFF3 gate type, made on the logic master cell when
   the design has none of that name. */
static uint16_t lrGetAndBuffMgate(bool three)
{
    const char *name = three ? "AND_BUFF3" : "AND_BUFF2";
    uint16_t mgate = lrqAndBuffMgate(name);
    // The type is made once per design; later calls find it here by name.
    if (mgate != db0Mgate) return mgate;
    uint16_t mcell = lrqLogicMcell();
    if (mcell == db0Mcell) return db0Mgate;
    mgate = dbBuildMgate(name, mcell);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    // The signal terminals have no tied net; the VCC and GND terminals below carry the constants.
    // With F3 and F5 high and the inverting inputs F2, F4 and F6 low, the AND fragment simply
    // follows F1.
    lrBuildAndBuffMterm(mgate, mcell, "F1", db0Net, {"F1"});
    lrBuildAndBuffMterm(mgate, mcell, "FZ", db0Net, {"FZ"});
    lrBuildAndBuffMterm(mgate, mcell, "NZ", db0Net, {"NZ"});
    if (three) {
        lrBuildAndBuffMterm(mgate, mcell, "OZ", db0Net, {"OZ"});
        lrBuildAndBuffMterm(mgate, mcell, "VCC", vcc, {"F3", "F5", "NP", "E1", "D2", "OS"});
        lrBuildAndBuffMterm(mgate, mcell, "GND", gnd, {"F2", "F4", "F6", "E2", "D1", "OP"});
    } else {
        lrBuildAndBuffMterm(mgate, mcell, "VCC", vcc, {"F3", "F5", "NP", "E1", "D2"});
        lrBuildAndBuffMterm(mgate, mcell, "GND", gnd, {"F2", "F4", "F6", "E2", "D1"});
    }
    return mgate;
}

/* The gate's terminal suggesting the logic cell's master port of the type. */
static uint32_t lrqGateTermType(uint16_t gate, uint32_t type)
{
    if (dbIndexedMports == nullptr) return db0Term;
    uint16_t mport = dbIndexedMports[type];
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

/* ------------------------------------------------------------- insertion */

static uint32_t lrInsertAndBuff(uint32_t n, bool three)
{
    uint16_t mgate = lrGetAndBuffMgate(three);
    LR_ASSERT(mgate != db0Mgate, "dbtMgateExists(mgate)");
    uint32_t dbNet = lrgNetDbNet(n);
    const char *base = (dbtNetExists(dbNet) && dbgNetNameSym(dbNet) != db0Sym) ? dbSymText(dbgNetNameSym(dbNet)) : "";
    char name[UT_TEXT_SIZE];
    // Counts up until the name is free: for a net q whose q_AndB3_1 is taken, the gate becomes
    // q_AndB3_2.
    for (int k = 1;; k++) {
        std::snprintf(name, sizeof name, three ? "%s_AndB3_%d" : "%s_AndB2_%d", base, k);
        if (!dbtGateExists(dbqGateName(name))) break;
    }
    uint16_t gate = dbBuildGate(name, mgate);
    static const uint32_t outTypes[] = {LR_PT_FZ, LR_PT_NZ, LR_PT_OZ};
    static const char *const suffixes2[] = {"ANDB2F", "ANDB2N"};
    static const char *const suffixes3[] = {"ANDB3F", "ANDB3N", "ANDB3O"};
    int outs = three ? 3 : 2;
    uint32_t copies[3];
    for (int i = 0; i < outs; i++) copies[i] = lrNewReplicaNet(n, three ? suffixes3[i] : suffixes2[i]);
    // The last argument falls with each output, 3, 2, 1 or 2, 1, because each call works on what
    // the calls before it left on n. The final 1 hands over the rest.
    for (int i = 0; i < outs; i++) splitNetFanOuts(n, copies[i], (uint16_t)(outs - i));
    uint32_t f1 = lrqGateTermType(gate, LR_PT_F1);
    LR_ASSERT(dbtTermExists(f1), "dbtTermExists(term)");
    // The buffer's own input joins the net after the split, so it stays on n and is not shared out
    // with the loads.
    dbiNetTerm(dbNet, f1);
    // The order FZ, NZ, OZ in outTypes must match that of the suffixes, as one index picks the
    // copy and its terminal.
    for (int i = 0; i < outs; i++) {
        uint32_t t = lrqGateTermType(gate, outTypes[i]);
        LR_ASSERT(dbtTermExists(t), "dbtTermExists(term)");
        dbiNetTerm(lrgNetDbNet(copies[i]), t);
    }
    dbsGateDontTouch(gate, 1);
    // The block is built last, when the gate's input and outputs are already on their nets.
    return lrBuildBlockFromGate(gate);
}

uint16_t lrInsertAndBuffers(void)
{
    uint16_t count = 0;
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n);) {
        // Read ahead because lrDrawInBufferDriver may free n.
        uint32_t next = lrnNet_(n);
        bool reducible = n != lrVccNet && n != lrGndNet && !lrtNetClockClass(n) && !lrtNetSpecial(n);
        uint16_t loads = reducible ? lrNetNumLoads(n) : 0;
        if (reducible && loads >= lrgNetFanoutLimit(n)) {
            uint32_t oport = lrfNetOutPort(n);
            LR_ASSERT(lrtPortExists(oport), "lrtPortExists(oport)");
            if (!lrtBlockExcluded(lroBlockOutPort(oport))) {
                // Three outputs are used when the limit is below half the loads, rounded down.
                // With a limit of 8, 17 loads give 8 < 8 and two outputs; 18 loads give 8 < 9 and
                // three.
                uint32_t oblock = lrInsertAndBuff(n, lrgNetFanoutLimit(n) < loads / 2);
                LR_ASSERT(lrtBlockExists(oblock), "lrtBlockExists(oblock)");
                lrDrawInBufferDriver(oblock);
                count++;
            }
        }
        n = next;
    }
    return count;
}

/* --------------------------------------------------------------- draw-in */

void lrDrawInBufferDriver(uint32_t block)
{
    // Merges the AND fragment that drives the buffer into the buffer's block: its input ports move
    // over, and the driver block, the net between and that net's two ports are freed. Each return
    // before the loop leaves the network untouched. The chip database is not changed, which is
    // what lets lrRemoveAndBuffers rebuild the driver.
    uint32_t p = lrqPortBlockType(block, LR_PT_F1);
    uint32_t n = lrtPortExists(p) ? lroNetPort(p) : lr0Net;
    LR_ASSERT(lrtNetExists(n), "lrtNetExists(net)");
    if (n == lrVccNet || n == lrGndNet || lrtNetSpecial(n)) return;
    uint32_t d = lrfNetOutPort(n);
    if (!lrtPortExists(d)) return;
    uint32_t k = lroBlockOutPort(d);
    // A driver with a second output cannot be dissolved, as that output would lose its logic.
    if (lrtBlockExcluded(k) || lrNumBlockOutputs(k) != 1) return;
    /* releasing the net would strand any load but the buffer's input */
    if (lrfNetInPort(n) != p || lrtPortExists(lrnNetInPort(p))) return;
    uint32_t type = lrgPortType(d);
    if (type != LR_PT_AZ && type != LR_PT_FZ) return;
    LR_ASSERT(lrtBlockExists(k), "lrtBlockExists(inBlock)");
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q);) {
        // Taken first, since q is freed or moved to the other block's list below.
        uint32_t next = lrnBlockInPort(q);
        uint32_t qt = lrgPortType(q);
        if (type == LR_PT_AZ && qt >= LR_PT_A1 && qt <= LR_PT_A6) {
            uint32_t net = lroNetPort(q);
            // A port of the A fragment becomes the F port at the same place: A3 lies 2 above A1
            // and becomes F3. This relies on both groups of types being numbered in the same
            // order. The new port keeps the old one's database terminal, by which removal later
            // finds the driver gate.
            uint32_t np = lrNewPort(block, qt - LR_PT_A1 + LR_PT_F1, lrgPortDbTerm(q));
            if (lrtNetExists(net)) {
                lrInsertNetInPort(net, np);
                lrRemoveNetInPort(net, q);
            }
            lrRemoveBlockInPort(k, q);
            lrFreePort(q);
        } else {
            // Other ports, such as the F inputs of an FZ driver, keep their type and net and just
            // change blocks.
            lrRemoveBlockInPort(k, q);
            lrInsertBlockInPort(block, q);
        }
        q = next;
    }
    // The buffer's old F1 port leaves after the loop, so until here the block may hold two F1
    // ports, the old one and the one drawn in.
    lrRemoveBlockInPort(block, p);
    lrRemoveBlockOutPort(k, d);
    if (lrtPortExists(lrfBlockInPort(k))) utWarning(" FZ i/p block to buffer is not deleted");
    else lrFreeBlock(k);
    lrFreeNet(n);
    lrFreePort(d);
    lrFreePort(p);
}

/* --------------------------------------------------------------- removal */

/* All loads of the net, optimizer and chip-database, moved to the target. */
static void lrMoveAllLoads(uint32_t from, uint32_t to)
{
    // Each pass takes the head off the list, so the loop starts from the new head instead of
    // following a link of the moved port.
    for (uint32_t p = lrfNetInPort(from); lrtPortExists(p); p = lrfNetInPort(from)) {
        LR_ASSERT(from == lroNetPort(p), "RepNet == lroNetPort(port)");
        lrRemoveNetInPort(from, p);
        lrInsertNetInPort(to, p);
    }
    uint32_t dbFrom = lrgNetDbNet(from), dbTo = lrgNetDbNet(to);
    // The terminals are gathered first because moving one changes the list being walked. Those of
    // direction 1 are the loads; the buffer's output terminal stays behind and goes with its gate.
    std::vector<uint32_t> terms;
    for (uint32_t t = dbfNetTerm(dbFrom); dbtTermExists(t); t = dbnNetTerm(t))
        if (dbgMtermDirection(dboMtermTerm(t)) == 1) terms.push_back(t);
    for (uint32_t t : terms) {
        LR_ASSERT(dbFrom == dboNetTerm(t), "dbRepNet == dboNetTerm(term)");
        dbrNetTerm(dbFrom, t);
        dbiNetTerm(dbTo, t);
    }
}

uint16_t lrRemoveAndBuffers(bool split)
{
    uint16_t two = lrqAndBuffMgate("AND_BUFF2"), three = lrqAndBuffMgate("AND_BUFF3");
    if (two == db0Mgate && three == db0Mgate) return 0;
    uint16_t count = 0;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate;) {
        // Read ahead because dbdGate deletes g.
        uint16_t next = dbnGate_(g);
        uint16_t mgate = dboMgateGate(g);
        // One of the two types may be absent and equal db0Mgate, so gates without a master are
        // ruled out first.
        if (mgate == db0Mgate || (mgate != two && mgate != three)) {
            g = next;
            continue;
        }
        bool isThree = mgate == three;
        uint32_t f1Term = lrqGateTermType(g, LR_PT_F1);
        uint32_t outs[3] = {lrqNetDbNet(dboNetTerm(lrqGateTermType(g, LR_PT_FZ))),
                            lrqNetDbNet(dboNetTerm(lrqGateTermType(g, LR_PT_NZ))),
                            isThree ? lrqNetDbNet(dboNetTerm(lrqGateTermType(g, LR_PT_OZ))) : lr0Net};
        int numOuts = isThree ? 3 : 2;
        // The block is reached from an output, since the optimizer net on F1 no longer exists if
        // the driver was drawn in.
        uint32_t nzPort = lrtNetExists(outs[1]) ? lrfNetOutPort(outs[1]) : lr0Port;
        LR_ASSERT(lrtPortExists(nzPort), "lrtPortExists(nzPort)");
        uint32_t b = lroBlockOutPort(nzPort);
        // Noted now because the cell is needed after b is destroyed.
        uint16_t x = lroCellBlock(b);

        uint32_t f1Port = lrqPortBlockType(b, LR_PT_F1);
        uint32_t firstF = lr0Port;
        bool drawnIn = false;
        // A plain buffer has a signal on F1 alone and constants on its other F inputs. A signal on
        // another F port means the driver was drawn in: an AND of two nets on F1 and F3 is
        // recognised by F3.
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) {
            uint32_t type = lrgPortType(p);
            if (type < LR_PT_F1 || type > LR_PT_F6) continue;
            if (!lrtPortExists(firstF)) firstF = p;
            uint32_t net = lroNetPort(p);
            if (p != f1Port && lrtNetExists(net) && net != lrVccNet && net != lrGndNet) drawnIn = true;
        }
        uint32_t dbF1Net = dboNetTerm(f1Term);
        uint32_t t;
        if (drawnIn) {
            // Drawing in freed the optimizer net on F1, so a new one is made on the database net
            // that remained, with priority, flags and fanout limit copied from it. It must be in
            // place before the driver block is rebuilt.
            t = lrNewNet(dbF1Net, lr0Net, LR_SUFFIX_NONE);
            lrsNetBasisNet(t, lr0Net);
            lrInsertNetLookup(t);
            lrsNetPriority(t, dbgNetPrior(dbF1Net));
            uint16_t flags = lrgNetFlags(t);
            flags = (uint16_t)(dbgNetInverted(dbF1Net) ? (flags | 0x08) : (flags & ~0x08));
            // The LR_NF_COPY bits come from the database net; the other bits stay as set so far.
            flags = (uint16_t)((flags & ~LR_NF_COPY) | (dbgNetFlags(dbF1Net) & LR_NF_COPY));
            lrsNetFlags(t, flags);
            lrsNetIOFFflag(t, (int32_t)dbgNetIOFFflag(dbF1Net));
            lrsNetFanoutLimit(t, dbgNetFanoutLimit(dbF1Net));
            lrNewSym(t);
            // The drawn-in port still names a terminal of the original driver gate, and that leads
            // to the gate to rebuild from.
            uint16_t driverGate = dboGateTerm(lrgPortDbTerm(firstF));
            LR_ASSERT(dbtGateExists(driverGate), "dbtGateExists(gate)");
            uint32_t rebuilt = lrBuildBlockFromGate(driverGate);
            if (lrtCellExists(x)) lrInsertCellBlock(x, rebuilt);
        } else {
            // Nothing was drawn in, so the optimizer net on F1 still stands and takes the loads
            // back.
            t = lrqNetDbNet(dbF1Net);
        }
        // The loads return to t before the gate, block and output nets are deleted below, as those
        // nets must be empty of loads by then.
        for (int i = 0; i < numOuts; i++) {
            if (split) splitNetFanOuts(outs[i], t, 1);
            else lrMoveAllLoads(outs[i], t);
        }
        dbdGate(g);
        lrDestroyBlock(b);
        // The cell goes just when b was its last block; a driver rebuilt into it above keeps it.
        if (lrtCellExists(x) && !lrtBlockExists(lrfCellBlock(x))) lrDestroyCell(x);
        for (int i = 0; i < numOuts; i++) {
            // The database net is deleted first because its id is read from the optimizer net,
            // which is destroyed next.
            dbdNet(lrgNetDbNet(outs[i]));
            lrDestroyNet(outs[i]);
        }
        count++;
        g = next;
    }
    return count;
}
