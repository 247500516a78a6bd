/*
** routed_test.cpp -- the routed design on FNX6A10 (routedfixture.h): the
** name of every link, route and wire, the device dump against the golden
** tests/data/routed/dump.db (kept with LF line ends; the dump writes CR LF),
** and the clock-source and reach searches over its netlist.
**
** The expected names are written out by hand from the naming rules; they
** are the keys the programming data is matched by.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "buildpaths.h"
#include "db/dbdump.h"
#include "db/dblink.h"
#include "db/dbpath.h"
#include "routedfixture.h"
#include "testsupport.h"

/* The chip database started on the built data folder, the fixture built. */
class Routed : public ::testing::Test {
protected:
    RoutedFixture f{};

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
    }
    void TearDown() override { dbStop(); }

    /* Names are checked against the records of the whole design, so a link,
       route or wire the table forgot fails too. */
    template <class Name>
    static void expectEveryName(const std::map<uint32_t, std::string> &expected, uint32_t first,
                                uint32_t (*next)(uint32_t), uint32_t none, Name name)
    {
        size_t seen = 0;
        for (uint32_t id = first; id != none; id = next(id)) {
            auto it = expected.find(id);
            if (it == expected.end()) {
                ADD_FAILURE() << "record " << id << " named \"" << name(id) << "\" is not in the table";
                continue;
            }
            seen++;
            EXPECT_EQ(std::string(name(id)), it->second) << "record " << id;
        }
        EXPECT_EQ(seen, expected.size()) << "a record of the table is not in the design";
    }
};

TEST_F(Routed, EveryLinkName)
{
    const std::map<uint32_t, std::string> links = {
        /* crossings: the vertical track first, whichever parent it is */
        {f.xD, "X/V. 0. 0/H. 0. 0"},
        {f.xClk, "X/V. 1. 0/H. 1. 0"},
        /* both horizontal, bundles starting alike: parent 2 */
        {f.pD, "P/H. 0. 1. 0"},
        /* at a pin: the other route's track, then cell and master port */
        {f.xClkPin, "X/H. 1. 0/L1_2.QC"},
        {f.xIn1Pin, "X/V. 0. 1/IO1.IP"},
        /* at a pin along its own (vertical) channel: parent 2 is the pin */
        {f.pClkPin, "P/L1_2.QC"},
        /* clock enable: the clock wire with its bundle start */
        {f.ceOn, "C/H. 1. 0. 0/E"},
        {f.ceOff, "C/V. 1. 0. 0/D"},
    };
    expectEveryName(links, dbMainBlock.LinkFirst, dbnLink_, db0Link, dbgLinkName);
}

TEST_F(Routed, EveryRouteAndWireName)
{
    const std::map<uint32_t, std::string> routes = {
        {f.rV0[0], "V. 0. 0. 0"}, {f.rV0[1], "V. 0. 1. 0"}, {f.rV1[0], "V. 1. 0. 0"},
        {f.rV1[1], "L1_2.QC"},    {f.rH0[0], "H. 0. 0. 0"}, {f.rH0[1], "H. 0. 1. 0"},
        {f.rH1[0], "H. 1. 0. 0"}, {f.rH1[1], "IO1.IP"},
    };
    expectEveryName(routes, dbMainBlock.RouteFirst, dbnRoute_, db0Route, dbgRouteName);

    /* genWire never names by the pin; the display name does, at logic cells only */
    const std::map<uint32_t, std::string> wires = {
        {f.wV0[0], "V. 0. 0. 0"}, {f.wV0[1], "V. 0. 1. 0"}, {f.wV1[0], "V. 1. 0. 0"},
        {f.wV1[1], "V. 1. 1. 0"}, {f.wH0[0], "H. 0. 0. 0"}, {f.wH0[1], "H. 0. 1. 0"},
        {f.wH1[0], "H. 1. 0. 0"}, {f.wH1[1], "H. 1. 1. 0"},
    };
    /* genWire appends to the shared name buffer: after a route name, the
       rest of the buffer is the wire's name */
    auto wireName = [](uint32_t w) {
        static std::string text;
        const char *buffer = dbgRouteName(dbfWireRoute(w));
        size_t head = std::string(buffer).size();
        genWire(w);
        text = std::string(buffer).substr(head);
        return text.c_str();
    };
    expectEveryName(wires, dbMainBlock.WireFirst, dbnWire_, db0Wire, wireName);

    const std::map<uint32_t, std::string> display = {
        {f.wV0[0], "V0.0.0"}, {f.wV0[1], "V0.1.0"}, {f.wV1[0], "V1.0.0"}, {f.wV1[1], "L1_2.QC"},
        {f.wH0[0], "H0.0.0"}, {f.wH0[1], "H0.1.0"}, {f.wH1[0], "H1.0.0"}, {f.wH1[1], "H1.1.0"},
    };
    expectEveryName(display, dbMainBlock.WireFirst, dbnWire_, db0Wire, dbgWireName);
}

/* With "PortNamesInLogicLinksOnly" set the IO pin is named by its track,
   at once and without a restart; the logic pin keeps its name. */
TEST_F(Routed, LogicOnlyPortNamesTakeEffectAtOnce)
{
    utIniSetBool("system", "PortNamesInLogicLinksOnly", true);
    EXPECT_STREQ(dbgRouteName(f.rH1[1]), "H. 1. 1. 0");
    EXPECT_STREQ(dbgLinkName(f.xIn1Pin), "X/V. 0. 1/H. 1. 1");
    EXPECT_STREQ(dbgLinkName(f.xClkPin), "X/H. 1. 0/L1_2.QC");
    utIniSetBool("system", "PortNamesInLogicLinksOnly", false);
    EXPECT_STREQ(dbgLinkName(f.xIn1Pin), "X/V. 0. 1/IO1.IP");
}

TEST_F(Routed, DumpMatchesGolden)
{
    dbDumpOpen();
    dbDumpAll();
    dbDumpClose();
    std::string text = testReadCrLfText(DB_DUMP_FILE);
    /* with FENNIC_DUMP_OUT set the actual text is saved there, for review */
    if (const char *out = getenv("FENNIC_DUMP_OUT")) testWriteFile(std::string(out) + "/dump.db", text);
    EXPECT_EQ(text, testReadFile(std::string(FENNIC_TEST_DATA) + "/routed/dump.db"));
}

TEST_F(Routed, ClockSources)
{
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    struct Case {
        const char *what;
        uint32_t net, source;
        bool cellClock; /* the net clocks a register */
    } cases[] = {
        {"through a buffer and a gate tied to VCC", f.clk, f.clkpad, true},
        {"two pads feed it", f.gclk, db0Net, true},
        {"a register drives it", f.q, db0Net, true},
        {"no clock loads", f.d, db0Net, false},
        {"no clock loads, fed by the pad", f.clkbuf, db0Net, false},
        {"the GND net", f.gnd, db0Net, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool ramW = false, ramR = false, cell = false, mul = false, serdes = false;
        EXPECT_EQ(dbqClockNetSourceNet(c.net, marks, &ramW, &ramR, &cell, &mul, &serdes), c.source);
        EXPECT_EQ(cell, c.cellClock);
        EXPECT_FALSE(ramW || ramR || mul || serdes);
    }
    dbFreeNLNetVisitedMarks(marks);
}

TEST_F(Routed, CombinationalReach)
{
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    struct Case {
        uint32_t from, to;
        bool reaches;
    } cases[] = {
        {f.clkpad, f.clk, true},  /* buffer, then gate */
        {f.clk, f.clkpad, false}, /* only forward */
        {f.in1, f.d, true},
        {f.in2, f.d, false},      /* in2 feeds gclk only */
        {f.in1, f.gclk, true},
        {f.clk, f.q, true},       /* the register's clock arc ends at its output */
        {f.clkpad, f.q, true},
        {f.d, f.q, false},        /* no arc from the data input */
        {f.in1, f.in1, false},    /* no path back to itself */
        {f.vcc, f.clk, false},    /* supply nets reach nothing */
        {f.clkpad, f.gnd, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(dbSymText(dbgNetNameSym(c.from))) + " -> " + dbSymText(dbgNetNameSym(c.to)));
        EXPECT_EQ(dbtNetReachesNet(c.from, c.to, marks), c.reaches);
    }
    dbFreeNLNetVisitedMarks(marks);
}
