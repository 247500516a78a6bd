/*
** firmware_commands_test.cpp -- Update Firmware and Downgrade Firmware
** over the simulated gang on a pseudo-terminal: their questions, the
** progress texts and settling waits, the second count after a No, the
** interrupt part rewritten only on boot blocks from 2.43, the revision
** stamp, and a programmer lost after a rewrite ending the program.
**
** The host hooks are the test's own: they record the progress window's
** texts, the meter and the waits, and wait for nothing.
*/
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dcfirmware.h"
#include "df/dfcomm.h"
#include "gangfixture.h"
#include "hooks/hooks.h"

namespace {

/* One progress text and what happened while it was shown. */
struct FwPhase {
    std::string text;
    uint32_t waits = 0;    /* 50 ms waits */
    uint32_t range = 0;    /* the first range set, 0 none */
    uint32_t topPos = 0;   /* the highest position set */
};

/* What the hooks and the questions saw. */
struct FwRecorder {
    std::vector<FwPhase> phases;
    std::vector<std::string> questions;
    std::deque<bool> answers;           /* answers in order, then yes */
    int begins = 0, ends = 0;           /* progress window opened or raised, closed */
    bool windowOpen = false;
    std::function<void(const std::string &)> onText; /* called at each new text */
};
FwRecorder fw;
gsSim *lostSim = nullptr; /* the gang a callback changes */

void fwBegin(void)
{
    fw.begins++;
    fw.windowOpen = true;
}
void fwEnd(void)
{
    fw.ends++;
    fw.windowOpen = false;
}
void fwText(const char *text)
{
    fw.phases.push_back(FwPhase{text});
    if (fw.onText) fw.onText(text);
}
void fwNothing(void) {}
void fwRange(uint32_t n)
{
    if (!fw.phases.empty() && fw.phases.back().range == 0) fw.phases.back().range = n;
}
void fwPos(uint32_t n)
{
    if (!fw.phases.empty() && n > fw.phases.back().topPos) fw.phases.back().topPos = n;
}
void fwStep(uint16_t) {}
bool fwAbort(void) { return false; }
void fwStatus(const char *) {}
void fwDelayMs(uint32_t ms)
{
    if (ms == DC_FW_SETTLE_MS && !fw.phases.empty()) fw.phases.back().waits++;
}
void fwDelayUs(uint32_t) {}
bool fwYesNo(const char *question)
{
    fw.questions.emplace_back(question);
    if (fw.answers.empty()) return true;
    bool answer = fw.answers.front();
    fw.answers.pop_front();
    return answer;
}

} // namespace

class FirmwareCommands : public GangFixture {
protected:
    void SetUp() override
    {
        GangFixture::SetUp();
        saved_ = hkHookTable;
        savedYesNo_ = utYesNoCallback;
        fw = FwRecorder{};
        hkInstallStatusHooks(fwBegin, fwEnd, fwText, fwNothing, fwRange, fwPos, fwStep, fwAbort);
        hkInstallTimerHooks(fwNothing, fwNothing, fwStatus, fwDelayMs, fwDelayUs);
        utSetMessageYesNoCallback(fwYesNo);
        dfSetEventCallback(nullptr);
        /* the settings file is the process's: every key the commands read is set here */
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        utIniSetString("Paths", "Main Hex File", "EEMC60.HEX");
        utIniSetString("Paths", "Downgrade Hex File", DC_FW_DOWNGRADE_DEFAULT);
    }
    void TearDown() override
    {
        hkHookTable = saved_;
        utSetMessageYesNoCallback(savedYesNo_);
        GangFixture::TearDown();
    }
    /* The gang behind COM1, the port closed: the commands open it. */
    void gang(const std::vector<gsProgrammer> &programmers) { startGang(programmers, false); }
    /* The progress texts in order. */
    static std::vector<std::string> texts(void)
    {
        std::vector<std::string> all;
        for (const FwPhase &p : fw.phases) all.push_back(p.text);
        return all;
    }
    /* The settling phases as waits, range and top position. */
    static std::vector<std::vector<uint32_t>> settles(void)
    {
        std::vector<std::vector<uint32_t>> all;
        for (const FwPhase &p : fw.phases)
            if (p.text == "Initializing programmers...") all.push_back({p.waits, p.range, p.topPos});
        return all;
    }
    /* The command left the port closed and the progress window shut. */
    void expectSessionEnded(const std::string &what)
    {
        EXPECT_FALSE(dfComPortOpen()) << what;
        EXPECT_FALSE(fw.windowOpen) << what;
        EXPECT_GT(fw.ends, 0) << what;
    }
    /* The downgrade file of our own in the "Hex Files" folder. */
    static void useDowngradeFile(void)
    {
        utIniSetString("Paths", "Hex Files", fennicPath(FENNIC_TEST_DATA, "/dc"));
    }
    static gsProgrammer withBootBlock(uint16_t hwId, uint16_t boot)
    {
        gsProgrammer p = gangProgrammer(hwId);
        p.bootRev = boot;
        p.lowBootRev = boot;
        return p;
    }

private:
    hkHooks saved_{};
    utQuestionCallbackFunc savedYesNo_ = nullptr;
};

TEST_F(FirmwareCommands, UpdateAsksTwiceThenWritesAndSettles)
{
    gang({gangProgrammer(0x0101), gangProgrammer(0x0102), gangProgrammer(0x0103)});
    dcOnUpdateFirmware();
    EXPECT_EQ(fw.questions, (std::vector<std::string>{"Found 3 programmers.\n\nIs this correct.",
                                                      "Upgrading to firmware rev 2.94\n Do you want to continue?"}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Initializing COM Port...", "Finding Programmers...",
                                                 "Upgrading firmware...", "Initializing programmers..."}));
    EXPECT_EQ(settles(), (std::vector<std::vector<uint32_t>>{{200, 200, 199}})) << "10 s, the meter 0 to 199";
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(gsGetProgrammer(sim, i).restarts, 1u) << i;
    EXPECT_TRUE(gangWarnings().empty()) << gangWarnings().front();
    expectSessionEnded("written");
}

TEST_F(FirmwareCommands, UpdateAnswersAndFailures)
{
    struct Case {
        const char *what;
        std::deque<bool> answers;
        const char *mainFile;        /* "Main Hex File" */
        bool lostAtNo;               /* the gang goes silent before the second count */
        std::vector<std::string> questions;
        const char *warning;         /* last warning, "" none */
    } cases[] = {
        {"the count is wrong, the second count finds one; the revision declined", {false, false}, "EEMC60.HEX", false,
         {"Found 1 programmer.\n\nIs this correct.", "Upgrading to firmware rev 2.94\n Do you want to continue?"}, ""},
        {"the count is wrong and nobody answers the second count", {false}, "EEMC60.HEX", true,
         {"Found 1 programmer.\n\nIs this correct."}, DC_FW_NOT_FOUND},
        {"the file cannot be opened: its revision reads all ones", {true, false}, "NONE.HEX", false,
         {"Found 1 programmer.\n\nIs this correct.", "Upgrading to firmware rev 255.255\n Do you want to continue?"},
         ""},
    };
    for (const Case &c : cases) {
        gang({gangProgrammer(0x0101)});
        fw = FwRecorder{};
        fw.answers = c.answers;
        utIniSetString("Paths", "Main Hex File", c.mainFile);
        if (c.lostAtNo) {
            /* the programmer goes away while the question is open */
            lostSim = sim;
            utSetMessageYesNoCallback([](const char *q) {
                gsSetGang(lostSim, {});
                return fwYesNo(q);
            });
        }
        dcOnUpdateFirmware();
        utSetMessageYesNoCallback(fwYesNo);
        EXPECT_EQ(fw.questions, c.questions) << c.what;
        std::vector<std::string> warned = gangWarnings();
        if (*c.warning) {
            ASSERT_FALSE(warned.empty()) << c.what;
            EXPECT_EQ(warned.back(), c.warning) << c.what;
        }
        if (std::string(c.mainFile) == "NONE.HEX") {
            ASSERT_FALSE(warned.empty()) << c.what;
            EXPECT_EQ(warned.front().rfind("DC0004:  Unable to open EEPROM file ", 0), 0u) << warned.front();
        }
        EXPECT_TRUE(settles().empty()) << c.what;
        EXPECT_EQ(gsGetProgrammer(sim, 0).restarts, 0u) << c.what;
        expectSessionEnded(c.what);
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(FirmwareCommands, APortThatDoesNotOpenEndsTheSearch)
{
    utIniSetString("Ports", "COM1", (testFolder() + "/no-such-line").c_str());
    testClearMessages();
    EXPECT_EQ(dcFindProgrammers(true), 0u);
    EXPECT_TRUE(fw.questions.empty());
    EXPECT_EQ(texts(), std::vector<std::string>{"Initializing COM Port..."});
    std::vector<std::string> warned = gangWarnings();
    ASSERT_FALSE(warned.empty());
    EXPECT_EQ(warned.back(), "DC0003:  Unable to intialize COM Port");
    expectSessionEnded("no port");
}

TEST_F(FirmwareCommands, DowngradeRewritesTheInterruptPartOnlyFromBootBlock555)
{
    struct Case {
        uint16_t boot;
        std::vector<std::string> texts;
        uint32_t isrWrites;
    } cases[] = {
        {554,
         {"Initializing COM Port...", "Finding Programmers...", "Downgrading firmware...", "Initializing programmers...",
          "Initializing COM Port...", "Finding Programmers...", "Assigning firmware rev...",
          "Initializing programmers..."},
         0},
        {555,
         {"Initializing COM Port...", "Finding Programmers...", "Downgrading serial port ISR firmware...",
          "Initializing programmers...", "Initializing COM Port...", "Finding Programmers...",
          "Downgrading firmware...", "Initializing programmers...", "Initializing COM Port...",
          "Finding Programmers...", "Assigning firmware rev...", "Initializing programmers..."},
         1},
    };
    useDowngradeFile();
    for (const Case &c : cases) {
        gang({withBootBlock(0x0201, c.boot), withBootBlock(0x0202, c.boot)});
        fw = FwRecorder{};
        dcOnDowngradeFirmware();
        EXPECT_EQ(fw.questions, (std::vector<std::string>{"Are you sure you want to\ndowngrade to firmware rev 1.10?",
                                                          "Found 2 programmers.\n\nIs this correct."}))
            << c.boot;
        EXPECT_EQ(texts(), c.texts) << c.boot;
        std::vector<std::vector<uint32_t>> settled(c.isrWrites + 1, {200, 200, 199});
        settled.push_back({100, 200, 99}); /* the stamp: 5 s, the meter stops at half */
        EXPECT_EQ(settles(), settled) << c.boot;
        for (uint32_t i = 0; i < 2; i++) {
            gsProgrammer p = gsGetProgrammer(sim, i);
            EXPECT_EQ(p.algorithmWrites, c.isrWrites) << c.boot << " programmer " << i;
            EXPECT_EQ(p.mainRev, 0x010A) << c.boot << " programmer " << i;
            EXPECT_EQ(p.bootRev, 0x010A) << c.boot << " stamped, programmer " << i;
            EXPECT_EQ(p.hwId, 0x0201 + i) << "the id is kept";
        }
        EXPECT_TRUE(gangWarnings().empty()) << c.boot << ": " << gangWarnings().front();
        expectSessionEnded(std::to_string(c.boot));
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(FirmwareCommands, DowngradeDeclinedOrWithoutItsFile)
{
    gang({withBootBlock(0x0201, 554)});
    fw.answers = {false};
    dcOnDowngradeFirmware();
    EXPECT_EQ(fw.questions.size(), 1u);
    EXPECT_TRUE(texts().empty()) << "nothing opened";
    EXPECT_EQ(gsTraceText(sim), "");

    /* the file from its own key; a name that is not there fails the write */
    EXPECT_EQ(dcDowngradeHexPath(), std::string(FENNIC_SOURCE_DATA) + "/" DC_FW_DOWNGRADE_DEFAULT);
    utIniSetString("Paths", "Downgrade Hex File", "gone.hex");
    fw = FwRecorder{};
    testClearMessages();
    dcOnDowngradeFirmware();
    std::vector<std::string> warned = gangWarnings();
    ASSERT_FALSE(warned.empty());
    EXPECT_EQ(warned.back(), "DC0005:  Unable to update EEPROM");
    EXPECT_TRUE(settles().empty());
    EXPECT_EQ(gsGetProgrammer(sim, 0).restarts, 0u);
    expectSessionEnded("no file");
}

TEST_F(FirmwareCommands, AProgrammerLostAfterTheInterruptPartEndsTheProgram)
{
    useDowngradeFile();
    gang({withBootBlock(0x0201, 555), withBootBlock(0x0202, 555)});
    lostSim = sim;
    static int settling;
    settling = 0;
    /* the second programmer stops answering while the first settling runs */
    fw.onText = [](const std::string &text) {
        if (text == "Initializing programmers..." && ++settling == 1) {
            gsProgrammer first = gsGetProgrammer(lostSim, 0);
            gsSetGang(lostSim, {first});
        }
    };
    EXPECT_UT_EXIT(dcOnDowngradeFirmware(),
                   "DC0007:  Found incorrect number of programmers 1 comapred to perviously finding 2");
    EXPECT_EQ(gsGetProgrammer(sim, 0).mainRev, 0x0265) << "the main firmware was not touched";
    expectSessionEnded("lost");
}
