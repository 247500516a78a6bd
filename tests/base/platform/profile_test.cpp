/*
** profile_test.cpp -- profile files: reads, lists, writes, the parsed copy
** and the per-user win.ini.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/plprofile.h"
#include "testsupport.h"

// Checks reading, listing and writing of profile files in the Windows style. Files are mostly
// written as exact bytes, then read through readValue or the profile functions; writes are
// compared byte for byte, so line ends and untouched lines count too. Reads may be served from a
// parsed copy of the file, so several tests read once before changing it, to have a copy that
// could be stale. The last test moves the per-user win.ini about through environment variables.
static std::string readValue(const char *section, const char *key, const char *def,
                             const char *file, uint32_t size = 256, uint32_t *count = nullptr)
{
    // The size passed must lie between 1 and 256: a larger one would let the call write past this
    // array, and 0 leaves it unset. The check for size 0 therefore calls the function directly.
    char area[256];
    uint32_t n = plGetPrivateProfileString(section, key, def, area, size, file);
    if (count) *count = n;
    return area;
}

/* A file as an editor or an older program may leave it: mixed line ends,
   comments, odd spacing, repeats. */
static const char *mixedFile = "stray=before any section\n"
                               "; a comment\r\n"
                               "[Paths]\r\n"
                               "  DBM Header  =  c:\\fenx\\dbm.h  \r\n"
                               "Quoted=\"  kept blanks  \"\n"
                               "Empty=\r\n"
                               "NoEquals\r\n"
                               "twice=first\n"
                               "TWICE=second\n"
                               "\n"
                               "[ system ]\n"
                               "LogicCells=-1\n"
                               "[paths]\n"
                               "Late=hidden by the first [Paths]\n";

TEST(Profile, ReadsValuesWithoutRegardToCase)
{
    // Of repeated keys the first counts, and likewise of repeated sections, so Late in the second
    // [paths] is not seen. A line without an equals sign is no key and gives the default, while
    // "Empty=" is a key with an empty value.
    testWriteFile("a.ini", mixedFile);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"paths", "dbm header", "c:\\fenx\\dbm.h"},
        {"PATHS", "  DBM HEADER ", "c:\\fenx\\dbm.h"},
        {"Paths", "Quoted", "  kept blanks  "},
        {"Paths", "Empty", ""},
        {"Paths", "twice", "first"},
        {"System", "logiccells", "-1"},
        {"Paths", "NoEquals", "dflt"},
        {"Paths", "Late", "dflt"},
        {"Nowhere", "DBM Header", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readValue(c.section, c.key, "dflt", "a.ini"), c.expected)
            << c.section << "/" << c.key;
}

TEST(Profile, DefaultsAndCuts)
{
    testWriteFile("a.ini", "[s]\r\nlong=abcdefghij\r\n");
    uint32_t count = 99;
    // Blanks at the end of a default are cut, so "def" and a count of 3 remain; blanks at its
    // start are kept, as the next case shows.
    EXPECT_EQ(readValue("s", "none", "def  \t ", "a.ini", 256, &count), "def");
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(readValue("s", "none", "  lead", "missing.ini"), "  lead");
    EXPECT_EQ(readValue("s", "none", nullptr, "missing.ini", 256, &count), "");
    EXPECT_EQ(count, 0u);
    // A size of 5 holds four characters and the terminator, and the count leaves the terminator
    // out. Defaults are cut in the same way.
    EXPECT_EQ(readValue("s", "long", "", "a.ini", 5, &count), "abcd");
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(readValue("s", "none", "defaultlong", "a.ini", 4, &count), "def");
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(readValue("s", "long", "", "a.ini", 1, &count), "");
    EXPECT_EQ(count, 0u);

    char area[4] = {'x', 'x', 'x', 0};
    // With size 0 there is no room even for a terminator, so the area must stay untouched.
    EXPECT_EQ(plGetPrivateProfileString("s", "long", "", area, 0, "a.ini"), 0u);
    EXPECT_EQ(area[0], 'x');
}

TEST(Profile, ListsKeysAndSections)
{
    testWriteFile("a.ini", "[One]\r\nA=1\r\n;c=3\r\nbb=2\r\n[Two]\r\n[one]\r\nz=9\r\n");
    char area[64];
    // A null key lists the keys, each with its own terminator, and one more ends the list. The
    // count leaves that last one out: "A" takes 2 and "bb" 3, so 5. The commented c and the z of
    // the repeated section are not listed.
    EXPECT_EQ(plGetPrivateProfileString("ONE", nullptr, "", area, sizeof area, "a.ini"), 5u);
    EXPECT_EQ(std::string(area, 6), std::string("A\0bb\0\0", 6));
    EXPECT_EQ(plGetPrivateProfileString(nullptr, nullptr, "", area, sizeof area, "a.ini"), 8u);
    EXPECT_EQ(std::string(area, 9), std::string("One\0Two\0\0", 9));
    // The default given is not used for a missing section here; the list is just empty.
    EXPECT_EQ(plGetPrivateProfileString("Three", nullptr, "x", area, sizeof area, "a.ini"), 0u);
    EXPECT_EQ(area[0], 0);

    /* too small: the last name is cut and two terminators end the area */
    EXPECT_EQ(plGetPrivateProfileString(nullptr, nullptr, "", area, 7, "a.ini"), 5u);
    // Seven bytes hold "One" and its terminator, a "T", and two terminators. The count of 5 is the
    // size less 2, which is how a caller can notice the cut.
    EXPECT_EQ(std::string(area, 7), std::string("One\0T\0\0", 7));
    // Nine bytes are an exact fit: 8 for the two names with their terminators and 1 to end the
    // list.
    EXPECT_EQ(plGetPrivateProfileString(nullptr, nullptr, "", area, 9, "a.ini"), 8u);
    EXPECT_EQ(std::string(area, 9), std::string("One\0Two\0\0", 9));
}

TEST(Profile, ReadsIntegers)
{
    testWriteFile("a.ini", "[n]\nplain=42\nneg= -17 \nlead=12abc\nletters=abc\nempty=\n"
                           "minus=-\nbig=4294967297\n");
    // The default is for absent keys only: a value that is there but holds no digits gives 0, not
    // 77. Digits are read up to the first other character, and the sum wraps at 32 bits, so
    // 4294967297 = 2^32 + 1 gives 1.
    struct Case {
        const char *key;
        int32_t expected;
    } cases[] = {
        {"plain", 42}, {"neg", -17}, {"lead", 12}, {"letters", 0}, {"empty", 0},
        {"minus", 0},  {"big", 1},   {"absent", 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plGetPrivateProfileInt("n", c.key, 77, "a.ini"), c.expected) << c.key;
    EXPECT_EQ(plGetPrivateProfileInt("none", "plain", -5, "a.ini"), -5);
    EXPECT_EQ(plGetPrivateProfileInt("n", "plain", -5, "missing.ini"), -5);
}

TEST(Profile, WritesCreateFileSectionAndKey)
{
    EXPECT_TRUE(plWritePrivateProfileString("Paths", "DBM Header", "x.h", "new.ini"));
    EXPECT_TRUE(plWritePrivateProfileString("Paths", "Second", "2", "new.ini"));
    // The blanks around the value are written as given, but reading trims them, so " v " comes
    // back as "v".
    EXPECT_TRUE(plWritePrivateProfileString("Other", "k", " v ", "new.ini"));
    EXPECT_EQ(testReadFile("new.ini"), "[Paths]\r\nDBM Header=x.h\r\nSecond=2\r\n[Other]\r\nk= v \r\n");
    EXPECT_EQ(readValue("other", "K", "", "new.ini"), "v");
    // A missing folder is not created for an ordinary profile file.
    EXPECT_FALSE(plWritePrivateProfileString("s", "k", "v", "no-folder/new.ini"));
}

TEST(Profile, WritesKeepEverythingElse)
{
    /* the file's own line ends are kept, LF or CR LF, also on the lines the writes add */
    for (std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
        // Builds both the input and the expected text with the line end under test, so any line
        // ended differently fails the comparison.
        auto lines = [&end](std::initializer_list<const char *> list) {
            std::string text;
            for (const char *line : list) text += std::string(line) + end;
            return text;
        };
        testWriteFile("a.ini", lines({"; settings", "[Paths]", "Data = old", "Keep=1", "", "; about the placer",
                                      "[Placer]", "Gone=x", "Stay=y", "[Drop]", "a=1", "[Last]"}));
        // A replaced line keeps the key as the file spells it, Data, and loses the blanks around
        // the equals sign.
        EXPECT_TRUE(plWritePrivateProfileString("PATHS", "data", "new", "a.ini"));
        // The new key goes after Keep=1, before the blank line, so the blank and the comment stay
        // above [Placer].
        EXPECT_TRUE(plWritePrivateProfileString("paths", "Added", "3", "a.ini"));
        // A null value deletes the key; a null key, as in the next call, deletes the whole section
        // with its header.
        EXPECT_TRUE(plWritePrivateProfileString("placer", "GONE", nullptr, "a.ini"));
        EXPECT_TRUE(plWritePrivateProfileString("drop", nullptr, nullptr, "a.ini"));
        EXPECT_TRUE(plWritePrivateProfileString("Last", "k", "v", "a.ini"));
        EXPECT_TRUE(plWritePrivateProfileString("New", "n", "1", "a.ini"));
        EXPECT_EQ(testReadFile("a.ini"), lines({"; settings", "[Paths]", "Data=new", "Keep=1", "Added=3", "",
                                                "; about the placer", "[Placer]", "Stay=y", "[Last]", "k=v", "[New]",
                                                "n=1"}));
        EXPECT_EQ(readValue("placer", "gone", "absent", "a.ini"), "absent");
        EXPECT_EQ(readValue("drop", "a", "absent", "a.ini"), "absent");
    }

    /* deleting what is not there writes nothing and creates nothing */
    EXPECT_TRUE(plWritePrivateProfileString("s", "k", nullptr, "none.ini"));
    EXPECT_TRUE(plWritePrivateProfileString("s", nullptr, nullptr, "none.ini"));
    // A delete in a missing file counts as done, yet must not leave an empty file behind.
    EXPECT_EQ(access("none.ini", F_OK), -1);
}

TEST(Profile, ReplacingKeepsModeAndLinks)
{
    testWriteFile("real.ini", "[s]\nk=1\n");
    ASSERT_EQ(chmod("real.ini", 0640), 0);
    ASSERT_EQ(symlink("real.ini", "link.ini"), 0);
    EXPECT_TRUE(plWritePrivateProfileString("s", "k", "2", "link.ini"));
    struct stat st;
    // lstat shows that the link is still a link; the stat below then checks the mode of the file
    // behind it.
    ASSERT_EQ(lstat("link.ini", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat("real.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testReadFile("real.ini"), "[s]\nk=2\n") << "its line ends kept";

    ASSERT_EQ(mkdir("folder.ini", 0777), 0);
    EXPECT_FALSE(plWritePrivateProfileString("s", "k", "v", "folder.ini"));
}

TEST(Profile, FailedWriteLeavesTheFileAndItsValues)
{
    const std::string old = "; kept\r\n[s]\r\nk=old\r\n";
    testWriteFile("keep.ini", old);
    // Reading first makes sure a parsed copy exists, which the failed writes could then spoil.
    EXPECT_EQ(readValue("s", "k", "", "keep.ini"), "old");
    std::vector<std::string> before = testFolderEntries(".");
    {
        // The limit is the old file's own size, 20 bytes, so anything longer fails. The first
        // write makes a value longer and the second adds a section.
        TestFileSizeLimit limit(old.size());
        EXPECT_FALSE(plWritePrivateProfileString("s", "k", "a value longer than the old one",
                                                 "keep.ini"));
        EXPECT_FALSE(plWritePrivateProfileString("t", "new", "1", "keep.ini"));
    }
    EXPECT_EQ(testReadFile("keep.ini"), old);
    EXPECT_EQ(testFolderEntries("."), before);
    /* the parsed copy holds what the file holds, not the write that failed */
    EXPECT_EQ(readValue("s", "k", "", "keep.ini"), "old");
    EXPECT_EQ(readValue("t", "new", "absent", "keep.ini"), "absent");
}

static void setMtime(const char *path, time_t sec, long nsec)
{
    // The first entry is the access time and the second the modification time, both with
    // nanoseconds.
    struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
}

/* Rewrites the file in place (same inode), as an editor saving over it. */
static void rewriteInPlace(const char *path, const std::string &bytes)
{
    // Opened without O_CREAT, so the file must exist. Truncating it in place keeps the inode,
    // which a replacement by rename would change.
    int fd = open(path, O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
}

TEST(Profile, ParsedCopyFollowsEdits)
{
    EXPECT_TRUE(plWritePrivateProfileString("s", "k", "1", "a.ini"));
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "1");

    // The text grows by one byte, so the size alone gives the change away.
    rewriteInPlace("a.ini", "[s]\r\nk=22\r\n"); /* size changes */
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "22");

    /* same size, same inode: only the nanoseconds of the time tell */
    setMtime("a.ini", 1000000000, 100);
    // This read stores the copy under the time just set; without it the next steps would have
    // nothing to compare with.
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "22");
    rewriteInPlace("a.ini", "[s]\r\nk=33\r\n");
    // Size, inode and modification time are now all as before, so the copy still answers 22 though
    // the file holds 33. One nanosecond more, below, is enough to have it read again.
    setMtime("a.ini", 1000000000, 100);
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "22") << "the unchanged stamp keeps the copy";
    setMtime("a.ini", 1000000000, 101);
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "33");

    /* same size and time, another file put in place */
    testWriteFile("b.ini", "[s]\r\nk=44\r\n");
    setMtime("b.ini", 1000000000, 101);
    // The renamed file has the same size and time as the old one, so only its inode shows that it
    // is another file.
    ASSERT_EQ(rename("b.ini", "a.ini"), 0);
    EXPECT_EQ(readValue("s", "k", "", "a.ini"), "44");

    // Once the file is gone the default must come back, not the value from the copy.
    ASSERT_EQ(unlink("a.ini"), 0);
    EXPECT_EQ(readValue("s", "k", "gone", "a.ini"), "gone");
}

TEST(Profile, FindsFilesWithoutRegardToCase)
{
    ASSERT_EQ(mkdir("Conf", 0777), 0);
    testWriteFile("Conf/Fenx.INI", "[s]\r\nk=v\r\n");
    EXPECT_EQ(readValue("s", "k", "", "conf\\fenx.ini"), "v");
    EXPECT_TRUE(plWritePrivateProfileString("s", "k2", "w", "CONF/FENX.ini"));
    // The new key lands in the existing file under its own spelling.
    EXPECT_EQ(testReadFile("Conf/Fenx.INI"), "[s]\r\nk=v\r\nk2=w\r\n");
    // The folder name as the write gave it must not have been created beside Conf.
    EXPECT_EQ(access("CONF", F_OK), -1);
    EXPECT_TRUE(plWritePrivateProfileString("s", "k", "n", "conf\\new.ini"));
    EXPECT_EQ(testReadFile("Conf/new.ini"), "[s]\r\nk=n\r\n");
}

TEST(Profile, WinIniIsThePerUserFile)
{
    /* the test host points FENNIC_WININI into the test folder */
    EXPECT_EQ(plWinIniPath(), testFolder() + "/win.ini");
    EXPECT_TRUE(plWriteProfileString("fenx", "ini-path", "c:\\fenx"));
    EXPECT_EQ(testReadFile(testFolder() + "/win.ini"), "[fenx]\r\nini-path=c:\\fenx\r\n");
    // The bare name win.ini, in any case, stands for the per-user file even in the private calls.
    EXPECT_EQ(readValue("FENX", "INI-PATH", "", "WIN.INI"), "c:\\fenx");
    char area[32];
    EXPECT_EQ(plGetProfileString("fenx", "ini-path", "", area, sizeof area), 7u);
    EXPECT_STREQ(area, "c:\\fenx");
    /* with a folder part the name is an ordinary file */
    EXPECT_EQ(readValue("fenx", "ini-path", "other", "./win.ini"), "c:\\fenx");
    // There is no such file, and the call must not turn to the per-user one instead.
    EXPECT_EQ(readValue("fenx", "ini-path", "other", "sub/win.ini"), "other");

    // Without its own variable the path falls back to XDG_CONFIG_HOME, and without that to .config
    // under HOME. Each step removes the variable that would win before it sets the next.
    unsetenv("FENNIC_WININI");
    setenv("XDG_CONFIG_HOME", (testFolder() + "/xdg").c_str(), 1);
    EXPECT_EQ(plWinIniPath(), testFolder() + "/xdg/fennic/win.ini");
    // The folders xdg and fennic do not exist yet; unlike for ordinary profile files, the write
    // creates them.
    EXPECT_TRUE(plWriteProfileString("s", "k", "v"));
    EXPECT_EQ(testReadFile(testFolder() + "/xdg/fennic/win.ini"), "[s]\r\nk=v\r\n");

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (testFolder() + "/home").c_str(), 1);
    EXPECT_EQ(plWinIniPath(), testFolder() + "/home/.config/fennic/win.ini");
    EXPECT_TRUE(plWritePrivateProfileString("s", "k", "h", "win.ini"));
    EXPECT_EQ(readValue("s", "k", "", "Win.Ini"), "h");
}
