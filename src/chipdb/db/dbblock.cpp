/*
** dbblock.cpp -- SERDES, processor, PLL and embedded-block queries.
*/
#include "db/dbblock.h"

#include <cstdio>
#include <cstring>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbmterm.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* Pad cells of a SERDES part and the SERDES master ports they reach, in
   the order they are tried; the embedded pad cell ZEBXBIPAD<k> reaches the
   k-th master port of this list. */
struct SerdesPad {
    // Compared with the cell's name without regard to case.
    const char *cell;
    // Looked up by this name in the SERDES master cell, and also handed out as the pad's name.
    const char *mport;
};
// The position of a row is part of its meaning: ZEBXBIPAD8 gives row 8, pad_ClkB_p, and
// ZEBXBIPAD12 gives pad_Ch4_p. Moving or inserting a row changes what dbgSerdesPadName returns for
// the pads behind it.
static const SerdesPad serdesPads[] = {
    {"CH0P", "pad_Ch0_p"},   {"CH0N", "pad_Ch0_n"},   {"CH1P", "pad_Ch1_p"},   {"CH1N", "pad_Ch1_n"},
    {"CH2P", "pad_Ch2_p"},   {"CH2N", "pad_Ch2_n"},   {"CH3P", "pad_Ch3_p"},   {"CH3N", "pad_Ch3_n"},
    {"CLKBP", "pad_ClkB_p"}, {"CLKBN", "pad_ClkB_n"}, {"CLKAP", "pad_ClkA_p"}, {"CLKAN", "pad_ClkA_n"},
    {"CH4P", "pad_Ch4_p"},   {"CH4N", "pad_Ch4_n"},   {"CH5P", "pad_Ch5_p"},   {"CH5N", "pad_Ch5_n"},
    {"CH6P", "pad_Ch6_p"},   {"CH6N", "pad_Ch6_n"},   {"CH7P", "pad_Ch7_p"},   {"CH7N", "pad_Ch7_n"},
};
#define NUM_SERDES_PADS (sizeof(serdesPads) / sizeof(serdesPads[0]))

/* Name texts handed out by the name queries: copied, so that a later
   symbol cannot move them. */
static char nameBuffer[UT_TEXT_SIZE];

static const char *keepName(const char *text)
{
    // One buffer serves all callers in this file, so a returned name lasts until the next query
    // that comes through here. A caller that needs two names together must copy the first. Null is
    // stored as the empty text.
    utSnprintf(nameBuffer, sizeof(nameBuffer), "%s", text == nullptr ? "" : text);
    return nameBuffer;
}

static const char *symText(uint32_t sym)
{
    return sym == db0Sym ? "" : dbSymText(sym);
}

static const char *cellName(uint16_t cell)
{
    return symText(dbgCellNameSym(cell));
}

static const char *mportName(uint16_t mport)
{
    return mport == db0Mport ? "" : symText(dbgMportNameSym(mport));
}

static uint32_t mcellTypeOf(uint16_t mcell)
{
    // The value 0 stands for no master cell, which lets callers compare the result with a type
    // without testing the link first.
    return mcell == db0Mcell ? 0 : dbgMcellType(mcell);
}

static uint32_t mportMcellType(uint16_t mport)
{
    return mport == db0Mport ? 0 : mcellTypeOf(dboMcellMport(mport));
}

static uint32_t gateMcellType(uint16_t gate)
{
    if (gate == db0Gate)
        return 0;
    // The type is reached in two steps, gate to master gate to master cell, and a missing link at
    // either step gives 0.
    uint16_t mgate = dboMgateGate(gate);
    return mgate == db0Mgate ? 0 : mcellTypeOf(dboMcellMgate(mgate));
}

/* Part kinds of the current part; none before a device is loaded. */
static bool partIsSerdes(void)
{
    // Existence is tested first, so the kind is asked only of a part that is present.
    return dbtPartExists(dbPart) && dbtPartIsSerdes(dbPart);
}

static bool partIsMips(void)
{
    return dbtPartExists(dbPart) && dbtPartIsMips(dbPart);
}

static uint16_t indexedMcell(uint32_t type)
{
    // The type is used as an index without a range check, so callers must pass a valid master-cell
    // type. A table that is not there yet gives no master cell.
    return dbIndexedMcells == nullptr ? db0Mcell : dbIndexedMcells[type];
}

static bool isSupplyNet(uint32_t net)
{
    // Without a design there are no supply nets to compare with, so no net counts as one.
    if (!dbtDesignExists(dbDesign))
        return false;
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

/* A net a terminal can lead through: present and not a supply. */
static bool isSignalNet(uint32_t net)
{
    // The order matters: the none value and absent nets are ruled out before the supply
    // comparison.
    return net != db0Net && dbtNetExists(net) && !isSupplyNet(net);
}

/* First suggested master port of the terminal passing the test. */
template <typename Test>
static bool termSuggests(uint32_t term, Test test)
{
    // The suggestions hang on the terminal's master terminal. A terminal without one, or with an
    // empty list, gives false whatever the test is; allSuggestedPass relies on that reading as "no
    // counterexample".
    uint16_t mterm = dboMtermTerm(term);
    if (mterm == db0Mterm)
        return false;
    for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
        uint16_t mport = dboMportSugg(sugg);
        if (mport != db0Mport && test(mport))
            return true;
    }
    return false;
}

/*
** Pad master ports and names
*/

uint16_t dbqSerdesPadMport(int32_t cell)
{
    // The cell arrives as a signed 32-bit number, so negative values and those from db0Cell up are
    // turned away before the cast to 16 bits could make them look like another cell.
    if (!partIsSerdes() || cell < 0 || cell >= (int32_t)db0Cell)
        return db0Mport;
    const char *name = cellName((uint16_t)cell);
    for (const SerdesPad &pad : serdesPads) {
        if (utStricmp(name, pad.cell) != 0)
            continue;
        // The first row whose name matches settles the result. A matching pad name without its
        // master port on the SERDES block is reported through utAssert, unlike a cell that is
        // simply no pad, which gives db0Mport quietly.
        uint16_t serdes = indexedMcell(DB_MCELL_SERDES);
        uint16_t mport = serdes == db0Mcell ? db0Mport : dbqMportMcellName(serdes, pad.mport);
        if (mport == db0Mport)
            utAssert(UT_FILE, (uint16_t)__LINE__, "dbtMportExists(mport)");
        return mport;
    }
    return db0Mport;
}

/* The processor master port named like the cell; the part must have one. */
static uint16_t mipsMportNamedLikeCell(uint16_t cell)
{
    // Part type 27 takes the port from the DB_MCELL_MIPS master cell and 28 from DB_MCELL_MIPS2.
    // Callers must have made sure that the part is one of these, as another type raises the
    // assertion. The cell's own name serves as the port name, so no table like serdesPads is
    // needed.
    uint32_t partType = dbgCurrentPartValue(dbgPartType);
    if (partType != 27 && partType != 28)
        utAssert(UT_FILE, (uint16_t)__LINE__, "0");
    uint16_t mcell = indexedMcell(partType == 27 ? DB_MCELL_MIPS : DB_MCELL_MIPS2);
    return mcell == db0Mcell ? db0Mport : dbqMportMcellName(mcell, cellName(cell));
}

uint16_t dbqPadMportMips(uint16_t cell)
{
    return mipsMportNamedLikeCell(cell);
}

uint16_t dbqPadMportCell(uint16_t cell)
{
    // The two block kinds find their pads differently: SERDES through the name table, the
    // processor by equal names. A part of neither kind has no such pad ports.
    if (partIsSerdes())
        return dbqSerdesPadMport(cell);
    if (partIsMips())
        return dbqPadMportMips(cell);
    return db0Mport;
}

const char *dbgSerdesPadName(uint16_t cell)
{
    const char *name = cellName(cell);
    char expected[32];
    // Builds the name for each row number and compares it without regard to case. The result
    // points into the constant table and not into nameBuffer, so later name queries leave it
    // intact.
    for (uint32_t k = 0; k < NUM_SERDES_PADS; k++) {
        utSnprintf(expected, sizeof(expected), "ZEBXBIPAD%u", (unsigned)k);
        if (utStricmp(name, expected) == 0)
            return serdesPads[k].mport;
    }
    return "";
}

const char *dbgMipsPadName(uint16_t cell)
{
    uint16_t mport = mipsMportNamedLikeCell(cell);
    // This text goes through nameBuffer, so unlike a SERDES pad name it is overwritten by the next
    // query that uses the buffer.
    return mport == db0Mport ? "" : keepName(mportName(mport));
}

uint16_t dbgSerdesMportChannel(uint32_t unused, uint16_t mport)
{
    (void)unused;
    // The position is the channel number returned: 0 to 7 for Ch0 to Ch7, 8 for ClkA and 9 for
    // ClkB. Here ClkA comes before ClkB, the reverse of serdesPads, so the two tables cannot share
    // an index.
    static const char *const channels[] = {"Ch0", "Ch1", "Ch2", "Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "ClkA", "ClkB"};
    const char *name = mportName(mport);
    // A case-sensitive search anywhere in the name: "pad_ClkB_n" gives 9. No match gives 65535, as
    // does db0Mport, whose name is empty.
    for (uint16_t i = 0; i < 10; i++) {
        if (strstr(name, channels[i]) != nullptr)
            return i;
    }
    return 65535;
}

/*
** Name tests
*/

bool dbtNameIsTxClk(const char *name)
{
    return strstr(name, "_txclk") != nullptr;
}

bool dbtNameIsHwClk(const char *name)
{
    // "_hwclksel" itself contains "_hwclk", so without the second test a select port would count
    // as a clock too.
    return strstr(name, "_hwclk") != nullptr && strstr(name, "_hwclksel") == nullptr;
}

bool dbtNameIsHwClkSel(const char *name)
{
    return strstr(name, "_hwclksel") != nullptr;
}

bool dbtNameIsOtherClk(const char *name)
{
    (void)name;
    return false;
}

bool dbtTermIsTxClk(uint32_t term)
{
    // One suggested port with a matching name is enough; the others are not looked at.
    return termSuggests(term, [](uint16_t m) { return dbtNameIsTxClk(mportName(m)); });
}

bool dbtTermIsHwClk(uint32_t term)
{
    return termSuggests(term, [](uint16_t m) { return dbtNameIsHwClk(mportName(m)); });
}

/*
** Master-port tests
*/

static bool isBlockPadType(uint32_t type)
{
    return type == DB_MPORT_SERDES_ZEBXXCLKPAD || type == DB_MPORT_SERDES_ZEBXXBIDIR;
}

/* A master port of the block kind, not a pad, of the direction. */
static bool blockPortOfDirection(uint16_t mport, bool processor, uint32_t direction)
{
    if (mport == db0Mport)
        return false;
    // The processor is recognised by a predicate, the SERDES block by its one master-cell type.
    // Pad ports are then left out even when their direction fits. The input tests below pass
    // direction 1 and the output tests 2.
    bool ofBlock = processor ? dbtMcellIsMips(dboMcellMport(mport)) : mportMcellType(mport) == DB_MCELL_SERDES;
    return ofBlock && !isBlockPadType(dbgMportType(mport)) && dbgMportDirection(mport) == direction;
}

bool dbtMportIsSerdesIn(uint16_t mport)
{
    return blockPortOfDirection(mport, false, 1);
}

bool dbtMportIsSerdesOut(uint16_t mport)
{
    return blockPortOfDirection(mport, false, 2);
}

bool dbtMportIsMipsOut(uint16_t mport)
{
    return blockPortOfDirection(mport, true, 2);
}

bool dbtMportIsMipsClkIn(uint16_t mport)
{
    // The port type compared here has a SERDES name, so the master cell must be tested as well to
    // limit the answer to processor ports.
    return mport != db0Mport && dbtMcellIsMips(dboMcellMport(mport)) &&
           dbgMportType(mport) == DB_MPORT_SERDES_ZEBXXCLKIN;
}

bool dbtMportIsMipsPllLock(uint16_t mport)
{
    // Goes by the exact name and does not look at the master cell. No master port has the empty
    // name here and gives false.
    return strcmp(mportName(mport), "io_mips_pll_lock") == 0;
}

bool dbtMportIsMipsPadOrClk(uint16_t mport)
{
    if (mport == db0Mport)
        return false;
    // Tests the port's type or name but not its block for pads, so a SERDES pad port passes as
    // well. Callers that need a processor port must check that themselves.
    return isBlockPadType(dbgMportType(mport)) || dbtMportIsMipsClkOut(mport) || dbtMportIsMipsPllLock(mport);
}

bool dbtMportIsMipsPLLCfg(uint16_t mport)
{
    // The caller must pass a port of a processor master cell; db0Mport also raises the assertion,
    // where dbtMportIsPLLCfg just answers false.
    if (mport == db0Mport || !dbtMcellIsMips(dboMcellMport(mport)))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtMcellIsMips(dboMcellMport(mport))");
    static const char *const names[] = {"M0_MIPS", "M1_MIPS", "FD0_MIPS", "FD1_MIPS", "FD2_MIPS"};
    const char *name = mportName(mport);
    for (const char *n : names) {
        if (strcmp(name, n) == 0)
            return true;
    }
    return false;
}

bool dbtMportIsPLLCfg(uint16_t mport)
{
    if (mport == db0Mport)
        return false;
    // Both ranges depend on the numeric order of the port-type constants: M1 up to PS0 for PLL2,
    // and S4 up to S1 for PLL. A constant inserted within either range would be accepted here.
    uint32_t type = dbgMportType(mport);
    /* PLL2's M, FD and PS ports and PLL's S ports */
    return (type >= DB_MPORT_PLL2_M1 && type <= DB_MPORT_PLL2_PS0) ||
           (type >= DB_MPORT_PLL_S4 && type <= DB_MPORT_PLL_S1);
}

static bool mportOfCellKind(uint16_t mport, uint32_t mcellType, uint32_t mcellType2, uint32_t direction)
{
    if (mport == db0Mport)
        return false;
    // Two master-cell types may be accepted; a caller with one kind passes it twice.
    uint32_t kind = mportMcellType(mport);
    return (kind == mcellType || kind == mcellType2) && dbgMportDirection(mport) == direction;
}

bool dbtMportIsZebXInOutput(uint16_t mport)
{
    return mportOfCellKind(mport, DB_MCELL_ZEBXIN, DB_MCELL_ZEBXIN, 2);
}

bool dbtMportIsZebXOutInput(uint16_t mport)
{
    return mportOfCellKind(mport, DB_MCELL_ZEBXOUT, DB_MCELL_ZEBXOUT, 1);
}

bool dbtMportIsZebxxInInput(uint16_t mport)
{
    // Two pad kinds, ZEBXXIN and ZEBXCLKXIN, share this test.
    return mportOfCellKind(mport, DB_MCELL_ZEBXXIN, DB_MCELL_ZEBXCLKXIN, 1);
}

bool dbtMportIsZebxxOutOutput(uint16_t mport)
{
    return mportOfCellKind(mport, DB_MCELL_ZEBXXOUT, DB_MCELL_ZEBXXOUT, 2);
}

static bool isHardBlockMcellType(uint32_t type)
{
    // ZEB counts as a hard block here, though dbqTermThroughZebxxPad does not stop at its
    // terminals.
    return type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2 || type == DB_MCELL_ZEB || type == DB_MCELL_SERDES;
}

bool dbtMportIsHardBlockMport(uint16_t mport)
{
    return isHardBlockMcellType(mportMcellType(mport));
}

bool dbtPortIsHardBlockPort(uint32_t port)
{
    return port != db0Port && dbtMportIsHardBlockMport(dboMportPort(port));
}

/*
** Cell tests
*/

bool dbtCellIsZebPad(uint16_t cell)
{
    uint32_t type = dbqCellMcellType(cell);
    return type == DB_MCELL_ZEBINPAD || type == DB_MCELL_ZEBOUTPAD || type == DB_MCELL_ZEBBIPAD;
}

bool dbtCellIsZeb(uint16_t cell)
{
    return dbqCellMcellType(cell) == DB_MCELL_ZEB;
}

static bool isZebxxPadType(uint32_t type)
{
    return type == DB_MCELL_ZEBXXIN || type == DB_MCELL_ZEBXXOUT || type == DB_MCELL_ZEBXCLKXIN;
}

bool dbtCellIsZebxxPad(uint16_t cell)
{
    return isZebxxPadType(dbqCellMcellType(cell));
}

bool dbtCellIsSerdesOrZebxx(uint16_t cell)
{
    uint32_t type = dbqCellMcellType(cell);
    return type == DB_MCELL_SERDES || isZebxxPadType(type);
}

/*
** Block clock nets and terminals
*/

uint32_t dbqUNetSerdesPortName(const char *portName)
{
    // The supply nets are used as answers: ground for a "_txclk" port and VCC for a "_hwclk" port,
    // in family type 1 with a design loaded. A "_hwclksel" name matches neither test and gives
    // db0Net. A name holding both clock texts would give ground, which is tested first.
    if (dbgCurrentFamilyType() != 1 || !dbtDesignExists(dbDesign))
        return db0Net;
    if (dbtNameIsTxClk(portName))
        return dbgDesignNetGnd(dbDesign);
    if (dbtNameIsHwClk(portName))
        return dbgDesignNetVcc(dbDesign);
    return db0Net;
}

/* Every master port suggested by a terminal of the net is in the skip set
   or passes the test. */
template <typename Test>
static bool allSuggestedPass(uint32_t net, const uint32_t *skip, int numSkip, Test test)
{
    for (uint32_t term = dbfNetTerm(net); term != db0Term; term = dbnNetTerm(term)) {
        // The test is turned round: termSuggests is asked for a port that breaks the rule. A
        // skipped type returns false, meaning "no offence", and one offending port fails the whole
        // net. A net without terminals or suggestions therefore passes.
        bool failed = termSuggests(term, [&](uint16_t mport) {
            uint32_t type = dbgMportType(mport);
            for (int i = 0; i < numSkip; i++) {
                if (type == skip[i])
                    return false;
            }
            return !test(mport);
        });
        if (failed)
            return false;
    }
    return true;
}

bool dbtNetIsSerdesTxClk(uint32_t net)
{
    // These port types may share the net with the SERDES clock without being tested. A net that
    // reaches nothing but such ports passes too. The count 9 in the call must follow the length of
    // this list.
    static const uint32_t skip[] = {DB_MPORT_CLOCK_IC,   DB_MPORT_BIDIR_IZ,    DB_MPORT_PLL_PLLCK,
                                    DB_MPORT_PLL2_PLLCK2, DB_MPORT_PLL2_PLLCK, DB_MPORT_BIDIR_IQC,
                                    DB_MPORT_LOGIC_QC,    DB_MPORT_RAM_RCLK,   DB_MPORT_RAM_WCLK};
    return allSuggestedPass(net, skip, 9, [](uint16_t mport) {
        return mportMcellType(mport) == DB_MCELL_SERDES && strstr(mportName(mport), "_txclk") != nullptr;
    });
}

bool dbtNetIsHwClk(uint32_t net)
{
    // The same scheme with the port types allowed on a hardware-clock net; the count 9 must again
    // match. The remaining ports are judged by name alone, with no check that they belong to the
    // SERDES block.
    static const uint32_t skip[] = {DB_MPORT_HWCLOCK_IC,  DB_MPORT_BIDIR_IZ,    DB_MPORT_PLL_PLLCK,
                                    DB_MPORT_PLL2_PLLCK2, DB_MPORT_PLL2_PLLCK,  DB_MPORT_BIDIR_HWCLK,
                                    DB_MPORT_LOGIC_DCLK,  DB_MPORT_RAM_HWRCLK,  DB_MPORT_RAM_HWWCLK};
    return allSuggestedPass(net, skip, 9, [](uint16_t mport) { return dbtNameIsHwClk(mportName(mport)); });
}

bool dbtNetDrivenBySerdesClkOut(uint32_t net)
{
    uint32_t outputs = 0;
    bool clockOut = false;
    for (uint32_t term = dbfNetTerm(net); term != db0Term; term = dbnNetTerm(term)) {
        // Only terminals of direction 2, the outputs, are counted. The loop runs to the end of the
        // net because a second output anywhere makes the answer false, even when one of the two is
        // a clock output.
        if (dbgTermDirection(term) != 2)
            continue;
        outputs++;
        if (termSuggests(term, [](uint16_t m) { return dbgMportType(m) == DB_MPORT_SERDES_ZEBXXCLKOUT; }))
            clockOut = true;
    }
    return outputs == 1 && clockOut;
}

bool dbtNetHasMipsClkOutTerm(uint32_t net)
{
    if (!partIsMips())
        return false;
    for (uint32_t term = dbfNetTerm(net); term != db0Term; term = dbnNetTerm(term)) {
        if (termSuggests(term, [](uint16_t m) { return dbtMportIsMipsClkOut(m); }))
            return true;
    }
    return false;
}

uint32_t dbqTermThroughZebxxPad(uint32_t term)
{
    if (term == db0Term)
        return term;
    uint16_t gate = dboGateTerm(term);
    uint32_t ipType;
    // Picks the port type on the block side of the pad. Each number is one above its counterpart
    // in dbqZebxxPadTermOfNet (14 and 13 for ZEBXXIN), so the two functions look at opposite ports
    // of the same pad and must be changed together.
    switch (gateMcellType(gate)) {
    case DB_MCELL_ZEBXXIN: ipType = 14; break;
    case DB_MCELL_ZEBXXOUT: ipType = 12; break;
    case DB_MCELL_ZEBXCLKXIN: ipType = 10; break;
    default: return term;
    }
    uint16_t ip = dbqMportOfType(ipType);
    // Follows port type to master port, to the pad gate's terminal, to its net. A break anywhere
    // in this chain returns the term passed in, so a caller sees "nothing found" as an unchanged
    // value.
    uint32_t padTerm = ip == db0Mport ? db0Term : dbqTermGateMport(gate, ip);
    uint32_t net = padTerm == db0Term ? db0Net : dboNetTerm(padTerm);
    if (net == db0Net)
        return term;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint32_t kind = gateMcellType(dboGateTerm(t));
        // The first terminal on the net that belongs to a processor or SERDES gate wins.
        if (kind == DB_MCELL_MIPS || kind == DB_MCELL_MIPS2 || kind == DB_MCELL_SERDES)
            return t;
    }
    return term;
}

uint32_t dbqZebxxPadTermOfNet(uint32_t term)
{
    uint32_t net = term == db0Term ? db0Net : dboNetTerm(term);
    if (net == db0Net)
        return term;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        uint32_t innerType;
        switch (gateMcellType(gate)) {
        case DB_MCELL_ZEBXXIN: innerType = 13; break;
        case DB_MCELL_ZEBXXOUT: innerType = 11; break;
        case DB_MCELL_ZEBXCLKXIN: innerType = 9; break;
        // This continue belongs to the for loop: a gate that is no such pad is passed over and the
        // next terminal of the net is tried.
        default: continue;
        }
        uint16_t inner = dbqMportOfType(innerType);
        uint32_t padTerm = inner == db0Mport ? db0Term : dbqTermGateMport(gate, inner);
        // The first pad gate on the net settles the search. If its inner port or terminal is
        // missing, the original term comes back and later pads are not tried.
        return padTerm == db0Term ? term : padTerm;
    }
    return term;
}

bool dbtTermIsMipsClkIn(uint32_t term)
{
    return termSuggests(term, [](uint16_t m) { return dbtMportIsMipsClkIn(m); });
}

/*
** PLLs and their pads
*/

static bool isPLLInputMport(uint16_t mport)
{
    uint32_t type = dbgMportType(mport);
    return type == DB_MPORT_PLL_PLLIN || type == DB_MPORT_PLL2_PLLIN;
}

static bool gateIsPLL(uint16_t gate)
{
    if (gate == db0Gate)
        return false;
    uint16_t mgate = dboMgateGate(gate);
    // Asks the master cell's predicate and not one type, so PLL variants are covered by whatever
    // dbtMcellIsPLL accepts.
    return mgate != db0Mgate && dbtMcellIsPLL(dboMcellMgate(mgate));
}

/*
** Gate of the first terminal passing the test on a signal net of the gate's
** terminals that pass ownTest, in the order of the gate's terminals and then
** of the net's; none when none passes.
*/
template <typename OwnTest, typename Test>
static uint16_t gateOnSignalNets(uint16_t gate, OwnTest ownTest, Test test)
{
    for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
        uint32_t net = dboNetTerm(term);
        // Supply nets are left out because they join gates that have nothing else in common, and a
        // match there would say nothing about a connection to this gate.
        if (!isSignalNet(net) || !ownTest(term))
            continue;
        // The walk over the net also meets the starting gate's own terminal, so the test has to
        // tell the far end from the near one, by direction, gate type or suggested port.
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
            if (test(t))
                return dboGateTerm(t);
        }
    }
    return db0Gate;
}

static bool anyTerm(uint32_t)
{
    // Used as ownTest where the search may start from any terminal of the gate.
    return true;
}

static bool termSuggestsPLLInput(uint32_t term)
{
    return termSuggests(term, isPLLInputMport);
}

uint16_t dbqPLLGateInputGate(uint16_t gate)
{
    if (!gateIsPLL(gate))
        return db0Gate;
    /* the driver of the PLL input net must be a pad that can feed a PLL */
    return gateOnSignalNets(gate, termSuggestsPLLInput, [](uint32_t t) {
        uint16_t mterm = dboMtermTerm(t);
        // Receivers on the net are passed over, which includes the PLL's own input terminal when
        // its direction is not 2. The cell type is asserted after this, so it is checked for the
        // driver alone.
        if (mterm == db0Mterm || dbgMtermDirection(mterm) != 2)
            return false;
        uint32_t mtype = gateMcellType(dboGateTerm(t));
        if (!dbtMcellTypePLLInputCellType(mtype))
            utAssert(UT_FILE, (uint16_t)__LINE__, "dbtMcellTypePLLInputCellType(mtype)");
        return true;
    });
}

/* First gate of the master-cell type on a signal net of the PLL gate. */
static uint16_t pllPadGate(uint16_t gate, uint32_t padType)
{
    if (!gateIsPLL(gate))
        return db0Gate;
    // Neither the starting terminal nor the direction is restricted; the pad's master-cell type
    // alone identifies it. The reset and output pad queries differ just in that type.
    return gateOnSignalNets(gate, anyTerm, [padType](uint32_t t) { return gateMcellType(dboGateTerm(t)) == padType; });
}

uint16_t dbqPLLGateRstPadGate(uint16_t gate)
{
    return pllPadGate(gate, DB_MCELL_PLLRSTPAD);
}

uint16_t dbqPLLGateOutPadGate(uint16_t gate)
{
    return pllPadGate(gate, DB_MCELL_PLLOUTPAD);
}

uint16_t dbqPadGatePLLGate(uint16_t gate)
{
    // The reverse of dbqPLLGateInputGate: it starts at the pad and looks for a terminal suggested
    // as a PLL input. Gates of other types are refused first, so that ordinary logic on such a net
    // is not taken for a pad.
    if (gate == db0Gate || !dbtMcellTypePLLInputCellType(gateMcellType(gate)))
        return db0Gate;
    return gateOnSignalNets(gate, anyTerm, termSuggestsPLLInput);
}

bool dbtPadGateFeedsPLL(uint16_t gate)
{
    return dbqPadGatePLLGate(gate) != db0Gate;
}

uint32_t dbGetPllClkMcellType(void)
{
    // The three flags record which kinds occur in the whole cell list. The decision comes after
    // the loop, so the order of the cells does not affect it.
    bool clockPads = false, bidirPads = false, pllInputPads = false;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!dbtCellIsPLLClockPad(cell))
            continue;
        uint32_t type = dbqCellMcellType(cell);
        // Tested before the types, so a cell that passes counts as a clock pad whatever its
        // master-cell type is.
        if (dbtCellIsClockPadWithHSCK(cell))
            clockPads = true;
        else if (type == DB_MCELL_BIDIR)
            bidirPads = true;
        else if (type == DB_MCELL_PLLINPAD)
            pllInputPads = true;
        else
            utExit("dbGetPllClkMcellType : PLL input from other than clock/bidir pad");
    }
    // Clock pads may not be mixed with either other kind. Bidirectional and PLL input pads may
    // occur together, and then the former decide: one BIDIR pad among three PLLINPAD pads gives
    // DB_MCELL_BIDIR. With no PLL clock pad at all the result is DB_MCELL_PLLINPAD.
    if (clockPads && (bidirPads || pllInputPads))
        utExit("dbGetPllClkMcellType : Some PLL Groups have clock pads and some have bidir pads");
    if (clockPads)
        return DB_MCELL_CLOCK;
    if (bidirPads)
        return DB_MCELL_BIDIR;
    return DB_MCELL_PLLINPAD;
}

/*
** Net name shown for a cell
*/

static const char *netName(uint32_t net)
{
    // Copied through keepName, so the shared buffer's lifetime holds for net names as well.
    return net == db0Net ? "" : keepName(symText(dbgNetNameSym(net)));
}

const char *dbgCellVmapPortName(uint16_t cell)
{
    uint32_t vmap = dbfCellVmapPort(cell);
    if (vmap == db0VmapPort)
        return "";
    // The stored id may be none or name a port that does not exist, so both are ruled out before
    // its master port is asked for.
    uint32_t port = dbgVmapPortId(vmap);
    if (port == db0Port || !dbtPortExists(port))
        return "";
    return keepName(mportName(dboMportPort(port)));
}

const char *findFixedGateCellNetName(uint16_t cell)
{
    uint16_t gate = dbfCellGate(cell);
    // Only the cell's first gate is looked at, and it must be fixed; otherwise the cell shows no
    // name.
    if (gate == db0Gate || !dbgGateFixed(gate))
        return "";
    // A main port type of 0 means that the master cell has no main port to take a net from.
    uint32_t mainType = dbqMcellTypeMainMportType(dbqCellMcellType(cell));
    if (mainType == 0)
        return "";
    uint16_t mport = dbqMportOfType(mainType);
    uint32_t term = mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
    return term == db0Term ? "" : netName(dboNetTerm(term));
}

const char *findPhysicalCellNetName(uint16_t cell)
{
    uint32_t mainType = dbqMcellTypeMainMportType(dbqCellMcellType(cell));
    if (mainType == 0)
        return "";
    uint16_t mport = dbqMportOfType(mainType);
    uint32_t port = mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
    // Stricter than findFixedGateCellNetName: once the cell's type has a main port type, a missing
    // port goes to utExit instead of giving an empty name. A port without a net still gives the
    // empty text.
    if (port == db0Port)
        utExit("findPhysicalCellNetName: no main port");
    return netName(dboNetPort(port));
}

const char *dbgCellNetName(uint16_t cell)
{
    if (dbtCellIsZebPad(cell))
        return dbgCellVmapPortName(cell);
    // On a part that is neither SERDES nor processor, a ZEBXBIPAD cell falls through to the net
    // lookup below like an ordinary cell.
    if (dbqCellMcellType(cell) == DB_MCELL_ZEBXBIPAD) {
        if (partIsSerdes())
            return dbgSerdesPadName(cell);
        if (partIsMips())
            return dbgMipsPadName(cell);
    }
    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    // The optimizer's version decides where the net comes from. When the tool is absent or its
    // version is 0, the name is taken from the fixed gate on the cell; otherwise it is read from
    // the cell's physical port. The returned text may lie in nameBuffer, so callers should use or
    // copy it before the next name query.
    if (optimizer == db0Tool || dbgToolVersion(optimizer) == 0)
        return findFixedGateCellNetName(cell);
    return findPhysicalCellNetName(cell);
}
