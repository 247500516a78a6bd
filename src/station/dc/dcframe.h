/*
** dcframe.h -- the main frame's and the start view's rules that need no
** window: the clock pane's text, the window placement line WndPosVars,
** the names the tool-bar layouts are saved under, the frame's size from
** the font, and where the start view draws its picture.
*/
#ifndef DC_DCFRAME_H
#define DC_DCFRAME_H

#include <cstddef>
#include <cstdint>
#include <string>

/* The clock pane: "%i:%02i %s" of the 12-hour hour, the minute and AM/PM
   (midnight reads 0:mm AM, noon 12:mm PM). */
std::string dcClockText(int hour, int minute);

/*
** Window placement, "system"/"WndPosVars": "%d %4d %4d %4d %d %d" of the
** normal rectangle (left, top, right, bottom, screen pixels), minimised
** and maximised (0 or 1; for a minimised window whether it restores to
** maximised).  Read: six whole numbers separated by blanks, a missing one
** 0; an empty line gives (10, 10, 500, 400), not minimised, maximised.
*/
struct dcWndPos {
    int left, top, right, bottom; /* normal rectangle */
    int minimised;                /* 1: shown minimised */
    int maximised;                /* 1: maximised, or restores to maximised */
};
dcWndPos dcParseWndPos(const char *text);
std::string dcFormatWndPos(const dcWndPos &pos);

/* The show state a placement opens in, and back from the shown state. */
enum dcShowState {
    DC_SHOW_NORMAL = 1,    /* normal window */
    DC_SHOW_MINIMISED = 2, /* minimised */
    DC_SHOW_MAXIMISED = 3  /* maximised */
};
dcShowState dcWndPosShowState(const dcWndPos &pos);

/* The layout name of the installation's mode: "StoredWin" and
   "Compact"/"Advanced", with "Debug " before them in debug mode. */
const char *dcToolBarLayoutName(bool advanced, bool debug);

/*
** The frame's size from the application font: line height = height +
** (external + internal leading) / 3; width 105 average char widths,
** height (44 + debug rows) line heights, debug rows 2 in debug mode; the
** window centred on a screen larger than it, else at 0.
*/
struct dcFrameSize {
    int x, y, width, height;
};
int dcLineHeight(int height, int externalLeading, int internalLeading);
dcFrameSize dcSizeToFont(int lineHeight, int charWidth, bool debug, int screenWidth,
                         int screenHeight);

/*
** The start view's picture: 80 % of the client's width by 50 % of its
** height, centred.  A size outside the 32-bit range ends the program with
** DC0400 (width) or DC0401 (height).
*/
struct dcRect {
    int left, top, width, height;
};
dcRect dcStartPictureRect(int left, int top, int right, int bottom);

#endif /* DC_DCFRAME_H */
