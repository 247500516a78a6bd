/*
** tm.cpp -- the technology-mapper driver, its undo and its install into
** the optimizer's flow slots (tm.h).
*/
#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "dd/ddexits.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "l1/l1.h"
#include "l1/l1speed.h"
#include "lr/lrdrive.h"
#include "lr/lrmapslots.h"
#include "pk/pk.h"
#include "tm/tm.h"
#include "wt/wtbuild.h"
#include "wt/wtsteps.h"
#include "wt/wtutil.h"
#include "wt/wtvrix.h"

#define TM_FILE "tm/tm"
// Stored as the logic optimizer's tool version once a mapping is written back; tmRestore puts it
// to 0.
#define TM_VERSION 9400

bool tmProgress(uint16_t percent)
{
    hkSetProgressPos(percent);
    bool cancel = hkCheckAbort();
    // Both marks are needed: utAbortFlag is what tmTechMap tests before the write-back, and
    // wtAbort tells the mapping library.
    if (cancel) {
        utAbortFlag = 1;
        wtAbort();
    }
    return cancel;
}

// The result can be dropped, because tmProgress has already recorded a cancel in utAbortFlag.
static void tmProgressCallback(uint16_t percent) { tmProgress(percent); }

static void tmSetVersion(uint16_t version)
{
    // 0xFFFF means that there is no such tool, and the version is then not stored.
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    if (tool != 0xFFFFu) dbsToolVersion(tool, version);
}

/* The design's package name, "" when it names none. */
static std::string tmPackageName(void)
{
    uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
    return pack != db0Pack && dbtPackExists(pack) ? dbSymText(dbgPackNameSym(pack)) : "";
}

static std::string tmPartName(void)
{
    return dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
}

/* Marks about one used gate in four don't-touch, the same ones each run. */
static void tmMarkRandomDontTouch(void)
{
    utSeedRandom(42);
    for (uint16_t gate = dbfUsedGate(); gate != db0Gate; gate = dbnUsedGate(gate))
        if ((utRandom() & 3u) == 0) dbsGateDontTouch(gate, 1);
}

void tmTechMap(void)
{
    utStatus("Technology Mapper begin...");
    /* the mapper's own checks refuse the design, they never end the
       program, also where the mapper is called outside the optimizer's flow */
    utExitsAsErrors guard;
    /* a design whose cells are filled is refused as it stands: the write-back
       would meet a cell's port on a net, and undoing it would take the
       design's own placement away */
    if (!utProtect(TM_FILE, (uint16_t)__LINE__, [] { lrCheckCellsNotFilled(); })) {
        utAbortFlag = 1;
        utStatus("Error during tech mapping");
        return;
    }
    // An error raised in this block makes utProtect return false and skips the rest of it,
    // including the wtEnd at its end.
    bool ran = utProtect(TM_FILE, (uint16_t)__LINE__, [] {
        int32_t debug = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Debug");
        if (debug & 256) tmMarkRandomDontTouch();
        uint16_t netlist = dbFragPrePackNetlist;
        if (netlist == db0Netlist || !dbtNetlistExists(netlist)) utError("tmTechMap: no pre-packing fragment netlist");
        std::string part = tmPartName(), package = tmPackageName();
        wtInit(part.c_str(), package.c_str(), "Halvorn Corporation", netlist);
        wtDebugFlags = (uint16_t)debug;
        std::string goal = dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Goal");
        utLogDebug("Goal = %s", goal.c_str());
        wtDelayDriven = false;
        std::string mode = dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Mode");
        utLogDebug("Mode = %s", mode.c_str());
        std::string logFile = dbqOptStringVal(DB_TOOL_SYSTEM, "Logfile");
        wtSetLogFile(logFile.c_str());
        wtSetProgressCallback(tmProgressCallback);
        // An abort may be pending already; nothing is then built or mapped, but wtEnd still runs.
        if (!utAbortFlag) {
            utStatus("Initializing technology Mapper...");
            // tmBuildLogic goes first: it creates the net symbols that tmBuildFFsAndPads looks up
            // by name.
            tmBuildLogic(netlist);
            tmBuildFFsAndPads(netlist);
            hkSetProgressRange(100);
            hkSetProgressStep(1);
            utStatus("Technology mapping in progress...");
            wtTechMap();
        }
        // Tested again because tmProgressCallback can set the flag during wtTechMap; an aborted
        // run writes nothing back and leaves the tool version as it was.
        if (!utAbortFlag) {
            if (debug & 4) wtWriteVrix("test.vrz");
            tmWriteBack();
            tmSetVersion(TM_VERSION);
            utStatus("Technology Mapper complete");
        } else {
            utStatus("Technology Mapper aborted!");
        }
        wtEnd();
    });
    if (!ran) {
        // The failed block did not get through its own wtEnd. This call is also reached when the
        // error came before wtInit, as with a missing netlist.
        wtEnd();
        utAbortFlag = 1;
        utStatus("Error during tech mapping");
    }
}

// Undoes the placement in order: cell ports and gates first, then nets, then blocks and block
// ports. Where a loop removes the element it stands on, the list is copied or the next link read
// beforehand, since the removal would break the walk.
void tmRestore(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; dbtCellExists(cell); cell = dbnCell_(cell)) {
        // Each port falls back to the net its master port names, which drops a mapped signal from
        // it.
        for (uint32_t port = dbfCellPort(cell); dbtPortExists(port); port = dbnCellPort(port))
            dbsPortoNet(port, dboUNetMport(dboMportPort(port)));
        std::vector<uint16_t> loose;
        // Gates not marked fixed leave the cell; fixed ones keep their place.
        for (uint16_t gate = dbfCellGate(cell); dbtGateExists(gate); gate = dbnCellGate(gate))
            if (!dbgGateFixed(gate)) loose.push_back(gate);
        for (uint16_t gate : loose) dbrCellGate(cell, gate);
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    uint32_t next = db0Net;
    for (uint32_t net = dbMainBlock.NetFirst; dbtNetExists(net); net = next) {
        next = dbnNet_(net);
        // The constant nets keep their ports, among them those the cell loop has just tied back to
        // them.
        if (net == vcc || net == gnd) continue;
        while (dbtPortExists(dbfNetPort(net))) dbrNetPort(net, dbfNetPort(net));
        // A net that still has a term survives with its ports removed; one without terms is freed.
        if (!dbtTermExists(dbfNetTerm(net))) {
            /* the block ports leave the net before it goes */
            while (dbtBortExists(dbfNetBort(net))) dbrNetBort(net, dbfNetBort(net));
            dbFreeNet(net);
        }
    }
    std::vector<uint16_t> blocks;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) blocks.push_back(b);
    for (uint16_t b : blocks) dbdBlock(b);
    std::vector<uint32_t> borts;
    for (uint32_t b = dbMainBlock.BortFirst; dbtBortExists(b); b = dbnBort_(b)) borts.push_back(b);
    for (uint32_t b : borts) dbdBort(b);
    tmSetVersion(0);
}

void tmInstallMapper(void)
{
    lrMapperSlots.tmTechMap = tmTechMap;
    lrMapperSlots.tmRestore = tmRestore;
    lrMapperSlots.l1Reoptimize = l1Reoptimize;
    lrMapperSlots.pkMain = pkMain;
    lrMapperSlots.pkRestore = pkRestore;
    l1InstallSpeedPass();
}
