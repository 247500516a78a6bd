/*
** l1speedfixture.h -- the speed pass's tests: the re-optimizer's fixture
** with the device's trails prepared as a design load prepares them (their
** delays filled), the functions of a design's nets composed through every
** logic block (buffers included), and the timing of every port.
*/
#ifndef TESTS_L1_L1SPEEDFIXTURE_H
#define TESTS_L1_L1SPEEDFIXTURE_H

#include "l1fixture.h"

#include <string>

#include "db/dbtrails.h"
#include "l1/l1speed.h"

/* The high-fanout design of the speed pass's tests. */
struct L1SpeedDesign {
    int flipFlops = 12;
    int chain = 8;
    bool padDriven = false;
    uint16_t ffUsage = 107;  /* 104 leaves the cells' AND fragments free */
    std::string prefix = ""; /* of every net name */
};

class L1SpeedFixture : public L1Fixture {
protected:
    void SetUp() override
    {
        L1Fixture::SetUp();
        dbPrepareTrails();
    }

public:
    /* A pad drives "a"; a lone AND block drives "hf", whose loads are the
       flip-flops q0, q1 ... and the first of a chain of AND blocks leading
       to one more flip-flop: the chain makes that load critical and leaves
       the flip-flops slack. */
    using Design = L1SpeedDesign;
    std::vector<std::string> outputs;
    void build(const Design &d = Design())
    {
        auto name = [&](const std::string &n) { return d.prefix + n; };
        uint32_t a = net(name("a").c_str());
        block("INPUT", 128, {{"IP", net(name("pa").c_str())}, {"IZ", a}});
        uint32_t hf = net(name("hf").c_str());
        if (d.padDriven) block("INPUT", 128, {{"IP", net(name("phf").c_str())}, {"IZ", hf}});
        else block("LOGIC", 1, {{"A1", a}, {"AZ", hf}});
        uint32_t prev = hf;
        for (int i = 0; i < d.chain; i++) {
            uint32_t c = net(name("c" + std::to_string(i)).c_str());
            block("LOGIC", 1, {{"A1", prev}, {"AZ", c}});
            prev = c;
        }
        block("LOGIC", d.ffUsage, {{"E1", prev}, {"QZ", net(name("qc").c_str())}});
        outputs.push_back(name("qc"));
        for (int i = 0; i < d.flipFlops; i++) {
            std::string q = name("q" + std::to_string(i));
            block("LOGIC", d.ffUsage, {{"E1", hf}, {"QZ", net(q.c_str())}});
            outputs.push_back(q);
        }
    }
    /* The value of the optimizer net under the values of the design's
       undriven nets (by name), composed through the drivers' equations. */
    static bool netValue(uint32_t net, const std::map<std::string, bool> &in, std::map<uint32_t, bool> &memo)
    {
        if (net == l1VccNet) return true;
        if (net == l1GndNet) return false;
        auto known = memo.find(net);
        if (known != memo.end()) return known->second;
        uint32_t e = l1fNetEqu(net);
        bool v;
        if (e == l10Equ) {
            uint32_t dbNet = l1gNetDbNet(net);
            v = in.at(dbSymText(dbgNetNameSym(dbNet)));
        } else {
            v = opValue(l1fEquOp(e), in, memo);
        }
        memo[net] = v;
        return v;
    }
    static bool opValue(uint32_t op, const std::map<std::string, bool> &in, std::map<uint32_t, bool> &memo)
    {
        bool v = false;
        switch (l1gOpType(op)) {
        case 0: v = netValue(l1oNetSym(l1oSymOp(op)), in, memo); break;
        case 1:
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v || opValue(c, in, memo);
            break;
        case 2:
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v != opValue(c, in, memo);
            break;
        default:
            v = true;
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v = v && opValue(c, in, memo);
        }
        return l1gOpInv(op) ? !v : v;
    }
    /* Truth tables of the named nets over the named inputs, composed through
       a fresh optimizer netlist of the design. */
    static std::map<std::string, std::vector<bool>> composed(const std::vector<std::string> &inputs,
                                                            const std::vector<std::string> &outputs)
    {
        std::map<std::string, std::vector<bool>> t;
        l1BuildNetlist();
        for (uint32_t k = 0; k < (1u << inputs.size()); k++) {
            std::map<std::string, bool> in;
            for (size_t i = 0; i < inputs.size(); i++) in[inputs[i]] = (k >> i) & 1;
            std::map<uint32_t, bool> memo;
            for (const std::string &o : outputs) t[o].push_back(netValue(dbqNetName(o.c_str()), in, memo));
        }
        l1FreeNetlist();
        return t;
    }
    /* Arrival and departure of every port, in port-list order. */
    static std::vector<std::pair<int32_t, int32_t>> timing()
    {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p))
            v.push_back({l1gPortArrival(p), l1gPortDeparture(p)});
        return v;
    }
    /* The timing graph as the speed pass builds it. */
    static void analyse()
    {
        l1MarkPathPoints();
        l1EstimateNetDelays();
        l1BuildAllTrails();
        l1CutLoops();
        l1PruneTrails();
        l1AnalyzePaths();
    }
    /* The optimizer block made from the n-th chip-database block. */
    static uint32_t nthBlock(uint32_t n)
    {
        uint32_t b = l1PT_.BlockFirst;
        while (n-- > 0) b = l1nBlock_(b);
        return b;
    }
    /* The text of the fatal exit the call ends with, "<no exit>" without one. */
    template <typename F> static std::string exitText(F call)
    {
        try {
            call();
        } catch (const TestExit &e) {
            return e.text;
        }
        return "<no exit>";
    }
    /* A net driven by an input pad of its own. */
    static uint32_t live(const char *name)
    {
        uint32_t n = net(name);
        block("INPUT", 128, {{"IZ", n}});
        return n;
    }
    static uint32_t port(uint32_t block, uint32_t type) { return l1BlockPortOfType(block, type); }
    static uint32_t countList(uint32_t first, uint32_t (*next)(uint32_t), uint32_t none)
    {
        uint32_t n = 0;
        for (uint32_t x = first; x != none; x = next(x)) n++;
        return n;
    }
};

#endif /* TESTS_L1_L1SPEEDFIXTURE_H */
