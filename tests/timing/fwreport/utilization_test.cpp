/*
** utilization_test.cpp -- the utilization section: the undetermined texts
** before the optimizer and router ran, and the count lines after.
*/
#include "reportfixture.h"

#include <regex>

#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "fwreport/fwreport.h"

namespace {

using Utilization = ReportRouted;

// Serves both as the expected start of the section and, by its length, as the offset where the
// count lines begin.
const char *utilizationBox = "+++++++++++++++++++++++++++\n"
                             "| Utilization Information |\n"
                             "+++++++++++++++++++++++++++\n";

TEST_F(Utilization, UndeterminedBeforeTheToolsRan)
{
    ASSERT_NE(dbgCurrentFamilyType(), 1u) << "the fixture's part has no clock-network tables";
    EXPECT_EQ(written(fwReportUtilization),
              std::string(utilizationBox) +
                  "Cell utilization undetermined:  packer or technology mapper has not yet been run\n"
                  "Routing/Pontrel resource utilization undetermined:  router has not yet been run\n"
                  "\n\n");
}

TEST_F(Utilization, CountLinesAfterTheToolsRan)
{
    // A nonzero version marks a tool as run. Both are set because the cell and routing counts each
    // wait for their own tool.
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 9400);
    dbsToolVersion(dbqToolOfType(DB_TOOL_ROUTER), 9400);
    std::string text = written(fwReportUtilization);
    // rfind with position 0 matches only at the start of the text. It is an ASSERT because the
    // loop below skips the box by its length.
    ASSERT_EQ(text.rfind(utilizationBox, 0), 0u) << text;
    /* every count line: label in 42 columns, used and available in 7, the percentage */
    static const std::regex countLine("[A-Za-z0-9 ():-]{42} [ 0-9]{7} of [ 0-9]{7}  \\(\\d+\\.\\d%\\)");
    // Fragment lines give a used count without an available one. The 21 label characters and 21
    // blanks fill the same 42 columns.
    static const std::regex fragmentLine("Utilized Fragment [AFON] :[ ]{21} [ 0-9]{7}");
    std::vector<std::string> labels;
    size_t at = std::string(utilizationBox).size();
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // The section closes with blank lines, which match neither pattern.
        if (line.empty()) continue;
        EXPECT_TRUE(std::regex_match(line, countLine) || std::regex_match(line, fragmentLine)) << line;
        // Keeps the label up to and including its colon, so the searches below compare whole
        // labels whatever the counts are.
        labels.push_back(line.substr(0, line.find(':') + 1));
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Utilized cells (preplacement):"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Routing resources:"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Pontrel resources:"), labels.end());
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(text.find("\nUtilized Fragment A :"), std::string::npos);
}

} // namespace
