/*
** legacy_bits_test.cpp -- the first family's bit patterns on the hand-built
** device of legfabric.h: selected sbits and shift control words of links by
** kind and method, multi-bit codes and conflicts, the half-VPP holding bits
** of default links, blank-check channels, signature bits, the multipath
** removal and the channel patterns.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "legfabric.h"

// Generates programming patterns for links on the hand-built device and compares the selected
// sbits and the shift control words with sets worked out by hand. A test makes ports and links,
// builds the arrays, which fix the link kinds, and then calls a generator, which works on the
// shared state in sqLegacy. In a control word bit 0 is the control, bits 1 and 2 the supply and
// bit 3 marks the shift as controlled, so HOLD is 8 + 2 + 1: control 1 at supply 1. The link
// method is read at generation time and may change after the build.
class LegBits : public LegFabric {
protected:
    using Set = std::set<uint32_t>;
    /* Control words: Control 1 / supply s / controlled. */
    static constexpr uint16_t EVEN0 = 0x9, ODD0 = 0x8, EVEN2 = 0xD, ODD2 = 0xC, HOLD = 0xB;
    // The net is made on the first call and reused afterwards, so ports made by supplyPort share
    // the one net that the design knows as NetVcc.
    uint32_t vccNet()
    {
        if (dbgDesignNetVcc(dbDesign) == db0Net) dbsDesignNetVcc(dbDesign, dbcNet());
        return dbgDesignNetVcc(dbDesign);
    }
    /* A port on the wire: of a logic cell with the direction, or of a non-logic cell on the net. */
    void logicPort(uint32_t wire, uint32_t direction)
    {
        // Direction 2 makes the port an output. Call this before the arrays are built, since the
        // port decides the link kind.
        uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
        dbiWirePort(wire, fxPort(fxCell(mc, "L1"), fxTypedMport(mc, 40, direction, "QZ")));
    }
    // The supply kind needs a port of a non-logic cell on NetVcc. The part side matters too: sides
    // 1 and 2 exchange the codes of the two routes, and the default 3 keeps the usual order.
    void supplyPort(uint32_t wire, uint32_t partSide = 3)
    {
        uint16_t mc = fxMcell(DB_MCELL_LOGIC + 1, "IO");
        dbsMcellIsLogic(mc, 0);
        uint16_t cell = fxCell(mc, "P1");
        dbsCellPartSide(cell, partSide);
        dbiWirePort(wire, fxPort(cell, fxTypedMport(mc, 90, 2, "IZ"), vccNet()));
    }
    static void setDebug(int16_t bits) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", bits); }
};

TEST_F(LegBits, PassLinkNearDriveByPolarityAndCrossedPass)
{
    uint32_t pass = fabLink(h1, h0); /* RouteA h0 (pre side, dh0), RouteB h1 (post side across p1) */
    sqLegacyArrays();
    struct Case {
        uint16_t polarity;
        uint8_t crossed;
        Set on;
        uint16_t v0, v2;
    };
    // h0 is driven directly by dh0. h1 is reached from the other end, through dh2, h2 and the
    // gates g0b and g2b of p1. With crossed set, the gates g0a and g2a of p0, the pass being
    // programmed, are selected as well. Polarity 1 gives the shift of RouteA control 1 and that of
    // RouteB control 0; polarity 0 exchanges them.
    const Case cases[] = {
        {1, 0, {dh0, g0b, g2b, dh2}, EVEN0, ODD0},
        {0, 0, {dh0, g0b, g2b, dh2}, ODD0, EVEN0},
        {1, 1, {dh0, g0a, g2a, g0b, g2b, dh2}, EVEN0, ODD0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "polarity " << c.polarity << " crossed " << (int)c.crossed);
        // The fifth argument 1 starts a new pattern. Without that, the words left by the previous
        // row would stand in the way of the next one.
        EXPECT_NE(sqGenBits(pass, c.polarity, c.crossed, 1, 1, 0), 0);
        EXPECT_EQ(selected(), c.on);
        EXPECT_EQ(sqLegacy.Shifts[sV0], c.v0);
        EXPECT_EQ(sqLegacy.Shifts[sV2], c.v2);
        EXPECT_EQ(sqLegacy.Shifts[sH0], 0);
        // selected() leaves the preset X out of its set, so it is checked on its own.
        EXPECT_EQ(sqLegacy.Sbits2[x], 1) << "the preset X stays";
    }
    sqClearAllBits();
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(sqLegacy.Shifts[sV0], 0);
}

TEST_F(LegBits, PassLinkFaults)
{
    uint32_t pass = fabLink(h1, h0);
    sqLegacyArrays();
    // Method 2 drives a pass link with the help of a second link, and none has been attached to
    // this one.
    dbsLinkMethod(pass, 2);
    EXPECT_UT_EXIT(sqGenBits(pass, 1, 0, 1, 1, 0), "sqGenBits: pass link " + std::string(dbgLinkName(pass)) +
                                                        " of method 2 has no multipath link");
    dbsLinkMethod(pass, 4);
    EXPECT_UT_EXIT(sqGenBits(pass, 1, 0, 1, 1, 0), "sqGenBits: Unsupported pass link programming method: 4");
}

TEST_F(LegBits, CrossLinkNearAndBothSides)
{
    uint32_t cross = fabLink(h1, v0); /* RouteB h1: pre side across p0; RouteA v0: pre side */
    sqLegacyArrays();
    EXPECT_NE(sqGenBits(cross, 1, 0, 1, 1, 0), 0);
    // h1 is 0 from its pre side and 1 from its post side, so it is driven through p0 by dh0. v0 is
    // likewise nearer to its pre side and gets dv0. RouteB takes the even code, RouteA the odd
    // one.
    EXPECT_EQ(selected(), (Set{g0a, g2a, dh0, dv0}));
    EXPECT_EQ(sqLegacy.Shifts[sV0], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[sH0], ODD0);
    dbsLinkMethod(cross, 3);
    EXPECT_NE(sqGenBits(cross, 1, 0, 1, 1, 0), 0);
    // Method 3 drives both wires from both ends: h1 also through p1 by dh2, v0 also through pv by
    // dv1. The two shifts of one wire must carry the same word, or its ends would be driven
    // against each other.
    EXPECT_EQ(selected(), (Set{g0a, g2a, dh0, g0b, g2b, dh2, dv0, gv0, gv2, dv1}));
    EXPECT_EQ(sqLegacy.Shifts[sV2], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[sH2], ODD0);
    dbsLinkMethod(cross, 5);
    EXPECT_UT_EXIT(sqGenBits(cross, 1, 0, 1, 1, 0), "sqGenBits: Unsupported cross link programming method: 5");
}

TEST_F(LegBits, LogicLinkMethodsZeroAndThree)
{
    // The port turns what would be a cross link between the same wires into a logic link.
    logicPort(h1, 2);
    uint32_t logic = fabLink(h1, v0);
    sqLegacyArrays();
    EXPECT_EQ(sqLegacy.Links[logic].Flags, LK_LOGIC | LK_NEAR) << "an output with a balanced RouteB wire";
    const Set near{g0a, g2a, dh0, dv0, gv0, gv2, dv1};
    EXPECT_NE(sqGenBits(logic, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(), near) << "RouteB toward its nearer side, RouteA from both";
    EXPECT_EQ(sqLegacy.Shifts[sV0], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[sH0], ODD0);
    EXPECT_EQ(sqLegacy.Shifts[sH2], ODD0);
    // The farther side of h1 is not driven under method 0, so the last vertical shift stays
    // uncontrolled.
    EXPECT_EQ(sqLegacy.Shifts[sV2], 0);
    dbsLinkMethod(logic, 3);
    EXPECT_NE(sqGenBits(logic, 1, 0, 1, 1, 0), 0);
    Set far = near;
    far.insert({g0b, g2b, dh2});
    EXPECT_EQ(selected(), far) << "then RouteB again toward its farther side";
    EXPECT_EQ(sqLegacy.Shifts[sV2], EVEN0);
    dbsLinkMethod(logic, 1);
    EXPECT_UT_EXIT(sqGenBits(logic, 1, 0, 1, 1, 0), "sqGenBits: Unsupported logic link programming method: 1");
}

TEST_F(LegBits, MultiBitCodesAndConflicts)
{
    uint32_t cross = fabLink(h1, v0);
    uint32_t clk = fabLink(hs, v1); /* its RouteB hs is driven through sV0 too, from the other side */
    sqLegacyArrays();
    ASSERT_NE(sqGenBits(cross, 1, 0, 1, 1, 0), 0);
    // The first link of the set took codes 0 and 1. Further calls with the fifth argument 0 move
    // on by one pair even when they fail, up to 6 and 7, where they stay because 8 means no code.
    const uint32_t pairs[][2] = {{2, 3}, {4, 5}, {6, 7}, {6, 7}};
    for (const auto &p : pairs) {
        EXPECT_EQ(sqGenBits(clk, 1, 0, 1, 0, 0), 0) << "sV0 is controlled and dhs0 is not its other-side sbit";
        EXPECT_EQ(sqLegacy.EvenCode, p[0]);
        EXPECT_EQ(sqLegacy.OddCode, p[1]);
    }
    EXPECT_EQ(sqLegacy.Shifts[sV0], EVEN0) << "a failed drive leaves the shift alone";
    // A failed link leaves none of its own sbits behind; the pattern is still that of the cross
    // link alone.
    EXPECT_EQ(selected(), (Set{g0a, g2a, dh0, dv0}));
    /* code 8 selects nothing and leaves the shift alone */
    sqClearAllBits();
    // The walk from h2 to the pre side crosses p1 and p0, so the gates of both are selected, but
    // dh0 at its end is not.
    EXPECT_TRUE(drivePreSide(h2, SQL_CODE_NONE, 0));
    EXPECT_EQ(selected(), (Set{g0a, g2a, g0b, g2b})) << "only the passes on the way";
    EXPECT_EQ(sqLegacy.Shifts[sV0], 0);
}

TEST_F(LegBits, ClockBufferEnableRulesByPartType)
{
    uint32_t clk = fabLink(hs, v1);
    setDebug(0x40); /* no holding bits */
    struct Case {
        uint32_t partType;
        uint16_t v2, h2;
    };
    const Case cases[] = {
        {5, EVEN0, ODD0}, /* cross rules: RouteB with the first code */
        {6, ODD0, EVEN0}, /* clock-buffer-enable rules: the codes exchanged */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.partType);
        setPart(7, c.partType);
        sqLegacyArrays();
        // Only the kind and the region are compared, so the near flag does not matter here.
        ASSERT_EQ(sqLegacy.Links[clk].Flags & (LK_CLKENABLE | LK_REGION_MASK), LK_CLKENABLE);
        EXPECT_NE(sqGenBits(clk, 1, 0, 1, 1, 0), 0);
        EXPECT_EQ(selected(), (Set{dhs2, dv1})) << "hs from its post side (HSHIFT), v1 from its nearer post side";
        EXPECT_EQ(sqLegacy.Shifts[sV2], c.v2);
        EXPECT_EQ(sqLegacy.Shifts[sH2], c.h2);
        // The arrays depend on the part type and are released before the next row builds them
        // again.
        sqLegacyCleanUp();
    }
}

TEST_F(LegBits, HalfVppHoldingBitsOfDefaultLinks)
{
    // The port on NetVcc makes the link a supply link and also a default link, which is the kind
    // that needs its idle supply wires held at half VPP.
    supplyPort(v0);
    uint32_t sup = fabLink(h1, v0);
    struct Case {
        uint32_t partType;
        bool holds;
    };
    // Both part types drive the link in the same way; they differ only in the hold on the VVCC
    // wire.
    for (const Case &c : {Case{3, false}, Case{5, true}}) {
        SCOPED_TRACE(c.partType);
        setPart(7, c.partType);
        sqLegacyArrays();
        ASSERT_TRUE(sqLegacy.Links[sup].Flags & LK_SUPPLY);
        ASSERT_TRUE(sqIsDefaultLink(sup));
        EXPECT_NE(sqGenBits(sup, 1, 0, 1, 1, 0), 0);
        EXPECT_EQ(sqLegacy.Shifts[sV0], EVEN0);
        EXPECT_EQ(sqLegacy.Shifts[sH0], ODD0);
        /* the VVCC wire: its pre side shares sH0 with the link, so it is held from the post side */
        EXPECT_EQ(sqLegacy.Sbits2[dvv2], c.holds ? 1 : 0);
        EXPECT_EQ(sqLegacy.Shifts[sH2], c.holds ? HOLD : 0);
        EXPECT_EQ(sqLegacy.Sbits2[r], 0) << "R sbits are only selected on type 7";
        sqLegacyCleanUp();
    }
    /* type 5 again: the hold fails on every side */
    sqLegacyArrays();
    ASSERT_NE(sqGenBits(sup, 1, 0, 1, 1, 0), 0);
    // This replaces the hold word on sH2 with an ordinary odd code. The VVCC wire can now be held
    // from neither side, since sH0 already drives the link. The generator must then report failure
    // and leave sH2 as it is.
    setShiftControl(sH2, 1);
    utSetLogFileName("hold.log");
    EXPECT_FALSE(genHalfVppBits(sup, 1));
    EXPECT_NE(testReadFile("hold.log").find(
                  "SQ0009: Warning : Could not generate all 1/2 VPP bits -not setting 1/2 VPP control bits"),
              std::string::npos);
    EXPECT_EQ(sqLegacy.Shifts[sH2], ODD0) << "no control bits set";
    /* a default link in a multi-bit set */
    EXPECT_UT_ERROR(sqGenBits(sup, 1, 0, 1, 0, 0), "SQ0054: Cannot use multi-bit on defaults in hold mode");
    // The bit is set last because the checks above need the holding bits switched on.
    setDebug(0x40);
    EXPECT_NE(sqGenBits(sup, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(sqLegacy.Shifts[sH2], 0) << "Debug 0x40 skips the holding bits";
}

TEST_F(LegBits, SupplyLinksUseTheIoRulesOnPartSidesOneAndTwo)
{
    // The port sits on part side 1. With side 3 and the same polarity the previous test has the
    // even code on sV0 and the odd one on sH0; here they are exchanged.
    supplyPort(h1, 1);
    uint32_t sup = fabLink(h1, v0);
    setDebug(0x40);
    sqLegacyArrays();
    EXPECT_NE(sqGenBits(sup, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(sqLegacy.Shifts[sV0], ODD0) << "RouteB with the second code";
    EXPECT_EQ(sqLegacy.Shifts[sH0], EVEN0);
}

TEST_F(LegBits, CanIgnoreMultipathByPartTypeAndLink)
{
    uint32_t pass = fabLink(h1, h0);
    uint32_t cross = fabLink(h1, v0); /* LK_NEAR */
    struct Case {
        const char *what;
        uint32_t partType, link;
        uint16_t method;
        uint8_t critical, keep;
        bool expect;
    };
    // Multipath can be dropped on types 6 and 7 for links of method 2 that are not to be kept.
    // Being critical blocks this for a pass link and for a near cross link. Most rows change one
    // condition of the first row, so a failing row points to its rule.
    const Case cases[] = {
        {"type 6, method 2", 6, cross, 2, 0, 0, true},
        {"type 7 passes too", 7, cross, 2, 0, 0, true},
        {"kept", 6, cross, 2, 0, 1, false},
        {"method 0", 6, cross, 0, 0, 0, false},
        {"type 5", 5, cross, 2, 0, 0, false},
        {"critical near cross link", 6, cross, 2, 1, 0, false},
        {"critical pass link", 6, pass, 2, 1, 0, false},
        {"pass link", 6, pass, 2, 0, 0, true},
    };
    setPart(7, 6);
    sqLegacyArrays();
    ASSERT_TRUE(sqLegacy.Links[cross].Flags & LK_NEAR);
    // The link flags stay those of the single build above; each row sets the part type, method and
    // critical attribute anew, so nothing carries over from the row before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPart(7, c.partType);
        dbsLinkMethod(c.link, c.method);
        dbsLinkCritical(c.link, c.critical);
        EXPECT_EQ(canIgnoreMultipath(c.link, c.keep), c.expect);
    }
}

TEST_F(LegBits, RemoveMultipathOnlyWhereItCanBeIgnored)
{
    uint32_t pass = fabLink(h1, h0);
    uint32_t other = fabLink(h2, h1);
    uint32_t cross = fabLink(h1, v0);
    for (uint32_t l : {pass, other, cross}) {
        dbaDesignProgLink(dbDesign, l);
        dbsLinkMethod(l, 2);
    }
    dbiLinkMultiPathLink(pass, other);
    struct Case {
        uint32_t family, partType;
        uint16_t method;
        bool multipath;
    };
    // The row that really removes the attribute comes last, because it sets the methods to 0 and
    // empties the multipath list that the other rows expect to find intact.
    const Case cases[] = {
        {6, 8, 2, true},  /* another family: the two status lines only */
        {7, 3, 2, true},
        {7, 5, 2, true},
        {7, 6, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " type " << c.partType);
        setPart(c.family, c.partType);
        utSetLogFileName("mp.log");
        sqRemoveMultipath();
        EXPECT_EQ(dbgLinkMethod(pass), c.method);
        EXPECT_EQ(dbgLinkMethod(cross), c.method);
        EXPECT_EQ(dbfLinkMultiPathLink(pass) != db0Link, c.multipath);
        std::string log = testReadFile("mp.log");
        EXPECT_NE(log.find("Removing multipath attribute from links that do not need multipath ..."), std::string::npos);
        EXPECT_NE(log.find("Completed removal of multipath attributes."), std::string::npos);
        EXPECT_FALSE(sqLegacy.allocated) << "the arrays are released";
    }
    setPart(7, 3);
    dbsLinkMethod(cross, 1);
    std::string exitText;
    // The exit text has a source line number in its middle, so it is caught by hand and compared
    // at both ends. The 16 characters taken from the end are the length of the failed condition.
    try {
        sqRemoveMultipath();
    } catch (const TestExit &e) {
        exitText = e.text;
    }
    EXPECT_EQ(exitText.rfind("Assertion failed in file sq\\sqlegbits on line ", 0), 0u) << exitText;
    EXPECT_EQ(exitText.substr(exitText.size() - 16), "method == PMNEAR");
}

TEST_F(LegBits, BlankCheckChannels)
{
    sqLegacyArrays();
    // Turning on channel 1 selects the drivers at both ends of its wires and the gates of p0 and
    // p1 between them.
    sqTurnOnChan(h[1]);
    const Set h1on{dh0, g0a, g2a, g0b, g2b, dh2, dhs0, dhs2};
    EXPECT_EQ(selected(), h1on);
    sqTurnOnChan(h[1]); /* the passes' sbits are selected already: not enabled again */
    EXPECT_EQ(selected(), h1on);
    // Channels add up: the second one joins the pattern without clearing the first.
    sqTurnOnChan(v[1]);
    Set both = h1on;
    both.insert({dv0, gv0, gv2, dv1});
    EXPECT_EQ(selected(), both);
}

TEST_F(LegBits, SignatureBitDrivesTheLastColumnFromItsPostSide)
{
    dbsTrackSignature(fabTrack(hshort, 0), 1);
    sqLegacyArrays();
    // This puts dv0 into the pattern beforehand, so its absence later shows that the signature
    // generator starts afresh.
    sqTurnOnChan(v[1]);
    sqGenLegacySigBit(1);
    Set on = selected();
    EXPECT_TRUE(on.count(dh2) && on.count(y1) && on.count(y2));
    EXPECT_FALSE(on.count(dv0)) << "the pattern starts cleared";
    EXPECT_EQ(sqLegacy.Shifts[sV2], EVEN0);
    // Signature bits count from 1. With one marked track, bit 1 is the last valid number.
    EXPECT_UT_EXIT(sqGenLegacySigBit(2), "sqGenLegacySigBit: signature bit 2 beyond the 1 tracks found");
}

TEST_F(LegBits, PatternDumpOfALinkAndItsPair)
{
    uint32_t pass = fabLink(h1, h0);
    uint32_t cross = fabLink(h2, v1);
    dbaDesignProgLink(dbDesign, pass);
    dbaDesignProgLink(dbDesign, cross);
    sqLegacyArrays();
    utSetLogFileName("dump.log");
    sqDumpPattern(pass);
    std::string log = testReadFile("dump.log");
    EXPECT_NE(log.find("Generating pattern for link " + std::string(dbgLinkName(pass))), std::string::npos);
    EXPECT_EQ(log.find("together"), std::string::npos);
    /* polarity 0: RouteA's shift gets the odd code, RouteB's the even one */
    EXPECT_NE(log.find("Shift " + std::to_string(sV0) + " control 0 supply 0"), std::string::npos);
    EXPECT_NE(log.find("Shift " + std::to_string(sV2) + " control 1 supply 0"), std::string::npos);
    // The dump prints shift numbers two characters wide, so a shift 3 appears as a space and 3.
    // The expected text is padded in the same way.
    EXPECT_NE(log.find(std::to_string(dh0) + "\t1\tshift " + std::to_string(sV0).insert(0, sV0 < 10 ? " " : "") +
                       "\tE\tV1\tHSHORT(0)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(std::to_string(x) + "\t1\tshift " + std::to_string(sH0).insert(0, sH0 < 10 ? " " : "") +
                       "\tX\tH0\t-"),
              std::string::npos)
        << "an sbit without wire";
    // The pair mark is set on cross, the link added to the design after pass, and dumping pass
    // then reports a multi-bit pattern.
    dbsLinkHasLinkPair(cross, 1);
    utSetLogFileName("pair.log");
    sqDumpPattern(pass);
    EXPECT_NE(testReadFile("pair.log").find("(multi-bit)"), std::string::npos);
}

TEST_F(LegBits, ChannelBitsSelectTheChannelSbitsOfTheSupplyWire)
{
    /* up wires beside the VVCC wire in vertical channel 2: tracks 1 (odd) and 2 (even), starts 0 and 1 */
    uint16_t up = fabCorr(v[2], DB_WIRE_VUP, 2, 1);
    uint32_t wa = fabWire(up, 1, DB_WIRE_VUP, 0, 1), wb = fabWire(up, 1, DB_WIRE_VUP, 1, 2);
    uint32_t wc = fabWire(up, 2, DB_WIRE_VUP, 0, 1), wd = fabWire(up, 2, DB_WIRE_VUP, 1, 2);
    /* the VVCC wire's drains dvv0 and dvv2 are neighbours in sbit order, so channel sbits come in pairs; the
       lone d is followed by an o */
    uint16_t chanSbits[8];
    // The type of a channel sbit encodes start and track parity: 20 and 21 serve odd tracks with
    // start 0 and 1, 22 and 23 the even ones. Each type comes as two neighbours except 23, whose
    // neighbour has type 18.
    const uint16_t types[] = {20, 20, 21, 21, 22, 22, 23, 18};
    for (int k = 0; k < 8; k++) chanSbits[k] = sbit(sV2, types[k], v[2]);
    // The pair rule relies on the two drains following each other in sbit order, so the layout is
    // confirmed before anything is built on it.
    ASSERT_EQ(dbnSbit_(dvv0), dvv2);
    sqLegacyArrays();
    struct Case {
        const char *what;
        uint32_t wire;
        int pair; /* first of the selected pair in chanSbits, -1 for the exit */
    };
    const Case cases[] = {
        {"the supply wire itself: start 0, even track", vv, 4},
        {"start 0, odd track", wa, 0},
        {"start 1, odd track", wb, 2},
        {"start 0, even track", wc, 4},
        {"start 1, even track: the lone d", wd, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This leaves the sbits of h1 selected, so the exact comparison below also shows that the
        // channel generator clears the old pattern.
        sqGenWireSides(h1, 1);
        Set on{dvv0, dvv2, q};
        // The exit comes after the supply wire and Q are set up, which is why the common checks
        // below hold for this row too, with no channel sbits added.
        if (c.pair < 0) {
            EXPECT_UT_EXIT(sqGenChanBits(c.wire, 1), "setChanSbit: sbits out of sync");
        } else {
            sqGenChanBits(c.wire, 1);
            on.insert({chanSbits[c.pair], chanSbits[c.pair + 1]});
        }
        EXPECT_EQ(selected(), on);
        EXPECT_EQ(sqLegacy.Shifts[sH0], ODD0);
        EXPECT_EQ(sqLegacy.Shifts[sH2], ODD0);
        EXPECT_EQ(sqLegacy.Shifts[sV0], SQL_SHIFT_CONTROL);
        EXPECT_EQ(sqLegacy.Shifts[sV2], SQL_SHIFT_CONTROL);
    }
    sqGenChanBits(vv, 1);
    sqClearAllBits();
    EXPECT_TRUE(selected().empty()) << "every sbit of the pattern was marked once";
    // The second argument picks the supply, and this channel has a VVCC wire but no VGND one. The
    // direct calls after it cover a wire with a driver on one side only, a neighbour of another
    // type, and a type that is not found.
    EXPECT_UT_EXIT(sqGenChanBits(vv, 0), "sqGenChanBits: channel V2 has no VGND supply wire");
    EXPECT_UT_EXIT(setChanSbit(h0, 20), "setChanSbit: no pre or post sbit");
    EXPECT_UT_EXIT(setChanSbit(hs, 14), "setChanSbit: sbits out of sync"); /* R is followed by an a */
    EXPECT_UT_EXIT(setChanSbit(hs, 24), "setChanSbit: no sbit of type 24 after the pre sbit");
}
