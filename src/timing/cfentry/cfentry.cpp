/*
** cfentry.cpp -- the design-tool entries of the constraint module, with
** the declarations the stand-ins carry (dmcf.h, dmsc.h): a program links
** these objects or the stand-in libraries, never both.
**
**   cfWriteConstraintFile: writes the named constraint file whole: the
**     header and every stored line (each line is emitted again, so none is
**     commented out or dropped), through a temporary that replaces the file
**     at the close; the file's date goes to the shared constraint-file date
**     text.  0 when written, 1 when the file could not be written (the old
**     file stays as it was).
**   cfLoadConstraintFile: with the flag set, reads the constraint file of
**     the chip file loaded last ("<name>.zcf" by the naming rule), when
**     there is one, and keeps its date in the shared constraint-file date
**     text; a read error is reported by the reader and leaves what was read
**     before it.
**   scLoadScriptFile: reads the design's script file <design>.jsc into
**     scripts, the script module started first when it is not; a missing
**     file reads nothing, and a read that fails (its message shown) leaves
**     no script of it.
*/
#include <string>

#include "cf/cfpartpack.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfstore.h"
#include "db/cfnames.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "dmcf/dmcf.h"
#include "dmsc/dmsc.h"
#include "fw/fwmisc.h"
#include "ls/lsload.h"
#include "sc/scddr.h"
#include "sc/scfile.h"

int16_t cfWriteConstraintFile(const char *fileName)
{
    std::string name = fileName;
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) return 1;
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t))
        dbsConstraintTableVisited(t, 1);
    uint16_t reading = cfFile;
    cfFile = file;
    cfWriteHeader(file);
    cfWriteConstraintTables();
    cfFile = reading;
    if (utFclose(file) != 0) return 1;
    utSnprintf(cfConstraintFileDate, sizeof cfConstraintFileDate, "%s", fwFileDate(name.c_str()));
    return 0;
}

void cfLoadConstraintFile(int flag)
{
    if (!flag) return;
    std::string design = lsLoadFileName();
    if (design.empty()) return;
    char name[UT_TEXT_SIZE];
    cfConstraintFileName(design.c_str(), name, sizeof name);
    uint16_t probe = utFopen(name, "r");
    if (probe == UT_NO_FILE) return;
    utFclose(probe);
    cfReadConstraintFile(name);
    utSnprintf(cfConstraintFileDate, sizeof cfConstraintFileDate, "%s", fwFileDate(name));
}

void scLoadScriptFile(void)
{
    if (!scIsOpen()) scStart();
    scReadScriptFile();
}
