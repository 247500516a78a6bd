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
** there (sampleSinglesOf); with a restart, two pairs, and Stop at two
** step begins and two cancel queries, the third of the step that asks
** most and the link programming's third;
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
** queries and the last) (tools/fault_sweep_whole.sh).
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
#include <map>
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

#define SWEEP_READ_BOUND 40u       /* reads without a byte one operation may wait on */
#define SWEEP_STREAM_REPLIES 64u   /* positions of one exchange swept one by one; the rest by its last */
#define SWEEP_OCCURRENCES 64u      /* occurrences of one point swept one by one; the rest by the last of each byte */
#define SWEEP_QUESTION_COUNT 0x01u /* the connect's question: is the number of programmers found right */
#define SWEEP_TIMEOUT_MS 200u      /* a read's time-out at the sweep's scale (10 s times 0.02) */
#define SWEEP_STOP_BOUND 1.0       /* seconds an operation takes to come back after Stop */
#define SWEEP_SAMPLE_QUERIES 2u    /* step begins and cancel queries Stop is pressed at in the sample */
#define SWEEP_WHOLE_QUERIES 16u    /* cancel queries of a run Stop is pressed at in the whole run (and the last) */
#define SWEEP_WHOLE_PAIRS 8u       /* pairs of faults of one start in the whole run */

/* The sweep's fault kinds, in the order each occurrence takes them. */
enum SweepKind {
    SWEEP_NO_REPLY,
    SWEEP_WRONG,       /* the byte ^ 0x5A */
    SWEEP_LEGAL,       /* another legal answer of the reply */
    SWEEP_LATE_NEXT,   /* at the host's next byte */
    SWEEP_LATE_INSIDE, /* just inside the time-out */
    SWEEP_LATE_PAST,   /* just past it */
    SWEEP_STRAY,       /* the reply sent twice */
    SWEEP_PULLED,
    SWEEP_RESTART
};

/* A fault of the sweep at one occurrence of a point. */
struct SweepFault {
    gsReplyPoint point; /* command, position, programmer (its bytes left out) */
    uint32_t occurrence = 0;
    SweepKind kind = SWEEP_NO_REPLY;
    uint8_t value = 0;  /* the byte the occurrence gave, or the wrong byte sent in its place */
};

/* One faulted run: its faults, or Stop. */
struct SweepCase {
    std::string where;               /* its name, for FENNIC_SWEEP_CASE */
    std::vector<SweepFault> faults;
    int32_t stopStep = -1;           /* Stop pressed at the begin of this step */
    int32_t stopQuery = -1;          /* Stop pressed at this cancel query of the run (from 0) */
    bool stopped(void) const { return stopStep >= 0 || stopQuery >= 0; }
    int32_t restartHwId(void) const
    {
        for (const SweepFault &f : faults)
            if (f.kind == SWEEP_RESTART) return f.point.hwId;
        return -1;
    }
};

/*
** The exchanges that carry no check at all: a legal answer there in place
** of the true one is what the device could have answered, so no host can
** tell it; the false passes and wrong values it makes are excused (and
** counted).  Only the legal=XX faults are excused; every byte (anyByte)
** where the reply is a number no other byte bounds.  Operation by the
** start of its name; position range inclusive.
*/
struct SweepUnchecked {
    const char *op;      /* operation name prefix; "" every operation */
    uint8_t command;     /* exchange */
    uint32_t first, last; /* host byte positions */
    bool anyByte;        /* every wrong byte is excused, not only the legal ones */
    const char *why;
};
inline const SweepUnchecked sweepUnchecked[] = {
    {"", 0xC9, 0, 0, true,
     "a read-back answer is one byte per socket, 5 conducts and every other byte does not: one position read "
     "the other way is another device's answer, and nothing in the run repeats or sums it (a link run's verdict "
     "byte at 0xC9 passes only at 8, so a wrong byte there fails its socket and leaves nothing to excuse)"},
    {"", 0x21, 0, 0, false,
     "a skip-to answer's first byte is the link's verdict (5 conducts, 18 open); the other way is another "
     "device's answer"},
    {"", 0xC8, 1, 4 * 32, false,
     "a status word is the socket's verdict with no check of its own: 1 for 0 (or 0 for 1) is the other verdict"},
    {"", 0x16, 0, 8 * 32, true,
     "an Icc reading is a 16-bit count with no check: any other count is another device's current"},
    {"", 0xBF, 0, 0, false, "the plain Icc pass's closing acknowledge carries no verdict byte but the reading"},
    {"", 0xC6, 0, 0, true,
     "the hardware revision is a number the programmer gives once, at the head of its revisions; no other reply "
     "repeats or bounds it"},
};

/* What one run ended with. */
struct SweepOutcome {
    uint16_t result = 0;
    std::vector<bool> inUse, passed;                   /* per socket, chain order */
    std::vector<uint32_t> reason;                      /* per socket */
    std::vector<int32_t> hwId;                         /* per socket: its programmer */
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
    double startSeconds = 0;  /* the start's, before the run */
    double stopSeconds = -1;  /* from Stop pressed to the operation's end; -1 no Stop */
    bool counted = false;     /* a socket's counters moved */
    std::vector<uint32_t> beginSteps; /* the steps begun, in order */
    uint32_t cancelQueries = 0;
    std::vector<uint32_t> querySteps; /* the step of each cancel query */
    size_t mostAfterStop = 0; /* the most items a socket's device took after Stop was pressed */
    bool nextRan = false;     /* the next operation on fresh parts ran */
    uint16_t nextResult = 0;
    std::vector<bool> nextPassed;
    std::vector<gsReplyPoint> points;
};

/* The parts as a start made them: each programmer's devices and outcomes, and whether a calibration is due. */
struct SweepParts {
    std::vector<gsProgrammer> programmers;
    uint8_t recalibrate = 0;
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

/* The other legal answers of a reply that gave b at a point that gave the bytes seen. */
inline std::vector<uint8_t> sweepLegalValues(const std::vector<uint8_t> &seen, uint8_t b)
{
    std::vector<uint8_t> out;
    auto add = [&](uint8_t v) {
        if (v != b && v != (uint8_t)(b ^ 0x5A) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    };
    for (uint8_t v : seen) add(v);
    if (b == 0) {
        add(1);
        add(5);
    } else if (b == 1 || b == 5) {
        add(0);
    }
    add((uint8_t)(b + 1));
    return out;
}

/*
** Answers a reply may legally give that a clean run need not show: the
** last size byte of a download is taken (0xB4) or refused (0x0A, which
** ends a read-back run or an Icc pass).
*/
struct SweepLegal {
    uint8_t command;
    uint32_t position;
    std::vector<uint8_t> answers;
};
inline const SweepLegal sweepLegalAnswers[] = {
    {0x00, 3, {0xB4, 0x0A}},
};

/*
** Exchanges whose replies feed a verdict or a value even where a clean
** run gives one byte there (a status word of 1 on every socket): the
** sample faults them with the exchanges whose bytes vary and those with
** legal answers above.
*/
struct SweepVerdictExchange {
    uint8_t command;
    const char *what;
};
inline const SweepVerdictExchange sweepVerdictExchanges[] = {
    {0xC8, "status words"},     {0xC9, "read-back and program results"}, {0x21, "skip-to answers"},
    {0x16, "Icc readings"},     {0xDC, "diagnostic block"},              {0xC6, "revisions and adapter"},
    {0xE6, "power-on status"},  {0xC5, "probe"},                         {0xDA, "range probe"},
    {0xD2, "hardware id write"}, {0xC2, "EEPROM write statuses"},         {0xE1, "algorithm write statuses"},
};

inline bool sweepVerdictExchange(uint8_t command)
{
    for (const SweepVerdictExchange &v : sweepVerdictExchanges)
        if (v.command == command) return true;
    return false;
}

/* The legal answers of the table at a point. */
inline std::vector<uint8_t> sweepTableAnswers(const gsReplyPoint &pt)
{
    for (const SweepLegal &l : sweepLegalAnswers)
        if (l.command == pt.command && l.position == pt.position) return l.answers;
    return {};
}

/* The distinct bytes of a point, in the order first given. */
inline std::vector<uint8_t> sweepDistinct(const gsReplyPoint &pt)
{
    bool seen[256] = {};
    std::vector<uint8_t> out;
    for (uint8_t b : pt.bytes)
        if (!seen[b]) {
            seen[b] = true;
            out.push_back(b);
        }
    return out;
}

inline const char *sweepKindName(SweepKind k)
{
    static const char *const names[] = {"no-reply",    "wrong-byte", "legal",  "late-next", "late-inside",
                                        "late-past",   "stray",      "pulled", "restart"};
    return names[k];
}

/* The fault's name: "cmd C9 pos 0 occ 12 hw 4661 legal=05". */
inline std::string sweepFaultName(const SweepFault &f)
{
    char text[96];
    if (f.kind == SWEEP_WRONG || f.kind == SWEEP_LEGAL)
        snprintf(text, sizeof text, "cmd %02X pos %u occ %u hw %d %s=%02X", f.point.command, f.point.position,
                 f.occurrence, f.point.hwId, sweepKindName(f.kind), f.value);
    else
        snprintf(text, sizeof text, "cmd %02X pos %u occ %u hw %d %s", f.point.command, f.point.position,
                 f.occurrence, f.point.hwId, sweepKindName(f.kind));
    return text;
}

/* The simulated gang's fault for one of the sweep's. */
inline gsFault sweepSimFault(const SweepFault &f)
{
    gsFault g;
    g.command = f.point.command;
    g.position = f.point.position;
    g.hwId = f.point.hwId;
    g.skip = f.occurrence;
    switch (f.kind) {
    case SWEEP_NO_REPLY: g.kind = gsFaultNoReply; break;
    case SWEEP_WRONG:
    case SWEEP_LEGAL:
        g.kind = gsFaultWrongByte;
        g.value = f.value;
        break;
    case SWEEP_LATE_NEXT: g.kind = gsFaultLateByte; break;
    case SWEEP_LATE_INSIDE:
        g.kind = gsFaultLateByte;
        g.delayMs = SWEEP_TIMEOUT_MS * 3 / 4;
        break;
    case SWEEP_LATE_PAST:
        g.kind = gsFaultLateByte;
        g.delayMs = SWEEP_TIMEOUT_MS * 3 / 2;
        break;
    case SWEEP_STRAY:
        g.kind = gsFaultStrayByte;
        g.value = f.value;
        break;
    case SWEEP_PULLED: g.kind = gsFaultPulled; break;
    case SWEEP_RESTART: g.kind = gsFaultRestart; break;
    }
    return g;
}

/* Whether the table excuses a fault of this operation: a legal answer (any byte where the table says so). */
inline const SweepUnchecked *sweepExcuse(const char *op, const SweepFault &f)
{
    if (f.kind != SWEEP_LEGAL && f.kind != SWEEP_WRONG) return nullptr;
    for (const SweepUnchecked &u : sweepUnchecked) {
        if (strncmp(op, u.op, strlen(u.op)) != 0 || u.command != f.point.command) continue;
        if (f.point.position < u.first || f.point.position > u.last) continue;
        if (f.kind == SWEEP_LEGAL || u.anyByte) return &u;
    }
    return nullptr;
}

/* The operator's Stop of a case: at a step's begin (flowOperator) or at a cancel query; when it was pressed. */
struct SweepStop {
    int32_t atQuery = -1;
    uint32_t queries = 0;
    bool pressed = false;
    std::chrono::steady_clock::time_point when{};
    std::vector<uint32_t> begun;
    std::vector<uint32_t> querySteps; /* the step each cancel query came in */
    gsSim *sim = nullptr;             /* the gang of the run, and its programmers */
    uint32_t programmers = 0;
    std::vector<size_t> heldAtStop;   /* items each socket's device held when Stop was pressed */
};
inline SweepStop sweepStop;

/* The items each socket's device holds, programmer by programmer. */
inline std::vector<size_t> sweepItemsHeld(gsSim *sim, uint32_t programmers)
{
    std::vector<size_t> held;
    for (uint32_t i = 0; sim && i < programmers; i++)
        for (const auto &items : gsGetProgrammer(sim, i).antifuses) held.push_back(items.size());
    return held;
}

inline uint32_t sweepEvent(uint32_t event, uint32_t n)
{
    if (event == DF_EVENT_CANCEL) {
        if (sweepStop.atQuery >= 0 && (int32_t)sweepStop.queries == sweepStop.atQuery) flowOperator.stopped = true;
        sweepStop.queries++;
        sweepStop.querySteps.push_back(sweepStop.begun.empty() ? 0 : sweepStop.begun.back());
    }
    if (event == DF_EVENT_STATUS) {
        uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
        if ((word & 0xF0000000u) == DF_STATUS_BEGIN) sweepStop.begun.push_back(word & 0xFFFFu);
    }
    uint32_t answer = flowEvent(event, n);
    if (flowOperator.stopped && !sweepStop.pressed) {
        sweepStop.pressed = true;
        sweepStop.when = std::chrono::steady_clock::now();
        sweepStop.heldAtStop = sweepItemsHeld(sweepStop.sim, sweepStop.programmers);
    }
    return answer;
}

/* Every socket's counters, summed. */
inline uint64_t sweepCounters(void)
{
    uint64_t sum = 0;
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            sum += (uint64_t)dfDut_NumPartsPassed[d] + dfDut_NumPartsFailed[d] + dfDut_NumPartsTestPassed[d] +
                   dfDut_NumPartsTestFailed[d];
    return sum;
}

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

    /* The operator answers yes to three questions of a run (check again, go on), then no. */
    void answerQuestions(const SweepGang &g)
    {
        gsSim *sim = this->sim;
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
    }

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
        answerQuestions(g);
        sweepStop = SweepStop{};
        flowOperator.stopped = false;
        flowOperator.stopAtStep = c ? c->stopStep : -1;
        sweepStop.atQuery = c ? c->stopQuery : -1;
        sweepStop.sim = sim;
        sweepStop.programmers = (uint32_t)g.gang.size();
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
        answerQuestions(g);
        try {
            if (op.opens) dfCloseComPort(); /* the operator's next Find opens the port again */
            else if (c.restartHwId() >= 0) self().findAgain(g);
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

    /* The gang found again after a restart (the operator restarts every programmer), each socket holding its device. */
    void findAgain(const SweepGang &g)
    {
        dfCloseComPort();
        for (uint32_t p = 0; p < g.gang.size(); p++) gsRestart(this->sim, p);
        gangFreshSearch();
        dfDoCommand(DF_DO_FIND, 0, 0, 0);
        for (uint32_t p = 0; p < g.gang.size(); p++)
            for (uint8_t k = 1; k <= g.gang[p].sockets; k++) gsInsertDevice(this->sim, p, k);
    }

    /* The findings of a run against the clean one; their count. */
    uint32_t judge(const Op &op, const std::string &where, const SweepOutcome &clean, const SweepOutcome &run,
                   const std::set<uint32_t> &bad, const SweepCase *c = nullptr)
    {
        runs++;
        seconds += run.seconds;
        longest = std::max(longest, run.seconds);
        uint32_t found = 0;
        /* a legal answer at an exchange that carries no check: what it passes or shows is excused */
        const SweepUnchecked *excuse = nullptr;
        if (c && !c->faults.empty()) {
            excuse = sweepExcuse(op.name, c->faults[0]);
            for (const SweepFault &f : c->faults)
                if (!sweepExcuse(op.name, f)) excuse = nullptr;
        }
        auto finding = [&](uint32_t &counter, const char *kind, const std::string &detail) {
            if (quiet) {
                found++; /* another share reports it */
                return;
            }
            bool excusable = &counter == &falsePasses || &counter == &wrongValues;
            if (excuse && excusable) {
                excused++;
                if (only) printf("sweep-excused: %s %s %s (%s)\n", kind, where.c_str(), detail.c_str(), excuse->why);
                return;
            }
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
                printf("  socket %zu passed %d reason %u clean%s run%s; its device holds %s the clean run's\n", i,
                       run.passed[i] ? 1 : 0, run.reason[i], list(clean.shown[i]).c_str(), list(run.shown[i]).c_str(),
                       run.store[i] == clean.store[i] ? "what it holds after" : "other than what it holds after");
            if (run.stopSeconds >= 0) printf("  after Stop a device took %zu items at the most\n", run.mostAfterStop);
            if (run.nextRan) {
                printf("  next operation: result %u, sockets passed", (unsigned)run.nextResult);
                for (bool p : run.nextPassed) printf(" %d", p ? 1 : 0);
                printf("\n");
            }
        }
        if (run.exited) finding(exits, "exit", "the program ended: " + run.exitText);
        if (run.silentReads > SWEEP_READ_BOUND)
            finding(hangs, "hang", std::to_string(run.silentReads) + " silent reads, " + std::to_string(run.seconds) + " s");
        if (run.written && !run.writeHeld) finding(falsePasses, "false-pass", "a write reported done is not held");
        if (run.result == 0 && run.gangShown && !sweepGangAsFound(clean, run))
            finding(wrongValues, "wrong-value", "the gang's identities");
        bool stopped = c && c->stopped();
        int32_t restarted = c ? c->restartHwId() : -1;
        size_t n = std::min(run.passed.size(), clean.passed.size());
        if (stopped) {
            judgeStop(where, clean, run, n, finding);
        } else {
            /* a socket is reported passed by an operation that ended 0 (the others count and report nothing) */
            for (size_t i = 0; i < n; i++) {
                if (!run.inUse[i] || !run.passed[i]) continue;
                std::string s = "socket " + std::to_string(i);
                if (run.result != 0) continue;
                if (restarted >= 0 && run.hwId[i] == restarted)
                    finding(stops, "stop", s + " of the restarted programmer passed");
                if (bad.count((uint32_t)i)) finding(falsePasses, "false-pass", s + " passed with a bad device");
                else if (op.programs && run.store[i] != clean.store[i])
                    finding(falsePasses, "false-pass", s + " passed without the design's links");
                else if (run.shown[i] != clean.shown[i])
                    finding(wrongValues, "wrong-value", s + " shows what its device does not hold");
            }
        }
        if (run.nextRan && (run.nextResult != clean.result || run.nextPassed != clean.passed))
            finding(nextOps, "next-op",
                    "the next operation on fresh parts ended " + std::to_string(run.nextResult) + " (clean " +
                        std::to_string(clean.result) + ") or with other sockets passed");
        return found;
    }

    /* After Stop: no socket passed or counted, every socket in use the clean run passed 210; back in time. */
    template <class Finding>
    void judgeStop(const std::string &where, const SweepOutcome &clean, const SweepOutcome &run, size_t n,
                   Finding &finding)
    {
        (void)where;
        for (size_t i = 0; i < n; i++) {
            if (!run.inUse[i]) continue;
            std::string s = "socket " + std::to_string(i);
            if (run.passed[i]) finding(stops, "stop", s + " passed after Stop");
            else if (run.reason[i] != DF_REASON_USER_CANCELLED && clean.passed[i])
                finding(stops, "stop", s + " ends with reason " + std::to_string(run.reason[i]) + ", not 210");
        }
        if (run.counted) finding(stops, "stop", "a socket was counted after Stop");
        /* after Stop only the item in hand goes out: the run closes at its next results read */
        if (run.mostAfterStop > 1)
            finding(stops, "stop", std::to_string(run.mostAfterStop) + " items programmed into a device after Stop");
        longestStop = std::max(longestStop, run.stopSeconds);
        if (run.stopSeconds > SWEEP_STOP_BOUND * slack)
            finding(slowStops, "slow-stop", "back " + std::to_string(run.stopSeconds) + " s after Stop");
    }

    /*
    ** The occurrences of a point the whole run takes: of an exchange that
    ** feeds a verdict or a value every one up to SWEEP_OCCURRENCES and the
    ** last of each byte given; of an acknowledge its first and its last.
    ** Those marked full take every fault kind, the others no reply and
    ** the wrong byte.
    */
    static std::vector<std::pair<uint32_t, bool>> occurrencesOf(const gsReplyPoint &pt, bool informative)
    {
        std::map<uint32_t, bool> out;
        if (pt.count == 0) return {};
        if (informative)
            for (uint32_t n = 0; n < pt.count && n < SWEEP_OCCURRENCES; n++) out[n] = false;
        std::map<uint8_t, uint32_t> last;
        for (uint32_t n = 0; n < pt.bytes.size(); n++) last[pt.bytes[n]] = n;
        for (const auto &[b, n] : last) out[n] = true;
        out[0] = true;
        out[pt.count - 1] = true;
        return {out.begin(), out.end()};
    }

    /* The points of the clean trace the run takes: of each exchange the first SWEEP_STREAM_REPLIES positions and its last. */
    static std::vector<gsReplyPoint> pointsOf(const SweepOutcome &clean)
    {
        std::vector<gsReplyPoint> out;
        for (const gsReplyPoint &pt : clean.points) {
            bool last = true;
            for (const gsReplyPoint &q : clean.points)
                if (q.command == pt.command && q.hwId == pt.hwId && q.position > pt.position) last = false;
            if (pt.position < SWEEP_STREAM_REPLIES || last) out.push_back(pt);
        }
        return out;
    }

    /*
    ** A position's role in its exchange, the exchange kind with its command:
    ** the byte of a socket's status words (of four), of an Icc reading's
    ** words (of two) or of a diagnostic block's words (of 22); else the
    ** position, past the eighth one role.
    */
    static uint32_t roleOf(const gsReplyPoint &pt)
    {
        switch (pt.command) {
        case 0xC8: return pt.position == 0 ? 1000 : (pt.position - 1) % 4;
        case 0x16: return pt.position % 2;
        case 0xDC: return pt.position == 0 ? 1000 : (pt.position - 1) % 22;
        default: return std::min<uint32_t>(pt.position, 8);
        }
    }

    /*
    ** The sample's single faults.  Of each exchange kind that feeds a
    ** verdict or a value (its command in sweepVerdictExchanges, its bytes
    ** varying, or legal answers in sweepLegalAnswers), on the last
    ** programmer that replied there (the bad devices sit on it): no reply
    ** at the last reply of its rarest byte and of its most common byte
    ** other than 0 (a lost answer read as 0 shows only where the device
    ** said more); a wrong byte at the last reply of its rarest byte; the
    ** table's legal answers there.  A start one fact off takes
    ** only the wrong byte of the verdict exchanges.
    */
    std::vector<SweepFault> sampleSinglesOf(const std::vector<gsReplyPoint> &points, bool variant) const
    {
        std::map<std::pair<uint8_t, uint32_t>, std::vector<const gsReplyPoint *>> kinds;
        for (const gsReplyPoint &pt : points) kinds[{pt.command, roleOf(pt)}].push_back(&pt);
        std::vector<SweepFault> out;
        for (const auto &[kind, list] : kinds) {
            int32_t hw = -1;
            std::map<uint8_t, uint32_t> replies; /* each byte of the kind: how many replies gave it */
            for (const gsReplyPoint *pt : list) {
                hw = std::max(hw, pt->hwId);
                for (uint8_t b : pt->bytes) replies[b]++;
            }
            std::vector<uint8_t> table;
            for (const gsReplyPoint *pt : list)
                if (table.empty()) table = sweepTableAnswers(*pt);
            bool verdict = sweepVerdictExchange(kind.first);
            if (!verdict && (variant || (replies.size() < 2 && table.empty()))) continue;
            /* the last reply giving each byte, on that programmer: the point of the highest position */
            std::map<uint8_t, std::pair<const gsReplyPoint *, uint32_t>> last;
            for (const gsReplyPoint *pt : list) {
                if (pt->hwId != hw) continue;
                for (uint32_t n = 0; n < pt->bytes.size(); n++) {
                    auto it = last.find(pt->bytes[n]);
                    if (it == last.end() || pt->position >= it->second.first->position) last[pt->bytes[n]] = {pt, n};
                }
            }
            if (last.empty()) continue;
            uint8_t rarest = last.begin()->first, common = 0;
            for (const auto &[b, at] : last) {
                if (replies[b] < replies[rarest]) rarest = b;
                if (b != 0 && (common == 0 || replies[b] > replies[common])) common = b;
            }
            int other = -1; /* the most common byte but the rarest, 0 among them */
            for (const auto &[b, n] : replies)
                if (b != rarest && (other < 0 || n > replies[(uint8_t)other])) other = b;
            auto add = [&](uint8_t b, SweepKind k, uint8_t value) {
                gsReplyPoint key = *last[b].first;
                key.bytes.clear();
                out.push_back({key, last[b].second, k, value});
            };
            if (!variant) {
                add(rarest, SWEEP_NO_REPLY, rarest);
                if (common != 0 && common != rarest) add(common, SWEEP_NO_REPLY, common);
            }
            add(rarest, SWEEP_WRONG, (uint8_t)(rarest ^ 0x5A));
            /* a stray byte of the common answer just before the rarest (a bad device's): read in its place, the
               true answer is left over, and only that left-over tells the read was shifted */
            if (variant && verdict && other >= 0) add(rarest, SWEEP_STRAY, (uint8_t)other);
            if (!variant)
                for (uint8_t v : table)
                    if (v != rarest) add(rarest, SWEEP_LEGAL, v);
        }
        return out;
    }

    /* The single faults of the whole run at one occurrence: no reply and the wrong byte, every kind where full. */
    std::vector<SweepFault> faultsAt(const gsReplyPoint &pt, uint32_t occurrence, const std::vector<uint8_t> &seen,
                                     bool full) const
    {
        std::vector<SweepFault> out;
        uint8_t b = occurrence < pt.bytes.size() ? pt.bytes[occurrence] : pt.byte;
        gsReplyPoint key = pt;
        key.bytes.clear();
        auto add = [&](SweepKind k, uint8_t v) { out.push_back({key, occurrence, k, v}); };
        add(SWEEP_NO_REPLY, b);
        add(SWEEP_WRONG, (uint8_t)(b ^ 0x5A));
        if (!full) return out;
        for (uint8_t v : sweepLegalValues(seen, b)) add(SWEEP_LEGAL, v);
        for (SweepKind k : {SWEEP_LATE_NEXT, SWEEP_LATE_INSIDE, SWEEP_LATE_PAST, SWEEP_STRAY}) add(k, b);
        if (pt.hwId >= 0) {
            add(SWEEP_PULLED, b);
            add(SWEEP_RESTART, b);
        }
        return out;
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

    uint32_t findings(void) const { return falsePasses + wrongValues + hangs + exits + stops + nextOps; }

    /* The cases of one start on one gang, from its clean run. */
    std::vector<SweepCase> casesOf(const Op &op, const std::string &base, const SweepOutcome &clean,
                                   const Variant *variant)
    {
        std::vector<SweepCase> cases;
        std::vector<gsReplyPoint> points = pointsOf(clean);
        std::vector<SweepFault> singles;
        if (whole) {
            for (const gsReplyPoint &pt : points) {
                std::vector<uint8_t> seen = sweepDistinct(pt);
                /* the same kind on the other programmers gives its bytes too */
                for (const gsReplyPoint &q : points)
                    if (q.command == pt.command && q.position == pt.position)
                        for (uint8_t v : sweepDistinct(q))
                            if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
                bool varies = seen.size() > 1;
                std::vector<uint8_t> table = sweepTableAnswers(pt);
                for (uint8_t v : table)
                    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
                bool informative = sweepVerdictExchange(pt.command) || varies || !table.empty();
                for (const auto &[n, full] : occurrencesOf(pt, informative))
                    for (const SweepFault &f : faultsAt(pt, n, seen, full)) singles.push_back(f);
            }
        } else {
            singles = sampleSinglesOf(points, variant != nullptr);
            /* a restart where the last programmer gives its last reply of the run's first verdict exchange */
            for (size_t k = 0; k < singles.size() && !variant; k++)
                if (singles[k].point.hwId >= 0) {
                    SweepFault r = singles[k];
                    r.kind = SWEEP_RESTART;
                    singles.push_back(r);
                    break;
                }
        }
        for (const SweepFault &f : singles) cases.push_back({base + " " + sweepFaultName(f), {f}});
        /* pairs: two occurrences of one exchange, and two exchanges, spread over the single faults */
        std::vector<SweepFault> pairable;
        for (const SweepFault &f : singles)
            if (f.kind == SWEEP_NO_REPLY || f.kind == SWEEP_WRONG || f.kind == SWEEP_LEGAL) pairable.push_back(f);
        if (!whole && variant) return cases; /* a start one fact off: its verdict exchanges in the sample */
        size_t pairs = std::min<size_t>(pairable.size(), whole ? SWEEP_WHOLE_PAIRS : 2);
        for (size_t k = 0; k < pairs; k++) {
            const SweepFault &a = pairable[(k * 7919) % pairable.size()];
            const SweepFault *b = nullptr;
            for (size_t j = 1; j < pairable.size() && !b; j++) {
                const SweepFault &q = pairable[((k * 7919) % pairable.size() + j * (k % 2 ? 1 : 13)) % pairable.size()];
                bool sameExchange = q.point.command == a.point.command;
                if ((k % 2 == 0) == sameExchange && !(q.point.position == a.point.position && q.occurrence == a.occurrence &&
                                                      q.point.hwId == a.point.hwId))
                    b = &q;
            }
            if (b) cases.push_back({base + " " + sweepFaultName(a) + " + " + sweepFaultName(*b), {a, *b}});
        }
        if (!op.stoppable) return cases;
        /* Stop at each step's begin, and at cancel queries of the run */
        std::vector<uint32_t> steps;
        for (uint32_t s : clean.beginSteps)
            if (std::find(steps.begin(), steps.end(), s) == steps.end()) steps.push_back(s);
        if (!whole && steps.size() > SWEEP_SAMPLE_QUERIES) {
            std::vector<uint32_t> spread;
            for (uint32_t k = 0; k < SWEEP_SAMPLE_QUERIES; k++)
                spread.push_back(steps[(2 * k + 1) * steps.size() / (2 * SWEEP_SAMPLE_QUERIES)]);
            steps = spread;
        }
        for (uint32_t s : steps) {
            SweepCase c{base + " stop-at-step " + std::to_string(s), {}};
            c.stopStep = (int32_t)s;
            cases.push_back(c);
        }
        uint32_t q = clean.cancelQueries;
        std::vector<uint32_t> queries;
        uint32_t spread = whole ? SWEEP_WHOLE_QUERIES : SWEEP_SAMPLE_QUERIES;
        if (q <= spread && whole)
            for (uint32_t k = 0; k < q; k++) queries.push_back(k);
        else
            for (uint32_t k = 0; k < spread && q > 0; k++) queries.push_back((2 * k + 1) * q / (2 * spread));
        if (whole && q > spread) queries.push_back(q - 1);
        /* and the third cancel query of the step that asks most (an item of its run in hand), and of the link
           programming */
        std::map<uint32_t, uint32_t> asked;
        for (uint32_t st : clean.querySteps) asked[st]++;
        uint32_t busiest = 0, most = 0;
        for (const auto &[st, count] : asked)
            if (count > most) busiest = st, most = count;
        for (uint32_t st : {busiest, (uint32_t)DF_STEP_PROGRAM})
            for (uint32_t k = 0, seen = 0; !whole && most > 2 && k < clean.querySteps.size(); k++)
                if (clean.querySteps[k] == st && ++seen == 3) {
                    if (std::find(queries.begin(), queries.end(), k) == queries.end()) queries.push_back(k);
                    break;
                }
        for (uint32_t k : queries) {
            SweepCase c{base + " stop-at-query " + std::to_string(k), {}};
            c.stopQuery = (int32_t)k;
            cases.push_back(c);
        }
        return cases;
    }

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
            std::vector<SweepCase> cases = casesOf(op, base, clean, variant);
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
    void figuresLine(const Op &op)
    {
        printf("sweep-figures: %s runs %u false-passes %u wrong-values %u hangs %u seconds %.1f longest %.1f "
               "exits %u stops %u next-ops %u slow-stops %u excused %u longest-stop %.2f\n",
               op.name, runs, falsePasses, wrongValues, hangs, seconds, longest, exits, stops, nextOps, slowStops,
               excused, longestStop);
        fflush(stdout);
    }

    bool whole = false;
    const char *only = nullptr; /* FENNIC_SWEEP_CASE: only the faulted runs whose name holds this text */
    bool list = false;          /* FENNIC_SWEEP_LIST: the cases named, not run */
    bool quiet = false;         /* findings counted for the caller only (another share reports them) */
    double slack = 2.0;         /* FENNIC_SWEEP_SLACK: the stop bound's allowance for a loaded machine */
    uint32_t questions = 0;
    uint32_t shard = 0, shards = 1, caseCounter = 0;
    uint32_t sampleShare = 0; /* the share of an operation's sample this test runs */
    uint32_t stride = 1; /* FENNIC_SWEEP_STRIDE: every stride-th case only, a spread share of the whole run */
    uint32_t runs = 0, falsePasses = 0, wrongValues = 0, hangs = 0, exits = 0, stops = 0, nextOps = 0, slowStops = 0,
             excused = 0;
    double seconds = 0, longest = 0, longestStop = 0;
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
