/*
** tecdevice_test.cpp -- runs of the device-file builder on a part of the
** test's own parts database: the file it writes from a technology file,
** the same bytes from two builds, and a broken technology file that fails
** the build and leaves the previous file as it was.
*/
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "en/encipher.h"
#include "testsupport.h"

class TecDevice : public ::testing::Test {
protected:
    std::string settings, data, source;
    void SetUp() override
    {
        settings = testFolder() + "/settings";
        data = testFolder() + "/data";
        source = testFolder() + "/source";
        for (const std::string &f : {settings, data, source}) std::filesystem::create_directories(f);
        std::filesystem::copy_file(FENNIC_DATA_DIR "/dbddr.bin", data + "/dbddr.bin");
        /* the test's own part: family 6 (part type 11) */
        testWriteFile(testFolder() + "/parts.txt", "part \"FNX9T01\" {\n    data string PartType = \"KXA10\";\n"
                                                   "    data string DevFileName = \"FNX9T01\";\n"
                                                   "    data bool IsVirtual = false;\n}\n");
        ASSERT_TRUE(enEncryptFile((testFolder() + "/parts.txt").c_str(), (settings + "/parts.dat").c_str()));
    }
    /* The side device of the reader's tests as the part's technology file. */
    void writeSource(const std::string &from = "", const std::string &to = "")
    {
        std::string text = testReadFile(FENNIC_TEST_DATA "/te/sides.tec");
        text.replace(text.find("device \"FNX6A10\""), 16, "device \"FNX9T01\"");
        if (!from.empty()) text.replace(text.find(from), from.size(), to);
        testWriteFile(source + "/FNX9T01.tec", text);
    }
    /* Runs the tool with SOURCE_DATE_EPOCH set; its exit status. */
    int build()
    {
        std::string cmd = "SOURCE_DATE_EPOCH=1000000000 " + std::string(TECDEVICE_PATH) + " " + settings + " " + data +
                          " FNX9T01 " + source + " >" + testFolder() + "/out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string device() { return testReadFile(data + "/FNX9T01.dev"); }
};

TEST_F(TecDevice, TwoBuildsWriteTheSameDeviceFile)
{
    writeSource();
    ASSERT_EQ(build(), 0) << testReadFile(testFolder() + "/out.txt");
    std::string first = device();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(device(), first);
    /* the file is the part's device, stamped with the build's date */
    ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
    ASSERT_TRUE(dbLoadBinary((data + "/FNX9T01.dev").c_str(), false, false));
    ASSERT_EQ(dbMainBlock.PartUsed, 1u);
    EXPECT_STREQ(dbSymText(dbgPartNameSym(0)), "FNX9T01");
    EXPECT_EQ(dbgPartType(0), 11u);
    uint32_t stamp = dbgPartDateStamp(0);
    std::string date;
    for (uint32_t i = 0; dbgStringVal(stamp, i) != '\0'; i++) date += dbgStringVal(stamp, i);
    EXPECT_EQ(date, "Sun Sep  9 01:46:40 2001\n");
}

TEST_F(TecDevice, ABrokenTechnologyFileLeavesThePreviousFile)
{
    writeSource();
    ASSERT_EQ(build(), 0) << testReadFile(testFolder() + "/out.txt");
    std::string before = device();
    /* a duplicate cell name: the cell check refuses the device */
    writeSource("cell \"L2\"", "cell \"l1\"");
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(device(), before);
    EXPECT_NE(testReadFile(testFolder() + "/out.txt").find("the device file of FNX9T01 was not built"),
              std::string::npos);
    /* no device file at all before: none after */
    std::filesystem::remove(data + "/FNX9T01.dev");
    EXPECT_EQ(build(), 1);
    EXPECT_FALSE(std::filesystem::exists(data + "/FNX9T01.dev"));
}
