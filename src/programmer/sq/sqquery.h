/*
** sqquery.h -- small lookups over the Sequencer records and the chip
** database: printable wire names, the sequencer's numbering of tracks, the
** start of a shift register, registers, sbits and signature columns by
** number, and links by printable name.
**
** Sequencer track numbering: within a channel the tracks are taken in
** ChanIndex order, leaving out the tracks of corridors whose wire type the
** numbering skips (sqTrackTypeIsSkipped); across the device the channels of
** one orientation are taken in Number order (dbIndexedHChans,
** dbIndexedVChans) and the count runs on from channel to channel.
*/
#ifndef SQ_SQQUERY_H
#define SQ_SQQUERY_H

#include <cstdint>

#include "sqsequencer.h"

/*
** Wire names.  sqWireName writes into a ring of SQ_WIRE_NAME_RING buffers
** of SQ_WIRE_NAME_SIZE characters, so a name stays valid for that many
** further calls less one.  A wire whose first port lies on a logic cell is
** "cell.mport"; any other is "%c%u.%u.%u": H or V by its channel's
** orientation, the channel's Number, the track's ChanIndex and the
** bundle's StartIndex.
*/
#define SQ_WIRE_NAME_RING 4   /* buffers of the name ring */
#define SQ_WIRE_NAME_SIZE 512 /* characters of one buffer with its zero */
const char *sqWireName(uint32_t wire);

/* Orientations: 1 vertical, 2 horizontal; the result is 1 for 2, else 2. */
uint32_t sqOtherOrientation(uint32_t orientation);

/*
** Track numbering.
**   sqTrackTypeIsSkipped: nothing in an even-numbered horizontal channel;
**     elsewhere HVCC, HGND, HCLOCK2, HSCK (except on family 1), VSCK,
**     HIOCONTROL and HDCLOCK.
**   sqChanNumSeqTracks: tracks of the channel's counted corridors.
**   sqChanTrackAtIndex: the track of a sequencer index within the channel,
**     65535 when none.
**   sqqTrackIndexOrient: the track of a device-wide sequencer index
**     (orientation 1 vertical, 2 horizontal), 65535 when none; an index at
**     or beyond the orientation's last track ends the program
**     ("sqqTrackIndexOrient: Track %d beyond the last horz channel" / "...
**     vert channel"), another orientation with "dbqTrackIndexOrient: No
**     orientation specified".
**   sqShiftStartingTrackIndex: the device-wide index of the register's
**     start; "Cannot find Shift start channel" and "sqShiftStartingTrackIndex:
**     Shift reg has no orientation" end the program.
*/
bool sqTrackTypeIsSkipped(uint32_t wireType, uint16_t chan);
uint16_t sqChanNumSeqTracks(uint16_t chan);
uint16_t sqChanTrackAtIndex(uint16_t chan, uint16_t index);
uint16_t sqqTrackIndexOrient(uint16_t index, uint8_t orientation);
int16_t sqShiftStartingTrackIndex(uint32_t shift);

/*
** Records by position, number and name; none (all bits set) when missing.
**   sqShiftSbitAt: the sbit at the zero-based position of the chain.
**   sqFindShiftById, sqFindCol: the first in all-records order.
**   sqFindLinkByName: the first chip-database link whose printable name
**     (dbgLinkName) matches.
**   sqLinkNameCompare: 0 when the texts match, 1 otherwise.  Both texts are
**     upper-cased in place (the caller's too); blanks are skipped in both as
**     long as a further character follows, so leading and inner blanks do
**     not count while a trailing one does.
**   sqLineHasGateSbit: a pass of the line has the sbit as its gate.
*/
uint32_t sqShiftSbitAt(uint32_t shift, uint16_t position);
uint32_t sqFindShiftById(uint16_t id);
uint32_t sqFindCol(uint16_t column);
uint32_t sqFindLinkByName(char *text);
int sqLinkNameCompare(char *text1, char *text2);
bool sqLineHasGateSbit(uint32_t sbit, uint32_t line);

#endif /* SQ_SQQUERY_H */
