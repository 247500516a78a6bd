/*
** dcabout.h -- the About box's texts without its window: the program's
** version, build time and copyright, the operating system, the
** installation, the data folder, the silicon-signature version in debug
** mode and the design tools the program works with.
**
** The window (app/gui) shows each text in the control of its id.
*/
#ifndef DC_DCABOUT_H
#define DC_DCABOUT_H

#include <string>
#include <vector>

/* The box and its controls: the template id and one text per control id. */
#define DC_IDD_ABOUT 100             /* the About box's template id for dcHost.runDialog */
#define DC_IDC_ABOUT_ICON 1025       /* the application's icon */
#define DC_IDC_ABOUT_VERSION 1021    /* GetAppVersionString */
#define DC_IDC_ABOUT_BUILD_TIME 1037 /* "Build Time:  " and the executable's modification time */
#define DC_IDC_ABOUT_COPYRIGHT 1035  /* GetAppCopyright */
#define DC_IDC_ABOUT_SYSTEM 1027     /* the operating system, "Unknown" when it cannot be asked */
#define DC_IDC_ABOUT_ZEB 1036        /* the ZEB installation text */
#define DC_IDC_ABOUT_INSTALL 1028    /* the installation text with " [Advanced]" or " [Compact]" */
#define DC_IDC_ABOUT_DATA_DIR 1026   /* the data folder, that of fenx.ini */
#define DC_IDC_ABOUT_SILSIG 1033     /* "Sil Sig Version:  " in debug mode, else empty */
#define DC_IDC_ABOUT_SILSIG_VER 1031 /* "%04d" of DC_SILSIG_VERSION in debug mode, else empty */
#define DC_IDC_ABOUT_TOOLS 1034      /* the design tools' release and the program's version */

#define DC_SILSIG_VERSION 9400       /* the silicon-signature version the programmers are read with */

/* One text of the box: the control's id and what it shows. */
struct dcAboutText {
    int control;      /* DC_IDC_ABOUT_... */
    std::string text; /* the control's text */
};

/*
** The texts in the order of the controls above (the icon left out), read
** when the box opens: the settings of fenx.ini, the programmer tool's
** Debug option of the chip database and the running executable's file.
** A file time that cannot be read shows "Build Time:  Unknown".
*/
std::vector<dcAboutText> dcAboutTexts(void);

#endif /* DC_DCABOUT_H */
