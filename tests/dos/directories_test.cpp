// DosCreateDir and DosDeleteDir: existing names, missing parents, non-empty directories,
// files in the place of directories, and the current directory of a drive.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// lstat looks at the entry itself, so a symbolic link to a directory answers false here, as does a
// path that does not exist.
bool IsDirectory(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

using DirectoriesTest = testsupport::TempDrivesTest;

TEST_F(DirectoriesTest, CreatesDirectories)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "FILE.TXT"), "f"));
    struct Case {
        const char* path;
        APIRET expected;
    };
    // The rows run in order on one tree and build on each other: the first creates NEW, the next
    // two collide with it, and NEW\INNER needs it as a parent. Moving a row changes the codes to
    // expect.
    const Case cases[] = {
        {"C:\\NEW", NO_ERROR},
        {"C:\\NEW", ERROR_ACCESS_DENIED},  // exists now
        {"C:\\new", ERROR_ACCESS_DENIED},  // so does its other spelling
        {"C:\\FILE.TXT", ERROR_ACCESS_DENIED},
        {"C:\\NEW\\INNER", NO_ERROR},
        {"C:\\NONE\\INNER", ERROR_PATH_NOT_FOUND},
        {"Q:\\NEW", ERROR_INVALID_DRIVE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosCreateDir(c.path, nullptr), c.expected) << c.path;
    }
    EXPECT_TRUE(IsDirectory(drives.Host('C', "NEW/INNER")));
}

TEST_F(DirectoriesTest, DeletesOnlyEmptyDirectories)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "FULL/A.TXT"), "a"));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "FILE.TXT"), "f"));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "EMPTY")));
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "CURRENT")));
    // KEEP makes TARGET non-empty, so the LINK row can only succeed by removing the link itself.
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "TARGET/KEEP")));
    ASSERT_EQ(::symlink("TARGET", drives.Host('C', "LINK").c_str()), 0);
    // CURRENT is empty, yet its row expects a refusal because it is the current directory of C:.
    ASSERT_EQ(DosSetCurrentDir("C:\\CURRENT"), NO_ERROR);
    struct Case {
        const char* path;
        APIRET expected;
    };
    // Order matters here too: the first row removes EMPTY through its lower-case spelling, and the
    // second finds nothing left under the stored one.
    const Case cases[] = {
        {"C:\\empty", NO_ERROR},
        {"C:\\EMPTY", ERROR_PATH_NOT_FOUND},  // gone now
        {"C:\\FULL", ERROR_ACCESS_DENIED},
        {"C:\\FILE.TXT", ERROR_PATH_NOT_FOUND},
        {"C:\\NONE\\X", ERROR_PATH_NOT_FOUND},
        {"C:\\CURRENT", ERROR_CURRENT_DIRECTORY},
        {"C:\\LINK", NO_ERROR},  // the link goes; the directory it names stays whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosDeleteDir(c.path), c.expected) << c.path;
    }
    EXPECT_TRUE(IsDirectory(drives.Host('C', "FULL")));
    EXPECT_TRUE(IsDirectory(drives.Host('C', "TARGET/KEEP")));
    // With the current directory back at the root, the delete refused above goes through, which
    // shows that nothing but the current directory stood in its way.
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("C:\\CURRENT"), NO_ERROR);
}

}  // namespace
