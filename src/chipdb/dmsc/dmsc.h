/*
** dmsc.h -- stand-in for the design tool's script-file load.  The
** programmer runs no scripts: the entry appends a line naming itself to
** the log (utLogMessage, no prefix).  A program links this library or the
** real script module, never both.
*/
#ifndef DMSC_DMSC_H
#define DMSC_DMSC_H

/*
** Script files.
**   scLoadScriptFile: logs "Fennic in scLoadScriptFile".
*/
void scLoadScriptFile(void);

#endif /* DMSC_DMSC_H */
