/*
** trnonclock.cpp -- the section of flip-flops clocked by non-clock cells.
*/
#include "tr/trnonclock.h"

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "pu/puwalk.h"
#include "tr/trclocks.h"

/* Register output master-port types of the arithmetic block and the RAM. */
#define TR_MPORT_MULVANE_OUT0 DB_MPORT_MULVANE_OUT0   /* first arithmetic-block output */
#define TR_MPORT_MULVANE_OUT16 DB_MPORT_MULVANE_OUT16 /* last */

// Decides whether a register gets a row at all. A driver whose type is not listed here counts as a
// clock source, and trNonClockDriver then reports no driver, so a new ordinary master-cell type
// has to be added to the list or the registers it clocks stay out of the section.
bool trIsNonClockMcellType(uint32_t mcellType)
{
    switch (mcellType) {
    case 0:
    case DB_MCELL_LOGIC:
    case DB_MCELL_PROG:
    case DB_MCELL_RAM:
    case DB_MCELL_ZEBXOUT:
    case DB_MCELL_IOCONTROL:
    case DB_MCELL_MULVANE:
    case DB_MCELL_ZEBXXOUT:
        return true;
    default:
        return false;
    }
}

/* Whether the master-port type is a register output of the end type. */
static bool trIsRegisterOutputType(uint32_t type, uint32_t endType)
{
    // The end type is compared as a whole value, not bit by bit, so a combination of end types
    // falls to the default and matches no register output.
    switch (endType) {
    case FW_END_FLIP_FLOP:
        return type == DB_MPORT_LOGIC_QZ || type == DB_MPORT_LOGIC_Q2Z || type == DB_MPORT_BIDIR_IQQ ||
               type == DB_MPORT_BIDIR_OQQ;
    case FW_END_RAM_READ:
        // The range test relies on the read data outputs having consecutive type numbers.
        return type >= DB_MPORT_RAM_RD0 && type <= DB_MPORT_RAM_RD17;
    case FW_END_MULVANE_OUT:
        return type >= TR_MPORT_MULVANE_OUT0 && type <= TR_MPORT_MULVANE_OUT16;
    default:
        return false;
    }
}

/* A used gate that, once the logic optimizer has run on a placed design,
   has an output block. */
static bool trGateCounts(uint16_t gate)
{
    // An unused gate is out whatever the tools did. The output block is asked for only when the
    // optimizer is known with a nonzero version and the main block has blocks; otherwise use alone
    // decides.
    if (!dbgGateUsed(gate)) return false;
    const uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    if (optimizer == db0Tool || dbgToolVersion(optimizer) == 0) return true;
    if (dbMainBlock.BlockFirst == db0Block) return true;
    return dbgGateOutBlock(gate) != db0Block;
}

// Walks the net's terminals and, for each gate that counts, the port entries of its master
// terminal until one has a register output type of the end type. The first gate that passes every
// test wins, and db0Gate means that no terminal did.
uint16_t trRegisterGateOfNet(uint32_t net, uint32_t endType)
{
    // The step count stops the walk after as many terminals as the block holds, so a list linked
    // into a loop cannot hang the report.
    uint32_t steps = 0;
    for (uint32_t term = dbfNetTerm(net); term != db0Term && steps++ < dbMainBlock.TermUsed; term = dbnNetTerm(term)) {
        const uint16_t gate = dboGateTerm(term);
        if (gate == db0Gate || !dbtGateExists(gate) || !trGateCounts(gate)) continue;
        const uint16_t mterm = dboMtermTerm(term);
        if (mterm == db0Mterm) continue;
        bool register_ = false;
        uint32_t inner = 0;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg && inner++ < dbMainBlock.SuggUsed; s = dbnMtermSugg(s)) {
            const uint16_t mport = dboMportSugg(s);
            if (mport != db0Mport && trIsRegisterOutputType(dbgMportType(mport), endType)) {
                register_ = true;
                break;
            }
        }
        if (!register_) continue;
        /* a terminal inside a user's firm embedded block is not the register's */
        const bool firm = dbIsUserFirmZeb() && dbgNetFirmZeb(net) && (!dbgNetConnectsFirm(net) || dbgGateFirmZeb(gate));
        // Without a user firm block, the first register gate is returned at once. With one, a firm
        // net that does not connect the block is skipped whatever its gate, while a net that
        // connects it loses only gates that are firm themselves.
        if (!firm) return gate;
    }
    return db0Gate;
}

// This and the next two functions forward to the same lookup, so the cell itself, not the function
// called, decides which clock input is found.
uint32_t trLogicCellClockNet(uint16_t cell) { return trGetInputClockNetOfCell(cell); }

uint32_t trIOCellClockNet(uint16_t cell) { return trGetInputClockNetOfCell(cell); }

uint32_t trMulvaneClockNet(uint16_t cell) { return trGetInputClockNetOfCell(cell); }

static const char *trName(uint32_t sym) { return dbSymText(sym); }

// The header waits for the first row, so an empty section has none. The flag belongs to the caller
// and has to be the same variable for all rows of a section, the RAM rows included.
void trWriteNonClockRow(bool *headerDone, uint16_t gate, const char *ownerLabel, uint16_t driverCell, uint32_t net,
                        uint16_t file)
{
    if (!*headerDone) {
        fwReportLine(file, false, true, "%-25s %-20s %-20s %-20s", "FF_INSTANCE", "OWNING_CELL", "DRIVING_CELL",
                     "DRIVING_NET");
        utFprintf(file, "\n");
        *headerDone = true;
    }
    fwReportLine(file, false, false, "%-25s %-20s %-20s %-20s", trName(dbgGateNameSym(gate)), ownerLabel,
                 trName(dbgMcellNameSym(dboMcellCell(driverCell))), trName(dbgNetNameSym(net)));
}

/* The cell driving the net when it is a non-clock cell, else none. */
static uint16_t trNonClockDriver(uint32_t net)
{
    // db0Cell stands for several outcomes alike: no driving port, no existing cell behind it, or a
    // driver that is a clock source. Callers write no row for any of them.
    const uint32_t port = dbqNetDriverPort(net);
    if (port == db0Port) return db0Cell;
    const uint16_t cell = dboCellPort(port);
    if (cell == db0Cell || !dbtCellExists(cell)) return db0Cell;
    return trIsNonClockMcellType(dbqCellMcellType(cell)) ? cell : db0Cell;
}

// The two clocks are judged separately: with RCLK driven by a logic cell and WCLK by a clock
// network, one row is written and the result is true.
bool trWriteRamClockRows(uint16_t cell, uint16_t gate, bool *headerDone, uint16_t file)
{
    bool written = false;
    for (uint32_t type : {(uint32_t)DB_MPORT_RAM_RCLK, (uint32_t)DB_MPORT_RAM_WCLK}) {
        const uint32_t port = dbqCellPortOfType(cell, type);
        const uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
        if (!trNetCounts(net)) continue;
        const uint16_t driver = trNonClockDriver(net);
        if (driver == db0Cell) continue;
        trWriteNonClockRow(headerDone, gate, "RAM", driver, net, file);
        written = true;
    }
    return written;
}

// Visits every net, finds the register gate driving it, then the clock net of that gate's cell and
// the driver of the clock net. A row appears only if the last step yields a non-clock cell.
void trWriteFFsClockedByNonClockCells(uint16_t file)
{
    fwReportLine(file, true, true, "Flip-flops clocked by non-clock cells ");
    utFprintf(file, "\n\n");
    bool headerDone = false;
    // Only the last cell of each kind is remembered, so listing a cell once relies on its output
    // nets not being interleaved with those of another cell of the same kind.
    uint16_t lastRam = db0Cell, lastMulvane = db0Cell;
    puEachNet([&](uint32_t net) {
        const uint32_t endType = dbgNetEndType(net);
        if (endType != FW_END_FLIP_FLOP && endType != FW_END_RAM_READ && endType != FW_END_MULVANE_OUT) return;
        const uint16_t gate = trRegisterGateOfNet(net, endType);
        if (gate == db0Gate) return;
        const uint16_t cell = dboCellGate(gate);
        if (cell == db0Cell || !dbtCellExists(cell) || dbgCellUsage(cell) == 0) return;
        // Flip-flops are exempt because one logic cell can drive several register outputs (QZ and
        // Q2Z), each with its own row.
        if (endType != FW_END_FLIP_FLOP && (cell == lastRam || cell == lastMulvane)) return;
        const char *gateName = trName(dbgGateNameSym(gate));
        const char *label = nullptr;
        uint32_t clockNet = db0Net;
        switch (dbqCellMcellType(cell)) {
        case DB_MCELL_LOGIC:
            label = "LOGIC";
            clockNet = trLogicCellClockNet(cell);
            break;
        case DB_MCELL_BIDIR:
            label = "BIDIR";
            clockNet = trIOCellClockNet(cell);
            break;
        case DB_MCELL_RAM:
            // The RAM writes its own rows, since it has two clocks. If none was written, clockNet
            // stays none and the RAM ends at the debug message below.
            if (trWriteRamClockRows(cell, gate, &headerDone, file)) {
                lastRam = cell;
                return;
            }
            break;
        case DB_MCELL_MULVANE:
            label = "VMB";
            clockNet = trMulvaneClockNet(cell);
            // Remembered as soon as a clock net is found, even when its driver turns out to be a
            // clock source, so the other outputs of the block are not examined again.
            if (clockNet != db0Net) lastMulvane = cell;
            break;
        // The label stays null here, which is harmless because clockNet is still none and the
        // visit returns before the label is used.
        default:
            utLogDebug("flip-flop %s of type other than LOGIC/RAM/VMB/BIDIR cell\n", gateName);
            break;
        }
        if (clockNet == db0Net) {
            utLogDebug("flip-flop %s without clock net\n", gateName);
            return;
        }
        const uint16_t driver = trNonClockDriver(clockNet);
        if (driver != db0Cell) trWriteNonClockRow(&headerDone, gate, label, driver, clockNet, file);
    });
    // The header flag doubles as the record of whether any row was written.
    if (!headerDone) utFprintf(file, "No such FFs exist in the design");
    utFprintf(file, "\n\n\n");
}
