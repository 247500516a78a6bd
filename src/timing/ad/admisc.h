/*
** admisc.h -- the arrival/departure module's port classifications and
** time-object queries, shared by the graph, the clock setup and the
** calculation.
*/
#ifndef AD_ADMISC_H
#define AD_ADMISC_H

#include <cstddef>
#include <cstdint>
#include <vector>

/* The element of a by-id vector, the vector grown (default values) to hold it. */
template <class T> inline T &adAt(std::vector<T> &v, size_t i)
{
    if (v.size() <= i) v.resize(i + 1, T{});
    return v[i];
}

/* The design's supply nets (none without a design). */
uint32_t adVccNet(void);
uint32_t adGndNet(void);
/* Name of a chip-database net, "internal" for none. */
const char *adNetName(uint32_t dbnet);
/* Mport type of a port. */
uint32_t adPortType(uint32_t port);

/*
** Ports.
**   adGetPortNet: the chip-database net of the port's ADNet; none.
**   adGetBlockPort: the block's first port of the master port; none.
**   adGetBlockMportNet: the net of the block's port of that master-port
**     type, else the master port's tie net; none.
**   adIsInputPad / adIsOutputPad: the pad IPs by direction.
**   adIsRegisterOutput: a flip-flop output (by its netlist port when it
**     stands for one).
**   adIsRamAsyncRead: the port's RAM reads asynchronously (ASYNCRD on VCC).
**   adIsMulvaneRegistered: an arithmetic block that registers its outputs.
**   adIsOselGrounded / adIsEselGrounded: a pad block with OSEL / ESEL on GND.
**   adIsSequentialOutput: a register output, synchronous RAM read data or a
**     registered arithmetic-block output.
**   adGetRegisterClockPort: the clock port that pairs with a register port.
*/
uint32_t adGetPortNet(uint32_t port);
uint32_t adGetBlockPort(uint32_t block, uint16_t mport);
uint32_t adGetBlockMportNet(uint32_t block, uint32_t mportType);
bool adIsInputPad(uint32_t port);
bool adIsOutputPad(uint32_t port);
bool adIsRegisterOutput(uint32_t port);
bool adIsRamAsyncRead(uint32_t port);
bool adIsMulvaneRegistered(uint32_t block);
bool adIsOselGrounded(uint32_t block);
bool adIsEselGrounded(uint32_t block);
bool adIsSequentialOutput(uint32_t port);
uint32_t adGetRegisterClockPort(uint32_t port);

/*
** Time objects of a port, by (clock, pin-to-pin constraint), one of them
** none.  The arrival and departure getters give 0.0 without the object.
*/
uint32_t adGetTimeObj(uint32_t port, uint16_t clock, uint16_t p2p);
bool adHasClockObj(uint32_t port, uint16_t clock);
bool adHasP2PObj(uint32_t port, uint16_t p2p);
float adGetArrival(uint32_t port, uint16_t clock);
float adGetDeparture(uint32_t port, uint16_t clock);
float adGetP2PArrival(uint32_t port, uint16_t p2p);
float adGetP2PDeparture(uint32_t port, uint16_t p2p);
bool adHasAnyP2PObj(uint32_t port);
bool adHasAnyClockObj(uint32_t port);
bool adHasNoTimeObj(uint32_t port);
uint16_t adGetFirstClock(uint32_t port);

#endif /* AD_ADMISC_H */
