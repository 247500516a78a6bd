/*
** vrclocknets.cpp -- clock kinds, hi-drive pad checks and the clock pad
** overflow report (vrclocknets.h).
*/
#include "vr/vrclocknets.h"

#include <strings.h>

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
#include "vr/vrddr.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"

// Works out the clock kind of each net from the gates and cells that drive it, checks where the
// pads of a hi-drive net stand, and reports clock gates left without a cell. vrClassifyClockNets
// combines per-net pin counts with the driver predicates and stores its result through
// dbsNetClock. Apart from the family type 1 path of vrNetDrivenByClockNetwork, those predicates
// judge a driver by the cell it stands on, so an unplaced driver counts for nothing.
// checkHiDrivePads takes one net at a time and gathers its corner marks through updateCornerFlags.
// vrReportClockPadOverflow looks for gates without a cell, so it belongs after placement has been
// tried.
uint16_t vrCNDescBufferCell(uint32_t cnd)
{
    uint32_t wire = dbfCNDescHSCKWire(cnd);
    if (wire == db0Wire) return db0Cell;
    uint32_t port = dbfWirePort(wire);
    /* a device whose network wire starts at no port refuses the design, it does not end the program */
    if (port == db0Port) utError("HSCK Wire has no port");
    return dboCellPort(port);
}

bool vrNetDrivenByClockNetwork(uint32_t net)
{
    bool family1 = vrFamilyType() == 1;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (dbgTermDirection(t) != 2) continue;
        uint16_t gate = dboGateTerm(t);
        uint32_t type;
        // On family type 1 the gate's own type is enough, so an unplaced clock buffer already
        // counts as a network driver. On the other types the cell decides, and a gate without one
        // is passed over.
        if (family1) {
            type = vrGateMcellType(gate);
        } else {
            uint16_t cell = dbtGateExists(gate) ? dboCellGate(gate) : db0Cell;
            if (cell == db0Cell) continue;
            type = vrCellMcellType(cell);
        }
        uint32_t output = type == DB_MCELL_HSCK      ? VR_MP_HSCK_IZ
                          : type == DB_MCELL_ZEBXCLKIN ? VR_MP_ZEBXCLKIN_IZ
                          : type == DB_MCELL_HSCKMUX   ? VR_MP_HSCKMUX_IZ
                                                       : 0;
        // The kind of cell alone does not settle it, because the terminal must also be able to map
        // to that cell's clock output. An output of 0 stands for every other kind of cell and
        // skips the test.
        if (output && vrTermSuggestsType(t, output)) return true;
    }
    return false;
}

// Looks through the placed clock pads that drive the net until one has a network with a buffer
// wire. A pad whose network lacks the wire does not end the search, since a later driver may still
// have it.
bool isConnectedToExtSecClock(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (dbgTermDirection(t) != 2) continue;
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = dbtGateExists(gate) ? dboCellGate(gate) : db0Cell;
        if (cell == db0Cell) continue;
        uint32_t type = vrCellMcellType(cell);
        if (type != DB_MCELL_CLOCK && type != DB_MCELL_CLOCKB) continue;
        uint32_t cnd = dbfCellCNDesc(cell);
        /* a clock pad of a device without its network refuses the design, it does not end the program */
        if (cnd == db0CNDesc) utError("isConnectedToExtSecClock: CNDesc does not exists");
        if (dbfCNDescHSCKWire(cnd) != db0Wire) return true;
    }
    return false;
}

bool vrNetDrivenByDedicatedClock(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (dbgTermDirection(t) != 2) continue;
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = dbtGateExists(gate) ? dboCellGate(gate) : db0Cell;
        if (cell == db0Cell) continue;
        // Only the listed cell types decide. An output on another kind of cell falls to the
        // default and the scan goes on, so with several clock drivers the order of the terminals
        // settles the answer.
        switch (vrCellMcellType(cell)) {
        case DB_MCELL_HWCLOCK: return true;
        case DB_MCELL_CLOCK: return false;
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2: {
            uint16_t mterm = dboMtermTerm(t);
            uint16_t sugg = dbtMtermExists(mterm) ? dbfMtermSugg(mterm) : db0Sugg;
            // A PLL output is judged by the port it will use, found from the first suggestion of
            // its master terminal. Without a suggestion there is no port to test, and the answer
            // is no.
            if (sugg == db0Sugg) return false;
            uint32_t port = dbqCellMportPort(cell, dboMportSugg(sugg));
            return port != db0Port && dbtPortIsHWClockSecondPort(port);
        }
        default: break;
        }
    }
    return false;
}

bool vrNoFreeHiDriveClockPad(void)
{
    for (uint16_t c = vrfRootHidriveCell(vrRootRec); c != db0Cell; c = vrnRootHidriveCell(c))
        if (!vrCellIsTaken(c) && strcasecmp(vrCellName(c), "FPGACLK") != 0 && dbgCellPartSide(c) == 3) return false;
    return true;
}

/* The hi-drive pads of a net: its hi-drive pad outputs. */
static uint32_t vrNumHidrivePads(uint32_t net)
{
    return (uint32_t)vrgNetNumInpadINs(net) + vrgNetNumInpadIZs(net) + vrgNetNumInpadIQs(net);
}

void vrClassifyClockNets(void)
{
    uint32_t family = vrFamilyType();
    const char *multiple = "IFatal Error: Net %s has multiple drivers and is driven by the clock network";
    if (family == 1) {
        // A part with none of these cell types cannot give a net a dedicated clock path, so all
        // its nets take the first branch below.
        bool dedicated = vrPartHasCellType(DB_MCELL_CLOCK) || vrPartHasCellType(DB_MCELL_PLL) ||
                         vrPartHasCellType(DB_MCELL_PLL2) || vrPartHasCellType(DB_MCELL_HWCLOCK);
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
            // The pad path needs exactly one clock pad input on the net. With 0 or 2 of them the
            // net is judged by its drivers alone: one network driver gives VR_CLOCK_NETWORK, two
            // ordinary outputs give VR_CLOCK_HIDRIVE, and a single ordinary output leaves Clock as
            // it was.
            if (!dedicated || vrgNetNumClockICs(net) != 1) {
                if (vrNetDrivenByClockNetwork(net)) {
                    if (vrgNetNumOuts(net) < 2) dbsNetClock(net, VR_CLOCK_NETWORK);
                    else vrFatal(multiple, vrNetName(net));
                } else if (vrgNetNumOuts(net) > 1) {
                    dbsNetClock(net, VR_CLOCK_HIDRIVE);
                }
            } else {
                dbsNetClock(net, vrNetDrivenByDedicatedClock(net) ? VR_CLOCK_PAD : VR_CLOCK_NETWORK);
            }
        }
        return;
    }
    bool clockPads = vrPartHasCellType(DB_MCELL_CLOCK) || vrPartHasCellType(DB_MCELL_CLOCKB);
    uint32_t count = 0;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        bool byNetwork = vrNetDrivenByClockNetwork(net);
        if (vrgNetNumOuts(net) > 1 && byNetwork) vrFatal(multiple, vrNetName(net));
        // An ordinary net, with no hi-drive pad output, at most one driver and no clock pad input,
        // keeps its Clock value unless the clock network drives it. For example, a net with one
        // logic output is left alone, while one with two outputs and no clock pad goes on to
        // become hi-drive.
        if (vrNumHidrivePads(net) == 0 && vrgNetNumOuts(net) < 2 && vrgNetNumClockICs(net) == 0) {
            if (byNetwork) dbsNetClock(net, VR_CLOCK_NETWORK);
        } else if (!clockPads || vrgNetNumClockICs(net) != 1) {
            dbsNetClock(net, VR_CLOCK_HIDRIVE);
            count++;
        } else {
            dbsNetClock(net, isConnectedToExtSecClock(net) ? VR_CLOCK_NETWORK : VR_CLOCK_PAD);
        }
    }
    // The count is tested after the loop, so the warning comes once however far the limit is
    // passed. Exactly vrMaxHidriveNets nets give no warning.
    if (family == 7 && count > vrMaxHidriveNets)
        vrWarning(" Warning: Exceeded RECOMMENDED limit of hi-drive nets.  Hi-drive routing MAY fail");
}

// Marks are only set, never cleared, so the caller zeroes the array once and passes it for each
// pad of the net. Sides 1 to 4 own the index pairs 0-1, 2-3, 4-5 and 6-7; a pad on side 3 at the
// last end sets flags[5].
void updateCornerFlags(uint16_t cell, uint16_t flags[8])
{
    uint32_t side = dbgCellPartSide(cell);
    uint16_t chan = dboChanCell(cell);
    uint32_t part = dbPart;
    switch (side) {
    case 0: return;
    case 1:
    case 2: {
        uint16_t firstH = dbIndexedHChans && dbNumIndexedHChans > 0 ? dbIndexedHChans[0] : db0Chan;
        // The count is tested before 1 is taken off, since 0 - 1 would wrap to 65535 in 16 bits.
        uint16_t last = dbgPartNumHChan(part) ? (uint16_t)(dbgPartNumHChan(part) - 1) : 0;
        uint16_t lastH = dbIndexedHChans && last < dbNumIndexedHChans ? dbIndexedHChans[last] : db0Chan;
        if (chan != db0Chan && chan == firstH) flags[2 * (side - 1)] = 1;
        if (chan != db0Chan && chan == lastH) flags[2 * (side - 1) + 1] = 1;
        return;
    }
    case 3:
    case 4: {
        uint16_t firstV = dbIndexedVChans && dbNumIndexedVChans > 0 ? dbIndexedVChans[0] : db0Chan;
        uint16_t last = dbgPartNumVChan(part) ? (uint16_t)(dbgPartNumVChan(part) - 1) : 0;
        uint16_t lastV = dbIndexedVChans && last < dbNumIndexedVChans ? dbIndexedVChans[last] : db0Chan;
        // Pads on sides 3 and 4 count as corner pads one channel in from the ends, unlike those on
        // sides 1 and 2, which are compared with the end channels themselves.
        uint16_t afterFirst = firstV != db0Chan ? dbnChan_(firstV) : db0Chan;
        uint16_t beforeLast = lastV != db0Chan ? dbpChan_(lastV) : db0Chan;
        if (chan != db0Chan && chan == afterFirst) flags[2 * (side - 1)] = 1;
        if (chan != db0Chan && chan == beforeLast) flags[2 * (side - 1) + 1] = 1;
        return;
    }
    default:
        utExit("updateCornerFlags: unknown part side");
    }
}

// Walks the terminals of the net and looks only at input, bidirectional and clock pad gates. Fixed
// pads are checked for their side and corner; the others only for whether they may stay unfixed.
void checkHiDrivePads(uint32_t net, const char *name)
{
    uint16_t flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t side = 0;
    bool firm = dbtPartSupportsFirmZeb(dbPart);
    bool family7 = vrFamilyType() == 7;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        uint32_t type = vrGateMcellType(gate);
        if (type != DB_MCELL_INPUT && type != DB_MCELL_BIDIR && type != DB_MCELL_CLOCK && type != DB_MCELL_CLOCKB)
            continue;
        if (!dbgGateFixed(gate)) {
            // Without firm block support each unfixed pad is an error. With it, an unfixed pad
            // passes as long as a side 3 hi-drive cell is still free.
            if (!firm) {
                vrFatal("IFatal Error: Pad .%s must be pre-placed", vrGateName(gate));
            } else if (vrNoFreeHiDriveClockPad()) {
                if (type == DB_MCELL_INPUT)
                    vrFatal("IFatal Error: Gate %s cannot be placed. This part can only have a maximum of 3 clock "
                            "pads that can drive the hi-drive network.",
                            vrGateName(gate));
                else if (type == DB_MCELL_CLOCK) {
                    // A clock pad gate with no need of a non-clock path does not have to take a
                    // hi-drive cell, so running out of them is no error for it.
                    if (vrGateNeedsNonClockPath(gate))
                        vrFatal("IFatal Error: Gate %s cannot be placed.  This part can only have a maximum of 3 "
                                "clock pads that can drive the hi-drive network.",
                                vrGateName(gate));
                } else {
                    vrFatal("IFatal Error: Pad .%s must be pre-placed", vrGateName(gate));
                }
            }
            // An unfixed pad takes no part in the side and corner checks, even if it already has a
            // cell.
            continue;
        }
        uint16_t cell = dboCellGate(gate);
        if (cell == db0Cell) continue;
        uint32_t s = dbgCellPartSide(cell);
        if (s == 3 || s == 4) {
            // The first fixed pad on side 3 or 4 sets the side that later pads are compared with.
            // Pads on sides 1 and 2 neither set it nor conflict with it.
            if (side == 0) {
                side = s;
            } else if (s != side && family7) {
                if (vrCellMcellType(cell) == DB_MCELL_BIDIR)
                    vrFatal("IFatal Error: Pad .%s pre-placed on opposite side of the part from an input-only pad "
                            "that drives it.  This cannot be routed.",
                            vrGateName(gate));
                else
                    vrFatal("IFatal Error: Pad .%s pre-placed on opposite side of the part from an output pad that "
                            "it drives.  This cannot be routed.",
                            vrGateName(gate));
            }
        }
        updateCornerFlags(cell, flags);
    }
    /* the four corners: (side 3 first, side 1 first), (3 last, 2 first), (2 last, 4 last), (4 first, 1 last) */
    static const int pairs[4][2] = {{4, 0}, {5, 2}, {3, 7}, {6, 1}};
    // A corner conflicts when both of its ends are marked. A pad at the first end of side 3 sets
    // flags[4] and one at the first end of side 1 sets flags[0], which matches the pair {4, 0}.
    // The loop stops at the first match, so a net is reported once.
    for (const auto &p : pairs)
        if (flags[p[0]] && flags[p[1]]) {
            vrFatal("NFatal Error: High-drive net .%s has opposing pads in a corner", name);
            break;
        }
}

void vrReportClockPadOverflow(void)
{
    uint8_t count = 0;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        // Gates of the firm block are left out, as are gates that have a cell, so what remains is
        // what placement could not serve.
        if (dbgGateFirmZeb(g) || dboCellGate(g) != db0Cell) continue;
        uint32_t type = vrGateMcellType(g);
        if (type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB || type == DB_MCELL_HWCLOCK || dbtPadGateFeedsPLL(g)) {
            vrFatal(" Gate %s cannot be placed on a Clock Pad", vrGateName(g));
            count++;
        } else if (type == DB_MCELL_HSCK) {
            // An unplaced clock buffer gives only a note here, but it still counts, so the total
            // below and the list of holders appear for it too.
            vrNote(" Gate %s cannot be placed on a clock network", vrGateName(g));
            count++;
        }
    }
    if (count == 0) return;
    if (dbtPartSupportsFirmZeb(dbPart)) vrFatal(" Number of Global Clocks used in the FPGA has been exceeded by %d", count);
    auto padNote = [](uint16_t g, uint16_t cell) { return !dbgGateFirmZeb(g) && !dbgCellBlankZone(cell); };
    // Family type 1 is searched cell by cell, which also finds the PLL clock pads. The other types
    // go by clock network.
    if (vrFamilyType() == 1) {
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
            uint32_t type = vrCellMcellType(c);
            if (type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK) {
                for (uint16_t g = dbfCellGate(c); g != db0Gate; g = dbnCellGate(g))
                    if (padNote(g, c))
                        vrNote(type == DB_MCELL_HWCLOCK ? " Gate %s is placed on the Dedicated Clock Pad"
                                                        : " Gate %s is placed on a Global Clock Pad",
                               vrGateName(g));
            } else if (dbtCellIsPLLClockPad(c)) {
                // A PLL clock pad can also hold a gate that feeds no PLL; such a gate is not
                // listed as a holder.
                for (uint16_t g = dbfCellGate(c); g != db0Gate; g = dbnCellGate(g))
                    if (padNote(g, c) && dbtPadGateFeedsPLL(g))
                        vrNote(dbtCellFeedsHWClock(c) ? " Gate %s is placed on the Dedicated Clock Pad for PLL"
                                                      : " Gate %s is placed on a Global Clock Pad for PLL",
                               vrGateName(g));
            }
        }
        return;
    }
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        bool buffered = dbfCNDescHSCKWire(cnd) != db0Wire;
        // A network with a buffer wire is represented by the cell at the end of that wire, one
        // without by the cell recorded for the network itself. The same flag later chooses between
        // the global and the array pad wording.
        uint16_t cell = buffered ? vrCNDescBufferCell(cnd) : dboICellCNDesc(cnd);
        if (cell == db0Cell) continue;
        uint32_t type = vrCellMcellType(cell);
        for (uint16_t g = dbfCellGate(cell); g != db0Gate; g = dbnCellGate(g)) {
            if (type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB) {
                if (padNote(g, cell))
                    vrNote(buffered ? " Gate %s is placed on a Global Clock Pad" : " Gate %s is placed on an Array Clock Pad",
                           vrGateName(g));
            } else if (type == DB_MCELL_HSCK && buffered && !padNote(g, cell)) {
                vrNote(" Gate %s is placed on a Global Clock Network", vrGateName(g));
            }
        }
    }
}
