/*
** vrix_writer_test.cpp -- the mapped netlist as a VRIX text: a small mapped
** design against its golden file, the file name and logical name, the
** numbered CELL names, and a file that cannot be written.
*/
#include "buildpaths.h"
#include "tmfixture.h"

#include "wt/wtbuild.h"
#include "wt/wtsteps.h"
#include "wt/wtvrix.h"

namespace {

class VrixWriter : public TmFixture {
protected:
    void SetUp() override
    {
        TmFixture::SetUp();
        loadDevice("FNX7M04.dev");
        uint16_t netlist = makePrePackNetlist();
        ASSERT_EQ(wtInit("FNX7M04", "PL84", "Halvorn Corporation", netlist), 1);
    }
    void TearDown() override
    {
        wtEnd();
        TmFixture::TearDown();
    }
    static wtSym *sym(const char *name) { return wtBuildSym(name); }
    /*
    ** Input pads a (placed 23), b (placed TL), c and clk; a don't-touch O
    ** mux with its N stage (nz also read by the pad on pin nzpin) driving
    ** oz; a flip-flop of oz driving q on an output pad whose pin is VCC; an
    ** AND gate g = a b' on a pad of its own.  Mapped, then c is marked tied
    ** to VCC.
    */
    static void buildAndMap(void)
    {
        /* symbols and operators are made one per statement, in the order
           the golden file's nets and equations follow (their order in one
           argument list would be the compiler's to choose) */
        wtSym *apin = sym("apin"), *a = sym("a");
        wtBuildBiCell(SymVcc, SymGnd, SymGnd, a, apin, "23", 0, 65535);
        wtSym *bpin = sym("bpin"), *b = sym("b");
        wtBuildBiCell(SymVcc, SymGnd, SymGnd, b, bpin, "TL", 0, 65535);
        wtSym *cpin = sym("cpin"), *c = sym("c");
        wtBuildBiCell(SymVcc, SymGnd, SymGnd, c, cpin, nullptr, 0, 65535);
        wtSym *clkpin = sym("clkpin"), *clk = sym("clk");
        wtBuildBiCell(SymVcc, SymGnd, SymGnd, clk, clkpin, nullptr, 0, 65535);
        wtSym *oz = sym("oz"), *nz = sym("nz");
        wtBuildFragO(a, SymGnd, b, SymGnd, c, SymGnd, a, SymGnd, b, c, nz, oz, 1, 65535);
        wtSym *nzpin = sym("nzpin");
        wtBuildBiCell(SymVcc, nz, SymVcc, nullptr, nzpin, nullptr, 0, 65535);
        wtSym *q = sym("q");
        wtBuildFF(oz, clk, nullptr, nullptr, q, nullptr, 0, 65535);
        wtBuildBiCell(SymVcc, q, SymVcc, nullptr, SymVcc, nullptr, 0, 65535);
        wtOp *notB = wtBuildOp(b, 1);
        wtOp *plainA = wtBuildOp(a, 0);
        wtOp *gate = wtAndOps(plainA, notB);
        wtSym *g = sym("g");
        wtAddCirEqu(g, gate);
        wtSym *gpin = sym("gpin");
        wtBuildBiCell(SymVcc, g, SymVcc, nullptr, gpin, nullptr, 0, 65535);
        ASSERT_TRUE(wtTechMap());
        wtFindSym("c")->TiedVcc = 1;
    }
};

} // namespace

TEST_F(VrixWriter, TheMappedDesignMatchesItsGoldenFile)
{
    buildAndMap();
    ASSERT_TRUE(wtWriteVrix("test.vrz"));
    std::string text = testReadCrLfText("test.vrz");
    EXPECT_EQ(text, testReadFile(std::string(FENNIC_TEST_DATA) + "/tm/mapped_design.vrz"));
}

TEST_F(VrixWriter, NamesFilesAndCellsAsGiven)
{
    std::string longName(300, 'n');
    wtBuildBiCell(SymVcc, SymGnd, SymGnd, sym("x"), sym(longName.c_str()), nullptr, 0, 65535);
    buildAndMap();
    /* a name without extension gets .vrz, the logical line keeps the name */
    ASSERT_TRUE(wtWriteVrix("out"));
    std::string text = testReadCrLfText("out.vrz");
    EXPECT_NE(text.find("\nlogical out\n"), std::string::npos);
    EXPECT_EQ(text.find("<bare LF>"), std::string::npos);
    EXPECT_TRUE(testReadFile("out").empty());
    /* long names are written whole */
    EXPECT_NE(text.find("   gate CELL" + longName + " master INPAD end\n"), std::string::npos);
    EXPECT_NE(text.find("   net " + longName + "\n"), std::string::npos);
    /* once a symbol is named CELL the pad on VCC is CELL0 */
    sym("CELL");
    ASSERT_TRUE(wtWriteVrix("again.vrz"));
    text = testReadCrLfText("again.vrz");
    EXPECT_NE(text.find("   gate CELL0 master OUTORPAD end\n"), std::string::npos);
    EXPECT_NE(text.find("      gate CELL0 term A2 end\n"), std::string::npos);
    EXPECT_EQ(text.find("   gate CELL master"), std::string::npos);
}

TEST_F(VrixWriter, AFileThatCannotBeWrittenGivesFalse)
{
    buildAndMap();
    std::string path = testFolder() + "/missing/test.vrz";
    EXPECT_FALSE(wtWriteVrix(path.c_str()));
    EXPECT_TRUE(testReadFile(path).empty());
}
