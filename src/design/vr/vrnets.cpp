/*
** vrnets.cpp -- the net checks (vrnets.h).
*/
#include "vr/vrnets.h"

#include <strings.h>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "vr/vrblocks.h"
#include "vr/vrclocknets.h"
#include "vr/vrddr.h"
#include "vr/vrdirections.h"
#include "vr/vrdrive.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

// Checks each net of the main block that has terminals for missing loads or drivers, clashing
// drivers, misuse of clock and hi-drive nets, high fanout and misplaced arrival or departure
// settings. vrCheckNets reads the fanout limits from the options, then hands net after net to
// vrCheckNet, which runs the separate checks. These judge a net by its driver and load counts (the
// vrgNet calls) and by walks over its terminals, and one finding does not stop the next check. Two
// counters filled during the walk decide the summary warnings after it.
uint32_t vrNumFirmZebNetsNoLoads = 0;
// The three limits count inputs per driver, not per net. These starting values hold until
// vrCheckNets replaces them with the verifier's options.
uint16_t vrMaxLogicFanout = 16;
uint16_t vrMaxBipadFanout = 16;
uint16_t vrMaxInpadFanout = 24;

/* Calls test with every suggested master port of every terminal of the net; true at the first it accepts. */
template <typename Test> static bool vrAnyNetMport(uint32_t net, Test test)
{
    // A terminal without a master terminal and a suggestion without a master port are passed over,
    // so test sees existing ports only. The walk stops at the first accepted port; a test that
    // must see them all has to return false throughout.
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            if (dbtMportExists(mport) && test(mport)) return true;
        }
    }
    return false;
}

bool vrNetOnZebPort(uint32_t net)
{
    return vrAnyNetMport(net, [](uint16_t mp) {
        uint32_t type = dbgMportType(mp);
        return type == VR_MP_ZEBINPUT || type == VR_MP_ZEBOUTPUT || type == VR_MP_ZEBBIPUT;
    });
}

bool vrNetOnSerdesPad(uint32_t net)
{
    return vrAnyNetMport(net, [](uint16_t mp) { return dbtIsSerdesPadMportType((int32_t)dbgMportType(mp)); });
}

bool vrNetOnMipsPad(uint32_t net)
{
    // Other parts get false without a walk, which lets vrCheckDrivesNothing ask this without
    // testing the part kind first.
    if (!dbtPartIsMips(dbPart)) return false;
    return vrAnyNetMport(net, [](uint16_t mp) { return dbtIsMipsPadMportType((int32_t)dbgMportType(mp)); });
}

bool vrNetOnZebClockBuffer(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = dbtGateExists(gate) ? dboCellGate(gate) : db0Cell;
        if (cell != db0Cell && strcasecmp(vrCellName(cell), "ZEB_GCLKBUF") == 0) return true;
    }
    return false;
}

bool vrNetDrivesF1(uint32_t net)
{
    return vrAnyNetMport(net, [](uint16_t mp) { return dbgMportType(mp) == VR_MP_LOGIC_F1; });
}

bool vrNetDrivesA2(uint32_t net)
{
    return vrAnyNetMport(net, [](uint16_t mp) { return dbgMportType(mp) == VR_MP_LOGIC_A2; });
}

bool vrNetDrivesGlobalClockBuffer(uint32_t net)
{
    bool buffer = false;
    uint32_t inputs = 0;
    // The test only gathers and returns false, so the walk reaches every port. The buffer as the
    // sole input (inputs 1) gives false; the buffer and one more input (inputs 2) give true.
    vrAnyNetMport(net, [&](uint16_t mp) {
        if (dbgMportDirection(mp) != 1) return false;
        inputs++;
        if (dbgMportType(mp) == VR_MP_HSCK_IC) buffer = true;
        return false;
    });
    return buffer && inputs > 1;
}

/* The cell of the gate of a driving terminal (direction 2); none for any other terminal. */
static uint16_t vrDriverCell(uint32_t term)
{
    // Without this test the gate of a load would pass for the driver. A result other than db0Cell
    // also shows that the terminal has a gate, so the callers use dboGateTerm without checking it
    // again.
    if (dbgTermDirection(term) != 2) return db0Cell;
    uint16_t gate = dboGateTerm(term);
    return dbtGateExists(gate) ? dboCellGate(gate) : db0Cell;
}

bool vrNetDrivenByPLLPad(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t cell = vrDriverCell(t);
        if (cell != db0Cell && dbtCellIsPLLClockPad(cell) && dbqPadGatePLLGate(dboGateTerm(t)) != db0Gate)
            return true;
    }
    return false;
}

bool vrNetDrivenByActivePLL(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t cell = vrDriverCell(t);
        if (cell == db0Cell) continue;
        uint32_t type = vrCellMcellType(cell);
        // A PLL2 counts in any use, a PLL only when vrPLLUse finds it on chip; otherwise the walk
        // goes on to the next driver.
        if (type == DB_MCELL_PLL2) return true;
        if (type == DB_MCELL_PLL && vrPLLUse(dboGateTerm(t)) == VR_PLL_ONCHIP) return true;
    }
    return false;
}

bool vrAutoBufferingOff(void)
{
    if (vrFamilyType() == 7) {
        // Family 7 goes by the optimizer alone: Level 2 with goal "Speed" means buffering is on
        // (false), while Level 1, another goal or a missing goal means off (true).
        const char *goal = dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Goal");
        return !(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Level") > 1 && goal && strcasecmp(goal, "Speed") == 0);
    }
    // Both settings are needed: an enabled auto buffer with t2Level 0 still counts as off.
    return !(dbqOptBoolVal(DB_TOOL_AUTO_BUFFER, "Enabled") && dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "t2Level") != 0);
}

/* A net of a firm block in a user design that the block keeps to itself. */
static bool vrNetIsInsideFirmZeb(uint32_t net)
{
    return dbIsUserFirmZeb() && dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net);
}

/* The net's hi-drive pads: its hi-drive input-pad outputs of the three kinds. */
static uint32_t vrNetHidrivePads(uint32_t net)
{
    return (uint32_t)vrgNetNumInpadINs(net) + vrgNetNumInpadIZs(net) + vrgNetNumInpadIQs(net);
}

static const char *const vrTextGclkNothing = "NFatal Error: Net .%s has a global clock buffer that drives nothing";
static const char *const vrTextNoInputs = "NWarning: Net .%s drives no inputs";

/* 1: a net without loads. */
static void vrCheckDrivesNothing(uint32_t net, const char *name)
{
    // Bidirectional terminals count as loads here, so a net that ends on one of them is not
    // reported.
    if (vrgNetNumIns(net) + vrgNetNumBidir(net) != 0 || !vrgNetHasNonPdPorts(net)) return;
    if (vrNetDrivenByPLLPad(net) || vrNetDrivenByActivePLL(net)) return;
    uint8_t clock = dbgNetClock(net);
    if (clock == VR_CLOCK_NETWORK) {
        // On the clock network the part kind decides the severity: a ZEB_GCLKBUF cell or a Mips
        // clock output terminal lowers the fatal error to a warning.
        if (dbtPartSupportsFirmZeb(dbPart)) {
            if (vrNetOnZebClockBuffer(net)) vrWarning("NWarning: Net %s connected to ZEB CLK drives nothing", name);
            else vrFatal(vrTextGclkNothing, name);
        } else if (dbtPartIsMips(dbPart)) {
            if (dbtNetHasMipsClkOutTerm(net))
                vrWarning("NWarning: Net .%s has a global clock buffer that drives nothing", name);
            else
                vrFatal(vrTextGclkNothing, name);
        } else {
            vrFatal(vrTextGclkNothing, name);
        }
    } else if (dbgPartType(dbPart) == 19) {
        // A net on a ZEB port gets no message: the chain ends in this branch and does not go on to
        // the firm ZEB case below.
        if (!vrNetOnZebPort(net)) vrWarning(vrTextNoInputs, name);
    } else if (vrFamilyType() == 1 && clock == VR_CLOCK_PAD) {
        vrFatal(vrTextGclkNothing, name);
    } else if (!vrNetOnMipsPad(net)) {
        if (vrNetIsInsideFirmZeb(net) || dbIsDesignFirmZeb()) {
            // Logged net by net but not counted as a warning. The counter makes vrCheckNets give
            // one warning for all of them, so the two statements belong together.
            vrLogOnly(vrTextNoInputs, name);
            vrNumFirmZebNetsNoLoads++;
        } else {
            vrWarning(vrTextNoInputs, name);
        }
    }
}

/* 2: a net without a driver; the first part kind that applies decides whether its pads excuse it. */
static void vrCheckHasDriver(uint32_t net, const char *name)
{
    if (vrgNetNumOuts(net) != 0 || !vrgNetHasNonPdPorts(net)) return;
    bool excused;
    if (dbtPartSupportsFirmZeb(dbPart)) excused = vrNetOnZebPort(net);
    else if (dbtPartIsSerdes(dbPart)) excused = vrNetOnSerdesPad(net);
    else if (dbtPartIsMips(dbPart)) excused = vrNetOnMipsPad(net);
    else excused = false;
    if (!excused) vrError("NError: Net .%s has no driver", name);
}

/* 4: every driver kind present must account for all of the net's drivers. */
static void vrCheckMixedDrivers(uint32_t net, const char *name)
{
    const uint16_t outs = vrgNetNumOuts(net);
    const uint16_t kinds[] = {vrgNetNumBipadOuts(net), vrgNetNumInpadIZs(net),   vrgNetNumInpadINs(net),
                              vrgNetNumClockICs(net),  vrgNetNumZebOuts(net),    vrgNetNumRamOuts(net),
                              vrgNetNumMulvaneOuts(net), vrgNetNumSerdesOuts(net), vrgNetNumMipsOuts(net)};
    // One ram and one ZEB output give outs 2 while each kind has 1, which is fatal. Two ram
    // outputs match outs and pass here; vrCheckDriverLimits reports those. Logic outputs are not
    // listed, but a logic output beside a ram output still shows, as the ram count 1 differs from
    // 2.
    for (uint16_t n : kinds)
        if (n != 0 && n != outs) {
            vrFatal("NFatal Error: Net .%s driven by multiple sources of different types", name);
            return;
        }
}

/* 5: the driver limits, each on its own. */
static void vrCheckDriverLimits(uint32_t net, const char *name)
{
    // Several I/O pads are an error, so the tools can still run, while the limits below are fatal.
    // Two logic outputs may share a net; the third is one too many.
    if (vrgNetNumBipadOuts(net) > 1) vrError("NError: Net .%s driven by multiple I/O pads", name);
    if (vrgNetNumLogicOuts(net) > 2) vrFatal("NFatal Error: Net .%s driven by more than two logic outputs", name);
    if (vrgNetNumZebOuts(net) > 1) vrFatal("NFatal Error: Net .%s driven by more than one ZEB output", name);
    if (vrgNetNumRamOuts(net) > 1) vrFatal("NFatal Error: Net .%s driven by more than one ram output", name);
    if (vrgNetNumMulvaneOuts(net) > 1)
        vrFatal("NFatal Error: Net .%s driven by more than one Mulvanex output", name);
    if (vrgNetNumSerdesOuts(net) > 1) vrFatal("NFatal Error: Net .%s driven by more than one Serdes output", name);
    if (vrgNetNumMipsOuts(net) > 1) vrFatal("NFatal Error: Net .%s driven by more than one mips output", name);
    // A clock driver must be the sole driver. Two of them pass vrCheckMixedDrivers as 2 of 2 and
    // are caught here because outs is not 1.
    if (vrgNetNumClockICs(net) != 0 && vrgNetNumOuts(net) != 1)
        vrFatal("NFatal Error: Clock net .%s has multiple drivers", name);
}

/* 6: what a clock pad or the clock network may drive. */
static void vrCheckClockLoads(uint32_t net, const char *name)
{
    // On a Serdes part the whole check, its notes included, is dropped once the optimizer has run.
    if (dbtPartIsSerdes(dbPart) && vrOptimizerHasRun()) return;
    bool family1 = vrFamilyType() == 1;
    uint8_t clock = dbgNetClock(net);
    if (clock == VR_CLOCK_PAD && vrgNetHasNonClk1Port(net)) {
        if (family1)
            vrFatal("NFatal Error: Net %s uses Dedicated clock pad to drive incompatible inputs. Dedicated clock net "
                    "can only drive clock inputs of the cells",
                    name);
        else
            vrFatal("NFatal Error: Net %s uses array clock pad to drive incompatible inputs. Clock nets can drive sets, "
                    "resets, and clocks of logic cell flip-flops only.  Use a CKTPAD to drive logic ",
                    name);
    } else if (clock == VR_CLOCK_NETWORK) {
        if (vrgNetHasNonClk2Port(net)) {
            if (family1)
                vrFatal("NFatal Error: Net %s uses global clock pad to drive incompatible inputs. Global clock can only "
                        "drive set/reset, clocks of flip-flops, the F1 and A2 input of the logic cell, read/write "
                        "clocks and read/write enable lines of the ram cell. ",
                        name);
            else
                vrFatal("NFatal Error: Net %s uses global clock pad to drive incompatible inputs. Global clock can only "
                        "drive set/reset, clocks of flip-flops, the F1 input of the logic cell, read/write clocks and "
                        "read/write enable lines of the ram cell. Use a CKTPAD to drive other logic/ram inputs.",
                        name);
        }
        // The notes come in addition to a fatal error above, not in its place. They mark logic
        // inputs that the global clock may drive: F1, and in family 1 also A2.
        if (vrNetDrivesF1(net)) vrNote("NNote: Net %s uses global clock to drive F1 logic input", name);
        if (family1 && vrNetDrivesA2(net)) vrNote("NNote: Net %s uses global clock to drive A2 logic input", name);
    }
}

/* 7: how many hi-drive pads may drive the net, and where they stand. */
static void vrCheckNetHidrivePads(uint32_t net, const char *name)
{
    uint32_t family = vrFamilyType();
    uint32_t pads = vrNetHidrivePads(net);
    // Family 1 is settled in the first branch and never reaches checkHiDrivePads. The second
    // branch asks for more than one pad, so a family 6 or T3 net with a single hi-drive pad falls
    // through to the last branch and has its pad checked there.
    if (family == 1) {
        if (pads > 1) vrFatal("NFatal Error: Net %s is driven by more than one IO control/hi-drive pad", name);
    } else if ((family == 6 || dbtPartIsT3Family(dbPart)) && pads > 1) {
        vrFatal("NFatal Error: Net %s is driven by more than one hi-drive pad in a Tarrox 2/3 device", name);
    } else if (pads > 0 || (vrgNetNumClockICs(net) != 0 && dbgNetClock(net) == VR_CLOCK_PAD) ||
               vrgNetNumOuts(net) > 1) {
        checkHiDrivePads(net, name);
    }
}

/*
** Fanout notes by driver kind: the count of drivers of the kind, the limit
** each may drive, and the two texts (with and without the clock-compatible
** inputs).
*/
struct vrFanoutRow {
    uint32_t drivers;
    uint16_t limit;
    // Takes the name, the input count and the clock-compatible count, in that order; shortText
    // takes the first two.
    const char *longText;
    const char *shortText;
};

/* 8 and 9: high fanout for the kind of driver, and few inputs on many hi-drive pads. */
static void vrCheckFanout(uint32_t net, const char *name)
{
    if (vrNetIsInsideFirmZeb(net)) return;
    uint8_t clock = dbgNetClock(net);
    uint32_t pads = vrNetHidrivePads(net);
    // On clock nets the ZEB count is set to 0, which drops its row from the loop below.
    uint32_t zebOuts = (clock != VR_CLOCK_NETWORK && clock != VR_CLOCK_PAD) ? vrgNetNumZebOuts(net) : 0;
    const vrFanoutRow rows[] = {
        {vrgNetNumLogicOuts(net), vrMaxLogicFanout,
         "NNote: Net .%s has high logic cell fanout of %u (%u are clock compatible inputs)",
         "NNote: Net .%s has high logic cell fanout of %u"},
        {vrgNetNumRamOuts(net), vrMaxLogicFanout,
         "NNote: Net .%s has high ram cell fanout of %u (%u are clock compatible inputs)",
         "NNote: Net .%s has high ram cell fanout of %u"},
        {zebOuts, vrMaxLogicFanout, "NNote: Net .%s has high ZEB fanout of %u (%u are clock compatible inputs)",
         "NNote: Net .%s has high ZEB fanout of %u"},
        {vrgNetNumBipadOuts(net), vrMaxBipadFanout,
         "NNote: Net .%s has high I/O pad fanout of %u (%u are clock compatible inputs)",
         "NNote: Net .%s has high I/O pad fanout of %u"},
        {pads, vrMaxInpadFanout, "NNote: Net .%s has high input pad fanout of %u (%u are clock compatible inputs)",
         "NNote: Net .%s has high input pad fanout of %u"},
    };
    unsigned ins = vrgNetNumIns(net), clockIns = vrgNetNumClockIns(net);
    for (const vrFanoutRow &r : rows) {
        // The allowance grows with the drivers: 2 logic outputs at limit 16 may feed 32 inputs,
        // and the 33rd brings the note. The clock-compatible inputs are held against the limit of
        // one driver, so 17 of them select the long text.
        if (r.drivers == 0 || (uint32_t)r.limit * r.drivers >= ins) continue;
        if (clockIns > r.limit) vrNote(r.longText, name, ins, clockIns);
        else vrNote(r.shortText, name, ins);
        // Counts rows, not nets: a net noted for two driver kinds adds 2. vrCheckNets only asks
        // whether the count is 0.
        vrNumHighFanoutNets++;
    }
    // The 24 is fixed and does not follow max_inpad_fanout. 3 pads with 20 inputs are an error; 2
    // pads, or 3 pads with 24 inputs, are not.
    if (pads > 2 && ins < 24) vrError("NError: Net .%s has fanout < 24, but > 2 drivers", name);
}

/* 11: hi-drive nets. */
static void vrCheckHidriveNet(uint32_t net, const char *name)
{
    if (dbgNetClock(net) != VR_CLOCK_HIDRIVE) return;
    uint32_t family = vrFamilyType();
    if (family == 1 && vrgNetNumOuts(net) > 1 && vrgNetNumInpadIQs(net) > 1)
        vrFatal("NFatal Error: High-drive net %s has multiple drivers", name);
    // A buffer that is the net's sole input is accepted, since vrNetDrivesGlobalClockBuffer asks
    // for a second input.
    if (family == 7 && vrNetDrivesGlobalClockBuffer(net))
        vrFatal("NFatal Error: High-drive net %s drives a global clock buffer", name);
}

void vrCheckArrivalDeparture(uint32_t net)
{
    // The net's first port alone is judged, and a net without ports is not checked even if it has
    // arrival or departure set.
    uint32_t port = dbfNetPort(net);
    if (port == db0Port) return;
    uint16_t mport = dboMportPort(port);
    uint32_t type = dbtMportExists(mport) ? dbgMportType(mport) : 0;
    const char *name = vrNetName(net);
    bool padInput = type == VR_MP_INPUT_IP || type == VR_MP_CLOCKB_IP || type == VR_MP_BIDIR_IP ||
                    type == VR_MP_CLOCK_IP || type == VR_MP_HWCLOCK_IP;
    // Each of the five pad input types may have arrival, but only the bidirectional one departure:
    // a net on VR_MP_INPUT_IP with both set gets just the departure warning.
    if (dbgNetUseArrival(net) && !padInput) vrWarning("NWarning: Net .%s should not have arrival set.", name);
    if (dbgNetUseDeparture(net) && type != VR_MP_BIDIR_IP)
        vrWarning("NWarning: Net .%s should not have departure set.", name);
}

// The order of the calls is the order of a net's messages in the log; none of the checks hands a
// result back.
void vrCheckNet(uint32_t net)
{
    const char *name = vrNetName(net);
    vrCheckDrivesNothing(net, name);
    vrCheckHasDriver(net, name);
    if (vrgNetHasPdPorts(net) && vrgNetHasNonPdPorts(net))
        vrFatal("NFatal Error: The same net name (%s) cannot be used both inside and outside the chip.", name);
    vrCheckMixedDrivers(net, name);
    vrCheckDriverLimits(net, name);
    vrCheckClockLoads(net, name);
    vrCheckNetHidrivePads(net, name);
    vrCheckFanout(net, name);
    vrCheckDrivers(net);
    vrCheckHidriveNet(net, name);
    uint8_t clock = dbgNetClock(net);
    if (clock == 4 || clock == 5) vrNote("NNote: Net .%s will have a global clock buffer inserted", name);
    vrCheckArrivalDeparture(net);
}

void vrCheckNets(void)
{
    vrNumFirmZebNetsNoLoads = 0;
    // The limits must be read before the first net is checked. The cast keeps the low 16 bits, so
    // option values have to lie within 0 to 65535.
    vrMaxLogicFanout = (uint16_t)dbqOptIntVal(DB_TOOL_VERIFIER, "max_logic_fanout");
    vrMaxBipadFanout = (uint16_t)dbqOptIntVal(DB_TOOL_VERIFIER, "max_bipad_fanout");
    vrMaxInpadFanout = (uint16_t)dbqOptIntVal(DB_TOOL_VERIFIER, "max_inpad_fanout");
    // A net without terminals is skipped entirely, so it is not reported as lacking loads or a
    // driver.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (dbfNetTerm(net) != db0Term) vrCheckNet(net);
    if (vrNumFirmZebNetsNoLoads != 0)
        vrWarning("NWarning: %d ZEB net(s) drives no inputs. Please see .trb file for details.",
                  (int)vrNumFirmZebNetsNoLoads);
    // Has to follow the walk, which fills the counter. With auto-buffering on, the single fanout
    // notes stand without this warning.
    if (vrNumHighFanoutNets != 0 && vrAutoBufferingOff())
        vrWarning("NWarning: Some nets have high-fanout. Auto-buffering should be enabled (currently disabled).");
}
