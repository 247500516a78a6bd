/*
** dbsymtext.h -- the text of a Sym read in place, for the walks of the
** symbol tree that read a text at every node (dbSymText is this, out of
** line).
*/
#ifndef DB_DBSYMTEXT_H
#define DB_DBSYMTEXT_H

#include <cstdint>

#include "dbmain.h"

/* The Sym's text, or "" for none and for a text that does not end with
   its zero inside its own segment (a name of a damaged device file reads
   as empty rather than running past the pool). */
inline const char *dbSymTextInPlace(uint32_t sym)
{
    if (!dbtSymExists(sym)) return "";
    uint32_t start = dbSym_fxString_[sym], count = dbSym_sString_[sym];
    if (count == 0 || start > dbMainBlock.SymStringsAllocated ||
        count > dbMainBlock.SymStringsAllocated - start || dbSymStrings[start + count - 1] != 0)
        return "";
    return &dbSymStrings[start];
}

#endif /* DB_DBSYMTEXT_H */
