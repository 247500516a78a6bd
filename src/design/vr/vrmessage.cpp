/*
** vrmessage.cpp -- the verifier's message writers and verdict (vrmessage.h).
*/
#include "vr/vrmessage.h"

#include <cstdarg>

#include "db/dbclasses.h"
#include "db/dboptions.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbtables.h"

// Logs the verifier's findings and turns their counts into the result of a run. The four counting
// writers each pass a severity and their own counter to vrCounted, which formats, logs, hands on
// and counts the text. The counters are the state that the verdict, the result and the marks
// share, so they must be reset before a run and read after its last message.
uint16_t vrNumFatal = 0;
uint16_t vrNumError = 0;
uint16_t vrNumWarning = 0;
uint16_t vrNumNote = 0;

void vrResetCounters(void)
{
    vrNumFatal = vrNumError = vrNumWarning = vrNumNote = 0;
}

/* Formats the message into text and appends its line to the log. */
static void vrFormatAndLog(char (&text)[VR_MESSAGE_SIZE], const char *format, va_list args)
{
    utVsnprintf(text, sizeof text, format, args);
    char line[VR_MESSAGE_SIZE];
    // The precision leaves room for "; ", the newline and the closing null, so 508 of the 512
    // bytes carry text. A text of 511 characters loses its last 3 in the log but keeps its
    // newline, and the sink still gets it whole.
    utSnprintf(line, sizeof line, "; %.*s\n", (int)(sizeof line - 4), text);
    // Passed through "%s" so that a percent sign in a net name is not read as a format again.
    utLogMessage("%s", line);
}

/* One counted message: logged, handed to the sink, counted. */
static void vrCounted(uint16_t severity, uint16_t *counter, const char *format, va_list args)
{
    char text[VR_MESSAGE_SIZE];
    vrFormatAndLog(text, format, args);
    vrMessageSink(text, severity);
    (*counter)++;
}

void vrFatal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vrCounted(VR_SEVERITY_FATAL, &vrNumFatal, format, args);
    va_end(args);
}

void vrError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vrCounted(VR_SEVERITY_ERROR, &vrNumError, format, args);
    va_end(args);
}

void vrWarning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vrCounted(VR_SEVERITY_WARNING, &vrNumWarning, format, args);
    va_end(args);
}

void vrNote(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vrCounted(VR_SEVERITY_NOTE, &vrNumNote, format, args);
    va_end(args);
}

void vrLogOnly(const char *format, ...)
{
    char text[VR_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    vrFormatAndLog(text, format, args);
    va_end(args);
}

int16_t vrMessageSink(const char *text, uint16_t severity)
{
    (void)text;
    (void)severity;
    return 0;
}

void vrBeginMessages(void) {}

void vrReportVerdict(bool show)
{
    if (vrNumFatal > 0) {
        utWarning("%s", VR_TEXT_FATAL);
        uint16_t tool = dbqToolOfType(DB_TOOL_VERIFIER);
        // vrMarkVerified writes nothing after a fatal error, so this 0 stands whichever of the two
        // runs first.
        if (dbtToolExists(tool)) dbsToolVersion(tool, 0);
    } else if (vrNumError > 0) {
        if (show) utWarning("%s", VR_TEXT_ERROR);
        else utLogMessage("; Error: %s\n", VR_TEXT_ERROR);
        if (dbtDesignExists(dbDesign)) dbsDesignError(dbDesign, 1);
    } else if (vrNumWarning > 0) {
        if (show) utWarning("%s", VR_TEXT_WARNING);
        else utLogMessage("; Warning: %s\n", VR_TEXT_WARNING);
    }
}

int vrRunResult(void)
{
    if (vrNumFatal) return 1;
    if (vrNumError) return 2;
    if (vrNumWarning) return 3;
    // The results are codes, not a ranking: notes alone give 5, a run without counted messages 4.
    return vrNumNote ? 5 : 4;
}

void vrMarkVerified(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_VERIFIER);
    if (vrNumFatal == 0 && dbtToolExists(tool)) dbsToolVersion(tool, VR_VERSION);
}

void vrMarkErrors(void)
{
    if (vrNumError == 0) return;
    if (dbtDesignExists(dbDesign)) {
        dbsDesignDisableATVG(dbDesign, 1);
        dbsDesignError(dbDesign, 1);
    }
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_ATVG), "Enabled", 0);
}
