/*
** view_layout_test.cpp -- the programming view's geometry without
** widgets: the extent and every control's place, the programmer panels
** along the bars, the label rows, the lamp rows and which socket a point
** on them selects, the panel captions and the reason field's texts.
*/
#include <gtest/gtest.h>

#include "dc/dcviewlayout.h"

namespace {

/* The whole layout for a font of 7-pixel chars and 17-pixel lines, with and without the debug rows. */
TEST(ViewLayout, ControlsSitWhereTheFontPutsThem)
{
    struct Case {
        int debugRows;
        dcViewRect extent;
        dcViewRect at[DC_VIEW_CONTROLS];
    } cases[] = {
        {0,
         {0, 0, 629, 644},
         {{7, 4, 595, 136},
          {7, 140, 595, 32},
          {7, 176, 294, 116},
          {308, 176, 294, 116},
          {7, 296, 294, 60},
          {308, 296, 294, 60},
          {7, 360, 595, 200},
          {7, 576, 105, 20},
          {7, 600, 273, 32},
          {397, 568, 98, 40}}},
        /* 663 pixels make 94 whole columns: the odd count splits the groups unevenly */
        {2,
         {0, 0, 663, 644},
         {{7, 4, 630, 136},
          {7, 140, 630, 32},
          {7, 176, 308, 116},
          {329, 176, 315, 116},
          {7, 296, 308, 60},
          {329, 296, 315, 60},
          {7, 360, 630, 200},
          {7, 576, 105, 20},
          {7, 600, 308, 32},
          {432, 568, 133, 40}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debugRows);
        dcViewRect extent = dcViewExtent(17, 7, c.debugRows);
        EXPECT_EQ(extent, c.extent);
        dcViewRect at[DC_VIEW_CONTROLS];
        dcViewLayout(7, 17, extent.width, at);
        for (int i = 0; i < DC_VIEW_CONTROLS; i++) EXPECT_EQ(at[i], c.at[i]) << "control " << i;
    }
}

TEST(ViewLayout, PanelsShareTheBarWithTheSparePixelsToTheFirstOnes)
{
    const dcViewRect upper = {7, 4, 595, 136}, lower = {7, 140, 595, 32};
    dcViewRect lamps[DC_VIEW_PANELS], captions[DC_VIEW_PANELS];
    dcViewPanels(upper, lower, lamps, captions);
    /* 587 / 8 = 73 with 3 left over: the first three gaps are a pixel wider */
    const int x[DC_VIEW_PANELS] = {8, 83, 158, 233, 307, 381, 455, 529, 603, 677};
    for (int k = 0; k < DC_VIEW_PANELS; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lamps[k], (dcViewRect{x[k], 6, 73, 132}));
        EXPECT_EQ(captions[k], (dcViewRect{x[k], 143, 73, 28}));
    }
    /* eight panels fill the bar; the last two lie past its right end */
    EXPECT_LE(lamps[7].x + lamps[7].width, upper.x + upper.width);
    EXPECT_GE(lamps[8].x, upper.x + upper.width);
}

TEST(ViewLayout, LabelRowsStepByTheLineHeightInsideThePanel)
{
    EXPECT_EQ(dcGroupLabelRect(0, 294, 17, 7), (dcViewRect{14, 17, 266, 17}));
    EXPECT_EQ(dcGroupLabelRect(4, 294, 17, 7), (dcViewRect{14, 85, 266, 17}));
}

TEST(LampColumn, RowsStartAtTheTopOrSitCentredForOneSocket)
{
    EXPECT_EQ(dcLampX(73), 4);
    /* four sockets: socket 3 at the top, 31 pixels apart */
    const int four[4] = {95, 64, 33, 2};
    for (int i = 0; i < 4; i++) EXPECT_EQ(dcLampRowTop(132, 4, i), four[i]) << i;
    EXPECT_EQ(dcLampRowTop(132, 2, 1), 2);
    EXPECT_EQ(dcLampRowTop(132, 2, 0), 33);
    EXPECT_EQ(dcLampRowTop(132, 1, 0), 59);
}

/* The hit test follows the drawn rows; the rows of pitch (H - 88)/3 + 21 it once used drift away from them. */
TEST(LampColumn, APointSelectsTheSocketWhoseLampIsDrawnThere)
{
    struct Case {
        int count, x, y, socket;
    } cases[] = {
        {4, 10, 2, 3},    /* top row's first pixel */
        {4, 10, 24, 3},   /* its last */
        {4, 10, 25, -1},  /* the gap below it */
        {4, 10, 33, 2},   /* drawn row of socket 2; the old rows had a gap here */
        {4, 40, 70, 1},   /* green lamp of socket 1 */
        {4, 10, 100, 0},  /* drawn row of socket 0, also between the old rows */
        {4, 10, 117, 0},
        {4, 10, 118, -1}, /* below the lowest row */
        {4, 3, 2, -1},    /* left of the lamps */
        {4, 69, 2, 3},    /* as far from the right edge as the lamps from the left */
        {4, 70, 2, -1},
        {4, -1, 2, -1},   /* outside the column */
        {4, 10, 132, -1},
        {1, 10, 59, 0},   /* one socket, centred */
        {1, 10, 58, -1},
        {1, 10, 82, -1},
        {0, 10, 2, -1},   /* an empty column */
    };
    for (const Case &c : cases)
        EXPECT_EQ(dcLampHit(73, 132, c.count, c.x, c.y), c.socket) << c.count << " sockets at " << c.x << "," << c.y;
}

TEST(PanelCaption, ShowsHardwareIdAndGangLetterUnlessGangIsZero)
{
    struct Case {
        uint32_t hwId;
        uint16_t gangId;
        const char *text;
    } cases[] = {{1234, 0, ""}, {0, 0, ""}, {1234, 2, "1234-B"}, {7, 1, "7-A"}, {65535, 8, "65535-H"}};
    for (const Case &c : cases) EXPECT_EQ(dcPanelCaption(c.hwId, c.gangId), c.text) << c.hwId << "/" << c.gangId;
}

TEST(ReasonField, KnowsTheFailuresItNamesAndNothingElse)
{
    EXPECT_STREQ(dcReasonFieldText(5), "Failed pre-verify");
    EXPECT_STREQ(dcReasonFieldText(36), "Failed Icc low");
    EXPECT_STREQ(dcReasonFieldText(22), "No part in socket");
    for (uint32_t code : {0u, 1u, 8u, 24u, 37u, 255u}) EXPECT_EQ(dcReasonFieldText(code), nullptr) << code;
}

} // namespace
