/*
** gsheld.h -- a simulated programmer left inside a run: the host went on
** to another command before the run was closed for it, or it was off the
** line (pulled) when the gang's run was closed.  Such a programmer stays
** in its run: it answers the chain's addressing and identity commands
** (select, deselect, talk, sleep, wake, probes, gang assignment, ping,
** revisions) and refuses every other command with 0xFE, and it takes no
** part in the gang's later runs, until the run is closed for it as the
** protocol closes a run, or it restarts.
**
** Closing it, talking to it alone: a link run (program, verify, pulse
** mode) by 0xCB and its gang id (answered 0xAA: it left), then 0xCA
** (answered 0xAA, and 0xAA again as the run closes); a signature read by
** 0xCC (0xAA, then 0xAA as the read closes).  A JTAG Icc pass or a blank
** check closes only at its last vector or column, which the programmer
** counts from its header: nothing but a restart takes it out of those.
*/
#ifndef SIM_GSHELD_H
#define SIM_GSHELD_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct gsSim;

/*
** gsHeldByte: a host byte that opens a command (true: taken, refused or
** answered here): the gang id after a left programmer's 0xCB, a byte that
** leaves the run under way (its programmers stay in it), or a command to
** a left programmer.  False lets the gang's handlers take the byte.
*/
bool gsHeldByte(gsSim *s, uint8_t b);

/* gsHeldArgument: the gang id after a left programmer's 0xCB (true: taken). */
bool gsHeldArgument(gsSim *s, uint8_t b);

/*
** gsHoldPulled: the gang's run of kind (its header command) is closed: a
** programmer of it that was off the line (inRun[i], not quit[i], pulled)
** missed the close and stays in the run.  quit may be null (none quit).
*/
void gsHoldPulled(gsSim *s, uint8_t kind, const std::vector<bool> &inRun, const std::vector<bool> *quit);

/*
** gsHoldReturning: programmer index comes back on the line: what it missed
** while off it left it where it was, so a part in the gang's run under
** way becomes a run it is left in (the gang's run ends when it was the
** last one in it).
*/
void gsHoldReturning(gsSim *s, size_t index);

/* gsAwakeInRun: every awake programmer not left in a run, as a run's takers at its header. */
std::vector<bool> gsAwakeInRun(gsSim *s);

#endif /* SIM_GSHELD_H */
