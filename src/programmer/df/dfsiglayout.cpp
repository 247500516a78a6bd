/*
** dfsiglayout.cpp -- the two field layouts of the silicon signature.
*/
#include "df/dfsiglayout.h"

namespace {

// Fields are looked up in a constant table indexed by layout and field number, and one static
// selector shared by all callers picks the row. Ranges may overlap: in layout A, fields 12 and 17
// both start at 115.
struct dfSigField {
    uint16_t start; /* first position */
    uint16_t width; /* positions; 0 absent */
};

/* Fields 0 to 19 of layouts A and B. */
const dfSigField dfSigLayouts[2][DF_SIG_NUM_FIELDS] = {
    {{1, 16}, {17, 24}, {41, 8}, {49, 8}, {57, 12}, {69, 4}, {73, 8}, {81, 4}, {85, 16}, {101, 5},
     {106, 4}, {110, 5}, {115, 6}, {121, 1}, {122, 1}, {123, 2}, {125, 1}, {115, 4}, {0, 0}, {129, 32}},
    {{16, 13}, {73, 23}, {29, 6}, {96, 8}, {61, 12}, {0, 0}, {0, 0}, {1, 15}, {35, 11}, {0, 0},
     {46, 4}, {50, 5}, {55, 6}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {57, 4}, {55, 4}, {0, 0}},
};

uint8_t dfSigLayoutInForce = DF_SIG_LAYOUT_A;

} // namespace

// Any value but B falls back to A, so the selector stays a valid row index.
void dfSelectSilSigLayout(uint8_t layout) { dfSigLayoutInForce = layout == DF_SIG_LAYOUT_B ? DF_SIG_LAYOUT_B : DF_SIG_LAYOUT_A; }
uint8_t dfSilSigLayout(void) { return dfSigLayoutInForce; }

uint16_t dfSilSigFieldStart(uint8_t field)
{
    // Field 2 starts at 41 under A but 29 under B, so select the layout before asking.
    return field < DF_SIG_NUM_FIELDS ? dfSigLayouts[dfSigLayoutInForce][field].start : 0;
}

uint16_t dfSilSigFieldWidth(uint8_t field)
{
    // The 0 for an out-of-range field reads like an absent one: dfGetSilSigField then returns 0
    // without touching the read array.
    return field < DF_SIG_NUM_FIELDS ? dfSigLayouts[dfSigLayoutInForce][field].width : 0;
}
