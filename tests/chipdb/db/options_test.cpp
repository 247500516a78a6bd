/*
** options_test.cpp -- tool options: builders (a string default taken from
** the symbol pool the builder grows), lookups and their exits, setters, the
** catalogue defaults, and the options in fenx.ini (reading,
** simulator flags, writing back, the option log, the family adjustment).
*/
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbfixture.h"
#include "startfixture.h"
#include "testsupport.h"

// The copy lets == compare the characters and not the addresses, and it stays valid if the symbol
// pool moves later.
static std::string text(uint32_t sym) { return dbSymText(sym); }

/* The tools alone, no catalogue. */
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on a database that did not
        // open. The tools must exist before an option is built, because a builder ends the program
        // when no tool has the given type.
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbBuildTools();
    }
    void TearDown() override { dbStop(); }
};

TEST_F(Options, BuildersStoreValueDefaultTypeAndOrder)
{
    // The values are picked to show a wrong conversion: -1 needs a sign, 0xFFFFFFF0 does not fit a
    // signed 32-bit integer, and 1.25 is exact in binary, so == is a fair test.
    uint16_t i = dbBuildIntOpt(DB_TOOL_DELAY_MODELER, "Debug", -1, 1);
    uint16_t u = dbBuildUIntOpt(DB_TOOL_DELAY_MODELER, "Mask", 0xFFFFFFF0u, 0);
    uint16_t f = dbBuildFloatOpt(DB_TOOL_DELAY_MODELER, "KFactor", 1.25, 0);
    uint16_t b = dbBuildBoolOpt(DB_TOOL_DELAY_MODELER, "LowPower", 1, 1);
    uint16_t s = dbBuildStringOpt(DB_TOOL_DELAY_MODELER, "Mode", "Commercial", 0);
    // The same name is allowed under a second tool; the check for duplicates is made within one
    // tool.
    uint16_t s2 = dbBuildStringOpt(DB_TOOL_PLACER, "Mode", "Commercial", 0);

    EXPECT_EQ(dbgOptIntVal(i), -1);
    EXPECT_EQ(dbgOptDefaultIntVal(i), -1);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_DELAY_MODELER, "Debug"), -1);
    EXPECT_EQ(dbgOptUIntVal(u), 0xFFFFFFF0u);
    EXPECT_EQ(dbgOptDefaultUIntVal(u), 0xFFFFFFF0u);
    EXPECT_EQ(dbgOptFloatVal(f), 1.25);
    EXPECT_EQ(dbgOptDefaultFloatVal(f), 1.25);
    EXPECT_EQ(dbgOptBoolVal(b), 1);
    EXPECT_EQ(dbgOptDefaultBoolVal(b), 1);
    EXPECT_EQ(dbgOptStringValSym(s), dbgOptDefaultStringValSym(s));
    EXPECT_EQ(dbgOptStringValSym(s), dbgOptStringValSym(s2)); /* one Sym per text */
    EXPECT_STREQ(dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Mode"), "Commercial");

    const uint32_t types[] = {DB_OPT_INT, DB_OPT_UINT, DB_OPT_FLOAT, DB_OPT_BOOL, DB_OPT_STRING};
    const uint8_t design[] = {1, 0, 0, 1, 0};
    uint16_t tool = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    const uint16_t built[] = {i, u, f, b, s};
    uint16_t o = dbfToolOpt(tool);
    // The tool's list must give the options in the order they were built. The placer's Mode must
    // not turn up in it, so the sixth step has to reach db0Opt.
    for (size_t k = 0; k < 5; k++, o = dbnToolOpt(o)) {
        ASSERT_NE(o, db0Opt);
        EXPECT_EQ(o, built[k]);
        EXPECT_EQ(dbgOptType(o), types[k]);
        EXPECT_EQ(dbgOptIsDesignData(o), design[k]);
        // Building an option does not mark it as modified, so a later write to the ini file would
        // pass it over.
        EXPECT_EQ(dbgOptModified(o), 0);
        EXPECT_EQ(dboToolOpt(o), tool);
    }
    EXPECT_EQ(o, db0Opt);

    /* the name's Sym records the last option built under it */
    EXPECT_EQ(dbSym_Opt[dbgOptNameSym(s)], s2);
    // A second Debug, under another tool, takes over the record in dbSym_Opt. That entry alone
    // therefore cannot find the option of a given tool; the owner has to be checked too.
    uint16_t other = dbBuildIntOpt(DB_TOOL_PATH_ANALYZER, "Debug", 0, 0);
    EXPECT_NE(other, i);
    EXPECT_EQ(dbSym_Opt[dbgOptNameSym(i)], other);
}

TEST_F(Options, DuplicateNamesEndTheProgram)
{
    // One integer option blocks the name for all five builders, whatever type they would create.
    dbBuildIntOpt(DB_TOOL_DELAY_MODELER, "Debug", 0, 0);
    /* the second name differs only in case */
    EXPECT_UT_EXIT(dbBuildIntOpt(DB_TOOL_DELAY_MODELER, "debug", 0, 0),
                   "dbBuildIntOpt: option already defined");
    EXPECT_UT_EXIT(dbBuildUIntOpt(DB_TOOL_DELAY_MODELER, "DEBUG", 0, 0),
                   "dbBuildUIntOpt: option already defined");
    EXPECT_UT_EXIT(dbBuildFloatOpt(DB_TOOL_DELAY_MODELER, "Debug", 0, 0),
                   "dbBuildFloatOpt: option already defined");
    EXPECT_UT_EXIT(dbBuildBoolOpt(DB_TOOL_DELAY_MODELER, "Debug", 0, 0),
                   "dbBuildBoolOpt: option already defined");
    EXPECT_UT_EXIT(dbBuildStringOpt(DB_TOOL_DELAY_MODELER, "Debug", "", 0),
                   "dbBuildStringOpt: option already defined");
    EXPECT_UT_EXIT(dbBuildIntOpt(21, "Debug", 0, 0), "dbBuildIntOpt: no tool of type 21");
}

TEST_F(Options, LookupsIgnoreCaseAndEndTheProgramOnMissingOrMistyped)
{
    dbBuildIntOpt(DB_TOOL_DELAY_MODELER, "Debug", 3, 0);
    dbBuildBoolOpt(DB_TOOL_DELAY_MODELER, "LowPower", 1, 0);
    dbBuildFloatOpt(DB_TOOL_DELAY_MODELER, "KFactor", 2.5, 0);
    dbBuildStringOpt(DB_TOOL_DELAY_MODELER, "Mode", "Commercial", 0);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_DELAY_MODELER, "debug"), 3);
    EXPECT_EQ(dbqOptBoolVal(DB_TOOL_DELAY_MODELER, "LOWPOWER"), 1);
    EXPECT_EQ(dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "kfactor"), 2.5);

    EXPECT_UT_EXIT(dbqOptIntVal(DB_TOOL_PLACER, "Debug"),
                   "findOptOfType: option Debug not found for tool placer");
    // A type without a tool takes the same exit as a missing option; the expected text stops where
    // the tool's name would stand.
    EXPECT_UT_EXIT(dbqOptIntVal(21, "Debug"), "findOptOfType: option Debug not found for tool ");
    const char *wrongType = "findOptOfType: incorrect option type";
    // No value is converted between types: Debug holds 3 and LowPower holds 1, yet reading either
    // as the other's type ends the program.
    EXPECT_UT_EXIT(dbqOptBoolVal(DB_TOOL_DELAY_MODELER, "Debug"), wrongType);
    EXPECT_UT_EXIT(dbqOptIntVal(DB_TOOL_DELAY_MODELER, "LowPower"), wrongType);
    EXPECT_UT_EXIT(dbqOptStringVal(DB_TOOL_DELAY_MODELER, "KFactor"), wrongType);
    EXPECT_UT_EXIT(dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "Mode"), wrongType);
}

TEST_F(Options, SettersChangeOnlyAMatchingOption)
{
    uint16_t i = dbBuildIntOpt(DB_TOOL_ROUTER, "Seed", 42, 0);
    uint16_t b = dbBuildBoolOpt(DB_TOOL_ROUTER, "Enabled", 1, 0);
    uint16_t f = dbBuildFloatOpt(DB_TOOL_ROUTER, "Scale", 1.0, 0);
    uint16_t s = dbBuildStringOpt(DB_TOOL_ROUTER, "UnusedIO", "0", 0);
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // Messages left from the set-up are dropped here, so the check at the end of the test sees
    // those of the setters alone.
    testClearMessages();

    dbSetOptIntVal(router, "seed", 7);
    dbSetOptBoolVal(router, "Enabled", 0);
    dbSetOptFloatVal(router, "Scale", 0.5);
    dbSetOptStringVal(router, "UnusedIO", "1");
    /* wrong type, unknown name, no tool: nothing */
    dbSetOptIntVal(router, "Enabled", 9);
    // A lookup ends the program on a wrong type or an unknown name, but a setter does nothing and
    // says nothing. The values checked below are still those of the four matching calls: 7, 0, 0.5
    // and "1".
    dbSetOptBoolVal(router, "Seed", 1);
    dbSetOptFloatVal(router, "Nope", 9.0);
    dbSetOptStringVal(db0Tool, "UnusedIO", "2");

    EXPECT_EQ(dbgOptIntVal(i), 7);
    EXPECT_EQ(dbgOptDefaultIntVal(i), 42);
    EXPECT_EQ(dbgOptBoolVal(b), 0);
    EXPECT_EQ(dbgOptDefaultBoolVal(b), 1);
    EXPECT_EQ(dbgOptFloatVal(f), 0.5);
    EXPECT_EQ(dbgOptDefaultFloatVal(f), 1.0);
    EXPECT_EQ(text(dbgOptStringValSym(s)), "1");
    EXPECT_EQ(text(dbgOptDefaultStringValSym(s)), "0");
    // A setter leaves the modified mark alone. Code that wants the new value written to the ini
    // file must also call dbsOptModified.
    for (uint16_t o : {i, b, f, s}) EXPECT_EQ(dbgOptModified(o), 0);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(Options, UnsignedOptionsEndTheIniOperations)
{
    // The last argument makes this a design-data option, which the log lists; without it
    // dbLogToolOptions would have no reason to look at its type.
    uint16_t u = dbBuildUIntOpt(DB_TOOL_PLACER, "Mask", 5, 1);
    EXPECT_UT_EXIT(dbReadIniOptions(), "dbReadIniOptions");
    // The mark is needed because the writer looks at modified options. It is already cleared when
    // the exit comes, as the check after it shows.
    dbsOptModified(u, 1);
    EXPECT_UT_EXIT(dbWriteModifiedIniOptions(), "dbWriteModifiedIniOptions");
    EXPECT_EQ(dbgOptModified(u), 0);
    EXPECT_UT_EXIT(dbLogToolOptions(dbqToolOfType(DB_TOOL_PLACER)),
                   "dbLogToolOptions: unkown option type");
}

/*
** A string default taken straight from the symbol pool (here the first
** tool's name, the text at the start of the pool) stays that text when
** interning the new option's name makes the pool grow and move.
*/
TEST_F(Options, StringDefaultFromThePoolSurvivesTheNameGrowingIt)
{
    // Each round needs a new name, since building the same one twice for the router would end the
    // program.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        std::string name = "CopyOfMode" + std::to_string(round);
        // This prepares the pool so that interning a name of this length makes it grow. The
        // default passed below points into the pool, so the builder must have dealt with that text
        // before the name moves it.
        fxGrowPoolOnNextIntern(FX_SYM_POOL, name.size());
        uint16_t opt = dbBuildStringOpt(DB_TOOL_ROUTER, name.c_str(),
                                        dbSymText(dbgToolNameSym(0)), 0);
        EXPECT_EQ(std::string(dbSymText(dbgOptStringValSym(opt))), "partdef");
    }
}

/*
** The whole start-up, with fenx.ini and parts.dat in the test folder and the
** dictionary found through "DBM Header".
*/
class IniOptions : public InstalledProgram {
protected:
    static uint16_t opt(uint32_t toolType, const char *name)
    {
        // Gives the option itself and not its value, for tests that need the default or the
        // modified mark.
        return dbqOptToolName(dbqToolOfType(toolType), name);
    }
    static uint32_t simNamed(const char *name)
    {
        // Walks the list of simulators and compares with case, so a caller must use the stored
        // spelling; db0Sim comes back when no name matches.
        for (uint32_t s = dbMainBlock.SimFirst; s != db0Sim; s = dbnSim_(s))
            if (text(dbgSimNameSym(s)) == name) return s;
        return db0Sim;
    }
};

TEST_F(IniOptions, NoToolSectionsLeaveEveryDefault)
{
    ASSERT_EQ(dbStart(), 0);
    uint16_t o = dbMainBlock.OptFirst;
    // The catalogue and the program's option list are walked side by side, so start-up must build
    // the options in catalogue order. A list that is too short stops at the assertion in the loop,
    // one that is too long fails the check for db0Opt after it.
    for (const dbOptionDef &def : dbOptionCatalogue) {
        ASSERT_NE(o, db0Opt);
        SCOPED_TRACE(def.name);
        EXPECT_EQ(dbgOptType(o), def.type);
        EXPECT_EQ(dbgOptIsDesignData(o), def.isDesignData);
        switch (def.type) {
        case DB_OPT_INT:
            EXPECT_EQ(dbgOptDefaultIntVal(o), def.intValue);
            EXPECT_EQ(dbgOptIntVal(o), def.intValue);
            break;
        case DB_OPT_BOOL:
            EXPECT_EQ(dbgOptDefaultBoolVal(o), def.intValue);
            EXPECT_EQ(dbgOptBoolVal(o), def.intValue);
            break;
        case DB_OPT_STRING:
            EXPECT_EQ(text(dbgOptDefaultStringValSym(o)), def.text);
            EXPECT_EQ(dbgOptStringValSym(o), dbgOptDefaultStringValSym(o));
            break;
        case DB_OPT_FLOAT: {
            // An entry with a cornerValue pointer takes its default from there, and floatValue is
            // then not used.
            double expected = def.cornerValue ? *def.cornerValue : def.floatValue;
            // The default is compared exactly. The current value may be off by 5e-7, half a unit
            // of the sixth decimal: 0.3499999940395355 becomes 0.350000, about 6e-9 away.
            EXPECT_EQ(dbgOptDefaultFloatVal(o), expected);
            /* the ini reader passes the default through six decimals */
            EXPECT_NEAR(dbgOptFloatVal(o), expected, 5e-7);
            break;
        }
        // An unsigned option in the catalogue would land here; the ini reader also ends the
        // program on that type.
        default:
            ADD_FAILURE() << "type " << def.type;
        }
        o = dbnOpt_(o);
    }
    EXPECT_EQ(o, db0Opt);

    EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "LogicCells"), -1);
    // The long decimals are 0.35, 3.6 and 3.3 rounded to single precision and widened to double.
    // Writing plain 0.35 here would fail the exact comparison.
    EXPECT_EQ(dbgOptDefaultFloatVal(opt(DB_TOOL_LOGIC_OPTIMIZER, "NetDelaySlopeScale")),
              0.3499999940395355);
    EXPECT_EQ(dbgOptDefaultFloatVal(opt(DB_TOOL_DELAY_MODELER, "CustomVccLPBest")),
              3.5999999046325684);
    EXPECT_EQ(dbgOptDefaultFloatVal(opt(DB_TOOL_DELAY_MODELER, "CustomVccLPNominal")),
              3.299999952316284);
    EXPECT_EQ(dbgOptDefaultFloatVal(opt(DB_TOOL_DELAY_MODELER, "CustomTempWorst")), 70.0);
    EXPECT_EQ(std::string(dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVerilogChars")),
              " !\"#$%&'()*+,~./:;<=>?@^`{}|-\\");

    /* 15 tools hold options */
    int tools = 0;
    for (uint16_t t = dbMainBlock.ToolFirst; t != db0Tool; t = dbnTool_(t))
        if (dbfToolOpt(t) != db0Opt) tools++;
    EXPECT_EQ(tools, 15);
}

TEST_F(IniOptions, ValuesAndSimulatorFlagsComeFromToolSections)
{
    // Values must be in the file before dbStart, which reads them. Section and key are matched
    // without case: "logic optimizer" and "Logic Optimizer" are one section, and "mode" sets Mode.
    utIniSetString("sequencer", "CriticalLinkValue", "0.2");
    utIniSetString("logic optimizer", "LogicCells", "120");
    utIniSetString("Logic Optimizer", "mode", "Area");
    utIniSetString("verifier", "Strip", "FALSE");
    // The key is the simulator's name followed directly by Enabled, so the blank inside "Silos
    // III" belongs to it.
    utIniSetString("back annotation", "Silos IIIEnabled", "FALSE");
    utIniSetString("back annotation", "VerilogEnabled", "TRUE");
    utIniSetString("back annotation", "Simulator", "verilog");
    ASSERT_EQ(dbStart(), 0);

    EXPECT_EQ(dbqOptFloatVal(DB_TOOL_SEQUENCER, "CriticalLinkValue"), 0.2);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "LogicCells"), 120);
    EXPECT_STREQ(dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Mode"), "Area");
    EXPECT_EQ(dbqOptBoolVal(DB_TOOL_VERIFIER, "Strip"), 0);
    // A value that came from the file does not count as modified, though it differs from the
    // default.
    EXPECT_EQ(dbgOptModified(opt(DB_TOOL_VERIFIER, "Strip")), 0);
    EXPECT_EQ(dbgSimEnabled(simNamed("Silos III")), 0);
    EXPECT_EQ(dbgSimEnabled(simNamed("Verilog")), 1);
    EXPECT_EQ(dbgRootDefaultSim(dbRoot), simNamed("Verilog"));
}

TEST_F(IniOptions, FamilySevenReadsTheT2AndT4SimulatorKeys)
{
    // The plain key and the T2 key of Silos III disagree on purpose, so the flag tells which of
    // them was read.
    utIniSetString("back annotation", "Silos IIIEnabled", "TRUE");
    utIniSetString("back annotation", "Silos IIIT2Enabled", "FALSE");
    utIniSetString("back annotation", "XSimT4Enabled", "TRUE");
    ASSERT_EQ(dbStart(), 0);
    uint32_t silos = simNamed("Silos III");
    uint32_t xsim = simNamed("XSim");

    /* family 7 without RAM: the T2 keys */
    dbsPartFamilyType(dbPart, 7);
    // The flags are read again after each change to the part, without a new start. Silos III now
    // follows its T2 key, FALSE; XSim has no T2 key and is off.
    dbReadIniSimulators();
    EXPECT_EQ(dbgSimEnabled(silos), 0);
    EXPECT_EQ(dbgSimEnabled(xsim), 0);

    /* a RAM part whose design uses RAM: the T4 keys, Silos III by default */
    dbsPartIsRam(dbPart, 1);
    // A master cell, a master gate and a gate made from it are what puts RAM into the design; the
    // part's flag alone describes the device.
    uint16_t mcell = dbBuildMcell("RAM", 0xFFFFu, 0xFFFFu, 0, 0, 1, 0);
    dbBuildGate("ram0", dbBuildMgate("RAM64", mcell));
    dbReadIniSimulators();
    // No T4 key exists for Silos III, so 1 is the default and replaces the 0 read before from the
    // T2 key.
    EXPECT_EQ(dbgSimEnabled(silos), 1);
    EXPECT_EQ(dbgSimEnabled(xsim), 1);

    /* a RAM part whose design uses none: still T2 */
    dbsPartIsRam(dbPart, 0);
    // The gate ram0 is still in the design while the part's RAM flag is back to 0. A RAM gate
    // alone therefore does not select the T4 keys, and XSim goes from 1 to 0.
    dbReadIniSimulators();
    EXPECT_EQ(dbgSimEnabled(xsim), 0);
}

TEST_F(IniOptions, ModifiedOptionsWrittenAndReadBack)
{
    ASSERT_EQ(dbStart(), 0);
    /* nothing modified: nothing written */
    std::string before = testReadFile("fenx.ini");
    dbWriteModifiedIniOptions();
    EXPECT_EQ(testReadFile("fenx.ini"), before);

    uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
    dbSetOptIntVal(placer, "Seed", -17);
    dbSetOptStringVal(placer, "Mode", "Overnight");
    dbSetOptBoolVal(placer, "ProtoEnable", 1);
    // The file keeps two decimals of a float. 0.3 comes through unchanged, but a value with more
    // decimals would come back rounded.
    dbSetOptFloatVal(placer, "Lambda", 0.3);
    dbSetOptIntVal(placer, "Level", 3); /* changed but not marked: not written */
    for (const char *name : {"Seed", "Mode", "ProtoEnable", "Lambda"})
        dbsOptModified(opt(DB_TOOL_PLACER, name), 1);
    EXPECT_TRUE(dbWriteModifiedIniOptions());
    for (const char *name : {"Seed", "Mode", "ProtoEnable", "Lambda"})
        EXPECT_EQ(dbgOptModified(opt(DB_TOOL_PLACER, name)), 0) << name;

    char area[UT_TEXT_SIZE];
    utIniGetString("placer", "ProtoEnable", "", area, sizeof area);
    EXPECT_STREQ(area, "TRUE");
    utIniGetString("placer", "Lambda", "", area, sizeof area);
    EXPECT_STREQ(area, "0.30"); /* "%7.2f", trimmed by the reader */
    // The fallback "absent" tells a key that is missing from one that was written with an empty
    // value.
    utIniGetString("placer", "Level", "absent", area, sizeof area);
    EXPECT_STREQ(area, "absent");

    // The second start builds the options anew and reads the file, so what follows comes from
    // disk. Level, set to 3 but not marked, is back at its default 0.
    ASSERT_EQ(dbStart(), 0);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PLACER, "Seed"), -17);
    EXPECT_STREQ(dbqOptStringVal(DB_TOOL_PLACER, "Mode"), "Overnight");
    EXPECT_EQ(dbqOptBoolVal(DB_TOOL_PLACER, "ProtoEnable"), 1);
    EXPECT_EQ(dbqOptFloatVal(DB_TOOL_PLACER, "Lambda"), 0.3);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PLACER, "Level"), 0);
}

TEST_F(IniOptions, OptionsTheFileDidNotTakeStayModified)
{
    ASSERT_EQ(dbStart(), 0);
    const std::string before = testReadFile("fenx.ini");
    uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
    dbSetOptIntVal(placer, "Seed", -17);
    dbSetOptStringVal(placer, "Mode", "Overnight");
    for (const char *name : {"Seed", "Mode"}) dbsOptModified(opt(DB_TOOL_PLACER, name), 1);
    testClearMessages();
    bool written;
    {
        // The limit lasts until the end of this block. It has to be gone before the later write,
        // which must succeed.
        TestFileSizeLimit limit(before.size()); /* the file cannot grow */
        written = dbWriteModifiedIniOptions();
    }
    EXPECT_FALSE(written);
    // A write that fails must leave the old file whole, not cut short or half changed.
    EXPECT_EQ(testReadFile("fenx.ini"), before);
    for (const char *name : {"Seed", "Mode"})
        EXPECT_EQ(dbgOptModified(opt(DB_TOOL_PLACER, name)), 1) << name;
    // The message gives the number of options not written, here Seed and Mode, together with the
    // name of the file.
    EXPECT_EQ(testLastMessage(),
              std::string("2 modified options could not be written to ") + utIniFile);

    /* once the file takes them, the marks go */
    EXPECT_TRUE(dbWriteModifiedIniOptions());
    // The second write needed no new marks: those kept after the failure were enough for it to
    // find both options.
    for (const char *name : {"Seed", "Mode"})
        EXPECT_EQ(dbgOptModified(opt(DB_TOOL_PLACER, name)), 0) << name;
    EXPECT_EQ(utIniGetInt("placer", "Seed", 0), -17);
}

TEST_F(IniOptions, LogListsTheDesignDataOptionsOfATool)
{
    ASSERT_EQ(dbStart(), 0);
    std::string log = utLogFileName;
    std::string before = testReadFile(log);
    dbLogToolOptions(dbqToolOfType(DB_TOOL_PLACER));
    // The log is appended to, so cutting off the length it had before leaves the text of this one
    // call.
    std::string added = testReadFile(log).substr(before.size());
    // Floats appear here with six decimals, unlike the two in the ini file. ProtoEnable is a
    // placer option too but is not among the lines. Each line ends in CR LF.
    EXPECT_EQ(added,
              "; Options for placer\r\n"
              "; placer.Seed = 42\r\n"
              "; placer.Mode = Quality\r\n"
              "; placer.Lambda = 0.080000\r\n"
              "; placer.Level = 0\r\n"
              "; placer.FastAnnealer = 0\r\n");
}

TEST_F(IniOptions, FamilyAdjustment)
{
    const struct {
        uint32_t family;
        const char *logicCells; /* ini value */
        uint16_t optimizerVersion;
        double critical;        /* sequencer CriticalLinkValue afterwards */
        int32_t logic;          /* LogicCells afterwards */
        int32_t utilization;    /* Utilization afterwards */
    } cases[] = {
        {7, "120", 0, 0.25, 120, 120},
        {7, "-1", 0, 0.25, -1, 0},   /* the optimizer has not run */
        {7, "-1", 5, 0.25, 0, 0},    /* counted: no logic cell in use */
        {3, "120", 5, 0.2, 120, 0},  /* other families: untouched */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        SCOPED_TRACE(c.logicCells);
        // The file is set again for each case because dbStart rereads every option from it, which
        // also removes the adjustments of the case before.
        utIniSetString("sequencer", "CriticalLinkValue", "0.2");
        utIniSetString("logic optimizer", "LogicCells", c.logicCells);
        ASSERT_EQ(dbStart(), 0);
        dbsPartFamilyType(dbPart, c.family);
        // Version and family are set after the start, which builds the tools and the part, and
        // before the adjustment, which depends on both.
        dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), c.optimizerVersion);
        dbAdjustFamilyOptions();
        EXPECT_EQ(dbqOptFloatVal(DB_TOOL_SEQUENCER, "CriticalLinkValue"), c.critical);
        EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "LogicCells"), c.logic);
        EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization"), c.utilization);
    }
}
