/*
** fragment_naming_test.cpp -- generated names of netlist nets and fragment
** instances, with names off and on, their uniqueness counter, renaming and
** cleaning, and the netlist ports, hard-block ports and small queries of
** the building operations.
*/
#include "fnfixture.h"

#include <cstring>

#include "db/dbquery.h"

namespace {

// Starts its cases with names off and the counter at zero, on a netlist that already has the
// primitive library; cases that test names turn them on themselves.
class FragmentNaming : public FnFixture {
protected:
    uint16_t netlist = 0;
    void SetUp() override
    {
        FnFixture::SetUp();
        loadDevice("FNX7M04.dev");
        netlist = setUpNetlist();
        fnSetMakeNames(false);
        fnNameCount = 0; /* process-wide: the cases of one process share it */
    }
    static std::string netName(uint32_t nl) { return fnStringText(dbgNLNetNameStr(nl)); }
    static std::string instName(uint32_t inst) { return fnStringText(dbgNLInstNameStr(inst)); }
};

} // namespace

TEST_F(FragmentNaming, NamesOffGiveEmptyNetsAndUnnamedInstances)
{
    uint16_t u1 = gate("U1", "LOGIC", {"QZ"});
    // Both nets come from the same gate and port, so with names on they would collide; with names
    // off both keep the empty name and the counter stays at zero.
    uint32_t a = fnBuildGateMportNLNet(u1, mport("LOGIC", "QZ"), db0Signal);
    uint32_t b = fnBuildGateMportNLNet(u1, mport("LOGIC", "QZ"), db0Signal);
    EXPECT_EQ(netName(a), "");
    EXPECT_EQ(netName(b), "");
    EXPECT_NE(dbqNLNetNetlistName(netlist, ""), db0NLNet);
    /* each gets a signal of its own and stands for no design net */
    EXPECT_NE(dboSignalNLNet(a), dboSignalNLNet(b));
    EXPECT_EQ(fngNLNetoNet(a), fn0Net);
    uint32_t inst = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LQ, u1);
    // An unnamed instance holds the null string and is not found under the name it would have had,
    // whereas an unnamed net holds an empty string that the table does find.
    EXPECT_EQ(dbgNLInstNameStr(inst), db0String);
    EXPECT_EQ(dbqNLInstName("U1-FRAG_LQ"), db0NLInst);
    EXPECT_EQ(dbgNLInstGate(inst), u1);
    EXPECT_EQ(dbgNLInstType(inst), 1u);
    EXPECT_EQ(fnNameCount, 0u);
    /* a netlist without the library has no block to make the instance of */
    uint16_t bare = dbcNetlist();
    // The builders work on the current netlist, so the bare one is made current for the failing
    // call and the set-up one is put back for what follows.
    fnSetNetlist(bare);
    EXPECT_UT_EXIT(fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LQ, u1),
                   "fnBuildFrag: no primitive block for FRAG_LQ in netlist " + std::to_string(bare));
    fnSetNetlist(netlist);
    /* a renamed net takes the name unchanged */
    fnRenameNLNet(a, "x");
    EXPECT_EQ(netName(a), "x");
}

TEST_F(FragmentNaming, NamesOnAreMadeUniqueByTheCounter)
{
    fnSetMakeNames(true);
    uint16_t u1 = gate("U1", "LOGIC", {"QZ"});
    uint16_t qz = mport("LOGIC", "QZ");
    // A free name is taken without a number. When the name is already in use, the counter's value
    // is appended and the counter then raised: 7 gives U1-QZ_7 and leaves 8.
    EXPECT_EQ(netName(fnBuildGateMportNLNet(u1, qz, db0Signal)), "U1-QZ_");
    fnNameCount = 7;
    EXPECT_EQ(netName(fnBuildGateMportNLNet(u1, qz, db0Signal)), "U1-QZ_7");
    EXPECT_EQ(fnNameCount, 8u);
    /* the table compares without regard to case */
    uint16_t lower = gate("u1", "LOGIC", {"QZ"});
    // u1-QZ_ differs from the existing U1-QZ_ in case alone, so it counts as taken and gets the
    // next number, 8, while its own spelling is kept.
    EXPECT_EQ(netName(fnBuildGateMportNLNet(lower, qz, db0Signal)), "u1-QZ_8");

    uint16_t q1 = gate("Q1", "LOGIC", {"QZ"});
    uint32_t first = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LQ, q1);
    fnNameCount = 12;
    uint32_t second = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LQ, q1);
    EXPECT_EQ(instName(first), "Q1-FRAG_LQ");
    EXPECT_EQ(instName(second), "Q1-FRAG_LQ12");
    EXPECT_EQ(dbqNLInstName("q1-frag_lq12"), second);

    /* a design net's netlist net keeps the design's name and is linked both ways */
    uint32_t ab = dbBuildNet("a b");
    uint32_t nl = fnBuildNetNLNet(ab);
    EXPECT_EQ(netName(nl), "a b");
    EXPECT_EQ(fngNetfNLNet(ab), nl);
    EXPECT_EQ(fngNLNetoNet(nl), ab);

    /* a port net of a design signal stands for its design net */
    uint32_t sig = fnBuildPortNLNet("G", "P", dboSignalNet(ab));
    EXPECT_EQ(fngNLNetoNet(sig), ab);
    EXPECT_EQ(fngNetfNLNet(ab), sig);
}

TEST_F(FragmentNaming, LongNamesAreBuiltWhole)
{
    fnSetMakeNames(true);
    std::string longName(600, 'g');
    uint16_t g = gate(longName.c_str(), "LOGIC", {"QZ"});
    uint32_t a = fnBuildGateMportNLNet(g, mport("LOGIC", "QZ"), db0Signal);
    uint32_t b = fnBuildGateMportNLNet(g, mport("LOGIC", "QZ"), db0Signal);
    EXPECT_EQ(netName(a), longName + "-QZ_");
    // The second net collides with the first and takes the counter's starting value, 0, at the end
    // of the full name.
    EXPECT_EQ(netName(b), longName + "-QZ_0");
    uint32_t inst = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LA, g);
    EXPECT_EQ(instName(inst), longName + "-FRAG_LA");
}

TEST_F(FragmentNaming, PostPackingNamesComeFromTheAnchorPort)
{
    fnSetMakeNames(true);
    uint16_t g7 = gate("G7", "LOGIC", {"A1"});
    uint16_t cell = dbqCellName("L12");
    // One port will be linked to a terminal of G7 and the other to none, which decides the name:
    // gate, underscore and cell for the first, the cell alone for the second.
    uint32_t joined = dbqCellMportPort(cell, mport("LOGIC", "A1"));
    uint32_t free = dbqCellMportPort(cell, mport("LOGIC", "F1"));
    dbBuildTPM(term(g7, "A1"), joined);
    uint32_t a = fnBuildFragPostPacking(fnTopBlock, FN_FRAG_LA, joined);
    uint32_t f = fnBuildFragPostPacking(fnTopBlock, FN_FRAG_LF, free);
    EXPECT_EQ(instName(a), "G7_L12-FRAG_LA");
    EXPECT_EQ(instName(f), "L12-FRAG_LF");
    EXPECT_EQ(dbgNLInstCell(a), cell);
    EXPECT_EQ(dbgNLInstGate(a), db0Gate);
    EXPECT_EQ(fnqPortTerm(joined), term(g7, "A1"));
    EXPECT_EQ(fnqTermPort(term(g7, "A1")), joined);
    EXPECT_EQ(fnqPortTerm(free), db0Term);
    EXPECT_UT_EXIT(fnBuildFragPostPacking(fnTopBlock, FN_FRAG_LA, db0Port),
                   "fnBuildFragPostPacking: Cannot get name from unknown port");
}

TEST_F(FragmentNaming, RenamingAndCleaning)
{
    fnSetMakeNames(true);
    uint32_t nl = fnNewNamedNLNet("NET1", netlist, db0Signal);
    fnNameCount = 3;
    // The net's old name is still in the table when the new one is tested, and net1 equals NET1
    // without regard to case, so the counter's 3 is appended.
    fnRenameNLNet(nl, "net1");
    EXPECT_EQ(netName(nl), "net13");
    // Renaming changes the net's text but not its table entry: a lookup still goes by the old
    // name, and the new name finds nothing.
    EXPECT_EQ(dbqNLNetNetlistName(netlist, "NET1"), nl);
    EXPECT_EQ(dbqNLNetNetlistName(netlist, "net13"), db0NLNet);

    struct Case {
        // An empty or null list means the built-in set, which covers the hyphen, dot, blank and
        // parentheses. A given list replaces that set, so with "y" the hyphen and dot stay.
        const char *name, *illegal, *result;
    } cases[] = {
        {"x-y.z", "", "x_y_z"},
        {"a b(c)", nullptr, "a_b_c_"},
        {"x-y.z", "y", "x-_.z"},
        {"plain", "", "plain"},
    };
    for (const Case &k : cases) {
        // The cleaning works in place, one character for one, so a writable copy is needed and the
        // returned end is the old terminator.
        char buffer[32];
        std::strcpy(buffer, k.name);
        char *end = fnLegalizeName(buffer, k.illegal);
        EXPECT_STREQ(buffer, k.result) << k.name;
        EXPECT_EQ(end, buffer + std::strlen(k.name));
    }
}

TEST_F(FragmentNaming, PortsJoinTheNetOfTheConnectionOrOfTheTieOff)
{
    // A2 will have a net, A1 has a terminal without one, and A3 has no terminal at all; the calls
    // below rely on these three states.
    uint16_t g = gate("g", "LOGIC", {"A1", "A2", "AZ"});
    uint32_t d = dbBuildNet("d");
    connect(g, "A2", d);
    buildDesignNLNets();
    uint32_t inst = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LA, g);
    uint32_t a1 = mport("LOGIC", "A1"), a2 = mport("LOGIC", "A2"), a3 = mport("LOGIC", "A3");
    /* a connected terminal, a terminal without a net, no terminal (the tie-off), a given net */
    EXPECT_EQ(fnBuildNLPortPrePacking(g, dbgMportType(a2), inst, FN_AND6_A + 1, fn0NLNet), fngNetfNLNet(d));
    uint32_t own = fnBuildNLPortPrePacking(g, dbgMportType(a1), inst, FN_AND6_A, fn0NLNet);
    EXPECT_NE(own, db0NLNet);
    EXPECT_EQ(fngNLNetoNet(own), fn0Net);
    EXPECT_EQ(fnBuildNLPortPrePacking(g, dbgMportType(a3), inst, FN_AND6_A + 2, fn0NLNet), fngNetfNLNet(vcc()));
    EXPECT_EQ(fnBuildNLPortPrePacking(g, 0, inst, FN_AND6_A + 3, fngNetfNLNet(gnd())), fngNetfNLNet(gnd()));
    uint32_t out = fnBuildNLPortPrePacking(g, 396, inst, FN_AND6_Z, fn0NLNet);
    EXPECT_EQ(dbfNLInstOutNLPort(inst), dbfNLNetNLPort(out));

    /* after packing: a non-routable logic-cell port always gets a new net */
    uint16_t cell = dbqCellName("L1");
    uint16_t os = mport("LOGIC", "OS");
    dbiNetPort(d, dbqCellMportPort(cell, os));
    // OS is on d, yet its net must not be d's; the same net on A1 just below is used as it is, so
    // the port type makes the difference.
    uint32_t osNet = fnBuildNLPortPostPacking(cell, dbgMportType(os), inst, FN_MUX2_S, fn0NLNet);
    EXPECT_NE(osNet, fngNetfNLNet(d));
    EXPECT_EQ(fngNLNetoNet(osNet), fn0Net);
    dbiNetPort(d, dbqCellMportPort(cell, a1));
    EXPECT_EQ(fnBuildNLPortPostPacking(cell, dbgMportType(a1), inst, FN_AND6_A, fn0NLNet), fngNetfNLNet(d));
    EXPECT_EQ(fnBuildNLPortPostPacking(cell, dbgMportType(a3), inst, FN_AND6_A + 2, fn0NLNet),
              fngNetfNLNet(vcc()));

    /* the AND's value at the tie-offs */
    const uint32_t a[6] = {397, 398, 399, 400, 401, 402};
    // The place of an input counts, not just the set of types: swapping 397 and 398 turns the
    // result from VCC to GND.
    EXPECT_EQ(fnqAndDefaultNet(a[0], a[1], a[2], a[3], a[4], a[5]), vcc());
    EXPECT_EQ(fnqAndDefaultNet(a[1], a[0], a[2], a[3], a[4], a[5]), gnd());
    EXPECT_EQ(fnqAndDefaultNet(a[0], a[1], a[2], a[3], a[4], a[0]), gnd());
}

TEST_F(FragmentNaming, HardBlockBlocksAndPortsAreFoundBeforeMade)
{
    uint16_t zeb = fnBuildZebNLBlock(netlist, "ZEBCORE");
    EXPECT_EQ(fnBuildZebNLBlock(netlist, "zebcore"), zeb);
    EXPECT_EQ(dbgNLBlockPrimType(zeb), (uint32_t)FN_PRIM_ZEB);
    EXPECT_EQ(dbgNLBlockType(zeb), 1u);
    // A new block goes to the head of the netlist's list, which is also how the instance's block
    // is found further down.
    EXPECT_EQ(dbfNetlistNLBlock(netlist), zeb);
    uint16_t p = fnBuildZebMNLPort(netlist, 183, "DIN");
    EXPECT_EQ(dboNLBlockMNLPort(p), zeb);
    EXPECT_EQ(dbgMNLPortDirection(p), (uint32_t)FN_DIR_IN);
    EXPECT_EQ(fnBuildZebMNLPort(netlist, 183, "DIN"), p);
    // The name DIN is the same but the type is not, so a second port is made; the direction
    // differs with the type, in for 183 and out for 184.
    uint16_t second = fnBuildZebMNLPort(netlist, 184, "DIN");
    EXPECT_NE(second, p);
    EXPECT_EQ(dbgMNLPortDirection(second), (uint32_t)FN_DIR_OUT);
    /* an instance of code 27 is made of the block of its master gate's name */
    uint16_t g = gate("z", "LOGIC", {"A1"});
    uint32_t inst = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_ZEB, g);
    uint16_t def = dbfNetlistNLBlock(netlist);
    EXPECT_EQ(symText(dbgNLBlockNameSym(def)), "z_type");
    EXPECT_EQ(dboDefNLBlockNLInst(inst), def);
    EXPECT_TRUE(dbgNLBlockUsed(def));
}
