/*
** sqtest2.h -- the sequence test of the shift-register families: the
** design's sequence replayed set by set under simulated programming
** conditions, earlier sets counted as programmed.
*/
#ifndef SQ_SQTEST2_H
#define SQ_SQTEST2_H

#define SQ_TEST_PARTNERS 9 /* entries of the partner array (a set uses at most three) */

/*
** sq2TestSequence: true when every set passed; false when cancelled (the
** sequence undone) or an error unwound into the test.  A failing test
** shows the warning of its first failure only and ends the program with
** "sqTestSequence: Multi-bit sequence test failed".
*/
bool sq2TestSequence(void);

#endif /* SQ_SQTEST2_H */
