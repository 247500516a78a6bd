/*
** vrutilization.cpp -- the utilization check (vrutilization.h).
*/
#include "vr/vrutilization.h"

#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "vr/vrddr.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"

/* What the design uses and what the part offers, by kind. */
struct vrResources {
    // For the used side this is summed gate by gate; for the available side it is filled in last,
    // from the cell and pad counts.
    uint32_t flipFlops = 0;     /* flip-flops */
    uint32_t rams = 0;          /* RAM cells */
    uint32_t mulvanes = 0;      /* arithmetic cells */
    uint32_t plls = 0;          /* PLL and PLL2 cells */
    uint32_t clockPads = 0;     /* CLOCK, CLOCKB and HWCLOCK pads (bonded when available) */
    uint32_t inputPads = 0;     /* input-only pads (bonded when available) */
    uint32_t bidirPads = 0;     /* bidirectional pads (bonded when available) */
    uint32_t ioControlPads = 0; /* IO-control pads (bonded when available) */
    // No message compares this count; it matters only through vrAvailableFlipFlops, when
    // non-bonded pads may be used.
    uint32_t nonBondedBidirs = 0; /* bidirectional pads without a package pin (available only) */
};

// Counts suggestions rather than distinct ports, so a master port suggested by two terminals
// counts twice.
uint8_t vrCountFlipFlopPorts(uint16_t mgate)
{
    uint32_t count = 0;
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt))
        for (uint16_t s = dbfMtermSugg(mt); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            // The type may be read only from a master port that exists, so other suggestions are
            // passed over.
            if (!dbtMportExists(mport)) continue;
            uint32_t type = dbgMportType(mport);
            if (type == DB_MPORT_LOGIC_QZ || type == DB_MPORT_LOGIC_Q2Z || type == DB_MPORT_BIDIR_IQQ ||
                type == DB_MPORT_BIDIR_OQI)
                count++;
        }
    // The cast alone would turn 256 into 0, making a very large gate type look as if it had no
    // flip-flops.
    return (uint8_t)(count > 255 ? 255 : count);
}

/* Cells the check counts: outside the blank zone, or any while the firm block itself is designed. */
static bool vrCellCounts(uint16_t cell)
{
    return !dbgCellBlankZone(cell) || dbIsDesignFirmZeb();
}

uint32_t vrCountLogicCells(void)
{
    uint32_t count = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (vrCellMcellType(c) == DB_MCELL_LOGIC && vrCellCounts(c)) count++;
    return count;
}

/* Flip-flops of a used gate on a logic cell or a bidirectional pad. */
static uint32_t vrGateFlipFlops(uint16_t mgate, uint32_t family)
{
    // Family 1 can take several flip-flops per gate, one for each matching port: a type with one
    // QZ and one Q2Z port counts 2. In the other families a gate counts 1 at most.
    if (family == 1) return vrCountFlipFlopPorts(mgate);
    return vrgMgateUsesQfrag(mgate) ? 1 : 0;
}

static void vrCountUsed(vrResources &used, uint32_t family)
{
    bool userFirm = dbIsUserFirmZeb();
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        // Unused gates take no resources, and in a user firm design the gates of the firm block
        // are left out too.
        if (!dbgGateUsed(g) || (userFirm && dbgGateFirmZeb(g))) continue;
        uint16_t mgate = dboMgateGate(g);
        // A gate without an existing gate type counts no flip-flop here, though its pad is still
        // counted below.
        uint32_t qfrag = dbtMgateExists(mgate) && vrgMgateUsesQfrag(mgate) ? 1 : 0;
        switch (vrGateMcellType(g)) {
        case DB_MCELL_LOGIC: used.flipFlops += vrGateFlipFlops(mgate, family); break;
        case DB_MCELL_BIDIR:
            // A bidirectional gate takes a pad and, separately, whatever flip-flops its gate type
            // needs.
            used.bidirPads++;
            used.flipFlops += vrGateFlipFlops(mgate, family);
            break;
        case DB_MCELL_INPUT:
            used.inputPads++;
            used.flipFlops += qfrag;
            break;
        case DB_MCELL_CLOCK:
            used.clockPads++;
            used.flipFlops += qfrag;
            break;
        case DB_MCELL_CLOCKB:
        case DB_MCELL_HWCLOCK: used.clockPads++; break;
        // Only the message is given; the gate adds to no count and the walk goes on.
        case DB_MCELL_PROG: vrFatal("NFatal Error: Programming cell can not be used"); break;
        case DB_MCELL_RAM: used.rams++; break;
        case DB_MCELL_IOCONTROL: used.ioControlPads++; break;
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2: used.plls++; break;
        case DB_MCELL_MULVANE: used.mulvanes++; break;
        // These types are known but have no counter, and listing them keeps the default for types
        // the count does not know.
        case DB_MCELL_VCC: case DB_MCELL_GND: case DB_MCELL_HSCK: case DB_MCELL_ZEBXIN: case DB_MCELL_ZEBXOUT:
        case DB_MCELL_ZEB: case DB_MCELL_ZEBXCLKIN: case DB_MCELL_PLLOUTPAD: case DB_MCELL_PLLRSTPAD:
        case DB_MCELL_HSCKMUX: case DB_MCELL_PLLMUX: case DB_MCELL_SERDES: case DB_MCELL_ZEBXBIPAD:
        case DB_MCELL_ZEBXXIN: case DB_MCELL_ZEBXXOUT: case DB_MCELL_ZEBXCLKXIN: case DB_MCELL_MIPS:
        case DB_MCELL_MIPS2: case DB_MCELL_PLLINPAD:
            break;
        default: utExit("vr: checkUtilization");
        }
    }
}

static void vrCountAvailable(vrResources &avail)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (!vrCellCounts(c)) continue;
        uint16_t mcell = dboMcellCell(c);
        uint32_t type = vrCellMcellType(c);
        // An IO cell is bonded when it has a package pin. A BIDIR cell with a pin adds to
        // bidirPads and one without falls through to nonBondedBidirs, while an INPUT cell without
        // a pin is counted nowhere.
        if (dbtMcellExists(mcell) && dbgMcellIsIO(mcell) && dboPinICell(c) != db0Pin) {
            switch (type) {
            case DB_MCELL_BIDIR: avail.bidirPads++; break;
            case DB_MCELL_INPUT: avail.inputPads++; break;
            case DB_MCELL_CLOCK:
            case DB_MCELL_CLOCKB:
            case DB_MCELL_HWCLOCK: avail.clockPads++; break;
            case DB_MCELL_IOCONTROL: avail.ioControlPads++; break;
            case DB_MCELL_VCC: case DB_MCELL_GND: case DB_MCELL_PROG: case DB_MCELL_PLLOUTPAD:
            case DB_MCELL_PLLRSTPAD: case DB_MCELL_ZEBXBIPAD: case DB_MCELL_PLLINPAD:
                break;
            default: utExit("checkUtilization: unknown cell type");
            }
            // Without this a bonded BIDIR cell would go on to the second switch and be counted as
            // non-bonded as well.
            continue;
        }
        switch (type) {
        case DB_MCELL_BIDIR: avail.nonBondedBidirs++; break;
        case DB_MCELL_RAM: avail.rams++; break;
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2: avail.plls++; break;
        case DB_MCELL_MULVANE: avail.mulvanes++; break;
        // Logic cells also end here; vrCountLogicCells counts them in a walk of its own.
        default: break;
        }
    }
}

/*
** The bidirectional pads against the package and the part.  A virtual
** part's package learns its bonded count here (in build-device mode the
** non-bonded count is taken from the part instead).  A device whose counts
** disagree keeps the counts found on its cells, with a log line.
*/
static void vrCheckPackageCounts(vrResources &avail)
{
    uint32_t part = dbPart;
    uint16_t pack = dbgDesignPack(dbDesign);
    bool hasPack = dbtPackExists(pack);
    uint32_t usable = dbgPartNumUsableBidirs(part);
    // The difference is held at zero because the counts are unsigned. With 120 usable and 100
    // bonded pads it is 20; with 90 usable it is 0 instead of a wrapped value.
    uint32_t nonBonded = usable > avail.bidirPads ? usable - avail.bidirPads : 0;
    if (dbgPartIsVirtual(part)) {
        if (dcBuildingTechFile) {
            // This replaces the count found on the cells and returns before the package is
            // written.
            avail.nonBondedBidirs = nonBonded;
            return;
        }
        if (hasPack) dbsPackNumUsableBondedBidirs(pack, (uint16_t)avail.bidirPads);
        if (avail.nonBondedBidirs != nonBonded)
            utLogMessage("checkUtilization: %u non-bonded bidirectional pads, the part states %u\n",
                         (unsigned)avail.nonBondedBidirs, (unsigned)nonBonded);
    } else if (!dbgPartIsFirmZeb(part) && hasPack && dbgPackNumUsableBondedBidirs(pack) != avail.bidirPads) {
        // Only the log hears of the difference; the count from the cells stays in avail and is
        // what the check uses.
        utLogMessage("checkUtilization: %u bonded bidirectional pads, the package states %u\n",
                     (unsigned)avail.bidirPads, (unsigned)dbgPackNumUsableBondedBidirs(pack));
    }
}

static uint32_t vrAvailableFlipFlops(const vrResources &avail, uint32_t family)
{
    uint32_t count;
    // The family 7 figure comes from the part's rows and columns alone, so neither pads nor the
    // option below add to it.
    if (family == 7) return (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart);
    // With 1000 logic cells and 100 bonded bidirectional pads, family 1 has 2200. Another family
    // with 20 input and 8 clock pads besides has 1128.
    if (family == 1) count = (vrCountLogicCells() + avail.bidirPads) * 2;
    else count = vrCountLogicCells() + avail.bidirPads + avail.inputPads + avail.clockPads;
    // In that second example, 30 non-bonded pads raise 1128 to 1158 when the option is on.
    if (dbqOptBoolVal(DB_TOOL_LOGIC_OPTIMIZER, "UseNonBondedPads")) count += avail.nonBondedBidirs;
    return count;
}

void checkUtilization(void)
{
    uint32_t family = vrFamilyType();
    vrResources used, avail;
    vrCountUsed(used, family);
    vrCountAvailable(avail);
    // This has to come before the flip-flop total, which may add the non-bonded count that this
    // step can replace.
    vrCheckPackageCounts(avail);
    avail.flipFlops = vrAvailableFlipFlops(avail, family);

    struct Row {
        uint32_t used, avail;
        const char *text;
    };
    // The order of the rows is the order of the messages, and each text takes the used count
    // first, then the available one.
    const Row rows[] = {
        {used.flipFlops, avail.flipFlops, "NFatal Error: Used %d flip flops with %d available"},
        {used.rams, avail.rams, "NFatal Error: Used %d ram cells with %d available"},
        {used.mulvanes, avail.mulvanes, "NFatal Error: Used %d MULVANE cells with %d available"},
        {used.plls, avail.plls, "NFatal Error: Used %d PLL cells with %d available"},
        {used.clockPads, avail.clockPads, "NFatal Error: Used %d clock pads with %d available"},
    };
    // The loop does not stop at the first excess, so one run reports every kind that is over.
    for (const Row &r : rows)
        if (r.used > r.avail) vrFatal(r.text, (int)r.used, (int)r.avail);
    // In family 7 spare clock pads do not make up for missing input pads, so the input pads are
    // compared alone.
    if (family == 7) {
        if (used.inputPads > avail.inputPads)
            vrFatal("NFatal Error: Used %d input-only pads with %d available", (int)used.inputPads,
                    (int)avail.inputPads);
    } else if (used.inputPads > avail.inputPads &&
               used.inputPads + used.clockPads > avail.inputPads + avail.clockPads) {
        // Take 8 input and 6 clock pads available. Using 10 and 3 passes, since 13 is within 14;
        // using 10 and 5 gives 15 and is fatal.
        vrFatal("NFatal Error: Used %d input-only & clock pads with %d available",
                (int)(used.inputPads + used.clockPads), (int)(avail.inputPads + avail.clockPads));
    }
    // Only bonded pads are on the available side, so non-bonded ones never help here, even when
    // the option lends their flip-flops.
    if (used.bidirPads > avail.bidirPads)
        vrFatal("NFatal Error: Used %d bi-directional pads with %d available", (int)used.bidirPads,
                (int)avail.bidirPads);
    if (used.ioControlPads > avail.ioControlPads)
        vrFatal("NFatal Error: Used %d IO Control/Hi-drive pads with %d available", (int)used.ioControlPads,
                (int)avail.ioControlPads);
}
