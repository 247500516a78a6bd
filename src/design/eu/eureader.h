/*
** eureader.h -- the HDL port-list readers: one VHDL entity (euvhd...) and
** one Verilog module (euvri...) read into the ZebUI records (euddr.h).
**
** The wrapper generation cuts the top entity or module out of a block's
** simulation model into a file of its own and has a reader record it: one
** Entity, and one Ports per generic and port with direction, type name,
** range text and default text.  Each reader is a flex scanner and a bison
** parser on the shared scanner support (dd/ddscan.h); the token codes are
** fixed (below).  Calling order: open, parse, close; then the caller tests
** euReaderErrorFlag, which every reported error sets and either reader's
** open clears.
**
** A token of more than 1023 characters, or a push-back with no room left,
** is reported as the readers' errors are ("Token buffer overflow",
** "Push-back buffer overflow" in the reader's message, the error flag set)
** and stops the read as a syntax error does (result 1).  Collected texts
** and identifiers are cut at EU_READER_TEXT - 1 characters; input that
** ends inside a collected text ends the text.
*/
#ifndef EU_EUREADER_H
#define EU_EUREADER_H

#include <cstdint>
#include <string>

#define EU_READER_TEXT 512  /* bytes of a token value and of the declaration's texts */
#define EU_READER_DEPTH 150 /* entries of a parser's state stack */

/* Set by every reported error of either reader; cleared by their opens. */
extern bool euReaderErrorFlag;

/*
** Token codes: fixed in the grammars (eu/euvhdparse.y, eu/euvriparse.y),
** VHD_IS 257 .. VHD_NUMBER 274 and VRI_MODULE 257 .. VRI_NUMBER 269, and
** seen in their generated headers (eu/euvhdyparse.h, eu/euvriyparse.h).
*/

/*
** The VHDL reader.
**   euOpenVhdlPortFile: false unless the name's first ".vhd" ends it, or
**     when the file cannot be read; resets the scanner (euvhdReset), the
**     texts and the constraint flag.
**   euvhdparse: 0 when the entity was read or a semantic error ("Duplicate
**     port %s", "Mismatch in entity name") ended the read; 1 after
**     "Syntax error" or "Parser stack overflow".
**   euvhdlex: the next token code, 0 at the end; euvhdText / euvhdNumber
**     the token's value.
**   euvhderror: the message into euvhdMessage, the error flag set.
**   euvhdMessage: the last reported error.
**   euvhdInput: the next character (pushed-back ones first), EOF at the
**     end, counting line ends; euvhdUnput pushes one back (a line end
**     uncounts).
**   euvhdSaveScan: keeps the whole scanner state and scans the bytes given
**     (the caller keeps them) from line 1; euvhdRestoreScan goes back to
**     the newest kept state, which goes on with the tokens it stopped at
**     (false when none is kept).
*/
bool euOpenVhdlPortFile(const char *name);
int euvhdparse(void);
void euCloseVhdlPortFile(void);
int euvhdlex(void);
void euvhderror(const char *format, ...) __attribute__((format(printf, 1, 2)));
void euvhdReset(void);
int euvhdInput(void);
void euvhdUnput(int c);
void euvhdSaveScan(const uint8_t *bytes, uint32_t length);
bool euvhdRestoreScan(void);
extern char euvhdText[EU_READER_TEXT];
extern int32_t euvhdNumber;
extern char euvhdMessage[EU_READER_TEXT];
extern bool euvhdConstraintExpected; /* an opening parenthesis is a constraint */

/*
** The Verilog reader, as the VHDL one: euOpenVerilogPortFile wants a name
** whose first ".v" ends it (a refused name leaves the error flag as it
** was); euvriparse is 0 also when a statement of another kind ended the
** read after the declarations ("Syntax error" reported), and for "Port %s
** is not present in interface list"; its input, push-back, save and
** restore are those of the VHDL scanner.
*/
bool euOpenVerilogPortFile(const char *name);
int euvriparse(void);
void euCloseVerilogPortFile(void);
int euvrilex(void);
void euvrierror(const char *format, ...) __attribute__((format(printf, 1, 2)));
void euvriReset(void);
int euvriInput(void);
void euvriUnput(int c);
void euvriSaveScan(const uint8_t *bytes, uint32_t length);
bool euvriRestoreScan(void);
extern char euvriText[EU_READER_TEXT];
extern int32_t euvriNumber;
extern char euvriMessage[EU_READER_TEXT];

/*
** Inside the readers: the parser's state of a new read (no current
** declaration, empty texts), set by the opens.
*/
void euvhdStartRead(void);
void euvriStartRead(void);

/*
** A read that a scanner stops: euRunParse runs the generated parser in an
** error frame and gives its result as the readers' (0 read, 1 failed);
** euStopRead, from the scanner once it has reported its fault, unwinds to
** that frame, and the result is 1.  Any other error that unwinds through
** the parser goes on to the caller's frame.
*/
int euRunParse(int (*parse)(void));
[[noreturn]] void euStopRead(void);

/* Reads a whole file as text (each CR LF one newline) into the buffer; false when it cannot be read. */
bool euReadTextFile(const char *name, std::string &bytes);

#endif /* EU_EUREADER_H */
