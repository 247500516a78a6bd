/*
** l1fixture.h -- the re-optimizer's tests on FNX7M04: the chip database
** started on the built data folder with the device loaded, mapped designs
** built as placement blocks and block ports, the log captured, and a
** truth-table reading of the optimizer's equations.
*/
#ifndef TESTS_L1_L1FIXTURE_H
#define TESTS_L1_L1FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "l1/l1.h"
#include "testsupport.h"

class L1Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        std::string path = std::string(FENNIC_DATA_DIR) + "/FNX7M04.dev";
        ASSERT_TRUE(dbLoadBinary(path.c_str(), false, false)) << path;
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        utSetLogFileName("l1test.log");
        std::remove("l1test.log");
        testClearMessages();
        utAbortFlag = 0;
        l1SpeedPassFn = nullptr;
    }
    void TearDown() override
    {
        if (l1PT_.Started) l1FreeNetlist();
        dbStop();
        std::remove("l1test.log");
    }

public:
    static std::string takeLog()
    {
        std::string text = testReadCrLfText("l1test.log");
        std::remove("l1test.log");
        return text;
    }
    static uint32_t vcc() { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd() { return dbgDesignNetGnd(dbDesign); }
    static uint32_t net(const char *name) { return dbBuildNet(name); }
    /* A placement block of the master cell with one block port per pin on its net. */
    static uint16_t block(const char *mcell, uint16_t usage, std::initializer_list<std::pair<const char *, uint32_t>> pins)
    {
        uint16_t mc = dbqMcellName(mcell);
        EXPECT_NE(mc, db0Mcell) << mcell;
        uint16_t b = dbBuildBlock(mc, usage);
        for (const auto &pin : pins) {
            uint16_t m = dbqMportMcellName(mc, pin.first);
            EXPECT_NE(m, db0Mport) << mcell << "." << pin.first;
            uint32_t bp = dbBuildBort(b, m);
            dbiNetBort(pin.second, bp);
        }
        return b;
    }
    static void setLevel(int level) { dbSetOptIntVal(dbqToolOfType(2), "Level", level); }
    static void setString(uint32_t toolType, const char *name, const char *value)
    {
        dbSetOptStringVal(dbqToolOfType(toolType), name, value);
    }
    static std::string netName(uint32_t dbNet) { return dbSymText(dbgNetNameSym(dbNet)); }
    /* The optimizer net of the chip-database net of the name. */
    static uint32_t l1Net(const char *name) { return dbqNetName(name); }
    /* The chip-database blocks of a master-cell type. */
    static std::vector<uint16_t> blocksOfType(uint32_t type)
    {
        std::vector<uint16_t> v;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            if (dbgMcellType(dboMcellBlock(b)) == type) v.push_back(b);
        return v;
    }
    /* The net on the block's port of the pin, none when it has none. */
    static uint32_t bortNet(uint16_t b, const char *pin)
    {
        uint16_t m = dbqMportMcellName(dboMcellBlock(b), pin);
        for (uint32_t bp = dbfBlockBort(b); dbtBortExists(bp); bp = dbnBlockBort(bp))
            if (dboMportBort(bp) == m) return dboNetBort(bp);
        return 0xFFFFFFFEu;
    }

    /* The value of an equation under the values of the named chip nets. */
    static bool eval(uint32_t op, const std::map<std::string, bool> &in)
    {
        bool v = false;
        switch (l1gOpType(op)) {
        case 0: {
            uint32_t s = l1oSymOp(op);
            if (s == l1VccSym) v = true;
            else if (s == l1GndSym) v = false;
            else v = in.at(l1GetSymName(s));
            break;
        }
        case 1:
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v || eval(c, in);
            break;
        case 2:
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v != eval(c, in);
            break;
        default:
            v = true;
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v && eval(c, in);
        }
        return l1gOpInv(op) ? !v : v;
    }
    /* Truth tables over the inputs of every named output, read from a fresh
       optimizer netlist of the design. */
    static std::map<std::string, std::vector<bool>> tables(const std::vector<std::string> &inputs,
                                                          const std::vector<std::string> &outputs)
    {
        std::map<std::string, std::vector<bool>> t;
        l1BuildNetlist();
        for (const std::string &o : outputs) {
            uint32_t n = dbqNetName(o.c_str());
            uint32_t e = l1fNetEqu(n);
            EXPECT_NE(e, l10Equ) << o;
            if (e == l10Equ) continue;
            for (uint32_t k = 0; k < (1u << inputs.size()); k++) {
                std::map<std::string, bool> in;
                for (size_t i = 0; i < inputs.size(); i++) in[inputs[i]] = (k >> i) & 1;
                t[o].push_back(eval(l1fEquOp(e), in));
            }
        }
        l1FreeNetlist();
        return t;
    }
};

#endif /* TESTS_L1_L1FIXTURE_H */
