/*
** sqarchq.h -- the lookups the architecture build and its checks share:
** the sequencer's numbering of tracks across the device, the starting track
** of a register, bits, registers and columns by position or number, the
** printable name of a wire and the wires that carry no pass.
**
** Track numbering: within a channel the tracks in ChanIndex order, leaving
** out corridors of the types the numbering skips (none in a horizontal
** channel of even Number; elsewhere HVCC, HGND, HCLOCK2, HSCK except on
** family 1, VSCK, HIOCONTROL, HDCLOCK); across the device the channels of
** one orientation in Number order, the count running on.
*/
#ifndef SQ_SQARCHQ_H
#define SQ_SQARCHQ_H

#include <cstdint>

/*
** Tracks.
**   sqaOtherOrientation: 1 for 2, else 2.
**   sqaChanNumSeqTracks: numbered tracks of the channel.
**   sqaTrackIndexOrient: the track of a device-wide index of the
**     orientation, 65535 when the channel has no track there; an index
**     beyond the last channel ends the program.
**   sqaShiftStartingTrackIndex: the device-wide index of a register's start
**     (its start channel and orientation must be set, else the program ends).
*/
uint32_t sqaOtherOrientation(uint32_t orientation);
uint16_t sqaChanNumSeqTracks(uint16_t chan);
uint16_t sqaTrackIndexOrient(uint16_t index, uint8_t orientation);
uint16_t sqaShiftStartingTrackIndex(uint32_t shift);

/*
** Records by position or number (none when absent).
**   sqaShiftSbitAt: the bit at a zero-based position of the chain.
**   sqaFindCol: the first column of the number.
*/
uint32_t sqaShiftSbitAt(uint32_t shift, uint16_t position);
uint32_t sqaFindCol(uint16_t column);

/*
** Wires.
**   sqaWireName: "cell.port" for a wire on a logic cell's port, else
**     "<H|V><channel>.<track>.<start index>"; four names live at once.
**   sqaWireType: the wire type of the wire's bundle's master bundle.
**   sqaWireWithNoPasses: a supply, clock or control wire that carries no
**     pass on this part type (unknown part types end the program).
**   sqaWireTypeIsQuadExpSck: HQUAD, HEXP, VQUAD, VEXP, HSCK or VSCK.
*/
const char *sqaWireName(uint32_t wire);
uint32_t sqaWireType(uint32_t wire);
bool sqaWireWithNoPasses(uint32_t wire);
bool sqaWireTypeIsQuadExpSck(uint32_t wire);

#endif /* SQ_SQARCHQ_H */
