/*
** fixture_chip_files_test.cpp -- every chip file of the test data through
** every flow and setting of its family: each run ends with a result the
** outside checker finds equivalent, or is refused with a message; none
** ends the program.  The routed and verifier fixtures carry placements,
** device sections and shapes the bare optimizer designs lack (a gate
** whose output feeds its own inputs, a part without a mapper library).
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "eqflowfixture.h"
#include "testsupport.h"

namespace {

std::vector<std::string> fixtureChipFiles(void)
{
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(FENNIC_TEST_DATA))
        if (e.is_regular_file() && e.path().extension() == ".chp")
            files.push_back(std::filesystem::relative(e.path(), FENNIC_TEST_DATA).string());
    std::sort(files.begin(), files.end());
    return files;
}

class FixtureChipFiles : public FlowEquivalence, public ::testing::WithParamInterface<std::string> {};

std::string caseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name;
    for (char c : info.param) name += isalnum((unsigned char)c) ? c : '_';
    return name;
}

} // namespace

TEST_P(FixtureChipFiles, CompleteEquivalentOrAreRefusedWithAMessage)
{
    EqDesign d{GetParam().c_str(), GetParam().c_str(), nullptr, 0, 0};
    std::string why;
    if (!load(d, &why)) {
        EXPECT_FALSE(why.empty()) << "a chip file that does not load says why";
        return;
    }
    std::vector<EqFlow> flows = flowsOfFamily();
    for (const EqFlow &f : flows) {
        SCOPED_TRACE(GetParam() + ", " + f.name);
        EqOutcome o = runOne(d, f);
        if (o.kind == EqOutcome::Refused) {
            EXPECT_FALSE(o.text.empty());
            continue;
        }
        EXPECT_EQ(o.kind, EqOutcome::Equivalent) << eqOutcomeName(o.kind) << "\n" << o.text;
    }
}

INSTANTIATE_TEST_SUITE_P(FlowEquivalence, FixtureChipFiles, ::testing::ValuesIn(fixtureChipFiles()), caseName);
