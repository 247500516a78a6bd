/*
** lrequops.h -- operations on equations in normal form (lrconv.h):
** substitution, cofactors, complement, phase alignment, comparison and the
** constant, buffer and inverter predicates.  Each returns a new equation of
** its first argument's symbol and leaves its arguments alone, unless it is
** said to work in place.
*/
#ifndef LR_LREQUOPS_H
#define LR_LREQUOPS_H

#include <cstdint>

/*
** Substitution of f (the equation of a fanin symbol) for every literal of
** f's symbol in e.
**   lrExpandEqu: fully simplified, terms holding a symbol in both phases
**     removed before the phase vote.
**   lrCollapseEqu: simplified without that removal.
*/
uint32_t lrExpandEqu(uint32_t e, uint32_t f);
uint32_t lrCollapseEqu(uint32_t e, uint32_t f);

/*
** Cofactors.
**   lrPosCofactor / lrNegCofactor: the symbol set to 1 / 0.
**   lrLitTrueCofactor / lrLitFalseCofactor: the literal true / false.
**   lrCofactorBySel: the select term's symbols taken out of every term.
**   lrTermsWithoutSel: the terms holding none of the select term's symbols.
*/
uint32_t lrPosCofactor(uint32_t equ, uint32_t sym);
uint32_t lrNegCofactor(uint32_t equ, uint32_t sym);
uint32_t lrLitTrueCofactor(uint32_t equ, uint32_t lit);
uint32_t lrLitFalseCofactor(uint32_t equ, uint32_t lit);
uint32_t lrCofactorBySel(uint32_t equ, uint32_t sel);
uint32_t lrTermsWithoutSel(uint32_t equ, uint32_t sel);

/*
** Complement and phases.
**   lrComplementEqu: the complement (the constant-1 term added, cancelled).
**   lrAlignLiteralPhases: e with each symbol r also has in r's phase.
**   lrApplyNetInversions: e over the signals the nets carry (net flag 8).
**   lrInvertLit: in place, the Lit and every literal of its symbol flipped.
*/
uint32_t lrComplementEqu(uint32_t equ);
uint32_t lrAlignLiteralPhases(uint32_t r, uint32_t e);
uint32_t lrApplyNetInversions(uint32_t equ);
void lrInvertLit(uint32_t lit);

/*
** Comparison and predicates (the predicates read the Lit list).
**   lrCompareEqus: the term order over the terms side by side; -1, 0, 1.
**   lrSameEqu: the same trees.
**   lrEquIsZero / lrEquIsOne: one Lit, on the constant 0 / 1.
**   lrEquIsBuffer / lrEquIsInverter: one Lit, not a constant, plain /
**     inverted.
*/
int lrCompareEqus(uint32_t a, uint32_t b);
bool lrSameEqu(uint32_t a, uint32_t b);
bool lrEquIsZero(uint32_t equ);
bool lrEquIsOne(uint32_t equ);
bool lrEquIsBuffer(uint32_t equ);
bool lrEquIsInverter(uint32_t equ);

#endif /* LR_LREQUOPS_H */
