/*
** dcfixture.h -- the station the application core's tests run on: the
** program installed in the test's folder (fenx.ini, parts.dat, the built
** data folder), the chip database started, and the system values fixed:
** 3 July 2026 at 10:20:30, two Intel 80486 processors, a small memory and
** two drives.
*/
#ifndef TESTS_DC_DCFIXTURE_H
#define TESTS_DC_DCFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbstart.h"
#include "db/startfixture.h"
#include "dc/dcsystem.h"
#include "dd/ddrutil.h"
#include "df/dflinkdat.h"
#include "testsupport.h"

/* The fixed values; a test changes a slot's value through these. */
struct DcStation {
    static time_t now()
    {
        struct tm t = {};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 6;
        t.tm_mday = 3;
        t.tm_hour = 10;
        t.tm_min = 20;
        t.tm_sec = 30;
        t.tm_isdst = -1;
        return mktime(&t);
    }
    /* the station's processor and drives, which a test may change: each
       install starts them again from the bench station's values */
    static dcProcessorInfo &processor()
    {
        static dcProcessorInfo p;
        return p;
    }
    static std::vector<dcDriveInfo> &drives()
    {
        static std::vector<dcDriveInfo> d;
        return d;
    }
    static void install()
    {
        processor() = {2, DC_ARCH_INTEL, 4, 0x0102};
        drives() = {{"/", DC_DRIVE_FIXED, 3ull << 30, 1ull << 30},
                    {"/mnt/share", DC_DRIVE_REMOTE, 5ull << 20, 2ull << 20}};
        dcSystem.now = now;
        dcSystem.processor = [](dcProcessorInfo *info) { *info = processor(); };
        dcSystem.memory = [](dcMemoryInfo *info) {
            *info = {37, 4096, 64ull << 20, 16ull << 20, 128ull << 20, 96ull << 20, 2048ull << 20, 2000ull << 20,
                     0x10000, 0x7FFEFFFF};
        };
        dcSystem.drives = [] { return drives(); };
    }
};

class DcStationTest : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        DcStation::install();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    void TearDown() override
    {
        dcUseHostSystem();
        /* link.dat's table lives in the chip database: released with it, as
           the program's own restart does, so that no later test of this
           process frees a table of a database that is gone */
        dfFreeLinkDatTable();
        InstalledProgram::TearDown();
    }
};

#endif /* TESTS_DC_DCFIXTURE_H */
