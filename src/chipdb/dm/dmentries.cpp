/*
** dmentries.cpp -- design-tool entries without a counterpart (dmentries.h).
*/
#include "dm/dmentries.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dd/ddrutil.h"
#include "platform/plpath.h"

/*
** The log file held open for the verifier's buffer query, which is asked
** once per gate.  Its line is the one utLogMessage would write, line end CR
** LF, given to the file in one write as it is made (nothing is buffered),
** so that it stands in the order of every other log line.  The file is
** opened on the first call and kept while the log's name stays the same
** and that name still leads to the file opened; a log removed, replaced or
** renamed is opened again.  A line that cannot be written this way goes
** through utLogMessage, which tells the failure as for any other line.
*/
namespace {

struct DmHeldLog {
    FILE *file = nullptr;
    std::string name; /* the log's name when opened */
    dev_t device = 0;
    ino_t inode = 0;

    void drop()
    {
        if (file) fclose(file);
        file = nullptr;
    }
    /* The stream still writes to the file the log's name leads to. */
    bool current() const
    {
        struct stat named;
        return file && name == utLogFileName && stat(utLogFileName, &named) == 0 && named.st_dev == device &&
               named.st_ino == inode;
    }
    bool open()
    {
        drop();
        file = plFopen(utLogFileName, "abe");
        struct stat opened;
        if (!file || fstat(fileno(file), &opened) != 0) {
            drop();
            return false;
        }
        name = utLogFileName;
        device = opened.st_dev;
        inode = opened.st_ino;
        return true;
    }
    /* The bytes appended whole; false when they were not. */
    bool append(const char *bytes, size_t count)
    {
        if (!current() && !open()) return false;
        if (write(fileno(file), bytes, count) == (ssize_t)count) return true;
        drop();
        return false;
    }
};

DmHeldLog dmHeldLog;

} // namespace

bool lrIsDbNetDrivenByBuffer(uint32_t)
{
    static const char line[] = "Fennic in lrIsDbNetDrivenByBuffer\r\n";
    if (!dmHeldLog.append(line, sizeof line - 1)) utLogMessage("Fennic in lrIsDbNetDrivenByBuffer\n");
    return true;
}

int16_t dmCriticalLink(uint16_t)
{
    utLogMessage("Fennic in dmCriticalLink\n");
    return 0;
}

int16_t dmSeqLinkResistance(void)
{
    utLogMessage("Fennic in dmSeqLinkResistance\n");
    return 0;
}
