/*
** The timing report's path tables on the timing fixture: numbering and
** the limit of a table, and the clock-domain, start/stop-type, pad-to-pad
** and chosen-input sections.
*/
#include "trsection.h"
#include "trtest.h"
#include "pa/pamarks.h"
#include "tr/trpathtable.h"

namespace {

using TrPathTables = TrSectionTest;

/* The header of every table. */
const std::string header = "Path#    Delay      Delay Path" + std::string(62, ' ') + "\n" + std::string(60, '+') + "\n";

/* The table's path from r1 through M1 to r2 on the fixture. */
const std::string r1ToR2 = "-1-       0.87      r1 -- r2            \n"
                           "\t\t\t    0.66FF (FO=2) r1 -- y (Incl.Tco)\n"
                           "\t\t\t    0.21FF (FO=1) y -- r2 (Incl.Tsu)\n";

/* The paths from b: through M1's select to r2, through G1's A2 to r1. */
const std::string bToR2 = "-1-       0.44      b -- r2             \n"
                          "\t\t\t    0.23FF  b -- y\n"
                          "\t\t\t    0.21FF (FO=1) y -- r2 (Incl.Tsu)\n";
const std::string bToR1 = "-2-       0.40      b -- r1             \n"
                          "\t\t\t    0.19FR  b -- x\n"
                          "\t\t\t    0.21RR (FO=1) x -- r1 (Incl.Tsu)\n";

TEST_F(TrPathTables, TableNumbersTheSelectedPathsUpToTheLimit)
{
    /* ten paths a -> x of 9 ns down to 0; the second starts at b, which is
       no start */
    const uint32_t list = pacPathList(10);
    for (uint32_t i = 0; i < 10; i++)
        paiPathListPath(list, i, trTestPath(i == 1 ? t.b : t.a, t.x, 9.0f - (float)i));
    pasPathListPaths(list, 10);
    paCurrentPathList = list;
    pusNetStartSet(t.a, 1);
    pusNetStopSet(t.x, 1);

    bool printed = false;
    const std::string text = written([&](uint16_t f) { printed = trWritePathTable(f, 3); });
    EXPECT_TRUE(printed);
    EXPECT_EQ(text, "\n" + header +
                        "-1-       9.00      a -- x              \n"
                        "\t\t\t    0.00RR  a -- x\n"
                        "-2-       7.00      a -- x              \n"
                        "\t\t\t    0.00RR  a -- x\n"
                        "-3-       6.00      a -- x              \n"
                        "\t\t\t    0.00RR  a -- x\n");

    /* nothing selected: the table stays empty */
    pusNetStopSet(t.x, 0);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWritePathTable(f, 3); }), "\n");
    EXPECT_FALSE(printed);
}

TEST_F(TrPathTables, ClockDomains)
{
    /* ck1 clocks both registers, ck2 only R2: one end prints no table */
    clock(t.ck1, {t.r1, t.r2});
    clock(t.ck2, {t.r2});
    EXPECT_EQ(written([](uint16_t f) { trWriteDomainPaths(f, 0); }),
              "Longest Paths in each Clock Domain:\n"
              "---------------------------------------------\n"
              "\n1. Clock domain name : ck1\n\n"
              "\n" + header + r1ToR2 +
              "\n2. Clock domain name : ck2\n\n"
              "\nNo paths exist in the clock domain\n\n\n"
              "\n\n");
}

TEST_F(TrPathTables, StartAndStopTypes)
{
    bool printed = true;
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteStartStopTypePaths(f, 0); }), "");
    EXPECT_FALSE(printed) << "no net chosen";

    const uint32_t start = trCreateSSNet(), stop = trCreateSSNet();
    trsSSNetoNet(start, t.r1);
    trsSSNetStartStop(start, TR_SS_START);
    trsSSNetoNet(stop, t.r2);
    trsSSNetStartStop(stop, TR_SS_BOTH);
    const std::string title = "\n\n"
                              "+++++++++++++++++++++++++++++++++++++++++++++++\n"
                              "| Paths Through Specific Start and Stop Types |\n"
                              "+++++++++++++++++++++++++++++++++++++++++++++++\n"
                              "\n\n";
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteStartStopTypePaths(f, 0); }), title + "\n" + header + r1ToR2);
    EXPECT_TRUE(printed);

    trsSSNetoNet(start, t.b);
    trsSSNetStartStop(stop, TR_SS_STOP);
    trsSSNetoNet(stop, t.n);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteStartStopTypePaths(f, 0); }),
              title + "No paths exist for the selected start and stop types\n\n");
    EXPECT_FALSE(printed);
}

TEST_F(TrPathTables, PadToPadPaths)
{
    const std::string title = "\n\n"
                              "++++++++++++++++++++++++++++++++++++++++++\n"
                              "| Longest pad-to-pad combinational paths |\n"
                              "++++++++++++++++++++++++++++++++++++++++++\n"
                              "\n";
    EXPECT_EQ(written([](uint16_t f) { trWritePadToPadPaths(f, 0); }),
              title + "No such paths exist in the design\n\n\n\n");

    /* z drives an output pad */
    dbsNetEndType(t.z, FW_END_OUTPUT_PAD);
    EXPECT_EQ(written([](uint16_t f) { trWritePadToPadPaths(f, -1); }),
              title + "\n" + header +
                  "-1-       0.79      a -- z              \n"
                  "\t\t\t    0.79RF  a -- z\n"
                  "\n\n");
}

TEST_F(TrPathTables, ChosenInputs)
{
    bool printed = true;
    const uint32_t in = trCreateInNet();
    trsInNetoNet(in, t.b);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteChosenInputPaths(f, 0, 7); }), "");
    EXPECT_FALSE(printed) << "no input chosen";

    const std::string title = "\n\n"
                              "++++++++++++++++++++++++++++++++++++\n"
                              "| Specific Input Paths Information |\n"
                              "++++++++++++++++++++++++++++++++++++\n"
                              "\n";
    /* filtered: the path entering G1 through its A2 input is left out */
    trsInNetSelFilt(in, TR_IN_FILTERED);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteChosenInputPaths(f, 0, 7); }),
              title + "\n" + header + bToR2 + "\n\n");
    EXPECT_TRUE(printed);

    trsInNetSelFilt(in, TR_IN_CHOSEN);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteChosenInputPaths(f, 0, 7); }),
              title + "\n" + header + bToR2 + bToR1 + "\n\n");

    /* an input that reaches no stop */
    trsInNetoNet(in, t.n);
    EXPECT_EQ(written([&](uint16_t f) { printed = trWriteChosenInputPaths(f, 0, 7); }),
              title + "No paths exist for the selected inputs\n\n");
    EXPECT_FALSE(printed);
}

} // namespace
