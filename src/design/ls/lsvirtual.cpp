/*
** lsvirtual.cpp -- IO adjustment of virtual parts (lsvirtual.h).
*/
#include "ls/lsvirtual.h"

#include <cstring>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"

// Names are matched without regard to case and each occurs once, so the order of the rows does not
// matter.
const lsVirtualPartCounts lsVirtualParts[] = {
    {"kxb20", 320, 132},   {"kxb40", 1008, 244}, {"kxc40", 1008, 244}, {"kxb10", 96, 76},   {"kxc10", 160, 92},
    {"kxf30", 3072, 444},  {"kxe40", 4032, 506}, {"kxe30", 3072, 444}, {"kxe20", 1536, 315}, {"kxe10", 960, 252},
};
const uint32_t lsVirtualPartCount = sizeof lsVirtualParts / sizeof lsVirtualParts[0];

/* A bidirectional pad cell (master type 2). */
static bool lsIsBidirCell(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return mcell != db0Mcell && dbgMcellType(mcell) == 2;
}

// Pads are counted first, then the offered counts are set, and the difference is blanked in passes
// over the indexed cells.
void lsBlankVirtualPartIOs(void)
{
    if (!dbgPartIsVirtual(dbPart)) return;
    uint32_t usable = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        if (lsIsBidirCell(cell) && !dbgCellBlankZone(cell)) usable++;
    const char *name = dbSymText(dbgPartNameSym(dbPart));
    uint16_t pack = dbgDesignPack(dbDesign);
    // In this package the offered count is set to the pads just counted for a listed part, so the
    // surplus is 0 and nothing is blanked.
    bool ps672 = pack != db0Pack && strcasecmp(dbSymText(dbgPackNameSym(pack)), "PS672") == 0;
    // A virtual part that is not listed keeps the counts it was loaded with, and the blanking
    // works from those.
    for (const lsVirtualPartCounts &row : lsVirtualParts)
        if (strcasecmp(row.name, name) == 0) {
            dbsPartNumUsableLCells(dbPart, row.numUsableLCells);
            dbsPartNumUsableBidirs(dbPart, ps672 ? (uint16_t)usable : row.numUsableBidirs);
        }
    if (dcBuildingTechFile) return;

    uint32_t offered = dbgPartNumUsableBidirs(dbPart);
    // Signed, because a part may have fewer pads than it offers: 80 usable against 92 gives -12
    // and the loop is skipped, where an unsigned difference would wrap.
    int64_t surplus = (int64_t)usable - (int64_t)offered;
    // The countdown carries over between passes. With 20 eligible pads and a surplus of 4, the
    // first pass blanks the 7th and 14th and ends with the countdown at 1; the second blanks the
    // first pad left and, six later, the 7th.
    uint32_t stride = 7, countdown = 7;
    uint16_t numICell = dbgPartNumICell(dbPart);
    while (surplus > 0) {
        if (stride == 0) {
            utLogPrintf("lsBlankVirtualPartIOs: %lld bidirectional pads of %s left usable beyond the %u offered\n",
                        (long long)surplus, name, offered);
            return;
        }
        // The cell index starts at 1 and includes numICell.
        for (uint16_t i = 1; i <= numICell && surplus > 0; i++) {
            uint16_t cell = dbIndexedICells ? dbIndexedICells[i] : db0Cell;
            if (cell == db0Cell || !dbtCellExists(cell)) continue;
            uint16_t mcell = dboMcellCell(cell);
            // Pads blanked in earlier passes fail this test, so each pass counts only those still
            // eligible.
            if (mcell == db0Mcell || !dbgMcellIsIO(mcell) || dbgMcellType(mcell) != 2 ||
                dboPinICell(cell) != db0Pin || dbgCellBlankZone(cell) || dbtCellUsed(cell))
                continue;
            if (--countdown == 0) {
                countdown = stride;
                dbsCellBlankZone(cell, 1);
                surplus--;
            }
        }
        if (surplus > 0) stride--;
    }
}
