/*
** program_run_test.cpp -- the program end to end: its main entry runs in
** this process on Qt's offscreen platform, over an installation made in
** the test's folder (win.ini names a copy of the built data folder as it
** is, no data path overridden, whose fenx.ini sends COM1 to the simulated
** gang's pseudo-terminal and saves reports), with two simulated programmers
** of one socket each, the second socket empty.  A script on the event loop answers the prompts, opens our
** LOF fixture through File Open, runs Program Device, then File Close and
** Exit; each step waits on a condition of the window, never on a time.
*/
#include "buildpaths.h"
#include "gui/qtframe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dc/dcapp.h"
#include "dc/dccommands.h"
#include "dc/dchooks.h"
#include "dc/dcconfigdlg.h"
#include "df/dfchain.h"
#include "dd/ddrutil.h"
#include "gui/qtapp.h"
#include "gui/qtfilecmds.h"
#include "gui/qtviews.h"
#include "lofwriter.h"
#include "sim/gangsim.h"
#include "testsupport.h"
#include "windowscript.h"

/* Qt keeps a few allocations of its platform for the process's life. */
extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libdbus\n";
}

namespace fs = std::filesystem;

namespace {

class ProgramRun : public ::testing::Test {
protected:
    std::string folder, data, lofPath;
    gsSim *sim = nullptr;
    std::vector<std::string> shown;     /* every box and question, in order */
    std::vector<int> dialogs;           /* the station dialogs asked for */
    int opens = 0;                      /* Open dialogs asked for */
    bool openFixture = false;           /* the next Open dialog chooses the fixture */
    std::string openNext;               /* a file the next Open dialog chooses before that */
    bool refuseRetry = false;           /* "Retry initialization?" answered no */
    std::string station = "ST-7", lot = "LOT-42";

    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/data";
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        /* the settings as a fresh build writes them (a station's build/data/fenx.ini keeps what it was given) */
        fs::copy_file(fennicPath(FENNIC_SOURCE_DATA, "/fenx.ini"), data + "/fenx.ini", fs::copy_options::overwrite_existing);
        /* the simulated gang: two programmers of one socket, a device in the first only */
        std::vector<gsProgrammer> gang(2);
        gang[0].hwId = 0x1234;
        gang[1].hwId = 0x0042;
        gang[0].socketFactory = {blankDevice()};
        /* the search as the program starts it, whatever an earlier run in this process found */
        dfLastFoundNone = 0;
        dfSetLinearSearchIds(DF_SEARCH_IDS);
        sim = gsStart(gang);
        ASSERT_NE(sim, nullptr);
        gsInsertDevice(sim, 0, 1);
        /* win.ini (named by $FENNIC_WININI) points at the copy; its fenx.ini at the gang */
        testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", data.c_str());
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utIniSetBool("programmer", "SaveReportFile", true);
        utIniSetString("system", "last_dir", folder.c_str());
        /* our LOF fixture, where File Open finds it */
        fs::create_directories(folder + "/lof");
        lofPath = folder + "/lof/fixture.lof";
        testWriteFile(lofPath, testLofFile(testLofBody(testFixtureLof())));
        answerPrompts();
    }
    void TearDown() override
    {
        gsStop(sim);
        dcHost = {};
        testInstallCallbacks();
    }
    /*
    ** A blank device of the fixture's part: the factory mask 5, the
    ** signature objects 1, 2, 4 and 10 to 16, each known by the position
    ** it programs in raw shift byte 0 of the fixture's 113.
    */
    static std::set<std::vector<uint8_t>> blankDevice(void) { return testLofFactoryMask(); }
    /* The prompts: every box recorded; questions answered yes. */
    void answerPrompts(void)
    {
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            return !(refuseRetry && std::string(text) == "Retry initialization?");
        };
        /* the operator empties the sockets when asked and puts the one device back when asked */
        dcHost.okCancel = [this](const char *text) {
            shown.push_back(text);
            std::string t = text;
            if (t == "Please remove all devices from sockets.") gsRemoveDevice(sim, 0, 1);
            if (t == "Please insert devices into the sockets.") gsInsertDevice(sim, 0, 1);
            return true;
        };
        /* the Open dialog: the fixture when the script chose File Open, else Cancel (at start, after Close) */
        dcHost.promptFile = [this](bool open, const char *, const char *, const char *) -> std::string {
            opens += open ? 1 : 0;
            if (open && !openNext.empty()) {
                std::string next = openNext;
                openNext.clear();
                return next;
            }
            bool take = open && openFixture;
            openFixture = false;
            return take ? lofPath : std::string();
        };
        /* the Report File dialog: the station and the lot typed, OK */
        dcHost.runDialog = [this](int templateId) {
            dialogs.push_back(templateId);
            if (templateId != DC_IDD_REPORTFILE || !dcTheApp()) return false;
            dcAppState &app = dcTheApp()->State();
            utSnprintf(app.stationNumber, sizeof app.stationNumber, "%s", station.c_str());
            utSnprintf(app.lotNumber, sizeof app.lotNumber, "%s", lot.c_str());
            return true;
        };
    }
    bool wasShown(const std::string &text) const
    {
        for (const std::string &s : shown)
            if (s == text) return true;
        return false;
    }
    bool wasShownStarting(const std::string &head) const
    {
        for (const std::string &s : shown)
            if (s.rfind(head, 0) == 0) return true;
        return false;
    }
    /* The program as build/app/fennic runs it. */
    static int runProgram(Script &script) { return script.runProgram(); }
    /* The first step of a run: File Open of our LOF fixture once the window shows. */
    ScriptStep openFixtureStep(void)
    {
        return {"the start view", [] { return frame() && frame()->isVisible(); },
                [this] {
                    openFixture = true;
                    choose(DC_ID_OPEN);
                }};
    }
    static CdcFrame *frame(void) { return scriptFrame(); }
    static bool enabled(int id) { return scriptEnabled(id); }
    static void choose(int id) { scriptChoose(id); }
    static CdcView *programmingView(void) { return scriptProgrammingView(); }
    /* The files of a folder with the extension (compared without case), as full paths. */
    static std::vector<std::string> filesOf(const std::string &dir, const std::string &extension)
    {
        std::vector<std::string> found;
        for (const std::string &name : testFolderEntries(dir)) {
            std::string ext = fs::path(name).extension().string();
            if (strcasecmp(ext.c_str(), extension.c_str()) == 0) found.push_back(dir + "/" + name);
        }
        return found;
    }
    /* The fields of a comma-separated line. */
    static std::vector<std::string> fieldsOf(const std::string &line)
    {
        std::vector<std::string> fields;
        size_t at = 0;
        for (;;) {
            size_t comma = line.find(',', at);
            fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) return fields;
            at = comma + 1;
        }
    }
};

/* What the run showed, taken while the window was still there. */
struct RunSeen {
    std::string screenLog;      /* the screen log, lines joined by "\n" */
    SocketRecord lamp[2];       /* socket 1 of programmers A and B (panels 0 and 1) */
    bool lampsShown[2] = {};    /* their lamp columns are visible */
    std::string partTotals;     /* the session's part totals */
    std::string yieldRow;       /* the yield group's first row */
    std::string folder;         /* the current folder (the device log's and the report's) */
    std::string prg;            /* the device log's bytes after the run */
    std::string screenshot;     /* where the window's picture was saved */
};

TEST_F(ProgramRun, ProgramsTheGangFromTheWindowAndReportsEverySocket)
{
    Script script;
    RunSeen seen;
    std::string reportText;
    script.steps = {
        {"the start view", [] { return frame() && frame()->isVisible(); },
         [this] {
             openFixture = true;
             choose(DC_ID_OPEN);
         }},
        {"the programmers are ready to program", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [] { choose(DC_ID_PROGRAM); }},
        {"the run is over", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [&] {
             CdcView *view = programmingView();
             const dcScreenLog &log = view->ScreenLog();
             for (size_t i = 0; i < log.lines.size(); i++) seen.screenLog += (i ? "\n" : "") + log.lines[i];
             for (int k = 0; k < 2; k++) {
                 SocketBlock *block = view->Session().m_pSocketBlock[k];
                 if (block) seen.lamp[k] = block->socket[0];
                 seen.lampsShown[k] = view->LampColumn(k) && view->LampColumn(k)->isVisible();
             }
             seen.partTotals = view->Session().m_szPartTotals;
             seen.yieldRow = std::string(view->Session().m_szDesignLines[2], strnlen(view->Session().m_szDesignLines[2], DC_LINE_SIZE));
             seen.folder = fs::current_path().string();
             for (const std::string &prg : filesOf(seen.folder, ".prg")) seen.prg += testReadFile(prg);
             seen.screenshot = folder + "/program-run.png";
             frame()->grab().save(QString::fromStdString(seen.screenshot));
             std::printf("window after the run: %s\n", seen.screenshot.c_str());
             if (const char *copy = getenv("FENNIC_SCREENSHOT")) frame()->grab().save(QString::fromLocal8Bit(copy));
             choose(DC_ID_CLOSE);
         }},
        {"the start view after File Close", [] { return frame() && !programmingView(); },
         [&] {
             for (const std::string &rpt : filesOf(fs::current_path().string(), ".rpt")) reportText += testReadFile(rpt);
             choose(DC_ID_APP_EXIT);
         }},
    };
    int code = runProgram(script);
    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(code, 0);

    /* the Open dialog at start (cancelled), at File Open and again after File Close; the report dialog at the open */
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(dialogs, std::vector<int>{DC_IDD_REPORTFILE});
    EXPECT_TRUE(wasShown("2 Programmers found.\n\nIs this correct?"));
    /* the data folder as built holds the firmware every connect reads */
    for (const std::string &s : shown) EXPECT_EQ(s.find("DF0005"), std::string::npos) << s;

    /* the step lines of the search and of the run, in order, with the sockets' lines of the run */
    const char *stepLines[] = {
        "Finding programmers...    Complete",
        "    2 programmers found",
        "Calibrating...    Complete",
        "Programmers are ready to program.",
        "Checking devices in sockets...    Complete",
        "Validating device...    Complete",
        "Performing blank check...    Complete",
        "    Programmer B, socket 1: Blank",
        "Programming...    Complete",
        "    Programmer A, socket 1: Has no device",
        "    Programmer B, socket 1: Passed",
        "Post-programming silicon signature...    Complete",
    };
    size_t at = 0;
    for (const char *stepLine : stepLines) {
        size_t found = seen.screenLog.find(std::string("\n") + stepLine + "\n", at);
        EXPECT_NE(found, std::string::npos) << stepLine << " after offset " << at << " of\n" << seen.screenLog;
        if (found != std::string::npos) at = found + 1;
    }

    /* the lamps (the gang's chain makes 0x0042 programmer A): B's device passed, A's empty socket failed */
    EXPECT_TRUE(seen.lampsShown[0]);
    EXPECT_TRUE(seen.lampsShown[1]);
    EXPECT_EQ(seen.lamp[0].nFailed, 1u);
    EXPECT_EQ(seen.lamp[1].nFailed, 0u);
    EXPECT_NE(seen.lamp[1].nValue, 0u);

    /* one device-log line, for the empty socket: reason 22, 15 fields, CR LF */
    ASSERT_GE(seen.prg.size(), 2u) << "no device log in " << seen.folder;
    EXPECT_EQ(seen.prg.substr(seen.prg.size() - 2), "\r\n");
    std::string line = seen.prg.substr(0, seen.prg.size() - 2);
    EXPECT_EQ(line.find('\n'), std::string::npos) << seen.prg;
    std::vector<std::string> fields = fieldsOf(line);
    ASSERT_EQ(fields.size(), 15u) << line;
    EXPECT_EQ(fields[4], "66") << line;
    EXPECT_EQ(fields[6], "A") << line;
    EXPECT_EQ(fields[13], "22") << line;

    /* the totals and the result box count the sockets in use */
    EXPECT_EQ(seen.partTotals, " 1/0");
    EXPECT_EQ(seen.yieldRow, "Pass/Fail:     1/0");
    EXPECT_TRUE(wasShown("1 of 1 devices passed. Please see Programmer\nwindow for more information."))
        << (shown.empty() ? "" : shown.back());

    /* File Close saved the report with the station and the lot */
    EXPECT_NE(reportText.find("Station Number :  " + station + "\r\n"), std::string::npos) << reportText;
    EXPECT_NE(reportText.find("Lot Number     :  " + lot + "\r\n"), std::string::npos) << reportText;
    EXPECT_NE(reportText.find("Programming results: 1 qty\r\n   qty Pass: 1 (100.00%)\r\n"), std::string::npos)
        << reportText;
    bool saved = false;
    for (const std::string &s : shown) saved |= s.rfind("Report file was saved as ", 0) == 0;
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fs::exists(seen.screenshot));
}

/*
** A full disk under the design's log and its device log: their writes fail
** all through the run.  Each operation of the window says so once for the
** design log, naming the file and the system's reason, however often it
** logs (the System Test's remove-devices question repeats while the
** operator leaves the device in); the device log's first failed line says
** so once, and it is not written again; the operation's own lines and
** verdicts stay on the screen.
*/
TEST_F(ProgramRun, AFullDiskUnderTheLogsIsToldOncePerOperation)
{
    ASSERT_TRUE(fs::exists("/dev/full"));
    fs::create_symlink("/dev/full", folder + "/lof/fixture.zpr");
    fs::create_symlink("/dev/full", folder + "/lof/FIXTURE.PRG");
    int removeAsked = 0;
    dcHost.okCancel = [&](const char *text) {
        shown.push_back(text);
        std::string t = text;
        /* the device stays in for the first questions */
        if (t == "Please remove all devices from sockets." && ++removeAsked >= 4) gsRemoveDevice(sim, 0, 1);
        if (t == "Please insert devices into the sockets.") gsInsertDevice(sim, 0, 1);
        return true;
    };
    Script script;
    size_t testFrom = 0, testTo = 0;
    std::string screenLog;
    script.steps = {
        {"the start view", [] { return frame() && frame()->isVisible(); },
         [this] {
             openFixture = true;
             choose(DC_ID_OPEN);
         }},
        {"the programmers are ready", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [] { choose(DC_ID_PROGRAM); }},
        {"the run is over", [] { return programmingView() && enabled(DC_ID_SYSTEM_TEST); },
         [&] {
             testFrom = shown.size();
             choose(DC_ID_SYSTEM_TEST);
         }},
        {"the System Test is over", [] { return programmingView() && enabled(DC_ID_SYSTEM_TEST); },
         [&] {
             testTo = shown.size();
             for (const std::string &line : programmingView()->ScreenLog().lines) screenLog += line + "\n";
             choose(DC_ID_CLOSE);
         }},
        {"the start view after File Close", [] { return frame() && !programmingView(); },
         [] { choose(DC_ID_APP_EXIT); }},
    };
    int code = runProgram(script);
    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(code, 0);
    EXPECT_GE(removeAsked, 4);
    const std::string told = "utLogMessage: unable to close " + folder +
                             "/lof/fixture.zpr\nNo space left on device: the log misses lines from here on; the "
                             "results on the screen are complete";
    size_t inTest = 0, all = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown[i].find("utLogMessage") == std::string::npos) continue;
        EXPECT_EQ(shown[i], told);
        all++;
        inTest += i >= testFrom && i < testTo;
    }
    EXPECT_EQ(inTest, 1u) << "the System Test's one message";
    EXPECT_LE(all, 7u) << "one for each operation of the run";
    std::vector<std::string> deviceLog;
    for (const std::string &text : shown)
        if (text.rfind("DC01", 0) == 0 || text.rfind("UT05", 0) == 0) deviceLog.push_back(text);
    EXPECT_EQ(deviceLog, (std::vector<std::string>{"DC0103:  Failed to close prg file.\nFIXTURE.PRG: No space left on "
                                                   "device: the device log misses this result and the later ones; "
                                                   "the results on the screen are complete"}));
    EXPECT_TRUE(wasShown("1 of 1 devices passed. Please see Programmer\nwindow for more information."));
    EXPECT_NE(screenLog.find("Performing programmer diagnostics...    Complete\n    Program A, socket 1: Passed\n"),
              std::string::npos)
        << screenLog;
}

/*
** Designs the station cannot take are refused and the window stays: a LOF
** of a part the program does not know, then the routed FNX6R11 chip file,
** whose package no socket table serves: one refusal names the part and
** the package, before the line is tried (no retry question, no advice on
** cables).  The next open, of our LOF fixture, programs the gang.
*/
TEST_F(ProgramRun, RefusedDesignsLeaveTheWindowAndTheNextOpenPrograms)
{
    TestLof unknown = testFixtureLof();
    testLofSetHeader(unknown, "QK", "FNX9Z99");
    std::string unknownPath = folder + "/lof/unknown.lof";
    testWriteFile(unknownPath, testLofFile(testLofBody(unknown)));
    std::string chipPath = folder + "/chip/design.chp";
    fs::create_directories(folder + "/chip");
    fs::copy_file(std::string(FENNIC_TEST_DATA) + "/dc/fnx6r11_open.chp", chipPath);
    utIniSetBool("programmer", "AdvancedInstall", true);
    refuseRetry = true;
    const std::string refusal = "DF0242:  No socket table of the programmers serves part fnx6r11 in package PL84: "
                                "the design cannot be programmed.";
    size_t chipShownFrom = 0;
    std::vector<std::string> chipShown; /* what the chip file's open showed */
    Script script;
    script.steps = {
        {"the start view", [] { return frame() && frame()->isVisible(); },
         [&] {
             openNext = unknownPath;
             choose(DC_ID_OPEN);
         }},
        {"the unknown part refused, the window kept",
         [&] {
             return wasShown("LF0444:  Unknown part FNX9Z99.\n" + unknownPath +
                             ": the part the file is made for is not in the parts database") &&
                    frame() && !programmingView();
         },
         [&] {
             chipShownFrom = shown.size();
             openNext = chipPath;
             choose(DC_ID_OPEN);
         }},
        {"the chip file's package refused, the window kept",
         [&] { return wasShown(refusal) && frame() && !programmingView() && enabled(DC_ID_OPEN); },
         [&] {
             chipShown.assign(shown.begin() + (long)chipShownFrom, shown.end());
             openFixture = true;
             choose(DC_ID_OPEN);
         }},
        {"the programmers are ready to program", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [] { choose(DC_ID_PROGRAM); }},
        {"the run is over", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [] { choose(DC_ID_APP_EXIT); }},
    };
    int code = runProgram(script);
    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chipShown, std::vector<std::string>{refusal}) << "the refusal alone";
    EXPECT_TRUE(wasShown("1 of 1 devices passed. Please see Programmer\nwindow for more information."))
        << (shown.empty() ? "" : shown.back());
}

/*
** A No to the count question starts the search of every id in turn (a
** minute on a station): the status bar names the id it asks as it goes.
*/
TEST_F(ProgramRun, TheSearchIdByIdShowsTheIdItAsks)
{
    dfSetLinearSearchIds(700);
    std::vector<std::string> texts; /* the status bar's texts while the search ran */
    struct Watch : QObject {
        std::vector<std::string> *texts;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            QLabel *label = qobject_cast<QLabel *>(o);
            std::string t = label && e->type() == QEvent::Paint ? label->text().toStdString() : "";
            if (t.rfind("Finding programmers", 0) == 0 && (texts->empty() || texts->back() != t)) texts->push_back(t);
            return false;
        }
    } watch;
    watch.texts = &texts;
    dcHost.yesNo = [&](const char *text) {
        shown.push_back(text);
        if (std::string(text) != "2 Programmers found.\n\nIs this correct?") return true;
        for (QLabel *label : frame()->findChildren<QLabel *>()) label->installEventFilter(&watch);
        return false;
    };
    Script script;
    script.steps = {
        openFixtureStep(),
        {"ready to program", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [] { choose(DC_ID_APP_EXIT); }},
    };
    int code = runProgram(script);
    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(code, 0);
    ASSERT_GE(texts.size(), 2u) << "the search is seen moving";
    for (const std::string &t : texts) {
        unsigned id = 0;
        EXPECT_EQ(sscanf(t.c_str(), "Finding programmers: id %u of 16384 asked", &id), 1) << t;
        EXPECT_LT(id, 700u) << t;
    }
    EXPECT_NE(texts.front(), texts.back());
}

/*
** The line goes after the devices are programmed, before they are
** verified: the steps that could not run say so (none says "Complete"),
** and the socket whose device was programmed is named as not verified.
*/
TEST_F(ProgramRun, StepsOnALineThatWentSayTheyDidNotRunAndNameTheUnverifiedDevices)
{
    refuseRetry = true;
    std::string screenLog;
    Script script;
    script.steps = {
        openFixtureStep(),
        {"ready to program", [] { return programmingView() && enabled(DC_ID_PROGRAM); },
         [this] {
             gsFault fault;
             fault.command = 0xE2; /* the JTAG Icc check's run after the programming */
             fault.position = 0;
             fault.kind = gsFaultDisconnect;
             gsAddFault(sim, fault);
             choose(DC_ID_PROGRAM);
         }},
        {"the run is over", [] { return programmingView() && enabled(DC_ID_OPEN); },
         [&] {
             for (const std::string &line : programmingView()->ScreenLog().lines) screenLog += line + "\n";
             choose(DC_ID_APP_EXIT);
         }},
    };
    runProgram(script);
    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back());
    size_t lost = screenLog.find("the line to the programmers is gone");
    ASSERT_NE(lost, std::string::npos) << screenLog;
    /* the fixture's device is in B's socket */
    size_t programmed = screenLog.find("Programming...    Complete\n    Programmer A, socket 1: Has no device\n"
                                       "    Programmer B, socket 1: Passed\n");
    ASSERT_NE(programmed, std::string::npos) << screenLog;
    for (const char *step : {"Performing Icc Jtag check...    Broken off: the line to the programmers went\n",
                             "Post-programming silicon signature...    Not run: the line to the programmers is gone\n",
                             "Validating device...    Not run: the line to the programmers is gone\n"})
        EXPECT_NE(screenLog.find(step, programmed), std::string::npos) << step << "in\n" << screenLog;
    EXPECT_EQ(screenLog.find("    Complete", programmed + 20), std::string::npos) << screenLog;
    EXPECT_NE(screenLog.find("\n    Programmer B, socket 1: programmed, not verified\n", lost), std::string::npos)
        << screenLog;
    EXPECT_EQ(screenLog.find("Programmer A, socket 1: programmed"), std::string::npos) << "an empty socket";
}

TEST_F(ProgramRun, StartsTheProgramAndExits)
{
    std::string dataDir;
    Script script;
    script.steps = {
        {"the frame is shown", [] { return frame() && frame()->isVisible(); },
         [&] { dataDir = dcTheApp()->State().dcDataDir; }},
        {"Exit", [] { return true; }, [] { choose(DC_ID_APP_EXIT); }},
    };
    int code = runProgram(script);
    EXPECT_EQ(script.stuck, "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dataDir, data);
}

} // namespace
