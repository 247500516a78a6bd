/*
** window_stretch_test.cpp -- the windows at the platform's default font
** on Qt's offscreen platform: every label of the main window with the
** programming view, and of the station dialogs and the About box, fits
** the place its layout gives it (the longest texts a socket shows
** included), the titles of the dialogs are whole, and the frame and the
** dialogs can be made larger than the size they open at, their layouts
** following.  With $FENNIC_SCREENSHOT_DIR set, the windows are saved there
** as pictures.
*/
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <cstdlib>
#include <functional>
#include <memory>

#include "df/lofwriter.h"
#include "dialogs/qtconfigdlg.h"
#include "gui/qtaboutdlg.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "gui/qtviews.h"
#include "guifixture.h"

namespace {

/* Every label, check box, radio button and group title under the window that is not whole. */
std::vector<std::string> cutTexts(QWidget *window)
{
    std::vector<std::string> cut;
    auto check = [&](QWidget *w, const QString &text, QSize need) {
        if (!w->isVisibleTo(window) || text.isEmpty()) return;
        if (need.width() > w->width() || need.height() > w->height())
            cut.push_back(text.toStdString() + " needs " + std::to_string(need.width()) + "x" +
                          std::to_string(need.height()) + ", has " + std::to_string(w->width()) + "x" +
                          std::to_string(w->height()));
    };
    for (QLabel *l : window->findChildren<QLabel *>())
        if (!l->wordWrap()) check(l, l->text(), l->sizeHint());
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) check(b, b->text(), b->sizeHint());
    for (QGroupBox *g : window->findChildren<QGroupBox *>()) check(g, g->title(), g->minimumSizeHint());
    return cut;
}

void shot(QWidget *w, const char *name)
{
    if (const char *dir = getenv("FENNIC_SCREENSHOT_DIR")) w->grab().save(QString("%1/%2.png").arg(dir, name));
}

/* The window grows by the amounts asked for: it is not held at the size it opened at. */
void expectResizable(QWidget *w)
{
    const QSize was = w->size();
    EXPECT_GT(w->maximumWidth(), was.width());
    EXPECT_GT(w->maximumHeight(), was.height());
    w->resize(was.width() + 160, was.height() + 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), QSize(was.width() + 160, was.height() + 120));
}

class WindowStretch : public InstalledWindow {};

TEST_F(WindowStretch, ProgrammingViewRowsFitAndStretchWithTheFrame)
{
    std::string lof = testFolder() + "/design.lof";
    testWriteFile(lof, testLofFile(testLofBody(testFixtureLof())));
    fileAnswers = {lof};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settleSearch();
    CdcView *view = qobject_cast<CdcView *>(app.Frame()->centralWidget());
    ASSERT_NE(view, nullptr);
    /* the longest rows a socket shows */
    view->SocketInfoGroup()->Label(3)->SetText("Status:    Passed continuity (registers)");
    view->SocketInfoGroup()->Label(1)->SetText("Adapter:          PL84 four-socket adapter");
    view->SignatureGroup()->Label(2)->SetText("Date Programmed:    Not programmed");
    view->SignatureGroup()->Label(4)->SetText("Status:    Failed post-silicon signature");
    QCoreApplication::processEvents();
    EXPECT_EQ(cutTexts(app.Frame()), std::vector<std::string>{}) << "maximised";
    shot(app.Frame(), "frame-maximised");
    /* the window as the font sizes it */
    app.Frame()->showNormal();
    int line = 0, width = 0;
    qtFontMeasures(line, width);
    app.Frame()->resize(105 * width, 44 * line);
    QCoreApplication::processEvents();
    EXPECT_EQ(cutTexts(app.Frame()), std::vector<std::string>{});
    shot(app.Frame(), "frame");

    const int group = view->SignatureGroup()->width();
    expectResizable(app.Frame());
    EXPECT_GT(view->SignatureGroup()->width(), group) << "the groups take the width";
    EXPECT_EQ(cutTexts(app.Frame()), std::vector<std::string>{});
    shot(app.Frame(), "frame-enlarged");
    app.ExitInstance();
}

TEST_F(WindowStretch, DialogsKeepTheirTitlesAndTextsWholeAndCanBeEnlarged)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    bool changed = false;
    std::string station, lot, link;
    int pad = 0;
    std::vector<std::pair<const char *, std::function<QDialog *(void)>>> dialogs = {
        {"hwid", [] { return new QdcHwIdDlg; }},
        {"comport", [&] { return new QdcComPortDlg(&changed); }},
        {"pulse", [] { return new QdcPulseDlg; }},
        {"linkname", [&] { return new QdcLinkNameDlg(link); }},
        {"iccpad", [&] { return new QdcIccJtagPadDlg(&pad); }},
        {"editor", [] { return new QdcEditorDlg; }},
        {"setup", [&] { return new QdcSetupDlg("Fennic 9.4.1 RC3", &changed); }},
        {"report", [&] { return new QdcReportFileDlg(station, lot); }},
        {"about", [] { return new CAboutDlg; }},
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> dlg(make());
        dlg->show();
        QCoreApplication::processEvents();
        /* the title and a title bar's icon and buttons */
        EXPECT_GE(dlg->width(), QFontMetrics(bold).horizontalAdvance(dlg->windowTitle()) + 96)
            << dlg->windowTitle().toStdString();
        EXPECT_EQ(cutTexts(dlg.get()), std::vector<std::string>{});
        shot(dlg.get(), name);
        expectResizable(dlg.get());
        EXPECT_EQ(cutTexts(dlg.get()), std::vector<std::string>{});
        dlg->hide();
    }
    app.ExitInstance();
}

} // namespace
