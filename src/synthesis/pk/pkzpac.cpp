/*
** pkzpac.cpp -- a small logic gate (two or three inputs, one output) moved
** out of its A or F fragment into the logic cell's multiplexer.  The gate's
** truth table comes from evaluating the cell as the gate was mapped; its
** variables then drive the selects (F1 or NS, A1 or OS) and the data pairs
** take the third variable or the gate's constant terms so that the
** multiplexer gives the same table.
*/
#include "pk/pk.h"

#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

/* Value slots: 0 and 1 the constants, 2 + k the variable k. */
static uint8_t pkVariables[3];

// Reads the port type's slot through its master port on the logic cell. A slot names a variable
// rather than holding its value, so pkTruthTable fills the slots once and then changes only
// pkVariables from row to row.
static bool pkSlotValue(uint32_t type)
{
    uint8_t v = pkValueSlot[pkLogicMport(type)];
    return v < 2 ? v != 0 : pkVariables[v - 2] != 0;
}

// The second input of a pair is inverted: a variable on the first with 0 on the second passes
// through, a variable on the second with 1 on the first comes out inverted, and 1 with 0 gives
// constant 1.
static bool pkPairValue(uint32_t first) { return pkSlotValue(first) && !pkSlotValue(first + 1); }

static bool pkAndValue(uint32_t first)
{
    bool v = true;
    // Offsets 0, 2 and 4 must be 1 and offsets 1, 3 and 5 must be 0, so an input at its neutral
    // value leaves the result to the others.
    for (uint32_t k = 0; k < 6; k++) v = v && (pkSlotValue(first + k) != (k % 2 == 1));
    return v;
}

// The argument is a configuration's Outputs code: 1 the A gate, 2 the F gate, 4 the D/E half of
// the multiplexer alone, 8 the whole multiplexer. F picks C over B and E over D, then A picks the
// D/E half over the B/C half; another code asserts.
uint16_t pkEvalCell(uint8_t which)
{
    bool a = pkAndValue(PK_A1), f = pkAndValue(PK_F1);
    bool first = f ? pkPairValue(PK_C1) : pkPairValue(PK_B1);
    bool second = f ? pkPairValue(PK_E1) : pkPairValue(PK_D1);
    switch (which) {
    case 1: return a;
    case 2: return f;
    case 4: return second;
    case 8: return a ? second : first;
    default: utAssert("pk\\pkzpac", 156, "DDFALSE");
    }
}

bool pkTermIsInternal(uint16_t gate, uint32_t term)
{
    uint16_t feed = pkTermFeed[term], internal = pkGates[gate].Internal;
    return (feed & internal & 7) != 0;
}

// A net that is neither VCC nor GND leaves the slot as it was, so the neutral value set by
// pkTruthTable survives on an untied port.
void pkSetValueSlot(uint16_t mport, uint32_t net)
{
    if (net == dbgDesignNetVcc(dbDesign)) pkValueSlot[mport] = 1;
    else if (net == dbgDesignNetGnd(dbDesign)) pkValueSlot[mport] = 0;
}

/* A term of the gate off VCC and GND whose first suggestion is an input. */
static bool pkIsInputTerm(uint32_t term)
{
    uint32_t net = dboNetTerm(term);
    if (net != db0Net && !pkIsRealNet(net)) return false;
    uint16_t s = dbfMtermSugg(dboMtermTerm(term));
    return s != db0Sugg && dbgMportDirection(dboMportSugg(s)) == 1;
}

static bool pkIsOutputTerm(uint32_t term)
{
    uint32_t net = dboNetTerm(term);
    if (net != db0Net && !pkIsRealNet(net)) return false;
    uint16_t s = dbfMtermSugg(dboMtermTerm(term));
    return s != db0Sugg && dbgMportDirection(dboMportSugg(s)) == 2;
}

// Takes internal input terms whose driver's chosen configuration has the wanted Outputs code,
// appends them after the first count entries and returns the new count, so that calls can be
// chained; it stops at three.
uint16_t pkPartnerInputs(uint16_t gate, uint32_t variables[3], uint16_t count, uint8_t wanted)
{
    const pkGatePack &p = pkGates[gate];
    for (uint32_t t = dbfGateTerm(gate); t != db0Term && count < 3; t = dbnGateTerm(t)) {
        if (!pkIsInputTerm(t) || !pkTermIsInternal(gate, t)) continue;
        uint16_t feed = pkTermFeed[t];
        uint16_t partner = (feed & 1) ? p.DriverA : (feed & 2) ? p.DriverF : (feed & 4) ? p.DriverMux : PK_NONE16;
        if (partner == PK_NONE16 || pkGates[partner].Chosen == 255) continue;
        if (pkConfigs[3 * partner + pkGates[partner].Chosen].Outputs == wanted) variables[count++] = t;
    }
    return count;
}

uint16_t pkOrderMuxInputs(uint16_t gate, uint32_t variables[3])
{
    // Outputs 2 comes before 1: with both partners present their terms become variables 0 and 1,
    // which pkMapMuxGate joins to NS and OS, the inputs that pkVerify expects FZ and AZ to feed.
    uint16_t count = pkPartnerInputs(gate, variables, 0, 2);
    count = pkPartnerInputs(gate, variables, count, 1);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term && count < 3; t = dbnGateTerm(t))
        if (pkIsInputTerm(t) && !pkTermIsInternal(gate, t)) variables[count++] = t;
    return count;
}

/* The neutral value of a logic input: 1 on a true input (the odd A and F
   inputs, the first of each data pair), 0 on an inverted one. */
static uint8_t pkNeutralValue(uint32_t type)
{
    if (type >= PK_A1 && type <= PK_A6) return (type - PK_A1) % 2 == 0;
    if (type >= PK_F1 && type <= PK_F6) return (type - PK_F1) % 2 == 0;
    if (type >= PK_B1 && type <= PK_E2) return (type - PK_B1) % 2 == 0;
    return 0;
}

// Fills the slots in layers, each overriding the one before: neutral values, master-port ties, the
// gate's own constant terms, then the variables. Bit k of the row number is variable k, so row 5
// has variables 0 and 2 at 1; with two variables, rows 4 to 7 repeat rows 0 to 3.
uint16_t pkTruthTable(uint16_t gate, uint8_t which, uint16_t rows[8], uint32_t variables[3])
{
    uint16_t logic = dbIndexedMcells[DB_MCELL_LOGIC];
    for (uint16_t m = dbfMcellMport(logic); m != db0Mport; m = dbnMcellMport(m)) {
        pkValueSlot[m] = pkNeutralValue(dbgMportType(m));
        pkSetValueSlot(m, dboUNetMport(m));
    }
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        if (net == db0Net || pkIsRealNet(net)) continue;
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (dbgMportDirection(dboMportSugg(s)) == 1) pkSetValueSlot(dboMportSugg(s), net);
    }
    uint16_t count = pkOrderMuxInputs(gate, variables);
    for (uint16_t k = 0; k < count; k++)
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(variables[k])); s != db0Sugg; s = dbnMtermSugg(s))
            pkValueSlot[dboMportSugg(s)] = (uint8_t)(2 + k);
    for (uint16_t row = 0; row < 8; row++) {
        for (int k = 0; k < 3; k++) pkVariables[k] = (uint8_t)((row >> k) & 1);
        rows[row] = pkEvalCell(which);
    }
    return count;
}

static void pkJoin(uint32_t term, uint16_t cell, uint32_t type)
{
    uint32_t port = dbqCellMportPort(cell, pkLogicMport(type));
    if (port == db0Port)
        utError("pkMapMuxGate: cell %s has no port %s", dbSymText(dbgCellNameSym(cell)),
                dbSymText(dbgMportNameSym(pkLogicMport(type))));
    dbBuildTPM(term, port);
}

// The last two arguments are the pair's wanted output with the third variable at 0 and at 1. 0 and
// 0 takes GND and VCC, 0 and 1 puts the variable on the true input, 1 and 0 on the inverted one; 1
// and 1 joins nothing, since the neutral values already give 1.
void pkTieMuxInput(uint32_t dataTerm, uint32_t vccTerm, uint32_t gndTerm, uint16_t cell, uint32_t firstType,
                   uint32_t secondType, uint16_t low, uint16_t high)
{
    if (!low && !high) {
        pkJoin(gndTerm, cell, firstType);
        pkJoin(vccTerm, cell, secondType);
    } else if (!low && high) {
        pkJoin(dataTerm, cell, firstType);
    } else if (low && !high) {
        pkJoin(dataTerm, cell, secondType);
    }
}

void pkTieMuxConstant(uint32_t vccTerm, uint32_t gndTerm, uint16_t cell, uint32_t firstType, uint32_t secondType,
                      uint16_t value)
{
    if (value) return;
    pkJoin(gndTerm, cell, firstType);
    pkJoin(vccTerm, cell, secondType);
}

void pkMapMuxGate(uint16_t gate, uint16_t cell)
{
    uint8_t which = pkConfigs[3 * gate].Outputs;
    uint16_t rows[8];
    uint32_t variables[3];
    uint16_t count = pkTruthTable(gate, which, rows, variables);
    uint32_t vccTerm = db0Term, gndTerm = db0Term;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t tie = dboUNetMterm(dboMtermTerm(t));
        // The test against db0Net keeps a term with no tied net from matching a design that has no
        // VCC or GND net.
        if (tie == vcc && tie != db0Net) vccTerm = t;
        else if (tie == gnd && tie != db0Net) gndTerm = t;
    }
    if (count >= 1) pkJoin(variables[0], cell, pkTermIsInternal(gate, variables[0]) ? PK_NS : PK_F1);
    if (count >= 2) pkJoin(variables[1], cell, pkTermIsInternal(gate, variables[1]) ? PK_OS : PK_A1);
    static const uint32_t firsts[4] = {PK_B1, PK_C1, PK_D1, PK_E1};
    bool needsConstants = false;
    // A pair needs both constants when it must give 0 whatever the third variable is.
    for (int k = 0; k < 4; k++)
        needsConstants = needsConstants || (rows[k] == 0 && (count < 3 || rows[k + 4] == 0));
    if (needsConstants && (vccTerm == db0Term || gndTerm == db0Term))
        utError("pkMapMuxGate: gate %s has no VCC or GND term", pkGateName(gate));
    // Pair k is the one selected when variable 0 equals bit 0 of k and variable 1 equals bit 1. A
    // two-input AND has rows 0, 0, 0, 1: the B, C and D pairs get GND and VCC, and the E pair
    // stays unjoined at 1.
    for (int k = 0; k < 4; k++) {
        if (count == 3) pkTieMuxInput(variables[2], vccTerm, gndTerm, cell, firsts[k], firsts[k] + 1, rows[k], rows[k + 4]);
        else pkTieMuxConstant(vccTerm, gndTerm, cell, firsts[k], firsts[k] + 1, rows[k]);
    }
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (pkIsOutputTerm(t)) {
            pkJoin(t, cell, PK_OZ);
            break;
        }
}
