/*
** buildpaths.cpp -- the paths of buildpaths.h, the one source compiled
** with them (FENNIC_AT_<name>, given by the build); a path the build did
** not give is "".
*/
#include "buildpaths.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#ifndef FENNIC_AT_TEST_DATA
// Gives each path macro the build left undefined an empty literal, gathers them all in one table,
// and serves them by enum index. fennicBuildPath ends the program on an empty entry, so callers
// get a usable string or do not return; fennicPath joins a root and a tail into a string that
// callers keep but never free.
#define FENNIC_AT_TEST_DATA ""
#endif
#ifndef FENNIC_AT_DATA_DIR
#define FENNIC_AT_DATA_DIR ""
#endif
#ifndef FENNIC_AT_SOURCE_DATA
#define FENNIC_AT_SOURCE_DATA ""
#endif
#ifndef FENNIC_AT_SOURCE_DIR
#define FENNIC_AT_SOURCE_DIR ""
#endif
#ifndef FENNIC_AT_SRC_BASE_DIR
#define FENNIC_AT_SRC_BASE_DIR ""
#endif
#ifndef FENNIC_AT_MAIN_SCHEMA
#define FENNIC_AT_MAIN_SCHEMA ""
#endif
#ifndef FENNIC_AT_DICTIONARY_SCHEMAS
#define FENNIC_AT_DICTIONARY_SCHEMAS ""
#endif
#ifndef FENNIC_AT_TOY_DICTIONARY
#define FENNIC_AT_TOY_DICTIONARY ""
#endif
#ifndef FENNIC_AT_CXX
#define FENNIC_AT_CXX ""
#endif
#ifndef FENNIC_AT_GANGSIM
#define FENNIC_AT_GANGSIM ""
#endif
#ifndef FENNIC_AT_SCHEMACHECK
#define FENNIC_AT_SCHEMACHECK ""
#endif
#ifndef FENNIC_AT_DBDDR
#define FENNIC_AT_DBDDR ""
#endif
#ifndef FENNIC_AT_DBGEN
#define FENNIC_AT_DBGEN ""
#endif
#ifndef FENNIC_AT_TECDEVICE
#define FENNIC_AT_TECDEVICE ""
#endif

// Entries must stand in the order of fennicBuildPathName, since the name is the index. A new name
// needs its empty default above and its entry here at the same position; a forgotten entry would
// leave a null pointer at the end.
static const char *const fennicBuildPaths[fennicBuildPathCount] = {
    FENNIC_AT_TEST_DATA,
    FENNIC_AT_DATA_DIR,
    FENNIC_AT_SOURCE_DATA,
    FENNIC_AT_SOURCE_DIR,
    FENNIC_AT_SRC_BASE_DIR,
    FENNIC_AT_MAIN_SCHEMA,
    FENNIC_AT_DICTIONARY_SCHEMAS,
    FENNIC_AT_TOY_DICTIONARY,
    FENNIC_AT_CXX,
    FENNIC_AT_GANGSIM,
    FENNIC_AT_SCHEMACHECK,
    FENNIC_AT_DBDDR,
    FENNIC_AT_DBGEN,
    FENNIC_AT_TECDEVICE,
};

const char *fennicBuildPath(fennicBuildPathName name)
{
    // The range is tested first, so the table is never read with an index outside it.
    if (name < 0 || name >= fennicBuildPathCount || fennicBuildPaths[name][0] == '\0') {
        fprintf(stderr, "buildpaths: this program was built without path %d\n", (int)name);
        abort();
    }
    return fennicBuildPaths[name];
}

const char *fennicPath(const char *root, const char *tail)
{
    /* never released: a static of another source may hold a path to its end */
    static std::mutex *guard = new std::mutex;
    static std::set<std::string> *kept = new std::set<std::string>;
    std::lock_guard<std::mutex> hold(*guard);
    // Inserting into a std::set moves no existing element, so pointers handed out earlier stay
    // valid, and an equal path returns the same pointer again. No slash is added: the tail brings
    // its own.
    return kept->insert(std::string(root) + tail).first->c_str();
}
