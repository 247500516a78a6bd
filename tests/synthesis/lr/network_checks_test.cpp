/*
** network_checks_test.cpp -- the consistency check of the optimizer's
** network, the unique names of the nets it makes, the move of N logic to
** the O fragment, the part's capacities and the net queries.
*/
#include "lrnettest.h"

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "lr/lrcheck.h"
#include "lr/lrmports.h"

namespace {

// Each test builds a small network by hand, or a few chip-database objects, and runs one check or
// query on it. The faults under test either raise an error or end the program, so the expected
// message is part of each such test.
class LrChecks : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        // The expected net names contain this counter's value, so a count left by an earlier test
        // would change them.
        lrUniqueNameCounter = 0;
    }
    // The port type is the index into dbIndexedMports, so that table must already hold the type's
    // master port when this is called.
    static void routable(uint32_t type, bool on) { dbsMportRoutable(dbIndexedMports[type], on ? 1 : 0); }
};

} // namespace

// A missing driver is an error only if a load on the net has a routable port type, which is why
// the test fixes the flag of A1 and QC itself instead of relying on the part's values.
TEST_F(LrChecks, DriverlessNetWithARoutableLoadIsAnError)
{
    routable(LR_PT_A1, true);
    routable(LR_PT_QC, false);
    uint32_t internal = net(dbBuildNet("internal"));
    in(block(1, LR_Q), LR_PT_QC, internal);
    uint32_t driven = net(dbBuildNet("driven"));
    out(block(1, LR_A), LR_PT_AZ, driven);
    in(block(1, LR_A), LR_PT_A1, driven);
    in(block(1, LR_A), LR_PT_A1, lrGndNet);
    in(block(1, LR_A), LR_PT_A1, lrVccNet);
    checkNets();  /* internal loads only, driven nets and the constants pass */
    uint32_t dangling = net(dbBuildNet("dangling"));
    // The net's single port is a load of type A1, marked routable above, so this net fails where
    // internal, with its QC load, passed.
    in(block(1, LR_A), LR_PT_A1, dangling);
    EXPECT_UT_ERROR(checkNets(), "lr: checkNets: net dangling has no driver");
    /* a design with errors skips the net check, not the usage check */
    dbsDesignError(dbDesign, 1);
    // The dangling net is still in the network, so returning from this call proves that the net
    // check was passed over.
    lrCheckNetwork();
    // A usage of 0 claims no fragment, yet the block gets an A1 input on a real net. The usage
    // check stops on that mismatch even though the design already has errors.
    uint32_t b = block(1, 0);
    in(b, LR_PT_A1, dangling);
    EXPECT_UT_EXIT(lrCheckNetwork(), "lr: checkBlockUsage: hosed block usage");
}

TEST_F(LrChecks, BlockUsageCountsInputsOnRealNetsAndAllOutputs)
{
    struct Case {
        const char *what;
        int input;  /* 0 VCC, 1 a real net */
        uint16_t usage;
        bool firm;
        bool fails;
    } cases[] = {
        {"A input on VCC", 0, 0, false, false},
        {"A input on a real net without LR_A", 1, 0, false, true},
        {"A input on a real net with LR_A", 1, LR_A, false, false},
        {"firm block left out", 1, 0, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // checkBlockUsage takes no block and looks through the network, so the faulty block of the
        // second case would also fail the third. Closing and starting the store again removes it.
        lrClose();
        lrInit();
        uint32_t b = block(1, k.usage);
        // Flag value 16 makes the block firm. Its usage of 0 with an A1 on a real net would fail
        // otherwise, as the second case shows.
        if (k.firm) lrsBlockFlags(b, 16);
        in(b, LR_PT_A1, k.input ? net() : lrVccNet);
        if (k.fails) EXPECT_UT_EXIT(checkBlockUsage(), "lr: checkBlockUsage: hosed block usage");
        else checkBlockUsage();
    }
    // The block left over from the last case is firm and not looked at, so the exit can only come
    // from this one: it claims LR_A but drives a net from QZ.
    uint32_t q = block(1, LR_A);
    out(q, LR_PT_QZ, net());
    EXPECT_UT_EXIT(checkBlockUsage(), "lr: checkBlockUsage: hosed block usage");
}

TEST_F(LrChecks, GlobalClockBufferOnASupplyEndsTheProgram)
{
    uint16_t g = gate("gbuf", "HSCKMUX", {{"IC", 1}});
    uint16_t b = dbBuildBlock(mcell("HSCKMUX"), 0);
    uint32_t bort = dbBuildBort(b, mport("HSCKMUX", "IC", 1));
    // The block port starts on no net, so the first call of the check must return. The link to the
    // gate's terminal ties this port to gbuf, the name the message gives later.
    dbiTermBort(term(g, "IC"), bort);
    lrCheckGlobalClockBuffers();
    // GND goes on the block port and not on the gate's terminal, so the check has to look at the
    // packed side. Calling lrCheckNetwork afterwards shows that the full check includes this one.
    dbiNetBort(gnd(), bort);
    EXPECT_UT_EXIT(lrCheckNetwork(), "Design has fatal Error: after optimization,input of global clock buffer ( gate: "
                                     "gbuf)is tied to VCC or GND.");
}

TEST_F(LrChecks, UniqueNamesSkipTheChipDatabasesNames)
{
    uint32_t base = net(dbBuildNet("base"));
    // The new nets have no chip-database net of their own (0xFFFFFFFF), so their names are made
    // from the basis net's name, the suffix kind and the counter.
    uint32_t dup1 = lrNewNet(0xFFFFFFFFu, base, LR_SUFFIX_DUP);
    uint32_t dup2 = lrNewNet(0xFFFFFFFFu, base, LR_SUFFIX_DUP);
    EXPECT_STREQ(lrFindUniqueNetName(dup1), "base_LRDUP0");
    EXPECT_STREQ(lrFindUniqueNetName(dup2), "base_LRDUP1");
    /* a name the chip database has is passed over */
    lrUniqueNameCounter = 0;
    dbBuildNet("base_LRDUP0");
    EXPECT_STREQ(lrFindUniqueNetName(dup1), "base_LRDUP1");
    // The refused number 0 and the accepted number 1 are both used up, so the counter stands at 2.
    EXPECT_EQ(lrUniqueNameCounter, 2u);
    /* no chip-database net behind the basis: NET */
    uint32_t bare = lrNewNet(0xFFFFFFFFu, lr0Net, LR_SUFFIX_NONE);
    lrUniqueNameCounter = 7;
    EXPECT_STREQ(lrFindUniqueNetName(bare), "NET_LR7");
    struct Suffix {
        uint32_t kind;
        const char *name;
    } suffixes[] = {{LR_SUFFIX_INV, "base_LRINV8"}, {LR_SUFFIX_OPT, "base_LROPT9"}, {LR_SUFFIX_BUF, "base_LRBUF10"}};
    // One counter serves the different suffix kinds. NET_LR7 left it at 8, so the three kinds get
    // 8, 9 and 10, and the order of the table matters.
    for (const Suffix &k : suffixes) EXPECT_STREQ(lrFindUniqueNetName(lrNewNet(0xFFFFFFFFu, base, k.kind)), k.name);
    EXPECT_UT_EXIT(lrFindUniqueNetName(lrNewNet(0xFFFFFFFFu, base, 5)), "lr: lrFindUniqueNetName: unknown net suffix type");
}

TEST_F(LrChecks, LongBaseNamesComeOutWhole)
{
    // The suffix _LRDUP12345 has 11 characters. The first base fits the buffer alone but gives
    // size - 10 + 11 = size + 1 characters with the suffix; the second base is too long by itself.
    // Both lengths are worked out once before the loop, so a buffer resized in the first pass does
    // not change the second.
    for (size_t len : {lrNameBuf.size() - 10, lrNameBuf.size() * 3}) {
        std::string base(len, 'n');
        uint32_t basis = net(dbBuildNet(base.c_str()));
        lrUniqueNameCounter = 12345;
        EXPECT_EQ(std::string(lrFindUniqueNetName(lrNewNet(0xFFFFFFFFu, basis, LR_SUFFIX_DUP))), base + "_LRDUP12345");
    }
}

TEST_F(LrChecks, NLogicMovesToTheOFragmentByFamily)
{
    struct Case {
        uint32_t family;
        // Port types the move has to add, each tied to GND. KX_TARROX_1 adds just A1, so it is
        // listed twice to fill the array.
        uint32_t added[2];
        // O replaces N, and the F bit the block came with stays. KX_TARROX_1 also gains A, because
        // its added port belongs to that fragment.
        uint16_t usage;
    } cases[] = {{KX_TARROX_2, {LR_PT_OP, LR_PT_OS}, LR_O | LR_F},
                 {KX_TARROX_3L, {LR_PT_OP, LR_PT_OS}, LR_O | LR_F},
                 {KX_ORLEND1, {LR_PT_OP, LR_PT_OS}, LR_O | LR_F},
                 {KX_TARROX_1, {LR_PT_A1, LR_PT_A1}, LR_O | LR_A | LR_F}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.family);
        family(k.family);
        uint32_t b = block(1, LR_N | LR_F);
        uint32_t d1 = in(b, LR_PT_D1, net());
        uint32_t np = in(b, LR_PT_NP, net());
        uint32_t f1 = in(b, LR_PT_F1, net());
        uint32_t nz = out(b, LR_PT_NZ, net());
        lrMoveNzToOz(b);
        EXPECT_EQ(lrgPortType(d1), (uint32_t)LR_PT_B1);
        EXPECT_EQ(lrgPortType(np), (uint32_t)LR_PT_MP);
        // F1 is not part of the N logic that moves, so it keeps its type while D1, NP and NZ are
        // renamed.
        EXPECT_EQ(lrgPortType(f1), (uint32_t)LR_PT_F1);
        EXPECT_EQ(lrgPortType(nz), (uint32_t)LR_PT_OZ);
        for (uint32_t type : k.added) EXPECT_EQ(lroNetPort(lrqPortBlockType(b, type)), lrGndNet);
        EXPECT_EQ(lrgBlockUsage(b), k.usage);
    }
    uint32_t b = block(1, LR_N);
    // CLKSEL has no counterpart in the O fragment, so the move ends the program instead of leaving
    // a port of the wrong type.
    in(b, LR_PT_CLKSEL, net());
    EXPECT_UT_EXIT(lrMoveNzToOz(b), "lr: translateNzTypeToOz: bad port type");
    family(0);
    EXPECT_UT_EXIT(lrMoveNzToOz(block(1, LR_N)), "lr: lrMoveNzToOz: unknown family type");
}

TEST_F(LrChecks, NAndOTypesTranslateBothWays)
{
    uint32_t pairs[][2] = {{LR_PT_D1, LR_PT_B1}, {LR_PT_D2, LR_PT_B2}, {LR_PT_E1, LR_PT_C1}, {LR_PT_E2, LR_PT_C2},
                           {LR_PT_NZ, LR_PT_OZ}, {LR_PT_NS, LR_PT_MS}, {LR_PT_NP, LR_PT_MP}, {LR_PT_F4, LR_PT_F4},
                           {LR_PT_FZ, LR_PT_FZ}};
    for (auto &p : pairs) {
        EXPECT_EQ(translateNzTypeToOz(p[0]), p[1]) << p[0];
        EXPECT_EQ(translateOzTypeToNz(p[1]), p[0]) << p[1];
    }
    EXPECT_EQ(translateNzTypeToOz(LR_PT_QZ), (uint32_t)LR_PT_QZ);
    // OS appears only as a port the move adds, and no N type in the table maps to it, so there is
    // nothing to translate it back to.
    EXPECT_UT_EXIT(translateOzTypeToNz(LR_PT_OS), "lr: translateOzTypeToNz: bad port type");
}

TEST_F(LrChecks, CapacitiesOfThePartOrOfTheCellsOutsideTheBlankZone)
{
    dbsPartIsFirmZeb(dbPart, 0);
    dbsPartNumUsableLCells(dbPart, 64);
    dbsPartNumUsableBidirs(dbPart, 16);
    uint16_t pack = dbgDesignPack(dbDesign);
    if (dbtPackExists(pack)) {
        // The bonded count belongs to the package, so this is checked only if the design has one:
        // 16 usable pads less 12 bonded ones leave 4.
        dbsPackNumUsableBondedBidirs(pack, 12);
        EXPECT_EQ(lrNumAvailNonBondedIos(), 4u);
    }
    EXPECT_EQ(lrNumAvailLogicCells(), 64u);
    EXPECT_EQ(lrNumAvailIos(), 16u);

    dbsPartIsFirmZeb(dbPart, 1);
    // The part may already have cells that count, so the totals before the new cells are kept and
    // only the increase is compared.
    uint16_t logic = lrNumAvailLogicCells(), ios = lrNumAvailIos();
    for (int i = 0; i < 3; i++) {
        uint16_t c = dbBuildCell(("lc" + std::to_string(i)).c_str(), mcell("LOGIC"), db0Vmcell, 0, 0, 0);
        if (i == 0) dbsCellBlankZone(c, 1);
    }
    uint16_t io = dbBuildCell("io0", mcell("BIDIR"), db0Vmcell, 0, 0, 0);
    // Three LOGIC cells were made, but lc0 lies in the blank zone and does not count, so the total
    // rises by 2.
    EXPECT_EQ(lrNumAvailLogicCells(), logic + 2);
    EXPECT_EQ(lrNumAvailIos(), ios + 1);
    EXPECT_EQ(lrNumAvailBondedIos(), lrNumAvailIos() - lrNumAvailNonBondedIos());
    /* a pin-less pad cell in use is no longer free */
    int32_t free = lrNumFreePinlessIos();
    dbsCellUsage(io, 0x80);
    EXPECT_EQ(lrNumFreePinlessIos(), free - 1);
}

TEST_F(LrChecks, NetQueries)
{
    routable(LR_PT_AZ, true);
    routable(LR_PT_FZ, false);
    routable(DB_MPORT_CLOCK_IC, false);
    struct Case {
        uint32_t blockType, portType;
        // The two answers are independent: byPad follows the driver's block type, routableDriver
        // its port type. The CLOCK and INPUT rows are both pads yet differ in the second answer.
        bool byPad, routableDriver;
    } cases[] = {{DB_MCELL_LOGIC, LR_PT_AZ, false, true},
                 {DB_MCELL_LOGIC, LR_PT_FZ, false, false},
                 {DB_MCELL_CLOCK, DB_MPORT_CLOCK_IC, true, false},
                 {DB_MCELL_INPUT, LR_PT_AZ, true, true}};
    for (const Case &k : cases) {
        uint32_t n = net();
        out(block(k.blockType), k.portType, n);
        EXPECT_EQ(lrtNetDrivenByInputPad(n), k.byPad) << k.blockType;
        EXPECT_EQ(lrtNetDriverRoutable(n), k.routableDriver) << k.portType;
    }
    uint32_t loads = net();
    for (int i = 0; i < 3; i++) in(block(), LR_PT_A1, loads);
    EXPECT_EQ(lrNetNumLoads(loads), 3u);
    // This net has loads but no driver, and the query answers false for it.
    EXPECT_FALSE(lrtNetDriverRoutable(loads));
    uint32_t a = dbBuildNet("orig"), r = dbBuildNet("rep"), other = dbBuildNet("other");
    uint32_t pair = dbcRNet();
    dbsRNetOrigNet(pair, a);
    dbsRNetRepNet(pair, r);
    EXPECT_TRUE(lrtNetsAreReplicaPair(a, r));
    EXPECT_TRUE(lrtNetsAreReplicaPair(r, a));
    EXPECT_FALSE(lrtNetsAreReplicaPair(a, other));
    uint32_t ff = block(1, LR_Q);
    EXPECT_TRUE(lrtBlockIsUnplacedFF(ff));
    // Being in a cell is what ends the unplaced state; the block's LR_Q usage stays as it was.
    lrInsertCellBlock(lrNewCell(1), ff);
    EXPECT_FALSE(lrtBlockIsUnplacedFF(ff));
}
