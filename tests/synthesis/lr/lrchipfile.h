/*
** lrchipfile.h -- what the tests on whole chip files share: the database
** started on a chip file, the optimizer's network built from its gates
** with their net equations, and both closed at the end of the test or
** before the next file.
*/
#ifndef TESTS_LR_LRCHIPFILE_H
#define TESTS_LR_LRCHIPFILE_H

#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"
#include "ls/lsload.h"
#include "testsupport.h"

class LrChipFileTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    void stop()
    {
        if (lrPT_.Started) lrClose();
        if (started) dbStop();
        started = false;
    }
    /* The chip file loaded (the database restarted first), the network
       built from its gates and its equations (flattened or not). */
    void buildNetwork(const std::string &path, bool flatten)
    {
        stop();
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        started = true;
        ASSERT_GE(lsLoadFile(path.c_str()), 0) << testLastMessage();
        lrInit();
        lrBuilBlocksFromGates(1);
        lrBuildNetEqus(flatten ? 1 : 0);
    }
    bool started = false;
};

#endif /* TESTS_LR_LRCHIPFILE_H */
