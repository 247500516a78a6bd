/*
** vrclocknets.h -- how clock pads, the clock network and hi-drive pads
** drive nets: the clock kind of every net, the placement checks of the
** pads that drive a hi-drive net, and the report of clock gates that found
** no clock pad.
*/
#ifndef VR_VRCLOCKNETS_H
#define VR_VRCLOCKNETS_H

#include <cstdint>

#include "db/dbmports.h"

/*
** Net clock kinds (Net.Clock); 4 and 5 belong to the global clock buffer
** steps.
*/
#define VR_CLOCK_NONE 0    /* not a clock net */
#define VR_CLOCK_PAD 1     /* driven by a clock pad straight to the cells */
#define VR_CLOCK_HIDRIVE 2 /* driven through the hi-drive network */
#define VR_CLOCK_NETWORK 3 /* driven by the global clock network */

/*
** Master-port types of the clock buffer cells' outputs.
*/
#define VR_MP_HSCK_IZ DB_MPORT_HSCK_IZ           /* clock buffer output */
#define VR_MP_ZEBXCLKIN_IZ DB_MPORT_ZEBXCLKIN_IZ /* embedded block's clock input buffer */
#define VR_MP_HSCKMUX_IZ DB_MPORT_HSCKMUX_IZ     /* clock multiplexer output */

/*
** vrClassifyClockNets: Clock of every net (1, 2 or 3, see the kinds); a
** net with several drivers driven by the clock network is the fatal
** "IFatal Error: Net %s has multiple drivers and is driven by the clock
** network"; on family type 7, more hi-drive nets than vrMaxHidriveNets
** give the warning " Warning: Exceeded RECOMMENDED limit of hi-drive
** nets.  Hi-drive routing MAY fail" once.
** checkHiDrivePads: the pads of a hi-drive net must be pre-placed (or,
** on parts with firm blocks, a free hi-drive clock pad must be left), must
** not stand on opposite sides 3 and 4 on family type 7, and must not face
** each other in a corner.
** updateCornerFlags: the flag of the cell's end of its part side (flags
** [2 * (side - 1)] first end, [2 * (side - 1) + 1] last end); an unknown
** side ends the program with "updateCornerFlags: unknown part side".
** vrReportClockPadOverflow: every unplaced clock pad, PLL-feeding pad or
** clock buffer, and then which gates hold the clock resources.
*/
void vrClassifyClockNets(void);
void checkHiDrivePads(uint32_t net, const char *name);
void updateCornerFlags(uint16_t cell, uint16_t flags[8]);
void vrReportClockPadOverflow(void);

/*
** Predicates.
**   vrNetDrivenByClockNetwork: an output terminal of a gate on an HSCK,
**     ZEBXCLKIN or HSCKMUX cell (family type 1: of such a gate type) that
**     may map to the cell's output.
**   isConnectedToExtSecClock: an output terminal of a gate on a CLOCK or
**     CLOCKB cell whose first clock network has a secondary-clock wire (a
**     cell without a network, a device that lacks it, is the error
**     "isConnectedToExtSecClock: CNDesc does not exists", which refuses the
**     design).
**   vrNetDrivenByDedicatedClock: the first output terminal on a CLOCK,
**     HWCLOCK, PLL or PLL2 cell decides: HWCLOCK yes, CLOCK no, a PLL when
**     its port is the HW-clock second port.
**   vrNoFreeHiDriveClockPad: no hi-drive cell of the Root on side 3 is
**     free and named other than "FPGACLK".
*/
bool vrNetDrivenByClockNetwork(uint32_t net);
bool isConnectedToExtSecClock(uint32_t net);
bool vrNetDrivenByDedicatedClock(uint32_t net);
bool vrNoFreeHiDriveClockPad(void);

/*
** The cell at the end of the clock network's buffer wire (its first port's
** cell); none without a wire.  A wire without a port, a device that lacks
** it, is the error "HSCK Wire has no port".
*/
uint16_t vrCNDescBufferCell(uint32_t cnd);

#endif /* VR_VRCLOCKNETS_H */
