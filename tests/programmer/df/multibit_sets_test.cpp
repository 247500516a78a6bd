/*
** multibit_sets_test.cpp -- the multi-bit link sets of part type 7 around
** sequencing: sets holding a link that cannot go with the others are
** split into pairs, and every count comes back afterwards.
*/
#include <gtest/gtest.h>

#include <vector>

#include "df/dfmultibit.h"
#include "df/dfquery.h"
#include "partfixture.h"
#include "sq/sqlegacy.h"

class MultiBitSets : public PartFixture {
protected:
    void TearDown() override
    {
        sqLegacy.Links.clear();
        PartFixture::TearDown();
    }
};

TEST_F(MultiBitSets, SetsWithASplitLinkBecomePairsAndTheCountsComeBack)
{
    struct SetCase {
        std::vector<uint16_t> flags; /* the sequencer's flags of each link of the set */
        std::vector<uint16_t> after; /* each link's count after the split */
    };
    const SetCase sets[] = {
        {{0, 0, LK_PASS, 0}, {1, 0, 1, 0}},                    /* four links: two pairs */
        {{0, LK_CROSS, 0}, {1, 0, 0}},                         /* three: a pair and a single link */
        {{LK_CROSS | LK_LOGIC, 0, LK_CROSS | LK_INPUT}, {2, 0, 0}}, /* logic and input cross links go along */
        {{0, LK_CROSS | LK_CLKENABLE, 0}, {2, 0, 0}},          /* so does a default link */
        {{LK_PASS, 0}, {1, 0}},                                /* a pair stays a pair */
        {{0}, {0}},                                            /* a single link */
    };
    dbDesign_fProgLink[dbDesign] = dbDesign_lProgLink[dbDesign] = DF_NONE;
    std::vector<uint32_t> links;
    std::vector<uint16_t> before, after;
    for (const SetCase &c : sets) {
        for (size_t i = 0; i < c.flags.size(); i++) {
            uint32_t l = dbcLink();
            dbaDesignProgLink(dbDesign, l);
            uint16_t count = i == 0 ? (uint16_t)(c.flags.size() - 1) : 0;
            dbsLinkNumMultiBit(l, count);
            if (sqLegacy.Links.size() <= l) sqLegacy.Links.resize(l + 1, sqlLink{0, 0, SQL_NONE, SQL_NONE});
            sqLegacy.Links[l].Flags = c.flags[i];
            links.push_back(l);
            before.push_back(count);
            after.push_back(c.after[i]);
        }
    }
    auto counts = [&] {
        std::vector<uint16_t> v;
        for (uint32_t l : links) v.push_back(dbgLinkNumMultiBit(l));
        return v;
    };

    /* other part types keep their sets */
    ASSERT_NE(dfPartBaseType(), 7u);
    dfSaveMultiBitSets();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(dfPT_.MultiLinkFirst, DF_NONE);

    dbsPartType(dbPart, 7);
    dfSaveMultiBitSets();
    EXPECT_EQ(counts(), after);
    dfRestoreMultiBitCounts();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(dfPT_.MultiLinkFirst, DF_NONE) << "the kept counts are released";
}
