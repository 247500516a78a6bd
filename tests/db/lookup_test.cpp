/*
** lookup_test.cpp -- finding records by name and by key on a small
** hand-built database.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "testsupport.h"

// Checks name and key queries against records that the tests build by hand, so each expected
// answer is a known id and a miss shows as the null id of the record type, or 0 for a site number.
// The fixture opens the database and sets up the shared key buffer before records or hash keys are
// made. Small helpers then add named nets, named cells and a current part, and the tests link
// further records by hand. Several queries depend on globals such as dbPart, dbDesign and the name
// tables, so these are set before the query, and some tests change them midway to show the answer
// switch.
class Lookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
        dbHtblInitKeyBuffer();
    }
    void TearDown() override { dbHtblFreeKeyBuffer(); }
};

// Links both ways: the net holds its symbol and the symbol points back at the net. A lookup that
// starts from the name's symbol needs the second link.
static uint32_t namedNet(const char *name)
{
    uint32_t net = dbcNet();
    uint32_t sym = dbBuildSym(name);
    dbsNetNameSym(net, sym);
    dbsSymNet(sym, net);
    return net;
}

// Sets only the link from cell to symbol. Without a cell name table the tests still find such a
// cell, so no link back is needed.
static uint16_t namedCell(const char *name)
{
    uint16_t cell = dbcCell();
    dbsCellNameSym(cell, dbBuildSym(name));
    return cell;
}

// Replaces the global dbPart. Both arguments matter to the queries: the part name decides which
// renamed cells are accepted, the family type which site names are.
static void makePart(const char *name, uint32_t familyType)
{
    dbPart = dbcPart();
    dbsPartNameSym(dbPart, dbBuildSym(name));
    dbsPartFamilyType(dbPart, familyType);
}

TEST_F(Lookup, SymbolTreeIsExact)
{
    // The names are interned so that later ones sort on both sides of "m", and "Abc" and "abc"
    // differ only in case, so they must get separate symbols.
    uint32_t m = dbBuildSym("m"), a = dbBuildSym("Abc"), z = dbBuildSym("zz"), b = dbBuildSym("abc");
    EXPECT_EQ(dbqSymName("m"), m);
    EXPECT_EQ(dbqSymName("Abc"), a);
    EXPECT_EQ(dbqSymName("abc"), b);
    EXPECT_EQ(dbqSymName("zz"), z);
    // Three near misses: another case of a stored name, a prefix of "zz" and an extension of it.
    // None may match.
    EXPECT_EQ(dbqSymName("ABC"), db0Sym);
    EXPECT_EQ(dbqSymName("z"), db0Sym);
    EXPECT_EQ(dbqSymName("zzz"), db0Sym);
}

TEST_F(Lookup, SupplyNetsOnlyUnderTheirFixedNames)
{
    /* no design yet: the supply names find nothing */
    EXPECT_EQ(dbqNetName("VCC"), db0Net);
    uint16_t design = dbcDesign();
    uint32_t vcc = namedNet("VCC_NET"), gnd = namedNet("GND_NET"), data = namedNet("data");
    dbsDesignNetVcc(design, vcc);
    dbsDesignNetGnd(design, gnd);
    // The supply nets answer to the fixed names VCC and GND in either case, although their own
    // symbols read VCC_NET and GND_NET. Asking by those symbols finds nothing, even though the
    // symbols do point at the nets.
    EXPECT_EQ(dbqNetName("vcc"), vcc);
    EXPECT_EQ(dbqNetName("Gnd"), gnd);
    EXPECT_EQ(dbqNetName("VCC_NET"), db0Net);
    EXPECT_EQ(dbqNetName("GND_NET"), db0Net);
    EXPECT_EQ(dbqNetName("data"), data);
    EXPECT_EQ(dbqNetName("DATA"), db0Net); /* exact through the tree */
    EXPECT_EQ(dbqNetName("nothing"), db0Net);
    dbBuildSym("bare"); /* a symbol no net bears */
    EXPECT_EQ(dbqNetName("bare"), db0Net);

    // Only the net's side of this second name is set, with no link from the symbol to the net, and
    // the query must still find it, case included.
    dbsNetZebNameSym(data, dbBuildSym("zeb_d"));
    EXPECT_EQ(dbqNetZebName("zeb_d"), data);
    EXPECT_EQ(dbqNetZebName("ZEB_D"), db0Net);
}

TEST_F(Lookup, GateBySymbolOrByTable)
{
    uint16_t g1 = dbcGate(), g2 = dbcGate();
    uint32_t s1 = dbBuildSym("g_one");
    dbsGateNameSym(g1, s1);
    dbsSymGate(s1, g1);
    EXPECT_EQ(dbqGateName("g_one"), g1);
    EXPECT_EQ(dbqGateName("G_ONE"), db0Gate);
    EXPECT_EQ(dbqGateName("unknown"), db0Gate);

    /* once the table exists only its entries count */
    dbGateNameHtbl = dbHtblCreate();
    // Start, add, enter is the required order: the key is gathered in the shared buffer, and the
    // entry is stored under whatever the buffer then holds. g2 has no name symbol, so the table is
    // the only way to it, while g1 is lost despite its symbol link.
    dbHtblStartKey();
    dbHtblAddKeyString("g_two");
    dbHtblAddEntry(dbGateNameHtbl, g2);
    EXPECT_EQ(dbqGateName("g_two"), g2);
    EXPECT_EQ(dbqGateName("g_one"), db0Gate);
}

TEST_F(Lookup, MasterGateTerminalsTiedToSuppliesGoByTheNetName)
{
    uint16_t design = dbcDesign();
    uint32_t vcc = namedNet("VCC"), gnd = namedNet("GND");
    dbsDesignNetVcc(design, vcc);
    dbsDesignNetGnd(design, gnd);
    uint16_t mgate = dbcMgate();
    dbsMgateNameSym(mgate, dbBuildSym("AND2"));
    uint16_t ta = dbcMterm(), tied = dbcMterm();
    dbsMtermNameSym(ta, dbBuildSym("A"));
    dbsMtermNameSym(tied, dbBuildSym("B"));
    // Tying the terminal to the supply net changes the name it answers to: "VCC" finds it and its
    // own name "B" does not. The untied terminal keeps its own name, matched with case.
    dbsMtermoUNet(tied, vcc);
    dbiMgateMterm(mgate, ta);
    dbiMgateMterm(mgate, tied);
    EXPECT_EQ(dbqMgateName("AND2"), mgate);
    EXPECT_EQ(dbqMgateName("and2"), db0Mgate);
    EXPECT_EQ(dbqMtermMgateName(mgate, "A"), ta);
    EXPECT_EQ(dbqMtermMgateName(mgate, "a"), db0Mterm);
    EXPECT_EQ(dbqMtermMgateName(mgate, "VCC"), tied);
    EXPECT_EQ(dbqMtermMgateName(mgate, "B"), db0Mterm);
}

TEST_F(Lookup, MasterPortAliasesAndFirstMatch)
{
    uint16_t mcell = dbcMcell();
    dbsMcellNameSym(mcell, dbBuildSym("IOB"));
    const char *names[] = {"IN", "INN", "NS", "IS", "CLK"};
    uint16_t ports[5];
    for (int i = 0; i < 5; i++) {
        ports[i] = dbcMport();
        dbsMportNameSym(ports[i], dbBuildSym(names[i]));
    }
    /* insertion puts a port at the head: list order is names[] order */
    for (int i = 4; i >= 0; i--) dbiMcellMport(mcell, ports[i]);
    struct Case {
        const char *name;
        uint16_t port;
    } cases[] = {
        {"inn", ports[0]}, {"INN", ports[0]}, /* the real INN port stands after IN */ {"NSS", ports[2]}, {"is0", ports[3]},
        {"clk", ports[4]}, {"IS", ports[3]},  {"OUT", db0Mport},
    };
    // The query ignores case and takes aliases, and the first fitting port in list order wins.
    // "INN" is accepted for IN at the head, so ports[0] is returned and ports[1] is not reached;
    // "NSS" stands for NS and "is0" for IS.
    for (const Case &c : cases) EXPECT_EQ(dbqMportMcellName(mcell, c.name), c.port) << c.name;
    EXPECT_EQ(dbqMcellName("iob"), mcell);
    EXPECT_EQ(dbqMcellName("IOX"), db0Mcell);
}

TEST_F(Lookup, CellNamesAndRenamedCellsOfTwoParts)
{
    uint16_t bg = namedCell("BG37"), as = namedCell("AS35");
    // On this part BQ37 is another name for cell BG37, and ASW35 another for AS35.
    makePart("KXF30", 1);
    EXPECT_EQ(dbqCellName("bg37"), bg);
    EXPECT_EQ(dbqCellName("bq37"), bg);
    EXPECT_EQ(dbqCellName("ASW35"), as);
    EXPECT_EQ(dbqCellName("XX1"), db0Cell);

    /* through the table: key is the lowered name */
    dbCellNameHtbl = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase("BG37");
    dbHtblAddEntry(dbCellNameHtbl, bg);
    // The alias is turned into the stored name before the table is searched: "bq37" has no entry
    // of its own, yet it reaches the one keyed by the lowered BG37.
    EXPECT_EQ(dbqCellName("bq37"), bg);
    EXPECT_EQ(dbqCellName("AS35"), db0Cell); /* not entered */

    // Only the part name changes, the family stays 1. That alone switches the BQ alias off, while
    // the cell's real name still works.
    dbsPartNameSym(dbPart, dbBuildSym("KXF20"));
    EXPECT_EQ(dbqCellName("bq37"), db0Cell);
    EXPECT_EQ(dbqCellName("BG37"), bg);
}

TEST_F(Lookup, SiteNumbersDependOnTheFamily)
{
    makePart("KXA20", 1);
    // Family 1 has two sites, so F1 gives 1, F2 gives 2 and F3 gives 0 for no site. A null name is
    // allowed and also gives 0. In family 3 only F1 remains.
    EXPECT_EQ(dbqCellSiteName("f2"), 2);
    EXPECT_EQ(dbqCellSiteName("F1"), 1);
    EXPECT_EQ(dbqCellSiteName("F3"), 0);
    EXPECT_EQ(dbqCellSiteName(nullptr), 0);
    dbsPartFamilyType(dbPart, 3);
    EXPECT_EQ(dbqCellSiteName("F2"), 0);
    EXPECT_EQ(dbqCellSiteName("F1"), 1);
}

TEST_F(Lookup, PackagesAndPins)
{
    uint16_t tq = dbcPack(), ps = dbcPack();
    dbsPackNameSym(tq, dbBuildSym("TQ144"));
    dbsPackNameSym(ps, dbBuildSym("PS484"));
    EXPECT_EQ(dbqPackName("tq144"), tq);
    // BG484 is accepted for the package stored as PS484. The alias does not stretch to other sizes
    // or prefixes: BG144 does not find TQ144.
    EXPECT_EQ(dbqPackName("BG484"), ps);
    EXPECT_EQ(dbqPackName("PS484"), ps);
    EXPECT_EQ(dbqPackName("BG144"), db0Pack);

    uint16_t a1 = dbcPin(), b2 = dbcPin();
    dbsPinNameSym(a1, dbBuildSym("A1"));
    dbsPinNameSym(b2, dbBuildSym("B2"));
    dbiPackPin(ps, a1);
    dbiPackPin(ps, b2);
    EXPECT_EQ(dbqPinPackName(ps, "a1"), a1);
    EXPECT_EQ(dbqPinPackName(ps, "B2"), b2);
    EXPECT_EQ(dbqPinPackName(tq, "A1"), db0Pin);

    dbDesign = dbcDesign();
    dbsDesignPack(dbDesign, ps);
    // This query takes its package from the design, so dbDesign and its package must be set first.
    // It matches case exactly, unlike dbqPinPackName, which found the same pin as "a1".
    EXPECT_EQ(dbqPinName("A1"), a1);
    EXPECT_EQ(dbqPinName("a1"), db0Pin);
}

TEST_F(Lookup, PinNameAssertsWhenTheDesignHasNoPackage)
{
    dbDesign = dbcDesign();
    dbsDesignPack(dbDesign, db0Pack);
    // Stays empty if no exit is raised, in which case both checks below fail, so a silent return
    // cannot pass.
    std::string text;
    try {
        dbqPinName("A1");
    } catch (const TestExit &e) {
        text = e.text;
    }
    // rfind from position 0 is a prefix test. Only the start of the message and the failed
    // condition are compared, so the file path and line number in between may change.
    EXPECT_EQ(text.rfind("Assertion failed in file ", 0), 0u) << text;
    EXPECT_NE(text.find(": dbtPackExists(pack)"), std::string::npos) << text;
}

TEST_F(Lookup, ToolsAndOptions)
{
    uint16_t t1 = dbcTool(), t2 = dbcTool();
    dbsToolNameSym(t1, dbBuildSym("Router"));
    dbsToolType(t1, 4);
    dbsToolNameSym(t2, dbBuildSym("Seq"));
    dbsToolType(t2, 17);
    EXPECT_EQ(dbqToolName("ROUTER"), t1);
    EXPECT_EQ(dbqToolName("placer"), db0Tool);
    EXPECT_EQ(dbqToolOfType(17), t2);
    EXPECT_EQ(dbqToolOfType(5), db0Tool);
    uint16_t o = dbcOpt();
    dbsOptNameSym(o, dbBuildSym("Effort"));
    dbiToolOpt(t1, o);
    EXPECT_EQ(dbqOptToolName(t1, "effort"), o);
    // Options are searched in the list of the given tool only, so the same name under another tool
    // is a miss.
    EXPECT_EQ(dbqOptToolName(t2, "effort"), db0Opt);
}

TEST_F(Lookup, CellPortOfAMasterPortByList)
{
    uint16_t cell = dbcCell(), m1 = dbcMport(), m2 = dbcMport(), m3 = dbcMport();
    uint32_t p1 = dbcPort(), p2 = dbcPort();
    dbsPortoMport(p1, m1);
    dbsPortoMport(p2, m2);
    dbiCellPort(cell, p1);
    dbiCellPort(cell, p2);
    EXPECT_EQ(dbqPortCellMportList(cell, m2), p2);
    EXPECT_EQ(dbqPortCellMportList(cell, m1), p1);
    // m3 exists as a master port, but no port of this cell refers to it.
    EXPECT_EQ(dbqPortCellMportList(cell, m3), db0Port);
}

// Adds two master ports and two cells to the database, the common ground for trails that differ
// only in owner, mode group or direction.
class Trails : public Lookup {
protected:
    uint16_t a = 0, b = 0, cell = 0, other = 0;
    void SetUp() override
    {
        // The base set-up must come first, since the records below are created in the database it
        // opens.
        Lookup::SetUp();
        a = dbcMport();
        b = dbcMport();
        cell = dbcCell();
        other = dbcCell();
    }
    // Makes a trail from start to stop. Passing db0Cell as owner leaves it generic, usable for any
    // cell, and passing db0ModeGrp leaves it ungrouped.
    uint32_t trail(uint16_t start, uint16_t stop, uint16_t owner, uint32_t modeGrp)
    {
        uint32_t t = dbcTrail();
        dbiMportStartTrail(start, t);
        dbsTrailoStopMport(t, stop);
        if (owner != db0Cell) dbiCellTrail(owner, t);
        if (modeGrp != db0ModeGrp) dbiModeGrpTrail(modeGrp, t);
        return t;
    }
};

TEST_F(Trails, CellTrailThenGenericNeverAnotherCells)
{
    // While the only trail belongs to another cell, neither the generic query nor a query for this
    // cell may return it; only its owner gets it.
    uint32_t foreign = trail(a, b, other, db0ModeGrp);
    EXPECT_EQ(dbqTrailStartStop(a, b), db0Trail);
    EXPECT_EQ(dbqTrailMports(a, b, cell), db0Trail);
    EXPECT_EQ(dbqTrailMports(a, b, other), foreign);
    uint32_t generic = trail(a, b, db0Cell, db0ModeGrp);
    EXPECT_EQ(dbqTrailMports(a, b, cell), generic);
    // A cell number for which no cell was made still gets the generic trail.
    EXPECT_EQ(dbqTrailMports(a, b, 65535), generic);
    EXPECT_EQ(dbqTrailStartStop(a, b), generic);
    EXPECT_EQ(dbqTrailMports(b, a, cell), db0Trail);
    uint32_t own = trail(a, b, cell, db0ModeGrp);
    // With a generic and an own trail between the same ports, the cell's own one is preferred.
    EXPECT_EQ(dbqTrailMports(a, b, cell), own);
}

TEST_F(Trails, ModeGroupsAcceptEqualOrUngrouped)
{
    uint32_t g2 = dbcModeGrp(), g3 = dbcModeGrp();
    uint32_t t2 = trail(a, b, db0Cell, g2);
    // A trail of group g2 does not serve a request for g3, but a request with db0ModeGrp accepts a
    // trail of any group.
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g3), db0Trail);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g2), t2);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, db0ModeGrp), t2);
    uint32_t t3 = trail(a, b, db0Cell, g3);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g3), t3);
    uint32_t ungrouped = trail(b, a, db0Cell, db0ModeGrp);
    // An ungrouped trail fits a request for a specific group.
    EXPECT_EQ(dbqTrailStartStopModeGrp(b, a, g3), ungrouped);

    uint32_t own2 = trail(a, b, cell, g2);
    EXPECT_EQ(dbqTrailMportsModeGrp(a, b, cell, g2), own2);
    EXPECT_EQ(dbqTrailMportsModeGrp(a, b, cell, g3), t3); /* falls back to the generic trail */
}

TEST_F(Lookup, GateTerminalsByMasterPortAndMasterTerminal)
{
    uint16_t gate = dbcGate(), mA = dbcMterm(), mB = dbcMterm(), pX = dbcMport(), pY = dbcMport(), pZ = dbcMport();
    uint16_t s1 = dbcSugg(), s2 = dbcSugg();
    dbsSuggoMport(s1, pX);
    dbsSuggoMport(s2, pY);
    // Both suggestions hang on mB, so either pX or pY leads through the master terminal to the
    // gate's terminal tB. mA has none, and pZ is suggested nowhere, so it finds no terminal.
    dbiMtermSugg(mB, s1);
    dbiMtermSugg(mB, s2);
    uint32_t tA = dbcTerm(), tB = dbcTerm();
    dbsTermoMterm(tA, mA);
    dbsTermoMterm(tB, mB);
    dbiGateTerm(gate, tA);
    dbiGateTerm(gate, tB);
    EXPECT_EQ(dbqTermGateMport(gate, pY), tB);
    EXPECT_EQ(dbqTermGateMport(gate, pX), tB);
    EXPECT_EQ(dbqTermGateMport(gate, pZ), db0Term);
    EXPECT_EQ(dbqTermGateMterm(gate, mA), tA);
    EXPECT_EQ(dbqTermGateMterm(gate, dbcMterm()), db0Term);
}

TEST_F(Lookup, CellBetweenNetsNeedsFittingDirections)
{
    uint16_t in = dbcMport(), out = dbcMport(), io = dbcMport();
    // The checks below show 1 acting as input, 2 as output and 3 as both.
    dbsMportDirection(in, 1);
    dbsMportDirection(out, 2);
    dbsMportDirection(io, 3);
    uint32_t netA = dbcNet(), netB = dbcNet();
    auto port = [](uint16_t cell, uint16_t mport, uint32_t net) {
        uint32_t p = dbcPort();
        dbsPortoMport(p, mport);
        dbiCellPort(cell, p);
        dbiNetPort(net, p);
        return p;
    };
    /* wrong way round: input on B, output on A */
    uint16_t backwards = dbcCell();
    port(backwards, in, netB);
    port(backwards, out, netA);
    EXPECT_EQ(dbqCellBetweenNets(netA, netB), db0Cell);
    EXPECT_EQ(dbqCellBetweenNets(netB, netA), backwards);
    uint16_t buffer = dbcCell();
    port(buffer, io, netB);
    port(buffer, in, netA);
    // The first net must feed an input and the second be driven by an output. The two-way port on
    // netB counts as the output here, and the backwards cell, still on both nets, is passed over.
    EXPECT_EQ(dbqCellBetweenNets(netA, netB), buffer);
}

TEST_F(Lookup, BlocksViewsAndJtagBits)
{
    uint16_t cell = dbcCell(), m1 = dbcMport(), m2 = dbcMport();
    uint32_t port = dbcPort();
    dbsPortoMport(port, m2);
    dbiCellPort(cell, port);
    uint16_t b1 = dbcBlock(), b2 = dbcBlock();
    uint32_t r1 = dbcBort(), r2 = dbcBort();
    dbsBortoMport(r1, m1);
    dbsBortoMport(r2, m2);
    dbiBlockBort(b1, r1);
    dbiBlockBort(b2, r2);
    dbiCellBlock(cell, b2);
    dbiCellBlock(cell, b1);
    EXPECT_EQ(dbqBortBlockMport(b2, m2), r2);
    EXPECT_EQ(dbqBortBlockMport(b1, m2), db0Bort);
    // The port leads to its cell, whose blocks are searched for one with a block port on the same
    // master port. b1 is on the cell too but holds only m1, so b2 is the answer.
    EXPECT_EQ(dbqBlockPort(port), b2);
    // Moving the port to a fresh master port that no block port names turns the hit into a miss.
    dbsPortoMport(port, dbcMport());
    EXPECT_EQ(dbqBlockPort(port), db0Block);

    uint16_t mcell = dbcMcell(), v0 = dbcVmcell(), v1 = dbcVmcell();
    dbsVmcellNum(v0, 1);
    dbsVmcellRotate(v0, 90);
    dbsVmcellNum(v1, 1);
    dbsVmcellRotate(v1, 90);
    dbsVmcellMirror(v1, 1);
    dbiMcellVmcell(mcell, v0);
    dbiMcellVmcell(mcell, v1);
    // v0 and v1 share number 1 and rotation 90 and differ only in the mirror flag, so all three
    // values have to match. A null master cell is allowed and gives no view.
    EXPECT_EQ(dbqVmcellMcellOrient(mcell, 1, 90, 1), v1);
    EXPECT_EQ(dbqVmcellMcellOrient(mcell, 1, 90, 0), v0);
    EXPECT_EQ(dbqVmcellMcellOrient(mcell, 1, 180, 0), db0Vmcell);
    EXPECT_EQ(dbqVmcellMcellOrient(db0Mcell, 1, 90, 0), db0Vmcell);
    uint16_t vp = dbcVmport();
    dbsVmportoMport(vp, m1);
    dbiVmcellVmport(v0, vp);
    EXPECT_EQ(dbqVmportVmcellMport(v0, m1), vp);
    EXPECT_EQ(dbqVmportVmcellMport(v0, m2), db0Vmport);

    uint16_t j = dbcJbit();
    dbsJbitType(j, 6);
    dbiCellJbit(cell, j);
    EXPECT_EQ(dbqJbitCellType(cell, 6), j);
    EXPECT_EQ(dbqJbitCellType(cell, 7), db0Jbit);
}
