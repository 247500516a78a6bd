/*
** linkfixture.h -- the routed design on FNX6A10 (part type 10, family 6)
** with its architecture initialised from FNX6A10.bin and a fresh engine
** session, for the tests of link programming data.  The settings file lies
** in the test's folder beside copies of parts.dat and FNX6A10.bin.
*/
#ifndef TESTS_DF_LINKFIXTURE_H
#define TESTS_DF_LINKFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "../../chipdb/db/routedfixture.h"
#include "buildpaths.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfrecords.h"
#include "sq/sqinit.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR, {"FNX6A10.bin"});
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
        sqInit();
        lfReset();
        dfReset();
    }
    void TearDown() override
    {
        dfFreeAllSessionRecords();
        lfFreeAll();
        sqEndRecords();
        dbStop();
    }
    /* The design's program-link list, in order. */
    static void progLinks(std::initializer_list<uint32_t> links)
    {
        for (uint32_t l : links) dbaDesignProgLink(dbDesign, l);
    }
    static void setBool(const char *name, uint8_t value)
    {
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_PROGRAMMER), name, value);
    }
    static void setInt(const char *name, int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), name, value); }
    /* A record's array as a vector. */
    static std::vector<uint8_t> bytes(const uint8_t *p, uint32_t n) { return std::vector<uint8_t>(p, p + n); }
    RoutedFixture f;
};

#endif /* TESTS_DF_LINKFIXTURE_H */
