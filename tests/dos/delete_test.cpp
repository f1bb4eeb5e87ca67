// DosDelete: removes files and links; refuses read-only files and directories.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

using DosDeleteTest = testsupport::TempDrivesTest;

TEST_F(DosDeleteTest, RemovesFilesAndRefusesWhatItMustKeep)
{
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "PLAIN.TXT"), "p"));
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "LOCKED.TXT"), "l"));
    ASSERT_EQ(::chmod(drives.Host('C', "LOCKED.TXT").c_str(), 0444), 0);
    ASSERT_TRUE(testsupport::MakeDirs(drives.Host('C', "DIR")));
    ASSERT_EQ(::symlink("LOCKED.TXT", drives.Host('C', "LINK").c_str()), 0);
    ASSERT_EQ(::symlink("DIR", drives.Host('C', "DIRLINK").c_str()), 0);
    struct Case {
        const char* path;
        APIRET expected;
        const char* host;  // what should be gone (on success) or kept
    };
    const Case cases[] = {
        {"C:\\plain.txt", NO_ERROR, "PLAIN.TXT"},
        {"C:\\LOCKED.TXT", ERROR_ACCESS_DENIED, "LOCKED.TXT"},
        {"C:\\DIR", ERROR_ACCESS_DENIED, "DIR"},
        {"C:\\LINK", NO_ERROR, "LINK"},        // a link goes, its read-only target stays
        {"C:\\DIRLINK", NO_ERROR, "DIRLINK"},  // and a link to a directory is no directory
        {"C:\\NONE.TXT", ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\NODIR\\A.TXT", ERROR_PATH_NOT_FOUND, nullptr},
        {"Q:\\A.TXT", ERROR_INVALID_DRIVE, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosDelete(c.path), c.expected) << c.path;
        if (c.host != nullptr) {
            EXPECT_EQ(Exists(drives.Host('C', c.host)), c.expected != NO_ERROR) << c.path;
        }
    }
    EXPECT_TRUE(Exists(drives.Host('C', "LOCKED.TXT")));
    EXPECT_TRUE(Exists(drives.Host('C', "DIR")));
}

}  // namespace
