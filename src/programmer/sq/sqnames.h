/*
** sqnames.h -- the Sequencer's name tree and record builders.
**
** Names of the .reg file are Sym records of module Sequencer, kept in an
** unbalanced binary search tree rooted at the first Sym of the class's list
** of all records: a name that compares greater (utStrcmp, signed bytes) than
** a node's lies in its right subtree, any other in its left.  Names are
** case-sensitive; one name may name one object of each named class (the
** Sym's Owner<Class> fields).  The builders create one record each (a
** released id first) and link it to its neighbours.
*/
#ifndef SQ_SQNAMES_H
#define SQ_SQNAMES_H

#include <cstdint>

#include "sqsequencer.h"

/*
** Names.
**   sqInternSym: the Sym of the text, created when new; a leading double
**     quote is skipped and a trailing one cut off (in the caller's text).
**   sqFindSym: the Sym of the text, none when there is none.
**   sqFind<Class>: the object of that class the text names, none when the
**     name or such an object is missing.
*/
uint32_t sqInternSym(char *text);
uint32_t sqFindSym(const char *text);
const char *sqSymText(uint32_t sym);  /* the Sym's text, "" for none */
uint32_t sqFindMpassgroup(const char *text);
uint32_t sqFindMsbit(const char *text);
uint32_t sqFindMsbitgroup(const char *text);
uint32_t sqFindMshift(const char *text);
uint32_t sqFindMsubshift(const char *text);
uint32_t sqFindShift(const char *text);
uint32_t sqFindSubShift(const char *text);
uint32_t sqFindMsigbit(const char *text);
uint32_t sqFindColsigbit(const char *text);

/*
** Builders.
**   sqBuildProgLine: a line driven by the sbit (one-to-one).
**   sqBuildPass: a pass at the front of the line's passes, on the track,
**     across the channel numbered; a line of none is the fatal exit
**     "Invalid Programming Line passed to sqBuildPass".
**   sqBuildNonProgPass: a pass between the front and back wires, its gate
**     the sbit (not entered in the sbit's list).
**   sqBuildSbit: a bit of the master bit appended to the register's chain.
**   sqRegScanWrap: 1, the .reg scanner has no input beyond its file.
*/
uint32_t sqBuildProgLine(uint32_t sbit);
uint32_t sqBuildPass(uint32_t line, uint16_t track, uint16_t crossChanNum);
uint32_t sqBuildNonProgPass(uint32_t front, uint32_t back, uint32_t sbit);
uint32_t sqBuildSbit(uint32_t msbit, uint32_t shift);
int sqRegScanWrap(void);

#endif /* SQ_SQNAMES_H */
