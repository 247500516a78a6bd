/*
** queries_test.cpp -- the sequencer's track numbering, wire names and
** lookups by number and name on a small hand-built fabric.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbbuild.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "../../chipdb/db/dbfixture.h"
#include "sq/sqquery.h"
#include "sqfabric.h"

namespace {

/*
** Horizontal channel 0 (even: nothing skipped) and 1 (odd), each with an
** HVCC corridor at ChanIndex 0-1 and an HSHORT corridor at 2-4; channel 1
** adds an HSCK track at 5.  Vertical channel 0: a VSCK track at 0, VUP
** tracks at 1-2.
*/
class SqTracks : public SqFabric {
protected:
    // The arguments of fabCorr after the type are the number of tracks and the first ChanIndex, so
    // 3, 2 covers 2 to 4. BuildIndexedChans comes last, when the channels and corridors it has to
    // index exist.
    void SetUp() override
    {
        SqFabric::SetUp();
        h0 = fabChan(2, 0);
        h1 = fabChan(2, 1);
        v0 = fabChan(1, 0);
        fabCorr(h0, DB_WIRE_HVCC, 2, 0);
        h0short = fabCorr(h0, DB_WIRE_HSHORT, 3, 2);
        h1vcc = fabCorr(h1, DB_WIRE_HVCC, 2, 0);
        h1short = fabCorr(h1, DB_WIRE_HSHORT, 3, 2);
        h1sck = fabCorr(h1, DB_WIRE_HSCK, 1, 5);
        fabCorr(v0, DB_WIRE_VSCK, 1, 0);
        v0up = fabCorr(v0, DB_WIRE_VUP, 2, 1);
        BuildIndexedChans();
    }
    uint16_t h0, h1, v0, h0short, h1vcc, h1short, h1sck, v0up;
};

} // namespace

TEST_F(SqTracks, SkippedCorridorsAreLeftOutOfTheNumbering)
{
    struct Case {
        const char *what;
        uint32_t family;
        uint16_t chan;
        uint16_t seqTracks;
    };
    // The counts follow from the corridor sizes: 2 + 3 = 5 in channel 0, the 3 HSHORT tracks alone
    // in channel 1, 3 + 1 = 4 there once HSCK counts, and 2 VUP tracks in the vertical channel.
    const Case cases[] = {
        {"even horizontal channel: HVCC counted", 6, 0, 5},
        {"odd horizontal channel: HVCC and HSCK skipped", 6, 1, 3},
        {"family 1 numbers HSCK", 1, 1, 4},
        {"vertical channel: VSCK skipped", 6, 2, 2},
    };
    const uint16_t chans[] = {h0, h1, v0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Which corridors are skipped depends on the family of the part, so it is set before each
        // count.
        setPart(c.family, c.family == 1 ? 24 : 10);
        EXPECT_EQ(sqChanNumSeqTracks(chans[c.chan]), c.seqTracks);
    }
    // The same track type is counted in an even horizontal channel and skipped in an odd one.
    // These checks run with the family of the last case, 6.
    EXPECT_FALSE(sqTrackTypeIsSkipped(DB_WIRE_HGND, h0));
    EXPECT_TRUE(sqTrackTypeIsSkipped(DB_WIRE_HGND, h1));
    EXPECT_TRUE(sqTrackTypeIsSkipped(DB_WIRE_HDCLOCK, v0));
    EXPECT_FALSE(sqTrackTypeIsSkipped(DB_WIRE_HSHORT, h1));
}

TEST_F(SqTracks, IndicesFindTracksWithinAndAcrossChannels)
{
    struct Case {
        const char *what;
        uint16_t index;
        uint8_t orientation;
        uint16_t corr;      /* the corridor of the expected track */
        uint16_t chanIndex; /* its ChanIndex */
    };
    // Numbers run on through the channels of one orientation. Channel 0 uses 0 to 4, so index 5 is
    // the first counted track of channel 1, whose ChanIndex is 2 because the two HVCC tracks ahead
    // of it have no number. Vertical tracks are numbered from 0 again.
    const Case cases[] = {
        {"first horizontal track", 0, 2, 0xFFFF, 0},
        {"last of channel 0", 4, 2, h0short, 4},
        {"first of channel 1 skips its HVCC", 5, 2, h1short, 2},
        {"last numbered horizontal track", 7, 2, h1short, 4},
        {"first vertical track skips VSCK", 0, 1, v0up, 1},
        {"last vertical track", 1, 1, v0up, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t t = sqqTrackIndexOrient(c.index, c.orientation);
        ASSERT_NE(t, db0Track);
        EXPECT_EQ(dbgTrackChanIndex(t), c.chanIndex);
        // 0xFFFF means the corridor is not compared; the fixture keeps no id for the HVCC corridor
        // of channel 0.
        if (c.corr != 0xFFFF) {
            EXPECT_EQ(dboCorrTrack(t), c.corr);
        }
    }
    EXPECT_EQ(sqChanTrackAtIndex(h1, 0), fabTrack(h1short, 2)) << "index 0 behind a skipped first corridor";
    EXPECT_EQ(sqChanTrackAtIndex(h1, 3), db0Track) << "beyond the counted tracks";
    // The horizontal channels have 5 + 3 = 8 counted tracks, so 7 is the last valid index and 8
    // the first to be refused.
    EXPECT_UT_ERROR(sqqTrackIndexOrient(8, 2), "sqqTrackIndexOrient: Track 8 beyond the last horz channel");
    EXPECT_UT_ERROR(sqqTrackIndexOrient(2, 1), "sqqTrackIndexOrient: Track 2 beyond the last vert channel");
    EXPECT_UT_ERROR(sqqTrackIndexOrient(0, 3), "dbqTrackIndexOrient: No orientation specified");
}

TEST_F(SqTracks, ShiftStartCountsTheChannelsBeforeIt)
{
    uint32_t shift = sqNewShift();
    sqsShiftStartChan(shift, h1);
    sqsShiftStartTrackIndex(shift, 2);
    // The five counted tracks of channel 0 come before the register's own index: 5 + 2 = 7.
    EXPECT_EQ(sqShiftStartingTrackIndex(shift), 7);
    sqsShiftStartChan(shift, v0);
    // No vertical channel comes before this one, and horizontal channels do not count towards it,
    // so the index stays 2.
    EXPECT_EQ(sqShiftStartingTrackIndex(shift), 2);
    sqsShiftStartChan(shift, db0Chan);
    EXPECT_UT_ERROR(sqShiftStartingTrackIndex(shift), "Cannot find Shift start channel");
    // A channel of orientation 0 is neither horizontal nor vertical, so there is no sequence of
    // channels to count in.
    sqsShiftStartChan(shift, fabChan(0, 5));
    EXPECT_UT_ERROR(sqShiftStartingTrackIndex(shift), "sqShiftStartingTrackIndex: Shift reg has no orientation");
    EXPECT_EQ(sqOtherOrientation(2), 1u);
    EXPECT_EQ(sqOtherOrientation(1), 2u);
    // Anything other than 2 answers 2, including an orientation that is not set.
    EXPECT_EQ(sqOtherOrientation(0), 2u);
}

TEST_F(SqTracks, WireNamesComeFromCellPortOrPlaceInARing)
{
    // The place name H1.3.4 is made of the channel, the track's ChanIndex and the wire's position,
    // the same 3 and 4 as given here.
    uint32_t plain = fabWire(h1short, 3, DB_WIRE_HSHORT, 4);
    uint32_t io = fabWire(h1short, 4, DB_WIRE_HSHORT, 1);
    uint32_t logic = fabWire(v0up, 2, DB_WIRE_VUP, 0);
    uint16_t lmc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t lcell = fxCell(lmc, "R2C3");
    dbiWirePort(logic, fxPort(lcell, fxTypedMport(lmc, 40, 1, "A1")));
    uint16_t imc = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    dbiWirePort(io, fxPort(fxCell(imc, "IO7"), fxTypedMport(imc, 90, 2, "IZ")));

    // The pointer is kept on purpose. Names are returned in buffers that take turns, so a caller
    // who needs one for longer has to copy it.
    const char *a = sqWireName(plain);
    EXPECT_STREQ(a, "H1.3.4");
    EXPECT_STREQ(sqWireName(io), "H1.4.1") << "a port on an I/O cell names the place";
    EXPECT_STREQ(sqWireName(logic), "R2C3.A1");
    sqWireName(logic);
    EXPECT_STREQ(a, "H1.3.4") << "a name lasts three further calls";
    // This is the fourth call after the one that filled a, so with four buffers the turn comes
    // back to the first.
    sqWireName(logic);
    EXPECT_STRNE(a, "H1.3.4") << "the fourth reuses its buffer";
}

TEST_F(SqTracks, RecordsByPositionNumberAndName)
{
    // s2 and s3 are given the same Id below, so the lookup by Id has two candidates.
    uint32_t s1 = sqNewShift(), s2 = sqNewShift(), s3 = sqNewShift();
    sqsShiftId(s1, 4);
    sqsShiftId(s2, 2);
    sqsShiftId(s3, 2);
    uint32_t b0 = sqNewSbit(), b1 = sqNewSbit();
    sqAppendShiftSbit(s1, b0);
    sqAppendShiftSbit(s1, b1);
    EXPECT_EQ(sqShiftSbitAt(s1, 0), b0);
    EXPECT_EQ(sqShiftSbitAt(s1, 1), b1);
    EXPECT_EQ(sqShiftSbitAt(s1, 2), sq0Sbit);
    EXPECT_EQ(sqShiftSbitAt(s2, 0), sq0Sbit);
    EXPECT_EQ(sqFindShiftById(2), s2) << "the first in all-records order";
    EXPECT_EQ(sqFindShiftById(9), sq0Shift);
    uint32_t c1 = sqNewCol(9), c2 = sqNewCol(9);
    sqsColColumn(c1, 3);
    sqsColColumn(c2, 1);
    EXPECT_EQ(sqFindCol(1), c2);
    EXPECT_EQ(sqFindCol(2), sq0Col);

    uint32_t line = sqNewProgLine(), pass = sqNewPass();
    // The pass ties the two together: it is entered on the line here and on bit b1 next. The
    // question is then answered yes for b1 and no for b0, which has no pass.
    sqAttachProgLinePass(line, pass);
    sqAppendSbitPass(b1, pass);
    EXPECT_TRUE(sqLineHasGateSbit(b1, line));
    EXPECT_FALSE(sqLineHasGateSbit(b0, line));
}

TEST_F(SqTracks, LinkNamesMatchBlindToCaseAndInnerBlanks)
{
    uint32_t w1 = fabWire(h1short, 2, DB_WIRE_HSHORT, 0), w2 = fabWire(h0short, 3, DB_WIRE_HSHORT, 0);
    // A second link made first gives the search something to reject before it reaches the right
    // one.
    uint32_t other = fabLink(fabWire(h1short, 3, DB_WIRE_HSHORT, 0), fabWire(h1short, 4, DB_WIRE_HSHORT, 0));
    uint32_t link = fabLink(w1, w2);
    std::string name = dbgLinkName(link);
    ASSERT_NE(name, dbgLinkName(other));
    std::string spaced;
    // A blank goes in front of each character, so "A1" would become " a 1", with a leading blank
    // but no trailing one.
    for (char ch : name) spaced += {' ', (char)tolower((unsigned char)ch)};
    struct Case {
        const char *what;
        std::string text;
        uint32_t expect;
    };
    // Blanks are skipped only ahead of a character that still has to match; one left over at the
    // end spoils the match, and so does a name that is too short.
    const Case cases[] = {
        {"exact", name, link},
        {"lower case with leading and inner blanks", spaced, link},
        {"a trailing blank", name + " ", db0Link},
        {"one character short", name.substr(0, name.size() - 1), db0Link},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The search rewrites its argument, so each case works on a copy of its own.
        std::string text = c.text;
        EXPECT_EQ(sqFindLinkByName(text.data()), c.expect);
    }
    std::string lower = spaced;
    sqFindLinkByName(lower.data());
    std::string upper = spaced;
    for (char &ch : upper) ch = (char)toupper((unsigned char)ch);
    // The blanks are still there after the search: only the case of the letters changes.
    EXPECT_EQ(lower, upper) << "the caller's text is upper-cased in place";
    char x[] = "ab", y[] = "a b";
    EXPECT_EQ(sqLinkNameCompare(x, y), 0);
    char p[] = "ab", q[] = "abc";
    // The comparison answers 0 for a match and 1 otherwise, and a mere prefix is no match.
    EXPECT_EQ(sqLinkNameCompare(p, q), 1);
}
