/*
** pkpios.cpp -- pad placement: a pad gate fixed by the user stays on its
** cell after a check of the cell's type; every other pad gate takes the
** next free IO cell of its master-cell type that is bonded to a pin.  All
** terms of a pad gate are joined to the cell's ports for every master port
** they suggest.
*/
#include "pk/pk.h"

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

static bool pkIsPadType(uint16_t type)
{
    return type == DB_MCELL_BIDIR || type == DB_MCELL_INPUT || type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB;
}

/* A new group holding the gate; every term joined to the cell's ports. */
static void pkJoinPad(uint16_t gate, uint16_t cell)
{
    pkNewGroup(gate);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint32_t port = dbqCellMportPort(cell, dboMportSugg(s));
            if (port != db0Port) dbBuildTPM(t, port);
        }
}

void pkPlaceFixedPad(uint16_t gate, uint16_t mcell)
{
    if (!dbgGateFixed(gate)) return;
    uint16_t cell = dboCellGate(gate);
    if (cell == db0Cell || dboMcellCell(cell) != mcell) utError("PK0004: Illegal Fixed IO Location");
    pkJoinPad(gate, cell);
    pkCellTaken[cell] |= 1;
}

uint16_t pkPlacePad(uint16_t gate, uint16_t position, uint16_t mcell)
{
    if (dbgGateFixed(gate)) return position;
    uint32_t last = dbgPartNumICell(dbPart);
    uint32_t index = position == PK_NONE16 ? 1 : (uint32_t)dbgCellIndex(position) + 1;
    if (position != PK_NONE16 && dbgCellIndex(position) >= last) index = last + 1;
    /* the walk goes over every indexed cell up to the part's count: a cell
       that is not an I/O cell (a programming pad, a gap in the numbering)
       is passed over, the pads beyond it are still offered */
    for (; index <= last && index < dbNumIndexedICells; index++) {
        uint16_t cell = dbIndexedICells[index];
        if (cell == db0Cell || !dbtMcellExists(dboMcellCell(cell)) || !dbgMcellIsIO(dboMcellCell(cell))) continue;
        if (dboMcellCell(cell) == mcell && !(pkCellTaken[cell] & 1) && dboPinICell(cell) != db0Pin) {
            pkJoinPad(gate, cell);
            return cell;
        }
    }
    switch (dbgMcellType(mcell)) {
    case DB_MCELL_BIDIR: utError("PK0002: Too many I/O pads used");
    case DB_MCELL_INPUT: utError("PK0001: Too many HDPADS (input-only pads) used");
    case DB_MCELL_CLOCK: utError("PK0003: Too many CKPADS (clock pads) used");
    case DB_MCELL_CLOCKB: utError("PK0005: Too many CKPADS (clock pads) used");
    default: utAssert("pk\\pkpios", 103, "DDFALSE");
    }
}

void pkPlacePads(void)
{
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        uint16_t type = pkGateMcellType(g);
        if (pkIsPadType(type)) pkPlaceFixedPad(g, dbIndexedMcells[type]);
    }
    uint16_t bidir = PK_NONE16, input = PK_NONE16, clock = PK_NONE16;
    for (uint16_t g = dbfUsedGate(); g != db0Gate && !utAbortFlag; g = dbnUsedGate(g)) {
        uint16_t type = pkGateMcellType(g);
        if (!pkIsPadType(type)) continue;
        uint16_t &position = type == DB_MCELL_BIDIR ? bidir : type == DB_MCELL_INPUT ? input : clock;
        position = pkPlacePad(g, position, dbIndexedMcells[type]);
    }
}
