/*
** eqflowfixture.cpp -- a design loaded, one flow run on it and its result
** compared (see eqflowfixture.h).
*/
#include "buildpaths.h"
#include "eqflowfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "ls/lsload.h"
#include "testsupport.h"
#include "tm/tm.h"

const std::vector<EqFlow> eqOptimizerFlows = {
    {"size t2Level 0", "Size", 0, 0},  {"size t2Level 1", "Size", 1, 0},  {"size t2Level 2", "Size", 2, 0},
    {"speed t2Level 0", "Speed", 0, 0}, {"speed t2Level 1", "Speed", 1, 0}, {"speed t2Level 2", "Speed", 2, 0},
};
const std::vector<EqFlow> eqFamily7Flows = {
    {"Torbel 1 packer", "Area", 0, 0, "", true},
    {"Torbel 2 packer", "Area", 0, 0x200},
    {"mapper and re-optimizer Level 1", "Area", 1, 0},
    {"mapper and re-optimizer Level 2", "Area", 2, 0},
    {"mapper and re-optimizer Level 2 speed", "Speed", 2, 0, "Halvorn"},
};

const char *eqOutcomeName(EqOutcome::Kind kind)
{
    switch (kind) {
    case EqOutcome::Equivalent: return "equivalent";
    case EqOutcome::NotEquivalent: return "not equivalent";
    case EqOutcome::Refused: return "refused";
    case EqOutcome::Ended: return "process end";
    default: return "no verdict";
    }
}

/* The program's tally, printed once its tests have run. */
static EqTally eqProgramTally;

namespace {
class EqTallyPrinter : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (eqProgramTally.compared + eqProgramTally.refused == 0) return;
        printf("eq: all cases: %u runs compared, %u refused\n", eqProgramTally.compared, eqProgramTally.refused);
    }
};
[[maybe_unused]] ::testing::Environment *const eqTallyPrinter =
    ::testing::AddGlobalTestEnvironment(new EqTallyPrinter);
} // namespace

void eqCount(EqTally &tally, const EqOutcome &o)
{
    bool compared = o.kind == EqOutcome::Equivalent || o.kind == EqOutcome::NotEquivalent;
    bool refused = o.kind == EqOutcome::Refused;
    tally.compared += compared;
    tally.refused += refused;
    eqProgramTally.compared += compared;
    eqProgramTally.refused += refused;
}

void eqReport(const std::string &name, const EqTally &tally)
{
    printf("eq: %s: %u runs compared, %u refused\n", name.c_str(), tally.compared, tally.refused);
    fflush(stdout);
}

/*
** The chip files of the test data whose point is a fixed placement the
** load ignores with a warning ("Invalid fixed pin placement ...", "Invalid
** fixed placement ..."); every other design must load with the placements
** it asks for, since its flows would judge an unplaced design otherwise.
*/
static const std::vector<std::string> eqIgnoredPlacementFiles = {}; /* none now */

/* The first warning of the load that dropped a fixed placement, "" when none. */
static std::string eqIgnoredPlacement(void)
{
    for (const TestMessage &m : testMessages())
        if (m.type == utMessageWarning && m.text.rfind("Invalid fixed ", 0) == 0) return m.text;
    return "";
}

static const char *const iniKeys[] = {"PostTechOpt", "GenDbNetwork", "GenLrNetwork", "OptAll", "OptEffort",
                                      "logicOpt",    "DebugMask"};

void FlowEquivalence::SetUp()
{
    if (eqCheckerPath().empty())
        GTEST_SKIP() << "berkeley-abc is not installed: without its cec the flows' equivalence is not checked";
}

void FlowEquivalence::stop()
{
    if (!started_) return;
    fnCloseNetlist();
    dbStop();
    started_ = false;
    utAbortFlag = 0;
}

bool FlowEquivalence::load(const EqDesign &d, std::string *why)
{
    stop();
    for (const char *key : iniKeys) utIniSetInt("logic optimizer", key, 0);
    utIniSetInt("verifier", "InsertGClkBuffers", 0);
    testUseDataFolder(FENNIC_DATA_DIR);
    EXPECT_EQ(dbStart(), 0);
    started_ = true;
    utAbortFlag = 0;
    tmInstallMapper();
    std::string path;
    if (d.file) {
        path = std::string(FENNIC_TEST_DATA) + "/" + d.file;
    } else {
        path = testFolder() + "/random.chp";
        testWriteFile(path, d.generate ? d.generate(d.gates, d.seed) : d.text);
    }
    testWriteFile(utLogFileName, "");
    testClearMessages();
    int loaded = -1;
    try {
        loaded = lsLoadFile(path.c_str());
    } catch (const TestExit &e) {
        if (why) *why = "the loader ended the program: " + e.text;
        return false;
    }
    if (loaded < 0) {
        if (why) *why = testLastMessage();
        return false;
    }
    std::string ignored = eqIgnoredPlacement();
    if (!ignored.empty() && !(d.file && std::find(eqIgnoredPlacementFiles.begin(), eqIgnoredPlacementFiles.end(),
                                                   std::string(d.file)) != eqIgnoredPlacementFiles.end())) {
        if (why) *why = "the load ignored a fixed placement: " + ignored;
        return false;
    }
    for (const char *n : d.intoPads) dbsNetIOFFflag(dbqNetName(n), 1);
    if (dbgCurrentFamilyType() == 7) {
        uint16_t netlist = dbcNetlist();
        fnSetNetlist(netlist);
        fnSetMakeNames(true);
        fnInitNetlist(netlist);
        if (fnRunPrePackNetlister(false) != 0) {
            if (why) *why = "the pre-packing netlister failed: " + testLastMessage();
            return false;
        }
        dbFragPrePackNetlist = netlist;
    }
    return true;
}

const std::vector<EqFlow> &FlowEquivalence::flowsOfFamily(void)
{
    return dbgCurrentFamilyType() == 7 ? eqFamily7Flows : eqOptimizerFlows;
}

void FlowEquivalence::apply(const EqFlow &f)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptStringVal(tool, "Goal", f.goal);
    if (dbgCurrentFamilyType() == 7) {
        dbSetOptIntVal(tool, "Level", f.level);
        dbSetOptIntVal(tool, "Debug", f.debug);
        if (*f.vendor) dbSetOptStringVal(dbqToolOfType(15), "Vendor", f.vendor);
    } else {
        dbSetOptIntVal(tool, "t2Level", f.level);
    }
}

bool FlowEquivalence::run(const EqFlow &f)
{
    apply(f);
    bool result = false;
    try {
        result = lrOptimize();
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the flow ended the program: " << e.text;
    }
    return result;
}

bool eqWrittenAnything(void)
{
    if (dbtBlockExists(dbMainBlock.BlockFirst)) return true;
    for (uint32_t t = dbMainBlock.TermFirst; dbtTermExists(t); t = dbnTerm_(t))
        if (dbtTPMExists(dbfTermTPM(t)) || dbtBortExists(dbfTermBort(t))) return true;
    return false;
}

EqOutcome FlowEquivalence::runOne(const EqDesign &d, const EqFlow &f)
{
    EqOutcome o;
    std::string why;
    if (!load(d, &why)) {
        o.kind = EqOutcome::Refused;
        o.text = "not loaded: " + why;
        return o;
    }
    EqSide before = eqGateSide();
    testClearMessages();
    apply(f);
    bool ran = false;
    try {
        ran = lrOptimize();
    } catch (const TestExit &e) {
        o.kind = EqOutcome::Ended;
        o.text = e.text;
        return o;
    }
    if (!ran) {
        /* an end of the program that the flow's entry turned into a refusal is still an end: the flow's own
           checks refuse with an error */
        for (const TestMessage &m : testMessages())
            if (m.type == utMessageFatal) {
                o.kind = EqOutcome::Ended;
                o.text = m.text;
                return o;
            }
        /* the refusal's text: the last error shown, else the last message */
        std::string text = testLastMessage();
        for (auto m = testMessages().rbegin(); m != testMessages().rend(); ++m)
            if (m->type == utMessageError) {
                text = m->text;
                break;
            }
        o.kind = text.empty() ? EqOutcome::NoVerdict : EqOutcome::Refused;
        o.text = text.empty() ? "the flow failed without a message" : text;
        /* a refusal leaves the design as it was: its gates, and no block, join or cell port of a flow */
        o.designKept = eqGateSide().blif == before.blif && !eqWrittenAnything();
        return o;
    }
    EqSide after = f.joins ? eqJoinedSide() : eqBlockSide();
    EqVerdict v = eqCompare(before, after, testFolder());
    for (const std::string &diff : v.differences) o.text += diff + "\n";
    /* a design without gates has nothing to compare, before and after */
    bool nothing = before.outputs.empty() && after.outputs.empty() && v.differences.empty();
    if ((v.ran && v.equivalent && v.differences.empty()) || nothing) o.kind = EqOutcome::Equivalent;
    else if (v.ran && !v.equivalent) o.kind = EqOutcome::NotEquivalent;
    else o.kind = EqOutcome::NoVerdict;
    if (o.kind != EqOutcome::Equivalent) o.text += v.checker;
    return o;
}

/* ------------------------------------------- a refusal against the counts */

unsigned eqOccurrences(const std::string &text, const std::string &what)
{
    unsigned n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

/* The loaded part's bonded bidirectional cells and logic cells. */
void eqCountPart(EqCounts *c)
{
    for (uint16_t cell = dbMainBlock.CellFirst; dbtCellExists(cell); cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (!dbtMcellExists(mcell)) continue;
        if (dbgMcellType(mcell) == DB_MCELL_BIDIR && dbtPinExists(dboPinICell(cell))) c->partBondedPads++;
        if (dbgMcellType(mcell) == DB_MCELL_LOGIC && !dbgMcellIsIO(mcell)) c->partLogicCells++;
    }
}

/* The numbers of the refusal's text after the two marks, false when it has them not. */
static bool twoCounts(const std::string &text, const char *first, const char *second, unsigned *a, unsigned *b)
{
    size_t at = text.find(first);
    size_t then = at == std::string::npos ? at : text.find(second, at + strlen(first));
    if (then == std::string::npos) return false;
    *a = (unsigned)strtoul(text.c_str() + at + strlen(first), nullptr, 10);
    *b = (unsigned)strtoul(text.c_str() + then + strlen(second), nullptr, 10);
    return true;
}

/*
** Whether the refusal is that of a design too big for its part, with the
** counts the design and the part have: "" when it is, else what is wrong.
** A cell shortage names the cells needed and available: the available
** logic cells or bonded pads are at most the part's (cells holding a fixed
** gate are not offered again) and fewer than the needed, which are at
** most the design's; the logic-cell checks name the part's logic cells.
*/
std::string eqTooBigFault(const std::string &text, const EqCounts &c)
{
    unsigned needed = 0, available = 0;
    auto within = [&](unsigned part, unsigned design) -> std::string {
        if (needed <= available) return "needed not above available";
        if (available > part) return "available above the part's " + std::to_string(part);
        if (design && needed > design) return "needed above the design's " + std::to_string(design);
        return "";
    };
    if (text.rfind("LR0006: Required number of logic cells: ", 0) == 0 ||
        text.rfind("TM0005: Reqd. number of logic cells: ", 0) == 0) {
        if (!twoCounts(text, " number of logic cells: ", " Available: ", &needed, &available)) return "no counts";
        if (available != c.partLogicCells) return "available is not the part's " + std::to_string(c.partLogicCells);
        return within(c.partLogicCells, 0);
    }
    for (const char *prefix : {"writeCell: no more ", "lr: writeCell: no more "}) {
        if (text.rfind(prefix, 0) != 0) continue;
        std::string rest = text.substr(strlen(prefix));
        if (!twoCounts(rest, ": needed ", ", available ", &needed, &available)) return "no counts";
        if (rest.rfind("BIDIR cells: ", 0) == 0) return within(c.partBondedPads, c.designPads);
        if (rest.rfind("LOGIC cells: ", 0) == 0) return within(c.partLogicCells, 0);
        return "a shortage of another type";
    }
    if (text == "PK0002: Too many I/O pads used")
        return c.designPads > c.partBondedPads ? "" : "the design's pads fit the part's bonded pads";
    if (text == "PK0000: Cannot pack - too many logic cells")
        return c.designGates > c.partLogicCells ? "" : "the design's gates fit the part's logic cells";
    return "not a refusal of a design too big for its part";
}
