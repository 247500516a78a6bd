/*
** parts_test.cpp -- the parts database's store and queries on a small
** fixture database.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

/*
** Leaf inherits from Mid, Mid from the family Fam.  Twin is both a family
** (made first) and a part.  Leaf has a second block whose NumQuads is a
** duplicate (line 15).  Unq holds Level unqualified, then qualified: the
** second is a duplicate (line 17).
*/
static const char *const fixture =
    "family \"Fam\" {\n"                                            /* 0 */
    "  data double CriticalLinkValue (tool : Sequencer) = 0.5;\n"   /* 1 */
    "  data string Technology = \"0.35um\";\n"                      /* 2 */
    "}\n"                                                           /* 3 */
    "part Mid { data Parent = Fam; data int NumQuads = 2;\n"        /* 4 */
    "  data bool IsRam = true; }\n"                                 /* 5 */
    "part Leaf {\n"                                                 /* 6 */
    "  data string Parent = \"Mid\";\n"                             /* 7 */
    "  data int NumQuads = 4;\n"                                    /* 8 */
    "  data double VCC (corner : Best) = 3.6;\n"                    /* 9 */
    "  data double VCC (corner : Worst) = 3.0;\n"                   /* 10 */
    "}\n"                                                           /* 11 */
    "family Twin { data int Which = 0; }\n"                         /* 12 */
    "part Twin { data int Which = 1; }\n"                           /* 13 */
    "part LEAF { data int Extra = 7;\n"                             /* 14 */
    "  data int NumQuads = 9; }\n"                                  /* 15 */
    "part Unq { data int Level = 1;\n"                              /* 16 */
    "  data int Level (tool : Sequencer) = 2; }\n";                 /* 17 */

// Parses the fixture text into fresh global tables before each test and frees them afterwards. A
// test may therefore add symbols or free the tables early without affecting the others.
class Parts : public ::testing::Test {
protected:
    void SetUp() override
    {
        gdInitTables();
        // If the fixture text is refused, this fatal failure keeps the test body from running on a
        // partial database.
        ASSERT_TRUE(gdParseText((const uint8_t *)fixture, (uint32_t)strlen(fixture)));
    }
    void TearDown() override { gdFreeAll(); }
    static std::string text(GdResult r)
    {
        char buffer[GD_VALUE_SIZE];
        return gdStringVal(r, buffer);
    }
};

TEST_F(Parts, UnknownPartOrAttributeIsNotFoundAndAllZero)
{
    // Three ways to miss: no such group, no such attribute on the whole parent chain, and an
    // attribute that exists but only with other qualifiers.
    for (GdResult r : {gdGetAttr("Nowhere", "NumQuads"), gdGetAttr("Leaf", "Nothing"),
                       gdQuery("Leaf", "corner", "Nominal", "VCC")}) {
        EXPECT_FALSE(gdFound(r));
        GdResult zero;
        // memset also clears padding bytes, which the memcmp below compares along with the
        // members.
        memset(&zero, 0, sizeof zero);
        EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0);
    }
    // A query on freed tables has to answer not found. TearDown then frees a second time, so
    // gdFreeAll must tolerate empty tables.
    gdFreeAll();
    EXPECT_FALSE(gdFound(gdGetAttr("Leaf", "NumQuads")));
}

TEST_F(Parts, AttributesResolveThroughTheParentChainOwnValueFirst)
{
    EXPECT_EQ(gdIntVal(gdGetAttr("Leaf", "NumQuads")), 4);           /* its own */
    EXPECT_EQ(gdIntVal(gdGetAttr("Mid", "NumQuads")), 2);
    EXPECT_TRUE(gdBoolVal(gdGetAttr("Leaf", "IsRam")));               /* parent */
    EXPECT_EQ(text(gdGetAttr("Leaf", "Technology")), "0.35um");      /* parent's parent */
    // The qualifier is carried up the chain: Leaf and Mid have no such attribute, and Fam has it
    // for the tool Sequencer.
    EXPECT_EQ(gdDoubleVal(gdQuery("Leaf", "tool", "Sequencer", "CriticalLinkValue")), 0.5);
    // A null object name accepts whichever object the attribute has, as long as the object type
    // matches.
    EXPECT_EQ(gdDoubleVal(gdQuery("Leaf", "tool", nullptr, "CriticalLinkValue")), 0.5);
    EXPECT_FALSE(gdFound(gdQuery("Leaf", "tool", "DelayModeler", "CriticalLinkValue")));
    // The object type still counts when the object name is null: the attribute is declared for a
    // tool, so a corner does not find it.
    EXPECT_FALSE(gdFound(gdQuery("Leaf", "corner", nullptr, "CriticalLinkValue")));
}

TEST_F(Parts, NamesMatchWithoutCaseWhileTheSymbolTreeKeepsBothSpellings)
{
    EXPECT_TRUE(gdBoolVal(gdGetAttr("leaf", "isram")));
    EXPECT_EQ(gdDoubleVal(gdQuery("LEAF", "TOOL", "sequencer", "criticallinkvalue")), 0.5);
    /* the second block "LEAF" added to the first group */
    EXPECT_EQ(gdIntVal(gdGetAttr("Leaf", "Extra")), 7);
    // Both spellings were interned while the fixture was parsed, so these calls return existing
    // ids. Interning tells case apart, while gdFindSym and the queries ignore it.
    uint32_t upper = gdInternSym("Leaf"), lower = gdInternSym("LEAF");
    EXPECT_NE(upper, lower);
    EXPECT_EQ(gdInternSym("Leaf"), upper);
    EXPECT_EQ(gdFindSym("lEaF"), upper);                              /* the first made */
    EXPECT_EQ(gdFindSym("NotThere"), GD_NONE);
}

TEST_F(Parts, FamilyAndPartOfOneNameAreTwoGroupsTheFirstAnswers)
{
    // The family was declared first with Which = 0, and it hides the part's 1 from a lookup by
    // name.
    EXPECT_EQ(gdIntVal(gdGetAttr("Twin", "Which")), 0);
    // The group type is part of what identifies a group here, so one name leads to two different
    // ids.
    uint32_t family = gdFindOrCreateGroup(GD_GROUP_FAMILY, gdInternSym("Twin"));
    uint32_t part = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("twin"));
    EXPECT_NE(family, part);
    EXPECT_EQ(gdFindGroupByName("TWIN"), family);
}

TEST_F(Parts, DuplicatesKeepTheFirstValueAndLogTheirLine)
{
    EXPECT_EQ(gdIntVal(gdGetAttr("Leaf", "NumQuads")), 4);
    EXPECT_EQ(gdIntVal(gdGetAttr("Unq", "Level")), 1);
    /* the qualified Level was dropped; an unqualified one does not answer a qualified query */
    EXPECT_FALSE(gdFound(gdQuery("Unq", "tool", "Sequencer", "Level")));
    std::string log = testReadFile(utLogFileName);
    // The two entries are searched for as one string, which also proves their order and that
    // nothing stands between them.
    EXPECT_NE(log.find("Duplicate Attribute at line no 15: Ignored Entry"
                       "Duplicate Attribute at line no 17: Ignored Entry"),
              std::string::npos)
        << log;
}

TEST_F(Parts, QualifiedAttributesTakeTheNewestAndTheQualifierSelects)
{
    EXPECT_EQ(gdDoubleVal(gdGetAttr("Leaf", "VCC")), 3.0);           /* declared last */
    EXPECT_EQ(gdDoubleVal(gdQuery("Leaf", "corner", nullptr, "VCC")), 3.0);
    // Naming the object passes over the newer Worst entry and reaches the older one.
    EXPECT_EQ(gdDoubleVal(gdQuery("Leaf", "corner", "Best", "VCC")), 3.6);
    EXPECT_EQ(gdDoubleVal(gdQuery("Leaf", "Corner", "WORST", "vcc")), 3.0);
}

/* The duplicate rule: the first older attribute of the same object type decides. */
TEST(PartsStore, DuplicateRuleOfQualifiers)
{
    gdInitTables();
    uint32_t g = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pd"));
    uint32_t name = gdInternSym("X"), corner = gdInternSym("corner"), tool = gdInternSym("tool");
    uint32_t best = gdInternSym("Best"), worst = gdInternSym("Worst");
    // Makes a new value record for each attempt and returns whether the attribute was accepted.
    // The value itself is left unset, since only the qualifiers matter here.
    auto add = [&](uint32_t type, uint32_t object) {
        return gdAddAttribute(g, name, gdNewOpt(GD_OPTINT), type, object);
    };
    EXPECT_TRUE(add(corner, best));
    EXPECT_TRUE(add(corner, worst));
    // Best is already used with corner, but the object type differs, so this is no duplicate.
    EXPECT_TRUE(add(tool, best));
    // WORST is a symbol of its own, with another id than Worst, so the rule has to compare the
    // texts without case and not the ids.
    EXPECT_FALSE(add(corner, gdInternSym("WORST")));
    EXPECT_FALSE(add(corner, GD_NONE));                               /* no object name */
    EXPECT_FALSE(add(GD_NONE, GD_NONE));                              /* no qualifier */
    /* the values of the three ignored duplicates were released; a create takes
       the released id first, so all three used id 3 in turn */
    EXPECT_EQ(gdPT_.OptFree, 3u);
    // OptUsed does not go down on a release: it counts the ids handed out so far, 0 to 3, while id
    // 3 waits in the free list.
    EXPECT_EQ(gdPT_.OptUsed, 4u);
    std::vector<uint32_t> live;
    // The bound of 10 ends the walk if the list is damaged and runs in a circle.
    for (uint32_t o = gdPT_.OptFirst; o != GD_NONE && live.size() < 10; o = gdOpt_nOpt_[o])
        live.push_back(o);
    EXPECT_EQ(live, (std::vector<uint32_t>{0, 1, 2}));
    gdFreeAll();
}

TEST(PartsStore, ResultCarriesTheValueAtItsStartAndZerosElsewhere)
{
    gdInitTables();
    uint32_t g = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pr"));
    uint32_t s = gdNewOpt(GD_OPTSTRING);
    // A string value is stored as a symbol id. The query turns it into text in the result.
    gdOpt_StringValSym[s] = gdInternSym("abc");
    gdAddAttribute(g, gdInternSym("S"), s, GD_NONE, GD_NONE);
    uint32_t b = gdNewOpt(GD_OPTBOOL);
    gdOpt_BoolVal[b] = 1;
    gdAddAttribute(g, gdInternSym("B"), b, GD_NONE, GD_NONE);
    // A tag other than those of the four value types. The attribute is still added, and only the
    // query at the end refuses it.
    uint32_t bad = gdNewOpt(7);
    gdAddAttribute(g, gdInternSym("T"), bad, GD_NONE, GD_NONE);

    GdResult r = gdGetAttr("Pr", "S");
    EXPECT_EQ(r.found, 1u);
    EXPECT_EQ(r.type, (uint32_t)GD_OPTSTRING);
    EXPECT_STREQ(r.value, "abc");
    // The three letters take up bytes 0 to 2, so from byte 3 on there must be zeros up to the end
    // of the value area.
    for (size_t i = 3; i < GD_VALUE_SIZE; i++) ASSERT_EQ(r.value[i], 0) << i;
    r = gdGetAttr("Pr", "B");
    // A Boolean takes the first byte of the value area.
    EXPECT_EQ(r.value[0], 1);
    EXPECT_TRUE(gdBoolVal(r));
    /* a value of no known tag is not found */
    EXPECT_FALSE(gdFound(gdGetAttr("Pr", "T")));
    gdFreeAll();
}

TEST(PartsStore, AccessorOfTheWrongTagIsAnAssertionInFileGd)
{
    gdInitTables();
    uint32_t g = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pa"));
    uint32_t opts[4];
    const char *names[4] = {"S", "B", "D", "I"};
    // The counter serves both as tag and as index into names, so each of the four tags gets one
    // attribute.
    for (uint32_t tag = 0; tag < 4; tag++) {
        opts[tag] = gdNewOpt(tag);
        gdAddAttribute(g, gdInternSym(names[tag]), opts[tag], GD_NONE, GD_NONE);
    }
    struct Case {
        const char *attribute;
        std::function<void(GdResult)> read;
        const char *expression;
    };
    // Declared outside the lambda that captures it by reference, so it is still alive when the
    // cases run below.
    char buffer[GD_VALUE_SIZE];
    std::vector<Case> cases = {
        {"S", [](GdResult r) { gdIntVal(r); }, "gd.type == GD_OPTINT"},
        {"I", [](GdResult r) { gdBoolVal(r); }, "gd.type == GD_OPTBOOL"},
        {"B", [](GdResult r) { gdDoubleVal(r); }, "gd.type == GD_OPTDOUBLE"},
        {"D", [&](GdResult r) { gdStringVal(r, buffer); }, "gd.type == GD_OPTSTRING"},
    };
    for (const Case &c : cases) {
        std::string exitText;
        try {
            c.read(gdGetAttr("Pa", c.attribute));
        } catch (const TestExit &e) {
            exitText = e.text;
        }
        // rfind from position 0 matches only at the start of the text. The line number that
        // follows is not compared, so edits to the source of the accessors do not break the test.
        EXPECT_EQ(exitText.rfind("Assertion failed in file gd on line ", 0), 0u) << exitText;
        EXPECT_EQ(exitText.substr(exitText.size() - strlen(c.expression)), c.expression);
    }
    gdFreeAll();
}

TEST(PartsStore, ParentChainsThatLoopOrAreNotTextsEndAQuery)
{
    gdInitTables();
    uint32_t a = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pa"));
    uint32_t b = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pb"));
    uint32_t c = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Pc"));
    // Sets a Parent straight in the store, which makes loops possible that the loader would
    // refuse.
    auto parent = [](uint32_t group, const char *name) {
        uint32_t opt = gdNewOpt(GD_OPTSTRING);
        gdOpt_StringValSym[opt] = gdInternSym(name);
        gdAddAttribute(group, gdInternSym("Parent"), opt, GD_NONE, GD_NONE);
    };
    parent(a, "Pb");
    // The lower case name still leads back to Pa, which closes the loop Pa, Pb, Pa.
    parent(b, "pa");
    // An integer where a name is expected: the chain of Pc has to end there and the number must
    // not be taken for a symbol.
    uint32_t n = gdNewOpt(GD_OPTINT);
    gdAddAttribute(c, gdInternSym("parent"), n, GD_NONE, GD_NONE);
    EXPECT_EQ(gdParentGroup(a), b);
    EXPECT_EQ(gdParentGroup(b), a);
    EXPECT_EQ(gdParentGroup(c), GD_NONE);
    EXPECT_FALSE(gdFound(gdGetAttr("Pa", "Missing")));   /* returns, though the chain loops */
    bool loops = false;
    // Pc is at fault too, but Pa was made first and is the one reported. The flag tells a loop
    // from a Parent that is not a string.
    EXPECT_EQ(gdCheckParents(&loops), a);
    EXPECT_TRUE(loops);
    gdFreeAll();
}

TEST(PartsStore, ManySymbolsKeepTheirTextsAcrossPoolAndTableGrowth)
{
    gdInitTables();
    std::vector<std::string> texts;
    std::vector<uint32_t> ids;
    // 389 and 600 have no common factor, so the number at the end takes each value from 0 to 599
    // once and no two texts are equal. For i = 1 the text is two letters h and 389, "hh389".
    for (int i = 0; i < 600; i++) {
        /* mixed lengths and a non-monotonic order exercise both sides of the tree */
        texts.push_back(std::string((size_t)(i % 37) + 1, (char)('a' + (i * 7) % 26)) +
                        std::to_string((i * 389) % 600));
        ids.push_back(gdInternSym(texts.back().c_str()));
    }
    // Checked only after the last insertion, so the early ids are read back after the pool and the
    // tables have grown.
    for (size_t i = 0; i < texts.size(); i++) {
        ASSERT_STREQ(gdSymText(ids[i]), texts[i].c_str()) << i;
        ASSERT_EQ(gdInternSym(texts[i].c_str()), ids[i]) << i;
    }
    // Interning each text a second time in the loop above must not have made new symbols.
    EXPECT_EQ(gdPT_.SymUsed, 600u);
    // The first symbol stays the root, whatever is added after it.
    EXPECT_EQ(gdPT_.SymRoot, ids[0]);
    gdFreeAll();
    // Freeing gives up the storage itself and does not merely mark the records as unused.
    EXPECT_EQ(gdPT_.SymAllocated, 0u);
    EXPECT_EQ(gdSymStrings, nullptr);
}
