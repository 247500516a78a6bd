/*
** verifier_run_test.cpp -- the verifier run: its result and the marks it
** leaves for a table of small designs, the database check that ends it at
** once, a cancel seen after the data build, the forced test vectors of
** the first Tarrox generation, the build flag, the pending speed grade and
** the progress display's positions.
*/
#include "vrfixture.h"

#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "vr/vrverify.h"

namespace {

/* What the progress display was given. */
struct ProgressLog {
    std::vector<std::string> texts;
    std::vector<uint32_t> ranges;
    std::vector<uint32_t> positions;
    int done = 0;
    uint32_t abortAt = 0xFFFFFFFFu; /* position at which the user cancels */
};
ProgressLog progress;

void onText(const char *text) { progress.texts.push_back(text); }
void onRange(uint32_t range) { progress.ranges.push_back(range); }
void onPos(uint32_t pos)
{
    progress.positions.push_back(pos);
    if (pos == progress.abortAt) utAbortFlag = 1;
}
void onDone(void) { progress.done++; }

class VerifierRun : public VrFixture {
protected:
    void SetUp() override
    {
        VrFixture::SetUp();
        progress = ProgressLog{};
        hkInstallStatusHooks(nullptr, nullptr, onText, onDone, onRange, onPos, nullptr, nullptr);
        fwRequestedSpeedGrade = 0xFFFFu;
        dcBuildingTechFile = 0;
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        fwRequestedSpeedGrade = 0xFFFFu;
        dcBuildingTechFile = 0;
        utAbortFlag = 0;
        VrFixture::TearDown();
    }
    static uint16_t tool(uint32_t type) { return dbqToolOfType(type); }
    /* Number of log lines that hold the text. */
    static size_t linesWith(const std::string &log, const std::string &text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) n++;
        return n;
    }
};

} // namespace

TEST_F(VerifierRun, APendingSpeedGradeGivesItsNoteOnceUnlessDeviceDataIsBuilt)
{
    dbSetOptStringVal(tool(DB_TOOL_DELAY_MODELER), "SpeedGrade", "STD");
    fwRequestedSpeedGrade = (uint16_t)dbBuildSym("F9");
    dcBuildingTechFile = 1;
    vrCheckSpeedGrade();
    EXPECT_EQ(vrNumNote, 0u);
    EXPECT_EQ(dbSymText(fwRequestedSpeedGrade), std::string("F9")) << "kept for a later run";

    dcBuildingTechFile = 0;
    vrCheckSpeedGrade();
    vrCheckSpeedGrade();
    EXPECT_EQ(vrNumNote, 1u);
    EXPECT_EQ(fwRequestedSpeedGrade, 0xFFFFu);
    EXPECT_EQ(linesWith(logText(), "; NNote: Speed Grade 'F9' not available for this part. Defaulting to Speed "
                                   "Grade 'STD'\n"),
              1u)
        << logText();
}

TEST_F(VerifierRun, TheProgressDisplayOpensAtNoughtAndClosesAtItsRange)
{
    vrBeginProgress();
    vrEndProgress();
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Verifying design..."});
    EXPECT_EQ(progress.ranges, std::vector<uint32_t>{100});
    EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 100}));
    EXPECT_EQ(progress.done, 1);
}
