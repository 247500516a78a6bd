/*
** random_netlist_test.cpp -- the random bare netlists of lrgen: the same
** seed gives the same file, and a written file loads on FNX6A40 with every
** gate and net it names.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lrgennet.h"
#include "ls/lsload.h"
#include "testsupport.h"

TEST(RandomNetlist, SeedFixesTheText)
{
    EXPECT_EQ(lrgenNetlist(20, 7), lrgenNetlist(20, 7));
    EXPECT_NE(lrgenNetlist(20, 7), lrgenNetlist(20, 8));
    EXPECT_NE(lrgenNetlist(20, 7).find("file FNX6A40\n"), std::string::npos);
}

TEST(RandomNetlist, WrittenFileLoadsWithItsGatesAndNets)
{
    struct Case {
        uint32_t gates, seed;
    } cases[] = {{1, 1}, {12, 3}, {80, 11}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed));
        std::string path = testFolder() + "/lrgen.chp";
        ASSERT_TRUE(lrgenWrite(path.c_str(), k.gates, k.seed));
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        for (uint32_t g = 0; g < k.gates; g++) {
            uint16_t gate = dbqGateName(("g" + std::to_string(g)).c_str());
            ASSERT_TRUE(dbtGateExists(gate)) << g;
            std::string master = dbSymText(dbgMgateNameSym(dboMgateGate(gate)));
            EXPECT_EQ(master.rfind("LRG_", 0), 0u) << master;
            EXPECT_TRUE(dbtNetExists(dbqNetName(("n" + std::to_string(g)).c_str()))) << g;
        }
        EXPECT_TRUE(dbtGateExists(dbqGateName("pi0")));
        EXPECT_TRUE(dbtGateExists(dbqGateName("po0")));
        EXPECT_TRUE(dbtNetExists(dbqNetName("clk")));
        dbStop();
    }
}

/* With pins every pad gate has its terminal on the pad itself (IP), alone on a net named after the pad;
   the logic is the plain netlist's. */
TEST(RandomNetlist, PinsPutEveryPadAloneOnANetOfItsOwn)
{
    std::string path = testFolder() + "/lrgen.chp";
    testWriteFile(path, lrgenNetlistPins(12, 3));
    testUseDataFolder(FENNIC_DATA_DIR);
    ASSERT_EQ(dbStart(), 0);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    for (const char *pad : {"pi0", "pi1", "pi2", "pi3", "pi4", "pclk", "po0", "po1", "po2", "po3"}) {
        SCOPED_TRACE(pad);
        uint32_t net = dbqNetName((std::string("pin_") + pad).c_str());
        ASSERT_TRUE(dbtNetExists(net));
        uint32_t term = dbfNetTerm(net);
        ASSERT_NE(term, db0Term);
        EXPECT_EQ(dbnNetTerm(term), db0Term) << "the pin net has one terminal";
        EXPECT_EQ(dboGateTerm(term), dbqGateName(pad));
        uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
        ASSERT_NE(sugg, db0Sugg);
        EXPECT_EQ(std::string(dbSymText(dbgMportNameSym(dboMportSugg(sugg)))), "IP");
    }
    EXPECT_FALSE(dbtNetExists(dbqNetName("pin_po4")));
    dbStop();
    std::string plain = lrgenNetlist(12, 3), pins = lrgenNetlistPins(12, 3);
    /* the logical section without its first line, the pin nets and the pads' pin terminals */
    auto logical = [](const std::string &text) {
        std::string out;
        bool pinNet = false;
        size_t at = text.find('\n', text.find("logical top")) + 1;
        for (size_t end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            if (line.rfind("  net pin_", 0) == 0) pinNet = true;
            if (!pinNet) out += line + "\n";
            if (line == "  end") pinNet = false;
        }
        return out;
    };
    EXPECT_EQ(logical(pins), logical(plain));
}
