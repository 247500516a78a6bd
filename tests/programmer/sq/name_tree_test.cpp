/*
** name_tree_test.cpp -- the Sequencer's name tree (interning, lookups by
** class) and its record builders, on small records built in the test.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "sq/sqnames.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

namespace {

// Checks how the Sequencer stores names and how its builders join new records, with a loaded
// device but no architecture. Each test starts from empty records, so a count such as seven names
// can be stated exactly. Names are interned into Syms, a Sym is then given an owner for a class,
// and the lookup by class goes from the text through the Sym to that owner. The wire extension is
// set up as well, because one builder stores back references on wires.
class SqNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.dev"), false, false));
        sqStartRecords();
        sqInitWireExt();
    }
    void TearDown() override
    {
        sqEndRecords();
        dbClose();
    }
    // sqInternSym may change the text it is given, so the literal is copied to a writable string
    // first.
    uint32_t intern(const char *text)
    {
        std::string t = text;
        return sqInternSym(t.data());
    }
};

} // namespace

TEST_F(SqNames, InternFindsTheSameSymQuotedOrNotAndKeepsCase)
{
    // The mixed order sends insertions to both sides of the tree, and "ltv", "LTV" and "ltw"
    // differ by case or by the last letter alone.
    const char *names[] = {"ltv", "b", "x", "a", "LTV", "c", "ltw"};
    uint32_t syms[7];
    for (int i = 0; i < 7; i++) syms[i] = intern(names[i]);
    for (int i = 0; i < 7; i++) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(sqFindSym(names[i]), syms[i]);
        EXPECT_EQ(intern(names[i]), syms[i]) << "interning again finds the name";
        EXPECT_EQ(intern(("\"" + std::string(names[i]) + "\"").c_str()), syms[i]) << "quotes do not count";
    }
    EXPECT_NE(syms[0], syms[4]) << "case-sensitive";
    EXPECT_EQ(sqFindSym("d"), sq0Sym);
    // Interning each name two more times, plain and quoted, has added nothing.
    EXPECT_EQ(sqSequencerBlock.SymUsed, 7u);
    std::string quoted = "\"q\"";
    sqInternSym(quoted.data());
    // The string keeps its length of three; only its last character has turned from a quote to a
    // zero.
    EXPECT_EQ(quoted, std::string("\"q\0", 3)) << "the trailing quote is cut in the caller's text";
}

TEST_F(SqNames, OneNameNamesOneObjectOfEachClass)
{
    uint32_t sym = intern("r0");
    uint32_t shift = sqNewShift(), msbit = sqNewMsbit();
    // The Sym has a separate owner field for each class, so the second owner does not replace the
    // first, and a class without an owner answers none.
    sqsSymOwnerShift(sym, shift);
    sqsSymOwnerMsbit(sym, msbit);
    EXPECT_EQ(sqFindShift("r0"), shift);
    EXPECT_EQ(sqFindMsbit("r0"), msbit);
    EXPECT_EQ(sqFindSubShift("r0"), sq0SubShift);
    EXPECT_EQ(sqFindShift("r1"), sq0Shift);
}

TEST_F(SqNames, BuildersLinkTheirRecords)
{
    uint32_t shift = sqNewShift(), msbit = sqNewMsbit();
    // Bits are appended, so the order of building is the order in the register. Passes further
    // down go in at the head and come out reversed.
    uint32_t b0 = sqBuildSbit(msbit, shift), b1 = sqBuildSbit(msbit, shift);
    EXPECT_EQ(sqfShiftSbit(shift), b0);
    EXPECT_EQ(sqnShiftSbit(b0), b1);
    EXPECT_EQ(sqoShiftSbit(b1), shift);
    EXPECT_EQ(sqoMsbitSbit(b1), msbit);

    uint32_t line = sqBuildProgLine(b0);
    EXPECT_EQ(sqfSbitProgLine(b0), line);
    EXPECT_EQ(sqoDriverSbitProgLine(line), b0);
    uint32_t p0 = sqBuildPass(line, 3, 4), p1 = sqBuildPass(line, 5, 6);
    EXPECT_EQ(sqfProgLinePass(line), p1) << "the second built is first";
    EXPECT_EQ(sqnProgLinePass(p1), p0);
    EXPECT_EQ(sqoTrackPass(p0), 3u);
    EXPECT_EQ(sqgPassCrossChanNum(p0), 4u);
    // A pass cannot be built without a line, and the missing line is reported as an error.
    EXPECT_UT_ERROR(sqBuildPass(sq0ProgLine, 0, 0), "Invalid Programming Line passed to sqBuildPass");

    uint32_t npp = sqBuildNonProgPass(1, 2, b1);
    // Wires 1 and 2 sit on opposite sides, and each is recorded both on the pass and, as a back
    // reference, on the wire.
    EXPECT_EQ(sqfNonProgPassPreWire(npp), 1u);
    EXPECT_EQ(sqoPostNonProgPassPreWire(1), npp);
    EXPECT_EQ(sqfNonProgPassPostWire(npp), 2u);
    EXPECT_EQ(sqoPreNonProgPassPostWire(2), npp);
    EXPECT_EQ(sqfSbitNonProgPass(b1), sq0NonProgPass) << "not entered in the bit's list";
    EXPECT_EQ(sqRegScanWrap(), 1);
}
