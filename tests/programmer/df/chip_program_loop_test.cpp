/*
** chip_program_loop_test.cpp -- the programming loop of a chip design on
** FNX6A30 (part type 8) against the simulated gang: the design's links in
** batches of 200 groups, the signature, option and per-socket status-code
** kinds, the read-back of the last link compared register by register, and
** the pulse mode on one link with its per-pulse verdicts.
*/
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "df/dfchain.h"
#include "df/dfcodes.h"
#include "df/dfdo.h"
#include "df/dfgeom.h"
#include "df/dficc.h"
#include "df/dflinks.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfregchk.h"
#include "df/dfsetup.h"
#include "fnx6a30fixture.h"
#include "gangfixture.h"

namespace {

// Runs host programming code against a simulated gang and judges it from what the simulator
// received: shift data per socket, runs closed, traced bytes. A test lays crossing links into the
// design, takes their keys, brings up the gang with connect or find, starts a run, then compares
// the simulator's state with the host's per-socket reasons. The sim pointer, the links list and
// the host's global tables are shared state, so links are built before the run and the trace and
// messages are cleared after the connection.
class ChipLoop : public Fnx6a30Design {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the calls below change settings and state on top of
        // it. The short timeouts keep tests that provoke bad replies from waiting long, and
        // loop.log starts empty so that searches in it find this test's text.
        Fnx6a30Design::SetUp();
        gangOperator = GangOperator{};
        gangFreshSearch();
        dfSetEventCallback(gangEvent);
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utAbortFlag = 0;
        testWriteFile("loop.log", "");
        utSetLogFileName("loop.log");
    }
    void TearDown() override
    {
        // The host's port is closed while the simulator still exists, then the gang is stopped.
        // sim is null here when a test has already stopped its own gang.
        dfCloseComPort();
        gsStop(sim);
        dfClearCallbacks();
        Fnx6a30Design::TearDown();
    }
    /* One programmer of four sockets, devices in sockets 1 and 2, found and its insertion checked. */
    void connect(void)
    {
        /* the programmer knows the part's registers: a read-back gives each from its first bit */
        gsProgrammer p = gangProgrammer(0x1234, 11, 4);
        dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
        for (uint8_t k = 0, n = dfShiftRegTable(table); k < n; k++) {
            // The vector is indexed by register number, not by table position, so it grows to
            // number + 1 when needed: with three entries present, register 5 makes it six long,
            // and the gaps keep default values.
            if (p.shiftRegisters.size() <= table[k].number) p.shiftRegisters.resize(table[k].number + 1u);
            p.shiftRegisters[table[k].number] = table[k].shiftBits;
        }
        sim = gsStart({p});
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        ASSERT_TRUE(dfInitComPort());
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        gsInsertDevice(sim, 0, 1);
        gsInsertDevice(sim, 0, 2);
        // Both devices must be in place before this check. The trace and messages are cleared
        // after it, so that what a test reads later comes from its own calls.
        ASSERT_TRUE(dfCheckInsertion());
        gsClearTrace(sim);
        testClearMessages();
    }
    /*
    ** Two programmers of the same kind found through the connect flow (an
    ** adapter of four sockets that takes the part), devices in sockets 1
    ** and 2 of the first; no recalibration due.
    */
    void find(void)
    {
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst; /* the design on the part's package */
        int adapter = -1;
        bool multi = false;
        // The search ends at the first identifier from 0 to 44 that has four sockets and fits the
        // part; adapter stays -1 when there is none, which the assertion below catches before the
        // value is cast to uint8_t.
        for (uint8_t id = 0; id < 45 && adapter < 0; id++)
            if (dfGetNumDutsPerAdapter(id) == 4 &&
                dfAdapterFits(id, 0, dfPackType(), dfFamilyBaseType(), dfPartBaseType(), &multi))
                adapter = id;
        ASSERT_GE(adapter, 0) << "an adapter of four sockets for the part";
        gsProgrammer p = gangProgrammer(0x1234, (uint8_t)adapter, 4);
        sim = gsStart({p});
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << testLastMessage();
        gsInsertDevice(sim, 0, 1);
        gsInsertDevice(sim, 0, 2);
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        gsClearTrace(sim);
        testClearMessages();
    }
    /*
    ** Crossing links in the design's program-link list: per track one net
    ** holding a route on every short horizontal and vertical wire of the
    ** track (a wire has one route), a link at each crossing of two of them.
    */
    void crossings(uint32_t n)
    {
        // Each track starts with a new net and an empty route map, and all three loops stop as
        // soon as n links exist. A higher track is begun only when the lower ones could not supply
        // enough crossings.
        for (uint16_t track = 0; links.size() < n && track < 32; track++) {
            char name[16];
            utSnprintf(name, sizeof name, "t%u", track);
            uint32_t net = dbBuildNet(name);
            std::map<uint32_t, uint32_t> routes;
            // Returns the wire's route if this track already made one, otherwise builds and
            // remembers it. Links that share a wire therefore share its route, which keeps to one
            // route per wire.
            auto route = [&](uint32_t wire) {
                auto at = routes.find(wire);
                return at != routes.end() ? at->second : routes[wire] = dbBuildRoute(net, wire);
            };
            for (uint16_t h = 0; links.size() < n && h < dbNumIndexedHChans; h++)
                for (uint16_t v = 0; links.size() < n && v < dbNumIndexedVChans; v++) {
                    // Seven neighbouring vertical channels share one horizontal wire: v from 0 to
                    // 6 gives index 0, and 7 to 13 gives 1. A crossing where either wire does not
                    // exist is skipped on the next line.
                    uint32_t hw = hWire(h, (uint16_t)(v / 7), track), vw = vWire(v, track);
                    if (hw == db0Wire || vw == db0Wire) continue;
                    links.push_back(dbBuildLink(route(hw), route(vw)));
                    // Links enter the design's list in the same order as the links vector, so
                    // links[i] is item i of a run; the failure test depends on that.
                    dbaDesignProgLink(dbDesign, links.back());
                }
        }
        ASSERT_EQ(links.size(), n);
    }
    /* The raw shift data the link downloads: the key its sockets hold once programmed. */
    static std::vector<uint8_t> key(uint32_t link)
    {
        // The bytes are copied out before the two free calls, since they lie in the host's own
        // link buffers. Freeing also leaves those buffers empty for the run that follows, which
        // fills them itself.
        dfGenLinkData(1, link, true, false);
        std::vector<uint8_t> raw(dfLinkData(0), dfLinkData(0) + dfLink_DataLen[0]);
        dfFreeAllLinks();
        dfFreeAllMiscs();
        return raw;
    }
    static size_t fuses(const gsProgrammer &p, size_t socket)
    {
        // A socket index, from 0, beyond what the simulator has recorded counts as no fuses
        // instead of reading past the vector.
        return socket < p.antifuses.size() ? p.antifuses[socket].size() : 0;
    }
    // The index d counts from 0 while gsInsertDevice counts sockets from 1, so reason(1) is the
    // verdict of socket 2.
    static uint8_t reason(uint32_t d) { return dfDut_Reason[dfGetDutByIndex(0, d)]; }
    static void setDebug(int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", value); }
    /* The header's count: the four bytes after the run's command byte. */
    uint32_t headerCount(void)
    {
        std::vector<gsTraceEntry> trace = gsTrace(sim);
        // Finds the first host byte marked as a program command and stops there, so an earlier run
        // left in the trace would be the one measured. The bound requires eight more entries after
        // it.
        for (size_t i = 0; i + 8 < trace.size(); i++) {
            if (!trace[i].fromHost || trace[i].what != "program") continue;
            uint32_t n = 0;
            // Starts after the command byte and skips the programmer's replies mixed in between.
            // Four host bytes are joined with the highest first: 0, 0, 0, 205 gives 205.
            for (size_t k = 1, got = 0; got < 4 && i + k < trace.size(); k++)
                if (trace[i + k].fromHost) n = n << 8 | trace[i + k].byte, got++;
            return n;
        }
        return 0;
    }
    gsSim *sim = nullptr;
};

} // namespace

TEST_F(ChipLoop, LinksPastTwoHundredGroupsGoInBatchesAndEveryOneIsProgrammed)
{
    crossings(205);
    std::vector<std::vector<uint8_t>> keys;
    for (uint32_t l : links) keys.push_back(key(l));
    connect();
    EXPECT_TRUE(dfProgramDesignLinks(false));
    // The header announces the whole run, not one batch: 205 although the links go as 200 and then
    // 5. The single closed run checked below shows that both batches belong to it.
    EXPECT_EQ(headerCount(), 205u);
    gsProgrammer p = gsGetProgrammer(sim, 0);
    for (uint32_t socket : {0u, 1u}) {
        // Comparing whole sets catches a missing link as well as any shift data that belongs to
        // none of the links; the order of arrival does not matter.
        std::set<std::vector<uint8_t>> want(keys.begin(), keys.end());
        EXPECT_EQ(p.antifuses[socket], want) << "socket " << socket + 1;
    }
    EXPECT_EQ(reason(0), DF_REASON_PROG_PASSED);
    EXPECT_EQ(reason(1), DF_REASON_PROG_PASSED);
    EXPECT_EQ(p.runsClosed, 1u);
    EXPECT_EQ(dfPT_.LinkUsed, 0u) << "the last batch is freed";
    EXPECT_TRUE(gsTraceText(sim).find("status") != std::string::npos) << "the run ends with the status reading";
}

TEST_F(ChipLoop, AFailureInTheSecondBatchNamesItsLink)
{
    crossings(203);
    connect();
    gsProgrammer o = gsGetProgrammer(sim, 0);
    // Items count from 0 across the whole run and sockets from 1. Item 201 is 201 - 200 = 1 within
    // the second batch, so a host that forgot the batch offset would name links[1] instead of
    // links[201].
    o.itemFailures.push_back({201, 2, 0x42}); /* the second batch's second link, socket 2 */
    gsSetOutcomes(sim, 0, o);
    // The run still returns true when a socket fails; the failure shows in that socket's reason
    // and failed link, while socket 1 passes.
    EXPECT_TRUE(dfProgramDesignLinks(false));
    uint32_t d = dfGetDutByIndex(0, 1);
    EXPECT_EQ(dfDut_Reason[d], 0x42);
    EXPECT_EQ(dfDut_FailedDbLink[d], links[201]);
    EXPECT_EQ(reason(0), DF_REASON_PROG_PASSED);
}

TEST_F(ChipLoop, ACheckTheHostLeftGivesWayToTheNextCheckAndRun)
{
    crossings(2);
    connect();
    gsFault f;
    f.command = 0x00; /* the check's download */
    f.position = 4;   /* its 0x0F */
    f.kind = gsFaultWrongByte;
    f.value = 0x77;
    gsAddFault(sim, f);
    EXPECT_FALSE(dfCheckRegister(true, 0, 131));
    EXPECT_TRUE(dfCheckRegister(true, 1, 129));
    // The check in between passed, so the first fault is spent and has to be added again to leave
    // another broken check right before the programming run.
    gsAddFault(sim, f);
    EXPECT_FALSE(dfCheckRegister(true, 0, 131));
    // Drops whatever the failed checks reported, so that the empty message list expected below
    // speaks for the programming run alone.
    testClearMessages();
    EXPECT_TRUE(dfProgramDesignLinks(false));
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    EXPECT_EQ(gsGetProgrammer(sim, 0).antifuses[0].size(), 2u);
}

TEST_F(ChipLoop, TheOtherKindsOfTheLoop)
{
    struct Case {
        const char *what;
        uint32_t progtype;
        uint16_t flag;
        uint8_t mask;
        bool perSocket;
    } cases[] = {
        {"signature content", DF_PROG_SIGNATURE, 0, DF_ALL_SOCKETS_MASK, false},
        {"one option record", DF_PROG_OPTION, 1, DF_ALL_SOCKETS_MASK, false},
        {"status code of socket 2", DF_PROG_STATUS, 0, 2, true},
    };
    connect();
    uint32_t prog = dfGetProgByIndex(0), dut = dfGetDutByIndex(0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gsClearTrace(sim);
        testClearMessages();
        // The simulated devices keep their fuses and run count from case to case, so each case is
        // measured against this snapshot and not against zero.
        gsProgrammer before = gsGetProgrammer(sim, 0);
        if (c.perSocket) {
            /* the per-socket run's caller has woken and talked to its programmer */
            dfClearTalking();
            ASSERT_TRUE(dfTalk(prog));
        }
        // No link is passed; progtype selects what is sent. The programmer and socket arguments
        // matter to the per-socket case, whose mask 2 has just the second bit set and so selects
        // socket 2.
        EXPECT_TRUE(dfProgramLinkLoop(DF_NONE, 0, false, false, c.progtype, c.mask, prog, dut, c.flag));
        std::string trace = gsTraceText(sim);
        gsProgrammer p = gsGetProgrammer(sim, 0);
        EXPECT_EQ(p.runsClosed, before.runsClosed + 1);
        uint32_t count = headerCount();
        EXPECT_GT(count, 0u);
        if (c.progtype == DF_PROG_OPTION) {
            EXPECT_EQ(count, 1u);
        }
        // The gang-wide kinds end with a status reading and the per-socket kind must not, hence
        // the comparison with the negated flag.
        EXPECT_EQ(trace.find("status") != std::string::npos, !c.perSocket) << trace;
        /* the records sent reach only the sockets of the mask */
        EXPECT_GT(fuses(p, 1), fuses(before, 1));
        // Fuses are kept as a set, so its size grows only when new shift data arrives. Socket 1
        // must grow for the gang-wide kinds and stay as it was when the mask leaves it out.
        EXPECT_EQ(fuses(p, 0) > fuses(before, 0), !c.perSocket);
        EXPECT_EQ(reason(1), DF_REASON_PROG_PASSED);
        EXPECT_EQ(dfPT_.LinkUsed, 0u);
        EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    }
}

TEST_F(ChipLoop, WithDebug128TheLastLinkIsReadBackAndComparedRegisterByRegister)
{
    crossings(3);
    connect();
    setDebug(DF_DEBUG_LOG_IPP);
    uint8_t w = (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg());
    // The two flags are separate because the outcomes are: a wrong count gives a warning while the
    // registers still pass, and a wrong shift byte fails the register without a warning. The shift
    // position adds up what precedes it, 1 + 4 + w + 4, so w = 10 would give 19.
    struct Case {
        const char *what;
        int position; /* reply of the read-back hit with 0xFF, -1 none */
        bool pass;
        bool countWarning;
    } cases[] = {
        {"clean", -1, true, false},
        {"control count", 4, true, true},
        {"first shift slice", 1 + 4 + w + 4, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("loop.log", "");
        testClearMessages();
        if (c.position >= 0) {
            gsFault f;
            f.command = 0x19;
            f.position = (uint8_t)c.position;
            f.kind = gsFaultWrongByte;
            f.value = 0xFF;
            gsAddFault(sim, f);
        }
        // True is expected even for the damaged read-back: the mismatch is reported in the log and
        // does not fail the run.
        EXPECT_TRUE(dfProgramDesignLinks(false));
        std::string log = testReadFile("loop.log");
        EXPECT_NE(log.find(std::string("Link name:  ") + dbgLinkName(links[2])), std::string::npos) << log;
        EXPECT_NE(log.find("*****  Shift Reg Check  *****"), std::string::npos);
        EXPECT_NE(log.find("*****  Control Reg Check LO Pulse ******"), std::string::npos) << "the link has pulses";
        EXPECT_EQ(log.find("regPass: 0") == std::string::npos, c.pass) << log;
        bool warned = false;
        for (const TestMessage &m : testMessages()) {
            // rfind with position 0 matches only at the start of the text, so this is a prefix
            // test.
            if (m.text.rfind("DFxxxx:  mismatch in total down load size - act: ", 0) == 0) warned = true;
            /* each log is of the link the programmer reports: the one behind, the last one after the loop */
            EXPECT_NE(m.text.rfind("LF060", 0), 0u) << m.text;
        }
        EXPECT_EQ(warned, c.countWarning);
        EXPECT_NE(log.find("link: "), std::string::npos) << "the currents of the links are logged";
    }
}

TEST_F(ChipLoop, ThePulseModeFiresEveryPulseAndTakesEachVerdict)
{
    crossings(1);
    std::vector<uint8_t> linkKey = key(links[0]);
    uint32_t info = dfCurrentInfo();
    // The count takes the last four parameter bytes, highest first. Width 35 is sent as it is,
    // while 36 goes out as 1 because the host does the timing. In the failures, pulses count from
    // 0 and sockets from 1: {0, 2, 0x42} fails the first pulse and later passes bring the reason
    // back to 8, whereas {2, 2, 0x43} fails the last of three and stays.
    struct Case {
        const char *what;
        double volts;
        uint32_t width, pulses;
        std::vector<uint8_t> params; /* dacA, dacB, width byte, count */
        std::vector<gsItemFailure> failures;
        uint8_t reason2; /* socket 2 at the end */
    } cases[] = {
        {"12 V, 35 timed by the programmer", 12.0, 35, 2, {0, 151, 35, 0, 0, 0, 2}, {}, 8},
        {"20.2 V sent as 0, 36 held by the host", 20.2, 36, 1, {0, 0, 1, 0, 0, 0, 1}, {}, 8},
        {"a failed pulse passes again", 5.2, 1, 3, {0, 64, 1, 0, 0, 0, 3}, {{0, 2, 0x42}}, 8},
        {"the last pulse fails", 5.2, 1, 3, {0, 64, 1, 0, 0, 0, 3}, {{2, 2, 0x43}}, 0x43},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect();
        gsProgrammer o = gsGetProgrammer(sim, 0);
        o.itemFailures = c.failures;
        gsSetOutcomes(sim, 0, o);
        dfInfo_HiPulseVolt[info] = c.volts;
        dfInfo_HiPulseWidth[info] = c.width;
        dfInfo_TotalPulses[info] = c.pulses;
        EXPECT_TRUE(dfGenLinkPulses(links[0]));
        gsProgrammer p = gsGetProgrammer(sim, 0);
        EXPECT_EQ(p.pulseParams, c.params);
        EXPECT_EQ(p.pulsesFired, c.pulses);
        EXPECT_EQ(p.runsClosed, 1u);
        EXPECT_EQ(p.antifuses[0].count(linkKey), 1u);
        EXPECT_EQ(reason(0), DF_REASON_PROG_PASSED);
        uint32_t d = dfGetDutByIndex(0, 1);
        EXPECT_EQ(dfDut_Reason[d], c.reason2);
        // The failed link is recorded once any pulse fails and stays recorded even where a later
        // pulse restores the passing reason, so it follows the failures list and not reason2.
        EXPECT_EQ(dfDut_FailedDbLink[d] == links[0], !c.failures.empty());
        EXPECT_EQ(dfPT_.LinkUsed, 0u);
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        // The streamed shown[0] is evaluated only when the expectation fails, that is when there
        // is a message, so an empty vector is not indexed.
        EXPECT_TRUE(shown.empty()) << shown[0];
        dfCloseComPort();
        gsStop(sim);
        // Each case starts its own gang through connect. Clearing the pointer keeps TearDown from
        // stopping this one a second time.
        sim = nullptr;
    }
}

TEST_F(ChipLoop, ThePulseModeLogsCurrentsWhenEverySocketPassedAndReadsTheLinkBack)
{
    crossings(1);
    connect();
    setDebug(DF_DEBUG_LOG_IPP);
    uint32_t info = dfCurrentInfo();
    dfInfo_TotalPulses[info] = 2;
    dfInfo_HiPulseWidth[info] = 3;
    gsProgrammer o = gsGetProgrammer(sim, 0);
    o.itemFailures = {{1, 2, 0x42}}; /* the second pulse fails socket 2: the hook logs it instead */
    gsSetOutcomes(sim, 0, o);
    EXPECT_TRUE(dfGenLinkPausedPulses(links[0]));
    std::vector<std::string> shown;
    for (const TestMessage &m : testMessages()) shown.push_back(m.text);
    // Two pulses give two prompts, so the failing second pulse pauses just like the passing first
    // one.
    EXPECT_EQ(shown, std::vector<std::string>(2, "Apply pulse is currently paused (holding voltages).\nHit enter to "
                                                 "continue."));
    std::string trace = gsTraceText(sim), log = testReadFile("loop.log");
    size_t brackets = 0;
    for (size_t at = trace.find("log-bracket"); at != std::string::npos; at = trace.find("log-bracket", at + 1))
        brackets++;
    // Each log is enclosed by a pair of brackets: two pulses with one log each make 2 x 2 = 4.
    EXPECT_EQ(brackets, 4u) << "one log a pulse: the passing one's, then the hook's" << trace;
    EXPECT_NE(log.find(std::string("link: ") + dbgLinkName(links[0])), std::string::npos) << log;
    EXPECT_NE(trace.find("read-back"), std::string::npos);
    EXPECT_NE(log.find("*****  Control Reg Check HI Pulse ******"), std::string::npos) << "the end reads HI control";
    EXPECT_EQ(log.find("regPass: 0"), std::string::npos) << log;
}

TEST_F(ChipLoop, ProgramDeviceProgramsEveryDesignLinkAndPassesTheIccTest)
{
    crossings(3);
    std::vector<std::vector<uint8_t>> keys;
    for (uint32_t l : links) {
        // One key stands for a link only if it has no multi-bit part, so this is checked before
        // the keys are relied on.
        ASSERT_EQ(dbgLinkNumMultiBit(l), 0u);
        keys.push_back(key(l));
    }
    find();
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    gsProgrammer p = gsGetProgrammer(sim, 0);
    for (uint32_t socket : {0u, 1u}) {
        SCOPED_TRACE(socket + 1);
        uint32_t d = dfGetDutByIndex(0, socket);
        // The supply current test runs after programming, so its verdict is the reason left in the
        // socket at the end.
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_ICC_PASSED);
        EXPECT_EQ(dfDut_Passed[d], 1);
        EXPECT_EQ(dfDut_SilSigStatusCode[d], 8u) << "post validation reads the status programmed";
        ASSERT_GT(p.antifuses.size(), socket);
        // Each key is looked up by itself instead of comparing whole sets, because a full device
        // run also programs other records such as the status.
        for (const std::vector<uint8_t> &k : keys) EXPECT_EQ(p.antifuses[socket].count(k), 1u);
    }
    // Socket 3 was given no device, and the run must report it as empty and not as failed.
    EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 2)], DF_REASON_EMPTY);
}
