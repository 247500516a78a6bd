/*
** firm_block_writeback_test.cpp -- constrained paths written back on a user
** design of a firm embedded-block part (FNX1E20's timing fixture, firm-block
** variant): a run of block elements gives one pane per element, marked
** where the path starts in the block or enters it last, for the run shapes
** path grouping leaves; and the nets driven from the block's blank zone.
*/
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pafixture.h"
#include "testsupport.h"
#include "timingfixture1e20.h"

namespace {

/* One pane as written: its net, rising flag, delay and block marks. */
struct Pane {
    uint32_t net;
    uint8_t rising;
    float delay;
    uint8_t zebStart, zebStop;
};

class FirmWriteBack : public ::testing::Test {
protected:
    Tf1Design f{};
    const float k = TF1_DELAY_FACTOR;
    std::vector<uint32_t> chain; /* nets ina, n1, q1, rd, mv, q2 */

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        dbBuildTools();
        utIniSetInt("path analyzer", "PathConstraints", PA_PATH_CONSTRAINTS_DEFAULT);
        paRunMode = PA_MODE_MAX;
        chain = {f.ina, f.n1, f.q1, f.rd, f.mv, f.q2};
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }
    /* A constrained path with one rising element per step i -> i+1 of the
       chain, from step `from` on; element i's trail has the delay i + 1. */
    std::vector<uint32_t> path(uint32_t from, uint32_t steps, uint32_t *pathOut)
    {
        uint32_t p = pacPath();
        std::vector<uint32_t> elems;
        for (uint32_t i = from; i < from + steps; i++) {
            uint32_t t = PaRecords::trail(chain[i], chain[i + 1]);
            pasTrailMaxRiseRise(t, (float)(i + 1));
            elems.push_back(paAppendElem(p, t, true, true));
        }
        pasPathConstrained(p, 1);
        pasPathConstraint(p, 9.0f);
        *pathOut = p;
        return elems;
    }
    static uint32_t run(std::initializer_list<uint32_t> elems)
    {
        uint32_t z = paNewZebElem(PA_NONE);
        for (uint32_t e : elems) paAppendZebElem(z, e);
        return z;
    }
    /* The panes of the single stored path. */
    static std::vector<Pane> stored(void)
    {
        std::vector<Pane> panes;
        EXPECT_EQ(dbMainBlock.PathFirst, dbMainBlock.PathLast);
        for (uint16_t p = dbfPathPane(dbMainBlock.PathFirst); p != db0Pane; p = dbnPathPane(p))
            panes.push_back({dboNetPane(p), dbgPaneRising(p), dbgPaneDelay(p), dbgPaneZebStart(p), dbgPaneZebStop(p)});
        return panes;
    }
    void expectPanes(const std::vector<Pane> &want)
    {
        std::vector<Pane> got = stored();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].net, want[i].net) << i;
            EXPECT_EQ(got[i].rising, want[i].rising) << i;
            EXPECT_FLOAT_EQ(got[i].delay, want[i].delay) << i;
            EXPECT_EQ(got[i].zebStart, want[i].zebStart) << i;
            EXPECT_EQ(got[i].zebStop, want[i].zebStop) << i;
        }
    }
};

} // namespace

TEST_F(FirmWriteBack, RunInsideThePathGivesAPanePerElementWithoutMarks)
{
    tf1MakeFirm(&f);
    ASSERT_TRUE(dbIsUserFirmZeb());
    uint32_t p;
    std::vector<uint32_t> e = path(0, 4, &p); /* ina n1 q1 rd mv */
    run({e[1], e[2]});
    paWriteBackPathConstraints();
    expectPanes({{f.ina, 1, 1 / k, 0, 0}, {f.n1, 1, 2 / k, 0, 0}, {f.q1, 1, 3 / k, 0, 0}, {f.rd, 1, 4 / k, 0, 0},
                 {f.mv, 1, 0, 0, 0}});
}

TEST_F(FirmWriteBack, GroupedRunsAreExpandedAndMarkedWhereThePathMeetsTheBlock)
{
    tf1MakeFirm(&f);
    /* path grouping's shapes of a run F..L: F stands for it at the path's
       start (the path enters at F's pre net, the run ends it), or L stands
       for a run that starts the path inside the block */
    struct Case {
        const char *shape;
        bool lastStands;  /* L stays on the path, F leaves it */
        uint32_t after;   /* elements after the run */
        std::vector<Pane> want;
    } cases[] = {
        {"F at the start, run ends the path", false, 0,
         {{f.n1, 1, 2 / k, 1, 1}, {f.q1, 1, 3 / k, 0, 0}, {f.rd, 1, 4 / k, 0, 0}, {f.mv, 1, 0, 0, 0}}},
        {"F at the start, path goes on", false, 1,
         {{f.n1, 1, 2 / k, 1, 0}, {f.q1, 1, 3 / k, 0, 0}, {f.rd, 1, 4 / k, 0, 0}, {f.mv, 1, 5 / k, 0, 0},
          {f.q2, 1, 0, 0, 0}}},
        {"L starts the path inside the block", true, 1,
         {{f.n1, 1, 2 / k, 0, 0}, {f.q1, 1, 3 / k, 0, 0}, {f.rd, 1, 4 / k, 1, 0}, {f.mv, 1, 5 / k, 0, 0},
          {f.q2, 1, 0, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        uint32_t p;
        std::vector<uint32_t> e = path(1, 3 + c.after, &p); /* n1 q1 rd mv [q2] */
        run({e[0], e[1], e[2]});
        /* the grouped chain: the standing element, then what follows the run */
        uint32_t stands = c.lastStands ? e[2] : e[0];
        uint32_t next = c.after ? e[3] : PA_NONE;
        paPath_fElem[p] = stands;
        paElem_nPathElem[stands] = next;
        pasPathLastElem(p, next == PA_NONE ? stands : next);
        for (uint32_t x : {e[0], e[1], e[2]})
            if (x != stands) {
                paElem_oPath[x] = PA_NONE;
                paElem_nPathElem[x] = PA_NONE;
            }
        paWriteBackPathConstraints();
        expectPanes(c.want);
        pasPathConstrained(p, 0);
    }
}

TEST_F(FirmWriteBack, RunsAreIgnoredOffAFirmBlockDesign)
{
    uint32_t p;
    std::vector<uint32_t> e = path(1, 2, &p);
    run({e[0], e[1]});
    ASSERT_FALSE(dbIsUserFirmZeb());
    paWriteBackPathConstraints();
    expectPanes({{f.n1, 1, 2 / k, 0, 0}, {f.q1, 1, 3 / k, 0, 0}, {f.rd, 1, 0, 0, 0}});
}

TEST_F(FirmWriteBack, NetsDrivenFromTheBlankZoneAreThoseOfAnOutputThere)
{
    tf1MakeFirm(&f); /* L2 and IO3 in the blank zone */
    EXPECT_EQ(dbgNetEndType(f.rst), 0x2u | 0x400u);
    struct {
        uint32_t net;
        bool fromBlank;
    } cases[] = {
        {f.q2, true},   /* L2.QZ */
        {f.rst, false}, /* IO3.IP is no output port */
        {f.mv, false},  /* loads on L2 only */
        {f.q1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paNetDrivenFromBlankZone(c.net), c.fromBlank) << dbSymText(dbgNetNameSym(c.net));
}
