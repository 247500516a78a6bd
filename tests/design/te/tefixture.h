/*
** tefixture.h -- the chip database opened with a part to build, and the
** small technology texts the reader's tests write and read.
*/
#ifndef TESTS_TE_TEFIXTURE_H
#define TESTS_TE_TEFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "te/teinfo.h"
#include "te/teparser.h"
#include "te/teread.h"
#include "testsupport.h"

/* The database from the dictionary, the parts database from its text
   source (the device statement finds its part type there), a root and a
   design on a fresh part of no family yet (as the chip database's start
   makes them), and a log file in the test's folder. */
class TeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        utSetLogFile((testFolder() + "/te.log").c_str());
        startRecords();
    }
    /* The same start again, with no records of an earlier read. */
    void startDatabase()
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        startRecords();
    }
    void startRecords()
    {
        ASSERT_TRUE(gdParseFile(fennicPath(FENNIC_TEST_DATA, "/../../data/parts.dat")));
        dbRoot = dbcRoot();
        dbDesign = dbcDesign();
        dbPart = dbcPart();
        dbDesign_oPart[dbDesign] = dbPart;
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
    /* Parses the text as a technology file without its post-processing
       (the statements' own records of a device the post-processing would
       not take); whether it parsed without errors.  Only for files that
       parse cleanly: an error has no frame to unwind to. */
    bool parseOnly(const std::string &text)
    {
        if (!teOpenTechFile(file("t.tec", text).c_str())) return false;
        teInitReader();
        while (!teMainAtEnd && teErrorCount < TE_ERROR_LIMIT && teParse() == 0) {
        }
        bool clean = teMainAtEnd && teErrorCount == 0;
        teCloseInputs();
        teFreeAll();
        return clean;
    }
    /* The log so far, its CR LF line ends read as LF. */
    std::string log()
    {
        std::string bytes = testReadFile(testFolder() + "/te.log"), text;
        for (size_t i = 0; i < bytes.size(); i++)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
        return text;
    }
    /* Whether some message shown holds the fragment. */
    bool shown(const std::string &fragment)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

/* A device of the test data (tests/data/te/<name>), with each `from` text
   replaced by its `to` text (every one must be found). */
inline std::string teTestDevice(const std::string &name,
                                const std::vector<std::pair<std::string, std::string>> &edits = {})
{
    std::string text = testReadFile(fennicPath(FENNIC_TEST_DATA, "/te/") + name);
    for (const auto &e : edits) {
        size_t at = text.find(e.first);
        EXPECT_NE(at, std::string::npos) << e.first;
        if (at != std::string::npos) text.replace(at, e.first.size(), e.second);
    }
    return text;
}

/* The small device of the test data, edited likewise. */
inline std::string teSmallDevice(std::initializer_list<std::pair<std::string, std::string>> edits = {})
{
    return teTestDevice("small.tec", edits);
}

#endif /* TESTS_TE_TEFIXTURE_H */
