/*
** tmwrite.cpp -- the mapped netlist written back into the chip database
** (tm.h).
*/
#include <unordered_set>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "tm/tm.h"
#include "wt/wtbuild.h"
#include "wt/wtobj.h"

#define TM_NONE 0xFFFFFFFFu
#define TM_NONE16 0xFFFFu

/* Master-cell types of the blocks. */
enum : uint32_t { TM_LOGIC = 1, TM_BIDIR = 2, TM_INPUT = 3, TM_CLOCK = 6 };

/* Usage bits of the parts of a cell. */
enum : uint16_t { TM_USE_A = 1, TM_USE_F = 2, TM_USE_Q = 8, TM_USE_O = 32, TM_USE_N = 64, TM_USE_IO = 128 };

uint32_t wtPortTypeToDbPortType(uint32_t type)
{
    switch (type) {
    case WT_CK_Q1: return 485;
    case WT_BI_P: return 457;
    case WT_HD_P: return 472;
    case WT_CK_P: return 481;
    case WT_CK_Q0: return 484;
    case WT_CK_Q2: return 482;
    case WT_HD_Q0: return 475;
    case WT_HD_Q1: return 473;
    case WT_QS: return 394;
    case WT_QR: return 420;
    case WT_QC: return 419;
    case WT_QD: return 425;
    case WT_QZ: return 393;
    case WT_BI_A2: return 452;
    case WT_BI_A1: return 451;
    case WT_EN: return 453;
    case WT_BI_Q: return 455;
    case WT_FZ: return 417;
    case WT_AZ: return 396;
    case WT_NZ: return 418;
    case WT_E2: return 410;
    case WT_E1: return 409;
    case WT_D2: return 408;
    case WT_D1: return 407;
    case WT_C2: return 406;
    case WT_C1: return 405;
    case WT_B2: return 404;
    case WT_B1: return 403;
    case WT_OZ: return 395;
    default:
        if (type >= WT_F6 && type <= WT_F1) return 416 - (type - WT_F6);
        if (type >= WT_A6 && type <= WT_A1) return 402 - (type - WT_A6);
        utExit("wtPortTypeToDbPortType: unknown port type");
    }
}

uint16_t getUsage(uint32_t mportType)
{
    switch (mportType) {
    case 451: case 452: case 453: case 455: case 457:
    case 472: case 473: case 475:
    case 481: case 482: case 484: case 485:
        return TM_USE_IO;
    case 393: case 394: case 419: case 420: case 425:
        return TM_USE_Q;
    case 396:
        return TM_USE_A;
    case 417:
        return TM_USE_F;
    case 418: case 422: case 407: case 408: case 409: case 410:
        return TM_USE_N;
    case 395: case 423: case 403: case 404: case 405: case 406:
        return TM_USE_O;
    default:
        if (mportType >= 397 && mportType <= 402) return TM_USE_A;
        if (mportType >= 411 && mportType <= 416) return TM_USE_F;
        utExit("getUsage: Unkown mport");
    }
}

void assignBlockGate(uint16_t block, uint16_t gate)
{
    uint32_t mtype;
    switch (dbgMcellType(dboMcellBlock(block))) {
    case TM_LOGIC: mtype = 393; break;
    case TM_BIDIR: mtype = 457; break;
    case TM_INPUT: mtype = 472; break;
    case TM_CLOCK: mtype = 481; break;
    default: utExit("assignBlockGate: unknown cell type");
    }
    uint16_t mport = dbIndexedMports[mtype];
    if (gate == TM_NONE16 || !dbtGateExists(gate)) return;
    uint32_t bort = dbqBortBlockMport(block, mport);
    uint32_t term = bort == TM_NONE ? TM_NONE : dbqTermGateMport(gate, mport);
    if (term != TM_NONE) {
        dbiTermBort(term, bort);
        return;
    }
    /* a pad gate without a terminal on the pad itself is joined through
       its first other terminal the block has a port for, so that the pad's
       gate (and its placement into the cell) is not lost to the result */
    if (mtype == 393) return;
    for (uint32_t p = dbfBlockBort(block); dbtBortExists(p); p = dbnBlockBort(p)) {
        term = dbqTermGateMport(gate, dboMportBort(p));
        if (term == TM_NONE) continue;
        dbiTermBort(term, p);
        return;
    }
}

uint16_t tmBuildBlock(wtCell *cell, uint32_t mcellType, uint16_t usage, uint16_t dbCell)
{
    uint16_t block = dbBuildBlock(dbIndexedMcells[mcellType], usage);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (wtCPort *port = cell->fCPort; port; port = port->nCellCPort) {
        uint32_t mtype = wtPortTypeToDbPortType(port->Type);
        uint16_t mport = dbIndexedMports[mtype];
        if (!(getUsage(mtype) & usage) || !port->oSym) continue;
        uint32_t tie = dboUNetMport(mport);
        if ((tie == vcc && port->oSym == SymVcc) || (tie == gnd && port->oSym == SymGnd)) continue;
        uint32_t bort = dbBuildBort(block, mport);
        wtSym *sym = port->oSym;
        if (sym->DbNet == WT_NO_NET) sym->DbNet = dbBuildNet(wtSymName(sym));
        if (sym->DbNet != vcc && sym->DbNet != gnd)
            dbiNetBort(sym->DbNet, bort);
        else
            dbsBortoNet(bort, sym->DbNet);
        if (port->DontTouch) dbsBlockDontTouch(block, 1);
    }
    if (dbCell != TM_NONE16) {
        dbiCellBlock(dbCell, block);
        dbsBlockFixed(block, 1);
    }
    if (cell->Frag) assignBlockGate(block, cell->Frag->Gate);
    return block;
}

void buildICellBlock(wtCell *cell, uint16_t dbCell)
{
    uint32_t mcellType;
    switch (cell->Type) {
    case WT_CELL_HDPAD: mcellType = TM_INPUT; break;
    case WT_CELL_CKPAD: mcellType = TM_CLOCK; break;
    case WT_CELL_BIPAD: mcellType = TM_BIDIR; break;
    default: utExit("buildICellBlock");
    }
    tmBuildBlock(cell, mcellType, TM_USE_IO, dbCell);
}

/* The cell's first port of the type, or null. */
static wtCPort *tmCellPort(wtCell *cell, uint32_t type)
{
    for (wtCPort *p = cell->fCPort; p; p = p->nCellCPort)
        if (p->Type == type) return p;
    return nullptr;
}

void tmWriteLogicCell(wtCell *cell, uint16_t dbCell)
{
    const uint16_t whole = TM_USE_A | TM_USE_F | TM_USE_Q | TM_USE_O | TM_USE_N;
    wtCPort *qz = tmCellPort(cell, WT_QZ), *az = tmCellPort(cell, WT_AZ), *oz = tmCellPort(cell, WT_OZ);
    wtCPort *nz = tmCellPort(cell, WT_NZ), *fz = tmCellPort(cell, WT_FZ);
    if (az && fz && az->oSym == fz->oSym) {
        tmBuildBlock(cell, TM_LOGIC, whole, dbCell);
    } else if (qz) {
        tmBuildBlock(cell, TM_LOGIC, whole, dbCell);
    } else if (!oz) {
        if (az) tmBuildBlock(cell, TM_LOGIC, TM_USE_A, dbCell);
        if (nz)
            tmBuildBlock(cell, TM_LOGIC, TM_USE_F | TM_USE_N, dbCell);
        else if (fz)
            tmBuildBlock(cell, TM_LOGIC, TM_USE_F, dbCell);
    } else {
        tmBuildBlock(cell, TM_LOGIC, TM_USE_A | TM_USE_F | TM_USE_O | TM_USE_N, dbCell);
    }
}

void tmWriteCell(wtCell *cell, uint16_t dbCell)
{
    switch (cell->Type) {
    case WT_CELL_LOGIC: tmWriteLogicCell(cell, dbCell); break;
    default: buildICellBlock(cell, dbCell); break;
    }
}

void writeNetInversions(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (wtCover *cover = wtFirstCover(); cover; cover = wtNextCover(cover)) {
        if (!cover->Gate || cover->Gate->Phase != 1) continue;
        uint32_t net = cover->Gate->Equ && cover->Gate->Equ->oSym ? cover->Gate->Equ->oSym->DbNet : WT_NO_NET;
        if (net == WT_NO_NET || net == vcc || net == gnd) utExit("writeNetInversions");
        dbsNetInverted(net, 1);
    }
}

bool tmWriteBack(void)
{
    std::unordered_set<const wtCell *> written;
    for (wtCell *cell = wtFirstCell(); cell; cell = wtNextCell(cell)) {
        wtFrag *frag = cell->Frag;
        if (!frag || !frag->Placed || frag->Gate == WT_NO_GATE || !dbtGateExists(frag->Gate)) continue;
        tmWriteCell(cell, dboCellGate(frag->Gate));
        written.insert(cell);
    }
    for (wtCell *cell = wtFirstCell(); cell; cell = wtNextCell(cell))
        if (!written.count(cell)) tmWriteCell(cell, TM_NONE16);
    writeNetInversions();
    return true;
}
