/*
** cftimingread.cpp -- the reader's actions for net lists, clocks, IO
** timing, point-to-point, false-path, multicycle and listed-path
** statements (cfreader.h).
*/
#include <string>

#include "cf/cfexpand.h"
#include "cf/cfpaths.h"
#include "cf/cfportlist.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfstore.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* Longest wildcard pattern passed on, and room for a listed path's text. */
#define CF_PATTERN_MAX 511
#define CF_PATH_TEXT_SIZE 65536
/* The path analyzer's version once a path is read. */
#define CF_PATH_TOOL_VERSION 9400

/* One side of a false-path, multicycle or point-to-point statement. */
struct cfSide {
    bool given;    /* the option was written */
    uint16_t list; /* its net list, or none */
    uint32_t name; /* the first name or the pattern written, or none */
};

/* State of one statement: the three sides of a false, multicycle or
   point-to-point path, the first name or pattern of the net list read
   last, and whether the last entry of a path list named a known net. */
static cfSide cfSideFrom, cfSideThrough, cfSideTo;
static uint32_t cfListName = db0Sym;
static bool cfPathLastKnown = false;
/* The names of the path list being read, joined by blanks, and the first of
   them that names no net ("" for none). */
static std::string cfPathNames, cfPathUnknown;

void cfResetStatementState(void)
{
    cfSideFrom = cfSideThrough = cfSideTo = cfSide{false, db0PortList, db0Sym};
    cfListName = db0Sym;
    cfPathLastKnown = false;
    cfPathNames.clear();
    cfPathUnknown.clear();
}

static std::string cfText(uint32_t sym) { return sym == db0Sym ? std::string() : std::string(dbSymText(sym)); }
static std::string cfNetText(uint32_t net) { return cfText(dbgNetNameSym(net)); }

static bool cfIsSupply(uint32_t net)
{
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

static bool cfIsWildcardList(uint16_t list) { return dbgPortListNameSym(list) != db0Sym; }

/* ---- net lists ---- */

uint16_t cfNetListWildcard(uint32_t pattern)
{
    cfListName = pattern;
    std::string text = cfText(pattern);
    if (text.size() > CF_PATTERN_MAX) text.resize(CF_PATTERN_MAX);
    return cfBuildPortList(text.c_str());
}

uint16_t cfNetListFirst(uint32_t name)
{
    cfListName = name;
    std::string text = cfText(name);
    uint32_t net = dbqNetName(text.c_str());
    if (net == db0Net || cfIsSupply(net)) {
        cfWarning(0, "Net %s not found ", text.c_str());
        return db0PortList;
    }
    uint16_t list = dbcPortListFreeFirst();
    cfInsertPortListNet(list, net);
    return list;
}

uint16_t cfNetListAdd(uint16_t list, uint32_t name)
{
    if (list == db0PortList) return list;
    std::string text = cfText(name);
    uint32_t net = dbqNetName(text.c_str());
    if (net == db0Net || cfIsSupply(net)) cfWarning(0, "Net %s was not found ", text.c_str());
    else if (cfPortListHasNet(list, net)) cfWarning(0, "Net %s was repeated ", text.c_str());
    else cfInsertPortListNet(list, net);
    return list;
}

/* ---- listed paths ---- */

static void cfAddPathPane(uint16_t path, uint32_t net, int marks)
{
    uint16_t pane = dbBuildPane(net, path, 1, 0.0f);
    if (marks & CF_PATH_MARK_START) dbsPaneZebStart(pane, 1);
    else if (marks & CF_PATH_MARK_STOP) dbsPaneZebStop(pane, 1);
}

/* Notes a name of the path list: its text, and whether it names a net. */
static uint32_t cfNotePathName(uint32_t name)
{
    std::string text = cfText(name);
    if (!cfPathNames.empty()) cfPathNames += ' ';
    cfPathNames += text;
    uint32_t net = dbqNetName(text.c_str());
    if (net == db0Net && cfPathUnknown.empty()) cfPathUnknown = text;
    return net;
}

uint16_t cfPathListFirst(int marks, uint32_t name)
{
    cfPathLastKnown = false;
    cfPathNames.clear();
    cfPathUnknown.clear();
    uint32_t net = cfNotePathName(name);
    if (!cfPathSwitch()) return db0Path;
    if (net == db0Net) return db0Path;
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    if (tool != db0Tool && dbgToolVersion(tool) == 0) dbsToolVersion(tool, CF_PATH_TOOL_VERSION);
    uint16_t path = dbcPathFreeFirst();
    dbsPathDelay(path, 0.0f);
    dbsPathConstraint(path, 0.0f);
    cfAddPathPane(path, net, marks);
    cfPathLastKnown = true;
    return path;
}

uint16_t cfPathListAdd(uint16_t path, int marks, uint32_t name)
{
    uint32_t net = cfNotePathName(name);
    if (path == db0Path) return path;
    cfPathLastKnown = net != db0Net;
    if (cfPathLastKnown) cfAddPathPane(path, net, marks);
    return path;
}

/*
** The path of a finished list, or none with a warning: while the path
** switch is off the statement is read and ignored, and a list with a name
** that is no net is ignored whole (a chain left without one of its nets
** would name other paths than the one written).
*/
static uint16_t cfPathListEnd(uint16_t path, const char *statement)
{
    if (!cfPathSwitch()) {
        cfWarning(0, CF_MSG_PATH_LIST_OFF, statement, cfPathNames.c_str());
        return db0Path;
    }
    if (!cfPathUnknown.empty()) {
        if (path != db0Path) dbdPath(path);
        cfWarning(0, CF_MSG_PATH_LIST_UNKNOWN, statement, cfPathNames.c_str(), cfPathUnknown.c_str());
        return db0Path;
    }
    return path;
}

void cfPathStatement(double limit, uint16_t path)
{
    char statement[64];
    utSnprintf(statement, sizeof statement, "path %g", limit);
    path = cfPathListEnd(path, statement);
    if (path == db0Path) return;
    dbsPathConstraint(path, (float)limit);
    cfRemoveDuplicatePath(path);
    std::string text(CF_PATH_TEXT_SIZE, '\0');
    cfZebPathText(text.data(), text.size(), path);
    cfAddConstraint(CF_KIND_PATH, "path %f %s", limit, text.c_str());
}

void cfFalsePathListStatement(uint16_t path)
{
    path = cfPathListEnd(path, "set_false_path");
    if (path == db0Path) return;
    /* the text first: the false path takes the panes and releases the path */
    std::string text(CF_PATH_TEXT_SIZE, '\0');
    cfZebPathText(text.data(), text.size(), path);
    cfMakeFalsePath(path);
    cfAddConstraint(CF_KIND_FALSE_PATH_LIST, "set_false_path %s", text.c_str());
}

/* ---- sides of false, multicycle and point-to-point paths ---- */

static cfSide *cfSideOf(uint8_t side)
{
    return side == CF_SIDE_FROM ? &cfSideFrom : side == CF_SIDE_THROUGH ? &cfSideThrough : &cfSideTo;
}

uint16_t cfSideList(uint8_t side, uint16_t list)
{
    /* the list's first name was read last: a later side's comes after it */
    *cfSideOf(side) = cfSide{true, list, cfListName};
    return list;
}

/*
** Whether every side the statement was given names a net, as the
** point-to-point groups or the false and multicycle groups keep them;
** else the warning for the first that names none, in the order written.
*/
static bool cfGivenSidesNameNets(const char *statement, bool pointToPoint)
{
    const struct {
        uint8_t side;
        const char *option;
    } sides[] = {{CF_SIDE_FROM, "-from"}, {CF_SIDE_TO, "-to"}, {CF_SIDE_THROUGH, "-through"}};
    for (const auto &s : sides) {
        const cfSide *given = cfSideOf(s.side);
        if (!given->given) continue;
        const bool names = pointToPoint ? cfPointToPointSideNamesNet(given->list, s.side == CF_SIDE_FROM)
                                        : cfSideNamesNet(given->list, s.side);
        if (names) continue;
        cfWarning(0, CF_MSG_SIDE_NAMES_NO_NET, statement, s.option, cfText(given->name).c_str());
        return false;
    }
    return true;
}

/* ---- false and multicycle paths ---- */

void cfFalsePathStatement(void)
{
    if (cfGivenSidesNameNets("set_false_path", false))
        cfAddFalsePath(cfSideFrom.list, cfSideThrough.list, cfSideTo.list);
    cfResetStatementState();
}

void cfMulticycleStatement(uint16_t count)
{
    if (count == 0) cfWarning(0, CF_MSG_MULTICYCLE_ZERO);
    else if (cfGivenSidesNameNets("set_multicycle_path", false))
        cfAddMulticyclePath(cfSideFrom.list, cfSideThrough.list, cfSideTo.list, count);
    cfResetStatementState();
}

/* ---- point to point ---- */

void cfPointToPointStatement(double value, uint16_t from, uint16_t to)
{
    const bool named = cfGivenSidesNameNets("set_point_to_point_delay", true);
    cfResetStatementState();
    if (!named) return;
    float v = (float)value;
    bool fromGroup = cfIsWildcardList(from), toGroup = cfIsWildcardList(to);
    uint16_t gFrom = fromGroup ? cfBuildPointToPointGroup(from, true) : db0GroupedNet;
    uint16_t gTo = toGroup ? cfBuildPointToPointGroup(to, false) : db0GroupedNet;
    const char *format = "set_point_to_point_delay %f -from %s -to %s";
    if (fromGroup && toGroup) {
        cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, gFrom, gTo, v, 0);
        cfAddConstraint(CF_KIND_POINT_TO_POINT, format, value, cfText(dbgGroupedNetNameSym(gFrom)).c_str(),
                        cfText(dbgGroupedNetNameSym(gTo)).c_str());
        return;
    }
    if (fromGroup || toGroup) {
        uint32_t net = cfFirstPortListNet(fromGroup ? to : from);
        if (net == db0Net) return;
        uint16_t group = fromGroup ? gFrom : gTo;
        std::string groupName = cfText(dbgGroupedNetNameSym(group)), netName = cfNetText(net);
        if (fromGroup) {
            cfNewPinToPinConst(db0PinToPinConst, db0Net, net, gFrom, db0GroupedNet, v, 0);
            cfAddConstraint(CF_KIND_POINT_TO_POINT, format, value, groupName.c_str(), netName.c_str());
        } else {
            cfNewPinToPinConst(db0PinToPinConst, net, db0Net, db0GroupedNet, gTo, v, 0);
            cfAddConstraint(CF_KIND_POINT_TO_POINT, format, value, netName.c_str(), groupName.c_str());
        }
        return;
    }
    uint32_t source = cfFirstPortListNet(from), dest = cfFirstPortListNet(to);
    if (source == db0Net || dest == db0Net) return;
    bool reaches = false;
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *marks) { reaches = dbtNetReachesNet(source, dest, marks); });
    if (!reaches) {
        /* a constraint that can hold no path is dropped with a word, as a side that names no net */
        cfWarning(0, CF_MSG_PAIR_NOT_CONNECTED, "set_point_to_point_delay", cfNetText(source).c_str(),
                  cfNetText(dest).c_str());
        return;
    }
    uint16_t existing = cfFindPinToPinConst(source, dest);
    if (existing == db0PinToPinConst) {
        cfNewPinToPinConst(db0PinToPinConst, source, dest, db0GroupedNet, db0GroupedNet, v, 0);
        cfAddConstraint(CF_KIND_POINT_TO_POINT, format, value, cfNetText(source).c_str(), cfNetText(dest).c_str());
    } else {
        cfOverwritePinToPinConst(existing, db0PinToPinConst, v, source, dest, true);
    }
}

/* ---- clocks ---- */

void cfBaseClockStatement(double period)
{
    uint16_t base = dbcBaseClkFreeFirst();
    dbsBaseClkPeriod(base, (float)period);
    cfAddConstraint(CF_KIND_BASECLOCK, "create_baseclock %.1f", period);
}

void cfDefineClockStatement(uint16_t list, double period, double setup, double clockToOut)
{
    if (list == db0PortList) return;
    float p = (float)period, s = (float)setup, t = (float)clockToOut;
    for (uint32_t net = cfFirstPortListNet(list); net != db0Net; net = cfNextPortListNet(net, list)) {
        if (cfIsSupply(net)) break;
        std::string name = cfNetText(net);
        uint16_t clock = dbfNetClock(net);
        if (clock == db0Clock) cfWarning(0, "Invalid Clock : %s", name.c_str());
        else if (dboBaseClkClock(clock) != db0BaseClk)
            cfWarning(1, "Clock %s has already been defined - Constraint Ignored", name.c_str());
        else if (t > p) cfWarning(0, "Clock-to-out delay constraint cannot be greater than the period. Clock Ignored.");
        else if (s > p) cfWarning(0, "Setup time cannot be greater than period. Clock ignored");
        else if (p <= 0.0f) cfWarning(0, "Clock period must be positive. Clock Ignored.");
        else {
            cfSetClockAttributes(clock, p, s, t, 1);
            cfAddConstraint(CF_KIND_DEFINE_CLOCK, "define_clock %s -period %.1f -setup %.1f -clktoout %.1f",
                            name.c_str(), (double)p, (double)s, (double)t);
        }
    }
}

/* ---- IO timing ---- */

/* What each IO timing statement is: its record type, stored kind, line and
   the texts of an unreachable net. */
struct cfIOTimingForm {
    uint32_t type;          /* FreqConst.Type, also the group kind */
    uint32_t kind;          /* stored kind */
    const char *line;       /* stored line */
    bool output;            /* the net is reached from the clock */
    const char *invalid;    /* the net is no valid reference */
    bool warnNoList;        /* a list of none warns */
};

static const cfIOTimingForm *cfIOTimingFormOf(int statement)
{
    static const cfIOTimingForm forms[] = {
        {CF_IO_SETUP, CF_KIND_SETUP, "set_setup_time %f -clock %s %s", false,
         "Setup time for clock\n%s is not a valid reference for input %s", true},
        {CF_IO_ARRIVAL, CF_KIND_ARRIVAL, "set_arrival_time %f -clock %s %s", false,
         "Arrival time for clock\n%s is not a valid reference for input %s", true},
        {CF_IO_DEPARTURE, CF_KIND_DEPARTURE, "set_departure_time %f -clock %s %s", true,
         "Departure time for clock\n%s is not a valid reference for output %s", false},
        {CF_IO_CLK_TO_OUT, CF_KIND_CLK_TO_OUT, "set_clk_to_out_delay %f -clock %s %s", true,
         "Clock to out delay for clock\n%s is not a valid reference for output %s", true},
    };
    return &forms[statement - CF_IO_STATEMENT_SETUP];
}

void cfIOTimingStatement(int statement, double value, uint32_t clockName, uint16_t list)
{
    const cfIOTimingForm *form = cfIOTimingFormOf(statement);
    std::string clockText = cfText(clockName);
    uint32_t clockNet = dbqNetName(clockText.c_str());
    if (clockNet == db0Net || dbfNetClock(clockNet) == db0Clock) {
        cfWarning(0, "Invalid reference clock : %s. Constraint ignored.", clockText.c_str());
        return;
    }
    float v = (float)value;
    if (!cfCheckReferenceClockValue(v, clockNet)) return;
    if (list == db0PortList) {
        if (form->warnNoList) cfWarning(0, "Invalid IO port name");
        return;
    }
    std::string clockNetName = cfNetText(clockNet);
    if (cfIsWildcardList(list)) {
        uint16_t group = cfBuildIOTimingGroup(form->type, list, clockNet);
        cfNewIOTiming(form->type, v, clockNet, db0Net, group, 0);
        cfAddConstraint(form->kind, form->line, value, clockNetName.c_str(),
                        cfText(dbgGroupedNetNameSym(group)).c_str());
        return;
    }
    uint16_t clock = dbfNetClock(clockNet);
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *marks) {
        for (uint32_t net = cfFirstPortListNet(list); net != db0Net; net = cfNextPortListNet(net, list)) {
            if (cfIsSupply(net)) break;
            std::string name = cfNetText(net);
            bool valid = form->output ? dbtNetFedByClock(net, clock, marks) : dbtNetFeedsClock(net, clock, marks);
            if (!valid) {
                cfWarning(0, form->invalid, clockNetName.c_str(), name.c_str());
                continue;
            }
            uint32_t existing = cfFindIOTiming(net, form->type, clockNet);
            if (existing != db0FreqConst) {
                cfOverwriteIOTiming(existing, v, form->type, net, true);
                continue;
            }
            cfNewIOTiming(form->type, v, clockNet, net, db0GroupedNet, 0);
            if (form->output) dbsNetUseDeparture(net, 1);
            else dbsNetUseArrival(net, 1);
            cfAddConstraint(form->kind, form->line, value, clockNetName.c_str(), name.c_str());
        }
    });
}
