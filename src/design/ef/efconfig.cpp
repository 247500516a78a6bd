/*
** efconfig.cpp -- loading the embedded-block configuration file of a
** design and applying its settings (efconfig.h).
*/
#include "ef/efconfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "platform/plpath.h"

uint16_t efNumInvalid;
uint16_t efNumIgnored;
uint16_t efRadix = 2;
int32_t efLineNo;
std::string efFileName;
const char *efIncludeFolder = nullptr;

bool efReadTextFile(const char *path, std::string &bytes)
{
    FILE *f = plFopen(path, "rb");
    if (!f) return false;
    std::string raw;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) raw.append(buf, n);
    fclose(f);
    bytes.clear();
    bytes.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); i++)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) bytes += raw[i];
    return true;
}

uint32_t efLoadConfigFile(void)
{
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s.cfg", dbSymText(dbgDesignNameSym(dbDesign)));
    uint8_t result = efReadConfigFile(path);
    if (result == 0) utError("EF0004: Could not load ZEB Configuration file");
    return result;
}

uint8_t efReadConfigFile(const char *path)
{
    uint8_t result = 1;
    std::string name = path;
    bool ok = UT_PROTECT([&] {
        efNumInvalid = efNumIgnored = 0;
        efFileName = name;
        efLineNo = 0;
        std::string bytes;
        if (!efReadTextFile(name.c_str(), bytes)) {
            utStatus("No ZEB Configuration file loaded");
        } else {
            utStatus("Read ZEB Configuration file %s begin...", name.c_str());
            eflexReset(bytes);
            if (efparse() != 0) result = 0;
            efCloseInputs();
            utStatus("Read ZEB Configuration file %s complete...", name.c_str());
        }
        if (efNumInvalid) utWarning("Some settings in the ZEB Configuration file were invalid");
        if (efNumIgnored) utWarning("Some settings in the ZEB Configuration file were ignored");
    });
    if (!ok) {
        efCloseInputs();
        return 0;
    }
    return result;
}

bool efDeclareOption(const char *name, uint32_t bits, const char *value)
{
    /* an option's bits are numbered in 16 bits and each takes a wire element */
    if (bits > EF_MAX_OPTION_BITS)
        efReadError("option %s declares maxlen %u, more than the %u bits an option can hold", name, (unsigned)bits,
                    (unsigned)EF_MAX_OPTION_BITS);
    /* a name the sequencer already has is the file's fault, not the program's */
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool != db0Tool && dbqOptToolName(tool, name) != db0Opt) efReadError("option %s already defined", name);
    uint16_t opt = dbBuildStringOpt(DB_TOOL_SEQUENCER, name, value, 1);
    if (opt == db0Opt) return true;
    uint32_t info = dbcOInfo(bits);
    dbsOInfoOldStringValSym(info, db0Sym);
    dbsOInfoVisible(info, 0);
    dbsOInfoMinIndex(info, 0);
    dbsOInfoMaxIndex(info, 0);
    dbsOInfoMaxLen(info, bits);
    dbsOInfoIsZEB(info, 1);
    dbiOptOInfo(opt, info);
    return true;
}

/*
** The net the ROM wire is tied to: the route on the far side of the first
** link below the wire's route.  None when the wire has no route, the route
** no link, or the link no route on its other side.
*/
static uint32_t efRomWireNet(uint32_t wire)
{
    uint32_t route = dbfWireRoute(wire);
    if (route == db0Route) return db0Net;
    uint32_t link = dbfRouteLink(route);
    if (link == db0Link) return db0Net;
    uint32_t other = dboParent1RouteChild1Link(link);
    if (other == route) other = dboParent2RouteChild2Link(link);
    if (other == db0Route) return db0Net;
    return dboNetRoute(other);
}

uint32_t efApplySetting(const char *name, int32_t low, int32_t high, const char *value)
{
    (void)low;
    (void)high;
    uint16_t opt = dbqZebOptName(name);
    if (opt == db0Opt) return EF_SETTING_OK;
    uint32_t old = dbgOptStringValSym(opt);
    dbsOptStringValSym(opt, dbBuildSym(value));
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    if (router == db0Tool || dbgToolVersion(router) == 0) return EF_SETTING_OK;
    for (const char *p = value; *p; p++)
        if (*p != '0' && *p != '1') {
            dbsOptStringValSym(opt, old);
            return EF_SETTING_INVALID;
        }
    uint32_t info = dbfOptOInfo(opt);
    uint16_t count = (uint16_t)dbgOInfosWire_(info);
    for (uint16_t i = 0; i < count; i++) {
        uint32_t wire = dbxOInfoWire(info, i);
        /* a bit bound to no wire (declared by a file, or given no wire
           line) is not held by the routing: nothing to check */
        if (wire == db0Wire) continue;
        bool one = dbgOptBitVal(opt, (uint16_t)(i + dbgOInfoMinIndex(info)));
        uint32_t expected = one ? dbgDesignNetVcc(dbDesign) : dbgDesignNetGnd(dbDesign);
        uint32_t net = efRomWireNet(wire);
        /* a wire without its route, link or far route cannot hold the bit */
        if (net == db0Net || net != expected) {
            dbsOptStringValSym(opt, old);
            return EF_SETTING_INCONSISTENT;
        }
    }
    return EF_SETTING_OK;
}

void efReadWarning(uint32_t kind, const char *format, ...)
{
    char message[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(message, sizeof message, format, args);
    va_end(args);
    char line[EF_WARNING_LINE + 1];
    utSnprintf(line, sizeof line, "File %s, line %d:%s\n", efFileName.c_str(), (int)efLineNo, message);
    if (efNumInvalid == 0 && efNumIgnored == 0) utStatus("*** ZEB Configuration File Warnings *** ");
    if (kind == EF_WARN_INVALID) efNumInvalid++;
    else efNumIgnored++;
    utLogPrintf("%s", line);
}

void efReadError(const char *format, ...)
{
    char message[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(message, sizeof message, format, args);
    va_end(args);
    utError("EF0000: Error reading file %s, line %d: %s", efFileName.c_str(), (int)efLineNo, message);
}
