/*
** curpart_test.cpp -- parts-database queries for the current part of the
** chip database (the Part record dbPart named by its NameSym).
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

static const char *const fixture =
    "family \"Fam\" {\n"
    "  data double CriticalLinkValue (tool : Sequencer) = 0.5;\n"
    "  data string Technology = \"0.35um\";\n"
    "}\n"
    "part FNX1 { data string Parent = \"Fam\"; data int NumQuads = 4; }\n";

/* A Sym holding the text, made through the generated create and pool. */
static uint32_t makeSym(const char *text)
{
    uint32_t n = (uint32_t)strlen(text) + 1;
    uint32_t sym = dbcSym(n);
    for (uint32_t i = 0; i < n; i++) dbsSymString(sym, i, text[i]);
    return sym;
}

class CurrentPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        gdInitTables();
        ASSERT_TRUE(gdParseText((const uint8_t *)fixture, (uint32_t)strlen(fixture)));
    }
    void TearDown() override { gdFreeAll(); }
    static void setPart(const char *name)
    {
        dbPart = dbcPart();
        /* an unrelated Sym first, so the name is not Sym 0 at pool start 0 */
        makeSym("other");
        if (name) dbsPartNameSym(dbPart, makeSym(name));
    }
};

TEST_F(CurrentPart, AttributesOfTheNamedPartResolveThroughParent)
{
    setPart("fnx1");  /* part names match without regard to case */
    GdResult own = gdGetPartAttr("NumQuads");
    ASSERT_TRUE(gdFound(own));
    EXPECT_EQ(gdIntVal(own), 4);

    GdResult inherited = gdGetPartAttr("technology");
    ASSERT_TRUE(gdFound(inherited));
    char buffer[GD_VALUE_SIZE];
    EXPECT_STREQ(gdStringVal(inherited, buffer), "0.35um");

    GdResult qualified = gdGetPartGroupAttr("tool", "Sequencer", "CriticalLinkValue");
    ASSERT_TRUE(gdFound(qualified));
    EXPECT_EQ(gdDoubleVal(qualified), 0.5);
    EXPECT_TRUE(gdFound(gdGetPartGroupAttr("tool", nullptr, "CriticalLinkValue")));
    EXPECT_FALSE(gdFound(gdGetPartGroupAttr("tool", "Router", "CriticalLinkValue")));
    /* the qualified attribute also answers an unqualified query */
    EXPECT_TRUE(gdFound(gdGetPartAttr("CriticalLinkValue")));
    EXPECT_FALSE(gdFound(gdGetPartAttr("Nothing")));
}

TEST_F(CurrentPart, UnknownUnnamedOrNoPartIsNotFound)
{
    struct Case {
        const char *what;
        void (*setup)(void);
    };
    const Case cases[] = {
        {"a part not in the parts database", [] { setPart("FNX9"); }},
        {"a part without a name", [] { setPart(nullptr); }},
        {"no current part", [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbPart = 0xFFFFFFFFu;
        c.setup();
        for (GdResult r : {gdGetPartAttr("NumQuads"), gdGetPartAttr("Technology"),
                           gdGetPartGroupAttr("tool", "Sequencer", "CriticalLinkValue")}) {
            EXPECT_EQ(r.found, 0u);
            EXPECT_EQ(r.type, 0u);
        }
    }
}
