/*
** station_dialog_widgets_test.cpp -- the ZEB Versions and configuration
** dialogs' windows on Qt's offscreen platform: controls named by their ids,
** the rows listed and drawn, an exit under the row drawing ending only that
** command, the hardware id refused on OK, the COM port's changed flag,
** Pulse Details with the low group hidden and the setup prompt's choices.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "dialogs/qtconfigdlg.h"
#include "dialogs/qtzebversionsdlg.h"
#include "testsupport.h"

namespace {

// Creates the one QApplication that widgets need, unless another test in the same program has
// already made it. It is never deleted, and argc and argv are static because QApplication keeps
// references to them for its whole life.
void startQt(void)
{
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Finds a control by its object name, which is the id in decimal. A missing control or one of
// another class fails the test but still returns null, so callers that use the result directly
// rely on the control being there.
template <class W>
W *child(QWidget &dlg, int id)
{
    W *w = dlg.findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Looks up QAbstractButton so that push buttons and radio buttons both work. A missing button is
// reported by child() and then skipped.
void click(QWidget &dlg, int id)
{
    if (auto *b = child<QAbstractButton>(dlg, id)) b->click();
}

/* The chip database and an engine session as the station dialogs need. */
class StationDialogWidgets : public ::testing::Test {
protected:
    // The data folder is set before dbStart, and a failed start ends the set-up there. Messages
    // are cleared last, so that testLastMessage in a test doesn't return one left by the start or
    // the reset.
    void SetUp() override
    {
        startQt();
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        dfReset();
        testClearMessages();
    }
    void TearDown() override
    {
        // The session's records go first, while the database is still open.
        dfFreeAllSessionRecords();
        dbStop();
    }
};

} // namespace

TEST(ZebVersionsWidgets, TheListShowsAndDrawsTheRows)
{
    startQt();
    std::string data = testFolder() + "/data";
    std::filesystem::create_directories(data + "/ZB10/v2");
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
    // The three ini files form a chain: fenx.ini lists part ZB10, ZB10.ini names v2 as its latest
    // version, and v2.ini in the folder v2 names the packages PQ44 and TQ64. One part with two
    // packages gives the two rows expected below.
    testWriteFile(testFolder() + "/fenx.ini",
                  "[system]\r\ninstall=Demo Bench\r\n[database]\r\nPart1=ZB10.zeb\r\nZB10IsSzeb=TRUE\r\n");
    testWriteFile(data + "/ZB10/ZB10.ini", "[PartInfo]\r\nLatest=v2\r\n");
    testWriteFile(data + "/ZB10/v2/v2.ini",
                  "[PackageInfo]\r\nPackages=PQ44.ini,TQ64.ini\r\n[PQ44]\r\nLatest=v2a\r\n[TQ64]\r\nLatest=v1\r\n");

    QZebVersionsDlg dlg(data);
    EXPECT_EQ(dlg.windowTitle(), "ZEB Versions");
    EXPECT_EQ(child<QLabel>(dlg, DC_IDC_ZEB_INSTALL)->text(), "Unknown"); /* until the dialog shows */
    dlg.show();
    EXPECT_EQ(child<QLabel>(dlg, DC_IDC_ZEB_INSTALL)->text(), "Demo Bench");
    QListWidget *list = child<QListWidget>(dlg, DC_IDC_ZEB_LIST);
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(dlg.Rows().size(), 2u);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(list->item(i)->text().isEmpty());
        // The items carry no text, only the address of their entry in Rows(), so those entries
        // must not move while the list shows them.
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).value<qintptr>(), (qintptr)&dlg.Rows()[i]);
    }
    EXPECT_EQ(dlg.Rows()[1].PackageName, "TQ64");

    /* Drawing the rows, a row without a row entry among them. */
    list->addItem(QString());
    testClearMessages();
    // grab() paints the dialog before it returns, so a message from the row drawing would already
    // be there to check.
    EXPECT_FALSE(dlg.grab().isNull());
    EXPECT_EQ(testLastMessage(), "");

    /* A list box's error value as item data ends the drawing command only. */
    list->item(2)->setData(Qt::UserRole, QVariant::fromValue((qintptr)-2));
    dlg.grab();
    // The message shows the item data -2 as 32 bits, 0xFFFFFFFE. The dialog must stay open and
    // still accept OK afterwards.
    EXPECT_EQ(testLastMessage(), "DCxxxx:  listbox return value of 0xFFFFFFFE is bad");
    EXPECT_TRUE(dlg.isVisible());
    click(dlg, DC_IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(StationDialogWidgets, HardwareIdOfTheLimitIsRefusedOnOk)
{
    QdcHwIdDlg dlg;
    dlg.show();
    QLineEdit *id = child<QLineEdit>(dlg, DC_IDC_HWID);
    EXPECT_EQ(id->text(), "0");
    id->setText("16384");
    click(dlg, DC_IDOK);
    EXPECT_EQ(testLastMessage(), "Hardware ID of 16384 is not supported.\nThe MAX Harware ID suppored is 16384.");
    // A refused OK leaves the dialog open, so Cancel is needed to close it.
    EXPECT_TRUE(dlg.isVisible());
    click(dlg, DC_IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(StationDialogWidgets, ComPortChangedFlag)
{
    // Starts from a known port, so that choosing COM2 is a real change.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", 1);
    bool changed = false;
    {
        QdcComPortDlg dlg(&changed);
        dlg.show();
        EXPECT_TRUE(child<QRadioButton>(dlg, DC_IDC_COM1)->isChecked());
        click(dlg, DC_IDC_COM2);
        EXPECT_FALSE(child<QRadioButton>(dlg, DC_IDC_COM1)->isChecked());
        click(dlg, DC_IDOK);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(changed);
        // The default of 0 is no port used here, so reading 2 shows that OK wrote the entry.
        EXPECT_EQ(utIniGetInt("programmer", "Comport", 0), 2);
    }
    {
        // The second dialog has to read back the stored port 2. The flag is still true from the
        // first one, so false at the end shows that OK resets it when the port stays the same.
        QdcComPortDlg dlg(&changed);
        dlg.show();
        EXPECT_TRUE(child<QRadioButton>(dlg, DC_IDC_COM2)->isChecked());
        click(dlg, DC_IDOK);
        EXPECT_FALSE(changed); /* the same port */
    }
    /* Cancel, Escape and the close box all cancel: the flag is cleared */
    for (bool button : {true, false}) {
        SCOPED_TRACE(button ? "Cancel" : "Escape");
        // Set beforehand, so that a cancel which left the flag alone would fail.
        changed = true;
        QdcComPortDlg dlg(&changed);
        dlg.show();
        if (button)
            click(dlg, DC_IDCANCEL);
        else
            dlg.reject();
        EXPECT_FALSE(changed);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(StationDialogWidgets, PulseDetailsWithTheLowGroupHidden)
{
    uint32_t info = dfCurrentInfo();
    // More decimals than the dialog shows: 2.666 appears as 2.67, and OK stores that text back
    // even though the low group is hidden.
    dfInfo_LoPulseVolt[info] = 2.666;
    dfInfo_LoPulseWidth[info] = 9;
    dfInfo_HiPulseWidth[info] = 11;
    QdcPulseDlg dlg;
    // The false here goes with the low group. It is set before show(), and visibility is checked
    // after it, since no control counts as visible until its window is shown.
    dlg.Controller().SetEnables(true, false, true);
    dlg.show();
    for (int id : {DC_IDC_LO_VOLT, DC_IDC_LO_WIDTH}) {
        EXPECT_FALSE(child<QLineEdit>(dlg, id)->isVisible()) << id;
        EXPECT_FALSE(child<QLineEdit>(dlg, id)->isEnabled()) << id;
    }
    for (int id : {DC_IDC_HI_VOLT, DC_IDC_HI_WIDTH, DC_IDC_PULSES})
        EXPECT_TRUE(child<QLineEdit>(dlg, id)->isVisible()) << id;
    // One above the upper limit of 5000: OK is refused and the dialog stays open, so the same
    // window can then take 250.
    child<QLineEdit>(dlg, DC_IDC_HI_WIDTH)->setText("5001");
    click(dlg, DC_IDOK);
    EXPECT_EQ(testLastMessage(), "Please enter an integer between 1 and 5000.");
    EXPECT_TRUE(dlg.isVisible());
    child<QLineEdit>(dlg, DC_IDC_HI_WIDTH)->setText("250");
    click(dlg, DC_IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dfInfo_HiPulseWidth[info], 250u);
    EXPECT_EQ(dfInfo_LoPulseWidth[info], 9u);
    EXPECT_DOUBLE_EQ(dfInfo_LoPulseVolt[info], 2.67); /* as shown */
}

TEST_F(StationDialogWidgets, SetupChoices)
{
    struct Case {
        int radio; /* 0: none */
        bool configSetup;
        // Templates expected from RunDialogFn, in order. With no radio button clicked, the
        // dialog's initial choice asks for the COM port dialog and then the editor dialog.
        std::vector<int> dialogs;
    } cases[] = {
        {0, false, {DC_IDD_COMPORT, DC_IDD_EDITOR}},
        {DC_IDC_REMIND_LATER, true, {}},
        {DC_IDC_DONT_SHOW, false, {}},
    };
    bool changed = false;
    for (const auto &c : cases) {
        QdcSetupDlg dlg("Fennic 9.4.1", &changed);
        std::vector<int> run;
        // Records the requested templates in place of opening further dialogs.
        dlg.RunDialogFn = [&](int id) { run.push_back(id); };
        dlg.show();
        EXPECT_TRUE(child<QLabel>(dlg, DC_IDC_WELCOME)->text().contains("Welcome to Fennic 9.4.1."));
        if (c.radio) click(dlg, c.radio);
        click(dlg, DC_IDOK);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.radio;
        // The default is the opposite of the expected value, so a missing entry fails. For the
        // reminder choice, true is expected and the default is false.
        EXPECT_EQ(utIniGetBool("programmer", "ConfigSetup", !c.configSetup), c.configSetup) << c.radio;
        EXPECT_EQ(run, c.dialogs) << c.radio;
    }
}

TEST_F(StationDialogWidgets, EditorBrowseFillsTheFocusedReader)
{
    QdcEditorDlg dlg;
    std::vector<QString> titles;
    // Stands in for the file dialog, checks what it is asked for and answers with a fixed path.
    dlg.OpenFileFn = [&](const QString &title, const QString &filter, const QString &ok) {
        titles.push_back(title);
        EXPECT_EQ(filter, ".exe (*.exe);;All files (*.*)");
        EXPECT_EQ(ok, "Set Path");
        return QString("/opt/readers/view");
    };
    dlg.show();
    // Keyboard focus takes effect only in an active window, and processEvents() lets the
    // activation arrive before Browse is clicked. A click() from code doesn't move the focus, so
    // the PDF field still has it when the slot runs.
    dlg.activateWindow();
    child<QLineEdit>(dlg, DC_IDC_PDF_READER)->setFocus();
    QApplication::processEvents();
    click(dlg, DC_IDC_BROWSE);
    EXPECT_EQ(child<QLineEdit>(dlg, DC_IDC_PDF_READER)->text(), "/opt/readers/view");
    // The field without focus keeps its text.
    EXPECT_EQ(child<QLineEdit>(dlg, DC_IDC_TEXT_READER)->text(), "xdg-open");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Set Path for PDF File Browser");
    EXPECT_EQ(child<QLineEdit>(dlg, DC_IDC_TEXT_READER)->maxLength(), DC_READER_CHARS);
}
