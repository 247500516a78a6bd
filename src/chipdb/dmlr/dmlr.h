/*
** dmlr.h -- stand-ins for the logic optimizer's entries that the verifier
** and the design-tool modules call.  The programmer does not optimize:
** each entry appends a line naming itself to the log (utLogMessage, no
** prefix) and returns its fixed value.  A program links this library or
** the real optimizer, never both.
*/
#ifndef DMLR_DMLR_H
#define DMLR_DMLR_H

/*
** Optimizer start, end and block building.
**   lrInit, lrClose, lrBuilBlocksFromGates, lrBuildNetEqus: log "Fennic in
**     <name>".
*/
void lrInit(void);
void lrClose(void);
void lrBuilBlocksFromGates(int flag);
void lrBuildNetEqus(int flag);

#endif /* DMLR_DMLR_H */
