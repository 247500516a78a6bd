/*
** Select terms: literals grouped by the product terms that hold them, at
** most six to a group and three per phase class of nets needing a cover;
** their arrivals and the choice of the two latest.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "lr/lrmports.h"
#include "lr/lrsel.h"
#include "lrnettest.h"

namespace {

class SelectTerms : public LrNetTest {
protected:
    struct L {
        int var;
        uint8_t inv;
    };
    /* The equation XOR of ANDs over the nets (a single term: the AND). */
    static uint32_t equation(const std::vector<uint32_t> &nets, const std::vector<std::vector<L>> &terms)
    {
        auto term = [&](const std::vector<L> &t) {
            uint32_t op = lrNewOp(LR_OP_AND, 0);
            for (const L &l : t) lrAppendOpOp(op, lrNewLitOp(lrfNetSym(nets[l.var]), l.inv));
            return op;
        };
        uint32_t root;
        if (terms.size() == 1) {
            root = term(terms[0]);
        } else {
            root = lrNewOp(LR_OP_XOR, 0);
            for (const auto &t : terms) lrAppendOpOp(root, term(t));
        }
        return lrNewEqu(lrNewSym(lr0Net), root);
    }
    /* The select terms in the order built (the list holds the last first),
       each as the set of its literals' variables. */
    static std::vector<std::set<int>> sels(uint32_t equ, const std::vector<uint32_t> &nets)
    {
        std::vector<std::set<int>> out;
        for (uint32_t s = lrfEquSel(equ); lrtSelExists(s); s = lrnEquSel(s)) {
            std::set<int> vars;
            uint16_t count = 0;
            for (uint32_t l = lrfSelLit(s); lrtLitExists(l); l = lrnSelLit(l), count++) {
                uint32_t net = lroNetSym(lroSymLit(l));
                vars.insert((int)(std::find(nets.begin(), nets.end(), net) - nets.begin()));
                EXPECT_EQ(lrgSymVisited(lroSymLit(l)), 0u);
            }
            EXPECT_EQ(lrgSelNumLits(s), count);
            out.insert(out.begin(), vars);
        }
        return out;
    }
};

TEST_F(SelectTerms, LiteralsGroupedByTheirTerms)
{
    using S = std::vector<std::set<int>>;
    struct Case {
        const char *name;
        int free, fixed;            /* variables 0.. on free nets, then on nets needing a cover */
        uint16_t fixedFlags;        /* Net Flags of the latter: 0x08 carries the complement */
        std::vector<std::vector<L>> terms;
        std::vector<size_t> sizes;  /* select-term sizes in the order built */
        S sets;                     /* the select terms, where the test names them */
    } cases[] = {
        /* a b e ^ a b d with a 0, b 1, d 2, e 3 */
        {"shared pair", 4, 0, 0, {{{0, 0}, {1, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}}}, {1, 1, 2}, S{{3}, {2}, {0, 1}}},
        {"eight literals", 8, 0, 0, {{{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}}}, {6, 2}, S{}},
        {"five in the carried phase", 0, 5, 0, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, {3, 2}, S{}},
        {"four in the carried phase, two in the other", 0, 6, 0, {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 0}}}, {5, 1}, S{}},
        {"free literals beside a full class", 2, 4, 0, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}}, {5, 1}, S{}},
        {"inverted ones in the carried phase", 0, 4, 0x08, {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}}, {3, 1}, S{}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint32_t> nets;
        for (int i = 0; i < k.free; i++) nets.push_back(freeNet());
        for (int i = 0; i < k.fixed; i++) {
            nets.push_back(net());
            lrsNetFlags(nets.back(), k.fixedFlags);
        }
        uint32_t e = equation(nets, k.terms);
        ASSERT_TRUE(lrBuildEquSels(e));
        S got = sels(e, nets);
        std::vector<size_t> sizes;
        for (const auto &s : got) sizes.push_back(s.size());
        EXPECT_EQ(sizes, k.sizes);
        if (!k.sets.empty()) {
            EXPECT_EQ(got, k.sets);
        }
        /* every literal in exactly one select term */
        std::set<int> all;
        size_t total = 0;
        for (const auto &s : got) {
            all.insert(s.begin(), s.end());
            total += s.size();
        }
        EXPECT_EQ(total, nets.size());
        EXPECT_EQ(all.size(), nets.size());
    }
}

TEST_F(SelectTerms, TooManyLiteralsOrTermsGiveNone)
{
    struct Case {
        int lits, terms; /* one literal per term when terms > 1, else one term of all */
        bool built;
    } cases[] = {{60, 1, true}, {61, 1, false}, {32, 32, true}, {33, 33, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.lits << " literals, " << k.terms << " terms");
        std::vector<uint32_t> nets;
        for (int i = 0; i < k.lits; i++) nets.push_back(freeNet());
        std::vector<std::vector<L>> terms;
        if (k.terms == 1) {
            terms.emplace_back();
            for (int i = 0; i < k.lits; i++) terms[0].push_back({i, 0});
        } else {
            for (int i = 0; i < k.terms; i++) terms.push_back({{i, 0}});
        }
        uint32_t e = equation(nets, terms);
        EXPECT_EQ(lrBuildEquSels(e), k.built);
        EXPECT_EQ(lrtSelExists(lrfEquSel(e)), k.built);
    }
    uint32_t zero = lrNewEqu(lrNewSym(lr0Net), lrNewLitOp(lrZeroSym, 0));
    EXPECT_LR_ASSERT(lrBuildEquSels(zero), "! (lrEquIsZero(equ) || lrEquIsOne(equ))");
}

TEST_F(SelectTerms, ArrivalAndChoice)
{
    /* arrival: driver arrival + net delay over the literals, never below 0 */
    auto litNet = [&](float arrival, float delay, bool driven) {
        uint32_t n = net();
        if (driven) lrsPortArrival(out(block(), LR_PT_AZ, n), arrival);
        lrsNetDelay(n, delay);
        return n;
    };
    auto selOf = [&](const std::vector<uint32_t> &nets, uint16_t numLits) {
        uint32_t s = lrCreateSel();
        for (uint32_t n : nets) {
            uint32_t l = lrCreateLit();
            lrsLitoSym(l, lrfNetSym(n));
            lrInsertSelLit(s, l);
        }
        lrsSelNumLits(s, numLits);
        return s;
    };
    uint32_t s = selOf({litNet(2.0f, 0.5f, true), litNet(0.0f, 3.0f, false)}, 2);
    EXPECT_FLOAT_EQ(lrSelArrival(s), 3.0f);
    EXPECT_FLOAT_EQ(lrgSelArrival(s), 3.0f);
    EXPECT_FLOAT_EQ(lrSelArrival(selOf({litNet(-4.0f, 1.0f, true)}, 1)), 0.0f);
    EXPECT_FLOAT_EQ(lrSelArrival(selOf({}, 0)), 0.0f);

    struct Sel {
        float arrival;
        uint16_t lits;
    };
    struct Case {
        std::vector<Sel> sels; /* in list order */
        int first, second;     /* indices, -1 none */
    } cases[] = {
        {{{1.0f, 1}, {2.0f, 1}}, 1, 0},
        {{{2.0f, 1}, {2.0f, 3}}, 1, 0}, /* equal arrival: more literals */
        {{{2.0f, 2}, {2.0f, 2}}, 0, 1}, /* full tie: the first met */
        {{{3.0f, 1}}, 0, -1},
        {{{1.0f, 1}, {3.0f, 1}, {2.0f, 1}}, 1, 2},
        {{{3.0f, 1}, {1.0f, 1}, {2.0f, 1}}, 0, 2},
        {{{3.0f, 1}, {2.0f, 1}, {2.0f, 4}}, 0, 2},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; c++) {
        const Case &k = cases[c];
        SCOPED_TRACE(testing::Message() << "case " << c);
        uint32_t e = lrNewEqu(lrNewSym(lr0Net), lrNewLitOp(lrOneSym, 0));
        std::vector<uint32_t> ids;
        for (const Sel &x : k.sels) ids.push_back(selOf({litNet(x.arrival, 0.0f, true)}, x.lits));
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) lrInsertEquSel(e, *it);
        uint32_t first, second;
        lrChooseSels(e, &first, &second);
        EXPECT_EQ(first, ids[k.first]);
        EXPECT_EQ(second, k.second < 0 ? lr0Sel : ids[k.second]);
    }
}

} // namespace
