/*
** jtag_chain_test.cpp -- the boundary-scan chain of a part and the data
** and compare arrays of a vector.
*/
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "at/atjtag.h"
#include "atfixture.h"

namespace {

class AtJtag : public AtFixture {
protected:
    /*
    ** A part of type 11 built by hand: 2 x 3 logic cells (L<row>_<column>)
    ** and bidirectional pads P1..P<pads> with IP and IQ ports.
    */
    static void buildType11Part(uint16_t pads)
    {
        dbsPartType(dbPart, 11);
        dbsPartFamilyType(dbPart, 6);
        dbsPartNumLRow(dbPart, 2);
        dbsPartNumLCol(dbPart, 3);
        uint16_t ip = dbNewMport("IP", 457, 3, db0Net, db0Mport);
        uint16_t iq = dbNewMport("IQ", 463, 2, db0Net, ip);
        uint16_t bidir = dbBuildMcell("BIDIR", ip, db0Vmcell, 1, 0, 0, 0);
        dbMport_oMcell[ip] = dbMport_oMcell[iq] = bidir;
        uint16_t qz = dbNewMport("QZ", 393, 2, db0Net, db0Mport);
        uint16_t logic = dbBuildMcell("LOGIC", qz, db0Vmcell, 0, 1, 0, 0);
        dbMport_oMcell[qz] = logic;
        char name[16];
        for (int r = 1; r <= 2; r++)
            for (int c = 1; c <= 3; c++) {
                utSnprintf(name, sizeof name, "L%d_%d", r, c);
                dbBuildPort(dbBuildCell(name, logic, db0Vmcell, 0, 0, 0), qz, db0Vmport);
            }
        for (uint16_t p = 1; p <= pads; p++) {
            utSnprintf(name, sizeof name, "P%u", (unsigned)p);
            uint16_t cell = dbBuildCell(name, bidir, db0Vmcell, 0, 0, p);
            dbBuildPort(cell, ip, db0Vmport);
            dbBuildPort(cell, iq, db0Vmport);
        }
        devIndexDevice();
        setNumICell();
    }

    /* The chain as (cell name, kind) pairs. */
    static std::vector<std::pair<std::string, uint32_t>> chain(void)
    {
        std::vector<std::pair<std::string, uint32_t>> bits;
        for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j))
            bits.emplace_back(dbSymText(dbgCellNameSym(dboCellJbit(j))), dbgJbitType(j));
        return bits;
    }

    /* A chip-database vector with one scan per scan bit, all X. */
    static uint16_t chipVector(void)
    {
        uint32_t bits = dbgNumScanBits();
        uint16_t vect = dbcVect(bits);
        for (uint32_t i = 0; i < bits; i++) {
            uint32_t scan = dbcScan();
            dbsScanInput(scan, AT_DB_X);
            dbsScanOutput(scan, AT_DB_X);
            dbsScanoVect(scan, vect);
            dbiVectScan(vect, i, scan);
        }
        dbAttachScanPorts();
        return vect;
    }
};

using Bit = std::pair<std::string, uint32_t>;

} // namespace

TEST_F(AtJtag, ChainRunsFromTheStartCellDownThenFromTheTopAndSerpentinesTheLogic)
{
    buildType11Part(130);
    EXPECT_EQ(atGetJTAGStartCell(), 122u);
    uint16_t n = atGetNumJTAGBits();
    ASSERT_EQ(n, 130u * 3 + 130 + 6);
    uint32_t used = dbMainBlock.JbitUsed;
    EXPECT_EQ(atGetNumJTAGBits(), n);
    EXPECT_EQ(dbMainBlock.JbitUsed, used) << "a second count builds nothing";

    std::vector<Bit> bits = chain();
    /* input side: 122 down to 1, then 130 down to 123; IN, OUT, EN per bidirectional pad */
    EXPECT_EQ(bits[0], Bit("P122", AT_JBIT_IN));
    EXPECT_EQ(bits[1], Bit("P122", AT_JBIT_OUT));
    EXPECT_EQ(bits[2], Bit("P122", AT_JBIT_EN));
    EXPECT_EQ(bits[3], Bit("P121", AT_JBIT_IN));
    EXPECT_EQ(bits[121 * 3], Bit("P1", AT_JBIT_IN));
    EXPECT_EQ(bits[122 * 3], Bit("P130", AT_JBIT_IN));
    EXPECT_EQ(bits[129 * 3], Bit("P123", AT_JBIT_IN));
    /* register bits in the same order */
    EXPECT_EQ(bits[390], Bit("P122", AT_JBIT_FF));
    EXPECT_EQ(bits[390 + 121], Bit("P1", AT_JBIT_FF));
    EXPECT_EQ(bits[390 + 122], Bit("P130", AT_JBIT_FF));
    EXPECT_EQ(bits[519], Bit("P123", AT_JBIT_FF));
    /* the logic flip-flops, column by column, down and up */
    std::vector<Bit> logic(bits.begin() + 520, bits.end());
    std::vector<Bit> serpentine = {{"L1_1", AT_JBIT_FF}, {"L2_1", AT_JBIT_FF}, {"L2_2", AT_JBIT_FF},
                                   {"L1_2", AT_JBIT_FF}, {"L1_3", AT_JBIT_FF}, {"L2_3", AT_JBIT_FF}};
    EXPECT_EQ(logic, serpentine);
    /* pad bits carry the pad port, register bits the register output */
    uint16_t first = dbMainBlock.JbitFirst;
    EXPECT_STREQ(dbSymText(dbgMportNameSym(dboMportPort(dboPortJbit(first)))), "IP");
    uint16_t reg = first;
    for (int i = 0; i < 390; i++) reg = dbnJbit_(reg);
    EXPECT_STREQ(dbSymText(dbgMportNameSym(dboMportPort(dboPortJbit(reg)))), "IQ");
}

TEST_F(AtJtag, StartCellAboveTheIOCellsGivesThemFromTheTopAndSkipsPadsWithoutBits)
{
    loadPart("FNX6A30");
    EXPECT_EQ(atGetJTAGStartCell(), 185u);
    /* 18 bidirectional pads of three bits, five input and clock pads of one, the programming pad none */
    ASSERT_EQ(atGetNumJTAGBits(), 18u * 3 + 5 + 23 + 80);
    std::vector<Bit> bits = chain();
    std::vector<Bit> head(bits.begin(), bits.begin() + 8);
    std::vector<Bit> expected = {{"CLK2", AT_JBIT_IN}, {"CLK1", AT_JBIT_IN}, {"CLK0", AT_JBIT_IN},
                                 {"IN2", AT_JBIT_IN},  {"IN1", AT_JBIT_IN},  {"IO18", AT_JBIT_IN},
                                 {"IO18", AT_JBIT_OUT}, {"IO18", AT_JBIT_EN}};
    EXPECT_EQ(head, expected);
    for (const Bit &b : bits) EXPECT_NE(b.first, "PROG1");
    EXPECT_EQ(bits[59], Bit("CLK2", AT_JBIT_FF));
    EXPECT_EQ(bits[82], Bit("L1_1", AT_JBIT_FF));
    EXPECT_EQ(bits[85], Bit("L4_1", AT_JBIT_FF));
    EXPECT_EQ(bits[86], Bit("L4_2", AT_JBIT_FF));
}

TEST_F(AtJtag, PartsWithoutAChainAreRefused)
{
    loadPart("FNX7B08");
    EXPECT_UT_EXIT(atGetJTAGStartCell(), "ATxxxx: Unknown part type.");
    EXPECT_UT_EXIT(atGetNumJTAGBits(), "ATxxxx: Unknown part type.");
    dbsPartType(dbPart, 19);
    EXPECT_UT_EXIT(atBuildJbits(), "ATxxxx:  This funciton will not work for KXD20.");
    EXPECT_EQ(dbMainBlock.JbitFirst, db0Jbit);
}

TEST_F(AtJtag, ArraysAndResultCheckFollowTheBitKinds)
{
    loadPart("FNX6A30");
    uint16_t n = atGetNumJTAGBits();
    uint16_t vect = chipVector();
    uint16_t io18 = cell("IO18");
    uint32_t ip = port(io18, DB_MPORT_BIDIR_IP), iq = port(io18, DB_MPORT_BIDIR_IQ);
    dbsScanOutput(dbqScanVectPort(vect, ip), AT_DB_OUT_H);  /* expect high at the pad */
    dbsScanInput(dbqScanVectPort(vect, ip), AT_DB_IN_ONE);  /* and drive one into it */
    dbsScanInput(dbqScanVectPort(vect, iq), AT_DB_IN_ONE);
    dbsScanOutput(dbqScanVectPort(vect, iq), AT_DB_OUT_L);

    std::vector<uint8_t> data(n), compare(n);
    atFillArrayWithJTAGData(vect, data.data());
    atFillArrayWithJTAGCompData(vect, compare.data());
    /* IO18 is bits 5 (IN), 6 (OUT), 7 (EN) and its register bit 59 + 5 */
    const size_t in = 5, out = 6, en = 7, ff = 64;
    EXPECT_EQ(data[in], 1);
    EXPECT_EQ(data[out], 0) << "an OUT bit never drives";
    EXPECT_EQ(data[en], 0);
    EXPECT_EQ(data[ff], 1);
    EXPECT_EQ(compare[in], AT_JTAG_DONT_CARE);
    EXPECT_EQ(compare[out], AT_JTAG_EXPECT_HIGH);
    EXPECT_EQ(compare[en], AT_JTAG_DONT_CARE);
    EXPECT_EQ(compare[ff], AT_JTAG_EXPECT_LOW);

    /* what the device sends back: matches at H and L pass, whatever lies at X positions */
    std::vector<uint8_t> received(n, 1);
    received[ff] = 0;
    EXPECT_TRUE(atCheckJTAGResult(vect, received.data(), true));
    received[out] = 0;
    received[ff] = 1;
    EXPECT_FALSE(atCheckJTAGResult(vect, received.data(), true));
    std::string log = logText();
    EXPECT_NE(log.find("Debug: Vector 0 failed in cell IO18 on port IP: expected 1, got 0"), std::string::npos);
    EXPECT_NE(log.find("Debug: Vector 0 failed in cell IO18 on port IQ: expected 0, got 1"), std::string::npos);
    EXPECT_NE(log.find("Debug: Cell IO18 Port IP: Bit - 6, Type - OUT, in - 0, expect - H"), std::string::npos);
    EXPECT_NE(log.find("Debug: Cell IO18 Port IP: Bit - 7, Type - EN, in - 0, expect - X"), std::string::npos);
    EXPECT_NE(log.find("Debug: Cell IO18 Port IQ: Bit - 64, Type - FF, in - 1, expect - L"), std::string::npos);

    /* values the arrays cannot carry */
    dbsScanInput(dbqScanVectPort(vect, ip), AT_DB_C);
    EXPECT_UT_EXIT(atFillArrayWithJTAGData(vect, data.data()), "atFillArrayWithJTAGData");
    dbsScanOutput(dbqScanVectPort(vect, ip), AT_DB_OUT_Z);
    EXPECT_UT_EXIT(atFillArrayWithJTAGCompData(vect, compare.data()), "atFillArrayWithJTAGCompData");
    EXPECT_UT_EXIT(atCheckJTAGResult(vect, received.data(), false), "atCheckJTAGResult");
}
