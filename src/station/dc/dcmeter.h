/*
** dcmeter.h -- the percentage meter and the progress window's state,
** without widgets.
**
** The meter keeps a range, the last position, the shown percentage and
** the step, the least move of the position that lets it redraw; the
** widget that shows it draws the percentage text and the filled part
** this module computes.  The progress window adds its message line, a
** cancel flag and the frame of its stopwatch animation.
*/
#ifndef DC_DCMETER_H
#define DC_DCMETER_H

#include <cstdint>
#include <string>

/* Fill directions of a meter. */
enum dcMeterDirection {
    DC_METER_LEFT_RIGHT = 0, /* fills from left to right */
    DC_METER_BOTTOM_TOP = 1, /* from bottom to top */
    DC_METER_RIGHT_LEFT = 2, /* from right to left */
    DC_METER_TOP_BOTTOM = 3, /* from top to bottom */
    DC_METER_BLANK = 4       /* draws nothing */
};

struct dcMeterState {
    uint32_t range = 100;   /* value that means 100 % */
    uint32_t position = 0;  /* last position set */
    uint32_t percent = 0;   /* shown percentage, 0 to 100 */
    uint32_t step = 1;      /* smallest change of position that redraws */
    uint32_t direction = 0; /* dcMeterDirection */
};

/* Stores the position and percentage; true when the meter must redraw
   (a move of more than the step that changes the percentage, or a
   position at or past the range).  Position 0 is drawn without counting
   as a redraw. */
bool dcMeterSetPos(dcMeterState &meter, uint32_t pos);
/* "%d%%" of the percentage, empty with a range of 0. */
std::string dcMeterText(const dcMeterState &meter);

/* The filled part of a meter in a rectangle: the rest of the rectangle is
   the unfilled part.  An unknown direction ends the program (DC0800). */
struct dcMeterRect {
    int left, top, right, bottom;
};
dcMeterRect dcMeterFill(const dcMeterState &meter, dcMeterRect client);

/*
** The progress window.  Setting a text clears a pending cancel; a redraw
** of the meter advances the stopwatch, whose frame (0 to 6) all progress
** windows share.  dcProgressCancel: a cancellable window asks "Are you
** sure you want to cancel?" first; true when the cancel was taken.
*/
#define DC_WATCH_FRAMES 7 /* frames of the stopwatch bitmap */
#define DC_WATCH_WIDTH 21 /* pixels of one frame */
#define DC_WATCH_HEIGHT 23

struct dcProgressState {
    dcMeterState meter; /* the percentage meter */
    std::string text;   /* the message line */
    uint8_t cancel = 0; /* 1 after a confirmed cancel */
    uint32_t cancellable = 1; /* 1: Cancel asks first and is shown */
};
extern int dcWatchFrame;

void dcProgressSetText(dcProgressState &progress, const char *text);
bool dcProgressSetPos(dcProgressState &progress, uint32_t pos);
uint32_t dcProgressPercent(const dcProgressState &progress);
bool dcProgressCancel(dcProgressState &progress);

#endif /* DC_DCMETER_H */
