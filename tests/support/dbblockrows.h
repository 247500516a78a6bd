/*
** dbblockrows.h -- the chip database's blocks as rows of numbers (master
** cell, usage, cell, then each block port's master port and net), so that
** a test can hold a design's placement before a call against it after.
*/
#ifndef TESTS_SUPPORT_DBBLOCKROWS_H
#define TESTS_SUPPORT_DBBLOCKROWS_H

#include <cstdint>
#include <vector>

#include "dbmain.h"

inline std::vector<std::vector<uint32_t>> testDbBlockRows(void)
{
    std::vector<std::vector<uint32_t>> all;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        std::vector<uint32_t> row{dboMcellBlock(b), dbgBlockUsage(b), dboCellBlock(b)};
        for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
            row.push_back(dboMportBort(p));
            row.push_back(dboNetBort(p));
        }
        all.push_back(row);
    }
    return all;
}

#endif /* TESTS_SUPPORT_DBBLOCKROWS_H */
