/*
** net_equations_test.cpp -- the network built from a design's gates
** computes the design: under random vectors every net's equation gives the
** truth table of the gate that drives it (a flip-flop's equation its next
** state), with and without flattening, on the network fixtures and on
** netlists of lrgen.
*/
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"
#include "lrchipfile.h"
#include "lreval.h"
#include "lrgennet.h"
#include "ls/lsload.h"
#include "testsupport.h"

namespace {

using LrTerms = std::function<bool(const char *)>;  /* a terminal's value by name */

/* The function of each logic gate of lrgen's library, and its output. */
struct LrGateFunction {
    const char *output;
    bool registered;  /* the output is a flip-flop: the function is its next state */
    std::function<bool(const LrTerms &)> f;
};

const std::map<std::string, LrGateFunction> &lrGateFunctions()
{
    static const std::map<std::string, LrGateFunction> table = {
        {"LRG_AND2", {"Z", false, [](const LrTerms &t) { return t("A") && t("B"); }}},
        {"LRG_ANDN", {"Z", false, [](const LrTerms &t) { return t("A") && !t("B"); }}},
        {"LRG_INV", {"Z", false, [](const LrTerms &t) { return !t("A"); }}},
        {"LRG_AND3F", {"Z", false, [](const LrTerms &t) { return t("A") && t("B") && t("C"); }}},
        {"LRG_OR2", {"Z", false, [](const LrTerms &t) { return t("A") || t("B"); }}},
        {"LRG_XOR2", {"Z", false, [](const LrTerms &t) { return t("A") != t("B"); }}},
        {"LRG_MUX2", {"Z", false, [](const LrTerms &t) { return t("S") ? t("B") : t("A"); }}},
        {"LRG_DFFE", {"Q", true, [](const LrTerms &t) { return t("EN") ? t("D") : t("QF"); }}},
        /* the library of the network fixtures (tests/data/lr) */
        {"INV", {"Z", false, [](const LrTerms &t) { return !t("A"); }}},
        {"AND2", {"Z", false, [](const LrTerms &t) { return t("A") && t("B"); }}},
        {"ANDN2", {"Z", false, [](const LrTerms &t) { return t("A") && !t("B"); }}},
        {"XOR2", {"Z", false, [](const LrTerms &t) { return t("A") != t("B"); }}},
        {"MUX2", {"Z", false, [](const LrTerms &t) { return t("S") ? t("B") : t("A"); }}},
        {"DFFE", {"Q", true, [](const LrTerms &t) { return t("E") ? t("D") : t("Q"); }}},
    };
    return table;
}

std::string lrSymText(uint32_t sym) { return sym == db0Sym ? std::string() : std::string(dbSymText(sym)); }

class LrNetEquations : public LrChipFileTest {
protected:
    /* Loads the file, builds the network and its equations; the optimizer
       net of each chip-database net. */
    void build(const std::string &path, bool flatten)
    {
        buildNetwork(path, flatten);
        if (HasFatalFailure()) return;
        netOf.clear();
        for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n))
            if (dbtNetExists(lrgNetDbNet(n))) netOf[lrgNetDbNet(n)] = n;
    }
    /* Every logic gate's output net against its function, over the vectors;
       the number of gates checked. */
    int checkGates(uint32_t vectors)
    {
        int checked = 0;
        LrEvaluator ev(17);
        for (uint32_t v = 0; v < vectors; v++) {
            ev.randomize();
            checked = 0;
            for (uint16_t g = dbMainBlock.GateFirst; dbtGateExists(g); g = dbnGate_(g)) {
                auto it = lrGateFunctions().find(lrSymText(dbgMgateNameSym(dboMgateGate(g))));
                if (it == lrGateFunctions().end()) continue;
                const LrGateFunction &fn = it->second;
                std::map<std::string, uint32_t> nets;
                for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t)) {
                    auto n = netOf.find(dboNetTerm(t));
                    if (n != netOf.end()) nets[lrSymText(dbgMtermNameSym(dboMtermTerm(t)))] = n->second;
                }
                std::string gateName = lrSymText(dbgGateNameSym(g));
                if (!nets.count(fn.output)) {
                    ADD_FAILURE() << gateName << ": no optimizer net on its output";
                    return checked;
                }
                LrTerms term = [&](const char *name) {
                    auto n = nets.find(name);
                    if (n == nets.end()) ADD_FAILURE() << gateName << ": no net on " << name;
                    return n != nets.end() && ev.value(n->second);
                };
                uint32_t out = nets[fn.output];
                bool got = fn.registered ? ev.next(out) : ev.value(out);
                if (got != fn.f(term)) {
                    ADD_FAILURE() << gateName << " disagrees with its net's equation in vector " << v;
                    return checked;
                }
                checked++;
            }
        }
        return checked;
    }
    std::map<uint32_t, uint32_t> netOf;
};

} // namespace

TEST_F(LrNetEquations, GeneratedNetlistsComputeTheirGates)
{
    struct Case {
        uint32_t gates, seed;
    } cases[] = {{8, 1}, {40, 2}, {120, 5}};
    for (const Case &k : cases)
        for (bool flatten : {true, false}) {
            SCOPED_TRACE(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed) +
                         (flatten ? ", flattened" : ""));
            std::string path = testFolder() + "/net.chp";
            ASSERT_TRUE(lrgenWrite(path.c_str(), k.gates, k.seed));
            build(path, flatten);
            EXPECT_EQ(checkGates(64), (int)k.gates);
        }
}

TEST_F(LrNetEquations, NetworkFixturesComputeTheirGates)
{
    struct Case {
        const char *file;
        int gates;  /* logic gates */
    } cases[] = {{"inverter_chain.chp", 3}, {"and_tree.chp", 3}, {"mux.chp", 1},
                 {"xor_parity.chp", 3},     {"enabled_ff.chp", 1}, {"frozen_gate.chp", 2}};
    for (const Case &k : cases)
        for (bool flatten : {true, false}) {
            SCOPED_TRACE(std::string(k.file) + (flatten ? ", flattened" : ""));
            build(std::string(FENNIC_TEST_DATA) + "/lr/" + k.file, flatten);
            EXPECT_EQ(checkGates(32), k.gates);
        }
}
