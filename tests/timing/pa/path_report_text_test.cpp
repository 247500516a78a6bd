/*
** path_report_text_test.cpp -- the path analyzer's report texts: delays
** and constraints by the K factor and their two widths, path numbers,
** ends and element lines, the exits for missing records, and the path
** report file of the chosen paths.
*/
#include "pafixture.h"

#include <regex>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "pa/pamarks.h"
#include "pa/patext.h"

namespace {

// Compares the report texts character by character, from single delays up to a whole report file.
// The formatters take a record id, a buffer and its size, and read the K factor from the delay
// modeler's options each time, so a test can change the factor between two calls and see the same
// record shown differently. Trails made by timed carry one delay for all four edge pairs, which
// keeps the number fixed while the combination letters change. The file test also depends on the
// current path list and on the design's name.
class PathReportText : public PaRecords {
protected:
    uint32_t a = 0, b = 0, c = 0;

    void SetUp() override
    {
        PaRecords::SetUp();
        // The report's heading prints the design's name, so a named design must exist before a
        // file is written.
        dbDesign = dbcDesign();
        dbsDesignNameSym(dbDesign, dbBuildSym("top"));
        a = dbBuildNet("a");
        b = dbBuildNet("b");
        c = dbBuildNet("c");
        kfactor(1.0);
    }
    static void kfactor(double k) { dbSetOptFloatVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "KFactor", k); }
    /* A trail whose latest delays are all the value. */
    static uint32_t timed(uint32_t pre, uint32_t post, float value)
    {
        uint32_t t = trail(pre, post);
        pasTrailMaxRiseRise(t, value);
        pasTrailMaxRiseFall(t, value);
        pasTrailMaxFallRise(t, value);
        pasTrailMaxFallFall(t, value);
        return t;
    }
    // A size below PA_TEXT_SIZE makes the formatter cut its text. The result is copied into a
    // string before the local buffer goes away.
    static std::string text(char *(*format)(uint32_t, char *, size_t), uint32_t id, size_t size = PA_TEXT_SIZE)
    {
        char buffer[PA_TEXT_SIZE];
        return format(id, buffer, size);
    }
};

} // namespace

TEST_F(PathReportText, DelaysConstraintsAndNumbers)
{
    uint32_t p = path(a, b, {timed(a, b, 1.0f)});
    struct Case {
        float delay;
        double k;
        const char *expected;
    };
    // The texts are six characters wide. Small values get two decimals and larger ones one, and
    // the switch looks at the scaled value: 6.0 x 2 = 12.0 is shown with one decimal. It lies just
    // above 10, since 10.005 still gives 10.01 but 10.01 gives 10.0.
    const Case cases[] = {
        {10.005f, 1.0, "10.01 "}, {10.01f, 1.0, " 10.0 "}, {2.5f, 2.0, " 5.00 "},
        {6.0f, 2.0, " 12.0 "},    {0.004f, 1.0, " 0.00 "}, {123.46f, 1.0, "123.5 "},
    };
    for (const Case &t : cases) {
        kfactor(t.k);
        pasPathDelay(p, t.delay);
        EXPECT_EQ(text(paFormatPathDelay, p), t.expected) << t.delay << " x " << t.k;
    }
    /* cut at the buffer: size - 1 characters */
    EXPECT_EQ(text(paFormatPathDelay, p, 4), "123");
    /* a constraint is shown as stored, and only on a constrained path */
    kfactor(2.0);
    // The factor 2.0 is in force, so 3.00 rather than 6.00 shows that constraints are not scaled.
    pasPathConstraint(p, 3.0f);
    EXPECT_EQ(text(paFormatPathConstraint, p), "");
    pasPathConstrained(p, 1);
    EXPECT_EQ(text(paFormatPathConstraint, p), " 3.00 ");
    pasPathConstraint(p, 10.01f);
    EXPECT_EQ(text(paFormatPathConstraint, p), " 10.0 ");

    char buffer[16];
    // Number 0 and a missing path both give a single blank instead of a number or an exit.
    EXPECT_STREQ(paFormatPathNumber(0, p, buffer, sizeof buffer), " ");
    EXPECT_STREQ(paFormatPathNumber(3, PA_NONE, buffer, sizeof buffer), " ");
    EXPECT_STREQ(paFormatPathNumber(3, p, buffer, sizeof buffer), "+3+");
    // The signs around the number show the state of the path: plus when collapsed, minus when
    // expanded.
    pasPathExpanded(p, 1);
    EXPECT_STREQ(paFormatPathNumber(12, p, buffer, sizeof buffer), "-12-");
    EXPECT_STREQ(paFormatPathNumber(12, p, buffer, 3), "-1");

    // PA_NONE has all 32 bits set and is printed as an unsigned number, hence 4294967295 in the
    // messages.
    EXPECT_UT_EXIT(text(paFormatPathDelay, PA_NONE), "PA1011: Path 4294967295 does not exist");
    EXPECT_UT_EXIT(text(paFormatPathEnds, PA_NONE), "PA1011: Path 4294967295 does not exist");
    EXPECT_UT_EXIT(text(paFormatElem, PA_NONE), "PA1012: Elem 4294967295 does not exist");
}

TEST_F(PathReportText, EndsAndElementLines)
{
    uint32_t p = path(a, c, {timed(a, b, 1.5f), timed(b, c, 0.25f)});
    // The ends text names the outer nets a and c; b in the middle appears in the element lines
    // alone.
    EXPECT_EQ(text(paFormatPathEnds, p), "a -- c");
    uint32_t first = pafPathElem(p), second = pagPathLastElem(p);
    /* no driver on the pre net: no fanout text, two blanks after the combination */
    EXPECT_EQ(text(paFormatElem, first), "    1.50RR  a -- b");
    kfactor(2.0);
    // Element delays are scaled like path delays: 0.25 x 2 = 0.50.
    EXPECT_EQ(text(paFormatElem, second), "    0.50RR  b -- c");
    kfactor(1.0);
    struct Case {
        uint16_t combo;
        uint8_t flags;
        const char *expected;
    };
    // The spacing before the notes differs on purpose of the format: a blank precedes (Incl.Tsu),
    // none precedes (Excl.Tco).
    const Case cases[] = {
        {PA_COMBO_RF, 0, "    0.25RF  b -- c"},
        {PA_COMBO_FF, PA_ELEM_ENDS_AT_FF, "    0.25FF  b -- c (Incl.Tsu)"},
        {PA_COMBO_FR, PA_ELEM_CLOCK_ENTRY, "    0.25FR  b -- c(Excl.Tco)"},
    };
    for (const Case &t : cases) {
        pasElemCombo(second, t.combo);
        pasElemFlags(second, t.flags);
        EXPECT_EQ(text(paFormatElem, second), t.expected);
    }
    EXPECT_EQ(text(paFormatElemNet, second), "b");
    // The count is read from the net before the element's trail, which is b for the second
    // element.
    pasNetPathCount(b, 17);
    EXPECT_EQ(text(paFormatElemPathCount, second), "17");
}

TEST_F(PathReportText, ReportFileNumbersEveryPathAndWritesTheChosenOnes)
{
    uint32_t list = pacPathList(3);
    pasPathListSize(list, 3);
    uint32_t paths[3];
    for (int i = 0; i < 3; i++) {
        paths[i] = path(a, b, {timed(a, b, 1.0f + (float)i)});
        pasPathDelay(paths[i], 1.0f + (float)i);
        paiPathListPath(list, (uint32_t)i, paths[i]);
    }
    // Filling slots does not raise the count here, so it is set by hand; the report goes by it.
    pasPathListPaths(list, 3);
    paCurrentPathList = list;
    // The middle path stays unchosen. The file then shows numbers 1 and 3, because a path is
    // numbered by its place in the list and not by its place among the chosen ones.
    pasPathChosen(paths[0], 1);
    pasPathChosen(paths[2], 1);
    pasPathConstrained(paths[2], 1);
    pasPathConstraint(paths[2], 4.0f);
    paSavePaths("top.pth");
    std::string written = testReadCrLfText("top.pth");
    // Voltage, temperature, the text after them and the date vary from run to run, so they are
    // matched by pattern. The path lines are fixed text: both paths are written expanded with
    // their elements, and the constraint column is empty for the first.
    std::regex form("\tDesign: top\n"
                    "\ttop - Path Analyzer:  \\d+\\.\\d\\dV -?\\d+C - [^\n]* - pre-layout\n"
                    "\t[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n\n"
                    "Path#\tDelay\tDelay Path\tConstraint\n\n"
                    "-1-\t 1\\.00 \ta -- b\t\n"
                    "\t\t    1\\.00RR  a -- b\n"
                    "-3-\t 3\\.00 \ta -- b\t 4\\.00 \n"
                    "\t\t    3\\.00RR  a -- b\n");
    EXPECT_TRUE(std::regex_match(written, form)) << written;

    // The folder does not exist, so opening the file fails and the error must name the full path
    // as given.
    EXPECT_UT_ERROR(paSavePaths("nofolder/top.pth"),
                    "PA2013: Error opening path analyzer file nofolder/top.pth for writing.");
}

TEST_F(PathReportText, BlockGroupLinesByTheirPlaceInThePath)
{
    uint32_t x = dbBuildNet("x"), y = dbBuildNet("y");
    // Nets a and c are made the border of the block, each with a block net; x, b and y have none.
    for (uint32_t n : {a, c}) dbsNetConnectsFirm(n, 1);
    dbBuildZebNet(a, "za");
    dbBuildZebNet(c, "zc");
    /* the path starts inside the block (x does not meet it) and the group runs to its end */
    uint32_t inside = path(x, c, {timed(x, b, 1.0f), timed(b, c, 0.75f)});
    uint32_t run = paNewZebElem(pafPathElem(inside));
    paAppendZebElem(run, pagPathLastElem(inside));
    EXPECT_EQ(text(paFormatZebElem, run), "    1.75 (FO=0) zc(ZEB) ... c -- c");
    /* a group in the middle of the path, entered at a and left at c */
    uint32_t through = path(x, y, {timed(x, a, 0.5f), timed(a, b, 1.0f), timed(b, c, 2.0f), timed(c, y, 0.5f)});
    uint32_t second = panPathElem(pafPathElem(through));
    uint32_t middle = paNewZebElem(second);
    paAppendZebElem(middle, panPathElem(second));
    EXPECT_EQ(text(paFormatZebElem, middle), "    3.00 (FO=0) a ... za(ZEB) -- zc(ZEB) ... c");
    /* a group at the path's end, entered at a */
    uint32_t tail = path(x, c, {timed(x, a, 0.5f), timed(a, b, 1.0f), timed(b, c, 2.0f)});
    uint32_t last = paNewZebElem(panPathElem(pafPathElem(tail)));
    paAppendZebElem(last, pagPathLastElem(tail));
    EXPECT_EQ(text(paFormatZebElem, last), "    3.00 (FO=0) a ... za(ZEB)");
    EXPECT_UT_EXIT(text(paFormatZebElem, PA_NONE), "ZEB Elem 4294967295 does not exist");
}
