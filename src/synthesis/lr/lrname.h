/*
** lrname.h -- names of the optimizer's symbols and nets, and the dumps of
** equations and blocks into the log.
**
** A symbol is named "0" or "1" when it is a constant symbol, else after its
** net's chip-database net, else "sym_<Id>"; a chip-database name "VCC" or
** "GND" on any other symbol ends the program.  The formatted names live in
** one module buffer each, overwritten by the next call.
**
** The infix form writes OR "+", XOR ":+:", AND "*", an inverted node
** preceded by "/"; a child operator is parenthesised when it is inverted or
** its type number is not above its parent's (OR 1, XOR 2, AND 3).  The tree
** dump writes one debug line per node, indented "  ." per depth.
*/
#ifndef LR_LRNAME_H
#define LR_LRNAME_H

#include <cstdint>
#include <vector>

/*
** Names.
**   lrGetSymName: the symbol's name.
**   lrGetNetName: the chip-database net's name, or "<unnamed net>".
*/
const char *lrGetSymName(uint32_t sym);
const char *lrGetNetName(uint32_t net);

/*
** Dumps.
**   lrWriteEqu: the log line "<symbol> = <infix form>\n".
**   lrWriteOps: the infix form of a subtree (parenthesised when paren).
**   lrDumpEqu: the debug line "Equ <symbol> = ", then the tree of the root.
**   lrDumpOps: the tree dump of a node at a depth.
**   lrDumpTermList: the tree of each term at depth 0; the number of terms.
*/
void lrWriteEqu(uint32_t equ);
void lrWriteOps(uint32_t op, bool paren);
void lrDumpEqu(uint32_t equ);
void lrDumpOps(uint32_t op, uint16_t depth);
uint32_t lrDumpTermList(const std::vector<uint32_t> &terms);

/*
** The block listing, as debug lines: "Block <master cell>", then
** "   output <net> on <master port>" per output port and
** "   input <net> on <master port>" per input port, in list order.
*/
void lrWriteBlock(uint32_t block);

#endif /* LR_LRNAME_H */
