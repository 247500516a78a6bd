/*
** boundary_buffers_test.cpp -- the boundary buffers of a block's ports on
** FNX2Z19 in design mode, with logic cells L1 and L2 inside the block area
** (and cell ports for every logic pin):
** an output port buffered into the F fragment of the block's own cell and
** unbuffered back, an input port's buffer driving the loads inside, the
** names a buffer takes beside existing ones, and the ports that are not
** buffered (one load outside, clock and pad nets, no free fragment).
*/
#include "firmdesign.h"

#include <algorithm>
#include <functional>

#include "db/dbtables.h"
#include "eu/eubuffers.h"

namespace {

// Checks how euBufferZebPorts splits a net at a block port and joins it again. A test wires gates
// onto a net, hangs a block port on one of the net's cell ports and runs the buffering. It then
// reads back terminals, cell ports, cell usage and names from the one global database. SetUp has
// to come first: it marks L1 and L2 as inside and makes the cell ports that wire looks up. The net
// must exist before blockPort, which takes its name from it.
class BoundaryBuffers : public FirmDesign {
protected:
    void SetUp() override
    {
        FirmDesign::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this test
        // the code below would run on a design that did not load.
        if (HasFatalFailure()) return;
        markInside("L1");
        markInside("L2");
        /* the device makes ports for the routable A1 only: the other pins a design and its buffers use are
           ports here */
        uint16_t logic = logicMcell();
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
            if (dboMcellCell(c) != logic) continue;
            // A port is built just where the cell has none for the master port, so A1 does not get
            // a second one.
            for (uint16_t m = dbfMcellMport(logic); m != db0Mport; m = dbnMcellMport(m))
                if (dbqPortCellMportList(c, m) == db0Port) dbBuildPort(c, m, db0Vmport);
        }
    }
    /* A block port on the net: its ZebNet named like the net, its ZebPort on the cell port. */
    static uint16_t blockPort(uint32_t net, uint32_t cellPort, bool buffered = true)
    {
        uint32_t zebNet = dbBuildZebNet(net, dbSymText(dbgNetNameSym(net)));
        // The flag is the request that euBufferZebPorts acts on: set asks for a buffer, cleared
        // asks for an existing one to be taken out. The run clears it itself when the port cannot
        // be buffered.
        dbsZebNetBuffered(zebNet, buffered ? 1 : 0);
        uint16_t zebPort = dbcZebPortFreeFirst();
        dbsZebPortoPort(zebPort, cellPort);
        dbsZebPortoZebNet(zebPort, zebNet);
        // Puts the new port at the head of the ZebNet's port list. The line before links port to
        // net; this is the way back from net to port.
        dbZebNet_fZebPort[zebNet] = zebPort;
        return zebPort;
    }
    static std::vector<std::string> terms(uint32_t net)
    {
        std::vector<std::string> names;
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
            names.push_back(std::string(dbSymText(dbgGateNameSym(dboGateTerm(t)))) + "." +
                            dbSymText(dbgMtermNameSym(dboMtermTerm(t))));
        // Sorted, so that the expected lists do not depend on the order in which buffering relinks
        // the terminals.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> ports(uint32_t net)
    {
        std::vector<std::string> names;
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
            names.push_back(std::string(dbSymText(dbgCellNameSym(dboCellPort(p)))) + "." +
                            dbSymText(dbgMportNameSym(dboMportPort(p))));
        std::sort(names.begin(), names.end());
        return names;
    }
    /* Net N driven from L1's A fragment inside, loading L3, L4 (and L5 when asked) outside. */
    static uint32_t outputNet(int outsideLoads)
    {
        uint32_t n = dbBuildNet("N");
        // Usage bit 1 takes the A fragment of L1, which leaves a buffer in that cell just the F
        // fragment.
        wire(n, gate("drv", "L1", {"AZ"}, 1), "AZ");
        const char *loads[] = {"L3", "L4", "L5"};
        // outsideLoads may be 3 at most, the length of the table. With 2 the gates are ldL3 and
        // ldL4, each on the A1 port of its cell.
        for (int i = 0; i < outsideLoads; i++) wire(n, gate((std::string("ld") + loads[i]).c_str(), loads[i], {"A1"}, 1), "A1");
        return n;
    }
};

} // namespace

TEST_F(BoundaryBuffers, OutputPortBufferedAndUnbufferedComesBack)
{
    // With a router version set the design counts as routed, which is what brings the re-run
    // warnings expected below. The input port test leaves it unset and expects no such warning.
    dbsToolVersion(dbqToolOfType(DB_TOOL_ROUTER), 1);
    // Two loads, because a port with a single load outside is refused.
    uint32_t n = outputNet(2);
    uint16_t zebPort = blockPort(n, port("L1", "AZ"));
    uint32_t zebNet = dboZebNetZebPort(zebPort);

    EXPECT_TRUE(euBufferZebPorts());
    uint16_t buffer = dbqGateName("N_IntBuf1");
    ASSERT_NE(buffer, db0Gate);
    EXPECT_TRUE(dbgGateZebIBuffer(buffer));
    EXPECT_EQ(dboCellGate(buffer), cell("L1"));
    // Usage was 1 from the driver in the A fragment; the buffer adds bit 2 for F, giving 3.
    EXPECT_EQ(dbgCellUsage(cell("L1")), 3u) << "the A fragment was taken: the buffer sits in the F fragment";
    uint32_t outer = dbqNetName("N_IntBuf1");
    ASSERT_NE(outer, db0Net);
    // The old net keeps the driver and gains the buffer's input, on cell port F1. Both outside
    // loads move to the new net, which the buffer drives from FZ.
    EXPECT_EQ(terms(n), (std::vector<std::string>{"N_IntBuf1.A", "drv.AZ"}));
    EXPECT_EQ(ports(n), (std::vector<std::string>{"L1.AZ", "L1.F1"}));
    EXPECT_EQ(terms(outer), (std::vector<std::string>{"N_IntBuf1.Q", "ldL3.A1", "ldL4.A1"}));
    EXPECT_EQ(ports(outer), (std::vector<std::string>{"L1.FZ", "L3.A1", "L4.A1"}));
    EXPECT_EQ(dboNetZebNet(zebNet), outer) << "the port is the buffer's net now";
    EXPECT_EQ(dbfNetZebNet(outer), zebNet);
    EXPECT_EQ(dbfNetZebNet(n), db0ZebNet);
    EXPECT_STREQ(dbSymText(dbgZebNetNameSym(zebNet)), "N_IntBuf1");
    EXPECT_EQ(dboPortZebPort(zebPort), port("L1", "FZ"));
    EXPECT_TRUE(warned("Insertion/Removal of Buffer will\nrequire router to be re-run.\n"));

    // Drops the warning of the first run, so that the empty list below speaks for the second run
    // alone.
    testClearMessages();
    EXPECT_TRUE(euBufferZebPorts());
    EXPECT_TRUE(testMessages().empty()) << "a second run changes nothing";
    EXPECT_EQ(dbqGateName("N_IntBuf2"), db0Gate);

    // The call takes the buffer's outer net and returns the net that survives, here the driver's.
    // The outer net is gone afterwards, so its number must not be used again.
    EXPECT_EQ(euUnbufferZebPort(outer, zebPort), n);
    EXPECT_TRUE(warned("Removal of Buffer will require\nrouter to be re-run.\n"));
    EXPECT_EQ(dbqGateName("N_IntBuf1"), db0Gate);
    EXPECT_EQ(dbqNetName("N_IntBuf1"), db0Net);
    EXPECT_EQ(terms(n), (std::vector<std::string>{"drv.AZ", "ldL3.A1", "ldL4.A1"}));
    EXPECT_EQ(ports(n), (std::vector<std::string>{"L1.AZ", "L3.A1", "L4.A1"}));
    EXPECT_EQ(dboNetZebNet(zebNet), n);
    EXPECT_EQ(dbfNetZebNet(n), zebNet);
    EXPECT_STREQ(dbSymText(dbgZebNetNameSym(zebNet)), "N");
    EXPECT_EQ(dboPortZebPort(zebPort), port("L1", "AZ"));
    EXPECT_EQ(dbgCellUsage(cell("L1")), 1u) << "the F fragment is free again";
    EXPECT_EQ(dboNetPort(port("L1", "FZ")), dboUNetMport(dboMportPort(port("L1", "FZ"))));
}

TEST_F(BoundaryBuffers, InputPortBufferDrivesTheLoadsInside)
{
    uint32_t n = dbBuildNet("N");
    wire(n, gate("src", "L3", {"AZ"}, 1), "AZ");
    wire(n, gate("in1", "L2", {"A1"}, 1), "A1");
    wire(n, gate("out1", "L4", {"A1"}, 1), "A1");
    // This gate is placed in no cell and uses no fragment; it just occupies the gate name. Gate
    // and net names are numbered separately, so the buffer becomes N_IntBuf2 while its net becomes
    // N_IntBuf1.
    dbBuildGate("N_IntBuf1", dbBuildMgate("OTHER", logicMcell()));
    uint16_t zebPort = blockPort(n, port("L2", "A1"));
    uint32_t zebNet = dboZebNetZebPort(zebPort);

    EXPECT_TRUE(euBufferZebPorts());
    uint16_t buffer = dbqGateName("N_IntBuf2");
    ASSERT_NE(buffer, db0Gate) << "N_IntBuf1 names a gate already";
    EXPECT_EQ(dboCellGate(buffer), cell("L1")) << "the first cell inside with a free fragment, its A fragment";
    EXPECT_EQ(dbgCellUsage(cell("L1")), 1u);
    uint32_t inner = dbqNetName("N_IntBuf1");
    ASSERT_NE(inner, db0Net) << "no net is named N_IntBuf1 yet";
    // The source and the outside load stay on N. The load in L2 alone moves behind the buffer.
    EXPECT_EQ(terms(n), (std::vector<std::string>{"N_IntBuf2.A", "out1.A1", "src.AZ"}));
    EXPECT_EQ(terms(inner), (std::vector<std::string>{"N_IntBuf2.Q", "in1.A1"}));
    EXPECT_EQ(ports(inner), (std::vector<std::string>{"L1.AZ", "L2.A1"}));
    EXPECT_EQ(dboNetZebNet(zebNet), n) << "an input port stays on its net";
    EXPECT_FALSE(warned("Insertion/Removal of Buffer will\nrequire router to be re-run.\n")) << "the router has not run";

    // The same call also removes buffers: with the flag cleared it deletes N_IntBuf2, puts in1
    // back on N and frees the fragment, so the usage of L1 drops from 1 to 0.
    dbsZebNetBuffered(zebNet, 0);
    EXPECT_TRUE(euBufferZebPorts());
    EXPECT_EQ(dbqGateName("N_IntBuf2"), db0Gate);
    EXPECT_EQ(terms(n), (std::vector<std::string>{"in1.A1", "out1.A1", "src.AZ"}));
    EXPECT_EQ(dbgCellUsage(cell("L1")), 0u);
}

TEST_F(BoundaryBuffers, PortsThatCannotBeBufferedLoseTheirFlag)
{
    struct Case {
        const char *what;
        // A function rather than a ready port, since the net has to be built after the design is
        // loaded anew for the case.
        std::function<uint16_t()> build; /* the port */
        const char *warning;                              /* null: none */
        const char *log;                                  /* null: nothing asked of the log */
    } cases[] = {
        {"one load outside",
         [] { return blockPort(outputNet(1), port("L1", "AZ")); }, nullptr,
         "; No Load driven,Zeb Port \"N\" not buffered\r\n"},
        {"clock net",
         [] {
             uint32_t n = outputNet(2);
             dbsNetClock(n, 1);
             wire(n, gate("ck", "L2", {"A2"}, 1), "A2");
             return blockPort(n, port("L1", "AZ"));
         },
         "Net N cannot be buffered!", nullptr},
        {"pad net",
         [] {
             uint32_t n = outputNet(2);
             // The pad's cell port joins the net without a gate or terminal, and that is enough
             // for the net to be refused.
             dbiNetPort(n, port("IO3", "IP"));
             return blockPort(n, port("L1", "AZ"));
         },
         "Net N cannot be buffered!", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the names N and drv, so each needs a fresh design, and SetUp also
        // empties the log and the messages. Tearing down first keeps the calls paired with the
        // framework's own SetUp and TearDown.
        TearDown();
        SetUp();
        uint16_t zebPort = c.build();
        // A refused port does not make the run fail: the result is still true, and the cleared
        // flag tells of the refusal.
        EXPECT_TRUE(euBufferZebPorts());
        EXPECT_EQ(dbgZebNetBuffered(dboZebNetZebPort(zebPort)), 0u);
        EXPECT_EQ(dbqGateName("N_IntBuf1"), db0Gate);
        if (c.warning) {
            EXPECT_TRUE(warned(c.warning)) << testLastMessage();
        }
        if (c.log) {
            EXPECT_NE(logText().find(c.log), std::string::npos) << logText();
        }
    }
}

TEST_F(BoundaryBuffers, WithoutFreeFragmentsTheFirstFailureWarnsAndTheRestAreLogged)
{
    // Usage 3 means that A and F are both taken. L1 and L2 are the logic cells inside, so no place
    // for a buffer is left.
    dbsCellUsage(cell("L1"), 3);
    dbsCellUsage(cell("L2"), 3);
    std::vector<uint16_t> zebPorts;
    for (const char *name : {"P", "Q"}) {
        uint32_t n = dbBuildNet(name);
        wire(n, gate((std::string("src") + name).c_str(), "L3", {"AZ"}), "AZ");
        wire(n, gate((std::string("in") + name).c_str(), "L2", {"A1"}), "A1");
        zebPorts.push_back(blockPort(n, port("L2", "A1")));
    }
    EXPECT_TRUE(euBufferZebPorts());
    int warnings = 0;
    // Counted by the part of the text common to both ports, so a second warning naming Q would be
    // noticed too.
    for (const TestMessage &m : testMessages())
        if (m.text.find("Cell resources not available") != std::string::npos) warnings++;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(warned("Cell resources not available,Zeb port \"P\" not Buffered"));
    EXPECT_NE(logText().find("; Cell resources not available,Zeb port \"Q\" not Buffered\r\n"), std::string::npos)
        << logText();
    for (uint16_t zp : zebPorts) EXPECT_EQ(dbgZebNetBuffered(dboZebNetZebPort(zp)), 0u);
}
