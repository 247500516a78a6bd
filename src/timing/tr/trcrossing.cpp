/*
** trcrossing.cpp -- the section of paths crossing clock boundaries.
*/
#include "tr/trcrossing.h"

#include <cstring>

#include "db/dbclasses.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbmports.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puwalk.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/trpathtable.h"

// Builds the report section for register-to-register paths whose two ends run on different clock
// nets. The section writer marks register output nets as both starts and stops, runs one path
// search, and hands the resulting list to the row lister. For a path, the cells at its ends select
// a comparison kind, their clock nets are gathered into temporary PathNet sets, and the sets are
// compared and then destroyed before the next path. Static row figures carry the lister's outcome
// back to the writer, which uses them to decide whether a cut search calls for a note.
#define TR_DIR_INPUT 1u /* Mport.Direction of an input */

uint32_t trPathEndElem(uint32_t path, bool first)
{
    const uint32_t elem = first ? pafPathElem(path) : pagPathLastElem(path);
    if (elem == PA_NONE || !patElemExists(elem)) utExit("trDisplayPathsCrossingBoundaries. path exists with no elements? ");
    return elem;
}

// The stop cell is the driver of the stop net, not a load on it: the section's search stops at
// register output nets, so the cell driving such a net is the register that ends the path. An end
// without a trail gives no net.
void trPathEndCells(uint32_t path, uint32_t *startNet, uint32_t *stopNet, uint16_t *startCell, uint16_t *stopCell)
{
    const uint32_t firstTrail = paoTrailElem(trPathEndElem(path, true));
    const uint32_t lastTrail = paoTrailElem(trPathEndElem(path, false));
    *startNet = firstTrail == PA_NONE ? db0Net : paoPreNetPostTrail(firstTrail);
    *stopNet = lastTrail == PA_NONE ? db0Net : paoPostNetPreTrail(lastTrail);
    *startCell = trNetDriverCell(*startNet);
    *stopCell = trNetDriverCell(*stopNet);
}

int trCrossingKind(uint16_t startCell, uint16_t stopCell)
{
    // The row index is the kind returned, and trPathCrosses switches on it, so rows and cases must
    // stay in step. A RAM start with a LOGIC end matches the last row and gives 8.
    static const uint32_t kinds[][2] = {
        {DB_MCELL_LOGIC, DB_MCELL_LOGIC},     {DB_MCELL_LOGIC, DB_MCELL_RAM},     {DB_MCELL_LOGIC, DB_MCELL_MULVANE},
        {DB_MCELL_MULVANE, DB_MCELL_MULVANE}, {DB_MCELL_MULVANE, DB_MCELL_RAM},   {DB_MCELL_MULVANE, DB_MCELL_LOGIC},
        {DB_MCELL_RAM, DB_MCELL_RAM},         {DB_MCELL_RAM, DB_MCELL_MULVANE},   {DB_MCELL_RAM, DB_MCELL_LOGIC},
    };
    if (startCell == db0Cell || stopCell == db0Cell) return TR_CROSSING_NONE;
    const uint32_t start = dbqCellMcellType(startCell), stop = dbqCellMcellType(stopCell);
    for (int k = 0; k < (int)(sizeof kinds / sizeof kinds[0]); k++)
        if (kinds[k][0] == start && kinds[k][1] == stop) return k;
    return TR_CROSSING_NONE;
}

/* A new ClkNet of the net at the front of the set. */
static void trPushClkNet(uint32_t net, uint32_t pathNet)
{
    const uint32_t clk = trCreateClkNet();
    trsClkNetNet(clk, net);
    trAttachPathNetClkNet(pathNet, clk);
}

/* Each clock net of the set. */
template <class Visit>
static void trEachClkNet(uint32_t pathNet, Visit visit)
{
    // The step count keeps the walk finite even if the chain loops. The visitor cannot end the
    // walk early, so callers gather their answer in a captured flag.
    uint32_t steps = 0;
    for (uint32_t c = trfPathNetClkNet(pathNet); c != tr0ClkNet && steps++ < trPT_.ClkNetUsed; c = trnPathNetClkNet(c))
        visit(trgClkNetNet(c));
}

// Nets are compared by name, not by record id, so two records with the same name add one entry and
// the first one met is kept.
void trAddUniqueClkNet(uint32_t net, uint32_t pathNet)
{
    const char *name = dbSymText(dbgNetNameSym(net));
    bool present = false;
    trEachClkNet(pathNet, [&](uint32_t held) { present = present || strcmp(dbSymText(dbgNetNameSym(held)), name) == 0; });
    if (!present) trPushClkNet(net, pathNet);
}

// Walks backwards from a net through the inputs of its driving block and recurses until it meets
// clock nets. The caller clears the visited marks first; nets marked from an earlier walk would be
// skipped here.
void trCollectClockNetsBehindLogic(uint32_t net, uint32_t pathNet)
{
    // Nets in StopSet end the walk, so it does not pass through a register output into the logic
    // behind another register.
    if (net == db0Net || !dbtNetExists(net) || pugNetStopSet(net)) return;
    // Marking before the recursion makes loops in the logic end and keeps a net reached by two
    // routes from being expanded twice.
    if (!trNetVisited(net)) paMarkNetVisited(net);
    const uint16_t block = trNetDrivingBlock(net);
    if (block == db0Block) return;
    const uint16_t cell = dboCellBlock(block);
    // Only LOGIC cells are walked through. For a block of another type, just the inputs that carry
    // a clock themselves are considered.
    const bool logic = cell != db0Cell && dbqCellMcellType(cell) == DB_MCELL_LOGIC;
    uint32_t steps = 0;
    for (uint32_t b = dbfBlockBort(block); b != db0Bort && steps++ < dbMainBlock.BortUsed; b = dbnBlockBort(b)) {
        const uint16_t mport = dboMportBort(b);
        const uint32_t m = dboNetBort(b);
        if (mport == db0Mport || dbgMportDirection(mport) != TR_DIR_INPUT) continue;
        if (!trNetCounts(m) || pugNetStopSet(m) || trNetVisited(m)) continue;
        if (!trNetCarriesClock(m)) {
            if (logic) trCollectClockNetsBehindLogic(m, pathNet);
            continue;
        }
        // The clock's source net is stored, not the input net. Clock inputs are not marked visited
        // here, so several inputs on one clock arrive repeatedly and trAddUniqueClkNet keeps one.
        const uint32_t s = trClockSourceNet(m);
        if (s != db0Net && dbtNetExists(s) && dbgNetEndType(s) == TR_CLOCK_NET_END) trAddUniqueClkNet(s, pathNet);
    }
}

// Fills the set with the cell's own clock net, or with the clock nets behind the logic that drives
// its clock input. The set stays empty when neither is found. Returning pathNet lets a call be
// nested directly in a comparison.
uint32_t trAddCellClockNets(uint16_t cell, uint32_t pathNet)
{
    uint32_t n = trGetInputClockNetOfCell(cell);
    // A net that carries a clock without being the clock net is replaced by its source, so
    // registers reached over different nets of one clock compare as equal.
    if (trNetCounts(n) && dbgNetEndType(n) != TR_CLOCK_NET_END && trNetCarriesClock(n)) n = trClockSourceNet(n);
    if (trIsClockNet(n)) {
        trPushClkNet(n, pathNet);
    } else if (n != db0Net && dbtNetExists(n)) {
        paClearVisitedNets();
        trCollectClockNetsBehindLogic(n, pathNet);
    }
    return pathNet;
}

/* The clock net of a RAM side: the clock port's net when it counts, else
   on the first family the hard-wired clock's. */
static uint32_t trRamSideNet(uint16_t cell, uint32_t type, uint32_t hardType)
{
    uint32_t port = dbqCellPortOfType(cell, type);
    uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
    if (trNetCounts(net)) return net;
    if (dbgCurrentFamilyType() != 1) return db0Net;
    port = dbqCellPortOfType(cell, hardType);
    net = port == db0Port ? db0Net : dboNetPort(port);
    return trNetCounts(net) ? net : db0Net;
}

void trAddRamClockNets(uint16_t ramCell, uint32_t readPathNet, uint32_t writePathNet)
{
    if (ramCell == db0Cell || dbqCellMcellType(ramCell) != DB_MCELL_RAM) return;
    // One row per RAM side: the clock port type, the hard-wired port type used as fallback, and
    // the set that receives the result.
    const uint32_t sides[][3] = {{DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK, readPathNet},
                                 {DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK, writePathNet}};
    for (const auto &side : sides) {
        /* a clock net without a driving cell adds nothing */
        const uint16_t driver = trNetDriverCell(trRamSideNet(ramCell, side[0], side[1]));
        // The set is filled from the clock of the cell driving the side's clock net, which may
        // again lead back through logic.
        if (driver != db0Cell) trAddCellClockNets(driver, side[2]);
    }
}

// True as soon as one pair of net ids differs, so this is not set inequality: {A} with {A} gives
// false, {A, B} with {A, B} gives true because A differs from B. An empty set on either side forms
// no pair and gives false.
bool trClockSetsDiffer(uint32_t a, uint32_t b)
{
    bool differ = false;
    trEachClkNet(a, [&](uint32_t x) { trEachClkNet(b, [&](uint32_t y) { differ = differ || x != y; }); });
    return differ;
}

bool trClockSetDiffersFromEither(uint32_t a, uint32_t b1, uint32_t b2)
{
    return trClockSetsDiffer(a, b1) || trClockSetsDiffer(a, b2);
}

bool trEitherClockSetDiffers(uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2)
{
    return trClockSetDiffersFromEither(a1, b1, b2) || trClockSetDiffersFromEither(a2, b1, b2);
}

void trClearPathNets(void)
{
    uint32_t steps = 0;
    for (uint32_t p = trPT_.PathNetFirst; p != tr0PathNet && steps++ <= trPT_.PathNetUsed;) {
        // Both loops read the successor before destroying a record, since the link is part of the
        // record being destroyed.
        const uint32_t nextPathNet = trnPathNet_(p);
        uint32_t inner = 0;
        for (uint32_t c = trfPathNetClkNet(p); c != tr0ClkNet && inner++ <= trPT_.ClkNetUsed;) {
            const uint32_t next = trnPathNetClkNet(c);
            trDestroyClkNet(c);
            c = next;
        }
        trDestroyPathNet(p);
        p = nextPathNet;
    }
}

static uint32_t trNewPathNet(uint32_t net)
{
    const uint32_t p = trCreatePathNet();
    trsPathNetNet(p, net);
    return p;
}

/* The clock sets of a path's ends compared by its kind: whether it crosses. */
static bool trPathCrosses(int kind, uint32_t startNet, uint32_t stopNet, uint16_t startCell, uint16_t stopCell)
{
    // The PathNets made in these cases are not released here; the caller must run trClearPathNets
    // after taking the result.
    switch (kind) {
    case 0:
    case 2:
    case 3:
    case 5:
        // The two arguments may be evaluated in either order. Each fills its own PathNet and
        // clears the visited marks when it needs them, so the result does not depend on it.
        return trClockSetsDiffer(trAddCellClockNets(startCell, trNewPathNet(startNet)),
                                 trAddCellClockNets(stopCell, trNewPathNet(stopNet)));
    case 1:
    case 4: {
        const uint32_t start = trAddCellClockNets(startCell, trNewPathNet(startNet));
        const uint32_t read = trNewPathNet(stopNet), write = trNewPathNet(stopNet);
        trAddRamClockNets(stopCell, read, write);
        // One differing side is enough: a start on clock A into a RAM read on A and written on B
        // counts as crossing.
        return trClockSetDiffersFromEither(start, read, write);
    }
    case 6: {
        const uint32_t startRead = trNewPathNet(startNet), startWrite = trNewPathNet(startNet);
        const uint32_t stopRead = trNewPathNet(stopNet), stopWrite = trNewPathNet(stopNet);
        trAddRamClockNets(startCell, startRead, startWrite);
        trAddRamClockNets(stopCell, stopRead, stopWrite);
        return trEitherClockSetDiffers(startRead, startWrite, stopRead, stopWrite);
    }
    case 7:
    case 8: {
        const uint32_t read = trNewPathNet(startNet), write = trNewPathNet(startNet);
        trAddRamClockNets(startCell, read, write);
        // Here the RAM is at the start, so the single set compared with the read and write sets
        // belongs to the end cell.
        const uint32_t stop = trAddCellClockNets(stopCell, trNewPathNet(stopNet));
        return trClockSetDiffersFromEither(stop, read, write);
    }
    default:
        return false;
    }
}

/* What the last display showed: its rows, the rows it could show, and the
   delay of its last row. */
static uint32_t trCrossingRowsShown = 0, trCrossingRowsWanted = 0;
// Not reset between listings; it has meaning only when the listing wrote at least one row.
static float trCrossingLastDelay = 0.0f;

/* The rows of the current list's crossing paths, at most maxPaths; the
   rows written. */
static uint32_t trListPathsCrossingBoundaries(uint16_t file, uint32_t maxPaths)
{
    utFprintf(file, "\n");
    // Zero asks for the default number of rows, not for none.
    if (maxPaths == 0) maxPaths = TR_DEFAULT_MAX_PATHS;
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = list != PA_NONE && patPathListExists(list) ? pagPathListPaths(list) : 0;
    uint32_t printed = 0;
    for (uint32_t i = 0; i < paths && printed < maxPaths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (path == PA_NONE || !trPathInSelection(path)) continue;
        uint32_t startNet, stopNet;
        uint16_t startCell, stopCell;
        trPathEndCells(path, &startNet, &stopNet, &startCell, &stopCell);
        const int kind = trCrossingKind(startCell, stopCell);
        if (kind == TR_CROSSING_NONE) continue;
        const bool crosses = trPathCrosses(kind, startNet, stopNet, startCell, stopCell);
        // Runs before the result is tested, so the records are released for skipped paths too.
        trClearPathNets();
        if (!crosses) continue;
        // The header waits for the first crossing path, so a listing without rows has no empty
        // table.
        if (printed == 0) trWritePathHeader(file);
        trWritePathLine(++printed, path, file);
        trCrossingLastDelay = pagPathDelay(path);
    }
    trCrossingRowsShown = printed;
    trCrossingRowsWanted = maxPaths;
    return printed;
}

void trDisplayPathsCrossingBoundaries(uint16_t file, uint32_t maxPaths)
{
    if (trListPathsCrossingBoundaries(file, maxPaths) == 0) utFprintf(file, "\nNo such paths exist in the design\n");
}

uint32_t trCrossingPaths = TR_CROSSING_PATHS;

void trWritePathsCrossingBoundaries(uint16_t file, uint32_t maxPaths)
{
    utFprintf(file, "\n\n");
    fwReportLine(file, true, true, "Paths crossing the clock boundaries");
    uint32_t clocks = 0;
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock && steps++ < dbMainBlock.ClockUsed; c = dbnClock_(c))
        clocks++;
    // With fewer than two clocks no path can cross, so the search is spared.
    if (clocks < 2) {
        utFprintf(file, "\nNo such paths exist in the design\n");
        return;
    }
    trResetStartStop();
    uint32_t n = 0;
    puEachNet([&](uint32_t net) {
        const uint32_t type = dbgNetEndType(net);
        // The end type must equal one of these values exactly; a net with further end bits set is
        // left out.
        if (type != FW_END_FLIP_FLOP && type != FW_END_RAM_READ && type != FW_END_MULVANE_OUT) return;
        pusNetStartSet(net, 1);
        paMarkPathStart(net);
        // The stop mark serves twice: it ends the search's paths, and it bounds the later walk in
        // trCollectClockNetsBehindLogic.
        pusNetStopSet(net, 1);
        paMarkPathStop(net);
        n++;
    });
    if (n == 0) {
        utFprintf(file, "\nNo such paths exist in the design\n");
        return;
    }
    // The product is formed in 64 bits because 70000 nets already give 4900000000, beyond 32 bits.
    // With the default budget of 10000, 100 nets ask for exactly 10000 paths, while 101 would need
    // 10201 and are held to 10000.
    const uint64_t wanted = (uint64_t)n * n;
    trFindPaths(1, wanted > trCrossingPaths ? trCrossingPaths : (uint32_t)wanted, 0);
    const bool cut = trSearchCut;
    const uint32_t paths = trSearchWanted;
    const float dropped = cut ? trDroppedDelayBound() : 0.0f;
    const uint32_t list = paCurrentPathList;
    // Zero shown of one wanted counts as incomplete, so the branch for an empty list, which never
    // calls the lister, cannot reuse figures from an earlier section.
    trCrossingRowsShown = 0;
    trCrossingRowsWanted = 1;
    if (list == PA_NONE || !patPathListExists(list) || pagPathListPaths(list) == 0) {
        utFprintf(file, "\nNo such paths exist in the design\n\n");
    } else if (trListPathsCrossingBoundaries(file, maxPaths) == 0) {
        /* a cut search that met no crossing path may have left them all out */
        utFprintf(file, "\n");
        if (cut) trNoteCutSearchFoundNone(file, "Paths crossing the clock boundaries", paths);
        else utFprintf(file, "No such paths exist in the design\n");
        utFprintf(file, "\n\n");
        return;
    }
    /*
    ** The search ranks every register pair, crossing or not: a crossing path
    ** it cut may belong among the rows, unless the section is full and its
    ** last row is at least as long as any path the cut left out.
    */
    const bool complete = trCrossingRowsShown == trCrossingRowsWanted && trCrossingLastDelay >= dropped;
    // With 20 rows wanted, 20 shown and a last delay of 5.0 against a dropped bound of 4.0, no
    // note is needed; with 12 shown, or a bound of 6.0, it is written.
    if (cut && !complete) {
        utFprintf(file, "\n");
        trNoteCutSearch(file, "Paths crossing the clock boundaries", paths);
    }
    utFprintf(file, "\n\n");
}
