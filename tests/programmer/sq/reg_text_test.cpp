/*
** reg_text_test.cpp -- the architecture text: its tokens, its grammar, what
** the statements create, and the errors of broken texts, read on FNX6A10.
*/
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "archfixture.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "sq/sqnames.h"

namespace {

// Feeds small architecture texts to the reader and looks at what it leaves behind. Broken texts
// must give an exact message, and accepted ones are checked through the lookup and walk functions
// of the sequencer tables. The texts build from the bottom up: pass groups, master bits, bit
// groups, master sub-shifts and master shifts, then sub-shifts, shifts, wires and signature
// columns, each naming things defined before it. The strings kTemplates, kRegister and kShift
// supply those lower layers, so a test on a late section has only to append its own statements.
class SqRegText : public SqArchTest {};

/* Templates, a sub-shift and one register "s" (Id 3: a drain bit, a gate bit), on one line. */
const std::string kTemplates =
    "mpassgroups mpassgroup \"g\" stop 0 mpass L.0 end end "
    "msbits msbit \"d\" drain mpassgroup \"g\" end msbit \"t\" gate mpassgroup \"g\" end end "
    "msbitgroups msbitgroup \"bg\" msbit \"d\" msbit \"t\" end end "
    "msubshifts msubshift \"u\" end end "
    "mshifts mshift \"m\" msbitgroup \"bg\" end end ";
// Closes its subshifts section, so text appended to it must go on with a later section; one of the
// broken texts shows that a second subshifts is refused.
const std::string kRegister = kTemplates + "subshifts subshift \"ss\" msubshift \"u\" odd end end ";
// Ends in two "end " words, the first closing the shift and the second the section. Cutting the
// last 4 characters reopens the section for another shift, which the duplicate-name case relies
// on.
const std::string kShift =
    "shifts shift \"s\" vert id 3 chainid 0 mshift \"m\" chan 0 vert track 0 shiftin \"IO1\" shiftout \"IO2\" "
    "vpp vppa end end ";

std::string syntax(int line) { return "SQ0013: Syntax error at approximately line " + std::to_string(line); }
// The line is fixed at 0, so a text expected to fail with this message must have no newline before
// the error.
std::string ours(const std::string &text) { return "SQ0013: " + text + " at approximately line 0"; }

} // namespace

// Each text holds one mistake, and everything before it must be valid, or an earlier error would
// be reported instead. Sections have a fixed order and may not repeat: msbits before mpassgroups
// fails, and so does mpassgroups twice. A group that names itself as subgroup is unknown, since it
// cannot be found before its own definition is complete.
TEST_F(SqRegText, BrokenTextsStopAtTheirFirstError)
{
    // The cases follow the order of the sections. Limits are tried at the first bad value: 65536
    // where 65535 is the largest number, and slot 9 where a column has slots 0 to 8.
    struct Case {
        std::string text;
        // Compared whole, so a change to the wording, number or line of an error has to be made
        // here too.
        std::string message;
    } cases[] = {
        {"\"", syntax(0)}, /* a quote ending the input is a single character */
        {"# comment\n\n\"", syntax(2)},
        {"mpassgroups mpassgroup \"a\" end end", syntax(0)},
        {"mpassgroups\nmpassgroup \"ab\nend", "SQ0014: Line 1: Unterminated string \"ab"},
        {"mpassgroups mpassgroup \"a\" stop 65536 mpass end end", ours("Number 65536 is beyond 65535")},
        {"msbits end mpassgroups end", syntax(0)},
        {"mpassgroups end mpassgroups end", syntax(0)},
        {"mshifts end", syntax(0)},
        {"sigbit", syntax(0)},
        {"start", syntax(0)},
        {"foo", syntax(0)},
        {"mpassgroups mpassgroup \"a\x80\" stop 0 mpass end end", syntax(0)},
        {"mpassgroups mpassgroup \"b\" subgroup \"b\" end end", ours("Unknown mpassgroup b")},
        {"mpassgroups mpassgroup \"a\" stop 0 mpass end mpassgroup \"c\" subgroup \"a\" branch \"a\" end end",
         syntax(0)},
        {"mpassgroups mpassgroup \"a\" stop 0 mpass 0 end mpassgroup \"b\" branch \"a\" end "
         "mpassgroup \"c\" branch \"b\" end end",
         ours("Hierarchical mpassgroups not supported (yet)")},
        {"mpassgroups mpassgroup \"a\" stop 0 mpass end\nmpassgroup \"a\" stop 1 mpass end end",
         "SQ0023: a: Another mpassgroup by this name already exists"},
        {"msbits msbit \"m\" drain 2 mpassgroup \"x\" end end", "SQ0015: Mpassgroup does not exist x"},
        {"msbits msbit \"m\" drain mpassgroup \"x\" end end", "SQ0016: Mpassgroup does not exist x"},
        {"msbits msbit \"m\" test end msbit \"m\" gate end end", "SQ0024: m: Another Msbit by this name already exists"},
        {"msbitgroups msbitgroup \"g\" msbit \"x\" end end", "SQ0017: Msbit does not exist x"},
        {"msbitgroups msbitgroup \"g\" subgroup \"x\" end end", "SQ0018: Msbitgroup does not exist x"},
        {"msbitgroups msbitgroup \"g\" end msbitgroup \"g\" end end",
         "SQ0025: g: Another Msbitgroup by this name already exists"},
        {"msubshifts msubshift \"s\" 2 msbitgroup \"x\" end end", "SQ0019: Msbitgroup does not exist x"},
        {"msubshifts msubshift \"s\" end msubshift \"s\" end end",
         "SQ0126: s: Another Msubshift by this name already exists"},
        {"mshifts mshift \"s\" msbitgroup \"x\" end end", "SQ0020: Msbitgroup does not exist x"},
        {"mshifts mshift \"m\" end mshift \"m\" end end", "SQ0026: m: Another Mshift by this name already exists"},
        {"mshifts mshift \"m\" msubshift \"x\" end end", ours("Unknown msubshift x")},
        {"msubshifts msubshift \"u\" end end mshifts mshift \"m\" msubshift \"u\" end mshift \"n\" msubshift \"u\" end end",
         ours("Msubshift u already belongs to an mshift")},
        {"mshifts mshift \"m\" end end subshifts subshift \"s\" msubshift \"x\" odd end end",
         "SQ0121: Msubshift does not exist x"},
        {kRegister + "subshifts", syntax(0)},
        {kRegister + "shifts shift \"s\" vert id 3 chainid 0 mshift \"zz\" chan 0 vert track 0 shiftin \"IO1\" "
                     "shiftout \"IO2\" vpp end end",
         "SQ0021: Mshift does not exist zz"},
        {kRegister + "shifts shift \"s\" vert id 3 chainid 0 mshift \"m\" subshift \"zz\" chan 0 vert track 0 "
                     "shiftin \"IO1\" shiftout \"IO2\" vpp end end",
         "SQ0221: Subshift does not exist zz"},
        {kRegister + "shifts shift \"s\" vert id 3 chainid 0 mshift \"m\" subshift \"ss\" \"ss\" chan 0 vert "
                     "track 0 shiftin \"IO1\" shiftout \"IO2\" vpp end end",
         ours("Subshift ss already belongs to a shift")},
        {kRegister + kShift.substr(0, kShift.size() - 4) +
             "shift \"s\" vert id 4 chainid 0 mshift \"m\" chan 0 vert track 0 shiftin \"IO1\" shiftout \"IO2\" "
             "vpp end end",
         "SQ0027: s: Another Shift by this name already exists"},
        {kRegister + kShift + "wires wire H 0 0 d \"zz\" 0 \"s\" 1 end end", ours("Invalid shift register specification")},
        {kRegister + kShift + "wires wire H 0 0 d \"s\" 0 7 1 end end", ours("Invalid shift register specification")},
        {kRegister + kShift + "wires wire H 0 1 d \"s\" 0 \"s\" 1 end end", ours("Invalid link offset specification")},
        {kRegister + kShift + "wires shift 3 sbit 0 wire V.9.0.0 end end", ours("Invalid wire specification")},
        {kRegister + kShift + "wires shift 3 sbit 0 wire H.0.0.9 end end", ours("Invalid wire specification")},
        {kRegister + kShift + "wires shift 3 sbit 0 wire \"L1_1\".\"A1\" end end", ours("Invalid wire specification")},
        {kRegister + kShift + "wires shift 3 sbit 0 wire \"nocell\".\"A1\" end end", ours("Cell nocell not found")},
        {kRegister + kShift + "wires shift 3 sbit 0 wire \"L1_1\".\"NOPE\" end end", ours("Mport NOPE not found")},
        {kRegister + kShift + "wires shift 9 sbit 0 wire V.0.0.0 end end", ours("Invalid shift register specification")},
        {kRegister + kShift + "colsigbits colsigbit \"c\" msigbit 9 shift 3 sbit 0 shift 3 sbit 1 end end",
         ours("Signature bit slot 9 is beyond the column's 9")},
        {kRegister + kShift + "colsigbits colsigbit \"c\" msigbit 1 shift 3 sbit 0 shift \"zz\" sbit 1 end end",
         ours("Invalid shift register specification")},
        {kRegister + kShift + "colsigbits colsigbit \"c\" end colsigbit \"c\" end end",
         "SQ0035: c: Another Colsigbit by this name already exists"},
        {kRegister + kShift + "sigbits 1 colsigbit \"cx\" startcol 1 offset 1 drainrepeat 0 gaterepeat 0 end end",
         ours("Unknown colsigbit cx")},
    };
    // The texts run one after another in one process, so a refused text must leave nothing that
    // changes the message of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(read(c.text));
        EXPECT_EQ(testLastMessage(), c.message);
    }
}

TEST_F(SqRegText, FilesOpenByEitherSeparatorAndAMissingOneIsSQ0048)
{
    EXPECT_UT_ERROR(sqReadRegFile("no/such.reg"), "SQ0048: File no/such.reg could not be opened for reading");
    // The file is written in lower case with no directory, then asked for as ".\ARCH.reg", so both
    // the separator and the letter case have to be resolved.
    testWriteFile("arch.reg", "mpassgroups mpassgroup \"g\" stop 0 mpass end end");
    // Empties the tables first, so the group found at the end can only come from this file.
    sqResetArchitecture();
    // Two results are checked: the inner one is the reader's own return value, the outer one tells
    // whether the call got through without an error being raised.
    EXPECT_TRUE(UT_PROTECT([] { EXPECT_TRUE(sqReadRegFile(".\\ARCH.reg")); })) << testLastMessage();
    EXPECT_NE(sqFindMpassgroup("g"), SQ_TEST_NONE);
}

TEST_F(SqRegText, TokensFillTheBufferWithTheirLookAhead)
{
    /* a token and the character read after it fit 1024 bytes; a closed name needs no look-ahead */
    std::string name(1022, 'n');
    // Both limits are met exactly. The 1023 spaces plus the "m" read after them make 1024, and the
    // name makes 1 + 1022 + 1 = 1024 with its two quotes.
    ASSERT_TRUE(read(std::string(1023, ' ') + "mpassgroups mpassgroup \"" + name + "\" stop 0 mpass end end"))
        << testLastMessage();
    EXPECT_NE(sqFindMpassgroup(name.c_str()), SQ_TEST_NONE);
    // One character too many for each kind of token: 1024 spaces, 1024 digits and a comment of 1 +
    // 1023 leave no room for the look-ahead, and the quoted name comes to 1 + 1023 + 1 = 1025.
    for (const std::string &text : {std::string(1024, ' '), std::string(1024, '7'), "\"" + name + "n\"",
                                    "#" + std::string(1023, 'c')}) {
        SCOPED_TRACE(text.size());
        /* the text is refused with the scanner's text; the program goes on */
        EXPECT_FALSE(read(text));
        EXPECT_EQ(testLastMessage(), "sqlex: Token buffer overflow");
    }
    /* the scanner starts afresh on the next text */
    EXPECT_TRUE(read("mpassgroups end")) << testLastMessage();
}

TEST_F(SqRegText, EmptyTextsAndCommentsCreateNothing)
{
    // The last text has two sections without entries. They are valid here, whereas an empty
    // mshifts section is a syntax error.
    for (const char *text : {"", "# only a comment", "# one\n# two\n", "mpassgroups end msbits end"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(read(text)) << testLastMessage();
        // Adding the three counts checks them at once: a group, a shift or a name left by any of
        // the texts makes the sum non-zero.
        EXPECT_EQ(sqSequencerBlock.MpassgroupUsed + sqSequencerBlock.ShiftUsed + sqSequencerBlock.SymUsed, 0u);
    }
}

TEST_F(SqRegText, TokensNeedNoSeparatorAndBadBytesArePassedOver)
{
    /* "stop3" and "endmsbits" split into keywords and numbers; a comment ends at a byte of 0x80 or
       above, which is passed over, and the rest of its line is read */
    ASSERT_TRUE(read("mpassgroups mpassgroup \"a\" stop3 mpass B.7 end endmsbits end\n"
                     "# note\x80 msbitgroups end"))
        << testLastMessage();
    uint32_t a = sqFindMpassgroup("a");
    ASSERT_NE(a, SQ_TEST_NONE);
    // The stop is stored one above the number written, so "stop3" gives 4. The only pass is on
    // track 7, which shows that the value comes from the stop and not from the passes.
    EXPECT_EQ(sqgMpassgroupStopTrackIndex(a), 4u);
    uint32_t p = sqfMpassgroupMpass(a);
    EXPECT_EQ(sqgMpassTrackIndex(p), 7u);
    // Side 5 stands for "B"; a pass written without a letter gets the same value, as the next test
    // shows.
    EXPECT_EQ(sqgMpassSide(p), 5u);
    /* "B." without digits is two single characters */
    EXPECT_FALSE(read("mpassgroups mpassgroup \"a\" stop 0 mpass B. end end"));
    EXPECT_EQ(testLastMessage(), syntax(0));
}

TEST_F(SqRegText, PassGroupsPlainComposedAndBranched)
{
    // "C" takes "A" twice. The second copy is moved up by the stop of the first, 4, so its tracks
    // 0 to 3 become 4 to 7 and the stop of "C" becomes 4 + 4 = 8. "R" only branches, so it has no
    // passes of its own and its stop stays 0.
    ASSERT_TRUE(read("mpassgroups mpassgroup \"A\" stop 3 mpass 0 L.1 R.2 B.3 end\n"
                     "mpassgroup \"C\" subgroup \"A\" subgroup \"A\" end\n"
                     "mpassgroup \"R\" branch \"A\" branch \"C\" end end\n"
                     "msbits msbit \"A\" test end end"))
        << testLastMessage();
    struct Want {
        const char *group;
        // Listed in the order of the walk, because the comparison below is of whole vectors: a
        // right set of passes in the wrong order fails.
        std::vector<std::pair<unsigned, unsigned>> passes; /* track index, side */
        unsigned stop;
    } wants[] = {
        {"A", {{0, 5}, {1, 1}, {2, 2}, {3, 5}}, 4},
        {"C", {{0, 5}, {1, 1}, {2, 2}, {3, 5}, {4, 5}, {5, 1}, {6, 2}, {7, 5}}, 8},
        {"R", {}, 0},
    };
    for (const Want &w : wants) {
        SCOPED_TRACE(w.group);
        uint32_t g = sqFindMpassgroup(w.group);
        ASSERT_NE(g, SQ_TEST_NONE);
        std::vector<std::pair<unsigned, unsigned>> got;
        for (uint32_t p = sqfMpassgroupMpass(g); p != SQ_TEST_NONE; p = sqnMpassgroupMpass(p))
            got.emplace_back(sqgMpassTrackIndex(p), sqgMpassSide(p));
        EXPECT_EQ(got, w.passes);
        EXPECT_EQ(sqgMpassgroupStopTrackIndex(g), w.stop);
    }
    /* the branches are unnamed copies, in item order, with their groups' stops */
    uint32_t b1 = sqfMpassgroupBranchMpassgroup(sqFindMpassgroup("R"));
    ASSERT_NE(b1, SQ_TEST_NONE);
    uint32_t b2 = sqnMpassgroupBranchMpassgroup(b1);
    ASSERT_NE(b2, SQ_TEST_NONE);
    // The names stay with the originals, so a lookup of "A" or "C" cannot return a copy that
    // belongs to "R".
    EXPECT_EQ(sqgMpassgroupNameSym(b1), SQ_TEST_NONE);
    EXPECT_EQ(sqgMpassgroupStopTrackIndex(b1), 4u);
    EXPECT_EQ(sqgMpassgroupStopTrackIndex(b2), 8u);
    /* a pass group and a master bit share the name "A" */
    EXPECT_NE(sqFindMsbit("A"), SQ_TEST_NONE);
    EXPECT_EQ(sqFindMsbit("C"), SQ_TEST_NONE);
}

TEST_F(SqRegText, PlacementsCountsAndBitFlags)
{
    // A number before a placement is its repeat count: 0, 3 and none at all give 0 + 3 + 1 = 4
    // pass group instances. After a master bit in a bit group, or after a subgroup, the number is
    // instead the group id kept with the instance.
    ASSERT_TRUE(read("mpassgroups mpassgroup \"g\" stop 0 mpass 0 end end\n"
                     "msbits msbit \"m\" first gate 0 mpassgroup \"g\" 3 mpassgroup \"g\" mpassgroup \"g\" end end\n"
                     "msbitgroups msbitgroup \"a\" msbit \"m\" even 3 chan msbit \"m\" 256 end\n"
                     "msbitgroup \"b\" subgroup \"a\" 2 end end\n"
                     "msubshifts msubshift \"u\" 0 msbitgroup \"a\" end end\n"
                     "mshifts mshift \"ms\" 2 msbitgroup \"b\" msubshift \"u\" end mshift \"e\" end end"))
        << testLastMessage();
    uint32_t m = sqFindMsbit("m");
    // The gate keyword is stored as type 4.
    EXPECT_EQ(sqgMsbitType(m), 4u);
    EXPECT_EQ(sqgMsbitFirst(m), 1u);
    unsigned insts = 0;
    for (uint32_t i = sqfMsbitMpassgroupInst(m); i != SQ_TEST_NONE; i = sqnMsbitMpassgroupInst(i)) insts++;
    EXPECT_EQ(insts, 4u) << "a count of 0 adds none";
    /* group a: (m, even, 3), chan, (m, odd, 256 -> 0); b copies the master bits with its own flags */
    auto flags = [](uint32_t group) {
        // The first value is false for a "chan" entry, which takes a place in the list but has no
        // master bit behind it.
        std::vector<std::tuple<bool, unsigned, unsigned>> out;
        for (uint32_t p = sqfMsbitgroupMsbitInst(group); p != SQ_TEST_NONE; p = sqnMsbitgroupMsbitInst(p))
            out.emplace_back(sqoMsbitMsbitInst(p) != SQ_TEST_NONE, sqgMsbitInstIsDrainEven(p),
                             sqgMsbitInstSubshiftGrpId(p));
        return out;
    };
    using T = std::tuple<bool, unsigned, unsigned>;
    // The id keeps only its low 8 bits, so 256 reads back as 0 without an error.
    EXPECT_EQ(flags(sqFindMsbitgroup("a")), (std::vector<T>{{true, 1, 3}, {false, 0, 0}, {true, 0, 0}}));
    // The copies drop what "a" had set: the even flag of its first bit is gone, and id 2 replaces
    // 3, 0 and 0, on the "chan" entry as well.
    EXPECT_EQ(flags(sqFindMsbitgroup("b")), (std::vector<T>{{true, 0, 2}, {false, 0, 2}, {true, 0, 2}}));
    // The count of 0 before the bit group adds no instance, yet the name must exist, as the broken
    // text with an unknown "x" shows.
    EXPECT_EQ(sqfMsubshiftMsbitgroupInst(sqFindMsubshift("u")), SQ_TEST_NONE);
    /* the master sub-shifts of "ms": the linked ones in reverse order, the unnamed one last */
    uint32_t first = sqfMshiftMsubshift(sqFindMshift("ms"));
    EXPECT_EQ(first, sqFindMsubshift("u"));
    EXPECT_EQ(sqgMsubshiftNameSym(sqnMshiftMsubshift(first)), SQ_TEST_NONE);
    uint32_t e = sqfMshiftMsubshift(sqFindMshift("e"));
    EXPECT_NE(e, SQ_TEST_NONE) << "every mshift gets its unnamed master sub-shift";
    EXPECT_EQ(sqnMshiftMsubshift(e), SQ_TEST_NONE);
}

TEST_F(SqRegText, SubShiftTypesShiftFieldsAndSupplies)
{
    // Three shifts cover the three ways to give sub-shifts: named, left out, and the bare keyword
    // with no names. They also differ in their supplies, so a value carried over from the shift
    // before would show.
    ASSERT_TRUE(read(kTemplates +
                     "subshifts subshift \"o2\" msubshift \"u\" odd 2 end subshift \"e\" msubshift \"u\" even end "
                     "subshift \"x\" msubshift \"u\" even 1 end end "
                     "shifts shift \"a\" horz id 5 chainid 2 mshift \"m\" subshift \"o2\" \"e\" chan 1 horz track 1 "
                     "shiftin \"IO1\" shiftout \"nocell\" vpp vppa vppc_2 vppa end "
                     "shift \"b\" vert id 6 chainid 0 mshift \"m\" chan 0 vert track 0 shiftin \"IO1\" "
                     "shiftout \"IO2\" vpp end "
                     "shift \"c\" vert id 7 chainid 0 mshift \"m\" subshift chan 0 vert track 0 shiftin \"IO1\" "
                     "shiftout \"IO2\" vpp vppb end end"))
        << testLastMessage();
    // The type joins the keyword with the optional number: "odd 2" gives 5, "even" gives 2 and
    // "even 1" gives 4.
    EXPECT_EQ(sqgSubShiftType(sqFindSubShift("o2")), 5u);
    EXPECT_EQ(sqgSubShiftType(sqFindSubShift("e")), 2u);
    EXPECT_EQ(sqgSubShiftType(sqFindSubShift("x")), 4u);
    EXPECT_EQ(sqoShiftSubShift(sqFindSubShift("x")), SQ_TEST_NONE) << "a sub-shift belongs to no register by itself";
    uint32_t a = sqFindShift("a");
    EXPECT_EQ(sqgShiftId(a), 5u);
    EXPECT_EQ(sqgShiftChainId(a), 2u);
    // The horz keyword is stored as 2, the same orientation value that is passed to the channel
    // lookup below.
    EXPECT_EQ(sqgShiftOrientation(a), 2u);
    EXPECT_EQ(sqgShiftStartChan(a), dbqChanNumberOrient(1, 2));
    EXPECT_EQ(sqgShiftStartTrackIndex(a), 1u);
    EXPECT_EQ(sqgShiftShiftInCell(a), dbqCellName("IO1"));
    // An unknown cell name is accepted for a shift pin and stored as db0Cell. In a wire statement
    // the same name is an error.
    EXPECT_EQ(sqgShiftShiftOutCell(a), db0Cell);
    // Each supply name sets its own bit. Three names give only two bits, because the repeated vppa
    // sets one that is already on.
    EXPECT_EQ(sqgShiftVpp(a), 0x1004u);
    /* named sub-shifts in reverse order; none named gives one unnamed of type 0; "subshift" alone none */
    uint32_t s = sqfShiftSubShift(a);
    EXPECT_EQ(s, sqFindSubShift("e"));
    EXPECT_EQ(sqnShiftSubShift(s), sqFindSubShift("o2"));
    uint32_t b = sqfShiftSubShift(sqFindShift("b"));
    // Later code can walk the sub-shifts of "b" as for any other shift, since leaving out the
    // keyword still creates one.
    ASSERT_NE(b, SQ_TEST_NONE);
    EXPECT_EQ(sqgSubShiftNameSym(b), SQ_TEST_NONE);
    EXPECT_EQ(sqgSubShiftType(b), 0u);
    EXPECT_EQ(sqnShiftSubShift(b), SQ_TEST_NONE);
    EXPECT_EQ(sqfShiftSubShift(sqFindShift("c")), SQ_TEST_NONE);
    // The keyword vpp with no supply after it gives an empty mask.
    EXPECT_EQ(sqgShiftVpp(sqFindShift("b")), 0u);
    EXPECT_EQ(sqgShiftVpp(sqFindShift("c")), 0x8u) << "the supply mask starts afresh for each shift";
}

TEST_F(SqRegText, WireEntriesAndSignatureColumns)
{
    // A shift can be named by its string or by its id, so "s" and 3 mean the same register in all
    // these statements.
    ASSERT_TRUE(read(kRegister + kShift +
                     "wires wire H 2 0 d \"s\" 0 3 1 end "
                     "wire V gindex 1 linkoffset 0 drain shift 3 sbit 0 gate shift \"s\" sbit 1 end "
                     "shift \"s\" sbit 1 wire V.1.1.0 end end "
                     "colsigbits colsigbit \"c\" msigbit 2 shift 3 sbit 0 shift 3 sbit 1 "
                     "msigbit 4 shift 3 sbit 1 shift 3 sbit 0 end end "
                     "sigbits 3 colsigbit \"c\" startcol 1 offset 2 drainrepeat 1 gaterepeat 2 end "
                     "1 colsigbit \"c\" startcol 3 offset 0 drainrepeat 0 gaterepeat 0 end end"))
        << testLastMessage();
    // The first two statements give two entries each, one for each of their two bits, and the
    // third gives one: 2 + 2 + 1 = 5.
    ASSERT_EQ(sqSequencerBlock.WSDataUsed, 5u);
    uint32_t s = sqFindShift("s");
    struct Entry {
        // The bit index within the register. The entries stand in statement order, with the lower
        // bit of a pair first here.
        unsigned index;
        const char *wire;
    } entries[] = {{0, "H1.0.0"}, {1, "H1.0.0"}, {0, "V0.1.0"}, {1, "V0.1.0"}, {1, "V1.1.0"}};
    for (uint32_t e = 0; e < 5; e++) {
        EXPECT_EQ(sqgWSDataShift(e), s);
        EXPECT_EQ(sqgWSDataSbitIndex(e), entries[e].index);
        EXPECT_STREQ(sqWireName(sqgWSDataWire(e)), entries[e].wire);
    }
    /* columns 1, 3, 5; the second statement's column 3 replaces the slots it writes */
    struct Slot {
        // In column number i, counted from 0, the drain bit is the base plus i times drainrepeat
        // and the gate bit the base plus i times gaterepeat. Column 5 has i = 2, so slot 2 gets
        // drain 0 + 2 * 1 = 2 and gate 1 + 2 * 2 = 5, and slot 4 gets 1 + 2 = 3 and 0 + 4 = 4.
        unsigned column, slot, drain, gate;
        bool second;
    } slots[] = {{1, 2, 0, 1, false}, {1, 4, 1, 0, false}, {3, 2, 0, 1, true}, {3, 4, 1, 0, true},
                 {5, 2, 2, 5, false}, {5, 4, 3, 4, false}};
    // The second statement reuses column 3, so there are three columns and not four.
    EXPECT_EQ(sqSequencerBlock.ColUsed, 3u);
    for (const Slot &w : slots) {
        // Makes a label such as 34 for column 3, slot 4.
        SCOPED_TRACE(w.column * 10 + w.slot);
        uint32_t col = sqFindCol((uint16_t)w.column);
        ASSERT_NE(col, SQ_TEST_NONE);
        EXPECT_EQ(sqgColsSigbit_(col), 9u);
        uint32_t y = sqxColSigbit(col, w.slot);
        ASSERT_NE(y, SQ_TEST_NONE);
        EXPECT_EQ(sqgSigbitDrainSbitIndex(y), w.drain);
        EXPECT_EQ(sqgSigbitGateSbitIndex(y), w.gate);
        EXPECT_EQ(sqoColSigbit(y), col);
        // The first statement creates 3 columns * 2 slots = 6 entries, numbered 0 to 5. Column 3
        // must point to entries from 6 on, which the second statement added.
        EXPECT_EQ(y >= 6, w.second);
        // A slot the statement does not mention stays empty.
        EXPECT_EQ(sqxColSigbit(col, 0), SQ_TEST_NONE);
    }
}
