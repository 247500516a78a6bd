/*
** fndelay.h -- queries of a fragment netlist's nets that the delay
** computation and the technology mapper share.
**
** fnqNLNetDriver: the first port in the net's port list whose master
** netlist port is an output (Direction 2); none when no port is.
*/
#ifndef FN_FNDELAY_H
#define FN_FNDELAY_H

#include <cstdint>

uint32_t fnqNLNetDriver(uint32_t nlNet);



/*
** Delays of a fragment netlist, filled into the Delay records of its
** ports for the path analyzer.
**
** fnComputeNetlistDelays: makes the netlist current (fnNetlist) and runs
**   fnComputeDelays.  Mode 0 takes the trails' minimum fields, mode 1 the
**   maximum ones, each scaled by Root.DelayFactor.
** fnComputeDelays: under a recovery point (fn/fndelay), for every net of
**   the current netlist but its VCC and GND nets: each input port's cell
**   delays to its fragment's output (block fragments: to each output that
**   has a trail within the cell's mode group, the last one kept; logic and
**   IO fragments: to the first output, on family type 7 timed from OS for
**   an AZ output and NS for FZ), and, for a pin of the placed cell, its net
**   delay: the routed pin delay plus the driver's (port model, when the
**   delay modeler's tool has a version) or the fanout line (fanout model).
**   On family type 1 the clocked arcs of logic, IO and RAM cells whose
**   clock select does not pick the normal clock are shortened by the
**   difference of the normal and the hardwired clock path.
**   An instance without a placed cell (a pre-pack netlist) is timed by the
**   generic trails: no mode group, clock adjustment or embedded-block test.
** fnqNLNetFanout: the net's input ports; 0 for a single input without a
**   driver.
** fnDumpNetlistDelays: the nets, ports and delays as debug lines.
** fnInstallNetlistDelays: puts fnComputeNetlistDelays into the path
**   analyzer's slot (paNetlistDelaysFn).
*/
void fnComputeNetlistDelays(uint16_t netlist, uint8_t mode);
void fnComputeDelays(uint8_t mode);
uint16_t fnqNLNetFanout(uint32_t nlNet);
void fnDumpNetlistDelays(void);
void fnInstallNetlistDelays(void);

/* Internal steps, open to the tests. */
void fnComputeAllNetDelays(uint8_t mode);
void fnComputeNLNetDelays(uint32_t nlNet, float r, float f, float r2, float f2, uint16_t fanout, uint8_t mode);
void fnComputeCellDelays(uint32_t nlPort, uint8_t mode);
void writeBlockCellDelays(uint32_t nlPort, uint8_t mode);
void writeLogicOrIOCellDelays(uint32_t nlPort, uint8_t mode);
void writeFanoutNetDelays(uint32_t nlPort, uint16_t fanout);
void writePortNetDelays(uint32_t nlPort, float r, float f, float r2, float f2);
void fnInitClockAdjust(void);
void fnClockPathDifference(uint32_t hType, uint32_t nType, uint32_t oType, float *maxDiff, float *minDiff);
bool fnSelectClockAdjust(uint16_t a, uint16_t b, uint16_t cell);
uint32_t fnqCellMportTypeNet(uint16_t cell, uint32_t mtype);
uint16_t fnqCellDelayStopMport(uint32_t nlPort);
uint16_t fnqT1SourceMport(uint16_t mport);
void fnqDriverDelays(uint32_t driver, float *r, float *f, float *r2, float *f2);

/* The four clock-adjustment sets (maximum, minimum) of a family-1 run. */
struct fnClockAdjustSet {
    float maxDiff, minDiff;
};
extern fnClockAdjustSet fnRamWriteClockAdjust, fnRamReadClockAdjust, fnIoClockAdjust, fnLogicClockAdjust;
#endif /* FN_FNDELAY_H */
