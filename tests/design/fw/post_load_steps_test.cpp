/*
** post_load_steps_test.cpp -- the steps of the post-load run on small
** designs: nets for open terminals, the speed grade, the K factor's
** operating mode, the fragment-simulation switch and the forbidden
** bundles of a part without a firm block.
*/
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbcorner.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcproviders.h"
#include "dd/ddmem.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "ls/lsload.h"
#include "vr/vrfixture.h"

// Builds small designs by hand, runs one step of the post-load run on them and reads the result
// back from the nets, the delay modeler's options or the bundle flags. The speed grade and K
// factor tests share state through those options: the grade chosen there selects the record whose
// factors go into K. The steps that can fail are tested by how they end, with an error, an exit,
// or an exit that must leave no memory held.
class PostLoadSteps : public VrFixture {
protected:
    static uint16_t delayModeler() { return dbqToolOfType(DB_TOOL_DELAY_MODELER); }
    static std::string speedGrade() { return dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade"); }
    static double kFactor() { return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor"); }
    /* The part's grades: (text, nominal), made in this order. */
    static void grades(std::initializer_list<std::pair<const char *, float>> list)
    {
        // Half and twice the nominal keep the three factors apart, so a mixed-up corner shows: a
        // nominal of 2 gives 1 at best, 2 at nominal and 4 at worst.
        for (const auto &g : list) {
            uint16_t grade = dbcGrade();
            dbsGradeStrSym(grade, dbBuildSym(g.first));
            dbsGradeMin(grade, g.second * 0.5f);
            dbsGradeNom(grade, g.second);
            dbsGradeMax(grade, g.second * 2);
        }
    }
};

TEST_F(PostLoadSteps, OpenTerminalsGetNetsByPortKindAndCell)
{
    struct Case {
        const char *cell;
        VrPin pin;
        bool built;
    } cases[] = {
        {"INPUT", {"IP", 1}, true},   {"CLOCK", {"IP", 1}, true},  {"LOGIC", {"A1", 1}, false},
        {"INPUT", {"IZ", 2}, false},  {"BIDIR", {"IE", 3}, true},
    };
    int n = 0;
    // Gates of earlier rounds stay in the design, so the number in the name is needed: a name
    // already taken would give the new net a suffix, and it would no longer equal its gate's name.
    for (const Case &c : cases) {
        std::string name = "g" + std::to_string(n++);
        uint16_t g = gate(name.c_str(), c.cell, {c.pin});
        dbsGateUsed(g, 1);
        uint16_t unused = gate((name + "u").c_str(), c.cell, {c.pin});
        dbsGateUsed(unused, 0);
        fwBuildNetsForOpenTerms();
        uint32_t net = dboNetTerm(term(g, c.pin.name));
        EXPECT_EQ(net != db0Net, c.built) << c.cell << "." << c.pin.name;
        if (net != db0Net) {
            EXPECT_EQ(std::string(dbSymText(dbgNetNameSym(net))), name);
        }
        EXPECT_EQ(dboNetTerm(term(unused, c.pin.name)), db0Net) << "a gate not in use keeps its terminal open";
    }
}

TEST_F(PostLoadSteps, NewNetNamesAvoidTakenNames)
{
    // pad and pad0 are taken by the nets below, so numbering goes on to pad1. Asking for a name
    // does not reserve it: fwUniqueNetName() returns pad1, and the build that follows still gives
    // pad1 to IP and then pad2 to IZI.
    uint16_t g = gate("pad", "INPUT", {{"IP", 1}, {"IZI", 3}});
    net("pad");
    net("pad0");
    EXPECT_STREQ(fwUniqueNetName(g), "pad1");
    dbsGateUsed(g, 1);
    fwBuildNetsForOpenTerms();
    EXPECT_EQ(std::string(dbSymText(dbgNetNameSym(dboNetTerm(term(g, "IP"))))), "pad1");
    EXPECT_EQ(std::string(dbSymText(dbgNetNameSym(dboNetTerm(term(g, "IZI"))))), "pad2");
    uint16_t vccGate = gate("VCC", "INPUT", {{"IP", 1}});
    EXPECT_STREQ(fwUniqueNetName(vccGate), "VCC") << "a supply net's name is given back as it is";
}

TEST_F(PostLoadSteps, TerminalWithoutPortIsAnError)
{
    // The terminal is tied to db0Mport, so there is no port to take a kind from. The error names
    // the master gate and its terminal, not the gate "bare" placed from it.
    uint16_t mgate = dbBuildMgate("bare_type", mcell("LOGIC"));
    uint16_t mterm = dbBuildMterm("A9", mgate, db0Net);
    dbBuildSugg(mterm, db0Mport);
    uint16_t g = dbBuildGate("bare", mgate);
    EXPECT_UT_ERROR(fwGetTermPortKind(dbfGateTerm(g)), "Master Gate Terminal bare_type-A9 not mapped to a Tarrox cell port");
}

TEST_F(PostLoadSteps, UnknownSpeedGradeBecomesTheSlowestNominal)
{
    // Grades -2 and -3 tie at the lowest nominal, 1.5, and the unknown name must resolve to -2,
    // the one made earlier.
    grades({{"-1", 2.0f}, {"-2", 1.5f}, {"-3", 1.5f}, {"-4", 3.0f}});
    struct Case {
        const char *asked, *chosen;
        bool noted;
    } cases[] = {{"-4", "-4", false}, {"Turbo", "-2", true}, {"-3", "-3", false}};
    // The cases share fwRequestedSpeedGrade, so their order matters: -3 comes after Turbo to show
    // that a grade the part has also resets the noted name, which would otherwise stay behind from
    // the earlier call.
    for (const Case &c : cases) {
        dbSetOptStringVal(delayModeler(), "SpeedGrade", c.asked);
        validateSpeedGrade();
        EXPECT_EQ(speedGrade(), c.chosen) << c.asked;
        if (c.noted)
            EXPECT_EQ(std::string(dbSymText(fwRequestedSpeedGrade)), c.asked);
        else
            EXPECT_EQ(fwRequestedSpeedGrade, FW_NO_SPEED_GRADE) << c.asked;
    }
}

TEST_F(PostLoadSteps, PartWithoutGradesEndsTheProgram)
{
    // The successor is fetched before the grade is deleted, since the walk cannot rely on the link
    // of a deleted record.
    for (uint16_t g = dbMainBlock.GradeFirst, next; g != db0Grade; g = next) {
        next = dbnGrade_(g);
        dbdGrade(g);
    }
    dbSetOptStringVal(delayModeler(), "SpeedGrade", "Turbo");
    EXPECT_UT_EXIT(validateSpeedGrade(), "validateSpeedGrade: No speed grades.");
}

TEST_F(PostLoadSteps, KFactorFollowsModeCornerAndGrade)
{
    loadPart("FNX6A10");
    /* coefficients of our own: 1.01 per degree, the supply's at their device values */
    dbsRootKTexp(dbRoot, 1.01f);
    dbsRootKTmult(dbRoot, 0.8f);
    grades({{"-1", 2.0f}});
    dbSetOptStringVal(delayModeler(), "SpeedGrade", "-1");
    // Names match in any letter case. An empty corner counts as Worst and an empty mode as custom.
    // The value is the grade's factor at that corner, so Worst on a nominal of 2.0 expects 4.0.
    struct Case {
        const char *mode, *corner;
        uint32_t modeIndex, cornerIndex;
        float value;
    } cases[] = {
        {"Industrial", "Worst", DB_MODE_INDUSTRIAL, DB_CORNER_WORST, 4.0f},
        {"iNDUSTRIAL", "BEST", DB_MODE_INDUSTRIAL, DB_CORNER_BEST, 1.0f},
        {"military", "nominal", DB_MODE_MILITARY, DB_CORNER_NOMINAL, 2.0f},
        {"Commercial", "", DB_MODE_COMMERCIAL, DB_CORNER_WORST, 4.0f},
        {"", "Nominal", DB_MODE_CUSTOM, DB_CORNER_NOMINAL, 2.0f},
    };
    for (const Case &c : cases) {
        dbSetOptStringVal(delayModeler(), "Mode", c.mode);
        dbSetOptStringVal(delayModeler(), "Corner", c.corner);
        // Puts a value in place that no case expects, so a call that stores nothing cannot pass on
        // the factor of the round before.
        dbSetOptFloatVal(delayModeler(), "KFactor", -1);
        fwSetKFactor();
        double expected = dbgKfactor(dbgCornerVcc(c.modeIndex, c.cornerIndex, 0), dbgCornerTemp(c.modeIndex, c.cornerIndex),
                                     c.value, 0);
        // NaN is unequal even to itself, so the comparison below would fail without showing that
        // the reference value was at fault.
        ASSERT_FALSE(std::isnan(expected)) << c.mode << "/" << c.corner;
        EXPECT_DOUBLE_EQ(kFactor(), expected) << c.mode << "/" << c.corner;
    }
    /* a grade the part does not have leaves the factor alone */
    dbSetOptStringVal(delayModeler(), "SpeedGrade", "none");
    dbSetOptFloatVal(delayModeler(), "KFactor", 7.5);
    fwSetKFactor();
    EXPECT_DOUBLE_EQ(kFactor(), 7.5);
}

TEST_F(PostLoadSteps, BundlesKeepTheirFlagsWithoutAFirmBlock)
{
    loadPart("FNX6A10");
    uint32_t bund = dbMainBlock.BundFirst;
    ASSERT_NE(bund, db0Bund);
    // Only the first bundle is flagged, which covers both directions: a step that cleared the
    // flags would lose this 1, and one that marked bundles could turn the next one's 0 into 1.
    dbsBundForbidden(bund, 1);
    dbsPartIsFirmZeb(dbPart, 0);
    fwMarkForbiddenBunds();
    EXPECT_EQ(dbgBundForbidden(bund), 1);
    EXPECT_EQ(dbgBundForbidden(dbnBund_(bund)), 0);
}

/* Where an exit throws (a host that goes on after it), the net walks of
   the run release the visited marks they hold as they unwind. */
TEST_F(PostLoadSteps, AnExitInANetWalkReleasesItsMarks)
{
    struct Case {
        const char *walk;
        void (*run)(void);
        const char *exitText;
    } cases[] = {
        {"fwSetNetEndTypes", fwSetNetEndTypes, "dbtNetExists(net)"},
        {"fwFindClocks", fwFindClocks, "dbtNetlistExists(dbFragPrePackNetlist)"},
    };
    dbBuildNet("lone"); /* a design net, and no netlist */
    dbcClock();         /* a clock on no net */
    for (const Case &c : cases) {
        SCOPED_TRACE(c.walk);
        // The count is taken right before the walk and compared after the exit has been caught, so
        // a mark still held shows up as a difference.
        uint32_t held = utMemCount();
        try {
            c.run();
            // Reached only when the walk returns. It records the failure without leaving the loop,
            // so the memory count is still compared.
            ADD_FAILURE() << "no exit";
        } catch (const TestExit &e) {
            EXPECT_NE(e.text.find(c.exitText), std::string::npos) << e.text;
        }
        EXPECT_EQ(utMemCount(), held);
    }
}
