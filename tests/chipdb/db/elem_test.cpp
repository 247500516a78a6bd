/*
** elem_test.cpp -- element names, route-link walks, scan positions, port
** offsets, core positions and the package switch, on small hand-built
** databases.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbfixture.h"
#include "testsupport.h"

// The tests build small databases by hand, record by record, and check what the query functions
// read back from them. Elem adds makePart to the shared fixture, and the static helpers create the
// master cells, master ports and cells that the cases vary. Many of the queries take no part or
// design argument, so a test sets the globals dbPart and dbDesign before it calls them.
// PackSwitch, further down, extends Elem with a design of four pads and checks how package pins
// are bonded, swapped and given back when a new package fails.
class Elem : public DbFixture {
protected:
    // Replaces dbPart with a new record, so row, column and cell counts set on an earlier part are
    // no longer seen. Tests set those counts after this call.
    void makePart(uint32_t familyType)
    {
        dbPart = dbcPart();
        dbsPartFamilyType(dbPart, familyType);
    }
};

static std::vector<uint32_t> routeLinks(uint32_t route)
{
    std::vector<uint32_t> links;
    // The limit of ten links stops a walk that never reaches db0Link from hanging the test. The
    // longest list expected here has three entries, so the limit cannot hide a correct result.
    for (uint32_t link = dbfRouteLink(route); link != db0Link && links.size() < 10; link = dbnRouteLink(route, link))
        links.push_back(link);
    return links;
}

/* The records here always bear a name: "M" for a master cell, "C" for a
   cell unless one is given; master ports are inputs unless told. */
static uint16_t makeMcell(uint32_t type, const char *name = "M") { return fxMcell(type, name); }

// Direction 1 is an input, 2 an output and 3 both ways, as the cases below use them.
static uint16_t makeMport(uint16_t mcell, const char *name, uint32_t type, uint32_t direction = 1)
{
    return fxTypedMport(mcell, type, direction, name);
}

static uint16_t makeCell(uint16_t mcell, const char *name = "C") { return fxCell(mcell, name); }

/* ------------------------------------------------------------------ */

TEST_F(Elem, RouteLinkWalkCoversBothChildListsOnOtherFamilies)
{
    makePart(3);
    uint32_t r1 = dbcRoute(), r2 = dbcRoute(), r3 = dbcRoute();
    // The first argument of fxLink holds the link in its first child list and the second argument
    // in its second. So r3 has c in the first list and b in the second, and its walk reads c, b.
    uint32_t a = fxLink(r1, r2), b = fxLink(r1, r3), c = fxLink(r3, r1);
    /* head insertion: r1's first list reads b, a; its second list c */
    EXPECT_EQ(routeLinks(r1), (std::vector<uint32_t>{b, a, c}));
    /* no first list: the walk starts in the second */
    EXPECT_EQ(routeLinks(r2), (std::vector<uint32_t>{a}));
    EXPECT_EQ(routeLinks(r3), (std::vector<uint32_t>{c, b}));
    // A route with no link in either list ends the walk at its first step.
    EXPECT_EQ(dbfRouteLink(dbcRoute()), db0Link);
}

TEST_F(Elem, RouteLinkWalkFollowsTheMixedListOnFamilySeven)
{
    makePart(7);
    uint32_t r1 = dbcRoute(), r2 = dbcRoute(), r3 = dbcRoute();
    // dbBuildLink is used here instead of fxLink because the family 7 walk needs the mixed list,
    // which fxLink does not fill, as the lone route below shows.
    uint32_t a = dbBuildLink(r1, r2);
    uint32_t c = dbBuildLink(r3, r1);
    /* r1 holds c through its second role, then a through its first */
    EXPECT_EQ(routeLinks(r1), (std::vector<uint32_t>{c, a}));
    EXPECT_EQ(routeLinks(r2), (std::vector<uint32_t>{a}));
    EXPECT_EQ(routeLinks(r3), (std::vector<uint32_t>{c}));

    /* family 7 never starts in the second child list */
    uint32_t lone = dbcRoute(), other = dbcRoute(), l = fxLink(other, lone);
    EXPECT_EQ(dbfRouteLink(lone), db0Link);
    // Only the family number changes, and the same link becomes visible. The family is therefore
    // read at each call, and the link was in the second child list all along.
    dbsPartFamilyType(dbPart, 3);
    EXPECT_EQ(dbfRouteLink(lone), l);
}

TEST_F(Elem, TermNameTakesTheSupplyNetNameOfATiedTerminal)
{
    uint16_t design = dbcDesign();
    // The ground and supply nets are registered on the design, and dbgTermName is given only the
    // terminal, so the global has to name this design before the cases run.
    dbDesign = design;
    uint32_t gnd = dbcNet(), vcc = dbcNet(), other = dbcNet();
    dbsNetNameSym(gnd, dbBuildSym("GND"));
    dbsNetNameSym(vcc, dbBuildSym("VCC"));
    dbsNetNameSym(other, dbBuildSym("n7"));
    dbsDesignNetGnd(design, gnd);
    dbsDesignNetVcc(design, vcc);

    uint16_t gate = dbcGate();
    dbsGateNameSym(gate, dbBuildSym("U1"));
    struct Case {
        const char *mtermName;
        uint32_t tied;
        const char *expected;
    } cases[] = {
        {"A", db0Net, "U1-A"},
        {"B", gnd, "U1-GND"},
        {"C", vcc, "U1-VCC"},
        {"D", other, "U1-D"}, /* a tie to any other net keeps the terminal's name */
    };
    for (const Case &c : cases) {
        uint16_t mterm = dbcMterm();
        dbsMtermNameSym(mterm, dbBuildSym(c.mtermName));
        // The first case leaves the tie unset, which covers a terminal whose master has no tied
        // net.
        if (c.tied != db0Net) dbsMtermoUNet(mterm, c.tied);
        uint32_t term = dbcTerm();
        // Every case adds another terminal to the one gate, so the prefix U1 stays the same and
        // only the part after the dash varies.
        dbiGateTerm(gate, term);
        dbsTermoMterm(term, mterm);
        EXPECT_STREQ(dbgTermName(term), c.expected);
    }
}

TEST_F(Elem, TermNameIsCutAtTheBufferSize)
{
    std::string longName(600, 'g');
    uint16_t gate = dbcGate();
    dbsGateNameSym(gate, dbBuildSym(longName.c_str()));
    uint16_t mterm = dbcMterm();
    dbsMtermNameSym(mterm, dbBuildSym("A"));
    uint32_t term = dbcTerm();
    dbiGateTerm(gate, term);
    dbsTermoMterm(term, mterm);
    // The expected text is made of the gate's letters alone, so the dash and the terminal name are
    // lost in the cut. One place of the buffer is kept for the terminating null.
    EXPECT_EQ(std::string(dbgTermName(term)), longName.substr(0, DB_NAME_BUFFER_SIZE - 1));
}

TEST_F(Elem, ScanPositionsOfRegistersInputsAndIORegisters)
{
    makePart(3);
    // Two rows of three columns give 6 logic cells, and the 4 cells set below bring the total to
    // 10. Both numbers enter the expected positions.
    dbsPartNumLRow(dbPart, 2);
    dbsPartNumLCol(dbPart, 3);
    dbsPartNumICell(dbPart, 4);
    uint16_t mcell = makeMcell(1);
    /* cells 0 to 9: the cell count is 10, the logic array 6 */
    uint16_t cells[10];
    for (uint16_t &c : cells) c = makeCell(mcell);
    // Types 463, 478 and 488 are placed behind all the cells, at cell count plus cell minus logic
    // array: 10 + 9 - 6 = 13 for cell 9, and 10 + 7 - 6 = 11 for cell 7. The value 0xFFFF means
    // that the port has no scan position.
    struct Case {
        uint32_t type;
        uint16_t cell;
        uint16_t expected;
    } cases[] = {
        {393, 2, 2},         /* QZ: the cell */
        {242, 7, 7},   {457, 6, 6}, {472, 8, 8}, {481, 9, 9}, /* IP inputs */
        {463, 6, 10},        /* IQ: 10 + 6 - 6 */
        {478, 9, 13},  {488, 7, 11},
        {384, 2, 0xFFFF},    /* Q2Z has no position */
        {1, 2, 0xFFFF},
    };
    for (const Case &c : cases) {
        uint16_t mport = makeMport(mcell, "P", c.type);
        uint32_t port = fxPort(cells[c.cell], mport);
        EXPECT_EQ(dbgPortScanIndex(port), c.expected) << c.type;
    }
    EXPECT_EQ(dbgPortScanIndex(dbcPort()), 0xFFFF); /* a port without a master port */
    // Ten cell positions and four more behind them make 14, which matches 13 as the highest
    // position in the table.
    EXPECT_EQ(dbgNumScanBits(), 14u);
    dbsPartFamilyType(dbPart, 7);
    // Family 7 counts the ten cells only. The check of family 6 afterwards shows that the smaller
    // count does not apply to that family as well.
    EXPECT_EQ(dbgNumScanBits(), 10u);
    dbsPartFamilyType(dbPart, 6);
    EXPECT_EQ(dbgNumScanBits(), 14u);
}

TEST_F(Elem, FragmentAndElementCodesOfLogicPorts)
{
    struct Case {
        const char *name;
        uint16_t fragment;
    } cases[] = {
        {"A1", 1}, {"A3", 1}, {"A6", 1}, {"AZ", 1}, {"ASY", 0x200}, {"B", 4}, {"C2", 4}, {"D", 4},
        {"E", 4},  {"N", 4},  {"O", 4},  {"F", 2},  {"FZ", 2},      {"QZ", 8}, {"M", 0x200}, {"R", 0x200},
        {"WE", 0x200},
    };
    // The type is 1 in every case and there is no master cell, so the name alone decides the
    // fragment code.
    for (const Case &c : cases) EXPECT_EQ(dbgMportFragment(makeMport(db0Mcell, c.name, 1)), c.fragment) << c.name;
    // After an A only the digits 1 to 6 are accepted. A0 and A7 test both sides of that range, and
    // G and X are letters without a fragment.
    for (const char *bad : {"A7", "A0", "G", "X"})
        EXPECT_UT_EXIT(dbgMportFragment(makeMport(db0Mcell, bad, 1)), "dbgMportFragment");
    // A name that starts with AS takes a different path: its third letter must be Y, and anything
    // else trips an assertion instead of the exit used for unknown names.
    EXPECT_UT_ASSERT_HAS(dbgMportFragment(makeMport(db0Mcell, "ASX", 1)), "'Y' == name[2]");

    struct ElementCase {
        const char *name;
        uint32_t direction;
        uint8_t element;
    } elements[] = {
        {"AZ", 2, 0}, {"FZ", 2, 1}, {"NZ", 2, 2}, {"OZ", 2, 3}, {"QZ", 2, 4},
        {"QZ", 1, 0}, {"GZ", 3, 0}, /* only outputs have an element */
    };
    // Zero is both the code of AZ and the answer for a port that is not an output, so a caller has
    // to look at the direction to tell the two apart.
    for (const ElementCase &c : elements)
        EXPECT_EQ(dbgMportElement(makeMport(db0Mcell, c.name, 1, c.direction)), c.element) << c.name;
    // The same name GZ gave 0 with direction 3. The name is examined, and refused, only when the
    // port is an output.
    EXPECT_UT_EXIT(dbgMportElement(makeMport(db0Mcell, "GZ", 1, 2)), "dbgMportElement");
}

TEST_F(Elem, TerminalDirectionAndFlipFlopsFromSuggestions)
{
    uint16_t mcell = makeMcell(1);
    uint16_t in = makeMport(mcell, "A1", 100, 1), out = makeMport(mcell, "AZ", 101, 2),
             bidir = makeMport(mcell, "IO", 102, 3), qz = makeMport(mcell, "QZ", 393, 2),
             q2z = makeMport(mcell, "Q2Z", 384, 2);
    uint16_t mgate = dbcMgate();
    // Each call adds a new master terminal to the same master gate, with one suggestion per given
    // port, and returns a terminal for it. The flip-flop checks below therefore see every terminal
    // built up to that point.
    auto mtermSuggesting = [&](std::initializer_list<uint16_t> mports) {
        uint16_t mterm = dbcMterm();
        dbiMgateMterm(mgate, mterm);
        /* head insertion: list order is the reverse of the argument order */
        for (uint16_t mp : mports) {
            uint16_t sugg = dbcSugg();
            dbsSuggoMport(sugg, mp);
            dbiMtermSugg(mterm, sugg);
        }
        uint32_t term = dbcTerm();
        dbsTermoMterm(term, mterm);
        return term;
    };
    EXPECT_EQ(dbgTermDirection(mtermSuggesting({in})), 1u);
    // Without suggestions a terminal counts as an input.
    EXPECT_EQ(dbgTermDirection(mtermSuggesting({})), 1u);
    EXPECT_EQ(dbgTermDirection(mtermSuggesting({in, out})), 2u);
    // The list reads in, bidir, out. The input is passed over and the first port that is not an
    // input decides, hence 3 and not the 2 of the output behind it.
    EXPECT_EQ(dbgTermDirection(mtermSuggesting({out, bidir, in})), 3u); /* first in list order */
    EXPECT_EQ(dbgTermDirection(mtermSuggesting({bidir, out})), 2u);
    // By now the gate has several terminals, one of them without suggestions, but no flip-flop
    // output is suggested. The single Q2Z terminal added next is enough to change the answer.
    EXPECT_FALSE(dbtMgateIsFlipFlop(mgate));
    mtermSuggesting({q2z});
    EXPECT_TRUE(dbtMgateIsFlipFlop(mgate));

    // A new master gate is needed because the first one already answers true through Q2Z. Here QZ
    // has to do it alone.
    uint16_t other = dbcMgate();
    uint16_t mterm = dbcMterm();
    dbiMgateMterm(other, mterm);
    uint16_t sugg = dbcSugg();
    dbsSuggoMport(sugg, qz);
    dbiMtermSugg(mterm, sugg);
    EXPECT_TRUE(dbtMgateIsFlipFlop(other));
}

TEST_F(Elem, PinNamesByPackageKind)
{
    uint16_t design = dbcDesign();
    dbDesign = design;
    uint16_t plain = dbcPack(), grid = dbcPack();
    dbsPackIsGrid(grid, 1);
    auto pin = [](const char *name) {
        uint16_t p = dbcPin();
        dbsPinNameSym(p, dbBuildSym(name));
        return p;
    };
    uint16_t p12 = pin("P_12"), shortPin = pin("P");
    // The null pin has its own name, and it is answered although the design has no package yet.
    EXPECT_STREQ(dbgPinName(db0Pin), "N/C");
    dbsDesignPack(design, plain);
    // A plain package drops the first two characters, so P_12 becomes 12. The name P is shorter
    // than that prefix and gives an empty string.
    EXPECT_STREQ(dbgPinName(p12), "12");
    EXPECT_STREQ(dbgPinName(shortPin), "");
    // The package kind is taken from the design's current package and not from the pin, so
    // switching the package changes the names of the same two pins.
    dbsDesignPack(design, grid);
    EXPECT_STREQ(dbgPinName(p12), "P_12");
    EXPECT_STREQ(dbgPinName(shortPin), "P");
}

TEST_F(Elem, NetlistPortAndSignalNames)
{
    dbBuildTools();
    // The option belongs to a tool, so the tool records have to be built before it.
    dbBuildStringOpt(DB_TOOL_FRAGMENT_NETLISTER, "Separator", "/", 0);
    uint32_t inst = dbcNLInst();
    dbsNLInstNameStr(inst, dbBuildString("u_core"));
    uint16_t mnl = dbcMNLPort();
    dbsMNLPortNameSym(mnl, dbBuildSym("D0"));
    uint32_t nlport = dbcNLPort();
    dbiNLInstNLPort(inst, nlport);
    dbsNLPortoMNLPort(nlport, mnl);
    EXPECT_STREQ(dbgNLPortName(nlport), "u_core/D0");
    // The new separator shows up in the very next name, so it is looked up for each call. The
    // two-character value also shows that the separator is a string and not a single character.
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Separator", "__");
    EXPECT_STREQ(dbgNLPortName(nlport), "u_core__D0");

    uint32_t signal = dbcSignal(), net = dbcNet();
    dbsNetNameSym(net, dbBuildSym("clk_net"));
    dbiSignalNet(signal, net);
    EXPECT_STREQ(dbgSignalNetName(signal), "clk_net");
    // A signal without a net gives an empty string, which can be printed or compared without a
    // null check.
    EXPECT_STREQ(dbgSignalNetName(dbcSignal()), "");
}

TEST_F(Elem, SupplyWireTypes)
{
    // Covers the whole accepted range, of which only 16 to 19 are supply wires. Type 46 is the
    // first one refused, and a new wire type would move that limit.
    for (uint32_t t = 0; t <= 45; t++) EXPECT_EQ(dbtWireTypeIsSupply(t), t >= 16 && t <= 19) << t;
    EXPECT_UT_EXIT(dbtWireTypeIsSupply(46), "Unknown wire type");
}

TEST_F(Elem, UsedGatesInListOrder)
{
    uint16_t g[5];
    for (uint16_t &gate : g) gate = dbcGate();
    // Gates 0 and 2 stay unused, so the walk has to skip one before its first result and another
    // between two results.
    dbsGateUsed(g[1], 1);
    dbsGateUsed(g[3], 1);
    dbsGateUsed(g[4], 1);
    std::vector<uint16_t> used;
    // The used gates come back in the order they were created, unlike the lists filled by head
    // insertion elsewhere in these tests.
    for (uint16_t gate = dbfUsedGate(); gate != db0Gate; gate = dbnUsedGate(gate)) used.push_back(gate);
    EXPECT_EQ(used, (std::vector<uint16_t>{g[1], g[3], g[4]}));
}

TEST_F(Elem, ScanPortsAttachToEveryVector)
{
    makePart(7);
    dbsPartNumLRow(dbPart, 1);
    dbsPartNumLCol(dbPart, 2);
    uint16_t mcell = makeMcell(1);
    uint16_t c0 = makeCell(mcell), c1 = makeCell(mcell);
    uint32_t qz = fxPort(c1, makeMport(mcell, "QZ", 393, 2));
    uint32_t iq = fxPort(c0, makeMport(mcell, "IQ", 478, 2));
    // This port would give 0xFFFF, which must be skipped and never used as an index into a vector.
    fxPort(c0, makeMport(mcell, "A1", 100)); /* no scan position */
    /* two cells: positions 0 to 1 for the cells, 2 + 0 - 2 = 0 for IQ of c0 */
    ASSERT_EQ(dbgPortScanIndex(iq), 0);
    uint16_t vectors[2];
    for (uint16_t &v : vectors) {
        // Each position needs its own scan record, since dbAttachScanPorts only links ports to
        // records that are already in the vector.
        v = dbcVect(dbgNumScanBits());
        for (uint32_t i = 0; i < dbgNumScanBits(); i++) {
            uint32_t scan = dbcScan();
            dbiVectScan(v, i, scan);
        }
    }
    // With one record, position 1 of the QZ port does not fit and is left out, while position 0 is
    // still attached. A short vector is not an error.
    uint16_t shortVect = dbcVect(1); /* fewer scan records than positions */
    dbiVectScan(shortVect, 0, dbcScan());
    dbAttachScanPorts();
    for (uint16_t v : vectors) {
        EXPECT_TRUE(dboPortScan(dbxVectScan(v, 1)) == qz);
        EXPECT_TRUE(dboPortScan(dbxVectScan(v, 0)) == iq);
    }
    EXPECT_TRUE(dboPortScan(dbxVectScan(shortVect, 0)) == iq);
}

TEST_F(Elem, NetlistPortDelaysShareOneRecord)
{
    uint32_t nlport = dbcNLPort();
    // The first setter called creates the delay record, and the setters after it find and reuse
    // that record.
    dbSetNLPortRiseNetDelay(nlport, 1.5f);
    uint32_t delay = dbfNLPortDelay(nlport);
    ASSERT_NE(delay, db0Delay);
    dbSetNLPortFRCellDelay(nlport, 2.0f);
    dbSetNLPortRFCellDelay(nlport, 3.0f);
    dbSetNLPortRRCellDelay(nlport, 4.0f);
    dbSetNLPortFFCellDelay(nlport, 5.0f);
    dbSetNLPortFallNetDelay(nlport, 6.0f);
    EXPECT_EQ(dbfNLPortDelay(nlport), delay);
    // Each field was given a different value, so a setter that wrote into the wrong field would be
    // noticed. The values are exact in binary, which allows comparison without a tolerance.
    EXPECT_EQ(dbgDelayRiseNetDelay(delay), 1.5f);
    EXPECT_EQ(dbgDelayFRCellDelay(delay), 2.0f);
    EXPECT_EQ(dbgDelayRFCellDelay(delay), 3.0f);
    EXPECT_EQ(dbgDelayRRCellDelay(delay), 4.0f);
    EXPECT_EQ(dbgDelayFFCellDelay(delay), 5.0f);
    EXPECT_EQ(dbgDelayFallNetDelay(delay), 6.0f);

    // Starts with a different setter to show that any of the two tried can create the record. The
    // new record belongs to this port alone, and a field that was not set reads 0.
    uint32_t fresh = dbcNLPort();
    dbSetNLPortFFCellDelay(fresh, 7.0f);
    uint32_t d2 = dbfNLPortDelay(fresh);
    EXPECT_NE(d2, delay);
    EXPECT_EQ(dbgDelayRiseNetDelay(d2), 0.0f);
    EXPECT_EQ(dbgDelayFFCellDelay(d2), 7.0f);
}

TEST_F(Elem, RamAndArithmeticPortOffsets)
{
    /* type, family-1 offset, other-family offset (-1 refused) */
    struct Case {
        uint32_t type;
        int family1, other;
    } cases[] = {
        {249, 0, 0},  {253, 0, 0},  {254, 1, 1},  {257, 1, 1},  {258, 2, 2},  {262, 3, 3},  {266, 3, 3},
        {267, 0, 0},  {272, 1, 1},  {279, 2, 2},  {284, 3, 3},                               /* WD */
        {285, 1, 1},  {289, 1, 1},  {290, 0, 0},  {293, 0, 0},  {294, 0, -1},                /* RA */
        {295, 2, 2},  {299, 2, 2},  {300, 3, 3},  {303, 3, 3},  {304, 3, -1},                /* WA */
        {305, 1, 1},  {306, 1, 1},  {307, 3, 3},  {308, 3, 3},  {309, 2, 2},  {310, 2, 2},   /* controls */
        {311, 0, -1}, {312, 0, -1}, {313, 1, -1}, {314, 1, -1}, {315, 1, 1},
        {248, -1, -1}, {316, -1, -1},
    };
    for (const Case &c : cases) {
        uint16_t mport = makeMport(db0Mcell, "R", c.type);
        // A negative entry in the table stands for a call that ends the program. Type 294, for
        // example, has offset 0 in the first function and is refused by the second.
        if (c.family1 >= 0)
            EXPECT_EQ(dbGetOrl1RamMportOffset(mport), c.family1) << c.type;
        else
            EXPECT_UT_EXIT(dbGetOrl1RamMportOffset(mport), "db: dbGetOrl1RamMportOffset: Port must be a RAM port.");
        if (c.other >= 0)
            EXPECT_EQ(dbGetT4RamMportOffset(mport), c.other) << c.type;
        else
            EXPECT_UT_EXIT(dbGetT4RamMportOffset(mport), "db: dbGetT4RamMportOffset: Port must be a RAM port.");
    }
    uint16_t ra9 = makeMport(db0Mcell, "RA9", 294);
    makePart(1);
    EXPECT_EQ(dbGetRamMportOffset(ra9), 0);
    dbsPartFamilyType(dbPart, 4);
    // The same port that gave 0 on family 1 now ends the program. The message carries the name of
    // the function for the other families, which shows where the call was passed on.
    EXPECT_UT_EXIT(dbGetRamMportOffset(ra9), "db: dbGetT4RamMportOffset: Port must be a RAM port.");

    struct MulvaneCase {
        uint32_t type;
        int16_t offset;
    } mulvane[] = {
        {136, 0}, {140, 0}, {141, 1}, {144, 1}, {145, 2}, {148, 2}, {149, 3}, {152, 3}, /* OUT */
        {153, 3}, {154, 3}, {156, 3},                                                   /* CIN, S1-S3 */
        {157, 0}, {161, 0}, {162, 1}, {166, 2}, {170, 3}, {172, 3},                     /* A */
        {173, 0}, {178, 1}, {185, 2}, {186, 3}, {188, 3},                               /* B */
        {189, 1}, {190, 2}, {191, 2}, {192, 1},                                         /* CLK RESET SIGN1 SIGN2 */
        {135, -1}, {193, -1}, {249, -1},
    };
    // Here -1 is an ordinary return value for a type outside 136 to 192, not a mark for a refused
    // call as in the table before.
    for (const MulvaneCase &c : mulvane)
        EXPECT_EQ(dbGetMulvaneMportOffset(makeMport(db0Mcell, "M", c.type)), c.offset) << c.type;
}

TEST_F(Elem, CoreRowAndColumnOfLogicAndRamCells)
{
    makePart(3);
    dbsPartNumLRow(dbPart, 16);
    dbsPartNumLCol(dbPart, 8);
    dbsPartNumRCol(dbPart, 4);
    dbsPartNumTopRRow(dbPart, 1);
    dbsPartLogicPerRam(dbPart, 2);
    uint16_t logic = makeMcell(1), ram = makeMcell(10), io = makeMcell(2);
    auto cellAt = [](uint16_t mcell, uint16_t index) {
        uint16_t cell = makeCell(mcell);
        dbsCellIndex(cell, index);
        return cell;
    };
    // Rows and columns count from 1. With 8 columns, index 13 is row 1, column 5 from zero; adding
    // 1 for the base and 1 for the top RAM row gives row 3, and column 6.
    uint16_t l0 = cellAt(logic, 0), l13 = cellAt(logic, 13);
    EXPECT_EQ(dbGetCellCoreRow(l0), 2);  /* below the top RAM row */
    EXPECT_EQ(dbGetCellCoreCol(l0, db0Mport), 1);
    EXPECT_EQ(dbGetCellCoreRow(l13), 3);
    EXPECT_EQ(dbGetCellCoreCol(l13, db0Mport), 6);

    uint16_t wa3 = makeMport(ram, "WA3", 298), rclk = makeMport(ram, "RCLK", 305);
    // RAM cells are counted over 4 columns. Index 5 lies in the second RAM row, below 1 top row
    // and 16 logic rows, so its row is 1 + 16 + 1 = 18.
    uint16_t r5 = cellAt(ram, 5), r2 = cellAt(ram, 2);
    EXPECT_EQ(dbGetCellCoreRow(r5), 18); /* second RAM row: below the logic array */
    // A RAM cell spans 2 logic columns and the port adds its own offset. Index 5 is RAM column 1
    // and WA3 has offset 2, so 1 x 2 + 2 + 1 = 5. Index 2 with RCLK, offset 1, gives 2 x 2 + 1 + 1
    // = 6.
    EXPECT_EQ(dbGetCellCoreCol(r5, wa3), 5);
    EXPECT_EQ(dbGetCellCoreRow(r2), 1);
    EXPECT_EQ(dbGetCellCoreCol(r2, rclk), 6);

    uint16_t pad = cellAt(io, 1);
    EXPECT_UT_EXIT(dbGetCellCoreCol(pad, wa3), "db: dbGetCellCoreCol: Only logic and ram cells are in core");
    EXPECT_UT_EXIT(dbGetCellCoreRow(pad), "db: dbGetCellCoreRow: Only logic and ram cells are in core");
    /* a part without logic columns cannot place a logic cell (no division by 0) */
    dbsPartNumLCol(dbPart, 0);
    EXPECT_UT_EXIT(dbGetCellCoreRow(l0), "db: dbGetCellCoreRow: part has no columns for the cell");
}

TEST_F(Elem, TrailsPathsBundOrderAndStrings)
{
    // Unate 1 looks at rise and fall only, so setup values of 5 do not count. Unate 3 looks at the
    // setup pair only. A value of -1 means that there is no delay, while 0 is a real delay.
    struct Case {
        uint16_t unate;
        float rise, fall, setupRise, setupFall;
        bool noDelay;
    } cases[] = {
        {1, -1, -1, 5, 5, true},  {1, -1, 0, -1, -1, false}, {1, 0, -1, -1, -1, false},
        {3, 5, 5, -1, -1, true},  {3, -1, -1, -1, 0, false},
    };
    for (const Case &c : cases) {
        uint32_t trail = dbcTrail();
        dbsTrailUnate(trail, c.unate);
        dbsTrailRise(trail, c.rise);
        dbsTrailFall(trail, c.fall);
        dbsTrailSetupRise(trail, c.setupRise);
        dbsTrailSetupFall(trail, c.setupFall);
        EXPECT_EQ(dbtTrailHasNoDelay(trail), c.noDelay) << c.unate << " " << c.rise;
    }

    EXPECT_FALSE(dbtAnyPathConstrained());
    // A constraint of 0 counts as none, so a path that merely exists does not make the design
    // constrained. One path above 0 is enough.
    dbsPathConstraint(dbcPath(), 0.0f);
    EXPECT_FALSE(dbtAnyPathConstrained());
    dbsPathConstraint(dbcPath(), 0.5f);
    EXPECT_TRUE(dbtAnyPathConstrained());

    uint32_t a = dbcBund(), b = dbcBund(), c = dbcBund(), d = dbcBund();
    // Direction -1 puts the first bundle before the second, and 1 puts it after. Both ends are
    // recorded, so the order can be read from either bundle.
    dbSetBundOrder(a, b, -1);
    EXPECT_EQ(dbfBundPreBund(b), a);
    EXPECT_EQ(dbfBundPostBund(a), b);
    dbSetBundOrder(c, d, 1);
    EXPECT_EQ(dbfBundPreBund(c), d);
    EXPECT_EQ(dbfBundPostBund(d), c);
    dbSetBundOrder(c, a, 0); /* no such direction: nothing changes */
    EXPECT_EQ(dbfBundPreBund(a), db0Bund);
    EXPECT_EQ(dbfBundPostBund(c), db0Bund);

    // Equal texts are not shared: each call makes a new string, and the second one is read back in
    // full.
    uint32_t s1 = dbNewString("lot 7"), s2 = dbNewString("lot 7");
    EXPECT_NE(s1, s2);
    EXPECT_EQ(std::string(&dbStringVals[dbgStringfxVal_(s2)]), "lot 7");
}

/* ------------------------------------------------------------------ */

/*
** A design on a small part: four IO pads (1 to 4) and a logic cell, two
** packages over the same cells and one without pins.
*/
class PackSwitch : public Elem {
protected:
    // Slot 0 stays unused so that the pad number, the cell index and the array position are the
    // same number.
    uint16_t pads[5] = {};
    uint16_t gate = db0Gate;

    void SetUp() override
    {
        // This override replaces the inherited set-up, so it has to call it before any record is
        // created.
        Elem::SetUp();
        makePart(3);
        dbsPartNumICell(dbPart, 4);
        dbDesign = dbcDesign();
        dbiPartDesign(dbPart, dbDesign);
        uint16_t io = makeMcell(2), logic = makeMcell(1);
        dbsMcellIsIO(io, 1);
        for (uint16_t i = 1; i <= 4; i++) {
            std::string name = "IO" + std::to_string(i);
            pads[i] = makeCell(io, name.c_str());
            dbsCellIndex(pads[i], i);
        }
        makeCell(logic, "L0");
        // Runs after the pads have their indexes, because the array is built from them. A cell
        // added later is not in it, which the pad walk test relies on.
        BuildIndexedICells();
        // The gate is not attached to a cell here. A test ties it to a pad when it needs a pad
        // that is in use.
        gate = dbcGate();
        dbsGateNameSym(gate, dbBuildSym("U_out"));
    }

    /* A package whose pins bond the given pads. */
    uint16_t pack(std::initializer_list<int> bonded)
    {
        // The numbers must be 1 to 4. Pins are created in the order given, so packages with the
        // same numbers in another order bond the same pads through different pins.
        uint16_t p = dbcPack();
        for (int i : bonded)
            fxBond(p, pads[i]);
        return p;
    }

    std::vector<uint16_t> pinsOfPads()
    {
        std::vector<uint16_t> pins;
        for (int i = 1; i <= 4; i++) pins.push_back(dboPinICell(pads[i]));
        return pins;
    }
};

TEST_F(PackSwitch, AssignBondsThePinsAndFailsForAnUnbondedUsedPad)
{
    uint16_t full = pack({1, 2, 3, 4}), partial = pack({1, 2});
    EXPECT_TRUE(dbAssignPackPins(full));
    for (uint16_t pin : pinsOfPads()) EXPECT_NE(pin, db0Pin);
    /* unused pads may stay unbonded */
    EXPECT_TRUE(dbAssignPackPins(partial));
    // The pin from the full package is gone: assigning clears the old bonds first, so none is left
    // over for a pad the new package does not reach.
    EXPECT_EQ(dboPinICell(pads[3]), db0Pin);
    EXPECT_NE(dboPinICell(pads[1]), db0Pin);

    // The package has not changed since it was accepted. Putting a gate on pad 4 is what makes the
    // missing pin a failure.
    dbiCellGate(pads[4], gate);
    testClearMessages();
    EXPECT_FALSE(dbAssignPackPins(partial));
    // The return value only says that the assignment failed. The log must also name the pad and
    // the gate, so that a user can find the conflict.
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("Failure: IO cell IO4 is connected to Gate U_out but has no pin"), std::string::npos)
        << log;
}

TEST_F(PackSwitch, AnUnusablePackageIsRefusedAfterThePadsLostTheirPins)
{
    uint16_t full = pack({1, 2, 3, 4}), empty = dbcPack();
    const std::vector<uint16_t> unbonded(4, db0Pin);
    for (uint16_t unusable : {empty, (uint16_t)db0Pack}) {
        // The pads are bonded again in each round, so the empty pins seen afterwards come from
        // this refused call and not from the round before.
        ASSERT_TRUE(dbAssignPackPins(full));
        EXPECT_UT_ERROR(dbAssignPackPins(unusable), "DB0002: Invalid Package Type");
        EXPECT_EQ(pinsOfPads(), unbonded) << unusable;
    }
    /* the switch unwinds in the same place and keeps the design's package */
    ASSERT_TRUE(dbAssignPackPins(full));
    dbsDesignPack(dbDesign, full);
    EXPECT_UT_ERROR(dbChangePack(empty), "DB0002: Invalid Package Type");
    EXPECT_EQ(dbgDesignPack(dbDesign), full);
    EXPECT_EQ(pinsOfPads(), unbonded);
}

TEST_F(PackSwitch, PadWalkStaysInsideTheIndexArray)
{
    /* a pad numbered after the index was built lies past the array's end;
       the walk reads no further than the array (caught by the sanitizer
       build) and never reaches that pad */
    dbsPartNumICell(dbPart, 8);
    uint16_t late = makeCell(dboMcellCell(pads[1]), "IO7");
    dbsCellIndex(late, 7);
    // The late pad has a gate but no pin, so reaching it would make the assignment fail. The true
    // result below shows that the walk stopped before it.
    dbiCellGate(late, gate);
    EXPECT_TRUE(dbAssignPackPins(pack({1, 2, 3, 4})));
    for (uint16_t pin : pinsOfPads()) EXPECT_NE(pin, db0Pin);
}

TEST_F(PackSwitch, ChangeKeepsTheOldPackageWhenTheNewOneCannotBond)
{
    // With pad 4 in use, full and other can both serve the design, and partial cannot.
    uint16_t full = pack({1, 2, 3, 4}), other = pack({4, 3, 2, 1}), partial = pack({1, 2});
    ASSERT_TRUE(dbAssignPackPins(full));
    dbsDesignPack(dbDesign, full);
    dbiCellGate(pads[4], gate);

    EXPECT_TRUE(dbChangePack(full)); /* already in use */
    EXPECT_FALSE(dbChangePack(partial));
    EXPECT_EQ(dbgDesignPack(dbDesign), full);
    EXPECT_NE(dboPinICell(pads[4]), db0Pin); /* bonded again through the old package */

    EXPECT_TRUE(dbChangePack(other));
    EXPECT_EQ(dbgDesignPack(dbDesign), other);
    // Checks which package owns the pin, since a pin left from the old package would also differ
    // from db0Pin.
    EXPECT_EQ(dboPackPin(dboPinICell(pads[2])), other);
}

TEST_F(PackSwitch, ChangeEndsTheProgramWhenNeitherPackageBonds)
{
    // Both packages leave out pad 4, so the new one fails and the fallback to the design's old
    // package fails too. With no package left to return to, the program ends.
    uint16_t partial = pack({1, 2}), otherPartial = pack({1, 3});
    dbsDesignPack(dbDesign, otherPartial);
    dbiCellGate(pads[4], gate);
    EXPECT_UT_EXIT(dbChangePack(partial), "dbChangePack");
}
