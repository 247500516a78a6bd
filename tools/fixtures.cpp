/*
** fixtures -- writes the device files of the fictional parts.
**
**   fixtures <data folder>
**
** For each fixture part (devfixtures.h): starts the chip database on the
** data folder (its dictionary dbddr.bin and parts database parts.dat),
** builds the part's device model, indexes it and saves it as the part's
** device file in the data folder.  The settings file is a name in the data
** folder that does not exist, so every tool option keeps its default and
** the files do not depend on anyone's settings.  Exit status 0 when every
** file was written, 1 otherwise.
*/
#include <cstdio>

#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "devfixtures.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fixtures <data folder>\n");
        return 1;
    }
    utStart();
    hkInstallHostDelays();
    utSnprintf(utIniFile, sizeof utIniFile, "%s%c%s", argv[1], '\\', "fixtures.ini");
    int status = 0;
    for (const char *part : devFixturePartNames) {
        char name[UT_TEXT_SIZE];
        char path[UT_TEXT_SIZE];
        bool saved = false;
        bool ok = UT_PROTECT([&] {
            dbStart();
            devBuildFixturePart(part);
            devIndexDevice();
            devDeviceFileName(name, sizeof name);
            utSnprintf(path, sizeof path, "%s%c%s", argv[1], '\\', name);
            saved = dbSaveBinary(path);
        });
        if (!ok || !saved) {
            fprintf(stderr, "fixtures: the device file of %s was not written\n", part);
            status = 1;
        }
    }
    UT_PROTECT([] { dbStop(); });
    utClose();
    return status;
}
