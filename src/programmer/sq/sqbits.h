/*
** sqbits.h -- the programming bits of a link on the shift-register
** families: the bit pattern that turns on the two wires a link joins, in
** the Value of the Sequencer's sbits, with the supply lines held at half
** VPP for the default links of part types 8 and 9; the register, sub-shift
** and sbits that serve a wire; the resets between links; the per-link
** sequenced marks.
**
** A wire is turned on by setting, for every pass of its driving wire, the
** pass's enable sbit and the driver sbit of the pass's programming line.
** The driving wire is the wire itself when it has a pass, else its parent
** wire when it has one, else the wire with passes reached over the
** non-programming passes in front of it (tried first) or behind it, whose
** enable sbits along the path found take the value being set.
*/
#ifndef SQ_SQBITS_H
#define SQ_SQBITS_H

#include <cstdint>

/*
** Bits of links.  The values accumulate: callers reset before a new link.
**   sqGenLinkBits, sqClearLinkBits: both route wires on (off), and the hold
**     rule ("Link %s does not have 2 routes" ends the program).
**   sqGenMultipleBits, sqClearMultipleBits: n + 1 links along the design's
**     programmable-link list; sqGenLocalMultipleBits along fSequLink ("...:
**     Not enough links in the set" ends the program).
**   sqTurnOnWire, sqTurnOffWire: the sbits of the driving wire's passes
**     ("sqTurnOnWire: Cannot turn on wire %s!" / "... off ..." without one).
**   sqFindDriveWire: the walk over non-programming passes, setting the
**     enable sbits on the way to the value unless it is -1; none at a dead
**     end.  It visits a wire once, so a ring of such passes is a dead end.
*/
void sqGenLinkBits(uint32_t link);
void sqClearLinkBits(uint32_t link);
void sqGenMultipleBits(uint32_t link, uint16_t n);
void sqGenLocalMultipleBits(uint32_t link, uint16_t n);
void sqClearMultipleBits(uint32_t link, uint16_t n);
void sqTurnOnWire(uint32_t wire);
void sqTurnOffWire(uint32_t wire);
uint32_t sqFindDriveWire(uint32_t wire, uint32_t cameFrom, int16_t value);

/*
** What serves a wire, through its driving wire's first pass (none when the
** driving wire has no such record; no driving wire ends the program with
** "sqGetWireDriverShift: No drive wire for wire %s!", or "...SubShift..."
** for the sub-shift).
*/
uint32_t sqGetWireDriverShift(uint32_t wire);     /* register of the line's driver sbit */
uint32_t sqGetWireDriverSubShift(uint32_t wire);  /* its sub-shift */
uint32_t sqGetWireGateSbit(uint32_t wire);        /* the pass's enable sbit */
uint32_t sqGetWireDriverSbit(uint32_t wire);      /* the line's driver sbit */

/*
** Hold rule: part types 8 and 9 hold, for a default link away from the
** first and last vertical channel, the VGND then VVCC tracks of the
** vertical channel numbered like the hold wire's channel, at the row above
** or below the middle; holding stops at the first track driven by the hold
** wire's own register.  The column-short sbit follows the hold flag.
**   findNextTypeTrack: the next track of the wire type in the channel after
**     the previous one (65535 to start), 65535 when none ("findNextTypeTrack:
**     Incorrect start wire for track search" for a previous track of
**     another type).
*/
bool sqPartHoldsLines(void);
void sqHoldLines(uint32_t wire, uint8_t hold);
uint16_t findNextTypeTrack(uint16_t chan, uint16_t previous, uint32_t wireType);
void sqSetColumnShortSbit(uint8_t hold);

/*
** Resets and marks.
**   sqResetShiftValues: every sbit Value, Hold and supply value 0, the
**     supplies free.
**   sqResetSupplyValues: the supply values 0 and the supplies free; bits
**     and holds kept.
**   sqClearBlownLinks: Blown 0 on the design's programmable links.
**   sqCheckAllSequenced: every link (all of them, then the programmable
**     list) has Blown; each one without writes "Error: Link %s was not
**     sequenced".
**   sqRestoreAndCleanUp: sqRestore, then sqCleanUp.
*/
void sqResetShiftValues(void);
void sqResetSupplyValues(void);
void sqClearBlownLinks(void);
bool sqCheckAllSequenced(void);
void sqRestoreAndCleanUp(void);

#endif /* SQ_SQBITS_H */
