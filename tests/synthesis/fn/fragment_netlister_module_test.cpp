/*
** fragment_netlister_module_test.cpp -- module FragNetlister: its header
** and registration, the link-keeping creates and destroys, the set-up of a
** fragment netlist with the primitive library, and the binary image.
*/
#include "fnfixture.h"

#include <vector>

#include "dd/dddbm.h"

namespace {

class FragNetlisterModule : public FnFixture {};

/* The names of the netlist's blocks in list order. */
std::vector<std::string> blockNames(uint16_t netlist)
{
    std::vector<std::string> names;
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != db0NLBlock; b = dbnNetlistNLBlock(b))
        names.push_back(dbSymText(dbgNLBlockNameSym(b)));
    return names;
}

size_t portCount(uint16_t netlist)
{
    size_t n = 0;
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != db0NLBlock; b = dbnNetlistNLBlock(b))
        for (uint16_t p = dbfNLBlockMNLPort(b); p != db0MNLPort; p = dbnNLBlockMNLPort(p)) n++;
    return n;
}

} // namespace

TEST_F(FragNetlisterModule, HeaderHoldsTheLinkCountsAndAnotherStampIsRefused)
{
    fnStart();
    // The header is read as raw words to pin its layout: two constant words, a flag whose low byte
    // is 1 while the module runs, and the allocated counts of design nets and netlist nets.
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&fnFragNetlisterBlock);
    EXPECT_EQ(sizeof fnFragNetlisterBlock, 20u);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 2015u);
    EXPECT_EQ(words[2] & 0xFF, 1u);
    // The net is made straight in the main database, not through fnNewNet, and the module's count
    // must still match.
    dbcNet();
    EXPECT_EQ(words[3], dbMainBlock.NetAllocated);
    EXPECT_EQ(words[4], dbMainBlock.NLNetAllocated);
    fnStop();
    EXPECT_EQ(words[2] & 0xFF, 0u);
    EXPECT_EQ(words[3], 0u);

    uint32_t tool = fnFragNetlisterTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // A stamp that differs from the module's own 2015 must make the start fail. The old value goes
    // back afterwards, and registering again must find the same entry instead of adding one.
    dbmRoot_.Tools[tool].Signature = 2016;
    EXPECT_UT_ERROR(fnStart(), "Initialization of fn failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(fnRegister(), tool);
}

TEST_F(FragNetlisterModule, CreatesAndDestroysKeepBothEndsOfALink)
{
    fnStart();
    uint32_t net = fnNewNet(), nl = fnNewNLNet(), lone = fnNewNLNet();
    EXPECT_EQ(fngNetfNLNet(net), fn0NLNet);
    EXPECT_EQ(fngNLNetoNet(nl), fn0Net);
    // This call writes one end of the link, so the second call is needed for the other end; the
    // destroys below must clear the far end by themselves.
    fnsNetfNLNet(net, nl);
    fnsNLNetoNet(nl, net);
    /* a netlist net without a design net goes alone */
    fnDestroyNLNet(lone);
    EXPECT_EQ(fngNetfNLNet(net), nl);
    fnDestroyNLNet(nl);
    EXPECT_EQ(fngNetfNLNet(net), fn0NLNet);

    uint32_t nl2 = fnNewNLNet();
    fnsNetfNLNet(net, nl2);
    fnsNLNetoNet(nl2, net);
    fnDestroyNet(net);
    EXPECT_EQ(fngNLNetoNet(nl2), fn0Net);
    /* a stopped module keeps no links: the creates make the records alone */
    fnStop();
    EXPECT_TRUE(dbtNetExists(fnNewNet()));
    EXPECT_TRUE(dbtNLNetExists(fnNewNLNet()));
    fnStart();
    /* many creates grow both classes; the new links start at none */
    uint32_t last = fn0Net;
    for (int i = 0; i < 300; i++) last = fnNewNet();
    EXPECT_EQ(fnFragNetlisterBlock.NetAllocated, dbMainBlock.NetAllocated);
    EXPECT_EQ(fngNetfNLNet(last), fn0NLNet);
}

TEST_F(FragNetlisterModule, SetUpBuildsThePrimitiveLibraryOnce)
{
    struct Case {
        uint32_t partType;
        const char *serdes;
    } cases[] = {{9, "P_SERDES"}, {26, "P_SERDES4"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.serdes);
        dbsPartType(dbPart, k.partType);
        uint16_t netlist = dbcNetlist();
        fnInitNetlist(netlist);
        std::vector<std::string> names = blockNames(netlist);
        // The size is asserted because the fixed positions 2 and 13 are read below. New blocks go
        // to the head of the list, so the library's last block, P_MIPS2, comes first.
        ASSERT_EQ(names.size(), 28u);
        EXPECT_EQ(names.front(), "P_MIPS2");
        EXPECT_EQ(names.back(), "P_AND6");
        EXPECT_EQ(names[2], k.serdes);
        EXPECT_EQ(names[13], "PLL2");
        // 516 is also the number of rows in the master port table, and it stays the same whichever
        // SERDES block the part type selects.
        EXPECT_EQ(portCount(netlist), 516u);
        // 0xFFFFFFFF marks a name table that does not exist; the set-up must make both tables and
        // the close must drop the net table again.
        EXPECT_NE(dbNLNetNameHtbl, 0xFFFFFFFFu);
        EXPECT_NE(dbNLInstNameHtbl, 0xFFFFFFFFu);
        /* each block's ports run in reverse table order */
        uint16_t and6 = dbqNLBlockNetlistPrimType(netlist, FN_PRIM_AND6);
        EXPECT_EQ(symText(dbgMNLPortNameSym(dbfNLBlockMNLPort(and6))), "Z");
        uint16_t buf = dbqNLBlockNetlistPrimType(netlist, FN_PRIM_BUF);
        EXPECT_EQ(dbgMNLPortType(dbfNLBlockMNLPort(buf)), 503u);
        uint16_t mux3t = dbqMNLPortNetlistType(netlist, 14);
        EXPECT_EQ(symText(dbgMNLPortNameSym(mux3t)), "T");
        EXPECT_EQ(dbgMNLPortDirection(mux3t), (uint32_t)FN_DIR_IN);
        uint16_t and6b = dbqMNLPortNetlistType(netlist, 2);
        EXPECT_EQ(dbgMNLPortUnate(and6b), (uint32_t)FN_UNATE_NEG);
        /* the shared types find the newest processor block's port first */
        EXPECT_EQ(dboNLBlockMNLPort(dbqMNLPortNetlistType(netlist, 497)),
                  dbqNLBlockNetlistPrimType(netlist, FN_PRIM_MIPS2));
        // Type 495 has two rows, neither of them in the newest block, so the older FN_PRIM_MIPS
        // block answers for it, while 497 above resolves to FN_PRIM_MIPS2.
        EXPECT_EQ(dboNLBlockMNLPort(dbqMNLPortNetlistType(netlist, 495)),
                  dbqNLBlockNetlistPrimType(netlist, FN_PRIM_MIPS));
        fnCloseNetlist();
        EXPECT_EQ(dbNLNetNameHtbl, 0xFFFFFFFFu);
        EXPECT_FALSE(fnFragNetlisterBlock.Init);
    }

    /* a netlist with blocks gets no second library, but every link is cleared */
    uint16_t netlist = dbcNetlist();
    fnInitNetlist(netlist);
    uint32_t blocks = dbMainBlock.NLBlockUsed, ports = dbMainBlock.MNLPortUsed;
    uint32_t net = fnNewNet(), nl = fnNewNLNet();
    fnsNetfNLNet(net, nl);
    fnsNLNetoNet(nl, net);
    // The second set-up finds blocks already there and skips the library, so the two used counts
    // must not move, but the link made just above must be gone.
    fnInitNetlist(netlist);
    EXPECT_EQ(dbMainBlock.NLBlockUsed, blocks);
    EXPECT_EQ(dbMainBlock.MNLPortUsed, ports);
    EXPECT_EQ(fngNetfNLNet(net), fn0NLNet);
    EXPECT_EQ(fngNLNetoNet(nl), fn0Net);
    EXPECT_EQ(blockNames(netlist).size(), 28u);
}

TEST_F(FragNetlisterModule, SetUpAgainFreesTheEarlierNameTables)
{
    auto liveTables = [] {
        int n = 0;
        for (uint32_t h = dbMainBlock.HtblFirst; h != db0Htbl; h = dbnHtbl_(h)) n++;
        return n;
    };
    int before = liveTables();
    uint16_t netlist = dbcNetlist();
    fnInitNetlist(netlist);
    fnInitNetlist(netlist);
    // The set-up makes two tables, one for net names and one for instance names. Two set-ups in a
    // row must add 2 and not 4, so the second has to free the first pair.
    EXPECT_EQ(liveTables(), before + 2);
    fnCloseNetlist();
    EXPECT_EQ(liveTables(), before);
}

TEST_F(FragNetlisterModule, SavedLinksLoadBackAndRegisteringOnlyReadsNone)
{
    fnStart();
    uint32_t a = fnNewNet(), b = fnNewNet();
    uint32_t x = fnNewNLNet(), y = fnNewNLNet();
    fnsNetfNLNet(a, y);
    fnsNLNetoNet(y, a);
    // This link is set at one end on purpose: after loading, b must point to x while x still
    // points to nothing, which shows that the two directions are stored apart.
    fnsNetfNLNet(b, x);
    std::string file = testFolder() + "/links.fn";
    ASSERT_TRUE(fnSave(file.c_str()));

    fnsNetfNLNet(a, fn0NLNet);
    fnsNLNetoNet(y, fn0Net);
    // With the last argument true the call succeeds but leaves the links as they were, here
    // cleared.
    ASSERT_TRUE(fnLoad(file.c_str(), false, true));
    EXPECT_EQ(fngNetfNLNet(a), fn0NLNet);
    EXPECT_EQ(fngNLNetoNet(y), fn0Net);

    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without it");
        // The links are cleared in both rounds, so the second cannot pass on what the first one
        // loaded.
        fnsNetfNLNet(a, fn0NLNet);
        fnsNetfNLNet(b, fn0NLNet);
        fnsNLNetoNet(y, fn0Net);
        ASSERT_TRUE(fnLoad(file.c_str(), withDictionary, false)) << testLastMessage();
        EXPECT_EQ(fngNetfNLNet(a), y);
        EXPECT_EQ(fngNetfNLNet(b), x);
        EXPECT_EQ(fngNLNetoNet(y), a);
        EXPECT_EQ(fngNLNetoNet(x), fn0Net);
        EXPECT_EQ(fnFragNetlisterBlock.Init, 1u);
    }

    std::string unopenable = testFolder() + "/no/such/folder/links.fn";
    EXPECT_UT_ERROR(fnSave(unopenable.c_str()), "Could not open file " + unopenable + " for writing");
    EXPECT_UT_ERROR(fnLoad(unopenable.c_str(), true, false), "Could not open file " + unopenable + " for reading");
}
