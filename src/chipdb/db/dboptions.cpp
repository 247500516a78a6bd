/*
** dboptions.cpp -- typed options of the design tools (dboptions.h).
*/
#include "db/dboptions.h"

#include <string>

#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Finds the end by walking the whole list from its head. The option must not be on a list yet: its
// next link is overwritten, which would cut off what followed it, and appending a list's last
// option again would link it to itself.
void dbAppendToolOpt(uint16_t tool, uint16_t opt)
{
    uint16_t last = db0Opt;
    for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) last = o;
    // The new option becomes the end mark of the list whatever its link held before, since walks
    // stop only at db0Opt.
    dbOpt_nToolOpt[opt] = db0Opt;
    // With an empty list, last is still db0Opt and the option becomes the head. With a list 4, 7,
    // appending 9 leaves last at 7 and links 7 to 9.
    if (last == db0Opt) dbTool_fOpt[tool] = opt;
    else dbOpt_nToolOpt[last] = opt;
    dbsOptoTool(opt, tool);
}

/*
** Builder steps shared by the five types: the tool of the type, a name it
** does not yet have, a new option at the end of its list with the name's
** Sym pointing back at it.  The caller stores value, default and type.
*/
static uint16_t dbNewOpt(const char *builder, uint32_t toolType, const char *name,
                         uint32_t type, uint8_t isDesignData)
{
    // Both checks run before dbcOpt, so a missing tool or a duplicate name stops the program
    // before a record is made.
    uint16_t tool = dbqToolOfType(toolType);
    if (tool == db0Tool) utExit("%s: no tool of type %u", builder, (unsigned)toolType);
    if (dbqOptToolName(tool, name) != db0Opt) utExit("%s: option already defined", builder);
    uint16_t opt = dbcOpt();
    // From here until dbsOptNameSym the option is on the list without its name, so no lookup by
    // name belongs in between.
    dbAppendToolOpt(tool, opt);
    uint32_t sym = dbBuildSym(name);
    dbsOptNameSym(opt, sym);
    dbsSymOpt(sym, opt);
    dbsOptType(opt, type);
    dbsOptIsDesignData(opt, isDesignData);
    return opt;
}

// The getters and setters by name below have no unsigned form: DB_OPT_UINT differs from
// DB_OPT_INT, so dbqOptIntVal ends the program on this option and dbSetOptIntVal leaves it
// unchanged.
uint16_t dbBuildUIntOpt(uint32_t toolType, const char *name, uint32_t value, uint8_t isDesignData)
{
    uint16_t opt = dbNewOpt("dbBuildUIntOpt", toolType, name, DB_OPT_UINT, isDesignData);
    dbsOptUIntVal(opt, value);
    dbsOptDefaultUIntVal(opt, value);
    return opt;
}

uint16_t dbBuildIntOpt(uint32_t toolType, const char *name, int16_t value, uint8_t isDesignData)
{
    uint16_t opt = dbNewOpt("dbBuildIntOpt", toolType, name, DB_OPT_INT, isDesignData);
    // The current value is widened to 32 bits, so dbSetOptIntVal can later store 40000, which the
    // 16-bit default could not hold.
    dbsOptIntVal(opt, (int32_t)value);
    dbsOptDefaultIntVal(opt, value);
    return opt;
}

uint16_t dbBuildFloatOpt(uint32_t toolType, const char *name, double value, uint8_t isDesignData)
{
    uint16_t opt = dbNewOpt("dbBuildFloatOpt", toolType, name, DB_OPT_FLOAT, isDesignData);
    dbsOptFloatVal(opt, value);
    dbsOptDefaultFloatVal(opt, value);
    return opt;
}

uint16_t dbBuildBoolOpt(uint32_t toolType, const char *name, uint8_t value, uint8_t isDesignData)
{
    uint16_t opt = dbNewOpt("dbBuildBoolOpt", toolType, name, DB_OPT_BOOL, isDesignData);
    dbsOptBoolVal(opt, value);
    dbsOptDefaultBoolVal(opt, value);
    return opt;
}

uint16_t dbBuildStringOpt(uint32_t toolType, const char *name, const char *value,
                          uint8_t isDesignData)
{
    /* the value may lie in the Sym pool, which interning a new name can move */
    std::string text = value ? value : "";
    uint16_t opt = dbNewOpt("dbBuildStringOpt", toolType, name, DB_OPT_STRING, isDesignData);
    // A null value was turned into empty text above. Value and default start as the same Sym;
    // dbSetOptStringVal replaces only the value's Sym, so the default text is kept.
    uint32_t sym = dbBuildSym(text.c_str());
    dbsOptStringValSym(opt, sym);
    dbsOptDefaultStringValSym(opt, sym);
    return opt;
}

// Never returns db0Opt, which is why the getters use the result unchecked.
uint16_t findOptOfType(uint32_t toolType, const char *name, uint32_t optType)
{
    uint16_t tool = dbqToolOfType(toolType);
    // A missing tool is treated as a missing option, so both end in the same message, with an
    // empty tool name for the former.
    uint16_t opt = tool == db0Tool ? db0Opt : dbqOptToolName(tool, name);
    if (opt == db0Opt)
        utExit("findOptOfType: option %s not found for tool %s", name,
               tool == db0Tool ? "" : dbSymText(dbgToolNameSym(tool)));
    // Keeps a getter from reading a value field that the option's type does not use.
    if (dbgOptType(opt) != optType) utExit("findOptOfType: incorrect option type");
    return opt;
}

int32_t dbqOptIntVal(uint32_t toolType, const char *name)
{
    return dbgOptIntVal(findOptOfType(toolType, name, DB_OPT_INT));
}

double dbqOptFloatVal(uint32_t toolType, const char *name)
{
    return dbgOptFloatVal(findOptOfType(toolType, name, DB_OPT_FLOAT));
}

uint8_t dbqOptBoolVal(uint32_t toolType, const char *name)
{
    return dbgOptBoolVal(findOptOfType(toolType, name, DB_OPT_BOOL));
}

const char *dbqOptStringVal(uint32_t toolType, const char *name)
{
    return dbSymText(dbgOptStringValSym(findOptOfType(toolType, name, DB_OPT_STRING)));
}

/* The tool's option of that name and type, or none (no message). */
static uint16_t dbOptOfToolType(uint16_t tool, const char *name, uint32_t optType)
{
    // The setters take a tool record from the caller, not a type looked up here, so its existence
    // is tested before its list is searched.
    if (tool == db0Tool || !dbtToolExists(tool)) return db0Opt;
    uint16_t opt = dbqOptToolName(tool, name);
    if (opt == db0Opt || dbgOptType(opt) != optType) return db0Opt;
    return opt;
}

void dbSetOptIntVal(uint16_t tool, const char *name, int32_t value)
{
    uint16_t opt = dbOptOfToolType(tool, name, DB_OPT_INT);
    if (opt != db0Opt) dbsOptIntVal(opt, value);
}

void dbSetOptFloatVal(uint16_t tool, const char *name, double value)
{
    uint16_t opt = dbOptOfToolType(tool, name, DB_OPT_FLOAT);
    if (opt != db0Opt) dbsOptFloatVal(opt, value);
}

void dbSetOptBoolVal(uint16_t tool, const char *name, uint8_t value)
{
    uint16_t opt = dbOptOfToolType(tool, name, DB_OPT_BOOL);
    if (opt != db0Opt) dbsOptBoolVal(opt, value);
}

void dbSetOptStringVal(uint16_t tool, const char *name, const char *value)
{
    uint16_t opt = dbOptOfToolType(tool, name, DB_OPT_STRING);
    // The text is interned only once the option is found, so an unknown name adds no Sym; null is
    // stored as empty text.
    if (opt != db0Opt) dbsOptStringValSym(opt, dbBuildSym(value ? value : ""));
}
