/*
** names_records_test.cpp -- the name lookups that read records: the part
** type of a part through the parts database, and the master link records
** of link types.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "testsupport.h"

static const char *const debugLine =
    "dbqPartTypePartName : Attribute 'partType' (KXZ99) is found in parts.dat, "
    "but it is not found in db.h";

static size_t countIn(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(PartTypeOfPart, AttributeFirstThenOwnName)
{
    /* KXC30 names a row itself but its PartType is in no row */
    static const char *const parts =
        "family Fam { data string PartType = \"KXE20e\"; }\n"
        "part FNX1 { data string PartType = \"kxa20\"; }\n"
        "part FNX2 { data string Parent = \"Fam\"; }\n"
        "part KXC30 { data string PartType = \"KXZ99\"; }\n"
        "part KXB20 { data int NumQuads = 4; }\n";
    gdInitTables();
    ASSERT_TRUE(gdParseText((const uint8_t *)parts, (uint32_t)strlen(parts)));
    struct Case {
        const char *name;
        uint16_t type;
    } cases[] = {
        {"FNX1", 10},   {"fnx1", 10},     /* the attribute's text, case-blind */
        {"FNX2", 33},                     /* inherited from the family */
        {"KXC30", 0},                     /* attribute in no row wins over the name */
        {"KXB20", 12},                    /* no attribute: the part's own name */
        {"KXA40", 9},                     /* not in the parts database: its name */
        {"Unknown", 0}, {"FNX9", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(dbqPartTypePartName(c.name), c.type) << c.name;
    /* one debug line, for KXC30 only */
    EXPECT_EQ(countIn(testReadFile(utLogFileName), debugLine), 1u);
    EXPECT_EQ(countIn(testReadFile(utLogFileName), "dbqPartTypePartName"), 1u);
    gdFreeAll();
}

TEST(MasterLinks, FirstOfATypeInAllRecordsOrder)
{
    ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
    EXPECT_EQ(dbqMlinkType(11), db0Mlink);
    EXPECT_EQ(dbqMlinkWireTypeWireType(DB_WIRE_VCLOCK, DB_WIRE_HQUAD), db0Mlink);

    uint16_t m0 = dbcMlink(), m1 = dbcMlink(), m2 = dbcMlink();
    dbsMlinkType(m0, 11);
    dbsMlinkType(m1, 2);
    dbsMlinkType(m2, 11);
    /* records of Type 0 up to the capacity, so that the next create takes
       the freed id, which comes back at the end of the all-records list */
    uint16_t untyped = dbcMlink();
    ASSERT_EQ(dbgMlinkType(untyped), 0u);
    while (dbMainBlock.MlinkUsed < dbMainBlock.MlinkAllocated) dbcMlink();
    dbFreeMlink(m0);
    uint16_t again = dbcMlink();
    ASSERT_EQ(again, m0);
    dbsMlinkType(again, 11);

    EXPECT_EQ(dbqMlinkType(11), m2);
    EXPECT_EQ(dbqMlinkType(2), m1);
    EXPECT_EQ(dbqMlinkType(5), db0Mlink);
    EXPECT_EQ(db0Mlink, 65535);

    struct Pair {
        int32_t a, b;
        uint16_t mlink;
    } pairs[] = {
        {DB_WIRE_VCLOCK, DB_WIRE_HQUAD, m2},   /* link type 11, both ways */
        {DB_WIRE_HQUAD, DB_WIRE_VCLOCK, m2},
        {DB_WIRE_HSHORT, DB_WIRE_VDOWN, m1},   /* link type 2 */
        {DB_WIRE_VUP, DB_WIRE_HSHORT, m1},
        {DB_WIRE_HEXP, DB_WIRE_VUP, db0Mlink}, /* link type 5: no record */
        /* not linkable: none, not the record of Type 0 */
        {DB_WIRE_HSHORT, DB_WIRE_HEXP, db0Mlink},
        {0, 0, db0Mlink},
        {-1, DB_WIRE_HSHORT, db0Mlink},
    };
    for (const Pair &p : pairs)
        EXPECT_EQ(dbqMlinkWireTypeWireType(p.a, p.b), p.mlink) << p.a << "," << p.b;
}
