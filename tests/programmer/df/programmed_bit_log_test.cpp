/*
** programmed_bit_log_test.cpp -- the current and voltage log of the
** programmed bits: lines per socket and bit with converted readings, the
** bit names of each family class, the mismatch and multi-bit warnings,
** the LOF object forms and the Vpp listing of a LOF design's link objects.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfquery.h"
#include "lf/lflog.h"
#include "lf/lfobjects.h"
#include "lofdesign.h"
#include "partfixture.h"
#include "testsupport.h"

namespace {

// Checks the log text written for programmed bits by planting raw readings in the socket records,
// calling the lf logging functions and comparing the lines read back from bits.log. SetUp builds a
// family 6 design and points the log at that file before a test runs; a test may call design again
// to change the family. The ProgBits stored on the programmer stand for what was received, and
// those passed to a log call for what was sent, so a test sets both. The log file is shared by
// successive checks and has to be emptied between them.
class BitLog : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        design(6);
        testWriteFile("bits.log", "");
        utSetLogFileName("bits.log");
    }
    /* A LOF design of the family base type with one programmer of two sockets (numbers 1, 2). */
    void design(uint16_t family)
    {
        TestLofHeader h;
        h.familyBaseType = family;
        header = testMakeLofDesign(h);
        lfHeader_QC_TotalCW[header] = 2;
        lfHeader_QP_TotalPulses[header] = 1;
        lfHeader_QV_TotalProgBits[header] = 2;
        // A repeated call makes a new header but keeps the programmer and its two sockets, so
        // BitNamesByFamilyClass can switch families without building a second gang.
        if (dfInfo_fProg[dfCurrentInfo()] == DF_NONE) {
            dfBuildProgs(1);
            dfBuildDuts(dfGetProgByIndex(0), 2);
        }
        prog = dfGetProgByIndex(0);
        // lfLogObjDataIpp writes nothing while this is 0.
        dfInfo_LogIpp[dfCurrentInfo()] = 1;
    }
    // Each name carries its bit index, so h2 in a log line shows that bit 2 of the hi table was
    // looked up.
    static void names(char table[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], const char *stem)
    {
        for (uint32_t i = 0; i < LF_NUM_PROG_BITS; i++) utSnprintf(table[i], LF_LOG_NAME_SIZE, "%s%u", stem, i);
    }
    // Returns the log's link lines cut to start at the tag, which drops whatever stands before it.
    // Text after the last newline is not returned.
    static std::vector<std::string> lines(void)
    {
        std::vector<std::string> out;
        std::string log = testReadFile("bits.log"), line;
        for (char c : log) {
            if (c == '\r') continue;
            if (c != '\n') {
                line += c;
                continue;
            }
            size_t at = line.find("link: ");
            // The current and voltage lines use the lower-case tag, the listing of lfListLinkVpps
            // the capital one.
            if (at == std::string::npos) at = line.find("Link: ");
            if (at != std::string::npos) out.push_back(line.substr(at));
            line.clear();
        }
        return out;
    }
    /* A link object of the link group with ProgBits hi and lo and the pulse count. */
    uint32_t linkObject(uint32_t group, uint32_t slot, uint8_t hi, uint8_t lo, uint8_t pulses, const char *name)
    {
        /* compressed (0, 0), control 00 00 / 00 00, pulses, ProgBits, no misc byte */
        std::vector<uint8_t> image = {0, 0, 0, 0, 0, 0, pulses, hi, lo, 0};
        // Two compressed bytes and four control bytes come first, so the pulse count sits at
        // offset 6, hi at 7 and lo at 8. The object is created with the image's full size because
        // the copy below fills all of it.
        uint32_t obj = lfNewObjData(group, (uint16_t)image.size());
        memcpy(lfObjDataK_Array(obj), image.data(), image.size());
        lfObjData_Type[obj] = LF_OBJ_LINK;
        lfObjData_QX_TotalCompBytes[obj] = 2;
        utSnprintf(lfObjDataComment(obj), LF_TEXT_SIZE, "%s", name);
        lfSetLofObjData(group, slot, obj);
        return obj;
    }
    uint32_t header = LF_NONE, prog = DF_NONE;
};

} // namespace

TEST_F(BitLog, CurrentLinesOfTheProgrammedBits)
{
    uint32_t d1 = dfGetDutByIndex(0, 0), d2 = dfGetDutByIndex(0, 1);
    // The index is the bit number: slot 2 belongs to hi mask 0x04, slot 0 to lo mask 0x01. Full
    // scale 65535 prints as 1680.8165, the same ratio as 19456 to 499.0000.
    dfDutPreIpp(d1)[2] = 0xFFFF;
    dfDutProgIpp(d1)[2] = 19456; /* 499.0000 mA */
    dfDutPostIpp(d2)[0] = 0;
    char hi[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], lo[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE];
    names(hi, "h");
    names(lo, "l");
    struct Case {
        const char *what;
        uint8_t pulses;
        bool preOnly;
        std::vector<std::string> lines;
    };
    // Lines run socket by socket. PreIpp and ProgIpp take their name and supply from the hi bit
    // (h2, P0), PostIpp from the lo bit (l0, P2).
    const Case cases[] = {
        {"pulses: every kind", 3, false,
         {"link: h2                            , P0, Dut: 1, PreIpp:    1680.8165, Pulses: 3",
          "link: h2                            , P0, Dut: 1, ProgIpp:    499.0000, Pulses: 3",
          "link: l0                            , P2, Dut: 1, PostIpp:      0.0000, Pulses: 3",
          "link: h2                            , P0, Dut: 2, PreIpp:       0.0000, Pulses: 3",
          "link: h2                            , P0, Dut: 2, ProgIpp:      0.0000, Pulses: 3",
          "link: l0                            , P2, Dut: 2, PostIpp:      0.0000, Pulses: 3"}},
        {"no pulses: no PostIpp", 0, false,
         {"link: h2                            , P0, Dut: 1, PreIpp:    1680.8165, Pulses: 0",
          "link: h2                            , P0, Dut: 1, ProgIpp:    499.0000, Pulses: 0",
          "link: h2                            , P0, Dut: 2, PreIpp:       0.0000, Pulses: 0",
          "link: h2                            , P0, Dut: 2, ProgIpp:      0.0000, Pulses: 0"}},
        {"pre only", 3, true,
         {"link: h2                            , P0, Dut: 1, PreIpp:    1680.8165, Pulses: 3",
          "link: h2                            , P0, Dut: 2, PreIpp:       0.0000, Pulses: 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("bits.log", "");
        testClearMessages();
        // Equal to the masks passed below, so no mismatch warning disturbs the empty message
        // check.
        dfProg_HiProgBits[prog] = 0x04;
        dfProg_LoProgBits[prog] = 0x01;
        lfLogIpp(hi, lo, 0x04, 0x01, c.pulses, c.preOnly);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_TRUE(testMessages().empty());
    }
    // Only the received lo bits now differ, 0x03 against the 0x01 sent.
    dfProg_LoProgBits[prog] = 0x03;
    lfLogIpp(hi, lo, 0x04, 0x01, 1, true);
    EXPECT_EQ(testLastMessage(), "LF0603:  Mismatch in loProgBits.  Send: 0x1, Receive: 0x3");
}

TEST_F(BitLog, BitNamesByFamilyClass)
{
    struct Case {
        uint16_t family;
        uint8_t cls;
        const char *bit0, *bit2, *bit7;
    } cases[] = {{1, 2, "VPP0", "VPP2", "VPP7"}, {4, 1, "P2", "P0", "Invalid 4"}, {7, 0, "VPPA", "VPPC", "Invalid 4"}};
    for (const Case &c : cases) {
        design(c.family);
        EXPECT_EQ(lfFamilyClass(), c.cls) << c.family;
        EXPECT_STREQ(lfProgBitName(0), c.bit0);
        EXPECT_STREQ(lfProgBitName(2), c.bit2);
        EXPECT_STREQ(lfProgBitName(7), c.bit7);
    }
    // The design itself can be built with family 8; it is the classification that exits.
    design(8);
    EXPECT_UT_EXIT(lfFamilyClass(), "LF0601:  Unknown family type.");
}

TEST_F(BitLog, TheVoltageLineOfOneBitAndTheMultiBitRefusal)
{
    uint32_t d1 = dfGetDutByIndex(0, 0);
    // Slot 1 matches mask 0x02. The current and the second voltage set below stay out of the line
    // until the Debug option is 128.
    dfDutProgVpp(d1)[1] = 128;  /* 10.20 V */
    dfDutProgIpp(d1)[1] = 38912;  /* 998.0000 mA */
    dfDutPostIpp(d1)[1] = 64;     /* 5.20 V */
    char n[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE];
    names(n, "v");
    dfProg_HiProgBits[prog] = 0x02;
    lfLogVpp(n, 0x02);
    EXPECT_EQ(lines(), std::vector<std::string>{"link: v1                            , P5, Vpp:      10.20"});
    testWriteFile("bits.log", "");
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 128);
    lfLogVpp(n, 0x02);
    // The second Vpp is the 64 planted in the PostIpp slot, so that slot is converted as a voltage
    // here, not as a current.
    EXPECT_EQ(lines(), std::vector<std::string>{"link: v1                            , P5, Vpp:      10.20, Ipp:   "
                                                "998.0000,           Vpp:       5.20, Ipp:     0.0000"});
    testWriteFile("bits.log", "");
    testClearMessages();
    // Sent and received bits agree, so the refusal comes from two bits being set. The message
    // names the link after the lowest one, v0.
    dfProg_HiProgBits[prog] = 0x03;
    lfLogVpp(n, 0x03);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(testLastMessage(), "LF0606:  Cannot log vpp for multi bit link v0");
}

TEST_F(BitLog, LofObjectsLogUnderTheirNamesAndListTheirSupplies)
{
    uint32_t group = lfNewLof(LF_LOF_LINK, 2);
    uint32_t a = linkObject(group, 0, 0x05, 0x02, 3, "L_A");
    linkObject(group, 1, 0x00, 0x80, 0, "L_B");
    dfProg_HiProgBits[prog] = 0x05;
    dfProg_LoProgBits[prog] = 0x02;
    lfLogObjDataIpp(a, true);
    std::vector<std::string> got = lines();
    // Hi mask 0x05 has bits 0 and 2, and two sockets with PreIpp alone give 2 x 2 = 4 lines.
    // Within a socket the lower bit comes first: P2 for bit 0, then P0 for bit 2.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].substr(0, 46), "link: L_A                           , P2, Dut:");
    EXPECT_EQ(got[1].substr(0, 46), "link: L_A                           , P0, Dut:");
    testWriteFile("bits.log", "");
    dfInfo_LogIpp[dfCurrentInfo()] = 0;
    lfLogObjDataIpp(a, true);
    EXPECT_TRUE(lines().empty()) << "nothing without LogIpp";
    // The listing does not depend on LogIpp, which is still 0 here.
    lfListLinkVpps();
    // One supply is listed per side: hi 0x05 shows P0, the supply of its higher bit 2. An empty
    // mask leaves the name blank, and lo 0x80 is bit 7, which has no supply in this family.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Link: L_A, HiVpp: P0, LoVpp: P5, Pulses: 3",
                                                 "Link: L_B, HiVpp: , LoVpp: Invalid 4, Pulses: 0"}));
}
