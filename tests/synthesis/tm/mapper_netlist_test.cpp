/*
** mapper_netlist_test.cpp -- the mapper's netlist from the pre-packing
** fragment netlist: logic fragments (the N stage packed into an M fragment
** or kept beside its O), don't-touch marks, flip-flops, pad groups.
*/
#include "tmfixture.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "wt/wtbuild.h"

namespace {

// Builds small designs gate by gate on a loaded device, turns them into the pre-packing netlist,
// runs the mapper's build steps on it and compares the fragments that come out. A test calls gate
// for its cells and then build, or makes the same calls itself when it has to alter the netlist in
// between. The lookups after that walk one global fragment list, so they belong between wtInit and
// wtEnd. libraryStarted records that span, so that TearDown ends the library before the base
// fixture stops the database.
class MapperNetlist : public TmFixture {
protected:
    void SetUp() override
    {
        TmFixture::SetUp();
        loadDevice("FNX7M04.dev");
    }
    void TearDown() override
    {
        if (libraryStarted) wtEnd();
        TmFixture::TearDown();
    }
    bool libraryStarted = false;

    /* A used gate on the master cell with one terminal per pin, each on the
       named net ("VCC" and "GND" the design's supplies). */
    static uint16_t gate(const char *name, const char *mcell, std::initializer_list<std::pair<const char *, const char *>> pins)
    {
        // Each gate gets a master gate of its own, "m" giving "m_type". The master's terminals are
        // tied to their ports first, because the net loop below finds a gate's terminal by its
        // master port.
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dbqMcellName(mcell));
        for (const auto &pin : pins) dbBuildSugg(dbBuildMterm(pin.first, mgate, db0Net), mport(mcell, pin.first));
        uint16_t g = dbBuildGate(name, mgate);
        dbsGateUsed(g, 1);
        for (const auto &pin : pins) {
            std::string net = pin.second;
            // A net that already exists is reused, so gates are wired together by naming the same
            // net: NZ of n and A1 of r both name "nz". "VCC" and "GND" therefore can't serve as
            // ordinary net names.
            uint32_t n = net == "VCC" ? vcc() : net == "GND" ? gnd() : dbqNetName(net.c_str());
            if (n == db0Net) n = dbBuildNet(net.c_str());
            dbiNetTerm(n, dbqTermGateMport(g, mport(mcell, pin.first)));
        }
        return g;
    }
    /* The mapper's netlist of the design. */
    void build(void)
    {
        uint16_t netlist = makePrePackNetlist();
        ASSERT_EQ(wtInit("FNX7M04", "PL84", "Halvorn Corporation", netlist), 1);
        // Set only once wtInit has succeeded, so TearDown doesn't end a library that failed to
        // start.
        libraryStarted = true;
        tmBuildLogic(netlist);
        tmBuildFFsAndPads(netlist);
    }
    static std::vector<wtFrag *> fragsOf(uint16_t g)
    {
        std::vector<wtFrag *> frags;
        for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f))
            if (f->Gate == g) frags.push_back(f);
        return frags;
    }
    static std::vector<uint32_t> typesOf(uint16_t g)
    {
        std::vector<uint32_t> types;
        for (wtFrag *f : fragsOf(g)) types.push_back(f->Type);
        // Sorting frees the tests from the order in which fragments are built; expected lists must
        // be written in ascending WT_FRAG_ order, as in N, O, AND, AND.
        std::sort(types.begin(), types.end());
        return types;
    }
    // Gives the first match in list order, so for a type the gate has twice, such as AND in m, the
    // other one is not reached; null if there is none.
    static wtFrag *fragOf(uint16_t g, uint32_t type)
    {
        for (wtFrag *f : fragsOf(g))
            if (f->Type == type) return f;
        return nullptr;
    }
    // A missing fragment or port gives null, which name turns into "(none)", so a failed lookup
    // shows up as a mismatch and not as a crash.
    static const wtSym *on(wtFrag *f, uint32_t type)
    {
        wtFPort *p = f ? wtFindFragPort(f, type) : nullptr;
        return p ? p->oSym : nullptr;
    }
    static std::string name(const wtSym *s) { return s ? wtSymName(s) : "(none)"; }
};

} // namespace

TEST_F(MapperNetlist, TheNStageIsPackedWhenOnlyItsOMuxReadsIt)
{
    /* m: OZ over an N stage nothing else reads; n: its NZ also read by r;
       g: the N stage folds to GND, so E is GND */
    uint16_t m = gate("m", "LOGIC", {{"A1", "a"}, {"F1", "f"}, {"B1", "b"}, {"C1", "c"}, {"D1", "d"}, {"E1", "e"},
                                     {"OZ", "mo"}});
    uint16_t n = gate("n", "LOGIC", {{"A1", "a"}, {"F1", "f"}, {"B1", "b"}, {"C1", "c"}, {"D1", "d"}, {"E1", "e"},
                                     {"OZ", "no"}, {"NZ", "nz"}});
    uint16_t r = gate("r", "LOGIC", {{"A1", "nz"}, {"AZ", "ro"}});
    uint16_t g = gate("g", "LOGIC", {{"A1", "a"}, {"F1", "f"}, {"B1", "b"}, {"C1", "c"}, {"D1", "GND"},
                                     {"E1", "GND"}, {"OZ", "go"}});
    build();
    // The A and F inputs give one AND fragment each; the N stage and the O share the single M.
    EXPECT_EQ(typesOf(m), (std::vector<uint32_t>{WT_FRAG_AND, WT_FRAG_AND, WT_FRAG_M}));
    EXPECT_EQ(typesOf(n), (std::vector<uint32_t>{WT_FRAG_N, WT_FRAG_O, WT_FRAG_AND, WT_FRAG_AND}));
    EXPECT_EQ(typesOf(r), (std::vector<uint32_t>{WT_FRAG_AND}));
    EXPECT_EQ(typesOf(g), (std::vector<uint32_t>{WT_FRAG_AND, WT_FRAG_AND, WT_FRAG_M}));

    wtFrag *mm = fragOf(m, WT_FRAG_M);
    // D1 and E1 come from the N stage, B1 and OZ from the O: finding them all on one fragment
    // shows the merge.
    EXPECT_EQ(name(on(mm, WT_D1)), "d");
    EXPECT_EQ(name(on(mm, WT_E1)), "e");
    EXPECT_EQ(name(on(mm, WT_B1)), "b");
    EXPECT_EQ(name(on(mm, WT_OZ)), "mo");
    wtFrag *nn = fragOf(n, WT_FRAG_N);
    EXPECT_EQ(name(on(nn, WT_NZ)), "nz");
    EXPECT_EQ(name(on(nn, WT_D1)), "d");
    EXPECT_EQ(name(on(fragOf(n, WT_FRAG_O), WT_OZ)), "no");
    wtFrag *gm = fragOf(g, WT_FRAG_M);
    // Compared as symbols, not by name. D2 and E2 were never connected by the gate, yet must read
    // GND as well.
    EXPECT_EQ(on(gm, WT_D1), SymGnd);
    EXPECT_EQ(on(gm, WT_E1), SymGnd);
    EXPECT_EQ(on(gm, WT_D2), SymGnd);
    EXPECT_EQ(on(gm, WT_E2), SymGnd);
}

TEST_F(MapperNetlist, IgnorePackDecidesTheLogicDontTouchMarks)
{
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "IgnorePack" : "marks kept");
        // SetUp has already run once before the body, so each pass first undoes the earlier start:
        // library, then database. Clearing the flag keeps TearDown from ending the library twice
        // if the pass fails before build.
        if (libraryStarted) wtEnd();
        libraryStarted = false;
        stop();
        SetUp();
        uint16_t l = gate("l", "LOGIC", {{"A1", "a"}, {"A3", "b"}, {"AZ", "z"}, {"QZ", "q"}, {"QC", "clk"}});
        dbsGateDontTouch(l, 1);
        // Set after the restart and before build, so that the mapper runs with this pass's value.
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "IgnorePack", ignore ? 1 : 0);
        build();
        wtFrag *a = fragOf(l, WT_FRAG_AND);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->DontTouch, ignore ? 0 : 1);
        wtFrag *ff = fragOf(l, WT_FRAG_FF);
        ASSERT_NE(ff, nullptr);
        EXPECT_EQ(ff->DontTouch, 1); /* flip-flops always */
        EXPECT_EQ(name(on(ff, WT_QC)), "clk");
        EXPECT_EQ(name(on(ff, WT_QZ)), "q");
    }
}

TEST_F(MapperNetlist, PadGroupsGiveOnePadFragmentEach)
{
    // With I1 and I2 left open the fragment must still have data inputs: VCC and GND are expected
    // below, with IE at GND.
    uint16_t in = gate("in", "BIDIR", {{"IZ", "x"}, {"IE", "GND"}}); /* only its input fragment */
    uint16_t bi = gate("bi", "BIDIR", {{"IP", "bpin"}, {"IZ", "y"}, {"IE", "en"}, {"I1", "d1"}});
    uint16_t hd = gate("hd", "INPUT", {{"IP", "hpin"}, {"IZ", "h1"}, {"IN", "h0"}});
    uint16_t ck = gate("ck", "CLOCK", {{"IP", "cpin"}, {"IZ", "c2"}, {"IC", "c1"}, {"IN", "c0"}});
    dbsGateFixed(ck, 1);
    // Reads the nets the pads bring in and drives d1 and en, which bi takes on I1 and IE.
    gate("load", "LOGIC", {{"A1", "x"}, {"A3", "y"}, {"F1", "h1"}, {"F3", "h0"}, {"AZ", "d1"}, {"FZ", "en"},
                           {"B1", "c2"}, {"C1", "c1"}, {"D1", "c0"}, {"OZ", "o"}});
    /* an instance without a chip-database gate: its group is skipped */
    uint16_t netlist = makePrePackNetlist();
    uint32_t stray = dbcNLInst();
    dbsNLInstType(stray, 1);
    dbsNLInstMfragType(stray, 5);
    dbsNLInstGate(stray, 0xFFFF);
    // The stray joins both the instances of its defining block, looked up by the same type 5 as
    // set above, and those of the root block.
    dbiNLBlockNLInst(fnqPrimNetlistMfragType(netlist, 5), stray);
    dbiNLBlockSubNLInst(dbfNetlistRootNLBlock(netlist), stray);
    ASSERT_EQ(wtInit("FNX7M04", "PL84", "Halvorn Corporation", netlist), 1);
    libraryStarted = true;
    tmBuildLogic(netlist);
    tmBuildFFsAndPads(netlist);

    uint32_t pads = 0;
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f))
        pads += f->Type == WT_FRAG_BIPAD || f->Type == WT_FRAG_HDPAD || f->Type == WT_FRAG_CKPAD;
    // One for each of in, bi, hd and ck; a fragment for the stray would make five.
    EXPECT_EQ(pads, 4u);
    wtFrag *p = fragOf(in, WT_FRAG_BIPAD);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(on(p, WT_BI_A1), SymVcc);
    EXPECT_EQ(on(p, WT_BI_A2), SymGnd);
    EXPECT_EQ(on(p, WT_EN), SymGnd);
    EXPECT_EQ(name(on(p, WT_BI_Q)), "x");
    // No net was given for IP, so the expected name is made from the gate and the port.
    EXPECT_EQ(name(on(p, WT_BI_P)), "in-IP_");
    EXPECT_EQ(p->Placed, 0);
    wtFrag *b = fragOf(bi, WT_FRAG_BIPAD);
    EXPECT_EQ(name(on(b, WT_BI_A1)), "d1");
    EXPECT_EQ(name(on(b, WT_EN)), "en");
    EXPECT_EQ(name(on(b, WT_BI_Q)), "y");
    wtFrag *h = fragOf(hd, WT_FRAG_HDPAD);
    EXPECT_EQ(name(on(h, WT_HD_P)), "hpin");
    EXPECT_EQ(name(on(h, WT_HD_Q1)), "h1");
    EXPECT_EQ(name(on(h, WT_HD_Q0)), "h0");
    wtFrag *c = fragOf(ck, WT_FRAG_CKPAD);
    EXPECT_EQ(name(on(c, WT_CK_P)), "cpin");
    EXPECT_EQ(name(on(c, WT_CK_Q2)), "c2");
    EXPECT_EQ(name(on(c, WT_CK_Q1)), "c1");
    EXPECT_EQ(name(on(c, WT_CK_Q0)), "c0");
    // Only ck was marked fixed, hence Placed is 1 here and 0 on the fragment of in.
    EXPECT_EQ(c->Placed, 1);
    /* the instances of a group are chained through NextTm */
    uint32_t chained = 0;
    // The last instance of a chain has no NextTm and adds 0.
    for (uint32_t i = dbfNLBlockSubNLInst(dbfNetlistRootNLBlock(netlist)); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
        if (dbgNLInstGate(i) == ck) chained += dbgNLInstNextTm(i) != db0NLInst;
    EXPECT_EQ(chained, 2u); /* three instances, two links */
}
