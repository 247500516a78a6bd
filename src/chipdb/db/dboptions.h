/*
** dboptions.h -- typed options of the design tools.
**
** Every setting of the design-tool engine is an Opt record on the option
** list of one Tool record (found by tool type, dbtables.h).  The list runs
** from the tool's fOpt through each option's nToolOpt, in build order; the
** option's name is the Sym in NameSym, and that Sym's Opt field records the
** last option built under the name, whatever the tool.  Names compare
** without regard to case.
**
** Type selects the meaningful value field:
**   0 unsigned  UIntVal (u32)        DefaultUIntVal (u32)
**   1 integer   IntVal (s32)         DefaultIntVal (s16)
**   2 string    StringValSym (Sym)   DefaultStringValSym (Sym)
**   3 boolean   BoolVal (u8, 0/1)    DefaultBoolVal (u8)
**   4 float     FloatVal (double)    DefaultFloatVal (double)
** IsDesignData marks options saved with the design and logged with it;
** Modified marks options to be written back to the ini file (dbinioptions.h).
*/
#ifndef DB_DBOPTIONS_H
#define DB_DBOPTIONS_H

#include <cstdint>

#define DB_OPT_UINT 0
#define DB_OPT_INT 1
#define DB_OPT_STRING 2
#define DB_OPT_BOOL 3
#define DB_OPT_FLOAT 4

/*
** Builders: (tool type, name, default, design-data flag) -> the new Opt,
** appended to the tool's list with value and default both set.  A name the
** tool already has ends the program with "<builder>: option already
** defined"; a tool type with no Tool record ends it with "<builder>: no
** tool of type %u".  dbBuildStringOpt stores the Sym of the text in both
** string fields, so equal texts share one Sym.
*/
uint16_t dbBuildUIntOpt(uint32_t toolType, const char *name, uint32_t value, uint8_t isDesignData);
uint16_t dbBuildIntOpt(uint32_t toolType, const char *name, int16_t value, uint8_t isDesignData);
uint16_t dbBuildFloatOpt(uint32_t toolType, const char *name, double value, uint8_t isDesignData);
uint16_t dbBuildBoolOpt(uint32_t toolType, const char *name, uint8_t value, uint8_t isDesignData);
uint16_t dbBuildStringOpt(uint32_t toolType, const char *name, const char *value,
                          uint8_t isDesignData);

/* Appends the option at the end of the tool's list and makes the tool its owner. */
void dbAppendToolOpt(uint16_t tool, uint16_t opt);

/*
** Lookup and getters by (tool type, name).  findOptOfType ends the program
** with "findOptOfType: option %s not found for tool %s" when the tool has no
** such option (also when no tool has the type), and with "findOptOfType:
** incorrect option type" when the option has another type.  There is no
** silent default.  The text of dbqOptStringVal points into the Sym pool and
** stays valid until the next Sym is made: callers that keep it copy it.
*/
uint16_t findOptOfType(uint32_t toolType, const char *name, uint32_t optType);
int32_t dbqOptIntVal(uint32_t toolType, const char *name);
double dbqOptFloatVal(uint32_t toolType, const char *name);
uint8_t dbqOptBoolVal(uint32_t toolType, const char *name);
const char *dbqOptStringVal(uint32_t toolType, const char *name);

/*
** Setters by (tool record, name): change the value field of an option of
** that name and type; nothing at all when the tool lacks it, it has another
** type, or the tool is none.  Defaults and Modified are left alone.
*/
void dbSetOptIntVal(uint16_t tool, const char *name, int32_t value);
void dbSetOptFloatVal(uint16_t tool, const char *name, double value);
void dbSetOptBoolVal(uint16_t tool, const char *name, uint8_t value);
void dbSetOptStringVal(uint16_t tool, const char *name, const char *value);

#endif /* DB_DBOPTIONS_H */
