/*
** lof_verify_test.cpp -- the read-back operations of a LOF design through
** the simulated gang, on the fixture LOF of FNX6A10: the signature read's
** field runs and their order, the year's objects after an old software
** revision, a field with more objects than a socket has positions, skip-to
** over the link objects, the option-link verify's refused forms and the
** JTAG Icc pass refused by the programmer.
**
** Each signature object of the fixture carries the position it programs in
** raw shift byte 0, so a device "has" a position when that key is among its
** factory keys.  The fixture's factory mask is 5: the raw field 0xFE0B.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "siggangfixture.h"
#include "df/dficc.h"
#include "df/dflinkdat.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfskip.h"
#include "df/dfvalid.h"
#include "lf/lfobjects.h"
#include "lf/lfread.h"
#include "lf/lfverify.h"
#include "lofwriter.h"

#define FIXTURE_SHIFT_BYTES 113u /* S of the fixture */

class LofVerify : public SigGang {
protected:
    void TearDown() override
    {
        dfFreeLinkDatTable(); /* the table lives in the chip database closed below */
        SigGang::TearDown();
    }
    /* The LOF loaded as the open design and one programmer of sockets sockets found, devices given by mask. */
    void open(const TestLof &lof, const std::vector<gsProgrammer> &gang = {gangProgrammer(0x1234)},
              const std::vector<uint32_t> &devices = {0x1})
    {
        testLoadPartsText();
        remove((testFolder() + "/link.dat").c_str());
        std::string path = testFolder() + "/fixture.lof";
        testWriteFile(path, testLofFile(testLofBody(lof)));
        ASSERT_TRUE(lfLoadLof(path.c_str()));
        dfInfo_LofFile[dfCurrentInfo()] = 1;
        connect(gang, devices);
        dfInfo_LofFile[dfCurrentInfo()] = 1;
    }
    /* The key of a signature object programming position p. */
    static std::vector<uint8_t> key(uint8_t position)
    {
        std::vector<uint8_t> raw(FIXTURE_SHIFT_BYTES, 0);
        raw[0] = position;
        return raw;
    }
    static std::set<std::vector<uint8_t>> keys(const std::vector<uint8_t> &positions)
    {
        std::set<std::vector<uint8_t>> out;
        for (uint8_t p : positions) out.insert(key(p));
        return out;
    }
    /* The factory mask 5: VM objects 1, 2, 4 and 10 to 16 conduct. */
    static std::vector<uint8_t> factoryMask(void) { return testLofFactoryPositions(); }
    /* Result requests of each read-back run, in order. */
    std::vector<size_t> runSizes(void)
    {
        std::vector<size_t> out;
        for (const std::string &c : commands()) {
            if (c == "verify") out.push_back(0);
            else if (c == "results" && !out.empty()) out.back()++;
        }
        return out;
    }
    uint32_t dut(uint32_t d = 0) { return dfGetDutByIndex(0, d); }
};

TEST_F(LofVerify, BlankDeviceReadsTheFactoryMaskAndNothingElse)
{
    open(testFixtureLof());
    std::vector<uint8_t> factory = factoryMask();
    factory.push_back(200); /* no object programs 200 */
    setFactory(0, 1, keys(factory));
    gsClearTrace(sim);
    EXPECT_TRUE(lfReadSilSig(0));
    /* VM VS VL VF VA TP TR TD TM, the year without its last two objects, TT */
    EXPECT_EQ(runSizes(), (std::vector<size_t>{16, 4, 1, 1, 1, 1, 10, 5, 4, 4, 8}));
    uint32_t d = dut();
    EXPECT_EQ(dfDut_SilSigMask[d], 5u);
    for (uint32_t *const *field : {&dfDut_SilSigAlgoRev, &dfDut_SilSigCheckSum, &dfDut_SilSigStatusCode,
                                   &dfDut_SilSigSoftwareRev, &dfDut_SilSigYear, &dfDut_SilSigMonth, &dfDut_SilSigDay,
                                   &dfDut_SilSigProgVenderCode, &dfDut_SilSigLofCheckSum})
        EXPECT_EQ((*field)[d], 0u);
    EXPECT_EQ(lfLastSilSigSoftwareRev(), 0u);
}

TEST_F(LofVerify, ValidationPassesTheBlankDevice)
{
    open(testFixtureLof());
    setFactory(0, 1, keys(factoryMask()));
    dfDut_Passed[dut()] = 1;
    dfValidate(0, 1, false, false);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_BLANK_PASSED);
    EXPECT_EQ(dfDut_Passed[dut()], 1);
}

TEST_F(LofVerify, PostValidationProgramsTheFailureStatusOfTheSocketsThatHadPassed)
{
    open(testFixtureLof(), {gangProgrammer(0x1234, 2, 4)}, {0x3});
    /* socket 1 reads the file's checksum 5 and status 8, socket 2 status 8 alone */
    std::vector<uint8_t> good = factoryMask(), wrong = factoryMask();
    for (uint8_t p : {17, 19, 44}) good.push_back(p);
    wrong.push_back(44);
    setFactory(0, 1, keys(good));
    setFactory(0, 2, keys(wrong));
    uint32_t a = dut(0), b = dut(1);
    for (uint32_t d : {a, b}) {
        dfDut_Passed[d] = dfDut_PrevPassed[d] = 1;
        dfDut_StatusCode[d] = 8;
    }
    dfPostValidate(0, 1);
    EXPECT_EQ(dfDut_Passed[a], 1);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_POST_VALIDATION);
    EXPECT_EQ(dfDut_Passed[b], 0);
    gsProgrammer p = gsGetProgrammer(sim, 0);
    ASSERT_GE(p.antifuses.size(), 2u);
    EXPECT_EQ(p.antifuses[1].count(key(48)), 1u) << "TT8, the top bit of 0x80";
    EXPECT_EQ(p.antifuses[0].count(key(48)), 0u);
}

TEST_F(LofVerify, OlderRevisionsReadNoLofChecksumOrMark)
{
    open(testFixtureLof());
    lfHeader_QR_LofRev[lfCurrentHeader()] = 1029;
    gsClearTrace(sim);
    lfReadSilSig(0);
    EXPECT_EQ(runSizes(), (std::vector<size_t>{16, 4, 1, 1, 10, 5, 4, 4, 8}));
}

TEST_F(LofVerify, AnOldSoftwareRevisionLeavesTwoYearObjectsOut)
{
    open(testFixtureLof());
    struct Case {
        const char *what;
        uint16_t partBaseType;
        std::vector<uint8_t> softwareRev; /* TR positions that conduct */
        uint8_t yearObject;               /* the TY object (from 1) that conducts */
        uint32_t year;
    } cases[] = {
        {"type 10 reads its first four", 10, {}, 1, 1},
        {"and not the fifth", 10, {}, 5, 0},
        {"type 3 starts at the third", 3, {}, 3, 1},
        {"and leaves the first out", 3, {}, 1, 0},
        {"revision 940 reads all six", 10, {59, 60, 62, 64, 65, 66}, 6, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lfHeader_PartBaseType[lfCurrentHeader()] = c.partBaseType;
        std::vector<uint8_t> conducting = c.softwareRev;
        conducting.push_back((uint8_t)(114 + c.yearObject));
        setFactory(0, 1, keys(conducting));
        lfVerifySilSig(0, LF_LOF_SILSIG, 16);
        EXPECT_EQ(lfLastSilSigSoftwareRev(), c.softwareRev.empty() ? 0u : 940u);
        lfVerifySilSig(0, LF_LOF_SILSIG, 13);
        EXPECT_EQ(dfDut_SilSigYear[dut()], c.year);
    }
}

TEST_F(LofVerify, FewerThanTwoYearObjectsReadYearZero)
{
    for (uint32_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        open(testManySignatureLof("TY", count));
        setFactory(0, 1, keys({115}));
        dfDut_SilSigYear[dut()] = 77;
        lfVerifySilSig(0, LF_LOF_SILSIG, 16); /* a blank software revision */
        gsClearTrace(sim);
        lfVerifySilSig(0, LF_LOF_SILSIG, 13);
        EXPECT_EQ(dfDut_SilSigYear[dut()], 0u);
        EXPECT_EQ(countOf("verify"), 0u) << "no run without objects";
        TearDown();
        SetUp();
    }
}

TEST_F(LofVerify, AFieldTakesNoMoreObjectsThanTheSocketHasPositions)
{
    open(testManySignatureLof("TR", 162));
    uint32_t d = dut();
    uint32_t entries = dfDut_sSilSigRead_[d];
    ASSERT_EQ(entries, 162u);
    testClearMessages();
    gsClearTrace(sim);
    lfVerifySilSig(0, LF_LOF_SILSIG, 16);
    EXPECT_TRUE(warned("LF0709:  162 objects of one signature field; only the first 161 are read."));
    EXPECT_EQ(runSizes(), (std::vector<size_t>{161}));
}

TEST_F(LofVerify, SkipToOpenFailsSocketsAtTheFirstOpenLinkAndRetiresTheirProgrammer)
{
    open(testFixtureLof(), {gangProgrammer(0x1234), gangProgrammer(0x1300)}, {0x1, 0x1});
    /* the second programmer's device has both links programmed, the first's none */
    uint32_t links = lfFindLofOfType(LF_LOF_LINK);
    ASSERT_NE(links, LF_NONE);
    std::set<std::vector<uint8_t>> programmed;
    for (uint32_t i = 0; i < 2; i++) {
        uint32_t obj = lfGetLofObjData(links, i);
        std::vector<uint8_t> raw(FIXTURE_SHIFT_BYTES, 0);
        lfUncompressShift(raw.data(), FIXTURE_SHIFT_BYTES, obj);
        programmed.insert(raw);
    }
    setFactory(1, 1, programmed);
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(1, 0);
    dfDut_Passed[a] = dfDut_Passed[b] = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(lfSkipToOpenFrom(LF_NONE));
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_FAILED);
    EXPECT_EQ(dfDut_FailedLfObjData[a], lfGetLofObjData(links, 0));
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Passed[b], 1);
    EXPECT_EQ(countOf("retire"), 1u) << "only after the first link, when one programmer stays";
    EXPECT_EQ(gsGetProgrammer(sim, 0).quits, 1u);
    EXPECT_EQ(gsGetProgrammer(sim, 1).quits, 1u);
    EXPECT_TRUE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_EQ(countOf("skip-results"), 3u) << "two for the first link, one for the second";
}

TEST_F(LofVerify, SkipToProgramOfOneObjectDownloadsOnlyIt)
{
    open(testFixtureLof());
    uint32_t links = lfFindLofOfType(LF_LOF_LINK);
    uint32_t second = lfGetLofObjData(links, 1);
    dfDut_Passed[dut()] = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(lfSkipToProgramSingle(second));
    EXPECT_EQ(countOf("skip-results"), 1u);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_SKIP_PASSED) << "an open link passes skip to program";
}

TEST_F(LofVerify, WithDebug128EachObjectsCurrentsBeforeThePulsesAreReported)
{
    /* a read-back fires no pulses: each object sent reports its PreIpp lines alone, by its own name */
    struct Case {
        const char *what;
        bool (*run)(void);
        std::vector<std::string> lines;
    } cases[] = {
        {"signature field", [] { return lfVerifySilSig(0, LF_LOF_VALIDATE, 11); }, /* VS */
         {"VS1 PreIpp", "VS2 PreIpp", "VS3 PreIpp", "VS4 PreIpp"}},
        {"skip to program", [] { return lfSkipToProgramFrom(LF_NONE); }, {"X/H.1.2/H.3.4 PreIpp", "P/H.2.5.1 PreIpp"}},
    };
    open(testFixtureLof());
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_LOG_IPP);
    utSetLogFileName("lofverify.log");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("lofverify.log", "");
        dfDut_Passed[dut()] = 1;
        gsClearTrace(sim);
        EXPECT_TRUE(c.run());
        std::string log = testReadFile("lofverify.log");
        EXPECT_EQ(gangCurrentLogLines(log), c.lines) << log;
        EXPECT_EQ(countOf("current-log"), c.lines.size());
    }
}

TEST_F(LofVerify, OptionLinkVerifyRefusesArraySecurityAndUnknownForms)
{
    open(testFixtureLof());
    EXPECT_UT_ERROR(lfVerifyArraySecurity(1), "LF0707:  Cannot verify array security.");
    EXPECT_UT_ERROR(lfVerifyArraySecurity(5), "LF0708:  Unknown option 0x5.");
    EXPECT_TRUE(lfVerifyArraySecurity(2)) << "the fixture has no option links";
    EXPECT_EQ(countOf("verify"), 0u);
}

TEST_F(LofVerify, JtagIccPassRefusedAtTheLastSizeWordEnds)
{
    open(testFixtureLof());
    dfDut_Passed[dut()] = 1;
    gsAddFault(sim, {0x00, 3, gsFaultWrongByte, 0x0A, -1, 1});
    testClearMessages();
    EXPECT_TRUE(lfIccTest(0));
    std::vector<std::string> w = warnings();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[0], "LF0809: Communication Error");
    EXPECT_EQ(w[1], "LF0810:  Communication Error");
    EXPECT_EQ(countOf("jtag-icc"), 2u) << "the high pass still runs";
    EXPECT_EQ(countOf("idd"), 1u) << "only the high pass's vector is judged";
    EXPECT_EQ(w[2], "DF1425:  The Icc low pass did not complete; the sockets of the pass fail");
    EXPECT_EQ(dfDut_Passed[dut()], 0) << "a pass that did not run judges no socket passed";
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_RUN_FAILED);
}

TEST_F(LofVerify, ASkipWalkOverObjectsThatDidNotCompleteFailsItsSocket)
{
    /* skip to program over both link objects of a blank device: each would pass */
    struct Case {
        const char *exchange, *fault;
        uint8_t command, position;
        gsFaultKind kind;
        uint32_t skip;
        bool walked;
        int failedAt; /* link object the socket failed at; -1: at the first object, or its answers untrusted */
    } cases[] = {
        {"size word n low of the second object", "wrong byte", 0x00, 1, gsFaultWrongByte, 1, false, 1},
        {"download end 0x0F of the first object", "wrong byte", 0x00, 4, gsFaultWrongByte, 0, true, 0},
        /* the echo comes late: in place of the first answer (shifting them) or behind them, a byte too many */
        {"0x15 echo of the first answers", "late byte", 0x15, 0, gsFaultLateByte, 1, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        open(testFixtureLof());
        uint32_t links = lfFindLofOfType(LF_LOF_LINK);
        dfDut_Passed[dut()] = 1;
        gsAddFault(sim, {c.command, c.position, c.kind, 0x55, -1, 1, 0, c.skip});
        EXPECT_EQ(lfSkipToProgramFrom(LF_NONE), c.walked);
        EXPECT_EQ(dfDut_Passed[dut()], 0);
        if (c.failedAt < 0) {
            bool shifted = dfDut_Reason[dut()] == DF_REASON_SKIP_FAILED &&
                           dfDut_FailedLfObjData[dut()] == lfGetLofObjData(links, 0);
            EXPECT_TRUE(shifted || dfDut_Reason[dut()] == DF_REASON_RESULTS_LOST) << (int)dfDut_Reason[dut()];
        } else {
            EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_SKIP_FAILED);
            EXPECT_EQ(dfDut_FailedLfObjData[dut()], lfGetLofObjData(links, (uint32_t)c.failedAt));
        }
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(LofVerify, AJtagPassesLastByteIsTheFirmwaresOwnAndOnlyItsAbsenceIsShown)
{
    /* the second reply to the low pass's last 0xCA judges nothing */
    open(testFixtureLof());
    for (gsFaultKind kind : {gsFaultWrongByte, gsFaultNoReply}) {
        SCOPED_TRACE(kind);
        dfDut_Passed[dut()] = 1;
        gsAddFault(sim, {0xCA, 1, kind, 0x33, -1, 1});
        testClearMessages();
        EXPECT_TRUE(lfIccTest(0));
        std::vector<std::string> w = warnings();
        bool warned = std::find(w.begin(), w.end(), "LF0812: Communication Error") != w.end();
        EXPECT_EQ(warned, kind == gsFaultNoReply) << "another byte than 0xAA is the firmware's own";
        EXPECT_EQ(dfDut_Passed[dut()], 1);
        EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_ICC_PASSED);
        dfPurgeComm();
    }
}
