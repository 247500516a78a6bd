/*
** dfrestart.h -- programmers that restarted during a device operation.
**
** A programmer that restarts (its power dipped, its firmware reset) loses
** its gang id, its set-up and any run it was in, and comes back awake: it
** hears every byte on the line as a fresh programmer does, so a download
** of the operation that goes on without it would program the part in its
** sockets unseen.  When a programmer stops answering its talk or its
** reads, the engine pings it by hardware id; one that answers has
** restarted.  It is given its gang id again (0xC7) and put to sleep
** (talk, 0xCE), where it hears only its wake sequence, before anything
** more goes out; its sockets fail with DF_REASON_RESTARTED and the warning
** "DF0326" says what to do.  Where it cannot be put to sleep, the
** operation stops before the next download: every programmer takes no
** further part ("DF0327").
**
** The engine keeps each programmer it put to sleep (by hardware id and
** gang id) beyond the operation: every later device operation takes it
** out at once, without a byte and without a wait, its sockets failed the
** same way, until the next connect wakes it before its search (the
** connect sets the programmer up again).
*/
#ifndef DF_DFRESTART_H
#define DF_DFRESTART_H

#include <cstdint>

#define DF_REASON_RESTARTED 211u /* "Programmer restarted (open the design again)" */

/*
** dfSilenceRestarted: prog, just retired for not answering during a
** device operation, is pinged; true when it answered (it restarted), in
** which case it was put to sleep or the operation was stopped, its
** sockets failed DF_REASON_RESTARTED and the warning given.  False (and
** nothing changed) when it does not answer its ping.
*/
bool dfSilenceRestarted(uint32_t prog);

/*
** dfRetireSleptRestarts: at the start of a device operation, after the
** session's reset: each programmer the engine put to sleep after a
** restart is marked asleep and retired, its sockets failed
** DF_REASON_RESTARTED, with "DF0326" once in the operation.
*/
void dfRetireSleptRestarts(void);

/* dfWakeSleptRestarts: at the connect, before the search: each programmer put to sleep is woken and forgotten. */
void dfWakeSleptRestarts(void);

/* dfSleptAfterRestart: the programmer of hwId is kept asleep after a restart (it answers no ping). */
bool dfSleptAfterRestart(uint16_t hwId);

/* dfForgetSleptRestarts: none is kept any more (a gang on the line that is known to be fresh). */
void dfForgetSleptRestarts(void);

/* dfSleptRestartCount: the programmers kept asleep after a restart. */
uint32_t dfSleptRestartCount(void);

#endif /* DF_DFRESTART_H */
