/*
** packed_fragment_netlist_test.cpp -- a packed design's post-packing
** fragment netlist computes what its pre-packing netlist did: every design
** net driven in both takes the same value for every input vector.
*/
#include "pkfixture.h"

#include <map>
#include <vector>

#include "../fn/fnevaluator.h"
#include "fn/fnddr.h"
#include "fn/fndelay.h"
#include "fn/fnfrag.h"
#include "fn/fnops.h"
#include "fn/fnpostpk.h"
#include "fn/fnprepk.h"

namespace {

/* The design net each netlist net of the current netlist stands for. */
std::map<uint32_t, uint32_t> designNets(void)
{
    std::map<uint32_t, uint32_t> m;
    for (uint32_t nl = dbfNetlistNLNet(fnNetlist); nl != db0NLNet; nl = dbnNetlistNLNet(nl))
        if (fngNLNetoNet(nl) != db0Net) m[nl] = fngNLNetoNet(nl);
    return m;
}

/* The values of the design nets that a fragment drives, per vector. */
std::vector<std::map<uint32_t, bool>> drivenValues(uint16_t top, const std::map<uint32_t, uint32_t> &nets)
{
    std::vector<std::map<uint32_t, bool>> out;
    FnEvaluator eval(top);
    auto input = [&](unsigned v) {
        return [&, v](uint32_t nl) {
            auto d = nets.find(nl);
            return d != nets.end() && pkVectorBit(d->second, v);
        };
    };
    for (unsigned v = 0; v < 64; v++) {
        eval.nextVector();
        std::map<uint32_t, bool> values;
        for (const auto &n : nets)
            if (fnqNLNetDriver(n.first) != db0NLPort) values[n.second] = eval.value(n.first, input(v));
        out.push_back(values);
    }
    return out;
}

TEST_F(PkTest, PackedDesignEvaluatesAsItsPrePackNetlist)
{
    loadFile("fn/fnx7m04_logic.chp");
    uint16_t pre = dbcNetlist();
    fnSetNetlist(pre);
    fnInitNetlist(pre);
    ASSERT_EQ(fnRunPrePackNetlister(false), 0);
    std::map<uint32_t, uint32_t> preNets = designNets();
    auto want = drivenValues(fnTopBlock, preNets);
    utAbortFlag = 0;
    ASSERT_TRUE(pkMain()) << testLastMessage();
    uint16_t post = dbcNetlist();
    fnSetNetlist(post);
    fnInitNetlist(post);
    ASSERT_EQ(fnRunPostPackNetlister(1, false, false), 0);
    auto got = drivenValues(fnTopBlock, designNets());
    size_t compared = 0;
    for (unsigned v = 0; v < 64; v++) {
        for (const auto &n : want[v]) {
            auto g = got[v].find(n.first);
            if (g == got[v].end()) continue;
            compared++;
            EXPECT_EQ(g->second, n.second) << "net " << dbSymText(dbgNetNameSym(n.first)) << " vector " << v;
        }
    }
    /* every net a fragment drove before packing is driven after it */
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(compared, want[0].size() * 64);
    fnCloseNetlist();
}

} // namespace
