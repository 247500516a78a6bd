/*
** clock_driven_flip_flops_test.cpp -- the lists of register outputs each
** clock drives, rebuilt by following the clock from its pad through the
** optimizer's network to the clock inputs of flip-flops and RAM.
*/
#include <gtest/gtest.h>

#include <set>

#include "db/dbmports.h"
#include "dbmain.h"
#include "lr/lrbuild.h"
#include "lr/lrclkff.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"

namespace {

class ClockDrivenFlipFlops : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        mport("RAM", "RCLK", 1);
        mport("RAM", "WCLK", 1);
        mport("RAM", "ASYNCRD", 1);
        mport("RAM", "RD0", 2);
        indexMports();
    }
    /* An optimizer net on a new chip-database net of the name. */
    static uint32_t dbnet(const char *name) { return lrBuildNetFromDbNet(dbBuildNet(name)); }
    /* A clock on the pin net of a clock pad whose output is the net returned. */
    uint32_t clockPad(const char *name)
    {
        uint32_t pin = dbnet(name);
        clock = dbcClock();
        dbiNetClock(lrgNetDbNet(pin), clock);
        uint32_t pad = block(6);
        in(pad, LR_PT_A1, pin);
        uint32_t k = net();
        out(pad, LR_PT_AZ, k);
        return k;
    }
    /* A flip-flop clocked (or reset, or set) on the net, QZ on a new net of the name. */
    static uint32_t flipFlop(uint32_t k, const char *q, uint32_t type = LR_PT_QC)
    {
        uint32_t b = block(1, LR_Q);
        in(b, type, k);
        uint32_t n = q ? dbnet(q) : lr0Net;
        out(b, LR_PT_QZ, n);
        return n;
    }
    /* The chip-database nets of the clock's records (none as 0xFFFFFFFF). */
    std::multiset<uint32_t> outputs() const
    {
        std::multiset<uint32_t> s;
        for (uint16_t ff = dbfClockDrivenFF(clock); ff != db0DrivenFF; ff = dbnClockDrivenFF(ff)) {
            EXPECT_EQ(dboClockDrivenFF(ff), clock);
            s.insert(dbgDrivenFFOutput(ff));
        }
        return s;
    }
    uint16_t clock = db0Clock;
};

} // namespace

TEST_F(ClockDrivenFlipFlops, TheClockReachesRegisterOutputsThroughTheLogicThatReadsIt)
{
    uint32_t k = clockPad("ck");
    uint32_t q1 = flipFlop(k, "q1");
    flipFlop(k, "qr", LR_PT_QR); /* reset only: nothing */
    flipFlop(k, "qs", LR_PT_QS); /* set only: nothing */
    flipFlop(k, nullptr);        /* an output on no net: Output none */
    /* a logic block passes the clock only to the outputs reading it */
    uint32_t e = net(), g = net(), h = net();
    uint32_t l = block(1, LR_A | LR_F);
    in(l, LR_PT_A1, k);
    in(l, LR_PT_A3, e);
    in(l, LR_PT_F1, e);
    out(l, LR_PT_AZ, g);
    out(l, LR_PT_FZ, h);
    lrResetNetEqu(g, false);
    lrResetNetEqu(h, false);
    uint32_t q2 = flipFlop(g, "q2");
    flipFlop(h, "q3");
    lrBuildClockDrivenFfs();
    EXPECT_EQ(outputs(), (std::multiset<uint32_t>{lrgNetDbNet(q1), lrgNetDbNet(q2), db0Net}));
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) EXPECT_EQ(lrgBlockChosen(b), 0u);
}

TEST_F(ClockDrivenFlipFlops, ARamClockedTwiceRecordsItsReadOutputsOnceUnlessReadIsAsynchronous)
{
    for (bool async : {false, true}) {
        SCOPED_TRACE(async);
        uint32_t k = clockPad("ck");
        uint32_t ram = block(10);
        in(ram, DB_MPORT_RAM_RCLK, k);
        in(ram, DB_MPORT_RAM_WCLK, k);
        if (async) in(ram, DB_MPORT_RAM_ASYNCRD, lrVccNet);
        uint32_t rd = dbnet("rd0");
        out(ram, DB_MPORT_RAM_RD0, rd);
        lrBuildClockDrivenFfs();
        std::multiset<uint32_t> expected = {lrgNetDbNet(rd)};
        if (async) expected.insert(lrgNetDbNet(rd));
        EXPECT_EQ(outputs(), expected);
        lrClose();
        lrInit();
    }
}

TEST_F(ClockDrivenFlipFlops, OnASerialLinkPartAClockNotFromItsClockOutputIsNotTraced)
{
    for (uint32_t partType : {9u, 23u}) {
        SCOPED_TRACE(partType);
        setPart(6, partType);
        uint32_t k = clockPad("ck");
        /* the pin net has a driver of another port type */
        uint32_t pin = lrqNetDbNet(dboNetClock(clock));
        out(block(1, LR_A), LR_PT_AZ, pin);
        uint32_t q = flipFlop(k, "q");
        lrBuildClockDrivenFfs();
        std::multiset<uint32_t> expected;
        if (partType == 9) expected.insert(lrgNetDbNet(q));
        EXPECT_EQ(outputs(), expected);
        lrClose();
        lrInit();
    }
}
