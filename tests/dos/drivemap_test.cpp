// The drive map: OSTREL_DRIVES, translation of drive-form paths with the case rule, and the
// drive form of host paths.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::MakeDirs;
using testsupport::TempDrives;
using testsupport::WriteFile;

// One row for the map test: a value for the variable and the map it must produce. Both texts may
// hold placeholders, since the temporary root is known only at run time.
struct MapCase {
    const char* name;
    const char* variable;  // OSTREL_DRIVES; %R stands for the temporary root
    const char* expected;  // "C=%R/c,D=%R/d": letters and roots the map must hold
};

// Replaces each %R with the root. With the root "/t", "C=%R/c,D=%R/d" becomes "C=/t/c,D=/t/d"; a
// text without %R comes back unchanged.
std::string Expand(std::string text, const std::string& root)
{
    // The search goes on behind the inserted root, so a root that itself contained %R would not be
    // expanded again.
    for (size_t at = text.find("%R"); at != std::string::npos; at = text.find("%R", at + root.size())) {
        text.replace(at, 2, root);
    }
    return text;
}

// Writes the current map as text in the form of the expected column. Walking from A to Z puts the
// drives in letter order, however the variable lists them; an empty map gives an empty string.
std::string DescribeMap()
{
    std::string out;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const dos::Drive* drive = dos::FindDrive(letter);
        if (drive == nullptr)
            continue;
        if (!out.empty())
            out += ',';
        // The letter comes from the drive entry and not from the loop, so an entry that kept a
        // lower-case letter would show up in the comparison.
        out += std::string(1, drive->letter) + "=" + drive->hostRoot;
    }
    return out;
}

TEST(DriveMap, VariableReplacesTheMapAndSkipsMalformedEntries)
{
    // Each row replaces the whole map, so no row depends on an earlier one. Most malformed rows
    // pair the bad entry with a good D entry, which shows that one bad entry is dropped without
    // losing those after it.
    const MapCase cases[] = {
        {"two drives", "C=%R/c,D=%R/d", "C=%R/c,D=%R/d"},
        {"lower-case letters", "c=%R/c,x=%R/x", "C=%R/c,X=%R/x"},
        {"trailing slashes go", "C=%R/c///,D=%R/d/", "C=%R/c,D=%R/d"},
        {"root stays a slash", "Z=/", "Z=/"},
        {"relative root made absolute", "E=rel/dir", "E=%W/rel/dir"},
        {"missing equals sign", "C%R/c,D=%R/d", "D=%R/d"},
        {"no root", "C=,D=%R/d", "D=%R/d"},
        {"letter not a letter", "1=%R/c,D=%R/d", "D=%R/d"},
        {"two-letter drive", "CD=%R/c,D=%R/d", "D=%R/d"},
        {"repeated letter keeps the first", "D=%R/d,d=%R/e", "D=%R/d"},
        {"empty entries", ",,C=%R/c,", "C=%R/c"},
    };
    TempDrives drives("C");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const MapCase& c : cases) {
        setenv("OSTREL_DRIVES", Expand(c.variable, drives.Root()).c_str(), 1);
        dos::ReloadDriveMap();
        std::string expected = Expand(c.expected, drives.Root());
        // %W stands for the working directory, against which a relative root is resolved: in the
        // directory "/w", "E=rel/dir" must give "E=/w/rel/dir".
        for (size_t at = expected.find("%W"); at != std::string::npos; at = expected.find("%W")) {
            expected.replace(at, 2, cwd);
        }
        EXPECT_EQ(DescribeMap(), expected) << c.name;
    }
}

TEST(DriveMap, DefaultMapHasSystemHomeAndWholeDrives)
{
    TempDrives drives("C");
    std::string home = drives.Root() + "/home";
    ASSERT_TRUE(MakeDirs(home));
    const char* oldHome = getenv("HOME");
    // The value is copied before setenv runs, because the pointer from getenv may no longer hold
    // the old text afterwards. From then on oldHome only tells whether HOME was set.
    std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // The default map applies only while the variable is absent, so it is removed before the
    // reload.
    unsetenv("OSTREL_DRIVES");
    dos::ReloadDriveMap();

    const dos::Drive* c = dos::FindDrive('C');
    ASSERT_NE(c, nullptr);
    // The system drive is expected below xdg-data in the temporary root, not below the home
    // directory set above.
    EXPECT_EQ(c->hostRoot, drives.Root() + "/xdg-data/ostrel/drive_c");
    struct stat info {};
    EXPECT_EQ(stat(c->hostRoot.c_str(), &info), 0) << "the system drive is created when missing";
    ASSERT_NE(dos::FindDrive('H'), nullptr);
    // The lower-case letter must find the same drive as the upper-case one checked just before.
    EXPECT_EQ(dos::FindDrive('h')->hostRoot, home);
    ASSERT_NE(dos::FindDrive('Z'), nullptr);
    EXPECT_EQ(dos::FindDrive('Z')->hostRoot, "/");
    EXPECT_EQ(dos::FindDrive('A'), nullptr);
    EXPECT_EQ(dos::FindDrive('B'), nullptr);

    // Leave the map on the temporary tree again before the home comes back.
    setenv("OSTREL_DRIVES", ("C=" + drives.DriveRoot('C')).c_str(), 1);
    dos::ReloadDriveMap();
    if (oldHome != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
}

// Lays out a small tree on C: and D: and makes D:\SRC the current place, so that the tests can use
// drive-relative and fully relative paths.
class ResolveTest : public testsupport::TempDrivesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/Main.C"), "x"));
        ASSERT_TRUE(WriteFile(drives.Host('D', "SRC/LIB/util.h"), "x"));
        // Three names that differ only in case need a host file system that keeps case apart. They
        // show that an exact spelling wins, and which name is taken when none is exact.
        ASSERT_TRUE(WriteFile(drives.Host('D', "Both/readme"), "lower"));
        ASSERT_TRUE(WriteFile(drives.Host('D', "Both/README"), "upper"));
        ASSERT_TRUE(WriteFile(drives.Host('D', "Both/ReadMe"), "mixed"));
        ASSERT_TRUE(WriteFile(drives.Host('C', "top.txt"), "x"));
        // This sets the current directory of D: and the next call makes D: the default drive;
        // disks count from A as 1, so 4 is D. A path like "lib" needs both, "D:lib" only the
        // first.
        ASSERT_EQ(DosSetCurrentDir("D:\\SRC"), NO_ERROR);
        ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    }
};

// One lookup with its expected outcome. The two path fields are compared only when the row expects
// success, so failing rows leave them empty.
struct ResolveCase {
    const char* path;
    dos::Lookup lookup;
    APIRET rc;
    const char* drivePath;  // expected drive form when rc is 0
    const char* hostTail;   // expected host path below the temporary root
};

TEST_F(ResolveTest, PathsResolveWithTheCaseRule)
{
    using L = dos::Lookup;
    const ResolveCase cases[] = {
        {"D:\\SRC\\MAIN.C", L::Existing, NO_ERROR, "D:\\SRC\\Main.C", "/drive_d/SRC/Main.C"},
        {"d:\\src\\main.c", L::Existing, NO_ERROR, "D:\\SRC\\Main.C", "/drive_d/SRC/Main.C"},
        {"d:/src/lib/UTIL.H", L::Existing, NO_ERROR, "D:\\SRC\\LIB\\util.h", "/drive_d/SRC/LIB/util.h"},
        {"D:\\Both\\README", L::Existing, NO_ERROR, "D:\\Both\\README", "/drive_d/Both/README"},
        {"D:\\Both\\ReadMe", L::Existing, NO_ERROR, "D:\\Both\\ReadMe", "/drive_d/Both/ReadMe"},
        {"D:\\Both\\rEADME", L::Existing, NO_ERROR, "D:\\Both\\README", "/drive_d/Both/README"},
        {"D:lib\\util.h", L::Existing, NO_ERROR, "D:\\SRC\\LIB\\util.h", "/drive_d/SRC/LIB/util.h"},
        {"lib", L::Existing, NO_ERROR, "D:\\SRC\\LIB", "/drive_d/SRC/LIB"},
        {"..\\SRC\\.\\Main.c", L::Existing, NO_ERROR, "D:\\SRC\\Main.C", "/drive_d/SRC/Main.C"},
        {"\\..\\..\\src", L::Existing, NO_ERROR, "D:\\SRC", "/drive_d/SRC"},
        {"D:\\", L::Existing, NO_ERROR, "D:\\", "/drive_d"},
        {"D:", L::Existing, NO_ERROR, "D:\\SRC", "/drive_d/SRC"},
        {"C:top.txt", L::Existing, NO_ERROR, "C:\\top.txt", "/drive_c/top.txt"},
        {"D:\\SRC\\new.txt", L::ForCreate, NO_ERROR, "D:\\SRC\\new.txt", "/drive_d/SRC/new.txt"},
        {"D:\\SRC\\main.c", L::ForCreate, NO_ERROR, "D:\\SRC\\Main.C", "/drive_d/SRC/Main.C"},
        {"D:\\SRC\\new.txt", L::Existing, ERROR_FILE_NOT_FOUND, "", ""},
        {"D:\\NOPE\\new.txt", L::ForCreate, ERROR_PATH_NOT_FOUND, "", ""},
        {"D:\\SRC\\Main.C\\x", L::Existing, ERROR_PATH_NOT_FOUND, "", ""},
        {"Q:\\x", L::Existing, ERROR_INVALID_DRIVE, "", ""},
        {"1:\\x", L::Existing, ERROR_INVALID_DRIVE, "", ""},
    };
    for (const ResolveCase& c : cases) {
        dos::ResolvedPath resolved;
        APIRET rc = dos::ResolvePath(c.path, c.lookup, resolved);
        EXPECT_EQ(rc, c.rc) << c.path;
        // A wrong code has been reported already, and after a failure there are no paths to
        // compare.
        if (rc != NO_ERROR || c.rc != NO_ERROR)
            continue;
        EXPECT_EQ(resolved.drivePath, c.drivePath) << c.path;
        EXPECT_EQ(resolved.hostPath, drives.Root() + c.hostTail) << c.path;
        EXPECT_EQ(resolved.drive, c.drivePath[0]) << c.path;
    }
}

TEST_F(ResolveTest, OverlongNamesAndPathsAreRefused)
{
    dos::ResolvedPath resolved;
    // A single name may have 255 characters but not 256. ForCreate is used so that the missing
    // file itself is no error and only the length decides.
    EXPECT_EQ(dos::ResolvePath("D:\\" + std::string(256, 'a'), dos::Lookup::ForCreate, resolved),
              ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(dos::ResolvePath("D:\\" + std::string(255, 'a'), dos::Lookup::ForCreate, resolved), NO_ERROR);
    std::string deep = "D:";
    // Each step adds 9 characters to the 2 of "D:", so the loop ends after 455 steps at 4097. The
    // names have 8 characters each, so only the total length can be refused, and that must be
    // answered before the missing parents are.
    while (deep.size() <= 4096)
        deep += "\\abcdefgh";
    EXPECT_EQ(dos::ResolvePath(deep, dos::Lookup::ForCreate, resolved), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(ResolveTest, HostPathsShowOnTheLongestRoot)
{
    // The roots are nested: Z holds everything, and E lies inside D. Z comes first and E last, so
    // taking the first root that fits would give wrong answers below.
    setenv("OSTREL_DRIVES",
           ("Z=/,C=" + drives.DriveRoot('C') + ",D=" + drives.DriveRoot('D') + ",E=" + drives.Host('D', "SRC")).c_str(),
           1);
    dos::ReloadDriveMap();
    EXPECT_EQ(dos::DriveFormOf(drives.Host('D', "SRC/LIB/util.h")), "E:\\LIB\\util.h");
    EXPECT_EQ(dos::DriveFormOf(drives.Host('D', "SRC")), "E:\\");
    EXPECT_EQ(dos::DriveFormOf(drives.Host('D', "SRC/")), "E:\\");
    // SRCX begins with the text of E's root but is not below it. A root must match whole path
    // components, so D is the drive here.
    EXPECT_EQ(dos::DriveFormOf(drives.Host('D', "SRCX")), "D:\\SRCX");
    EXPECT_EQ(dos::DriveFormOf(drives.Host('D', "")), "D:\\");
    EXPECT_EQ(dos::DriveFormOf("/etc/passwd"), "Z:\\etc\\passwd");
    EXPECT_EQ(dos::DriveFormOf("/"), "Z:\\");
    EXPECT_EQ(dos::DriveFormOf("relative/path"), "");
}

// The map of the fixture is left as it is here; a path below none of its roots gives an empty
// string.
TEST_F(ResolveTest, NoDriveHoldsAnOutsidePath)
{
    EXPECT_EQ(dos::DriveFormOf("/etc/passwd"), "");
}

}  // namespace
