/*
** Tests of the dictionary model's records and of its file block.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "modelblock.h"
#include "testsupport.h"
#include "toymodel.h"

/* The ids of the list of all records of a class, in order. */
template <class Next>
static std::vector<uint32_t> listOf(const ddClassState &state, Next next)
{
    // The walk stops once it has taken used + 1 ids, one more than a sound list can hold. A list
    // that loops back on itself therefore shows up as a wrong result instead of a test that never
    // ends.
    std::vector<uint32_t> ids;
    for (uint32_t id = state.first; id != DD_NONE && ids.size() <= state.used; id = next(id))
        ids.push_back(id);
    return ids;
}

TEST(ModelRecords, ClassesGrowFrom42ByHalfPlusOne)
{
    ddInit();
    for (uint32_t i = 0; i < 42; i++) EXPECT_EQ(ddNewType(), i);
    EXPECT_EQ(ddPT_.Type.allocated, 42u);
    // The 43rd record finds the capacity of 42 used up, and the class grows to 42 + 42 / 2 + 1 =
    // 64.
    EXPECT_EQ(ddNewType(), 42u);
    EXPECT_EQ(ddPT_.Type.allocated, 64u);
    // These 22 records bring the count to 65, one past the capacity of 64, which forces the next
    // step: 64 + 32 + 1 = 97.
    for (uint32_t i = 43; i < 65; i++) ddNewType();
    EXPECT_EQ(ddPT_.Type.allocated, 97u);
    EXPECT_EQ(ddPT_.Type.used, 65u);
}

TEST(ModelRecords, InterningIsExactAndTakesReleasedNamesFirst)
{
    ddInit();
    uint32_t net = ddGetSym("Net");
    EXPECT_EQ(ddGetSym("Net"), net);
    EXPECT_EQ(ddFindSym("net"), DD_NONE);
    // The size of a name includes its closing zero: three letters and the zero make 4.
    EXPECT_EQ(ddgSymsName_(net), 4u);
    EXPECT_STREQ(ddgSymName(net), "Net");
    uint32_t bus = ddGetSym("Bus");
    ddFreeSym(net);
    EXPECT_EQ(ddFindSym("Net"), DD_NONE);
    /* a name takes a released id before a fresh one */
    uint32_t pin = ddGetSym("Pin");
    EXPECT_EQ(pin, net);
    EXPECT_STREQ(ddgSymName(pin), "Pin");
    EXPECT_STREQ(ddgSymName(bus), "Bus");
    // The reused id joins the end of the list, so the list follows the order of creation and not
    // the order of the ids.
    EXPECT_EQ(listOf(ddPT_.Sym, ddgSymnSym_), (std::vector<uint32_t>{bus, pin}));
}

TEST(ModelRecords, NameTablesAndTheirExits)
{
    EXPECT_STREQ(ddgRelTypeName(0), "is-a");
    EXPECT_STREQ(ddgRelTypeName(3), "has-array-of");
    EXPECT_STREQ(ddgRelDirName(0), "both");
    EXPECT_STREQ(ddgRelDirName(2), "parent");
    EXPECT_STREQ(ddgPropTypeName(6), "float");
    EXPECT_STREQ(ddgPropTypeName(11), "typedef");
    // In each of the three tables the first number past the last name must already end in an exit.
    EXPECT_UT_EXIT(ddgRelTypeName(4), "ddgRelTypeName: Invalid relation type");
    EXPECT_UT_EXIT(ddgRelDirName(3), "ddgRelDirName: Invalid relation direction");
    EXPECT_UT_EXIT(ddgPropTypeName(12), "ddgPropTypeName: Invalid property type");
}

TEST(ModelRecords, OwnerListsAppendAfterInsertsAndIgnoreStrangers)
{
    ddInit();
    uint32_t enm = ddNewEnm();
    uint32_t a = ddNewEntry(), b = ddNewEntry(), c = ddNewEntry(), stranger = ddNewEntry();
    // The two calls differ in what they return: an insert gives back the entry, an append further
    // down gives back its owner.
    EXPECT_EQ(ddInsertEnmEntry(enm, a), a);
    ddInsertEnmEntry(enm, b);
    /* inserts leave the last unknown: the append walks to the true last */
    EXPECT_EQ(ddgEnmlEntry(enm), DD_NONE);
    EXPECT_EQ(ddAppendEnmEntry(enm, c), enm);
    // listOf reads just first and used, so a class state made up on the spot lets it walk an
    // owner's list. The count of all four entries is a sufficient limit for a list of three. Each
    // insert goes to the front, hence b before a, and the append puts c behind both.
    EXPECT_EQ(listOf({DD_NONE, ddgEnmfEntry(enm), 0, ddPT_.Entry.used, 0}, ddgEntrynEnmEntry),
              (std::vector<uint32_t>{b, a, c}));
    EXPECT_EQ(ddgEnmlEntry(enm), c);
    // The stranger has no owner. Removing it must leave both the list and the stranger as they
    // were.
    ddRemoveEnmEntry(enm, stranger);
    EXPECT_EQ(ddgEnmfEntry(enm), b);
    EXPECT_EQ(ddgEntryoEnm(stranger), DD_NONE);
    // Taking out the last entry has to move the owner's last back to the entry before it, here a,
    // and clear the owner of the removed one.
    ddRemoveEnmEntry(enm, c);
    EXPECT_EQ(ddgEnmlEntry(enm), a);
    EXPECT_EQ(ddgEntryoEnm(c), DD_NONE);
}

TEST(ModelRecords, DestroyingAToolTakesItsClassesAndKeepsItsEnumerations)
{
    ddInit();
    uint32_t tool = ddNewTool();
    uint32_t a = ddNewObj(), b = ddNewObj();
    ddAppendToolObj(tool, a);
    ddAppendToolObj(tool, b);
    uint32_t pa = ddNewProp(), pb = ddNewProp();
    ddAppendObjProp(a, pa);
    ddAppendObjProp(b, pb);
    uint32_t rel = ddNewRel();
    // The relation now hangs in three lists, as child of a, as parent of b and below the tool, yet
    // it is one record and must be released as one.
    ddAppendObjChildRel(a, rel);
    ddAppendObjParentRel(b, rel);
    ddInsertToolRel(tool, rel);
    uint32_t enm = ddNewEnm();
    ddAppendToolEnm(tool, enm);
    uint32_t entry = ddNewEntry();
    ddAppendEnmEntry(enm, entry);
    uint32_t note = ddNewNote(4);
    ddsObjfNote(a, note);

    ddDestroyTool(tool);
    EXPECT_TRUE(listOf(ddPT_.Obj, ddgObjnObj_).empty());
    EXPECT_TRUE(listOf(ddPT_.Prop, ddgPropnProp_).empty());
    EXPECT_TRUE(listOf(ddPT_.Rel, ddgRelnRel_).empty());
    EXPECT_TRUE(listOf(ddPT_.Note, ddgNotenNote_).empty());
    // The enumeration outlives its tool: it stays in the list of all records, loses its owner and
    // keeps its entry.
    EXPECT_EQ(listOf(ddPT_.Enm, ddgEnmnEnm_), std::vector<uint32_t>{enm});
    EXPECT_EQ(ddgEnmoTool(enm), DD_NONE);
    EXPECT_EQ(ddgEnmfEntry(enm), entry);
    /* the released tool id comes back only once the capacity is used up */
    for (uint32_t i = 1; i < 42; i++) EXPECT_EQ(ddNewTool(), i);
    // The destroyed tool had id 0 and the loop has handed out 1 to 41, so the capacity of 42 is
    // spent. The next request takes 0 again instead of growing the class.
    EXPECT_EQ(ddNewTool(), tool);
}

TEST(ModelRecords, FreeAllThenInitGivesAnEmptyModel)
{
    toyBuildModel();
    uint32_t blocks = utMemCount();
    ddFreeAll();
    EXPECT_EQ(ddPT_.valid, 0);
    EXPECT_LT(utMemCount(), blocks);
    ddInit();
    const ddClassState *states[] = {&ddPT_.Note, &ddPT_.Obj,  &ddPT_.Rel,  &ddPT_.Prop,
                                    &ddPT_.Enm,  &ddPT_.Entry, &ddPT_.Type, &ddPT_.Tool,
                                    &ddPT_.Sym,  &ddPT_.String};
    for (const ddClassState *s : states) {
        EXPECT_EQ(s->used, 0u);
        EXPECT_EQ(s->allocated, 0u);
        EXPECT_EQ(s->first, DD_NONE);
        EXPECT_EQ(s->last, DD_NONE);
        EXPECT_EQ(s->freeHead, DD_NONE);
    }
    EXPECT_EQ(ddPT_.SymNames.used, 0u);
    EXPECT_EQ(ddPT_.valid, 1);
    // After ddInit a class has no field arrays yet, in line with its capacity of 0.
    EXPECT_EQ(ddObj_Sym, nullptr);
}

TEST(ModelBlock, EmptyModelIsTheRootAlone)
{
    ddInit();
    std::string bytes = blockSave(false);
    ASSERT_EQ(bytes.size(), 236u);
    // Without a file the size is worked out from the model in memory, and it must agree with what
    // ddSave writes.
    EXPECT_EQ(ddFileSize(UT_NO_FILE), 236u);
    EXPECT_EQ(blockWord(bytes, 0), 0x0FF00FF0u);
    EXPECT_EQ(blockWord(bytes, 4), 0x96631CBBu);
    EXPECT_EQ(blockWord(bytes, 8), 1u);
    EXPECT_EQ(blockWord(bytes, 40), DD_NONE); /* ddObj free-list head */
    EXPECT_EQ(blockWord(bytes, 52), 0u);      /* ddObj count */
}

TEST(ModelBlock, OneToolNamedMain)
{
    ddInit();
    uint32_t tool = ddNewTool();
    ddsToolNameSym(tool, ddGetSym("Main"));
    std::string bytes = blockSave(false);
    // One tool takes 24 bytes, one symbol 16, and the text "Main" with its closing zero 5.
    ASSERT_EQ(bytes.size(), 236u + 24 + 16 + 5);
    EXPECT_EQ(ddFileSize(UT_NO_FILE), bytes.size());
    EXPECT_EQ(blockWord(bytes, 172), 1u); /* ddTool count */
    EXPECT_EQ(blockWord(bytes, 192), 1u); /* ddSym count */
    EXPECT_EQ(blockWord(bytes, 200), 5u); /* SymNames used */
    // The length 5 is given so that the comparison covers the closing zero, the last byte of the
    // block.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("Main", 5));
    /* the tool's row: pTool_, nTool_, NameSym, PrefixSym, fObj, fRel */
    EXPECT_EQ(blockWord(bytes, 236), DD_NONE);
    // NameSym holds symbol id 0, the first one made. The fields are 4 bytes apart here because the
    // model has a single tool; with more records each field fills a column of its own.
    EXPECT_EQ(blockWord(bytes, 236 + 8), 0u);
    EXPECT_EQ(blockWord(bytes, 236 + 12), DD_NONE);
}

/* The toy model with released records in it. */
static ToyModel toyWithReleased(void)
{
    ToyModel m = toyBuildModel();
    // A property that is made and destroyed again leaves a released id behind, which gives the
    // block a free list that is not empty.
    uint32_t spare = ddCreateProp("Spare", 2, 0, "", DD_NONE, m.mainTool);
    ddAppendObjProp(m.term, spare);
    ddDestroyProp(spare);
    ddFreeSym(ddGetSym("Unused"));
    return m;
}

TEST(ModelBlock, RoundTripIsByteExactAndReadOnly)
{
    ToyModel m = toyWithReleased();
    ddRoot writer = ddPT_;
    std::string bytes = blockSave(false);
    EXPECT_EQ(ddFileSize(UT_NO_FILE), bytes.size());
    // The size goes by the used counts, which still include released records, and not by the
    // larger capacities.
    EXPECT_EQ(bytes.size(), 236u + 48 * ddPT_.Obj.used + 52 * ddPT_.Rel.used +
                                42 * ddPT_.Prop.used + 24 * ddPT_.Tool.used + 16 * ddPT_.Sym.used +
                                ddPT_.SymNames.used);

    blockLoad(bytes, false);
    // Comparing the whole root also covers the capacities and the free-list heads, not just the
    // counts.
    EXPECT_EQ(memcmp(&ddPT_, &writer, sizeof writer), 0);
    EXPECT_TRUE(ddModelReadOnly());
    EXPECT_EQ(blockSave(false), bytes);
    EXPECT_EQ(ddFileSize(UT_NO_FILE), bytes.size());

    /* the kept fields answer the lookups; the others hold their defaults */
    uint32_t tester = ddFindTool("Tester");
    ASSERT_EQ(tester, m.testerTool);
    EXPECT_EQ(ddFindToolObj(tester, "String"), m.testerString);
    EXPECT_EQ(ddgObjParallel(m.testerString), 1);
    EXPECT_EQ(ddgObjHandleType(m.term), 2);
    EXPECT_STREQ(ddgSymName(ddgPropSym(ddgObjfProp(m.string))), "Val");
    EXPECT_EQ(ddgObjoMainObj(m.testerNet), DD_NONE);
    EXPECT_EQ(ddgToollObj(tester), DD_NONE);
    EXPECT_EQ(ddPT_.Prop.freeHead, writer.Prop.freeHead);
    // Without this line the comparison above would also pass if both heads were DD_NONE.
    EXPECT_NE(ddPT_.Prop.freeHead, DD_NONE);
    // On a read-only model ddGetSym still answers for a name it has; a new name such as "Fresh" is
    // refused.
    EXPECT_EQ(ddGetSym("Net"), ddFindSym("Net"));

    const char *readOnly = "DBM0710: The dictionary model read from a file cannot be extended";
    EXPECT_UT_ERROR(ddNewObj(), readOnly);
    EXPECT_UT_ERROR(ddGetSym("Fresh"), readOnly);
    ddInit();
    EXPECT_FALSE(ddModelReadOnly());
}

TEST(ModelBlock, BadBlocksAreRefusedAndLeaveTheModelAsItWas)
{
    toyBuildModel();
    const std::string good = blockSave(false);
    const uint32_t objs = ddPT_.Obj.used;
    // The offsets and the expected messages below are written for five Objs.
    ASSERT_EQ(objs, 5u);
    // The Objs follow the root directly, stored field by field with 4 bytes a record. With five
    // Objs, pObj_ starts at 236 and the next field at 256, so the "record list" case changes that
    // field of record 4, at 256 + 16 = 272.
    const size_t objSection = 236;
    struct Case {
        const char *what;
        std::function<void(std::string &)> spoil;
        const char *message; /* the refusal's text, or its beginning */
    } cases[] = {
        {"short", [](std::string &b) { b.resize(100); },
         "DBM0700: Model block shorter than its root"},
        {"marker", [](std::string &b) { b[0] ^= 1; }, "DBM0701: Model block without its marker"},
        {"stamp", [](std::string &b) { b[7] ^= 0x40; }, "DBM0701: Model block without its marker"},
        {"capacity", [](std::string &b) { blockSetWord(b, 56, 4); },
         "DBM0702: Model block: count 5 of Objs above its capacity 4"},
        {"truncated", [](std::string &b) { b.pop_back(); }, "DBM0703: Model block of "},
        {"huge count",
         [](std::string &b) {
             // At 4 bytes a record this count comes to 2^32 bytes, which is 0 in 32-bit
             // arithmetic. The size check must still notice it.
             blockSetWord(b, 132, 0x40000000);
             // The capacity is raised along with the count, as otherwise the capacity check would
             // refuse the block first.
             blockSetWord(b, 136, 0x40000000);
         },
         "DBM0703: Model block of "},
        {"reference", [&](std::string &b) { blockSetWord(b, objSection, 77); },
         "DBM0704: Model block: Obj.pObj_ of record 0 holds 77, beyond the 5 Objs"},
        {"record list", [&](std::string &b) { blockSetWord(b, objSection + 4 * objs + 4 * 4, 0); },
         "DBM0705: Model block: broken list of all Objs"},
        {"owner list", [&](std::string &b) { blockSetWord(b, objSection + 32 * objs, 0); },
         "DBM0705: Model block: broken list Tool.fObj"},
        {"name", [](std::string &b) { b.back() = 'x'; }, "DBM0706: Model block: Sym "},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ddCreateModel();
        // This tool stands for the user's model, which a refused block must not touch.
        uint32_t kept = ddCreateTool("Kept", "kp", "kept", ".");
        ddRoot before = ddPT_;
        uint32_t *names = ddTool_NameSym;
        uint32_t blocks = utMemCount();
        std::string bad = good;
        c.spoil(bad);
        testClearMessages();
        bool ok = UT_PROTECT([&] { blockLoad(bad, false); });
        EXPECT_FALSE(ok);
        // Searching backwards from position 0 can match only there, so this tests how the text
        // begins. Several messages go on with numbers that are not spelled out in the table.
        EXPECT_EQ(testLastMessage().rfind(c.message, 0), 0u) << testLastMessage();
        EXPECT_EQ(memcmp(&ddPT_, &before, sizeof before), 0);
        // The same address shows that the field array itself was kept, not replaced by an equal
        // copy.
        EXPECT_EQ(ddTool_NameSym, names);
        // An unchanged block count means that a refused load gives back what memory it took.
        EXPECT_EQ(utMemCount(), blocks);
        EXPECT_EQ(ddFindTool("Kept"), kept);
        EXPECT_FALSE(ddModelReadOnly());
    }
}
