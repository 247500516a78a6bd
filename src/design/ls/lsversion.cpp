/*
** lsversion.cpp -- tool-version rules (lsversion.h).
*/
#include "ls/lsversion.h"

#include "db/dbclasses.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbresource.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmtools.h"
#include "sq/sqlegacy.h"

/* True unless the part type is 8, 9 or 12. */
static bool lsPartNotType8912(void)
{
    uint32_t type = dbgPartType(dbPart);
    return type != 8 && type != 9 && type != 12;
}

/* A virtual part standing in for another (IsFake and IsVirtual). */
static bool lsFakeVirtualPart(void)
{
    return dbgPartIsFake(dbPart) && dbgPartIsVirtual(dbPart);
}

/* The design's list of links to program is not every link. */
static bool lsLinkCountMismatch(void)
{
    // The design's list has no stored count here, so it is walked in full and compared with the
    // database's total.
    uint32_t n = 0;
    for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link; link = dbnDesignProgLink(link)) n++;
    return n != dbgNumLinks();
}

/* A clock pad of part side 4 whose IZ or IN port is on a signal net. */
static bool lsSide4ClockPadInUse(void)
{
    // The supply nets are fetched once so that a port tied to VCC or GND does not count as use of
    // the pad.
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell) || dbgMcellType(mcell) != 6 || dbgCellPartSide(cell) != 4)
            continue;
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            uint16_t mport = dboMportPort(port);
            if (mport == db0Mport || (dbgMportType(mport) != DB_MPORT_CLOCK_IZ && dbgMportType(mport) != DB_MPORT_CLOCK_IN)) continue;
            uint32_t net = dboNetPort(port);
            if (net != db0Net && net != vcc && net != gnd) return true;
        }
    }
    return false;
}

/*
** A clock network whose first high-speed clock wire is routed on a track of
** channel index 31 and linked to the route of the track's wire of type 30
** that lies in the bundle after the first wire's.
*/
static bool lsLinkedHsckRoutes(void)
{
    // Each descriptor is tried until one shows the pattern; a descriptor without a first wire, or
    // with an unrouted one, is passed over.
    for (uint32_t desc = 0; desc < dbMainBlock.CNDescUsed; desc++) {
        uint32_t wire = dbfCNDescHSCKWire(desc);
        if (wire == db0Wire || dbfWireRoute(wire) == db0Route) continue;
        uint16_t track = dboTrackWire(wire);
        if (track == db0Track || dbgTrackChanIndex(track) != 31 || dboBundWire(wire) == db0Bund) continue;
        // The wanted partner must lie in exactly this bundle, so it is found once per descriptor,
        // before the track's wires are walked.
        uint32_t post = dbfBundPostBund(dboBundWire(wire));
        for (uint32_t other = dbfTrackWire(track); other != db0Wire; other = dbnTrackWire(other)) {
            uint32_t bund = dboBundWire(other);
            // The test against db0Bund comes before the comparison with post, so a wire in no
            // bundle cannot match when there is no following bundle either.
            if (other == wire || bund == db0Bund || bund != post || dbfWireRoute(other) == db0Route) continue;
            uint16_t mbund = dboMbundBund(bund);
            if (mbund == db0Mbund || dbgMbundWireType(mbund) != 30) continue;
            if (dbqLinkRouteRoute(dbfWireRoute(wire), dbfWireRoute(other)) != db0Link) return true;
        }
    }
    return false;
}

// The fields follow lsToolVersionRule: tool, family, part and package type, low, high, condition.
// Ranges include both ends and may overlap, as 0 to 5000 and 4910 to 4920 do for tool type 17 on
// family 7, part type 7.
const lsToolVersionRule lsToolVersionRules[] = {
    {17, 6, 0, 0, 0, 5950, nullptr},
    {17, 3, 12, 0, 0, 6901, nullptr},
    {7, 3, 12, 0, 0, 6300, nullptr},
    {4, 7, 2, 0, 4000, 4000, lsSide4ClockPadInUse},
    {4, 7, 6, 0, 1, 1, nullptr},
    {17, 7, 6, 0, 4000, 4000, nullptr},
    {17, 7, 0, 0, 4000, 4002, nullptr},
    {17, 7, 7, 0, 4910, 4920, nullptr},
    {17, 7, 7, 0, 0, 5000, nullptr},
    {7, 7, 7, 0, 0, 5050, nullptr},
    {3, 7, 5, 7, 4000, 4100, nullptr},
    {4, 7, 7, 0, 4910, 4910, nullptr},
    {6, 6, 0, 0, 1, 6191, lsPartNotType8912},
    {17, 3, 0, 0, 0, 5950, nullptr},
    {17, 5, 0, 0, 0, 5950, nullptr},
    {2, 3, 12, 0, 0, 7000, lsFakeVirtualPart},
    {2, 5, 13, 0, 0, 7000, lsFakeVirtualPart},
    {4, 5, 13, 0, 0, 7000, nullptr},
    {17, 5, 13, 0, 0, 7010, nullptr},
    {4, 5, 13, 0, 0, 7010, lsLinkedHsckRoutes},
    {2, 3, 12, 0, 0, 7010, lsFakeVirtualPart},
    {2, 5, 13, 0, 0, 7010, lsFakeVirtualPart},
    {7, 5, 0, 0, 0, 7100, nullptr},
    {7, 3, 0, 0, 0, 7100, nullptr},
    {7, 4, 0, 0, 0, 7100, nullptr},
    {17, 2, 0, 0, 0, 9400, lsLinkCountMismatch},
};
// The header declares the array without a size, so users elsewhere need this count; it follows the
// table when rows are added.
const uint32_t lsToolVersionRuleCount = sizeof lsToolVersionRules / sizeof lsToolVersionRules[0];

// Takes a tool record, while lsLowestToolVersion takes a tool type. With the default of 1, a tool
// of an unlisted type whose recorded version is 2 or more draws the later-version warning, unless
// a re-run was asked first.
uint16_t lsSupportedToolVersion(uint16_t tool)
{
    switch (dbgToolType(tool)) {
    case 0: case 1: case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 17: case 18: case 20:
        return 9400;
    case 4: return 9410;
    default: return 1;
    }
}

// The result is only a floor, and the rule table can still reject a version above it. On family 7,
// version 2500 of tool type 17 passes the floor of 2100, but on part type 7 the row for 0 to 5000
// asks for the re-run. The default of 1 accepts every recorded version.
uint16_t lsLowestToolVersion(uint32_t toolType, uint32_t familyType)
{
    bool f7 = familyType == 7;
    switch (toolType) {
    case 2: case 3: case 4: case 6: case 9: case 10: return f7 ? 1 : 5950;
    case 7: case 8: case 18: return f7 ? 3000 : 5950;
    case 17: return f7 ? 2100 : 6000;
    case 20: return 5950;
    default: return 1;
    }
}

/* The first rule row matching the tool's run on this design decides. */
static bool lsRuleAsksRerun(uint16_t tool)
{
    uint32_t type = dbgToolType(tool), version = dbgToolVersion(tool);
    uint32_t family = dbgPartFamilyType(dbPart), partType = dbgPartType(dbPart);
    uint16_t pack = dbgDesignPack(dbDesign);
    // A design without a package gets type 0, which matches only rows that leave the package open;
    // the row that requires package type 7 is then passed over.
    uint32_t packType = pack != db0Pack ? dbgPackType(pack) : 0;
    for (const lsToolVersionRule &r : lsToolVersionRules) {
        // Zero is a wildcard for family, part and package, but not for the tool type, which must
        // be equal.
        if (r.toolType != type || (r.familyType && r.familyType != family) || (r.partType && r.partType != partType) ||
            (r.packType && r.packType != packType) || version < r.low || version > r.high)
            continue;
        // The condition comes last because it may walk all cells, links or clock networks. When it
        // fails the search goes on, so a later row can still ask for the re-run: version 7005 of
        // tool type 4 on family 5, part type 13 misses the row up to 7000 and is decided by
        // lsLinkedHsckRoutes in the row up to 7010.
        if (!r.condition || r.condition()) return true;
    }
    return false;
}

static const char *lsToolName(uint16_t tool)
{
    return dbSymText(dbgToolNameSym(tool));
}

// Needs the part, the design and the tool records in place, so it runs after the parse.
void lsApplyToolVersionRules(void)
{
    uint32_t family = dbgPartFamilyType(dbPart);
    for (uint16_t tool = dbMainBlock.ToolFirst; tool != db0Tool; tool = dbnTool_(tool)) {
        uint16_t version = dbgToolVersion(tool);
        // Version 0 means the tool was not run; without this test it would fall below every floor
        // and be undone.
        if (!version) continue;
        // The floor is tested first, so the rule table and its conditions are consulted only for
        // versions that pass it.
        if (lsLowestToolVersion(dbgToolType(tool), family) > version || lsRuleAsksRerun(tool)) {
            utWarning("Tool %s was run with an earlier version of Torbel.\nThis tool must be re-run to bring this "
                      "design up to date.",
                      lsToolName(tool));
            // The loop steps on from this same record afterwards, so the undo must leave the tool
            // in the list.
            fwUndoTool(tool);
        } else if (lsSupportedToolVersion(tool) < version) {
            // A newer version is only reported; the tool's results stay in the design.
            utWarning("Tool %s was run with a later version of Torbel.\nContact %s for the latest software version.",
                      lsToolName(tool), dbqOptStringVal(DB_TOOL_SYSTEM, "Vendor"));
        }
    }

    // The version is read again here, after the loop, so an undo made there is already reflected
    // in what is tested.
    uint16_t verifier = dbqToolOfType(DB_TOOL_VERIFIER);
    uint32_t partType = dbgPartType(dbPart);
    if (verifier != db0Tool && dbgToolVersion(verifier) >= 5950 && dbgToolVersion(verifier) <= 6049 &&
        (partType == 9 || partType == 12)) {
        // A device without this cell, or one where the cell has no pin in the package, gets no
        // message.
        uint16_t cell = dbqCellName("IO181");
        uint16_t pin = cell != db0Cell ? dboPinICell(cell) : db0Pin;
        if (pin != db0Pin) {
            const char *name = dbSymText(dbgPinNameSym(pin));
            // Nothing in the design changes here; the pin name is passed twice because the text
            // uses it twice.
            utWarning("Torbel version 6.0 was used to create this file.\nThis version of Torbel reported incorrectly "
                      "that pin %s was GND.\nPin %s is actually VCC.  Please verify that your board layout\nwas not "
                      "affected.  The pinout in the databook is correct,\nthis was only a textual error in the report "
                      "file created by Torbel.",
                      name, name);
        }
    }

    // Off unless the ini file asks for it.
    if (utIniGetBool("System", "RemoveOppMP", false)) sqRemoveMultipath();

    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // Version 9200 lies between the router's floor and its highest supported version and is in no
    // table row, so the loop above lets it through and this exact test has to catch it.
    if (router != db0Tool && dbgToolVersion(router) == 9200 && family == 1) {
        fwUndoTool(router);
        utWarning("Undoing the routing, as this design has been implemented with an early edition of the software "
                  "\nthat may, in some cases, create a defective chip file.");
    }
}
