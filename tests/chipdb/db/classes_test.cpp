/*
** classes_test.cpp -- record classes of module Main: the creates with pools,
** id reuse, and what each destroy does to the records around it (which lists
** it leaves, what it destroys with it, what it leaves orphaned); the release
** of the whole module by dbClose.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/edtdraw.h"
#include "dbfixture.h"
#include "testsupport.h"

// The close test at the end is a plain TEST without a fixture, so it opens the database itself and
// needs this path.
static const char *dictionaryFile = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

/* The record is on its class's list of all records (not released). */
static bool live(const ddStoreClass &c, uint32_t id)
{
    uint32_t none = ddStoreNone(c.idSize);
    // The step count is held against the class's used count, so a next chain that has become
    // circular ends in false instead of hanging the test.
    uint32_t steps = 0;
    for (uint32_t r = ddStoreGetState(c.first, c.idSize); r != none && steps <= *c.used;
         r = (uint32_t)ddStoreGet(&c, c.next, r), steps++)
        if (r == id) return true;
    return false;
}

/* The members of a list, from its first id along a next array. */
template <typename T>
static std::vector<uint32_t> members(T first, const T *next)
{
    // Ids are widened to 32 bits, so that lists of 16-bit and of 32-bit classes can both be
    // compared with Ids.
    std::vector<uint32_t> ids;
    // The end mark is the id with all bits set, 0xFFFF or 0xFFFFFFFF by the width of T; the outer
    // cast is needed because ~ on a 16-bit value works on int and gives -1. The cap of 1000 ids
    // ends the walk on a circular list, and the comparison then fails.
    for (T id = first; id != (T)~T(0) && ids.size() < 1000; id = next[id]) ids.push_back(id);
    return ids;
}
using Ids = std::vector<uint32_t>;

using Classes = DbFixture;

/* ---- creates ---- */

TEST_F(Classes, PoolCreatesReserveTheirSegments)
{
    uint16_t b0 = dbcMbund(0);
    uint16_t b4 = dbcMbund(4);
    /* an empty request takes no slot: its start is the current end of the pool */
    EXPECT_EQ(dbgMbundsParcom_(b0), 0u);
    // b0 asked for no slots and so moved nothing: b4's segment begins at the same pool position.
    // The two starts being equal is no overlap, as b0's length is 0.
    EXPECT_EQ(dbgMbundfxParcom_(b4), dbgMbundfxParcom_(b0));
    EXPECT_EQ(dbgMbundsParcom_(b4), 4u);
    EXPECT_EQ(dbgMbundNumParcoms(b4), 0u);
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(dbxMbundParcom(b4, i), db0Parcom);
    EXPECT_EQ(dbMainBlock.MbundParcomsUsed, 4u);

    // A driver draws from two pools at once. With 5 and 9 entries for d1, the segments of d2 must
    // start 5 and 9 places further on; a create that advanced both pools by the same amount would
    // fail one of the two checks.
    uint32_t d1 = dbcDriver(5, 9), d2 = dbcDriver(2, 3);
    EXPECT_EQ(dbgDriversPTblName_(d1), 5u);
    EXPECT_EQ(dbgDriversDTblName_(d1), 9u);
    EXPECT_EQ(dbgDriverfxPTblName_(d2), dbgDriverfxPTblName_(d1) + 5);
    EXPECT_EQ(dbgDriverfxDTblName_(d2), dbgDriverfxDTblName_(d1) + 9);

    // Six characters hold the five letters of "stamp" and the terminating zero, which memcpy
    // copies along; the comparison as a C string depends on it.
    uint32_t s = dbcString(6);
    EXPECT_EQ(dbgStringsVal_(s), 6u);
    memcpy(&dbStringVals[dbgStringfxVal_(s)], "stamp", 6);
    EXPECT_STREQ(&dbStringVals[dbgStringfxVal_(s)], "stamp");

    /* a bare Sym names nothing and sits in no tree */
    uint32_t sym = dbcSym(4);
    EXPECT_EQ(dbgSymsString_(sym), 4u);
    EXPECT_EQ(dbfSymLeftSym(sym), db0Sym);
    EXPECT_EQ(dbfSymRightSym(sym), db0Sym);
    EXPECT_EQ(dbgSymGate(sym), db0Gate);
    EXPECT_EQ(dbgSymNet(sym), db0Net);
    EXPECT_EQ(dbgSymOpt(sym), db0Opt);
}

// The table is stored flat, row after row: entry (row, col) lies at row * 21 + col past the
// table's start, and 21 * 21 = 441 entries fill it.
TEST_F(Classes, DriverTableHoldsRowsOfTwentyOne)
{
    uint32_t a = dbcDriverTable(441), b = dbcDriverTable(441);
    ASSERT_EQ(dbgDriverTablesData_(b), 441u);
    // Only a lower bound is checked: the second table may start later than right behind the first,
    // but not inside it.
    EXPECT_GE(dbgDriverTablefxData_(b), dbgDriverTablefxData_(a) + 441);
    for (uint32_t row = 0; row < 21; row++)
        for (uint32_t col = 0; col < 21; col++) {
            dbDriverTableDatas[dbDriverTableIndex(a, row, col)] = -1.0;
            // The value tells its own position: row 2, column 5 holds 205 and is read back at
            // index 2 * 21 + 5 = 47, and the last entry, 20 * 21 + 20 = 440, holds 2020.
            dbDriverTableDatas[dbDriverTableIndex(b, row, col)] = row * 100.0 + col;
        }
    EXPECT_EQ(dbDriverTableIndex(b, 0, 0), dbgDriverTablefxData_(b));
    EXPECT_EQ(dbgDriverTableData(b, 2 * 21 + 5), 205.0);
    EXPECT_EQ(dbgDriverTableData(b, 440), 2020.0);
    EXPECT_EQ(dbgDriverTableData(a, 440), -1.0); /* the tables do not overlap */
}

TEST_F(Classes, VectorSlotsHoldScansAndSkipEmptyOnes)
{
    uint16_t v = dbcVect(3);
    ASSERT_EQ(dbgVectsScan_(v), 3u);
    uint32_t s0 = dbcScan(), s2 = dbcScan(), other = dbcScan();
    dbiVectScan(v, 0, s0);
    dbiVectScan(v, 2, s2);
    EXPECT_EQ(dboVectScan(s0), v);
    EXPECT_EQ(dbxVectScan(v, 1), db0Scan);
    // Three slots are numbered 0 to 2, so slot 3 is the first one refused. The scan "other" is
    // used for nothing else.
    EXPECT_UT_ERROR(dbiVectScan(v, 3, other), "DBM0261: Slot 3 out of range for VectScan");
    // Slot 1 is still none here. The destroy has to pass over it and go on to slot 2, or s2 would
    // keep the id of a released vector.
    dbdVect(v);
    EXPECT_FALSE(live(dbClassVect, v));
    EXPECT_EQ(dboVectScan(s0), db0Vect);
    EXPECT_EQ(dboVectScan(s2), db0Vect);
    EXPECT_TRUE(live(dbClassScan, s0)); /* the scans themselves stay */
}

TEST_F(Classes, ReleasedIdsComeBackWhenFullOrWhenAskedFirst)
{
    uint16_t a = dbcMwire();
    // An offset other than the default is stored before the release, so that the check for 0 after
    // the reuse shows that the create resets the record's fields.
    dbsMwireOffset(a, 7);
    dbFreeMwire(a);
    /* below capacity a plain create takes a new id */
    uint16_t b = dbcMwire();
    EXPECT_NE(b, a);
    /* the free-first create takes the released one, with its defaults again */
    uint16_t c = dbcMwireFreeFirst();
    EXPECT_EQ(c, a);
    EXPECT_EQ(dbgMwireOffset(c), 0u);
    EXPECT_EQ(dboMbundMwire(c), db0Mbund);
    EXPECT_TRUE(live(dbClassMwire, c));
    /* once the capacity is used up, a plain create reuses too */
    dbFreeMwire(b);
    while (dbMainBlock.MwireUsed < dbMainBlock.MwireAllocated) dbcMwire();
    EXPECT_EQ(dbcMwire(), b);
}

TEST_F(Classes, FreeAllOfAClassWithoutListsStartsItsIdsAgain)
{
    uint32_t first = dbcCNDesc();
    EXPECT_EQ(dbcCNDesc(), first + 1); /* ids without gaps */
    dbFreeAllCNDescs();
    EXPECT_EQ(dbMainBlock.CNDescUsed, 0u);
    EXPECT_EQ(dbMainBlock.CNDescAllocated, 0u);
    EXPECT_EQ(dbcCNDesc(), 0u);
    // Id 0 had been in use before the free-all, so its owner field must read none again after the
    // new create.
    EXPECT_EQ(dboICellCNDesc(0), db0Cell);
}

/* A class whose name is already plural keeps it in its free-all (dbFreeAllEndPoints). */
TEST_F(Classes, FreeAllOfEndPointsEmptiesItsList)
{
    dbcEndPoints();
    dbcEndPoints();
    // This makes sure that the list has a first member; otherwise the check for none after the
    // free-all would prove nothing.
    ASSERT_NE(dbMainBlock.EndPointsFirst, db0EndPoints);
    dbFreeAllEndPoints();
    EXPECT_EQ(dbMainBlock.EndPointsUsed, 0u);
    EXPECT_EQ(dbMainBlock.EndPointsFirst, db0EndPoints);
    EXPECT_EQ(dbcEndPoints(), 0u) << "ids start again";
}

/* ---- master cells, packages, drawings ---- */

TEST_F(Classes, MasterCellTakesItsPortsViewsAndTrails)
{
    uint16_t mc = dbcMcell();
    uint16_t mp[3];
    for (uint16_t &p : mp) {
        p = dbcMport();
        dbiMcellMport(mc, p);
    }
    // The trail is reachable from two master ports, as it starts at one and stops at the other.
    // Both ports go with the master cell, so the trail must be released once and be out of the
    // second port's list by the time that port is destroyed.
    uint32_t trail = dbcTrail();
    dbiMportStartTrail(mp[0], trail);
    dbiMportStopTrail(mp[1], trail);
    uint16_t view[2] = {dbcVmcell(), dbcVmcell()};
    for (uint16_t v : view) dbaMcellVmcell(mc, v);
    /* a pin in both its view's and its master port's lists */
    uint16_t pin = dbcVmport();
    dbiVmcellVmport(view[0], pin);
    dbiMportVmport(mp[2], pin);
    uint32_t frag = dbcVmfrag(), seg = dbcVmseg(), line = dbcLine();
    dbiVmcellVmfrag(view[1], frag);
    // The segment hangs on the fragment and the fragment on the second view, so its release shows
    // that the destroy runs down three levels from the master cell.
    dbiVmfragVmseg(frag, seg);
    uint32_t group = dbcModeGrp();
    dbiMcellModeGrp(mc, group);
    uint16_t cell = dbcCell();
    dbsCelloMcell(cell, mc);

    dbdMcell(mc);
    for (uint16_t p : mp) EXPECT_FALSE(live(dbClassMport, p));
    for (uint16_t v : view) EXPECT_FALSE(live(dbClassVmcell, v));
    EXPECT_FALSE(live(dbClassVmport, pin));
    EXPECT_FALSE(live(dbClassTrail, trail));
    EXPECT_FALSE(live(dbClassVmfrag, frag));
    EXPECT_FALSE(live(dbClassVmseg, seg));
    EXPECT_TRUE(live(dbClassLine, line)); /* primitives stay */
    EXPECT_TRUE(live(dbClassModeGrp, group));
    EXPECT_EQ(dboMcellModeGrp(group), db0Mcell);
    EXPECT_EQ(dboMcellCell(cell), mc); /* plain references keep their value */
}

TEST_F(Classes, ViewListKeepsItsLastMember)
{
    uint16_t mc = dbcMcell();
    uint16_t v[3] = {dbcVmcell(), dbcVmcell(), dbcVmcell()};
    dbiMcellVmcell(mc, v[0]); /* lVmcell stays none: the next append walks */
    EXPECT_EQ(dblMcellVmcell(mc), db0Vmcell);
    dbaMcellVmcell(mc, v[1]);
    dbaMcellVmcell(mc, v[2]);
    // The second append finds the last member through the field that the first append has set. Had
    // the first one taken the empty field for an empty list, v[0] would be missing here.
    EXPECT_EQ(members(dbfMcellVmcell(mc), dbVmcell_nMcellVmcell), (Ids{v[0], v[1], v[2]}));
    EXPECT_EQ(dblMcellVmcell(mc), v[2]);
    // Destroying the last member must set the last field back to its predecessor. If it kept v[2],
    // the append of w would hang the new view behind a released record and the list from the first
    // member would end at v[1].
    dbdVmcell(v[2]);
    EXPECT_EQ(dblMcellVmcell(mc), v[1]);
    uint16_t w = dbcVmcell();
    dbaMcellVmcell(mc, w);
    EXPECT_EQ(members(dbfMcellVmcell(mc), dbVmcell_nMcellVmcell), (Ids{v[0], v[1], w}));
}

TEST_F(Classes, PackageAndPinClearTheBondedCell)
{
    uint16_t pack = dbcPack(), pins[2] = {dbcPin(), dbcPin()}, cells[2] = {dbcCell(), dbcCell()};
    for (int i = 0; i < 2; i++) {
        dbiPackPin(pack, pins[i]);
        dbiPinICell(pins[i], cells[i]);
    }
    // The cell's pin field must be cleared on both ways a pin can go: here by its own destroy,
    // below as a member of the destroyed package.
    dbdPin(pins[0]);
    EXPECT_EQ(dboPinICell(cells[0]), db0Pin);
    EXPECT_EQ(members(dbfPackPin(pack), dbPin_nPackPin), (Ids{pins[1]}));
    dbdPack(pack);
    EXPECT_FALSE(live(dbClassPin, pins[1]));
    EXPECT_EQ(dboPinICell(cells[1]), db0Pin);
}

/* ---- design netlist ---- */

TEST_F(Classes, NetDestroyTakesRoutesTermsPanesAndClockAndOrphansTheRest)
{
    uint32_t net = dbcNet();
    uint32_t route = dbcRoute(), link = dbcLink();
    dbiNetRoute(net, route);
    // The link belongs to the net only through the route, so it is released by the route's destroy
    // and not by a list of the net.
    dbiRouteChild1Link(route, link);
    uint16_t gate = dbcGate();
    uint32_t term = dbcTerm();
    // Terminals, and the pane below, sit in a second list besides the net's. Their destroy has to
    // unlink them there too, which the empty lists of the gate and the path show afterwards.
    dbiGateTerm(gate, term);
    dbiNetTerm(net, term);
    uint32_t port = dbcPort(), bort = dbcBort();
    dbiNetPort(net, port);
    dbiNetBort(net, bort);
    uint16_t pane = dbcPane(), path = dbcPath();
    dbiNetPane(net, pane);
    dbiPathPane(path, pane);
    uint16_t p2p = dbcPinToPinConst();
    dbiNetPinToPinConst(net, p2p);
    uint16_t clock = dbcClock();
    dbiNetClock(net, clock);
    uint32_t wave = dbcWave();
    dbaClockWave(clock, wave);
    uint16_t ff = dbcDrivenFF();
    dbiClockDrivenFF(clock, ff);
    uint32_t freq = dbcFreqConst();
    dbiNetFreqConst(net, freq);
    uint32_t signal = dbcSignal();
    dbiSignalNet(signal, net);
    uint16_t list = dbcPortList();
    uint32_t other = dbcNet();
    // The net is put in before the other one, so it is the head of the port list. After its
    // destroy the first and the last field must both name the remaining net.
    dbaPortListNet(list, net);
    dbaPortListNet(list, other);
    uint32_t zeb = dbcZebNet();
    dbiNetZebNet(net, zeb);

    // The destroy treats the neighbours in different ways: routes, terminals, panes and the clock
    // are released with what hangs on them, while ports, block ports and constraints stay and only
    // lose their net. The signal and the port list lose the net from their own fields.
    dbdNet(net);
    EXPECT_FALSE(live(dbClassNet, net));
    EXPECT_FALSE(live(dbClassRoute, route));
    EXPECT_FALSE(live(dbClassLink, link));
    EXPECT_FALSE(live(dbClassTerm, term));
    EXPECT_EQ(dbfGateTerm(gate), db0Term);
    EXPECT_FALSE(live(dbClassPane, pane));
    EXPECT_EQ(dbfPathPane(path), db0Pane);
    EXPECT_FALSE(live(dbClassClock, clock));
    EXPECT_FALSE(live(dbClassWave, wave));
    EXPECT_FALSE(live(dbClassDrivenFF, ff));
    EXPECT_EQ(dboNetPort(port), db0Net);
    EXPECT_EQ(dboNetBort(bort), db0Net);
    EXPECT_EQ(dboSourceNetPinToPinConst(p2p), db0Net);
    EXPECT_EQ(dboNetFreqConst(freq), db0Net);
    EXPECT_TRUE(live(dbClassFreqConst, freq));
    EXPECT_EQ(dbfSignalNet(signal), db0Net);
    EXPECT_EQ(members(dbfPortListNet(list), dbNet_nPortListNet), (Ids{other}));
    EXPECT_EQ(dblPortListNet(list), other);
    /* the block net is a plain reference both ways */
    EXPECT_TRUE(live(dbClassZebNet, zeb));
    EXPECT_EQ(dboNetZebNet(zeb), net);
}

TEST_F(Classes, ClockDestroyClearsItsNetsClock)
{
    uint32_t net = dbcNet();
    uint16_t clock = dbcClock();
    dbiNetClock(net, clock);
    uint32_t waves[2] = {dbcWave(), dbcWave()};
    for (uint32_t w : waves) dbaClockWave(clock, w);
    // The net refers to its clock by a single field. The clock's destroy must reset it, or the net
    // would go on naming a released clock.
    dbdClock(clock);
    EXPECT_EQ(dbfNetClock(net), db0Clock);
    for (uint32_t w : waves) EXPECT_FALSE(live(dbClassWave, w));
    EXPECT_TRUE(live(dbClassNet, net));
}

TEST_F(Classes, GateAndGateTypeDestroys)
{
    uint16_t gate = dbcGate(), cell = dbcCell(), attr = dbcAttr();
    uint32_t net = dbcNet(), terms[2] = {dbcTerm(), dbcTerm()}, zeb = dbcFirmZeb();
    for (uint32_t t : terms) {
        dbiGateTerm(gate, t);
        dbiNetTerm(net, t);
    }
    dbiCellGate(cell, gate);
    dbiGateAttr(gate, attr);
    dbiFirmZebGate(zeb, gate);
    // The gate is held by a cell and by a block, and both must drop it. Its terminals are
    // released, but its attribute stays alive with the owner field cleared.
    dbdGate(gate);
    for (uint32_t t : terms) EXPECT_FALSE(live(dbClassTerm, t));
    EXPECT_EQ(dbfNetTerm(net), db0Term); /* the terms left their net */
    EXPECT_EQ(dbfCellGate(cell), db0Gate);
    EXPECT_EQ(dbfFirmZebGate(zeb), db0Gate);
    EXPECT_EQ(dboGateAttr(attr), db0Gate);

    /* a gate type leaves its terminals alive and its gates unchanged */
    uint16_t mgate = dbcMgate(), mterm = dbcMterm(), g = dbcGate();
    dbiMgateMterm(mgate, mterm);
    dbsGateoMgate(g, mgate);
    dbdMgate(mgate);
    EXPECT_TRUE(live(dbClassMterm, mterm));
    EXPECT_EQ(dboMgateMterm(mterm), db0Mgate);
    EXPECT_EQ(dboMgateGate(g), mgate);
}

TEST_F(Classes, MembersOfListsWithoutOwnerFieldAreRemovedByTheCaller)
{
    /* links to program: the design keeps no back field */
    uint32_t links[3] = {dbcLink(), dbcLink(), dbcLink()};
    uint16_t d = dbcDesign();
    for (uint32_t l : links) dbaDesignProgLink(d, l);
    // The remove must come before the destroy. The link does not know which design lists it, so
    // dbdLink alone would leave a released id in the list and in the design's last field.
    dbrDesignProgLink(d, links[2]);
    dbdLink(links[2]);
    EXPECT_FALSE(live(dbClassLink, links[2]));
    EXPECT_EQ(members(dbfDesignProgLink(d), dbLink_nDesignProgLink), (Ids{links[0], links[1]}));
    EXPECT_EQ(dblDesignProgLink(d), links[1]);
    // Taking out the head and then the only remaining member covers both ends: after the second
    // remove the first and the last field must be none.
    dbrDesignProgLink(d, links[0]);
    dbrDesignProgLink(d, links[1]);
    EXPECT_EQ(dbfDesignProgLink(d), db0Link);
    EXPECT_EQ(dblDesignProgLink(d), db0Link);

    /* a suggestion of a gate-type terminal */
    uint16_t mterm = dbcMterm(), s1 = dbcSugg(), s2 = dbcSugg();
    dbiMtermSugg(mterm, s1);
    dbiMtermSugg(mterm, s2);
    dbrMtermSugg(mterm, s1);
    dbdSugg(s1);
    EXPECT_EQ(members(dbfMtermSugg(mterm), dbSugg_nMtermSugg), (Ids{s2}));
    /* the terminal's destroy does not touch its suggestions */
    dbdMterm(mterm);
    EXPECT_TRUE(live(dbClassSugg, s2));

    /* a route of a bundle */
    uint32_t bund = dbcBund(), route = dbcRoute(), kept = dbcRoute();
    dbiBundRoute(bund, kept);
    // Inserts put the new member at the front, so this route is the head of the bundle's list and
    // its removal must move the first field on to the kept one.
    dbiBundRoute(bund, route);
    dbrBundRoute(bund, route);
    dbdRoute(route);
    EXPECT_EQ(members(dbfBundRoute(bund), dbRoute_nBundRoute), (Ids{kept}));
}

/* ---- timing and constraints ---- */

TEST_F(Classes, GroupedNetLeavesItsPathConstraintsAndTakesItsGNets)
{
    uint32_t fpc = dbcFalsePathConst(), mpc = dbcMulticyclePathConst();
    uint16_t groups[2] = {dbcGroupedNet(), dbcGroupedNet()};
    for (uint16_t g : groups) {
        // A grouped net can be in both constraint lists at once because each list links through
        // its own next array. The destroy has to unlink it from the two separately.
        dbiFalsePathConstGroupedNet(fpc, g);
        dbiMulticyclePathConstGroupedNet(mpc, g);
    }
    uint32_t freq = dbcFreqConst(), gnets[2] = {dbcGNet(), dbcGNet()};
    uint16_t p2p = dbcPinToPinConst();
    dbiGroupedNetFreqConst(groups[0], freq);
    dbiGroupedNetPinToPinConst(groups[0], p2p);
    for (uint32_t n : gnets) dbiGroupedNetGNet(groups[0], n);

    // The nets listed in the group are released with it, while the frequency and pin-to-pin
    // constraints outlive it and lose their group. The second group must stay in both lists.
    dbdGroupedNet(groups[0]);
    EXPECT_EQ(members(dbfFalsePathConstGroupedNet(fpc), dbGroupedNet_nFalsePathConstGroupedNet), (Ids{groups[1]}));
    EXPECT_EQ(members(dbfMulticyclePathConstGroupedNet(mpc), dbGroupedNet_nMulticyclePathConstGroupedNet),
              (Ids{groups[1]}));
    EXPECT_EQ(dboGroupedNetFreqConst(freq), db0GroupedNet);
    EXPECT_EQ(dboSourceGroupedNetPinToPinConst(p2p), db0GroupedNet);
    for (uint32_t n : gnets) EXPECT_FALSE(live(dbClassGNet, n));

    /* the constraint's destroy orphans the rest of its groups */
    dbdFalsePathConst(fpc);
    EXPECT_EQ(dboFalsePathConstGroupedNet(groups[1]), db0FalsePathConst);
    EXPECT_TRUE(live(dbClassGroupedNet, groups[1]));
}

TEST_F(Classes, ConstraintDestroysClearTheirGroupsField)
{
    uint16_t g = dbcGroupedNet();
    uint32_t net = dbcNet(), freq = dbcFreqConst();
    uint16_t p2p = dbcPinToPinConst();
    dbiGroupedNetFreqConst(g, freq);
    dbiNetFreqConst(net, freq);
    dbiGroupedNetPinToPinConst(g, p2p);
    dbiNetPinToPinConst(net, p2p);
    // The constraint is named by a group and by a net at the same time. Its destroy has to clear
    // both fields, so clearing just the first owner found would fail here.
    dbdFreqConst(freq);
    dbdPinToPinConst(p2p);
    EXPECT_EQ(dbfGroupedNetFreqConst(g), db0FreqConst);
    EXPECT_EQ(dbfGroupedNetPinToPinConst(g), db0PinToPinConst);
    EXPECT_EQ(dbfNetFreqConst(net), db0FreqConst);
    EXPECT_EQ(dbfNetPinToPinConst(net), db0PinToPinConst);
}

TEST_F(Classes, ToolOrphansItsDependantsAndTakesItsOptions)
{
    uint16_t pre = dbcTool(), tool = dbcTool(), deps[2] = {dbcTool(), dbcTool()};
    // The tools form a chain: pre, then tool, then the two in deps. When the middle one goes, the
    // dependants do not move up to pre; their field becomes none and pre is left without a
    // dependant.
    dbiToolDependentTool(pre, tool);
    for (uint16_t t : deps) dbiToolDependentTool(tool, t);
    uint16_t opt = dbcOpt();
    uint32_t info = dbcOInfo(2);
    dbiToolOpt(tool, opt);
    dbiOptOInfo(opt, info);
    dbdTool(tool);
    for (uint16_t t : deps) {
        EXPECT_TRUE(live(dbClassTool, t));
        EXPECT_EQ(dboPreToolDependentTool(t), db0Tool);
    }
    EXPECT_FALSE(live(dbClassOpt, opt));
    EXPECT_FALSE(live(dbClassOInfo, info));
    EXPECT_EQ(dbfToolDependentTool(pre), db0Tool);
}

/* ---- netlist ---- */

/* A netlist whose root block stands first in its block list, before one other block. */
struct RootedNetlist {
    uint16_t netlist, root, other;
};
static RootedNetlist rootedNetlist(void)
{
    // A braced initializer is evaluated from left to right, so the members are created in the
    // order netlist, root, other.
    RootedNetlist n{dbcNetlist(), dbcNLBlock(), dbcNLBlock()};
    // Inserts go to the front, so the other block must be inserted first for the root to end up as
    // the head. The root field is set apart from the list, by the call after these two.
    dbiNetlistNLBlock(n.netlist, n.other);
    dbiNetlistNLBlock(n.netlist, n.root);
    dbiNetlistRootNLBlock(n.netlist, n.root);
    return n;
}

TEST_F(Classes, RootBlockDestroyClearsItsNetlist)
{
    auto [nl, root, other] = rootedNetlist();
    uint16_t mport = dbcMNLPort();
    uint32_t net = dbcNLNet(), use = dbcNLInst();
    dbiNLBlockMNLPort(root, mport);
    dbiNLBlockNLNet(root, net);
    dbiNLBlockNLInst(root, use);
    // The root is known to the netlist in two ways, by the list and by the root field, and both
    // must let go of it. What the block held is only orphaned.
    dbdNLBlock(root);
    EXPECT_EQ(dbfNetlistRootNLBlock(nl), db0NLBlock);
    EXPECT_EQ(members(dbfNetlistNLBlock(nl), dbNLBlock_nNetlistNLBlock), (Ids{other}));
    EXPECT_EQ(dboNLBlockMNLPort(mport), db0NLBlock);
    EXPECT_EQ(dboNLBlockNLNet(net), db0NLBlock);
    EXPECT_EQ(dboDefNLBlockNLInst(use), db0NLBlock);
    EXPECT_TRUE(live(dbClassNLInst, use));

    /* a block that is not the root leaves the root field alone */
    uint16_t nl2 = dbcNetlist(), r2 = dbcNLBlock(), b2 = dbcNLBlock();
    dbiNetlistNLBlock(nl2, b2);
    // r2 is put in the root field but not in the block list, so the destroy of b2 has to compare
    // ids before it clears that field.
    dbiNetlistRootNLBlock(nl2, r2);
    dbdNLBlock(b2);
    EXPECT_EQ(dbfNetlistRootNLBlock(nl2), r2);
}

TEST_F(Classes, NetlistTakesItsNetsAndRootAndOrphansItsBlocks)
{
    auto [nl, root, block] = rootedNetlist();
    uint32_t nets[2] = {dbcNLNet(), dbcNLNet()};
    for (uint32_t n : nets) dbiNetlistNLNet(nl, n);
    // The root is also the head of the block list, so releasing it changes that list during the
    // destroy. The block behind it must still be reached, to have its owner cleared.
    dbdNetlist(nl);
    EXPECT_FALSE(live(dbClassNetlist, nl));
    for (uint32_t n : nets) EXPECT_FALSE(live(dbClassNLNet, n));
    EXPECT_FALSE(live(dbClassNLBlock, root));
    EXPECT_TRUE(live(dbClassNLBlock, block));
    EXPECT_EQ(dboNetlistNLBlock(block), db0Netlist);
}

TEST_F(Classes, InstanceLeavesBothBlockListsAndTakesItsPorts)
{
    uint16_t parent = dbcNLBlock(), def = dbcNLBlock();
    uint32_t inst = dbcNLInst(), kept = dbcNLInst();
    // The two lists are filled in opposite order. With inserts at the front, the instance is the
    // head of the parent's list and the last member of the defining block's list, so one destroy
    // covers both positions.
    dbiNLBlockSubNLInst(parent, kept);
    dbiNLBlockSubNLInst(parent, inst);
    dbiNLBlockNLInst(def, inst);
    dbiNLBlockNLInst(def, kept);
    uint32_t net = dbcNLNet(), ports[2] = {dbcNLPort(), dbcNLPort()}, delay = dbcDelay();
    for (uint32_t p : ports) {
        dbaNLInstNLPort(inst, p);
        dbiNLNetNLPort(net, p);
    }
    dbiNLInstOutNLPort(inst, ports[1]);
    dbiNLPortDelay(ports[0], delay);

    dbdNLInst(inst);
    EXPECT_EQ(members(dbfNLBlockSubNLInst(parent), dbNLInst_nNLBlockSubNLInst), (Ids{kept}));
    EXPECT_EQ(members(dbfNLBlockNLInst(def), dbNLInst_nNLBlockNLInst), (Ids{kept}));
    for (uint32_t p : ports) EXPECT_FALSE(live(dbClassNLPort, p));
    EXPECT_FALSE(live(dbClassDelay, delay));
    EXPECT_EQ(dbfNLNetNLPort(net), db0NLPort);
}

TEST_F(Classes, PortLeavesItsInstancesTwoListsAndItsNet)
{
    uint32_t inst = dbcNLInst(), net = dbcNLNet();
    uint32_t p[3] = {dbcNLPort(), dbcNLPort(), dbcNLPort()};
    for (uint32_t x : p) {
        // The append gives the order p[0], p[1], p[2] and the two inserts give the reverse. p[1]
        // is in the middle of all three lists, so its removal must join its neighbours in each of
        // them.
        dbaNLInstNLPort(inst, x);
        dbiNLInstOutNLPort(inst, x);
        dbiNLNetNLPort(net, x);
    }
    dbdNLPort(p[1]);
    EXPECT_EQ(members(dbfNLInstNLPort(inst), dbNLPort_nNLInstNLPort), (Ids{p[0], p[2]}));
    EXPECT_EQ(members(dbfNLInstOutNLPort(inst), dbNLPort_nNLInstOutNLPort), (Ids{p[2], p[0]}));
    EXPECT_EQ(members(dbfNLNetNLPort(net), dbNLPort_nNLNetNLPort), (Ids{p[2], p[0]}));
    // p[2] is now the last member of the appended list, so the instance's last field must fall
    // back to p[0]. Were it left, a later append would link behind a released port.
    dbdNLPort(p[2]);
    EXPECT_EQ(dblNLInstNLPort(inst), p[0]);
}

/* ---- sites and routing ---- */

TEST_F(Classes, CellDestroyTakesPortsBlocksBitsAndOrphansTheRest)
{
    uint16_t cell = dbcCell();
    uint32_t port = dbcPort(), wire = dbcWire();
    dbiCellPort(cell, port);
    dbiWirePort(wire, port);
    uint16_t gate = dbcGate(), attr = dbcAttr(), block = dbcBlock(), jbit = dbcJbit(), pin = dbcPin();
    uint32_t trail = dbcTrail(), bort = dbcBort(), cn = dbcCNDesc();
    dbiCellGate(cell, gate);
    dbiCellAttr(cell, attr);
    dbiCellTrail(cell, trail);
    dbiCellBlock(cell, block);
    // The block port is reachable only through the block, so its release shows that the cell
    // destroys its blocks with what they contain.
    dbiBlockBort(block, bort);
    dbiCellJbit(cell, jbit);
    dbiCellCNDesc(cell, cn);
    dbiPinICell(pin, cell);
    uint32_t group = dbcPLLGroup(), bank = dbcIOBank();
    uint16_t neighbour = dbcCell();
    // The neighbour goes in first, so the cell is the head of the group's list and its destroy
    // must move the group's first field on.
    dbiPLLGroupCell(group, neighbour);
    dbiPLLGroupCell(group, cell);
    dbiIOBankCell(bank, cell);

    dbdCell(cell);
    EXPECT_FALSE(live(dbClassPort, port));
    EXPECT_EQ(dbfWirePort(wire), db0Port);
    EXPECT_EQ(dboCellGate(gate), db0Cell);
    EXPECT_EQ(dboCellAttr(attr), db0Cell);
    EXPECT_EQ(dboCellTrail(trail), db0Cell);
    EXPECT_FALSE(live(dbClassBlock, block));
    EXPECT_FALSE(live(dbClassBort, bort));
    EXPECT_FALSE(live(dbClassJbit, jbit));
    EXPECT_EQ(dboICellCNDesc(cn), db0Cell);
    EXPECT_EQ(dbfPinICell(pin), db0Cell);
    EXPECT_EQ(members(dbfPLLGroupCell(group), dbCell_nPLLGroupCell), (Ids{neighbour}));
    EXPECT_EQ(dbfIOBankCell(bank), db0Cell);
}

TEST_F(Classes, CellWalkOfClockNetworksStopsAtAnUnmadeId)
{
    uint16_t cell = dbcCell();
    uint32_t cn = dbcCNDesc();
    dbiCellCNDesc(cell, cn);
    // The next entry would lead the walk to an id that no create has handed out. The cell's
    // destroy must take such an id as the end of the list, after it has cleared the record before
    // it.
    dbCNDesc_nCellCNDesc[cn] = cn + 1; /* names a record not made yet */
    dbdCell(cell);
    EXPECT_EQ(dboICellCNDesc(cn), db0Cell);
}

TEST_F(Classes, ChannelTreeDestroysDownToRoutesAndLinks)
{
    uint16_t chan = dbcChan(), corr = dbcCorr(), track = dbcTrack();
    uint32_t bund = dbcBund(), wire = dbcWire(), route = dbcRoute(), net = dbcNet();
    uint32_t l1 = dbcLink(), l2 = dbcLink();
    dbiChanCorr(chan, corr);
    dbiChanBund(chan, bund);
    // The bundle hangs on the channel and on the corridor, and below it the wire on the bundle and
    // on a track. Whichever owner is destroyed first must also take the record out of the other's
    // list, so that it is not released twice.
    dbiCorrBund(corr, bund);
    dbiCorrTrack(corr, track);
    dbiBundWire(bund, wire);
    dbiTrackWire(track, wire);
    dbiWireRoute(wire, route);
    dbiNetRoute(net, route);
    dbiRouteChild1Link(route, l1);
    dbiRouteChild2Link(route, l2);
    dbdChan(chan);
    // The ids have different widths, so they are widened to 32 bits and paired with their class
    // for one common check; the class name tells which record failed.
    for (auto [cls, id] : std::vector<std::pair<const ddStoreClass *, uint32_t>>{
             {&dbClassChan, chan}, {&dbClassCorr, corr}, {&dbClassTrack, track}, {&dbClassBund, bund},
             {&dbClassWire, wire}, {&dbClassRoute, route}, {&dbClassLink, l1}, {&dbClassLink, l2}})
        EXPECT_FALSE(live(*cls, id)) << cls->name;
    EXPECT_EQ(dbfNetRoute(net), db0Route);
    /* child 2 goes first: the child-1 link is the most recently released */
    EXPECT_EQ(dbMainBlock.LinkFree, l1);
}

TEST_F(Classes, BundleAndAdjacencyEntriesKeepTheirQuirks)
{
    uint32_t a = dbcBund(), b = dbcBund(), c = dbcBund();
    /* entries as the builder makes them: in the owner's list, naming the neighbour */
    uint32_t ab = dbcAdj(), ac = dbcAdj(), ba = dbcAdj();
    dbiBundAdj(a, ab);
    dbAdj_oOtherBund[ab] = b;
    dbiBundAdj(a, ac);
    dbAdj_oOtherBund[ac] = c;
    // This entry is in b's list and names a, the mirror image of ab. The pair shows below which
    // side the destroy of a bundle works on.
    dbiBundAdj(b, ba);
    dbAdj_oOtherBund[ba] = a;
    dbiBundPostBund(b, a);

    /* an entry's destroy searches the named bundle's list, not its owner's:
       the caller takes a builder's entry out of its owner's list first */
    dbrBundAdj(a, ac);
    dbdAdj(ac);
    EXPECT_EQ(members(dbfBundAdj(a), dbAdj_nBundAdj), (Ids{ab}));
    uint32_t cc = dbcAdj(), kept = dbcAdj();
    dbiBundAdj(c, kept);
    dbiBundAdj(c, cc);
    // Here the named bundle is also the owner, so the destroy searches the right list and removes
    // the entry without help from the caller.
    dbAdj_oOtherBund[cc] = c;
    dbdAdj(cc);
    EXPECT_EQ(members(dbfBundAdj(c), dbAdj_nBundAdj), (Ids{kept}));

    // The destroy goes through a's own list only: ab stays alive and loses the bundle it names,
    // although that was b, which still exists.
    dbdBund(a);
    EXPECT_TRUE(live(dbClassAdj, ab));
    EXPECT_EQ(dbAdj_oOtherBund[ab], db0Bund);
    EXPECT_EQ(dbAdj_oOtherBund[ba], a); /* entries of other bundles keep their value */
    EXPECT_EQ(dbfBundPostBund(b), a);   /* neighbours are not touched */
}

TEST_F(Classes, WireConnectionsAreOrphanedOrLeaveTheFirstWire)
{
    uint32_t w1 = dbcWire(), w2 = dbcWire(), w3 = dbcWire();
    uint32_t c12 = dbcConnection(), c13 = dbcConnection(), c31 = dbcConnection();
    dbiWireConnection(w1, c12);
    dbsConnectionoOtherWire(c12, w2);
    dbiWireConnection(w1, c13);
    dbsConnectionoOtherWire(c13, w3);
    dbiWireConnection(w3, c31);
    dbsConnectionoOtherWire(c31, w1);

    // The connection was inserted last and so is the head of w1's list; its destroy must find that
    // list and leave c12 as the only member.
    dbdConnection(c13);
    EXPECT_FALSE(live(dbClassConnection, c13));
    EXPECT_EQ(members(dbfWireConnection(w1), dbConnection_nWireConnection), (Ids{c12}));

    // Only the connections in w1's own list are visited. c12 loses its other wire, although that
    // was w2 and still exists, while c31 goes on naming the released w1.
    dbdWire(w1);
    EXPECT_EQ(dboOtherWireConnection(c12), db0Wire);
    EXPECT_TRUE(live(dbClassConnection, c12));
    EXPECT_EQ(dboOtherWireConnection(c31), w1); /* other wires' connections keep it */
}

TEST_F(Classes, BlockNetAndBoundaryPort)
{
    uint32_t net = dbcNet(), zeb = dbcZebNet(), firm = dbcFirmZeb();
    uint16_t port = dbcZebPort(), p2 = dbcZebPort();
    dbiNetZebNet(net, zeb);
    dbiZebNetZebPort(zeb, port);
    dbiFirmZebZebPort(firm, port);
    dbiFirmZebZebPort(firm, p2);
    dbdZebNet(zeb);
    EXPECT_TRUE(live(dbClassZebPort, port));
    EXPECT_EQ(dboZebNetZebPort(port), db0ZebNet);
    EXPECT_EQ(dbfNetZebNet(net), zeb); /* a plain reference the net keeps */

    uint32_t zeb2 = dbcZebNet();
    dbiZebNetZebPort(zeb2, p2);
    // The first port has lost its net already and p2 is still on zeb2. Both are released, and p2
    // must leave its net's list on the way.
    dbdFirmZeb(firm);
    EXPECT_FALSE(live(dbClassZebPort, port));
    EXPECT_FALSE(live(dbClassZebPort, p2));
    EXPECT_EQ(dbfZebNetZebPort(zeb2), db0ZebPort);
}

/* ---- operator trees ---- */

TEST_F(Classes, OperatorDestroyTakesItsSubtreeChildrenFirst)
{
    uint32_t top = dbcOp(), a = dbcOp(), b = dbcOp(), a1 = dbcOp(), a2 = dbcOp();
    dbaOpOp(top, a);
    dbaOpOp(top, b);
    dbaOpOp(a, a1);
    dbaOpOp(a, a2);
    dbdOp(a);
    for (uint32_t x : {a, a1, a2}) EXPECT_FALSE(live(dbClassOp, x));
    // The head of the free list is the record released last, so a standing there means that a1 and
    // a2 were released before it.
    EXPECT_EQ(dbMainBlock.OpFree, a); /* released after its children */
    EXPECT_EQ(members(dbfOpOp(top), dbOp_nOpOp), (Ids{b}));
    EXPECT_EQ(dblOpOp(top), b);
    // b is now the only child, so its destroy must clear the first and the last field of top
    // together.
    dbdOp(b);
    EXPECT_EQ(dbfOpOp(top), db0Op);
    EXPECT_EQ(dblOpOp(top), db0Op);
}

/* ---- symbols ---- */

TEST_F(Classes, SymDestroyTakesWholeSubtrees)
{
    /* root "m": left "f" (left "c", right "h"), right "t" */
    const char *names[] = {"m", "f", "t", "c", "h"};
    uint32_t s[5];
    // The order of the names shapes the tree: "m" becomes the root, "f" and "t" its children, and
    // then "c" and "h" both pass left of "m" and settle on the two sides of "f".
    for (int i = 0; i < 5; i++) s[i] = dbBuildSym(names[i]);
    ASSERT_EQ(dbfSymLeftSym(s[0]), s[1]);

    /* a subtree: the caller clears the parent's child field */
    dbdSym(s[1]);
    dbSym_fLeftSym[s[0]] = db0Sym;
    for (int i : {1, 3, 4}) EXPECT_FALSE(live(dbClassSym, s[i]));
    EXPECT_TRUE(live(dbClassSym, s[0]));
    EXPECT_TRUE(live(dbClassSym, s[2]));
    /* right subtree, then left, then the node: "f" is released last */
    EXPECT_EQ(dbMainBlock.SymFree, s[1]);
    // The free list runs from the latest release to the earliest: "f", then "c", then "h". Read
    // backwards, this is the order right subtree, left subtree, node.
    EXPECT_EQ(dbSym_nSym_[s[1]], s[3]);
    EXPECT_EQ(dbSym_nSym_[s[3]], s[4]);
    // Building an existing name returns its symbol, so this search from the root proves that the
    // tree still works after its left side has been cut off.
    EXPECT_EQ(dbBuildSym("t"), s[2]);
    EXPECT_STREQ(dbSymText(s[0]), "m");

    /* the whole tree */
    dbdSym(dbMainBlock.SymFirst);
    EXPECT_EQ(dbMainBlock.SymFirst, db0Sym);
    EXPECT_EQ(dbMainBlock.SymLast, db0Sym);
}

TEST_F(Classes, SymPoolCompactionKeepsNamesReadable)
{
    std::vector<std::string> texts;
    std::vector<uint32_t> syms;
    for (int i = 0; i < 40; i++) {
        // The factor scatters the numbers (0, 919, 838, 757 and so on), so the names do not arrive
        // in one sorted run. 7919 and 1000 have no common factor, so the 40 names are all
        // different.
        texts.push_back("name_" + std::to_string(i * 7919 % 1000));
        syms.push_back(dbBuildSym(texts.back().c_str()));
    }
    /* release one leaf subtree, then fill the pool past its room */
    uint32_t leaf = syms.back();
    ASSERT_EQ(dbfSymLeftSym(leaf), db0Sym);
    ASSERT_EQ(dbfSymRightSym(leaf), db0Sym);
    for (uint32_t p : syms) {
        if (dbSym_fLeftSym[p] == leaf) dbSym_fLeftSym[p] = db0Sym;
        if (dbSym_fRightSym[p] == leaf) dbSym_fRightSym[p] = db0Sym;
    }
    dbdSym(leaf);
    // Both vectors lose their last element together, because the final loop pairs symbols and
    // texts by index.
    syms.pop_back();
    texts.pop_back();
    uint32_t allocated = dbMainBlock.SymStringsAllocated;
    // The loop runs until the string pool has been enlarged, whatever its size at the start. The
    // number at the end keeps the names apart when the letters repeat: 0 and 26 both give thirty
    // times "a", followed by "0" and by "26".
    for (int i = 0; dbMainBlock.SymStringsAllocated == allocated; i++) {
        texts.push_back(std::string(30, 'a' + i % 26) + std::to_string(i));
        syms.push_back(dbBuildSym(texts.back().c_str()));
    }
    for (size_t i = 0; i < syms.size(); i++) {
        // The text check finds names whose pool position was not updated when the strings moved.
        // The lookup after it finds names that can no longer be reached in the tree, as it would
        // then make a new symbol with another id.
        EXPECT_EQ(dbSymText(syms[i]), texts[i]);
        EXPECT_EQ(dbBuildSym(texts[i].c_str()), syms[i]);
    }
}

/* ---- the module ---- */

TEST(ClassesClose, CloseReleasesEveryRecordOfTheModule)
{
    /* counted from a stopped chip database, whatever ran before */
    dbStop();
    // The memory count is taken before dbInit, so the comparison at the end covers what opening
    // the database takes as well as the records made below.
    uint32_t before = utMemCount();
    ASSERT_TRUE(dbInit(dictionaryFile));
    /* records and pools in many classes, with a hash table and symbols */
    for (int i = 0; i < 150; i++) {
        dbcNet();
        dbcMbund(3);
        dbcDriverTable(441);
        dbcVect(2);
        dbcCNDesc();
    }
    dbBuildSym("vcc");
    dbcString(12);
    uint32_t htbl = dbHtblCreate();
    for (uint32_t i = 0; i < 40; i++) {
        // A key is put together in a shared buffer: start it, add the parts, then enter it in the
        // table. Without the new start, the value would be added to the key of the round before.
        dbHtblStartKey();
        dbHtblAddKeyLong(i);
        dbHtblAddEntry(htbl, i);
    }
    dbHtblFreeKeyBuffer(); /* the key buffer is no record of the module */
    dbClose();
    EXPECT_EQ(dbMainBlock.Init, 0);
    EXPECT_EQ(dbMainBlock.NetUsed, 0u);
    EXPECT_EQ(dbNet_NameSym, nullptr);
    // dbClose gives up the records of its own module only. What the dbm, dd and edt modules hold
    // must be freed as well before the memory count can be back at its first value.
    dbmFreeAll();
    ddFreeAll();
    edtFreeAll();
    EXPECT_EQ(utMemCount(), before);
    /* closing again, unregistered, only clears the flag */
    dbClose();
    EXPECT_EQ(dbMainBlock.Init, 0);
}
