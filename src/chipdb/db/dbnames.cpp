/*
** dbnames.cpp -- the device-model name tables and the lookups over them.
**
** Each table is searched from its first row; the first matching row wins.
** Duplicate rows are kept as they stand.
*/
#include "db/dbnames.h"

#include <cstring>

#include "db/dbmain.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"

// Keeps the fixed tables that tie names to numeric codes for wire types, packages, parts, mcells,
// IO standards and slews, and searches them row by row. Table names are compared through dbNameIs,
// and a name lookup that finds no row returns 0. Links are resolved in stages: two wire types
// become two classes, the pair of classes gives a link type, and that type is sought in the list
// starting at dbMainBlock.MlinkFirst. A part name is resolved through its "PartType" attribute
// when it has one, else through the name table, and the part type then falls into a family range.
constexpr dbWireTypeRow dbWireTypeRows[DB_NUM_WIRE_TYPE_ROWS] = {
    {"HSHORT", DB_WIRE_HSHORT},
    {"HEXP", DB_WIRE_HEXP},
    {"HEXL", DB_WIRE_HEXL},
    {"HLOGL", DB_WIRE_HLOGL},
    {"HLIN", DB_WIRE_HLIN},
    {"HLOUT", DB_WIRE_HLOUT},
    {"HRHARD", DB_WIRE_HRHARD},
    {"HSHIFT", DB_WIRE_HSHIFT},
    {"VUP", DB_WIRE_VUP},
    {"VDOWN", DB_WIRE_VDOWN},
    {"VEXP", DB_WIRE_VEXP},
    {"VEXL", DB_WIRE_VEXL},
    {"VCLOCK", DB_WIRE_VCLOCK},
    {"VCLOCK2", DB_WIRE_VCLOCK2},
    {"HCLOCK2", DB_WIRE_HCLOCK2},
    {"VMID", DB_WIRE_VMID},
    {"HVCC", DB_WIRE_HVCC},
    {"HGND", DB_WIRE_HGND},
    {"VVCC", DB_WIRE_VVCC},
    {"VGND", DB_WIRE_VGND},
    {"HQUAD", DB_WIRE_HQUAD},
    {"VQUAD", DB_WIRE_VQUAD},
    {"HLEFT", DB_WIRE_HLEFT},
    {"HDUAL", DB_WIRE_HDUAL},
    {"HIOIN", DB_WIRE_HIOIN},
    {"HIOOUT", DB_WIRE_HIOOUT},
    {"HIOCLK", DB_WIRE_HIOCLK},
    {"VIOIN", DB_WIRE_VIOIN},
    {"VIOOUT", DB_WIRE_VIOOUT},
    {"VIOCLK", DB_WIRE_VIOCLK},
    {"HSCK", DB_WIRE_HSCK},
    {"VSCK", DB_WIRE_VSCK},
    {"HROM", DB_WIRE_HROM},
    {"VIOCONTROL", DB_WIRE_VIOCONTROL},
    {"HIOCONTROL", DB_WIRE_HIOCONTROL},
    {"VDCLOCK", DB_WIRE_VDCLOCK},
    {"HDCLOCK", DB_WIRE_HDCLOCK},
    {"VLOCKD", DB_WIRE_VLOCKD},
    {"HLOCKD", DB_WIRE_HLOCKD},
    {"HPLLCFG", DB_WIRE_HPLLCFG},
    {"HTIE", DB_WIRE_HTIE},
    {"VTIE", DB_WIRE_VTIE},
    {"VIOCSIDE", DB_WIRE_VIOCSIDE},
    {"HIOCSIDE", DB_WIRE_HIOCSIDE},
    {"RVE", DB_WIRE_RVE},
};

/* Wire types that take no part in routing. */
static const uint32_t dbUnroutableWireTypes[] = {
    0, DB_WIRE_VDOWN, DB_WIRE_VEXL, DB_WIRE_VCLOCK, DB_WIRE_VMID,
    DB_WIRE_HVCC, DB_WIRE_HGND, DB_WIRE_VVCC,
};

/*
** Link classes of the wire types that take programmable links, and the
** link type of each pair of classes (either order).
*/
enum dbLinkClass : uint8_t {
    // Must stay the first enumerator: its value 0 is what an entry of dbLinkClassOfWireType gets
    // when no initializer is written for it.
    DB_LC_NONE,
    DB_LC_S,   /* HSHORT */
    DB_LC_E,   /* HEXP, HEXL */
    DB_LC_L,   /* HLOGL, HLIN, HLOUT */
    DB_LC_Q,   /* HQUAD */
    DB_LC_U,   /* VUP, VDOWN */
    DB_LC_X,   /* VEXP, VEXL, VCLOCK */
    DB_LC_VQ   /* VQUAD */
};

// Serves as both the array size and the bound checked in dbLinkClassOf, so the two cannot drift
// apart.
#define DB_NUM_LINK_CLASS_TYPES 15 /* wire types 0 to 14 */
// Indexed directly by the number of the wire type, so the entries must stay in numeric order,
// which is not the order of dbWireTypeRows. Index 10, for example, yields DB_LC_Q.
static const dbLinkClass dbLinkClassOfWireType[DB_NUM_LINK_CLASS_TYPES] = {
    DB_LC_NONE, /* 0 */
    DB_LC_S,    /* HSHORT */
    DB_LC_E,    /* HEXP */
    DB_LC_E,    /* HEXL */
    DB_LC_L,    /* HLOGL */
    DB_LC_L,    /* HLIN */
    DB_LC_L,    /* HLOUT */
    DB_LC_NONE, /* HSHIFT */
    DB_LC_U,    /* VUP */
    DB_LC_U,    /* VDOWN */
    DB_LC_Q,    /* HQUAD */
    DB_LC_VQ,   /* VQUAD */
    DB_LC_X,    /* VEXP */
    DB_LC_X,    /* VEXL */
    DB_LC_X,    /* VCLOCK */
};

// One unordered pair of classes. A linkType of 0 must not be used in a row, since 0 is how
// dbqMlinkTypeWireTypes reports that no link exists.
struct dbLinkTypeRow {
    dbLinkClass a, b;
    uint32_t linkType;
};

// Each pair stands here once and in one order only, so the order of the rows does not affect the
// result. Pairs left out, such as E with E or U with X, take no link.
static const dbLinkTypeRow dbLinkTypeRows[] = {
    {DB_LC_S, DB_LC_S, 1},   {DB_LC_S, DB_LC_U, 2},   {DB_LC_S, DB_LC_X, 3},
    {DB_LC_S, DB_LC_VQ, 4},  {DB_LC_E, DB_LC_U, 5},   {DB_LC_E, DB_LC_X, 6},
    {DB_LC_E, DB_LC_VQ, 7},  {DB_LC_Q, DB_LC_Q, 8},   {DB_LC_Q, DB_LC_U, 9},
    {DB_LC_Q, DB_LC_VQ, 10}, {DB_LC_Q, DB_LC_X, 11},  {DB_LC_L, DB_LC_U, 12},
    {DB_LC_L, DB_LC_X, 13},  {DB_LC_L, DB_LC_VQ, 14}, {DB_LC_U, DB_LC_U, 15},
    {DB_LC_VQ, DB_LC_VQ, 16},
};

// The rows are not sorted by type, so a type cannot serve as an index. The two PQ240 rows are
// identical, so it makes no difference which one matches. The last column is 1 for the CPGA and
// PBGA packages and 0 for the others.
constexpr dbPackRow dbPackRows[DB_NUM_PACK_ROWS] = {
    {1, "PL44", "44 Pin PLCC", 44, 0},
    {2, "PL68", "68 PIN PLCC", 68, 0},
    {3, "CG68", "68 PIN CPGA", 68, 1},
    {4, "CF68", "68 PIN CQFP", 68, 0},
    {5, "CQ68", "68 PIN CQFJ", 68, 0},
    {6, "PL84", "84 PIN PLCC", 84, 0},
    {7, "CG84", "84 PIN CPGA", 84, 1},
    {8, "CQ84", "84 PIN CQFJ", 84, 0},
    {9, "CG100", "100 PIN CPGA", 100, 1},
    {10, "PF100", "100 PIN TQFP", 100, 0},
    {11, "CF100", "100 PIN CQFP", 100, 0},
    {12, "PF144", "144 PIN TQFP", 144, 0},
    {13, "CG144", "144 PIN CPGA", 144, 1},
    {14, "CF160", "160 PIN CQFP", 160, 0},
    {15, "PQ160", "160 PIN PQFP", 160, 0},
    {16, "PQ208", "208 PIN PQFP", 208, 0},
    {20, "PQ240", "240 PIN PQFP", 240, 0},
    {17, "PB256", "256 PIN PBGA", 256, 1},
    {19, "PB456", "456 PIN PBGA", 456, 1},
    {22, "PB516", "516 PIN PBGA", 516, 1},
    {18, "CF208", "208 PIN CQFP", 208, 0},
    {20, "PQ240", "240 PIN PQFP", 240, 0},
    {21, "PS484", "484 PIN PBGA", 484, 1},
    {24, "PS672", "672 PIN PBGA", 672, 1},
    {25, "PT280", "280 PIN PBGA", 280, 1},
    {23, "CG256", "256 PIN CPGA", 256, 1},
    {26, "PS680", "680 PIN PBGA", 680, 1},
    {27, "PB580", "580 PIN PBGA", 580, 1},
};

/* The other name of the "PS484" package, for its type only. */
#define DB_PACK_ALIAS "BG484"
#define DB_PACK_ALIASED "PS484"

// Several names may share one type, as t24X32B and t24X32C share 7, so a type does not lead back
// to a single name.
constexpr dbPartNameRow dbPartNameRows[DB_NUM_PART_NAME_ROWS] = {
    {"Unknown", 0},    /* never matched */
    {"t8X12", 1},      {"t8X12A", 2},     {"t8X12B", 3},     {"t12X16", 4},
    {"t12X16B", 5},    {"t16X24B", 6},    {"t24X32B", 7},    {"t24X32C", 7},
    {"KXA30B", 8},     {"KXA30", 8},      {"KXA40", 9},      {"KXA10", 11},
    {"KXA20", 10},     {"KXB30", 12},     {"KXB20", 12},     {"KXC30", 18},
    {"KXB50", 13},     {"KXB40", 13},     {"KXC50", 17},     {"KXC30", 18},
    {"KXD20-33", 19},  {"KXD20-66", 19},  {"KXD20-75", 19},  {"KXZEBC50", 21},
    {"KXC20", 20},     {"KXC40", 17},     {"KXB10", 20},     {"KXC10", 20},
    {"KXMC60", 22},    {"KXF30", 22},     {"KXF40", 22},     {"KXE40", 22},
    {"KXE30", 22},     {"KXSA60", 23},    {"KXG20SD", 23},   {"KXF05A", 24},
    {"KXF20", 24},     {"KXE20", 24},     {"KXF10", 25},     {"KXE10", 25},
    {"KXG10SD", 26},   {"KXAMX", 27},     {"KXH10M", 27},    {"KXH20M", 28},
    {"KXT_DDFP", 29},  {"KXG30", 31},     {"KXE20e", 33},
};

/* Family type of each range of part types; part types in no range have none. */
struct dbFamilyRow {
    // Both ends belong to the range; a family of one part type repeats the number, as in {3, 3}.
    uint32_t first, last; /* part types, inclusive */
    uint32_t family;
};

// The ranges do not overlap, so their order is free. Part types 0, 1, 2, 4, 14 to 16 and those
// above 35 are in no range; t12X16, with type 4, is a named part without a family.
static const dbFamilyRow dbFamilyRows[] = {
    {3, 3, KX_TARROX_1},   {5, 7, KX_TARROX_1},   {8, 11, KX_TARROX_2},
    {12, 12, KX_TARROX_3L}, {13, 13, KX_TARROX_3H}, {17, 18, KX_TARROX_4},
    {20, 20, KX_TARROX_4}, {19, 19, KX_ZEB},      {21, 21, KX_ZEB},
    {22, 35, KX_ORLEND1},
};

// Names may share a type here too: VBIDIR and BIDIR give one value, as do SERDES8CELL and
// SERDES4CELL.
constexpr dbMcellTypeRow dbMcellTypeRows[DB_NUM_MCELL_TYPE_ROWS] = {
    {"LOGIC", DB_MCELL_LOGIC},
    {"RAM", DB_MCELL_RAM},
    {"VBIDIR", DB_MCELL_BIDIR},
    {"BIDIR", DB_MCELL_BIDIR},
    {"INPUT", DB_MCELL_INPUT},
    {"ZEBXIN", DB_MCELL_ZEBXIN},
    {"ZEBXOUT", DB_MCELL_ZEBXOUT},
    {"VCC", DB_MCELL_VCC},
    {"GND", DB_MCELL_GND},
    {"CLOCK", DB_MCELL_CLOCK},
    {"CLOCKB", DB_MCELL_CLOCKB},
    {"HSCK", DB_MCELL_HSCK},
    {"ZEBXCLKIN", DB_MCELL_ZEBXCLKIN},
    {"PROG", DB_MCELL_PROG},
    {"RESERVED", DB_MCELL_RESERVED},
    {"ZEB", DB_MCELL_ZEB},
    {"ZEBINPAD", DB_MCELL_ZEBINPAD},
    {"ZEBOUTPAD", DB_MCELL_ZEBOUTPAD},
    {"ZEBBIPAD", DB_MCELL_ZEBBIPAD},
    {"ZEBVCC", DB_MCELL_ZEBVCC},
    {"ZEBGND", DB_MCELL_ZEBGND},
    {"IOCONTROL", DB_MCELL_IOCONTROL},
    {"PLL", DB_MCELL_PLL},
    {"PLL2", DB_MCELL_PLL2},
    {"PLLOUTPAD", DB_MCELL_PLLOUTPAD},
    {"PLLRSTPAD", DB_MCELL_PLLRSTPAD},
    {"PLLINPAD", DB_MCELL_PLLINPAD},
    {"HSCKMUX", DB_MCELL_HSCKMUX},
    {"PLLMUX", DB_MCELL_PLLMUX},
    {"MULVANE", DB_MCELL_MULVANE},
    {"HWCLOCK", DB_MCELL_HWCLOCK},
    {"ZEBXXIN", DB_MCELL_ZEBXXIN},
    {"ZEBXXOUT", DB_MCELL_ZEBXXOUT},
    {"ZEBXCLKXIN", DB_MCELL_ZEBXCLKXIN},
    {"ZEBXBIPAD", DB_MCELL_ZEBXBIPAD},
    {"SERDES8CELL", DB_MCELL_SERDES},
    {"SERDES4CELL", DB_MCELL_SERDES},
    {"MIPS", DB_MCELL_MIPS},
    {"MIPS2", DB_MCELL_MIPS2},
};

/* Every row of the sized tables is filled. */
static_assert(dbWireTypeRows[DB_NUM_WIRE_TYPE_ROWS - 1].name != nullptr);
// A count larger than the number of rows written would leave zeroed rows at the end, whose null
// names would reach the string comparison. Too many rows already fail to compile, so checking the
// last row is enough.
static_assert(dbPackRows[DB_NUM_PACK_ROWS - 1].code != nullptr);
static_assert(dbPartNameRows[DB_NUM_PART_NAME_ROWS - 1].name != nullptr);
static_assert(dbMcellTypeRows[DB_NUM_MCELL_TYPE_ROWS - 1].name != nullptr);

struct dbCodeNameRow {
    const char *name;
    uint32_t value;
};

/* IO standards by value and by name ("DEFAULT" reads back as 0 either way). */
static const dbCodeNameRow dbIOStandardRows[] = {
    {"DEFAULT", DB_IO_DEFAULT}, {"LVTTL", DB_IO_LVTTL}, {"PCI", DB_IO_PCI},
    {"LVCMOS2", DB_IO_LVCMOS2}, {"GTL", DB_IO_GTL},     {"SSTL3", DB_IO_SSTL3},
    {"SSTL2", DB_IO_SSTL2},
};

static const dbCodeNameRow dbSlewRows[] = {
    {"SLOW", DB_SLEW_SLOW},
    {"FAST", DB_SLEW_FAST},
};

#define DB_COUNT(table) (sizeof(table) / sizeof((table)[0]))

/* True when name matches text without regard to case; a null name matches nothing. */
static bool dbNameIs(const char *name, const char *text)
{
    return name && utStricmp(name, text) == 0;
}

// Returns 0 for a null or unknown name, a value that dbtWireTypeIsRoutable reports as not
// routable.
uint32_t dbqWireTypeName(const char *name)
{
    for (const dbWireTypeRow &row : dbWireTypeRows)
        if (dbNameIs(name, row.name)) return row.type;
    return 0;
}

// The result points to a string literal, so it stays valid and must not be freed. It is null when
// no row has this type, which callers must check before using it as text.
const char *dbgWireTypeName(uint32_t wireType)
{
    for (const dbWireTypeRow &row : dbWireTypeRows)
        if (row.type == wireType) return row.name;
    return nullptr;
}

// Works by exclusion: a number that is not a wire type at all still counts as routable unless it
// is in the list, so callers must pass a known type.
bool dbtWireTypeIsRoutable(uint32_t wireType)
{
    for (uint32_t t : dbUnroutableWireTypes)
        if (t == wireType) return false;
    return true;
}

static dbLinkClass dbLinkClassOf(int32_t wireType)
{
    // The parameter is signed, so negative values have to be refused as well as those from 15 up;
    // either would read outside the array.
    if (wireType < 0 || wireType >= DB_NUM_LINK_CLASS_TYPES) return DB_LC_NONE;
    return dbLinkClassOfWireType[wireType];
}

// Wire types 1 and 8 have classes S and U and give link type 2, in either order. Types 2 and 3 are
// both of class E, a pair without a row, and give 0.
uint32_t dbqMlinkTypeWireTypes(int32_t wireType1, int32_t wireType2)
{
    dbLinkClass a = dbLinkClassOf(wireType1), b = dbLinkClassOf(wireType2);
    // No row holds DB_LC_NONE, so this only spares the scan; the result would be 0 without it too.
    if (a == DB_LC_NONE || b == DB_LC_NONE) return 0;
    for (const dbLinkTypeRow &row : dbLinkTypeRows)
        if ((row.a == a && row.b == b) || (row.a == b && row.b == a)) return row.linkType;
    return 0;
}

// Walks the linked list of mlinks and returns the first one of this type, or db0Mlink when the
// list is empty or has none.
uint16_t dbqMlinkType(uint32_t linkType)
{
    for (uint16_t m = dbMainBlock.MlinkFirst; m != db0Mlink; m = dbnMlink_(m))
        if (dbgMlinkType(m) == linkType) return m;
    return db0Mlink;
}

uint16_t dbqMlinkWireTypeWireType(int32_t wireType1, int32_t wireType2)
{
    uint32_t linkType = dbqMlinkTypeWireTypes(wireType1, wireType2);
    // 0 means that the pair takes no link. Searching on with it could return an mlink whose own
    // type happens to be 0.
    if (linkType == 0) return db0Mlink;
    return dbqMlinkType(linkType);
}

uint32_t dbqPackTypePackName(const char *code)
{
    // "BG484" is the code of no row, so without this flag it would be unknown; with it the PS484
    // row matches and 21 is returned. The row test can use plain strcmp because both of its
    // strings are spelled in this file.
    bool alias = dbNameIs(code, DB_PACK_ALIAS);
    for (const dbPackRow &row : dbPackRows)
        if (dbNameIs(code, row.code) || (alias && strcmp(row.code, DB_PACK_ALIASED) == 0))
            return row.type;
    return 0;
}

// The alias is not tried here, so "BG484" gives 0 pins. The largest count in the table is 680,
// which fits the narrower return type.
int16_t dbqPackPinsPackName(const char *code)
{
    for (const dbPackRow &row : dbPackRows)
        if (dbNameIs(code, row.code)) return (int16_t)row.pins;
    return 0;
}

// 0 stands both for a package that is no grid and for an unknown code; dbqPackTypePackName tells
// the two apart, except for the alias.
uint8_t dbqPackIsGridPackName(const char *code)
{
    for (const dbPackRow &row : dbPackRows)
        if (dbNameIs(code, row.code)) return row.isGrid;
    return 0;
}

uint16_t dbqPartTypeTableName(const char *name)
{
    // Starts at 1 to pass over the "Unknown" row; that name ends up as 0 all the same, through the
    // final return.
    for (uint32_t i = 1; i < DB_NUM_PART_NAME_ROWS; i++)
        if (dbNameIs(name, dbPartNameRows[i].name)) return dbPartNameRows[i].type;
    return 0;
}

uint16_t dbqPartTypePartName(const char *partName)
{
    GdResult attr = gdGetAttr(partName, "PartType");
    // The part name itself is looked up only when the attribute is absent. An attribute whose text
    // is not in the table gives 0 and a debug message, with no second try by part name.
    if (!gdFound(attr)) return dbqPartTypeTableName(partName);
    char text[GD_VALUE_SIZE];
    gdStringVal(attr, text);
    uint16_t type = dbqPartTypeTableName(text);
    if (type == 0)
        utLogDebug("dbqPartTypePartName : Attribute 'partType' (%s) is found in parts.dat, "
                   "but it is not found in db.h",
                   text);
    return type;
}

// Reads the same ranges as dbqFamilyTypePartType, so a true result here means that call will find
// a family. Ask this first when the part type may have none.
bool dbtPartTypeHasFamily(uint32_t partType)
{
    for (const dbFamilyRow &row : dbFamilyRows)
        if (partType >= row.first && partType <= row.last) return true;
    return false;
}

// Part type 19 lies in {19, 19} and gives KX_ZEB, while its neighbours 18 and 20 give KX_TARROX_4.
// A part type outside the ranges ends the program instead of returning a value.
uint32_t dbqFamilyTypePartType(uint32_t partType)
{
    for (const dbFamilyRow &row : dbFamilyRows)
        if (partType >= row.first && partType <= row.last) return row.family;
    utExit("dbqFamilyTypePartType: Unknown partType");
}

uint32_t dbqMcellTypeName(const char *name)
{
    for (const dbMcellTypeRow &row : dbMcellTypeRows)
        if (dbNameIs(name, row.name)) return row.type;
    return 0;
}

// An unknown or null name gives 0, just as "DEFAULT" does, so a misspelled standard cannot be told
// from the default by the result.
uint32_t dbqIOStandardName(const char *name)
{
    for (const dbCodeNameRow &row : dbIOStandardRows)
        if (dbNameIs(name, row.name)) return row.value;
    return 0;
}

// The buffer must have room for DB_IO_NAME_SIZE bytes, the limit passed to utSnprintf. A value
// without a row ends the program.
void dbgIOStandardName(char *buffer, uint32_t standard)
{
    for (const dbCodeNameRow &row : dbIOStandardRows)
        if (row.value == standard) {
            utSnprintf(buffer, DB_IO_NAME_SIZE, "%s", row.name);
            return;
        }
    utExit("Unknown IO Standard");
}

uint32_t dbqSlewName(const char *name)
{
    for (const dbCodeNameRow &row : dbSlewRows)
        if (dbNameIs(name, row.name)) return row.value;
    return 0;
}

// Has the same buffer requirement as dbgIOStandardName, but a value without a row is reported
// through utError, and nothing is written to the buffer here.
void dbgSlewName(char *buffer, uint32_t slew)
{
    for (const dbCodeNameRow &row : dbSlewRows)
        if (row.value == slew) {
            utSnprintf(buffer, DB_IO_NAME_SIZE, "%s", row.name);
            return;
        }
    utError("Unknown SLEW type");
}

uint32_t dbqSbitTypeLetter(int8_t letter)
{
    // strchr also finds the terminating zero of a string, so a letter of 0 would pass as a valid
    // position; testing it first sends it to the error exit. Unlike the name lookups, this match
    // depends on case.
    const char *at = letter ? strchr(DB_SBIT_LETTERS, letter) : nullptr;
    if (!at) utExit("Bad sbit letter: '%c'", (char)letter);
    // Types count from 1: the first letter of DB_SBIT_LETTERS gives 1 and the third gives 3. The
    // order of the letters in that string therefore fixes the type numbers.
    return (uint32_t)(at - DB_SBIT_LETTERS) + 1;
}
