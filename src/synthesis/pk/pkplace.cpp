/*
** pkplace.cpp -- every packing group gets a logic cell and the terms of
** its members are joined to that cell's ports: fixed groups first, then
** each group that needs a whole cell takes the next free logic cell, last
** the one-half groups (0xF2, 0xF8) fill the free half of a used cell or
** open a new one.  Where a group routes its A or F output into the
** flip-flop, the multiplexer's data pairs are tied to the constants.
*/
#include "pk/pk.h"

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

static const char *pkCellName(uint16_t cell) { return dbSymText(dbgCellNameSym(cell)); }
static const char *pkMportName(uint16_t mport) { return dbSymText(dbgMportNameSym(mport)); }

/*
** Where the search for a placed group with a free half starts: no group
** below it is one.  A group becomes one only here, when it is placed (the
** tables start with none placed), so a group placed below the start moves
** the start down to it; a group's half taken or the search passing a group
** that is not one moves it up.  Each group is then passed over once per
** packing instead of once per one-half group.
*/
static uint16_t pkHalfFreeFrom = 0;

static bool pkHasFreeHalf(const pkPackGroup &G) { return (G.Flags & 0x10) && (G.Flags & 3); }

void pkMarkGroupPlaced(uint8_t code, uint16_t group)
{
    pkPackGroup &G = pkGroups[group];
    if ((code & 0x03) == 0) G.Flags |= 1;
    if ((code & 0x0C) == 0) G.Flags |= 2;
    G.Flags |= 0x10;
    if (pkHasFreeHalf(G) && group < pkHalfFreeFrom) pkHalfFreeFrom = group;
}

void pkNextFreeLogicCell(void)
{
    uint16_t candidate;
    if (pkCursor == PK_NONE16) {
        candidate = dbIndexedLCells[0];
    } else {
        uint32_t last = (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart) - 1;
        uint32_t index = dbgCellIndex(pkCursor);
        candidate = index >= last ? db0Cell : dbIndexedLCells[index + 1];
    }
    for (uint16_t c = candidate;; c = dbnCell_(c)) {
        if (c == db0Cell || dbgMcellType(dboMcellCell(c)) != DB_MCELL_LOGIC)
            utError("PK0000: Cannot pack - too many logic cells");
        if (pkCellTaken[c] & 1) continue;
        pkCursor = c;
        return;
    }
}

void pkMapGateTerms(uint16_t group, uint16_t g, uint8_t kind, uint16_t cell)
{
    const pkPackGroup &G = pkGroups[group];
    int shift = kind == 1 ? 14 : kind == 2 ? -14 : 0;
    bool aFree = (G.Config & 0x03) == 0, fFree = (G.Config & 0x0C) == 0;
    uint16_t internal = pkGates[g].Internal;
    bool aInternal = (internal & 4) || (internal & 1), fInternal = (internal & 4) || (internal & 2);
    for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
        if (pkTermPort(t) != db0Port) utExit("pkMappTerm %s %s", pkGateName(g), pkTermName(t));
        uint16_t feed = pkTermFeed[t];
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t m = dboMportSugg(s);
            if (dbgMportDirection(m) == 1) {
                uint16_t fragment = dbgMportFragment(m);
                if (shift != 0) m = pkLogicMport((uint32_t)((int)dbgMportType(m) + shift));
                else if (fragment == 1 && (feed & 1) && aInternal) m = pkLogicMport(PK_OS);
                else if (fragment == 2 && (feed & 2) && fInternal) m = pkLogicMport(PK_NS);
                else if (fragment == 4 && (feed & 4) && (internal & 4)) m = pkLogicMport(PK_QD);
            } else if (kind == 1) {
                m = pkLogicMport(PK_FZ);
            } else if (kind == 2) {
                m = pkLogicMport(PK_AZ);
            }
            /* a port of the kept half only, and no input the partner feeds inside the cell */
            uint16_t fragment = dbgMportFragment(m);
            if (fragment == 1 && (aFree || (!(feed & 1) && aInternal))) continue;
            if (fragment == 2 && (fFree || (!(feed & 2) && fInternal))) continue;
            if (fragment == 4 && !(feed & 4) && (internal & 4)) continue;
            uint32_t port = dbqCellMportPort(cell, m);
            if (port == db0Port) utError("pkMapGateTerms: cell %s has no port %s", pkCellName(cell), pkMportName(m));
            if (pkPortTerm(port) != db0Term) utExit("pkMappPort %s %s", pkCellName(cell), pkMportName(m));
            dbBuildTPM(t, port);
        }
    }
}

void pkRoutePorts(uint16_t group, uint16_t cell, uint8_t mode)
{
    uint16_t g = pkGroups[group].FirstGate;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    uint32_t vccTerm = db0Term, gndTerm = db0Term;
    for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t tie = dboUNetMterm(dboMtermTerm(t));
        if (tie == db0Net) continue;
        if (tie == vcc) vccTerm = t;
        else if (tie == gnd) gndTerm = t;
    }
    if (vccTerm == db0Term || gndTerm == db0Term)
        utError("pkRoutePorts: gate %s has no VCC or GND term", pkGateName(g));
    struct Row {
        uint32_t type;
        bool gndSide;
        const char *message;
    };
    static const Row rows[6] = {
        {PK_B1, true, "pkRoutePortGnd %s %s"},     {PK_B2, false, "pkRoutePortVcc %s %s"},
        {PK_C1, true, "pkRoutePortGndA2Q %s %s"},  {PK_C2, false, "pkRoutePortVccA2Q %s %s"},
        {PK_D1, true, "pkRoutePortGndF2Q %s %s"},  {PK_D2, false, "pkRoutePortVccF2Q %s %s"},
    };
    for (int k = 0; k < 6; k++) {
        if ((k == 2 || k == 3) && mode != 1) continue;
        if ((k == 4 || k == 5) && mode != 2) continue;
        uint16_t m = pkLogicMport(rows[k].type);
        uint32_t port = dbqCellMportPort(cell, m);
        if (port == db0Port) utError("pkMapGateTerms: cell %s has no port %s", pkCellName(cell), pkMportName(m));
        if (pkPortTerm(port) != db0Term) utExit(rows[k].message, pkCellName(cell), pkMportName(m));
        dbBuildTPM(rows[k].gndSide ? gndTerm : vccTerm, port);
    }
}

/* The members of the group joined to the cell, the routing, the mark. */
static void pkPlaceMembers(uint16_t group, uint16_t cell)
{
    uint8_t code = pkGroups[group].Config;
    for (uint16_t g = pkGroups[group].FirstGate; g != PK_NONE16; g = pkGates[g].NextInGroup) {
        if (!dbgGateUsed(g)) continue;
        uint8_t kind = pkConfigs[3 * g + pkGates[g].Chosen].Kind;
        if (kind == 4) pkMapMuxGate(g, cell);
        else pkMapGateTerms(group, g, kind, cell);
    }
    if (pkGroups[group].Flags & 4) pkRoutePorts(group, cell, 1);
    else if (pkGroups[group].Flags & 8) pkRoutePorts(group, cell, 2);
    pkMarkGroupPlaced(code, group);
}

static bool pkIsHalfCode(uint8_t code) { return code == PK_CODE_A_ONLY || code == PK_CODE_F_ONLY; }

void pkPlaceFixedGroup(uint16_t group)
{
    const pkPackGroup &G = pkGroups[group];
    if (G.FixedCell == PK_NONE16 || pkIsHalfCode(G.Config)) return;
    pkCellTaken[G.FixedCell] |= 1;
    pkPlaceMembers(group, G.FixedCell);
}

void pkPlaceNewGroup(uint16_t group)
{
    const pkPackGroup &G = pkGroups[group];
    if ((G.Flags & 0x10) || pkIsHalfCode(G.Config)) return;
    pkNextFreeLogicCell();
    pkPlaceMembers(group, pkCursor);
}

void pkPairHalfGroup(uint16_t group)
{
    pkPackGroup &G = pkGroups[group];
    if (G.Flags & 0x10) return;
    for (uint16_t j = pkHalfFreeFrom; j < pkGroupCount; j++) {
        pkPackGroup &J = pkGroups[j];
        if (!pkHasFreeHalf(J)) {
            pkHalfFreeFrom = (uint16_t)(j + 1);
            continue;
        }
        uint8_t kind = 0;
        uint16_t half;
        if (J.Flags & 1) {
            half = 1;
            if (G.Config == PK_CODE_F_ONLY) {
                G.Config = PK_CODE_A_ONLY;
                kind = 2;
            }
        } else {
            half = 2;
            if (G.Config == PK_CODE_A_ONLY) {
                G.Config = PK_CODE_F_ONLY;
                kind = 1;
            }
        }
        uint16_t cell = pkGateCell(J.FirstGate);
        pkMapGateTerms(group, G.FirstGate, kind, cell);
        pkMarkGroupPlaced(G.Config, group);
        J.Flags &= (uint16_t)~half;
        G.Flags &= (uint16_t)~3u;
        return;
    }
    pkNextFreeLogicCell();
    pkMapGateTerms(group, G.FirstGate, 0, pkCursor);
    pkMarkGroupPlaced(G.Config, group);
}

void pkPlaceGroups(void)
{
    for (uint16_t group = 0; group < pkGroupCount && !utAbortFlag; group++) pkPlaceFixedGroup(group);
    pkCursor = PK_NONE16;
    for (uint16_t group = 0; group < pkGroupCount && !utAbortFlag; group++) pkPlaceNewGroup(group);
    pkHalfFreeFrom = 0;
    for (uint16_t group = 0; group < pkGroupCount && !utAbortFlag; group++) pkPairHalfGroup(group);
}
