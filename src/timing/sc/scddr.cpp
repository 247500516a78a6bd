/*
** scddr.cpp -- module Script's life, binary image, names, and the
** operations on scripts, commands and operands (scddr.h).
*/
#include "sc/scddr.h"

#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

// Keeps path-analyzer scripts as a three-level tree of records, script to commands to operands,
// and turns commands back into text. The records live in scScriptBlock and hang together through
// generated list accessors, while names, comments and string values are symbols built by module
// Main. The module has to be opened with scStart before scripts are made, and scClose gives its
// storage back. Code that destroys records first collects their ids in a vector, so no walk
// follows a link of a record already gone. scAddCommand depends on the text side: the length of
// scCommandText decides whether a command takes another operand.
bool scMergeCommands = false;

/* ---- module life ---- */

/* The module is registered while its tool in the registry holds our block. */
static bool scRegistered(void)
{
    // The order of the tests matters: the registry must be valid and the tool number within
    // ToolsUsed before Tools is indexed. The comparison of HeaderBlock then makes sure the slot
    // belongs to this module's block.
    return dbmRoot_.Valid && scScriptTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[scScriptTool].HeaderBlock == &scScriptBlock;
}

uint32_t scRegisterClasses(void)
{
    return scRegisterScript();
}

void scStart(void)
{
    if (!utStarted) utStart();
    // An open module is closed first, because the next assignment overwrites the block that
    // scClose needs to release the storage.
    if (scScriptBlock.Init) scClose();
    scScriptBlock = scScriptDefaultBlock;
    // Set after the copy, which replaces the whole block and with it any earlier flag.
    scScriptBlock.Init = 1;
    scRegisterClasses();
}

void scClose(void)
{
    if (!scScriptBlock.Init) return;
    // The flag falls before the storage is released, so a second scClose returns at once. The tool
    // itself is freed only while the registry still points to our block.
    scScriptBlock.Init = 0;
    if (scRegistered()) dddbmFreeTool_(scScriptTool, UT_HERE);
}

bool scIsOpen(void)
{
    return scScriptBlock.Init != 0;
}

bool scSaveFile(const char *fileName)
{
    // The classes are registered before the save starts, since the registration's result is an
    // argument of it.
    return dbmSaveModule(fileName, scRegisterClasses());
}

bool scLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly)
{
    // Here the function itself is passed, not its result as in scSaveFile, so the time of
    // registration is left to the loader.
    return dbmLoadModule(fileName, scRegisterClasses, readDictionary, dictionaryOnly);
}

/* The Sym extension carries no field: Main's destroy is all there is. */
void scdSym(uint32_t id)
{
    scdGenericSym(id);
    dbdSym(id);
}

/* ---- names ---- */

struct scCommandRow {
    const char *keyword; /* keyword in the script file */
    int32_t code;        /* SC_CMD_* */
};

/* The command table, in the order scCommandName looks codes up. */
static const scCommandRow scCommandTable[] = {
    {"Run", SC_CMD_RUN},
    {"Delay", SC_CMD_DELAY},
    {"MaxPaths", SC_CMD_MAX_PATHS},
    {"FindMax", SC_CMD_FIND_MAX},
    {"SubStopType", SC_CMD_SUB_STOP_TYPE},
    {"AddStopType", SC_CMD_ADD_STOP_TYPE},
    {"AddStartType", SC_CMD_ADD_START_TYPE},
    {"SubStartType", SC_CMD_SUB_START_TYPE},
    {"SubStartNet", SC_CMD_SUB_START_NET},
    {"SubStopNet", SC_CMD_SUB_STOP_NET},
    {"AddStopNet", SC_CMD_ADD_STOP_NET},
    {"AddStartNet", SC_CMD_ADD_START_NET},
    {"ShowConstrained", SC_CMD_SHOW_CONSTRAINED},
    {"CaseSensitive", SC_CMD_CASE_SENSITIVE},
    {"SavePaths", SC_CMD_SAVE_PATHS},
    {"ClockConstraint", SC_CMD_CLOCK_CONSTRAINT},
    {"SubClockStopNet", SC_CMD_SUB_CLOCK_STOP_NET},
    {"AddClockStopNet", SC_CMD_ADD_CLOCK_STOP_NET},
    {"SubClockStartNet", SC_CMD_SUB_CLOCK_START_NET},
    {"AddClockStartNet", SC_CMD_ADD_CLOCK_START_NET},
};

/* Texts of the kinds of net end, by operand type SC_OP_VMBS to SC_OP_PADS. */
static const char *const scKindTexts[] = {"VMBs", "Zeb Pads", "ZEBs", "RAMs", "Clocks", "FFs", "Pads"};

const char *scCommandName(int32_t code)
{
    // A search and not an index, because the rows are not in code order: the first row is Run,
    // whose code is 8.
    for (const scCommandRow &row : scCommandTable)
        if (row.code == code) return row.keyword;
    return nullptr;
}

char *scCommandKeyword(int32_t code, char *buffer, size_t size)
{
    const char *name = scCommandName(code);
    // A code without a keyword still gives a text: 25 becomes "25", while 10 becomes "MaxPaths".
    if (name) utSnprintf(buffer, size, "%s", name);
    else utSnprintf(buffer, size, "%d", (int)code);
    return buffer;
}

const char *scScriptTypeName(int32_t type)
{
    if (type == SC_SCRIPT_PATH_ANALYZER_DEF) return "PathAnalyzerDef";
    if (type == SC_SCRIPT_PATH_ANALYZER) return "PathAnalyzer";
    return nullptr;
}

/* ---- scripts ---- */

uint32_t scCreateScript(int32_t type, const char *name, const char *comment)
{
    if (!name || !*name) return SC_NONE;
    uint32_t script = sccScript();
    scsScriptType(script, type);
    scsScriptNameSym(script, dbBuildSym(name));
    if (comment && *comment) scsScriptCommentSym(script, dbBuildSym(comment));
    return script;
}

void scSetScriptName(uint32_t script, const char *name)
{
    if (script == SC_NONE || !name) return;
    uint32_t held = scgScriptNameSym(script);
    if (held == SC_NONE || utStrcmp(dbSymText(held), name) != 0) scsScriptNameSym(script, dbBuildSym(name));
}

void scSetScriptComment(uint32_t script, const char *comment)
{
    if (script == SC_NONE || !comment) return;
    uint32_t held = scgScriptCommentSym(script);
    if (held == SC_NONE || utStrcmp(dbSymText(held), comment) != 0)
        scsScriptCommentSym(script, dbBuildSym(comment));
}

uint32_t scFindScript(const char *name, int32_t type)
{
    for (uint32_t s = scScriptBlock.ScriptFirst; s != SC_NONE; s = scnScript_(s)) {
        // A negative type switches this test off, and a null name switches off the next one. With
        // both off the first script of the list is returned.
        if (type >= 0 && scgScriptType(s) != type) continue;
        if (name && utStrcmp(dbSymText(scgScriptNameSym(s)), name) != 0) continue;
        return s;
    }
    return SC_NONE;
}

uint32_t scFindScriptByName(const char *name)
{
    return scFindScript(name, -1);
}

uint32_t scFindScriptByType(int32_t type)
{
    return scFindScript(nullptr, type);
}

bool scHasScriptOfType(int32_t type)
{
    return scFindScriptByType(type) != SC_NONE;
}

/* The commands of a script in list order, read before any of them changes. */
static std::vector<uint32_t> scScriptCommands(uint32_t script)
{
    std::vector<uint32_t> commands;
    // CommandUsed bounds the walk, so a list whose links form a ring still ends.
    for (uint32_t c = scfScriptCommand(script); c != SC_NONE && commands.size() < scScriptBlock.CommandUsed;
         c = scnScriptCommand(c))
        commands.push_back(c);
    return commands;
}

/* The operands of a command in list order. */
static std::vector<uint32_t> scCommandOperands(uint32_t command)
{
    std::vector<uint32_t> operands;
    for (uint32_t o = scfCommandOperand(command); o != SC_NONE && operands.size() < scScriptBlock.OperandUsed;
         o = scnCommandOperand(o))
        operands.push_back(o);
    return operands;
}

/* A command destroyed with its operands; its script's list is not touched. */
static void scDestroyCommand(uint32_t command)
{
    // Operands go first, since they can be reached only through the list of the command that is
    // destroyed next.
    for (uint32_t o : scCommandOperands(command)) scdOperand(o);
    scdCommand(command);
}

void scCopyScript(uint32_t target, uint32_t source)
{
    if (target == SC_NONE) utError("SC0101: Cannot copy to a null script");
    if (source == SC_NONE) utError("SC0102: Cannot copy from a null script");
    // Copying a script to itself must stop here: the loop below would destroy the very commands
    // that are to be copied.
    if (target == source) return;
    for (uint32_t c : scScriptCommands(target)) {
        // Taken out of the script's list by hand, because scDestroyCommand leaves that list alone
        // and the target lives on.
        scrScriptCommand(target, c);
        scDestroyCommand(c);
    }
    scsScriptNameSym(target, scgScriptNameSym(source));
    // Symbol ids are copied, not texts, so both scripts refer to the same symbols. A source
    // without comment passes on SC_NONE and so clears the target's comment.
    scsScriptCommentSym(target, scgScriptCommentSym(source));
    scsScriptType(target, scgScriptType(source));
    for (uint32_t c : scScriptCommands(source)) {
        uint32_t copy = sccCommand();
        scsCommandType(copy, scgCommandType(c));
        for (uint32_t o : scCommandOperands(c)) {
            uint32_t op = sccOperand();
            // Every value field is copied whatever the type, so no case per type is needed here. A
            // new value field in Operand must be added to this list.
            scsOperandType(op, scgOperandType(o));
            scsOperandInt(op, scgOperandInt(o));
            scsOperandStrSym(op, scgOperandStrSym(o));
            scsOperandBool(op, scgOperandBool(o));
            scsOperandFloat(op, scgOperandFloat(o));
            scaCommandOperand(copy, op);
        }
        scaScriptCommand(target, copy);
    }
}

void scDeleteScript(uint32_t script)
{
    if (script == SC_NONE || !sctScriptExists(script)) return;
    // Unlike in scCopyScript the commands are not unlinked one by one, as the script that owns the
    // list is released right after.
    for (uint32_t c : scScriptCommands(script)) scDestroyCommand(c);
    scReleaseScript(script);
}

void scReleaseScript(uint32_t script)
{
    if (script == SC_NONE || !sctScriptExists(script)) return;
    scFreeScript(script);
}

/* ---- commands and operands ---- */

uint32_t scLastCommand(uint32_t script)
{
    uint32_t last = sclScriptCommand(script);
    if (last != SC_NONE) return last;
    std::vector<uint32_t> commands = scScriptCommands(script);
    return commands.empty() ? SC_NONE : commands.back();
}

uint32_t scAddCommand(uint32_t script, int32_t code)
{
    // Shows the merge rule at work: with merging on, a last command AddStopNet "clk" has 16
    // characters, below 80, and is returned for the next AddStopNet. The length is measured before
    // the new operand is added, so a text of 79 characters still takes one more and the finished
    // line can pass 80. Only the last command is looked at; a different code in between starts a
    // new command.
    uint32_t last = scLastCommand(script);
    if (scMergeCommands && last != SC_NONE && scgCommandType(last) == code) {
        char text[SC_TEXT_SIZE];
        if (utStrlen(scCommandText(last, text, sizeof text)) < SC_MERGE_LENGTH) return last;
    }
    uint32_t command = sccCommand();
    scsCommandType(command, code);
    scaScriptCommand(script, command);
    return command;
}

uint32_t scAddCommandOperand(uint32_t script, int32_t code, uint32_t operand)
{
    uint32_t command = scAddCommand(script, code);
    // The operand has no owner until this link is made, and scOperandText ends the program for an
    // operand without one.
    scaCommandOperand(command, operand);
    return command;
}

static uint32_t scNewOperand(int32_t type)
{
    uint32_t operand = sccOperand();
    scsOperandType(operand, type);
    return operand;
}

uint32_t scNewIntOperand(int32_t value)
{
    uint32_t operand = scNewOperand(SC_OP_INT);
    scsOperandInt(operand, value);
    return operand;
}

uint32_t scNewFloatOperand(float value)
{
    uint32_t operand = scNewOperand(SC_OP_FLOAT);
    scsOperandFloat(operand, value);
    return operand;
}

uint32_t scNewBoolOperand(uint8_t value)
{
    uint32_t operand = scNewOperand(SC_OP_BOOL);
    scsOperandBool(operand, value);
    return operand;
}

uint32_t scNewSymOperand(uint32_t sym)
{
    uint32_t operand = scNewOperand(SC_OP_STRING);
    scsOperandStrSym(operand, sym);
    return operand;
}

uint32_t scNewStringOperand(const char *text)
{
    // A null text is stored as an empty string, so dbBuildSym gets a real pointer from here.
    return scNewSymOperand(dbBuildSym(text ? text : ""));
}

uint32_t scNewKindOperand(int32_t kind)
{
    // A kind needs no value field, since the type number alone says which kind it is.
    return scNewOperand(kind);
}

/* ---- command text ---- */

static bool scIsKind(int32_t type)
{
    // Relies on the kinds being the unbroken range 0 to 6, the same order in which scKindTexts
    // holds their names.
    return type >= SC_OP_VMBS && type <= SC_OP_PADS;
}

/* An operand its command does not take ends the program. */
static void scCheckOperand(uint32_t command, int32_t code, int32_t type)
{
    // Null for a code that names no command; such a code reaches the default case, which prints
    // the command's id instead of the name.
    const char *name = scCommandName(code);
    switch (code) {
    case SC_CMD_CLOCK_CONSTRAINT:
    case SC_CMD_SHOW_CONSTRAINED:
    case SC_CMD_CASE_SENSITIVE:
    case SC_CMD_FIND_MAX:
        if (type != SC_OP_BOOL) utExit("SC1018: Incorrect operand type for command '%s'.", name);
        break;
    case SC_CMD_SUB_CLOCK_STOP_NET:
    case SC_CMD_ADD_CLOCK_STOP_NET:
    case SC_CMD_SUB_CLOCK_START_NET:
    case SC_CMD_ADD_CLOCK_START_NET:
    case SC_CMD_SAVE_PATHS:
    case SC_CMD_SUB_START_NET:
    case SC_CMD_SUB_STOP_NET:
    case SC_CMD_ADD_STOP_NET:
    case SC_CMD_ADD_START_NET:
        if (type != SC_OP_STRING) utExit("SC1015: Incorrect operand type for command '%s'.", name);
        break;
    case SC_CMD_RUN:
        // No break is needed, because utExit ends the program and control does not run on into the
        // Delay case.
        utExit("SC1013: Command '%s' should not take any operand.", name);
    case SC_CMD_DELAY:
        if (type != SC_OP_FLOAT) utExit("SC1016: Incorrect operand type for command '%s'.", name);
        break;
    case SC_CMD_MAX_PATHS:
        if (type != SC_OP_INT) utExit("SC1017: Incorrect operand type for command '%s'.", name);
        break;
    case SC_CMD_ADD_START_TYPE:
    case SC_CMD_SUB_START_TYPE:
        if (!scIsKind(type)) utExit("SC1014: Incorrect operand type for command '%s'.", name);
        break;
    case SC_CMD_SUB_STOP_TYPE:
    case SC_CMD_ADD_STOP_TYPE:
        // Clocks is a kind too, so the range test alone would let it through; it is accepted for
        // start types only.
        if (!scIsKind(type) || type == SC_OP_CLOCKS)
            utExit("SC1014: Incorrect operand type for command '%s'.", name);
        break;
    default:
        utExit("SC1019: Illegal command %u.", (unsigned)command);
    }
}

/* The text of one operand in a command line. */
static std::string scOperandText(uint32_t operand)
{
    // The owner is fetched first because its code decides which operand types are valid.
    uint32_t command = scoCommandOperand(operand);
    if (command == SC_NONE) utExit("SC1011: Operand %u has no owner command", (unsigned)operand);
    int32_t type = scgOperandType(operand);
    // This range check also protects the default case below, which uses the type as an index into
    // scKindTexts.
    if (type < SC_OP_VMBS || type > SC_OP_INT) utExit("SC1012: Operand %u has invalid type.", (unsigned)operand);
    scCheckOperand(command, scgCommandType(command), type);
    char text[SC_TEXT_SIZE];
    switch (type) {
    case SC_OP_STRING:
        utSnprintf(text, sizeof text, "\"%s\"", dbSymText(scgOperandStrSym(operand)));
        break;
    case SC_OP_BOOL:
        utSnprintf(text, sizeof text, "%s", scgOperandBool(operand) ? "TRUE" : "FALSE");
        break;
    case SC_OP_FLOAT:
        // One decimal is kept: 12.34 is written as 12.3.
        utSnprintf(text, sizeof text, "%.1f", (double)scgOperandFloat(operand));
        break;
    case SC_OP_INT:
        utSnprintf(text, sizeof text, "%d", (int)scgOperandInt(operand));
        break;
    default:
        // Types 0 to 6 arrive here, so type 4 gives "Clocks".
        utSnprintf(text, sizeof text, "%s", scKindTexts[type]);
        break;
    }
    return text;
}

char *scCommandText(uint32_t command, char *buffer, size_t size)
{
    // With no room even for the terminator the buffer is returned untouched, and no operand is
    // checked.
    if (!buffer || size == 0) return buffer;
    char keyword[SC_TEXT_SIZE];
    std::string text = scCommandKeyword(scgCommandType(command), keyword, sizeof keyword);
    for (uint32_t o : scCommandOperands(command)) {
        text += ' ';
        text += scOperandText(o);
    }
    // The line is built at full length and cut only here. MaxPaths with the integer 10 gives
    // "MaxPaths 10"; with size 5 the caller gets "MaxP".
    utSnprintf(buffer, size, "%s", text.c_str());
    return buffer;
}
