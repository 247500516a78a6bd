/*
** canonical_equations_test.cpp -- operator trees brought to the canonical
** exclusive-or sum of products, and the operations on canonical equations.
*/
#include <functional>

#include "wtfixture.h"

/* Symbols a, b, c, d made first, so their Ids rise in that order. */
class WtAlgebra : public WtLibrary {
protected:
    void SetUp() override
    {
        WtLibrary::SetUp();
        for (const char *n : {"a", "b", "c", "d"})
            sym(n);
    }
    // Builds a node of any number of operands. wtAddChild puts each child at the head, so they are
    // added from last to first and the list reads in the order given.
    static wtOp *op(uint32_t type, std::vector<wtOp *> children, bool invert = false)
    {
        wtOp *node = wtNewOp(type, invert);
        for (size_t i = children.size(); i-- > 0;)
            wtAddChild(node, children[i]);
        return node;
    }
};

TEST_F(WtAlgebra, ConversionGivesTheCanonicalCubes)
{
    // Equal cubes cancel in pairs, so x ^ x is GND and three equal cubes leave one. An OR turns
    // into 1 ^ a'b'. For ab ^ ac ^ a', a' is 1 ^ a, and a ^ ac joins into ac', giving 1 ^ ab ^
    // ac'.
    struct Case {
        const char *what;
        std::function<wtOp *()> tree;
        const char *expected;
    } cases[] = {
        {"x + x'", [] { return wtOrOps(lit("a"), lit("a", true)); }, "VCC"},
        {"x x'", [] { return wtAndOps(lit("a"), lit("a", true)); }, "GND"},
        {"x ^ x", [] { return wtXorOps(lit("a"), lit("a")); }, "GND"},
        {"three equal cubes",
         [] { return op(WT_OP_XOR, {wtAndOps(lit("a"), lit("b")), wtAndOps(lit("b"), lit("a")),
                                    wtAndOps(lit("a"), lit("b"))}); },
         "b*a"},
        {"cubes sorted, literals by falling Id",
         [] { return wtXorOps(wtAndOps(lit("c"), lit("b")), wtAndOps(lit("a"), lit("d"))); },
         "c*b ^ d*a"},
        {"x, x, x' keep x positive",
         [] { return op(WT_OP_XOR, {wtAndOps(lit("a"), lit("b")), wtAndOps(lit("a"), lit("c")),
                                    lit("a", true)}); },
         "VCC ^ b*a ^ c'*a"},  /* flipping c then cancels the cube a */
        {"a NOR stays one cube of inverted literals", [] { return wtNegateOp(wtOrOps(lit("a"), lit("b"))); },
         "b'*a'"},
        {"an OR of two", [] { return wtOrOps(lit("a"), lit("b")); }, "VCC ^ b'*a'"},
        {"constants drop out", [] { return wtAndOps(lit("a"), wtBuildOp(SymVcc, 0)); }, "a"},
    };
    for (const Case &c : cases) {
        wtEqu *equ = convert("f", c.tree());
        EXPECT_EQ(cubes(equ), c.expected) << c.what;
        EXPECT_EQ(equ->OpCount, wtCountOps(equ->Op)) << c.what;
        // The root is an XOR even when a single cube or a constant is left, so code walking the
        // result can rely on two levels below it.
        EXPECT_EQ(equ->Op->Type, (uint32_t)WT_OP_XOR) << c.what;
    }
}

TEST_F(WtAlgebra, OneSymbolHasOnePolarityAndTheCountsMatchTheTree)
{
    /* f = a b' + a' c: a occurs both ways, b and c once each */
    wtEqu *equ = convert("f", wtOrOps(wtAndOps(lit("a"), lit("b", true)),
                                      wtAndOps(lit("a", true), lit("c"))));
    // Counts both polarities of a over all cubes; one of the two must stay zero, though the source
    // uses a both ways.
    int aTrue = 0, aInverted = 0;
    uint32_t lits = 0, cubesSeen = 0;
    for (wtOp *cube = equ->Op->fChild; cube; cube = cube->nSibling, cubesSeen++)
        for (wtOp *l = cube->fChild; l; l = l->nSibling, lits++)
            if (l->Sym == wtFindSym("a"))
                (l->Invert ? aInverted : aTrue)++;
    EXPECT_TRUE(aTrue == 0 || aInverted == 0);
    // One root, one node per cube and one per literal use. LitCount instead counts a symbol once,
    // however many cubes it stands in.
    EXPECT_EQ(equ->OpCount, 1 + cubesSeen + lits);
    EXPECT_EQ(equ->LitCount, 3);
}

TEST_F(WtAlgebra, TreesOfOneFunctionCompareEqual)
{
    // Two spellings of one function, a negated OR and an AND of inverted literals, must end as the
    // same cubes; the XOR pair below does the same with ab' + a'b.
    wtEqu *nor1 = convert("f", wtNegateOp(wtOrOps(lit("a"), lit("b"))));
    wtEqu *nor2 = convert("f", wtAndOps(lit("b", true), lit("a", true)));
    EXPECT_EQ(wtCompareEqus(nor1, nor2), 0);
    wtEqu *x1 = convert("g", wtXorOps(lit("a"), lit("b")));
    wtEqu *x2 = convert("g", wtOrOps(wtAndOps(lit("a"), lit("b", true)),
                                     wtAndOps(lit("a", true), lit("b"))));
    EXPECT_EQ(wtCompareEqus(x1, x2), 0);
    EXPECT_NE(wtCompareEqus(x1, nor1), 0);
    // Swapping the operands only changes the sign, which a sort by this comparison needs.
    EXPECT_EQ(wtCompareEqus(x1, nor1), -wtCompareEqus(nor1, x1));
}

TEST_F(WtAlgebra, CofactorsComplementAndSubstitution)
{
    wtEqu *ab = convert("f", wtAndOps(lit("a"), lit("b")));
    // Setting a to 0 kills the only cube, setting it to 1 leaves b.
    EXPECT_EQ(cubes(wtCofactorGnd(ab, wtFindSym("a"))), "GND");
    EXPECT_EQ(cubes(wtCofactorVcc(ab, wtFindSym("a"))), "b");
    EXPECT_EQ(cubes(ab), "b*a"); /* the operand is left alone */

    wtEqu *zero = convert("z", wtBuildOp(SymGnd, 0));
    EXPECT_EQ(cubes(wtComplementEqu(zero)), "VCC");
    wtEqu *x = convert("x", lit("a"));
    // The complement is an XOR with VCC: 1 ^ 0 gives VCC for the constant, and a becomes 1 ^ a.
    EXPECT_EQ(cubes(wtComplementEqu(x)), "VCC ^ a");

    /* g = f c with f = a b gives a b c; g = f' c gives c ^ c b a */
    wtEqu *g = convert("g", wtAndOps(lit("f"), lit("c")));
    // The symbol replaced is the one the second equation was built for, here f. In the inverted
    // case f' is 1 ^ ab, and multiplying by c gives c ^ cba.
    EXPECT_EQ(cubes(wtSubstituteEqu(g, ab)), "c*b*a");
    wtEqu *gInv = convert("g", wtAndOps(lit("f", true), lit("c")));
    EXPECT_EQ(cubes(wtSubstituteEqu(gInv, ab)), "c ^ c*b*a");
}

TEST_F(WtAlgebra, TheCopyKeepsChildOrderAndReplacingASymbolRecountsTheLiterals)
{
    wtEqu *equ = convert("f", wtXorOps(wtAndOps(lit("a"), lit("b")), lit("c")));
    wtEqu *copy = wtCopyEqu(equ);
    EXPECT_EQ(cubes(copy), cubes(equ));
    EXPECT_NE(copy->Op, equ->Op);
    // Putting VCC for b turns ab ^ c into a ^ c. The literals must be recounted afterwards, and
    // the constant is not counted, hence 2.
    wtReplaceSym(copy->Op, wtFindSym("b"), SymVcc);
    wtRecountLits(copy);
    EXPECT_EQ(copy->LitCount, 2);
    EXPECT_EQ(cubes(wtCanonEqu(copy)), "a ^ c");
}

/* The literals' symbol names in list order. */
static std::string litNames(const wtEqu *equ)
{
    std::string text;
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        text += std::string(text.empty() ? "" : " ") + wtSymName(l->oSym);
    return text;
}

// Looks through the whole tree, since one scratch node below an ordinary root is enough to spoil
// the result.
static bool madeInScratch(const wtOp *op)
{
    if (op->Scratch)
        return true;
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        if (madeInScratch(c))
            return true;
    return false;
}

TEST_F(WtAlgebra, TheConversionsWorkIsScratchAndItsResultTheCallers)
{
    // A fresh tree for each conversion, so the second run does not start from nodes the first has
    // worked on.
    auto tree = [] { return wtXorOps(wtAndOps(wtOrOps(lit("a"), lit("b", true)), lit("c")), lit("d")); };
    wtEqu *equ = convert("f", tree());
    // a + b' is 1 ^ a'b; times c that gives c ^ cba', and d follows. Nine nodes: the root, three
    // cubes and five literals.
    EXPECT_EQ(cubes(equ), "c ^ c*b*a' ^ d");
    EXPECT_EQ(litNames(equ), "d a b c");
    EXPECT_EQ(equ->OpCount, 9);
    EXPECT_EQ(equ->Scratch, 0);
    EXPECT_FALSE(madeInScratch(equ->Op));
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        EXPECT_EQ(l->Scratch, 0);
    // Listed less Deleted is the number still alive; zero in each pool means the conversion gave
    // back all its scratch work.
    EXPECT_EQ(wtScratchOpsPool.Listed - wtScratchOpsPool.Deleted, 0u);
    EXPECT_EQ(wtScratchLitsPool.Listed - wtScratchLitsPool.Deleted, 0u);
    EXPECT_EQ(wtScratchEqusPool.Listed - wtScratchEqusPool.Deleted, 0u);
    EXPECT_GT(wtHeaps[wtScratchOpsPool.Heap].BlockCount, 0); /* the search's trees were made there */

    /* within scratch work the result is scratch as well, and the same */
    bool was = wtBeginScratch();
    EXPECT_FALSE(was);
    wtEqu *inner = convert("f", tree());
    wtEndScratch(was);
    EXPECT_EQ(inner->Scratch, 1);
    EXPECT_EQ(cubes(inner), cubes(equ));
    EXPECT_EQ(litNames(inner), litNames(equ));
    // The scratch equation outlives wtEndScratch and still has to be deleted by its holder, which
    // brings the pool back to zero.
    wtDeleteEqu(inner);
    EXPECT_EQ(wtScratchEqusPool.Listed - wtScratchEqusPool.Deleted, 0u);
}

TEST_F(WtAlgebra, FlatteningAnOrNodeEndsTheProgram)
{
    // flattenEqu accepts no OR node; one that reaches it ends the program with the function's name
    // as the text.
    wtOp *orNode = wtOrOps(lit("a"), lit("b"));
    EXPECT_UT_EXIT(flattenEqu(orNode), "flattenEqu");
}
