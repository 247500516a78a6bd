/*
** predicates_test.cpp -- family/part-type predicates and part features with
** their built-in answers for parts the parts database does not describe.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

/* Described parts override every built-in answer; FNXB is described by its parent only. */
static const char *const fixture =
    "family \"Fam\" { data int NumQuads = 3; }\n"
    "part FNXA { data bool IsRam = false; data bool IsMulvane = false;\n"
    "  data bool IsKestrix = true; data bool HasPLLFeedBack = true; data int NumQuads = 8; }\n"
    "part FNXB { data string Parent = \"Fam\"; data bool IsRam = true; }\n";

// Every test starts from a newly initialised database with the fixture text parsed into the parts
// tables, and gdFreeAll releases those tables afterwards. Parts made here are plain records: a
// test reaches a description only by giving its part a name the text describes, so FNXZ and FNXC
// get the built-in answers.
class Predicates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no predicate is asked of a
        // database that did not load.
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        gdInitTables();
        ASSERT_TRUE(gdParseText((const uint8_t *)fixture, (uint32_t)strlen(fixture)));
        // Settings go to a file in the test folder, so the value that SupportsFirmZeb writes stays
        // out of any other ini file.
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
        dbBuildSym("first"); /* so no tested name is the first Sym */
    }
    void TearDown() override { gdFreeAll(); }
    // A null name leaves the part without a name Sym of its own, which KestrixByName needs for its
    // last case. Family and type are set independently, so a test can hold one still while it
    // varies the other.
    static uint32_t makePart(const char *name, uint32_t family, uint32_t type)
    {
        uint32_t part = dbcPart();
        if (name) dbsPartNameSym(part, dbBuildSym(name));
        dbsPartFamilyType(part, family);
        dbsPartType(part, type);
        return part;
    }
};

// The form that takes a type and the form that takes a part are held to the same expected column,
// so the two cannot drift apart. In the table mips is true where mips1 or mips2 is, and both
// counts are 0 wherever serdes is false.
TEST_F(Predicates, FamilyAndPartType)
{
    struct Case {
        uint32_t family, type;
        bool t3, zeb, serdes, mips1, mips2, mips, kxd20;
        uint32_t channels, clkPairs;
    };
    const Case cases[] = {
        {1, 23, false, false, true, false, false, false, false, 8, 2},
        {2, 26, true, true, true, false, false, false, false, 4, 2},
        {3, 27, true, false, false, true, false, true, false, 0, 0},
        {4, 28, true, false, false, false, true, true, false, 0, 0},
        {5, 19, true, false, false, false, false, false, true, 0, 0},
        {6, 22, false, false, false, false, false, false, false, 0, 0},
        {7, 24, false, false, false, false, false, false, false, 0, 0},
        {0, 0, false, false, false, false, false, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + " type " + std::to_string(c.type));
        uint32_t part = makePart("FNXZ", c.family, c.type);
        EXPECT_EQ(dbtPartIsT3Family(part), c.t3);
        EXPECT_EQ(dbtPartIsZebFamily(part), c.zeb);
        EXPECT_EQ(dbtPartTypeIsSerdes(c.type), c.serdes);
        EXPECT_EQ(dbtPartIsSerdes(part), c.serdes);
        EXPECT_EQ(dbtPartTypeIsMips1(c.type), c.mips1);
        EXPECT_EQ(dbtPartTypeIsMips2(c.type), c.mips2);
        EXPECT_EQ(dbtPartTypeIsMips(c.type), c.mips);
        EXPECT_EQ(dbtPartIsMips(part), c.mips);
        EXPECT_EQ(dbtPartTypeIsKXD20(c.type), c.kxd20);
        EXPECT_EQ(dbgPartNumSerdesChannels(part), c.channels);
        EXPECT_EQ(dbgPartNumSerdesClkPairs(part), c.clkPairs);
    }
    // dbtPartIsRam follows the flag on the part's own record: false for a new part, true once the
    // flag is set, with name, family and type unchanged.
    uint32_t part = makePart("FNXZ", 1, 1);
    EXPECT_FALSE(dbtPartIsRam(part));
    dbsPartIsRam(part, 1);
    EXPECT_TRUE(dbtPartIsRam(part));
    /* before a device is loaded the part is none: no test reads its record */
    EXPECT_FALSE(dbtPartIsT3Family(db0Part));
    EXPECT_FALSE(dbtPartIsZebFamily(db0Part));
    EXPECT_FALSE(dbtPartIsSerdes(db0Part));
    EXPECT_FALSE(dbtPartIsMips(db0Part));
    EXPECT_FALSE(dbtPartIsRam(db0Part));
}

TEST_F(Predicates, BuiltInFeaturesByPartType)
{
    struct Case {
        uint32_t type;
        bool ram, mulvane, pll;
        int32_t quads;
    };
    const Case cases[] = {
        {16, false, false, false, 1}, {17, true, false, false, 1}, {19, true, false, false, 1},
        {20, true, false, false, 1},  {21, false, false, false, 1}, {22, true, true, true, 4},
        {23, true, true, true, 2},    {24, true, true, true, 4},    {25, true, true, true, 4},
        {26, true, true, true, 2},    {27, true, true, true, 2},    {28, true, true, false, 2},
        {29, false, false, false, 1},
    };
    dbPart = makePart("FNXC", 1, 1); /* the PLL answer reads the current part's family */
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // The part asked about is in family 6 while dbPart is in family 1, so a true PLL answer
        // can only come from the current part's family. Type 28 shows that the PLL answer is
        // separate from the others: ram and mulvane are true there, pll is false.
        uint32_t part = makePart("FNXZ", 6, c.type);
        EXPECT_EQ(dbqPartIsRam(part), c.ram);
        EXPECT_EQ(dbqPartIsMulvane(part), c.mulvane);
        EXPECT_EQ(dbqPartHasPLLFeedBack(part), c.pll);
        EXPECT_EQ(dbqPartNumQuads(part), c.quads);
    }
    /* on a current part of another family there is no feedback */
    dbsPartFamilyType(dbPart, 2);
    // Type 22 had feedback in the table. Here the asked part is itself in family 1 and the answer
    // is still false, first because dbPart is in family 2, then because there is no current part.
    EXPECT_FALSE(dbqPartHasPLLFeedBack(makePart("FNXZ", 1, 22)));
    dbPart = db0Part;
    EXPECT_FALSE(dbqPartHasPLLFeedBack(makePart("FNXZ", 1, 22)));
}

TEST_F(Predicates, DescribedPartsAnswerFromTheDatabase)
{
    dbPart = makePart("FNXC", 1, 1);
    // Type 23 has the built-in answers RAM true, Mulvane true and 2 quads, as the previous test
    // shows. The description says false, false and 8, so each of these checks would fail if the
    // type still decided.
    uint32_t a = makePart("fnxa", 1, 23); /* names match without regard to case */
    EXPECT_FALSE(dbqPartIsRam(a));
    EXPECT_FALSE(dbqPartIsMulvane(a));
    EXPECT_TRUE(dbqPartIsKestrix(a));
    EXPECT_TRUE(dbqPartHasPLLFeedBack(makePart("FNXA", 6, 1)));
    EXPECT_EQ(dbqPartNumQuads(a), 8);

    // FNXB states IsRam itself and takes NumQuads from Fam. Neither of them mentions IsMulvane, so
    // the false below does not come from the text.
    uint32_t b = makePart("FNXB", 1, 1);
    EXPECT_TRUE(dbqPartIsRam(b));
    EXPECT_EQ(dbqPartNumQuads(b), 3); /* through the parent */
    EXPECT_FALSE(dbqPartIsMulvane(b));
}

// Family and type stay the same and the fixture describes none of these names, so the name alone
// decides. The whole name has to match: kxe30 passes, but the shorter kxe3 and the longer kxe300
// do not.
TEST_F(Predicates, KestrixByName)
{
    struct Case {
        const char *name;
        bool kestrix;
    };
    const Case cases[] = {
        {"KXE30", true}, {"kxe40", true}, {"Kxe20", true}, {"kxe10", true},
        {"kxe50", false}, {"kxe3", false}, {"kxe300", false}, {nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(no name)");
        EXPECT_EQ(dbqPartIsKestrix(makePart(c.name, 1, 1)), c.kestrix);
    }
}

TEST_F(Predicates, FirmZebOfCurrentPartAndRoot)
{
    // These two checks count on SetUp leaving no current part or root, although other tests still
    // have dbPart set when they end.
    EXPECT_FALSE(dbIsUserFirmZeb()); /* no current part or root */
    EXPECT_FALSE(dbIsDesignFirmZeb());
    dbPart = makePart("FNXZ", 2, 1);
    dbRoot = dbcRoot();
    struct Case {
        uint8_t isFirmZeb, designMode;
        bool user, design;
    };
    // The flag on the part is needed for both answers, and the design mode of the root chooses
    // between them: 1/0 is user only, 1/1 is design only, and 0/1 is neither.
    const Case cases[] = {
        {0, 0, false, false}, {1, 0, true, false}, {0, 1, false, false}, {1, 1, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.isFirmZeb) + "/" + std::to_string(c.designMode));
        dbsPartIsFirmZeb(dbPart, c.isFirmZeb);
        dbsRootDesignMode(dbRoot, c.designMode);
        EXPECT_EQ(dbIsUserFirmZeb(), c.user);
        EXPECT_EQ(dbIsDesignFirmZeb(), c.design);
    }
}

// With the setting off and no section being read, a base name decides if there is one, otherwise
// the family does. With either of them on, the base name is ignored: KXD20-50 on family 2 goes
// from false to true, and KXD20-75 on family 1 from true to false.
TEST_F(Predicates, SupportsFirmZeb)
{
    struct Case {
        const char *what;
        bool designFirmZeb;
        int inZebSection;
        const char *baseName;
        uint32_t family;
        bool supports;
    };
    const Case cases[] = {
        {"base KXD20-75 on family 1", false, 0, "KXD20-75", 1, true},
        {"base in lower case", false, 0, "kxd20-66", 1, true},
        {"base KXD20-33", false, 0, "KXD20-33", 3, true},
        {"another base on family 2", false, 0, "KXD20-50", 2, false},
        {"no base, family 2", false, 0, nullptr, 2, true},
        {"no base, family 1", false, 0, nullptr, 1, false},
        {"setting on, family 1 with base", true, 0, "KXD20-75", 1, false},
        {"setting on, family 2 with other base", true, 0, "KXD20-50", 2, true},
        {"section read, family 1 with base", false, 1, "KXD20-75", 1, false},
        {"section read, family 2 with other base", false, 1, "KXD20-50", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both the setting and lsInZebSection outlive a row, so each row writes them, false and 0
        // included.
        ASSERT_TRUE(utIniSetBool("System", "DesignFirmZEB", c.designFirmZeb));
        lsInZebSection = c.inZebSection;
        uint32_t part = makePart("FNXZ", c.family, 1);
        dbsPartFirmZebBaseNameSym(part, c.baseName ? dbBuildSym(c.baseName) : db0Sym);
        EXPECT_EQ(dbtPartSupportsFirmZeb(part), c.supports);
    }
    lsInZebSection = 0; /* no block being read, as outside a load */
}
