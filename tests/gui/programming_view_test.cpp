/*
** programming_view_test.cpp -- the programming view on Qt's offscreen
** platform over a gang of programmers made by hand and an engine whose
** answers the test scripts: the controls where the layout puts them, the
** panels of the programmers found, the captions, socket selection by a
** click on the drawn lamps and its blinks, the step timer, the link
** prompts and the link file, the result box, the reason field and the
** screen log.
**
** The view messages by their numbers: 0x464 ready to program, 0x465
** socket selected, 0x466 close the session, 0x468 not ready, 0x469 enable.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <map>

#include "dc/dcdoc.h"
#include "dc/dchooks.h"
#include "dc/dclinkfile.h"
#include "dc/dcproviders.h"
#include "dc/sessionfixture.h"
#include "dc/dcviewlayout.h"
#include "df/dfdo.h"
#include "df/lofwriter.h"
#include "gui/qtviews.h"
#include "lf/lfobjects.h"

namespace {

/* The engine's answers by command (0 when not given), every command, the socket states of command 7, and
   what is current at each Program From Link. */
struct ScriptedEngine {
    std::map<uint32_t, uint16_t> results;
    std::vector<uint32_t> commands;
    std::vector<std::vector<uint8_t>> socketStates;
    std::vector<uint32_t> linksProgrammed;
    std::function<void(void)> onFind; /* builds the gang the search finds */
    int32_t badPad = -1;              /* the JTAG dump refuses this pad (8) */
};
ScriptedEngine engine;

uint16_t scriptedCommand(uint32_t command, uintptr_t arg, uint8_t, uint8_t)
{
    engine.commands.push_back(command);
    if (command == DF_DO_SOCKET_STATE) {
        const uint8_t *b = (const uint8_t *)arg;
        engine.socketStates.push_back({b[0], b[1], b[2]});
    }
    if (command == DF_DO_FIND && engine.onFind) engine.onFind();
    if (command == DF_DO_FROM_LINK) engine.linksProgrammed.push_back(dfInfo_LfObjData[dfCurrentInfo()]);
    if (command == DF_DO_DUMP_JTAG && (int32_t)(intptr_t)arg == engine.badPad) return 8;
    auto at = engine.results.find(command);
    return at == engine.results.end() ? 0 : at->second;
}

/* A left-button press on the widget at the point. */
void press(QWidget *w, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

bool ran(uint32_t command)
{
    return std::find(engine.commands.begin(), engine.commands.end(), command) != engine.commands.end();
}

class ProgrammingView : public SessionTest {
protected:
    CdcSession *MakeSession(void) override { return new CdcView(0, "-fixture.chp-FNX6A10-PL84"); }
    CdcView &v() { return *static_cast<CdcView *>(session); }

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gui_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        SessionTest::SetUp();
        /* the view is its own screen: its panels' blocks back in place of the fixture's */
        session->m_pView = &v();
        for (int k = 0; k < DC_SESSION_PANELS; k++) session->m_pSocketBlock[k] = &v().LampColumn(k)->Block();
        engine = ScriptedEngine{};
        dcSetEngineCommand(scriptedCommand);
        utIniSetBool("programmer", "DisableCriticalLinkCheck", true);
        utIniSetBool("programmer", "EnableMessageBeep", false);
        /* the test's tool bars: every button there */
        v().Commands().enableButton = [](uint32_t, uint32_t, bool) { return true; };
        v().resize(900, 700);
        v().show();
    }
    void TearDown() override
    {
        dcSetEngineCommand(nullptr);
        dcHost = {};
        SessionTest::TearDown();
    }
    /* Ready to program over a search that finds count programmers of the given sockets. */
    void Ready(int count, int sockets)
    {
        engine.onFind = [this, count, sockets] {
            dfReset();
            MakeGang(count, sockets);
        };
        ASSERT_TRUE(v().OnViewMessage(0x464));
        ASSERT_TRUE(session->m_bSessionOpen);
    }
    /* A click on the middle of a socket's drawn red lamp, then the posted messages handled. */
    void ClickLamp(int panel, int socket)
    {
        CdcSocketButton *lamps = v().LampColumn(panel);
        int count = (int)lamps->Block().count;
        QPoint at(dcLampX(lamps->width()) + 11, dcLampRowTop(lamps->height(), count, socket) + 11);
        press(lamps, at);
        QCoreApplication::processEvents();
    }
    size_t Selections() const
    {
        const auto &m = const_cast<ProgrammingView *>(this)->v().Messages();
        return (size_t)std::count(m.begin(), m.end(), (unsigned)0x465);
    }
    static QRect Rect(const dcViewRect &r) { return QRect(r.x, r.y, r.width, r.height); }
};

TEST_F(ProgrammingView, ControlsAndPanelsSitWhereTheLayoutPutsThem)
{
    /* a view smaller than the layout's least size scrolls it */
    v().resize(300, 200);
    QCoreApplication::processEvents();
    dcViewRect at[DC_VIEW_CONTROLS];
    dcViewLayout(v().CharWidth(), v().LineHeight(), v().Extent().width, at);
    EXPECT_EQ(v().Canvas()->size(), QSize(v().Extent().width, v().Extent().height));
    struct {
        QWidget *control;
        dcViewControl at;
    } controls[] = {
        {v().SocketInfoGroup(), DC_VIEW_SSI_GROUP},  {v().SignatureGroup(), DC_VIEW_DSSI_GROUP},
        {v().DeviceGroup(), DC_VIEW_DI_GROUP},       {v().YieldGroup(), DC_VIEW_PY_GROUP},
        {v().ScreenLogEdit(), DC_VIEW_SCREEN_LOG},   {v().CompletionMeter(), DC_VIEW_METER},
    };
    for (const auto &c : controls) EXPECT_EQ(c.control->geometry(), Rect(at[c.at])) << c.at;
    EXPECT_EQ(v().SocketInfoGroup()->title(), "Selected Socket Info");
    EXPECT_EQ(v().SignatureGroup()->LabelCount(), 5);
    EXPECT_EQ(v().YieldGroup()->LabelCount(), 2);
    EXPECT_EQ(v().SocketInfoGroup()->Label(0)->text(), "Programmer:");
    EXPECT_EQ(v().SignatureGroup()->Label(2)->text(), "Date Programmed:");
    EXPECT_EQ(v().YieldGroup()->Label(0)->text(), "Pass/Fail:");

    dcViewRect lamps[DC_VIEW_PANELS], captions[DC_VIEW_PANELS];
    dcViewPanels(at[DC_VIEW_UPPER_BAR], at[DC_VIEW_LOWER_BAR], lamps, captions);
    for (int k = 0; k < DC_VIEW_PANELS; k++) {
        EXPECT_EQ(v().LampColumn(k)->geometry(), Rect(lamps[k])) << k;
        EXPECT_EQ(v().PanelCaption(k)->geometry(), Rect(captions[k])) << k;
        EXPECT_TRUE(v().LampColumn(k)->isHidden()) << k;
    }
    /* a larger view stretches the layout: the groups and bars take the width, the screen log the height */
    const QRect log = v().ScreenLogEdit()->geometry(), meter = v().CompletionMeter()->geometry();
    v().resize(v().Extent().width + 400, v().Extent().height + 300);
    QCoreApplication::processEvents();
    const QSize canvas = v().Canvas()->size();
    EXPECT_GT(canvas.width(), v().Extent().width);
    EXPECT_GT(canvas.height(), v().Extent().height);
    dcViewLayout(v().CharWidth(), v().LineHeight(), canvas.width(), at);
    EXPECT_EQ(v().SocketInfoGroup()->geometry(), Rect(at[DC_VIEW_SSI_GROUP]));
    EXPECT_EQ(v().SignatureGroup()->geometry(), Rect(at[DC_VIEW_DSSI_GROUP]));
    EXPECT_EQ(v().ScreenLogEdit()->height(), log.height() + canvas.height() - v().Extent().height);
    EXPECT_EQ(v().CompletionMeter()->y(), meter.y() + canvas.height() - v().Extent().height);
    EXPECT_GT(v().SocketInfoGroup()->Label(0)->width(), 0);
    EXPECT_EQ(v().SocketInfoGroup()->Label(0)->width(),
              v().SocketInfoGroup()->width() - 4 * v().CharWidth()) << "the rows follow their group";
}

TEST_F(ProgrammingView, ReadyToProgramShowsThePanelsOfTheProgrammersFound)
{
    struct Case {
        int count, sockets;
    } cases[] = {{1, 4}, {2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        Ready(c.count, c.sockets);
        for (int k = 0; k < DC_VIEW_PANELS; k++) {
            EXPECT_EQ(v().LampColumn(k)->isHidden(), k >= c.count) << k;
            EXPECT_EQ(v().PanelCaption(k)->isHidden(), k >= c.count) << k;
        }
        for (int k = 0; k < c.count; k++) {
            EXPECT_EQ(v().LampColumn(k)->Block().count, (uint32_t)c.sockets);
            EXPECT_EQ(v().LampColumn(k)->Block().programmer, (uint32_t)k);
            EXPECT_EQ(v().PanelCaption(k)->Caption(), dcPanelCaption(101 + k, (uint16_t)(k + 1)));
        }
        /* the first socket of the first programmer is selected */
        EXPECT_EQ(session->m_nSelProg, progs[0]);
        EXPECT_EQ(session->m_nSelDut, duts[0][0]);
        EXPECT_EQ(v().LampColumn(0)->Block().socket[0].bSelected, 1u);
        EXPECT_EQ(session->m_bIdle, 1u);
        EXPECT_FALSE(v().Commands().flags[DC_GROUP_STOP]);
        EXPECT_EQ(v().SocketInfoGroup()->Label(3)->text().toStdString(), session->m_szStatus[3]);
        EXPECT_TRUE(v().OnViewMessage(0x466));
        EXPECT_FALSE(session->m_bSessionOpen);
    }
}

TEST_F(ProgrammingView, FailedSearchLeavesTheCommandsOffAndAsksToRetry)
{
    /* a search that finds no programmer, and one that stops at an error, fail alike */
    for (bool error : {false, true}) {
        SCOPED_TRACE(error ? "an error in the search" : "no programmer found");
        int retries = 0;
        v().Commands().askRetry = [&retries] { retries++; };
        engine.results[DF_DO_FIND] = error ? 1 : 2;
        engine.onFind = [this, error] {
            dfReset();
            MakeGang(1, 1);
            if (error) utError("DF0400: Could not open COM1");
        };
        v().OnViewMessage(0x464);
        EXPECT_FALSE(session->m_bSessionOpen);
        EXPECT_TRUE(session->m_bOpenFailed);
        EXPECT_EQ(retries, 1);
        EXPECT_FALSE(v().Commands().flags[DC_GROUP_DEVICE]);
        EXPECT_TRUE(v().LampColumn(0)->isHidden());
        /* the search cancelled: Program Device stays there to try again */
        v().OnViewMessage(0x468);
        EXPECT_TRUE(v().Commands().flags[DC_GROUP_DEVICE]);
        EXPECT_TRUE(v().Commands().flags[DC_GROUP_STOP]);
        EXPECT_NE(v().ScreenLogEdit()->toPlainText().indexOf("Programmer(s) not ready."), -1);
    }
}

TEST_F(ProgrammingView, APostedMessageThatEndsTheProgramEndsOnlyItselfInTheEventLoop)
{
    /* both series switches on: opening the session ends the program whatever the part */
    utIniSetBool("programmer", "EnableKXFx0Only", true);
    utIniSetBool("programmer", "DisableKXFx0Only", true);
    v().PostViewMessage(0x464);
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    EXPECT_EQ(v().Messages(), std::vector<unsigned>{0x464});
    EXPECT_FALSE(session->m_bSessionOpen);
    EXPECT_FALSE(ran(DF_DO_FIND));
    /* the window is not left locked: the design can be closed, and the next command asks to retry */
    EXPECT_TRUE(session->m_bOpenFailed);
    EXPECT_TRUE(v().Commands().flags[DC_GROUP_CONNECT]);
    EXPECT_FALSE(v().Commands().flags[DC_GROUP_STOP]);
    /* the view goes on taking its messages */
    utIniSetBool("programmer", "EnableKXFx0Only", false);
    utIniSetBool("programmer", "DisableKXFx0Only", false);
    engine.onFind = [this] {
        dfReset();
        MakeGang(1, 1);
    };
    v().PostViewMessage(0x464);
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    EXPECT_TRUE(session->m_bSessionOpen);
}

TEST_F(ProgrammingView, CaptionShowsNothingForGangZeroAndIdWithLetterOtherwise)
{
    CdcSocketLabel caption;
    caption.resize(80, 28);
    auto greenPixels = [&caption] {
        QImage shot = caption.grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); y++)
            for (int x = 0; x < shot.width(); x++) {
                QColor c = shot.pixelColor(x, y);
                n += c.green() > 128 && c.red() < 64 && c.blue() < 64;
            }
        return n;
    };
    caption.SetProgrammer(1234, 0);
    EXPECT_EQ(caption.Caption(), "");
    EXPECT_EQ(greenPixels(), 0);
    EXPECT_EQ(caption.grab().toImage().pixelColor(40, 14), QColor(0, 0, 0));
    caption.SetProgrammer(1234, 2);
    EXPECT_EQ(caption.Caption(), "1234-B");
    EXPECT_GT(greenPixels(), 0);
}

TEST_F(ProgrammingView, LampsShowTheRecordsInTheirCells)
{
    CdcSocketButton lamps;
    lamps.resize(73, 132);
    lamps.SetSocketCount(2);
    lamps.Block().socket[0] = {1, 0, 0, 0}; /* failed: red lit, green dark */
    lamps.Block().socket[1] = {0, 1, 1, 0}; /* good and selected */
    QImage shot = lamps.grab().toImage();
    const QImage &cells = CdcSocketButton::LampImages();
    ASSERT_EQ(cells.size(), QSize(46, 92));
    auto drawn = [&](int x, int y, int cellX, int cellY) {
        return shot.copy(x, y, 23, 23).convertToFormat(QImage::Format_RGB32) ==
               cells.copy(cellX, cellY, 23, 23).convertToFormat(QImage::Format_RGB32);
    };
    const int x0 = dcLampX(73), green = x0 - 4 + 73 / 2;
    EXPECT_TRUE(drawn(x0, dcLampRowTop(132, 2, 0), 23, 23));
    EXPECT_TRUE(drawn(green, dcLampRowTop(132, 2, 0), 0, 0));
    EXPECT_TRUE(drawn(x0, dcLampRowTop(132, 2, 1), 0, 69));
    EXPECT_TRUE(drawn(green, dcLampRowTop(132, 2, 1), 23, 46));
    /* the lit and the unlit cells differ */
    EXPECT_NE(cells.copy(0, 0, 23, 23), cells.copy(23, 0, 23, 23));
}

TEST_F(ProgrammingView, AClickSelectsTheSocketUnderTheDrawnLampAndBlinksIt)
{
    Ready(2, 4);
    for (int socket : {3, 2, 1, 0}) {
        SCOPED_TRACE(socket);
        ClickLamp(1, socket);
        EXPECT_EQ(session->m_nSelProg, progs[1]);
        EXPECT_EQ(session->m_nSelDut, duts[1][socket]);
        for (int s = 0; s < 4; s++) EXPECT_EQ(v().LampColumn(1)->Block().socket[s].bSelected, s == socket ? 1u : 0u);
    }
    /* the socket selected first lost its mark */
    EXPECT_EQ(v().LampColumn(0)->Block().socket[0].bSelected, 0u);
    size_t before = Selections();
    ClickLamp(1, 0);
    CdcSocketButton *lamps = v().LampColumn(1);
    const int below = dcLampRowTop(lamps->height(), 4, 0) + DC_LAMP_SIZE + 1;
    ASSERT_LT(below, lamps->height());
    press(lamps, QPoint(dcLampX(lamps->width()) + 11, below));
    press(lamps, QPoint(1, dcLampRowTop(lamps->height(), 4, 3) + 11));
    QCoreApplication::processEvents();
    EXPECT_EQ(Selections(), before) << "the selected socket, below the rows and the margin post nothing";

    /* ten blinks of the selected socket, each sent to its programmer, then the display again; the socket shows
       no result yet (its lamps are dark), so its programmer's lamp starts with green */
    ASSERT_TRUE(v().SelectionTimer().isActive());
    engine.socketStates.clear();
    for (int i = 0; i < 20 && v().SelectionTimer().isActive(); i++) v().OnSelectionBlink();
    EXPECT_FALSE(v().SelectionTimer().isActive());
    ASSERT_GE(engine.socketStates.size(), 10u);
    for (int i = 0; i < 10; i++) EXPECT_EQ(engine.socketStates[i], (std::vector<uint8_t>{2, 0, (uint8_t)(i % 2 ? 1 : 2)}));
    EXPECT_EQ(engine.socketStates.size(), 10u + 8u) << "then every socket's state";
}

/*
** The lamps say what the sockets' devices did: green passed, red failed,
** none lit for a socket without a device.  Selecting a socket (and its
** blink on the programmer) leaves every lamp on the screen as it was.
*/
TEST_F(ProgrammingView, LampsFollowTheResultsAndASelectionLeavesThem)
{
    Ready(2, 1);
    const uint32_t a = duts[0][0], b = duts[1][0];
    SocketRecord &ra = v().LampColumn(0)->Block().socket[0], &rb = v().LampColumn(1)->Block().socket[0];
    /* no operation yet: neither socket has shown a device, no green lamp */
    EXPECT_EQ(ra.nValue, 0u);
    EXPECT_EQ(rb.nValue, 0u);
    /* an operation: A's device failed, B's passed */
    dfDut_PrevInUse[a] = dfDut_PrevInUse[b] = 1;
    dfDut_PrevPassed[a] = 0;
    dfDut_PrevPassed[b] = 1;
    v().UpdateSocketDisplay(false, false, true);
    auto lamps = [&] {
        return std::vector<uint32_t>{ra.nValue != 0, ra.nFailed, rb.nValue != 0, rb.nFailed};
    };
    const std::vector<uint32_t> results = {0, 1, 1, 0};
    ASSERT_EQ(lamps(), results);
    for (int panel : {1, 0, 1}) {
        SCOPED_TRACE(panel);
        ClickLamp(panel, 0);
        EXPECT_EQ(lamps(), results) << "the click";
        for (int i = 0; i < 20 && v().SelectionTimer().isActive(); i++) {
            v().OnSelectionBlink();
            EXPECT_EQ(lamps(), results) << "blink " << i;
        }
    }
    /* a socket found empty: its green lamp goes dark, its red one lit */
    dfDut_PrevInUse[b] = 0;
    dfDut_Reason[b] = 22;
    v().UpdateSocketDisplay(false, false, true);
    EXPECT_EQ(lamps(), (std::vector<uint32_t>{0, 1, 0, 1}));
    /* an empty socket the operation did not look for lights nothing */
    dfDut_Reason[b] = 0;
    v().UpdateSocketDisplay(false, false, false);
    EXPECT_EQ(lamps(), (std::vector<uint32_t>{0, 1, 0, 0}));
}

TEST_F(ProgrammingView, SelectionDuringAnOperationNeitherBlinksNorTellsTheProgrammer)
{
    Ready(1, 2);
    session->m_bIdle = 0;
    engine.socketStates.clear();
    ClickLamp(0, 1);
    EXPECT_EQ(session->m_nSelDut, duts[0][1]);
    EXPECT_FALSE(v().SelectionTimer().isActive());
    EXPECT_TRUE(engine.socketStates.empty());
    /* blinks under way stop once an operation starts, before they reach the busy programmer */
    session->m_bIdle = 1;
    ClickLamp(0, 0);
    ASSERT_TRUE(v().SelectionTimer().isActive());
    v().OnSelectionBlink();
    session->m_bIdle = 0;
    engine.socketStates.clear();
    v().OnSelectionBlink();
    EXPECT_FALSE(v().SelectionTimer().isActive());
    EXPECT_TRUE(engine.socketStates.empty());
}

TEST_F(ProgrammingView, StepTimerBlinksThePassedSocketsDuringTheLongSteps)
{
    Ready(1, 2);
    struct Case {
        uint32_t step;
        int interval; /* 0: no timer */
    } cases[] = {{0x0a, 160}, {0x26, 160}, {0x0c, 320}, {0x0e, 320}, {0x1b, 320}, {0x02, 0}, {0x10, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        Status(0x20000000u | c.step);
        v().BeginStep();
        EXPECT_EQ(v().StepTimerOf().isActive(), c.interval != 0);
        if (c.interval) {
            EXPECT_EQ(v().StepTimerOf().interval(), c.interval);
        }
        Status(0x30000000u | c.step);
        v().EndStep();
        EXPECT_FALSE(v().StepTimerOf().isActive());
    }
    /* a tick turns the passed sockets' green lamps over, not a failed one */
    dfDut_PrevInUse[duts[0][0]] = dfDut_PrevInUse[duts[0][1]] = 1;
    SocketBlock &block = v().LampColumn(0)->Block();
    block.socket[0] = {0, 1, 0, 0};
    block.socket[1] = {1, 0, 0, 0};
    v().OnStepTimer();
    EXPECT_EQ(block.socket[0].nValue, 0u);
    EXPECT_EQ(block.socket[1].nValue, 0u);
    v().OnStepTimer();
    EXPECT_EQ(block.socket[0].nValue, 1u);
    /* the end of a calibration notes its time and that none is due */
    dfInfo_ReCalibrate[dfCurrentInfo()] = 1;
    Status(0x30000000u | 0x02);
    v().EndStep();
    EXPECT_EQ(dfInfo_ReCalibrate[dfCurrentInfo()], 0);
    EXPECT_GE(v().Commands().m_tLastCalibration, 0);
}

TEST_F(ProgrammingView, ARefusedPromptRunsNothingAndReturnsEight)
{
    MakeGang(1, 1);
    int asked = 0;
    dcHost.linkName = [&asked](std::string &) {
        asked++;
        return false;
    };
    dcHost.iccJtagPad = [&asked](int32_t &) {
        asked++;
        return false;
    };
    dcHost.pulseDetails = [&asked](bool, bool, bool) {
        asked++;
        return false;
    };
    struct Case {
        const char *what;
        std::function<int16_t(CdcView &)> run;
    } cases[] = {
        {"Skip To Open from a link", [](CdcView &w) { return w.SkipToOpen(true, false); }},
        {"Skip To Program of a link", [](CdcView &w) { return w.SkipToProgram(true, true); }},
        {"Program From Link", [](CdcView &w) { return w.ProgramFromLink(false); }},
        {"Program Single Link", [](CdcView &w) { return w.ProgramFromLink(true); }},
        {"Dump Link Info", [](CdcView &w) { return w.DumpLinkInfo(); }},
        {"Dump Jtag Info", [](CdcView &w) { return w.DumpJtagInfo(0); }},
        {"Log Vpp From Link", [](CdcView &w) { return w.LogVpp(false, false); }},
        {"Generate Pulses", [](CdcView &w) { return w.GenPulses(); }},
        {"Gen Link Pulse", [](CdcView &w) { return w.GenLinkPulse(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.commands.clear();
        asked = 0;
        EXPECT_EQ(c.run(v()), 8);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(engine.commands.empty());
        EXPECT_EQ(dfInfo_LogVpp[dfCurrentInfo()], 0);
    }
    /* without a link the operations start at the beginning and ask nothing */
    dfInfo_LfObjData[dfCurrentInfo()] = 5;
    asked = 0;
    v().SkipToOpen(false, false);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(ran(DF_DO_SKIP_OPEN));
    EXPECT_EQ(dfInfo_LfObjData[dfCurrentInfo()], DF_NONE);
}

TEST_F(ProgrammingView, AnInvalidPadIsAskedAgainWhileTheOperatorGoesOn)
{
    MakeGang(1, 1);
    engine.badPad = 40;
    std::vector<int32_t> typed;
    size_t next = 0;
    dcHost.iccJtagPad = [&](int32_t &pad) {
        if (next >= typed.size()) return false;
        pad = typed[next++];
        return true;
    };
    std::vector<std::string> questions;
    bool goOn = true;
    dcHost.yesNo = [&](const char *text) {
        questions.emplace_back(text);
        return goOn;
    };
    typed = {40, 3};
    EXPECT_EQ(v().DumpJtagInfo(0), 0);
    EXPECT_EQ(std::count(engine.commands.begin(), engine.commands.end(), DF_DO_DUMP_JTAG), 2);
    EXPECT_EQ(questions, std::vector<std::string>{"Invalid pad number!\nDo you want to continue?"});
    /* No after an invalid pad ends with its result */
    typed = {40, 3};
    next = 0;
    goOn = false;
    EXPECT_EQ(v().DumpJtagInfo(0), 8);
    EXPECT_EQ(next, 1u);
}

TEST_F(ProgrammingView, MessagesAnswerByTheirKind)
{
    std::vector<std::string> used;
    dcHost.messageBox = [&used](const char *, utMessageType) { used.push_back("box"); };
    dcHost.yesNo = [&used](const char *) {
        used.push_back("yesno");
        return false;
    };
    dcHost.okCancel = [&used](const char *) {
        used.push_back("okcancel");
        return true;
    };
    struct Case {
        int32_t kind;
        const char *prompt;
        int32_t answer;
    } cases[] = {{1000, "box", 1}, {1001, "box", 1},        {1002, "box", 1},
                 {1003, "okcancel", 1}, {1004, "yesno", 0}, {1005, "yesno", 0},
                 {42, "box", 1}};
    for (const Case &c : cases) {
        used.clear();
        EXPECT_EQ(v().ShowMessage("text", c.kind), c.answer) << c.kind;
        EXPECT_EQ(used, std::vector<std::string>{c.prompt}) << c.kind;
    }
}

/* The engine's LOF fixture opened through the document: its links are the names a link file can give. */
class LinkFileView : public ProgrammingView {
protected:
    CdcDoc doc;
    void SetUp() override
    {
        ProgrammingView::SetUp();
        dcInstallProviders();
        testLoadPartsText();
        std::string path = testFolder() + "/lof/design.lof";
        std::filesystem::create_directories(testFolder() + "/lof");
        testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
        bool opened = false;
        ASSERT_TRUE(UT_PROTECT([&] { opened = doc.OnOpenDocument(path.c_str()); }));
        ASSERT_TRUE(opened) << testLastMessage();
        MakeGang(1, 1);
        dfInfo_LofFile[dfCurrentInfo()] = 1;
    }
    void TearDown() override
    {
        /* the open moved into the design's folder */
        std::filesystem::current_path(testFolder());
        ProgrammingView::TearDown();
    }
};

TEST_F(LinkFileView, LinkFileProgramsTheNamesBeforeTheFirstEmptyLine)
{
    std::string file = testFolder() + "/links.txt";
    testWriteFile(file, "X/H.1.2/H.3.4\r\nno/such/link\r\nP/H.2.5.1\r\n\r\nX/H.1.2/H.3.4\r\n");
    utIniSetBool("programmer", "Enable LinkFile", true);
    utIniSetString("programmer", "LinkFile", file.c_str());
    EXPECT_EQ(v().ProgramFromLink(true), 0);
    ASSERT_EQ(engine.linksProgrammed.size(), 2u);
    EXPECT_STREQ(lfObjDataName(engine.linksProgrammed[0]), "X/H.1.2/H.3.4");
    EXPECT_STREQ(lfObjDataName(engine.linksProgrammed[1]), "P/H.2.5.1");
    /* the last link's result is the operation's */
    engine.results[DF_DO_FROM_LINK] = 7;
    EXPECT_EQ(v().ProgramFromLink(true), 7);
    /* a file with no link the engine takes ran nothing */
    testWriteFile(file, "no/such/link\r\n");
    engine.commands.clear();
    EXPECT_EQ(v().ProgramFromLink(true), 8);
    EXPECT_FALSE(ran(DF_DO_FROM_LINK));
}

TEST_F(LinkFileView, AWrongNameIsAskedAgainUntilTheOperatorStops)
{
    std::vector<std::string> typed = {"no/such/link", "P/H.2.5.1"};
    std::vector<std::string> offered;
    dcHost.linkName = [&](std::string &name) {
        offered.push_back(name);
        if (offered.size() > typed.size()) return false;
        name = typed[offered.size() - 1];
        return true;
    };
    dcHost.yesNo = [](const char *) { return true; };
    EXPECT_EQ(v().ProgramFromLink(false), 0);
    ASSERT_EQ(engine.linksProgrammed.size(), 1u);
    EXPECT_STREQ(lfObjDataName(engine.linksProgrammed[0]), "P/H.2.5.1");
    /* the dialog is filled with the name typed last */
    EXPECT_EQ(offered, (std::vector<std::string>{"", "no/such/link"}));
    dcHost.yesNo = [](const char *) { return false; };
    typed = {"no/such/link"};
    offered.clear();
    EXPECT_EQ(v().DumpLinkInfo(), 8);
    EXPECT_EQ(offered, (std::vector<std::string>{"P/H.2.5.1"}));
}

TEST_F(ProgrammingView, ResultBoxReasonFieldTotalsAndScreenLog)
{
    Ready(1, 2);
    dfDut_PrevInUse[duts[0][0]] = dfDut_PrevInUse[duts[0][1]] = 1;
    dfDut_PrevPassed[duts[0][1]] = 0;
    testClearMessages();
    std::string buffer;
    v().ReportOperationResult(&buffer);
    EXPECT_EQ(testLastMessage(), "1 of 2 devices passed. Please see Programmer\nwindow for more information.");
    EXPECT_EQ(testMessages().back().type, utMessageWarning);

    CdcReasonBox *reason = v().ReasonBox();
    EXPECT_TRUE(reason->isHidden());
    EXPECT_FALSE(reason->isEnabled()) << "a disabled field: its help cannot be clicked for";
    Fail(0, 1, 22);
    v().LogDeviceResult(progs[0], duts[0][1], session->SocketRecordOf(progs[0], duts[0][1]));
    EXPECT_FALSE(reason->isHidden());
    EXPECT_EQ(reason->Keyword(), "No part in socket");
    EXPECT_TRUE(reason->text().isEmpty());
    v().RefreshSockets();
    EXPECT_TRUE(reason->isHidden());

    dfDut_NumParts[duts[0][0]] = 3;
    dfDut_NumPartsPassed[duts[0][0]] = 2;
    dfDut_NumPartsFailed[duts[0][0]] = 1;
    v().ShowPartTotals();
    EXPECT_EQ(v().YieldGroup()->Label(0)->text(), "Pass/Fail:     2/1");

    dcClearScreenLog(v().ScreenLog());
    v().AddLogText("first", true);
    v().AddLogText("second", false);
    v().AddLogText(std::string(600, 'x').c_str(), true);
    QStringList lines = v().ScreenLogEdit()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1].size(), 6 + 509);
    /* past 500 lines the automatic save clears the log, and the screen shows it at once */
    for (int i = 0; i < 501; i++) v().AddLogText("line", true);
    utQuestionCallbackFunc saved = utYesNoCallback;
    utSetMessageYesNoCallback([](const char *) { return false; }); /* do not save it first */
    AutoSaveLog(v().ScreenLog(), false);
    utSetMessageYesNoCallback(saved);
    EXPECT_EQ(v().ScreenLogEdit()->toPlainText(), "");
}

} // namespace
