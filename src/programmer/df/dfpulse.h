/*
** dfpulse.h -- the pulse generator behind the Generate Pulses flow.
**
** One programmer (no gang) drives a number of high and low pulses at the
** current Info's volts and widths and reports the current of each kind.
** Settings past the bytes the programmer takes are refused with a warning
** before anything is sent.
*/
#ifndef DF_DFPULSE_H
#define DF_DFPULSE_H

/*
** Limits and the exchange.  Counts and widths must stay below
** DF_PULSE_LIMIT; the programmer takes each width less one.  A raw current
** reading n is n x DF_PULSE_AMPS_PER_COUNT amperes.
*/
#define DF_PULSE_LIMIT 255u               /* pulses and widths must be less */
#define DF_CMD_PULSE 0xE0u                /* starts a run; answered 0xAA */
#define DF_PULSE_AMPS_PER_COUNT 2.5699e-5 /* amperes of one count of a reading */

/*
** dfRunPulseGenerator: clears HiPulseIpp and LoPulseIpp; refuses a gang,
** TotalPulses, HiPulseWidth or LoPulseWidth of DF_PULSE_LIMIT or more
** (warnings, nothing sent); otherwise talks to the first programmer, sends
** the volt codes of HiPulseVolt and LoPulseVolt, both widths less one and
** the low byte of the count, and reads the two currents into HiPulseIpp
** and LoPulseIpp.  False on a refusal, no programmer, a wrong reply or a
** current that did not arrive whole ("DF0532", the currents left cleared).
*/
bool dfRunPulseGenerator(void);

#endif /* DF_DFPULSE_H */
