/*
** ddexits.h -- a guard under which a program exit is an error of the
** operation at hand.
*/
#ifndef DD_DDEXITS_H
#define DD_DDEXITS_H

#include "dd/ddrutil.h"

/*
** While one is alive, a program exit unwinds to the innermost frame as an
** error does (its text has been shown): an operation on a file whose
** content makes lower layers exit is refused, and the program goes on.
** Without a frame the exit callback of before runs.  The callback of
** before is put back however the guarded block ends; a guard inside
** another keeps the outer one's.
*/
struct utExitsAsErrors {
    static inline utExitCallbackFunc outer = nullptr;
    utExitCallbackFunc saved = utExitCallback;
    utExitsAsErrors()
    {
        if (saved != refuse) outer = saved;
        utSetExitCallback(refuse);
    }
    ~utExitsAsErrors()
    {
        utSetExitCallback(saved);
        if (saved != refuse) outer = nullptr;
    }
    utExitsAsErrors(const utExitsAsErrors &) = delete;
    utExitsAsErrors &operator=(const utExitsAsErrors &) = delete;
    static void refuse(void)
    {
        if (utSetjmpDepth > 0) utLongjmp();
        if (outer) outer();
    }
};

#endif /* DD_DDEXITS_H */
