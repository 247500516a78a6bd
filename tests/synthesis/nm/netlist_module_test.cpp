/*
** netlist_module_test.cpp -- module Netlist's state block, registration,
** start and stop, and its binary image: saved and loaded back equal, read
** without records, and refused when damaged.
*/
#include "nmfixture.h"

#include <cstring>
#include <sys/stat.h>
#include <functional>

#include "dd/dddbm.h"

namespace {

/* The state block, then every field array and pool up to its Used. */
std::string image(void)
{
    // The state block goes in as raw bytes, so two images are equal only if the counts, list ends
    // and free heads agree along with the records. Fields and pools are found through the class
    // tables, which brings a newly added field into the comparison by itself.
    std::string bytes(reinterpret_cast<const char *>(&nmNetlistBlock), sizeof nmNetlistBlock);
    for (uint16_t c = 0; c < nmNetlistClassCount; c++) {
        const ddStoreClass *cls = nmNetlistClasses[c];
        // Only the used records are copied, as the space allocated beyond them has no defined
        // content to compare. The count is widened to size_t before it is multiplied, so a large
        // store does not wrap at 32 bits.
        for (uint16_t f = 0; f < cls->fieldCount; f++)
            bytes.append(static_cast<const char *>(*cls->fields[f].storage),
                         size_t{*cls->used} * cls->fields[f].size);
        for (uint16_t p = 0; p < cls->poolCount; p++)
            bytes.append(static_cast<const char *>(*cls->pools[p].storage),
                         size_t{*cls->pools[p].used} * cls->pools[p].size);
    }
    return bytes;
}

} // namespace

TEST_F(NmRecords, StateBlockIsTheModulesHeaderAndStartResetsIt)
{
    // The size is 72 words of 4 bytes, the same 72 that the walk over the classes reaches below.
    EXPECT_EQ(sizeof nmNetlistBlock, 288u);
    ASSERT_LT(nmNetlistTool, dbmRoot_.ToolsUsed);
    EXPECT_EQ(dbmRoot_.Tools[nmNetlistTool].HeaderSize, 288u);
    EXPECT_EQ(dbmRoot_.Tools[nmNetlistTool].HeaderBlock, &nmNetlistBlock);

    /* records and characters in several classes, then a fresh start */
    NmTwoCells net;
    sym("top");
    nmNewPropList(1, 2, 3);
    nmStart();
    // Reading the block as plain words checks the position of each member, not only its value, so
    // a reordered or inserted member makes the test fail.
    const uint32_t *w = reinterpret_cast<const uint32_t *>(&nmNetlistBlock);
    EXPECT_EQ(w[0], 0x0FF00FF0u);
    // This is the same stamp that the registry keeps as the module's Signature, which the version
    // mismatch test alters.
    EXPECT_EQ(w[1], 0x6CE5A021u);
    EXPECT_EQ(w[2] & 0xFF, 1u);
    EXPECT_TRUE(nmStarted());
    /* String, Ident, Cell, Inst, Net, Port, Prop, Lib, Sym, Alias, PropList:
       free head, first, last none, used and allocated 0, then the pools */
    const int pools[] = {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 3};
    int at = 3;
    for (int cls = 0; cls < 11; cls++) {
        for (int i = 0; i < 3; i++) EXPECT_EQ(w[at + i], 0xFFFFFFFFu) << "class " << cls << " word " << at + i;
        // A class without a pool has two zero words after its three list words, String has four,
        // and PropList with three pools has eight.
        for (int i = 3; i < 5 + 2 * pools[cls]; i++)
            EXPECT_EQ(w[at + i], 0u) << "class " << cls << " word " << at + i;
        at += 5 + 2 * pools[cls];
    }
    // The sum is 3 leading words, 11 classes of 5 words and 7 pools of 2 words: 3 + 55 + 14 = 72.
    // A class or pool missing from the table would end the walk elsewhere.
    EXPECT_EQ(at, 72);

    nmStop();
    EXPECT_FALSE(nmStarted());
    EXPECT_EQ(nmNetlistBlock.CellAllocated, 0u);
    EXPECT_EQ(nmNetlistBlock.SymNamesAllocated, 0u);
}

TEST_F(NmRecords, AnotherStampOrNoModuleIsAVersionMismatch)
{
    uint32_t tool = nmNetlistTool;
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    EXPECT_EQ(stamp, 0x6CE5A021u);
    // Changing the registered stamp stands for a module of another layout, which both registering
    // and starting must refuse.
    dbmRoot_.Tools[tool].Signature = 0x6CE5A022u;
    EXPECT_UT_ERROR(nmRegister(), "Initialization of nm failed - version mismatch");
    EXPECT_UT_ERROR(nmStart(), "Initialization of nm failed - version mismatch");
    // The stamp is put back before the next registration, which must then succeed and find the
    // existing entry instead of adding a second one.
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_TRUE(UT_PROTECT([] { nmRegister(); }));
    EXPECT_EQ(nmNetlistTool, tool);
}

TEST_F(NmRecords, RegistrationStatesTheWidthsOfTheChipDatabaseReferences)
{
    // The stored references must be as wide as the chip database's own indexes. A net reference
    // such as 0x10002, used in the next test, would be cut to 2 in a field of two bytes.
    const struct {
        const char *cls, *field;
        uint16_t size;
    } widths[] = {{"Port", "DbMterm", 2}, {"Net", "DbNet", 4}, {"Inst", "DbGate", 2},
                  {"Cell", "DbMgate", 2}, {"Cell", "Node", 4},  {"Prop", "Value", 4}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.field);
        uint16_t obj = dbmFindObj(nmNetlistTool, w.cls);
        // The index is checked before it is used, so a name that is not found stops the test and
        // is not used to read the tables.
        ASSERT_LT(obj, dbmRoot_.ObjsUsed);
        uint32_t field = dbmFindField(obj, w.field);
        ASSERT_LT(field, dbmRoot_.FieldsUsed);
        EXPECT_EQ(dbmRoot_.Fields[field].Size, w.size);
    }
}

TEST_F(NmRecords, SavedNetlistLoadsBackEqual)
{
    NmTwoCells net;
    nmsCellSym(net.top, sym("top"));
    nmsCellSym(net.leaf, sym("leaf_cell"));
    nmsCellDbMgate(net.leaf, 0x1234);
    nmsCellNode(net.leaf, 77);
    nmsCellIsPrimitive(net.leaf, 1);
    nmsInstDbGate(net.u1, 9);
    // This value needs more than 16 bits and 0xBEEF below fills all 16, so a field saved too
    // narrow would come back changed.
    nmsNetDbNet(net.n, 0x10002);
    nmsNetIsVCC(net.n, 1);
    nmsNetCellPort(net.n, net.in);
    nmsPortDirection(net.in, 2);
    nmsPortDbMterm(net.u1a, 0xBEEF);
    nmsPropValue(net.leafProp, 0xCAFEF00D);
    nmsPropType(net.leafProp, 3);
    uint32_t ident = nmNewIdent(2);
    nmsIdentOffset(ident, 5);
    nmsIdentName(ident, 0, 'i');
    nmsIdentName(ident, 1, 'd');
    uint32_t s = sym("alias_me");
    nmsSymIdent(s, ident);
    uint32_t alias = nmNewAlias(1);
    nmsAliasName(alias, 0, 'q');
    nmsSymfAlias(s, alias);
    uint32_t list = nmNewPropList(4, 2, 1);
    // The list is made with 4, 2 and 1 characters, and the last one of each run is set. A run that
    // is saved too short would lose it.
    nmsPropListPathName(list, 3, '/');
    nmsPropListValue(list, 1, 'v');
    nmsPropListName(list, 0, 'n');
    uint32_t str = nmNewString(3);
    nmsStringValue(str, 2, 'x');
    /* freed records and their free lists travel too */
    nmFreeSym(sym("gone"));
    nmFreeProp(nmNewProp());

    std::string saved = image();
    std::string file = testFolder() + "/netlist.nm";
    ASSERT_TRUE(nmSave(file.c_str()));
    for (bool withDictionary : {true, false}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without it");
        nmStart();
        // The restart has emptied the module, so whatever the checks below find must have come
        // from the file.
        EXPECT_EQ(nmNetlistBlock.CellUsed, 0u);
        ASSERT_TRUE(nmLoad(file.c_str(), withDictionary, false));
        // The images are compared inside EXPECT_TRUE so that a failure does not print raw bytes.
        EXPECT_TRUE(image() == saved);
        EXPECT_EQ(text(nmgCellSym(net.leaf)), "leaf_cell");
        EXPECT_EQ(nmgCellDbMgate(net.leaf), 0x1234u);
        EXPECT_EQ(nmgPortDbMterm(net.u1a), 0xBEEFu);
        EXPECT_EQ(nmgNetDbNet(net.n), 0x10002u);
        EXPECT_EQ(nmgPropValue(net.leafProp), 0xCAFEF00Du);
        EXPECT_EQ(nmgPropListPathName(list, 3), '/');
        EXPECT_EQ(nmlCellDefInst(net.leaf), net.u1);
    }
}

TEST_F(NmRecords, RegisterOnlyReadsNoRecords)
{
    NmTwoCells net;
    std::string file = testFolder() + "/netlist.nm";
    ASSERT_TRUE(nmSave(file.c_str()));
    nmStart();
    EXPECT_TRUE(nmLoad(file.c_str(), true, true));
    // The load reports success, yet the module is as empty as nmStart left it, and the registry
    // still points to the module's own state block.
    EXPECT_EQ(nmNetlistBlock.CellUsed, 0u);
    EXPECT_EQ(nmNetlistBlock.CellFirst, NM_NONE);
    EXPECT_EQ(dbmRoot_.Tools[nmNetlistTool].HeaderBlock, &nmNetlistBlock);
}

TEST_F(NmRecords, DamagedFileIsRefusedAndLeavesTheRecordsAsTheyWere)
{
    /* each damage is made in memory, saved, and the file read into a fresh module */
    struct {
        const char *what;
        std::function<void(const NmTwoCells &)> damage;
        const char *message;
    } cases[] = {
        {"an instance list past the instances", [](const NmTwoCells &t) { nmCell_fInst[t.top] = 40; },
         "DBM0906: Field fInst of Cell in the module data block of Netlist points past the records of Inst"},
        {"a symbol past the symbols", [](const NmTwoCells &t) { nmsNetSym(t.n, 1000); },
         "DBM0906: Field Sym of Net in the module data block of Netlist points past the records of Sym"},
        {"a library's cells in a ring", [](const NmTwoCells &t) { nmCell_nLibCell[t.leaf] = t.top; },
         "DBM0907: List nLibCell of Cell in the module data block of Netlist does not end"},
        /* each list ends, but the tree of instance ports comes back to where it began */
        {"a port among its own instance ports", [](const NmTwoCells &t) { nmPort_fInstPort[t.in] = t.in; },
         "DBM0907: List nPortInstPort of Port in the module data block of Netlist does not end"},
        {"an instance port whose instance ports hold its definition",
         [](const NmTwoCells &t) { nmPort_fInstPort[t.u1a] = t.a; },
         "DBM0907: List nPortInstPort of Port in the module data block of Netlist does not end"},
        {"a property's characters past the pool",
         [](const NmTwoCells &) {
             // The list is valid when made. Moving the start of its value to 500 puts its single
             // character past the end of the pool.
             uint32_t list = nmNewPropList(1, 1, 1);
             nmPropList_sValue_[list] = 500;
         },
         "DBM0908: Field fxValue_ of PropList in the module data block of Netlist runs past its pool ValuesArray"},
    };
    std::string file = testFolder() + "/damaged.nm";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every damage starts from a new netlist, so that no case carries the fault of the one
        // before.
        nmStart();
        NmTwoCells net;
        c.damage(net);
        // Saving writes the damaged records without complaint, so it is the load that has to find
        // them.
        ASSERT_TRUE(nmSave(file.c_str()));
        nmStart();
        // One cell is made before the load, so that a refused file which still cleared or replaced
        // the records would be noticed.
        uint32_t keep = nmNewCell();
        std::string before = image();
        EXPECT_UT_ERROR(nmLoad(file.c_str(), false, false), c.message);
        EXPECT_TRUE(image() == before);
        EXPECT_EQ(nmNetlistBlock.CellFirst, keep);
    }
}

TEST_F(NmRecords, FilesThatCannotBeOpenedAreErrors)
{
    // The folder is never created, so opening fails for writing as well as for reading, and each
    // message must give the full path.
    std::string folder = testFolder() + "/absent";
    EXPECT_UT_ERROR(nmSave((folder + "/x.nm").c_str()), "Could not open file " + folder + "/x.nm for writing");
    EXPECT_UT_ERROR(nmLoad((folder + "/x.nm").c_str(), true, false),
                    "Could not open file " + folder + "/x.nm for reading");
}

TEST_F(NmRecords, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    std::string folder = testFolder() + "/out";
    // The save gets a folder of its own, so the listing at the end shows only what nmSave left
    // there.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string file = folder + "/netlist.nm";
    ASSERT_TRUE(nmSave(file.c_str()));
    std::string old = testReadFile(file);
    // The extra ports make the new image far larger than the old file plus the 256 bytes allowed,
    // so the write must fail partway.
    for (int i = 0; i < 2000; i++) nmNewPort();
    {
        // The limit ends with this block, so reading the file back below is not affected by it.
        TestFileSizeLimit limit(old.size() + 256);
        EXPECT_UT_ERROR(EXPECT_FALSE(nmSave(file.c_str())), "UT0507: utFlushFile: Could not write to file");
    }
    EXPECT_TRUE(testReadFile(file) == old);
    /* no temporary left beside it */
    EXPECT_EQ(testFolderEntries(folder), std::vector<std::string>{"netlist.nm"});
}
