/*
** dcsession.h -- the session controller: the bridge between the programming
** view and the device programming engine.
**
** CdcSession opens the engine session once a design is ready, runs one
** operation at a time through the engine's dispatcher, and turns every
** engine event (status words, cancel queries, progress) into step texts,
** questions, socket results and device-log lines.  Its 31 virtual slots
** are the defaults; a view derives from it and overrides what it shows.
** Everything the session shows goes through one view interface, dcView,
** which the widget view implements and tests replace by a recording double.
**
** Programmer letter always means GangId + 0x40 (gang 1 is 'A').
*/
#ifndef DC_DCSESSION_H
#define DC_DCSESSION_H

#include <cstdint>
#include <utility>
#include <vector>
#include <string>

#include "dc/dcscreenlog.h"

/* Message kinds of ShowMessage and the view's prompts. */
#define DC_MSG_ERROR 1001      /* stop icon, OK */
#define DC_MSG_INFO 1002       /* information icon, OK */
#define DC_MSG_OKCANCEL 1003   /* OK and Cancel; the answer is 1 for OK */
#define DC_MSG_YESNO_INFO 1004 /* Yes and No with the information icon */
#define DC_MSG_YESNO 1005      /* Yes and No with the question icon; 1 for Yes */

/* GUI operation codes (m_nWorkType). */
enum dcWorkType {
    DC_WORK_PROGRAM = 0,            /* Program Device */
    DC_WORK_PROGRAM_FROM_LINK = 1,  /* Program From Link */
    DC_WORK_PROGRAM_SINGLE = 2,     /* Program Single Link */
    DC_WORK_TEST = 3,               /* Test Device */
    DC_WORK_SYSTEM_TEST = 4,        /* System Test */
    DC_WORK_VERIFY = 5,             /* Verify Device */
    DC_WORK_FAST_VERIFY = 6,        /* Fast Verify Device */
    DC_WORK_ICC = 7,                /* Normal Icc Test */
    DC_WORK_JTAG_ICC = 8,           /* JTAG Icc Test */
    DC_WORK_SKIP_OPEN = 9,          /* Skip To Open */
    DC_WORK_SKIP_OPEN_FROM = 10,    /* Skip To Open From Link */
    DC_WORK_SKIP_OPEN_SINGLE = 11,  /* Skip To Open Single Link */
    DC_WORK_SKIP_PROGRAM = 12,      /* Skip To Program */
    DC_WORK_SKIP_PROGRAM_FROM = 13, /* Skip To Program From Link */
    DC_WORK_DUMP_LINKS = 14,        /* Dump Link Info */
    DC_WORK_DUMP_JTAG = 15,         /* Dump Jtag Info */
    DC_WORK_LOG_VPP = 16,           /* Log Vpp */
    DC_WORK_LOG_VPP_FROM = 17,      /* Log Vpp From Link */
    DC_WORK_LOG_VPP_SINGLE = 18,    /* Log Vpp Single Link */
    DC_WORK_PULSES = 19,            /* Generate Pulses */
    DC_WORK_ATVG = 20,              /* ATVG Mode */
    DC_WORK_LINK_PULSE = 21,        /* Gen Link Pulse */
    DC_WORK_LINK_PULSE_PAUSE = 22,  /* Gen Link Pulse Pause */
    DC_WORK_MISC = 23,              /* Misc Check */
    DC_WORK_TUNING = 24             /* Tuning */
};

/*
** One socket lamp of a programmer panel: the session writes nFailed,
** nValue and bLogged; bSelected belongs to the panel.
*/
struct SocketRecord {
    uint32_t nFailed = 0;   /* 1: shown failed or empty (red) */
    uint32_t nValue = 1;    /* nonzero: shown good (green) */
    uint32_t bSelected = 0; /* the operator selected the socket */
    uint32_t bLogged = 0;   /* 1 once the present failure is in the device log */
};

/* The four sockets of one programmer panel, indexed by socket Number minus 1. */
struct SocketBlock {
    SocketRecord socket[4];  /* the lamps */
    uint32_t count = 4;      /* sockets of the panel */
    uint32_t programmer = 0; /* the panel's programmer number */
    uint32_t spare = 0;      /* kept at 0 */
};

#define DC_SESSION_PANELS 10 /* programmer panels, indexed by gang id minus 1 */
#define DC_LINE_SIZE 50      /* characters of one status or info line */
#define DC_RESULT_CANCELLED 4 /* engine result of an operation the operator cancelled */
#define DC_RESULT_NO_SEQUENCER 11 /* engine result of a search whose design cannot be programmed (its architecture did not load, no socket table serves it) */

/*
** The view: everything the session shows or asks.
**   AddLogText: text for the screen log, CR LF after it when endLine.
**   ShowStatus: the status text of the selected socket ("" none).
**   ShowSockets: the socket panels changed (m_pSocketBlock).
**   StepTimer: an engine step began (true) or ended (false).
**   Prompt: a message of a DC_MSG_* kind; returns the answer, 1 for OK
**     and Yes, 0 for Cancel and No.
*/
struct dcView {
    virtual ~dcView() = default;
    virtual void AddLogText(const char *text, bool endLine) = 0;
    virtual void ShowStatus(const char *text) = 0;
    virtual void ShowSockets(void) = 0;
    virtual void StepTimer(bool running) = 0;
    virtual int32_t Prompt(const char *text, int32_t kind) = 0;
};

class CdcSession {
public:
    CdcSession();
    /* Slots 0-30, in this order. */
    virtual ~CdcSession() = default;
    virtual void SetProgressRange(uint32_t range) { (void)range; }
    virtual void SetProgressPos(uint32_t pos) { (void)pos; }
    virtual void SetProgressStep(uint32_t step) { (void)step; }
    virtual int32_t GetProgressRange(void) { return -1; }
    virtual int32_t GetProgressPos(void) { return -1; }
    virtual int32_t GetProgressPercent(void) { return -1; }
    virtual int32_t GetProgressStep(void) { return -1; }
    virtual bool IsCancelled(void) { return false; }
    virtual int32_t ShowMessage(const char *text, int32_t kind);
    /* A step's failure box on a line that went follows from it: logged, not shown (true), since the one
       report of the line says it. */
    static bool QuietOnLostLine(const char *text, int32_t kind);
    virtual int16_t SkipToOpen(bool fromLink, bool singleLink);
    virtual int16_t SkipToProgram(bool fromLink, bool singleLink);
    virtual int16_t ProgramFromLink(bool singleLink);
    virtual int16_t DumpLinkInfo(void);
    virtual int16_t DumpJtagInfo(int32_t pad);
    virtual int16_t LogVpp(bool wholeDevice, bool singleLink);
    virtual int16_t GenPulses(void);
    virtual int16_t GenLinkPulse(bool pause);
    virtual void ShowPartTotals(void);
    virtual bool CheckProgrammers(void);
    virtual void AddLogText(const char *text, bool endLine);
    virtual void SetStatusText(const char *text);
    virtual void ShowSocketInfo(void);
    virtual int32_t EndStep(void);
    virtual void UpdateSocketDisplay(bool showInUse, bool showAll, bool markEmpty);
    virtual void UpdateSocketDisplayAndProgrammer(bool showInUse, bool showAll, bool markEmpty);
    virtual void ReportOperationResult(std::string *buffer);
    virtual int32_t BeginStep(void);
    virtual void LogDeviceResult(uint32_t prog, uint32_t dut, SocketRecord *record);
    virtual void RefreshSockets(void);
    virtual void NotifyOperationEnd(void) {}

    /*
    ** Session life and operations.  An operation the operator cancelled
    ** (the engine's result DC_RESULT_CANCELLED, or Stop confirmed while it
    ** ran) keeps m_bFailureSeen as it was before it, so the commands are
    ** enabled as before.
    */
    bool OpenSession(bool lofDesign);
    void CloseSession(void);
    void ShowNotReady(void);
    void RunOperation(void);
    void ReadSiliconSignature(void);
    void NoteLostSignatures(void); /* the screen log's line for each socket whose signature read failed */
    void NoteLostLine(void); /* the screen log's line when the line to the programmers went */
    /* An operation on a line that went ends as one: the open step broken off, every lamp red, the retry
       question next (m_bOpenFailed); record: the failing devices go to the device log first. */
    void EndOnLostLine(bool record);
    void CloseStepOnLostLine(void); /* the open step's "Broken off" when the line went */
    int32_t OnStatusEvent(void);
    void LogTimeStamp(void);

    /* Operation helpers: the engine result. */
    uint16_t ProgramDevice(uint32_t command);
    uint16_t TestDevice(void);
    uint16_t SystemTest(void);
    uint16_t VerifyDevice(uint32_t command);
    uint16_t IccTest(uint32_t command);
    uint16_t AtvgTest(void);

    /* Step events: nonzero lets the engine go on. */
    int32_t AnswerQuestion(void);
    bool ConfirmStop(void);
    int32_t NoteCancelled(void);
    void LogSocketResults(bool withLink, bool markEmpty, const char *passText, const char *failText);
    void ReportDiagnostics(void);
    void FormatOperationResult(std::string *buffer);
    int32_t EndCalibration(void);
    int32_t EndDiagnostics(bool adapter);
    int32_t EndContinuityIo(void);
    int32_t EndRegisterCheck(void);
    int32_t EndContinuityVpp(void);
    int32_t EndBlankCheck(void);
    int32_t EndPreSignature(void);
    int32_t EndValidation(void);
    int32_t AskRemoveDevices(void);
    int32_t AskInsertDevices(void);
    int32_t AskMissingDevices(void);

    /* Programmer detection and firmware prompts: 1 go on, 0 stop. */
    int32_t ReportComPort(void);
    int32_t ConfirmProgrammerCount(void);
    int32_t ReportProgrammers(void);
    int32_t AskFirmwareUpdate(void);
    int32_t AskBootBlockUpdate(void);
    int32_t EndFirmwareUpdate(void);

    /*
    ** Device results and the device log (the design's name and ".prg", upper
    ** case, opened for appending only while a line is written).  A failed
    ** open, reopen or close (a write that does not reach the file counts as
    ** a failed close) is a warning and ends the device log until the next
    ** OpenSession.
    */
    void RecordDeviceFailingStatus(bool blankMode, bool updateDisplay, bool unused);
    bool OpenPrgFile(bool lofDesign);
    bool ReopenPrgFile(void);
    bool ClosePrgFile(void);
    void AppendPrgText(const char *text);
    void WritePrgLine(uint32_t prog, uint32_t dut);
    /* The panel record of a socket; null when its programmer has no panel. */
    SocketRecord *SocketRecordOf(uint32_t prog, uint32_t dut);

    dcView *m_pView = nullptr;                      /* where the session shows things; none: nothing shown */
    SocketBlock *m_pSocketBlock[DC_SESSION_PANELS] = {}; /* panel of each gang id minus 1 */
    char m_szDesignChecksum[DC_LINE_SIZE] = {};     /* "0x" and the design checksum, upper case */
    char m_szFileChecksum[DC_LINE_SIZE] = {};       /* the file checksum, upper case */
    uint32_t m_bSessionOpen;                        /* session open, programmers found */
    uint32_t m_bOpenFailed;                         /* the last open or check failed */
    uint32_t m_bLofDesign;                          /* the design is a LOF file */
    uint32_t m_nSelProg;                            /* selected programmer record; DF_NONE none */
    uint32_t m_nSelDut;                             /* selected socket record; DF_NONE none */
    uint32_t m_bStop;                               /* the operator asked to stop */
    uint32_t m_bStopTold = 0;                       /* the screen log said the operation was stopped */
    uint32_t m_bIdle;                               /* no operation runs (kept by the view) */
    uint16_t m_hPrgFile = 0xFFFF;                   /* device-log file id while a line is written */
    uint32_t m_bPrgLog;                             /* the device log can be written */
    uint32_t m_bShowSigInfo;                        /* info lines show the selected signature */
    char m_szVersion[512] = {};                     /* program version text */
    uint32_t m_bSessionReady = 0;                   /* the programmer search is over */
    uint16_t m_nFindResult = 0;                     /* engine result of the last programmer search */
    uint32_t m_bFailureSeen = 0;                    /* diagnostics or System Test saw a failure */
    int32_t m_nWorkType = 0;                        /* dcWorkType of the running operation */
    char m_szStatus[4][DC_LINE_SIZE] = {};          /* programmer, adapter, socket, status */
    char m_szStatus5[DC_LINE_SIZE] = {};            /* fifth status line, kept by the view */
    char m_szInfo[5][DC_LINE_SIZE] = {};            /* signature info lines */
    char m_szDesignLines[3][DC_LINE_SIZE] = {};     /* design and file checksum, yield lines */
    char m_szPartTotals[DC_LINE_SIZE] = {};         /* part totals text */
    uint32_t m_bStepLineLost = 0;                   /* the line was gone when the running step began */
    uint32_t m_bStepOpen = 0;                       /* a step began and has not ended */
    std::vector<std::pair<uint32_t, uint32_t>> m_programmed; /* sockets (prog, dut) a programming step of the
                                                                 operation passed */
    /* The line went after sockets were programmed: the screen log names each one left unverified. */
    void NoteUnverified(void);
};

/* The one live session; the constructor sets it. */
extern CdcSession *g_pCurrentSession;

/* The engine's event callback over g_pCurrentSession. */
uint32_t SessionEventCallback(uint32_t event, uint32_t arg);

/*
** The engine's dispatcher as the session calls it: dfDoCommand unless a
** test puts its own in place (null puts dfDoCommand back).
*/
typedef uint16_t (*dcEngineCommandFunc)(uint32_t command, uintptr_t arg, uint8_t b1, uint8_t b2);
extern dcEngineCommandFunc dcEngineCommand;
void dcSetEngineCommand(dcEngineCommandFunc func);

/* The programmer tool's integer option "Debug". */
int32_t dcDebugOption(void);

/* The letter of a programmer record: GangId + 0x40. */
char dcProgLetter(uint32_t prog);

/* The link a socket failed on, "Invalid Link" when none; one shared buffer of 1024 characters. */
const char *FailedLinkName(uint32_t dut);

/* The chip design's name, "" without a design. */
const char *dcChipDesignName(void);

/* The local time as "Wed Dec 16 02:44:01 2026" (weekday, month, day, time, year). */
std::string dcTimeStampText(void);

#endif /* DC_DCSESSION_H */
