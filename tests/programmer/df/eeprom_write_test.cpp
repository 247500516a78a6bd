/*
** eeprom_write_test.cpp -- writing the simulated programmers' EEPROM: page
** lengths, a range in pages, a range the image does not cover, and the
** hardware-id and revision writes with the restart that makes them show.
*/
#include <gtest/gtest.h>

#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfeeprom.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "gangfixture.h"
#include "lofdesign.h"

// Each test works on a simulated gang and compares the bytes exchanged as well as the state left
// in the simulator, so a write that ends in the right cells by the wrong exchange still fails.
class EepromWrite : public GangFixture {
protected:
    void connect(const gsProgrammer &p)
    {
        testMakeLofDesign(TestLofHeader{});
        startGang({p});
        ASSERT_EQ(dfCountProgrammers(true), 1);
        // Counting the programmers leaves its own traffic and messages, so both are cleared last
        // and the test sees only those of its write.
        gsClearTrace(sim);
        testClearMessages();
    }
    /* The trace line of the write that starts with the command's name. */
    std::string line(const std::string &name)
    {
        std::string trace = gsTraceText(sim);
        // The space after the name keeps a longer command with the same beginning from matching.
        // Only the first match is returned, so a test that writes twice must clear the trace in
        // between.
        size_t at = trace.find(name + " ");
        return at == std::string::npos ? "" : trace.substr(at, trace.find('\n', at) - at);
    }
};

TEST_F(EepromWrite, PagesStopAtTheirSizeTheRangeEndAndEvery64Bytes)
{
    testMakeLofDesign(TestLofHeader{});
    struct PageCase {
        uint16_t address, end;
        uint8_t pageSize, bytes;
    };
    // The result is the smallest of the page size, the bytes up to and including the end, and the
    // bytes left before the next multiple of 64. From 0x003E two bytes remain before 0x0040; from
    // 0x0040 to 0x0042 there are three, as the end is inclusive. Pages are not aligned to their
    // own size: 0x0001 with size 4 still gives 4.
    const PageCase cases[] = {
        {0x003E, 0x0042, 64, 2}, {0x0040, 0x0042, 64, 3}, {0xFEFC, 0xFEFC, 4, 1},
        {0x8000, 0xFEFC, 64, 64}, {0x0001, 0x7FFF, 4, 4},  {0x007F, 0x7FFF, 4, 1},
    };
    for (const PageCase &c : cases) {
        dfInfo_EEPromPageSize[dfCurrentInfo()] = c.pageSize;
        EXPECT_EQ(dfEEPromPageBytes(c.address, c.end), c.bytes) << std::hex << c.address;
    }
}

TEST_F(EepromWrite, ARangeGoesOutInPagesAndOneOutsideTheImageIsRefused)
{
    connect(gangProgrammer(0x1234));
    uint32_t image = dfNewEEPromImage(0x100);
    // Neighbouring cells differ, so a byte sent from the wrong offset shows: cell 0x3E holds 0xA0
    // + 0x3E = 0xDE.
    for (uint32_t i = 0; i < 0x100; i++) dfEEPromData(image)[i] = (uint8_t)(0xA0 + i);
    dfInfo_EEPromPageSize[dfCurrentInfo()] = 64;

    /* outside the image: refused before any byte goes out */
    uint32_t counter = 0;
    // The image covers 0x0000 to 0x00FF, and the inclusive end 0x0100 is one byte past it.
    EXPECT_FALSE(dfProgramEEPromRange(0x00F0, 0x0100, counter, false));
    EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 'T');
    EXPECT_EQ(gsTraceText(sim), "");

    // The range function does not open the command itself: a programmer must be addressed and the
    // algorithm write acknowledged before the addresses and pages go out.
    ASSERT_TRUE(dfTalkFirst());
    ASSERT_TRUE(dfSendExpect(DF_CMD_EE_ALGO, DF_ACK, "algorithm write"));
    EXPECT_TRUE(dfProgramEEPromRange(0x003E, 0x0042, counter, false));
    // The counter counts pages, not bytes: DE DF fill up to 0x003F, then E0 E1 E2 start at 0x0040.
    // The refused range above added nothing.
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(line("ee-algo"), "ee-algo E1 <AA 03 <03 00 <AA 3E <AA 00 <AA 42 <AA <04 01 02 <AA DE DF <AA AA <AA "
                               "07 12 34 <01 01 03 <AA E0 E1 E2 <AA AA <AA 07 12 34 <01 00 <06");
    std::vector<uint8_t> cells = gsGetProgrammer(sim, 0).eeprom;
    EXPECT_EQ(std::vector<uint8_t>(cells.begin() + 0x3E, cells.begin() + 0x43),
              (std::vector<uint8_t>{0xDE, 0xDF, 0xE0, 0xE1, 0xE2}));
}

TEST_F(EepromWrite, AHardwareIdIsWrittenAndFoundAfterTheRestart)
{
    connect(gangProgrammer(0x0042));
    EXPECT_TRUE(dfAssignHwId(0x1234));
    EXPECT_EQ(testLastMessage(), "DF00xx: Hw Id Assigned");
    // The id goes to 0xFEFE and 0xFEFF, high byte first. A second range at 0x7FFF follows that
    // carries no data.
    EXPECT_EQ(line("ee-write"), "ee-write C2 <AA 03 <03 FE <AA FE <AA FE <AA FF <AA <04 01 02 <AA 12 34 <AA AA <AA "
                                "07 12 34 <01 00 <06 03 <03 7F <AA FF <AA 7F <AA FF <AA <04 00 <06");
    EXPECT_EQ(gsGetProgrammer(sim, 0).prepared, 1u) << "boot block 0x25E takes the preparation byte";
    EXPECT_EQ(gsGetProgrammer(sim, 0).restarts, 1u);
    // The programmers are counted again because the new id is read from the restarted programmer;
    // 4660 is 0x1234.
    ASSERT_EQ(dfCountProgrammers(true), 1);
    EXPECT_EQ(dfProg_HwId[dfGetProgByIndex(0)], 4660);
}

TEST_F(EepromWrite, AHardwareIdGoesOutOnlyWhereExactlyOneProgrammerAnswers)
{
    /* every programmer that hears the write takes the id: two on the line would end with one id */
    struct Row {
        const char *what;
        std::vector<gsProgrammer> gang;
        bool written;
        const char *message;
    } rows[] = {
        {"one programmer", {gangProgrammer(0x0042)}, true, "DF00xx: Hw Id Assigned"},
        {"the four-socket adapter", {gangProgrammer(0x0042, 11, 4)}, true, "DF00xx: Hw Id Assigned"},
        {"two programmers", {gangProgrammer(0x0042), gangProgrammer(0x0043)}, false,
         "DF0065:  Hw Id not assigned: 2 programmers answer on the line, and each would take the id.\n"
         "Connect only the programmer that is to get it."},
        {"two programmers, the second asleep", {gangProgrammer(0x0042), gangProgrammer(0x0043)}, false,
         "DF0065:  Hw Id not assigned: 2 programmers answer on the line, and each would take the id.\n"
         "Connect only the programmer that is to get it."},
        {"none", {}, false, "DF0064:  Hw Id not assigned: no programmer answers on the line."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        testMakeLofDesign(TestLofHeader{});
        // The row without programmers starts with one so that the first count finds it, and then
        // pulls it. The refusal thus has to come from asking the line again, not from the earlier
        // count.
        startGang(r.gang.empty() ? std::vector<gsProgrammer>{gangProgrammer(0x0042)} : r.gang);
        ASSERT_EQ(dfCountProgrammers(true), r.gang.empty() ? 1 : r.gang.size());
        if (r.gang.empty()) gsPullProgrammer(sim, 0);
        // A sleeping programmer must still be counted, as the expected message names two.
        if (std::string(r.what).find("asleep") != std::string::npos) {
            ASSERT_TRUE(dfTalk(dfGetProgByIndex(1)));
            ASSERT_TRUE(dfSleep(dfGetProgByIndex(1)));
        }
        gsClearTrace(sim);
        testClearMessages();
        EXPECT_EQ(dfAssignHwId(0x1234), r.written);
        EXPECT_EQ(testLastMessage(), r.message);
        EXPECT_EQ(line("ee-write").empty(), !r.written) << gsTraceText(sim);
        EXPECT_EQ(line("ee-hw-id").empty(), !r.written) << "nothing is written before the count";
        // Refused rows keep their ids 0x0042 and 0x0043 and do not restart. The row without
        // programmers has nothing to check here.
        for (uint32_t p = 0; p < r.gang.size(); p++) {
            gsProgrammer g = gsGetProgrammer(sim, p);
            EXPECT_EQ(g.hwId, r.written ? 0x1234 : 0x0042 + p) << p;
            EXPECT_EQ(g.restarts, r.written ? 1u : 0u) << p;
        }
        dfCloseComPort();
        gsStop(sim);
        // Each row starts its own gang, so the pointer to the stopped one is dropped before the
        // next.
        sim = nullptr;
    }
}

TEST_F(EepromWrite, TheBootBlockRevisionIsWrittenOrCleared)
{
    gsProgrammer old = gangProgrammer(0x0042);
    old.bootRev = 0x0221; /* below the preparation byte's boot blocks */
    connect(old);
    EXPECT_TRUE(dfAssignFirmwareRev(false, 0x010A));
    // The revision goes to 0xFEFB and 0xFEFC, high byte first.
    EXPECT_EQ(line("ee-write"), "ee-write C2 <AA 03 <03 FE <AA FB <AA FE <AA FC <AA <04 01 02 <AA 01 0A <AA AA <AA "
                                "00 <06 03 <03 7F <AA FF <AA 7F <AA FF <AA <04 00 <06");
    EXPECT_EQ(gsGetProgrammer(sim, 0).prepared, 0u) << "no 0xE4";
    EXPECT_EQ(gsGetProgrammer(sim, 0).bootRev, 0x010A);

    ASSERT_EQ(dfCountProgrammers(true), 1);
    // Without this, line() would return the first write again.
    gsClearTrace(sim);
    // With true, a single 00 goes to 0xFEFA, and the revision passed is not among the bytes
    // expected.
    EXPECT_TRUE(dfAssignFirmwareRev(true, 0x010A));
    EXPECT_EQ(gsGetProgrammer(sim, 0).prepared, 1u) << "the clear sends 0xE4 first";
    EXPECT_NE(line("ee-write").find("03 <03 FE <AA FA <AA FE <AA FA <AA <04 01 01 <AA 00 <AA"), std::string::npos)
        << line("ee-write");
}
