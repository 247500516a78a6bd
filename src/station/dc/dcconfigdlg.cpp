/*
** dcconfigdlg.cpp -- the configuration dialogs' logic (dcconfigdlg.h).
*/
#include "dc/dcconfigdlg.h"

#include <cctype>
#include <cstdlib>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dc/dchooks.h"
#include "dd/ddrutil.h"
#include "df/dfcomm.h"
#include "df/dfeeprom.h"
#include "df/dfrecords.h"

/* The programmer's section of fenx.ini. */
static const char *dcProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

// A window without a file dialog answers as if the user had cancelled, so OnBrowse leaves the
// reader field as it was.
std::string dcDlgView::BrowseOpenFile(const char *, const char *, const char *) { return std::string(); }
// A window that does not override this skips the setup prompt's follow-up dialogs; OnOK there has
// already closed the prompt and stored ConfigSetup.
void dcDlgView::RunDialog(int) {}
void dcDlgView::OpenHelp(const std::string &file, const std::string &keyword)
{
    // The hook is optional, so it is tested before the call.
    if (dcHost.openHelp) dcHost.openHelp(file, keyword);
    else utWarning("%s", DC_MSG_NO_HELP); /* no window to show it in */
}

/* ---- the exchange ---- */

bool dcDdxUInt(dcDlgView *view, int id, uint32_t &value, bool save)
{
    if (!save) {
        view->SetControlText(id, std::to_string(value));
        return true;
    }
    // From here value is written only after the whole text has passed, so a failed read leaves the
    // member at its earlier number.
    std::string text = view->ControlText(id);
    size_t at = 0, end = text.size();
    while (at < end && isspace((unsigned char)text[at])) at++;
    while (end > at && isspace((unsigned char)text[end - 1])) end--;
    uint64_t n = 0;
    // An empty or all-blank field has no digits left after trimming and fails here, before the
    // loop.
    bool ok = at < end;
    for (size_t i = at; ok && i < end; i++) {
        ok = isdigit((unsigned char)text[i]) != 0;
        n = n * 10 + (uint64_t)(text[i] - '0');
        // Tested after each digit, so n is at most UINT32_MAX before the next step and the 64-bit
        // product cannot wrap. "4294967295" passes; "4294967296" fails at its last digit. A sign
        // fails as a non-digit, so "-5" is refused too.
        if (n > UINT32_MAX) ok = false;
    }
    if (!ok) {
        utWarning("%s", DC_MSG_POSITIVE);
        view->FocusControl(id);
        return false;
    }
    value = (uint32_t)n;
    return true;
}

// Called after dcDdxUInt has already stored the number, so on failure the member holds the
// out-of-range value; callers must return before they use it. Both ends of the range pass.
bool dcDdvMinMaxUInt(dcDlgView *view, int id, uint32_t value, uint32_t min, uint32_t max, bool save)
{
    if (!save || (value >= min && value <= max)) return true;
    utWarning(DC_MSG_RANGE, min, max);
    view->FocusControl(id);
    return false;
}

bool dcDdxText(dcDlgView *view, int id, std::string &value, size_t maxChars, bool save)
{
    if (!save) {
        view->SetControlText(id, value);
        return true;
    }
    std::string text = view->ControlText(id);
    // The length is tested before the assignment, so a text that is too long leaves value
    // unchanged.
    if (text.size() > maxChars) {
        utWarning(DC_MSG_MAX_CHARS, (unsigned)maxChars);
        view->FocusControl(id);
        return false;
    }
    value = text;
    return true;
}

/* A double as the dialogs show it, and read back by the standard conversion. */
static void dcDdxVolts(dcDlgView *view, int id, double &value, bool save)
{
    // A read has no failing case and therefore returns nothing to test. The text carries two
    // decimals, so a stored 3.456 is shown as "3.46" and comes back as 3.46 even when the user
    // never touched the field.
    if (save) {
        value = atof(view->ControlText(id).c_str());
        return;
    }
    char text[64];
    utSnprintf(text, sizeof text, "%.2f", value);
    view->SetControlText(id, text);
}

/* ---- Assign Hardware ID ---- */

bool CdcHwIdDlg::DoDataExchange(bool save)
{
    // The order matters: the range check needs the number that the first call has just stored, and
    // && skips it when the text was no number, so only one message appears.
    return dcDdxUInt(view_, DC_IDC_HWID, HwId, save) &&
           dcDdvMinMaxUInt(view_, DC_IDC_HWID, HwId, 0, DC_HWID_LIMIT, save);
}

bool CdcHwIdDlg::OnInitDialog(void)
{
    DoDataExchange(false);
    return true;
}

void CdcHwIdDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    // The exchange lets DC_HWID_LIMIT itself through, since its maximum is inclusive. 16383 goes
    // on, 16384 passes the exchange and stops here, and 16385 is already refused by the range
    // check.
    if (HwId >= DC_HWID_LIMIT) {
        utWarning(DC_MSG_HWID_RANGE, (int)HwId, DC_HWID_LIMIT);
        return;
    }
    // The port is opened only once the id has passed every check, and the dialog closes only after
    // the port has been closed again.
    if (!dfInitComPort()) {
        utWarning("%s", DC_MSG_NO_COMPORT);
        return;
    }
    dfAssignHwId((uint16_t)HwId);
    dfCloseComPort();
    view_->EndDialog(DC_IDOK);
}

/* ---- Configure COM Port ---- */

bool CdcComPortDlg::DoDataExchange(bool save)
{
    if (save) {
        // Only the COM2 mark is read; when it is not set, the port counts as COM1.
        Port = view_->ControlChecked(DC_IDC_COM2) ? 1 : 0;
        SaveLog = view_->ControlChecked(DC_IDC_SAVE_LOG);
        SaveReportFile = view_->ControlChecked(DC_IDC_SAVE_REPORT);
    } else {
        view_->SetControlChecked(DC_IDC_COM1, Port == 0);
        view_->SetControlChecked(DC_IDC_COM2, Port == 1);
        view_->SetControlChecked(DC_IDC_SAVE_LOG, SaveLog);
        view_->SetControlChecked(DC_IDC_SAVE_REPORT, SaveReportFile);
    }
    return true;
}

std::string CdcComPortDlg::PortLabel(int port)
{
    // Any port other than 0 is labelled COM2.
    const char *name = port == 0 ? "COM1" : "COM2";
    char device[UT_TEXT_SIZE];
    utIniGetString("Ports", name, port == 0 ? "/dev/ttyS0" : "/dev/ttyS1", device, sizeof device);
    return std::string(name) + "  (" + device + ")";
}

std::string CdcComPortDlg::MappingNote(void)
{
    return std::string("COM1 and COM2 are the serial devices named by COM1= and COM2=\nin the [Ports] section of ") +
           utIniFile + ";\nchange them there (the program reads them at the next connect).";
}

bool CdcComPortDlg::OnInitDialog(void)
{
    view_->SetControlText(DC_IDC_COM1, PortLabel(0));
    view_->SetControlText(DC_IDC_COM2, PortLabel(1));
    view_->SetControlText(DC_IDC_PORT_NOTE, MappingNote());
    // Kept as the raw option value, numbered from 1, because OnOK compares against it; Port counts
    // from 0. Option 1 gives Port 0 and option 2 gives Port 1.
    initialPort_ = dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport");
    Port = initialPort_ == 1 ? 0 : 1;
    SaveLog = utIniGetBool(dcProgrammerSection(), "SaveLog", false);
    SaveReportFile = utIniGetBool(dcProgrammerSection(), "SaveReportFile", false);
    DoDataExchange(false);
    return true;
}

void CdcComPortDlg::OnOK(void)
{
    DoDataExchange(true);
    // Back to the option's numbering. If the option held 3, the dialog showed COM2, so OK stores 2
    // and reports a changed port although the user changed nothing.
    int port = Port == 1 ? 2 : 1;
    // OnInitDialog reads the port from the option and not from the ini file, so both get the same
    // number here.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", port);
    utIniSetInt(dcProgrammerSection(), "Comport", port);
    utIniSetBool(dcProgrammerSection(), "SaveLog", SaveLog);
    utIniSetBool(dcProgrammerSection(), "SaveReportFile", SaveReportFile);
    *portChanged_ = port != initialPort_;
    view_->EndDialog(DC_IDOK);
}

void CdcComPortDlg::OnCancel(void)
{
    *portChanged_ = false;
    view_->EndDialog(DC_IDCANCEL);
}

/* ---- Pulse Details ---- */

void CdcPulseDlg::SetEnables(bool high, bool low, bool count)
{
    // Only remembered here; OnInitDialog applies the flags, so a call after it has no effect on
    // the controls.
    high_ = high;
    low_ = low;
    count_ = count;
}

bool CdcPulseDlg::DoDataExchange(bool save)
{
    // The volts are taken before the checked fields, so their members change even when a width or
    // the count is refused afterwards. The session context stays as it was until OnOK has passed.
    dcDdxVolts(view_, DC_IDC_HI_VOLT, HiPulseVolt, save);
    dcDdxVolts(view_, DC_IDC_LO_VOLT, LoPulseVolt, save);
    const struct {
        int id;
        uint32_t *value;
    } counts[] = {{DC_IDC_HI_WIDTH, &HiPulseWidth}, {DC_IDC_LO_WIDTH, &LoPulseWidth}, {DC_IDC_PULSES, &TotalPulses}};
    // Stops at the first bad field and leaves the later ones unread: with a high width of 0, the
    // low width and the count keep their old members.
    for (const auto &c : counts)
        if (!dcDdxUInt(view_, c.id, *c.value, save) || !dcDdvMinMaxUInt(view_, c.id, *c.value, 1, DC_PULSE_MAX, save))
            return false;
    return true;
}

bool CdcPulseDlg::OnInitDialog(void)
{
    // The index goes straight into the context's arrays, so a session context must be current
    // before this dialog opens.
    uint32_t info = dfCurrentInfo();
    HiPulseVolt = dfInfo_HiPulseVolt[info];
    LoPulseVolt = dfInfo_LoPulseVolt[info];
    HiPulseWidth = dfInfo_HiPulseWidth[info];
    LoPulseWidth = dfInfo_LoPulseWidth[info];
    TotalPulses = dfInfo_TotalPulses[info];
    DoDataExchange(false);
    // The 0 in the count group only fills the second place and is skipped by the loop.
    const struct {
        bool shown;
        int ids[2];
    } groups[] = {{high_, {DC_IDC_HI_VOLT, DC_IDC_HI_WIDTH}},
                  {low_, {DC_IDC_LO_VOLT, DC_IDC_LO_WIDTH}},
                  {count_, {DC_IDC_PULSES, 0}}};
    for (const auto &g : groups)
        for (int id : g.ids)
            if (id) view_->ShowControl(id, g.shown);
    return true;
}

void CdcPulseDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    // Asked for again instead of kept from OnInitDialog, so the values go to the context that is
    // current at OK.
    uint32_t info = dfCurrentInfo();
    dfInfo_HiPulseVolt[info] = HiPulseVolt;
    dfInfo_LoPulseVolt[info] = LoPulseVolt;
    dfInfo_HiPulseWidth[info] = HiPulseWidth;
    dfInfo_LoPulseWidth[info] = LoPulseWidth;
    dfInfo_TotalPulses[info] = TotalPulses;
    view_->EndDialog(DC_IDOK);
}

/* ---- Link Name ---- */

bool CdcLinkNameDlg::DoDataExchange(bool save)
{
    return dcDdxText(view_, DC_IDC_LINK_NAME, Name, DC_LINK_NAME_CHARS, save);
}

bool CdcLinkNameDlg::OnInitDialog(void)
{
    DoDataExchange(false);
    return true;
}

void CdcLinkNameDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    // The caller's text changes only here, after the length check; leaving the dialog any other
    // way keeps it.
    buffer_ = Name;
    view_->EndDialog(DC_IDOK);
}

/* ---- Icc Jtag Pad ---- */

bool CdcIccJtagPadDlg::DoDataExchange(bool save)
{
    return dcDdxUInt(view_, DC_IDC_ICC_PAD, Pad, save) &&
           dcDdvMinMaxUInt(view_, DC_IDC_ICC_PAD, Pad, 0, DC_ICC_PAD_MAX, save);
}

bool CdcIccJtagPadDlg::OnInitDialog(void)
{
    DoDataExchange(false);
    return true;
}

void CdcIccJtagPadDlg::OnOK(void)
{
    // Once this passes, Pad is at most DC_ICC_PAD_MAX, so the cast to int keeps its value.
    if (!DoDataExchange(true)) return;
    *pad_ = (int)Pad;
    view_->EndDialog(DC_IDOK);
}

/* ---- Configure Default Editor ---- */

CdcEditorDlg::CdcEditorDlg(dcDlgView *view) : view_(view)
{
    // One buffer serves both settings, so the first must be copied out before the second read. It
    // holds more than the exchange accepts: a stored path of 300 characters is shown, but OK
    // refuses it until it is shortened.
    char value[DC_READER_AREA];
    utIniGetString(FW_TOOLS_SECTION, FW_TEXT_EDITOR_KEY, FW_TEXT_EDITOR_DEFAULT, value, sizeof value);
    TextEditor = value;
    utIniGetString(FW_TOOLS_SECTION, DC_PDF_READER_KEY, DC_PDF_READER_DEFAULT, value, sizeof value);
    PdfEditor = value;
}

bool CdcEditorDlg::DoDataExchange(bool save)
{
    return dcDdxText(view_, DC_IDC_TEXT_READER, TextEditor, DC_READER_CHARS, save) &&
           dcDdxText(view_, DC_IDC_PDF_READER, PdfEditor, DC_READER_CHARS, save);
}

bool CdcEditorDlg::OnInitDialog(void)
{
    DoDataExchange(false);
    return true;
}

void CdcEditorDlg::OnFocus(int id)
{
    // Focus on other controls, the Browse button included, is ignored; otherwise pressing Browse
    // would lose the field it should fill.
    if (id == DC_IDC_TEXT_READER || id == DC_IDC_PDF_READER) BrowseTarget = id;
}

void CdcEditorDlg::OnBrowse(void)
{
    const char *title = BrowseTarget == DC_IDC_TEXT_READER ? DC_BROWSE_TEXT_TITLE : DC_BROWSE_PDF_TITLE;
    std::string path = view_->BrowseOpenFile(title, DC_BROWSE_FILTER, DC_BROWSE_OK);
    // Only the control is filled; the member follows when OnOK reads the controls.
    if (!path.empty()) view_->SetControlText(BrowseTarget, path);
}

void CdcEditorDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    // Neither reader is written unless both passed, so a refused PDF path also holds back a new
    // text reader.
    utIniSetString(FW_TOOLS_SECTION, FW_TEXT_EDITOR_KEY, TextEditor.c_str());
    utIniSetString(FW_TOOLS_SECTION, DC_PDF_READER_KEY, PdfEditor.c_str());
    view_->EndDialog(DC_IDOK);
}

/* ---- Fennic Setup ---- */

bool CdcSetupDlg::OnInitDialog(void)
{
    char text[UT_TEXT_SIZE];
    utSnprintf(text, sizeof text, DC_MSG_WELCOME, version_.c_str());
    view_->SetControlText(DC_IDC_WELCOME, text);
    return true;
}

void CdcSetupDlg::OnOK(void)
{
    // The prompt closes before the follow-up dialogs run, yet members are still read below, so the
    // object must outlive EndDialog.
    view_->EndDialog(DC_IDOK);
    // True only for "Remind me later" (-1); 0 and 1 both store false, and 0 alone goes on to the
    // two dialogs.
    utIniSetBool(dcProgrammerSection(), "ConfigSetup", Choice == -1);
    if (Choice == 0) {
        view_->RunDialog(DC_IDD_COMPORT);
        view_->RunDialog(DC_IDD_EDITOR);
    }
}

void CdcSetupDlg::OnCancel(void) { view_->EndDialog(DC_IDCANCEL); }

/* ---- Report File ---- */

CdcReportFileDlg::CdcReportFileDlg(dcDlgView *view, std::string &station, std::string &lot)
    : view_(view), station_(station), lot_(lot)
{
    // Emptied when the dialog is made, not at OK, so a cancelled dialog leaves the caller with
    // empty texts. Both are references and must outlive the dialog.
    station_.clear();
    lot_.clear();
}

bool CdcReportFileDlg::DoDataExchange(bool save)
{
    return dcDdxText(view_, DC_IDC_STATION, Station, DC_REPORT_CHARS, save) &&
           dcDdxText(view_, DC_IDC_LOT, Lot, DC_REPORT_CHARS, save);
}

bool CdcReportFileDlg::OnInitDialog(void)
{
    DoDataExchange(false);
    return true;
}

void CdcReportFileDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    station_ = Station;
    lot_ = Lot;
    view_->EndDialog(DC_IDOK);
}

/* ---- Programmer ---- */

const char *dcProgrammerHelpKeyword(uint8_t letter)
{
    switch (letter) {
    case 'Q': return "Dut assignment error";
    case 'T': return "Firmware update error";
    default: return nullptr;
    }
}

std::string dcProgrammerHelpFile(const std::string &dataDir)
{
    std::string folder = dataDir;
    // The last match is cut, with everything after it: "C:\data\x\data" gives
    // "C:\data\x\RMA.html". Without a match the folder is used whole.
    size_t cut = folder.rfind("\\data");
    if (cut == std::string::npos) cut = folder.rfind("/data");
    if (cut != std::string::npos) folder.resize(cut);
    return folder + "\\" DC_HELP_FILE;
}

bool CdcProgrammerDlg::OnInitDialog(void)
{
    uint32_t info = dfCurrentInfo();
    // Without a current session there is no array entry to read; letter 0 then means no keyword
    // and a disabled Help button.
    uint8_t letter = info == DF_NONE ? 0 : dfInfo_DfErrKeyword[info];
    const char *keyword = dcProgrammerHelpKeyword(letter);
    keyword_ = keyword ? keyword : "";
    // The enabled range is wider than the letters with a keyword: 'K' enables Help, but OnHelp
    // then finds keyword_ empty and only warns.
    view_->EnableControl(DC_IDC_PROG_HELP, letter != 0 && letter >= 'H' && letter <= 'U');
    return true;
}

void CdcProgrammerDlg::OnHelp(void)
{
    if (keyword_.empty()) {
        utWarning("%s", DC_MSG_NO_HELP);
        return;
    }
    view_->OpenHelp(dcProgrammerHelpFile(dataDir_), keyword_);
}
