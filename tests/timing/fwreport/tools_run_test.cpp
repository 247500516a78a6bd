/*
** tools_run_test.cpp -- the "Tools run on design" section: version texts,
** the options each kind of tool lists, run times and the option kind
** without a text form.
*/
#include "reportfixture.h"

#include "db/dbtables.h"
#include "fwreport/fwreport.h"

namespace {

using ToolsRun = ReportRouted;

// The whole section is compared as one string, so a change in spacing, tool order or the set of
// listed options fails here.
TEST_F(ToolsRun, VersionsOptionsAndRunTimes)
{
    // 3725.4 seconds is 3600 + 2 * 60 + 5.4 and prints as 1:02:05. The fraction is dropped, not
    // rounded: the router's 59.9 stays 0:00:59. Effort must not appear for this tool.
    uint16_t placer = addTool(DB_TOOL_PLACER, "placer", 9410, 3725.4);
    addOpt(placer, "Seed", DB_OPT_INT, 7);
    addOpt(placer, "Effort", DB_OPT_INT, 3);
    addOpt(placer, "mode", DB_OPT_STRING, 0, "Quality");
    // The last version digit selects a suffix: 9410 prints as 9.41, 9411 as 9.41B.
    uint16_t router = addTool(DB_TOOL_ROUTER, "router", 9411, 59.9);
    addOpt(router, "Seed", DB_OPT_INT, 42);
    addOpt(router, "Mode", DB_OPT_STRING, 0, "Fast");
    addTool(DB_TOOL_PROGRAMMER, "old", 1);
    addTool(DB_TOOL_DESIGN, "flat", 9400);
    // Version 0 keeps the tool out of the list, even with a run time of 10 seconds.
    addTool(DB_TOOL_DESIGN, "notrun", 0, 10);
    uint16_t dm = addTool(DB_TOOL_DELAY_MODELER, "delaymod", 9420);
    addOpt(dm, "Mode", DB_OPT_STRING, 0, "Commercial");
    addOpt(dm, "CustomTemp", DB_OPT_FLOAT, 25);
    addOpt(dm, "OutPadCap", DB_OPT_FLOAT, 30.0);
    addOpt(dm, "KFactor", DB_OPT_FLOAT, 1.5);
    // Differs from the modeler above in Mode and OutPadCap: here CustomTemp is listed, and so is
    // 30.50, while Commercial with 30.0 lists neither.
    uint16_t dm2 = addTool(DB_TOOL_DELAY_MODELER, "custom", 9420);
    addOpt(dm2, "Mode", DB_OPT_STRING, 0, "Custom");
    addOpt(dm2, "CustomTemp", DB_OPT_FLOAT, 25);
    addOpt(dm2, "OutPadCap", DB_OPT_FLOAT, 30.5);
    // Only Strip is expected: RemoveBuffersOnLoad is 0, and Other is left out although it is 1.
    uint16_t vr = addTool(DB_TOOL_VERIFIER, "verifier", 9400);
    addOpt(vr, "Strip", DB_OPT_BOOL, 1);
    addOpt(vr, "RemoveBuffersOnLoad", DB_OPT_BOOL, 0);
    addOpt(vr, "Other", DB_OPT_BOOL, 1);
    uint16_t atvg = addTool(DB_TOOL_ATVG, "atvg", 9400);
    addOpt(atvg, "ForceRun", DB_OPT_BOOL, 1);
    addOpt(atvg, "Vectors", DB_OPT_INT, 12);
    // Effort and t2Level are listed, Level and FragAUtilization are not.
    uint16_t lo = addTool(DB_TOOL_LOGIC_OPTIMIZER, "optimizer", 9400);
    addOpt(lo, "Level", DB_OPT_INT, 2);
    addOpt(lo, "t2Level", DB_OPT_INT, 3);
    addOpt(lo, "FragAUtilization", DB_OPT_INT, 90);
    addOpt(lo, "Effort", DB_OPT_INT, 1);

    const char *box = "++++++++++++++++++++++++++++++\n"
                      "| Tools run on design routed |\n"
                      "++++++++++++++++++++++++++++++\n";
    /* options print in the tool's list order: each added option heads the list */
    ShowATVG = 0;
    std::string text = written(fwReportToolsRun);
    EXPECT_EQ(text, std::string(box) +
                        "placer          9.41    mode = Quality Seed = 7 Run Time 1:02:05\n"
                        "router          9.41B   Seed = 42 Run Time 0:00:59\n"
                        "old             Pre 2.1   \n"
                        "flat            9.4    \n"
                        "delaymod        9.42    KFactor = 1.50 Mode = Commercial\n"
                        "custom          9.42    OutPadCap = 30.50 CustomTemp = 25.00 Mode = Custom\n"
                        "verifier        9.4     Strip = TRUE\n"
                        "atvg            9.4    \n"
                        "optimizer       9.4     Effort = 1 t2Level = 3\n"
                        "\n\n");
    // ShowATVG lets Vectors into the line. ForceRun stays out either way, since the newline must
    // follow the 12.
    ShowATVG = 1;
    text = written(fwReportToolsRun);
    EXPECT_NE(text.find("atvg            9.4     Vectors = 12\n"), std::string::npos) << text;
}

TEST_F(ToolsRun, RunTimeTexts)
{
    struct Case {
        double seconds;
        // Zero and negative times write nothing at all, not 0:00:00, and 60 seconds carries into
        // the minutes.
        const char *text;
    } cases[] = {{3725.4, " Run Time 1:02:05"}, {59.9, " Run Time 0:00:59"}, {0, ""}, {-3, ""}, {60, " Run Time 0:01:00"}};
    for (const Case &c : cases)
        EXPECT_EQ(written([&](uint16_t file) { fwReportRunTime(file, c.seconds); }), c.text) << c.seconds;
}

TEST_F(ToolsRun, UnsignedOptionEndsTheProgram)
{
    uint16_t router = addTool(DB_TOOL_ROUTER, "router", 9400);
    addOpt(router, "Seed", DB_OPT_UINT, 4);
    // The report has to leave through TestExit. Reaching the line after the call means the option
    // was accepted, which is recorded as a failure.
    try {
        written(fwReportToolsRun);
        ADD_FAILURE() << "the unsigned option was written";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "FW0010: getOptAsStringValue");
    }
}

} // namespace
