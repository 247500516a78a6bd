/*
** fnpostpk.h -- the post-packing fragment netlister of the first device
** families: the packed design (used cells and the nets on their ports) as
** a fragment netlist, then its delays.
**
** A run fills the current fragment netlist (made current and set up by
** the caller): one top block named after the design, one top master port
** per IO cell, in pad-number order, whose pad port carries a real net, one
** netlist net per design net, the fragments of every used cell by the
** builders of the pre-packing netlister in the post-packing reading
** (fnfrag.h), the inverted nets renamed "<name>-INV", then, with the abort
** flag clear, the delays when asked for and the dump on Debug bit 2.
*/
#ifndef FN_FNPOSTPK_H
#define FN_FNPOSTPK_H

#include <cstdint>

/* The whole run; 0 after a normal run, 1 when an error unwound to its
   recovery point (fn/fnpostpk; no closing status then). */
int fnRunPostPackNetlister(uint8_t delayMode, bool computeDelays, bool showProgress);

/* Renames the netlist net of every inverted design net (not the constant
   nets) "<name>-INV", in netlist-net order. */
void fnNameInvertedNets(void);

/* The close of a post-packing run once its fragments are built: the
   inverted nets renamed, then, with the abort flag clear, the delays when
   asked for, the dump on Debug bit 2 and the "complete" status, else the
   "aborted!" status. */
void fnFinishPostPackRun(uint8_t delayMode, bool computeDelays, int16_t debug);

/* The fragment dump followed by the delays' dump. */
void fnDumpPostPackNetlist(void);

/* The post-packing forms that differ from the pre-packing builders. */
void buildFragBidirPostPacking(uint16_t cell);
void buildFragXinPostPacking(uint16_t cell, uint32_t mfragType, uint32_t inType, uint32_t outType);
void buildFragZebPostPacking(uint16_t cell);

#endif /* FN_FNPOSTPK_H */
