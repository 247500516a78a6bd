/*
** vrgclkbuf.h -- global clock buffers: fixing the design's own, inserting
** the requested ones and those of SERDES clock nets, and marking nets for
** buffer insertion before placement.
**
** A global clock network reaches only certain inputs (the clock-network
** table of vrbuffers.h).  Before placement the netlist is fitted to that
** rule: buffers that only repeat a clock net whose loads the network can
** reach are removed, an "F1BUFF" buffer goes in front of the loads a clock
** network cannot reach, and "GCLKBUFF" buffers move a net's clock loads onto
** a global clock network where the design asks for it or a SERDES clock
** needs it.  Net Flags bits: VR_NETFLAG_USE_NETWORK (the constraint file's
** "use_network" or the chip file), VR_NETFLAG_DONT_USE_NETWORK
** ("dont_use_network"), VR_NETFLAG_SERDES_CLOCK (set here).
*/
#ifndef VR_VRGCLKBUF_H
#define VR_VRGCLKBUF_H

#include <cstdint>

/* Net Flags bits read or written here. */
#define VR_NETFLAG_USE_NETWORK 4       /* a global clock buffer is requested for the net */
#define VR_NETFLAG_DONT_USE_NETWORK 8  /* the net must not use a global clock network */
#define VR_NETFLAG_SERDES_CLOCK 16     /* a SERDES clock with loads a clock network can drive */

/* Net Clock kinds of the marking before placement (see vrclocknets.h for 0 to 3). */
#define VR_CLOCK_MARKED 4         /* marked for clock-buffer insertion, was 0 */
#define VR_CLOCK_MARKED_HIDRIVE 5 /* marked, was hi-drive (2) */

/*
** The steps of the verifier run.
**   vrFixGlobalClockBuffers: after the logic optimizer nothing; with option
**     "FixGlobalClks" false the status "verifier: global clock buffers not
**     altered."; else unneeded clock buffers bypassed (inside an error
**     frame, with the design tool's context open) and an F1 buffer put in
**     front of the non-clock loads of every global clock net, each with its
**     note.
**   vrInsertRequestedGclkBuffers: before the logic optimizer, every net
**     with VR_NETFLAG_USE_NETWORK and a clock load gets a GCLK buffer for
**     its clock loads; the flag is cleared.
**   vrMarkSerdesClockNets: nets driven by a SERDES "zebxxclkout" port,
**     without VR_NETFLAG_DONT_USE_NETWORK and with a clock load, get
**     VR_NETFLAG_SERDES_CLOCK.
**   vrInsertFlaggedGclkBuffers (SERDES parts, assertion): the requested
**     nets, while free networks last (the flag stays).
**   vrCheckClockNetworkCount: clock sources and SERDES clocks against the
**     HSCKMUX and PLLMUX networks (two fatal messages).
**   vrInsertSerdesGclkBuffers: the SERDES clock nets, while free networks
**     last.
**   vrMarkClockBufferNets: before placement, by the ini integer
**     "InsertGClkBuffers" of section "verifier" (0 none, 1 a note only,
**     another value: up to the free networks' number of the nets with the
**     largest clock fanouts, FindCandNet); earlier marks undone first.
**   vrAfterClockBufferMarking: nothing.
*/
void vrFixGlobalClockBuffers(void);
void vrInsertRequestedGclkBuffers(void);
void vrMarkSerdesClockNets(void);
void vrInsertFlaggedGclkBuffers(void);
void vrCheckClockNetworkCount(void);
void vrInsertSerdesGclkBuffers(void);
void vrMarkClockBufferNets(void);
void vrAfterClockBufferMarking(void);

/*
** Queries.
**   vrNetIsGlobalClock: the net is driven through a global clock network
**     (an HSCK, ZEBXCLKIN or HSCKMUX output; a CLOCK pad on family type 1
**     or at a user firm block's blank zone, not on a HWCLOCK cell; a PLL
**     clock output or a placed processor clock output whose clock does not
**     come from a HWCLOCK cell).
**   vrCountFreeClockNetworks: networks with an HSCK wire whose buffer cell
**     and IO cell hold no gate; on family type 1 the free CLOCK cells with
**     such a network less one for each HSCKMUX gate (never below 0).
**   FindCandNet: the net with the most clock loads above the ini integer
**     "max_clock_fanout_pre" of section "Verifier" (default 100), the first
**     on a tie; VCC, GND, nets of Clock 1, 3, 4, 5, IO control nets and
**     inverted nets are no candidates; none when no net qualifies.  With
**     the ini integer "vrDebug" of section "verifier" set, a debug line
**     names the candidate.
**   vrClockFanout: the clock loads FindCandNet counts: once the logic
**     optimizer has run, the net's input ports of the clock-load table;
**     before, its terminals whose one suggestion is such an input.
**   vrIsClockLoadMport: the port is in the clock-load table.
**   isIOControlNet: a port OP of IOCONTROL (type 238) is on the net.
*/
bool vrNetIsGlobalClock(uint32_t net);
uint8_t vrCountFreeClockNetworks(void);
uint32_t FindCandNet(void);
uint32_t vrClockFanout(uint32_t net);
bool vrIsClockLoadMport(uint16_t mport);
bool isIOControlNet(uint32_t net);

/*
** Buffer insertion.
**   vrInsertF1Buffer: a gate of type "F1BUFF" (made once on the LOGIC
**     master cell: "A" on F1, "Z" on FZ, "VCC" on F3 and F5, "GND" on F2,
**     F4 and F6) named "%s_buf%d" after the net with the first free number
**     from 1, its "A" on the net and its "Z" on a new net named the same
**     way; the new net.
**   vrInsertGclkBuffer: the same with "GCLKBUFF" (on the HSCKMUX master
**     cell: "A" on IC, "Z" on IZ, "VCC" on IS) and "%s_gclkbuf%d".
**   Both give none, and change nothing, when the part lacks the master cell
**   or one of its ports.
**   vrMoveNonClockLoads / vrMoveClockLoads: the net's terminals with an
**     input suggestion outside / inside the clock-network table move to the
**     head of the new net, with the cell ports of their term-port maps.
**   vrIsFirmInternalNet: on a user firm design, a firm net that does not
**     connect to the firm block.
*/
uint32_t vrInsertF1Buffer(uint32_t net);
uint32_t vrInsertGclkBuffer(uint32_t net);
void vrMoveNonClockLoads(uint32_t net, uint32_t newNet);
void vrMoveClockLoads(uint32_t net, uint32_t newNet);
bool vrIsFirmInternalNet(uint32_t net);

#endif /* VR_VRGCLKBUF_H */
