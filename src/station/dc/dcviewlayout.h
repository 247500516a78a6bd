/*
** dcviewlayout.h -- the programming view's geometry and display rules
** without widgets: the view's extent, where each child control sits, the
** programmer panels along the two bars, the label rows of a group panel,
** the lamp rows of a socket column and which socket a point hits, the
** caption of a programmer panel and the failure text of the reason field.
**
** All sizes are pixels of the view; the widget code only places what
** these functions compute, so the numbers are tested here by tables.
*/
#ifndef DC_DCVIEWLAYOUT_H
#define DC_DCVIEWLAYOUT_H

#include <cstdint>
#include <string>

/* A control's place: left, top, width, height. */
struct dcViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const dcViewRect &) const = default;
};

/* The child controls the view lays out, in their order of creation. */
enum dcViewControl {
    DC_VIEW_UPPER_BAR,  /* frame behind the lamp panels (id 111) */
    DC_VIEW_LOWER_BAR,  /* frame behind the caption panels (id 110) */
    DC_VIEW_SSI_GROUP,  /* "Selected Socket Info" (id 101) */
    DC_VIEW_DSSI_GROUP, /* "Device Silicon Signature Info" (id 102) */
    DC_VIEW_DI_GROUP,   /* "Device Info" (id 103) */
    DC_VIEW_PY_GROUP,   /* "Programmer Yield" (id 105) */
    DC_VIEW_SCREEN_LOG, /* the screen log (id 104) */
    DC_VIEW_COMPLETION, /* the caption "Completion:" (id 108) */
    DC_VIEW_METER,      /* the completion meter (id 106) */
    DC_VIEW_REASON,     /* the failure-reason field (id 143) */
    DC_VIEW_CONTROLS
};

/* Control ids of the view's children. */
#define DC_VIEW_ID_SSI 101          /* Selected Socket Info */
#define DC_VIEW_ID_DSSI 102         /* Device Silicon Signature Info */
#define DC_VIEW_ID_DI 103           /* Device Info */
#define DC_VIEW_ID_SCREEN_LOG 104   /* screen log */
#define DC_VIEW_ID_PY 105           /* Programmer Yield */
#define DC_VIEW_ID_METER 106        /* completion meter */
#define DC_VIEW_ID_COMPLETION 108   /* "Completion:" */
#define DC_VIEW_ID_LOWER_BAR 110    /* lower bar */
#define DC_VIEW_ID_UPPER_BAR 111    /* upper bar */
#define DC_VIEW_ID_LAMPS 141        /* lamp column of panel k: 141 + k */
#define DC_VIEW_ID_CAPTION 142      /* caption of panel k: 142 + k */
#define DC_VIEW_ID_REASON 143       /* failure-reason field */

#define DC_VIEW_PANELS 10 /* programmer panels; eight fit the bars */
#define DC_LAMP_SIZE 23   /* a lamp image cell is 23 x 23 pixels */

/*
** The view.
**   dcViewExtent: width = lineHeight x (37 + debugRows), height =
**     charWidth x 92 (the two measures are crossed as the view always had
**     them).
**   dcViewLayout: every control's place for the frame's char width and
**     line height and the extent's width; out[DC_VIEW_CONTROLS].
**   dcViewPanels: the ten lamp panels inside the upper bar and the ten
**     caption panels inside the lower bar (view coordinates).
**   dcGroupLabelRect: label row i of a group panel of the given width, in
**     the panel's coordinates (h line height, w char width).
*/
dcViewRect dcViewExtent(int lineHeight, int charWidth, int debugRows);
void dcViewLayout(int charWidth, int lineHeight, int extentWidth, dcViewRect out[DC_VIEW_CONTROLS]);
void dcViewPanels(const dcViewRect &upper, const dcViewRect &lower, dcViewRect lamps[DC_VIEW_PANELS],
                  dcViewRect captions[DC_VIEW_PANELS]);
dcViewRect dcGroupLabelRect(int i, int panelWidth, int lineHeight, int charWidth);

/*
** A lamp column of width W and height H with count sockets.
**   dcLampX: left of the red lamps (the green ones are W/2 - 4 further).
**   dcLampRowTop: top of socket i's row; socket 0 is the lowest.
**   dcLampHit: the socket whose drawn row holds (x, y), -1 for none: the
**     point must lie in the column and between the lamps' left edge and
**     as far from the right; a row covers the 23 pixels of its lamps.
*/
int dcLampX(int width);
int dcLampRowTop(int height, int count, int i);
int dcLampHit(int width, int height, int count, int x, int y);

/* The caption of a programmer panel: "%d-%c" of the hardware id and the
   gang letter (1 is 'A'); empty for gang id 0. */
std::string dcPanelCaption(uint32_t hwId, uint16_t gangId);

/* The failure text the reason field keeps for a device result code; null
   when the code is none of its failures. */
const char *dcReasonFieldText(uint32_t code);

#endif /* DC_DCVIEWLAYOUT_H */
