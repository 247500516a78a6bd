/*
** network_constructors_test.cpp -- the network's constructors: the links
** of new blocks, ports, trails, maps, covers, cover ports and cover links,
** and the direction a two-way pad port takes from its gate's output enable
** and input side by family.
*/
#include <gtest/gtest.h>

#include <vector>

#include "lr/lrnetwork.h"
#include "lrdesign.h"
#include "lrtest.h"

namespace {

// The tests follow one order: gates first, as they bring in the master ports, then indexMports,
// then lrInit, and only then blocks and ports. The port constructor takes a plain type number and
// needs the indexed master port behind it to tell inputs from outputs.
class NetworkConstructors : public LrDesignTest {};

// Keeps the order of the links, so a test can check where a new port was put in as well as which
// ports are there.
std::vector<uint32_t> inPorts(uint32_t block)
{
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) ports.push_back(p);
    return ports;
}

// The output list is separate from the input list, and a two-way pad port can stand in both at
// once.
std::vector<uint32_t> outPorts(uint32_t block)
{
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) ports.push_back(p);
    return ports;
}

} // namespace

TEST_F(NetworkConstructors, BlocksAndPortsTakeTheirFieldsAndListsFromTheMasterPort)
{
    // The number after each port name is its direction: 1 for an input, 2 for an output and, in
    // the pad tests, 3 for two-way.
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}});
    indexMports();
    lrInit();
    uint32_t block = lrNewBlock(DB_MCELL_LOGIC, LR_A);
    EXPECT_EQ(lrgBlockType(block), 1u);
    EXPECT_EQ(lrgBlockUsage(block), LR_A);
    EXPECT_EQ(lrgBlockDbBlock(block), 0xFFFFu);
    EXPECT_EQ(lrgBlockDontTouch(block), 0u);
    EXPECT_EQ(lrgBlockFlags(block) & 8u, 0u);
    EXPECT_FALSE(lrtBlockExists(lrgBlockFFOUTBlock(block)));
    EXPECT_FALSE(lrtBlockExists(lroCellBlock(block)));

    // The types 396, 397 and 398 are the ports AZ, A1 and A2. The caller names no direction; the
    // master port decides which of the block's lists the port joins.
    uint32_t a1 = lrNewPort(block, 397, term(g, "A1"));
    uint32_t a2 = lrNewPort(block, 398, term(g, "A2"));
    uint32_t az = lrNewPort(block, 396, term(g, "AZ"));
    // New ports go to the front of the list, so a2, made after a1, comes first.
    EXPECT_EQ(inPorts(block), (std::vector<uint32_t>{a2, a1}));
    EXPECT_EQ(outPorts(block), (std::vector<uint32_t>{az}));
    EXPECT_EQ(lrgPortFlags(a1), 0x02u);
    EXPECT_EQ(lrgPortFlags(az), 0x04u);
    EXPECT_EQ(lrgPortDbTerm(a1), term(g, "A1"));
    EXPECT_EQ(lrgPortDbPort(a1), 0xFFFFFFFFu);
    // A new port is on no net until the caller inserts it into one, even if its terminal is known.
    EXPECT_FALSE(lrtNetExists(lroNetPort(a1)));
    EXPECT_EQ(lroBlockInPort(a1), block);
    EXPECT_EQ(lrqPortMport(az), mport("LOGIC", "AZ", 2));
    EXPECT_EQ(lrqPortBlockType(block, 398), a2);

    /* the port of a cell by type: over the cell's blocks in list order */
    uint16_t cell = lrNewCell(DB_MCELL_LOGIC);
    uint32_t other = lrNewBlock(DB_MCELL_LOGIC, LR_F);
    uint32_t otherAz = lrNewPort(other, 396, db0Term);
    lrInsertCellBlock(cell, block);
    lrInsertCellBlock(cell, other);
    // Both blocks have a 396 port. The block inserted last stands first in the cell's list, so
    // other's port is found. Type 397 exists only on block, so that search must go on past other,
    // and 411 is on neither.
    EXPECT_EQ(lrqPortCellType(cell, 396), otherAz);
    EXPECT_EQ(lrqPortCellType(cell, 397), a1);
    EXPECT_FALSE(lrtPortExists(lrqPortCellType(cell, 411)));
}

TEST_F(NetworkConstructors, TrailsMapsAndCoversAreLinkedAtBothEnds)
{
    gate("g", "LOGIC", {{"A1", 1}, {"AZ", 2}, {"F1", 1}, {"FZ", 2}});
    indexMports();
    lrInit();
    uint32_t from = lrNewBlock(DB_MCELL_LOGIC, LR_A), to = lrNewBlock(DB_MCELL_LOGIC, LR_F);
    uint32_t az = lrNewPort(from, 396, db0Term), f1 = lrNewPort(to, 411, db0Term);
    uint32_t a1 = lrNewPort(from, 397, db0Term);

    // The trail hangs on its source port as a post trail and on its destination as a pre trail, so
    // it can be followed from either end.
    uint32_t trail = lrNewTrail(a1, az, 0.5f);
    EXPECT_EQ(lrfPortPostTrail(a1), trail);
    EXPECT_EQ(lrfPortPreTrail(az), trail);
    EXPECT_FLOAT_EQ(lrgTrailDelay(trail), 0.5f);
    EXPECT_EQ(lrgTrailVisited(trail), 0u);
    // The asserted condition includes zero, so a delay of 0 is still accepted.
    EXPECT_UT_ASSERT(lrNewTrail(a1, az, -0.25f), "delay >= 0.0f");

    /* a map needs its ports on one net; the same type and blocks give the same map, unchecked */
    uint32_t n = lrNewNet(db0Net, lr0Net, 1), m = lrNewNet(db0Net, lr0Net, 1);
    lrInsertNetOutPort(n, az);
    // With az on n and f1 on m, the first lrNewMap trips the assertion. Moving f1 over to n is
    // what lets the same call succeed.
    lrInsertNetInPort(m, f1);
    EXPECT_UT_ASSERT(lrNewMap(3, from, to, az, f1), "lroNetPort(sourcePort) == lroNetPort(destPort)");
    lrRemoveNetInPort(m, f1);
    lrInsertNetInPort(n, f1);
    uint32_t map = lrNewMap(3, from, to, az, f1);
    EXPECT_EQ(lrfBlockOutMap(from), map);
    EXPECT_EQ(lrfBlockInMap(to), map);
    EXPECT_EQ(lrfMapSourcePort(map), az);
    EXPECT_EQ(lrfMapDestPort(map), f1);
    EXPECT_EQ(lrgMapType(map), 3u);
    // With f1 back on m a fresh map would trip the assertion again, so getting the old map back
    // proves that the lookup comes before the check.
    lrRemoveNetInPort(n, f1);
    lrInsertNetInPort(m, f1);
    EXPECT_EQ(lrNewMap(3, from, to, az, f1), map);
    EXPECT_EQ(lrqMapBlocksType(from, to, 3), map);
    EXPECT_FALSE(lrtMapExists(lrqMapBlocksType(from, to, 4)));
    // A map has a direction, so the same two blocks in reverse order do not find it.
    EXPECT_FALSE(lrtMapExists(lrqMapBlocksType(to, from, 3)));

    uint32_t cover = lrNewCover(LR_F);
    EXPECT_EQ(lrgCoverUsage(cover), LR_F);
    EXPECT_FLOAT_EQ(lrgCoverTimeCost(cover), -1.0f);
    EXPECT_EQ(lrgCoverNumCobls(cover), 0u);
    // The type decides the list: 417 is an output and is kept apart, while 411 and 412 go to the
    // input list with the newest first.
    uint32_t out = lrNewCPort(cover, n, 417, 0);
    uint32_t in1 = lrNewCPort(cover, m, 411, 1);
    uint32_t in2 = lrNewCPort(cover, n, 412, 0);
    EXPECT_EQ(lrfCoverOutCPort(cover), out);
    EXPECT_EQ(lrfCoverCPort(cover), in2);
    EXPECT_EQ(lrnCoverCPort(in2), in1);
    EXPECT_EQ(lroNetCPort(in1), m);
    EXPECT_EQ(lrgCPortInv(in1), 1u);
    EXPECT_EQ(lrgCPortType(in1), 411u);
    // A cobl joins one block to one cover and stands in a list of each. Making it also raises the
    // cover's count, so callers do not keep that number themselves.
    uint32_t c1 = lrNewCobl(from, cover), c2 = lrNewCobl(to, cover);
    EXPECT_EQ(lrgCoverNumCobls(cover), 2u);
    EXPECT_EQ(lrfCoverCobl(cover), c2);
    EXPECT_EQ(lrnCoverCobl(c2), c1);
    EXPECT_EQ(lrfBlockCobl(from), c1);
    EXPECT_EQ(lroBlockCobl(c2), to);
}

/* The pad port (IP, two-way) of a pad gate, by family and by the nets of its gate's IE and input side. */
TEST_F(NetworkConstructors, PadPortDirectionFollowsTheOutputEnableByFamily)
{
    // IE_ABSENT builds the pad without an IE terminal, which is not the same as having one that is
    // tied to a constant.
    enum Ie { IE_GND, IE_VCC, IE_ABSENT, IE_SIGNAL };
    struct Case {
        const char *what;
        uint32_t family;
        Ie ie;
        bool izLoaded; /* IZ drives a logic gate */
        // On family 6 an absent IE acts like VCC: the port is an output only, even if IZ is
        // loaded. On family 1 an absent IE never gives an output, and the load on IZ decides
        // whether the port is an input or neither. IE on GND gives an input on both, with IZ
        // unloaded.
        bool input, output;
    } cases[] = {
        {"IE on GND", 6, IE_GND, false, true, false},
        {"IE on VCC", 6, IE_VCC, true, false, true},
        {"IE absent", 6, IE_ABSENT, true, false, true},
        {"IE on a signal, input used", 6, IE_SIGNAL, true, true, true},
        {"IE on a signal, input unused", 6, IE_SIGNAL, false, false, true},
        {"first family, IE on GND", 1, IE_GND, false, true, false},
        {"first family, IE absent", 1, IE_ABSENT, false, false, false},
        {"first family, IE absent, input used", 1, IE_ABSENT, true, true, false},
        {"first family, IE on a signal", 1, IE_SIGNAL, false, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The cases reuse the names pad, din and g, so each begins with a new design, and the
        // family is set before the port is made.
        restart(k.family, 9);
        uint16_t pad = k.ie == IE_ABSENT ? gate("pad", "BIDIR", {{"IP", 3}, {"IZ", 2}})
                                         : gate("pad", "BIDIR", {{"IP", 3}, {"IZ", 2}, {"IE", 1}});
        if (k.ie == IE_GND) on(gnd(), pad, "IE");
        if (k.ie == IE_VCC) on(vcc(), pad, "IE");
        if (k.ie == IE_SIGNAL) on(net("oe"), pad, "IE");
        uint32_t din = net("din");
        on(din, pad, "IZ");
        // IZ is on din in each case, but a net without loads does not count as a used input. This
        // gate supplies the load.
        if (k.izLoaded) on(din, gate("g", "LOGIC", {{"A1", 1}}), "A1");
        indexMports();
    lrInit();
        uint32_t block = lrNewBlock(DB_MCELL_BIDIR, 0);
        // The master port of IP is two-way and cannot settle the direction. The terminal leads to
        // the pad gate, whose IE and IZ nets do.
        uint32_t ip = lrNewPort(block, 457, term(pad, "IP"));
        EXPECT_EQ(lrtPortIsInput(ip), k.input);
        EXPECT_EQ(lrtPortIsOutput(ip), k.output);
        // A port that is both input and output must be linked into both lists, and one that is
        // neither into none.
        EXPECT_EQ(inPorts(block), k.input ? std::vector<uint32_t>{ip} : std::vector<uint32_t>{});
        EXPECT_EQ(outPorts(block), k.output ? std::vector<uint32_t>{ip} : std::vector<uint32_t>{});
    }
}

/* The input register decides when IZ drives nothing: a loaded IQ counts unless reset, enable or clock hold it. */
TEST_F(NetworkConstructors, PadInputRegisterCountsAsUsedInputWhenClocked)
{
    struct Case {
        const char *what;
        // Each of these marks has its own way to make the register useless: IR on VCC, IQE on GND,
        // or IC on GND instead of a clock net.
        bool resetOnVcc, enableOnGnd, clocked;
        bool input;
    } cases[] = {
        {"clocked register", false, false, true, true},
        {"unclocked register", false, false, false, false},
        {"register held in reset", true, false, true, false},
        {"register never enabled", false, true, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 9);
        // IZ exists but is never put on a net, so only the path through the register and IQ can
        // make the input side count as used.
        uint16_t pad = gate("pad", "BIDIR", {{"IP", 3}, {"IZ", 2}, {"IE", 1}, {"IQ", 2}, {"IR", 1}, {"IQE", 1},
                                             {"IC", 1}});
        on(net("oe"), pad, "IE");
        uint32_t q = net("q");
        on(q, pad, "IQ");
        on(q, gate("g", "LOGIC", {{"A1", 1}}), "A1");
        // In the other cases IR and IQE stay without a net, and the first case shows that this
        // does not hold the register back.
        if (k.resetOnVcc) on(vcc(), pad, "IR");
        if (k.enableOnGnd) on(gnd(), pad, "IQE");
        on(k.clocked ? net("clk") : gnd(), pad, "IC");
        indexMports();
    lrInit();
        uint32_t ip = lrNewPort(lrNewBlock(DB_MCELL_BIDIR, 0), 457, term(pad, "IP"));
        EXPECT_EQ(lrtPortIsInput(ip), k.input);
        // IE is on a signal in each case, so the port stays an output and only its input side
        // changes.
        EXPECT_TRUE(lrtPortIsOutput(ip));
    }
}

TEST_F(NetworkConstructors, SecondPadInputTerminalIsAnAssertion)
{
    struct Case {
        uint32_t family;
        const char *port;
        const char *expression;
    } cases[] = {
        {6, "IZ", "!dbtTermExists(izTerm)"},
        {6, "IC", "!dbtNetExists(icNet)"},
        {1, "IZ", "!dbtTermExists(iqzTerm)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.expression);
        restart(k.family, 9);
        // Listing the port twice gives the gate two terminals of one name, while the constructor
        // accepts at most one.
        uint16_t pad = gate("pad", "BIDIR", {{"IP", 3}, {"IE", 1}, {k.port, 1}, {k.port, 1}});
        // A constant on IE would settle the direction on family 6 by itself; a signal makes the
        // input side matter.
        on(net("oe"), pad, "IE");
        // A lookup by name yields one terminal, so the gate's terminals are walked to reach both.
        // They need nets because the IC assertion tests the net found earlier, not the terminal.
        for (uint32_t t = dbfGateTerm(pad); t != db0Term; t = dbnGateTerm(t))
            if (std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == k.port) dbiNetTerm(net("n"), t);
        indexMports();
        lrInit();
        EXPECT_UT_ASSERT(lrNewPort(lrNewBlock(DB_MCELL_BIDIR, 0), 457, term(pad, "IP")), k.expression);
    }
}
