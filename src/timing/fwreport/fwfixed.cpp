/*
** fwfixed.cpp -- the design report's sections of user-fixed placements:
** flip-flops in logic cells, RAM cells and VMB cells.
*/
#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

// Prints the sections of gates the user has fixed in place, one section per kind of cell. Each
// section prints a title, walks its cells and passes through fwFixedRow before a gate's output, so
// the column header appears only once there is something to list. fwFixedEnd then closes the
// section from the same counter, which must start at zero for each one. Ports are matched by
// walking from a gate to its terms, their master terms and the ports those suggest; the first
// family instead starts from the ports of the cell's blocks.
static const char *fwText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

static const char *fwNetName(uint32_t net) { return net != db0Net ? fwText(dbgNetNameSym(net)) : ""; }

/* Cells a user firm-block design keeps in its blank zone are left out. */
static bool fwSkipCell(uint16_t cell) { return dbIsUserFirmZeb() && dbgCellBlankZone(cell); }

/* A row: the header before the first one. */
static void fwFixedRow(uint16_t file, uint16_t *count, const char *header1, bool ffHeader)
{
    // The count doubles as the flag for a header still to be printed, so an empty section shows
    // its title and None without column names. With ffHeader set, header1 is never read, which is
    // why the flip-flop callers may pass a null pointer.
    if (*count == 0)
        fwReportLine(file, false, true, "%-10s %-30s %-30s", ffHeader ? "Location      " : header1, "Instance Name",
                     "Net Name");
    (*count)++;
}

static void fwFixedEnd(uint16_t file, uint16_t count)
{
    if (count == 0) utFputs("None\n", file);
    utFputs("\n\n", file);
}

static const char *fwFlipFlopSuffix(uint16_t mport)
{
    // A null port takes type 0 instead of being looked up. A null result means the port is not one
    // of the two flip-flop outputs, and callers test for it before printing.
    uint32_t type = mport == db0Mport ? 0 : dbgMportType(mport);
    return type == DB_MPORT_LOGIC_QZ ? "-F1" : type == DB_MPORT_LOGIC_Q2Z ? "-F2" : nullptr;
}

void fwReportFixedFFs(uint16_t file)
{
    fwReportLine(file, true, true, "Fixed Flip Flops");
    uint16_t count = 0;
    // The cast makes the product of rows and columns a 32-bit unsigned one.
    uint32_t cells = (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart);
    bool family1 = dbgCurrentFamilyType() == KX_ORLEND1;
    for (uint32_t i = 0; dbIndexedLCells != nullptr && i < cells; i++) {
        uint16_t cell = dbIndexedLCells[i];
        // The first empty entry or cell of another type ends the walk instead of being skipped, so
        // the array has to hold its logic cells packed from index 0.
        if (cell == db0Cell || dbgMcellType(dboMcellCell(cell)) != DB_MCELL_LOGIC) break;
        if (fwSkipCell(cell)) continue;
        const char *cellName = fwText(dbgCellNameSym(cell));
        if (family1) {
            // Here the fixed flag is tested for each gate found on a flip-flop port, so one cell
            // can list some of its gates and omit others.
            for (uint16_t block = dbfCellBlock(cell); block != db0Block; block = dbnCellBlock(block))
                for (uint32_t bort = dbfBlockBort(block); bort != db0Bort; bort = dbnBlockBort(bort)) {
                    const char *suffix = fwFlipFlopSuffix(dboMportBort(bort));
                    uint32_t term = dboTermBort(bort);
                    if (suffix == nullptr || term == db0Term) continue;
                    uint16_t gate = dboGateTerm(term);
                    if (gate == db0Gate || !dbgGateUserFixed(gate)) continue;
                    fwFixedRow(file, &count, nullptr, true);
                    // The location is the cell name right-aligned in five characters plus the
                    // suffix: a cell A1 on the QZ port prints as three blanks and A1-F1.
                    utFprintf(file, "%5s%-3s         %-30s %-30s\n", cellName, suffix, fwText(dbgGateNameSym(gate)),
                              fwNetName(dboNetBort(bort)));
                }
            continue;
        }
        // On the other families the first gate's flag decides for the whole cell: if it is not
        // fixed, no later gate is looked at.
        uint16_t first = dbfCellGate(cell);
        if (first == db0Gate || !dbgGateUserFixed(first)) continue;
        for (uint16_t gate = first; gate != db0Gate; gate = dbnCellGate(gate)) {
            fwFixedRow(file, &count, nullptr, true);
            for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
                uint16_t mterm = dboMtermTerm(term);
                if (mterm == db0Mterm) continue;
                for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
                    const char *suffix = fwFlipFlopSuffix(dboMportSugg(sugg));
                    if (suffix == nullptr) continue;
                    // The net text comes from the cell, not from the matched term, so all rows of
                    // one cell show the same net.
                    utFprintf(file, "%5s%-3s         %-30s %-30s\n", cellName, suffix, fwText(dbgGateNameSym(gate)),
                              dbgCellNetName(cell));
                }
            }
        }
    }
    fwFixedEnd(file, count);
}

/* The net of the gate's first term whose master term suggests a port of the kind and that has a net. */
static uint32_t fwGateNetOnMport(uint16_t gate, bool (*isKind)(int32_t mportType))
{
    for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        // A term without a net is passed over even if its port would match, so that a later term
        // can still supply one.
        if (mterm == db0Mterm || dboNetTerm(term) == db0Net) continue;
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            if (mport != db0Mport && isKind((int32_t)dbgMportType(mport))) return dboNetTerm(term);
        }
    }
    return db0Net;
}

uint32_t fwRamGateReadNet(uint16_t gate) { return fwGateNetOnMport(gate, dbtIsRamRdMportType); }

uint32_t fwVmbGateOutputNet(uint16_t gate) { return fwGateNetOnMport(gate, dbtIsMulvaneOutMportType); }

/* Fixed cells of one master type, each of their gates with its net. */
static void fwReportFixedCells(uint16_t file, const char *title, uint32_t mcellType, uint32_t (*gateNet)(uint16_t))
{
    fwReportLine(file, true, true, "%s", title);
    uint16_t count = 0;
    // Unlike the indexed array above, this list mixes cell types, so a mismatch skips the cell and
    // the walk goes on.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgMcellType(dboMcellCell(cell)) != mcellType || fwSkipCell(cell)) continue;
        uint16_t first = dbfCellGate(cell);
        // As with the flip-flops outside the first family, the first gate stands for the cell, and
        // once it is fixed all its gates are listed.
        if (first == db0Gate || !dbgGateUserFixed(first)) continue;
        for (uint16_t gate = first; gate != db0Gate; gate = dbnCellGate(gate)) {
            fwFixedRow(file, &count, "Cell Name", false);
            /* no net on any such term leaves the column empty */
            utFprintf(file, "%-10s %-30s %-30s\n", fwText(dbgCellNameSym(cell)), fwText(dbgGateNameSym(gate)),
                      fwNetName(gateNet(gate)));
        }
    }
    fwFixedEnd(file, count);
}

void fwReportFixedRams(uint16_t file) { fwReportFixedCells(file, "Fixed RAM cells", DB_MCELL_RAM, fwRamGateReadNet); }

void fwReportFixedVmbs(uint16_t file)
{
    fwReportFixedCells(file, "Fixed VMB cells", DB_MCELL_MULVANE, fwVmbGateOutputNet);
}
