/*
** sweepjudge.cpp -- the fault sweep's judge and figures (sweepjudge.h).
*/
#include "sweepjudge.h"

#include <algorithm>
#include <cstdio>

#include "df/dfflow.h"

// Holds one run against the clean run of the same start, turns each difference into a finding, and
// adds the findings up into figures that are printed. sweepJudge first collects what concerns the
// whole run, then passes the sockets to the Stop rules or to the pass rules as the case demands,
// and last attaches the excuse. sweepCount relies on those excuses, so a run is judged before it
// is counted, and sweepFailing and sweepFiguresLine read the sums it has built. The table is
// indexed by SweepFindingKind, so its rows must keep the enum's order: kind 2, the hang, reads the
// third row.
const SweepFindingRule sweepFindingRules[SWEEP_FOUND_KINDS] = {
    {"false-pass", true, true}, {"wrong-value", true, true}, {"hang", false, true},       {"exit", false, true},
    {"stop", false, true},      {"next-op", false, true},    {"slow-stop", false, false},
};

/* The unchecked exchange that excuses every fault of the case; null where one fault is not excused. */
static const SweepUnchecked *sweepCaseExcuse(const char *op, const SweepCase *c)
{
    // Without a case or without faults there is nothing to excuse; this also guards faults[0]
    // below.
    if (!c || c->faults.empty()) return nullptr;
    const SweepUnchecked *excuse = sweepExcuse(op, c->faults[0]);
    // One fault without a row clears the excuse for good: if the first fault has a row and the
    // second has none, the result is null. Where all have one, the first fault's row stands for
    // the case.
    for (const SweepFault &f : c->faults)
        if (!sweepExcuse(op, f)) excuse = nullptr;
    return excuse;
}

/* After Stop: no socket passed or counted, every socket in use the clean run passed 210; back in time. */
static void sweepJudgeStop(const SweepRules &rules, const SweepOutcome &clean, const SweepOutcome &run, size_t n,
                           std::vector<SweepFinding> &found)
{
    // n bounds only the passed lists; inUse and reason are read at the same index, so they must be
    // at least as long.
    for (size_t i = 0; i < n; i++) {
        if (!run.inUse[i]) continue;
        std::string s = "socket " + std::to_string(i);
        // A pass is reported before the reason is looked at, so a socket gives at most one finding
        // here. A socket that failed in the clean run too is not held to 210, since it may end
        // with a failure of its own.
        if (run.passed[i]) found.push_back({SWEEP_FOUND_STOP, s + " passed after Stop"});
        else if (run.reason[i] != DF_REASON_USER_CANCELLED && clean.passed[i])
            found.push_back({SWEEP_FOUND_STOP, s + " ends with reason " + std::to_string(run.reason[i]) + ", not 210"});
    }
    if (run.counted) found.push_back({SWEEP_FOUND_STOP, "a socket was counted after Stop"});
    /* after Stop only the item in hand goes out: the run closes at its next results read */
    if (run.mostAfterStop > 1)
        found.push_back(
            {SWEEP_FOUND_STOP, std::to_string(run.mostAfterStop) + " items programmed into a device after Stop"});
    // Coming back exactly at the bound is still in time.
    if (run.stopSeconds > rules.stopBound)
        found.push_back({SWEEP_FOUND_SLOW_STOP, "back " + std::to_string(run.stopSeconds) + " s after Stop"});
}

/* Each socket reported passed by an operation that ended 0 (the others count and report nothing). */
static void sweepJudgeSockets(const SweepRules &rules, const SweepOutcome &clean, const SweepOutcome &run,
                              int32_t restarted, size_t n, std::vector<SweepFinding> &found)
{
    for (size_t i = 0; i < n; i++) {
        if (!run.inUse[i] || !run.passed[i]) continue;
        std::string s = "socket " + std::to_string(i);
        if (run.result != 0) continue;
        // restarted is -1 where no programmer was restarted, and the guard keeps that from
        // matching a socket. This check stands apart from the chain below, so one socket can give
        // both a restart finding and a false pass.
        if (restarted >= 0 && run.hwId[i] == restarted)
            found.push_back({SWEEP_FOUND_STOP, s + " of the restarted programmer passed"});
        // The chain gives one finding at most, the gravest first: a bad device is not compared any
        // further, and shown values are compared only once the stored links agree or the operation
        // does not program.
        if (rules.bad.count((uint32_t)i)) found.push_back({SWEEP_FOUND_FALSE_PASS, s + " passed with a bad device"});
        else if (rules.programs && run.store[i] != clean.store[i])
            found.push_back({SWEEP_FOUND_FALSE_PASS, s + " passed without the design's links"});
        else if (run.shown[i] != clean.shown[i])
            found.push_back({SWEEP_FOUND_WRONG_VALUE, s + " shows what its device does not hold"});
    }
}

// sweepCount prints the findings in the order they are pushed here, so moving a check changes the
// output.
std::vector<SweepFinding> sweepJudge(const SweepRules &rules, const SweepOutcome &clean, const SweepOutcome &run,
                                     const SweepCase *c)
{
    std::vector<SweepFinding> found;
    if (run.exited) found.push_back({SWEEP_FOUND_EXIT, "the program ended: " + run.exitText});
    if (run.silentReads > SWEEP_READ_BOUND)
        found.push_back({SWEEP_FOUND_HANG, std::to_string(run.silentReads) + " silent reads, " +
                                               std::to_string(run.seconds) + " s"});
    if (run.written && !run.writeHeld) found.push_back({SWEEP_FOUND_FALSE_PASS, "a write reported done is not held"});
    if (run.result == 0 && run.gangShown && !sweepGangAsFound(clean, run))
        found.push_back({SWEEP_FOUND_WRONG_VALUE, "the gang's identities"});
    // The two runs may list different numbers of sockets; with 4 in the clean run and 2 in this
    // one, only sockets 0 and 1 are judged.
    size_t n = std::min(run.passed.size(), clean.passed.size());
    // A stopped case skips the pass rules altogether, as any socket in use that passed is already
    // a finding under the Stop rules.
    if (c && c->stopped()) sweepJudgeStop(rules, clean, run, n, found);
    else sweepJudgeSockets(rules, clean, run, c ? c->restartHwId() : -1, n, found);
    // The whole passed list is compared, so a different number of sockets is a finding as well as
    // a different pass.
    if (run.nextRan && (run.nextResult != clean.result || run.nextPassed != clean.passed))
        found.push_back({SWEEP_FOUND_NEXT_OP, "the next operation on fresh parts ended " +
                                                  std::to_string(run.nextResult) + " (clean " +
                                                  std::to_string(clean.result) + ") or with other sockets passed"});
    /* a legal answer at an exchange that carries no check: what it passes or shows is excused */
    const SweepUnchecked *excuse = sweepCaseExcuse(rules.op, c);
    // The excuse belongs to the case but is given by kind: where an excused case both passes
    // falsely and hangs, the false pass is excused and the hang still counts.
    for (SweepFinding &f : found)
        if (sweepFindingRules[f.kind].excusable) f.excuse = excuse;
    return found;
}

uint32_t sweepFailing(const SweepFigures &figures)
{
    // Excused findings never reach found, so they cannot fail the sample. With one false pass and
    // three slow stops the sum is 1.
    uint32_t n = 0;
    for (uint32_t k = 0; k < SWEEP_FOUND_KINDS; k++)
        if (sweepFindingRules[k].failsSample) n += figures.found[k];
    return n;
}

uint32_t sweepCount(SweepFigures &figures, const std::string &where, const SweepOutcome &run, bool stopped,
                    const std::vector<SweepFinding> &findings, bool quiet, bool verbose)
{
    // Runs and times are added before the quiet return, so they cover quiet runs too.
    figures.runs++;
    figures.seconds += run.seconds;
    figures.longest = std::max(figures.longest, run.seconds);
    if (stopped) figures.longestStop = std::max(figures.longestStop, run.stopSeconds);
    // Excused findings are included in this number, unlike in the one returned below: three
    // findings with one excused give 3 here and 2 there.
    if (quiet) return (uint32_t)findings.size(); /* another share reports them */
    uint32_t counted = 0;
    for (const SweepFinding &f : findings) {
        const char *kind = sweepFindingRules[f.kind].name;
        if (f.excuse) {
            figures.excused++;
            if (verbose)
                printf("sweep-excused: %s %s %s (%s)\n", kind, where.c_str(), f.detail.c_str(), f.excuse->why);
            continue;
        }
        figures.found[f.kind]++;
        counted++;
        printf("sweep: %s %s %s (result %u)\n", kind, where.c_str(), f.detail.c_str(), (unsigned)run.result);
        // Flushed at once so that the line is not lost in the buffer if a later run ends the
        // process.
        fflush(stdout);
    }
    return counted;
}

void sweepFiguresLine(const char *op, const SweepFigures &f)
{
    // The arguments follow the words of the format, not the enum: the times stand between the
    // hangs and the exits.
    printf("sweep-figures: %s runs %u false-passes %u wrong-values %u hangs %u seconds %.1f longest %.1f "
           "exits %u stops %u next-ops %u slow-stops %u excused %u longest-stop %.2f\n",
           op, f.runs, f.found[SWEEP_FOUND_FALSE_PASS], f.found[SWEEP_FOUND_WRONG_VALUE], f.found[SWEEP_FOUND_HANG],
           f.seconds, f.longest, f.found[SWEEP_FOUND_EXIT], f.found[SWEEP_FOUND_STOP], f.found[SWEEP_FOUND_NEXT_OP],
           f.found[SWEEP_FOUND_SLOW_STOP], f.excused, f.longestStop);
    fflush(stdout);
}

void sweepPrintCase(const std::string &where, const SweepOutcome &clean, const SweepOutcome &run)
{
    auto list = [](const std::vector<double> &v) {
        std::string t;
        for (double x : v) t += " " + std::to_string(x);
        return t;
    };
    printf("sweep-case: %s result %u warned %d, count connected %g (clean %g)\n", where.c_str(), (unsigned)run.result,
           run.warned ? 1 : 0, run.gangCount, clean.gangCount);
    for (const std::vector<double> &ids : run.gangIds) printf("  programmer%s\n", list(ids).c_str());
    // Only shown is checked for length; passed, reason and store of the run and store of the clean
    // run must reach as far.
    for (size_t i = 0; i < run.shown.size() && i < clean.shown.size(); i++)
        printf("  socket %zu passed %d reason %u clean%s run%s; its device holds %s the clean run's\n", i,
               run.passed[i] ? 1 : 0, run.reason[i], list(clean.shown[i]).c_str(), list(run.shown[i]).c_str(),
               run.store[i] == clean.store[i] ? "what it holds after" : "other than what it holds after");
    // A negative stopSeconds marks a run without a timed Stop, for which the line is left out.
    if (run.stopSeconds >= 0) printf("  after Stop a device took %zu items at the most\n", run.mostAfterStop);
    if (run.nextRan) {
        printf("  next operation: result %u, sockets passed", (unsigned)run.nextResult);
        for (bool p : run.nextPassed) printf(" %d", p ? 1 : 0);
        printf("\n");
    }
}
