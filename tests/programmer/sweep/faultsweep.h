/*
** faultsweep.h -- the fault sweep of the operations over the simulated
** gang, for any design fixture (the fixture LOF, a chip design).
**
** Each operation runs clean on one programmer, on two and on the
** four-socket adapter (where the operation takes them), from its own start
** and from each of its starts one fact off (a device one signature bit,
** one link, one verdict word or one Icc pass away from the good one).  The
** replies of the clean trace are noted by their point (the exchange's
** command byte, the host byte's position, the programmer) and each reply
** at a point is an occurrence (the n-th reply there, a fault's skip).  At
** an occurrence the run is made again with one fault:
**   no-reply, wrong-byte=XX (the byte ^ 0x5A), legal=XX (another legal
**   answer of that reply: one the point gave elsewhere in the clean run,
**   0 for 1 or 5, 1 and 5 for 0, the neighbouring value), late-next (sent
**   at the host's next byte), late-inside and late-past (sent just inside
**   and just past the read's time-out), stray (the reply sent twice),
**   pulled (the programmer leaves the line), restart (the programmer
**   restarts in place of the reply);
** or with a pair of faults (two occurrences of one exchange, or of two),
** or with the operator's Stop at the begin of a step or at the n-th cancel
** query of the run.  Each run is held against what the devices hold:
**   - false pass: a socket ends passed whose device the sweep made bad, or,
**     where the operation programs, whose device does not hold exactly what
**     the clean run's device holds; a write reported done that the
**     programmer does not hold;
**   - wrong value: a value shown (signature fields, currents, programmer
**     identities) differs from the clean run's while its socket passed and
**     the operation answered 0.  A warning excuses nothing: only a legal
**     answer at an exchange of sweepUnchecked (no host can tell it from
**     the true one) is excused, and counted as such;
**   - stop: after Stop a socket passed or was counted, a device took more
**     than the item in hand, or a socket in use
**     that the clean run passed ends with a reason other than 210 (one
**     the clean run failed keeps a failure of its own); after a restart a
**     socket of the restarted programmer passed;
**   - next-op: after Stop or a restart the same operation on fresh parts
**     (the devices as the start made them; after a restart the gang found
**     again) does not end as the clean run did;
**   - slow-stop: the operation came back later than SWEEP_STOP_BOUND
**     seconds (times FENNIC_SWEEP_SLACK, default 2) after Stop: a finding
**     of the whole run, printed by the sample but not failing it;
**   - hang: the operation waited on more than SWEEP_READ_BOUND reads that
**     got nothing (each ends at the scaled time-out);
**   - exit: the run ended the program (its message is given).
**
** Without FENNIC_SWEEP the program runs the sample CI runs, chosen by
** exchange kind, not by trace position: on one gang of each operation,
** every exchange kind (command, and the position's role: the byte of a
** socket's status words, of an Icc reading's words or of a diagnostic
** word, else the position) that feeds a verdict or a value (its command
** in sweepVerdictExchanges, its bytes varying, or legal answers in
** sweepLegalAnswers) is faulted on the last programmer that replied
** there (sweepSampleSinglesOf); with a restart, two pairs, and Stop at
** two step begins and two cancel queries, the third of the step that
** asks most and the link programming's third, and that one again with
** the last programmer silent as Stop is pressed (it misses the close of
** the link run and is put back inside it before the next operation, which
** must take it out of the run or refuse before it programs anything);
** each start one fact off its clean
** run and a wrong byte at each verdict exchange kind, with a stray byte of
** its most common other answer before its rarest.  An operation whose
** sample is long shares its faulted runs out over sampleShares tests
** (SWEEP_OPERATION_SHARE), each making every clean run, so that ctest runs
** them side by side.
** FENNIC_SWEEP=whole runs every gang and every start (of the first
** SWEEP_STREAM_REPLIES positions of an exchange and its last, every
** occurrence of a verdict exchange up to SWEEP_OCCURRENCES by no reply
** and a wrong byte, its first, last and last-of-each-byte occurrences
** and an acknowledge's first and last by every kind; SWEEP_WHOLE_PAIRS
** pairs; Stop at every step's begin and at SWEEP_WHOLE_QUERIES cancel
** queries and the last, and the link programming's third with the last
** programmer silent) (tools/fault_sweep_whole.sh).
** FENNIC_SWEEP_SHARD=i/n runs one share of the faulted runs,
** FENNIC_SWEEP_STRIDE=k every k-th of them (a share spread over every
** operation, for a run of bounded time).  FENNIC_SWEEP_CASE=text runs
** only the faulted runs whose name ("test-only/two cmd C9 pos 0 occ 12 hw
** 4661 no-reply") holds the text and prints what each shows beside the
** clean run, with its warnings: every finding line names its case so
** (FENNIC_SWEEP_LIST=1 names every case without running it).  Each
** finding is written to stdout as a "sweep:" line and each operation's
** figures as a "sweep-figures:" line; in the sample a finding fails the
** test.
**
** A fixture of the sweep derives from FaultSweepOf<itself, design fixture>
** and gives the gangs it sweeps (sweepGangs), the way back to no gang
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
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "flowgangfixture.h"
#include "gangfixture.h"
#include "sim/gangsim.h"
#include "sweepcases.h"
#include "sweepjudge.h"

template <class Self, class Design> class FaultSweepOf : public Design {
public:
    /* Which sockets the start makes bad. */
    enum Bad {
        NONE,
        LAST_SOCKET,    /* the last socket of the last programmer */
        LAST_PROGRAMMER /* every socket of the last programmer */
    };
    /* A start one fact off: what it changes after the operation's start, and which sockets it makes bad. */
    struct Variant {
        const char *name;
        Bad bad = LAST_SOCKET;
        bool ci = true; /* in the sample CI runs */
        std::function<void(Self &, const SweepGang &)> change = nullptr;
    };
    /* One operation: how its start is made, how it runs, what it shows. */
    struct Op {
        const char *name;
        bool ci = true;        /* in the sample CI runs */
        int32_t sampleGang = -1; /* its gang in the sample; -1 by its place */
        uint32_t sampleShares = 1; /* tests its sample is shared out over (each makes every clean run) */
        bool programs = false; /* a passed socket holds what the clean run's holds */
        bool oneOnly = false;  /* one programmer of one socket only */
        bool sockets = true;   /* it judges or shows sockets */
        bool opens = false;    /* its run opens the port (finds the gang) */
        bool stoppable = true; /* an operation the operator stops; false for a step run alone, whose Stop its
                                  operation judges */
        Bad bad = NONE;
        std::function<void(Self &, const SweepGang &)> start = nullptr;
        std::function<uint16_t(Self &)> run = nullptr;
        std::function<std::vector<double>(uint32_t d)> shown = nullptr; /* values shown of a socket */
        std::function<void(Self &, SweepOutcome &)> gang = nullptr;     /* identities and writes */
        std::vector<Variant> variants = {};                             /* its starts one fact off */
    };

protected:
    void SetUp() override
    {
        Design::SetUp();
        const char *w = getenv("FENNIC_SWEEP");
        whole = w && strcmp(w, "whole") == 0;
        only = getenv("FENNIC_SWEEP_CASE");
        list = getenv("FENNIC_SWEEP_LIST") != nullptr;
        if (const char *s = getenv("FENNIC_SWEEP_SHARD")) {
            unsigned i = 0, n = 1;
            if (sscanf(s, "%u/%u", &i, &n) == 2 && n > 0 && i < n) {
                shard = i;
                shards = n;
            }
        }
        if (const char *s = getenv("FENNIC_SWEEP_SLACK")) slack = std::max(1.0, atof(s));
        if (const char *s = getenv("FENNIC_SWEEP_STRIDE")) stride = std::max(1, atoi(s));
        utIniSetFloat("Ports", "TimeoutScale", 0.02); /* a read that gets nothing ends after 0.2 s (a long one 2.4 s) */
    }
    void TearDown() override
    {
        sweepStop = SweepStop{};
        Design::TearDown();
    }

    uint32_t lastProgrammer(const SweepGang &g) const { return (uint32_t)g.gang.size() - 1; }
    uint8_t lastSocket(const SweepGang &g) const { return g.gang.back().sockets; }

    Self &self(void) { return static_cast<Self &>(*this); }

    /* One run of the operation from its start (one fact off by variant), with a case's faults or Stop. */
    SweepOutcome runOnce(const Op &op, const Variant *variant, const SweepGang &g, const SweepCase *c)
    {
        SweepOutcome out;
        auto made = std::chrono::steady_clock::now();
        op.start(self(), g);
        if (this->HasFatalFailure()) return out;
        if (variant && variant->change) variant->change(self(), g);
        if (this->HasFatalFailure()) return out;
        gsSim *sim = this->sim;
        /* the parts as the start made them, for the next operation after Stop or a restart */
        SweepParts parts;
        for (uint32_t p = 0; p < g.gang.size(); p++) parts.programmers.push_back(gsGetProgrammer(sim, p));
        parts.recalibrate = dfCurrentInfo() != DF_NONE ? dfInfo_ReCalibrate[dfCurrentInfo()] : 0;
        if (dfComPortOpen()) dfSetNormalTimeouts();
        gsClearTrace(sim);
        testClearMessages();
        if (c)
            for (const SweepFault &f : c->faults) {
                gsAddFault(sim, sweepSimFault(f));
                if (f.kind == SWEEP_PULLED) out.pulledHwId = f.point.hwId;
            }
        sweepAnswerQuestions(this->sim, g);
        sweepStop = SweepStop{};
        flowOperator.stopped = false;
        flowOperator.stopAtStep = c ? c->stopStep : -1;
        sweepStop.atQuery = c ? c->stopQuery : -1;
        sweepStop.sim = sim;
        sweepStop.programmers = (uint32_t)g.gang.size();
        sweepStop.silentHwId = c ? c->silentAtStop : -1;
        dfSetEventCallback(sweepEvent);
        uint32_t silent = dfSilentReadTotal();
        uint64_t counters = sweepCounters();
        auto begin = std::chrono::steady_clock::now();
        out.startSeconds = std::chrono::duration<double>(begin - made).count();
        /* a run that ends the program (utExit, utError past every frame) is a finding of its own */
        try {
            out.result = op.run(self());
        } catch (...) {
            out.exited = true;
            out.exitText = testLastMessage();
            out.result = 0xFFFF;
        }
        auto end = std::chrono::steady_clock::now();
        out.seconds = std::chrono::duration<double>(end - begin).count();
        if (sweepStop.pressed) {
            out.stopSeconds = std::chrono::duration<double>(end - sweepStop.when).count();
            std::vector<size_t> held = sweepItemsHeld(sim, (uint32_t)g.gang.size());
            for (size_t i = 0; i < held.size() && i < sweepStop.heldAtStop.size(); i++)
                if (held[i] > sweepStop.heldAtStop[i])
                    out.mostAfterStop = std::max(out.mostAfterStop, held[i] - sweepStop.heldAtStop[i]);
        }
        out.querySteps = sweepStop.querySteps;
        out.counted = sweepCounters() != counters;
        out.beginSteps = sweepStop.begun;
        out.cancelQueries = sweepStop.queries;
        /* a run that opens the port counts its reads from the open */
        out.silentReads = dfSilentReadTotal() >= silent ? dfSilentReadTotal() - silent : dfSilentReadTotal();
        out.warned = !gangWarnings().empty();
        if (only && c)
            for (const std::string &w : gangWarnings()) printf("  warning: %s\n", w.c_str());
        out.points = gsReplyPoints(sim);
        collectSockets(op, g, out);
        if (op.gang) op.gang(self(), out);
        if (c && !out.exited && (c->stopped() || c->restartHwId() >= 0)) nextOperation(op, g, *c, parts, out);
        self().disconnect();
        return out;
    }

    /* Each socket's verdict, reason and device, and the values shown. */
    void collectSockets(const Op &op, const SweepGang &g, SweepOutcome &out)
    {
        uint32_t info = dfCurrentInfo();
        if (!op.sockets || info == DF_NONE) return;
        uint32_t pi = 0;
        for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p], pi++) {
            gsProgrammer sp = pi < g.gang.size() ? gsGetProgrammer(this->sim, pi) : gsProgrammer{};
            uint32_t k = 0;
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], k++) {
                out.inUse.push_back(dfDut_InUse[d] != 0);
                out.passed.push_back(dfDut_Passed[d] != 0);
                out.reason.push_back(dfDut_Reason[d]);
                out.hwId.push_back((int32_t)dfProg_HwId[p]);
                out.store.push_back(k < sp.antifuses.size() ? sp.antifuses[k] : std::set<std::vector<uint8_t>>{});
                out.shown.push_back(op.shown ? op.shown(d) : std::vector<double>{});
            }
        }
    }

    /*
    ** The same operation again on the same line after Stop or a restart:
    ** the faults gone, the devices as the start made them and in their
    ** sockets, the gang found again after a restart, a calibration due
    ** where the start made it due (a socket whose calibration fails for
    ** good fails it again, as in the clean run).
    */
    void nextOperation(const Op &op, const SweepGang &g, const SweepCase &c, const SweepParts &parts,
                       SweepOutcome &out)
    {
        gsSim *sim = this->sim;
        gsClearFaults(sim);
        /* the programmer silent at the Stop is back on the line, still inside the run it missed the close of */
        for (uint32_t p = 0; sweepStop.silenced && p < parts.programmers.size(); p++)
            if ((int32_t)parts.programmers[p].hwId == c.silentAtStop) gsPutBackProgrammer(sim, p);
        for (uint32_t p = 0; p < parts.programmers.size(); p++) {
            const gsProgrammer &o = parts.programmers[p];
            for (uint8_t k = 1; k <= o.sockets; k++) {
                gsSetStore(sim, p, k, k <= o.antifuses.size() ? o.antifuses[k - 1] : std::set<std::vector<uint8_t>>{});
                if (o.devices & (1u << (k - 1))) gsInsertDevice(sim, p, k);
            }
        }
        sweepStop = SweepStop{};
        flowOperator.stopped = false;
        flowOperator.stopAtStep = -1;
        sweepAnswerQuestions(this->sim, g);
        try {
            if (op.opens) dfCloseComPort(); /* the operator's next Find opens the port again */
            else if (c.restartHwId() >= 0) sweepFindAgain(this->sim, g);
            if (op.sockets) {
                dfResetProgrammers();
                dfCheckInsertion();
                dfInfo_ReCalibrate[dfCurrentInfo()] = parts.recalibrate;
            }
            testClearMessages();
            out.nextResult = op.run(self());
        } catch (...) {
            out.nextResult = 0xFFFF;
        }
        out.nextRan = true;
        if (only)
            for (const std::string &w : gangWarnings()) printf("  next operation's warning: %s\n", w.c_str());
        SweepOutcome next;
        collectSockets(op, g, next);
        out.nextPassed = next.passed;
    }

    /* The findings of a run against the clean one, counted into the figures; the count not excused. */
    uint32_t judge(const Op &op, const std::string &where, const SweepOutcome &clean, const SweepOutcome &run,
                   const std::set<uint32_t> &bad, const SweepCase *c = nullptr)
    {
        if (only) sweepPrintCase(where, clean, run); /* one case asked for: what it shows beside the clean run's */
        SweepRules rules{op.name, op.programs, bad, SWEEP_STOP_BOUND * slack};
        return sweepCount(figures, where, run, c && c->stopped(), sweepJudge(rules, clean, run, c), quiet,
                          only != nullptr);
    }

    /*
    ** Sweeps one operation: each start (its own, then each one fact off) on
    ** its gangs; in the sample, of an operation shared out over tests, the
    ** faulted runs of one share.
    */
    void sweep(const Op &op, uint32_t place, uint32_t share = 0)
    {
        sampleShare = share;
        if (!whole && !op.ci) {
            printf("sweep: %s is not in the sample; the whole run takes it\n", op.name);
            return;
        }
        uint32_t before = findings();
        std::vector<const Variant *> starts = {nullptr};
        for (const Variant &v : op.variants)
            if (whole || v.ci) starts.push_back(&v);
        for (const Variant *variant : starts) {
            sweepStart(op, variant, place);
            if (this->HasFatalFailure()) return;
        }
        figuresLine(op);
        if (!whole) {
            EXPECT_EQ(findings(), before) << op.name << ": see the sweep lines";
        }
    }

    uint32_t findings(void) const { return sweepFailing(figures); }

    /* One start on its gangs: the clean run, then every case of it. */
    void sweepStart(const Op &op, const Variant *variant, uint32_t place)
    {
        std::vector<SweepGang> gangs = self().sweepGangs();
        if (op.oneOnly) gangs.resize(1);
        Bad badOf = variant ? variant->bad : op.bad;
        for (size_t gi = 0; gi < gangs.size(); gi++) {
            size_t sampled = op.sampleGang >= 0 ? (size_t)op.sampleGang : place % gangs.size();
            if (!whole && gi != sampled) continue;
            const SweepGang &g = gangs[gi];
            std::set<uint32_t> bad;
            uint32_t index = 0;
            for (uint32_t p = 0; p < g.gang.size(); p++)
                for (uint8_t k = 1; k <= g.gang[p].sockets; k++, index++) {
                    bool last = p == lastProgrammer(g);
                    if ((badOf == LAST_PROGRAMMER && last) || (badOf == LAST_SOCKET && last && k == lastSocket(g)))
                        bad.insert(index);
                }
            std::string base = std::string(op.name) + (variant ? std::string(":") + variant->name : "") + "/" + g.name;
            SweepOutcome clean = runOnce(op, variant, g, nullptr);
            if (this->HasFatalFailure()) return;
            /* every share makes the clean run; the first reports what it finds */
            quiet = shard != 0;
            uint32_t cleanFound = judge(op, base + " clean", clean, clean, bad);
            quiet = false;
            if (cleanFound > 0) {
                /* a clean run that is itself wrong is no measure of the faulted ones */
                printf("sweep-note: %s: its clean run has findings; its faulted runs are not made\n", base.c_str());
                continue;
            }
            std::vector<SweepCase> cases = sweepCasesOf(base, clean, variant != nullptr, op.stoppable, whole);
            fprintf(stderr,
                    "sweep-run: %s clean %.1f s, %zu reply points, result %u, %zu of %zu sockets passed, %zu cases\n",
                    base.c_str(), clean.seconds, clean.points.size(), (unsigned)clean.result,
                    (size_t)std::count(clean.passed.begin(), clean.passed.end(), true), clean.passed.size(),
                    cases.size());
            for (const SweepCase &c : cases) {
                uint32_t k = caseCounter++;
                if (k % stride != 0 || (k / stride) % shards != shard) continue;
                if (!whole && k % op.sampleShares != sampleShare) continue;
                if (only && !strstr(c.where.c_str(), only)) continue;
                if (list) {
                    printf("sweep-list: %s\n", c.where.c_str());
                    continue;
                }
                SweepOutcome run = runOnce(op, variant, g, &c);
                if (this->HasFatalFailure()) return;
                judge(op, c.where, clean, run, bad, &c);
                fprintf(stderr, "sweep-run: %s %.1f s, %u silent reads, start %.1f s\n", c.where.c_str(), run.seconds,
                        run.silentReads, run.startSeconds);
                figuresLine(op);
            }
        }
    }

    /* The operation's figures so far (the last line of an operation holds its sums). */
    void figuresLine(const Op &op) { sweepFiguresLine(op.name, figures); }

    bool whole = false;
    const char *only = nullptr; /* FENNIC_SWEEP_CASE: only the faulted runs whose name holds this text */
    bool list = false;          /* FENNIC_SWEEP_LIST: the cases named, not run */
    bool quiet = false;         /* findings counted for the caller only (another share reports them) */
    double slack = 2.0;         /* FENNIC_SWEEP_SLACK: the stop bound's allowance for a loaded machine */
    uint32_t shard = 0, shards = 1, caseCounter = 0;
    uint32_t sampleShare = 0; /* the share of an operation's sample this test runs */
    uint32_t stride = 1; /* FENNIC_SWEEP_STRIDE: every stride-th case only, a spread share of the whole run */
    SweepFigures figures;
};


/* One test per operation, so that ctest runs them side by side. */
#define SWEEP_OPERATION(fixture, test, index)                                                                   \
    TEST_F(fixture, test)                                                                                       \
    {                                                                                                           \
        std::vector<Op> ops = operations();                                                                     \
        sweep(ops[index], index);                                                                               \
    }
/* One test per share of an operation's sample (its sampleShares); the whole run takes the first share's test. */
#define SWEEP_OPERATION_SHARE(fixture, test, index, share)                                                      \
    TEST_F(fixture, test)                                                                                       \
    {                                                                                                           \
        std::vector<Op> ops = operations();                                                                     \
        if (whole && (share) != 0) GTEST_SKIP() << "the whole run takes every case in the first share's test";  \
        sweep(ops[index], index, share);                                                                        \
    }

#endif /* TESTS_SWEEP_FAULTSWEEP_H */
