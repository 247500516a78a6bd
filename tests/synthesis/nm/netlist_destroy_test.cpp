/*
** netlist_destroy_test.cpp -- the destroys of the netlist records and what
** each takes with it, on the two-cell netlist of the fixture.
*/
#include "nmfixture.h"

#include <functional>

TEST_F(NmRecords, DestroyTakesItsMembersAndLeavesTheRestLinked)
{
    using T = NmTwoCells;
    using Of = std::vector<uint32_t T::*>;
    struct {
        const char *what;
        void (*destroy)(uint32_t);
        uint32_t T::*target;
        Of cells, insts, nets, ports, props; /* what is left */
    } cases[] = {
        {"the library", nmDestroyLib, &T::lib, {}, {}, {}, {}, {}},
        /* the instance of leaf placed in top goes with leaf */
        {"the leaf cell", nmDestroyCell, &T::leaf, {&T::top}, {}, {&T::n}, {&T::in}, {}},
        {"the top cell", nmDestroyCell, &T::top, {&T::leaf}, {}, {}, {&T::a, &T::z}, {&T::leafProp, &T::leafHeader}},
        {"the instance", nmDestroyInst, &T::u1, {&T::leaf, &T::top}, {}, {&T::n}, {&T::a, &T::z, &T::in},
         {&T::leafProp, &T::leafHeader}},
        /* a definition port takes its instance port and that port's property */
        {"a definition port", nmDestroyPort, &T::a, {&T::leaf, &T::top}, {&T::u1}, {&T::n}, {&T::z, &T::in, &T::u1z},
         {&T::leafProp, &T::leafHeader, &T::u1Prop}},
        {"the net", nmDestroyNet, &T::n, {&T::leaf, &T::top}, {&T::u1}, {},
         {&T::a, &T::z, &T::in, &T::u1a, &T::u1z}, {&T::leafProp, &T::leafHeader, &T::u1Prop, &T::u1aProp}},
        {"a header property", nmDestroyProp, &T::leafHeader, {&T::leaf, &T::top}, {&T::u1}, {&T::n},
         {&T::a, &T::z, &T::in, &T::u1a, &T::u1z}, {&T::leafProp, &T::u1Prop, &T::u1aProp}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        nmStart();
        T t;
        auto ids = [&](const Of &of) {
            std::set<uint32_t> s;
            for (auto m : of) s.insert(t.*m);
            return s;
        };
        c.destroy(t.*c.target);
        EXPECT_EQ(live(nmClassCell), ids(c.cells));
        EXPECT_EQ(live(nmClassInst), ids(c.insts));
        EXPECT_EQ(live(nmClassNet), ids(c.nets));
        EXPECT_EQ(live(nmClassPort), ids(c.ports));
        EXPECT_EQ(live(nmClassProp), ids(c.props));
        /* what is left no longer lists what went */
        bool inst = live(nmClassInst).count(t.u1), port = live(nmClassPort).count(t.u1a);
        if (live(nmClassCell).count(t.top)) {
            EXPECT_EQ(nmfCellInst(t.top), inst ? t.u1 : NM_NONE);
            EXPECT_EQ(nmlCellInst(t.top), inst ? t.u1 : NM_NONE);
        }
        if (live(nmClassCell).count(t.leaf)) {
            EXPECT_EQ(nmlCellDefInst(t.leaf), inst ? t.u1 : NM_NONE);
            EXPECT_EQ(nmfCellHeaderProp(t.leaf), live(nmClassProp).count(t.leafHeader) ? t.leafHeader : NM_NONE);
        }
        if (live(nmClassNet).count(t.n)) {
            EXPECT_EQ(nmfNetPort(t.n), port ? t.u1a : t.in);
        }
        if (live(nmClassPort).count(t.z)) {
            EXPECT_EQ(nmfPortInstPort(t.z), inst ? t.u1z : NM_NONE);
        }
        if (inst) {
            EXPECT_EQ(nmfInstPort(t.u1), port ? t.u1a : t.u1z);
        }
    }
}

TEST_F(NmRecords, DestroyedNetLeavesItsPortsInPlaceWithoutANet)
{
    NmTwoCells t;
    nmDestroyNet(t.n);
    for (uint32_t p : {t.in, t.u1a}) EXPECT_EQ(nmoNetPort(p), NM_NONE);
    EXPECT_EQ(nmoCellPort(t.in), t.top);
    EXPECT_EQ(nmoInstPort(t.u1a), t.u1);
    EXPECT_EQ(nmoDefPortInstPort(t.u1a), t.a);
    /* their next fields stay as the net left them */
    EXPECT_EQ(nmnNetPort(t.u1a), t.in);
    EXPECT_EQ(nmfCellNet(t.top), NM_NONE);
}

TEST_F(NmRecords, PropertyInBothListsOfItsCellLeavesBoth)
{
    NmTwoCells t;
    uint32_t both = nmNewProp();
    nmAttachCellProp(t.top, both);
    nmAttachCellHeaderProp(t.top, both);
    nmDestroyProp(both);
    EXPECT_EQ(nmfCellProp(t.top), NM_NONE);
    EXPECT_EQ(nmfCellHeaderProp(t.top), NM_NONE);
    /* the cell's destroy then frees no property twice: each id is once on the free list */
    nmDestroyCell(t.top);
    std::set<uint32_t> freed;
    for (uint32_t p = nmNetlistBlock.PropFree; p != NM_NONE; p = nmProp_nProp_[p])
        ASSERT_TRUE(freed.insert(p).second) << p;
    EXPECT_EQ(freed, (std::set<uint32_t>{both, t.u1Prop, t.u1aProp}));
}

TEST_F(NmRecords, TextRecordsAreOnlyFreed)
{
    uint32_t s = sym("name"), str = nmNewString(2), id = nmNewIdent(1), al = nmNewAlias(1), pl = nmNewPropList(1, 1, 1);
    nmsSymIdent(s, id);
    nmsSymfAlias(s, al);
    nmDestroySym(s);
    nmDestroyString(str);
    nmDestroyPropList(pl);
    EXPECT_EQ(live(nmClassSym), std::set<uint32_t>{});
    EXPECT_EQ(live(nmClassIdent), std::set<uint32_t>{id});
    EXPECT_EQ(live(nmClassAlias), std::set<uint32_t>{al});
    EXPECT_EQ(nmNetlistBlock.SymFree, s);
    /* the freed characters stay until the next compaction */
    EXPECT_EQ(nmNetlistBlock.SymNamesUsed, 4u);
}
