/*
** half_column_links_test.cpp -- the links of one half of a vertical channel
** on FNX6A10, whose only link site is the adjacency of H0's and V0's
** bundles (two wires each, both spanning crossing channels 0 and 1).  With
** two horizontal channels H/2 is 1: V0's bundle lies in both halves, H0's
** bundle is a row bundle of the top half only.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dblink.h"
#include "df/dflinknames.h"
#include "linkfixture.h"

using HalfColumn = LinkFixture;

TEST_F(HalfColumn, CandidatesAreTheColumnsBundlesThenTheRowBundlesOfTheHalf)
{
    dfInfo_SqInit[dfCurrentInfo()] = 1;
    struct Case {
        const char *what;
        bool top, passOnly;
        uint32_t links, existing; /* links, and how many were the design's (xD) */
    };
    const Case cases[] = {
        {"top: the site from V0's bundle, then again from H0's", true, false, 8, 2},
        {"bottom: from V0's bundle only", false, false, 4, 1},
        {"pass sites only: none on this part", true, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool existed = false;
        uint32_t links = 0, existing = 0;
        std::vector<std::string> names;
        for (uint32_t l = dfNextHalfColumnLink(DF_NONE, dbIndexedVChans[0], c.top, c.passOnly, &existed); l != DF_NONE;
             l = dfNextHalfColumnLink(l, dbIndexedVChans[0], c.top, c.passOnly, &existed)) {
            links++;
            if (existed) existing++;
            names.push_back(dbgLinkName(l));
        }
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(existing, c.existing);
        if (links == 4) {
            /* every pair of V0's wires with H0's, in bundle order */
            EXPECT_EQ(names, (std::vector<std::string>{"X/V. 0. 1/H. 0. 1", "X/V. 0. 1/H. 0. 0", "X/V. 0. 0/H. 0. 1",
                                                       "X/V. 0. 0/H. 0. 0"}));
        }
    }
    EXPECT_EQ(dfInfo_LinkIsBogus[dfCurrentInfo()], 0) << "the last made-up link was released";
}
