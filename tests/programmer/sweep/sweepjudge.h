/*
** sweepjudge.h -- the fault sweep's judge: a faulted run held against the
** clean run of its start and what the devices hold, and the figures of
** an operation's runs.
**
** The judge is a plain function of the two outcomes and the case: it
** gives the run's findings in the order they are printed, each with its
** kind and what it says.  A finding of a kind the table marks excusable
** carries the row of the unchecked table that excuses it, where every
** fault of the case is a legal answer at an exchange no host can check;
** a warning the run gave excuses nothing.
*/
#ifndef TESTS_SWEEP_SWEEPJUDGE_H
#define TESTS_SWEEP_SWEEPJUDGE_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sweepcases.h"

/* The kinds of finding, in the order of the figures' line. */
enum SweepFindingKind {
    SWEEP_FOUND_FALSE_PASS,  /* a socket passed that is bad or does not hold the design; a write not held */
    SWEEP_FOUND_WRONG_VALUE, /* a value shown that the device does not hold, while the operation answered 0 */
    SWEEP_FOUND_HANG,        /* more than SWEEP_READ_BOUND reads that got nothing */
    SWEEP_FOUND_EXIT,        /* the run ended the program */
    SWEEP_FOUND_STOP,        /* a rule of Stop or of a restart broken */
    SWEEP_FOUND_NEXT_OP,     /* the next operation on fresh parts did not end as the clean run did */
    SWEEP_FOUND_SLOW_STOP,   /* back later than the stop bound after Stop */
    SWEEP_FOUND_KINDS
};

/* What each kind is called in a "sweep:" line, and how it is counted. */
struct SweepFindingRule {
    const char *name;
    bool excusable;   /* a legal answer at an unchecked exchange may excuse it */
    bool failsSample; /* a finding of the sample's test (slow stops only print: a loaded machine is slow) */
};
extern const SweepFindingRule sweepFindingRules[SWEEP_FOUND_KINDS];

/* One finding of a run. */
struct SweepFinding {
    SweepFindingKind kind;
    std::string detail;
    const SweepUnchecked *excuse = nullptr; /* the unchecked exchange that excuses it; null where none does */
    bool operator==(const SweepFinding &o) const
    {
        return kind == o.kind && detail == o.detail && excuse == o.excuse;
    }
};

/* What a run is held to besides the clean run: its operation and its start. */
struct SweepRules {
    const char *op = "";                 /* the operation's name: the unchecked table goes by its start */
    bool programs = false;               /* a passed socket holds exactly what the clean run's holds */
    std::set<uint32_t> bad;              /* the sockets (chain order) the start made bad */
    double stopBound = SWEEP_STOP_BOUND; /* seconds the operation may take to come back after Stop */
};

/*
** sweepJudge: the findings of run against clean (the start's clean run),
** for case c (null for the clean run itself), in the order printed.
*/
std::vector<SweepFinding> sweepJudge(const SweepRules &rules, const SweepOutcome &clean, const SweepOutcome &run,
                                     const SweepCase *c);

/* The figures of an operation's runs so far. */
struct SweepFigures {
    uint32_t runs = 0;
    uint32_t found[SWEEP_FOUND_KINDS] = {}; /* findings not excused, by kind */
    uint32_t excused = 0;
    double seconds = 0, longest = 0; /* the runs' time, summed and the longest */
    double longestStop = 0;          /* the longest time back after Stop */
};

/* sweepFailing: the findings of the figures that fail the sample. */
uint32_t sweepFailing(const SweepFigures &figures);

/*
** sweepCount: a judged run of case where (stopped: the case pressed Stop)
** into the figures; each finding not excused is counted and printed as a
** "sweep:" line, an excused one counted as such (and printed where one
** case was asked for, verbose).  Quiet counts nothing but the run: another
** share reports its findings.  Gives the findings not excused (every one
** where quiet).
*/
uint32_t sweepCount(SweepFigures &figures, const std::string &where, const SweepOutcome &run, bool stopped,
                    const std::vector<SweepFinding> &findings, bool quiet, bool verbose);

/* sweepFiguresLine: the "sweep-figures:" line of operation op (the last one of an operation holds its sums). */
void sweepFiguresLine(const char *op, const SweepFigures &figures);

/* sweepPrintCase: what one case asked for shows beside the clean run's. */
void sweepPrintCase(const std::string &where, const SweepOutcome &clean, const SweepOutcome &run);

#endif /* TESTS_SWEEP_SWEEPJUDGE_H */
