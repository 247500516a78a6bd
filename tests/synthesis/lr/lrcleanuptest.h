/*
** lrcleanuptest.h -- what the ripping and stripping tests share: input
** pads (clock blocks driving a net), output pads (blocks of an embedded
** block's output pad reading a net), logic gates by port type, the nets'
** equations from their drivers, and whether a net or block is still in
** the network.
*/
#ifndef TESTS_LR_LRCLEANUPTEST_H
#define TESTS_LR_LRCLEANUPTEST_H

#include <initializer_list>
#include <utility>

#include "db/dbbuild.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "lr/lrmports.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"

class LrCleanupTest : public LrNetTest {
protected:
    uint32_t padOut = 0;  /* master-port type of the input pad's output */
    uint32_t padIn = 0;   /* master-port type of the output pad's input */
    uint32_t ioIn = 0;    /* master-port type of the IOCONTROL block's input */
    void SetUp() override
    {
        LrNetTest::SetUp();
        mport("ZEBXOUT", "IP", 1);
        mport("IOCONTROL", "IP", 1);
        BuildIndexedMports(); /* again, with the pads' ports */
        padOut = dbqMportTypeMcellTypeName(DB_MCELL_CLOCK, "IC");
        padIn = dbqMportTypeMcellTypeName(DB_MCELL_ZEBXOUT, "IP");
        ioIn = dbqMportTypeMcellTypeName(DB_MCELL_IOCONTROL, "IP");
    }
    static uint32_t named(const char *name) { return net(dbBuildNet(name)); }
    /* An input pad driving the net; its output port. */
    uint32_t source(uint32_t n) { return out(block(DB_MCELL_CLOCK), padOut, n); }
    /* An output pad reading the net; its input port. */
    uint32_t sink(uint32_t n) { return in(block(DB_MCELL_ZEBXOUT), padIn, n); }
    /* A logic block of the usage with the inputs and outputs (type, net). */
    static uint32_t gate(uint16_t usage, std::initializer_list<std::pair<uint32_t, uint32_t>> ins,
                         std::initializer_list<std::pair<uint32_t, uint32_t>> outs)
    {
        uint32_t b = block(DB_MCELL_LOGIC, usage);
        for (auto [type, n] : ins) in(b, type, n);
        for (auto [type, n] : outs) out(b, type, n);
        return b;
    }
    /* Every net with a driver gets the equation of its first driver. */
    static void equations()
    {
        for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n))
            if (lrtPortExists(lrfNetOutPort(n))) lrResetNetEqu(n, false);
    }
    static bool alive(uint32_t n)
    {
        for (uint32_t m = lrPT_.NetFirst; lrtNetExists(m); m = lrnNet_(m))
            if (m == n) return true;
        return false;
    }
    static bool blockAlive(uint32_t b)
    {
        for (uint32_t m = lrPT_.BlockFirst; lrtBlockExists(m); m = lrnBlock_(m))
            if (m == b) return true;
        return false;
    }
};

#endif /* TESTS_LR_LRCLEANUPTEST_H */
