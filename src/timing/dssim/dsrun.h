/*
** dsrun.h -- the delay simulator's runs over a routed design or one net,
** the clock nets, and the fanout statistics file.
**
** A run starts module DelaySim, prepares the grid, parameters and links
** (dsmodels.h), then simulates net by net: a net is driven from the route
** of its (last) driving port, with that port's driver model and as many
** parallel drivers as the net has driving ports; a clock net route by
** route from its clock driver, plus the high-drive clock network's delay.
** The results are the RiseDelay, FallDelay, RiseSlew and FallSlew of every
** routed load port.  After a full run the delay modeler (tool type 7) has
** version 9400.  The run keeps its own error frame: an error inside it
** clears the port delays and stops the module.
**
** Settings: the router's integer options "NetMagic" and "PureMagic" (a
** full run with either set neither clears nor computes delays), the ini
** keys "delayCheck" (0) and "delayingFactor" (100) of section "delay
** modeler", the delay modeler's option "Debug" (dssolve.h), the critical
** link value (the part's attribute "CriticalLinkValue" of group "tool",
** "Sequencer", else the sequencer's option of that name).
*/
#ifndef DSSIM_DSRUN_H
#define DSSIM_DSRUN_H

#include <cstdint>

#define DS_MODELER_VERSION 9400  /* delay modeler version after a full run */
#define DS_STATS_FANOUT 99       /* largest fanout the statistics count */

/*
** dsRunDelaySim: every net but VCC and GND, in list order, with the abort
** hook asked before each ("Delay Simulator aborted": delays cleared);
** without parcoms the program ends with "No parcoms defined. Can't run
** delay simulator".  dsRunDelaySimNet: the same for one net, without the
** router options, without clearing delays and leaving the tool version.
*/
void dsRunDelaySim(void);
void dsRunDelaySimNet(uint32_t net);

/*
** One net.  dsNetDriverRoutePort: the last driving port (master port
** Direction 2) on the wires of the net's routes, and their number in
** *count; none without one.  dsSimulateNet: a clock net (Clock 1 or 3) by
** dsSimulateClockNet, any other from its driving port.  dsZeroLoadDelays:
** RiseDelay and FallDelay 0 on every routed load port of the net.
** addHClockDelay: the delay of the high-drive clock network added to every
** routed port of a clock net with a defined delay, by the distance of its
** column from the network's; a clock net not driven by a clock pad,
** hard-wired clock pad or HSCK multiplexer is the error "addHClockDelay:
** unkown cell type driving clock net.".
*/
uint32_t dsNetDriverRoutePort(uint32_t net, uint16_t *count);
void dsSimulateNet(uint32_t net);
void dsSimulateClockNet(uint32_t net);
void dsZeroLoadDelays(uint32_t net);
void addHClockDelay(uint32_t net);

/*
** dsWriteFanoutStats: "<design>.fan", written whole (the old file stays
** when the write fails, with a warning): one line per net with loads
** (name, Clock, fanout, average rise and fall delay with the slew terms),
** then the statistics of the non-clock nets by fanout 1 to 99 (high
** fanout 5 to 99, all, and per fanout), and two closing lines when a net
** has more than 99 loads.  An average over no loads prints as 0.00.
*/
void dsWriteFanoutStats(void);

#endif /* DSSIM_DSRUN_H */
