/*
** drive_checks_test.cpp -- nets with two logic drivers (one gate's two
** halves, two gates in parallel), the removal of unused gates, and the
** set/reset reach test, down to a chain of 60,000 buffers that the walks
** must cross without exhausting the stack.
*/
#include "vrfixture.h"

#include <functional>

#include "dd/dddbm.h"
#include "vr/vrdrive.h"

namespace {

class DriveChecks : public VrFixture {
public:
    /* A logic gate with the A and F inputs, the AZ and FZ outputs and QZ. */
    uint16_t dualGate(const char *name)
    {
        return gate(name, "LOGIC",
                    {{"A1", 1}, {"A2", 1}, {"A3", 1}, {"A4", 1}, {"A5", 1}, {"A6", 1}, {"F1", 1}, {"F2", 1},
                     {"F3", 1}, {"F4", 1}, {"F5", 1}, {"F6", 1}, {"AZ", 2}, {"FZ", 2}, {"QZ", 2}});
    }
    /* Each A input on a net of its own, its F input on the same net. */
    void pairInputs(uint16_t g, const char *prefix)
    {
        for (int i = 1; i <= 6; i++) {
            uint32_t n = net((std::string(prefix) + std::to_string(i)).c_str());
            on(n, g, ("A" + std::to_string(i)).c_str());
            on(n, g, ("F" + std::to_string(i)).c_str());
        }
    }
    static std::string log(void) { return logText(); }
};

} // namespace

TEST_F(DriveChecks, NetsWithTwoLogicDrivers)
{
    struct Case {
        const char *what;
        std::function<void(DriveChecks &, uint32_t)> build;
        uint16_t fatals;
        const char *text; /* the fatal message, null when none */
    } cases[] = {
        {"AZ and FZ with paired inputs",
         [](DriveChecks &f, uint32_t n) {
             uint16_t l = f.dualGate("l");
             f.pairInputs(l, "in");
             f.on(n, l, "AZ");
             f.on(n, l, "FZ");
         },
         0, nullptr},
        {"AZ and FZ with A3 and F3 apart",
         [](DriveChecks &f, uint32_t n) {
             uint16_t l = f.dualGate("l");
             f.pairInputs(l, "in");
             dbrNetTerm(dboNetTerm(f.term(l, "F3")), f.term(l, "F3"));
             f.on(f.net("other"), l, "F3");
             f.on(n, l, "AZ");
             f.on(n, l, "FZ");
         },
         1, "; NFatal Error: Dual drive gate .l illegally connected\n"},
        {"AZ and QZ of one gate",
         [](DriveChecks &f, uint32_t n) {
             uint16_t l = f.dualGate("l");
             f.pairInputs(l, "in");
             f.on(n, l, "AZ");
             f.on(n, l, "QZ");
         },
         1, "; NFatal Error: Gate .l has illegally connected outputs\n"},
        {"two gates of one type in parallel",
         [](DriveChecks &f, uint32_t n) {
             uint16_t a = f.gate("a", "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}});
             uint16_t b = f.gateLike("b", a);
             uint32_t x = f.net("x"), y = f.net("y");
             for (uint16_t g : {a, b}) {
                 f.on(x, g, "A1");
                 f.on(y, g, "A2");
                 f.on(n, g, "AZ");
             }
         },
         0, nullptr},
        {"parallel gates with one input apart",
         [](DriveChecks &f, uint32_t n) {
             uint16_t a = f.gate("a", "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}});
             uint16_t b = f.gateLike("b", a);
             uint32_t x = f.net("x");
             f.on(x, a, "A1");
             f.on(x, b, "A1");
             f.on(f.net("y"), a, "A2");
             f.on(f.net("z"), b, "A2");
             f.on(n, a, "AZ");
             f.on(n, b, "AZ");
         },
         2, "; IFatal Error: Gate .b and gate .a illegally paralleled\n"},
        {"parallel flip-flop outputs",
         [](DriveChecks &f, uint32_t n) {
             uint16_t a = f.gate("a", "LOGIC", {{"QZ", 2}});
             uint16_t b = f.gateLike("b", a);
             f.on(n, a, "QZ");
             f.on(n, b, "QZ");
         },
         2, "; IFatal Error: Gate .a and gate .b illegally paralleled\n"},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t n = net("out");
        k.build(*this, n);
        vrBuildData();
        ASSERT_EQ(vrgNetNumLogicOuts(n), 2u);
        vrCheckDrivers(n);
        EXPECT_EQ(vrNumFatal, k.fatals);
        if (k.text) {
            EXPECT_NE(log().find(k.text), std::string::npos) << log();
        }
        for (uint32_t dg = vrfNetDriveGate(n); dg != vr0DriveGate; dg = vrnNetDriveGate(dg))
            EXPECT_EQ(dbgGateDontTouch(vroGateDriveGate(dg)), 1u);
        vrStopRecords();
        ASSERT_EQ(dbStart(), 0);
        vrResetCounters();
        testWriteFile(utLogFileName, "");
        mcells_.clear();
        mports_.clear();
        indexed_ = false;
    }
}

TEST_F(DriveChecks, UnusedGatesLeaveTheirNets)
{
    /* a chain to a pad enabled by VCC, one to a pad enabled by GND, and a fixed gate with its source */
    auto buffer = [this](const char *name) { return gate(name, "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}}); };
    auto pad = [this](const char *name, uint32_t enable) {
        uint16_t p = gate(name, "BIDIR", {{"I1", 1}, {"IE", 1}});
        dbsTermoNet(term(p, "IE"), enable);
        return p;
    };
    uint16_t a1 = buffer("a1"), a2 = buffer("a2"), padA = pad("padA", vcc());
    uint16_t b1 = buffer("b1"), b2 = buffer("b2"), padB = pad("padB", gnd());
    uint16_t c1 = buffer("c1"), c2 = buffer("c2");
    dbsGateFixed(c2, 1);
    uint32_t na = net("na"), nb = net("nb"), nc = net("nc"), nd = net("nd"), ne = net("ne"), nf = net("nf");
    uint32_t shared = net("shared");
    on(na, a1, "AZ"); on(na, a2, "A1");
    on(nb, a2, "AZ"); on(nb, padA, "I1");
    on(nc, b1, "AZ"); on(nc, b2, "A1");
    on(nd, b2, "AZ"); on(nd, padB, "I1");
    on(ne, c1, "AZ"); on(ne, c2, "A1");
    on(nf, c2, "AZ");
    on(shared, a2, "A2"); on(shared, b2, "A2");
    indexMports();
    vrBuildData();
    EXPECT_EQ(vrgNetNumIns(shared), 2u);
    vrStripUnusedGates();
    for (uint16_t g : {a1, a2, padA, c1, c2}) EXPECT_EQ(dbgGateUsed(g), 1u) << vrGateName(g);
    for (uint16_t g : {b1, b2, padB}) {
        EXPECT_EQ(dbgGateUsed(g), 0u) << vrGateName(g);
        EXPECT_NE(log().find(std::string("; INote: Gate .") + vrGateName(g) + " is not used, and is being removed\n"),
                  std::string::npos);
    }
    EXPECT_EQ(vrNumNote, 3u);
    auto named = [](const char *name) {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (vrNetName(n) == std::string(name)) return true;
        return false;
    };
    EXPECT_FALSE(named("nc"));
    EXPECT_FALSE(named("nd"));
    for (const char *kept : {"na", "nb", "ne", "nf", "shared"}) EXPECT_TRUE(named(kept)) << kept;
    /* the shared net keeps a2's input and is surveyed again */
    EXPECT_EQ(vrgNetNumIns(shared), 1u);
    EXPECT_EQ(dbfNetTerm(shared), term(a2, "A2"));
    EXPECT_EQ(dbnNetTerm(term(a2, "A2")), db0Term);
    /* a removed terminal keeps its net reference */
    EXPECT_EQ(dboNetTerm(term(b2, "A2")), shared);
}

TEST_F(DriveChecks, SetOrResetReachedThroughSharedFragmentsOnly)
{
    uint16_t src = gate("src", "LOGIC", {{"A1", 1}, {"AZ", 2}});
    uint16_t mid = gate("mid", "LOGIC", {{"A1", 1}, {"AZ", 2}, {"F1", 1}, {"FZ", 2}});
    uint16_t ff = gate("ff", "LOGIC", {{"QS", 1}, {"QD", 1}});
    uint32_t n1 = net("n1"), n2 = net("n2");
    on(n1, src, "AZ");
    on(n1, mid, "F1");
    on(n2, mid, "AZ");
    on(n2, ff, "QS");
    vrBuildData();
    /* mid's F input does not reach its A half */
    EXPECT_FALSE(vrPathExists(src, db0Term));
    /* from mid's A input it does */
    uint32_t n3 = net("n3");
    dbrNetTerm(n1, term(src, "AZ"));
    on(n3, src, "AZ");
    on(n3, mid, "A1");
    vrInitNewNetFields(n3);
    EXPECT_TRUE(vrPathExists(src, db0Term));
    EXPECT_TRUE(vrTermIsSetReset(term(ff, "QS")));
    EXPECT_FALSE(vrTermIsSetReset(term(ff, "QD")));
}

TEST_F(DriveChecks, ChainOfSixtyThousandBuffersIsWalkedWithoutRecursion)
{
    const int length = 60000;
    /* the gate store sized up front: grown by half from its default size it would pass the 16-bit id
       range before 60,000 gates */
    dddbmReallocObj_(dbClassGate.dbmObj, length + 16, UT_HERE);
    uint16_t first = gate("b0", "LOGIC", {{"A1", 1}, {"AZ", 2}});
    uint16_t ff = gate("ff", "LOGIC", {{"QR", 1}});
    uint16_t pad = gate("pad", "BIDIR", {{"I1", 1}, {"IE", 1}});
    dbsTermoNet(term(pad, "IE"), vcc());
    indexMports();
    uint16_t previous = first;
    for (int i = 1; i <= length; i++) {
        uint32_t n = net(("n" + std::to_string(i)).c_str());
        on(n, previous, "AZ");
        if (i == length) {
            on(n, pad, "I1");
            on(n, ff, "QR");
        } else {
            uint16_t g = gateLike(("b" + std::to_string(i)).c_str(), first);
            on(n, g, "A1");
            previous = g;
        }
    }
    uint16_t unused = gateLike("spare", first);
    vrBuildData();
    EXPECT_TRUE(vrPathExists(first, db0Term));
    vrStripUnusedGates();
    EXPECT_EQ(vrNumNote, 2u); /* the spare buffer and the flip-flop */
    EXPECT_EQ(dbgGateUsed(first), 1u);
    EXPECT_EQ(dbgGateUsed(previous), 1u);
    EXPECT_EQ(dbgGateUsed(unused), 0u);
    EXPECT_EQ(dbgGateUsed(ff), 0u);
}
