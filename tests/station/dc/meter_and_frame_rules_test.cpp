/*
** The meter's redraw rule and fill, the progress window's stopwatch, and
** the frame's rules: clock text, window placement line, tool-bar layout
** names, size from the font and the start view's picture.
*/
#include <gtest/gtest.h>

#include <vector>

#include "dc/dcframe.h"
#include "dc/dcmeter.h"
#include "testsupport.h"

namespace {

/* The positions given one by one that made the meter redraw. */
std::vector<uint32_t> redrawsOf(uint32_t range, uint32_t step, uint32_t stride, uint32_t last)
{
    dcMeterState m;
    m.range = range;
    m.step = step;
    std::vector<uint32_t> drawn;
    // A stride of 0 would never end this loop. Position 0 is fed in first, but neither case below
    // gets a redraw from it.
    for (uint32_t p = 0; p <= last; p += stride)
        if (dcMeterSetPos(m, p)) drawn.push_back(p);
    return drawn;
}

// A move of exactly one step is not enough to redraw; it must be larger, or reach the range. The
// distance is measured from the last position given, not the last one drawn: otherwise position 2
// would already redraw in the one-by-one run.
TEST(Meter, PositionsOneByOneRedrawOnlyAtTheRangeEveryOtherRedrawsEachTime)
{
    EXPECT_EQ(redrawsOf(100, 1, 1, 100), std::vector<uint32_t>{100});
    std::vector<uint32_t> even;
    for (uint32_t p = 2; p <= 100; p += 2) even.push_back(p);
    EXPECT_EQ(redrawsOf(100, 1, 2, 100), even);
}

TEST(Meter, PercentTextAndFillByDirection)
{
    dcMeterState m;
    m.range = 200;
    dcMeterSetPos(m, 50);
    EXPECT_EQ(dcMeterText(m), "25%");
    dcMeterRect r{0, 0, 100, 40};
    // Position 50 of 200 is 25%, so the bar covers 25 of 100 across or 10 of 40 down. The
    // direction picks the fixed edge: bottom to top keeps bottom 40 and moves top to 40 - 10 = 30.
    struct Case {
        uint32_t direction;
        dcMeterRect fill;
    } cases[] = {
        {DC_METER_LEFT_RIGHT, {0, 0, 25, 40}},
        {DC_METER_BOTTOM_TOP, {0, 30, 100, 40}},
        {DC_METER_RIGHT_LEFT, {75, 0, 100, 40}},
        {DC_METER_TOP_BOTTOM, {0, 0, 100, 10}},
        {DC_METER_BLANK, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        m.direction = c.direction;
        dcMeterRect f = dcMeterFill(m, r);
        EXPECT_EQ(f.left, c.fill.left) << c.direction;
        EXPECT_EQ(f.top, c.fill.top) << c.direction;
        EXPECT_EQ(f.right, c.fill.right) << c.direction;
        EXPECT_EQ(f.bottom, c.fill.bottom) << c.direction;
    }
    // A direction outside the known ones ends in the fatal exit, with the value printed in hex.
    m.direction = 9;
    EXPECT_UT_EXIT(dcMeterFill(m, r), "DC0800:  Unknow meter direction 0x9");
}

TEST(Meter, AboveTheRangeShowsFullAndRangeZeroShowsNothing)
{
    dcMeterState m;
    EXPECT_TRUE(dcMeterSetPos(m, 250));
    EXPECT_EQ(m.percent, 100u);
    // With range 0 there is no percentage to form: the text is empty, the percentage 0 and the
    // fill has no width.
    m.range = 0;
    dcMeterSetPos(m, 30);
    EXPECT_EQ(dcMeterText(m), "");
    dcProgressState p;
    p.meter = m;
    EXPECT_EQ(dcProgressPercent(p), 0u);
    dcMeterRect f = dcMeterFill(m, {0, 0, 100, 40});
    EXPECT_EQ(f.right, 0);
}

TEST(ProgressWindow, SixRedrawsShowFramesOneToSixTheSeventhFrameZero)
{
    dcProgressState p;
    // The frame counter is a global shared by all progress windows, so it must start from a known
    // value here.
    dcWatchFrame = 0;
    std::vector<int> frames;
    for (uint32_t pos = 10; pos <= 70; pos += 10) {
        ASSERT_TRUE(dcProgressSetPos(p, pos));
        frames.push_back(dcWatchFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    // From 70 to 71 is a single step, so nothing is redrawn and the stopwatch stays on its frame.
    EXPECT_FALSE(dcProgressSetPos(p, 71));
    EXPECT_EQ(dcWatchFrame, 0);
}

TEST(FrameRules, ClockTextIsTwelveHour)
{
    // Only hours above 12 are reduced, so 13 becomes 1; 12 stays 12 and is already PM, and hour 0
    // stays 0.
    struct Case {
        int h, m;
        const char *text;
    } cases[] = {{13, 5, "1:05 PM"}, {0, 7, "0:07 AM"}, {12, 0, "12:00 PM"}, {11, 59, "11:59 AM"},
                 {23, 30, "11:30 PM"}};
    for (const Case &c : cases) EXPECT_EQ(dcClockText(c.h, c.m), c.text);
}

TEST(FrameRules, WndPosVarsReadAndWritten)
{
    // An empty line gives the default placement, maximised. Otherwise missing or unreadable fields
    // become 0 and reading goes on, as 9 after the x shows. The last two fields are the minimised
    // and maximised flags; minimised wins when both are set.
    struct Case {
        const char *text;
        dcWndPos pos;
        dcShowState show;
    } cases[] = {
        {"", {10, 10, 500, 400, 0, 1}, DC_SHOW_MAXIMISED},
        {"22   40  822  640 0 0", {22, 40, 822, 640, 0, 0}, DC_SHOW_NORMAL},
        {"5 6 7 8 1 1", {5, 6, 7, 8, 1, 1}, DC_SHOW_MINIMISED},
        {" 5  6", {5, 6, 0, 0, 0, 0}, DC_SHOW_NORMAL},
        {"-4 x 9", {-4, 0, 9, 0, 0, 0}, DC_SHOW_NORMAL},
    };
    for (const Case &c : cases) {
        dcWndPos p = dcParseWndPos(c.text);
        EXPECT_EQ(dcFormatWndPos(p), dcFormatWndPos(c.pos)) << c.text;
        EXPECT_EQ(dcWndPosShowState(p), c.show) << c.text;
    }
    EXPECT_EQ(dcFormatWndPos({22, 40, 822, 640, 1, 1}), "22   40  822  640 1 1");
}

TEST(FrameRules, LayoutNamesAndSizeFromTheFont)
{
    EXPECT_STREQ(dcToolBarLayoutName(false, false), "StoredWin Compact");
    EXPECT_STREQ(dcToolBarLayoutName(true, false), "StoredWin Advanced");
    EXPECT_STREQ(dcToolBarLayoutName(false, true), "StoredWin Debug Compact");
    EXPECT_STREQ(dcToolBarLayoutName(true, true), "StoredWin Debug Advanced");
    EXPECT_EQ(dcLineHeight(13, 1, 3), 14);
    // The size is 105 widths by 44 lines, 6 * 105 = 630 and 14 * 44 = 616, centred: (1920 - 630) /
    // 2 = 645.
    dcFrameSize s = dcSizeToFont(14, 6, false, 1920, 1080);
    EXPECT_EQ(s.width, 630);
    EXPECT_EQ(s.height, 616);
    EXPECT_EQ(s.x, 645);
    EXPECT_EQ(s.y, 232);
    // The flag adds two lines, 14 * 46 = 644. The window is now larger than the screen, and the
    // negative offsets are held at 0.
    s = dcSizeToFont(14, 6, true, 600, 600);
    EXPECT_EQ(s.height, 644);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
}

TEST(FrameRules, StartPictureIsCentredAtEightyByFiftyPercent)
{
    // The margins are half of what is left over: (1000 - 800) / 2 = 100 and (600 - 300) / 2 = 150.
    dcRect r = dcStartPictureRect(0, 0, 1000, 600);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 300);
    r = dcStartPictureRect(0, 0, 0, 0);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
}

} // namespace
