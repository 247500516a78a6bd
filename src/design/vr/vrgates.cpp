/*
** vrgates.cpp -- database, gate-type and gate checks (vrgates.h).
*/
#include "vr/vrgates.h"

#include <strings.h>

#include <new>
#include <unordered_map>
#include <vector>

#include "db/dbblock.h"
#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "vr/vrblocks.h"
#include "vr/vrddr.h"
#include "vr/vrdirections.h"
#include "vr/vrdrive.h"
#include "vr/vrgatetypes.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrserdes.h"
#include "vr/vrterms.h"

/* Flip-flop outputs: of the logic cell, the bidirectional pad, the input pad and the clock pad. */
static const uint32_t vrFlipFlopOutputTypes[] = {
    DB_MPORT_LOGIC_QZ, DB_MPORT_LOGIC_Q2Z, DB_MPORT_BIDIR_IQ, DB_MPORT_BIDIR_IQQ,
    DB_MPORT_BIDIR_OQI, DB_MPORT_INPUT_IQ, DB_MPORT_CLOCK_IQ,
};

/*
** Ports that take only VCC or GND: the RAM's mode and asynchronous-read
** selects on every part (by type), and on the Orlend family the select,
** PLL configuration and clock-enable ports of its cells (by name).
*/
static const uint32_t vrTieOnlyTypes[] = {VR_MP_RAM_MODE0, VR_MP_RAM_MODE1, DB_MPORT_RAM_ASYNCRD};
// A row applies only to the cell type it names, so CLKSEL counts here on the logic cell alone.
// vrTermIsTieOnly consults these rows on family type 1 only; vrTieOnlyTypes above is tested on
// every family.
static const vrPortRow vrTieOnlyRows1[] = {
    {DB_MCELL_LOGIC, "PP", 1},      {DB_MCELL_LOGIC, "CLKSEL", 1},   {DB_MCELL_BIDIR, "ESEL", 1},
    {DB_MCELL_BIDIR, "HWCSE", 1},   {DB_MCELL_BIDIR, "ISEL", 1},     {DB_MCELL_BIDIR, "OSEL", 1},
    {DB_MCELL_BIDIR, "SLEWRATE", 1}, {DB_MCELL_BIDIR, "WPD", 1},     {DB_MCELL_PLL2, "M1", 1},
    {DB_MCELL_PLL2, "M0", 1},       {DB_MCELL_PLL2, "FD2", 1},       {DB_MCELL_PLL2, "FD1", 1},
    {DB_MCELL_PLL2, "FD0", 1},      {DB_MCELL_PLL2, "PS3", 1},       {DB_MCELL_PLL2, "PS2", 1},
    {DB_MCELL_PLL2, "PS1", 1},      {DB_MCELL_PLL2, "PS0", 1},       {DB_MCELL_PLL, "S4", 1},
    {DB_MCELL_PLL, "S3", 1},        {DB_MCELL_PLL, "S2", 1},         {DB_MCELL_PLL, "S1", 1},
    {DB_MCELL_RAM, "HWRCENB", 1},   {DB_MCELL_RAM, "HWWCENB", 1},
};

/* Pad ports of the pad gates that the external pad check pairs. */
static const uint32_t vrPadPortTypes[] = {DB_MPORT_BIDIR_IP, DB_MPORT_INPUT_IP, DB_MPORT_CLOCK_IP,
                                          DB_MPORT_CLOCKB_IP, DB_MPORT_HWCLOCK_IP};

template <size_t N> static bool vrTypeIn(const uint32_t (&types)[N], uint32_t type)
{
    for (uint32_t t : types)
        if (t == type) return true;
    return false;
}

// Walks the suggestion list of the gate-type terminal until one port has the type. A terminal id
// that does not exist gives false, so callers can pass what dboMtermTerm returns without testing
// it first.
bool vrMtermMapsToType(uint16_t mterm, uint32_t mportType)
{
    if (!dbtMtermExists(mterm)) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        // The existence test must come before the type is read. A suggestion that names no
        // existing master port is passed over and the search goes on with the next one.
        if (dbtMportExists(mport) && dbgMportType(mport) == mportType) return true;
    }
    return false;
}

/* A suggested master port of the gate-type terminal whose type is in the list. */
template <size_t N> static bool vrMtermMapsToAny(uint16_t mterm, const uint32_t (&types)[N])
{
    for (uint32_t type : types)
        if (vrMtermMapsToType(mterm, type)) return true;
    return false;
}

// Works from suggestions alone, so the answer does not depend on the optimizer having run. The
// list includes pad outputs, so a registered pad type counts as well as a logic flip-flop.
// vrCheckGateType stores the result as UsesQfrag, and vrCheckFixedGate uses it to decide whether a
// gate may stay fixed on a logic cell.
bool vrMgateMapsToFlipFlop(uint16_t mgate)
{
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt))
        if (vrMtermMapsToAny(mt, vrFlipFlopOutputTypes)) return true;
    return false;
}

/*
** The database check.
*/

bool checkTerms(void)
{
    std::vector<uint8_t> marks;
    try {
        // One zeroed byte for each terminal id below TermUsed. Both passes test an id against this
        // size before they index with it, so an id out of range is reported as ill-defined instead
        // of being read past the end.
        marks.assign(dbMainBlock.TermUsed, 0);
    } catch (const std::bad_alloc &) {
        utExit("checkTerms: Out of memory");
    }
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        // Terminals of unused gates stay unmarked. If one is still on a net's list, the second
        // pass reports that net, so unused gates must have left their nets before this check.
        if (!dbgGateUsed(g)) continue;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            // A mark already set means the terminal is on two gates' lists or the list runs back
            // into itself. Stopping here also ends a looping list: 5, 9, 5 fails at the second 5.
            if (t >= marks.size() || marks[t]) {
                vrFatal("IFatal Error: Terms on gate .%s ill-defined", vrGateName(g));
                return false;
            }
            marks[t] = 1;
            if (dboGateTerm(t) != g) {
                vrFatal("IFatal Error: Bad design file: Term %s on gate .%s", dbgTermName(t), vrGateName(g));
                return false;
            }
        }
    }
    // The second pass uses up the marks of the first: a terminal on a net must belong to a used
    // gate and must not have been met on a net before. Marks left over at the end are terminals on
    // no net's list, which is no failure here; checkGateTerms looks at unconnected terminals.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
            if (t >= marks.size() || !marks[t]) {
                vrFatal("NFatal Error: Terms on net .%s ill-defined", vrNetName(net));
                return false;
            }
            // Clearing the mark makes a second meeting with the same terminal fail the test above,
            // whether it is on another net's list or the same list loops.
            marks[t] = 0;
            if (dboNetTerm(t) != net) {
                vrFatal("NFatal Error: Bad design file: Term %s on net .%s and net %s", dbgTermName(t),
                        vrNetName(net), vrNetName(dboNetTerm(t)));
                return false;
            }
        }
    }
    return true;
}

bool vrCheckDatabase(void)
{
    if (checkTerms()) return true;
    vrFatal("NFatal Error: The design does not pass the database check!");
    return false;
}

/*
** Gate-type checks.
*/

/* Family type 7: a select port of a half of the logic cell only beside that half's output. */
static void vrCheckHalfSelects(uint16_t mgate, uint16_t mterm)
{
    struct Pair {
        uint32_t select, output;
        const char *text;
    };
    static const Pair pairs[] = {
        {VR_MP_LOGIC_OS, VR_MP_LOGIC_AZ, "IFatal Error: Gate type %s has illegally connected OS port"},
        {VR_MP_LOGIC_NS, VR_MP_LOGIC_FZ, "IFatal Error: Gate type %s has illegally connected NS port"},
        {DB_MPORT_LOGIC_QD, VR_MP_LOGIC_OZ, "IFatal Error: Gate type %s has illegally connected QD port"},
    };
    // The three rows are tested independently, so one terminal can give more than one message. For
    // example, a terminal that suggests both OS and AZ passes the first row, while one that
    // suggests OS without AZ is reported.
    for (const Pair &p : pairs)
        if (vrMtermMapsToType(mterm, p.select) && !vrMtermMapsToType(mterm, p.output))
            vrFatal(p.text, dbSymText(dbgMgateNameSym(mgate)));
}

// Reports every problem it finds and returns nothing, so one bad type does not keep the others
// from being checked. Apart from the messages, its one effect is the UsesQfrag flag.
void vrCheckGateType(uint16_t mgate)
{
    const char *name = dbgMgateNameSym(mgate) == db0Sym ? "" : dbSymText(dbgMgateNameSym(mgate));
    if (vrFamilyType() == 7)
        for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt)) vrCheckHalfSelects(mgate, mt);
    // Written for both outcomes, so a value left from before is replaced even when the type has no
    // flip-flop output.
    vrsMgateUsesQfrag(mgate, vrMgateMapsToFlipFlop(mgate) ? 1 : 0);
    // The inner loop starts after a, so each pair is compared once. Three terminals with one name
    // therefore give three messages: first with second, first with third, second with third.
    for (uint16_t a = dbfMgateMterm(mgate); a != db0Mterm; a = dbnMgateMterm(a))
        for (uint16_t b = dbnMgateMterm(a); b != db0Mterm; b = dbnMgateMterm(b))
            if (strcasecmp(vrMtermName(a), vrMtermName(b)) == 0)
                vrFatal("IFatal Error: Gate %s have two terms with the same name %s", name, vrMtermName(a));
    // For each pair, every port suggested for a is looked up among those of b, with one message
    // for each hit. With a suggesting ports 10 and 11 and b suggesting 11 and 12, only port 11 is
    // reported.
    for (uint16_t a = dbfMgateMterm(mgate); a != db0Mterm; a = dbnMgateMterm(a))
        for (uint16_t b = dbnMgateMterm(a); b != db0Mterm; b = dbnMgateMterm(b))
            for (uint16_t s = dbfMtermSugg(a); s != db0Sugg; s = dbnMtermSugg(s)) {
                uint16_t mport = dboMportSugg(s);
                bool shared = false;
                // The search stops at the first match, so a port listed twice for b still gives
                // one message for this suggestion of a.
                for (uint16_t u = dbfMtermSugg(b); u != db0Sugg && !shared; u = dbnMtermSugg(u))
                    shared = dboMportSugg(u) == mport;
                if (shared)
                    vrFatal("IFatal Error: For gate %s, port %s belongs to both port-sets that terms %s and %s map to.",
                            name, vrMportName(mport), vrMtermName(a), vrMtermName(b));
            }
}

void vrCheckGateTypes(void)
{
    for (uint16_t mgate = dbMainBlock.MgateFirst; mgate != db0Mgate; mgate = dbnMgate_(mgate)) vrCheckGateType(mgate);
}

/*
** Gate checks.
*/

/* A terminal that may map to a port that takes only VCC or GND. */
static bool vrTermIsTieOnly(uint32_t term)
{
    uint16_t mterm = dboMtermTerm(term);
    if (vrMtermMapsToAny(mterm, vrTieOnlyTypes)) return true;
    // The rows are by name and hold for family type 1 alone. The terminal must also exist before
    // its suggestion list is opened; the type test above makes that check for itself.
    if (vrFamilyType() != 1 || !dbtMtermExists(mterm)) return false;
    // One tie-only port among the suggestions is enough, even when the terminal could also map to
    // an ordinary port.
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (vrPortRowValue(vrTieOnlyRows1, dboMportSugg(s), 0)) return true;
    return false;
}

/* Gates whose inputs come from outside the chip: an input without a net is a broken design file. */
static bool vrIsInpadMcellType(uint32_t type)
{
    // DB_MCELL_BIDIR is not in the list, so a floating input on a bidirectional pad gives the
    // ordinary floating-input error and the run goes on.
    return type == DB_MCELL_INPUT || type == DB_MCELL_IOCONTROL || type == DB_MCELL_PLLRSTPAD ||
           type == DB_MCELL_PLLINPAD || type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK || type == DB_MCELL_CLOCKB;
}

void checkGateTerms(uint16_t gate)
{
    uint32_t vcc = vrNetVcc(), gnd = vrNetGnd();
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        switch (dbgTermDirection(t)) {
        case 1:
            if (net == db0Net) {
                if (vrIsInpadMcellType(vrGateMcellType(gate))) utExit("checkGateTerms: Inpad does not have a net.");
                vrError("IError: Gate .%s has floating input: %s", vrGateName(gate), dbgTermName(t));
            } else if (net != vcc && net != gnd && vrTermIsTieOnly(t)) {
                vrFatal("IFatal Error: Gate .%s term %s can only be tied to VCC or GND", vrGateName(gate),
                        dbgTermName(t));
            }
            break;
        case 2:
            // The test against db0Net comes first, so an output without a net is never taken for
            // one on a supply, even if vcc or gnd is itself db0Net.
            if (net != db0Net && (net == vcc || net == gnd))
                vrFatal("IFatal Error: Gate .%s drives VCC or GND", vrGateName(gate));
            break;
        case 3:
            if (net == db0Net) utExit("IError: Bipad does not have a net.");
            break;
        default: break;
        }
    }
}

// Undoes the placement on both sides, the cell's gate list and the gate's own cell reference, so
// that the two keep agreeing. A caller that is walking the cell's list must fetch the next gate
// before calling this.
void vrUnplaceGate(uint16_t cell, uint16_t gate)
{
    dbsGateFixed(gate, 0);
    dbsGateUserFixed(gate, 0);
    if (cell != db0Cell) dbrCellGate(cell, gate);
    dbsGateoCell(gate, db0Cell);
}

/* QZ or Q2Z; 0 for any other type. */
static uint32_t vrRegisterOutputType(uint32_t type)
{
    return type == DB_MPORT_LOGIC_QZ || type == DB_MPORT_LOGIC_Q2Z ? type : 0;
}

/* The gate's flip-flop output (QZ or Q2Z): the last terminal that has one decides; 0 for none. */
static uint32_t vrGateRegisterOutput(uint16_t gate, bool mapped)
{
    // Within a terminal the first QZ or Q2Z found ends the search; across terminals a later one
    // replaces an earlier one. Terminals in the order QZ, D, Q2Z give Q2Z, since a terminal with
    // neither leaves the result as it was.
    uint32_t found = 0;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t type = 0;
        if (mapped) {
            for (uint32_t m = dbfTermTPM(t); m != db0TPM && type == 0; m = dbnTermTPM(m)) {
                uint32_t port = dboPortTPM(m);
                // A mapping entry without a port becomes db0Mport, so that the existence test
                // below settles both cases before a type is read.
                uint16_t mport = port != db0Port ? dboMportPort(port) : db0Mport;
                if (dbtMportExists(mport)) type = vrRegisterOutputType(dbgMportType(mport));
            }
        } else {
            uint16_t mterm = dboMtermTerm(t);
            for (uint16_t s = dbtMtermExists(mterm) ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg && type == 0;
                 s = dbnMtermSugg(s))
                if (dbtMportExists(dboMportSugg(s))) type = vrRegisterOutputType(dbgMportType(dboMportSugg(s)));
        }
        if (type != 0) found = type;
    }
    return found;
}

// *mportType receives the type of a even when the answer is false, so it names a shared output
// only after a true result.
bool vrSameFlipFlops(uint16_t a, uint16_t b, uint32_t *mportType)
{
    bool mapped = vrOptimizerHasRun();
    uint32_t ta = vrGateRegisterOutput(a, mapped), tb = vrGateRegisterOutput(b, mapped);
    *mportType = ta;
    /* two gates without a flip-flop output are not the same flip-flop */
    return ta != 0 && ta == tb && dbgGateFixedType(a) == dbgGateFixedType(b);
}

void verifyZEBGateRestrictions(uint16_t gate)
{
    // The part is tested before the gate, so on an unsupported part the first gate passed in ends
    // the program, fixed or not.
    if (!dbtPartSupportsFirmZeb(dbPart)) utExit("verifyZEBGateRestrictions: Unknown ZEB part");
    uint16_t cell = dboCellGate(gate);
    // Only a fixed gate is held to the rule. The cell is tested against db0Cell before its type
    // and side are read.
    if (dbgGateFixed(gate) && cell != db0Cell && vrCellMcellType(cell) == DB_MCELL_CLOCK &&
        dbgCellPartSide(cell) == 4)
        utExit("Incorrect CLOCK cell is being placed on the bottom side of ZEB");
}

/* The master cell the gate type's first suggestion names (first terminal with suggestions); none. */
static uint16_t vrMgateFirstSuggMcell(uint16_t mgate)
{
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt)) {
        uint16_t s = dbfMtermSugg(mt);
        // The first suggestion found decides. If its port does not exist the answer is db0Mcell
        // without a look at later terminals, and vrCheckFixedGate then skips the cell comparison.
        if (s != db0Sugg) return dbtMportExists(dboMportSugg(s)) ? dboMcellMport(dboMportSugg(s)) : db0Mcell;
    }
    return db0Mcell;
}

/* The placement of a fixed gate: the cell's kind, the logic-cell rule, the other fixed gates there. */
static void vrCheckFixedGate(uint16_t gate)
{
    uint16_t cell = dboCellGate(gate);
    if (cell == db0Cell) return;
    uint16_t mcell = vrMgateFirstSuggMcell(dboMgateGate(gate));
    // The conversion is tried only when the kinds differ, and the message appears only if it
    // fails. The checks below run in either case.
    if (mcell != db0Mcell && mcell != dboMcellCell(cell) && !vrConvertPadGateType(gate))
        vrFatal("IFatal Error: Gate .%s placed on incompatible cell", vrGateName(gate));
    /* read after the conversion, which may grow the name pool */
    const char *name = vrGateName(gate);
    bool logic = vrCellMcellType(cell) == DB_MCELL_LOGIC;
    if (logic && !vrMgateMapsToFlipFlop(dboMgateGate(gate)) && !dbgGateFrozen(gate)) {
        vrWarning("IWarning: Gate .%s cannot have a fixed placement. Only ram blocks, pads and flip-flops can be "
                  "pre-placed",
                  name);
        vrUnplaceGate(cell, gate);
        // The gate is no longer on the cell, so comparing it with the other fixed gates there
        // would have no meaning.
        return;
    }
    for (uint16_t other = dbfCellGate(cell), next; other != db0Gate; other = next) {
        // Fetched before the body runs, because vrUnplaceGate below takes other off the list being
        // walked.
        next = dbnCellGate(other);
        if (other == gate || !dbgGateFixed(other)) continue;
        // Outside logic cells, sharing with another fixed gate is fatal and neither is unplaced.
        // When both gates are used, each meets the other in its own check, so the pair is reported
        // twice with the names swapped.
        if (!logic) {
            vrFatal("IFatal Error: Gates .%s and .%s are placed on the same cell", name, vrGateName(other));
            continue;
        }
        uint32_t type = 0;
        if (!vrSameFlipFlops(gate, other, &type)) continue;
        // The gate being checked keeps its place and the other loses it. Its Fixed flag is now
        // clear, so if its own check comes later, vrCheckGate does not enter this function for it.
        vrUnplaceGate(cell, other);
        const char *port = dbgMportTypeName((int32_t)type);
        vrNote("INote: Gates .%s and .%s of same flip-flop types %s and same Fix Type FF%d, were placed on the same "
               "cell. Removed %s",
               name, vrGateName(other), port ? port : "", (int)dbgGateFixedType(gate), vrGateName(other));
    }
}

void vrCheckGate(uint16_t gate)
{
    checkGateTerms(gate);
    if (dbgGateFixed(gate)) vrCheckFixedGate(gate);
    // Runs after vrCheckFixedGate, which may have unplaced the gate. The Fixed flag and cell read
    // there are those left after that repair.
    if (vrFamilyType() == 2) verifyZEBGateRestrictions(gate);
    uint32_t type = vrGateMcellType(gate);
    // PLL checks need a placed gate; an unplaced one is passed over without a message. The gate
    // that feeds the PLL input is checked only when there is one.
    if ((type == DB_MCELL_PLL || type == DB_MCELL_PLL2) && dboCellGate(gate) != db0Cell) {
        if (type == DB_MCELL_PLL2) vrCheckPLL2Gate(gate);
        else vrCheckPLLGate(gate);
        uint16_t input = dbqPLLGateInputGate(gate);
        if (input != db0Gate && dbtGateExists(input)) vrCheckPLLInputGate(input);
    }
    if (type == DB_MCELL_SERDES) vrCheckSerdes(gate);
    uint16_t mgate = dboMgateGate(gate);
    if (dbtMgateExists(mgate) && dbtMcellIsMips(dboMcellMgate(mgate))) vrCheckMipsGate(gate);
}

// The result tells whether the design has a used gate, not whether the checks passed; problems
// show only as messages.
bool vrCheckGates(void)
{
    bool used = false;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (!dbgGateUsed(g)) continue;
        used = true;
        vrCheckGate(g);
    }
    return used;
}

/*
** Checks of cells and pads.
*/

/* The net of the gate's first terminal that may map to one of the two types; none. */
static uint32_t vrGateNetOfTypes(uint16_t gate, uint32_t typeA, uint32_t typeB)
{
    // The first matching terminal decides, even when it has no net. A missing terminal and an
    // unconnected one both give db0Net, so a caller that compares two gates sees them as equal. To
    // ask for a single type, pass it twice.
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (vrTermSuggestsType(t, typeA) || vrTermSuggestsType(t, typeB)) return dboNetTerm(t);
    return db0Net;
}

/* A used gate that, once the optimizer has run and blocks exist, has an output block. */
static bool vrGateIsLive(uint16_t gate)
{
    if (!dbgGateUsed(gate)) return false;
    if (vrOptimizerHasRun() && dbMainBlock.BlockFirst != db0Block) return dbgGateOutBlock(gate) != db0Block;
    return true;
}

void vrCheckFixedFlipFlops(void)
{
    bool userFirm = dbIsUserFirmZeb();
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (vrCellMcellType(cell) != DB_MCELL_LOGIC) continue;
        uint16_t mcell = dboMcellCell(cell);
        // Looked up by name on the cell's own master cell. Where one of the ports does not exist,
        // its gate stays db0Gate and the cell is skipped below.
        uint16_t qz = dbqMportMcellName(mcell, "QZ"), q2z = dbqMportMcellName(mcell, "Q2Z");
        uint16_t onQz = db0Gate, onQ2z = db0Gate;
        for (uint16_t g = dbfCellGate(cell); g != db0Gate; g = dbnCellGate(g)) {
            if ((userFirm && dbgGateFirmZeb(g)) || !dbgGateFixed(g) || !vrGateIsLive(g)) continue;
            if (qz != db0Mport && dbqTermGateMport(g, qz) != db0Term) onQz = g;
            if (q2z != db0Mport && dbqTermGateMport(g, q2z) != db0Term) onQ2z = g;
        }
        // There is something to compare only when two different gates hold the two outputs. One
        // gate on both QZ and Q2Z shares its nets with itself.
        if (onQz == db0Gate || onQ2z == db0Gate || onQz == onQ2z) continue;
        // All three nets must agree. Two gates without a set net match, but set on net 7 against
        // no set net does not, and the cell is reported.
        bool shared = vrGateNetOfTypes(onQz, DB_MPORT_LOGIC_DCLK, DB_MPORT_LOGIC_QC) ==
                          vrGateNetOfTypes(onQ2z, DB_MPORT_LOGIC_DCLK, DB_MPORT_LOGIC_QC) &&
                      vrGateNetOfTypes(onQz, VR_MP_LOGIC_QS, VR_MP_LOGIC_QS) ==
                          vrGateNetOfTypes(onQ2z, VR_MP_LOGIC_QS, VR_MP_LOGIC_QS) &&
                      vrGateNetOfTypes(onQz, VR_MP_LOGIC_QR, VR_MP_LOGIC_QR) ==
                          vrGateNetOfTypes(onQ2z, VR_MP_LOGIC_QR, VR_MP_LOGIC_QR);
        if (!shared)
            vrFatal(" Two Flip-Flop with different clock/set/reset net have been fixed by user to logic cell %s",
                    vrCellName(cell));
    }
}

void vrCheckExternalPads(void)
{
    /* the pad gates in gate-list order, and by net the positions of those on it, so each pair is seen once */
    struct Pad {
        uint16_t gate;
        uint32_t net;
    };
    std::vector<Pad> pads;
    std::unordered_map<uint32_t, std::vector<size_t>> byNet;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        /* a removed gate's terminals still name the nets they have left */
        if (!dbgGateUsed(g)) continue;
        uint32_t type = vrGateMcellType(g);
        if (type != DB_MCELL_BIDIR && type != DB_MCELL_INPUT && type != DB_MCELL_CLOCK && type != DB_MCELL_CLOCKB &&
            type != DB_MCELL_HWCLOCK)
            continue;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            if (!vrMtermMapsToAny(dboMtermTerm(t), vrPadPortTypes)) continue;
            uint32_t net = dboNetTerm(t);
            if (net != db0Net) {
                // Stores the position that the next line fills, so it has to come before the push:
                // with two pads already listed, the new one is recorded as position 2.
                byNet[net].push_back(pads.size());
                pads.push_back({g, net});
            }
            // Only the gate's first pad terminal counts, even if it has no net, so a gate enters
            // the list at most once.
            break;
        }
    }
    // Going through the pads rather than the map keeps the warnings in gate-list order. With j
    // above i each pair is met once: pads 0, 1 and 2 on one net give three warnings, for 0-1, 0-2
    // and 1-2.
    for (size_t i = 0; i < pads.size(); i++) {
        const std::vector<size_t> &same = byNet[pads[i].net];
        for (size_t j : same)
            if (j > i) vrWarning("NWarning: Net .%s connects two pads externally.", vrNetName(pads[i].net));
    }
}

/* The net on the cell's port of the master-port type, when it is a signal (not none, VCC or GND). */
static bool vrCellPortHasSignal(uint16_t cell, uint32_t mportType)
{
    // Reads the net from the cell's port, not from a gate's terminal. A type the chip database has
    // no port for, or a cell without that port, counts as no signal.
    uint16_t mport = dbqMportOfType(mportType);
    if (mport == db0Mport) return false;
    uint32_t port = dbqCellMportPort(cell, mport);
    uint32_t net = port != db0Port ? dboNetPort(port) : db0Net;
    return net != db0Net && !vrIsSupplyNet(net);
}

void vrCheckAsyncReadRams(void)
{
    static const char *const text = "NWarning: RAM cell %s is set for asynchronous read but has a net on the read clock "
                                    "input.";
    bool hwrclk = dbqMportOfType(DB_MPORT_RAM_HWRCLK) != db0Mport;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!dbtRamCellAsyncRead(cell)) continue;
        // The two clocks are tested separately with the same text, so a cell with signals on both
        // RCLK and HWRCLK is warned about twice.
        if (vrCellPortHasSignal(cell, DB_MPORT_RAM_RCLK)) vrWarning(text, vrCellName(cell));
        if (hwrclk && vrCellPortHasSignal(cell, DB_MPORT_RAM_HWRCLK)) vrWarning(text, vrCellName(cell));
    }
}
