/*
** block_review_test.cpp -- the block and cell-configuration queries asked
** while no part is current (before a device is loaded): they answer as on
** a part without the feature and never index the part records with none.
*/
#include <gtest/gtest.h>

#include "cellfixture.h"
#include "db/dbblock.h"
#include "db/dbcellcfg.h"

namespace {

class NoPart : public CellFixture {};

TEST_F(NoPart, QueriesAnswerAsOnAPlainPart)
{
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    fxMport(bidir, "IP", 1);
    fxIndex();
    uint16_t pad = fxCell(bidir, "CH0P");
    uint16_t zebx = fxCell(fxMcell(DB_MCELL_ZEBXBIPAD, "ZEBXBIPAD"), "ZEBXBIPAD0");
    uint32_t net = fxNet("n");
    dbPart = db0Part;

    EXPECT_EQ(dbqSerdesPadMport(pad), db0Mport);
    EXPECT_EQ(dbqPadMportCell(pad), db0Mport);
    EXPECT_EQ(dbqUNetSerdesPortName("a_txclk"), db0Net);
    EXPECT_FALSE(dbtNetHasMipsClkOutTerm(net));
    EXPECT_STREQ(dbgCellNetName(zebx), "");

    uint32_t fb = 7;
    uint8_t flag = 7;
    dbqBidirFeedbackNet(net, &fb, &flag);
    EXPECT_EQ(fb, db0Net);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(dbtNetPassesThroughBidir(net, net));
}

} // namespace
