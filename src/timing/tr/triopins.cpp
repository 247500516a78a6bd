/*
** triopins.cpp -- the IO pin information section: the classification of
** IO cells, the single path searches, the clock net of an IO register,
** the IoPin records of pads without IO registers and the rows of both
** record kinds.
*/
#include "tr/triopins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pa/patext.h"
#include "pu/puddr.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/trstore.h"

#define TR_TEXT 512 /* bytes of a formatted text */

// A cell number of db0Cell gives type 0 without asking the database, so the result of
// trNetDriverCell can be passed in unchecked.
static uint32_t trMcellType(uint16_t cell) { return cell == db0Cell ? 0 : dbqCellMcellType(cell); }

/* The cell's port of its master's port of the name; none when the master has no such port. */
static uint32_t trCellPort(uint16_t cell, const char *name)
{
    // Two lookups are needed because names belong to the master: the name finds the master's port,
    // and that port finds the one on this cell. Both ways of failing must end in db0Port, which is
    // what callers test.
    const uint16_t mport = dbqMportMcellName(dboMcellCell(cell), name);
    return mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
}

/* The net of the port, none without the port. */
static uint32_t trPortNet(uint16_t cell, const char *name)
{
    const uint32_t port = trCellPort(cell, name);
    return port == db0Port ? db0Net : dboNetPort(port);
}

// Stricter than trHasNet: a port tied to VCC or GND has a net but does not count as connected. The
// classification tests below depend on which of the two is asked.
static bool trConnected(uint16_t cell, const char *name) { return trNetCounts(trPortNet(cell, name)); }

// Folds a missing port, a missing net and a supply net into db0Net, so callers need a single
// comparison.
static uint32_t trConnectedNet(uint16_t cell, const char *name)
{
    const uint32_t net = trPortNet(cell, name);
    return trNetCounts(net) ? net : db0Net;
}

// A port tied to VCC or GND passes here, unlike in trConnected.
static bool trHasNet(uint16_t cell, const char *name) { return dbtNetExists(trPortNet(cell, name)); }

static bool trOnSupply(uint16_t cell, const char *name)
{
    const uint32_t net = trPortNet(cell, name);
    // The db0Net test comes first so that a port without a net cannot match a supply net that is
    // itself db0Net.
    return net != db0Net && (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign));
}

static const char *trSymText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

/* ---- IO-cell classification ---- */

uint32_t trGetPadNet(uint16_t cell)
{
    const uint32_t type = trMcellType(cell);
    if (type != DB_MCELL_BIDIR && type != DB_MCELL_INPUT) return db0Net;
    return trConnectedNet(cell, "IP");
}

// A supply net on IC does not count as a clock. For the parts counted this way, trIoRegisterCount
// turns this answer directly into 1 or 0 registers.
bool trIoRegisterClockUsed(uint16_t cell)
{
    const uint32_t port = trCellPort(cell, "IC");
    return port != db0Port && dbgMportDirection(dboMportPort(port)) == 1 && trNetCounts(dboNetPort(port));
}

bool trInputCellUsed(uint16_t cell) { return trConnected(cell, "IP") && (trHasNet(cell, "IZ") || trHasNet(cell, "IN")); }

bool trIoCellReceivesPad(uint16_t cell)
{
    // A used INPUT cell is accepted whatever the family; the family rules below decide for BIDIR
    // cells and for INPUT cells that fail trInputCellUsed.
    if (trMcellType(cell) == DB_MCELL_INPUT && trInputCellUsed(cell)) return true;
    if (!trConnected(cell, "IP")) return false;
    const uint32_t family = dbgCurrentFamilyType();
    // Family 1 needs the selector tied to a supply as well as a connected IZ; an ISEL driven by
    // ordinary logic fails the test.
    if (family == 1) return trOnSupply(cell, "ISEL") && trConnected(cell, "IZ");
    if (family >= 2 && family <= 6) return trConnected(cell, "IZ") || trConnected(cell, "IQ");
    return family == 7;
}

bool trIoCellDrivesPad(uint16_t cell)
{
    if (!trConnected(cell, "IP")) return false;
    const uint32_t family = dbgCurrentFamilyType();
    // OQI may itself sit on VCC or GND here, since trHasNet accepts supply nets; a pad driven with
    // a constant still counts as driven.
    if (family == 1) return trHasNet(cell, "OQI") && trOnSupply(cell, "OSEL");
    if (family >= 2 && family <= 7) return trOnSupply(cell, "IE");
    return false;
}

bool trIoCellIsBidir(uint16_t cell)
{
    // Both one-sided tests must hold before the family's own condition is looked at, so a
    // connected IP is already certain below.
    if (!trIoCellReceivesPad(cell) || !trIoCellDrivesPad(cell)) return false;
    const uint32_t family = dbgCurrentFamilyType();
    if (family == 1) return trConnected(cell, "IE") && trOnSupply(cell, "ESEL");
    if (family >= 2 && family <= 7) return trHasNet(cell, "I1") && trHasNet(cell, "I2");
    return false;
}

int32_t trIoPadKind(uint16_t cell)
{
    // The bidirectional test has to come first: such a cell also passes the receive and drive
    // tests and would otherwise be reported as an input.
    if (trIoCellIsBidir(cell)) return TR_PAD_BIDIR;
    if (trIoCellReceivesPad(cell)) return TR_PAD_INPUT;
    if (trIoCellDrivesPad(cell)) return TR_PAD_OUTPUT;
    return TR_PAD_NONE;
}

/* Parts whose IO register is read through IQ and clocked through IC. */
static bool trIqRegisterPart(void) { return dbtPartIsT3Family(dbPart) || dbgCurrentFamilyType() == 6; }

// Writes *kind only when a net is found. Callers must therefore initialise it, as trIoPinOfCell
// does with -1, and check the returned net before relying on it.
uint32_t trGetIoRegisterNet(uint16_t cell, int32_t *kind)
{
    if (trIqRegisterPart()) {
        const uint32_t net = trConnectedNet(cell, "IQ");
        if (net != db0Net) *kind = TR_REG_INPUT;
        return net;
    }
    if (dbgCurrentFamilyType() != 1) return db0Net;
    // The order of the three lookups decides the kind. A connected IQQ wins over IP, and OQQ is
    // consulted only when neither is connected. For example, with IQQ, OQI and OQQ all connected
    // the kind is TR_REG_BOTH; without OQI it is TR_REG_INPUT.
    if (const uint32_t net = trConnectedNet(cell, "IQQ"); net != db0Net) {
        *kind = trConnected(cell, "OQI") && trConnected(cell, "OQQ") ? TR_REG_BOTH : TR_REG_INPUT;
        return net;
    }
    if (const uint32_t net = trConnectedNet(cell, "IP"); net != db0Net) {
        *kind = TR_REG_PAD_OUTPUT;
        return net;
    }
    if (const uint32_t net = trConnectedNet(cell, "OQQ"); net != db0Net) {
        *kind = TR_REG_OUTPUT;
        return net;
    }
    return db0Net;
}

uint32_t trGetIoPadSideNet(uint16_t cell, int32_t kind)
{
    if (kind == TR_REG_INPUT || kind == TR_REG_BOTH) return trConnectedNet(cell, "IP");
    if (kind == TR_REG_PAD_OUTPUT || kind == TR_REG_OUTPUT) return trConnectedNet(cell, "OQI");
    return db0Net;
}

/* ---- single searches ---- */

bool trPathMatchesEnds(uint32_t path, uint32_t startNet, uint32_t stopNet, uint32_t mode)
{
    // Modes 0 and 3 compare the net numbers at both ends. Any other mode works on the formatted
    // end text, which must contain "Tco" and the stop net's name; startNet takes no part then.
    if (mode == 0 || mode == 3) return trPathStartNet(path) == startNet && trPathStopNet(path) == stopNet;
    char ends[PA_TEXT_SIZE];
    paFormatPathEnds(path, ends, sizeof ends);
    return strstr(ends, "Tco") != nullptr && dbtNetExists(stopNet) &&
           strstr(ends, dbSymText(dbgNetNameSym(stopNet))) != nullptr;
}

double trPathDelayValue(uint32_t path)
{
    char text[PA_TEXT_SIZE];
    paFormatPathDelay(path, text, sizeof text);
    // strtod stops at the first character that cannot belong to a number, so a trailing unit is
    // ignored. A text that does not begin with a number reads as 0. The value carries the rounding
    // of the text, so sums and differences agree with the printed delays.
    return strtod(text, nullptr);
}

void trMarkStartNet(uint32_t net)
{
    paMarkPathStart(net);
    pusNetStartSet(net, 1);
}

void trMarkStopNet(uint32_t net)
{
    paMarkPathStop(net);
    pusNetStopSet(net, 1);
}

uint32_t trListedPathCount(void)
{
    // The list may not exist, in which case the count is 0; callers check it before asking
    // trListedPath for an entry.
    const uint32_t list = paCurrentPathList;
    return patPathListExists(list) ? pagPathListPaths(list) : 0;
}

uint32_t trListedPath(uint32_t i) { return paxPathListPath(paCurrentPathList, i); }

double trPathDelayBetween(uint32_t startNet, uint32_t stopNet, uint32_t mode)
{
    /* a missing end has no path between its ends */
    if (!dbtNetExists(startNet) || !dbtNetExists(stopNet)) return -1.0;
    // Old marks must go before the new ones are set, or ends of an earlier search would take part
    // in this one. The search replaces the marks of its caller, so a bulk search cannot be
    // prepared before this call and run after it.
    trResetStartStop();
    trMarkStartNet(startNet);
    trMarkStopNet(stopNet);
    trFindPaths(1, 1, 3);
    // No path gives 0.0, not a negative value. Callers that reject results below 0 thus go on with
    // a zero delay, and only missing nets or wrong ends stop them.
    if (trListedPathCount() == 0) return 0.0;
    const uint32_t path = trListedPath(0);
    if (!trPathMatchesEnds(path, startNet, stopNet, mode)) return -1.0;
    return trPathDelayValue(path);
}

bool trIsDesignClockNet(uint32_t net)
{
    // Rejected up front, so that a clock without a net cannot make db0Net look like a clock net.
    if (net == db0Net) return false;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c))
        if (dboNetClock(c) == net) return true;
    return false;
}

// Walks back from the register's clock port to the cell driving it and, for HSCK types, one cell
// further to the source of its input. Except where trGetClockNetOfCell takes over, the net reached
// is returned only if it belongs to one of the design's clocks; every dead end gives db0Net.
uint32_t trGetIoRegisterClockNet(uint16_t cell)
{
    uint32_t port;
    if (!trIqRegisterPart()) {
        port = trCellPort(cell, "IQC");
        // HWCLK is the fallback both when the master has no IQC port and when IQC is there but
        // unconnected. The shared test below then checks whichever port was chosen.
        if (port == db0Port || !trNetCounts(dboNetPort(port))) port = trCellPort(cell, "HWCLK");
    } else {
        port = trCellPort(cell, "IC");
    }
    if (port == db0Port || !trNetCounts(dboNetPort(port))) return db0Net;
    // A net without a driver yields db0Cell, whose type 0 is handled by trMcellType, so no
    // separate test stands here.
    const uint16_t driver = trNetDriverCell(dboNetPort(port));
    uint32_t found = db0Port;
    switch (trMcellType(driver)) {
    case DB_MCELL_CLOCK:
    case DB_MCELL_HWCLOCK:
        found = trCellPort(driver, "IP");
        break;
    case DB_MCELL_HSCK:
    case DB_MCELL_HSCKMUX: {
        const uint32_t input = trHsckInputNet(driver);
        if (!trNetCounts(input)) {
            // Without a connected input there is no source to follow, so the register's own clock
            // port is kept; its net must still pass the design clock test at the end.
            found = port;
            break;
        }
        const uint16_t source = trNetDriverCell(input);
        const uint32_t sourceType = trMcellType(source);
        // Must precede the type test: db0Cell has type 0 and could otherwise be handed to
        // trGetClockNetOfCell as if it were a source.
        if (source == db0Cell) return db0Net;
        if (sourceType != DB_MCELL_BIDIR && sourceType != DB_MCELL_INPUT) {
            // The source is no pad cell, so the general clock search continues from it, beginning
            // with the visited nets cleared. Its result is returned as it is, without the design
            // clock test below.
            paClearVisitedNets();
            return trGetClockNetOfCell(source);
        }
        found = trCellPort(source, "IP");
        break;
    }
    default:
        return db0Net;
    }
    if (found == db0Port) return db0Net;
    const uint32_t net = dboNetPort(found);
    return trIsDesignClockNet(net) ? net : db0Net;
}

uint32_t trMaxSearchPaths = TR_MAX_SEARCH_PATHS;

uint32_t trSearchCount(uint32_t starts, uint32_t stops)
{
    if (starts == 0 || stops == 0) return 0;
    // Dividing the limit avoids overflow in the product. With a limit of 10000, 300 starts and 50
    // stops compare 300 with 200 and give 10000, while 40 starts and 50 stops give 2000. The zero
    // test above also keeps the division from having a zero divisor.
    return starts > trMaxSearchPaths / stops ? trMaxSearchPaths : starts * stops;
}

uint32_t trIoRegisterCount(uint16_t cell)
{
    const uint32_t family = dbgCurrentFamilyType();
    uint16_t count = 0;
    // Only family 1 has its registers counted by the database; T3 parts and family 6 report at
    // most one, and the remaining families 0.
    if (family == 1) dbCountCellIORegs(cell, &count);
    else if (family == 6 || dbtPartIsT3Family(dbPart)) count = trIoRegisterClockUsed(cell) ? 1 : 0;
    return count;
}

void trIoStandardText(uint16_t cell, char *text, size_t size)
{
    const uint32_t bank = dboIOBankCell(cell);
    if (!dbtIOBankExists(bank)) {
        snprintf(text, size, "%s", "N/A");
        return;
    }
    // The extra zeroed byte keeps the name terminated even when DB_IO_NAME_SIZE characters are
    // filled in.
    char name[DB_IO_NAME_SIZE + 1] = {};
    dbgIOStandardName(name, dbgIOBankStandard(bank));
    snprintf(text, size, "%s", name);
}

/* ---- records and rows ---- */

static uint32_t trPinNameSym(uint16_t cell)
{
    const uint16_t pin = dboPinICell(cell);
    return dbtPinExists(pin) ? dbgPinNameSym(pin) : db0Sym;
}

uint32_t trNewIoPinRow(int32_t padKind, double setup, double clockToOut, uint16_t cell, uint32_t net,
                       const char *ioStdText, const char *ffUseText)
{
    const uint32_t pin = trCreateIoPin();
    trsIoPinCell(pin, cell);
    trsIoPinName(pin, trPinNameSym(cell));
    trsIoPinSignal(pin, dbtNetExists(net) ? dbgNetNameSym(net) : db0Sym);
    trsIoPinIoStd(pin, dbBuildSym(ioStdText));
    trsIoPinFfUse(pin, dbBuildSym(ffUseText));
    // The cast turns TR_PAD_NONE into 65535, so code reading the record back must not compare it
    // with -1.
    trsIoPinType(pin, (uint16_t)padKind);
    trsIoPinSetup(pin, setup);
    trsIoPinClk2Out(pin, clockToOut);
    return pin;
}

uint32_t trNewUnusedIoPin(uint16_t cell, uint32_t padNet, const char *ioStdText, int32_t padKind)
{
    return trNewIoPinRow(padKind, 0.0, 0.0, cell, padNet, ioStdText, "NOT USED");
}

/* A time of a row: "%7.4g ns " above 0, else N/A in seven characters. */
static void trTimeText(double time, char *text, size_t size)
{
    // A time of exactly 0 counts as no time, which is why records created with 0.0 print N/A. A
    // time of 3.25 prints as "   3.25 ns ".
    if (time > 0) snprintf(text, size, "%7.4g ns ", time);
    else snprintf(text, size, "%7s", "N/A");
}

static void trWriteRow(uint16_t file, const char *name, const char *signal, const char *ioStd, const char *ffUse,
                       const char *setup, const char *clockToOut)
{
    // The widths are minimums: a longer name is not cut but pushes the columns after it to the
    // right.
    fwReportLine(file, false, false, "%-10s %-20s %-15s %-20s %-18s %-20s", name, signal, ioStd, ffUse, setup,
                 clockToOut);
}

void trWriteIoPinRows(uint16_t file, uint32_t which)
{
    char setup[TR_TEXT], clockToOut[TR_TEXT];
    // The buffers are refilled for each record, so no time carries over from the row before. A
    // value of which other than the two defined ones writes nothing.
    if (which == TR_ROWS_IOPINREG) {
        for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
            trTimeText(trgIoPinRegSetup(r), setup, sizeof setup);
            trTimeText(trgIoPinRegClk2Out(r), clockToOut, sizeof clockToOut);
            trWriteRow(file, trSymText(trgIoPinRegName(r)), trSymText(trgIoPinRegSignal(r)),
                       trSymText(trgIoPinRegIoStd(r)), trSymText(trgIoPinRegFfUse(r)), setup, clockToOut);
        }
    } else if (which == TR_ROWS_IOPIN) {
        for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p)) {
            trTimeText(trgIoPinSetup(p), setup, sizeof setup);
            trTimeText(trgIoPinClk2Out(p), clockToOut, sizeof clockToOut);
            trWriteRow(file, trSymText(trgIoPinName(p)), trSymText(trgIoPinSignal(p)), trSymText(trgIoPinIoStd(p)),
                       trSymText(trgIoPinFfUse(p)), setup, clockToOut);
        }
    }
}

/* The row of one used pad cell with a connected pad net, or its IoPin
   record when it uses no IO register. */
static void trIoPinOfCell(uint16_t cell, uint32_t padNet, const char *ioStd, uint16_t file)
{
    char setup[TR_TEXT], clockToOut[TR_TEXT];
    snprintf(setup, sizeof setup, "%7s", "N/A");
    snprintf(clockToOut, sizeof clockToOut, "%7s", "N/A");
    const char *pinName = trSymText(trPinNameSym(cell));
    const char *signal = dbSymText(dbgNetNameSym(padNet));
    // Family 7 is answered before any register lookup or search, and its row is written at once.
    if (dbgCurrentFamilyType() == 7) {
        snprintf(setup, sizeof setup, "%5s", "N/A");
        snprintf(clockToOut, sizeof clockToOut, "%5s", "N/A");
        trWriteRow(file, pinName, signal, ioStd, "NOT AVAILABLE", setup, clockToOut);
        return;
    }
    if (trIoRegisterCount(cell) == 0) {
        // No row is written here. The pad is only recorded, so its row comes later, after those of
        // the pads with registers.
        trNewUnusedIoPin(cell, padNet, ioStd, trIoPadKind(cell));
        return;
    }
    int32_t kind = -1;
    const uint32_t regNet = trGetIoRegisterNet(cell, &kind);
    // From here on, each early return leaves the pad with neither a row nor a record.
    if (!trNetCounts(regNet)) return;
    const bool input = kind == TR_REG_INPUT || kind == TR_REG_BOTH;
    const bool output = kind == TR_REG_PAD_OUTPUT || kind == TR_REG_BOTH;
    double padToFF = 0;
    if (input) {
        // The delay is taken out as a number before the clock search below, which resets the marks
        // and runs a search of its own.
        padToFF = trPathDelayBetween(trGetIoPadSideNet(cell, kind), regNet, 0);
        if (padToFF < 0) return;
    }
    const uint32_t clk = trGetClockNetOfCell(cell);
    // Checked before the clock is used as a start net, for the setup and the clock-to-out search
    // alike.
    if (!trIsClockNet(clk)) return;
    if (input) {
        const double clkToFF = trPathDelayBetween(clk, regNet, 0);
        if (clkToFF < 0) return;
        // Setup is the data delay less the clock delay: 5.20 to the register and 3.10 for its
        // clock print as 2.1 ns. When the clock takes as long or longer, the row shows 0.0000 ns,
        // which keeps it apart from the N/A of a pad without an input register.
        const double time = padToFF - clkToFF;
        if (time > 0) snprintf(setup, sizeof setup, "%7.4g ns ", time);
        else snprintf(setup, sizeof setup, "%7s ns", "0.0000");
    }
    if (output) snprintf(clockToOut, sizeof clockToOut, "%7.4g ns ", trPathDelayBetween(clk, padNet, 1));
    trWriteRow(file, pinName, signal, ioStd, "USED", setup, clockToOut);
}

void trWriteIoPinInformation(uint16_t file)
{
    fwReportLine(file, true, true, "IO Pin Information");
    utFputs("\n", file);
    bool header = false;
    char ioStd[TR_TEXT];
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        const uint32_t type = trMcellType(cell);
        if (dbgCellUsage(cell) == 0 || (type != DB_MCELL_INPUT && type != DB_MCELL_BIDIR)) continue;
        trIoStandardText(cell, ioStd, sizeof ioStd);
        const uint32_t padNet = trGetPadNet(cell);
        // Cells whose pad net is missing or on a supply are passed over before the heading, so a
        // design having only such cells still gets the closing message.
        if (padNet == db0Net) continue;
        // The column heading waits for the first pad that qualifies. The flag also decides the
        // message at the end, so it records that a pad was found, not that a row was written.
        if (!header) {
            fwReportLine(file, false, true, "%-10s %-20s %-15s %-20s %-16s %-16s", "IO Pad", "SIGNAL", "IOSTANDARD",
                         "USAGE of FFs", "SETUP_TIME", "CLKTOOUT_TIME");
            utFputs("\n\n", file);
            header = true;
        }
        trIoPinOfCell(cell, padNet, ioStd, file);
    }
    if (!header) utFputs("No IO Pads exist in the design", file);
}
