/*
** eqkinds.cpp -- small designs of the kinds random netlists seldom hold
** (eqkinds.h).
*/
#include "eqkinds.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"

namespace {

/* The gate library of lrgennet.h, as the chip file states it. */
const char eqKindLibrary[] = "library lrgen gates 10 terms 32 ports 33\n"
                             "  gate LRG_IPAD cell bidir\n"
                             "    term IZ port IZ end\n"
                             "    term I1 port I1 end\n"
                             "    term IE port IE end\n"
                             "  end\n"
                             "  gate LRG_OPAD cell bidir\n"
                             "    term I1 port I1 end\n"
                             "    term IE port IE end\n"
                             "  end\n"
                             "  gate LRG_AND2 cell logic\n"
                             "    term A port A1 end\n"
                             "    term B port A3 end\n"
                             "    term Z port AZ end\n"
                             "  end\n"
                             "  gate LRG_ANDN cell logic\n"
                             "    term A port A1 end\n"
                             "    term B port A2 end\n"
                             "    term Z port AZ end\n"
                             "  end\n"
                             "  gate LRG_INV cell logic\n"
                             "    term A port A2 end\n"
                             "    term Z port AZ end\n"
                             "  end\n"
                             "  gate LRG_AND3F cell logic\n"
                             "    term A port F1 end\n"
                             "    term B port F3 end\n"
                             "    term C port F5 end\n"
                             "    term Z port FZ end\n"
                             "  end\n"
                             "  gate LRG_OR2 cell logic\n"
                             "    term A port F1 end\n"
                             "    term B port D1 end\n"
                             "    term Z port NZ end\n"
                             "  end\n"
                             "  gate LRG_XOR2 cell logic\n"
                             "    term A port F1 end\n"
                             "    term B port D1 port E2 end\n"
                             "    term Z port NZ end\n"
                             "  end\n"
                             "  gate LRG_MUX2 cell logic\n"
                             "    term S port F1 end\n"
                             "    term A port D1 end\n"
                             "    term B port E1 end\n"
                             "    term Z port NZ end\n"
                             "  end\n"
                             "  gate LRG_DFFE cell logic\n"
                             "    term EN port F1 end\n"
                             "    term D port E1 end\n"
                             "    term QF port D1 end\n"
                             "    term CLK port QC end\n"
                             "    term Q port QZ end\n"
                             "  end\n"
                             "end\n";

/* The input terminals of each logic master, in order. */
const std::map<std::string, std::vector<std::string>> eqKindInputs = {
    {"LRG_AND2", {"A", "B"}},     {"LRG_ANDN", {"A", "B"}},       {"LRG_INV", {"A"}},
    {"LRG_AND3F", {"A", "B", "C"}}, {"LRG_OR2", {"A", "B"}},       {"LRG_XOR2", {"A", "B"}},
    {"LRG_MUX2", {"S", "A", "B"}}, {"LRG_DFFE", {"EN", "D"}},
};
// Both this map and eqKindInputs are read with at(), which throws std::out_of_range for a master
// they lack, so a logic master added to the library needs an entry in each. The pad masters have
// none, because eqKindText wires pads by their use.
const std::map<std::string, std::string> eqKindOutput = {
    {"LRG_AND2", "Z"}, {"LRG_ANDN", "Z"}, {"LRG_INV", "Z"},  {"LRG_AND3F", "Z"},
    {"LRG_OR2", "Z"},  {"LRG_XOR2", "Z"}, {"LRG_MUX2", "Z"}, {"LRG_DFFE", "Q"},
};

// The strings returned here are the ones eqCellKindTakes compares and eqKindDesigns tells kinds
// apart by, so a spelling changed here must change there too. A type without a case keeps its
// number in the text, so two such types still count as two kinds.
std::string eqKindOfMcellType(uint32_t type)
{
    switch (type) {
    case DB_MCELL_BIDIR: return "BIDIR";
    case DB_MCELL_INPUT: return "INPUT";
    case DB_MCELL_CLOCK: return "CLOCK";
    case DB_MCELL_PROG: return "PROG";
    case DB_MCELL_CLOCKB: return "CLOCKB";
    case DB_MCELL_HSCK: return "HSCK";
    default: return "type" + std::to_string(type);
    }
}

/* Designs' pieces. */
EqKindPad in(const std::string &name, const std::string &net, const std::string &pin = "")
{
    // The last two fields stay empty because eqKindText reads in1 and ie only for a pad of use
    // 'b'; for an input it ties those terminals to GND itself.
    return {name, 'i', net, pin, "", ""};
}
EqKindPad out(const std::string &name, const std::string &net, const std::string &pin = "")
{
    return {name, 'o', net, pin, "", ""};
}
EqKindGate gate(const std::string &name, const std::string &master, std::vector<std::string> inputs)
{
    // The output net is derived from the gate's name, so a design reads gate g0 by naming the net
    // "n_g0"; renaming a gate means renaming that net wherever it is an input or goes to a pad.
    return {name, master, "n_" + name, std::move(inputs)};
}

} // namespace

// Pads and gates are walked once, collecting the gate lines and the terminals of each net side by
// side. The text is put together only afterwards, because the "logical" line states the number of
// nets and comes before the gates.
std::string eqKindText(const EqKindDesign &d)
{
    /* nets in order of first appearance, each with its terminals */
    std::vector<std::string> order;
    // The map iterates by net name, so the separate order list is what keeps the nets in the order
    // they were first joined.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> terms;
    auto join = [&](const std::string &net, const std::string &g, const std::string &t) {
        // This test has to come before the push below: terms[net] creates the entry, and the net
        // would then never get into order and would be missing from the text.
        if (!terms.count(net)) order.push_back(net);
        terms[net].push_back({g, t});
    };
    std::string gates;
    for (const EqKindPad &p : d.pads) {
        // A bidirectional pad takes LRG_IPAD as well, since that master has IZ, I1 and IE while
        // LRG_OPAD has no IZ to read back.
        const char *master = p.use == 'o' ? "LRG_OPAD" : "LRG_IPAD";
        gates += "  gate " + p.name + " master " + master + (p.pin.empty() ? "" : " cell " + p.pin) + " end\n";
        if (p.use == 'i') {
            // GND and VCC are joined like other nets, so they are counted and written with the
            // rest. A pad driving GND, as in the "constants" design, simply adds its I1 to the net
            // the input pads' tied terminals are on.
            join(p.net, p.name, "IZ");
            join("GND", p.name, "I1");
            join("GND", p.name, "IE");
        } else if (p.use == 'o') {
            join(p.net, p.name, "I1");
            join("VCC", p.name, "IE");
        } else {
            join(p.net, p.name, "IZ");
            join(p.in1, p.name, "I1");
            join(p.ie, p.name, "IE");
        }
    }
    for (const EqKindGate &g : d.gates) {
        gates += "  gate " + g.name + " master " + g.master + " end\n";
        const std::vector<std::string> &ins = eqKindInputs.at(g.master);
        // Inputs are matched to terminals by position and the shorter list ends the loop: a
        // missing input leaves its terminal unconnected, a surplus one is dropped. For LRG_MUX2
        // the inputs {"a", "n_g3", "b"} put a on S, n_g3 on A and b on B.
        for (size_t k = 0; k < ins.size() && k < g.inputs.size(); k++) join(g.inputs[k], g.name, ins[k]);
        join(g.out, g.name, eqKindOutput.at(g.master));
        // The clock net's name is fixed here, so a design with a flip-flop also needs an input pad
        // on "clk"; otherwise nothing drives that net.
        if (g.master == "LRG_DFFE") {
            join(g.out, g.name, "QF");
            join("clk", g.name, "CLK");
        }
    }
    std::string text = "# A design of kind " + d.name + " on " + d.part + "\nvrix 5\nfile " + d.part + "\n";
    text += eqKindLibrary;
    // Pads are gates in the file and count as such. The "one_gate" design has two pads and one
    // inverter, so 3 gates, and the nets a, GND, n_g0 and VCC, so 4 nets.
    text += "logical top gates " + std::to_string(d.pads.size() + d.gates.size()) + " nets " +
            std::to_string(order.size()) + "\n" + gates;
    for (const std::string &net : order) {
        text += "  net " + net + "\n";
        for (const auto &[g, t] : terms[net]) text += "    gate " + g + " term " + t + " end\n";
        text += "  end\n";
    }
    return text + "end\n";
}

std::vector<EqPartPin> eqPartPins(void)
{
    // The pad number is carried beside each pin only as the sort key and is dropped from the
    // result.
    std::vector<std::pair<uint16_t, EqPartPin>> found;
    for (uint16_t cell = dbMainBlock.CellFirst; dbtCellExists(cell); cell = dbnCell_(cell)) {
        uint16_t pin = dboPinICell(cell);
        // Cells without a package pin are passed over; a pin whose cell has no master stays in the
        // list.
        if (!dbtPinExists(pin)) continue;
        uint16_t mcell = dboMcellCell(cell);
        EqPartPin p{dbSymText(dbgPinNameSym(pin)), dbtMcellExists(mcell) ? eqKindOfMcellType(dbgMcellType(mcell)) : "none",
                    dbgCellNameSym(cell) != db0Sym ? dbSymText(dbgCellNameSym(cell)) : ""};
        found.push_back({dbgCellPadNumber(cell), p});
    }
    // Only the pad numbers are compared, and the stable sort leaves cells with equal numbers in
    // database order. The order matters to eqKindDesigns, which may take just the first pin of
    // each kind.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<EqPartPin> pins;
    for (const auto &f : found) pins.push_back(f.second);
    return pins;
}

// Uses 'o' and 'b' both need a BIDIR cell. Kinds such as PROG, HSCK, "none" or a numbered type
// take no pad at all. eqKindDesigns does not ask this function, so it also makes designs whose pad
// the cell cannot take.
bool eqCellKindTakes(const std::string &cellKind, char use)
{
    if (cellKind == "BIDIR") return true;
    if (use == 'i') return cellKind == "INPUT" || cellKind == "CLOCK" || cellKind == "CLOCKB";
    return false;
}

// The designs come from the arguments alone, without reading the chip database. The fixed ones
// come first, then "every_pad" when there are at least two bonded pads, then two for each chosen
// pin.
std::vector<EqKindDesign> eqKindDesigns(const std::string &part, const std::vector<EqPartPin> &pins,
                                        unsigned bonded, bool whole)
{
    std::vector<EqKindDesign> ds;
    /* a register with one gate before it */
    ds.push_back({"register", part,
                  {in("pa", "a"), in("pclk", "clk"), out("pq", "n_r0")},
                  {gate("g0", "LRG_INV", {"a"}), gate("r0", "LRG_DFFE", {"a", "n_g0"})}});
    /* two gates and a register whose Q nothing reads */
    ds.push_back({"register_q_unused", part,
                  {in("pa", "a"), in("pb", "b"), in("pclk", "clk"), out("py", "n_g1")},
                  {gate("g0", "LRG_INV", {"a"}), gate("g1", "LRG_AND2", {"a", "b"}),
                   gate("r0", "LRG_DFFE", {"b", "n_g0"})}});
    /* a register that toggles: its gate reads the register's own Q */
    ds.push_back({"register_toggle", part,
                  {in("pa", "a"), in("pclk", "clk"), out("pq", "n_r0")},
                  {gate("g0", "LRG_INV", {"n_r0"}), gate("r0", "LRG_DFFE", {"a", "n_g0"})}});
    /* a register always enabled, its gate after it */
    ds.push_back({"register_then_gate", part,
                  {in("pa", "a"), in("pb", "b"), in("pclk", "clk"), out("py", "n_g0")},
                  {gate("r0", "LRG_DFFE", {"VCC", "a"}), gate("g0", "LRG_AND2", {"n_r0", "b"})}});
    /* one gate, no register */
    ds.push_back({"one_gate", part, {in("pa", "a"), out("py", "n_g0")}, {gate("g0", "LRG_INV", {"a"})}});
    /* constants: a gate on VCC, a pad driving GND */
    ds.push_back({"constants", part,
                  {in("pa", "a"), out("py", "n_g0"), out("pz", "GND")},
                  {gate("g0", "LRG_AND2", {"a", "VCC"})}});
    /* one input read by every gate of a chain */
    ds.push_back({"wide_fanout", part,
                  {in("pa", "a"), in("pb", "b"), out("py", "n_g5")},
                  {gate("g0", "LRG_AND2", {"a", "b"}), gate("g1", "LRG_XOR2", {"a", "n_g0"}),
                   gate("g2", "LRG_ANDN", {"a", "n_g1"}), gate("g3", "LRG_OR2", {"a", "n_g2"}),
                   gate("g4", "LRG_MUX2", {"a", "n_g3", "b"}), gate("g5", "LRG_AND3F", {"a", "n_g4", "b"})}});
    /* a bidirectional pad: driven by one input, enabled by another, its pin read back */
    {
        // The pad drives a onto its pin when e is high, and g0 XORs the value read back on io with
        // a. So py is 0 while the pad drives, and otherwise depends on what is put on the pin from
        // outside.
        EqKindPad bi{"pio", 'b', "io", "", "a", "e"};
        ds.push_back({"bidirectional_pad", part,
                      {in("pa", "a"), in("pe", "e"), bi, out("py", "n_g0")},
                      {gate("g0", "LRG_XOR2", {"io", "a"})}});
    }
    /* every bonded pad used: inputs and outputs in turn, each output the AND of two inputs */
    if (bonded >= 2) {
        EqKindDesign d{"every_pad", part, {}, {}};
        // An odd pad goes to the inputs: 5 bonded pads give 3 inputs and 2 outputs. There are thus
        // never fewer inputs than outputs, and inputs is at least 1, which the modulo below relies
        // on.
        unsigned inputs = (bonded + 1) / 2, outputs = bonded - inputs;
        for (unsigned k = 0; k < inputs; k++) d.pads.push_back(in("pi" + std::to_string(k), "i" + std::to_string(k)));
        for (unsigned k = 0; k < outputs; k++) {
            std::string g = "g" + std::to_string(k);
            // Output k reads inputs k and k + 1, wrapping at the end. With 4 pads, g0 reads i0 and
            // i1, and g1 reads i1 and i0; with 2 pads the single gate reads i0 twice. Each input
            // is read by some gate, also when there is one more input than outputs.
            d.gates.push_back(gate(g, "LRG_AND2", {"i" + std::to_string(k), "i" + std::to_string((k + 1) % inputs)}));
            d.pads.push_back(out("po" + std::to_string(k), "n_" + g));
        }
        ds.push_back(d);
    }
    /* a pad fixed on a pin: an input and an output pad on each pin (whole) or on the first pin of each kind */
    std::set<std::string> kinds;
    for (const EqPartPin &p : pins) {
        // insert() reports false in second for a kind already seen, which skips the pin. Pins of
        // kinds BIDIR, BIDIR, CLOCK give designs for the first and third only. With whole set the
        // test stops early and no pin is skipped.
        if (!whole && !kinds.insert(p.cellKind).second) continue;
        // Only the pad under test is fixed; the other is left unplaced, so it claims no pin of its
        // own. The pin in the name keeps the designs of different pins apart.
        ds.push_back({"input_pad_on_" + p.pin, part, {in("pa", "a", p.pin), out("py", "n_g0")},
                      {gate("g0", "LRG_INV", {"a"})}});
        ds.push_back({"output_pad_on_" + p.pin, part, {in("pa", "a"), out("py", "n_g0", p.pin)},
                      {gate("g0", "LRG_INV", {"a"})}});
    }
    return ds;
}
