/*
** device_walk_test.cpp -- the walkers a load of the device runs (the index
** builds, the cell-name table, the routing indexes) run at the end of the
** technology-file read too: a device they cannot walk is refused at its
** read with their text.
*/
#include <gtest/gtest.h>

#include <string>

#include "te/teread.h"
#include "tefixture.h"

namespace {

class DeviceWalk : public TeFixture {};

/*
** Two IO cells of the MULVANE master: their pad numbers 3 and 4 pass the
** read's own index build, which then numbers the MULVANE cells 0 and 1 in
** their own index; the next index build, a load's, finds two IO cells on
** pad 1.
*/
std::string teTwoMulvaneIOCells(void)
{
    return teSmallDevice({{"ios 2", "ios 4"},
                          {"end\ncells\n", "  mcell \"MULVANE\" io\n    view 0 width 4 height 4\n    end\n  end\nend\n"
                                           "cells\n"},
                          {"endfor\n", "endfor\n  cell \"M1\" io 0 mcell \"MULVANE\" view 0 x 0 y 0 rotate 0 end\n"
                                       "  cell \"M2\" io 0 mcell \"MULVANE\" view 0 x 40 y 0 rotate 0 end\n"}});
}

TEST_F(DeviceWalk, ADeviceTheLoadsIndexBuildCannotTakeIsRefusedAtItsRead)
{
    testClearMessages();
    EXPECT_EQ(read(teTwoMulvaneIOCells()), TE_READ_FAILED);
    EXPECT_TRUE(shown("More than one icell with same Pad Number 1")) << testLastMessage();
}

} // namespace
