/*
** goldentrace.h -- the byte trace of a clean exchange against its golden
** file in tests/data/gangsim.  With FENNIC_TRACE_OUT set to a folder, the
** actual trace is also written there under the golden's name, for
** reviewing a trace that changed on purpose.
*/
#ifndef TESTS_DF_GOLDENTRACE_H
#define TESTS_DF_GOLDENTRACE_H

#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "testsupport.h"

inline std::string goldenTrace(const std::string &name, const std::string &actual)
{
    if (const char *out = getenv("FENNIC_TRACE_OUT")) testWriteFile(std::string(out) + "/" + name, actual);
    return testReadFile(std::string(fennicPath(FENNIC_TEST_DATA, "/gangsim/")) + name);
}

#endif /* TESTS_DF_GOLDENTRACE_H */
