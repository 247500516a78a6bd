/*
** dcapp.h -- the application's state that lives beyond one command: the
** open design, the report's station and lot, the flags the commands set,
** and the process-wide folders.
**
** The record is plain data: the Qt application object owns one and hands
** it over with dcSetApp at its start; code below the widgets reads it
** through dcApp().  Without an application (tests, tools) dcApp() gives a
** record of the process, all zero and empty until someone sets it.
*/
#ifndef DC_DCAPP_H
#define DC_DCAPP_H

#include <cstdint>
#include <string>

#define DC_PATH_SIZE 512 /* bytes of the folder and report texts */

class CdcDoc;

/* The fields are zero or empty after construction. */
struct dcAppState {
    void *progressWindow = nullptr;    /* the open progress window of the host hooks, none when null */
    std::string designPath;            /* full path of the open design, set after a successful open */
    CdcDoc *document = nullptr;        /* the single document */
    uint32_t retryAnswer = 0;          /* 1 while a yes to "Retry initialization?" is acted on */
    uint32_t portChanged = 0;          /* 1 when the port was changed: reconnect first */
    char stationNumber[DC_PATH_SIZE] = {}; /* station of the report file */
    char lotNumber[DC_PATH_SIZE] = {};     /* lot of the report file */
    uint32_t designOpen = 0;           /* 1 while a design is open */
    uint32_t disconnected = 0;         /* 1 after Disconnect Programmer, 0 after Connect, open and close */
    char dcExeDir[DC_PATH_SIZE] = {};  /* the executable's folder, no trailing separator */
    char dcDataDir[DC_PATH_SIZE] = {}; /* the data folder, the folder of fenx.ini */
};

/* The application's record; the process's own until dcSetApp hands one over (null gives it back). */
dcAppState &dcApp(void);
void dcSetApp(dcAppState *state);

#endif /* DC_DCAPP_H */
