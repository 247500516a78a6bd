/*
** lrcovertest.h -- what the cover tests share: the network of LrNetTest on
** a part of family KX_TARROX_2, with the level-minimization mode put back
** to off after each test.
*/
#ifndef TESTS_LR_LRCOVERTEST_H
#define TESTS_LR_LRCOVERTEST_H

#include <functional>
#include <map>

#include "db/dbnames.h"
#include "lr/lrcover.h"
#include "lr/lrmports.h"
#include "lrnettest.h"

class LrCoverTest : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(KX_TARROX_2);
    }
    void TearDown() override
    {
        lrMinLevelMode = 0;
        LrNetTest::TearDown();
    }
};

/*
** The cover's output with the cell modelled from its ports, each input
** reading the value of its net (netValue; the GND net 0, the VCC net 1):
** an unconnected input is 1; odd gate inputs and pair inputs 1 plain, the
** others inverting; an input with Inv reads its net's value inverted; a
** mux takes its second side when its select is true, the select coming
** from the F (inner muxes) or A (O mux) gate unless its own select pair is
** driven.
*/
inline bool lrTestCoverValue(uint32_t cover, const std::function<bool(uint32_t)> &netValue)
{
    std::map<uint32_t, bool> in;
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) {
        uint32_t n = lroNetCPort(c);
        bool val = n == lrVccNet ? true : n == lrGndNet ? false : netValue(n);
        in[lrgCPortType(c)] = val != (lrgCPortInv(c) != 0);
    }
    auto port = [&](uint32_t t, bool inverting) { return in.count(t) ? in[t] != inverting : true; };
    auto gate = [&](uint32_t first) {
        bool g = true;
        for (uint32_t k = 0; k < 6; k++) g = g && port(first + k, k % 2 == 1);
        return g;
    };
    auto pair = [&](uint32_t first) { return port(first, false) && port(first + 1, true); };
    auto select = [&](uint32_t s, uint32_t p, bool fallback) {
        return in.count(s) ? in[s] && !(in.count(p) && in[p]) : fallback;
    };
    bool a = gate(LR_PT_A1), f = gate(LR_PT_F1);
    bool bc = select(LR_PT_MS, LR_PT_MP, f) ? pair(LR_PT_C1) : pair(LR_PT_B1);
    bool de = select(LR_PT_NS, LR_PT_NP, f) ? pair(LR_PT_E1) : pair(LR_PT_D1);
    switch (lrgCPortType(lrfCoverOutCPort(cover))) {
    case LR_PT_AZ:
        return a;
    case LR_PT_FZ:
        return f;
    case LR_PT_NZ:
        return de;
    default:
        return select(LR_PT_OS, LR_PT_OP, a) ? de : bc;
    }
}

#endif /* TESTS_LR_LRCOVERTEST_H */
