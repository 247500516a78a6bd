/*
** l1insbuf.cpp -- buffer insertion on high-fanout nets: the branching
** factor of a buffer tree, the score that ranks the candidate nets, the
** fanout tree of a net (sinks per load block, grouped level by level into
** sibling sets under buffers, then pruned) within a budget of free cells,
** and the buffering of the net along it: loads detached, single-input
** select gates reused as buffers, new buffer blocks and nets built, and the
** timing brought up to date.
*/
#include <cmath>

#include "l1/l1.h"
#include "l1/l1db.h"
#include "l1/l1speed.h"
#include "db/dbtables.h"

// Speeds up a net with many loads by splitting them among buffers. Candidate nets wait in a heap
// keyed by score; l1BufferNet then takes one net, plans a tree of nodes from the port slacks,
// takes the loads off the net, gives some buffer places to existing gates, and builds blocks and
// nets for the rest. Planning changes no connection, so a plan that needs too many buffers can be
// dropped and redone. Planning and scoring share the delay model globals and the port slacks, and
// the closing timing updates re-key nets still in the score heap.
static constexpr uint32_t L1_NONE = 0xFFFFFFFFu;

/* trunc(v x 10 + 0.5): a delay in tenths. */
static int32_t l1Tenths(double v) { return (int32_t)std::trunc(v * 10.0 + 0.5); }

static bool l1Debugging(void) { return dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Debug") != 0; }

/* ------------------------------------------------------- branching factor */

static double l1LoadRatio(void)
{
    return ((double)l1BufferDelay + (double)l1FanoutIntercept) / (double)l1FanoutSlope;
}

// Newton's method on ln b = 1 + x / b, dividing by the derivative 1/b + x/b^2. For x of zero or
// more the function rises and bends downward, so from 0.01, left of the root, the steps move right
// without passing it. With x = 0 the root is e, about 2.718; a larger x gives a larger factor.
double l1BranchFactor(void)
{
    double x = l1LoadRatio();
    double b = 0.01;
    for (;;) {
        double f = std::log(b) - 1.0 - x / b;
        if (!(std::fabs(f) > 0.000001)) break; /* also ends on not a number */
        b = b - f / (1.0 / b + x / (b * b));
    }
    return b;
}

bool l1RoundedBranchFactor(uint16_t *k)
{
    if (!std::isfinite(l1LoadRatio())) return false;
    double b = l1BranchFactor() + 0.5;
    // Tested before the cast, because a double outside the range of uint16_t has no defined
    // conversion. On failure k keeps its old value. A factor of 2.718 is 3.218 here and becomes 3.
    if (!std::isfinite(b) || b < 0.0 || b >= 65536.0) return false;
    *k = (uint16_t)std::trunc(b);
    return true;
}

/* --------------------------------------------------------------- net score */

uint16_t l1CountLoadBlocks(uint32_t net)
{
    // Marks left by an earlier count must go first. After that a block counts at its first port on
    // the net: three ports on two blocks give 2.
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) l1sBlockVisited(l1Port_oBlock[p], 0);
    uint16_t n = 0;
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) {
        uint32_t b = l1Port_oBlock[p];
        if (l1gBlockVisited(b)) continue;
        l1sBlockVisited(b, 1);
        n++;
    }
    return n;
}

namespace l1 {
void EvalNet(uint32_t heap, uint16_t b, uint32_t net)
{
    // The old entry number is overwritten, so an entry still in the heap has to be removed before
    // the call, as l1ReEvalNet does. A net that fails a test below stays marked as having no
    // entry.
    l1sNetHentry(net, L1_NONE);
    uint16_t n = l1CountLoadBlocks(net);
    /* The size needs ln n and ln b: a net without load blocks, or a factor
       below 2, is no candidate. */
    if (n == 0 || b < 2) return;
    double x = l1LoadRatio();
    // In units of the fanout slope, n + x is the delay of driving n load blocks directly, and b +
    // x that of one tree level, of which there are ln n / ln b. The difference is the gain. With n
    // = 16, b = 4 and x = 1.5 it is 17.5 - 2 * 5.5 = 6.5, cut to 6.
    double sizeValue = std::trunc(((double)n + x) - std::log((double)n) * ((double)b + x) / std::log((double)b));
    // Written as a negated range test so that not-a-number fails it too and does not reach the
    // cast.
    if (!(sizeValue >= -2147483648.0 && sizeValue <= 2147483647.0)) return;
    int32_t size = (int32_t)sizeValue;
    uint32_t driver = l1fNetOutPort(net);
    // Slack is the longest path delay less arrival and departure, so this gives back the length of
    // the longest path through the first driver: 500 with a slack of 30 gives 470. A net without a
    // driver gets 0 and so does not enter the heap.
    int32_t criticality = driver == l10Port ? 0 : (int32_t)(l1MaxPathDelay - (uint32_t)l1gPortSlack(driver));
    // Multiplied as unsigned, where overflow wraps instead of being undefined.
    int32_t score = (int32_t)((uint32_t)size * (uint32_t)criticality);
    if (l1Debugging()) {
        uint32_t dbNet = l1gNetDbNet(net);
        if (dbNet != db0Net && dbtNetExists(dbNet))
            utLogDebug("EvalNet: net %u %s has score %d, size %d, criticality %d", net,
                       dbSymText(dbgNetNameSym(dbNet)), score, size, criticality);
        else
            utLogDebug("EvalNet: net %u has score %d, size %d, criticality %d", net, score, size, criticality);
    }
    if (score > 0) l1sNetHentry(net, l1HeapInsert(heap, score, net));
}
} // namespace l1

// Called from the timing updates when a driver's time changes. A net without an entry is left
// alone, so an update cannot bring back a net that has left the heap or did not qualify.
void l1ReEvalNet(uint32_t heap, uint16_t b, uint32_t net)
{
    uint32_t entry = l1gNetHentry(net);
    if (entry == L1_NONE) return;
    l1HeapRemove(heap, entry);
    l1sNetHentry(net, L1_NONE);
    l1::EvalNet(heap, b, net);
}

/* ------------------------------------------------------------ fanout trees */

static uint32_t l1HeapTop(uint32_t heap) { return l1HarrayHentrys[l1gHarrayfxHentry_(l1fHeapHarray(heap))]; }

static uint16_t l1ChildCount(uint32_t node)
{
    uint16_t j = 0;
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c)) j++;
    return j;
}

// Returns a heap with one leaf node per load block, keyed by slack. All of a block's inputs on the
// net share the node, which takes the smallest of their slacks. The caller owns both heap and
// nodes.
uint32_t l1MakeSinkNodes(uint32_t net)
{
    uint32_t heap = l1NewHeap();
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) l1sPortVisited(p, 0);
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) {
        // This port was already gathered with an earlier port of its block.
        if (l1gPortVisited(p)) continue;
        uint32_t node = l1NewNode();
        l1sNodeSlack(node, l1gPortSlack(p));
        for (uint32_t q = l1fBlockInPort(l1Port_oBlock[p]); q != l10Port; q = l1nBlockInPort(q)) {
            if (l1Port_oNet[q] != net) continue;
            l1sPortVisited(q, 1);
            if (l1gPortSlack(q) < l1gNodeSlack(node)) l1sNodeSlack(node, l1gPortSlack(q));
            l1InsertNodePort(node, q);
        }
        l1HeapInsert(heap, l1gNodeSlack(node), node);
    }
    return heap;
}

uint32_t l1CombineFanoutTree(uint32_t heap, uint16_t b)
{
    // The least cost of one more level, a buffer with a single load, in tenths: 1.0 and a slope of
    // 0.2 give 12. It sets how far apart in slack siblings may be.
    uint16_t u = (uint16_t)l1Tenths((double)l1BufferDelay + (double)l1FanoutSlope);
    while (l1gHeapTail(heap) >= 2) l1CombineSiblings(heap, b, u);
    uint32_t root;
    if (l1gHeapTail(heap) == 0) {
        root = l1NewNode(); /* a net without loads: a bare root */
    } else {
        // A net with one load block comes here directly, and its leaf becomes the root, with ports
        // and no children.
        uint32_t entry = l1HeapPop(heap);
        root = l1gHentryData(entry);
        l1FreeHentry(entry);
    }
    l1PruneFanoutTree(root, l1gNodeSlack(root));
    return root;
}

// Removes buffers that the timing does not need. Subtrees are pruned first, so that the tests at
// this node see the final slacks of its children.
void l1PruneFanoutTree(uint32_t node, int32_t required)
{
    uint16_t j = l1ChildCount(node);
    // A child has to meet the required slack plus the delay through this node. With 3 children, a
    // slope of 0.2 and a buffer delay of 1.0, that adds 16.
    int32_t deeper = required + l1Tenths((double)j * (double)l1FanoutSlope + (double)l1BufferDelay);
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c))
        if (l1fNodeNode(c) != l10Node) l1PruneFanoutTree(c, deeper);
    for (uint32_t c = l1fNodeNode(node), next; c != l10Node; c = next) {
        // Read ahead, because collapsing destroys c.
        next = l1nNodeNode(c);
        if (l1fNodeNode(c) == l10Node) continue;
        int32_t s;
        if (l1CanCollapseNode(required, node, c, &s)) {
            l1CollapseNode(node, c);
            l1sNodeSlack(node, s);
        }
    }
}

// Works out the slack the node would have if the child's children hung directly under it, without
// changing the tree. With other children at 100 and 90 and grandchildren at 80 and 95, k is 4 and
// m is 80; a slope of 0.2 and a buffer delay of 1.0 take off 18, leaving 62, enough for a
// requirement of 60. The slack is handed out even when the answer is no.
bool l1CanCollapseNode(int32_t required, uint32_t node, uint32_t child, int32_t *outSlack)
{
    int32_t m = 0x7FFFFFFF;
    uint16_t k = 0;
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c))
        if (c != child) {
            k++;
            if (l1gNodeSlack(c) < m) m = l1gNodeSlack(c);
        }
    for (uint32_t c = l1fNodeNode(child); c != l10Node; c = l1nNodeNode(c)) {
        k++;
        if (l1gNodeSlack(c) < m) m = l1gNodeSlack(c);
    }
    int32_t s = m - l1Tenths((double)k * (double)l1FanoutSlope + (double)l1BufferDelay);
    *outSlack = s;
    return s >= required;
}

void l1CollapseNode(uint32_t node, uint32_t child)
{
    for (uint32_t c = l1fNodeNode(child), next; c != l10Node; c = next) {
        next = l1nNodeNode(c);
        l1sNodeoNode(c, l10Node);
        l1InsertNodeNode(node, c);
    }
    // The head still names the first node moved away; clearing it lets the child be destroyed
    // without touching nodes that now belong to the other parent.
    l1Node_fNode[child] = l10Node;
    l1DestroyNode(child);
}

void l1DestroyFanoutTree(uint32_t node)
{
    for (uint32_t c = l1fNodeNode(node), next; c != l10Node; c = next) {
        next = l1nNodeNode(c);
        l1DestroyFanoutTree(c);
    }
    l1FreeNode(node);
}

/* Every sink of the net straight under a new root: the tree of no buffer. */
static uint32_t l1FlatFanoutTree(uint32_t net)
{
    uint32_t heap = l1MakeSinkNodes(net);
    uint32_t root = l1NewNode();
    // Stays at this largest value when the net has no loads.
    int32_t m = 0x7FFFFFFF;
    while (l1gHeapTail(heap) > 0) {
        uint32_t entry = l1HeapPop(heap);
        uint32_t sink = l1gHentryData(entry);
        l1FreeHentry(entry);
        if (l1gNodeSlack(sink) < m) m = l1gNodeSlack(sink);
        l1InsertNodeNode(root, sink);
    }
    l1sNodeSlack(root, m);
    l1DestroyHeap(heap);
    return root;
}

// Raising the buffer delay by a fifth on each try, 1.0 to 1.2 to 1.44, raises the branching factor
// and makes collapsing differ, until the tree fits the free cells. The factor is a local copy, so
// the caller's value is unchanged.
uint32_t l1BuildFanoutTree(uint32_t net, uint16_t b, uint16_t freeCells)
{
    float entryDelay = l1BufferDelay;
    uint32_t heap = l1MakeSinkNodes(net);
    uint32_t root = l1CombineFanoutTree(heap, b);
    uint16_t k = l1CountTreeBuffers(root);
    while (k > freeCells) {
        l1DestroyFanoutTree(root);
        l1DestroyHeap(heap);
        float scaled = l1BufferDelay * 1.2f;
        /* A buffer delay that scaling leaves as it is (0), or a delay model
           without a branching factor, would retry for ever: the loads all
           go under the root, which needs no buffer. */
        if (scaled == l1BufferDelay) {
            root = l1FlatFanoutTree(net);
            // The old heap was destroyed above and the flat tree frees its own, so nothing is left
            // to destroy after the loop.
            heap = L1_NONE;
            break;
        }
        l1BufferDelay = scaled;
        if (!l1RoundedBranchFactor(&b)) {
            root = l1FlatFanoutTree(net);
            heap = L1_NONE;
            break;
        }
        heap = l1MakeSinkNodes(net);
        root = l1CombineFanoutTree(heap, b);
        k = l1CountTreeBuffers(root);
    }
    if (heap != L1_NONE) l1DestroyHeap(heap);
    // The raised delay served this plan alone; scoring and later nets read the same global.
    l1BufferDelay = entryDelay;
    return root;
}

/* ------------------------------------------------------- buffering one net */

bool l1DontBufferNet(uint32_t dbNet)
{
    // The existence tests come before the flags are read. Nets made by buffering have no database
    // net, so this does not hold them back.
    return dbNet != db0Net && dbtNetExists(dbNet) && (dbgNetFlags(dbNet) & 2) != 0;
}

// Returns the number of new blocks, leaving out gates reused as buffers. The steps depend on their
// order: the tree is read from the net's loads before they are detached, and it must live until
// the departures are updated from its leaves.
uint16_t l1BufferNet(uint32_t heap, uint32_t net, uint16_t b, uint16_t freeCells)
{
    uint32_t dbNet = l1gNetDbNet(net);
    if (l1DontBufferNet(dbNet)) return 0;
    if (l1Debugging()) {
        if (dbNet != db0Net && dbtNetExists(dbNet))
            utLogDebug("Buffering net %s (%u free)", dbSymText(dbgNetNameSym(dbNet)), (unsigned)freeCells);
        else
            utLogDebug("Buffering net %u (%u free)", net, (unsigned)freeCells);
    }
    uint32_t root = l1BuildFanoutTree(net, b, freeCells);
    l1DetachNetLoads(net);
    l1ReuseSelectBuffers(root);
    uint16_t count = 0;
    // The root stands for the net's own driver and needs no buffer, so its children are built
    // straight onto the net. A childless root is itself the leaf, or is empty.
    if (l1fNodeNode(root) == l10Node) {
        l1BuildTreeBuffers(net, root);
    } else {
        for (uint32_t c = l1fNodeNode(root); c != l10Node; c = l1nNodeNode(c))
            count = (uint16_t)(count + l1BuildTreeBuffers(net, c));
    }
    // The trails copy the net's delay, and the updates walk the trails, so neither can come
    // earlier.
    l1EstimateNetDelay(net);
    l1BuildNetTrails(net);
    l1UpdateTreeDepartures(heap, b, root);
    l1UpdateNetArrivals(heap, b, net);
    l1DestroyFanoutTree(root);
    return count;
}

/* ---------------------------------------------------------- sibling sets */

void l1CombineSiblings(uint32_t heap, uint16_t k, uint16_t levelDelay)
{
    // Siblings are the nodes whose slack lies within one level's delay of the largest: with a top
    // of 100 and a level delay of 12, those at 88 or more. The least critical loads thus go
    // deepest.
    int32_t top = l1gHentryCost(l1HeapTop(heap));
    uint16_t totalSibs = l1HeapCountAtLeast(heap, top - (int32_t)levelDelay);
    // A lone node is joined with the next one down, otherwise the round would not shrink the heap.
    // The caller makes sure that two entries exist.
    if (totalSibs == 1) totalSibs = 2;
    uint16_t setSize = k;
    uint16_t numSets = (uint16_t)(totalSibs / setSize);
    uint16_t remainder = (uint16_t)(totalSibs - numSets * setSize);
    utAssertTrue(numSets * setSize + remainder == totalSibs);
    // Fewer siblings than the branching factor form one smaller set.
    if (numSets == 0) {
        numSets = 1;
        setSize = remainder;
        remainder = 0;
    }
    utAssertTrue(numSets * setSize + remainder == totalSibs);
    // Spreads a large remainder so that one extra child per set is enough. With 11 siblings and a
    // factor of 4, 2 sets leave 3 over; the size becomes 5 and the remainder 1, giving sets of 6
    // and 5.
    if (remainder > numSets) {
        setSize = (uint16_t)(setSize + remainder / numSets);
        remainder = (uint16_t)(totalSibs - setSize * numSets);
    }
    utAssertTrue(numSets * setSize + remainder == totalSibs);
    l1MakeSiblingSets(heap, numSets, setSize, remainder);
}

void l1MakeSiblingSets(uint32_t heap, uint16_t numSets, uint16_t setSize, uint16_t remainder)
{
    for (uint16_t i = 0; i < numSets; i++) {
        uint32_t node = l1NewNode();
        uint16_t n = (uint16_t)(setSize + (i < remainder ? 1 : 0));
        int32_t last = 0;
        for (uint16_t j = 0; j < n; j++) {
            uint32_t entry = l1HeapPop(heap);
            uint32_t child = l1gHentryData(entry);
            l1FreeHentry(entry);
            l1InsertNodeNode(node, child);
            // Pops come in falling order of slack, so the last child has the smallest.
            last = l1gNodeSlack(child);
        }
        // Children at 100, 95 and 90 with a slope of 0.2, a buffer delay of 1.0 and an intercept
        // of 0.1 give 90 - 17 = 73. That lies below the window of the current round, so the new
        // node waits for a later one.
        l1sNodeSlack(node, last - l1Tenths((double)n * (double)l1FanoutSlope + (double)l1BufferDelay +
                                            (double)l1FanoutIntercept));
        l1HeapInsert(heap, l1gNodeSlack(node), node);
    }
}

// Counts the nodes with children below this one, not the node itself. It runs before gates are
// reused, so the new blocks may turn out fewer.
uint16_t l1CountTreeBuffers(uint32_t node)
{
    uint16_t n = 0;
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c))
        if (l1fNodeNode(c) != l10Node) n = (uint16_t)(n + 1 + l1CountTreeBuffers(c));
    return n;
}

/* ------------------------------------------------------ detach and reuse */

void l1DetachNetLoads(uint32_t net)
{
    while (l1fNetInPort(net) != l10Port) {
        uint32_t p = l1fNetInPort(net);
        l1RemoveNetInPort(net, p);
        l1sPortoNet(p, l10Net);
    }
    // The drivers' trails led to the loads just removed. l1BuildNetTrails makes new ones later and
    // does not look for old ones.
    for (uint32_t d = l1fNetOutPort(net); d != l10Port; d = l1nNetOutPort(d))
        while (l1fPortPostTrail(d) != l10Trail) l1DestroyTrail(l1fPortPostTrail(d));
}

/* The port is the plain input of an AND fragment whose only port it is:
   a single-input select, its output used by no port. */
static bool l1IsSelectBufferPort(uint32_t p)
{
    uint32_t type = l1gPortType(p), block = l1Port_oBlock[p];
    // These are the plain inputs. The types between them have the opposite neutral constant, so
    // they would not pass the signal on unchanged.
    if (type == L1_A1 || type == L1_A3 || type == L1_A5) return l1BlockHasOnePortOfUsage(block, L1_UA);
    if (type == L1_F1 || type == L1_F3 || type == L1_F5) return l1BlockHasOnePortOfUsage(block, L1_UF);
    return false;
}

// Finds an inner node below the root that has no gate yet and gives it the port. With up set, the
// search tries the node, then its siblings' subtrees, then climbs, so near places come first;
// without it, the search only goes down. It fails on reaching the root.
static bool l1PlaceBufferPort(uint32_t p, uint32_t n, bool up)
{
    uint32_t parent = l1oNodeNode(n);
    if (parent == l10Node) return false;
    if (l1fNodePort(n) == l10Port && l1gNodeBufferPort(n) == L1_NONE) {
        l1sNodeBufferPort(n, p);
        return true;
    }
    if (!up) {
        for (uint32_t c = l1fNodeNode(n); c != l10Node; c = l1nNodeNode(c))
            if (l1PlaceBufferPort(p, c, false)) return true;
        return false;
    }
    for (uint32_t c = l1fNodeNode(parent); c != l10Node; c = l1nNodeNode(c))
        if (c != n && l1PlaceBufferPort(p, c, false)) return true;
    return l1PlaceBufferPort(p, parent, true);
}

// Cleans up a node once its children were visited. If two select gates were its only children, the
// first may become its buffer and the second go elsewhere; the node is then a leaf again with the
// first as its load. A node with one child and no gate would be a new buffer for one load, so the
// child moves up.
static void l1TidyNode(uint32_t node)
{
    uint32_t parent = l1oNodeNode(node);
    if (l1fNodeNode(node) == l10Node) {
        uint32_t p = l1gNodeBufferPort(node);
        if (p != L1_NONE) {
            utAssertTrue(!l1tPortExists(l1fNodePort(node)));
            l1InsertNodePort(node, p);
            l1sNodeBufferPort(node, L1_NONE);
        } else if (parent != l10Node) {
            l1DestroyNode(node); /* the root stays, with no child left */
        }
    } else if (l1nNodeNode(l1fNodeNode(node)) == l10Node && parent != l10Node &&
               l1gNodeBufferPort(node) == L1_NONE) {
        uint32_t child = l1fNodeNode(node);
        l1RemoveNodeNode(node, child);
        l1InsertNodeNode(parent, child);
        l1DestroyNode(node);
    }
}

static void l1VisitReuse(uint32_t node)
{
    uint32_t first = l1fNodePort(node);
    if (first == l10Port) {
        for (uint32_t c = l1fNodeNode(node), next; c != l10Node; c = next) {
            // A visit may destroy c, but none of its siblings.
            next = l1nNodeNode(c);
            l1VisitReuse(c);
        }
        l1TidyNode(node);
        return;
    }
    // A leaf with several ports stays a plain load, as does one whose port is not a select input.
    if (l1nNodePort(first) != l10Port || !l1IsSelectBufferPort(first)) return;
    if (l1PlaceBufferPort(first, node, true)) l1DestroyNode(node);
}

void l1ReuseSelectBuffers(uint32_t root) { l1VisitReuse(root); }

/* -------------------------------------------------------- buffer building */

static void l1AddLoad(uint32_t net, uint32_t port)
{
    // The list and the port's own net reference have to change together; l1DisconnectPort finds
    // the list through the reference.
    l1InsertNetInPort(net, port);
    l1sPortoNet(port, net);
}

static void l1AddDriver(uint32_t net, uint32_t port)
{
    l1InsertNetOutPort(net, port);
    l1sPortoNet(port, net);
}

static uint32_t l1NewBufferNet(uint32_t parentNet) { return l1NewNet(db0Net, parentNet, 3); }

/* A new AND block buffering the parent net: A1 loads it, AZ drives the new
   net, which is returned. */
static uint32_t l1NewBufferBlock(uint32_t parentNet)
{
    uint32_t net = l1NewBufferNet(parentNet);
    uint32_t block = l1NewBlock(L1_LOGIC, L1_UA);
    uint32_t a1 = l1NewPort(block, L1_A1, db0Term);
    uint32_t az = l1NewPort(block, L1_AZ, db0Term);
    l1AddDriver(net, az);
    l1AddLoad(parentNet, a1);
    // Has to follow the connections, since inputs without a net get no trail.
    l1BuildBlockTrails(block);
    return net;
}

/* The select gate of the port made the buffer: a new output of its AND
   fragment drives the new net, which is returned. */
static uint32_t l1SelectGateBuffer(uint32_t parentNet, uint32_t p)
{
    uint32_t type = l1gPortType(p);
    if (!(type == L1_A1 || type == L1_A3 || type == L1_A5 || type == L1_F1 || type == L1_F3 || type == L1_F5))
        utAssert(UT_FILE, (uint16_t)__LINE__, "type == MPLF1 || type == MPLF3 || type == MPLF5");
    uint32_t net = l1NewBufferNet(parentNet);
    uint16_t usage = l1GetPortUsage(type);
    uint32_t outType;
    if (usage == L1_UA) outType = L1_AZ;
    else if (usage == L1_UF) outType = L1_FZ;
    else utExit("buildBufferOutputNet");
    uint32_t out = l1NewPort(l1Port_oBlock[p], outType, db0Term);
    l1AddDriver(net, out);
    l1AddLoad(parentNet, p);
    // Just the one new path is added; rebuilding all trails of this existing block would duplicate
    // those it has.
    l1NewTrail(p, out, l1TrailDelay(type, outType));
    return net;
}

// Attaches the subtree to the net and returns the new blocks made. An inner node gets a net of its
// own, driven by its gate or by a new block, and its children are built onto that.
uint16_t l1BuildTreeBuffers(uint32_t net, uint32_t node)
{
    if (l1fNodeNode(node) == l10Node) {
        for (uint32_t p = l1fNodePort(node); p != l10Port; p = l1nNodePort(p)) l1AddLoad(net, p);
        return 0;
    }
    uint16_t count = 0;
    uint32_t bufferNet;
    if (l1gNodeBufferPort(node) != L1_NONE) {
        bufferNet = l1SelectGateBuffer(net, l1gNodeBufferPort(node));
    } else {
        bufferNet = l1NewBufferBlock(net);
        count = 1;
    }
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c))
        count = (uint16_t)(count + l1BuildTreeBuffers(bufferNet, c));
    // Left until all children are attached, so that the delay and trails cover every load. The
    // trails of the net passed in are the caller's task.
    l1EstimateNetDelay(bufferNet);
    l1BuildNetTrails(bufferNet);
    return count;
}

/* ----------------------------------------------------------------- timing */

void l1UpdateTreeDepartures(uint32_t heap, uint16_t k, uint32_t node)
{
    // Starts at the sink ports and works back through the new buffers to the drivers, so the
    // trails of all nets in the tree must exist.
    if (l1fNodeNode(node) == l10Node) {
        for (uint32_t p = l1fNodePort(node); p != l10Port; p = l1nNodePort(p)) l1UpdateBackward(heap, k, p);
        return;
    }
    for (uint32_t c = l1fNodeNode(node); c != l10Node; c = l1nNodeNode(c)) l1UpdateTreeDepartures(heap, k, c);
}

void l1UpdateNetArrivals(uint32_t heap, uint16_t k, uint32_t net)
{
    for (uint32_t d = l1fNetOutPort(net); d != l10Port; d = l1nNetOutPort(d)) l1UpdateForward(heap, k, d);
}
