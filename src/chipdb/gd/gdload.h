/*
** gdload.h -- parts.dat, the source of the parts database, and its load.
**
** parts.dat lies in the folder of fenx.ini (the folder of utIniFile; the
** messages call it the installation path).  It is a container of the file
** cipher (encipher.h) around a text of blocks:
**
**   # comment up to the line end
**   family "Name" { data ... ; ... }
**   part Name { data [int|double|string|bool] Name [(Type : Name)] = value; }
**
** Names are identifiers (a letter and at least one more letter, digit or
** '_') or double-quoted strings (no escapes, no quote or line feed inside).
** The keywords are lower case; written otherwise they are identifiers.  An
** int value is an integer literal, a double value a real literal (5.0, .5,
** -5.0; not 5), a bool value true, false, 0 or 1; an untyped or string
** value is a name.  The scanner is gdlex (flex), the LALR(1) parser gdparse
** (bison); their rule actions fill the store of gdparts.h.
**
** The load deciphers the file in memory and parses it from there: the plain
** text never reaches the disk.  Every fault of the file ends the program
** with a message whose second line refers the user to the maker's support
** (address: setting GD_SUPPORT_KEY of section GD_SUPPORT_SECTION of
** fenx.ini); where a line number or a path is added, it stands on a line of
** its own.  Lines are counted from 0, as in the duplicate message.
*/
#ifndef GD_GDLOAD_H
#define GD_GDLOAD_H

#include <cstdint>

#include "dd/ddscan.h"

#define GD_PARTS_FILE "parts.dat"          /* file name in the installation path */
#define GD_SUPPORT_SECTION "System"        /* fenx.ini section of the support address */
#define GD_SUPPORT_KEY "SupportEmail"      /* its key */
#define GD_SUPPORT_DEFAULT "support@halvorn.example"
#define GD_SUPPORT_AREA 128                /* area the address is read into */
#define GD_TOKEN_BUFFER UT_SCAN_BUFFER     /* scanner token buffer: tokens up to 1023 bytes */

/* Messages: first lines of the fatal exits, then the support line. */
#define GD_MSG_NOT_FOUND "Fatal Error : File 'Parts.dat' not found in the installation path. "
#define GD_MSG_DECRYPT "Fatal Error : Decryption failed for Parts.dat file."
#define GD_MSG_MISSING "Fatal Error : Parts.dat file is missing."
#define GD_MSG_CORRUPTED "Fatal Error : Parts.dat file corrupted."
#define GD_MSG_SUPPORT "\nPlease contact Halvorn Customer Support, Email: "
#define GD_MSG_BAD_BOOL "Invalid Boolean Value at line no %d"

/*
** Line counter of the scanner: the line (from 0) at which the last token
** scanned starts.  Rule actions run once the value of a data line has been
** read, so in the messages it is the line of the value.
*/
extern int32_t gdLineNo;

/*
** gdLoadPartsFile: empties the store, then loads parts.dat from the
** installation path (plain or enciphered, told apart by enIsEnciphered).
** Returns when loaded; every failure ends the program:
**   file missing            GD_MSG_NOT_FOUND, the path on a third line
**   deciphering fails       GD_MSG_DECRYPT
**   bad character, syntax error, an integer beyond 32 bits, a string value
**   longer than GD_VALUE_SIZE - 1, a bool value other than 0 or 1 (shown
**   first as the error GD_MSG_BAD_BOOL)
**                           GD_MSG_CORRUPTED, "At line no %d" on a third line
**   a Parent chain that loops back, or a Parent that is not a string
**                           GD_MSG_CORRUPTED, the group named on a third line
** A fatal exit frees the store first.
*/
void gdLoadPartsFile(void);

/*
** Parsing under an error frame.  An error that unwinds to the frame (the
** bool value error) closes the input, frees the store and gives false.
** gdParseText parses bytes held in memory; gdParseFile reads a plain file
** by name (GD_MSG_MISSING when it cannot be opened).
*/
bool gdParseText(const uint8_t *bytes, uint32_t length);
bool gdParseFile(const char *path);

/*
** The scanner's input.  gdOpenText takes the caller's bytes (kept until
** gdCloseInput); gdOpenFile reads a whole plain file (false when it cannot
** be opened).  Both reset the scanner (gdLexInit: empty buffers, start
** state 0, line counter 0).
*/
void gdLexInit(void);
void gdOpenText(const uint8_t *bytes, uint32_t length);
bool gdOpenFile(const char *path);
void gdCloseInput(void);
/* The scanner's own buffers released (gdCloseInput calls it). */
void gdLexClose(void);
/*
** Scanner routines the load does not use.
**   gdLexUnput: pushes a byte back; the input delivers pushed-back bytes
**     (the last pushed first) before what is left of the text the next time
**     the scanner fills its buffer (at the start, or once what it holds is
**     used up).  A full buffer (GD_TOKEN_BUFFER bytes) writes "gdlex:
**     Push-back buffer overflow" to standard error and ends the process
**     with status 1 through the exit path (utScanFatal).  Opening an input
**     empties it.
**   gdLexSaveState: keeps the scanner's state (input, buffer, position,
**     line counter, pushed-back bytes) on a heap block and switches to the
**     bytes given, read from line 0; gdLexRestoreState goes back to the
**     newest kept state (false when none is kept).  gdLexInit and
**     gdLexClose drop every kept state.
*/
void gdLexUnput(int c);
void gdLexSaveState(const uint8_t *bytes, uint32_t length);
bool gdLexRestoreState(void);
/* The parser's state of one load (current group, qualifier) reset. */
void gdParseReset(void);

/*
** Parent chains: the first group (in creation order) whose Parent chain
** comes back to a group already on it, or whose Parent value is not a
** string; GD_NONE when every chain ends.  *loops tells which of the two.
*/
uint32_t gdCheckParents(bool *loops);

/*
** Scanner and parser.  gdlex returns a token code (0 at the end; each kind
** its own code above 255) with its value in gdlval; gdwrap answers that no
** input follows.  A token, comment or run of white space longer than
** GD_TOKEN_BUFFER - 1 bytes writes "gdlex: Token buffer overflow" to
** standard error and ends the process with status 1 through the exit path
** (utScanFatal: the host's exit callback sees the text first).  A byte above 0x7F
** where a token would start is echoed to standard output and skipped.
** gdparse returns 0 for a whole file; gdError, the error routine of both,
** ends the program as a corrupted file (their own texts are not shown).
*/
int gdlex(void);
int gdparse(void);
[[noreturn]] void gdError(const char *text);

#endif /* GD_GDLOAD_H */
