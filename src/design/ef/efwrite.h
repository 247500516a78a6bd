/*
** efwrite.h -- writing the embedded-block configuration file of a design,
** and the value operations an editor of embedded-block option values needs.
**
** efWriteConfigFile writes "<design>.cfg" in the current directory: a
** header of six comment lines, then one setting NAME="VALUE" per
** embedded-block option of the sequencer tool, in the tool's option order;
** the reader of efconfig.h takes the file back.  The file goes through the
** atomic writer, its lines ending CR LF.
**
** Values are texts of 0 and 1, most significant bit first.  A value typed
** by a user is in radix efRadix (2, or 16 after "RADIX = HEX"): the
** conversions turn one hexadecimal digit into four binary digits and back.
** A value typed in radix 16 is limited by the bits it stands for: its
** binary text without leading zeros may not be longer than the option's
** MaxLen, and it is stored cut to its last MaxLen digits.
*/
#ifndef EF_EFWRITE_H
#define EF_EFWRITE_H

#include <cstdint>
#include <ctime>
#include <string>

/*
** Sizes.  Value texts an editor hands in hold at most EF_VALUE_TEXT - 1
** characters; a nibble group is four digits and its NUL.
*/
#define EF_VALUE_TEXT 512 /* bytes of a value text, with its NUL */
#define EF_NIBBLE 5       /* bytes of a nibble group, with its NUL */

/* Directions of efConvertNibble. */
#define EF_HEX_TO_BIN 0   /* one hexadecimal digit to four binary digits */
#define EF_BIN_TO_HEX 1   /* four binary digits to one upper-case digit (any other value too) */

/*
** The clock of the header's date and of the HDL writers' creation dates
** (time() unless a test sets it); read as local time.
*/
extern time_t (*efClock)(void);

/*
** The writer's output: the slot of the file being written, UT_NO_FILE
** while none is.
*/
extern uint16_t efOutFile;

/*
** Writing.
**   efWriteConfigFile: "%s.cfg" of the current design's name; 1 when it was
**     written, 0 when it could not be opened or an error unwound the write
**     (no message of its own; the old file then stays whole).
**   efWriteConfigHeader: the six header lines, the first naming the path,
**     into efOutFile.
**   efGetDateTime: the local time of efClock; month 1 to 12, four-digit year.
*/
uint8_t efWriteConfigFile(void);
void efWriteConfigHeader(const char *path);
void efGetDateTime(uint16_t *hour, uint16_t *minute, uint16_t *day, uint16_t *month, uint16_t *year);

/*
** Texts and conversions.
**   efIntToText: the value in the radix (efRadix when 0), digits above 9 as
**     upper-case letters; radix 10 signed, the others the value's 32 bits
**     unsigned; "" for a radix outside 2 to 36.
**   efNormalizeValue: every blank removed, then, for an option with its
**     option information, cut to its last MaxLen characters; false for a
**     missing text.
**   efTakeNibble: the up to four characters of text that end before
**     position end, right-aligned in group (EF_NIBBLE bytes), which starts
**     as 0000.
**   efConvertNibble: EF_HEX_TO_BIN the first character of input (lower case
**     taken as upper) into four digits; otherwise the four digits of input
**     into one upper-case digit; output gets its NUL.  False, output
**     empty, for a character or group outside the sixteen.
**   efBinToHex / efHexToBin: the whole text; an empty input gives an empty
**     output and true; false for a missing input or at the first character
**     or group that does not convert (output then holds what was done).
*/
std::string efIntToText(int32_t value, uint16_t radix);
bool efNormalizeValue(uint16_t opt, char *text);
void efTakeNibble(const char *text, char *group, int32_t end);
bool efConvertNibble(int32_t direction, const char *input, char *output);
bool efBinToHex(const char *bin, std::string &hex);
bool efHexToBin(const char *hex, std::string &bin);

/*
** Values of an option.
**   efIsDefaultValue: the value (converted to binary and normalized in
**     radix 16; radix 0 means efRadix) equals the option's default text.
**   efSetValueChecked: the typed value checked in its radix (0 means
**     efRadix) and stored as the option's value; a refused value is shown
**     as a warning ("Error: Null value not allowed!", "Error: Value exceeds
**     the total number of allowed bits!", "Error: Invalid value for the hex
**     format!", "Error: Invalid value for the binary format!") and false,
**     the option unchanged.
**   efSaveValues / efRestoreValues: the snapshot of every visible
**     embedded-block option in its OldStringValSym, and back.
*/
bool efIsDefaultValue(uint16_t opt, const char *value, uint16_t radix);
bool efSetValueChecked(uint16_t opt, const char *value, uint16_t radix);
void efSaveValues(void);
void efRestoreValues(void);

#endif /* EF_EFWRITE_H */
