/*
** eutools.h -- the design-tool steps the block flows run on the loaded
** design, whose subsystems lie beside the block-save support: the design
** report writer and the logic optimizer.  Each is a slot that its group
** fills when it starts; tests install fakes.
*/
#ifndef EU_EUTOOLS_H
#define EU_EUTOOLS_H

#include <cstdint>

/*
** Slots, empty (null) until filled.
**   euWriteReportFn: writes the design report of the loaded design again
**     (the flag byte as the report writer takes it; the save dialog passes
**     0).  Empty: nothing is written.
**   euOptimizeFn: runs the logic optimizer on the loaded design; true on
**     success.  Empty: the log line "Fennic in lrOptimize" and false, so a
**     flow that needs the optimizer ends where it would end on a failure.
*/
typedef void (*euWriteReportFunc)(uint8_t flag);
typedef bool (*euOptimizeFunc)(void);
extern euWriteReportFunc euWriteReportFn;
extern euOptimizeFunc euOptimizeFn;

/* The calls through the slots. */
void euWriteReport(uint8_t flag);
bool euOptimize(void);

#endif /* EU_EUTOOLS_H */
