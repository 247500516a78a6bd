/*
** dfheld.h -- programmers that a Stop's close of a run did not reach.
**
** A programmer that did not answer while the operator's Stop closed the
** run under way may still be inside that run: a programmer inside a run
** answers the chain's addressing and identity commands but refuses every
** other command until the run is closed for it or it restarts.  The
** engine keeps each such programmer (by hardware id, with the gang id it
** had and the kind of run) beyond the operation, the session's records and
** the port's close, and deals with it before the next operation programs
** anything: the run is closed for it alone where the protocol closes that
** kind of run at any point (a link run, a signature read), else the
** operation is refused with what to do.  A connect first talks to each one
** under the gang id it had: one that does not answer there has restarted
** (or left the line) and is no longer kept.
*/
#ifndef DF_DFHELD_H
#define DF_DFHELD_H

#include <cstdint>

/* The kinds of run a programmer can be left in, by how the run closes. */
#define DF_HELD_LINKS 1     /* program, verify or pulse run: 0xCB and the gang id, 0xCA, the closing 0xAA */
#define DF_HELD_SIGNATURE 2 /* signature read: 0xCC, the closing 0xAA */
#define DF_HELD_JTAG_ICC 3  /* JTAG Icc pass: closes only at its last vector */
#define DF_HELD_BLANK 4     /* blank check: closes only at its last column */

/*
** dfNoteSilentAtStop: the Stop closed a run of kind; every programmer of
** the session that was found not answering (and not asleep) is told
** (DF0273) and kept as left in that run.
*/
void dfNoteSilentAtStop(uint8_t kind);

/*
** dfBringBackHeldRuns: before an operation (or, at the connect, once the
** gang ids are assigned): each kept programmer of the session is taken out
** of its run where its kind allows; true when none is left in one, else
** each one left is named with what to do (DF0274) and false.
*/
bool dfBringBackHeldRuns(void);

/* dfProbeHeldRestarts: at the connect, before the search: kept programmers that restarted are dropped. */
void dfProbeHeldRestarts(void);

/* dfBeginHeldNotes: a device operation begins: each programmer is noted at most once in it. */
void dfBeginHeldNotes(void);

/* dfForgetHeldRuns: no programmer is kept any more (a gang on the line that is known to be fresh). */
void dfForgetHeldRuns(void);

/* dfHeldRunCount: the programmers kept as left in a run. */
uint32_t dfHeldRunCount(void);

#endif /* DF_DFHELD_H */
