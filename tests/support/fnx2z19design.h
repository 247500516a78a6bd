/*
** fnx2z19design.h -- FNX2Z19 loaded from a bare chip file "d.chp" (the
** design d) with its block file, in a data folder of the test's own: the
** design the embedded-block tests start from.  A fixture built on it names
** its log file and may set ini keys of its own in configure(), which runs
** before the chip database opens.
*/
#ifndef TESTS_SUPPORT_FNX2Z19DESIGN_H
#define TESTS_SUPPORT_FNX2Z19DESIGN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "te/teread.h"
#include "testsupport.h"

class Fnx2z19Design : public ::testing::Test {
protected:
    explicit Fnx2z19Design(std::string logName) : logName_(std::move(logName)) {}

    /* Ini keys of the deriving fixture, set before the chip database opens. */
    virtual void configure() {}

    void SetUp() override
    {
        std::string data = testFolder() + "/data";
        std::filesystem::create_directories(data);
        const auto over = std::filesystem::copy_options::overwrite_existing;
        for (const char *f : {"dbddr.bin", "FNX2Z19.dev", "FNX2Z19zeb.tec"})
            std::filesystem::copy_file(std::string(fennicPath(FENNIC_DATA_DIR, "/")) + f, data + "/" + f, over);
        std::filesystem::copy_file(fennicPath(FENNIC_DATA_DIR, "/parts.dat"), testFolder() + "/parts.dat", over);
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        utIniSetString("Paths", "DBM Header", data.c_str());
        utIniSetString("database", "FNX2Z19Zeb", "FNX2Z19zeb.tec");
        configure();
        utSetLogFile((testFolder() + "/" + logName_).c_str());
        teInstallLoaderHooks();
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("d.chp", "vrix 5\nfile FNX2Z19\n");
        ASSERT_EQ(lsLoadFile("d.chp"), 5) << testLastMessage();
        testClearMessages();
    }
    void TearDown() override { dbStop(); }

private:
    std::string logName_;
};

#endif /* TESTS_SUPPORT_FNX2Z19DESIGN_H */
