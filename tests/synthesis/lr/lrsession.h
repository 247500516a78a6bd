/*
** lrsession.h -- what the tests of whole optimizer runs share: the data
** folder and callbacks set up, and the optimizer and the chip database
** closed at the end of the test or before the next run.
*/
#ifndef TESTS_LR_LRSESSION_H
#define TESTS_LR_LRSESSION_H

#include <gtest/gtest.h>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"
#include "testsupport.h"

class LrSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
    }
    void TearDown() override { stop(); }
    void stop()
    {
        if (lrPT_.Started) lrClose();
        if (started_) dbStop();
        started_ = false;
        utAbortFlag = 0;
    }
    bool started_ = false; /* the chip database was started by the test */
};

#endif /* TESTS_LR_LRSESSION_H */
