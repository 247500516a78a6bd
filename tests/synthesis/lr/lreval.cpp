/*
** lreval.cpp -- the network evaluator of the optimizer's tests (lreval.h).
*/
#include "lreval.h"

#include <gtest/gtest.h>

#include "db/dbmports.h"
#include "dbmain.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Values a net by recursing through its equation's tree, each literal leading back to another net
// until free nets or constants end the descent. Results are kept in known_, so shared logic is
// worked out once per vector. Editing the network does not clear them: after equations change, use
// a new evaluator or call randomize or set before reading values.
uint32_t LrEvaluator::random()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

bool LrEvaluator::isFree(uint32_t net)
{
    if (net == lrGndNet || net == lrVccNet) return false;
    if (!lrtEquExists(lrfNetEqu(net))) return true;
    // A register output counts as free despite its equation, so feedback through a register is not
    // taken for a loop.
    uint32_t driver = lrfNetOutPort(net);
    return lrtPortExists(driver) && dbtIsFFOutMportType((int32_t)lrgPortType(driver));
}

void LrEvaluator::randomize()
{
    free_.clear();
    known_.clear();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (isFree(net)) free_[net] = (random() >> 7) & 1;
}

void LrEvaluator::set(uint32_t net, bool value)
{
    free_[net] = value;
    // Any kept value may depend on this net.
    known_.clear();
}

std::vector<uint32_t> LrEvaluator::visibleNets()
{
    std::vector<uint32_t> nets;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (net != lrGndNet && net != lrVccNet && dbtNetExists(lrgNetDbNet(net))) nets.push_back(net);
    return nets;
}

bool LrEvaluator::value(uint32_t net)
{
    if (net == lrGndNet) return false;
    if (net == lrVccNet) return true;
    if (isFree(net)) {
        auto it = free_.find(net);
        // Drawn on first read and stored, so later reads in this vector agree.
        if (it == free_.end()) it = free_.emplace(net, (random() >> 7) & 1).first;
        return it->second;
    }
    auto it = known_.find(net);
    if (it != known_.end()) return it->second;
    // Reached again while its own equation is being evaluated; returning false lets the recursion
    // unwind.
    if (busy_.count(net)) {
        ADD_FAILURE() << "combinational loop through net " << net;
        return false;
    }
    busy_.insert(net);
    bool v = evalEqu(lrfNetEqu(net));
    busy_.erase(net);
    known_[net] = v;
    return v;
}

bool LrEvaluator::carried(uint32_t net) { return value(net) != lrtNetInverted(net); }

// Bypasses value(), which would return a register output's present state.
bool LrEvaluator::next(uint32_t net)
{
    uint32_t equ = lrfNetEqu(net);
    if (!lrtEquExists(equ)) {
        ADD_FAILURE() << "net " << net << " has no equation";
        return false;
    }
    return evalEqu(equ);
}

bool LrEvaluator::symValue(uint32_t sym, bool carriedLits)
{
    if (sym == lrZeroSym) return false;
    if (sym == lrOneSym) return true;
    uint32_t net = lroNetSym(sym);
    if (lrtNetExists(net)) return carriedLits ? carried(net) : value(net);
    // The top bit separates symbols from nets: symbol id 5 is stored under 0x80000005, not 5.
    uint32_t key = 0x80000000u | lrgSymId(sym);
    auto it = free_.find(key);
    if (it == free_.end()) it = free_.emplace(key, (random() >> 7) & 1).first;
    return it->second;
}

bool LrEvaluator::evalOp(uint32_t op, bool carriedLits)
{
    bool v;
    uint32_t type = lrgOpType(op);
    if (type == LR_OP_LIT) {
        v = symValue(lroSymOp(op), carriedLits);
    } else {
        // Start values: true for AND, false for OR and XOR; XOR of 1, 1, 1 gives 1.
        v = type == LR_OP_AND;
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c); c = lrnOpOp(c)) {
            // Evaluated before combining, so a loop is reported even under an already decided AND
            // or OR.
            bool cv = evalOp(c, carriedLits);
            if (type == LR_OP_AND) v = v && cv;
            else if (type == LR_OP_OR) v = v || cv;
            else v = v != cv;
        }
    }
    return v != (lrgOpInv(op) != 0);
}

bool LrEvaluator::evalEqu(uint32_t equ, bool carriedLits)
{
    uint32_t root = lrfEquOp(equ);
    return lrtOpExists(root) ? evalOp(root, carriedLits) : false;
}
