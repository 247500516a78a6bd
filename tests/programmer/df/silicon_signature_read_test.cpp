/*
** silicon_signature_read_test.cpp -- reading the silicon signature of a
** chip design through the simulated gang: the steps of the run and their
** result requests, the positions each socket reads, the fields decoded
** from them (mask, overlapping year fields, position maps), the security
** and flexibility verifies and the kinds refused.
*/
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "siggangfixture.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfsilsig.h"
#include "df/dfsiglayout.h"
#include "df/dfsigdata.h"
#include "sq/sqquery.h"
#include "sqsequencer.h"

using SilSigRead = SigGang;

/* The positions from..to. */
static std::vector<uint16_t> span(uint16_t from, uint16_t to)
{
    std::vector<uint16_t> out;
    for (uint16_t p = from; p <= to; p++) out.push_back(p);
    return out;
}

TEST_F(SilSigRead, WholeSignatureOfFnx6a30TakesEveryPositionAndEndsOnlyAfterTheLast)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x1}); /* sockets 2 to 4 stay empty */
    uint32_t inUse = dfGetDutByIndex(0, 0), empty = dfGetDutByIndex(0, 1);
    dfDut_SilSigMask[empty] = 1234;
    setFactory(0, 1, positionKeys(span(1, 16))); /* a mask field of all ones */
    gsClearTrace(sim);

    ASSERT_TRUE(dfReadSilSig(0, DF_SIG_READ_ALL));
    std::vector<std::string> cmds = commands();
    EXPECT_EQ(countOf("results"), 161u);
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(countOf("sig-end"), 1u);
    size_t lastResults = 0, sigEnd = 0;
    for (size_t i = 0; i < cmds.size(); i++) {
        if (cmds[i] == "results") lastResults = i;
        if (cmds[i] == "sig-end") sigEnd = i;
    }
    EXPECT_GT(sigEnd, lastResults) << "0xCC closes the last position's request";
    for (uint16_t p = 1; p <= 161; p++) EXPECT_EQ(dfDutSilSigRead(inUse)[p], p <= 16 ? 1 : 0) << p;
    EXPECT_EQ(dfDutSilSigRead(empty)[40], 0) << "an empty socket's answer is still stored";
    EXPECT_EQ(dfDut_SilSigMask[inUse], 0u) << "all ones invert to 0";
    EXPECT_EQ(dfDut_SilSigCheckSum[inUse], 0u);
    EXPECT_EQ(dfDut_SilSigMask[empty], 1234u) << "an empty socket is not decoded";
    EXPECT_EQ(gsGetProgrammer(sim, 0).runsClosed, 1u);
}

TEST_F(SilSigRead, TheLastRecordOfTheWholeSignatureIsEmpty)
{
    usePart("FNX6A30");
    dfFreeAllLinks();
    ASSERT_EQ(dfGenSilSigAllOnesData(), 161);
    std::vector<std::vector<uint8_t>> keys = recordKeys();
    ASSERT_EQ(keys.size(), 161u);
    EXPECT_EQ(keys[160], std::vector<uint8_t>(keys[160].size(), 0));
    EXPECT_NE(keys[159], keys[160]);
}

TEST_F(SilSigRead, BlankDeviceDecodesTheExpectedMaskOnEveryProgrammer)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4), gangProgrammer(0x1300, 2, 4)}, {0x7, 0x5});
    ASSERT_TRUE(dfReadSilSig(0, DF_SIG_READ_ALL));
    EXPECT_EQ(countOf("results"), 2u * 161u) << "one request per programmer and position";
    EXPECT_EQ(countOf("sig-end"), 1u);
    for (uint32_t p = 0; p < 2; p++)
        for (uint32_t d = 0; d < 4; d++) {
            uint32_t dut = dfGetDutByIndex(p, d);
            ASSERT_NE(dut, DF_NONE) << p << "/" << d;
            if (!dfDut_InUse[dut]) continue;
            EXPECT_EQ(dfDut_SilSigMask[dut], 655u) << p << "/" << d;
            EXPECT_EQ(dfDutSilSigRead(dut)[161], 0);
        }
}

TEST_F(SilSigRead, FirstFamilyReads103PositionsInLayoutB)
{
    usePart("FNX7B08");
    connect({gangProgrammer(0x1234, 2, 1)}, {0x1});
    setFactory(0, 1, positionKeys({103}));
    gsClearTrace(sim);
    ASSERT_TRUE(dfReadSilSig(0, DF_SIG_READ_ALL));
    EXPECT_EQ(countOf("results"), 103u);
    EXPECT_EQ(dfSilSigLayout(), DF_SIG_LAYOUT_B);
    uint32_t dut = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_SilSigProgVenderCode[dut], 0x80u) << "position 103 is the vendor code's top bit";
    EXPECT_EQ(dfDut_SilSigMask[dut], 8191u / 100u) << "a blank 13-bit mask";
}

TEST_F(SilSigRead, FieldsDecodeThroughTheLayoutAndTheMaps)
{
    usePart("FNX6A30");
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    dfBuildDuts(prog, 1);
    uint32_t dut = dfProg_fDut[prog];
    dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    struct Case {
        const char *what;
        std::vector<uint16_t> positions; /* read as 1, the rest 0 */
        uint8_t field;
        uint32_t value;
    } cases[] = {
        {"mask bit 8 comes from position 16", {16}, 0, 0x0100},
        {"mask bit 15 from position 9", {9}, 0, 0x8000},
        {"status code 41-48", {41, 48}, 2, 0x81},
        {"year 115-120", {115, 120}, 12, 0x21},
        {"the older year reads four of its positions", {115, 120}, 17, 0x1},
        {"an absent field", {1, 2, 3}, 18, 0},
        {"the LOF checksum's top bit at 160", {160}, 19, 0x80000000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dfSetSilSigRead(0);
        for (uint16_t p : c.positions) dfDutSilSigRead(dut)[p] = 1;
        EXPECT_EQ(dfGetSilSigField(dut, c.field), c.value);
    }
    dfSetSilSigRead(0);
    dfDecodeSilSigFields(dut);
    EXPECT_EQ(dfDut_SilSigMask[dut], 655u) << "16 zeros invert to 65535";
    dfDutSilSigRead(dut)[115] = 1;
    dfDecodeSilSigFields(dut);
    EXPECT_EQ(dfDut_SilSigYear[dut], 1u);
    EXPECT_EQ(dfDut_SilSigOldT2Year[dut], 1u);
    EXPECT_EQ(dfDut_SilSigOldT1_1k2kYear[dut], 1u);
    EXPECT_EQ(dfDut_SilSigOldT1_4k8kYear[dut], 0u) << "absent in layout A";
}

TEST_F(SilSigRead, SecurityVerifyKeepsConductingSocketsAndFailsTheOthers)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x3}); /* sockets 3 and 4 empty */
    dfFreeAllLinks();
    dfGenSecurityBitData(DF_SIG_JTAG_SECURITY);
    std::vector<std::vector<uint8_t>> keys = recordKeys();
    ASSERT_EQ(keys.size(), 1u);
    setFactory(0, 1, {keys[0]});
    gsClearTrace(sim);
    ASSERT_TRUE(dfReadSilSig(1, DF_SIG_JTAG_SECURITY));
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1), c = dfGetDutByIndex(0, 2);
    EXPECT_EQ(dfDut_Passed[a], 1);
    EXPECT_EQ(dfDut_Passed[b], 0);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_JTAG_VERIFY);
    EXPECT_EQ(dfDut_Reason[c], DF_REASON_EMPTY_SOCKET);
    EXPECT_EQ(countOf("results"), 1u);
}

TEST_F(SilSigRead, RefusedKinds)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 1)}, {0x1});
    EXPECT_UT_ERROR(dfReadSilSig(1, DF_SIG_ARRAY_SECURITY), "DF1100:  Cannot verify array security.");
    EXPECT_UT_ERROR(dfReadSilSig(1, 5), "DF1101:  Unknown flag 0x5.");
    EXPECT_EQ(countOf("verify"), 0u) << "refused before anything is sent";
    EXPECT_UT_ERROR(recordFlexibilityBitVerifyResult(2), "recordFlexibilityBitVerifyResult: Bad flag 0x2");
}

/* The signature's read and writes, refused with the message before anything is sent. */
static void expectSignatureRefused(const std::string &refusal)
{
    testClearMessages();
    EXPECT_FALSE(dfReadSilSig(0, DF_SIG_READ_ALL));
    EXPECT_EQ(testLastMessage(), refusal);
    for (uint32_t kind : {DF_PROG_SIGNATURE, DF_PROG_STATUS}) {
        testClearMessages();
        EXPECT_FALSE(dfProgramLinkLoop(DF_NONE, 0, false, false, kind, 0x1, dfGetProgByIndex(0),
                                       dfGetDutByIndex(0, 0), 0));
        EXPECT_EQ(testLastMessage(), refusal);
    }
}

/* FNX6R11's architecture has no signature columns at all, and its two
   logic-cell columns could hold 16 of its 128 positions: the signature's
   read and its writes are refused with the message.  The DUT tables have
   no row for its package, so no gang can be connected: one programmer of
   one socket stands in as records (FNX6A30's test below shows the refusal
   coming before anything is sent). */
TEST_F(SilSigRead, PartWhoseColumnsCannotHoldItsSignatureIsRefused)
{
    usePart("FNX6R11");
    ASSERT_EQ(dfSilSigBitCount(), 129u);
    dfBuildProgs(1);
    dfBuildDuts(dfInfo_fProg[dfCurrentInfo()], 1);
    expectSignatureRefused("DF0637:  Part FNX6R11 cannot hold its signature: position 128 lies past its last column 0.");
}

/* FNX6A10's type-4 signature on its 20 logic-cell columns: position n on
   column ceil(n / 8), slot ((n - 1) mod 8) + 1, each position a record of
   its own; the signature content written to socket 1 reads back position
   by position, and a device holding every position reads all 160. */
TEST_F(SilSigRead, Fnx6a10WritesAndReadsBackItsType4SignatureOnTwentyColumns)
{
    usePart("FNX6A10");
    ASSERT_EQ(dfSilSigType(), 4u);
    ASSERT_TRUE(dfPartHoldsSignature()) << testLastMessage();
    for (uint16_t n = 1; n <= 160; n++) {
        uint16_t column = 0, bit = 0;
        ASSERT_TRUE(dfSigBitColumn(n, &column, &bit)) << n;
        EXPECT_EQ(column, (n + 7) / 8) << n;
        EXPECT_EQ(bit, (n - 1) % 8 + 1) << n;
    }
    std::set<std::vector<uint8_t>> every = positionKeys(span(1, 160));
    EXPECT_EQ(every.size(), 160u) << "every position has a record of its own";

    /* the content the design writes: some of it past the first two columns */
    uint16_t content[161] = {};
    dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    dfSigSetContent(content);
    std::vector<uint16_t> written;
    for (uint16_t n = 1; n <= 160; n++)
        if (content[n]) written.push_back(n);
    ASSERT_FALSE(written.empty());
    EXPECT_GT(written.back(), 16u) << "the content reaches past column 2";

    connect({gangProgrammer(0x1234, 2, 4)}, {0x3}); /* sockets 3 and 4 stay empty */
    setFactory(0, 2, every); /* socket 2: a device that holds every position */
    gsClearTrace(sim);
    testClearMessages();
    uint32_t prog = dfGetProgByIndex(0), first = dfGetDutByIndex(0, 0), second = dfGetDutByIndex(0, 1);
    ASSERT_TRUE(dfProgramLinkLoop(DF_NONE, 0, false, false, DF_PROG_SIGNATURE, 0x1, prog, first, 0))
        << testLastMessage();
    gsProgrammer p = gsGetProgrammer(sim, 0);
    ASSERT_GE(p.antifuses.size(), 1u);
    EXPECT_EQ(p.antifuses[0], positionKeys(written)) << "socket 1 holds the records of the written positions";

    gsClearTrace(sim);
    ASSERT_TRUE(dfReadSilSig(0, DF_SIG_READ_ALL)) << testLastMessage();
    EXPECT_EQ(countOf("results"), 161u);
    for (uint16_t n = 1; n <= 160; n++) {
        EXPECT_EQ(dfDutSilSigRead(first)[n], content[n]) << n;
        EXPECT_EQ(dfDutSilSigRead(second)[n], 1) << n;
    }
    EXPECT_EQ(dfDut_SilSigMask[second], 0u) << "all ones invert to 0";
}

/* FNX6A30's architecture made short of its signature in memory: a Col past
   the part's last logic-cell column cannot be programmed, and a column slot
   without its signature bit cannot hold its position. */
TEST_F(SilSigRead, ColumnsPastThePartOrWithoutASlotsBitAreRefused)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x1});
    gsClearTrace(sim);

    {
        SCOPED_TRACE("column past the part");
        dbsPartNumLCol(dbPart, 19); /* column 20's Col lies past the part */
        expectSignatureRefused(
            "DF0637:  Part FNX6A30 cannot hold its signature: position 160 lies past its last column 19.");
        dbsPartNumLCol(dbPart, 20);
    }

    {
        SCOPED_TRACE("slot without its bit");
        uint32_t col = sqFindCol(3);
        ASSERT_NE(col, sq0Col);
        uint32_t &slot = sqColSigbits[sqCol_fxSigbit_[col] + 5];
        uint32_t held = slot;
        slot = sq0Sigbit; /* position 21: column 3, slot 5 */
        expectSignatureRefused("DF0638:  Part FNX6A30 cannot hold its signature: column 3 has no signature bit in "
                               "slot 5 for position 21.");
        slot = held;
    }

    EXPECT_TRUE(commands().empty()) << "refused before anything is sent";
    EXPECT_TRUE(dfPartHoldsSignature()) << "the whole architecture holds it";
}

TEST_F(SilSigRead, FirstFamilyLooksAtTheKindAfterTheFirstStep)
{
    usePart("FNX7B08");
    connect({gangProgrammer(0x1234, 2, 1)}, {0x1});
    EXPECT_UT_ERROR(dfReadSilSig(1, DF_SIG_ARRAY_SECURITY), "DF1107:  Cannot verify array security.");
    EXPECT_EQ(countOf("verify"), 1u);
    EXPECT_EQ(countOf("results"), 1u);
}

/* The first family's positions lie on its signature tracks: one track short
   of them, the read and the writes are refused as well. */
TEST_F(SilSigRead, FirstFamilyPartShortOfSignatureTracksIsRefused)
{
    usePart("FNX7B08");
    connect({gangProgrammer(0x1234, 2, 1)}, {0x1});
    gsClearTrace(sim);
    ASSERT_EQ(sqLegacy.NumSigs, 102u);
    sqLegacy.NumSigs = 101;
    expectSignatureRefused(
        "DF0639:  Part FNX7B08 cannot hold its signature: position 102 lies past its last signature track 101.");
    sqLegacy.NumSigs = 102;
    EXPECT_TRUE(commands().empty()) << "refused before anything is sent";
    EXPECT_TRUE(dfPartHoldsSignature());

    /* position 1's track made to end before the last column: its pattern
       has no wire to drive */
    uint32_t wire = sqLegacySigBitWire(1);
    ASSERT_NE(wire, db0Wire);
    uint32_t bund = dboBundWire(wire);
    uint16_t start = dbgBundStartIndex(bund), stop = dbgBundStopIndex(bund);
    dbsBundStartIndex(bund, (uint16_t)(stop + 1));
    dbsBundStopIndex(bund, (uint16_t)(stop + 1));
    if (sqLegacySigBitWire(1) == db0Wire) {
        expectSignatureRefused("DF0640:  Part FNX7B08 cannot hold its signature: signature track " +
                               std::to_string(sqLegacy.Sigs[0]) + " of position 1 has no wire at the last column.");
        EXPECT_TRUE(commands().empty()) << "refused before anything is sent";
    } else {
        ADD_FAILURE() << "another wire of the track still reaches the last column";
    }
    dbsBundStartIndex(bund, start);
    dbsBundStopIndex(bund, stop);
    EXPECT_TRUE(dfPartHoldsSignature());
}
