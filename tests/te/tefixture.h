/*
** tefixture.h -- the chip database opened with a part to build, and the
** small technology texts the reader's tests write and read.
*/
#ifndef TESTS_TE_TEFIXTURE_H
#define TESTS_TE_TEFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "db/dbbuild.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "te/teinfo.h"
#include "te/teread.h"
#include "testsupport.h"

/* The database from the dictionary, a fresh part of no family yet, and a
   log file in the test's folder. */
class TeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        utSetLogFile((testFolder() + "/te.log").c_str());
        dbPart = dbcPart();
    }
    /* Writes the text as the named file of the test folder; its path. */
    std::string file(const std::string &name, const std::string &text)
    {
        std::string path = testFolder() + "/" + name;
        testWriteFile(path, text);
        return path;
    }
    /* Reads the text as a technology file. */
    int32_t read(const std::string &text) { return teReadTechFile(file("t.tec", text).c_str()); }
    /* The log so far. */
    std::string log() { return testReadFile(testFolder() + "/te.log"); }
    /* Whether some message shown holds the fragment. */
    bool shown(const std::string &fragment)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

/* The header and the sections a normal file must have, empty, around the
   text given for the master cells and cells. */
std::string teDevice(const std::string &header, const std::string &body = "");

#endif /* TESTS_TE_TEFIXTURE_H */
