/*
** startfixture.h -- the program installed in the test's folder, for the
** tests that run the whole start-up of the chip database.
**
** fenx.ini lies in the test folder (no tool sections), parts.dat is copied
** beside it, and "DBM Header" names the built data folder that holds the
** dictionary and the device files.  The database is stopped after each test.
*/
#ifndef TESTS_DB_STARTFIXTURE_H
#define TESTS_DB_STARTFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat",
                                   testFolder() + "/parts.dat");
        utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
    }
    void TearDown() override { dbStop(); }
};

#endif /* TESTS_DB_STARTFIXTURE_H */
