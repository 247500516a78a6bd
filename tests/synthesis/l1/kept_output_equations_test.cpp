/*
** kept_output_equations_test.cpp -- the re-optimizer's output equations
** made again from one built before for a block of the same shape are the
** equations the build makes afresh: the same tree, literals and counts,
** over each block's own symbols, wherever the ports' types, their nets
** among themselves or the order of their symbols' numbers differ.
*/
#include "l1fixture.h"

namespace {

class L1KeptEquations : public L1Fixture {
protected:
    static void dumpOps(uint32_t op, std::string &out)
    {
        uint32_t sym = l1oSymOp(op);
        out += std::to_string(l1gOpType(op)) + (l1gOpInv(op) ? "~" : "") +
               (sym == l10Sym ? std::string() : "s" + std::to_string(l1gSymId(sym))) + "(";
        for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) dumpOps(c, out);
        out += ")";
    }
    /* Every net's equation: its symbol, counts, literals and tree. */
    static std::string equations()
    {
        std::string out;
        for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) {
            uint32_t e = l1fNetEqu(n);
            if (e == l10Equ) continue;
            out += "net " + std::to_string(n) + " s" + std::to_string(l1gSymId(l1oSymEqu(e))) + " ops " +
                   std::to_string(l1gEquNumOps(e)) + " lits " + std::to_string(l1gEquNumLits(e)) + " [";
            for (uint32_t l = l1fEquLit(e); l != l10Lit; l = l1nEquLit(l))
                out += (l1gLitInv(l) ? " /s" : " s") + std::to_string(l1gSymId(l1oSymLit(l)));
            out += " ] ";
            if (l1fEquOp(e) != l10Op) dumpOps(l1fEquOp(e), out);
            out += "\n";
        }
        return out;
    }
    static std::string built(bool keep)
    {
        l1KeepOutputEqus = keep;
        l1BuildNetlist();
        std::string text = equations();
        l1FreeNetlist();
        l1KeepOutputEqus = true;
        return text;
    }
};

TEST_F(L1KeptEquations, SameShapesMadeAgainAreTheEquationsBuiltAfresh)
{
    std::vector<uint32_t> n;
    for (int i = 0; i < 8; i++) n.push_back(net(("n" + std::to_string(i)).c_str()));
    for (int i = 0; i < 8; i++) block("INPUT", 128, {{"IZ", n[i]}});
    int out = 0;
    auto z = [&] { return net(("z" + std::to_string(out++)).c_str()); };
    /* the same port types over symbols in both orders, on one symbol twice, on a constant */
    for (auto [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{
             {n[0], n[1]}, {n[1], n[0]}, {n[2], n[7]}, {n[7], n[2]}, {n[3], n[3]}, {vcc(), n[4]}, {n[4], gnd()}}) {
        block("LOGIC", 1, {{"A1", x}, {"A2", y}, {"AZ", z()}});
        block("LOGIC", 1, {{"A1", x}, {"A3", y}, {"AZ", z()}});
        block("LOGIC", 2, {{"F1", y}, {"F2", x}, {"F3", x}, {"FZ", z()}});
        block("LOGIC", 64, {{"F1", x}, {"D1", y}, {"E2", x}, {"NZ", z()}});
        block("LOGIC", 99,
              {{"A1", x}, {"A2", n[5]}, {"F1", y}, {"B1", n[6]}, {"C2", x}, {"D1", y}, {"E1", n[6]}, {"OZ", z()}});
        block("LOGIC", 107, {{"E1", x}, {"F1", y}, {"D2", n[5]}, {"QC", n[6]}, {"QZ", z()}});
    }
    std::string fresh = built(false);
    EXPECT_EQ(built(true), fresh);
    EXPECT_NE(fresh.find("net"), std::string::npos);
}

} // namespace
