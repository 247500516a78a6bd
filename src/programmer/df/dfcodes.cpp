/*
** dfcodes.cpp -- set-up codes and the adapter table (dfcodes.h).
*/
#include "df/dfcodes.h"

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfquery.h"

/* A (type, code) pair of a code map; maps are searched from the start. */
struct dfCodePair {
    uint8_t type; /* base type */
    uint8_t code; /* code sent */
};

// In all three maps the pairs are written out because codes do not simply follow the types: here
// type 7 is sent as 1 and type 1 as 7. No pair uses code 0, which leaves 0 free to mean "no code".
static const dfCodePair dfFamilyCodes[] = {{7, 1}, {6, 2}, {3, 3}, {5, 4}, {4, 5}, {2, 6}, {1, 7}};
// Types 14 to 16, 21, 26 and 29 have no pair, so they look up as 0. Types 19 and 20 cross over: 20
// gives 19 and 19 gives 20.
static const dfCodePair dfPartCodes[] = {
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},
    {10, 10}, {11, 11}, {12, 12}, {13, 13}, {20, 19}, {18, 18}, {17, 17}, {19, 20}, {22, 21},
    {23, 22}, {24, 23}, {25, 24}, {27, 25}, {28, 26}, {31, 27}, {33, 28}, {30, 29}, {32, 30},
    {34, 31}, {35, 32}};
// Each type is its own code except 21 and 22, which are swapped.
static const dfCodePair dfPackCodes[] = {
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},
    {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18},
    {19, 19}, {20, 20}, {21, 22}, {23, 23}, {22, 21}, {24, 24}, {25, 25}, {26, 26}};

struct dfCodeTable {
    const dfCodePair *pairs;
    uint8_t count;
};
// Needs the array itself, since on a pointer the sizeof quotient would not be the number of pairs.
#define DF_CODES(t) {t, sizeof t / sizeof *t}
// Indexed directly by dfCodeMap, so the rows must stay in the order of its values.
static const dfCodeTable dfCodeMaps[] = {DF_CODES(dfFamilyCodes), DF_CODES(dfPartCodes), DF_CODES(dfPackCodes)};

// The first matching pair wins and a type without one gives 0. map is not range-checked. type is
// compared at full width, so 257 does not match 1.
uint8_t dfCodeOfType(dfCodeMap map, uint32_t type)
{
    const dfCodeTable &t = dfCodeMaps[map];
    for (uint8_t i = 0; i < t.count; i++)
        if (t.pairs[i].type == type) return t.pairs[i].code;
    return 0;
}

uint8_t dfFamilyCode(void) { return dfCodeOfType(dfFamilyCodeMap, dfFamilyBaseType()); }
uint8_t dfPartCode(void) { return dfCodeOfType(dfPartCodeMap, dfPartBaseType()); }
uint8_t dfPackCode(void) { return dfCodeOfType(dfPackCodeMap, dfPackType()); }

/* The adapters the programmers carry: id, name, sockets. */
struct dfAdapterRow {
    uint8_t id;       /* Prog.AdapterId */
    const char *name; /* shown name; null for adapter 43, named by board */
    uint8_t sockets;  /* sockets behind it */
};
// Ids have gaps (13 to 31 are unused), so rows are found by id, not by position.
static const dfAdapterRow dfAdapters[] = {
    {0, "KD-PQ208", 1},      {1, "KD-PF100144", 1},         {2, "KD-PL6884", 1},
    {3, "KD-CG6884", 1},     {4, "KD-PL44", 1},             {5, "KD-PB256", 1},
    {6, "KD-MR-PQ208", 4},   {7, "(no adapter attached)", 0}, {8, "KD-MR-PF144", 4},
    {9, "KA-MR-PQ208", 4},
    {10, "KA-MR-PF144", 4},  {11, "KA-MR-PL84", 4},         {12, "KA-MR-PF100", 4},
    {32, "KA-PQ208", 1},     {33, "KD-CFCG", 1},            {34, "KA-PF100144/CF100", 1},
    {35, "KA-PB256", 1},     {36, "KA-PL6884", 1},          {37, "KA-PB456", 1},
    {38, "KA-PQ240", 1},     {39, "KA-PQ208A/CF208", 1},    {40, "KA-PL6884A", 1},
    {41, "KA-PS484", 1},     {42, "KE-PB516", 1},           {43, nullptr, 1},
    {44, "KA-CG-84-144-256", 1},
};
/* Names of adapter 43 by daughterboard id. */
static const char *const dfDaughterboards[] = {
    "KF-PS484",  "KE-PS484", "KE-PT280",  "KE-PS672",   "KF-PQ208",  "KF-PT280", "KF-PB516",
    "KE-PQ208",  "KF-PS484A", "KF-PQ208A", "KF-PT280A", "KF-PB516A", "KG-PS680"};

static const dfAdapterRow *dfAdapterOf(uint8_t id)
{
    for (const dfAdapterRow &row : dfAdapters)
        if (row.id == id) return &row;
    return nullptr;
}

// A result of 0 is ambiguous: adapter 7 has no sockets, and an unknown id gives 0 too, with a
// warning only when the Debug option is set.
uint8_t dfGetNumDutsPerAdapter(uint8_t adapterId)
{
    const dfAdapterRow *row = dfAdapterOf(adapterId);
    if (row) return row->sockets;
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") != 0)
        utWarning("dfGetNumDutsPerAdapter:  Invalid adapter ID 0x%X", (unsigned)adapterId);
    return 0;
}

const char *dfAdapterName(uint8_t adapterId, uint8_t daughterboardId)
{
    const dfAdapterRow *row = dfAdapterOf(adapterId);
    // row is dereferenced next, so this relies on utExit not returning.
    if (!row) utExit("Unknown m_id 0x%X", (unsigned)adapterId);
    if (row->name) return row->name;
    // Reached only for adapter 43; for the others the daughterboard id is ignored. Valid ids are 0
    // to 12.
    if (daughterboardId >= sizeof dfDaughterboards / sizeof *dfDaughterboards)
        utExit("Unknown d_id 0x%X", (unsigned)daughterboardId);
    return dfDaughterboards[daughterboardId];
}

// Each pin takes two bytes: a position, whose high nibble is a group of 48 channels counted from 1
// and whose low nibble is a byte in that group, then a bit mask. Position 0x23 with mask 0x10
// gives 1 * 48 + 3 * 8 + 4 = 76.
uint8_t dfDutPinChannel(const uint8_t *pinTable, uint16_t index)
{
    uint8_t where = pinTable[2u * index], mask = pinTable[2u * index + 1];
    uint8_t bit = dfLowestSetBit(mask);
    // These cases must leave before the arithmetic: an empty mask has no bit number, and group 0
    // would give a negative channel.
    if ((where == 0x00 && mask == 0x01) || bit == 255 || (where >> 4) == 0) return DF_NO_CHANNEL;
    return (uint8_t)(((where >> 4) - 1) * 48 + (where & 0x0F) * 8 + bit);
}
