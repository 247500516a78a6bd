/*
** teprog.cpp -- the technology file's program (teprog.h).
*/
#include "te/teprog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "db/dbbuild.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbquery.h"
#include "db/dbrotate.h"
#include "dbmain.h"
#include "te/tebuild.h"
#include "te/teinfo.h"

// Stores the statements a technology file declares as flat arrays linked by 16-bit index, and runs
// them later against the chip database. The record builders append entries, while execution starts
// at one statement and recurses through the For loops' chained bodies. Constants and loop
// variables sit in the same variable array, so a statement reads each operand the same way, by
// index. A For loop works by overwriting its variables before each pass over its body. Channels,
// adjacencies and cells are looked up or built only when a statement runs, with the values its
// variables hold at that moment.
teVar *teVars;
teSet *teSets;
teRange *teRanges;
teLoop *teLoops;
uint16_t *teLoopStack;
teState *teStates;

/* Statements executed by the outermost For statement running now, and
   whether the nest was stopped at TE_EXEC_LIMIT. */
static uint32_t teExecCount;
// Nesting depth of teExecState calls; zero means that no statement is running, which is how an
// outermost statement is recognised.
static uint16_t teExecDepth;
static bool teExecStopped;

#define TE_OOM_PROGRAM "TE0100: Out of memory"
#define TE_OOM_VARS "TE0102: Out of memory"

void teAllocVars(uint32_t n)
{
    // An array that already exists is kept, so a size request has an effect only before the first
    // variable is made.
    if (teVars) return;
    uint32_t cap = 0;
    teVars = (teVar *)teGrowArray(nullptr, 0, &cap, n, 0xFFFFu, (uint16_t)sizeof(teVar), "teAllocVars",
                                  TE_OOM_VARS);
    teInfo.VarCapacity = (uint16_t)cap;
}

// Only the field matching the type takes the caller's value; the other two get neutral values (0,
// or TE_NONE32 for the string). A float variable made here therefore reads as 0 when used as an
// integer.
uint16_t tecVarType(uint32_t name, uint16_t type, uint16_t ival, float fval, uint32_t sval)
{
    if (type > TE_VAR_STRING) utError("tecVarType: Unknown Var type");
    uint16_t v = (uint16_t)teTakeEntry(teVars, teInfo.VarCount, teInfo.VarCapacity, 256, "teAllocVars",
                                       TE_OOM_VARS, "of variables");
    teVar &var = teVars[v];
    var.name = name;
    var.type = type;
    var.ival = type == TE_VAR_INT ? ival : 0;
    var.fval = type == TE_VAR_FLOAT ? fval : 0;
    var.sval = type == TE_VAR_STRING ? sval : TE_NONE32;
    return v;
}

// Scans from the first entry with a case-sensitive comparison. Anonymous variables are skipped
// before their name is turned into text, because TE_NONE32 is no pool offset.
uint16_t teFindVarText(const char *text)
{
    for (uint16_t v = 0; v < teInfo.VarCount; v++)
        if (teVars[v].name != TE_NONE32 && strcmp(teStr(teVars[v].name), text) == 0) return v;
    return TE_NONE16;
}

// Compares by text rather than by offset, so two pool entries spelling the same name lead to the
// same variable.
uint16_t teFindVar(uint32_t name)
{
    std::string text = teStr(name);
    return teFindVarText(text.c_str());
}

uint16_t teAssignVar(uint32_t name, const teValue &value)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) return tecVarType(name, value.type, value.ival, value.fval, value.sval);
    // An existing variable changes type along with its value. This differs from an executed
    // assignment statement, where the destination keeps its type.
    teVar &var = teVars[v];
    var.type = value.type;
    var.ival = value.ival;
    var.fval = value.fval;
    var.sval = value.sval;
    return v;
}

bool teConditionHolds(const char *name, const char *value)
{
    uint16_t v = teFindVarText(name);
    if (v == TE_NONE16) return false;
    const teVar &var = teVars[v];
    switch (var.type) {
    /* the value as written: one past 16 bits equals no variable's */
    case TE_VAR_INT: return strtoll(value, nullptr, 10) == (long long)var.ival;
    // The parsed number is narrowed to float before comparing. Left as a double, 0.1 would not
    // equal a variable holding 0.1f.
    case TE_VAR_FLOAT: return var.fval == (float)strtod(value, nullptr);
    case TE_VAR_STRING: {
        std::string text(value);
        // The first and last characters, the quotes around the written string, are dropped: "abc"
        // with its quotes compares as abc, ignoring case. Text shorter than two characters
        // compares as an empty string.
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
        return utStricmp(text.c_str(), teStr(var.sval)) == 0;
    }
    default: return false;
    }
}

uint16_t tecSet(uint16_t count)
{
    uint16_t s = (uint16_t)teTakeEntry(teSets, teInfo.SetCount, teInfo.SetCapacity, 56, "teAllocSets",
                                       TE_OOM_PROGRAM, "of sets");
    teSets[s].count = count;
    // An empty set still gets one allocated element, so a null pointer can only mean that the
    // values were freed.
    teSets[s].values = (uint16_t *)utCalloc(count ? count : 1, sizeof(uint16_t), UT_HERE);
    if (!teSets[s].values) utError(TE_OOM_PROGRAM);
    return s;
}

uint16_t teMakeRun(uint16_t low, uint16_t high, int32_t step)
{
    if (step == 0) {
        teParseError("Increment of zero");
        return tecSet(0);
    }
    if ((step > 0 && low > high) || (step < 0 && low < high)) {
        teParseError("Reverse ranges not supported");
        return tecSet(0);
    }
    // The bounds are put in ascending order and the sign of the step is dropped, so values are
    // stored upwards either way: low 10, high 4, step -3 gives 4, 7, 10.
    uint32_t lower = step > 0 ? low : high, upper = step > 0 ? high : low;
    uint32_t size = (uint32_t)std::abs(step);
    // The division rounds down, so a bound the step does not land on is left out: 0 to 10 by 4
    // gives 10 / 4 + 1 = 3 values, 0, 4 and 8. At step 1, 0 to 255 just fits the limit of 256.
    uint32_t count = (upper - lower) / size + 1;
    /* a set counts its values in 16 bits: a longer run is refused, not wrapped */
    if (count > TE_SET_MAX) {
        teParseError("Run [%u - %u] of %u values: only sets of max size %u handled", (unsigned)low, (unsigned)high,
                     (unsigned)count, TE_SET_MAX);
        return tecSet(0);
    }
    uint16_t s = tecSet((uint16_t)count);
    for (uint32_t i = 0; i < count; i++) teSets[s].values[i] = (uint16_t)(lower + i * size);
    return s;
}

uint16_t teMakeListSet(const uint16_t *values, uint32_t count)
{
    if (count > TE_SET_MAX) {
        teParseError("Only sets of max size %u handled", TE_SET_MAX);
        // A list that is too long is reported and cut to its first TE_SET_MAX values, whereas a
        // run that is too long yields an empty set.
        count = TE_SET_MAX;
    }
    uint16_t s = tecSet((uint16_t)count);
    for (uint32_t i = 0; i < count; i++) teSets[s].values[i] = values[i];
    return s;
}

// Clearing the pointer makes a second call harmless. That matters because teFreeProgram reaches
// the same set through its loop and again in its sweep over all sets.
void teFreeSet(uint16_t set)
{
    if (set >= teInfo.SetCount || !teSets[set].values) return;
    teFreeArray(teSets[set].values);
    teSets[set].values = nullptr;
}

uint16_t tecRange(void)
{
    uint16_t r = (uint16_t)teTakeEntry(teRanges, teInfo.RangeCount, teInfo.RangeCapacity, 1000,
                                       "teAllocRanges", TE_OOM_PROGRAM, "of ranges");
    teRanges[r] = {TE_NONE16, TE_NONE16, TE_NONE16};
    return r;
}

uint16_t tecLoop(void)
{
    uint16_t l = (uint16_t)teTakeEntry(teLoops, teInfo.LoopCount, teInfo.LoopCapacity, 256, "teAllocLoops",
                                       TE_OOM_PROGRAM, "of loops");
    teLoops[l] = {TE_NONE16, TE_NONE16};
    return l;
}

void tePushLoop(uint16_t loop)
{
    uint32_t d = teTakeEntry(teLoopStack, teInfo.LoopStackDepth, teInfo.LoopStackCapacity, 100,
                             "teAllocLoopStack", TE_OOM_PROGRAM, "of open loops");
    teLoopStack[d] = loop;
}

// Returns the most recently pushed loop, or TE_NONE16 when no loop is open.
uint16_t tePopLoop(void)
{
    if (teInfo.LoopStackDepth == 0) return TE_NONE16;
    return teLoopStack[--teInfo.LoopStackDepth];
}

// The kind starts at 0, which is also TE_STATE_ADJ, so the caller must set the real kind and fill
// the n arguments; teRecordState does both.
uint16_t tecState(uint16_t n)
{
    uint16_t s = (uint16_t)teTakeEntry(teStates, teInfo.StateCount, teInfo.StateCapacity, 100,
                                       "teAllocStates", TE_OOM_PROGRAM, "of statements");
    teStates[s].kind = 0;
    teStates[s].count = n;
    teStates[s].next = TE_NONE16;
    teStates[s].args = (uint16_t *)utCalloc(n ? n : 1, sizeof(uint16_t), UT_HERE);
    if (!teStates[s].args) utError(TE_OOM_PROGRAM);
    return s;
}

/* A statement of the kind with the arguments given. */
static uint16_t teRecordState(uint16_t kind, std::initializer_list<uint16_t> args)
{
    uint16_t s = tecState((uint16_t)args.size());
    teStates[s].kind = kind;
    uint16_t i = 0;
    for (uint16_t a : args) teStates[s].args[i++] = a;
    return s;
}

uint16_t teBuildAdjState(uint16_t chanA, uint16_t orientA, uint16_t indexA, uint16_t chanB,
                         uint16_t orientB, uint16_t indexB)
{
    return teRecordState(TE_STATE_ADJ, {chanA, orientA, indexA, chanB, orientB, indexB});
}

uint16_t teBuildExcpAdjState(uint16_t chanA, uint16_t orientA, uint16_t indexA, uint16_t chanB,
                             uint16_t orientB, uint16_t indexB)
{
    return teRecordState(TE_STATE_EXCPADJ, {chanA, orientA, indexA, chanB, orientB, indexB});
}

uint16_t teBuildForState(uint16_t loop)
{
    return teRecordState(TE_STATE_FOR, {loop});
}

uint16_t teBuildAssignState(uint16_t dest, uint16_t source)
{
    return teRecordState(TE_STATE_ASSIGN, {dest, source});
}

uint16_t teBuildPrintState(uint16_t name, uint16_t value)
{
    return teRecordState(TE_STATE_PRINT, {name, value});
}

/* An anonymous integer variable holding the value. */
static uint16_t teAnonInt(uint16_t value)
{
    return tecVarType(TE_NONE32, TE_VAR_INT, value, 0, TE_NONE32);
}

uint16_t teBuildCellState(uint16_t prefix, uint16_t number, uint16_t pad, uint16_t mcell,
                          uint16_t view, uint16_t x, uint16_t y, uint16_t rotate, uint16_t mirror,
                          uint16_t blank, uint16_t vccio)
{
    // These five arrive as plain numbers, while the other parameters are already variable indexes.
    // Wrapping them lets teExecCell read all of its operands as variables.
    uint16_t padVar = teAnonInt(pad), mcellVar = teAnonInt(mcell), mirrorVar = teAnonInt(mirror);
    uint16_t blankVar = teAnonInt(blank), vccioVar = teAnonInt(vccio);
    return teRecordState(TE_STATE_CELL, {prefix, number, padVar, mcellVar, view, x, y, rotate, mirrorVar,
                                         blankVar, vccioVar});
}

/* The integer value of a variable argument (65535 for none). */
static uint16_t teArgInt(uint16_t v)
{
    return v < teInfo.VarCount ? teVars[v].ival : TE_NONE16;
}

static void teExecAdj(const teState &st, bool exception)
{
    uint16_t numA = teArgInt(st.args[0]), orientA = teArgInt(st.args[1]);
    uint16_t numB = teArgInt(st.args[3]), orientB = teArgInt(st.args[4]);
    // Orientation 2 is passed on as it is, and any other value is looked up as 1. Both channels
    // are checked before returning, so one statement can report two undefined channels.
    uint16_t chanA = dbqChanNumberOrient(numA, orientA == 2 ? 2 : 1);
    uint16_t chanB = dbqChanNumberOrient(numB, orientB == 2 ? 2 : 1);
    bool missing = false;
    if (chanA == db0Chan) {
        teParseError("Undefined channel variable %s %u", teOrientText(orientA), numA);
        missing = true;
    }
    if (chanB == db0Chan) {
        teParseError("Undefined channel variable %s %u", teOrientText(orientB), numB);
        missing = true;
    }
    if (missing) return; /* forgiven: nothing to record */
    if (exception) {
        if (!teExcpAdjs) teAllocExcpAdjs(200);
        teBuildExcpAdj(chanA, teArgInt(st.args[2]), chanB, teArgInt(st.args[5]));
    } else {
        if (!teTechAdjs) teAllocTechAdjs(200);
        teBuildTechAdj(chanA, teArgInt(st.args[2]), chanB, teArgInt(st.args[5]));
    }
}

static void teExecCell(const teState &st)
{
    uint16_t mcell = teArgInt(st.args[3]);
    uint16_t num = teArgInt(st.args[4]), rotate = teArgInt(st.args[7]);
    uint8_t mirror = (uint8_t)teArgInt(st.args[8]);
    char name[TE_MSG_BUFFER];
    uint16_t prefix = st.args[0];
    std::string prefixText = prefix < teInfo.VarCount ? teStr(teVars[prefix].sval) : TE_INVALID_STRING;
    // The cell name is the prefix text followed by the number: prefix IO and number 12 give IO12.
    utSnprintf(name, sizeof name, "%s%d", prefixText.c_str(), (int)teArgInt(st.args[1]));
    // An existing variant of the master cell with this orientation is reused; a rotated one is
    // built only when the lookup finds none.
    uint16_t vmcell = dbqVmcellMcellOrient(mcell, num, rotate, (int8_t)mirror);
    if (vmcell == db0Vmcell) vmcell = dbBuildRotatedVmcell(mcell, 0, rotate, mirror);
    uint16_t cell = dbBuildCell(name, mcell, vmcell, teArgInt(st.args[5]), teArgInt(st.args[6]),
                                teArgInt(st.args[2]));
    dbsCellBlankZone(cell, (uint8_t)teArgInt(st.args[9]));
    uint16_t vccio = teArgInt(st.args[10]);
    // Only a value of exactly 1 is checked against the master cell's type, which must then be 4.
    if (vccio == 1 && dbgMcellType(mcell) != 4) utError("vccio must be on vcc mcell for cell %s", name);
    dbsCellIsVccIO(cell, (uint8_t)vccio);
}

static void teExecFor(uint16_t loop)
{
    const uint16_t firstRange = teLoops[loop].firstRange;
    // The first range sets the number of passes; a loop without ranges makes none.
    uint16_t count = firstRange == TE_NONE16 ? 0 : teSets[teRanges[firstRange].set].count;
    // A length mismatch is reported, but the loop still runs. With sets {1, 2, 3} and {7, 8} the
    // passes see (1, 7), (2, 8) and (3, 0), since a set that has run out supplies 0.
    for (uint16_t r = firstRange; r != TE_NONE16; r = teRanges[r].next)
        if (teSets[teRanges[r].set].count != count) teParseError("Unsynchronized ranges passed to For Loop");
    for (uint16_t i = 0; i < count && !teExecStopped; i++) {
        for (uint16_t r = firstRange; r != TE_NONE16; r = teRanges[r].next) {
            const teSet &set = teSets[teRanges[r].set];
            teVar &var = teVars[teRanges[r].var];
            // The loop variable is forced to integer whatever it held before, and it keeps its
            // last value after the loop ends.
            var.type = TE_VAR_INT;
            var.ival = i < set.count && set.values ? set.values[i] : 0;
        }
        for (uint16_t s = teLoops[loop].firstState; s != TE_NONE16 && s < teInfo.StateCount && !teExecStopped;
             s = teStates[s].next)
            teExecState(s);
    }
}

void teExecState(uint16_t state)
{
    // Only an outermost statement resets the count and the stop flag, so the limit covers a whole
    // nest, with inner For statements counted as well as their bodies.
    if (teExecDepth == 0) {
        teExecCount = 0;
        teExecStopped = false;
    }
    if (teExecStopped) return;
    if (++teExecCount > TE_EXEC_LIMIT) {
        // The flag makes every enclosing teExecFor leave its loops, so the error is reported once
        // and not again at each level.
        teExecStopped = true;
        teParseError("For loops execute more than %u statements", TE_EXEC_LIMIT);
        return;
    }
    const teState &st = teStates[state];
    teExecDepth++;
    // The destructor lowers the depth when the scope is left, so the next outermost statement
    // finds zero again and starts a fresh count.
    struct Leave {
        ~Leave() { teExecDepth--; }
    } leave;
    switch (st.kind) {
    case TE_STATE_ADJ: teExecAdj(st, false); break;
    case TE_STATE_FOR: teExecFor(st.args[0]); break;
    case TE_STATE_ASSIGN: {
        teVar &dest = teVars[st.args[0]];
        const teVar &src = teVars[st.args[1]];
        // The destination's type selects the one field copied, and nothing is converted: an
        // integer destination takes the source's ival even if the source is a float.
        switch (dest.type) {
        case TE_VAR_INT: dest.ival = src.ival; break;
        case TE_VAR_FLOAT: dest.fval = src.fval; break;
        case TE_VAR_STRING: dest.sval = src.sval; break;
        default: break;
        }
        break;
    }
    case TE_STATE_PRINT: {
        std::string name = teStr(teVars[st.args[0]].sval);
        utLogDebug("%s : %d", name.c_str(), (int)teArgInt(st.args[1]));
        break;
    }
    case TE_STATE_EXCPADJ: teExecAdj(st, true); break;
    case TE_STATE_CELL: teExecCell(st); break;
    default: utError("Invalid statement");
    }
}

// Clears the pointer after freeing, so a statement that is already released is skipped.
void teFreeState(uint16_t state)
{
    if (state >= teInfo.StateCount || !teStates[state].args) return;
    teFreeArray(teStates[state].args);
    teStates[state].args = nullptr;
}

void teFreeStates(void)
{
    if (!teStates) return;
    for (uint16_t s = 0; s < teInfo.StateCount; s++) teFreeState(s);
}

void teFreeLoops(void)
{
    if (!teLoops || !teRanges) return;
    for (uint16_t l = 0; l < teInfo.LoopCount; l++)
        for (uint16_t r = teLoops[l].firstRange; r != TE_NONE16 && r < teInfo.RangeCount; r = teRanges[r].next)
            teFreeSet(teRanges[r].set);
}

// Frees what the entries own before the arrays holding them, because the loop walk needs teLoops,
// teRanges and teSets intact. It must also run while the counts in teInfo are still valid, as they
// bound these walks; teInitReader therefore clears teInfo only afterwards.
void teFreeProgram(void)
{
    teFreeStates();
    teFreeLoops();
    teFreeArray(teStates);
    if (teSets) {
        /* sets no loop uses (the parser frees most as it goes) */
        for (uint16_t s = 0; s < teInfo.SetCount; s++) teFreeSet(s);
        teFreeArray(teSets);
    }
    teFreeArray(teRanges);
    teFreeArray(teLoops);
    teFreeArray(teLoopStack);
    teFreeArray(teVars);
    // Null pointers and zero counts together mark the program as empty: teAllocVars allocates only
    // when teVars is null, and the index checks reject any old entry number.
    teStates = nullptr;
    teSets = nullptr;
    teRanges = nullptr;
    teLoops = nullptr;
    teLoopStack = nullptr;
    teVars = nullptr;
    teInfo.StateCount = teInfo.StateCapacity = 0;
    teInfo.SetCount = teInfo.SetCapacity = 0;
    teInfo.RangeCount = teInfo.RangeCapacity = 0;
    teInfo.LoopCount = teInfo.LoopCapacity = 0;
    teInfo.LoopStackDepth = teInfo.LoopStackCapacity = 0;
    teInfo.VarCount = teInfo.VarCapacity = 0;
}
