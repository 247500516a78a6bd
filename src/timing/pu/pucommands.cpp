/*
** pucommands.cpp -- the path-analyzer command executor (pucommands.h).
*/
#include "pu/pucommands.h"

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwrundc.h"
#include "hooks/hooks.h"
#include "pa/paddr.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "pa/patext.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "pu/puwalk.h"
#include "sc/scddr.h"

/* ---- settings ---- */

static bool puClockTypesConstraint(void)
{
    // Without an Options record the setting reads as off, because the count is tested before
    // record 0 is read.
    return puPathAnalyzerUIBlock.OptionsUsed > 0 && pugOptionsClockTypesConstraint(PU_OPTIONS);
}

// The divisor that turns a bound given by the user into the scale of the path delays. It is read
// from the option on each call, so a value computed by fwSetKFactor at the start of puRun is seen
// by both the search and the choice.
static double puKFactor(void)
{
    return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor");
}

/* The delay bound of the current mode, before the K factor. */
static double puBound(void)
{
    return pugOptionsFindMax(PU_OPTIONS) ? pugOptionsMaxDelay(PU_OPTIONS) : pugOptionsMinDelay(PU_OPTIONS);
}

bool puPartHasHardBlock(uint32_t part)
{
    // The existence test comes first so that the two part predicates are asked about an existing
    // part only.
    return dbtPartExists(part) && (dbtPartIsSerdes(part) || dbtPartIsMips(part));
}

/* ---- scripts ---- */

/* An error of the scripts (a report file that cannot be written, a
   wrong operand) has been shown and ends the script in this frame; the
   caller goes on. */
uint32_t puRunScripts(void)
{
    uint32_t count = 0;
    UT_PROTECT([&] {
        for (uint32_t s = scScriptBlock.ScriptFirst; s != SC_NONE; s = scnScript_(s)) {
            if (scgScriptType(s) != SC_SCRIPT_PATH_ANALYZER) continue;
            puRunScript(s);
            // Reached also after a script that ended in an error, since puRunScript holds that
            // error in its own frame. The count is therefore of scripts started, not of scripts
            // that ran to their end.
            count++;
        }
    });
    // Stands outside the frame, so the path analyzer and the module are closed even when an error
    // broke off the walk.
    puClose();
    return count;
}

static bool puIsClockNet(uint32_t net)
{
    uint8_t clock = dbgNetClock(net);
    return clock == 1 || clock == 3;
}

void puRunScript(uint32_t script)
{
    UT_PROTECT([&] {
        // Must come before the flags are set below: puInit clears all four flags of every net and
        // ZebNet. It also resets the settings, so nothing a script selects or sets carries over to
        // the next one.
        puInit();
        puEachNet([](uint32_t n) {
            if (!puIsClockNet(n)) return;
            pusNetStopClockTypesSet(n, 1);
            pusNetStartClockTypesSet(n, 1);
        });
        puEachZebNet([](uint32_t z) {
            uint32_t n = dboNetZebNet(z);
            // A ZebNet takes its clock from its net; one without a net has no clock to read and
            // keeps its flags clear.
            if (n == db0Net || !puIsClockNet(n)) return;
            pusZebNetStopClockTypesSet(z, 1);
            pusZebNetStartClockTypesSet(z, 1);
        });
        puExecScript(script);
    });
}

uint32_t puExecScript(uint32_t script)
{
    uint32_t last = script;
    if (!sctScriptExists(script)) return last;
    for (uint32_t c = scfScriptCommand(script); c != SC_NONE; c = scnScriptCommand(c)) {
        puExecCommand(c);
        // Set after the command has returned. An error inside the command unwinds past this
        // function, and the caller then gets no value at all.
        last = c;
    }
    return last;
}

/* ---- commands ---- */

/* The command's last operand, checked for the kind; the exit PU1022 when
   there is none, the error PU1023 for another kind. */
static uint32_t puValueOperand(uint32_t command, const char *keyword, int32_t kind)
{
    // With several operands the earlier ones are ignored: operands 5 and 8 give 8.
    uint32_t op = sclCommandOperand(command);
    if (op == SC_NONE) utExit("PU1022: Command '%s' has no operand.", keyword);
    // The error unwinds, so the return below hands out an operand of the right kind and the
    // callers read its value without a further test.
    if (scgOperandType(op) != kind) utError("PU1023: Command '%s' has invalid operand %u.", keyword, op);
    return op;
}

static uint8_t puBoolOperand(uint32_t command, const char *keyword)
{
    return scgOperandBool(puValueOperand(command, keyword, SC_OP_BOOL));
}

/* A selection by kind of net end on one side. */
static void puSelectKind(int32_t kind, bool starts, uint8_t value)
{
    auto select = [&](uint32_t mask) {
        if (starts) puSelectStartNets(mask, value);
        else puSelectStopNets(mask, value);
    };
    bool hard = puPartHasHardBlock(dbPart);
    switch (kind) {
    case SC_OP_VMBS:
        select(FW_END_MULVANE_OUT);
        break;
    case SC_OP_ZEB_PADS:
        // The firm and the hard block are tested independently, so a design with both gets the
        // pads of both from one operand.
        if (dbIsUserFirmZeb()) select(starts ? FW_END_FIRM_INPUT : FW_END_FIRM_OUTPUT);
        if (hard) select(starts ? FW_END_HARD_PAD_IN : FW_END_HARD_PAD_OUT);
        break;
    case SC_OP_ZEBS:
        // A part that supports the firm block is enough for the net flags. The ZebNet selections
        // below test dbIsUserFirmZeb themselves and change nothing on a design that fails it.
        if ((dbtPartExists(dbPart) && dbtPartSupportsFirmZeb(dbPart)) || dbIsUserFirmZeb()) {
            select(starts ? FW_END_ZEB_IN : FW_END_ZEB_OUT);
            if (starts) puSelectZebNetStarts(value);
            else puSelectZebNetStops(value);
        }
        if (hard) {
            if (starts) {
                select(PU_END_HARD_ZEB_IN);
            } else {
                select(PU_END_HARD_ZEB_OUT);
                select(PU_END_HARD_ZEB_OUT2);
            }
        }
        break;
    case SC_OP_RAMS:
        // On a part without RAM the operand is accepted and selects nothing.
        if (dbtPartExists(dbPart) && dbtPartIsRam(dbPart)) select(FW_END_RAM_READ);
        break;
    case SC_OP_CLOCKS:
        // The error unwinds, so a stop command never reaches the selection below.
        if (!starts) utError("PU1002: should not have stop clock type.");
        select(FW_END_CLOCK);
        break;
    case SC_OP_FFS:
        select(FW_END_FLIP_FLOP);
        break;
    case SC_OP_PADS:
        // With this mask alone, the filters in puselect.cpp leave out the pads of firm and hard
        // blocks; those are selected through SC_OP_ZEB_PADS.
        select(starts ? FW_END_INPUT_PAD : FW_END_OUTPUT_PAD);
        break;
    }
}

static void puTypeCommand(uint32_t command, bool starts, uint8_t value)
{
    for (uint32_t op = scfCommandOperand(command); op != SC_NONE; op = scnCommandOperand(op)) {
        int32_t kind = scgOperandType(op);
        // The range test relies on the kinds from SC_OP_VMBS to SC_OP_PADS being consecutive
        // numbers. A new kind in that range also needs a case in puSelectKind, whose switch has no
        // default and would pass over it silently.
        if (kind < SC_OP_VMBS || kind > SC_OP_PADS) utExit("PU1032: Command %u has invalid operand type", command);
        puSelectKind(kind, starts, value);
    }
}

static void puNetCommand(uint32_t command, const char *keyword, uint8_t side, uint8_t value)
{
    for (uint32_t op = scfCommandOperand(command); op != SC_NONE; op = scnCommandOperand(op)) {
        if (scgOperandType(op) != SC_OP_STRING) utExit("PU1021: Command '%s' has invalid operand %u.", keyword, op);
        // Each pattern writes value to the nets it matches and leaves the others alone, so several
        // operands add up to the union of their matches.
        puSelectNetsByName(dbSymText(scgOperandStrSym(op)), side, value);
    }
}

void puExecCommand(uint32_t command)
{
    int32_t type = scgCommandType(command);
    char keyword[SC_TEXT_SIZE];
    // Made before the range test because the exit message prints it.
    scCommandKeyword(type, keyword, sizeof keyword);
    if (type < 0 || type >= SC_CMD_COUNT) utExit("PU1031: Invalid command: %s", keyword);
    switch (type) {
    case SC_CMD_CLOCK_CONSTRAINT:
        // Governs the selection commands that follow; flags already set are not recomputed here.
        pusOptionsClockTypesConstraint(PU_OPTIONS, puBoolOperand(command, keyword));
        break;
    case SC_CMD_SHOW_CONSTRAINED:
        pusOptionsShowConstrained(PU_OPTIONS, puBoolOperand(command, keyword));
        break;
    case SC_CMD_CASE_SENSITIVE:
        pusOptionsCaseSensitive(PU_OPTIONS, puBoolOperand(command, keyword));
        break;
    case SC_CMD_FIND_MAX:
        pusOptionsFindMax(PU_OPTIONS, puBoolOperand(command, keyword));
        break;
    case SC_CMD_SAVE_PATHS:
        paSavePaths(dbSymText(scgOperandStrSym(puValueOperand(command, keyword, SC_OP_STRING))));
        break;
    case SC_CMD_RUN:
        puRun();
        // Set after puRun has returned, so a run broken off by an error leaves the 0 given by
        // puInit.
        pusOptionsRun(PU_OPTIONS, 1);
        break;
    case SC_CMD_DELAY: {
        double bound = (double)scgOperandFloat(puValueOperand(command, keyword, SC_OP_FLOAT));
        // The bound goes to the mode in force now, so the mode has to be chosen first. A delay of
        // 5 given before FindMax is switched off lands in MaxDelay, and the run then uses
        // MinDelay, still 1.0e6 from puInit.
        if (pugOptionsFindMax(PU_OPTIONS)) pusOptionsMaxDelay(PU_OPTIONS, bound);
        else pusOptionsMinDelay(PU_OPTIONS, bound);
        break;
    }
    case SC_CMD_MAX_PATHS: {
        int32_t maxPaths = scgOperandInt(puValueOperand(command, keyword, SC_OP_INT));
        uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
        // Without a path-analyzer tool there is no option to hold the number, and it is dropped
        // after its operand has been checked.
        if (tool != db0Tool) dbSetOptIntVal(tool, "MaxPaths", maxPaths);
        break;
    }
    case SC_CMD_SUB_STOP_TYPE:
        puTypeCommand(command, false, 0);
        break;
    case SC_CMD_ADD_STOP_TYPE:
        puTypeCommand(command, false, 1);
        break;
    case SC_CMD_ADD_START_TYPE:
        puTypeCommand(command, true, 1);
        break;
    case SC_CMD_SUB_START_TYPE:
        puTypeCommand(command, true, 0);
        break;
    // The clock and the plain form of a net command do the same thing. Which flags are written
    // depends on ClockTypesConstraint, read in puSelectNetsByName, not on the command used.
    case SC_CMD_SUB_CLOCK_STOP_NET:
    case SC_CMD_SUB_STOP_NET:
        puNetCommand(command, keyword, PU_SIDE_STOP, 0);
        break;
    case SC_CMD_ADD_CLOCK_STOP_NET:
    case SC_CMD_ADD_STOP_NET:
        puNetCommand(command, keyword, PU_SIDE_STOP, 1);
        break;
    case SC_CMD_SUB_CLOCK_START_NET:
    case SC_CMD_SUB_START_NET:
        puNetCommand(command, keyword, PU_SIDE_START, 0);
        break;
    case SC_CMD_ADD_CLOCK_START_NET:
    case SC_CMD_ADD_START_NET:
        puNetCommand(command, keyword, PU_SIDE_START, 1);
        break;
    }
}

/* ---- the run ---- */

void puRun(void)
{
    utStatus("Path analyzer begin...");
    // Has to precede the division by puKFactor below, which reads the factor.
    fwSetKFactor();
    paRun();
    // The search reads End records, not the flags, so the flags must be turned into ends before
    // paFindPaths.
    puApplyStartStop();
    utStatus("Path analyzer initialized");
    // The search compares unscaled delays: a MaxDelay of 12 with a KFactor of 1.5 searches with
    // the bound 8.
    float bound = (float)(puBound() / puKFactor());
    // The cast makes a "MaxPaths" of -1 into 4294967295, which agrees with puChoosePaths, where a
    // negative number sets no limit.
    paFindPaths((uint32_t)dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), bound, pugOptionsFindMax(PU_OPTIONS), 0,
                0, pugOptionsShowConstrained(PU_OPTIONS));
    puChoosePaths();
    utStatus("Path analyzer complete");
}

void puChoosePaths(void)
{
    if (!patPathListExists(paCurrentPathList)) return;
    uint32_t paths = pagPathListPaths(paCurrentPathList);
    uint32_t limit = paths;
    int32_t maxPaths = dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths");
    // With 80 paths and "MaxPaths" 50 the limit is 50; with ShowConstrained set, or a negative
    // "MaxPaths", it stays 80.
    if (!pugOptionsShowConstrained(PU_OPTIONS) && maxPaths >= 0 && (uint32_t)maxPaths < limit)
        limit = (uint32_t)maxPaths;
    uint32_t chosen = 0;
    bool going = true;
    for (uint32_t i = 0; i < paths; i++) {
        uint32_t path = paxPathListPath(paCurrentPathList, i);
        if (!patPathExists(path)) utExit("PU1014: Path not exist");
        // The limit counts chosen paths, so a path passed over for its start or stop uses up no
        // place. Once a path lies outside the bound, the later ones are unchosen without a look at
        // their delay, which makes the result depend on the order of the list.
        if (chosen < limit && going) {
            going = puChoosePath(path);
            if (pagPathChosen(path)) chosen++;
        } else {
            pasPathChosen(path, 0);
        }
    }
}

// The net is found through the element's trail and may be db0Net, which the callers test before
// they read a flag.
static uint32_t puPreNet(uint32_t elem)
{
    return paoPreNetPostTrail(paoTrailElem(elem));
}

static uint32_t puPostNet(uint32_t elem)
{
    return paoPostNetPreTrail(paoTrailElem(elem));
}

static bool puZebNetFlag(uint32_t net, bool starts)
{
    uint32_t z = dbfNetZebNet(net);
    if (z == db0ZebNet) return false;
    return starts ? pugZebNetStartSet(z) : pugZebNetStopSet(z);
}

// A start counts as selected through the flag of the net ahead of the first element, through the
// flag of that net's ZebNet, or, when the element belongs to a ZebElem, through the net ahead of
// that ZebElem's first element. For this last net StartSet alone is read.
static bool puStartSelected(uint32_t first)
{
    uint32_t net = puPreNet(first);
    if (net != db0Net && (pugNetStartSet(net) || puZebNetFlag(net, true))) return true;
    uint32_t run = paoZebElemElem(first);
    if (!patZebElemExists(run)) return false;
    uint32_t runFirst = pafZebElemElem(run);
    if (runFirst == PA_NONE) return false;
    uint32_t runNet = puPreNet(runFirst);
    return runNet != db0Net && pugNetStartSet(runNet);
}

static bool puStopSelected(uint32_t last)
{
    uint32_t lastNet = puPostNet(last);
    if (lastNet != db0Net && pugNetStopSet(lastNet)) return true;
    // Inside the firm block the ZebNet flag is looked up on the net ahead of the last element
    // instead, which must exist and connect to the block. The ZebElem test further down starts
    // from the element and is not affected by this step.
    if (lastNet != db0Net && puInsideFirm(lastNet)) {
        lastNet = puPreNet(last);
        if (lastNet == db0Net || !dbgNetConnectsFirm(lastNet))
            utAssert(UT_FILE, (uint16_t)__LINE__, "dbtNetConnectsFirm(lastNet)");
    }
    if (lastNet != db0Net && puZebNetFlag(lastNet, false)) return true;
    uint32_t run = paoZebElemElem(last);
    if (!patZebElemExists(run)) return false;
    uint32_t runLast = pagZebElemLastElem(run);
    if (runLast == PA_NONE) return false;
    uint32_t runNet = puPostNet(runLast);
    return runNet != db0Net && pugNetStopSet(runNet);
}

bool puChoosePath(uint32_t path)
{
    // Bound and selections are both ignored here, and the result is true, so puChoosePaths goes
    // through the whole list.
    if (pugOptionsShowConstrained(PU_OPTIONS)) {
        pasPathChosen(path, 1);
        return true;
    }
    double bound = puBound() / puKFactor();
    double delay = (double)pagPathDelay(path);
    // A delay equal to the bound is inside. With the bound 8, a delay of 7.9 is outside when
    // FindMax is set, and one of 8.1 when it is clear.
    bool outside = pugOptionsFindMax(PU_OPTIONS) ? delay < bound : delay > bound;
    if (outside) {
        pasPathChosen(path, 0);
        return false;
    }
    uint32_t first = pafPathElem(path);
    // A path without elements has no ends to test.
    if (first == PA_NONE) {
        pasPathChosen(path, 1);
        return true;
    }
    // Returns true even when the path is unchosen: an unselected end rejects this path but does
    // not stop the walk in puChoosePaths.
    pasPathChosen(path, puStartSelected(first) && puStopSelected(pagPathLastElem(path)) ? 1 : 0);
    return true;
}

/* ---- name selection ---- */

void puSelectNetsByName(const char *pattern, uint8_t side, uint8_t value)
{
    bool ignoreCase = !pugOptionsCaseSensitive(PU_OPTIONS);
    bool clocks = puClockTypesConstraint();
    puEachNet([&](uint32_t n) {
        if (puInsideFirm(n) || puIsSupply(n)) return;
        if (!wildcardMatch(pattern, dbSymText(dbgNetNameSym(n)), ignoreCase)) return;
        if (side == PU_SIDE_START) {
            // While the constraint is on, a name picks clocks rather than path ends. StartSet
            // stays as it was until a type selection or a re-derivation uses the clock flags.
            if (clocks) pusNetStartClockTypesSet(n, value);
            else pusNetStartSet(n, value);
        } else {
            if (clocks) pusNetStopClockTypesSet(n, value);
            else pusNetStopSet(n, value);
        }
    });
}

bool puPatternNamesNet(const char *pattern)
{
    bool named = false;
    puEachNet([&](uint32_t n) {
        // The walk cannot be broken off, so once a match is found the remaining nets return here
        // and cannot overwrite the result.
        if (named || puInsideFirm(n) || puIsSupply(n)) return;
        named = wildcardMatch(pattern, dbSymText(dbgNetNameSym(n)), true);
    });
    return named;
}

/* ---- clock re-derivations ---- */

/* The side's flag of every net but VCC and GND recomputed from the clocks
   (all: every net, else only nets whose flag is set). */
static void puRecomputeByClock(bool starts, bool all)
{
    puEachNet([&](uint32_t n) {
        if (puIsSupply(n)) return;
        uint8_t set = starts ? pugNetStartSet(n) : pugNetStopSet(n);
        // With all clear, an unset flag stays unset, so the pass can drop nets but never add any.
        if (!all && !set) return;
        uint8_t clocked = puClockedByFlagged(n, starts) ? 1 : 0;
        if (starts) pusNetStartSet(n, clocked);
        else pusNetStopSet(n, clocked);
    });
}

static bool puRestrictByClock(uint32_t mode, bool starts)
{
    if (!puClockTypesConstraint()) return false;
    // Mode 1 can both add and drop nets, mode 0 can only drop them. The result true says that the
    // constraint is on, not that a flag changed.
    if (mode == 1) puRecomputeByClock(starts, true);
    else if (mode == 0) puRecomputeByClock(starts, false);
    return true;
}

static bool puRederiveByClock(uint32_t mode, bool starts)
{
    if (!puClockTypesConstraint()) return false;
    // Mode 1 is left out here, while puRestrictByClock recomputes every net for it. For mode 0 the
    // two differ: restricting only drops nets, re-deriving can also bring them back.
    if (mode != 1) puRecomputeByClock(starts, true);
    return true;
}

bool puRestrictStartsByClock(uint32_t mode)
{
    return puRestrictByClock(mode, true);
}

bool puRederiveStartsByClock(uint32_t mode)
{
    return puRederiveByClock(mode, true);
}

bool puRestrictStopsByClock(uint32_t mode)
{
    return puRestrictByClock(mode, false);
}

bool puRederiveStopsByClock(uint32_t mode)
{
    return puRederiveByClock(mode, false);
}
