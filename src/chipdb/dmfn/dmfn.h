/*
** dmfn.h -- stand-ins for the design tool's netlist steps: the netlister,
** the pre- and post-pack runs and the netlist compare.  No module of the
** program does these for real, so every program links this library beside
** the real ones.  Each entry appends a line naming itself to the log
** (utLogMessage, no prefix) and returns its fixed value.
*/
#ifndef DMFN_DMFN_H
#define DMFN_DMFN_H

#include <cstdint>

/*
** Netlist steps.
**   fnRunNetlister: logs "Fennic in fnRunNetlister", -1 (all bits set).
**   fwRunPrePackFN, fwRunPostPackFN: log "Fennic in <name>".
**   fsCompareNetlists: logs "Fennic in the fsCompareNetlists".
*/
int16_t fnRunNetlister(int a, int b, int c, int d, int e, int f);
void fwRunPrePackFN(int flag);
void fwRunPostPackFN(int a, int b, int c);
void fsCompareNetlists(int a, int b, int c);

#endif /* DMFN_DMFN_H */
