/*
** sqregion.h -- the link lists of multi-bit sequencing and the sixteen link
** regions of the shift-register families.
**
** A LinkList is a first and a last link chained through the chip
** database's Link.nDesignProgLink, the field that chains the design's
** programming list, so a link is in at most one list (or in the design's
** list) at a time and its next field is none whenever it is in none.
**
** Region (q, j, k): quadrant q (0 Left-Top, 1 Left-Bot, 2 Right-Top,
** 3 Right-Bot), j and k the sides its wires are driven from; its list is
** the (4q + 2j + k)-th of sqRegionLists and its Region record has that id.
** For a cross link j is 0 when the horizontal wire's driver shift is
** horizontal with an even Id, k the same for the vertical wire's driver
** sub-shift's shift; for a pass link j is 1 in a horizontal channel and k
** tells the kind of register driving the lower wire.
*/
#ifndef SQ_SQREGION_H
#define SQ_SQREGION_H

#include <cstdint>

struct SqLinkList {
    uint32_t first; /* first link, none when empty */
    uint32_t last;  /* last link, none when empty */
};

#define SQ_NUM_REGIONS 16 /* four quadrants by two driver sides by two */

/*
** List operations.  Removals on an empty list return none and change
** nothing; every removed link's next field is none afterwards.
**   sqConcatLinkList: src's links behind dst's; src's header is stale then.
**   sqMoveLinkList: src's links one by one to dst's tail.
**   sqWirePortName: "cell.mport" of the wire's first port, "No Cell.NoCell"
**     when it has none (one shared buffer).
*/
void sqEmptyLinkList(SqLinkList &list);
uint32_t sqFirstLink(const SqLinkList &list);
void sqMakeLinkList(uint32_t first, uint32_t last, SqLinkList &list);
void sqCopyLinkList(SqLinkList &dst, const SqLinkList &src);
void sqAppendLink(uint32_t link, SqLinkList &list);
void sqPushLink(uint32_t link, SqLinkList &list);
uint32_t sqRemoveLink(uint32_t link, uint32_t pred, SqLinkList &list);
uint32_t sqPopLink(SqLinkList &list);
void sqConcatLinkList(SqLinkList &dst, const SqLinkList &src);
void sqMoveLinkList(SqLinkList &dst, SqLinkList &src);
const char *sqWirePortName(uint32_t wire);

/*
** Link geometry.  Route wires: of oParent1Route and oParent2Route, none for
** a missing route.  The horizontal wire is route 2's when its channel is
** horizontal, else route 1's when its channel is, else none; the vertical
** wire likewise with a channel that is not horizontal.
*/
uint32_t sqLinkWire1(uint32_t link);
uint32_t sqLinkWire2(uint32_t link);
uint32_t sqLinkHorzWire(uint32_t link);
uint32_t sqLinkVertWire(uint32_t link);
uint32_t sqWireBundOf(uint32_t wire);      /* the wire's bundle, none for none */
uint16_t sqWireChan(uint32_t wire);        /* its bundle's channel, none for none */
uint32_t sqChanOrient(uint16_t chan);      /* 1 vertical, 2 horizontal, 0 none */
uint16_t sqChanNum(uint16_t chan);         /* the channel's Number, 0 for none */
uint16_t sqWireBundStart(uint32_t wire);   /* StartIndex of the wire's bundle */
uint16_t sqWireBundStop(uint32_t wire);    /* StopIndex of the wire's bundle */
uint32_t sqCurrentFamily(void);                   /* family code of the current part */
uint32_t sqCurrentPartType(void);                 /* part type of the current part */

/*
** Regions.
**   sqRegionLists: the sixteen region lists; empty outside a sequencing run.
**   sqBuildRegions: Region records 0 to 15 created and every link not
**     sequenced apart put into its list, Blown and NumMultiBit 0 on every
**     link ("Link %s does not have two routes", "Cross link with no
**     vertical route" end the program).
**   linkIsOutsideRegions: shift, express, left dual-pass and SCK links; on
**     families 5, 4, 2 vertical dual-pass links; on family 1 fixed edge links.
**   isFixedEdgeLink: the first family's links at the left and right edge
**     that the die's table fixes.
**   sqRegionIndex: 4q + 2j + k.
*/
extern SqLinkList sqRegionLists[SQ_NUM_REGIONS];
extern uint32_t sqRegionRecords[SQ_NUM_REGIONS];  /* Region record of each list */
void sqBuildRegions(void);
bool linkIsOutsideRegions(uint32_t link);
bool isFixedEdgeLink(uint32_t link);
void addCrossLinkToRegion(uint32_t link, uint32_t hWire, uint32_t vWire);
void addPassLinkToRegion(uint32_t link, uint32_t wire1, uint32_t wire2);
bool crossLinkIsInTopHalf(uint32_t hWire, uint32_t vWire);
bool bundIsLongVertical(uint32_t bund);
bool isTrackInMidChanUpperHalf(uint16_t track);
bool wireDriverShiftIsHorzEven(uint32_t wire);
bool wireDriverSubShiftIsVertEven(uint32_t wire);
bool wireDriverSubShiftIsType2(uint32_t wire);
inline uint32_t sqRegionIndex(uint32_t q, uint32_t j, uint32_t k) { return 4 * q + 2 * j + k; }

#endif /* SQ_SQREGION_H */
