/*
** arch_build_test.cpp -- the architecture build: the fixture parts' texts
** against hand-written tables of their registers and passes, their binary
** files against the text build, and the build's rules on small texts.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archfixture.h"
#include "buildpaths.h"
#include "db/dbnames.h"
#include "sq/sqnames.h"

namespace {

// Reads the part's .reg text from the data/arch folder of the source tree. The .bin files it is
// compared with are opened under FENNIC_DATA_DIR instead, so the two sides of the comparison come
// from separately configured folders.
std::string archText(const char *part) { return testReadFile(std::string(fennicPath(FENNIC_SOURCE_DIR, "/data/arch/")) + part + ".reg"); }

// One expected register. The rows must stand in the order of the architecture's shift list,
// because expectRegisters walks both together and does not search by id.
struct RegisterRow {
    unsigned id;
    const char *name;
    unsigned orientation;
    unsigned startChan; /* its Number */
    unsigned bits;
    unsigned vpp;
};

/* Every register as the table says, its bits all in its one sub-shift. */
void expectRegisters(const std::vector<RegisterRow> &rows)
{
    // The list and the table advance in step: a list that is too short stops at the assertion
    // below before the none value is used as an index, and one that is too long is caught after
    // the loop.
    uint32_t s = sqSequencerBlock.ShiftFirst;
    for (const RegisterRow &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(s, SQ_TEST_NONE);
        EXPECT_EQ(sqgShiftId(s), r.id);
        EXPECT_STREQ(sqSymStrings + sqgSymfxString_(sqgShiftNameSym(s)), r.name);
        EXPECT_EQ(sqgShiftOrientation(s), r.orientation);
        // The orientation is checked twice because the register and the channel it starts in each
        // store their own.
        EXPECT_EQ(dbgChanOrientation(sqgShiftStartChan(s)), r.orientation);
        EXPECT_EQ(dbgChanNumber(sqgShiftStartChan(s)), r.startChan);
        EXPECT_EQ(sqgShiftVpp(s), r.vpp);
        uint32_t sub = sqfShiftSubShift(s);
        ASSERT_NE(sub, SQ_TEST_NONE);
        // No sibling may follow the first sub-shift. Its expected name is "ss" and the register's
        // id, so register 4 must own "ss4".
        EXPECT_EQ(sqnShiftSubShift(sub), SQ_TEST_NONE);
        EXPECT_EQ(std::string(sqSymStrings + sqgSymfxString_(sqgSubShiftNameSym(sub))), "ss" + std::to_string(r.id));
        unsigned bits = 0;
        // Counts the bits by walking the register's list. Each must point back to the sub-shift
        // found above and lead to at least one programming line.
        for (uint32_t b = sqfShiftSbit(s); b != SQ_TEST_NONE; b = sqnShiftSbit(b), bits++) {
            EXPECT_EQ(sqoSubShiftSbit(b), sub);
            EXPECT_NE(sqfSbitProgLine(b), SQ_TEST_NONE);
        }
        EXPECT_EQ(bits, r.bits);
        s = sqnShift_(s);
    }
    EXPECT_EQ(s, SQ_TEST_NONE);
}

/* Slots 1 to 8 of every column: drain bit k - 1 of register dr, gate bit column - 1 of register gr. */
void expectSignatureColumns(unsigned columns, unsigned dr, unsigned gr)
{
    EXPECT_EQ(sqSequencerBlock.ColUsed, columns);
    for (unsigned c = 1; c <= columns; c++) {
        uint32_t col = sqFindCol((uint16_t)c);
        ASSERT_NE(col, SQ_TEST_NONE);
        // Slot 0 must stay empty, since the signature slots checked here count from 1 while
        // register bits count from 0.
        EXPECT_EQ(sqxColSigbit(col, 0), SQ_TEST_NONE);
        for (unsigned k = 1; k <= 8; k++) {
            uint32_t y = sqxColSigbit(col, k);
            ASSERT_NE(y, SQ_TEST_NONE);
            // With dr 4 and gr 5, slot 5 of column 3 must give drain "4.4" and gate "5.2": the
            // slot picks the drain bit and the column picks the gate bit.
            EXPECT_EQ(SqArchTest::bitAt(sqoDriverSbitSigbit(y)), std::to_string(dr) + "." + std::to_string(k - 1));
            EXPECT_EQ(SqArchTest::bitAt(sqoEnableSbitSigbit(y)), std::to_string(gr) + "." + std::to_string(c - 1));
        }
    }
}

/* The part's .bin of the data folder restores what its text builds on the loaded device. */
void expectBinaryIsTheTextBuild(const char *part)
{
    std::string text = archText(part);
    // Repeats the steps of SqArchTest::build, which is a protected member that a free function
    // cannot call. The summaries bitAt and allPasses are public and static, so they can be used
    // here.
    ASSERT_TRUE(UT_PROTECT([&] {
        sqResetArchitecture();
        sqReadRegText(text.data(), text.size());
        sqBuildArchitecture();
    })) << testLastMessage();
    std::string built = SqArchTest::allPasses();
    // A copy is needed because the clear and the load below work on the same global block.
    sqSequencerBlockType block = sqSequencerBlock;
    // Drops the text build's records first, so that the summary taken after the load describes
    // what the binary file supplied.
    sqClearRecords();
    ASSERT_EQ(sqLoadArchitecture(0, (std::string(FENNIC_DATA_DIR) + "/" + part + ".bin").c_str()), 1u);
    // The strings come first because a difference in them names the wire. The block comparison
    // after it also covers counters and list heads, such as PassUsed and ShiftFirst, which the
    // strings do not show.
    EXPECT_EQ(SqArchTest::allPasses(), built);
    EXPECT_EQ(memcmp(&block, &sqSequencerBlock, sizeof block), 0);
}

class SqBuild10 : public SqArchTest {};
class SqBuild30 : public SqArchTest {
protected:
    // SetUp asks for this name when it forms the path of the device file, so the override alone
    // switches the fixture to the other device.
    const char *part() const override { return "FNX6A30"; }
};

} // namespace

TEST_F(SqBuild10, FixtureTextBuildsTheTables)
{
    ASSERT_TRUE(build(archText("FNX6A10"))) << testLastMessage();
    // The columns are id, name, orientation, start channel, bit count and vpp. Registers 0 to 3
    // serve the wire passes listed below, and registers 4 and 5 the signature columns.
    expectRegisters({{0, "hdrain", 1, 0, 13, 0x4}, {1, "hgate", 2, 0, 1, 0x8}, {2, "vdrain", 2, 0, 4, 0x10},
                     {3, "vgate", 1, 0, 1, 0x20}, {4, "sigdrain", 1, 1, 17, 0x14}, {5, "siggate", 2, 1, 20, 0x28},
                     {6, "test6", 1, 1, 4, 0x4}, {7, "test7", 2, 1, 4, 0x8}});
    /* drain/gate@cross of each wire's passes */
    EXPECT_EQ(allPasses(), "H0.0.0: 0.0/1.0@0\nH0.1.0: 0.1/1.0@0\nH1.0.0: 0.2/1.0@0\nH1.1.0: 0.3/1.0@0\n"
                           "V0.0.0: 2.0/3.0@0\nV0.1.0: 2.1/3.0@0\nV1.0.0: 2.2/3.0@0\nV1.1.0: 2.3/3.0@0\n");
    // One pass for each of the eight wires in the string above. A higher count would mean passes
    // that hang on no wire.
    EXPECT_EQ(sqSequencerBlock.PassUsed, 8u);
    EXPECT_EQ(sqSequencerBlock.NonProgPassUsed, 0u);
    expectSignatureColumns(20, 4, 5);
}

TEST_F(SqBuild30, FixtureTextBuildsTheTables)
{
    ASSERT_TRUE(build(archText("FNX6A30"))) << testLastMessage();
    expectRegisters({{0, "hdrain0", 1, 0, 13, 0x4}, {1, "hdrain7", 1, 7, 10, 0x8}, {2, "hdrain14", 1, 14, 13, 0x10},
                     {3, "hgate", 2, 0, 5, 0x20}, {4, "vdrain", 2, 0, 21, 0xC}, {5, "vgate", 1, 0, 4, 0x30},
                     {6, "sigdrain", 1, 20, 8, 0x4}, {7, "siggate", 2, 4, 20, 0x8}});
    // Sample wires with their passes in list order. H1.2.2 has two: drain bit 10 of register 2
    // with gate bit 2 of register 3 at channel 14, then drain bit 11 of register 0 with gate bit 1
    // of register 3 at channel 2. L4_1.QZ and V0.2.0 share drain 4.0 and differ only in their
    // gates, 5.0 and 5.2.
    struct WireRow {
        const char *wire;
        const char *passes;
    } rows[] = {
        {"H0.0.0", "0.0/3.0@0"},     {"L1_7.QS", "0.1/3.0@0"},     {"H0.0.7", "1.0/3.3@7"},
        {"H0.0.14", "2.0/3.4@14"},   {"H2.2.0", "0.10/3.0@0"},     {"H4.1.14", "2.9/3.4@14"},
        {"H1.2.2", "2.10/3.2@14 0.11/3.1@2"},                        {"H1.3.2", "2.11/3.2@14 0.12/3.1@2"},
        {"L4_1.QZ", "4.0/5.0@0"},    {"V0.2.0", "4.0/5.2@0"},      {"V0.3.0", "2.12/5.3@0"},
        {"L4_20.QZ", "4.19/5.0@0"},  {"V20.1.0", "4.20/5.1@0"},
    };
    for (const WireRow &r : rows) {
        SCOPED_TRACE(r.wire);
        uint32_t w = wireNamed(r.wire);
        ASSERT_NE(w, SQ_TEST_NONE);
        EXPECT_EQ(passesOf(w), r.passes);
    }
    /* every wire: horizontal ones drained by registers 0 to 2 and gated by 3, vertical ones by 4 (the
       ground wire by 2) and 5; the two passes of an express wire by two registers */
    unsigned passes = 0;
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
        SCOPED_TRACE(sqWireName(w));
        // Orientation 2 marks a horizontal channel. The wire has no orientation of its own here,
        // so it is reached through its bundle.
        bool horizontal = dbgChanOrientation(dboChanBund(dboBundWire(w))) == 2;
        unsigned vertical = sqWireType(w) == DB_WIRE_VGND ? 2 : 4;
        unsigned n = 0;
        std::set<unsigned> drains;
        for (uint32_t p = sqfWirePass(w); p != SQ_TEST_NONE; p = sqnWirePass(p), n++) {
            // A pass reaches its drain register through its programming line and that line's
            // driver bit, but its gate register directly through its enable bit.
            unsigned drain = sqgShiftId(sqoShiftSbit(sqoDriverSbitProgLine(sqoProgLinePass(p))));
            unsigned gate = sqgShiftId(sqoShiftSbit(sqoEnableSbitPass(p)));
            // The && binds tighter than the conditional, so each branch checks the drain and the
            // gate together.
            EXPECT_TRUE(horizontal ? drain <= 2 && gate == 3 : drain == vertical && gate == 5);
            drains.insert(drain);
        }
        EXPECT_EQ(n, sqWireType(w) == DB_WIRE_HEXP ? 2u : 1u);
        // The set drops repeats, so equal sizes prove that the two passes of an express wire have
        // different drain registers.
        EXPECT_EQ(drains.size(), n);
        passes += n;
    }
    // The passes found wire by wire must add up to the block's count, which shows that none was
    // built outside the wires' lists.
    EXPECT_EQ(passes, sqSequencerBlock.PassUsed);
    expectSignatureColumns(20, 6, 7);
}

TEST_F(SqBuild10, BinaryFileHoldsWhatTheTextBuilds) { expectBinaryIsTheTextBuild(part()); }
TEST_F(SqBuild30, BinaryFileHoldsWhatTheTextBuilds) { expectBinaryIsTheTextBuild(part()); }

/* Templates of the small build texts on FNX6A30: passes on one track (left, right, both sides),
   a gap, a seg_short group, drain, gate and test bits of them. */
const std::string kParts30 =
    "mpassgroups mpassgroup \"l\" stop 0 mpass L.0 end mpassgroup \"r\" stop 0 mpass R.0 end "
    "mpassgroup \"b\" stop 0 mpass 0 end mpassgroup \"gap\" stop 0 mpass end mpassgroup \"w3\" stop 2 mpass end "
    "mpassgroup \"one1\" stop 1 mpass 1 end end "
    "msbits msbit \"dl\" drain mpassgroup \"l\" end msbit \"dr\" drain mpassgroup \"r\" end "
    "msbit \"db\" drain mpassgroup \"b\" end msbit \"d1\" drain mpassgroup \"gap\" mpassgroup \"l\" end "
    "msbit \"ns\" seg_short mpassgroup \"b\" end msbit \"g\" gate mpassgroup \"b\" end "
    "msbit \"g1\" gate mpassgroup \"one1\" end msbit \"gw\" gate mpassgroup \"w3\" end "
    "msbit \"gf\" first gate mpassgroup \"w3\" end msbit \"tb\" test end end ";

// Writes one register entry for a "shifts" section. The orientation word is used twice, for the
// register and for its start channel. Sub-shift names must arrive already quoted, as in "a" "b",
// and a null pointer leaves the clause out.
std::string shiftLine(const char *name, unsigned id, const char *orient, const char *mshift, unsigned chan,
                      const char *subshifts = nullptr)
{
    std::string sub = subshifts ? std::string(" subshift ") + subshifts : "";
    return std::string("shift \"") + name + "\" " + orient + " id " + std::to_string(id) + " chainid 0 mshift \"" +
           mshift + "\"" + sub + " chan " + std::to_string(chan) + " " + orient +
           " track 0 shiftin \"IO1\" shiftout \"IO2\" vpp vppa end ";
}

TEST_F(SqBuild30, DrainSidesAndChannelSteps)
{
    // The text has no gate bits, so the passes are expected with "-" in the gate's place.
    ASSERT_TRUE(build(kParts30 +
                      "msbitgroups msbitgroup \"v\" msbit \"db\" end msbitgroup \"h\" msbit \"db\" msbit \"dr\" end "
                      "msbitgroup \"c\" chan chan msbit \"d1\" end end "
                      "mshifts mshift \"mv\" msbitgroup \"v\" end mshift \"mh\" msbitgroup \"h\" end "
                      "mshift \"mc\" msbitgroup \"c\" end end shifts " +
                      shiftLine("v", 0, "vert", "mv", 3) + shiftLine("h", 1, "horz", "mh", 1) +
                      shiftLine("c", 2, "vert", "mc", 0) + "end"))
        << testLastMessage();
    /* both sides on a vertical register: its channel and the next; on a horizontal one, one pass;
       the right side alone on a horizontal register none; two channel steps move the bit to 2 */
    EXPECT_EQ(passesOf(wireNamed("H0.0.0")), "0.0/-@4 0.0/-@3");
    EXPECT_EQ(passesOf(wireNamed("L4_1.QZ")), "1.0/-@1");
    EXPECT_EQ(passesOf(wireNamed("L1_7.QS")), "2.0/-@2");
    // Two passes from register v and one each from h and c. The right-side bit "dr" of register h
    // would make it five if it connected.
    EXPECT_EQ(sqSequencerBlock.PassUsed, 4u);
}

TEST_F(SqBuild30, GateStartsAndAGateMetTwice)
{
    ASSERT_TRUE(build(kParts30 +
                      "msbitgroups msbitgroup \"d\" msbit \"dl\" msbit \"d1\" end "
                      "msbitgroup \"g\" msbit \"g\" msbit \"g\" msbit \"g1\" end "
                      "msbitgroup \"f\" msbit \"gw\" msbit \"gf\" end end "
                      "mshifts mshift \"md\" msbitgroup \"d\" end mshift \"mg\" msbitgroup \"g\" end "
                      "mshift \"mf\" msbitgroup \"f\" end end shifts " +
                      shiftLine("d", 0, "vert", "md", 0) + shiftLine("g", 1, "horz", "mg", 0) +
                      shiftLine("f0", 2, "vert", "mf", 0) + shiftLine("f1", 3, "vert", "mf", 1) + "end"))
        << testLastMessage();
    /* the second gate bit meets the pass the first gated: SQ0044, the rest of it skipped, the next built */
    bool reported = false;
    // The whole message list is searched because this error does not end the build, so it need not
    // be the last message. Its "Sbit 3" counts across registers: register d owns bits 0 and 1, so
    // the two "g" bits are 2 and 3.
    for (const TestMessage &m : testMessages())
        reported |= m.text == "SQ0044: Connecting Sbit 3 (g) to pass on wire H0.0.0already on Sbit 2 (g).(CrossChan is 0)";
    EXPECT_TRUE(reported);
    // The first gate keeps the pass. The later bit "g1", at position 2 of register 1, still
    // reaches its own wire, as the next line shows.
    EXPECT_EQ(passesOf(wireNamed("H0.0.0")), "0.0/1.0@0");
    EXPECT_EQ(passesOf(wireNamed("L1_7.QS")), "0.1/1.2@0");
    /* a first gate bit moves the start on by the width reached (twice on a vertical register off 0) */
    auto start = [](const char *shift, uint16_t pos) {
        return sqgSbitStartTrackIndex(sqShiftSbitAt(sqFindShift(shift), pos));
    };
    // Group "w3" stops at 2 and so covers three tracks. On f0 the second bit starts at 0 + 3 = 3;
    // on f1, which lies at channel 1, it starts at 4 + 2 * 3 = 10.
    EXPECT_EQ(start("f0", 0), 0u);
    EXPECT_EQ(start("f0", 1), 3u);
    EXPECT_EQ(start("f1", 0), 4u);
    EXPECT_EQ(start("f1", 1), 10u);
}

TEST_F(SqBuild30, NonProgrammingPassesJoinTheWiresAcrossTheChannel)
{
    std::string head = kParts30 + "msbitgroups msbitgroup \"n\" msbit \"ns\" end end "
                                  "mshifts mshift \"mn\" msbitgroup \"n\" end end shifts ";
    // Channel 6 is the last one before H0.0.7 begins, so the bit sits between two segments of one
    // track. The cases below move the same register to channel 3, inside the first segment, and to
    // channel 20.
    ASSERT_TRUE(build(head + shiftLine("n", 0, "vert", "mn", 6) + "end")) << testLastMessage();
    ASSERT_EQ(sqSequencerBlock.NonProgPassUsed, 1u);
    uint32_t lower = wireNamed("H0.0.0"), upper = wireNamed("H0.0.7");
    // Exactly one such pass exists, so its index is 0. The links are checked from the pass to both
    // wires and from each wire back to the pass.
    EXPECT_EQ(sqfNonProgPassPreWire(0), lower);
    EXPECT_EQ(sqfNonProgPassPostWire(0), upper);
    EXPECT_EQ(sqoPostNonProgPassPreWire(lower), 0u);
    EXPECT_EQ(sqoPreNonProgPassPostWire(upper), 0u);
    EXPECT_EQ(sqoEnableSbitNonProgPass(0), sqfShiftSbit(sqFindShift("n")));
    /* inside one segment both sides are the same wire */
    EXPECT_FALSE(build(head + shiftLine("n", 0, "vert", "mn", 3) + "end"));
    EXPECT_EQ(testLastMessage(), "the wires are equal nWire=pWire=" + std::to_string(lower));
    /* at the last vertical channel the track has no wire beyond */
    EXPECT_FALSE(build(head + shiftLine("n", 0, "vert", "mn", 20) + "end"));
    EXPECT_EQ(testLastMessage(), "Non-programming pass of ns at channel 20 lacks a wire on track " +
                                     std::to_string(dboTrackWire(lower)));
}

TEST_F(SqBuild30, WiresSectionDrainsAndGates)
{
    // The bit positions matter to the entries below: 0 is the drain "dl", 1 the gate "g" and 2 the
    // test bit "tb".
    std::string head = kParts30 + "msbitgroups msbitgroup \"r\" msbit \"dl\" msbit \"g\" msbit \"tb\" end end "
                                  "mshifts mshift \"m\" msbitgroup \"r\" end end shifts " +
                       shiftLine("s", 0, "horz", "m", 4) + "end ";
    /* vertical index 12 is V.5.0 (wire L4_6.QZ); the drain pass lies at its bundle's start index */
    ASSERT_TRUE(build(head + "wires wire V 12 0 d 0 0 0 1 end shift 0 sbit 1 wire V.6.0.0 end end"))
        << testLastMessage();
    // The entry "d 0 0 0 1" is read as drain register 0 bit 0 and gate register 0 bit 1, which
    // gives "0.0/0.1".
    EXPECT_EQ(passesOf(wireNamed("L4_6.QZ")), "0.0/0.1@0");
    EXPECT_EQ(passesOf(wireNamed("L4_7.QZ")), "") << "a gate entry on a wire without passes connects nothing";
    // Each text is built afresh and must fail with its message last. The first gates the same pass
    // again, the second asks for position 7 of a three-bit register, and the third names the test
    // bit. SQ0044 fails the build here, although in GateStartsAndAGateMetTwice the build goes on
    // after it.
    struct Case {
        const char *wires;
        const char *message;
    } cases[] = {
        {"wire V 12 0 d 0 0 0 1 end shift 0 sbit 1 wire V.5.0.0 end",
         "SQ0044: Connecting Sbit 1 (g) to pass on wire L4_6.QZalready on Sbit 1 (g).(CrossChan is 0)"},
        {"shift 0 sbit 7 wire V.5.0.0 end", "SQ0046: Invalid sbit in shift ref 0 index 7"},
        {"shift 0 sbit 2 wire V.5.0.0 end", "SQ0047: Special case xtor for L4_6.QZ attached to non-drain/non-gate sbit (bit 0-2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wires);
        EXPECT_FALSE(build(head + "wires " + c.wires + " end"));
        EXPECT_EQ(testLastMessage(), c.message);
    }
}

TEST_F(SqBuild30, EveryBitJoinsTheLastSubShiftOfItsRegister)
{
    // Only test bits are used, so no passes come into play and the result depends on sub-shift
    // membership alone. The text marks "a" as even and "b" as odd, yet the bits are all expected
    // in "b", the last one named.
    ASSERT_TRUE(build(kParts30 + "msbitgroups msbitgroup \"r\" msbit \"tb\" even 2 msbit \"tb\" end end "
                                 "msubshifts msubshift \"u\" end end "
                                 "mshifts mshift \"m\" msbitgroup \"r\" end end "
                                 "subshifts subshift \"a\" msubshift \"u\" even 2 end subshift \"b\" msubshift \"u\" odd end end "
                                 "shifts " + shiftLine("s", 0, "vert", "m", 0, "\"a\" \"b\"") + "end"))
        << testLastMessage();
    for (uint32_t b = sqfShiftSbit(sqFindShift("s")); b != SQ_TEST_NONE; b = sqnShiftSbit(b))
        EXPECT_EQ(sqoSubShiftSbit(b), sqFindSubShift("b")) << "family 6 gives every bit the last sub-shift";
}

TEST_F(SqBuild30, SignatureBitsOfTheFirstAndLastColumnNumbers)
{
    std::string head = kParts30 + "msbitgroups msbitgroup \"r\" msbit \"tb\" msbit \"tb\" end end "
                                  "mshifts mshift \"m\" msbitgroup \"r\" end end shifts " +
                       shiftLine("s", 0, "vert", "m", 0) + "end colsigbits colsigbit \"c\" "
                       "msigbit 1 shift 0 sbit 0 shift \"s\" sbit 1 end end ";
    // Two columns 20 apart are numbers 0 and 20. A drainrepeat of 1 moves the drain from bit 0 to
    // bit 1 for the second column, while a gaterepeat of 0 leaves the gate at bit 1.
    ASSERT_TRUE(build(head + "sigbits 2 colsigbit \"c\" startcol 0 offset 20 drainrepeat 1 gaterepeat 0 end end"))
        << testLastMessage();
    EXPECT_EQ(bitAt(sqoDriverSbitSigbit(sqxColSigbit(sqFindCol(0), 1))), "0.0");
    EXPECT_EQ(bitAt(sqoDriverSbitSigbit(sqxColSigbit(sqFindCol(20), 1))), "0.1");
    EXPECT_EQ(bitAt(sqoEnableSbitSigbit(sqxColSigbit(sqFindCol(20), 1))), "0.1");
    // A third column would need drain bit 2, but the register has only bits 0 and 1. The offset of
    // 1 keeps the column numbers at 0 to 2, so the missing bit is what fails.
    EXPECT_FALSE(build(head + "sigbits 3 colsigbit \"c\" startcol 0 offset 1 drainrepeat 1 gaterepeat 0 end end"));
    EXPECT_EQ(testLastMessage(), "Sbit 2 in shift s does not exist.");
}
