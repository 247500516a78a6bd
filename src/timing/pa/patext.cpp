/*
** patext.cpp -- the path analyzer's report texts and the path report
** file (patext.h).
*/
#include "pa/patext.h"

#include <ctime>
#include <string>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dbcorner.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbpath.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/pamarks.h"
#include "pa/paroute.h"

/* Master-port and master-cell types the texts test. */
#define PA_MPORT_LOGIC_QS DB_MPORT_LOGIC_QS
#define PA_MPORT_LOGIC_QR DB_MPORT_LOGIC_QR
#define PA_MPORT_MULVANE_RESET DB_MPORT_MULVANE_RESET
#define PA_MPORT_BIDIR_IQR DB_MPORT_BIDIR_IQR
#define PA_MPORT_BIDIR_IR DB_MPORT_BIDIR_IR
#define PA_MPORT_INPUT_IR DB_MPORT_INPUT_IR
#define PA_MPORT_CLOCK_IR DB_MPORT_CLOCK_IR
#define PA_MPORT_BIDIR_IP DB_MPORT_BIDIR_IP
#define PA_MPORT_ZEBXCLKIN DB_MPORT_ZEB_ZEBXCLKIN
#define PA_MCELL_MULVANE 27
#define PA_PORT_OUTPUT 2                              /* Mport.Direction of an output */
#define PA_CLOCK_ZEB 3                                /* Net.Clock of an embedded-block clock */
#define PA_END_ZEB_OUT 0x200                          /* EndType of a net crossing out of the block */

/* ---- helpers ---- */

/* The text cut into the caller's buffer. */
static char *paPut(char *buffer, size_t size, const std::string &text)
{
    // A null buffer or a size of 0 is returned untouched, so nothing is written through it. The
    // text goes through "%s" because net and cell names may hold percent signs. It is cut at
    // PA_TEXT_SIZE - 1 characters even when the caller's buffer is larger.
    if (!buffer || size == 0) return buffer;
    utSnprintf(buffer, size, "%s", text.substr(0, PA_TEXT_SIZE - 1).c_str());
    return buffer;
}

// The declaration stands apart from the definition to carry UT_PRINTF, whose arguments name the
// format and the first variable argument. The result is returned as a string, so it outlives the
// local array it was built in.
static std::string paPrintf(const char *format, ...) UT_PRINTF(1, 2);
static std::string paPrintf(const char *format, ...)
{
    char text[PA_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Read from the options on each call, so a changed factor shows in the next text. Path and element
// delays are multiplied by it; constraints are not.
static double paKFactor(void)
{
    return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor");
}

static std::string paNetName(uint32_t net)
{
    return net == db0Net ? std::string() : std::string(dbSymText(dbgNetNameSym(net)));
}

static std::string paZebNetName(uint32_t net)
{
    // The null net is caught before the lookup and becomes the null block net, which gives an
    // empty name.
    uint32_t z = net == db0Net ? db0ZebNet : dbfNetZebNet(net);
    return z == db0ZebNet ? std::string() : std::string(dbSymText(dbgZebNetNameSym(z)));
}

static bool paConnectsFirm(uint32_t net)
{
    return net != db0Net && dbgNetConnectsFirm(net) != 0;
}

static bool paZebNetFlag(uint32_t net, bool start)
{
    uint32_t z = net == db0Net ? db0ZebNet : dbfNetZebNet(net);
    if (z == db0ZebNet) return false;
    return start ? pagZebNetStart(z) != 0 : pagZebNetStop(z) != 0;
}

// The net an element's trail leaves from. An element without a trail gives db0Net, so callers must
// be ready for the null net; the name and firm-block helpers above accept it.
static uint32_t paElemPreNet(uint32_t elem)
{
    uint32_t trail = paoTrailElem(elem);
    return trail == PA_NONE ? db0Net : paoPreNetPostTrail(trail);
}

static uint32_t paElemPostNet(uint32_t elem)
{
    uint32_t trail = paoTrailElem(elem);
    return trail == PA_NONE ? db0Net : paoPostNetPreTrail(trail);
}

static void paCheckElem(uint32_t elem)
{
    if (elem == PA_NONE || !patElemExists(elem)) utExit("PA1012: Elem %u does not exist", (unsigned)elem);
}

/* A delay as the reports show it: two decimals below PA_WIDE_DELAY, one from there. */
static std::string paDelayText(double value)
{
    // The choice is made on the value as shown, after any scaling: 9.5 gives " 9.50 " and 12.34
    // gives " 12.3 ". The trailing blank belongs to the text.
    return paPrintf(value >= PA_WIDE_DELAY ? "%5.1f " : "%5.2f ", value);
}

/* The end text of a post net: the block-clock form for an embedded-block clock. */
static std::string paEndNetText(uint32_t net)
{
    // The end type is compared as a whole, not as a bit, so a net with further end-type bits set
    // gets its plain name. The returned pointer is to the local array, but it is turned into a
    // string before the array goes away.
    if (net != db0Net && dbgNetClock(net) == PA_CLOCK_ZEB && dbgNetEndType(net) == PA_END_ZEB_OUT) {
        char text[PA_TEXT_SIZE];
        return paFormatZebClockNet(text, net, sizeof text);
    }
    return paNetName(net);
}

/* Embedded-block nets shown as such: a user firm-block design searched with FilterSzeb. */
static bool paShowsZebNets(void)
{
    return dbIsUserFirmZeb() && dbqOptBoolVal(DB_TOOL_PATH_ANALYZER, "FilterSzeb");
}

/* The note of an element's clock-to-out and setup; group lines know fewer exceptions. */
static std::string paNoteText(uint32_t elem, bool group)
{
    uint8_t flags = pagElemFlags(elem);
    bool startFlag = (flags & (PA_ELEM_STARTS_AT_FF | PA_ELEM_STARTS_AT_RAM)) != 0;
    bool endFlag = (flags & (PA_ELEM_ENDS_AT_FF | PA_ELEM_ENDS_AT_RAM)) != 0;
    bool clockEntry = (flags & PA_ELEM_CLOCK_ENTRY) != 0;
    // The start flags are weighed before the end flags. An element that starts at a register and
    // ends at one reads "(Incl.Tco,Tsu)", but once the clock-entry flag is set the setup is no
    // longer mentioned, whatever the end flags say.
    if (startFlag && !clockEntry) return endFlag ? " (Incl.Tco,Tsu)" : " (Incl.Tco)";
    if (startFlag) return " (Incl.& Excl.Tco)";
    if (clockEntry) return "(Excl.Tco)";
    if (!endFlag) return "";
    // Reached only for an element that ends at a register or RAM and has neither a start nor a
    // clock-entry flag. The type of the port the trail enters by then decides whether the setup is
    // noted.
    uint32_t entry = paTrailInputMportType(paElemPreNet(elem), paElemPostNet(elem));
    switch (entry) {
    case PA_MPORT_LOGIC_QS:
    case PA_MPORT_LOGIC_QR:
    case PA_MPORT_BIDIR_IR:
    case PA_MPORT_INPUT_IR:
    case PA_MPORT_CLOCK_IR:
        return "";
    case PA_MPORT_MULVANE_RESET:
    case PA_MPORT_BIDIR_IQR:
        return group ? " (Incl.Tsu)" : "";
    default:
        return " (Incl.Tsu)";
    }
}

/* ---- path texts ---- */

/* The start text of the path's first element. */
static std::string paStartText(uint32_t first)
{
    uint32_t start = paElemPreNet(first);
    std::string text = paNetName(start);
    if (!paShowsZebNets()) return text;
    uint32_t z = paoZebElemElem(first);
    if (z == PA_NONE) {
        // Without a group the start net itself must carry the evidence: it meets the firm block,
        // lies in the blank zone and its block net is marked as a start. If one of these fails,
        // the ordinary net name stands.
        if (paConnectsFirm(start) && (pagNetFlags(start) & PA_NET_BLANK_ZONE) && paZebNetFlag(start, true))
            return paZebNetName(start) + "(ZEB)";
        return text;
    }
    // The path begins inside the block when its group's first net does not meet the firm block or
    // lies in the blank zone. The path's first element must then be the last of the group, the one
    // that leaves the block, so the block net is found from its post net.
    uint32_t groupStart = paElemPreNet(pafZebElemElem(z));
    if (!paConnectsFirm(groupStart) || (pagNetFlags(groupStart) & PA_NET_BLANK_ZONE)) {
        utAssertTrue(pagZebElemLastElem(z) == first);
        return paZebNetName(paElemPostNet(first)) + "(ZEB)";
    }
    return text;
}

/* The end text of the path's last element. */
static std::string paEndText(uint32_t first, uint32_t last)
{
    uint32_t end = paElemPostNet(last);
    std::string text = paEndNetText(end);
    if (!paShowsZebNets()) return text;
    uint32_t z = paoZebElemElem(last);
    // A path of one element is treated here as if it had no group, even if it has one: the group's
    // block name is used on the start side by paStartText, and the end is named from its own net.
    if (z == PA_NONE || last == first) {
        if (paConnectsFirm(end) && (pagNetFlags(end) & PA_NET_BLANK_ZONE) && paZebNetFlag(end, false))
            return paZebNetName(end) + "(ZEB)";
        return text;
    }
    // The mirror of the start text: the path's last element must be the first of its group, the
    // one that enters the block, so the block net is found from its pre net.
    utAssertTrue(pafZebElemElem(z) == last);
    return paZebNetName(paElemPreNet(last)) + "(ZEB)";
}

char *paFormatPathEnds(uint32_t path, char *buffer, size_t size)
{
    if (path == PA_NONE || !patPathExists(path)) utExit("PA1011: Path %u does not exist", (unsigned)path);
    uint16_t cell = pagPathoCell(path);
    // A path tied to a cell may get a one-cell text. The tests run in order and the first match
    // wins; if none matches, control falls through to the ordinary "start -- end" form below.
    if (cell != PA_NO_CELL && dbtCellExists(cell)) {
        std::string cellName = dbSymText(dbgCellNameSym(cell));
        uint16_t gate = dbfCellGate(cell);
        std::string gateName = gate == db0Gate ? std::string() : std::string(dbSymText(dbgGateNameSym(gate)));
        if (paPathAtSerdesCell(path))
            return paPut(buffer, size,
                         paPrintf("ZEBX clock to out delay for gate %s (cell %s)", gateName.c_str(), cellName.c_str()));
        if (paPathAtMulvaneCell(path))
            return paPut(buffer, size,
                         paPrintf("internal FF->FF delay for gate %s (cell %s)", gateName.c_str(), cellName.c_str()));
        if (paPathAtBidirCell(path)) {
            // A cell without such a port leaves the null net, and the text is then "Tco to " with
            // no name after it.
            uint32_t port = dbqCellPortOfType(cell, PA_MPORT_BIDIR_IP);
            uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
            return paPut(buffer, size, paPrintf("Tco to %s", paNetName(net).c_str()));
        }
    }
    uint32_t first = pafPathElem(path);
    uint32_t last = pagPathLastElem(path);
    // A path with no elements has no nets to name, and the start and end helpers need valid
    // elements, so they must not be reached with PA_NONE.
    if (first == PA_NONE || last == PA_NONE) return paPut(buffer, size, " -- ");
    std::string start = paStartText(first), end = paEndText(first, last);
    return paPut(buffer, size, paPrintf("%s -- %s", start.c_str(), end.c_str()));
}

char *paFormatPathDelay(uint32_t path, char *buffer, size_t size)
{
    if (path == PA_NONE || !patPathExists(path)) utExit("PA1011: Path %u does not exist", (unsigned)path);
    return paPut(buffer, size, paDelayText((double)pagPathDelay(path) * paKFactor()));
}

char *paFormatPathConstraint(uint32_t path, char *buffer, size_t size)
{
    if (path == PA_NONE || !patPathExists(path)) utExit("PA1011: Path %u does not exist", (unsigned)path);
    if (!pagPathConstrained(path)) return paPut(buffer, size, "");
    return paPut(buffer, size, paDelayText((double)pagPathConstraint(path)));
}

char *paFormatPathNumber(uint32_t number, uint32_t path, char *buffer, size_t size)
{
    // Unlike the other path texts, no path is a normal case here and gives a blank instead of
    // ending the program.
    if (path == PA_NONE || number == 0) return paPut(buffer, size, " ");
    return paPut(buffer, size, paPrintf(pagPathExpanded(path) ? "-%d-" : "+%d+", (int)number));
}

/* ---- element texts ---- */

/* The fanout text of a pre net by its drivers. */
static std::string paFanoutText(uint32_t net)
{
    if (net == db0Net) return "";
    uint16_t drivers = dbgNetDriverCount(net);
    if (drivers == 0) return "";
    // Nets that meet the firm block are counted port by port; others use the stored count. With
    // fanout 4, one driver gives "(FO=4)" and two drivers give "(FO=4/2)".
    uint32_t fanout = paConnectsFirm(net) ? paFirmNetFanout(net) : dbgNetFanout(net);
    if (drivers == 1) return paPrintf("(FO=%d)", (int)fanout);
    return paPrintf("(FO=%d/%d)", (int)fanout, (int)drivers);
}

/* A register start whose arithmetic block makes the clock-to-out dynamic. */
static bool paDynamicTco(uint32_t elem, uint32_t pre)
{
    // Only an element starting at a register or RAM can have a clock-to-out to speak of. From
    // there the search goes from the net to its driving port and that port's cell, and each
    // missing link answers false.
    if ((pagElemFlags(elem) & (PA_ELEM_STARTS_AT_FF | PA_ELEM_STARTS_AT_RAM)) == 0 || pre == db0Net) return false;
    uint32_t port = dbqNetDriverPort(pre);
    if (port == db0Port) return false;
    uint16_t cell = dboCellPort(port);
    if (cell == db0Cell || dbqCellMcellType(cell) != PA_MCELL_MULVANE) return false;
    uint8_t dynamic = 0;
    dbtMulvaneCellSelMode2(cell, &dynamic);
    return dynamic != 0;
}

char *paFormatElem(uint32_t elem, char *buffer, size_t size)
{
    paCheckElem(elem);
    uint32_t path = paoPathElem(elem);
    uint32_t z = paoZebElemElem(elem);
    // The group line stands in for the element that opens the group, or for the path's first
    // element, which may lie further along in its group. Other elements of the group still get
    // lines of their own. This does not depend on "FilterSzeb", unlike the path's end texts.
    if (dbIsUserFirmZeb() && z != PA_NONE &&
        (pafZebElemElem(z) == elem || (path != PA_NONE && pafPathElem(path) == elem)))
        return paFormatZebElem(z, buffer, size);
    static const char *const combos[] = {"RR", "RF", "FR", "FF"};
    uint16_t combo = pagElemCombo(elem);
    uint32_t pre = paElemPreNet(elem), post = paElemPostNet(elem);
    std::string start = paNetName(pre);
    // A path that starts on a marked firm-block net shows both names, the block's first, as in
    // "a(ZEB) ... b". A grouped first element on a user firm-block design has already returned
    // above.
    if (paConnectsFirm(pre) && path != PA_NONE && pafPathElem(path) == elem && paZebNetFlag(pre, true))
        start = paZebNetName(pre) + "(ZEB) ... " + paNetName(pre);
    // The first edge letter belongs to the pre net and the second to the post net, so "RF" is a
    // rise that causes a fall. A combination outside 0 to 3 prints no letters. The delay keeps two
    // decimals here at any size.
    std::string text = paPrintf("   %5.2f%s %s %s -- %s%s", (double)pagElemDelay(elem) * paKFactor(),
                                combo < 4 ? combos[combo] : "", paFanoutText(pre).c_str(), start.c_str(),
                                paEndNetText(post).c_str(), paNoteText(elem, false).c_str());
    if (paDynamicTco(elem, pre)) text += "(Tco is dynamic)";
    return paPut(buffer, size, text);
}

char *paFormatZebElem(uint32_t zebElem, char *buffer, size_t size)
{
    if (zebElem == PA_NONE || !patZebElemExists(zebElem))
        utExit("ZEB Elem %u does not exist", (unsigned)zebElem);
    uint32_t firstElem = pafZebElemElem(zebElem), lastElem = pagZebElemLastElem(zebElem);
    paCheckElem(firstElem);
    paCheckElem(lastElem);
    uint32_t firstNet = paElemPreNet(firstElem), lastNet = paElemPostNet(lastElem);
    double delay = 0.0, k = paKFactor();
    uint32_t steps = 0;
    // The group's delay is the sum of its scaled elements: 1.20 and 0.80 with a factor of 1.1 give
    // 2.20. The step count stops the walk after ElemUsed elements, should the chain ever run in a
    // circle.
    for (uint32_t e = firstElem; e != PA_NONE && steps++ < paPathAnalyzerBlock.ElemUsed; e = panZebElemElem(e))
        delay += (double)pagElemDelay(e) * k;
    // The owning path is taken from either end of the group. It is needed below to tell whether
    // the path starts in this group, ends in it or passes through.
    uint32_t path = paoPathElem(firstElem);
    if (path == PA_NONE) path = paoPathElem(lastElem);
    if (path == PA_NONE || !patPathExists(path)) utAssert(UT_FILE, (uint16_t)__LINE__, "patPathExists(path)");
    utAssertTrue(paConnectsFirm(firstNet) || paConnectsFirm(lastNet));
    uint32_t pathFirst = pafPathElem(path), pathLast = pagPathLastElem(path);
    std::string firstName = paNetName(firstNet), lastName = paNetName(lastNet);
    // First of three layouts: the path starts inside the block and leaves it, so the fanout and
    // block name come from the last net, which must meet the firm block. A group that opens the
    // path from a net outside the blank zone falls through to the tests below.
    if (pathFirst != PA_NONE && paoZebElemElem(pathFirst) == zebElem &&
        (!paConnectsFirm(firstNet) || (pagNetFlags(firstNet) & PA_NET_BLANK_ZONE))) {
        utAssertTrue(paConnectsFirm(lastNet));
        std::string note = paNoteText(firstElem, true);
        // When the path also ends in this group there is no further element line to show its end,
        // so the post net is added after "--".
        if (pathLast != PA_NONE && paoZebElemElem(pathLast) == zebElem)
            return paPut(buffer, size,
                         paPrintf("   %5.2f (FO=%d) %s(ZEB) ... %s -- %s%s", delay, (int)paFirmNetFanout(lastNet),
                                  paZebNetName(lastNet).c_str(), lastName.c_str(),
                                  paNetName(paElemPostNet(lastElem)).c_str(), note.c_str()));
        return paPut(buffer, size,
                     paPrintf("   %5.2f (FO=%d) %s(ZEB) ... %s%s", delay, (int)paFirmNetFanout(lastNet),
                              paZebNetName(lastNet).c_str(), lastName.c_str(), note.c_str()));
    }
    // Second layout: the path enters the block and ends there. The fanout and block name come from
    // the first net, and the note from the last element, since that is where a setup would apply.
    if (pathLast != PA_NONE && paoZebElemElem(pathLast) == zebElem) {
        utAssertTrue(paConnectsFirm(firstNet));
        return paPut(buffer, size,
                     paPrintf("   %5.2f (FO=%d) %s ... %s(ZEB)%s", delay, (int)paFirmNetFanout(firstNet),
                              firstName.c_str(), paZebNetName(firstNet).c_str(), paNoteText(lastElem, true).c_str()));
    }
    // Third layout: the path passes through the block, so both outer nets must meet it. The line
    // names the entry net with its block net, then the exit block net with its net, and the fanout
    // is that of the entry.
    utAssertTrue(paConnectsFirm(firstNet) && paConnectsFirm(lastNet));
    return paPut(buffer, size,
                 paPrintf("   %5.2f (FO=%d) %s ... %s(ZEB) -- %s(ZEB) ... %s%s", delay,
                          (int)paFirmNetFanout(firstNet), firstName.c_str(), paZebNetName(firstNet).c_str(),
                          paZebNetName(lastNet).c_str(), lastName.c_str(), paNoteText(firstElem, true).c_str()));
}

char *paFormatElemPathCount(uint32_t elem, char *buffer, size_t size)
{
    paCheckElem(elem);
    return paPut(buffer, size, paPrintf("%d", (int)paElemPathCount(elem)));
}

char *paFormatElemNet(uint32_t elem, char *buffer, size_t size)
{
    paCheckElem(elem);
    return paPut(buffer, size, paElemNetName(elem));
}

uint16_t paElemRoutePriority(uint32_t elem)
{
    return paGetElemRoutePriority(elem);
}

/* ---- report ---- */

char *paFormatReportTitle(char *buffer, size_t size)
{
    std::string mode = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Mode");
    std::string corner = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Corner");
    uint8_t lowPower = dbqOptBoolVal(DB_TOOL_DELAY_MODELER, "LowPower");
    std::string grade = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade");
    // The names are mapped to the indexes the corner tables are read with. "Industrial" with
    // "Nominal" gives 1 and 1. A mode not listed becomes 3 and a corner not listed becomes 2.
    uint32_t modeIndex = utStricmp(mode.c_str(), "Commercial") == 0   ? 0
                         : utStricmp(mode.c_str(), "Industrial") == 0 ? 1
                         : utStricmp(mode.c_str(), "Military") == 0   ? 2
                                                                      : 3;
    uint32_t cornerIndex = utStricmp(corner.c_str(), "Best") == 0 ? 0 : utStricmp(corner.c_str(), "Nominal") == 0 ? 1 : 2;
    double vcc = dbgCornerVcc(modeIndex, cornerIndex, (int8_t)lowPower);
    double temp = dbgCornerTemp(modeIndex, cornerIndex);
    uint16_t tool = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    // The title says "post-layout" only when a delay modeler tool is present in the design with a
    // version above 0; having no such tool counts as pre-layout.
    bool post = tool != db0Tool && dbgToolVersion(tool) > 0;
    std::string design = dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "";
    return paPut(buffer, size,
                 paPrintf("%s - Path Analyzer:  %.2fV %.0fC - %s - %s", design.c_str(), vcc, temp, grade.c_str(),
                          post ? "post-layout" : "pre-layout"));
}

uint32_t paFirmNetFanout(uint32_t net)
{
    uint32_t count = 0;
    bool drivenInside = false, enters = false;
    uint32_t steps = 0;
    // Two ports outside the blank zone and one block input inside it give 2 + 1 = 3. If a
    // blank-zone output drives the net instead, the result is 2. A port without a cell counts as
    // outside.
    for (uint32_t p = dbfNetPort(net); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        uint16_t cell = dboCellPort(p);
        bool blank = cell != db0Cell && dbgCellBlankZone(cell);
        uint16_t mport = dboMportPort(p);
        bool output = mport != db0Mport && dbgMportDirection(mport) == PA_PORT_OUTPUT;
        if (output && blank) drivenInside = true;
        else if (!blank) count++;
        else if (dbqZebPortPort(p) != db0ZebPort) enters = true;
    }
    // Added once, however many block ports the net enters by.
    if (!drivenInside && enters) count++;
    return count;
}

char *paFormatZebClockNet(char *buffer, uint32_t net, size_t size)
{
    std::string name = paNetName(net);
    // The netlist is consulted only if one of the two exists. Otherwise the netlist net stays
    // null, the loop below does not run and the plain name is returned. The first port of the
    // block clock type ends the walk.
    bool netlist = dbPathNetlist != db0Netlist || dbtNetlistExists(dbFragPrePackNetlist);
    uint32_t nlNet = netlist ? dbqNLNetNetlistNet(dbgPathNetlist(), net) : db0NLNet;
    uint32_t steps = 0;
    for (uint32_t p = nlNet == db0NLNet ? db0NLPort : dbfNLNetNLPort(nlNet);
         p != db0NLPort && steps++ < dbMainBlock.NLPortUsed; p = dbnNLNetNLPort(p)) {
        uint16_t mport = dbgNLPortMport(p);
        if (mport != db0Mport && dbgMportType(mport) == PA_MPORT_ZEBXCLKIN)
            return paPut(buffer, size,
                         paPrintf("%s (%s_ZEB)", name.c_str(), dbSymText(dbgMportNameSym(mport))));
    }
    return paPut(buffer, size, name);
}

void paWritePaths(uint16_t file)
{
    // This one buffer serves every formatter below, so each text must be written out before the
    // next is made. Two formatters in one utFprintf call would overwrite each other.
    char text[PA_TEXT_SIZE];
    std::string design = dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "";
    utFprintf(file, "\tDesign: %s\n", design.c_str());
    utFprintf(file, "\t%s\n", paFormatReportTitle(text, sizeof text));
    time_t now = time(nullptr);
    char when[64];
    ctime_r(&now, when);
    // ctime_r ends its text with a newline, so the one added here leaves an empty line before the
    // column heads.
    utFprintf(file, "\t%s\n", when);
    utFputs("Path#\tDelay\tDelay Path\tConstraint\n\n", file);
    uint32_t list = paCurrentPathList;
    // The heading is already written at this point, so without a current list the report consists
    // of the heading alone.
    if (list == PA_NONE || !patPathListExists(list)) return;
    uint32_t paths = pagPathListPaths(list);
    for (uint32_t i = 0; i < paths && i < pagPathListsPath_(list); i++) {
        uint32_t path = paxPathListPath(list, i);
        if (path == PA_NONE || !patPathExists(path) || !pagPathChosen(path)) continue;
        // The number is the path's place in the whole list, not a count of the chosen ones: with
        // the first and fourth chosen, the report shows -1- and -4-.
        utFprintf(file, "-%d-", (int)(i + 1));
        utFprintf(file, "\t%s", paFormatPathDelay(path, text, sizeof text));
        utFprintf(file, "\t%s", paFormatPathEnds(path, text, sizeof text));
        utFprintf(file, "\t%s", paFormatPathConstraint(path, text, sizeof text));
        utFputs("\n", file);
        uint32_t steps = 0;
        for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ < paPathAnalyzerBlock.ElemUsed;
             e = panPathElem(e))
            utFprintf(file, "\t\t%s\n", paFormatElem(e, text, sizeof text));
    }
}

void paSavePaths(const char *fileName)
{
    uint16_t file = utFopenReplace(fileName, "w");
    if (file == UT_NO_FILE) utError("PA2013: Error opening path analyzer file %s for writing.", fileName);
    paWritePaths(file);
    // Buffered output may fail only when it is flushed at closing, so the result is checked here
    // too and reported with the same message.
    if (utFclose(file) != 0) utError("PA2013: Error opening path analyzer file %s for writing.", fileName);
}
