/*
** lsinput.h -- input switching of the chip-file reader: the package and
** "tfile" statements make the scanner go on in another file (an
** embedded-block design or timing model) and come back where it stopped.
**
** Each level keeps the bytes of its file, its name (a LoadSave String) and,
** through the scanner, its position and line number.  Files are read whole
** into memory.
*/
#ifndef LS_LSINPUT_H
#define LS_LSINPUT_H

#include <cstdint>

/*
** Depth of the stack of files left for another one.
*/
#define LS_INPUT_STACK 36 /* files that may be left at once */

/*
** Operations.
**   lsResetInputStack: drops every level (the files left and the current
**     one); called at the start and the end of every load.
**   lsOpenMainInput: reads the file and makes it the scanner's input, its
**     name the String given (released by lsResetInputStack); false when the
**     file cannot be read, with nothing changed.
**   lsSwitchInputFile: reads the file named by the String and goes on in
**     it from line 1, the current file kept; a file that cannot be read,
**     or a switch past LS_INPUT_STACK levels, is the error
**     "lsSwitchInputFile: Cannot open file %s".
**   lsSwitchInputBack: at the end of the current input: true at the end
**     of the main file (the real end), else the file left comes back (its
**     name String current again, the finished one's released) and false.
**   lsCurrentInputName: the String naming the file being read, or none.
**   lsInputDepth: files left for the current one.
*/
void lsResetInputStack(void);
bool lsOpenMainInput(const char *path, uint32_t nameString);
void lsSwitchInputFile(uint32_t nameString);
bool lsSwitchInputBack(void);
uint32_t lsCurrentInputName(void);
uint32_t lsInputDepth(void);

#endif /* LS_LSINPUT_H */
