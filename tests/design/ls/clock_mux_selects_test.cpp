/*
** clock_mux_selects_test.cpp -- the first family's clock muxes in the
** clock router's full pass, on a small hand-built device: the select input
** of a network no clock net uses ends on its master port's default net,
** whatever net it had, and the undo finds no replica to merge.
*/
#include <gtest/gtest.h>

#include "cr/crclock.h"
#include "cr/crddr.h"
#include "db/dbbuild.h"
#include "routerfixture.h"

namespace {

class ClockMuxSelects : public RouterFixture {
protected:
    void SetUp() override
    {
        RouterFixture::SetUp();
        if (HasFatalFailure()) return;
        fxFamily(1);
        dbsDesignoPart(dbDesign, dbPart);
    }
};

} // namespace

TEST_F(ClockMuxSelects, UnusedNetworksSelectTheDefaultNet)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    uint16_t mux = fxMcell(DB_MCELL_HSCKMUX, "HSCKMUX");
    uint16_t select = fxMport(mux, "IS", 1);
    fxMport(mux, "IC", 1, 197);
    fxMport(mux, "IZ", 2, 198);
    fxIndex();
    dbsMportoUNet(select, vcc);
    /* MUX0's select has no net, MUX1's is on GND */
    const char *const names[2] = {"MUX0", "MUX1"};
    uint16_t cells[2];
    for (int i = 0; i < 2; i++) {
        cells[i] = cellOf(mux, names[i]);
        dbsPortoNet(port(cells[i], "IS"), i == 0 ? db0Net : gnd);
        dbBuildCNDesc(cells[i], db0Cell, cells[i], db0Wire, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    EXPECT_EQ(crClockRoute(), 0) << testLastMessage();
    EXPECT_FALSE(crStarted());
    for (int i = 0; i < 2; i++) EXPECT_EQ(netOf(cells[i], "IS"), vcc) << names[i];
    crUndoClockMuxes();
    for (int i = 0; i < 2; i++) EXPECT_EQ(netOf(cells[i], "IS"), vcc) << names[i];
}
