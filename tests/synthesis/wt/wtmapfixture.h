/*
** wtmapfixture.h -- netlists for whole mapping runs: input and output pads,
** gates from operator trees, and the check that the mapped cells compute
** at every pad and flip-flop what the equations did.
*/
#ifndef TESTS_WT_WTMAPFIXTURE_H
#define TESTS_WT_WTMAPFIXTURE_H

#include <random>
#include <string>

#include "wt/wtcell.h"
#include "wt/wtcover.h"
#include "wt/wtsteps.h"
#include "wtcellmodel.h"
#include "wtfixture.h"

class WtMapping : public WtLibrary {
protected:
    /* A primary input through an input pad (its Q drives the symbol). */
    static wtSym *input(const char *name)
    {
        wtSym *s = sym(name);
        wtBuildBiCell(SymVcc, SymGnd, SymGnd, s, sym((std::string(name) + "_pin").c_str()), nullptr, 0,
                      65535);
        return s;
    }
    /* An output pad reading the symbol on A2. */
    static wtFrag *output(wtSym *s)
    {
        return wtBuildBiCell(SymVcc, s, SymVcc, nullptr, sym((std::string(wtSymName(s)) + "_opin").c_str()),
                             nullptr, 0, 65535);
    }
    static wtEqu *gate(const char *name, wtOp *tree) { return wtAddCirEqu(sym(name), tree); }
    static wtOp *op(uint32_t type, std::vector<wtOp *> children, bool invert = false)
    {
        wtOp *node = wtNewOp(type, invert);
        for (size_t i = children.size(); i-- > 0;)
            wtAddChild(node, children[i]);
        return node;
    }
    /* g2 = g1 c with g1 = a b, g2 on an output pad: g1 has one load. */
    static void buildAndChain(void)
    {
        for (const char *n : {"a", "b", "c"})
            input(n);
        gate("g1", wtAndOps(lit("a"), lit("b")));
        gate("g2", wtAndOps(lit("g1"), lit("c")));
        output(wtFindSym("g2"));
    }
    static wtGate *gateOf(const char *name) { return wtSymGate(wtFindSym(name)); }
    static uint32_t liveGates(void)
    {
        uint32_t n = 0;
        for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g))
            n++;
        return n;
    }
    static uint32_t cellsOfType(uint32_t type)
    {
        uint32_t n = 0;
        for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c))
            n += c->Type == type;
        return n;
    }

    /*
    ** Maps the netlist and compares, for random input vectors, every pad
    ** and flip-flop input with the value of the symbol it had before the
    ** run.  Returns the number of vectors compared.
    */
    static int mapAndCompare(uint32_t seed, int vectors = 48)
    {
        wtSnapshot snap = wtTakeSnapshot();
        EXPECT_TRUE(wtTechMap());
        int compared = 0;
        for (int v = 0; v < vectors; v++) {
            std::map<const wtSym *, bool> bits;
            std::mt19937 random(seed * 1000u + (uint32_t)v);
            wtInputFunc inputOf = [&](const wtSym *s) {
                auto it = bits.find(s);
                if (it == bits.end())
                    it = bits.emplace(s, (random() & 1u) != 0).first;
                return it->second;
            };
            std::map<const wtSym *, bool> memo;
            wtCellNetlist cells;
            if (!cells.evaluate(inputOf)) {
                ADD_FAILURE() << "a cell input is never known";
                return compared;
            }
            for (const auto &frag : snap.observed)
                for (const auto &port : frag.second) {
                    bool expected = wtReferenceValue(snap, port.second, inputOf, memo);
                    bool got = cells.observedValue(frag.first, port.first, inputOf);
                    EXPECT_EQ(got, expected) << "vector " << v << " at " << wtSymName(port.second)
                                             << " port " << port.first;
                    if (got != expected)
                        return compared;
                }
            compared++;
        }
        return compared;
    }
};

#endif /* TESTS_WT_WTMAPFIXTURE_H */
