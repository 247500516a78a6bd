/*
** dfsocketruns.h -- runs made for one socket at a time: every programmer
** of the session is put to sleep, then each is woken alone and takes one
** run per socket with that socket's bit as the run's mask; the status-code
** signature after programming and after validation goes this way.
*/
#ifndef DF_DFSOCKETRUNS_H
#define DF_DFSOCKETRUNS_H

#include <cstdint>
#include <functional>

/*
** A run for one socket: the programmer, the socket and its mask bit
** (1, 2, 4 ... in socket order).
*/
using dfSocketRun = std::function<void(uint32_t prog, uint32_t dut, uint8_t mask)>;

/*
** dfRunPerSocket: clears the talking marks and puts to sleep every
** programmer that is in use or awake; then wakes each of them in turn,
** talks to it, and for each of its sockets that qualifies (every socket,
** or with passedOnly one that sleeps and had passed before) sets Passed
** and calls run (a socket that had failed gets its failure back after its
** run: the status code is written, the verdict stays); puts the
** programmer back to sleep.  Programmers that stopped answering are left
** out.  At the end the
** sleeping programmers in use that have not failed are woken and the
** status is read (kind 0).
**   dfProgramSilSigPerSocket: the status-code signature of each socket
**     through the chip-design loop; true.
*/
void dfRunPerSocket(bool passedOnly, const dfSocketRun &run);
bool dfProgramSilSigPerSocket(bool passedOnly);

#endif /* DF_DFSOCKETRUNS_H */
