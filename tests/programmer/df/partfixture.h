/*
** partfixture.h -- a fictional part's device loaded with the dictionary of
** the data folder, the sequencer started and a fresh engine session, for
** the engine's tests.
*/
#ifndef TESTS_DF_PARTFIXTURE_H
#define TESTS_DF_PARTFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfrecords.h"
#include "sq/sqrecords.h"

/* Loads the part's device (FNX6A10 unless load() is called again). */
class PartFixture : public ::testing::Test {
protected:
    void SetUp() override { load("FNX6A10"); }
    void TearDown() override { unload(); }
    void load(const std::string &part)
    {
        if (loaded_) unload();
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        ASSERT_TRUE(dbLoadBinary((std::string(FENNIC_DATA_DIR) + "/" + part + ".dev").c_str(), false, false));
        /* the loaded design and its part are the current ones, as opening a design makes them */
        ASSERT_GT(dbMainBlock.DesignUsed, 0u);
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        ASSERT_TRUE(dbtPartExists(dbPart));
        /* a design opened on the device takes its package */
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        sqStartRecords();
        lfReset();
        dfReset();
        loaded_ = true;
    }
    void unload()
    {
        dfFreeAllSessionRecords();
        lfFreeAll();
        sqEndRecords();
        dbClose();
        loaded_ = false;
    }

private:
    bool loaded_ = false;
};

#endif /* TESTS_DF_PARTFIXTURE_H */
