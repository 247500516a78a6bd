/*
** dfpulses.h -- the pulse parameters the programmer takes, the switch of
** the current log, the names of the links each Vpp supply drives in a
** link's HI and LO pulses, which the current and voltage logs print, and
** the pulse mode: one link downloaded and a chosen number of pulses fired
** on it at a chosen voltage and width (the Debug operations "Gen Pulses",
** "Gen Link Pulse" and "Gen Link Pulse Pause").
**
** The pulse mode is a bracket: start (0xE7 with S and W, never doubled),
** the pulse parameters (0xE9), one download with every size byte answered,
** each pulse (0x15, the verdicts, 0xCA), and the end (0xE8, the read-back,
** the wake and the status reading).
*/
#ifndef DF_DFPULSES_H
#define DF_DFPULSES_H

#include <cstdint>

#include "df/dfprogram.h"

/* Limits and sizes. */
#define DF_MAX_PULSE_WIDTH 35u    /* widths the programmer times itself */
#define DF_NUM_VPP 8u             /* Vpp supplies, VPPA first */
#define DF_SUPPLY_NAME_SIZE 512u  /* characters of one supply-name slot with its zero */
#define DF_DEBUG_LOG_IPP 128u     /* Debug bit of the programmer tool: log currents */
#define DF_PULSE_SETTLE_MS 50u    /* wait between the download and the first pulse */

/* Command bytes of the pulse mode. */
#define DF_CMD_PULSE_MODE 0xE7u   /* start, with S, W, EnableDynCalib and LogIpp */
#define DF_CMD_PULSE_PARAMS 0xE9u /* the two DAC bytes, the width byte and the count */
#define DF_CMD_PULSE_END 0xE8u    /* end */

/*
** Pulse parameters.
**   dfPulseDac: the DAC byte of a pulse voltage, the low byte of
**     trunc((volts - 0.2) x 12.8).
**   dfPulseWidthByte: the width byte sent (the width up to 35, else 1) and
**     the milliseconds the host holds the pulse itself (0 up to 35).
*/
uint8_t dfPulseDac(double volts);
uint8_t dfPulseWidthByte(uint32_t width, uint32_t *holdMs);

/*
** dfSetLogIpp: Info.LogIpp 1 when the Debug bit is set and exactly one
** programmer is connected, else 0 (with a debug line when the bit asks for
** a log that cannot be taken).
*/
void dfSetLogIpp(void);

/*
** dfLinkSupplyNames: slot i of each table names the link of the group whose
** HI (LO) pulse is driven from supply value i + 1, "" when none; every slot
** the link's name on the first family.  The supplies are assigned as for
** the link's data; the failures end the program.
*/
void dfLinkSupplyNames(uint32_t link, char hiNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE],
                       char loNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE]);

/*
** The pulse mode's pieces; each false after showing the message of a wrong
** reply.
**   dfStartPulseMode: LogIpp decided, the first programmer talked to, the
**     header and its closing acknowledges.
**   dfSendPulseModeHeader: 0xE7, S, W, EnableDynCalib, LogIpp.
**   dfSendPulseParams: 0xE9, dacA, dacB, the width byte, count (u32).
**   dfApplyLinkPulses: the link's data alone downloaded, then count pulses
**     of width (36 or more: width byte 1, the host holds each pulse that
**     many milliseconds); stops at a pulse the programmers did not take.
**   dfApplyOnePulse: one pulse; every socket's verdict (8 passes it again,
**     any other byte fails it with the link), the failure hook, the
**     current log when logging and every socket passed, the hold or the
**     pause, 0xCA.  The verdicts are read whole: a programmer whose byte
**     did not arrive has every socket fail with DF_REASON_RESULTS_LOST
**     ("DF0766"), which no later pulse passes again.
**   dfEndPulseMode: 0xE8, the read-back of the link (HI control unless
**     lo), the wake, the status reading; the batch records freed.
** The entry points run start, pulses and end whatever each answers, at
** the context's HI pulse voltage (as a DAC byte; the first DAC byte 0),
** HiPulseWidth and TotalPulses, and answer true; dfGenLinkPausedPulses
** pauses before every pulse's end.  When a piece failed, every socket in
** use that had passed fails with DF_REASON_RUN_FAILED at the link
** ("DF0533").
*/
bool dfStartPulseMode(void);
bool dfSendPulseModeHeader(uint16_t shiftBytes, uint8_t controlBytes);
bool dfSendPulseParams(uint8_t dacA, uint8_t dacB, uint8_t widthByte, uint32_t count);
bool dfApplyLinkPulses(uint32_t link, uint8_t dacA, uint8_t dacB, uint32_t width, uint32_t count, bool pause);
bool dfApplyOnePulse(const dfProgramItem &item, uint32_t holdMs, bool pause);
bool dfEndPulseMode(uint32_t link, bool lo);
bool dfGenPulses(uint32_t link);
bool dfGenLinkPulses(uint32_t link);
bool dfGenLinkPausedPulses(uint32_t link);

#endif /* DF_DFPULSES_H */
