/*
** dblink.h -- printable names of links, routes and wires, and the small
** bundle, track and wire-type queries that go with them.
**
** A link name is the key by which a programmable link is found again
** outside the chip database: the LOF file writes it beside the link's data,
** the programming engine looks links up by it and checks it, and the engine's
** and the sequencer's messages quote it.  Other modules compare these names
** byte for byte, so the forms below are exact, spaces included:
**
**   track       "H.%2u.%2u" (horizontal channel) or "V.%2u.%2u": channel
**               Number and the track's ChanIndex, right-aligned in two
**               columns ("H. 3. 5", "V.12. 3", "H.105. 7")
**   route       "%s.%s" cell and master-port name for a wire that reaches a
**               port-named cell; else track, ".%2u" and the bund's StartIndex
**   wire        track, ".%2u" and the bund's StartIndex
**   link        "C/" wire "/E" or "/D" (clock-enable links, enabled or not);
**               "X/" track "/" cell route (a link at a port-named cell);
**               "P/" route (both wires in channels of one orientation: the
**               route whose bund starts first, parent 2 on a tie);
**               "X/" track "/" track (crossing: vertical track first)
**   display     "%c%u.%u.%u" letter, channel, track, bund start (dbgWireName),
**               or "cell.mport" at a logic cell
**
** Port-named cells: on family type 7, or when the ini key
** "PortNamesInLogicLinksOnly" of the system tool's section is TRUE (read at
** every test), a cell whose master has IsLogic; otherwise by master-cell
** type: the functional types are, HSCK and ZEBXCLKIN are not, and any other
** type ends the program with "Cell of non-functional type passed to
** dbgLinkName".
**
** dbgLinkName and dbgRouteName share one name buffer of DB_LINK_NAME_SIZE
** bytes; dbgWireName has its own.  Each call overwrites its buffer: callers
** that need two names at once copy the first.  A name is cut at the
** buffer's size (511 characters); no device name comes near it.
*/
#ifndef DB_DBLINK_H
#define DB_DBLINK_H

#include <cstdint>

#define DB_LINK_NAME_SIZE 512

/* Link name; "dbgLinkName: link does not exist" (exit) for none. */
const char *dbgLinkName(uint32_t link);
/* Route name in the shared name buffer. */
const char *dbgRouteName(uint32_t route);
/* Append the route's / wire's name to the shared name buffer. */
void genRoute(uint32_t route);
void genWire(uint32_t wire);
/* Display name of a wire in the wire-name buffer. */
const char *dbgWireName(uint32_t wire);
/* Whether links at the cell are named by cell and master port. */
bool dbtCellIsPortNamed(uint16_t cell);

/* Offset of the wire's wire type (its Mwire). */
uint16_t dbgWireOffset(uint32_t wire);
/* Bund types: an Mwire with the offset; the same set of offsets; Mwire count. */
bool dbtMbundHasOffset(uint16_t mbund, uint16_t offset);
bool dbtMbundsMatch(uint16_t mbund1, uint16_t mbund2);
uint16_t dbgMbundNumMwires(uint16_t mbund);
/*
** End-to-end adjacency of two bunds along the orientation (2 horizontal,
** else vertical): 1 when b1 starts where b2 ends, -1 when b1 ends where b2
** starts, 0 when they do not abut (or lie on different lines).
*/
int32_t dbqBundsAbut(uint32_t bund1, uint32_t bund2, uint32_t orientation);

/* Tracks of a channel: all; of one wire type; express (HEXP/VEXP) and HEXL/VEXL. */
uint16_t dbgChanNumTracks(uint16_t chan);
uint16_t dbgChanNumTracksOfType(uint16_t chan, uint32_t wireType);
uint16_t dbgChanNumExpTracks(uint16_t chan);
uint16_t dbgChanNumExlTracks(uint16_t chan);

/*
** The vertical wire that continues a horizontal supply or clock wire (HVCC,
** HGND, HCLOCK2, HDCLOCK, and HIOCONTROL on family type 1); none otherwise.
*/
uint32_t dbqHWireVerticalWire(uint32_t wire);
/* Vertical counterpart of a horizontal wire type; "findVerticalWireType: Unknown wiretype" (exit) otherwise. */
uint32_t findVerticalWireType(uint32_t wireType);
/*
** The bund of the channel's corridors of the wire type whose index range
** covers the index; "queryBundChanTypeIndex: No bund found" (exit) when none.
*/
uint32_t queryBundChanTypeIndex(uint16_t chan, uint32_t wireType, uint16_t index);

#endif /* DB_DBLINK_H */
