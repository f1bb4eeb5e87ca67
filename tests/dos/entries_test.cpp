// The platform calls the copy/move worker relies on beside DosCopy and DosMove: the kind of
// an entry, identities (same entry, a path inside a directory), links copied as links,
// renames over a target, copies to a name known to be free, syncs of a file system and the
// bytes of the files being written below a directory.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::TempDrivesTest;
using testsupport::WriteFile;

// Builds one directory with an entry of each kind the tests need: a file, a directory, links to
// both, a link to nothing, a pipe and a second name for the file.
class EntriesTest : public TempDrivesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(WriteFile(H("SRC/A.TXT"), "a"));
        ASSERT_TRUE(MakeDirs(H("SRC/SUB/DEEP")));
        // The link texts are relative and so resolve inside SRC. The tests for copying and moving
        // links depend on that exact text.
        ASSERT_EQ(::symlink("A.TXT", H("SRC/FILELINK").c_str()), 0);
        ASSERT_EQ(::symlink("SUB", H("SRC/DIRLINK").c_str()), 0);
        ASSERT_EQ(::symlink("NOWHERE", H("SRC/DANGLING").c_str()), 0);
        ASSERT_EQ(::mkfifo(H("SRC/PIPE").c_str(), 0644), 0);
        // A hard link shares the inode of A.TXT, so the two names are one entry by identity
        // although neither is a link to the other.
        ASSERT_EQ(::link(H("SRC/A.TXT").c_str(), H("SRC/HARD.TXT").c_str()), 0);
    }
    std::string H(const std::string& relative) const { return drives.Host('D', relative); }
};

struct KindCase {
    const char* path;
    APIRET rc;
    ULONG kind;
};

TEST_F(EntriesTest, KindsOfEntriesWithoutFollowingLinks)
{
    const KindCase cases[] = {
        {"D:\\SRC\\A.TXT", NO_ERROR, ENTRY_FILE},    {"D:\\src\\a.txt", NO_ERROR, ENTRY_FILE},
        {"D:\\SRC\\SUB", NO_ERROR, ENTRY_DIRECTORY}, {"D:\\SRC\\FILELINK", NO_ERROR, ENTRY_LINK},
        {"D:\\SRC\\DIRLINK", NO_ERROR, ENTRY_LINK},  {"D:\\SRC\\DANGLING", NO_ERROR, ENTRY_LINK},
        {"D:\\SRC\\PIPE", NO_ERROR, ENTRY_SPECIAL},  {"D:\\SRC\\NONE", ERROR_FILE_NOT_FOUND, ENTRY_NONE},
    };
    for (const KindCase& c : cases) {
        // 99 is a marker: the row for the missing name expects ENTRY_NONE, so the call must write
        // the kind even when it fails.
        ULONG kind = 99;
        EXPECT_EQ(DosQueryEntryKind(c.path, &kind), c.rc) << c.path;
        EXPECT_EQ(kind, c.kind) << c.path;
    }
}

// Two paths and the expected answer, shared by the two identity tests; the order of the paths
// matters in both.
struct PairCase {
    const char* first;
    const char* second;
    BOOL answer;
};

TEST_F(EntriesTest, SameEntriesByIdentity)
{
    // The question is not symmetric. A.TXT against FILELINK is TRUE, because a link in second
    // place is followed, while FILELINK against A.TXT is FALSE, because in first place the link
    // counts as itself.
    const PairCase cases[] = {
        {"D:\\SRC\\A.TXT", "D:\\src\\A.txt", TRUE},    {"D:\\SRC\\A.TXT", "D:\\SRC\\HARD.TXT", TRUE},
        {"D:\\SRC\\A.TXT", "D:\\SRC\\FILELINK", TRUE}, {"D:\\SRC\\FILELINK", "D:\\SRC\\A.TXT", FALSE},
        {"D:\\SRC\\A.TXT", "D:\\SRC\\SUB", FALSE},
    };
    for (const PairCase& c : cases) {
        // 2 is neither TRUE nor FALSE, so an answer that was not written fails the comparison.
        BOOL same = 2;
        EXPECT_EQ(DosQuerySameEntry(c.first, c.second, &same), NO_ERROR) << c.first << " " << c.second;
        EXPECT_EQ(same, c.answer) << c.first << " " << c.second;
    }
}

TEST_F(EntriesTest, PathsInsideADirectoryByIdentity)
{
    // Here a link in first place is followed: DIRLINK names SUB and so counts as inside it. A
    // directory is inside itself, but a parent is not inside its child.
    const PairCase cases[] = {
        {"D:\\SRC", "D:\\SRC", TRUE},
        {"D:\\SRC\\SUB\\DEEP", "D:\\SRC", TRUE},
        {"D:\\src\\sub", "D:\\SRC", TRUE},
        {"D:\\SRC\\DIRLINK", "D:\\SRC\\SUB", TRUE},
        {"D:\\SRC\\DIRLINK\\DEEP", "D:\\SRC\\SUB", TRUE},
        {"D:\\", "D:\\SRC", FALSE},
        {"D:\\SRC", "D:\\SRC\\SUB", FALSE},
        {"C:\\", "D:\\SRC", FALSE},
    };
    for (const PairCase& c : cases) {
        BOOL inside = 2;
        EXPECT_EQ(DosQueryPathInside(c.first, c.second, &inside), NO_ERROR) << c.first << " in " << c.second;
        EXPECT_EQ(inside, c.answer) << c.first << " in " << c.second;
    }
}

TEST_F(EntriesTest, LinksAreCopiedAsLinks)
{
    // readlink writes no terminating zero. The zeroed buffer and the size reduced by one keep the
    // text terminated.
    char text[64] = {};
    // The link text is carried over as it stands, so the copy still says SUB although its
    // directory is now the root of C:.
    EXPECT_EQ(DosCopyLink("D:\\SRC\\DIRLINK", "C:\\COPY", 0), NO_ERROR);
    ASSERT_GT(::readlink(drives.Host('C', "COPY").c_str(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "SUB");
    EXPECT_EQ(DosCopyLink("D:\\SRC\\FILELINK", "C:\\COPY", 0), ERROR_ACCESS_DENIED) << "kept unless asked";
    EXPECT_EQ(DosCopyLink("D:\\SRC\\FILELINK", "C:\\COPY", DCPY_EXISTING), NO_ERROR);
    std::fill(std::begin(text), std::end(text), 0);
    ASSERT_GT(::readlink(drives.Host('C', "COPY").c_str(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "A.TXT");
    // DCPY_EXISTING replaces a link, as above, but not a directory.
    EXPECT_EQ(DosCopyLink("D:\\SRC\\DANGLING", "D:\\SRC\\SUB", DCPY_EXISTING), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCopyLink("D:\\SRC\\A.TXT", "C:\\OTHER", 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCopyLink("D:\\SRC\\FILELINK", "D:\\SRC\\FILELINK", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
}

TEST_F(EntriesTest, RenamesReplaceInOneStepOrNotAtAll)
{
    ASSERT_TRUE(WriteFile(H("SRC/NEW.TXT"), "new"));
    ASSERT_TRUE(WriteFile(H("SRC/OLD.TXT"), "old"));
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\NEW.TXT", "D:\\SRC\\OLD.TXT", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(H("SRC/OLD.TXT")), "old");
    // On the host, a rename over a file needs write permission for the directory and not for the
    // file, so this refusal has to come from a check of the target made by the call itself.
    ASSERT_EQ(::chmod(H("SRC/OLD.TXT").c_str(), 0444), 0);
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\NEW.TXT", "D:\\SRC\\OLD.TXT", DCPY_EXISTING), ERROR_ACCESS_DENIED)
        << "a read-only target";
    // A refused rename must leave the source where it was.
    EXPECT_EQ(ReadFile(H("SRC/NEW.TXT")), "new");
    ASSERT_EQ(::chmod(H("SRC/OLD.TXT").c_str(), 0644), 0);
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\NEW.TXT", "D:\\SRC\\OLD.TXT", DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(ReadFile(H("SRC/OLD.TXT")), "new");
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\OLD.TXT", "D:\\SRC\\SUB", DCPY_EXISTING), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\SUB", "D:\\SRC\\MOVED", 0), ERROR_ACCESS_DENIED) << "files and links only";
    // For two names of one file the host's rename does nothing and reports success, so the call
    // has to compare identities first to refuse this.
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\HARD.TXT", "D:\\SRC\\A.TXT", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    // The link moves with its text unchanged. SUB is now looked up inside SRC/SUB, where there is
    // none, so nothing can be read through it, while lstat still finds the link.
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\DIRLINK", "D:\\SRC\\SUB\\LINK", RENAME_NEW_NAME), NO_ERROR);
    EXPECT_TRUE(ReadFile(H("SRC/SUB/LINK/DEEP")).empty());
    struct stat status;
    EXPECT_EQ(::lstat(H("SRC/SUB/LINK").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    // Two drive letters here are two directories of one host file system: a rename works.
    EXPECT_EQ(DosRenameEntry("D:\\SRC\\OLD.TXT", "C:\\OLD.TXT", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "OLD.TXT")), "new");
}

TEST_F(EntriesTest, CopiesToANameKnownFree)
{
    ASSERT_TRUE(MakeDirs(drives.Host('C', "NEW")));
    // Directory and name are passed separately, and the name must be a single component: the last
    // two calls are refused for ".." and for a name with a separator in it.
    EXPECT_EQ(DosCopyToNewName("D:\\SRC\\A.TXT", "C:\\NEW\\", "A.TXT", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "NEW/A.TXT")), "a");
    EXPECT_EQ(DosCopyToNewName("D:\\SRC\\A.TXT", "C:\\NEW\\", "A.TXT", 0), ERROR_ACCESS_DENIED) << "taken meanwhile";
    EXPECT_EQ(DosCopyToNewName("D:\\SRC\\A.TXT", "C:\\NEW\\", "..", 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCopyToNewName("D:\\SRC\\A.TXT", "C:\\NEW\\", "X\\Y", 0), ERROR_INVALID_PARAMETER);
}

TEST_F(EntriesTest, SyncsAndTheBytesBeingWritten)
{
    // The start values differ, so the comparison below can hold only if the calls wrote them.
    ULONGLONG first = 0;
    ULONGLONG second = 1;
    EXPECT_EQ(DosQueryFileSystemId("D:\\SRC", &first), NO_ERROR);
    EXPECT_EQ(DosQueryFileSystemId("D:\\SRC\\SUB", &second), NO_ERROR);
    EXPECT_EQ(first, second);
    EXPECT_EQ(DosSyncFileSystem("D:\\SRC"), NO_ERROR);
    EXPECT_EQ(DosSyncFileSystem("D:\\NONE"), ERROR_FILE_NOT_FOUND);

    ULONGLONG bytes = 99;
    EXPECT_EQ(DosQueryBytesBeingWritten("D:\\SRC", &bytes), NO_ERROR);
    EXPECT_EQ(bytes, 0u);
    // Both descriptors stay open across the queries, because only files open for writing at that
    // moment count. The five bytes written are the whole expected sum; A.TXT, open for reading,
    // adds nothing.
    const int writing = ::open(H("SRC/SUB/.partial").c_str(), O_WRONLY | O_CREAT, 0600);
    const int reading = ::open(H("SRC/A.TXT").c_str(), O_RDONLY);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::write(writing, "12345", 5), 5);
    EXPECT_EQ(DosQueryBytesBeingWritten("D:\\SRC", &bytes), NO_ERROR);
    EXPECT_EQ(bytes, 5u) << "the file open for writing below, not the one open for reading";
    // The same open file must not count for a directory it is not below.
    EXPECT_EQ(DosQueryBytesBeingWritten("C:\\", &bytes), NO_ERROR);
    EXPECT_EQ(bytes, 0u);
    ::close(writing);
    ::close(reading);
}

}  // namespace
