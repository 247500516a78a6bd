/*
** dbpredicates.cpp -- family, part-type and feature predicates.
*/
#include "db/dbpredicates.h"

#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"

/* The part's family and part type; a part that is not a record (none before
   a device is loaded) has neither, so every test on it answers false. */
static uint32_t dbPartFamily(uint32_t part) { return dbtPartExists(part) ? dbgPartFamilyType(part) : 0; }
static uint32_t dbPartType(uint32_t part) { return dbtPartExists(part) ? dbgPartType(part) : 0; }

uint32_t dbgCurrentFamilyType(void) { return dbPartFamily(dbPart); }

int lsInZebSection = 0;

bool dbtPartIsT3Family(uint32_t part)
{
    uint32_t family = dbPartFamily(part);
    return family == 3 || family == 5 || family == 4 || family == 2;
}

bool dbtPartIsZebFamily(uint32_t part) { return dbPartFamily(part) == 2; }

bool dbtPartTypeIsSerdes(uint32_t partType) { return partType == 23 || partType == 26; }
bool dbtPartIsSerdes(uint32_t part) { return dbtPartTypeIsSerdes(dbPartType(part)); }
bool dbtPartTypeIsMips1(uint32_t partType) { return partType == 27; }
bool dbtPartTypeIsMips2(uint32_t partType) { return partType == 28; }
bool dbtPartTypeIsMips(uint32_t partType) { return partType == 27 || partType == 28; }
bool dbtPartIsMips(uint32_t part) { return dbtPartTypeIsMips(dbPartType(part)); }
bool dbtPartTypeIsKXD20(uint32_t partType) { return partType == 19; }
bool dbtPartIsRam(uint32_t part) { return dbtPartExists(part) && dbgPartIsRam(part) != 0; }

/* Both read the current part and root; without either there is no firm block. */
static bool dbCurrentFirmZeb(bool *designMode)
{
    // Both getters below need a real record, so this test must stay first. On this return the flag
    // is left as the caller set it, and the callers stop at the false result without reading it.
    if (!dbtPartExists(dbPart) || !dbtRootExists(dbRoot)) return false;
    *designMode = dbgRootDesignMode(dbRoot) != 0;
    return dbgPartIsFirmZeb(dbPart) != 0;
}

bool dbIsUserFirmZeb(void)
{
    bool designMode = false;
    // The call must remain the left operand, because it fills designMode before the right operand
    // reads it.
    return dbCurrentFirmZeb(&designMode) && !designMode;
}

bool dbIsDesignFirmZeb(void)
{
    bool designMode = false;
    return dbCurrentFirmZeb(&designMode) && designMode;
}

bool dbtPartSupportsFirmZeb(uint32_t part)
{
    // This reads the family without the record check that dbPartFamily makes, so the caller must
    // pass a part that exists.
    bool zebFamily = dbgPartFamilyType(part) == 2;
    // The ini key and the section flag come before the base name, so either one leaves the answer
    // to the family alone. A family-2 part with the base "KXD20-100" gives true while
    // lsInZebSection is set, and false once it is cleared and the key is off.
    if (utIniGetBool("System", "DesignFirmZEB", false)) return zebFamily;
    if (lsInZebSection) return zebFamily;
    uint32_t baseSym = dbgPartFirmZebBaseNameSym(part);
    if (baseSym == db0Sym) return zebFamily;
    const char *base = dbSymText(baseSym);
    return utStricmp(base, "KXD20-66") == 0 || utStricmp(base, "KXD20-75") == 0 ||
           utStricmp(base, "KXD20-33") == 0;
}

uint32_t dbgPartNumSerdesChannels(uint32_t part)
{
    // The part types with channels must stay in step with dbtPartTypeIsSerdes, which decides the
    // clock pairs below. A new type added in one place only would have channels without clock
    // pairs, or the reverse.
    switch (dbgPartType(part)) {
    case 23: return 8;
    case 26: return 4;
    default: return 0;
    }
}

uint32_t dbgPartNumSerdesClkPairs(uint32_t part)
{
    return dbtPartIsSerdes(part) ? 2 : 0;
}

/* The attribute of the part, looked up under the part's name. */
static GdResult dbPartAttr(uint32_t part, const char *attributeName)
{
    return gdGetAttr(dbSymText(dbgPartNameSym(part)), attributeName);
}

bool dbqPartIsRam(uint32_t part)
{
    GdResult attr = dbPartAttr(part, "IsRam");
    // An attribute that is found settles the answer even when its value is false. The type list
    // below serves only parts without the attribute, and the other dbq queries here follow the
    // same order.
    if (gdFound(attr)) return gdBoolVal(attr);
    switch (dbgPartType(part)) {
    // Type 21 is absent from the list and falls to the default, so this cannot be shortened to a
    // range from 17 to 28.
    case 17: case 18: case 19: case 20: case 22: case 23:
    case 24: case 25: case 26: case 27: case 28:
        return true;
    default:
        return false;
    }
}

bool dbqPartIsMulvane(uint32_t part)
{
    GdResult attr = dbPartAttr(part, "IsMulvane");
    if (gdFound(attr)) return gdBoolVal(attr);
    uint32_t type = dbgPartType(part);
    return type >= 22 && type <= 28;
}

bool dbqPartIsKestrix(uint32_t part)
{
    GdResult attr = dbPartAttr(part, "IsKestrix");
    if (gdFound(attr)) return gdBoolVal(attr);
    const char *name = dbSymText(dbgPartNameSym(part));
    return utStricmp(name, "kxe40") == 0 || utStricmp(name, "kxe30") == 0 ||
           utStricmp(name, "kxe20") == 0 || utStricmp(name, "kxe10") == 0;
}

bool dbqPartHasPLLFeedBack(uint32_t part)
{
    GdResult attr = dbPartAttr(part, "HasPLLFeedBack");
    if (gdFound(attr)) return gdBoolVal(attr);
    /* the built-in answer takes the family of the current part */
    if (dbgCurrentFamilyType() != 1) return false;
    uint32_t type = dbgPartType(part);
    // The range stops at 27, so type 28 gets false here although dbqPartIsMulvane accepts it.
    return type >= 22 && type <= 27;
}

int32_t dbqPartNumQuads(uint32_t part)
{
    GdResult attr = dbPartAttr(part, "NumQuads");
    if (gdFound(attr)) return gdIntVal(attr);
    // Type 24 gives 4, type 26 gives 2 and type 19 gives 1, so a caller gets at least one quad
    // from the built-in answer.
    switch (dbgPartType(part)) {
    case 22: case 24: case 25: return 4;
    case 23: case 26: case 27: case 28: return 2;
    default: return 1;
    }
}
