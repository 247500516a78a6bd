/*
** atomic_write_test.cpp -- files replaced whole: the new file, kept
** permissions and links, and failures that leave the old file as it was.
*/
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/platomic.h"
#include "testsupport.h"

using Names = std::vector<std::string>;

// The permission bits of the file a path leads to: stat follows links, and the mask drops the file
// type. A failed stat gives 0, which no check here expects, so a missing file shows up as a wrong
// mode.
static mode_t modeOf(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AtomicWrite, ReplacesTheFileKeepingItsModeAndLinks)
{
    mkdir("d", 0777);
    // A fixed mask makes the mode of a new file predictable: 0666 without 022 is 0644. The old
    // mask is put back before the test ends.
    mode_t mask = umask(022);
    ASSERT_TRUE(plAtomicWrite("d\\new.bin", "abc", 3)); /* Windows separator accepted */
    EXPECT_EQ(testReadFile("d/new.bin"), "abc");
    EXPECT_EQ(modeOf("d/new.bin"), 0644u);

    testWriteFile("d/Old.bin", "previous");
    // 0640 differs from the 0644 a new file would get here, so a lost mode cannot go unnoticed.
    ASSERT_EQ(chmod("d/Old.bin", 0640), 0);
    ASSERT_EQ(symlink("Old.bin", "d/link.bin"), 0);
    ASSERT_TRUE(plAtomicWrite("d/link.bin", "through the link", 16));
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could not tell whether the link had
    // been replaced by a file.
    ASSERT_EQ(lstat("d/link.bin", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(testReadFile("d/Old.bin"), "through the link");
    EXPECT_EQ(modeOf("d/Old.bin"), 0640u);

    ASSERT_TRUE(plAtomicWrite("d/OLD.BIN", "", 0)); /* the existing name, found without case */
    EXPECT_EQ(testReadFile("d/Old.bin"), "");
    umask(mask);
    // Three names mean that no temporary is left and that OLD.BIN did not become a second file.
    EXPECT_EQ(testFolderEntries("d"), (Names{"Old.bin", "link.bin", "new.bin"}));
}

TEST(AtomicWrite, TemporaryLivesBesideTheFileUntilCommitOrDiscard)
{
    mkdir("e", 0777);
    testWriteFile("e/f.bin", "old");
    {
        plAtomicFile file;
        ASSERT_TRUE(plAtomicOpen(file, "e/f.bin"));
        ASSERT_GE(fputs("new", file.stream), 0);
        // The temporary has to be in the same folder, because a rename can only replace a file
        // within one file system.
        EXPECT_EQ(file.temporary.rfind("e/", 0), 0u) << file.temporary;
        EXPECT_EQ(testFolderEntries("e").size(), 2u);
        EXPECT_EQ(testReadFile("e/f.bin"), "old");
        plAtomicDiscard(file);
        EXPECT_EQ(testFolderEntries("e"), (Names{"f.bin"}));

        // The same object is opened again after a discard, and later after a commit; either one
        // ends the earlier write.
        ASSERT_TRUE(plAtomicOpen(file, "e/f.bin"));
        fputs("kept", file.stream);
        ASSERT_TRUE(plAtomicCommit(file));
        EXPECT_FALSE(plAtomicCommit(file)); /* ended: nothing more to commit */
        EXPECT_EQ(testReadFile("e/f.bin"), "kept");

        ASSERT_TRUE(plAtomicOpen(file, "e/f.bin"));
        fputs("dropped", file.stream);
    } /* left without a commit: the destructor discards */
    EXPECT_EQ(testReadFile("e/f.bin"), "kept");
    EXPECT_EQ(testFolderEntries("e"), (Names{"f.bin"}));
}

TEST(AtomicWrite, PipesAndDevicesAreWrittenWhereTheyAre)
{
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    // The reading end is opened first and without blocking. Opening a pipe for writing waits for a
    // reader, and a blocking reader would wait for a writer, so this single thread would hang
    // either way.
    int reader = open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(plAtomicWrite("pipe", "through", 7));
    char got[16] = {};
    // The seven bytes stay in the pipe's buffer after the writer has closed, so they can be read
    // afterwards.
    EXPECT_EQ(read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    close(reader);
    struct stat st;
    ASSERT_EQ(lstat("pipe", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a file";
    for (const std::string &name : testFolderEntries("."))
        EXPECT_TRUE(name == "pipe" || name.find("pipe") == std::string::npos) << name;
}

TEST(AtomicWrite, FailuresLeaveTheOldFileByteForByte)
{
    const std::string old = "old content\r\n";
    const std::string big(64 * 1024, 'x');
    testWriteFile("plain", "a file, not a folder");
    mkdir("folder.bin", 0777);
    struct Case {
        const char *name;
        const char *path;     /* the file written */
        bool limitSize;       /* writes fail as on a full device */
        int error;            /* errno after the failure */
    } cases[] = {
        {"device full", "f.bin", true, EFBIG},
        {"folder that is a file", "plain/f.bin", false, ENOTDIR},
        {"missing folder", "absent/f.bin", false, ENOENT},
        {"path that is a folder", "folder.bin", false, EISDIR},
    };
    for (const Case &c : cases) {
        // Written anew for each row, since each row ends by checking these bytes, even when it
        // writes to another path.
        testWriteFile("f.bin", old);
        Names before = testFolderEntries(".");
        bool written;
        errno = 0;
        if (c.limitSize) {
            // 64 KB against a limit of 4096 bytes fails part of the way through, after some data
            // has been written. The limit lasts only for this block, so the next row can write its
            // files again.
            TestFileSizeLimit limit(4096);
            written = plAtomicWrite(c.path, big.data(), big.size());
        } else {
            written = plAtomicWrite(c.path, big.data(), big.size());
        }
        // Copied before the checks, whose own calls may change errno. The size limit has already
        // ended here, so its destructor must leave errno alone.
        int error = errno;
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(testReadFile("f.bin"), old) << c.name;
        // The same folder list before and after shows that a failed write also removes its
        // temporary.
        EXPECT_EQ(testFolderEntries("."), before) << c.name;
    }
    EXPECT_EQ(testReadFile("plain"), "a file, not a folder");
}
