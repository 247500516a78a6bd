/*
** dfmultibit.cpp -- multi-bit link sets around sequencing (dfmultibit.h).
*/
#include "df/dfmultibit.h"

#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "sq/sqlegacy.h"

#define DF_MULTIBIT_PART 7u /* the part type whose sets are split */

/* The bookkeeping applies: part type 7, a chip design, a current Info. */
static bool dfMultiBitPart(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && !dfInfo_LofFile[info] && dfPartBaseType() == DF_MULTIBIT_PART &&
           dbtDesignExists(dbDesign);
}

static uint32_t dfNextDesignLink(uint32_t link)
{
    return dbtLinkExists(link) ? dbnDesignProgLink(link) : DF_NONE;
}

/* A link that cannot be programmed inside a set, by the sequencer's flags of it. */
static bool dfIsSplitLink(uint32_t link)
{
    if (link >= sqLegacy.Links.size()) return false;
    uint16_t flags = sqLegacy.Links[link].Flags;
    if (flags & LK_PASS) return true;
    return (flags & LK_CROSS) && !(flags & (LK_LOGIC | LK_INPUT)) && !sqIsDefaultLink(link);
}

/* The link n places after link in the program-link list; none past its end. */
static uint32_t dfLinkAfter(uint32_t link, uint32_t n)
{
    for (uint32_t i = 0; i < n && link != DF_NONE; i++) link = dfNextDesignLink(link);
    return link != DF_NONE && dbtLinkExists(link) ? link : DF_NONE;
}

void dfSaveMultiBitSets(void)
{
    if (!dfMultiBitPart()) return;
    uint32_t first = dbfDesignProgLink(dbDesign);
    for (uint32_t link = first; link != DF_NONE && dbtLinkExists(link); link = dfNextDesignLink(link)) {
        uint32_t saved = dfNewMultiLink();
        dfMultiLink_DbLink[saved] = link;
        dfMultiLink_NumMultiBit[saved] = dbgLinkNumMultiBit(link);
    }
    for (uint32_t link = first; link != DF_NONE && dbtLinkExists(link);) {
        uint16_t n = dbgLinkNumMultiBit(link);
        bool split = false;
        for (uint32_t i = 0; n > 1 && i <= n && !split; i++) {
            uint32_t member = dfLinkAfter(link, i);
            split = member != DF_NONE && dfIsSplitLink(member);
        }
        if (!split) {
            link = dfLinkAfter(link, 1u + n);
        } else if (n == 3) {
            /* two pairs */
            dbsLinkNumMultiBit(link, 1);
            uint32_t second = dfLinkAfter(link, 2);
            if (second != DF_NONE) dbsLinkNumMultiBit(second, 1);
            link = dfLinkAfter(link, 4);
        } else {
            /* a pair and what follows it */
            dbsLinkNumMultiBit(link, 1);
            link = dfLinkAfter(link, 3);
        }
    }
}

void dfRestoreMultiBitCounts(void)
{
    if (!dfMultiBitPart()) return;
    for (uint32_t saved = dfPT_.MultiLinkFirst; saved != DF_NONE; saved = dfMultiLink_nMultiLink_[saved])
        if (dbtLinkExists(dfMultiLink_DbLink[saved]))
            dbsLinkNumMultiBit(dfMultiLink_DbLink[saved], dfMultiLink_NumMultiBit[saved]);
    dfFreeAllMultiLinks();
}
