/*
** lradnl.cpp -- the network's mirror in the timing analysis (lradnl.h).
*/
#include "lr/lradnl.h"

#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/adslack.h"
#include "db/dbmports.h"
#include "dd/ddrutil.h"
#include "lr/lrhtbl.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtimdrv.h"

// Keeps a timing graph in step with the optimizer network and reads slacks back from it. Each link
// runs both ways: a net or port record holds its timing id, and a hash table leads from that id
// back to the record. Building makes timing nets before timing blocks, because a timing port joins
// its net only if the timing net is already there. Single trees can be taken out and rebuilt
// between runs. A timing run writes wire delays to the load ports, starts the analysis and then
// scans the slacks.
#define lrAdnlAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lradnl", (uint16_t)__LINE__, text))

#define LR_NO_TABLE 0xFFFFu /* no table */
#define LR_NO_ID 0xFFFFFFFFu /* no optimizer or timing record */

uint16_t lrAdNetTable = LR_NO_TABLE;
uint16_t lrAdPortTable = LR_NO_TABLE;

/* ------------------------------------------------------------- the tables */

static void lrAdKey(uint32_t adId)
{
    // The key is held in the hash module, not passed along: the find, insert and delete calls take
    // just the table. This must therefore run directly before each of them.
    lrHashStart();
    lrHashAddInt(adId);
}

uint32_t lrqNetAdNet(uint32_t adNet)
{
    lrAdnlAssert(adtADNetExists(adNet), "adtADNetExists(adNet)");
    lrAdKey(adNet);
    uint32_t net = lrHtblFindData(lrAdNetTable);
    if (net == LR_NO_ID) return lr0Net;
    // Both directions of the link must agree. An entry left behind after its record was cleared or
    // given another timing id stops here.
    lrAdnlAssert(lrgNetAdNet(net) == adNet, "lrgNetAdNet(net) == adNet");
    return net;
}

uint32_t lrqPortAdPort(uint32_t adPort)
{
    lrAdnlAssert(adtADPortExists(adPort), "adtADPortExists(adPort)");
    lrAdKey(adPort);
    uint32_t port = lrHtblFindData(lrAdPortTable);
    if (port == LR_NO_ID) return lr0Port;
    lrAdnlAssert(lrgPortAdPort(port) == adPort, "lrgPortAdPort(port) == adPort");
    return port;
}

static void lrEnterAdNet(uint32_t net)
{
    lrAdnlAssert(adtADNetExists(lrgNetAdNet(net)), "adtADNetExists(lrgNetAdNet(net))");
    // The key is read from the record, so AdNet must be set before the net is entered.
    lrAdKey(lrgNetAdNet(net));
    lrHtblInsert(lrAdNetTable, net);
}

static void lrEnterAdPort(uint32_t port)
{
    lrAdnlAssert(adtADPortExists(lrgPortAdPort(port)), "adtADPortExists(lrgPortAdPort(port))");
    lrAdKey(lrgPortAdPort(port));
    lrHtblInsert(lrAdPortTable, port);
}

static void lrRemoveAdNet(uint32_t adNet)
{
    lrAdnlAssert(adtADNetExists(adNet), "adtADNetExists(adNet)");
    // The record must still hold the timing id at this point, so callers clear AdNet after the
    // removal, not before.
    lrAdnlAssert(lrgNetAdNet(lrqNetAdNet(adNet)) == adNet, "lrgNetAdNet(lrqNetAdNet(adNet))==adNet");
    lrAdKey(adNet);
    lrHtblDelete(lrAdNetTable, lrHtblFind(lrAdNetTable));
}

static void lrRemoveAdPort(uint32_t adPort)
{
    lrAdnlAssert(adtADPortExists(adPort), "adtADPortExists(adPort)");
    lrAdnlAssert(lrgPortAdPort(lrqPortAdPort(adPort)) == adPort, "lrgPortAdPort(lrqPortAdPort(adPort))==adPort");
    lrAdKey(adPort);
    lrHtblDelete(lrAdPortTable, lrHtblFind(lrAdPortTable));
}

/* ------------------------------------------------------------- the mirror */

void lrBuildAdNet(uint32_t net)
{
    uint32_t dbNet = lrgNetDbNet(net);
    lrsNetAdNet(net, adBuildNet(dbNet));
    lrEnterAdNet(net);
}

/* A timing port of the direction for the port, entered and on its net. */
static void lrBuildAdPort(uint32_t adBlock, uint32_t port, uint32_t direction)
{
    uint32_t adPort = adNewADPort(adBlock, lrqPortMport(port), direction);
    // The id is stored first because lrEnterAdPort takes its key from the record.
    lrsPortAdPort(port, adPort);
    lrEnterAdPort(port);
    uint32_t net = lroNetPort(port);
    // A port without a net, or whose net has no timing net yet, still gets its timing port and
    // table entry but stays unattached. Nothing here attaches it later, which is why nets are
    // built ahead of blocks.
    if (lrtNetExists(net) && adtADNetExists(lrgNetAdNet(net))) adAttachADNetADPort(lrgNetAdNet(net), adPort);
}

uint32_t lrBuildAdBlock(uint32_t block)
{
    uint32_t adBlock = adNewADBlock(AD_NONE16, lrgBlockType(block));
    uint32_t mpbipPort = lr0Port;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        if (lrgPortType(p) == DB_MPORT_BIDIR_IP) {
            // The pad port is held back until both lists are read, since its direction depends on
            // which of them it is on. Building it in each loop would give one port two timing
            // ports.
            mpbipPort = p;
            continue;
        }
        lrBuildAdPort(adBlock, p, AD_DIR_IN);
    }
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        if (lrgPortType(p) == DB_MPORT_BIDIR_IP) {
            lrAdnlAssert(!lrtPortExists(mpbipPort) || mpbipPort == p, "!lrtPortExists(mpbipPort) || mpbipPort == port");
            mpbipPort = p;
            continue;
        }
        lrBuildAdPort(adBlock, p, AD_DIR_OUT);
    }
    if (lrtPortExists(mpbipPort)) {
        uint32_t direction;
        if (lrtPortIsInput(mpbipPort) && lrtPortIsOutput(mpbipPort))
            direction = AD_DIR_BOTH;
        else if (lrtPortIsInput(mpbipPort))
            direction = AD_DIR_IN;
        else {
            lrAdnlAssert(lrtPortIsOutput(mpbipPort), "lrtPortIsOutput(mpbipPort)");
            direction = AD_DIR_OUT;
        }
        lrBuildAdPort(adBlock, mpbipPort, direction);
    }
    return adBlock;
}

void lrBuildAdNetlist(void)
{
    // The tables come first because every net and port built below is entered in them.
    lrAdNetTable = lrNewHtbl();
    lrAdPortTable = lrNewHtbl();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrBuildAdNet(net);
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) lrBuildAdBlock(block);
}

void lrFreeAdNetlist(void)
{
    // The graph goes as a whole, so entries are not removed one by one; the tables are dropped
    // with it. The loops below then reset the ids in the records, so that none still names a freed
    // timing record. Tables that were not made are passed over.
    adFreeGraph();
    if (lrAdNetTable != LR_NO_TABLE) lrDestroyHtbl(lrAdNetTable);
    if (lrAdPortTable != LR_NO_TABLE) lrDestroyHtbl(lrAdPortTable);
    lrAdNetTable = LR_NO_TABLE;
    lrAdPortTable = LR_NO_TABLE;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrsNetAdNet(net, LR_NO_ID);
    for (uint32_t port = lrPT_.PortFirst; lrtPortExists(port); port = lrnPort_(port)) lrsPortAdPort(port, LR_NO_ID);
}

/* ---------------------------------------------------------- one logic tree */

/* While a covered tree is dropped, blocks and nets that covering made
   without timing records are passed over. */
static bool lrAdDropMode = false;

/* The driver block's timing records: every port out of the table, the
   timing block with its ports destroyed. */
static void lrFreeAdDriverBlock(uint32_t net)
{
    uint32_t block = lrqNetDriverBlock(net);
    if (!lrtBlockExists(block)) return;
    uint32_t first = lrfBlockOutPort(block);
    // The timing block can be reached just through the timing id of one of its ports, so it is
    // looked up before the loops below clear those ids.
    uint32_t adBlock = AD_NONE;
    if (lrtPortExists(first) && lrgPortAdPort(first) != LR_NO_ID)
        adBlock = adoADBlockADPort(lrgPortAdPort(first));
    else if (lrAdDropMode)
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p) && adBlock == AD_NONE; p = lrnBlockInPort(p))
            if (lrgPortAdPort(p) != LR_NO_ID) adBlock = adoADBlockADPort(lrgPortAdPort(p));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        // Outside drop mode a missing id is not skipped and fails the check in lrRemoveAdPort.
        if (lrAdDropMode && lrgPortAdPort(p) == LR_NO_ID) continue;
        lrRemoveAdPort(lrgPortAdPort(p));
        lrsPortAdPort(p, LR_NO_ID);
    }
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        if (lrgPortAdPort(p) == LR_NO_ID && (lrAdDropMode || lrtPortIsInput(p))) continue; /* a pad port: removed as an input */
        lrRemoveAdPort(lrgPortAdPort(p));
        lrsPortAdPort(p, LR_NO_ID);
    }
    // Last, because lrRemoveAdPort checks that each timing port still exists.
    if (adtADBlockExists(adBlock)) adDestroyADBlock(adBlock);
}

static void lrFreeAdInnerNet(uint32_t net)
{
    uint32_t adNet = lrgNetAdNet(net);
    if (adNet == LR_NO_ID) return;
    // The order matters: the table removal needs both the record's id and the living timing net,
    // so the id is cleared next and the timing net destroyed at the end.
    lrRemoveAdNet(adNet);
    lrsNetAdNet(net, LR_NO_ID);
    adDestroyADNet(adNet);
}

void lrFreeAdTree(uint32_t rNet)
{
    // The root's driver block is included here, but the root net is left out of the second walk.
    // Its timing net also carries ports outside the tree and must survive for lrBuildAdTree to
    // attach to.
    lrWalkRootNet(rNet, lrFreeAdDriverBlock, LR_WALK_PARENTS_FIRST, LR_WALK_ROOT | LR_WALK_INNER);
    lrWalkRootNet(rNet, lrFreeAdInnerNet, LR_WALK_PARENTS_FIRST, LR_WALK_INNER);
}

void lrDropAdTree(uint32_t rNet)
{
    // The walk hands its callback nothing but a net, so the mode travels in a file-wide flag,
    // which is reset at once to keep lrFreeAdTree strict elsewhere.
    lrAdDropMode = true;
    lrFreeAdTree(rNet);
    lrAdDropMode = false;
}

static void lrBuildAdTreeBlock(uint32_t net)
{
    uint32_t port = lrfNetOutPort(net);
    if (!lrtPortExists(port)) return;
    uint32_t block = lroBlockOutPort(port);
    lrAdnlAssert(lrtBlockExists(block), "lrtBlockExists(block)");
    lrBuildAdBlock(block);
}

void lrBuildAdTree(uint32_t rNet)
{
    // Inner nets come first so that lrBuildAdPort finds their timing nets when the blocks follow.
    lrWalkRootNet(rNet, lrBuildAdNet, LR_WALK_PARENTS_FIRST, LR_WALK_INNER);
    lrWalkRootNet(rNet, lrBuildAdTreeBlock, LR_WALK_PARENTS_FIRST, LR_WALK_ROOT | LR_WALK_INNER);
}

/* ------------------------------------------------------------ timing runs */

void lrAdnlNop(void) {}

void lrSetAdNetDelays(bool zero)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        float delay = zero ? 0.0f : lrEstimateNetDelay(net);
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
            uint32_t adPort = lrgPortAdPort(p);
            // Delays are compared exactly, and a port whose delay stays the same is not noted,
            // which keeps the set-up to the ports that changed.
            if (!adtADPortExists(adPort) || adgADPortNetDelay(adPort) == delay) continue;
            adsADPortNetDelay(adPort, delay);
            adNotePortChanged(adPort); /* the set-up looks only at the ports noted */
        }
    }
    adInitConstraints();
}

int lrCompareSlack(uint8_t flagA, float slackA, uint8_t flagB, float slackB)
{
    // Flags count as set or clear, whatever their value. A clear flag outranks a lower slack: (0,
    // 5.0) against (1, -3.0) gives -1, while (0, 1.5) against (0, -2.0) gives 1.
    if ((flagA != 0) == (flagB != 0)) return slackA < slackB ? -1 : slackA > slackB ? 1 : 0;
    return flagA == 0 ? -1 : 1;
}

uint32_t lrFindCriticalRootNet(lrCritSlack *crit)
{
    lrSetAdNetDelays(false);
    adTimingDrivenCalc();
    uint32_t best = lr0Net;
    uint8_t bestFlag = 0;
    float bestSlack = 0.0f;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (!lrtNetRoot(net) || !lrtNetCanTechMap(net) || (lrgNetFlags(net) & LR_NF_CRITICAL_CHOSEN)) continue;
        uint32_t port = lrfNetOutPort(net);
        if (!lrtPortExists(port) || !adtADPortExists(lrgPortAdPort(port))) continue;
        uint32_t adPort = lrgPortAdPort(port);
        uint8_t flag = adgADPortIgnore(adPort);
        float slack = adgADPortSlack(adPort);
        // The first candidate is taken as it is; later ones must rank strictly ahead, so on a tie
        // the net earlier in the list stays.
        if (!lrtNetExists(best) || lrCompareSlack(flag, slack, bestFlag, bestSlack) < 0) {
            best = net;
            bestFlag = flag;
            bestSlack = slack;
        }
    }
    // With no candidate this stores 0 and 0.0, which a real net could also have. Callers must test
    // the returned net, not the record.
    crit->flag = bestFlag;
    crit->slack = bestSlack;
    // The mark keeps a net from being chosen twice. A constant net is not marked, so a later call
    // can return it again.
    if (lrtNetExists(best) && !lrtNetConst(best))
        lrsNetFlags(best, (uint16_t)(lrgNetFlags(best) | LR_NF_CRITICAL_CHOSEN));
    lrAdnlNop();
    return best;
}

float lrWorstSlack(void)
{
    // The zero delays stay in the timing ports afterwards; lrFindCriticalRootNet writes the
    // estimates again before its own run.
    lrSetAdNetDelays(true);
    adTimingDrivenCalc();
    // The start value is also the ceiling: if no port has a slack below 1000.0, the result is
    // 1000.0.
    float worst = LR_AD_NO_SLACK_START;
    for (uint32_t port = lrPT_.PortFirst; lrtPortExists(port); port = lrnPort_(port)) {
        uint32_t adPort = lrgPortAdPort(port);
        if (adtADPortExists(adPort) && adgADPortSlack(adPort) < worst) worst = adgADPortSlack(adPort);
    }
    lrAdnlNop();
    return worst;
}
