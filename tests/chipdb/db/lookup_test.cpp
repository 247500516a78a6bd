/*
** lookup_test.cpp -- finding records by name and by key on a small
** hand-built database.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/dbelem.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

// Checks that queries by name or key return the right record, and the db0 value of the record's
// kind when nothing fits. The tests build their few records by hand, so the expected ids are
// known. All of them share the global hash key buffer, made once the base database stands: a table
// entry takes dbHtblStartKey, then the key parts, then dbHtblAddEntry, in that order. Some queries
// change their path once a global table such as dbGateNameHtbl exists, so the point at which a
// test creates the table decides which path the checks after it cover.
class Lookup : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so control comes back
        // here. Without this check the key buffer would be set up on a database that was not
        // built.
        if (HasFatalFailure())
            return;
        dbHtblInitKeyBuffer();
    }
    void TearDown() override { dbHtblFreeKeyBuffer(); }
};

TEST_F(Lookup, SymbolTreeIsExact)
{
    uint32_t m = dbBuildSym("m"), a = dbBuildSym("Abc"), z = dbBuildSym("zz"), b = dbBuildSym("abc");
    EXPECT_EQ(dbqSymName("m"), m);
    EXPECT_EQ(dbqSymName("Abc"), a);
    EXPECT_EQ(dbqSymName("abc"), b);
    EXPECT_EQ(dbqSymName("zz"), z);
    // Near misses: "ABC" differs from two stored names by case alone, "z" is a prefix of "zz" and
    // "zzz" extends it. The comparison must cover the whole string and respect case.
    EXPECT_EQ(dbqSymName("ABC"), db0Sym);
    EXPECT_EQ(dbqSymName("z"), db0Sym);
    EXPECT_EQ(dbqSymName("zzz"), db0Sym);
}

TEST_F(Lookup, SupplyNetsOnlyUnderTheirFixedNames)
{
    /* no design yet: the supply names find nothing */
    EXPECT_EQ(dbqNetName("VCC"), db0Net);
    uint16_t design = dbcDesign();
    // The supply nets get names other than VCC and GND on purpose, so a hit on "vcc" must come
    // from the design's supply field and not from the net's own symbol.
    uint32_t vcc = fxNet("VCC_NET"), gnd = fxNet("GND_NET"), data = fxNet("data");
    dbsDesignNetVcc(design, vcc);
    dbsDesignNetGnd(design, gnd);
    EXPECT_EQ(dbqNetName("vcc"), vcc);
    EXPECT_EQ(dbqNetName("Gnd"), gnd);
    // The symbol exists and a net bears it, yet the answer is none: a net that serves as the
    // design's supply is hidden under its own name.
    EXPECT_EQ(dbqNetName("VCC_NET"), db0Net);
    EXPECT_EQ(dbqNetName("GND_NET"), db0Net);
    EXPECT_EQ(dbqNetName("data"), data);
    EXPECT_EQ(dbqNetName("DATA"), db0Net); /* exact through the tree */
    EXPECT_EQ(dbqNetName("nothing"), db0Net);
    dbBuildSym("bare"); /* a symbol no net bears */
    EXPECT_EQ(dbqNetName("bare"), db0Net);

    // The zeb name is a second name beside the net's own "data", with its own query, and is
    // compared exactly as well.
    dbsNetZebNameSym(data, dbBuildSym("zeb_d"));
    EXPECT_EQ(dbqNetZebName("zeb_d"), data);
    EXPECT_EQ(dbqNetZebName("ZEB_D"), db0Net);
}

TEST_F(Lookup, GateBySymbolOrByTable)
{
    // g2 gets no name symbol at all, so a later hit on "g_two" can come only from the table.
    uint16_t g1 = dbcGate(), g2 = dbcGate();
    uint32_t s1 = dbBuildSym("g_one");
    dbsGateNameSym(g1, s1);
    dbsSymGate(s1, g1);
    EXPECT_EQ(dbqGateName("g_one"), g1);
    EXPECT_EQ(dbqGateName("G_ONE"), db0Gate);
    EXPECT_EQ(dbqGateName("unknown"), db0Gate);

    /* once the table exists only its entries count */
    dbGateNameHtbl = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyString("g_two");
    dbHtblAddEntry(dbGateNameHtbl, g2);
    EXPECT_EQ(dbqGateName("g_two"), g2);
    // g_one still has its symbol links but no entry in the table. Code that names a gate while the
    // table exists must therefore enter it there too, as namedGate does.
    EXPECT_EQ(dbqGateName("g_one"), db0Gate);
}

// Makes a gate that can be found whether or not the gate-name table exists: it links gate and
// symbol in both directions, then adds a table entry if there is a table. The key is built with
// the case kept, since gate names are matched exactly. A second call with the same name adds a
// second entry under the same key, which the namesake checks rely on.
static uint16_t namedGate(const char *name)
{
    uint16_t g = dbcGate();
    uint32_t sym = dbBuildSym(name);
    dbsGateNameSym(g, sym);
    dbsSymGate(sym, g);
    if (dbGateNameHtbl != dbHtblNone) {
        dbHtblStartKey();
        dbHtblAddKeyString(name);
        dbHtblAddEntry(dbGateNameHtbl, g);
    }
    return g;
}

TEST_F(Lookup, DestroyedRecordsAreNotFoundByTheirNames)
{
    /* by the symbol */
    uint16_t g1 = namedGate("g_one");
    uint32_t n = fxNet("n_one");
    dbdGate(g1);
    dbdNet(n);
    EXPECT_EQ(dbqGateName("g_one"), db0Gate);
    EXPECT_EQ(dbqNetName("n_one"), db0Net);

    /* by the gate-name table: only the destroyed gate's own entry goes */
    dbGateNameHtbl = dbHtblCreate();
    uint16_t g2 = namedGate("g_two"), g3 = namedGate("g_three");
    uint16_t g4 = namedGate("g_three");   /* a namesake entered after it */
    EXPECT_EQ(dbqGateName("g_three"), g4);
    // g3 and g4 share the key "g_three", and the lookup answers with the later one, g4. Destroying
    // g3 must take out the entry that holds g3; removing whichever entry the key finds first would
    // lose g4.
    dbdGate(g3);
    EXPECT_EQ(dbqGateName("g_three"), g4);
    dbdGate(g2);
    EXPECT_EQ(dbqGateName("g_two"), db0Gate);
    dbdGate(g4);
    EXPECT_EQ(dbqGateName("g_three"), db0Gate);
    // Three gates were entered and three destroyed. The count shows that g3's entry went as well,
    // which the lookups could not show while g4 answered for the shared name.
    EXPECT_EQ(dbHtbl_NumEntries[dbGateNameHtbl], 0u);
}

TEST_F(Lookup, MasterGateTerminalsTiedToSuppliesGoByTheNetName)
{
    uint16_t design = dbcDesign();
    uint32_t vcc = fxNet("VCC"), gnd = fxNet("GND");
    dbsDesignNetVcc(design, vcc);
    dbsDesignNetGnd(design, gnd);
    uint16_t mgate = dbcMgate();
    dbsMgateNameSym(mgate, dbBuildSym("AND2"));
    uint16_t ta = dbcMterm(), tied = dbcMterm();
    dbsMtermNameSym(ta, dbBuildSym("A"));
    dbsMtermNameSym(tied, dbBuildSym("B"));
    // This tie changes the name the terminal answers to: "VCC" now finds it and its own symbol "B"
    // no longer does. ta has no such net and keeps answering to "A".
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
    // Names are compared without case, and some have aliases: "NSS" finds NS and "is0" finds IS.
    // The scan stops at the first port that fits by either way, so for "inn" it takes IN at index
    // 0 and does not get to INN at index 1. The expected ports thus depend on the list order set
    // up above.
    struct Case {
        const char *name;
        uint16_t port;
    } cases[] = {
        {"inn", ports[0]}, {"INN", ports[0]}, /* the real INN port stands after IN */ {"NSS", ports[2]}, {"is0", ports[3]},
        {"clk", ports[4]}, {"IS", ports[3]},  {"OUT", db0Mport},
    };
    for (const Case &c : cases) EXPECT_EQ(dbqMportMcellName(mcell, c.name), c.port) << c.name;
    EXPECT_EQ(dbqMcellName("iob"), mcell);
    EXPECT_EQ(dbqMcellName("IOX"), db0Mcell);
}

TEST_F(Lookup, CellNamesAndRenamedCellsOfTwoParts)
{
    uint16_t bg = fxCell(db0Mcell, "BG37"), as = fxCell(db0Mcell, "AS35");
    fxPart("KXF30", 1);
    // Under this part name a cell answers to its own name in any case and to an alias: "bq37"
    // stands for BG37 and "ASW35" for AS35. The alias is tried without a table here and with one
    // below.
    EXPECT_EQ(dbqCellName("bg37"), bg);
    EXPECT_EQ(dbqCellName("bq37"), bg);
    EXPECT_EQ(dbqCellName("ASW35"), as);
    EXPECT_EQ(dbqCellName("XX1"), db0Cell);

    /* through the table: key is the lowered name */
    dbCellNameHtbl = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase("BG37");
    dbHtblAddEntry(dbCellNameHtbl, bg);
    EXPECT_EQ(dbqCellName("bq37"), bg);
    // The record exists and was found a few lines earlier without the table. Once the table exists
    // it replaces that search, so a cell missing from it is not found.
    EXPECT_EQ(dbqCellName("AS35"), db0Cell); /* not entered */

    // Only the part's name changes here, and with it the alias "bq37" is gone while the real name
    // still works. The alias rule hangs on the part name, not just on the table.
    dbsPartNameSym(dbPart, dbBuildSym("KXF20"));
    EXPECT_EQ(dbqCellName("bq37"), db0Cell);
    EXPECT_EQ(dbqCellName("BG37"), bg);
}

TEST_F(Lookup, SiteNumbersDependOnTheFamily)
{
    fxPart("KXA20", 1);
    // Zero is the answer for no site, given for an unknown name and for a null pointer alike. "F2"
    // is site 2 on family 1 but no site on family 3, while "F1" is site 1 on both.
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
    // No package here is named BG484; the query answers that name with PS484. "BG144" shares only
    // its digits with TQ144, so it finds nothing.
    EXPECT_EQ(dbqPackName("BG484"), ps);
    EXPECT_EQ(dbqPackName("PS484"), ps);
    EXPECT_EQ(dbqPackName("BG144"), db0Pack);

    uint16_t a1 = dbcPin(), b2 = dbcPin();
    dbsPinNameSym(a1, dbBuildSym("A1"));
    dbsPinNameSym(b2, dbBuildSym("B2"));
    dbiPackPin(ps, a1);
    dbiPackPin(ps, b2);
    // The package is passed in and only its own pins count: "A1" is found in ps but not in tq.
    // Case is ignored here, unlike in dbqPinName below.
    EXPECT_EQ(dbqPinPackName(ps, "a1"), a1);
    EXPECT_EQ(dbqPinPackName(ps, "B2"), b2);
    EXPECT_EQ(dbqPinPackName(tq, "A1"), db0Pin);

    dbDesign = dbcDesign();
    // dbqPinName takes no package argument and searches the one set in dbDesign, so both must be
    // set first. It compares exactly: "A1" is found and "a1" is not.
    dbsDesignPack(dbDesign, ps);
    EXPECT_EQ(dbqPinName("A1"), a1);
    EXPECT_EQ(dbqPinName("a1"), db0Pin);
}

TEST_F(Lookup, PinNameAssertsWhenTheDesignHasNoPackage)
{
    dbDesign = dbcDesign();
    dbsDesignPack(dbDesign, db0Pack);
    std::string text;
    // The failed assertion arrives here as a TestExit whose text is kept. If nothing is thrown,
    // text stays empty and both checks below fail, so a missing assertion cannot pass unnoticed.
    try {
        dbqPinName("A1");
    } catch (const TestExit &e) {
        text = e.text;
    }
    // Searching backwards from position 0 matches at the very start or not at all. The text is
    // checked in two pieces, which leaves open what stands between them, such as the path of the
    // source file.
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
    EXPECT_EQ(dbqOptToolName(t2, "effort"), db0Opt);

    /* embedded-block options of the sequencer tool only */
    uint16_t zeb = dbcOpt(), plain = dbcOpt();
    dbsOptNameSym(zeb, dbBuildSym("RomInit"));
    dbsOptNameSym(plain, dbBuildSym("Passes"));
    uint32_t info = dbcOInfo(0);
    dbsOInfoIsZEB(info, 1);
    dbiOptOInfo(zeb, info);
    dbiToolOpt(t2, zeb);
    dbiToolOpt(t2, plain);
    // An option must meet two conditions: it belongs to a tool of type 17 and has an info record
    // marked IsZEB. "passes" is on the right tool but has no such record, and "Effort" belongs to
    // t1, of type 4. When t2's type becomes 16, even RomInit is no longer found.
    EXPECT_EQ(dbqZebOptName("ROMINIT"), zeb);
    EXPECT_EQ(dbqZebOptName("passes"), db0Opt);
    EXPECT_EQ(dbqZebOptName("Effort"), db0Opt);
    dbsToolType(t2, 16);
    EXPECT_EQ(dbqZebOptName("RomInit"), db0Opt);
}

TEST_F(Lookup, CellPortOfAMasterPortByList)
{
    uint16_t cell = dbcCell(), m1 = dbcMport(), m2 = dbcMport(), m3 = dbcMport();
    uint32_t p1 = fxPort(cell, m1), p2 = fxPort(cell, m2);
    // No port index is built in this test, so the query has to work from the cell's own ports. m3
    // has no port on the cell and gives db0Port.
    EXPECT_EQ(dbqPortCellMportList(cell, m2), p2);
    EXPECT_EQ(dbqPortCellMportList(cell, m1), p1);
    EXPECT_EQ(dbqPortCellMportList(cell, m3), db0Port);
}

// Adds two master ports as trail ends and two cells: cell is the one asked about, and other owns a
// trail that must not be handed to it. The records are made after Lookup::SetUp because they need
// the database it builds.
class TrailLookup : public Lookup {
protected:
    uint16_t a = 0, b = 0, cell = 0, other = 0;
    void SetUp() override
    {
        Lookup::SetUp();
        a = dbcMport();
        b = dbcMport();
        cell = dbcCell();
        other = dbcCell();
    }
    // Makes a trail from start to stop. With db0Cell as owner it joins no cell's list and so
    // counts as generic; with db0ModeGrp it joins no group and so counts as ungrouped. The tests
    // below tell these kinds apart by the two arguments alone.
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

TEST_F(TrailLookup, CellTrailThenGenericNeverAnotherCells)
{
    // With just this trail present, only its owner may get it: asking for cell, or without a cell,
    // gives nothing even though both ends match.
    uint32_t foreign = trail(a, b, other, db0ModeGrp);
    EXPECT_EQ(dbqTrailStartStop(a, b), db0Trail);
    EXPECT_EQ(dbqTrailMports(a, b, cell), db0Trail);
    EXPECT_EQ(dbqTrailMports(a, b, other), foreign);
    uint32_t generic = trail(a, b, db0Cell, db0ModeGrp);
    EXPECT_EQ(dbqTrailMports(a, b, cell), generic);
    // A cell number that owns no trail between these ends falls back to the generic one, just as
    // cell does above.
    EXPECT_EQ(dbqTrailMports(a, b, 65535), generic);
    EXPECT_EQ(dbqTrailStartStop(a, b), generic);
    // Start and stop are not interchangeable: the trails so far run from a to b, so asking from b
    // to a finds none.
    EXPECT_EQ(dbqTrailMports(b, a, cell), db0Trail);
    // The generic trail still exists, but a trail of the cell's own comes before it.
    uint32_t own = trail(a, b, cell, db0ModeGrp);
    EXPECT_EQ(dbqTrailMports(a, b, cell), own);
}

TEST_F(TrailLookup, ModeGroupsAcceptEqualOrUngrouped)
{
    uint32_t g2 = dbcModeGrp(), g3 = dbcModeGrp();
    uint32_t t2 = trail(a, b, db0Cell, g2);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g3), db0Trail);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g2), t2);
    // Asking with no group accepts a trail of whatever group, here t2 of g2. Asking for g3 above
    // refused it, because its group is set and differs.
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, db0ModeGrp), t2);
    uint32_t t3 = trail(a, b, db0Cell, g3);
    EXPECT_EQ(dbqTrailStartStopModeGrp(a, b, g3), t3);
    uint32_t ungrouped = trail(b, a, db0Cell, db0ModeGrp);
    EXPECT_EQ(dbqTrailStartStopModeGrp(b, a, g3), ungrouped);

    uint32_t own2 = trail(a, b, cell, g2);
    EXPECT_EQ(dbqTrailMportsModeGrp(a, b, cell, g2), own2);
    // The cell's own trail is in g2 and does not fit g3, so the search goes on to the generic
    // trails. There t2 is in g2 and is passed over too, and t3 in g3 is the answer.
    EXPECT_EQ(dbqTrailMportsModeGrp(a, b, cell, g3), t3); /* falls back to the generic trail */
}

TEST_F(Lookup, GateTerminalsByMasterPortAndMasterTerminal)
{
    // The way from a gate to a master port leads over the terminal, its master terminal and that
    // one's suggestions. mB suggests both pX and pY, so one of them is not the first in the list
    // and both must still reach tB. mA has no suggestions and must be passed over without ending
    // the search.
    uint16_t gate = dbcGate(), mA = dbcMterm(), mB = dbcMterm(), pX = dbcMport(), pY = dbcMport(), pZ = dbcMport();
    uint16_t s1 = dbcSugg(), s2 = dbcSugg();
    dbsSuggoMport(s1, pX);
    dbsSuggoMport(s2, pY);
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
    dbsMportDirection(in, 1);
    dbsMportDirection(out, 2);
    dbsMportDirection(io, 3);
    uint32_t netA = dbcNet(), netB = dbcNet();
    /* wrong way round: input on B, output on A */
    uint16_t backwards = dbcCell();
    fxPort(backwards, in, netB);
    fxPort(backwards, out, netA);
    EXPECT_EQ(dbqCellBetweenNets(netA, netB), db0Cell);
    EXPECT_EQ(dbqCellBetweenNets(netB, netA), backwards);
    // The port of direction 3 on netB counts as an output here. Together with the input on netA it
    // makes this cell fit (netA, netB), while backwards is still refused.
    uint16_t buffer = dbcCell();
    fxPort(buffer, io, netB);
    fxPort(buffer, in, netA);
    EXPECT_EQ(dbqCellBetweenNets(netA, netB), buffer);
}

TEST_F(Lookup, BlocksViewsAndJtagBits)
{
    uint16_t cell = dbcCell(), m1 = dbcMport(), m2 = dbcMport();
    uint32_t port = fxPort(cell, m2);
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
    // The query goes from the port to its cell, then to the cell's block that has a bort for the
    // same master port. b1 has just m1, so b2 is the answer. Once the port is given a new master
    // port that no bort names, there is no block.
    EXPECT_EQ(dbqBlockPort(port), b2);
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
    // v0 and v1 agree in number and rotation and differ only in the mirror flag, so all three
    // values must be compared. A db0Mcell master is accepted and gives no view.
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

TEST_F(Lookup, NetlistPortsStandForCellPorts)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC), zeb = fxMcell(DB_MCELL_ZEB);
    uint16_t qz = fxTypedMport(logic, 393), a = fxTypedMport(logic, 394);
    uint16_t z1 = fxTypedMport(zeb, 494), z2 = fxTypedMport(zeb, 504);
    uint16_t lc = fxCell(logic), zc = fxCell(zeb);
    dbDesign = dbcDesign();
    fxPart("KXA20", 3);
    dbiPartDesign(dbPart, dbDesign);
    dbsPartNumLRow(dbPart, 1);
    dbsPartNumLCol(dbPart, 1);
    // The ports are made in the reverse order of their master ports, a before qz and z2 before z1,
    // so an answer taken from creation order would be wrong.
    uint32_t pa = fxPort(lc, a), pqz = fxPort(lc, qz), pz2 = fxPort(zc, z2), pz1 = fxPort(zc, z1);
    // The indexes are built after the last master port, cell and port of this test. The netlist
    // ports made below come later and are resolved through their instance's cell and their master
    // port.
    BuildIndexedMports();
    BuildIndexedCells();
    BuildIndexedPorts();
    auto nlPort = [](uint16_t cell, uint16_t mport) {
        uint32_t inst = dbcNLInst();
        dbsNLInstCell(inst, cell);
        uint32_t p = dbcNLPort();
        dbsNLPortMport(p, mport);
        dbaNLInstNLPort(inst, p);
        return p;
    };
    EXPECT_EQ(dbqPortNLPort(nlPort(lc, qz)), pqz);
    EXPECT_EQ(dbqPortNLPort(nlPort(lc, a)), pa);
    EXPECT_EQ(dbqPortNLPort(nlPort(zc, z2)), pz2);
    EXPECT_EQ(dbqPortNLPort(nlPort(zc, z1)), pz1);
    EXPECT_EQ(dbqPortNLPort(nlPort(db0Cell, qz)), db0Port);
    EXPECT_EQ(dbqPortNLPort(nlPort(lc, db0Mport)), db0Port); /* no master port: no field of it is read */
    EXPECT_EQ(dbqPortNLPort(dbcNLPort()), db0Port); /* no instance */
}

TEST_F(Lookup, NetlistRecordsBySignalNameAndType)
{
    uint16_t n1 = dbcNetlist(), n2 = dbcNetlist();
    uint32_t signal = dbcSignal(), net = fxNet("d0");
    dbiSignalNet(signal, net);
    // Puts a new netlist net into the netlist and ties it to the signal, unless db0Signal is
    // given. The signal is the link between one net's records in different netlists.
    auto nlNet = [&](uint16_t netlist, uint32_t sig) {
        uint32_t n = dbcNLNet();
        dbiNetlistNLNet(netlist, n);
        if (sig != db0Signal) dbiSignalNLNet(sig, n);
        return n;
    };
    uint32_t in1 = nlNet(n1, signal), in2 = nlNet(n2, signal);
    // in1 and in2 carry the same signal in two netlists. Asking in n2 for the partner of in1
    // therefore goes over the signal to in2, and asking in n1 for the design net goes over it to
    // in1.
    EXPECT_EQ(dbqNLNetNetlistSignal(n2, signal), in2);
    EXPECT_EQ(dbqNLNetNetlistNet(n1, net), in1);
    EXPECT_EQ(dbqNLNetNetlistNLNet(n2, in1), in2);
    EXPECT_EQ(dbqNetNLNet(in2), net);
    uint16_t n3 = dbcNetlist();
    EXPECT_EQ(dbqNLNetNetlistSignal(n3, signal), db0NLNet);
    EXPECT_EQ(dbqNetNLNet(nlNet(n3, db0Signal)), db0Net);
    EXPECT_UT_ASSERT_HAS(dbqNLNetNetlistSignal(n1, 77), ": dbtSignalExists(signal)");

    /* by name: the design net first, then the netlist-net table */
    EXPECT_EQ(dbqSignalName("d0"), signal);
    EXPECT_EQ(dbqNLNetNetlistName(n2, "Q7"), db0NLNet); /* no table yet */
    uint32_t other = dbcSignal(), q7 = nlNet(n2, other);
    dbNLNetNameHtbl = dbHtblCreate();
    // The key is the netlist id followed by the lowered name, and the parts must be added in this
    // order to match the query. That is why "q7" is found in n2 while the same name in n1 is not.
    dbHtblStartKey();
    dbHtblAddKeyLong(n2);
    dbHtblAddKeyStringNoCase("Q7");
    dbHtblAddEntry(dbNLNetNameHtbl, q7);
    EXPECT_EQ(dbqNLNetNetlistName(n2, "q7"), q7);
    EXPECT_EQ(dbqNLNetNetlistName(n1, "Q7"), db0NLNet);
    // This signal has no design net, so its name can be reached only through the table entry of
    // its netlist net.
    EXPECT_EQ(dbqSignalName("Q7"), other);
    EXPECT_EQ(dbqSignalName("nothing"), db0Signal);

    uint32_t inst = dbcNLInst();
    EXPECT_EQ(dbqNLInstName("u1"), db0NLInst);
    dbNLInstNameHtbl = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase("U1");
    dbHtblAddEntry(dbNLInstNameHtbl, inst);
    EXPECT_EQ(dbqNLInstName("u1"), inst);

    /* blocks, their master ports and sub-instances */
    uint16_t blk = dbcNLBlock(), prim = dbcNLBlock();
    dbiNetlistNLBlock(n1, blk);
    dbiNetlistNLBlock(n1, prim); /* list: prim, blk */
    dbsNLBlockType(prim, 1);
    dbsNLBlockPrimType(prim, 6);
    dbsNLBlockType(blk, 2);
    dbsNLBlockPrimType(blk, 5);
    uint16_t m7 = dbcMNLPort(), m8 = dbcMNLPort();
    dbsMNLPortType(m7, 7);
    dbsMNLPortType(m8, 8);
    dbiNLBlockMNLPort(blk, m7);
    dbiNLBlockMNLPort(prim, m8);
    EXPECT_EQ(dbqMNLPortNetlistType(n1, 7), m7);
    EXPECT_EQ(dbqMNLPortNetlistType(n1, 8), m8);
    EXPECT_EQ(dbqMNLPortNetlistType(n2, 7), db0MNLPort);
    EXPECT_EQ(dbqNLBlockNetlistPrimType(n1, 6), prim);
    // blk does carry primitive type 5, but its block type is 2. The primitive type counts only on
    // a block of type 1, as prim is.
    EXPECT_EQ(dbqNLBlockNetlistPrimType(n1, 5), db0NLBlock); /* not a primitive */
    uint32_t sub = dbcNLInst(), frag = dbcNLInst();
    dbiNLBlockSubNLInst(blk, sub);
    dbiNLBlockSubNLInst(blk, frag);
    dbsNLInstType(sub, 2);
    dbsNLInstMfragType(sub, 4);
    dbsNLInstType(frag, 1);
    dbsNLInstMfragType(frag, 4);
    // Both instances have fragment type 4. The one of instance type 1 is taken, and sub, of type
    // 2, is passed over.
    EXPECT_EQ(dbqNLInstNLBlockMfragType(blk, 4), frag);
    EXPECT_EQ(dbqNLInstNLBlockMfragType(blk, 3), db0NLInst);
    uint32_t np = dbcNLPort();
    dbsNLPortoMNLPort(np, m8);
    dbaNLInstNLPort(sub, np);
    EXPECT_EQ(dbqNLPortNLInstMNLPort(sub, m8), np);
    EXPECT_EQ(dbqNLPortNLInstMNLPort(sub, m7), db0NLPort);
}

TEST_F(Lookup, EmbeddedBlockRecords)
{
    uint32_t fz = dbcFirmZeb(), fz2 = dbcFirmZeb();
    dbsFirmZebName(fz, dbBuildSym("Core"));
    dbsFirmZebInstName(fz, dbBuildSym("u_core"));
    dbsFirmZebName(fz2, dbBuildSym("Other"));
    EXPECT_EQ(dbqFirmZebName("CORE"), fz);
    EXPECT_EQ(dbqFirmZebInstName("U_Core"), fz);
    // Block name and instance name are separate keys, so an instance name is not found by the
    // block-name query.
    EXPECT_EQ(dbqFirmZebName("u_core"), db0FirmZeb);

    /* the answer is the net's first port, not the port the search stood on */
    uint32_t zn = dbcZebNet();
    dbsZebNetNameSym(zn, dbBuildSym("clk"));
    uint16_t onBlock = dbcZebPort(), first = dbcZebPort();
    // onBlock points to the net but is not put into the net's port list, whereas first is in that
    // list but not on the block. This keeps the port that matches and the port that is returned
    // apart.
    dbiFirmZebZebPort(fz, onBlock);
    dbsZebPortoZebNet(onBlock, zn);
    dbiZebNetZebPort(zn, first);
    EXPECT_EQ(dbqZebPortFirmZebNetName(fz, "CLK"), first);
    EXPECT_EQ(dbqZebPortFirmZebNetName(fz, "rst"), db0ZebPort);
    EXPECT_EQ(dbqZebPortFirmZebNetName(fz2, "clk"), db0ZebPort);

    uint16_t m = fxMcell(DB_MCELL_ZEB);
    uint16_t mp = fxTypedMport(m, 494), mq = fxTypedMport(m, 495);
    uint16_t c = fxCell(m);
    uint32_t net = dbcNet(), p = fxPort(c, mp), q = fxPort(c, mq);
    dbiNetPort(net, q);
    dbsZebPortoPort(first, p);
    dbsZebPortoPort(onBlock, q);
    EXPECT_EQ(dbqZebPortPort(p), first);
    EXPECT_EQ(dbqZebPortNet(net), onBlock);
    EXPECT_EQ(dbqZebPortNet(dbcNet()), db0ZebPort);
    uint32_t zi = dbcZebInterface();
    // The first end is left empty so that the query has to pass over it and find mq through the
    // port at the second end.
    dbsZebInterfacePort1(zi, db0Port);
    dbsZebInterfacePort2(zi, q);
    EXPECT_EQ(dbqZebInterfaceMport(mq), zi);
    EXPECT_EQ(dbqZebInterfaceMport(mp), db0ZebInterface);

    uint32_t orig = dbcNet(), skipped = dbcZebNet(), kept = dbcZebNet();
    // Both records name the same original net; the one marked unconnected must be passed over.
    dbsZebNetoOriginalNet(skipped, orig);
    dbsZebNetUnconnected(skipped, true);
    dbsZebNetoOriginalNet(kept, orig);
    EXPECT_EQ(dbqZebNetOriginalNet(orig), kept);
    uint32_t a1 = dbcZebAttribute(), a2 = dbcZebAttribute();
    dbsZebAttributeNet(a1, orig);
    dbsZebAttributeType(a1, 1);
    dbsZebAttributeNet(a2, orig);
    dbsZebAttributeType(a2, 2);
    EXPECT_EQ(dbqZebAttributeNet(orig), a1);
    EXPECT_EQ(dbqZebAttributeNetType(orig, 2), a2);
    EXPECT_EQ(dbqZebAttributeNetType(orig, 3), db0ZebAttribute);
}

TEST_F(Lookup, ClockNetworkOfAnHsckCell)
{
    uint16_t hsck = fxMcell(DB_MCELL_HSCK), logic = fxMcell(DB_MCELL_LOGIC);
    uint16_t mp = fxTypedMport(hsck, 493);
    uint16_t c1 = fxCell(hsck), c2 = fxCell(hsck);
    // Makes a clock network with one HSCK wire and, unless db0Cell is given, a port of the cell on
    // that wire. The query recognises a cell's network by that port.
    auto network = [&](uint16_t cell) {
        uint32_t cnd = dbcCNDesc();
        uint32_t wire = dbcWire();
        dbiCNDescHSCKWire(cnd, wire);
        if (cell != db0Cell) dbiWirePort(wire, fxPort(cell, mp));
        return cnd;
    };
    dbcCNDesc(); /* a network without HSCK wire is passed over */
    network(c1);
    uint32_t n2 = network(c2);
    EXPECT_EQ(dbqCNDescHSCKCell(c2), n2);
    EXPECT_EQ(dbqCNDescHSCKCell(fxCell(hsck)), db0CNDesc);
    // This wire has no port to lead to a cell. The cell asked about next is new and matches no
    // earlier network, so the search reaches this one and ends the program.
    network(db0Cell);
    EXPECT_UT_EXIT(dbqCNDescHSCKCell(fxCell(hsck)), "HSCK Wire has no port");
    // The portless network still stands, yet the assertion on the cell type is what fires, so the
    // type is checked before the networks are searched.
    EXPECT_UT_ASSERT_HAS(dbqCNDescHSCKCell(fxCell(logic)), ": dbgMcellType(dboMcellCell(cell)) == MCHSCK || "
                                                           "dbgMcellType(dboMcellCell(cell)) == MCZEBXCLKIN");
}

TEST_F(Lookup, RecordsFoundByIdOrByListAndName)
{
    uint32_t pc = dbcParcom(), pc2 = dbcParcom();
    dbsParcomNameSym(pc, dbBuildSym("PC_A"));
    dbsParcomNameSym(pc2, dbBuildSym("PC_B"));
    uint32_t drv = dbcDriver(0, 0), drv2 = dbcDriver(0, 0);
    dbsDriverNameSym(drv, dbBuildSym("DRV1"));
    dbsDriverNameSym(drv2, dbBuildSym("DRV2"));
    uint32_t tbl = dbcDriverTable(0);
    dbsDriverTableNameSym(tbl, dbBuildSym("T_RISE"));
    uint32_t sim = dbcSim(), bank = dbcIOBank();
    dbsSimNameSym(sim, dbBuildSym("Fast"));
    dbsIOBankNameSym(bank, dbBuildSym("Bank3"));
    uint16_t piece = dbcVmpiece();
    dbsVmpieceNameSym(piece, dbBuildSym("Arrow"));
    // The finder returns 32 bits so that 16-bit ids such as piece fit the same table. Each query
    // is asked once for a hit in different case and once for a miss; "DRV" is a prefix of both
    // driver names and must still fail.
    struct Case {
        std::function<uint32_t(const char *)> find;
        const char *name;
        uint32_t expect;
    } cases[] = {
        {dbqParcomName, "pc_b", pc2},          {dbqParcomName, "PC_C", db0Parcom},
        {dbqDriverName, "drv2", drv2},         {dbqDriverName, "DRV", db0Driver},
        {dbqDriverTableName, "t_rise", tbl},   {dbqDriverTableName, "T_FALL", db0DriverTable},
        {dbqSimName, "FAST", sim},             {dbqSimName, "slow", db0Sim},
        {dbqIOBankName, "bank3", bank},        {dbqIOBankName, "bank4", db0IOBank},
        {dbqVmpieceName, "ARROW", piece},      {dbqVmpieceName, "Box", db0Vmpiece},
    };
    for (const Case &c : cases) EXPECT_EQ(c.find(c.name), c.expect) << c.name;
}

TEST_F(Lookup, TerminalsScanEntriesAndAttributes)
{
    uint16_t gate = dbcGate(), mterm = dbcMterm();
    dbsGateNameSym(gate, dbBuildSym("U7"));
    dbsMtermNameSym(mterm, dbBuildSym("A"));
    uint32_t net = dbcNet(), term = dbcTerm();
    dbiGateTerm(gate, term);
    dbiNetTerm(net, term);
    dbsTermoMterm(term, mterm);
    EXPECT_EQ(dbqTermNetName(net, dbgTermName(term)), term);
    EXPECT_EQ(dbqTermNetName(net, "u7-a"), db0Term); /* exact */

    /* terminal-port maps: none at once when the port has no map at all */
    uint32_t port = dbcPort(), other = dbcPort(), tpm = dbcTPM();
    EXPECT_EQ(dbqTPMTermPort(term, port), db0TPM);
    dbiTermTPM(term, tpm);
    dbiPortTPM(port, tpm);
    EXPECT_EQ(dbqTPMTermPort(term, port), tpm);
    EXPECT_EQ(dbqTPMTermPort(term, other), db0TPM);

    /* only the first attribute counts */
    uint16_t attr = dbcAttr();
    dbsAttrName(attr, dbBuildSym("FROZEN"));
    dbiGateAttr(gate, attr);
    EXPECT_EQ(dbqGateFrozenAttr(gate), attr);
    dbsAttrName(attr, dbBuildSym("keep"));
    EXPECT_EQ(dbqGateFrozenAttr(gate), db0Attr);
    EXPECT_EQ(dbqGateFrozenAttr(dbcGate()), db0Attr);

    /* the scan position of an IP input port is its cell's id */
    fxPart("KXA20", 3);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, nullptr, 1);
    uint16_t ip = fxTypedMport(bidir, 457), other2 = fxTypedMport(bidir, 458);
    fxCell(bidir);
    // The cell made just before this one takes id 0, so c1 has id 1 and its port leads to s1. The
    // next cell gets id 2, beyond the two entries 0 and 1 of the vector, and must give none
    // instead of reading past them.
    uint16_t c1 = fxCell(bidir);
    uint32_t p1 = fxPort(c1, ip), p2 = fxPort(c1, other2);
    uint16_t vect = dbcVect(2);
    uint32_t s0 = dbcScan(), s1 = dbcScan();
    dbiVectScan(vect, 0, s0);
    dbiVectScan(vect, 1, s1);
    EXPECT_EQ(dbqScanVectPort(vect, p1), s1);
    EXPECT_EQ(dbqScanVectPort(vect, p2), db0Scan); /* no scan position */
    uint32_t p3 = fxPort(fxCell(bidir), ip);
    EXPECT_EQ(dbqScanVectPort(vect, p3), db0Scan); /* past the vector's entries */
}

TEST_F(Lookup, MasterPortTableAskedOfRecords)
{
    uint16_t design = dbcDesign();
    uint32_t vcc = fxNet("VCC"), gnd = fxNet("GND");
    dbsDesignNetVcc(design, vcc);
    dbsDesignNetGnd(design, gnd);
    fxPart("KXA20", 1);
    EXPECT_EQ(dbgMportTypeUsage(390), 0);
    // The query returns the net stored in the design's supply fields, so these must be set first.
    // The answer depends on the family: type 441 gives GND on family 1 and nothing on family 4.
    EXPECT_EQ(dbqUNetSelectMportType(441), gnd);
    EXPECT_EQ(dbqUNetSelectMportType(453), vcc);
    EXPECT_EQ(dbqUNetSelectMportType(454), db0Net);
    dbsPartFamilyType(dbPart, 3);
    EXPECT_EQ(dbgMportTypeUsage(390), 8);
    dbsPartFamilyType(dbPart, 4);
    EXPECT_EQ(dbqUNetSelectMportType(441), db0Net);

    uint16_t logic = fxMcell(DB_MCELL_LOGIC), bidir = fxMcell(DB_MCELL_BIDIR, nullptr, 1);
    EXPECT_EQ(dbqMportTypeMcellName(logic, "ms"), 421u);
    EXPECT_EQ(dbqMportTypeMcellName(bidir, "IP"), 457u);
    EXPECT_EQ(dbqMportTypeMcellName(bidir, "QZ"), 0u);
    EXPECT_EQ(dbqCellMainMportType(fxCell(logic)), 393u);
    EXPECT_EQ(dbqCellMainMportType(fxCell(bidir)), 457u);
    // Zero is a valid answer for a known cell type without a main port. A type the query does not
    // know, such as RAM, ends the program instead.
    EXPECT_EQ(dbqCellMainMportType(fxCell(fxMcell(DB_MCELL_ZEB))), 0u);
    EXPECT_UT_EXIT(dbqCellMainMportType(fxCell(fxMcell(DB_MCELL_RAM))), "dbqCellMainMportType: unknown cell type");
}
