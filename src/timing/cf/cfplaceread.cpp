/*
** cfplaceread.cpp -- the reader's actions for placement, windows, pads,
** banks, net options, frozen gates, route priorities, part and package
** lines, comments and the embedded-block statements (cfreader.h), with
** the embedded-block operations.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cf/cfblocks.h"
#include "cf/cfpins.h"
#include "cf/cfportlist.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfstore.h"
#include "cf/cfwindows.h"
#include "db/dbblock.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ls/lszebarea.h"
#include "pa/paroute.h"

/* Net.Flags bits of the net-option statements. */
#define CF_NET_DONT_BUFFER 2u
// This bit is also read back: cfUseNetworkStatement takes it as the sign that the buffer was asked
// for before logic optimization.
#define CF_NET_GCLK_BUFFER 4u
#define CF_NET_DONT_USE_NETWORK 8u

/* The settings switch of window-based placement. */
#define CF_PLACER_SECTION "placer"
#define CF_WINDOW_KEY "windowbasedplacer"

/* The pull-down value that names none of TRUE and FALSE (level 0). */
#define CF_MSG_BAD_PULLDOWN "Invalid PullDown Value : \"%s\""

static std::string cfText(uint32_t sym) { return sym == db0Sym ? std::string() : std::string(dbSymText(sym)); }
static std::string cfNetText(uint32_t net) { return cfText(dbgNetNameSym(net)); }

static bool cfIsSupply(uint32_t net)
{
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

// Keywords compare without regard to case, so "true" and "TRUE" are the same value.
static bool cfSameText(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

/* The net of the name, or none with the level 1 warning. */
static uint32_t cfStatementNet(const std::string &name)
{
    // The warning is given here, so a caller that gets db0Net only has to return.
    uint32_t net = dbqNetName(name.c_str());
    if (net == db0Net) cfWarning(1, "Net \"%s\" not found ", name.c_str());
    return net;
}

/* ---- pins ---- */

static void cfPlaceOnPin(int inst, uint32_t netSym, uint16_t pin)
{
    std::string pinName = cfText(dbgPinNameSym(pin));
    uint16_t cell = dbfPinICell(pin);
    // A pin whose cell lies in the blank zone is usable only in design firm block mode. A pin
    // without a cell passes this test and is refused by cfPlacePin, which has its own warning for
    // it.
    if (cell != db0Cell && dbgCellBlankZone(cell) && !dbIsDesignFirmZeb()) {
        cfWarning(1, "Invalid Pin : \"%s\"", pinName.c_str());
        return;
    }
    cfPlacePin(pin, netSym, inst);
    std::string name = cfText(netSym);
    // cfPlacePin reports no result, so the line is stored even when it refused the placement with
    // a warning. The keyword has to match the inst flag, as that decides whether the name is read
    // as a gate or as a net.
    if (inst) cfAddConstraint(CF_KIND_PLACE_INST, "place -inst %-20s %10s", name.c_str(), pinName.c_str());
    else cfAddConstraint(CF_KIND_PLACE, "place %-20s %10s", name.c_str(), pinName.c_str());
}

void cfPlaceStatement(int inst, uint32_t net, uint32_t pinSym)
{
    std::string pinName = cfText(pinSym);
    // cfDesignPin is used rather than a direct lookup because it also copes with a design that has
    // no package yet.
    uint16_t pin = cfDesignPin(pinName.c_str());
    if (pin == db0Pin) {
        cfWarning(0, "Invalid Pin %s", pinName.c_str());
        return;
    }
    cfPlaceOnPin(inst, net, pin);
}

void cfPlaceNumberStatement(int inst, uint32_t net, double number)
{
    /* the fraction is dropped; numbers beyond an int name no pin */
    int io = number < 2147483647.0 ? (int)number : -1;
    uint16_t pack = dbgDesignPack(dbDesign);
    uint16_t pin = db0Pin;
    // Numbers name pins only in packages that are not grids, where the pin is called IO and the
    // number. 12.7 becomes 12 and then "IO12"; a negative number, or one too large for an int,
    // finds no pin.
    if (pack != db0Pack && !dbgPackIsGrid(pack) && io >= 0) {
        char name[32];
        utSnprintf(name, sizeof name, "IO%d", io);
        pin = cfDesignPin(name);
    }
    if (pin == db0Pin) {
        cfWarning(0, "Invalid Pin %d", io);
        return;
    }
    cfPlaceOnPin(inst, net, pin);
}

/* ---- blocks ---- */

/* The cell of the name outside the blank zone (inside it too in design
   firm block mode when allowed), or none with the level 1 warning. */
static uint16_t cfStatementCell(const std::string &name, bool blankAllowedInDesignMode)
{
    uint16_t cell = dbqCellName(name.c_str());
    bool blank = cell != db0Cell && dbgCellBlankZone(cell);
    // Two refusals share one warning: no cell of that name, and a cell in the blank zone.
    // Flip-flop placement passes true and may use the zone in design firm block mode; RAM and VMB
    // placement pass false and may not use it in either mode.
    if (cell == db0Cell || (blank && !(blankAllowedInDesignMode && dbIsDesignFirmZeb()))) {
        cfWarning(1, "Invalid Cell : \"%s\"", name.c_str());
        return db0Cell;
    }
    return cell;
}

void cfFFPlacementStatement(uint32_t netSym, uint32_t cellSym, uint32_t siteSym)
{
    std::string netName = cfText(netSym), cellName = cfText(cellSym), siteName = cfText(siteSym);
    // Site 0 stands for a statement that gave no site.
    uint16_t site = siteSym == db0Sym ? 0 : dbqCellSiteName(siteName.c_str());
    // The cell is checked before the net, and the first failure ends the statement, so one bad
    // statement gives one of the two warnings and stores no line.
    uint16_t cell = cfStatementCell(cellName, true);
    if (cell == db0Cell) return;
    uint32_t net = cfStatementNet(netName);
    if (net == db0Net) return;
    cfPlaceFF(net, cell, site);
    // The stored line carries a site column only when the statement had one, so that reading it
    // back gives the same form.
    if (siteSym != db0Sym)
        cfAddConstraint(CF_KIND_FFPLACEMENT, "ffplacement %-20s %-18s %-2s", netName.c_str(), cellName.c_str(),
                        siteName.c_str());
    else cfAddConstraint(CF_KIND_FFPLACEMENT, "ffplacement %-20s %-18s", netName.c_str(), cellName.c_str());
}

void cfBlockPlacementStatement(bool vmb, uint32_t netSym, uint32_t cellSym)
{
    std::string netName = cfText(netSym), cellName = cfText(cellSym);
    uint16_t cell = cfStatementCell(cellName, false);
    if (cell == db0Cell) return;
    uint32_t net = cfStatementNet(netName);
    if (net == db0Net) return;
    // Both kinds share the checks above and differ only in the placing call, the keyword and the
    // kind of the stored line.
    if (vmb) {
        cfPlaceVmb(net, cell);
        cfAddConstraint(CF_KIND_PLACEVMB, "placevmb %-20s %-18s", netName.c_str(), cellName.c_str());
    } else {
        cfPlaceRam(net, cell);
        cfAddConstraint(CF_KIND_PLACERAM, "placeram %-20s %-18s", netName.c_str(), cellName.c_str());
    }
}

void cfWindowStatement(uint32_t moduleSym, uint32_t cell1Sym, uint32_t cell2Sym)
{
    // Unless the setting is exactly 1 the statement is dropped without a warning, and no line is
    // stored for it.
    if (utIniGetInt(CF_PLACER_SECTION, CF_WINDOW_KEY, 0) != 1) return;
    // Both checks run before either result is tested, so a bad window does not keep the module
    // name from being checked in the same pass.
    bool window = cfCheckWindow(cell1Sym, cell2Sym);
    bool module = cfCheckModule(moduleSym);
    if (!window || !module) return;
    // Each accepted statement gets a module record of its own, even when its window already
    // exists; only the window is shared.
    uint32_t m = dbcModuleFreeFirst();
    dbsModuleNameSym(m, moduleSym);
    uint32_t w = cfFindWindow(moduleSym, cell1Sym, cell2Sym);
    // A new window is filled in completely before cfAddOverlappedAreas is called on it, and only
    // then is the module attached. An existing window skips all this, so its overlaps are not
    // added a second time.
    if (w == db0Wind) {
        uint16_t c1 = dbqCellName(cfText(cell1Sym).c_str()), c2 = dbqCellName(cfText(cell2Sym).c_str());
        uint8_t x1, y1, x2, y2;
        cfCornerRect(c1, c2, &x1, &y1, &x2, &y2);
        w = dbcWindFreeFirst();
        dbsWindCell1(w, c1);
        dbsWindCell2(w, c2);
        dbsWindX1(w, x1);
        dbsWindY1(w, y1);
        dbsWindX2(w, x2);
        dbsWindY2(w, y2);
        dbsWindmarked(w, 0);
        // Both corners belong to the window: from (2,3) to (5,4) it is 4 columns by 2 rows, a size
        // of 8.
        dbsWindSize(w, (uint16_t)((x2 - x1 + 1) * (y2 - y1 + 1)));
        cfAddOverlappedAreas(w);
    }
    dbiWindModule(w, m);
    cfAddConstraint(CF_KIND_WINDOW, "window_in_placer  %-20s %10s %10s", cfText(moduleSym).c_str(),
                    cfText(cell1Sym).c_str(), cfText(cell2Sym).c_str());
}

/* ---- pads and banks ---- */

/*
** A pad option of a net: the value as decoded (0 refuses it, level 0, with
** the message naming the value), the net, the setter and the stored line.
*/
static void cfPadOptionStatement(uint32_t netSym, uint32_t valueSym, uint32_t value, const char *invalid,
                                 void (*set)(uint32_t, uint32_t), uint32_t kind, const char *keyword)
{
    std::string netName = cfText(netSym), valueName = cfText(valueSym);
    // The value is judged before the net is looked up, so a statement with both wrong reports the
    // value. The invalid text is a format that must take exactly one string.
    if (value == 0) {
        cfWarning(0, invalid, valueName.c_str());
        return;
    }
    uint32_t net = cfStatementNet(netName);
    if (net == db0Net) return;
    set(net, value);
    // The setter returns nothing, so the line is stored as written even when the setter only
    // warned, for instance because the router has already run.
    cfAddConstraint(kind, "%s %-20s %10s", keyword, netName.c_str(), valueName.c_str());
}

void cfPadStandardStatement(uint32_t netSym, uint32_t standardSym)
{
    // The lookup returns 0 for a name it does not know, which is the refusal value of
    // cfPadOptionStatement.
    cfPadOptionStatement(netSym, standardSym, dbqIOStandardName(cfText(standardSym).c_str()),
                         "Invalid IOStandard : \"%s\"", cfSetPadStandard, CF_KIND_PADSTANDARD, "padstandard");
}

void cfBankStandardStatement(uint32_t bankSym, uint32_t standardSym)
{
    std::string bankName = cfText(bankSym), standardName = cfText(standardSym);
    uint32_t standard = dbqIOStandardName(standardName.c_str());
    // Standard and bank are both resolved before anything is set, so a refused statement leaves
    // neither a changed bank nor a stored line.
    if (standard == 0) {
        cfWarning(0, "Invalid IOStandard : \"%s\"", standardName.c_str());
        return;
    }
    uint32_t bank = dbqIOBankName(bankName.c_str());
    if (bank == db0IOBank) {
        cfWarning(0, "Invalid Bank : \"%s\"", bankName.c_str());
        return;
    }
    cfSetBankStandard(bank, standard);
    cfAddConstraint(CF_KIND_BANKSTANDARD, "bankstandard %-20s %10s", bankName.c_str(), standardName.c_str());
}

void cfSlewStatement(uint32_t netSym, uint32_t valueSym)
{
    cfPadOptionStatement(netSym, valueSym, dbqSlewName(cfText(valueSym).c_str()), "Invalid Slew Type : \"%s\"",
                         cfSetSlew, CF_KIND_SLEW, "slew");
}

void cfPullDownStatement(uint32_t netSym, uint32_t valueSym)
{
    std::string valueName = cfText(valueSym);
    // 0 is kept free to mean a word that is neither TRUE nor FALSE. That is why "off" is coded as
    // 2: a 0 would be refused by cfPadOptionStatement.
    uint32_t value = cfSameText(valueName, "TRUE") ? CF_PULLDOWN_ON : cfSameText(valueName, "FALSE") ? CF_PULLDOWN_OFF : 0;
    cfPadOptionStatement(netSym, valueSym, value, CF_MSG_BAD_PULLDOWN, cfSetPullDown, CF_KIND_PULLDOWN, "pulldown");
}

void cfUnusedIOStatement(uint32_t valueSym)
{
    std::string value = cfText(valueSym);
    uint32_t tieOff;
    const char *option;
    // Each word has two codings, a number for the design record and a text for the router option:
    // VCC is 1 and "1", GND 0 and "0", HIZ 2 and "Z".
    if (cfSameText(value, "VCC")) tieOff = 1, option = "1";
    else if (cfSameText(value, "GND")) tieOff = 0, option = "0";
    else if (cfSameText(value, "HIZ")) tieOff = 2, option = "Z";
    else {
        cfWarning(0, "Unknown tie-off value (%s) for unused pads", value.c_str());
        return;
    }
    dbsDesignUnusedIOTieOff(dbDesign, tieOff);
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // Before routing the choice is still open, so it goes into the router's option and the line is
    // stored. After routing the option is only compared.
    if (!cfToolHasRun(DB_TOOL_ROUTER)) {
        dbSetOptStringVal(router, "UnusedIO", option);
        cfAddConstraint(CF_KIND_UNUSEDIO, "UnusedIO %s", value.c_str());
        return;
    }
    // Stays empty when the router has no such option recorded. That equals none of "1", "0" and
    // "Z", so the warning is given in that case as well.
    std::string before;
    if (dbqOptToolName(router, "UnusedIO") != db0Opt) before = dbqOptStringVal(DB_TOOL_ROUTER, "UnusedIO");
    if (!cfSameText(before, option))
        cfWarning(0, "The tools were run earlier with a different tie-off value for the unused IOs. Please modify the "
                     "tie-off value from the Placement Editor");
}

/* ---- net options ---- */

static std::vector<uint32_t> cfNames;

// The reader collects a list in three steps: start, one add for each name, then the statement that
// uses the list. The statements do not empty it, so without the start the names of an earlier list
// would be applied again.
void cfNameListStart(void) { cfNames.clear(); }
void cfNameListAdd(uint32_t name) { cfNames.push_back(name); }

// Used by the list statements that report through the utility warning; the others report through
// cfStatementNet.
static void cfNoSuchNet(const std::string &name)
{
    utWarning("Net <%s> specified in constraint file does not exist.  The constraint will be ignored.", name.c_str());
}

/*
** The line of a list statement: only with a name accepted, since the
** keyword alone is no statement the reader takes back (a syntax error
** that would end the read of the whole file).
*/
static void cfAddNamesLine(uint32_t kind, const std::string &names)
{
    if (names.empty()) return;
    // Any kind other than the first two gets the dont_use_network keyword, so a new list kind
    // needs its own case here.
    const char *keyword = kind == CF_KIND_DONT_BUFFER ? "dont buffer" : kind == CF_KIND_USE_NETWORK ? "use_network"
                                                                                                   : "dont_use_network";
    cfAddConstraint(kind, "%s %s", keyword, names.c_str());
}

// The bit is added to those already set, so several net options can hold for one net, and
// repeating a statement changes nothing.
static void cfSetNetFlag(uint32_t net, uint16_t bit) { dbsNetFlags(net, (uint16_t)(dbgNetFlags(net) | bit)); }

/*
** A list statement: each name in turn, an unknown one refused (the utility
** warning, or level 1 where the statement says), a known one offered to
** the statement, which accepts it or not; the accepted names make the line.
*/
static void cfNamesStatement(uint32_t kind, bool utilityWarning, bool (*accept)(uint32_t net, const std::string &name))
{
    // Only accepted names are gathered, each followed by a blank. From the names a, b and c with b
    // unknown, the line becomes "a c " and b leaves just its warning.
    std::string line;
    for (uint32_t sym : cfNames) {
        std::string name = cfText(sym);
        // cfStatementNet gives its warning itself, so a second one is given below only for the
        // plain lookup.
        uint32_t net = utilityWarning ? dbqNetName(name.c_str()) : cfStatementNet(name);
        if (net == db0Net) {
            if (utilityWarning) cfNoSuchNet(name);
            continue;
        }
        if (accept(net, name)) line += name + " ";
    }
    cfAddNamesLine(kind, line);
}

void cfDontBufferStatement(void)
{
    cfNamesStatement(CF_KIND_DONT_BUFFER, true, [](uint32_t net, const std::string &) {
        cfSetNetFlag(net, CF_NET_DONT_BUFFER);
        return true;
    });
}

void cfUseNetworkStatement(void)
{
    cfNamesStatement(CF_KIND_USE_NETWORK, true, [](uint32_t net, const std::string &name) {
        // The part is tested first, so the serdes question about the net is asked only on a serdes
        // part.
        if (!dbtPartIsSerdes(dbPart) || !dbtNetDrivenBySerdesClkOut(net)) {
            utWarning("Add GCLK Buffer Option is Available only for Serdes Clock Outputs.The constraint will be "
                      "ignored.");
            return false;
        }
        // After logic optimization no new buffer can be inserted, but a net that already carries
        // the flag is accepted again. A constraint file read a second time therefore keeps its
        // line.
        if (cfToolHasRun(DB_TOOL_LOGIC_OPTIMIZER) && !(dbgNetFlags(net) & CF_NET_GCLK_BUFFER)) {
            utWarning("Global clock buffer can not be inserted on Net <%s> after Logic-optimization has been run.",
                      name.c_str());
            return false;
        }
        cfSetNetFlag(net, CF_NET_GCLK_BUFFER);
        return true;
    });
}

void cfDontUseNetworkStatement(void)
{
    // The false makes an unknown name a level 1 constraint warning instead of the utility warning.
    cfNamesStatement(CF_KIND_DONT_USE_NETWORK, false, [](uint32_t net, const std::string &) {
        cfSetNetFlag(net, CF_NET_DONT_USE_NETWORK);
        return true;
    });
}

void cfFanoutLimitStatement(uint16_t limit)
{
    // A limit equal to the default is not treated as a constraint: nothing is set and no line is
    // stored.
    if (limit == cfDefaultFanoutLimit) return;
    cfSetFanoutLimit(limit);
    cfAddConstraint(CF_KIND_FANOUTLIMIT, "fanoutlimit %d", (int)limit);
}

void cfHighFanoutNetStatement(uint32_t netSym)
{
    std::string name = cfText(netSym);
    uint32_t net = cfStatementNet(name);
    if (net == db0Net) return;
    // The line names the net as the statement wrote it; only the lookup result goes to the setter.
    cfSetHighFanoutNet(net);
    cfAddConstraint(CF_KIND_FANOUT_NET, "high_fanout_net %s", name.c_str());
}

void cfHighFanoutNetLimitStatement(uint32_t netSym, uint16_t limit)
{
    std::string name = cfText(netSym);
    uint32_t net = cfStatementNet(name);
    if (net == db0Net) return;
    cfSetHighFanoutNetLimit(net, limit);
    cfAddConstraint(CF_KIND_FANOUT_NET_LIMIT, "high_fanout_net_limit %s %d", name.c_str(), (int)limit);
}

void cfDupStatement(int statement)
{
    switch (statement) {
    case CF_DUP_STATEMENT_ON:
        cfDupOn();
        cfAddConstraint(CF_KIND_DUP_ON, "dup_on");
        break;
    case CF_DUP_STATEMENT_OFF:
        cfDupOff();
        cfAddConstraint(CF_KIND_DUP_OFF, "dup_off");
        break;
    // Every value other than the two above is taken as duplicate_all.
    default:
        cfDuplicateAll();
        cfAddConstraint(CF_KIND_DUPLICATE_ALL, "duplicate_all");
        break;
    }
}

void cfPullFFStatement(bool pull, uint16_t list)
{
    if (list == db0PortList) return;
    // A list is broken up into single lines: three nets give three lines of one net each, and the
    // list itself is not stored.
    for (uint32_t net = cfFirstPortListNet(list); net != db0Net; net = cfNextPortListNet(net, list)) {
        if (cfIsSupply(net)) break;
        // The name is copied before the net is changed, and the line is built from that copy.
        std::string name = cfNetText(net);
        if (pull) {
            cfPullFFIntoIO(net);
            cfAddConstraint(CF_KIND_PULL_FF, "pull_ff_into_io %-20s", name.c_str());
        } else {
            cfDontPullFFIntoIO(net);
            cfAddConstraint(CF_KIND_DONT_PULL_FF, "dont_pull_ff_into_io %-20s", name.c_str());
        }
    }
}

void cfPullAllFFStatement(void)
{
    cfPullAllFFIntoIO();
    cfAddConstraint(CF_KIND_PULL_ALL_FF, "pull_all_ff_into_io");
}

/* ---- other statements ---- */

void cfFrozenStatement(uint32_t gateSym)
{
    std::string name = cfText(gateSym);
    uint16_t gate = dbqGateName(name.c_str());
    if (gate == db0Gate) {
        cfWarning(1, "Invalid Gate : \"%s\"", name.c_str());
        return;
    }
    // The gate's placement is not touched here; only the flag is set.
    dbsGateFrozen(gate, 1);
    cfAddConstraint(CF_KIND_FROZEN, "frozen %s", name.c_str());
}

void cfRoutePriorityStatement(uint32_t netSym, bool given, uint16_t priority)
{
    if (netSym == db0Sym) {
        cfWarning(0, "Nothing specified for Route Priority \n");
        return;
    }
    // A separate flag tells a missing number from a written 0, since 0 arrives as a valid
    // priority.
    if (!given) {
        cfWarning(0, "No Integer Value Specified for Ranking the Priority\n");
        return;
    }
    std::string name = cfText(netSym);
    // The net is passed on by name and is not looked up here, so the line is stored whether or not
    // the design has such a net.
    paSetNetRoutePriority(name.c_str(), priority);
    cfAddConstraint(CF_KIND_ROUTEPRIORITY, "routepriority %s %d", name.c_str(), (int)priority);
}

void cfPartPackStatement(bool part, uint32_t nameSym)
{
    std::string name = cfText(nameSym);
    // The name is only recorded as a line; it is neither compared with the design's part or
    // package nor applied to them.
    if (part) cfAddConstraint(CF_KIND_PARTNAME, "partname %s", name.c_str());
    else cfAddConstraint(CF_KIND_PACKNAME, "packname %s", name.c_str());
}

void cfCommentStatement(bool section, const char *text)
{
    // The text goes through "%s" because a comment may contain percent signs, which would be taken
    // for conversions if it were the format itself.
    cfAddConstraint(section ? CF_KIND_SECTION : CF_KIND_COMMENT, "%s", text);
}

/* ---- embedded block ---- */

void cfZebNameStatement(int which, uint32_t nameSym)
{
    // Outside design firm block mode the statement is skipped silently, with neither a change nor
    // a stored line. The grade and attribute statements below do the same.
    if (!dbIsDesignFirmZeb()) return;
    std::string written = cfText(nameSym);
    char stripped[UT_TEXT_SIZE];
    // The database gets the name without quotes, while the stored line keeps it as written, quotes
    // included, so that it reads back as the same token.
    dbStripQuotes(written.c_str(), stripped, sizeof stripped);
    uint32_t sym = dbBuildSym(stripped);
    switch (which) {
    case CF_ZEB_NAME_VERSION:
        dbsDesignZebVerSym(dbDesign, sym);
        cfAddConstraint(CF_KIND_ZEB_VERSION, "zeb version %s", written.c_str());
        break;
    case CF_ZEB_NAME_MODULE:
        dbsDesignModuleNameSym(dbDesign, sym);
        cfAddConstraint(CF_KIND_ZEB_MODULE, "zeb module %s", written.c_str());
        break;
    default:
        dbsDesignZebName(dbDesign, sym);
        cfAddConstraint(CF_KIND_ZEB_CHPNAME, "zeb chpname %s", written.c_str());
        break;
    }
}

void cfGradeStatement(uint32_t newSym, uint32_t descriptionSym, uint32_t baseSym)
{
    if (!dbIsDesignFirmZeb()) return;
    std::string newText = cfText(newSym), description = cfText(descriptionSym), base = cfText(baseSym);
    // The argument order differs from the statement: the base grade comes first here and last in
    // the line.
    dbSetGradeNewStrings(base.c_str(), newText.c_str(), description.c_str());
    cfAddConstraint(CF_KIND_GRADE, "grade %s %s -base %s", newText.c_str(), description.c_str(), base.c_str());
}

void cfZebAttrStatement(int type, uint32_t netSym, double value)
{
    if (!dbIsDesignFirmZeb()) return;
    std::string name = cfText(netSym);
    uint32_t net = cfStatementNet(name);
    if (net == db0Net) return;
    // A net without a clock draws a warning but is not refused; the attribute is still set.
    if (dbfNetClock(net) == db0Clock) cfWarning(1, "Invalid Clock : %s", name.c_str());
    // A net has one attribute of each type. A second statement for the same pair replaces the
    // minimum in the existing record and returns before a further line is stored.
    uint32_t existing = dbqZebAttributeNetType(net, (uint32_t)type);
    if (existing != db0ZebAttribute) {
        dbsZebAttributeMin(existing, (float)value);
        return;
    }
    dbBuildZebAttribute((uint32_t)type, (float)value, net);
    // The line is written with one decimal, so 3.14 appears as 3.1, while the attribute takes the
    // value as a float.
    const char *format = type == CF_ZEB_ATTR_PERIOD  ? "zeb_attr -min -period %s %.1f"
                         : type == CF_ZEB_ATTR_SETUP ? "zeb_attr -min -setup %s %.1f"
                                                     : "zeb_attr -min -clktoout %s %.1f";
    cfAddConstraint(CF_KIND_ZEB_ATTR, format, name.c_str(), value);
}

uint32_t cfZebAreaType(int option)
{
    switch (option) {
    case CF_AREA_OPTION_LOGIC: return DB_MCELL_LOGIC;
    case CF_AREA_OPTION_PIN: return DB_MCELL_BIDIR;
    case CF_AREA_OPTION_RAM: return DB_MCELL_RAM;
    case CF_AREA_OPTION_VMB: return DB_MCELL_MULVANE;
    default: break;
    }
    // The PLL option names no single type. The list of master cells decides: one PLL2 among them
    // makes the area type PLL2, otherwise it is the plain PLL.
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == DB_MCELL_PLL2) return DB_MCELL_PLL2;
    return DB_MCELL_PLL;
}

static const char *cfZebAreaOptionWord(int option)
{
    // The words mirror the options of cfZebAreaType, with the same fallback to PLL, so the stored
    // line leads back to the same area type.
    switch (option) {
    case CF_AREA_OPTION_LOGIC: return "-logic";
    case CF_AREA_OPTION_PIN: return "-pin";
    case CF_AREA_OPTION_RAM: return "-ram";
    case CF_AREA_OPTION_VMB: return "-vmb";
    default: return "-pll";
    }
}

/* The corner cell of an area: a pin's IO cell for pin and PLL areas, else
   the named cell of the type; none (with the warning) when refused. */
static bool cfZebAreaCorner(uint32_t areaType, const char *name, uint16_t *cell)
{
    if (areaType == DB_MCELL_BIDIR || areaType == DB_MCELL_PLL || areaType == DB_MCELL_PLL2) {
        uint16_t pin = cfDesignPin(name);
        *cell = pin == db0Pin ? db0Cell : dbfPinICell(pin);
        // The rules differ for the two pin-based kinds. A pin area needs a pin that sits on an IO
        // cell. A PLL area needs an existing pin that has either no cell at all or a PLL clock
        // pad, so success can leave db0Cell in the result.
        bool ok;
        if (areaType == DB_MCELL_BIDIR)
            ok = *cell != db0Cell && dboMcellCell(*cell) != db0Mcell && dbgMcellIsIO(dboMcellCell(*cell));
        else ok = pin != db0Pin && (*cell == db0Cell || dbtCellIsPLLClockPad(*cell));
        if (!ok) utWarning("set_zeb_area: invalid pin name %s.", name);
        return ok;
    }
    *cell = dbqCellName(name);
    // The cell must be of exactly the area's type: a logic cell given for a RAM area is refused
    // although it exists.
    bool ok = *cell != db0Cell && dboMcellCell(*cell) != db0Mcell && dbgMcellType(dboMcellCell(*cell)) == areaType;
    if (!ok) utWarning("set_zeb_area: invalid cell name %s.", name);
    return ok;
}

bool cfSetZebArea(uint32_t areaType, const char *first, const char *second)
{
    std::string a = first, b = second;
    if (!dbIsDesignFirmZeb()) {
        utWarning("Invalid command 'set_zeb_area' is ignored.");
        return false;
    }
    // RAM areas need a part with RAM; this is checked before the corner names, so those are not
    // reported on other parts.
    if (areaType == DB_MCELL_RAM && !dbgPartIsRam(dbPart)) {
        utWarning("Invalid command 'set_zeb_area -ram' is ignored.");
        return false;
    }
    uint16_t c1 = db0Cell, c2 = db0Cell;
    // The second corner is not looked at when the first is refused, so a statement with two bad
    // corners gives one warning.
    if (!cfZebAreaCorner(areaType, a.c_str(), &c1) || !cfZebAreaCorner(areaType, b.c_str(), &c2)) return false;
    // A negative result from the builder means that no area was made.
    return fwBuildZebArea(areaType, c1, c2) >= 0;
}

void cfZebAreaStatement(int option, uint32_t firstSym, uint32_t secondSym)
{
    std::string first = cfText(firstSym), second = cfText(secondSym);
    cfSetZebArea(cfZebAreaType(option), first.c_str(), second.c_str());
    // The line is stored whatever cfSetZebArea returned, with the option word rather than the
    // resolved type.
    cfAddConstraint(CF_KIND_ZEB_AREA, "set_zeb_area %s %s %s", cfZebAreaOptionWord(option), first.c_str(),
                    second.c_str());
}

uint32_t cfFindIntBufNet(const char *name)
{
    std::string base = name;
    // Everything from the first "_IntBuf" on is cut off: "data_IntBuf3" searches for "data". A
    // name without the mark is searched for whole.
    size_t at = base.find("_IntBuf");
    if (at != std::string::npos) base.resize(at);
    // A linear scan over all nets, with names compared exactly, case included. The supply nets are
    // passed over, so they are never the answer.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (!cfIsSupply(n) && cfNetText(n) == base) return n;
    return db0Net;
}

// Keeps the notice to one for the whole program run, however many nets are found through their
// buffer names.
static bool cfIntBufNoticeGiven = false;

void cfSetZebIntNet(const char *zebNetName, const char *netName, const char *cellName, const char *mportName,
                    bool buffer)
{
    if (!dbIsDesignFirmZeb()) {
        utWarning("Invalid command 'set_zeb_int_net' is ignored.");
        return;
    }
    std::string zebName = zebNetName ? zebNetName : "", given = netName ? netName : "";
    uint32_t net = db0Net;
    // A null net name is valid and describes an interface net with no net of the design behind it.
    // A name that is given but unknown is refused.
    if (netName) {
        net = dbqNetName(given.c_str());
        // Only a statement with the buffer option falls back to the name without its buffer
        // suffix.
        if (net == db0Net && buffer) {
            net = cfFindIntBufNet(given.c_str());
            if (net != db0Net) {
                // Both names are replaced by that of the net found, so a record built below is
                // named after the design's net and not after its buffer.
                given = zebName = cfNetText(net);
                if (!cfIntBufNoticeGiven) {
                    cfIntBufNoticeGiven = true;
                    utWarning("Found one or more buffer constraint on the zeb nets.\nTo buffer the zeb nets,Use Zeb "
                              "Interface Pinout Dialog");
                }
            }
        }
        if (net == db0Net) {
            utWarning("set_zeb_int_net: invalid net name %s.", given.c_str());
            return;
        }
    }
    // A net that already has an interface record keeps it, along with its buffered flag, which is
    // written only when a record is built. Without a net there is nothing to find one by, so a new
    // record is made for each call.
    uint32_t zebNet = net == db0Net ? db0ZebNet : dbfNetZebNet(net);
    if (zebNet == db0ZebNet) {
        // The interface name is needed only when a record has to be built, so a null one is
        // accepted for a net that already has its record.
        if (!zebNetName) utAssert(UT_FILE, (uint16_t)__LINE__, "pZebNetName != NULL");
        zebNet = dbBuildZebNet(net, zebName.c_str());
        dbsZebNetBuffered(zebNet, buffer ? 1 : 0);
    }
    if (net == db0Net) dbsZebNetUnconnected(zebNet, 1);
    // The rest ties the interface net to a physical port. That needs a placed design and both the
    // cell and the port name; otherwise the logical record alone is the result.
    if (!cfToolHasRun(DB_TOOL_PLACER) || !cellName || !mportName) return;
    uint16_t cell = dbqCellName(cellName);
    if (cell == db0Cell || dbgCellBlankZone(cell)) {
        utWarning("set_zeb_int_net: invalid cell name %s for net %s.", cellName, given.c_str());
        return;
    }
    // The port name is looked up on the cell's master, and the cell's own port then follows from
    // the pair. A master port without a port on the cell breaks the database's rules and is
    // asserted, not warned about.
    uint16_t mport = dbqMportMcellName(dboMcellCell(cell), mportName);
    if (mport == db0Mport) {
        utWarning("set_zeb_int_net: invalid mport name %s for net %s.", mportName, given.c_str());
        return;
    }
    uint32_t port = dbqCellMportPort(cell, mport);
    if (port == db0Port) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPortExists(port)");
    dbBuildZebNetPort(zebNet, port);
    // Without a net there are no terms, hence no buffer gates to move.
    if (net == db0Net) return;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        if (gate == db0Gate || dboMgateGate(gate) == db0Mgate) continue;
        // Only buffer gates on the net follow it to the cell; other gates on the same net keep
        // their places.
        if (strcasecmp(dbSymText(dbgMgateNameSym(dboMgateGate(gate))), "ZEB_BUFF") != 0) continue;
        dbsGateZebIBuffer(gate, 1);
        uint16_t old = dboCellGate(gate);
        if (old == cell) continue;
        // The gate leaves its old cell before it joins the new one, so that it is never on two
        // cells at once.
        if (old != db0Cell) dbrCellGate(old, gate);
        dbiCellGate(cell, gate);
    }
}

void cfZebIntNetStatement(uint32_t zebNetSym, uint32_t netSym, uint32_t cellSym, uint32_t mportSym, int buffer)
{
    std::string zebNet = cfText(zebNetSym), net = cfText(netSym), cell = cfText(cellSym), mport = cfText(mportSym);
    // Words left out of the statement are passed as null, not as empty text, because
    // cfSetZebIntNet takes null as "not given" and would look an empty name up.
    cfSetZebIntNet(zebNet.c_str(), netSym == db0Sym ? nullptr : net.c_str(),
                   cellSym == db0Sym ? nullptr : cell.c_str(), mportSym == db0Sym ? nullptr : mport.c_str(),
                   buffer != 0);
    std::string line = "set_zeb_int_net " + zebNet;
    // The words follow in the order of the statement and absent ones leave no gap: interface net
    // z, net n and the buffer option give "set_zeb_int_net z n buffer".
    for (const std::string *s : {&net, &cell, &mport})
        if (!s->empty()) line += " " + *s;
    if (buffer) line += " buffer";
    cfAddConstraint(CF_KIND_ZEB_INT_NET, "%s", line.c_str());
}
