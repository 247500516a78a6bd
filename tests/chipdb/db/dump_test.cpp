/*
** dump_test.cpp -- the device dump "dump.db" and the cell timing
** description of a small hand-built fictional device, against golden files
** under tests/data/dump/ (kept with LF line ends; the dump writes CR LF).
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbdump.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "testsupport.h"

/* The golden text; with FENNIC_DUMP_OUT set, the actual text is also saved
   there under the golden's name (for reviewing a changed format). */
static std::string golden(const char *name, const std::string &actual)
{
    // The actual text is written before the golden is read and before the caller compares the two,
    // so it is saved on a mismatch as well.
    if (const char *out = getenv("FENNIC_DUMP_OUT")) testWriteFile(std::string(out) + "/" + name, actual);
    return testReadFile(std::string(FENNIC_TEST_DATA) + "/dump/" + name);
}

/*
** The fictional device KX1T: two channels (horizontal 1, vertical 2), a
** logic cell, two IO cells, a PLL cell; one package; master cells, master
** bundles with master wires and parcoms, bundles with adjacencies, tracks
** and wires, two clock networks, a PLL group, two IO banks, trails.
*/
class Dump : public ::testing::Test {
protected:
    // Record numbers that buildDevice fills and its later steps use to link records. Googletest
    // makes a new fixture object for each test, so they start at 0 every time.
    uint16_t design = 0, logic = 0, bidir = 0, ram = 0, prog = 0, pll = 0;
    uint16_t mAZ = 0, mA1 = 0, mQC = 0, mOZ = 0, mIP = 0, mPll = 0;
    uint16_t chanH = 0, chanV = 0, corrH = 0, corrV = 0, trackH0 = 0, trackH1 = 0, trackV0 = 0;
    uint16_t cL1 = 0, cIO1 = 0, cIO2 = 0, cPLL = 0, mbHS = 0, mbVX = 0;
    // Nets, bundles, wires and parcoms have 32-bit numbers, unlike the 16-bit cells, channels,
    // tracks and master records above. Keep the widths apart, since a 32-bit number put in a
    // uint16_t loses its upper half.
    uint32_t vcc = 0, gnd = 0, other = 0, bA = 0, bB = 0, bC = 0, wH = 0, wH2 = 0, wV = 0;
    uint32_t pcAbc = 0, pcP2 = 0;

    // Only the database is set up here; a test that needs the device calls buildDevice itself. A
    // failed ASSERT in SetUp makes googletest skip the test body, so no test goes on with a failed
    // dbInit.
    void SetUp() override { ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"))); }

    static uint32_t sym(const char *text) { return dbBuildSym(text); }

    uint16_t mcell(const char *name, uint32_t type, uint8_t io, uint8_t isLogic, uint8_t isRam)
    {
        uint16_t m = dbcMcell();
        dbsMcellNameSym(m, sym(name));
        dbsMcellType(m, type);
        dbsMcellIsIO(m, io);
        dbsMcellIsLogic(m, isLogic);
        dbsMcellIsRam(m, isRam);
        return m;
    }

    /* Master ports are pushed at the head of the cell's list: make them last first. */
    uint16_t mport(uint16_t owner, const char *name, uint32_t type, uint32_t dir)
    {
        uint16_t m = dbcMport();
        dbsMportNameSym(m, sym(name));
        dbsMportType(m, type);
        dbsMportDirection(m, dir);
        dbiMcellMport(owner, m);
        return m;
    }

    // The master and the channel must exist already, as their numbers are stored in the cell.
    // Passing db0Chan makes a cell that lies in no channel, as IO2 does.
    uint16_t cell(const char *name, uint16_t master, uint16_t x, uint16_t y, uint16_t chan)
    {
        uint16_t c = dbcCell();
        dbsCellNameSym(c, sym(name));
        dbsCelloMcell(c, master);
        dbsCellX(c, x);
        dbsCellY(c, y);
        dbsCelloChan(c, chan);
        return c;
    }

    // Width 2 and largest offset 3 are the same for both channels; only the number, orientation,
    // place and length vary.
    uint16_t chan(uint16_t number, uint32_t orientation, uint16_t x, uint16_t y, uint16_t len)
    {
        uint16_t c = dbcChan();
        dbsChanNumber(c, number);
        dbsChanOrientation(c, orientation);
        dbsChanX(c, x);
        dbsChanY(c, y);
        dbsChanLength(c, len);
        dbsChanWidth(c, 2);
        dbsChanMaxOffsetVal(c, 3);
        return c;
    }

    // A bundle goes into two lists, its corridor's and its channel's. The caller must pass the
    // channel that owns the corridor, since nothing here checks that the two agree.
    uint32_t bund(uint16_t corr, uint16_t ch, uint16_t mb, uint16_t chanIndex, uint16_t start, uint16_t stop)
    {
        uint32_t b = dbcBund();
        dbiCorrBund(corr, b);
        dbiChanBund(ch, b);
        dbsBundoMbund(b, mb);
        dbsBundChanIndex(b, chanIndex);
        dbsBundStartIndex(b, start);
        dbsBundStopIndex(b, stop);
        return b;
    }

    // Unlike a bundle, a track is linked to its corridor alone; its place in the channel is given
    // by the index and the offset value.
    uint16_t track(uint16_t corr, uint16_t chanIndex, uint16_t offset)
    {
        uint16_t t = dbcTrack();
        dbiCorrTrack(corr, t);
        dbsTrackChanIndex(t, chanIndex);
        dbsTrackChanOffsetVal(t, offset);
        return t;
    }

    // The wire joins the lists of both its bundle and its track, so both have to be made first.
    uint32_t wire(uint32_t b, uint16_t t)
    {
        uint32_t w = dbcWire();
        dbiBundWire(b, w);
        dbiTrackWire(t, w);
        return w;
    }

    // Two parts are optional. With db0Wire the port stays unconnected, and with a negative viewX
    // no view record is made and viewY is ignored. The signed int parameters are what let -1 stand
    // for "no view"; they are narrowed to uint16_t only after that test.
    uint32_t port(uint16_t c, uint16_t m, uint32_t w, int viewX, int viewY)
    {
        uint32_t p = dbcPort();
        dbiCellPort(c, p);
        dbsPortoMport(p, m);
        if (w != db0Wire) dbiWirePort(w, p);
        if (viewX >= 0) {
            uint16_t v = dbcVmport();
            dbsVmportX(v, (uint16_t)viewX);
            dbsVmportY(v, (uint16_t)viewY);
            dbsPortoVmport(p, v);
        }
        return p;
    }

    uint32_t parcom(const char *name, double capL, double capN, double res)
    {
        uint32_t p = dbcParcom();
        dbsParcomNameSym(p, sym(name));
        dbsParcomCapL(p, capL);
        dbsParcomCapN(p, capN);
        dbsParcomRes(p, res);
        return p;
    }

    // Links the trail to its start and its stop master port, which may be the same one. Both setup
    // times begin at -1, the value this device also uses for a missing delay; a trail with setup
    // times overwrites them afterwards.
    uint32_t trail(uint16_t from, uint16_t to, uint16_t unate, float rise, float fall)
    {
        uint32_t t = dbcTrail();
        dbiMportStartTrail(from, t);
        dbiMportStopTrail(to, t);
        dbsTrailUnate(t, unate);
        dbsTrailRise(t, rise);
        dbsTrailFall(t, fall);
        dbsTrailSetupRise(t, -1.0f);
        dbsTrailSetupFall(t, -1.0f);
        return t;
    }

    // Builds the device from the top down: part, design and nets, then master cells and ports,
    // channels and corridors, cells, package, master bundles, bundles, tracks, wires and ports,
    // and last the clock, bank and timing data. Each step stores or links numbers made by earlier
    // ones, so a step moved up would use a field that is still 0. The goldens depend on the values
    // and on the order in which records are made, so a change here usually means new golden files.
    void buildDevice()
    {
        dbPart = dbcPart();
        dbsPartNameSym(dbPart, sym("KX1T"));
        dbsPartFamilyType(dbPart, 7);
        dbsPartType(dbPart, 3);
        dbsPartTechNameSym(dbPart, sym("t035"));
        design = dbcDesign();
        vcc = dbcNet();
        gnd = dbcNet();
        other = dbcNet();
        dbsDesignNetVcc(design, vcc);
        dbsDesignNetGnd(design, gnd);

        logic = mcell("LOGIC", 1, 0, 1, 0);
        bidir = mcell("BIDIR", 2, 1, 0, 0);
        ram = mcell("RAM", 10, 0, 0, 1);
        prog = mcell("PROG", 8, 0, 0, 0);
        pll = mcell("PLL", 22, 0, 0, 0);
        // Because of the push at the head, this order gives the LOGIC cell the list AZ, OZ, A1,
        // QC.
        mQC = mport(logic, "QC", 419, 1);
        mA1 = mport(logic, "A1", 397, 1);
        mOZ = mport(logic, "OZ", 395, 2);
        mAZ = mport(logic, "AZ", 396, 2);
        mIP = mport(bidir, "IP", 457, 3);
        mPll = mport(pll, "PLLOUT", 218, 2);
        mport(prog, "PRG", 0, 1);
        dbsMportoUNet(mA1, vcc);
        dbsMportoUNet(mQC, other); /* any tie but VCC reads as GND */
        dbsMportRoutable(mAZ, 1);
        dbsMportLatch(mQC, 1);

        // The first argument is the channel number and the second the orientation code, and they
        // run opposite ways: horizontal channel 1 has code 2, vertical channel 2 has code 1.
        chanH = chan(1, 2, 0, 4, 10);
        chanV = chan(2, 1, 6, 0, 8);
        dbsChanUnusable(chanV, 1);
        corrH = dbcCorr();
        dbiChanCorr(chanH, corrH);
        dbsCorrWireType(corrH, 1);
        corrV = dbcCorr();
        dbiChanCorr(chanV, corrV);
        dbsCorrWireType(corrV, 0); /* a wire type with no name */

        cL1 = cell("L1", logic, 2, 3, chanH);
        cIO1 = cell("IO1", bidir, 0, 5, chanH);
        dbsCellIsVRef(cIO1, 1);
        dbsCellChanSide(cIO1, 1);
        dbsCellPartSide(cIO1, 3);
        cIO2 = cell("IO2", bidir, 9, 5, db0Chan);
        dbsCellIsVccIO(cIO2, 1);
        dbsCellIsVRef(cIO2, 1); /* VCCIO wins */
        cPLL = cell("PLL1", pll, 4, 0, chanV);
        dbsCellBlankZone(cPLL, 1);

        uint16_t pack = dbcPack();
        dbsPackNameSym(pack, sym("PL44"));
        dbsPackType(pack, 1);
        // Names and planes are paired by position: P_5 gets plane 0, P_4 plane 3, P_3 plane 2, P_2
        // plane 1 and P_1 plane 0. Only the last one made, P_1 at i == 4, is bonded to a cell, so
        // the package has both bonded and unbonded pins.
        const char *pins[] = {"P_5", "P_4", "P_3", "P_2", "P_1"};
        uint32_t planes[] = {0, 3, 2, 1, 0};
        for (int i = 0; i < 5; i++) {
            uint16_t pin = dbcPin();
            dbsPinNameSym(pin, sym(pins[i]));
            dbsPinPlane(pin, planes[i]);
            dbiPackPin(pack, pin);
            if (i == 4) dbiPinICell(pin, cIO1);
        }

        pcAbc = parcom("abc", 0.1, 0.25, 1.5);
        pcP2 = parcom("p2", 2.0, 0.0, 0.125);
        uint32_t drv = dbcDriver(16, 16);
        dbsDriverNameSym(drv, sym("drv"));
        const char *dt = "tbl_d", *pt = "tbl_p";
        // The table names are stored one character at a time. Each has five characters, so i runs
        // to 5 inclusive to copy the closing zero as well; a longer name needs a higher limit.
        for (uint32_t i = 0; i <= 5; i++) {
            dbsDriverDTblName(drv, i, dt[i]);
            dbsDriverPTblName(drv, i, pt[i]);
        }
        dbsDriverDCap(drv, pcAbc);
        dbsDriverPCap(drv, pcP2);
        dbsDriverRiseStrength(drv, 1.25);
        dbsDriverFallStrength(drv, 0.5);
        dbiMportDriver(mAZ, drv);

        mbHS = dbcMbund(2);
        dbsMbundNameSym(mbHS, sym("HS"));
        dbsMbundWireType(mbHS, 1);
        dbsMbundLength(mbHS, 4);
        dbsMbundColor(mbHS, 2);
        dbsMbundMaxOffsetVal(mbHS, 3);
        dbsMbundMinOffsetVal(mbHS, 1);
        // The count of 2 matches the size given to dbcMbund and the slots 0 and 1 filled below.
        // The second master bundle, VX, is made with size 0 and gets no parcoms.
        dbsMbundNumParcoms(mbHS, 2);
        dbiMbundParcom(mbHS, 0, pcP2);
        dbiMbundParcom(mbHS, 1, pcAbc);
        mbVX = dbcMbund(0);
        dbsMbundNameSym(mbVX, sym("VX"));
        dbsMbundLength(mbVX, 5);
        // The offset also sets the resistance, so the two master wires can be told apart: offset 1
        // gives 13.0 and offset 0 gives 12.0.
        for (uint16_t offset : {1, 0}) {
            uint16_t mw = dbcMwire();
            dbsMwireOffset(mw, offset);
            dbsMwireCap(mw, 0.5f);
            dbsMwireRes(mw, 12.0f + offset);
            dbiMbundMwire(mbHS, mw);
        }

        // The last three arguments are the channel index, start and stop. In the horizontal
        // corridor bA spans 0 to 1 at index 0 and bC spans 2 to 3 at index 1; bB lies alone in the
        // vertical one.
        bC = bund(corrH, chanH, mbHS, 1, 2, 3);
        bA = bund(corrH, chanH, mbHS, 0, 0, 1);
        bB = bund(corrV, chanV, mbVX, 0, 1, 2);
        dbsBundOffset(bC, 5);
        // The adjacencies are entered on bA only, one to a bundle in its own channel and one to a
        // bundle in the other channel. bB and bC get no entry back.
        for (uint32_t to : {bC, bB}) {
            uint32_t adj = dbcAdj();
            dbsAdjoOtherBund(adj, to);
            dbiBundAdj(bA, adj);
        }

        trackH1 = track(corrH, 1, 2);
        trackH0 = track(corrH, 0, 1);
        trackV0 = track(corrV, 0, 0);
        wH2 = wire(bC, trackH1);
        wH = wire(bA, trackH0);
        wV = wire(bB, trackV0);

        port(cL1, mAZ, wH, 1, 0);
        port(cL1, mA1, db0Wire, 0, 1);
        uint32_t pllOut = port(cPLL, mPll, wV, -1, -1); /* no view */
        // A port with a master port but no cell, wire or view, for the case of a record that hangs
        // on nothing.
        uint32_t orphan = dbcPort();
        dbsPortoMport(orphan, mIP);

        uint32_t cnd = dbcCNDesc();
        dbiCellCNDesc(cIO1, cnd);
        dbsCNDescHasHSCKLink(cnd, 1);
        // The two values of each pair differ (even 2 and odd 3, left 1 and right 4, top 7 and
        // bottom 6), so a swapped pair gives other numbers.
        dbsCNDescVCLOCKTrackIndexEven(cnd, 2);
        dbsCNDescVCLOCKTrackIndexOdd(cnd, 3);
        dbsCNDescVCLOCKTrackIndexLeft(cnd, 1);
        dbsCNDescVCLOCKTrackIndexRight(cnd, 4);
        dbsCNDescHSHIFTTrackIndexTop(cnd, 7);
        dbsCNDescHSHIFTTrackIndexBot(cnd, 6);
        dbsCNDescBoundIndexTop(cnd, 9);
        dbsCNDescBoundIndexBot(cnd, 0);
        dbsCNDescBoundIndexLeft(cnd, 1);
        dbsCNDescBoundIndexRight(cnd, 5);
        dbsCNDescoSecondPort(cnd, pllOut);
        dbsCNDescoMuxCell(cnd, cL1);
        // The second network sets nothing but an explicit "no mux cell", the bare counterpart of
        // the full one above.
        uint32_t cnd2 = dbcCNDesc();
        dbiCellCNDesc(cIO2, cnd2);
        dbsCNDescoMuxCell(cnd2, db0Cell);

        uint32_t group = dbcPLLGroup();
        dbiPLLGroupCell(group, cIO2);
        dbiPLLGroupCell(group, cPLL);

        uint32_t bank = dbcIOBank();
        dbsIOBankNameSym(bank, sym("B1"));
        dbsIOBankVref(bank, wH2);
        dbiIOBankCell(bank, cIO2);
        dbiIOBankCell(bank, cIO1);
        // B2 is the empty bank: no cells and no reference wire, where B1 has two cells and the
        // wire wH2.
        uint32_t bank2 = dbcIOBank();
        dbsIOBankNameSym(bank2, sym("B2"));
        dbsIOBankVref(bank2, db0Wire);

        uint16_t grade = dbcGrade();
        dbsGradeStrSym(grade, sym("-2"));
        dbsGradeDescSym(grade, sym("fast"));
        dbsGradeMin(grade, 0.5f);
        dbsGradeNom(grade, 0.75f);
        dbsGradeMax(grade, 1.0f);

        /* timing */
        dbsMportCap(mA1, 0.015f);
        dbsMportThreshold(mA1, 1.5f);
        dbsMportRiseSlew(mA1, 0.25f);
        dbsMportFallSlew(mA1, 0.75f);
        dbsMportRiseRes1(mOZ, 120.0f);
        dbsMportFallRes1(mOZ, 95.5f);
        dbsMportRiseRamp(mOZ, 0.002f);
        dbsMportFallRamp(mOZ, 0.003f);
        dbsMportRiseBreak(mOZ, 0.4f);
        dbsMportFallBreak(mOZ, 0.6f);
        dbsMportRiseBreak(mA1, 0.05f);
        dbsMportFallBreak(mA1, 0.07f);
        // The unate codes are those checked in UnateNames: 2 is "noninv" here, 3 is "clock" for
        // t2, and the two trails after it use 1 for "inv" and 0 for "none".
        uint32_t t1 = trail(mA1, mAZ, 2, 0.5f, 0.625f);
        uint32_t grp = dbcModeGrp();
        dbsModeGrpGrpNameSym(grp, sym("mode"));
        dbsModeGrpVectorNameSym(grp, sym("sel"));
        dbsModeGrpVectorVal(grp, 1);
        dbiModeGrpTrail(grp, t1);
        // Only six of the bounds are set, with mixed magnitudes from 0.001 to 10.125 and one -1;
        // FFmin and FRmax keep what dbcTrail gave them.
        dbsTrailRRmax(t1, 0.5f);
        dbsTrailRRmin(t1, 0.25f);
        dbsTrailRFmax(t1, 1.0f);
        dbsTrailRFmin(t1, -1.0f);
        dbsTrailFFmax(t1, 10.125f);
        dbsTrailFRmin(t1, 0.001f);
        // A clock trail has no rise or fall delay (-1) but does have setup and hold times, which
        // sets it apart from the trail after it, where there is nothing to describe.
        uint32_t t2 = trail(mA1, mQC, 3, -1.0f, -1.0f);
        dbsTrailSetupRise(t2, 0.2f);
        dbsTrailSetupFall(t2, 0.3f);
        dbsTrailHold(t2, 0.1f);
        trail(mQC, mOZ, 1, -1.0f, -1.0f); /* no delay: left out of the cell description */
        // Starts and stops at the same port. Its rise delay of 0 is a real value, unlike the -1 of
        // the trail above.
        trail(mIP, mIP, 0, 0.0f, 1.0f);
    }

    /* The named sections written into "dump.db", its text. */
    template <class Body>
    static std::string dumpOf(Body body)
    {
        // The body runs between open and close, so its dump calls share one file. The file is
        // closed before it is read back, as text still buffered would otherwise be absent from the
        // result.
        dbDumpOpen();
        body();
        dbDumpClose();
        return testReadCrLfText(DB_DUMP_FILE);
    }
};

TEST_F(Dump, WholeDeviceMatchesGolden)
{
    buildDevice();
    std::string text = dumpOf([] { dbDumpAll(); });
    EXPECT_EQ(text, golden("dump.db", text));
}

TEST_F(Dump, SingleSectionsMatchGolden)
{
    buildDevice();
    // The golden holds the sections in the order of these calls, so reordering them or adding one
    // changes the expected file too.
    std::string text = dumpOf([] {
        dbDumpCorrs();
        dbDumpWires();
        dbDumpBundAdjs();
        dbDumpMbunds();
        dbDumpMports();
        dbDumpCells();
        dbDumpMwires();
        dbDumpPorts();
        dbDumpGrades();
        dbDumpTracks();
    });
    EXPECT_EQ(text, golden("sections.db", text));
}

TEST_F(Dump, CellTimingDescriptionMatchesGolden)
{
    buildDevice();
    // These two functions write to the file number they are given, so dbDumpOpen is not needed.
    // Both go into one file, timings first, and it is closed before being read.
    uint16_t file = utFopen("trails.dmp", "w");
    ASSERT_NE(file, UT_NO_FILE);
    dbDumpMcellTimings(file);
    dbDumpMcellTrailBounds(file);
    utFclose(file);
    std::string text = testReadCrLfText("trails.dmp");
    EXPECT_EQ(text, golden("trails.dmp", text));
}

TEST_F(Dump, UnateNames)
{
    const char *names[] = {"none", "inv", "noninv", "clock"};
    for (uint16_t u = 0; u < 4; u++) EXPECT_STREQ(getUnateString(u), names[u]);
    // 4 is the first code past the table, and must end in an exit with this message instead of
    // returning a string.
    EXPECT_UT_EXIT(getUnateString(4), "getUnateString: unknown unate type");
}

TEST_F(Dump, NoFileMeansNoOutput)
{
    buildDevice();
    // A directory that already has the dump's name makes the open fail. The dump and the close
    // must then do nothing, and the directory must still be there afterwards; it is removed so
    // that the second half of the test can open a real file.
    std::filesystem::create_directory(DB_DUMP_FILE); /* cannot be opened for writing */
    dbDumpOpen();
    dbDumpAll();
    dbDumpClose();
    EXPECT_TRUE(std::filesystem::is_directory(DB_DUMP_FILE));
    std::filesystem::remove(DB_DUMP_FILE);
    /* a second open replaces the file and the dump starts afresh */
    dbDumpOpen();
    dbDumpPart();
    dbDumpOpen();
    dbDumpPart();
    dbDumpClose();
    // dbDumpPart ran twice, but one line is expected: the second open, with no close before it,
    // dropped the first line. Family 7 and part 3 come from buildDevice.
    EXPECT_EQ(testReadCrLfText(DB_DUMP_FILE), "Part name KX1T family 7 part 3 technology t035\n");
}

/* Right after a start no device is loaded: the part line alone. */
TEST(DumpAfterStart, IsThePartLineAlone)
{
    // This test stands outside the Dump fixture because it needs the state dbStart leaves, with no
    // buildDevice call.
    testUseDataFolder(FENNIC_DATA_DIR);
    ASSERT_EQ(dbStart(), 0);
    dbDumpOpen();
    dbDumpAll();
    dbDumpClose();
    // Read raw, so the CR LF itself is checked here. Both names are empty, which leaves two spaces
    // after "name" and one before the line end.
    EXPECT_EQ(testReadFile(DB_DUMP_FILE), "Part name  family 0 part 0 technology \r\n");
    dbStop();
}
