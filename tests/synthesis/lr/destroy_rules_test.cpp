/*
** What destroying a record of each class takes with it and what it only
** detaches: one row per rule, each building its records, destroying one and
** checking the others.  Then the port queue's three list operations.
*/
#include <functional>

#include "lrtest.h"

namespace {

// Builds small groups of linked records, destroys one and checks which of the others die, which
// lose their link and which keep a stale one. The rows share one record store, so the loops call
// lrStartRecords before each row, and checks on the live records of a whole class rely on that. An
// insert call links a record into its owner's field or list, while a plain setter stores a handle,
// and several rows turn on that difference. The second test drives one port queue through short
// scripts and compares its order and tail. A cleared 32-bit link reads as the constant below, a
// cleared 16-bit one as 0xFFFF.
constexpr uint32_t lrTestNone = 0xFFFFFFFFu;

// The rule text labels a failure through SCOPED_TRACE; run builds the records, destroys one and
// does the checks itself.
struct LrDestroyRule {
    const char *rule;
    std::function<void()> run;
};

TEST_F(LrStoreTest, DestroyRules)
{
    const LrDestroyRule rules[] = {
        {"a net destroys its symbol and both equations and detaches its ports",
         [] {
             uint32_t net = lrCreateNet(), block = lrCreateBlock();
             uint32_t sym = lrCreateSym(), equ = lrCreateEqu(), orig = lrCreateEqu();
             uint32_t load = lrCreatePort(), driver = lrCreatePort();
             lrInsertNetSym(net, sym);
             lrInsertNetEqu(net, equ);
             lrInsertNetOriginalEqu(net, orig);
             lrInsertNetInPort(net, load);
             lrInsertNetOutPort(net, driver);
             // The ports also hang on a block, so the row can show that losing the net leaves
             // their block links whole.
             lrInsertBlockInPort(block, load);
             lrInsertBlockOutPort(block, driver);
             lrDestroyNet(net);
             EXPECT_FALSE(lrTestIsLive(lrClassNet, net));
             EXPECT_FALSE(lrTestIsLive(lrClassSym, sym));
             // An empty class covers both equ and orig, the two equations created here.
             EXPECT_TRUE(lrTestLive(lrClassEqu).empty());
             EXPECT_EQ(lroNetInPort(load), lrTestNone);
             EXPECT_EQ(lroNetOutPort(driver), lrTestNone);
             EXPECT_EQ(lrTestLive(lrClassPort).size(), 2u);
             EXPECT_EQ(lroBlockInPort(load), block);
             EXPECT_EQ(lrfBlockOutPort(block), driver);
         }},
        {"a symbol destroyed alone clears its net's fSym; a net clears its nodes' fNet",
         [] {
             uint32_t net = lrCreateNet(), sym = lrCreateSym();
             uint32_t node = lrCreateDbNode(2), mnode = lrCreateMNode(2);
             lrInsertNetSym(net, sym);
             lrInsertDbNodeNet(node, net);
             lrInsertMNodeNet(mnode, net);
             // The symbol goes first while the net is live, which tests the link from below;
             // destroying the net afterwards tests the links of the two nodes.
             lrDestroySym(sym);
             EXPECT_EQ(lrfNetSym(net), lrTestNone);
             lrDestroyNet(net);
             EXPECT_EQ(lrfDbNodeNet(node), lrTestNone);
             EXPECT_EQ(lrfMNodeNet(mnode), lrTestNone);
         }},
        {"a port on both lists of its block leaves both, and its net's lists",
         [] {
             uint32_t block = lrCreateBlock(), net = lrCreateNet();
             uint32_t other = lrCreatePort(), port = lrCreatePort(), trail = lrCreateTrail();
             lrInsertBlockOutPort(block, other);
             // A new port goes to the front, so the output list is port, other. Destroying port
             // must move the head on to other rather than empty the list.
             lrInsertBlockOutPort(block, port);
             // The same port now sits on the input list too, so the destroy has to unlink it from
             // two lists of one block.
             lrInsertBlockInPort(block, port);
             lrInsertNetOutPort(net, port);
             lrInsertPortPostTrail(port, trail);
             lrDestroyPort(port);
             EXPECT_EQ(lrfBlockOutPort(block), other);
             EXPECT_EQ(lrfBlockInPort(block), lrTestNone);
             EXPECT_EQ(lrfNetOutPort(net), lrTestNone);
             EXPECT_FALSE(lrTestIsLive(lrClassTrail, trail));
         }},
        {"a block destroys its ports, cover links and maps; its ports leave their nets",
         [] {
             uint32_t block = lrCreateBlock(), source = lrCreateBlock(), net = lrCreateNet();
             uint32_t in = lrCreatePort(), out = lrCreatePort(), cover = lrCreateCover(), cobl = lrCreateCobl();
             uint32_t map = lrCreateMap(), fanin = lrCreateBFanin();
             lrInsertBlockInPort(block, in);
             lrInsertBlockOutPort(block, out);
             lrInsertNetInPort(net, in);
             lrInsertBlockCobl(block, cobl);
             // The cover link joins block and cover. When the block takes it along, it must also
             // leave the cover's list, or the cover would lead to a dead record.
             lrInsertCoverCobl(cover, cobl);
             lrInsertBlockInMap(block, map);
             // The map is on the input side of block and the output side of source, so destroying
             // block must also empty the list of source, which stays live.
             lrInsertBlockOutMap(source, map);
             lrInsertBlockBFanin(block, fanin);
             lrDestroyBlock(block);
             EXPECT_TRUE(lrTestLive(lrClassPort).empty());
             EXPECT_EQ(lrfNetInPort(net), lrTestNone);
             EXPECT_EQ(lrfCoverCobl(cover), lrTestNone);
             EXPECT_EQ(lrfBlockOutMap(source), lrTestNone);
             // Unlike ports and maps, a BFanin outlives its block and merely loses the link to it.
             EXPECT_TRUE(lrTestIsLive(lrClassBFanin, fanin));
             EXPECT_EQ(lroBlockBFanin(fanin), lrTestNone);
         }},
        {"a cell detaches its blocks; a block leaves its cell's list in order",
         [] {
             uint16_t cell = lrCreateCell();
             uint32_t b1 = lrCreateBlock(), b2 = lrCreateBlock(), b3 = lrCreateBlock();
             lrInsertCellBlock(cell, b1);
             lrInsertCellBlock(cell, b2);
             // Inserts go to the front, so the list reads b3, b2, b1. Taking out b2 from the
             // middle must join b3 to b1.
             lrInsertCellBlock(cell, b3);
             lrDestroyBlock(b2);
             EXPECT_EQ(lrfCellBlock(cell), b3);
             EXPECT_EQ(lrnCellBlock(b3), b1);
             lrDestroyCell(cell);
             // Cell handles are 16 bits wide, so a cleared cell link is 0xFFFF and not the 32-bit
             // constant.
             EXPECT_EQ(lroCellBlock(b1), 0xFFFFu);
             EXPECT_EQ(lroCellBlock(b3), 0xFFFFu);
             EXPECT_EQ(lrTestLive(lrClassBlock), (std::vector<uint32_t>{b1, b3}));
         }},
        {"an input CPort destroyed alone clears its cover's fOutCPort",
         [] {
             uint32_t cover = lrCreateCover();
             uint32_t out = lrCreateCPort(), in1 = lrCreateCPort(), in2 = lrCreateCPort();
             lrInsertCoverOutCPort(cover, out);
             lrInsertCoverCPort(cover, in2);
             // Inserting in2 before in1 puts in1 at the head, so its removal must leave in2 as the
             // new head.
             lrInsertCoverCPort(cover, in1);
             lrDestroyCPort(in1);
             // The destroyed port was an input, yet the cover's output link is cleared as well;
             // out itself stays live but can no longer be reached from the cover.
             EXPECT_EQ(lrfCoverOutCPort(cover), lrTestNone);
             EXPECT_EQ(lrfCoverCPort(cover), in2);
             lrDestroyCover(cover); /* takes only the remaining input port */
             // The output port survives because the cover had already lost its link to it, in
             // contrast to the next row, where the link is intact.
             EXPECT_EQ(lrTestLive(lrClassCPort), (std::vector<uint32_t>{out}));
         }},
        {"a cover destroys its output port, its input ports and its links",
         [] {
             uint32_t cover = lrCreateCover(), block = lrCreateBlock();
             uint32_t out = lrCreateCPort(), in = lrCreateCPort(), cobl = lrCreateCobl();
             lrInsertCoverOutCPort(cover, out);
             lrInsertCoverCPort(cover, in);
             lrInsertCoverCobl(cover, cobl);
             // The link is on the block's list too, so the block, which stays, must end up with an
             // empty list.
             lrInsertBlockCobl(block, cobl);
             lrDestroyCover(cover);
             EXPECT_TRUE(lrTestLive(lrClassCPort).empty());
             EXPECT_TRUE(lrTestLive(lrClassCobl).empty());
             EXPECT_EQ(lrfBlockCobl(block), lrTestNone);
         }},
        {"a destroyed Bin stays in its net's fBufferedBin and detaches its ports",
         [] {
             uint32_t net = lrCreateNet(), port = lrCreatePort();
             uint16_t bin = lrCreateBin();
             lrInsertNetBufferedBin(net, bin);
             lrInsertBinPort(bin, port);
             lrDestroyBin(bin);
             // The field keeps the handle of the dead bin, so a value in it does not prove that
             // the bin is live.
             EXPECT_EQ(lrfNetBufferedBin(net), bin);
             EXPECT_EQ(lroBinPort(port), 0xFFFFu);
             EXPECT_TRUE(lrTestIsLive(lrClassPort, port));
         }},
        {"a net destroys its buffered bins and its unbuffered bin",
         [] {
             uint32_t net = lrCreateNet();
             uint16_t b1 = lrCreateBin(), b2 = lrCreateBin(), unbuffered = lrCreateBin();
             lrInsertNetBufferedBin(net, b1);
             // Two bins on the buffered list make sure that the destroy walks the whole list and
             // does not stop at its head.
             lrInsertNetBufferedBin(net, b2);
             lrInsertNetUnbufferedBin(net, unbuffered);
             lrDestroyNet(net);
             EXPECT_TRUE(lrTestLive(lrClassBin).empty());
         }},
        {"a Scheme destroys only its buffered parts and their elements",
         [] {
             uint32_t scheme = lrCreateScheme(), buffered = lrCreatePart(), unbuffered = lrCreatePart();
             uint32_t element = lrCreateElement(), driver = lrCreateElement(), sink = lrCreateElement();
             lrInsertSchemeBufferedPart(scheme, buffered);
             lrInsertPartElement(buffered, element);
             lrInsertPartElement(unbuffered, sink);
             // The unbuffered part and the driver are stored with plain setters, and the scheme
             // does not destroy what it merely refers to this way.
             lrsSchemeUnbufferedPart(scheme, unbuffered);
             lrsSchemeDriver(scheme, driver);
             lrDestroyScheme(scheme);
             EXPECT_EQ(lrTestLive(lrClassPart), (std::vector<uint32_t>{unbuffered}));
             // The element named sink survives with its unbuffered part, and driver survives the
             // scheme that referred to it; element died with the buffered part.
             EXPECT_EQ(lrTestLive(lrClassElement), (std::vector<uint32_t>{driver, sink}));
         }},
        {"a Gentry clears its entry's oGentry and leaves its table's list",
         [] {
             uint16_t table = lrCreateHtbl();
             uint32_t gentry = lrCreateGentry(), entry = lrCreateEntry(4);
             lrInsertHtblGentry(table, gentry);
             lrInsertGentryEntry(gentry, entry);
             lrDestroyGentry(gentry);
             EXPECT_EQ(lroGentryEntry(entry), lrTestNone);
             EXPECT_EQ(lrfHtblGentry(table), lrTestNone);
             // The Gentry refers to the entry without owning it, so the entry stays live with its
             // back link cleared.
             EXPECT_TRUE(lrTestIsLive(lrClassEntry, entry));
         }},
        {"a hash table destroys its bucket array, the chains and its Gentry records",
         [] {
             uint16_t table = lrCreateHtbl(), buckets = lrCreateArray(2);
             uint32_t e1 = lrCreateEntry(1), e2 = lrCreateEntry(1), gentry = lrCreateGentry();
             lrInsertHtblArray(table, buckets);
             // Bucket 0 holds no entry and bucket 1 holds the chain e1, e2, so the destroy must
             // pass over an empty bucket and follow a chain beyond its first entry.
             lrSetArrayEntry(buckets, 0, lr0Entry);
             lrSetArrayEntry(buckets, 1, e1);
             lrInsertEntryEntry(e1, e2);
             lrInsertHtblGentry(table, gentry);
             // The entry e2 can be reached through its chain and through the Gentry, and the
             // table's destroy has to cope with both paths.
             lrInsertGentryEntry(gentry, e2);
             lrDestroyHtbl(table);
             EXPECT_TRUE(lrTestLive(lrClassHtbl).empty());
             EXPECT_TRUE(lrTestLive(lrClassArray).empty());
             EXPECT_TRUE(lrTestLive(lrClassEntry).empty());
             EXPECT_TRUE(lrTestLive(lrClassGentry).empty());
         }},
        {"a heap releases the entries it holds and its storage",
         [] {
             uint16_t heap = lrCreateHeap(), storage = lrCreateHarray(4);
             uint32_t held = lrCreateHentry(), popped = lrCreateHentry();
             lrInsertHeapHarray(heap, storage);
             lrSetHarrayHentry(storage, 0, held);
             lrSetHarrayHentry(storage, 1, popped); /* beyond Tail: carries no meaning */
             // With Tail at 1 the heap holds slot 0 alone: held is released, while popped in slot
             // 1 stays live although the storage still names it.
             lrsHeapTail(heap, 1);
             lrDestroyHeap(heap);
             EXPECT_TRUE(lrTestLive(lrClassHeap).empty());
             EXPECT_TRUE(lrTestLive(lrClassHarray).empty());
             EXPECT_EQ(lrTestLive(lrClassHentry), (std::vector<uint32_t>{popped}));
         }},
        {"an equation destroys its select terms, literals and tree, not its symbols",
         [] {
             uint32_t equ = lrCreateEqu(), sel = lrCreateSel(), lit = lrCreateLit(), sym = lrCreateSym();
             uint32_t root = lrCreateOp(), leaf = lrCreateOp();
             lrInsertEquSel(equ, sel);
             lrInsertEquLit(equ, lit);
             // The literal is on the lists of both the equation and its select term, so it must be
             // destroyed once and not be reached again through the other.
             lrInsertSelLit(sel, lit);
             lrsLitoSym(lit, sym);
             lrInsertEquOp(equ, root);
             // A second level in the tree shows that the destroy goes below the root operator.
             lrInsertOpOp(root, leaf);
             lrsOpoSym(leaf, sym);
             lrDestroyEqu(equ);
             EXPECT_TRUE(lrTestLive(lrClassSel).empty());
             EXPECT_TRUE(lrTestLive(lrClassLit).empty());
             EXPECT_TRUE(lrTestLive(lrClassOp).empty());
             // The literal and the leaf both refer to the symbol, but neither owns it.
             EXPECT_TRUE(lrTestIsLive(lrClassSym, sym));
         }},
        {"a select term leaves its literals in their equation",
         [] {
             uint32_t equ = lrCreateEqu(), sel = lrCreateSel(), lit = lrCreateLit();
             lrInsertEquSel(equ, sel);
             lrInsertEquLit(equ, lit);
             lrInsertSelLit(sel, lit);
             lrDestroySel(sel);
             EXPECT_EQ(lrfEquSel(equ), lrTestNone);
             // The equation owns the literal, so it is still on the equation's list after the
             // select term that grouped it has gone.
             EXPECT_EQ(lrfEquLit(equ), lit);
             EXPECT_TRUE(lrTestIsLive(lrClassLit, lit));
         }},
        {"a cluster destroys its equation and leaves its blocks linked",
         [] {
             uint16_t clust = lrCreateClust();
             uint32_t equ = lrCreateEqu(), b1 = lrCreateBlock(), b2 = lrCreateBlock();
             lrInsertClustEqu(clust, equ);
             lrInsertClustBlock(clust, b2);
             lrInsertClustBlock(clust, b1);
             lrDestroyClust(clust);
             EXPECT_TRUE(lrTestLive(lrClassEqu).empty());
             // The list was b1, b2. The link from b1 to b2 remains after the cluster is gone, so a
             // block's next link does not prove that its cluster is live.
             EXPECT_EQ(lrnClustBlock(b1), b2);
             EXPECT_EQ(lrTestLive(lrClassBlock).size(), 2u);
         }},
        {"a Network only detaches its nodes and levels",
         [] {
             uint32_t network = lrCreateNetwork(), node = lrCreateDbNode(3), level = lrCreateLevel();
             lrInsertNetworkDbNode(network, node);
             // One node on two of the network's lists checks that detaching copes with a record it
             // meets twice.
             lrInsertNetworkPiDbNode(network, node);
             lrInsertNetworkLevel(network, level);
             lrDestroyNetwork(network);
             EXPECT_TRUE(lrTestIsLive(lrClassDbNode, node));
             EXPECT_TRUE(lrTestIsLive(lrClassLevel, level));
             EXPECT_EQ(lroNetworkDbNode(node), lrTestNone);
             EXPECT_EQ(lroNetworkLevel(level), lrTestNone);
         }},
        {"a DbNode leaves its network's lists and its level and only detaches its fanins",
         [] {
             uint32_t network = lrCreateNetwork(), level = lrCreateLevel();
             uint32_t keep = lrCreateDbNode(2), node = lrCreateDbNode(2), fanin = lrCreateFanin();
             uint32_t net = lrCreateNet(), other = lrCreateDbNode(2), pointing = lrCreateFanin();
             // Because keep is inserted first, node heads each of these three lists, and
             // destroying it must make keep the head.
             for (uint32_t n : {keep, node}) {
                 lrInsertNetworkDbNode(network, n);
                 lrInsertNetworkPiDbNode(network, n);
                 lrInsertNetworkFfDbNode(network, n);
             }
             // The node was never put on this list, so its destruction must leave the list as it
             // is.
             lrInsertNetworkPoDbNode(network, keep);
             lrInsertLevelDbNode(level, node);
             lrInsertDbNodeFanin(node, fanin);
             lrInsertDbNodeNet(node, net);
             // This fanin belongs to other and merely names node, so it is not among the fanins
             // that node detaches.
             lrsFaninNode(pointing, node);
             lrInsertDbNodeFanin(other, pointing);
             lrDestroyDbNode(node);
             EXPECT_EQ(lrfNetworkDbNode(network), keep);
             EXPECT_EQ(lrfNetworkPiDbNode(network), keep);
             EXPECT_EQ(lrfNetworkFfDbNode(network), keep);
             EXPECT_EQ(lrfNetworkPoDbNode(network), keep);
             EXPECT_EQ(lrnNetworkDbNode(keep), lrTestNone);
             EXPECT_EQ(lrfLevelDbNode(level), lrTestNone);
             EXPECT_EQ(lroDbNodeFanin(fanin), lrTestNone);
             EXPECT_EQ(lroDbNodeNet(net), lrTestNone);
             // The field still holds the handle of the destroyed node. A caller that destroys a
             // node has to deal with the fanins of other nodes that point to it.
             EXPECT_EQ(lrgFaninNode(pointing), node);
             EXPECT_EQ(lrTestLive(lrClassFanin).size(), 2u);
         }},
        {"a BNetwork only detaches its blocks and levels; a block leaves all its lists",
         [] {
             uint32_t network = lrCreateBNetwork(), level = lrCreateBLevel();
             uint32_t keep = lrCreateBlock(), block = lrCreateBlock();
             // As with the nodes above, block ends up ahead of keep on all three lists, so each
             // head must change when it is destroyed.
             for (uint32_t b : {keep, block}) {
                 lrInsertBNetworkBlock(network, b);
                 lrInsertBNetworkPiBlock(network, b);
                 lrInsertBNetworkFfBlock(network, b);
             }
             lrsBNetworkNumBlk(network, 2);
             lrInsertBNetworkBLevel(network, level);
             lrInsertBLevelBlock(level, block);
             lrDestroyBlock(block);
             EXPECT_EQ(lrfBNetworkBlock(network), keep);
             EXPECT_EQ(lrfBNetworkPiBlock(network), keep);
             EXPECT_EQ(lrfBNetworkFfBlock(network), keep);
             EXPECT_EQ(lrfBLevelBlock(level), lrTestNone);
             EXPECT_EQ(lrgBNetworkNumBlk(network), 2u); /* counts are the callers' */
             // The network goes second, with keep still on its lists, to show that a network
             // clears its members' links without destroying them.
             lrDestroyBNetwork(network);
             EXPECT_EQ(lroBNetworkBlock(keep), lrTestNone);
             EXPECT_EQ(lroBNetworkBLevel(level), lrTestNone);
             EXPECT_TRUE(lrTestIsLive(lrClassBLevel, level));
             EXPECT_TRUE(lrTestIsLive(lrClassBlock, keep));
         }},
        {"a PoLevel only detaches its blocks and outlives its block network",
         [] {
             uint32_t network = lrCreateBNetwork(), group = lrCreatePoLevel(), block = lrCreateBlock();
             lrInsertBNetworkPoBlock(network, block);
             // The block is on a list of the network and on one of the group. The group has no
             // link to the network itself, so it can be destroyed after it.
             lrInsertPoLevelBlock(group, block);
             lrDestroyBNetwork(network);
             EXPECT_TRUE(lrTestIsLive(lrClassPoLevel, group));
             lrDestroyPoLevel(group);
             EXPECT_EQ(lroPoLevelBlock(block), lrTestNone);
             EXPECT_TRUE(lrTestIsLive(lrClassBlock, block));
         }},
        {"a graph destroys its edges, vertices, root and their solutions",
         [] {
             uint32_t graph = lrCreateGraph(), root = lrCreateVertex(), sink = lrCreateVertex();
             uint32_t edge = lrCreateEdge(), soln = lrCreateSoln(), child = lrCreateChildSoln();
             lrInsertGraphRootVertex(graph, root);
             lrInsertGraphVertex(graph, sink);
             lrInsertGraphEdge(graph, edge);
             // The vertex sink is both on the graph's list and a child of root, so the destroy
             // reaches it by two paths and must still take it once.
             lrInsertVertexPostVertex(root, sink);
             lrInsertVertexSoln(sink, soln);
             // This makes a chain from graph to vertex to solution to child solution, and the
             // destroy has to follow it to the end.
             lrInsertSolnChildSoln(soln, child);
             lrDestroyGraph(graph);
             for (const ddStoreClass *cls : {&lrClassGraph, &lrClassVertex, &lrClassEdge, &lrClassSoln,
                                             &lrClassChildSoln})
                 EXPECT_TRUE(lrTestLive(*cls).empty()) << cls->name;
         }},
        {"a vertex detaches its children; a solution leaves its vertex and its list",
         [] {
             uint32_t parent = lrCreateVertex(), child = lrCreateVertex(), vertex = lrCreateVertex();
             uint32_t list = lrCreateSolnList(), soln = lrCreateSoln(), named = lrCreateChildSoln();
             lrInsertVertexPostVertex(parent, child);
             lrInsertVertexSoln(vertex, soln);
             lrInsertSolnListSoln(list, soln);
             // Only the child's own parent field is set here; the child solution is not put on a
             // list of soln, which is why it survives.
             lrsChildSolnoParentSoln(named, soln);
             lrDestroySoln(soln);
             EXPECT_EQ(lrfVertexSoln(vertex), lrTestNone);
             EXPECT_EQ(lrfSolnListSoln(list), lrTestNone);
             // The parent field keeps the dead solution's handle, since nothing on the solution's
             // side leads back to this child.
             EXPECT_EQ(lroParentSolnChildSoln(named), soln);
             lrDestroyVertex(parent);
             EXPECT_EQ(lroPreVertexPostVertex(child), lrTestNone);
             // Destroying a vertex does not spread to its children; in the row above they went
             // because the graph itself was destroyed.
             EXPECT_TRUE(lrTestIsLive(lrClassVertex, child));
         }},
        {"a node destroys its whole subtree and leaves its parent",
         [] {
             uint32_t top = lrCreateNode(), node = lrCreateNode(), kid = lrCreateNode(), grandkid = lrCreateNode();
             lrInsertNodeNode(top, node);
             lrInsertNodeNode(node, kid);
             // The chain is top, node, kid, grandkid. Destroying node takes three records and
             // leaves one, with the child link of top cleared.
             lrInsertNodeNode(kid, grandkid);
             lrDestroyNode(node);
             EXPECT_EQ(lrTestLive(lrClassNode), (std::vector<uint32_t>{top}));
             EXPECT_EQ(lrfNodeNode(top), lrTestNone);
         }},
    };
    for (const LrDestroyRule &r : rules) {
        SCOPED_TRACE(r.rule);
        // The rows check whole classes for emptiness or exact counts, so each must start without
        // records of the row before.
        lrStartRecords();
        r.run();
    }
}

/* The port queue: head fPort, tail lPort (none after an insert into an empty queue). */
TEST_F(LrStoreTest, PortQueueOperations)
{
    enum LrQueueOp { lrQueueInsert, lrQueueAppend, lrQueueRemove };
    struct Step {
        LrQueueOp op;
        int port; /* index into the test's ports */
    };
    // Ports are given as indexes because their handles exist only once the row runs; the loop
    // turns order and tail into handles.
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::vector<int> order; /* the queue from its head */
        int tail;               /* index of lPort, -1 for none */
    };
    const Case cases[] = {
        {"appending to an empty queue sets head and tail", {{lrQueueAppend, 0}}, {0}, 0},
        {"a second append links after the first", {{lrQueueAppend, 0}, {lrQueueAppend, 1}}, {0, 1}, 1},
        {"an insert into an empty queue leaves the tail none", {{lrQueueInsert, 0}}, {0}, -1},
        {"an append after it walks to the inserted port", {{lrQueueInsert, 0}, {lrQueueAppend, 1}}, {0, 1}, 1},
        {"removing the tail makes its predecessor the tail",
         {{lrQueueAppend, 0}, {lrQueueAppend, 1}, {lrQueueAppend, 2}, {lrQueueRemove, 2}}, {0, 1}, 1},
        {"removing the head keeps the tail",
         {{lrQueueAppend, 0}, {lrQueueAppend, 1}, {lrQueueRemove, 0}}, {1}, 1},
        {"removing the only member leaves head and tail none", {{lrQueueAppend, 0}, {lrQueueRemove, 0}}, {}, -1},
        {"removing a port that is not queued changes nothing",
         {{lrQueueAppend, 0}, {lrQueueAppend, 1}, {lrQueueRemove, 2}}, {0, 1}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lrStartRecords();
        uint16_t queue = lrCreatePortQueue();
        // All three ports are created in each row, even if its steps use fewer, so that a row can
        // remove port 2 without having queued it.
        uint32_t ports[3] = {lrCreatePort(), lrCreatePort(), lrCreatePort()};
        for (const Step &s : c.steps) {
            // For insert 0, append 1, the insert leaves the tail none; the append must then find
            // port 0 from the head, link port 1 after it and make port 1 the tail.
            if (s.op == lrQueueInsert) lrInsertPortQueuePort(queue, ports[s.port]);
            else if (s.op == lrQueueAppend) lrAppendPortQueuePort(queue, ports[s.port]);
            else lrRemovePortQueuePort(queue, ports[s.port]);
        }
        std::vector<uint32_t> got, want;
        // At most three ports can be queued, so stopping at four ends the walk if the links form a
        // ring, and the extra entry makes the comparison fail.
        for (uint32_t p = lrfPortQueuePort(queue); p != lrTestNone && got.size() < 4; p = lrnPortQueuePort(p))
            got.push_back(p);
        for (int i : c.order) want.push_back(ports[i]);
        EXPECT_EQ(got, want);
        // The tail is checked apart from the order because the two can differ: after a lone insert
        // the queue holds port 0 while its tail is none.
        EXPECT_EQ(lrlPortQueuePort(queue), c.tail < 0 ? lrTestNone : ports[c.tail]);
        lrDestroyPortQueue(queue); /* its ports stay */
        // The count is three in each row, whether a port was still queued, had been removed or was
        // never queued.
        EXPECT_EQ(lrTestLive(lrClassPort).size(), 3u);
    }
}

} // namespace
