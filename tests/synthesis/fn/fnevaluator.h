/*
** fnevaluator.h -- the value of every net of a fragment netlist for one
** input vector, for tests.
**
** A net that no fragment output drives is an input (its value from the
** input function), as is a flip-flop's output: the flip-flops cut the
** netlist, and their data inputs are what a run observes.  The netlist
** constants read 1 and 0.  The primitives compute:
**   P_AND6 Z = A B' C D' E F',  P_MUX2 Z = S ? C D' : A B',
**   P_MUX3 Z = T ? E : (S ? C D' : A B'),  P_BUF Z = A,  P_INV Z = A'.
** Any other primitive driving a net ends the evaluation with a failure.
*/
#ifndef TESTS_FN_FNEVALUATOR_H
#define TESTS_FN_FNEVALUATOR_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "db/dbclasses.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"

class FnEvaluator {
public:
    using Input = std::function<bool(uint32_t nlNet)>;

    /* The instances to evaluate: the sub-instances of the block, or those
       of the block that belong to the gate. */
    explicit FnEvaluator(uint16_t block, uint16_t gate = db0Gate)
    {
        for (uint32_t i = dbfNLBlockSubNLInst(block); i != db0NLInst; i = dbnNLBlockSubNLInst(i)) {
            if (gate != db0Gate && dbgNLInstGate(i) != gate) continue;
            insts_.push_back(i);
            for (uint32_t p = dbfNLInstNLPort(i); p != db0NLPort; p = dbnNLInstNLPort(p))
                if (dbgMNLPortDirection(dboMNLPortNLPort(p)) == FN_DIR_OUT && dboNLNetNLPort(p) != db0NLNet)
                    driver_[dboNLNetNLPort(p)] = i;
        }
    }

    /* The value of a net under the input function (memoised per vector). */
    bool value(uint32_t nlNet, const Input &input)
    {
        if (nlNet == dbgNetlistNetVcc(fnNetlist)) return true;
        if (nlNet == dbgNetlistNetGnd(fnNetlist)) return false;
        auto known = memo_.find(nlNet);
        if (known != memo_.end()) return known->second;
        auto d = driver_.find(nlNet);
        bool v = d == driver_.end() ? input(nlNet) : evalInst(d->second, input);
        memo_[nlNet] = v;
        return v;
    }
    void nextVector(void) { memo_.clear(); }

    /* The nets the flip-flops' data inputs are on. */
    std::vector<uint32_t> observedNets(void) const
    {
        std::vector<uint32_t> nets;
        for (uint32_t i : insts_)
            if (primType(i) == FN_PRIM_FF) nets.push_back(portNet(i, FN_FF_D));
        return nets;
    }
    static uint32_t primType(uint32_t inst) { return dbgNLBlockPrimType(dboDefNLBlockNLInst(inst)); }
    /* The net of the instance's port of the master netlist port type. */
    static uint32_t portNet(uint32_t inst, uint32_t ntype)
    {
        for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p))
            if (dbgMNLPortType(dboMNLPortNLPort(p)) == ntype) return dboNLNetNLPort(p);
        ADD_FAILURE() << "instance " << inst << " has no port of type " << ntype;
        return db0NLNet;
    }

private:
    std::vector<uint32_t> insts_;
    std::map<uint32_t, uint32_t> driver_;
    std::map<uint32_t, bool> memo_;

    bool in(uint32_t inst, uint32_t ntype, const Input &input) { return value(portNet(inst, ntype), input); }
    bool evalInst(uint32_t inst, const Input &input)
    {
        switch (primType(inst)) {
        case FN_PRIM_AND6: {
            bool v = true;
            for (uint32_t k = 0; k < 6; k++) v = v && (in(inst, FN_AND6_A + k, input) != (k % 2 == 1));
            return v;
        }
        case FN_PRIM_MUX2:
            return in(inst, FN_MUX2_S, input) ? in(inst, FN_MUX2_C, input) && !in(inst, FN_MUX2_D, input)
                                              : in(inst, FN_MUX2_A, input) && !in(inst, FN_MUX2_B, input);
        case FN_PRIM_MUX3:
            if (in(inst, FN_MUX3_T, input)) return in(inst, FN_MUX3_A + 4, input);
            return in(inst, FN_MUX3_S, input) ? in(inst, FN_MUX3_A + 2, input) && !in(inst, FN_MUX3_A + 3, input)
                                              : in(inst, FN_MUX3_A, input) && !in(inst, FN_MUX3_A + 1, input);
        case FN_PRIM_BUF:
            return in(inst, FN_BUF_A, input);
        case FN_PRIM_INV:
            return !in(inst, 29, input);
        case FN_PRIM_FF:
            return input(portNet(inst, FN_FF_Q)); /* a flip-flop's output is free */
        default:
            ADD_FAILURE() << "no model of primitive type " << primType(inst);
            return false;
        }
    }
};

#endif /* TESTS_FN_FNEVALUATOR_H */
