/*
** efconfig.h -- the embedded-block configuration file of a design.
**
** The file "<design>.cfg" (in the current directory, the design's folder)
** holds settings of the design's embedded-block options: a name, an equals
** sign and a quoted value of 0 and 1 digits.  It may open with a radix
** statement and declarations of further options, hold comments and include
** other files.  After every chip-file load efLoadConfigFile reads it: each
** setting is matched to an option without regard to case and applied; in a
** routed design a value stands only when every ROM wire of the option is
** linked to the design's VCC net for a 1 bit and to its GND net for a 0 bit.
** A missing file is normal; a file that cannot be parsed fails the load.
** The scanner and grammar are eflex.l and efparse.y.
*/
#ifndef EF_EFCONFIG_H
#define EF_EFCONFIG_H

#include <cstdint>
#include <string>

#include "dd/ddrutil.h"

/*
** Results of efApplySetting (the parser warns on 1 and 2).
*/
#define EF_SETTING_OK 0           /* the value stands, or the name is no embedded-block option */
#define EF_SETTING_INVALID 1      /* a character other than 0 and 1 in a routed design: undone */
#define EF_SETTING_INCONSISTENT 2 /* a ROM wire disagrees with the value: undone */

/* Warning kinds of efReadWarning. */
#define EF_WARN_INVALID 1  /* counted in efNumInvalid */
#define EF_WARN_IGNORED 2  /* counted in efNumIgnored */

/* Include files nest at most this deep (the include stack's entries). */
#define EF_INCLUDE_DEPTH 16
/* The composed warning line is cut at this many characters. */
#define EF_WARNING_LINE 511

/*
** Reader state of one read.  efRadix is set by a radix statement (2 or
** 16) and kept from read to read; efLineNo is the scanner's line of the
** token just read; efFileName the file it is in (both follow includes).
*/
extern uint16_t efNumInvalid;   /* settings rejected as invalid in this read */
extern uint16_t efNumIgnored;   /* settings ignored as inconsistent in this read */
extern uint16_t efRadix;        /* radix of the last radix statement, 2 at start */
extern int32_t efLineNo;        /* current line */
extern std::string efFileName;  /* current file */
/* Folder includes are confined to (the name's last component is opened
   there), or null: the name as written. */
extern const char *efIncludeFolder;

/*
** Entries.
**   efLoadConfigFile: reads "%s.cfg" of the current design's name; a read
**     that fails raises "EF0004: Could not load ZEB Configuration file".
**     1 otherwise.
**   efReadConfigFile: one read of the path; 1 when it was read or does not
**     exist, 0 when it failed (the error has been raised and shown).
**   efDeclareOption: a design-data string option of the sequencer tool
**     with its option information of `bits` unbound wires; true.  A bit
**     count above EF_MAX_OPTION_BITS, and a name the sequencer already
**     has, are read errors (efReadError).
**   efApplySetting: the setting of the option of the name (low and high
**     are the range written after it, not used); EF_SETTING_*.
**   efReadWarning: logs "File %s, line %d:" and the message, counted by
**     kind; the first of a read after the line of warnings.
**   efReadError: raises "EF0000: Error reading file %s, line %d: %s".
*/
#define EF_MAX_OPTION_BITS 65535u /* bits an option can hold: its bit numbers are 16-bit */
uint32_t efLoadConfigFile(void);
uint8_t efReadConfigFile(const char *path);
bool efDeclareOption(const char *name, uint32_t bits, const char *value);
uint32_t efApplySetting(const char *name, int32_t low, int32_t high, const char *value);
void efReadWarning(uint32_t kind, const char *format, ...) UT_PRINTF(2, 3);
[[noreturn]] void efReadError(const char *format, ...) UT_PRINTF(1, 2);

/*
** Scanner and parser (eflex.l, efparse.y).  eflexReset starts the scanner
** on the bytes of the main file at line 1 with an empty include stack;
** efCloseInputs drops every input.  efparse returns 0 when it reached the
** end of the main file without error.
*/
void eflexReset(const std::string &bytes);
void efCloseInputs(void);
int efparse(void);

/*
** Files.  efReadTextFile reads the whole file with CR LF line ends read as
** LF (text mode); false when it cannot be opened.
*/
bool efReadTextFile(const char *path, std::string &bytes);

#endif /* EF_EFCONFIG_H */
