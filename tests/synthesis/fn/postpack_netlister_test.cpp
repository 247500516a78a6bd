/*
** postpack_netlister_test.cpp -- the post-packing fragment netlister on
** cells placed in code: the split cell's pads and input registers read
** from cell ports, the "-INV" names, the post-packing mini-mux bypass, a
** mux pair whose ports have no nets, the abort flag and the anchors.
*/
#include "fnfixture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbpredicates.h"
#include "fn/fndelay.h"
#include "fn/fnpostpk.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"

namespace {

/* How a pin of a case's cell is wired. */
enum Wire { LIVE, VCC, GND, NONET };
struct Pin {
    const char *name;
    Wire wire;
};

class PostPackNetlister : public FnFixture {
protected:
    uint16_t netlist = 0xFFFF;
    std::map<std::string, int> taken;

    /* The next unused cell of the master cell, marked used. */
    uint16_t pick(const char *mcell)
    {
        uint16_t mc = dbqMcellName(mcell);
        int skip = taken[mcell]++;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
            if (dboMcellCell(c) != mc) continue;
            if (skip-- > 0) continue;
            dbsCellUsage(c, 1);
            return c;
        }
        ADD_FAILURE() << "no more " << mcell;
        return db0Cell;
    }
    /* The cell's port of the pin, made when the device gave it none. */
    static uint32_t port(uint16_t cell, const char *pin)
    {
        uint16_t m = dbqMportMcellName(dboMcellCell(cell), pin);
        EXPECT_NE(m, db0Mport) << pin;
        uint32_t p = dbqCellMportPort(cell, m);
        if (p != db0Port) return p;
        p = dbBuildPort(cell, m, db0Vmport);
        dbBuildIndexedArrays();
        return p;
    }
    /* A used cell of the master cell wired as the pins say; LIVE pins on
       nets named <tag>_<pin>. */
    uint16_t wired(const char *tag, const char *mcell, const std::vector<Pin> &pins)
    {
        uint16_t c = pick(mcell);
        for (const Pin &p : pins) {
            uint32_t q = port(c, p.name);
            uint32_t n = p.wire == LIVE ? dbBuildNet((std::string(tag) + "_" + p.name).c_str())
                         : p.wire == VCC ? vcc() : p.wire == GND ? gnd() : db0Net;
            if (n != db0Net) dbiNetPort(n, q);
        }
        return c;
    }
    int run(uint8_t mode = 1, bool delays = false)
    {
        netlist = dbcNetlist();
        fnSetNetlist(netlist);
        fnInitNetlist(netlist);
        testWriteFile(utLogFileName, "");
        return fnRunPostPackNetlister(mode, delays, false);
    }
    static std::vector<uint32_t> fragsOf(uint16_t c) { return fragTypesOf(c, true); }
    static uint32_t instOf(uint16_t c, uint32_t type) { return fragInstOf(c, type, true); }
    static uint32_t portOf(uint32_t inst, uint32_t ntype) { return nlPortOfType(inst, ntype); }
    static uint32_t netOf(uint32_t inst, uint32_t ntype) { return dboNLNetNLPort(portOf(inst, ntype)); }
    static bool logHas(const char *text) { return testReadFile(utLogFileName).find(text) != std::string::npos; }
};

TEST_F(PostPackNetlister, SplitCellPadsAndInputRegistersFromCellPorts)
{
    loadDevice("FNX6A30.dev");
    /* the pad walk runs to the part's NumICell; I1 gets a tie-off, which a
       port without a net differs from */
    dbsPartNumICell(dbPart, (uint16_t)(dbNumIndexedICells - 1));
    dbsMportoUNet(mport("BIDIR", "I1"), gnd());
    struct Case {
        const char *what;
        const char *mcell;
        std::vector<Pin> pins;
        std::vector<uint32_t> frags;
    } cases[] = {
        {"used bidirectional pad", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IQE", GND}}, {5, 6, 20}},
        {"input pad", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}, {"IQE", GND}}, {7, 20}},
        {"used input register", "INPUT", {{"IP", LIVE}, {"IQ", LIVE}, {"IQE", LIVE}}, {7, 13, 14}},
        {"bidirectional pad whose I1 has no net", "BIDIR", {{"I1", NONET}}, {6, 13, 14}},
    };
    std::vector<uint16_t> cells;
    int n = 0;
    for (const Case &k : cases) cells.push_back(wired(("c" + std::to_string(n++)).c_str(), k.mcell, k.pins));
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(logHas("Status: Fragment-Level Netlister complete"));
    for (size_t i = 0; i < cells.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(fragsOf(cells[i]), cases[i].frags);
    }
    /* FRAG_BP drives the pad's net, from which FRAG_BZ reads; the pad
       buffer drives IZI, buffered to IZ by FRAG_IZB */
    uint16_t bidir = cells[0];
    uint32_t bp = instOf(bidir, 6), bz = instOf(bidir, 5), izb = instOf(bidir, 20);
    uint32_t pad = fngNetfNLNet(dbqNetName("c0_IP"));
    EXPECT_EQ(netOf(bp, 34), pad);
    EXPECT_EQ(netOf(bz, FN_BUF_A), pad);
    EXPECT_EQ(netOf(izb, FN_BUF_A), netOf(bz, FN_BUF_Z));
    EXPECT_EQ(netOf(izb, FN_BUF_Z), fngNetfNLNet(dbqNetName("c0_IZ")));
    EXPECT_EQ(dbgMportType(dbgNLPortMport(portOf(bz, FN_BUF_Z))), 456u); /* IZI */
    /* the register of the input cell: FRAG_IQE reads IZI, FRAG_IQ drives IQ */
    uint16_t reg = cells[2];
    uint32_t iz = instOf(reg, 7), iqe = instOf(reg, 13), iq = instOf(reg, 14);
    EXPECT_EQ(netOf(iqe, FN_MUX2_C), netOf(iz, FN_BUF_Z));
    EXPECT_EQ(netOf(iq, FN_FF_D), netOf(iqe, FN_MUX2_Z));
    EXPECT_EQ(netOf(iq, FN_FF_Q), fngNetfNLNet(dbqNetName("c2_IQ")));
    /* instances take their cell from the anchor */
    EXPECT_EQ(dbgNLInstCell(bp), bidir);
    /* the used pads give the top block its ports, named after the nets */
    int top = 0;
    for (uint16_t p = dbfNLBlockMNLPort(fnTopBlock); p != db0MNLPort; p = dbnNLBlockMNLPort(p)) top++;
    EXPECT_EQ(top, 3);
}

TEST_F(PostPackNetlister, WrittenNetlistWhole)
{
    loadDevice("FNX6A30.dev");
    dbsPartNumICell(dbPart, (uint16_t)(dbNumIndexedICells - 1));
    wired("b", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IQE", GND}});
    wired("i", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}, {"IQE", GND}});
    wired("v", "INPUT", {{"IP", VCC}, {"IZ", LIVE}, {"IQE", GND}});
    ASSERT_EQ(run(), 0);
    /* the pad cells on a real net give the top block its ports in pad order (v on VCC none) */
    EXPECT_EQ(netlistText(netlist),
              "block Untitled type 0\n"
              "port i_IP dir 3 type 0\n"
              "port b_IP dir 3 type 0\n"
              "net nl12\n"
              "net nl11\n"
              "net nl10\n"
              "net nl9\n"
              "net nl8\n"
              "net nl7\n"
              "net v_IZ\n"
              "net i_IZ\n"
              "net i_IP\n"
              "net b_IZ\n"
              "net b_IP\n"
              "net VCC vcc\n"
              "net GND gnd\n"
              "inst FRAG_IZB of cell100\n"
              "  27 nl12\n"
              "  28 v_IZ\n"
              "inst FRAG_IZ of cell100\n"
              "  27 VCC\n"
              "  28 nl12\n"
              "inst FRAG_IZB of cell99\n"
              "  27 nl11\n"
              "  28 i_IZ\n"
              "inst FRAG_IZ of cell99\n"
              "  27 i_IP\n"
              "  28 nl11\n"
              "inst FRAG_IZB of cell80\n"
              "  27 nl10\n"
              "  28 b_IZ\n"
              "inst FRAG_BZ of cell80\n"
              "  27 b_IP\n"
              "  28 nl10\n"
              "inst FRAG_BP of cell80\n"
              "  31 nl7\n"
              "  32 nl8\n"
              "  33 nl9\n"
              "  34 b_IP\n");
}

TEST_F(PostPackNetlister, InvertedNetsTakeTheSuffixButTheConstantsKeepTheirNames)
{
    loadDevice("FNX6A30.dev");
    wired("x", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}});
    uint32_t x = dbqNetName("x_IZ");
    dbsNetInverted(x, 1);
    dbsNetInverted(vcc(), 1);
    dbsNetInverted(gnd(), 1);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(fnStringText(dbgNLNetNameStr(fngNetfNLNet(x))), "x_IZ-INV");
    EXPECT_EQ(fnStringText(dbgNLNetNameStr(fngNetfNLNet(dbqNetName("x_IP")))), "x_IP");
    EXPECT_EQ(fnStringText(dbgNLNetNameStr(dbgNetlistNetVcc(netlist))), symText(dbgNetNameSym(vcc())));
    EXPECT_EQ(fnStringText(dbgNLNetNameStr(dbgNetlistNetGnd(netlist))), symText(dbgNetNameSym(gnd())));
}

TEST_F(PostPackNetlister, LogicCellMiniMuxesAndMuxPairsReadPortsDirectly)
{
    loadDevice("FNX6A30.dev");
    struct Case {
        const char *what;
        std::vector<Pin> pins;
        uint32_t type;
        bool built;
    } cases[] = {
        /* select on VCC, the high input a real signal: built */
        {"NP on VCC, F on a signal", {{"F1", LIVE}, {"FZ", LIVE}, {"NP", VCC}}, 12, true},
        /* select on VCC, F folded to a constant: bypassed */
        {"NP on VCC, F constant", {{"NP", VCC}, {"NZ", LIVE}}, 12, false},
        /* N select at GND: the D pair decides; ports without nets leave it open */
        {"D1, D2 without nets", {{"NP", GND}, {"NS", GND}, {"D1", NONET}, {"D2", NONET}, {"E1", VCC}, {"E2", GND}}, 3,
         true},
        {"D1 on VCC, D2 on GND", {{"NP", GND}, {"NS", GND}, {"D1", VCC}, {"D2", GND}, {"E1", VCC}, {"E2", GND}}, 3,
         false},
    };
    std::vector<uint16_t> cells;
    int n = 0;
    for (const Case &k : cases) cells.push_back(wired(("l" + std::to_string(n++)).c_str(), "LOGIC", k.pins));
    ASSERT_EQ(run(), 0);
    for (size_t i = 0; i < cells.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        std::vector<uint32_t> f = fragsOf(cells[i]);
        EXPECT_EQ(std::find(f.begin(), f.end(), cases[i].type) != f.end(), cases[i].built);
    }
    /* the built mini-mux is anchored by getValidMuxPort (NP, then NS) */
    uint32_t lns = instOf(cells[0], 12);
    EXPECT_EQ(getValidMuxPort(cells[0], 12), port(cells[0], "NS"));
    EXPECT_EQ(dbgNLInstCell(lns), cells[0]);
    EXPECT_UT_EXIT(getValidMuxPort(cells[0], 4), "getValidMuxPort: Unknown fragment type");
}

TEST_F(PostPackNetlister, AbortFlagSkipsDelaysAndDump)
{
    loadDevice("FNX6A30.dev");
    wired("a", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}, {"IQE", GND}});
    dbBuildTrail(mport("INPUT", "IP"), mport("INPUT", "IZI"), 2, 1.0f, 1.0f);
    dbBuildTrail(mport("INPUT", "IZI"), mport("INPUT", "IZ"), 2, 1.0f, 1.0f);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Debug", 2);
    struct Case {
        bool abort;
        const char *status;
        bool dumped, timed;
    };
    for (const Case &c : {Case{true, "Status: Fragment-Level Netlister aborted!", false, false},
                          Case{false, "Status: Fragment-Level Netlister complete", true, true}}) {
        utAbortFlag = c.abort;
        ASSERT_EQ(run(1, true), 0);
        utAbortFlag = 0;
        EXPECT_TRUE(logHas(c.status)) << c.status;
        EXPECT_EQ(logHas("Debug: Frag: "), c.dumped) << c.status;
        EXPECT_EQ(logHas("Debug: Net: "), c.dumped) << c.status;
        bool timed = false;
        for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
            for (uint32_t p = dbfNLInstNLPort(i); p != db0NLPort; p = dbnNLInstNLPort(p))
                timed = timed || dbfNLPortDelay(p) != db0Delay;
        EXPECT_EQ(timed, c.timed) << c.status;
    }
}

} // namespace
