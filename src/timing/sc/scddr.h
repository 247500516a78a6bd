/*
** scddr.h -- module Script: the path-analyzer scripts.
**
** A script is a named list of path-analyzer commands (Script), each
** command a code with a list of operands (Command), each operand a kind
** of net end, a string, a boolean, a real or an integer (Operand).  The
** path-analyzer command executor runs the scripts of type
** SC_SCRIPT_PATH_ANALYZER; the script file (scfile.h) stores them.  The
** records (arrays, accessors, list operations, the state block) are
** generated from data/schema/script.schema into the build tree
** (scscript.h); this file adds the module's life, its binary save and
** load, the command and operand tables and the operations that build,
** find, copy and delete scripts.
*/
#ifndef SC_SCDDR_H
#define SC_SCDDR_H

#include <cstddef>
#include <cstdint>

#include "scscript.h"

/* No record of the module's 32-bit classes. */
#define SC_NONE 0xFFFFFFFFu

/*
** Command codes (Command.Type) and the operands each takes.  The keywords
** are those of the script file and of scCommandName; codes 20 and above
** name no command.
*/
#define SC_CMD_CLOCK_CONSTRAINT 0      /* ClockConstraint: one boolean */
#define SC_CMD_SUB_CLOCK_STOP_NET 1    /* SubClockStopNet: strings */
#define SC_CMD_ADD_CLOCK_STOP_NET 2    /* AddClockStopNet: strings */
#define SC_CMD_SUB_CLOCK_START_NET 3   /* SubClockStartNet: strings */
#define SC_CMD_ADD_CLOCK_START_NET 4   /* AddClockStartNet: strings */
#define SC_CMD_SHOW_CONSTRAINED 5      /* ShowConstrained: one boolean */
#define SC_CMD_SAVE_PATHS 6            /* SavePaths: one string */
#define SC_CMD_CASE_SENSITIVE 7        /* CaseSensitive: one boolean */
#define SC_CMD_RUN 8                   /* Run: no operand */
#define SC_CMD_DELAY 9                 /* Delay: one real */
#define SC_CMD_MAX_PATHS 10            /* MaxPaths: one integer */
#define SC_CMD_FIND_MAX 11             /* FindMax: one boolean */
#define SC_CMD_SUB_STOP_TYPE 12        /* SubStopType: kinds other than Clocks */
#define SC_CMD_ADD_STOP_TYPE 13        /* AddStopType: kinds other than Clocks */
#define SC_CMD_ADD_START_TYPE 14       /* AddStartType: kinds, Clocks allowed */
#define SC_CMD_SUB_START_TYPE 15       /* SubStartType: kinds, Clocks allowed */
#define SC_CMD_SUB_START_NET 16        /* SubStartNet: strings */
#define SC_CMD_SUB_STOP_NET 17         /* SubStopNet: strings */
#define SC_CMD_ADD_STOP_NET 18         /* AddStopNet: strings */
#define SC_CMD_ADD_START_NET 19        /* AddStartNet: strings */
#define SC_CMD_COUNT 20                /* codes below this name a command */

/*
** Operand types (Operand.Type).  0 to 6 are kinds of net end, whose text
** is the kind's name; the others carry a value in the field named.
*/
#define SC_OP_VMBS 0        /* kind "VMBs": arithmetic blocks */
#define SC_OP_ZEB_PADS 1    /* kind "Zeb Pads": embedded-block pads */
#define SC_OP_ZEBS 2        /* kind "ZEBs": embedded blocks */
#define SC_OP_RAMS 3        /* kind "RAMs": RAM blocks */
#define SC_OP_CLOCKS 4      /* kind "Clocks": clocks */
#define SC_OP_FFS 5         /* kind "FFs": flip-flops */
#define SC_OP_PADS 6        /* kind "Pads": pads */
#define SC_OP_STRING 7      /* StrSym, written in double quotes */
#define SC_OP_BOOL 8        /* Bool, "TRUE" or "FALSE" */
#define SC_OP_FLOAT 9       /* Float, "%.1f" */
#define SC_OP_INT 10        /* Int, "%d" */

/* Script types (Script.Type); the command executor runs type 1. */
#define SC_SCRIPT_PATH_ANALYZER_DEF 0 /* "PathAnalyzerDef" */
#define SC_SCRIPT_PATH_ANALYZER 1     /* "PathAnalyzer" */

/* Texts of a command line: built in SC_TEXT_SIZE bytes; a list command
   takes more operands while its text is shorter than SC_MERGE_LENGTH. */
#define SC_TEXT_SIZE 512
#define SC_MERGE_LENGTH 80

/*
** Module life.
**   scRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a Script module of stamp 0x24d2fa07 is the error
**     "Initialization of sc failed - version mismatch" (it unwinds).
**   scStart: starts the utility layer when needed, stops an open module,
**     gives the state block its default image (no records), marks the
**     module open and registers it.
**   scClose: when the module is open, releases its storage and marks it
**     closed.
**   scIsOpen: the open flag.
*/
uint32_t scRegisterClasses(void);
void scStart(void);
void scClose(void);
bool scIsOpen(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   scSaveFile: false when a write fails.
**   scLoadFile: readDictionary reads and checks the dictionary part, else
**     it is skipped; unless dictionaryOnly, the data block; true when
**     every read succeeded.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool scSaveFile(const char *fileName);
bool scLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly);

/*
** Names.
**   scCommandName: the keyword of a command code; null for a code that
**     names no command.
**   scCommandKeyword: the keyword, or for a code that names no command
**     its number, in buffer (cut at size); returns buffer.
**   scScriptTypeName: "PathAnalyzerDef" or "PathAnalyzer"; null for
**     another type.
*/
const char *scCommandName(int32_t code);
char *scCommandKeyword(int32_t code, char *buffer, size_t size);
const char *scScriptTypeName(int32_t type);

/*
** Scripts.  Finds go through the scripts in creation order and give the
** first match, or SC_NONE.
**   scCreateScript: SC_NONE for an empty name (nothing made); the comment
**     is stored only when not empty.
**   scSetScriptName, scSetScriptComment: store a text that differs from
**     the one held; nothing for SC_NONE.
**   scCopyScript: the target's commands destroyed, then the source's
**     name, comment, type and a copy of every command with its operands
**     given to the target, so the two scripts share no record; the errors
**     "SC0101: Cannot copy to a null script" and "SC0102: Cannot copy
**     from a null script".
**   scDeleteScript: every command destroyed with its operands, then the
**     script released.
**   scReleaseScript: the script out of the list of scripts and its id
**     freed, its commands left as they are.
*/
uint32_t scCreateScript(int32_t type, const char *name, const char *comment);
void scSetScriptName(uint32_t script, const char *name);
void scSetScriptComment(uint32_t script, const char *comment);
uint32_t scFindScriptByName(const char *name);
uint32_t scFindScriptByType(int32_t type);
uint32_t scFindScript(const char *name, int32_t type);
bool scHasScriptOfType(int32_t type);
void scCopyScript(uint32_t target, uint32_t source);
void scDeleteScript(uint32_t script);
void scReleaseScript(uint32_t script);

/*
** Commands.
**   scMergeCommands: while set (the script reader adding the operands of
**     a list statement), scAddCommand returns the script's last command
**     when it has the code given and its text is shorter than
**     SC_MERGE_LENGTH characters; otherwise a new command is appended.
**   scAddCommandOperand: scAddCommand, then the operand appended to the
**     command's operands.
**   scLastCommand: the script's last command (the list walked when the
**     last-command field is none), SC_NONE when it has none.
*/
extern bool scMergeCommands;
uint32_t scAddCommand(uint32_t script, int32_t code);
uint32_t scAddCommandOperand(uint32_t script, int32_t code, uint32_t operand);
uint32_t scLastCommand(uint32_t script);

/* Operands, made with their type and value. */
uint32_t scNewIntOperand(int32_t value);
uint32_t scNewFloatOperand(float value);
uint32_t scNewBoolOperand(uint8_t value);
uint32_t scNewSymOperand(uint32_t sym);
uint32_t scNewStringOperand(const char *text);
uint32_t scNewKindOperand(int32_t kind);

/*
** The text of a command: its keyword, then each operand after one blank,
** cut to size - 1 characters; returns buffer.  An operand its command
** does not take ends the program (utExit): "SC1013: Command '%s' should
** not take any operand.", "SC1014" to "SC1018: Incorrect operand type for
** command '%s'.", "SC1019: Illegal command %u."; an operand without
** command "SC1011: Operand %u has no owner command", one of an unknown
** type "SC1012: Operand %u has invalid type.".
*/
char *scCommandText(uint32_t command, char *buffer, size_t size);

#endif /* SC_SCDDR_H */
