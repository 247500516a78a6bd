/*
** lrdrive.cpp -- the driver's module words and the utilization options
** (lrdrive.h).
*/
#include "lr/lrdrive.h"

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"

#include <vector>

#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "dbmain.h"
#include "dd/ddexits.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbntwk.h"
#include "lr/lrcheck.h"
#include "lr/lrcollapse.h"
#include "lr/lrcover.h"
#include "lr/lrf1buf.h"
#include "lr/lrfunc.h"
#include "lr/lrkxr.h"
#include "lr/lrlevel.h"
#include "lr/lrmapslots.h"
#include "lr/lrmports.h"
#include "lr/lrnewbuff.h"
#include "lr/lrncascade.h"
#include "lr/lrnetwork.h"
#include "lr/lrntwk.h"
#include "lr/lrpads.h"
#include "lr/lrpk.h"
#include "lr/lrports.h"
#include "lr/lrpostopt.h"
#include "lr/lrq2ff.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"
#include "lr/lrwrite.h"

int16_t lrMappingLevel = 0;
bool lrDuplicationPending = false;
uint32_t lrRetryWithoutGclk = 0;

void lrWriteUtilizationOptions(bool noOverride)
{
    uint16_t usedInput, usedBidir, usedClock, usedLogic, availInput, availBidir, availClock, usedIOControl,
        availIOControl;
    dbGetCellCounts(&usedInput, &usedBidir, &usedClock, &usedLogic, &availInput, &availBidir, &availClock,
                    &usedIOControl, &availIOControl, noOverride);
    uint16_t a, f, o, n, q, q2;
    dbGetFragCounts(&a, &f, &o, &n, &q, &q2, noOverride);
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptIntVal(tool, "Utilization", usedLogic);
    dbSetOptIntVal(tool, "FragAUtilization", a);
    dbSetOptIntVal(tool, "FragFUtilization", f);
    dbSetOptIntVal(tool, "FragOUtilization", o);
    dbSetOptIntVal(tool, "FragNUtilization", n);
    dbSetOptIntVal(tool, "FragQUtilization", q);
    dbSetOptIntVal(tool, "FragQ2Utilization", q2);
}

/* ------------------------------------------------------------- the flows */

static bool lrGoalIsSpeed(void)
{
    const char *goal = dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Goal");
    return goal != nullptr && utStricmp(goal, "Speed") == 0;
}

static int16_t lrToolInt(const char *key) { return (int16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, key); }

static bool lrtFamilyKnown(uint32_t family) { return family >= KX_ORLEND1 && family <= KX_TARROX_1; }

/* Every chip-database net's inversion mark cleared, but those of a user
   firm embedded block's nets. */
static void lrClearDbNetInversions(void)
{
    bool firm = dbIsUserFirmZeb();
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (!(firm && dbgNetFirmZeb(net))) dbsNetInverted(net, 0);
}

static const char *lrDbSymText(uint32_t sym) { return sym == db0Sym ? "" : dbSymText(sym); }

/* A design whose cells are filled already (a chip file the optimizer or
   packer wrote) is not optimized again over them: the write-back takes
   the old blocks away but leaves the cells' ports on their nets, and a
   fragment's port found on a net there would end the program.  The call
   fails with a message before anything changes.  Blank-zone cells are
   never handed out, so their ports are left out of the look. */
void lrCheckCellsNotFilled(void)
{
    uint32_t vcc = dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
    uint32_t gnd = dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint32_t net = dboNetPort(port);
        if (!dbtNetExists(net) || net == vcc || net == gnd) continue;
        uint16_t cell = dboCellPort(port);
        if (!dbtCellExists(cell) || dbgCellBlankZone(cell)) continue;
        uint16_t mport = dboMportPort(port);
        if (dbgMportTypeUsage((int32_t)dbgMportType(mport)) == 0) continue;
        utError("lr: lrOptimize: the design is packed already: port %s of cell %s is on net %s",
                lrDbSymText(dbgMportNameSym(mport)), lrDbSymText(dbgCellNameSym(cell)),
                lrDbSymText(dbgNetNameSym(net)));
    }
}

/* A pad gate fixed on a pin whose cell is not of the gate's own kind (a
   bidirectional pad gate on an input, clock or programming pad) has none
   of the ports its terms ask for there: the write-back would find no port
   for them, or put a driven pad into a cell that only reads its pin.  The
   design is refused before anything changes, as the first family's
   packer refuses it. */
static const char *lrPadKindName(uint32_t type)
{
    switch (type) {
    case DB_MCELL_BIDIR: return "bidirectional";
    case DB_MCELL_INPUT: return "input";
    case DB_MCELL_CLOCK: return "clock";
    default: return "clock buffer";
    }
}

static void lrCheckFixedPads(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; dbtGateExists(g); g = dbnGate_(g)) {
        if (!dbgGateFixed(g)) continue;
        uint16_t mgate = dboMgateGate(g);
        uint16_t mcell = dbtMgateExists(mgate) ? dboMcellMgate(mgate) : db0Mcell;
        if (!dbtMcellExists(mcell)) continue;
        uint32_t type = dbgMcellType(mcell);
        if (type != DB_MCELL_BIDIR && type != DB_MCELL_INPUT && type != DB_MCELL_CLOCK && type != DB_MCELL_CLOCKB)
            continue;
        uint16_t cell = dboCellGate(g);
        if (!dbtCellExists(cell) || dboMcellCell(cell) == mcell) continue;
        uint16_t pin = dboPinICell(cell);
        utError("lr: lrOptimize: pad %s is fixed on pin %s, whose cell %s is not a %s pad",
                lrDbSymText(dbgGateNameSym(g)), dbtPinExists(pin) ? lrDbSymText(dbgPinNameSym(pin)) : "",
                lrDbSymText(dbgCellNameSym(cell)), lrPadKindName(type));
    }
}

/* The checks above for a flow: false (the abort flag set, the flow's
   failure status given where it has one) when the design is refused. */
static bool lrRefuseFilledCells(const char *status)
{
    if (UT_PROTECT([] {
            lrCheckCellsNotFilled();
            lrCheckFixedPads();
        }))
        return true;
    utAbortFlag = 1;
    if (status != nullptr) utStatus("%s", status);
    return false;
}

/* First family: fixed flip-flops onto the second flip-flop of their cell. */
static void lrMoveFixedFfsToQ2(void)
{
    std::vector<uint32_t> blocks;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        if (!lrtBlockFixed(b) || lroCellBlock(b) == lr0Cell || lrgBlockType(b) != DB_MCELL_LOGIC) continue;
        uint32_t out = lrfBlockOutPort(b);
        if (!lrtPortExists(out) || lrgPortType(out) != LR_PT_QZ) continue;
        uint32_t term = lrgPortDbTerm(out);
        if (!dbtTermExists(term) || dbgGateFixedType(dboGateTerm(term)) != 2) continue;
        blocks.push_back(b);
    }
    for (uint32_t b : blocks)
        if (lrtBlockExists(b) && !lrMoveWireFfToQ2(b, false)) lrMoveFfToQ2(b, false);
}

/* A flow that fails once its write-back began (its own check of the
   result refused it) leaves the design as it was before the flow: the
   blocks, block ports and cell ports it wrote are taken away again. */
static void lrUndoFailedWriteBack(void)
{
    bool written = dbtBlockExists(dbMainBlock.BlockFirst);
    for (uint32_t t = dbMainBlock.TermFirst; !written && dbtTermExists(t); t = dbnTerm_(t))
        written = dbtBortExists(dbfTermBort(t)) || dbtTPMExists(dbfTermTPM(t));
    if (written) lrRestoreDb();
}

/* The settings one optimizer run reads at its start: the tool's mapping
   level and goal, and the switches of the optimizer's ini section. */
struct lrFlowSettings {
    int16_t t2Level;       /* mapping level of the tool */
    bool speed;            /* minimize delay, else size */
    int32_t postTechOpt;   /* 2: the post-technology optimization runs */
    int32_t genDbNetwork;  /* 2: the database network is built */
    int32_t genLrNetwork;  /* 2: the mapped network is built */
    int32_t optAll;        /* not 0: every level minimization runs */
    int32_t logicOpt;      /* 2 and more: N cascades are optimized */
    uint32_t offset;       /* progress offset of the packing steps */
    bool family1;          /* the design is of the first family */
};

static lrFlowSettings lrReadFlowSettings(void)
{
    lrFlowSettings s{};
    s.t2Level = lrToolInt("t2Level");
    lrMappingLevel = s.t2Level;
    s.speed = lrGoalIsSpeed();
    s.postTechOpt = utIniGetInt(LR_INI_SECTION_LR, "PostTechOpt", 0);
    s.genDbNetwork = utIniGetInt(LR_INI_SECTION_LR, "GenDbNetwork", 0);
    s.genLrNetwork = utIniGetInt(LR_INI_SECTION_LR, "GenLrNetwork", 0);
    s.optAll = utIniGetInt(LR_INI_SECTION_LR, "OptAll", 0);
    lrOptEffort = (uint32_t)utIniGetInt(LR_INI_SECTION_LR, "OptEffort", 0);
    s.logicOpt = utIniGetInt(LR_INI_SECTION_LR, "logicOpt", 0);
    s.offset = s.speed ? 10u : 0u;
    return s;
}

/* The optimizer's network built from the design's gates, with the high
   fanouts reduced and, on the first family, the F1 buffers absorbed and
   the fixed flip-flops moved to Q2. */
static void lrBuildOptimizerNetwork(const lrFlowSettings &s)
{
    lrBuilBlocksFromGates(1);
    if (s.genDbNetwork == 2) lrCurrentDbNetwork = lrBuildDbNetwork();
    lrReduceHighFanout();
    hkProgressText("Initializing logic optimizer...");
    hkSetProgressRange(100);
    hkSetProgressPos(0);
    hkSetProgressStep(1);
    hkSetProgressPos(5);
    lrBuildNetEqus(1);
    if (s.family1) {
        lrAbsorbF1Buffers();
        lrMoveFixedFfsToQ2();
    }
    lrUniqueNameCounter = 0;
    lrCheckNetwork();
}

/* Technology mapping, the post-technology optimization and the logic
   level minimization, each as its setting asks. */
static void lrMapAndMinimize(const lrFlowSettings &s)
{
    hkProgressText("Running logic optimizer...");
    if (s.t2Level >= 1) {
        hkStatusText("Technology mapping...");
        lrTechMap(s.speed);
        lrCheckNetwork();
    }
    if (s.genLrNetwork == 2) lrCurrentMNetwork = lrBuildMNetwork();
    if (s.postTechOpt == 2) {
        utLogPrintf("Running Post Technology Optimization ...\n");
        lrPostTechOpt();
    }
    if (s.t2Level < 1) return;
    if (s.optAll != 0) lrOptEffort = LR_OPT_EFFORT_ALL;
    if (lrOptEffort >= 1) {
        utStatus("Start Logic Level Minimization");
        uint32_t network = lrBuildBNetwork();
        lrSaveNetMarks();
        lrMinimizeLogicLevels(network);
        lrRestoreNetMarks();
        lrDeleteBNetwork(network);
        lrBuildNetEqus(1);
        utStatus("Logic Level Minimization complete");
    }
}

/* The mapped network packed into cells, with the usages brought up to
   date. */
static void lrPackMapped(const lrFlowSettings &s)
{
    hkSetProgressPos(s.offset + 80);
    if (lrDebugMask & LR_DEBUG_NO_AND_SWAP) utLogDebug("Turning off AND gate swapping");
    hkStatusText("Packing...");
    lrPack();
    lrStripUnusedOutputs();
    lrPullFfsIntoPads();
    hkSetProgressPos(s.offset + 83);
    if (s.t2Level >= 2) {
        lrPairFfsWithMuxes();
        lrMergeMuxPairs();
    }
    lrUpdateUsages();
    if (s.family1) lrBalanceQ2Ffs();
    lrUpdateUsages();
    hkSetProgressPos(s.offset + 87);
    if (s.logicOpt >= 2) lrOptimizeNCascades();
}

/* The packed network written back into the design and its function
   checked; false when the write-back asks for a run without the global
   clocks instead. */
static bool lrWriteBackChecked(const lrFlowSettings &s)
{
    lrDuplicationPending = true;
    lrBuildNetEqus(1);
    lrWriteBack(lrMappingLevel, s.speed);
    if (lrRetryWithoutGclk == 1) {
        lrClose();
        return false;
    }
    lrCheckNetwork();
    lrClose();
    hkStatusText("Checking functionality");
    lrCheckFunction();
    hkStatusText("");
    hkSetProgressPos(99);
    lrUntieSelfSelects();
    hkSetProgressPos(100);
    hkProgressDone();
    utStatus("Logic Optimizer complete");
    return true;
}

bool lrLogicOptimizer(void)
{
    lrFlowSettings settings = lrReadFlowSettings();
    lrMinLevelMode = 0;
    lrEquUnchangedOverride = 0;
    utStatus("Logic Optimizer begin: minimize %s.", settings.speed ? "delay" : "size");
    if (!lrRefuseFilledCells("Logic Optimizer aborted.")) return false;
    lrClearDbNetInversions();
    lrInit();
    hkSetProgressPos(5);
    bool result = false;
    auto flow = [&] {
        settings.family1 = dbgCurrentFamilyType() == KX_ORLEND1;
        lrBuildOptimizerNetwork(settings);
        lrMapAndMinimize(settings);
        lrPackMapped(settings);
        result = lrWriteBackChecked(settings);
    };
    if (UT_PROTECT(flow)) return result;
    if (lrPT_.Started) lrClose();
    lrUndoFailedWriteBack();
    hkProgressDone();
    utAbortFlag = 1;
    utStatus("Logic Optimizer aborted.");
    return false;
}

bool lrPacker(void)
{
    bool speed = lrGoalIsSpeed();
    lrMappingLevel = lrToolInt("t2Level");
    utStatus("Packer begin...");
    if (!lrRefuseFilledCells(nullptr)) return false;
    lrClearDbNetInversions();
    lrInit();
    auto flow = [&] {
        hkSetProgressRange(100);
        hkSetProgressStep(1);
        hkSetProgressPos(0);
        lrBuilBlocksFromGates(1);
        hkSetProgressPos(10);
        lrBuildNetEqus(1);
        hkSetProgressPos(15);
        lrUniqueNameCounter = 0;
        lrCheckNetwork();
        hkSetProgressPos(20);
        lrPack();
        hkSetProgressPos(85);
        lrStripUnusedOutputs();
        lrUpdateUsages();
        lrWriteBack(lrMappingLevel, speed);
        lrClose();
        hkSetProgressPos(90);
        lrCheckFunction();
        hkSetProgressPos(100);
    };
    if (UT_PROTECT(flow)) return true;
    if (lrPT_.Started) lrClose();
    lrUndoFailedWriteBack();
    utAbortFlag = 1;
    return false;
}

/* Family 7 with a mapping level: the mapper, then the re-optimizer; a
   cancel after either unwinds as an error does. */
static bool lrMapAndReoptimize(void)
{
    /* a design whose cells are filled already is refused here as by the
       optimizer and the packer: the re-optimizer's write-back would meet
       a cell's port on a net */
    if (!lrRefuseFilledCells(nullptr)) return false;
    auto flow = [] {
        lrMapperSlots.tmTechMap();
        if (utAbortFlag || hkCheckAbort()) utLongjmp();
        lrMapperSlots.l1Reoptimize();
        if (utAbortFlag || hkCheckAbort()) utLongjmp();
    };
    if (UT_PROTECT(flow)) return true;
    utAbortFlag = 1;
    lrMapperSlots.tmRestore();
    hkProgressDone();
    return false;
}

static bool lrRunPacker(void)
{
    bool result = false;
    auto flow = [&] {
        if ((uint32_t)lrToolInt("Debug") & LR_TOOL_DEBUG_TORBEL2) {
            utStatus("Torbel 2 packer");
            result = lrPacker();
        } else {
            utStatus("Torbel 1 packer");
            result = lrMapperSlots.pkMain();
        }
    };
    if (UT_PROTECT(flow)) return result;
    utAbortFlag = 1;
    hkProgressDone();
    return false;
}

bool lrOptimize(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (!lrtFamilyKnown(family)) utExit("lr: lrOptimize: unknown family type.");
    int16_t level = lrToolInt(family == KX_TARROX_1 ? "Level" : "t2Level");
    lrMappingLevel = level;
    /* a flow's own check that finds its result wrong refuses the design
       (the flow's failure path undoes its work), it never ends the program */
    utExitsAsErrors guard;
    if (family != KX_TARROX_1) return lrLogicOptimizer();
    bool result = level != 0 ? lrMapAndReoptimize() : lrRunPacker();
    if (result) lrWriteUtilizationOptions(false);
    return result;
}

void lrRestore(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (!lrtFamilyKnown(family)) utExit("lr: lrRestore: unknown family type.");
    if (family == KX_TARROX_1)
        lrMapperSlots.pkRestore();
    else
        lrRestoreDb();
}

bool lrInsertBuffers(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (!lrtFamilyKnown(family)) utExit("lr: lrInsertBuffers: unknown family type.");
    if (family == KX_TARROX_1) return true;
    return lrAutoBuffer();
}

void lrInsertBuffersUndo(void)
{
    uint32_t family = dbgCurrentFamilyType();
    if (!lrtFamilyKnown(family)) utExit("lr: lrInsertBuffersUndo: unknown family type.");
    if (family != KX_TARROX_1) lrRemoveInsertedBuffers();
}
