/*
** palist.h -- the path lists of the search: appending with growth,
** sorting by delay, halving around the median, truncation, lookup,
** clearing, and the deletion of a path with its runs.
**
** The current path list (paCurrentPathList, pamarks.h) holds the paths of
** the last search in slot order; Paths slots are in use and every slot
** after them is none.  The max pass keeps the longest paths first, the min
** pass the shortest (paRunMode, padelay.h).
*/
#ifndef PA_PALIST_H
#define PA_PALIST_H

#include <cstdint>

/*
** The delay bound of the search in progress: halving the current list
** raises it (max pass) or lowers it (min pass) to the delay of the median.
*/
extern float paSearchBound;

/*
** List operations.
**   paAppendPath: the path into slot Paths; a full list is replaced by one
**     of twice its Size holding the same paths in order (the current list
**     follows), and the list in use is returned.  The assertion
**     "patPathListExists(pathlist) && patPathExists(path)" guards it.
**   paSortPaths: the current list by delay, the pass's better first.
**   paHalvePaths: the better half kept; the paths from index Paths / 2 on
**     deleted, Paths halved; on the current list the bound becomes the
**     delay of the median.
**   paTruncatePaths: the current list cut to n paths.
**   paPathIndex: the slot of the path in the list, or none.
**   paClearPathList: every path of the list deleted, Paths 0.
**   paDeletePath: every ZebNet naming the path forgets it, the runs of its
**     elements deleted (their elements detached), then the path with its
**     elements.
*/
uint32_t paAppendPath(uint32_t list, uint32_t path);
void paSortPaths(void);
void paHalvePaths(uint32_t list);
void paTruncatePaths(uint32_t n);
uint32_t paPathIndex(uint32_t list, uint32_t path);
void paClearPathList(uint32_t list);
void paDeletePath(uint32_t path);

#endif /* PA_PALIST_H */
