/*
** lsrecordsfixture.h -- the chip database opened from the dictionary with
** the loader's record module (LoadSave) started, released after each test.
*/
#ifndef TESTS_LS_LSRECORDSFIXTURE_H
#define TESTS_LS_LSRECORDSFIXTURE_H

#include "db/dbfixture.h"
#include "ls/lsddr.h"

class LsRecordsFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        lsStartRecords();
    }
    void TearDown() override { lsEndRecords(); }
};

#endif /* TESTS_LS_LSRECORDSFIXTURE_H */
