/*
** save_dialog_widgets_test.cpp -- the save-as-block dialog's window on
** Qt's offscreen platform: its controls named by their ids and limited as
** the dialog limits them, the block description shown and stored through
** the dialog's logic, the coupled check boxes and the Open dialog's
** filter, and errors and exits under a slot ending only that command.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstring>

#include "db/dbfixture.h"
#include "dbmain.h"
#include "dialogs/qtcommand.h"
#include "dialogs/qtzebsavedlg.h"
#include "eu/euinfo.h"
#include "ls/lsblockhooks.h"
#include "testsupport.h"

/* Qt keeps a few allocations of its platform for the process's life. */
extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libdbus\n";
}

namespace {

int saves = 0; /* runs of the save sequence */

/* A design of one net on a part of family 3; the parts database written
   only where a test asks for it. */
class SaveDialogWidgets : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        if (HasFatalFailure()) return;
        static int argc = 1;
        static char name[] = "dialogs_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        dbRoot = dbcRoot();
        dbDesign = dbcDesign();
        fxNet("n1");
        lsNetTermDirectionsFn = [](uint32_t, bool *input, bool *output) { *input = *output = false; };
        utSetMessageYesNoCallback([](const char *) { return true; });
        saves = 0;
        euSaveSequenceFn = [] {
            saves++;
            return true;
        };
        memset(&ZebBlockInfo, 0, sizeof ZebBlockInfo);
    }
    static void partsFile(void)
    {
        testWriteFile("parts.dat", "family \"DemoBlocks\" {\n    data string Technology = \"0.35um\";\n}\n");
    }
    template <class W>
    static W *child(QWidget &dlg, int id)
    {
        W *w = dlg.findChild<W *>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
};

} // namespace

TEST_F(SaveDialogWidgets, TheDialogShowsAndStoresTheBlockDescription)
{
    partsFile();
    strcpy(ZebBlockInfo.ChipName, "ZC2");
    strcpy(ZebBlockInfo.SymbolName, "counter");
    strcpy(ZebBlockInfo.Version, "v1_0");
    strcpy(ZebBlockInfo.Description, "A counter");
    strcpy(ZebBlockInfo.Signature, "ABCD");
    ZebBlockInfo.LowPower = 1;
    QZebSaveDlg dlg;
    dlg.Controller().LoadFromBlockInfo();
    dlg.show();
    EXPECT_EQ(child<QLineEdit>(dlg, EU_IDC_CHIP_NAME)->text(), "ZC2");
    EXPECT_EQ(child<QLineEdit>(dlg, EU_IDC_SIGNATURE)->text(), "ABCD");
    EXPECT_TRUE(child<QCheckBox>(dlg, EU_IDC_LOW_POWER)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, EU_IDC_ENCRYPT)->isChecked());
    QListWidget *list = child<QListWidget>(dlg, EU_IDC_VERIFIER_LIST);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "No warnings ...Verifier has successfully run!");
    struct Limit {
        int id, max;
    } limits[] = {{EU_IDC_VERSION, 6}, {EU_IDC_SIGNATURE, 8}, {EU_IDC_CHIP_NAME, 511}, {EU_IDC_TOP_MODULE, 511}};
    for (const Limit &l : limits) EXPECT_EQ(child<QLineEdit>(dlg, l.id)->maxLength(), l.max) << l.id;

    child<QLineEdit>(dlg, EU_IDC_DESCRIPTION)->setText("  A faster counter ");
    child<QCheckBox>(dlg, EU_IDC_ENCRYPT)->click();
    child<QPushButton>(dlg, EU_IDOK)->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_STREQ(ZebBlockInfo.Description, "A faster counter");
    EXPECT_EQ(ZebBlockInfo.Encrypt, 1);
    EXPECT_STREQ(ZebBlockInfo.ChipName, "ZC2");
}

TEST_F(SaveDialogWidgets, TheCheckBoxesAndTheOpenDialog)
{
    partsFile();
    QZebSaveDlg dlg;
    dlg.show();
    QCheckBox *symbol = child<QCheckBox>(dlg, EU_IDC_ZIZUVAZADBOL);
    QCheckBox *wrappers = child<QCheckBox>(dlg, EU_IDC_GENERATE_WRAPPERS);
    symbol->click();
    EXPECT_TRUE(wrappers->isChecked());
    wrappers->click();
    EXPECT_FALSE(symbol->isChecked());

    EXPECT_EQ(qtFileDialogFilter(EU_VERILOG_FILTER), "Verilog Simulation File (*.v);;All Files (*.*)");
    QString seen;
    dlg.OpenFileFn = [&](QWidget *, const QString &filter) {
        seen = filter;
        return QString("/models/top.vhd");
    };
    child<QPushButton>(dlg, EU_IDC_BROWSE_VHDL)->click();
    EXPECT_EQ(seen, "VHDL Simulation File (*.vhd);;All Files (*.*)");
    EXPECT_EQ(child<QLineEdit>(dlg, EU_IDC_VHDL_MODEL)->text(), "/models/top.vhd");
    EXPECT_EQ(dlg.Controller().VhdlModel, "/models/top.vhd");
}

TEST_F(SaveDialogWidgets, AnErrorUnderASlotEndsOnlyTheCommand)
{
    QZebSaveDlg dlg;
    /* no parts database: its load exits, which ends the command */
    testClearMessages();
    EXPECT_FALSE(dlg.InitDialog());
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages().back().type, utMessageFatal);
    EXPECT_EQ(utSetjmpDepth, 0u);
    /* no net-direction check: the verifier's error ends the command */
    partsFile();
    lsNetTermDirectionsFn = nullptr;
    testClearMessages();
    EXPECT_FALSE(dlg.InitDialog());
    EXPECT_EQ(testLastMessage(), "lsNetHasNoPadDirection: no net-direction check installed");
    EXPECT_EQ(testMessages().back().type, utMessageError);
    EXPECT_EQ(utSetjmpDepth, 0u);
    /* the dialog goes on working, and the test's own exit callback is back */
    lsNetTermDirectionsFn = [](uint32_t, bool *input, bool *output) { *input = *output = false; };
    EXPECT_TRUE(dlg.InitDialog());
    EXPECT_EQ(child<QListWidget>(dlg, EU_IDC_VERIFIER_LIST)->count(), 1);
    EXPECT_UT_EXIT(utExit("after the commands"), "after the commands");
    /* an exception of another kind stops at the adapter too */
    EXPECT_FALSE(qtRunCommand("Thrower", [] { throw std::runtime_error("bad"); }));
}
