/*
** eqchipfixture.h -- a test of the equivalence model on a small chip file
** of its own: each design is loaded on a fresh chip database and read as
** its gate side.  Skipped when the checker is not installed.
*/
#ifndef TESTS_EQ_EQCHIPFIXTURE_H
#define TESTS_EQ_EQCHIPFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "eqmodel.h"
#include "ls/lsload.h"
#include "testsupport.h"

class EqChipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (eqCheckerPath().empty()) GTEST_SKIP() << "berkeley-abc is not installed";
    }
    void TearDown() override { stop(); }
    void stop()
    {
        if (started_) dbStop();
        started_ = false;
    }
    /* The gate side of a chip file's design, on a fresh chip database. */
    EqSide gateSideOf(const std::string &chipText, const char *fileName)
    {
        stop();
        testUseDataFolder(FENNIC_DATA_DIR);
        EXPECT_EQ(dbStart(), 0);
        started_ = true;
        std::string path = testFolder() + "/" + fileName;
        testWriteFile(path, chipText);
        EXPECT_GE(lsLoadFile(path.c_str()), 0) << testLastMessage();
        return eqGateSide();
    }
    bool started_ = false;
};

#endif /* TESTS_EQ_EQCHIPFIXTURE_H */
