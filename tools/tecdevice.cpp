/*
** tecdevice -- writes the device file of a part from its technology file.
**
**   tecdevice <settings folder> <data folder> <part> <source folder>
**
** The settings folder is the tool's own: it holds the parts database
** (parts.dat, enciphered) and gets a fenx.ini whose "DBM Header" of section
** "Paths" is the data folder, so that the chip database starts on the data
** folder's dictionary and every other setting keeps its default.  The tool
** starts the chip database, marks the build of a device file
** (dcBuildingTechFile), reads <source folder>/<part>.tec and saves the
** part's device file (its DevFileName in parts.dat, else its name, with
** ".dev") in the data folder.  When <source folder>/<part>.vrz exists it is
** loaded on that device with the chip-file loader and the device file is
** saved again.  That load reads the embedded-block technology file of a
** firm-block part as every load does; the tool's settings map the part's
** block ("<part>Zeb" of section "database") to zebempty.tec of the data
** folder, whose sections are empty, so that the saved device holds no block
** record (the block and its options come with every later load).  Dates stamped into the file follow SOURCE_DATE_EPOCH when
** it is set.
**
** The readers' and writers' messages over the part's data (a package file
** shorter than its package, a bund's parcoms) go to the log
** <settings folder>/tecdevice.log and are printed only when the file was
** not built: a build that writes its device files says nothing.
**
** Exit status 0 when the file was written.  Otherwise 1, and the data
** folder's device file of the part is left as it was, byte for byte: the
** saves replace it whole (the atomic writer), and the bytes of the file
** before the first save are put back when the load after it fails.
*/
#include <cstdio>
#include <string>

#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "ls/lspart.h"
#include "platform/platomic.h"
#include "platform/plpath.h"
#include "te/teread.h"

/* The whole file, and whether it could be read. */
static bool tecReadWhole(const std::string &path, std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

/* The messages of this run, printed when the device file was not built. */
static std::string tecMessages;

static void tecKeepMessage(const char *text, utMessageType) { tecMessages += std::string(text) + "\n"; }

/* Builds and saves the device; false with a message on stderr. */
static bool tecBuild(const char *part, const std::string &source, std::string &devicePath, bool &replaced,
                     std::string &oldBytes, bool &hadOld)
{
    bool ok = UT_PROTECT([&] {
        dbStart();
        dcBuildingTechFile = 1;
        std::string tec = source + "/" + part + ".tec";
        if (teReadTechFile(tec.c_str()) != TE_READ_OK) utError("tecdevice: %s was not read", tec.c_str());
        const char *name = dbSymText(dbgPartNameSym(dbPart));
        if (utStricmp(name, part) != 0) utError("tecdevice: %s describes the device of %s", tec.c_str(), name);
        char path[UT_TEXT_SIZE];
        laDeviceFilePath(path, part);
        /* the loader's path has the program's backslashes: the bytes kept
           and put back here go through the native path */
        devicePath = plNativePath(path);
        hadOld = tecReadWhole(devicePath, oldBytes);
        if (!dbSaveBinary(path)) utError("tecdevice: %s was not written", path);
        replaced = true;
        std::string vrz = source + "/" + part + ".vrz";
        if (!plFileExists(vrz.c_str())) return;
        if (lsLoadFile(vrz.c_str()) < 0) utError("tecdevice: %s was not loaded", vrz.c_str());
        if (!dbSaveBinary(path)) utError("tecdevice: %s was not written", path);
    });
    if (!ok) fprintf(stderr, "%stecdevice: the device file of %s was not built\n", tecMessages.c_str(), part);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: tecdevice <settings folder> <data folder> <part> <source folder>\n");
        return 1;
    }
    utStart();
    hkInstallHostDelays();
    std::string log = std::string(argv[1]) + "/tecdevice.log";
    if (!utSetLogFile(log.c_str())) fprintf(stderr, "tecdevice: %s could not be made; the messages go nowhere\n", log.c_str());
    utSetMessageCallback(tecKeepMessage);
    utSnprintf(utIniFile, sizeof utIniFile, "%s%c%s", argv[1], '\\', "fenx.ini");
    utIniSetString("Paths", "DBM Header", argv[2]);
    char zebKey[UT_TEXT_SIZE];
    utSnprintf(zebKey, sizeof zebKey, "%sZeb", argv[3]);
    utIniSetString("database", zebKey, "zebempty.tec");
    teInstallLoaderHooks();
    std::string devicePath, oldBytes;
    bool replaced = false, hadOld = false;
    bool ok = tecBuild(argv[3], argv[4], devicePath, replaced, oldBytes, hadOld);
    if (!ok && replaced) {
        /* the first save went through, the load after it failed: the old file comes back */
        if (hadOld ? !plAtomicWrite(devicePath.c_str(), oldBytes.data(), oldBytes.size())
                   : remove(devicePath.c_str()) != 0)
            fprintf(stderr, "tecdevice: %s could not be put back\n", devicePath.c_str());
    }
    UT_PROTECT([] { dbStop(); });
    utClose();
    return ok ? 0 : 1;
}
