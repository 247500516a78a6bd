/*
** triodumps.cpp -- the debugging dumps of the pads with IO registers:
** pads.dat (which pads use registers), setup.dat (pad-to-register and
** clock-to-register delays and the setup of each input-register pad) and
** clk2out.dat (clock-to-out delay texts of the output-register pads), with
** the IoPinReg records and their bulk searches.
**
** Each record keeps its register's clock net in ClkNet, and the
** clock-to-register search runs from the clocks to the register nets, so
** that every input-register pad reached by its clock gets its ClkToFF.  A
** dump whose file cannot be opened is skipped with a warning.
*/
#include "tr/triopins.h"

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pa/patext.h"
#include "pu/puddr.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/trstore.h"

#define TR_TEXT 512 /* bytes of a formatted text */

/* The dump file opened for writing; UT_NO_FILE, with a warning, when it cannot be. */
static uint16_t trOpenDump(const char *name)
{
    const uint16_t file = utFopenReplace(name, "w");
    if (file == UT_NO_FILE) utWarning("Error opening dump file %s.", name);
    return file;
}

static void trDumpText(uint16_t file, const char *format, const char *text)
{
    if (file != UT_NO_FILE) utFprintf(file, format, text);
}

static bool trRegInputSide(uint32_t r) { return trgIoPinRegType(r) == TR_REG_INPUT || trgIoPinRegType(r) == TR_REG_BOTH; }
static bool trRegOutputSide(uint32_t r)
{
    return trgIoPinRegType(r) == TR_REG_PAD_OUTPUT || trgIoPinRegType(r) == TR_REG_BOTH;
}

uint32_t trNewIoPinReg(uint16_t cell, uint32_t padNet, const char *ioStdText, uint16_t file)
{
    const uint32_t r = trCreateIoPinReg();
    const uint16_t pin = dboPinICell(cell);
    trsIoPinRegName(r, dbtPinExists(pin) ? dbgPinNameSym(pin) : db0Sym);
    trsIoPinRegIpNet(r, padNet);
    trsIoPinRegSignal(r, dbgNetNameSym(padNet));
    trsIoPinRegFfUse(r, dbBuildSym("USED"));
    trsIoPinRegIoStd(r, dbBuildSym(ioStdText));
    int32_t kind = -1;
    const uint32_t regNet = trGetIoRegisterNet(cell, &kind);
    if (!trNetCounts(regNet)) return r;
    trsIoPinRegType(r, (uint16_t)kind);
    trsIoPinRegOutFFNet(r, regNet);
    /* the register's clock: an INPUT cell's clock input is not a query's business */
    if (dbqCellMcellType(cell) == DB_MCELL_BIDIR) trsIoPinRegClkNet(r, trGetClockNetOfCell(cell));
    const char *name = dbSymText(dbgNetNameSym(padNet));
    if (kind == TR_REG_INPUT) trDumpText(file, "\nINPAD - %s", name);
    else if (kind == TR_REG_PAD_OUTPUT) trDumpText(file, "\nOUTPAD - %s", name);
    else if (kind == TR_REG_BOTH) trDumpText(file, "\nBIDIR - %s", name);
    return r;
}

void trWritePadsDat(void)
{
    const uint16_t file = trOpenDump("pads.dat");
    char ioStd[TR_TEXT];
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        const uint32_t type = dbqCellMcellType(cell);
        if (dbgCellUsage(cell) == 0 || (type != DB_MCELL_INPUT && type != DB_MCELL_BIDIR)) continue;
        trIoStandardText(cell, ioStd, sizeof ioStd);
        const uint32_t padNet = trGetPadNet(cell);
        if (padNet == db0Net || dbgCurrentFamilyType() == 7) continue;
        if (trIoRegisterCount(cell) == 0) trNewUnusedIoPin(cell, padNet, ioStd, TR_PAD_INPUT);
        else trNewIoPinReg(cell, padNet, ioStd, file);
    }
    if (file != UT_NO_FILE) utFclose(file);
}

uint32_t trFindIoPinReg(uint32_t a, uint32_t b, uint32_t which)
{
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
        const uint32_t first = which == 0 ? trgIoPinRegIpNet(r) : which == 1 ? trgIoPinRegClkNet(r) : tr0Net;
        if (first != tr0Net && first == a && trgIoPinRegOutFFNet(r) == b) return r;
    }
    return tr0IoPinReg;
}

uint32_t trFindClockToOutIoPinReg(uint32_t path)
{
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r))
        if (trPathMatchesEnds(path, tr0Net, trgIoPinRegIpNet(r), 1)) return r;
    return tr0IoPinReg;
}

/* Pad to register: the input-register pads' pad nets to their register nets. */
bool trMarkPadToRegisterPaths(void)
{
    trResetStartStop();
    uint32_t n = 0;
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
        if (!trRegInputSide(r) || trgIoPinRegOutFFNet(r) == tr0Net) continue;
        trMarkStartNet(trgIoPinRegIpNet(r));
        trMarkStopNet(trgIoPinRegOutFFNet(r));
        n++;
    }
    trFindPaths(1, trSearchCount(n, n), 0);
    trIoSearchesCut(true);
    return trListedPathCount() > 0;
}

/* Clock to register: the clocks to the input-register pads' register nets. */
bool trMarkClockToPadPaths(void)
{
    trResetStartStop();
    const uint32_t starts = trMarkClockStarts();
    uint32_t stops = 0;
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
        if (!trRegInputSide(r) || !trNetCounts(trgIoPinRegOutFFNet(r))) continue;
        trMarkStopNet(trgIoPinRegOutFFNet(r));
        stops++;
    }
    trFindPaths(0, trSearchCount(starts, stops), 0);
    trIoSearchesCut(true);
    return trListedPathCount() > 0;
}

/* Clock to out: the clocks to the output-register pads' register nets. */
bool trMarkClockToOutputRegisterPaths(void)
{
    trResetStartStop();
    const uint32_t starts = trMarkClockStarts();
    uint32_t stops = 0;
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
        if (!trRegOutputSide(r) || trgIoPinRegOutFFNet(r) == tr0Net) continue;
        trMarkStopNet(trgIoPinRegOutFFNet(r));
        stops++;
    }
    trFindPaths(1, trSearchCount(starts, stops), 0);
    trIoSearchesCut(true);
    return trListedPathCount() > 0;
}

void trWriteSetupDat(void)
{
    const uint16_t file = trOpenDump("setup.dat");
    if (file != UT_NO_FILE) utFputs("\n\nPadToFF\t\tClkToFF\t\tSetupTime\n\n", file);
    for (uint32_t r = trPT_.IoPinRegFirst; r != tr0IoPinReg; r = trnIoPinReg_(r)) {
        if (!trRegInputSide(r)) continue;
        trsIoPinRegSetup(r, trgIoPinRegPadToFF(r) - trgIoPinRegClkToFF(r));
        if (file != UT_NO_FILE)
            utFprintf(file, "\n%f\t\t%f\t\t\t%f", trgIoPinRegPadToFF(r), trgIoPinRegClkToFF(r), trgIoPinRegSetup(r));
    }
    if (file == UT_NO_FILE) return;
    utFputs("\n\n", file);
    utFclose(file);
}

void trWriteClk2OutDat(void)
{
    const uint16_t file = trOpenDump("clk2out.dat");
    if (file != UT_NO_FILE) utFputs("\n\nClk2Out Time\n\n", file);
    trEachListedPath([&](uint32_t path) {
        const uint32_t r = trFindClockToOutIoPinReg(path);
        if (r == tr0IoPinReg) return;
        trsIoPinRegClk2Out(r, trPathDelayValue(path));
        char text[PA_TEXT_SIZE];
        paFormatPathDelay(path, text, sizeof text);
        trDumpText(file, "\n%s", text);
    });
    if (file == UT_NO_FILE) return;
    utFputs("\n\n", file);
    utFclose(file);
}

void trCollectPadToFF(void)
{
    trEachListedPath([](uint32_t path) {
        if (!trPathInSelection(path)) return;
        const uint32_t r = trFindIoPinReg(trPathStartNet(path), trPathStopNet(path), 0);
        if (r != tr0IoPinReg) trsIoPinRegPadToFF(r, trPathDelayValue(path));
    });
}

void trCollectClkToFF(void)
{
    trEachListedPath([](uint32_t path) {
        if (!trPathInSelection(path)) return;
        const uint32_t r = trFindIoPinReg(trPathStartNet(path), trPathStopNet(path), 1);
        if (r != tr0IoPinReg) trsIoPinRegClkToFF(r, trPathDelayValue(path));
    });
}

void trComputeIoPinRegTimes(void)
{
    trIoSearchesCut(false);
    if (trMarkPadToRegisterPaths()) {
        trCollectPadToFF();
        if (trMarkClockToPadPaths()) trCollectClkToFF();
    }
    trWriteSetupDat();
    if (trMarkClockToOutputRegisterPaths()) trWriteClk2OutDat();
    /* the dumps are no report: the log says when their figures rest on a cut search */
    if (const uint32_t paths = trIoSearchesCut(false)) trNoteCutSearch(UT_NO_FILE, "IO register timing", paths);
}
