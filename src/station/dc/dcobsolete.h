/*
** dcobsolete.h -- the match of a design's first line against the list of
** obsolete features (torbelsig.ini).
**
** Lines before the first line holding "TORBELSIG" are ignored; each line
** after it, up to the first holding "END", is one entry (its line end cut
** off): a text that marks an obsolete feature when it occurs anywhere in
** the design's first line.  Entries of fewer than two characters never
** match; the last line counts without a line end too.  Lines are read
** with at most DC_OBSOLETE_LINE - 1 characters.
*/
#ifndef DC_DCOBSOLETE_H
#define DC_DCOBSOLETE_H

#include <cstdio>

#define DC_OBSOLETE_LINE 512 /* bytes of a line read from either file */

/* True when an entry of the list occurs in firstLine; entry (DC_OBSOLETE_LINE bytes) then holds it. */
bool dcFindObsoleteFeature(FILE *list, const char *firstLine, char *entry);

#endif /* DC_DCOBSOLETE_H */
