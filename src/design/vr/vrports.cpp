/*
** vrports.cpp -- port tables and terminal walks of the verifier (vrports.h).
*/
#include "vr/vrports.h"

#include <strings.h>

#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbnames.h"
#include "vrverifier.h"

// Answers questions about ports, gates, cells and nets by following record links, without changing
// anything. A port is identified by its master cell's type together with its name, which
// vrMportMcellType and vrMportName supply to vrPortRowValue and vrMportIs; the terminal walks then
// apply these to the suggestions of a terminal. Missing links mostly come back as 0, an empty name
// or false, so callers can chain the lookups without testing each step.
int vrPortRowValue(const vrPortRow *rows, size_t count, uint16_t mport, int dflt)
{
    uint32_t mcellType = vrMportMcellType(mport);
    const char *name = vrMportName(mport);
    for (size_t i = 0; i < count; i++)
        if (rows[i].mcellType == mcellType && strcasecmp(rows[i].name, name) == 0) return rows[i].value;
    return dflt;
}

uint32_t vrMportMcellType(uint16_t mport)
{
    if (!dbtMportExists(mport)) return 0;
    uint16_t mcell = dboMcellMport(mport);
    return dbtMcellExists(mcell) ? dbgMcellType(mcell) : 0;
}

const char *vrMportName(uint16_t mport)
{
    if (!dbtMportExists(mport)) return "";
    uint32_t sym = dbgMportNameSym(mport);
    return sym == db0Sym ? "" : dbSymText(sym);
}

bool vrMportIs(uint16_t mport, uint32_t mcellType, const char *name)
{
    // A missing port has type 0 and an empty name, so it matches only if the caller asks for
    // exactly that pair.
    return vrMportMcellType(mport) == mcellType && strcasecmp(vrMportName(mport), name) == 0;
}

bool vrTermSuggests(uint32_t term, uint32_t mcellType, const char *name)
{
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return false;
    // A terminal may carry several suggestions and one match is enough, so true means the terminal
    // could use the port, not that it has been settled on it.
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (vrMportIs(dboMportSugg(s), mcellType, name)) return true;
    return false;
}

bool vrTermSuggestsType(uint32_t term, uint32_t mportType)
{
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        // The port must exist before its type is read; a suggestion without one is passed over and
        // the walk goes on.
        if (dbtMportExists(mport) && dbgMportType(mport) == mportType) return true;
    }
    return false;
}

// Takes two links, gate to gate type to master cell, where vrCellMcellType takes one. Both end in
// the same kind of value, so canGateBeAssignedToCell can compare them directly.
uint32_t vrGateMcellType(uint16_t gate)
{
    if (!dbtGateExists(gate)) return 0;
    uint16_t mgate = dboMgateGate(gate);
    if (!dbtMgateExists(mgate)) return 0;
    uint16_t mcell = dboMcellMgate(mgate);
    return dbtMcellExists(mcell) ? dbgMcellType(mcell) : 0;
}

uint32_t vrCellMcellType(uint16_t cell)
{
    if (!dbtCellExists(cell)) return 0;
    uint16_t mcell = dboMcellCell(cell);
    return dbtMcellExists(mcell) ? dbgMcellType(mcell) : 0;
}

uint32_t vrNetVcc(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
}

uint32_t vrNetGnd(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
}

bool vrIsSupplyNet(uint32_t net)
{
    // The test against db0Net is needed because both lookups give db0Net without a design, and a
    // terminal on no net would then pass for a supply terminal.
    return net != db0Net && (net == vrNetVcc() || net == vrNetGnd());
}

uint32_t vrFamilyType(void)
{
    // The 0 given without a part matches no family case, and canGateBeAssignedToCell ends the
    // program on it.
    return dbtPartExists(dbPart) ? dbgPartFamilyType(dbPart) : 0;
}

const char *vrGateName(uint16_t gate)
{
    if (!dbtGateExists(gate)) return "";
    uint32_t sym = dbgGateNameSym(gate);
    return sym == db0Sym ? "" : dbSymText(sym);
}

const char *vrNetName(uint32_t net)
{
    if (!dbtNetExists(net)) return "";
    uint32_t sym = dbgNetNameSym(net);
    return sym == db0Sym ? "" : dbSymText(sym);
}

uint16_t vrIndexedMport(uint32_t mportType)
{
    // The limit itself is a valid index, so the table must hold DB_MAX_MPORT_TYPE + 1 entries.
    if (!dbIndexedMports || mportType > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[mportType];
}

bool vrPartHasCellType(uint32_t mcellType)
{
    // DB_MCELL_PLLINPAD is the highest index accepted; a master-cell type added after it would be
    // reported as absent until this bound moves.
    return dbIndexedMcells && mcellType <= DB_MCELL_PLLINPAD && dbIndexedMcells[mcellType] != db0Mcell;
}

const char *vrCellName(uint16_t cell)
{
    if (!dbtCellExists(cell)) return "";
    uint32_t sym = dbgCellNameSym(cell);
    return sym == db0Sym ? "" : dbSymText(sym);
}

bool vrCellIsTaken(uint16_t cell)
{
    if (dbfCellGate(cell) != db0Gate) return true;
    // On family type 2 this cell counts as taken even while it holds no gate, which keeps ordinary
    // placement off it.
    return vrFamilyType() == 2 && strcasecmp(vrCellName(cell), "ZEBCLK") == 0;
}

/* Pad outputs other than the clock output. */
static const vrPortRow vrNonClockPathRows[] = {
    {DB_MCELL_CLOCK, "IZ", 1},  {DB_MCELL_CLOCK, "IN", 1}, {DB_MCELL_CLOCK, "IQ", 1},
    {DB_MCELL_CLOCK, "IQC", 1}, {DB_MCELL_CLOCK, "IQE", 1}, {DB_MCELL_CLOCK, "IR", 1},
    {DB_MCELL_INPUT, "IZ", 1},  {DB_MCELL_INPUT, "IN", 1}, {DB_MCELL_INPUT, "IQ", 1},
    {DB_MCELL_INPUT, "IC", 1},  {DB_MCELL_INPUT, "IQE", 1}, {DB_MCELL_INPUT, "IR", 1},
};

bool vrGateNeedsNonClockPath(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            // A listed pad output settles the matter even when its terminal has no net.
            if (vrPortRowValue(vrNonClockPathRows, mport, 0)) return true;
            // IC of CLOCK and CLOCKB is the clock output and so is missing from the rows. It
            // counts only through its net, when that reaches a port outside the clock network's
            // range.
            if (vrMportIs(mport, DB_MCELL_CLOCK, "IC") || vrMportIs(mport, DB_MCELL_CLOCKB, "IC")) {
                uint32_t net = dboNetTerm(t);
                if (net != db0Net && dbtNetExists(net) && vrgNetHasNonClk2Port(net)) return true;
            }
        }
    }
    return false;
}

bool vrGateUsesClockOutput(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        // Here the net comes first: a clock output left unconnected is not a use, unlike the
        // listed ports in vrGateNeedsNonClockPath.
        if (net == db0Net || !dbtNetExists(net)) continue;
        if (vrTermSuggests(t, DB_MCELL_CLOCK, "IC") || vrTermSuggests(t, DB_MCELL_CLOCKB, "IC")) return true;
    }
    return false;
}
