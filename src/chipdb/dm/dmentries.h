/*
** dmentries.h -- design-tool entries the sequencer and the verifier call
** that have no real counterpart in the programmer: each appends a line
** naming itself to the log (utLogMessage, no prefix) and returns a fixed
** value.
*/
#ifndef DM_DMENTRIES_H
#define DM_DMENTRIES_H

#include <cstdint>

/*
** Link steps of the first family's sequencing.
**   dmCriticalLink: the critical-link pass of the given step (1 before the
**     sequencer, 2 after it); logs "Fennic in dmCriticalLink", 0.
**   dmSeqLinkResistance: the link-resistance pass; logs "Fennic in
**     dmSeqLinkResistance", 0.
*/
int16_t dmCriticalLink(uint16_t step);
int16_t dmSeqLinkResistance(void);

/*
** Buffer query of the verifier.
**   lrIsDbNetDrivenByBuffer: logs "Fennic in lrIsDbNetDrivenByBuffer",
**     true for every net.  Asked once per gate, it keeps the log file open
**     between calls (the same line, flushed at once, the file opened again
**     when the log's name or the file at that name changes).
*/
bool lrIsDbNetDrivenByBuffer(uint32_t net);

#endif /* DM_DMENTRIES_H */
