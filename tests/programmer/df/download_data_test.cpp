/*
** download_data_test.cpp -- the data pieces of the programmer downloads:
** compression of shift data, the download size, link groups and their
** lookup by name and the register-check patterns.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dblink.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dflinks.h"
#include "linkfixture.h"

using DownloadData = LinkFixture;

namespace {

/* The compressed bytes of the input. */
std::vector<uint8_t> compressed(const std::vector<uint8_t> &in, bool changes = false)
{
    // Room for one two-byte pair for each input byte and one pair more; the returned length then
    // cuts off the unused tail.
    std::vector<uint8_t> out(2 * in.size() + 2);
    uint16_t n = changes ? dfCompressChanges(in.data(), (uint32_t)in.size(), out.data())
                         : dfCompressBytes(in.data(), (uint32_t)in.size(), out.data());
    out.resize(n);
    return out;
}

/* n zero bytes with the given values at their positions. */
std::vector<uint8_t> sparse(uint32_t n, std::initializer_list<std::pair<uint32_t, uint8_t>> values)
{
    std::vector<uint8_t> v(n, 0);
    for (const auto &p : values) v[p.first] = p.second;
    return v;
}

bool cancelYes(void) { return true; }

} // namespace

// A pair holds the distance from the previous position, counted from 0 at the start, and the value
// there. Zeros after the last value send nothing. The distance is one byte, so longer gaps are
// split by fillers of 255 with value 0: 256 becomes 255 + 1, and 600 becomes 255 + 255 + 90.
TEST_F(DownloadData, ShiftDataCompressesIntoGapValuePairs)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {"all zero: the pair (0, 0)", sparse(113, {}), {0, 0}},
        {"a byte at 0", sparse(8, {{0, 0x41}}), {0, 0x41}},
        {"gaps from the previous byte", sparse(113, {{3, 1}, {4, 2}, {112, 0x0F}}), {3, 1, 1, 2, 108, 0x0F}},
        {"a gap of 255 fits one pair", sparse(300, {{0, 1}, {255, 2}}), {0, 1, 255, 2}},
        {"a gap of 256 needs a filler", sparse(300, {{0, 1}, {256, 2}}), {0, 1, 255, 0, 1, 2}},
        {"a gap of 600", sparse(700, {{5, 7}, {605, 9}}), {5, 7, 255, 0, 255, 0, 90, 9}},
    };
    for (const Case &c : cases) EXPECT_EQ(compressed(c.in), c.out) << c.what;

    // Here a pair marks a position where the value differs from the one before, starting from 0:
    // the input 0 0 3 3 0 changes at 2 and again at 4, giving (2, 3) and (2, 0). A filler must
    // repeat the running value, since a 0 would itself be a change: the gap of 300 goes out as
    // (255, 5) and (45, 9).
    const Case changes[] = {
        {"changes of value", {0, 0, 3, 3, 0}, {2, 3, 2, 0}},
        {"no change: the last byte", {0, 0, 0}, {0, 0}},
        {"a filler carries the value", [] {
             std::vector<uint8_t> v(301, 5);
             v[300] = 9;
             return v;
         }(),
         {0, 5, 255, 5, 45, 9}},
    };
    for (const Case &c : changes) EXPECT_EQ(compressed(c.in, true), c.out) << c.what;
}

TEST_F(DownloadData, DownloadSizeCountsControlPulsesProgBitsAndMisc)
{
    progLinks({f.xD});
    dfGenLinkData(1, f.xD, true, false);
    // The second argument counts double, so 2 adds 4 bytes, and the link's own data adds the other
    // 4. The misc record of 3 entries below adds 6 more.
    EXPECT_EQ(dfDownloadSize(2, 2, 0), 2u + 4u + 4u);
    uint32_t misc = dfNewMisc(3, 3);
    dfMisc_Head[misc] = 3;
    dfLink_fMisc[0] = misc;
    EXPECT_EQ(dfDownloadSize(10, 2, 0), 10u + 4u + 4u + 6u);
    // With the second argument 0, the 4 and 6 bytes remain: 65524 + 10 = 65534 is accepted, and
    // one byte more ends the program.
    EXPECT_EQ(dfDownloadSize(65524, 0, 0), 65534u);
    EXPECT_UT_EXIT(dfDownloadSize(65525, 0, 0), "DFxxxx:  Total data size of 65535 is to large to download.");
}

TEST_F(DownloadData, GroupsAreCountedAndLinksFoundByName)
{
    progLinks({f.xD, f.xClk, f.xIn1Pin});
    EXPECT_EQ(dfNumLinkGroups(), 3u);
    // The mark on the first link draws the next one into its group, leaving two groups. A count
    // begun at that second link does not look back, so it still finds two.
    dbsLinkNumMultiBit(f.xD, 1);
    EXPECT_EQ(dfNumLinkGroups(), 2u);
    EXPECT_EQ(dfNumLinkGroupsFrom(f.xClk), 2u);
    EXPECT_EQ(dfNumLinkGroupsFrom(f.xIn1Pin), 1u);

    std::string name = dbgLinkName(f.xIn1Pin);
    // The name is put in lower case to show that the lookup ignores case.
    for (char &ch : name) ch = (char)tolower((unsigned char)ch);
    bool found = false;
    EXPECT_EQ(dfFindLinkInPart(name.c_str(), &found), f.xIn1Pin);
    EXPECT_TRUE(found);
    // The flag is still true from the lookup before, so the false below proves that a miss resets
    // it.
    EXPECT_EQ(dfFindLinkInPart("X/V. 9. 9/H. 9. 9", &found), DF_NONE);
    EXPECT_FALSE(found);
    // The callback cancels at every poll. The third link is therefore never reached, while the
    // first is matched before the poll.
    dfSetCallbacks(cancelYes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dfFindLinkInPart(name.c_str(), &found), DF_NONE) << "cancelled after the first link";
    EXPECT_FALSE(found);
    EXPECT_EQ(dfFindLinkInPart(dbgLinkName(f.xD), &found), f.xD) << "a match before any poll";
    dfClearCallbacks();
}

TEST_F(DownloadData, RegisterChecksShiftTheRegistersBitInEvenPositions)
{
    std::vector<uint32_t> words;
    // Bit 3 is the value 8, placed at indexes 0, 2 and 4 with zeros between.
    dfRegisterPattern(3, 5, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{8, 0, 8, 0, 8}));
    dfRegisterPattern(17, 2, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{1u << 17, 0}));
    uint8_t out[4] = {};
    // The low byte goes first, and bytes beyond the given size are dropped: with size 1, 0x0108
    // yields only 08.
    dfShiftWordBytes(0x020108, 3, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0x08, 0x01, 0x02}));
    dfShiftWordBytes(0x0108, 1, out);
    EXPECT_EQ(out[0], 0x08);
    EXPECT_UT_EXIT(dfShiftWordBytes(1, 4, out), "DF1603:  Shift byte size 4 is not supported.");
}
