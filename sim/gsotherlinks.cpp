/*
** gsotherlinks.cpp -- the repeated sync of the cross-current check
** (gsotherlinks.h).
*/
#include "gsotherlinks.h"

#include "gsinternal.h"

#define GS_SYNC 0x15           /* opens a sync; echoed */
#define GS_VERIFY_RUN 0xBE     /* the read-back run the check runs in */

bool gsOtherLinkSync(gsSim *s, uint8_t b)
{
    gsSigState &r = s->sig;
    if (b != GS_SYNC || r.command != GS_VERIFY_RUN || r.phase != gsSigSizes || r.at != 0 || s->selected < 0)
        return false;
    s->trace.push_back({true, b, "sync"});
    s->command = GS_SYNC;
    r.phase = gsSigReady;
    gsReply(s, s->selected, 0, GS_SYNC);
    return true;
}
