/*
** lsvirtual.h -- the IO adjustment of virtual parts: a virtual part is a
** smaller version of a larger die (whose device file it loads), offering
** fewer usable logic cells and bidirectional pads.  After the parse it
** takes the usable counts of the smaller version and its surplus unbonded
** bidirectional pads become blank zone, so that no tool places there.
*/
#ifndef LS_LSVIRTUAL_H
#define LS_LSVIRTUAL_H

#include <cstdint>

/*
** Usable counts of the virtual parts, by part name (any case).
*/
struct lsVirtualPartCounts {
    const char *name;         /* catalogue name */
    uint16_t numUsableLCells; /* logic cells offered */
    uint16_t numUsableBidirs; /* bidirectional pads offered */
};
extern const lsVirtualPartCounts lsVirtualParts[];
extern const uint32_t lsVirtualPartCount;

/*
** lsBlankVirtualPartIOs: on a virtual part, the usable counts of its row
** (in package PS672 the bidirectional pads it has); unless device data is
** being built, every seventh eligible pad (IO cell of master type 2, no
** pin, not blank, not used) is blanked, then every sixth of those left and
** so on, until the usable pads are as many as offered.  When even every
** pad would not do, the blanking stops and a line is logged.
*/
void lsBlankVirtualPartIOs(void);

#endif /* LS_LSVIRTUAL_H */
