/*
** trclkusage.h -- the timing report's "Clock Network Usage Information"
** section: for every global clock network (a clock net driven by a clock
** pad, PLL or processor block) and every high-speed quadrant clock network
** (a net routed on a clock cell's high-speed clock wire) its driver, the
** quadrants it reaches, its total loads and its loads by kind of input pin.
**
** Loads are counted in trLoadCounters: counter TR_LOAD_TOTAL is every input
** port of the net, counter i + 1 the ports of load type i of
** trLoadTypes (a fixed order; each type names the master-port types that
** feed it).  The load types of a network are kept as ClkLoad records and
** its quadrant multiplexers as QuadNet records of its ClockNet; both
** chains push at the front, so they print in the reverse order of their
** creation.  The section releases the three classes at its end.
*/
#ifndef TR_TRCLKUSAGE_H
#define TR_TRCLKUSAGE_H

#include <cstddef>
#include <cstdint>

/* One load type: its name and the master-port types counted for it (0 ends the list). */
struct trLoadType {
    const char *name;      /* as printed, "LOGIC_CLOCK" */
    uint32_t mportType[2]; /* master-port types; a second of 0 for none */
};

#define TR_LOAD_TYPES 54                  /* rows of trLoadTypes */
#define TR_LOAD_TOTAL 0                   /* counter of every input port */
#define TR_LOAD_COUNTERS (TR_LOAD_TYPES + 1) /* the total, then one per load type */
extern const trLoadType trLoadTypes[TR_LOAD_TYPES];

/* The load counters of one network. */
struct trLoadCounters {
    uint16_t count[TR_LOAD_COUNTERS];
};

/* The section and its two parts (each returns whether the header is written). */
void trWriteClockNetworkUsage(uint16_t file);
bool trWriteGlobalClockNetworks(bool headerDone, uint16_t file);
bool trWriteQuadClockNetworks(bool headerDone, uint16_t file);

/* Steps of the section. */
void trCountLoads(uint32_t net, trLoadCounters *counters);       /* the net's input ports */
void trCountLoadsBehind(uint32_t net, trLoadCounters *counters); /* the inputs of the nets its loads drive */
uint32_t trAddLoadTypes(uint32_t clockNet, const trLoadCounters *counters); /* ClkLoads; their number */
uint32_t trQuadrantCount(uint32_t net);       /* distinct quadrants of its loads, 0 to 4 */
uint32_t trNewQuadClockNet(uint32_t net);     /* ClockNet with its quadrant multiplexers */
uint32_t trCellOutputNet(uint16_t cell);      /* net of the cell's first output port, or none */
void trNetworkDriverText(uint16_t cell, char *text, size_t size); /* cell or pin name, "N/A" */
void trWriteClockNetworkLine(uint16_t cell, uint32_t quadrants, uint32_t net, uint32_t total, uint32_t clockNet,
                             uint32_t types, uint16_t file);
void trWriteClockNetworkDetails(uint32_t clockNet, uint32_t quadrants, uint32_t types, uint16_t file);

#endif
