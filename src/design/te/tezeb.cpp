/*
** tezeb.cpp -- the parser's actions of the embedded-block form (tezeb.h).
*/
#include "te/tezeb.h"

#include <string>

#include "db/dbblock.h"
#include "db/dbbuild.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "ls/lstiming.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/terules.h"

// The limit is tested before a bit is stored, so the numbers handed to teSetOptWire run from 0 to
// 255.
#define TE_OPT_MAX_BITS 256 /* wire lines one option can give: its bit counter is 8 bits */

static uint16_t teZebPack = db0Pack;   /* block package being read, none when it does not exist */
// Kept apart from teZebOpt so that the wire lines of an option meant for another part can be
// passed over without a message.
static bool teZebOptActive;            /* wire lines go to teZebOpt */
static uint16_t teZebOpt = db0Opt;     /* the option being read */
static std::string teZebOptName;       /* its name, for the messages */
static uint32_t teZebBit;              /* the option's bit counter */
static uint16_t teZebMcell = db0Mcell; /* master cell of the delay section */
static uint16_t teZebMport = db0Mport; /* master port of the delay port */
static std::string teZebMportName;     /* its name as written */

void teResetZebRegs(void)
{
    // The registers outlive a read. Without this reset, clauses of the next file could attach to
    // records left current by a read that stopped midway.
    teZebPack = db0Pack;
    teZebOptActive = false;
    teZebOpt = db0Opt;
    teZebOptName.clear();
    teZebBit = 0;
    teZebMcell = db0Mcell;
    teZebMport = db0Mport;
    teZebMportName.clear();
}

void teZebFileStart(void)
{
    teInfo.Preliminary = 1;
    teSkipPostProcess = 1;
}

/* ---- grades ---- */

void teZebGrade(uint32_t name, uint32_t desc, uint32_t master, uint32_t part)
{
    // A grade for another part is passed over silently, so one file can list the grades of several
    // parts.
    if (part != TE_NONE32 && !teIsPartName(teStr(part))) return;
    std::string text = teStr(name), description = teStr(desc), masterText = teStr(master);
    dbOverrideGrade(masterText.c_str(), text.c_str(), description.c_str());
}

void teZebGradesEnd(void)
{
    // The first walk looks for an override before anything is destroyed. Without it, a file that
    // overrides no grade would lose every grade.
    bool any = false;
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g)) any = any || dbgGradeOverriden(g);
    if (!any) return;
    for (uint16_t g = dbMainBlock.GradeFirst, next; g != db0Grade; g = next) {
        // The successor is fetched first, because the link cannot be read from a destroyed record.
        next = dbnGrade_(g);
        if (!dbgGradeOverriden(g)) dbdGrade(g);
    }
}

/* ---- cells ---- */

void teZebCellsEnd(void)
{
    // The ports must exist before the indexes are built, or the indexes would miss them.
    teBuildZebCellPorts();
    BuildIndexedMcells();
    BuildIndexedMports();
    BuildIndexedCells();
    BuildIndexedPorts();
    dbBuildCellNameTable();
}

/* ---- packages ---- */

void teZebPackStart(uint32_t name)
{
    std::string text = teStr(name);
    teZebPack = dbqPackName(text.c_str());
    // A package without pins is reported here and then handled like an unknown one: the register
    // goes to none and its pin lines are skipped.
    if (teZebPack != db0Pack && dbfPackPin(teZebPack) == db0Pin) {
        teParseError("Package %s has no pins for the block's pads", text.c_str());
        teZebPack = db0Pack;
    }
}

void teZebPin(uint32_t name, uint32_t cellName, uint32_t plane)
{
    // This gives one message for the package instead of one for each of its pins.
    if (teZebPack == db0Pack) return; /* reported at the package's end */
    std::string text = teStr(name);
    uint16_t pin = dbqPinPackName(teZebPack, text.c_str());
    if (pin == db0Pin) {
        teParseError("Pin %s does not exist in package %s", text.c_str(), dbSymText(dbgPackNameSym(teZebPack)));
        return;
    }
    teSetPinCell(pin, cellName, plane);
}

void teZebPackEnd(uint32_t name)
{
    std::string text = teStr(name);
    // The name is looked up again instead of testing teZebPack, which is also none for a package
    // without pins; that one has had its message at the start.
    if (dbqPackName(text.c_str()) == db0Pack) teParseError("Unknown package %s \n", text.c_str());
    teZebPack = db0Pack;
}

/* ---- mapping ---- */

/* The port of the named cell for its master port of the name; an error
   naming what is missing, none then. */
static uint32_t teZebCellPort(uint32_t cellName, uint32_t mportName, uint16_t *cellOut)
{
    std::string cellText = teStr(cellName), mportText = teStr(mportName);
    uint16_t cell = dbqCellName(cellText.c_str());
    *cellOut = cell;
    if (cell == db0Cell) {
        teParseError("Mapping names no cell %s", cellText.c_str());
        return db0Port;
    }
    // The name belongs to the master cell, so it is resolved there first and then turned into this
    // cell's own port. A miss at either step gives the same message.
    uint16_t mport = dbqMportMcellName(dboMcellCell(cell), mportText.c_str());
    uint32_t port = mport == db0Mport ? db0Port : dbqPortCellMportList(cell, mport);
    if (port == db0Port) teParseError("Mapping names no port %s of cell %s", mportText.c_str(), cellText.c_str());
    return port;
}

void teZebMap(uint32_t cellA, uint32_t mportP, uint32_t cellB, uint32_t mportQ)
{
    uint16_t a = db0Cell, b = db0Cell;
    // Both sides are looked up before either is tested, so one bad entry reports the missing names
    // of both.
    uint32_t portA = teZebCellPort(cellA, mportP, &a);
    uint32_t portB = teZebCellPort(cellB, mportQ, &b);
    if (portA == db0Port || portB == db0Port) return;
    // The second cell decides, so the order within an entry matters. When B is a pad, port A is
    // tied to the cell itself, and port Q has merely been checked to exist.
    if (dbtCellIsZebPad(b)) teBuildVmapPort(b, portA);
    else teBuildZebInterface(portA, portB);
}

/* ---- options ---- */

void teZebOptStart(uint32_t name, uint16_t maxLen, uint16_t maxIndex, uint16_t minIndex, uint32_t value,
                   bool visible, uint32_t part)
{
    teZebBit = 0;
    // The flag is set even when the build below yields no option, so the wire lines that follow
    // still go to teSetOptWire.
    teZebOptActive = part == TE_NONE32 || teIsPartName(teStr(part));
    teZebOpt = db0Opt;
    teZebOptName = teStr(name);
    if (!teZebOptActive) return;
    std::string text = teStr(value);
    teZebOpt = teBuildZebOpt(teZebOptName.c_str(), maxLen, maxIndex, minIndex, text.c_str(), visible);
}

void teZebOptWire(uint16_t track, uint16_t column)
{
    if (!teZebOptActive) return;
    if (teZebBit >= TE_OPT_MAX_BITS) {
        teParseError("Option %s: more than %u wire lines", teZebOptName.c_str(), TE_OPT_MAX_BITS);
        return;
    }
    // Bits are numbered by the order of the wire lines: the third line places bit 2. Reordering
    // lines in the technology file therefore moves bits to other wires.
    teSetOptWire(teZebOpt, track, column, (uint16_t)teZebBit);
    teZebBit++;
}

void teZebOptEnd(void)
{
    teZebOptActive = false;
}

/* ---- delays ---- */

void teZebDelayMcell(uint32_t name)
{
    std::string text = teStr(name);
    // An unknown name is a parse error and reading goes on. The port lookup then gives none, and a
    // later clause that needs the port raises the harder error.
    teZebMcell = dbqMcellName(text.c_str());
    if (teZebMcell == db0Mcell) teParseError("Delays of an unknown master cell %s", text.c_str());
}

void teZebDelayPort(uint32_t name)
{
    // A miss is not reported here. The name is kept because the driver clause quotes it when it
    // finds no port.
    teZebMportName = teStr(name);
    teZebMport = teZebMcell == db0Mcell ? db0Mport : dbqMportMcellName(teZebMcell, teZebMportName.c_str());
}

void teZebPortLoad(float cap, float threshold, float riseSlew, float fallSlew)
{
    if (teZebMport == db0Mport) utError("te: mportInput:building delays for ZEB unknown mport");
    laMportLoad(teZebMport, cap, threshold, riseSlew, fallSlew);
}

void teZebPortDriver(uint32_t driverName)
{
    std::string text = teStr(driverName);
    if (teZebMport == db0Mport)
        utError("Port type %s not found on cell type %s in part %s", teZebMportName.c_str(),
                teZebMcell == db0Mcell ? "" : dbSymText(dbgMcellNameSym(teZebMcell)),
                dbSymText(dbgPartNameSym(dbPart)));
    uint32_t driver = dbqDriverName(text.c_str());
    if (driver == db0Driver) utError("Invalid Driver %s encountered", text.c_str());
    // An earlier driver is unlinked before the new one goes in, so a repeated clause replaces the
    // driver. The name was resolved above, so an unknown driver leaves the old link in place.
    uint32_t old = dbfMportDriver(teZebMport);
    if (old != db0Driver) dbrMportDriver(teZebMport, old);
    dbiMportDriver(teZebMport, driver);
}

void teZebPortDrive(const float values[6])
{
    if (teZebMport == db0Mport) utError("te: mportOutput:building delays for ZEB unknown mport");
    // The six values come in rise and fall pairs: resistance, ramp, break.
    dbsMportRiseRes1(teZebMport, values[0]);
    dbsMportFallRes1(teZebMport, values[1]);
    dbsMportRiseRamp(teZebMport, values[2]);
    dbsMportFallRamp(teZebMport, values[3]);
    dbsMportRiseBreak(teZebMport, values[4]);
    dbsMportFallBreak(teZebMport, values[5]);
}

/* The master port of the current master cell that a trail names. */
static uint16_t teZebTrailMport(uint32_t name)
{
    std::string text = teStr(name);
    // An unknown master cell ends in the same error as an unknown port, with the cell name shown
    // empty.
    uint16_t mport = teZebMcell == db0Mcell ? db0Mport : dbqMportMcellName(teZebMcell, text.c_str());
    if (mport == db0Mport)
        utError("Port type %s not found on cell type %s in part %s", text.c_str(),
                teZebMcell == db0Mcell ? "" : dbSymText(dbgMcellNameSym(teZebMcell)),
                dbSymText(dbgPartNameSym(dbPart)));
    return mport;
}

void teZebTrail(uint32_t from, uint32_t to, uint16_t unate, float rise, float fall)
{
    // Both ends are resolved first, so an unknown name raises its error before a trail is built.
    uint16_t a = teZebTrailMport(from), b = teZebTrailMport(to);
    lsBuildTrail(a, b, unate, rise, fall);
}

void teZebCheckTrail(uint32_t from, uint32_t to, const float values[5])
{
    uint16_t a = teZebTrailMport(from), b = teZebTrailMport(to);
    lsBuildSetupHoldTrail(a, b, values[0], values[1], values[2], values[3], values[4]);
}

/* ---- rule operands ---- */

uint32_t teZebOptionLit(uint32_t name, uint8_t isDefault, uint16_t high, uint16_t low)
{
    std::string text = teStr(name);
    // The literal is still built after the message, so the parser has an operand to go on with;
    // teBuildLitOp accepts such a range.
    if (high < low) teParseError("Bit range [%u:%u] of %s runs upwards", (unsigned)high, (unsigned)low, text.c_str());
    return teBuildLitOp(dbBuildSym(text.c_str()), isDefault, 0xFFFFFFFFu, high, low);
}

uint32_t teZebStringLit(uint32_t text)
{
    std::string s = teStr(text);
    if (teIsBinString(s.c_str())) {
        // teIsBinString ensures at least one digit, so digits - 1 cannot wrap. "0110" becomes the
        // constant 6 with range 3..0. The binary reading comes first, so an option named "10"
        // cannot be reached by this form.
        uint32_t digits = teCountBinDigits(s.c_str());
        return teBuildLitOp(db0Sym, 0, teBinValue(s.c_str()), (uint16_t)(digits - 1), 0);
    }
    // The range 0..0 makes the operand one bit wide, so comparing it with a wider literal is
    // refused.
    return teBuildLitOp(dbBuildSym(s.c_str()), 0, 0xFFFFFFFFu, 0, 0);
}

uint32_t teZebRule(uint32_t name, uint8_t isWarn, uint32_t text, uint32_t expression)
{
    std::string n = teStr(name), t = teStr(text);
    return teBuildRule(expression, dbBuildSym(n.c_str()), isWarn, dbBuildSym(t.c_str()));
}
