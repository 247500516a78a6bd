/*
** vrpads.cpp -- pad assignment and ATVG pad checks (vrpads.h).
*/
#include "vr/vrpads.h"

#include <strings.h>

#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "vr/vrclockcells.h"
#include "vr/vrclocknets.h"
#include "vr/vrddr.h"
#include "vr/vrdrive.h"
#include "vr/vrgatetypes.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"

// Places unplaced hi-drive pad gates on free pad cells and turns ATVG off where a placed gate does
// not suit its pad. reassignPins sets the order: vrBuildHidriveData fills the cell, gate and group
// lists, which countFreePads, vrAssignGroup and vrPullPads then walk, so it has to run before
// them. A group's count of unassigned gates decides when vrAssignGroup takes it up. The
// DrivesReset mark set during the build is read by vrBarred while placing and by
// checkAtvgTestPads.
static bool vrIsHidriveType(uint32_t type)
{
    return type == DB_MCELL_INPUT || type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB;
}

bool canGateBeAssignedToCell(uint16_t cell, uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    // The master cells are compared by record, not by type, and a gate without a gate type matches
    // no cell here.
    bool same = dbtMgateExists(mgate) && dboMcellMgate(mgate) == dboMcellCell(cell);
    uint32_t g = vrGateMcellType(gate), c = vrCellMcellType(cell);
    switch (vrFamilyType()) {
    case 7: case 6: case 3: case 5: case 4:
        return same || (g == DB_MCELL_INPUT && c == DB_MCELL_CLOCK);
    case 2:
        return same || ((g == DB_MCELL_INPUT || g == DB_MCELL_CLOCKB) && c == DB_MCELL_CLOCK) ||
               (g == DB_MCELL_CLOCK && c == DB_MCELL_CLOCKB && !vrGateNeedsNonClockPath(gate));
    default:
        utExit("canGateBeAssignedToCell: Unknown part family type");
    }
}

void countFreePads(void)
{
    // Both counters start again from zero, so a repeated call does not add up. The walk needs the
    // Root's cell list and finds nothing before vrBuildHidriveData has filled it.
    vrNumFreePads3 = vrNumFreePads4 = 0;
    for (uint16_t c = vrfRootHidriveCell(vrRootRec); c != db0Cell; c = vrnRootHidriveCell(c)) {
        if (!vrCellIsFree(c)) continue;
        switch (dbgCellPartSide(c)) {
        case 3: vrNumFreePads3++; break;
        case 4: vrNumFreePads4++; break;
        default: utExit("countFreePads");
        }
    }
}

/* A gate joins the group: at the head of its list, counted when it has no cell. */
static void vrJoinGroup(uint32_t group, uint16_t gate)
{
    // The count is held in 8 bits and covers gates without a cell; a gate placed beforehand joins
    // the list uncounted but can still fix the side of the group.
    vrAttachGroupGate(group, gate);
    if (dboCellGate(gate) == db0Cell)
        vrsGroupNumUnassignedGate(group, (uint8_t)(vrgGroupNumUnassignedGate(group) + 1));
}

/* The group walk from one gate: the drivers of every net its outputs drive join, depth first. */
static void vrGrowGroup(uint32_t group, uint16_t start)
{
    // The start gate joins before the walk, so that the group test below already turns it away
    // when one of its own nets leads back to it.
    vrJoinGroup(group, start);
    vrWalkGateTerms(
        start, db0Term,
        [](uint32_t, uint32_t t) -> uint32_t {
            uint32_t net = dboNetTerm(t);
            if (dbgTermDirection(t) != 2 || net == db0Net || !dbtNetExists(net) || vrIsSupplyNet(net)) return db0Net;
            return net;
        },
        [group](uint32_t u, bool *) -> uint16_t {
            // Any ungrouped gate with an output on the net joins, whether or not it is a hi-drive
            // pad. Joining at once is what ends the walk on loops: the next visit finds the gate
            // in a group.
            uint16_t g = dboGateTerm(u);
            if (dbgTermDirection(u) != 2 || !dbtGateExists(g) || vroGroupGate(g) != vr0Group) return db0Gate;
            vrJoinGroup(group, g);
            return g;
        });
}

void vrBuildHidriveData(void)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (vrIsHidriveType(vrCellMcellType(c))) vrAttachRootHidriveCell(vrRootRec, c);
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (vrIsHidriveType(vrGateMcellType(g))) vrAttachRootHidriveGate(vrRootRec, g);
    // Groups are made in a second pass, once all gates are listed. A gate drawn into an earlier
    // group is skipped, so each gate belongs to one group.
    for (uint16_t g = vrfRootHidriveGate(vrRootRec); g != db0Gate; g = vrnRootHidriveGate(g)) {
        if (vroGroupGate(g) != vr0Group) continue;
        vrGrowGroup(vrNewGroup(), g);
    }
    for (uint16_t g = vrfRootHidriveGate(vrRootRec); g != db0Gate; g = vrnRootHidriveGate(g))
        vrsGateDrivesReset(g, vrPathExists(g, db0Term) ? 1 : 0);
}

bool vrGateIsParalleled(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        if (net == db0Net || !dbtNetExists(net) || vrIsSupplyNet(net)) continue;
        // Both conditions must hold on the same net: two drivers on a net that a class-1 clock net
        // could serve entirely do not count as paralleled.
        if (vrgNetHasNonClk1Port(net) && vrgNetNumDriveGate(net) > 1) return true;
    }
    return false;
}

static bool vrBarred(uint16_t cell, uint16_t gate)
{
    // The ATVG bar for a pair of cell and gate: no paralleled gate on a loner pad, no gate that
    // reaches a set or reset on a test pad. checkAtvgTestPads tests the same two pairs after
    // placement.
    return (vrgCellIsAtvgLoner(cell) && vrGateIsParalleled(gate)) || (vrgGateDrivesReset(gate) && vrgCellIsTest(cell));
}

static bool vrSameMcell(uint16_t cell, uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    return dbtMgateExists(mgate) && dboMcellMgate(mgate) == dboMcellCell(cell);
}

void vrAssignGroup(uint32_t group)
{
    // Side 0 means not yet chosen. The first gate of the group that already has a cell decides, so
    // the rest join it there; without one, the side with more free pads wins and a tie goes to 3.
    // With 5 free on side 3 and 2 on side 4 the result is 3, with 2 and 4 it is 4.
    uint32_t side = 0;
    for (uint16_t g = vrfGroupGate(group); g != db0Gate && side == 0; g = vrnGroupGate(g))
        if (dboCellGate(g) != db0Cell) side = dbgCellPartSide(dboCellGate(g));
    if (side == 0) side = vrNumFreePads3 >= vrNumFreePads4 ? 3 : 4;
    uint8_t unassigned = vrgGroupNumUnassignedGate(group);
    // Gives up only when neither side could hold the group: 3 unassigned gates stop at 2 and 2
    // free pads but go on at 2 and 3.
    if (unassigned > vrNumFreePads3 && unassigned > vrNumFreePads4) return;
    // Family type 7 gets a stricter first pass, with the same master cell and the ATVG bar
    // respected. Gates left over go to the general pass below, which does not consult vrBarred.
    if (vrFamilyType() == 7) {
        for (uint16_t c = vrfRootHidriveCell(vrRootRec); c != db0Cell; c = vrnRootHidriveCell(c)) {
            if (!vrCellIsFree(c) || dbgCellPartSide(c) != side) continue;
            bool placed = false;
            // The loop runs on after a placement, because gates of the group that already have a
            // cell must still be marked fixed; the placed flag keeps a second gate off this cell.
            for (uint16_t g = vrfGroupGate(group); g != db0Gate; g = vrnGroupGate(g)) {
                if (!vrSameMcell(c, g)) continue;
                if (dboCellGate(g) != db0Cell) dbsGateFixed(g, 1);
                else if (!placed && !vrBarred(c, g)) {
                    assignCellGate(c, g);
                    placed = true;
                }
            }
        }
        if (vrgGroupNumUnassignedGate(group) == 0) return;
    }
    bool firm = dbtPartSupportsFirmZeb(dbPart);
    for (uint16_t c = vrfRootHidriveCell(vrRootRec); c != db0Cell; c = vrnRootHidriveCell(c)) {
        if (!vrCellIsFree(c)) continue;
        // With firm ZEB support the side is not looked at and just the cell named FPGACLK is
        // passed over; on other parts the cell must lie on the chosen side.
        if (firm ? strcasecmp(vrCellName(c), "FPGACLK") == 0 : dbgCellPartSide(c) != side) continue;
        bool placed = false;
        for (uint16_t g = vrfGroupGate(group); g != db0Gate; g = vrnGroupGate(g)) {
            if (!canGateBeAssignedToCell(c, g)) continue;
            if (dboCellGate(g) != db0Cell) dbsGateFixed(g, 1);
            else if (!placed) {
                assignCellGate(c, g);
                placed = true;
            }
        }
    }
}

/* Ports of a pad's inputs that the pulled pads share (IN, IZ, IQ of INPUT and CLOCK). */
static bool vrTermIsPadInput(uint32_t term)
{
    for (uint32_t type : {DB_MCELL_INPUT, DB_MCELL_CLOCK})
        for (const char *name : {"IN", "IZ", "IQ"})
            if (vrTermSuggests(term, type, name)) return true;
    return false;
}

/* A gate with a terminal on IN or IC of CLOCK or INPUT stays where the clock assignment left it. */
static bool vrGateUsesPadClock(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        for (uint32_t type : {DB_MCELL_CLOCK, DB_MCELL_INPUT})
            if (vrTermSuggests(t, type, "IN") || vrTermSuggests(t, type, "IC")) return true;
    return false;
}

/* The first free bidirectional pad cell with a pin on the side (or, with notOpposite, not on the opposite side). */
static uint16_t vrFreeBidirPad(uint32_t side, bool notOpposite)
{
    // Sides 3 and 4 face each other. For side 3 the strict search takes cells of side 3, and the
    // relaxed one takes those of any side but 4.
    uint32_t opposite = side == 3 ? 4 : 3;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (vrCellMcellType(c) != DB_MCELL_BIDIR || !dbgMcellIsIO(mcell) || dboPinICell(c) == db0Pin) continue;
        if (!vrCellIsFree(c)) continue;
        uint32_t s = dbgCellPartSide(c);
        if (notOpposite ? s != opposite : s == side) return c;
    }
    return db0Cell;
}

/* Output or bidirectional suggestion on the terminal. */
static bool vrTermDrives(uint32_t term)
{
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (dbtMportExists(mport) && (dbgMportDirection(mport) == 2 || dbgMportDirection(mport) == 3)) return true;
    }
    return false;
}

void vrPullPads(void)
{
    // Starts from hi-drive gates that already have a cell, which is why it comes last in
    // reassignPins: the side of that cell is where the other pads are drawn.
    for (uint16_t g = vrfRootHidriveGate(vrRootRec); g != db0Gate; g = vrnRootHidriveGate(g)) {
        uint16_t cell = dboCellGate(g);
        if (cell == db0Cell) continue;
        uint32_t side = dbgCellPartSide(cell);
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            if (!vrTermDrives(t) || net == db0Net || !dbtNetExists(net) || vrIsSupplyNet(net)) continue;
            bool shared = false;
            // One terminal on IN, IZ or IQ of a pad is enough to treat the net as shared; the
            // starting gate's own terminal counts as well.
            for (uint32_t u = dbfNetTerm(net); u != db0Term && !shared; u = dbnNetTerm(u)) shared = vrTermIsPadInput(u);
            if (!shared) continue;
            for (uint32_t u = dbfNetTerm(net); u != db0Term; u = dbnNetTerm(u)) {
                uint16_t pad = dboGateTerm(u);
                uint32_t type = vrGateMcellType(pad);
                if (type != DB_MCELL_BIDIR && !vrIsHidriveType(type)) continue;
                // Pads that already have a cell are pinned down where they are, the starting gate
                // included, since its own terminal is on this net.
                if (dboCellGate(pad) != db0Cell) {
                    dbsGateFixed(pad, 1);
                    continue;
                }
                if (vrGateUsesPadClock(pad)) continue;
                // Tries the same side first, then any side but the opposite one. The target is a
                // bidirectional cell even for an INPUT gate, and a pad without a target stays
                // unplaced.
                uint16_t target = vrFreeBidirPad(side, false);
                if (target == db0Cell) target = vrFreeBidirPad(side, true);
                if (target == db0Cell) continue;
                dbiCellGate(target, pad);
                dbsGateFixed(pad, 1);
            }
        }
    }
}

void reassignPins(void)
{
    vrAllowBlankZone = isWholeDesignInBlankZone() ? 1 : 0;
    if (vrFamilyType() == 1) {
        assignClockCells();
        vrClassifyClockNets();
        return;
    }
    vrBuildHidriveData();
    markFirmZebBufferNetworks();
    countFreePads();
    if (vrFamilyType() == 2) assignZebClockInput();
    assignClockCells();
    // The largest groups go first, while whole sides are still open. The count is compared afresh
    // for each n, so a group that falls from 4 to 2 is tried again at n = 2. Groups with more than
    // 4 unassigned gates are not taken up here.
    for (uint8_t n = 4; n >= 1; n--)
        for (uint32_t grp = vrVerifierBlock.GroupFirst; grp != vr0Group; grp = vrnGroup_(grp))
            if (vrgGroupNumUnassignedGate(grp) == n) vrAssignGroup(grp);
    vrClassifyClockNets();
    vrMoveClockNets();
    vrPullPads();
}

void checkAtvgTestPads(void)
{
    uint16_t last = dbgPartNumICell(dbPart);
    for (uint16_t pad = 1; pad <= last; pad++) {
        // Pad numbers start at 1 and the first gap ends the check, so pads beyond it are not
        // looked at.
        if (!dbIndexedICells || pad >= dbNumIndexedICells) return;
        uint16_t cell = dbIndexedICells[pad];
        if (cell == db0Cell || !dbgMcellIsIO(dboMcellCell(cell))) return;
        uint32_t type = vrCellMcellType(cell);
        uint16_t gate = dbfCellGate(cell);
        if ((type != DB_MCELL_INPUT && type != DB_MCELL_CLOCK) || gate == db0Gate) continue;
        const char *pin = dbgPinName(dboPinICell(cell));
        if (vrgCellIsAtvgLoner(cell) && vrGateIsParalleled(gate)) {
            vrWarning("IWarning: Gate .%s (Pin \"%s\") paralleled, disabling ATVG", vrGateName(gate), pin);
            dbsDesignDisableATVG(dbDesign, 1);
        }
        if (vrgGateDrivesReset(gate) && vrgCellIsTest(cell)) {
            vrWarning("IWarning: Gate .%s (Pin \"%s\") drives set or reset, disabling ATVG", vrGateName(gate), pin);
            dbsDesignDisableATVG(dbDesign, 1);
        }
    }
}
