/*
** serdes_channels_test.cpp -- the checks of a SERDES gate's channels, on a
** SERDES cell built in the test with the ports of data channel 0 and the
** two channel clocks (part type 23, eight data channels), and on the SERDES
** cell and interface cells of FNX1S23.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include <map>

#include "te/teread.h"
#include "vr/vrinterface.h"
#include "vr/vrserdes.h"

namespace {

/* Ports of the fixture's SERDES cell: name, master-port type, direction. */
struct SdPin {
    // Serves as master-port name, gate-type terminal name and lookup key of the wiring maps, so a
    // wiring may name just the ports listed in sdPins.
    const char *name;
    uint16_t type;
    // 1 for an input of the SERDES cell, 2 for an output. In sdPins the types follow it: 2, 4 and
    // 6 stand with direction 2, and 3, 5 and 7 with direction 1.
    uint8_t dir;
};
// Ch2_txd and Ch3_txd are here without the rest of their channels, for the test of the 208-pin
// package. The four outputs have no entry in cleanWiring and so stay without a net unless a case
// adds one.
const SdPin sdPins[] = {
    {"Ch0_en", 5, 1},       {"Ch0_oe", 5, 1},        {"Ch0_mode[0]", 5, 1}, {"Ch0_mode[1]", 5, 1},
    {"Ch0_mode[2]", 5, 1},  {"Ch0_rst", 5, 1},       {"Ch0_sync", 5, 1},    {"Ch0_lock", 4, 2},
    {"Ch0_rxclk", 6, 2},    {"Ch0_rxd", 2, 2},       {"Ch0_txclk", 7, 1},   {"Ch0_txd", 3, 1},
    {"ClkA_en", 5, 1},      {"ClkA_oe", 5, 1},       {"ClkA_mode[0]", 5, 1}, {"ClkA_mode[1]", 5, 1},
    {"ClkA_rxclk", 6, 2},   {"ClkA_txclk", 7, 1},    {"ClkB_en", 5, 1},     {"ClkB_oe", 5, 1},
    {"ClkB_mode[0]", 5, 1}, {"ClkB_mode[1]", 5, 1},  {"Ch2_txd", 3, 1},     {"Ch3_txd", 3, 1},
};

/* A clean set-up: channel 0 transmits on channel clock A, which is in 1:1 mode; clock B is 1:1 and unused. */
const std::map<std::string, std::string> cleanWiring = {
    {"Ch0_en", "VCC"},     {"Ch0_oe", "VCC"},       {"Ch0_mode[0]", "VCC"}, {"Ch0_mode[1]", "VCC"},
    {"Ch0_mode[2]", "GND"}, {"Ch0_rst", "rst"},     {"Ch0_sync", "VCC"},    {"Ch0_txclk", "tx"},
    {"Ch0_txd", "d"},      {"ClkA_en", "VCC"},      {"ClkA_oe", "VCC"},     {"ClkA_mode[0]", "GND"},
    {"ClkA_mode[1]", "GND"}, {"ClkA_txclk", "tx"},  {"ClkB_en", "VCC"},     {"ClkB_oe", "VCC"},
    {"ClkB_mode[0]", "GND"}, {"ClkB_mode[1]", "GND"}, {"Ch2_txd", "d2"},    {"Ch3_txd", "d3"},
};

// Builds the netlist from a wiring map with serdes(), then reads the results back from the log
// with count(). A test that runs several wirings must call restart() between them, because
// serdes() adds its ports to the same master cell and reuses the gate name "sd".
class SerdesChannels : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 23);
    }
    // Hides the base method of the same name and fixes its arguments to the values SetUp() gives
    // setPart(), so a case in a loop starts on the same part as the first one. The qualified call
    // is needed because the base overload is hidden here.
    void restart(void) { VrFixture::restart(1, 23); }
    /* The SERDES gate wired by name: "VCC", "GND", "" for no net, a net name (nets named "solo..." get no
       other terminal, the others a logic load besides). */
    uint16_t serdes(const std::map<std::string, std::string> &wiring)
    {
        uint16_t mc = mcell("SERDES8CELL");
        uint16_t mgate = dbBuildMgate("sd_type", mc);
        // Each port needs three things tied together: the master port on the cell, a terminal on
        // the gate type, and the link from that terminal to the master port. This is done for
        // unwired ports too, so that a check can find them unconnected.
        for (const SdPin &p : sdPins) {
            uint16_t mp = dbNewMport(p.name, p.type, p.dir, db0Net, db0Mport);
            dbiMcellMport(mc, mp);
            dbBuildSugg(dbBuildMterm(p.name, mgate, db0Net), mp);
        }
        uint16_t g = dbBuildGate("sd", mgate);
        // Ports that name the same net share it: in cleanWiring Ch0_txclk and ClkA_txclk both say
        // "tx", so the second finds the net the first one made, and channel 0 and clock A run on
        // one clock.
        std::map<std::string, uint32_t> nets;
        for (const auto &[port, to] : wiring) {
            // A case can overwrite an entry of cleanWiring but not erase it, so the empty name is
            // its way to take a connection away.
            if (to.empty()) continue;
            uint32_t n;
            if (to == "VCC") n = vcc();
            else if (to == "GND") n = gnd();
            else if (nets.count(to)) n = nets[to];
            else {
                n = nets[to] = net(to.c_str());
                // rfind with position 0 tests for a prefix: "solo_rx" gives 0 and gets no load,
                // "rx" gives npos and gets the gate "rx_ld". The load comes with the creation of
                // the net, so a net shared by several ports has one load.
                if (to.rfind("solo", 0) != 0) on(n, gate((to + "_ld").c_str(), "LOGIC", {{"QC", 1}}), "QC");
            }
            dbiNetTerm(n, term(g, port.c_str()));
        }
        return g;
    }
    // Counts in the whole log, so a table loop depends on restart() giving an empty one: the case
    // with "solo_rx" expects 0 of a text that the case before it has just produced.
    static size_t count(const std::string &what)
    {
        std::string text = logText();
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
};

} // namespace

TEST_F(SerdesChannels, ChannelSetUps)
{
    // The changes are laid over cleanWiring. Two of them recur: Ch0_mode[0] at GND moves channel 0
    // from clock A to clock B, and Ch0_oe at GND turns it from transmit to receive mode. Several
    // cases come in pairs, one that brings the message out and one with a small difference that
    // must keep it away.
    struct Case {
        std::map<std::string, std::string> changes;
        const char *message; /* null: a clean set-up, no message at all */
        // 0 states that the text must be absent; other messages may still appear in that case. Not
        // used when message is null.
        size_t times;
    } cases[] = {
        {{}, nullptr, 0},
        {{{"Ch0_en", "GND"}}, "NWarning: SERDES data channel CH0 is disabled, but has net d on port Ch0_txd", 1},
        {{{"Ch0_en", "GND"}}, "on port Ch0_en", 0},
        {{{"Ch0_rxd", "rx"}}, "NWarning: SERDES data channel CH0 is in transmit mode, but has net rx on output Ch0_rxd",
         1},
        {{{"Ch0_rxd", "solo_rx"}}, "is in transmit mode, but has net", 0},
        {{{"Ch0_sync", "GND"}},
         "NError: SERDES data channel CH0 is in channel clock mode, but is using the port Ch0_sync, which is connected "
         "to GND.",
         1},
        {{{"Ch0_sync", "GND"}, {"Ch0_oe", "GND"}}, "which is connected to GND.", 0},
        {{{"Ch0_mode[0]", "GND"}, {"ClkB_en", "GND"}},
         "NWarning: SERDES data channel CH0 is using channel clock B, but channel clock B is not enabled or set to an "
         "incompatible direction",
         1},
        {{{"Ch0_mode[0]", "GND"}, {"ClkB_oe", "GND"}},
         "NWarning: SERDES data channel CH0 is using channel clock B, but channel clock B is not enabled or set to an "
         "incompatible direction",
         1},
        {{{"Ch0_oe", "GND"}, {"ClkA_oe", "GND"}},
         "NWarning: SERDES data channel CH0 is in receive mode using channel clock A, but there is no net attached to "
         "the rxclk on either channel",
         1},
        {{{"Ch0_oe", "GND"}, {"ClkA_oe", "GND"}, {"ClkA_rxclk", "rclk"}}, "there is no net attached to the rxclk", 0},
        {{{"Ch0_txclk", ""}, {"ClkA_mode[0]", "VCC"}},
         "NError: SERDES data data channel CH0 is enabled for a mode other than 1-bit, but no txclk provided", 1},
        {{{"Ch0_txclk", ""}}, "but no txclk provided", 0}, /* clock A in 1:1 mode needs none */
        {{{"Ch0_txclk", ""}}, "NError:  SERDES data Channel CH0 has input Ch0_txclk unconnected", 1},
        {{{"Ch0_mode[2]", "m2"}},
         "NWarning: SERDES data channel CH0 has input Ch0_mode[2] driven by a net. All mode pins should be tied to "
         "VCC or GND.  If using this configuration, you need to be aware of the special mapping of data bits",
         1},
        {{{"Ch0_mode[0]", "GND"}, {"ClkA_mode[0]", "VCC"}},
         "NWarning: SERDES Clock A is configured as a channel clock, but no data channels are connected to it", 1},
        {{{"ClkA_mode[0]", "VCC"}}, "no data channels are connected to it", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "clean");
        std::map<std::string, std::string> wiring = cleanWiring;
        // Overwrites the clean entry or adds a new one, as for Ch0_rxd, which cleanWiring leaves
        // out.
        for (const auto &[port, to] : c.changes) wiring[port] = to;
        uint16_t g = serdes(wiring);
        // Must follow the wiring, since the verifier's data are built from the netlist as it
        // stands at this call.
        vrBuildData();
        vrCheckSerdes(g);
        if (c.message) {
            EXPECT_EQ(count(c.message), c.times) << logText();
        } else {
            // The sum of the four counters is 0 only if none was raised, so even a note fails the
            // clean set-up.
            EXPECT_EQ(vrNumFatal + vrNumError + vrNumWarning + vrNumNote, 0u) << logText();
        }
        restart();
    }
}

// Channel 2 is left open and channel 3 is wired, so the two packages must give opposite results:
// in the 208-pin one the used port is fatal and the open one passes in silence, in the other the
// open port is reported and the used one is accepted.
TEST_F(SerdesChannels, UnbondedChannelsOfThe208PinPackage)
{
    for (bool pq208 : {true, false}) {
        SCOPED_TRACE(pq208);
        std::map<std::string, std::string> wiring = cleanWiring;
        wiring["Ch2_txd"] = "";
        uint16_t pack = dbcPack();
        // Type 16 is the one the check reports as package 208; 17 stands for a package that bonds
        // these channels.
        dbsPackType(pack, pq208 ? 16 : 17);
        dbsDesignPack(dbDesign, pack);
        uint16_t g = serdes(wiring);
        vrBuildData();
        vrCheckSerdes(g);
        EXPECT_EQ(count("NFatal Error:  Can't use port Ch3_txd in SERDES package 208"), pq208 ? 1u : 0u);
        EXPECT_EQ(count("has input Ch2_txd unconnected"), pq208 ? 0u : 1u);
        // Exactly one fatal error, so the open Ch2_txd and the ports of the other channels add
        // none.
        EXPECT_EQ(vrNumFatal, pq208 ? 1u : 0u);
        restart();
    }
}

namespace {

/* The block's port of the name joined to the fabric-side port of an interface cell (the pair the device
   states for a loaded design). */
void joinInterface(uint16_t block, const char *port, uint16_t k, const char *fabric)
{
    // A port name belongs to the master cell, so each side is looked up there first and then
    // turned into the port of the particular cell. Port 1 is the block's side and port 2 the
    // fabric's; swapping them would state the pair the wrong way round.
    uint32_t z = dbcZebInterface();
    dbsZebInterfacePort1(z, dbqCellMportPort(block, dbqMportMcellName(dboMcellCell(block), port)));
    dbsZebInterfacePort2(z, dbqCellMportPort(k, dbqMportMcellName(dboMcellCell(k), fabric)));
}

} // namespace

TEST_F(SerdesChannels, FNX1S23GetsInterfaceGatesAndRefusesTheUnbondedChannelsOfItsPackage)
{
    // The device file supplies the part, package and cells used below, so the test stops here if
    // it cannot be read.
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1S23.tec")), TE_READ_OK) << testLastMessage();
    ASSERT_EQ(dbgPartType(dbPart), 23u);
    // Emptied after the load, so that the helpers below do not work from entries gathered before
    // the device was read.
    mcells_.clear();
    mports_.clear();
    dbsDesignPack(dbDesign, dbqPackName("PQ208"));
    uint16_t block = cell("SD");
    joinInterface(block, "Ch0_txd", cell("XI0"), "IP");
    joinInterface(block, "Ch0_rxd", cell("XO0"), "IP");
    joinInterface(block, "Ch0_hwclk", cell("XC0"), "IP");
    joinInterface(block, "Ch3_txd", cell("XI3"), "IP");
    uint16_t sd = gate("sd", "SERDES8CELL", {{"Ch0_txd", 1}, {"Ch0_rxd", 2}, {"Ch0_hwclk", 1}, {"Ch3_txd", 1}});
    // The interface pairs were stated for this block, so the gate has to sit on it before
    // interface gates can be matched to cells XI0, XO0, XC0 and XI3.
    place(sd, block);
    // These three are inputs of the SERDES gate, so each net gets a LOGIC output QZ as its driver.
    // Ch0_rxd is an output and gets a load instead.
    for (const char *p : {"Ch0_txd", "Ch0_hwclk", "Ch3_txd"}) {
        uint32_t n = net((std::string(p) + "_n").c_str());
        on(n, sd, p);
        on(n, gate((std::string(p) + "_src").c_str(), "LOGIC", {{"QZ", 2}}), "QZ");
    }
    uint32_t rx = net("rx");
    on(rx, sd, "Ch0_rxd");
    on(rx, gate("rx_ld", "LOGIC", {{"A1", 1}}), "A1");
    // The order matters: the verifier's data first, then the gate types, then the gates that are
    // made from those types.
    vrBuildData();
    vrBuildInterfaceGateTypes();
    vrInsertInterfaceGates();
    // The gate name is IntGateIn or IntGateOut, by the direction of the port, followed by the port
    // name. The clock input Ch0_hwclk gets a gate type of its own, unlike the data inputs.
    struct Expect {
        const char *gate, *mgate, *cell;
    } expected[] = {
        {"IntGateInCh0_txd", "MGATESERDESXIN", "XI0"},
        {"IntGateOutCh0_rxd", "MGATESERDESXOUT", "XO0"},
        {"IntGateInCh0_hwclk", "MGATESERDESCLKXIN", "XC0"},
        {"IntGateInCh3_txd", "MGATESERDESXIN", "XI3"},
    };
    for (const Expect &e : expected) {
        uint16_t g = dbqGateName(e.gate);
        ASSERT_NE(g, db0Gate) << e.gate;
        EXPECT_STREQ(dbSymText(dbgMgateNameSym(dboMgateGate(g))), e.mgate);
        // The new gate must also be placed, on the very cell that joinInterface() paired with its
        // port.
        EXPECT_EQ(dbfCellGate(cell(e.cell)), g) << e.gate;
    }
    // Run after the insertion: Ch3_txd now has an interface gate in front of it and must still be
    // refused once in this package.
    vrCheckSerdes(sd);
    EXPECT_EQ(count("NFatal Error:  Can't use port Ch3_txd in SERDES package 208"), 1u) << logText();
}

TEST_F(SerdesChannels, PortNamesGiveTheirChannelAndNetsTheirTieValue)
{
    uint16_t g = serdes(cleanWiring);
    uint16_t mc = mcell("SERDES8CELL");
    // Not attached to the SERDES cell, so the loop below does not meet it and it is tested on its
    // own.
    uint16_t other = dbNewMport("Lock_out", 4, 2, db0Net, db0Mport);
    std::map<std::string, uint16_t> channelOf;
    for (uint16_t mp = dbfMcellMport(mc); mp != db0Mport; mp = dbnMcellMport(mp))
        channelOf[vrMportName(mp)] = vrSerdesMportChannel(mp);
    EXPECT_EQ(channelOf["Ch0_en"], 0);
    EXPECT_EQ(channelOf["Ch3_txd"], 3);
    // The data channels take the numbers 0 to 7 from their names, and clocks A and B follow as 8
    // and 9. 65535 means no channel.
    EXPECT_EQ(channelOf["ClkA_rxclk"], 8);
    EXPECT_EQ(channelOf["ClkB_mode[1]"], 9);
    EXPECT_EQ(vrSerdesMportChannel(other), 65535) << "a name that names no channel";
    vrBuildData();
    vrBuildSerdesChannels(g);
    std::map<std::string, uint32_t> tie;
    uint32_t ch0 = vrFindSdChan(0);
    ASSERT_NE(ch0, vr0SdChan);
    // A port record holds an offset into the shared character array vrSdPortNames, so the address
    // of that element is the port's name as a C string.
    for (uint32_t p = vrfSdChanSdPort(ch0); p != vr0SdPort; p = vrnSdChanSdPort(p))
        tie[&vrSdPortNames[vrgSdPortfxName_(p)]] = vrSdPortTieValue(p);
    EXPECT_EQ(tie["Ch0_en"], VR_TIE_VCC);
    EXPECT_EQ(tie["Ch0_mode[2]"], VR_TIE_GND);
    EXPECT_EQ(tie["Ch0_txclk"], VR_TIE_NONE) << "a signal net";
    EXPECT_EQ(tie["Ch0_rxd"], VR_TIE_NONE) << "no net";
    // The null port is a valid argument and reads as not tied.
    EXPECT_EQ(vrSdPortTieValue(vr0SdPort), VR_TIE_NONE);
}
