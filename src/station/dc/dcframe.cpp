/*
** dcframe.cpp -- frame and start-view rules without windows (dcframe.h).
*/
#include "dc/dcframe.h"

#include <cstdlib>

#include "dd/ddrutil.h"

std::string dcClockText(int hour, int minute)
{
    const char *suffix = hour >= 12 ? "PM" : "AM";
    // Only hours above 12 are reduced: 13 becomes 1, while 12 and 0 stay as they are.
    if (hour > 12) hour -= 12;
    char text[32];
    utSnprintf(text, sizeof text, "%i:%02i %s", hour, minute, suffix);
    return text;
}

dcWndPos dcParseWndPos(const char *text)
{
    // A null text is treated like an empty one.
    if (!text || !*text) return {10, 10, 500, 400, 0, 1};
    int v[6] = {};
    const char *p = text;
    // Stopping early leaves the rest at 0: "10 20" gives left 10, top 20 and four zeros. A word
    // that is no number also reads as 0 but still uses up its place.
    for (int &n : v) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) break;
        n = atoi(p);
        while (*p && *p != ' ' && *p != '\t') p++;
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::string dcFormatWndPos(const dcWndPos &pos)
{
    char text[UT_TEXT_SIZE];
    // The padding to four places may put several blanks between numbers, which dcParseWndPos skips
    // as one gap.
    utSnprintf(text, sizeof text, "%d %4d %4d %4d %d %d", pos.left, pos.top, pos.right,
               pos.bottom, pos.minimised, pos.maximised);
    return text;
}

dcShowState dcWndPosShowState(const dcWndPos &pos)
{
    // Minimised is tested first, since such a window may carry the maximised flag only for its
    // restore.
    if (pos.minimised) return DC_SHOW_MINIMISED;
    return pos.maximised ? DC_SHOW_MAXIMISED : DC_SHOW_NORMAL;
}

const char *dcToolBarLayoutName(bool advanced, bool debug)
{
    static const char *const names[2][2] = {{"StoredWin Compact", "StoredWin Advanced"},
                                            {"StoredWin Debug Compact", "StoredWin Debug Advanced"}};
    return names[debug ? 1 : 0][advanced ? 1 : 0];
}

int dcLineHeight(int height, int externalLeading, int internalLeading)
{
    return height + (externalLeading + internalLeading) / 3;
}

// With line height 16, character width 8 and no debug mode the frame is 840 by 704; on a 1024 by
// 768 screen it starts at (92, 32).
dcFrameSize dcSizeToFont(int lineHeight, int charWidth, bool debug, int screenWidth,
                         int screenHeight)
{
    int width = 105 * charWidth;
    int height = (44 + (debug ? 2 : 0)) * lineHeight;
    int x = screenWidth > width ? (screenWidth - width) / 2 : 0;
    int y = screenHeight > height ? (screenHeight - height) / 2 : 0;
    return {x, y, width, height};
}

dcRect dcStartPictureRect(int left, int top, int right, int bottom)
{
    // The edges are widened to double before subtracting, so the difference cannot overflow an
    // int. A client of 1000 by 600 at the origin gives an 800 by 300 picture at (100, 150).
    double width = ((double)right - left) * 0.8;
    double height = ((double)bottom - top) * 0.5;
    if (!(width > -2147483647.0 && width < 2147483647.0))
        utExit("DC0400:  x value of %f is too big", width);
    if (!(height > -2147483647.0 && height < 2147483647.0))
        utExit("DC0401:  y value of %f is too big", height);
    int w = (int)width, h = (int)height;
    return {(right + left) / 2 - w / 2, (bottom + top) / 2 - h / 2, w, h};
}
