/*
** vrclockcells.cpp -- clock-cell assignment (vrclockcells.h).
*/
#include "vr/vrclockcells.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "vr/vrclocknets.h"
#include "vr/vrddr.h"
#include "vr/vrdrive.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

// Nonzero opens blank-zone cells to placement through vrCellUsable. In vrAvailableNetworks it also
// counts networks with a blank-zone pad on a firm design.
uint8_t vrAllowBlankZone = 0;
// This and the next counter belong to part sides 3 and 4. assignCellGate lowers one of them for
// every grouped gate it places. Both are unsigned 8-bit, so they must start high enough to cover
// the placements: a decrement at 0 wraps to 255.
uint8_t vrNumFreePads3 = 0;
uint8_t vrNumFreePads4 = 0;

// The none cell counts as not free, so callers may pass an empty table slot without testing it
// first.
bool vrCellIsFree(uint16_t cell)
{
    return cell != db0Cell && !vrCellIsTaken(cell);
}

// A cell outside the blank zone is usable in every case; one inside it only while vrAllowBlankZone
// is set.
bool vrCellUsable(uint16_t cell)
{
    return !dbgCellBlankZone(cell) || vrAllowBlankZone;
}

static bool vrIsClockPadGate(uint16_t gate)
{
    uint32_t type = vrGateMcellType(gate);
    return type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK || type == DB_MCELL_CLOCKB;
}

static bool vrIsClockBufferGate(uint16_t gate)
{
    return vrGateMcellType(gate) == DB_MCELL_HSCK;
}

// The none test has to come first, so that the wire is not looked up on a network that does not
// exist.
static bool vrBuffered(uint32_t cnd)
{
    return cnd != db0CNDesc && dbfCNDescHSCKWire(cnd) != db0Wire;
}

// Network numbers run from 0 to CNDescUsed - 1, and any other number, the none value included,
// ends the program. Marking a network twice does no harm, since the flag is simply set to 1.
void markCNDAsUsed(uint32_t cnd)
{
    if (cnd >= dbMainBlock.CNDescUsed) utExit("markCNDAsUsed: CNDesc does not exist");
    vrsCNDescUsed(cnd, 1);
}

// Puts a gate on a cell and fixes it there. The pad rules later read the cell or the fixed flag to
// see whether an earlier try succeeded, so both must be set here. The caller checks that the cell
// is free and suitable; this routine does not.
void assignCellGate(uint16_t cell, uint16_t gate)
{
    uint32_t group = vroGroupGate(gate);
    bool grouped = group != vr0Group && vrtGroupExists(group);
    uint8_t unassigned = grouped ? vrgGroupNumUnassignedGate(group) : 0;
    uint16_t old = dboCellGate(gate);
    // The old link goes before the new one is made, so a gate that is moved does not stay listed
    // on its former cell.
    if (old != db0Cell) dbrCellGate(old, gate);
    dbiCellGate(cell, gate);
    dbsGateFixed(gate, 1);
    // The bookkeeping below applies to grouped gates only. A gate without a group can therefore go
    // on a cell of any part side without reaching the side check.
    if (!grouped) return;
    vrsGroupNumUnassignedGate(group, (uint8_t)(unassigned - 1));
    // A grouped gate must land on part side 3 or 4, as only these have a free-pad counter; any
    // other side ends the program.
    switch (dbgCellPartSide(cell)) {
    case 3: vrNumFreePads3--; break;
    case 4: vrNumFreePads4--; break;
    default: utExit("assignCellGate");
    }
}

/* The gate off its cell, no longer fixed. */
static void vrUnplaceGate(uint16_t gate)
{
    // Once off its cell the gate looks like one that was never placed, so vrAssignClockBuffers
    // later picks a network for it.
    uint16_t cell = dboCellGate(gate);
    if (cell != db0Cell) dbrCellGate(cell, gate);
    dbsGateFixed(gate, 0);
}

/* How a family places an unplaced clock pad gate. */
typedef void (*vrPadRule)(uint16_t gate);

/* Shared step 1: placed clock pad gates accepted (their buffered networks taken), unplaced ones placed by the rule. */
static void vrAcceptClockPads(const char *routine, bool zeb, bool checkUsed, vrPadRule rule)
{
    // Walks the gates group by group. The flag zeb widens the cell types on which a missing
    // network ends the program, checkUsed turns on the double-use assertion, and routine only
    // names the caller in the exit message.
    for (uint32_t grp = vrVerifierBlock.GroupFirst; grp != vr0Group; grp = vrnGroup_(grp)) {
        for (uint16_t g = vrfGroupGate(grp); g != db0Gate; g = vrnGroupGate(g)) {
            if (!vrIsClockPadGate(g)) continue;
            uint16_t cell = dboCellGate(g);
            // The rule may find no pad. The gate then stays unplaced, and no message is given at
            // this point.
            if (cell == db0Cell) {
                rule(g);
                continue;
            }
            dbsGateFixed(g, 1);
            uint32_t cnd = dbfCellCNDesc(cell);
            // A placed clock pad gate needs a network on its cell. If a clock cell has none, the
            // part data is inconsistent and the program ends; on another kind of cell the
            // placement is at fault, so the error is reported and the walk goes on.
            if (cnd == db0CNDesc) {
                uint32_t type = vrCellMcellType(cell);
                if (type == DB_MCELL_CLOCK || (zeb && type == DB_MCELL_CLOCKB))
                    utExit("%s: Clock cell does not have CNDesc", routine);
                vrFatal("IFatal Error: Gate .%s should be placed on a clock cell", vrGateName(g));
                continue;
            }
            // Two placed gates may not claim one network, except that a firm gate on a blank-zone
            // cell may sit on a network already taken.
            if (checkUsed && vrtCNDescUsed(cnd) && !(dbgGateFirmZeb(g) && dbgCellBlankZone(cell)))
                utAssert(UT_FILE, (uint16_t)__LINE__, "!vrtCNDescUsed(cnd) || (dbtGateFirmZeb(gate) && dbtCellBlankZone(cell))");
            // The network is taken only when the gate really uses its clock output and the network
            // has a buffer. Marking it here, before the buffers are assigned, keeps
            // vrAssignClockBuffers from giving it to another gate.
            if (vrBuffered(cnd) && vrGateUsesClockOutput(g)) markCNDAsUsed(cnd);
        }
    }
}

/* A firm block's gate of a design in user mode, which the assignment leaves where it is. */
static bool vrUserFirmGate(uint16_t gate)
{
    return dbIsUserFirmZeb() && dbgGateFirmZeb(gate);
}

// Drops placements that clock buffers cannot keep, then checks that each buffer has a real input
// and a connected output. It must run after the pads are accepted and before vrAssignClockBuffers,
// which places the gates that are taken off their cells here.
void checkGlobalClockBuffers(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (!vrIsClockBufferGate(g)) continue;
        bool firm = vrUserFirmGate(g);
        uint16_t cell = dboCellGate(g);
        if (cell != db0Cell && !firm) {
            uint32_t type = vrCellMcellType(cell);
            // Only HSCK and ZEBXCLKIN cells can hold a clock buffer; a placement elsewhere is
            // dropped with a warning, not refused.
            if (type != DB_MCELL_HSCK && type != DB_MCELL_ZEBXCLKIN) {
                vrWarning("IWarning: Global clock buffer placed on an incompatible cell, the placement for gate .%s is "
                          "ignored",
                          vrGateName(g));
                vrUnplaceGate(g);
            } else {
                uint32_t cnd = dbqCNDescHSCKCell(cell);
                // Buffers of auto-assigned networks are handed out by vrAssignClockBuffers, so a
                // fixed placement on one of them is given up. A placement on a network that is not
                // auto-assigned stays.
                if (cnd != db0CNDesc && dbtCNDescExists(cnd) && dbgCNDescAutoAssigned(cnd)) {
                    vrWarning("IWarning: Global clock buffers cannot have fixed placement, the fixed placement for gate "
                              ".%s is ignored",
                              vrGateName(g));
                    vrUnplaceGate(g);
                }
            }
        }
        // Firm gates of a user firm design are exempt from the connection check as well as from
        // the placement check.
        if (firm) continue;
        bool input = false, output = false;
        // The walk stops as soon as both a valid input and a driven output have been seen.
        for (uint32_t t = dbfGateTerm(g); t != db0Term && !(input && output); t = dbnGateTerm(t)) {
            uint16_t mterm = dboMtermTerm(t);
            if (!dbtMtermExists(mterm)) continue;
            uint32_t net = dboNetTerm(t);
            bool onNet = net != db0Net && dbtNetExists(net);
            for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
                uint16_t mport = dboMportSugg(s);
                if (!dbtMportExists(mport)) continue;
                uint32_t dir = dbgMportDirection(mport);
                // Direction 1 is an input and 2 an output. An input on VCC or GND does not count,
                // so a buffer whose only input is tied to GND ends with input false and gets the
                // second error. The output needs only an existing net.
                if (dir == 1 && onNet && !vrIsSupplyNet(net)) input = true;
                if (dir == 2 && onNet) output = true;
            }
        }
        // The two checks are independent, so a buffer with neither connection gets both messages.
        if (!output) vrFatal("NFatal Error: global clock buffer ( gate %s )drives nothing", vrGateName(g));
        if (!input)
            vrFatal("NFatal Error: global clock buffer ( gate %s )has no valid input or is tied to VCC or GND",
                    vrGateName(g));
    }
}

/* Shared step 3: unplaced clock buffers onto the buffer cells of free auto-assigned networks; the missing count. */
static uint32_t vrAssignClockBuffers(void)
{
    // Gives each unplaced buffer the lowest-numbered network that is auto-assigned, buffered and
    // not yet taken. Networks claimed by pads or by firm buffers must be marked before this runs,
    // because the used flag is what keeps them out of the search.
    uint32_t missing = 0;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (!vrIsClockBufferGate(g)) continue;
        // A buffer that still has a cell keeps it and is fixed there; its network is not marked
        // here.
        if (dboCellGate(g) != db0Cell) {
            dbsGateFixed(g, 1);
            continue;
        }
        uint32_t found = db0CNDesc;
        for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed && found == db0CNDesc; cnd++) {
            if (!dbgCNDescAutoAssigned(cnd) || vrtCNDescUsed(cnd) || !vrBuffered(cnd)) continue;
            markCNDAsUsed(cnd);
            uint16_t pad = dboICellCNDesc(cnd);
            // A network without a pad cell passes. One whose pad lies in a closed blank zone is
            // passed over, and the search goes on with the next number.
            if (pad != db0Cell && !vrCellUsable(pad)) continue; /* stays marked: never considered again */
            found = cnd;
        }
        // A network may be found and still have no buffer cell; the gate then counts as missing
        // although the network stays marked.
        uint16_t buffer = found != db0CNDesc ? vrCNDescBufferCell(found) : db0Cell;
        if (buffer != db0Cell) assignCellGate(buffer, g);
        else missing++;
    }
    return missing;
}

/* Auto-assigned buffered networks. */
static uint32_t vrAvailableNetworks(bool tarrox3)
{
    // The used flag is not looked at, so this is the number the design could have had in total,
    // not the number still left.
    uint32_t count = 0;
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        if (!dbgCNDescAutoAssigned(cnd) || !vrBuffered(cnd)) continue;
        uint16_t pad = dboICellCNDesc(cnd);
        // A network without a pad cell counts as lying outside the blank zone.
        bool padOutside = pad == db0Cell || !dbgCellBlankZone(pad);
        // On a user firm design the buffer cell decides. If a gate sits on it, the network counts
        // unless that gate is firm; if it is empty, the network counts only when its pad lies
        // outside the blank zone.
        if (tarrox3 && dbIsUserFirmZeb()) {
            uint16_t buffer = vrCNDescBufferCell(cnd);
            uint16_t held = buffer != db0Cell ? dbfCellGate(buffer) : db0Gate;
            if (held == db0Gate ? !padOutside : dbgGateFirmZeb(held)) continue;
        } else if (tarrox3 && dbIsDesignFirmZeb()) {
            // On a firm design a pad inside the blank zone rules the network out, unless the zone
            // is open to placement.
            if (!padOutside && !vrAllowBlankZone) continue;
        }
        count++;
    }
    return count;
}

/* Shared step 4. */
static void vrReportMissingNetworks(uint32_t missing, bool tarrox2)
{
    // The number used is worked out as available plus missing: with 8 networks available and 2
    // buffers left over, the message says 10 used with only 8 available. The second generation
    // counts without the firm-design filters, hence the negated flag.
    if (missing == 0) return;
    uint32_t available = vrAvailableNetworks(!tarrox2);
    if (tarrox2)
        vrFatal("NFatal Error: Used %u global clock networks with only %u available for auto-assignment See Notes "
                "below for more information",
                available + missing, available);
    else
        vrFatal("NFatal Error: Used %u global clock networks with only %u available for auto-assignment See Notes "
                "for more information",
                available + missing, available);
}

/* The part's clock pad cells of the master-cell type(s) on part side 3 or 4 (another side ends the program). */
static std::vector<uint16_t> vrClockIOCells(bool clockb, const char *routine)
{
    // The cells come back in the part's cell order, and the slot tables filled from this list
    // depend on that order.
    std::vector<uint16_t> cells;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (!dbtMcellExists(mcell) || !dbgMcellIsIO(mcell)) continue;
        uint32_t type = dbgMcellType(mcell);
        if (type != DB_MCELL_CLOCK && !(clockb && type == DB_MCELL_CLOCKB)) continue;
        uint32_t side = dbgCellPartSide(c);
        if (side != 3 && side != 4) utExit("%s", routine);
        cells.push_back(c);
    }
    return cells;
}

/* The IO cell of a pad number; none. */
static uint16_t vrPadCell(uint16_t pad)
{
    // With no index table, or a pad number beyond its end, the answer is the none cell, which
    // vrCellIsFree later rejects.
    return dbIndexedICells && pad < dbNumIndexedICells ? dbIndexedICells[pad] : db0Cell;
}

/* The first and second clock pad cells of the first Tarrox generation. */
static void findTarrox1ClockCells(uint16_t *first, uint16_t *second)
{
    *first = *second = db0Cell;
    // On part type 1 the two cells are taken by pad number, without looking at their part side.
    if (dbgPartType(dbPart) == 1) {
        *first = vrPadCell(51);
        *second = vrPadCell(17);
        return;
    }
    // The side 3 cell becomes the first and the side 4 cell the second. If a side has several, the
    // last one in cell order is kept.
    for (uint16_t c : vrClockIOCells(false, "findTarrox1ClockCells")) *(dbgCellPartSide(c) == 3 ? first : second) = c;
}

void assignTarrox1Clocks(void)
{
    // Handles at most one gate per group, the first unplaced clock pad gate. Placed clock pad
    // gates met before it are fixed where they are.
    uint16_t cells[2];
    findTarrox1ClockCells(&cells[0], &cells[1]);
    for (uint32_t grp = vrVerifierBlock.GroupFirst; grp != vr0Group; grp = vrnGroup_(grp)) {
        uint16_t gate = db0Gate;
        for (uint16_t g = vrfGroupGate(grp); g != db0Gate && gate == db0Gate; g = vrnGroupGate(g)) {
            if (!vrIsClockPadGate(g)) continue;
            if (dboCellGate(g) != db0Cell) dbsGateFixed(g, 1);
            else gate = g;
        }
        if (gate == db0Gate) continue;
        // A gate that drives the reset prefers a cell that is not a test cell, and any other gate
        // prefers a test cell.
        bool reset = vrgGateDrivesReset(gate) != 0;
        uint16_t target = db0Cell;
        for (uint16_t c : cells)
            if (target == db0Cell && vrCellIsFree(c) && (reset ? !vrgCellIsTest(c) : vrgCellIsTest(c))) target = c;
        // If the preferred kind is not free, either free cell will do. With both cells taken the
        // gate stays unplaced.
        for (uint16_t c : cells)
            if (target == db0Cell && vrCellIsFree(c)) target = c;
        if (target != db0Cell) assignCellGate(target, gate);
    }
}

/* The four clock pad slots of the second Tarrox generation: two on side 3, two on side 4. */
static uint16_t vrT2Slots[4];

// Tries the slots twice. The first pass takes only pads whose network has no buffer, which saves
// the buffered networks for the clock buffer gates placed afterwards.
static void vrTarrox2Pad(uint16_t gate)
{
    for (uint16_t c : vrT2Slots) {
        if (c == db0Cell) continue;
        uint32_t cnd = dbfCellCNDesc(c);
        if (cnd != db0CNDesc && dbgCNDescAutoAssigned(cnd) && vrCellIsFree(c) && vrCellUsable(c) && !vrBuffered(cnd)) {
            assignCellGate(c, gate);
            return;
        }
    }
    // A free pad on an unbuffered network would have been taken above, so a pad found now has a
    // buffered network. It is marked at once, or vrAssignClockBuffers could hand the same network
    // to a buffer.
    for (uint16_t c : vrT2Slots) {
        if (c == db0Cell) continue;
        uint32_t cnd = dbfCellCNDesc(c);
        if (cnd != db0CNDesc && dbgCNDescAutoAssigned(cnd) && vrCellIsFree(c) && vrCellUsable(c)) {
            assignCellGate(c, gate);
            markCNDAsUsed(cnd);
            return;
        }
    }
}

static void findTarrox2ClockCells(void)
{
    // The table is static, so entries from an earlier call must be cleared before it is filled
    // again.
    for (uint16_t &c : vrT2Slots) c = db0Cell;
    int on3 = 0, on4 = 0;
    for (uint16_t c : vrClockIOCells(false, "findTarrox2ClockCells")) {
        // Slots 0 and 1 belong to side 3, slots 2 and 3 to side 4. The first cell of a side takes
        // the lower slot and a later one the upper, so a third cell on a side would replace the
        // second.
        if (dbgCellPartSide(c) == 3) vrT2Slots[on3++ ? 1 : 0] = c;
        else vrT2Slots[on4++ ? 3 : 2] = c;
    }
}

void assignTarrox2Clocks(void)
{
    // The order matters: the slots must be filled before the pad rule reads them, and the pads
    // must claim their networks before the buffers get what is left.
    findTarrox2ClockCells();
    vrAcceptClockPads("assignTarrox2Clocks", false, false, vrTarrox2Pad);
    if (!vrOptimizerHasRun()) checkGlobalClockBuffers();
    vrReportMissingNetworks(vrAssignClockBuffers(), true);
}

/* Four slots a side (sides 3 and 4) of the third generation and the ZEB family. */
static uint16_t vrT3Slots[2][4];

/* The slots filled with the CLOCK cells (and the CLOCKB cells with clockb) of sides 3 and 4. */
static void vrFindT3Cells(bool clockb)
{
    // All slots are cleared first, because the search below takes a none entry as the next place
    // to fill.
    for (auto &side : vrT3Slots)
        for (uint16_t &c : side) c = db0Cell;
    for (uint16_t c : vrClockIOCells(clockb, "findTarrox3ClockCells")) {
        // Row 0 holds side 3 and row 1 side 4, the same mapping the two pad searches use. A fifth
        // cell on one side ends the program.
        uint16_t *slots = vrT3Slots[dbgCellPartSide(c) == 3 ? 0 : 1];
        int i = 0;
        while (i < 4 && slots[i] != db0Cell) i++;
        if (i == 4) utExit("assignT3ClockCell");
        slots[i] = c;
    }
}

static void findTarrox3ClockCells(void) { vrFindT3Cells(false); }
static void findZEBC50ClockCells(void) { vrFindT3Cells(true); }

/* Dedicated pad of the side: free, usable, its network without a buffer. */
static bool assignDedicatedClockPad(uint16_t gate, uint32_t side)
{
    // A gate already on a cell counts as success, so repeated tries cannot move it.
    if (dboCellGate(gate) != db0Cell) return true;
    for (uint16_t c : vrT3Slots[side == 3 ? 0 : 1]) {
        if (c == db0Cell || !vrCellIsFree(c) || !vrCellUsable(c)) continue;
        uint32_t cnd = dbfCellCNDesc(c);
        // Only pads with an unbuffered network qualify, so taking one uses up no global network
        // and nothing is marked.
        if (cnd == db0CNDesc || vrBuffered(cnd)) continue;
        assignCellGate(c, gate);
        return true;
    }
    return false;
}

/* Auto pad of the side: its network auto-assigned and not taken, the cell free and usable. */
static bool assignAutoClockPad(uint16_t gate, uint32_t side)
{
    if (dboCellGate(gate) != db0Cell) return true;
    for (uint16_t c : vrT3Slots[side == 3 ? 0 : 1]) {
        if (c == db0Cell) continue;
        uint32_t cnd = dbfCellCNDesc(c);
        // Whether the network has a buffer is not asked here, unlike in the dedicated search; it
        // only has to be auto-assigned and unclaimed.
        if (cnd == db0CNDesc || !dbgCNDescAutoAssigned(cnd) || vrtCNDescUsed(cnd)) continue;
        if (!vrCellIsFree(c) || !vrCellUsable(c)) continue;
        assignCellGate(c, gate);
        // A gate that does not use its clock output takes the pad but leaves the network open for
        // a clock buffer.
        if (vrGateUsesClockOutput(gate)) markCNDAsUsed(cnd);
        return true;
    }
    return false;
}

/* A try of a pad rule: d a dedicated pad, a an auto pad, with the side. */
struct vrPadTry {
    char kind;
    uint32_t side;
};

static void vrTryPads(uint16_t gate, std::initializer_list<vrPadTry> tries)
{
    // The tries run in the order listed and stop once the gate has a cell. The results of the two
    // searches can be ignored because the cell is read again on each round.
    for (const vrPadTry &t : tries) {
        if (dboCellGate(gate) != db0Cell) return;
        if (t.kind == 'd') assignDedicatedClockPad(gate, t.side);
        else assignAutoClockPad(gate, t.side);
    }
}

static void assignTarrox3ClockPad(uint16_t gate)
{
    // On parts that support the firm block, a gate that needs a non-clock path is kept to side 3.
    // An ordinary gate tries dedicated pads on side 3, then auto pads on side 4, then auto pads on
    // side 3; if all fail it stays unplaced.
    if (dbtPartSupportsFirmZeb(dbPart)) {
        if (vrGateMcellType(gate) == DB_MCELL_CLOCKB) vrTryPads(gate, {{'a', 4}, {'d', 3}, {'a', 3}});
        else if (vrGateNeedsNonClockPath(gate)) vrTryPads(gate, {{'d', 3}, {'a', 3}});
        else vrTryPads(gate, {{'d', 3}, {'a', 4}, {'a', 3}});
    } else {
        // Other parts use up the dedicated pads of both sides before an auto pad, and the gate's
        // type plays no role.
        vrTryPads(gate, {{'d', 3}, {'d', 4}, {'a', 3}, {'a', 4}});
    }
}

static void assignZEBC50ClockPad(uint16_t gate)
{
    // Differs from the third-generation order only for ordinary gates, which here try the auto
    // pads of side 4 before the dedicated pads of side 3, just as CLOCKB gates do.
    if (vrGateMcellType(gate) == DB_MCELL_CLOCKB) vrTryPads(gate, {{'a', 4}, {'d', 3}, {'a', 3}});
    else if (vrGateNeedsNonClockPath(gate)) vrTryPads(gate, {{'d', 3}, {'a', 3}});
    else vrTryPads(gate, {{'a', 4}, {'d', 3}, {'a', 3}});
}

void assignTarrox3Clocks(void)
{
    findTarrox3ClockCells();
    vrAcceptClockPads("assignTarrox3Clocks", false, true, assignTarrox3ClockPad);
    if (!vrOptimizerHasRun()) checkGlobalClockBuffers();
    uint32_t missing = vrAssignClockBuffers();
    vrReportMissingNetworks(missing, false);
    // The closing note makes sense only when buffers were left over on a firm design with the
    // blank zone closed, since only then can the zone explain the shortage.
    if (missing == 0 || !dbIsDesignFirmZeb() || vrAllowBlankZone) return;
    uint32_t left = 0;
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        uint16_t pad = dboICellCNDesc(cnd);
        // Every network with a pad in the blank zone is counted, whether or not it is
        // auto-assigned or buffered.
        if (pad != db0Cell && dbgCellBlankZone(pad)) left++;
    }
    if (left) vrNote(" %u clock pads were not included in the ZEB.", left);
}

void assignZEBC50Clocks(void)
{
    findZEBC50ClockCells();
    // Unlike the third generation, this family treats a CLOCKB cell without a network as a fatal
    // inconsistency, and does not assert that a network is claimed only once.
    vrAcceptClockPads("assignZEBC50Clocks", true, false, assignZEBC50ClockPad);
    if (!vrOptimizerHasRun()) checkGlobalClockBuffers();
    vrReportMissingNetworks(vrAssignClockBuffers(), false);
}

/*
** The Orlend family: clock pads, hard-wired clock pads and PLL groups.
*/

uint16_t vrNumOrl1PllPads = 0;
// Both counts are set by countOrl1ClockPads and later used to size and verify the pad tables, so
// the counting must come first.
uint16_t vrNumOrl1ClockPads = 0;

/* Which of the two tables an IO cell with a pin belongs to. */
enum vrOrl1PadKind { VR_ORL1_NONE, VR_ORL1_PLL_PAD, VR_ORL1_CLOCK_PAD };

static vrOrl1PadKind vrOrl1CellKind(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    // A pad must be an IO cell bonded to a pin; a cell without a pin is in neither table.
    if (mcell == db0Mcell || !dbgMcellIsIO(mcell) || dboPinICell(cell) == db0Pin) return VR_ORL1_NONE;
    // The PLL test comes first, so a clock cell that is also a PLL clock pad goes only into the
    // PLL table and no cell is listed twice.
    if (dbtCellIsPLLClockPad(cell)) return VR_ORL1_PLL_PAD;
    uint32_t type = dbgMcellType(mcell);
    return type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK ? VR_ORL1_CLOCK_PAD : VR_ORL1_NONE;
}

void checkClockMuxInputs(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (vrGateMcellType(g) != DB_MCELL_HSCKMUX) continue;
        // Each clock input of the mux tied to a supply net gets its own message, so one gate can
        // be reported more than once.
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (vrTermSuggests(t, DB_MCELL_HSCKMUX, "IC") && vrIsSupplyNet(dboNetTerm(t)))
                vrFatal("NFatal Error: Input of global clock buffer ( gate %s )is tied to VCC or GND", vrGateName(g));
    }
}

void countOrl1ClockPads(void)
{
    if (dbqFamilyTypePartType(dbgPartType(dbPart)) != 1)
        utAssert(UT_FILE, (uint16_t)__LINE__, "KX_ORLEND1 == dbqFamilyTypePartType(dbgPartType(dbPart))");
    // Starting from zero keeps the counts right when the routine is called again.
    vrNumOrl1PllPads = 0;
    vrNumOrl1ClockPads = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        switch (vrOrl1CellKind(c)) {
        case VR_ORL1_PLL_PAD: vrNumOrl1PllPads++; break;
        case VR_ORL1_CLOCK_PAD: vrNumOrl1ClockPads++; break;
        case VR_ORL1_NONE: break;
        }
    }
}

/* The gate's terminal on its clock master port; asserted to exist. */
static uint32_t vrOrl1ClockTerm(uint16_t gate)
{
    uint32_t term = dbqTermGateMport(gate, dbqGateClockMport(gate));
    if (term == db0Term || !dbtTermExists(term)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtTermExists(term)");
    return term;
}

/* A gate may sit on a cell of a pad table when their master cells agree as pads. */
static bool vrOrl1PadFits(uint16_t gate, uint16_t cell)
{
    // CLOCK and HWCLOCK gates may use each other's cells, while BIDIR and PLLINPAD gates need a
    // cell of exactly their own type. Any other gate type, CLOCKB included, fits no pad in these
    // tables.
    uint32_t g = vrGateMcellType(gate), c = vrCellMcellType(cell);
    switch (g) {
    case DB_MCELL_BIDIR:
    case DB_MCELL_PLLINPAD: return c == g;
    case DB_MCELL_CLOCK:
    case DB_MCELL_HWCLOCK: return c == DB_MCELL_CLOCK || c == DB_MCELL_HWCLOCK;
    default: return false;
    }
}

/* The Orlend pad rules; a cell must also be free, usable and fit the gate. */
enum vrOrl1Rule {
    VR_ORL1_ANY,       /* any such cell */
    VR_ORL1_HARDWIRED, /* the cell feeds a hard-wired clock; a note follows */
    VR_ORL1_PLAIN,     /* the cell feeds no hard-wired clock */
    VR_ORL1_AUTO,      /* plain, and its network auto-assigned and not taken */
};

/* The first cell of the table the rule takes, in slot order, the gate placed there; false when none. */
static bool vrOrl1TryTable(uint16_t gate, const std::vector<uint16_t> &table, vrOrl1Rule rule)
{
    for (uint16_t c : table) {
        // A none entry marks the end of the table, not a gap in it.
        if (c == db0Cell) break;
        if (!vrCellIsFree(c) || !vrCellUsable(c) || !vrOrl1PadFits(gate, c)) continue;
        bool hardwired = dbtCellFeedsHWClock(c);
        // HARDWIRED skips cells that feed no hard-wired clock, PLAIN and AUTO skip those that do,
        // and ANY skips neither.
        if (rule == VR_ORL1_HARDWIRED ? !hardwired : rule != VR_ORL1_ANY && hardwired) continue;
        if (rule == VR_ORL1_AUTO) {
            uint32_t cnd = dbfCellCNDesc(c);
            if (cnd == db0CNDesc || !dbgCNDescAutoAssigned(cnd) || vrtCNDescUsed(cnd)) continue;
        }
        assignCellGate(c, gate);
        if (rule == VR_ORL1_HARDWIRED) vrNote(" Gate %s is placed on the Dedicated Clock Pad", vrGateName(gate));
        return true;
    }
    return false;
}

static void assignOrl1ClockPad(uint16_t gate, const std::vector<uint16_t> &pllPads,
                               const std::vector<uint16_t> &clockPads)
{
    // The clock terminal is looked up before the fixed test, so a gate without one is caught by
    // the assertion even if it needs no placement.
    uint32_t term = vrOrl1ClockTerm(gate);
    if (dbgGateFixed(gate)) return;
    // A gate whose net is reported as a SERDES transmit clock tries the hard-wired pads first,
    // those in the PLL table before those in the clock table.
    if (dbtNetIsSerdesTxClk(dboNetTerm(term)) && !vrOrl1TryTable(gate, pllPads, VR_ORL1_HARDWIRED))
        vrOrl1TryTable(gate, clockPads, VR_ORL1_HARDWIRED);
    // assignCellGate sets the fixed flag, so this test also tells whether the hard-wired try
    // succeeded.
    if (dbgGateFixed(gate)) return;
    // Leftover PLL pads are used before clock pads. This is sound only because assignOrl1Clocks
    // has placed the PLL gates and their input pads by then.
    if (!vrOrl1TryTable(gate, pllPads, VR_ORL1_PLAIN)) vrOrl1TryTable(gate, clockPads, VR_ORL1_AUTO);
}

/* The three pad gates of a PLL gate, in the order its messages name them. */
struct vrOrl1PllPads {
    uint16_t gate[3]; /* input, reset and output pad gates; none when absent */
};
static const char *const vrOrl1PadNames[3] = {"ClockPad", "ResetPad", "OutPad"};

static vrOrl1PllPads vrOrl1PadsOfPll(uint16_t pll)
{
    return {{dbqPLLGateInputGate(pll), dbqPLLGateRstPadGate(pll), dbqPLLGateOutPadGate(pll)}};
}

void assignOrl1PLL(uint16_t pll, const std::vector<uint16_t> &pllPads)
{
    // Places the input pad first, because the cell it lands on decides the PLL group; the PLL gate
    // and its reset and output pads then go to that group's cells.
    vrOrl1PllPads pads = vrOrl1PadsOfPll(pll);
    uint16_t input = pads.gate[0];
    if (input == db0Gate) {
        /* a PLL fed by no pad has no group to follow: the design is refused, the program goes on */
        vrFatal("IFatal Error: PLL Gate .%s has no input pad to place it by", vrGateName(pll));
        return;
    }
    uint32_t inputTerm = vrOrl1ClockTerm(input);
    uint16_t mgate = dboMgateGate(pll);
    uint32_t pllck = dbqTermGateMport(pll, dbqMportMcellName(dboMcellMgate(mgate), "PLLCK"));
    if (pllck == db0Term || !dbtTermExists(pllck)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtTermExists(term)");
    // An input pad that is already fixed is not moved, and the group follows from where it sits.
    if (!dbgGateFixed(input)) {
        if (vrGateMcellType(pll) == DB_MCELL_PLL) {
            // For a PLL gate the hard-wired pads are tried only when both the pad's net and the
            // PLLCK net are SERDES transmit clocks; otherwise, or if that fails, a plain pad is
            // taken. A PLL2 gate accepts any fitting PLL pad.
            if (dbtNetIsSerdesTxClk(dboNetTerm(inputTerm)) && dbtNetIsSerdesTxClk(dboNetTerm(pllck)))
                vrOrl1TryTable(input, pllPads, VR_ORL1_HARDWIRED);
            if (!dbgGateFixed(input)) vrOrl1TryTable(input, pllPads, VR_ORL1_PLAIN);
        } else {
            vrOrl1TryTable(input, pllPads, VR_ORL1_ANY);
        }
    }
    uint16_t cell = dboCellGate(input);
    // No pad could be found, so there is no group to follow and the PLL gate stays unplaced as
    // well.
    if (cell == db0Cell) return;
    // The input pad may have been placed before this routine ran, so its cell is not certain to
    // come from the PLL table and must be checked before its group is read.
    if (!dbtCellIsPLLClockPad(cell)) {
        vrFatal("IFatal Error: Gate .%s should be placed on a clock cell", vrGateName(input));
        return;
    }
    if (dboPLLGroupCell(cell) == db0PLLGroup) {
        vrFatal("IFatal Error: Gate .%s should be placed on a clock cell with PLL Capability", vrGateName(input));
        return;
    }
    // The two arrays run in parallel: PLL cell with PLL gate, reset pad with reset gate, output
    // pad with output gate. A target that is absent or taken is skipped here; if the PLL gate has
    // a cell, vrCheckOrl1PllPads reports the pads left astray.
    uint16_t targets[3] = {dbqPLLGroupPLLCell(cell), dbqPLLGroupResetPad(cell), dbqPLLGroupOutPad(cell)};
    uint16_t gates[3] = {pll, pads.gate[1], pads.gate[2]};
    for (int i = 0; i < 3; i++)
        if (targets[i] != db0Cell && vrCellIsFree(targets[i]) && gates[i] != db0Gate)
            assignCellGate(targets[i], gates[i]);
    // When the user fixed the input pad, the PLL gate and its other pads inherit the mark, whether
    // or not they were placed just now.
    if (!dbgGateUserFixed(input)) return;
    for (uint16_t g : gates)
        if (g != db0Gate) dbsGateUserFixed(g, 1);
}

/* A placed PLL gate's pads must sit on the pad cells of its group. */
static void vrCheckOrl1PllPads(uint16_t pll)
{
    dbsGateFixed(pll, 1);
    vrOrl1PllPads pads = vrOrl1PadsOfPll(pll);
    uint16_t cell = dboCellGate(pll);
    // The expected cells are derived from the PLL gate's own cell, in the same order as the pad
    // gates and their message names.
    uint16_t expected[3] = {dbqPLLGroupClockPad(cell), dbqPLLGroupResetPad(cell), dbqPLLGroupOutPad(cell)};
    for (int i = 0; i < 3; i++) {
        uint16_t pad = pads.gate[i];
        if (pad == db0Gate) continue;
        uint16_t at = dboCellGate(pad);
        // An error does not stop the loop, so every misplaced pad of the PLL is reported. Only a
        // pad on its expected cell is fixed.
        if (at == db0Cell)
            vrFatal("IFatal Error: Owning %s .%s of the PLL Gate .%s not Assigned ", vrOrl1PadNames[i], vrGateName(pad),
                    vrGateName(pll));
        else if (at != expected[i])
            vrFatal("IFatal Error: Owning %s .%s of the PLL Gate .%s Assigned to Wrong Pad ", vrOrl1PadNames[i],
                    vrGateName(pad), vrGateName(pll));
        else
            dbsGateFixed(pad, 1);
    }
}

/* A clock pad cell whose network's second input, on a PLL mux, is in use: such pads are taken last. */
static bool vrOrl1UsesSecondPllMuxInput(uint16_t cell)
{
    uint32_t cnd = dbfCellCNDesc(cell);
    // Cells that belong to a PLL group, or have no network, are never held back.
    if (cnd == db0CNDesc || dboPLLGroupCell(cell) != db0PLLGroup) return false;
    uint16_t mux = dboMuxCellCNDesc(cnd);
    uint32_t port = dboSecondPortCNDesc(cnd);
    if (mux == db0Cell || vrCellMcellType(mux) != DB_MCELL_PLLMUX || port == db0Port) return false;
    uint16_t gate = dbfCellGate(dboCellPort(port));
    if (gate == db0Gate) return false;
    uint32_t term = dbqTermGateMport(gate, dboMportPort(port));
    // The second input is in use when the gate on the mux cell has a terminal for that port and
    // the terminal is on a net.
    return term != db0Term && dboNetTerm(term) != db0Net;
}

static void sortOrl1ClockCells(std::vector<uint16_t> &cells)
{
    // Sorts by two keys: cells whose second mux input is in use go last, then lower cell index
    // first. For example, indexes 3, 7 and 5 with 3 in use give the order 5, 7, 3.
    std::stable_sort(cells.begin(), cells.end(), [](uint16_t a, uint16_t b) {
        bool lateA = vrOrl1UsesSecondPllMuxInput(a), lateB = vrOrl1UsesSecondPllMuxInput(b);
        if (lateA != lateB) return lateB;
        return dbgCellIndex(a) < dbgCellIndex(b);
    });
}

/* The PLL pad and clock pad tables, in cell order; their sizes must be the counts. */
static void findOrl1ClockCells(std::vector<uint16_t> &pllPads, std::vector<uint16_t> &clockPads)
{
    pllPads.reserve(vrNumOrl1PllPads);
    clockPads.reserve(vrNumOrl1ClockPads);
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        switch (vrOrl1CellKind(c)) {
        case VR_ORL1_PLL_PAD: pllPads.push_back(c); break;
        case VR_ORL1_CLOCK_PAD: clockPads.push_back(c); break;
        case VR_ORL1_NONE: break;
        }
    }
    // A mismatch means the counts were not taken for this part, for instance because
    // countOrl1ClockPads did not run before.
    if (clockPads.size() != vrNumOrl1ClockPads || pllPads.size() != vrNumOrl1PllPads)
        utAssert(UT_FILE, (uint16_t)__LINE__, "xClock == sOrl1Clock && xPllClock == sOrl1PClock");
}

void assignOrl1Clocks(void)
{
    std::vector<uint16_t> pllPads, clockPads;
    findOrl1ClockCells(pllPads, clockPads);

    // PLL gates go first because their input pads can only use PLL pads, while ordinary clock pad
    // gates can fall back on the clock table.
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        uint32_t type = vrGateMcellType(g);
        if (!dbgGateUsed(g) || (type != DB_MCELL_PLL && type != DB_MCELL_PLL2)) continue;
        if (dboCellGate(g) == db0Cell) assignOrl1PLL(g, pllPads);
        // The cell is read again, so a PLL gate placed just now passes the same pad check as one
        // that already had a cell.
        if (dboCellGate(g) != db0Cell) vrCheckOrl1PllPads(g);
    }

    // The sort key depends on the gates sitting on PLL mux cells, so the order is worked out after
    // the PLL pass and just before the table is searched for ordinary pads.
    sortOrl1ClockCells(clockPads);

    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        // Pads that belong to a PLL gate were dealt with in the PLL pass and must not be given an
        // unrelated cell here.
        if (!dbgGateUsed(g) || !vrIsClockPadGate(g) || dbqPadGatePLLGate(g) != db0Gate) continue;
        uint16_t cell = dboCellGate(g);
        if (cell == db0Cell) {
            assignOrl1ClockPad(g, pllPads, clockPads);
            continue;
        }
        dbsGateFixed(g, 1);
        if (dbfCellCNDesc(cell) != db0CNDesc) continue;
        uint32_t type = vrCellMcellType(cell);
        // On another kind of cell the missing network is a placement error and is reported; on a
        // real clock cell it means inconsistent part data and ends the program.
        if (type != DB_MCELL_CLOCK && type != DB_MCELL_HWCLOCK)
            vrFatal("IFatal Error: Gate .%s should be placed on a clock cell", vrGateName(g));
        else
            utExit("assignOrl1Clocks: Clock cell does not have CNDesc");
    }
}

void assignClockCells(void)
{
    // Family types 3 and 6 share one routine, as do 4 and 5. For type 1 the pads must be counted
    // before the assignment, which asserts that its tables match the counts.
    switch (vrFamilyType()) {
    case 7: assignTarrox1Clocks(); return;
    case 6:
    case 3: assignTarrox2Clocks(); return;
    case 5:
    case 4: assignTarrox3Clocks(); return;
    case 2: assignZEBC50Clocks(); return;
    case 1:
        checkClockMuxInputs();
        countOrl1ClockPads();
        assignOrl1Clocks();
        return;
    default: utExit("assignClockCells: Unknown part family type");
    }
}

/* The cell of the name, compared without regard to case; none. */
static uint16_t vrCellNamed(const char *name)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (strcasecmp(vrCellName(c), name) == 0) return c;
    return db0Cell;
}

// Finds the net on the ZEBXCLKIN input of a ZEB gate and makes sure its driver sits on the cell
// reserved for it: an unplaced driver is put there, a placed one is only checked.
void assignZebClockInput(void)
{
    uint32_t clockNet = db0Net, zebTerm = db0Term;
    uint32_t vcc = dbqNetName("VCC"), gnd = dbqNetName("GND");
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate && zebTerm == db0Term; g = dbnGate_(g)) {
        if (vrGateMcellType(g) != DB_MCELL_ZEB) continue;
        for (uint32_t t = dbfGateTerm(g); t != db0Term && zebTerm == db0Term; t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            // An input that is unconnected or tied to a supply needs no clock driver, so it is
            // passed over and the search continues.
            if (net == vcc || net == gnd || net == db0Net) continue;
            uint16_t mterm = dboMtermTerm(t);
            uint16_t sugg = dbtMtermExists(mterm) ? dbfMtermSugg(mterm) : db0Sugg;
            if (sugg == db0Sugg) continue;
            if (dbtSuggExists(dbnMtermSugg(sugg))) utAssert(UT_FILE, (uint16_t)__LINE__, "!dbtSuggExists(dbnMtermSugg(sugg))");
            if (vrMportIs(dboMportSugg(sugg), DB_MCELL_ZEB, "ZEBXCLKIN")) {
                zebTerm = t;
                clockNet = net;
            }
        }
    }
    if (zebTerm == db0Term) return;
    uint16_t driver = db0Gate;
    // Takes the first terminal of direction 2, an output, other than the ZEB terminal itself. A
    // net without one is left alone.
    for (uint32_t t = dbfNetTerm(clockNet); t != db0Term && driver == db0Gate; t = dbnNetTerm(t))
        if (t != zebTerm && dbgTermDirection(t) == 2) driver = dboGateTerm(t);
    if (driver == db0Gate) return;
    const char *port = dbgTermName(zebTerm);
    uint16_t fpgaClk = vrCellNamed("FPGACLK");
    uint16_t cell = dboCellGate(driver);
    uint32_t driverType = vrGateMcellType(driver);
    // An unplaced clock pad gate goes on the cell FPGACLK and an unplaced clock buffer on
    // FPGA_GCLKBUF. Any other unplaced driver is refused, as no cell is reserved for it.
    if (cell == db0Cell) {
        if (driverType == DB_MCELL_CLOCK) {
            if (vrCellMcellType(fpgaClk) != DB_MCELL_CLOCK)
                utAssert(UT_FILE, (uint16_t)__LINE__, "dbgMcellType(dboMcellCell(cell)) == MCCLOCK");
            assignCellGate(fpgaClk, driver);
        } else if (driverType == DB_MCELL_HSCK) {
            uint16_t buffer = vrCellNamed("FPGA_GCLKBUF");
            if (vrCellMcellType(buffer) != DB_MCELL_HSCK)
                utAssert(UT_FILE, (uint16_t)__LINE__, "dbgMcellType(dboMcellCell(cell)) == MCHSCK");
            assignCellGate(buffer, driver);
        } else {
            vrFatal("NFatal Error: port %s can only be driven by FPGACLK pin or a global Clock buffer.", port);
        }
        return;
    }
    // The pin name serves only the messages below and is empty when the part has no FPGACLK cell.
    const char *pin = fpgaClk != db0Cell ? dbgPinName(dboPinICell(fpgaClk)) : "";
    // What counts here is the type of the cell, not of the gate. A wrong clock pad is a reported
    // error, a wrong buffer cell fails an assertion, and a driver on any other kind of cell gets
    // the general error.
    switch (vrCellMcellType(cell)) {
    case DB_MCELL_CLOCK:
        if (strcasecmp(vrCellName(cell), "FPGACLK") != 0)
            vrFatal("NFatal Error: Net %s\tmust be driven only from pin %s if driven from clock pad", port, pin);
        break;
    case DB_MCELL_HSCK:
        if (strcasecmp(vrCellName(cell), "FPGA_GCLKBUF") != 0)
            utAssert(UT_FILE, (uint16_t)__LINE__, "!utStricmp(dbgCellName(cell), \"FPGA_GCLKBUF\")");
        break;
    default:
        vrError(" Net %s must be driven only from pin %s if driven from clock pad OR it can be driven from Logic using "
                "a GCLKBUFF.",
                port, pin);
    }
}

void markFirmZebBufferNetworks(void)
{
    // Claims the networks of placed firm clock buffers. This must happen before the buffers are
    // assigned, since vrAssignClockBuffers fixes placed buffers without marking their networks.
    if (!dbIsUserFirmZeb()) return;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        uint16_t cell = dboCellGate(g);
        if (!vrIsClockBufferGate(g) || !dbgGateFirmZeb(g) || cell == db0Cell) continue;
        // The network is found by comparing buffer cells, and the search stops at the first match.
        for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
            if (vrBuffered(cnd) && vrCNDescBufferCell(cnd) == cell) {
                markCNDAsUsed(cnd);
                break;
            }
        dbsGateFixed(g, 1);
    }
}

bool isWholeDesignInBlankZone(void)
{
    if (!dbIsDesignFirmZeb()) return false;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        // Only the listed cell types are examined, and the first one outside the blank zone
        // settles the answer; cells of other types cannot make it false.
        switch (vrCellMcellType(c)) {
        case DB_MCELL_LOGIC: case DB_MCELL_INPUT: case DB_MCELL_CLOCK: case DB_MCELL_RAM: case DB_MCELL_PLL:
        case DB_MCELL_PLLOUTPAD: case DB_MCELL_PLLRSTPAD: case DB_MCELL_MULVANE: case DB_MCELL_HWCLOCK:
        case DB_MCELL_PLL2: case DB_MCELL_PLLINPAD:
            if (!dbgCellBlankZone(c)) return false;
            break;
        case DB_MCELL_BIDIR:
            // A BIDIR cell without a pin is ignored, since it cannot serve as a pad.
            if (dboPinICell(c) != db0Pin && !dbgCellBlankZone(c)) return false;
            break;
        default: break;
        }
    }
    return true;
}
