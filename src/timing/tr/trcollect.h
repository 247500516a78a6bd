/*
** trcollect.h -- the timing report's path collection: start and stop
** marking by end type and clock, the path search with the settings' delay
** bound, and the sorted path-info arrays of the collected paths.
**
** An InfoArray keeps its slots 0 to EndInfo - 1 sorted by its key, the
** record id of a net as an unsigned number: key 1 by start net, key 2 by
** stop net, key 3 by start net then stop net, key 0 unordered.  The setup
** array (paths from input pads to one clock's flip-flops, keyed by stop
** net) and the clock-to-out array (from its flip-flops to output pads,
** keyed by start net) are module state, none after trStart; the clock
** network's arrays live in the clock's fMaxInfoArray and fMinInfoArray.
*/
#ifndef TR_TRCOLLECT_H
#define TR_TRCOLLECT_H

#include <cstdint>
#include <vector>

#include "tr/trstore.h"
#include "db/dbmports.h"

/* Keys of a path-info array. */
#define TR_KEY_NONE 0u       /* unordered */
#define TR_KEY_START 1u      /* by start net */
#define TR_KEY_STOP 2u       /* by stop net */
#define TR_KEY_START_STOP 3u /* by start net, then stop net */

/* End-type bits read here beside the post-load run's FW_END_* bits. */
#define TR_END_ZEB_PORT_IN 0x40000u   /* an embedded-block port end (input side) */
#define TR_END_ZEB_PORT_OUT 0x80000u  /* an embedded-block port end (output side) */
#define TR_END_ZEB_CLOCK_IN 0x100000u /* feeds an embedded-block clock input */

/* Embedded-block master-port types (Mport Type). */
#define TR_MPORT_ZEB_DATA_OUT DB_MPORT_SERDES_ZEBXXDATAOUT /* zebxxdataout */
#define TR_MPORT_ZEB_DATA_IN DB_MPORT_SERDES_ZEBXXDATAIN   /* zebxxdatain */
#define TR_MPORT_ZEB_CTRL_OUT DB_MPORT_SERDES_ZEBXXCTRLOUT /* zebxxctrlout */
#define TR_MPORT_ZEB_CTRL_IN DB_MPORT_SERDES_ZEBXXCTRLIN   /* zebxxctrlin */
#define TR_MPORT_ZEB_CLK_OUT DB_MPORT_SERDES_ZEBXXCLKOUT   /* zebxxclkout */
#define TR_MPORT_ZEB_CLK_IN DB_MPORT_SERDES_ZEBXXCLKIN     /* zebxxclkin */
#define TR_MPORT_ZEB_BIDIR DB_MPORT_SERDES_ZEBXXBIDIR      /* zebxxbidir */

/* Module state. */
extern uint32_t trSetupInfos;      /* setup paths of the last setup collection, or none */
extern uint32_t trClockToOutInfos; /* clock-to-out paths of the last collection, or none */
extern bool trLogTimingFFs;        /* "LogTimingFFs" of section "Debug": debug lines of the figures */

/* Start and end of a report's use. */
bool trStart(void);            /* the store started, both arrays none, the debug flag read; returns it */
void trClose(void);            /* every record of the store released */
void trResetStartStop(void);   /* every path end deleted, StartSet and StopSet cleared */

/* The search and its paths. */
bool trFindPaths(uint8_t maxPass, uint32_t count, uint32_t kind); /* the search; its overflow flag */
extern bool trSearchCut;          /* the last search's list holds all it was let hold: paths may be lost */
extern uint32_t trSearchWanted;   /* the paths the last search was let list */
float trListedDelayFloor(void);   /* the smallest delay of the current list (0.0 when empty) */
/*
** The most data delay a path the last (cut) search left out can have: the
** smallest delay of its sorted list, or the search's bound at its end when
** that is larger (a multicycle path is listed per cycle, below the bound it
** passed).  A figure of that search at or above what such a path could add
** up to is exact: no path the cut dropped can beat it.
*/
float trDroppedDelayBound(void);
/* The largest (or smallest) delay of an info array; 0.0 for none or an empty one. */
float trInfoArrayExtreme(uint32_t array, bool largest);
/* A figure that rests on a cut search: the note after it in the file (none
   with UT_NO_FILE) and the warning in the log. */
void trNoteCutSearch(uint16_t file, const char *figure, uint32_t paths);
/* A section whose cut search met none of its paths: the line in the file in
   place of "No such paths exist in the design", and the warning in the log. */
void trNoteCutSearchFoundNone(uint16_t file, const char *section, uint32_t paths);
uint32_t trPathStartNet(uint32_t path);        /* pre-net of the first element's trail, or none */
uint32_t trPathStopNet(uint32_t path);         /* post-net of the last element's trail, or none */
bool trPathInSelection(uint32_t path);         /* start net in StartSet and stop net in StopSet */

/* Path-info arrays. */
uint32_t trNewInfoArray(uint32_t slots);                                /* empty, every slot none */
uint32_t trInsertPathInfo(uint32_t array, uint32_t path, uint32_t key); /* a new info in key order */
/* A new info for each path into an empty array, each where trInsertPathInfo
   called path by path would put it (equal keys in its order), sorted once
   in place of the moves of every insertion. */
void trInsertPathInfos(uint32_t array, const std::vector<uint32_t> &paths, uint32_t key);
uint32_t trFindPathInfo(uint32_t array, uint32_t startNet, uint32_t stopNet, uint32_t key);
bool trPathInfoMatches(uint32_t startNet, uint32_t stopNet, uint32_t info, uint32_t key);

uint16_t trFirstCellOf(uint16_t mcell); /* the design's first cell on the master cell, or none */

/* Marking of path ends (each returns the ends it counted). */
bool trIsRegisterOutputNet(uint32_t net);     /* bit 8 set, or the end type exactly 16 or 4096 */
uint16_t trMarkRegisterOutputNets(uint8_t start, uint8_t stop);
uint16_t trMarkRegisterOutputStops(void);
uint16_t trMarkClockFFNets(uint16_t clock, uint8_t start, uint8_t stop);
void trMarkZebNetEnds(void);
uint16_t trMarkZebPortsClockedBy(uint16_t clockMport, uint8_t start); /* block ports clocked by the mport */
uint16_t trMarkZebClockInNets(uint32_t net, uint8_t start);  /* the block ports behind a block clock input */
uint16_t trMarkZebClockNets(uint16_t clock, uint8_t start);   /* the block ports of a block-driven clock */
uint16_t trMarkClockFFsFromInfos(uint16_t clock, uint8_t start, uint8_t stop);
void trMarkClockNetworkEnds(uint16_t clock);
void trMarkSetupEnds(uint16_t clock);
void trMarkClockToOutEnds(uint16_t clock);
uint16_t trMarkPeriodEnds(uint16_t clock);
uint16_t trMarkClockSkewEnds(uint16_t clock);
uint16_t trMarkDomainFFNets(uint16_t clock, uint8_t start, uint8_t stop);

/* Collectors of one clock. */
void trCollectClockNetworkPaths(uint16_t clock);
void trCollectSetupPaths(uint16_t clock);
void trCollectClockToOutPaths(uint16_t clock);

#endif
