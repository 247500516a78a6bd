/*
** lrstore.cpp -- the hand-written part of the optimizer's record store
** (lrstore.h).
**
** The destroys along a chain (an entry's bucket chain, an operator's
** subtree) loop instead of recursing, so that a long chain cannot exhaust
** the stack; they release the records in the order the recursive destroy
** would (a chain from its tail back, a subtree children first, depth
** first), so that the ids later creates take from the free list are the
** same.  Every walk stops after as many steps as the class has ids: a
** damaged chain ends the walk instead of looping.
*/
#include "lr/lrstore.h"

#include <vector>

uint32_t lrGndNet = lr0Net;
uint32_t lrVccNet = lr0Net;
uint32_t lrZeroSym = lr0Sym;
uint32_t lrOneSym = lr0Sym;

/*
** An entry owns the rest of its chain: the entries from this one on are
** released from the last back to this one, each first leaving the Gentry
** record that tracks it (the Gentry's fEntry becomes none).
*/
void lrDestroyEntry(uint32_t entry)
{
    std::vector<uint32_t> chain;
    for (uint32_t e = entry; lrtEntryExists(e) && chain.size() < lrPT_.EntryUsed; e = lrfEntryEntry(e))
        chain.push_back(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        uint32_t gentry = lroGentryEntry(*it);
        if (lrtGentryExists(gentry)) lrRemoveGentryEntry(gentry, *it);
        lrFreeEntry(*it);
    }
}

/*
** An operator node owns its subtree: each child subtree is destroyed in
** list order (the next sibling read before), then the node leaves the
** equation it is the root of and is released.
*/
void lrDestroyOp(uint32_t op)
{
    struct lrOpVisit {
        uint32_t op;    /* node being destroyed */
        uint32_t child; /* its next child still to destroy */
    };
    if (!lrtOpExists(op)) return;
    std::vector<lrOpVisit> stack;
    stack.reserve(8); /* an equation's tree is a few levels deep */
    stack.push_back({op, lrfOpOp(op)});
    for (uint32_t steps = 0; !stack.empty() && steps <= 2 * lrPT_.OpUsed; steps++) {
        uint32_t child = stack.back().child;
        if (lrtOpExists(child)) {
            stack.back().child = lrnOpOp(child);
            stack.push_back({child, lrfOpOp(child)});
            continue;
        }
        uint32_t node = stack.back().op;
        stack.pop_back();
        uint32_t equ = lroEquOp(node);
        if (lrtEquExists(equ)) lrRemoveEquOp(equ, node);
        lrFreeOp(node);
    }
}

/*
** A cover port leaves its cover: the cover's output port becomes none
** whether this port was the output or an input, and the port leaves the
** input list (nothing when it is not there).
*/
void lrDestroyCPort(uint32_t cport)
{
    if (!lrtCPortExists(cport)) return;
    uint32_t cover = lroCoverCPort(cport);
    if (lrtCoverExists(cover)) {
        lrCover_fOutCPort[cover] = lr0CPort;
        lrRemoveCoverCPort(cover, cport);
    }
    lrFreeCPort(cport);
}

/*
** A heap releases the entries it holds (positions 0 to Tail - 1), then its
** storage, then itself; slots at and beyond Tail carry no meaning.
*/
void lrDestroyHeap(uint16_t heap)
{
    if (!lrtHeapExists(heap)) return;
    uint16_t storage = lrfHeapHarray(heap);
    if (lrtHarrayExists(storage)) {
        uint32_t tail = lrgHeapTail(heap);
        uint32_t slots = lrgHarraysHentry_(storage);
        for (uint32_t i = 0; i < tail && i < slots; i++) {
            uint32_t entry = lrxHarrayHentry(storage, i);
            if (lrtHentryExists(entry)) lrFreeHentry(entry);
        }
        lrFreeHarray(storage);
    }
    lrFreeHeap(heap);
}

void lrAppendPortQueuePort(uint16_t queue, uint32_t port)
{
    uint32_t tail = lrlPortQueuePort(queue);
    if (tail == lr0Port) {
        uint32_t steps = 0;
        for (uint32_t p = lrfPortQueuePort(queue); lrtPortExists(p) && steps < lrPT_.PortUsed;
             p = lrnPortQueuePort(p), steps++)
            tail = p;
    }
    if (tail == lr0Port) {
        lrPortQueue_fPort[queue] = port;
        lrPortQueue_lPort[queue] = port;
        return;
    }
    lrPort_nPortQueuePort[tail] = port;
    lrPortQueue_lPort[queue] = port;
}

/* Noted predecessor of each load in its net's load list (lr0Port: the
   head); a hint only, checked before every use. */
static std::vector<uint32_t> lrInPortPrevHint;

static void lrNoteInPortPrev(uint32_t port, uint32_t prev)
{
    if (port >= lrInPortPrevHint.size()) lrInPortPrevHint.resize((size_t)port + 1u + port / 2u, lr0Port);
    lrInPortPrevHint[port] = prev;
}

/* The port is on the net's driver list. */
static bool lrIsNetOutPort(uint32_t net, uint32_t port)
{
    uint32_t steps = 0;
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p) && steps < lrPT_.PortUsed; p = lrnNetOutPort(p), steps++)
        if (p == port) return true;
    return false;
}

/* True, with the noted predecessor of the load (lr0Port: the head), when
   it still stands directly before the load in the net's load list.  A
   port whose net is this net is on the net's load or driver list (only the
   list inserts set it, removals and the net's end clear it), so one on no
   driver list whose next load is the port stands directly before it. */
static bool lrHintedInPortPrev(uint32_t net, uint32_t port, uint32_t *prev)
{
    if (port >= lrInPortPrevHint.size()) return false;
    uint32_t p = lrInPortPrevHint[port];
    if (p == lr0Port) {
        if (lrfNetInPort(net) != port) return false;
        *prev = lr0Port;
        return true;
    }
    if (!lrtPortExists(p) || p == port || lroNetInPort(p) != net || lrnNetInPort(p) != port) return false;
    if (lrIsNetOutPort(net, p)) return false;
    *prev = p;
    return true;
}

void lrUnlinkNetInPort(uint32_t net, uint32_t port)
{
    if (!lrtNetExists(net) || !lrtPortExists(port)) return;
    uint32_t prev = lr0Port;
    if (!lrHintedInPortPrev(net, port, &prev)) {
        /* the walk from the head, as the generic removal does */
        prev = lr0Port;
        uint32_t id = lrfNetInPort(net), steps = 0;
        for (; id != lr0Port && id != port; steps++) {
            if (id >= lrPT_.PortUsed || steps >= lrPT_.PortUsed) {
                lrRemoveNetInPort(net, port); /* reports the corrupt list */
                return;
            }
            uint32_t next = lrnNetInPort(id);
            lrNoteInPortPrev(id, prev);
            prev = id;
            id = next;
        }
        if (id == lr0Port) return;
    }
    uint32_t next = lrnNetInPort(port);
    if (prev == lr0Port) lrNet_fInPort[net] = next;
    else lrPort_nNetInPort[prev] = next;
    if (next != lr0Port) lrNoteInPortPrev(next, prev);
    lrPort_nNetInPort[port] = lr0Port;
    lrPort_oNet[port] = lr0Net;
    lrNoteInPortPrev(port, lr0Port);
}

void lrUnlinkLoad(uint32_t port)
{
    if (!lrtPortExists(port)) return;
    uint32_t net = lroNetInPort(port);
    if (lrtNetExists(net) && !lrIsNetOutPort(net, port)) lrUnlinkNetInPort(net, port);
}

void lrUnlinkBlockLoads(uint32_t block)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) lrUnlinkLoad(p);
}
