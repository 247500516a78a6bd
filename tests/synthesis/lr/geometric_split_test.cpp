/*
** geometric_split_test.cpp -- very large nets split into octant bins around
** the sinks' mean position: the octant of a position, the boxes between the
** driver and a bin, a buffer per bin in a free cell, the single bin merged
** back, and a bin without a free cell keeping its sinks.
*/
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "lr/lrbufscheme.h"
#include "lr/lrheap.h"
#include "lr/lrnewbuff.h"
#include "lrbuftest.h"

namespace {

class GeometricSplit : public LrNetBufferTest {
protected:
    void startBuffering()
    {
        LrNetBufferTest::startBuffering();
        heap = lrNewHeap();
    }
    static size_t bins(uint32_t net)
    {
        size_t n = lrtBinExists(lrfNetUnbufferedBin(net)) ? 1 : 0;
        for (uint16_t b = lrfNetBufferedBin(net); lrtBinExists(b); b = lrnNetBufferedBin(b)) n++;
        return n;
    }
    uint16_t heap = 0;
};

} // namespace

TEST_F(GeometricSplit, OctantOfAPositionAroundTheCentre)
{
    struct Case {
        uint16_t x, y;
        uint32_t bin;
    };
    /* centre (4, 4): the centre itself is bin 0; equal offsets go to the second bin of their side */
    const Case cases[] = {{4, 4, 0}, {2, 2, 4}, {6, 2, 6}, {2, 6, 3}, {6, 6, 0}, {3, 1, 5}, {5, 1, 7},
                          {3, 7, 2}, {5, 7, 1}, {1, 3, 4}, {7, 3, 6}, {1, 5, 3}, {7, 5, 0}, {4, 1, 7}};
    for (const Case &c : cases) EXPECT_EQ(lrBinOctant(c.x, c.y, 4, 4), c.bin) << c.x << "," << c.y;
}

TEST_F(GeometricSplit, BoxesGrowInsideTheDeviceAndTheGapLiesBetweenTwoBoxes)
{
    start();
    lrSetBufferingBounds();
    lrBox empty = lrEmptyBox();
    EXPECT_FALSE(lrtBoxValid(empty));
    lrBox grown = lrGrowBox(empty);
    EXPECT_EQ(grown.Col1, empty.Col1);
    EXPECT_EQ(grown.Col2, empty.Col2);
    lrBox box = lrEmptyBox();
    lrExtendBox(&box, 1, 2);
    lrExtendBox(&box, 3, 1);
    lrExtendBox(&box, 0, 9); /* outside the device: not taken */
    EXPECT_EQ(box.Col1, 1u);
    EXPECT_EQ(box.Col2, 3u);
    EXPECT_EQ(box.Row1, 1u);
    EXPECT_EQ(box.Row2, 2u);
    lrBox g = lrGrowBox(box);
    EXPECT_EQ(g.Col1, 1u); /* the first column stays */
    EXPECT_EQ(g.Col2, 4u);
    EXPECT_EQ(g.Row1, 1u);
    EXPECT_EQ(g.Row2, 3u);
    /* two apart boxes: the region between them; overlapping boxes: their overlap */
    lrBox gap = lrGapBox({1, 1, 2, 2}, {5, 4, 6, 6});
    EXPECT_EQ(gap.Col1, 2u);
    EXPECT_EQ(gap.Col2, 5u);
    EXPECT_EQ(gap.Row1, 2u);
    EXPECT_EQ(gap.Row2, 4u);
    lrBox overlap = lrGapBox({1, 1, 4, 4}, {3, 2, 6, 6});
    EXPECT_EQ(overlap.Col1, 3u);
    EXPECT_EQ(overlap.Col2, 4u);
    EXPECT_EQ(overlap.Row1, 2u);
    EXPECT_EQ(overlap.Row2, 4u);
}

TEST_F(GeometricSplit, EachOctantGetsABufferAndWithoutAFreeCellKeepsItsSinks)
{
    place(dbCell("L44"), LR_A, {{"AZ", n1}});
    const char *corners[] = {"L22", "L28", "L82", "L88"};
    for (const char *c : corners) place(dbCell(c), LR_A, {{"A1", n1}, {"A3", n1}});
    startBuffering();
    std::vector<uint32_t> before = sinks(net);
    /* every cell used: no bin finds a cell, every sink stays */
    std::vector<uint16_t> usage;
    for (uint16_t cell : lrGrid)
        if (cell != LR_GRID_NONE) {
            usage.push_back(dbgCellUsage(cell));
            dbsCellUsage(cell, LR_A | LR_F | LR_N | LR_O);
        }
    EXPECT_EQ(lrGeometricSplit(net, heap), 0u);
    EXPECT_EQ(sinks(net), before);
    EXPECT_EQ(bins(net), 0u);
    size_t i = 0;
    for (uint16_t cell : lrGrid)
        if (cell != LR_GRID_NONE) dbsCellUsage(cell, usage[i++]);
    /* four corners around the centre (5, 2): four bins, a buffer each, whose nets enter the heap */
    lrBufFanoutMin = 2;
    EXPECT_EQ(lrGeometricSplit(net, heap), 4u);
    std::set<uint32_t> bufferNets;
    for (uint32_t p : before) {
        uint32_t on = lroNetPort(p);
        ASSERT_NE(on, net);
        bufferNets.insert(on);
        EXPECT_EQ(dboNetPort(lrDbPortOfPort(p)), lrgNetDbNet(on));
        uint32_t buffer = lroBlockOutPort(lrfNetOutPort(on));
        EXPECT_EQ(dbgBlockLRBuffer(lrgBlockDbBlock(buffer)), 1u);
        EXPECT_TRUE(lrtHentryExists(lrgNetHentry(on)));
    }
    EXPECT_EQ(bufferNets.size(), 4u);
    /* a block's two sinks went together */
    for (size_t k = 0; k + 1 < before.size(); k++)
        if (lroBlockInPort(before[k]) == lroBlockInPort(before[k + 1])) {
            EXPECT_EQ(lroNetPort(before[k]), lroNetPort(before[k + 1]));
        }
    EXPECT_EQ(lrNetNumSinks(net), 4u); /* the buffers' inputs */
    EXPECT_EQ(bins(net), 0u);
    checkNetPortMappings();
}

TEST_F(GeometricSplit, SinksOfASingleOctantAreMergedBackAndGetNoBuffer)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    /* L45 and L55 share the position (5, 2) */
    place(dbCell("L45"), LR_A, {{"A1", n1}});
    place(dbCell("L55"), LR_A, {{"A1", n1}, {"A3", n1}});
    startBuffering();
    std::vector<uint32_t> before = sinks(net);
    EXPECT_EQ(lrGeometricSplit(net, heap), 0u);
    EXPECT_EQ(sinks(net), before);
    EXPECT_EQ(bins(net), 0u);
    for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b)) EXPECT_EQ(dbgBlockLRBuffer(b), 0u);
}
