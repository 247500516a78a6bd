/*
** gsotherlinks.h -- the simulated programmers' side of the cross-current
** check of other links, inside a read-back run (0xBE).
**
** The host opens each checked link's download with a sync of its own
** (0x15, 0xCA) before the download's sync; the programmer takes the second
** 0x15, which arrives where the first size byte of the download is
** awaited, as a repeated sync: echoed, and the download waits for the
** following 0xCA.  The download, the result request (0xC9 answers 5 on a
** socket whose device holds the link) and the closing 0x15, 0xCC are those
** of the read-back run (gssig.h).  A size word of 0x15 cannot start a
** download here: its compressed data would be over 5 KiB, far more than
** any simulated part's shift data.
*/
#ifndef SIM_GSOTHERLINKS_H
#define SIM_GSOTHERLINKS_H

#include <cstdint>

struct gsSim;

/* gsOtherLinkSync: true when the byte is a repeated sync (taken and answered). */
bool gsOtherLinkSync(gsSim *s, uint8_t b);

#endif /* SIM_GSOTHERLINKS_H */
