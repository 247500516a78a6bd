/*
** fwmisc.h -- small services of design preparation over the chip
** database: a file's date, routing-usage counts, a boxed report line,
** clock lookups, the clock finder and the net-type marker.
**
** The link count of the device (fwCountAllLinks), the embedded-block areas
** (fwMarkZebAreaCells, fwBuildZebArea, fwClearZebAreas) and the
** constraint-file save (fwSaveConstraintFile) live with the chip database
** and the loader, which call them first.
*/
#ifndef FW_FWMISC_H
#define FW_FWMISC_H

#include <cstdint>

#include "dd/ddrutil.h"

/*
** Clock types the clock finder builds (bits of a Clock's Type).
*/
#define FW_CLOCK_FLIP_FLOP 1 /* the net clocks flip-flops */
#define FW_CLOCK_RAM_READ 2  /* RAM read clocks */
#define FW_CLOCK_RAM_WRITE 4 /* RAM write clocks */
#define FW_CLOCK_MULVANE 8   /* arithmetic-cell clocks */
#define FW_CLOCK_CROSSING 16 /* embedded-block crossing clocks */

/*
** Net-type marks the marker ORs into the source pads' nets.
*/
#define FW_MARK_FF_DATA 128      /* feeds a flip-flop data input */
#define FW_MARK_RAM_WRITE 64     /* feeds a RAM write address, data or WE */
#define FW_MARK_RAM_READ 32      /* feeds a RAM read address or RE */
#define FW_MARK_MULVANE 8192     /* feeds an arithmetic-cell input */

/*
** fwFileDate: the file's modification time in ctime form with its line
** end, "" when the file cannot be examined (one buffer the next call
** overwrites).
*/
const char *fwFileDate(const char *path);

/*
** fwCountRoutingUsage: routes of every net but VCC and GND, Wire records,
** Link records without a parent route on a supply wire; the result and
** *allLinks the device's programmable links.  fwCountNetLoadsInQuad: the
** net's ports of input direction whose cell lies in the quadrant.
*/
uint32_t fwCountRoutingUsage(uint32_t *routes, uint32_t *wires, uint32_t *links, uint32_t *allLinks);
uint16_t fwCountNetLoadsInQuad(uint32_t net, uint16_t quadrant);

/*
** fwReportLine: one formatted line (512 bytes) to the file; with both
** rules the text is framed "| %s |" between rules of its length + 4 '+',
** else a rule of its length above or below as asked.
*/
void fwReportLine(uint16_t file, bool ruleAbove, bool ruleBelow, const char *format, ...) UT_PRINTF(4, 5);

/*
** Clocks.  fwFindClockOfFF: the first clock one of whose driven flip-flops
** has the output net, -1 when none; fwClockPeriod: the period of the
** clock's base clock, -1.0 without one; fwClearClockLimits: MaxPeriod,
** MaxSetup and MaxClkToOut of every clock to 0.
*/
int16_t fwFindClockOfFF(uint32_t output);
float fwClockPeriod(uint16_t clock);
void fwClearClockLimits(void);

/*
** Design analyses.  fwMarkNetTypes: the net-type marks over the pre-pack
** netlist (which must exist); fwFindClocks: a Clock for each pad-side
** source of a clocking net; fwFindClocksAndNetTypes: the finder, then the
** end types of the post-load run.  None of these is reached from the
** programmer's commands.
*/
void fwMarkNetTypes(void);
void fwFindClocks(void);
void fwFindClocksAndNetTypes(void);

/*
** fwLogLCellsSpannedByEveryNet: debug lines of the rows and columns each
** net's routable ports span and of its fanout, then the share of nets by
** horizontal span, vertical span and fanout.  Every span has a bin, however
** wide; a cell that is no logic, RAM or I/O cell ends the program ("fw:
** fwLogLCellsSpannedByEveryNet: wrong cell type").
*/
void fwLogLCellsSpannedByEveryNet(void);

#endif /* FW_FWMISC_H */
