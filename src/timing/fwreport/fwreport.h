/*
** fwreport.h -- the design report: a plain-text summary of the placed and
** routed design ("<design>.rpt"), its file and flags, the frame that
** writes the sections in order and the sections themselves.
*/
#ifndef FWREPORT_FWREPORT_H
#define FWREPORT_FWREPORT_H

#include <cstdint>

/*
** Report-wide data.  The file is open only while a report is written; the
** timing part clears its flags when it starts.
*/
#define FW_REPORT_NO_FILE 65535 /* fwReportFile when no report is open */
#define FW_MAX_CLOCK_DOMAINS 50 /* rows and columns of the clock-domain matrix */

extern uint16_t fwReportFile;                /* buffered file of the report being written */
extern uint8_t ShowATVG;                     /* ini Debug ShowATVG: ATVG section and options listed */
extern uint8_t fwTimingTitleWritten;         /* the timing part's title is written */
extern uint8_t fwConstraintHeaderWritten;    /* the constraint table's header is written */
extern uint8_t fwFalsePathTitleWritten;      /* the false-path title is written */
extern uint8_t fwMulticycleTitleWritten;     /* the multicycle title is written */
extern float ClockDomainMatrix[FW_MAX_CLOCK_DOMAINS][FW_MAX_CLOCK_DOMAINS]; /* worst delay, clock i to clock j */

/*
** The frame.  fwWriteReport writes the whole report of the loaded design
** and, with openEditor, starts the text editor on it; fwPercentText gives
** "%.1f" of used / total percent ("0.0" for total 0) in one buffer the
** next call overwrites.  fwInstallReports puts fwWriteReport into the
** block save's report slot.
*/
void fwWriteReport(bool openEditor);
void fwReportDesignInfo(uint16_t file);
void fwReportEnd(uint16_t file);
const char *fwPercentText(uint32_t used, uint32_t total);
void fwInstallReports(void);
bool fwToolHasRun(uint32_t type); /* the tool of the type has a Version above 0 */

/*
** Tools run on the design: one line per tool that has run, with its
** version, the options that matter and its run time.  getOptAsStringValue
** writes the value text into buffer (512 characters) and returns it.
*/
void fwReportToolsRun(uint16_t file);
void fwReportToolOption(uint16_t file, uint16_t tool, uint16_t option);
char *getOptAsStringValue(uint16_t option, char *buffer);
void fwReportRunTime(uint16_t file, double seconds);

/*
** Utilization: cells by kind, fragments, flip-flops, routing and links;
** on family type 1 the clock-network tables end it.
*/
void fwReportUtilization(uint16_t file);
void fwReportFragments(uint16_t a, uint16_t f, uint16_t o, uint16_t n, uint16_t file);
void fwReportClockNetworks(uint16_t file);

/*
** The IO bank table (family type 1): standard, VCCIO and VREF of every
** bank, then its bonded pins.  A standard without voltages ends the
** program with "Unknown IO Standard".
*/
void fwReportIOBanks(uint16_t file);

/*
** Fixed placements: flip-flops of logic cells, RAM and VMB cells whose
** placement the user fixed, "None" when there are none.  The two net
** finders give the net of a RAM gate's read data and of a VMB gate's
** output (none when no such term has a net).
*/
void fwReportFixedFFs(uint16_t file);
void fwReportFixedRams(uint16_t file);
void fwReportFixedVmbs(uint16_t file);
uint32_t fwRamGateReadNet(uint16_t gate);
uint32_t fwVmbGateOutputNet(uint16_t gate);

/*
** Closing sections: the test-vector figures (with ShowATVG), the nets the
** technology mapper removed (ports gone, terms kept) and the embedded
** block's visible sequencer options.
*/
void fwReportATVG(uint16_t file);
void fwReportRemovedNets(uint16_t file);
void fwReportZebConfigBits(uint16_t file);

/*
** The timing part (its results, constraints, path exceptions and
** point-to-point delays), written when the delay modeler has run, the
** path analyzer is closed and the system option TimingReport is set.
*/
void fwReportTiming(uint16_t file);

#endif
