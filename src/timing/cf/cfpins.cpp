/*
** cfpins.cpp -- pin, pad and IO-attribute constraints (cfpins.h).
*/
#include "cf/cfpins.h"

#include <cstdlib>
#include <string>

#include "cf/cfread.h"
#include "cf/cfstore.h"
#include "db/dbblock.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* Pad pins in the order they are tested: BIDIR, CLOCK, INPUT, CLOCKB, HWCLOCK, IOCONTROL. */
static const uint32_t cfPadMportTypes[] = {DB_MPORT_BIDIR_IP, DB_MPORT_CLOCK_IP, DB_MPORT_INPUT_IP, DB_MPORT_CLOCKB_IP, DB_MPORT_HWCLOCK_IP, DB_MPORT_IOCONTROL_IP};
#define CF_MPORT_BIDIR_SLEWRATE DB_MPORT_BIDIR_SLEWRATE
#define CF_MPORT_BIDIR_WPD DB_MPORT_BIDIR_WPD

// The text is copied into a std::string, and db0Sym gives an empty string without reaching
// dbSymText.
static std::string cfText(uint32_t sym) { return sym == db0Sym ? std::string() : std::string(dbSymText(sym)); }

uint16_t cfDesignPin(const char *name)
{
    if (dbDesign == db0Design || dbgDesignPack(dbDesign) == db0Pack) return db0Pin;
    return dbqPinName(name);
}

bool cfToolHasRun(uint32_t toolType)
{
    uint16_t tool = dbqToolOfType(toolType);
    return tool != db0Tool && dbgToolVersion(tool) != 0;
}

// The supply nets VCC and GND exist in the database but have no pad of their own to place or
// configure, so callers refuse them in the same way as db0Net.
static bool cfIsRealNet(uint32_t net)
{
    return net != db0Net && net != dbgDesignNetVcc(dbDesign) && net != dbgDesignNetGnd(dbDesign);
}

// Walks every suggestion of the term's master terminal, because one terminal may suggest several
// master ports; a single match of the type is enough. A term without a master terminal suggests
// nothing.
static bool cfTermSuggests(uint32_t term, uint32_t mportType)
{
    uint16_t mterm = dboMtermTerm(term);
    if (mterm == db0Mterm) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (mport != db0Mport && dbgMportType(mport) == mportType) return true;
    }
    return false;
}

uint32_t cfNetPadTerm(uint32_t net)
{
    if (net == db0Net) return db0Term;
    // The order of the terms outranks the order of the types. If the first term suggests only
    // IOCONTROL and the second BIDIR, the first is returned, although BIDIR stands earlier in
    // cfPadMportTypes.
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        for (uint32_t type : cfPadMportTypes)
            if (cfTermSuggests(t, type)) return t;
    return db0Term;
}

/* ---- placement ---- */

void cfPlacePin(uint16_t pin, uint32_t nameSym, int gateName)
{
    std::string pinName = cfText(dbgPinNameSym(pin)), name = cfText(nameSym);
    uint16_t cell = dbfPinICell(pin);
    // The pin has to lead to an IO cell before the name is looked at, so a bad pin is reported
    // even when the net or gate name is wrong too.
    if (cell == db0Cell || dboMcellCell(cell) == db0Mcell || !dbgMcellIsIO(dboMcellCell(cell))) {
        cfWarning(0, " Invalid Pin '%s'", pinName.c_str());
        return;
    }
    uint16_t gate = db0Gate;
    if (gateName == 0) {
        uint32_t net = dbqNetName(name.c_str());
        if (!cfIsRealNet(net)) {
            cfWarning(0, "Invalid Net '%s'", name.c_str());
            return;
        }
        uint32_t term = cfNetPadTerm(net);
        // A real net that reaches no pad is left alone without a warning, unlike an unknown net or
        // a supply net.
        if (term == db0Term) return;
        gate = dboGateTerm(term);
        if (gate == db0Gate) return;
        uint16_t placed = dboCellGate(gate);
        uint32_t cellType = dbgMcellType(dboMcellCell(cell));
        // Applies only when the gate would really leave the cell it occupies: an unplaced gate, or
        // one already on this cell, passes. The lock concerns clock cells and gates that feed a
        // PLL, on serdes parts, once the logic optimizer has run.
        if (dbtPartIsSerdes(dbPart) && placed != db0Cell && placed != cell &&
            cfToolHasRun(DB_TOOL_LOGIC_OPTIMIZER) &&
            (cellType == DB_MCELL_HWCLOCK || cellType == DB_MCELL_CLOCK || dbtPadGateFeedsPLL(gate))) {
            cfWarning(0, "Serdes clock pad can't be moved once logic optimization is done");
            return;
        }
    } else {
        gate = dbqGateName(name.c_str());
        if (gate == db0Gate) {
            cfWarning(0, "Invalid Gate '%s'", name.c_str());
            return;
        }
    }
    // Read again here because the branch for a named gate has not looked up the cell.
    uint16_t placed = dboCellGate(gate);
    // For a gate the user has not fixed there are three cases: unplaced, it goes onto the cell;
    // already on this cell, it only gains the two fixed flags; on another cell, the statement is
    // refused and the gate stays where it is. A user-fixed gate is never moved, and repeating its
    // present cell passes silently.
    if (!dbgGateUserFixed(gate)) {
        if (placed == db0Cell) dbiCellGate(cell, gate);
        else if (placed != cell) {
            cfWarning(2,
                      "Pin Placement for pin %s ignored. Placement cannot be changed from the constraint file "
                      "for a %s design",
                      name.c_str(), cfToolHasRun(DB_TOOL_PLACER) ? "placed" : "tech-mapped");
            return;
        }
        dbsGateFixed(gate, 1);
        dbsGateUserFixed(gate, 1);
    } else if (placed != cell) {
        cfWarning(0, "Pin %s already has a fixed placement. Constraint ignored", name.c_str());
    }
}

uint32_t cfPortListSize(uint16_t list)
{
    uint32_t n = 0;
    // The count doubles as a bound on the walk, which ends once more members were counted than
    // there are nets in use.
    for (uint32_t net = dbfPortListNet(list); net != db0Net && n <= dbMainBlock.NetUsed; net = dbnPortListNet(net))
        if (dboPortListNet(net) == list) n++;
    return n;
}

static bool cfIsIOCell(uint16_t cell)
{
    return cell != db0Cell && dboMcellCell(cell) != db0Mcell && dbgMcellIsIO(dboMcellCell(cell));
}

void cfPlacePadRange(uint16_t list, const char *firstCell, const char *lastCell)
{
    std::string first = firstCell, last = lastCell;
    uint16_t c1 = dbqCellName(first.c_str()), c2 = dbqCellName(last.c_str());
    if (!cfIsIOCell(c1) || !cfIsIOCell(c2)) {
        utWarning("IO Cells %s or %s do not exist", first.c_str(), last.c_str());
        return;
    }
    // The number is read after a two-character prefix, so "IO12" gives 12. A name of two
    // characters or fewer gives 0.
    long from = first.size() > 2 ? std::atol(first.c_str() + 2) : 0;
    long to = last.size() > 2 ? std::atol(last.c_str() + 2) : 0;
    if (first == last) utWarning("both start and stop cell are the same");
    // Both ends belong to the range, in either direction: IO5 to IO8 and IO8 to IO5 are both 4
    // cells. A list of another size only draws a warning; the nets are still placed as far as the
    // range goes.
    long count = (from <= to ? to - from : from - to) + 1;
    if ((long)cfPortListSize(list) != count) utWarning("Wrong number of pads being placed");
    long step = from <= to ? 1 : -1, number = from;
    // Counts steps of the walk, including nets that are skipped, so that the loop ends even if the
    // chain does not.
    uint32_t guard = 0;
    for (uint32_t net = dbfPortListNet(list); net != db0Net && guard <= dbMainBlock.NetUsed;
         net = dbnPortListNet(net), guard++) {
        if (dboPortListNet(net) != list) continue;
        /* the range is used up: the nets left over stay where they are */
        if ((step > 0 && number > to) || (step < 0 && number < to)) break;
        char pinName[32];
        utSnprintf(pinName, sizeof pinName, "IO%ld", number);
        // The number moves on before the net is checked, so a refused net still uses up its cell.
        // With IO5 to IO7 and a second net without a pad, the third net goes to IO7 and IO6 gets
        // nothing.
        number += step;
        uint16_t pin = cfDesignPin(pinName);
        uint16_t cell = pin == db0Pin ? db0Cell : dbfPinICell(pin);
        // Only the net's first term and the first suggestion of its master terminal are tested
        // here, a narrower test than cfNetPadTerm makes.
        uint32_t term = dbfNetTerm(net);
        bool pad = false;
        if (term != db0Term && dboMtermTerm(term) != db0Mterm) {
            uint16_t s = dbfMtermSugg(dboMtermTerm(term));
            if (s != db0Sugg && dboMportSugg(s) != db0Mport)
                for (uint32_t type : cfPadMportTypes)
                    if (dbgMportType(dboMportSugg(s)) == type) pad = true;
        }
        if (!pad || cell == db0Cell) {
            utWarning("placement error in ZCF");
            continue;
        }
        uint16_t gate = dboGateTerm(term);
        uint16_t old = dboCellGate(gate);
        // Unlike cfPlacePin, this moves a gate that is already placed. It must be taken off its
        // old cell before it is inserted on the new one, or it would be linked to two cells.
        if (old != cell) {
            if (old != db0Cell) dbrCellGate(old, gate);
            dbiCellGate(cell, gate);
        }
        dbsGateFixed(gate, 1);
        dbsGateUserFixed(gate, 1);
    }
}

/* ---- IO attributes ---- */

/* The pad gate of a net, none without one. */
static uint16_t cfNetPadGate(uint32_t net)
{
    // cfNetPadTerm also accepts db0Net, so callers need no check of their own before this.
    uint32_t term = cfNetPadTerm(net);
    return term == db0Term ? db0Gate : dboGateTerm(term);
}

static std::string cfGateText(uint16_t gate) { return cfText(dbgGateNameSym(gate)); }

/* The value a routed pad's select input is tied to: VCC gives vccValue,
   GND gndValue. */
static uint32_t cfTiedValue(uint16_t gate, uint32_t mportType, uint32_t vccValue, uint32_t gndValue)
{
    // The select input is found through the cell the gate sits on. After routing it must be tied
    // to one of the two supplies; any other net stops at the assertion.
    uint32_t unet = dbqNetCellMportType(dboCellGate(gate), (int32_t)mportType);
    if (unet == db0Net || (unet != dbgDesignNetVcc(dbDesign) && unet != dbgDesignNetGnd(dbDesign)))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtUNetExists(unet)");
    return unet == dbgDesignNetVcc(dbDesign) ? vccValue : gndValue;
}

/* What tells the slew from the weak pull-down: field, select input and texts. */
struct cfPadSelect {
    uint32_t mportType;       /* the select input of BIDIR */
    uint32_t vccValue;        /* the value a VCC tie means */
    uint32_t gndValue;        /* the value a GND tie means */
    void (*set)(uint16_t, uint32_t); /* the gate's field */
    const char *notPad;       /* level 2: the gate is no IO pad */
    const char *different;    /* level 0: the routed tie means another value */
};

/* A select option of a net's pad gate, free until the router has run. */
static void cfSetPadSelect(const cfPadSelect &form, uint32_t net, uint32_t value)
{
    if (!cfIsRealNet(net)) {
        // db0Net has no name to look up, so the message then shows an empty one.
        cfWarning(0, "Invalid Net '%s'", net == db0Net ? "" : cfText(dbgNetNameSym(net)).c_str());
        return;
    }
    uint16_t gate = cfNetPadGate(net);
    if (gate == db0Gate || !dbgGateUsed(gate)) return;
    if (!cfMgateIsBidir(dboMgateGate(gate))) {
        cfWarning(2, form.notPad, cfGateText(gate).c_str());
        return;
    }
    // The tie is read only once the router has run, since before that the input need not be tied
    // and the assertion in cfTiedValue would fail. For example, if fast slew is asked for and the
    // input is tied to GND, the tie reads as DB_SLEW_SLOW and the request is refused.
    if (cfToolHasRun(DB_TOOL_ROUTER) && cfTiedValue(gate, form.mportType, form.vccValue, form.gndValue) != value) {
        cfWarning(0, form.different, cfGateText(gate).c_str());
        return;
    }
    form.set(gate, value);
}

void cfSetSlew(uint32_t net, uint32_t slew)
{
    // The initializers follow the field order of cfPadSelect, so the VCC value comes before the
    // GND value: a VCC tie means fast, a GND tie slow.
    static const cfPadSelect form = {
        CF_MPORT_BIDIR_SLEWRATE, DB_SLEW_FAST, DB_SLEW_SLOW, dbsGateSlewRate,
        "Slew option for Gate %s ignored. Only IO Pads can  have a Slew option",
        "The tools were run earlier with a different Slew option on Gate '%s' Please modify the Slew option from "
        "the Constraint Editor"};
    cfSetPadSelect(form, net, slew);
}

void cfSetPullDown(uint32_t net, uint32_t value)
{
    static const cfPadSelect form = {
        CF_MPORT_BIDIR_WPD, CF_PULLDOWN_ON, CF_PULLDOWN_OFF, dbsGatePullDown,
        "Weak-PullDown option for Gate %s ignored. Only IO Pads can  have a Weak-Pulldown option",
        "The tools were run earlier with a different Weak-PullDown value on Gate '%s' Please modify the "
        "Weak-PullDown value from the Constraint Editor"};
    cfSetPadSelect(form, net, value);
}

void cfSetPadStandard(uint32_t net, uint32_t standard)
{
    if (!cfIsRealNet(net)) {
        cfWarning(0, "Invalid Net '%s'", net == db0Net ? "" : cfText(dbgNetNameSym(net)).c_str());
        return;
    }
    uint16_t gate = cfNetPadGate(net);
    if (gate == db0Gate) return;
    if (!cfMgateIsBidir(dboMgateGate(gate))) {
        cfWarning(2, "IO Standard for Gate %s ignored. Only IO Pads can  have a Standard", cfGateText(gate).c_str());
        return;
    }
    // There is no select input to compare with here: after routing the request is checked against
    // the standard held by the gate itself, and an equal one passes without a change.
    if (!cfToolHasRun(DB_TOOL_ROUTER)) {
        dbsGateStandard(gate, standard);
        dbsGateConfigured(gate, 1);
    } else if (dbgGateStandard(gate) != standard) {
        cfWarning(0,
                  "The tools were run earlier with a different IO Standard option on Gate '%s' Please modify the IO "
                  "Standard value from the Constraint Editor",
                  cfGateText(gate).c_str());
    }
}

void cfSetBankStandard(uint32_t bank, uint32_t standard)
{
    // The placer closes this option, not the router, so a bank's standard is settled earlier in
    // the flow than the options of a single pad.
    if (!cfToolHasRun(DB_TOOL_PLACER)) {
        dbsIOBankStandard(bank, standard);
        dbsIOBankConfigured(bank, 1);
    } else if (dbgIOBankStandard(bank) != standard) {
        cfWarning(0,
                  "The Placement was run earlier with a different IO Standard option on IOBank '%s' Please modify "
                  "the IO Standard value from the Constraint Editor",
                  cfText(dbgIOBankNameSym(bank)).c_str());
    }
}
