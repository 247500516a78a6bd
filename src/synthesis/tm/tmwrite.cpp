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
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "tm/tm.h"
#include "wt/wtbuild.h"
#include "wt/wtobj.h"

// Turns the mapped cells of the wt library into blocks, block ports and nets of the chip database.
// tmWriteBack walks the cells twice, first those whose fragment is placed and tied to an existing
// gate, then the rest, and passes them to tmWriteCell, which leads to a block type and a set of
// usage parts. tmBuildBlock does the building: it maps port types, makes nets on demand and joins
// the block to its gate. The net number kept in a symbol's DbNet ties the blocks together, and
// writeNetInversions reads it, so that step has to come last.
#define TM_NONE 0xFFFFFFFFu
#define TM_NONE16 0xFFFFu

/* Master-cell types of the blocks. */
enum : uint32_t { TM_LOGIC = DB_MCELL_LOGIC, TM_BIDIR = DB_MCELL_BIDIR, TM_INPUT = DB_MCELL_INPUT, TM_CLOCK = DB_MCELL_CLOCK };

/* Usage bits of the parts of a cell. */
enum : uint16_t {
    TM_USE_A = DB_USAGE_A, TM_USE_F = DB_USAGE_F, TM_USE_Q = DB_USAGE_Q, TM_USE_O = DB_USAGE_O,
    TM_USE_N = DB_USAGE_N, TM_USE_IO = DB_USAGE_IOPAD
};

uint32_t wtPortTypeToDbPortType(uint32_t type)
{
    // A type without a match ends the run; nothing is returned after utExit, so tmBuildBlock
    // indexes dbIndexedMports with the result unchecked.
    switch (type) {
    case WT_CK_Q1: return DB_MPORT_CLOCK_IC;
    case WT_BI_P: return DB_MPORT_BIDIR_IP;
    case WT_HD_P: return DB_MPORT_INPUT_IP;
    case WT_CK_P: return DB_MPORT_CLOCK_IP;
    case WT_CK_Q0: return DB_MPORT_CLOCK_IN;
    case WT_CK_Q2: return DB_MPORT_CLOCK_IZ;
    case WT_HD_Q0: return DB_MPORT_INPUT_IN;
    case WT_HD_Q1: return DB_MPORT_INPUT_IZ;
    case WT_QS: return DB_MPORT_LOGIC_QS;
    case WT_QR: return DB_MPORT_LOGIC_QR;
    case WT_QC: return DB_MPORT_LOGIC_QC;
    case WT_QD: return DB_MPORT_LOGIC_QD;
    case WT_QZ: return DB_MPORT_LOGIC_QZ;
    case WT_BI_A2: return DB_MPORT_BIDIR_I2;
    case WT_BI_A1: return DB_MPORT_BIDIR_I1;
    case WT_EN: return DB_MPORT_BIDIR_IE;
    case WT_BI_Q: return DB_MPORT_BIDIR_IZ;
    case WT_FZ: return DB_MPORT_LOGIC_FZ;
    case WT_AZ: return DB_MPORT_LOGIC_AZ;
    case WT_NZ: return DB_MPORT_LOGIC_NZ;
    case WT_E2: return DB_MPORT_LOGIC_E2;
    case WT_E1: return DB_MPORT_LOGIC_E1;
    case WT_D2: return DB_MPORT_LOGIC_D2;
    case WT_D1: return DB_MPORT_LOGIC_D1;
    case WT_C2: return DB_MPORT_LOGIC_C2;
    case WT_C1: return DB_MPORT_LOGIC_C1;
    case WT_B2: return DB_MPORT_LOGIC_B2;
    case WT_B1: return DB_MPORT_LOGIC_B1;
    case WT_OZ: return DB_MPORT_LOGIC_OZ;
    default:
        /* F6..F1 and A6..A1 run down in both numberings */
        if (type >= WT_F6 && type <= WT_F1) return DB_MPORT_LOGIC_F6 - (type - WT_F6);
        // The offset from the sixth input is mirrored: WT_A6 + 2 gives DB_MPORT_LOGIC_A6 - 2.
        if (type >= WT_A6 && type <= WT_A1) return DB_MPORT_LOGIC_A6 - (type - WT_A6);
        utExit("wtPortTypeToDbPortType: unknown port type");
    }
}

uint16_t getUsage(uint32_t mportType)
{
    // The range is tested before the lookup. A type above DB_MAX_MPORT_TYPE and one mapped to no
    // usage both arrive at 0 and end the run, so a returned mask has at least one bit set.
    uint16_t usage = mportType > DB_MAX_MPORT_TYPE ? 0 : dbgMportTypeMapUsage((int32_t)mportType);
    if (usage == 0) utExit("getUsage: Unkown mport");
    return usage;
}

void assignBlockGate(uint16_t block, uint16_t gate)
{
    uint32_t mtype;
    switch (dbgMcellType(dboMcellBlock(block))) {
    case TM_LOGIC: mtype = DB_MPORT_LOGIC_QZ; break;
    case TM_BIDIR: mtype = DB_MPORT_BIDIR_IP; break;
    case TM_INPUT: mtype = DB_MPORT_INPUT_IP; break;
    case TM_CLOCK: mtype = DB_MPORT_CLOCK_IP; break;
    default: utExit("assignBlockGate: unknown cell type");
    }
    uint16_t mport = dbIndexedMports[mtype];
    if (gate == TM_NONE16 || !dbtGateExists(gate)) return;
    uint32_t bort = dbqBortBlockMport(block, mport);
    // A join needs both ends on the same mport, so the gate is not searched when the block has no
    // such port.
    uint32_t term = bort == TM_NONE ? TM_NONE : dbqTermGateMport(gate, mport);
    if (term != TM_NONE) {
        dbiTermBort(term, bort);
        return;
    }
    /* a logic gate is joined through its register output alone: a block
       without one holds none of the gate's terminals, else fixing the
       blocks of fixed gates would fix a combinational block that sits in
       no cell */
    if (mtype == DB_MPORT_LOGIC_QZ) return;
    /* a pad gate without a terminal on the pad itself is joined through
       its first other terminal the block has a port for, so that the pad's
       gate (and its placement into the cell) is not lost to the result */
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
        // The usage test is how tmWriteLogicCell splits one cell: a port outside the requested
        // parts is left for another block. A port without a symbol is unconnected.
        if (!(getUsage(mtype) & usage) || !port->oSym) continue;
        uint32_t tie = dboUNetMport(mport);
        // An mport already tied to the wanted supply needs no block port: with a tie to gnd, a
        // port on SymGnd is skipped but one on SymVcc is built.
        if ((tie == vcc && port->oSym == SymVcc) || (tie == gnd && port->oSym == SymGnd)) continue;
        uint32_t bort = dbBuildBort(block, mport);
        wtSym *sym = port->oSym;
        // The first port to reach a symbol makes its net and stores the number, so that later
        // ports, also those of other blocks, join the same net.
        if (sym->DbNet == WT_NO_NET) sym->DbNet = dbBuildNet(wtSymName(sym));
        if (sym->DbNet != vcc && sym->DbNet != gnd)
            dbiNetBort(sym->DbNet, bort);
        else
            dbsBortoNet(bort, sym->DbNet);
        if (port->DontTouch) dbsBlockDontTouch(block, 1);
    }
    // A block given a database cell is put there and held fixed; TM_NONE16 leaves it without a
    // cell.
    if (dbCell != TM_NONE16) {
        dbiCellBlock(dbCell, block);
        dbsBlockFixed(block, 1);
    }
    // Has to follow the port loop, because assignBlockGate looks up the ports built there.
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
    // AZ and FZ on one symbol stay in one block; split by part, two blocks would have an output on
    // the same net.
    if (az && fz && az->oSym == fz->oSym) {
        tmBuildBlock(cell, TM_LOGIC, whole, dbCell);
    } else if (qz) {
        tmBuildBlock(cell, TM_LOGIC, whole, dbCell);
    } else if (!oz) {
        // Without register and O outputs the parts can be separated: AZ and NZ on different
        // symbols give one block with TM_USE_A and one with TM_USE_F | TM_USE_N, both in dbCell.
        // FZ beside NZ goes into the second block.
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
        // DbNet is filled in by tmBuildBlock, hence the call after both passes of tmWriteBack. An
        // inverted gate whose output has no net, or sits on a supply, ends the run.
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
    // The second pass takes the cells not in the set, so a cell is written once, here without a
    // database cell.
    for (wtCell *cell = wtFirstCell(); cell; cell = wtNextCell(cell))
        if (!written.count(cell)) tmWriteCell(cell, TM_NONE16);
    writeNetInversions();
    return true;
}
