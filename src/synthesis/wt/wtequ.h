/*
** wtequ.h -- the canonical form of the mapping library's equations.
**
** Every equation of the circuit is an exclusive-or of product terms
** (cubes): the root is one XOR node, not inverted, whose children are AND
** nodes, not inverted, whose children are literal nodes.  Within one
** equation every symbol has one polarity; no cube holds SymVcc or SymGnd
** except the constant 1 cube (SymVcc alone) and the constant 0 cube
** (SymGnd alone, the whole equation of the function 0); within a cube a
** symbol occurs once and the literals are ordered by descending symbol Id;
** the cubes are ordered by the cube order and no two are equal.
**
** Cube order: literal by literal by symbol Id, the first difference
** deciding (the smaller Id first); a cube that ends first comes first;
** inversion is not compared.  Two canonical equations are equal when their
** cube lists are equal position by position.
**
** Every operation returns a new equation and leaves its inputs alone
** (except the tree that wtConvertEqu converts in place); callers release
** what they no longer need with wtDeleteEqu.
*/
#ifndef WT_WTEQU_H
#define WT_WTEQU_H

#include <cstdint>
#include <vector>

#include "wt/wtobj.h"

/* The conversion work arrays (literals of a cube, cubes of an equation). */
void wtInitConv(void);
void wtFreeConv(void);

wtEqu *wtConvertEqu(wtEqu *equ);
wtEqu *wtCanonEqu(wtEqu *equ);
wtEqu *wtCopyEqu(wtEqu *equ);
void wtReplaceSym(wtOp *op, wtSym *oldSym, wtSym *newSym);
wtEqu *wtCofactorVcc(wtEqu *equ, wtSym *sym);
wtEqu *wtCofactorGnd(wtEqu *equ, wtSym *sym);
wtEqu *wtComplementEqu(wtEqu *equ);
wtEqu *wtSubstituteEqu(wtEqu *into, wtEqu *from);
int wtCompareEqus(wtEqu *a, wtEqu *b);
std::vector<wtOp *> flattenEqu(wtOp *op);
uint32_t wtCountOps(wtOp *op);
void wtRecountLits(wtEqu *equ);

/* Tests on canonical equations: the constant 1 and constant 0 functions. */
bool wtEquIsConst1(const wtEqu *equ);
bool wtEquIsConst0(const wtEqu *equ);

/* Node builders: a literal node, an operator node, a child put in front. */
wtOp *wtNewLitOp(wtSym *sym, uint8_t invert);
wtOp *wtNewOp(uint32_t type, uint8_t invert);
void wtAddChild(wtOp *parent, wtOp *child);
/* A tree copied node for node (child order kept). */
wtOp *wtCopyOpTree(wtOp *op);
/* Releases a node with its whole subtree. */
void wtFreeOpTree(wtOp *op);

#endif /* WT_WTEQU_H */
