/*
** vrnets.h -- the checks run on every net of the design.
**
** Once the gate checks and the utilization check are done, every net with
** terminals is looked at once: whether it drives anything, whether it has
** a driver, whether its drivers are of one kind and within the limits of
** that kind, whether a clock pad or the global clock network drives only
** inputs that can take a clock, whether hi-drive pads drive it legally,
** and whether its fanout is high for its kind of driver.  The checks read
** the net terminal survey of the data build (vrsurvey.h) and the net's
** clock kind (vrclocknets.h); a finding is a message and never stops the
** checks of the net.
*/
#ifndef VR_VRNETS_H
#define VR_VRNETS_H

#include <cstdint>

#include "db/dbmports.h"

/*
** Master-port types the net checks read (the chip database's table).
*/
#define VR_MP_LOGIC_A2 DB_MPORT_LOGIC_A2 /* A2 input of the logic cell */
#define VR_MP_HSCK_IC DB_MPORT_HSCK_IC   /* clock input of the clock buffer */

/*
** vrCheckNets: the firm-block count cleared, the three fanout limits read
**   from the verifier options (max_logic_fanout, max_bipad_fanout,
**   max_inpad_fanout), vrCheckNet on every net that has terminals, then
**   the summary warnings: "NWarning: %d ZEB net(s) drives no inputs. ..."
**   for firm-block nets that drive nothing, and "NWarning: Some nets have
**   high-fanout. Auto-buffering should be enabled (currently disabled)."
**   when a fanout note came and vrAutoBufferingOff holds.
** vrCheckNet: the thirteen checks of one net, in order: drives nothing, no
**   driver, inside and outside, mixed drivers, driver limits, clock
**   compatibility, hi-drive pads, fanout, few inputs on many hi-drive
**   pads, two logic drivers (vrCheckDrivers), hi-drive nets, clock buffer
**   to come, arrival and departure.
** vrCheckArrivalDeparture: arrival may be set only on a net whose first
**   cell port is a pad input (IP of INPUT, CLOCKB, BIDIR, CLOCK, HWCLOCK),
**   departure only on one whose first cell port is IP of BIDIR.
*/
void vrCheckNets(void);
void vrCheckNet(uint32_t net);
void vrCheckArrivalDeparture(uint32_t net);

/*
** vrAutoBufferingOff: whether nothing buffers high fanout.  Family type 7:
**   false when the optimizer's Level is above 1 and its Goal is "Speed"
**   (any case); other families: false when the auto-buffer tool is
**   Enabled and the optimizer's t2Level is non-zero; true otherwise.
*/
bool vrAutoBufferingOff(void);

/*
** Predicates on a net: a walk over its terminals and the suggested master
** ports of each terminal's gate-type terminal.
**   vrNetOnZebPort: a ZEB pad port (ZEBINPUT, ZEBOUTPUT, ZEBBIPUT).
**   vrNetOnSerdesPad: a SERDES pad port (dbtIsSerdesPadMportType).
**   vrNetOnMipsPad: on Ambrix parts a processor pad port; false elsewhere.
**   vrNetOnZebClockBuffer: a terminal's gate on the cell "ZEB_GCLKBUF"
**     (any case).
**   vrNetDrivesF1 / vrNetDrivesA2: a port of type F1 / A2 of the logic cell.
**   vrNetDrivesGlobalClockBuffer: an input port IC of the clock buffer and
**     more than one input port over all suggestions of all terminals.
**   vrNetDrivenByPLLPad: a driver's gate on a PLL clock pad cell that
**     belongs to a PLL gate.
**   vrNetDrivenByActivePLL: a driver's gate on a PLL2 cell, or on a PLL
**     cell with its S4 terminal on VCC.
*/
bool vrNetOnZebPort(uint32_t net);
bool vrNetOnSerdesPad(uint32_t net);
bool vrNetOnMipsPad(uint32_t net);
bool vrNetOnZebClockBuffer(uint32_t net);
bool vrNetDrivesF1(uint32_t net);
bool vrNetDrivesA2(uint32_t net);
bool vrNetDrivesGlobalClockBuffer(uint32_t net);
bool vrNetDrivenByPLLPad(uint32_t net);
bool vrNetDrivenByActivePLL(uint32_t net);

/*
** State of the run: nets of firm blocks that drive nothing (reset by
** vrCheckNets), and the fanout limits it read.
*/
extern uint32_t vrNumFirmZebNetsNoLoads; /* firm-block nets found driving nothing */
extern uint16_t vrMaxLogicFanout;        /* max_logic_fanout [16] */
extern uint16_t vrMaxBipadFanout;        /* max_bipad_fanout [16] */
extern uint16_t vrMaxInpadFanout;        /* max_inpad_fanout [24] */

#endif /* VR_VRNETS_H */
