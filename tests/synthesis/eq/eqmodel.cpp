/*
** eqmodel.cpp -- the functional model of a design side, its BLIF text and
** the run of the outside checker (see eqmodel.h).
*/
#include "eqmodel.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"

namespace {

/* Where a master port of an instance takes its value from. */
struct EqSource {
    enum Kind { Net, One, Zero, Open } kind = Open;
    uint32_t net = 0;
};

/* A gate or a block: its master cell and its ports by master-port name. */
struct EqInst {
    std::string name;                        /* gate name, or the block's cell or gate */
    std::string mcell;                       /* master-cell name */
    uint16_t mcellId = 0;
    std::map<std::string, uint32_t> nets;    /* connected master ports */
    std::map<std::string, EqSource> ties;    /* master ports held by a terminal's tie-off */
    bool pinless = false;                    /* a pad block on a cell without a package pin */
};

std::string symText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }
std::string netName(uint32_t net) { return symText(dbgNetNameSym(net)); }

/* A BLIF-safe form of a name: letters, digits and _ . : kept, any other
   byte as $hh. */
std::string blifName(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '_' || c == '.' || c == ':') {
            out += (char)c;
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "$%02x", c);
            out += hex;
        }
    }
    return out;
}

/* The outputs of a modelled master cell. */
const std::set<std::string> *modelOutputs(const std::string &mcell)
{
    static const std::map<std::string, std::set<std::string>> outputs = {
        {"LOGIC", {"AZ", "FZ", "NZ", "OZ", "QZ", "Q2Z"}},
        {"BIDIR", {"IZ", "IQ", "IQQ", "OQQ", "OUTFF", "ENABLEFF"}},
        {"INPUT", {"IZ", "IN", "IQ"}},
        {"CLOCK", {"IZ", "IN", "IC", "IQ"}},
        {"HSCK", {"IZ"}},
    };
    auto it = outputs.find(mcell);
    return it == outputs.end() ? nullptr : &it->second;
}

bool isPad(const std::string &mcell) { return mcell == "BIDIR" || mcell == "INPUT" || mcell == "CLOCK"; }

class EqBuilder {
public:
    explicit EqBuilder(std::vector<EqInst> insts) : insts_(std::move(insts))
    {
        family_ = dbgCurrentFamilyType();
        vcc_ = dbgDesignNetVcc(dbDesign);
        gnd_ = dbgDesignNetGnd(dbDesign);
        for (size_t i = 0; i < insts_.size(); i++) {
            const EqInst &in = insts_[i];
            const std::set<std::string> *outs = modelOutputs(in.mcell);
            for (const auto &[port, net] : in.nets) {
                bool output = false;
                if (outs) {
                    output = outs->count(port) != 0;
                } else {
                    uint16_t mport = dbqMportMcellName(in.mcellId, port.c_str());
                    output = mport != db0Mport && dbgMportDirection(mport) == 2;
                }
                if (!output && net != vcc_ && net != gnd_) loads_[net].push_back({i, port});
                if (!output || net == vcc_ || net == gnd_) continue;
                auto [it, fresh] = drivers_.emplace(net, std::make_pair(i, port));
                if (!fresh)
                    problem("net " + netName(net) + " has two drivers: " + insts_[it->second.first].name + "." +
                            it->second.second + " and " + in.name + "." + port);
            }
        }
    }

    EqSide build(void)
    {
        body_ << ".names $zero\n.names $one\n1\n";
        for (size_t i = 0; i < insts_.size(); i++) {
            const EqInst &in = insts_[i];
            if (in.mcell != "BIDIR") continue;
            std::string key = "pad:" + in.name;
            if (family_ == 1) {
                /* the enable: IE, or the enable register when ESEL is low; the data: OQI, or the output
                   register when OSEL is low */
                std::string esel = port(i, "ESEL");
                std::string en = esel == "$one" ? port(i, "IE")
                                 : esel == "$zero" ? flipFlop(i, "OEFFZ")
                                                   : mux(esel, flipFlop(i, "OEFFZ"), port(i, "IE"));
                if (en == "$zero") continue;
                std::string osel = port(i, "OSEL");
                std::string data = osel == "$one" ? port(i, "OQI")
                                   : osel == "$zero" ? flipFlop(i, "OUTFFZ")
                                                     : mux(osel, flipFlop(i, "OUTFFZ"), port(i, "OQI"));
                output(key + ".en", en);
                output(key + ".out", gate({{en, false}, {data, false}}, false));
                continue;
            }
            EqSource ie = source(i, "IE");
            /* a pin-less pad drives no pin: what it drives is seen only through its own registers */
            if (ie.kind == EqSource::Zero || in.pinless) continue;
            std::string en = port(i, "IE");
            output(key + ".en", en);
            output(key + ".out", gate({{en, false}, {padData(i), false}}, false));
        }
        while (!flipFlops_.empty()) {
            auto [i, q] = flipFlops_.front();
            flipFlops_.pop_front();
            registerOutputs(i, q);
        }
        std::ostringstream text;
        text << ".model side\n.inputs";
        for (const std::string &n : side_.inputs) text << " " << blifName(n);
        text << "\n.outputs";
        for (const std::string &n : side_.outputs) text << " " << blifName(n);
        text << "\n" << body_.str();
        side_.blif = text.str();
        return side_;
    }

private:
    std::vector<EqInst> insts_;
    uint32_t family_ = 0, vcc_ = 0, gnd_ = 0;
    std::map<uint32_t, std::pair<size_t, std::string>> drivers_;
    std::map<uint32_t, std::vector<std::pair<size_t, std::string>>> loads_;
    std::map<uint32_t, std::string> netSignals_;
    std::set<uint32_t> busyNets_, cutNets_;
    std::map<std::pair<size_t, std::string>, std::string> outSignals_;
    std::deque<std::pair<size_t, std::string>> flipFlops_;
    std::set<std::string> seenFlipFlops_;
    std::ostringstream body_;
    EqSide side_;
    unsigned fresh_ = 0;

    void problem(const std::string &text)
    {
        for (const std::string &p : side_.problems)
            if (p == text) return;
        side_.problems.push_back(text);
    }
    std::string input(const std::string &name)
    {
        side_.inputs.insert(name);
        return blifName(name);
    }
    void output(const std::string &name, const std::string &signal)
    {
        side_.outputs.insert(name);
        body_ << ".names " << signal << " " << blifName(name) << "\n1 1\n";
    }
    /* The and of the literals (or, with orOf, their or) as a new signal. */
    std::string gate(const std::vector<std::pair<std::string, bool>> &literals, bool orOf)
    {
        std::string out = "s" + std::to_string(fresh_++);
        body_ << ".names";
        for (const auto &l : literals) body_ << " " << l.first;
        body_ << " " << out << "\n";
        if (!orOf) {
            for (const auto &l : literals) body_ << (l.second ? '0' : '1');
            body_ << " 1\n";
        } else {
            for (size_t k = 0; k < literals.size(); k++) {
                for (size_t j = 0; j < literals.size(); j++) body_ << (j == k ? (literals[j].second ? '0' : '1') : '-');
                body_ << " 1\n";
            }
        }
        return out;
    }
    /* sel ? high : low */
    std::string mux(const std::string &sel, const std::string &low, const std::string &high)
    {
        if (sel == "$zero") return low;
        if (sel == "$one") return high;
        std::string out = "s" + std::to_string(fresh_++);
        body_ << ".names " << sel << " " << low << " " << high << " " << out << "\n01- 1\n1-1 1\n";
        return out;
    }

    EqSource source(size_t i, const std::string &name)
    {
        const EqInst &in = insts_[i];
        EqSource s;
        auto n = in.nets.find(name);
        uint32_t net = db0Net;
        if (n != in.nets.end()) {
            net = n->second;
        } else {
            auto t = in.ties.find(name);
            if (t != in.ties.end()) return t->second;
            uint16_t mport = dbqMportMcellName(in.mcellId, name.c_str());
            if (mport != db0Mport) net = dboUNetMport(mport);
        }
        if (net == db0Net) {
            /* an open input of a logic cell reads the value that leaves its gate's function alone */
            if (in.mcell == "LOGIC") {
                static const std::set<std::string> high = {"A1", "A3", "A5", "F1", "F3", "F5", "B1", "C1", "D1", "E1"};
                static const std::set<std::string> low = {"A2", "A4", "A6", "F2", "F4", "F6", "B2", "C2", "D2", "E2",
                                                          "QR", "QS"};
                if (high.count(name)) s.kind = EqSource::One;
                if (low.count(name)) s.kind = EqSource::Zero;
                /* an open select reads 1: with its partner open too the mux follows its cell's AND gate */
                static const std::set<std::string> selects = {"OP", "OS", "MP", "MS", "NP", "NS"};
                if (selects.count(name)) s.kind = EqSource::One;
            }
            /* an open pad drives nothing; its data inputs read what leaves the other one's value alone */
            if (in.mcell == "BIDIR" && family_ == 1) {
                /* an open enable drives nothing, an open register reset holds nothing and an open
                   register enable loads every clock */
                if (name == "IE" || name == "IQR") s.kind = EqSource::Zero;
                if (name == "EQE") s.kind = EqSource::One;
            } else if (in.mcell == "BIDIR") {
                if (name == "I1") s.kind = EqSource::One;
                if (name == "I2") s.kind = EqSource::Zero;
                /* an open enable drives the pad on the later families (the optimizer reads a pad gate
                   without one as an output), on the first family it drives nothing */
                if (name == "IE") s.kind = family_ == 7 ? EqSource::Zero : EqSource::One;
            }
            /* an open reset of a pad's register holds nothing, an open enable loads every clock */
            if (isPad(in.mcell)) {
                if (name == "IR") s.kind = EqSource::Zero;
                if (name == "IQE") s.kind = EqSource::One;
            }
            return s;
        }
        if (net == vcc_) s.kind = EqSource::One;
        else if (net == gnd_) s.kind = EqSource::Zero;
        else s = {EqSource::Net, net};
        return s;
    }
    /* The value a bidirectional pad drives when enabled (not the first family's, whose data has registers). */
    std::string padData(size_t i) { return gate({{port(i, "I2"), false}, {port(i, "I1"), true}}, true); }
    /* The value an input port of the instance reads. */
    std::string port(size_t i, const std::string &name)
    {
        EqSource s = source(i, name);
        switch (s.kind) {
        case EqSource::One: return "$one";
        case EqSource::Zero: return "$zero";
        case EqSource::Open: return input("open:" + insts_[i].name + "." + name);
        default: return net(s.net);
        }
    }
    std::string net(uint32_t n)
    {
        auto known = netSignals_.find(n);
        if (known != netSignals_.end()) return known->second;
        /* a net met again while its own driver is being read closes a loop without a flip-flop: the
           loop is cut there, the net read as the pseudo-input cut:<net> and its driver's function, in
           terms of that input, compared as the output cut:<net>.d */
        if (busyNets_.count(n)) {
            cutNets_.insert(n);
            side_.cuts.insert("cut:" + netName(n));
            return input("cut:" + netName(n));
        }
        auto d = drivers_.find(n);
        std::string signal;
        if (d == drivers_.end()) {
            problem("net " + netName(n) + " has no driver");
            signal = input("float:" + netName(n));
        } else {
            busyNets_.insert(n);
            signal = out(d->second.first, d->second.second);
            busyNets_.erase(n);
        }
        if (cutNets_.count(n)) output("cut:" + netName(n) + ".d", signal);
        netSignals_[n] = signal;
        return signal;
    }
    /* An output of an instance. */
    std::string out(size_t i, const std::string &name)
    {
        auto key = std::make_pair(i, name);
        auto known = outSignals_.find(key);
        if (known != outSignals_.end()) return known->second;
        /* no loop closes inside a cell: every loop runs through a net, where it is cut */
        std::string s = evaluate(i, name);
        outSignals_[key] = s;
        return s;
    }
    /* A register's key: the name of its output net.  On the first family a register whose output
       only feeds a pad's OQI or IE, and the pad passes that input straight (OSEL or ESEL high), is
       keyed by that pad, as is a pad's own output or enable register: a flip-flop moved into the
       pad keeps its key, whatever the net the move made.  A pad that registers the input already
       leaves the key to its own register. */
    std::string flipFlopKey(size_t i, const std::string &q)
    {
        const EqInst &in = insts_[i];
        auto byNet = [&](uint32_t net) {
            auto l = loads_.find(net);
            if (family_ == 1 && l != loads_.end() && l->second.size() == 1) {
                const auto &[load, port] = l->second.front();
                if (insts_[load].mcell == "BIDIR" && (port == "OQI" || port == "IE") &&
                    source(load, port == "OQI" ? "OSEL" : "ESEL").kind == EqSource::One)
                    return "ff:" + insts_[load].name + (port == "OQI" ? ".out" : ".en");
            }
            return "ff:" + netName(net);
        };
        auto net = [&](const char *port) {
            auto n = in.nets.find(port);
            return n != in.nets.end() && n->second != vcc_ && n->second != gnd_ ? n->second : db0Net;
        };
        if (q == "OEFFZ") return "ff:" + in.name + ".en";
        if (q == "OUTFFZ") return net("OQQ") != db0Net && loads_.count(net("OQQ")) ? byNet(net("OQQ"))
                                                                                   : "ff:" + in.name + ".out";
        if (q == "INFFZ") return net("IQQ") != db0Net ? byNet(net("IQQ")) : "ff:" + in.name + ".in";
        return byNet(in.nets.at(q));
    }
    std::string flipFlop(size_t i, const std::string &q)
    {
        std::string key = flipFlopKey(i, q);
        if (seenFlipFlops_.insert(key).second) flipFlops_.push_back({i, q});
        return input(key);
    }
    /* sel ? high : low, reading only the side a constant select takes */
    std::string choose(size_t i, const char *sel, const char *low, const char *high)
    {
        std::string s = port(i, sel);
        if (s == "$zero") return port(i, low);
        if (s == "$one") return port(i, high);
        return mux(s, port(i, low), port(i, high));
    }
    void registerOutputs(size_t i, const std::string &q)
    {
        const EqInst &in = insts_[i];
        std::string key = flipFlopKey(i, q);
        if (in.mcell == "BIDIR" && family_ == 1) {
            /* one clock for the three registers, IQC or (HWCSE low) HWCLK, and one reset, IQR; the
               enable and input registers load when EQE, IQE are high */
            std::string d = q == "OUTFFZ" ? port(i, "OQI")
                            : q == "OEFFZ" ? mux(port(i, "EQE"), input(key), port(i, "IE"))
                                           : mux(port(i, "IQE"), input(key), out(i, "IZ"));
            output(key + ".d", d);
            output(key + ".c", choose(i, "HWCSE", "HWCLK", "IQC"));
            output(key + ".r", port(i, "IQR"));
            output(key + ".s", "$zero");
            return;
        }
        if (in.mcell == "LOGIC" && q == "Q2Z") {
            /* the first family's second flip-flop: data PS, or (PP low) the N mux; the cell's clock
               and reset */
            std::string pp = port(i, "PP");
            output(key + ".d", pp == "$zero" ? out(i, "NZ") : mux(pp, out(i, "NZ"), port(i, "PS")));
            output(key + ".c", choose(i, "CLKSEL", "DCLK", "QC"));
            output(key + ".r", port(i, "QR"));
            output(key + ".s", "$zero");
            return;
        }
        if (in.mcell == "LOGIC") {
            output(key + ".d", out(i, "OZ"));
            /* the first family's cell takes its clock from QC, or from DCLK when CLKSEL is low */
            output(key + ".c", family_ == 1 ? choose(i, "CLKSEL", "DCLK", "QC") : port(i, "QC"));
            output(key + ".r", port(i, "QR"));
            output(key + ".s", port(i, "QS"));
        } else {
            output(key + ".d", mux(port(i, "IQE"), input(key), out(i, "IZ")));
            output(key + ".c", port(i, in.mcell == "CLOCK" ? "IQC" : "IC"));
            output(key + ".r", port(i, "IR"));
            output(key + ".s", "$zero");
        }
    }
    std::string andOf(size_t i, const char *prefix, int count)
    {
        std::vector<std::pair<std::string, bool>> literals;
        for (int k = 1; k <= count; k++) literals.push_back({port(i, prefix + std::to_string(k)), k % 2 == 0});
        return gate(literals, false);
    }
    std::string evaluate(size_t i, const std::string &name)
    {
        const EqInst &in = insts_[i];
        if (in.mcell == "LOGIC") {
            if (name == "QZ" || (name == "Q2Z" && family_ == 1)) return flipFlop(i, name);
            if (name == "AZ") return andOf(i, "A", 6);
            if (name == "FZ") return andOf(i, "F", 6);
            /* each mux reads only the side its select can take, so that a cell whose O mux holds on M
               and whose N mux reads the O output is no loop */
            auto select = [&](const char *p, const char *sName, const char *z) {
                if (family_ == 7) {
                    /* this family's cell has no select inputs to route: the O mux is switched by its own A
                       gate, the M and N muxes by its own F gate, whatever a block puts on those ports */
                    /* a select on the net its own gate drives reads that gate all the same (the packer joins
                       a term there when the gate feeds the mux inside the cell) */
                    auto own = in.nets.find(z);
                    for (const char *sel : {p, sName})
                        if (source(i, sel).kind == EqSource::Net &&
                            (own == in.nets.end() || own->second != source(i, sel).net))
                            problem("cell " + in.name + " takes " + sel + " from net " + netName(source(i, sel).net) +
                                    ", but its muxes are switched by its own " + z);
                    return out(i, z);
                }
                std::string pv = port(i, p);
                if (pv == "$zero") return port(i, sName);
                std::string zv = out(i, z);
                return pv == "$one" ? zv : mux(pv, port(i, sName), zv);
            };
            auto pairMux = [&](const std::string &sel, const char *low, const char *high) {
                if (sel == "$zero") return andOf(i, low, 2);
                if (sel == "$one") return andOf(i, high, 2);
                return mux(sel, andOf(i, low, 2), andOf(i, high, 2));
            };
            auto nz = [&] { return pairMux(select("NP", "NS", "FZ"), "D", "E"); };
            auto m = [&] { return pairMux(select("MP", "MS", "FZ"), "B", "C"); };
            if (name == "NZ") return nz();
            std::string osel = select("OP", "OS", "AZ");
            if (osel == "$zero") return m();
            if (osel == "$one") return out(i, "NZ");
            return mux(osel, m(), out(i, "NZ"));
        }
        if (isPad(in.mcell)) {
            std::string pin = input("pad:" + in.name);
            /* a bidirectional pad that drives reads back what it drives: so a register of a pin-less
               pad loads the pad's data */
            if (name == "IZ" && in.mcell == "BIDIR" && family_ != 1) {
                EqSource ie = source(i, "IE");
                if (ie.kind == EqSource::Zero) return pin;
                if (ie.kind == EqSource::One) return padData(i);
                return mux(port(i, "IE"), pin, padData(i));
            }
            if (name == "IZ") return pin;
            if (name == "IN") return gate({{pin, true}}, false);
            if (name == "IC" && in.mcell == "CLOCK") return pin;
            if (name == "IQ" && family_ != 7 && family_ != 1) return flipFlop(i, name);
            if (in.mcell == "BIDIR" && family_ == 1) {
                if (name == "IQQ") return flipFlop(i, "INFFZ");
                if (name == "OQQ" || name == "OUTFF") return flipFlop(i, "OUTFFZ");
                if (name == "ENABLEFF") return flipFlop(i, "OEFFZ");
            }
        }
        if (in.mcell == "HSCK" && name == "IZ") return port(i, "IC");
        problem("no model of " + in.mcell + "." + name + " (" + in.name + ")");
        return input("unmodelled:" + in.name + "." + name);
    }
};

} // namespace

EqSide eqGateSide(void)
{
    std::vector<EqInst> insts;
    for (uint16_t g = dbMainBlock.GateFirst; dbtGateExists(g); g = dbnGate_(g)) {
        EqInst in;
        in.name = symText(dbgGateNameSym(g));
        uint16_t mgate = dboMgateGate(g);
        in.mcellId = dboMcellMgate(mgate);
        in.mcell = symText(dbgMcellNameSym(in.mcellId));
        std::set<uint16_t> joined;
        for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t)) {
            uint16_t mterm = dboMtermTerm(t);
            uint32_t net = dboNetTerm(t);
            if (net == db0Net) continue;
            joined.insert(mterm);
            for (uint16_t s = dbfMtermSugg(mterm); dbtSuggExists(s); s = dbnMtermSugg(s))
                in.nets[symText(dbgMportNameSym(dboMportSugg(s)))] = net;
        }
        /* a terminal without a net holds its master ports at the terminal's tie-off */
        for (uint16_t mterm = dbfMgateMterm(mgate); dbtMtermExists(mterm); mterm = dbnMgateMterm(mterm)) {
            uint32_t tie = dboUNetMterm(mterm);
            if (joined.count(mterm) || tie == db0Net) continue;
            uint32_t vcc = dbgDesignNetVcc(dbDesign);
            EqSource s;
            s.kind = tie == vcc ? EqSource::One : tie == dbgDesignNetGnd(dbDesign) ? EqSource::Zero : EqSource::Net;
            s.net = tie;
            for (uint16_t sg = dbfMtermSugg(mterm); dbtSuggExists(sg); sg = dbnMtermSugg(sg)) {
                std::string port = symText(dbgMportNameSym(dboMportSugg(sg)));
                if (s.kind == EqSource::Net) in.nets[port] = tie;
                else in.ties[port] = s;
            }
        }
        insts.push_back(in);
    }
    return EqBuilder(insts).build();
}

/* The blocks of one logic cell share its ports: they are one instance,
   named after the cell; any other block is an instance of its own. */
EqSide eqBlockSide(void)
{
    std::vector<EqInst> insts;
    std::map<uint16_t, size_t> logicCells;
    std::vector<std::string> clashes;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint16_t cell = dboCellBlock(b);
        std::string mcell = symText(dbgMcellNameSym(dboMcellBlock(b)));
        auto shared = logicCells.find(cell);
        if (mcell == "LOGIC" && dbtCellExists(cell) && shared != logicCells.end()) {
            EqInst &in = insts[shared->second];
            for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
                if (dboNetBort(p) == db0Net) continue;
                std::string port = symText(dbgMportNameSym(dboMportBort(p)));
                auto [it, fresh] = in.nets.emplace(port, dboNetBort(p));
                if (!fresh && it->second != dboNetBort(p))
                    clashes.push_back("cell " + in.name + " has " + port + " on nets " + netName(it->second) +
                                      " and " + netName(dboNetBort(p)));
            }
            continue;
        }
        if (mcell == "LOGIC" && dbtCellExists(cell)) logicCells[cell] = insts.size();
        EqInst in;
        in.mcellId = dboMcellBlock(b);
        in.mcell = symText(dbgMcellNameSym(in.mcellId));
        for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
            if (dboNetBort(p) != db0Net) in.nets[symText(dbgMportNameSym(dboMportBort(p)))] = dboNetBort(p);
            uint32_t term = dboTermBort(p);
            if (in.name.empty() && dbtTermExists(term)) in.name = symText(dbgGateNameSym(dboGateTerm(term)));
        }
        if (mcell == "LOGIC" && dbtCellExists(cell)) in.name = symText(dbgCellNameSym(cell));
        in.pinless = mcell == "BIDIR" && dbtCellExists(cell) && !dbtPinExists(dboPinICell(cell));
        /* a pad block without terminals is known by the gate placed on its cell */
        if (in.name.empty() && dbtCellExists(cell) && dbtGateExists(dbfCellGate(cell)))
            in.name = symText(dbgGateNameSym(dbfCellGate(cell)));
        if (in.name.empty() && dbtCellExists(cell)) in.name = symText(dbgCellNameSym(cell));
        if (in.name.empty()) in.name = "block" + std::to_string(b);
        insts.push_back(in);
    }
    EqSide side = EqBuilder(insts).build();
    side.problems.insert(side.problems.end(), clashes.begin(), clashes.end());
    return side;
}

/* The packer's joins: each device cell whose ports are joined to terms is
   one instance, its master ports on the nets of the terms joined to them,
   a pad named after its gate and a logic cell after itself. */
EqSide eqJoinedSide(void)
{
    std::vector<EqInst> insts;
    std::map<uint16_t, size_t> byCell;
    std::vector<std::string> clashes;
    for (uint32_t t = dbMainBlock.TPMFirst; dbtTPMExists(t); t = dbnTPM_(t)) {
        uint32_t term = dboTermTPM(t), port = dboPortTPM(t);
        uint16_t cell = dboCellPort(port);
        if (!dbtCellExists(cell)) continue;
        auto known = byCell.find(cell);
        if (known == byCell.end()) {
            EqInst in;
            in.mcellId = dboMcellCell(cell);
            in.mcell = symText(dbgMcellNameSym(in.mcellId));
            in.name = isPad(in.mcell) && dbtTermExists(term) ? symText(dbgGateNameSym(dboGateTerm(term)))
                                                              : symText(dbgCellNameSym(cell));
            known = byCell.emplace(cell, insts.size()).first;
            insts.push_back(in);
        }
        uint32_t net = dbtTermExists(term) ? dboNetTerm(term) : db0Net;
        if (net == db0Net) continue;
        EqInst &in = insts[known->second];
        std::string name = symText(dbgMportNameSym(dboMportPort(port)));
        auto [it, fresh] = in.nets.emplace(name, net);
        if (!fresh && it->second != net)
            clashes.push_back("cell " + in.name + " has " + name + " on nets " + netName(it->second) + " and " +
                              netName(net));
    }
    EqSide side = EqBuilder(insts).build();
    side.problems.insert(side.problems.end(), clashes.begin(), clashes.end());
    return side;
}

std::string eqCheckerPath(void)
{
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::stringstream split(dirs);
    std::string dir;
    while (std::getline(split, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/berkeley-abc";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

EqVerdict eqCompare(const EqSide &before, const EqSide &after, const std::string &folder)
{
    EqVerdict v;
    for (const std::string &p : before.problems) v.differences.push_back("before: " + p);
    for (const std::string &p : after.problems) v.differences.push_back("after: " + p);
    /* a loop cut at the same net on both sides is compared at the cut: the net's pseudo-input on both
       sides and its driver's function as an output; a cut that only one side made is joined again
       there, so that the checker sees that side's loop unless a shared cut breaks it */
    std::set<std::string> oneSided;
    for (const std::string &c : before.cuts)
        if (!after.cuts.count(c)) oneSided.insert(c);
    for (const std::string &c : after.cuts)
        if (!before.cuts.count(c)) oneSided.insert(c);
    std::set<std::string> both, inputs = before.inputs;
    inputs.insert(after.inputs.begin(), after.inputs.end());
    for (const std::string &c : oneSided) inputs.erase(c);
    /* a flip-flop that only one side has (ff:<net>.d, .c, .r, .s there, the
       other side not reading ff:<net>) is left out of the comparison: its
       output is an input of both, so an equivalent verdict shows that no
       compared output of the side that has it depends on it, as none of
       the other side's does; a register nothing observes may go */
    auto onlyRegister = [](const std::string &o, const EqSide &other) {
        if (o.rfind("ff:", 0) != 0 || o.size() < 5 || o[o.size() - 2] != '.') return false;
        return !other.inputs.count(o.substr(0, o.size() - 2));
    };
    std::vector<std::string> registersOnOneSide; /* listed unless the verdict is equivalent */
    for (const std::string &o : before.outputs) {
        if (after.outputs.count(o)) both.insert(o);
        else if (!oneSided.count(o.substr(0, o.size() - 2)))
            (onlyRegister(o, after) ? registersOnOneSide : v.differences).push_back("output " + o + " only before");
    }
    for (const std::string &o : after.outputs)
        if (!before.outputs.count(o) && !oneSided.count(o.substr(0, o.size() - 2)))
            (onlyRegister(o, before) ? registersOnOneSide : v.differences).push_back("output " + o + " only after");
    /* each side with every input of both and the outputs both have */
    auto write = [&](const EqSide &side, const std::string &path) {
        std::string body = side.blif.substr(side.blif.find('\n', side.blif.find(".outputs")) + 1);
        std::ofstream f(path);
        f << ".model side\n.inputs";
        for (const std::string &n : inputs) f << " " << blifName(n);
        f << "\n.outputs";
        for (const std::string &n : both) f << " " << blifName(n);
        f << "\n";
        /* outputs one side lacks are renamed into internal signals */
        std::string text = body;
        for (const std::string &o : side.outputs) {
            if (both.count(o)) continue;
            std::string from = " " + blifName(o) + "\n";
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
                text.replace(at, from.size(), " dropped." + blifName(o) + "\n");
        }
        for (const std::string &c : side.cuts)
            if (oneSided.count(c)) text += ".names dropped." + blifName(c + ".d") + " " + blifName(c) + "\n1 1\n";
        f << text << ".end\n";
    };
    std::string a = folder + "/before.blif", b = folder + "/after.blif";
    write(before, a);
    write(after, b);
    std::string checker = eqCheckerPath();
    if (checker.empty() || both.empty()) {
        v.differences.insert(v.differences.end(), registersOnOneSide.begin(), registersOnOneSide.end());
        return v;
    }
    std::string command = checker + " -c \"cec " + a + " " + b + "\" 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return v;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) v.checker.append(buf, n);
    pclose(pipe);
    if (v.checker.find("Networks are NOT EQUIVALENT") != std::string::npos) {
        v.ran = true;
    } else if (v.checker.find("Networks are equivalent") != std::string::npos) {
        v.ran = true;
        v.equivalent = true;
    }
    if (!v.equivalent) v.differences.insert(v.differences.end(), registersOnOneSide.begin(), registersOnOneSide.end());
    if (!v.ran)
        for (const std::string &c : oneSided)
            v.differences.push_back("a loop without a flip-flop is cut at " + c.substr(4) + " on " +
                                    (before.cuts.count(c) ? "the side before" : "the side after") + " only");
    return v;
}
