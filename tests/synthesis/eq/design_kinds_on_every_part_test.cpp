/*
** design_kinds_on_every_part_test.cpp -- the kinds of design that random
** netlists seldom hold (eqkinds.h: registers, a register whose Q nothing
** reads, constants, a wide fanout, a bidirectional pad read back, every
** bonded pad used, a pad fixed on a pin of each kind) on every part the
** fixture builder makes and on the technology-file parts the flows run on,
** through every flow and setting of the part's family.  Each run ends
** equivalent by the outside checker, with every pad written into a cell
** whose kind can take it (a pad that drives its pin in a bidirectional
** cell, one that only reads it also in an input or clock cell), or is
** refused rightly: a design too big for its part with the counts of the
** design and the part, a pad fixed on a pin whose cell cannot take it, a
** speed goal on a part without the trail its mapping weighs.  A refusal
** leaves the design as it was.  A process end, a result not equivalent
** and any other refusal fail the case, naming the design, part and flow
** and giving the design's chip file.
**
** In CI the fixture parts run, a pad fixed on the first pin of each kind
** of a part; with EQ_KINDS_WHOLE=1 also FNX6A40, FNX7M04 and FNX7M48, a
** pad on every pin.  EQ_KINDS_VERBOSE=1 prints each run's
** outcome as a line "eqkind: <design> <flow> <outcome> <text>"; every part
** prints its runs, equivalent, refused rightly and falsely and process ends.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "db/dblookup.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "eqflowfixture.h"
#include "eqkinds.h"
#include "hooks/hooks.h"
#include "l1/l1.h"
#include "lr/lrmports.h"
#include "testsupport.h"
#include "tm/tm.h"

namespace {

/* The parts: every fixture part; with EQ_KINDS_WHOLE also the technology-file parts whose flows the other
   suites run on their generated designs. */
const std::vector<const char *> kindParts = [] {
    std::vector<const char *> parts = {"FNX6A10", "FNX7B08", "FNX6A30", "FNX6R11", "FNX7R07", "FNX2Z21"};
    if (getenv("EQ_KINDS_WHOLE"))
        for (const char *p : {"FNX6A40", "FNX7M04", "FNX7M48"}) parts.push_back(p);
    return parts;
}();

/*
** The runs refused today through a fault not yet mended: part, design,
** flow ("*" every flow of the family, "level 1 and 2" the optimizer's
** t2Level 1 and 2) and the refusal.  Such a run must be refused with that
** text, leaving the design as it was; the case reports it as waiting.
** With EQ_RUN_WAITING=1 they are judged as every other run.
*/
struct KindWaiting {
    const char *part, *design, *flow, *text;
};
const std::vector<KindWaiting> kindWaiting = {};

const char *waitingFor(const std::string &part, const std::string &design, const std::string &flow)
{
    if (getenv("EQ_RUN_WAITING")) return nullptr;
    bool mapped = flow.find("t2Level 1") != std::string::npos || flow.find("t2Level 2") != std::string::npos;
    for (const KindWaiting &w : kindWaiting)
        if (part == w.part && (std::string(w.design) == "*" || design == w.design) &&
            (flow == w.flow || (std::string(w.flow) == "level 1 and 2" && mapped)))
            return w.text;
    return nullptr;
}

std::string cellKindOf(uint16_t cell)
{
    uint16_t mcell = dbtCellExists(cell) ? dboMcellCell(cell) : db0Mcell;
    if (!dbtMcellExists(mcell)) return "none";
    switch (dbgMcellType(mcell)) {
    case DB_MCELL_BIDIR: return "BIDIR";
    case DB_MCELL_INPUT: return "INPUT";
    case DB_MCELL_CLOCK: return "CLOCK";
    case DB_MCELL_CLOCKB: return "CLOCKB";
    default: return "type" + std::to_string(dbgMcellType(mcell));
    }
}

std::string symText(uint32_t sym) { return sym == db0Sym ? "" : dbSymText(sym); }

/*
** The pads of the design that lie in a cell that cannot take them, after
** a flow: each pad gate's terms, through their block ports and their
** joins to cell ports, name the cells the flow wrote the pad into.
*/
std::vector<std::string> padsInWrongCells(const EqKindDesign &d)
{
    std::vector<std::string> wrong;
    for (const EqKindPad &p : d.pads) {
        uint16_t gate = dbqGateName(p.name.c_str());
        if (!dbtGateExists(gate)) continue;
        for (uint32_t t = dbfGateTerm(gate); dbtTermExists(t); t = dbnGateTerm(t)) {
            std::vector<uint16_t> cells;
            for (uint32_t b = dbfTermBort(t); dbtBortExists(b); b = dbnTermBort(b))
                cells.push_back(dboCellBlock(dboBlockBort(b)));
            for (uint32_t m = dbfTermTPM(t); dbtTPMExists(m); m = dbnTermTPM(m))
                cells.push_back(dboCellPort(dboPortTPM(m)));
            for (uint16_t c : cells) {
                if (!dbtCellExists(c)) continue;
                std::string kind = cellKindOf(c);
                if (!eqCellKindTakes(kind, p.use))
                    wrong.push_back(p.name + " (" + std::string(1, p.use) + ") in cell " +
                                    symText(dbgCellNameSym(c)) + " of kind " + kind);
            }
        }
    }
    return wrong;
}

/* The pad of the design fixed on a pin whose cell cannot take it, "" when
   none: the designs' pads are bidirectional pad gates, whose terms ask for
   a bidirectional pad's ports, which a cell of another kind lacks. */
std::string impossiblePad(const EqKindDesign &d, const std::vector<EqPartPin> &pins)
{
    for (const EqKindPad &p : d.pads) {
        if (p.pin.empty()) continue;
        for (const EqPartPin &pin : pins)
            if (pin.pin == p.pin && pin.cellKind != "BIDIR") return p.pin;
    }
    return "";
}

/* Whether the loaded part has no trail between master ports of the two types. */
bool partLacksTrail(uint32_t fromType, uint32_t toType)
{
    for (uint16_t mcell = dbMainBlock.McellFirst; dbtMcellExists(mcell); mcell = dbnMcell_(mcell)) {
        uint16_t from = db0Mport, to = db0Mport;
        for (uint16_t m = dbfMcellMport(mcell); dbtMportExists(m); m = dbnMcellMport(m)) {
            if (dbgMportType(m) == fromType) from = m;
            if (dbgMportType(m) == toType) to = m;
        }
        if (dbtMportExists(from) && dbtMportExists(to) && dbtTrailExists(dbqTrailStartStop(from, to))) return false;
    }
    return true;
}

/* Whether the loaded part's logic cell has no master port of the direct select named (MS NS OS MP NP OP). */
bool partLacksSelect(const std::string &name)
{
    static const struct {
        const char *name;
        uint32_t type;
    } selects[] = {{"MS", LR_PT_MS}, {"NS", LR_PT_NS}, {"OS", LR_PT_OS},
                   {"MP", LR_PT_MP}, {"NP", LR_PT_NP}, {"OP", LR_PT_OP}};
    for (const auto &select : selects)
        if (name == select.name)
            return dbIndexedMports == nullptr || select.type > DB_MAX_MPORT_TYPE ||
                   !dbtMportExists(dbIndexedMports[select.type]);
    return false;
}

/*
** Whether a refusal is right, "" when it is, else what is wrong: a design
** too big for its part (the counts), a pad fixed on a pin whose cell
** cannot take it (the refusal names the pin or is the packer's fixed-pad
** refusal), the speed goal where the part lacks the trail it weighs, the
** mapping where the part's logic cell lacks a direct select it writes through.
*/
std::string refusalFault(const std::string &text, const EqKindDesign &d, const std::vector<EqPartPin> &pins,
                         const EqCounts &counts)
{
    std::string pin = impossiblePad(d, pins);
    if (!pin.empty()) {
        if (text == "PK0004: Illegal Fixed IO Location" || text.find("pin " + pin + ",") != std::string::npos)
            return "";
        return "a refusal not of the pad fixed on " + pin;
    }
    unsigned from = 0, to = 0;
    if (sscanf(text.c_str(), "lr: portPortDelay: no trail from port type %u to port type %u", &from, &to) == 2)
        return partLacksTrail(from, to) ? "" : "the part has that trail";
    char select[8] = "";
    if (sscanf(text.c_str(), "lr: lrTechMap: the logic cell has no select port %7s", select) == 1)
        return partLacksSelect(select) ? "" : "the part's logic cell has that select port";
    return eqTooBigFault(text, counts);
}

class DesignKindsOnEveryPart : public FlowEquivalence, public ::testing::WithParamInterface<const char *> {};

std::string caseName(const ::testing::TestParamInfo<const char *> &info) { return info.param; }

} // namespace

TEST_P(DesignKindsOnEveryPart, RunEquivalentOrAreRefusedRightly)
{
    std::string part = GetParam();
    bool whole = getenv("EQ_KINDS_WHOLE") != nullptr;
    /* the part's pins and counts, from a first design loaded on it */
    std::vector<EqKindDesign> probe = eqKindDesigns(part, {}, 0, false);
    EqDesign first{probe[2].name.c_str(), nullptr, nullptr, 0, 0, {}, eqKindText(probe[2])};
    std::string why;
    ASSERT_TRUE(load(first, &why)) << part << ": " << why;
    std::vector<EqPartPin> pins = eqPartPins();
    EqCounts partCounts;
    eqCountPart(&partCounts);
    /* every pad used, on parts of a few dozen pads */
    unsigned bonded = partCounts.partBondedPads <= 24 ? partCounts.partBondedPads : 0;
    std::vector<EqKindDesign> designs = eqKindDesigns(part, pins, bonded, whole);
    EqTally tally;
    /* runs, equivalent, refused rightly, refused falsely, process ends, the rest */
    unsigned runs = 0, equivalent = 0, trueRefusals = 0, falseRefusals = 0, ends = 0, others = 0, waiting = 0;
    bool verbose = getenv("EQ_KINDS_VERBOSE") != nullptr;
    for (const EqKindDesign &k : designs) {
        std::string text = eqKindText(k);
        std::string name = part + "_" + k.name;
        EqDesign d{name.c_str(), nullptr, nullptr, 0, 0, {}, text};
        EqCounts counts = partCounts;
        counts.designPads = (unsigned)k.pads.size();
        counts.designGates = (unsigned)k.gates.size();
        for (const EqFlow &f : flowsOfFamily()) {
            std::string where = name + ", " + f.name;
            SCOPED_TRACE(where);
            EqOutcome o = runOne(d, f);
            eqCount(tally, o);
            runs++;
            if (const char *fault = waitingFor(part, k.name, f.name)) {
                /* a design too big for the part is still refused for that first */
                if (o.kind == EqOutcome::Refused && refusalFault(o.text, k, pins, counts).empty()) {
                    trueRefusals++;
                    continue;
                }
                waiting++;
                EXPECT_EQ(o.text, fault) << where << ": waits for that refusal's fault";
                EXPECT_TRUE(o.designKept) << where << ": the refused flow changed the design";
                continue;
            }
            if (verbose)
                printf("eqkind: %s\t%s\t%s\t%s\n", name.c_str(), f.name, eqOutcomeName(o.kind),
                       o.text.substr(0, o.text.find('\n')).c_str());
            switch (o.kind) {
            case EqOutcome::Ended:
                ends++;
                ADD_FAILURE() << where << ": the flow ended the program: " << o.text << "\nthe design:\n" << text;
                break;
            case EqOutcome::Refused: {
                std::string fault = refusalFault(o.text, k, pins, counts);
                (fault.empty() ? trueRefusals : falseRefusals)++;
                EXPECT_EQ(fault, "") << where << ": a false refusal: " << o.text << "\nthe design:\n" << text;
                EXPECT_TRUE(o.designKept) << where << ": the refused flow changed the design";
                break;
            }
            case EqOutcome::Equivalent: {
                std::string pin = impossiblePad(k, pins);
                std::vector<std::string> wrong = padsInWrongCells(k);
                if (pin.empty() && wrong.empty()) equivalent++;
                else others++;
                EXPECT_EQ(pin, "") << where << ": a pad fixed on " << pin << ", whose cell cannot take it, is accepted";
                EXPECT_EQ(wrong, std::vector<std::string>{}) << where << "\nthe design:\n" << text;
                break;
            }
            default:
                others++;
                ADD_FAILURE() << where << ": " << eqOutcomeName(o.kind) << "\n" << o.text << "\nthe design:\n"
                              << text;
            }
        }
    }
    eqReport(part + " design kinds", tally);
    printf("eq: %s design kinds: %u runs, %u equivalent, %u refused rightly, %u refused falsely (%u of them waiting "
           "for a fault's mend), %u process ends, %u not equivalent, without a verdict or in a wrong cell\n",
           part.c_str(), runs, equivalent, trueRefusals, falseRefusals + waiting, waiting, ends, others);
}

INSTANTIATE_TEST_SUITE_P(FlowEquivalence, DesignKindsOnEveryPart, ::testing::ValuesIn(kindParts), caseName);

/* The mapper and the re-optimizer called one after the other outside the optimizer's flow on a routed design
   (which ended the program with "writePort: port already assigned to net"): the mapper refuses the design whose
   cells are filled, naming the cell, and leaves its blocks as they were; the re-optimizer then runs on the
   design's own blocks; neither ends the program and the design's gates stay as they were. */
TEST_F(FlowEquivalence, MapperAndReoptimizerCalledDirectlyOnARoutedDesignEndNothing)
{
    EqDesign d{"fnx7r07_routed", "ls/fnx7r07_routed.chp", nullptr, 0, 0};
    std::string why;
    ASSERT_TRUE(load(d, &why)) << why;
    EqSide before = eqGateSide();
    auto countBlocks = [] {
        unsigned n = 0;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) n++;
        return n;
    };
    unsigned blocks = countBlocks();
    testClearMessages();
    try {
        tmTechMap();
        EXPECT_EQ(utAbortFlag, 1);
        EXPECT_EQ(testLastMessage(), "lr: lrOptimize: the design is packed already: port QZ of cell L1_1 is on net q1");
        EXPECT_EQ(countBlocks(), blocks) << "the mapper left the routed blocks as they were";
        utAbortFlag = 0;
        l1Reoptimize();
    } catch (const TestExit &e) {
        FAIL() << "a direct call ended the program: " << e.text;
    }
    EXPECT_EQ(eqGateSide().blif, before.blif);
}
