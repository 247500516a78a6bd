/*
** lfmaster.h -- the master LOF set: every programmable link of the part
** (the all-links enumeration of the link lookup, not only the design's
** links) spread over part files of at most MasterLOFLinks links, each a
** complete LOF with its own header, sections and trailer, one link per LK
** object numbered from 1 in every file.
**
** With T links and L links a file the set has T / L + 1 files, the last
** holding T mod L (possibly none).  A MasterLOFLinks of 0 or less uses the
** default 500000.  The numbering goes on past 255 files; a part file is
** never written twice in one set.  Each part file is written whole through
** the replacing writer, like a single LOF.
*/
#ifndef LF_LFMASTER_H
#define LF_LFMASTER_H

#include <cstdint>
#include <string>

/* Longest chosen name a set is formed from (characters). */
#define LF_MASTER_NAME_LIMIT 247u

/*
** The set.
**   lfSaveMasterLof: every part file in turn; false when a file could not
**     be created, a trailer failed or the user aborted (files written
**     before stay whole).
**   lfWriteMasterLofHead: comments, header with QF linkCount and the first
**     four sections of one part file.
**   lfWriteMasterLinkObjects: up to count links from previous (none: the
**     first link of the enumeration) as LK1, LK2 ...; the link after the
**     last written, none at the end; aborted set when the user aborts.
**   lfMasterLofFileName: the chosen name cut at its first ".lof", then
**     "_", the number and ".lof"; false (with the warning "LFxxxx: Unable
**     to create new LOF file! File name is too long!\n") for a chosen name
**     of 247 characters or more.
*/
bool lfSaveMasterLof(const char *fileName);
bool lfWriteMasterLofHead(uint16_t file, uint32_t linkCount);
uint32_t lfWriteMasterLinkObjects(uint16_t file, uint32_t previousLink, uint32_t fileIndex, uint32_t count,
                                  bool *aborted);
bool lfMasterLofFileName(const char *fileName, std::string &partFileName, uint32_t number);

#endif /* LF_LFMASTER_H */
