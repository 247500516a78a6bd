/*
** wtprint.h -- the mapping library's debug printers: port type names, and
** operator trees, equations and covers written into the library log.
**
** An equation is one line "<symbol> = <tree>"; a tree prints an inverted
** node with "/" before it, an OR's children joined by "+", an XOR's by
** ":+:", an AND's by "*"; an operator (never a literal) is in parentheses
** when inverted or when its parent's type number is at least its own.
*/
#ifndef WT_WTPRINT_H
#define WT_WTPRINT_H

#include <cstdint>

#include "wt/wtobj.h"

/* The names of port types 2 to 42; any other type ends the program. */
const char *wtGetPortTypeName(uint32_t type);
void wtWriteOps(wtOp *op, bool parentheses);
void wtPrintEqu(wtEqu *equ);
/* A cover's ports, "<type> <symbol> " each, the output first; no line end. */
void wtPrintCover(wtCover *cover);

#endif /* WT_WTPRINT_H */
