/*
** vrpostload.h -- the verifier's part of a chip file's post-load run, in
** the run's order, for the tests that verify whole designs: the nets'
** directions, the design's embedded-block configuration file, the
** verifier with show false, and, whatever the verifier found, the
** configuration rules with mode 4.
*/
#ifndef TESTS_VR_VRPOSTLOAD_H
#define TESTS_VR_VRPOSTLOAD_H

#include <cstdint>

#include "ef/efconfig.h"
#include "hooks/hooks.h"
#include "te/terules.h"
#include "vr/vrdirections.h"
#include "vr/vrverify.h"

/* The verifier's result, -1 when the stop flag is set after the run. */
inline int vrTestPostLoad(void)
{
    vrSetNetDirections();
    efLoadConfigFile();
    int result = vrVerify(false);
    if (utAbortFlag) result = -1;
    uint32_t errors = 0, warnings = 0;
    teCheckConfigRules(4, &errors, &warnings);
    return result;
}

#endif /* TESTS_VR_VRPOSTLOAD_H */
