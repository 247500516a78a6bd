/*
** patext.h -- the path analyzer's report texts: a path's ends, delay,
** constraint and number, one element line, the title of a path report,
** and the path report file of the chosen paths.
**
** Every formatter takes the caller's buffer and its size, writes at most
** size - 1 characters, always ends the text and returns the buffer; texts
** are built in PA_TEXT_SIZE characters and cut to fit.  Delays are shown
** multiplied by the delay modeler's "KFactor"; a path constraint is shown
** as stored.  A path or element id of none ends the program ("PA1011:
** Path %u does not exist", "PA1012: Elem %u does not exist", "ZEB Elem %u
** does not exist").
*/
#ifndef PA_PATEXT_H
#define PA_PATEXT_H

#include <cstddef>
#include <cstdint>

#define PA_TEXT_SIZE 512     /* texts are built in this many characters */
#define PA_WIDE_DELAY 10.01  /* from here on delays show one decimal */

/*
** Path texts.
**   paFormatPathEnds: "%s -- %s" with the start and end nets, or the text
**     of a one-cell path (SERDES and arithmetic-block clock-to-out, a
**     bidirectional pad's Tco); embedded-block nets as "%s(ZEB)" on a user
**     firm-block design searched with "FilterSzeb".
**   paFormatPathDelay: the delay as "%5.2f ", or "%5.1f " from
**     PA_WIDE_DELAY on; paFormatPathConstraint likewise for a constrained
**     path, else empty.
**   paFormatPathNumber: " " for no path or number 0; "-%d-" for an
**     expanded path, else "+%d+".
*/
char *paFormatPathEnds(uint32_t path, char *buffer, size_t size);
char *paFormatPathDelay(uint32_t path, char *buffer, size_t size);
char *paFormatPathConstraint(uint32_t path, char *buffer, size_t size);
char *paFormatPathNumber(uint32_t number, uint32_t path, char *buffer, size_t size);

/*
** Element texts.
**   paFormatElem: "   %5.2f%s %s %s -- %s%s": delay, edge combination,
**     fanout of the pre net ("(FO=%d)", "(FO=%d/%d)" with several
**     drivers, empty with none), pre net, post net and the note of its
**     clock-to-out and setup; "(Tco is dynamic)" after it for an
**     arithmetic block whose select makes the clock-to-out dynamic.  On a
**     user firm-block design the first element of an embedded-block group
**     (or of the path) is the group's line.
**   paFormatZebElem: the line of an embedded-block element group.
**   paFormatElemPathCount: PathCount of the pre net, "%d".
**   paFormatElemNet: the pre net's name.
**   paElemRoutePriority: RoutePriority of the pre net.
*/
char *paFormatElem(uint32_t elem, char *buffer, size_t size);
char *paFormatZebElem(uint32_t zebElem, char *buffer, size_t size);
char *paFormatElemPathCount(uint32_t elem, char *buffer, size_t size);
char *paFormatElemNet(uint32_t elem, char *buffer, size_t size);
uint16_t paElemRoutePriority(uint32_t elem);

/*
** Report.
**   paFormatReportTitle: "%s - Path Analyzer:  %.2fV %.0fC - %s - %s":
**     design, the corner's supply and temperature, speed grade and
**     "post-layout" or "pre-layout".
**   paFirmNetFanout: the fanout of a net that meets the firm block: ports
**     outside the blank zone, plus one when the net enters the block
**     without being driven from inside it.
**   paFormatZebClockNet: "%s (%s_ZEB)" with the net and the block clock
**     input it reaches in the path netlist, else the net's name.
**   paSavePaths: the report of the chosen paths of the current path list
**     written to the file (replaced whole); "PA2013: Error opening path
**     analyzer file %s for writing." (error) when it cannot be opened.
**   paWritePaths: the report's body written to an open file.
*/
char *paFormatReportTitle(char *buffer, size_t size);
uint32_t paFirmNetFanout(uint32_t net);
char *paFormatZebClockNet(char *buffer, uint32_t net, size_t size);
void paSavePaths(const char *fileName);
void paWritePaths(uint16_t file);

#endif /* PA_PATEXT_H */
