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
**   cfLoadConstraintFile: the constraint-file reader is not in this
**     library yet; it logs that it read nothing.
**   scLoadScriptFile: reads the design's script file <design>.jsc into
**     scripts, the script module started first when it is not; a missing
**     file reads nothing, and a read that fails (its message shown) leaves
**     no script of it.
*/
#include <string>

#include "cf/cfpartpack.h"
#include "cf/cfread.h"
#include "cf/cfstore.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "dmcf/dmcf.h"
#include "dmsc/dmsc.h"
#include "fw/fwmisc.h"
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

void cfLoadConstraintFile(int)
{
    utLogMessage("cfLoadConstraintFile: no constraint-file reader in this program\n");
}

void scLoadScriptFile(void)
{
    if (!scIsOpen()) scStart();
    scReadScriptFile();
}
