/*
** verdict_test.cpp -- the verifier's message writers and the verdict of a
** run: what reaches the log, what is shown, which counter rises and which
** marks of the chip database change.
*/
#include "vrfixture.h"

#include "db/dbtables.h"

namespace {

class Verdict : public VrFixture {
protected:
    static uint16_t verifierTool(void) { return dbqToolOfType(DB_TOOL_VERIFIER); }
};

} // namespace

TEST_F(Verdict, WritersLogTheirLineAndCountTheirSeverity)
{
    vrFatal("IFatal Error: Gate .%s drives VCC or GND", "g1");
    vrError("NError: Net .%s has no driver", "n1");
    // Writers put "; " before the text, so this message, which starts with a blank itself, is
    // expected with two blanks after the semicolon.
    vrWarning(" Warning: Exceeded RECOMMENDED limit of hi-drive nets.  Hi-drive routing MAY fail");
    vrNote("INote: Gate .%s is not used, and is being removed", "g2");
    vrNote("INote: second");
    // Worded as a warning but raises no counter, which is why vrNumWarning is expected to stay at
    // 1.
    vrLogOnly("NWarning: Net .%s drives no inputs", "n2");
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_EQ(vrNumError, 1u);
    EXPECT_EQ(vrNumWarning, 1u);
    EXPECT_EQ(vrNumNote, 2u);
    std::string log = logText();
    for (const char *line : {"; IFatal Error: Gate .g1 drives VCC or GND\n", "; NError: Net .n1 has no driver\n",
                             ";  Warning: Exceeded RECOMMENDED limit of hi-drive nets.  Hi-drive routing MAY fail\n",
                             "; INote: Gate .g2 is not used, and is being removed\n",
                             "; NWarning: Net .n2 drives no inputs\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
    // The writers go to the log alone; nothing may be shown to the user.
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(Verdict, LongMessagesAreCutAtTheBuffer)
{
    std::string name(2000, 'x');
    vrError("NError: Net .%s has no driver", name.c_str());
    std::string log = logText();
    size_t at = log.find("; NError: Net .x");
    ASSERT_NE(at, std::string::npos);
    size_t end = log.find('\n', at);
    // The cut must spare the line end, or the next message would run on in the same line.
    ASSERT_NE(end, std::string::npos);
    // The length includes the leading "; ", so prefix and text together stay within the buffer
    // size.
    EXPECT_LE(end - at, (size_t)VR_MESSAGE_SIZE);
    EXPECT_EQ(vrNumError, 1u);
}

TEST_F(Verdict, TheFirstSeverityPresentGivesTheVerdict)
{
    // The rows mix severities on purpose: with 1 fatal and 4 errors the fatal verdict alone is
    // given and the design's error mark stays 0. Notes by themselves give no verdict, even with
    // show set.
    struct Case {
        uint16_t fatal, error, warning, note;
        // Decides whether the verdict is also shown as a message. For errors it changes the log
        // prefix as well: "Error" without it, "Warning" with it.
        bool show;
        const char *logLine;  /* expected in the log, null: no VR line */
        const char *shown;    /* the message shown, null: none */
        bool versionCleared;
        bool errorSet;
    } cases[] = {
        {0, 0, 0, 1, true, nullptr, nullptr, false, false},
        {0, 0, 0, 0, false, nullptr, nullptr, false, false},
        {0, 2, 1, 0, false, "; Error: " "VR0002: The design has errors.  The tools can run, but parts cannot be programmed." "\n", nullptr, false, true},
        {0, 2, 0, 0, true, "; Warning: " "VR0002: The design has errors.  The tools can run, but parts cannot be programmed." "\n", "VR0002: The design has errors.  The tools can run, but parts cannot be programmed.", false, true},
        {0, 0, 3, 1, false, "; Warning: " "VR0003: The design has warnings." "\n", nullptr, false, false},
        {0, 0, 3, 0, true, "; Warning: " "VR0003: The design has warnings." "\n", "VR0003: The design has warnings.", false, false},
        {1, 4, 0, 0, false, "; Warning: " "VR0001: The design has fatal errors.  The tools cannot run." "\n", "VR0001: The design has fatal errors.  The tools cannot run.", true, false},
        {1, 0, 0, 0, true, "; Warning: " "VR0001: The design has fatal errors.  The tools cannot run." "\n", "VR0001: The design has fatal errors.  The tools cannot run.", true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.fatal << "/" << k.error << "/" << k.warning << "/" << k.note
                                        << " show " << k.show);
        // The cases share one database, so log, messages, tool version, error mark and counters
        // are set back by hand.
        testWriteFile(utLogFileName, "");
        testClearMessages();
        // Any value but 0 would do; it lets the fatal verdict's clearing be seen.
        dbsToolVersion(verifierTool(), 9400);
        dbsDesignError(dbDesign, 0);
        vrResetCounters();
        // Notes go through the writer, so they leave log lines and raise their counter. The other
        // counters are set directly, which keeps the log free of lines besides the verdict. The
        // reset must come before both.
        for (uint16_t i = 0; i < k.note; i++) vrNote("INote: note %u", (unsigned)i);
        vrNumFatal = k.fatal;
        vrNumError = k.error;
        vrNumWarning = k.warning;
        vrReportVerdict(k.show);
        std::string log = logText();
        if (k.note) {
            EXPECT_NE(log.find("; INote: note 0\n"), std::string::npos) << log;
        }
        if (k.logLine) {
            EXPECT_NE(log.find(k.logLine), std::string::npos) << log;
        } else {
            // The common start of the three verdict codes, so none of them may appear.
            EXPECT_EQ(log.find("VR000"), std::string::npos) << log;
        }
        if (k.shown) {
            // Stops the test if there is no message, since the next line reads the first one.
            ASSERT_EQ(testMessages().size(), 1u);
            EXPECT_EQ(testMessages()[0].text, k.shown);
        } else {
            EXPECT_TRUE(testMessages().empty());
        }
        EXPECT_EQ(dbgToolVersion(verifierTool()), k.versionCleared ? 0u : 9400u);
        EXPECT_EQ(dbgDesignError(dbDesign), k.errorSet ? 1u : 0u);
    }
}
