/*
** lssave.cpp -- the chip-file writer (lssave.h).
*/
#include "ls/lssave.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/dbchecksum.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "ls/lslex.h"
#include "ls/lspart.h"
#include "ls/lszebarea.h"
#include "platform/pltime.h"
#include "sr/srties.h"

/* Marks of a save. */
#define SA_VISITED 0x0001 /* port or route written (or walked) */
// The two side marks do not exclude each other: a trunk wire that leads to ports on both sides can
// carry both and is then written with either part.
#define SA_BLOCK 0x0002   /* route on the block's side */
#define SA_OTHER 0x0004   /* route on the other side */

/* Wire types the clock-net partition looks at. */
#define SA_WIRE_VCLOCK 14
#define SA_WIRE_VCLOCK2 28
#define SA_WIRE_HCLOCK2 29
#define SA_WIRE_HDCLOCK 35
#define SA_WIRE_VDCLOCK 36

/* Format version the writer writes, and the one of the VRIX 3 form. */
#define SA_VRIX_VERSION 5
// This form goes without the "net" lines of the route section, the "ports none" mark of a block
// and the ports that no block covers.
#define SA_VRIX3_VERSION 3

// Set by saBegin and reset by saFreeAll. The section writers all write here, so they may run only
// between those two calls.
static uint16_t saFile = UT_NO_FILE;       /* the file being written */
static bool saVrix3 = false;               /* VRIX3SaveFormat */
// Chooses, through saWrittenSide and saSkipRouteNet, which side of a firm-block design the route
// section carries. saveRoute sets it and puts it back to 1.
static uint8_t saDetail = 1;               /* 1 ordinary routes, 0 the "detail zeb" ones */
static std::vector<uint16_t> saPorts;      /* port marks by port id */
static std::vector<uint16_t> saRoutes;     /* route marks by route id */
static bool saSavingZeb = false;           /* set by the IP-file save */
static std::string saTopModule;            /* block top module named by the IP-file save */

/* ------------------------------------------------------------ small helpers */

/*
** The longest token the chip-file scanner takes.  A line is written whole,
** however long; a token (a name, a quoted string or a comment) longer than
** the scanner takes fails the write with the line's start, which names the
** object, so that no file is written that its reader refuses.
*/
#define SA_LONGEST_TOKEN (LS_TOKEN_BUFFER - 1)

// Splits the text the way the scanner would and measures each token. White space ends a plain
// token, but not a comment or a quoted string.
static void saCheckTokens(const std::string &text)
{
    size_t at = 0, n = text.size();
    while (at < n) {
        if (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n') {
            at++;
            continue;
        }
        size_t end = at;
        if (text[at] == '#' || text[at] == '"') {
            /* a comment runs to its line's end, a quoted string to the line's last quote */
            size_t eol = text.find('\n', at);
            if (eol == std::string::npos) eol = n;
            // In the line "A=B C" end, with the quotes as part of the text, the token runs to the
            // second quote, blanks included, and the quotes count towards its length. An inner
            // quote does not end it.
            end = text[at] == '#' ? eol : text.rfind('"', eol - 1) + 1;
            // Keeps the scan moving: the end has to lie past the start, or the loop would stand
            // still.
            if (end <= at) end = eol;
        } else {
            while (end < n && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') end++;
        }
        // A token of exactly SA_LONGEST_TOKEN characters still passes; the one character left of
        // the buffer is outside the limit.
        if (end - at > SA_LONGEST_TOKEN) {
            size_t start = text.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            while (start < at && text[start] == ' ') start++;
            // Shows the line up to the token and 40 characters more, at most 120 in all: a token
            // that starts 20 characters into the line gives 60. The cut keeps the message short,
            // however long the name is.
            utError("Cannot save \"%.*s...\": a name of %zu characters is longer than the %d a chip file "
                    "holds.", (int)std::min<size_t>(at - start + 40, 120), text.c_str() + start, end - at,
                    SA_LONGEST_TOKEN);
        }
        at = end;
    }
}

/* Formatted output of any length: the text is formatted whole, checked and written. */
static void saPrintf(const char *format, ...) UT_PRINTF(1, 2);
// The check sees the text of one call at a time, so a name has to be passed whole in a single call
// to be measured whole.
static void saPrintf(const char *format, ...)
{
    char area[UT_TEXT_SIZE];
    va_list args, again;
    va_start(args, format);
    // The first formatting uses up the argument list; the copy serves the second one when the text
    // does not fit the fixed area.
    va_copy(again, args);
    int n = vsnprintf(area, sizeof area, format, args);
    va_end(args);
    std::string text;
    // A format error gives a negative length; nothing is written for that call then.
    if (n < 0) {
        n = 0;
    } else if ((size_t)n < sizeof area) {
        text.assign(area, (size_t)n);
    } else {
        // vsnprintf needs room for the closing zero, which the second resize takes off again.
        text.resize((size_t)n + 1);
        vsnprintf(text.data(), text.size(), format, again);
        text.resize((size_t)n);
    }
    va_end(again);
    saCheckTokens(text);
    utFputs(text.c_str(), saFile);
}

static const char *saSym(uint32_t sym)
{
    return sym != db0Sym ? dbSymText(sym) : "";
}

/* Text of a String record, "" for none. */
static const char *saString(uint32_t string)
{
    // The id is tested against the used count as well, so a stale or wrong id reads as an empty
    // text instead of reaching past the table.
    if (string == db0String || string >= dbMainBlock.StringUsed) return "";
    return &dbStringVals[dbString_fxVal_[string]];
}

static uint32_t saCellType(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    // A cell without a master reads as type 0.
    return mcell != db0Mcell ? dbgMcellType(mcell) : 0;
}

static bool saIsSupply(uint32_t net)
{
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

// Decides for most sections whether they are written at all: a tool that is missing or has version
// 0 has left no results to save.
static bool saToolRan(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return tool != db0Tool && dbgToolVersion(tool) != 0;
}

static bool saUserMode(void)
{
    return dbIsUserFirmZeb();
}

/* The cell of a port lies in the blank zone (a port without a cell does not). */
static bool saPortInBlankZone(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    return cell != db0Cell && dbgCellBlankZone(cell) != 0;
}

/* Name of a term as the library writes it: its Mterm's, or the supply net it is tied to. */
static const char *saTermName(uint16_t mterm)
{
    // A term tied to a supply net by its master is written under that net's name. The logical
    // section uses the same function, so the names agree with the library section.
    uint32_t unet = dboUNetMterm(mterm);
    if (unet != db0Net && saIsSupply(unet)) return saSym(dbgNetNameSym(unet));
    return saSym(dbgMtermNameSym(mterm));
}

static const char *saMportName(uint32_t port)
{
    return saSym(dbgMportNameSym(dboMportPort(port)));
}

/* A gate the logical and place sections leave out in the situation. */
static bool saSkipGate(uint16_t gate)
{
    if (!dbgGateUsed(gate)) return true;
    if (saUserMode() && dbgGateFirmZeb(gate)) return true;
    // When the block itself is saved, the blank zone holds what does not belong to it, so gates
    // placed there are left out. A gate without a cell is kept.
    if (savingDesignFirmZebAsZeb()) {
        uint16_t cell = dboCellGate(gate);
        if (cell != db0Cell && dbgCellBlankZone(cell)) return true;
    }
    return false;
}

/* The ZebPort on a port, none when it has none. */
static uint16_t saZebPortOfPort(uint32_t port)
{
    // A search through the whole ZebPort list for each call; it is called only for ports in the
    // blank zone of nets that reach a firm block.
    for (uint16_t zp = dbMainBlock.ZebPortFirst; zp != db0ZebPort; zp = dbnZebPort_(zp))
        if (dboPortZebPort(zp) == port) return zp;
    return db0ZebPort;
}

/* Links of a route (dbelem.h's walk, which knows each family's lists), with the other parent. */
template <typename F>
static void saEachLink(uint32_t route, F visit)
{
    // The visitor gets the link and the route at its other end. That route may be db0Route when
    // the link has one parent only, so visitors have to test for it.
    for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) {
        uint32_t p1 = dboParent1RouteChild1Link(l);
        visit(l, p1 == route ? dboParent2RouteChild2Link(l) : p1);
    }
}

/* The route is the second parent of some link. */
static bool saIsSecondParent(uint32_t route)
{
    bool second = false;
    for (uint32_t l = dbfRouteLink(route); l != db0Link && !second; l = dbnRouteLink(route, l))
        second = dboParent2RouteChild2Link(l) == route;
    return second;
}

static uint32_t saWireType(uint32_t wire)
{
    uint32_t bund = dboBundWire(wire);
    // Wires asked for their type must belong to a bundle, since the type is kept with the bundle's
    // master.
    utAssertTrue(dbtBundExists(bund));
    return dbgMbundWireType(dboMbundBund(bund));
}

/* ---------------------------------------------------------------- the flag */

void lsSetSavingZeb(bool saving, const char *topModule)
{
    // lsSaveFile clears both values at its start, so they take effect only for section writers
    // called outside it. A null name becomes the empty text, which makes saveLogical use the
    // design's name.
    saSavingZeb = saving;
    saTopModule = topModule != nullptr ? topModule : "";
}

bool savingDesignFirmZebAsZeb(void)
{
    return saSavingZeb && dbIsDesignFirmZeb();
}

/* ---------------------------------------------------------------- marks */

void saBegin(uint16_t file, const char *allocExit)
{
    saFile = file;
    try {
        // One entry more than the used count, so that an id equal to the count still has its mark.
        // Both tables start at zero, meaning nothing written and no side known.
        saPorts.assign(dbMainBlock.PortUsed + 1, 0);
        saRoutes.assign(dbMainBlock.RouteUsed + 1, 0);
    } catch (const std::bad_alloc &) {
        utExit("%s", allocExit);
    }
}

void saFreeAll(void)
{
    // Swapping with empty vectors returns the memory. The file is only forgotten here, not closed:
    // closing or discarding it stays with the caller.
    std::vector<uint16_t>().swap(saPorts);
    std::vector<uint16_t>().swap(saRoutes);
    saFile = UT_NO_FILE;
}

static uint16_t &saPortMark(uint32_t port)
{
    // Ids beyond the table made by saBegin enlarge it. The reference returned holds only until the
    // next call that enlarges the table.
    if (port >= saPorts.size()) saPorts.resize(port + 1, 0);
    return saPorts[port];
}

static uint16_t &saRouteMark(uint32_t route)
{
    if (route >= saRoutes.size()) saRoutes.resize(route + 1, 0);
    return saRoutes[route];
}

/* ---------------------------------------------------------------- cell rule */

bool lsIsCellUsed(uint16_t cell)
{
    // The tests run from the special cases to the general one, and the first that applies decides.
    // Supply cells come first and count as unused whatever is connected to them.
    uint32_t type = saCellType(cell);
    if (type == DB_MCELL_VCC || type == DB_MCELL_GND) return false;
    // On a firm part these two cell types are judged by their ports. The first port on a FirmZeb
    // net settles it at once if its direction is 2; otherwise the cell counts as used only if some
    // port of direction 2 is on a net that is not FirmZeb.
    if ((type == DB_MCELL_HSCK || type == DB_MCELL_ZEBXCLKIN) && dbgPartIsFirmZeb(dbPart)) {
        bool firmFound = false;
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
            uint32_t net = dboNetPort(p);
            if (net == db0Net || !dbgNetFirmZeb(net)) continue;
            if (dbgMportDirection(dboMportPort(p)) == 2) return true;
            firmFound = true;
            break;
        }
        if (firmFound) {
            for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
                uint32_t net = dboNetPort(p);
                if (net != db0Net && !dbgNetFirmZeb(net) && dbgMportDirection(dboMportPort(p)) == 2) return true;
            }
            return false;
        }
        // Reached when no port is on a FirmZeb net: one FirmZeb gate in the cell is then enough to
        // make it unused. Without such a gate the general tests below go on.
        for (uint16_t g = dbfCellGate(cell); g != db0Gate; g = dbnCellGate(g))
            if (dbgGateFirmZeb(g)) return false;
    }
    // Both situations leave the blank zone out: in user mode it holds the firm block, and in a
    // save of the block it holds what lies around it.
    if ((saUserMode() || savingDesignFirmZebAsZeb()) && dbgCellBlankZone(cell)) return false;
    if (type == DB_MCELL_HSCKMUX || type == DB_MCELL_PLLMUX) {
        if (dbtCellUsed(cell)) return true;
        // Such a cell may do its work without any gate. It is used as soon as one port is on
        // another net than the one its master gives an unconnected port.
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
            if (dboNetPort(p) != dboUNetMport(dboMportPort(p))) return true;
        return false;
    }
    return dbtCellUsed(cell);
}

/* ---------------------------------------------------------------- block predicates */

bool lsPortInBlock(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    if (cell == db0Cell) return false;
    // The meaning of the blank zone turns round with the mode. In a user's design the zone is
    // where the block sits; elsewhere the block is everything outside the zone.
    if (saUserMode()) return dbgCellBlankZone(cell) != 0;
    return dbgCellBlankZone(cell) == 0;
}

// The 64-bit result keeps the -1 for "not found" apart from every 32-bit id. Callers test the sign
// before they cast it back.
int64_t lsFindZebNet(uint32_t net)
{
    for (uint32_t zn = dbMainBlock.ZebNetFirst; zn != db0ZebNet; zn = dbnZebNet_(zn))
        if (dboNetZebNet(zn) == net) return zn;
    return -1;
}

bool lsNetOutsideBlankZone(uint32_t net)
{
    // A net without ports counts as outside. A port without a cell does so too, which makes this
    // more than the plain opposite of lsNetLeavesBlankZone, where such ports are passed over.
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (saPortInBlankZone(p)) return false;
    return true;
}

bool lsNetLeavesBlankZone(uint32_t net)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        uint16_t cell = dboCellPort(p);
        if (cell != db0Cell && !dbgCellBlankZone(cell)) return true;
    }
    return false;
}

uint32_t lsCountCellZebNets(uint16_t cell)
{
    uint32_t count = 0;
    // Counts ports, not nets: two ports of the cell on the same block net give 2.
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint32_t net = dboNetPort(p);
        if (net != db0Net && lsFindZebNet(net) >= 0) count++;
    }
    return count;
}

uint32_t lsCountOutsideLoads(uint16_t cell)
{
    uint32_t count = 0;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint32_t net = dboNetPort(p);
        if (net == db0Net) continue;
        // Counts ports on other cells, so one cell reached by two ports of a net gives 2, and a
        // net that is on two ports of this cell is walked twice.
        for (uint32_t q = dbfNetPort(net); q != db0Port; q = dbnNetPort(q)) {
            uint16_t other = dboCellPort(q);
            if (other != db0Cell && other != cell && !dbgCellBlankZone(other)) count++;
        }
    }
    return count;
}

void lsRemoveStaleZebAreas(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        // An area is stale when the logic cell it begins at is neither used nor in the blank zone
        // any more.
        if (lsIsCellUsed(cell) || dbgCellBlankZone(cell) || saCellType(cell) != DB_MCELL_LOGIC) continue;
        for (uint16_t area = dbMainBlock.ZebAreaFirst; area != db0ZebArea; area = dbnZebArea_(area)) {
            if (dbgZebAreaBeginCell(area) != cell) continue;
            // The marks come off the cells before the area is destroyed, because its type and end
            // cell are read from it. The loop must then be left at once: the record it stands on
            // is gone.
            fwMarkZebAreaCells(dbgZebAreaMcellType(area), cell, dbgZebAreaEndCell(area), 0);
            dbdZebArea(area);
            break;
        }
    }
}

/* ---------------------------------------------------------------- tools */

void saveTools(void)
{
    utFputs("tools\n", saFile);
    bool halvorn = false;
    uint16_t system = dbqToolOfType(DB_TOOL_SYSTEM);
    if (system != db0Tool) {
        // If several options have the name looked for, the last one decides. An option of another
        // type than string is passed over.
        for (uint16_t o = dbfToolOpt(system); o != db0Opt; o = dbnToolOpt(o))
            if (utStricmp(saSym(dbgOptNameSym(o)), "Vendor") == 0 && dbgOptType(o) == DB_OPT_STRING)
                halvorn = utStricmp(saSym(dbgOptStringValSym(o)), "Halvorn") == 0;
    }
    for (uint16_t tool = dbMainBlock.ToolFirst; tool != db0Tool; tool = dbnTool_(tool)) {
        uint32_t type = dbgToolType(tool);
        // A tool that ran is written. Unless the vendor option matched above, the logic optimizer,
        // the router and the delay modeler are written even with version 0.
        bool saved = dbgToolVersion(tool) != 0 ||
                     (!halvorn && (type == DB_TOOL_LOGIC_OPTIMIZER || type == DB_TOOL_ROUTER ||
                                   type == DB_TOOL_DELAY_MODELER));
        if (!saved) continue;
        saPrintf("  %s %d\n", saSym(dbgToolNameSym(tool)), (int)dbgToolVersion(tool));
        for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) {
            // Options that are not design data stay out of the chip file.
            if (!dbgOptIsDesignData(o)) continue;
            saPrintf("    option %s ", saSym(dbgOptNameSym(o)));
            switch (dbgOptType(o)) {
            case DB_OPT_INT: saPrintf("integer %d\n", (int)dbgOptIntVal(o)); break;
            case DB_OPT_STRING: saPrintf("string %s\n", saSym(dbgOptStringValSym(o))); break;
            case DB_OPT_BOOL: utFputs(dbgOptBoolVal(o) ? "boolean true\n" : "boolean false\n", saFile); break;
            case DB_OPT_FLOAT: saPrintf("float %f\n", dbgOptFloatVal(o)); break;
            default: utExit("saveTools: unknown op type");
            }
        }
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- library */

void saveLibrary(void)
{
    // Without a library name there is no library section at all, not even an empty one.
    uint32_t lib = dbgDesignLibNameSym(dbDesign);
    if (lib == db0Sym) return;
    // These are the use counts of the tables. Gates passed over below in user mode are still
    // counted, so the numbers may be larger than what follows.
    saPrintf("library %s\n  gates %u\n  terms %u\n  ports %u\n", saSym(lib), (unsigned)dbMainBlock.MgateUsed,
              (unsigned)dbMainBlock.MtermUsed, (unsigned)dbMainBlock.SuggUsed);
    for (uint16_t mg = dbMainBlock.MgateFirst; mg != db0Mgate; mg = dbnMgate_(mg)) {
        if (saUserMode() && dbgMgateFirmZeb(mg)) continue;
        uint16_t mcell = dboMcellMgate(mg);
        saPrintf("  gate %s cell %s\n", saSym(dbgMgateNameSym(mg)),
                  mcell != db0Mcell ? saSym(dbgMcellNameSym(mcell)) : "");
        // Each term is written with the ports suggested for it; a term without any still gets its
        // line and its "end".
        for (uint16_t mt = dbfMgateMterm(mg); mt != db0Mterm; mt = dbnMgateMterm(mt)) {
            saPrintf("    term %s ", saTermName(mt));
            for (uint16_t s = dbfMtermSugg(mt); s != db0Sugg; s = dbnMtermSugg(s))
                saPrintf("port %s ", saSym(dbgMportNameSym(dboMportSugg(s))));
            utFputs("end\n", saFile);
        }
        utFputs("  end\n", saFile);
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- logical */

static void saveLogicalGate(uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    saPrintf("  gate %s master %s", saSym(dbgGateNameSym(gate)),
              mgate != db0Mgate ? saSym(dbgMgateNameSym(mgate)) : "");
    uint16_t cell = dboCellGate(gate);
    // The place is written with the gate only if the user fixed it there. An I/O cell goes by the
    // name of its package pin, any other cell, or an I/O cell without a pin, by the cell's own
    // name.
    if (dbgGateUserFixed(gate) && cell != db0Cell) {
        uint16_t mcell = dboMcellCell(cell);
        uint16_t pin = dboPinICell(cell);
        if (mcell != db0Mcell && dbgMcellIsIO(mcell) && pin != db0Pin) {
            saPrintf(" cell %s", saSym(dbgPinNameSym(pin)));
        } else {
            saPrintf(" cell %s", saSym(dbgCellNameSym(cell)));
            // The F1 or F2 mark is written for family type 1 only, and there only for a fixed gate
            // in a logic cell; a fixed type of 2 gives F2, any other F1.
            if (dbgPartFamilyType(dbPart) == 1 && dbgGateFixed(gate) && saCellType(cell) == DB_MCELL_LOGIC)
                utFputs(dbgGateFixedType(gate) == 2 ? " F2" : " F1", saFile);
        }
    }
    if (dbgGateDontTouch(gate)) utFputs(" pack", saFile);
    uint16_t attr = dbfGateAttr(gate);
    if (attr != db0Attr)
        saPrintf(" attribute \"%s=%s\"", saSym(dbgAttrName(attr)), saSym(dbgAttrValue(attr)));
    if (dbgGateConfigured(gate)) {
        // An I/O standard makes sense only on a gate that is placed in a bidirectional cell. The
        // assertion also guards the cell before its type is asked for.
        utAssertTrue(cell != db0Cell && saCellType(cell) == DB_MCELL_BIDIR);
        char standard[DB_IO_NAME_SIZE];
        dbgIOStandardName(standard, dbgGateStandard(gate));
        saPrintf(" standard %s", standard);
    }
    utFputs(" end\n", saFile);
}

/* The net's terms on the gates the section writes. */
static void saveNetTerms(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        // Uses the same rule as the gate list, so that no net names a gate the section did not
        // write.
        if (gate == db0Gate || saSkipGate(gate)) continue;
        saPrintf("    gate %s term %s end\n", saSym(dbgGateNameSym(gate)), saTermName(dboMtermTerm(t)));
    }
}

/* The gate and term of a firm block's interface net, by a ZebNet. */
static void saveZebNetTerm(uint32_t zebNet)
{
    // Goes from the interface net to its first ZebPort and on to the block, since the block is
    // written as one gate under its instance name. Without a port or a block the gate name stays
    // empty.
    uint16_t zp = dbfZebNetZebPort(zebNet);
    uint32_t block = zp != db0ZebPort ? dboFirmZebZebPort(zp) : db0FirmZeb;
    saPrintf("    gate %s term %s end\n", block != db0FirmZeb ? saSym(dbgFirmZebInstName(block)) : "",
              saSym(dbgZebNetNameSym(zebNet)));
}

static bool saSkipNet(uint32_t net)
{
    // A net that lies wholly inside the firm block is hidden from the user's design; one that also
    // reaches out of it is kept.
    if (saUserMode() && dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net)) return true;
    if (savingDesignFirmZebAsZeb()) {
        // When the block is saved, one port inside it is enough for the net to be written. A net
        // without ports is left out.
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
            if (lsPortInBlock(p)) return false;
        return true;
    }
    return false;
}

void saveLogical(void)
{
    // The block's top module name, when set, takes the place of the design name. With neither
    // there is no logical section.
    const char *name = !saTopModule.empty() ? saTopModule.c_str() : saSym(dbgDesignNameSym(dbDesign));
    if (name[0] == '\0') return;
    saPrintf("logical %s\n  gates %u\n  nets %u\n", name, (unsigned)dbMainBlock.GateUsed,
              (unsigned)dbMainBlock.NetUsed);
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (!saSkipGate(g)) saveLogicalGate(g);
    // A firm block appears to the user's design as one gate whose master is the block's name; the
    // gates inside it were passed over above.
    if (saUserMode())
        for (uint32_t fz = dbMainBlock.FirmZebFirst; fz != db0FirmZeb; fz = dbnFirmZeb_(fz))
            saPrintf("  gate %s master %s end\n", saSym(dbgFirmZebInstName(fz)), saSym(dbgFirmZebName(fz)));
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // The supply nets are written by a loop of their own further down, which leaves out the
        // terms already tied by their masters.
        if (saIsSupply(net) || saSkipNet(net)) continue;
        saPrintf("  net %s", saSym(dbgNetNameSym(net)));
        uint32_t direction = dbgNetDirection(net);
        if (direction != 0)
            saPrintf(" direction %s", direction == 1 ? "INPUT" : direction == 2 ? "OUTPUT" : "BIDIR");
        if (dbgNetClock(net) != 0) saPrintf(" clock %u", (unsigned)dbgNetClock(net));
        if (dbgNetPrior(net) != 0) saPrintf(" priority %u", (unsigned)dbgNetPrior(net));
        if (dbgNetInverted(net)) utFputs(" inv", saFile);
        if (dbgNetFlags(net) & 0x04) utFputs(" buffer", saFile);
        utFputs("\n", saFile);
        saveNetTerms(net);
        // The block's inner gates are not listed, so the connection is written through its
        // interface: each port in the blank zone that has a ZebPort gives the block's instance as
        // the gate and the ZebNet's name as the term.
        if (saUserMode() && dbgNetFirmZeb(net) && dbgNetConnectsFirm(net)) {
            for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
                if (!saPortInBlankZone(p)) continue;
                uint16_t zp = saZebPortOfPort(p);
                if (zp == db0ZebPort) continue;
                uint32_t block = dboFirmZebZebPort(zp);
                uint32_t zn = dboZebNetZebPort(zp);
                saPrintf("    gate %s term %s end\n",
                          block != db0FirmZeb ? saSym(dbgFirmZebInstName(block)) : "",
                          zn != db0ZebNet ? saSym(dbgZebNetNameSym(zn)) : "");
            }
        }
        utFputs("  end\n", saFile);
    }
    /* the supply nets: terms tied to them by their nets, not by their Mterms */
    for (uint32_t net = dbgDesignNetGnd(dbDesign); net != db0Net && saIsSupply(net); net = dbnNet_(net)) {
        // The loop starts at the ground net and stops at the first net that is no supply. The
        // power net is therefore written only when it directly follows ground in the net list.
        saPrintf("  net %s\n", saSym(dbgNetNameSym(net)));
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
            if (saSkipGate(g)) continue;
            for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
                uint16_t mterm = dboMtermTerm(t);
                // A term whose master already ties it to this net is left out: the library section
                // has stated that tie for every gate of the kind.
                if (dboNetTerm(t) != net || (mterm != db0Mterm && dboUNetMterm(mterm) == net)) continue;
                saPrintf("    gate %s term %s end\n", saSym(dbgGateNameSym(g)), saTermName(mterm));
            }
        }
        if (saUserMode() && dbgNetConnectsFirm(net)) {
            uint32_t zn = dbfNetZebNet(net);
            if (zn != db0ZebNet) saveZebNetTerm(zn);
        }
        utFputs("  end\n", saFile);
    }
    for (uint32_t bank = dbMainBlock.IOBankFirst; bank != db0IOBank; bank = dbnIOBank_(bank)) {
        // Banks without a chosen standard are passed over, as the name of the standard is all the
        // line would add.
        if (!dbgIOBankConfigured(bank)) continue;
        char standard[DB_IO_NAME_SIZE];
        dbgIOStandardName(standard, dbgIOBankStandard(bank));
        saPrintf("  iobank %s standard %s end\n", saSym(dbgIOBankNameSym(bank)), standard);
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- place */

/* Letters of a block's fragments, in the order the file writes them. */
static const struct {
    // The letters follow the order of the table, not the size of the bits: a usage of 0x0028 is
    // written as "OQ", since 0x0020 stands before 0x0008.
    uint16_t bit;
    char letter;
} saFragments[] = {{0x0001, 'A'}, {0x0002, 'F'}, {0x0020, 'O'}, {0x0040, 'N'}, {0x0008, 'Q'}, {0x0010, 'S'},
                   {0x0400, 'U'}, {0x1000, 'T'}, {0x0080, 'P'}, {0x0800, 'L'}, {0x0100, 'X'}, {0x0200, 'R'}};

static uint32_t saCountTPMs(uint32_t port)
{
    uint32_t n = 0;
    for (uint32_t m = dbfPortTPM(port); m != db0TPM; m = dbnPortTPM(m)) n++;
    return n;
}

/* The cell's port of a master port, none when it has none. */
static uint32_t saCellPortOfMport(uint16_t cell, uint16_t mport)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dboMportPort(p) == mport) return p;
    return db0Port;
}

/* The AND-tie group bit of a logic cell's input, 0 for a port in no group. */
static uint8_t saInputGroup(uint16_t cell, uint32_t port)
{
    // The groups exist for logic cells only. In the rows an input of 0 is skipped, so that a port
    // of type 0 does not match it.
    if (saCellType(cell) != DB_MCELL_LOGIC) return 0;
    uint32_t type = dbgMportType(dboMportPort(port));
    for (const srGateRow &gate : srLogicGates)
        for (uint32_t input : gate.inputs)
            if (input != 0 && input == type) return gate.bit;
    return 0;
}

// Writes the cell's blocks with their ports first and after them the connected ports that no block
// accounts for, so the cell's connections are complete without being stated twice.
static void savePlacedBlocks(uint16_t cell)
{
    for (uint16_t b = dbfCellBlock(cell); b != db0Block; b = dbnCellBlock(b)) {
        utFputs("    block ", saFile);
        if (!saVrix3 && dbgBlockMakeNoPorts(b)) utFputs("ports none ", saFile);
        if (dbgBlockDontTouch(b)) utFputs("pack ", saFile);
        if (dbgBlockLRBuffer(b)) utFputs("blockbuffer ", saFile);
        utFputs("fragments ", saFile);
        for (const auto &f : saFragments)
            if (dbgBlockUsage(b) & f.bit) utFputc(f.letter, saFile);
        utFputs(";\n", saFile);
        for (uint32_t bort = dbfBlockBort(b); bort != db0Bort; bort = dbnBlockBort(bort)) {
            uint32_t net = dboNetBort(bort);
            uint16_t mport = dboMportBort(bort);
            saPrintf("      port %s net %s", saSym(dbgMportNameSym(mport)),
                      net != db0Net ? saSym(dbgNetNameSym(net)) : "");
            uint32_t term = dboTermBort(bort);
            uint32_t cellPort = saCellPortOfMport(cell, mport);
            // The port name alone does not tell which gate is meant once the cell's port carries
            // two or more TPM records; the gate is added in that case.
            if (term != db0Term && cellPort != db0Port && saCountTPMs(cellPort) >= 2)
                saPrintf(" gate %s", saSym(dbgGateNameSym(dboGateTerm(term))));
            utFputs("\n", saFile);
        }
        utFputs("    end\n", saFile);
    }
    if (saVrix3) return;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint16_t mport = dboMportPort(p);
        bool covered = false;
        for (uint16_t b = dbfCellBlock(cell); b != db0Block && !covered; b = dbnCellBlock(b)) {
            // A block written with "ports none" does not account for its ports, so they have to
            // appear in the list below.
            if (dbgBlockMakeNoPorts(b)) continue;
            for (uint32_t bort = dbfBlockBort(b); bort != db0Bort; bort = dbnBlockBort(bort))
                if (dboMportBort(bort) == mport) covered = true;
        }
        if (covered) continue;
        uint8_t group = saInputGroup(cell, p);
        // A port whose AND-tie group is tied off in the cell needs no line; the bit returned for
        // the group is tested against the cell's own mask.
        if (group != 0 && (dbgCellAndTied(cell) & group)) continue;
        uint32_t net = dboNetPort(p);
        // A port without a net, or on the net its master gives it anyway, carries no information
        // worth a line.
        if (net == db0Net || net == dboUNetMport(mport)) continue;
        saPrintf("    net %s port %s\n", saSym(dbgNetNameSym(net)), saSym(dbgMportNameSym(mport)));
    }
}

/* The cell's ports by net, for a design without blocks. */
static void savePlacedNets(uint16_t cell)
{
    // The supply nets go first, each on one line with all its ports. The line is opened at the
    // first port that qualifies, so a supply without any leaves nothing behind.
    uint32_t supplies[2] = {dbgDesignNetVcc(dbDesign), dbgDesignNetGnd(dbDesign)};
    for (uint32_t supply : supplies) {
        bool open = false;
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
            if (dboNetPort(p) != supply) continue;
            // A port tied to the supply by its master needs no mention unless a TPM record is on
            // it, which means that a term really uses it.
            if (dboUNetMport(dboMportPort(p)) == supply && dbfPortTPM(p) == db0TPM) continue;
            if (!open) saPrintf("    net %s", saSym(dbgNetNameSym(supply)));
            open = true;
            saPrintf(" port %s", saMportName(p));
        }
        if (open) utFputs("\n", saFile);
    }
    // Nets written so far. The first port met on a net writes the line for all of the net's ports
    // in the cell, and the later ones find it here: a net on ports A and C gives one line naming
    // both.
    std::vector<uint32_t> done;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint32_t net = dboNetPort(p);
        if (net == db0Net || saIsSupply(net)) continue;
        bool seen = false;
        for (uint32_t d : done) seen = seen || d == net;
        if (seen) continue;
        done.push_back(net);
        saPrintf("    net %s", saSym(dbgNetNameSym(net)));
        for (uint32_t q = dbfCellPort(cell); q != db0Port; q = dbnCellPort(q))
            if (dboNetPort(q) == net) saPrintf(" port %s", saMportName(q));
        utFputs("\n", saFile);
    }
}

void savePlacement(void)
{
    if (!saToolRan(DB_TOOL_LOGIC_OPTIMIZER)) return;
    // The word "up" tells that the placer has run. Without it the section still records how the
    // gates were packed into cells.
    utFputs(saToolRan(DB_TOOL_PLACER) ? "place up\n" : "place\n", saFile);
    // Taken once for the whole design: as soon as one block exists, every cell is written in the
    // block form, also a cell that has none.
    bool blocks = dbMainBlock.BlockFirst != db0Block;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!lsIsCellUsed(cell)) continue;
        saPrintf("  cell %s\n", saSym(dbgCellNameSym(cell)));
        for (uint16_t g = dbfCellGate(cell); g != db0Gate; g = dbnCellGate(g)) {
            saPrintf("    gate %s\n", saSym(dbgGateNameSym(g)));
            for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
                // A term without a TPM record is not mapped to any port and is left out.
                if (dbfTermTPM(t) == db0TPM) continue;
                saPrintf("      term %s", saTermName(dboMtermTerm(t)));
                for (uint32_t m = dbfTermTPM(t); m != db0TPM; m = dbnTermTPM(m))
                    saPrintf(" port %s", saMportName(dboPortTPM(m)));
                utFputs(" end\n", saFile);
            }
            utFputs("    end\n", saFile);
        }
        if (blocks)
            savePlacedBlocks(cell);
        else
            savePlacedNets(cell);
        utFputs("  end\n", saFile);
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- route */

/* The side mark of the part the current route section writes. */
static uint16_t saWrittenSide(void)
{
    // A save of the block writes its side alone. Otherwise the ordinary section writes the other
    // side and the "detail zeb" section the block's.
    if (savingDesignFirmZebAsZeb()) return SA_BLOCK;
    return saDetail ? SA_OTHER : SA_BLOCK;
}

static bool saPortOnSide(uint32_t port, uint16_t side)
{
    return side == SA_BLOCK ? lsPortInBlock(port) : !lsPortInBlock(port);
}

/* The vertical channel of a port's cell's bank; for an HDCLOCK port without a bank, the one its wire reaches. */
static uint16_t saPortVChan(uint32_t port, bool dedicated)
{
    uint16_t cell = dboCellPort(port);
    uint32_t bank = cell != db0Cell ? dboBankCell(cell) : db0Bank;
    // The bank's channel is the answer wherever the cell has a bank. The search through the wire's
    // connections is for a dedicated port only and takes the first vertical channel it meets.
    if (bank != db0Bank) return dboVChanBank(bank);
    if (dedicated) {
        uint32_t wire = dboWirePort(port);
        for (uint32_t c = wire != db0Wire ? dbfWireConnection(wire) : db0Connection; c != db0Connection;
             c = dbnWireConnection(c)) {
            uint32_t other = dboOtherWireConnection(c);
            uint32_t bund = other != db0Wire ? dboBundWire(other) : db0Bund;
            if (bund == db0Bund) continue;
            uint16_t chan = dboChanBund(bund);
            if (chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_VERTICAL) return chan;
        }
    }
    // Nothing is returned after this line, so the function relies on utExit not coming back.
    utExit("Failed to find Vertical Channel");
}

/* Marks the route's side S from its children and its own wire; true when it lies on S. */
static bool saMarkRoute(uint16_t side, uint32_t route, uint32_t from)
{
    // Works from the leaves back: a route belongs to the side if anything beyond it does. If
    // nothing does, its own wire decides, by the port on it or, for a clock net, by the type of
    // the wire.
    uint16_t other = side == SA_BLOCK ? SA_OTHER : SA_BLOCK;
    // Set before the neighbours are walked, so that a loop of links leading back here finds the
    // mark and does not recurse again.
    saRouteMark(route) |= SA_VISITED;
    bool on = false;
    saEachLink(route, [&](uint32_t link, uint32_t next) {
        if (link == from || next == db0Route) return;
        /* a route already walked answers with its mark: a cycle ends */
        bool child = (saRouteMark(next) & SA_VISITED) ? (saRouteMark(next) & side) != 0 : saMarkRoute(side, next, link);
        on = on || child;
    });
    if (!on) {
        uint32_t wire = dboWireRoute(route);
        uint32_t net = dboNetRoute(route);
        uint8_t clock = dbgNetClock(net);
        // On nets of other clock values a route without a child on the side must carry a port on
        // that side itself, or it is a dead end for it.
        if (clock != 1 && clock != 3) {
            uint32_t port = dbfWirePort(wire);
            on = port != db0Port && saPortOnSide(port, side);
        } else {
            uint32_t type = saWireType(wire);
            if (type == SA_WIRE_VCLOCK || type == SA_WIRE_VCLOCK2 || type == SA_WIRE_VDCLOCK) {
                // A vertical clock wire goes to this side unless the other has claimed it already,
                // so the result depends on the block's ports being walked first.
                on = (saRouteMark(route) & other) == 0;
            } else if (type == SA_WIRE_HCLOCK2 || type == SA_WIRE_HDCLOCK) {
                uint32_t port = db0Port;
                if (type == SA_WIRE_HDCLOCK) {
                    // The port that leads to the vertical channel is on the wire itself for this
                    // type; for the other type it is on the wire of the route the walk came from.
                    // At the root of a walk the latter has no port and stays unmarked.
                    port = dbfWirePort(wire);
                } else if (from != db0Link) {
                    uint32_t fromRoute = dboParent1RouteChild1Link(from) == route ? dboParent2RouteChild2Link(from)
                                                                                    : dboParent1RouteChild1Link(from);
                    if (fromRoute != db0Route) port = dbfWirePort(dboWireRoute(fromRoute));
                }
                if (port != db0Port) {
                    uint16_t vchan = saPortVChan(port, type == SA_WIRE_HDCLOCK);
                    uint32_t spine = type == SA_WIRE_HCLOCK2 ? SA_WIRE_VCLOCK2 : SA_WIRE_VDCLOCK;
                    uint16_t number = dbgChanNumber(dboChanBund(dboBundWire(wire)));
                    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) {
                        uint32_t bund = dboBundWire(dboWireRoute(r));
                        if (saWireType(dboWireRoute(r)) != spine || dboChanBund(bund) != vchan) continue;
                        // The spine's bundle must span the channel of the horizontal wire: one
                        // from 2 to 6 serves number 4, but not number 7.
                        if (dbgBundStartIndex(bund) > number || dbgBundStopIndex(bund) < number) continue;
                        if (saRouteMark(r) & other) continue;
                        // The spine is claimed together with the horizontal wire that needs it.
                        // The visited mark keeps the rest of this walk from judging it again.
                        saRouteMark(r) |= (uint16_t)(side | SA_VISITED);
                        on = true;
                        break;
                    }
                }
            }
        }
    }
    if (on) saRouteMark(route) |= side;
    return on;
}

/* Writes a route tree from the route; the indent flag is set under a branch. */
static void saveRouteTree(uint32_t route, uint32_t from, uint32_t depth, bool indent, bool split)
{
    // A wire that continues a chain stands on the same line as the one before it; only the start
    // of a branch is set on a line of its own and indented.
    if (indent)
        for (uint32_t i = 0; i < depth; i++) utFputs("  ", saFile);
    saPrintf("wire %s", dbgRouteName(route));
    uint32_t port = dbfWirePort(dboWireRoute(route));
    if (port != db0Port) {
        saPrintf(" port %s.%s ", saSym(dbgCellNameSym(dboCellPort(port))), saMportName(port));
        saPortMark(port) |= SA_VISITED;
    } else {
        utFputs(" ", saFile);
    }
    saRouteMark(route) |= SA_VISITED;
    // The children are gathered before any is written, because the number of them decides between
    // a plain chain and a branch.
    std::vector<std::pair<uint32_t, uint32_t>> children;
    uint16_t side = saWrittenSide();
    saEachLink(route, [&](uint32_t link, uint32_t next) {
        if (link == from || next == db0Route) return;
        // On a split net the walk does not cross to routes that lack the mark of the side being
        // written.
        if (split && !(saRouteMark(next) & side)) return;
        /* a route written already is not written again: a cycle ends */
        if (saRouteMark(next) & SA_VISITED) return;
        children.push_back({link, next});
    });
    if (children.empty()) {
        utFputs("end\n", saFile);
        return;
    }
    // A single child continues the chain without a branch, and its own end closes the line: A
    // followed by B gives "wire A wire B end". Two children B and C give "wire A branch", a line
    // for each with its "end", and a last "end" for the branch.
    if (children.size() == 1) {
        saveRouteTree(children[0].second, children[0].first, depth, false, split);
        return;
    }
    utFputs("branch\n", saFile);
    for (const auto &c : children)
        if (!(saRouteMark(c.second) & SA_VISITED)) saveRouteTree(c.second, c.first, depth + 1, true, split);
    for (uint32_t i = 0; i < depth; i++) utFputs("  ", saFile);
    utFputs("end\n", saFile);
}

/* Whether the route section skips the net in the situation. */
static bool saSkipRouteNet(uint32_t net)
{
    if (savingDesignFirmZebAsZeb()) {
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
            if (lsPortInBlock(p)) return false;
        return true;
    }
    if (!saUserMode()) return false;
    // The detail section takes FirmZeb nets only; the ordinary section below leaves out those that
    // stay inside the block.
    if (saDetail == 0) return !dbgNetFirmZeb(net);
    if (dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net)) return true;
    if (dbgNetConnectsFirm(net)) {
        // A connecting net whose routes are all the block's has nothing to show in the ordinary
        // section. A net without routes would pass as all firm too, but saveRoute does not ask for
        // those.
        bool allFirm = true;
        for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) allFirm = allFirm && dbgRouteFirmZeb(r);
        if (allFirm) return true;
    }
    return false;
}

static void saClearNetMarks(uint32_t net, bool routesToo)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) saPortMark(p) &= (uint16_t)~SA_VISITED;
    // With routesToo the side marks are wiped as well, for a fresh start on the net. Without it
    // they stay, and only the visited marks used by the marking walk go.
    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r))
        saRouteMark(r) = routesToo ? 0 : (uint16_t)(saRouteMark(r) & ~SA_VISITED);
}

// Works in two stages: first the side of every route is marked from the ports, then the trees are
// written from the ports again. The visited mark serves both, so it is cleared in between.
static void saveRouteNet(uint32_t net)
{
    if (saSkipRouteNet(net)) return;
    saClearNetMarks(net, true);
    bool saving = savingDesignFirmZebAsZeb();
    bool split = false;
    if (saving) {
        bool in = false, out = false;
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) (lsPortInBlock(p) ? in : out) = true;
        // Only a net with ports on both sides has to be divided. One wholly inside the block is
        // written with all its routes.
        split = in && out;
    } else if (saUserMode()) {
        split = dbgNetConnectsFirm(net) != 0;
    }
    uint32_t blockCount = 0;
    if (saving || saUserMode()) {
        // The block's ports are walked in the first pass and the others in the second. The order
        // matters for clock wires, which go to a side only if the other has not taken them.
        for (int pass = 0; pass < 2; pass++) {
            uint16_t side = pass == 0 ? SA_BLOCK : SA_OTHER;
            for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
                if (lsPortInBlock(p) != (pass == 0)) continue;
                uint32_t wire = dboWirePort(p);
                uint32_t route = wire != db0Wire ? dbfWireRoute(wire) : db0Route;
                if (route == db0Route) continue;
                // Each port's walk has to see the whole tree from its own end, so the visited
                // marks of the walk before are removed. The side marks add up over all the ports.
                for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r))
                    saRouteMark(r) &= (uint16_t)~SA_VISITED;
                // The marking call stands first in the condition, so it runs in both passes while
                // the count takes in the block's side only.
                if (saMarkRoute(side, route, db0Link) && pass == 0) blockCount++;
            }
        }
    }
    if (!saVrix3) {
        if (saUserMode() && saDetail == 0) {
            uint32_t named = net;
            if (split) {
                int64_t zn = lsFindZebNet(net);
                // A net that crosses the border is written in the detail section under the block's
                // own net, which the ZebNet remembers, and with that net's block name when it has
                // one.
                uint32_t original = zn >= 0 ? dboOriginalNetZebNet((uint32_t)zn) : db0Net;
                if (original != db0Net) named = original;
            }
            uint32_t zebName = dbgNetZebNameSym(named);
            saPrintf("  net %s\n", saSym(zebName != db0Sym ? zebName : dbgNetNameSym(named)));
        } else {
            // If no port route was found on the block's side there is nothing to write, and the
            // net line is held back too.
            if (saving && blockCount == 0) return;
            saPrintf("  net %s\n", saSym(dbgNetNameSym(net)));
        }
    } else if (saving && blockCount == 0) {
        return;
    }
    saClearNetMarks(net, false);
    uint16_t side = saWrittenSide();
    /* trees start first at the port routes that are no link's second parent: a
       tree read back links each wire to the one before it as its first parent,
       so the links keep their parents' order and with it their names */
    for (int pass = 0; pass < 2; pass++)
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        if (saPortMark(p) & SA_VISITED) continue;
        if (pass == 0) {
            uint32_t wire = dboWirePort(p);
            uint32_t route = wire != db0Wire ? dbfWireRoute(wire) : db0Route;
            // A route that is some link's second parent waits for the second pass, which starts
            // from whatever port is still unwritten.
            if (route == db0Route || saIsSecondParent(route)) continue;
        }
        uint32_t wire = dboWirePort(p);
        uint32_t route = wire != db0Wire ? dbfWireRoute(wire) : db0Route;
        if (route == db0Route || (saRouteMark(route) & SA_VISITED)) continue;
        // A port on the side not being written does not start a tree; its wires belong to the
        // other part.
        if (split && !(saRouteMark(route) & side)) continue;
        saveRouteTree(route, db0Link, 1, false, split);
    }
    // Routes that no port leads to, such as a piece of wire without links, start trees of their
    // own so that they are not lost.
    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) {
        if (saRouteMark(r) & SA_VISITED) continue;
        if (split && !(saRouteMark(r) & side)) continue;
        saveRouteTree(r, db0Link, 1, false, split);
    }
}

void saveRoute(uint8_t detail)
{
    if (!saToolRan(DB_TOOL_ROUTER)) return;
    // Set before the nets are walked, since saSkipRouteNet and saWrittenSide read it for every one
    // of them.
    saDetail = detail;
    utFputs("route\n", saFile);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // Supply nets are left out: laEndRoute has the supply router make their routes again when
        // the file is read.
        if (saIsSupply(net) || dbfNetRoute(net) == db0Route) continue;
        saveRouteNet(net);
    }
    utFputs("end\n", saFile);
    saDetail = 1;
}

/* ---------------------------------------------------------------- links */

static uint32_t saRouteOrientation(uint32_t route)
{
    uint32_t bund = route != db0Route ? dboBundWire(dboWireRoute(route)) : db0Bund;
    uint16_t chan = bund != db0Bund ? dboChanBund(bund) : db0Chan;
    // 0 stands for "no direction known", for a route, bundle or channel that is missing. Callers
    // test for it before they compare two routes.
    return chan != db0Chan ? dbgChanOrientation(chan) : 0;
}

/* The track name of a wire ("H.%2u.%2u", as link names write it); false when it lies on no track. */
static bool saTrackName(uint32_t wire, char *out, size_t size)
{
    uint16_t track = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    if (track == db0Track) return false;
    uint16_t chan = dboChanCorr(dboCorrTrack(track));
    // The numbers are padded with blanks to two places: channel 3 and track 12 of a horizontal
    // channel give "H. 3.12".
    utSnprintf(out, size, "%c.%2u.%2u", dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? 'H' : 'V',
               (unsigned)dbgChanNumber(chan), (unsigned)dbgTrackChanIndex(track));
    return true;
}

/*
** The name a link is written under.  A link whose two routes belong to no
** net (a crossing the link section made between free wires) is written by
** its two tracks, vertical first: the route section carries neither route,
** and the loader makes such a link again only from that form, while a name
** through a port would ask for a link between routed wires.
*/
static const char *saLinkName(uint32_t link, char *out, size_t size)
{
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    if (!dbgLinkIsClockEnable(link) && r1 != db0Route && r2 != db0Route && dboNetRoute(r1) == db0Net &&
        dboNetRoute(r2) == db0Net) {
        uint32_t o1 = saRouteOrientation(r1), o2 = saRouteOrientation(r2);
        char t1[32], t2[32];
        // The form by two tracks fits a crossing only, so both directions must be known and
        // differ. Any other link falls through to its ordinary name.
        if (o1 != 0 && o2 != 0 && o1 != o2 && saTrackName(dboWireRoute(r1), t1, sizeof t1) &&
            saTrackName(dboWireRoute(r2), t2, sizeof t2)) {
            bool firstVertical = o1 == DB_CHAN_VERTICAL;
            // The vertical track goes first whichever parent it is, as in "X/V. 4. 1/H. 3.12".
            utSnprintf(out, size, "X/%s/%s", firstVertical ? t1 : t2, firstVertical ? t2 : t1);
            return out;
        }
    }
    utSnprintf(out, size, "%s", dbgLinkName(link));
    return out;
}

void saveLinks(void)
{
    if (!saToolRan(DB_TOOL_SEQUENCER) || dbfDesignProgLink(dbDesign) == db0Link) return;
    utFputs("link\n", saFile);
    uint32_t limit = dbMainBlock.LinkUsed;
    uint32_t link = dbfDesignProgLink(dbDesign);
    // The walk is bounded by the number of links in use, so that a list closed into a loop cannot
    // fill the disk.
    for (uint32_t n = 0; n < limit && dbtLinkExists(link); n++, link = dbnDesignProgLink(link)) {
        char name[DB_LINK_NAME_SIZE];
        saPrintf("  %s", saLinkName(link, name, sizeof name));
        // Undoes the scaling of larLinkAttr: a stored 12345 is written as 1.2345. A resistance of
        // 0 is not written.
        if (dbgLinkScaledRes(link) != 0) saPrintf(" res %6.4f", dbgLinkScaledRes(link) / 10000.0);
        uint16_t method = dbgLinkMethod(link);
        if (method != 0) saPrintf(" method %s", method == 1 ? "far" : method == 2 ? "near" : "both");
        if (dbgLinkCritical(link)) utFputs(" up", saFile);
        uint32_t next = dbnDesignProgLink(link);
        // A link followed by one with the pair mark says nothing of its size, as laAddProgLink
        // sets that to 1 when the second link is appended. In all other cases a size, if there is
        // one, goes before the "pair" word.
        if (!(dbtLinkExists(next) && dbgLinkHasLinkPair(next))) {
            if (dbgLinkNumMultiBit(link) != 0)
                saPrintf(" multi %u", (unsigned)dbgLinkNumMultiBit(link));
            else if (dbgLinkHasLinkPair(link))
                utFputs(" pair", saFile);
        }
        /* the multi-path partner only when there is one: an absent link has no name */
        uint32_t partner = dbfLinkMultiPathLink(link);
        if (method != 0 && !dbgLinkIsClockEnable(link) && dbtLinkExists(partner)) {
            uint32_t o1 = saRouteOrientation(dboParent1RouteChild1Link(link));
            uint32_t o2 = saRouteOrientation(dboParent2RouteChild2Link(link));
            // The partner is named only if both routes run in the same direction, as in a pass
            // link. The name area can be used again because the link's own name has already been
            // written.
            if (o1 != 0 && o1 == o2) saPrintf(" link %s", saLinkName(partner, name, sizeof name));
        }
        utFputs("\n", saFile);
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- delays, constraints, tests */

void saveDelays(void)
{
    if (!saToolRan(DB_TOOL_DELAY_MODELER)) return;
    utFputs("delay\n", saFile);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (saIsSupply(net)) continue;
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
            /* the stored delays, which the delay section reads back: the scaled getters would
               multiply them by the delay factor again at every save */
            double rise = dbPort_RiseDelay[p], fall = dbPort_FallDelay[p];
            // A port with both delays 0 is left out, even if it has a slew.
            if (rise == 0 && fall == 0) continue;
            saPrintf("    port %s.%s ", saSym(dbgCellNameSym(dboCellPort(p))), saMportName(p));
            saPrintf(" delay rise %5.2f fall %5.2f slew rise %5.2f fall %5.2f", rise, fall,
                      (double)dbgPortRiseSlew(p), (double)dbgPortFallSlew(p));
            utFputs(" end\n", saFile);
        }
    }
    utFputs("end\n", saFile);
}

void saveConstraints(void)
{
    if (!saToolRan(DB_TOOL_PATH_ANALYZER)) return;
    utFputs("constraint\n", saFile);
    // Each path is written with its delay and the one required, followed by its nets in path order
    // with the edge and the delay of each.
    for (uint16_t path = dbMainBlock.PathFirst; path != db0Path; path = dbnPath_(path)) {
        saPrintf("  pathdelay %f requires %f\n", (double)dbgPathDelay(path), (double)dbgPathConstraint(path));
        for (uint16_t pane = dbfPathPane(path); pane != db0Pane; pane = dbnPathPane(pane)) {
            uint32_t net = dboNetPane(pane);
            saPrintf("    net %s %s %f\n", net != db0Net ? saSym(dbgNetNameSym(net)) : "",
                      dbgPaneRising(pane) ? "rise" : "fall", (double)dbgPaneDelay(pane));
        }
        utFputs("  end\n", saFile);
    }
    utFputs("end\n", saFile);
}

/* Letters of the test values 0 to 7. */
static const char saScanLetters[] = "X01HLCNZ";

// Writes one letter for each scan position of the vector, its input or its output value, and
// breaks the row so that the logic cells stand in lines as wide as the part.
static void saveScan(uint16_t vect, bool input)
{
    uint32_t count = dbgVectsScan_(vect);
    uint32_t previous = 0;
    uint16_t numLCol = dbgPartNumLCol(dbPart);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t scan = dbxVectScan(vect, i);
        if (scan == db0Scan) continue;
        uint16_t value = input ? dbgScanInput(scan) : dbgScanOutput(scan);
        // The letters cover the values 0 to 7; a larger one would read past them.
        if (value > 7) utExit("saveScan: Unknown ATVG test value");
        uint32_t port = dboPortScan(scan);
        uint16_t cell = port != db0Port ? dboCellPort(port) : db0Cell;
        uint32_t type = cell != db0Cell ? saCellType(cell) : 4;
        // A blank parts two runs of different cell types, but not after a logic cell, where the
        // line break below may already have done so.
        if (i > 0 && type != previous && previous != DB_MCELL_LOGIC) utFputc(' ', saFile);
        utFputc(saScanLetters[value], saFile);
        // With 20 logic columns the cell of index 39 gives 39 % 20 + 1 = 20 and ends its line. The
        // test for 0 columns keeps the remainder from dividing by zero.
        if (type == DB_MCELL_LOGIC && numLCol != 0 && dbgCellIndex(cell) % numLCol + 1 == numLCol)
            utFputs("\n", saFile);
        previous = type;
    }
    utFputs(";\n\n", saFile);
}

void saveTests(void)
{
    if (dbMainBlock.VectAllocated == 0) return;
    saPrintf("test\n  vectors %u\n", (unsigned)dbMainBlock.VectUsed);
    // The vectors are numbered from 0 in list order, independent of their record ids.
    uint32_t number = 0;
    for (uint16_t v = dbMainBlock.VectFirst; v != db0Vect; v = dbnVect_(v), number++) {
        saPrintf("  vector %u scanin\n", (unsigned)number);
        saveScan(v, true);
        utFputs("    scanout\n", saFile);
        saveScan(v, false);
        utFputs("  end\n", saFile);
    }
    utFputs("end\n", saFile);
}

/* ---------------------------------------------------------------- the whole file */

void saveHeaderComments(void)
{
    struct tm now;
    plStampTime(&now);
    char when[64];
    // asctime_r ends its text with a line feed, which is why the format below has none. It needs
    // 26 characters, and the area has room for them.
    asctime_r(&now, when);
    saPrintf("# Created by TORBEL version %s on %s", LS_SAVE_TOOL_VERSION, when);
    saPrintf("# Torbel built %s\n", saString(dbgRootDateStamp(dbRoot)));
    /* the part's stamp carries its own line end; one without gets one, so the comment ends */
    const char *stamp = saString(dbgPartDateStamp(dbPart));
    size_t n = strlen(stamp);
    saPrintf("# Device file compiled on %s%s", stamp, n > 0 && stamp[n - 1] == '\n' ? "" : "\n");
}

static void saveHeader(void)
{
    saveHeaderComments();
    if (saToolRan(DB_TOOL_SEQUENCER)) {
        uint32_t sum = dbLinkChecksum();
        // The sum is also kept in the design, so the record in memory agrees with the file just
        // written.
        dbsDesignLinkCheckSum(dbDesign, sum);
        saPrintf("# Link Check Sum : %lx\n", (unsigned long)sum);
        saPrintf("# Design Check Sum : %lx\n", (unsigned long)dbLinkChecksumLegacy());
    }
    saPrintf("VRIX %hu\n", (unsigned short)(saVrix3 ? SA_VRIX3_VERSION : SA_VRIX_VERSION));
    uint32_t partName = dbgPartNameSym(dbPart);
    if (partName != db0Sym && !dbgPartIsFake(dbPart)) {
        // The part goes back under the name the chip file gave it, if that differed from the
        // catalogue's. In user mode the catalogue name is written in every case.
        const char *name = !saUserMode() && laWrittenPartName[0] != '\0' ? laWrittenPartName : saSym(partName);
        saPrintf("file %s\n", name);
    }
    if (saUserMode()) saPrintf("version zeb %s\n", saSym(dbgPartZebVer(dbPart)));
    uint16_t pack = dbgDesignPack(dbDesign);
    saPrintf("package %s\n", pack != db0Pack ? saSym(dbgPackNameSym(pack)) : "");
}

int16_t lsSaveFile(const char *fileName, uint16_t sections)
{
    // Both settings may be left over from a save of the block; an ordinary save must not take them
    // over.
    saSavingZeb = false;
    saTopModule.clear();
    // Read anew at every save, so a change of the setting takes effect with the next file.
    saVrix3 = utIniGetBool("System", "VRIX3SaveFormat", false);
    uint16_t file = utFopenReplace(fileName, "w");
    if (file == UT_NO_FILE) return LS_SAVE_NO_FILE;
    /* an error or an exit while writing leaves the earlier file whole */
    try {
        saBegin(file);
        saveHeader();
        if (sections & LS_SAVE_TOOLS) saveTools();
        if (sections & LS_SAVE_LIBRARY) saveLibrary();
        // The block's detail routes stand before the logical section. The router test repeats the
        // one in saveRoute, since the two "detail zeb" lines would otherwise stand around nothing.
        if ((sections & LS_SAVE_ROUTE) && saUserMode() && saToolRan(DB_TOOL_ROUTER)) {
            utFputs("\ndetail zeb ", saFile);
            saveRoute(0);
            utFputs("detail zeb route\n\n", saFile);
        }
        if (sections & LS_SAVE_LOGICAL) saveLogical();
        if (sections & LS_SAVE_PLACE) savePlacement();
        if (sections & LS_SAVE_ROUTE) saveRoute(1);
        if (sections & LS_SAVE_LINK) saveLinks();
        if (sections & LS_SAVE_DELAY) saveDelays();
        if (sections & LS_SAVE_CONSTRAINT) saveConstraints();
        if (sections & LS_SAVE_TEST) saveTests();
    } catch (...) {
        // The marks are freed and the unfinished output thrown away before the error goes on to
        // the caller, who still has to handle it.
        saFreeAll();
        utFdiscard(file);
        throw;
    }
    saFreeAll();
    // The close can fail after all the writing went well, so its result is passed on instead of
    // being taken for success.
    return utFclose(file) == 0 ? LS_SAVE_OK : LS_SAVE_CLOSE_FAILED;
}
