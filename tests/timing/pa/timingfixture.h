/*
** timingfixture.h -- the shared timing fixture: a small timed design on
** FNX6A10, built over the routed fixture (tests/chipdb/db/routedfixture.h) and
** its device, for the path analyzer and the timing reports.
**
** Beside the routed fixture's design it builds a fragment netlist of its
** own (made the pre-pack netlist) from primitive blocks:
**
**   GATE (prim 0): inputs of types 1 (unate 2), 2 (unate 1), 3 to 6
**                  (unate 2), output 7
**   MUX  (prim 2): data 16, 18 (unate 2), 17, 19 (unate 1), select 20
**                  (unate 0: the bias follows the tie-offs), output 21
**   BUF  (prim 3): input 24 (unate 0), output 25
**   INV  (prim 4): input 26 (unate 1), output 27
**   DFF  (prim 5): data 28, clock 29 (unate 2), output 30
**   PAD  (prim 6): output 31
**
** and joins the instances to design cells and nets:
**
**   pads     CLK0.IP -> ck1, IO1.IP -> a, IO2.IP -> b, IO3.IP -> ck2
**   R1       L1_1 DFF: QD x, QC ck1, QZ r1      (clock ck1)
**   R2       L1_2 DFF: QD y, QC ck2, QZ r2      (clock ck2)
**   G1       L1_1 GATE: A1 a (type 1), A2 b (type 2), AZ x
**   chain    L1_2 BUF: B1 a -> internal i1; BUF: i1 -> OZ z
**   M1       L2_1 MUX: F1 r1, F2 GND, F3 z, F4 GND, F5 b (select), FZ y
**   M2       L2_2 MUX: F1 r2, F3 a, F5 VCC (select tied), FZ n
**   M3       L2_2 MUX: A1 b, A2 VCC, A3 GND, A4 a, A5 r1, AZ k
**            (both data halves tied: k is constant)
**   loop     L2_1 GATE: A1 a, A3 w, AZ p; INV: B2 p -> NZ w
**
** with the chip database's timing arcs each pair needs, a clock-to-out
** trail QC -> QZ (RR 0.2/0.4, RF 0.25/0.45 min/max), the root's
** DelayFactor 1 and EndType from fwSetNetEndTypes.  The slot stub
** timingWriteDelays writes each netlist input's Delay record from
** timingDelays per mode (every input not listed has none).  The 2^k
** structure (timingBuildLattice) is made of trails directly, after a run.
** Tests derive from TimingTest (the fixture built) or TimingRunTest (and
** the path analyzer run on it).
*/
#ifndef TESTS_PA_TIMINGFIXTURE_H
#define TESTS_PA_TIMINGFIXTURE_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "buildpaths.h"
#include "db/routedfixture.h"
#include "db/dbclasses.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/parun.h"
#include "testsupport.h"

/* Delays of one netlist input per mode: RR, RF, FR, FF cell delays, then
   the rise and fall net delays. */
struct TimingPortDelay {
    uint32_t port;
    float v[2][6];
};

struct TimingFixture {
    RoutedFixture routed;
    uint16_t netlist;
    uint16_t blkGate, blkMux, blkBuf, blkInv, blkDff, blkPad;
    /* design nets */
    uint32_t a, b, ck1, ck2, x, y, z, r1, r2, n, k, p, w;
    /* netlist inputs (design master port in brackets) */
    uint32_t r1D, r1C, r2D, r2C;           /* [QD], [QC] of R1, R2 */
    uint32_t g1A, g1B;                     /* G1 [A1], [A2] */
    uint32_t chainIn, chainMid;            /* chain [B1], and the input on i1 */
    uint32_t m1R1, m1Z, m1S;               /* M1 [F1], [F3], [F5] */
    uint32_t m2R2, m2A;                    /* M2 [F1], [F3] */
    uint32_t m3B, m3A, m3R1;               /* M3 [A1], [A4], [A5] */
    uint32_t g2A, g2W, invP;               /* loop [A1], [A3], INV [B2] */
};

/* The delays the stub writes; tests may change them before a run. */
inline std::vector<TimingPortDelay> &timingDelays()
{
    static std::vector<TimingPortDelay> table;
    return table;
}

/* The stub in the netlist-delay slot: the table's values of the mode. */
inline void timingWriteDelays(uint16_t, uint8_t mode)
{
    for (const TimingPortDelay &d : timingDelays()) {
        uint32_t rec = dbfNLPortDelay(d.port);
        if (!dbtDelayExists(rec)) {
            rec = dbcDelay();
            dbiNLPortDelay(d.port, rec);
        }
        const float *v = d.v[mode ? 1 : 0];
        dbsDelayRRCellDelay(rec, v[0]);
        dbsDelayRFCellDelay(rec, v[1]);
        dbsDelayFRCellDelay(rec, v[2]);
        dbsDelayFFCellDelay(rec, v[3]);
        dbsDelayRiseNetDelay(rec, v[4]);
        dbsDelayFallNetDelay(rec, v[5]);
    }
}

/* One delay row with the pattern b, b+0.01, b+0.02, b+0.03 and net delays
   0.005/0.006 (min) and 0.007/0.008 (max). */
inline TimingPortDelay timingPattern(uint32_t port, float minBase, float maxBase)
{
    return {port,
            {{minBase, minBase + 0.01f, minBase + 0.02f, minBase + 0.03f, 0.005f, 0.006f},
             {maxBase, maxBase + 0.01f, maxBase + 0.02f, maxBase + 0.03f, 0.007f, 0.008f}}};
}

inline uint16_t timingBlock(uint16_t netlist, uint32_t prim)
{
    uint16_t b = dbcNLBlock();
    dbsNLBlockType(b, 1);
    dbsNLBlockPrimType(b, prim);
    dbiNetlistNLBlock(netlist, b);
    return b;
}

inline uint16_t timingMNLPort(uint16_t block, uint32_t type, uint32_t unate, uint32_t direction)
{
    uint16_t m = dbcMNLPort();
    dbsMNLPortType(m, type);
    dbsMNLPortUnate(m, unate);
    dbsMNLPortDirection(m, direction);
    dbiNLBlockMNLPort(block, m);
    return m;
}

/* The block's master netlist port of the type. */
inline uint16_t timingBlockPort(uint16_t block, uint32_t type)
{
    for (uint16_t m = dbfNLBlockMNLPort(block); m != db0MNLPort; m = dbnNLBlockMNLPort(m))
        if (dbgMNLPortType(m) == type) return m;
    return db0MNLPort;
}

/* One pin of an instance: the netlist type, the design master port by
   name (nullptr: an internal port), the netlist net. */
struct TimingPin {
    uint32_t type;
    const char *mport;
    uint32_t nlNet;
};

/*
** An instance of the block on the cell; every pin with a design master
** port also joins the cell's port to the design net of its netlist net.
** The netlist ports in pin order.
*/
inline std::vector<uint32_t> timingInst(uint16_t block, const char *cellName, std::initializer_list<TimingPin> pins)
{
    uint16_t cell = dbqCellName(cellName);
    uint32_t inst = dbcNLInst();
    dbsNLInstType(inst, 1);
    dbsNLInstCell(inst, cell);
    dbiNLBlockNLInst(block, inst);
    std::vector<uint32_t> ports;
    for (const TimingPin &p : pins) {
        uint16_t mport = p.mport ? dbqMportMcellName(dboMcellCell(cell), p.mport) : db0Mport;
        ports.push_back(dbBuildNLPort(timingBlockPort(block, p.type), inst, p.nlNet, mport));
        uint32_t net = dbqNetNLNet(p.nlNet);
        if (mport == db0Mport || !dbtNetExists(net)) continue;
        uint32_t port = dbqCellMportPort(cell, mport);
        if (port == db0Port) continue;
        if (dbtNetExists(dboNetPort(port))) dbrNetPort(dboNetPort(port), port);
        dbiNetPort(net, port);
    }
    return ports;
}

inline bool timingBuildFixture(TimingFixture *t, const char *dataFolder, std::string *why)
{
    *t = TimingFixture{};
    if (!routedBuildFixture(&t->routed, dataFolder, why)) return false;
    const RoutedFixture &r = t->routed;
    dbsRootDelayFactor(dbRoot, 1.0f);

    /* design nets of the timed design */
    const std::pair<uint32_t TimingFixture::*, const char *> nets[] = {
        {&TimingFixture::a, "a"},   {&TimingFixture::b, "b"},   {&TimingFixture::ck1, "ck1"},
        {&TimingFixture::ck2, "ck2"}, {&TimingFixture::x, "x"},   {&TimingFixture::y, "y"},
        {&TimingFixture::z, "z"},   {&TimingFixture::r1, "r1"}, {&TimingFixture::r2, "r2"},
        {&TimingFixture::n, "n"},   {&TimingFixture::k, "k"},   {&TimingFixture::p, "p"},
        {&TimingFixture::w, "w"}};
    for (const auto &net : nets) t->*net.first = dbBuildNet(net.second);
    for (uint32_t pad : {t->a, t->b, t->ck2}) dbsNetDirection(pad, 1);

    /* the timing arcs of the master cells the instances use */
    uint16_t qc = routedMport("LOGIC", "QC"), qz = routedMport("LOGIC", "QZ");
    uint32_t clockTrail = dbqTrailStartStop(qc, qz);
    if (clockTrail == db0Trail) clockTrail = dbBuildTrail(qc, qz, 2, 0.5f, 0.55f);
    dbsTrailRRmin(clockTrail, 0.2f);
    dbsTrailRFmin(clockTrail, 0.25f);
    dbsTrailRRmax(clockTrail, 0.4f);
    dbsTrailRFmax(clockTrail, 0.45f);
    const char *arcs[][2] = {{"QD", "QZ"}, {"A3", "AZ"}, {"A4", "AZ"}, {"A5", "AZ"}, {"B1", "OZ"},
                             {"F1", "FZ"}, {"F2", "FZ"}, {"F3", "FZ"}, {"F4", "FZ"}, {"F5", "FZ"},
                             {"B2", "NZ"}};
    for (const auto &arc : arcs) {
        uint16_t from = routedMport("LOGIC", arc[0]), to = routedMport("LOGIC", arc[1]);
        if (from == db0Mport || to == db0Mport) {
            *why = std::string("the logic cell lacks ") + arc[0] + " or " + arc[1];
            return false;
        }
        if (dbqTrailStartStop(from, to) == db0Trail) dbBuildTrail(from, to, 2, 0.1f, 0.1f);
    }

    /* the netlist: a netlist net for every design net */
    t->netlist = dbcNetlist();
    dbFragPrePackNetlist = t->netlist;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        uint32_t nl = dbBuildNLNet(dbSymText(dbgNetNameSym(net)), t->netlist, dboSignalNet(net));
        if (net == r.vcc) dbsNetlistNetVcc(t->netlist, nl);
        if (net == r.gnd) dbsNetlistNetGnd(t->netlist, nl);
    }
    auto nl = [&](uint32_t net) { return dbqNLNetNetlistNet(t->netlist, net); };
    uint32_t vcc = nl(r.vcc), gnd = nl(r.gnd);
    uint32_t i1 = dbBuildNLNet("i1", t->netlist, dbcSignal());

    /* the primitive blocks: (prim, then type, unate, direction per port) */
    struct BlockRow {
        uint16_t TimingFixture::*block;
        uint32_t prim;
        std::vector<std::array<uint32_t, 3>> ports;
    };
    const BlockRow blocks[] = {
        {&TimingFixture::blkGate, 0, {{1, 2, 1}, {2, 1, 1}, {3, 2, 1}, {4, 2, 1}, {5, 2, 1}, {6, 2, 1}, {7, 0, 2}}},
        {&TimingFixture::blkMux, 2, {{16, 2, 1}, {17, 1, 1}, {18, 2, 1}, {19, 1, 1}, {20, 0, 1}, {21, 0, 2}}},
        {&TimingFixture::blkBuf, 3, {{24, 0, 1}, {25, 0, 2}}},
        {&TimingFixture::blkInv, 4, {{26, 1, 1}, {27, 0, 2}}},
        {&TimingFixture::blkDff, 5, {{28, 2, 1}, {29, 2, 1}, {30, 0, 2}}},
        {&TimingFixture::blkPad, 6, {{31, 0, 2}}},
    };
    for (const BlockRow &row : blocks) {
        t->*row.block = timingBlock(t->netlist, row.prim);
        for (const auto &port : row.ports) timingMNLPort(t->*row.block, port[0], port[1], port[2]);
    }

    timingInst(t->blkPad, "CLK0", {{31, "IP", nl(t->ck1)}});
    timingInst(t->blkPad, "IO1", {{31, "IP", nl(t->a)}});
    timingInst(t->blkPad, "IO2", {{31, "IP", nl(t->b)}});
    timingInst(t->blkPad, "IO3", {{31, "IP", nl(t->ck2)}});
    std::vector<uint32_t> v;
    v = timingInst(t->blkDff, "L1_1", {{28, "QD", nl(t->x)}, {29, "QC", nl(t->ck1)}, {30, "QZ", nl(t->r1)}});
    t->r1D = v[0];
    t->r1C = v[1];
    v = timingInst(t->blkDff, "L1_2", {{28, "QD", nl(t->y)}, {29, "QC", nl(t->ck2)}, {30, "QZ", nl(t->r2)}});
    t->r2D = v[0];
    t->r2C = v[1];
    v = timingInst(t->blkGate, "L1_1", {{1, "A1", nl(t->a)}, {2, "A2", nl(t->b)}, {7, "AZ", nl(t->x)}});
    t->g1A = v[0];
    t->g1B = v[1];
    v = timingInst(t->blkBuf, "L1_2", {{24, "B1", nl(t->a)}, {25, nullptr, i1}});
    t->chainIn = v[0];
    v = timingInst(t->blkBuf, "L1_2", {{24, nullptr, i1}, {25, "OZ", nl(t->z)}});
    t->chainMid = v[0];
    v = timingInst(t->blkMux, "L2_1",
                   {{16, "F1", nl(t->r1)}, {17, "F2", gnd}, {18, "F3", nl(t->z)}, {19, "F4", gnd},
                    {20, "F5", nl(t->b)}, {21, "FZ", nl(t->y)}});
    t->m1R1 = v[0];
    t->m1Z = v[2];
    t->m1S = v[4];
    v = timingInst(t->blkMux, "L2_2", {{16, "F1", nl(t->r2)}, {18, "F3", nl(t->a)}, {20, "F5", vcc}, {21, "FZ", nl(t->n)}});
    t->m2R2 = v[0];
    t->m2A = v[1];
    v = timingInst(t->blkMux, "L2_2",
                   {{16, "A1", nl(t->b)}, {17, "A2", vcc}, {18, "A3", gnd}, {19, "A4", nl(t->a)},
                    {20, "A5", nl(t->r1)}, {21, "AZ", nl(t->k)}});
    t->m3B = v[0];
    t->m3A = v[3];
    t->m3R1 = v[4];
    v = timingInst(t->blkGate, "L2_1", {{1, "A1", nl(t->a)}, {3, "A3", nl(t->w)}, {7, "AZ", nl(t->p)}});
    t->g2A = v[0];
    t->g2W = v[1];
    v = timingInst(t->blkInv, "L2_1", {{26, "B2", nl(t->p)}, {27, "NZ", nl(t->w)}});
    t->invP = v[0];

    /* the stub's delays: the chain's two levels, the rest by pattern */
    std::vector<TimingPortDelay> &d = timingDelays();
    d.clear();
    d.push_back({t->chainMid, {{0.10f, 0.11f, 0.12f, 0.13f, 0.01f, 0.02f}, {0.20f, 0.21f, 0.22f, 0.23f, 0.03f, 0.04f}}});
    d.push_back({t->chainIn, {{0.30f, 0.35f, 0.32f, 0.31f, 0.05f, 0.06f}, {0.40f, 0.45f, 0.42f, 0.41f, 0.07f, 0.08f}}});
    d.push_back(timingPattern(t->r1D, 0.50f, 0.60f));
    d.push_back(timingPattern(t->r1C, 0.20f, 0.30f));
    d.push_back(timingPattern(t->r2D, 0.52f, 0.62f));
    d.push_back(timingPattern(t->r2C, 0.22f, 0.32f));
    d.push_back(timingPattern(t->g1A, 0.10f, 0.15f));
    /* a negative max rise-fall delay: that combination is dropped */
    d.push_back({t->g1B, {{0.11f, 0.12f, 0.13f, 0.14f, 0.005f, 0.006f}, {0.16f, -0.1f, 0.18f, 0.19f, 0.007f, 0.008f}}});
    d.push_back(timingPattern(t->m1R1, 0.12f, 0.17f));
    d.push_back(timingPattern(t->m1Z, 0.13f, 0.18f));
    d.push_back(timingPattern(t->m1S, 0.14f, 0.19f));
    /* every min delay negative: the arc a -> n exists in the max pass only */
    d.push_back({t->m2A, {{-0.1f, -0.1f, -0.1f, -0.1f, 0.005f, 0.006f}, {0.20f, 0.21f, 0.22f, 0.23f, 0.007f, 0.008f}}});
    d.push_back(timingPattern(t->m2R2, 0.21f, 0.22f));
    d.push_back(timingPattern(t->m3B, 0.1f, 0.2f));
    d.push_back(timingPattern(t->m3A, 0.1f, 0.2f));
    d.push_back(timingPattern(t->m3R1, 0.1f, 0.2f));
    d.push_back(timingPattern(t->g2A, 0.05f, 0.07f));
    d.push_back(timingPattern(t->g2W, 0.06f, 0.08f));
    d.push_back(timingPattern(t->invP, 0.04f, 0.09f));
    paNetlistDelaysFn = timingWriteDelays;

    fwSetNetEndTypes();
    return true;
}

/*
** The 2^k structure, made of trails after a run: nets s0 .. sk, and per
** stage i two nets u_i, v_i with trails s_i -> u_i, s_i -> v_i,
** u_i -> s_i+1, v_i -> s_i+1 of RR and FF delay d in both passes (RF and
** FR undefined): 2^k paths from s0 to sk, each of delay 2 k d.  With a
** step, s_i -> v_i takes d + step 2^i and the paths' delays are 2 k d +
** step m for m = 0 .. 2^k - 1, each once.
*/
struct TimingLattice {
    uint32_t start, stop;
    std::vector<uint32_t> nets;
};

inline uint32_t timingLatticeTrail(uint32_t pre, uint32_t post, float d)
{
    uint32_t t = pacTrail();
    pasTrailMinRiseRise(t, d);
    pasTrailMinFallFall(t, d);
    pasTrailMaxRiseRise(t, d);
    pasTrailMaxFallFall(t, d);
    pasTrailMinRiseFall(t, PAUNDEF);
    pasTrailMinFallRise(t, PAUNDEF);
    pasTrailMaxRiseFall(t, PAUNDEF);
    pasTrailMaxFallRise(t, PAUNDEF);
    paiNetPostTrail(pre, t);
    paiNetPreTrail(post, t);
    return t;
}

inline TimingLattice timingBuildLattice(unsigned k, float d, float step = 0.0f)
{
    TimingLattice l;
    char name[32];
    uint32_t s = dbBuildNet("s0");
    l.start = s;
    l.nets.push_back(s);
    for (unsigned i = 0; i < k; i++) {
        utSnprintf(name, sizeof name, "u%u", i);
        uint32_t u = dbBuildNet(name);
        utSnprintf(name, sizeof name, "v%u", i);
        uint32_t v = dbBuildNet(name);
        utSnprintf(name, sizeof name, "s%u", i + 1);
        uint32_t next = dbBuildNet(name);
        timingLatticeTrail(s, u, d);
        timingLatticeTrail(s, v, d + step * (float)(1u << i));
        timingLatticeTrail(u, next, d);
        timingLatticeTrail(v, next, d);
        l.nets.insert(l.nets.end(), {u, v, next});
        s = next;
    }
    l.stop = s;
    return l;
}

/*
** A test on the fixture: built in SetUp (a failure to build is fatal),
** the module closed, the slot's default put back and the chip database
** stopped in TearDown.
*/
class TimingTest : public ::testing::Test {
protected:
    TimingFixture t;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(timingBuildFixture(&t, FENNIC_DATA_DIR, &why)) << why;
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        paNetlistDelaysFn = paKeepNetlistDelays;
        dbStop();
    }
};

/* The same with the path analyzer run once the fixture is built. */
class TimingRunTest : public TimingTest {
protected:
    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        paRun();
        testClearMessages();
    }
};

#endif /* TESTS_PA_TIMINGFIXTURE_H */
