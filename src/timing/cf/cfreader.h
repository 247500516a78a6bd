/*
** cfreader.h -- the constraint-file reader: the scanner and parser of the
** .zcf language, the read entry, and the statement actions the parser's
** reductions run.
**
** A read sets the reader position (cfread.h: both streams, the file name,
** line 1), scans and parses the file in an error frame and, once the whole
** file is accepted, expands the group constraints and marks the nets with
** IO timing.  The actions turn statements into chip-database records and
** store each accepted statement as a line (cfstore.h); a problem is a
** warning and only the statement, or one member of its list, is skipped.
** Bad characters, a token or push-back past the scanner's buffers, syntax
** errors and a parser stack overflow end the read with "CF0000"
** (cfReadError).  All state is process-wide; one read at a
** time.
*/
#ifndef CF_CFREADER_H
#define CF_CFREADER_H

#include <cstdint>

/* Values of none the actions take: a port list (db0PortList), a Sym (db0Sym). */
#define CF_NO_LIST 0xFFFFu
#define CF_NO_SYM 0xFFFFFFFFu

/*
** Scanner and parser.
**   cflex: the next token code; its value in cflval (cfparse.h).  0 at the
**     end of the top file.
**   cfparse: 0 when the whole input was accepted; errors unwind.
*/
int cflex(void);
int cfparse(void);

/*
** Scanner state.
**   cfSaveScan: keeps the stream, line, pushed-back bytes, start state and
**     token text in a new block (returned) and starts the stream given at
**     line 1; cfRestoreScan goes back to a kept block and frees it.
**   cfResetScan: the scanner restarted on the current stream at line 1;
**     cfResetScanAtLine the same at the line given (0 for the second form).
**   cfInput: the next character (pushed-back bytes first), counting a
**     newline; cfUnput pushes one back (uncounting a newline); more than
**     1024 waiting is the read error "Push-back buffer overflow".
**   cfReleaseScan: every buffer of the scanner freed.
*/
void *cfSaveScan(uint16_t stream);
void cfRestoreScan(void *saved);
void cfResetScan(void);
void cfResetScanAtLine(int32_t line);
int cfInput(void);
void cfUnput(int c);
void cfReleaseScan(void);

/*
** Reading.
**   cfReadConstraintFile: reads the named file: false when it cannot be
**     opened or the read ended with an error (the error is logged and
**     shown; statements before it keep their effects); true when accepted,
**     after cfExpandConstraints and cfMarkIOTimingNets.
**   cfSetPathSwitch, cfPathSwitch: the switch that enables the "path"
**     statement and the path-list form of "set_false_path" (off at start:
**     both are then read and have no effect).
*/
bool cfReadConstraintFile(const char *fileName);
void cfSetPathSwitch(bool on);
bool cfPathSwitch(void);

/*
** Actions of the timing statements.
**   Net lists: cfNetListWildcard (every net matching the pattern, a named
**     list), cfNetListFirst (a new unnamed list of the net, or none with a
**     warning), cfNetListAdd (a further name, inserted at the head).
**   Path lists: entries with their markers; the list's Path, or none.
*/
#define CF_PATH_MARK_START 1 /* "$zebpathstart" before the name */
#define CF_PATH_MARK_STOP 2  /* "^zebpathstop" before the name */

uint16_t cfNetListWildcard(uint32_t pattern);
uint16_t cfNetListFirst(uint32_t name);
uint16_t cfNetListAdd(uint16_t list, uint32_t name);
/*
** A statement on a path list ("path" and "set_false_path") is ignored with
** a level 0 warning while the path switch is off (CF_MSG_PATH_LIST_OFF:
** statement, names) and when a name of its list is no net
** (CF_MSG_PATH_LIST_UNKNOWN: statement, names, the first such name).
*/
#define CF_MSG_PATH_LIST_OFF "%s %s: statements on a list of nets are not enabled. Constraint ignored."
#define CF_MSG_PATH_LIST_UNKNOWN "%s %s: net %s not found. Constraint ignored."

uint16_t cfPathListFirst(int marks, uint32_t name);
uint16_t cfPathListAdd(uint16_t path, int marks, uint32_t name);

/* IO timing statements. */
enum {
    CF_IO_STATEMENT_SETUP = 1,      /* set_setup_time */
    CF_IO_STATEMENT_ARRIVAL = 2,    /* set_arrival_time */
    CF_IO_STATEMENT_DEPARTURE = 3,  /* set_departure_time */
    CF_IO_STATEMENT_CLK_TO_OUT = 4  /* set_clk_to_out_delay */
};

/* The text of a multicycle count of 0 (level 0). */
#define CF_MSG_MULTICYCLE_ZERO "Multicycle path count must be at least 1. Constraint ignored."

/*
** Sides of the false-path, multicycle and point-to-point statements:
** cfSideList notes the side (CF_SIDE_FROM, CF_SIDE_THROUGH, CF_SIDE_TO of
** cfpaths.h) as given, with its list and the first name or pattern it was
** written with, and returns the list.  A statement with a side that was
** given but names no net (an unknown first name, or a pattern that keeps
** no net of that side) is ignored whole, with the level 0 warning
** CF_MSG_SIDE_NAMES_NO_NET (statement, option, name): leaving the side
** out would widen the constraint to every path of the other sides.
*/
#define CF_MSG_SIDE_NAMES_NO_NET "%s %s %s names no net. Constraint ignored."
#define CF_MSG_PAIR_NOT_CONNECTED "%s -from %s -to %s: no path joins the two nets. Constraint ignored."

uint16_t cfSideList(uint8_t side, uint16_t list);
void cfPathStatement(double limit, uint16_t path);
void cfFalsePathStatement(void);
void cfFalsePathListStatement(uint16_t path);
void cfMulticycleStatement(uint16_t count);
void cfPointToPointStatement(double value, uint16_t from, uint16_t to);
void cfBaseClockStatement(double period);
void cfDefineClockStatement(uint16_t list, double period, double setup, double clockToOut);
void cfIOTimingStatement(int statement, double value, uint32_t clockName, uint16_t list);

/* Actions of the other statements. */
enum {
    CF_AREA_OPTION_LOGIC = 1,  /* -logic */
    CF_AREA_OPTION_PIN,        /* -pin */
    CF_AREA_OPTION_RAM,        /* -ram */
    CF_AREA_OPTION_VMB,        /* -vmb */
    CF_AREA_OPTION_PLL         /* -pll */
};
enum {
    CF_ZEB_ATTR_CLKTOOUT = 0,  /* -clktoout, attribute type 0 */
    CF_ZEB_ATTR_SETUP = 1,     /* -setup, type 1 */
    CF_ZEB_ATTR_PERIOD = 2     /* -period, type 2 */
};
enum {
    CF_ZEB_NAME_VERSION = 1,   /* zeb version */
    CF_ZEB_NAME_MODULE,        /* zeb module */
    CF_ZEB_NAME_CHPNAME        /* zeb chpname */
};
enum {
    CF_DUP_STATEMENT_ON = 1,   /* dup_on */
    CF_DUP_STATEMENT_OFF,      /* dup_off */
    CF_DUP_STATEMENT_ALL       /* duplicate_all */
};

void cfPlaceStatement(int inst, uint32_t net, uint32_t pin);
void cfPlaceNumberStatement(int inst, uint32_t net, double number);
void cfFFPlacementStatement(uint32_t net, uint32_t cell, uint32_t site);
void cfBlockPlacementStatement(bool vmb, uint32_t net, uint32_t cell);
void cfWindowStatement(uint32_t module, uint32_t cell1, uint32_t cell2);
void cfPadStandardStatement(uint32_t net, uint32_t standard);
void cfBankStandardStatement(uint32_t bank, uint32_t standard);
void cfSlewStatement(uint32_t net, uint32_t value);
void cfPullDownStatement(uint32_t net, uint32_t value);
void cfUnusedIOStatement(uint32_t value);
void cfNameListStart(void);
void cfNameListAdd(uint32_t name);
void cfDontBufferStatement(void);
void cfUseNetworkStatement(void);
void cfDontUseNetworkStatement(void);
void cfFanoutLimitStatement(uint16_t limit);
void cfHighFanoutNetStatement(uint32_t net);
void cfHighFanoutNetLimitStatement(uint32_t net, uint16_t limit);
void cfDupStatement(int statement);
void cfPullFFStatement(bool pull, uint16_t list);
void cfPullAllFFStatement(void);
void cfFrozenStatement(uint32_t gate);
void cfGradeStatement(uint32_t newText, uint32_t description, uint32_t base);
void cfZebNameStatement(int which, uint32_t name);
void cfZebAttrStatement(int type, uint32_t net, double value);
void cfZebAreaStatement(int option, uint32_t first, uint32_t second);
void cfZebIntNetStatement(uint32_t zebNet, uint32_t net, uint32_t cell, uint32_t mport, int buffer);
void cfRoutePriorityStatement(uint32_t net, bool given, uint16_t priority);
void cfPartPackStatement(bool part, uint32_t name);
void cfCommentStatement(bool section, const char *text);

/*
** Embedded-block operations.
**   cfSetZebArea: checks the corners of an area of the mcell type and
**     builds it (fwBuildZebArea); false when refused (a utility warning).
**   cfSetZebIntNet: records an internal net of the block; the last three
**     names may be null.
**   cfFindIntBufNet: the design net (not VCC or GND) named like the name
**     up to "_IntBuf" (the whole name without it), with case; none.
**   cfZebAreaType: the mcell type of a set_zeb_area option (-pll: 36 when
**     the part has master cells of type 36, else 22).
*/
bool cfSetZebArea(uint32_t areaType, const char *first, const char *second);
void cfSetZebIntNet(const char *zebNet, const char *net, const char *cell, const char *mport, bool buffer);
uint32_t cfFindIntBufNet(const char *name);
uint32_t cfZebAreaType(int option);

#endif /* CF_CFREADER_H */
