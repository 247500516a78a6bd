/*
** postprocess_test.cpp -- what the post-processing of a technology file
** derives and checks: die sides, owning channels and channel sides by
** family, wire connections, corridors and tracks, adjacencies (graphic ones
** by family and part type, and their check), IO numbering, clock banks,
** wire parasitics, the cell checks (the first repeated name in list
** order), the order the graphic adjacencies of a grid are built in, a preliminary file's skipped steps and
** the files the checks refuse in their own terms.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "te/tepost.h"
#include "tefixture.h"
#include "tegriddevice.h"

class Postprocess : public TeFixture {
protected:
    /* The side device with its part and the edits. */
    static std::string sides(const std::vector<std::pair<std::string, std::string>> &edits = {})
    {
        return teTestDevice("sides.tec", edits);
    }
    /* Reads the text; the failure's last message on the way. */
    void readOk(const std::string &text) { ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage(); }
    static uint16_t cell(const char *name) { return dbqCellName(name); }
    static uint16_t chan(uint16_t number, uint8_t orientation) { return dbqChanNumberOrient(number, orientation); }
    static uint32_t bund(uint16_t number, uint8_t orientation, uint16_t index)
    {
        return dbqBundNumberOrientIndex(number, orientation, index);
    }
    static std::vector<uint32_t> wires(uint32_t b)
    {
        std::vector<uint32_t> out;
        for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) out.push_back(w);
        return out;
    }
    static int connections(uint32_t wire)
    {
        int n = 0;
        for (uint32_t c = dbfWireConnection(wire); c != db0Connection; c = dbnWireConnection(c)) n++;
        return n;
    }
    static int adjacencies(uint32_t a, uint32_t b)
    {
        int n = 0;
        for (uint32_t adj = dbfBundAdj(a); adj != db0Adj; adj = dbnBundAdj(adj)) n += dboOtherBundAdj(adj) == b;
        return n;
    }
};

/* Wire-type bundles the edits add (every bundle type lists a parcom,
   since the device has one). */
static std::string teMbund(const char *name, const char *type, const char *length, const char *offsets)
{
    return std::string("  mbund \"") + name + "\" wiretype \"" + type + "\" length " + length +
           " color 1\n    mwire offset " + offsets + " cap 0.1 res 2.0 end\n    parasitics parcom \"P1\" end\n  end\n";
}

TEST_F(Postprocess, IOCellsTakeTheirDieSideAndOwningChannelByFamily)
{
    struct Case {
        const char *device;
        uint32_t family;
        uint8_t io1Orient;             /* IO1 (bottom): its channel 1 */
        uint16_t iolNumber;            /* IOL (left) */
        uint8_t iolOrient;
        uint16_t iotNumber;            /* IOT (top) */
        uint8_t iotOrient;
    };
    const Case cases[] = {
        {"FNX6A10", 6, DB_CHAN_HORIZONTAL, 1, DB_CHAN_VERTICAL, 3, DB_CHAN_HORIZONTAL},
        {"FNX7B08", 7, DB_CHAN_VERTICAL, 2, DB_CHAN_HORIZONTAL, 2, DB_CHAN_VERTICAL},
    };
    for (const Case &c : cases) {
        startDatabase();
        readOk(sides({{"device \"FNX6A10\"", std::string("device \"") + c.device + "\""}}));
        ASSERT_EQ(dbgPartFamilyType(dbPart), c.family);
        EXPECT_EQ(dbgRootMaxX(dbRoot), 34);
        EXPECT_EQ(dbgRootMaxY(dbRoot), 60);
        /* IO1 is as close to the bottom as to the left edge: bottom wins */
        EXPECT_EQ(dbgCellPartSide(cell("IO1")), 3u) << c.device;
        EXPECT_EQ(dbgCellPartSide(cell("IO2")), 3u) << c.device;
        EXPECT_EQ(dbgCellPartSide(cell("IOL")), 1u) << c.device;
        EXPECT_EQ(dbgCellPartSide(cell("IOT")), 4u) << c.device;
        EXPECT_EQ(dboChanCell(cell("IO1")), chan(1, c.io1Orient)) << c.device;
        EXPECT_EQ(dboChanCell(cell("IOL")), chan(c.iolNumber, c.iolOrient)) << c.device;
        EXPECT_EQ(dboChanCell(cell("IOT")), chan(c.iotNumber, c.iotOrient)) << c.device;
        /* logic cells: the first horizontal channel holding their point */
        EXPECT_EQ(dboChanCell(cell("L1")), chan(2, DB_CHAN_HORIZONTAL)) << c.device;
    }
}

TEST_F(Postprocess, ChannelSidesFollowTheOffsetIntoTheChannel)
{
    struct Case {
        const char *chanY;   /* y of horizontal channel 3, which owns IOT at y 56 */
        uint32_t side;       /* IOT's channel side */
    };
    const Case cases[] = {{"56", 3}, {"45", 3}, {"44", 4}};
    for (const Case &c : cases) {
        startDatabase();
        readOk(sides({{"channel 3 horz x 0 y 56", std::string("channel 3 horz x 0 y ") + c.chanY},
                      {"end\nbundles\n", teMbund("B2", "HSHORT", "60", "{0, 16}") + "end\nbundles\n"
                                         "  channel 3 horz bundle 0 mbund \"B2\" offset 0\n"}}));
        EXPECT_EQ(dbgCellChanSide(cell("IOT")), c.side) << c.chanY;
        /* the left cell lies nearer the left edge of its vertical channel */
        EXPECT_EQ(dbgCellChanSide(cell("IOL")), 1u);
    }
    /* two cells of one horizontal channel at equal offsets: the later one
       takes side 3, the first side 4 */
    EXPECT_EQ(dbgCellChanSide(cell("IO2")), 3u);
    EXPECT_EQ(dbgCellChanSide(cell("IO1")), 4u);
}

TEST_F(Postprocess, ConnectionsPairTheWiresOfTwoBundles)
{
    struct Case {
        const char *hMbund, *vMbund;  /* bundle 1 of horizontal and vertical channel 1 */
        const char *reverse;
        const char *error;            /* or "" */
    };
    const Case cases[] = {
        {"W1", "B4", "", ""},
        {"B4", "W1", "", ""},
        {"B4", "B4", "", ""},
        {"B4", "B4", " reverse", ""},
        {"B4", "B1", "", "Bundles to connect do not have same number of wires."},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        std::string text = sides(
            {{"end\nbundles\n", teMbund("W1", "HSHORT", "60", "{0}") + teMbund("B4", "HSHORT", "60", "{0, 2, 4, 6}") +
                                    "end\nbundles\n  channel 1 horz bundle 1 mbund \"" + c.hMbund +
                                    "\" offset 0\n  channel 1 vert bundle 1 mbund \"" + c.vMbund + "\" offset 0\n"},
             {"adjacencies\n", std::string("adjacencies\n  connect channel 1 horz bundle 1 channel 1 vert bundle 1") +
                                   c.reverse + "\n"}});
        std::string label = std::string(c.hMbund) + "-" + c.vMbund + c.reverse;
        if (*c.error) {
            EXPECT_EQ(read(text), TE_READ_FAILED) << label;
            EXPECT_TRUE(shown(c.error)) << label << testLastMessage();
            continue;
        }
        readOk(text);
        std::vector<uint32_t> h = wires(bund(1, DB_CHAN_HORIZONTAL, 1)), v = wires(bund(1, DB_CHAN_VERTICAL, 1));
        if (h.size() == 1 || v.size() == 1) {
            /* all four pairs from the one wire, both ways */
            const std::vector<uint32_t> &one = h.size() == 1 ? h : v, &four = h.size() == 1 ? v : h;
            EXPECT_EQ(connections(one[0]), 4) << label;
            for (uint32_t w : four) {
                EXPECT_EQ(connections(w), 1) << label;
                EXPECT_NE(dbqConnectionWireWire(w, one[0]), db0Connection) << label;
            }
            continue;
        }
        bool reversed = *c.reverse != 0;
        for (size_t i = 0; i < 4; i++) {
            uint32_t partner = v[reversed ? 3 - i : i];
            EXPECT_NE(dbqConnectionWireWire(h[i], partner), db0Connection) << label << i;
            EXPECT_NE(dbqConnectionWireWire(partner, h[i]), db0Connection) << label << i;
            EXPECT_EQ(connections(h[i]), 1) << label << i;
        }
    }
}

TEST_F(Postprocess, AdjacentBundlesThatDoNotTouchAreReportedUnlessExcepted)
{
    struct Case {
        const char *mbund;   /* bundle 1 of horizontal channel 2, whose first wire ends at a PLLMUX's IS */
        bool error;
    };
    const Case cases[] = {{"Q", true}, {"T", false}};
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        std::string text = sides(
            {{"end\ncells\n", "  mcell \"PLLMUX\"\n    mport \"IS\" input routable\n    view 0 width 4 height 4\n"
                              "      mport \"IS\" x 0 y 0\n    end\n  end\nend\ncells\n"
                              "  cell \"PM\" mcell \"PLLMUX\" view 0 x 50 y 30 rotate 0 end\n"},
             {"end\nbundles\n", teMbund("Q", "HQUAD", "10", "{0}") + teMbund("T", "HTIE", "10", "{0}") +
                                    "end\nbundles\n  channel 1 horz bundle 1 mbund \"Q\" offset 0\n"
                                    "  channel 2 horz bundle 1 mbund \"" + c.mbund + "\" offset 40\n"},
             {"adjacencies\n", "adjacencies\n  adj channel 1 horz bundle 1 channel 2 horz bundle 1\n"}});
        if (!c.error) {
            readOk(text);
            EXPECT_EQ(dboWirePort(dbqCellPortOfType(cell("PM"), 195)), dbfBundWire(bund(2, DB_CHAN_HORIZONTAL, 1)));
            continue;
        }
        EXPECT_EQ(read(text), TE_READ_FAILED);
        EXPECT_TRUE(shown("TE0001: Bundles not graphically adjacent: chan 1 Q bund 0-1 / chan 2 Q bund 3-3"))
            << testLastMessage();
    }
}

TEST_F(Postprocess, GraphicAdjacenciesJoinCrossingBundlesOfAWireTypePair)
{
    struct Case {
        const char *device;
        bool built;   /* family 7 builds them only for part types 3 and 6 */
    };
    const Case cases[] = {{"FNX6A10", true}, {"FNX7B08", true}, {"t12X16B", false}};
    for (const Case &c : cases) {
        startDatabase();
        readOk(sides({{"device \"FNX6A10\"", std::string("device \"") + c.device + "\""},
                      {"adjacencies\n", "adjacencies\n  madj wiretype \"HSHORT\" wiretype \"HSHORT\"\n"}}));
        uint32_t h1 = bund(1, DB_CHAN_HORIZONTAL, 0), v2 = bund(2, DB_CHAN_VERTICAL, 0);
        EXPECT_EQ(adjacencies(h1, v2), c.built ? 1 : 0) << c.device;
        EXPECT_EQ(adjacencies(v2, h1), c.built ? 1 : 0) << c.device;
        /* the explicit adjacency stays once, also where the pass finds it again */
        EXPECT_EQ(adjacencies(h1, bund(1, DB_CHAN_VERTICAL, 0)), 1) << c.device;
    }
}

TEST_F(Postprocess, IOCellsKeepTheirNumbersUnlessOneIsOutOfRange)
{
    struct Case {
        const char *io1, *iot;       /* pad statements of IO1 and IOT */
        uint16_t io1Index, iotIndex;
    };
    const Case cases[] = {
        {"io 4", "io 1", 4, 1},   /* all within 1..4: kept */
        {"io 4", "io 0", 1, 4},   /* one of index 0: all in list order */
        {"io 4", "io 9", 1, 4},   /* one above the count */
    };
    for (const Case &c : cases) {
        startDatabase();
        readOk(sides({{"\"IO1\" io 1", std::string("\"IO1\" ") + c.io1}, {"\"IOT\" io 4", std::string("\"IOT\" ") + c.iot}}));
        EXPECT_EQ(dbgCellIndex(cell("IO1")), c.io1Index) << c.iot;
        EXPECT_EQ(dbgCellIndex(cell("IOT")), c.iotIndex) << c.iot;
        EXPECT_EQ(dbIndexedICells[c.iotIndex], cell("IOT")) << c.iot;
    }
}

TEST_F(Postprocess, ACleanDeviceGetsTracksBanksCountsAndParasitics)
{
    readOk(sides());
    /* three tracks in each channel with a bundle, horizontal ones first */
    EXPECT_EQ(dbgPartNumHTrack(dbPart), 6);
    EXPECT_EQ(dbgPartNumVTrack(dbPart), 6);
    uint16_t h1 = chan(1, DB_CHAN_HORIZONTAL), v1 = chan(1, DB_CHAN_VERTICAL);
    EXPECT_EQ(dbgTrackIndex(dbqTrackChanIndex(h1, 0)), 0);
    EXPECT_LT(dbgTrackIndex(dbqTrackChanIndex(chan(2, DB_CHAN_HORIZONTAL), 2)), dbgTrackIndex(dbqTrackChanIndex(v1, 0)));
    EXPECT_EQ(dbgChanWidth(h1), 8);
    /* the middle channel: the horizontal channel at index NumHChan / 2 */
    EXPECT_EQ(dbgPartMidHChan(dbPart), dbIndexedHChans[dbgPartNumHChan(dbPart) / 2]);
    /* logic cells in column k take the bank of vertical channel k */
    EXPECT_EQ(dboVChanBank(dboBankCell(cell("L1"))), chan(1, DB_CHAN_VERTICAL));
    EXPECT_EQ(dboVChanBank(dboBankCell(cell("L2"))), chan(2, DB_CHAN_VERTICAL));
    EXPECT_EQ(dbgPartNumUsableLCells(dbPart), 2);
    EXPECT_EQ(dbgPartNumUsableBidirs(dbPart), 4);
    /* parasitics: the parcom's Res, and CapL + 0.6 CapN */
    uint16_t mwire = dbfMbundMwire(dbqMbundName("B1"));
    EXPECT_FLOAT_EQ(dbgMwireRes(mwire), 1.5f);
    EXPECT_FLOAT_EQ(dbgMwireCap(mwire), 0.65f);
    EXPECT_EQ(dbMainBlock.VmpieceUsed, 0u);
}

TEST_F(Postprocess, WithoutParcomsTheWireTypesKeepTheirOwnParasitics)
{
    readOk(sides({{"parcoms\n  parcom \"P1\" capl 0.5 capn 0.25 res 1.5 end\nend\n", ""},
                  {"    parasitics parcom \"P1\" end\n", ""}}));
    uint16_t mwire = dbfMbundMwire(dbqMbundName("B1"));
    EXPECT_FLOAT_EQ(dbgMwireRes(mwire), 2.0f);
    EXPECT_FLOAT_EQ(dbgMwireCap(mwire), 0.1f);
}

TEST_F(Postprocess, APreliminaryFileSkipsPortWiresBanksAndChecks)
{
    struct Case {
        const char *version;
        int32_t result;
    };
    /* a duplicate name the cell check would refuse */
    const Case cases[] = {{"version 3 preliminary", TE_READ_OK}, {"version 3", TE_READ_FAILED}};
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(sides({{"version 3", c.version}, {"cell \"L2\"", "cell \"l1\""}})), c.result) << c.version;
        bool preliminary = c.result == TE_READ_OK;
        EXPECT_EQ(shown("This is a preliminary version of the tech file.\nSome checks & processing will not be performed"),
                  preliminary);
        EXPECT_EQ(shown("TE0008: Cell L1 is defined more than once."), !preliminary) << testLastMessage();
        if (!preliminary) continue;
        EXPECT_EQ(dbMainBlock.BankUsed, 0u);
        /* what is still built: wires, corridors, indexes, tracks, counts */
        EXPECT_EQ(dbgPartNumHTrack(dbPart), 6);
        EXPECT_EQ(dbgPartNumUsableLCells(dbPart), 2);
        EXPECT_NE(dbIndexedICells, nullptr);
    }
}

TEST_F(Postprocess, TheCellChecksCountEveryKind)
{
    struct Case {
        const char *from, *to;
        const char *error;
    };
    const Case cases[] = {
        {"ios 4", "ios 5", "TE0012: Inconsistent number of I/O cells"},
        {"rows 1 cols 2", "rows 2 cols 2", "TE0010: Inconsistent number of Logic cells"},
        {"ios 4\n", "ios 4\nram cols 1 top rows 1 bottom rows 1\n", "TE0011: Inconsistent number of Ram cells"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(sides({{c.from, c.to}})), TE_READ_FAILED) << c.to;
        EXPECT_TRUE(shown(c.error)) << c.to << ": " << testLastMessage();
    }
}

TEST_F(Postprocess, FilesBeyondTheDerivationsAreRefused)
{
    std::string many;
    for (int i = 0; i < 101; i++)
        many += "  channel 3 horz bundle " + std::to_string(i) + " mbund \"S\" offset " + std::to_string(i) + "\n";
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> edits;
        const char *tail;   /* text after the last section */
        const char *error;
    };
    const Case cases[] = {
        {"offset", {{"{0, 4, 8}", "{0, 4, 512}"}}, "",
         "Wire offset 512 of mbund B1 is beyond the largest channel offset 511"},
        {"corridor", {{"end\nbundles\n", teMbund("S", "HSHORT", "0", "{0}") + "end\nbundles\n" + many}}, "",
         "Corridor of channel 3 has 101 bundles, more than 100"},
        {"core cell",
         {{"end\ncells\n", "  mcell \"VCC\"\n    view 0 width 4 height 4\n    end\n  end\nend\ncells\n"
                            "  cell \"G1\" mcell \"VCC\" view 0 x 20 y 30 rotate 0 end\n"}},
         "", "Cell G1 of master cell type 4 has no owning-channel rule"},
        {"banks", {{"  channel 3 vert x 50 y 40 length 20\n", ""}}, "",
         "Clock banks need 4 vertical channels, the device has 3"},
        {"clock", {}, "clocks\n  clock \"IO1\" driver channel 1 horz track 7 shift track 0 odd channel 0 even channel 0\nend\n",
         "Clock network of cell IO1 has no HSCK wire on track 7 of channel 1"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(sides(c.edits) + c.tail), TE_READ_FAILED) << c.name;
        EXPECT_TRUE(shown(c.error)) << c.name << ": " << testLastMessage();
    }
}

TEST_F(Postprocess, ARepeatedAdjacencyIsKeptOnce)
{
    readOk(sides({{"adjacencies\n", "adjacencies\n  adj channel 1 horz bundle 0 channel 1 vert bundle 0\n"}}));
    uint32_t h = bund(1, DB_CHAN_HORIZONTAL, 0), v = bund(1, DB_CHAN_VERTICAL, 0);
    EXPECT_EQ(adjacencies(h, v), 1);
    EXPECT_EQ(adjacencies(v, h), 1);
}

/* Every adjacency of the grid device, bundle by bundle in channel order,
   with the record numbers that show the order they were made in. */
TEST_F(Postprocess, GraphicAdjacenciesOfAGridKeepTheirOrder)
{
    readOk(teGridDevice(3));
    auto name = [](uint32_t b) {
        uint16_t c = dboChanBund(b);
        int position = 0;
        for (uint32_t x = dbfChanBund(c); x != b; x = dbnChanBund(x)) position++;
        return std::string(dbgChanOrientation(c) == DB_CHAN_HORIZONTAL ? "h" : "v") +
               std::to_string(dbgChanNumber(c)) + "." + std::to_string(position);
    };
    std::string got;
    for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c))
        for (uint32_t b = dbfChanBund(c); b != db0Bund; b = dbnChanBund(b)) {
            got += name(b) + ":";
            for (uint32_t adj = dbfBundAdj(b); adj != db0Adj; adj = dbnBundAdj(adj))
                got += " " + name(dboOtherBundAdj(adj)) + "#" + std::to_string(adj);
            got += "\n";
        }
    /* each list holds the newest first: record 0 is h0.2 to v0.2, made first */
    EXPECT_EQ(got,
              "h0.0: v3.2#10 v2.2#6\n"
              "h0.1: v2.2#8 v1.2#2\n"
              "h0.2: v1.2#4 v0.2#0\n"
              "h1.0: v3.2#34 v3.1#32 v2.2#26 v2.1#24\n"
              "h1.1: v2.2#30 v2.1#28 v1.2#18 v1.1#16\n"
              "h1.2: v1.2#22 v1.1#20 v0.2#14 v0.1#12\n"
              "h2.0: v3.1#58 v3.0#56 v2.1#50 v2.0#48\n"
              "h2.1: v2.1#54 v2.0#52 v1.1#42 v1.0#40\n"
              "h2.2: v1.1#46 v1.0#44 v0.1#38 v0.0#36\n"
              "h3.0: v3.0#70 v2.0#66\n"
              "h3.1: v2.0#68 v1.0#62\n"
              "h3.2: v1.0#64 v0.0#60\n"
              "v0.0: h3.2#61 h2.2#37\n"
              "v0.1: h2.2#39 h1.2#13\n"
              "v0.2: h1.2#15 h0.2#1\n"
              "v1.0: h3.2#65 h3.1#63 h2.2#45 h2.1#41\n"
              "v1.1: h2.2#47 h2.1#43 h1.2#21 h1.1#17\n"
              "v1.2: h1.2#23 h1.1#19 h0.2#5 h0.1#3\n"
              "v2.0: h3.1#69 h3.0#67 h2.1#53 h2.0#49\n"
              "v2.1: h2.1#55 h2.0#51 h1.1#29 h1.0#25\n"
              "v2.2: h1.1#31 h1.0#27 h0.1#9 h0.0#7\n"
              "v3.0: h3.0#71 h2.0#57\n"
              "v3.1: h2.0#59 h1.0#33\n"
              "v3.2: h1.0#35 h0.0#11\n"
              "v4.0:\n"
              "v4.1:\n"
              "v4.2:\n");
}

TEST_F(Postprocess, TheFirstCellInListOrderWithARepeatedNameIsReported)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> edits;
        const char *error;
    };
    /* the cells in list order: L1, L2, then IO1 and IO2 of the loop */
    const Case cases[] = {
        {{{"cell \"L2\"", "cell \"l1\""}}, "TE0008: Cell L1 is defined more than once."},
        {{{"cell \"L2\"", "cell \"Io2\""}}, "TE0008: Cell Io2 is defined more than once."},
        /* IO2 is listed first although the pair of io1 closes earlier */
        {{{"cell \"L1\"", "cell \"IO2\""}, {"cell \"L2\"", "cell \"io1\""}},
         "TE0008: Cell IO2 is defined more than once."},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(sides(c.edits)), TE_READ_FAILED) << c.error;
        int repeated = 0;
        for (const TestMessage &m : testMessages()) repeated += m.text.find("TE0008") != std::string::npos;
        EXPECT_EQ(repeated, 1) << c.error;
        EXPECT_TRUE(shown(c.error)) << c.error << ": " << testLastMessage();
    }
}
