/*
** lrbuftest.h -- what the buffering tests share: a bare design of
** tests/data/lr loaded on FNX6A40, placed by hand (chip-database blocks on
** logic cells whose block ports and cell ports sit on the nets), and the
** optimizer's network built from those blocks.
*/
#ifndef TESTS_LR_LRBUFTEST_H
#define TESTS_LR_LRBUFTEST_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "lr/lrbuild.h"
#include "lr/lrinsbuf.h"
#include "lr/lrmports.h"
#include "lr/lrnewbuff.h"
#include "lr/lrnetwork.h"
#include "lrdesign.h"
#include "ls/lsload.h"

class LrBufferTest : public LrDesignTest {
protected:
    /* A bare design of tests/data/lr loaded on its part. */
    void load(const char *file = "inverter_chain.chp")
    {
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/" + file).c_str()), 5) << testLastMessage();
    }
    /* The optimizer started on the placed design, its network built from the blocks. */
    void start()
    {
        indexMports();
        lrInit();
        lrBuildFromDbBlocks();
    }
    static std::string netName(uint32_t dbNet) { return dbSymText(dbgNetNameSym(dbNet)); }
    static uint16_t mportOf(uint16_t cell, const char *name) { return dbqMportMcellName(dboMcellCell(cell), name); }
    static uint32_t cellPort(uint16_t cell, const char *name) { return dbqCellMportPort(cell, mportOf(cell, name)); }
    /* A chip-database block of the logic cell with a block port per master
       port, the block port and the cell's port on the net; the cell's usage
       gains the block's. */
    static uint16_t place(uint16_t cell, uint16_t usage, std::vector<std::pair<const char *, uint32_t>> ports)
    {
        uint16_t mcell = dboMcellCell(cell);
        uint16_t block = dbBuildBlock(mcell, usage);
        dbiCellBlock(cell, block);
        dbsCellUsage(cell, (uint16_t)(dbgCellUsage(cell) | usage));
        for (auto [name, net] : ports) {
            uint16_t mport = dbqMportMcellName(mcell, name);
            lrConnectDbBortNet(dbBuildBort(block, mport), net);
            uint32_t port = dbqCellMportPort(cell, mport);
            uint32_t old = dboNetPort(port);
            if (lrtDbNetIsSignal(old)) dbrNetPort(old, port);
            dbsPortoNet(port, db0Net);
            lrConnectDbPortNet(port, net);
        }
        return block;
    }
    /* The cell ports on the chip-database net's list, in list order. */
    static std::vector<uint32_t> netPorts(uint32_t dbNet)
    {
        std::vector<uint32_t> ps;
        for (uint32_t p = dbfNetPort(dbNet); p != db0Port; p = dbnNetPort(p)) ps.push_back(p);
        return ps;
    }
    static std::vector<uint32_t> sinks(uint32_t net)
    {
        std::vector<uint32_t> ps;
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) ps.push_back(p);
        return ps;
    }
    /* The optimizer's block of a chip-database block. */
    static uint32_t blockOf(uint16_t dbBlock)
    {
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
            if (lrgBlockDbBlock(b) == dbBlock) return b;
        ADD_FAILURE() << "no block of " << dbBlock;
        return lr0Block;
    }
    static uint32_t portOf(uint32_t block, uint32_t type)
    {
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
            if (lrgPortType(p) == type) return p;
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
            if (lrgPortType(p) == type) return p;
        return lr0Port;
    }
    static uint16_t bufferTool(void) { return dbqToolOfType(DB_TOOL_AUTO_BUFFER); }
};

/* The buffering tests of one net: n1 of the bare design, which each test
   drives and loads itself, and the optimizer's net of it once buffering
   starts. */
class LrNetBufferTest : public LrBufferTest {
protected:
    void SetUp() override
    {
        LrBufferTest::SetUp();
        load();
        n1 = dbNet("n1");
    }
    /* The optimizer started with the buffering's bounds, net set to n1's net. */
    void startBuffering()
    {
        start();
        lrSetBufferingBounds();
        net = lrqNetDbNet(n1);
    }
    uint32_t n1 = 0, net = 0;
};

#endif /* TESTS_LR_LRBUFTEST_H */
