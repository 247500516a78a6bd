/*
** vriostandards.cpp -- IO standards and IO banks (vriostandards.h).
*/
#include "vr/vriostandards.h"

#include <string>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrdirections.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrterms.h"

// Checks that the IO standards of pads suit their banks and ties the pads' configuration terminals
// to the supply nets. Three fit tables, read by vrFits, hold the compatibility rules for outputs,
// inputs and pairs of pads. vrCheckIOStandards runs the whole design: each bank first, then the
// used pads, whose unfixed reference-standard members are counted along the way, and last those
// counts against the room in configured banks. vrConfigurePad and vrCheckPadAgainstBank serve a
// single pad and warn where the full check is fatal.
#define VR_TTL (DB_IO_LVTTL | DB_IO_PCI) /* the 3.3 V group */

// Each row is keyed by the standard of the bank and lists the pad standards it accepts. An SSTL3
// bank, for example, takes LVTTL, PCI and SSTL3 outputs.
static const vrStandardFitRow vrOutputFitRows[] = {
    {VR_TTL, VR_TTL, 0},
    {DB_IO_LVCMOS2, DB_IO_LVCMOS2, 0},
    {DB_IO_GTL | DB_IO_SSTL2, DB_IO_LVCMOS2 | DB_IO_GTL | DB_IO_SSTL2, 0},
    {DB_IO_SSTL3, VR_TTL | DB_IO_SSTL3, 0},
};
// Inputs are held tighter than outputs: a GTL bank accepts an SSTL2 output by the table above but
// not an SSTL2 input, and the same holds with the two exchanged.
static const vrStandardFitRow vrInputFitRows[] = {
    {VR_TTL, VR_TTL, 0},
    {DB_IO_LVCMOS2, DB_IO_LVCMOS2, 0},
    {DB_IO_GTL, DB_IO_LVCMOS2 | DB_IO_GTL, 0},
    {DB_IO_SSTL2, DB_IO_LVCMOS2 | DB_IO_SSTL2, 0},
    {DB_IO_SSTL3, VR_TTL | DB_IO_SSTL3, 0},
};
// For two pads sharing a bank, the third column holds only when at most one of them receives. GTL
// beside SSTL2 is refused for two inputs and accepted for an input and an output. The relation
// must stay symmetric, because vrCheckIOBank tests each pair in one order only.
static const vrStandardFitRow vrPairFitRows[] = {
    {VR_TTL | DB_IO_SSTL3, VR_TTL | DB_IO_SSTL3, 0},
    {DB_IO_LVCMOS2, DB_IO_LVCMOS2 | DB_IO_GTL | DB_IO_SSTL2, 0},
    {DB_IO_GTL, DB_IO_LVCMOS2 | DB_IO_GTL, DB_IO_SSTL2},
    {DB_IO_SSTL2, DB_IO_LVCMOS2 | DB_IO_SSTL2, DB_IO_GTL},
};

// Expands to two initializers, the rows and their number. The argument must be an array, since
// sizeof on a pointer would give a wrong count.
#define VR_ROWS(a) a, sizeof a / sizeof a[0]
const vrStandardFitTable vrOutputFitTable = {VR_ROWS(vrOutputFitRows), "Unknown Output Standard Type"};
const vrStandardFitTable vrInputFitTable = {VR_ROWS(vrInputFitRows), "Unknown Input Standard Type"};
const vrStandardFitTable vrPairFitTable = {VR_ROWS(vrPairFitRows), "Unknown IO Standard Type"};

static bool vrFits(const vrStandardFitTable &table, uint32_t of, uint32_t standard, bool bothReceive)
{
    for (unsigned i = 0; i < table.numRows; i++) {
        const vrStandardFitRow &row = table.rows[i];
        // The first row that shares a bit with the key decides, and later rows are not consulted.
        // A key of 0 matches no row and ends in the unknown-standard exit.
        if ((row.of & of) == 0 || of == 0) continue;
        return (row.fits & standard) != 0 || (!bothReceive && (row.fitsOneWay & standard) != 0);
    }
    // No value is returned after this call, so the function relies on utExit not coming back.
    utExit("%s", table.unknown);
}

bool vrOutputStandardFits(uint32_t padStandard, uint32_t bankStandard)
{
    // The bank's standard is the key and the pad's the one looked up, the reverse of this
    // function's own argument order.
    return vrFits(vrOutputFitTable, bankStandard, padStandard, false);
}
bool vrInputStandardFits(uint32_t padStandard, uint32_t bankStandard)
{
    return vrFits(vrInputFitTable, bankStandard, padStandard, false);
}
bool vrPadStandardsFit(uint32_t first, uint32_t second, bool bothReceive)
{
    return vrFits(vrPairFitTable, first, second, bothReceive);
}

/* The direction of a pad: exactly one of input, output, both. */
enum vrPadDir { VR_PAD_IN, VR_PAD_OUT, VR_PAD_BOTH };

// Input is tested before output, and both only when neither is set. A pad with no direction at all
// fails the assertion, so callers can count on one of the three values.
static vrPadDir vrPadDirection(uint16_t pad)
{
    bool in = false, out = false, both = false;
    vrPadGateDirection(pad, &in, &out, &both);
    if (in) return VR_PAD_IN;
    if (out) return VR_PAD_OUT;
    if (!both) utAssert(UT_FILE, (uint16_t)__LINE__, "input || output || bidir");
    return VR_PAD_BOTH;
}

/* The pad fits the bank's standard for its direction. */
static bool vrPadFitsBank(uint16_t pad, vrPadDir dir, uint32_t bankStandard)
{
    uint32_t s = dbgGateStandard(pad);
    switch (dir) {
    case VR_PAD_OUT: return vrOutputStandardFits(s, bankStandard);
    case VR_PAD_IN: return vrInputStandardFits(s, bankStandard);
    // A bidirectional pad has to satisfy both tables. An SSTL2 pad in a GTL bank fits as an output
    // but not as an input, and so is refused.
    default: return vrOutputStandardFits(s, bankStandard) && vrInputStandardFits(s, bankStandard);
    }
}

// Returning a string gives each name its own storage, so one message can carry several standards.
static std::string vrStandardName(uint32_t standard)
{
    char name[DB_IO_NAME_SIZE + 8];
    dbgIOStandardName(name, standard);
    return name;
}

static std::string vrBankName(uint32_t bank)
{
    uint32_t sym = dbgIOBankNameSym(bank);
    // A bank without a name symbol shows up as empty text in the messages.
    return sym == db0Sym ? "" : dbSymText(sym);
}

/* The cell's pad when it counts for the bank checks: a BIDIR cell whose first gate is a fixed BIDIR gate. */
static uint16_t vrFixedPadOfCell(uint16_t cell)
{
    if (vrCellMcellType(cell) != DB_MCELL_BIDIR) return db0Gate;
    uint16_t gate = dbfCellGate(cell);
    // Only the first gate of the cell is looked at, and an unfixed one is ignored because its
    // place is not final.
    if (gate == db0Gate || !dbgGateFixed(gate) || vrGateMcellType(gate) != DB_MCELL_BIDIR) return db0Gate;
    return gate;
}

/* The misfit texts by direction: fatal messages of the bank check, warnings of the single-pad variant. */
static const char *const vrBankMisfit[3] = {
    "IFatal Error: IO Pad .%s configured as .%s placed in a Bank .%s of Incompatible Input Standard .%s ",
    "IFatal Error: IO Pad .%s configured as .%s placed in a Bank .%s of Incompatible Output Standard .%s ",
    "IFatal Error: IO Pad .%s configured as .%s placed in a Bank .%s of Incompatible Input/Output Standard .%s ",
};
// The texts are indexed by vrPadDir, so their order has to stay input, output, both.
static const char *const vrPadMisfit[3] = {
    "IO Pad .%s configured as .%s cannot be  placed in a Bank .%s of Incompatible Input Standard .%s ",
    "IO Pad .%s configured as .%s cannot be placed in a Bank .%s of Incompatible Output Standard .%s ",
    "IO Pad .%s configured as .%s cannot be placed in a Bank .%s of Incompatible Input/Output Standard .%s ",
};

void vrCheckIOBank(uint32_t bank)
{
    bool configured = dbgIOBankConfigured(bank) != 0;
    uint32_t bankStandard = dbgIOBankStandard(bank);
    for (uint16_t c = dbfIOBankCell(bank); c != db0Cell; c = dbnIOBankCell(c)) {
        uint16_t pad = vrFixedPadOfCell(c);
        if (pad == db0Gate) continue;
        vrPadDir dir = vrPadDirection(pad);
        uint32_t s = dbgGateStandard(pad);
        // In a configured bank each pad is held against the bank's own standard, and the
        // comparison between pads is skipped.
        if (configured) {
            if (!vrPadFitsBank(pad, dir, bankStandard))
                vrFatal(vrBankMisfit[dir], vrGateName(pad), vrStandardName(s).c_str(), vrBankName(bank).c_str(),
                        vrStandardName(bankStandard).c_str());
            continue;
        }
        // An unconfigured bank has no standard to supply a reference for, so a fixed pad that
        // needs one is fatal here.
        if (vrIsReferenceStandard(s))
            vrFatal("IFatal Error: Differntial Pad .%s of Standard .%s Can only be fixed in  a Pre-Configured "
                    "Differntial Bank ",
                    vrGateName(pad), vrStandardName(s).c_str());
        // Starting at the following cell compares each pair once and no pad with itself.
        for (uint16_t d = dbnIOBankCell(c); d != db0Cell; d = dbnIOBankCell(d)) {
            uint16_t other = vrFixedPadOfCell(d);
            if (other == db0Gate) continue;
            // A bidirectional pad counts as receiving, so only a pure output on either side opens
            // the one-way column.
            bool bothReceive = dir != VR_PAD_OUT && vrPadDirection(other) != VR_PAD_OUT;
            if (!vrPadStandardsFit(s, dbgGateStandard(other), bothReceive)) {
                // The names are copied before the message is put together, so that looking up the
                // second pad cannot disturb the text of the first.
                std::string mine = vrStandardName(s), theirs = vrStandardName(dbgGateStandard(other));
                std::string name = vrGateName(pad);
                vrFatal("IFatal Error: Pad .%s .%s and Pad .%s .%s have Incompatible Input/Output Standards ",
                        name.c_str(), mine.c_str(), vrGateName(other), theirs.c_str());
            }
        }
    }
}

uint16_t vrCountDifferentialSlots(uint32_t bank)
{
    uint16_t n = 0;
    for (uint16_t c = dbfIOBankCell(bank); c != db0Cell; c = dbnIOBankCell(c)) {
        // Cells without a pin are no use to a pad and are not counted.
        if (vrCellMcellType(c) != DB_MCELL_BIDIR || dboPinICell(c) == db0Pin) continue;
        uint16_t gate = dbfCellGate(c);
        // A cell whose first gate is not fixed counts as open, just like an empty one.
        if (gate == db0Gate || !dbgGateFixed(gate)) {
            n++;
            continue;
        }
        if (vrGateMcellType(gate) != DB_MCELL_BIDIR) continue;
        if (!vrPadFitsBank(gate, vrPadDirection(gate), dbgIOBankStandard(bank))) n++;
    }
    return n;
}

/* The reference standards in the order of the demand counters. */
static const uint32_t vrReferenceStandards[3] = {DB_IO_GTL, DB_IO_SSTL2, DB_IO_SSTL3};

void vrCheckDifferentialBanks(const uint16_t demand[3], uint16_t outputs)
{
    uint32_t available[3] = {0, 0, 0};
    for (uint32_t b = dbMainBlock.IOBankFirst; b != db0IOBank; b = dbnIOBank_(b)) {
        // Only configured banks offer room; the standard of any other bank is not considered.
        if (!dbgIOBankConfigured(b)) continue;
        for (int i = 0; i < 3; i++)
            if (dbgIOBankStandard(b) == vrReferenceStandards[i]) available[i] += vrCountDifferentialSlots(b);
    }
    uint32_t spare = 0;
    for (int i = 0; i < 3; i++) {
        if (demand[i] <= available[i]) {
            // What the inputs leave over is pooled across the three standards for the outputs.
            // Demand 4, 0, 2 against 6, 0, 5 leaves 2 + 0 + 3 = 5, enough for five outputs but not
            // for six.
            spare += available[i] - demand[i];
            continue;
        }
        std::string name = vrStandardName(vrReferenceStandards[i]);
        // Two causes get two messages: no open position at all for the standard, or some but too
        // few.
        if (available[i] == 0) vrFatal("IFatal Error: Please Assign a Bank for %s Differntial Inputs ", name.c_str());
        else vrFatal("IFatal Error: Insufficient number of Banks Assigned for %s Differntial Inputs ", name.c_str());
    }
    // Outputs are compared with the pooled remainder and not by standard, so this must follow the
    // loop. With no outputs the test passes even when nothing is spare.
    if (spare < outputs) {
        if (spare == 0) vrFatal("IFatal Error: Please Assign a Bank for Differntial Outputs");
        else vrFatal("IFatal Error: Insufficient number of Banks Assigned for Differntial Outputs");
    }
}

/* The gate's terminal suggesting the master port of the type; none. */
static uint32_t vrTermOfType(uint16_t gate, uint32_t type)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (vrTermSuggestsType(t, type)) return t;
    return db0Term;
}

// The direction is computed only for its assertion, so a pad without one stops before a terminal
// is changed.
void vrConfigurePadTerms(uint16_t pad)
{
    (void)vrPadDirection(pad);
    uint16_t block = db0Block;
    if (vrOptimizerHasRun()) {
        uint32_t ip = vrTermOfType(pad, DB_MPORT_BIDIR_IP);
        // In an optimized design the tie-offs go into the block that holds the pad's IP terminal.
        // Without an optimizer run, or without a block port on that terminal, no block is given.
        if (ip != db0Term && dbfTermBort(ip) != db0Bort) block = dboBlockBort(dbfTermBort(ip));
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    // A pad with a reference standard has ISEL on ground, others on VCC.
    vrConnectTermToNet(vrGetGateTerm(pad, "ISEL"), vrIsReferenceStandard(dbgGateStandard(pad)) ? gnd : vcc, block);
    // WPD goes to ground only for a pull-down setting of 2; each other value, including 0, gives
    // VCC.
    vrConnectTermToNet(vrGetGateTerm(pad, "WPD"), dbgGatePullDown(pad) == 2 ? gnd : vcc, block);
    uint32_t slew = dbgGateSlewRate(pad);
    // An unset slew rate of 0 is treated like the fast setting and ties to VCC.
    vrConnectTermToNet(vrGetGateTerm(pad, "SLEWRATE"), slew == 0 || slew == DB_SLEW_FAST ? vcc : gnd, block);
}

static bool vrToolHasRun(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    // The tool must be on record with a version above 0; a record alone does not count as a run.
    return dbtToolExists(tool) && dbgToolVersion(tool) > 0;
}

uint32_t vrCheckIOStandards(bool standalone)
{
    // Called as part of a larger run, the function leaves message state and counters alone and
    // sets no marks at the end.
    if (standalone) {
        vrBeginMessages();
        vrResetCounters();
    }
    uint16_t demand[3] = {0, 0, 0};
    uint16_t outputs = 0;
    // Fixed pads are settled bank by bank first. The loop below then counts demand from unfixed
    // pads only, so no pad is judged twice.
    for (uint32_t b = dbMainBlock.IOBankFirst; b != db0IOBank; b = dbnIOBank_(b)) vrCheckIOBank(b);
    bool routed = vrToolHasRun(DB_TOOL_ROUTER);
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (vrGateMcellType(g) != DB_MCELL_BIDIR || !dbgGateUsed(g)) continue;
        uint32_t s = dbgGateStandard(g);
        if (!dbgGateFixed(g) && vrIsReferenceStandard(s)) {
            // A pure output may go to a bank of any reference standard and so has one common
            // counter. Inputs and bidirectional pads are counted under their own standard.
            if (vrPadDirection(g) == VR_PAD_OUT) outputs++;
            else
                for (int i = 0; i < 3; i++)
                    if (s == vrReferenceStandards[i]) demand[i]++;
        }
        // After routing the connections of the pads are left alone, though the standards are still
        // checked.
        if (!routed) vrConfigurePadTerms(g);
    }
    // The totals must be complete before they are compared, so this waits until each gate has been
    // seen.
    vrCheckDifferentialBanks(demand, outputs);
    if (standalone) {
        vrMarkVerified();
        vrMarkErrors();
    }
    return (uint32_t)vrRunResult();
}

bool vrCheckPadAgainstBank(uint16_t pad, uint32_t bank)
{
    vrPadDir dir = vrPadDirection(pad);
    uint32_t bankStandard = dbgIOBankStandard(bank);
    // A misfit is only a warning, and the pad's terminals stay as they were; they are set only
    // once the pad fits.
    if (!vrPadFitsBank(pad, dir, bankStandard)) {
        utWarning(vrPadMisfit[dir], vrGateName(pad), vrStandardName(dbgGateStandard(pad)).c_str(),
                  vrBankName(bank).c_str(), vrStandardName(bankStandard).c_str());
        return false;
    }
    vrConfigurePadTerms(pad);
    return true;
}

bool vrConfigurePad(uint16_t pad)
{
    // The caller has to pass a used gate on a BIDIR cell; others stop here, as the terminals set
    // below are those of such a pad.
    if (!dbgGateUsed(pad) || vrGateMcellType(pad) != DB_MCELL_BIDIR)
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbgGateUsed(gate) && dbgMcellType(mcell) == MCBIDIR");
    uint16_t cell = dboCellGate(pad);
    uint32_t bank = cell == db0Cell ? db0IOBank : dboIOBankCell(cell);
    // Only a fixed pad in a configured bank has a standard to be held against. An unplaced or
    // unfixed pad, or one in an unconfigured bank, gets its terminals set without a check and the
    // result is true.
    if (dbgGateFixed(pad) && bank != db0IOBank && dbgIOBankConfigured(bank)) return vrCheckPadAgainstBank(pad, bank);
    vrConfigurePadTerms(pad);
    return true;
}
