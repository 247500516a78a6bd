/*
** trsection.h -- what the timing report's section tests share: the
** timing fixture with the path analyzer, its settings and the timing
** report started, clocks with their flip-flops, a section written to a
** file opened as the reports open theirs and read back.
*/
#ifndef TESTS_TR_TRSECTION_H
#define TESTS_TR_TRSECTION_H

#include <cstdio>
#include <functional>
#include <string>

#include "pa/timingfixture.h"
#include "dd/ddrutil.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "testsupport.h"
#include "tr/trcollect.h"
#include "trtest.h"

class TrSectionTest : public TimingTest {
protected:
    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        puInit();
        paRun();
        trStart();
        testClearMessages();
    }
    void TearDown() override
    {
        trClose();
        puClose();
        TimingTest::TearDown();
    }

    static std::string written(const std::function<void(uint16_t)> &writer) { return trTestWritten(writer); }

    /* A clock on the net driving the flip-flops with the output nets. */
    static uint16_t clock(uint32_t net, std::initializer_list<uint32_t> ffOutputs)
    {
        const uint16_t c = trCreateClock();
        dbiNetClock(net, c);
        for (uint32_t out : ffOutputs) {
            const uint16_t ff = dbcDrivenFF();
            dbsDrivenFFOutput(ff, out);
            dbiClockDrivenFF(c, ff);
        }
        return c;
    }
};

#endif
