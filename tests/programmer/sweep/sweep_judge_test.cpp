/*
** sweep_judge_test.cpp -- the fault sweep's judge (sweepjudge.h): a run's
** outcome against its clean run and its case gives the findings, each of
** its kind and text, excused only where every fault of the case is a legal
** answer at an exchange no host can check; the figures count them.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweepjudge.h"

namespace {

/* A finding as a test states it: its kind, its text, whether it is excused. */
struct Expected {
    SweepFindingKind kind;
    const char *detail;
    bool excused = false;
};

void expectFindings(const std::vector<SweepFinding> &found, const std::vector<Expected> &want)
{
    ASSERT_EQ(found.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(found[i].kind, want[i].kind) << i;
        EXPECT_EQ(found[i].detail, want[i].detail) << i;
        EXPECT_EQ(found[i].excuse != nullptr, want[i].excused) << i << ": " << want[i].detail;
    }
}

/* A connect's outcome: the gang's identities shown, the count connected, the programmer the fault pulled. */
SweepOutcome gangFound(std::vector<std::vector<double>> ids, uint16_t result = 0, int32_t pulled = -1)
{
    SweepOutcome out;
    out.result = result;
    out.pulledHwId = pulled;
    out.gangShown = true;
    out.gangCount = (double)ids.size();
    out.gangIds.insert(ids.begin(), ids.end());
    return out;
}

/* One socket of programmer 0x1234: its verdict, its reason and the one value it shows. */
SweepOutcome oneSocket(bool passed, uint32_t reason, double value)
{
    SweepOutcome out;
    out.inUse = {true};
    out.passed = {passed};
    out.reason = {reason};
    out.hwId = {0x1234};
    out.store = {{}};
    out.shown = {{value}};
    return out;
}

/* A case of one fault, or of two, of programmer 0x1234 at occurrence 4. */
SweepFault faultAt(uint8_t command, uint32_t position, SweepKind kind, uint8_t value)
{
    gsReplyPoint pt;
    pt.command = command;
    pt.position = position;
    pt.hwId = 0x1234;
    return {pt, 4, kind, value};
}
SweepCase faulted(std::vector<SweepFault> faults) { return {"read-signature/one faulted", faults}; }
SweepCase stopAt(int32_t step)
{
    SweepCase c{"read-signature/one stop-at-step", {}};
    c.stopStep = step;
    return c;
}

} // namespace

/*
** The connect's judge: the gang's identities are a multiset of per-programmer tuples with the count connected; a
** programmer the fault pulled from the line may be missing from them.
*/
TEST(SweepJudge, TheGangsIdentitiesAreJudgedAsASetWithTheCount)
{
    const std::vector<double> a = {0x1234, 3, 2, 1, 0x265}, b = {0x1235, 3, 2, 1, 0x265};
    SweepOutcome clean = gangFound({a, b});
    SweepOutcome miscounted = gangFound({a, b});
    miscounted.gangCount = 1;
    const Expected wrong = {SWEEP_FOUND_WRONG_VALUE, "the gang's identities"};
    struct Case {
        const char *what;
        SweepOutcome run;
        std::vector<Expected> findings;
    } cases[] = {
        {"found in another order after a retry", gangFound({b, a}), {}},
        {"an identity the gang does not have", gangFound({a, {0x1236, 3, 2, 1, 0x265}}), {wrong}},
        {"one programmer short, nothing said", gangFound({a}), {wrong}},
        {"one programmer short, the connect failed", gangFound({a}, 2), {}},
        {"the same programmer twice", gangFound({a, a}), {wrong}},
        {"the programmer the fault pulled is no longer found", gangFound({a}, 0, 0x1235), {}},
        {"a programmer the fault did not pull is missing", gangFound({b}, 0, 0x1235), {wrong}},
        {"the pulled programmer still shown while another is missing", gangFound({b}, 0, 0x1234 + 2), {wrong}},
        {"a count that is not what was found", miscounted, {wrong}},
    };
    SweepRules connect{"connect", false, {}, 2.0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectFindings(sweepJudge(connect, clean, c.run, nullptr), c.findings);
    }
}

/*
** The judge of a socket's run, outcome pair and case to findings: a
** warning excuses no value; only a legal answer at an exchange of the
** unchecked table is excused (any byte where the table says so), and a
** pair only where both faults are; a bad socket or one without the
** design's links that passes is a false pass, a restarted programmer's
** socket that passes a rule of the restart broken; after Stop no socket
** passes or is counted, every socket in use ends 210 or as the clean run
** failed it, a device takes no more than the item in hand and the
** operation comes back within the bound; the next operation ends as the
** clean run did.
*/
TEST(SweepJudge, EachOutcomeGivesItsFindingsAndOnlyAnUncheckedLegalAnswerExcusesThem)
{
    SweepOutcome clean = oneSocket(true, 0, 7);
    SweepOutcome warned = oneSocket(true, 0, 6);
    warned.warned = true;
    SweepOutcome counted = oneSocket(false, 210, 7);
    counted.counted = true;
    SweepOutcome nextFails = oneSocket(false, 210, 7);
    nextFails.nextRan = true;
    nextFails.nextResult = 7;
    nextFails.nextPassed = {false};
    SweepOutcome nextPasses = nextFails;
    nextPasses.nextResult = 0;
    nextPasses.nextPassed = {true};
    SweepOutcome tookMore = oneSocket(false, 210, 7);
    tookMore.mostAfterStop = 2;
    SweepOutcome tookOne = tookMore;
    tookOne.mostAfterStop = 1;
    SweepOutcome slow = oneSocket(false, 210, 7);
    slow.stopSeconds = 2.5;
    SweepOutcome inTime = slow;
    inTime.stopSeconds = 1.5;
    SweepOutcome otherLinks = oneSocket(true, 0, 7);
    otherLinks.store = {{{1, 2}}};
    SweepOutcome failedOtherwise = otherLinks;
    failedOtherwise.result = 7;
    SweepOutcome exited = oneSocket(false, 0, 7);
    exited.exited = true;
    exited.exitText = "DD0003: Jump array overflow";
    exited.result = 0xFFFF;
    SweepOutcome hung = oneSocket(false, 88, 7);
    hung.result = 7;
    hung.silentReads = 41;
    hung.seconds = 8.5;
    SweepOutcome waited = hung;
    waited.silentReads = 40;
    SweepOutcome notHeld = oneSocket(true, 0, 7);
    notHeld.written = true;
    notHeld.writeHeld = false;
    SweepCase noReply = faulted({faultAt(0xC9, 0, SWEEP_NO_REPLY, 5)});
    SweepCase legal = faulted({faultAt(0xC9, 0, SWEEP_LEGAL, 0)});
    SweepCase wrongAnyByte = faulted({faultAt(0xC9, 0, SWEEP_WRONG, 0x5F)});
    SweepCase wrongStatus = faulted({faultAt(0xC8, 1, SWEEP_WRONG, 0x5B)});
    SweepCase legalStatus = faulted({faultAt(0xC8, 1, SWEEP_LEGAL, 0)});
    SweepCase legalPair = faulted({faultAt(0xC9, 0, SWEEP_LEGAL, 0), faultAt(0xC8, 1, SWEEP_LEGAL, 0)});
    SweepCase halfExcusedPair = faulted({faultAt(0xC9, 0, SWEEP_LEGAL, 0), faultAt(0xC8, 1, SWEEP_WRONG, 0x5B)});
    SweepCase restart = faulted({faultAt(0xC9, 0, SWEEP_RESTART, 5)});
    SweepCase stop = stopAt(9);
    SweepCase stopAfterLegal = legal;
    stopAfterLegal.stopStep = 9;
    const char *shows = "socket 0 shows what its device does not hold";
    struct Case {
        const char *what;
        SweepOutcome run;
        SweepCase *c;
        std::vector<Expected> findings;
        bool programs = false;
    } cases[] = {
        {"a value shown otherwise with a warning", warned, &noReply, {{SWEEP_FOUND_WRONG_VALUE, shows}}},
        {"a legal answer of a signature position", oneSocket(true, 0, 6), &legal,
         {{SWEEP_FOUND_WRONG_VALUE, shows, true}}},
        {"another byte than 5 at a signature position: no current", oneSocket(true, 0, 6), &wrongAnyByte,
         {{SWEEP_FOUND_WRONG_VALUE, shows, true}}},
        {"a byte no socket answers in a status word", oneSocket(true, 0, 6), &wrongStatus,
         {{SWEEP_FOUND_WRONG_VALUE, shows}}},
        {"the other verdict in a status word", oneSocket(true, 0, 6), &legalStatus,
         {{SWEEP_FOUND_WRONG_VALUE, shows, true}}},
        {"two legal answers at unchecked exchanges", oneSocket(true, 0, 6), &legalPair,
         {{SWEEP_FOUND_WRONG_VALUE, shows, true}}},
        {"a pair of which one fault is not excused", oneSocket(true, 0, 6), &halfExcusedPair,
         {{SWEEP_FOUND_WRONG_VALUE, shows}}},
        {"the same value shown after a fault", oneSocket(true, 0, 7), &wrongStatus, {}},
        {"a socket of the restarted programmer passed", oneSocket(true, 0, 7), &restart,
         {{SWEEP_FOUND_STOP, "socket 0 of the restarted programmer passed"}}},
        {"the restarted programmer's socket failed", oneSocket(false, 88, 7), &restart, {}},
        {"a passed socket without the design's links", otherLinks, &noReply,
         {{SWEEP_FOUND_FALSE_PASS, "socket 0 passed without the design's links"}}, true},
        {"the same socket where the operation does not program", otherLinks, &noReply, {}},
        {"a passed socket of an operation that failed", failedOtherwise, &noReply, {}, true},
        {"the run ended the program", exited, &noReply,
         {{SWEEP_FOUND_EXIT, "the program ended: DD0003: Jump array overflow"}}},
        {"more silent reads than the bound", hung, &noReply, {{SWEEP_FOUND_HANG, "41 silent reads, 8.500000 s"}}},
        {"as many silent reads as the bound", waited, &noReply, {}},
        {"a write reported done that is not held", notHeld, &noReply,
         {{SWEEP_FOUND_FALSE_PASS, "a write reported done is not held"}}},
        {"a socket passed after Stop", oneSocket(true, 0, 7), &stop,
         {{SWEEP_FOUND_STOP, "socket 0 passed after Stop"}}},
        {"a socket passed after Stop and a legal answer at an unchecked exchange", oneSocket(true, 0, 6),
         &stopAfterLegal, {{SWEEP_FOUND_STOP, "socket 0 passed after Stop"}}},
        {"a socket failed after Stop for a lost read", oneSocket(false, 206, 7), &stop,
         {{SWEEP_FOUND_STOP, "socket 0 ends with reason 206, not 210"}}},
        {"a socket failed after Stop with the operator's reason", oneSocket(false, 210, 7), &stop,
         {}},
        {"a socket counted after Stop", counted, &stop, {{SWEEP_FOUND_STOP, "a socket was counted after Stop"}}},
        {"a device took two items after Stop", tookMore, &stop,
         {{SWEEP_FOUND_STOP, "2 items programmed into a device after Stop"}}},
        {"a device took the item in hand after Stop", tookOne, &stop, {}},
        {"back late after Stop", slow, &stop, {{SWEEP_FOUND_SLOW_STOP, "back 2.500000 s after Stop"}}},
        {"back in time after Stop", inTime, &stop, {}},
        {"the next operation fails its fresh parts", nextFails, &stop,
         {{SWEEP_FOUND_NEXT_OP, "the next operation on fresh parts ended 7 (clean 0) or with other sockets passed"}}},
        {"the next operation passes its fresh parts", nextPasses, &stop, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SweepRules rules{"read-signature", c.programs, {}, 2.0};
        expectFindings(sweepJudge(rules, clean, c.run, c.c), c.findings);
    }
    SweepRules badLast{"read-signature", false, {0}, 2.0};
    expectFindings(sweepJudge(badLast, clean, oneSocket(true, 0, 7), &legal),
                   {{SWEEP_FOUND_FALSE_PASS, "socket 0 passed with a bad device", true}});
    expectFindings(sweepJudge(badLast, clean, oneSocket(true, 0, 7), &wrongStatus),
                   {{SWEEP_FOUND_FALSE_PASS, "socket 0 passed with a bad device"}});
}

/*
** The figures: a finding not excused is counted by its kind and fails the
** sample, but for a slow stop (a loaded machine is slow); an excused one
** is counted as excused only; a quiet share counts the run and nothing
** else, and tells its caller every finding.
*/
TEST(SweepJudge, TheFiguresCountFindingsByKindAndOnlyASlowStopLeavesTheSamplePassing)
{
    SweepOutcome run = oneSocket(true, 0, 6);
    run.seconds = 0.5;
    run.stopSeconds = 3;
    SweepUnchecked why{"", 0xC9, 0, 0, false, "made up"};
    std::vector<SweepFinding> findings = {{SWEEP_FOUND_WRONG_VALUE, "socket 0 shows what its device does not hold"},
                                          {SWEEP_FOUND_FALSE_PASS, "socket 0 passed with a bad device", &why},
                                          {SWEEP_FOUND_SLOW_STOP, "back 3.000000 s after Stop"}};
    SweepFigures figures;
    EXPECT_EQ(sweepCount(figures, "read-signature/one stop-at-step 9", run, true, findings, false, false), 2u);
    EXPECT_EQ(figures.runs, 1u);
    EXPECT_EQ(figures.found[SWEEP_FOUND_WRONG_VALUE], 1u);
    EXPECT_EQ(figures.found[SWEEP_FOUND_FALSE_PASS], 0u);
    EXPECT_EQ(figures.found[SWEEP_FOUND_SLOW_STOP], 1u);
    EXPECT_EQ(figures.excused, 1u);
    EXPECT_EQ(figures.longestStop, 3.0);
    EXPECT_EQ(sweepFailing(figures), 1u);
    SweepFigures quiet;
    EXPECT_EQ(sweepCount(quiet, "read-signature/one clean", run, false, findings, true, false), 3u);
    EXPECT_EQ(quiet.runs, 1u);
    EXPECT_EQ(quiet.excused, 0u);
    EXPECT_EQ(quiet.longestStop, 0.0);
    EXPECT_EQ(sweepFailing(quiet), 0u);
}
