/*
** mports_test.cpp -- the master-port table and the classes of master-port
** types: the table's shape per master cell, lookups by name and type, usage
** bits and fragment codes with their fatal cases, main ports, tie-offs, the
** internal RAM and FFZ mappings, and every classifier checked against the
** port names of the table.
*/
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/dbmports.h"
#include "db/dbnames.h"
#include "testsupport.h"

// Checks the master-port table and the functions that read it against expectations written out
// separately here: literal type numbers in local arrays, and predicates on cell and port names.
// Several tests sweep the type numbers up to or just past DB_MAX_MPORT_TYPE, so that the gap at
// 232 and values outside the range are exercised too. In the sweeps rowsByType finds the row of a
// number, splitRun cuts its name into stem and index, and Port hands these to the predicates.
// Unknown types get two treatments: lookups, classifiers and tie-offs answer 0, null, false or
// none, while usage and fragment queries must end with the message held here. The tests pass no
// state of their own to each other.
static const char *const kUnknownMport = "dbOtherMportType: Unknown mport";

/* Every type that has a row, with its first row. */
static std::map<int32_t, const dbMportTypeRow *> rowsByType(void)
{
    // A map can hold one row per type, and emplace leaves an existing key alone, so the second row
    // of 421 is dropped. Nothing is lost by that, since both rows carry the same cell and name.
    std::map<int32_t, const dbMportTypeRow *> rows;
    for (const dbMportTypeRow &row : dbMportTypeRows) rows.emplace((int32_t)row.type, &row);
    return rows;
}

TEST(Mports, TableShapePerMasterCell)
{
    struct Group {
        uint32_t mcellType;
        // Counts table rows, not distinct types: LOGIC spans 384 to 434, which is 51 types, but
        // has 52 rows because 421 stands twice.
        int rows;
        uint32_t first, last;  /* smallest and largest type */
    } groups[] = {
        {DB_MCELL_LOGIC, 52, 384, 434},     {DB_MCELL_BIDIR, 37, 435, 471},
        {DB_MCELL_INPUT, 9, 472, 480},      {DB_MCELL_CLOCK, 11, 481, 491},
        {DB_MCELL_CLOCKB, 2, 241, 242},     {DB_MCELL_HSCK, 2, 492, 493},
        {DB_MCELL_ZEBXCLKIN, 2, 239, 240},  {DB_MCELL_ZEBXIN, 2, 243, 244},
        {DB_MCELL_ZEBXOUT, 2, 245, 246},    {DB_MCELL_RAM, 137, 247, 383},
        {DB_MCELL_ZEB, 7, 494, 506},        {DB_MCELL_ZEBINPAD, 2, 500, 501},
        {DB_MCELL_ZEBOUTPAD, 2, 502, 503},  {DB_MCELL_ZEBBIPAD, 2, 498, 499},
        {DB_MCELL_IOCONTROL, 6, 233, 238},  {DB_MCELL_PLL, 9, 223, 231},
        {DB_MCELL_PLL2, 15, 208, 222},      {DB_MCELL_PLLOUTPAD, 3, 205, 207},
        {DB_MCELL_PLLRSTPAD, 2, 203, 204},  {DB_MCELL_PLLINPAD, 2, 201, 202},
        {DB_MCELL_HSCKMUX, 4, 197, 200},    {DB_MCELL_PLLMUX, 4, 193, 196},
        {DB_MCELL_MULVANE, 176, 17, 192},   {DB_MCELL_HWCLOCK, 3, 507, 509},
        {DB_MCELL_SERDES, 8, 1, 8},         {DB_MCELL_ZEBXBIPAD, 2, 15, 16},
        {DB_MCELL_ZEBXXIN, 2, 13, 14},      {DB_MCELL_ZEBXXOUT, 2, 11, 12},
        {DB_MCELL_ZEBXCLKXIN, 2, 9, 10},
    };
    // The rows are collected in table order, which the adjacency check at the end of the loop
    // relies on when it subtracts the first pointer from the last.
    std::map<uint32_t, std::vector<const dbMportTypeRow *>> byCell;
    for (const dbMportTypeRow &row : dbMportTypeRows) byCell[row.mcellType].push_back(&row);

    int total = 0;
    for (const Group &g : groups) {
        SCOPED_TRACE(g.mcellType);
        const auto &rows = byCell[g.mcellType];
        total += g.rows;
        // Must be an ASSERT: with no rows, the set and vector accesses below would dereference
        // begin() of an empty set and front() of an empty vector.
        ASSERT_EQ((int)rows.size(), g.rows);
        std::set<uint32_t> types;
        for (const dbMportTypeRow *row : rows) types.insert(row->type);
        EXPECT_EQ(*types.begin(), g.first);
        EXPECT_EQ(*types.rbegin(), g.last);
        /* One contiguous range, except the embedded block around its pads. */
        if (g.mcellType != DB_MCELL_ZEB) {
            // Comparing distinct types makes the doubled 421 harmless: 434 - 384 + 1 is 51. The
            // embedded block would fail here, as its 7 types lie among the 13 numbers 494 to 506,
            // with 498 to 503 taken by its three pad cells.
            EXPECT_EQ(types.size(), g.last - g.first + 1);
        }
        /* Rows of one cell stand together in the table. */
        EXPECT_EQ(rows.back() - rows.front() + 1, (long)rows.size());
    }
    // The group counts add up to 509: 508 distinct types and the second row of 421. A row added to
    // the table needs its group's count raised as well as the constant.
    EXPECT_EQ(total, DB_NUM_MPORT_TYPE_ROWS);
    // Catches rows of a cell that no group names. The operator[] above cannot hide such a case,
    // because each group was already shown to have rows.
    EXPECT_EQ(byCell.size(), std::size(groups));

    for (uint32_t none : {DB_MCELL_VCC, DB_MCELL_GND, DB_MCELL_PROG, DB_MCELL_RESERVED,
                          DB_MCELL_ZEBVCC, DB_MCELL_ZEBGND, DB_MCELL_MIPS, DB_MCELL_MIPS2}) {
        // Uses count() rather than operator[], which would insert an empty entry for the very cell
        // that is meant to be absent.
        EXPECT_EQ(byCell.count(none), 0u) << none;
    }
}

TEST(Mports, EachTypeOnceBut421TwiceAnd232Absent)
{
    std::map<uint32_t, int> count;
    for (const dbMportTypeRow &row : dbMportTypeRows) count[row.type]++;
    /* Nothing outside 1..509. */
    EXPECT_EQ(count.begin()->first, 1u);
    EXPECT_EQ(count.rbegin()->first, (uint32_t)DB_MAX_MPORT_TYPE);
    // 509 numbers less the missing 232 leave 508. With the smallest and largest key checked above,
    // this allows exactly one hole, and the loop below pins down where it is.
    EXPECT_EQ(count.size(), (size_t)DB_MAX_MPORT_TYPE - 1);
    for (uint32_t t = 1; t <= DB_MAX_MPORT_TYPE; t++) {
        auto it = count.find(t);
        // Both exceptions are part of the table's contract: a type that gains a second row or
        // loses its only one fails here under its own number.
        int expected = t == 421 ? 2 : t == 232 ? 0 : 1;
        EXPECT_EQ(it == count.end() ? 0 : it->second, expected) << t;
    }

    /* Both rows of 421 are MS of LOGIC. */
    for (const dbMportTypeRow &row : dbMportTypeRows) {
        // The two rows have to agree, since a lookup by type can give back only one cell and one
        // name for 421.
        if (row.type == 421) {
            EXPECT_EQ(row.mcellType, (uint32_t)DB_MCELL_LOGIC);
            EXPECT_STREQ(row.name, "MS");
        }
    }
}

/*
** Every named master-port type is the type of its row: found by its master
** cell and port name, giving back that cell and name, and named
** DB_MPORT_<cell>_<port> after them, so that a name cannot stand for
** another port's number.
*/
TEST(Mports, NamedTypesAreTheirRows)
{
    // Filled by expanding the name list with NAMED_ROW. The # operator keeps the spelling of the
    // identifiers, so the test can compare how a constant is written with what the table says
    // about its number.
    struct Named {
        const char *name, *mcellName;
        uint32_t mcellType;
        const char *port;
        uint32_t type;
    } named[] = {
#define NAMED_ROW(name, mcellType, port, type) {#name, #mcellType, mcellType, port, type},
        DB_MPORT_TYPE_NAMES(NAMED_ROW)
#undef NAMED_ROW
    };
    std::set<uint32_t> types;
    for (const Named &n : named) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(dbqMportTypeMcellTypeName(n.mcellType, n.port), n.type);
        EXPECT_EQ(dbgMportTypeMcellType((int32_t)n.type), n.mcellType);
        ASSERT_NE(dbgMportTypeName((int32_t)n.type), nullptr);
        EXPECT_STREQ(dbgMportTypeName((int32_t)n.type), n.port);
        // Cuts the DB_MCELL_ prefix off the cell's spelling and appends the port in upper case:
        // DB_MCELL_SERDES with zebxxclkout becomes DB_MPORT_SERDES_ZEBXXCLKOUT. A cell constant
        // without that prefix would yield a wrong expected name.
        std::string expected = std::string("DB_MPORT_") + (n.mcellName + strlen("DB_MCELL_")) + "_";
        // The cast matters because toupper is undefined for a negative char value other than EOF.
        for (const char *c = n.port; *c; c++) expected += (char)toupper((unsigned char)*c);
        EXPECT_EQ(n.name, expected);
        // insert reports false in second when the number is already present, so two names for one
        // type are caught even if each matches its row.
        EXPECT_TRUE(types.insert(n.type).second) << "named twice";
    }
    /* the enumeration carries the same numbers */
    EXPECT_EQ((uint32_t)DB_MPORT_LOGIC_QZ, dbqMportTypeMcellTypeName(DB_MCELL_LOGIC, "QZ"));
    EXPECT_EQ((uint32_t)DB_MPORT_SERDES_ZEBXXCLKOUT, dbqMportTypeMcellTypeName(DB_MCELL_SERDES, "zebxxclkout"));
}

TEST(Mports, LookupsByNameAndType)
{
    /* Every row is found again by its cell and name, in either case. */
    for (const dbMportTypeRow &row : dbMportTypeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dbqMportTypeMcellTypeName(row.mcellType, row.name), row.type);
        std::string lower = row.name, upper = row.name;
        for (char &c : lower) c = (char)std::tolower((unsigned char)c);
        for (char &c : upper) c = (char)std::toupper((unsigned char)c);
        // Both directions are tried because the table mixes cases: QZ is stored in upper case and
        // zebxxclkpad in lower case, so a single conversion would leave some names unchanged and
        // prove nothing for them.
        EXPECT_EQ(dbqMportTypeMcellTypeName(row.mcellType, lower.c_str()), row.type);
        EXPECT_EQ(dbqMportTypeMcellTypeName(row.mcellType, upper.c_str()), row.type);
        EXPECT_EQ(dbgMportTypeMcellType((int32_t)row.type), row.mcellType);
        EXPECT_STREQ(dbgMportTypeName((int32_t)row.type), row.name);
    }

    // A port name means something only together with its cell: A1 is 158 in MULVANE but 397 in
    // LOGIC, and S4 exists in PLL but not in PLL2. The match is on the whole name, so "QZ " with a
    // trailing blank finds nothing. An empty name, a null name and a cell without rows give 0 as
    // well.
    struct Case {
        uint32_t mcellType;
        const char *name;
        uint32_t type;
    } cases[] = {
        {DB_MCELL_LOGIC, "ms", 421},     {DB_MCELL_LOGIC, "Ms", 421},
        {DB_MCELL_CLOCK, "IP", 481},     {DB_MCELL_BIDIR, "IP", 457},
        {DB_MCELL_INPUT, "ip", 472},     {DB_MCELL_BIDIR, "QZ", 0},
        {DB_MCELL_RAM, "rari1", 339},    {DB_MCELL_RAM, "RAI1", 329},
        {DB_MCELL_MULVANE, "A1", 158},   {DB_MCELL_LOGIC, "A1", 397},
        {DB_MCELL_SERDES, "ZEBXXCLKPAD", 1},
        {DB_MCELL_PLL, "S4", 223},       {DB_MCELL_PLL2, "S4", 0},
        {DB_MCELL_MIPS, "IP", 0},        {DB_MCELL_VCC, "IP", 0},
        {0, "IP", 0},                    {DB_MCELL_LOGIC, "QZ ", 0},
        {DB_MCELL_LOGIC, "", 0},         {DB_MCELL_LOGIC, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(dbqMportTypeMcellTypeName(c.mcellType, c.name), c.type) << c.mcellType;
    }

    // Lookups by type answer a miss with 0 or null and do not end the program. The values are the
    // gap at 232, both sides of the valid range, and one that needs more than 16 bits.
    for (int32_t none : {0, 232, 510, -1, 65536}) {
        EXPECT_EQ(dbgMportTypeMcellType(none), 0u) << none;
        EXPECT_EQ(dbgMportTypeName(none), nullptr) << none;
    }
}

/* The types that have no usage class and no hard-block master cell. */
static bool hasNoUsage(int32_t t)
{
    // Serves as the expected answer for the sweep in UsageOverEveryType. Having a row is not
    // enough to have a usage: 247, 248 and 316 to 383 all belong to RAM, whose range is 247 to
    // 383, yet they are refused.
    return t <= 0 || t > DB_MAX_MPORT_TYPE || t == 232 || t == 247 || t == 248 ||
           (t >= 316 && t <= 383) || t == 424 || (t >= 429 && t <= 434) || t == 437 ||
           t == 474 || t == 483;
}

TEST(Mports, UsageAndFragmentCodes)
{
    struct Case {
        int32_t type;
        // The first usage is the answer for KX_ORLEND1, the second for KX_TARROX_3L. They differ
        // where the first family reports none: DCLK gives 0 there and 8 otherwise. The fragment
        // code takes no family.
        uint16_t usageFamily1, usageFamily3, fragCode;
    } cases[] = {
        {390, 0, 8, 123},        /* DCLK */
        {394, 0, 8, 123},        /* QS */
        {393, 8, 8, 123},        /* QZ */
        {425, 8, 8, 123},        /* QD */
        {384, 16, 16, 123},      /* Q2Z */
        {391, 16, 16, 123},      /* PP */
        {396, 1, 1, 1},          /* AZ */
        {402, 1, 1, 1},          /* A6 */
        {411, 2, 2, 2},          /* F1 */
        {417, 2, 2, 2},          /* FZ */
        {395, 32, 32, 99},       /* OZ */
        {421, 32, 32, 99},       /* MS */
        {428, 32, 32, 99},       /* OP */
        {407, 64, 64, 66},       /* D1 */
        {427, 64, 64, 66},       /* NP */
        {449, 0, 256, 256},      /* HWCLK */
        {461, 0, 256, 256},      /* IQR of BIDIR */
        {440, 256, 256, 256},    /* INFFZ */
        {457, 128, 128, 128},    /* IP of BIDIR */
        {9, 128, 128, 128},      /* IZ of ZEBXCLKXIN */
        {491, 128, 128, 128},    /* OP of CLOCK */
        {509, 128, 128, 128},    /* OP of HWCLOCK */
        {250, 512, 512, 512},    /* RD1 */
        {315, 512, 512, 512},    /* ASYNCRD */
        {170, 1024, 1024, 1024}, /* A13 of MULVANE */
        {17, 1024, 1024, 1024},  /* SELD */
        {215, 2048, 2048, 2048}, /* FD2 of PLL2 */
        {231, 2048, 2048, 2048}, /* PLLIN of PLL */
        {207, 4096, 4096, 4096}, /* SEL of PLLOUTPAD */
        {1, 4096, 4096, 4096},   /* zebxxclkpad */
        {15, 4096, 4096, 4096},  /* ZEBXBIPADIZ */
        {233, 4096, 4096, 4096}, /* MUXZ of IOCONTROL */
        {193, 4096, 4096, 4096}, /* IC of PLLMUX */
        {201, 4096, 4096, 4096}, /* IP of PLLINPAD */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(dbgMportTypeUsageFamily(c.type, KX_ORLEND1), c.usageFamily1);
        EXPECT_EQ(dbgMportTypeUsageFamily(c.type, KX_TARROX_3L), c.usageFamily3);
        EXPECT_EQ(dbgMportTypeFragCode(c.type), c.fragCode);
    }

    // Picks both ends of the refused ranges, 316 and 383, 429 and 434, beside the single types and
    // values outside the table. The usage query is tried under two families, because a 0 is a
    // valid answer for some types on KX_ORLEND1 and must not be given for an unknown one.
    for (int32_t t : {330, 232, 0, -1, 510, 247, 248, 316, 383, 424, 429, 434, 437, 474, 483}) {
        SCOPED_TRACE(t);
        EXPECT_UT_EXIT(dbgMportTypeUsageFamily(t, KX_ORLEND1), kUnknownMport);
        EXPECT_UT_EXIT(dbgMportTypeUsageFamily(t, KX_ZEB), kUnknownMport);
        EXPECT_UT_EXIT(dbgMportTypeFragCode(t), kUnknownMport);
        EXPECT_UT_EXIT(dbOtherMportType(t), kUnknownMport);
    }
}

TEST(Mports, UsageOverEveryType)
{
    // These types do have a usage class, but the query returns 0 for them on KX_ORLEND1 instead of
    // ending the program.
    const std::set<int32_t> noneOnFamily1 = {386, 387, 388, 389, 390, 394, 419, 420, 449, 450, 458, 461};
    for (int32_t t = 1; t <= DB_MAX_MPORT_TYPE; t++) {
        SCOPED_TRACE(t);
        if (hasNoUsage(t)) {
            EXPECT_UT_EXIT(dbgMportTypeFragCode(t), kUnknownMport);
            // The loop has to skip on here, as the direct usage query below would be fatal for
            // these types inside the test process itself.
            continue;
        }
        uint16_t usage = dbgMportTypeUsageFamily(t, KX_TARROX_2);
        /* One usage bit, never bit 4. */
        EXPECT_NE(usage, 0);
        // Subtracting 1 and masking clears the lowest set bit, so only a single bit leaves 0: 256
        // & 255 is 0, but 3 & 2 is 2. Zero would pass too, which is why it is ruled out first.
        EXPECT_EQ(usage & (usage - 1), 0);
        EXPECT_NE(usage, 4);
        /* The family matters only for family type 1, and there only on the listed clocks. */
        for (uint32_t family : {KX_ZEB, KX_TARROX_3L, KX_TARROX_4, KX_TARROX_3H, KX_TARROX_1})
            EXPECT_EQ(dbgMportTypeUsageFamily(t, family), usage);
        // The expected value is derived from the answer for the other families, so a type that
        // changes its usage needs no change here unless it joins or leaves the exception set.
        EXPECT_EQ(dbgMportTypeUsageFamily(t, KX_ORLEND1), noneOnFamily1.count(t) ? 0 : usage);
        /* The fragment code differs only on the logic cell, where it covers the usage bit. */
        uint16_t frag = dbgMportTypeFragCode(t);
        if (dbgMportTypeMcellType(t) == DB_MCELL_LOGIC) {
            // On LOGIC the code is a mask of several usage bits: QZ has usage 8 and code 123,
            // which is 64 + 32 + 16 + 8 + 2 + 1, and OZ has usage 32 and code 99, which is 64 + 32
            // + 2 + 1.
            EXPECT_EQ(frag & usage, usage);
        } else {
            EXPECT_EQ(frag, usage);
        }
        /* Usage classes follow the master cell. */
        switch (dbgMportTypeMcellType(t)) {
        case DB_MCELL_RAM: EXPECT_EQ(usage, DB_USAGE_RAM); break;
        case DB_MCELL_MULVANE: EXPECT_EQ(usage, DB_USAGE_MULVANE); break;
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2: EXPECT_EQ(usage, DB_USAGE_PLL); break;
        // An ordering test works because the usage bits of logic are numerically below the others:
        // the samples above have 1 to 64 for LOGIC, and 128, 256 or 4096 for the cells that reach
        // the default case.
        case DB_MCELL_LOGIC: EXPECT_LE(usage, DB_USAGE_N); break;
        default: EXPECT_GE(usage, DB_USAGE_IOPAD); break;
        }
    }
}

TEST(Mports, MainMportOfEachMasterCell)
{
    struct Case {
        uint32_t mcellType;
        // Zero is a proper answer here, meaning a known cell without a main port. It differs from
        // the cells in the loop further down, for which the query is fatal.
        uint32_t main;
    } cases[] = {
        {DB_MCELL_LOGIC, 393},     {DB_MCELL_BIDIR, 457},     {DB_MCELL_INPUT, 472},
        {DB_MCELL_CLOCK, 481},     {DB_MCELL_HSCK, 493},      {DB_MCELL_ZEBXIN, 243},
        {DB_MCELL_ZEBXOUT, 246},   {DB_MCELL_CLOCKB, 242},    {DB_MCELL_ZEBXCLKIN, 240},
        {DB_MCELL_IOCONTROL, 235}, {DB_MCELL_PLLOUTPAD, 206}, {DB_MCELL_PLLRSTPAD, 203},
        {DB_MCELL_HWCLOCK, 507},   {DB_MCELL_ZEBXBIPAD, 16},  {DB_MCELL_PLLINPAD, 201},
        {DB_MCELL_VCC, 0},         {DB_MCELL_GND, 0},         {DB_MCELL_PROG, 0},
        {DB_MCELL_ZEB, 0},         {DB_MCELL_ZEBINPAD, 0},    {DB_MCELL_ZEBOUTPAD, 0},
        {DB_MCELL_ZEBBIPAD, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mcellType);
        EXPECT_EQ(dbqMcellTypeMainMportType(c.mcellType), c.main);
        // Type 0 has no row, so looking its cell up again would return 0 and never match the cell
        // asked about.
        if (c.main) {
            EXPECT_EQ(dbgMportTypeMcellType((int32_t)c.main), c.mcellType);
        }
    }
    // Having rows does not give a cell a main port: RAM has 137 rows and is still refused. The
    // element type is spelled out because a plain braced list needs one common type, and 0u and
    // 38u stand beside the cell constants.
    for (uint32_t mcellType : std::initializer_list<uint32_t>{DB_MCELL_RESERVED, DB_MCELL_RAM, DB_MCELL_ZEBVCC, DB_MCELL_ZEBGND,
                               DB_MCELL_PLL, DB_MCELL_PLL2, DB_MCELL_HSCKMUX, DB_MCELL_PLLMUX,
                               DB_MCELL_MULVANE, DB_MCELL_SERDES, DB_MCELL_ZEBXXIN,
                               DB_MCELL_ZEBXXOUT, DB_MCELL_ZEBXCLKXIN, DB_MCELL_MIPS,
                               DB_MCELL_MIPS2, 0u, 38u}) {
        SCOPED_TRACE(mcellType);
        EXPECT_UT_EXIT(dbqMcellTypeMainMportType(mcellType), "dbqCellMainMportType: unknown cell type");
    }
}

TEST(Mports, TieOffOfUnconnectedInputs)
{
    // Both sets hold for KX_ORLEND1 only; the inner loop below expects no tie-off under the other
    // families tried. No type is in both sets, so the order in which they are consulted does not
    // matter.
    const std::set<int32_t> vcc = {189, 193, 197, 235, 313, 314, 419, 453, 458, 466};
    const std::set<int32_t> gnd = {196, 200, 234, 305, 306, 390, 441, 442, 449};
    // Starts at -1 and ends at 510 so that unknown types are covered: they must yield DB_TIE_NONE
    // and not end the program.
    for (int32_t t = -1; t <= DB_MAX_MPORT_TYPE + 1; t++) {
        SCOPED_TRACE(t);
        uint32_t expected = vcc.count(t) ? DB_TIE_VCC : gnd.count(t) ? DB_TIE_GND : DB_TIE_NONE;
        EXPECT_EQ(dbgMportTypeTieOff(t, KX_ORLEND1), expected);
        for (uint32_t family : {KX_ZEB, KX_TARROX_3L, KX_TARROX_4, KX_TARROX_1})
            EXPECT_EQ(dbgMportTypeTieOff(t, family), (uint32_t)DB_TIE_NONE);
    }
    // These two checks bypass the sets, so an edit to the sets cannot carry the expected value of
    // 441 or 454 along with it.
    EXPECT_EQ(dbgMportTypeTieOff(441, KX_ORLEND1), (uint32_t)DB_TIE_GND);
    EXPECT_EQ(dbgMportTypeTieOff(454, KX_ORLEND1), (uint32_t)DB_TIE_NONE);
}

/* Splits "WD12" into "WD" and "12"; digits is empty when there are none. */
static void splitRun(const char *name, std::string &stem, std::string &digits)
{
    // Walks back from the end over trailing digits only: for "WD12" i goes from 4 to 2, leaving
    // "WD" and "12". Digits further inside stay in the stem, so "Q2Z" comes back whole with no
    // digits. A name made of digits alone would get an empty stem.
    size_t n = std::strlen(name), i = n;
    while (i > 0 && std::isdigit((unsigned char)name[i - 1])) i--;
    stem.assign(name, i);
    digits.assign(name + i, n - i);
}

TEST(Mports, RamInternalAndFFZMappings)
{
    EXPECT_EQ(dbgRamInternalMportType(286), 339u); /* RA1 -> RARI1, not RAI1 */

    // Read addresses break the pattern of appending I: RA goes to RARI, while RAI is a separate
    // run of ports, with RAI1 at 329 and RARI1 at 339. RE and WE carry no index and work with
    // empty digits.
    const std::map<std::string, std::string> internalStem = {
        {"WD", "WDI"}, {"RA", "RARI"}, {"WA", "WAI"}, {"RE", "REI"}, {"WE", "WEI"}};
    auto rows = rowsByType();
    for (int32_t t = -1; t <= DB_MAX_MPORT_TYPE + 1; t++) {
        SCOPED_TRACE(t);
        // Declared inside the loop so that a type without a row starts with an empty stem, which
        // matches no entry and leads to the expected 0.
        std::string stem, digits;
        auto it = rows.find(t);
        if (it != rows.end()) splitRun(it->second->name, stem, digits);

        /* External RAM ports map to the internal port of the same index. */
        uint32_t internal = dbgRamInternalMportType(t);
        bool ram = it != rows.end() && it->second->mcellType == DB_MCELL_RAM;
        if (ram && internalStem.count(stem)) {
            std::string expected = internalStem.at(stem) + digits;
            // For type 286 the name RA1 splits into RA and 1, giving RARI1. If the mapping wrongly
            // returned 0, the name would be null and the comparison would fail without reading it.
            EXPECT_STREQ(dbgMportTypeName((int32_t)internal), expected.c_str());
            EXPECT_EQ(dbgMportTypeMcellType((int32_t)internal), (uint32_t)DB_MCELL_RAM);
            EXPECT_TRUE(dbtIsRamIMportType((int32_t)internal));
        } else {
            EXPECT_EQ(internal, 0u);
        }

        /* ADDBUFn maps to FFZn. */
        uint32_t ffz = dbgMulvaneFFZMportType(t);
        bool mulvane = it != rows.end() && it->second->mcellType == DB_MCELL_MULVANE;
        if (mulvane && stem == "ADDBUF") {
            // The index must survive the mapping, so comparing the full name catches a shift by
            // one that a check of the class alone would let through.
            EXPECT_STREQ(dbgMportTypeName((int32_t)ffz), ("FFZ" + digits).c_str());
        } else {
            EXPECT_EQ(ffz, 0u);
        }
    }
}

/* A row described by its master cell and name, for the classifier checks. */
struct Port {
    uint32_t cell;
    // name is the table's spelling; stem and digits come from splitRun and must be filled before
    // run() is used.
    std::string name, stem, digits;

    bool is(uint32_t c, std::initializer_list<const char *> names) const
    {
        // The cell is compared first because port names repeat between cells, IP and A1 among
        // them. The name comparison that follows is exact in case, unlike the lookup by name, so
        // zebxxclkpad has to be written in lower case.
        if (cell != c) return false;
        for (const char *n : names)
            if (name == n) return true;
        return false;
    }
    /* One of the numbered ports stem0, stem1, ... of the cell. */
    bool run(uint32_t c, const char *s) const { return cell == c && !digits.empty() && stem == s; }
};

static bool ramExternal(const Port &p)
{
    // Whole stems are compared, so WDI ports do not count as WD. RE and WE have no digits and need
    // the exact list. The RamI classifier expects precisely the RAM ports rejected here, so a new
    // external port has to be added to this list or it counts as internal.
    return p.run(DB_MCELL_RAM, "RD") || p.run(DB_MCELL_RAM, "WD") || p.run(DB_MCELL_RAM, "RA") ||
           p.run(DB_MCELL_RAM, "WA") ||
           p.is(DB_MCELL_RAM, {"RCLK", "WCLK", "HWRCLK", "HWWCLK", "RE", "WE", "MODE0", "MODE1",
                               "HWRCENB", "HWWCENB", "ASYNCRD"});
}

static bool mulvaneRun(const Port &p, std::initializer_list<const char *> stems)
{
    // True for numbered ports only. CIN, CLK and the SEL ports have no digits and are matched by
    // full name instead. The stem A accepts A13 but not ADDZ ports.
    for (const char *s : stems)
        if (p.run(DB_MCELL_MULVANE, s)) return true;
    return false;
}

static bool cellClk(const Port &p)
{
    // Used for two classifiers: CellClk expects exactly these ports, and Clk expects them together
    // with the clocks of RAM and MULVANE.
    return p.is(DB_MCELL_LOGIC, {"DCLK", "QC"}) || p.is(DB_MCELL_BIDIR, {"HWCLK", "IQC", "IC"}) ||
           p.is(DB_MCELL_INPUT, {"IC"}) || p.is(DB_MCELL_CLOCK, {"IQC"});
}

static bool ioInput(const Port &p)
{
    // CLOCKB, INPUT and HWCLOCK count with all their ports, so OP of HWCLOCK is an input here
    // although OP of CLOCK is left out.
    return p.cell == DB_MCELL_CLOCKB || p.cell == DB_MCELL_INPUT || p.cell == DB_MCELL_HWCLOCK ||
           (p.cell == DB_MCELL_CLOCK && p.name != "OP") ||
           p.is(DB_MCELL_BIDIR, {"I1", "I2", "IE", "IZ", "IZI", "IP", "IQE", "IR", "IQ", "ID", "IC"});
}

static bool logicQZtoO0(const Port &p)
{
    // Defined by exclusion: a port added to LOGIC is expected to be in this class unless its name
    // joins the list.
    return p.cell == DB_MCELL_LOGIC &&
           !p.is(DB_MCELL_LOGIC, {"PS", "PP", "DCLK", "CLKSEL", "RST", "QCI", "QRI", "Q2D", "Q2Z"});
}

TEST(Mports, ClassifiersAgreeWithPortNames)
{
    const uint32_t M = DB_MCELL_MULVANE;
    struct Classifier {
        const char *name;
        bool (*test)(int32_t);
        // A std::function is needed because a lambda with a capture, as in those that use M, does
        // not convert to a plain function pointer.
        std::function<bool(const Port &)> expected;
    } classifiers[] = {
        {"RamRd", dbtIsRamRdMportType, [](const Port &p) { return p.run(DB_MCELL_RAM, "RD"); }},
        {"RamWd", dbtIsRamWdMportType, [](const Port &p) { return p.run(DB_MCELL_RAM, "WD"); }},
        {"RamRa", dbtIsRamRaMportType, [](const Port &p) { return p.run(DB_MCELL_RAM, "RA"); }},
        {"RamWa", dbtIsRamWaMportType, [](const Port &p) { return p.run(DB_MCELL_RAM, "WA"); }},
        {"RamClk", dbtIsRamClkMportType,
         [](const Port &p) { return p.is(DB_MCELL_RAM, {"RCLK", "WCLK", "HWRCLK", "HWWCLK"}); }},
        {"RamEn", dbtIsRamEnMportType, [](const Port &p) { return p.is(DB_MCELL_RAM, {"RE", "WE"}); }},
        {"RamMode", dbtIsRamModeMportType,
         [](const Port &p) {
             return p.is(DB_MCELL_RAM, {"MODE0", "MODE1", "HWRCENB", "HWWCENB", "ASYNCRD"});
         }},
        {"Ram", dbtIsRamMportType, ramExternal},
        {"RamI", dbtIsRamIMportType,
         [](const Port &p) { return p.cell == DB_MCELL_RAM && !ramExternal(p); }},
        {"MulvaneSel", dbtIsMulvaneSelMportType,
         [=](const Port &p) { return p.is(M, {"SELA", "SELB", "SELC", "SELD"}); }},
        {"MulvaneFFZ", dbtIsMulvaneFFZMportType, [](const Port &p) { return mulvaneRun(p, {"FFZ"}); }},
        {"MulvaneAddBuf", dbtIsMulvaneAddBufMportType,
         [](const Port &p) { return mulvaneRun(p, {"ADDBUF"}); }},
        {"MulvaneAddZ", dbtIsMulvaneAddZMportType, [](const Port &p) { return mulvaneRun(p, {"ADDZ"}); }},
        {"MulvaneAddInB", dbtIsMulvaneAddInBMportType,
         [](const Port &p) { return mulvaneRun(p, {"ADDINB"}); }},
        {"MulvaneAddInA", dbtIsMulvaneAddInAMportType,
         [](const Port &p) { return mulvaneRun(p, {"ADDINA"}); }},
        {"MulvaneAddIn", dbtIsMulvaneAddInMportType,
         [=](const Port &p) { return mulvaneRun(p, {"ADDINB", "ADDINA"}) || p.is(M, {"CIN"}); }},
        {"MulvaneMultBuf", dbtIsMulvaneMultBufMportType,
         [](const Port &p) { return mulvaneRun(p, {"MULTBUF"}); }},
        {"MulvaneMultZ", dbtIsMulvaneMultZMportType, [](const Port &p) { return mulvaneRun(p, {"MULTZ"}); }},
        {"MulvaneInternal", dbtIsMulvaneInternalMportType,
         [](const Port &p) {
             return mulvaneRun(p, {"FFZ", "ADDBUF", "ADDZ", "ADDINB", "ADDINA", "MULTBUF", "MULTZ"});
         }},
        {"MulvaneArith", dbtIsMulvaneArithMportType,
         [=](const Port &p) {
             // Differs from the internal class above in two ways: the four SEL ports are in and
             // the FFZ ports are out.
             return p.is(M, {"SELA", "SELB", "SELC", "SELD"}) ||
                    mulvaneRun(p, {"ADDBUF", "ADDZ", "ADDINB", "ADDINA", "MULTBUF", "MULTZ"});
         }},
        {"MulvaneOut", dbtIsMulvaneOutMportType, [](const Port &p) { return mulvaneRun(p, {"OUT"}); }},
        {"MulvaneS", dbtIsMulvaneSMportType, [=](const Port &p) { return p.is(M, {"S1", "S2", "S3"}); }},
        {"MulvaneIn", dbtIsMulvaneInMportType,
         [=](const Port &p) { return p.is(M, {"CIN"}) || mulvaneRun(p, {"A", "B"}); }},
        {"MulvaneA", dbtIsMulvaneAMportType,
         [=](const Port &p) { return mulvaneRun(p, {"A"}) || p.is(M, {"SIGN1", "SIGN2"}); }},
        {"MulvaneClk", dbtIsMulvaneClkMportType, [=](const Port &p) { return p.is(M, {"CLK"}); }},
        {"PLLOut", dbtIsPLLOutMportType,
         [](const Port &p) {
             return p.is(DB_MCELL_PLL, {"LD", "PLLOUT"}) || p.is(DB_MCELL_PLL2, {"LD", "PLLOUT"});
         }},
        {"PLLIn", dbtIsPLLInMportType,
         [](const Port &p) {
             // PLLIn and PLLOut together do not cover their cells: S4 of PLL and FD2 of PLL2 have
             // rows but belong to neither class.
             return p.is(DB_MCELL_PLL, {"PLLRST", "PLLIN", "S1", "S2", "S3"}) ||
                    p.is(DB_MCELL_PLL2, {"PLLRST", "PLLIN", "M0", "M1", "FD0", "FD1", "PS0", "PS1",
                                         "PS2", "PS3"});
         }},
        {"CellClk", dbtIsCellClkMportType, cellClk},
        {"Clk", dbtIsClkMportType,
         [=](const Port &p) {
             return cellClk(p) || p.is(DB_MCELL_RAM, {"RCLK", "WCLK", "HWRCLK", "HWWCLK"}) ||
                    p.is(M, {"CLK"});
         }},
        {"SetReset", dbtIsSetResetMportType,
         [](const Port &p) {
             return p.is(DB_MCELL_LOGIC, {"QS", "QR"}) || p.is(DB_MCELL_BIDIR, {"IQR", "IR"}) ||
                    p.is(DB_MCELL_INPUT, {"IR"}) || p.is(DB_MCELL_CLOCK, {"IR"});
         }},
        {"FFData", dbtIsFFDataMportType,
         [](const Port &p) {
             // The classes may overlap: ID of BIDIR is flip-flop data here and also an input for
             // IOInput.
             return p.is(DB_MCELL_LOGIC, {"Q2D", "QD"}) || p.is(DB_MCELL_BIDIR, {"INMUXZ", "ID", "OQI"}) ||
                    p.is(DB_MCELL_INPUT, {"ID"}) || p.is(DB_MCELL_CLOCK, {"ID"});
         }},
        {"FFOut", dbtIsFFOutMportType,
         [](const Port &p) {
             return p.is(DB_MCELL_LOGIC, {"Q2Z", "QZ"}) ||
                    p.is(DB_MCELL_BIDIR, {"ENABLEFF", "OUTFF", "IQQ", "IQ", "OQQ"}) ||
                    p.is(DB_MCELL_INPUT, {"IQ"}) || p.is(DB_MCELL_CLOCK, {"IQ"});
         }},
        {"Logic", dbtIsLogicMportType, logicQZtoO0},
        {"IOInput", dbtIsIOInputMportType, ioInput},
        {"Listed", dbtIsListedMportType,
         [](const Port &p) {
             // Built from the predicates of Ram, Logic and IOInput, so a change to one of those
             // helpers moves this expectation too. Internal RAM ports stay out, while HSCK counts
             // with every port.
             return ramExternal(p) || logicQZtoO0(p) || ioInput(p) || p.is(DB_MCELL_ZEBXCLKIN, {"IZ"}) ||
                    p.is(DB_MCELL_ZEBXIN, {"IZ"}) || p.is(DB_MCELL_ZEBXOUT, {"I1"}) ||
                    p.cell == DB_MCELL_HSCK;
         }},
        {"Serdes", dbtIsSerdesMportType, [](const Port &p) { return p.cell == DB_MCELL_SERDES; }},
        {"SerdesPad", dbtIsSerdesPadMportType,
         [](const Port &p) { return p.is(DB_MCELL_SERDES, {"zebxxclkpad", "zebxxbidir"}); }},
        {"SerdesClkOut", dbtIsSerdesClkOutMportType,
         [](const Port &p) { return p.is(DB_MCELL_SERDES, {"zebxxclkout"}); }},
    };

    auto rows = rowsByType();
    for (const Classifier &c : classifiers) {
        SCOPED_TRACE(c.name);
        int hits = 0;
        for (int32_t t = -1; t <= DB_MAX_MPORT_TYPE + 1; t++) {
            auto it = rows.find(t);
            // Stays false for types without a row, so each classifier must also reject -1, 0, 232
            // and 510.
            bool expected = false;
            if (it != rows.end()) {
                Port p{it->second->mcellType, it->second->name, "", ""};
                splitRun(p.name.c_str(), p.stem, p.digits);
                expected = c.expected(p);
            }
            EXPECT_EQ(c.test(t), expected) << t;
            hits += expected;
        }
        // Guards against a check that proves nothing: a misspelt port name in a predicate would
        // match no row, and a classifier that always says false would then agree with it.
        EXPECT_GT(hits, 0);
    }

    /* The operations that share a set agree on every type. */
    for (int32_t t = -1; t <= DB_MAX_MPORT_TYPE + 1; t++) {
        // The second function of each pair was compared with the port names above, so agreement on
        // the whole sweep carries that result over to the first.
        EXPECT_EQ(dbtIsClockMportType(t), dbtIsClkMportType(t)) << t;
        EXPECT_EQ(dbtIsMipsPadMportType(t), dbtIsSerdesPadMportType(t)) << t;
    }
}

TEST(Mports, FlaggedValues)
{
    // Each accepted value has both its neighbours in the list below, such as 26 and 28 around 27,
    // so a test for a range instead of single values would fail.
    for (uint16_t v : {27, 168, 172, 177}) EXPECT_TRUE(dbtIsFlaggedValue(v)) << v;
    for (uint16_t v : {0, 26, 28, 167, 169, 171, 173, 176, 178, 65535}) EXPECT_FALSE(dbtIsFlaggedValue(v)) << v;
}
