/*
** shared_mux_select_check_test.cpp -- the packer's functional check on
** family 7, whose logic cell switches its O mux by the cell's own A and F
** gates and its N mux by the F gate: a block holding the O mux in a cell
** whose A gate another block holds reads that block's gate, and the check
** reports the mux's output as an incorrect function (the flow is refused);
** the packer's own result passes it.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "eqflowfixture.h"
#include "hooks/hooks.h"
#include "lr/lrfunc.h"
#include "lrgennet.h"
#include "testsupport.h"

namespace {

/* Usage bits of a block: A gate 1, F gate 2, O mux 32. */
const uint16_t usageA = 1, usageF = 2, usageO = 32;

} // namespace

TEST_F(FlowEquivalence, AnOMuxSwitchedByAnotherBlocksGateIsAnIncorrectFunction)
{
    EqDesign d{"fnx7m48_100_gates_seed_4", nullptr, lrgenNetlist48, 100, 4};
    std::string why;
    ASSERT_TRUE(load(d, &why)) << why;
    ASSERT_TRUE(run(eqFamily7Flows[1])) << testLastMessage(); /* the Torbel 2 packer */
    EXPECT_NO_THROW(lrCheckFunction()) << "the packer's own result passes";

    /* a block holding the O mux with its own A and F gates, in a cell of its own, and a lone A gate of
       another cell */
    uint16_t mux = db0Block, gate = db0Block;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint16_t usage = dbgBlockUsage(b), cell = dboCellBlock(b);
        if (!dbtCellExists(cell)) continue;
        uint16_t blocks = 0;
        for (uint16_t o = dbfCellBlock(cell); dbtBlockExists(o); o = dbnCellBlock(o)) blocks++;
        if (mux == db0Block && (usage & usageO) && !(usage & (usageA | usageF)) && blocks == 1) mux = b;
        if (gate == db0Block && usage == usageA) gate = b;
    }
    if (mux == db0Block) {
        /* no such block: an O mux block is made by taking the A gate away from one that holds it */
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b) && mux == db0Block; b = dbnBlock_(b))
            if ((dbgBlockUsage(b) & usageO) && (dbgBlockUsage(b) & usageA) && dbtCellExists(dboCellBlock(b)))
                mux = b;
        ASSERT_NE(mux, db0Block) << "no block holds the O mux";
        dbsBlockUsage(mux, (uint16_t)(dbgBlockUsage(mux) & ~usageA));
    }
    ASSERT_NE(gate, db0Block) << "no lone A gate";
    ASSERT_NE(dboCellBlock(gate), dboCellBlock(mux));
    dbrCellBlock(dboCellBlock(gate), gate);
    dbiCellBlock(dboCellBlock(mux), gate);
    std::string error = "<no error>";
    testClearMessages();
    if (!UT_PROTECT([] { lrCheckFunction(); })) error = testLastMessage();
    EXPECT_EQ(error.rfind("lr: checkNet: incorrect function implemented on net ", 0), 0u) << error;
}
