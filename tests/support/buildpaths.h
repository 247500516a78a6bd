/*
** buildpaths.h -- the folders and programs of this clone and its build, as
** the test programs, the benchmarks and the fuzz drivers name them.
**
** No test source carries a path of the clone it was compiled in: the paths
** come at run time from one small source (buildpaths.cpp), the only one
** compiled with them.  A fresh clone's compile of every other test source
** is then the same as the work tree's, and the compiler cache serves it.
**
** FENNIC_DATA_DIR and the others stand where the paths' string literals
** stood; a path below one of them is fennicPath(FENNIC_DATA_DIR, "/x.dev"),
** kept for the process's life like the literal it replaces.
*/
#ifndef TESTS_SUPPORT_BUILDPATHS_H
#define TESTS_SUPPORT_BUILDPATHS_H

enum fennicBuildPathName {
    fennicTestDataPath,         /* tests/data of the clone */
    fennicDataDirPath,          /* the build's data folder (the fuzz drivers': theirs) */
    fennicSourceDataPath,       /* data/ of the clone */
    fennicSourceDirPath,        /* the clone itself */
    fennicSrcBaseDirPath,       /* src/base of the clone */
    fennicMainSchemaPath,       /* data/schema/main.schema */
    fennicDictionarySchemasPath, /* the schemas of the build's dictionary, space-separated */
    fennicToyDictionaryPath,    /* the toy record modules' dictionary file */
    fennicCxxPath,              /* the C++ compiler of the build */
    fennicGangsimPath,          /* the programs of the build */
    fennicSchemacheckPath,
    fennicDbddrPath,
    fennicDbgenPath,
    fennicTecdevicePath,
    fennicBuildPathCount
};

/* The path of that name; a program built without it ends with a message. */
const char *fennicBuildPath(fennicBuildPathName name);
/* root followed by tail, kept until the process ends. */
const char *fennicPath(const char *root, const char *tail);

#define FENNIC_TEST_DATA fennicBuildPath(fennicTestDataPath)
#define FENNIC_DATA_DIR fennicBuildPath(fennicDataDirPath)
#define FENNIC_SOURCE_DATA fennicBuildPath(fennicSourceDataPath)
#define FENNIC_SOURCE_DIR fennicBuildPath(fennicSourceDirPath)
#define SRC_DIR fennicBuildPath(fennicSrcBaseDirPath)
#define MAIN_SCHEMA fennicBuildPath(fennicMainSchemaPath)
#define DICTIONARY_SCHEMAS fennicBuildPath(fennicDictionarySchemasPath)
#define TOY_DICTIONARY fennicBuildPath(fennicToyDictionaryPath)
#define CXX_PATH fennicBuildPath(fennicCxxPath)
#define GANGSIM_PATH fennicBuildPath(fennicGangsimPath)
#define SCHEMACHECK_PATH fennicBuildPath(fennicSchemacheckPath)
#define DBDDR_PATH fennicBuildPath(fennicDbddrPath)
#define DBGEN_PATH fennicBuildPath(fennicDbgenPath)
#define TECDEVICE_PATH fennicBuildPath(fennicTecdevicePath)

#endif
