/*
** store_ops_test.cpp -- releasing records of the parts database one by one
** (destroying groups and attributes, cutting off a symbol subtree) and the
** scanner's push-back and state switching.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

/* The ids of a list threaded through next, from first. */
static std::vector<uint32_t> walk(uint32_t first, const uint32_t *next)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = first; id != GD_NONE && ids.size() < 1000; id = next[id]) ids.push_back(id);
    return ids;
}

static uint32_t freeCount(uint32_t head, const uint32_t *next)
{
    return (uint32_t)walk(head, next).size();
}

/*
** Two groups: Alpha holds Aa, Bb, Cc (list Cc, Bb, Aa), Beta holds Dd.
*/
class StoreOps : public ::testing::Test {
protected:
    uint32_t alpha = GD_NONE, beta = GD_NONE;
    uint32_t aa = GD_NONE, bb = GD_NONE, cc = GD_NONE, dd = GD_NONE;

    uint32_t add(uint32_t group, const char *name, int32_t value)
    {
        uint32_t opt = gdNewOpt(GD_OPTINT);
        gdOpt_IntVal[opt] = value;
        EXPECT_TRUE(gdAddAttribute(group, gdInternSym(name), opt, GD_NONE, GD_NONE));
        return gdGroupData_fAttribute[group];
    }
    void SetUp() override
    {
        gdInitTables();
        alpha = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Alpha"));
        beta = gdFindOrCreateGroup(GD_GROUP_PART, gdInternSym("Beta"));
        aa = add(alpha, "Aa", 1);
        bb = add(alpha, "Bb", 2);
        cc = add(alpha, "Cc", 3);
        dd = add(beta, "Dd", 4);
    }
    void TearDown() override { gdFreeAll(); }
    std::vector<uint32_t> groupList(uint32_t g)
    {
        return walk(gdGroupData_fAttribute[g], gdAttribute_nGroupDataAttribute);
    }
};

TEST_F(StoreOps, DestroyedGroupLeavesItsAttributesOrphanedButLinked)
{
    gdDestroyGroupData(alpha);
    EXPECT_EQ(walk(gdPT_.GroupDataFirst, gdGroupData_nGroupData_), std::vector<uint32_t>{beta});
    EXPECT_EQ(gdPT_.GroupDataFree, alpha);
    EXPECT_EQ(gdFindGroupByName("Alpha"), GD_NONE);
    EXPECT_FALSE(gdFound(gdGetAttr("Alpha", "Aa")));
    /* the attributes stay in the store, without owner, still linked */
    EXPECT_EQ(walk(gdPT_.AttributeFirst, gdAttribute_nAttribute_),
              (std::vector<uint32_t>{aa, bb, cc, dd}));
    for (uint32_t a : {aa, bb, cc}) EXPECT_EQ(gdAttribute_oGroupData[a], GD_NONE) << a;
    EXPECT_EQ(gdAttribute_nGroupDataAttribute[cc], bb);
    EXPECT_EQ(gdAttribute_nGroupDataAttribute[bb], aa);
    /* the other group is untouched */
    EXPECT_EQ(gdAttribute_oGroupData[dd], beta);
    EXPECT_EQ(gdIntVal(gdGetAttr("Beta", "Dd")), 4);
    /* the id comes back as a fresh group without attributes */
    uint32_t again = gdFindOrCreateGroup(GD_GROUP_FAMILY, gdInternSym("Gamma"));
    EXPECT_EQ(again, alpha);
    EXPECT_EQ(gdGroupData_fAttribute[again], GD_NONE);
    EXPECT_FALSE(gdFound(gdGetAttr("Gamma", "Aa")));
    /* an orphaned attribute can still be destroyed */
    gdDestroyAttribute(bb);
    EXPECT_EQ(walk(gdPT_.AttributeFirst, gdAttribute_nAttribute_),
              (std::vector<uint32_t>{aa, cc, dd}));
}

TEST_F(StoreOps, DestroyedAttributeLeavesItsGroupAndTheStoreButKeepsItsValue)
{
    /* attributes by index: 0 Aa, 1 Bb, 2 Cc */
    struct Case {
        const char *which;
        int victim;
        std::vector<int> left;  /* the group's list after, newest first */
    };
    const Case cases[] = {
        {"newest", 2, {1, 0}},
        {"middle", 1, {2, 0}},
        {"oldest", 0, {2, 1}},
    };
    for (const Case &c : cases) {
        SetUp();
        const uint32_t ids[] = {aa, bb, cc};
        uint32_t victim = ids[c.victim];
        uint32_t opt = gdAttribute_Value[victim];
        uint32_t opts = gdPT_.OptUsed;
        std::vector<uint32_t> left;
        for (int i : c.left) left.push_back(ids[i]);
        gdDestroyAttribute(victim);
        EXPECT_EQ(groupList(alpha), left) << c.which;
        EXPECT_EQ(gdAttribute_oGroupData[victim], GD_NONE) << c.which;
        EXPECT_EQ(gdPT_.AttributeFree, victim) << c.which;
        std::vector<uint32_t> all = walk(gdPT_.AttributeFirst, gdAttribute_nAttribute_);
        EXPECT_EQ(std::count(all.begin(), all.end(), victim), 0) << c.which;
        EXPECT_EQ(all.size(), 3u) << c.which;
        /* its value is not released with it */
        EXPECT_EQ(gdPT_.OptUsed, opts) << c.which;
        EXPECT_EQ(freeCount(gdPT_.OptFree, gdOpt_nOpt_), 0u) << c.which;
        EXPECT_EQ(gdOpt_IntVal[opt], c.victim + 1) << c.which;
        EXPECT_FALSE(gdFound(gdGetAttr("Alpha", gdSymText(gdAttribute_NameSym[victim]))))
            << c.which;
        EXPECT_EQ(groupList(beta), std::vector<uint32_t>{dd}) << c.which;
        TearDown();
    }
}

TEST_F(StoreOps, ReleasingNoRecordIsAnError)
{
    EXPECT_UT_ERROR(gdDestroyGroupData(GD_NONE), "DBM0260: Corrupt record list of GroupData");
    EXPECT_UT_ERROR(gdDestroyAttribute(gdPT_.AttributeUsed),
                    "DBM0260: Corrupt record list of Attribute");
    EXPECT_UT_ERROR(gdFreeSymTree(GD_NONE), "DBM0260: Corrupt record list of Sym");
}

/*
** The tree of Mm, Dd, Tt, Bb, Ff, Pp: Mm at the root, Dd left of it (Bb
** and Ff below), Tt right of it (Pp left of Tt).
*/
class SymTree : public ::testing::Test {
protected:
    uint32_t mm, dd, tt, bb, ff, pp;
    void SetUp() override
    {
        gdInitTables();
        mm = gdInternSym("Mm");
        dd = gdInternSym("Dd");
        tt = gdInternSym("Tt");
        bb = gdInternSym("Bb");
        ff = gdInternSym("Ff");
        pp = gdInternSym("Pp");
        ASSERT_EQ(gdSym_fLeftSym[mm], dd);
        ASSERT_EQ(gdSym_fLeftSym[tt], pp);
    }
    void TearDown() override { gdFreeAll(); }
    std::vector<uint32_t> all() { return walk(gdPT_.SymFirst, gdSym_nSym_); }
};

TEST_F(SymTree, FreedSubtreeIsCutOffAndItsIdsReused)
{
    gdFreeSymTree(dd);
    EXPECT_EQ(all(), (std::vector<uint32_t>{mm, tt, pp}));
    EXPECT_EQ(gdSym_fLeftSym[mm], GD_NONE);
    EXPECT_EQ(gdSym_fRightSym[mm], tt);
    EXPECT_EQ(freeCount(gdPT_.SymFree, gdSym_nSym_), 3u);
    for (const char *gone : {"Dd", "Bb", "Ff"}) EXPECT_EQ(gdFindSym(gone), GD_NONE) << gone;
    /* the rest of the tree is found as before, new texts take freed ids */
    EXPECT_EQ(gdInternSym("Pp"), pp);
    uint32_t ff2 = gdInternSym("Ff");
    const std::vector<uint32_t> freed{dd, bb, ff};
    EXPECT_NE(std::find(freed.begin(), freed.end(), ff2), freed.end());
    EXPECT_EQ(gdSym_fLeftSym[mm], ff2);
    EXPECT_STREQ(gdSymText(ff2), "Ff");
    EXPECT_EQ(gdSym_fLeftSym[ff2], GD_NONE);
    EXPECT_EQ(gdSym_fRightSym[ff2], GD_NONE);
    EXPECT_EQ(gdPT_.SymUsed, 6u);
}

TEST_F(SymTree, FreedRootOrLeafLeavesATreeToInternInto)
{
    gdFreeSymTree(pp);
    EXPECT_EQ(gdSym_fLeftSym[tt], GD_NONE);
    EXPECT_EQ(all().size(), 5u);

    gdFreeSymTree(mm);
    EXPECT_EQ(gdPT_.SymRoot, GD_NONE);
    EXPECT_TRUE(all().empty());
    EXPECT_EQ(freeCount(gdPT_.SymFree, gdSym_nSym_), 6u);
    uint32_t root = gdInternSym("Zz");
    EXPECT_EQ(gdPT_.SymRoot, root);
    EXPECT_EQ(gdInternSym("Aa"), gdSym_fLeftSym[root]);
    EXPECT_EQ(all().size(), 2u);
}

TEST(SymTreeDepth, LongBranchIsReleasedWhole)
{
    gdInitTables();
    std::vector<uint32_t> chain;
    char text[16];
    for (int i = 0; i < 5000; i++) {
        snprintf(text, sizeof text, "Sy%05d", i);
        chain.push_back(gdInternSym(text));
    }
    gdFreeSymTree(chain[1]);
    EXPECT_EQ(walk(gdPT_.SymFirst, gdSym_nSym_), std::vector<uint32_t>{chain[0]});
    EXPECT_EQ(gdSym_fRightSym[chain[0]], GD_NONE);
    gdFreeAll();
}

/*
** The scanner.  Token codes belong to the generated parser, so the
** expected codes are those of the same bytes scanned plainly.
*/

static std::vector<int> tokens(void)
{
    std::vector<int> out;
    for (int t; (t = gdlex()) != 0 && out.size() < 100;) out.push_back(t);
    return out;
}

static std::vector<int> scan(const char *text)
{
    gdOpenText((const uint8_t *)text, (uint32_t)strlen(text));
    std::vector<int> out = tokens();
    gdCloseInput();
    return out;
}

TEST(LexPushBack, PushedBytesAreScannedFirstLastPushedFirst)
{
    gdInitTables();
    const std::vector<int> expected = scan("part Ab"), plain = scan("Ab");
    ASSERT_EQ(expected.size(), 2u);
    static const char text[] = "Ab";
    gdOpenText((const uint8_t *)text, (uint32_t)strlen(text));
    for (char c : std::string(" trap"))
        gdLexUnput(c);  /* read back as "part " */
    EXPECT_EQ(tokens(), expected);
    /* opening an input forgets what was pushed back */
    gdLexUnput('{');
    gdOpenText((const uint8_t *)text, (uint32_t)strlen(text));
    EXPECT_EQ(tokens(), plain);
    gdCloseInput();
    gdFreeAll();
}

TEST(LexPushBack, FullBufferEndsThroughTheExitPath)
{
    gdLexInit();
    for (int i = 0; i < GD_TOKEN_BUFFER; i++) gdLexUnput(' ');
    ::testing::internal::CaptureStderr();
    EXPECT_UT_EXIT(gdLexUnput(' '), "gdlex: Push-back buffer overflow");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "gdlex: Push-back buffer overflow\n");
    gdLexClose();
}

TEST(LexState, SwitchedInputIsScannedThenTheSavedOneResumes)
{
    gdInitTables();
    const std::vector<int> part = scan("part"), family = scan("family");
    const std::vector<int> rest = scan("Aa { } =");
    static const char outer[] = "\n\npart\nAa { }";
    static const char inner[] = "\n family Bb";
    gdOpenText((const uint8_t *)outer, (uint32_t)strlen(outer));
    EXPECT_EQ(std::vector<int>{gdlex()}, part);
    EXPECT_EQ(gdLineNo, 2);
    gdLexUnput('=');  /* kept with the saved state */

    gdLexSaveState((const uint8_t *)inner, (uint32_t)strlen(inner));
    EXPECT_EQ(gdLineNo, 0);
    EXPECT_EQ(std::vector<int>{gdlex()}, family);
    EXPECT_EQ(gdLineNo, 1);
    EXPECT_EQ(tokens().size(), 1u);  /* Bb, then the end of the inner text */

    EXPECT_TRUE(gdLexRestoreState());
    EXPECT_EQ(gdLineNo, 2);
    std::vector<int> got{gdlex()};
    EXPECT_EQ(gdLineNo, 3);
    for (int t : tokens()) got.push_back(t);
    EXPECT_EQ(got, rest);
    EXPECT_FALSE(gdLexRestoreState());
    gdCloseInput();
    gdFreeAll();
}

TEST(LexState, SaveBeforeScanningAndDropOnClose)
{
    gdInitTables();
    static const char outer[] = "data";
    static const char inner[] = "bool";
    const std::vector<int> data = scan(outer), boolean = scan(inner);
    gdOpenText((const uint8_t *)outer, (uint32_t)strlen(outer));
    gdLexSaveState((const uint8_t *)inner, (uint32_t)strlen(inner));
    EXPECT_EQ(tokens(), boolean);
    EXPECT_TRUE(gdLexRestoreState());
    EXPECT_EQ(tokens(), data);
    /* states still kept when the input closes are dropped with it */
    gdOpenText((const uint8_t *)outer, (uint32_t)strlen(outer));
    gdLexSaveState((const uint8_t *)inner, (uint32_t)strlen(inner));
    gdCloseInput();
    EXPECT_FALSE(gdLexRestoreState());
    gdFreeAll();
}
