/*
** dfpulses.h -- the pulse parameters the programmer takes, the switch of
** the current log and the names of the links each Vpp supply drives in a
** link's HI and LO pulses, which the current and voltage logs print.
*/
#ifndef DF_DFPULSES_H
#define DF_DFPULSES_H

#include <cstdint>

/* Limits and sizes. */
#define DF_MAX_PULSE_WIDTH 35u    /* widths the programmer times itself */
#define DF_NUM_VPP 8u             /* Vpp supplies, VPPA first */
#define DF_SUPPLY_NAME_SIZE 512u  /* characters of one supply-name slot with its zero */
#define DF_DEBUG_LOG_IPP 128u     /* Debug bit of the programmer tool: log currents */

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

#endif /* DF_DFPULSES_H */
