/*
** lszeb.cpp -- loading a part that carries a firm embedded block
** (lszeb.h).
*/
#include "ls/lszeb.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dboptions.h"
#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "dm/dmtools.h"
#include "ls/lsddr.h"
#include "ls/lsdesign.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "ls/lsstate.h"
#include "ls/lszebarea.h"

/* ---- small helpers ---- */

static uint32_t lsZebVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t lsZebGnd(void) { return dbgDesignNetGnd(dbDesign); }
// The db0Net test comes first so that a missing net never counts as a supply, even if the design's
// VCC or GND reference is itself db0Net. The move and removal helpers rely on this to tell nets
// with a term list from nets without one.
static bool lsZebIsSupply(uint32_t net) { return net != db0Net && (net == lsZebVcc() || net == lsZebGnd()); }

/* A refusal of a block statement: the warning, then the exit. */
[[noreturn]] static void lsZebRefuse(const char *format, const char *a = "", const char *b = "", const char *c = "")
{
    utWarning(format, a, b, c);
    utExit(LS_ZEB_CORRUPTED);
}

/* A consistency check of the block's own data: a damaged file ends the load. */
static void lsZebCheck(bool holds, const char *what)
{
    // The text goes in as an argument of "%s" and not as the format, so a condition quoted in it
    // is printed as it stands.
    if (!holds) lsReportError("%s", what);
}

// Follows gate, master gate and master cell, and stops at the first absent link. The result 0 then
// matches none of the types that lsPadInputTerm compares with, so callers need no null test of
// their own.
static uint16_t lsMcellTypeOfGate(uint16_t gate)
{
    uint16_t mgate = gate != db0Gate ? dboMgateGate(gate) : db0Mgate;
    uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
    return mcell != db0Mcell ? (uint16_t)dbgMcellType(mcell) : 0;
}

/* The first master port the term's terminal suggests whose type the test accepts. */
template <class Test>
static uint16_t lsTermSuggests(uint32_t term, Test &&test)
{
    // A term without a master terminal starts the loop at db0Sugg, so the answer is db0Mport and
    // the test is never called.
    uint16_t mterm = dboMtermTerm(term);
    for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (mport != db0Mport && test(mport)) return mport;
    }
    return db0Mport;
}

/* A block name or version that would lead out of the installation's folders. */
static bool lsUnsafeNamePart(const char *text)
{
    // The ".." test is a plain substring match: a version such as "1..2" is caught as well as
    // "../x", while single dots as in "1.2" pass.
    return strchr(text, '/') || strchr(text, '\\') || strstr(text, "..");
}

static std::string lsLowered(const char *text)
{
    std::string out(text);
    // The cast keeps characters above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char &c : out) c = (char)tolower((unsigned char)c);
    return out;
}

/* ---- file names ---- */

void lsDesignIniPath(char *path, size_t size)
{
    // The folder goes before the extension, so a dot in a folder name is not taken for the
    // extension's. "runs.1/top" becomes "top" and then "top.ini"; cutting at the last dot first
    // would leave "runs". Only the last extension is dropped: "a.b.chip" gives "a.b.ini".
    std::string name = lsLoadFileName();
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    utSnprintf(path, size, "%s.ini", name.c_str());
}

/* INSTALL/PART/PART.ini and INSTALL/PART/ZEB/ZEB.ini. */
static void lsPartIniPath(const char *part, char *path, size_t size)
{
    char folder[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    utSnprintf(path, size, "%s/%s/%s.ini", folder, part, part);
}

static void lsBlockIniPath(const char *part, const char *block, char *path, size_t size)
{
    char folder[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    utSnprintf(path, size, "%s/%s/%s/%s.ini", folder, part, block, block);
}

static bool lsReadable(const char *path)
{
    // The file is opened only to learn whether it can be read and is closed at once, so no handle
    // outlives the test.
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) return false;
    utFclose(file);
    return true;
}

void lsZebFileName(const char *userPart, const char *package, char *version, size_t versionSize, char *path,
                   size_t pathSize)
{
    // The block name starts empty so that the part ini is asked when there is no design ini.
    // ZEBVersion is read into its own buffer because an empty entry must not wipe the version the
    // caller passed in.
    char designIni[UT_TEXT_SIZE], block[UT_TEXT_SIZE] = "", ini[UT_TEXT_SIZE], text[UT_TEXT_SIZE];
    lsDesignIniPath(designIni, sizeof designIni);
    if (lsReadable(designIni)) {
        utGetPrivateProfileString("design", "ZEBName", "", block, sizeof block, designIni);
        utGetPrivateProfileString("design", "ZEBVersion", "", text, sizeof text, designIni);
        if (text[0]) utSnprintf(version, versionSize, "%s", text);
    }
    // The block has to be settled before the version, since the path of the block ini used below
    // is built from the block name.
    if (!block[0]) {
        lsPartIniPath(userPart, ini, sizeof ini);
        utGetPrivateProfileString("PartInfo", "Latest", "", block, sizeof block, ini);
    }
    if (!version[0]) {
        lsBlockIniPath(userPart, block, ini, sizeof ini);
        // The size is narrowed to 16 bits for this call, so the caller's version buffer must be
        // smaller than 65536 bytes for its size to arrive unchanged.
        utGetPrivateProfileString(package, "Latest", "", version, (uint16_t)versionSize, ini);
    }
    char folder[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    // With part "p1", block "b1", version "1.2" and package "q208" the path ends in
    // "p1/b1/1.2/q208.zeb". It is composed before the names are tested because the error message
    // prints it.
    utSnprintf(path, pathSize, "%s/%s/%s/%s/%s.zeb", folder, userPart, block, version, package);
    if (lsUnsafeNamePart(block) || lsUnsafeNamePart(version)) utError("lsSwitchInputFile: Cannot open file %s", path);
}

/* ---- statements of the block design document ---- */

void lsSetPartZebName(const char *name) { dbsPartZebName(dbPart, dbBuildSym(name)); }

void lsSetPartZebVersion(const char *version) { dbsPartZebVer(dbPart, dbBuildSym(version)); }

/* The cell of a cell name of an area. */
static uint16_t lsAreaCell(const char *name)
{
    uint16_t cell = dbqCellName(name);
    if (cell == db0Cell) lsZebRefuse("There  is no cell %s", name);
    return cell;
}

/* The IO cell of a pin name of an area; a pin without a cell is refused unless allowed. */
static uint16_t lsAreaPinCell(const char *name, bool cellless)
{
    uint16_t pin = dbqPinName(name);
    if (pin == db0Pin) lsZebRefuse("There is no pin %s", name);
    uint16_t cell = dbfPinICell(pin);
    // A pin that exists but has no cell yields db0Cell only when cellless is set. Callers that
    // pass false can use the result as a real cell without testing it.
    if (cell == db0Cell && !cellless) lsZebRefuse("Pin %s has no cell", name);
    return cell;
}

// Each kind turns its two corner names into cells, by cell name or through pins, and only then is
// the area built. Because lsZebRefuse does not return, an unknown kind or a bad name never reaches
// fwBuildZebArea with a half-filled pair.
int32_t lsSetZebArea(uint32_t areaType, const char *beginName, const char *endName)
{
    if (!dbIsUserFirmZeb()) lsZebRefuse("This operation is allowed only in User mode");
    uint16_t begin = db0Cell, end = db0Cell;
    switch (areaType) {
    case LS_ZEB_AREA_LOGIC:
        begin = lsAreaCell(beginName);
        end = lsAreaCell(endName);
        break;
    case LS_ZEB_AREA_BIDIR:
    case LS_ZEB_AREA_INPUT:
    case LS_ZEB_AREA_CLOCK:
        begin = lsAreaPinCell(beginName, false);
        end = lsAreaPinCell(endName, false);
        break;
    case LS_ZEB_AREA_RAM:
        // The part is tested before the names are looked up, so a part without RAM gets this
        // message and not one about a missing cell.
        if (!dbgPartIsRam(dbPart)) lsZebRefuse("Ram area cannot be set in the non-ram part");
        begin = lsAreaCell(beginName);
        end = lsAreaCell(endName);
        break;
    case LS_ZEB_AREA_PLL:
    case LS_ZEB_AREA_PLL2: {
        const char *names[2] = {beginName, endName};
        uint16_t cells[2];
        for (int i = 0; i < 2; i++) {
            // Pins without a cell are let through here, so either corner of a PLL area may reach
            // fwBuildZebArea as db0Cell. A pin that does have a cell must sit on a PLL clock pad.
            cells[i] = lsAreaPinCell(names[i], true);
            if (cells[i] != db0Cell && !dbtCellIsPLLClockPad(cells[i])) lsZebRefuse("Pin %s has no cell", names[i]);
        }
        begin = cells[0];
        end = cells[1];
        break;
    }
    case LS_ZEB_AREA_VMB:
        if (!dbgPartIsMulvane(dbPart)) lsZebRefuse("VMB area cannot be set in the non-vmb part");
        begin = lsAreaCell(beginName);
        end = lsAreaCell(endName);
        break;
    default:
        lsZebRefuse("Unknown cell type");
    }
    return fwBuildZebArea(areaType, begin, end);
}

/* The block net and its block port linked both ways. */
static void lsLinkZebNetPort(uint32_t zebNet, uint16_t zebPort)
{
    dbiZebNetZebPort(zebNet, zebPort);
}

// The port decides the form of the term. Without one, a block net and a block port are made with
// nothing behind them; with one, the port is checked first and the block net is then tied to the
// design net, or marked unconnected when no net is given. Either way the net and port are linked,
// which is how lsConnectZebTerm later gets from a term name to its block net.
void lsBuildZebTerm(uint32_t firmZeb, uint32_t port, uint32_t net, const char *termName)
{
    if (port == db0Port) {
        lsZebCheck(!dbtNetExists(net), "!dbtNetExists(designNet)");
        uint32_t zebNet = dbBuildZebNet(db0Net, termName);
        dbsZebNetUnconnected(zebNet, 1);
        // The block port is built even though no device port stands behind it. Without the pair,
        // lsConnectZebTerm would not find the term and would report a corrupted library instead of
        // accepting the connection.
        lsLinkZebNetPort(zebNet, dbBuildZebPort(firmZeb, db0Port));
        return;
    }
    uint16_t cell = dboCellPort(port);
    if (cell == db0Cell) lsZebRefuse("Invalid port (has no cell)");
    // Net and port are named separately in the statement, so they are compared here: the port must
    // already lie on that very net.
    if (net != db0Net && dboNetPort(port) != net)
        lsZebRefuse("The net %s does not own the port %s.%s", dbSymText(dbgNetNameSym(net)),
                    dbSymText(dbgCellNameSym(cell)), dbSymText(dbgMportNameSym(dboMportPort(port))));
    if (!dbIsUserFirmZeb()) lsZebRefuse("Loading zeb part is allowed only in the user mode");
    uint16_t mcell = dboMcellCell(cell);
    // Type 10 is the RAM master cell, the same number as LS_ZEB_AREA_RAM.
    if (mcell != db0Mcell && dbgMcellType(mcell) == 10 && !dbgPartIsRam(dbPart))
        lsZebRefuse("Cannot have RAM zeb area in a non-RAM part");
    uint32_t zebNet;
    if (net == db0Net) {
        zebNet = dbBuildZebNet(db0Net, termName);
        dbsZebNetUnconnected(zebNet, 1);
    } else {
        // A net has room for one block net reference, so a second term on the same net ends the
        // load here instead of replacing the first. The test on the port below keeps the same
        // one-to-one rule for block ports.
        lsZebCheck(dbNet_fZebNet[net] == db0ZebNet, "!dbtZebNetExists(dbfNetZebNet(net))");
        zebNet = dbBuildZebNet(net, termName);
    }
    lsZebCheck(dbqZebPortPort(port) == db0ZebPort, "!dbtZebPortExists(dbqZebPortPort(port))");
    lsLinkZebNetPort(zebNet, dbBuildZebPort(firmZeb, port));
}

// The loops walk the whole database and do not ask where an object came from. This must therefore
// run after the block's netlist is complete and before the first user object is built, or user
// gates and nets would be marked as the block's too. lsMergePadGate later depends on these marks
// to tell the two sides apart.
void lsEndZebDesign(void)
{
    /* the deciphered bytes are wiped when the input returns from the block's file */
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route))
        dbsRouteFirmZeb(route, 1);
    for (uint16_t mgate = dbMainBlock.MgateFirst; mgate != db0Mgate; mgate = dbnMgate_(mgate))
        dbsMgateFirmZeb(mgate, 1);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) dbsNetFirmZeb(net, 1);
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        dbsGateFirmZeb(gate, 1);
        // Only cells that hold a gate get BlankZone 1; fwInvertBlankZones later turns the marking
        // round.
        uint16_t cell = dboCellGate(gate);
        if (cell != db0Cell) dbsCellBlankZone(cell, 1);
    }
    for (uint16_t block = dbMainBlock.BlockFirst; block != db0Block; block = dbnBlock_(block)) {
        dbsBlockFirmZeb(block, 1);
        dbsBlockFixed(block, 1);
    }
    // A first pass finds out whether any grade was overridden, because without one all grades must
    // stay. With grades 1, 2 and 3 and only 2 overridden, 1 and 3 are destroyed; with none
    // overridden, all three remain.
    bool anyOverridden = false;
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
        if (dbgGradeOverriden(g)) anyOverridden = true;
    if (!anyOverridden) return;
    for (uint16_t g = dbMainBlock.GradeFirst, next; g != db0Grade; g = next) {
        // The successor is fetched before the grade may be destroyed, as it could not be read from
        // the grade afterwards.
        next = dbnGrade_(g);
        if (!dbgGradeOverriden(g)) dbdGrade(g);
    }
}

/* ---- the user design's side ---- */

[[noreturn]] void lsZebLibraryCorrupted(void)
{
    char phone[GD_SUPPORT_AREA], email[GD_SUPPORT_AREA];
    utIniGetString(GD_SUPPORT_SECTION, "SupportPhone", "", phone, sizeof phone);
    utIniGetString(GD_SUPPORT_SECTION, GD_SUPPORT_KEY, GD_SUPPORT_DEFAULT, email, sizeof email);
    utError("Your library may have been corrupted.\nPlease contact Halvorn Technical Hotline for assistance.\n(%s, %s)",
            phone, email);
}

/* The database's destroys take the names along (gate-name table, Sym). */
void lsZebDestroyGate(uint16_t gate) { dbdGate(gate); }

void lsZebDestroyNet(uint32_t net) { dbdNet(net); }

/* The IP port of a pad cell, the port through which a block pad port reaches the outside. */
static bool lsIsPadInputMport(uint16_t mport)
{
    uint32_t type = dbgMportType(mport);
    return type == DB_MPORT_BIDIR_IP || type == DB_MPORT_INPUT_IP || type == DB_MPORT_CLOCK_IP;
}

/* The block net already passes through a block input buffer. */
static bool lsPassesZebIBuffer(uint32_t net)
{
    // Two conditions must meet on the same term: its gate is flagged as a block input buffer, and
    // its terminal suggests a master port with a direction other than 0. A term on a direction 0
    // port of such a gate does not count.
    for (uint32_t term = dbfNetTerm(net); term != db0Term; term = dbnNetTerm(term)) {
        uint16_t gate = dboGateTerm(term);
        if (gate == db0Gate || !dbgGateZebIBuffer(gate)) continue;
        if (lsTermSuggests(term, [](uint16_t mport) { return dbgMportDirection(mport) != 0; }) != db0Mport)
            return true;
    }
    return false;
}

/* The term put on the net, listed there unless the net is a supply. */
static void lsZebMoveTerm(uint32_t from, uint32_t to, uint32_t term)
{
    // A supply net keeps no term list, so there is nothing to unlink when the term comes from one.
    if (!lsZebIsSupply(from)) dbrNetTerm(from, term);
    lsConnectTermToNet(to, term);
}

static void lsZebMovePort(uint32_t from, uint32_t to, uint32_t port)
{
    // For a supply only the port's own net reference is cleared or set, while for other nets the
    // port is also taken from or put into the net's list. The two ends are handled separately, so
    // a port can move between a supply and an ordinary net in either direction.
    if (!lsZebIsSupply(from)) dbrNetPort(from, port);
    else dbsPortoNet(port, db0Net);
    if (lsZebIsSupply(to)) dbsPortoNet(port, to);
    else dbiNetPort(to, port);
}

/* Routes, borts, block attributes of one net moved to another; a supply net destroys the routes. */
static void lsZebMoveRest(uint32_t from, uint32_t to)
{
    // Borts and routes are gathered before they are moved, because moving one changes the list
    // links the walk would follow next.
    std::vector<uint32_t> borts, routes;
    for (uint32_t b = dbfNetBort(from); b != db0Bort; b = dbnNetBort(b)) borts.push_back(b);
    for (uint32_t b : borts) {
        dbrNetBort(from, b);
        dbiNetBort(to, b);
    }
    for (uint32_t r = dbfNetRoute(from); r != db0Route; r = dbnNetRoute(r)) routes.push_back(r);
    for (uint32_t r : routes) {
        dbrNetRoute(from, r);
        if (lsZebIsSupply(to)) {
            uint32_t wire = dboWireRoute(r);
            uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
            // The route leaves its bundle before it is destroyed, so that the bundle's list does
            // not keep a destroyed route.
            if (bund != db0Bund) dbrBundRoute(bund, r);
            dbdRoute(r);
        } else {
            dbiNetRoute(to, r);
        }
    }
    // Attributes point at their net and are not reached from it here, so the whole attribute list
    // is searched for those of the old net.
    for (uint32_t a = dbMainBlock.ZebAttributeFirst; a != db0ZebAttribute; a = dbnZebAttribute_(a))
        if (dbgZebAttributeNet(a) == from) dbsZebAttributeNet(a, to);
}

// Finds the block net behind the term name, puts a buffer in between if the user net needs one,
// then empties the block net into the user net: terms, ports, borts, routes and attributes. Last,
// the block net record is pointed at the user net. The mark for the optimizer and the choice of
// buffer read the block net's lists, so both must come before the terms are moved.
bool lsConnectZebTerm(uint32_t net, uint32_t firmZeb, const char *termName)
{
    uint16_t zebPort = dbqZebPortFirmZebNetName(firmZeb, termName);
    uint32_t zebNet = zebPort != db0ZebPort ? dboZebNetZebPort(zebPort) : db0ZebNet;
    if (zebNet == db0ZebNet) {
        utWarning("There is no ZEB term %s", termName);
        lsZebLibraryCorrupted();
    }
    // Despite its name this is a net, the one inside the block. When it is db0Net the term was
    // declared unconnected: there is nothing to merge, and marking the user net is enough.
    uint32_t block = dboNetZebNet(zebNet);
    if (block == db0Net) {
        dbsNetConnectsFirm(net, 1);
        dbsNetFirmZeb(net, 1);
        return true;
    }
    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    // Only while the logic optimizer has version 0 does a term suggesting an HSCKMUX_IC port of
    // direction 1 set bit 0x04 on the user net. The other flags are kept, and the mark goes on the
    // net as passed in, before a buffer may replace it.
    if (optimizer != db0Tool && dbgToolVersion(optimizer) == 0)
        for (uint32_t term = dbfNetTerm(block); term != db0Term; term = dbnNetTerm(term))
            if (lsTermSuggests(term, [](uint16_t m) { return dbgMportDirection(m) == 1 && dbgMportType(m) == DB_MPORT_HSCKMUX_IC; }) !=
                db0Mport)
                dbsNetFlags(net, (uint8_t)(dbgNetFlags(net) | 0x04));

    uint32_t port = dboPortZebPort(zebPort);
    bool padPort = port != db0Port && dboMportPort(port) != db0Mport &&
                   (lsIsPadInputMport(dboMportPort(port)) || dbgMportType(dboMportPort(port)) == DB_MPORT_CLOCKB_IP);
    // A buffer is needed only if all of these hold: the net is no supply, it already carries a
    // block net, the term is not on a pad or CLOCKB port, and the block net has no input buffer
    // yet. From here on net means the new net, so everything below merges into that. For example,
    // a second plain term on "clk" ends up on "clk_buf1" and leaves the reference of "clk"
    // untouched.
    if (!lsZebIsSupply(net) && dbNet_fZebNet[net] != db0ZebNet && !padPort && !lsPassesZebIBuffer(block))
        net = lsInsertZebBuffer(net, dbqNetDriverPort(block) == db0Port);
    dbsNetConnectsFirm(net, 1);
    dbsNetFirmZeb(net, 1);

    std::vector<uint32_t> terms, ports;
    for (uint32_t t = dbfNetTerm(block); t != db0Term; t = dbnNetTerm(t)) terms.push_back(t);
    for (uint32_t t : terms) {
        // Every term on the block net must belong to a gate of this same block instance; anything
        // else means the data do not fit together.
        lsZebCheck(dboFirmZebGate(dboGateTerm(t)) == firmZeb, "firm == dboFirmZebGate(dboGateTerm(term))");
        lsZebMoveTerm(block, net, t);
    }
    for (uint32_t p = dbfNetPort(block); p != db0Port; p = dbnNetPort(p)) ports.push_back(p);
    for (uint32_t p : ports) lsZebMovePort(block, net, p);
    lsZebMoveRest(block, net);

    dbsZebNetoNet(zebNet, net);
    // The emptied block net is not destroyed here, as the record keeps it as its original net.
    dbsZebNetoOriginalNet(zebNet, block);
    dbNet_fZebNet[net] = zebNet;
    dbsNetClock(block, 0);
    return true;
}

/* The master port of the master cell by name (asserted). */
static uint16_t lsMportNamed(uint16_t mcell, const char *name)
{
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
        if (strcmp(dbSymText(dbgMportNameSym(m)), name) == 0) return m;
    lsReportError("Port type %s not found on cell type %s in part %s", name, dbSymText(dbgMcellNameSym(mcell)),
                  dbSymText(dbgPartNameSym(dbPart)));
}

/* The buffer's gate type, made once on the LOGIC master cell. */
static uint16_t lsZebBufferMgate(void)
{
    // The name lookup makes repeated calls share one gate type, so the terminals and suggestions
    // below are built once only.
    uint16_t mgate = dbqMgateName("SZEBBUFF");
    if (mgate != db0Mgate) return mgate;
    uint16_t logic = db0Mcell;
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell && logic == db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == 1) logic = m;
    if (logic == db0Mcell)
        lsReportError("Part %s has no LOGIC cell for the block buffer", dbSymText(dbgPartNameSym(dbPart)));
    mgate = dbBuildMgate("SZEBBUFF", logic);
    struct Terminal {
        const char *name;
        int tie; /* 0 none, 1 VCC, 2 GND */
        const char *ports[3];
    };
    // A is the input and Q the output; the other two terminals hold the remaining listed ports of
    // the logic cell at fixed levels. Unused places in a row are null and skipped: GND gives three
    // suggestions (A2, A4, A6), VCC two (A3, A5).
    static const Terminal terminals[] = {
        {"A", 0, {"A1", nullptr, nullptr}},
        {"Q", 0, {"AZ", nullptr, nullptr}},
        {"VCC", 1, {"A3", "A5", nullptr}},
        {"GND", 2, {"A2", "A4", "A6"}},
    };
    for (const Terminal &t : terminals) {
        uint32_t tied = t.tie == 1 ? lsZebVcc() : t.tie == 2 ? lsZebGnd() : db0Net;
        uint16_t mterm = dbBuildMterm(t.name, mgate, tied);
        for (const char *p : t.ports)
            if (p) dbBuildSugg(mterm, lsMportNamed(logic, p));
    }
    return mgate;
}

// The new net is returned in both cases and is the one the block's terms go to; noDriver only sets
// the buffer's direction. When true, the user net feeds A and Q drives the new net; when false,
// the new net feeds A and Q drives the user net.
uint32_t lsInsertZebBuffer(uint32_t net, bool noDriver)
{
    uint16_t mgate = lsZebBufferMgate();
    /* a copy: building the gate's name may move the symbol pool */
    std::string base = dbSymText(dbgNetNameSym(net));
    char name[UT_TEXT_SIZE];
    // Gate and net names are searched separately, so their numbers can differ. If a gate
    // "clk_buf1" exists but no such net, the gate becomes "clk_buf2" and the net "clk_buf1".
    for (int k = 1;; k++) {
        utSnprintf(name, sizeof name, "%s_buf%d", base.c_str(), k);
        if (dbqGateName(name) == db0Gate) break;
    }
    uint16_t gate = laBuildGate(name, mgate);
    for (int k = 1;; k++) {
        utSnprintf(name, sizeof name, "%s_buf%d", base.c_str(), k);
        if (dbqNetName(name) == db0Net) break;
    }
    uint32_t buffered = laBuildNet(name);
    uint32_t a = lsGateTermOfMterm(gate, lsGateMtermByName(gate, "A"));
    uint32_t q = lsGateTermOfMterm(gate, lsGateMtermByName(gate, "Q"));
    lsZebCheck(a != db0Term && q != db0Term, "dbtTermExists(term)");
    lsConnectTermToNet(noDriver ? net : buffered, a);
    lsConnectTermToNet(noDriver ? buffered : net, q);
    return buffered;
}

/* The pad input term of a pad gate (BIDIR, INPUT or CLOCK), none for other gates. */
static uint32_t lsPadInputTerm(uint16_t gate)
{
    // Types 2, 3 and 6 are BIDIR, INPUT and CLOCK, as in the area kinds.
    uint16_t type = lsMcellTypeOfGate(gate);
    if (type != 2 && type != 3 && type != 6) return db0Term;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (lsTermSuggests(t, lsIsPadInputMport) != db0Mport) return t;
    return db0Term;
}

/* Takes the gate's terms off their nets (supplies keep no list) and destroys the gate. */
static void lsRemoveGate(uint16_t gate)
{
    std::vector<uint32_t> terms;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) terms.push_back(t);
    for (uint32_t t : terms) {
        uint32_t on = dboNetTerm(t);
        if (on != db0Net && !lsZebIsSupply(on)) dbrNetTerm(on, t);
    }
    lsZebDestroyGate(gate);
}

/* A user pad gate in front of a block pad gate: the user's net takes the block's pad net. */
static bool lsMergePadGate(uint16_t gate, uint16_t *skip)
{
    // The pattern sought is net M, user pad gate P, net N, then this block pad gate. P is taken
    // out and N is merged into M, so the block's pad gate sits directly on the user's outer net.
    // Nothing is changed until all the tests have passed, so a false return leaves the netlist as
    // it was.
    uint32_t padTerm = lsPadInputTerm(gate);
    if (padTerm == db0Term) return false;
    uint32_t n = dboNetTerm(padTerm);
    if (n == db0Net || lsZebIsSupply(n)) return false;
    uint32_t terms[2], count = 0;
    for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) {
        // Only the first two terms are stored while the count goes on, so a longer net cannot
        // overrun the array and is still recognised as having more than two.
        if (count < 2) terms[count] = t;
        count++;
    }
    if (count != 2) return false;
    uint32_t other = terms[0] == padTerm ? terms[1] : terms[0];
    uint16_t p = dboGateTerm(other);
    uint32_t pPad = lsPadInputTerm(p);
    // If the other term has no gate, lsPadInputTerm has already answered db0Term. The marks from
    // lsEndZebDesign then decide the roles: this gate must be the block's and P must not be.
    if (pPad == db0Term || !dbgGateFirmZeb(gate) || dbgGateFirmZeb(p)) return false;
    uint32_t m = dboNetTerm(pPad);
    // With M equal to N the merge would move a net into itself and then destroy it.
    if (m == db0Net || m == n) return false;
    lsZebCheck(dbgNetConnectsFirm(n) != 0, "dbtNetConnectsFirm(intermediateNet)");
    /* P's terms, the ports of its cell and the borts of its terms leave N and M */
    uint16_t pCell = dboCellGate(p);
    for (uint32_t t = dbfGateTerm(p); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t on = dboNetTerm(t);
        if (on == n || on == m) dbrNetTerm(on, t);
    }
    // The ports of P's cell and the borts of its terms must go before the merge, or those on N
    // would be carried over to M and outlive the gate they belong to.
    for (uint32_t on : {n, m}) {
        std::vector<uint32_t> ports, borts;
        for (uint32_t port = dbfNetPort(on); port != db0Port; port = dbnNetPort(port))
            if (pCell != db0Cell && dboCellPort(port) == pCell) ports.push_back(port);
        for (uint32_t b = dbfNetBort(on); b != db0Bort; b = dbnNetBort(b)) {
            uint32_t term = dboTermBort(b);
            if (term != db0Term && dboGateTerm(term) == p) borts.push_back(b);
        }
        for (uint32_t port : ports) dbrNetPort(on, port);
        for (uint32_t b : borts) dbrNetBort(on, b);
    }
    std::vector<uint32_t> list;
    for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) list.push_back(t);
    for (uint32_t t : list) lsZebMoveTerm(n, m, t);
    list.clear();
    for (uint32_t port = dbfNetPort(n); port != db0Port; port = dbnNetPort(port)) list.push_back(port);
    for (uint32_t port : list) lsZebMovePort(n, m, port);
    lsZebMoveRest(n, m);
    // The caller's loop has already fetched its next gate. If that is P, the loop is moved on past
    // it now, while P's link can still be read.
    if (*skip == p) *skip = dbnGate_(p);
    lsRemoveGate(p);
    // The block net record moves from N to M along with the contents, and N's reference is cleared
    // before N is destroyed. From then on the interface term is found on the user's outer net.
    uint32_t zebNet = dbNet_fZebNet[n];
    if (zebNet != db0ZebNet) {
        dbsZebNetoNet(zebNet, m);
        dbNet_fZebNet[m] = zebNet;
        dbNet_fZebNet[n] = db0ZebNet;
    }
    lsZebDestroyNet(n);
    dbsNetConnectsFirm(m, 1);
    dbsNetFirmZeb(m, 1);
    return true;
}

void lsFinishZebDesign(void)
{
    if (!dbIsUserFirmZeb()) return;
    for (uint16_t gate = dbMainBlock.GateFirst, next; gate != db0Gate; gate = next) {
        next = dbnGate_(gate);
        // The address of next is handed over because the merge may destroy the very gate the loop
        // would visit next.
        lsMergePadGate(gate, &next);
    }
    int unused = 0;
    char name[64];
    for (uint32_t firm = dbMainBlock.FirmZebFirst; firm != db0FirmZeb; firm = dbnFirmZeb_(firm)) {
        // Only unnamed instances advance the counter: with one named and two unnamed instances,
        // the latter become "unusedZeb1" and "unusedZeb2".
        if (dbgFirmZebInstName(firm) != db0Sym) continue;
        utSnprintf(name, sizeof name, "unusedZeb%d", ++unused);
        dbsFirmZebInstName(firm, dbBuildSym(name));
    }
    // The order matters, since the loop stops at the first tool with version 0. If both placer and
    // optimizer have version 0 but the router does not, only the placer is undone here.
    static const uint16_t undoOrder[] = {DB_TOOL_ROUTER, DB_TOOL_PLACER, DB_TOOL_LOGIC_OPTIMIZER};
    for (uint16_t type : undoOrder) {
        uint16_t tool = dbqToolOfType(type);
        if (tool != db0Tool && dbgToolVersion(tool) == 0) {
            fwUndoTool(tool);
            break;
        }
    }
}

/* ---- a gate of a block not read yet ---- */

bool lsPartHasZebSymbol(const char *partName, const char *name)
{
    char ini[UT_TEXT_SIZE], symbols[UT_TEXT_SIZE];
    lsPartIniPath(partName, ini, sizeof ini);
    utGetPrivateProfileString("PartInfo", "Symbols", "", symbols, sizeof symbols, ini);
    // Both sides are lowered before the search. A missing Symbols entry reads as empty text, in
    // which no non-empty name is found.
    return lsLowered(symbols).find(lsLowered(name)) != std::string::npos;
}

bool lsDesignIniNamesZeb(const char *name)
{
    char ini[UT_TEXT_SIZE], block[UT_TEXT_SIZE];
    lsDesignIniPath(ini, sizeof ini);
    utGetPrivateProfileString("design", "ZEBName", "", block, sizeof block, ini);
    return strcasecmp(block, name) == 0;
}

void lsWriteDesignIni(const char *blockName)
{
    char ini[UT_TEXT_SIZE], blockIni[UT_TEXT_SIZE], latest[UT_TEXT_SIZE];
    lsDesignIniPath(ini, sizeof ini);
    uint16_t pack = dbgDesignPack(dbDesign);
    std::string part = lsLowered(dbSymText(dbgPartNameSym(dbPart)));
    std::string package = pack != db0Pack ? lsLowered(dbSymText(dbgPackNameSym(pack))) : "";
    lsBlockIniPath(dbSymText(dbgPartNameSym(dbPart)), blockName, blockIni, sizeof blockIni);
    // The block ini is asked with the package name as the database holds it, while the values
    // written below are in lower case. If no Latest is found, ZEBVersion is written empty, and
    // lsZebFileName then falls back on its other sources for the version.
    utGetPrivateProfileString(pack != db0Pack ? dbSymText(dbgPackNameSym(pack)) : "", "Latest", "", latest,
                              sizeof latest, blockIni);
    utWritePrivateProfileString("design", "Part", part.c_str(), ini);
    utWritePrivateProfileString("design", "Package", package.c_str(), ini);
    utWritePrivateProfileString("design", "ZEBName", lsLowered(blockName).c_str(), ini);
    utWritePrivateProfileString("design", "ZEBVersion", latest, ini);
    for (const char *key : {"VFileName", "VQFileName", "SDFFileName", "TFFileName", "LIBFileName"})
        utWritePrivateProfileString("kxsimopt", key, "", ini);
}

void lsRestartLoad(void)
{
    // This counter keeps a design ini that never leads to the wanted block from sending the load
    // round for ever.
    if (lsRestartCount > 0) {
        char ini[UT_TEXT_SIZE];
        lsDesignIniPath(ini, sizeof ini);
        utError("lsRestartLoad: the design ini %s does not name a block the part can load; the load is not "
                "restarted again",
                ini);
    }
    // The flag is set before the jump because control does not come back here; it tells the
    // receiving side that a restart is wanted. The endless loop after the jump keeps the promise
    // of [[noreturn]] to the compiler.
    lsRestartFlag = 1;
    utLongjmp();
    for (;;) {
    }
}

// Four outcomes in order: the block is loaded and takes the gate's name as its instance name; the
// part does not list the name, which is an error; the design ini names another block, so it is
// rewritten and the load restarted; or the ini already names this block but the load did not bring
// it, which is a mismatch. The ini test has to precede the restart, as restarting with an
// unchanged ini would give the same result.
void lsLogicalGateZebMaster(const char *gateName, const char *masterName)
{
    uint32_t firm = dbqFirmZebName(masterName);
    if (firm != db0FirmZeb) {
        dbsFirmZebInstName(firm, dbBuildSym(gateName));
        return;
    }
    std::string part = dbSymText(dbgPartNameSym(dbPart));
    if (!lsPartHasZebSymbol(part.c_str(), masterName)) lsReportError("Invalid Gate type %s encountered", masterName);
    if (!lsDesignIniNamesZeb(masterName)) {
        lsWriteDesignIni(masterName);
        lsRestartLoad();
    }
    uint32_t first = dbMainBlock.FirmZebFirst;
    utWarning("Error : Mismatch in Zeb symbol name, Expected \"%s\", Found \"%s\"",
              first != db0FirmZeb && dbgFirmZebName(first) != db0Sym ? dbSymText(dbgFirmZebName(first)) : "",
              masterName);
    lsZebLibraryCorrupted();
}

/* ---- design mode ---- */

void fwInvertBlankZones(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell) continue;
        switch (dbgMcellType(mcell)) {
        case 2:
            // This break leaves the switch, so a BIDIR cell without a pin keeps its BlankZone; one
            // with a pin falls through to the inversion.
            if (dboPinICell(cell) == db0Pin) break;
            [[fallthrough]];
        case 1: case 3: case 6: case 10: case 22: case 23: case 24: case 27: case 28: case 36: case 37:
            dbsCellBlankZone(cell, dbgCellBlankZone(cell) == 0 ? 1 : 0);
            break;
        default:
            break;
        }
    }
}

/* ---- parser actions of the block design document (lsstate.h) ---- */

void lsZebGrade(uint32_t name, uint32_t description, uint32_t master)
{
    std::string newName = lsTake(name), desc = lsTake(description), old = lsTake(master);
    // The order changes here: the statement gives the new name first, but the call takes the
    // existing grade's name first.
    dbOverrideGrade(old.c_str(), newName.c_str(), desc.c_str());
}

void lsZebAreaLine(uint16_t kind, uint32_t begin, uint32_t end)
{
    std::string first = lsTake(begin), second = lsTake(end);
    lsSetZebArea(kind, first.c_str(), second.c_str());
}

void lsZebTermLine(uint32_t name, uint32_t net, uint32_t cell, uint32_t port)
{
    std::string term = lsTake(name);
    // A line without a cell declares an unconnected term, and its net and port arguments are not
    // looked at.
    if (cell == ls0String) {
        lsBuildZebTerm(lsCurrentFirmZeb, db0Port, db0Net, term.c_str());
        return;
    }
    uint32_t cellPort = lsPortRef(cell, port);
    std::string netName = lsTake(net);
    lsBuildZebTerm(lsCurrentFirmZeb, cellPort, dbqNetName(netName.c_str()), term.c_str());
}

void lsZebAttributeLine(uint16_t kind, uint32_t net, float value)
{
    std::string netName = lsTake(net);
    uint32_t id = dbqNetName(netName.c_str());
    // In user mode an unknown net is an error; otherwise the attribute is dropped without a
    // message.
    if (id == db0Net) {
        if (dbIsUserFirmZeb()) utError("Net \"%s\" not found ", netName.c_str());
        return;
    }
    // The first value of a kind on a net stays. If the same kind is given as 4 and later as 8 for
    // one net, the second line changes nothing.
    if (dbqZebAttributeNetType(id, kind) == db0ZebAttribute) dbBuildZebAttribute(kind, value, id);
}
