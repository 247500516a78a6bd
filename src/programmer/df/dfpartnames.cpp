/*
** dfpartnames.cpp -- part names and cell lookups (dfpartnames.h).
*/
#include "df/dfpartnames.h"

#include <cctype>
#include <cstring>

#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

/* The ini section of the part keys. */
static const char *const lsDatabaseSection = "database";

/* Older part names and the catalogue names they became ("+b": the name with b appended). */
static const struct {
    const char *from; /* lower-case name as written */
    const char *to;   /* catalogue name */
} laPartAliases[] = {
    {"t16x24", "t16x24b"}, {"t24x20", "kxa30"}, {"t28x24", "kxa40"},  {"t20x16", "kxa20"},
    {"t16x12", "kxa10"},   {"kxb30r", "kxc30"}, {"kxb50r", "kxc50"}, {"kxb20r", "kxc20"},
};

// The ini rename comes first, then lower-casing, then the alias table, so a renamed part can still
// be aliased. The low-power key uses partName as passed, not the mapped name. size must fit in 16
// bits because it is narrowed for the ini read.
bool laMapPartName(const char *partName, char *mapped, size_t size)
{
    char key[LS_PART_NAME_SIZE + 16];
    utSnprintf(key, sizeof key, "file %s", partName);
    utIniGetString(lsDatabaseSection, key, partName, mapped, (uint16_t)size);
    utSnprintf(key, sizeof key, "%sLowPower", partName);
    bool lowPower = utIniGetBool(lsDatabaseSection, key, false);
    // The alias comparison is case-sensitive, so this must run first: T24X20 with no rename key
    // becomes t24x20, then kxa30.
    for (char *p = mapped; *p; p++) *p = (char)tolower((unsigned char)*p);
    for (const auto &alias : laPartAliases)
        if (strcmp(mapped, alias.from) == 0) {
            utSnprintf(mapped, size, "%s", alias.to);
            break;
        }
    return lowPower;
}

// Does no mapping itself; callers pass the catalogue name, as lsGetBasePart does.
bool lsPartIsSzeb(const char *partName)
{
    char key[LS_PART_NAME_SIZE + 16], value[64];
    utSnprintf(key, sizeof key, "%sIsSzeb", partName);
    utIniGetString(lsDatabaseSection, key, "", value, sizeof value);
    return strcasecmp(value, "true") == 0 || strcasecmp(value, "yes") == 0 || strcmp(value, "1") == 0;
}

bool lsGetBasePart(const char *partName, char *base, size_t size)
{
    char mapped[LS_PART_NAME_SIZE];
    laMapPartName(partName, mapped, sizeof mapped);
    if (!lsPartIsSzeb(mapped)) return false;
    char key[LS_PART_NAME_SIZE + 16];
    // Built from the mapped name: for T24X20 above, the keys read are kxa30IsSzeb and kxa30Base.
    utSnprintf(key, sizeof key, "%sBase", mapped);
    utIniGetString(lsDatabaseSection, key, mapped, base, (uint16_t)size);
    return true;
}

uint16_t lsCellMportByName(uint16_t cell, const char *name)
{
    uint16_t mcell = dboMcellCell(cell);
    if (mcell == db0Mcell) return db0Mport;
    // The first exact, case-sensitive match wins.
    for (uint16_t mport = dbfMcellMport(mcell); mport != db0Mport; mport = dbnMcellMport(mport))
        if (strcmp(dbSymText(dbgMportNameSym(mport)), name) == 0) return mport;
    return db0Mport;
}

// Second half of a lookup by name: lsCellMportByName gives the master port, and this finds the
// port on the cell that instantiates it.
uint32_t lsCellPortOfMport(uint16_t cell, uint16_t mport)
{
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port))
        if (dboMportPort(port) == mport) return port;
    return db0Port;
}
