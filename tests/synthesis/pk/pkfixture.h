/*
** pkfixture.h -- the packer's tests: the chip database started on the
** built data folder, designs on FNX7M04 written as chip files in the
** mapper's gate library and loaded, queries of the joins a run made, and a
** function check that evaluates the design before packing (every logic
** gate through the master ports its terminals suggest) and after it (every
** used logic cell through its ports) with the logic-cell model of the
** mapping library's tests.
*/
#ifndef TESTS_PK_PKFIXTURE_H
#define TESTS_PK_PKFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "pk/pk.h"
#include "testsupport.h"
#include "wt/wtcellmodel.h"

/* The gate library of the designs: the mapper's gates plus pads of ours
   for the input, clock and clock-buffer cells. */
inline const char *pkLibrary(void)
{
    return R"(library mapper gates 8 terms 80 ports 90
  gate LOGICO cell logic
    term OZ port OZ end
    term A1 port A1 end  term A2 port A2 end  term A3 port A3 end
    term A4 port A4 end  term A5 port A5 end  term A6 port A6 end
    term B1 port B1 end  term B2 port B2 end  term C1 port C1 end  term C2 port C2 end
    term D1 port D1 end  term D2 port D2 end  term E1 port E1 end  term E2 port E2 end
    term F1 port F1 end  term F2 port F2 end  term F3 port F3 end
    term F4 port F4 end  term F5 port F5 end  term F6 port F6 end
  end
  gate AND6I3 cell logic
    term AZ port AZ end
    term A1 port A1 end  term A2 port A2 end  term A3 port A3 end
    term A4 port A4 end  term A5 port A5 end  term A6 port A6 end
  end
  gate LOGICQ cell logic
    term QZ port QZ end
    term QC port QC end
    term QS port QS end
    term QR port QR end
    term QD port E1 end
    term VCC port F5 port F3 port F1 port D1 port C1 port B1 port A5 port A3 port A1 end
    term GND port F6 port F4 port F2 port E2 port D2 port C2 port B2 port A6 port A4 port A2 end
  end
  gate INPAD cell bidir
    term VCC port I2 end
    term GND port I1 port IE end
    term Q port IZ end
    term P port IP end
  end
  gate OUTORPAD cell bidir
    term VCC port IE end
    term P port IP end
    term A1 port I1 end
    term A2 port I2 end
  end
  gate HDDPAD cell input
    term P port IP end
    term Q1 port IZ end
  end
  gate CKTPAD cell clock
    term P port IP end
    term Q2 port IZ end
  end
  gate CKBPAD cell clockb
    term P port IP end
    term Q port IC end
  end
end
)";
}

/* A design written as a chip file: gates with an optional fixed cell, and
   nets of (gate, term) pairs.  Logic inputs left off every net are tied to
   their neutral value (VCC on A1, A3, A5, F1, F3, F5 and the first input
   of each pair, GND on the others), as the mapper's writer ties them. */
struct PkDesign {
    struct Gate {
        std::string name, master, cell;
    };
    std::vector<Gate> gates;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> nets;
    std::vector<std::string> netOrder;

    PkDesign &gate(const std::string &name, const std::string &master, const std::string &cell = "")
    {
        gates.push_back({name, master, cell});
        return *this;
    }
    PkDesign &net(const std::string &name, std::initializer_list<std::pair<std::string, std::string>> terms)
    {
        if (!nets.count(name)) netOrder.push_back(name);
        for (const auto &t : terms) nets[name].push_back(t);
        return *this;
    }
    /* An input pad on a bidirectional cell driving the net. */
    PkDesign &input(const std::string &pad, const std::string &net, const std::string &cell = "")
    {
        gate(pad, "INPAD", cell);
        this->net(net, {{pad, "Q"}});
        this->net("VCC", {{pad, "VCC"}});
        this->net("GND", {{pad, "GND"}});
        return *this;
    }
    /* An output pad on a bidirectional cell reading the net. */
    PkDesign &output(const std::string &pad, const std::string &net, const std::string &cell = "")
    {
        gate(pad, "OUTORPAD", cell);
        this->net(net, {{pad, "A1"}});
        this->net("VCC", {{pad, "VCC"}});
        this->net("GND", {{pad, "A2"}});
        return *this;
    }
    /* An AND6I3 gate: output on the net, the inputs (term, net). */
    PkDesign &andGate(const std::string &name, const std::string &out,
                      std::initializer_list<std::pair<std::string, std::string>> ins)
    {
        gate(name, "AND6I3");
        net(out, {{name, "AZ"}});
        for (const auto &i : ins) net(i.second, {{name, i.first}});
        return *this;
    }

    static bool isLogicInput(const std::string &t)
    {
        return t.size() == 2 && std::string("ABCDEF").find(t[0]) != std::string::npos && t[1] >= '1' && t[1] <= '6' &&
               !(t[0] >= 'B' && t[0] <= 'E' && t[1] > '2');
    }
    static bool neutralHigh(const std::string &t) { return (t[1] - '0') % 2 == 1; }

    std::string text(void) const
    {
        static const std::map<std::string, std::vector<std::string>> inputs = {
            {"LOGICO", {"A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "F1",
                        "F2", "F3", "F4", "F5", "F6"}},
            {"AND6I3", {"A1", "A2", "A3", "A4", "A5", "A6"}}};
        auto all = nets;
        auto order = netOrder;
        for (const char *supply : {"VCC", "GND"})
            if (!all.count(supply)) order.push_back(supply);
        for (const Gate &g : gates) {
            auto it = inputs.find(g.master);
            if (it == inputs.end()) continue;
            for (const std::string &t : it->second) {
                bool used = false;
                for (const auto &n : all)
                    for (const auto &p : n.second) used = used || (p.first == g.name && p.second == t);
                if (!used) all[neutralHigh(t) ? "VCC" : "GND"].push_back({g.name, t});
            }
        }
        std::ostringstream s;
        s << "vrix 5\nfile FNX7M04\n" << pkLibrary();
        s << "logical top gates " << gates.size() << " nets " << order.size() << "\n";
        for (const Gate &g : gates) {
            s << "  gate " << g.name << " master " << g.master;
            if (!g.cell.empty()) s << " cell " << g.cell;
            s << " end\n";
        }
        for (const std::string &n : order) {
            s << "  net " << n << "\n";
            for (const auto &p : all[n]) s << "    gate " << p.first << " term " << p.second << " end\n";
            s << "  end\n";
        }
        s << "end\n";
        return s.str();
    }
};

class PkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        pkFreeTables();
        hkHookTable.checkAbort = nullptr;
        dbStop();
    }

public:
    static void load(const PkDesign &design)
    {
        std::string path = testFolder() + "/design.chp";
        testWriteFile(path, design.text());
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage() << "\n" << design.text();
    }
    static void loadFile(const char *name)
    {
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/" + name).c_str()), 5) << testLastMessage();
    }
    static uint16_t gate(const char *name)
    {
        uint16_t g = dbqGateName(name);
        EXPECT_NE(g, db0Gate) << name;
        return g;
    }
    static uint16_t cell(const char *name)
    {
        uint16_t c = dbqCellName(name);
        EXPECT_NE(c, db0Cell) << name;
        return c;
    }
    static std::string text(uint32_t sym) { return dbSymText(sym); }
    static std::string cellName(uint16_t c) { return c == db0Cell ? "-" : text(dbgCellNameSym(c)); }
    /* The gate's term of the master terminal of the name. */
    static uint32_t term(uint16_t g, const char *name)
    {
        uint32_t t = dbqTermGateMterm(g, dbqMtermMgateName(dboMgateGate(g), name));
        EXPECT_NE(t, db0Term) << name;
        return t;
    }
    /* "cell.port" of every join of the term, in join order. */
    static std::string joins(uint32_t t)
    {
        std::string out;
        if (t == db0Term) return "<no term>";
        for (uint32_t m = dbfTermTPM(t); m != db0TPM; m = dbnTermTPM(m)) {
            uint32_t p = dboPortTPM(m);
            if (!out.empty()) out += " ";
            out += cellName(dboCellPort(p)) + "." + text(dbgMportNameSym(dboMportPort(p)));
        }
        return out;
    }
    /* The port names of the cell joined to some term of the gate, sorted. */
    static std::set<std::string> gatePorts(uint16_t g)
    {
        std::set<std::string> out;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            for (uint32_t m = dbfTermTPM(t); m != db0TPM; m = dbnTermTPM(m))
                out.insert(text(dbgMportNameSym(dboMportPort(dboPortTPM(m)))));
        return out;
    }
    static uint32_t countJoins(void)
    {
        uint32_t n = 0;
        for (uint32_t t = dbMainBlock.TermFirst; t != db0Term; t = dbnTerm_(t))
            for (uint32_t m = dbfTermTPM(t); m != db0TPM; m = dbnTermTPM(m)) n++;
        return n;
    }
    static uint16_t version(void) { return dbgToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)); }
    static std::string lastError(void) { return testLastMessage(); }
};

/* ----------------------------------------------------------- function */

/* The mapping library's port type of a logic input's master-port type. */
inline uint32_t pkWtType(uint32_t type)
{
    if (type >= PK_A1 && type <= PK_A6) return WT_A1 - (type - PK_A1);
    if (type >= PK_F1 && type <= PK_F6) return WT_F1 - (type - PK_F1);
    if (type >= PK_B1 && type <= PK_E2) return WT_B1 - (type - PK_B1);
    return 0;
}

/* Values of the design's nets and of every flip-flop's data input, for
   one vector: nets that no logic output drives take the input function;
   a logic input on a net that nothing drives fails the test. */
struct PkValues {
    std::map<uint32_t, bool> nets;
    std::map<uint16_t, bool> flipFlopData; /* by flip-flop gate */
};

using PkInput = std::function<bool(uint32_t net)>;

/* One logic evaluation: inputs (master-port type to net) and the outputs
   (master-port type to net). */
struct PkLogicUnit {
    std::vector<std::pair<uint32_t, uint32_t>> inputs;
    std::map<uint32_t, uint32_t> outputs;
    uint16_t flipFlop = db0Gate; /* a flip-flop whose data is this unit's OZ */
};

/* Some terminal or device port on the net is an output or two-way port:
   a pad's or a flip-flop's output, or logic. */
inline bool pkNetHasDriver(uint32_t net)
{
    auto drives = [](uint16_t mport) {
        uint8_t direction = dbtMportExists(mport) ? dbgMportDirection(mport) : 0;
        return direction == 2 || direction == 3;
    };
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (drives(dboMportSugg(s))) return true;
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (drives(dboMportPort(p))) return true;
    return false;
}

inline PkValues pkEvaluate(const std::vector<PkLogicUnit> &units, const PkInput &input)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    std::set<uint32_t> driven;
    for (const auto &u : units)
        for (const auto &o : u.outputs) driven.insert(o.second);
    PkValues v;
    auto known = [&](uint32_t n) { return n == db0Net || n == vcc || n == gnd || v.nets.count(n) || !driven.count(n); };
    auto value = [&](uint32_t n) {
        if (n == vcc) return true;
        if (n == gnd) return false;
        if (!v.nets.count(n)) v.nets[n] = input(n);
        return v.nets[n];
    };
    /* an output is computed once the inputs it reads are known (the two
       halves of a cell may feed each other) */
    auto reads = [](uint32_t output, uint32_t input) {
        bool a = input >= PK_A1 && input <= PK_A6, f = input >= PK_F1 && input <= PK_F6;
        bool de = input >= PK_D1 && input <= PK_E2;
        if (output == PK_AZ) return a;
        if (output == PK_FZ) return f;
        if (output == PK_NZ) return f || de;
        return true;
    };
    std::vector<std::set<uint32_t>> done(units.size());
    std::vector<bool> dataDone(units.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t k = 0; k < units.size(); k++) {
            std::map<uint32_t, bool> in;
            std::set<uint32_t> missing;
            for (const auto &i : units[k].inputs) {
                if (i.second == db0Net) continue;
                /* a net that nothing drives has no value to read */
                if (i.second != vcc && i.second != gnd && !driven.count(i.second) && !pkNetHasDriver(i.second))
                    ADD_FAILURE() << "net " << dbSymText(dbgNetNameSym(i.second)) << " has no driver";
                if (known(i.second)) in[pkWtType(i.first)] = value(i.second);
                else missing.insert(i.first);
            }
            wtCellOutputs out = wtEvalLogicCell(in);
            for (const auto &o : units[k].outputs) {
                if (done[k].count(o.first)) continue;
                bool ready = true;
                for (uint32_t t : missing) ready = ready && !reads(o.first, t);
                if (!ready) continue;
                uint32_t t = o.first;
                v.nets[o.second] = t == PK_AZ ? out.AZ : t == PK_FZ ? out.FZ : t == PK_NZ ? out.NZ : out.OZ;
                done[k].insert(t);
                progress = true;
            }
            if (!dataDone[k] && missing.empty()) {
                if (units[k].flipFlop != db0Gate) v.flipFlopData[units[k].flipFlop] = out.OZ;
                dataDone[k] = progress = true;
            }
        }
    }
    for (size_t k = 0; k < units.size(); k++)
        EXPECT_TRUE(dataDone[k] && done[k].size() == units[k].outputs.size()) << "a logic unit never became ready";
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (n != vcc && n != gnd) value(n);
    return v;
}

inline bool pkIsLogicOut(uint32_t type) { return type == PK_AZ || type == PK_FZ || type == PK_NZ || type == PK_OZ; }

/* The design before packing: one unit per used logic gate, read through
   its terms' suggested master ports. */
inline std::vector<PkLogicUnit> pkGateUnits(void)
{
    std::vector<PkLogicUnit> units;
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        if (pkGateMcellType(g) != DB_MCELL_LOGIC) continue;
        PkLogicUnit u;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
                uint32_t type = dbgMportType(dboMportSugg(s));
                if (pkWtType(type)) u.inputs.push_back({type, dboNetTerm(t)});
                else if (pkIsLogicOut(type) && dboNetTerm(t) != db0Net) u.outputs[type] = dboNetTerm(t);
                else if (type == PK_QZ) u.flipFlop = g;
            }
        units.push_back(u);
    }
    return units;
}

/* The design after packing: one unit per logic cell with a join, read
   through the cell's ports (their nets after the relinking); a flip-flop
   gate's data is the OZ of the cell holding its QZ. */
inline std::vector<PkLogicUnit> pkCellUnits(void)
{
    std::vector<PkLogicUnit> units;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (dbgMcellType(dboMcellCell(c)) != DB_MCELL_LOGIC) continue;
        PkLogicUnit u;
        bool used = false;
        for (uint32_t p = dbfCellPort(c); p != db0Port; p = dbnCellPort(p)) {
            uint32_t type = dbgMportType(dboMportPort(p));
            uint32_t tpm = dbfPortTPM(p);
            used = used || tpm != db0TPM;
            uint32_t net = dboNetPort(p);
            if (pkWtType(type)) u.inputs.push_back({type, net});
            else if (pkIsLogicOut(type) && tpm != db0TPM && net != db0Net) u.outputs[type] = net;
            else if (type == PK_QZ && tpm != db0TPM) u.flipFlop = dboGateTerm(dboTermTPM(tpm));
        }
        if (used) units.push_back(u);
    }
    return units;
}

/* A net's value for a vector: a hash of its name and the vector. */
inline bool pkVectorBit(uint32_t net, unsigned vector)
{
    std::string name = dbSymText(dbgNetNameSym(net));
    uint32_t h = 2166136261u ^ (vector * 0x9E3779B9u);
    for (char ch : name) h = (h ^ (uint8_t)ch) * 16777619u;
    return (h >> 7) & 1;
}

/* Packs the loaded design and compares, over vectors, every net and every
   flip-flop's data input with the design before packing. */
inline void expectSameFunction(void)
{
    std::vector<PkLogicUnit> before = pkGateUnits();
    ASSERT_TRUE(pkMain()) << testLastMessage();
    EXPECT_EQ(PkTest::version(), 9400);
    std::vector<PkLogicUnit> after = pkCellUnits();
    for (unsigned v = 0; v < 64; v++) {
        SCOPED_TRACE(v);
        auto input = [v](uint32_t net) { return pkVectorBit(net, v); };
        PkValues want = pkEvaluate(before, input), got = pkEvaluate(after, input);
        for (const auto &n : want.nets)
            EXPECT_EQ(got.nets[n.first], n.second) << "net " << dbSymText(dbgNetNameSym(n.first));
        EXPECT_EQ(got.flipFlopData, want.flipFlopData);
        EXPECT_FALSE(want.nets.empty());
    }
}

/* The design of the driver's tests (packer_driver_test.cpp). */
PkDesign pkRichDesign(void);

#endif /* TESTS_PK_PKFIXTURE_H */
