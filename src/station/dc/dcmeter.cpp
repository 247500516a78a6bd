/*
** dcmeter.cpp -- meter and progress state (dcmeter.h).
*/
#include "dc/dcmeter.h"

#include "dd/ddrutil.h"

// Computes the meter's percentage, text and filled rectangle, and keeps the progress state around
// it, without drawing anything. A new position passes through dcProgressSetPos to dcMeterSetPos,
// whose answer tells the caller whether to repaint and also advances the shared dcWatchFrame.
int dcWatchFrame = 0;

bool dcMeterSetPos(dcMeterState &meter, uint32_t pos)
{
    uint32_t oldPercent = meter.range ? meter.percent : 0;
    uint32_t newPercent = meter.range ? (uint32_t)((uint64_t)pos * 100 / meter.range) : 0;
    // The move is measured from the position the stored percentage stands for, not from the last
    // position. With range 200, 10 % and step 1 that is 20: position 21 does not redraw, 22 does,
    // as 11 %.
    uint32_t at = (uint32_t)((uint64_t)meter.percent * meter.range / 100);
    uint32_t distance = pos > at ? pos - at : at - pos;
    bool moved = distance > meter.step && newPercent != oldPercent;
    // With a range of 0 this is true for any position.
    bool redraw = moved || pos >= meter.range;
    meter.position = pos;
    meter.percent = pos > meter.range ? 100 : newPercent;
    return redraw;
}

std::string dcMeterText(const dcMeterState &meter)
{
    if (meter.range == 0) return "";
    char text[16];
    utSnprintf(text, sizeof text, "%d%%", (int)meter.percent);
    return text;
}

dcMeterRect dcMeterFill(const dcMeterState &meter, dcMeterRect r)
{
    uint32_t percent = meter.range ? meter.percent : 0;
    uint32_t width = (uint32_t)(r.right - r.left), height = (uint32_t)(r.bottom - r.top);
    dcMeterRect fill = r;
    switch (meter.direction) {
    case DC_METER_LEFT_RIGHT: fill.right = r.left + (int)(width * percent / 100); break;
    case DC_METER_BOTTOM_TOP: fill.top = r.bottom - (int)(height * percent / 100); break;
    // From left 0 to right 200 at 25 %, the fill starts at 150.
    case DC_METER_RIGHT_LEFT: fill.left = r.right - (int)(width * percent / 100); break;
    case DC_METER_TOP_BOTTOM: fill.bottom = r.top + (int)(height * percent / 100); break;
    case DC_METER_BLANK: fill.right = r.left; fill.bottom = r.top; break;
    default: utExit("DC0800:  Unknow meter direction 0x%X", meter.direction);
    }
    return fill;
}

void dcProgressSetText(dcProgressState &progress, const char *text)
{
    progress.cancel = 0;
    progress.text = text ? text : "";
}

bool dcProgressSetPos(dcProgressState &progress, uint32_t pos)
{
    bool redrew = dcMeterSetPos(progress.meter, pos);
    if (redrew) dcWatchFrame = (dcWatchFrame + 1) % DC_WATCH_FRAMES;
    return redrew;
}

uint32_t dcProgressPercent(const dcProgressState &progress)
{
    return progress.meter.range ? progress.meter.percent : 0;
}

bool dcProgressCancel(dcProgressState &progress)
{
    // A window that is not cancellable takes the cancel without asking.
    if (progress.cancellable && !utMessageYesNo("Are you sure you want to cancel?")) return false;
    progress.cancel = 1;
    return true;
}
