/*
** port_equations_test.cpp -- the equations of a logic block's outputs
** from the logic cell's structure and the nets on its inputs, the nets'
** equations, the move of N logic to the O mux, the delay estimate of nets
** and the grid lookup.
*/
#include "lrnettest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "lr/lrcheck.h"
#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrportequ.h"

namespace {

// Connects chosen inputs of a logic block to nets, builds the equation of one of its outputs and
// compares it, as a function of those nets, with the expected one. The nets x, y, z and s are made
// anew for each test and stand for free inputs. Most checks go by function, not by form; the test
// of kept equations compares the trees themselves.
class LrPortEqu : public LrNetTest {
public: /* for the case tables' lambdas */
    uint32_t x = 0, y = 0, z = 0, s = 0;
    void SetUp() override
    {
        LrNetTest::SetUp();
        x = net();
        y = net();
        z = net();
        s = net();
    }
    uint32_t equOf(uint32_t b, uint32_t type, bool flatten = true)
    {
        // The equation gets a new symbol that belongs to no net, so building it leaves the nets'
        // own equations alone.
        return lrBuildPortEqu(b, lrNewSym(lr0Net), type, flatten);
    }
};

} // namespace

TEST_F(LrPortEqu, FragmentEquationsFollowTheCell)
{
    struct Case {
        const char *what;
        // Makes the block, connects it and gives back the finished equation; expected states the
        // same function over the evaluator's net values.
        std::function<uint32_t(LrPortEqu &)> build;  /* the block; returns its port type under test */
        std::function<bool(LrEvaluator &, LrPortEqu &)> expected;
    } cases[] = {
        {"A gate without inputs is 1",
         [](LrPortEqu &t) { return t.equOf(block(), LR_PT_AZ); },
         [](LrEvaluator &, LrPortEqu &) { return true; }},
        {"A gate: odd inputs plain, even inverted",
         [](LrPortEqu &t) {
             uint32_t b = block();
             in(b, LR_PT_A1, t.x);
             in(b, LR_PT_A2, t.y);
             in(b, LR_PT_A5, t.z);
             return t.equOf(b, LR_PT_AZ);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.x) && !e.value(t.y) && e.value(t.z); }},
        {"O mux with its selects on GND passes the B pair",
         [](LrPortEqu &t) {
             uint32_t b = block();
             // All four selects at 0 lead through both muxes to the B pair. C1 is connected as
             // well, to show that the unselected pair has no part in the result.
             for (uint32_t type : {LR_PT_OP, LR_PT_OS, LR_PT_MP, LR_PT_MS}) in(b, type, lrGndNet);
             in(b, LR_PT_B1, t.x);
             in(b, LR_PT_B2, t.y);
             in(b, LR_PT_C1, t.z);
             return t.equOf(b, LR_PT_OZ);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.x) && !e.value(t.y); }},
        {"O mux with OP and OS absent and no A gate passes the N part",
         [](LrPortEqu &t) {
             // Without OP and OS the A gate selects, and an A gate without inputs is 1, which
             // picks the N part. F1 then chooses D at 0 and E at 1; the connected B1 must not
             // show.
             uint32_t b = block();
             in(b, LR_PT_F1, t.s);
             in(b, LR_PT_D1, t.x);
             in(b, LR_PT_E1, t.y);
             in(b, LR_PT_B1, t.z);
             return t.equOf(b, LR_PT_OZ);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.s) ? e.value(t.y) : e.value(t.x); }},
        {"N mux selected by NS with NP on GND",
         [](LrPortEqu &t) {
             uint32_t b = block();
             // NP on GND hands the select to NS, so no F gate is needed here. The second inputs
             // invert: D gives x and not y, E gives not z.
             in(b, LR_PT_NP, lrGndNet);
             in(b, LR_PT_NS, t.s);
             in(b, LR_PT_D1, t.x);
             in(b, LR_PT_D2, t.y);
             in(b, LR_PT_E2, t.z);
             return t.equOf(b, LR_PT_NZ);
         },
         [](LrEvaluator &e, LrPortEqu &t) {
             return e.value(t.s) ? !e.value(t.z) : (e.value(t.x) && !e.value(t.y));
         }},
        {"flip-flop output is the O part",
         [](LrPortEqu &t) {
             uint32_t b = block();
             in(b, LR_PT_F1, t.s);
             in(b, LR_PT_D1, t.x);
             in(b, LR_PT_E1, t.y);
             return t.equOf(b, LR_PT_QZ);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.s) ? e.value(t.y) : e.value(t.x); }},
        {"second flip-flop: PP absent takes PS",
         [](LrPortEqu &t) {
             uint32_t b = block();
             // PS feeds the second flip-flop directly, so D1 must not appear in the equation.
             in(b, LR_PT_PS, t.x);
             in(b, LR_PT_D1, t.y);
             return t.equOf(b, LR_PT_Q2Z);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.x); }},
        {"second flip-flop: PP on GND takes the N part",
         [](LrPortEqu &t) {
             uint32_t b = block();
             in(b, LR_PT_PP, lrGndNet);
             in(b, LR_PT_NP, lrGndNet);
             // NP and NS on GND fix the N mux on its D side, which leaves y alone.
             in(b, LR_PT_NS, lrGndNet);
             in(b, LR_PT_D1, t.y);
             return t.equOf(b, LR_PT_Q2D);
         },
         [](LrEvaluator &e, LrPortEqu &t) { return e.value(t.y); }},
    };
    for (auto &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t equ = k.build(*this);
        // A missing equation stops the test here, before it would be evaluated.
        ASSERT_TRUE(lrtEquExists(equ));
        EXPECT_TRUE(computes(equ, {x, y, z, s}, [&](LrEvaluator &e) { return k.expected(e, *this); }));
    }
    // An input port type has no equation at all, whereas a gate without inputs has the constant 1.
    EXPECT_FALSE(lrtEquExists(equOf(block(), LR_PT_A1)));
    EXPECT_TRUE(lrEquIsOne(equOf(block(), LR_PT_FZ)));
}

TEST_F(LrPortEqu, UnflattenedPartsAreTheLiteralsOfTheBlocksOwnOutputs)
{
    uint32_t b = block();
    in(b, LR_PT_A1, x);
    in(b, LR_PT_F1, s);
    in(b, LR_PT_D1, y);
    in(b, LR_PT_E1, z);
    uint32_t az = net(), nz = net();
    out(b, LR_PT_AZ, az);
    out(b, LR_PT_NZ, nz);
    uint32_t ozNet = net();
    out(b, LR_PT_OZ, ozNet);
    // Flattened, the equation goes through the gates down to the input nets; otherwise it stops at
    // a part whose output already drives a net and uses that net's literal.
    uint32_t flat = lrBuildPortEqu(b, lrfNetSym(ozNet), LR_PT_OZ, true);
    uint32_t parts = lrBuildPortEqu(b, lrfNetSym(ozNet), LR_PT_OZ, false);
    EXPECT_FALSE(lrtLitExists(lrqLitEquSym(flat, lrfNetSym(az))));
    EXPECT_TRUE(lrtLitExists(lrqLitEquSym(flat, lrfNetSym(x))));
    EXPECT_TRUE(lrtLitExists(lrqLitEquSym(parts, lrfNetSym(az))));
    EXPECT_TRUE(lrtLitExists(lrqLitEquSym(parts, lrfNetSym(nz))));
    EXPECT_FALSE(lrtLitExists(lrqLitEquSym(parts, lrfNetSym(x))));
    /* OZ = A ? N : 1, over the block's own AZ and NZ nets */
    EXPECT_TRUE(computes(parts, {az, nz}, [&](LrEvaluator &e) { return e.value(az) ? e.value(nz) : true; }));
}

TEST_F(LrPortEqu, ReplicaNetsOfNzAndOzKeepTheNFragmentInOz)
{
    uint32_t dbNz = dbBuildNet("nzrep"), dbOz = dbBuildNet("ozrep");
    uint32_t pair = dbcRNet();
    // The pair names the OZ net as the original and the NZ net as its replica.
    dbsRNetOrigNet(pair, dbOz);
    dbsRNetRepNet(pair, dbNz);
    uint32_t b = block();
    in(b, LR_PT_F1, s);
    in(b, LR_PT_D1, x);
    in(b, LR_PT_E1, y);
    uint32_t nz = net(dbNz), oz = net(dbOz);
    out(b, LR_PT_NZ, nz);
    out(b, LR_PT_OZ, oz);
    // Not flattened, this would normally take the literal of nz, as in the test above. For a
    // replica pair the N part is written out instead, so that the original's equation does not
    // rest on its own replica.
    uint32_t equ = lrBuildPortEqu(b, lrfNetSym(oz), LR_PT_OZ, false);
    EXPECT_FALSE(lrtLitExists(lrqLitEquSym(equ, lrfNetSym(nz))));
    EXPECT_TRUE(lrtLitExists(lrqLitEquSym(equ, lrfNetSym(x))));
}

/* The equation's tree in preorder: type, inversion and symbol of each node. */
static std::string treeText(uint32_t equ)
{
    std::string text;
    // A std::function, since the lambda calls itself.
    std::function<void(uint32_t)> walk = [&](uint32_t op) {
        text += std::to_string(lrgOpType(op)) + (lrgOpInv(op) ? "~" : "");
        if (lrgOpType(op) == LR_OP_LIT) text += "s" + std::to_string(lroSymOp(op));
        text += "(";
        // Operands are written in list order, so two equations of equal function but different
        // order give different texts.
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c); c = lrnOpOp(c)) walk(c);
        text += ")";
    };
    // A missing or empty equation gives an empty text.
    if (lrtEquExists(equ) && lrtOpExists(lrfEquOp(equ))) walk(lrfEquOp(equ));
    return text;
}

/* Blocks of one shape on other nets, nets whose symbols' numbers come in
   other orders (some past 32,767 and 65,535, where their low halves order
   otherwise), a port moved to another net and an input added: every port
   equation, kept or not, is the one of a second run of the same steps that
   keeps nothing (its records and symbol numbers made alike). */
TEST_F(LrPortEqu, KeptEquationsAreThoseOfAFreshBuild)
{
    const uint32_t inputs[] = {LR_PT_A1, LR_PT_A2, LR_PT_A3, LR_PT_A4, LR_PT_F1, LR_PT_F2, LR_PT_D1, LR_PT_D2,
                               LR_PT_E1, LR_PT_E2, LR_PT_B1, LR_PT_C2, LR_PT_NS, LR_PT_MS, LR_PT_OS, LR_PT_PS};
    const uint32_t outputs[] = {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ, LR_PT_QZ, LR_PT_Q2Z};
    /* both runs number from here; the numbering is given back at the end,
       since later runs' names and orders follow it */
    const uint32_t before = lrSymCounter, start = std::max(lrSymCounter, 100u);
    auto run = [&](bool keepNothing) {
        std::vector<std::string> texts;
        lrClose();
        // Set between closing and opening, so that both runs begin with the same numbering. The
        // nets made in SetUp are gone after lrClose, and the test uses its own pool.
        lrSymCounter = start;
        lrInit();
        std::vector<uint32_t> pool;
        for (int i = 0; i < 6; i++) pool.push_back(net());
        // With a start of 100 these two symbols lie near 32,866, negative as a signed 16-bit
        // number; the next two lie near 65,635, whose low half is about 99, just below the first
        // ones.
        lrSymCounter = start + 32766u;
        for (int i = 0; i < 2; i++) pool.push_back(net());
        lrSymCounter = start + 65535u;
        for (int i = 0; i < 2; i++) pool.push_back(net());
        // A fixed seed and a generator of its own make both runs pick the same nets. The unsigned
        // product wraps by definition, and the upper bits are used because the low ones repeat
        // quickly.
        uint32_t seed = 12345;
        auto pick = [&](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        auto equations = [&](uint32_t b) {
            for (uint32_t type : outputs)
                for (bool flatten : {true, false}) {
                    // Made in both runs alike, kept equation or not, so their symbol numbers stay
                    // in step.
                    uint32_t sym = lrNewSym(lr0Net);
                    if (keepNothing) {
                        // Both stores are emptied before each build: a kept minimized form could
                        // otherwise still supply a part of an equation that counts as fresh.
                        lrForgetPortEqus();
                        lrForgetMinimized();
                    }
                    uint32_t equ = lrBuildPortEqu(b, sym, type, flatten);
                    // The text also covers the operator count and the owner, since a kept equation
                    // must come back under the symbol asked for now, not the one it was first
                    // built for.
                    texts.push_back(treeText(equ) + " ops " + std::to_string(lrgEquNumOps(equ)) +
                                    (lroSymEqu(equ) == sym ? "" : " of another symbol"));
                }
        };
        for (int round = 0; round < 40; round++) {
            /* the same port types every other round: kept trees over other nets */
            uint32_t b = block();
            if (round % 2) {
                /* five distinct nets in a random order */
                std::vector<uint32_t> nets = pool;
                for (uint32_t k = 0; k < 5; k++) {
                    // A partial shuffle: place k swaps with one of the places k to 9, so the first
                    // five nets are all different.
                    std::swap(nets[k], nets[k + pick(10 - k)]);
                    in(b, inputs[k * 3 % 16], nets[k]);
                }
            } else {
                // Here a net may be picked twice, so two inputs can share one net and the literals
                // can merge.
                for (uint32_t k = 0; k < 5; k++) in(b, inputs[(k * 3 + round) % 16], pool[pick(10)]);
            }
            // In even rounds the A output may drive a net that is also one of the block's inputs.
            out(b, LR_PT_AZ, round % 2 ? net() : pool[pick(10)]);
            out(b, LR_PT_NZ, net());
            equations(b);
            /* a port moved to another net */
            uint32_t p = lrfBlockInPort(b);
            uint32_t other = pool[(pick(9) + 1) % 10];
            // The block and its port types stay the same here and only a net changes, so an
            // equation found by the block alone would be out of date.
            lrRemoveNetInPort(lroNetInPort(p), p);
            lrInsertNetInPort(other, p);
            equations(b);
            /* an input added */
            in(b, LR_PT_E1, pool[pick(10)]);
            equations(b);
        }
        return texts;
    };
    std::vector<std::string> kept = run(false), fresh = run(true);
    lrClose();
    lrInit();
    // Set after lrInit, so that nothing numbered by the fresh start shifts the later tests.
    lrSymCounter = before;
    // The sizes must agree before the texts are compared by index. Each run gives 40 rounds x 3
    // states x 6 outputs x 2 forms = 1,440 of them.
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); i++) EXPECT_EQ(kept[i], fresh[i]) << "equation " << i;
}

TEST_F(LrPortEqu, ResetNetEquGivesTheFirstDriversEquation)
{
    uint32_t b = block();
    in(b, LR_PT_A1, x);
    in(b, LR_PT_A2, y);
    uint32_t z0 = lrNewNet(0xFFFFFFFFu, lr0Net, 1);  /* no symbol yet */
    out(b, LR_PT_AZ, z0);
    // The reset gives the net a symbol first, because an equation has to belong to one.
    lrResetNetEqu(z0, true);
    ASSERT_TRUE(lrtSymExists(lrfNetSym(z0)));
    ASSERT_TRUE(lrtEquExists(lrfNetEqu(z0)));
    EXPECT_EQ(lroSymEqu(lrfNetEqu(z0)), lrfNetSym(z0));
    EXPECT_TRUE(computes(lrfNetEqu(z0), {x, y}, [&](LrEvaluator &e) { return e.value(x) && !e.value(y); }));
    /* a second reset replaces the equation; a net without driver gets none */
    size_t equs = lrPT_.EquUsed;
    lrResetNetEqu(z0, true);
    EXPECT_TRUE(computes(lrfNetEqu(z0), {x, y}, [&](LrEvaluator &e) { return e.value(x) && !e.value(y); }));
    // Repeated resets must not pile up equations, so at most one more record may be in use.
    EXPECT_LE(lrPT_.EquUsed, equs + 1);
    lrResetNetEqu(x, true);
    EXPECT_FALSE(lrtEquExists(lrfNetEqu(x)));
    /* a net whose driver went away loses its equation */
    lrDestroyPort(lrfNetOutPort(z0));
    lrResetNetEqu(z0, true);
    EXPECT_FALSE(lrtEquExists(lrfNetEqu(z0)));
    EXPECT_TRUE(lrtSymExists(lrfNetSym(x)));
}

TEST_F(LrPortEqu, NLogicMovedToTheOMuxKeepsItsFunction)
{
    dbsPartFamilyType(dbPart, KX_TARROX_2);
    uint32_t b = block(1, LR_N);
    in(b, LR_PT_NP, lrGndNet);
    in(b, LR_PT_NS, s);
    in(b, LR_PT_D1, x);
    in(b, LR_PT_D2, y);
    in(b, LR_PT_E1, z);
    uint32_t outNet = net();
    uint32_t nzPort = out(b, LR_PT_NZ, outNet);
    // Taken flattened and before the move, so it depends only on the input nets and still holds
    // once the block's ports have changed.
    uint32_t before = lrBuildOutPortEqu(nzPort, true);
    lrMoveNzToOz(b);
    // The port keeps its number and its net and only changes its type, so nzPort still names the
    // output.
    EXPECT_EQ(lrgPortType(nzPort), (uint32_t)LR_PT_OZ);
    EXPECT_EQ(lrgBlockUsage(b), (uint16_t)LR_O);
    // An OP input is added and OS is tied to GND, which makes the O mux pass the N part.
    ASSERT_TRUE(lrtPortExists(lrqPortBlockType(b, LR_PT_OP)));
    EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_OS)), lrGndNet);
    uint32_t after = lrBuildOutPortEqu(nzPort, true);
    // The old equation itself is the expected value, evaluated for the same net values as the new
    // one.
    EXPECT_TRUE(computes(after, {x, y, z, s}, [&](LrEvaluator &e) { return e.evalEqu(before); }));
}

TEST_F(LrPortEqu, NetDelaysFollowTheFanout)
{
    dbsRootFanoutRiseSlope(dbRoot, 0.1f);
    dbsRootFanoutFallSlope(dbRoot, 0.3f);
    dbsRootFanoutRiseCoeff(dbRoot, 0.2f);
    dbsRootFanoutFallCoeff(dbRoot, 0.4f);
    /* the drivers' master ports routable for this test */
    for (uint32_t type : {(uint32_t)LR_PT_AZ, (uint32_t)DB_MPORT_CLOCK_IC}) dbsMportRoutable(dbIndexedMports[type], 1);
    dbsMportRoutable(dbIndexedMports[LR_PT_FZ], 0);
    uint32_t logicNet = net(), padNet = net(), quiet = net();
    out(block(), LR_PT_AZ, logicNet);
    uint32_t loads[3] = {block(), block(), block()};
    // Five load ports sit on three blocks. The fanout counts the blocks, so the logic net has
    // three loads.
    uint32_t types[5] = {LR_PT_A1, LR_PT_A2, LR_PT_A1, LR_PT_A3, LR_PT_A1};
    int owner[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; i++) in(loads[owner[i]], types[i], logicNet);
    out(block(DB_MCELL_CLOCK), DB_MPORT_CLOCK_IC, padNet);
    out(block(DB_MCELL_CLOCK), DB_MPORT_CLOCK_IC, padNet);
    for (int i = 0; i < 4; i++) in(block(), LR_PT_A1, padNet);
    out(block(), LR_PT_FZ, quiet);
    in(block(), LR_PT_A1, quiet);
    // A stale delay on the constant net, which the estimate must set back to 0.
    lrsNetDelay(lrVccNet, 5.0f);
    lrEstimateNetDelays();
    /* slope (0.1 + 0.3) x 1.5 / 2 = 0.3, base (0.2 + 0.4) / 2 = 0.3 */
    EXPECT_FLOAT_EQ(lrgNetDelay(logicNet), 3 * 0.3f + 0.3f);
    // For the clock pads the slope is also scaled by 0.2, and the four load blocks are shared by
    // two drivers: 0.3 x 0.2 x 4 / 2 + 0.3 = 0.42.
    EXPECT_FLOAT_EQ(lrgNetDelay(padNet), 0.3f * 0.2f * 4 / 2 + 0.3f);
    // The driver of this net is not routable, so even its base delay is left out.
    EXPECT_FLOAT_EQ(lrgNetDelay(quiet), 0.0f);
    EXPECT_FLOAT_EQ(lrgNetDelay(x), 0.0f);
    EXPECT_FLOAT_EQ(lrgNetDelay(lrVccNet), 0.0f);
    /* once placed: slope x 0.3, and 0.7 x 0.4 per unit of half-perimeter */
    uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
    ASSERT_TRUE(dbtToolExists(placer));
    // A version on the placer tells the estimate that the design has been placed.
    dbsToolVersion(placer, 1);
    // The other blocks of the net stay at column 0, row 0, so the half-perimeter is 3 + 2 = 5 and
    // the delay 0.27 + 0.3 + 1.4 = 1.97.
    lrsBlockCol(loads[2], 3);
    lrsBlockRow(loads[2], 2);
    lrEstimateNetDelays();
    EXPECT_FLOAT_EQ(lrgNetDelay(logicNet), 3 * 0.09f + 0.3f + 5 * 0.28f);
}

TEST_F(LrPortEqu, GridPositionIsTheFirstHoldingTheCell)
{
    lrGridLastRow = 1;
    lrGridLastCol = 2;
    lrGrid.assign(6, LR_GRID_NONE);
    // With three columns, entry 4 is row 1, column 1 and entry 5 is row 1, column 2. Both hold
    // cell 7, and the lower entry must win.
    lrGrid[4] = 7;
    lrGrid[5] = 7;
    uint16_t col = 0, row = 0;
    EXPECT_TRUE(lrqGridPosition(7, &col, &row));
    EXPECT_EQ(col, 1u);
    EXPECT_EQ(row, 1u);
    // A cell that is not in the grid is reported by the return value.
    EXPECT_FALSE(lrqGridPosition(8, &col, &row));
}
