/*
** pucommands.h -- the path-analyzer command executor: the scripts of type
** SC_SCRIPT_PATH_ANALYZER (sc/scddr.h) run command by command over the
** settings and selections of module PathAnalyzerUI (puselect.h), the run
** of the path analyzer with the choice of the paths to report, and the
** path report file.
**
** A command's operands are checked before it acts: a boolean, real,
** integer or string command takes its last operand; a type command takes
** kinds of net end (SC_OP_VMBS .. SC_OP_PADS); a net command takes name
** patterns.  Errors unwind to the innermost error frame (the rest of the
** script is not executed); exits end the program.
*/
#ifndef PU_PUCOMMANDS_H
#define PU_PUCOMMANDS_H

#include <cstdint>

/* End-type bits of the embedded block of a SERDES or processor part
   (Net.EndType beside the FW_END_* bits of fw/fwrundc.h). */
#define PU_END_HARD_ZEB_OUT2 0x40000 /* a further block output: stops */
#define PU_END_HARD_ZEB_IN 0x80000   /* a block output net: starts */
#define PU_END_HARD_ZEB_OUT 0x100000 /* a block input net: stops */

/* Sides of a name selection (puSelectNetsByName). */
#define PU_SIDE_STOP 0  /* StopSet or StopClockTypesSet */
#define PU_SIDE_START 1 /* StartSet or StartClockTypesSet */

/*
** Scripts.
**   puRunScripts: every Script of type SC_SCRIPT_PATH_ANALYZER in list
**     order run with puRunScript, then puClose; the number run.
**   puRunScript: puInit; both clock-type flags set on every net whose
**     Clock is 1 or 3 and on every ZebNet of such a net; then the
**     commands in order.  Both hold an error frame of their own: an
**     error (shown) ends the script and the caller goes on; exits still
**     end the program.
**   puExecScript: the commands in order without puInit; the last command
**     executed, or the script itself when it has none (or is no script).
**   puExecCommand: one command.  Its checks: a code that names no command
**     "PU1031: Invalid command: %s" (exit, the keyword or the number); no
**     operand "PU1022: Command '%s' has no operand." (exit); an operand of
**     the wrong kind "PU1023: Command '%s' has invalid operand %u."
**     (error); a type command's operand above SC_OP_PADS "PU1032: Command
**     %u has invalid operand type" (exit); a net command's operand that is
**     no string "PU1021: Command '%s' has invalid operand %u." (exit); the
**     kind "Clocks" in a stop type command "PU1002: should not have stop
**     clock type." (error).
*/
uint32_t puRunScripts(void);
void puRunScript(uint32_t script);
uint32_t puExecScript(uint32_t script);
void puExecCommand(uint32_t command);

/*
** The run.
**   puRun: the delay modeler's KFactor computed, the path analyzer run
**     (paRun), the selections applied (puApplyStartStop), the paths of
**     the current mode searched with the bound MaxDelay (FindMax) or
**     MinDelay divided by "KFactor", at most "MaxPaths" of them, and the
**     paths to report chosen; the statuses "Path analyzer begin...",
**     "Path analyzer initialized" and "Path analyzer complete".
**   puChoosePaths: Chosen on the paths of the current list in order, up
**     to all of them (ShowConstrained) or "MaxPaths", until the first
**     path outside the bound; every later path unchosen.  An entry that
**     is no path is the exit "PU1014: Path not exist".
**   puChoosePath: Chosen of one path: every path while ShowConstrained is
**     set; else a path outside the bound is unchosen (false returned);
**     else a path without elements is chosen, and another when its start
**     and its stop are selected (true returned in both cases).
*/
void puRun(void);
void puChoosePaths(void);
bool puChoosePath(uint32_t path);

/*
** puSelectNetsByName: every net outside a firm block, but VCC and GND,
** whose name matches the pattern ('*' any run, '?' one character; case
** ignored unless CaseSensitive) gets value in StartSet or StopSet (side),
** or in StartClockTypesSet or StopClockTypesSet while
** ClockTypesConstraint is set.
*/
void puSelectNetsByName(const char *pattern, uint8_t side, uint8_t value);
/* Whether the pattern matches a net that a name selection could take, case ignored. */
bool puPatternNamesNet(const char *pattern);

/*
** Clock re-derivations.  Each returns false and changes nothing while
** ClockTypesConstraint is clear; else it works on every net but VCC and
** GND and returns true.  A recomputed StartSet (StopSet) is whether a net
** with StartClockTypesSet (StopClockTypesSet) clocks the net.
**   puRestrictStartsByClock, puRestrictStopsByClock: mode 1 recomputes
**     every net, mode 0 those with the flag set, other modes none.
**   puRederiveStartsByClock, puRederiveStopsByClock: mode 1 none, other
**     modes every net.
*/
bool puRestrictStartsByClock(uint32_t mode);
bool puRederiveStartsByClock(uint32_t mode);
bool puRestrictStopsByClock(uint32_t mode);
bool puRederiveStopsByClock(uint32_t mode);

/* puPartHasHardBlock: the part exists and is a MIPS, MIPS2 or SERDES part. */
bool puPartHasHardBlock(uint32_t part);

#endif /* PU_PUCOMMANDS_H */
