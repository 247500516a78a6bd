/*
** file_commands_test.cpp -- the application's file commands on Qt's
** offscreen platform, the program installed in the test's folder: File
** Open's filter and the Open dialog at the end of the start-up, the
** engine's LOF fixture opened into the programming view, a second open
** closing the session after the automatic report, Close with and without
** the programmers, the recent-file list, a design named on the command
** line, the setup prompt at start, the design's logs in the editor, the
** user's guide, Update fenx.ini, the port-changed flag after the port's
** dialog, and Save as LOF of a chip design.
**
** The view messages by their numbers: 0x464 ready to program, 0x465
** socket selected, 0x466 close the session, 0x468 not ready, 0x469 enable.
*/
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "buildpaths.h"
#include "dc/dccommands.h"
#include "dc/dcfilecmds.h"
#include "dc/dcreport.h"
#include "dc/dcscreenlog.h"
#include "dc/dcstart.h"
#include "dc/dcconfigdlg.h"
#include "df/lofwriter.h"
#include "gui/qtfilecmds.h"
#include "gui/qtframe.h"
#include "gui/qtroute.h"
#include "gui/qtviews.h"
#include "guifixture.h"
#include "lf/lfrecords.h"

namespace fs = std::filesystem;

namespace {

class FileCommands : public InstalledWindow {
protected:
    void SetUp() override
    {
        InstalledWindow::SetUp();
        utIniSetBool("programmer", "AdvancedInstall", false);
    }
    /* The engine's LOF fixture written as <test>/<name>; its full path. */
    std::string lof(const std::string &name)
    {
        std::string path = testFolder() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
        return path;
    }
    static CdcView *programmingView(CdcApp &app) { return qobject_cast<CdcView *>(app.Frame()->centralWidget()); }
    static bool startView(CdcApp &app) { return qobject_cast<CdcStView *>(app.Frame()->centralWidget()) != nullptr; }
    /* The messages posted to the view are handled once the waiting events are. */
    static void settle(void) { settleSearch(); }
    static std::string iniText(const char *section, const char *key)
    {
        char text[UT_TEXT_SIZE];
        utIniGetString(section, key, "", text, sizeof text);
        return text;
    }
    /* A program that writes its arguments, one a line, to <test>/editor.args; its path. */
    std::string recorder(void)
    {
        std::string editor = testFolder() + "/editor.sh", args = argsFile();
        testWriteFile(editor, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + args +
                                  ".part\"\nmv \"" + args + ".part\" \"" + args + "\"\n");
        EXPECT_EQ(chmod(editor.c_str(), 0755), 0);
        return editor;
    }
    static std::string argsFile(void) { return testFolder() + "/editor.args"; }
    size_t reportsIn(const std::string &folder)
    {
        size_t n = 0;
        for (const std::string &name : testFolderEntries(folder)) n += name.size() > 4 && name.substr(name.size() - 4) == ".rpt";
        return n;
    }
};

TEST_F(FileCommands, OpenOffersTheInstallationsFilesAtTheEndOfTheStartUpAndFromTheMenu)
{
    struct Case {
        bool advanced;
        const char *filter;
    } cases[] = {{false, "LOF file (*.lof) |*.lof|"}, {true, "Chip file (*.chp),LOF file (*.lof)|*.chp;*.lof|"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.advanced);
        utIniSetBool("programmer", "AdvancedInstall", c.advanced);
        filters.clear();
        CdcApp app;
        ASSERT_TRUE(start(app));
        /* Cancel at the start leaves the start view */
        EXPECT_EQ(filters, std::vector<std::string>{c.filter});
        EXPECT_TRUE(startView(app));
        app.Frame()->menuAction(DC_ID_OPEN)->trigger();
        EXPECT_EQ(filters, (std::vector<std::string>{c.filter, c.filter}));
        EXPECT_EQ(app.State().designOpen, 0u);
        app.ExitInstance();
    }
}

TEST_F(FileCommands, LofFixtureOpensIntoTheProgrammingViewWithItsRecentFileEntry)
{
    std::string path = lof("work/blink.lof");
    fileAnswers = {path};
    CdcApp app;
    ASSERT_TRUE(start(app));
    ASSERT_EQ(app.State().designOpen, 1u) << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(app.State().designPath, path);
    EXPECT_EQ(app.State().disconnected, 0u);
    EXPECT_EQ(app.Document().m_bLof, 1u);
    CdcView *view = programmingView(app);
    ASSERT_NE(view, nullptr);
    std::string title = std::string("-") + lfHeaderDesignName(lfCurrentHeader()) + ".lof-FNX6A10-PL84";
    EXPECT_EQ(view->Title().toStdString(), title);
    EXPECT_EQ(app.Frame()->windowTitle().toStdString(), "Fennic" + title);
    /* 0x464 is posted: the view takes it once the open has returned */
    EXPECT_TRUE(view->Messages().empty());
    settle();
    /* no programmer on the test's ports: the search fails and, the retry declined, ends not ready */
    EXPECT_EQ(view->Messages(), (std::vector<unsigned>{0x464, 0x468}));
    EXPECT_EQ(iniText(DC_RECENT_SECTION, "File1"), path);
    EXPECT_EQ(iniText("system", "last_dir"), testFolder() + "/work");
    EXPECT_EQ(app.Frame()->StatusText(), " ");
    EXPECT_TRUE(fs::exists(testFolder() + "/work/blink.zpr"));
    app.ExitInstance();
}

TEST_F(FileCommands, SecondOpenSavesTheReportThenClosesTheSessionForAFreshView)
{
    std::string first = lof("one/first.lof"), second = lof("two/second.lof");
    utIniSetBool("programmer", "SaveReportFile", true);
    fileAnswers = {first};
    /* the Report File dialog of each open: what the view and the messages were at that moment */
    std::vector<unsigned> oldMessages;
    bool startViewAtDialog = false;
    size_t shownAtDialog = 0;
    QPointer<CdcView> old;
    CdcApp app;
    dialogAnswer = [&](int id) {
        EXPECT_EQ(id, DC_IDD_REPORTFILE);
        if (old) oldMessages = old->Messages();
        startViewAtDialog = startView(app);
        shownAtDialog = shown.size();
        utSnprintf(app.State().stationNumber, DC_PATH_SIZE, "%s", "S7");
        return true;
    };
    ASSERT_TRUE(start(app));
    ASSERT_EQ(app.State().designOpen, 1u);
    EXPECT_EQ(dialogs, std::vector<int>{DC_IDD_REPORTFILE});
    old = programmingView(app);
    settle();
    ASSERT_NE(old, nullptr);
    shown.clear();
    fileAnswers = {second};
    app.Frame()->menuAction(DC_ID_OPEN)->trigger();
    /* the report of the first design, in its folder, before anything else */
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], std::string("Report file was saved as ") + dcReportFileName() + ".");
    EXPECT_EQ(reportsIn(testFolder() + "/one"), 1u);
    EXPECT_GE(shownAtDialog, 1u);
    EXPECT_EQ(oldMessages,
              (std::vector<unsigned>{0x464, 0x468, 0x466}));
    EXPECT_TRUE(startViewAtDialog);
    ASSERT_EQ(app.State().designOpen, 1u);
    EXPECT_EQ(app.State().designPath, second);
    CdcView *fresh = programmingView(app);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.data());
    settle();
    EXPECT_EQ(fresh->Messages(), (std::vector<unsigned>{0x464, 0x468}));
    EXPECT_EQ(iniText(DC_RECENT_SECTION, "File1"), second);
    EXPECT_EQ(iniText(DC_RECENT_SECTION, "File2"), first);
    app.ExitInstance();
}

TEST_F(FileCommands, CloseSavesTheReportOnlyWhileTheProgrammersAreConnected)
{
    for (bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect);
        std::string folder = disconnect ? "off" : "on";
        std::string path = lof(folder + "/design.lof");
        utIniSetBool("programmer", "SaveReportFile", true);
        fileAnswers = {path};
        CdcApp app;
        ASSERT_TRUE(start(app));
        ASSERT_EQ(app.State().designOpen, 1u);
        settle();
        if (disconnect) {
            ASSERT_TRUE(qtRouteCommand(DC_ID_DISCONNECT));
            EXPECT_EQ(app.State().disconnected, 1u);
            ASSERT_NE(programmingView(app), nullptr);
            EXPECT_EQ(programmingView(app)->Mode(), 1);
        }
        shown.clear();
        filters.clear();
        app.Frame()->menuAction(DC_ID_CLOSE)->trigger();
        EXPECT_EQ(reportsIn(testFolder() + "/" + folder), disconnect ? 0u : 1u);
        EXPECT_EQ(wasShown(std::string("Report file was saved as ") + dcReportFileName() + "."), !disconnect);
        EXPECT_EQ(app.State().designOpen, 0u);
        EXPECT_EQ(app.State().disconnected, 0u);
        EXPECT_TRUE(startView(app));
        EXPECT_EQ(app.Document().m_strTitle, "");
        EXPECT_EQ(app.Frame()->windowTitle(), "Fennic");
        /* the Open dialog comes straight back */
        EXPECT_EQ(filters.size(), 1u);
        app.ExitInstance();
    }
}

TEST_F(FileCommands, RecentFileListKeepsFiveNewestFirstAndOpensFromTheMenu)
{
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; i++) paths.push_back(lof("d" + std::to_string(i) + "/design.lof"));
    /* a list of an earlier run: read at start, a repeat and an empty key skipped */
    utIniSetString(DC_RECENT_SECTION, "File1", paths[0].c_str());
    utIniSetString(DC_RECENT_SECTION, "File2", paths[0].c_str());
    utIniSetString(DC_RECENT_SECTION, "File4", paths[1].c_str());
    {
    CdcApp app;
    ASSERT_TRUE(start(app));
    EXPECT_EQ(dcRecentFiles(), (std::vector<std::string>{paths[0], paths[1]}));
    QAction *first = app.Frame()->menuAction(DC_ID_RECENT_FIRST);
    ASSERT_NE(first, nullptr);
    for (int i = 2; i <= 5; i++) {
        fileAnswers = {paths[i]};
        app.Frame()->menuAction(DC_ID_OPEN)->trigger();
        ASSERT_EQ(app.State().designOpen, 1u) << ::testing::PrintToString(shown) << testLastMessage();
        settle();
    }
    EXPECT_EQ(dcRecentFiles(), (std::vector<std::string>{paths[5], paths[4], paths[3], paths[2], paths[0]}));
    EXPECT_EQ(iniText(DC_RECENT_SECTION, "File5"), paths[0]);
    /* the fourth entry from the File menu: opened, and first now */
    QMenu *file = nullptr;
    for (QAction *top : app.Frame()->menuBar()->actions())
        if (top->text() == "&File") file = top->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction *fourth = nullptr;
    for (QAction *a : file->actions())
        if (a->data().toInt() == DC_ID_RECENT_FIRST + 3) fourth = a;
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->text().toStdString(), "&4 " + paths[2]);
    EXPECT_EQ(first->text().toStdString(), "&1 " + paths[5]);
    fourth->trigger();
    EXPECT_EQ(app.State().designPath, paths[2]);
    EXPECT_EQ(dcRecentFiles(), (std::vector<std::string>{paths[2], paths[5], paths[4], paths[3], paths[0]}));
    app.ExitInstance();
    }
    /* an empty list: the place holder, disabled */
    for (int i = 1; i <= 5; i++) utIniSetString(DC_RECENT_SECTION, ("File" + std::to_string(i)).c_str(), nullptr);
    CdcApp empty;
    ASSERT_TRUE(start(empty));
    QAction *placeholder = empty.Frame()->menuAction(DC_ID_RECENT_FIRST);
    EXPECT_EQ(placeholder->text(), "Recent File");
    empty.Frame()->UpdateCommandStates();
    EXPECT_FALSE(placeholder->isEnabled());
    empty.ExitInstance();
}

/* A file the open refuses is named in the message, and every path is shown and kept in one form. */
TEST_F(FileCommands, FilesAreNamedAndKeptInOneFormHoweverTheyAreSpelt)
{
    const std::string t = testFolder();
    fs::create_directories(t + "/pre");
    fs::create_directories(t + "/bad");
    testWriteFile(t + "/bad/empty.lof", "");
    testWriteFile(t + "/bad/text.lof", "Unrelated notes\r\nof a text file\r\n");
    const std::string good = lof("good/design.lof");
    CdcApp app;
    ASSERT_TRUE(start(app));
    const struct Case {
        const char *typed;  /* as the Open dialog gives it */
        std::string shown;  /* the message, "" none */
    } cases[] = {
        {"/pre/../bad/empty.lof", "LF0423:  Unexpected end of file\n" + t +
                                      "/bad/empty.lof: the file holds no LOF header (it is empty or holds comments "
                                      "only)"},
        {"/bad/./text.lof", ""},
        {"/pre/../good/design.lof", ""},
        {"//good/./design.lof", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        fileAnswers = {t + c.typed};
        app.Frame()->menuAction(DC_ID_OPEN)->trigger();
        settle();
        if (!c.shown.empty()) {
            EXPECT_EQ(shown, std::vector<std::string>{c.shown});
        }
        if (std::string(c.typed).find("text") != std::string::npos) {
            ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
            EXPECT_NE(shown[0].find("\n" + t + "/bad/text.lof"), std::string::npos) << "the file is named: " << shown[0];
        }
    }
    EXPECT_EQ(app.State().designPath, good);
    EXPECT_EQ(dcRecentFiles(), std::vector<std::string>{good}) << "one file, one entry";
    app.ExitInstance();
}

TEST_F(FileCommands, DesignNamedOnTheCommandLineOpensAndOneThatDoesNotEndsTheStartUp)
{
    std::string path = lof("cmd/design.lof");
    {
        CdcApp app;
        ASSERT_TRUE(start(app, {"-nologo", QString::fromStdString(path)}));
        EXPECT_EQ(app.State().designOpen, 1u);
        EXPECT_EQ(app.State().designPath, path);
        EXPECT_NE(programmingView(app), nullptr);
        /* the design is opened: no Open dialog follows it */
        EXPECT_TRUE(filters.empty());
        app.ExitInstance();
    }
    {
        /* a relative path is the start folder's, not the folder the file dialogs remember, which holds a
           design of the same name */
        std::string other = lof("last/cmd/design.lof");
        utIniSetString("system", "last_dir", (testFolder() + "/last").c_str());
        fs::current_path(testFolder());
        CdcApp app;
        ASSERT_TRUE(start(app, {"cmd/design.lof"}));
        EXPECT_EQ(app.State().designPath, path);
        EXPECT_NE(app.State().designPath, other);
        EXPECT_TRUE(filters.empty());
        app.ExitInstance();
    }
    fs::current_path(testFolder());
    CdcApp app;
    EXPECT_FALSE(start(app, {QString::fromStdString(testFolder() + "/cmd/missing.lof")}));
    EXPECT_EQ(app.State().designOpen, 0u);
    app.ExitInstance();
}

TEST_F(FileCommands, ChipFileWhoseArchitectureIsMissingEndsTheOpenNamingTheFile)
{
    /* the routed FNX6R11 design; the installation's data folder has no architecture file of the part */
    utIniSetBool("programmer", "AdvancedInstall", true);
    std::string chip = testFolder() + "/chip/design.chp";
    fs::create_directories(testFolder() + "/chip");
    fs::copy_file(std::string(FENNIC_TEST_DATA) + "/dc/fnx6r11_open.chp", chip);
    ASSERT_FALSE(fs::exists(data + "/FNX6R11.bin") || fs::exists(data + "/fnx6r11.bin"));
    fileAnswers = {chip};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settle();
    /* one message: the file and why it could not be read */
    ASSERT_EQ(shown.size(), 1u) << shown.back();
    const std::string head = "sq2Init: Cannot load architecture " + data, tail = ".bin: No such file or directory";
    EXPECT_EQ(shown[0].rfind(head, 0), 0u) << shown[0];
    ASSERT_GE(shown[0].size(), tail.size());
    EXPECT_EQ(shown[0].substr(shown[0].size() - tail.size()), tail) << shown[0];
    EXPECT_NE(QString::fromStdString(shown[0]).indexOf("fnx6r11", 0, Qt::CaseInsensitive), -1) << shown[0];
    /* no programmer prompt: the line was never tried; the design is not open, and no Open dialog pops up */
    EXPECT_FALSE(wasShown("Retry initialization?"));
    EXPECT_EQ(app.State().designOpen, 0u);
    EXPECT_TRUE(startView(app));
    EXPECT_EQ(filters.size(), 1u);
    /* the design's log holds the message */
    EXPECT_NE(testReadFile(testFolder() + "/chip/design.zpr").find(head), std::string::npos);
    app.ExitInstance();
}

TEST_F(FileCommands, SetupPromptAtStartReportsWhenItIsNotToComeAgain)
{
    struct Case {
        bool configSetup;   /* ConfigSetup before the start */
        bool doNotShow;     /* the dialog clears it */
        bool dialogRun;
        bool completedShown;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.configSetup << c.doNotShow);
        utIniSetBool("programmer", "ConfigSetup", c.configSetup);
        dialogs.clear();
        shown.clear();
        dialogAnswer = [&](int id) {
            EXPECT_EQ(id, DC_IDD_SETUP);
            if (c.doNotShow) utIniSetBool("programmer", "ConfigSetup", false);
            return true;
        };
        CdcApp app;
        ASSERT_TRUE(start(app));
        EXPECT_EQ(dialogs.size(), c.dialogRun ? 1u : 0u);
        EXPECT_EQ(wasShown("Config Spec setup completed!"), c.completedShown);
        app.ExitInstance();
    }
}

} // namespace

namespace {

/* The lines a file holds once it exists; the launched editor writes it on its own time. */
std::vector<std::string> awaitLines(const std::string &path)
{
    for (int i = 0; i < 2000 && !fs::exists(path); i++) usleep(10000);
    std::vector<std::string> lines;
    std::string text = testReadFile(path), line;
    for (char c : text)
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    return lines;
}

TEST_F(FileCommands, DesignLogsOpenInTheEditorAsOneArgumentEach)
{
    /* the design's name has a blank and a shell's separator: it must reach the editor as it is */
    TestLof fixture = testFixtureLof();
    fixture.comments[1] = "Design Name: my blink;x";
    std::string folder = testFolder() + "/logs", path = folder + "/my blink;x.lof";
    fs::create_directories(folder);
    testWriteFile(path, testLofFile(testLofBody(fixture)));
    std::string editor = recorder(), args = argsFile();
    /* the desktop's opener, found on the PATH */
    std::string bin = testFolder() + "/bin", path0 = getenv("PATH") ? getenv("PATH") : "";
    fs::create_directories(bin);
    fs::copy_file(editor, bin + "/xdg-open", fs::copy_options::overwrite_existing);
    setenv("PATH", (bin + ":" + path0).c_str(), 1);
    fs::create_directories(testFolder() + "/not-a-program");
    fileAnswers = {path};
    CdcApp app;
    ASSERT_TRUE(start(app));
    ASSERT_EQ(app.State().designOpen, 1u);
    settle();
    struct Case {
        int id;
        const char *editor;     /* "Tools"/"TextEditor": "" none, "./x" x in the test folder */
        const char *deviceLog;  /* a device log written beside the design first; null none */
        const char *argument;   /* what the editor gets; null: not started */
        const char *message;    /* the one text shown (a launch failure: its start, the command line follows);
                                   null none */
    } cases[] = {
        {DC_ID_VIEW_ZPR, "editor.sh", nullptr, "my blink;x.zpr", nullptr},
        {DC_ID_VIEW_PRG, "editor.sh", nullptr, nullptr, "File does not exists\n"},
        {DC_ID_VIEW_PRG, "editor.sh", "MY BLINK;X.PRG", "MY BLINK;X.PRG", nullptr},
        /* an editor that is not there: the program, the reason and the setting that names it */
        {DC_ID_VIEW_ZPR, "./no-such-editor", nullptr, nullptr, "The text editor cannot be started.\n"},
        /* without the key, the desktop's program for the file */
        {DC_ID_VIEW_ZPR, "", nullptr, "my blink;x.zpr", nullptr},
        {DC_ID_VIEW_PRG, "", "MY BLINK;X.PRG", "MY BLINK;X.PRG", nullptr},
        /* a program the PATH does not hold */
        {DC_ID_VIEW_ZPR, "notepad.exe", nullptr, nullptr, "The text editor cannot be started.\n"},
        /* one that is there but cannot be started (a folder): the launch's own message with the command line */
        {DC_ID_VIEW_ZPR, "./not-a-program", nullptr, nullptr, "UT1000: Failed to launch program "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.editor);
        std::string name = c.editor;
        std::string program = name == "editor.sh" ? editor : name.rfind("./", 0) == 0 ? testFolder() + "/" + name.substr(2) : name;
        if (name.empty()) utWritePrivateProfileString("Tools", "TextEditor", nullptr, utIniFile);
        else utIniSetString("Tools", "TextEditor", program.c_str());
        /* the session's open at the design's open made the device log: it is written or taken away per case */
        if (c.deviceLog)
            testWriteFile(folder + "/" + c.deviceLog, "1,2\r\n");
        else
            fs::remove(folder + "/MY BLINK;X.PRG");
        fs::remove(args);
        shown.clear();
        app.Frame()->menuAction(c.id)->trigger();
        if (c.argument)
            EXPECT_EQ(awaitLines(args), std::vector<std::string>{c.argument});
        else
            EXPECT_FALSE(fs::exists(args));
        if (c.message && std::string(c.message).rfind("The text editor", 0) == 0) {
            ASSERT_EQ(shown.size(), 1u) << shown.back();
            EXPECT_EQ(shown[0], std::string(c.message) + program +
                                    ": No such file or directory\nThe editor is the setting TextEditor of [Tools] in " +
                                    utIniFile + "; set it with Configuration > Default Editor.");
        } else if (c.message && std::string(c.message).rfind("UT1000", 0) == 0) {
            /* one message, naming the editor that could not start; no second one */
            ASSERT_EQ(shown.size(), 1u) << shown.back();
            EXPECT_EQ(shown[0].rfind(std::string(c.message) + program + " \"my blink;x.zpr\" - Error ", 0), 0u)
                << shown[0];
        } else if (c.message && std::string(c.message).rfind("File does not", 0) == 0) {
            /* the file named, with the system's reason */
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], std::string(c.message) + fs::current_path().string() +
                                    "/my blink;x.prg: No such file or directory");
        } else if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.message);
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front();
        }
    }
    setenv("PATH", path0.c_str(), 1);
    /* without a design the items are off */
    app.Frame()->menuAction(DC_ID_CLOSE)->trigger();
    app.Frame()->UpdateCommandStates();
    EXPECT_FALSE(app.Frame()->menuAction(DC_ID_VIEW_ZPR)->isEnabled());
    EXPECT_FALSE(app.Frame()->menuAction(DC_ID_CLOSE)->isEnabled());
    app.ExitInstance();
    /* the installation's settings name the desktop's program */
    EXPECT_NE(testReadFile(std::string(FENNIC_SOURCE_DATA) + "/fenx.ini").find("[Tools]\nTextEditor=xdg-open\n"),
              std::string::npos);
}

TEST_F(FileCommands, ConnectAndTheRetryQuestionStartTheDetectionInAFreshView)
{
    utIniSetInt("programmer", "Debug", 1);
    utIniSetBool("debug", "Debug", true);
    fileAnswers = {lof("conn/design.lof")};
    CdcApp app;
    ASSERT_TRUE(start(app));
    ASSERT_EQ(app.State().designOpen, 1u);
    settle();
    app.Frame()->menuAction(DC_ID_DISCONNECT)->trigger();
    ASSERT_EQ(programmingView(app)->Mode(), 1);
    EXPECT_TRUE(app.Frame()->toolBarAction(DC_ID_CONNECT)->isVisible());
    app.State().portChanged = 1;
    app.Frame()->menuAction(DC_ID_CONNECT)->trigger();
    CdcView *view = programmingView(app);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Mode(), 0);
    EXPECT_EQ(app.State().disconnected, 0u);
    EXPECT_EQ(app.State().portChanged, 0u);
    EXPECT_FALSE(app.Frame()->toolBarAction(DC_ID_CONNECT)->isVisible());
    /* no programmer is on the ports: the search fails, and a no to the retry question gives it up */
    const std::vector<unsigned> givenUp{0x464, 0x468};
    ASSERT_TRUE(settleUntil([&] { return view->Messages().size() >= 2; }));
    EXPECT_EQ(view->Messages(), givenUp);
    EXPECT_TRUE(wasShown("Retry initialization?"));
    /* given up, another design can be opened or the detection tried again */
    app.Frame()->UpdateCommandStates();
    for (int id : {DC_ID_OPEN, DC_ID_CLOSE, DC_ID_PROGRAM, DC_ID_CONNECT})
        EXPECT_TRUE(app.Frame()->menuAction(id)->isEnabled()) << id;
    /* a yes connects again in a fresh view; its search tells why it fails and asks once more */
    shown.clear();
    retryYes = 1;
    QPointer<CdcView> before = view;
    app.AskRetryInitialization();
    EXPECT_EQ(app.State().retryAnswer, 0u);
    CdcView *after = programmingView(app);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.data());
    ASSERT_TRUE(settleUntil([&] { return after->Messages().size() >= 2; }));
    EXPECT_EQ(after->Messages(), givenUp);
    EXPECT_EQ(shown, (std::vector<std::string>{"Retry initialization?",
                                               "DF0400: Could not open COM1\n" + testFolder() +
                                                   "/no-port: No such file or directory",
                                               "Retry initialization?"}));
    /* a command after the port was changed runs nothing: it reconnects in a fresh view */
    shown.clear();
    app.State().portChanged = 1;
    app.Frame()->UpdateCommandStates();
    app.Frame()->menuAction(DC_ID_PROGRAM)->trigger();
    EXPECT_EQ(shown.front(), "Comport setting has changed.\nProgrammer will restart this window.");
    EXPECT_EQ(app.State().portChanged, 0u);
    CdcView *reconnected = programmingView(app);
    ASSERT_NE(reconnected, nullptr);
    EXPECT_NE(reconnected, after);
    ASSERT_TRUE(settleUntil([&] { return reconnected->Messages().size() >= 2; }));
    EXPECT_EQ(reconnected->Messages(), givenUp);
    app.ExitInstance();
}

TEST_F(FileCommands, UserGuideIsTheInstallationsHelpPdfInItsReader)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    utIniSetString("Tools", "PdfEditor", recorder().c_str());
    /* no guide installed: said once, with the path looked at; no reader is started */
    app.Frame()->menuAction(DC_ID_USER_GUIDE)->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"No Programmer Kit User's Guide is installed.\n" + bin +
                                               "/help.pdf: No such file or directory\nHelp > Help Topics shows "
                                               "the operator's help of this window."}));
    EXPECT_FALSE(fs::exists(argsFile()));
    shown.clear();
    testWriteFile(bin + "/help.pdf", "%PDF-1.4\n");
    app.Frame()->menuAction(DC_ID_USER_GUIDE)->trigger();
    /* the installation is the data folder's parent */
    EXPECT_EQ(awaitLines(argsFile()), std::vector<std::string>{bin + "/help.pdf"});
    EXPECT_TRUE(shown.empty()) << shown.front();
    utIniSetString("Tools", "PdfEditor", (testFolder() + "/no-such-reader").c_str());
    app.Frame()->menuAction(DC_ID_USER_GUIDE)->trigger();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Unable to Open Acrobat Reader.");
    app.ExitInstance();
}

TEST_F(FileCommands, UpdateIniMakesTheDebugSwitchesAgreeAndRefreshesTheView)
{
    utIniSetInt("programmer", "Debug", 1);
    utIniSetBool("debug", "Debug", true);
    fileAnswers = {lof("ini/design.lof")};
    CdcApp app;
    ASSERT_TRUE(start(app));
    ASSERT_EQ(app.State().designOpen, 1u);
    settle();
    utIniSetInt("programmer", "Debug", 3);
    utIniSetBool("debug", "Debug", false);
    shown.clear();
    app.Frame()->menuAction(DC_ID_UPDATE_INI)->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"DC0014:  Please note that to use the debug mode options\nthere must be debug strings under both the [debug] section\nand the [programmer] section.  Because of this mismatch the\ndebugs have been modified under both sections to turn them off.", "fenx.ini has been updated!"}));
    EXPECT_EQ(utIniGetInt("programmer", "Debug", -1), 0);
    EXPECT_FALSE(app.Frame()->debug());
    EXPECT_EQ(programmingView(app)->Messages(),
              (std::vector<unsigned>{0x464, 0x468, 0x469}));
    app.ExitInstance();
}

TEST_F(FileCommands, ChangedPortIsKeptOnlyWithADesignToReconnect)
{
    for (bool design : {false, true}) {
        SCOPED_TRACE(design);
        fileAnswers.clear();
        if (design) fileAnswers = {lof("port/design.lof")};
        CdcApp app;
        dialogAnswer = [&](int id) {
            EXPECT_EQ(id, DC_IDD_COMPORT);
            app.State().portChanged = 1;
            return true;
        };
        ASSERT_TRUE(start(app));
        ASSERT_EQ(app.State().designOpen, design ? 1u : 0u);
        app.Frame()->menuAction(DC_ID_COMM_PORT)->trigger();
        EXPECT_EQ(app.State().portChanged, design ? 1u : 0u);
        app.ExitInstance();
    }
}

} // namespace

namespace {

/*
** The chip design on FNX6A30 in an advanced installation, the part's
** architecture in the data folder.  The post-load run is off: the design
** has no gates, a fatal verdict that would refuse the open.
*/
class SaveAsLof : public FileCommands {
protected:
    void SetUp() override
    {
        FileCommands::SetUp();
        utIniSetBool("programmer", "AdvancedInstall", true);
        utIniSetBool("programmer", "Disable fwVerifyLoad", true);
        fs::copy_file(std::string(FENNIC_DATA_DIR) + "/FNX6A30.bin", data + "/FNX6A30.bin");
        folder = testFolder() + "/chip";
        chip = folder + "/design.chp";
        fs::create_directories(folder);
        fs::copy_file(std::string(FENNIC_TEST_DATA) + "/dc/fnx6a30_save.chp", chip);
    }
    /* The names of the folder that the save may not leave behind. */
    std::vector<std::string> temporaries()
    {
        std::vector<std::string> out;
        for (const std::string &name : testFolderEntries(folder))
            if (name.rfind(DC_LOF_TEMP_PREFIX, 0) == 0) out.push_back(name);
        return out;
    }
    std::string folder, chip;
};

TEST_F(SaveAsLof, ReplacesTheChosenFileAndOpensItOrWritesTheMasterSetInPlace)
{
    for (bool master : {false, true}) {
        SCOPED_TRACE(master);
        utIniSetBool("programmer", "EnableMasterLof", master);
        std::string chosen = folder + (master ? "/master.lof" : "/saved.lof");
        if (!master) {
            testWriteFile(chosen, "the user's old file\r\n");
            ASSERT_EQ(chmod(chosen.c_str(), 0640), 0);
        }
        fileAnswers = {chip};
        CdcApp app;
        ASSERT_TRUE(start(app));
        ASSERT_EQ(app.State().designOpen, 1u) << (shown.empty() ? "" : shown.back());
        ASSERT_EQ(app.Document().m_bLof, 0u);
        /* the view's posted session open runs now, as the event loop would run
           it before the operator reaches the menu, not inside the save's abort poll */
        QCoreApplication::processEvents();
        /* no programmer answers here: the commands stand as a search that found the gang leaves them */
        CdcView *view = qobject_cast<CdcView *>(app.Frame()->centralWidget());
        ASSERT_NE(view, nullptr);
        EnableControls(view->Commands(), true);
        app.Frame()->UpdateCommandStates();
        EXPECT_TRUE(app.Frame()->menuAction(DC_ID_SAVE_AS_LOF)->isEnabled());
        shown.clear();
        fileAnswers = {chosen};
        app.Frame()->menuAction(DC_ID_SAVE_AS_LOF)->trigger();
        std::string written = master ? folder + "/master_1.lof" : chosen;
        EXPECT_EQ(testReadFile(written).rfind("N Halvorn Link Object File (LOF) created by Version ", 0), 0u);
        EXPECT_EQ(wasShown(chosen + " saved"), !master);
        EXPECT_FALSE(wasShown("DC0013:  File save aborted!")) << ::testing::PrintToString(shown);
        EXPECT_TRUE(temporaries().empty());
        if (master) {
            /* written in place, the chip design stays open */
            EXPECT_FALSE(fs::exists(chosen));
            EXPECT_EQ(app.Document().m_bLof, 0u);
            EXPECT_EQ(app.State().designPath, chip);
        } else {
            /* the saved file is the design now, with the old file's permissions */
            struct stat st;
            ASSERT_EQ(stat(chosen.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(app.State().designOpen, 1u);
            EXPECT_EQ(app.Document().m_bLof, 1u);
            EXPECT_EQ(app.State().designPath, chosen);
            EXPECT_NE(app.Document().m_strTitle.find(".lof-FNX6A30-PL84"), std::string::npos)
                << app.Document().m_strTitle;
            app.Frame()->UpdateCommandStates();
            EXPECT_FALSE(app.Frame()->menuAction(DC_ID_SAVE_AS_LOF)->isEnabled());
        }
        app.ExitInstance();
        fs::current_path(testFolder());
    }
}

TEST_F(SaveAsLof, SaveThatFailsLeavesTheChosenFileWhole)
{
    struct Case {
        bool directory;      /* the chosen name is a folder: the rename fails */
        const char *message; /* the last text shown */
    } cases[] = {{false, "DC0013:  File save aborted!"}, {true, "DC0012:  File save error!"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory);
        std::string chosen = folder + (c.directory ? "/kept" : "/kept.lof");
        if (c.directory) {
            fs::create_directories(chosen);
            testWriteFile(chosen + "/inside.txt", "inside");
        } else {
            testWriteFile(chosen, "the user's old file\r\n");
        }
        fileAnswers = {chip};
        CdcApp app;
        ASSERT_TRUE(start(app));
        ASSERT_EQ(app.State().designOpen, 1u);
        settleSearch();
        shown.clear();
        fileAnswers = {chosen};
        {
            /* a write forced to fail: the file may grow no bigger than this */
            std::unique_ptr<TestFileSizeLimit> limit;
            if (!c.directory) limit = std::make_unique<TestFileSizeLimit>(3000);
            app.Frame()->menuAction(DC_ID_SAVE_AS_LOF)->trigger();
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.message);
        EXPECT_FALSE(wasShown(chosen + " saved")) << "no success before the file is in place";
        if (c.directory)
            EXPECT_EQ(testReadFile(chosen + "/inside.txt"), "inside");
        else
            EXPECT_EQ(testReadFile(chosen), "the user's old file\r\n");
        EXPECT_TRUE(temporaries().empty()) << temporaries().front();
        /* the chip design stays open */
        EXPECT_EQ(app.Document().m_bLof, 0u);
        EXPECT_EQ(app.State().designPath, chip);
        app.ExitInstance();
        fs::current_path(testFolder());
    }
}

} // namespace

TEST_F(FileCommands, SaveLogFileWritesTheScreenWhereTheDialogSays)
{
    fileAnswers = {lof("log/design.lof")};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settle();
    const std::string chosen = testFolder() + "/log/screen.log";
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        filters.clear();
        shown.clear();
        fileAnswers = {ok ? chosen : std::string()};
        app.Frame()->menuAction(DC_ID_SAVE_LOG)->trigger();
        EXPECT_EQ(filters, std::vector<std::string>{DC_LOG_FILTER});
        EXPECT_EQ(fs::exists(chosen), ok);
        EXPECT_EQ(wasShown("Log saved successfully"), ok);
    }
    /* the head of the design, then the screen: the failed search's lines among them */
    std::string text = testReadFile(chosen);
    EXPECT_EQ(text.rfind("Design File:  " + app.State().designPath + "\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Programmer(s) not ready.  Make sure that: \r\n"), std::string::npos) << text;
    app.ExitInstance();
}

TEST_F(FileCommands, AClosingViewWritesItsStatusFileUnderItsOwnDesign)
{
    /* SaveLog on: the view appends its screen at the not-ready message, at the session's close and at its end;
       the file has no folder, so it lands in the folder that is current then */
    utIniSetBool("programmer", "SaveLog", true);
    std::string first = lof("one/first.lof"), second = lof("two/second.lof");
    fileAnswers = {first};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settle();
    fileAnswers = {second};
    app.Frame()->menuAction(DC_ID_OPEN)->trigger();
    ASSERT_EQ(app.State().designPath, second);
    settle(); /* Qt deletes the old view now: it must not save again */
    /* the designs each save names in its head, in the order of the saves, per folder */
    auto heads = [](const std::string &folder) {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".log") continue;
            std::string text = testReadFile(entry.path().string());
            for (size_t at = text.find("Design File:  "); at != std::string::npos;
                 at = text.find("Design File:  ", at + 1)) {
                size_t from = at + 14;
                names.push_back(text.substr(from, text.find("\r\n", from) - from));
            }
        }
        return names;
    };
    EXPECT_EQ(heads(testFolder() + "/one"), std::vector<std::string>{first});
    /* after the second file was chosen: the first view's close and end under its own design, then the second's */
    EXPECT_EQ(heads(testFolder() + "/two"), (std::vector<std::string>{first, first, second}));
    app.ExitInstance();
}

TEST_F(FileCommands, ADroppedDesignOpensOnlyWhileOpenCanBeChosen)
{
    std::string first = lof("drop/first.lof"), second = lof("drop/second.lof"), third = lof("drop/third.lof");
    fileAnswers = {first};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settle();
    auto drop = [&app](const std::string &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        /* the frame's drop filter, as the drag manager of a desktop hands it the drop */
        QObject *filter = app.Frame()->findChild<QObject *>("dropFilter");
        ASSERT_NE(filter, nullptr);
        filter->eventFilter(app.Frame(), &event);
    };
    drop(second);
    EXPECT_EQ(app.State().designPath, second);
    settle();
    /* an operation runs: every command but Stop is off, and a drop opens nothing */
    EnableControls(programmingView(app)->Commands(), false);
    drop(third);
    EXPECT_EQ(app.State().designPath, second);
    app.ExitInstance();
}

TEST_F(FileCommands, ExitEndsTheProgrammingViewWhileItsDesignIsStillThere)
{
    utIniSetBool("programmer", "SaveLog", true);
    std::string path = lof("exit/design.lof");
    fileAnswers = {path};
    CdcApp app;
    ASSERT_TRUE(start(app));
    settle();
    auto saves = [] {
        size_t n = 0;
        for (const auto &entry : fs::directory_iterator(testFolder() + "/exit")) {
            if (entry.path().extension() != ".log") continue;
            std::string text = testReadFile(entry.path().string());
            for (size_t at = text.find("Design File:  "); at != std::string::npos; at = text.find("Design File:  ", at + 1))
                n++;
        }
        return n;
    };
    size_t before = saves();
    app.ExitInstance();
    /* the view's last save came before the design and the engine were freed, with the design's head */
    EXPECT_EQ(saves(), before + 1);
}
