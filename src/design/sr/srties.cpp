/*
** srties.cpp -- the tie tables of the supply routers (srties.h).
*/
#include "sr/srties.h"

#include <strings.h>

#include "db/dbmports.h"

enum { N = SR_TIE_NONE, V = SR_TIE_VCC, G = SR_TIE_GND };

const srGateRow srLogicGates[6] = {
    {1, {SR_MPORT_QZ, SR_MPORT_OZ, SR_MPORT_AZ, 0}, false, {397, 398, 399, 400, 401, 402},
     {G, V, G, V, G, V}, {N, V, N, N, N, N}, {V, G, V, G, V, G}},
    {2, {SR_MPORT_OZ, SR_MPORT_QZ, 0, 0}, false, {403, 404, 0, 0, 0, 0}, {N, V}, {N, V}, {V, G}},
    {4, {SR_MPORT_OZ, SR_MPORT_QZ, 0, 0}, false, {405, 406, 0, 0, 0, 0}, {N, V}, {N, V}, {V, G}},
    {8, {SR_MPORT_NZ, SR_MPORT_OZ, SR_MPORT_QZ, 0}, true, {407, 408, 0, 0, 0, 0}, {N, V}, {N, V}, {V, G}},
    {16, {SR_MPORT_NZ, SR_MPORT_OZ, SR_MPORT_QZ, 0}, true, {409, 410, 0, 0, 0, 0}, {N, V}, {N, V}, {V, G}},
    {32, {SR_MPORT_FZ, SR_MPORT_OZ, SR_MPORT_NZ, SR_MPORT_QZ}, true, {411, 412, 413, 414, 415, 416},
     {G, V, G, V, G, V}, {N, V, N, N, N, N}, {V, G, V, G, V, G}},
};

static const srPadTies srPadTable[] = {
    {"0", {V, G, V}, {G, V}},
    {"1", {G, V, V}, {V, V}},
    {"Z", {V, G, G}, {V, G}},
};

const uint32_t srPadInputs[3] = {DB_MPORT_BIDIR_I1, DB_MPORT_BIDIR_I2, DB_MPORT_BIDIR_IE};

const srPadTies *srPadTiesOf(const char *value)
{
    for (const srPadTies &row : srPadTable)
        if (value && !strcasecmp(value, row.value)) return &row;
    return nullptr;
}
