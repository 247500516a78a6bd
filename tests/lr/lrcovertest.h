/*
** lrcovertest.h -- what the cover tests share: the network of LrNetTest on
** a part of family KX_TARROX_2, with the level-minimization mode put back
** to off after each test.
*/
#ifndef TESTS_LR_LRCOVERTEST_H
#define TESTS_LR_LRCOVERTEST_H

#include "db/dbnames.h"
#include "lr/lrcover.h"
#include "lrnettest.h"

class LrCoverTest : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(KX_TARROX_2);
    }
    void TearDown() override
    {
        lrMinLevelMode = 0;
        LrNetTest::TearDown();
    }
};

#endif /* TESTS_LR_LRCOVERTEST_H */
