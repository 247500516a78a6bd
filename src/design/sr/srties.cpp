/*
** srties.cpp -- the tie tables of the supply routers (srties.h).
*/
#include "sr/srties.h"

#include <strings.h>

#include "db/dbmports.h"

// Short aliases of the shared levels; entries left out of a row are zero, which equals N, so they
// stay without a net.
enum { N = SR_TIE_NONE, V = SR_TIE_VCC, G = SR_TIE_GND };

// Bits double from row to row, so all six gates together give 63. On family 1 an unused gate A
// gets GND, VCC alternately, while families 2 to 6 tie just its second input to VCC.
const srGateRow srLogicGates[6] = {
    {1, {SR_MPORT_QZ, SR_MPORT_OZ, SR_MPORT_AZ, 0}, false,
     {DB_MPORT_LOGIC_A1, DB_MPORT_LOGIC_A2, DB_MPORT_LOGIC_A3, DB_MPORT_LOGIC_A4, DB_MPORT_LOGIC_A5, DB_MPORT_LOGIC_A6},
     {G, V, G, V, G, V}, {N, V, N, N, N, N}, {V, G, V, G, V, G}},
    {2, {SR_MPORT_OZ, SR_MPORT_QZ, 0, 0}, false, {DB_MPORT_LOGIC_B1, DB_MPORT_LOGIC_B2, 0, 0, 0, 0},
     {N, V}, {N, V}, {V, G}},
    {4, {SR_MPORT_OZ, SR_MPORT_QZ, 0, 0}, false, {DB_MPORT_LOGIC_C1, DB_MPORT_LOGIC_C2, 0, 0, 0, 0},
     {N, V}, {N, V}, {V, G}},
    {8, {SR_MPORT_NZ, SR_MPORT_OZ, SR_MPORT_QZ, 0}, true, {DB_MPORT_LOGIC_D1, DB_MPORT_LOGIC_D2, 0, 0, 0, 0},
     {N, V}, {N, V}, {V, G}},
    {16, {SR_MPORT_NZ, SR_MPORT_OZ, SR_MPORT_QZ, 0}, true, {DB_MPORT_LOGIC_E1, DB_MPORT_LOGIC_E2, 0, 0, 0, 0},
     {N, V}, {N, V}, {V, G}},
    {32, {SR_MPORT_FZ, SR_MPORT_OZ, SR_MPORT_NZ, SR_MPORT_QZ}, true,
     {DB_MPORT_LOGIC_F1, DB_MPORT_LOGIC_F2, DB_MPORT_LOGIC_F3, DB_MPORT_LOGIC_F4, DB_MPORT_LOGIC_F5, DB_MPORT_LOGIC_F6},
     {G, V, G, V, G, V}, {N, V, N, N, N, N}, {V, G, V, G, V, G}},
};

static const srPadTies srPadTable[] = {
    {"0", {V, G, V}, {G, V}},
    {"1", {G, V, V}, {V, V}},
    {"Z", {V, G, G}, {V, G}},
};

// Same order as srPadTies::levels, so one index serves both.
const uint32_t srPadInputs[3] = {DB_MPORT_BIDIR_I1, DB_MPORT_BIDIR_I2, DB_MPORT_BIDIR_IE};

const srPadTies *srPadTiesOf(const char *value)
{
    // A null value matches no row. The whole text must match, so "z" finds the Z row but "00"
    // finds none.
    for (const srPadTies &row : srPadTable)
        if (value && !strcasecmp(value, row.value)) return &row;
    return nullptr;
}
