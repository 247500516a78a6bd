/*
** dbtables.cpp -- start records, built-in tables and the globals' reset
** (dbtables.h).
*/
#include "db/dbtables.h"

#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"

// The row number is the tool type: dbBuildTools stores the index as Type, so row 3, "placer", has
// to stay equal to DB_TOOL_PLACER. A row moved or inserted without its define would give a tool
// the wrong name.
const char *const dbToolTable[DB_NUM_TOOLS] = {
    "partdef",         "design",          "logic optimizer",    "placer",
    "router",          "edif reader",     "atvg",               "delay modeler",
    "path analyzer",   "back annotation", "verifier",           "programmer",
    "tester",          "database",        "physical editor",    "system",
    "scheme",          "sequencer",       "fragment netlister", "exttools",
    "auto buffer",
};

// The row number is not the type here: row 4 carries type 5, and type 4 comes only in row 9.
const dbLinkTypeRow dbLinkTypeTable[DB_NUM_LINK_TYPES] = {
    {0, 0, 0},      {2, 2, 1},      {2, 768, 2},     {2, 20480, 3},   {12, 768, 5},
    {12, 28672, 6}, {112, 768, 12}, {112, 28672, 13}, {768, 768, 15},
    /* types without wire-type bounds */
    {0, 0, 4},      {0, 0, 7},      {0, 0, 8},       {0, 0, 9},       {0, 0, 10},
    {0, 0, 11},     {0, 0, 14},     {0, 0, 16},
};

// Each type from 1 to 18 appears once, in no numeric order: row 0 is type 7 and row 8 is type 1.
const dbSimulatorRow dbSimulatorTable[DB_NUM_SIMULATORS] = {
    {"Silos III", 7},
    {"Cadence Leapfrog", 11},
    {"Intergraph EDIF", 3},
    {"LMC EDIF", 4},
    {"Mentor QuickVHDL", 12},
    {"Model Tech V-System", 9},
    {"Model Tech Vital 3.0", 17},
    {"QuickSim II", 2},
    {"Susie CAD", 1},
    {"Synopsys VSS", 10},
    {"Synopsys VSS Vital 3.0", 16},
    {"Verilog", 5},
    {"ViewSim", 8},
    {"Viewlogic Vantage", 13},
    {"Vital Compliant", 14},
    {"Vital 3.0 Compliant", 15},
    {"XSim", 6},
    {"Active VHDL", 18},
};

// Both tables read as zero until dbSetOperatingConditions has filled them.
double dbCornerVccTable[DB_NUM_MODES][DB_NUM_CORNERS][DB_NUM_VCC_COLUMNS];
double dbCornerTempTable[DB_NUM_MODES][DB_NUM_CORNERS];

/* Start values of the operating conditions, in single precision. */
static const float dbStartVcc[DB_NUM_MODES][DB_NUM_CORNERS][DB_NUM_VCC_COLUMNS] = {
    {{5.25f, 3.6f, 2.7f}, {5.0f, 3.3f, 2.5f}, {4.75f, 3.0f, 2.3f}},
    {{5.5f, 3.6f, 2.7f}, {5.0f, 3.3f, 2.5f}, {4.5f, 3.0f, 2.3f}},
    {{5.5f, 3.6f, 2.7f}, {5.0f, 3.3f, 2.5f}, {4.5f, 3.0f, 2.3f}},
};
// Temperature rises from the best corner to the worst while the start voltages fall: industrial
// runs from -40 at 5.5 V to 85 at 4.5 V.
static const float dbStartTemp[DB_NUM_MODES][DB_NUM_CORNERS] = {
    {0.0f, 25.0f, 70.0f},
    {-40.0f, 25.0f, 85.0f},
    {-55.0f, 25.0f, 125.0f},
};

// Has to run before dbSetToolOrder, which finds these records by their Type.
void dbBuildTools(void)
{
    for (uint32_t type = 0; type < DB_NUM_TOOLS; type++) {
        uint16_t tool = dbcTool();
        dbsToolNameSym(tool, dbBuildSym(dbToolTable[type]));
        dbsToolType(tool, type);
    }
}

/* Predecessor and tool, in the order of attachment (each pushed at the head). */
static const uint32_t dbToolOrder[][2] = {
    {DB_TOOL_PARTDEF, DB_TOOL_DESIGN},
    {DB_TOOL_DESIGN, DB_TOOL_VERIFIER},
    {DB_TOOL_VERIFIER, DB_TOOL_LOGIC_OPTIMIZER},
    {DB_TOOL_LOGIC_OPTIMIZER, DB_TOOL_PLACER},
    {DB_TOOL_LOGIC_OPTIMIZER, DB_TOOL_PATH_ANALYZER},
    {DB_TOOL_ROUTER, DB_TOOL_SEQUENCER},
    {DB_TOOL_ROUTER, DB_TOOL_DELAY_MODELER},
    {DB_TOOL_DELAY_MODELER, DB_TOOL_BACK_ANNOTATION},
    {DB_TOOL_PLACER, DB_TOOL_ATVG},
    {DB_TOOL_PLACER, DB_TOOL_AUTO_BUFFER},
    {DB_TOOL_PLACER, DB_TOOL_ROUTER},
};

void dbSetToolOrder(void)
{
    // Row order sets list order because of the push at the head: placer takes atvg, auto buffer
    // and router in turn, so its list reads router, auto buffer, atvg.
    for (const auto &pair : dbToolOrder) {
        uint16_t pre = dbqToolOfType(pair[0]);
        uint16_t tool = dbqToolOfType(pair[1]);
        // A pair with either tool absent is passed over, and the other pairs are still attached.
        if (pre == db0Tool || tool == db0Tool) continue;
        dbiToolDependentTool(pre, tool);
    }
}

void dbSetOperatingConditions(void)
{
    for (int m = 0; m < DB_NUM_MODES; m++)
        for (int c = 0; c < DB_NUM_CORNERS; c++) {
            // The widening keeps the single-precision rounding: 3.3f becomes 3.2999999523162842,
            // not the double nearest to 3.3.
            for (int col = 0; col < DB_NUM_VCC_COLUMNS; col++)
                dbCornerVccTable[m][c][col] = (double)dbStartVcc[m][c][col];
            dbCornerTempTable[m][c] = (double)dbStartTemp[m][c];
        }
}

void dbBuildSupplyNets(void)
{
    // dbDesign must already name the design's record, since both net ids are stored in it.
    dbsDesignNetGnd(dbDesign, dbBuildNet("GND"));
    dbsDesignNetVcc(dbDesign, dbBuildNet("VCC"));
}

void dbBuildLinkTypes(void)
{
    for (const dbLinkTypeRow &row : dbLinkTypeTable) {
        uint16_t mlink = dbcMlink();
        dbsMlinkMinWireTypes(mlink, row.minWireTypes);
        dbsMlinkMaxWireTypes(mlink, row.maxWireTypes);
        dbsMlinkType(mlink, row.type);
    }
}

void dbBuildSimulators(void)
{
    for (const dbSimulatorRow &row : dbSimulatorTable) {
        uint32_t sim = dbcSim();
        // A name whose text is already in the symbol tree shares the existing Sym.
        dbsSimNameSym(sim, dbBuildSym(row.name));
        dbsSimType(sim, row.type);
        dbsSimEnabled(sim, 0);
    }
}

/*
** The resets of the modules above the chip database that keep ids of its
** records (the engine's pulse table of link.dat): a stop releases every
** table, and an id kept across it would name a record of the next start,
** or none.
*/
static std::vector<dbResetFunc> dbUpperResets;

// The list is not emptied by dbResetGlobals, so one registration serves every later stop. A null
// pointer is ignored.
void dbAddGlobalsReset(dbResetFunc reset)
{
    if (reset == nullptr) return;
    for (dbResetFunc known : dbUpperResets)
        if (known == reset) return;
    dbUpperResets.push_back(reset);
}

// None is all ones in the width of the id: 0xFFFF for the design and the two netlists, 0xFFFFFFFF
// for the others.
void dbResetGlobals(void)
{
    dbRoot = 0xFFFFFFFFu;
    dbDesign = 0xFFFFu;
    dbPart = 0xFFFFFFFFu;
    dbFragPrePackNetlist = 0xFFFFu;
    dbPathNetlist = 0xFFFFu;
    dbNLNetNameHtbl = 0xFFFFFFFFu;
    dbNLInstNameHtbl = 0xFFFFFFFFu;
    dbGateNameHtbl = 0xFFFFFFFFu;
    dbCellNameHtbl = 0xFFFFFFFFu;
    dbProgHtbl = 0xFFFFFFFFu;
    // These run last, so a reset already sees the globals above as none. A reset must not register
    // another one from here, because growing the vector would invalidate this loop's iterators.
    for (dbResetFunc reset : dbUpperResets) reset();
}
