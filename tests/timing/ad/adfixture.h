/*
** adfixture.h -- the arrival/departure module's record tests: the chip
** database started on the built data folder with the module open.
*/
#ifndef TESTS_AD_ADFIXTURE_H
#define TESTS_AD_ADFIXTURE_H

#include <gtest/gtest.h>

#include "ad/adddr.h"
#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbfixture.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

class AdRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        adStart();
        testClearMessages();
    }
    void TearDown() override
    {
        adStop();
        dbStop();
    }
};

#endif /* TESTS_AD_ADFIXTURE_H */
