/*
** pllaunch.h -- starting programs without a shell.
**
** A command line is split into words as the platform the modules were
** written for split it: blanks and tabs separate words, double quotes group
** blanks into a word and are removed, a backslash is literal except before
** a double quote (2n backslashes and a quote give n backslashes and a
** grouping quote, 2n+1 give n backslashes and a literal quote).  The first
** word names the program; it is searched in PATH when it has no separator.
*/
#ifndef PLATFORM_PLLAUNCH_H
#define PLATFORM_PLLAUNCH_H

#include <string>
#include <vector>

std::vector<std::string> plSplitCommandLine(const char *commandLine);
/*
** Starts the program with its arguments in the folder (the caller's when
** null or empty) and does not wait; the child is reaped in the background.
** Backslashes in the program word are turned into '/'; a relative program
** path with a folder part is taken from the caller's folder.  Returns 0
** when it started, else the error number of the failed start (as
** posix_spawn gives it; EINVAL for an empty command line).
*/
int plLaunch(const char *commandLine, const char *folder);
/* Starts the program and waits: its exit status (128 plus the signal
   number when a signal ended it), or -1 with errno set when it could not be
   started or waited for. */
int plRunAndWait(const char *commandLine, const char *folder);
/* The same, waiting at most timeoutMs milliseconds: a program still running
   then is left running (reaped in the background when it ends), *timedOut
   is set and the result is -1. */
int plRunAndWaitTimeout(const char *commandLine, const char *folder, unsigned timeoutMs, bool *timedOut);

#endif /* PLATFORM_PLLAUNCH_H */
