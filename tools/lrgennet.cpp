/*
** lrgennet.cpp -- random bare netlists on FNX6A40 (lrgennet.h).
*/
#include "lrgennet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/platomic.h"

namespace {

/* A small generator of our own, so that a seed gives the same netlist on
   every standard library (xorshift32; a zero state would stay zero). */
struct LrgRandom {
    uint32_t state;
    explicit LrgRandom(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) { if (!state) state = 1; }
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

/* One terminal of a library gate: its name and the master ports it reaches. */
struct LrgTerm {
    const char *name;
    std::vector<const char *> ports;
    bool output;
};

struct LrgGate {
    const char *name;
    const char *cell;  /* cell-type keyword */
    std::vector<LrgTerm> terms;
};

const std::vector<LrgGate> &lrgLibrary(bool pins = false);

/* The pad gates with a pin terminal P on the pad itself (IP) in front. */
const std::vector<LrgGate> &lrgPinLibrary()
{
    static const std::vector<LrgGate> lib = [] {
        std::vector<LrgGate> l = lrgLibrary();
        for (LrgGate &g : l)
            if (std::string(g.cell) == "bidir") g.terms.insert(g.terms.begin(), {"P", {"IP"}, false});
        return l;
    }();
    return lib;
}

const std::vector<LrgGate> &lrgLibrary(bool pins)
{
    if (pins) return lrgPinLibrary();
    static const std::vector<LrgGate> lib = {
        {"LRG_IPAD", "bidir", {{"IZ", {"IZ"}, true}, {"I1", {"I1"}, false}, {"IE", {"IE"}, false}}},
        {"LRG_OPAD", "bidir", {{"I1", {"I1"}, false}, {"IE", {"IE"}, false}}},
        {"LRG_AND2", "logic", {{"A", {"A1"}, false}, {"B", {"A3"}, false}, {"Z", {"AZ"}, true}}},
        {"LRG_ANDN", "logic", {{"A", {"A1"}, false}, {"B", {"A2"}, false}, {"Z", {"AZ"}, true}}},
        {"LRG_INV", "logic", {{"A", {"A2"}, false}, {"Z", {"AZ"}, true}}},
        {"LRG_AND3F", "logic",
         {{"A", {"F1"}, false}, {"B", {"F3"}, false}, {"C", {"F5"}, false}, {"Z", {"FZ"}, true}}},
        {"LRG_OR2", "logic", {{"A", {"F1"}, false}, {"B", {"D1"}, false}, {"Z", {"NZ"}, true}}},
        {"LRG_XOR2", "logic", {{"A", {"F1"}, false}, {"B", {"D1", "E2"}, false}, {"Z", {"NZ"}, true}}},
        {"LRG_MUX2", "logic",
         {{"S", {"F1"}, false}, {"A", {"D1"}, false}, {"B", {"E1"}, false}, {"Z", {"NZ"}, true}}},
        {"LRG_DFFE", "logic",
         {{"EN", {"F1"}, false},
          {"D", {"E1"}, false},
          {"QF", {"D1"}, false},
          {"CLK", {"QC"}, false},
          {"Q", {"QZ"}, true}}},
    };
    return lib;
}

/* The package pins of the bonded pads, in the order the pad gates take
   them (a pad gate is placed by its pin): P1 to P12 are bidirectional pads
   on FNX6A40 (IO1 to IO6, IO9 to IO14), FNX7M48 and FNX7M37, P1 to P6 FNX7M04's
   bonded bidirectional pads; pads past a device's count stay unplaced. */
const char *const lrgPadPins[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12"};

/* The logic gate types drawn, with their weights (flip-flops rarer). */
struct LrgDraw {
    const char *gate;
    uint32_t weight;
};
const LrgDraw lrgDraws[] = {{"LRG_AND2", 4}, {"LRG_ANDN", 3}, {"LRG_INV", 2}, {"LRG_AND3F", 2},
                            {"LRG_OR2", 3},  {"LRG_XOR2", 3}, {"LRG_MUX2", 3}, {"LRG_DFFE", 1}};

const LrgGate &lrgGateNamed(const char *name, bool pins)
{
    for (const LrgGate &g : lrgLibrary(pins))
        if (std::string(g.name) == name) return g;
    return lrgLibrary(pins).front();
}

/* A gate of the design: its name, master and the net of each terminal. */
struct LrgInst {
    std::string name;
    const LrgGate *master;
    std::string cell;                    /* pad gate: the pin it is fixed on, or empty */
    std::map<std::string, std::string> nets;  /* terminal -> net */
};

/* A device the netlists are drawn for: its part name and the pins of its pads. */
struct LrgDevice {
    const char *part;
    const char *const *padPins;
    size_t padCount;
};

std::string lrgenNetlistOn(const LrgDevice &device, uint32_t gates, uint32_t seed, bool pins = false);

} // namespace

std::string lrgenNetlist(uint32_t gates, uint32_t seed)
{
    return lrgenNetlistOn({"FNX6A40", lrgPadPins, 12}, gates, seed);
}

std::string lrgenNetlistPins(uint32_t gates, uint32_t seed)
{
    return lrgenNetlistOn({"FNX6A40", lrgPadPins, 12}, gates, seed, true);
}

std::string lrgenNetlist7(uint32_t gates, uint32_t seed)
{
    return lrgenNetlistOn({"FNX7M04", lrgPadPins, 6}, gates, seed);
}

std::string lrgenNetlist48(uint32_t gates, uint32_t seed)
{
    return lrgenNetlistOn({"FNX7M48", lrgPadPins, 12}, gates, seed);
}

std::string lrgenNetlist37(uint32_t gates, uint32_t seed)
{
    return lrgenNetlistOn({"FNX7M37", lrgPadPins, 12}, gates, seed);
}

namespace {

std::string lrgenNetlistOn(const LrgDevice &device, uint32_t gates, uint32_t seed, bool pins)
{
    if (gates < 1) gates = 1;
    LrgRandom rnd(seed);
    uint32_t small = std::min<uint32_t>(gates, 16);
    uint32_t numIn = 2 + small / 4;   /* 2 to 6 input pads */
    uint32_t numOut = 1 + small / 4;  /* 1 to 5 output pads */

    std::vector<LrgInst> insts;
    std::vector<std::string> signals;  /* nets a logic gate may read */
    size_t padCell = 0;
    for (uint32_t i = 0; i < numIn; i++) {
        std::string net = "in" + std::to_string(i);
        insts.push_back({"pi" + std::to_string(i), &lrgGateNamed("LRG_IPAD", pins), (padCell < device.padCount ? device.padPins[padCell++] : (padCell++, "")),
                         {{"IZ", net}, {"I1", "GND"}, {"IE", "GND"}}});
        signals.push_back(net);
    }
    insts.push_back({"pclk", &lrgGateNamed("LRG_IPAD", pins), (padCell < device.padCount ? device.padPins[padCell++] : (padCell++, "")),
                     {{"IZ", "clk"}, {"I1", "GND"}, {"IE", "GND"}}});

    uint32_t totalWeight = 0;
    for (const LrgDraw &d : lrgDraws) totalWeight += d.weight;
    std::vector<std::string> outputs;
    for (uint32_t g = 0; g < gates; g++) {
        uint32_t pick = rnd.below(totalWeight);
        const LrgDraw *draw = &lrgDraws[0];
        for (const LrgDraw &d : lrgDraws) {
            if (pick < d.weight) {
                draw = &d;
                break;
            }
            pick -= d.weight;
        }
        LrgInst inst{"g" + std::to_string(g), &lrgGateNamed(draw->gate, pins), "", {}};
        std::string out = "n" + std::to_string(g);
        std::vector<std::string> taken;
        for (const LrgTerm &t : inst.master->terms) {
            if (t.output) {
                inst.nets[t.name] = out;
            } else if (std::string(t.name) == "CLK") {
                inst.nets[t.name] = "clk";
            } else if (std::string(t.name) == "QF") {
                inst.nets[t.name] = out;
            } else {
                /* a signal not yet used by this gate, when there is one */
                std::string net = signals[rnd.below((uint32_t)signals.size())];
                for (int tries = 0; tries < 4 && std::find(taken.begin(), taken.end(), net) != taken.end(); tries++)
                    net = signals[rnd.below((uint32_t)signals.size())];
                taken.push_back(net);
                inst.nets[t.name] = net;
            }
        }
        insts.push_back(inst);
        signals.push_back(out);
        outputs.push_back(out);
    }
    numOut = std::min<uint32_t>(numOut, (uint32_t)outputs.size());
    for (uint32_t i = 0; i < numOut; i++)
        insts.push_back({"po" + std::to_string(i), &lrgGateNamed("LRG_OPAD", pins), (padCell < device.padCount ? device.padPins[padCell++] : (padCell++, "")),
                         {{"I1", outputs[outputs.size() - 1 - i]}, {"IE", "VCC"}}});

    /* each pad's pin: a net of its own on the pad */
    if (pins)
        for (LrgInst &inst : insts)
            if (std::string(inst.master->cell) == "bidir") inst.nets["P"] = "pin_" + inst.name;

    /* nets in order of first appearance, each with its terminals */
    std::vector<std::string> netOrder;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> netTerms;
    for (const LrgInst &inst : insts)
        for (const LrgTerm &t : inst.master->terms) {
            auto it = inst.nets.find(t.name);
            if (it == inst.nets.end()) continue;
            if (!netTerms.count(it->second)) netOrder.push_back(it->second);
            netTerms[it->second].push_back({inst.name, t.name});
        }

    std::string text;
    auto line = [&text](const std::string &s) { text += s + "\n"; };
    line(std::string("# A random bare netlist on ") + device.part + ": " + std::to_string(gates) +
         " logic gates from seed " + std::to_string(seed) + ", written by lrgen.");
    line("vrix 5");
    line(std::string("file ") + device.part);
    uint32_t numTerms = 0, numPorts = 0;
    for (const LrgGate &g : lrgLibrary(pins))
        for (const LrgTerm &t : g.terms) {
            numTerms++;
            numPorts += (uint32_t)t.ports.size();
        }
    line("library lrgen gates " + std::to_string(lrgLibrary(pins).size()) + " terms " + std::to_string(numTerms) +
         " ports " + std::to_string(numPorts));
    for (const LrgGate &g : lrgLibrary(pins)) {
        line(std::string("  gate ") + g.name + " cell " + g.cell);
        for (const LrgTerm &t : g.terms) {
            std::string s = std::string("    term ") + t.name;
            for (const char *p : t.ports) s += std::string(" port ") + p;
            line(s + " end");
        }
        line("  end");
    }
    line("end");
    line("logical top gates " + std::to_string(insts.size()) + " nets " + std::to_string(netOrder.size()));
    for (const LrgInst &inst : insts)
        line("  gate " + inst.name + " master " + inst.master->name + (inst.cell.empty() ? "" : " cell " + inst.cell) +
             " end");
    for (const std::string &net : netOrder) {
        line("  net " + net);
        for (const auto &[gate, term] : netTerms[net]) line("    gate " + gate + " term " + term + " end");
        line("  end");
    }
    line("end");
    return text;
}

} // namespace

bool lrgenWrite(const char *path, uint32_t gates, uint32_t seed)
{
    std::string text = lrgenNetlist(gates, seed);
    plAtomicFile file;
    if (!plAtomicOpen(file, path)) return false;
    if (fwrite(text.data(), 1, text.size(), file.stream) != text.size()) {
        plAtomicDiscard(file);
        return false;
    }
    return plAtomicCommit(file);
}
