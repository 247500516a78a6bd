/*
** sequence_test_test.cpp -- the sequence test of the shift-register
** families replaying sequences of FNX6A30 designs: singles, failing sets
** with their one warning, a link left out, a cancel.
*/
#include <gtest/gtest.h>

#include <initializer_list>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "sq/sqinit.h"
#include "sq/sqseq2.h"
#include "sq/sqtest2.h"
#include "sqrouted30.h"

namespace {

class SqTest30 : public SqRouted30 {
protected:
    /* The design's sequence made of the sets given, each a first link and its followers. */
    static void setSequence(std::initializer_list<std::initializer_list<uint32_t>> sets)
    {
        sq2Restore();
        for (auto set : sets) {
            dbsLinkNumMultiBit(*set.begin(), (uint16_t)(set.size() - 1));
            for (uint32_t l : set) {
                if (l != *set.begin()) dbsLinkNumMultiBit(l, 0);
                dbaDesignProgLink(dbDesign, l);
            }
        }
    }
    static int warnings()
    {
        int n = 0;
        for (const TestMessage &m : testMessages()) n += m.type == utMessageWarning;
        return n;
    }
    /*
    ** In channel h a crossing and a pass link of other registers (a set that
    ** can be programmed on its own), and a link joining the crossing's
    ** vertical route to the pass link's first route, sequenced before them.
    */
    struct Joined {
        uint32_t crossing, pass, joiner;
    };
    Joined joinedSet(uint16_t h)
    {
        char name[16];
        utSnprintf(name, sizeof name, "j%u", (unsigned)h);
        uint32_t net = dbBuildNet(name);
        uint32_t r1 = dbBuildRoute(net, hWire(h, 0, 0)), r2 = dbBuildRoute(net, vWire((uint16_t)(h + 1), 0));
        uint32_t r3 = dbBuildRoute(net, hWire(h, 1, 0)), r4 = dbBuildRoute(net, hWire(h, 2, 0));
        Joined j{dbBuildLink(r1, r2), dbBuildLink(r3, r4), dbBuildLink(r2, r3)};
        return j;
    }
};

bool sqCancelNow(void)
{
    return true;
}

} // namespace

TEST_F(SqTest30, SinglesOnlyPassWithoutWarnings)
{
    for (uint16_t h = 0; h < 5; h++) cross(h, (uint16_t)(h + 1), 0);
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_SEQUENCER), "MultiBit", 0);
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    testClearMessages();
    EXPECT_TRUE(sq2TestSequence());
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(sqSequencerBlock.Init, 0) << "the test releases the architecture it loaded";
}

TEST_F(SqTest30, FailingSetsShowTheFirstWarningOnlyAndEndTheProgram)
{
    Joined p = joinedSet(0), q = joinedSet(2);
    setSequence({{p.joiner}, {q.joiner}, {p.crossing, p.pass}, {q.crossing, q.pass}});
    testClearMessages();
    EXPECT_UT_EXIT(sq2TestSequence(), "sqTestSequence: Multi-bit sequence test failed");
    EXPECT_EQ(warnings(), 1) << "two failing sets, one warning";
    for (const TestMessage &m : testMessages())
        if (m.type == utMessageWarning) {
            EXPECT_EQ(m.text, "At least one link cannot be blown multi-bit");
        }
}

TEST_F(SqTest30, ALinkOutsideTheSequenceFailsTheFinalCheck)
{
    uint32_t a = cross(0, 1, 0), b = cross(2, 3, 0);
    cross(4, 5, 0);
    setSequence({{a}, {b}});
    testClearMessages();
    EXPECT_UT_EXIT(sq2TestSequence(), "sqTestSequence: Multi-bit sequence test failed");
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqTest30, CancelUndoesTheSequence)
{
    uint32_t a = cross(0, 1, 0), b = cross(2, 3, 0);
    setSequence({{a}, {b}});
    hkHookTable.checkAbort = sqCancelNow;
    bool passed = sq2TestSequence();
    hkHookTable.checkAbort = nullptr;
    utAbortFlag = 0;
    EXPECT_FALSE(passed);
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link);
}
