/*
** adgraphfixture.h -- the arrival/departure module over the routed
** fixture's device and design (tests/chipdb/db/routedfixture.h): the module
** initialised as the logic optimizer does, and blocks of the logic cell
** built from (master port, direction, net) rows, their cell none.
**
** Every logic arc a test uses exists in the chip database (QD -> QZ,
** QC -> QZ, A1..A5 -> AZ, F1 -> FZ, B2 -> NZ), each with the rising and
** falling maximum 0.1 unless the device gives its own.
*/
#ifndef TESTS_AD_ADGRAPHFIXTURE_H
#define TESTS_AD_ADGRAPHFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/admisc.h"
#include "ad/adreport.h"
#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbfixture.h"
#include "db/dbsym.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/routedfixture.h"
#include "testsupport.h"

/* One port of a block: master port name on the logic cell, direction, ADNet. */
struct AdPin {
    const char *mport;
    uint32_t dir;
    uint32_t net;
};

class AdGraphTest : public ::testing::Test {
protected:
    RoutedFixture r;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&r, FENNIC_DATA_DIR, &why)) << why;
        dbBuildTools();
        const char *arcs[][2] = {{"QD", "QZ"}, {"QC", "QZ"}, {"A1", "AZ"}, {"A2", "AZ"}, {"A3", "AZ"},
                                 {"A4", "AZ"}, {"A5", "AZ"}, {"F1", "FZ"}, {"B2", "NZ"}};
        for (const auto &arc : arcs) {
            uint16_t from = routedMport("LOGIC", arc[0]), to = routedMport("LOGIC", arc[1]);
            ASSERT_NE(from, db0Mport) << arc[0];
            ASSERT_NE(to, db0Mport) << arc[1];
            if (dbqTrailStartStop(from, to) == db0Trail) dbBuildTrail(from, to, 2, 0.1f, 0.1f);
        }
        adInit(0, false);
        testClearMessages();
    }
    void TearDown() override
    {
        adStop();
        dbStop();
    }

    /* A logic block (no cell, type 0) with its ports on their nets; the
       ports in row order. */
    static std::vector<uint32_t> block(std::initializer_list<AdPin> pins)
    {
        uint32_t b = adNewADBlock(AD_NONE16, 0);
        std::vector<uint32_t> ports;
        for (const AdPin &p : pins) {
            uint32_t port = adNewADPort(b, routedMport("LOGIC", p.mport), p.dir);
            if (p.net != AD_NONE) adAttachADNetADPort(p.net, port);
            ports.push_back(port);
        }
        return ports;
    }
    /* A register: QD on d, QC on c, QZ on q; the ports in that order. */
    static std::vector<uint32_t> reg(uint32_t d, uint32_t c, uint32_t q)
    {
        return block({{"QD", AD_DIR_IN, d}, {"QC", AD_DIR_IN, c}, {"QZ", AD_DIR_OUT, q}});
    }
    /* The master port of the name on the first master cell of the type. */
    static uint16_t mcellMport(uint32_t mcellType, const char *name)
    {
        for (uint16_t mc = dbMainBlock.McellFirst; mc != db0Mcell; mc = dbnMcell_(mc))
            if (dbgMcellType(mc) == mcellType) return dbqMportMcellName(mc, name);
        return db0Mport;
    }
    /* A clock pad CK.IP -> CK.IC (arc 0.3 unless the device has one), IC
       driving the net; its two ports. */
    static std::vector<uint32_t> clockPad(uint32_t net)
    {
        uint16_t ipm = mcellMport(DB_MCELL_CLOCK, "IP"), icm = mcellMport(DB_MCELL_CLOCK, "IC");
        EXPECT_NE(ipm, db0Mport);
        EXPECT_NE(icm, db0Mport);
        if (dbqTrailStartStop(ipm, icm) == db0Trail) dbBuildTrail(ipm, icm, 2, 0.3f, 0.3f);
        uint32_t pad = adNewADBlock(AD_NONE16, 0);
        uint32_t ip = adNewADPort(pad, ipm, AD_DIR_IN), ic = adNewADPort(pad, icm, AD_DIR_OUT);
        adAttachADNetADPort(net, ic);
        return {ip, ic};
    }
    /* A user clock on the chip-database net with a base clock of the period. */
    static uint16_t userClock(uint32_t dbnet, float period)
    {
        uint16_t c = dbcClock();
        dbiNetClock(dbnet, c);
        uint16_t base = dbcBaseClk();
        dbsBaseClkPeriod(base, period);
        dbsClockoBaseClk(c, base);
        dbsClockBaseMultiple(c, 1);
        dbsClockUserDefined(c, 1);
        return c;
    }
    /* The trail from one port to another; none. */
    static uint32_t arc(uint32_t from, uint32_t to)
    {
        for (uint32_t t = adfADPortPostTrail(from); t != AD_NONE; t = adnADPortPostTrail(t))
            if (adoPostADPortPreTrail(t) == to) return t;
        return AD_NONE;
    }
    /* A one-net group of the side (from or to) for a multi-cycle constraint. */
    static uint16_t netGroup(uint32_t net, uint8_t side)
    {
        uint16_t gn = dbcGroupedNet();
        dbsGroupedNetFlags(gn, side);
        uint32_t member = dbcGNet();
        dbsGNetoNet(member, net);
        dbiGroupedNetGNet(gn, member);
        return gn;
    }
    /* The ".arr" and ".dep" texts after a critical-path report with the
       value t, and after a second with t2, written in the test folder (the
       files of an earlier test there removed first). */
    struct Reports {
        std::string arr, dep, arr2, dep2;
    };
    static Reports reportTwice(double t, double t2)
    {
        Reports out;
        std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(testFolder());
        std::string design = dbSymText(dbgDesignNameSym(dbDesign));
        std::filesystem::remove(design + ".arr");
        std::filesystem::remove(design + ".dep");
        adWriteCriticalPaths(t);
        out.arr = testReadFile(design + ".arr");
        out.dep = testReadFile(design + ".dep");
        adWriteCriticalPaths(t2);
        out.arr2 = testReadFile(design + ".arr");
        out.dep2 = testReadFile(design + ".dep");
        std::filesystem::current_path(here);
        return out;
    }
    static uint32_t trailCount(void)
    {
        uint32_t n = 0;
        for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) n++;
        return n;
    }
};

/* The graph tests with check mode on: every set-up made again record by
   record and compared, each difference counted in adSetupMismatches. */
class AdCheckedGraphTest : public AdGraphTest {
protected:
    void SetUp() override
    {
        AdGraphTest::SetUp();
        if (HasFatalFailure()) return;
        dbsRootDelayFactor(dbRoot, 1.0f);
        adCheckSetup = true;
        adSetupMismatches = 0;
    }
    void TearDown() override
    {
        adCheckSetup = false;
        AdGraphTest::TearDown();
    }
    /* Every load port of the net given the delay, noted as the optimizer
       notes it. */
    static void netDelay(uint32_t net, float delay)
    {
        for (uint32_t p = adfADNetADPort(net); p != AD_NONE; p = adnADNetADPort(p))
            if (adgADPortDirection(p) == AD_DIR_IN) {
                adsADPortNetDelay(p, delay);
                adNotePortChanged(p);
            }
    }
};

#endif /* TESTS_AD_ADGRAPHFIXTURE_H */
