/*
** buffer_removal_and_connectivity_test.cpp -- the chip database's
** connectivity check after buffering, the undo of the inserted buffers, and
** the net filters and boundary times of the buffering passes.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lrnewbuff.h"
#include "lrbuftest.h"
#include "lrnettest.h"

namespace {

class BufferRemoval : public LrBufferTest {
protected:
    /* n1 driven from L11 and loaded by L33 and L35; a buffer in L24 takes L33's load. */
    void SetUp() override
    {
        LrBufferTest::SetUp();
        load();
        n1 = dbNet("n1");
        place(dbCell("L11"), LR_A, {{"A1", dbNet("a")}, {"AZ", n1}});
        l33 = place(dbCell("L33"), LR_A, {{"A1", n1}, {"AZ", dbNet("n2")}});
        place(dbCell("L35"), LR_A, {{"A1", n1}, {"AZ", dbNet("y")}});
        start();
    }
    /* The buffer inserted and written, the optimizer closed as an entry does. */
    void buffer()
    {
        uint32_t net = lrqNetDbNet(n1), bufNet = lr0Net, buf = lr0Block;
        lrInsertBuffer(net, dbCell("L24"), &bufNet, &buf, true);
        lrMoveSinksToBuffer(lrfBlockInPort(blockOf(l33)), net, bufNet, false, buf, true);
        bufDbNet = lrgNetDbNet(bufNet);
        bufBlock = lrgBlockDbBlock(buf);
        lrClose();
    }
    uint32_t n1 = 0, bufDbNet = 0;
    uint16_t l33 = 0, bufBlock = 0;
};

bool netLive(uint32_t dbNet)
{
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (n == dbNet) return true;
    return false;
}

} // namespace

TEST_F(BufferRemoval, UndoDeletesTheBuffersAndTheirNetsAndPutsTheLoadsBack)
{
    buffer();
    EXPECT_UT_EXIT((checkNetPortMappings(), utExit("<passed>")), "<passed>");
    dbsToolVersion(bufferTool(), 9400);
    lrRemoveInsertedBuffers();
    for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b)) EXPECT_EQ(dbgBlockLRBuffer(b), 0u);
    EXPECT_EQ(dbfCellBlock(dbCell("L24")), db0Block);
    EXPECT_FALSE(netLive(bufDbNet));
    uint32_t a1 = cellPort(dbCell("L33"), "A1");
    EXPECT_EQ(dboNetPort(a1), n1);
    EXPECT_EQ(dboNetBort(dbqBortBlockMport(l33, mportOf(dbCell("L33"), "A1"))), n1);
    EXPECT_EQ(netPorts(n1).size(), 3u);
    EXPECT_EQ(dbgCellUsage(dbCell("L24")), 0u);
    EXPECT_EQ(dbgToolVersion(bufferTool()), 0u);
}

TEST_F(BufferRemoval, UndoWithoutRemovalKeepsTheBuffersButRestoresTheCellPorts)
{
    buffer();
    utIniSetInt("auto buffer", "removeBuffer", 0);
    /* a cell port that lost its net */
    uint32_t l35a1 = cellPort(dbCell("L35"), "A1");
    dbrNetPort(n1, l35a1);
    dbsPortoNet(l35a1, db0Net);
    lrRemoveInsertedBuffers();
    utIniSetInt("auto buffer", "removeBuffer", 1);
    EXPECT_EQ(dbgBlockLRBuffer(bufBlock), 1u);
    EXPECT_TRUE(netLive(bufDbNet));
    EXPECT_EQ(dboNetPort(l35a1), n1);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L33"), "A1")), bufDbNet);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L24"), "AZ")), bufDbNet);
}

TEST_F(BufferRemoval, ConnectivityCheckEndsTheProgramOnABrokenPortList)
{
    struct Case {
        const char *text;
        void (*breakIt)(uint32_t port, uint32_t n1);
    };
    /* the port lists are chained through the ports: a net whose list starts at
       the last port of n1's list (L11's AZ) shares it */
    const Case cases[] = {
        {"checkNetPortMappings: Port AZ in cell L11 assigned to net multiple times",
         [](uint32_t p, uint32_t) { dbNet_fPort[dbNet("y")] = p; }},
        {"checkNetPortMappings: Port AZ in L11 net assignment hosed",
         [](uint32_t p, uint32_t) { dbNet_fPort[dbNet("a")] = p; }},
        {"checkNetPortMappings: Port AZ in L11 points to net that does not include it",
         [](uint32_t p, uint32_t n1) {
             dbrNetPort(n1, p);
             dbsPortoNet(p, n1);
         }},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        c.breakIt(cellPort(dbCell("L11"), "AZ"), n1);
        EXPECT_UT_EXIT(checkNetPortMappings(), c.text);
    }
}

TEST_F(BufferRemoval, NetFiltersDegreeAndBoundaryTimes)
{
    uint32_t net = lrqNetDbNet(n1);
    struct Case {
        uint8_t clock, prior;
        uint16_t flags;
        bool skipped;
    };
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {2, 0, 0, false}, {3, 0, 0, true},
                          {4, 0, 0, true},  {5, 0, 0, true}, {2, 9, 0, true},  {0, 0, 2, true}};
    for (const Case &c : cases) {
        dbsNetClock(n1, c.clock);
        dbsNetPrior(n1, c.prior);
        dbsNetFlags(n1, c.flags);
        EXPECT_EQ(lrtNetSkipsBuffering(net), c.skipped) << (int)c.clock << " " << (int)c.prior << " " << c.flags;
    }
    /* n1: one driver and two loads */
    EXPECT_EQ(lrMaxNetDegree(), 3u);
    /* the mean departure of the loads, and the fanout dump of the nets of 16 loads or more */
    lrsPortDeparture(lrfNetInPort(net), 1.0f);
    lrsPortDeparture(lrnNetInPort(lrfNetInPort(net)), 2.0f);
    EXPECT_FLOAT_EQ(lrNetAvgLoadDeparture(net), 1.5f);
    lrLogNetFanouts();
    EXPECT_EQ(logText().find("Fanout  "), std::string::npos);
    for (int i = 0; i < 14; i++) lrInsertNetInPort(net, lrNewPort(lrNewBlock(1, LR_A), LR_PT_A1, db0Term));
    lrLogNetFanouts();
    EXPECT_NE(logText().find("Fanout of Nets\nFanout  16, Net n1, Type 0\n"), std::string::npos) << logText();
    for (int i = 0; i < 14; i++) lrRemoveNetInPort(net, lrfNetInPort(net));
    /* a pad input on a net with a constraint arrival and departure */
    uint32_t a = dbNet("a");
    dbsNetUseArrival(a, 1);
    dbsNetArrival(a, 2.5f);
    dbsNetUseDeparture(a, 1);
    dbsNetDeparture(a, 1.5f);
    /* the pad's port stands on its cell port (a pad block of the optimizer's own) */
    uint32_t padPort = cellPort(dbCell("IO1"), "IP");
    dbsPortoNet(padPort, db0Net);
    lrConnectDbPortNet(padPort, a);
    uint32_t padBlock = lrNewBlock(2, 0x80);
    uint32_t ip = lrNewPort(padBlock, 457, db0Term);
    if (!lrtBlockExists(lroBlockOutPort(ip)) && !lrtBlockExists(lroBlockInPort(ip))) lrInsertBlockOutPort(padBlock, ip);
    lrsPortDbPort(ip, padPort);
    ASSERT_TRUE(lrtPortExists(ip));
    uint32_t other = lrfNetOutPort(net);
    lrsPortArrival(other, 4.0f);
    lrsPortFlags(other, (uint8_t)(lrgPortFlags(other) | 0x20));
    lrSetBoundaryTimes();
    EXPECT_EQ(lrgPortArrival(ip), 2.5f);
    EXPECT_EQ(lrgPortDeparture(ip), 1.5f);
    EXPECT_EQ(lrgPortFlags(ip) & 0x60, 0x60);
    EXPECT_EQ(lrgPortArrival(other), 0.0f);
    EXPECT_EQ(lrgPortFlags(other) & 0x60, 0);
}
