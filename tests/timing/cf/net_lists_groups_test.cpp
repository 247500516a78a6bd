/*
** Net lists and groups of constraint statements: patterns, the IO timing
** groups with their reference-clock checks, the bus expanders, and the
** path, false-path and multicycle-path records with their side lookups.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cf/cfpaths.h"
#include "cf/cfportlist.h"
#include "cf/cfread.h"
#include "cf/cfstore.h"
#include "cffixture.h"

namespace {

class NetGroups : public RoutedDesign {
protected:
    uint32_t p1 = db0Net, p2 = db0Net, p3 = db0Net, pclk = db0Net;
    uint16_t clock = db0Clock;

    /*
    ** Three pad inputs on CLOCK pads: p1 and p2 drive the gate of "pclk",
    ** which clocks a register (pd -> pq); p3 drives nothing.  pclk carries
    ** a clock.
    */
    void SetUp() override
    {
        RoutedDesign::SetUp();
        if (HasFatalFailure()) return;
        uint16_t clkIp = routedMport("CLOCK", "IP"), a1 = routedMport("LOGIC", "A1"),
                 a2 = routedMport("LOGIC", "A2"), az = routedMport("LOGIC", "AZ"), qc = routedMport("LOGIC", "QC"),
                 qd = routedMport("LOGIC", "QD"), qz = routedMport("LOGIC", "QZ");
        uint16_t in = dbcMNLPort(), out = dbcMNLPort();
        dbsMNLPortDirection(in, 1);
        dbsMNLPortDirection(out, 2);
        auto nl = [&](uint32_t net) { return dbBuildNLNet(dbSymText(dbgNetNameSym(net)), f.netlist, dboSignalNet(net)); };
        p1 = dbBuildNet("p1");
        p2 = dbBuildNet("p2");
        p3 = dbBuildNet("p3");
        pclk = dbBuildNet("pclk");
        uint32_t n1 = nl(p1), n2 = nl(p2), n3 = nl(p3), nc = nl(pclk);
        routedInst({{clkIp, n1, out}});
        routedInst({{clkIp, n2, out}});
        routedInst({{clkIp, n3, out}});
        routedInst({{a1, n1, in}, {a2, n2, in}, {az, nc, out}});
        routedInst({{qc, nc, in}, {qd, nl(dbBuildNet("pd")), in}, {qz, nl(dbBuildNet("pq")), out}});
        clock = dbcClock();
        dbiNetClock(pclk, clock);
    }
    static std::vector<std::string> names(const std::vector<uint32_t> &nets)
    {
        std::vector<std::string> out;
        for (uint32_t n : nets) out.push_back(dbSymText(dbgNetNameSym(n)));
        return out;
    }
    static uint16_t named(const char *pattern)
    {
        uint16_t l = dbcPortListFreeFirst();
        dbsPortListNameSym(l, dbBuildSym(pattern));
        return l;
    }
};

using Names = std::vector<std::string>;

TEST_F(NetGroups, PatternListsHoldTheMatchingNetsReversed)
{
    uint16_t l = cfBuildPortList("IN*");
    EXPECT_STREQ(dbSymText(dbgPortListNameSym(l)), "IN*");
    EXPECT_EQ(names(listed(l)), (Names{"in2", "in1"}));
    EXPECT_TRUE(cfPortListHasNet(l, f.in1));
    EXPECT_FALSE(cfPortListHasNet(l, f.d));
    EXPECT_TRUE(listed(cfBuildPortList("nothing*")).empty());
    EXPECT_EQ(cfNextPortListNet(db0Net, l), db0Net);
    /* a net taken by a later list is passed over by the earlier one */
    uint16_t later = list({f.in1});
    EXPECT_EQ(names(listed(l)), (Names{"in2"}));
    EXPECT_EQ(names(listed(later)), (Names{"in1"}));
    /* a member added twice stays one member */
    cfInsertPortListNet(later, f.in1);
    EXPECT_EQ(names(listed(later)), (Names{"in1"}));
}

TEST_F(NetGroups, IOTimingGroupsStopAtTheSupplyAndCheckTheClock)
{
    /* VCC as the third member: the two before it at most, p3 after it never looked at */
    uint16_t g = cfBuildIOTimingGroup(CF_GROUP_SETUP, list({p1, p2, f.vcc, p3}), pclk);
    EXPECT_EQ(names(members(g)), (Names{"p2", "p1"}));
    EXPECT_TRUE(dbgNetUseArrival(p1));
    EXPECT_TRUE(warnings().empty());
    /* a pad input the clock does not reach is left out with a warning, a non-pad silently */
    g = cfBuildIOTimingGroup(CF_GROUP_ARRIVAL, list({p3, f.d, p1}), pclk);
    EXPECT_EQ(names(members(g)), (Names{"p1"}));
    EXPECT_FALSE(dbgNetUseArrival(p3));
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "pclk is not a valid reference clock in\ndeparture time constraint for input p3");
    /* outputs: no pad output here, so nothing */
    EXPECT_TRUE(members(cfBuildIOTimingGroup(CF_GROUP_DEPARTURE, list({p1, p2}), pclk)).empty());
}

TEST_F(NetGroups, TheReferenceClockBoundsTheValue)
{
    EXPECT_FALSE(cfCheckReferenceClockValue(1.0f, pclk));
    EXPECT_EQ(testLastMessage(), "File , approximately at line 0:Attributes (Period,Setup,Tco) \nare not defined "
                                 "for pclk : Constraint Ignored");
    uint16_t base = dbcBaseClk();
    dbsBaseClkPeriod(base, 10.0f);
    dbsClockoBaseClk(clock, base);
    dbsClockBaseMultiple(clock, 2);
    testClearMessages();
    EXPECT_TRUE(cfCheckReferenceClockValue(20.0f, pclk));
    EXPECT_TRUE(testMessages().empty());
    EXPECT_FALSE(cfCheckReferenceClockValue(20.5f, pclk));
    EXPECT_EQ(testLastMessage(), "File , approximately at line 0:Constraint value greater than period of Reference "
                                 "Clock :  Constraint Ignored");
}

TEST_F(NetGroups, PointToPointSidesMatchWithoutCaseFalsePathSidesWithCase)
{
    EXPECT_EQ(names(members(cfBuildPointToPointGroup(named("Q*"), true))), (Names{"q"}));
    /* pad inputs and the flip-flop output on the from side, only the flip-flop on the to side */
    EXPECT_EQ(names(members(cfBuildPointToPointGroup(named("P*"), true))), (Names{"pq", "p3", "p2", "p1"}));
    EXPECT_EQ(names(members(cfBuildPointToPointGroup(named("P*"), false))), (Names{"pq"}));
    uint16_t upper = cfBuildPatternGroup(named("Q*"), CF_SIDE_FROM);
    EXPECT_TRUE(members(upper).empty());
    EXPECT_EQ(dbgGroupedNetFlags(upper), CF_SIDE_FROM);
    EXPECT_EQ(names(members(cfBuildPatternGroup(named("q*"), CF_SIDE_TO))), (Names{"q"}));
    /* a through side keeps every matching net */
    EXPECT_EQ(names(members(cfBuildPatternGroup(named("in?"), CF_SIDE_THROUGH))), (Names{"in2", "in1"}));
    testClearMessages();
    EXPECT_EQ(cfBuildPatternGroup(named("q"), 3), db0GroupedNet);
    EXPECT_EQ(testLastMessage(), "error in set up false path groupnet flag");
}

TEST_F(NetGroups, BusNamesExpandInEitherBoundOrder)
{
    uint32_t b10 = dbBuildNet("bus[10]"), b0 = dbBuildNet("bus[0]"), b2 = dbBuildNet("bus[2]");
    dbBuildNet("bus[3]");
    dbBuildNet("busy");
    (void)b10, (void)b0, (void)b2;
    EXPECT_EQ(names(listed(cfExpandBusName("bus[3:0]"))), names(listed(cfExpandBusName("bus[0:3]"))));
    EXPECT_EQ(names(listed(cfExpandBusName("bus[0-3]"))), (Names{"bus[3]", "bus[2]", "bus[0]"}));
    EXPECT_EQ(names(listed(cfExpandBusName("bus*"))), (Names{"busy", "bus[3]", "bus[2]", "bus[0]", "bus[10]"}));
    EXPECT_EQ(cfExpandBusName("plain"), db0PortList);
    /* sorted: inserted bus[0], bus[2], bus[3], bus[10], so the list reads them reversed */
    EXPECT_EQ(names(listed(cfExpandBusNameSorted("bus[*]"))), (Names{"bus[10]", "bus[3]", "bus[2]", "bus[0]"}));
    EXPECT_TRUE(listed(cfExpandBusNameSorted("bus*")).empty());
    testClearMessages();
    EXPECT_EQ(names(listed(cfExpandBusNameSorted("bus[0:2]"))), (Names{"bus[0]", "bus[2]"}));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"1. Wrong constraint buddy"}));
    testClearMessages();
    EXPECT_EQ(names(listed(cfExpandBusNameSorted("bus[3:2]"))), (Names{"bus[3]", "bus[2]"}));
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(names(listed(cfExpandBusNameSorted("bus[2:2]"))), (Names{"bus[2]"}));
    /* indices are 16-bit: a range up to the last one ends */
    EXPECT_TRUE(listed(cfExpandBusName("bus[65530:65535]")).empty());
    testClearMessages();
    EXPECT_TRUE(listed(cfExpandBusNameSorted("bus[65535:65534]")).empty());
    EXPECT_EQ(warnings().size(), 2u);
    /* a bound past them (or below 0) is warned and names no range, never one cut to 16 bits */
    for (const char *name : {"bus[0:65538]", "bus[-1:2]"}) {
        SCOPED_TRACE(name);
        testClearMessages();
        EXPECT_TRUE(listed(cfExpandBusName(name)).empty());
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].find(std::string("Bus range ") + name + ": bound " + (name[4] == '-' ? "-1" : "65538") +
                                     " is outside 0 to 65535"),
                  std::string::npos)
            << warnings()[0];
    }
    /* a member's index as its name spells it: bus[65536] is not taken for bus[0] */
    dbBuildNet("bus[65536]");
    EXPECT_EQ(names(listed(cfExpandBusNameSorted("bus[*]"))),
              (Names{"bus[65536]", "bus[10]", "bus[3]", "bus[2]", "bus[0]"}));
}

TEST_F(NetGroups, PathsOverTheSameNetsReplaceEachOther)
{
    uint16_t first = path({f.in1, f.d}, 3.0f);
    uint16_t other = path({f.in1, f.gclk}, 3.0f);
    uint16_t later = path({f.in1, f.d}, 4.0f);
    EXPECT_TRUE(cfSamePathNets(first, later));
    EXPECT_FALSE(cfSamePathNets(first, other));
    EXPECT_FALSE(cfSamePathNets(first, path({f.in1, f.d, f.q}, 1.0f)));
    cfRemoveDuplicatePath(later);
    std::vector<uint16_t> paths;
    for (uint16_t p = dbMainBlock.PathFirst; p != db0Path; p = dbnPath_(p)) paths.push_back(p);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), first), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), later), 1);
    EXPECT_EQ(dbgPathConstraint(later), 4.0f);
}

TEST_F(NetGroups, FalsePathsTakeTheChainOnce)
{
    uint16_t p = path({f.in1, f.d, f.q}, 0.0f);
    cfMakeFalsePath(p);
    EXPECT_FALSE(dbtPathExists(p) && dbMainBlock.PathFirst == p);
    uint32_t fp = dbMainBlock.FalsePathFirst;
    ASSERT_NE(fp, db0FalsePath);
    std::vector<uint32_t> nets;
    for (uint16_t pane = dbfFalsePathPane(fp); pane != db0Pane; pane = dbnFalsePathPane(pane)) {
        nets.push_back(dboNetPane(pane));
        EXPECT_EQ(dboFalsePathPane(pane), fp);
    }
    EXPECT_EQ(names(nets), (Names{"in1", "d", "q"}));
    /* the same chain again leaves the earlier false path alone */
    cfMakeFalsePath(path({f.in1, f.d, f.q}, 0.0f));
    uint32_t count = 0;
    for (uint32_t r = dbMainBlock.FalsePathFirst; r != db0FalsePath; r = dbnFalsePath_(r)) count++;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dbMainBlock.FalsePathFirst, fp);
    cfMakeFalsePath(db0Path);
}

TEST_F(NetGroups, FalseAndMulticycleConstraintsStoreTheirStatements)
{
    cfAddFalsePath(db0PortList, db0PortList, db0PortList);
    EXPECT_EQ(dbMainBlock.FalsePathConstFirst, db0FalsePathConst);

    cfAddFalsePath(named("q*"), db0PortList, db0PortList);
    uint32_t only = dbMainBlock.FalsePathConstFirst;
    ASSERT_NE(only, db0FalsePathConst);
    EXPECT_EQ(names(members(cfFalsePathFromGroup(only))), (Names{"q"}));
    EXPECT_EQ(cfFalsePathToGroup(only), db0GroupedNet);
    EXPECT_EQ(cfFalsePathThroughGroup(db0FalsePathConst), db0GroupedNet);

    /* an explicit list: one member per net, Flags the side */
    uint16_t from = list({f.clkpad, f.q});
    cfAddMulticyclePath(from, named("in?"), named("q"), 2);
    uint32_t m = dbMainBlock.MulticyclePathConstFirst;
    ASSERT_NE(m, db0MulticyclePathConst);
    EXPECT_EQ(dbgMulticyclePathConstCycle(m), 2);
    uint16_t fromGroup = cfMulticyclePathFromGroup(m);
    EXPECT_TRUE(cfGroupedNetIsFrom(fromGroup));
    EXPECT_FALSE(cfGroupedNetIsTo(fromGroup));
    EXPECT_EQ(names(members(fromGroup)), (Names{"q", "clkpad"}));
    EXPECT_TRUE(cfGroupedNetIsThrough(cfMulticyclePathThroughGroup(m)));
    EXPECT_TRUE(cfGroupedNetIsTo(cfMulticyclePathToGroup(m)));
    /* the constraint's list reads to, through, from */
    EXPECT_EQ(dbfMulticyclePathConstGroupedNet(m), cfMulticyclePathToGroup(m));

    std::vector<std::string> lines;
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t))
        lines.push_back(std::to_string(dbgConstraintTableConstType(t)) + " " +
                        dbSymText(dbgConstraintTableConstString(t)));
    EXPECT_EQ(lines, (std::vector<std::string>{"47 set_false_path -from q* ",
                                               "38 set_multicycle_path 2 -from q clkpad -to q -through in? "}));
}

} // namespace
