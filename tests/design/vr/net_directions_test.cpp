/*
** net_directions_test.cpp -- net directions seen from the pins, by a table
** of nets; the bidirectional pad's enable net; the chip-file writer's slot.
*/
#include "vrfixture.h"

#include <functional>

#include "ls/lsblockhooks.h"
#include "vr/vrdirections.h"

namespace {

// Checks how a net's direction follows from the pads on it. A test builds gates and nets through
// the fixture, indexes the master ports, then asks the verifier about the whole design
// (vrSetNetDirections) or about one net or gate, and compares the direction or flags, the error
// count and the log text. bidirPad supplies the pad whose direction hangs on a second net, its
// enable: VCC makes it an output, GND an input, and another net both.
class NetDirections : public VrFixture {
public:
    /* A bidirectional pad gate whose IP is on the net and whose IE is on enable. */
    uint16_t bidirPad(const char *name, uint32_t n, uint32_t enable)
    {
        uint16_t g = gate(name, "BIDIR", {{"IP", 3}, {"IE", 1}});
        on(n, g, "IP");
        // With db0Net the IE terminal is left without a net, which is how the error test below
        // gets a pad that has no enable.
        if (enable != db0Net) dbsTermoNet(term(g, "IE"), enable);
        return g;
    }
};

} // namespace

TEST_F(NetDirections, DirectionOfEachNetFromItsPads)
{
    struct Case {
        const char *what;
        // Builds the gates of the case and returns the net to check. It is called inside the loop,
        // so the gates go into the database restarted after the case before.
        std::function<uint32_t(NetDirections &)> build;
        uint32_t direction;
    } cases[] = {
        {"bidirectional pad enabled by VCC", [](NetDirections &f) {
             uint32_t n = f.net("o");
             f.bidirPad("p", n, f.vcc());
             return n;
         }, VR_DIR_OUTPUT},
        {"bidirectional pad enabled by GND", [](NetDirections &f) {
             uint32_t n = f.net("i");
             f.bidirPad("p", n, f.gnd());
             return n;
         }, VR_DIR_INPUT},
        {"bidirectional pad enabled by a logic net", [](NetDirections &f) {
             uint32_t n = f.net("b");
             f.bidirPad("p", n, f.net("oe"));
             return n;
         }, VR_DIR_BOTH},
        {"input pad and PLL output pad", [](NetDirections &f) {
             // Neither pad goes both ways by itself: INPUT brings the input half, PLLOUTPAD the
             // output half, and the net gets the two together.
             uint32_t n = f.net("io");
             f.on(n, f.gate("in", "INPUT", {{"IP", 1}}), "IP");
             f.on(n, f.gate("po", "PLLOUTPAD", {{"IP", 1}}), "IP");
             return n;
         }, VR_DIR_BOTH},
        {"clock pad", [](NetDirections &f) {
             uint32_t n = f.net("c");
             f.on(n, f.gate("ck", "CLOCK", {{"IP", 1}}), "IP");
             return n;
         }, VR_DIR_INPUT},
        {"logic cells only", [](NetDirections &f) {
             uint32_t n = f.net("l");
             f.on(n, f.gate("a", "LOGIC", {{"QZ", 2}}), "QZ");
             f.on(n, f.gate("b", "LOGIC", {{"A1", 1}}), "A1");
             return n;
         }, VR_DIR_NONE},
        {"SERDES pad keeps what the net had", [](NetDirections &f) {
             uint32_t n = f.net("s");
             f.on(n, f.gate("sd", "SERDES8CELL", {{"zebxxclkpad", 3}}), "zebxxclkpad");
             // Set by hand before the run: the SERDES pad brings no direction of its own, so the
             // OUTPUT found on the net must come out unchanged.
             dbsNetDirection(n, VR_DIR_OUTPUT);
             return n;
         }, VR_DIR_OUTPUT},
        {"SERDES pad overridden by a later terminal", [](NetDirections &f) {
             uint32_t n = f.net("s2");
             f.on(n, f.gate("in", "INPUT", {{"IP", 1}}), "IP");
             f.on(n, f.gate("sd", "SERDES8CELL", {{"zebxxclkpad", 3}}), "zebxxclkpad");
             // OUTPUT is preset as in the case above, but here the INPUT pad adds its own
             // direction, so the net ends as BOTH.
             dbsNetDirection(n, VR_DIR_OUTPUT);
             return n;
         }, VR_DIR_BOTH},
        {"bidirectional pad without IE, its master port tied to GND", [](NetDirections &f) {
             uint32_t n = f.net("t");
             f.on(n, f.gate("p", "BIDIR", {{"IP", 3}}), "IP");
             // The port is added to the master cell after gate p was made with IP alone, so p has
             // no IE terminal and its enable comes from the net of the master port. GND there
             // gives INPUT, just as on a connected IE.
             uint16_t ie = f.mport("BIDIR", "IE", 1);
             BuildIndexedMports();
             dbsMportoUNet(ie, f.gnd());
             return n;
         }, VR_DIR_INPUT},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t n = k.build(*this);
        // The builders create master ports, so the index is made after them and before the
        // verifier runs.
        indexMports();
        vrSetNetDirections();
        EXPECT_EQ(dbgNetDirection(n), k.direction);
        EXPECT_EQ(vrNumError, 0u);
        ASSERT_EQ(dbStart(), 0);
        // The fixture's maps hold master cells and ports of the database that dbStart has just
        // replaced. If they stayed, the next case would be handed stale numbers; indexed_ goes
        // back to false so that the new ports get indexed too.
        mcells_.clear();
        mports_.clear();
        indexed_ = false;
    }
}

// One pad is asked about twice, through its net and through its gate. Both ways add one to
// vrNumError, hence 1 and then 2, but word the message differently: one names the terminal
// pad7-IE, the other the pad.
TEST_F(NetDirections, PadWithoutEnableNetIsAnError)
{
    uint32_t n = net("x");
    uint16_t p = bidirPad("pad7", n, db0Net);
    indexMports();
    bool input = false, output = false;
    checkNetTermDirections(n, &input, &output);
    EXPECT_FALSE(input);
    EXPECT_FALSE(output);
    EXPECT_EQ(vrNumError, 1u);
    EXPECT_NE(logText().find("; IError: Missing enable net on terminal pad7-IE.\n"), std::string::npos);
    bool both = false;
    vrPadGateDirection(p, &input, &output, &both);
    EXPECT_EQ(vrNumError, 2u);
    EXPECT_NE(logText().find("; IError: Missing enable net on Pad pad7.\n"), std::string::npos);
}

TEST_F(NetDirections, PadGateDirectionSetsOneFlagFromTheEnableNet)
{
    struct Case {
        uint32_t enable; /* 0 VCC, 1 GND, 2 another net */
        bool input, output, both;
    } cases[] = {{0, false, true, false}, {1, true, false, false}, {2, false, false, true}};
    for (const Case &k : cases) {
        uint32_t enable = k.enable == 0 ? vcc() : k.enable == 1 ? gnd() : net("oe");
        uint16_t g = bidirPad(("p" + std::to_string(k.enable)).c_str(), net("n"), enable);
        indexMports();
        // The flags start false in each round, so one set for the previous pad cannot pass for
        // this pad's answer.
        bool input = false, output = false, both = false;
        vrPadGateDirection(g, &input, &output, &both);
        EXPECT_EQ(input, k.input) << k.enable;
        EXPECT_EQ(output, k.output) << k.enable;
        EXPECT_EQ(both, k.both) << k.enable;
    }
    bool input = false, output = false, both = false;
    // A plain INPUT pad is not judged by an enable net: the three flags stay as the caller set
    // them.
    vrPadGateDirection(gate("in", "INPUT", {{"IP", 1}}), &input, &output, &both);
    EXPECT_FALSE(input || output || both);
    for (uint32_t s : {8u, 16u, 32u}) EXPECT_TRUE(vrIsReferenceStandard(s)) << s;
    for (uint32_t s : {0u, 1u, 2u, 4u, 64u}) EXPECT_FALSE(vrIsReferenceStandard(s)) << s;
}

TEST_F(NetDirections, TheChipFileWriterAsksThroughTheInstalledSlot)
{
    // The slot is global and outlives a test. It is emptied here so that the first query meets no
    // check, and again at the end so that later tests do not inherit the installed one.
    lsNetTermDirectionsFn = nullptr;
    uint32_t n = net("o");
    bidirPad("p", n, vcc());
    uint32_t l = net("l");
    on(l, gate("a", "LOGIC", {{"QZ", 2}}), "QZ");
    indexMports();
    EXPECT_UT_ERROR(lsNetHasNoPadDirection(n), "lsNetHasNoPadDirection: no net-direction check installed");
    vrInstallLoaderHooks();
    EXPECT_FALSE(lsNetHasNoPadDirection(n));
    EXPECT_TRUE(lsNetHasNoPadDirection(l));
    lsNetTermDirectionsFn = nullptr;
}
