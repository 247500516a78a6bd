/*
** programmer_chain_test.cpp -- finding the programmers on the simulated
** gang: the bisection and its records, revisions and power-on status, the
** fall-backs to the one-by-one search, addressing, the small commands, and
** the warnings and results of injected faults.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "df/dfstatus.h"
#include "df/dfverify.h"
#include "gangfixture.h"
#include "lofdesign.h"

using ProgrammerChain = GangFixture;

/* The programmers' records in list order: hardware id and gang id. */
static std::vector<std::pair<int, int>> gangRecords(void)
{
    std::vector<std::pair<int, int>> r;
    for (uint32_t p = dfInfo_fProg[dfCurrentInfo()]; p != DF_NONE; p = dfProg_nInfoProg[p])
        r.push_back({dfProg_HwId[p], dfProg_GangId[p]});
    return r;
}

static bool questionAsked(void)
{
    for (uint32_t w : gangOperator.words)
        if (w == (DF_STATUS_QUESTION | 0x01)) return true;
    return false;
}

TEST_F(ProgrammerChain, TwoProgrammersAreFoundRecordedAndIdentified)
{
    testMakeLofDesign(TestLofHeader{}); /* family 6, part 10, package 6 */
    std::vector<gsProgrammer> programmers = {gangProgrammer(0x1234, 11, 4), gangProgrammer(0x0042)};
    for (gsProgrammer &p : programmers) p.lowBootRev = 0x0101; /* read apart from the first word */
    startGang(programmers);
    EXPECT_EQ(dfFindAndCount(), 1u);
    EXPECT_TRUE(questionAsked());
    EXPECT_EQ(gangRecords(), (std::vector<std::pair<int, int>>{{0x0042, 1}, {0x1234, 2}}));
    EXPECT_EQ(dfInfo_NumProgsConnected[dfCurrentInfo()], 2);
    EXPECT_EQ(gsGetProgrammer(sim, 1).gangId, 1);
    EXPECT_EQ(gsGetProgrammer(sim, 0).gangId, 2);

    /* revisions, adapters and sockets, and the lowest revisions over the gang */
    uint32_t first = dfGetProgByIndex(0), second = dfGetProgByIndex(1);
    EXPECT_EQ(dfProg_EeHiBBRevNo[first], 0x25E);
    EXPECT_EQ(dfProg_EeLoBBRevNo[first], 0x0101);
    EXPECT_EQ(dfProg_EeRevNo[first], 0x265);
    EXPECT_EQ(dfProg_HwRevNo[first], 3);
    EXPECT_EQ(dfProg_NumDuts[first], 1);
    EXPECT_EQ(dfProg_NumDuts[second], 4);
    EXPECT_EQ(dfNumDuts(), 5u);
    EXPECT_EQ(dfInfo_CurrentEeRev[dfCurrentInfo()], 0x265);
    EXPECT_EQ(dfInfo_CurrentEeBBRev[dfCurrentInfo()], 0x25E);
    EXPECT_EQ(dfInfo_EEPromPageSize[dfCurrentInfo()], 64);

    /* the power-on status took the design's codes and gave the stamps and debug revisions */
    for (uint32_t i = 0; i < 2; i++) {
        gsProgrammer p = gsGetProgrammer(sim, i);
        EXPECT_EQ(p.familyCode, 2);
        EXPECT_EQ(p.partCode, 10);
        EXPECT_EQ(p.packCode, 6);
    }
    EXPECT_STREQ((const char *)dfProgEeMainDateTimeStamp(first), "Jan 05 2026 10:00:00");
    EXPECT_STREQ((const char *)dfProgEeAlgoDateTimeStamp(second), "Feb 07 2026 11:30:00");
    EXPECT_EQ(dfProg_EeBBDebugRevNo[second], 1);
    EXPECT_EQ(dfProg_EeDebugRevNo[second], 2);
    EXPECT_EQ(dfProg_AlgoDebugRevNo[second], 3);
    EXPECT_TRUE(warnings().empty());

    /* the whole exchange as the programmers saw it */
    EXPECT_EQ(gsTraceText(sim), testReadFile(fennicPath(FENNIC_TEST_DATA, "/gangsim/two_programmers.trace")));

    /* named by id and gang letter: the talking one first */
    ASSERT_TRUE(dfTalk(first));
    EXPECT_FALSE(dfTalk(second));
    EXPECT_EQ(testLastMessage(), "DF0302 : Programmer 66-A already talking while trying to talk to 4660-B.");
    dfDeselectAll();
    EXPECT_TRUE(dfTalk(second));
}

TEST_F(ProgrammerChain, SilentUnownedProbesStillFindTheProgrammer)
{
    startGang({gangProgrammer(0x1234)});
    gsSetSilentProbes(sim, true);
    EXPECT_EQ(dfCountProgrammers(true), 1u);
    EXPECT_EQ(gangRecords(), (std::vector<std::pair<int, int>>{{0x1234, 1}}));
}

TEST_F(ProgrammerChain, ReservedIdForcesTheOneByOneSearchWithoutAQuestion)
{
    startGang({gangProgrammer(0xFFF9), gangProgrammer(0x0005)});
    dfSetLinearSearchIds(0x40); /* the one-by-one search over ids 0 to 0x3F */
    dfFindAndCount();
    EXPECT_FALSE(questionAsked());
    /* only the ids of the one-by-one search's range are searched one by one */
    EXPECT_EQ(gangRecords(), (std::vector<std::pair<int, int>>{{0x0005, 1}}));
}

TEST_F(ProgrammerChain, SecondEmptyFindRunsTheOneByOneSearch)
{
    startGang({});
    dfSetLinearSearchIds(0x40); /* the one-by-one search over ids 0 to 0x3F */
    dfFindAndCount();
    EXPECT_TRUE(questionAsked());
    EXPECT_EQ(dfLastFoundNone, 1);
    gangOperator.words.clear();
    gsClearTrace(sim);
    dfFindAndCount();
    EXPECT_FALSE(questionAsked());
    std::string trace = gsTraceText(sim);
    EXPECT_NE(trace.find("probe C5 00 3F <00\n"), std::string::npos) << "the last id of the range";
    EXPECT_EQ(trace.find("probe C5 00 40"), std::string::npos);
    EXPECT_EQ(dfInfo_NumProgsConnected[dfCurrentInfo()], 0);
}

TEST_F(ProgrammerChain, PageSizeFollowsTheLowestBootBlock)
{
    struct Case {
        uint16_t boot;
        uint8_t pageSize;
    } cases[] = {{0x221, 4}, {0x222, 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.boot);
        gsProgrammer p = gangProgrammer(0x0042);
        p.bootRev = c.boot;
        startGang({p});
        EXPECT_EQ(dfCountProgrammers(true), 1u);
        EXPECT_EQ(dfInfo_EEPromPageSize[dfCurrentInfo()], c.pageSize);
        /* without the further words there is no main firmware revision */
        EXPECT_EQ(dfProg_EeRevNo[dfGetProgByIndex(0)], 0);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ProgrammerChain, FailedWakeLeavesTheProgrammerAsleep)
{
    startGang({gangProgrammer(0x0042)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t prog = dfGetProgByIndex(0);
    ASSERT_TRUE(dfTalk(prog));
    ASSERT_TRUE(dfSleep(prog));
    EXPECT_TRUE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_FALSE(dfTalk(prog));
    EXPECT_EQ(testLastMessage(), "DF0303: Programmer 66-A is sleeping");
    EXPECT_FALSE(dfSleep(prog));
    EXPECT_EQ(testLastMessage(), "DF0305: Programmer 66-A already sleeping.");

    gsFault silent;
    silent.command = 0xCF;
    silent.position = 3;
    gsAddFault(sim, silent);
    testClearMessages();
    EXPECT_TRUE(dfWake(prog));
    EXPECT_EQ(dfProg_IsSleep[prog], 1);
    EXPECT_TRUE(gsGetProgrammer(sim, 0).asleep);
    /* a wake not acknowledged keeps none of the programmer's verdicts */
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "DF0309: Error in awaking programmer 66-A - expt 0xAA  recv 0xFE",
                              "DF0767:  The socket results could not be trusted; the sockets of the read fail"}));

    EXPECT_TRUE(dfWake(prog));
    EXPECT_EQ(dfProg_IsSleep[prog], 0);
    EXPECT_FALSE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_FALSE(dfWake(prog));
    EXPECT_EQ(testLastMessage(), "DF0308: Programmer 66-A already awake.");
    EXPECT_TRUE(dfTalk(prog));
}

TEST_F(ProgrammerChain, PingSocketStateByteCommandAndAbort)
{
    startGang({gangProgrammer(0x0042, 11, 4)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    EXPECT_TRUE(dfPing(0x0042));
    EXPECT_FALSE(dfPing(0x0077));
    EXPECT_TRUE(dfPingProgrammers());

    const uint8_t state[] = {1, 2, 2};
    EXPECT_EQ(dfSetSocketState(state), 0);
    EXPECT_EQ(gsGetProgrammer(sim, 0).socketStates, (std::vector<uint8_t>{0, 0, 2, 0}));
    gsClearTrace(sim);
    const uint8_t unknownGang[] = {5, 0, 1};
    dfSetSocketState(unknownGang);
    dfSendByteCommand(0x5A);
    EXPECT_EQ(gsTraceText(sim), "byte D3 5A\n");

    ASSERT_TRUE(dfTalk(dfGetProgByIndex(0)));
    testClearMessages();
    EXPECT_TRUE(dfAbortWithMessage("Socket %d: please remove the device", 3));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Socket 3: please remove the device"}));

    /* a restarted programmer has lost its gang id: it still answers by hardware id only */
    dfDeselectAll();
    gsRestart(sim, 0);
    EXPECT_EQ(gsGetProgrammer(sim, 0).gangId, 0);
    EXPECT_TRUE(dfPing(0x0042));
    EXPECT_FALSE(dfTalk(dfGetProgByIndex(0)));
    EXPECT_EQ(testLastMessage(), "DF0304: Error in talking to programmer 66-A - expt 0xAA  recv 0xFE");
}

/* Injected faults: each gives its warning and its result. */
TEST_F(ProgrammerChain, InjectedFaultsGiveTheirWarningAndResult)
{
    struct Case {
        const char *name;
        gsFault fault;
        std::function<bool(void)> run; /* the exchange; its result */
        bool result;
        const char *warning; /* the first warning */
    };
    auto fault = [](uint8_t command, uint8_t position, gsFaultKind kind, uint8_t value = 0) {
        gsFault f;
        f.command = command;
        f.position = position;
        f.kind = kind;
        f.value = value;
        return f;
    };
    const Case cases[] = {
        {"no answer to talk", fault(0xD9, 0, gsFaultNoReply), [] { return dfTalk(dfGetProgByIndex(0)); }, false,
         "DF0304: Error in talking to programmer 66-A - expt 0xAA  recv 0xFE"},
        {"wrong answer to sleep", fault(0xCE, 1, gsFaultWrongByte, 0x55),
         [] { return dfTalk(dfGetProgByIndex(0)) && dfSleep(dfGetProgByIndex(0)); }, false,
         "DF0307: Error programmer 66-A is not talking - expt 0xAA  recv 0x55"},
        {"late power-on answer", fault(0xE6, 0, gsFaultLateByte), [] { return dfReadPowerOnStatus(); }, false,
         "DF0314:  Programmer 66-A - expt 0xAA  recv 0xFE"},
        {"wrong set-up code answer", fault(0xE6, 4, gsFaultWrongByte, 0x00), [] { return dfReadPowerOnStatus(); },
         false, "DF0316:  Programmer 66-A - expt 0xAA  recv 0x0"},
        {"gang id refused", fault(0xC7, 3, gsFaultWrongByte, 0x13), [] { return dfSearch(true) != 0; }, false,
         "DF0300: Communication error.  Please check your comport settings - 66-@"},
        {"no answer to abort", fault(0xE3, 0, gsFaultNoReply),
         [] { return dfTalk(dfGetProgByIndex(0)) && dfAbortWithMessage("stop"); }, false, "stop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startGang({gangProgrammer(0x0042)});
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        gsAddFault(sim, c.fault);
        testClearMessages();
        EXPECT_EQ(c.run(), c.result);
        ASSERT_FALSE(warnings().empty());
        EXPECT_EQ(warnings()[0], c.warning);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ProgrammerChain, HungUpLineEndsTheExchangeWithinItsBounds)
{
    startGang({gangProgrammer(0x0042)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    /* the line goes while the main firmware's stamp is clocked in */
    gsFault gone;
    gone.command = 0xE6;
    gone.position = 12;
    gone.kind = gsFaultDisconnect;
    gsAddFault(sim, gone);
    testClearMessages();
    EXPECT_FALSE(dfReadPowerOnStatus());
    std::vector<std::string> w = warnings();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), "DF0321:  Programmer 66-A - no reply within the power-on status");
    /* one failed read (or the wait for it, whichever fails first), not
       one per character of the stamp */
    size_t failedReads = 0;
    for (const std::string &t : w) failedReads += t.rfind("DF0415:", 0) == 0 || t.rfind("DF0411:", 0) == 0;
    EXPECT_EQ(failedReads, 1u);

    /* a search on the dead line stops at once */
    testClearMessages();
    EXPECT_EQ(dfSearch(false), 0u);
    EXPECT_TRUE(warned("DF0320: Communication with the programmers lost during the search"));
}

TEST_F(ProgrammerChain, FirmwareRevisionCountsOnlyWithGoodCode)
{
    gsProgrammer p = gangProgrammer(0x0042);
    p.codeGood = 0;
    p.lowBootRev = 0x0101;
    startGang({p});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t prog = dfGetProgByIndex(0);
    EXPECT_EQ(dfProg_EeRevNo[prog], 0);
    EXPECT_EQ(dfProg_EeCodeGood[prog], 0);
    EXPECT_EQ(dfProg_EeLoBBRevNo[prog], 0x0101);
    /* no power-on status exchange without firmware 613 and good code */
    gsClearTrace(sim);
    EXPECT_TRUE(dfReadPowerOnStatus());
    EXPECT_EQ(gsTraceText(sim), "");
}

TEST_F(ProgrammerChain, OldBootBlocksAreSelectedWithoutAReplyToRead)
{
    std::vector<gsProgrammer> gang = {gangProgrammer(0x0042), gangProgrammer(0x0077)};
    for (gsProgrammer &p : gang) p.bootRev = 0x0105;
    startGang(gang);
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    uint32_t first = dfGetProgByIndex(0), second = dfGetProgByIndex(1);
    dfProg_IsDisabled[first] = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(dfSelectFirst());
    EXPECT_EQ(dfProg_IsTalking[first], 0);
    EXPECT_EQ(dfProg_IsTalking[second], 1);
    EXPECT_EQ(gsTraceText(sim), "select C3 02\n");
    /* the selected programmer answers */
    EXPECT_TRUE(dfSendExpect(0xD9, DF_ACK, "talk"));
    dfDeselectAll();
    EXPECT_TRUE(dfTalkFirst());
    EXPECT_EQ(dfProg_IsTalking[second], 1);
    EXPECT_TRUE(warnings().empty());
}

/*
** The simulated gang's faults at one point: each counts every reply there
** toward its skip, whichever fault hit it, so two faults name two
** occurrences; a restart in place of a reply drops the gang id.
*/
TEST_F(ProgrammerChain, FaultsNameOccurrencesAndARestartDropsTheGangId)
{
    startGang({gangProgrammer(0x0042)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t p = dfGetProgByIndex(0);
    gsFault lost, wrong, restart;
    lost.command = wrong.command = restart.command = 0xD9;
    lost.skip = 1;
    wrong.kind = gsFaultWrongByte;
    wrong.value = 0x55;
    wrong.skip = 2;
    restart.kind = gsFaultRestart;
    restart.skip = 3;
    for (const gsFault &f : {lost, wrong, restart}) gsAddFault(sim, f);
    gsClearTrace(sim);
    testClearMessages();
    EXPECT_TRUE(dfTalk(p));
    EXPECT_FALSE(dfTalk(p));
    EXPECT_FALSE(dfTalk(p));
    EXPECT_NE(gsGetProgrammer(sim, 0).gangId, 0);
    EXPECT_FALSE(dfTalk(p));
    EXPECT_EQ(gsGetProgrammer(sim, 0).gangId, 0);
    std::vector<std::string> expected = {"DF0304: Error in talking to programmer 66-A - expt 0xAA  recv 0xFE",
                                         "DF0304: Error in talking to programmer 66-A - expt 0xAA  recv 0x55",
                                         "DF0304: Error in talking to programmer 66-A - expt 0xAA  recv 0xFE"};
    EXPECT_EQ(warnings(), expected);
    /* the talk's replies at its point, each as the programmer gave it */
    std::vector<gsReplyPoint> talk;
    for (const gsReplyPoint &pt : gsReplyPoints(sim))
        if (pt.command == 0xD9) talk.push_back(pt);
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(talk[0].count, 4u);
    EXPECT_EQ(talk[0].bytes, std::vector<uint8_t>(4, 0xAA));
}

/*
** A restart of the talking programmer in place of a read-back header's
** acknowledge leaves the others inside the header; once every programmer
** has restarted none is in it, and the gang found again opens a read-back
** run as before.
*/
TEST_F(ProgrammerChain, RestartingEveryProgrammerEndsAHeaderTheyHeardPartOf)
{
    startGang({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    gsFault restart;
    restart.command = DF_CMD_VERIFY;
    restart.position = 5;
    restart.kind = gsFaultRestart;
    restart.hwId = 0x1234;
    gsAddFault(sim, restart);
    ASSERT_TRUE(dfTalkFirst());
    EXPECT_FALSE(dfSendVerifyHeader(8, 1, DF_VERIFY_RUN));
    for (uint32_t i = 0; i < 2; i++) gsRestart(sim, i);
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    ASSERT_TRUE(dfTalkFirst());
    testClearMessages();
    EXPECT_TRUE(dfSendVerifyHeader(8, 1, DF_VERIFY_RUN));
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

/*
** A programmer that restarts in place of a link run's or a pulse mode's
** header acknowledge never heard the header whole: it is in no run the
** header opens, so once found again it answers the next operation's
** commands instead of refusing them as a programmer left inside a run.
*/
TEST_F(ProgrammerChain, AProgrammerRestartedInsideARunHeaderIsInNoRun)
{
    struct Case {
        const char *name;
        uint8_t command;
        uint32_t position;
        std::function<bool()> header;
    };
    const Case cases[] = {
        {"link run, first count byte", DF_CMD_PROGRAM, 1, [] { return dfSendProgramHeader(1, 8, 1, 0xFF); }},
        {"link run, its command", DF_CMD_PROGRAM, 0, [] { return dfSendProgramHeader(1, 8, 1, 0xFF); }},
        {"pulse mode, its command", DF_CMD_PULSE_MODE, 0, [] { return dfSendPulseModeHeader(8, 1); }},
        {"pulse mode, a size byte", DF_CMD_PULSE_MODE, 2, [] { return dfSendPulseModeHeader(8, 1); }},
    };
    /* reads that get nothing end well inside the programmer's patience, so the host's next bytes reach the
       header as they would on a line whose silence is short */
    utIniSetFloat("Ports", "TimeoutScale", 0.02);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startGang({gangProgrammer(0x1234)});
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        gsFault restart;
        restart.command = c.command;
        restart.position = c.position;
        restart.kind = gsFaultRestart;
        restart.hwId = 0x1234;
        gsAddFault(sim, restart);
        ASSERT_TRUE(dfTalkFirst());
        EXPECT_FALSE(c.header());
        dfDeselectAll();
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        testClearMessages();
        dfResetProgrammers();
        EXPECT_TRUE(dfCheckStatus(DF_KIND_GENERAL));
        EXPECT_EQ(warnings(), std::vector<std::string>{});
        EXPECT_EQ(gsGetProgrammer(sim, 0).heldRun, 0u);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}
