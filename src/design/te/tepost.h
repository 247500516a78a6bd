/*
** tepost.h -- the post-processing of a technology file read without errors.
**
** tePostProcess (teread.h) completes the device in the chip database from
** what the file stated: the routing resources (wires, adjacencies, wire
** connections, corridors, channel widths, bund index ranges, tracks), the
** cells' place in the channel grid (ports, die size, die sides, owning
** channels, channel sides, port wires, clock banks), the indexes, the
** middle row and channel, the clock-network marks, the part and package
** counts and the wire parasitics, and checks the result.  The steps below
** are run by it in this order; they read the reader's work arrays
** (tebuild.h) and write only chip-database records.
**
** Failures: errors unwind to the reader (the read fails), exits end the
** program; a file the checks cannot take in its own terms (offsets of
** TE_MAX_OFFSET or more, corridors of more than TE_MAX_CORR_BUNDS bunds, a
** core cell of a master type no channel rule covers, a cell left without
** a clock bank, too few vertical channels for the banks, a clock network
** whose HSCK track has no wire) is refused with an error as well.
*/
#ifndef TE_TEPOST_H
#define TE_TEPOST_H

#include <cstdint>

#include "db/dbmports.h"

/*
** Sizes.  A channel offset indexes a table of TE_MAX_OFFSET flags; a
** corridor's bunds are sorted in a list of TE_MAX_CORR_BUNDS.  A horizontal
** channel's first IO cell lies on side 3 of it when closer than
** TE_NEAR_CHAN_SIDE to the channel's y.
*/
#define TE_MAX_OFFSET 512
#define TE_MAX_CORR_BUNDS 100
#define TE_NEAR_CHAN_SIDE 12
#define TE_MPORT_IS DB_MPORT_IOCONTROL_IS /* master-port type of an IOCONTROL cell's select port */

/* Routing resources, in the order the post-processing runs them. */
void teBuildWires(void);
void teBuildTechAdjs(void);
void teBuildGraphicAdjs(void);
void teBuildConnections(void);
void teBuildCorridors(void);
void teSortCorridors(void);
void teSetChanWidths(void);
void teSetBundIndexRanges(void);
void teBuildTracks(void);

/* Cells in the channel grid. */
void teBuildPorts(void);
void teSetDieSize(void);
void teSetCellChans(void);
void teLinkPortWires(void);
void teBuildBanks(void);
/* Cells whose ports take no wire: CLOCKB cells on die side 4 of part type
   21, ZEBXBIPAD cells of serial-link and processor part types. */
bool teIsUnwiredCell(uint16_t cell);

/* Indexes, middle row and channel, marks, counts and checks. */
void teBuildIndexes(void);
void teNumberICells(void);
void teSetMidRowChan(void);
void teMarkCNDescs(void);
void markRoutableMports(void);
void teCheckGraphicAdjs(void);
void teCheckCells(void);
void teCheckTrackWireTypes(void);
void teCheckMbundParcoms(void);
void teSetPartPackInfo(void);
void teFreeVmpieces(void);
void teSetMwireTotals(void);

#endif /* TE_TEPOST_H */
