/*
** fwrundc.cpp -- the post-load run and its steps: nets for open
** terminals, forbidden bundles, the speed grade and the K factor, the
** verifier, net end types and the pre-pack netlist compare.
*/
#include "fw/fwrundc.h"

#include <cctype>
#include <cstring>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbcorner.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpath.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "dmcf/dmcf.h"
#include "dmfn/dmfn.h"
#include "dmsc/dmsc.h"
#include "ef/efconfig.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "ls/lszeb.h"
#include "te/terules.h"
#include "vr/vrdirections.h"
#include "vr/vrverify.h"

/* Master-cell types the run tests. */
#define FW_MCELL_INPUT 3
#define FW_MCELL_CLOCK 6
#define FW_MCELL_CLOCKB 19

// A tool that is registered but has version 0 counts as not run. The db0Tool test comes first so
// that the version is read only for a tool that exists.
static bool fwToolHasRun(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return tool != db0Tool && dbgToolVersion(tool) > 0;
}

// Bit 0 alone decides: a setting of 3 turns it on, a setting of 2 does not.
static bool fwRunFragSim(void) { return (utIniGetInt("Debug", "RunFragSim", 0) & 1) != 0; }
static bool fwDesignFirmZeb(void) { return utIniGetBool("System", "DesignFirmZEB", false); }
// Without a part the result is 0, which matches none of the family numbers compared in this file.
static uint32_t fwFamilyType(void) { return dbtPartExists(dbPart) ? dbgPartFamilyType(dbPart) : 0; }
static bool fwDesignClean(void) { return dbtDesignExists(dbDesign) && dbgDesignError(dbDesign) == 0; }

int32_t fwRunVerifier(uint8_t showVerdict)
{
    // The abort flag is read after vrVerify returns and outranks its result. FW_VERIFY_ABORTED is
    // negative, so fwVerifyLoad's test for a result above 0 skips the steps that follow the
    // verifier.
    int32_t result = vrVerify(showVerdict != 0);
    if (utAbortFlag) return FW_VERIFY_ABORTED;
    return result;
}

int32_t fwVerifyLoad(uint8_t showVerdict, uint8_t constraintFlag)
{
    bool fragSim = fwRunFragSim();
    bool designFirmZeb = fwDesignFirmZeb();
    if (dbgPartIsFirmZeb(dbPart) && designFirmZeb && !dcBuildingTechFile) {
        dbsRootDesignMode(dbRoot, 1);
        fwInvertBlankZones();
    }
    // Terminals get their nets before vrSetNetDirections walks the design, so that the new nets
    // receive a direction like the others and the verifier sees them too.
    fwBuildNetsForOpenTerms();
    uint32_t family = fwFamilyType();
    // For family 1 the pre-pack step is offered here and again after the verifier. Part type 17
    // joins it there, and family 7 too when RunFragSim is off.
    if (fragSim || family == 6 || family == 1 || dbtPartIsT3Family(dbPart)) fwRunPrePackFN(1);
    vrSetNetDirections();
    cfLoadConstraintFile(constraintFlag);
    efLoadConfigFile();
    if (designFirmZeb) fwMarkForbiddenBunds();
    scLoadScriptFile();
    // This must come before fwSetKFactor, which leaves KFactor as it was when the SpeedGrade
    // option names no grade. The repair here gives it a grade it can look up.
    validateSpeedGrade();
    fwSetKFactor();
    dbPrepareTrails();
    int32_t result = fwRunVerifier(showVerdict);
    // A result of FW_VERIFY_FATAL (1) or FW_VERIFY_ERRORS (2) still passes this test; only an
    // abort or a 0 is kept out. The netlist compare has its own test for a design without errors.
    if (result > 0 && fwToolHasRun(DB_TOOL_VERIFIER)) {
        if (fragSim && fwDesignClean()) checkCurrPrePackNetlist();
        if (family == 1 || dbgPartType(dbPart) == 17) {
            fwRunPrePackFN(1);
            // End types are set here only when a pre-pack netlist is present; otherwise the nets
            // keep the EndType they had.
            if (dbFragPrePackNetlist != db0Netlist && dbtNetlistExists(dbFragPrePackNetlist)) fwSetNetEndTypes();
        }
        if (!fragSim && family == 7) fwRunPrePackFN(1);
    }
    uint32_t errors = 0, warnings = 0;
    // The two counters stay local. What the rules find does not change the result, which remains
    // the verifier's.
    teCheckConfigRules(4, &errors, &warnings);
    if (fwToolHasRun(DB_TOOL_LOGIC_OPTIMIZER) && fragSim) {
        fwRunPostPackFN(1, 1, 1);
        /* the post-pack netlist is the fragment netlister's; none here */
        if (fwDesignClean()) fsCompareNetlists(dbFragPrePackNetlist, db0Netlist, 20);
    }
    return result;
}

/* ---- nets for open terminals ---- */

uint8_t fwGetTermPortKind(uint32_t term)
{
    uint16_t mterm = dboMtermTerm(term);
    // The first suggestion of direction 2 or 3 decides, so the order of the suggestions matters
    // when a terminal has both. A terminal with no suggestions at all, or with inputs only, falls
    // through to FW_PORT_INPUT.
    for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
        uint16_t mport = dboMportSugg(sugg);
        if (mport == db0Mport) {
            uint16_t mgate = dboMgateMterm(mterm);
            uint32_t unet = dboUNetMterm(mterm);
            const char *name;
            // A master terminal tied to a supply net is reported by that net's name; any other by
            // its own name. The design must exist before its VCC and GND nets can be asked for.
            if (unet != db0Net && dbtDesignExists(dbDesign) &&
                (unet == dbgDesignNetVcc(dbDesign) || unet == dbgDesignNetGnd(dbDesign)))
                name = dbSymText(dbgNetNameSym(unet));
            else
                name = dbSymText(dbgMtermNameSym(mterm));
            utError("Master Gate Terminal %s-%s not mapped to a Tarrox cell port", dbSymText(dbgMgateNameSym(mgate)),
                    name);
        }
        if (dbgMportDirection(mport) == FW_PORT_OUTPUT) return FW_PORT_OUTPUT;
        if (dbgMportDirection(mport) == FW_PORT_BIDIR) return FW_PORT_BIDIR;
    }
    return FW_PORT_INPUT;
}

bool fwMtermHasRoutableInput(uint16_t mterm)
{
    // Unlike fwGetTermPortKind, a suggestion without a port is passed over silently here. Both
    // direction 1 and the routable flag must hold for the same port; an unroutable input does not
    // count.
    for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
        uint16_t mport = dboMportSugg(sugg);
        if (mport != db0Mport && dbgMportDirection(mport) == 1 && dbgMportRoutable(mport)) return true;
    }
    return false;
}

const char *fwUniqueNetName(uint16_t gate)
{
    static char name[UT_TEXT_SIZE];
    // The number is put after the gate's own name on each try, never after the previous try. With
    // nets "buf" and "buf0" present, the tries are "buf", "buf0" and "buf1", and the last is
    // returned.
    const char *base = dbSymText(dbgGateNameSym(gate));
    utSnprintf(name, sizeof name, "%s", base);
    for (int32_t k = 0;; k++) {
        uint32_t net = dbqNetName(name);
        if (net == db0Net) return name;
        /* the supply nets' names are given back as they are */
        if (utStricmp(name, "VCC") == 0 || utStricmp(name, "GND") == 0) return name;
        utSnprintf(name, sizeof name, "%s%d", base, (int)k);
    }
}

uint32_t fwBuildTermNet(uint32_t term)
{
    // The name lives in fwUniqueNetName's static buffer, so it is handed to dbBuildNet at once,
    // before another call can overwrite it.
    uint32_t net = dbBuildNet(fwUniqueNetName(dboGateTerm(term)));
    dbiNetTerm(net, term);
    return net;
}

void fwBuildNetsForOpenTerms(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (!dbgGateUsed(gate)) continue;
        uint16_t mgate = dboMgateGate(gate);
        // A gate without a master gate or master cell gets cell type 0. Its open inputs then stay
        // open, while its outputs and bidirectional terminals are still judged by their ports.
        uint16_t mcell = mgate == db0Mgate ? db0Mcell : dboMcellMgate(mgate);
        uint32_t cellType = mcell == db0Mcell ? 0 : dbgMcellType(mcell);
        for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
            // Terminals already on a net are left alone, so only unconnected ones ever reach the
            // port test.
            if (dboNetTerm(term) != db0Net) continue;
            bool build = false;
            switch (fwGetTermPortKind(term)) {
            case FW_PORT_INPUT:
                // An open input needs a net only on master cells of type 3, 6 or 19; on other
                // cells it stays unconnected.
                build = cellType == FW_MCELL_INPUT || cellType == FW_MCELL_CLOCK || cellType == FW_MCELL_CLOCKB;
                break;
            // fwGetTermPortKind stops at the first output port, so a terminal it calls an output
            // may have an input port among its other suggestions. Only then, and if that port is
            // routable, does the open output get a net.
            case FW_PORT_OUTPUT: build = fwMtermHasRoutableInput(dboMtermTerm(term)); break;
            default: build = true; break;
            }
            if (build) fwBuildTermNet(term);
        }
    }
}

/* ---- forbidden bundles ---- */

bool fwBundInZebArea(uint32_t bund, uint16_t area)
{
    uint16_t begin = dbgZebAreaBeginCell(area), end = dbgZebAreaEndCell(area);
    uint16_t numLCol = dbgPartNumLCol(dbPart);
    // The column arithmetic below divides by this count, so a part with no columns is answered
    // before it: the bundle lies in no area.
    if (numLCol == 0) return false;
    /* each bound is cut to 8 bits, the comparisons are signed */
    int c1 = (uint8_t)(dbgChanNumber(dboChanCell(begin)) - 1);
    // Moving the channel bounds out by one makes the strict comparisons include the end channels.
    // With channels 5 to 9 the bounds are 4 and 10: a bundle from 9 to 12 is inside (9 < 10, 12 >
    // 4), one from 10 to 12 is not.
    int c2 = (uint8_t)(dbgChanNumber(dboChanCell(end)) + 1);
    // The column bounds are counted from 1 and not widened, so a bundle that merely touches one is
    // outside. With 40 columns, cell indexes 85 and 212 give 6 and 13: a bundle from 6 to 9 is
    // inside (6 < 13, 9 > 6), one from 13 to 20 is not.
    int k1 = (uint8_t)(dbgCellIndex(begin) % numLCol + 1);
    int k2 = (uint8_t)(dbgCellIndex(end) % numLCol + 1);
    int start = dbgBundStartIndex(bund), stop = dbgBundStopIndex(bund);
    uint16_t chan = dboChanBund(bund);
    if (chan != db0Chan && dbgChanOrientation(chan) == 2) return start < k2 && stop > k1;
    return start < c2 && stop > c1;
}

void fwMarkForbiddenBunds(void)
{
    // On any other part the Forbidden flags are not touched, not even cleared.
    if (!dbgPartIsFirmZeb(dbPart)) return;
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) {
        bool inside = false;
        // The walk stops at the first area that holds the bundle. On a firm-block part without
        // areas no bundle is inside, so all of them become forbidden.
        for (uint16_t area = dbMainBlock.ZebAreaFirst; area != db0ZebArea && !inside; area = dbnZebArea_(area))
            inside = fwBundInZebArea(bund, area);
        dbsBundForbidden(bund, inside ? 0 : 1);
    }
}

/* ---- speed grade and K factor ---- */

static uint16_t fwDelayModeler(void) { return dbqToolOfType(DB_TOOL_DELAY_MODELER); }

void validateSpeedGrade(void)
{
    // The reset comes first, so a valid grade leaves FW_NO_SPEED_GRADE here and no text from an
    // earlier design survives.
    fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
    std::string requested = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade");
    if (dbqGradeName(requested.c_str()) != db0Grade) return;
    uint16_t best = db0Grade;
    // The strict comparison keeps the earliest grade among equals: with Nom values 1.0, 0.85 and
    // 0.85 the second grade is chosen.
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
        if (best == db0Grade || dbgGradeNom(g) < dbgGradeNom(best)) best = g;
    if (best == db0Grade) utExit("validateSpeedGrade: No speed grades.");
    fwRequestedSpeedGrade = dbBuildSym(requested.c_str());
    std::string chosen = dbSymText(dbgGradeStrSym(best));
    dbSetOptStringVal(fwDelayModeler(), "SpeedGrade", chosen.c_str());
}

void fwSetKFactor(void)
{
    uint8_t lowPower = dbqOptBoolVal(DB_TOOL_DELAY_MODELER, "LowPower");
    utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        std::string modeText = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Mode");
        std::string cornerText = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Corner");
        // A mode text that matches none of the three names is taken as custom, and below, a corner
        // text other than best or nominal as worst. Neither raises an error, and case does not
        // matter.
        uint32_t mode = utStricmp(modeText.c_str(), "commercial") == 0   ? DB_MODE_COMMERCIAL
                        : utStricmp(modeText.c_str(), "industrial") == 0 ? DB_MODE_INDUSTRIAL
                        : utStricmp(modeText.c_str(), "military") == 0   ? DB_MODE_MILITARY
                                                                          : DB_MODE_CUSTOM;
        uint32_t corner = utStricmp(cornerText.c_str(), "best") == 0      ? DB_CORNER_BEST
                          : utStricmp(cornerText.c_str(), "nominal") == 0 ? DB_CORNER_NOMINAL
                                                                           : DB_CORNER_WORST;
        uint16_t grade = dbqGradeName(dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade"));
        // This leaves only the lambda, before anything is written, so KFactor keeps its old value.
        if (grade == db0Grade) return;
        // The corner picks the grade's Min, Nom or Max, and the same mode and corner give
        // temperature and voltage below, so all inputs of the K factor belong to one operating
        // point.
        double value = corner == DB_CORNER_BEST      ? (double)dbgGradeMin(grade)
                       : corner == DB_CORNER_NOMINAL ? (double)dbgGradeNom(grade)
                                                     : (double)dbgGradeMax(grade);
        double temp = dbgCornerTemp(mode, corner);
        double vcc = dbgCornerVcc(mode, corner, (int8_t)lowPower);
        double k = dbgKfactor(vcc, temp, value, lowPower);
        dbSetOptFloatVal(fwDelayModeler(), "KFactor", k);
    });
}

/* ---- net end types ---- */

void fwSetNetEndTypes(void)
{
    uint32_t nets = 0;
    // This walk only counts the nets, to give the progress bar its range before the real work
    // starts.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) nets++;
    hkProgressText("Checking type of nets in the design...");
    hkSetProgressRange(nets);
    hkSetProgressStep(5);
    hkSetProgressPos(0);
    /* the marks are released however the walk ends, an exit among them */
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *) {
        // Every net starts from 0, since the steps below OR bits into the stored value and would
        // otherwise carry over marks of an earlier call. Clock nets are marked next, before the
        // main walk, which has to recognise and skip them.
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) dbsNetEndType(net, 0);
        for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock; clock = dbnClock_(clock)) {
            uint32_t net = dboNetClock(clock);
            utAssertTrue(dbtNetExists(net));
            dbsNetEndType(net, FW_END_CLOCK);
        }
        uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
        uint32_t position = 0;
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
            hkSetProgressPos(++position);
            // Supply nets keep the 0 from the reset unless a clock marked them. Clock nets are
            // skipped so that FW_END_CLOCK stays their only bit.
            if (net == vcc || net == gnd || dbgNetEndType(net) == FW_END_CLOCK) continue;
            const char *name = dbSymText(dbgNetNameSym(net));
            if (strstr(name, "_dummyOutFF") != nullptr) utLogPrintf("net = %d, name = %s\n", (int)net, name);
            bool padIn, padOut, ff, ramRead, zebIn, zebOut, mulvane, blockOut, blockIn, ifIn, ifOut, hardIn, hardOut;
            dbGetNetEndFlags(net, &padIn, &padOut, &ff, &ramRead, &zebIn, &zebOut, &mulvane, &blockOut, &blockIn, &ifIn,
                             &ifOut, &hardIn, &hardOut);
            uint32_t word = 0;
            bool applied = false;
            auto store = [&](uint32_t bit) {
                word |= bit;
                dbsNetEndType(net, word);
                applied = true;
            };
            /* the block-port steps OR their own bit in: the word goes on from the net's value */
            auto serdes = [&] {
                dbSetSerdesNetEndType(net);
                word = dbgNetEndType(net);
                applied = true;
            };
            // A flip-flop net that also reaches an output pad is held back here; the output-pad
            // step at the end adds its flip-flop bit.
            if (ff && !padOut) store(FW_END_FLIP_FLOP);
            if (ramRead) store(FW_END_RAM_READ);
            if (zebIn) store(FW_END_ZEB_IN);
            if (zebOut) store(FW_END_ZEB_OUT);
            if (blockOut) serdes();
            if (blockIn) serdes();
            if (hardOut) store(FW_END_HARD_PAD_OUT);
            if (hardIn) store(FW_END_HARD_PAD_IN);
            if (mulvane) store(FW_END_MULVANE_OUT);
            if (ifIn) store(FW_END_ZEB_IF_IN);
            if (ifOut) store(FW_END_ZEB_IF_OUT);
            // Pad bits are given only to nets that none of the steps above marked. A net with RAM
            // read data that also drives an output pad ends as 0x10, without the 0x4 bit.
            if (applied) continue;
            uint32_t port = dbfNetPort(net);
            // The zone is read from the cell of the net's first port only, so the port must exist
            // before its cell is asked for.
            bool firmZone = dbIsUserFirmZeb() && port != db0Port && dbgNetConnectsFirm(net) &&
                            dbgCellBlankZone(dboCellPort(port)) != 0;
            uint32_t type = dbgNetEndType(net);
            if (padIn) {
                type |= FW_END_INPUT_PAD;
                if (firmZone) type |= FW_END_FIRM_INPUT;
                dbsNetEndType(net, type);
            }
            // The type goes on from the input-pad step, so a net with both kinds of pad gets 0x6.
            // A flip-flop net driving an output pad in the firm zone gets 0x4, 0x800 and 0x8,
            // together 0x80C.
            if (padOut) {
                type |= FW_END_OUTPUT_PAD;
                if (firmZone) type |= FW_END_FIRM_OUTPUT;
                if (ff) type |= FW_END_FLIP_FLOP;
                dbsNetEndType(net, type);
            }
        }
        hkProgressDone();
    });
}

void checkCurrPrePackNetlist(void)
{
    /* the characters the netlister must escape, kept before it runs */
    std::string illegal = dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVerilogChars");
    if (dbFragPrePackNetlist == db0Netlist) utExit("checkCurrPrePackNetlist: No netlist to compare");
    uint16_t fresh = (uint16_t)fnRunNetlister(0, 1, 1, 1, 0, 1);
    // The comparison is made only for a design without errors, but the ownership steps below run
    // either way.
    if (fwDesignClean()) fsCompareNetlists(dbFragPrePackNetlist, fresh, 20);
    uint32_t family = fwFamilyType();
    bool freshExists = fresh != db0Netlist && dbtNetlistExists(fresh);
    // Exactly one pre-pack netlist is meant to outlive this call. Family 7 deletes the old one and
    // keeps the new one in dbFragPrePackNetlist, or db0Netlist if none was made. The T3 family
    // deletes the new one and keeps the old. Any other family ends the program.
    if (family == 7) {
        if (dbtNetlistExists(dbFragPrePackNetlist)) dbdNetlist(dbFragPrePackNetlist);
        dbFragPrePackNetlist = freshExists ? fresh : db0Netlist;
    } else if (dbtPartIsT3Family(dbPart)) {
        if (freshExists) dbdNetlist(fresh);
    } else {
        utExit("checkCurrPrePackNetlist: unknown family type");
    }
}
