/*
** Block merging into cells: the candidate maps of a driver, the maps into
** a block by type, merging by a map (into a gate, into a flip-flop), the
** mux rebuilt from two selects, the output routed onto OZ, the ordered
** passes with their cancel poll, the select split and the whole pass;
** every merge keeps the function of every net.
*/
#include "lrcleanuptest.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrpk.h"
#include "lr/lrportequ.h"

namespace {

class BlockMerging : public LrCleanupTest {
protected:
    void SetUp() override
    {
        LrCleanupTest::SetUp();
        family(KX_TARROX_2);
        /* the mapping level is the last packer run's (lrPack takes it from
           the optimizer's options); these tests call the merging steps
           directly and choose it themselves */
        lrPackT2Level = 0;
    }
    void TearDown() override
    {
        hkHookTable.checkAbort = nullptr;
        utAbortFlag = 0;
        lrPackT2Level = 0;
        LrCleanupTest::TearDown();
    }
    /* The maps out of the block: (type, to block). */
    static std::multiset<std::pair<uint32_t, uint32_t>> mapsFrom(uint32_t b)
    {
        std::multiset<std::pair<uint32_t, uint32_t>> s;
        for (uint32_t m = lrfBlockOutMap(b); lrtMapExists(m); m = lrnBlockOutMap(m))
            s.insert({lrgMapType(m), lroToBlockInMap(m)});
        return s;
    }
    static std::set<std::pair<uint32_t, uint32_t>> ports(uint32_t b)
    {
        std::set<std::pair<uint32_t, uint32_t>> s;
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
            s.insert({lrgPortType(p), lroNetPort(p)});
        for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p))
            s.insert({lrgPortType(p), lroNetPort(p)});
        return s;
    }
    /* The values of the nets (register outputs: their next state) over
       every assignment of the free nets, the equations rebuilt from the
       drivers first. */
    static std::vector<bool> values(const std::vector<uint32_t> &outs, const std::vector<uint32_t> &ins)
    {
        equations();
        std::vector<bool> v;
        for (uint32_t m = 0; m < (1u << ins.size()); m++) {
            LrEvaluator ev(1);
            for (size_t i = 0; i < ins.size(); i++) ev.set(ins[i], (m >> i) & 1);
            for (uint32_t o : outs)
                v.push_back(LrEvaluator::isFree(o) && lrtEquExists(lrfNetEqu(o)) ? ev.next(o) : ev.value(o));
        }
        return v;
    }
    static void candidates()
    {
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
            if (lrtPortExists(lrfBlockOutPort(b))) lrFindPackCandidates(b);
    }
};

bool lrPackTestCancel() { return true; }

} // namespace

/* The loads a one-gate driver is offered to, by the load's inputs. */
TEST_F(BlockMerging, CandidateMapsOfAOneGateDriver)
{
    enum { SEL = 1, AGATE = 2, FGATE = 4 };
    struct Case {
        const char *what;
        uint32_t loadPort;      /* the load's input on the driver's net */
        int extraNets;          /* further inputs of the load on nets of their own */
        uint16_t loadDontTouch;
        uint32_t loadType;
        int32_t t2Level;
        bool loadHasAz;
        int maps;
    } cases[] = {
        {"plain A input: select and A gate", LR_PT_A1, 2, 0, DB_MCELL_LOGIC, 0, false, SEL | AGATE},
        {"plain F input: select and F gate", LR_PT_F3, 2, 0, DB_MCELL_LOGIC, 0, false, SEL | FGATE},
        {"inverting A input: select only", LR_PT_A2, 2, 0, DB_MCELL_LOGIC, 0, false, SEL},
        {"the load has an AZ output (on GND): select only", LR_PT_A1, 2, 0, DB_MCELL_LOGIC, 0, true, SEL},
        {"four input nets: the A gate only", LR_PT_A1, 3, 0, DB_MCELL_LOGIC, 0, false, AGATE},
        {"a mux input: select only", LR_PT_D1, 2, 0, DB_MCELL_LOGIC, 0, false, SEL},
        {"frozen load", LR_PT_A1, 2, 0x80, DB_MCELL_LOGIC, 0, false, 0},
        {"load with F1 on a clock", LR_PT_A1, 2, 0x08, DB_MCELL_LOGIC, 0, false, 0},
        {"load with A2 on a clock", LR_PT_A1, 2, 0x10, DB_MCELL_LOGIC, 0, false, 0},
        {"not a logic load", LR_PT_A1, 2, 0, DB_MCELL_CLOCK, 0, false, 0},
        {"t2Level: a touchable load is not offered", LR_PT_A1, 2, 0, DB_MCELL_LOGIC, 1, false, 0},
        {"t2Level: a load with do-not-touch bits is", LR_PT_A1, 2, 0x01, DB_MCELL_LOGIC, 1, false, SEL | AGATE},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        lrPackT2Level = k.t2Level;
        uint32_t n = net();
        uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}});
        uint32_t load = block(k.loadType, LR_A | LR_O);
        lrsBlockDontTouch(load, k.loadDontTouch);
        in(load, k.loadPort, n);
        for (int i = 0; i < k.extraNets; i++) in(load, LR_PT_B1 + 2 * i, net());
        out(load, LR_PT_OZ, net());
        if (k.loadHasAz) out(load, LR_PT_AZ, lrGndNet);
        lrFindPackCandidates(d);
        std::multiset<std::pair<uint32_t, uint32_t>> expected;
        if (k.maps & SEL) expected.insert({LR_MAP_SELECT, load});
        if (k.maps & AGATE) expected.insert({LR_MAP_AGATE, load});
        if (k.maps & FGATE) expected.insert({LR_MAP_FGATE, load});
        EXPECT_EQ(mapsFrom(d), expected);
        /* a second search finds the same maps, made once */
        lrFindPackCandidates(d);
        EXPECT_EQ(mapsFrom(d), expected);
    }
}

TEST_F(BlockMerging, DriversThatOfferNothing)
{
    struct Case {
        const char *what;
        std::function<uint32_t(uint32_t n)> driver;
    } cases[] = {
        {"frozen", [&](uint32_t n) {
             uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}});
             lrsBlockDontTouch(d, 0x80);
             return d;
         }},
        {"an embedded block's input buffer", [&](uint32_t n) {
             uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}});
             lrsBlockZebIBuffer(d, 1);
             return d;
         }},
        {"Q2Z on a real net", [&](uint32_t n) {
             return gate(LR_A | LR_Q2, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}, {LR_PT_Q2Z, net()}});
         }},
        {"no main output among several", [&](uint32_t n) {
             return gate(LR_A | LR_Q, {{LR_PT_A1, net()}}, {{LR_PT_QZ, n}, {LR_PT_Q2D, net()}});
         }},
        {"not a logic block", [&](uint32_t n) {
             uint32_t d = block(DB_MCELL_CLOCK, LR_A);
             out(d, LR_PT_AZ, n);
             return d;
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t n = net();
        uint32_t load = gate(LR_N | LR_O, {{LR_PT_A1, n}, {LR_PT_B1, net()}}, {{LR_PT_OZ, net()}});
        k.driver(n);
        candidates();
        EXPECT_FALSE(lrtMapExists(lrfBlockInMap(load)));
    }
    /* Q2Z on a constant net does not keep a driver out */
    uint32_t n = net();
    uint32_t load = gate(LR_N | LR_O, {{LR_PT_A1, n}, {LR_PT_B1, net()}}, {{LR_PT_OZ, net()}});
    uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}, {LR_PT_Q2Z, lrGndNet}});
    lrFindPackCandidates(d);
    EXPECT_EQ(mapsFrom(d).count({LR_MAP_AGATE, load}), 1u);
}

TEST_F(BlockMerging, MapsIntoABlockByType)
{
    uint32_t to = gate(LR_N, {}, {{LR_PT_NZ, net()}});
    std::vector<uint32_t> from;
    auto map = [&](uint32_t type) {
        uint32_t n = net();
        from.push_back(gate(LR_A, {}, {{LR_PT_AZ, n}}));
        return lrNewMap(type, from.back(), to, lrfBlockOutPort(from.back()), in(to, LR_PT_A1, n));
    };
    /* made in this order, listed the other way round */
    uint32_t s1 = map(LR_MAP_SELECT), f1 = map(LR_MAP_FGATE), s2 = map(LR_MAP_SELECT), ff = map(LR_MAP_FF);
    uint32_t s3 = map(LR_MAP_SELECT), f2 = map(LR_MAP_FGATE), a1 = map(LR_MAP_AGATE);
    lrBlockInMaps maps = findBlockInMaps(to);
    EXPECT_EQ(maps.select[0], s3);
    EXPECT_EQ(maps.select[1], s1);
    EXPECT_EQ(maps.fGate, f1);
    EXPECT_EQ(maps.aGate, a1);
    EXPECT_EQ(maps.ff, ff);
    (void)s2;
    (void)f2;

    /* maps from merged blocks are skipped; from a block with F1 on a
       clock, every map but the F-gate one */
    lrsBlockFlags(lroFromBlockOutMap(a1), 0x04);
    uint32_t clk = named("clk");
    dbsNetClock(lrgNetDbNet(clk), 1);
    for (uint32_t m : {s1, f1, ff}) in(lroFromBlockOutMap(m), LR_PT_F1, clk);
    maps = findBlockInMaps(to);
    EXPECT_EQ(maps.aGate, lr0Map);
    EXPECT_EQ(maps.ff, lr0Map);
    EXPECT_EQ(maps.select[0], s3);
    EXPECT_EQ(maps.select[1], s2);
    EXPECT_EQ(maps.fGate, f1);

    lrsMapType(s2, 2);
    EXPECT_EQ(exitText([&] { findBlockInMaps(to); }), "lr: findBlockInMaps: unknown map type");
}

/* Merging keeps the function of every net: the absorbing block computes
   the absorbed block's output on its own gate. */
TEST_F(BlockMerging, OneGateBlockFeedingTwoLoadsIsAbsorbedByOne)
{
    for (bool firstIsCritical : {true, false}) {
        SCOPED_TRACE(firstIsCritical ? "the first load more critical" : "the second load more critical");
        lrClose();
        lrInit();
        uint32_t x1 = net(), x2 = net(), y = net(), n = net(), o1 = net(), o2 = net();
        uint32_t d = gate(LR_A, {{LR_PT_A1, x1}, {LR_PT_A2, x2}}, {{LR_PT_AZ, n}});
        lrsBlockDontTouch(d, 0x40);
        /* o1 = n ? 0 : y on the O mux, o2 = n ? 1 : y on the N mux */
        uint32_t g = lrGndNet;
        uint32_t l1 = gate(LR_A | LR_O | LR_N,
                           {{LR_PT_A1, n}, {LR_PT_B1, y}, {LR_PT_MP, g}, {LR_PT_MS, g}, {LR_PT_D1, g}, {LR_PT_E1, g}},
                           {{LR_PT_OZ, o1}});
        uint32_t l2 = gate(LR_F | LR_N, {{LR_PT_F1, n}, {LR_PT_D1, y}}, {{LR_PT_NZ, o2}});
        std::vector<uint32_t> nets = {n, o1, o2}, ins = {x1, x2, y};
        std::vector<bool> before = values(nets, ins);
        candidates();
        EXPECT_EQ(mapsFrom(d), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_MAP_SELECT, l1},
                                                                              {LR_MAP_AGATE, l1},
                                                                              {LR_MAP_SELECT, l2},
                                                                              {LR_MAP_FGATE, l2}}));
        lrsPortArrival(lrfBlockOutPort(l1), firstIsCritical ? 7.9f : 2.0f);
        lrsPortDeparture(lrfBlockOutPort(l2), 5.0f);

        lrPackOrdered(LR_PACK_PASS2);

        uint32_t winner = firstIsCritical ? l1 : l2, loser = firstIsCritical ? l2 : l1;
        EXPECT_FALSE(blockAlive(d));
        EXPECT_TRUE(lrgBlockFlags(winner) & 0x04);
        EXPECT_FALSE(lrgBlockFlags(loser) & 0x04);
        EXPECT_FALSE(lrtMapExists(lrfBlockInMap(loser))); /* went with the absorbed block */
        EXPECT_EQ(lrgBlockDontTouch(winner), 0x40);
        EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(n)), winner);
        if (firstIsCritical) {
            EXPECT_EQ(lrgBlockUsage(l1), LR_A | LR_O | LR_N);
            EXPECT_EQ(ports(l1), (std::set<std::pair<uint32_t, uint32_t>>{{LR_PT_A1, x1},
                                                                          {LR_PT_A2, x2},
                                                                          {LR_PT_B1, y},
                                                                          {LR_PT_MP, g},
                                                                          {LR_PT_MS, g},
                                                                          {LR_PT_D1, g},
                                                                          {LR_PT_E1, g},
                                                                          {LR_PT_AZ, n},
                                                                          {LR_PT_OZ, o1}}));
        } else {
            /* the A gate became the F gate */
            EXPECT_EQ(lrgBlockUsage(l2), LR_F | LR_N);
            EXPECT_EQ(ports(l2), (std::set<std::pair<uint32_t, uint32_t>>{
                                     {LR_PT_F1, x1}, {LR_PT_F2, x2}, {LR_PT_D1, y}, {LR_PT_FZ, n}, {LR_PT_NZ, o2}}));
        }
        EXPECT_EQ(values(nets, ins), before);
    }
}

/* A block with two one-gate selects is rebuilt as the O multiplexer of its
   cofactors; with one select it is left alone, and pass 2 ignores
   selects. */
TEST_F(BlockMerging, TwoSelectsRebuildTheBlockAsAMux)
{
    for (bool twoSelects : {true, false}) {
        SCOPED_TRACE(twoSelects ? "two selects" : "one select");
        lrClose();
        lrInit();
        uint32_t x1 = net(), x2 = net(), x3 = net(), w = net(), sa = net(), sf = net(), o = net();
        uint32_t a = gate(LR_A, {{LR_PT_A1, x1}, {LR_PT_A3, x2}}, {{LR_PT_AZ, sa}});
        uint32_t f = twoSelects ? gate(LR_F, {{LR_PT_F2, x3}}, {{LR_PT_FZ, sf}}) : lr0Block;
        if (!twoSelects) out(block(DB_MCELL_CLOCK), padOut, sf);
        /* o = sf ? w : (sa & !w), on the N mux */
        uint32_t b = gate(LR_N | LR_F, {{LR_PT_F1, sf}, {LR_PT_D1, sa}, {LR_PT_D2, w}, {LR_PT_E1, w}},
                          {{LR_PT_NZ, o}});
        std::vector<uint32_t> nets = {sa, sf, o}, ins = {x1, x2, x3, w};
        if (!twoSelects) ins = {x1, x2, sf, w};
        std::vector<bool> before = values(nets, ins);
        candidates();
        EXPECT_EQ(lrPackBlock(b, LR_PACK_PASS3), twoSelects);
        if (twoSelects) {
            EXPECT_FALSE(blockAlive(a));
            EXPECT_FALSE(blockAlive(f));
            EXPECT_EQ(lrgBlockUsage(b), 99);
            EXPECT_TRUE(lrgBlockFlags(b) & 0x04);
            EXPECT_EQ(lrgPortType(lrfNetOutPort(o)), LR_PT_OZ);
            EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(o)), b);
            EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(sa)), b);
            EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(sf)), b);
        } else {
            EXPECT_FALSE(lrPackBlock(b, LR_PACK_PASS2));
            EXPECT_TRUE(blockAlive(a));
            EXPECT_EQ(lrgBlockUsage(b), LR_N | LR_F);
        }
        EXPECT_EQ(values(nets, ins), before);
    }
}

/* An N-only block that only feeds a flip-flop moves onto the O mux during
   the search, and the flip-flop rule takes it into the flip-flop's block. */
TEST_F(BlockMerging, NOnlyBlockFeedingAFlipFlopMovesIntoIt)
{
    uint32_t a = net(), c = net(), s = net(), n = net(), q = net(), clk = net();
    uint32_t d = gate(LR_N, {{LR_PT_D1, a}, {LR_PT_E2, c}, {LR_PT_NS, s}}, {{LR_PT_NZ, n}});
    /* the flip-flop stores n through its B pair */
    uint32_t ff = gate(LR_Q | LR_O,
                       {{LR_PT_B1, n}, {LR_PT_MS, lrGndNet}, {LR_PT_MP, lrGndNet}, {LR_PT_OS, lrGndNet},
                        {LR_PT_OP, lrGndNet}, {LR_PT_QC, clk}},
                       {{LR_PT_QZ, q}});
    std::vector<uint32_t> nets = {n, q}, ins = {a, c, s};
    std::vector<bool> before = values(nets, ins);
    candidates();
    EXPECT_EQ(mapsFrom(d), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_MAP_FF, ff}}));
    EXPECT_EQ(lrgBlockUsage(d), LR_O);
    EXPECT_EQ(ports(d), (std::set<std::pair<uint32_t, uint32_t>>{{LR_PT_B1, a},
                                                                 {LR_PT_C2, c},
                                                                 {LR_PT_MS, s},
                                                                 {LR_PT_OP, lrGndNet},
                                                                 {LR_PT_OS, lrGndNet},
                                                                 {LR_PT_OZ, n}}));

    lrPackFlipFlops();

    EXPECT_FALSE(blockAlive(d));
    EXPECT_EQ(lrgBlockUsage(ff), LR_Q | LR_O);
    EXPECT_EQ(ports(ff), (std::set<std::pair<uint32_t, uint32_t>>{{LR_PT_B1, a},
                                                                  {LR_PT_C2, c},
                                                                  {LR_PT_MS, s},
                                                                  {LR_PT_OP, lrGndNet},
                                                                  {LR_PT_OS, lrGndNet},
                                                                  {LR_PT_QC, clk},
                                                                  {LR_PT_OZ, n},
                                                                  {LR_PT_QZ, q}}));
    EXPECT_EQ(values(nets, ins), before);
}

/* A one-gate output that feeds a flip-flop is routed through the O mux
   first; what the output may be depends on the family and the usage. */
TEST_F(BlockMerging, OutputsRoutedOntoOz)
{
    struct Case {
        uint32_t family;
        uint32_t type;
        uint16_t usage;
        bool may;
        const char *assertion; /* of routeOutputToOz where it may not */
    } cases[] = {
        {KX_TARROX_2, LR_PT_AZ, LR_A, true, nullptr},
        {KX_TARROX_2, LR_PT_AZ, LR_A | LR_N, false, "!(lrgBlockUsage(block) & (LR_N | LR_O))"},
        {KX_TARROX_2, LR_PT_FZ, LR_F | LR_N, true, nullptr},
        {KX_TARROX_2, LR_PT_FZ, LR_F | LR_O, false, "!(lrgBlockUsage(block) & LR_O)"},
        {KX_TARROX_1, LR_PT_FZ, LR_F | LR_A, true, nullptr},
        {KX_TARROX_1, LR_PT_FZ, LR_F | LR_N, false, "!(lrgBlockUsage(block) & (LR_O | LR_N))"},
        {KX_ORLEND1, LR_PT_FZ, LR_F, true, nullptr},
        {KX_TARROX_4, LR_PT_NZ, LR_N | LR_F, true, nullptr},
        {KX_TARROX_2, LR_PT_NZ, LR_N | LR_O, false, "!(lrgBlockUsage(block) & LR_O)"},
        {KX_ORLEND1, LR_PT_NZ, LR_N | LR_F, true, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "family " << k.family << ", port " << k.type << ", usage " << k.usage);
        lrClose();
        lrInit();
        family(k.family);
        uint32_t x = net(), y = net(), z = net(), o = net();
        uint32_t b = block(DB_MCELL_LOGIC, k.usage);
        if (k.usage & LR_A) in(b, LR_PT_A1, x);
        if (k.usage & LR_F) in(b, LR_PT_F1, y);
        if (k.usage & LR_N) {
            in(b, LR_PT_D1, x);
            in(b, LR_PT_E1, z);
        }
        uint32_t port = out(b, k.type, o);
        EXPECT_EQ(lrtOutputMayFeedFf(b, k.type), k.may);
        EXPECT_TRUE(lrtOutputMayFeedFf(b, LR_PT_OZ));
        if (!k.may) {
            std::string text = exitText([&] { routeOutputToOz(b, port); });
            EXPECT_EQ(text.rfind("Assertion failed in file lr\\lrpk on line ", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with(std::string(": ") + k.assertion)) << text;
            continue;
        }
        std::vector<bool> before = values({o}, {x, y, z});
        routeOutputToOz(b, port);
        uint32_t oz = lrfNetOutPort(o);
        EXPECT_EQ(lrgPortType(oz), LR_PT_OZ);
        EXPECT_EQ(lroBlockOutPort(oz), b);
        EXPECT_TRUE(lrgBlockUsage(b) & LR_O);
        EXPECT_EQ(values({o}, {x, y, z}), before);
    }
    uint32_t b = gate(LR_Q, {}, {{LR_PT_QZ, net()}});
    EXPECT_FALSE(lrtOutputMayFeedFf(b, LR_PT_QZ));
    EXPECT_EQ(exitText([&] { routeOutputToOz(b, lrfBlockOutPort(b)); }), "lr: routeOutputToOz: unknown port type");
    uint32_t frozen = gate(LR_A, {}, {{LR_PT_AZ, net()}});
    lrsBlockDontTouch(frozen, 0x80);
    EXPECT_LR_ASSERT(routeOutputToOz(frozen, lrfBlockOutPort(frozen)), "!lrtBlockDontTouchFrozen(block)");
    EXPECT_LR_ASSERT(routeOutputToOz(b, lr0Port), "lrtPortExists(port)");
}

/* A flip-flop whose A and F gates both only buffer one driver's net: the
   driver becomes the A gate, and the F-gate map goes with it. */
TEST_F(BlockMerging, FlipFlopTakesAMapOnlyWhileItIsThere)
{
    uint32_t x = net(), n = net(), q = net(), clk = net();
    uint32_t d = gate(LR_F, {{LR_PT_F1, x}}, {{LR_PT_FZ, n}});
    uint32_t ff = gate(LR_Q | LR_A | LR_F | LR_O, {{LR_PT_A1, n}, {LR_PT_F1, n}, {LR_PT_QC, clk}},
                       {{LR_PT_QZ, q}});
    candidates();
    EXPECT_EQ(mapsFrom(d), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_MAP_AGATE, ff}, {LR_MAP_FGATE, ff}}));
    EXPECT_TRUE(lrPackBlock(ff, LR_PACK_PASS3));
    EXPECT_FALSE(blockAlive(d));
    EXPECT_EQ(ports(ff), (std::set<std::pair<uint32_t, uint32_t>>{
                             {LR_PT_A1, x}, {LR_PT_F1, n}, {LR_PT_QC, clk}, {LR_PT_AZ, n}, {LR_PT_QZ, q}}));
    EXPECT_FALSE(lrtMapExists(lrfBlockInMap(ff)));
}

/* The ordered pass asks the host between nets and leaves through the
   innermost error frame on a cancel. */
TEST_F(BlockMerging, CancelLeavesThroughTheErrorFrame)
{
    uint32_t n = net();
    uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}});
    uint32_t l = gate(LR_A | LR_O, {{LR_PT_A1, n}, {LR_PT_B1, net()}}, {{LR_PT_OZ, net()}});
    candidates();
    hkHookTable.checkAbort = lrPackTestCancel;
    bool finished = utProtect(__FILE__, __LINE__, [&] { lrPackOrdered(LR_PACK_PASS2); });
    EXPECT_FALSE(finished);
    EXPECT_EQ(utAbortFlag, 1u);
    EXPECT_TRUE(blockAlive(d)); /* nothing packed */
    EXPECT_FALSE(lrgBlockFlags(l) & 0x04);
}

/* With t2Level, a gate that shares its block with the muxes moves into a
   block of its own that drives the muxes' selects. */
TEST_F(BlockMerging, SelectSplitMovesTheGatesOut)
{
    uint32_t x = net(), y = net(), b1 = net(), c1 = net(), d1 = net(), e1 = net(), o = net();
    uint32_t b = gate(99, {{LR_PT_A1, x}, {LR_PT_F2, y}, {LR_PT_B1, b1}, {LR_PT_C1, c1}, {LR_PT_D1, d1}, {LR_PT_E1, e1}},
                      {{LR_PT_OZ, o}});
    std::vector<uint32_t> ins = {x, y, b1, c1, d1, e1};
    std::vector<bool> before = values({o}, ins);
    size_t blocks = 0;
    for (uint32_t k = lrPT_.BlockFirst; lrtBlockExists(k); k = lrnBlock_(k)) blocks++;

    lrSplitSelects(b);

    EXPECT_EQ(lrgBlockUsage(b), LR_O | LR_N);
    uint32_t aNet = lroNetPort(lrqPortBlockType(b, LR_PT_OS));
    uint32_t fNet = lroNetPort(lrqPortBlockType(b, LR_PT_NS));
    ASSERT_TRUE(lrtNetExists(aNet));
    ASSERT_TRUE(lrtNetExists(fNet));
    uint32_t aBlock = lroBlockOutPort(lrfNetOutPort(aNet)), fBlock = lroBlockOutPort(lrfNetOutPort(fNet));
    EXPECT_EQ(lrgBlockUsage(aBlock), LR_A);
    EXPECT_EQ(lrgBlockUsage(fBlock), LR_F);
    EXPECT_EQ(ports(b), (std::set<std::pair<uint32_t, uint32_t>>{{LR_PT_B1, b1},
                                                                 {LR_PT_C1, c1},
                                                                 {LR_PT_D1, d1},
                                                                 {LR_PT_E1, e1},
                                                                 {LR_PT_OP, lrGndNet},
                                                                 {LR_PT_OS, aNet},
                                                                 {LR_PT_NP, lrGndNet},
                                                                 {LR_PT_NS, fNet},
                                                                 {LR_PT_MP, lrGndNet},
                                                                 {LR_PT_MS, fNet},
                                                                 {LR_PT_OZ, o}}));
    size_t now = 0;
    for (uint32_t k = lrPT_.BlockFirst; lrtBlockExists(k); k = lrnBlock_(k)) now++;
    EXPECT_EQ(now, blocks + 2);
    EXPECT_EQ(values({o}, ins), before);

    /* a gate without inputs leaves the VCC net on the select; a block
       whose O mux has its own selects keeps its A gate */
    uint32_t g = gate(LR_F | LR_N, {{LR_PT_D1, d1}, {LR_PT_E1, e1}}, {{LR_PT_NZ, net()}});
    lrSplitSelects(g);
    EXPECT_EQ(lrgBlockUsage(g), LR_N);
    EXPECT_EQ(lroNetPort(lrqPortBlockType(g, LR_PT_NS)), lrVccNet);
    uint32_t h = gate(LR_A | LR_O, {{LR_PT_A1, x}, {LR_PT_OS, y}}, {{LR_PT_OZ, net()}});
    lrSplitSelects(h);
    EXPECT_EQ(lrgBlockUsage(h), LR_A | LR_O);
}

TEST_F(BlockMerging, BlockPortRemovals)
{
    uint32_t b = gate(LR_A | LR_F | LR_Q, {{LR_PT_A1, net()}, {LR_PT_A6, net()}, {LR_PT_F1, net()}, {LR_PT_QC, net()}},
                      {{LR_PT_AZ, net()}, {LR_PT_QZ, net()}});
    lrRemoveInPortsByUsageMask(b, LR_A | LR_Q);
    std::set<uint32_t> types;
    for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) types.insert(lrgPortType(p));
    EXPECT_EQ(types, (std::set<uint32_t>{LR_PT_F1}));
    EXPECT_TRUE(lrtPortExists(lrfBlockOutPort(b)));
    lrDestroyBlockPorts(b);
    EXPECT_FALSE(lrtPortExists(lrfBlockInPort(b)));
    EXPECT_FALSE(lrtPortExists(lrfBlockOutPort(b)));
}

/* The whole pass on a small network fed by pads: a one-gate block merged
   into its load's A gate (or, with t2Level, left alone and the load's A
   gate split out onto its O select), an N-only block moved into the
   flip-flop it feeds; no maps or timing arcs are left and every net keeps
   its function. */
TEST_F(BlockMerging, WholePass)
{
    for (int32_t t2Level : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "t2Level " << t2Level);
        lrClose();
        lrInit();
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "t2Level", t2Level);
        uint32_t x1 = net(), x2 = net(), y = net(), a = net(), c = net(), s = net(), clk = net();
        for (uint32_t n : {x1, x2, y, a, c, s, clk}) source(n);
        uint32_t n = net(), o1 = net(), m = net(), q = net(), g = lrGndNet;
        uint32_t d = gate(LR_A, {{LR_PT_A1, x1}, {LR_PT_A2, x2}}, {{LR_PT_AZ, n}});
        uint32_t l1 = gate(LR_A | LR_O | LR_N,
                           {{LR_PT_A1, n}, {LR_PT_B1, y}, {LR_PT_MP, g}, {LR_PT_MS, g}, {LR_PT_D1, y}, {LR_PT_E1, g}},
                           {{LR_PT_OZ, o1}});
        gate(LR_N, {{LR_PT_D1, a}, {LR_PT_E2, c}, {LR_PT_NS, s}}, {{LR_PT_NZ, m}});
        uint32_t ff = gate(LR_Q | LR_O,
                           {{LR_PT_B1, m}, {LR_PT_MS, g}, {LR_PT_MP, g}, {LR_PT_OS, g}, {LR_PT_OP, g}, {LR_PT_QC, clk}},
                           {{LR_PT_QZ, q}});
        for (uint32_t k : {o1, q, n}) sink(k);
        std::vector<uint32_t> nets = {n, o1, m, q}, ins = {x1, x2, y, a, c, s};
        std::vector<bool> before = values(nets, ins);

        lrPack();

        EXPECT_EQ(lrPackT2Level, t2Level);
        /* the N-only block is gone: its inputs are the flip-flop's */
        EXPECT_EQ(lroBlockInPort(lrfNetInPort(a)), ff);
        EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(m)), ff);
        EXPECT_EQ(lrgBlockUsage(ff), LR_Q | LR_O);
        if (t2Level == 0) {
            EXPECT_FALSE(blockAlive(d));
            EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(n)), l1);
        } else {
            EXPECT_TRUE(blockAlive(d));
            EXPECT_EQ(lrgBlockUsage(l1), LR_O | LR_N);
            uint32_t os = lroNetPort(lrqPortBlockType(l1, LR_PT_OS));
            EXPECT_EQ(lrgBlockUsage(lroBlockOutPort(lrfNetOutPort(os))), LR_A);
            EXPECT_EQ(lroNetPort(lrqPortBlockType(l1, LR_PT_OP)), lrGndNet);
        }
        EXPECT_FALSE(lrtMapExists(lrPT_.MapFirst));
        EXPECT_FALSE(lrtTrailExists(lrPT_.TrailFirst));
        for (uint32_t k : nets) EXPECT_TRUE(lrtEquExists(lrfNetEqu(k)));
        EXPECT_EQ(values(nets, ins), before);
    }
}

/* In a firm embedded-block design, a fixed logic block whose cell lies in
   the blank zone is neither offered nor packed; each condition matters. */
TEST_F(BlockMerging, BlankZoneBlocksStayAsTheyAre)
{
    uint16_t dbCell = dbBuildCell("lc0", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    enum { NONE, NO_DESIGN_MODE, NOT_IN_CELL, NOT_FIXED, NO_DB_CELL, OUTSIDE_ZONE };
    for (int missing : {NONE, NO_DESIGN_MODE, NOT_IN_CELL, NOT_FIXED, NO_DB_CELL, OUTSIDE_ZONE}) {
        SCOPED_TRACE(testing::Message() << "condition missing: " << missing);
        lrClose();
        lrInit();
        dbsPartIsFirmZeb(dbPart, 1);
        dbsRootDesignMode(dbRoot, missing != NO_DESIGN_MODE);
        dbsCellBlankZone(dbCell, missing != OUTSIDE_ZONE);
        uint32_t n = net(), x = net();
        uint32_t d = gate(LR_A, {{LR_PT_A1, x}}, {{LR_PT_AZ, n}});
        uint32_t load = gate(LR_A | LR_O, {{LR_PT_A1, n}, {LR_PT_B1, net()}}, {{LR_PT_OZ, net()}});
        uint16_t cell = lrNewCell(DB_MCELL_LOGIC);
        if (missing != NO_DB_CELL) lrsCellDbCell(cell, dbCell);
        for (uint32_t b : {d, load}) {
            if (missing != NOT_IN_CELL) lrInsertCellBlock(cell, b);
            if (missing != NOT_FIXED) lrsBlockFlags(b, 0x02);
        }
        bool blank = missing == NONE;
        EXPECT_EQ(lrtBlankZoneBlock(d), blank);
        lrFindPackCandidates(d);
        EXPECT_EQ(mapsFrom(d).empty(), blank);
        /* a blank-zone load is not packed by the maps it has */
        lrNewMap(LR_MAP_AGATE, d, load, lrfBlockOutPort(d), lrqPortBlockType(load, LR_PT_A1));
        EXPECT_EQ(lrPackBlock(load, LR_PACK_PASS2), !blank);
        dbsPartIsFirmZeb(dbPart, 0);
        dbsRootDesignMode(dbRoot, 0);
        dbsCellBlankZone(dbCell, 0);
    }
    /* a block using the second flip-flop is not packed either */
    uint32_t n = net();
    uint32_t d = gate(LR_A, {{LR_PT_A1, net()}}, {{LR_PT_AZ, n}});
    uint32_t q2 = gate(LR_A | LR_Q2, {{LR_PT_A1, n}}, {{LR_PT_Q2Z, lrGndNet}});
    lrFindPackCandidates(d);
    ASSERT_EQ(mapsFrom(d).count({LR_MAP_AGATE, q2}), 1u);
    EXPECT_FALSE(lrPackBlock(q2, LR_PACK_PASS2));
}

/* A flip-flop storing one driver's net whose A gate only buffers a second
   driver's net takes both: the first into its O mux, the second as its A
   gate, the A input removed once. */
TEST_F(BlockMerging, FlipFlopTakesItsLogicAndThenAGate)
{
    uint32_t a = net(), c = net(), s = net(), x = net(), dn = net(), e = net(), q = net(), clk = net();
    uint32_t d = gate(LR_N, {{LR_PT_D1, a}, {LR_PT_E2, c}, {LR_PT_NS, s}}, {{LR_PT_NZ, dn}});
    uint32_t g = gate(LR_A, {{LR_PT_A3, x}}, {{LR_PT_AZ, e}});
    /* q = e ? dn : dn */
    uint32_t ff = gate(LR_Q | LR_A | LR_O | LR_N, {{LR_PT_A1, e}, {LR_PT_C1, dn}, {LR_PT_E1, dn}, {LR_PT_QC, clk}},
                       {{LR_PT_QZ, q}});
    in(block(DB_MCELL_ZEBXOUT), padIn, e);
    std::vector<uint32_t> nets = {dn, e, q}, ins = {a, c, s, x};
    std::vector<bool> before = values(nets, ins);
    candidates();
    ASSERT_EQ(mapsFrom(d), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_MAP_FF, ff}}));
    ASSERT_EQ(mapsFrom(g), (std::multiset<std::pair<uint32_t, uint32_t>>{{LR_MAP_AGATE, ff}}));

    EXPECT_TRUE(lrPackBlock(ff, LR_PACK_PASS2));

    EXPECT_EQ(ports(ff), (std::set<std::pair<uint32_t, uint32_t>>{{LR_PT_A3, x},
                                                                  {LR_PT_B1, a},
                                                                  {LR_PT_C2, c},
                                                                  {LR_PT_MS, s},
                                                                  {LR_PT_OP, lrGndNet},
                                                                  {LR_PT_OS, lrGndNet},
                                                                  {LR_PT_QC, clk},
                                                                  {LR_PT_AZ, e},
                                                                  {LR_PT_OZ, dn},
                                                                  {LR_PT_QZ, q}}));
    EXPECT_EQ(values(nets, ins), before);
    /* the store is sound: new ports take released records one by one */
    std::set<uint32_t> fresh;
    for (int i = 0; i < 8; i++) EXPECT_TRUE(fresh.insert(lrNewPort(ff, LR_PT_F1, 0xFFFFFFFFu)).second);
}
