/*
** triocore.cpp -- IO pad timing through the core logic: the pads without
** IO registers (IoPin records) timed in bulk searches from the pads to the
** registers, from the clocks to the registers and from the registers to
** the pads, and their rows.
*/
#include "tr/triopins.h"

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/trstore.h"

/* A register output net of this timing: end type exactly 8, 16 or 4096. */
static bool trIsRegisterEnd(uint32_t net)
{
    if (!dbtNetExists(net)) return false;
    const uint32_t type = dbgNetEndType(net);
    return type == 8 || type == 16 || type == 4096;
}

static bool trIsClockEnd(uint32_t net) { return dbtNetExists(net) && dbgNetEndType(net) == TR_CLOCK_NET_END; }

static uint32_t trIoPinNet(uint32_t pin)
{
    // A pin is tied to its net only by the signal's name, which is looked up again on each call.
    const uint32_t sym = trgIoPinSignal(pin);
    return sym == db0Sym ? db0Net : dbqNetName(dbSymText(sym));
}

// A bidirectional pad counts on both sides and so can get both a setup and a clock-to-out time.
// Both tests read the type that trMarkPadInputStarts stores, so that function has to run first.
static bool trIoPinInputSide(uint32_t pin) { return trgIoPinType(pin) == TR_PAD_INPUT || trgIoPinType(pin) == TR_PAD_BIDIR; }
static bool trIoPinOutputSide(uint32_t pin) { return trgIoPinType(pin) == TR_PAD_OUTPUT || trgIoPinType(pin) == TR_PAD_BIDIR; }

/* Every register output net of the design as stop; their number. */
static uint32_t trStopAtRegisters(void)
{
    uint32_t stops = 0;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (trIsRegisterEnd(n)) {
            trMarkStopNet(n);
            stops++;
        }
    return stops;
}

/* The search of the marked ends; whether it listed a path. */
static bool trSearchMarked(uint32_t starts, uint32_t stops)
{
    trFindPaths(1, trSearchCount(starts, stops), 0);
    // The cut state is taken right after the search, because the next search replaces it.
    trIoSearchesCut(true);
    return trListedPathCount() > 0;
}

uint32_t trFindIoPinByNet(uint32_t net)
{
    // Pins without a signal also yield db0Net, so without this test a missing net would match the
    // first such pin.
    if (net == db0Net) return tr0IoPin;
    for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p))
        if (trIoPinNet(p) == net) return p;
    return tr0IoPin;
}

// Returns the first clock record on the pin's chain for this register whose clock net is not the
// pad's own net, so a pad that is itself a clock is not timed against itself.
uint32_t trFindClk2FF(uint32_t padNet, uint32_t ffNet, uint32_t ioPin)
{
    for (uint32_t k = trfIoPinClk2FF(ioPin); k != tr0Clk2FF; k = trnIoPinClk2FF(k))
        if (trgClk2FFClkNet(k) != padNet && trgClk2FFFfNet(k) == ffNet) return k;
    return tr0Clk2FF;
}

// The setup time is the largest pad delay less clock delay over the pin's registers. Pad delays
// 7.0 and 5.0 against clock delays of 3.0 give 4.0 and 2.0, so 4.0 is returned. Registers without
// a clock record are skipped, and a result below zero leaves 0.0.
double trIoPinSetup(uint32_t ioPin)
{
    double best = 0.0;
    for (uint32_t p = trfIoPinPad2FF(ioPin); p != tr0Pad2FF; p = trnIoPinPad2FF(p)) {
        const uint32_t k = trFindClk2FF(trgPad2FFIpNet(p), trgPad2FFFfNet(p), ioPin);
        if (k == tr0Clk2FF) continue;
        const double d = trgPad2FFDelay(p) - trgClk2FFDelay(k);
        if (d > best) best = d;
    }
    return best;
}

// Here the two delays follow one another and are added: a clock delay of 3.0 and a register-to-pad
// delay of 6.0 give 9.0. The largest sum is returned, or 0.0 when no register has a clock record.
double trIoPinClockToOut(uint32_t ioPin)
{
    double best = 0.0;
    for (uint32_t f = trfIoPinFF2Pad(ioPin); f != tr0FF2Pad; f = trnIoPinFF2Pad(f)) {
        const uint32_t k = trFindClk2FF(trgFF2PadOutNet(f), trgFF2PadFfNet(f), ioPin);
        if (k == tr0Clk2FF) continue;
        const double d = trgClk2FFDelay(k) + trgFF2PadDelay(f);
        if (d > best) best = d;
    }
    return best;
}

bool trMarkPadInputStarts(void)
{
    trResetStartStop();
    uint32_t starts = 0;
    for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p)) {
        // The type is stored for every pin, before any is skipped, because the output side relies
        // on it even when this search lists nothing.
        trsIoPinType(p, (uint16_t)trIoPadKind(trgIoPinCell(p)));
        const uint32_t net = trIoPinNet(p);
        if (!trIoPinInputSide(p) || net == db0Net) continue;
        trMarkStartNet(net);
        starts++;
    }
    return trSearchMarked(starts, trStopAtRegisters());
}

// Only adds marks; the caller resets the path ends beforehand. Clocks whose net does not exist are
// not counted.
uint32_t trMarkClockStarts(void)
{
    uint32_t starts = 0;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) {
        const uint32_t net = dboNetClock(c);
        if (!dbtNetExists(net)) continue;
        trMarkStartNet(net);
        starts++;
    }
    return starts;
}

bool trMarkClockToRegisterPaths(void)
{
    trResetStartStop();
    const uint32_t starts = trMarkClockStarts();
    return trSearchMarked(starts, trStopAtRegisters());
}

bool trMarkRegisterToPadPaths(void)
{
    trResetStartStop();
    uint32_t starts = 0;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (trIsRegisterEnd(n)) {
            trMarkStartNet(n);
            starts++;
        }
    // Without register outputs no search is run, so the path list and the cut state stay as they
    // were.
    if (starts == 0) return false;
    uint32_t stops = 0;
    for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p)) {
        const uint32_t net = trIoPinNet(p);
        if (!trIoPinOutputSide(p) || net == db0Net) continue;
        trMarkStopNet(net);
        stops++;
    }
    return trSearchMarked(starts, stops);
}

// Turns the listed paths into one Pad2FF record per path, held by the pin whose net starts it. It
// must run before another search replaces the list.
void trCollectPad2FFs(void)
{
    trEachListedPath([](uint32_t path) {
        if (!trPathInSelection(path)) return;
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        const uint32_t pin = trFindIoPinByNet(start);
        if (pin == tr0IoPin || !trIsRegisterEnd(stop)) return;
        const uint32_t r = trCreatePad2FF();
        trsPad2FFIpNet(r, start);
        trsPad2FFFfNet(r, stop);
        trsPad2FFDelay(r, trPathDelayValue(path));
        trAttachIoPinPad2FF(pin, r);
    });
}

// Keeps every listed path from a clock net to the given register, so a register reached by several
// clocks gets several records on the pin.
void trCollectClk2FFs(uint32_t ffNet, uint32_t ioPin)
{
    trEachListedPath([&](uint32_t path) {
        const uint32_t start = trPathStartNet(path);
        if (trPathStopNet(path) != ffNet || !trIsClockEnd(start)) return;
        const uint32_t k = trCreateClk2FF();
        trsClk2FFClkNet(k, start);
        trsClk2FFFfNet(k, ffNet);
        trsClk2FFDelay(k, trPathDelayValue(path));
        trAttachIoPinClk2FF(ioPin, k);
    });
}

// Side 0 takes the registers from the input pins' Pad2FF records, side 1 from the output pins'
// FF2Pad records. Those must already be collected, and the current list must be that of the clock
// search.
void trCollectIoPinClk2FFs(uint32_t side)
{
    for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p)) {
        if (side == 0 && trIoPinInputSide(p)) {
            for (uint32_t r = trfIoPinPad2FF(p); r != tr0Pad2FF; r = trnIoPinPad2FF(r)) trCollectClk2FFs(trgPad2FFFfNet(r), p);
        } else if (side == 1 && trIoPinOutputSide(p)) {
            for (uint32_t r = trfIoPinFF2Pad(p); r != tr0FF2Pad; r = trnIoPinFF2Pad(r)) trCollectClk2FFs(trgFF2PadFfNet(r), p);
        }
    }
}

// The mirror of trCollectPad2FFs: the pin is found by the path's stop net and the register is at
// its start.
void trCollectFF2Pads(void)
{
    trEachListedPath([](uint32_t path) {
        if (!trPathInSelection(path)) return;
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        const uint32_t pin = trFindIoPinByNet(stop);
        if (pin == tr0IoPin || !trNetCounts(start) || !trIsRegisterEnd(start)) return;
        const uint32_t r = trCreateFF2Pad();
        trsFF2PadOutNet(r, stop);
        trsFF2PadFfNet(r, start);
        trsFF2PadDelay(r, trPathDelayValue(path));
        trAttachIoPinFF2Pad(pin, r);
    });
}

void trDetachIoPinClk2FFs(void)
{
    for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p))
        while (trfIoPinClk2FF(p) != tr0Clk2FF) trDetachIoPinClk2FF(p, trfIoPinClk2FF(p));
}

// Each search replaces the path list, so its paths are copied into records before the next search
// starts. The output half runs even if the input half found nothing.
void trComputeIoPinTimes(void)
{
    if (trMarkPadInputStarts()) {
        trCollectPad2FFs();
        if (trMarkClockToRegisterPaths()) {
            trCollectIoPinClk2FFs(0);
            for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p))
                if (trIoPinInputSide(p)) trsIoPinSetup(p, trIoPinSetup(p));
        }
    }
    if (trMarkRegisterToPadPaths()) {
        trCollectFF2Pads();
        // Clock records from the input half are unlinked first, so a bidirectional pin's
        // clock-to-out rests only on records of the search that follows.
        trDetachIoPinClk2FFs();
        if (trMarkClockToRegisterPaths()) {
            trCollectIoPinClk2FFs(1);
            for (uint32_t p = trPT_.IoPinFirst; p != tr0IoPin; p = trnIoPin_(p))
                if (trIoPinOutputSide(p)) trsIoPinClk2Out(p, trIoPinClockToOut(p));
        }
    }
}

// With take true it remembers the largest path count among cut searches; with take false it
// returns that count and clears it. Cut searches of 200 and 500 paths and an uncut one of 900 give
// 500, and 0 means that none was cut.
uint32_t trIoSearchesCut(bool take)
{
    static uint32_t cutAt = 0;
    if (!take) {
        const uint32_t was = cutAt;
        cutAt = 0;
        return was;
    }
    if (trSearchCut && trSearchWanted > cutAt) cutAt = trSearchWanted;
    return cutAt;
}

void trWriteUnusedIoPinRows(uint16_t file)
{
    // Drops a count left by earlier searches, so the note below speaks only of this section's own.
    trIoSearchesCut(false);
    trComputeIoPinTimes();
    trWriteIoPinRows(file, TR_ROWS_IOPIN);
    /* a pad's setup or clock-to-out takes its register's clock path: a cut search may have lost its worst */
    if (const uint32_t paths = trIoSearchesCut(false)) trNoteCutSearch(file, "IO pin timing", paths);
    // The records are released only after the rows are written, the chained path records before
    // the pins that hold them. No IoPin is left afterwards, so another run needs the pins created
    // again.
    trFreeAllPad2FFs();
    trFreeAllClk2FFs();
    trFreeAllFF2Pads();
    trFreeAllIoPins();
    trFreeAllIoPinRegs();
    utFputs("\n\n", file);
}
