/*
** efdesign.h -- the design the embedded-block configuration tests work
** on: FNX2Z19 loaded from a bare chip file "d.chp" (the design d), with its
** block file, in a data folder of the test's own.  Its sequencer tool holds
** the block's options ZID (four bits, visible) and ZMODE (two bits).
*/
#ifndef TESTS_EF_EFDESIGN_H
#define TESTS_EF_EFDESIGN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "te/teread.h"
#include "testsupport.h"

class EfDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string data = testFolder() + "/data";
        std::filesystem::create_directories(data);
        const auto over = std::filesystem::copy_options::overwrite_existing;
        for (const char *f : {"dbddr.bin", "FNX2Z19.dev", "FNX2Z19zeb.tec"})
            std::filesystem::copy_file(std::string(FENNIC_DATA_DIR "/") + f, data + "/" + f, over);
        std::filesystem::copy_file(FENNIC_DATA_DIR "/parts.dat", testFolder() + "/parts.dat", over);
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        utIniSetString("Paths", "DBM Header", data.c_str());
        utIniSetString("database", "FNX2Z19Zeb", "FNX2Z19zeb.tec");
        utSetLogFile((testFolder() + "/ef.log").c_str());
        teInstallLoaderHooks();
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("d.chp", "vrix 5\nfile FNX2Z19\n");
        ASSERT_EQ(lsLoadFile("d.chp"), 5) << testLastMessage();
        testClearMessages();
    }
    void TearDown() override { dbStop(); }
};

#endif /* TESTS_EF_EFDESIGN_H */
