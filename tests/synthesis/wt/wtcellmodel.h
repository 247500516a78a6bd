/*
** wtcellmodel.h -- the first family's logic cell as a function, and the
** evaluation of a netlist built through the mapping library, before and
** after mapping, for tests.
**
** The cell: A = A1 A2' A3 A4' A5 A6', F likewise; B = B1 B2', C, D, E;
** NZ = F ? E : D; OZ = A ? (F ? E : D) : (F ? C : B); the flip-flop's D
** input is OZ.  An input without a signal reads its neutral value: 1 on a
** true input (A1, A3, A5, B1 ... F5), 0 on an inverted one.
**
** wtSnapshot keeps every equation of the circuit as cubes before a run;
** wtReferenceValue evaluates a symbol from them; wtCellNetlist evaluates
** the cells a run made.  Symbols that nothing drives take the value of
** the input function given (the same for both), so the two can be
** compared at the pads and flip-flops.
*/
#ifndef TESTS_WT_WTCELLMODEL_H
#define TESTS_WT_WTCELLMODEL_H

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "wt/wtobj.h"

/* Inputs of the cell by mapper port type; outputs computed. */
struct wtCellOutputs {
    bool AZ, FZ, NZ, OZ;
};

inline bool wtCellInput(const std::map<uint32_t, bool> &in, uint32_t type, bool inverted)
{
    auto it = in.find(type);
    return it == in.end() ? !inverted : it->second;
}

inline wtCellOutputs wtEvalLogicCell(const std::map<uint32_t, bool> &in)
{
    auto andGate = [&](uint32_t first) { /* first = the type of input 1 */
        bool v = true;
        for (uint32_t k = 0; k < 6; k++) {
            bool inverted = k % 2 == 1;
            bool x = wtCellInput(in, first - k, inverted);
            v = v && (inverted ? !x : x);
        }
        return v;
    };
    auto term = [&](uint32_t plain) {
        return wtCellInput(in, plain, false) && !wtCellInput(in, plain - 1, true);
    };
    bool a = andGate(WT_A1), f = andGate(WT_F1);
    bool b = term(WT_B1), c = term(WT_C1), d = term(WT_D1), e = term(WT_E1);
    bool nz = f ? e : d;
    return {a, f, nz, a ? nz : (f ? c : b)};
}

using wtInputFunc = std::function<bool(const wtSym *)>;

/* The circuit's equations as cubes of (symbol, inverted). */
using wtCubes = std::vector<std::vector<std::pair<wtSym *, bool>>>;
struct wtSnapshot {
    std::map<const wtSym *, wtCubes> equations;
    /* per pad and flip-flop fragment, its input ports' symbols by type */
    std::map<wtFrag *, std::map<uint32_t, wtSym *>> observed;
};

inline bool wtIsObservingPort(const wtFrag *f, uint32_t type)
{
    if (f->Type == WT_FRAG_FF)
        return type == WT_QD;
    if (f->Type == WT_FRAG_BIPAD)
        return type == WT_BI_A1 || type == WT_BI_A2 || type == WT_EN;
    return false;
}

inline wtSnapshot wtTakeSnapshot(void)
{
    wtSnapshot snap;
    for (wtEqu *e = TheCir->fEqu; e; e = e->nCirEqu) {
        wtCubes cubes;
        for (wtOp *c = e->Op->fChild; c; c = c->nSibling) {
            std::vector<std::pair<wtSym *, bool>> lits;
            for (wtOp *l = c->fChild; l; l = l->nSibling)
                lits.push_back({l->Sym, l->Invert != 0});
            cubes.push_back(lits);
        }
        snap.equations[e->oSym] = cubes;
    }
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f))
        for (wtFPort *p = f->fFPort; p; p = p->nFragFPort)
            if (wtIsObservingPort(f, p->Type) && p->oSym)
                snap.observed[f][p->Type] = p->oSym;
    return snap;
}

/* A symbol's value from the snapshot (acyclic netlists). */
inline bool wtReferenceValue(const wtSnapshot &snap, const wtSym *s, const wtInputFunc &input,
                             std::map<const wtSym *, bool> &memo)
{
    if (s == SymVcc)
        return true;
    if (s == SymGnd)
        return false;
    auto known = memo.find(s);
    if (known != memo.end())
        return known->second;
    auto it = snap.equations.find(s);
    bool v;
    if (it == snap.equations.end()) {
        v = input(s);
    } else {
        v = false;
        for (const auto &cube : it->second) {
            bool c = true;
            for (const auto &l : cube)
                c = c && (wtReferenceValue(snap, l.first, input, memo) != l.second);
            v = v != c;
        }
    }
    memo[s] = v;
    return v;
}

/* The values of the mapped cells' signals. */
struct wtCellNetlist {
    std::map<const wtSym *, bool> values;
    std::map<const wtCell *, wtCellOutputs> outputs;

    static bool isOutput(uint32_t t) { return t == WT_AZ || t == WT_FZ || t == WT_NZ || t == WT_OZ; }
    static bool isLogicInput(uint32_t t) { return t >= WT_F6 && t <= WT_A1; }

    bool known(const wtSym *s) const
    {
        return s == SymVcc || s == SymGnd || s->TiedVcc || s->TiedGnd || values.count(s);
    }
    bool value(const wtSym *s) const
    {
        if (s == SymVcc || s->TiedVcc)
            return true;
        if (s == SymGnd || s->TiedGnd)
            return false;
        return values.at(s);
    }

    /* The input types an output needs. */
    static bool needs(uint32_t output, uint32_t input)
    {
        switch (output) {
        case WT_AZ: return input >= WT_A6 && input <= WT_A1;
        case WT_FZ: return input >= WT_F6 && input <= WT_F1;
        case WT_NZ: return input >= WT_F6 && input <= WT_D1;
        default: return isLogicInput(input);
        }
    }

    /* Evaluates every cell output once the inputs it needs are known; false
       when one never is (a loop, or a signal nothing drives). */
    bool evaluate(const wtInputFunc &input)
    {
        std::set<const wtSym *> driven;
        for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c))
            if (c->Type == WT_CELL_LOGIC)
                for (wtCPort *p = c->fCPort; p; p = p->nCellCPort)
                    if (isOutput(p->Type) && p->oSym)
                        driven.insert(p->oSym);
        auto resolve = [&](const wtSym *s) {
            if (!known(s) && !driven.count(s))
                values[s] = input(s);
            return known(s);
        };
        bool progress = true;
        while (progress) {
            progress = false;
            for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c)) {
                if (c->Type != WT_CELL_LOGIC || outputs.count(c))
                    continue;
                /* every output (and the cell's OZ, for its flip-flop) */
                std::map<uint32_t, bool> in;
                std::set<uint32_t> missing;
                for (wtCPort *p = c->fCPort; p; p = p->nCellCPort)
                    if (isLogicInput(p->Type) && p->oSym) {
                        if (resolve(p->oSym))
                            in[p->Type] = value(p->oSym);
                        else
                            missing.insert(p->Type);
                    }
                wtCellOutputs out = wtEvalLogicCell(in);
                bool all = missing.empty();
                for (wtCPort *p = c->fCPort; p; p = p->nCellCPort) {
                    if (!isOutput(p->Type) || !p->oSym || known(p->oSym))
                        continue;
                    bool ready = true;
                    for (uint32_t t : missing)
                        ready = ready && !needs(p->Type, t);
                    if (!ready)
                        continue;
                    values[p->oSym] = p->Type == WT_AZ ? out.AZ : p->Type == WT_FZ ? out.FZ
                                    : p->Type == WT_NZ ? out.NZ : out.OZ;
                    progress = true;
                }
                if (all) {
                    outputs[c] = out;
                    progress = true;
                }
            }
        }
        for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c))
            if (c->Type == WT_CELL_LOGIC && !outputs.count(c))
                return false;
        return true;
    }

    /* The value an observing port sees after mapping: a flip-flop's D is
       its cell's OZ; a pad input is its signal. */
    bool observedValue(wtFrag *f, uint32_t type, const wtInputFunc &input)
    {
        if (f->Type == WT_FRAG_FF)
            for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c))
                if (c->Frag == f)
                    return outputs.at(c).OZ;
        for (wtFPort *p = f->fFPort; p; p = p->nFragFPort)
            if (p->Type == type) {
                if (!known(p->oSym))
                    values[p->oSym] = input(p->oSym);
                return value(p->oSym);
            }
        return false;
    }
};

#endif /* TESTS_WT_WTCELLMODEL_H */
