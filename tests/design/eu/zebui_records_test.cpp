/*
** zebui_records_test.cpp -- module ZebUI: its life and registration, the
** entity lists, the filling of a declaration's ports, the destroys that
** take ports and generics along, and the binary image.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "dd/dddbm.h"
#include "eu/euddr.h"
#include "testsupport.h"

namespace {

/* The chip database opened from the dictionary and the module started. */
class ZebUI : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        // The module registers itself with the opened chip database, so it can start only after
        // the base SetUp has succeeded.
        euStartRecords();
    }
    void TearDown() override { euStopRecords(); }

    /* A port of the name at the tail of the entity's port or generic list. */
    static uint32_t port(uint32_t entity, const char *name, bool generic = false)
    {
        // Takes a released id if there is one and a new id otherwise, which the test of the
        // destroys relies on.
        uint32_t p = euNewPortsFreeFirst();
        if (generic) euAppendEntityGListPorts(entity, p);
        else euAppendEntityPListPorts(entity, p);
        eusPortsNameSym(p, dbBuildSym(name));
        return p;
    }
    /* The names of a list from its first member. */
    static std::vector<std::string> names(uint32_t first, bool generic = false)
    {
        std::vector<std::string> out;
        // The limit of 100 ends the walk if a broken link closes the list into a ring. The test
        // then fails on the comparison and does not hang.
        for (uint32_t p = first; p != eu0Ports && out.size() < 100;
             p = generic ? eunEntityGListPorts(p) : eunEntityPListPorts(p))
            out.push_back(dbSymText(eugPortsNameSym(p)));
        return out;
    }
};

} // namespace

TEST_F(ZebUI, StateBlockStartsFromItsImageAndAnotherStampIsRefused)
{
    // The block is read as plain words, so a field moved or added in its layout shows up here even
    // if the named access still compiles.
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&euZebUIBlock);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0x6DBAFBF3u);
    EXPECT_TRUE(euStarted());
    for (int w : {6, 7, 8, 11, 16, 22, 23, 24, 27, 28, 29}) EXPECT_EQ(words[w], 0xFFFFFFFFu) << w;
    uint32_t tool = euZebUITool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // Flipping the lowest bit gives a stamp that is sure to differ. The right one is put back
    // before the next call, which must find the registered module again under the same number and
    // not add a second one.
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(euInitRecords(), "Initialization of eu failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(euInitRecords(), tool);
}

TEST_F(ZebUI, StartingTwiceLeavesOneEmptyInstance)
{
    // One record of each class, so that the restart below has something to drop.
    euBuildEntity("top", 1);
    euNewPorts();
    euNewZebArea();
    euStartRecords();
    euStartRecords();
    EXPECT_TRUE(euStarted());
    EXPECT_EQ(euZebUIBlock.EntityUsed, 0u);
    EXPECT_EQ(euZebUIBlock.PortsUsed, 0u);
    EXPECT_EQ(euZebUIBlock.EntityFirst, eu0Entity);
    // The first record of each class gets id 0 again, which shows that nothing of the earlier
    // instance is still counted.
    EXPECT_EQ(euBuildEntity("again", 0), 0u);
    EXPECT_EQ(euNewPorts(), 0u);
    EXPECT_EQ(euNewZebArea(), 0u);
    // TearDown stops the module once more, so stopping has to be harmless when nothing is running.
    euStopRecords();
    EXPECT_FALSE(euStarted());
    EXPECT_EQ(euZebUIBlock.EntityAllocated, 0u);
}

TEST_F(ZebUI, ListsAppendAtTheRealTailAttachAtTheHeadAndDetach)
{
    uint32_t e = euBuildEntity("top", 1);
    uint32_t a = port(e, "a"), b = port(e, "b");
    /* a lost last member: the append walks from the first */
    euEntity_lPListPorts[e] = eu0Ports;
    uint32_t c = port(e, "c");
    EXPECT_EQ(names(eufEntityPListPorts(e)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(eulEntityPListPorts(e), c);
    EXPECT_EQ(euoEntityPListPorts(c), e);
    uint32_t h = euNewPorts();
    eusPortsNameSym(h, dbBuildSym("h"));
    euAttachEntityPListPorts(e, h);
    EXPECT_EQ(names(eufEntityPListPorts(e)), (std::vector<std::string>{"h", "a", "b", "c"}));
    // A member attached at the head leaves the last one as it is; only an empty list would need
    // both ends set.
    EXPECT_EQ(eulEntityPListPorts(e), c);
    /* the tail leaves: its predecessor is the last */
    euDetachEntityPListPorts(e, c);
    EXPECT_EQ(eulEntityPListPorts(e), b);
    EXPECT_EQ(euoEntityPListPorts(c), eu0Entity);
    /* a port of the other list is left alone */
    uint32_t g = port(e, "g", true);
    // g belongs to the generic list of the same entity. The detach has to check membership in its
    // own list, or it would damage the port list or clear the wrong owner.
    euDetachEntityPListPorts(e, g);
    EXPECT_EQ(names(eufEntityPListPorts(e)), (std::vector<std::string>{"h", "a", "b"}));
    EXPECT_EQ(euoEntityGListPorts(g), e);
    /* the only member leaves: first and last none */
    euDetachEntityGListPorts(e, g);
    EXPECT_EQ(eufEntityGListPorts(e), eu0Ports);
    EXPECT_EQ(eulEntityGListPorts(e), eu0Ports);
    (void)a;
}

TEST_F(ZebUI, PortNamesAreSoughtInThePortListOnly)
{
    // "width" exists only as a generic and is not found even when case is ignored. "Cl" is the
    // beginning of "Clk" and is not found either, so the whole name has to match.
    uint32_t e = euBuildEntity("top", 1);
    uint32_t clk = port(e, "Clk");
    port(e, "width", true);
    struct Case {
        const char *name;
        int ignoreCase;
        uint32_t expected;
    } cases[] = {
        {"Clk", 0, clk}, {"clk", 0, eu0Ports}, {"CLK", 1, clk}, {"width", 1, eu0Ports}, {"Cl", 1, eu0Ports},
    };
    for (const Case &k : cases) EXPECT_EQ(euqEntityPortName(e, k.name, k.ignoreCase), k.expected) << k.name;
}

TEST_F(ZebUI, PopulatePortsFillsAndCutsTheDeclarationChain)
{
    uint32_t e = euBuildEntity("top", 1);
    uint32_t x = port(e, "x"), y = port(e, "y"), z = port(e, "z");
    // The three ports are now linked twice: in the entity's port list and in the chain of one
    // declaration. Filling uses the chain and cuts it, while the entity's list is a separate link.
    euAttachPortsNextPorts(x, y);
    euAttachPortsNextPorts(y, z);
    // One call on the first port fills the whole chain, as in a declaration where several names
    // share one type.
    ASSERT_TRUE(euPopulatePorts(x, EU_DIR_INPUT, "std_logic_vector", 1, "(7 downto 0)", " 0"));
    for (uint32_t p : {x, y, z}) {
        EXPECT_EQ(eufPortsNextPorts(p), eu0Ports);
        EXPECT_EQ(eugPortsDirection(p), 1u);
        EXPECT_STREQ(dbSymText(eugPortsSubtypeNameSym(p)), "std_logic_vector");
        EXPECT_EQ(eugPortsIsVector(p), 1);
        EXPECT_STREQ(dbSymText(eugPortsRangeSym(p)), "(7 downto 0)");
        EXPECT_STREQ(dbSymText(eugPortsInitValSym(p)), " 0");
    }
    /* no vector: the range is not kept; an empty initial value is none; no type name leaves it */
    uint32_t w = port(e, "w");
    // The range "[3:0]" is passed with the vector flag at 0, so it has to be dropped and not
    // stored for a single-bit port.
    ASSERT_TRUE(euPopulatePorts(w, EU_DIR_OUTPUT, nullptr, 0, "[3:0]", ""));
    EXPECT_EQ(eugPortsRangeSym(w), eu0Sym);
    EXPECT_EQ(eugPortsInitValSym(w), eu0Sym);
    EXPECT_EQ(eugPortsSubtypeNameSym(w), eu0Sym);
    testClearMessages();
    EXPECT_FALSE(euPopulatePorts(eu0Ports, 1, nullptr, 0, "", ""));
    EXPECT_EQ(testLastMessage(), "Last Port is not correct in euPopulatePorts function call");
}

TEST_F(ZebUI, DestroyedEntityFreesPortsAndGenericsWhoseIdsComeBackFirst)
{
    // A second entity with a port of its own, to show that the destroy takes only what belongs to
    // the entity it is given.
    uint32_t keep = euBuildEntity("keep", 0);
    uint32_t kept = port(keep, "k");
    uint32_t e = euBuildEntity("top", 1);
    std::vector<uint32_t> ids = {port(e, "a"), port(e, "b"), port(e, "n", true)};
    /* an uncut declaration chain goes with its first port */
    uint32_t c = port(e, "c"), d = port(e, "d");
    euAttachPortsNextPorts(c, d);
    // c is still chained to d, since no filling has cut them apart, so d is destroyed with it and
    // both leave the entity's port list.
    euDestroyPorts(c);
    EXPECT_EQ(names(eufEntityPListPorts(e)), (std::vector<std::string>{"a", "b"}));
    // Six ports have been made by now: k, a, b, n, c and d. The number does not go down on a
    // destroy; it marks how far ids have been given out.
    uint32_t used = euZebUIBlock.PortsUsed;
    euDestroyEntity(e);
    EXPECT_EQ(names(eufEntityPListPorts(keep)), (std::vector<std::string>{"k"}));
    EXPECT_EQ(euZebUIBlock.EntityFirst, keep);
    EXPECT_EQ(euZebUIBlock.PortsFirst, kept);
    /* released ids come back before new ones */
    EXPECT_EQ(euBuildEntity("next", 1), e);
    // Five ports were released, two with the chain and three with the entity. Five new ones must
    // fit into their ids, all below the mark, which stays where it was.
    for (size_t i = 0; i < 5; i++) EXPECT_LT(euNewPortsFreeFirst(), used) << i;
    EXPECT_EQ(euZebUIBlock.PortsUsed, used);
    (void)ids;
}

TEST_F(ZebUI, ChipDatabaseClassesGetTheModuleDefaults)
{
    uint32_t net = euNewNet();
    EXPECT_EQ(eugNetDirection(net), 0u);
    eusNetDirection(net, 3);
    eusNetInZebArea(net, 1);
    // This net is made through the chip database's own helper and not through the module, and
    // still has to get the module's fields.
    uint32_t plain = fxNet("plain");
    // Resets the module's fields for the nets that already exist, so the direction 3 set above is
    // gone afterwards.
    euInitNetFields();
    EXPECT_EQ(eugNetDirection(net), 0u);
    EXPECT_EQ(eugNetInZebArea(plain), 0u);
    euDestroyNet(net);
    // The released id stands at the head of the chip database's own free list, so the destroy went
    // through to it and did not end in the module.
    EXPECT_EQ(dbcNetFreeFirst(), net) << "the chip database destroyed the net";
}

TEST_F(ZebUI, BinaryImageRoundTrip)
{
    uint32_t e = euBuildEntity("top", 1);
    port(e, "x");
    ASSERT_TRUE(euSaveRecords("eu.bin"));
    // The restart empties the records, which the next line confirms. What is found after loading
    // can therefore only come from the file.
    euStartRecords();
    EXPECT_EQ(euZebUIBlock.EntityUsed, 0u);
    ASSERT_TRUE(euLoadRecords("eu.bin", false, false));
    // The id from before the save is used again, so entities and their lists have to come back
    // under the same ids.
    EXPECT_EQ(names(eufEntityPListPorts(e)), (std::vector<std::string>{"x"}));
    // A file that cannot be opened raises an error and does not just return false, so a caller has
    // to be ready for both.
    EXPECT_UT_ERROR(euLoadRecords("absent.bin", false, false), "Could not open file absent.bin for reading");
}
