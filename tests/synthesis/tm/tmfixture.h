/*
** tmfixture.h -- the technology mapper's tests: the chip database started
** on the built data folder, a design loaded from a chip file or built in
** code, its pre-packing fragment netlist made as a caller of the netlister
** must make it (a new netlist, current, names on, set up, the run, then
** recorded as dbFragPrePackNetlist), and the two evaluators that compare
** the pre-pack netlist with the blocks the mapper writes back.
**
** Both evaluators value nets by name for one input vector: a net that no
** logic drives (a pad's, a flip-flop's output) takes the input's value of
** its name, the supplies read 1 and 0.  A net that nothing drives has no
** value: reading it is a failure of the test.  They observe what the flip-flops
** load (keyed by the flip-flop's output net) and what the output pads put
** out, I1 and not I2, and enable, IE (keyed by the pad net).
*/
#ifndef TESTS_TM_TMFIXTURE_H
#define TESTS_TM_TMFIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fndelay.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "testsupport.h"
#include "tm/tm.h"
#include "wt/wtcellmodel.h"

class TmFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        started = true;
        utAbortFlag = 0;
        testClearMessages();
    }
    void TearDown() override { stop(); }
    void stop()
    {
        if (!started) return;
        fnCloseNetlist();
        dbStop();
        started = false;
        utAbortFlag = 0;
    }
    bool started = false;

public:
    /* A chip file of the test data (restarting the database first). */
    void loadChip(const std::string &path)
    {
        stop();
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        started = true;
        ASSERT_GE(lsLoadFile(path.c_str()), 0) << testLastMessage();
    }
    /* A device of the data folder, indexed, for a design built in code. */
    static void loadDevice(const char *device)
    {
        std::string path = std::string(FENNIC_DATA_DIR) + "/" + device;
        ASSERT_TRUE(dbLoadBinary(path.c_str(), false, false)) << path;
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
    }
    /* The pre-packing fragment netlist of the design, made current. */
    static uint16_t makePrePackNetlist(void)
    {
        uint16_t netlist = dbcNetlist();
        fnSetNetlist(netlist);
        fnSetMakeNames(true);
        fnInitNetlist(netlist);
        EXPECT_EQ(fnRunPrePackNetlister(false), 0);
        dbFragPrePackNetlist = netlist;
        return netlist;
    }
    static void setOpt(const char *name, int32_t value)
    {
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), name, value);
    }
    static uint16_t version(void) { return dbgToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)); }
    static std::string log(void) { return testReadFile(utLogFileName); }
    static std::string netName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }
    static uint32_t vcc(void) { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd(void) { return dbgDesignNetGnd(dbDesign); }

    /* The device's master port of the name on the master cell of the name. */
    static uint16_t mport(const char *mcell, const char *name)
    {
        uint16_t m = dbqMportMcellName(dbqMcellName(mcell), name);
        EXPECT_NE(m, db0Mport) << mcell << "." << name;
        return m;
    }
};

/* The observations of one vector: key -> value. */
using TmObserved = std::map<std::string, bool>;
using TmInput = std::function<bool(const std::string &name)>;

/* The pre-pack netlist's values: its logic primitives over the inputs. */
class TmPrePackEval {
public:
    explicit TmPrePackEval(uint16_t netlist) : netlist_(netlist)
    {
        uint16_t root = dbfNetlistRootNLBlock(netlist);
        for (uint32_t i = dbfNLBlockSubNLInst(root); i != db0NLInst; i = dbnNLBlockSubNLInst(i)) {
            uint32_t prim = dbgNLBlockPrimType(dboDefNLBlockNLInst(i));
            if (prim == FN_PRIM_AND6 || prim == FN_PRIM_MUX2 || prim == FN_PRIM_MUX3)
                driver_[portNet(i, prim == FN_PRIM_AND6 ? FN_AND6_Z : prim == FN_PRIM_MUX2 ? FN_MUX2_Z : FN_MUX3_Z)] = i;
            if (prim == FN_PRIM_FF) flipFlops_.push_back(i);
            if (dbgNLInstMfragType(i) == 6) outPads_.push_back(i);
        }
    }
    TmObserved observe(const TmInput &input)
    {
        memo_.clear();
        TmObserved seen;
        for (uint32_t ff : flipFlops_) seen["ff " + name(portNet(ff, FN_FF_Q))] = value(portNet(ff, FN_FF_D), input);
        for (uint32_t pad : outPads_) {
            /* the pad's output data is I1 and not I2 (the re-optimizer may move a function from one to
               the other), its enable IE */
            std::string key = "pad " + name(portNet(pad, 34));
            seen[key + " I1 I2"] = value(portNet(pad, 31), input) && !value(portNet(pad, 32), input);
            seen[key + " IE"] = value(portNet(pad, 33), input);
        }
        return seen;
    }

private:
    uint16_t netlist_;
    std::map<uint32_t, uint32_t> driver_;
    std::vector<uint32_t> flipFlops_, outPads_;
    std::map<uint32_t, bool> memo_;

    static std::string name(uint32_t nlNet) { return fnStringText(dbgNLNetNameStr(nlNet)); }
    static uint32_t portNet(uint32_t inst, uint32_t ntype)
    {
        for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p))
            if (dbgMNLPortType(dboMNLPortNLPort(p)) == ntype) return dboNLNetNLPort(p);
        return db0NLNet;
    }
    bool value(uint32_t net, const TmInput &input)
    {
        if (net == dbgNetlistNetVcc(netlist_)) return true;
        if (net == dbgNetlistNetGnd(netlist_)) return false;
        auto known = memo_.find(net);
        if (known != memo_.end()) return known->second;
        auto d = driver_.find(net);
        if (d == driver_.end() && fnqNLNetDriver(net) == db0NLPort) ADD_FAILURE() << "net " << name(net) << " has no driver";
        bool v = d == driver_.end() ? input(name(net)) : eval(d->second, input);
        memo_[net] = v;
        return v;
    }
    bool in(uint32_t inst, uint32_t ntype, const TmInput &input) { return value(portNet(inst, ntype), input); }
    bool eval(uint32_t i, const TmInput &input)
    {
        switch (dbgNLBlockPrimType(dboDefNLBlockNLInst(i))) {
        case FN_PRIM_AND6: {
            bool v = true;
            for (uint32_t k = 0; k < 6; k++) v = v && (in(i, FN_AND6_A + k, input) != (k % 2 == 1));
            return v;
        }
        case FN_PRIM_MUX2:
            return in(i, FN_MUX2_S, input) ? in(i, FN_MUX2_C, input) && !in(i, FN_MUX2_D, input)
                                           : in(i, FN_MUX2_A, input) && !in(i, FN_MUX2_B, input);
        default:
            if (in(i, FN_MUX3_T, input)) return in(i, FN_MUX3_A + 4, input);
            return in(i, FN_MUX3_S, input) ? in(i, FN_MUX3_A + 2, input) && !in(i, FN_MUX3_A + 3, input)
                                           : in(i, FN_MUX3_A, input) && !in(i, FN_MUX3_A + 1, input);
        }
    }
};

/*
** The written-back blocks' values through the cell model.  A logic block
** reads its block ports (a missing input at its master port's tie-off,
** the cell's neutral value) and drives the nets of its AZ, FZ, NZ and OZ
** ports; its flip-flop loads its OZ.  Pad blocks only read (I1, I2, IE) or
** bring in nets.
*/
class TmBlockEval {
public:
    TmBlockEval()
    {
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
            for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
                uint8_t direction = dbgMportDirection(dboMportBort(p));
                if (direction == 2 || direction == 3) drivenByPort_.insert(dboNetBort(p));
            }
            uint32_t mcellType = dbgMcellType(dboMcellBlock(b));
            if (mcellType == 1) {
                for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
                    uint32_t t = dbgMportType(dboMportBort(p));
                    if ((t == 395 || t == 396 || t == 417 || t == 418) && dboNetBort(p) != db0Net)
                        driver_[dboNetBort(p)] = {b, t};
                }
                if (bort(b, 393) != db0Bort) flipFlops_.push_back(b);
            } else if (mcellType == 2 && bort(b, 457) != db0Bort) {
                pads_.push_back(b);
            }
        }
    }
    TmObserved observe(const TmInput &input)
    {
        memo_.clear();
        TmObserved seen;
        for (uint16_t b : flipFlops_)
            seen["ff " + name(dboNetBort(bort(b, 393)))] = eval(b, 395, input);
        for (uint16_t b : pads_) {
            bool output = false;
            for (uint32_t t : {451u, 452u, 453u}) output = output || bort(b, t) != db0Bort;
            if (!output) continue;
            std::string key = "pad " + name(dboNetBort(bort(b, 457)));
            /* a port the block lacks reads its master port's tie-off */
            auto in = [&](uint32_t type) {
                uint32_t p = bort(b, type);
                uint32_t net = p != db0Bort ? dboNetBort(p) : dboUNetMport(dbIndexedMports[type]);
                if (net == db0Net) ADD_FAILURE() << key << " port " << type << " floats";
                return net != db0Net && value(net, input);
            };
            seen[key + " I1 I2"] = in(451) && !in(452);
            seen[key + " IE"] = in(453);
        }
        return seen;
    }
    size_t flipFlops(void) const { return flipFlops_.size(); }

private:
    std::map<uint32_t, std::pair<uint16_t, uint32_t>> driver_;
    std::set<uint32_t> drivenByPort_; /* nets on an output or two-way block port */
    std::vector<uint16_t> flipFlops_, pads_;
    std::map<uint32_t, bool> memo_;

    static std::string name(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }
    static uint32_t bort(uint16_t block, uint32_t mtype)
    {
        for (uint32_t p = dbfBlockBort(block); dbtBortExists(p); p = dbnBlockBort(p))
            if (dbgMportType(dboMportBort(p)) == mtype) return p;
        return db0Bort;
    }
    bool value(uint32_t net, const TmInput &input)
    {
        if (net == dbgDesignNetVcc(dbDesign)) return true;
        if (net == dbgDesignNetGnd(dbDesign)) return false;
        auto known = memo_.find(net);
        if (known != memo_.end()) return known->second;
        auto d = driver_.find(net);
        if (d == driver_.end() && !drivenByPort_.count(net)) ADD_FAILURE() << "net " << name(net) << " has no driver";
        bool v = d == driver_.end() ? input(name(net)) : eval(d->second.first, d->second.second, input);
        memo_[net] = v;
        return v;
    }
    /* The block's output of the master-port type. */
    bool eval(uint16_t block, uint32_t outType, const TmInput &input)
    {
        std::map<uint32_t, bool> in;
        /* mapper input types A6 .. A1 (36 .. 41) are LOGIC 402 .. 397 and so on */
        for (uint32_t p = dbfBlockBort(block); dbtBortExists(p); p = dbnBlockBort(p)) {
            uint32_t t = dbgMportType(dboMportBort(p));
            uint32_t wt = 0;
            if (t >= 397 && t <= 402) wt = WT_A1 - (t - 397);
            else if (t >= 403 && t <= 410) wt = WT_B1 - (t - 403);
            else if (t >= 411 && t <= 416) wt = WT_F1 - (t - 411);
            else continue;
            bool needed = outType == 396 ? (wt >= WT_A6 && wt <= WT_A1)
                          : outType == 417 ? (wt >= WT_F6 && wt <= WT_F1)
                          : outType == 418 ? (wt >= WT_F6 && wt <= WT_D1)
                                           : true;
            if (needed) in[wt] = value(dboNetBort(p), input);
        }
        wtCellOutputs out = wtEvalLogicCell(in);
        switch (outType) {
        case 396: return out.AZ;
        case 417: return out.FZ;
        case 418: return out.NZ;
        default: return out.OZ;
        }
    }
};

/* A bit for a net name in a vector, the same in both evaluators. */
inline bool tmInputBit(const std::string &name, uint32_t vector)
{
    uint32_t h = 2166136261u ^ (vector * 0x9E3779B9u);
    for (char c : name) h = (h ^ (uint8_t)c) * 16777619u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 1u) != 0;
}

#endif /* TESTS_TM_TMFIXTURE_H */
