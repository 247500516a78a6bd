/*
** vriocontrol.cpp -- IO control networks (vriocontrol.h).
*/
#include "vr/vriocontrol.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrgatetypes.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

/* Net.Flags: the net is not to be buffered (the bit "dont buffer" sets and the
   optimizer's buffering tests; 4 is the request for a global clock buffer) */
#define VR_NET_NO_BUFFER 0x02

// Splits the loads of each IO control gate between its bank-bound net on OP and the hi-drive net
// on O. vrFixIOControlNets is the entry and picks one of two paths. Before the optimizer,
// vrFixIOControlGate completes missing nets, chooses a bank, empties the IO control net of loads
// outside it and then refills it up to the bank's capacity. After the optimizer,
// vrFixOptimizedIOControlNets only moves loads away, first those fixed in other banks, then as
// many unfixed ones as exceed the free positions. Both paths work directly on the net lists of the
// database.
static const char *const vrIncompatiblePort = "IO control output driving incompatible port";

/* A broken invariant of the device or the design, named as the invariant reads. */
static void vrCheck(bool holds, uint16_t line, const char *expr)
{
    if (!holds) utAssert(UT_FILE, line, expr);
}
// A macro is used so that __LINE__ is that of the check itself and not a line inside vrCheck.
#define VR_CHECK(e, text) vrCheck((e), (uint16_t)__LINE__, text)

static bool vrToolHasRun(uint32_t type)
{
    // A tool record alone is not enough: a version of 0 counts as not run.
    uint16_t tool = dbqToolOfType(type);
    return dbtToolExists(tool) && dbgToolVersion(tool) > 0;
}

/* The bank of the gate's cell; none for an unplaced gate. */
static uint32_t vrGateBank(uint16_t gate)
{
    uint16_t cell = dboCellGate(gate);
    return cell == db0Cell ? db0IOBank : dboIOBankCell(cell);
}

// Either mark is enough to hold a gate in place.
static bool vrGateFixed(uint16_t gate) { return dbgGateFixed(gate) || dbgGateUserFixed(gate); }

/* What a terminal of an IO control net is, by its one suggestion. */
enum vrIOLoad { VR_IO_DRIVER, VR_IO_PAD, VR_IO_OTHER };

// Sorts a terminal by the port it suggests: OP of an IO control cell is the driver, the five
// control inputs of a BIDIR cell are pads, and the rest, including O, is other. Gates on different
// cells fail the assertion, so a caller walking an ordinary net must filter by cell type first.
static vrIOLoad vrIOLoadOf(uint32_t term, bool *isIqc)
{
    uint16_t gate = dboGateTerm(term);
    uint32_t mcellType = vrGateMcellType(gate);
    VR_CHECK(mcellType == DB_MCELL_BIDIR || mcellType == DB_MCELL_IOCONTROL,
             "dbgMcellType(mcell) == MCBIDIR || dbgMcellType(mcell) == MCIOCONTROL");
    uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
    VR_CHECK(sugg != db0Sugg, "dbtSuggExists(dbfMtermSugg(mterm))");
    uint16_t mport = dboMportSugg(sugg);
    // The flag is cleared before the first return, so a caller that passes it can read it whatever
    // the result.
    if (isIqc) *isIqc = false;
    if (mcellType == DB_MCELL_IOCONTROL) return strcmp(vrMportName(mport), "OP") == 0 ? VR_IO_DRIVER : VR_IO_OTHER;
    switch (dbgMportType(mport)) {
    case DB_MPORT_BIDIR_IQC:
        // IQC is still a pad load. The flag lets the refill step in vrFixIOControlGate leave it
        // out, while the step that clears the net treats it like the others.
        if (isIqc) *isIqc = true;
        return VR_IO_PAD;
    case DB_MPORT_BIDIR_EQE:
    case DB_MPORT_BIDIR_IE:
    case DB_MPORT_BIDIR_IQE:
    case DB_MPORT_BIDIR_IQR: return VR_IO_PAD;
    default: return VR_IO_OTHER;
    }
}

static uint32_t vrCountTerms(uint32_t net)
{
    uint32_t n = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) n++;
    return n;
}

/* A net "<name>_o", made unique, with the terminal on it. */
static uint32_t vrBuildSiblingNet(uint32_t of, uint32_t term)
{
    char base[512];
    // A net "en" gives "en_o", or a unique variant of it. The terminal is inserted without being
    // removed from anything, so it must be on no net when this is called.
    snprintf(base, sizeof base, "%s_o", vrNetName(of));
    uint32_t net = vrBuildNet(uniqueNetName(base));
    dbiNetTerm(net, term);
    return net;
}

static void vrCheckSingleDriver(uint32_t net)
{
    // A net without any driver passes; only two or more are fatal.
    if (vrgNetNumDriveGate(net) > 1) vrFatal("NFatal Error: High drive net %s has multiple drivers", vrNetName(net));
}

/* A bonded BIDIR cell free for a pad: without a gate, or (optimized designs) without a fixed one. */
static bool vrPadSlotFree(uint16_t cell, bool fixedOnly)
{
    // A cell without a pin cannot serve a pad, so it is never free, whatever it holds.
    if (dbgMcellType(dboMcellCell(cell)) != DB_MCELL_BIDIR || dboPinICell(cell) == db0Pin) return false;
    uint16_t gate = dbfCellGate(cell);
    // Without fixedOnly a single gate of either kind occupies the cell. With it, the whole gate
    // list is searched and only a fixed gate does, so an unfixed one may be displaced.
    if (!fixedOnly) return gate == db0Gate;
    for (; gate != db0Gate; gate = dbnCellGate(gate))
        if (vrGateFixed(gate)) return false;
    return true;
}

bool vrIsFreePadSlot(uint16_t cell) { return vrPadSlotFree(cell, true); }

static uint16_t vrBankFreeSlots(uint32_t bank, bool fixedOnly)
{
    uint16_t n = 0;
    for (uint16_t c = dbfIOBankCell(bank); c != db0Cell; c = dbnIOBankCell(c))
        if (vrPadSlotFree(c, fixedOnly)) n++;
    return n;
}

uint16_t vrCountBankPadSlots(uint32_t bank)
{
    // The optimized path counts through here with fixedOnly set, whereas vrFixIOControlGate counts
    // only cells that are wholly empty.
    VR_CHECK(dbtIOBankExists(bank), "dbtIOBankExists(bank)");
    return vrBankFreeSlots(bank, true);
}

/* The bank of an unplaced IO control gate and its free positions. */
static uint32_t vrChooseBank(uint32_t ioNet, uint32_t hiNet, uint8_t *capacity)
{
    // A placed gate on the IO control net settles the bank at once; the first one in net order
    // wins.
    for (uint32_t t = dbfNetTerm(ioNet); t != db0Term; t = dbnNetTerm(t)) {
        uint32_t bank = vrGateBank(dboGateTerm(t));
        if (bank != db0IOBank) {
            *capacity = (uint8_t)vrBankFreeSlots(bank, false);
            return bank;
        }
    }
    uint32_t best = db0IOBank;
    uint8_t bestPads = 0, bestFree = 0;
    // Otherwise each fixed pad of the hi-drive net proposes its bank, and the inner loop counts
    // the fixed pads there. A bank proposed again has the same figures and cannot replace itself,
    // because the comparisons are strict.
    for (uint32_t t = dbfNetTerm(hiNet); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = dboCellGate(gate);
        if (!vrGateFixed(gate) || cell == db0Cell || dbgMcellType(dboMcellCell(cell)) != DB_MCELL_BIDIR) continue;
        VR_CHECK(dbtPinExists(dboPinICell(cell)), "dbtPinExists(dboPinCell(cell))");
        uint32_t bank = dboIOBankCell(cell);
        if (bank == db0IOBank) continue;
        uint8_t pads = 0;
        for (uint32_t u = dbfNetTerm(hiNet); u != db0Term; u = dbnNetTerm(u)) {
            uint16_t g = dboGateTerm(u);
            // The bank is compared before the cell is looked up: a match with a real bank means
            // that the gate has a cell.
            if (vrGateFixed(g) && vrGateBank(g) == bank &&
                dbgMcellType(dboMcellCell(dboCellGate(g))) == DB_MCELL_BIDIR)
                pads++;
        }
        uint8_t free = (uint8_t)vrBankFreeSlots(bank, false);
        // With bank A at 3 pads and 1 free, B at 3 pads and 4 free and C at 2 pads and 9 free, B
        // wins: pads count first, free positions only on a tie.
        if (best == db0IOBank || pads > bestPads || (pads == bestPads && free > bestFree)) {
            best = bank;
            bestPads = pads;
            bestFree = free;
        }
    }
    if (best != db0IOBank) {
        *capacity = bestFree;
        return best;
    }
    *capacity = 0;
    // No bank can be named, so the capacity is that of the roomiest one. Banks with 4, 9 and 6
    // free positions give 9, which caps how many unplaced pads the caller brings back.
    for (uint32_t b = dbMainBlock.IOBankFirst; b != db0IOBank; b = dbnIOBank_(b)) {
        uint8_t free = (uint8_t)vrBankFreeSlots(b, false);
        if (free > *capacity) *capacity = free;
    }
    return db0IOBank;
}

/* The transform for one IO control gate of an unoptimized design. */
static void vrFixIOControlGate(uint16_t gate)
{
    uint32_t oTerm = vrGetGateTerm(gate, "O");
    uint32_t opTerm = vrGetGateTerm(gate, "OP");
    uint32_t hiNet = dboNetTerm(oTerm);
    uint32_t ioNet = dboNetTerm(opTerm);
    // An existing hi-drive net is checked before loads are moved onto it.
    if (hiNet != db0Net) vrCheckSingleDriver(hiNet);
    if (hiNet == db0Net) {
        // A missing net is named after the other one, so a gate with neither net has nothing to
        // build from and fails here.
        VR_CHECK(dbtNetExists(ioNet), "dbtNetExists(IOCnet)");
        hiNet = vrBuildSiblingNet(ioNet, oTerm);
    } else if (ioNet == db0Net) {
        ioNet = vrBuildSiblingNet(hiNet, opTerm);
    }

    uint32_t bank;
    uint8_t capacity;
    uint16_t cell = dboCellGate(gate);
    if (cell != db0Cell) {
        // A gate placed on another kind of cell is left without any move of loads.
        if (dbgMcellType(dboMcellCell(cell)) != DB_MCELL_IOCONTROL) return;
        bank = dboIOBankCell(cell);
        VR_CHECK(dbtIOBankExists(bank), "dbtIOBankExists(bank)");
        capacity = (uint8_t)vrBankFreeSlots(bank, false);
    } else {
        bank = vrChooseBank(ioNet, hiNet, &capacity);
    }

    /* loads outside the bank leave the IO control net */
    uint32_t next = db0Term;
    for (uint32_t t = dbfNetTerm(ioNet); t != db0Term; t = next) {
        // The successor is read before the move, because moving the terminal takes it out of the
        // list being walked.
        next = dbnNetTerm(t);
        vrIOLoad kind = vrIOLoadOf(t, nullptr);
        if (kind == VR_IO_DRIVER) continue;
        if (kind == VR_IO_OTHER) utError("%s", vrIncompatiblePort);
        uint16_t g = dboGateTerm(t);
        // An unplaced pad has no bank and so differs from a chosen one. Every pad load that is not
        // already in the bank therefore leaves, and the next loop decides which return.
        if (bank == db0IOBank || vrGateBank(g) != bank) vrConnectTermToNet(t, hiNet, db0Block);
    }

    /* unplaced pads come back while the bank has room */
    uint8_t moved = 0;
    for (uint32_t t = dbfNetTerm(hiNet); t != db0Term && moved < capacity; t = next) {
        next = dbnNetTerm(t);
        uint16_t g = dboGateTerm(t);
        uint32_t at = vrGateBank(g);
        // Pads of another bank stay on the hi-drive net. When no bank was chosen, only unplaced
        // pads get past this test.
        if (at != db0IOBank && at != bank) continue;
        // The hi-drive net may reach ordinary logic, which vrIOLoadOf would reject with an
        // assertion, so the cell type is tested first.
        if (vrGateMcellType(g) != DB_MCELL_BIDIR) continue;
        bool isIqc = false;
        if (vrIOLoadOf(t, &isIqc) != VR_IO_PAD || isIqc) continue;
        vrConnectTermToNet(t, ioNet, db0Block);
        // Only loads of unplaced pads use up capacity, since a placed pad already has its cell.
        // With capacity 2, one placed and two unplaced loads return, and the loop then stops.
        if (dboCellGate(g) == db0Cell) moved++;
    }

    vrRefreshNet(ioNet);
    vrRefreshNet(hiNet);
    dbsNetClock(hiNet, 2);
    // The bit is added to the flags, leaving those already set as they are.
    dbsNetFlags(ioNet, (uint16_t)(dbgNetFlags(ioNet) | VR_NET_NO_BUFFER));
    // A net left with its driver alone is dropped. The hi-drive net goes only if the IO control
    // net still has loads; if both are down to one terminal, the IO control net goes and the
    // hi-drive net stays.
    if (vrCountTerms(ioNet) > 1 && vrCountTerms(hiNet) == 1) {
        VR_CHECK(dbfNetTerm(hiNet) == oTerm, "term == dbqTermGateMport(IOCgate, dbqMportType(MPICO))");
        vrDestroyNet(hiNet);
    } else if (vrCountTerms(ioNet) == 1) {
        vrDestroyNet(ioNet);
    }
}

/* Used gates on the IOCONTROL master cell, in list order. */
static bool vrIsIOControlGate(uint16_t gate)
{
    return dbgGateUsed(gate) && vrGateMcellType(gate) == DB_MCELL_IOCONTROL;
}

void vrFixIOControlNets(void)
{
    // Once the placer has run, the nets are left as they are.
    if (vrToolHasRun(DB_TOOL_PLACER)) return;
    if (vrOptimizerHasRun()) {
        vrFixOptimizedIOControlNets();
        return;
    }
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate))
        if (vrIsIOControlGate(gate)) vrFixIOControlGate(gate);
}

// Safe to repeat for each moved load: the first call builds the net on the O terminal, and later
// calls find it there and check its drivers.
uint32_t vrGetHighDriveNet(uint16_t gate, uint32_t ioNet)
{
    uint32_t oTerm = vrGetGateTerm(gate, "O");
    uint32_t hiNet = dboNetTerm(oTerm);
    if (hiNet == db0Net) {
        VR_CHECK(dbtNetExists(ioNet), "dbtNetExists(IOCnet)");
        return vrBuildSiblingNet(ioNet, oTerm);
    }
    vrCheckSingleDriver(hiNet);
    return hiNet;
}

uint32_t vrIOControlNetBank(uint32_t net)
{
    uint32_t first = db0IOBank;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = dboCellGate(gate);
        if (!vrGateFixed(gate) || cell == db0Cell) continue;
        // A fixed gate on an IO control cell wins wherever it stands in the net, so the first
        // fixed gate of another kind is only remembered until the walk ends.
        if (dbgMcellType(dboMcellCell(cell)) == DB_MCELL_IOCONTROL) return dboIOBankCell(cell);
        if (first == db0IOBank) first = dboIOBankCell(cell);
    }
    return first;
}

uint16_t vrCountMovablePads(uint32_t net)
{
    uint16_t n = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        // Placed pads count too, as long as they are not fixed. This matches vrCountBankPadSlots,
        // which treats their cells as free.
        if (vrGateMcellType(gate) == DB_MCELL_BIDIR && !vrGateFixed(gate)) n++;
    }
    return n;
}

uint16_t vrPickBankForPads(uint32_t net, uint16_t needed, uint32_t *bank)
{
    (void)net;
    uint16_t most = 0;
    *bank = db0IOBank;
    for (uint32_t b = dbMainBlock.IOBankFirst; b != db0IOBank; b = dbnIOBank_(b)) {
        uint16_t free = vrCountBankPadSlots(b);
        // The first bank with enough room is taken, not the roomiest. For 5 pads and banks with 3,
        // 7 and 9 free, the second bank and 7 come back; for 10 pads, the third bank and 9.
        if (free >= needed) {
            *bank = b;
            return free;
        }
        // The test for no bank yet lets the first bank be chosen even with nothing free, so *bank
        // stays none only when the device lists no bank.
        if (*bank == db0IOBank || free > most) {
            most = free;
            *bank = b;
        }
    }
    return most;
}

/* The block of the terminal's block port; none. */
static uint16_t vrTermBlock(uint32_t term)
{
    uint32_t bort = dbfTermBort(term);
    return bort == db0Bort ? db0Block : dboBlockBort(bort);
}

void vrMoveForeignPads(uint16_t gate, uint32_t ioNet, uint32_t bank)
{
    uint32_t next = db0Term;
    for (uint32_t t = dbfNetTerm(ioNet); t != db0Term; t = next) {
        next = dbnNetTerm(t);
        uint16_t g = dboGateTerm(t);
        // Unfixed or unplaced gates are left alone here; vrMovePadsToHighDrive deals with them by
        // number.
        if (!vrGateFixed(g) || dboCellGate(g) == db0Cell || vrGateBank(g) == bank) continue;
        vrConnectTermToNet(t, vrGetHighDriveNet(gate, ioNet), vrTermBlock(t));
    }
}

void vrMovePadsToHighDrive(uint16_t gate, uint32_t ioNet, uint16_t needed, uint16_t available)
{
    VR_CHECK(needed > 0, "io_needed > 0");
    uint32_t next = db0Term;
    // With 6 needed and 4 available, two loads move and the loop ends. Fixed pads are skipped
    // without lowering the count, as vrCountMovablePads never included them.
    for (uint32_t t = dbfNetTerm(ioNet); t != db0Term && needed > available; t = next) {
        next = dbnNetTerm(t);
        if (vrGateFixed(dboGateTerm(t))) continue;
        vrIOLoad kind = vrIOLoadOf(t, nullptr);
        if (kind == VR_IO_DRIVER) continue;
        if (kind == VR_IO_OTHER) utError("%s", vrIncompatiblePort);
        vrConnectTermToNet(t, vrGetHighDriveNet(gate, ioNet), vrTermBlock(t));
        needed--;
    }
    // Reached with a surplus only when the net ran out of loads that may move.
    if (needed > available) utAssert(UT_FILE, (uint16_t)__LINE__, "io_needed <= io_available");
}

void vrFixOptimizedIOControlNets(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (!vrIsIOControlGate(gate)) continue;
        uint32_t ioNet = dboNetTerm(vrGetGateTerm(gate, "OP"));
        // A gate whose OP drives nothing has no loads to share out.
        if (ioNet == db0Net) continue;
        uint32_t bank = vrIOControlNetBank(ioNet);
        uint16_t needed, available;
        if (bank != db0IOBank) {
            vrMoveForeignPads(gate, ioNet, bank);
            needed = vrCountMovablePads(ioNet);
            available = vrCountBankPadSlots(bank);
        } else {
            // With no fixed gate to tie the net to a bank, the number of pads is counted first,
            // because the choice of bank depends on it.
            needed = vrCountMovablePads(ioNet);
            available = vrPickBankForPads(ioNet, needed, &bank);
        }
        if (needed > available) vrMovePadsToHighDrive(gate, ioNet, needed, available);
    }
}
