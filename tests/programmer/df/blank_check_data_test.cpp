/*
** blank_check_data_test.cpp -- the blank-check column patterns of
** FNX6A10: each vertical channel with every horizontal channel switched
** on, into one column record each.
**
** Every horizontal track has a pass drained by bit t of hdrain (Id 0) and
** gated by hgate's (Id 1) bit; vertical track t by bit t of vdrain (Id 2),
** gated by vgate's (Id 3) bit.  V0 holds tracks 0-1, V1 2-3, and the
** longest register is 113 bits, so bit i lies in slice 112 - i.
*/
#include <gtest/gtest.h>

#include <vector>

#include "df/dfsigdata.h"
#include "linkfixture.h"

using BlankCheck = LinkFixture;

TEST_F(BlankCheck, EachColumnSwitchesOnItsChannelAndEveryHorizontalOne)
{
    dfBuildCols();
    dfGenBlankCheckBits();
    struct Case {
        const char *what;
        std::vector<std::pair<uint32_t, uint8_t>> slices;
    };
    const Case cases[] = {
        {"V0", {{109, 0x01}, {110, 0x01}, {111, 0x05}, {112, 0x0F}}},
        {"V1", {{109, 0x05}, {110, 0x05}, {111, 0x01}, {112, 0x0B}}},
    };
    uint32_t col = dfPT_.ColFirst;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(col, DF_NONE);
        std::vector<std::pair<uint32_t, uint8_t>> set;
        for (uint32_t k = 0; k < dfCol_DataLen[col]; k++)
            if (dfColData(col)[k]) set.emplace_back(k, dfColData(col)[k]);
        EXPECT_EQ(set, c.slices);
        /* horizontal registers hgate, vdrain, siggate and test7 get every control bit */
        EXPECT_EQ(bytes(dfColControlWord(col), dfCol_ControlWordLen[col]), (std::vector<uint8_t>{0xA6, 0xA6}));
        col = dfCol_nCol_[col];
    }
    EXPECT_EQ(col, DF_NONE);

    /* one column record fewer than vertical channels */
    dfFreeCols();
    dfBuildOneCol(dbIndexedVChans[0]);
    EXPECT_UT_EXIT(dfGenBlankCheckBits(), "DF0609:  Bad Col");
    dbsPartType(dbPart, 14);
    EXPECT_UT_EXIT(dfGenBlankCheckBits(), "DF0610:  Invalid part type 0xE");
}

TEST_F(BlankCheck, HalfColumnsTakeTheirRows)
{
    /* two horizontal channels: the top half of a column holds rows 0 and 1, the bottom row 1 */
    struct Case {
        const char *what;
        bool top;
        std::vector<std::pair<uint32_t, uint8_t>> slices;
    };
    const Case cases[] = {
        {"top of V0", true, {{109, 0x01}, {110, 0x01}, {111, 0x05}, {112, 0x0F}}},
        {"bottom of V0: H1's tracks 2 and 3 only", false, {{109, 0x01}, {110, 0x01}, {111, 0x04}, {112, 0x0E}}},
    };
    dfBuildOneCol(dbIndexedVChans[0]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dfGenHalfColumnData(dbIndexedVChans[0], 1, c.top);
        uint32_t col = dfPT_.ColFirst;
        std::vector<std::pair<uint32_t, uint8_t>> set;
        for (uint32_t k = 0; k < dfCol_DataLen[col]; k++)
            if (dfColData(col)[k]) set.emplace_back(k, dfColData(col)[k]);
        EXPECT_EQ(set, c.slices);
        EXPECT_EQ(bytes(dfColControlWord(col), dfCol_ControlWordLen[col]), (std::vector<uint8_t>{0xA6, 0xA6}));
    }
    dfFreeCols();
    EXPECT_UT_EXIT(dfGenHalfColumnData(dbIndexedVChans[0], 1, true), "DF0606:  Col does not exist.");
}
