/*
** fnfixture.h -- the fragment netlister's tests: the chip database started
** on the built data folder with module FragNetlister, optionally a device
** loaded, a fragment netlist set up with the netlist nets of every design
** net, and small design builders.
*/
#ifndef TESTS_FN_FNFIXTURE_H
#define TESTS_FN_FNFIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbclasses.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fnfrag.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "testsupport.h"

class FnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        /* A run sets these for its length and puts them back as it ends;
           a test that ends the program inside a run (a fatal error) goes on
           past the point a real program stops, with the run's values left. */
        fnLaterFamilies = false;
        fnPostPackReading = false;
        /* names off, as a process starts: the tests that want names set them */
        fnSetMakeNames(false);
    }
    void TearDown() override
    {
        fnCloseNetlist();
        dbStop();
    }

public:
    /* The device of the binary file in the data folder, indexed. */
    static void loadDevice(const char *device)
    {
        std::string path = std::string(FENNIC_DATA_DIR) + "/" + device;
        ASSERT_TRUE(dbLoadBinary(path.c_str(), false, false)) << path;
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
    }
    /* A new netlist made current and set up, with the top block and the
       netlist nets of every design net (VCC and GND its constants). */
    static uint16_t setUpNetlist(void)
    {
        uint16_t netlist = dbcNetlist();
        fnSetNetlist(netlist);
        fnInitNetlist(netlist);
        fnTopBlock = dbcNLBlock();
        dbsNLBlockNameSym(fnTopBlock, dbBuildSym("top"));
        dbiNetlistNLBlock(netlist, fnTopBlock);
        buildDesignNLNets();
        return netlist;
    }
    /* The netlist nets of the design nets that have none yet. */
    static void buildDesignNLNets(void)
    {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (fngNetfNLNet(n) == fn0NLNet) fnBuildNetNLNet(n);
        uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
        if (vcc != db0Net) dbsNetlistNetVcc(fnNetlist, fngNetfNLNet(vcc));
        if (gnd != db0Net) dbsNetlistNetGnd(fnNetlist, fngNetfNLNet(gnd));
    }
    static std::string symText(uint32_t sym) { return dbSymText(sym); }

    /* The device's master port of the name on the master cell of the name. */
    static uint16_t mport(const char *mcell, const char *name)
    {
        uint16_t m = dbqMportMcellName(dbqMcellName(mcell), name);
        EXPECT_NE(m, db0Mport) << mcell << "." << name;
        return m;
    }
    /* A gate of a new gate type on the master cell, one terminal per pin
       (each suggesting the master port of its name). */
    static uint16_t gate(const char *name, const char *mcell, std::initializer_list<const char *> pins)
    {
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dbqMcellName(mcell));
        for (const char *pin : pins) dbBuildSugg(dbBuildMterm(pin, mgate, db0Net), mport(mcell, pin));
        uint16_t g = dbBuildGate(name, mgate);
        dbsGateUsed(g, 1);
        return g;
    }
    /* The gate's terminal on the pin of its master cell. */
    static uint32_t term(uint16_t g, const char *pin)
    {
        uint16_t mc = dboMcellMgate(dboMgateGate(g));
        return dbqTermGateMport(g, dbqMportMcellName(mc, pin));
    }
    /* The gate's terminal on the pin joined to the net. */
    static void connect(uint16_t g, const char *pin, uint32_t net)
    {
        uint32_t t = term(g, pin);
        ASSERT_NE(t, db0Term) << pin;
        dbiNetTerm(net, t);
    }
    static uint32_t vcc(void) { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd(void) { return dbgDesignNetGnd(dbDesign); }

    /* The top block's instances of a gate (of a cell with `byCell`): their
       master-fragment types sorted, and the one of a type (none without). */
    static std::vector<uint32_t> fragTypesOf(uint16_t element, bool byCell)
    {
        std::vector<uint32_t> types;
        for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
            if ((byCell ? dbgNLInstCell(i) : dbgNLInstGate(i)) == element) types.push_back(dbgNLInstMfragType(i));
        std::sort(types.begin(), types.end());
        return types;
    }
    static uint32_t fragInstOf(uint16_t element, uint32_t type, bool byCell)
    {
        for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
            if ((byCell ? dbgNLInstCell(i) : dbgNLInstGate(i)) == element && dbgNLInstMfragType(i) == type) return i;
        return db0NLInst;
    }
    /* An instance's netlist port of a master netlist port type (none
       without), and the netlist net on it (none without the port). */
    static uint32_t nlPortOfType(uint32_t inst, uint32_t ntype)
    {
        for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p))
            if (dbgMNLPortType(dboMNLPortNLPort(p)) == ntype) return p;
        return db0NLPort;
    }
    static uint32_t nlNetOfType(uint32_t inst, uint32_t ntype)
    {
        uint32_t p = nlPortOfType(inst, ntype);
        return p != db0NLPort ? dboNLNetNLPort(p) : db0NLNet;
    }

    /* The written netlist whole, one line an item: the top block (name,
       type), its ports in list order (name, direction), the netlist nets
       (by their design net's name) with the constants marked, then every
       instance in list order (fragment type, its gate or cell) with its
       ports (master netlist port type, net). */
    static std::string netlistText(uint16_t netlist)
    {
        auto netName = [](uint32_t nl) -> std::string {
            if (nl == db0NLNet) return "-";
            uint32_t net = fngNLNetoNet(nl);
            return net == db0Net ? "nl" + std::to_string(nl) : symText(dbgNetNameSym(net));
        };
        std::string out;
        uint16_t root = dbfNetlistRootNLBlock(netlist);
        out += "block " + symText(dbgNLBlockNameSym(root)) + " type " + std::to_string(dbgNLBlockType(root)) + "\n";
        for (uint16_t p = dbfNLBlockMNLPort(root); p != db0MNLPort; p = dbnNLBlockMNLPort(p))
            out += "port " + symText(dbgMNLPortNameSym(p)) + " dir " + std::to_string(dbgMNLPortDirection(p)) +
                   " type " + std::to_string(dbgMNLPortType(p)) + "\n";
        for (uint32_t n = dbfNetlistNLNet(netlist); n != db0NLNet; n = dbnNetlistNLNet(n))
            out += "net " + netName(n) + (n == dbgNetlistNetVcc(netlist) ? " vcc" : "") +
                   (n == dbgNetlistNetGnd(netlist) ? " gnd" : "") + "\n";
        for (uint32_t i = dbfNLBlockSubNLInst(root); i != db0NLInst; i = dbnNLBlockSubNLInst(i)) {
            uint16_t g = dbgNLInstGate(i), c = dbgNLInstCell(i);
            std::string of = g != db0Gate ? symText(dbgGateNameSym(g)) : c != db0Cell ? "cell" + std::to_string(c) : "-";
            out += "inst " + std::string(fngMfragTypeName(dbgNLInstMfragType(i))) + " of " + of + "\n";
            for (uint32_t p = dbfNLInstNLPort(i); p != db0NLPort; p = dbnNLInstNLPort(p))
                out += "  " + std::to_string(dbgMNLPortType(dboMNLPortNLPort(p))) + " " + netName(dboNLNetNLPort(p)) + "\n";
        }
        return out;
    }
};

#endif /* TESTS_FN_FNFIXTURE_H */
