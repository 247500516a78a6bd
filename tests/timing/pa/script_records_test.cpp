/*
** script_records_test.cpp -- module Script: command names and texts, the
** operand checks that end the program, the merge of list commands, the
** scripts' create, find, copy and delete, and the binary image.
*/
#include "scfixture.h"

#include <functional>

#include "dd/dddbm.h"

namespace {

// Adds nothing to its base: gtest names a suite after the class given to TEST_F, so the empty
// derivation gives these tests a suite name of their own on the shared fixture.
class ScriptRecords : public ScScripts {};

/* A command of the code with the operands made by the builders, on a fresh script. */
uint32_t command(int32_t code, std::initializer_list<std::function<uint32_t()>> operands)
{
    // Every call makes another script named "s"; names need not be unique, so several commands can
    // be built within one test.
    uint32_t script = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "s", "");
    uint32_t c = scAddCommand(script, code);
    // The builders run here, once the command exists, and each operand is attached as soon as it
    // is made. The list order therefore becomes the operand order in the text.
    for (const auto &make : operands) scaCommandOperand(c, make());
    return c;
}

// The size may be at most SC_TEXT_SIZE, the real length of the local buffer. A smaller one tests
// the cut and counts the closing null: 5 turns "MaxPaths 50" into "MaxP". The result is copied
// into the string before the buffer goes away.
std::string text(uint32_t c, size_t size = SC_TEXT_SIZE)
{
    char buffer[SC_TEXT_SIZE];
    return scCommandText(c, buffer, size);
}

} // namespace

TEST_F(ScriptRecords, CommandNamesAndANumberForACodeWithout)
{
    EXPECT_STREQ(scCommandName(SC_CMD_RUN), "Run");
    EXPECT_STREQ(scCommandName(SC_CMD_CLOCK_CONSTRAINT), "ClockConstraint");
    EXPECT_STREQ(scCommandName(SC_CMD_ADD_CLOCK_START_NET), "AddClockStartNet");
    // A code without a name gives null here, so callers must check; scCommandKeyword instead
    // writes the number into the caller's buffer and can be printed directly.
    EXPECT_EQ(scCommandName(20), nullptr);
    EXPECT_EQ(scCommandName(-1), nullptr);
    char buffer[16];
    EXPECT_STREQ(scCommandKeyword(20, buffer, sizeof buffer), "20");
    EXPECT_STREQ(scCommandKeyword(SC_CMD_SAVE_PATHS, buffer, sizeof buffer), "SavePaths");
    EXPECT_STREQ(scScriptTypeName(1), "PathAnalyzer");
    EXPECT_EQ(scScriptTypeName(2), nullptr);
    /* a command of such a code without operands still has a text */
    EXPECT_EQ(text(command(25, {})), "25");
}

TEST_F(ScriptRecords, CommandTexts)
{
    // An initializer_list does not own its elements. They last here because the array below is
    // aggregate-initialised in place; moving the cases into a std::vector would leave the lists
    // dangling.
    struct Case {
        int32_t code;
        std::initializer_list<std::function<uint32_t()>> operands;
        const char *expected;
    };
    // The expected texts also fix the format: kinds keep the order they were added in and stand
    // without quotes, strings are quoted, and a float is rounded to one decimal, 12.34 to 12.3.
    const Case cases[] = {
        {SC_CMD_ADD_START_TYPE, {[] { return scNewKindOperand(SC_OP_CLOCKS); }, [] { return scNewKindOperand(SC_OP_RAMS); }},
         "AddStartType Clocks RAMs"},
        {SC_CMD_SUB_STOP_TYPE,
         {[] { return scNewKindOperand(SC_OP_ZEB_PADS); }, [] { return scNewKindOperand(SC_OP_VMBS); },
          [] { return scNewKindOperand(SC_OP_ZEBS); }, [] { return scNewKindOperand(SC_OP_FFS); },
          [] { return scNewKindOperand(SC_OP_PADS); }},
         "SubStopType Zeb Pads VMBs ZEBs FFs Pads"},
        {SC_CMD_DELAY, {[] { return scNewFloatOperand(12.34f); }}, "Delay 12.3"},
        {SC_CMD_MAX_PATHS, {[] { return scNewIntOperand(50); }}, "MaxPaths 50"},
        {SC_CMD_FIND_MAX, {[] { return scNewBoolOperand(1); }}, "FindMax TRUE"},
        {SC_CMD_CASE_SENSITIVE, {[] { return scNewBoolOperand(0); }}, "CaseSensitive FALSE"},
        {SC_CMD_ADD_START_NET, {[] { return scNewStringOperand("a/b"); }, [] { return scNewStringOperand("c*"); }},
         "AddStartNet \"a/b\" \"c*\""},
        {SC_CMD_RUN, {}, "Run"},
    };
    for (const Case &c : cases) EXPECT_EQ(text(command(c.code, c.operands)), c.expected);
    /* cut at the buffer's size */
    EXPECT_EQ(text(command(SC_CMD_MAX_PATHS, {[] { return scNewIntOperand(50); }}), 5), "MaxP");
}

// The operand checks run when the text is made, not when an operand is attached, so a command with
// a wrong operand can be built and stored without complaint.
TEST_F(ScriptRecords, OperandsTheCommandDoesNotTakeEndTheProgram)
{
    struct Case {
        int32_t code;
        std::function<uint32_t()> operand;
        const char *expected; /* %u: the command's id */
    };
    const Case cases[] = {
        {SC_CMD_RUN, [] { return scNewIntOperand(1); }, "SC1013: Command 'Run' should not take any operand."},
        {SC_CMD_SUB_STOP_TYPE, [] { return scNewKindOperand(SC_OP_CLOCKS); },
         "SC1014: Incorrect operand type for command 'SubStopType'."},
        {SC_CMD_ADD_START_TYPE, [] { return scNewIntOperand(3); },
         "SC1014: Incorrect operand type for command 'AddStartType'."},
        {SC_CMD_SAVE_PATHS, [] { return scNewBoolOperand(1); },
         "SC1015: Incorrect operand type for command 'SavePaths'."},
        {SC_CMD_DELAY, [] { return scNewIntOperand(3); }, "SC1016: Incorrect operand type for command 'Delay'."},
        {SC_CMD_MAX_PATHS, [] { return scNewFloatOperand(3); },
         "SC1017: Incorrect operand type for command 'MaxPaths'."},
        {SC_CMD_CLOCK_CONSTRAINT, [] { return scNewStringOperand("x"); },
         "SC1018: Incorrect operand type for command 'ClockConstraint'."},
        {20, [] { return scNewIntOperand(3); }, "SC1019: Illegal command %u."},
    };
    for (const Case &c : cases) {
        // Built outside the expectation, so the exit has to come from making the text, and the id
        // is known for the message.
        uint32_t cmd = command(c.code, {c.operand});
        char expected[128];
        // The expected text serves as the format. Just the illegal-command case has a %u; the
        // other formats ignore the surplus argument.
        snprintf(expected, sizeof expected, c.expected, (unsigned)cmd);
        EXPECT_UT_EXIT(text(cmd), expected);
    }
    // From here a valid command is damaged through the field setters, to reach checks that the
    // builders' own records pass.
    uint32_t cmd = command(SC_CMD_MAX_PATHS, {[] { return scNewIntOperand(1); }});
    uint32_t op = scfCommandOperand(cmd);
    scsOperandType(op, 11);
    EXPECT_UT_EXIT(text(cmd), "SC1012: Operand " + std::to_string(op) + " has invalid type.");
    // The valid type goes back before the owner is cleared, so that the missing owner is the one
    // fault left and SC1011 is the message to expect.
    scsOperandType(op, SC_OP_INT);
    scsOperandoCommand(op, SC_NONE);
    EXPECT_UT_EXIT(text(cmd), "SC1011: Operand " + std::to_string(op) + " has no owner command");
}

TEST_F(ScriptRecords, ListCommandsMergeWhileShorterThanEightyCharacters)
{
    uint32_t script = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "merge", "");
    /* "AddStartNet" and 13 characters an operand: 76 after five, 89 after six */
    scMergeCommands = true;
    // An operand adds a space, two quotes and ten characters. The length is tested before the new
    // operand is added, so the sixth still joins at 76 and takes the text to 89, past the limit;
    // the seventh finds 89 and starts a new command.
    for (int i = 0; i < 7; i++) scAddCommandOperand(script, SC_CMD_ADD_START_NET, scNewStringOperand("n000000001"));
    /* another code starts a command of its own */
    scAddCommandOperand(script, SC_CMD_ADD_STOP_NET, scNewStringOperand("x"));
    // The flag is global and acts on later adds. With it still set, the "y" below would join the
    // short AddStopNet command instead of making a fourth.
    scMergeCommands = false;
    std::vector<std::string> texts = commands(script);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].size(), 89u);
    EXPECT_EQ(texts[1], "AddStartNet \"n000000001\"");
    EXPECT_EQ(texts[2], "AddStopNet \"x\"");
    /* without merging every call makes a command */
    scAddCommandOperand(script, SC_CMD_ADD_STOP_NET, scNewStringOperand("y"));
    EXPECT_EQ(commands(script).size(), 4u);
    /* the last-command field none: the list is walked to its tail */
    uint32_t last = sclScriptCommand(script);
    scScript_lCommand[script] = SC_NONE;
    EXPECT_EQ(scLastCommand(script), last);
}

TEST_F(ScriptRecords, ScriptsAreMadeFoundCopiedAndDeleted)
{
    EXPECT_EQ(scCreateScript(1, "", "c"), SC_NONE);
    // The refused empty name must not use up a record either.
    EXPECT_EQ(scScriptBlock.ScriptUsed, 0u);
    uint32_t def = scCreateScript(SC_SCRIPT_PATH_ANALYZER_DEF, "defaults", "");
    EXPECT_EQ(scgScriptCommentSym(def), SC_NONE);
    uint32_t run = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "run", "the run");
    uint32_t again = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "run", "");
    // Two scripts are called "run" at this point; the lookup returns the one made first.
    EXPECT_EQ(scFindScriptByName("run"), run);
    EXPECT_EQ(scFindScriptByType(SC_SCRIPT_PATH_ANALYZER), run);
    // Name and type must both match: "run" exists, but not with this type.
    EXPECT_EQ(scFindScript("run", SC_SCRIPT_PATH_ANALYZER_DEF), SC_NONE);
    EXPECT_EQ(scFindScript("defaults", SC_SCRIPT_PATH_ANALYZER_DEF), def);
    EXPECT_TRUE(scHasScriptOfType(SC_SCRIPT_PATH_ANALYZER_DEF));
    EXPECT_FALSE(scHasScriptOfType(7));
    scSetScriptName(again, "other");
    scSetScriptComment(again, "note");
    EXPECT_EQ(name(again), "other");
    EXPECT_STREQ(dbSymText(scgScriptCommentSym(again)), "note");

    scAddCommandOperand(run, SC_CMD_MAX_PATHS, scNewIntOperand(7));
    scAddCommand(run, SC_CMD_RUN);
    scAddCommandOperand(def, SC_CMD_FIND_MAX, scNewBoolOperand(0));
    // The target comes first. Its name, comment, type and commands are all replaced, so the
    // FindMax added to def above is gone afterwards.
    scCopyScript(def, run);
    EXPECT_EQ(name(def), "run");
    EXPECT_STREQ(dbSymText(scgScriptCommentSym(def)), "the run");
    EXPECT_EQ(scgScriptType(def), SC_SCRIPT_PATH_ANALYZER);
    EXPECT_EQ(commands(def), (std::vector<std::string>{"MaxPaths 7", "Run"}));
    EXPECT_NE(scfScriptCommand(def), scfScriptCommand(run));
    /* the copy holds records of its own: deleting the source leaves it whole */
    scDeleteScript(run);
    EXPECT_EQ(scripts(), (std::vector<uint32_t>{def, again}));
    EXPECT_EQ(commands(def), (std::vector<std::string>{"MaxPaths 7", "Run"}));
    EXPECT_UT_ERROR(scCopyScript(SC_NONE, def), "SC0101: Cannot copy to a null script");
    EXPECT_UT_ERROR(scCopyScript(def, SC_NONE), "SC0102: Cannot copy from a null script");
    /* a copy onto itself changes nothing */
    scCopyScript(def, def);
    EXPECT_EQ(commands(def), (std::vector<std::string>{"MaxPaths 7", "Run"}));

    /* a release leaves the commands; a delete frees them with their operands */
    uint32_t first = scfScriptCommand(def);
    scReleaseScript(def);
    EXPECT_EQ(scripts(), (std::vector<uint32_t>{again}));
    EXPECT_EQ(scgCommandType(first), SC_CMD_MAX_PATHS);
    EXPECT_EQ(scoCommandOperand(scfCommandOperand(first)), first);
}

TEST_F(ScriptRecords, SavedScriptsLoadBackAndAnotherStampIsRefused)
{
    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without the dictionary");
        // Empties the module, so the second round does not find the first round's script and the
        // list checked below holds s alone.
        scStart();
        uint32_t s = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "saved", "kept");
        scAddCommandOperand(s, SC_CMD_DELAY, scNewFloatOperand(2.5f));
        // Merging puts both kinds into one AddStartType command, so the file also has to carry a
        // command with more than one operand.
        scMergeCommands = true;
        scAddCommandOperand(s, SC_CMD_ADD_START_TYPE, scNewKindOperand(SC_OP_CLOCKS));
        scAddCommandOperand(s, SC_CMD_ADD_START_TYPE, scNewKindOperand(SC_OP_FFS));
        scMergeCommands = false;
        scAddCommandOperand(s, SC_CMD_SAVE_PATHS, scNewStringOperand("out.pth"));
        std::vector<std::string> before = commands(s);

        std::string file = testFolder() + "/sc.rec";
        ASSERT_TRUE(scSaveFile(file.c_str()));
        // Clears the records in memory, so what is compared below can come from the file alone.
        scStart();
        EXPECT_EQ(scScriptBlock.ScriptUsed, 0u);
        ASSERT_TRUE(scLoadFile(file.c_str(), withDictionary, false));
        EXPECT_TRUE(scIsOpen());
        // The loaded script has the same id as before the save, which lets s be used for the
        // remaining checks.
        EXPECT_EQ(scripts(), (std::vector<uint32_t>{s}));
        EXPECT_EQ(name(s), "saved");
        EXPECT_STREQ(dbSymText(scgScriptCommentSym(s)), "kept");
        EXPECT_EQ(scgScriptType(s), SC_SCRIPT_PATH_ANALYZER);
        EXPECT_EQ(commands(s), before);
    }
    std::string missing = testFolder() + "/absent.rec";
    EXPECT_UT_ERROR(scLoadFile(missing.c_str(), true, false), "Could not open file " + missing + " for reading");

    uint32_t tool = scScriptTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    EXPECT_EQ(dbmRoot_.Tools[tool].Signature, 0x24d2fa07u);
    // Flipping one bit makes the registered stamp differ from the module's own; the same XOR below
    // restores it exactly.
    dbmRoot_.Tools[tool].Signature ^= 1;
    EXPECT_UT_ERROR(scRegisterClasses(), "Initialization of sc failed - version mismatch");
    dbmRoot_.Tools[tool].Signature ^= 1;
    // With the stamp restored, registering again finds the existing entry and returns its number.
    EXPECT_EQ(scRegisterClasses(), tool);
}
