/*
** puselect.cpp -- the path analyzer's settings and the start and stop
** selection (puselect.h).
*/
#include "pu/puselect.h"

#include <vector>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dmfn/dmfn.h"
#include "fw/fwrundc.h"
#include "fp/fputil.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pu/pucommands.h"
#include "pu/puddr.h"
#include "pu/puwalk.h"

/* ---- life ---- */

void puInit(void)
{
    if (!puIsOpen()) {
        puStart();
        // puStart leaves the module without an Options record, and the setters below need record
        // 0.
        pucOptions();
    }
    // Covers a module that was already open but had no record yet.
    if (puPathAnalyzerUIBlock.OptionsUsed == 0) pucOptions();
    pusOptionsFindMax(PU_OPTIONS, 1);
    // Both default bounds let paths through: no delay of 0 or more is below 0 in the FindMax mode,
    // and in the other mode a delay must exceed 1.0e6 to fall outside.
    pusOptionsMaxDelay(PU_OPTIONS, 0.0);
    pusOptionsMinDelay(PU_OPTIONS, PU_DEFAULT_MIN_DELAY);
    pusOptionsShowConstrained(PU_OPTIONS, 1);
    pusOptionsCaseSensitive(PU_OPTIONS, 0);
    pusOptionsClockTypesConstraint(PU_OPTIONS, 0);
    pusOptionsRun(PU_OPTIONS, 0);
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    if (tool != db0Tool) dbSetOptIntVal(tool, "MaxPaths", PU_MAX_PATHS);
    // Runs ahead of the end types and the clearing of flags, so both work on the nets as this step
    // leaves them.
    fwRunPostPackFN(0, 1, 0);
    fpRegisterNetTypesReset();
    // Later calls reuse the end types for as long as the flag stays set, so code that changes them
    // must also clear it.
    if (!fpNetTypesChecked) {
        fwSetNetEndTypes();
        fpNetTypesChecked = 1;
    }
    puEachNet([](uint32_t n) {
        pusNetStartSet(n, 0);
        pusNetStopSet(n, 0);
        pusNetStartClockTypesSet(n, 0);
        pusNetStopClockTypesSet(n, 0);
    });
    puEachZebNet([](uint32_t z) {
        pusZebNetStartSet(z, 0);
        pusZebNetStopSet(z, 0);
        pusZebNetStartClockTypesSet(z, 0);
        pusZebNetStopClockTypesSet(z, 0);
    });
}

void puClose(void)
{
    paClose();
    if (puIsOpen()) puStop();
}

/* ---- marks ---- */

void puMarkStartNets(uint32_t mask, uint8_t includeFirm)
{
    puEachNet([&](uint32_t n) {
        // Both sides are cleared on every net, matching or not. After puMarkStartNets and then
        // puMarkStopNets, StartSet is empty although the start ends were made; a following
        // puApplyStartStop would rebuild the ends from the flags and lose those starts.
        pusNetStartSet(n, 0);
        pusNetStopSet(n, 0);
        if ((dbgNetEndType(n) & mask) && (includeFirm || !puInsideFirm(n))) {
            pusNetStartSet(n, 1);
            paMarkPathStart(n);
        }
    });
}

void puMarkStopNets(uint32_t mask, uint8_t includeFirm)
{
    puEachNet([&](uint32_t n) {
        pusNetStartSet(n, 0);
        pusNetStopSet(n, 0);
        if ((dbgNetEndType(n) & mask) && (includeFirm || !puInsideFirm(n))) {
            pusNetStopSet(n, 1);
            paMarkPathStop(n);
        }
    });
}

/* ---- selections ---- */

/* A RAM output that no path may begin or end at: no driver, or read
   asynchronously from a RAM whose write clock is tied to a supply. */
static bool puRamRejected(uint32_t net)
{
    uint32_t port = dbqNetDriverPort(net);
    if (port == db0Port) return true;
    uint16_t cell = dboCellPort(port);
    // A driver without a cell, or a cell not read asynchronously, is accepted; puMulvaneRejected
    // below refuses a driver without a cell.
    if (cell == db0Cell || !dbtRamCellAsyncRead(cell)) return false;
    // The call needs a place for the port it reports; the value is not used here.
    uint32_t clockPort = db0Port;
    return dbtRamCellWriteClockConst(cell, &clockPort);
}

/* An arithmetic-block output: a driver whose cell decodes as select mode 1. */
static bool puMulvaneRejected(uint32_t net)
{
    uint32_t port = dbqNetDriverPort(net);
    if (port == db0Port) return true;
    uint16_t cell = dboCellPort(port);
    return cell == db0Cell || !dbtMulvaneCellSelMode1(cell);
}

/* The filters of one side: false when the net is left as it is. */
static bool puPassesFilters(uint32_t net, uint32_t mask, bool starts)
{
    uint32_t type = dbgNetEndType(net);
    uint32_t padMask = starts ? FW_END_INPUT_PAD : FW_END_OUTPUT_PAD;
    if (puInsideFirm(net)) return false;
    // The mask is compared as a whole, so the pad exceptions hold for the pad bit alone. A mask
    // that joins the pad bit with another bit gets past both of them.
    if (mask == padMask && dbIsUserFirmZeb() && (type & (starts ? FW_END_FIRM_INPUT : FW_END_FIRM_OUTPUT)))
        return false;
    if (mask == padMask && puPartHasHardBlock(dbPart) && (type & (starts ? FW_END_HARD_PAD_IN : FW_END_HARD_PAD_OUT)))
        return false;
    if ((type & mask) == 0) return false;
    if (starts && mask == FW_END_FLIP_FLOP && (type & FW_END_OUTPUT_PAD)) return false;
    // The driver tests stand after the end-type test, so the driver port and cell are looked up
    // just for nets that carry the bit.
    if (mask == FW_END_RAM_READ && puRamRejected(net)) return false;
    if (mask == FW_END_MULVANE_OUT && puMulvaneRejected(net)) return false;
    return true;
}

static void puSelectNets(uint32_t mask, uint8_t value, bool starts)
{
    bool throughClocks = puPathAnalyzerUIBlock.OptionsUsed > 0 && pugOptionsClockTypesConstraint(PU_OPTIONS);
    puEachNet([&](uint32_t n) {
        if (!puPassesFilters(n, mask, starts)) return;
        // Clocks restrict adding only. Value 0 clears the flag of every net that passes the
        // filters, whatever clocks it.
        if (throughClocks && value == 1) {
            if (!puClockedByFlagged(n, starts)) return;
        }
        if (starts) pusNetStartSet(n, value);
        else pusNetStopSet(n, value);
    });
}

void puSelectStartNets(uint32_t mask, uint8_t value)
{
    puSelectNets(mask, value, true);
}

void puSelectStopNets(uint32_t mask, uint8_t value)
{
    puSelectNets(mask, value, false);
}

void puSelectZebNetStarts(uint8_t value)
{
    if (!dbIsUserFirmZeb()) return;
    puEachZebNet([&](uint32_t z) { pusZebNetStartSet(z, value); });
}

void puSelectZebNetStops(uint8_t value)
{
    if (!dbIsUserFirmZeb()) return;
    puEachZebNet([&](uint32_t z) { pusZebNetStopSet(z, value); });
}

void puClearNetStartStop(void)
{
    // The two clock-type flags are kept, so the starts and stops can still be derived from the
    // clocks afterwards.
    puEachNet([](uint32_t n) {
        pusNetStartSet(n, 0);
        pusNetStopSet(n, 0);
    });
}

void puClearZebNetStartStop(void)
{
    puEachZebNet([](uint32_t z) {
        pusZebNetStartSet(z, 0);
        pusZebNetStopSet(z, 0);
    });
}

/* ---- ends from the flags ---- */

void puApplyStartStop(void)
{
    // Comes first so that ends of an earlier call do not remain beside the new ones.
    paResetStartStop();
    bool anyStart = false, anyStop = false;
    puEachZebNet([&](uint32_t z) {
        if (pugZebNetStartSet(z)) {
            paMarkZebNetStart(z);
            anyStart = true;
        }
        if (pugZebNetStopSet(z)) {
            paMarkZebNetStop(z);
            anyStop = true;
        }
    });
    // Masks and names never select a net inside the firm block, so its registers and RAM outputs
    // become ends here. One marked ZebNet is enough to bring in all of them.
    if (anyStart || anyStop) {
        puEachNet([&](uint32_t n) {
            if (puIsSupply(n) || !puInsideFirm(n)) return;
            if ((dbgNetEndType(n) & (FW_END_FLIP_FLOP | FW_END_RAM_READ)) == 0) return;
            // The sides stay apart: if ZebNets were marked as starts only, the inner nets become
            // starts but not stops. Their flags are not written, only their ends are made.
            if (anyStart) paMarkPathStart(n);
            if (anyStop) paMarkPathStop(n);
        });
    }
    puEachNet([](uint32_t n) {
        if (puIsSupply(n)) return;
        if (pugNetStartSet(n)) paMarkPathStart(n);
        if (pugNetStopSet(n)) paMarkPathStop(n);
    });
}
