/*
** vrverify.cpp -- the verifier run (not yet built: it raises an error, so
** an open that reaches it stops at its frame).
*/
#include "vr/vrverify.h"

#include "dd/ddrutil.h"

int vrVerify(bool show)
{
    (void)show;
    utError("vrVerify: the verifier run is not available");
    return 1;
}
