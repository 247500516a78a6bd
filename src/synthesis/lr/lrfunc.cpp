/*
** lrfunc.cpp -- the functional check and the walks of its duplicated-net
** pairs (lrfunc.h).
*/
#include "lr/lrfunc.h"

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrbuild.h"
#include "lr/lrcollapse.h"
#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

/* ------------------------------------------------------------ pairs */

void lrBuildNetDnps(void)
{
    for (uint32_t pair = dbMainBlock.DNPFirst; dbtDNPExists(pair); pair = dbnDNP_(pair)) {
        uint32_t dnp = lrCreateDNP();
        lrsDNPOrigNet(dnp, lrqNetDbNet(dbgDNPOrigNet(pair)));
        lrsDNPCopyNet(dnp, lrqNetDbNet(dbgDNPCopyNet(pair)));
    }
}

bool lrtNetIsDnpOrig(uint32_t net)
{
    for (uint32_t dnp = lrPT_.DNPFirst; lrtDNPExists(dnp); dnp = lrnDNP_(dnp))
        if (lrgDNPOrigNet(dnp) == net) return true;
    return false;
}

bool lrtNetIsDnpCopy(uint32_t net)
{
    for (uint32_t dnp = lrPT_.DNPFirst; lrtDNPExists(dnp); dnp = lrnDNP_(dnp))
        if (lrgDNPCopyNet(dnp) == net) return true;
    return false;
}

/* ------------------------------------------------------------ flip-flops */

static bool lrtOnConstantNet(uint32_t port)
{
    uint32_t net = lroNetPort(port);
    return !lrtNetExists(net) || net == lrGndNet || net == lrVccNet;
}

/* The clock port type is absent, on no net or on a constant net. */
static bool lrtClockUnused(uint32_t block, uint32_t clockType)
{
    uint32_t clock = lrqPortBlockType(block, clockType);
    return !lrtPortExists(clock) || lrtOnConstantNet(clock);
}

bool isOutOfFfWithUClockOrlo(uint32_t net)
{
    uint32_t driver = lrfNetOutPort(net);
    if (lrgPortType(driver) == LR_PT_Q2Z) return true;
    if (lrgPortType(driver) != LR_PT_QZ) return false;
    uint32_t block = lroBlockOutPort(driver);
    uint32_t select = lrqPortBlockType(block, LR_PT_CLKSEL);
    uint32_t selectNet = db0Net;
    if (lrtPortExists(select)) {
        if (lrtNetExists(lroNetPort(select))) selectNet = lrgNetDbNet(lroNetPort(select));
    } else {
        uint16_t mport = dbIndexedMports != nullptr ? dbIndexedMports[LR_PT_CLKSEL] : db0Mport;
        if (dbtMportExists(mport)) selectNet = dboUNetMport(mport);
    }
    uint32_t clockType;
    if (dbtNetExists(selectNet) && selectNet == dbqUNetSelectMportType(LR_PT_QC)) clockType = LR_PT_QC;
    else if (dbtNetExists(selectNet) && selectNet == dbqUNetSelectMportType(LR_PT_DCLK)) clockType = LR_PT_DCLK;
    else utExit("lr: isOutOfFfWithUClockOrlo: clock select line not tieHi or tieLo");
    return lrtClockUnused(block, clockType);
}

bool lrtOutOfFfWithUClock(uint32_t net)
{
    uint32_t driver = lrfNetOutPort(net);
    if (!lrtPortExists(driver)) return false;
    if (dbgCurrentPartValue(dbgPartFamilyType) == 1) return isOutOfFfWithUClockOrlo(net);
    if (lrgPortType(driver) != LR_PT_QZ) return false;
    return lrtClockUnused(lroBlockOutPort(driver), LR_PT_QC);
}

static bool lrtFfOutputType(uint32_t type)
{
    switch (type) {
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_BIDIR_IQQ:
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_BIDIR_OQQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ: return true;
    default: return false;
    }
}

bool lrtNetDrivenByFf(uint32_t net)
{
    if (!lrtNetExists(net)) return false;
    uint32_t dbNet = lrgNetDbNet(net);
    if (!dbtNetExists(dbNet)) return false;
    for (uint32_t term = dbfNetTerm(dbNet); dbtTermExists(term); term = dbnNetTerm(term))
        for (uint32_t sugg = dbfMtermSugg(dboMtermTerm(term)); dbtSuggExists(sugg); sugg = dbnMtermSugg(sugg))
            if (lrtFfOutputType(dbgMportType(dboMportSugg(sugg)))) return true;
    return false;
}

/* ------------------------------------------------------------ expansion */

uint32_t lrExpandEquThrough(uint32_t equ, bool ref, bool (*expandVisible)(uint32_t net))
{
    uint32_t result = lrCopyEqu(equ);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t net = lroNetSym(lroSymLit(lit));
        if (!lrtNetExists(net) || lrtNetDrivenByFf(net)) continue;
        uint32_t f = ref ? lrfNetOriginalEqu(net) : lrfNetEqu(net);
        uint16_t flags = lrgNetFlags(net);
        if ((flags & LR_NF_VISIBLE) && !expandVisible(net)) continue;
        if ((flags & LR_NF_EXPANDING) || !lrtEquExists(f)) continue;
        lrsNetFlags(net, (uint16_t)(flags | LR_NF_EXPANDING));
        uint32_t sub = lrExpandEquThrough(f, ref, expandVisible);
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NF_EXPANDING));
        uint32_t expanded = lrExpandEqu(result, sub);
        lrDestroyEqu(result);
        lrDestroyEqu(sub);
        result = expanded;
    }
    return result;
}

/* A visible net the check expands: one of the DNP records. */
static bool lrtDnpNet(uint32_t net) { return lrtNetIsDnpOrig(net) || lrtNetIsDnpCopy(net); }

uint32_t lrExpandNetEqu(uint32_t equ, bool ref) { return lrExpandEquThrough(equ, ref, lrtDnpNet); }

/* ------------------------------------------------------------ the check */

void checkPorts(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
            if (lroNetInPort(p) != net) utExit("lr: checkPorts: bad input port");
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
            if (lroNetOutPort(p) != net) utExit("lr: checkPorts: bad output port");
    }
}

static void lrReportFunctionDifference(uint32_t net)
{
    if (lrDebugMask != 0) utWarning("checkNet: incorrect function implemented on net %s", lrGetNetName(net));
    else utError("lr: checkNet: incorrect function implemented on net %s", lrGetNetName(net));
}

void checkNet(uint32_t net)
{
    if (lrtOutOfFfWithUClock(net)) return;
    if (!lrtEquExists(lrfNetOriginalEqu(net))) {
        /* the gates gave the net no function that the new one could match */
        lrReportFunctionDifference(net);
        return;
    }
    uint32_t o = lrExpandNetEqu(lrfNetOriginalEqu(net), true);
    uint32_t expanded = lrExpandNetEqu(lrfNetEqu(net), false);
    uint32_t carried = lrApplyNetInversions(expanded);
    lrDestroyEqu(expanded);
    uint32_t n = lrAlignLiteralPhases(o, carried);
    lrDestroyEqu(carried);
    if (lrCompareEqus(o, n) != 0 && !lrtNetEquUnchanged(net)) {
        utLogDebug("Old expanded equ:");
        lrDumpEqu(o);
        utLogPrintf("New expanded equ:\n");
        lrDumpEqu(n);
        utLogPrintf("Old expanded equ:\n");
        lrWriteEqu(o);
        utLogPrintf("New expanded equ net %d:\n", (int)net);
        lrWriteEqu(n);
        if (lrDebugMask & LR_DEBUG_NON_EXPANDED) {
            utLogPrintf("Old non-expanded equ:\n");
            lrWriteEqu(lrfNetOriginalEqu(net));
            utLogPrintf("New non-expanded equ:\n");
            lrWriteEqu(lrfNetEqu(net));
        }
        lrReportFunctionDifference(net);
    }
    lrDestroyEqu(o);
    lrDestroyEqu(n);
}

/* A visible net: its chip-database net has a terminal and a block port. */
static bool lrtDbNetVisible(uint32_t dbNet)
{
    return dbtNetExists(dbNet) && dbtTermExists(dbfNetTerm(dbNet)) && dbtBortExists(dbfNetBort(dbNet));
}

/* On family 7 the cell's O mux is switched by the cell's A and F gates
   and its N mux by the F gate, whatever selects a block puts on its own
   ports: a block holding the O (N) mux whose cell has that gate in another
   block reads that block's gate, which its equations do not show.  Such a
   mux's output is a function difference. */
static void lrCheckSharedMuxSelects(void)
{
    if (dbgCurrentFamilyType() != KX_TARROX_1) return;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint16_t usage = dbgBlockUsage(b), cell = dboCellBlock(b);
        if (!(usage & (LR_O | LR_N)) || !dbtCellExists(cell)) continue;
        uint16_t others = 0;
        for (uint16_t o = dbfCellBlock(cell); dbtBlockExists(o); o = dbnCellBlock(o))
            if (o != b) others |= dbgBlockUsage(o);
        uint16_t gates = 0;
        if (usage & LR_O) gates |= LR_A | LR_F;
        if (usage & LR_N) gates |= LR_F;
        if (!(others & gates & ~usage)) continue;
        for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
            uint32_t type = dbgMportType(dboMportBort(p));
            uint32_t net = dboNetBort(p);
            if ((type != LR_PT_OZ && type != LR_PT_NZ && type != LR_PT_QZ) || !dbtNetExists(net)) continue;
            const char *name = dbgNetNameSym(net) != db0Sym ? dbSymText(dbgNetNameSym(net)) : "";
            if (lrDebugMask != 0) utWarning("checkNet: incorrect function implemented on net %s", name);
            else utError("lr: checkNet: incorrect function implemented on net %s", name);
        }
    }
}

/* The ports of no block kept on one of a net's port lists (first and the
   list's links given), in their order; the others leave it as a removal
   leaves them (no next, no net).  The new first is given back. */
static uint32_t lrKeepBlocklessPorts(uint32_t first, uint32_t *link)
{
    uint32_t head = lr0Port, tail = lr0Port, steps = 0;
    for (uint32_t p = first, next; p != lr0Port; p = next) {
        if (!lrtPortExists(p) || steps++ >= lrPT_.PortUsed) utError("DBM0260: Corrupt record list of %s", lrClassPort.name);
        next = link[p];
        if (lrtBlockExists(lroBlockInPort(p))) {
            link[p] = lr0Port;
            lrPort_oNet[p] = lr0Net;
            continue;
        }
        if (tail == lr0Port) head = p;
        else link[tail] = p;
        tail = p;
    }
    if (tail != lr0Port) link[tail] = lr0Port;
    return head;
}

/* Every port of a block off its net's load and driver lists in one walk of
   the nets, before all blocks are destroyed: each port's destroy would
   otherwise find it by a walk from its list's head, and a constant net's
   loads are a good share of all ports.  The lists end as those removals
   leave them. */
static void lrDropBlockPortsFromNets(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        lrNet_fInPort[net] = lrKeepBlocklessPorts(lrNet_fInPort[net], lrPort_nNetInPort);
        lrNet_fOutPort[net] = lrKeepBlocklessPorts(lrNet_fOutPort[net], lrPort_nNetOutPort);
    }
}

void lrCheckFunction(void)
{
    lrCheckSharedMuxSelects();
    lrInit();
    lrBuilBlocksFromGates(1);
    /* the pairs name nets of the network, so they are taken once its nets exist */
    lrBuildNetDnps();
    checkPorts();
    lrBuildNetEqus(0);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint32_t equ = lrfNetEqu(net);
        if (!lrtEquExists(equ)) continue;
        lrRemoveNetEqu(net, equ);
        lrInsertNetOriginalEqu(net, equ);
    }
    lrDropBlockPortsFromNets();
    while (lrtBlockExists(lrPT_.BlockFirst)) lrDestroyBlock(lrPT_.BlockFirst);
    lrBuildFromDbBlocks();
    checkPorts();
    lrBuildNetEqus(0);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint16_t flags = (uint16_t)(lrgNetFlags(net) & ~(LR_NF_EXPANDING | LR_NF_VISIBLE));
        uint32_t dbNet = lrgNetDbNet(net);
        if (dbtNetExists(dbNet)) {
            if (dbgNetInverted(dbNet)) flags |= 0x08;
            else flags &= (uint16_t)~0x08u;
            if (lrtDbNetVisible(dbNet)) flags |= LR_NF_VISIBLE;
        }
        lrsNetFlags(net, flags);
    }
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (!lrtDbNetVisible(lrgNetDbNet(net))) continue;
        if (lrtEquExists(lrfNetEqu(net))) checkNet(net);
        /* the gates drove the net and the blocks that read it now find no driver */
        else if (lrtEquExists(lrfNetOriginalEqu(net)) && !lrtPortExists(lrfNetOutPort(net)) &&
                 lrtPortExists(lrfNetInPort(net)))
            lrReportFunctionDifference(net);
    }
    lrClose();
}
