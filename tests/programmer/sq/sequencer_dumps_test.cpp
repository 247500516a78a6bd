/*
** sequencer_dumps_test.cpp -- the sequencer's text dumps of FNX6A30's
** loaded architecture and of link sequences.
*/
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "db/dblink.h"
#include "sq/sqdump.h"
#include "sq/sqinit.h"
#include "sqrouted30.h"

namespace {

/* The lines of a dump as written, CR LF read back as LF. */
std::vector<std::string> lines(const char *file)
{
    std::vector<std::string> out;
    std::istringstream in(testReadCrLfText(file));
    // A final newline adds no empty last entry, and an empty file gives an empty vector, so
    // callers check for that before reading entry 0.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    // The search resumes one character past each hit, so overlapping occurrences count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

} // namespace

/* Every Col's empty slot 0 given the signature bit of its slot 1 (the architecture numbers them from 1). */
void fillSlotZero(void)
{
    // Cols with fewer than two signature slots are skipped because they have no slot 1 to copy
    // from, and a slot 0 that already holds a bit is kept.
    for (uint32_t c = 0; c < sqSequencerBlock.ColUsed; c++)
        if (sqgColsSigbit_(c) > 1 && sqxColSigbit(c, 0) == sq0Sigbit) sqSetColSigbit(c, 0, sqxColSigbit(c, 1));
}

TEST_F(SqRouted30, AnEmptySignatureSlotEndsTheShiftDump)
{
    sqInit();
    // Without fillSlotZero, Col 1 still has its empty slot 0, and the dump stops there with the
    // error.
    EXPECT_UT_ERROR(sqDumpShifts(), "SQ0042: The signature bit 0 in Col 1 does not exist");
}

TEST_F(SqRouted30, ArchitectureDumpsAfterALoad)
{
    sqInit();
    // This has to follow sqInit, which loads the Cols, and precede the dumps, which would
    // otherwise end in SQ0042.
    fillSlotZero();
    sqDebug = 0x40 | 0x4 | 0x2;
    sq2RunDebugChecks();
    std::vector<std::string> shifts = lines("sq.log");
    ASSERT_FALSE(shifts.empty());
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(shifts[0].rfind("Shift: ", 0), 0u) << shifts[0];
    std::string all = testReadCrLfText("sq.log");
    EXPECT_NE(all.find("Signature bit data:\nNo signature bit in column 0\nCol: 1, xSigbit 0: drainSbit "),
              std::string::npos)
        << "column 0 has no record, column 1 has";
    std::vector<std::string> sbits = lines("sqdump.log");
    ASSERT_FALSE(sbits.empty());
    EXPECT_EQ(sbits[0].rfind("****Shift ", 0), 0u);
    EXPECT_EQ(sbits[0].find(" - "), std::string::npos) << "the bit-4 form replaced the bit-64 one: " << sbits[0];

    // The direct call writes sqdump.log anew in the form with " - ", so the file has to be read
    // again.
    sqDumpShiftWires();
    std::vector<std::string> wires = lines("sqdump.log");
    EXPECT_EQ(wires[0].rfind("****Shift 0 - ", 0), 0u) << wires[0];
    bool wrapped = false;
    for (size_t i = 0; i < wires.size(); i++) {
        if (wires[i].rfind("  ", 0) != 0) continue;
        EXPECT_LE(count(wires[i], " - "), 4u) << wires[i];
        // A line with all four separators followed by another indented line counts as wrapped; the
        // index test keeps the look-ahead inside the vector.
        if (count(wires[i], " - ") == 4 && i + 1 < wires.size() && wires[i + 1].rfind("  ", 0) == 0) wrapped = true;
    }
    EXPECT_TRUE(wrapped) << "a gate bit of more than four passes goes on in a second line";
    sqCleanUp();
}

TEST_F(SqRouted30, SequencedLinksDumpShowsEachSet)
{
    uint32_t a = cross(0, 1, 0), b = cross(1, 2, 0), c = cross(2, 3, 0), d = cross(3, 4, 0);
    sqInit();
    SqLinkList list;
    sqEmptyLinkList(list);
    for (uint32_t l : {a, b, c, d}) sqAppendLink(l, list);
    dbsLinkNumMultiBit(a, 0);
    // The count claims the links that follow in list order: b takes c and d, which then get no
    // heading of their own, while a with 0 prints None.
    dbsLinkNumMultiBit(b, 2);
    sqDumpSequencedLinks(list);
    std::string na = dbgLinkName(a), nb = dbgLinkName(b), nc = dbgLinkName(c), nd = dbgLinkName(d);
    std::string expected = "Sequenced links: \nLink " + na + " is paired with: \nNone \nLink " + nb +
                           " is paired with: \n(1) " + nc + " \n(2) " + nd + " \n";
    EXPECT_EQ(testReadCrLfText("sqlinks.log"), expected);
    sqDumpLinkList("first", list);
    sqDumpLinkList("again", list);
    // The name of c occurs once per dump, so two hits show that the second call kept the first
    // one's text.
    EXPECT_EQ(count(testReadCrLfText("dipita.txt"), nc), 2u) << "appended";
    std::filesystem::remove("dipita.txt");
    sqCleanUp();
}

TEST(SqSupplyNames, EveryValue)
{
    struct Case {
        uint32_t value;
        const char *name;
    };
    // 6 and 13 have no supply name and check the UNKNOWN fallback, one between named values and
    // one just past 12.
    const Case cases[] = {{0, "NONE"},    {1, "VPPA"},    {4, "VPPD"}, {6, "UNKNOWN"},
                          {9, "GNDA"},    {12, "GNDD"},   {13, "UNKNOWN"}};
    for (const Case &c : cases) EXPECT_STREQ(sqSupplyName(c.value), c.name) << c.value;
}
