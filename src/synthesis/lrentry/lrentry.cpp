/*
** lrentry.cpp -- the logic optimizer's run entries (the signatures of
** dmlr/dmlr.h), in place of the programmer's stand-ins.
**
** lrInit starts a run: the record store, the converter, the current hash
** key, the net lookup table, the constant nets with their symbols, the
** placement grid (the logic cell at each column and row), the buffering
** values (lrSetBufferingValues), the net-name buffer and the debug mask
** (ini section
** "logic optimizer", key "DebugMask", default 0).  The constant nets stand
** on the design's GND and VCC nets and are entered in the net lookup; with
** no design loaded they have no chip-database net.  lrBuilBlocksFromGates
** makes the network of the design's gates.  lrClose releases all of it and
** leaves the store unstarted.
*/
#include "dmlr/dmlr.h"
#include "lrentry/lrentry.h"

#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "eu/eutools.h"
#include "lr/lrconv.h"
#include "lr/lrdrive.h"
#include "lr/lrbuild.h"
#include "lr/lrhtbl.h"
#include "lr/lrinsbuf.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"
#include "lr/lrusage.h"

#define LR_INI_SECTION "logic optimizer" /* ini section of the optimizer's settings */
#define LR_INI_DEBUG_MASK "DebugMask"   /* key of the debug mask */
#define LR_NAME_BUF_START 256           /* net-name buffer size at the start */
/* A constant net with its symbol, on the chip-database net when there is
   one (entered in the net lookup). */
static uint32_t lrNewConstantNet(uint32_t dbNet, uint32_t *sym)
{
    uint32_t net = lrNewNet(dbNet, lr0Net, LR_SUFFIX_NONE);
    *sym = lrNewSym(net);
    if (dbNet != db0Net) lrInsertNetLookup(net);
    return net;
}

void lrInit(void)
{
    lrStartRecords();
    /* symbols are numbered afresh for each run: the simplifier orders by
       their numbers, so a run's result does not depend on the runs before */
    lrSymCounter = 0;
    lrForgetUsages();
    lrForgetPortEqus();
    lrForgetMinimized();
    lrInitConv();
    lrStartHashKey();
    lrDebugMask = (uint32_t)utIniGetInt(LR_INI_SECTION, LR_INI_DEBUG_MASK, 0);
    lrNetLookup = lrNewHtbl();
    bool design = dbtDesignExists(dbDesign);
    lrGndNet = lrNewConstantNet(design ? dbgDesignNetGnd(dbDesign) : db0Net, &lrZeroSym);
    lrVccNet = lrNewConstantNet(design ? dbgDesignNetVcc(dbDesign) : db0Net, &lrOneSym);
    lrBuildGrid();
    lrSetBufferingValues();
    lrNameBuf.assign(LR_NAME_BUF_START, '\0');
}

void lrClose(void)
{
    lrFreeAll();
    lrForgetUsages();
    lrForgetPortEqus();
    lrForgetMinimized();
    lrCloseConv();
    lrFreeHashKey();
    lrGndNet = lr0Net;
    lrVccNet = lr0Net;
    lrZeroSym = lr0Sym;
    lrOneSym = lr0Sym;
    lrNetLookup = lr0Htbl;
    lrDebugMask = 0;
    std::vector<uint16_t>().swap(lrGrid);
    lrGridLastRow = 0;
    lrGridLastCol = 0;
    lrClearBufferingValues();
    std::vector<char>().swap(lrNameBuf);
}

/* A net per chip-database net (the design's GND and VCC nets are the
   constant nets), then a block per used gate in gate-list order. */
void lrBuilBlocksFromGates(int)
{
    for (uint32_t dbNet = dbMainBlock.NetFirst; dbNet != db0Net; dbNet = dbnNet_(dbNet))
        if (!lrtNetExists(lrqNetDbNet(dbNet))) lrBuildNetFromDbNet(dbNet);
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate))
        if (dbgGateUsed(gate)) lrBuildBlockFromGate(gate);
}

/* Every net gets the equation of its first driver (flag: flattened, the
   block's own fragment outputs not taken as literals). */
void lrBuildNetEqus(int flag)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrResetNetEqu(net, flag != 0);
}

void lrInstallOptimizer(void) { euOptimizeFn = lrOptimize; }
