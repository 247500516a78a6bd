/*
** vrgclkbuf.h -- global clock buffers: fixing the design's own, inserting
** the requested ones and those of SERDES clock nets, and marking nets for
** buffer insertion before placement.
**
** vrFixGlobalClockBuffers: verifier option "FixGlobalClks".
** vrInsertRequestedGclkBuffers: the buffers the design's nets ask for.
** vrMarkSerdesClockNets, vrInsertFlaggedGclkBuffers, vrCheckClockNetworkCount,
**   vrInsertSerdesGclkBuffers: the SERDES part's clock nets.
** vrMarkClockBufferNets: nets marked for buffer insertion when the placer
**   has not run (verifier option "InsertGClkBuffers").
*/
#ifndef VR_VRGCLKBUF_H
#define VR_VRGCLKBUF_H

void vrFixGlobalClockBuffers(void);
void vrInsertRequestedGclkBuffers(void);
void vrMarkSerdesClockNets(void);
void vrInsertFlaggedGclkBuffers(void);
void vrCheckClockNetworkCount(void);
void vrInsertSerdesGclkBuffers(void);
void vrMarkClockBufferNets(void);

#endif /* VR_VRGCLKBUF_H */
