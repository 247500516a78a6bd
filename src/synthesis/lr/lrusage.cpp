/*
** lrusage.cpp -- fragment usages of ports, blocks and cells; AND-gate
** moves (lrusage.h).
*/
#include "lr/lrusage.h"

#include <utility>
#include <vector>

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

#define LR_PORT_MARK 0x80u  /* Port Flags: a real output of the block under work */
#define LR_NET_MARK 0x400u  /* Net Flags: the net of a real output */
#define LR_FF_OR_PAD 0x198u /* Q, Q2 and the two pad register bits */

static bool lrtFamilyOrlend(void) { return dbgCurrentFamilyType() == KX_ORLEND1; }

static bool lrtPortMarked(uint32_t port) { return lrtPortExists(port) && (lrgPortFlags(port) & LR_PORT_MARK); }

static void lrSetPortMark(uint32_t port, bool on)
{
    uint8_t flags = lrgPortFlags(port);
    lrsPortFlags(port, (uint8_t)(on ? flags | LR_PORT_MARK : flags & ~LR_PORT_MARK));
}

lrTempOutputs buildTempOutputs(uint32_t block)
{
    lrTempOutputs t;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        switch (lrgPortType(p)) {
        case LR_PT_Q2Z: t.q2z = p; break;
        case LR_PT_OZ: t.oz = p; break;
        case LR_PT_AZ: t.az = p; break;
        case LR_PT_FZ: t.fz = p; break;
        case LR_PT_NZ: t.nz = p; break;
        case LR_PT_QZ: break;
        default: utExit("lr: buildTempOutputs: unknown port type");
        }
        if (lrgPortType(p) != LR_PT_QZ) lrSetPortMark(p, true);
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net)) lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | LR_NET_MARK));
    }
    struct {
        uint32_t type;
        uint32_t *slot;
    } wanted[] = {{LR_PT_AZ, &t.az}, {LR_PT_FZ, &t.fz}, {LR_PT_NZ, &t.nz}, {LR_PT_OZ, &t.oz}, {LR_PT_Q2Z, &t.q2z}};
    for (auto &w : wanted) {
        if (lrtPortExists(*w.slot) || (w.type == LR_PT_Q2Z && !lrtFamilyOrlend())) continue;
        uint32_t port = lrNewPort(block, w.type, 0xFFFFFFFFu);
        uint32_t net = lrNewNet(0xFFFFFFFFu, lr0Net, 1);
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NET_MARK));
        lrInsertNetOutPort(net, port);
        lrNewSym(net);
        lrSetPortMark(port, false);
        *w.slot = port;
        t.temps[t.numTemps++] = port;
    }
    return t;
}

/* The marks buildTempOutputs put on the block's outputs and their nets
   cleared. */
static void lrClearOutputMarks(uint32_t block)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        lrSetPortMark(p, false);
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net)) lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NET_MARK));
    }
}

/* The temporaries gone with their nets; the marks of the real outputs
   cleared. */
static void lrDropTempOutputs(uint32_t block, const lrTempOutputs &t)
{
    for (int i = 0; i < t.numTemps; i++) {
        uint32_t net = lroNetPort(t.temps[i]);
        lrDestroyPort(t.temps[i]);
        if (lrtNetExists(net)) lrDestroyNet(net);
    }
    lrClearOutputMarks(block);
}

/*
** Temporaries' records held back.  A cycle of k temporaries takes the k
** ids at the head of each free list (port, net, symbol) and gives them
** back in the order taken, so the head comes back reversed: only the first
** LR_MAX_TEMP_OUTPUTS ids of each list ever move, and each ends with the
** fields of the last temporary that took it.  While held, a cycle moves
** those ids in a small copy of the three heads and notes what each last
** became; the release writes the noted fields (defaults, then what the
** constructors set) and the heads' links into the store.
*/
enum { LR_HELD_PORT, LR_HELD_NET, LR_HELD_SYM, LR_HELD_CLASSES };

struct lrHeldTemp {
    bool taken = false; /* a temporary took the place's ids */
    uint32_t type = 0;  /* its port type */
    lrTempKind kind;    /* how it was made */
    uint32_t symId = 0; /* its symbol's Id */
};

static struct {
    bool on = false;                                   /* cycles are held */
    bool moved = false;                                /* a cycle ran since the hold */
    int places = 0;                                    /* ids held at the head of every list */
    uint32_t ids[LR_HELD_CLASSES][LR_MAX_TEMP_OUTPUTS]; /* the head ids, in free order */
    uint32_t rest[LR_HELD_CLASSES];                    /* the id after the held ones */
    lrHeldTemp temps[LR_MAX_TEMP_OUTPUTS];             /* per place: what took its ids last */
} lrHeld;

/* Each class's free-list head and its link arrays. */
struct lrHeldList {
    ddStoreClass *cls;
    uint32_t *head;
    uint32_t **next, **prev;
};

static lrHeldList lrHeldListOf(int c)
{
    switch (c) {
    case LR_HELD_PORT: return {&lrClassPort, &lrPT_.PortFree, &lrPort_nPort_, &lrPort_pPort_};
    case LR_HELD_NET: return {&lrClassNet, &lrPT_.NetFree, &lrNet_nNet_, &lrNet_pNet_};
    default: return {&lrClassSym, &lrPT_.SymFree, &lrSym_nSym_, &lrSym_pSym_};
    }
}

void lrHoldTempRecords(void)
{
    lrReleaseTempRecords();
    int places = LR_MAX_TEMP_OUTPUTS;
    for (int c = 0; c < LR_HELD_CLASSES; c++) {
        lrHeldList l = lrHeldListOf(c);
        /* a class others extend gets their defaults on every create */
        if (l.cls->extensions || l.cls->poolCount) return;
        int n = 0;
        uint32_t id = *l.head;
        for (; n < LR_MAX_TEMP_OUTPUTS && id != 0xFFFFFFFFu && id < *l.cls->used; n++) {
            lrHeld.ids[c][n] = id;
            id = (*l.next)[id];
        }
        if (n < places) places = n;
    }
    for (int c = 0; c < LR_HELD_CLASSES; c++) {
        lrHeldList l = lrHeldListOf(c);
        lrHeld.rest[c] = places > 0 ? (*l.next)[lrHeld.ids[c][places - 1]] : *l.head;
    }
    for (lrHeldTemp &t : lrHeld.temps) t = lrHeldTemp();
    lrHeld.places = places;
    lrHeld.moved = false;
    lrHeld.on = true;
}

void lrReleaseTempRecords(void)
{
    if (!lrHeld.on) return;
    lrHeld.on = false;
    if (!lrHeld.moved) return;
    for (int j = 0; j < lrHeld.places; j++) {
        const lrHeldTemp &t = lrHeld.temps[j];
        if (!t.taken) continue;
        uint32_t port = lrHeld.ids[LR_HELD_PORT][j], net = lrHeld.ids[LR_HELD_NET][j], sym = lrHeld.ids[LR_HELD_SYM][j];
        lrClassPort.setDefaults(port);
        lrSetNewPortFields(port, t.type, t.kind.dbTerm);
        lrsPortFlags(port, (uint8_t)((lrgPortFlags(port) | t.kind.portFlagsOn) & ~t.kind.portFlagsOff));
        lrClassNet.setDefaults(net);
        lrSetNewNetFields(net, t.kind.dbNet, lr0Net, t.kind.suffix);
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~t.kind.netFlagsOff));
        lrClassSym.setDefaults(sym);
        lrsSymId(sym, t.symId);
    }
    for (int c = 0; c < LR_HELD_CLASSES; c++) {
        lrHeldList l = lrHeldListOf(c);
        for (int j = 0; j < lrHeld.places; j++) {
            uint32_t id = lrHeld.ids[c][j];
            (*l.next)[id] = j + 1 < lrHeld.places ? lrHeld.ids[c][j + 1] : lrHeld.rest[c];
            (*l.prev)[id] = 0xFFFFFFFFu;
        }
        if (lrHeld.places > 0) *l.head = lrHeld.ids[c][0];
    }
}

void lrCycleTempOutputs(const uint32_t *types, int count, const lrTempKind &kind)
{
    utAssertTrue(count <= LR_MAX_TEMP_OUTPUTS);
    if (lrHeld.on && count <= lrHeld.places) {
        for (int i = 0; i < count; i++) {
            lrHeldTemp &t = lrHeld.temps[i];
            t.taken = true;
            t.type = types[i];
            t.kind = kind;
            t.symId = lrSymCounter++;
        }
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            for (int c = 0; c < LR_HELD_CLASSES; c++) std::swap(lrHeld.ids[c][i], lrHeld.ids[c][j]);
            std::swap(lrHeld.temps[i], lrHeld.temps[j]);
        }
        lrHeld.moved = lrHeld.moved || count > 0;
        return;
    }
    bool held = lrHeld.on;
    lrReleaseTempRecords();
    uint32_t ports[LR_MAX_TEMP_OUTPUTS], nets[LR_MAX_TEMP_OUTPUTS], syms[LR_MAX_TEMP_OUTPUTS];
    for (int i = 0; i < count; i++) {
        ports[i] = lrNewUnlinkedPort(types[i], kind.dbTerm);
        lrsPortFlags(ports[i], (uint8_t)((lrgPortFlags(ports[i]) | kind.portFlagsOn) & ~kind.portFlagsOff));
        nets[i] = lrNewNet(kind.dbNet, lr0Net, kind.suffix);
        lrsNetFlags(nets[i], (uint16_t)(lrgNetFlags(nets[i]) & ~kind.netFlagsOff));
        syms[i] = lrNewSym(lr0Net);
    }
    /* a port, then its net with the net's symbol, as their destroys go */
    for (int i = 0; i < count; i++) {
        lrFreePort(ports[i]);
        lrFreeSym(syms[i]);
        lrFreeNet(nets[i]);
    }
    if (held) lrHoldTempRecords();
}

/* buildTempOutputs and lrDropTempOutputs on a block whose output ports
   passed buildTempOutputs before with the same types: the same records
   taken and given back, the same marks cleared. */
static void lrCycleUsageTempOutputs(uint32_t block)
{
    static const uint32_t wanted[] = {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ, LR_PT_Q2Z};
    bool have[5] = {false, false, false, false, !lrtFamilyOrlend()};
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        for (int i = 0; i < 5; i++)
            if (lrgPortType(p) == wanted[i]) have[i] = true;
    uint32_t types[LR_MAX_TEMP_OUTPUTS];
    int count = 0;
    for (int i = 0; i < 5; i++)
        if (!have[i]) types[count++] = wanted[i];
    lrTempKind kind;
    kind.dbTerm = 0xFFFFFFFFu;
    kind.dbNet = 0xFFFFFFFFu;
    kind.suffix = 1;
    kind.portFlagsOff = LR_PORT_MARK;
    kind.netFlagsOff = LR_NET_MARK;
    lrCycleTempOutputs(types, count, kind);
    lrClearOutputMarks(block);
}

static uint32_t lrPortSym(uint32_t port)
{
    uint32_t net = lrtPortExists(port) ? lroNetPort(port) : lr0Net;
    return lrtNetExists(net) ? lrfNetSym(net) : lr0Sym;
}

/* Whether the equation holds a literal of the port's net's symbol. */
static bool lrtEquReadsPort(uint32_t equ, uint32_t port)
{
    uint32_t sym = lrPortSym(port);
    return lrtEquExists(equ) && lrtSymExists(sym) && lrtLitExists(lrqLitEquSym(equ, sym));
}

/* The equation of the port's type over its net's symbol, with the block's
   own outputs as literals; none for a port of none. */
static uint32_t lrOutPortTestEqu(uint32_t block, uint32_t port)
{
    if (!lrtPortExists(port) || !lrtSymExists(lrPortSym(port))) return lr0Equ;
    return lrBuildPortEqu(block, lrPortSym(port), lrgPortType(port), false);
}

static void lrSetMarkedUsage(uint32_t port, uint16_t usage)
{
    if (lrtPortMarked(port)) lrsPortUsage(port, usage);
}

/* Steps shared by both families: A, F, N and O usages; returns the N and
   O usages. */
static void lrSetGateAndMuxUsages(uint32_t block, const lrTempOutputs &t, uint16_t *nUsage, uint16_t *oUsage)
{
    lrSetMarkedUsage(t.az, LR_A);
    lrSetMarkedUsage(t.fz, LR_F);
    uint16_t n = LR_N;
    uint32_t equ = lrOutPortTestEqu(block, t.nz);
    if (lrtEquReadsPort(equ, t.fz)) n |= LR_F;
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    lrSetMarkedUsage(t.nz, n);
    uint16_t o = LR_O;
    equ = lrOutPortTestEqu(block, t.oz);
    if (lrtEquReadsPort(equ, t.az)) o |= LR_A;
    if (lrtEquReadsPort(equ, t.fz)) o |= LR_F;
    if (lrtEquReadsPort(equ, t.nz)) o |= n;
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    lrSetMarkedUsage(t.oz, o);
    *nUsage = n;
    *oUsage = o;
}

/* The port's chip-database net is a real signal: neither the design's VCC
   nor its GND net. */
static bool lrtPortOnRealDbNet(uint32_t port)
{
    if (!lrtPortExists(port) || !lrtNetExists(lroNetPort(port))) return false;
    uint32_t dbNet = lrgNetDbNet(lroNetPort(port));
    if (!dbtDesignExists(dbDesign)) return true;
    return dbNet != dbgDesignNetVcc(dbDesign) && dbNet != dbgDesignNetGnd(dbDesign);
}

void lrSetLogicOutPortUsages(uint32_t block)
{
    lrTempOutputs t = buildTempOutputs(block);
    uint16_t n, o;
    lrSetGateAndMuxUsages(block, t, &n, &o);
    uint32_t qz = lrqPortBlockType(block, LR_PT_QZ);
    if (lrtPortExists(qz)) {
        uint32_t qc = lrqPortBlockType(block, LR_PT_QC);
        lrsPortUsage(qz, (uint16_t)(lrtPortOnRealDbNet(qc) ? o | LR_Q : LR_Q));
    }
    lrDropTempOutputs(block, t);
}

/* The net an unconnected input of the type is tied to, none without one. */
static uint32_t lrqTypeUNet(uint32_t type)
{
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Net;
    uint16_t mport = dbIndexedMports[type];
    return dbtMportExists(mport) ? dboUNetMport(mport) : db0Net;
}

void lrSetOrlendLogicOutPortUsages(uint32_t block)
{
    lrTempOutputs t = buildTempOutputs(block);
    uint16_t n, o;
    lrSetGateAndMuxUsages(block, t, &n, &o);
    uint32_t clkSel = lrqPortBlockType(block, LR_PT_CLKSEL);
    uint32_t selNet = lrtPortExists(clkSel) && lrtNetExists(lroNetPort(clkSel)) ? lrgNetDbNet(lroNetPort(clkSel))
                                                                                  : lrqTypeUNet(LR_PT_CLKSEL);
    uint32_t clock;
    if (dbtNetExists(selNet) && selNet == dbqUNetSelectMportType(LR_PT_DCLK))
        clock = lrqPortBlockType(block, LR_PT_DCLK);
    else if (dbtNetExists(selNet) && selNet == dbqUNetSelectMportType(LR_PT_QC))
        clock = lrqPortBlockType(block, LR_PT_QC);
    else
        utExit("lr: lrSetOrlendLogicOutPortUsages: clock select line not tieHi or tieLo");
    bool clocked = lrtPortOnRealDbNet(clock);
    uint32_t qz = lrqPortBlockType(block, LR_PT_QZ);
    if (lrtPortExists(qz)) lrsPortUsage(qz, (uint16_t)(clocked ? o | LR_Q : LR_Q));
    uint16_t q2 = LR_Q2;
    uint32_t equ = lrOutPortTestEqu(block, t.q2z);
    if (lrtEquReadsPort(equ, t.fz)) q2 |= LR_F;
    if (lrtEquReadsPort(equ, t.nz)) q2 |= n;
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    lrSetMarkedUsage(t.q2z, q2);
    if (lrtPortMarked(t.q2z)) lrsPortUsage(t.q2z, clocked ? q2 : (uint16_t)LR_Q2);
    lrDropTempOutputs(block, t);
}

static bool lrtConstantOrNoNet(uint32_t net) { return !lrtNetExists(net) || net == lrVccNet || net == lrGndNet; }

void lrSetBlockUsage(uint32_t block)
{
    bool logic = lrgBlockType(block) == DB_MCELL_LOGIC;
    uint16_t outUsage = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        outUsage |= dbgMportTypeUsage((int32_t)lrgPortType(p));
        if (logic) outUsage |= lrgPortUsage(p);
    }
    /* a bidirectional pad whose enable is not held low drives its pin with
       the value of I1 and I2, constants too: those inputs keep the pad */
    uint32_t enable = lrgBlockType(block) == DB_MCELL_BIDIR ? lrqPortBlockType(block, DB_MPORT_BIDIR_IE) : lr0Port;
    bool drives = lrtPortExists(enable) && lrtNetExists(lroNetPort(enable)) && lroNetPort(enable) != lrGndNet;
    uint16_t inUsage = 0;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint16_t frag = dbgMportTypeUsage((int32_t)lrgPortType(p));
        uint32_t type = lrgPortType(p);
        bool pinDrive = drives && (type == DB_MPORT_BIDIR_I1 || type == DB_MPORT_BIDIR_I2 || type == DB_MPORT_BIDIR_IE);
        if (lrtConstantOrNoNet(lroNetPort(p)) && !(frag & outUsage) && !pinDrive) continue;
        inUsage |= frag;
    }
    uint16_t usage = (uint16_t)(inUsage | outUsage);
    lrsBlockUsage(block, usage);
    std::vector<uint32_t> unused;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (!(dbgMportTypeUsage((int32_t)lrgPortType(p)) & usage)) unused.push_back(p);
    for (uint32_t port : unused) {
        bool control = lrtFfControlType(lrgPortType(port));
        if (control && (usage & LR_FF_OR_PAD)) continue;
        uint32_t net = lroNetPort(port);
        if (!control && net != lrVccNet && net != lrGndNet)
            utAssert(UT_FILE, (uint16_t)__LINE__, "lrtUNetExists(lroNetPort(port))");
        lrDestroyPort(port);
    }
}

void lrSetBlockPortUsages(uint32_t block)
{
    if (lrgBlockType(block) == DB_MCELL_LOGIC) {
        if (lrtFamilyOrlend()) lrSetOrlendLogicOutPortUsages(block);
        else lrSetLogicOutPortUsages(block);
    }
    lrSetBlockUsage(block);
}

/*
** What a block's usages are worked out from, by block id: its type and
** usage, the family and the constant nets, then each output port (id,
** type, usage, flags, net) and each input port (id, type, flags, net) in
** list order, every net with its symbol, the symbol's id and its
** chip-database net.  lrSetBlockPortUsages on a block whose key is the
** one taken after its last working-out sets the same usages and removes
** no port, so lrUpdateUsages leaves such a block's equations unbuilt.
*/
static std::vector<std::vector<uint32_t>> lrUsageKeys;

static void lrPushNetKey(std::vector<uint32_t> &key, uint32_t net)
{
    key.push_back(net);
    if (!lrtNetExists(net)) return;
    uint32_t sym = lrfNetSym(net);
    key.push_back(sym);
    key.push_back(lrtSymExists(sym) ? (uint32_t)lrgSymId(sym) : 0xFFFFFFFFu);
    key.push_back((uint32_t)lrgNetDbNet(net));
}

static void lrBlockUsageKey(uint32_t block, std::vector<uint32_t> &key)
{
    key.clear();
    key.push_back((uint32_t)lrgBlockType(block));
    key.push_back(lrgBlockUsage(block));
    key.push_back((uint32_t)dbgCurrentFamilyType());
    key.push_back(lrVccNet);
    key.push_back(lrGndNet);
    bool design = dbtDesignExists(dbDesign);
    key.push_back(design ? (uint32_t)dbgDesignNetVcc(dbDesign) : 0xFFFFFFFFu);
    key.push_back(design ? (uint32_t)dbgDesignNetGnd(dbDesign) : 0xFFFFFFFFu);
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        key.push_back(p);
        key.push_back((uint32_t)lrgPortType(p));
        key.push_back(lrgPortUsage(p));
        key.push_back(lrgPortFlags(p));
        lrPushNetKey(key, lroNetPort(p));
    }
    key.push_back(0xFFFFFFFFu);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        key.push_back(p);
        key.push_back((uint32_t)lrgPortType(p));
        key.push_back(lrgPortFlags(p));
        lrPushNetKey(key, lroNetPort(p));
    }
}

void lrForgetUsages(void) { std::vector<std::vector<uint32_t>>().swap(lrUsageKeys); }

/* lrSetBlockPortUsages, its equations left unbuilt when the block is as
   it was after its last working-out.  The temporary outputs' records are
   taken and given back all the same (lrCycleTempOutputs): they move the
   free port, net and symbol ids and the symbol numbers, which later
   records' ids and names follow. */
static void lrUpdateBlockUsages(uint32_t block, std::vector<uint32_t> &key)
{
    if (lrUsageKeys.size() <= block) lrUsageKeys.resize((size_t)block + 1u);
    std::vector<uint32_t> &last = lrUsageKeys[block];
    lrBlockUsageKey(block, key);
    if (!last.empty() && key == last) {
        if (lrgBlockType(block) == DB_MCELL_LOGIC) lrCycleUsageTempOutputs(block);
        return;
    }
    lrReleaseTempRecords();
    lrSetBlockPortUsages(block);
    lrHoldTempRecords();
    lrBlockUsageKey(block, last);
}

void lrUpdateUsages(void)
{
    std::vector<uint32_t> key;
    {
        lrTempRecordsHeld held;
        for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block))
            lrUpdateBlockUsages(block, key);
    }
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell); cell = lrnCell_(cell)) {
        uint16_t usage = 0;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) usage |= lrgBlockUsage(b);
        lrsCellUsage(cell, usage);
    }
}
