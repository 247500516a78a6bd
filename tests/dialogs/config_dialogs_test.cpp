/*
** config_dialogs_test.cpp -- the configuration dialogs' logic over a
** window of plain maps: the hardware id refused on OK, the COM port and
** its changed flag, Pulse Details with a group hidden, the setup prompt's
** choices, the readers and their browser, the text dialogs' limits and the
** programmer box's help.
*/
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dc/dcconfigdlg.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "dialogs/dlgmapview.h"
#include "testsupport.h"

namespace {

/* The chip database started on the data folder (the programmer's
   options), the settings in the test's fenx.ini, a fresh engine session. */
class ConfigDialogs : public ::testing::Test {
protected:
    // The data folder has to be chosen before dbStart reads from it. If dbStart does not return 0,
    // ASSERT_EQ leaves SetUp at once and gtest skips the test body, though TearDown still runs.
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        dfReset();
        testClearMessages();
    }
    // The order is the reverse of SetUp: the engine's session records go first, while the chip
    // database they were made under is still started.
    void TearDown() override
    {
        dfFreeAllSessionRecords();
        dbStop();
    }
    // Sets the option through the chip database rather than the settings file, since the COM port
    // tests read it back with dbqOptIntVal as well as from the file.
    static void setComport(int port) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", port); }
};

} // namespace

// A result still 0 after OnOK means the dialog stayed open; a dialog that closes leaves DC_IDOK or
// DC_IDCANCEL there.
TEST_F(ConfigDialogs, HardwareIdChecksKeepTheDialogOpen)
{
    // Two kinds of refusal meet here. Text that is not a plain positive number gets the "positive
    // integer" message, and so does 99999999999, which is too large for 32 bits; 16385 reads as a
    // number and fails on the range instead.
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        /* the range check lets 16384 through, OK then refuses it */
        {"16384", "Hardware ID of 16384 is not supported.\nThe MAX Harware ID suppored is 16384."},
        {"16385", "Please enter an integer between 0 and 16384."},
        {"-1", "Please enter a positive integer."},
        {"12a", "Please enter a positive integer."},
        {"", "Please enter a positive integer."},
        {"99999999999", "Please enter a positive integer."},
    };
    for (const auto &c : cases) {
        MapView view;
        CdcHwIdDlg dlg(&view);
        dlg.OnInitDialog();
        EXPECT_EQ(view.texts[DC_IDC_HWID], "0");
        view.texts[DC_IDC_HWID] = c.text;
        // Cleared after OnInitDialog so that the last message can come from this OnOK alone, not
        // from an earlier case.
        testClearMessages();
        dlg.OnOK();
        EXPECT_EQ(testLastMessage(), c.message) << c.text;
        EXPECT_EQ(view.result, 0) << c.text;
    }

    /* An id in range on a port that does not open: warned, still open. */
    setComport(1);
    // The device path lies in the test's own folder and names nothing there, so opening the port
    // fails on any machine. The id 16383 is one below the value OK refuses, which lets OK get past
    // the number checks and reach the port.
    utIniSetString("Ports", "COM1", (testFolder() + "/no-such-line").c_str());
    MapView view;
    CdcHwIdDlg dlg(&view);
    dlg.OnInitDialog();
    view.texts[DC_IDC_HWID] = "16383";
    testClearMessages();
    dlg.OnOK();
    EXPECT_EQ(testLastMessage(), "DCxxxx:  Unable to intialize comport");
    EXPECT_EQ(view.result, 0);
}

TEST_F(ConfigDialogs, ComPortChoiceSetsTheChangedFlag)
{
    // The flag follows the stored option, not the radio first shown. With option 3 the dialog
    // starts on COM2 and the user picks COM2 again, yet OK writes 2 in place of 3 and so reports a
    // change.
    struct Case {
        int option;     /* "Comport" when the dialog starts */
        bool shownCom2; /* the radio it starts with */
        int choose;     /* radio chosen */
        int written;    /* "Comport" after OK */
        bool changed;
    } cases[] = {
        {1, false, DC_IDC_COM2, 2, true},
        {1, false, DC_IDC_COM1, 1, false},
        {2, true, DC_IDC_COM2, 2, false},
        {2, true, DC_IDC_COM1, 1, true},
        {3, true, DC_IDC_COM2, 2, true}, /* any port but 1 shows COM2 */
    };
    for (const auto &c : cases) {
        setComport(c.option);
        MapView view;
        // Starts as the opposite of the expected value, so a dialog that left the flag alone would
        // fail in both the true and the false cases.
        bool changed = !c.changed;
        CdcComPortDlg dlg(&view, &changed);
        dlg.OnInitDialog();
        EXPECT_EQ(view.ControlChecked(DC_IDC_COM2), c.shownCom2) << c.option;
        EXPECT_EQ(view.ControlChecked(DC_IDC_COM1), !c.shownCom2) << c.option;
        // The map view has no radio group behaviour to rely on here, so both buttons are cleared
        // by hand before one is set; otherwise OK could find two checked.
        view.checked.erase(DC_IDC_COM1);
        view.checked.erase(DC_IDC_COM2);
        view.checked.insert(c.choose);
        dlg.OnOK();
        EXPECT_EQ(view.result, DC_IDOK);
        EXPECT_EQ(changed, c.changed) << c.option << " " << c.choose;
        // The new port must be seen in both places: the database's option and the [programmer]
        // section of the settings file.
        EXPECT_EQ(dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport"), c.written);
        EXPECT_EQ(utIniGetInt("programmer", "Comport", 0), c.written);
    }

    /* Cancel clears the flag and writes nothing. */
    setComport(1);
    // Both starting values make a wrong Cancel visible: the flag begins true, so clearing it
    // shows, and COM2 is checked, so a written choice would turn the option from 1 to 2.
    MapView view;
    bool changed = true;
    CdcComPortDlg dlg(&view, &changed);
    dlg.OnInitDialog();
    view.checked = {DC_IDC_COM2};
    dlg.OnCancel();
    EXPECT_FALSE(changed);
    EXPECT_EQ(view.result, DC_IDCANCEL);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport"), 1);
}

TEST_F(ConfigDialogs, ComPortDialogShowsEachPortsDeviceAndWhereItIsSet)
{
    /* COM1 mapped in fenx.ini, COM2 on the serial line's default */
    utIniSetString("Ports", "COM1", "/tmp/fennic-com1");
    MapView view;
    bool changed = false;
    CdcComPortDlg dlg(&view, &changed);
    dlg.OnInitDialog();
    EXPECT_EQ(view.texts[DC_IDC_COM1], "COM1  (/tmp/fennic-com1)");
    EXPECT_EQ(view.texts[DC_IDC_COM2], "COM2  (/dev/ttyS1)");
    // The note names the settings file in use, which differs from one test folder to another, so
    // the expected text is built from utIniFile.
    EXPECT_EQ(view.texts[DC_IDC_PORT_NOTE],
              std::string("COM1 and COM2 are the serial devices named by COM1= and COM2=\nin the [Ports] section of ") +
                  utIniFile + ";\nchange them there (the program reads them at the next connect).");
}

TEST_F(ConfigDialogs, ComPortDialogKeepsTheSavingSwitches)
{
    // SaveLog is set and SaveReportFile is left out, so the two boxes start in opposite states.
    // Both are then flipped, which makes OK write one false and one true.
    utIniSetBool("programmer", "SaveLog", true);
    MapView view;
    bool changed = false;
    CdcComPortDlg dlg(&view, &changed);
    dlg.OnInitDialog();
    EXPECT_TRUE(view.ControlChecked(DC_IDC_SAVE_LOG));
    EXPECT_FALSE(view.ControlChecked(DC_IDC_SAVE_REPORT)); /* missing: false */
    view.checked.erase(DC_IDC_SAVE_LOG);
    view.checked.insert(DC_IDC_SAVE_REPORT);
    dlg.OnOK();
    // The default passed to each read is the opposite of what is expected, so a key that OK failed
    // to write would not pass by accident.
    EXPECT_FALSE(utIniGetBool("programmer", "SaveLog", true));
    EXPECT_TRUE(utIniGetBool("programmer", "SaveReportFile", false));
}

TEST_F(ConfigDialogs, PulseDetailsWithTheLowGroupHidden)
{
    // The dialog works on the current info record: OnInitDialog fills the fields from these arrays
    // and OnOK writes them back to the same index.
    uint32_t info = dfCurrentInfo();
    dfInfo_HiPulseVolt[info] = 12.5;
    dfInfo_LoPulseVolt[info] = 3.14159;
    dfInfo_HiPulseWidth[info] = 20;
    dfInfo_LoPulseWidth[info] = 30;
    dfInfo_TotalPulses[info] = 4;

    MapView view;
    CdcPulseDlg dlg(&view);
    // The false in second place turns off the low group. Its two fields are hidden and disabled,
    // but they are still filled with text, and OK still reads that text.
    dlg.SetEnables(true, false, true);
    dlg.OnInitDialog();
    EXPECT_EQ(view.hidden, (std::set<int>{DC_IDC_LO_VOLT, DC_IDC_LO_WIDTH}));
    EXPECT_EQ(view.disabled, (std::set<int>{DC_IDC_LO_VOLT, DC_IDC_LO_WIDTH}));
    EXPECT_EQ(view.texts[DC_IDC_HI_VOLT], "12.50");
    EXPECT_EQ(view.texts[DC_IDC_LO_VOLT], "3.14");
    EXPECT_EQ(view.texts[DC_IDC_PULSES], "4");
    view.texts[DC_IDC_HI_WIDTH] = "40";
    view.texts[DC_IDC_HI_VOLT] = "volts"; /* not a number: 0 */
    dlg.OnOK();
    EXPECT_EQ(view.result, DC_IDOK);
    EXPECT_EQ(dfInfo_HiPulseWidth[info], 40u);
    // A voltage of 0 is accepted, unlike a width of 0, which the second dialog below refuses.
    EXPECT_EQ(dfInfo_HiPulseVolt[info], 0.0);
    /* the hidden fields come back as shown */
    EXPECT_EQ(dfInfo_LoPulseWidth[info], 30u);
    // Voltages are shown with two decimals and OK stores what is shown: 3.14159 went out as
    // "3.14", so accepting the dialog rounds the stored value even though the user could not see
    // the field.
    EXPECT_DOUBLE_EQ(dfInfo_LoPulseVolt[info], 3.14);

    /* A hidden width outside 1 to 5000 is still checked: OK stays open. */
    dfInfo_LoPulseWidth[info] = 0;
    MapView view2;
    CdcPulseDlg dlg2(&view2);
    dlg2.SetEnables(true, false, true);
    dlg2.OnInitDialog();
    testClearMessages();
    // The focus is sent to the low width although that field is hidden, so a caller that hides the
    // group must leave a valid width in the record or OK cannot succeed.
    dlg2.OnOK();
    EXPECT_EQ(view2.result, 0);
    EXPECT_EQ(view2.focus, DC_IDC_LO_WIDTH);
    EXPECT_EQ(testLastMessage(), "Please enter an integer between 1 and 5000.");
    EXPECT_EQ(dfInfo_HiPulseWidth[info], 40u); /* nothing written */
}

TEST_F(ConfigDialogs, SetupChoices)
{
    // In the last case the radio is clicked before Cancel and ConfigSetup keeps its old value, so
    // a click is held in the dialog until OK. With no radio clicked, OK runs the COM port dialog
    // and then the editor dialog, in that order.
    struct Case {
        const char *what;
        int radio;               /* 0: none clicked */
        bool cancel;
        const char *configSetup; /* ConfigSetup afterwards */
        std::vector<int> dialogs;
    } cases[] = {
        {"no choice", 0, false, "FALSE", {DC_IDD_COMPORT, DC_IDD_EDITOR}},
        {"remind me later", DC_IDC_REMIND_LATER, false, "TRUE", {}},
        {"do not show again", DC_IDC_DONT_SHOW, false, "FALSE", {}},
        {"cancel", DC_IDC_DONT_SHOW, true, "unset", {}},
    };
    for (const auto &c : cases) {
        // "unset" is a value the dialog does not write, which tells a setting left alone from one
        // written as TRUE or FALSE.
        utIniSetString("programmer", "ConfigSetup", "unset");
        MapView view;
        CdcSetupDlg dlg(&view, "Fennic 9.4.1");
        dlg.OnInitDialog();
        EXPECT_EQ(view.texts[DC_IDC_WELCOME],
                  "\nWelcome to Fennic 9.4.1.\nWe recommend that you check the configuration spec before proceeding.");
        if (c.radio == DC_IDC_REMIND_LATER) dlg.OnRemindLater();
        if (c.radio == DC_IDC_DONT_SHOW) dlg.OnDoNotShow();
        if (c.cancel) dlg.OnCancel();
        else dlg.OnOK();
        char value[16];
        utIniGetString("programmer", "ConfigSetup", "", value, sizeof value);
        EXPECT_STREQ(value, c.configSetup) << c.what;
        EXPECT_EQ(view.dialogsRun, c.dialogs) << c.what;
        EXPECT_EQ(view.result, c.cancel ? DC_IDCANCEL : DC_IDOK) << c.what;
    }
}

TEST_F(ConfigDialogs, ReadersAndTheirBrowser)
{
    {
        // This block runs before TextEditor is set, so both readers fall back to xdg-open. The
        // dialog made after it picks up the new entry.
        MapView view;
        CdcEditorDlg dlg(&view);
        dlg.OnInitDialog();
        EXPECT_EQ(view.texts[DC_IDC_TEXT_READER], "xdg-open");
        EXPECT_EQ(view.texts[DC_IDC_PDF_READER], "xdg-open");
    }
    utIniSetString("Tools", "TextEditor", "/usr/bin/ed");
    MapView view;
    CdcEditorDlg dlg(&view);
    dlg.OnInitDialog();
    EXPECT_EQ(view.texts[DC_IDC_TEXT_READER], "/usr/bin/ed");

    /* Browse fills the reader that had the focus last, the text reader at first. */
    view.browsed = "/opt/readers/textview";
    dlg.OnBrowse();
    EXPECT_EQ(view.browseTitle, "Set Path for Text File Browser");
    EXPECT_EQ(view.texts[DC_IDC_TEXT_READER], "/opt/readers/textview");
    dlg.OnFocus(DC_IDC_PDF_READER);
    // Pressing Browse moves the focus to the button. If that counted as a target, the dialog would
    // forget that the PDF reader was the field to fill.
    dlg.OnFocus(DC_IDC_BROWSE); /* the button itself is no target */
    view.browsed = "/opt/readers/pdfview";
    dlg.OnBrowse();
    EXPECT_EQ(view.browseTitle, "Set Path for PDF File Browser");
    EXPECT_EQ(view.texts[DC_IDC_PDF_READER], "/opt/readers/pdfview");
    view.browsed = ""; /* cancelled: the field stays */
    dlg.OnBrowse();
    EXPECT_EQ(view.texts[DC_IDC_PDF_READER], "/opt/readers/pdfview");

    /* A path over 256 characters keeps the dialog open and writes nothing. */
    view.texts[DC_IDC_TEXT_READER] = std::string(257, 'x');
    dlg.OnOK();
    EXPECT_EQ(view.result, 0);
    EXPECT_EQ(testLastMessage(), "Please enter no more than 256 characters.");
    // 256 characters is the limit itself and is accepted, on the same dialog that has just refused
    // 257.
    view.texts[DC_IDC_TEXT_READER] = std::string(256, 'x');
    dlg.OnOK();
    EXPECT_EQ(view.result, DC_IDOK);
    // The buffer needs room for all 256 characters and the terminating zero, or the comparison
    // below would see a shortened path.
    char value[DC_READER_AREA];
    utIniGetString("Tools", "TextEditor", "", value, sizeof value);
    EXPECT_EQ(std::string(value), std::string(256, 'x'));
    utIniGetString("Tools", "PdfEditor", "", value, sizeof value);
    EXPECT_STREQ(value, "/opt/readers/pdfview");
}

TEST_F(ConfigDialogs, TextDialogsCopyBackWithinTheirLimits)
{
    /* Link name: the caller's text in and out, 50 characters at most. */
    std::string link = "C12_S3";
    MapView linkView;
    // The dialog keeps hold of the caller's string: a refused OK leaves it as it was, and a later
    // good OK on the same dialog changes it.
    CdcLinkNameDlg linkDlg(&linkView, link);
    linkDlg.OnInitDialog();
    EXPECT_EQ(linkView.texts[DC_IDC_LINK_NAME], "C12_S3");
    linkView.texts[DC_IDC_LINK_NAME] = std::string(51, 'L');
    linkDlg.OnOK();
    EXPECT_EQ(linkView.result, 0);
    EXPECT_EQ(link, "C12_S3");
    linkView.texts[DC_IDC_LINK_NAME] = "P7_X2";
    linkDlg.OnOK();
    EXPECT_EQ(link, "P7_X2");

    /* Icc pad: starts at 0 whatever the caller holds, 0 to 5000. */
    int pad = 77;
    MapView padView;
    CdcIccJtagPadDlg padDlg(&padView, &pad);
    padDlg.OnInitDialog();
    EXPECT_EQ(padView.texts[DC_IDC_ICC_PAD], "0");
    padView.texts[DC_IDC_ICC_PAD] = "5001";
    padDlg.OnOK();
    EXPECT_EQ(testLastMessage(), "Please enter an integer between 0 and 5000.");
    EXPECT_EQ(pad, 77);
    // Blanks around the number are accepted, and 5000 is the highest value allowed, one below the
    // 5001 just refused.
    padView.texts[DC_IDC_ICC_PAD] = " 5000 ";
    padDlg.OnOK();
    EXPECT_EQ(pad, 5000);

    /* Report file: the caller's texts emptied, 35 characters each. */
    std::string station = "old station", lot = "old lot";
    MapView reportView;
    // The constructor itself empties both strings, before OnInitDialog, so a caller that wants the
    // old texts must copy them before making the dialog.
    CdcReportFileDlg reportDlg(&reportView, station, lot);
    EXPECT_EQ(station, "");
    EXPECT_EQ(lot, "");
    reportDlg.OnInitDialog();
    reportView.texts[DC_IDC_STATION] = "Bench 4";
    // One character over the limit. The station is valid but is not copied either, because OK
    // checks both fields before it writes any.
    reportView.texts[DC_IDC_LOT] = std::string(36, '9');
    reportDlg.OnOK();
    EXPECT_EQ(reportView.focus, DC_IDC_LOT);
    EXPECT_EQ(station, "");
    reportView.texts[DC_IDC_LOT] = "L-2026-12";
    reportDlg.OnOK();
    EXPECT_EQ(station, "Bench 4");
    EXPECT_EQ(lot, "L-2026-12");
}

TEST_F(ConfigDialogs, ProgrammerBoxHelpFollowsTheErrorLetter)
{
    // An enabled button does not promise a topic: H and U enable Help but have no keyword, so
    // asking for help gives the same message as for letters that leave the button disabled.
    struct Case {
        uint8_t letter;
        bool helpEnabled;
        const char *keyword; /* null: none */
    } cases[] = {
        {0, false, nullptr},   {'Q', true, "Dut assignment error"}, {'T', true, "Firmware update error"},
        {'H', true, nullptr},  {'U', true, nullptr},                {'G', false, nullptr},
        {'V', false, nullptr},
    };
    // Records what the dialog asks to open instead of opening it, so the file and keyword can be
    // compared.
    struct HelpView : MapView {
        std::string file, keyword;
        void OpenHelp(const std::string &f, const std::string &k) override
        {
            file = f;
            keyword = k;
        }
    };
    for (const auto &c : cases) {
        dfInfo_DfErrKeyword[dfCurrentInfo()] = c.letter;
        HelpView view;
        // The folder mixes both separators on purpose. The part after the last backslash, "data",
        // is replaced by the help file's name, giving /srv/fennic\RMA.html.
        CdcProgrammerDlg dlg(&view, "/srv/fennic\\data");
        dlg.OnInitDialog();
        EXPECT_EQ(view.disabled.count(DC_IDC_PROG_HELP) == 0, c.helpEnabled) << (int)c.letter;
        testClearMessages();
        // Called directly, even where the button is disabled, so the handler has to cope with a
        // letter that has no topic.
        dlg.OnHelp();
        if (c.keyword) {
            EXPECT_EQ(view.keyword, c.keyword);
            EXPECT_EQ(view.file, "/srv/fennic\\RMA.html");
        } else {
            EXPECT_EQ(testLastMessage(), "No help available on this topic") << (int)c.letter;
        }
    }
    // Icon depends on Type alone here, so the box needs neither a view nor OnInitDialog.
    CdcProgrammerDlg box(nullptr, "");
    box.Type = 2;
    EXPECT_EQ(box.Icon(), DC_ICON_EXCLAMATION);
    box.Type = 3;
    EXPECT_EQ(box.Icon(), DC_ICON_INFORMATION);
}
