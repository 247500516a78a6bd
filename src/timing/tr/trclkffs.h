/*
** trclkffs.h -- the interface port report of a design with an embedded
** block: for each interface port between the user's logic and the block's
** zone the worst setup delay from the port into the user's registers and
** every clock-to-output delay from the user's registers to the port,
** written to "<design>_port_rpt.txt".
**
** The report runs only when key "InterfacePortTiming" of section "delay
** modeler" of the program's settings is not 0.  Its path budget is key
** "ZEBMaxPath" of the same section in torbel.ini beside the settings file,
** never below TR_ZEB_MIN_PATHS.  Every delay written is a path delay times
** the delay modeler's "KFactor".  A cell lies in the block's zone when its
** BlankZone flag is set; the cell of a net is the path analyzer's.
*/
#ifndef TR_TRCLKFFS_H
#define TR_TRCLKFFS_H

#include <cstdint>

#define TR_ZEB_MIN_PATHS 5000            /* smallest path budget of the report's search */
#define TR_PORT_REPORT_SUFFIX "_port_rpt.txt" /* follows the design name in the file name */
#define TR_MISSING_NET_NAME "(none)"     /* stands for a missing stop net in the warning */

/* The report: true when it ran to its end (or is disabled), false when an
   error unwound to its own frame (analysis closed, file dropped). */
bool trInterfacePortReport(void);

/* The path analyzer and its settings opened (paRun, puInit) and closed. */
void trOpenAnalysis(void);
void trCloseAnalysis(void);

/* Steps of the report. */
uint32_t trZebMaxPath(const char *iniPath);       /* the path budget */
bool trFindInterfacePaths(const char *iniPath);  /* the search; whether it found a path */
void trWriteInterfaceSetup(uint16_t file);       /* title and setup delay per input port */
void trWriteInterfaceClockToOut(uint16_t file);  /* clock-to-output delay per path */
float trClockPathDelayTo(uint32_t startNet, uint32_t stopNet, uint32_t path);
bool trIsInterfaceOutputNet(uint32_t net);       /* driven by an output port, with an interface port */

/* Fills the block save's report slot with the report. */
void trInstallReports(void);

#endif
