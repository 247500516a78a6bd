/*
** fragment_library_test.cpp -- the fragment library: printed names and
** blocks of the fragment types, the master netlist port table, and the
** RAM fragment type chosen by the mode pins.
*/
#include "fnfixture.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

class FragmentLibrary : public FnFixture {};

} // namespace

// Two lookups over the same codes are checked together: one turns a fragment type into its printed
// name, the other into the library block it is an instance of. Both must end the program on a code
// they do not know.
TEST_F(FragmentLibrary, FragmentTypesPrintTheirNamesOnTheirBlocks)
{
    uint16_t netlist = setUpNetlist();
    // The name alone does not tell the block: codes 100, 120, 143 and 162 all print FRAG_MULVANE
    // but stand on P_FF, P_MUX2, P_MUX3 and P_DECODE, and 60 and 176 both print FRAG_PLL.
    struct Case {
        uint32_t code;
        const char *name, *block;
    } cases[] = {
        {0, "FRAG_LA", "P_AND6"},       {4, "FRAG_LQ", "P_FF"},          {30, "FRAG_LQC", "P_BUF"},
        {50, "FRAG_IOCONTROL_BUFF_O", "P_BUF"}, {52, "FRAG_HSCK_MUX", "P_MUX2"},
        {100, "FRAG_MULVANE", "P_FF"},  {120, "FRAG_MULVANE", "P_MUX2"}, {162, "FRAG_MULVANE", "P_DECODE"},
        {143, "FRAG_MULVANE", "P_MUX3"}, {61, "FRAG_MULVANE_MULT", "P_MULT"},
        {60, "FRAG_PLL", "P_PLL"},      {176, "FRAG_PLL", "PLL2"},       {163, "FRAG_PLL_CLK", "P_BUF"},
        {175, "FRAG_PLL_CLK", "P_BUF"}, {168, "FRAG_ZEBX", "P_SERDES"},  {177, "FRAG_MIPS2", "P_MIPS2"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        EXPECT_STREQ(fngMfragTypeName(k.code), k.name);
        uint16_t block = fnqPrimNetlistMfragType(netlist, k.code);
        ASSERT_NE(block, db0NLBlock);
        EXPECT_EQ(symText(dbgNLBlockNameSym(block)), k.block);
    }
    /* a netlist that was never set up has no block for any type */
    EXPECT_EQ(fnqPrimNetlistMfragType(dbcNetlist(), 0), db0NLBlock);
    // 51 is a hole between the known codes 50 and 52, and 178 is one past 177, so a gap and the
    // upper side are both tried.
    for (uint32_t code : {51u, 178u}) {
        SCOPED_TRACE(code);
        EXPECT_UT_EXIT(fngMfragTypeName(code), "fngMfragTypeName: Unknown Mfrag");
        EXPECT_UT_EXIT(fnqPrimNetlistMfragType(netlist, code), "fnqPrimNetlistMfragType: Unknown Mfrag");
    }
}

TEST_F(FragmentLibrary, MasterPortTypesAreUniqueButTheEightSharedOnes)
{
    // Counts the table's rows by port type. The size must be checked before the loop below,
    // because uses[t] on a missing type inserts it with a count of zero and makes the map larger.
    std::map<uint32_t, int> uses;
    const fnPrimMNLPortRow *rows = fnPrimMNLPortTable();
    for (int i = 0; i < FN_PRIM_MNLPORT_COUNT; i++) uses[rows[i].type]++;
    EXPECT_EQ(uses.size(), 520u - 19u);
    const std::vector<uint32_t> unused = {39, 40, 210, 211, 370, 371, 372, 373, 374, 384, 385,
                                          387, 389, 390, 391, 457, 481, 509, 510};
    for (uint32_t t = 1; t <= 520; t++) {
        SCOPED_TRACE(t);
        bool isUnused = std::find(unused.begin(), unused.end(), t) != unused.end();
        // Of the 501 types in use, 493 have one row, 495 has two and the seven from 496 to 502
        // have three, so the table holds 493 + 2 + 21 = 516 rows.
        int expected = isUnused ? 0 : t == 495 ? 2 : (t >= 496 && t <= 502) ? 3 : 1;
        EXPECT_EQ(uses[t], expected);
    }
    EXPECT_EQ(fnqNumMipsPrimMNLPorts(), 15);
    /* ranges count up or down as the table gives them */
    EXPECT_EQ(fnqPrimMNLPortType(FN_PRIM_R128X9, "RD4"), 123u);
    EXPECT_EQ(fnqPrimMNLPortType(FN_PRIM_ADD, "ADDOUT16"), 424u);
    EXPECT_EQ(fnqPrimMNLPortType(FN_PRIM_MULT, "MULTIN15"), 408u);
    EXPECT_EQ(fnqPrimMNLPortType(FN_PRIM_PLL, "S3"), 369u);
    EXPECT_EQ(fnqPrimMNLPortType(FN_PRIM_SERDES, "SerdesXDtataOut"), 496u);
}

TEST_F(FragmentLibrary, RamModePinsChooseTheFragmentType)
{
    loadDevice("FNX7M04.dev");
    struct Case {
        // The mode pins pick the row and the part's family type picks the column; family type 1
        // doubles the first number in the constant's name, as from R64X18 to R128X18.
        bool m0Vcc, m1Vcc;
        uint32_t other, family1;
    } cases[] = {
        {false, false, FN_FRAG_R64X18, FN_FRAG_R128X18},
        {true, false, FN_FRAG_R128X9, FN_FRAG_R256X9},
        {false, true, FN_FRAG_R256X4, FN_FRAG_R512X4},
        {true, true, FN_FRAG_R512X2, FN_FRAG_R1024X2},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(n);
        std::string name = "ram" + std::to_string(n++);
        uint16_t g = gate(name.c_str(), "RAM", {"MODE0", "MODE1"});
        connect(g, "MODE0", k.m0Vcc ? vcc() : gnd());
        connect(g, "MODE1", k.m1Vcc ? vcc() : gnd());
        dbsPartFamilyType(dbPart, 7);
        EXPECT_EQ(fngMFragTypeRamGate(g), k.other);
        dbsPartFamilyType(dbPart, 1);
        EXPECT_EQ(fngMFragTypeRamGate(g), k.family1);
    }
    // The loop leaves family type 1 behind; the first placed-cell result below, R128X9, needs 7
    // again.
    dbsPartFamilyType(dbPart, 7);
    /* a live net, or no term at all, is no mode */
    uint16_t live = gate("live", "RAM", {"MODE0", "MODE1"});
    connect(live, "MODE0", dbBuildNet("sel"));
    connect(live, "MODE1", gnd());
    EXPECT_UT_EXIT(fngMFragTypeRamGate(live), "fngMFragTypeRamGate: Unknown mode");
    // MODE1 is tied properly here and on the gate above, so the missing or live MODE0 alone causes
    // the exit.
    uint16_t noMode0 = gate("nomode0", "RAM", {"MODE1"});
    connect(noMode0, "MODE1", gnd());
    EXPECT_UT_EXIT(fngMFragTypeRamGate(noMode0), "fngMFragTypeRamGate: Unknown mode");
    EXPECT_UT_EXIT(fngMFragTypeRamGate(gate("lg", "LOGIC", {"A1"})), "fngMFragTypeRamGate: Valid only for ram gates");

    /* the placed cell reads the nets on its own mode ports */
    uint16_t ram = dbqCellName("R1");
    dbiNetPort(vcc(), dbqCellMportPort(ram, mport("RAM", "MODE0")));
    dbiNetPort(gnd(), dbqCellMportPort(ram, mport("RAM", "MODE1")));
    // VCC on MODE0 and GND on MODE1 is the second row of the table above, so the cell must give
    // the same pair of types as the gate did.
    EXPECT_EQ(fngMFragTypeRamCell(ram), (uint32_t)FN_FRAG_R128X9);
    dbsPartFamilyType(dbPart, 1);
    EXPECT_EQ(fngMFragTypeRamCell(ram), (uint32_t)FN_FRAG_R256X9);
    EXPECT_UT_EXIT(fngMFragTypeRamCell(dbqCellName("L1")), "fngMFragTypeRamCell: Valid only for ram cells");
}
