/*
** lrbufscheme.h -- the fanout-threshold buffering schemes: for one heavily
** loaded net, how many buffers to insert, which sinks each buffer drives
** and in which free logic cell each buffer sits.
**
** A scheme groups the net's sinks into elements (one per distinct sink
** block, or per cell position when flip-flop control sinks share a cell),
** keeps the sinks that stay on the net in the unbuffered part and the
** sinks of each buffer in a buffered part.  Parts are split by a cut of a
** spanning tree or a cut of the sinks sorted by departure; each candidate
** is costed with a closed-form delay model and a change stays only when it
** improves the estimated worst delay by more than the improvement factor.
** The chosen scheme is implemented through the buffer insertion of
** lrinsbuf.h.
**
** Also here: the geometric split of very large nets into eight octant bins
** (each bin one buffer between the driver and its sinks), and the
** driver-cell scheme, which puts one buffer into the driver's own cell as
** a second output of the driver's block.
**
** Delay model: a group of sinks driven from a point has the delay
** d = 0.1 x ports + 0.083 x cells + 0.084 x hpwl, divided for a
** clock-class-2 source by 1.5 + arctan(30 - ports) / pi, plus 0.14
** (the constants of lrnewbuff.h), all in single precision.
*/
#ifndef LR_LRBUFSCHEME_H
#define LR_LRBUFSCHEME_H

#include <cstdint>
#include <vector>

#include "lr/lrstore.h"

#define LR_COST_START 32768.0f   /* start value of every least-cost search */
#define LR_BIN_UNBUFFERED 8u     /* Bin Type of a net's unbuffered bin */
#define LR_SMALL_NET_SINKS 64u   /* the small-net scheme takes nets up to this */
#define LR_GEOMETRIC_BLOCKS 2056u /* distinct sink blocks that call for the geometric split */

/*
** Schemes.
**   lrSmallNetScheme / lrLargeNetScheme: the scheme variant for nets of at
**     most 64 (more than 64) sinks; the buffers inserted.  A net of fewer
**     than 2 distinct sink blocks gets none.  The large-net scheme first
**     runs the geometric split when the sinks sit on 2056 or more blocks,
**     and leaves the net as it is when a spanning tree of its unbuffered
**     part with the driver and a site would reach 2056 vertices.
**   lrDriverCellScheme: the driver-cell scheme (at most one buffer, in the
**     driver's cell); nothing calls it.
**   lrBuildScheme: the scheme of the net (heap may be none): the
**     unbuffered part with one element per distinct sink block (or per
**     cell position), the two work parts and the driver element.
**   lrReleaseScheme: destroys the scheme, its parts and elements.
*/
uint16_t lrSmallNetScheme(uint32_t net, uint16_t heap, bool write);
uint16_t lrLargeNetScheme(uint32_t net, uint16_t heap, bool write);
uint16_t lrDriverCellScheme(uint32_t net, uint16_t heap, bool write);
uint32_t lrBuildScheme(uint32_t net, uint16_t heap);
void lrReleaseScheme(uint32_t scheme);

/*
** Net measures and tests.
**   lrNetDelayEstimate: the delay model over the net's sinks (ports = its
**     sink count, cells = distinct sink block positions, hpwl = the net's
**     half-perimeter) with the net's own clock-class-2 flag.
**   lrNetCost: the estimate plus the largest sink Departure (from 0).
**   lrtNetClockSlow: the chip-database net is of clock class 2 and its
**     priority is not 9 (the slowdown term of the delay model).
**   lrNetNumSinkBlocks: the distinct blocks of the net's sinks.
**   lrNetNumSinkCells: the distinct block positions of the net's sinks.
**   lrtNetNeedsRepeat: distinct sink blocks >= (2 for a clock-slow net,
**     else 1) x the effective high-drive threshold.
**   lrtNetHasSharedFfSinks: two sinks on different blocks at one cell
**     position have the same flip-flop control type (QC, DCLK, QR, QS).
**   lrHiDriveThreshold: tool option HiDriveThreshold + "foThresholdAdd"
**     - "foThresholdSubt" (section "auto buffer").
**   lrBufferingMargin: "bufferingFactor" / 10 x the buffer delay.
**   lrtBufferSiteFree: a cell at the grid position inside the part's
**     logic columns and rows, out of the blank zone, with one of its A, F,
**     N, O fragments free.
**   lrqGridCell: the grid's cell at the position, LR_GRID_NONE outside.
**   lrtSchemeImproves: the change from before to after gains more than
**     the improvement factor x before (a gain of exactly that is refused).
*/
float lrNetDelayEstimate(uint32_t net);
float lrNetCost(uint32_t net);
bool lrtNetClockSlow(uint32_t net);
uint16_t lrNetNumSinkBlocks(uint32_t net);
uint16_t lrNetNumSinkCells(uint32_t net);
bool lrtNetNeedsRepeat(uint32_t net);
bool lrtNetHasSharedFfSinks(uint32_t net);
uint16_t lrHiDriveThreshold(void);
float lrBufferingMargin(void);
bool lrtBufferSiteFree(uint16_t col, uint16_t row);
uint16_t lrqGridCell(uint16_t col, uint16_t row);
bool lrtSchemeImproves(float before, float after);

/*
** Delay model and part measures.
**   lrGroupDelay: the delay model for the counts given.
**   lrPartDelay: the delay from the source element to the part (ports =
**     its elements' NumPort, cells = distinct positions of their ports
**     plus one per element without a port, hpwl over the source and the
**     elements); slow selects the clock-class-2 term.
**   lrPartMaxDeparture: the largest Departure (from 0) of the elements'
**     ports that exist and are inputs.
**   lrCentroidElement: a new element (no port, NumPort 1) at the integer
**     mean position of the part's elements and the scheme's driver.
**   lrPartBufferedCost: the part's largest departure + the delay from the
**     buffer element to it (no slowdown).
**   lrPartCentroidCost: the same behind the part's centroid.
**   lrUnbufferedPartCost: the delay from the driver to the unbuffered
**     part (net's slowdown) + its largest departure.
**   lrSchemeCostAtCentroids / lrSchemeCostAtSites: the scheme's estimated
**     worst delay with a buffer at each buffered part's centroid (at its
**     chosen site, whose element stays in the unbuffered part).
*/
float lrGroupDelay(uint16_t ports, uint16_t cells, uint16_t hpwl, bool slow);
float lrPartDelay(uint32_t source, uint32_t part, bool slow);
float lrPartMaxDeparture(uint32_t part);
uint32_t lrCentroidElement(uint32_t scheme, uint32_t part);
float lrPartBufferedCost(uint32_t part, uint32_t buffer);
float lrPartCentroidCost(uint32_t scheme, uint32_t part);
float lrUnbufferedPartCost(uint32_t scheme);
float lrSchemeCostAtCentroids(uint32_t scheme);
float lrSchemeCostAtSites(uint32_t scheme);

/*
** Parts and elements.
**   lrNewElement: an element at the position with the port and NumPort.
**   lrCopyElement: a new element with the other's fields.
**   lrPartElements: the part's elements in list order.
**   lrSetPartElements: the part's list becomes the elements given, in
**     that order (the elements must be on no other list).
**   lrAppendPartElement: the element goes last in the part.
**   lrPartNumElements: the elements of the part.
**   lrClearPart: destroys the part's elements, the part stays.
**   lrMovePartElements: every element of from goes last into to.
**   lrAppendBufferedPart: a new buffered part, last in the scheme.
*/
uint32_t lrNewElement(uint16_t col, uint16_t row, uint32_t port, uint16_t numPort);
uint32_t lrCopyElement(uint32_t element);
std::vector<uint32_t> lrPartElements(uint32_t part);
void lrSetPartElements(uint32_t part, const std::vector<uint32_t> &elements);
void lrAppendPartElement(uint32_t part, uint32_t element);
uint16_t lrPartNumElements(uint32_t part);
void lrClearPart(uint32_t part);
void lrMovePartElements(uint32_t from, uint32_t to);
uint32_t lrAppendBufferedPart(uint32_t scheme);

/*
** Spanning trees over a part's elements (distance 3 x row difference +
** 4 x column difference in the distance matrix): the closest pair of
** vertices of different trees is joined until the tree is complete.
**   lrSchemeTree: the tree's edges as pairs of element positions in the
**     list (first, second), in the order they are made.
**   lrSchemeTreeLength: the total length of the tree of the elements.
**   lrCutTree: the elements reached from the edge's first end go into
**     TempPart0, those reached from its second end into TempPart1 (copies).
*/
struct lrTreeEdge {
    uint16_t u;   /* list position of the first end */
    uint16_t v;   /* list position of the second end */
    uint16_t len; /* its distance */
};
std::vector<lrTreeEdge> lrSchemeTree(const std::vector<uint32_t> &elements);
uint32_t lrSchemeTreeLength(const std::vector<uint32_t> &elements);
void lrCutTree(uint32_t scheme, const std::vector<uint32_t> &elements, const std::vector<lrTreeEdge> &tree,
               size_t edge);

/*
** Split methods: each fills TempPart0 and TempPart1 with the best split
** (the side to be buffered in TempPart1) and returns its cost
** (LR_COST_START when there is none).
**   lrTreeCutUnbuffered (method 1), lrDepartureCutUnbuffered (method 2),
**   lrTreeCutBuffered (method 3), lrDepartureCutBuffered (method 4),
**   lrBalancedTreeCut (method 5, the large-net scheme's; returns the
**     score).
**   lrDepartureCut: the departure cut of the part with the mode (0 every
**     cut position; 1 only the cut at the average departure), buffered
**     false for the unbuffered part's costing.
**   lrDepartureCutAtAverage / lrBufferedDepartureCutAtAverage: the two
**     wrappers of mode 1 (nothing calls them).
**   lrSplitCost: the cost of the split with side q buffered (at the
**     centroid of q).  The methods cost each split both ways and keep the
**     cheaper orientation, p buffered on a tie.
*/
float lrTreeCutUnbuffered(uint32_t scheme);
float lrDepartureCutUnbuffered(uint32_t scheme);
float lrTreeCutBuffered(uint32_t scheme, uint32_t part);
float lrDepartureCutBuffered(uint32_t scheme, uint32_t part);
float lrBalancedTreeCut(uint32_t scheme, uint32_t part);
float lrDepartureCut(uint32_t scheme, uint32_t part, bool buffered, uint16_t mode);
float lrDepartureCutAtAverage(uint32_t scheme);
float lrBufferedDepartureCutAtAverage(uint32_t scheme, uint32_t part);
float lrSplitCost(uint32_t scheme, uint32_t p, uint32_t q);

/*
** Commits.
**   lrCommitUnbufferedSplit: the split in the work parts becomes the
**     unbuffered part and a new buffered part, when TempPart1 has a free
**     site in its box with the driver; with test, only when the scheme cost
**     at centroids improves by more than the improvement factor.  True
**     when the change stays.
**   lrCommitBufferedSplit: the same for a split of the buffered part (both
**     sides need a free site).
**   lrMakeWholeBufferedPart: the whole unbuffered part becomes one
**     buffered part when it has a free site in its box with the driver.
**   lrtBoxHasFreeSite: a free, untaken site inside the box of the
**     elements and the driver.
**   lrtSiteTaken: the site is the chosen site of another buffered part.
*/
bool lrCommitUnbufferedSplit(uint32_t scheme, bool test);
bool lrCommitBufferedSplit(uint32_t scheme, uint32_t part, bool test);
bool lrMakeWholeBufferedPart(uint32_t scheme);
bool lrtBoxHasFreeSite(uint32_t scheme, uint32_t part, const std::vector<uint32_t> &elements);
bool lrtSiteTaken(uint32_t scheme, uint32_t part, uint16_t col, uint16_t row);

/*
** Sites and implementation.
**   lrChooseSites: a site per buffered part by rings from its centroid in
**     the box of its elements and the driver; the nearest free site, or
**     with leastWire the free site of least spanning-tree wire length.
**     A part without a site returns its elements; empty parts are dropped.
**   lrFindBestRowSite: along the row from col1 to col2 the free untaken
**     site of least scheme delay with a trial buffer for the part; the
**     part's BufferFound, BufferCol and BufferRow and the delay are set
**     (nothing calls it).
**   lrImplementScheme: a buffer in the cell of each buffered part's site,
**     the sinks of its elements moved to it; the buffers inserted.
*/
void lrChooseSites(uint32_t scheme, bool leastWire);
void lrFindBestRowSite(uint32_t scheme, uint32_t part, uint16_t row, uint16_t col1, uint16_t col2, float *delay);
uint16_t lrImplementScheme(uint32_t scheme, bool write);

/*
** The geometric split of very large nets.
**   lrGeometricSplit: the sinks sorted into eight octant bins around
**     their mean position, a buffer per bin between the driver and its
**     sinks; the buffers inserted.
**   lrDropNetBins: destroys the net's buffered bins and unbuffered bin.
**   lrBinOctant: the octant bin type of the position against the centre.
**   lrPlaceBinBuffer: a buffer for the bin by ring searches in the box
**     between the driver and the bin; the bin's sinks move to it.  False,
**     with the bin's ports back in the unbuffered bin, when no site is
**     found.
**   lrSiteSearchBox: the first cell of the box, by rings from its middle,
**     that takes a buffer; the buffer's net and block (none when none).
*/
struct lrBox {
    uint16_t Col1;
    uint16_t Row1;
    uint16_t Col2;
    uint16_t Row2;
};
uint16_t lrGeometricSplit(uint32_t net, uint16_t heap);
void lrDropNetBins(uint32_t net);
uint32_t lrBinOctant(uint16_t x, uint16_t y, uint16_t cx, uint16_t cy);
bool lrPlaceBinBuffer(uint32_t net, uint16_t bin, uint16_t heap);
bool lrSiteSearchBox(uint32_t net, lrBox box, uint32_t *bufNet, uint32_t *bufBlock);

/*
** Boxes (valid when Col1 <= Col2 and Row1 <= Row2; the empty box is the
** device's last column and row to 1, 1).
*/
lrBox lrEmptyBox(void);
bool lrtBoxValid(const lrBox &box);
void lrExtendBox(lrBox *box, uint16_t col, uint16_t row);
lrBox lrGrowBox(lrBox box);
lrBox lrBridgeBox(lrBox a, const lrBox &b);
lrBox lrIntersectBox(const lrBox &a, const lrBox &b);
lrBox lrUnionBox(const lrBox &a, const lrBox &b);
lrBox lrGapBox(const lrBox &a, const lrBox &b);

/*
** The driver-cell scheme.
**   lrtDriverCellHasRoom: by the driver's master-port type and the cell's
**     Usage: never for Q2Z, QZ, OZ; AZ when O and N are free; FZ when N
**     and O are not both used; NZ when O is free; any other type ends the
**     program with "LR400: Unknown Driver Type".
**   lrInsertDriverCellBuffer: the second output (NZ or OZ) of the
**     driver's block on a new buffer net, its other inputs tied to the
**     constant nets, the fragment usage added; the out values are the new
**     net and the driver's block, left as they are when nothing is added.
**   lrDriverCellSplit / lrDriverCellPlacement / lrImplementDriverCell:
**     the split with the buffer at the driver, the placement in the
**     driver's cell and the implementation of the scheme.
*/
bool lrtDriverCellHasRoom(uint16_t cell, uint32_t driverType);
void lrInsertDriverCellBuffer(uint32_t net, uint16_t cell, uint32_t *bufNet, uint32_t *bufBlock, bool write);
void lrDriverCellSplit(uint32_t scheme);
void lrDriverCellPlacement(uint32_t scheme);
uint16_t lrImplementDriverCell(uint32_t scheme, bool write);

#endif /* LR_LRBUFSCHEME_H */
