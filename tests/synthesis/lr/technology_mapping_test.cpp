/*
** technology_mapping_test.cpp -- covers realised as blocks, the blocks no
** cover uses ripped, the lookups of blocks and ports by their chip-database
** records, and the whole mapping pass on designs: every touchable logic
** block becomes blocks of one cell's fragments and every visible net keeps
** its function.
*/
#include "buildpaths.h"
#include "lrcleanuptest.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dmlr/dmlr.h"
#include "lr/lrcover.h"
#include "lr/lrname.h"
#include "lr/lrtech.h"
#include "lrchipfile.h"
#include "lrgennet.h"
#include "ls/lsload.h"
#include "testsupport.h"

namespace {

class LrTechMap : public LrCleanupTest {
protected:
    static uint32_t driver(uint32_t n)
    {
        uint32_t p = lrfNetOutPort(n);
        return lrtPortExists(p) ? lroBlockOutPort(p) : lr0Block;
    }
    /* The block's input ports as (type, net) pairs. */
    static std::multiset<std::pair<uint32_t, uint32_t>> inputs(uint32_t b)
    {
        std::multiset<std::pair<uint32_t, uint32_t>> s;
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
            s.insert({lrgPortType(p), lroNetPort(p)});
        return s;
    }
    /* A root in a forced phase, coverable. */
    static void root(uint32_t n, uint32_t kind = 4)
    {
        lrsNetRoot(n, kind);
        lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) | 0x102));
    }
    static void coverable(uint32_t n) { lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) | 0x02)); }
    /* A cover of the usage with the output and the inputs (type, net, inv),
       taking in the blocks. */
    static uint32_t cover(uint16_t usage, std::pair<uint32_t, uint32_t> outPort,
                          std::initializer_list<std::tuple<uint32_t, uint32_t, int>> ins,
                          std::initializer_list<uint32_t> blocks)
    {
        uint32_t c = lrNewCover(usage);
        lrNewCPort(c, outPort.second, outPort.first, 0);
        for (auto [type, n, inv] : ins) lrNewCPort(c, n, type, (uint8_t)inv);
        for (uint32_t b : blocks) lrNewCobl(b, c);
        return c;
    }
};

} // namespace

/* x*y on n1 feeding n1*c on the root r: each block's mirror cover is
   built again; u, coverable and reached by no cover, loses its driver. */
TEST_F(LrTechMap, CoversBecomeBlocksAndUnusedBlocksGo)
{
    uint32_t x = named("x"), y = named("y"), c = named("c"), n1 = net(), r = named("r"), u = net();
    uint32_t g1 = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A3, y}}, {{LR_PT_AZ, n1}});
    uint32_t g2 = gate(LR_F, {{LR_PT_F1, n1}, {LR_PT_F3, c}}, {{LR_PT_FZ, r}});
    uint32_t g3 = gate(LR_A, {{LR_PT_A1, c}}, {{LR_PT_AZ, u}});
    sink(r);
    sink(u);
    coverable(n1);
    coverable(u);
    root(r);
    lrInsertBlockPosCover(g1, lrCreateBlockCover(g1));
    lrInsertBlockPosCover(g2, lrCreateBlockCover(g2));
    lrInsertBlockPosCover(g3, lrCreateBlockCover(g3));
    lrRealizeCovers();
    EXPECT_EQ(lrgNetRoot(r), 1u);
    uint32_t b2 = driver(r), b1 = driver(n1);
    ASSERT_TRUE(lrtBlockExists(b2));
    ASSERT_TRUE(lrtBlockExists(b1));
    EXPECT_NE(b1, b2);
    EXPECT_EQ(lrgBlockUsage(b2), LR_F);
    EXPECT_EQ(lrgBlockType(b2), (uint32_t)DB_MCELL_LOGIC);
    EXPECT_EQ(lrgPortType(lrfNetOutPort(r)), (uint32_t)LR_PT_FZ);
    EXPECT_EQ(inputs(b2), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_F1, n1}, {LR_PT_F3, c}}));
    EXPECT_EQ(inputs(b1), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_A1, x}, {LR_PT_A3, y}}));
    EXPECT_EQ(lrgNetFlags(n1) & 0x400, 0x400);
    EXPECT_EQ(driver(u), g3) << "realisation leaves u alone";
    lrRipUnusedBlocks();
    EXPECT_FALSE(lrtPortExists(lrfNetOutPort(u)));
    EXPECT_FALSE(blockAlive(g3));
    EXPECT_EQ(driver(r), b2);
    EXPECT_EQ(driver(n1), b1);
}

/* One cover taking in both blocks: the inner net loses its driver and its
   forced phase; an inverted input takes the negative cover. */
TEST_F(LrTechMap, ACoverTakesInItsBlocksAndInputPhases)
{
    uint32_t x = named("x"), y = named("y"), c = named("c"), n1 = net(), r = named("r");
    uint32_t m = net(), r2 = named("r2");
    uint32_t g1 = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A3, y}}, {{LR_PT_AZ, n1}});
    uint32_t g2 = gate(LR_F, {{LR_PT_F1, n1}, {LR_PT_F3, c}}, {{LR_PT_FZ, r}});
    uint32_t h1 = gate(LR_A, {{LR_PT_A1, x}}, {{LR_PT_AZ, m}});
    uint32_t h2 = gate(LR_A, {{LR_PT_A2, m}}, {{LR_PT_AZ, r2}});
    sink(r);
    sink(r2);
    coverable(n1);
    lrsNetFlags(n1, (uint16_t)(lrgNetFlags(n1) | 0x100));
    coverable(m);
    root(r, 1);
    root(r2, 2);
    lrsNetFlags(r2, (uint16_t)(lrgNetFlags(r2) | 0x08));
    lrInsertBlockPosCover(g2, cover(LR_F, {LR_PT_FZ, r}, {{LR_PT_F1, x, 0}, {LR_PT_F3, y, 0}, {LR_PT_F5, c, 0}}, {g2, g1}));
    /* r2 is carried inverted: its negative cover reads m inverted */
    lrInsertBlockNegCover(h2, cover(LR_A, {LR_PT_AZ, r2}, {{LR_PT_A1, m, 1}}, {h2}));
    lrInsertBlockPosCover(h1, cover(LR_A, {LR_PT_AZ, m}, {{LR_PT_A1, x, 0}}, {h1}));
    lrInsertBlockNegCover(h1, cover(LR_A, {LR_PT_AZ, m}, {{LR_PT_A2, x, 0}}, {h1}));
    lrRealizeCovers();
    EXPECT_FALSE(lrtPortExists(lrfNetOutPort(n1)));
    EXPECT_FALSE(lrtNetPhaseForced(n1)) << "an inner net taken in is no longer forced";
    EXPECT_TRUE(lrtNetPhaseForced(r));
    uint32_t b = driver(r);
    EXPECT_EQ(inputs(b), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_F1, x}, {LR_PT_F3, y}, {LR_PT_F5, c}}));
    EXPECT_EQ(lrgNetRoot(r2), 1u);
    EXPECT_EQ(inputs(driver(r2)), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_A1, m}}));
    EXPECT_TRUE(lrtNetInverted(m));
    EXPECT_EQ(inputs(driver(m)), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_A2, x}}));
    size_t blocks = 0;
    for (uint32_t k = lrPT_.BlockFirst; lrtBlockExists(k); k = lrnBlock_(k))
        if (lrgBlockType(k) == DB_MCELL_LOGIC) blocks++;
    EXPECT_EQ(blocks, 3u);
    lrRipUnusedBlocks();
    EXPECT_EQ(inputs(driver(m)), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_PT_A2, x}}));
}

TEST_F(LrTechMap, RootWithoutForcedPhase)
{
    uint32_t x = named("x"), r = named("r");
    uint32_t g = gate(LR_A, {{LR_PT_A1, x}}, {{LR_PT_AZ, r}});
    lrInsertBlockPosCover(g, lrCreateBlockCover(g));
    lrsNetRoot(r, 1);
    coverable(r);
    EXPECT_LR_ASSERT(lrRealizeCovers(), "lrtNetPhaseForced(net)");
}

TEST_F(LrTechMap, DebugLinesOfRealisation)
{
    uint32_t x = named("x"), y = named("y"), r = named("r"), u = named("u");
    uint32_t g = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A3, y}}, {{LR_PT_AZ, r}});
    gate(LR_A, {{LR_PT_A1, x}}, {{LR_PT_AZ, u}});
    sink(r);
    coverable(u);
    root(r);
    lrResetNetEqu(r, true);
    lrInsertBlockPosCover(g, lrCreateBlockCover(g));
    lrDebugMask = 1;
    lrRealizeCovers();
    lrRipUnusedBlocks();
    lrDebugMask = 0;
    std::string log = logText();
    std::string rName = lrGetSymName(lrfNetSym(r));
    EXPECT_NE(log.find("Ripping block " + std::to_string(g) + " (drives r)"), std::string::npos) << log;
    EXPECT_NE(log.find("Building block from cover: x*y\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ripping unused block driving u"), std::string::npos) << log;
}

TEST_F(LrTechMap, BlocksAndPortsByChipDatabaseRecords)
{
    uint16_t mc = mcell("LOGIC");
    uint16_t mA1 = mport("LOGIC", "A1", 1), mA3 = mport("LOGIC", "A3", 1);
    uint16_t cell = dbBuildCell("lc0", mc, db0Vmcell, 0, 0, 0);
    uint32_t cA1 = dbBuildPort(cell, mA1, db0Vmport), cA3 = dbBuildPort(cell, mA3, db0Vmport);
    uint16_t dbBlock = dbBuildBlock(mc, LR_A);
    dbiCellBlock(cell, dbBlock);
    uint32_t bA3 = dbBuildBort(dbBlock, mA3);
    uint16_t other = dbBuildBlock(mc, LR_A);
    uint32_t loose = dbBuildBort(other, mA3);
    uint32_t b = gate(LR_A, {{LR_PT_A1, named("x")}, {LR_PT_A3, named("y")}}, {});
    lrsBlockDbBlock(b, dbBlock);
    uint32_t pA1 = lrqPortBlockType(b, LR_PT_A1), pA3 = lrqPortBlockType(b, LR_PT_A3);
    lrsPortDbPort(pA1, cA1);
    lrsPortDbPort(pA3, cA3);
    EXPECT_EQ(lrqBlockDbBlock(dbBlock), b);
    EXPECT_EQ(lrqBlockDbBlock(other), lr0Block);
    EXPECT_EQ(lrqInPortBlockDbBort(b, bA3), pA3);
    EXPECT_EQ(lrqInPortBlockDbBort(b, loose), lr0Port) << "a block in no cell";
    lrsPortDbPort(pA3, 0xFFFFFFFFu);
    EXPECT_EQ(lrqInPortBlockDbBort(b, bA3), lr0Port);
}

namespace {

/* A design loaded from a chip file, its network built, and the logical
   value of every visible net (a register output's next state) over
   vectors on the free nets.  Values follow the signals the blocks
   compute: a literal reads the signal its net carries, and a net marked
   inverted carries its value's complement. */
class LrTechMapDesign : public LrChipFileTest {
protected:
    void build(const std::string &path) { buildNetwork(path, true); }
    static bool registerOutput(uint32_t net)
    {
        uint32_t d = lrfNetOutPort(net);
        return lrtPortExists(d) && dbtIsFFOutMportType((int32_t)lrgPortType(d));
    }
    static bool freeNet(uint32_t net)
    {
        return net != lrGndNet && net != lrVccNet && (!lrtEquExists(lrfNetEqu(net)) || registerOutput(net));
    }
    /* The free value of a net in a vector, the same for the same chip-database net. */
    static bool freeValue(uint32_t net, uint32_t v)
    {
        uint32_t h = (lrgNetDbNet(net) + 1) * 2654435761u ^ (v + 1) * 40503u;
        h ^= h >> 15;
        h *= 2246822519u;
        return (h >> 13) & 1;
    }
    struct Signals {
        uint32_t v;
        std::map<uint32_t, bool> known;
        std::set<uint32_t> busy;
        bool carried(uint32_t net)
        {
            if (net == lrGndNet) return false;
            if (net == lrVccNet) return true;
            if (freeNet(net)) return freeValue(net, v) != lrtNetInverted(net);
            auto it = known.find(net);
            if (it != known.end()) return it->second;
            if (!busy.insert(net).second) {
                ADD_FAILURE() << "combinational loop through " << lrGetNetName(net);
                return false;
            }
            bool s = equ(lrfNetEqu(net));
            busy.erase(net);
            return known[net] = s;
        }
        bool equ(uint32_t e) { return lrtOpExists(lrfEquOp(e)) && op(lrfEquOp(e)); }
        bool op(uint32_t o)
        {
            bool r;
            uint32_t type = lrgOpType(o);
            if (type == LR_OP_LIT) {
                uint32_t sym = lroSymOp(o);
                r = sym == lrOneSym || (sym != lrZeroSym && carried(lroNetSym(sym)));
            } else {
                r = type == LR_OP_AND;
                for (uint32_t c = lrfOpOp(o); lrtOpExists(c); c = lrnOpOp(c)) {
                    bool cv = op(c);
                    r = type == LR_OP_AND ? r && cv : type == LR_OP_OR ? r || cv : r != cv;
                }
            }
            return r != (lrgOpInv(o) != 0);
        }
        /* the net's value; a register output's next state */
        bool value(uint32_t net)
        {
            bool s = registerOutput(net) ? equ(lrfNetEqu(net)) : carried(net);
            return s != lrtNetInverted(net);
        }
    };
    /* Values of the visible nets by chip-database net, per vector. */
    static std::map<uint32_t, std::vector<bool>> values(uint32_t vectors)
    {
        std::map<uint32_t, std::vector<bool>> out;
        for (uint32_t v = 0; v < vectors; v++) {
            Signals s{v, {}, {}};
            for (uint32_t n : LrEvaluator::visibleNets())
                if (lrtEquExists(lrfNetEqu(n)) || !freeNet(n)) out[lrgNetDbNet(n)].push_back(s.value(n));
        }
        return out;
    }
    /* Maps the design and checks it; the logic blocks that were touchable. */
    void mapAndCheck(const std::string &what, bool speedGoal = false, bool functions = true)
    {
        SCOPED_TRACE(what);
        std::map<uint32_t, std::vector<bool>> before;
        if (functions) before = values(32);
        lrTechMap(speedGoal);
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
            if (lrgBlockType(b) != DB_MCELL_LOGIC || (lrgBlockDontTouch(b) & 0x1FF)) continue;
            uint16_t usage = lrgBlockUsage(b);
            EXPECT_EQ(usage & ~(LR_A | LR_F | LR_O | LR_N | LR_Q | LR_Q2), 0) << "block " << b;
            std::set<uint32_t> types;
            for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
                EXPECT_TRUE(types.insert(lrgPortType(p)).second) << "block " << b << " has two ports of one type";
            size_t outs = 0;
            for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p), outs++)
                EXPECT_TRUE(types.insert(lrgPortType(p)).second) << "block " << b << " has two ports of one type";
            if (usage & (LR_Q | LR_Q2)) continue;
            /* a block built from a cover: one output, every port on a fragment it uses */
            EXPECT_EQ(outs, 1u) << "block " << b;
            for (uint32_t t : types)
                EXPECT_NE(dbgMportTypeUsage((int32_t)t) & usage, 0) << "block " << b << " port type " << t;
        }
        if (!functions) return;
        lrBuildNetEqus(1); /* the functions of the blocks as they stand */
        std::map<uint32_t, std::vector<bool>> after = values(32);
        for (auto &[dbNet, row] : before) {
            auto it = after.find(dbNet);
            if (it == after.end()) continue; /* stripped: nothing reads it */
            EXPECT_EQ(it->second, row) << dbSymText(dbgNetNameSym(dbNet));
        }
        EXPECT_GT(after.size(), 0u);
        size_t inverted = 0;
        for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) inverted += lrtNetInverted(n);
        mappedInverted += inverted;
    }
    size_t mappedInverted = 0; /* nets carried inverted after the mappings so far */
};

} // namespace

TEST_F(LrTechMapDesign, FixturesKeepTheirFunctions)
{
    for (const char *file : {"inverter_chain.chp", "and_tree.chp", "mux.chp", "xor_parity.chp", "enabled_ff.chp",
                             "frozen_gate.chp"}) {
        build(std::string(FENNIC_TEST_DATA) + "/lr/" + file);
        mapAndCheck(file);
    }
    /* a combinational loop has no function to compare: the mapping ends */
    build(std::string(FENNIC_TEST_DATA) + "/lr/loop.chp");
    mapAndCheck("loop.chp", false, false);
}

TEST_F(LrTechMapDesign, GeneratedDesignsKeepTheirFunctions)
{
    struct Case {
        uint32_t gates, seed;
        bool speedGoal;
    } cases[] = {{12, 1, false}, {40, 2, false}, {120, 5, false}, {200, 9, false}, {120, 5, true}};
    for (const Case &k : cases) {
        std::string path = testFolder() + "/map.chp";
        ASSERT_TRUE(lrgenWrite(path.c_str(), k.gates, k.seed));
        build(path);
        mapAndCheck(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed) + (k.speedGoal ? ", speed" : ""),
                    k.speedGoal);
    }
    EXPECT_GT(mappedInverted, 0u) << "some roots are carried inverted, and their loads read them so";
}

/* Pruning runs on frozen blocks too (they are neither split nor covered),
   and not at all on family type 7. */
TEST_F(LrTechMap, NoPruningOnFamilySeven)
{
    for (uint32_t fam : {(uint32_t)KX_TARROX_2, (uint32_t)KX_TARROX_1}) {
        SCOPED_TRACE(fam);
        lrClose();
        lrInit();
        family(fam);
        uint32_t p = named("p"), q = named("q"), o = named("o");
        source(p);
        source(q);
        uint32_t b = gate(LR_A | LR_O, {{LR_PT_B1, p}, {LR_PT_D1, q}}, {{LR_PT_OZ, o}});
        lrsBlockDontTouch(b, 0x80);
        sink(o);
        lrTechMap(false);
        ASSERT_EQ(driver(o), b);
        EXPECT_EQ(lrtPortExists(lrqPortBlockType(b, LR_PT_OP)), fam != KX_TARROX_1);
    }
}
