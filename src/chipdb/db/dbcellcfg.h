/*
** dbcellcfg.h -- the configuration of a cell as its select inputs set it,
** and the clocking questions built on it.
**
** Cells are configured by tying select inputs to the supply nets: a
** bidirectional pad's ISEL, OSEL, ESEL and SLEWRATE, a RAM's ASYNCRD, an
** arithmetic block's S1 to S3.  The constant value of a select port is 1 on
** the design's VCC net, 0 on its GND net and 2 on any other net; a port with
** no net takes its master port's tie-off net, and with no tie-off either the
** value is 0.  The constant values choose the cell's mode group (the timing
** trails that apply), tell whether a RAM reads asynchronously, whether a
** pad's output is disabled and whether a register is in use.
*/
#ifndef DB_DBCELLCFG_H
#define DB_DBCELLCFG_H

#include <cstdint>

/* Constant values of a select port. */
enum {
    DB_CONST_GND = 0,    /* on the GND net, or open without a VCC tie-off */
    DB_CONST_VCC = 1,    /* on the VCC net */
    DB_CONST_SIGNAL = 2  /* on any other net */
};

uint8_t dbgCellMportConstVal(uint16_t cell, uint16_t mport);

/* Mode groups: the master cell's group of the vector value, and the group
   the cell's select ports choose; none (all bits set) when there is none. */
uint32_t dbqModeGrpMcellVectorVal(uint16_t mcell, uint8_t vectorVal);
uint32_t dbqCellModeGrp(uint16_t cell);

/* Arithmetic block: the two decodings of its select nets (S1..S3);
   *dynamic is set when the clock-to-out depends on a signal. */
bool dbtMulvaneCellSelMode1(uint16_t cell);
bool dbtMulvaneCellSelMode2(uint16_t cell, uint8_t *dynamic);

/* RAM: asynchronous read, and the write-clock port (returned through
   *port) with whether it is tied to a supply. */
bool dbtRamCellAsyncRead(uint16_t cell);
bool dbtRamCellWriteClockConst(uint16_t cell, uint32_t *port);

/* Whether net is clocked by the net named like clockNet: through a RAM
   (*isRam set when a RAM drives the net) or a register. */
bool dbtNetClockedBy(uint32_t net, uint32_t clockNet);
bool dbtRamNetClockedBy(uint32_t net, uint32_t clockNet, uint8_t *isRam);
bool dbtBortIsOutput(uint32_t bort);

/* Bidirectional pads. */
bool dbtBidirOselIsGnd(uint16_t cell);
bool dbtBidirEselIsGnd(uint16_t cell);
bool dbtBidirOutputDisabled(uint16_t cell);
/* On family type 1, a net driven by the register of a pad whose output is
   disabled feeds back on the pad's IP net: *feedback is that net, *isFeedback 1. */
void dbqBidirFeedbackNet(uint32_t net, uint32_t *feedback, uint8_t *isFeedback);
bool dbtNetPassesThroughBidir(uint32_t netA, uint32_t netB);

/* Registers and ports of a cell by master-port type. */
bool dbtCellPortNonConst(uint16_t cell, uint32_t mportType);
bool dbtCellRegUsed(uint16_t cell, uint32_t mportType);
bool dbtPortsShareCellTrail(uint32_t port1, uint32_t port2);
bool dbtNetFirstPortIsPadIP(uint32_t net);

/* Turns the verifier's inserted clock marks back (ini "verifier"
   "InsertGClkBuffers"); true when a net changed. */
bool dbResetNetClockMarks(void);

/* "MPSRD" followed by the pieces of the name between '_', '[' and ']',
   upper-cased, in a new tracked copy the caller frees.  The given name is
   not changed. */
char *dbgMpsrdName(const char *name);

#endif /* DB_DBCELLCFG_H */
