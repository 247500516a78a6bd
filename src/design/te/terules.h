/*
** terules.h -- configuration rules over the embedded-block options.
**
** A technology file of the embedded-block form states rules: named
** conditions over the bits of the block's options, each with a message
** and a severity.  The parser builds each rule into a Rule record whose
** expression is a tree of Op records (chip database, saved with the
** device); after every load teCheckConfigRules evaluates them against the
** options' current values, counts and marks the violated ones and tells
** the user.
*/
#ifndef TE_TERULES_H
#define TE_TERULES_H

#include <cstdint>

/*
** Operator types of an Op record (its Type field; saved in device files,
** so the numbers stay as they are).  A comparison has two literal
** operands of equal width; AND, OR and XOR two or more of any type.
*/
#define OP_GE 0  /* left >= right */
#define OP_GT 1  /* left > right */
#define OP_LE 2  /* left <= right */
#define OP_LT 3  /* left < right */
#define OP_NE 4  /* left != right */
#define OP_AND 5 /* every operand true */
#define OP_EQ 6  /* left == right */
#define OP_LIT 7 /* a literal: a constant or bits of an option */
#define OP_OR 8  /* any operand true */
#define OP_XOR 9 /* an odd number of operands true */

/*
** Builders (the parser's actions).
**   teBuildRule: a Rule over the expression, not violated.
**   teBuildLitOp: a literal; with nameSym none a constant, else the bits
**     high..low of the embedded-block option of that name (its default
**     value with isDefault); an unknown option is the error "Opt %s does
**     not exist".
**   teBuildCompareOp: a comparison of left and right; literals of unequal
**     width are a technology-file error.
**   teBuildLogicOp: AND, OR or XOR of left and right; a left operand of
**     the same type and not inverted takes right as one more operand, so a
**     chain of one operator is one flat operator.
**   teInvertOp: flips an operator's Inv (0 becomes 1, anything else 0).
*/
uint32_t teBuildRule(uint32_t expression, uint32_t nameSym, uint8_t isWarn, uint32_t textSym);
uint32_t teBuildLitOp(uint32_t nameSym, uint8_t isDefault, uint32_t constVal, uint16_t high, uint16_t low);
uint32_t teBuildCompareOp(uint32_t type, uint32_t left, uint32_t right);
uint32_t teBuildLogicOp(uint32_t type, uint32_t left, uint32_t right);
void teInvertOp(uint32_t op);

/*
** Constants written in binary: '0', '1' and '_' with at least one digit.
** teBinValue reads the digits from the start, skipping '_', up to the
** first other character; teCountBinDigits counts the digits (the width).
*/
bool teIsBinString(const char *text);
uint32_t teBinValue(const char *text);
uint32_t teCountBinDigits(const char *text);

/*
** Evaluation.  teLitOpValue: a constant's value, or the option bits
** HighIndex down to LowIndex, the bit at HighIndex most significant (only
** the bit at HighIndex when HighIndex is below LowIndex; the last 32 bits
** read remain).  calculateExp: the truth value of an operator tree (AND
** and OR stop at the deciding operand); an unknown type is an error
** ("te: calculateExp: unknown OP").  compareValues: one unsigned
** comparison ("te:compareValues: wrong op type" for another type).
*/
uint32_t teLitOpValue(uint32_t op);
bool calculateExp(uint32_t op);
bool compareValues(uint32_t type, uint32_t left, uint32_t right);

/*
** The check after a load.  Every rule is evaluated and its IsViolated
** set; the violated error and warning rules are counted into the two
** out-parameters.  When any rule is violated the user is told by mode:
** 1 the violated error rules, 2 the violated warning rules (each a line
** "\n%s: %s." of name and text, backslashes made line breaks, a line that
** would bring the text to 512 characters left out), 3 the summary, 4 the
** summary with a pointer to the configuration tool; 0 or above 4 nothing.
** Always true.
*/
bool teCheckConfigRules(uint32_t mode, uint32_t *errors, uint32_t *warnings);

/* Logs an operator tree, one line per operator, indented by its depth. */
void tePrintOp(uint32_t op, uint32_t depth);

#endif /* TE_TERULES_H */
