/*
** sqseq2.h -- link sequencing of the shift-register families: the order in
** which a routed design's links are programmed and which are programmed
** together (multi-bit sets of at most four links whose bits, supplies and
** paths do not interfere).
**
** The result is the design's programming list (Design fProgLink, chained
** through Link nDesignProgLink) with, on the first link of each set, the
** number of links that follow it in the set (Link NumMultiBit).  A
** successful run sets the sequencer tool's Version to 9400; a restore sets
** it to 0.
*/
#ifndef SQ_SQSEQ2_H
#define SQ_SQSEQ2_H

#include <cstdint>

#include "sq/sqregion.h"

#define SQ_SEQUENCED_VERSION 9400 /* sequencer tool Version after a sequencing run */
#define SQ_CHAIN_TRIES 33         /* candidates tried for one slot of a chain set */

/*
** Link types of set forming (isLinkOfType; another number ends the
** program with "isLinkOfType: Unknown link type passed").  Types 1, 18 and
** 19 are the default link types.
*/
#define SQ_REGDEFLINK 1      /* default link off the edges, not a primary-clock link */
#define SQ_INPORTLINK 2      /* horizontal wire with an input port */
#define SQ_OUTPORTLINK 4     /* horizontal wire with an output port */
#define SQ_PASSLINK 8        /* neither default nor cross */
#define SQ_CROSSLINK 16      /* cross link without shift pair or express wire */
#define SQ_SIDEDEFLINK 18    /* default link on the left or right edge */
#define SQ_PRIMCLKDEFLINK 19 /* default link next to a VCLOCK bundle */

/*
** Entry points.
**   sq2GenLinkSequence: 0 sequenced, tested and marked; -2 cancelled or
**     incomplete (sequence undone; when incomplete the routing and the port
**     delays are undone too); -1 an error unwound into the run (restored
**     and cleaned up).
**   sq2Restore: the design's programming list emptied, every link's next
**     field none, the sequencer tool's Version 0.
**   getPartNumMultiBit: 1 when the option MultiBit is false, else the
**     part's NumMultiBit attribute, else the per-part-type option
**     ("getPartNumMultiBit: Unknown Tarrox part type" ends the program).
*/
int16_t sq2GenLinkSequence(uint16_t option);
void sq2Restore(void);
uint16_t getPartNumMultiBit(uint32_t partType, bool isVirtual);
bool isLinkOfType(uint32_t link, uint16_t type);
uint16_t getLinkTypeMaxSet(uint16_t type);
bool isDefaultLinkType(uint16_t type);

/*
** Sequencing steps.  Links are appended to the design's list only when
** their next field is none or their followers come right after them.
**   sequenceSingleBit: the number of links placed one by one.
**   sequenceMultiBit: false when cancelled or links were left over.
**   sequenceRemainingLinks: the chain pass over what the region lists
**     still hold; true when all were placed.
*/
void sequenceLinks(uint16_t numMultiBit);
uint32_t sequenceSingleBit(void);
bool sequenceMultiBit(uint16_t numMultiBit);
void sequenceExpressLinks(SqLinkList &list);
bool sequenceRemainingLinks(SqLinkList &list, uint16_t numMultiBit);
void sequenceLinkChain(SqLinkList &work, SqLinkList &out, uint16_t numMultiBit);
void findChainPartners(uint32_t link, uint32_t *partners, uint32_t *preds, uint16_t &count, uint16_t limit,
                       SqLinkList &work);
uint32_t nextPartnerCandidate(uint32_t &pred, uint32_t start, uint32_t link, const uint32_t *partners,
                              uint16_t count);
bool assignChainSupplies(uint32_t link, uint16_t count);
void appendSequencedLinks(SqLinkList &list);

/*
** Set-forming passes over the region lists.  Each appends its output to
** the caller's list; a set below minSetSize goes back to its lists at the
** end of the call; a cancel sets utAbortFlag and stops at once.
*/
void sequenceDefaults(SqLinkList &list, uint16_t minSetSize);
void sequencePortLinks(SqLinkList &list, bool output, uint16_t minSetSize);
void sequenceCrossLinks(SqLinkList &list, uint16_t minSetSize);
void sequencePassLinks(SqLinkList &list, uint16_t minSetSize);
void sequenceLinkType(SqLinkList &list, uint16_t type, uint16_t minSetSize);
void sequenceQuadSets(SqLinkList *l1, SqLinkList *l2, SqLinkList *l3, SqLinkList *l4, SqLinkList &out,
                      uint16_t type, uint16_t dist, uint16_t minSetSize);
void sequenceRegionSets(SqLinkList &out, uint16_t type, uint16_t dist, uint16_t minSetSize);
void sequenceDefaultsByDistance(SqLinkList &list, uint16_t type, uint16_t minSetSize);
void sequenceDefaultPairs(SqLinkList &list, uint16_t type, uint16_t minSetSize);
uint32_t findSetLink(const SqLinkList &list, uint32_t m1, uint32_t m2, uint32_t m3, uint16_t maxTyped,
                     uint16_t maxTries, uint16_t type, uint16_t dist, uint32_t &pred);
uint32_t findPassSetLink(const SqLinkList &list, uint32_t m1, uint32_t m2, uint32_t m3, uint16_t maxTries,
                         uint32_t &pred);
bool linkSetIsProgrammable(uint32_t link, uint32_t m1, uint32_t m2, uint32_t m3);
bool linkIsNearMidHChan(uint32_t link, uint16_t dist);
bool linkIsAwayFromMidVChan(uint32_t link);
bool passLinkSpansMiddle(uint32_t link);
uint16_t sqSetDistance(void);  /* distance of a pass on the current part */

/*
** Region compatibility (regions by index 0 to 15; none is 0xFFFFFFFF).
**   regionsCompatible: Row differs (unless anyRow) or IsCrossRight differs,
**     and Column differs or IsCrossBot differs.
**   passRegionFitsSet: at most two horizontal and two vertical pass regions
**     a set, never two horizontal ones of one Column or two vertical ones
**     of one Row, and a pre/post balance between the two kinds.
*/
#define SQ_NO_REGION 0xFFFFFFFFu
uint32_t nextCompatibleRegion(uint32_t region, const uint32_t *setRegions, uint16_t count, bool anyRow);
bool regionsCompatible(uint32_t x, uint32_t y, bool anyRow);
uint32_t nextCompatiblePassRegion(uint32_t region, const uint32_t *setRegions, uint16_t count);
bool passRegionFitsSet(uint32_t x, const uint32_t *setRegions, uint16_t count);

#endif /* SQ_SQSEQ2_H */
