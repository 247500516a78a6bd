/*
** vrverify.h -- the verifier run: every check of the loaded design and
** the design preparation steps of the verifier, in one fixed order.
**
** vrVerify: runs the verifier; show false sends the verdicts to the log
**   only.  Result: 1 fatal errors, 2 errors, 3 warnings, 5 notes only,
**   4 clean.
*/
#ifndef VR_VRVERIFY_H
#define VR_VRVERIFY_H

int vrVerify(bool show);

#endif /* VR_VRVERIFY_H */
