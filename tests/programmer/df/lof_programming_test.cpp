/*
** lof_programming_test.cpp -- programming a LOF design against the
** simulated gang: the link objects' own bytes in one run, a failure
** recorded with its object, the runs from a chosen object, the
** pre-programming signature selection with its bound, the per-socket
** status-code runs and the option links by flag.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfsigdata.h"
#include "lf/lfprogram.h"
#include "lofgangfixture.h"

class LofProgramming : public LofGangFixture {
protected:
    static std::string debugLog(void) { return testReadFile("lofprog.log"); }
};

TEST_F(LofProgramming, LinkObjectsGoOutWithTheirOwnBytesAndVerdictsOneBehind)
{
    connect(testFixtureLof());
    utSetLogFileName("lofprog.log");
    ASSERT_TRUE(lfProgramAllLinks(false));
    std::vector<gsTraceEntry> trace = gsTrace(sim);
    ASSERT_EQ(traceHeaders(trace).size(), 1u);
    /* count 2, S 113, W = QW x QT (no doubling), mask 15, LogIpp 0, DynCalib 0 */
    EXPECT_EQ(traceHeaders(trace)[0], (std::vector<uint8_t>{0, 0, 0, 2, 0x00, 0x71, 2, 15, 0, 0}));
    std::vector<std::vector<uint8_t>> sent = traceDownloads(trace);
    ASSERT_EQ(sent.size(), 2u);
    const char *names[] = {"X/H.1.2/H.3.4", "P/H.2.5.1"};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(names[i]);
        uint32_t obj = object(names[i]);
        uint16_t n = lfObjData_QX_TotalCompBytes[obj], t = lfObjData_QD_TotalBytes[obj];
        std::vector<uint8_t> expected = {(uint8_t)(n >> 8), (uint8_t)n, (uint8_t)(t >> 8), (uint8_t)t};
        expected.insert(expected.end(), lfObjDataK_Array(obj), lfObjDataK_Array(obj) + t);
        EXPECT_EQ(sent[i], expected);
        EXPECT_TRUE(programmed(0, 1, names[i]));
    }
    /* the first object's verdicts come after the second download, the second's after the loop */
    std::string order;
    for (const gsTraceEntry &e : trace)
        if (e.fromHost && (e.what == "results" || e.what == "program")) order += e.what[0];
    EXPECT_EQ(order, "prr");
    uint32_t d = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_Passed[d], 1);
    EXPECT_EQ(dfDut_Reason[d], DF_REASON_PROG_PASSED);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
    EXPECT_EQ(debugLog().find("Part Failed"), std::string::npos);
    EXPECT_EQ(gsGetProgrammer(sim, 0).runsClosed, 1u);
}

TEST_F(LofProgramming, WithDebug128EachObjectsCurrentLogIsReportedByItsName)
{
    /*
    ** outside logging mode the log read after a download is of the object
    ** before it, so the first download has none and the last object's comes
    ** after the loop; in logging mode each object's voltage follows its own
    ** download
    */
    struct Case {
        bool logMode;
        size_t reads; /* the logs read: after each download, and after the loop outside logging mode */
        std::vector<std::string> lines;
    } cases[] = {
        {false, 3,
         {"none", "X/H.1.2/H.3.4 PreIpp", "X/H.1.2/H.3.4 ProgIpp", "X/H.1.2/H.3.4 PostIpp", "P/H.2.5.1 PreIpp",
          "P/H.2.5.1 ProgIpp", "P/H.2.5.1 PostIpp"}},
        {true, 2, {"X/H.1.2/H.3.4 Vpp", "P/H.2.5.1 Vpp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logMode ? "logging" : "programming");
        connect(testFixtureLof());
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_LOG_IPP);
        utSetLogFileName("lofprog.log");
        testWriteFile("lofprog.log", "");
        ASSERT_TRUE(lfProgramAllLinks(c.logMode));
        std::string log = debugLog();
        EXPECT_EQ(gangCurrentLogLines(log), c.lines) << log;
        EXPECT_EQ(log.find("Link does not exist"), std::string::npos) << log;
        size_t reads = 0;
        for (const gsTraceEntry &e : gsTrace(sim)) reads += e.fromHost && e.what == "current-log";
        EXPECT_EQ(reads, c.reads);
        disconnect();
    }
}

TEST_F(LofProgramming, AFailureRecordsItsObjectAndFailsTheRun)
{
    struct Case {
        uint32_t item;       /* the object of the run that fails */
        bool logMode;
        const char *failed;  /* the object a failed socket records */
    } cases[] = {
        {1, false, "P/H.2.5.1"},     /* shown by the final results read */
        {0, false, "X/H.1.2/H.3.4"}, /* shown one behind, after the second download */
        {1, true, "P/H.2.5.1"},      /* shown at once */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + (c.logMode ? " logging" : ""));
        connect(testFixtureLof());
        utSetLogFileName("lofprog.log");
        testWriteFile("lofprog.log", "");
        failItem(0, c.item, 1, 0x33);
        EXPECT_FALSE(lfProgramAllLinks(c.logMode));
        uint32_t d = dfGetDutByIndex(0, 0);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], 0x33);
        EXPECT_EQ(dfDut_FailedLfObjData[d], object(c.failed));
        std::string log = debugLog();
        EXPECT_NE(log.find(std::string("Part Failed Prog, Programmer: 4660-A, socket: 1, link: ") + c.failed),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string("Part Failed on Link ") + c.failed), std::string::npos) << log;
        EXPECT_NE(log.find("Failed at:  "), std::string::npos);
        disconnect();
    }
}

TEST_F(LofProgramming, ARunFromAnObjectTakesTheObjectsOfItsTypeToTheEnd)
{
    connect(testFixtureLof());
    struct Case {
        const char *from;
        bool single;
        uint8_t count; /* the header's count */
    } cases[] = {
        {"X/H.1.2/H.3.4", false, 2},
        {"X/H.1.2/H.3.4", true, 1},
        {"P/H.2.5.1", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.single ? " single" : ""));
        gsClearTrace(sim);
        EXPECT_TRUE(lfProgramLinksFrom(object(c.from), c.single, false));
        std::vector<std::vector<uint8_t>> h = traceHeaders(gsTrace(sim));
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0][3], c.count);
    }
    EXPECT_FALSE(lfProgramLinksFrom(LF_NONE, false, false));
}

TEST_F(LofProgramming, ThePreProgrammingSignatureTakesTheBitsOfEachFieldsValue)
{
    connect(testFixtureLof());
    uint32_t h = lfCurrentHeader();
    /* the bits of a value by the field's objects: TR3 for bit 2 */
    auto bitsOf = [](const char *id, uint64_t value, uint32_t objects) {
        std::vector<std::string> names;
        for (uint32_t j = 0; j < objects; j++)
            if (value >> j & 1) names.push_back(id + std::to_string(j + 1));
        return names;
    };
    struct Case {
        uint16_t revision;
        bool withFileFields; /* TL by the file checksum, TF with 1 */
    } cases[] = {{1030, true}, {1020, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.revision);
        lfHeader_QR_LofRev[h] = c.revision;
        std::vector<std::string> expected = {"SS1", "SS2"};
        for (auto [id, value, objects] : {std::tuple<const char *, uint64_t, uint32_t>{"TR", 940, 10},
                                          {"TY", dfSigYear(), 6}, {"TM", dfSigMonth(), 4}, {"TD", dfSigDay(), 5}})
            for (const std::string &n : bitsOf(id, value, objects)) expected.push_back(n);
        if (c.withFileFields) {
            for (const std::string &n : bitsOf("TL", lfHeader_U_LofFileCheckSum[h], 1)) expected.push_back(n);
            expected.push_back("TF1");
        }
        uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, lfSilSigPositions());
        uint32_t count = lfSelectSilSigObjects(temp);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < count; i++) names.push_back(lfObjDataName(lfGetLofObjData(temp, i)));
        EXPECT_EQ(names, expected);
        /* the run programs them in that order; the objects stay in their own groups */
        gsClearTrace(sim);
        EXPECT_TRUE(lfProgramPreSilSig(false));
        EXPECT_EQ(traceDownloads(gsTrace(sim)).size(), expected.size());
        for (const std::string &n : expected) EXPECT_TRUE(programmed(0, 1, n.c_str())) << n;
        EXPECT_STREQ(lfObjDataName(object("SS1")), "SS1");
        for (uint32_t i = 0; i < count; i++) lfShareLofObjData(temp, i, LF_NONE);
        lfDestroyLof(temp);
    }
    EXPECT_EQ(lfSilSigPositions(), 161u);
}

TEST_F(LofProgramming, TheSelectionStopsAtTheDevicesSignaturePositions)
{
    connect(testManySignatureLof("SS", 162));
    uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, lfSilSigPositions());
    EXPECT_EQ(lfSelectSilSigObjects(temp), 161u);
    EXPECT_TRUE(warned("LF0310:  Too many signature objects for 161 slots; the rest are not programmed."));
    EXPECT_EQ(lfObjDataName(lfGetLofObjData(temp, 160)), std::string("SS161"));
}

TEST_F(LofProgramming, EachSocketGetsTheStatusCodeObjectsOfItsOwnRun)
{
    /*
    ** status 8 selects TT4, 0x21 TT1 and TT6, 9 the first and fourth; a
    ** socket whose code has no bit set gets no run at all
    */
    connect(testFixtureLof(), {gangProgrammer(0x1234, 11, 4)});
    uint32_t d1 = dfGetDutByIndex(0, 0), d2 = dfGetDutByIndex(0, 1);
    dfDut_Reason[d1] = 8;
    dfDut_Reason[d2] = 0x21;
    dfDut_Reason[dfGetDutByIndex(0, 2)] = 0;
    dfDut_Reason[dfGetDutByIndex(0, 3)] = 9;
    EXPECT_TRUE(lfProgramErrorCodeSilSig(false, false));
    std::vector<gsTraceEntry> trace = gsTrace(sim);
    std::vector<std::vector<uint8_t>> h = traceHeaders(trace);
    ASSERT_EQ(h.size(), 3u);
    const uint8_t counts[] = {1, 2, 2}, masks[] = {1, 2, 8};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(h[i][3], counts[i]) << i;
        EXPECT_EQ(h[i][7], masks[i]) << i; /* the socket's own bit */
    }
    EXPECT_TRUE(programmed(0, 4, "TT1"));
    EXPECT_TRUE(programmed(0, 4, "TT4"));
    EXPECT_TRUE(programmed(0, 1, "TT4"));
    EXPECT_FALSE(programmed(0, 2, "TT4"));
    EXPECT_TRUE(programmed(0, 2, "TT1"));
    EXPECT_TRUE(programmed(0, 2, "TT6"));
    EXPECT_FALSE(programmed(0, 1, "TT1"));
    EXPECT_EQ(dfDut_StatusCode[d1], 8u);
    EXPECT_EQ(dfDut_Passed[d1], 1);
    EXPECT_EQ(dfDut_Passed[d2], 1);
    EXPECT_FALSE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];

    /* only the sleeping sockets that had passed: none here, so nothing is programmed */
    gsClearTrace(sim);
    EXPECT_TRUE(lfProgramErrorCodeSilSig(false, true));
    EXPECT_TRUE(traceHeaders(gsTrace(sim)).empty());
}

TEST_F(LofProgramming, ASocketFailingItsOwnRunRecordsTheObjectAndTheOthersGoOn)
{
    connect(testFixtureLof(), {gangProgrammer(0x1234, 11, 4)});
    const uint8_t reasons[] = {8, 0x21, 9, 24};
    for (uint32_t k = 0; k < 4; k++) dfDut_Reason[dfGetDutByIndex(0, k)] = reasons[k];
    failItem(0, 0, 2, 0x44); /* the first object of the second socket's run */
    EXPECT_TRUE(lfProgramErrorCodeSilSig(false, false));
    uint32_t d2 = dfGetDutByIndex(0, 1);
    EXPECT_EQ(dfDut_Passed[d2], 0);
    EXPECT_EQ(dfDut_Reason[d2], 0x44);
    EXPECT_EQ(dfDut_FailedLfObjData[d2], object("TT1"));
    EXPECT_EQ(dfDut_FailedDbLink[d2], DF_NONE);
    for (uint32_t k : {0u, 2u, 3u}) EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, k)], 1) << k;
    EXPECT_TRUE(programmed(0, 4, "TT4"));
    EXPECT_EQ(traceHeaders(gsTrace(sim)).size(), 4u);
    EXPECT_FALSE(gsGetProgrammer(sim, 0).asleep);
}

TEST_F(LofProgramming, OptionLinksBySecurityAndFlexibilityFlag)
{
    TestLof lof = testFixtureLof();
    /* the option links stand in the file before the JTAG vectors */
    auto jtag = lof.objects.end() - 2;
    for (const char *id : {"OF", "OJ", "OA"}) {
        std::vector<uint8_t> raw(113, 0);
        raw[1] = (uint8_t)(id[1]);
        jtag = lof.objects.insert(jtag, testLofLinkObject(id, 1, raw, {0, 1}, {0, 0}, 0, 1, 0));
    }
    testLofSetHeader(lof, "QO", "3");
    connect(lof);
    struct Case {
        uint16_t flag;
        const char *object;
    } cases[] = {{1, "OA1"}, {2, "OJ1"}, {3, "OF1"}, {4, "OF1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        gsClearTrace(sim);
        EXPECT_TRUE(lfProgramOptionLinks(c.flag, false));
        std::vector<std::vector<uint8_t>> h = traceHeaders(gsTrace(sim));
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0][3], 1);
        EXPECT_TRUE(programmed(0, 1, c.object));
    }
    EXPECT_UT_ERROR(lfProgramOptionLinks(5, false), "LF0309:  Unknown option 0x5.");
}

TEST_F(LofProgramming, SizeWordsAndTheDownloadReplyHaveTheirOwnTexts)
{
    connect(testFixtureLof());
    struct Case {
        uint8_t position; /* the reply hit: the size words 0-3, the download's 0x0F 4 */
        const char *text;
        bool result; /* a wrong n or T high word refuses the run; the others are only shown */
    } cases[] = {
        {0, "LF0304:  Communication Error - expt 0xAA  recv 0x55", false},
        {2, "LF0306:  Communication Error - expt 0xAA  recv 0x55", false},
        {3, "LF0307:  Communication Error - expt 0xB4  recv 0x55", true},
        {4, "LF0308: Communication Error - Shift Down Load Complete recvData: 0x55.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        gsAddFault(sim, {0x00, c.position, gsFaultWrongByte, 0x55});
        testClearMessages();
        EXPECT_EQ(lfProgramAllLinks(false), c.result);
        EXPECT_TRUE(warned(c.text)) << (warnings().empty() ? "<none>" : warnings()[0]);
        gsClearFaults(sim);
        /* the programmer's side of a refused run is left behind by a new connect */
        disconnect();
        connect(testFixtureLof());
    }
}

TEST_F(LofProgramming, ACurrentLogThatDoesNotArriveWholeLogsAFailedReadInPlaceOfValues)
{
    /* the second log read (the first object's currents): a word's high byte lost, late or the programmer pulled */
    struct Case {
        const char *what;
        gsFaultKind kind;
    } cases[] = {{"no reply", gsFaultNoReply}, {"late byte", gsFaultLateByte}, {"programmer pulled", gsFaultPulled}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect(testFixtureLof());
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_LOG_IPP);
        utSetLogFileName("lofprog.log");
        testWriteFile("lofprog.log", "");
        gsFault f;
        f.command = 0x0D;
        f.position = 3;
        f.kind = c.kind;
        f.skip = 1;
        gsAddFault(sim, f);
        lfProgramAllLinks(false);
        std::string log = debugLog();
        EXPECT_NE(log.find("LF0607:  The current log read failed; no currents of X/H.1.2/H.3.4 are logged"),
                  std::string::npos)
            << log;
        /* the failed device's own report after the read (its whole log read, if any) is not the lost read */
        for (const std::string &line : gangCurrentLogLines(log.substr(0, log.find("Part Failed"))))
            EXPECT_NE(line.rfind("X/H.1.2/H.3.4 ", 0), 0u) << "no value of the lost read is logged: " << line;
        std::vector<std::string> w = warnings();
        EXPECT_NE(std::find(w.begin(), w.end(),
                            "DF0772:  The current log from programmer 4660 did not arrive whole; no currents are "
                            "logged."),
                  w.end());
        disconnect();
    }
}
