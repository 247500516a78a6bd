/*
** fwpins.cpp -- the design report's pin table: a row per package pin in
** natural order of the pin names, by the master-cell type of the pin's cell
** and whether the design uses it, then the closing notes and, on family
** type 1, the IO bank table.
*/
#include "fwreport/fwpins.h"

#include <cstring>
#include <string>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dd/ddsite.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"
#include "fwreport/fwsort.h"

// Builds each table row as one text line from several prints in a fixed order: the four columns of
// FW_ROW_COLUMNS, then the bank, then the fixed mark, then the newline. fwReportPinTable gets the
// sorted pins and calls printPinInformation for each, which chooses between a pin without a cell,
// a used cell and an unused cell. The used and unused routes pick their texts by the cell's master
// type, and the helpers above them derive those texts from cell names, bank names, flags and the
// nets on the cell's ports. No helper ends the line, so a route that printed its columns twice or
// left out a field would shift the row.
#define FW_ROW_COLUMNS "%5s %-28s %-29s %-10s " /* pin, pad, net, type */
#define FW_NU_SUPPLY "NU (Connect to Vcc or Gnd)"  /* unused pad to tie off */

static std::string fwSymText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }
static std::string fwCellName(uint16_t cell) { return fwSymText(dbgCellNameSym(cell)); }
// Asks whether the net exists rather than comparing with the null net, so the name is looked up
// only for an existing net.
static std::string fwNetName(uint32_t net) { return dbtNetExists(net) ? fwSymText(dbgNetNameSym(net)) : ""; }
static uint32_t fwCellType(uint16_t cell) { return dbgMcellType(dboMcellCell(cell)); }
static bool fwInUserBlankZone(uint16_t cell) { return dbIsUserFirmZeb() && dbgCellBlankZone(cell); }

static void fwPrintColumns(uint16_t file, uint16_t pin, const std::string &pad, const std::string &net,
                           const char *type)
{
    // Padded fields and blanks come to 76 characters, which is where the bank column starts. The
    // widths are minimums: a longer name is not cut but pushes the rest of its row to the right.
    utFprintf(file, FW_ROW_COLUMNS, dbgPinName(pin), pad.c_str(), net.c_str(), type);
}

/*
** Bank texts.  x is the sixth character of the bank's name; a name of
** fewer than six characters has none, and its bank text stays empty.
*/
static std::string fwBankName(uint16_t cell)
{
    uint32_t bank = dboIOBankCell(cell);
    return bank == db0IOBank ? "" : fwSymText(dbgIOBankNameSym(bank));
}

static std::string fwBankLetter(uint16_t cell)
{
    std::string name = fwBankName(cell);
    // The length test also keeps substr in range, since it throws when the start lies beyond the
    // end. A name ABCDEF gives F, and ABCDE gives nothing.
    return name.size() < 6 ? "" : name.substr(5, 1);
}

static std::string fwBankText(uint16_t cell, const char *prefix)
{
    std::string x = fwBankLetter(cell);
    // With prefix I/O and letter F this gives I/O<F>. Without a letter the whole text is dropped,
    // so no empty brackets are printed.
    return x.empty() ? "" : std::string(prefix) + "<" + x + ">";
}

static std::string fwPLLGroupText(uint16_t cell)
{
    // The group only decides whether there is a text; the text itself is the cell's own name, not
    // the group's.
    return dboPLLGroupCell(cell) != db0PLLGroup ? fwCellName(cell) : "";
}

static bool fwStartsWith(const std::string &text, const char *start)
{
    // compare limits the range to the end of the text, so a text shorter than the prefix just
    // compares unequal.
    return text.compare(0, strlen(start), start) == 0;
}

/* Pad text of a used VCC cell. */
static std::string fwVccPadText(uint16_t cell)
{
    std::string name = fwCellName(cell);
    // The two flags are tested before the name, so a flagged cell keeps its VCCIO or INREF text
    // whatever its name starts with. A cell matching nothing falls through to plain VCC.
    if (dbgCellIsVccIO(cell)) return "VCCIO";
    if (dbgCellIsVRef(cell)) return "INREF";
    if (fwStartsWith(name, "V3V")) return "V3V (Connect to 3.3V)";
    if (fwStartsWith(name, "VDED") || fwStartsWith(name, "VREG") || fwStartsWith(name, "VPUM")) return name;
    return "VCC";
}

/* Bank text of a used VCC cell. */
static std::string fwVccBankText(uint16_t cell)
{
    std::string name = fwCellName(cell);
    // Membership in an IO bank settles the text here: a banked cell with neither flag returns
    // empty and never reaches the PLL group or name tests.
    if (dboIOBankCell(cell) != db0IOBank) {
        if (dbgCellIsVccIO(cell)) return fwBankText(cell, "VCCIO");
        if (dbgCellIsVRef(cell)) return fwBankText(cell, "INREF");
        return "";
    }
    if (dboPLLGroupCell(cell) != db0PLLGroup) return name;
    // These prefixes already differ in their fourth character, so the order of the three tests
    // does not matter. They apply only to cells outside both an IO bank and a PLL group.
    if (fwStartsWith(name, "VCCPLL")) return "VCCPLL";
    if (fwStartsWith(name, "VCCREC")) return "VCCREC";
    if (fwStartsWith(name, "VCCFPLL")) return "VCCFPLL";
    return "";
}

/* Bank text of a used GND cell. */
static std::string fwGndBankText(uint16_t cell)
{
    std::string name = fwCellName(cell);
    // A PLL group wins over the name prefixes, as for VCC cells, but no IO bank is looked at for
    // ground.
    if (dboPLLGroupCell(cell) != db0PLLGroup) return name;
    if (fwStartsWith(name, "GNDPLL")) return "GNDPLL";
    if (fwStartsWith(name, "GNDFPLL")) return "GNDFPLL";
    return "";
}

/* Type text of a processor pad master port by its direction; a direction
   other than in, out or both gives no text. */
static const char *fwMipsPadType(uint16_t mport)
{
    // A null port becomes direction 0, which lands in the default case without a lookup.
    switch (mport == db0Mport ? 0 : dbgMportDirection(mport)) {
    case 1: return "MIPSINPUT";
    case 2: return "MIPSOUTPUT";
    case 3: return "MIPSINOUT";
    default: return "";
    }
}

/* Net and type columns of a SERDES or processor pad cell: the name of its
   pad master port and the type by the block. */
static void fwBlockPadColumns(uint16_t cell, std::string *net, const char **type)
{
    uint16_t mport = dbqPadMportCell(cell);
    *net = mport == db0Mport ? "" : fwSymText(dbgMportNameSym(mport));
    // The SERDES test comes first and decides if a part answers to both. On the assertion path the
    // type is not written, so callers set it to an empty text beforehand.
    if (dbtPartIsSerdes(dbPart))
        *type = "SERDBIPAD";
    else if (dbtPartIsMips(dbPart))
        *type = fwMipsPadType(mport);
    else
        utAssert(UT_HERE, "dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)");
}

// Finds which gate of the cell sits on a given master port by following each gate's terms to the
// ports their master terms suggest. The first match in list order wins, and db0Gate means that no
// gate is on that port. This matters for cells holding several gates, where the first one need not
// be the one on the pad.
uint16_t fwFindCellGateOnMportType(uint16_t cell, int32_t mportType)
{
    for (uint16_t gate = dbfCellGate(cell); gate != db0Gate; gate = dbnCellGate(gate)) {
        for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
            uint16_t mterm = dboMtermTerm(term);
            if (mterm == db0Mterm) continue;
            for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
                uint16_t mport = dboMportSugg(s);
                if (mport != db0Mport && (int32_t)dbgMportType(mport) == mportType) return gate;
            }
        }
    }
    return db0Gate;
}

void fwPrintPadColumns(uint16_t file, uint16_t pin, int32_t mportType, const char *typeText)
{
    // The pin must have a cell; printPinInformation handles pins without one before it gets here.
    uint16_t cell = dbfPinICell(pin);
    uint16_t gate = fwFindCellGateOnMportType(cell, mportType);
    std::string pad;
    // The pad text falls back in steps: dashes in the user's blank zone even if a gate is there,
    // then the name of the gate on the port, then the cell name.
    if (fwInUserBlankZone(cell))
        pad = "---";
    else if (gate != db0Gate)
        pad = fwSymText(dbgGateNameSym(gate));
    else
        pad = fwCellName(cell);
    uint32_t net = dbqNetCellMportType(cell, mportType);
    // When no net is found on the port, the net text of the cell as a whole is used.
    std::string netText = net != db0Net ? fwNetName(net) : std::string(dbgCellNetName(cell));
    fwPrintColumns(file, pin, pad, netText, typeText);
}

static bool fwOptimizerHasRun(void) { return fwToolHasRun(DB_TOOL_LOGIC_OPTIMIZER); }

void fwBidirPinType(uint16_t file, uint16_t pin)
{
    const char *type = "";
    // The type is read from which supply net the enable is tied to, and it stays blank until the
    // logic optimizer has run. IE on Vcc gives OUTPUT and on Gnd INPUT; any other net, or none,
    // gives BIDIR.
    if (fwOptimizerHasRun()) {
        uint32_t ie = dbqNetCellMportType(dbfPinICell(pin), DB_MPORT_BIDIR_IE);
        if (ie == dbgDesignNetVcc(dbDesign))
            type = "OUTPUT";
        else if (ie == dbgDesignNetGnd(dbDesign))
            type = "INPUT";
        else
            type = "BIDIR";
    }
    fwPrintPadColumns(file, pin, DB_MPORT_BIDIR_IP, type);
}

void fwBidirSelectPinType(uint16_t file, uint16_t pin)
{
    const char *type = "";
    if (fwOptimizerHasRun()) {
        uint16_t cell = dbfPinICell(pin);
        uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
        uint32_t select = dbqNetCellMportType(cell, DB_MPORT_BIDIR_ESEL);
        uint32_t eqe = dbqNetCellMportType(cell, DB_MPORT_BIDIR_EQE);
        uint32_t ie = dbqNetCellMportType(cell, DB_MPORT_BIDIR_IE);
        // Select is expected on one of the two supply nets, and under that condition the test for
        // not Vcc below means Gnd.
        if (select != vcc && select != gnd) utAssert(UT_HERE, "dbtUNetExists(selectNet)");
        // Only the cell's first gate is asked whether it feeds a PLL, and only on the branch where
        // IE is on Gnd.
        uint16_t gate = dbfCellGate(cell);
        // This test comes before those on IE and overrides them: select on Gnd with EQE on Gnd is
        // INPUT even if IE is on Vcc. With select on Vcc, EQE is ignored and IE alone decides.
        if (select != vcc && eqe == gnd)
            type = "INPUT";
        else if (ie == vcc)
            type = "OUTPUT";
        else if (ie == gnd)
            type = gate != db0Gate && dbtPadGateFeedsPLL(gate) ? "PLLCLK" : "INPUT";
        else
            type = "BIDIR";
    }
    fwPrintPadColumns(file, pin, DB_MPORT_BIDIR_IP, type);
}

void fwPrintFixedColumn(uint16_t file, uint16_t cell)
{
    uint32_t type = fwCellType(cell);
    // Supply and ground cells count as fixed without looking at their gates. For other cells one
    // user-fixed gate is enough, and the loop stops at the first.
    bool fixed = type == DB_MCELL_VCC || type == DB_MCELL_GND;
    for (uint16_t gate = dbfCellGate(cell); gate != db0Gate && !fixed; gate = dbnCellGate(gate))
        fixed = dbgGateUserFixed(gate) != 0;
    const char *text;
    // The zone texts are seven characters, wider than the five-character field, which does no harm
    // because this is the last column of the row.
    if (fwInUserBlankZone(cell))
        text = fixed ? "Y (ZEB)" : "N (ZEB)";
    else
        text = fixed ? "  Y" : "  N";
    utFprintf(file, "%-5s", text);
}

/* Pad texts of the programming and JTAG pins by cell name. */
struct fwProgramPin {
    const char *name; /* cell name */
    const char *form; /* pad text, %s the name */
};

// The forms are used as printf formats with the cell name as sole argument, so a row may hold at
// most one %s and any other percent sign must be doubled. Rows without %s simply ignore the name.
static const fwProgramPin fwProgramPins[] = {
    {"TDI", "JTAG: %s (Connect to VCC)"},  {"TRSTB", "JTAG: %s (Connect to GND)"},
    {"TMS", "JTAG: %s (Connect to VCC)"},  {"TCK", "JTAG: %s (Connect to GND)"},
    {"TDO", "JTAG: %s (Floating)"},        {"STM", "%s(Connect to GND)"},
    {"VPP4", "NU (Connect to GND)"},       {"VPP5", "NU (Connect to GND)"},
    {"VPP6", "NU (Connect to GND)"},       {"VPP7", "NU (Connect to GND)"},
    {"PHV1A", "VCC"},                      {"PHV1B", "VCC"},
};

void printProgramPinInfo(uint16_t file, uint16_t pin)
{
    std::string name = fwCellName(dbfPinICell(pin));
    for (const fwProgramPin &row : fwProgramPins) {
        // The whole name has to match, not just a prefix. TDI gives "JTAG: TDI (Connect to VCC)",
        // while PHV1A gives just VCC.
        if (name != row.name) continue;
        char pad[UT_TEXT_SIZE];
        snprintf(pad, sizeof pad, row.form, name.c_str());
        fwPrintColumns(file, pin, pad, "", "");
        return;
    }
    // A programming pin whose cell name is not in the table ends in this exit, so a new pin name
    // needs a row above.
    utExit("FW0011: printProgramPinInfo");
}

const char *fwUnusedBidirTextOQI(uint16_t cell)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign);
    // OQI is tested first: unless it is on Vcc the answer is GND whatever IE is. With OQI on Vcc,
    // IE on Vcc gives VCC and anything else HIZ.
    if (dbqNetCellMportType(cell, DB_MPORT_BIDIR_OQI) != vcc) return "NU (GND)";
    return dbqNetCellMportType(cell, DB_MPORT_BIDIR_IE) == vcc ? "NU (VCC)" : "NU (HIZ)";
}

const char *fwUnusedBidirText(uint16_t cell)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    // IE on Gnd means high impedance and hides the data inputs, so it is tested first. Otherwise
    // either I2 on Vcc or I1 on Gnd is enough for VCC, and all remaining cases report GND.
    if (dbqNetCellMportType(cell, DB_MPORT_BIDIR_IE) == gnd) return "NU (HIZ)";
    if (dbqNetCellMportType(cell, DB_MPORT_BIDIR_I2) == vcc || dbqNetCellMportType(cell, DB_MPORT_BIDIR_I1) == gnd)
        return "NU (VCC)";
    return "NU (GND)";
}

/* Columns 1 to 4 of a used pad cell by master-cell type: the mport type and
   type text of fwPrintPadColumns, and the bank text's kind. */
enum fwBankKind { FW_BANK_IO, FW_BANK_X, FW_BANK_IOCTL, FW_BANK_PLL };

struct fwPadRule {
    uint32_t mcellType; /* master-cell type */
    int32_t mportType;  /* master port of the pad */
    const char *type;   /* pin type text */
    fwBankKind bank;    /* bank column */
};

// Holds the used cell types that differ only in port, type text and bank kind; those needing their
// own logic are branches in fwUsedRow. Each type should appear once, because the search there does
// not stop at a match and would take the last.
static const fwPadRule fwPadRules[] = {
    {DB_MCELL_INPUT, DB_MPORT_INPUT_IP, "HD_INPUT", FW_BANK_X},
    {DB_MCELL_CLOCK, DB_MPORT_CLOCK_IP, "CLKPAD", FW_BANK_X},
    {DB_MCELL_CLOCKB, DB_MPORT_CLOCKB_IP, "CLKPAD", FW_BANK_X},
    {DB_MCELL_HWCLOCK, DB_MPORT_HWCLOCK_IP, "CLKPAD", FW_BANK_X},
    {DB_MCELL_IOCONTROL, DB_MPORT_IOCONTROL_IP, "IOCTRLPAD", FW_BANK_IOCTL},
    {DB_MCELL_PLL, DB_MPORT_PLL_PLLIN, "PLL_INPAD", FW_BANK_PLL},
    {DB_MCELL_PLL2, DB_MPORT_PLL2_PLLIN, "PLL_INPAD", FW_BANK_PLL},
    {DB_MCELL_PLLINPAD, DB_MPORT_PLLINPAD_IP, "PLL_INPAD", FW_BANK_PLL},
    {DB_MCELL_PLLOUTPAD, DB_MPORT_PLLOUTPAD_IP, "PLL_OUTPAD", FW_BANK_PLL},
    {DB_MCELL_PLLRSTPAD, DB_MPORT_PLLRSTPAD_IP, "PLL_ENPAD", FW_BANK_PLL},
};

static std::string fwBankOfKind(uint16_t cell, fwBankKind kind)
{
    switch (kind) {
    case FW_BANK_IO: return fwBankText(cell, "I/O");
    case FW_BANK_X: return fwBankLetter(cell);
    case FW_BANK_IOCTL: return fwBankText(cell, "IOCTL");
    case FW_BANK_PLL: return fwPLLGroupText(cell);
    }
    return "";
}

/* A used row: columns 1 to 4, the bank, the fixed column. */
static void fwUsedRow(uint16_t file, uint16_t pin, uint16_t cell)
{
    uint32_t type = fwCellType(cell);
    std::string bank;
    if (type == DB_MCELL_BIDIR) {
        // The first family has the select and EQE ports to consider, so it needs the longer
        // decision; both functions print all four columns themselves.
        if (dbgCurrentFamilyType() == KX_ORLEND1)
            fwBidirSelectPinType(file, pin);
        else
            fwBidirPinType(file, pin);
        bank = fwBankOfKind(cell, FW_BANK_IO);
    } else if (type == DB_MCELL_VCC) {
        fwPrintColumns(file, pin, fwVccPadText(cell), "", "");
        bank = fwVccBankText(cell);
    } else if (type == DB_MCELL_GND) {
        fwPrintColumns(file, pin, "GND", "", "");
        bank = fwGndBankText(cell);
    } else if (type == DB_MCELL_ZEBXBIPAD) {
        std::string net;
        const char *typeText = "";
        fwBlockPadColumns(cell, &net, &typeText);
        // The pad column stays empty for these cells, since the port name goes into the net
        // column, and the bank is left empty too.
        fwPrintColumns(file, pin, "", net, typeText);
    } else {
        const fwPadRule *rule = nullptr;
        for (const fwPadRule &r : fwPadRules)
            if (r.mcellType == type) rule = &r;
        // The rule is dereferenced right after this, so the exit must not return. A used cell type
        // needs either a branch above or a row in fwPadRules.
        if (rule == nullptr) utExit("FW0012: unknown cell type");
        fwPrintPadColumns(file, pin, rule->mportType, rule->type);
        bank = fwBankOfKind(cell, rule->bank);
    }
    utFprintf(file, "%-10s", bank.c_str());
    fwPrintFixedColumn(file, cell);
}

/* Port and net texts of an embedded-block pad, from its virtual-map port. */
static void fwZebPadTexts(uint16_t pin, uint16_t cell, std::string *port, std::string *net)
{
    uint32_t vmap = dbfCellVmapPort(cell);
    // The port is reached through the cell's virtual-map port. A missing map entry and a port that
    // no longer exists are treated alike: both stop with the pin's name in the message.
    uint32_t p = vmap == db0VmapPort ? db0Port : dbgVmapPortId(vmap);
    if (p == db0Port || !dbtPortExists(p)) utExit("printPinInformation: Unknown ZEB pin %s", dbgPinName(pin));
    uint16_t mport = dboMportPort(p);
    *port = mport == db0Mport ? "" : fwSymText(dbgMportNameSym(mport));
    *net = fwNetName(dboNetPort(p));
}

/* An unused row: columns 1 to 4, then bank and fixed together. */
static void fwUnusedRow(uint16_t file, uint16_t pin, uint16_t cell)
{
    uint32_t type = fwCellType(cell);
    std::string pad, net, bank, fixed;
    const char *typeText = "";
    switch (type) {
    case DB_MCELL_BIDIR:
        pad = dbgCurrentFamilyType() == KX_ORLEND1 ? fwUnusedBidirTextOQI(cell) : fwUnusedBidirText(cell);
        bank = fwBankText(cell, "I/O");
        break;
    case DB_MCELL_PROG:
        // This call prints the first four columns itself, so the case adds the bank and a blank
        // fixed field and returns. Falling through to the shared prints at the end would write the
        // columns a second time.
        printProgramPinInfo(file, pin);
        utFprintf(file, "%-10s%-5s", fwBankLetter(cell).c_str(), "");
        return;
    case DB_MCELL_PLLOUTPAD:
    case DB_MCELL_PLLINPAD:
    case DB_MCELL_PLL:
    case DB_MCELL_PLL2:
    case DB_MCELL_PLLRSTPAD:
        pad = FW_NU_SUPPLY;
        // PLL and PLL2 cells share the last text, while the reset pad leaves its type column
        // blank.
        typeText = type == DB_MCELL_PLLOUTPAD ? "PLLOUT"
                   : type == DB_MCELL_PLLINPAD ? "PLLIN"
                   : type == DB_MCELL_PLLRSTPAD ? ""
                                                : "PLL";
        bank = fwPLLGroupText(cell);
        break;
    case DB_MCELL_IOCONTROL:
        pad = "NU";
        typeText = "IOCONTROL";
        bank = fwBankText(cell, "IOCTL");
        break;
    case DB_MCELL_ZEBINPAD:
    case DB_MCELL_ZEBOUTPAD:
    case DB_MCELL_ZEBBIPAD:
        fwZebPadTexts(pin, cell, &pad, &net);
        typeText = type == DB_MCELL_ZEBINPAD ? "ZEBINPUT" : type == DB_MCELL_ZEBOUTPAD ? "ZEBOUTPUT" : "ZEBBIDIR";
        bank = fwBankName(cell);
        // Embedded-block pads are marked fixed by this constant, without asking any gate.
        fixed = " Y";
        break;
    case DB_MCELL_ZEBVCC:
    case DB_MCELL_ZEBGND:
        // Ground is decided by type first, so the VCCIO flag matters only for the supply cells.
        pad = type == DB_MCELL_ZEBGND ? "ZEBGND" : dbgCellIsVccIO(cell) ? "VCCIO" : "ZEBVCC";
        // Takes the first character of the bank name, not the sixth as fwBankLetter does. An empty
        // name is allowed, because substr may start at the end of a string.
        bank = fwBankName(cell).substr(0, 1);
        break;
    case DB_MCELL_ZEBXBIPAD:
        fwBlockPadColumns(cell, &net, &typeText);
        fixed = dbtPartIsSerdes(dbPart) ? "Y" : "  Y";
        break;
    default:
        pad = FW_NU_SUPPLY;
        // Types not listed above still get a row here, unlike in fwUsedRow, where an unknown type
        // exits. A cell in an IO bank shows its bank letter, and other cells show their PLL group
        // text.
        bank = dboIOBankCell(cell) != db0IOBank ? fwBankLetter(cell) : fwPLLGroupText(cell);
        break;
    }
    fwPrintColumns(file, pin, pad, net, typeText);
    utFprintf(file, "%-10s%-5s", bank.c_str(), fixed.c_str());
}

static const char *fwPlaneText(uint32_t plane)
{
    // Used for pins without a cell, where the package plane is all there is to report. Any value
    // other than 1 to 3 is shown as not connected.
    switch (plane) {
    case 1: return "VCC";
    case 2: return "GND";
    case 3: return "GND/THERM";
    default: return "NC";
    }
}

void printPinInformation(uint16_t file, uint16_t pin)
{
    uint16_t cell = dbfPinICell(pin);
    if (cell == db0Cell) {
        fwPrintColumns(file, pin, fwPlaneText(dbgPinPlane(pin)), "", "");
        // Fifteen blanks stand in for bank and fixed, so the row keeps the same length as the
        // others.
        utFprintf(file, "%-10s%-5s", "", "");
    } else {
        uint16_t gate = dbfCellGate(cell);
        // A cell whose first gate is user-fixed takes the used route even if the cell does not
        // count as used, so its placement shows up in the row.
        if (dbtCellUsed(cell) || (gate != db0Gate && dbgGateUserFixed(gate)))
            fwUsedRow(file, pin, cell);
        else
            fwUnusedRow(file, pin, cell);
    }
    // The row's only newline, written here for all three routes.
    utFputs("\n", file);
}

void fwReportPinTable(uint16_t file)
{
    uint16_t count = 0;
    // The array belongs to this function and is released at the end.
    uint16_t *pins = fwSortPins(&count);
    /* a pin count above the package's list leaves empty entries at the end
       of the array: only the listed pins get rows */
    uint16_t listed = 0, pack = dbgDesignPack(dbDesign);
    // The count of the package's own pins is capped at the array's count, so the index below stays
    // in range. With 100 entries and 98 package pins, 98 rows are printed. A design without a
    // package lists no pins and gets the header alone.
    for (uint16_t pin = pack == db0Pack ? db0Pin : dbfPackPin(pack); pin != db0Pin && listed < count;
         pin = dbnPackPin(pin))
        listed++;
    fwReportLine(file, true, true, "Pin Table");
    // Whether the header names a bank column depends on the main block having an IO bank at all,
    // not on single pins.
    if (dbMainBlock.IOBankFirst == db0IOBank)
        fwReportLine(file, false, true, "%5s %-28s %-29s %-10s %-5s", "Pin #", "Pad Name", "Net Name",
                     "PinType        ", "Fixed");
    else
        fwReportLine(file, false, true, "%5s %-28s %-29s %-10s %-10s%-5s", "Pin #", "Pad Name", "Net Name", "PinType",
                     "bankName  ", "Fixed");
    for (uint16_t i = 0; i < listed; i++) printPinInformation(file, pins[i]);
    if (dbtPartSupportsFirmZeb(dbPart))
        utFputs("\nAll intscan[0-5] pins can not be connected to GND or VDD; they must be isolated and floating.", file);
    if (dbgCurrentFamilyType() == KX_ORLEND1) {
        fwReportIOBanks(file);
        utFputs("\nEach of the INREF pins should be connected to GND if no differential input\nis specified, "
                "otherwise connect the INREF pin to the appropriate reference voltage.\n",
                file);
        utFputs("\nPlease make sure that different IO banks (VCCIO pins) are connected to the desirable voltage "
                "\naccording to the IO configuration standard.",
                file);
    }
    utFputs("\n\n", file);
    // The sorted array may be null, so it is tested before being freed.
    if (pins != nullptr) utFree(pins, UT_HERE);
}
