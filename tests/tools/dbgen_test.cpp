/*
** dbgen_test.cpp -- the record-code generator: the code of a small schema
** compiles warning-free, and a wrong schema fails with the class named.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "toyschema.h"

namespace {

/* The toy schema with a block that its layout fills exactly. */
const std::string good = toySchema(92);

// rc is the exit status, or -1 when the command could not be started or did not exit by itself;
// out holds both output streams.
struct RunResult {
    int rc;
    std::string out;
};

RunResult run(const std::string &command)
{
    RunResult r{-1, ""};
    // Joining the error stream to the pipe puts a tool's messages into out, where the tests search
    // for them.
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    int st = pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

void write(const std::string &path, const std::string &text)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before a tool
    // is started on it.
    std::ofstream(path) << text;
}

/* A folder of this process's own under the temporary folder. */
const std::string &dir(void)
{
    // Made on the first call and kept, so the tests of one process share the folder.
    static std::string d = [] {
        // Static because the exit handler captures nothing; being built before the handler is
        // registered, it still exists when that runs. mkdtemp fills in the X letters in place.
        static std::string t = testing::TempDir() + "dbgenXXXXXX";
        if (!mkdtemp(t.data())) return testing::TempDir();
        atexit([] { std::filesystem::remove_all(t); });
        return t + "/";
    }();
    return d;
}

std::string tmp(const char *name)
{
    return dir() + name;
}

} // namespace

TEST(Dbgen, SmallSchemaGivesCodeThatCompilesWarningFree)
{
    write(tmp("toy.schema"), good);
    // The schema gives Word width 0, so the generator needs its width here; the first case of the
    // next test shows the refusal.
    RunResult g = run(std::string(DBGEN_PATH) + " " + tmp("toy.schema") + " " + dir() +
                " --typedef Word=2 --hand-destroy Shelf --hand-get Box.Width");
    ASSERT_EQ(g.rc, 0) << g.out;
    std::ifstream h(tmp("tytoy.h"));
    std::string header((std::istreambuf_iterator<char>(h)), std::istreambuf_iterator<char>());
    // The open parenthesis ends the name, so a longer name that begins alike does not count as
    // found.
    for (const char *name : {"tytBoxExists(", "tysBoxWidth(", "tyoBoxItem(", "tyoHomeBoxItem(", "tyfBoxItem(",
                             "tylBoxItem(", "tynBoxItem(", "tyxBoxSlotItem(", "tyiBoxSlotItem(", "tyaBoxItem(",
                             "tygSymText(", "tyAllocSymTexts(", "tyFreeAllItems(", "ty0Shelf =", "tycItemFreeFirst(",
                             "void tydShelf(uint16_t id); /* hand-written */"}) {
        EXPECT_NE(header.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(header.find("tyFreeShelf("), std::string::npos) << "no release without a list";
    EXPECT_EQ(header.find("tygBoxWidth("), std::string::npos) << "a hand-written getter owns the name";
    EXPECT_EQ(header.find("tycShelfFreeFirst("), std::string::npos) << "no free list to take first";
    // Only the syntax pass runs, so no object file is left, and -Werror turns a warning into a
    // nonzero status.
    RunResult c = run(std::string(CXX_PATH) + " -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I" + SRC_DIR + " -I" + dir() + " " + tmp("tytoy.cpp"));
    EXPECT_EQ(c.rc, 0) << c.out;
}

TEST(Dbgen, WrongSchemaFailsNamingTheClass)
{
    struct Case {
        const char *what, *schema, *args, *message;
    };
    // Alike names: class A with BC and class AB with C both give tgABC. Block size: one id16 list
    // class needs 12 + 16 = 28 bytes, not 99.
    const Case cases[] = {
        {"typedef without width", "module T prefix t stamp 1\ntypedef W 0\nclass A id16\n  prop X W\n", "",
         "class A: typedef W has width 0"},
        {"schema fault", "module T prefix t stamp 1\nclass A id16\n  prop X Nothing\n", "", "class A"},
        {"generated names alike", "module T prefix t stamp 1\nclass A id16\n  prop BC u8\nclass AB id16\n  prop C u8\n",
         "", "generated name tgABC made twice"},
        {"block size", "module T prefix t stamp 1 block 99\nclass A id16\n", "", "module block is"},
        {"hand-written getter of no field", "module T prefix t stamp 1\nclass A id16\n  prop X u8\n",
         " --hand-get A.Y", "--hand-get: no value field A.Y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(tmp("bad.schema"), c.schema);
        // args brings its own leading blank, so an empty one adds nothing to the command.
        RunResult r = run(std::string(DBGEN_PATH) + " " + tmp("bad.schema") + " " + dir() + c.args);
        EXPECT_NE(r.rc, 0);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}
