/*
** l1.cpp -- the logic re-optimizer's driver: the netlist built and checked,
** the passes run, every block given a cell, the design's placement blocks
** and block ports replaced by the optimizer's, the checks run again, the
** optional select dump, and the netlist freed.
*/
#include <cstdio>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "dd/ddexits.h"
#include "l1/l1.h"
#include "l1/l1db.h"

l1SpeedPassFunc l1SpeedPassFn = nullptr;
uint16_t l1NetNameCounter = 0;
extern std::vector<char> l1NameBuffer;

/* The next device cell of each written type (1, 2, 3, 6), 0xFFFF none. */
static uint16_t l1Cursor[4] = {0xFFFFu, 0xFFFFu, 0xFFFFu, 0xFFFFu};

static int l1CursorIndex(uint32_t type)
{
    switch (type) {
    case L1_LOGIC: return 0;
    case L1_BIDIR: return 1;
    case L1_INPUT: return 2;
    case L1_CLOCK: return 3;
    default: return -1;
    }
}

static const char *l1DbNetName(uint32_t dbNet)
{
    if (!dbtNetExists(dbNet) || dbgNetNameSym(dbNet) == db0Sym) return nullptr;
    return dbSymText(dbgNetNameSym(dbNet));
}

/* ---------------------------------------------------------------- checks */

namespace l1 {
void checkNets(void)
{
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) {
        if (n == l1VccNet || n == l1GndNet || l1fNetOutPort(n) != l10Port) continue;
        for (uint32_t p = l1fNetInPort(n); p != l10Port; p = l1nNetInPort(p)) {
            uint32_t t = l1gPortType(p);
            uint16_t m = dbIndexedMports != nullptr && t <= DB_MAX_MPORT_TYPE ? dbIndexedMports[t] : db0Mport;
            if (dbtMportExists(m) && dbgMportRoutable(m)) {
                const char *name = l1DbNetName(l1gNetDbNet(n));
                utExit("checkNets: net %s has no driver", name ? name : "");
            }
        }
    }
}

void checkCellUsage(void)
{
    for (uint32_t c = l1PT_.CellFirst; c != l10Cell; c = l1nCell_(c)) {
        uint16_t u = 0;
        for (uint32_t b = l1fCellBlock(c); b != l10Block; b = l1nCellBlock(b)) u |= l1gBlockUsage(b);
        if (u != l1gCellUsage(c)) utExit("checkCellUsage: cell usage different from block usage");
        if (l1gCellType(c) != L1_LOGIC && (l1gCellUsage(c) & ~L1_UIO)) utExit("checkCellUsage: pad contains logic");
        if (l1gCellType(c) == L1_LOGIC && (l1gCellUsage(c) & L1_UIO))
            utExit("checkCellUsage: logic cell contains pad block");
    }
}
} // namespace l1

void l1NetlistCheck(void)
{
    if (!dbgDesignError(dbDesign)) l1::checkNets();
    l1::checkCellUsage();
}

/* ------------------------------------------------- pad-input absorption */

static bool l1DrivenByPad(uint32_t block)
{
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) {
        uint32_t n = l1Port_oNet[p];
        if (n == l10Net) continue;
        for (uint32_t d = l1fNetOutPort(n); d != l10Port; d = l1nNetOutPort(d)) {
            uint32_t t = l1gBlockType(l1Port_oBlock[d]);
            if (t == L1_INPUT || t == L1_CLOCK) return true;
        }
    }
    return false;
}

/* Every output on a net with loads, every load a port of the type on a
   block without the other pad input. */
static bool l1FeedsOnly(uint32_t block, uint32_t type, uint32_t other)
{
    for (uint32_t o = l1fBlockOutPort(block); o != l10Port; o = l1nBlockOutPort(o)) {
        uint32_t n = l1Port_oNet[o];
        if (n == l10Net || l1fNetInPort(n) == l10Port) return false;
        for (uint32_t p = l1fNetInPort(n); p != l10Port; p = l1nNetInPort(p))
            if (l1gPortType(p) != type || l1BlockPortOfType(l1Port_oBlock[p], other) != l10Port) return false;
    }
    return true;
}

static uint32_t l1SymNet(uint32_t sym) { return l1oNetSym(sym); }

/* The I1 and I2 nets standing for the block's function, in I1 or I2 mode. */
static bool l1MapPadInputs(uint32_t block, bool modeI1, uint32_t &i1Net, uint32_t &i2Net)
{
    uint32_t out = l1fBlockOutPort(block);
    if (out == l10Port || l1nBlockOutPort(out) != l10Port || l1Port_oNet[out] == l10Net) return false;
    uint32_t e = l1fNetEqu(l1Port_oNet[out]);
    if (e == l10Equ) return false;
    uint32_t syms[2] = {l10Sym, l10Sym}, lits[2] = {l10Lit, l10Lit};
    int count = 0, total = 0;
    for (uint32_t l = l1fEquLit(e); l != l10Lit; l = l1nEquLit(l)) {
        total++;
        uint32_t s = l1oSymLit(l);
        if (s == l1VccSym || s == l1GndSym) continue;
        if (count == 2) return false;
        lits[count] = l;
        syms[count++] = s;
    }
    if (count == 0) {
        if (l1fEquLit(e) == l10Lit || l1oSymLit(l1fEquLit(e)) != l1GndSym) return false;
        /* the pad drives I2 + /I1: a constant 0 on I2 (I1 open, reading 1)
           is I1 on VCC and I2 on GND; a constant 0 on I1 (I2 open, reading
           0) drives 1, kept by I1 on GND with I2 on GND, as the one-symbol
           case maps a plain symbol on I1 */
        i1Net = modeI1 ? l1GndNet : l1VccNet;
        i2Net = l1GndNet;
        return true;
    }
    if (count == 1) {
        if (total != 1) return false;
        if ((l1gLitInv(lits[0]) != 0) != modeI1) {
            i1Net = l1SymNet(syms[0]);
            i2Net = l1GndNet;
        } else {
            i1Net = l1VccNet;
            i2Net = l1SymNet(syms[0]);
        }
        return true;
    }
    uint32_t root = l1fEquOp(e);
    uint32_t p1 = l1fOpOp(root), p2 = p1 == l10Op ? l10Op : l1nOpOp(p1);
    if (p2 != l10Op && l1nOpOp(p2) != l10Op) return false;
    bool complement = false;
    if (p2 != l10Op) {
        uint32_t only = l1fOpOp(p2);
        if (only == l10Op || l1nOpOp(only) != l10Op || l1oSymOp(only) != l1VccSym) return false;
        complement = true;
    }
    bool inv1 = l1gLitInv(lits[0]) != 0, inv2 = l1gLitInv(lits[1]) != 0;
    if (complement) inv1 = !inv1, inv2 = !inv2;
    if (inv1 == inv2) return false;
    if (modeI1) complement = !complement, inv1 = !inv1;
    if (!complement) return false;
    i1Net = l1SymNet(inv1 ? syms[0] : syms[1]);
    i2Net = l1SymNet(inv1 ? syms[1] : syms[0]);
    return true;
}

static uint32_t l1TakePadPort(uint32_t block, uint32_t type)
{
    uint32_t p = l1BlockPortOfType(block, type);
    if (p == l10Port) return l1NewPort(block, type, 0xFFFFFFFFu);
    l1DisconnectPort(p);
    return p;
}

static bool l1AbsorbInto(uint32_t block, bool modeI1)
{
    uint32_t i1Net = l10Net, i2Net = l10Net;
    if (!l1MapPadInputs(block, modeI1, i1Net, i2Net)) return false;
    uint32_t net = l1Port_oNet[l1fBlockOutPort(block)];
    std::vector<uint32_t> loads;
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) loads.push_back(p);
    for (uint32_t p : loads) {
        uint32_t pad = l1Port_oBlock[p];
        uint32_t i1 = l1TakePadPort(pad, L1_I1), i2 = l1TakePadPort(pad, L1_I2);
        l1ConnectPort(i1, i1Net);
        l1ConnectPort(i2, i2Net);
    }
    l1DeleteBlock(block);
    l1DestroyNet(net);
    return true;
}

void l1AbsorbPadInputs(void)
{
    for (uint32_t b = l1PT_.BlockFirst, next; b != l10Block; b = next) {
        next = l1nBlock_(b);
        if ((l1gBlockUsage(b) & L1_UQ) || l1gBlockDontTouch(b) || l1gBlockType(b) != L1_LOGIC) continue;
        if (l1FeedsOnly(b, L1_I2, L1_I1) && !l1DrivenByPad(b)) {
            l1AbsorbInto(b, false);
            continue;
        }
        if (l1FeedsOnly(b, L1_I1, L1_I2) && !l1DrivenByPad(b)) l1AbsorbInto(b, true);
    }
}

/* ------------------------------------------------------ cell assignment */

static uint16_t l1NextCell(uint16_t from, uint32_t type);

/* Every cell that is not fixed finds a device cell of its type: a design
   with more pads (or cells) of a type than the part offers is an error of
   the call, raised before the design's placement is touched. */
static void l1CheckDeviceCells(void)
{
    static const uint32_t types[] = {L1_LOGIC, L1_BIDIR, L1_INPUT, L1_CLOCK};
    for (uint32_t type : types) {
        uint32_t needed = 0, offered = 0;
        for (uint32_t c = l1PT_.CellFirst; c != l10Cell; c = l1nCell_(c))
            if (!l1gCellFixed(c) && l1gCellType(c) == type) needed++;
        if (needed == 0) continue;
        for (uint16_t c = l1NextCell(dbMainBlock.CellFirst, type); dbtCellExists(c); c = l1NextCell(dbnCell_(c), type))
            offered++;
        if (offered >= needed) continue;
        uint16_t mcell = dbIndexedMcells != nullptr ? dbIndexedMcells[type] : db0Mcell;
        utError("writeCell: no more %s cells: needed %u, available %u",
                dbtMcellExists(mcell) ? dbSymText(dbgMcellNameSym(mcell)) : "", (unsigned)needed, (unsigned)offered);
    }
}

/*
** Where the cell walks of the assignment resume.  Within it a cell's usage
** only gains fragments, its type and its fixed mark stay, and a new cell
** joins the end of the list; so a cell that a block's test (its type, not
** fixed, and no fragment of the block's usage used, or for a lone A or F
** block an A or F gate free) refused stays refused, and the next walk of
** the same test starts after the last cell it refused.  The walks find the
** cells the walk from the first cell finds.
*/
typedef std::unordered_map<uint64_t, uint32_t> l1CellCursors; /* test -> last cell refused */

static uint32_t l1FindCellFor(uint32_t block, l1CellCursors &refused)
{
    uint32_t type = l1gBlockType(block);
    uint16_t usage = l1gBlockUsage(block);
    bool lone = usage == L1_UA || usage == L1_UF;
    uint64_t test = (uint64_t)type << 17 | (lone ? 0x10000u : usage);
    auto at = refused.find(test);
    for (uint32_t c = at == refused.end() ? l1PT_.CellFirst : l1nCell_(at->second); c != l10Cell; c = l1nCell_(c)) {
        uint16_t cu = l1gCellUsage(c);
        uint16_t frag = !(cu & L1_UA) ? L1_UA : !(cu & L1_UF) ? L1_UF : 0;
        if (l1gCellType(c) != type || l1gCellFixed(c) || (lone ? frag == 0 : (cu & usage) != 0)) {
            refused[test] = c;
            continue;
        }
        if (lone && frag != usage) l1TranslateBlock(block, frag);
        return c;
    }
    return l1NewCell(type);
}

bool l1AssignCells(void)
{
    static const uint16_t masks[] = {168, 64, 3};
    l1CellCursors refused;
    for (uint16_t mask : masks)
        for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
            if (!(l1gBlockUsage(b) & mask) || l1oCellBlock(b) != l10Cell) continue;
            uint32_t c = l1FindCellFor(b, refused);
            l1InsertCellBlock(c, b);
            l1sCellUsage(c, (uint16_t)(l1gCellUsage(c) | l1gBlockUsage(b)));
        }
    int count = 0;
    for (uint32_t c = l1PT_.CellFirst; c != l10Cell; c = l1nCell_(c))
        if (l1gCellType(c) == L1_LOGIC) count++;
    int available = dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart);
    if (count > available) utError("TM0005: Reqd. number of logic cells: %d Available: %d", count, available);
    l1CheckDeviceCells();
    dbSetOptIntVal(dbqToolOfType(2), "Utilization", count);
    return true;
}

/* -------------------------------------------------------------- write-back */

static bool l1CellQualifies(uint16_t c, uint32_t type)
{
    uint16_t m = dboMcellCell(c);
    if (!dbtMcellExists(m) || dbgMcellType(m) != type || l1CellHasFixedGate(c)) return false;
    return !dbgMcellIsIO(m) || dbCell_oPin[c] != 0xFFFFu;
}

static uint16_t l1NextCell(uint16_t from, uint32_t type)
{
    for (uint16_t c = from; dbtCellExists(c); c = dbnCell_(c))
        if (l1CellQualifies(c, type)) return c;
    return 0xFFFFu;
}

static void l1DiscardPlacement(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t t = dbMainBlock.TermFirst; dbtTermExists(t); t = dbnTerm_(t)) dbTerm_fBort[t] = db0Bort;
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n))
        if (n != vcc && n != gnd) dbNet_fBort[n] = db0Bort;
    for (uint32_t b = dbMainBlock.BortFirst, next; dbtBortExists(b); b = next) {
        next = dbnBort_(b);
        dbFreeBort(b);
    }
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) dbCell_fBlock[c] = db0Block;
    for (uint16_t b = dbMainBlock.BlockFirst, next; dbtBlockExists(b); b = next) {
        next = dbnBlock_(b);
        dbFreeBlock(b);
    }
}

void l1WriteBack(void)
{
    /* the cells are given and counted first, so that a design its part
       cannot hold is refused with its placement as it was */
    l1AssignCells();
    l1DiscardPlacement();
    static const uint32_t types[] = {L1_LOGIC, L1_BIDIR, L1_INPUT, L1_CLOCK};
    for (int i = 0; i < 4; i++) l1Cursor[i] = l1NextCell(dbMainBlock.CellFirst, types[i]);
    for (uint32_t c = l1PT_.CellFirst; c != l10Cell; c = l1nCell_(c))
        if (l1gCellFixed(c)) l1::writeCell(c);
    for (uint32_t c = l1PT_.CellFirst; c != l10Cell; c = l1nCell_(c))
        if (!l1gCellFixed(c)) l1::writeCell(c);
    dbLogUtilizationSummary();
}

namespace l1 {
uint16_t writeCell(uint32_t cell)
{
    uint16_t dbCell;
    if (l1gCellFixed(cell)) {
        dbCell = l1gCellDbCell(cell);
    } else {
        int k = l1CursorIndex(l1gCellType(cell));
        if (k < 0) utExit("writeCell: unknown cell type");
        dbCell = l1Cursor[k];
        if (!dbtCellExists(dbCell)) utExit("writeCell: no more cells");
        l1Cursor[k] = l1NextCell(dbnCell_(dbCell), l1gCellType(cell));
    }
    if (!dbtCellExists(dbCell)) utExit("writeCell: no more cells");
    for (uint32_t b = l1fCellBlock(cell); b != l10Block; b = l1nCellBlock(b)) {
        uint32_t type = l1gBlockType(b);
        uint16_t mcell = dbIndexedMcells != nullptr ? dbIndexedMcells[type] : db0Mcell;
        uint16_t dbBlock = dbBuildBlock(mcell, l1gBlockUsage(b));
        dbiCellBlock(dbCell, dbBlock);
        dbsBlockDontTouch(dbBlock, l1gBlockDontTouch(b));
        dbsBlockFixed(dbBlock, l1gBlockFixed(b));
        for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) writePort(dbBlock, p);
        for (uint32_t p = l1fBlockOutPort(b); p != l10Port; p = l1nBlockOutPort(p))
            if (!l1gPortIsInput(p)) writePort(dbBlock, p);
    }
    return dbCell;
}

void writePort(uint16_t dbBlock, uint32_t port)
{
    uint32_t type = l1gPortType(port);
    uint16_t mport = dbIndexedMports != nullptr && type <= DB_MAX_MPORT_TYPE ? dbIndexedMports[type] : db0Mport;
    uint32_t bort = dbBuildBort(dbBlock, mport);
    uint16_t dbCell = dboCellBlock(dbBlock);
    uint32_t devPort = dbtCellExists(dbCell) ? dbqCellMportPort(dbCell, mport) : db0Port;
    if (!dbtPortExists(devPort)) utError("writePort: no port");
    uint32_t net = l1Port_oNet[port];
    uint32_t dbNet = db0Net;
    if (net != l10Net) {
        dbNet = l1gNetDbNet(net);
        if (!dbtNetExists(dbNet)) {
            dbNet = dbBuildNet(findUniqueNetName(net));
            l1sNetDbNet(net, dbNet);
        }
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    if (dbNet != db0Net && dbNet != vcc && dbNet != gnd) {
        dbiNetBort(dbNet, bort);
        uint32_t onNet = dboNetPort(devPort);
        if (dbtNetExists(onNet) && onNet != vcc && onNet != gnd) utError("writePort: port already assigned to net");
        if (dbtNetExists(onNet)) dbrNetPort(onNet, devPort);
        dbiNetPort(dbNet, devPort);
    } else {
        dbsBortoNet(bort, dbNet);
        dbsPortoNet(devPort, dbNet);
    }
    uint32_t term = l1gPortDbTerm(port);
    if (dbtTermExists(term)) {
        dbiTermBort(term, bort);
        dbBuildTPM(term, devPort);
        uint16_t gate = dboGateTerm(term);
        if (!dbtCellExists(dboCellGate(gate))) dbiCellGate(dbCell, gate);
    }
}

/* The name is built whole, whatever the base's length: a cut name could
   not be told from the names already taken. */
const char *findUniqueNetName(uint32_t net)
{
    uint32_t basis = l1gNetBasisNet(net);
    const char *base = l1tNetExists(basis) ? l1DbNetName(l1gNetDbNet(basis)) : nullptr;
    if (base == nullptr) base = "NET";
    const char *suffix;
    switch (l1gNetSuffix(net)) {
    case 0: suffix = ""; break;
    case 1: suffix = "OPT"; break;
    case 3: suffix = "BUF"; break;
    default: utExit("findUniqueNetName: unknown net suffix type");
    }
    std::string name;
    do {
        name = std::string(base) + "_LR" + suffix + std::to_string((unsigned)l1NetNameCounter);
        l1NetNameCounter++;
    } while (dbqNetName(name.c_str()) != db0Net);
    size_t cap = l1NameBuffer.empty() ? 512 : l1NameBuffer.size();
    while (cap < name.size() + 1) cap *= 2;
    l1NameBuffer.assign(cap, 0);
    name.copy(l1NameBuffer.data(), name.size());
    return l1NameBuffer.data();
}
} // namespace l1

/* ----------------------------------------------------------- select dump */

void l1DumpSels(void)
{
    for (uint32_t e = l1PT_.EquFirst; e != l10Equ; e = l1nEqu_(e)) {
        if (!l1ExtractSels(e)) {
            utLogPrintf("No sels for ");
            l1WriteEqu(e);
            continue;
        }
        l1WriteEqu(e);
        for (uint32_t s = l1fEquSel(e); s != l10Sel; s = l1nEquSel(s)) {
            utLogPrintf("{");
            for (uint32_t l = l1fSelLit(s); l != l10Lit; l = l1nSelLit(l)) {
                if (l != l1fSelLit(s)) utLogPrintf(", ");
                utLogPrintf("%s%s", l1gLitInv(l) ? "/" : "", l1GetSymName(l1oSymLit(l)));
            }
            utLogPrintf("}");
            utLogPrintf(l1nEquSel(s) != l10Sel ? ", " : "\n");
        }
    }
}

/* ----------------------------------------------------------------- driver */

bool l1Reoptimize(void)
{
    /* the build runs inside the call's own recovery: an error of the build
       ("no trail" of a part's timing model) fails the call, with its
       message, where no caller holds a recovery point of its own */
    l1NetNameCounter = 0;
    /* the re-optimizer's own checks (a port its write-back cannot take)
       refuse the design, they never end the program */
    utExitsAsErrors guard;
    bool ok = utProtect("l1/l1", (uint16_t)__LINE__, [] {
        l1BuildNetlist();
        l1NetNameCounter = 0;
        l1NetlistCheck();
        if (dbqOptIntVal(2, "Level") >= 2) {
            utStatus("Logic Re-optimizer begin...");
            l1AbsorbPadInputs();
            l1PackFlipFlops();
            l1MergeMuxes();
            if (strcasecmp(dbqOptStringVal(15, "Vendor"), "Halvorn") == 0 &&
                strcasecmp(dbqOptStringVal(2, "Goal"), "Speed") == 0 && l1SpeedPassFn != nullptr)
                l1SpeedPassFn();
            l1ChooseInputPorts();
            utStatus("Logic Re-optimizer complete");
        }
        l1WriteBack();
        l1NetlistCheck();
        if (dbqOptIntVal(2, "Debug") != 0) l1DumpSels();
        l1FreeNetlist();
    });
    if (!ok) {
        l1FreeNetlist();
        utAbortFlag = 1;
        utStatus("Error during logic reoptimization.");
    }
    return ok;
}
