/*
** dbclasses.h -- the record-class operations of module Main that the
** generator cannot express.
**
** Creates: every create of the module is generated (dbmain.h).  The ones
** with pools reserve their segment and store its start and count:
**   dbcMbund(n)            n Parcom slots (none-filled), NumParcoms 0;
**   dbcVect(n)             n Scan slots (none-filled);
**   dbcSym(n), dbcString(n) n text bytes, the caller copies the text and
**                          its NUL (dbBuildSym links a Sym into the tree);
**   dbcDriver(pBytes, dBytes) the P-table and D-table name bytes;
**   dbcDriverTable(n)      n doubles (441 for a 21 x 21 table);
**   dbcOInfo(n), dbcArray(n), dbcEntry(n).
** dbc<C> takes the next unused id while it is below the capacity, then the
** most recently released id, and grows only then; dbc<C>FreeFirst (classes
** with a free list) takes a released id first, as the builders do.
**
** Destroys: dbd<C> is declared in dbmain.h for every class.  The classes
** whose destroy does more than (or other than) the generated pattern have it
** written by hand in dbclasses.cpp (marked handdestroy in the schema).  A
** destroyed net or gate is no longer found by its name: its Sym's Net or
** Gate is cleared when it names the record, and a gate leaves the gate-name
** table.  Members of lists whose class keeps
** no owner field are not taken out of those lists by their own destroy; the
** caller removes them first:
**   a link to program    dbrDesignProgLink before dbdLink;
**   a route of a bundle  dbrBundRoute before dbdRoute;
**   a suggestion         dbrMtermSugg before dbdSugg;
**   an adjacency entry   dbrBundAdj (from its owner) before dbdAdj.
** dbdSym destroys a symbol with both its subtrees and leaves the parent's
** child field to the caller.
*/
#ifndef DB_DBCLASSES_H
#define DB_DBCLASSES_H

#include <cstdint>

#include "dbmain.h"

/* Rows and columns of a driver table. */
constexpr uint32_t dbDriverTableSide = 21;

/* Pool index of element (row, column) of a driver table: start + row x 21 + column. */
inline uint32_t dbDriverTableIndex(uint32_t table, uint32_t row, uint32_t column)
{
    return dbgDriverTablefxData_(table) + row * dbDriverTableSide + column;
}

#endif /* DB_DBCLASSES_H */
