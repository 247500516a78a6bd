/*
** arrival_departure_records_test.cpp -- module ArrivalDeparture: its state
** block and registration, the constructors' values, the destroys and what
** they leave linked, and the binary image.
*/
#include "adfixture.h"

#include <string>
#include <vector>

#include "dd/dddbm.h"

namespace {

// Exercises the arrival/departure records directly, without running any timing calculation. The
// tests build small graphs in which blocks own ports, nets join ports, trails run from port to
// port and time objects hang on ports, then read the links back from both ends. All of them share
// the global state block adArrivalDepartureBlock, which the fixture opens before each test and
// closes after it. Calling adStart again empties the module, and the restart and save tests rely
// on this to begin from nothing. Expected lists run newest first, because attaching puts a record
// at the head of its list.
class ArrivalDepartureRecords : public AdRecords {};

// Collects the ports in list order, so a comparison checks the order of the links as well as
// membership. An empty net gives an empty vector.
std::vector<uint32_t> netPorts(uint32_t net)
{
    std::vector<uint32_t> v;
    for (uint32_t p = adfADNetADPort(net); p != AD_NONE; p = adnADNetADPort(p)) v.push_back(p);
    return v;
}

// A port sits on its block's list and its net's list through separate next links, so this walk can
// still find a port that has left its net.
std::vector<uint32_t> blockPorts(uint32_t block)
{
    std::vector<uint32_t> v;
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p)) v.push_back(p);
    return v;
}

} // namespace

// The block is read as raw words, because named fields would follow a layout change and hide it.
TEST_F(ArrivalDepartureRecords, StateBlockStartsFromItsWordsAndAnotherStampIsRefused)
{
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&adArrivalDepartureBlock);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0xB6183D00u);
    EXPECT_TRUE(adIsOpen());
    /* five words each for Trail, TimeObj, ADPort, ADBlock, ADNet, then four
       capacities, then ADPath */
    for (int c = 0; c < 5; c++)
        for (int w = 0; w < 3; w++) EXPECT_EQ(words[3 + 5 * c + w], 0xFFFFFFFFu) << c << " " << w;
    // Five groups of five words fill 3 to 27 and the four capacities 28 to 31, so ADPath starts at
    // word 32.
    for (int w = 32; w < 35; w++) EXPECT_EQ(words[w], 0xFFFFFFFFu) << w;
    EXPECT_EQ(words[36], 0u);

    uint32_t tool = adArrivalDepartureTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // Flipping the lowest bit guarantees a stamp different from the registered one, whatever its
    // value. It has to be put back before the last call, which must find the existing tool and
    // return the same index.
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(adRegisterClasses(), "Initialization of ad failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(adRegisterClasses(), tool);
}

TEST_F(ArrivalDepartureRecords, ConstructorsGiveTheirValuesAndTrailDelayIsNeverNegative)
{
    uint32_t block = adNewADBlock(AD_NONE16, 27);
    EXPECT_EQ(adgADBlockType(block), 27u);
    EXPECT_EQ(adgADBlockoCell(block), AD_NONE16);
    // With the second argument left out, the type is 0.
    EXPECT_EQ(adgADBlockType(adNewADBlock(3)), 0u);
    uint32_t port = adNewADPort(block, 7, AD_DIR_BOTH);
    /* a generated create would give 0 for both */
    EXPECT_EQ(adgADPortIgnore(port), 1);
    EXPECT_EQ(adgADPortCritical(port), 1.0f);
    EXPECT_EQ(adgADPortSlack(port), 0.0f);
    EXPECT_EQ(adgADPortDirection(port), 3u);
    EXPECT_EQ(adgADPortNLPort(port), AD_NONE);
    EXPECT_EQ(adgADPortoMport(port), 7u);
    EXPECT_EQ(adoADBlockADPort(port), block);
    EXPECT_EQ(adoADNetADPort(port), AD_NONE);
    uint32_t obj = adNewTimeObj(2, AD_NONE16);
    EXPECT_EQ(adgTimeObjRefClock(obj), 2u);
    EXPECT_EQ(adgTimeObjPinToPinConst(obj), AD_NONE16);
    // A new time object belongs to no port until it is attached.
    EXPECT_EQ(adoADPortTimeObj(obj), AD_NONE);
    uint32_t other = adNewADPort(block, 8, AD_DIR_IN);
    uint32_t trail = adNewTrail(port, other, 0.0f);
    // The constructor itself links a trail to both its ports, while the net link stays none until
    // adAttachADNetTrail.
    EXPECT_EQ(adoPreADPortPostTrail(trail), port);
    EXPECT_EQ(adoPostADPortPreTrail(trail), other);
    EXPECT_EQ(adoADNetTrail(trail), AD_NONE);
    // Zero delay was accepted above, so the limit lies exactly at 0.
    EXPECT_UT_ASSERT(adNewTrail(port, other, -0.5f), "delay >= 0.0f");
}

TEST_F(ArrivalDepartureRecords, DestroyedNetLeavesItsPortsOnTheirBlocksAndItsTrailsLinked)
{
    uint32_t dbnet = dbcNet();
    adInitNetExt();
    uint32_t net = adNewADNet();
    // The two directions are set by separate calls. Destroying the net must clear the chip net's
    // reference too, or it would go on naming a released record.
    adsADNetoNet(net, dbnet);
    adsNetfADNet(dbnet, net);
    uint32_t b1 = adNewADBlock(AD_NONE16), b2 = adNewADBlock(AD_NONE16);
    uint32_t drv = adNewADPort(b1, 1, AD_DIR_OUT), load = adNewADPort(b2, 2, AD_DIR_IN);
    adAttachADNetADPort(net, drv);
    adAttachADNetADPort(net, load);
    // The driver was attached first and the load second, so the load heads the list.
    EXPECT_EQ(netPorts(net), (std::vector<uint32_t>{load, drv}));
    uint32_t t = adNewTrail(drv, load, 1.5f);
    adAttachADNetTrail(net, t);

    adDestroyADNet(net);
    EXPECT_EQ(adgNetfADNet(dbnet), AD_NONE);
    for (uint32_t p : {drv, load}) EXPECT_EQ(adoADNetADPort(p), AD_NONE);
    EXPECT_EQ(blockPorts(b1), std::vector<uint32_t>{drv});
    EXPECT_EQ(blockPorts(b2), std::vector<uint32_t>{load});
    // Only the trail's net link is cut. Its two port links and its delay must survive, since the
    // trail still belongs to the ports.
    EXPECT_EQ(adoADNetTrail(t), AD_NONE);
    EXPECT_EQ(adfADPortPostTrail(drv), t);
    EXPECT_EQ(adfADPortPreTrail(load), t);
    EXPECT_EQ(adoPreADPortPostTrail(t), drv);
    EXPECT_EQ(adoPostADPortPreTrail(t), load);
    EXPECT_EQ(adgTrailDelay(t), 1.5f);
}

TEST_F(ArrivalDepartureRecords, DestroyedBlockTakesItsPortsTrailsAndObjects)
{
    uint32_t net = adNewADNet();
    uint32_t b1 = adNewADBlock(AD_NONE16), b2 = adNewADBlock(AD_NONE16);
    uint32_t in = adNewADPort(b1, 1, AD_DIR_IN), out = adNewADPort(b1, 2, AD_DIR_OUT);
    uint32_t load = adNewADPort(b2, 3, AD_DIR_IN), lone = adNewADPort(b2, 4, AD_DIR_IN);
    adAttachADNetADPort(net, out);
    adAttachADNetADPort(net, load);
    uint32_t inner = adNewTrail(in, out, 1.0f), wire = adNewTrail(out, load, 0.5f);
    adAttachADNetTrail(net, wire);
    uint32_t obj = adNewTimeObj(0, AD_NONE16);
    adAttachADPortTimeObj(load, obj);
    uint32_t keep = adNewTimeObj(1, AD_NONE16);
    adAttachADPortTimeObj(load, keep);

    /* detaching a record not on the list changes nothing */
    adDetachADBlockADPort(b1, load);
    EXPECT_EQ(blockPorts(b2), (std::vector<uint32_t>{lone, load}));
    EXPECT_EQ(adoADBlockADPort(load), b2);

    // The list is keep, then obj, so this removes the tail and keep must end up with no successor.
    adDestroyTimeObj(obj);
    EXPECT_EQ(adfADPortTimeObj(load), keep);
    EXPECT_EQ(adnADPortTimeObj(keep), AD_NONE);

    /* a port with nothing on it leaves its block's list */
    adDestroyADPort(lone);
    EXPECT_EQ(blockPorts(b2), std::vector<uint32_t>{load});

    // Port out goes with b1 and takes the wire trail along, so that trail must also vanish from
    // the net and from load, which lives on b2. Load itself stays on the net.
    adDestroyADBlock(b1);
    EXPECT_EQ(netPorts(net), std::vector<uint32_t>{load});
    EXPECT_EQ(adfADNetTrail(net), AD_NONE);
    EXPECT_EQ(adfADPortPreTrail(load), AD_NONE);
    // Both trails were released, and either may head the free list, so the order of release is
    // left open.
    EXPECT_EQ(adArrivalDepartureBlock.TrailFree == inner || adArrivalDepartureBlock.TrailFree == wire, true);
    /* released ids are handed out again first */
    uint32_t again = adNewADPort(b2, 5, AD_DIR_IN);
    // Three port ids are free by now: lone from its own destroy, in and out from the block's.
    EXPECT_TRUE(again == in || again == out || again == lone);
}

TEST_F(ArrivalDepartureRecords, StartingTwiceLeavesOneEmptyModule)
{
    uint32_t block = adNewADBlock(AD_NONE16);
    adNewADPort(block, 1, AD_DIR_IN);
    adNewADNet();
    uint16_t before = dbmRoot_.ToolsUsed;
    adStart();
    adStart();
    // Restarting must reuse the registered tool entry, not add another.
    EXPECT_EQ(dbmRoot_.ToolsUsed, before);
    EXPECT_TRUE(adIsOpen());
    EXPECT_EQ(adArrivalDepartureBlock.ADPortUsed, 0u);
    EXPECT_EQ(adArrivalDepartureBlock.ADBlockUsed, 0u);
    EXPECT_EQ(adArrivalDepartureBlock.ADNetUsed, 0u);
    EXPECT_EQ(adArrivalDepartureBlock.ADBlockFirst, AD_NONE);
    adStop();
    EXPECT_FALSE(adIsOpen());
    EXPECT_EQ(adArrivalDepartureBlock.ADPortAllocated, 0u);
    // Leaves the module open, as SetUp did, for the adStop in TearDown.
    adStart();
}

TEST_F(ArrivalDepartureRecords, SavedModuleLoadsBackEqual)
{
    // The same image is loaded both with and without the dictionary argument, and must give equal
    // records each way.
    for (bool withDictionary : {true, false}) {
        adStart();
        /* every reference names a record of the chip database */
        uint32_t dbnet = dbcNet();
        uint16_t cell = dbcCell(), m1 = dbcMport(), m2 = dbcMport();
        uint16_t p2p = dbcPinToPinConst();
        uint32_t net = adNewADNet();
        uint32_t block = adNewADBlock(cell, 10);
        uint32_t a = adNewADPort(block, m1, AD_DIR_OUT), b = adNewADPort(block, m2, AD_DIR_IN);
        adAttachADNetADPort(net, a);
        // The float values here are exact in binary, so they can be compared with plain equality
        // after loading.
        adsADPortNetDelay(b, 0.75f);
        uint32_t t = adNewTrail(a, b, 2.25f);
        adAttachADNetTrail(net, t);
        uint32_t obj = adNewTimeObj(AD_NONE16, p2p);
        adsTimeObjArrival(obj, 4.5f);
        adAttachADPortTimeObj(b, obj);
        uint32_t path = adNewADPath();
        adsADPathStartPoint(path, dbnet);
        adsADPathStopPoint(path, dbnet);
        adsADPathCycle(path, 2);

        std::string file = testFolder() + "/ad.rec";
        ASSERT_TRUE(adSaveFile(file.c_str()));
        // Emptying the module first proves that the values checked below come from the file and
        // not from records still in memory.
        adStart();
        EXPECT_EQ(adArrivalDepartureBlock.ADPortUsed, 0u);
        ASSERT_TRUE(adLoadFile(file.c_str(), withDictionary, false));
        EXPECT_TRUE(adIsOpen());
        // The ids taken before saving are used unchanged, so loading must put each record back
        // under its old id.
        EXPECT_EQ(adgADBlockType(block), 10u);
        EXPECT_EQ(adgADBlockoCell(block), cell);
        EXPECT_EQ(blockPorts(block), (std::vector<uint32_t>{b, a}));
        // Port b was never attached to the net, so only a may appear.
        EXPECT_EQ(netPorts(net), std::vector<uint32_t>{a});
        EXPECT_EQ(adgADPortNetDelay(b), 0.75f);
        EXPECT_EQ(adgADPortCritical(a), 1.0f);
        EXPECT_EQ(adfADNetTrail(net), t);
        EXPECT_EQ(adoPostADPortPreTrail(t), b);
        EXPECT_EQ(adgTrailDelay(t), 2.25f);
        EXPECT_EQ(adfADPortTimeObj(b), obj);
        EXPECT_EQ(adgTimeObjPinToPinConst(obj), p2p);
        EXPECT_EQ(adgTimeObjRefClock(obj), AD_NONE16);
        EXPECT_EQ(adgTimeObjArrival(obj), 4.5f);
        EXPECT_EQ(adgADPathStartPoint(path), dbnet);
        EXPECT_EQ(adgADPathCycle(path), 2u);
    }
    // This name is never written, so the open fails, and the message must carry the full path.
    std::string missing = testFolder() + "/absent.rec";
    EXPECT_UT_ERROR(adLoadFile(missing.c_str(), true, false), "Could not open file " + missing + " for reading");
}
