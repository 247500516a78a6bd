/*
** sqlegseq.h -- link sequencing of the first family (family code 7, part
** types 3, 5, 6 and 7; types 2 and 4 are accepted too): the order in which
** a routed design's links are programmed, the links programmed together
** (pairs on types 5 and 6 with the MultiBit option, sets of up to four on
** type 7), the geometric order of the logic-cell port and supply-line
** links, the undo of a run, and the replay of a programming list.
**
** The order is built backwards: with every link that needs sequencing
** counted as programmed, a link that can still be programmed last leaves
** the candidates and goes to the front of the result.  The programming
** list is Design fProgLink chained through Link nDesignProgLink, with the
** per-link Method, HasLinkPair and NumMultiBit.  A successful run sets the
** sequencer tool's Version to 9400, the restore sets it to 0.
*/
#ifndef SQ_SQLEGSEQ_H
#define SQ_SQLEGSEQ_H

#include <cstdint>
#include <string>

#include "sq/sqregion.h"

/* Limits of the searches. */
#define SQL_PAIR_NEIGHBOURS 2     /* members right after a link tried as its partner */
#define SQL_PAIR_REGION_TRIES 5   /* further partners of a paired region tried */
#define SQL_SET_WALK 50           /* members walked for one partner of a type 7 set */
#define SQL_SET_REGION_TRIES 7    /* partner regions tried for one type 7 set */
#define SQL_SHUFFLE_SEED 42       /* seed of the candidates' shuffle under MultiBit */
#define SQL_MAX_PORT_REGIONS 16   /* port regions of the logic array */

/*
** Run state.  sqlMultiBit: the multi-bit switch of the run (part types 5,
** 6, 7 with the MultiBit option and sqDebug bit 0x20 clear).  sqlTaken:
** links taken by the run.  Port regions: marks (1 used, 2 taken, 4 spare;
** the type 7 partner search keeps its region marks here) and port counts.
*/
struct sqlPortRegion {
    uint16_t marks;  /* 1 used, 2 taken, 4 spare */
    uint16_t count;  /* ports in the region */
};
extern uint8_t sqlMultiBit;
extern uint16_t sqlTaken;
extern sqlPortRegion sqlPortRegions[SQL_MAX_PORT_REGIONS];

/*
** Entry points.
**   sqGenLegacyLinkSequence: 0 when the programming list was built; 1 when
**     the run failed and was undone (with reportFailure nonzero and no
**     abort, links left over raise "SQ0000: Sequencer could not complete.
**     Re-run Router with a different seed").
**   sqRestoreLegacy: deletes the routes of dependency generation (no port,
**     HSHORT, VUP or VDOWN, at most one link) with their links and every
**     clock-enable link; the list empty, the tool's Version 0.
**   sqLegacyVersion: 9400.
*/
int16_t sqGenLegacyLinkSequence(uint16_t reportFailure);
void sqRestoreLegacy(void);
uint16_t sqLegacyVersion(void);

/*
** Steps of a run (the first family's arrays built, links initialised).
**   partHasCriticalRules: part types 3, 5, 6, 7.
**   linkNeedsSequencing: a cross link, or a pass link whose multipath link
**     is none or not a logic-cell port link.
**   tryLastLink: the link could be programmed with every other link still
**     marked programmed (method 2, else method 0 where allowed).
**   tryLinkMethod: the link's bits with the method and its isolation.
**   findLinkPair, checkLinkPair: a partner for a pair and its test.
**   findMultiBitLinks8KB, checkMultiBitSet: up to three partners of a type
**     7 set and the test of a set.
**   findLastLinks, findLastLinks8KB: one sweep over the candidates into
**     pass; true when a link was taken.
**   orderLinks: fills result, leaves what could not be ordered in the
**     candidates; true when none is left.
**   logLinkList: the list through the debug log.
*/
bool partHasCriticalRules(void);
bool linkNeedsSequencing(uint32_t link);
void markLinkProgrammed(uint32_t link, bool programmed);
void decrementLinkDependencies(uint32_t link);
void countLinkDependencies(void);
void collectSequenceLinks(SqLinkList &candidates);
bool tryLinkMethod(uint32_t link, uint16_t method, bool newSet);
bool tryLastLink(uint32_t link, bool firstPhase);
bool checkLinkPair(uint32_t link, uint32_t partner);
uint32_t findLinkPair(uint32_t link, uint32_t &partnerPred, bool firstPhase);
bool checkMultiBitSet(uint32_t link, uint32_t candidate, const uint32_t *partners, uint16_t count);
uint16_t findMultiBitLinks8KB(uint32_t link, uint32_t *partners, uint32_t *preds, bool firstPhase);
bool findLastLinks(SqLinkList &candidates, SqLinkList &pass, uint16_t n, bool firstPhase);
bool findLastLinks8KB(SqLinkList &candidates, SqLinkList &pass, uint16_t n, bool firstPhase);
void appendIoSupplyLinks(SqLinkList &list);
bool orderLinks(SqLinkList &result, SqLinkList &candidates);
void logLinkList(const SqLinkList &list);
uint16_t sqlListLength(const SqLinkList &list);
void sqlSetSequencerVersion(uint16_t version);  /* Version of the sequencer tool, when there is one */

/*
** Chip-database deletions of the restore and the trim: a link leaves the
** link lists of both its routes; a route leaves its bundle, its net and its
** wire, its links deleted first.
*/
void sqlDeleteLink(uint32_t link);
void sqlDeleteRoute(uint32_t route);

/*
** Geometric order: sequLogicLinks appends the logic-cell port links and the
** supply-line links (VVCC and VGND to HSHIFT wires) in the part type's
** order, grouped from port regions under the multi-bit switch.  The steps
** are those named by the part types' orders; every one appends to list.
*/
void sequLogicLinks(SqLinkList &list);
void sequLCellLinks(SqLinkList &list, uint16_t cell);
void changeMethodToBoth(uint16_t cell);
void sequChanSupplyLinks(SqLinkList &list, uint16_t chan);
void sequChanSupplyLinks8KB(SqLinkList &list, uint16_t chan);
void sortLogicOutputLinks(uint16_t c0, uint16_t r0, uint16_t c1, uint16_t r1, uint16_t region);
void sortLogicInputAndDefaultLinks(uint16_t c0, uint16_t r0, uint16_t c1, uint16_t r1, uint16_t region);
void addRegionPort(uint16_t cell, uint16_t sortType, uint16_t region);
void interleaveRegions(SqLinkList &list, uint16_t a, uint16_t b);
void addPortSequence(SqLinkList &list, uint16_t a, uint16_t b, uint16_t c, uint16_t d);
void sequCellPairLinks(SqLinkList &list, uint16_t cellA, uint16_t cellB);
uint32_t sqlRegionPort(uint16_t region, uint16_t i);  /* the region's i-th port, none past its count */
void sqlBeginPortRegions(void);                       /* the part type's regions empty, marks clear, nothing placed */
void sqlForgetPlacedLinks(void);                      /* no link placed yet */
bool sqlPlaceLinkOnce(uint32_t link);                 /* false when the link was placed already */
void sqlEndPortRegions(void);                         /* the region ports released, counts 0 */
uint16_t sqlNumPortRegions(void);                     /* port regions of the part type */

/*
** Replay and snapshots.
**   testLegacySequence: 1 when every link, pair and set of the programming
**     list can be programmed in its turn, else 0 (logged; "SQ0008: Sequence
**     failed" raised); part type 7 goes to testLegacySequence8KB ("SQ0006").
**   sqSnapShot: the design before the named link: trimmed (Debug 0x10),
**     the pattern files "bitpatt.txt" and "vpp.txt" (0x80, part type 7), or
**     the wire marks of the link's sides; 1 when done, else 0.
**   sqlLinkNamesMatch: names equal upper-cased, spaces before each
**     character skipped on both sides.
**   sqlBitPattern: the pattern block of a shift, in the order written.
*/
uint8_t testLegacySequence(void);
uint8_t testLegacySequence8KB(void);
int16_t sqSnapShot(const char *linkName);
bool sqlLinkNamesMatch(const char *a, const char *b);
void sqlBitPattern(uint16_t shift, std::string &text);

#endif /* SQ_SQLEGSEQ_H */
