/*
** dbinioptions.h -- the catalogue of tool options and their values in the
** program's ini file (fenx.ini).
**
** The catalogue (dbOptionCatalogue) lists every option the start-up builds,
** 202 options of 15 tools, in creation order; the all-options list and each
** tool's option list keep that order, which is the order of reading,
** writing and logging.  In the ini file the section of an option is its
** tool's name and the key its own name.
**
**   dbBuildDefaultOptions: builds every option of the catalogue (once per
**     start-up, after the tools exist).
**   dbReadIniOptions: every option on the all-options list takes its ini
**     value, its default when the key (or the file) is missing; Modified is
**     left alone; then dbReadIniSimulators.  An unsigned option, or one of
**     an unknown type, ends the program with "dbReadIniOptions".
**   dbReadIniSimulators: each simulator's Enabled from the back-annotation
**     section, key "<name>Enabled" ("<name>T4Enabled" / "<name>T2Enabled"
**     on family type 7 with / without RAM in use), default TRUE for
**     simulator type 7 only; the root's DefaultSim becomes the last
**     simulator whose name equals the back-annotation "Simulator" option
**     (without regard to case).
**   dbWriteModifiedIniOptions: each option with Modified set is cleared and
**     written back (booleans TRUE/FALSE, floats "%7.2f"); other types end the
**     program with "dbWriteModifiedIniOptions".  An option whose write
**     fails keeps Modified set; when any did, the warning "%u modified
**     options could not be written to %s" (count, ini file) and false.
**   dbLogToolOptions: "; Options for <tool>" and one log line for each of
**     the tool's design-data options; an unknown type ends the program with
**     "dbLogToolOptions: unkown option type".
**   dbAdjustFamilyOptions: on a part of family type 7 only: the sequencer's
**     "CriticalLinkValue" takes "t1CriticalLinkValue"; a logic optimizer
**     "LogicCells" of 0 or more is copied into "Utilization"; a negative one
**     is replaced, together with "Utilization", by the count of used logic
**     cells outside the blank zone once the logic optimizer has run.
*/
#ifndef DB_DBINIOPTIONS_H
#define DB_DBINIOPTIONS_H

#include <cstdint>

/*
** One catalogue row.  The default lies in the field of the type (intValue
** for integers and booleans, floatValue, text); when cornerValue is set the
** float default is read from that operating-condition table entry at build
** time, so the delay modeler's custom corners start equal to mode 0.
*/
struct dbOptionDef {
    uint32_t toolType;          /* DB_TOOL_* */
    const char *name;           /* ini key and option name */
    uint32_t type;              /* DB_OPT_INT, _STRING, _BOOL, _FLOAT */
    int16_t intValue;           /* integer or boolean default */
    double floatValue;          /* float default */
    const char *text;           /* string default */
    const double *cornerValue;  /* float default taken from this table entry */
    uint8_t isDesignData;       /* saved and logged with the design */
};

#define DB_NUM_CATALOGUE_OPTIONS 202
extern const dbOptionDef dbOptionCatalogue[DB_NUM_CATALOGUE_OPTIONS];

void dbBuildDefaultOptions(void);
void dbReadIniOptions(void);
void dbReadIniSimulators(void);
bool dbWriteModifiedIniOptions(void);
void dbLogToolOptions(uint16_t tool);
void dbAdjustFamilyOptions(void);

#endif /* DB_DBINIOPTIONS_H */
