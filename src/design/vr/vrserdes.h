/*
** vrserdes.h -- checks of the SERDES cell's channels.
**
** A SERDES part carries one SERDES cell with data channels (CH0.., 8 on
** part type 23, 4 on 26) and two channel clocks (CLKA, CLKB).  Each channel
** is configured by ports tied to VCC or GND (enable "_en", output enable
** "_oe": VCC transmit, GND receive, mode pins "_mode[n]") and used through
** its data, clock and control ports.  The check gathers a SERDES gate's
** terminals into channel and port records (SdChan, SdPort) and reports
** configurations that cannot work or that waste ports.  On part type 23 in
** the 208-pin package channels 2 to 5 are not bonded: a port of theirs on
** a shared net is fatal, and they are not checked.
*/
#ifndef VR_VRSERDES_H
#define VR_VRSERDES_H

#include <cstdint>

#define VR_SD_CLOCK_A 8 /* SdChan.Index of the channel clocks */
#define VR_SD_CLOCK_B 9

/* Tie values of a port (vrSdPortTieValue). */
#define VR_TIE_GND 0
#define VR_TIE_VCC 1
#define VR_TIE_NONE 65535 /* not tied, or no port */

/*
** vrCheckSerdes: the records built afresh (vrBuildSerdesChannels), the
**   unconnected inputs (vrCheckSerdesInputs), each channel checked
**   (vrCheckSerdesChannel, vrCheckChannelClocks); a channel clock set as a
**   channel clock (not 1:1) that no checked data channel selects warns once
**   per check.
** vrFindSdChan: the channel of the index; none.
*/
void vrCheckSerdes(uint16_t gate);
void vrBuildSerdesChannels(uint16_t gate);
void vrCheckSerdesInputs(void);
void vrCheckSerdesChannel(uint32_t channel);
void vrCheckChannelClocks(uint32_t channel);
uint32_t vrFindSdChan(uint32_t index);

/*
** Pieces of the checks.
**   vrSerdesMportChannel: the channel a master port's name names (the
**     first of "Ch0" ... "Ch7", "ClkA", "ClkB": 0 ... 9), 65535 for none.
**   vrSdPortTieValue: VR_TIE_VCC when the port's net is the design's VCC,
**     VR_TIE_GND when GND, VR_TIE_NONE otherwise or for no port.
**   vrCheckClockAUsed, vrCheckClockBUsed: a data channel that selects the
**     channel clock is counted as its user; after the pass vrCheckSerdes
**     warns about a channel clock (not 1:1) that no checked channel used.
*/
uint16_t vrSerdesMportChannel(uint16_t mport);
uint32_t vrSdPortTieValue(uint32_t port);
void vrCheckClockAUsed(uint32_t channel);
void vrCheckClockBUsed(uint32_t channel);

#endif /* VR_VRSERDES_H */
