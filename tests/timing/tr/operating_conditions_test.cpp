/*
** The timing report's operating conditions section on the timing fixture
** (FNX6A10, speed grades "0" and "1"): the mode and corner as typed and as
** they choose the corner values, the speed grade and its fallback.
*/
#include "trsection.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "tr/troperating.h"

namespace {

/* Voltage factor 2 / sqrt(Vcc) in the high-power band, temperature factor
   0.5 x 1.01^T; grade "0" 0.7 / 1.0 / 1.3, grade "1" 0.8 / 1.1 / 1.4. */
class TrOperating : public TrSectionTest {
protected:
    void SetUp() override
    {
        TrSectionTest::SetUp();
        if (HasFatalFailure()) return;
        dbsRootKVHPmult(dbRoot, 2.0f);
        dbsRootKVHPexp(dbRoot, -0.5f);
        dbsRootKTexp(dbRoot, 1.01f);
        dbsRootKTmult(dbRoot, 0.5f);
        grade("0", 0.7f, 1.0f, 1.3f);
        grade("1", 0.8f, 1.1f, 1.4f);
    }
    static void grade(const char *name, float min, float nom, float max)
    {
        const uint16_t g = dbqGradeName(name);
        dbsGradeMin(g, min);
        dbsGradeNom(g, nom);
        dbsGradeMax(g, max);
    }
    static void option(const char *name, const char *value)
    {
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), name, value);
    }
};

const std::string title = "\n\n"
                          "++++++++++++++++++++++++\n"
                          "| Operating Conditions |\n"
                          "++++++++++++++++++++++++\n"
                          "\n\n"
                          "Device Name:       FNX6A10\n";
const std::string factors = "\nK-Factors:\n\n"
                            "KpFactor   KvFactor   KtFactor  \n"
                            "++++++++++++++++++++++++++++++++\n";

TEST_F(TrOperating, IndustrialWorstCornerAsTyped)
{
    /* any corner text but best and nominal is the worst corner: Grade.Max */
    option("Mode", "Industrial");
    option("Corner", "slow");
    option("SpeedGrade", "1");
    EXPECT_EQ(written([](uint16_t f) { trWriteOperatingConditions(f); }),
              title +
                  "Operating Range:   Industrial\n"
                  "Corner:            slow\n"
                  "Voltage:           4.50\n"
                  "Temperature:       85.0\n"
                  "Speed Grade:       1\n" +
                  factors + "1.40       0.94       1.16\n\n");
}

TEST_F(TrOperating, UnknownGradeFallsBackToGradeZero)
{
    option("Corner", "best");
    option("SpeedGrade", "7");
    const std::string conditions = "Operating Range:   Commercial\n"
                                   "Corner:            best\n"
                                   "Voltage:           5.25\n"
                                   "Temperature:        0.0\n";
    EXPECT_EQ(written([](uint16_t f) { trWriteOperatingConditions(f); }),
              title + conditions + "Speed Grade:       0\n" + factors + "0.70       0.87       0.50\n\n");

    /* without a grade "0" the section ends after the temperature */
    dbsGradeStrSym(dbqGradeName("0"), dbBuildSym("Z"));
    EXPECT_EQ(written([](uint16_t f) { trWriteOperatingConditions(f); }), title + conditions);
}

TEST_F(TrOperating, ModeAndCornerTexts)
{
    struct Case {
        const char *text;
        uint32_t mode, corner;
    };
    for (const Case &c : {Case{"Industrial", 1, 2}, Case{"MILITARY", 2, 2}, Case{"commercial", 0, 2}, Case{"best", 3, 0},
                          Case{"Nominal", 3, 1}, Case{"", 3, 2}}) {
        EXPECT_EQ(trOperatingMode(c.text), c.mode) << c.text;
        EXPECT_EQ(trCornerOf(c.text), c.corner) << c.text;
    }
}

} // namespace
