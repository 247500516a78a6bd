/*
** interface_gates_test.cpp -- interface gates between a SERDES block and
** the fabric: their gate types, their insertion on each connected block
** port, and the capacitance the interface buffers take from the block, on a
** small device of one SERDES cell and its interface cells built in the
** test (part type 23, family 1).
*/
#include "vrfixture.h"

#include "db/dbblock.h"
#include "db/dbtables.h"
#include "vr/vrinterface.h"

namespace {

// Drives the insertion, removal and capacitance update of interface gates on a device with one
// block port and one interface cell at a time. A test builds the block's master port first, then
// the cells with their ports, the record that joins them, and the logical gates and nets;
// indexMports and vrBuildData follow, and gate types are built before gates are inserted. Results
// are read back from the database: which gate sits in the interface cell and which net each
// terminal is on. The port map and the main block's lists are shared state, so passes over a table
// are separated by restart.
class InterfaceGates : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 23);
    }
    // Hides the fixture's two-argument restart and passes the same family and part type as SetUp.
    // The table loops call it at the end of a pass because the next pass builds SD, K, sd and fab
    // under the same names again.
    void restart(void) { VrFixture::restart(1, 23); }
    /* A block port of the SERDES master cell with its type, and its cell port. */
    uint16_t blockMport(const char *name, uint16_t type, uint8_t dir)
    {
        uint16_t mp = dbNewMport(name, type, dir, db0Net, db0Mport);
        dbiMcellMport(mcell("SERDES8CELL"), mp);
        // The key is master name, dot, port name, for example SERDES8CELL.Ch2_txd. The gate sd is
        // later built from that same pair of names, so the spelling here has to agree with it.
        mports_[std::string("SERDES8CELL.") + name] = mp;
        return mp;
    }
    /* An interface cell of the master cell joined to the block's cell port: Port2 is its fabric-side port. */
    uint16_t interfaceCell(const char *name, const char *mcellName, const char *inner, const char *fabric,
                           uint32_t blockPort)
    {
        uint16_t c = dbBuildCell(name, mcell(mcellName), db0Vmcell, 0, 0, 0);
        dbBuildPort(c, mport(mcellName, inner, 2), db0Vmport);
        uint32_t outer = dbBuildPort(c, mport(mcellName, fabric, 1), db0Vmport);
        // The record holds the block's port and the fabric-side port of the new cell. The inner
        // port is built on the cell but not entered here.
        uint32_t z = dbcZebInterface();
        dbsZebInterfacePort1(z, blockPort);
        dbsZebInterfacePort2(z, outer);
        return c;
    }
    static uint16_t gateCount(void)
    {
        uint16_t n = 0;
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) n++;
        return n;
    }
};

} // namespace

TEST_F(InterfaceGates, ConnectedBlockPortGetsItsInterfaceGateOnce)
{
    // Direction 1 is a block input and gives names with In, direction 2 a block output and gives
    // names with Out. Port Ch2_txd, for example, yields gate IntGateInCh2_txd and net
    // Ch2_txd_InterfaceIn. The type-7 row expects the CLKXIN gate type, while the type-3 input
    // expects the plain XIN one.
    struct Case {
        const char *port;
        uint16_t type;
        uint8_t dir;
        const char *mcell, *inner, *fabric;  /* interface master cell and its two ports */
        const char *gate, *mgate, *net;
    } cases[] = {
        {"Ch0_hwclk", 7, 1, "ZEBXCLKXIN", "IZ", "IP", "IntGateInCh0_hwclk", "MGATESERDESCLKXIN",
         "Ch0_hwclk_InterfaceIn"},
        {"Ch2_txd", 3, 1, "ZEBXXIN", "IZ", "IP", "IntGateInCh2_txd", "MGATESERDESXIN", "Ch2_txd_InterfaceIn"},
        {"Ch1_rxd", 2, 2, "ZEBXXOUT", "I1", "IP", "IntGateOutCh1_rxd", "MGATESERDESXOUT", "Ch1_rxd_InterfaceOut"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        uint16_t mp = blockMport(c.port, c.type, c.dir);
        uint16_t blockCell = dbBuildCell("SD", mcell("SERDES8CELL"), db0Vmcell, 0, 0, 0);
        uint32_t blockPort = dbBuildPort(blockCell, mp, db0Vmport);
        uint16_t k = interfaceCell("K", c.mcell, c.inner, c.fabric, blockPort);
        uint16_t sd = gate("sd", "SERDES8CELL", {{c.port, c.dir}});
        place(sd, blockCell);
        uint32_t fabric = net("fab");
        on(fabric, sd, c.port);
        // The fabric end must oppose the block port: a block input is driven from the flip-flop's
        // QZ (direction 2), a block output loads its QC (direction 1).
        on(fabric, gate("ff", "LOGIC", {{c.dir == 1 ? "QZ" : "QC", (uint8_t)(c.dir == 1 ? 2 : 1)}}),
           c.dir == 1 ? "QZ" : "QC");
        indexMports();
        vrBuildData();
        // Taken before insertion as the counterpart of the check further down. No optimizer
        // version is set in this test, so the change to true comes from the inserted gate.
        EXPECT_FALSE(vrInterfaceBuffered());
        vrBuildInterfaceGateTypes();
        vrInsertInterfaceGates();

        uint16_t g = dbqGateName(c.gate);
        ASSERT_NE(g, db0Gate);
        EXPECT_STREQ(dbSymText(dbgMgateNameSym(dboMgateGate(g))), c.mgate);
        EXPECT_EQ(dbfCellGate(k), g);
        EXPECT_TRUE(dbgGateFixed(g) && dbgGateUserFixed(g) && dbgGateDontTouch(g));
        // Insertion splits the connection. The block's terminal moves to a new net, the gate's
        // inner port joins that net, and its fabric port takes over the original net fab.
        uint32_t inner = dboNetTerm(term(sd, c.port));
        EXPECT_STREQ(vrNetName(inner), c.net);
        EXPECT_EQ(dboNetTerm(dbqTermGateMport(g, mport(c.mcell, c.inner, 2))), inner);
        EXPECT_EQ(dboNetTerm(dbqTermGateMport(g, mport(c.mcell, c.fabric, 1))), fabric);
        EXPECT_TRUE(vrInterfaceBuffered());

        // A second run over the finished design must find its own work: neither the number of
        // gates nor the number of gate types may grow.
        uint16_t gates = gateCount();
        uint32_t types = dbMainBlock.MgateUsed;
        vrBuildInterfaceGateTypes();
        vrInsertInterfaceGates();
        EXPECT_EQ(gateCount(), gates);
        EXPECT_EQ(dbMainBlock.MgateUsed, types);
        restart();
    }
}

TEST_F(InterfaceGates, OptimizedDesignCountsAsBuffered)
{
    // No block, cell or net is built here; the optimizer's tool version alone is enough for the
    // answer.
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
    EXPECT_TRUE(vrInterfaceBuffered());
}

TEST_F(InterfaceGates, InterfaceBufferTakesTheBlockInputCapacitance)
{
    uint16_t mp = blockMport("Ch0_hwclk", 7, 1);
    dbsMportCap(mp, 0.25f);
    uint16_t blockCell = dbBuildCell("SD", mcell("SERDES8CELL"), db0Vmcell, 0, 0, 0);
    uint32_t blockPort = dbBuildPort(blockCell, mp, db0Vmport);
    uint16_t k = interfaceCell("K", "ZEBXCLKXIN", "IZ", "IP", blockPort);
    uint16_t sd = gate("sd", "SERDES8CELL", {{"Ch0_hwclk", 1}});
    place(sd, blockCell);
    uint32_t fabric = net("fab");
    on(fabric, sd, "Ch0_hwclk");
    indexMports();
    vrBuildData();
    vrBuildInterfaceGateTypes();
    vrInsertInterfaceGates();
    uint32_t inner = dboNetTerm(term(sd, "Ch0_hwclk"));
    // Puts the block's cell port on the net of its terminal, so that the physical and logical
    // sides of the connection agree before the capacitance is updated.
    dbiNetPort(inner, blockPort);
    ASSERT_EQ(dbfCellGate(k), dbqGateName("IntGateInCh0_hwclk"));
    vrUpdateInterfaceBufCap();
    // The capacitance set on the block's master port appears on the interface master's port IZ,
    // which belongs to the cell type and not to the single cell K.
    EXPECT_FLOAT_EQ(dbgMportCap(mport("ZEBXCLKXIN", "IZ", 2)), 0.25f);

    /* a block input reaching a cell that is no interface cell */
    dbrCellGate(k, dbfCellGate(k));
    uint16_t lc = dbBuildCell("L", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    uint16_t ff = gate("ff", "LOGIC", {{"QC", 1}});
    place(ff, lc);
    on(inner, ff, "QC");
    // With K emptied and a placed LOGIC gate on the inner net, the update is expected to end the
    // program with its own name in the message instead of passing over the net.
    EXPECT_UT_EXIT(vrUpdateInterfaceBufCap(), "vr: vrUpdateInterfaceBufCap");
}

TEST_F(InterfaceGates, RemovalGivesTheBlockPortsTheirFabricNetsBack)
{
    /* the interface cell's Port2 is its fabric side; its inner port (IZ of ZEBXXIN, I1 of ZEBXXOUT) shares the
       block's net; a clock interface gate is not removed */
    struct Case {
        const char *port;
        uint16_t type;
        uint8_t dir;
        const char *mcell, *inner, *fabric;
        const char *gate, *net;
        bool removed;
    } cases[] = {
        {"Ch2_txd", 3, 1, "ZEBXXIN", "IZ", "IP", "IntGateInCh2_txd", "Ch2_txd_InterfaceIn", true},
        {"Ch1_rxd", 2, 2, "ZEBXXOUT", "I1", "IP", "IntGateOutCh1_rxd", "Ch1_rxd_InterfaceOut", true},
        {"Ch0_hwclk", 7, 1, "ZEBXCLKXIN", "IZ", "IP", "IntGateInCh0_hwclk", "Ch0_hwclk_InterfaceIn", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        uint16_t mp = blockMport(c.port, c.type, c.dir);
        uint16_t blockCell = dbBuildCell("SD", mcell("SERDES8CELL"), db0Vmcell, 0, 0, 0);
        uint32_t blockPort = dbBuildPort(blockCell, mp, db0Vmport);
        uint16_t k = interfaceCell("K", c.mcell, c.inner, c.fabric, blockPort);
        uint16_t sd = gate("sd", "SERDES8CELL", {{c.port, c.dir}});
        place(sd, blockCell);
        uint32_t fabric = net("fab");
        on(fabric, sd, c.port);
        indexMports();
        vrBuildData();
        vrBuildInterfaceGateTypes();
        vrInsertInterfaceGates();
        uint32_t inner = dboNetTerm(term(sd, c.port));
        ASSERT_STREQ(vrNetName(inner), c.net);
        dbiNetPort(inner, blockPort); /* the block's port is on the net of its terminal */
        // Counted after insertion, so a removal must show as exactly one gate less.
        uint16_t gates = gateCount();

        vrRemoveInterfaceGates();
        std::string line = std::string(" Net ") + c.net + " and gate " + c.gate + " has been removed.";
        if (c.removed) {
            // Both views of the block have to return to fab, the gate's terminal as well as the
            // cell's port, and the interface cell must be free again.
            EXPECT_EQ(dboNetTerm(term(sd, c.port)), fabric);
            EXPECT_EQ(dboNetPort(blockPort), fabric);
            EXPECT_EQ(dbfCellGate(k), db0Gate);
            EXPECT_EQ(gateCount(), gates - 1);
            EXPECT_NE(logText().find(line), std::string::npos) << logText();
        } else {
            // The clock gate keeps its net, its cell and its place in the gate list. The log is
            // searched for the general phrase, so a removal message about another gate would fail
            // here too.
            EXPECT_EQ(dboNetTerm(term(sd, c.port)), inner);
            EXPECT_EQ(dbfCellGate(k), dbqGateName(c.gate));
            EXPECT_EQ(gateCount(), gates);
            EXPECT_EQ(logText().find("has been removed"), std::string::npos);
        }
        restart();
    }
}
