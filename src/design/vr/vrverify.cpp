/*
** vrverify.cpp -- the verifier run (vrverify.h).
*/
#include "vr/vrverify.h"

#include <exception>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "vr/vrblocks.h"
#include "vr/vrbuffers.h"
#include "vr/vrclocknets.h"
#include "vr/vrclocksel.h"
#include "vr/vrddr.h"
#include "vr/vrdirections.h"
#include "vr/vrdrive.h"
#include "vr/vrgates.h"
#include "vr/vrgclkbuf.h"
#include "vr/vrhwclock.h"
#include "vr/vrinterface.h"
#include "vr/vriocontrol.h"
#include "vr/vriostandards.h"
#include "vr/vrmessage.h"
#include "vr/vrnets.h"
#include "vr/vrpads.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"
#include "vr/vrutilization.h"

/* No pending speed grade (the loader's value for none). */

void vrBeginProgress(void)
{
    hkProgressText("Verifying design...");
    hkSetProgressRange(VR_PROGRESS_RANGE);
    hkSetProgressPos(0);
}

void vrEndProgress(void)
{
    hkSetProgressPos(VR_PROGRESS_RANGE);
    hkProgressDone();
}

void vrCheckSpeedGrade(void)
{
    if (fwRequestedSpeedGrade == FW_NO_SPEED_GRADE || dcBuildingTechFile) return;
    vrNote("NNote: Speed Grade '%s' not available for this part. Defaulting to Speed Grade '%s'",
           dbSymText(fwRequestedSpeedGrade), dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade"));
    fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
}

/* The tool of the type has run on the design (its Version above 0). */
static bool vrToolHasRun(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return dbtToolExists(tool) && dbgToolVersion(tool) > 0;
}

/*
** An error of the utility layer raised inside a step unwinds through the
** run to the caller's frame without a verdict; on its way out the progress
** display is closed and the Verifier module stopped, so that neither is
** left behind for the next run.
*/
struct vrRunGuard {
    int uncaught = std::uncaught_exceptions();
    ~vrRunGuard()
    {
        if (std::uncaught_exceptions() > uncaught) {
            vrEndProgress();
            vrStopRecords();
        }
    }
};

/*
** Pad assignment and the family's transforms before placement; nothing of
** it while device data is being built.
*/
static void vrPrepareDesign(void)
{
    bool serdesOptimized = dbtPartIsSerdes(dbPart) && vrOptimizerHasRun();
    if (serdesOptimized) utLogMessage("Skip re-assign pins for serdes chip file \n");
    else reassignPins();
    if (vrFamilyType() == 1) {
        if (serdesOptimized) {
            utLogMessage("Skip re-check clock Selets for serdes chip file \n");
            utLogMessage("Skip Make DClock for serdes chip file \n");
        } else {
            if (!vrOptimizerHasRun()) vrAddDummyFlipFlopNets();
            vrSetClockSelects();
            vrFixHwClockSelects();
        }
        vrTieUnusedClockTerms();
        vrFixIOControlNets();
        vrCheckIOStandards(false);
    }
    if (!vrToolHasRun(DB_TOOL_PLACER)) vrMarkClockBufferNets();
}

/* Steps 12 to 24: everything after the data build of a run not cancelled. */
static void vrRunChecks(bool show)
{
    if (!vrOptimizerHasRun() && dbqOptBoolVal(DB_TOOL_VERIFIER, "Strip")) vrStripUnusedGates();
    if (!dcBuildingTechFile) vrPrepareDesign();
    hkSetProgressPos(VR_PROGRESS_PADS);

    vrCheckGateTypes();
    hkSetProgressPos(VR_PROGRESS_TYPES);

    if (dbMainBlock.GateFirst == db0Gate) {
        if (!dcBuildingTechFile) vrFatal("IFatal Error: The design has no gates!");
    } else {
        vrConvertClockbPads();
        if (!vrCheckGates()) vrFatal("IFatal Error: The design does not use any gate!");
    }
    vrCheckExternalPads();
    checkUtilization();
    hkSetProgressPos(VR_PROGRESS_GATES);

    if (vrFamilyType() == 7) checkAtvgTestPads();
    vrCheckNets();
    vrCheckZebPadNets();
    vrCheckZebInterfaceNets();
    vrReportClockPadOverflow();
    vrCheckFixedFlipFlops();
    vrCheckAsyncReadRams();
    if ((dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)) && !dcBuildingTechFile && !vrInterfaceBuffered()) {
        vrBuildInterfaceGateTypes();
        vrInsertInterfaceGates();
    }

    hkSetProgressPos(VR_PROGRESS_NETS);
    vrSetNetDirections();
    dbFixBlocksOfFixedGates();
    hkSetProgressPos(VR_PROGRESS_FIXED);

    utStatus("Verifier complete");
    vrReportVerdict(show);
    vrMarkVerified();
}

int vrVerify(bool show)
{
    vrResetCounters();
    utStatus("Verifier begin...");
    vrBeginProgress();
    vrRunGuard guard;
    vrBeginMessages();
    vrCheckSpeedGrade();

    if (!checkTerms()) {
        /* A design whose records are inconsistent is checked no further.  Its
           verifier tool Version is cleared as after any fatal error, so that
           the steps that follow the verifier leave it alone, and the progress
           display is closed. */
        vrFatal("NFatal Error: The design does not pass the database check!");
        uint16_t verifier = dbqToolOfType(DB_TOOL_VERIFIER);
        if (dbtToolExists(verifier)) dbsToolVersion(verifier, 0);
        vrEndProgress();
        return 1;
    }

    vrRemoveBuffers();
    vrRemoveConstFFs();
    vrFixGlobalClockBuffers();
    vrInsertRequestedGclkBuffers();
    if (dbtPartIsSerdes(dbPart)) {
        vrMarkSerdesClockNets();
        vrInsertFlaggedGclkBuffers();
        vrCheckClockNetworkCount();
        vrInsertSerdesGclkBuffers();
    }
    vrBuildData();
    hkSetProgressPos(VR_PROGRESS_BUILT);

    if (!utAbortFlag) vrRunChecks(show);

    vrEndProgress();
    vrStopRecords();
    vrMarkErrors();
    if (vrFamilyType() == 7 && dbgDesignDisableATVG(dbDesign) == 1 && vrNumError == 0 && vrNumFatal == 0 &&
        dbqOptBoolVal(DB_TOOL_ATVG, "ForceRun")) {
        dbsDesignDisableATVG(dbDesign, 0);
        utWarning("Forcing ATVG enabled");
    }
    return vrRunResult();
}
