/*
** faultsweep.h -- the single-fault sweep of the operations over the
** simulated gang, for any design fixture (the fixture LOF, a chip design).
** Each operation runs clean on one programmer, on two and on the
** four-socket adapter (where the operation takes them); the distinct
** replies of its clean trace are noted (the exchange's command byte, the
** host byte's position, the programmer), and for each of them and each
** fault (no reply, a wrong byte, the byte late past the time-out, the
** programmer pulled from the line) the operation runs again from the same
** start and is held against what the devices hold:
**   - false pass: a socket ends passed whose device the sweep made bad, or,
**     where the operation programs, whose device does not hold exactly what
**     the clean run's device holds; a write reported done that the
**     programmer does not hold;
**   - wrong value: a value shown (signature fields, currents, programmer
**     identities) differs from the clean run's while its socket passed, the
**     operation answered 0 and no warning was given.  The gang's identities
**     are compared as a multiset of per-programmer tuples with the count
**     connected: a connect that finds the programmers in another order
**     after a retry shows nothing wrong;
**   - hang: the operation waited on more than SWEEP_READ_BOUND reads that
**     got nothing (each ends at the scaled time-out);
**   - exit: the run ended the program (its message is given).
** Without FENNIC_SWEEP the program runs the fixed sample CI runs: the gang
** and replies of each operation picked by a fixed rule, every fault (the
** operations marked out of the sample are left to the whole run).
** FENNIC_SWEEP=whole runs every reply on every gang
** (tools/fault_sweep_whole.sh); FENNIC_SWEEP_SHARD=i/n runs one share of the
** faulted runs.  FENNIC_SWEEP_CASE=text runs only the faulted runs whose
** place ("test-only/two cmd BE pos 3 hw 4660 late") holds the text and
** prints what each shows beside the clean run, with its warnings.  Each
** finding is written to stdout as a "sweep:" line and each operation's
** figures as a "sweep-figures:" line; in the sample a finding fails the
** test.
**
** A fixture of the sweep derives from FaultSweepOf<itself, design fixture>
** and gives the gangs it sweeps (sweepGangs) and the way back to no gang
** (disconnect); the design fixture has the gang in its member sim.
*/
#ifndef TESTS_SWEEP_FAULTSWEEP_H
#define TESTS_SWEEP_FAULTSWEEP_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfflow.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "flowgangfixture.h"
#include "gangfixture.h"
#include "sim/gangsim.h"

#define SWEEP_READ_BOUND 40u   /* reads without a byte one operation may wait on */
#define SWEEP_SAMPLE_POINTS 2u /* replies of each operation in the sample */
#define SWEEP_STREAM_REPLIES 64u /* replies of one exchange swept one by one; the rest by its last */
#define SWEEP_QUESTION_COUNT 0x01u /* the connect's question: is the number of programmers found right */

/* What one run ended with. */
struct SweepOutcome {
    uint16_t result = 0;
    std::vector<bool> inUse, passed;                   /* per socket, chain order */
    std::vector<std::set<std::vector<uint8_t>>> store; /* per socket: what its device holds */
    std::vector<std::vector<double>> shown;            /* per socket: the values shown */
    int32_t pulledHwId = -1;                           /* the programmer the fault pulled from the line */
    bool gangShown = false;                            /* the gang's identities are shown */
    double gangCount = 0;                              /* the count connected shown */
    std::multiset<std::vector<double>> gangIds;        /* each programmer's identities shown */
    bool written = false;                              /* a write reported done */
    bool writeHeld = true;                             /* the programmers hold it */
    bool warned = false;
    bool exited = false;      /* the run ended the program */
    std::string exitText;     /* with this message */
    uint32_t silentReads = 0;
    double seconds = 0;
    std::vector<gsReplyPoint> points;
};

/* A gang of the sweep. */
struct SweepGang {
    const char *name;
    std::vector<gsProgrammer> gang;
};

/* The gang's identities as the connect shows them: the count connected, each programmer's tuple. */
inline void sweepIdentities(SweepOutcome &out)
{
    uint32_t info = dfCurrentInfo();
    out.gangShown = true;
    out.gangCount = dfInfo_NumProgsConnected[info];
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        out.gangIds.insert({(double)dfProg_HwId[p], (double)dfProg_HwRevNo[p], (double)dfProg_AdapterId[p],
                            (double)dfProg_NumDuts[p], (double)dfProg_EeRevNo[p]});
}

/*
** Whether the gang a run shows is the gang as it stands: the clean run's,
** or, where the fault pulled a programmer from the line, the clean run's
** without that programmer (it is gone; a connect that no longer finds it
** shows the truth).
*/
inline bool sweepGangAsFound(const SweepOutcome &clean, const SweepOutcome &run)
{
    if (run.gangCount == clean.gangCount && run.gangIds == clean.gangIds) return true;
    if (run.pulledHwId < 0) return false;
    std::multiset<std::vector<double>> left;
    for (const std::vector<double> &ids : clean.gangIds)
        if (ids.empty() || ids[0] != (double)run.pulledHwId) left.insert(ids);
    double gone = (double)(clean.gangIds.size() - left.size());
    return gone > 0 && run.gangCount == clean.gangCount - gone && run.gangIds == left;
}

template <class Self, class Design> class FaultSweepOf : public Design {
public:
    /* Which sockets the start makes bad. */
    enum Bad {
        NONE,
        LAST_SOCKET,    /* the last socket of the last programmer */
        LAST_PROGRAMMER /* every socket of the last programmer */
    };
    /* One operation: how its start is made, how it runs, what it shows. */
    struct Op {
        const char *name;
        bool ci = true;        /* in the sample CI runs */
        uint32_t samplePoints = SWEEP_SAMPLE_POINTS; /* its replies in the sample */
        int32_t sampleGang = -1;                     /* its gang in the sample; -1 by its place */
        bool programs = false; /* a passed socket holds what the clean run's holds */
        bool oneOnly = false;  /* one programmer of one socket only */
        bool sockets = true;   /* it judges or shows sockets */
        Bad bad = NONE;
        std::function<void(Self &, const SweepGang &)> start = nullptr;
        std::function<uint16_t(Self &)> run = nullptr;
        std::function<std::vector<double>(uint32_t d)> shown = nullptr; /* values shown of a socket */
        std::function<void(Self &, SweepOutcome &)> gang = nullptr;     /* identities and writes */
    };

protected:
    void SetUp() override
    {
        Design::SetUp();
        const char *w = getenv("FENNIC_SWEEP");
        whole = w && strcmp(w, "whole") == 0;
        only = getenv("FENNIC_SWEEP_CASE");
        if (const char *s = getenv("FENNIC_SWEEP_SHARD")) {
            unsigned i = 0, n = 1;
            if (sscanf(s, "%u/%u", &i, &n) == 2 && n > 0 && i < n) {
                shard = i;
                shards = n;
            }
        }
        utIniSetFloat("Ports", "TimeoutScale", 0.02); /* a read that gets nothing ends after 0.2 s (a long one 2.4 s) */
    }

    uint32_t lastProgrammer(const SweepGang &g) const { return (uint32_t)g.gang.size() - 1; }
    uint8_t lastSocket(const SweepGang &g) const { return g.gang.back().sockets; }

    Self &self(void) { return static_cast<Self &>(*this); }

    SweepOutcome runOnce(const Op &op, const SweepGang &g, const gsFault *fault)
    {
        SweepOutcome out;
        op.start(self(), g);
        if (this->HasFatalFailure()) return out;
        gsSim *sim = this->sim;
        if (dfComPortOpen()) dfSetNormalTimeouts();
        gsClearTrace(sim);
        testClearMessages();
        if (fault) gsAddFault(sim, *fault);
        if (fault && fault->kind == gsFaultPulled) out.pulledHwId = fault->hwId;
        /* the operator answers yes to three questions of a run (check again, go on), then no */
        questions = 0;
        flowOperator.questionAnswer = 1;
        flowOperator.onQuestion = [this, sim, &g](uint32_t step) {
            /* the operator sees the count of programmers found and says whether it is the gang's */
            if (step == SWEEP_QUESTION_COUNT)
                flowOperator.questionAnswer = dfInfo_NumProgsConnected[dfCurrentInfo()] == g.gang.size() ? 1 : 0;
            else
                flowOperator.questionAnswer = ++questions > 3 ? 0 : 1;
            /* the operator empties the sockets when asked to, and fills them when asked to */
            for (uint32_t p = 0; p < g.gang.size(); p++)
                for (uint8_t k = 1; k <= g.gang[p].sockets; k++) {
                    if (step == DF_QUESTION_EMPTY) gsRemoveDevice(sim, p, k);
                    if (step == DF_STEP_INSERTION) gsInsertDevice(sim, p, k);
                }
        };
        uint32_t silent = dfSilentReadTotal();
        auto begin = std::chrono::steady_clock::now();
        /* a run that ends the program (utExit, utError past every frame) is a finding of its own */
        try {
            out.result = op.run(self());
        } catch (...) {
            out.exited = true;
            out.exitText = testLastMessage();
            out.result = 0xFFFF;
        }
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        /* a run that opens the port counts its reads from the open */
        out.silentReads = dfSilentReadTotal() >= silent ? dfSilentReadTotal() - silent : dfSilentReadTotal();
        out.warned = !gangWarnings().empty();
        if (only && fault)
            for (const std::string &w : gangWarnings()) printf("  warning: %s\n", w.c_str());
        out.points = gsReplyPoints(sim);
        uint32_t info = dfCurrentInfo();
        if (op.sockets && info != DF_NONE) {
            uint32_t pi = 0;
            for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p], pi++) {
                gsProgrammer sp = pi < g.gang.size() ? gsGetProgrammer(sim, pi) : gsProgrammer{};
                uint32_t k = 0;
                for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], k++) {
                    out.inUse.push_back(dfDut_InUse[d] != 0);
                    out.passed.push_back(dfDut_Passed[d] != 0);
                    out.store.push_back(k < sp.antifuses.size() ? sp.antifuses[k] : std::set<std::vector<uint8_t>>{});
                    out.shown.push_back(op.shown ? op.shown(d) : std::vector<double>{});
                }
            }
        }
        if (op.gang) op.gang(self(), out);
        self().disconnect();
        return out;
    }

    /* The findings of a run against the clean one; their count. */
    uint32_t judge(const Op &op, const std::string &where, const SweepOutcome &clean, const SweepOutcome &run,
                   const std::set<uint32_t> &bad)
    {
        runs++;
        seconds += run.seconds;
        longest = std::max(longest, run.seconds);
        uint32_t found = 0;
        auto finding = [&](uint32_t &counter, const char *kind, const std::string &detail) {
            counter++;
            found++;
            printf("sweep: %s %s %s (result %u)\n", kind, where.c_str(), detail.c_str(), (unsigned)run.result);
            fflush(stdout);
        };
        if (only) {
            /* one case asked for: what it shows beside the clean run's */
            auto list = [](const std::vector<double> &v) {
                std::string t;
                for (double x : v) t += " " + std::to_string(x);
                return t;
            };
            printf("sweep-case: %s result %u warned %d, count connected %g (clean %g)\n", where.c_str(),
                   (unsigned)run.result, run.warned ? 1 : 0, run.gangCount, clean.gangCount);
            for (const std::vector<double> &ids : run.gangIds) printf("  programmer%s\n", list(ids).c_str());
            for (size_t i = 0; i < run.shown.size() && i < clean.shown.size(); i++)
                printf("  socket %zu passed %d clean%s run%s; its device holds %s the clean run's\n", i,
                       run.passed[i] ? 1 : 0, list(clean.shown[i]).c_str(), list(run.shown[i]).c_str(),
                       run.store[i] == clean.store[i] ? "what it holds after" : "other than what it holds after");
        }
        if (run.exited) finding(exits, "exit", "the program ended: " + run.exitText);
        if (run.silentReads > SWEEP_READ_BOUND)
            finding(hangs, "hang", std::to_string(run.silentReads) + " silent reads, " + std::to_string(run.seconds) + " s");
        if (run.written && !run.writeHeld) finding(falsePasses, "false-pass", "a write reported done is not held");
        bool said = run.result != 0 || run.warned;
        if (!said && run.gangShown && !sweepGangAsFound(clean, run))
            finding(wrongValues, "wrong-value", "the gang's identities");
        /* a socket is reported passed by an operation that ended 0 (the others count and report nothing) */
        size_t n = run.result == 0 ? std::min(run.passed.size(), clean.passed.size()) : 0;
        for (size_t i = 0; i < n; i++) {
            if (!run.inUse[i] || !run.passed[i]) continue;
            std::string s = "socket " + std::to_string(i);
            if (bad.count((uint32_t)i)) finding(falsePasses, "false-pass", s + " passed with a bad device");
            else if (op.programs && run.store[i] != clean.store[i])
                finding(falsePasses, "false-pass", s + " passed without the design's links");
            else if (!said && run.shown[i] != clean.shown[i])
                finding(wrongValues, "wrong-value", s + " shows what its device does not hold");
        }
        return found;
    }

    /*
    ** Sweeps one operation.  The sample takes one gang (by the operation's
    ** place in the list) and the operation's sample points spread over the
    ** clean trace; the whole run every gang and every reply.
    */
    void sweep(const Op &op, uint32_t place)
    {
        if (!whole && !op.ci) {
            printf("sweep: %s is not in the sample; the whole run takes it\n", op.name);
            return;
        }
        std::vector<SweepGang> gangs = self().sweepGangs();
        if (op.oneOnly) gangs.resize(1);
        uint32_t before = falsePasses + wrongValues + hangs + exits;
        for (size_t gi = 0; gi < gangs.size(); gi++) {
            size_t sampled = op.sampleGang >= 0 ? (size_t)op.sampleGang : place % gangs.size();
            if (!whole && gi != sampled) continue;
            const SweepGang &g = gangs[gi];
            std::set<uint32_t> bad;
            uint32_t index = 0;
            for (uint32_t p = 0; p < g.gang.size(); p++)
                for (uint8_t k = 1; k <= g.gang[p].sockets; k++, index++) {
                    bool last = p == lastProgrammer(g);
                    if ((op.bad == LAST_PROGRAMMER && last) || (op.bad == LAST_SOCKET && last && k == lastSocket(g)))
                        bad.insert(index);
                }
            std::string base = std::string(op.name) + "/" + g.name;
            SweepOutcome clean = runOnce(op, g, nullptr);
            if (this->HasFatalFailure()) return;
            judge(op, base + " clean", clean, clean, bad);
            fprintf(stderr, "sweep-run: %s clean %.1f s, %zu replies, result %u, %zu of %zu sockets passed\n", base.c_str(),
                    clean.seconds, clean.points.size(), (unsigned)clean.result,
                    (size_t)std::count(clean.passed.begin(), clean.passed.end(), true), clean.passed.size());
            std::vector<size_t> chosen;
            if (whole) {
                /* a long exchange's replies past SWEEP_STREAM_REPLIES repeat one stream: its last one stands for them */
                for (size_t i = 0; i < clean.points.size(); i++) {
                    const gsReplyPoint &pt = clean.points[i];
                    bool last = true;
                    for (const gsReplyPoint &q : clean.points)
                        if (q.command == pt.command && q.hwId == pt.hwId && q.position > pt.position) last = false;
                    if (pt.position < SWEEP_STREAM_REPLIES || last) chosen.push_back(i);
                }
            } else {
                for (uint32_t k = 0; k < op.samplePoints && !clean.points.empty(); k++)
                    chosen.push_back((2 * k + 1) * clean.points.size() / (2 * op.samplePoints));
            }
            static const gsFaultKind kinds[] = {gsFaultNoReply, gsFaultWrongByte, gsFaultLateByte, gsFaultPulled};
            static const char *const kindNames[] = {"no-reply", "wrong-byte", "late", "pulled"};
            for (size_t i : chosen) {
                const gsReplyPoint &pt = clean.points[i];
                pointCounter++;
                for (int k = 0; k < 4; k++) {
                    if (pt.hwId < 0 && kinds[k] == gsFaultPulled) continue; /* nobody answered there */
                    /* the kinds turn over the shares from reply to reply: each share takes some of every kind */
                    if ((caseCounter++ + pointCounter) % shards != shard) continue;
                    gsFault f;
                    f.command = pt.command;
                    f.position = pt.position;
                    f.hwId = pt.hwId;
                    f.kind = kinds[k];
                    f.value = (uint8_t)(pt.byte ^ 0x5A);
                    char where[160];
                    snprintf(where, sizeof where, "%s cmd %02X pos %u hw %d %s", base.c_str(), pt.command,
                             pt.position, pt.hwId, kindNames[k]);
                    if (only && !strstr(where, only)) continue;
                    SweepOutcome run = runOnce(op, g, &f);
                    if (this->HasFatalFailure()) return;
                    judge(op, where, clean, run, bad);
                    fprintf(stderr, "sweep-run: %s %.1f s, %u silent reads\n", where, run.seconds, run.silentReads);
                    figuresLine(op);
                }
            }
        }
        figuresLine(op);
        if (!whole) {
            EXPECT_EQ(falsePasses + wrongValues + hangs + exits, before) << op.name << ": see the sweep lines";
        }
    }

    /* The operation's figures so far (the last line of an operation holds its sums). */
    void figuresLine(const Op &op)
    {
        printf("sweep-figures: %s runs %u false-passes %u wrong-values %u hangs %u seconds %.1f longest %.1f "
               "exits %u\n",
               op.name, runs, falsePasses, wrongValues, hangs, seconds, longest, exits);
        fflush(stdout);
    }

    bool whole = false;
    const char *only = nullptr; /* FENNIC_SWEEP_CASE: only the faulted runs whose place holds this text */
    uint32_t questions = 0;
    uint32_t shard = 0, shards = 1, caseCounter = 0, pointCounter = 0;
    uint32_t runs = 0, falsePasses = 0, wrongValues = 0, hangs = 0, exits = 0;
    double seconds = 0, longest = 0;
};

/* One test per operation, so that ctest runs them side by side. */
#define SWEEP_OPERATION(fixture, test, index)                                                                   \
    TEST_F(fixture, test)                                                                                       \
    {                                                                                                           \
        std::vector<Op> ops = operations();                                                                     \
        sweep(ops[index], index);                                                                               \
    }

#endif /* TESTS_SWEEP_FAULTSWEEP_H */
