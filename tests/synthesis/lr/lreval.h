/*
** lreval.h -- the network evaluator of the optimizer's tests.
**
** A vector gives every free net of the network a random value: the nets
** without an equation (pad inputs, nets without a driver) and the nets
** driven by a register output, whose equation is the register's next
** state.  Every other net is valued through its equation, a literal
** reading the value of its symbol's net; the GND and VCC nets and the
** constant symbols are 0 and 1.  Values are logical: the signal a net
** carries is its value inverted when the net is marked inverted (Net
** Flags 8), and an equation over carried signals (lrApplyNetInversions)
** is evaluated with carried literals.  A combinational loop is a test
** failure.
*/
#ifndef TESTS_LR_LREVAL_H
#define TESTS_LR_LREVAL_H

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class LrEvaluator {
public:
    explicit LrEvaluator(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    void randomize();                             /* new random values on the free nets */
    void set(uint32_t net, bool value);           /* a free net's value in this vector */
    bool value(uint32_t net);                     /* the net's logical value */
    bool carried(uint32_t net);                   /* the signal the net carries */
    bool next(uint32_t net);                      /* a register-output net: its equation's value */
    bool evalEqu(uint32_t equ, bool carriedLits = false);  /* an equation under the vector */
    static bool isFree(uint32_t net);
    static std::vector<uint32_t> visibleNets();   /* nets standing on a chip-database net, but GND and VCC */

private:
    bool evalOp(uint32_t op, bool carriedLits);
    bool symValue(uint32_t sym, bool carriedLits);
    uint32_t random();
    uint32_t state_;
    std::map<uint32_t, bool> free_;               /* free nets (and net-less symbols, by id + 2^31) */
    std::map<uint32_t, bool> known_;              /* values worked out in this vector */
    std::set<uint32_t> busy_;                     /* nets being worked out */
};

#endif /* TESTS_LR_LREVAL_H */
