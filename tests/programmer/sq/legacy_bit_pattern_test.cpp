/*
** legacy_bit_pattern_test.cpp -- the pattern files of the first family's
** snapshot on part type 7, on the hand-built device of legfabric.h grown
** with shift registers up to id 10, whose chain drives HQUAD wires: the
** breaks of the groups of four, the block written backwards, the VPP
** shifts.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "legfabric.h"
#include "sq/sqlegseq.h"

namespace {

class LegPattern : public LegFabric {
protected:
    void SetUp() override
    {
        LegFabric::SetUp();
        setPart(7, 7);
        /* no passes: part type 7 serves them from band channels this device lacks */
        for (auto [a, b] : {std::pair{h0, h1}, std::pair{h1, h2}, std::pair{v0, v1}})
            dbrBundPostBund(dboBundWire(a), dboBundWire(b));
        while (dbMainBlock.ShiftUsed < 10) shift(h[0]);
        s10 = shift(h[2]);
        uint16_t hquad = fabCorr(h[2], DB_WIRE_HQUAD, 1, 0);
        /* the chain: an sbit without wire, then seven HQUAD drains (the chain lists the newest first) */
        tail = sbit(s10, 2, h[2]);
        for (uint16_t k = 0; k < 7; k++)
            quads.push_back(sbit(s10, 6, h[2], fabWire(hquad, 0, DB_WIRE_HQUAD, k, (uint16_t)(k + 1))));
    }
    uint16_t s10 = 0, tail = 0;
    std::vector<uint16_t> quads;
};

} // namespace

TEST_F(LegPattern, GroupsOfFourHquadBitsFromTwo)
{
    std::vector<uint16_t> chain;
    for (uint16_t b = dbfShiftSbit(s10); b != db0Sbit; b = dbnShiftSbit(b)) chain.push_back(b);
    ASSERT_EQ(chain.size(), 8u);
    ASSERT_EQ(chain.back(), tail) << "no HQUAD bit is last";
    sqLegacy.Sbits2.assign(dbMainBlock.SbitUsed, 0);
    sqLegacy.Sbits2[chain[0]] = 1;
    sqLegacy.Sbits2[tail] = 1;
    std::string text;
    sqlBitPattern(s10, text);
    EXPECT_EQ(text, "\n10\n0000\n01") << "the count starts at 2 on shift 10: breaks at 4 and 8";
    setPart(7, 6);
    EXPECT_UT_EXIT(sqlBitPattern(s10, text), "Part not supported");
}

TEST_F(LegPattern, PatternFilesOfTheNamedLink)
{
    uint32_t before = dbBuildLink(dbBuildRoute(db0Net, h2), dbBuildRoute(db0Net, v1));
    uint32_t named = dbBuildLink(dbBuildRoute(db0Net, h0), dbBuildRoute(db0Net, v0));
    dbaDesignProgLink(dbDesign, before);
    dbaDesignProgLink(dbDesign, named);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", 0x80);
    std::string name = dbgLinkName(named);
    testWriteFile("bitpatt.txt", "an older pattern");
    EXPECT_EQ(sqSnapShot(name.c_str()), 0);
    std::string bits = testReadFile("bitpatt.txt");
    const std::string last = "00\r\n0000\r\n00\r\n";  /* shift 10's block backwards, untouched by the link */
    ASSERT_GE(bits.size(), last.size());
    EXPECT_EQ(bits.substr(bits.size() - last.size()), last) << bits;
    EXPECT_EQ(bits.find("older"), std::string::npos) << "the file is replaced whole";
    /* the link's pattern leaves the last horizontal channel's register controlled */
    EXPECT_EQ(testReadFile("vpp.txt"), "Link " + name + "\r\nShift " + std::to_string(sH2) + " = VPP\r\n");
    std::filesystem::remove("vpp.txt");
    std::filesystem::create_directory("vpp.txt");
    EXPECT_UT_ERROR(sqSnapShot(name.c_str()), "SQ0031: Cannot open file vpp.txt for writing");
    std::filesystem::remove("vpp.txt");
}
