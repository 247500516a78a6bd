/*
** verified_chip_files_test.cpp -- whole chip files through the verifier's
** part of the post-load run: the loader's routed designs on FNX6R11 and
** FNX7R07 and bare designs of our own on FNX6A10 and FNX7B08, each with
** the result, the marks and the log lines its content gives.  The bare
** designs are clean: every terminal of their gates is on a net or tied.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "ls/lsload.h"
#include "vrpostload.h"

namespace {

class VerifiedChipFile : public VrFixture {
protected:
    void SetUp() override
    {
        VrFixture::SetUp();
        utAbortFlag = 0;
        fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
    }
    static size_t linesWith(const std::string &log, const std::string &text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) n++;
        return n;
    }
};

} // namespace

TEST_F(VerifiedChipFile, EachDesignGivesTheResultAndMarksOfItsContent)
{
    struct Case {
        const char *file;    /* under the test data folder */
        int16_t version;     /* the file's format version */
        int result;
        uint16_t verifierVersion;
        bool errorMarks;     /* Error and DisableATVG set */
        std::vector<const char *> lines; /* lines the log holds, each once */
    } cases[] = {
        /* the library's terms that no net of the design reaches are floating inputs */
        {"/ls/fnx6r11_routed.chp",
         5,
         2,
         9400,
         true,
         {"; IError: Gate .p3 has floating input: p3-IE\n", "; IError: Gate .g1 has floating input: g1-A5\n",
          "; IError: Gate .g1 has floating input: g1-QC\n", "; IError: Gate .g3 has floating input: g3-A6\n",
          "; Error: VR0002: The design has errors.  The tools can run, but parts cannot be programmed.\n"}},
        {"/ls/fnx7r07_routed.chp", 2, 4, 9400, false, {}},
        {"/vr/fnx6a10_bare.chp", 5, 4, 9400, false, {}},
        {"/vr/fnx7b08_bare.chp", 5, 4, 9400, false, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        restart(6, 9);
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + k.file).c_str()), k.version) << testLastMessage();
        testWriteFile(utLogFileName, "");
        testClearMessages();
        int result = 0;
        EXPECT_TRUE(UT_PROTECT([&] { result = vrTestPostLoad(); })) << testLastMessage() << "\n" << logText();
        EXPECT_EQ(result, k.result) << logText();
        uint16_t verifier = dbqToolOfType(DB_TOOL_VERIFIER);
        EXPECT_EQ(dbgToolVersion(verifier), k.verifierVersion);
        EXPECT_EQ(dbgDesignError(dbDesign), k.errorMarks ? 1u : 0u);
        EXPECT_EQ(dbgDesignDisableATVG(dbDesign), k.errorMarks ? 1u : 0u);
        std::string log = logText();
        EXPECT_EQ(linesWith(log, "Status: Verifier begin...\n"), 1u) << log;
        EXPECT_EQ(linesWith(log, "Status: Verifier complete\n"), 1u) << log;
        for (const char *line : k.lines) EXPECT_EQ(linesWith(log, line), 1u) << line << "\nin\n" << log;
    }
}
