/*
** program_loop_test.cpp -- the programming loop against the simulated
** gang: verdicts one item behind (or at once when logging), the verdict
** bytes a socket keeps, the disabling of failed sockets, the retirement of
** programmers without a passing socket, silent and dead lines.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfdo.h"
#include "df/dfdownload.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "gangfixture.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"
#include "lofdesign.h"

#define SHIFT_BYTES 700u /* S of the design: room for a gap of 600 */
#define CONTROL_BYTES 2u /* W */

/* The raw shift data of item k: one byte set, its position apart from every other item's. */
static std::vector<uint8_t> itemShift(uint32_t k, uint32_t position = 0)
{
    std::vector<uint8_t> raw(SHIFT_BYTES, 0);
    raw[position ? position : 3 + k] = (uint8_t)(0x10 + k);
    return raw;
}

/*
** The LOF link objects the items stand for (the logs read their names and
** bits): one per item, made by the fixture, ProgBits 1 and 2, one pulse.
*/
static std::vector<uint32_t> loopObjects;

/* Items of our own: the shift data above, control words 01 00 / 00 02, one pulse, no misc bytes. */
static dfItemSource itemsAt(uint32_t position = 0)
{
    return [position](uint32_t k, dfProgramItem &item) {
        std::vector<uint8_t> raw = itemShift(k, position), packed(2 * SHIFT_BYTES);
        item = dfProgramItem{};
        item.compressed = dfCompressBytes(raw.data(), SHIFT_BYTES, packed.data());
        item.image.assign(packed.begin(), packed.begin() + item.compressed);
        for (uint8_t b : {0x01, 0x00, 0x00, 0x02, 0x01, 0x01, 0x02, 0x00}) item.image.push_back(b);
        item.lfObject = k < loopObjects.size() ? loopObjects[k] : DF_NONE;
        item.hiProgBits = 1;
        item.loProgBits = 2;
        item.pulses = 1;
    };
}

/*
** The run's phases from the trace: H a header, D a sync and download, R a
** results read.
*/
static std::string phases(const std::vector<gsTraceEntry> &trace)
{
    std::string out;
    bool results = false;
    for (const gsTraceEntry &e : trace) {
        if (!e.fromHost || e.what.empty()) continue;
        if (e.what == "program" || e.what == "log-program") out += 'H';
        if (e.what == "sync") results = false;
        if (e.what == "results" && !results) {
            out += 'R';
            results = true;
        }
        if (e.what == "sync-end" && !results && !out.empty()) out += 'D';
        if (e.what == "sync-end") results = true; /* the closing 0xCA of a phase is counted once */
    }
    return out;
}

/* The host bytes after the run's header command: count, S, W, mask, LogIpp, DynCalib. */
static std::vector<uint8_t> headerBytes(const std::vector<gsTraceEntry> &trace)
{
    std::vector<uint8_t> out;
    bool in = false;
    for (const gsTraceEntry &e : trace) {
        if (e.fromHost && (e.what == "program" || e.what == "log-program")) in = true;
        else if (in && e.fromHost && e.what.empty()) out.push_back(e.byte);
        else if (in && e.fromHost) break;
    }
    return out;
}

class ProgramLoop : public GangFixture {
protected:
    /* The gang connected on a LOF design; every socket holds a device that passed its insertion. */
    void connect(const std::vector<gsProgrammer> &programmers)
    {
        TestLofHeader h;
        h.longestShift = SHIFT_BYTES;
        h.longestCW = CONTROL_BYTES;
        uint32_t header = testMakeLofDesign(h);
        lfHeader_QC_TotalCW[header] = 2;
        lfHeader_QP_TotalPulses[header] = 1;
        lfHeader_QV_TotalProgBits[header] = 2;
        uint32_t group = lfNewLof(LF_LOF_LINK, 4);
        loopObjects.clear();
        for (uint32_t k = 0; k < 4; k++) {
            const uint8_t image[] = {0, 0, 0x01, 0x00, 0x00, 0x02, 0x01, 0x01, 0x02, 0x00};
            uint32_t obj = lfNewObjData(group, sizeof image);
            memcpy(lfObjDataK_Array(obj), image, sizeof image);
            lfObjData_Type[obj] = LF_OBJ_LINK;
            lfObjData_QX_TotalCompBytes[obj] = 2;
            utSnprintf(lfObjDataComment(obj), LF_TEXT_SIZE, "L%u", k);
            lfSetLofObjData(group, k, obj);
            loopObjects.push_back(obj);
        }
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++) gsInsertDevice(sim, p, k);
        dfCheckInsertion();
        gsClearTrace(sim);
        testClearMessages();
    }
    uint32_t dut(uint32_t p, uint32_t d) { return dfGetDutByIndex(p, d); }
    bool run(uint32_t count, bool logMode = false, const dfItemSource &items = itemsAt())
    {
        return dfRunProgramItems(count, logMode, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, items, nullptr);
    }
    void failItem(uint32_t p, uint32_t item, uint8_t socket, uint8_t reason)
    {
        gsProgrammer o = gsGetProgrammer(sim, p);
        o.itemFailures.push_back({item, socket, reason});
        gsSetOutcomes(sim, p, o);
    }
};

TEST_F(ProgramLoop, VerdictsComeOneItemBehindOrAtOnceWhenLogging)
{
    struct Case {
        uint32_t count;
        bool logMode;
        const char *phases;
    } cases[] = {
        {1, false, "HDR"},     /* the only results read comes after the loop */
        {3, false, "HDDRDRR"}, /* after the second (of the first), the third, and the loop */
        {3, true, "HDRDRDR"},  /* every item's verdicts right after its download */
    };
    connect({gangProgrammer(0x1234)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phases);
        gsClearTrace(sim);
        testClearMessages();
        EXPECT_TRUE(run(c.count, c.logMode));
        std::vector<gsTraceEntry> trace = gsTrace(sim);
        EXPECT_EQ(phases(trace), c.phases);
        uint8_t n = (uint8_t)c.count, log = c.logMode ? 1 : 0;
        EXPECT_EQ(headerBytes(trace), (std::vector<uint8_t>{0, 0, 0, n, 0x02, 0xBC, CONTROL_BYTES, 15, log, 0}));
        gsProgrammer p = gsGetProgrammer(sim, 0);
        ASSERT_EQ(p.antifuses.size(), 1u);
        for (uint32_t k = 0; k < c.count; k++) EXPECT_EQ(p.antifuses[0].count(itemShift(k)), 1u) << k;
        EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1);
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
        EXPECT_TRUE(warnings().empty()) << warnings()[0];
    }
    EXPECT_EQ(gsGetProgrammer(sim, 0).runsClosed, 3u);
}

TEST_F(ProgramLoop, AGapOf600IsSentAsTwoFillersAndTheRest)
{
    connect({gangProgrammer(0x1234)});
    EXPECT_TRUE(run(1, false, itemsAt(600)));
    EXPECT_NE(gsTraceText(sim).find("FF 00 FF 00 5A 10"), std::string::npos) << gsTraceText(sim);
    EXPECT_EQ(gsGetProgrammer(sim, 0).antifuses[0].count(itemShift(0, 600)), 1u);
}

TEST_F(ProgramLoop, AFailedSocketKeepsItsFirstReasonAndItem)
{
    connect({gangProgrammer(0x1234, 11, 4)});
    failItem(0, 1, 2, 0x42);
    failItem(0, 2, 2, 0x43);
    EXPECT_TRUE(run(3));
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
    uint32_t failed = dut(0, 1);
    EXPECT_EQ(dfDut_Passed[failed], 0);
    EXPECT_EQ(dfDut_Reason[failed], 0x42);
    EXPECT_EQ(dfDut_FailedLfObjData[failed], loopObjects[1]);
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.antifuses[1].count(itemShift(1)), 0u);
    EXPECT_EQ(p.antifuses[0].size(), 3u);
}

TEST_F(ProgramLoop, TheFirstResultsReadDisablesSocketsFailedNowAndBefore)
{
    connect({gangProgrammer(0x1234, 11, 4)});
    gsRemoveDevice(sim, 0, 3);
    dfCheckInsertion();
    struct Case {
        uint8_t socket;
        bool failsNow, passedBefore;
    } cases[] = {
        {1, true, true},   /* failed now only: kept programming */
        {2, true, false},  /* failed now and before: disabled */
        {3, false, false}, /* empty (22): never disabled */
        {4, false, false}, /* passes now */
    };
    for (const Case &c : cases) {
        dfDut_PrevPassed[dut(0, c.socket - 1u)] = c.passedBefore;
        if (c.failsNow) failItem(0, 0, c.socket, 0x42);
    }
    EXPECT_TRUE(run(2));
    EXPECT_EQ(gsGetProgrammer(sim, 0).disabledSockets, 0b0010u) << gsTraceText(sim);
    EXPECT_EQ(dfDut_Reason[dut(0, 2)], DF_REASON_EMPTY);
}

TEST_F(ProgramLoop, AProgrammerWithoutAPassingSocketQuitsAndSleeps)
{
    connect({gangProgrammer(0x1234), gangProgrammer(0x1240)});
    failItem(1, 0, 1, 0x42);
    EXPECT_TRUE(run(3));
    uint32_t b = dfGetProgByIndex(1);
    EXPECT_EQ(dfProg_IsDisabled[b], 1);
    EXPECT_EQ(dfProg_IsSleep[b], 1);
    gsProgrammer simB = gsGetProgrammer(sim, 1);
    EXPECT_EQ(simB.quits, 1u);
    EXPECT_TRUE(simB.asleep);
    EXPECT_EQ(simB.antifuses[0].size(), 1u) << "only the item downloaded before its verdict";
    EXPECT_EQ(gsGetProgrammer(sim, 0).antifuses[0].size(), 3u);
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(ProgramLoop, WithNoSocketLeftTheRunEndsAfterTheSyncEnd)
{
    connect({gangProgrammer(0x1234)});
    failItem(0, 0, 1, 0x42);
    EXPECT_TRUE(run(3));
    EXPECT_EQ(phases(gsTrace(sim)), "HDDR");
    EXPECT_EQ(gsGetProgrammer(sim, 0).runsClosed, 1u);
    EXPECT_EQ(gsGetProgrammer(sim, 0).quits, 1u);
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], 0x42);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(ProgramLoop, ASilentProgrammersSocketsFailWithTheirResultsUnread)
{
    connect({gangProgrammer(0x1234), gangProgrammer(0x1240)});
    gsFault silent;
    silent.command = DF_CMD_RESULTS;
    silent.kind = gsFaultNoReply;
    silent.hwId = 0x1240;
    silent.times = -1;
    gsAddFault(sim, silent);
    EXPECT_TRUE(run(2));
    EXPECT_EQ(dfDut_Passed[dut(1, 0)], 0);
    EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_RESULTS_LOST);
    EXPECT_TRUE(warned("DF0766:  Programmer 4672-B: a socket result did not arrive; the sockets of the read fail"));
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
    EXPECT_EQ(gsGetProgrammer(sim, 1).quits, 1u);
}

TEST_F(ProgramLoop, ADeadLineEndsTheRunAtTheSizeWords)
{
    connect({gangProgrammer(0x1234)});
    gsFault dead;
    dead.command = 0x00; /* the size words */
    dead.kind = gsFaultDisconnect;
    gsAddFault(sim, dead);
    EXPECT_FALSE(run(3));
}

TEST_F(ProgramLoop, WithDebug128TheCurrentLogIsReadAndTheDownloadReadBackCompared)
{
    struct Case {
        const char *what;
        uint8_t position; /* reply of the read-back hit, 0 none */
        bool same;
        bool countWarning;
    } cases[] = {
        {"clean", 0, true, false},
        {"control count", 4, true, true}, /* a wrong count only warns */
        {"control byte", 5, false, false},
        {"shift byte", 14, false, false}, /* byte 3, the item's one set byte */
    };
    connect({gangProgrammer(0x1234)});
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_LOG_IPP);
    dfSetLogIpp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testClearMessages();
        dfProgramItem last;
        ASSERT_TRUE(dfRunProgramItems(1, false, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, itemsAt(), &last));
        uint32_t d = dut(0, 0);
        EXPECT_EQ(dfProg_HiProgBits[dfGetProgByIndex(0)], 1);
        EXPECT_EQ(dfDutPreIpp(d)[0], 0x0100);
        EXPECT_EQ(dfDutProgVpp(d)[7], 0x0407) << "supply after supply";
        if (c.position) {
            gsFault f;
            f.command = DF_CMD_READ_BACK;
            f.position = c.position;
            f.kind = gsFaultWrongByte;
            f.value = 0x77;
            gsAddFault(sim, f);
        }
        EXPECT_EQ(dfReadBackCompare(last, false, false), c.same);
        EXPECT_EQ(warned("DFxxxx:  mismatch in total down load size - act: 119 expt: 2"), c.countWarning);
    }
}

TEST_F(ProgramLoop, APieceTheHostGaveUpOnIsDroppedAndTheNextRunStartsClean)
{
    struct Case {
        const char *what;
        uint8_t command, position; /* the reply that never comes */
        const char *warning;
        const char *where; /* the run's piece the warning of its end names */
    } cases[] = {
        {"the size words", 0x00, 0, "DF0719:  Communication Error - expt 0xAA  recv 0xFE", "size words"},
        {"the header", DF_CMD_PROGRAM, 5, "DF0154:  Communication Error - expt 0xAA  recv 0xFE", "header"},
    };
    connect({gangProgrammer(0x1234)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gsFault f;
        f.command = c.command;
        f.position = c.position;
        f.kind = gsFaultNoReply;
        gsAddFault(sim, f);
        testClearMessages();
        EXPECT_FALSE(run(2));
        EXPECT_EQ(warnings(), (std::vector<std::string>{c.warning, std::string("DF0765:  The programming run stopped at "
                                                                            "its ") + c.where +
                                                                    "; the sockets of the run fail"}));
        EXPECT_EQ(dfDut_Passed[dut(0, 0)], 0) << "a device the run did not finish fails";
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_RUN_FAILED);
        dfCheckInsertion(); /* the device back in service for the next run */
        testClearMessages();
        EXPECT_TRUE(run(2));
        EXPECT_TRUE(warnings().empty()) << warnings()[0];
        gsProgrammer p = gsGetProgrammer(sim, 0);
        ASSERT_FALSE(p.antifuses.empty()) << "the second run programmed nothing";
        EXPECT_EQ(p.antifuses[0].count(itemShift(1)), 1u);
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
    }
}
