/*
** dfmultibit.h -- the multi-bit link sets of the first family's largest
** part (part type 7) around sequencing.
**
** A multi-bit set is a design link whose NumMultiBit names the links that
** follow it in the program-link list and are programmed with it.  The
** engine cannot program a set holding a split link (a pass link, or a
** cross link that is neither a logic nor an input link and not a default
** link) in one go: dfSaveMultiBitSets keeps every link's count and
** splits such sets (four links into two pairs, three into a pair and a
** single link); dfRestoreMultiBitCounts gives every link its kept count
** back.  Both act only on part type 7 with a chip design.
*/
#ifndef DF_DFMULTIBIT_H
#define DF_DFMULTIBIT_H

void dfSaveMultiBitSets(void);
void dfRestoreMultiBitCounts(void);

#endif /* DF_DFMULTIBIT_H */
