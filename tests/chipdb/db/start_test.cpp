/*
** start_test.cpp -- start and stop of the chip database: the start records,
** the tool order, the release of everything (the resets of the modules
** above among it), design names and the constraint module's operation.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddmem.h"
#include "gd/gdparts.h"
#include "startfixture.h"
#include "testsupport.h"

/* Each test installs the program in its folder (startfixture.h). */
class Start : public InstalledProgram {};

/* Ids of a class's list of all records, in list order. */
template <class Id, class Next>
static std::vector<Id> listOf(Id first, Id none, Next next)
{
    std::vector<Id> ids;
    for (Id id = first; id != none && ids.size() < 100000; id = next(id)) ids.push_back(id);
    return ids;
}

static std::string text(uint32_t sym) { return dbSymText(sym); }

TEST_F(Start, TwoStartsGiveTheStartStateOnce)
{
    EXPECT_EQ(dbStart(), 0);
    EXPECT_EQ(dbStart(), 0);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();

    /* one record each (these classes keep no list of all records) */
    EXPECT_EQ(dbMainBlock.RootUsed, 1u);
    EXPECT_EQ(dbMainBlock.DesignUsed, 1u);
    EXPECT_EQ(dbMainBlock.PartUsed, 1u);
    EXPECT_EQ(dbRoot, 0u);
    EXPECT_EQ(dbDesign, 0u);
    EXPECT_EQ(dbPart, 0u);

    /* the design and its two references; the back fields stay none */
    EXPECT_EQ(text(dbgDesignNameSym(dbDesign)), "Untitled");
    EXPECT_EQ(dbgDesignVersion(dbDesign), 63u);
    EXPECT_EQ(dbgDesignPack(dbDesign), db0Pack);
    EXPECT_EQ(dbfRootDesign(dbRoot), dbDesign);
    EXPECT_EQ(dbDesign_oPart[dbDesign], dbPart);
    EXPECT_EQ(dbDesign_oRoot[dbDesign], 0xFFFFFFFFu);
    EXPECT_EQ(dbDesign_nRootDesign[dbDesign], db0Design);
    EXPECT_EQ(dbDesign_nPartDesign[dbDesign], db0Design);
    EXPECT_EQ(dbFragPrePackNetlist, 0xFFFFu);
    EXPECT_EQ(dbPathNetlist, 0xFFFFu);

    /* tools: ids 0 to 20 in table order */
    std::vector<uint16_t> tools = listOf(dbMainBlock.ToolFirst, db0Tool, dbnTool_);
    ASSERT_EQ(tools.size(), 21u);
    for (uint16_t t = 0; t < 21; t++) {
        EXPECT_EQ(tools[t], t);
        EXPECT_EQ(dbgToolType(t), t);
        EXPECT_EQ(text(dbgToolNameSym(t)), dbToolTable[t]);
    }
    EXPECT_EQ(text(dbgToolNameSym(20)), "auto buffer");

    /* link types in row order; rows 9 to 16 have no wire-type bounds */
    std::vector<uint16_t> mlinks = listOf(dbMainBlock.MlinkFirst, (uint16_t)0xFFFFu, dbnMlink_);
    ASSERT_EQ(mlinks.size(), 17u);
    const uint32_t lastTypes[] = {4, 7, 8, 9, 10, 11, 14, 16};
    for (size_t r = 0; r < 17; r++) {
        EXPECT_EQ(dbMlink_MinWireTypes[mlinks[r]], dbLinkTypeTable[r].minWireTypes);
        EXPECT_EQ(dbMlink_MaxWireTypes[mlinks[r]], dbLinkTypeTable[r].maxWireTypes);
        EXPECT_EQ(dbMlink_Type[mlinks[r]], dbLinkTypeTable[r].type);
        if (r >= 9) {
            EXPECT_EQ(dbMlink_Type[mlinks[r]], lastTypes[r - 9]);
            EXPECT_EQ(dbMlink_MaxWireTypes[mlinks[r]], 0);
        }
    }
    EXPECT_EQ(dbMlink_MaxWireTypes[mlinks[3]], 20480);

    /* simulators in row order; only type 7 is enabled without ini keys and
       it is the back annotation's default simulator */
    std::vector<uint32_t> sims = listOf(dbMainBlock.SimFirst, db0Sim, dbnSim_);
    ASSERT_EQ(sims.size(), 18u);
    for (size_t r = 0; r < 18; r++) {
        EXPECT_EQ(text(dbgSimNameSym(sims[r])), dbSimulatorTable[r].name);
        EXPECT_EQ(dbgSimType(sims[r]), dbSimulatorTable[r].type);
        EXPECT_EQ(dbgSimEnabled(sims[r]), r == 0 ? 1 : 0) << dbSimulatorTable[r].name;
    }
    EXPECT_EQ(dbgRootDefaultSim(dbRoot), sims[0]);

    /* the supply nets are the only nets */
    std::vector<uint32_t> nets = listOf(dbMainBlock.NetFirst, db0Net, dbnNet_);
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(text(dbgNetNameSym(dbgDesignNetGnd(dbDesign))), "GND");
    EXPECT_EQ(text(dbgNetNameSym(dbgDesignNetVcc(dbDesign))), "VCC");

    /* every option of the catalogue once, in catalogue order */
    std::vector<uint16_t> opts = listOf(dbMainBlock.OptFirst, db0Opt, dbnOpt_);
    ASSERT_EQ(opts.size(), 202u);
    for (size_t i = 0; i < opts.size(); i++) {
        EXPECT_EQ(text(dbgOptNameSym(opts[i])), dbOptionCatalogue[i].name);
        EXPECT_EQ(dbgToolType(dboToolOpt(opts[i])), dbOptionCatalogue[i].toolType);
    }

    /* operating conditions in single precision; the parts database is loaded */
    EXPECT_EQ(dbCornerVccTable[0][0][1], 3.5999999046325684);
    EXPECT_EQ(dbCornerVccTable[1][2][0], 4.5);
    EXPECT_EQ(dbCornerTempTable[2][0], -55.0);
    EXPECT_EQ(dbCornerTempTable[1][2], 85.0);
    EXPECT_EQ(gdPT_.Loaded, 1);
}

/* Predecessor and dependent list of each tool in the order. */
struct ToolPlace {
    uint32_t tool;
    uint32_t pre; /* 99: none */
    std::vector<uint32_t> dependents;
};

static void expectToolOrder(const std::vector<ToolPlace> &places)
{
    for (const ToolPlace &p : places) {
        uint16_t tool = dbqToolOfType(p.tool);
        uint16_t pre = dboPreToolDependentTool(tool);
        EXPECT_EQ(pre == db0Tool ? 99u : dbgToolType(pre), p.pre) << dbToolTable[p.tool];
        std::vector<uint32_t> deps;
        for (uint16_t d = dbfToolDependentTool(tool); d != db0Tool; d = dbnToolDependentTool(d))
            deps.push_back(dbgToolType(d));
        EXPECT_EQ(deps, p.dependents) << dbToolTable[p.tool];
    }
}

TEST_F(Start, ToolOrderAndTheDelayModelerMoveOnFamilySeven)
{
    const std::vector<ToolPlace> order = {
        {DB_TOOL_PARTDEF, 99, {DB_TOOL_DESIGN}},
        {DB_TOOL_DESIGN, DB_TOOL_PARTDEF, {DB_TOOL_VERIFIER}},
        {DB_TOOL_VERIFIER, DB_TOOL_DESIGN, {DB_TOOL_LOGIC_OPTIMIZER}},
        {DB_TOOL_LOGIC_OPTIMIZER, DB_TOOL_VERIFIER, {DB_TOOL_PATH_ANALYZER, DB_TOOL_PLACER}},
        {DB_TOOL_PLACER, DB_TOOL_LOGIC_OPTIMIZER,
         {DB_TOOL_ROUTER, DB_TOOL_AUTO_BUFFER, DB_TOOL_ATVG}},
        {DB_TOOL_ROUTER, DB_TOOL_PLACER, {DB_TOOL_DELAY_MODELER, DB_TOOL_SEQUENCER}},
        {DB_TOOL_SEQUENCER, DB_TOOL_ROUTER, {}},
        {DB_TOOL_DELAY_MODELER, DB_TOOL_ROUTER, {DB_TOOL_BACK_ANNOTATION}},
        {DB_TOOL_BACK_ANNOTATION, DB_TOOL_DELAY_MODELER, {}},
        {DB_TOOL_PATH_ANALYZER, DB_TOOL_LOGIC_OPTIMIZER, {}},
        {DB_TOOL_EDIF_READER, 99, {}},
        {DB_TOOL_PROGRAMMER, 99, {}},
        {DB_TOOL_EXTTOOLS, 99, {}},
    };
    ASSERT_EQ(dbStart(), 0);
    expectToolOrder(order);

    /* another family: unchanged */
    dbsPartFamilyType(dbPart, 3);
    dbReorderDelayModelerTool();
    expectToolOrder(order);

    /* family type 7: router, sequencer, delay modeler, back annotation */
    dbsPartFamilyType(dbPart, 7);
    dbReorderDelayModelerTool();
    expectToolOrder({
        {DB_TOOL_ROUTER, DB_TOOL_PLACER, {DB_TOOL_SEQUENCER}},
        {DB_TOOL_SEQUENCER, DB_TOOL_ROUTER, {DB_TOOL_DELAY_MODELER}},
        {DB_TOOL_DELAY_MODELER, DB_TOOL_SEQUENCER, {DB_TOOL_BACK_ANNOTATION}},
        {DB_TOOL_BACK_ANNOTATION, DB_TOOL_DELAY_MODELER, {}},
    });
}

TEST_F(Start, StopReleasesEverything)
{
    /* counted from a stopped chip database, whatever ran before */
    dbStop();
    uint32_t held = utMemCount();
    ASSERT_EQ(dbStart(), 0);
    ASSERT_EQ(dbStart(), 0);
    /* an index array built for a device, and a constraint line */
    dbIndexedPorts = (uint32_t *)utMalloc(64, UT_HERE);
    dbcConstraintTable();
    dbGateNameHtbl = 7;

    dbStop();
    EXPECT_EQ(dbRoot, 0xFFFFFFFFu);
    EXPECT_EQ(dbDesign, 0xFFFFu);
    EXPECT_EQ(dbPart, 0xFFFFFFFFu);
    EXPECT_EQ(dbGateNameHtbl, 0xFFFFFFFFu);
    EXPECT_EQ(dbIndexedPorts, nullptr);
    EXPECT_EQ(dbIndexedMcells, nullptr);
    EXPECT_EQ(gdPT_.Loaded, 0);
    EXPECT_EQ(utMemCount(), held);

    /* a second stop on the stopped state is harmless */
    dbStop();
    /* the tracked-memory close finds no block still held */
    testClearMessages();
    EXPECT_NO_THROW(utClose());
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    utStart();
}

/* An id a module above the chip database keeps of its records, and its reset. */
static uint32_t upperTable = 0xFFFFFFFFu;
static int upperResets;
static void forgetUpperTable(void)
{
    upperTable = 0xFFFFFFFFu;
    upperResets++;
}

TEST_F(Start, TheStopRunsTheResetsOfTheModulesAboveOnceEach)
{
    ASSERT_EQ(dbStart(), 0);
    dbAddGlobalsReset(forgetUpperTable);
    dbAddGlobalsReset(forgetUpperTable); /* registered again: kept once */
    dbAddGlobalsReset(nullptr);
    upperTable = 5;
    upperResets = 0;
    dbStop();
    EXPECT_EQ(upperTable, 0xFFFFFFFFu);
    EXPECT_EQ(upperResets, 1);
    /* the next opening forgets the ids of the records before it too */
    upperTable = 6;
    ASSERT_EQ(dbStart(), 0);
    EXPECT_EQ(upperTable, 0xFFFFFFFFu);
}

TEST_F(Start, MissingDictionaryUnwinds)
{
    utIniSetString("Paths", "DBM Header", (testFolder() + "/nowhere").c_str());
    std::string path = testFolder() + "/nowhere/dbddr.bin";
    EXPECT_UT_ERROR(dbStart(), "Could not open file " + path + " for reading");
}

TEST_F(Start, DictionaryBesideTheIniFileByDefault)
{
    std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/dbddr.bin",
                               testFolder() + "/dbddr.bin");
    testWriteFile("fenx.ini", "[Paths]\r\nHex Files=hex\r\n");
    EXPECT_EQ(dbStart(), 0);
    EXPECT_EQ(text(dbgDesignNameSym(dbDesign)), "Untitled");
}

TEST_F(Start, DesignNameIsTheBaseNameOfThePath)
{
    ASSERT_EQ(dbStart(), 0);
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"C:\\work.old\\chip", "chip"},
        {"a\\b.c.d", "b.c"},
        {"name", "name"},
        {"dir\\", ""},
        {"dir/x.chp", "x"},
        {"/home/a.b/design", "design"},
        {".chp", ""},
    };
    for (const auto &c : cases) {
        uint32_t sym = dbSetDesignName(c.path);
        EXPECT_EQ(text(sym), c.name) << c.path;
        EXPECT_EQ(dbgDesignNameSym(dbDesign), sym) << c.path;
    }
}

TEST_F(Start, ConstraintTablesAreDeletedWhenAnyWereMade)
{
    /* never allocated: nothing to do, even with the dictionary not loaded */
    cfDeleteConstraintTables();
    ASSERT_EQ(dbStart(), 0);
    cfDeleteConstraintTables();
    for (int i = 0; i < 3; i++) dbcConstraintTable();
    cfDeleteConstraintTables();
    EXPECT_EQ(dbMainBlock.ConstraintTableFirst, db0ConstraintTable);
    /* the ids are released */
    EXPECT_NE(dbMainBlock.ConstraintTableFree, db0ConstraintTable);
}

TEST_F(Start, TruncatedDictionaryUnwindsAndLeavesTheStoreStopped)
{
    std::string whole = testReadFile(std::string(FENNIC_DATA_DIR) + "/dbddr.bin");
    ASSERT_GT(whole.size(), 1000u);
    std::filesystem::create_directory("short");
    utIniSetString("Paths", "DBM Header", (testFolder() + "/short").c_str());
    /* cut in the header, in the tables, and in the last block */
    for (size_t length : {size_t(40), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        testWriteFile("short/dbddr.bin", whole.substr(0, length));
        testClearMessages();
        bool ok = UT_PROTECT([] { dbStart(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(dbRoot, 0xFFFFFFFFu);
        dbStop();
    }
}
