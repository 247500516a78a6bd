/*
** dcviewlayout.cpp -- the programming view's geometry and display rules
** (dcviewlayout.h).
*/
#include "dc/dcviewlayout.h"

#include <cstdio>

// Computes the view's rectangles, lamp positions and short texts from its arguments alone, keeping
// no state between calls. The bars that dcViewLayout places are the kind of input dcViewPanels
// divides into panels. dcLampHit takes its positions from dcLampX and dcLampRowTop, so a change to
// either moves the hit areas too. The arithmetic is in integers, and the order of divisions
// decides where pixels are dropped.
dcViewRect dcViewExtent(int lineHeight, int charWidth, int debugRows)
{
    return {0, 0, lineHeight * (37 + debugRows), charWidth * 92};
}

void dcViewLayout(int charWidth, int lineHeight, int extentWidth, dcViewRect out[DC_VIEW_CONTROLS])
{
    // Vertical places are multiples of a quarter line, rounded down: line heights 16 and 18 both
    // give q = 4.
    const int cx = charWidth, q = lineHeight / 4;
    // The width in whole characters; the test avoids dividing by a zero char width.
    const int W = cx > 0 ? extentWidth / cx : 0;
    out[DC_VIEW_UPPER_BAR] = {cx, q, (W - 4) * cx, 34 * q};
    out[DC_VIEW_LOWER_BAR] = {cx, 35 * q, (W - 4) * cx, 8 * q};
    // Halving before multiplying keeps the columns on whole characters. With W = 92 the left group
    // covers characters 1 to 44 and the right one starts at 46.
    out[DC_VIEW_SSI_GROUP] = {cx, 44 * q, (W - 5) / 2 * cx, 29 * q};
    out[DC_VIEW_DSSI_GROUP] = {W / 2 * cx, 44 * q, (W - 4) / 2 * cx, 29 * q};
    out[DC_VIEW_DI_GROUP] = {cx, 74 * q, (W - 5) / 2 * cx, 15 * q};
    out[DC_VIEW_PY_GROUP] = {W / 2 * cx, 74 * q, (W - 4) / 2 * cx, 15 * q};
    out[DC_VIEW_SCREEN_LOG] = {cx, 90 * q, (W - 4) * cx, 50 * q};
    out[DC_VIEW_COMPLETION] = {cx, 144 * q, 15 * cx, 5 * q};
    out[DC_VIEW_METER] = {cx, 150 * q, (W - 50) * cx, 8 * q};
    // The 40 is in pixels, not characters: W = 92 and cx = 8 give x = 40 + 54 * 8 = 472.
    out[DC_VIEW_REASON] = {40 + (W - 38) * cx, 142 * q, (W - 75) * cx, 10 * q};
}

void dcViewPanels(const dcViewRect &upper, const dcViewRect &lower, dcViewRect lamps[DC_VIEW_PANELS],
                  dcViewRect captions[DC_VIEW_PANELS])
{
    // The remainder r widens the first r steps by one pixel, not the panels. A bar 813 wide gives
    // w = 100 and r = 5: five steps of 102, then steps of 101. Panels 8 and 9 start beyond the
    // bar's right edge.
    const int w = (upper.width - 8) / 8, r = (upper.width - 8) % 8;
    const int w2 = (lower.width - 8) / 8, r2 = (lower.width - 8) % 8;
    int x = upper.x + 1, x2 = lower.x + 1;
    for (int k = 0; k < DC_VIEW_PANELS; k++) {
        lamps[k] = {x, upper.y + 2, w, upper.height - 4};
        captions[k] = {x2, lower.y + 3, w2, lower.height - 4};
        x += w + 1 + (k < r ? 1 : 0);
        x2 += w2 + 1 + (k < r2 ? 1 : 0);
    }
}

dcViewRect dcGroupLabelRect(int i, int panelWidth, int lineHeight, int charWidth)
{
    const int left = 2 * charWidth, top = lineHeight + i * lineHeight;
    return {left, top, panelWidth - 2 * charWidth - left, lineHeight};
}

int dcLampX(int width) { return width / 9 - width / 18; }

int dcLampRowTop(int height, int count, int i)
{
    const int y0 = count < 2 ? (height - 13) / 2 : 2;
    // Rows are height / 4 - 2 apart. For height 100 and four sockets, socket 3 is at 2 and socket
    // 0 at 2 + 23 * 3 = 71.
    return y0 + (height / 4 - 2) * (count - 1 - i);
}

int dcLampHit(int width, int height, int count, int x, int y)
{
    const int x0 = dcLampX(width);
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    if (x < x0 || x > width - x0) return -1;
    /* the rows as they are drawn, top row first: socket count - 1 is at the top */
    for (int k = 0; k < count; k++) {
        // dcLampRowTop reverses the index again, so k = 0 tests the top row. Where rows overlap,
        // below height 100, the upper one wins.
        const int top = dcLampRowTop(height, count, count - 1 - k);
        if (y >= top && y < top + DC_LAMP_SIZE) return count - 1 - k;
    }
    return -1;
}

std::string dcPanelCaption(uint32_t hwId, uint16_t gangId)
{
    if (gangId == 0) return "";
    char text[32];
    // Hardware id 3 with gang id 2 gives "3-B".
    snprintf(text, sizeof text, "%d-%c", (int)hwId, (char)(64 + gangId));
    return text;
}

/* The failures the reason field names, by device result code. */
static const struct {
    uint32_t code;    /* device result code */
    const char *text; /* the field's failure text */
} dcReasonFieldRows[] = {
    {5, "Failed pre-verify"},
    {6, "Failed programmed Icc"},
    {7, "Failed post-verify"},
    {10, "Failed programming"},
    {22, "No part in socket"},
    {23, "Part in wrong"},
    {25, "Failed pre-silicon signature"},
    {32, "Failed silicon signature"},
    {33, "Failed post-silicon signature"},
    {35, "Failed Icc high"},
    {36, "Failed Icc low"},
};

const char *dcReasonFieldText(uint32_t code)
{
    for (const auto &row : dcReasonFieldRows)
        if (row.code == code) return row.text;
    return nullptr;
}
