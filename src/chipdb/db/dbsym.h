/*
** dbsym.h -- interned names of the chip database.
**
** Every name a record carries is the id of a Sym record: one Sym per distinct
** text, its bytes with the terminating NUL in the pool SymStrings.  All Syms
** form one binary search tree through fLeftSym (lower) and fRightSym
** (higher) whose root is the first Sym made (the head of the all-Syms list).
** Texts compare byte by byte as signed 8-bit values, so the order is
** case-sensitive and bytes 128 and above sort before the 7-bit characters.
*/
#ifndef DB_DBSYM_H
#define DB_DBSYM_H

#include <cstdint>
#include <string>

/* The Sym of the text: found in the tree, or made and linked in when new. */
uint32_t dbBuildSym(const char *text);

/*
** Where a walk of the tree for a text ended: the text's Sym (found), or the
** node the text hangs under (parent, none for an empty tree) and on which
** side (side < 0 left).  known is set only by a walk whose every node read
** its own text, the walk dbBuildSym makes; a place that is not known makes
** dbBuildSymAt walk again.  It holds while no Sym is made or released.
*/
struct dbSymPlace {
    bool known;
    bool found;
    uint32_t sym;
    uint32_t parent;
    int side;
};

/* dbBuildSym from the place a walk for the same text left (see dbSymPlace). */
uint32_t dbBuildSymAt(const char *text, const dbSymPlace *place);

/*
** The walk for a text answered from the index kept beside the tree (the same
** place, known): false when the index cannot answer for the tree as it is, and
** the walk must be made.  dbSymIndexForget drops the index after a change to
** the tree other than dbBuildSym's (a Sym destroyed, the table loaded or
** freed); it is made again at the next walk.
*/
bool dbSymIndexFind(const char *text, dbSymPlace *place);
void dbSymIndexForget(void);

/* The text of a Sym; "" for none.  Valid until the next Sym is made. */
const char *dbSymText(uint32_t sym);

/* A text about to be copied into a pool whose create may move it: when the
   text lies inside that pool it is copied into kept first. */
const char *dbTextOutsidePool(const char *text, const char *pool, uint32_t allocated, std::string &kept);

#endif /* DB_DBSYM_H */
