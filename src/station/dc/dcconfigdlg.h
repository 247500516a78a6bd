/*
** dcconfigdlg.h -- the configuration dialogs of the programmer station
** without their widgets: hardware id, COM port and automatic saving, pulse
** details, link name, Icc JTAG pad, default readers, the first-start setup
** prompt, the report file's station and lot, and the programmer's message
** box with help.
**
** Each dialog class keeps its fields as members and decides; its window
** (dcDlgView) only holds the controls' texts and marks, shows or hides
** them, moves the focus and closes itself.  DoDataExchange(true) reads the
** controls into the members with the checks below and stops at the first
** field that fails (its message shown, the field focused); false writes the
** members into the controls.  Every stop of OK leaves the dialog open.
** Settings of the programmer live in the fenx.ini section of the programmer
** tool, the readers in section "Tools".
*/
#ifndef DC_DCCONFIGDLG_H
#define DC_DCCONFIGDLG_H

#include <cstdint>
#include <string>

#include "fw/fweditor.h"

/* Results of a dialog and its standard buttons. */
#define DC_IDOK 1     /* OK */
#define DC_IDCANCEL 2 /* Cancel */

/*
** Templates and control ids, the window's widgets named after them.
*/
#define DC_IDD_LINKNAME 125      /* "Link Name" */
#define DC_IDC_LINK_NAME 1002    /* edit: the link's name */
#define DC_IDD_PULSE 126         /* "Pulse Details" */
#define DC_IDC_LO_VOLT 1003      /* edit: low pulse volts */
#define DC_IDC_HI_VOLT 1004      /* edit: high pulse volts */
#define DC_IDC_LO_WIDTH 1005     /* edit: low pulse width, ms */
#define DC_IDC_HI_WIDTH 1006     /* edit: high pulse width, ms */
#define DC_IDC_PULSES 1007       /* edit: number of pulses */
#define DC_IDD_HWID 129          /* "Assign Hardware ID" */
#define DC_IDC_HWID 1011         /* edit: the hardware id */
#define DC_IDD_COMPORT 130       /* "Configure COM Port" */
#define DC_IDC_COM1 1012         /* radio: COM1 */
#define DC_IDC_COM2 1013         /* radio: COM2 */
#define DC_IDC_SAVE_LOG 1014     /* check: SaveLog */
#define DC_IDC_SAVE_REPORT 1037  /* check: SaveReportFile */
#define DC_IDC_PORT_NOTE 1040    /* static: where the ports' devices are set */
#define DC_IDD_PROGRAMMER 131    /* "Programmer" */
#define DC_IDC_PROG_HELP 1015    /* button: Help */
#define DC_IDC_PROG_ICON 1016    /* static: the icon */
#define DC_IDD_REPORTFILE 134    /* "Report File" */
#define DC_IDC_STATION 1038      /* edit: station */
#define DC_IDC_LOT 1039          /* edit: lot */
#define DC_IDD_EDITOR 135        /* "Configure Default Editor" */
#define DC_IDC_TEXT_READER 1017  /* edit: text file reader */
#define DC_IDC_PDF_READER 1019   /* edit: PDF file reader */
#define DC_IDC_BROWSE 1022       /* button: browse for the focused reader */
#define DC_IDD_SETUP 139         /* "Fennic Setup" */
#define DC_IDC_REMIND_LATER 1023 /* radio: ask again at the next start */
#define DC_IDC_DONT_SHOW 1024    /* radio: do not ask again */
#define DC_IDC_WELCOME 1030      /* static: the welcome text */
#define DC_IDD_ICCJTAGPAD 140    /* "Icc Jtag Pad" */
#define DC_IDC_ICC_PAD 1032      /* edit: the pad */

/*
** Texts.  The exchange's messages use the numbers where the framework's
** string table has %1 and %2.
*/
#define DC_MSG_POSITIVE "Please enter a positive integer."
#define DC_MSG_RANGE "Please enter an integer between %u and %u."
#define DC_MSG_MAX_CHARS "Please enter no more than %u characters."
#define DC_MSG_HWID_RANGE "Hardware ID of %d is not supported.\nThe MAX Harware ID suppored is %d."
#define DC_MSG_NO_COMPORT "DCxxxx:  Unable to intialize comport"
#define DC_MSG_WELCOME "\nWelcome to %s.\nWe recommend that you check the configuration spec before proceeding."
#define DC_MSG_NO_HELP "No help available on this topic"
#define DC_HELP_FILE "RMA.html" /* the operator's help, beside the data folder (HTML in place of RMA.hlp) */
#define DC_HWID_LIMIT 16384     /* hardware ids from here on are refused */
#define DC_READER_CHARS 256     /* at most, of a reader's path */
#define DC_READER_AREA 512      /* characters read of a reader setting */
#define DC_LINK_NAME_CHARS 50   /* at most, of a link name */
#define DC_REPORT_CHARS 35      /* at most, of station and lot */
#define DC_PULSE_MAX 5000u      /* widths and count: 1 to this */
#define DC_ICC_PAD_MAX 5000u    /* Icc pad: 0 to this */

/* Readers: section, keys, defaults, and the browser's texts (each filter
   label carries its pattern, as Qt's file dialog reads the labels). */
#define DC_PDF_READER_KEY "PdfEditor"
#define DC_PDF_READER_DEFAULT "xdg-open" /* the desktop's program for the guide */
#define DC_BROWSE_TEXT_TITLE "Set Path for Text File Browser"
#define DC_BROWSE_PDF_TITLE "Set Path for PDF File Browser"
#define DC_BROWSE_OK "Set Path"
#define DC_BROWSE_FILTER ".exe (*.exe)|*.exe|All files (*.*)|*.*||"

/*
** The window under a dialog.  ShowControl shows and enables the control,
** or hides and disables it; EnableControl only enables or disables it.
** BrowseOpenFile shows the file Open dialog (title, filter of
** label|patterns pairs, text of its OK button) and gives the chosen full
** path, "" when cancelled.  RunDialog runs another dialog
** of the station modally (the setup prompt's follow-ups).  OpenHelp opens
** a help file at a keyword.
*/
class dcDlgView {
public:
    virtual ~dcDlgView() = default;
    virtual std::string ControlText(int id) = 0;
    virtual void SetControlText(int id, const std::string &text) = 0;
    virtual bool ControlChecked(int id) = 0;
    virtual void SetControlChecked(int id, bool checked) = 0;
    virtual void ShowControl(int id, bool shown) = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual void FocusControl(int id) = 0;
    virtual void EndDialog(int result) = 0;
    virtual std::string BrowseOpenFile(const char *title, const char *filter, const char *okText);
    virtual void RunDialog(int templateId);
    virtual void OpenHelp(const std::string &file, const std::string &keyword);
};

/*
** The exchange of one control; false, with the message shown and the
** control focused, when a read fails its check.
**   dcDdxUInt: leading and trailing blanks allowed, otherwise decimal
**     digits that fit 32 bits (DC_MSG_POSITIVE).
**   dcDdvMinMaxUInt: min <= value <= max (DC_MSG_RANGE); writes pass.
**   dcDdxText: a read longer than maxChars fails (DC_MSG_MAX_CHARS).
*/
bool dcDdxUInt(dcDlgView *view, int id, uint32_t &value, bool save);
bool dcDdvMinMaxUInt(dcDlgView *view, int id, uint32_t value, uint32_t min, uint32_t max, bool save);
bool dcDdxText(dcDlgView *view, int id, std::string &value, size_t maxChars, bool save);

/*
** Assign Hardware ID.  OK refuses an id of DC_HWID_LIMIT or more
** (DC_MSG_HWID_RANGE) and a port that does not open (DC_MSG_NO_COMPORT);
** else the id goes to the programmer and the port is closed again.
*/
class CdcHwIdDlg {
public:
    explicit CdcHwIdDlg(dcDlgView *view) : view_(view) {}
    uint32_t HwId = 0; /* DC_IDC_HWID */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);

private:
    dcDlgView *view_; /* the window; never null */
};

/*
** Configure COM Port.  The dialog starts with the programmer option
** "Comport" (1 shows COM1, any other COM2) and the programmer section's
** SaveLog and SaveReportFile.  OK sets the option and writes all three;
** *portChanged (the application's flag) becomes whether the port differs
** from the one the dialog started with.  Cancel clears the flag.  Each
** port's radio names the device it stands for ("COM1  (/dev/ttyS0)", from
** "Ports"/"COM1" and "COM2" of fenx.ini, the serial line's defaults when
** unset), and the note DC_IDC_PORT_NOTE says where that is set.
*/
class CdcComPortDlg {
public:
    CdcComPortDlg(dcDlgView *view, bool *portChanged) : view_(view), portChanged_(portChanged) {}
    int Port = 0;              /* 0 COM1, 1 COM2 */
    bool SaveLog = false;      /* DC_IDC_SAVE_LOG */
    bool SaveReportFile = false; /* DC_IDC_SAVE_REPORT */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);
    void OnCancel(void);
    static std::string PortLabel(int port); /* port 0 COM1, 1 COM2: the name and its device */
    static std::string MappingNote(void);   /* where the devices are set */

private:
    dcDlgView *view_;          /* the window; never null */
    bool *portChanged_;        /* the application's COM-port-changed flag */
    int initialPort_ = 1;      /* "Comport" when the dialog started */
};

/*
** Pulse Details over the current session context: volts shown "%.2f" and
** read back by the standard conversion (0 when not a number), widths and
** count checked 1 to DC_PULSE_MAX.  SetEnables, before the dialog opens,
** shows or hides the high group {1004, 1006}, the low group {1003, 1005}
** and the count {1007}; hidden fields are still exchanged and checked.
** OK writes all five back into the context.
*/
class CdcPulseDlg {
public:
    explicit CdcPulseDlg(dcDlgView *view) : view_(view) {}
    double HiPulseVolt = 0, LoPulseVolt = 0; /* DC_IDC_HI_VOLT, DC_IDC_LO_VOLT */
    uint32_t HiPulseWidth = 0, LoPulseWidth = 0, TotalPulses = 0; /* widths and count */
    void SetEnables(bool high = true, bool low = true, bool count = true);
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);

private:
    dcDlgView *view_;                              /* the window; never null */
    bool high_ = true, low_ = true, count_ = true; /* groups shown */
};

/* Link Name: the caller's text, at most DC_LINK_NAME_CHARS; OK copies it back. */
class CdcLinkNameDlg {
public:
    CdcLinkNameDlg(dcDlgView *view, std::string &buffer) : Name(buffer), view_(view), buffer_(buffer) {}
    std::string Name; /* DC_IDC_LINK_NAME */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);

private:
    dcDlgView *view_;     /* the window; never null */
    std::string &buffer_; /* the caller's text */
};

/* Icc Jtag Pad: starts at 0, 0 to DC_ICC_PAD_MAX; OK stores through the pointer. */
class CdcIccJtagPadDlg {
public:
    CdcIccJtagPadDlg(dcDlgView *view, int *pad) : view_(view), pad_(pad) {}
    uint32_t Pad = 0; /* DC_IDC_ICC_PAD */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);

private:
    dcDlgView *view_; /* the window; never null */
    int *pad_;        /* the caller's value */
};

/*
** Configure Default Editor: the readers read when the dialog is made.
** Browse writes the chosen path into the reader field that last had the
** focus (the text reader at first); OK writes both to section "Tools".
*/
class CdcEditorDlg {
public:
    explicit CdcEditorDlg(dcDlgView *view);
    std::string TextEditor;             /* DC_IDC_TEXT_READER */
    std::string PdfEditor;              /* DC_IDC_PDF_READER */
    int BrowseTarget = DC_IDC_TEXT_READER; /* reader field Browse fills */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnFocus(int id);
    void OnBrowse(void);
    void OnOK(void);

private:
    dcDlgView *view_; /* the window; never null */
};

/*
** Fennic Setup, shown at start while the programmer section's ConfigSetup
** is set.  Choice: 0 at first, -1 "Remind me later", 1 "Do not show this
** message again".  OK closes, then: 0 clears ConfigSetup and runs the COM
** port and the editor dialogs; -1 sets it; 1 clears it.  Cancel writes
** nothing.
*/
class CdcSetupDlg {
public:
    CdcSetupDlg(dcDlgView *view, const std::string &versionText) : view_(view), version_(versionText) {}
    int Choice = 0; /* 0, -1 or 1 */
    bool OnInitDialog(void);
    void OnRemindLater(void) { Choice = -1; }
    void OnDoNotShow(void) { Choice = 1; }
    void OnOK(void);
    void OnCancel(void);

private:
    dcDlgView *view_;     /* the window; never null */
    std::string version_; /* the application's version text */
};

/* Report File: the caller's station and lot, emptied; at most DC_REPORT_CHARS each; OK copies them back. */
class CdcReportFileDlg {
public:
    CdcReportFileDlg(dcDlgView *view, std::string &station, std::string &lot);
    std::string Station, Lot; /* DC_IDC_STATION, DC_IDC_LOT */
    bool DoDataExchange(bool save);
    bool OnInitDialog(void);
    void OnOK(void);

private:
    dcDlgView *view_;                 /* the window; never null */
    std::string &station_, &lot_;     /* the caller's texts */
};

/*
** Programmer message box.  Type 1 and 3 show the information icon, 2 the
** exclamation icon.  The help keyword follows the current session
** context's error letter: 'Q' "Dut assignment error", 'T' "Firmware update
** error", otherwise none; Help is enabled for a letter from 'H' to 'U'.
** Help opens "RMA.html" of the installation (the data folder cut at its
** "\data") at the keyword, or warns DC_MSG_NO_HELP without one.
*/
#define DC_ICON_INFORMATION 1 /* Icon(): the information icon */
#define DC_ICON_EXCLAMATION 2 /* Icon(): the exclamation icon */
const char *dcProgrammerHelpKeyword(uint8_t letter);
std::string dcProgrammerHelpFile(const std::string &dataDir);
class CdcProgrammerDlg {
public:
    CdcProgrammerDlg(dcDlgView *view, const std::string &dataDir) : view_(view), dataDir_(dataDir) {}
    std::string Text; /* drawn centred, word-wrapped */
    int Type = 1;     /* 1, 2 or 3 */
    int Icon(void) const { return Type == 2 ? DC_ICON_EXCLAMATION : DC_ICON_INFORMATION; }
    bool OnInitDialog(void);
    void OnHelp(void);

private:
    dcDlgView *view_;     /* the window; never null */
    std::string dataDir_; /* the data folder */
    std::string keyword_; /* help keyword, "" none */
};

#endif /* DC_DCCONFIGDLG_H */
