/*
** dbindex.h -- direct-lookup arrays of the device model, channel and track
** numbering, and the geometry of cells, ports, wires, channels and bundles.
**
** Once a device model is complete (read from a technology file or loaded
** from a device file) the index builders derive arrays that find a record
** by a small number: master cell by master-cell type, master port by
** master-port type, package by package type, IO cell by pad number, logic
** and RAM cell by grid position, arithmetic-block cell by order, port by
** cell and master port, channel by number.  The arrays themselves are the
** globals dbIndexed* of dbregister.h (tracked memory, null until built);
** each entry is a record id, none (all bits set) when empty.  Every build
** releases the array it replaces.  The arrays reflect the model at build
** time: records created later are missing until the next build.
**
** Call order after a device model is read or loaded: BuildIndexedMcells,
** BuildIndexedMports, BuildIndexedPacks, BuildIndexedCells,
** BuildIndexedPorts, BuildIndexedChans, dbBuildCellNameTable.  The cells'
** first port indexes need the master cells' first mport types, and the port
** array needs the cells' first port indexes.
**
** Every failure of a build ends the program (utExit) with the texts given
** below; the two "More than one ... of same type" notes of master cells
** and packages are debug lines of the log and the build goes on.
*/
#ifndef DB_DBINDEX_H
#define DB_DBINDEX_H

#include <cstdint>

/*
** Type indexes.  dbIndexedMcells has one slot per master-cell type of the
** name table (largest type + 1), dbIndexedPacks one per package type; the
** first record of a type in all-records order takes its slot.
** Exits: "dbFreeIndexedMcells" / "dbIndexedMcells" (release / memory),
** "BuildIndexedMcells : Unknown Mcell type %d encountered", and likewise
** "dbFreeIndexedPacks", "dbIndexedPacks",
** "BuildIndexedPacks : Unknown Pack type %d encountered".
*/
void BuildIndexedMcells(void);
void BuildIndexedPacks(void);

/*
** Master ports by type (DB_MAX_MPORT_TYPE + 1 slots), and each master
** cell's FirstMportType: the first type of its run of indexed types.
** Master ports of the embedded block, SERDES and processor blocks are not
** indexed (their cells' ports are found by list search).
** Exits: "dbFreeIndexedMports", "dbIndexedMports",
** "BuildIndexedMports : Unknown Mport type %d encountered",
** "More than one mport of same type %d", "Mport Indexing failed" (a master
** cell's types interrupted by another master cell's).
*/
void BuildIndexedMports(void);

/*
** Width of the master cell's slot range in dbIndexedPorts: its run of types
** and the first type of the next master cell, or every type up to the
** table's end for the last run.
*/
uint16_t dbgMcellNumMports(uint16_t mcell);

/*
** Cell indexes, in this order: logic cells laid out row by row in list
** order (Index = the position), IO cells by pad number (their Index), RAM
** cells as logic cells, arithmetic-block cells by order (Index = order - 1);
** then every cell's FirstPortIndex, the running sum of its predecessors'
** slot widths.
** Exits: "dbFreeIndexedLCells", "dbIndexedLCells",
** "More cells than rows and columns (%d x %d)"; "dbFreeIndexedICells",
** "dbIndexedICells", "More than one icell with same Pad Number %d";
** "dbFreeIndexedRCells", "dbIndexedRCells",
** "More Ram cells than rows and columns (%d x %d/4)";
** "dbFreeIndexedMVCells", "dbIndexedMVCells".
*/
void BuildIndexedCells(void);
void BuildIndexedLCells(void);
void BuildIndexedICells(void);
void BuildIndexedRCells(void);
void BuildIndexedMVCells(void);

/* Entries of the arrays whose size the records decide (0 before a build). */
extern uint16_t dbNumMVCells;        /* arithmetic-block cells */
extern uint32_t dbNumIndexedICells;  /* largest pad number + 1 */
extern uint32_t dbNumIndexedPorts;   /* sum of the cells' slot widths + 1 */
extern uint32_t dbNumIndexedHChans;  /* largest horizontal channel Number + 1 */
extern uint32_t dbNumIndexedVChans;  /* largest vertical channel Number + 1 */

/*
** Ports at FirstPortIndex of their cell plus the offset of their mport
** type from the master's FirstMportType.  Ports of cells whose master has
** no indexed mports (embedded block, SERDES, processor) are left out.
** Exits: "dbFreeIndexedPorts", "dbIndexedPorts".
*/
void BuildIndexedPorts(void);

/*
** Channels by Number, horizontal (orientation 2) then vertical (1); the
** counts go to NumHChan and NumVChan of the current design's part.
** Exits: "dbFreeIndexedHChans", "dbIndexedHChans",
** "More than one Hchan with same channel Number %d", and the Vchan texts.
*/
void BuildIndexedChans(void);
void BuildIndexedHChans(void);
void BuildIndexedVChans(void);

/* Every index array of a device model just read, built or loaded, in the
   order the builders need: master cells, master ports, packages, cells,
   ports, channels (the cell-name table is the caller's next step). */
void dbBuildIndexedArrays(void);

/*
** New gate-name and cell-name hash tables in place of the held ones; every
** cell is entered under its lowered name.  The gate-name table is left
** empty for the chip-file loader.
*/
void dbBuildCellNameTable(void);

/*
** Channel and corridor preparation (the technology-file reader).
**   dbSortCorrBunds: relinks the corridor's bundle list along the chain
**     fPreBund/fPostBund from the first bundle without a predecessor
**     ("Out of memory for local bunds", "PostBund of bund not in same
**     corr"; a chain that does not cover the list exactly once ends the
**     program with "dbSortCorrBunds: Bund chain does not cover corr").
**   dbSetBundIndexRange: StartIndex and StopIndex of the bundle = the
**     smallest and largest Number of the crossing channels it overlaps
**     (65535 and 0 when none); a VDOWN bundle that spans more than one
**     channel starts one channel later unless the part is of families 1 to
**     6 or can hold a firm embedded block.  The walk follows the part's
**     channel count and ends at an empty slot or the index's end.
**   dbExtendBundIndexRange: widens start/stop by the channel's Number when
**     the bundle overlaps it.
**   dbtBundOverlapsChan: bundle and crossing channel overlap or touch; a
**     channel of the bundle's own orientation never does.
**   dbNumberChanTracks: numbers the channel's tracks by ChanOffsetVal
**     (ChanIndex from 0, Index from base, stable among equal offsets);
**     returns base plus the count, the base of the next channel.
**   dbCompareTrackOffset: -1, 0, 1 by ChanOffsetVal.
*/
void dbSortCorrBunds(uint16_t corr);
void dbSetBundIndexRange(uint32_t bund);
void dbExtendBundIndexRange(uint16_t chan, uint32_t bund, uint16_t *start, uint16_t *stop);
bool dbtBundOverlapsChan(uint32_t bund, uint16_t chan);
uint16_t dbNumberChanTracks(uint16_t chan, uint16_t base);
int dbCompareTrackOffset(const uint16_t *track1, const uint16_t *track2);

/*
** Geometry, in 16-bit device coordinates.  The results are three shared
** scratch records, one Point, one Box and one EndPoints, made on first use
** and overwritten by the next query of the same kind: a caller that needs
** two boxes copies the first away (dbCopyBox).
**   dbgCellPoint: the cell's X, Y.
**   dbgCellBox: the cell's position and its view's width and height.
**   dbgPortPoint: the cell's position plus the port view's offset.
**   dbgWireEndPoints: the wire's segment ("Found wire without owning
**     track" when it has no track).
**   dbgChanBox, dbgBundBox: the channel's and the bundle's extent.
**   dbgWireX1 .. dbgWireY2: one end-point coordinate, no scratch record
**     (the same track check).
**   PointInLine: the point lies on the Manhattan segment, ends included;
**     any other segment is the error "DB0003: Non - Manhattan wire passed
**     to PointInLine".
**   dbtPointInBox, dbtBoxesOverlap: bounds included (touching overlaps).
*/
uint16_t dbgCellPoint(uint16_t cell);
uint16_t dbgCellBox(uint16_t cell);
uint16_t dbgPortPoint(uint32_t port);
uint16_t dbgWireEndPoints(uint32_t wire);
uint16_t dbgChanBox(uint16_t chan);
uint16_t dbgBundBox(uint32_t bund);
uint16_t dbgWireX1(uint32_t wire);
uint16_t dbgWireX2(uint32_t wire);
uint16_t dbgWireY1(uint32_t wire);
uint16_t dbgWireY2(uint32_t wire);
bool dbtPointInBox(uint16_t point, uint16_t box);
bool PointInLine(uint16_t point, uint16_t endPoints);
bool dbtBoxesOverlap(uint16_t box1, uint16_t box2);
void dbCopyBox(uint16_t target, uint16_t source);
/* Forgets the scratch records (the chip database's stop). */
void dbResetScratchGeometry(void);

#endif /* DB_DBINDEX_H */
