/*
** fwsort.h -- natural name order of the design report: a name splits into
** its text before the first digit, the value of that run of digits and the
** rest; names compare part by part.  The sorts return the ids of the
** package's pins and of the design's cells, nets and gates in that order.
*/
#ifndef FWREPORT_FWSORT_H
#define FWREPORT_FWSORT_H

#include <cstdint>

/*
** Compares.  fwSplitAtNumber: buffer gets the text before the first digit,
** *number the value of the digit run there (0 without one); returns the
** index after the run.  fwCompareText: with the length rule, the shorter
** of two texts of different length first; else utStrcmp.
** fwNaturalCompareBy: negative when a sorts first, 0 when equal.
*/
uint16_t fwSplitAtNumber(const char *name, char *buffer, int32_t *number);
int fwCompareText(const char *a, const char *b, bool lengthRule);
int fwNaturalCompareBy(const char *a, const char *b, bool lengthRule);
int fwNaturalCompare(const char *a, const char *b);

/*
** Sorts.  Each returns an array from utCalloc (the caller releases it with
** utFree) and its length in *count: pins and cells with the length rule,
** nets and gates without it.  The sort is a merge sort, which stays inside
** the array whatever the compare answers (the length rule makes the
** compare no order: A1B < A2 < AC < A1B).
*/
uint16_t *fwSortPins(uint16_t *count);
uint16_t *fwSortCells(uint16_t *count);
uint32_t *fwSortNets(uint32_t *count);
uint16_t *fwSortGates(uint16_t *count);

/*
** fwMergeSortIds: the ids in place by the compare of their names, for the
** sorts above and the tests.
*/
void fwMergeSortIds(uint32_t *ids, uint32_t count, int (*compare)(uint32_t a, uint32_t b));

#endif
