/*
** dfdownload.cpp -- data pieces of the programmer downloads.
*/
#include "df/dfdownload.h"

#include <cstring>
#include <strings.h>

#include "db/dblink.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dflinks.h"
#include "df/dfrecords.h"

/*
** Compression.
*/

uint16_t dfCompressBytes(const uint8_t *in, uint32_t n, uint8_t *out)
{
    memset(out, 0, 2 * (size_t)n);
    uint32_t last = 0, k = 0;
    for (uint32_t i = 0; i < n; i++) {
        if (in[i] == 0) continue;
        // A gap of exactly 255 still fits one pair; only a longer one is split. Non-zero bytes a
        // at 0 and b at 300 give (0, a), (255, 0), (45, b). Zeros after the last non-zero byte
        // give no pair.
        while (i - last > DF_MAX_GAP) {
            out[k++] = DF_MAX_GAP;
            out[k++] = 0;
            last += DF_MAX_GAP;
        }
        out[k++] = (uint8_t)(i - last);
        out[k++] = in[i];
        last = i;
    }
    if (k == 0) out[k++] = 0, out[k++] = 0;
    return (uint16_t)k;
}

uint16_t dfCompressLinkData(uint32_t linkRecord, uint8_t *out)
{
    return dfCompressBytes(dfLinkData(linkRecord), dfLink_DataLen[linkRecord], out);
}

uint16_t dfCompressColData(uint32_t col, uint8_t *out) { return dfCompressBytes(dfColData(col), dfCol_DataLen[col], out); }

uint16_t dfCompressChanges(const uint8_t *in, uint32_t n, uint8_t *out)
{
    memset(out, 0, 2 * (size_t)n);
    uint32_t last = 0, k = 0;
    uint8_t previous = 0;
    for (uint32_t i = 0; i < n; i++) {
        if (in[i] == previous) continue;
        while (i - last > DF_MAX_GAP) {
            out[k++] = DF_MAX_GAP;
            // The filler repeats the value in force, since a 0 here would read as a change.
            out[k++] = previous;
            last += DF_MAX_GAP;
        }
        out[k++] = (uint8_t)(i - last);
        out[k++] = in[i];
        previous = in[i];
        last = i;
    }
    // No pair so far means that every byte was 0, the starting value; the test of n keeps an empty
    // input from being indexed.
    if (k == 0) out[k++] = 0, out[k++] = n ? in[n - 1] : 0;
    return (uint16_t)k;
}

uint32_t dfDownloadSize(uint16_t compressed, uint8_t controlBytes, uint32_t linkRecord)
{
    uint32_t misc = linkRecord == DF_NONE ? DF_NONE : dfLink_fMisc[linkRecord];
    // A record without misc adds nothing. With 100 compressed bytes, 3 control bytes and m = 2 the
    // total is 100 + 6 + 4 + 4 = 114.
    uint32_t m = misc == DF_NONE ? 0 : dfMisc_Head[misc];
    uint32_t total = compressed + 2u * controlBytes + 4u + 2u * m;
    if (total >= DF_MAX_DOWNLOAD) utExit("DFxxxx:  Total data size of %d is to large to download.", (int)total);
    return total;
}

/*
** Link groups.
*/

uint32_t dfNumLinkGroupsFrom(uint32_t link)
{
    uint32_t n = 0;
    // Either end mark stops the count, so a link of DF_NONE gives 0.
    for (uint32_t l = link; l != DF_NONE && l != db0Link; l = dfNextProgLink(l)) n++;
    return n;
}

uint32_t dfNumLinkGroups(void)
{
    return dbtDesignExists(dbDesign) ? dfNumLinkGroupsFrom(dbfDesignProgLink(dbDesign)) : 0;
}

uint32_t dfFindLinkInPart(const char *name, bool *found)
{
    *found = false;
    if (!dbtDesignExists(dbDesign)) return DF_NONE;
    // Steps link by link, not by group as dfNumLinkGroupsFrom does, so a follower's name can match
    // too.
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) {
        if (strcasecmp(dbgLinkName(l), name) == 0) {
            *found = true;
            return l;
        }
        // A cancel leaves found false, the same answer as for a name that is not there.
        if (dfCheckCancel()) return DF_NONE;
    }
    return DF_NONE;
}

/*
** Register checks.
*/

void dfRegisterPattern(uint8_t reg, uint16_t length, std::vector<uint32_t> &words)
{
    words.assign(length, 0);
    // A shift by 32 or more is undefined, so such a reg gives all zeros; reg 3 with length 4 gives
    // 8, 0, 8, 0.
    uint32_t bit = reg < 32 ? 1u << reg : 0;
    for (uint16_t p = 0; p < length; p += 2) words[p] = bit;
}

void dfShiftWordBytes(uint32_t word, uint8_t bytes, uint8_t *out)
{
    if (bytes < 1 || bytes > 3) utExit("DF1603:  Shift byte size %d is not supported.", (int)bytes);
    for (uint8_t k = 0; k < bytes; k++) out[k] = (uint8_t)(word >> (8 * k));
}
