/*
** dfsiglayout.h -- the field layouts of the silicon signature: for each of
** the 20 fields its first signature position and its width in positions (a
** width of 0: the field is absent and reads as 0).  Two layouts exist: A,
** written and read on the shift-register families, and B, on the first
** family.  The layout in force is engine-wide; the signature generators
** select theirs when they run, and A is in force at start-up.
*/
#ifndef DF_DFSIGLAYOUT_H
#define DF_DFSIGLAYOUT_H

#include <cstdint>

/* Layouts and the size of a layout table. */
#define DF_SIG_LAYOUT_A 0   /* shift-register families */
#define DF_SIG_LAYOUT_B 1   /* first family */
#define DF_SIG_NUM_FIELDS 20 /* fields 0 to 19 */

/*
** dfSelectSilSigLayout: puts the layout in force; dfSilSigLayout: the one
** in force.  dfSilSigFieldStart, dfSilSigFieldWidth: the field's entry in
** the layout in force (0 and 0 for a field past 19).
*/
void dfSelectSilSigLayout(uint8_t layout);
uint8_t dfSilSigLayout(void);
uint16_t dfSilSigFieldStart(uint8_t field);
uint16_t dfSilSigFieldWidth(uint8_t field);

#endif /* DF_DFSIGLAYOUT_H */
