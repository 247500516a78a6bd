/*
** build_test.cpp -- the builders of the device model and of the design,
** timing and graphics records: names and id reuse, the table rules of
** master cells and packages, the family rules of clock network
** descriptions and gates, list orders (head insertion, chains, tails), the
** tie rules, the faults the builders refuse, a shift's bit list once its
** last bit is released, and builders handed a text that lies in the very
** pool their own interning grows.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

static const char *dictionaryFile = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

/*
** Each test opens module Main on the built dictionary with a part of the
** given family and a design whose supply nets exist.
*/
class Build : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(dictionaryFile));
        dbHtblInitKeyBuffer();
        dbPart = dbcPart();
        dbDesign = dbcDesign();
        dbsDesignoPart(dbDesign, dbPart);
        setFamily(KX_TARROX_2);
    }
    void TearDown() override
    {
        dbHtblFreeKeyBuffer();
        dbClose();
    }
    static void setFamily(uint32_t family) { dbsPartFamilyType(dbPart, family); }
    /* GND and VCC as the start-up makes them */
    static void buildSupplyNets(void)
    {
        dbsDesignNetGnd(dbDesign, dbBuildNet("GND"));
        dbsDesignNetVcc(dbDesign, dbBuildNet("VCC"));
    }
};

/* Runs the statement expecting an assertion failure; yields its expression. */
static std::string assertionOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const TestExit &e) {
        size_t colon = e.text.rfind(": ");
        return colon == std::string::npos ? e.text : e.text.substr(colon + 2);
    }
    return "<no exit>";
}

/* The texts of the symbol tree in order (left, node, right). */
static void inOrder(uint32_t sym, std::vector<std::string> &out)
{
    if (sym == db0Sym) return;
    inOrder(dbfSymLeftSym(sym), out);
    out.push_back(dbSymText(sym));
    inOrder(dbfSymRightSym(sym), out);
}

/* ------------------------------------------------------ names and ids */

TEST_F(Build, NamesAreInternedInTheSignedByteOrderOfTheTree)
{
    uint16_t mcell = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    uint16_t abc = dbBuildCell("abc", mcell, db0Vmcell, 0, 0, 0);
    uint16_t ABC = dbBuildCell("ABC", mcell, db0Vmcell, 0, 0, 0);
    uint16_t high = dbBuildCell("\x80x", mcell, db0Vmcell, 0, 0, 0);
    uint16_t again = dbBuildCell("abc", mcell, db0Vmcell, 0, 0, 0);
    EXPECT_NE(dbgCellNameSym(abc), dbgCellNameSym(ABC));
    EXPECT_EQ(dbgCellNameSym(again), dbgCellNameSym(abc));
    /* the master cell's name was the first: it is the root */
    EXPECT_EQ(dbMainBlock.SymFirst, dbgMcellNameSym(mcell));
    std::vector<std::string> order;
    inOrder(dbMainBlock.SymFirst, order);
    EXPECT_EQ(order, (std::vector<std::string>{"\x80x", "ABC", "LOGIC", "abc"}));
    EXPECT_EQ(dbfSymLeftSym(dbMainBlock.SymFirst), dbgCellNameSym(ABC));
    EXPECT_EQ(dbfSymLeftSym(dbgCellNameSym(ABC)), dbgCellNameSym(high));

    /* every String is a new record holding its copy */
    uint32_t s1 = dbBuildString("same");
    uint32_t s2 = dbBuildString("same");
    EXPECT_NE(s1, s2);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[s2]], "same");
    EXPECT_EQ(dbString_sVal_[s2], 5u);
}

TEST_F(Build, BuildersTakeReleasedIdsFirstUnlikeCreates)
{
    uint16_t mcell = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    dbBuildCell("c0", mcell, db0Vmcell, 0, 0, 0);
    uint16_t c1 = dbBuildCell("c1", mcell, db0Vmcell, 0, 0, 0);
    dbBuildCell("c2", mcell, db0Vmcell, 0, 0, 0);
    dbFreeCell(c1);
    EXPECT_EQ(dbBuildCell("c3", mcell, db0Vmcell, 0, 0, 0), c1);
    /* the reused record stands at the tail of the all-records list */
    EXPECT_EQ(dbMainBlock.CellLast, c1);
    dbFreeCell(c1);
    EXPECT_EQ(dbcCell(), 3u);

    /* classes without a free list take the next id */
    uint32_t p0 = dbBuildParcom("p0", 1.0, 2.0, 3.0);
    EXPECT_EQ(dbBuildParcom("p1", 1.0, 2.0, 3.0), p0 + 1);
    EXPECT_EQ(dbgParcomCapN(p0), 2.0);
}

/* ------------------------------------------- master cells and packages */

TEST_F(Build, MasterCellTypeComesFromTheTableOrAVouchedEmbeddedBlock)
{
    struct Case {
        const char *name;
        uint32_t fallback;
        uint32_t type;
    } cases[] = {
        {"bidir", 0, DB_MCELL_BIDIR},
        {"VBIDIR", 0, DB_MCELL_BIDIR},
        {"serdes4cell", 0, DB_MCELL_SERDES},
        {"LOGIC", 13, DB_MCELL_LOGIC},
        {"MYBLOCK", 13, DB_MCELL_ZEB},
    };
    for (const Case &c : cases) {
        uint16_t mcell = dbBuildMcell(c.name, 7, 9, 1, 0, 1, c.fallback);
        EXPECT_EQ(dbgMcellType(mcell), c.type) << c.name;
        EXPECT_EQ(dbfMcellMport(mcell), 7u);
        EXPECT_EQ(dbfMcellVmcell(mcell), 9u);
        EXPECT_EQ(dbgMcellIsIO(mcell), 1u);
        EXPECT_EQ(dbgMcellIsRam(mcell), 1u);
        EXPECT_EQ(dbgMcellFirstMportType(mcell), 0u);
    }
    EXPECT_UT_EXIT(dbBuildMcell("MYBLOCK", db0Mport, db0Vmcell, 0, 0, 0, 0),
                   "dbBuildMcell : Unknown mcell MYBLOCK encountered");
    EXPECT_UT_EXIT(dbBuildMcell("MYBLOCK", db0Mport, db0Vmcell, 0, 0, 0, DB_MCELL_LOGIC),
                   "dbBuildMcell : Unknown mcell MYBLOCK encountered");
}

TEST_F(Build, PackageTakesTypePinsAndGridFromTheTable)
{
    uint16_t p1 = dbBuildPin("1", db0Pin);
    uint16_t p2 = dbBuildPin("2", p1);
    uint16_t bg = dbBuildPack("BG484", p1);
    EXPECT_EQ(dbgPackType(bg), 21u);
    EXPECT_EQ(dbgPackNumPins(bg), 0u);
    EXPECT_EQ(dbgPackIsGrid(bg), 0u);
    EXPECT_EQ(dbfPackPin(bg), p1);
    EXPECT_EQ(dbnPackPin(p1), p2);
    /* pins are chained only: their package is the caller's */
    EXPECT_EQ(dboPackPin(p1), db0Pack);
    uint16_t pq = dbBuildPack("pq240", db0Pin);
    EXPECT_EQ(dbgPackType(pq), 20u);
    EXPECT_EQ(dbgPackNumPins(pq), 240u);
    EXPECT_EQ(dbgPackIsGrid(pq), 0u);
    EXPECT_EQ(dbgPackIsGrid(dbBuildPack("CG68", db0Pin)), 1u);

    uint32_t packs = dbMainBlock.PackUsed;
    EXPECT_UT_EXIT(dbBuildPack("XQ99", db0Pin), "dbBuildPack : Unknown pack XQ99 encountered");
    /* the record was complete when the program ended */
    ASSERT_EQ(dbMainBlock.PackUsed, packs + 1);
    EXPECT_STREQ(dbSymText(dbgPackNameSym((uint16_t)packs)), "XQ99");
}

TEST_F(Build, MasterPortsAndPortsKeepChainsTiesAndDefaults)
{
    buildSupplyNets();
    uint32_t vcc = dbgDesignNetVcc(dbDesign);
    uint16_t m1 = dbNewMport("A1", 397, 1, db0Net, db0Mport);
    uint16_t m2 = dbNewMport("QZ", 393, 2, vcc, m1);
    EXPECT_EQ(dbnMcellMport(m1), m2);
    EXPECT_EQ(dbnMcellMport(m2), db0Mport);
    EXPECT_EQ(dboMcellMport(m2), db0Mcell);
    EXPECT_EQ(dbgMportRoutable(m2), 1u);
    EXPECT_EQ(dbgMportDirection(m2), 2u);
    EXPECT_EQ(dbgMportSetupRise(m2), -1000.0f);
    EXPECT_EQ(dbgMportSetupFall(m2), -1000.0f);
    EXPECT_EQ(dbgMportHold(m2), -1000.0f);
    EXPECT_EQ(dbgMportCap(m2), 0.0f);

    uint16_t mcell = dbBuildMcell("LOGIC", m1, db0Vmcell, 0, 1, 0, 0);
    uint16_t plain = dbBuildCell("L1", mcell, db0Vmcell, 3, 4, 0);
    uint16_t pad = dbBuildCell("P17", mcell, db0Vmcell, 0, 0, 17);
    EXPECT_EQ(dbgCellPadNumber(plain), 0u);
    EXPECT_EQ(dbgCellIndex(plain), 0u);
    EXPECT_EQ(dbgCellPadNumber(pad), 17u);
    EXPECT_EQ(dbgCellIndex(pad), 17u);
    EXPECT_EQ(dbgCellX(plain), 3u);

    uint32_t first = dbBuildPort(plain, m1, db0Vmport);
    uint32_t second = dbBuildPort(plain, m2, db0Vmport);
    EXPECT_EQ(dbfCellPort(plain), second);
    EXPECT_EQ(dbnCellPort(second), first);
    EXPECT_EQ(dboCellPort(first), plain);
    EXPECT_EQ(dboNetPort(first), db0Net);
    /* the tie-off net is named but the port is not in its list */
    EXPECT_EQ(dboNetPort(second), vcc);
    EXPECT_EQ(dbfNetPort(vcc), db0Port);
}

/* -------------------------------------------------------- routing fabric */

TEST_F(Build, RoutingRecordsHeadTheirOwnersLists)
{
    uint16_t w1 = dbBuildMwire(0, 1.5f, 2.5f, db0Mwire);
    uint16_t w2 = dbBuildMwire(1, 1.0f, 1.0f, w1);
    EXPECT_EQ(dbnMbundMwire(w1), w2);
    EXPECT_EQ(dbSetMwireResCap(w2, 7.0f, 8.0f), w2);
    EXPECT_EQ(dbgMwireRes(w2), 7.0f);
    EXPECT_EQ(dbgMwireCap(w2), 8.0f);
    uint16_t mbund = dbBuildMbund("HB", DB_WIRE_HSHORT, 6, 3, w1, 4);
    EXPECT_EQ(dbgMbundsParcom_(mbund), 4u);
    EXPECT_EQ(dbgMbundMinOffsetVal(mbund), 65535u);
    EXPECT_EQ(dbxMbundParcom(mbund, 3), db0Parcom);
    EXPECT_EQ(dbfMbundMwire(mbund), w1);

    uint16_t chan = dbBuildChan(2, 2, 10, 20, 30);
    uint16_t c1 = dbBuildCorr(chan, DB_WIRE_HSHORT, 2);
    uint16_t c2 = dbBuildCorr(chan, DB_WIRE_HSHORT, 1);
    EXPECT_EQ(dbfChanCorr(chan), c2);
    EXPECT_EQ(dbnChanCorr(c2), c1);
    uint32_t b1 = dbBuildBund(chan, 0, mbund, 0);
    uint32_t b2 = dbBuildBund(chan, 1, mbund, 6);
    EXPECT_EQ(dbfChanBund(chan), b2);
    EXPECT_EQ(dboChanBund(b1), chan);
    EXPECT_EQ(dbgBundStartIndex(b1), 65535u);
    EXPECT_EQ(dbgBundStopIndex(b1), 65535u);
    EXPECT_EQ(dboCorrBund(b1), db0Corr);
    uint16_t t = dbBuildTrack(c1, 5);
    EXPECT_EQ(dbfCorrTrack(c1), t);
    EXPECT_EQ(dbgTrackChanOffsetVal(t), 5u);
    uint32_t wire1 = dbBuildWire(b1, w1);
    uint32_t wire2 = dbBuildWire(b1, w2);
    EXPECT_EQ(dbfBundWire(b1), wire2);
    EXPECT_EQ(dboMwireWire(wire1), w1);
    EXPECT_EQ(dboTrackWire(wire1), db0Track);

    uint32_t a = dbBuildAdj(b1, b2);
    EXPECT_EQ(dbfBundAdj(b1), a);
    EXPECT_TRUE(isBund2InAdjListOfBund1(b1, b2));
    EXPECT_FALSE(isBund2InAdjListOfBund1(b2, b1));
    EXPECT_EQ(assertionOf([&] { dbBuildAdj(b1, b2); }), "!isBund2InAdjListOfBund1(bund, adjBund)");

    uint32_t k = dbBuildConnection(wire1, wire2);
    EXPECT_EQ(dbfWireConnection(wire1), k);
    EXPECT_EQ(dboOtherWireConnection(k), wire2);
    EXPECT_EQ(assertionOf([&] { dbBuildConnection(wire1, wire2); }),
              "!dbtConnectionExists(dbqConnectionWireWire(wire1, wire2))");
}

TEST_F(Build, DriverKeepsTableNamesCutToTheirSlots)
{
    uint32_t parcom = dbBuildParcom("pc", 0.5, 0.25, 10.0);
    std::string longName(600, 'd');
    uint32_t driver = dbBuildDriver("drv", longName.c_str(), "ptable", parcom, parcom);
    EXPECT_EQ(dbgDriversDTblName_(driver), 512u);
    EXPECT_EQ(std::string(&dbDriverDTblNames[dbgDriverfxDTblName_(driver)]), longName.substr(0, 511));
    EXPECT_STREQ(&dbDriverPTblNames[dbgDriverfxPTblName_(driver)], "ptable");
    EXPECT_EQ(dbgDriverDCap(driver), parcom);
    EXPECT_EQ(dbgDriverRiseStrength(driver), 0.0);
}

TEST_F(Build, LinkTypeParametersAreStoredInArgumentOrder)
{
    uint16_t mlink = dbcMlink();
    dbSetMlinkParams1(mlink, 1, 2, 3, 4, 5, 6, 7, 8);
    dbSetMlinkParams2(mlink, 9, 10, 11, 12);
    dbSetMlinkParams3(mlink, 13, 14, 15, 16, 17, 0xFFFFFFF0u);
    uint32_t got[] = {dbgMlinkPres(mlink), dbgMlinkGuard(mlink), dbgMlinkVolt(mlink), dbgMlinkFitb1(mlink),
                      dbgMlinkFitm1(mlink), dbgMlinkLoc(mlink), dbgMlinkFitm2(mlink), dbgMlinkXsnum(mlink),
                      dbgMlinkXsabs(mlink), dbgMlinkXlnum(mlink), dbgMlinkYsnum(mlink), dbgMlinkYsabs(mlink),
                      dbgMlinkYlnum(mlink), dbgMlinkFitk1(mlink), dbgMlinkFitk2(mlink), dbgMlinkFitk3(mlink),
                      dbgMlinkFitk4(mlink), dbgMlinkPass(mlink)};
    for (uint32_t i = 0; i < 17; i++) EXPECT_EQ(got[i], i + 1) << i;
    EXPECT_EQ(got[17], 0xFFFFFFF0u);
}

/* ----------------------------------------------- clock network descriptions */

TEST_F(Build, ClockNetworkIndexesFollowTheFamily)
{
    const uint16_t N = 65535;
    struct Case {
        uint32_t family;
        uint16_t top, bot, odd, even, left, right;
        uint16_t wantBot, wantLeft, wantRight, wantBoundTop;
    } cases[] = {
        /* absent bottom and left: 25 - 3 and 2 - 4 wrapped */
        {KX_TARROX_3L, 3, N, 2, 10, N, N, 22, 65534, 2, N},
        {KX_TARROX_2, 3, 9, 6, 10, 1, N, 9, 1, 2, N},
        {KX_TARROX_4, 3, N, 5, 7, N, N, 42, 40, 10, N},
        {KX_TARROX_3H, 3, N, 5, 7, 4, 6, 42, 4, 6, N},
        {KX_ZEB, 3, N, 5, 7, N, N, N, 40, 10, N},
        /* family 7 has no left and right clock tracks: they stay 0 */
        {KX_TARROX_1, 3, N, 5, 7, 1, 1, 5, 0, 0, N},
        /* family 1 keeps every argument, the bounds too */
        {KX_ORLEND1, 3, N, 5, 7, N, 8, N, N, 8, 11},
    };
    uint16_t mcell = dbBuildMcell("CLOCK", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t clk = dbBuildCell("CLK", mcell, db0Vmcell, 0, 0, 1);
    uint16_t mux = dbBuildCell("MUX", mcell, db0Vmcell, 0, 0, 2);
    for (const Case &c : cases) {
        setFamily(c.family);
        uint32_t desc = dbBuildCNDesc(clk, mux, mux, 44, c.top, c.bot, c.odd, c.even, c.left, c.right,
                                      11, 12, 13, 14);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(dbfCellCNDesc(clk), desc);
        EXPECT_EQ(dboICellCNDesc(desc), clk);
        EXPECT_EQ(dboMuxCellCNDesc(desc), mux);
        EXPECT_EQ(dbfCNDescHSCKWire(desc), 44u);
        EXPECT_EQ(dbgCNDescHSHIFTTrackIndexTop(desc), c.top);
        EXPECT_EQ(dbgCNDescHSHIFTTrackIndexBot(desc), c.wantBot);
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexLeft(desc), c.wantLeft);
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexRight(desc), c.wantRight);
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexOdd(desc), c.odd);
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexEven(desc), c.even);
        EXPECT_EQ(dbgCNDescBoundIndexTop(desc), c.wantBoundTop);
        EXPECT_EQ(dbgCNDescBoundIndexRight(desc), c.family == KX_ORLEND1 ? 14u : 65535u);
        EXPECT_EQ(dboSecondPortCNDesc(desc), db0Port);
    }
    setFamily(0);
    EXPECT_UT_EXIT(dbBuildCNDesc(clk, mux, mux, 44, 3, N, 5, 7, N, N, 0, 0, 0, 0),
                   "dbBuildCNDesc: Unknown Family\n");
}

/* ------------------------------------------------ gate types and gates */

TEST_F(Build, GateTermsReadInTerminalBuildOrder)
{
    buildSupplyNets();
    uint32_t gnd = dbgDesignNetGnd(dbDesign);
    uint16_t mcell = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    uint16_t mgate = dbBuildMgate("AND2", mcell);
    uint16_t t1 = dbBuildMterm("T1", mgate, db0Net);
    uint16_t t2 = dbBuildMterm("GND", mgate, gnd);
    uint16_t t3 = dbBuildMterm("T3", mgate, db0Net);
    EXPECT_EQ(dbfMgateMterm(mgate), t3);
    EXPECT_EQ(dboMgateMterm(t1), mgate);

    uint16_t gate = dbBuildGate("g1", mgate);
    std::vector<uint16_t> mterms;
    for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
        mterms.push_back(dboMtermTerm(term));
        EXPECT_EQ(dboGateTerm(term), gate);
    }
    EXPECT_EQ(mterms, (std::vector<uint16_t>{t1, t2, t3}));
    /* the tied terminal's term names GND without joining its term list */
    uint32_t tied = dbnGateTerm(dbfGateTerm(gate));
    EXPECT_EQ(dboNetTerm(tied), gnd);
    EXPECT_EQ(dbfNetTerm(gnd), db0Term);
    EXPECT_EQ(dbgSymGate(dbgGateNameSym(gate)), gate);
    EXPECT_EQ(dbgGateUsed(gate), 1u);
    EXPECT_EQ(dboMgateGate(gate), mgate);
}

TEST_F(Build, TerminalsTiedToASupplyAreKnownByTheNet)
{
    uint16_t mcell = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    uint16_t mgate = dbBuildMgate("BUF", mcell);
    /* while the supply nets are missing a terminal of no net keeps its name */
    uint16_t early = dbBuildMterm("A", mgate, db0Net);
    EXPECT_STREQ(dbSymText(dbgMtermNameSym(early)), "A");
    buildSupplyNets();
    uint32_t vcc = dbgDesignNetVcc(dbDesign);
    uint16_t tied = dbBuildMterm("VCC", mgate, vcc);
    EXPECT_EQ(dboUNetMterm(tied), vcc);
    EXPECT_EQ(dbgMtermNameSym(tied), db0Sym);
    uint32_t other = dbBuildNet("n1");
    uint16_t named = dbBuildMterm("B", mgate, other);
    EXPECT_EQ(dboUNetMterm(named), db0Net);
    EXPECT_STREQ(dbSymText(dbgMtermNameSym(named)), "B");

    uint16_t sugg1 = dbBuildSugg(named, 3);
    uint16_t sugg2 = dbBuildSugg(named, 4);
    EXPECT_EQ(dbfMtermSugg(named), sugg2);
    EXPECT_EQ(dbnMtermSugg(sugg2), sugg1);
    EXPECT_EQ(dboMportSugg(sugg1), 3u);
}

TEST_F(Build, BidirectionalGatesOfTheFirstFamilyGetLvttl)
{
    struct Case {
        const char *master;
        uint32_t family;
        uint32_t standard;
    } cases[] = {
        {"BIDIR", KX_ORLEND1, DB_IO_LVTTL},
        {"BIDIR", KX_TARROX_3L, 0},
        {"INPUT", KX_ORLEND1, 0},
    };
    for (const Case &c : cases) {
        setFamily(c.family);
        uint16_t mgate = dbBuildMgate("IO", dbBuildMcell(c.master, db0Mport, db0Vmcell, 1, 0, 0, 0));
        EXPECT_EQ(dbgGateStandard(dbBuildGate("io", mgate)), c.standard) << c.master << " " << c.family;
    }
}

TEST_F(Build, NetsComeWithTheirOwnSignal)
{
    uint32_t net = dbBuildNet("n");
    uint32_t signal = dboSignalNet(net);
    ASSERT_NE(signal, db0Signal);
    EXPECT_EQ(dbfSignalNet(signal), net);
    EXPECT_EQ(dbgNetFanoutLimit(net), 16u);
    EXPECT_EQ(dbgSymNet(dbgNetNameSym(net)), net);
    /* a later net of the same name takes the name's reference */
    uint32_t again = dbBuildNet("n");
    EXPECT_EQ(dbgSymNet(dbgNetNameSym(net)), again);
    EXPECT_NE(dboSignalNet(again), signal);
}

/* ------------------------------------------------------ routes and links */

/* Two wires in one bundle of a fresh channel. */
static void twoWires(uint32_t *bund, uint32_t *wire1, uint32_t *wire2)
{
    uint16_t mwire = dbBuildMwire(0, 0.0f, 0.0f, db0Mwire);
    uint16_t mbund = dbBuildMbund("B", DB_WIRE_HSHORT, 4, 0, mwire, 0);
    *bund = dbBuildBund(dbBuildChan(0, 2, 0, 0, 10), 0, mbund, 0);
    *wire1 = dbBuildWire(*bund, mwire);
    *wire2 = dbBuildWire(*bund, mwire);
}

TEST_F(Build, RoutesBelongToTheirWireBundleAndNet)
{
    uint32_t bund, wire1, wire2;
    twoWires(&bund, &wire1, &wire2);
    uint32_t net = dbBuildNet("n");
    uint32_t free = dbBuildRoute(db0Net, wire1);
    uint32_t routed = dbBuildRoute(net, wire2);
    EXPECT_EQ(dbfBundRoute(bund), routed);
    EXPECT_EQ(dbnBundRoute(routed), free);
    EXPECT_EQ(dboNetRoute(free), db0Net);
    EXPECT_EQ(dbfNetRoute(net), routed);
    EXPECT_EQ(dbnNetRoute(routed), db0Route);
    EXPECT_EQ(dbfWireRoute(wire1), free);
    EXPECT_EQ(dboWireRoute(free), wire1);
    EXPECT_UT_EXIT(dbBuildRoute(net, wire1), "dbBuildRoute: Wire already has route");
}

TEST_F(Build, LinksHangInTheListsOfTheirFamily)
{
    uint32_t bund, wire1, wire2;
    twoWires(&bund, &wire1, &wire2);
    uint32_t r1 = dbBuildRoute(db0Net, wire1);
    uint32_t r2 = dbBuildRoute(db0Net, wire2);

    uint32_t link = dbBuildLink(r1, r2);
    EXPECT_EQ(dbfRouteChild1Link(r1), link);
    EXPECT_EQ(dbfRouteChild2Link(r2), link);
    EXPECT_EQ(dbfRouteChild1Link(r2), db0Link);
    EXPECT_EQ(dboParent1RouteChild1Link(link), r1);
    EXPECT_EQ(dboParent2RouteChild2Link(link), r2);

    /* family 7: both routes head their child-1 list with the new link; the
       second route's chain goes on through the child-2 next field */
    setFamily(KX_TARROX_1);
    uint32_t older = dbBuildLink(r2, r1);
    uint32_t mixed = dbBuildLink(r1, r2);
    EXPECT_EQ(dbfRouteChild1Link(r1), mixed);
    EXPECT_EQ(dbfRouteChild1Link(r2), mixed);
    EXPECT_EQ(dbnRouteChild1Link(mixed), older);  /* r1's list */
    EXPECT_EQ(dbnRouteChild2Link(mixed), older);  /* r2's list */
    EXPECT_EQ(dboParent1RouteChild1Link(older), r2);
    EXPECT_EQ(dbnRouteChild1Link(older), db0Link); /* r2's list ends */
    EXPECT_EQ(dbnRouteChild2Link(older), link);    /* r1's list: the first link */
}

TEST_F(Build, AttributesSplitAtTheFirstEquals)
{
    uint16_t attr = dbBuildAttr("speed=fast=1");
    EXPECT_STREQ(dbSymText(dbgAttrName(attr)), "speed");
    EXPECT_STREQ(dbSymText(dbgAttrValue(attr)), "fast=1");
    uint16_t empty = dbBuildAttr("flag=");
    EXPECT_EQ(dbgAttrValue(empty), dbBuildSym(""));
    EXPECT_EQ(dboCellAttr(empty), db0Cell);
    uint32_t attrs = dbMainBlock.AttrUsed;
    EXPECT_EQ(dbBuildAttr("no value"), db0Attr);
    EXPECT_EQ(dbMainBlock.AttrUsed, attrs);
    /* a text beyond the buffer is cut, never written past it */
    std::string longText = std::string(600, 'k') + "=v";
    EXPECT_EQ(dbBuildAttr(longText.c_str()), db0Attr);
    std::string cutValue = "k=" + std::string(600, 'v');
    uint16_t cut = dbBuildAttr(cutValue.c_str());
    EXPECT_EQ(std::string(dbSymText(dbgAttrValue(cut))).size(), 509u);
}

/* ------------------------------------------------------- blocks and timing */

TEST_F(Build, BlocksAndTrailsLinkToTheirMasters)
{
    uint16_t start = dbNewMport("A1", 397, 1, db0Net, db0Mport);
    uint16_t stop = dbNewMport("QZ", 393, 2, db0Net, start);
    uint16_t mcell = dbBuildMcell("LOGIC", start, db0Vmcell, 0, 1, 0, 0);

    uint16_t block = dbBuildBlock(mcell, 0x21);
    uint32_t b1 = dbBuildBort(block, start);
    uint32_t b2 = dbBuildBort(block, stop);
    EXPECT_EQ(dbfBlockBort(block), b2);
    EXPECT_EQ(dbnBlockBort(b2), b1);
    EXPECT_EQ(dboBlockBort(b1), block);
    EXPECT_EQ(dboTermBort(b1), db0Term);
    EXPECT_EQ(dbgBlockUsage(block), 0x21u);

    uint32_t plain = dbBuildTrail(start, stop, 1, 0.5f, 0.75f);
    uint32_t setup = dbBuildSetupTrail(stop, start, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
    EXPECT_EQ(dbfMportStartTrail(start), plain);
    EXPECT_EQ(dbfMportStopTrail(start), setup);
    EXPECT_EQ(dboStartMportStartTrail(setup), stop);
    EXPECT_EQ(dbgTrailUnate(setup), 3u);
    EXPECT_EQ(dbgTrailHold(setup), 5.0f);
    /* the breaks go to the start master port, not the trail */
    EXPECT_EQ(dbgMportRiseBreak(stop), 3.0f);
    EXPECT_EQ(dbgMportFallBreak(stop), 4.0f);
    EXPECT_EQ(dbgMportRiseBreak(start), 0.0f);

    struct Case {
        uint8_t selector;
        float rise, fall, hold;
    } cases[] = {{1, 1, 0, 0}, {2, 0, 2, 0}, {3, 0, 0, 3}, {4, 0, 0, 0}};
    for (const Case &c : cases) {
        uint32_t check = dbBuildCheckTrail(start, stop, 1.0f, 2.0f, 3.0f, c.selector);
        EXPECT_EQ(dbgTrailUnate(check), 3u);
        EXPECT_EQ(dbgTrailSetupRise(check), c.rise) << (int)c.selector;
        EXPECT_EQ(dbgTrailSetupFall(check), c.fall) << (int)c.selector;
        EXPECT_EQ(dbgTrailHold(check), c.hold) << (int)c.selector;
    }

    uint32_t grp = dbBuildModeGrp("mode", "vec", 2, mcell);
    EXPECT_EQ(dbfMcellModeGrp(mcell), grp);
    EXPECT_STREQ(dbSymText(dbgModeGrpVectorNameSym(grp)), "vec");
    uint16_t grade = dbBuildGrade("-1", 0.5f, 1.0f, 1.5f, "fast");
    EXPECT_STREQ(dbSymText(dbgGradeStrSym(grade)), "-1");
    EXPECT_STREQ(dbSymText(dbgGradeDescSym(grade)), "fast");
}

TEST_F(Build, PanesAndShiftBitsKeepTheirOrders)
{
    uint16_t path = dbcPath();
    EXPECT_EQ(dbqPathLastPane(path), db0Pane);
    uint32_t net = dbBuildNet("n");
    uint16_t p1 = dbBuildPane(net, path, 1, 0.5f);
    EXPECT_EQ(dbfPathPane(path), p1);
    uint16_t p2 = dbBuildPane(net, path, 0, 0.25f);
    EXPECT_EQ(dbnPathPane(p1), p2);
    EXPECT_EQ(dbqPathLastPane(path), p2);
    EXPECT_EQ(dbfNetPane(net), p2);
    EXPECT_EQ(dbnNetPane(p2), p1);
    EXPECT_EQ(dboPathPane(p2), path);

    uint16_t chan = dbBuildChan(0, 1, 0, 0, 10);
    uint16_t shift = dbBuildShift(chan, 1, 2, 3);
    EXPECT_EQ(dbfShiftSbit(shift), db0Sbit);
    std::vector<uint16_t> built;
    for (uint16_t type = 1; type <= 3; type++) built.push_back(dbBuildSbit(type, shift, 40u + type, chan));
    std::vector<uint16_t> order;
    for (uint16_t b = dbfShiftSbit(shift); b != db0Sbit; b = dbnShiftSbit(b)) order.push_back(b);
    EXPECT_EQ(order, built);
    EXPECT_EQ(dbgShiftLastSbit(shift), built[2]);
    EXPECT_EQ(dbfSbitWire(built[1]), 42u);
    EXPECT_EQ(dboShiftSbit(built[1]), shift);
}

/* The shift's bits from fSbit, at most a bound more than were built. */
static std::vector<uint16_t> shiftBits(uint16_t shift, size_t bound)
{
    std::vector<uint16_t> bits;
    for (uint16_t b = dbfShiftSbit(shift); b != db0Sbit && bits.size() <= bound; b = dbnShiftSbit(b))
        bits.push_back(b);
    return bits;
}

/*
** Releasing a bit leaves LastSbit naming it; the next bit takes that very id
** from the free list, or another freed one.  It must still land at the tail
** of the list, and never point at itself.
*/
TEST_F(Build, BitAfterAReleasedLastBitJoinsTheList)
{
    uint16_t chan = dbBuildChan(0, 1, 0, 0, 10);
    struct Case {
        const char *what;
        int built;    /* bits built before the release */
        int released; /* index of the released bit */
        bool other;   /* a bit of another shift is released after it */
    } cases[] = {
        {"last of two released", 2, 1, false},
        {"only bit released", 1, 0, false},
        {"middle of three released", 3, 1, false},
        {"last released, another id reused", 2, 1, true},
    };
    for (const Case &c : cases) {
        uint16_t shift = dbBuildShift(chan, 1, 2, 3);
        std::vector<uint16_t> bits;
        for (int i = 0; i < c.built; i++) bits.push_back(dbBuildSbit(1, shift, db0Wire, chan));
        uint16_t gone = bits[c.released];
        uint16_t otherBit = c.other ? dbBuildSbit(1, dbBuildShift(chan, 1, 2, 3), db0Wire, chan) : db0Sbit;
        dbdSbit(gone);
        if (c.other) dbdSbit(otherBit);
        bits.erase(bits.begin() + c.released);

        uint16_t added = dbBuildSbit(2, shift, db0Wire, chan);
        bits.push_back(added);
        EXPECT_NE(dbnShiftSbit(added), added) << c.what;
        EXPECT_EQ(shiftBits(shift, bits.size()), bits) << c.what;
        EXPECT_EQ(dbgShiftLastSbit(shift), added) << c.what;
        EXPECT_EQ(dboShiftSbit(added), shift) << c.what;
    }
}

/* -------------------------------------------------------- netlist records */

TEST_F(Build, NetlistPortsKeepCreationOrderAndOutputsFirst)
{
    uint16_t block = dbcNLBlock();
    uint16_t in = dbcMNLPort();
    uint16_t out = dbcMNLPort();
    dbsMNLPortDirection(in, 1);
    dbsMNLPortDirection(out, 2);
    dbiNLBlockMNLPort(block, in);
    dbiNLBlockMNLPort(block, out);
    uint16_t outMport = dbNewMport("OZ", 395, 2, db0Net, db0Mport);
    uint32_t inst = dbcNLInst();
    uint32_t nlNet = dbcNLNet();

    uint32_t a = dbBuildNLPort(in, inst, nlNet, db0Mport);
    uint32_t b = dbBuildNLPort(out, inst, db0NLNet, db0Mport);
    uint32_t c = dbBuildNLPort(in, inst, nlNet, outMport); /* output only on primitives 26, 27 */
    dbsNLBlockPrimType(block, 27);
    uint32_t d = dbBuildNLPort(in, inst, db0NLNet, outMport);
    std::vector<uint32_t> ports, outs;
    for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p)) ports.push_back(p);
    for (uint32_t p = dbfNLInstOutNLPort(inst); p != db0NLPort; p = dbnNLInstOutNLPort(p)) outs.push_back(p);
    EXPECT_EQ(ports, (std::vector<uint32_t>{a, b, c, d}));
    EXPECT_EQ(outs, (std::vector<uint32_t>{d, b}));
    EXPECT_EQ(dbfNLNetNLPort(nlNet), c);
    EXPECT_EQ(dboNLNetNLPort(b), db0NLNet);
    EXPECT_EQ(dbgNLPortMport(c), outMport);

    EXPECT_EQ(assertionOf([&] { dbBuildNLPort(db0MNLPort, inst, db0NLNet, db0Mport); }),
              "dbtMNLPortExists(mprimport)");
}

TEST_F(Build, NetlistNetsAreFoundByNetlistAndLoweredName)
{
    uint16_t netlist = dbcNetlist();
    uint32_t signal = dboSignalNet(dbBuildNet("n"));
    EXPECT_UT_ERROR(dbBuildNLNet("Data", netlist, signal), "dbBuildNLNet: no netlist-net name table");
    EXPECT_EQ(dbMainBlock.NLNetUsed, 0u);

    dbNLNetNameHtbl = dbHtblCreate();
    uint32_t net = dbBuildNLNet("Data", netlist, signal);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[dbgNLNetNameStr(net)]], "Data");
    EXPECT_EQ(dbfNetlistNLNet(netlist), net);
    EXPECT_EQ(dbfSignalNLNet(signal), net);
    EXPECT_EQ(dboSignalNLNet(net), signal);
    dbHtblStartKey();
    dbHtblAddKeyLong(netlist);
    dbHtblAddKeyString("data");
    EXPECT_EQ(dbHtblFindData(dbNLNetNameHtbl), net);
    dbHtblStartKey();
    dbHtblAddKeyLong(netlist + 1);
    dbHtblAddKeyString("data");
    EXPECT_EQ(dbHtblFindData(dbNLNetNameHtbl), dbHtblNone);
}

/* ------------------------------------------------- firm embedded blocks */

TEST_F(Build, BlockNetsGetAPortOfTheirNet)
{
    uint16_t logic = dbBuildMcell("LOGIC", db0Mport, db0Vmcell, 0, 1, 0, 0);
    uint16_t io = dbBuildMcell("BIDIR", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t logicCell = dbBuildCell("L", logic, db0Vmcell, 0, 0, 0);
    uint16_t ioCell1 = dbBuildCell("P1", io, db0Vmcell, 0, 0, 1);
    uint16_t ioCell2 = dbBuildCell("P2", io, db0Vmcell, 0, 0, 2);
    uint32_t net = dbBuildNet("n");
    uint16_t mport = dbNewMport("IP", 457, 3, db0Net, db0Mport);
    auto portOn = [&](uint16_t cell) {
        uint32_t port = dbBuildPort(cell, mport, db0Vmport);
        dbiNetPort(net, port);
        return port;
    };
    /* not in design mode every cell has BlankZone 0 = the firm-block state:
       mark the cells that may be chosen */
    uint32_t onIo1 = portOn(ioCell1);
    uint32_t onIo2 = portOn(ioCell2);
    dbsCellBlankZone(ioCell1, 1);
    dbsCellBlankZone(ioCell2, 1);
    EXPECT_EQ(dbqNetZebPort(net), onIo1); /* the list reads onIo2, onIo1: the last IO port */
    uint32_t onLogic = portOn(logicCell);
    EXPECT_EQ(dbqNetZebPort(net), onIo1); /* its cell is skipped */
    dbsCellBlankZone(logicCell, 1);
    EXPECT_EQ(dbqNetZebPort(net), onLogic);

    uint32_t zebNet = dbBuildZebNet(net, "zn");
    EXPECT_EQ(dbfNetZebNet(net), zebNet);
    uint32_t lone = dbBuildZebNet(db0Net, "lone");
    EXPECT_EQ(dboNetZebNet(lone), db0Net);
    uint16_t zp = dbBuildZebNetPort(zebNet, onIo2);
    ASSERT_NE(zp, db0ZebPort);
    EXPECT_EQ(dboPortZebPort(zp), onIo2);
    EXPECT_EQ(dbfZebNetZebPort(zebNet), zp);
    EXPECT_EQ(dboFirmZebZebPort(zp), db0FirmZeb);
    /* kept while its port lies on the net */
    EXPECT_EQ(dbBuildZebNetPort(zebNet, onLogic), zp);
    /* replaced once the port left the net; a preferred port off the net is
       passed over for the choice */
    dbrNetPort(net, onIo2);
    dbPort_oNet[onIo2] = db0Net;
    uint16_t again = dbBuildZebNetPort(zebNet, onIo2);
    EXPECT_EQ(dboPortZebPort(again), onLogic);
    EXPECT_EQ(dbfZebNetZebPort(zebNet), again);

    dbsZebNetUnconnected(zebNet, 1);
    EXPECT_EQ(dbBuildZebNetPort(zebNet, onLogic), db0ZebPort);

    uint32_t zeb = dbBuildFirmZeb("core");
    uint16_t member = dbBuildZebPort(zeb, onLogic);
    EXPECT_EQ(dbfFirmZebZebPort(zeb), member);
    EXPECT_EQ(dboFirmZebZebPort(member), zeb);
}

/* -------------------------------------------------------------- graphics */

TEST_F(Build, SymbolViewsChainAfterTheirPredecessor)
{
    uint16_t p1 = dbBuildVmport(1, 2, db0Vmport);
    uint16_t p2 = dbBuildVmport(3, 4, p1);
    uint16_t v1 = dbBuildVmcell(0, 10, -20, 90, 1, p1, 7, db0Vmcell);
    uint16_t v2 = dbBuildVmcell(1, 5, 5, 0, 0, db0Vmport, db0Vmfrag, v1);
    EXPECT_EQ(dbnVmcellVmport(p1), p2);
    EXPECT_EQ(dbnMcellVmcell(v1), v2);
    EXPECT_EQ(dbnMcellVmcell(v2), db0Vmcell);
    EXPECT_EQ(dboMcellVmcell(v1), db0Mcell);
    EXPECT_EQ(dbgVmcellHeight(v1), -20);
    EXPECT_EQ(dbfVmcellVmport(v1), p1);
    EXPECT_EQ(dbfVmcellVmfrag(v1), 7u);

    uint32_t seg = dbBuildVmseg(3);
    EXPECT_EQ(dbgVmsegLine(seg), db0Line);
    uint32_t frag = dbBuildVmfrag("body", -1, 2, 5, seg);
    EXPECT_EQ(dbfVmfragVmseg(frag), seg);
    uint32_t text = dbBuildText("Q", 8, -3, 4, 1, 2);
    EXPECT_STREQ(dbSymText(dbgTextStringSym(text)), "Q");
    EXPECT_EQ(dbgTextX(text), -3);
    uint32_t arc = dbBuildArc(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(dbgArcStartY(arc), 6);
    EXPECT_EQ(dbgArcEndX(arc), 7);
}

/* ------------------------------------------ texts in the pool they grow */

/* Module Main opened on the dictionary, no part and no design. */
class BuildPoolText : public DbFixture {
protected:
    void TearDown() override { dbClose(); }
};

/*
** The first text of a pool sits where a released block's bookkeeping goes;
** a build with moving pools always moves the pool and, under the address
** sanitizer, sees any read of the old block.
*/
TEST_F(BuildPoolText, StringCopiesATextOfItsOwnPoolWhileThePoolGrows)
{
    const char *stamp = "stamp-of-the-first-record";
    uint32_t first = dbBuildString(stamp);
    ASSERT_EQ(dbString_fxVal_[first], 0u);
    fxGrowPoolOnNextIntern(FX_STRING_POOL, strlen(stamp));
    uint32_t room = dbMainBlock.StringValsAllocated;
    uint32_t copy = dbBuildString(&dbStringVals[dbString_fxVal_[first]]);
    ASSERT_GT(dbMainBlock.StringValsAllocated, room);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[copy]], stamp);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[first]], stamp);
}

/*
** A master-cell or package name that is the tail of an interned name: its
** Sym is new and grows the pool, and the type lookup and the exit text still
** read the name.  Each case starts on an empty pool, its host name first.
*/
TEST_F(BuildPoolText, MasterCellAndPackageNamesSurviveTheSymPoolGrowing)
{
    struct Case {
        const char *host; /* the name is this text without its first byte */
        bool isPack;
        uint32_t type;   /* 0: the builder ends the program */
        const char *exit;
    } cases[] = {
        {"xLOGIC", false, 1, nullptr},
        {"xMYBLOCK", false, 0, "dbBuildMcell : Unknown mcell MYBLOCK encountered"},
        {"xCG68", true, 3, nullptr},
        {"xXQ99", true, 0, "dbBuildPack : Unknown pack XQ99 encountered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        dbClose();
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        uint32_t host = dbBuildSym(c.host);
        ASSERT_EQ(dbSym_fxString_[host], 0u);
        fxGrowPoolOnNextIntern(FX_SYM_POOL, strlen(c.host + 1));
        const char *name = dbSymText(host) + 1;
        auto build = [&]() -> uint32_t {
            if (c.isPack) return dbgPackType(dbBuildPack(name, db0Pin));
            return dbgMcellType(dbBuildMcell(name, db0Mport, db0Vmcell, 0, 1, 0, 0));
        };
        if (c.exit) {
            EXPECT_UT_EXIT(build(), c.exit);
        } else {
            EXPECT_EQ(build(), c.type);
        }
    }
}

/*
** The second name of a mode group or a grade is the text of an interned
** name, while the first name is new and grows the Sym pool (moving it); the
** netlist net's name is the text of a String while its own String grows the
** String pool.  Each builder must still read the text it was given.  The
** host text sits at the start of its pool, where a released block is
** overwritten first.
*/
TEST_F(Build, SecondNamesSurviveThePoolGrowing)
{
    const char *host = "vector-name-in-the-pool";
    struct Case {
        const char *what;
        std::string (*build)(const char *text); /* the text the record holds */
    } cases[] = {
        {"mode group vector name",
         [](const char *text) {
             uint16_t mcell = dbcMcell();
             return std::string(dbSymText(dbgModeGrpVectorNameSym(dbBuildModeGrp("fresh-group", text, 1, mcell))));
         }},
        {"grade description",
         [](const char *text) {
             return std::string(dbSymText(dbgGradeDescSym(dbBuildGrade("fresh-grade", 1, 2, 3, text))));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbClose();
        ASSERT_TRUE(dbInit(dictionaryFile));
        uint32_t sym = dbBuildSym(host);
        ASSERT_EQ(dbSym_fxString_[sym], 0u);
        fxGrowPoolOnNextIntern(FX_SYM_POOL, strlen("fresh-group"));
        uint32_t allocated = dbMainBlock.SymStringsAllocated;
        EXPECT_EQ(c.build(dbSymText(sym)), host);
        EXPECT_GT(dbMainBlock.SymStringsAllocated, allocated); /* the pool did grow */
    }

    /* the netlist net: its name is read for the name table after its String */
    dbClose();
    ASSERT_TRUE(dbInit(dictionaryFile));
    dbHtblInitKeyBuffer();
    uint32_t string = dbBuildString("Net-Name-In-The-Pool");
    ASSERT_EQ(dbString_fxVal_[string], 0u);
    fxGrowPoolOnNextIntern(FX_STRING_POOL, strlen("Net-Name-In-The-Pool"));
    uint16_t netlist = dbcNetlist();
    uint32_t signal = dbcSignal();
    dbNLNetNameHtbl = dbHtblCreate();
    uint32_t stringsAllocated = dbMainBlock.StringValsAllocated;
    uint32_t net = dbBuildNLNet(&dbStringVals[dbString_fxVal_[string]], netlist, signal);
    EXPECT_GT(dbMainBlock.StringValsAllocated, stringsAllocated);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[dbgNLNetNameStr(net)]], "Net-Name-In-The-Pool");
    dbHtblStartKey();
    dbHtblAddKeyLong(netlist);
    dbHtblAddKeyString("net-name-in-the-pool");
    EXPECT_EQ(dbHtblFindData(dbNLNetNameHtbl), net);
}
