/*
** lrfanouttest.h -- what the high-fanout tests share: a first-family
** design of logic gates built in the chip database (the tie-offs of the
** logic cell's master ports as on the device), its optimizer network made
** from the gates, a settings file of the test's own, and lookups of the
** records the reduction makes by name.
*/
#ifndef TESTS_LR_LRFANOUTTEST_H
#define TESTS_LR_LRFANOUTTEST_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "dmlr/dmlr.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrstore.h"
#include "lrnettest.h"
#include "lrtest.h"
#include "testsupport.h"

class LrFanoutTest : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(1);
        utSnprintf(utIniFile, sizeof utIniFile, "%s/lrfanout.ini", testFolder().c_str());
        std::remove(utIniFile);
        /* unconnected inputs: the clock select selects QC; the AND inputs,
           mux data and selects that a buffer gate ties sit on their
           tie-offs */
        for (const char *n : {"CLKSEL", "F3", "F5", "NP", "E1", "D2", "OS"}) dbsMportoUNet(mport("LOGIC", n, 1), vcc());
        for (const char *n : {"F2", "F4", "F6", "E2", "D1", "OP"}) dbsMportoUNet(mport("LOGIC", n, 1), gnd());
    }
    void TearDown() override
    {
        std::remove(utIniFile);
        LrNetTest::TearDown();
    }
    /* A chip-database net with its fanout limit. */
    static uint32_t dbNet(const char *name, uint16_t limit = 16)
    {
        uint32_t n = VrFixture::net(name);
        dbsNetFanoutLimit(n, limit);
        return n;
    }
    /* A logic gate with its terminals on nets (name, direction, net or none). */
    struct Pin {
        const char *name;
        uint8_t dir;
        uint32_t net;
    };
    uint16_t logic(const char *name, std::vector<Pin> pins)
    {
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), mcell("LOGIC"));
        for (const Pin &p : pins) dbBuildSugg(dbBuildMterm(p.name, mgate, db0Net), mport("LOGIC", p.name, p.dir));
        uint16_t g = dbBuildGate(name, mgate);
        for (const Pin &p : pins)
            if (p.net != db0Net) on(p.net, g, p.name);
        return g;
    }
    /* count AND gates reading the net on A1, each driving a net of its own. */
    void loads(uint32_t dbNet, int count, const char *prefix)
    {
        for (int i = 0; i < count; i++) {
            std::string name = std::string(prefix) + std::to_string(i);
            logic(name.c_str(), {{"A1", 1, dbNet}, {"AZ", 2, VrFixture::net((name + "z").c_str())}});
        }
    }
    /* The optimizer network of the gates. */
    void build()
    {
        indexMports();
        lrBuilBlocksFromGates(1);
    }
    static uint32_t opt(uint32_t dbNet) { return lrqNetDbNet(dbNet); }
    static uint32_t opt(const char *dbName) { return lrqNetDbNet(dbqNetName(dbName)); }
    /* The optimizer block holding a port of the gate's terminals. */
    static uint32_t blockOf(uint16_t gate)
    {
        for (uint32_t b : lrTestLive(lrClassBlock)) {
            for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p))
                if (dbtTermExists(lrgPortDbTerm(p)) && dboGateTerm(lrgPortDbTerm(p)) == gate) return b;
            for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
                if (dbtTermExists(lrgPortDbTerm(p)) && dboGateTerm(lrgPortDbTerm(p)) == gate) return b;
        }
        return lr0Block;
    }
    static uint32_t netOf(uint32_t b, uint32_t type) { return lroNetPort(lrqPortBlockType(b, type)); }
    /* Input terminals on the chip-database net. */
    static int dbLoads(uint32_t dbNet)
    {
        int n = 0;
        for (uint32_t t = dbfNetTerm(dbNet); t != db0Term; t = dbnNetTerm(t))
            if (dbgTermDirection(t) == 1) n++;
        return n;
    }
    static bool gateExists(const char *name) { return dbtGateExists(dbqGateName(name)); }
    static size_t numRNets(void)
    {
        size_t n = 0;
        for (uint32_t r = dbMainBlock.RNetFirst; r != db0RNet; r = dbnRNet_(r)) n++;
        return n;
    }
};

#endif /* TESTS_LR_LRFANOUTTEST_H */
