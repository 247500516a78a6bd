/*
** dbtables.h -- the records and tables every design of the chip database
** starts with, and the reset of the chip database's globals.
**
** The start-up (dbstart.h) makes, in this order: the 21 design-tool
** records (dbBuildTools) and their run order (dbSetToolOrder), the
** operating-condition tables (dbSetOperatingConditions), the design's two
** supply nets (dbBuildSupplyNets), the 17 link types (dbBuildLinkTypes)
** and the 18 outside simulators (dbBuildSimulators).  The stop forgets the
** globals (dbResetGlobals).
*/
#ifndef DB_DBTABLES_H
#define DB_DBTABLES_H

#include <cstdint>

/*
** Tool types.  A tool record's Type; other modules find a tool by its type
** (dbqToolOfType), and the ini section of a tool's options is the tool's
** name.  The values are stored in device files and must not change.
*/
#define DB_TOOL_PARTDEF 0
#define DB_TOOL_DESIGN 1
#define DB_TOOL_LOGIC_OPTIMIZER 2
#define DB_TOOL_PLACER 3
#define DB_TOOL_ROUTER 4
#define DB_TOOL_EDIF_READER 5
#define DB_TOOL_ATVG 6
#define DB_TOOL_DELAY_MODELER 7
#define DB_TOOL_PATH_ANALYZER 8
#define DB_TOOL_BACK_ANNOTATION 9
#define DB_TOOL_VERIFIER 10
#define DB_TOOL_PROGRAMMER 11
#define DB_TOOL_TESTER 12
#define DB_TOOL_DATABASE 13
#define DB_TOOL_PHYSICAL_EDITOR 14
#define DB_TOOL_SYSTEM 15
#define DB_TOOL_SCHEME 16
#define DB_TOOL_SEQUENCER 17
#define DB_TOOL_FRAGMENT_NETLISTER 18
#define DB_TOOL_EXTTOOLS 19
#define DB_TOOL_AUTO_BUFFER 20
#define DB_NUM_TOOLS 21

/* Name of each tool type, in creation order (row = type). */
extern const char *const dbToolTable[DB_NUM_TOOLS];

/*
** Link types: one Mlink record per row, in row order; every other Mlink
** field keeps its default.
*/
#define DB_NUM_LINK_TYPES 17
struct dbLinkTypeRow {
    uint16_t minWireTypes; /* MinWireTypes */
    uint16_t maxWireTypes; /* MaxWireTypes */
    uint32_t type;         /* Type */
};
extern const dbLinkTypeRow dbLinkTypeTable[DB_NUM_LINK_TYPES];

/*
** Outside simulators: one Sim record per row, in row order, Enabled 0 (the
** ini file says later which are enabled).  Type 7 ("Silos III") is the one
** enabled by default.
*/
#define DB_NUM_SIMULATORS 18
struct dbSimulatorRow {
    const char *name; /* NameSym */
    uint32_t type;    /* Type */
};
extern const dbSimulatorRow dbSimulatorTable[DB_NUM_SIMULATORS];

/*
** Operating conditions.  Modes 0 commercial, 1 industrial, 2 military (the
** delay modeler's "Mode"; the custom mode takes its values from options);
** corners 0 best, 1 nominal, 2 worst.  Supply columns: 0 standard, 1
** low-power parts, 2 parts of family type 1.  The voltages are
** single-precision constants widened to double (3.6 reads back as
** 3.5999999046325684), as the delay tables were computed with them.
*/
#define DB_NUM_MODES 3
#define DB_NUM_CORNERS 3
#define DB_NUM_VCC_COLUMNS 3
extern double dbCornerVccTable[DB_NUM_MODES][DB_NUM_CORNERS][DB_NUM_VCC_COLUMNS]; /* volts */
extern double dbCornerTempTable[DB_NUM_MODES][DB_NUM_CORNERS];                    /* deg C */

/*
** Start records.  dbBuildTools creates one Tool per row of dbToolTable
** (NameSym the interned name, Type the row), ids 0 to 20 on an empty
** store.  dbSetToolOrder attaches each tool under its predecessor, pushed
** at the head of the predecessor's dependent list, giving:
**   partdef > design > verifier > logic optimizer > {path analyzer, placer}
**   placer > {router, auto buffer, atvg}
**   router > {delay modeler, sequencer}, delay modeler > back annotation
** dbBuildSupplyNets makes "GND" (the design's NetGnd) then "VCC" (NetVcc).
*/
void dbBuildTools(void);
void dbSetToolOrder(void);
void dbSetOperatingConditions(void);
void dbBuildSupplyNets(void);
void dbBuildLinkTypes(void);
void dbBuildSimulators(void);

/*
** dbRoot, dbDesign, dbPart, dbFragPrePackNetlist, dbPathNetlist and the
** name hash-table handles set to none, then every reset registered with
** dbAddGlobalsReset run.  The records are not touched.
**
** A module above the chip database that keeps an id of its records (a
** hash table it built) registers a reset that forgets the id, so that the
** stop (and the next opening) forgets it with the records; a reset given
** again is kept once, in the order of the first registration.
*/
typedef void (*dbResetFunc)(void);
void dbAddGlobalsReset(dbResetFunc reset);
void dbResetGlobals(void);

#endif /* DB_DBTABLES_H */
