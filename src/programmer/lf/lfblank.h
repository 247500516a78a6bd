/*
** lfblank.h -- the blank check of a LOF design: the blank-check objects of
** the file (one per column, in file order) go to the programmers through
** the blank-check exchange as they stand.
*/
#ifndef LF_LFBLANK_H
#define LF_LFBLANK_H

/*
** lfBlankCheck: column count the low byte of QE_TotalBlankCheck, DataLen
** QB x QS, control bytes QW x QT.  A file whose blank-check group is
** missing or holds fewer objects than that count is refused before
** anything is sent ("LF0106:  The LOF file holds %d of its %d blank-check
** columns.").  Otherwise as the chip form: the status read's result and
** the verdicts (22, 147, 146); completed (may be null) as for the chip
** form's dfBlankCheckDevice.
*/
bool lfBlankCheck(bool *completed = nullptr);

#endif /* LF_LFBLANK_H */
