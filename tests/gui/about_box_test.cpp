/*
** about_box_test.cpp -- Help's About item on Qt's offscreen platform: it
** opens the About box over the installed program, with the program's
** version, build time and copyright, the system, the installation texts
** of fenx.ini with the install mode, the data folder, the silicon-signature
** version only in debug mode and the design tools the program works with.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <map>

#include "dc/dcabout.h"
#include "gui/qtfilecmds.h"
#include "gui/qtframe.h"
#include "gui/qtroute.h"
#include "guifixture.h"
#include "platform/plversion.h"

namespace {

class AboutBox : public InstalledWindow {
protected:
    /*
    ** Chooses About Fennic in the Help menu with the program's own windows
    ** behind the prompts; the box that opens is read, label by control id,
    ** and closed with OK.  opened tells whether the About box came up.
    */
    std::map<int, std::string> chooseAbout(CdcApp &app, bool &opened)
    {
        std::map<int, std::string> texts;
        opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            opened = box->objectName() == QString::number(DC_IDD_ABOUT);
            for (QLabel *label : box->findChildren<QLabel *>())
                if (!label->text().isEmpty()) texts[label->objectName().toInt()] = label->text().toStdString();
            if (auto *ok = box->findChild<QPushButton *>("1"))
                ok->click();
            else
                box->reject();
        });
        poll.start(10);
        qtInstallFilePrompts(app);
        app.Frame()->UpdateCommandStates();
        QAction *about = app.Frame()->menuAction(DC_ID_ABOUT);
        EXPECT_NE(about, nullptr);
        if (about) about->trigger();
        poll.stop();
        return texts;
    }
};

TEST_F(AboutBox, HelpItemShowsTheProgramAndInstallationTexts)
{
    struct Case {
        bool advanced;          /* "programmer"/"AdvancedInstall" */
        int debug;              /* both debug switches on with this level, or off */
        const char *install;    /* the install line */
        bool silSig;            /* the silicon-signature lines are shown */
    };
    const Case cases[] = {
        {false, 0, "Bench Station [Compact]", false},
        {true, 2, "Bench Station [Advanced]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.install);
        utIniSetString("system", "install", "Bench Station");
        utIniSetString("system", "ZEBInstall", "Bench ZEB 7");
        utIniSetBool("programmer", "AdvancedInstall", c.advanced);
        utIniSetInt("programmer", "Debug", c.debug);
        utIniSetBool("debug", "Debug", c.debug != 0);
        CdcApp app;
        ASSERT_TRUE(start(app));
        bool opened;
        std::map<int, std::string> texts = chooseAbout(app, opened);
        ASSERT_TRUE(opened);
        EXPECT_EQ(texts[DC_IDC_ABOUT_VERSION], "Fennic 9.4.1 RC3");
        EXPECT_TRUE(QRegularExpression("^Build Time:  \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}$")
                        .match(QString::fromStdString(texts[DC_IDC_ABOUT_BUILD_TIME]))
                        .hasMatch())
            << texts[DC_IDC_ABOUT_BUILD_TIME];
        EXPECT_EQ(texts[DC_IDC_ABOUT_COPYRIGHT], GetAppCopyright());
        EXPECT_NE(texts[DC_IDC_ABOUT_COPYRIGHT], "");
        EXPECT_EQ(texts[DC_IDC_ABOUT_SYSTEM].rfind("Linux ", 0), 0u) << texts[DC_IDC_ABOUT_SYSTEM];
        EXPECT_EQ(texts[DC_IDC_ABOUT_ZEB], "Bench ZEB 7");
        EXPECT_EQ(texts[DC_IDC_ABOUT_INSTALL], c.install);
        EXPECT_EQ(texts[DC_IDC_ABOUT_DATA_DIR], app.State().dcDataDir);
        EXPECT_EQ(texts[DC_IDC_ABOUT_DATA_DIR].rfind(data, 0), 0u) << texts[DC_IDC_ABOUT_DATA_DIR];
        EXPECT_EQ(texts[DC_IDC_ABOUT_SILSIG], c.silSig ? "Sil Sig Version:  " : "");
        EXPECT_EQ(texts[DC_IDC_ABOUT_SILSIG_VER], c.silSig ? "9400" : "");
        EXPECT_EQ(texts[DC_IDC_ABOUT_TOOLS],
                  "Torbel Version Compatibility:\n          Torbel 9.4 Release Build1, Fennic 9.4.1 RC3");
        EXPECT_TRUE(shown.empty()) << shown.front();
        app.ExitInstance();
    }
}

TEST_F(AboutBox, ItemIsEnabledWithAndWithoutADesign)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    for (uint32_t open : {0u, 1u}) {
        app.State().designOpen = open;
        qtCommandState state{false, false};
        ASSERT_TRUE(qtRouteUpdate(DC_ID_ABOUT, state));
        EXPECT_TRUE(state.enabled) << "design open " << open;
    }
    app.State().designOpen = 0;
    app.ExitInstance();
}

} // namespace
