/*
** eureport.h -- the design report as the block-save support reaches it.
**
** The design reports lie above the block-save support, so the writer of
** the loaded design's report is a slot that the report library fills when
** it starts.  An empty slot writes nothing: no report is owed then.
*/
#ifndef EU_EUREPORT_H
#define EU_EUREPORT_H

#include <cstdint>

/* Writes the loaded design's report again; the flag as the report writer takes it (0 from the save dialog). */
typedef void (*euWriteReportFunc)(uint8_t flag);
extern euWriteReportFunc euWriteReportFn;

/* The call through the slot: nothing while it is empty. */
void euWriteReport(uint8_t flag);

#endif /* EU_EUREPORT_H */
