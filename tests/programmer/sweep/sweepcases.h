/*
** sweepcases.h -- the fault sweep's cases: the faults it puts on a reply
** of the simulated gang, a faulted run's case and what a run ended with,
** the exchanges' tables, the operator's Stop of a case, and the cases of
** one start made from its clean run (faultsweep.h runs them; sweepjudge.h
** judges them).
*/
#ifndef TESTS_SWEEP_SWEEPCASES_H
#define TESTS_SWEEP_SWEEPCASES_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    int32_t silentAtStop = -1;       /* this programmer (hardware id) leaves the line as Stop is pressed, and is
                                        put back, still inside the run it missed the close of, before the next
                                        operation */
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
void sweepIdentities(SweepOutcome &out);

/*
** Whether the gang a run shows is the gang as it stands: the clean run's,
** or, where the fault pulled a programmer from the line, the clean run's
** without that programmer (it is gone; a connect that no longer finds it
** shows the truth).
*/
bool sweepGangAsFound(const SweepOutcome &clean, const SweepOutcome &run);

/* The other legal answers of a reply that gave b at a point that gave the bytes seen. */
std::vector<uint8_t> sweepLegalValues(const std::vector<uint8_t> &seen, uint8_t b);

/* Whether the exchange of command feeds a verdict or a value even where a clean run gives one byte there. */
bool sweepVerdictExchange(uint8_t command);

/* The legal answers a clean run need not show at a point. */
std::vector<uint8_t> sweepTableAnswers(const gsReplyPoint &pt);

/* The distinct bytes of a point, in the order first given. */
std::vector<uint8_t> sweepDistinct(const gsReplyPoint &pt);

const char *sweepKindName(SweepKind k);

/* The fault's name: "cmd C9 pos 0 occ 12 hw 4661 legal=05". */
std::string sweepFaultName(const SweepFault &f);

/* The simulated gang's fault for one of the sweep's. */
gsFault sweepSimFault(const SweepFault &f);

/* Whether the unchecked table excuses a fault of this operation: a legal answer (any byte where it says so). */
const SweepUnchecked *sweepExcuse(const char *op, const SweepFault &f);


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
    int32_t silentHwId = -1;          /* the programmer pulled from the line as Stop is pressed */
    bool silenced = false;            /* it was */
};
extern SweepStop sweepStop;

/* The items each socket's device holds, programmer by programmer. */
std::vector<size_t> sweepItemsHeld(gsSim *sim, uint32_t programmers);

/* The engine's event callback of a run: notes the steps begun and the cancel queries, presses Stop at its query. */
uint32_t sweepEvent(uint32_t event, uint32_t n);

/* Every socket's counters, summed. */
uint64_t sweepCounters(void);

/*
** sweepAnswerQuestions: the operator of a run on gang g: yes to three
** questions (check again, go on), then no; at the count question whether
** the count found is the gang's; the sockets emptied and filled when asked.
*/
void sweepAnswerQuestions(gsSim *sim, const SweepGang &g);

/* sweepFindAgain: the gang found again after a restart (the operator restarts every programmer), each socket holding
   its device. */
void sweepFindAgain(gsSim *sim, const SweepGang &g);

/*
** The cases of one start on one gang, from its clean run: the single
** faults (in the sample by exchange kind, in the whole run at every
** occurrence it takes), pairs of them, and where the operation is one the
** operator stops, Stop at step begins and cancel queries.  A start one
** fact off (oneFactOff) takes in the sample only its verdict exchanges.
*/
std::vector<SweepCase> sweepCasesOf(const std::string &base, const SweepOutcome &clean, bool oneFactOff, bool stoppable,
                                    bool whole);

/* The points of the clean trace the whole run takes: of each exchange the first SWEEP_STREAM_REPLIES positions and
   its last. */
std::vector<gsReplyPoint> sweepPointsOf(const SweepOutcome &clean);

/* The occurrences of a point the whole run takes, each marked whether it takes every fault kind. */
std::vector<std::pair<uint32_t, bool>> sweepOccurrencesOf(const gsReplyPoint &pt, bool informative);

/* A position's role in its exchange: the exchange kind with its command. */
uint32_t sweepRoleOf(const gsReplyPoint &pt);

/* The sample's single faults of the points of a clean run. */
std::vector<SweepFault> sweepSampleSinglesOf(const std::vector<gsReplyPoint> &points, bool oneFactOff);

/* The single faults of the whole run at one occurrence: no reply and the wrong byte, every kind where full. */
std::vector<SweepFault> sweepFaultsAt(const gsReplyPoint &pt, uint32_t occurrence, const std::vector<uint8_t> &seen,
                                      bool full);

#endif /* TESTS_SWEEP_SWEEPCASES_H */
