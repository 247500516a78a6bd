/*
** eflexer.h -- what the scanner of the configuration file hands its
** parser besides the token codes: the texts of names and strings, kept
** for the read (an index each).
*/
#ifndef EF_EFLEXER_H
#define EF_EFLEXER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ef/efconfig.h"

int eflex(void);
/* Keeps a text for the read; its index. */
uint32_t efKeepText(const char *text, size_t length);
/* The text of an index ("" for none). */
const char *efText(uint32_t index);

/*
** The include stack: what each open include hid (the including file's
** name and the line the include stands on); its input is kept by the
** scanner's saved states, in the same order.  Emptied at every read.
**   efPushInclude: the text (kept until its end is read) becomes the input
**     under the name, at line 1; false when EF_INCLUDE_DEPTH are open.
**   efPopInclude: back to the including file where it stopped; false when
**     no include is open.
*/
struct efIncludeEntry {
    std::string fileName; /* the file the include stands in */
    int32_t lineNo;       /* its line at the include */
};
struct efIncludeStackRec {
    efIncludeEntry entries[EF_INCLUDE_DEPTH];
    uint16_t depth; /* entries in use */
};
extern efIncludeStackRec efIncludeStack;
bool efPushInclude(std::unique_ptr<std::string> bytes, const char *fileName);
bool efPopInclude(void);

/*
** Scanner entries the reader does not use.
**   eflexClear: no input, the line count 0, the normal start condition.
**   eflexInput: the next character (pushed-back ones first), EOF at the
**     end; a line end counts a line.  eflexUnput pushes one back (a line
**     end uncounts); a push with no room left is the read error
**     "Push-back buffer overflow" (efReadError).
**   eflexSaveState: keeps the scanner's state and reads the bytes given
**     (the caller keeps them) from line 1; eflexRestoreState goes back to
**     the newest kept state (false when none is kept).
*/
void eflexClear(void);
int eflexInput(void);
void eflexUnput(int c);
void eflexSaveState(const uint8_t *bytes, uint32_t length);
bool eflexRestoreState(void);

#endif /* EF_EFLEXER_H */
