/*
** vrmessage.h -- the verifier's message writers, its severity counters and
** the verdict of a run.
**
** Every finding of the verifier goes through one of the writers: the text
** is logged as "; <text>" (no time stamp), handed to the message sink with
** its severity code and counted.  A text begins with its subject letter
** ("N" a net, "I" an instance) and its severity words, as in "NError: Net
** .%s has no driver"; a few begin with a space and carry neither.  At the
** end of a run the counters give the verdict: VR0001 on fatal errors (the
** verifier tool's Version cleared), VR0002 on errors (the design's Error
** set), VR0003 on warnings.  Nothing but the verdict reaches the screen.
*/
#ifndef VR_VRMESSAGE_H
#define VR_VRMESSAGE_H

#include <cstdint>

#include "dd/ddrutil.h"

/*
** Severity codes handed to the sink.
*/
#define VR_SEVERITY_FATAL 0   /* fatal error: the tools cannot run */
#define VR_SEVERITY_ERROR 1   /* error: the part cannot be programmed */
#define VR_SEVERITY_WARNING 2 /* warning */
#define VR_SEVERITY_NOTE 3    /* note */

/* Size of the message text and of its log line; longer texts are cut. */
#define VR_MESSAGE_SIZE 512

/*
** Severity counters of the run, reset at its start (vrResetCounters).
*/
extern uint16_t vrNumFatal;   /* fatal errors */
extern uint16_t vrNumError;   /* errors */
extern uint16_t vrNumWarning; /* warnings */
extern uint16_t vrNumNote;    /* notes */
void vrResetCounters(void);

/*
** Writers: format (printf rules), log, sink, count.  vrLogOnly logs and
** neither hands the text to the sink nor counts it.
*/
void vrFatal(const char *format, ...) UT_PRINTF(1, 2);
void vrError(const char *format, ...) UT_PRINTF(1, 2);
void vrWarning(const char *format, ...) UT_PRINTF(1, 2);
void vrNote(const char *format, ...) UT_PRINTF(1, 2);
void vrLogOnly(const char *format, ...) UT_PRINTF(1, 2);

/*
** vrMessageSink: receives every counted message (text without the "; "
** and the newline, severity code); the place where a host would collect
** them for display.  It keeps nothing and answers 0.
** vrBeginMessages: called when a run starts; nothing to prepare.
*/
int16_t vrMessageSink(const char *text, uint16_t severity);
void vrBeginMessages(void);

/*
** vrReportVerdict: the verdict of the finished run, the first case that
** holds: fatal errors: the warning VR0001 (shown whatever show says) and
** the verifier tool's Version 0; errors: VR0002 shown as a warning with
** show, else only logged as an error line, and the design's Error 1;
** warnings: VR0003 shown with show, else logged; otherwise nothing.
*/
void vrReportVerdict(bool show);

/*
** The marks and the result of a finished run.
**   vrRunResult: 1 fatal errors counted, else 2 errors, else 3 warnings,
**     else 5 notes, else 4.
**   vrMarkVerified: the verifier tool's Version VR_VERSION when no fatal
**     error was counted.
**   vrMarkErrors: when errors were counted (fatal errors alone do not
**     count), the design's DisableATVG and Error 1 and the ATVG option
**     "Enabled" false: test vectors are not made for the design and it is
**     not programmed.
*/
int vrRunResult(void);
void vrMarkVerified(void);
void vrMarkErrors(void);

#define VR_VERSION 9400 /* verifier tool Version after a run without fatal errors */

/* The verdict texts. */
#define VR_TEXT_FATAL "VR0001: The design has fatal errors.  The tools cannot run."
#define VR_TEXT_ERROR "VR0002: The design has errors.  The tools can run, but parts cannot be programmed."
#define VR_TEXT_WARNING "VR0003: The design has warnings."

#endif /* VR_VRMESSAGE_H */
