/*
** tggrammar.h -- a tiny grammar on the shared scanner support, for tests.
**
**   # comment up to the line end
**   name = 12 ;  other = 3 ;
**
** Names are runs of lower-case letters, numbers runs of digits; blanks,
** tabs and line feeds separate them.  The scanner is tglex, the parser
** tgparse (fennic_grammar with the prefix tg); a token holds at most
** TG_LONGEST bytes, so tests reach the limits with short texts.
*/
#ifndef TESTS_DD_TGGRAMMAR_H
#define TESTS_DD_TGGRAMMAR_H

#include <string>
#include <utility>
#include <vector>

#include "dd/ddscan.h"

#define TG_LONGEST 15 /* longest token of the tiny scanner */

/* The scanner's support state and its line counter (from 0). */
extern utScanner tgScan;
extern int32_t tgLineNo;

/* Opens a text (kept by the caller) as the input, line 0. */
void tgOpen(const std::string &text);

/* Every name = number statement parsed so far, in order. */
extern std::vector<std::pair<std::string, int>> tgEntries;

/* The text of the last name token. */
extern std::string tgWord;

/* Token codes of the scanner (0 at the end), and the parser (0 when whole;
   a syntax error raises utError with the parser's text). */
int tglex(void);
int tgparse(void);

#endif /* TESTS_DD_TGGRAMMAR_H */
