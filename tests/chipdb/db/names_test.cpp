/*
** names_test.cpp -- the device-model name tables: lookups by name and code,
** the link-type table, the family of each part type and the fatal cases.
*/
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "db/dbnames.h"
#include "testsupport.h"

// Three lookups run on each name, so a code may be known to one and not to the others: BG484
// yields type 21 but 0 pins, while PS484 yields 21, 484 and 1. PL4 is the start of PL44 and still
// gives zeros, so a partial name is no match. Empty and null names give 0 and do not end the
// program.
TEST(Names, Packages)
{
    struct Case {
        const char *code;
        uint32_t type;
        int16_t pins;
        uint8_t grid;
    } cases[] = {
        {"BG484", 21, 0, 0}, /* another name of PS484, for the type only */
        {"bg484", 21, 0, 0},
        {"bG484", 21, 0, 0},
        {"PS484", 21, 484, 1},
        {"ps484", 21, 484, 1},
        {"PQ240", 20, 240, 0}, /* stands twice; the first row answers */
        {"PL44", 1, 44, 0},
        {"CG68", 3, 68, 1},
        {"CF208", 18, 208, 0},
        {"PB580", 27, 580, 1},
        {"PS680", 26, 680, 1},
        {"PL4", 0, 0, 0},
        {"", 0, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(null)");
        EXPECT_EQ(dbqPackTypePackName(c.code), c.type);
        EXPECT_EQ(dbqPackPinsPackName(c.code), c.pins);
        EXPECT_EQ(dbqPackIsGridPackName(c.code), c.grid);
    }
}

TEST(Names, WireTypes)
{
    // HSHORTX begins with the known name HSHORT and expects 0: text after a known name makes it a
    // different, unknown name.
    struct Case {
        const char *name;
        uint32_t type;
    } cases[] = {
        {"HSHORT", 1}, {"hshort", 1}, {"HRHARD", 44}, {"HSHIFT", 7}, {"VCLOCK2", 28},
        {"HCLOCK2", 29}, {"VGND", 19}, {"HQUAD", 10}, {"VQUAD", 11}, {"HSCK", 30},
        {"VIOCONTROL", 34}, {"HIOCONTROL", 33}, {"VIOCSIDE", 43}, {"RVE", 45},
        {"HSHORTX", 0}, {"", 0}, {nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(dbqWireTypeName(c.name), c.type);
        // Type 0 means the name was not found, so there is nothing to turn back into a name. The
        // way back is compared without regard to case, since a row such as "hshort" need not
        // return in the spelling it was asked in.
        if (c.type) {
            EXPECT_EQ(utStricmp(dbgWireTypeName(c.type), c.name), 0);
        }
    }
    EXPECT_EQ(dbgWireTypeName(0), nullptr);
    // RVE, at 45, is the highest code in the rows above; the code after it has no name, and
    // neither has 0.
    EXPECT_EQ(dbgWireTypeName(46), nullptr);

    // The rows step over the edges of the range 13 to 18: 12 and 19 are routable, the codes
    // between them are not. 9 stands alone, with 8 routable, and 0, no wire type, is not routable.
    struct Routable {
        uint32_t type;
        bool routable;
    } routable[] = {
        {0, false}, {9, false}, {13, false}, {14, false}, {15, false}, {16, false},
        {17, false}, {18, false}, {19, true}, {1, true}, {8, true}, {12, true}, {45, true},
    };
    for (const Routable &r : routable) EXPECT_EQ(dbtWireTypeIsRoutable(r.type), r.routable) << r.type;
}

TEST(Names, LinkTypes)
{
    /* one pair of wire types for each link type, and pairs that never link */
    struct Case {
        // Signed, so that rows can pass -1. Values outside the wire types, such as -1 and 1000,
        // must give 0.
        int32_t a, b;
        uint32_t linkType;
    } cases[] = {
        {DB_WIRE_HSHORT, DB_WIRE_HSHORT, 1}, {DB_WIRE_HSHORT, DB_WIRE_VDOWN, 2},
        {DB_WIRE_HSHORT, DB_WIRE_VEXL, 3},   {DB_WIRE_HSHORT, DB_WIRE_VQUAD, 4},
        {DB_WIRE_HEXL, DB_WIRE_VUP, 5},      {DB_WIRE_HEXP, DB_WIRE_VCLOCK, 6},
        {DB_WIRE_HEXP, DB_WIRE_VQUAD, 7},    {DB_WIRE_HQUAD, DB_WIRE_HQUAD, 8},
        {DB_WIRE_HQUAD, DB_WIRE_VUP, 9},     {DB_WIRE_HQUAD, DB_WIRE_VQUAD, 10},
        {DB_WIRE_VCLOCK, DB_WIRE_HQUAD, 11}, {DB_WIRE_HLOUT, DB_WIRE_VDOWN, 12},
        {DB_WIRE_HLOGL, DB_WIRE_VEXP, 13},   {DB_WIRE_HLIN, DB_WIRE_VQUAD, 14},
        {DB_WIRE_VUP, DB_WIRE_VDOWN, 15},    {DB_WIRE_VQUAD, DB_WIRE_VQUAD, 16},
        {DB_WIRE_HSHORT, DB_WIRE_HEXP, 0},   {DB_WIRE_HEXP, DB_WIRE_HEXL, 0},
        {DB_WIRE_HLOGL, DB_WIRE_HLIN, 0},    {DB_WIRE_VEXP, DB_WIRE_VCLOCK, 0},
        {DB_WIRE_HSHIFT, DB_WIRE_VUP, 0},    {DB_WIRE_VMID, DB_WIRE_HSHORT, 0},
        {0, DB_WIRE_HSHORT, 0},              {-1, DB_WIRE_HSHORT, 0},
        {1000, DB_WIRE_VUP, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dbqMlinkTypeWireTypes(c.a, c.b), c.linkType) << c.a << "," << c.b;
        EXPECT_EQ(dbqMlinkTypeWireTypes(c.b, c.a), c.linkType) << c.b << "," << c.a;
    }

    /* symmetric everywhere; the seven classes (1+2+3+1+2+3+1 wire types) give
       91 linkable ordered pairs, every other pair 0 */
    int linkable = 0;
    // The range goes past both ends of the wire types, down to -2 and up to 47, so the sweep of 50
    // by 50 pairs also covers arguments that are no wire type.
    for (int32_t a = -2; a <= 47; a++)
        for (int32_t b = -2; b <= 47; b++) {
            uint32_t t = dbqMlinkTypeWireTypes(a, b);
            EXPECT_EQ(t, dbqMlinkTypeWireTypes(b, a)) << a << "," << b;
            EXPECT_LE(t, 16u);
            if (t) linkable++;
        }
    // Seven horizontal types (1+2+3+1) each link with the six vertical ones (2+3+1): 42 pairs, or
    // 84 in both orders. Links inside a class add 7: HSHORT, HQUAD and VQUAD each with itself, and
    // the four ordered pairs of VUP and VDOWN. A change to a class changes this sum.
    EXPECT_EQ(linkable, 91);
}

TEST(Names, PartTypesAndFamilies)
{
    // Case is ignored but length counts: KXE20 is 24, while KXE20e and kxe20E are both 33.
    struct Case {
        const char *name;
        uint16_t type;
    } cases[] = {
        {"Unknown", 0}, {"unknown", 0}, /* the first row is never matched */
        {"KXC30", 18},  {"kxc30", 18},  {"t8X12", 1},    {"T8X12B", 3},
        {"t24X32C", 7}, {"KXA30B", 8},  {"KXE20", 24},   {"KXE20e", 33},
        {"kxe20E", 33}, {"KXT_DDFP", 29}, {"KXD20-75", 19}, {"KXG30", 31},
        {"KXZ99", 0},   {"", 0},        {nullptr, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dbqPartTypeTableName(c.name), c.type) << (c.name ? c.name : "(null)");

    // The types do not fall into one range for each family: 18 and 20 belong to KX_TARROX_4, while
    // 19 and 21 belong to KX_ZEB.
    struct Family {
        uint32_t partType, family;
    } families[] = {
        {3, KX_TARROX_1},  {5, KX_TARROX_1},   {7, KX_TARROX_1},  {8, KX_TARROX_2},
        {11, KX_TARROX_2}, {12, KX_TARROX_3L}, {13, KX_TARROX_3H}, {17, KX_TARROX_4},
        {18, KX_TARROX_4}, {20, KX_TARROX_4},  {19, KX_ZEB},      {21, KX_ZEB},
        {22, KX_ORLEND1},  {30, KX_ORLEND1},   {35, KX_ORLEND1},
    };
    for (const Family &f : families)
        EXPECT_EQ(dbqFamilyTypePartType(f.partType), f.family) << f.partType;
    // The numbers matter as well as the names, because other tests pass the family to
    // dbsPartFamilyType as a plain 7.
    EXPECT_EQ(KX_TARROX_1, 7);
    EXPECT_EQ(KX_ORLEND1, 1);

    /* part types 1, 2 and 4 have names but no family */
    for (uint32_t partType : {0u, 1u, 2u, 4u, 14u, 15u, 16u, 36u, 65535u})
        EXPECT_UT_EXIT(dbqFamilyTypePartType(partType), "dbqFamilyTypePartType: Unknown partType");
}

TEST(Names, MasterCellTypes)
{
    // Several names can share a type (BIDIR and VBIDIR are 2, both SERDES cells 29), so a type
    // does not lead back to one name. ZEBX lies between ZEB and ZEBXCLKXIN and matches neither.
    struct Case {
        const char *name;
        uint32_t type;
    } cases[] = {
        {"LOGIC", 1},        {"BIDIR", 2},     {"VBIDIR", 2},     {"vbidir", 2},
        {"RAM", 10},         {"CLOCKB", 19},   {"ZEB", 13},       {"ZEBXCLKXIN", 33},
        {"SERDES4CELL", 29}, {"SERDES8CELL", 29}, {"MULVANE", 27}, {"MIPS2", 35},
        {"PLL2", 36},        {"PllInPad", 37}, {"ZEBX", 0},       {nullptr, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dbqMcellTypeName(c.name), c.type) << (c.name ? c.name : "(null)");
}

TEST(Names, IOStandardsAndSlew)
{
    // After DEFAULT each standard is one bit, from 1 up to 32. Turning a value into a name takes a
    // single standard: 3, which is LVTTL and PCI together, ends the program, and so does the next
    // bit, 64.
    struct Case {
        const char *name;
        uint32_t value;
    } standards[] = {
        {"DEFAULT", 0}, {"LVTTL", 1}, {"PCI", 2},    {"LVCMOS2", 4},
        {"GTL", 8},     {"SSTL3", 16}, {"SSTL2", 32},
    };
    char buffer[DB_IO_NAME_SIZE];
    for (const Case &c : standards) {
        EXPECT_EQ(dbqIOStandardName(c.name), c.value) << c.name;
        dbgIOStandardName(buffer, c.value);
        EXPECT_STREQ(buffer, c.name);
    }
    EXPECT_EQ(dbqIOStandardName("sstl2"), 32u);
    // An unknown name gives 0, the same value as DEFAULT, so the result alone does not tell the
    // two apart.
    EXPECT_EQ(dbqIOStandardName("LVDS"), 0u);
    EXPECT_UT_EXIT(dbgIOStandardName(buffer, 3), "Unknown IO Standard");
    EXPECT_UT_EXIT(dbgIOStandardName(buffer, 64), "Unknown IO Standard");

    EXPECT_EQ(dbqSlewName("SLOW"), 1u);
    EXPECT_EQ(dbqSlewName("fast"), 2u);
    EXPECT_EQ(dbqSlewName("MEDIUM"), 0u);
    dbgSlewName(buffer, 1);
    EXPECT_STREQ(buffer, "SLOW");
    dbgSlewName(buffer, 2);
    EXPECT_STREQ(buffer, "FAST");
    EXPECT_UT_ERROR(dbgSlewName(buffer, 0), "Unknown SLEW type");
    EXPECT_UT_ERROR(dbgSlewName(buffer, 3), "Unknown SLEW type");
}

TEST(Names, ScanBitLetters)
{
    // Upper and lower case are different letters here: O is 7 and o is 18, A is 8 and a is 20, F
    // is 12 and f is 24. Folding case would merge them.
    struct Case {
        char letter;
        uint32_t type;
    } cases[] = {
        {'X', 1},  {'Y', 2},  {'V', 3},  {'G', 4},  {'O', 7},  {'A', 8},
        {'F', 12}, {'T', 16}, {'e', 17}, {'o', 18}, {'i', 19}, {'a', 20}, {'f', 24},
    };
    for (const Case &c : cases) EXPECT_EQ(dbqSbitTypeLetter((int8_t)c.letter), c.type) << c.letter;
    EXPECT_UT_EXIT(dbqSbitTypeLetter('Z'), "Bad sbit letter: 'Z'");
    EXPECT_UT_EXIT(dbqSbitTypeLetter('x'), "Bad sbit letter: 'x'"); /* case-sensitive */
    EXPECT_THROW(dbqSbitTypeLetter('\0'), TestExit); /* not the end of the letters */
    EXPECT_UT_EXIT(dbqSbitTypeLetter('1'), "Bad sbit letter: '1'");
}
