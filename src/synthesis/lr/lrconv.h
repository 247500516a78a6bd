/*
** lrconv.h -- the equation converter: the rewrites that turn any equation
** into the optimizer's normal form, an exclusive-or of product terms of
** literals (root a plain XOR, each child a plain AND of literals), every
** symbol in one phase, literals and terms in a fixed order, equal terms
** cancelled in pairs, and each symbol's phase chosen greedily for the
** fewest nodes.
**
** Every operation builds new nodes and equations and leaves its input alone
** unless it works in place (fixOpPhase, lrExpandInversions,
** lrExpandInvertedOperators); the caller destroys what it no longer needs.
** The converter's work arrays (lrInitConv) must be allocated first: a
** conversion without them ends the program with "lr: simplifyTerm:
** addition overflow" or "lr: sortTerms: addition overflow".
*/
#ifndef LR_LRCONV_H
#define LR_LRCONV_H

#include <cstddef>
#include <cstdint>
#include <vector>

extern uint8_t lrBoolDebug; /* 1: the converter writes its debug lines */

/*
** Constants.
**   fixOpPhase: in place, an operator without children becomes a constant
**     literal (AND 1, OR and XOR 0, keeping its inversion), and an inverted
**     constant becomes the other one.
**   stripConstants: a new tree equal in function with no constant operand.
**   lrStripEquConstants: a new equation over stripConstants of the root.
*/
uint32_t fixOpPhase(uint32_t op);
uint32_t stripConstants(uint32_t op);
uint32_t lrStripEquConstants(uint32_t equ);

/*
** Inversions, in place.  lrExpandInversions: OR turned to AND by De
** Morgan, each symbol voted into the phase of most of its literals (plain
** on a tie), every inverted operator and every literal against its
** symbol's phase x rewritten as XOR(/x, 1); returns the new root.
** lrExpandInvertedOperators does the same to inverted operators only.
*/
uint32_t lrExpandInversions(uint32_t equ);
uint32_t lrExpandInvertedOperators(uint32_t equ);

/*
** Terms.
**   flattenEqu: the product terms of an AND/XOR tree (new AND nodes).
**   lrFlattenToTerms: a new equation, a plain XOR over the flattened terms,
**     or none when there is no term.
**   lrNewTermsEqu: a new equation of the equation's symbol, a plain XOR over
**     the terms (none of them: the single term AND(0)).
**   simplifyTerm: a new term of the term's distinct non-constant literals,
**     plain ones by rising Id, then inverted ones by rising Id (no literal
**     left: AND(1)).
**   lrCompareTerms: the term order (negative, 0, positive).
**   sortTerms: new copies of the terms, sorted, each occurring an odd number
**     of times kept once.
**   lrSimplifyTerms: a new equation, terms with a 0 factor dropped, the
**     rest simplified, sorted and cancelled.
*/
std::vector<uint32_t> flattenEqu(uint32_t op);
uint32_t lrFlattenToTerms(uint32_t equ);
uint32_t lrNewTermsEqu(uint32_t equ, const std::vector<uint32_t> &terms);
uint32_t simplifyTerm(uint32_t term);
int lrCompareTerms(uint32_t a, uint32_t b);
std::vector<uint32_t> sortTerms(const std::vector<uint32_t> &terms);
uint32_t lrSimplifyTerms(uint32_t equ);

/*
** Minimisation.
**   lrFlipSymPolarity: a new normal form with every literal of the symbol
**     rewritten as XOR(its complement, 1).
**   lrMinimizeEqu: the greedy search, each non-constant symbol of the Lit
**     list flipped in turn, kept when it gives fewer nodes.
**   lrSimplifyEqu: the whole chain, a new minimised normal form.
*/
uint32_t lrFlipSymPolarity(uint32_t equ, uint32_t sym);
uint32_t lrMinimizeEqu(uint32_t equ);
uint32_t lrSimplifyEqu(uint32_t equ);

/*
** Equation shapes: a tree with its literals by the place of their symbol
** in a list, for the results kept by the shape of what they were made from
** (lrMinimizeEqu here, lrBuildPortEqu in lrportequ.cpp).
**   lrForgetMinimized: the kept minimised forms dropped (a run starts or
**     ends); lrconv.cpp gives the rule they are kept by.
**   lrShapeSymPlace: the place of the symbol in syms, added at the end when
**     new.
**   lrPushShapeSymOrders: the ranks of each symbol's number among syms'
**     (unsigned, then its low 16 bits signed), pushed onto the key.
**   lrSaveShapeTree: the tree in preorder onto tree, per node its type |
**     inversion << 8, its symbol's place (0 for an operator) and its
**     children; a symbol not in syms is added (addSyms) or makes it false.
**   lrMakeShapeTree: the tree from *at over the symbols, each child
**     appended as lrAppendOpOp appends it; *at moves past it.
*/
struct LrShapeKeyHash {
    size_t operator()(const std::vector<uint32_t> &key) const;
};
void lrForgetMinimized(void);
uint32_t lrShapeSymPlace(std::vector<uint32_t> &syms, uint32_t sym);
void lrPushShapeSymOrders(std::vector<uint32_t> &key, const std::vector<uint32_t> &syms);
bool lrSaveShapeTree(uint32_t op, std::vector<uint32_t> &syms, bool addSyms, std::vector<uint32_t> &tree);
uint32_t lrMakeShapeTree(const std::vector<uint32_t> &tree, const std::vector<uint32_t> &syms, size_t *at);

/*
** Copies and counts.
**   lrCopyOps: a deep copy of the subtree, child order kept.
**   lrCopyEqu: a new equation of the symbol over a copy of the root.
**   lrCountOpList: the nodes of a sibling list; lrCountOpChildren: the
**     children of a node.
**   lrOpChildren: the children of a node, in order.
*/
uint32_t lrCopyOps(uint32_t op);
uint32_t lrCopyEqu(uint32_t equ);
uint32_t lrCountOpList(uint32_t first);
uint32_t lrCountOpChildren(uint32_t op);
std::vector<uint32_t> lrOpChildren(uint32_t op);

#endif /* LR_LRCONV_H */
