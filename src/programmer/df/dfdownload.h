/*
** dfdownload.h -- the data pieces of the programmer downloads: the
** run-length compression of shift data, the size of a link's download
** image, the counting and lookup of link groups, and the pattern words of
** the register checks.
**
** Compression writes pairs (gap, value): from position 0, each pair moves
** the position by gap and stores value there; a (255, 0) pair only moves it.
** An input without a non-zero byte is the single pair (0, 0).
*/
#ifndef DF_DFDOWNLOAD_H
#define DF_DFDOWNLOAD_H

#include <cstdint>
#include <vector>

/* Limits. */
#define DF_MAX_DOWNLOAD 65535u /* a download image must stay below it */
#define DF_MAX_GAP 255u        /* largest gap of one pair */

/*
** Compression into out (room for 2n bytes, cleared first); the number of
** bytes written.
**   dfCompressBytes: the pairs of the non-zero bytes.
**   dfCompressLinkData, dfCompressColData: the same over a Link or Col
**     record's Data.
**   dfCompressChanges: a pair where a byte differs from the last value
**     emitted (from 0); the filler is (255, that value) and an input
**     without change gives (0, its last byte).
*/
uint16_t dfCompressBytes(const uint8_t *in, uint32_t n, uint8_t *out);
uint16_t dfCompressLinkData(uint32_t linkRecord, uint8_t *out);
uint16_t dfCompressColData(uint32_t col, uint8_t *out);
uint16_t dfCompressChanges(const uint8_t *in, uint32_t n, uint8_t *out);

/*
** dfDownloadSize: the image's total n + 2W + 4 + 2m for n compressed bytes,
** W control bytes and the record's misc count m; a total of 65535 or more
** ends the program.
*/
uint32_t dfDownloadSize(uint16_t compressed, uint8_t controlBytes, uint32_t linkRecord);

/*
** Link groups of the design's program-link list (a link and its
** NumMultiBit followers are one group).
**   dfNumLinkGroups, dfNumLinkGroupsFrom: groups of the list, from its
**     first link or from link.
**   dfFindLinkInPart: the first program link whose name matches ignoring
**     case (found set); none when the list ends or the cancel query
**     answers yes after a link that does not match.
*/
uint32_t dfNumLinkGroups(void);
uint32_t dfNumLinkGroupsFrom(uint32_t link);
uint32_t dfFindLinkInPart(const char *name, bool *found);

/*
** Register checks.
**   dfRegisterPattern: length words, bit register set in the even
**     positions.
**   dfShiftWordBytes: a word as bytes bytes, least significant first ("DF1603:
**     Shift byte size %d is not supported." for other than 1 to 3).
*/
void dfRegisterPattern(uint8_t reg, uint16_t length, std::vector<uint32_t> &words);
void dfShiftWordBytes(uint32_t word, uint8_t bytes, uint8_t *out);

#endif /* DF_DFDOWNLOAD_H */
