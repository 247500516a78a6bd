/*
** archbin -- writes the binary architecture files of the fictional parts.
**
**   archbin <data folder> <architecture folder> <part>...
**
** For each part: starts the chip database on the data folder (its
** dictionary and parts database; the settings file is a name there that
** does not exist, so every option keeps its default), loads the part's
** device file <part>.dev from the data folder, loads <part>.reg from the
** architecture folder as text, builds it, writes <part>.bin into the data
** folder and clears the records.  Exit status 0 when every file was
** written, 1 otherwise.
*/
#include <cstdio>

#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sq/sqarch.h"
#include "sq/sqrecords.h"

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: archbin <data folder> <architecture folder> <part>...\n");
        return 1;
    }
    utStart();
    hkInstallHostDelays();
    utSnprintf(utIniFile, sizeof utIniFile, "%s/%s", argv[1], "archbin.ini");
    int status = 0;
    for (int i = 3; i < argc; i++) {
        char path[UT_TEXT_SIZE];
        bool written = false;
        bool ok = UT_PROTECT([&] {
            dbStart();
            utSnprintf(path, sizeof path, "%s/%s.dev", argv[1], argv[i]);
            if (!dbLoadBinary(path, false, false)) return;
            dbBuildIndexedArrays();
            utSnprintf(path, sizeof path, "%s/%s.reg", argv[2], argv[i]);
            sqLoadArchitecture(1, path);
            utSnprintf(path, sizeof path, "%s/%s.bin", argv[1], argv[i]);
            written = sqWriteBinFile(path);
            sqClearRecords();
        });
        if (!ok || !written) {
            fprintf(stderr, "archbin: the architecture file of %s was not written\n", argv[i]);
            status = 1;
        }
    }
    UT_PROTECT([] { dbStop(); });
    utClose();
    return status;
}
