/*
** eqflowfixture.h -- the runs of the design-tool flows that the
** equivalence tests make: a design (a chip file of the test data or a
** generated netlist) loaded on a fresh chip database, one flow with its
** settings run on it, and the outcome: equivalent or not by the outside
** checker, refused with a message, or an end of the program (utExit).
** Skipped when the checker is not installed.
*/
#ifndef TESTS_EQ_EQFLOWFIXTURE_H
#define TESTS_EQ_EQFLOWFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eqmodel.h"

/* A design: a chip file of the test data or a random netlist. */
struct EqDesign {
    const char *name;                        /* the case's name */
    const char *file;                        /* under tests/data, or null */
    std::string (*generate)(uint32_t gates, uint32_t seed);
    uint32_t gates, seed;
    std::vector<const char *> intoPads = {}; /* nets whose flip-flops the design asks to move into pads */
    std::string text = {};                   /* the chip file's text, when neither file nor generate */
};

/* A flow and its settings. */
struct EqFlow {
    const char *name;
    const char *goal;                        /* tool option Goal */
    int level;                               /* t2Level (families 1 to 6) or Level (family 7) */
    int debug;                               /* family 7: tool option Debug */
    const char *vendor = "";                 /* family 7: the system tool's Vendor, "" left as it is */
    bool joins = false;                      /* the result is the packer's term-to-port joins */
};

/* The optimizer's flows (families 1 to 6) and family 7's: both packers at
   Level 0 (the packer's joins of terms to cell ports, "Torbel 1", and the
   optimizer's packer with Debug 0x200, "Torbel 2"), the mapper with the
   re-optimizer's write-back alone (Level 1) and with its passes (Level 2,
   by area and, for the vendor whose speed pass it has, by speed). */
extern const std::vector<EqFlow> eqOptimizerFlows;
extern const std::vector<EqFlow> eqFamily7Flows;

/* How a run ended: an end of the program is also a refusal whose message
   was shown as fatal (an exit the flow's entry turned into a refusal). */
struct EqOutcome {
    enum Kind { Equivalent, NotEquivalent, Refused, Ended, NoVerdict } kind = NoVerdict;
    std::string text;                        /* the refusal, the exit, the checker's differences */
    bool designKept = true;                  /* refused: the design's gates as before, nothing written */
};
const char *eqOutcomeName(EqOutcome::Kind kind);

/* The runs of a case (or of the whole program) that compared a result and
   that were refused.  eqCount adds an outcome to the case's tally and to
   the program's, which is printed when the program ends; eqReport prints
   the case's line "eq: <case>: <n> runs compared, <m> refused". */
struct EqTally {
    unsigned compared = 0, refused = 0;
};
void eqCount(EqTally &tally, const EqOutcome &o);
void eqReport(const std::string &name, const EqTally &tally);

/* What a design asks of its part and what the part offers: pads on the
   bidirectional cells, gates and logic cells.  eqCountPart counts the
   loaded part's bonded bidirectional cells and logic cells; eqOccurrences
   the places of a text in another.  eqTooBigFault: whether the refusal is
   that of a design too big for its part with the counts the design and the
   part have, "" when it is, else what is wrong with it. */
struct EqCounts {
    unsigned designPads = 0, designGates = 0;
    unsigned partBondedPads = 0, partLogicCells = 0;
};
void eqCountPart(EqCounts *c);
/* Whether a flow's result is in the chip database: a block, or a term
   joined to a port or to a block's port. */
bool eqWrittenAnything(void);
unsigned eqOccurrences(const std::string &text, const std::string &what);
std::string eqTooBigFault(const std::string &text, const EqCounts &c);

class FlowEquivalence : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { stop(); }
    void stop();
    /* The design loaded on a fresh chip database, its pre-packing fragment
       netlist made on family 7; false (with the loader's message) when it
       does not load, and when the load ignored a fixed placement of a
       design whose point that is not ("the load ignored a fixed
       placement: " and the warning). */
    bool load(const EqDesign &d, std::string *why = nullptr);
    /* The flows of the loaded design's family. */
    static const std::vector<EqFlow> &flowsOfFamily(void);
    /* The flow's settings on the loaded design. */
    static void apply(const EqFlow &f);
    /* The flow; an end of the program is a failure of the case. */
    static bool run(const EqFlow &f);
    /* The design loaded, the flow run and its result compared. */
    EqOutcome runOne(const EqDesign &d, const EqFlow &f);
    bool started_ = false;
};

#endif /* TESTS_EQ_EQFLOWFIXTURE_H */
