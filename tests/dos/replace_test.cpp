// DosMoveReplace and DosQuerySameEntry: a confirmed rename over an existing target in one
// step, the cases it refuses, and whether two names lead to one entry.
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

bool Exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

using DosMoveReplaceTest = testsupport::TempDrivesTest;

TEST_F(DosMoveReplaceTest, ReplacesWhatItMay)
{
    struct Case {
        const char* what;
        const char* source;  // below D:, made with "source" in it (a directory: IN.TXT)
        bool sourceIsDirectory;
        const char* target;
        bool targetIsDirectory;  // an empty directory, else a file with "target"
        const char* drivePath;   // the target as typed
        const char* reached;     // where the source's contents are afterwards
    };
    const Case cases[] = {
        {"a file over a file", "A.TXT", false, "B.TXT", false, "D:\\B.TXT", "B.TXT"},
        {"a directory over an empty one", "DIR", true, "EMPTY", true, "D:\\EMPTY", "EMPTY/IN.TXT"},
        {"a file onto a free name", "A.TXT", false, nullptr, false, "D:\\FREE.TXT", "FREE.TXT"},
        {"another spelling of itself", "case.txt", false, nullptr, false, "D:\\CASE.TXT", "CASE.TXT"},
    };
    for (const Case& c : cases) {
        const std::string source = drives.Host('D', c.source);
        ASSERT_TRUE(WriteFile(c.sourceIsDirectory ? source + "/IN.TXT" : source, "source")) << c.what;
        if (c.target != nullptr) {
            const std::string target = drives.Host('D', c.target);
            ASSERT_TRUE(c.targetIsDirectory ? testsupport::MakeDirs(target) : WriteFile(target, "target")) << c.what;
        }
        EXPECT_EQ(DosMoveReplace(std::string("D:\\") + c.source, c.drivePath), NO_ERROR) << c.what;
        EXPECT_EQ(ReadFile(drives.Host('D', c.reached)), "source") << c.what;
        EXPECT_FALSE(Exists(source)) << c.what;
        testsupport::RemoveTree(drives.DriveRoot('D'));
        testsupport::MakeDirs(drives.DriveRoot('D'));
    }
}

TEST_F(DosMoveReplaceTest, RefusesWhatWouldLoseData)
{
    ASSERT_TRUE(WriteFile(drives.Host('D', "A.TXT"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('D', "FULL/KEEP.TXT"), "keep"));
    ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/IN.TXT"), "in"));
    ASSERT_TRUE(WriteFile(drives.Host('D', "RO.TXT"), "ro"));
    ASSERT_EQ(::chmod(drives.Host('D', "RO.TXT").c_str(), 0444), 0);
    ASSERT_TRUE(WriteFile(drives.Host('C', "OTHER.TXT"), "c"));
    struct Case {
        const char* what;
        const char* source;
        const char* target;
        APIRET rc;
    };
    const Case cases[] = {
        {"a file over a directory", "D:\\A.TXT", "D:\\FULL", ERROR_ACCESS_DENIED},
        {"a directory over a file", "D:\\DIR", "D:\\A.TXT", ERROR_ACCESS_DENIED},
        {"a directory over a full one", "D:\\DIR", "D:\\FULL", ERROR_ACCESS_DENIED},
        {"a read-only target", "D:\\A.TXT", "D:\\RO.TXT", ERROR_ACCESS_DENIED},
        {"another drive", "D:\\A.TXT", "C:\\OTHER.TXT", ERROR_NOT_SAME_DEVICE},
        {"a missing source", "D:\\NONE.TXT", "D:\\A.TXT", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosMoveReplace(c.source, c.target), c.rc) << c.what;
    EXPECT_EQ(ReadFile(drives.Host('D', "A.TXT")), "a");
    EXPECT_EQ(ReadFile(drives.Host('D', "FULL/KEEP.TXT")), "keep");
    EXPECT_EQ(ReadFile(drives.Host('D', "DIR/IN.TXT")), "in");
    EXPECT_EQ(ReadFile(drives.Host('D', "RO.TXT")), "ro");
    EXPECT_EQ(ReadFile(drives.Host('C', "OTHER.TXT")), "c");
}

// DosMove and DosMoveReplace take the same inputs alike except over an existing target that
// is another entry: DosMove refuses it, DosMoveReplace renames over it. A refused call leaves
// both names as they were.
TEST_F(DosMoveReplaceTest, DiffersFromDosMoveOnlyOverAnotherEntry)
{
    struct Case {
        const char* what;
        const char* source;
        const char* target;
        APIRET moveRc;
        APIRET replaceRc;
    };
    const Case cases[] = {
        {"a file over another file", "D:\\A.TXT", "D:\\B.TXT", ERROR_ACCESS_DENIED, NO_ERROR},
        {"a file onto a free name", "D:\\A.TXT", "D:\\FREE.TXT", NO_ERROR, NO_ERROR},
        {"a second hard link of itself", "D:\\A.TXT", "D:\\LINK.TXT", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"a directory into itself", "D:\\DIR", "D:\\DIR\\SUB", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"a missing source", "D:\\NONE.TXT", "D:\\B.TXT", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {"another drive", "D:\\A.TXT", "C:\\FREE.TXT", ERROR_NOT_SAME_DEVICE, ERROR_NOT_SAME_DEVICE},
    };
    for (const Case& c : cases) {
        for (const bool replace : {false, true}) {
            const std::string what = std::string(c.what) + (replace ? " (DosMoveReplace)" : " (DosMove)");
            ASSERT_TRUE(WriteFile(drives.Host('D', "A.TXT"), "source")) << what;
            ASSERT_TRUE(WriteFile(drives.Host('D', "B.TXT"), "target")) << what;
            ASSERT_TRUE(WriteFile(drives.Host('D', "DIR/IN.TXT"), "in")) << what;
            ASSERT_EQ(::link(drives.Host('D', "A.TXT").c_str(), drives.Host('D', "LINK.TXT").c_str()), 0) << what;
            const APIRET rc = replace ? DosMoveReplace(c.source, c.target) : DosMove(c.source, c.target);
            EXPECT_EQ(rc, replace ? c.replaceRc : c.moveRc) << what;
            if (rc != NO_ERROR) {
                EXPECT_EQ(ReadFile(drives.Host('D', "A.TXT")), "source") << what;
                EXPECT_EQ(ReadFile(drives.Host('D', "B.TXT")), "target") << what;
                EXPECT_EQ(ReadFile(drives.Host('D', "LINK.TXT")), "source") << what;
                EXPECT_EQ(ReadFile(drives.Host('D', "DIR/IN.TXT")), "in") << what;
            } else {
                EXPECT_FALSE(Exists(drives.Host('D', "A.TXT"))) << what;
            }
            testsupport::RemoveTree(drives.DriveRoot('D'));
            testsupport::MakeDirs(drives.DriveRoot('D'));
        }
    }
}

using DosQuerySameEntryTest = testsupport::TempDrivesTest;

TEST_F(DosQuerySameEntryTest, TellsOneEntryFromTwo)
{
    ASSERT_TRUE(WriteFile(drives.Host('D', "a.txt"), "a"));
    ASSERT_TRUE(WriteFile(drives.Host('D', "B.TXT"), "b"));
    ASSERT_EQ(::link(drives.Host('D', "a.txt").c_str(), drives.Host('D', "HARD.TXT").c_str()), 0);
    ASSERT_EQ(::symlink(drives.Host('D', "a.txt").c_str(), drives.Host('D', "SOFT").c_str()), 0);
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        APIRET rc;
        BOOL same;
    };
    const Case cases[] = {
        {"the same name", "D:\\a.txt", "D:\\a.txt", NO_ERROR, TRUE},
        {"another spelling", "D:\\a.txt", "D:\\A.TXT", NO_ERROR, TRUE},
        {"a hard link", "D:\\a.txt", "D:\\HARD.TXT", NO_ERROR, TRUE},
        {"a link to the first counts as it", "D:\\a.txt", "D:\\SOFT", NO_ERROR, TRUE},
        {"a link on the first side is itself", "D:\\SOFT", "D:\\a.txt", NO_ERROR, FALSE},
        {"two files", "D:\\a.txt", "D:\\B.TXT", NO_ERROR, FALSE},
        {"a missing name", "D:\\a.txt", "D:\\NONE", ERROR_FILE_NOT_FOUND, FALSE},
    };
    for (const Case& c : cases) {
        BOOL same = 7;
        EXPECT_EQ(DosQuerySameEntry(c.a, c.b, &same), c.rc) << c.what;
        EXPECT_EQ(same, c.same) << c.what;
    }
    EXPECT_EQ(DosQuerySameEntry("D:\\a.txt", "D:\\a.txt", nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
