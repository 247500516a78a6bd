/*
** l1speed.cpp -- the re-optimizer's speed pass: single-input selects turned
** to their plain input, the timing graph built and analysed, and buffer
** trees inserted on the most critical high-fanout nets while free AND
** fragments remain.
*/
#include "l1/l1.h"
#include "l1/l1db.h"
#include "l1/l1speed.h"

/* AND fragments the device still has free. */
static uint16_t l1FreeFragments(void)
{
    uint32_t capacity = (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart) * 2;
    uint32_t used = 0;
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
        if (l1gBlockUsage(b) & L1_UA) used++;
        if (l1gBlockUsage(b) & L1_UF) used++;
    }
    return used > capacity ? 0 : (uint16_t)(capacity - used);
}

static bool l1HasPortOfType(uint32_t block, uint32_t type) { return l1BlockPortOfType(block, type) != l10Port; }

static bool l1IsInvertingAnd(uint32_t type)
{
    return type == L1_A2 || type == L1_A4 || type == L1_A6 || type == L1_F2 || type == L1_F4 || type == L1_F6;
}

/* A select fragment of one input drives the cell's muxes faster through a
   plain input: its inverting input is turned and the data inputs swapped. */
static void l1InvertSingleInputSelects(void)
{
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
        if (l1gBlockType(b) != L1_LOGIC) continue;
        bool a = l1BlockHasOnePortOfUsage(b, L1_UA) && !l1HasPortOfType(b, L1_AZ) && !l1HasPortOfType(b, L1_NZ);
        bool f = l1BlockHasOnePortOfUsage(b, L1_UF) && !l1HasPortOfType(b, L1_FZ);
        if (!a && !f) continue;
        for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) {
            uint32_t type = l1gPortType(p);
            if (!l1IsInvertingAnd(type)) continue;
            uint16_t usage = l1GetPortUsage(type);
            if ((usage == L1_UA && a) || (usage == L1_UF && f)) l1InvertInput(p);
        }
    }
}

static bool l1NetDrivenByPad(uint32_t net)
{
    for (uint32_t d = l1fNetOutPort(net); d != l10Port; d = l1nNetOutPort(d)) {
        uint32_t type = l1gBlockType(l1Port_oBlock[d]);
        if (type == L1_INPUT || type == L1_CLOCK) return true;
    }
    return false;
}

void l1SpeedPass(void)
{
    uint16_t freeFragments = l1FreeFragments();
    l1InvertSingleInputSelects();
    l1MarkPathPoints();
    l1EstimateNetDelays();
    l1BuildAllTrails();
    l1CutLoops();
    l1PruneTrails();
    l1AnalyzePaths();
    uint16_t k = 0;
    /* A delay model without a branching factor (fanout slope 0) files no
       candidate. */
    bool scored = l1RoundedBranchFactor(&k);
    uint32_t heap = l1NewHeap();
    for (uint32_t net = l1PT_.NetLast; net != l10Net; net = l1pNet_(net)) {
        l1sNetHentry(net, 0xFFFFFFFFu);
        if (l1NetDrivenByPad(net) || l1gNetPriority(net) == 9) continue;
        uint32_t loads = 0;
        for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) loads++;
        uint32_t first = l1fNetInPort(net);
        if (scored && loads >= k && first != l10Port && l1fPortPreTrail(first) != l10Trail)
            l1::EvalNet(heap, k, net);
    }
    while (freeFragments != 0 && l1gHeapTail(heap) != 0) {
        uint32_t entry = l1HeapPop(heap);
        uint32_t net = l1gHentryData(entry);
        l1FreeHentry(entry);
        l1sNetHentry(net, 0xFFFFFFFFu);
        uint16_t used = l1BufferNet(heap, net, k, freeFragments);
        freeFragments = (uint16_t)(used > freeFragments ? 0 : freeFragments - used);
    }
    l1DestroyHeap(heap);
}

void l1InstallSpeedPass(void) { l1SpeedPassFn = l1SpeedPass; }
