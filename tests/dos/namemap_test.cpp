// Host names in drive form and back: a name with a backslash (or with the stand-in that
// carries one) is listed under a drive-form name that leads back to the same host file
// through every call that takes a path.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "tests/support/tempdrives.h"

#include <sys/stat.h>

#include <string>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

struct HostileName {
    const char* what;
    std::string host;
};

const HostileName kHostileNames[] = {
    {"backslash", "back\\slash"},
    {"systemd unit", "system-systemd\\x2dcryptsetup.slice"},
    {"leading and trailing backslash", "\\edge\\"},
    {"the stand-in itself", "set\xE2\x88\x96minus"},
    {"backslash then the stand-in", "a\\\xE2\x88\x96z"},
    {"the escape itself",
     "esc\xEE\x81\x9C"
     "ape"},
    {"escape before stand-in", "\xEE\x81\x9C\xE2\x88\x96"},
    {"trailing blanks", "trailing  "},
    {"blank before a dot", "Visual Studio 7 .NET 2003.rst"},
    {"invalid UTF-8", "bad\xFF\xFEname"},
    {"line feed", "A\nB.TXT"},
};

TEST(NameMap, EveryHostNameComesBackFromItsDriveForm)
{
    for (const HostileName& c : kHostileNames) {
        const std::string drive = dos::DriveNameOf(c.host);
        EXPECT_EQ(drive.find('\\'), std::string::npos) << c.what;
        EXPECT_EQ(dos::HostNameOf(drive), c.host) << c.what;
    }
    EXPECT_EQ(dos::DriveNameOf("plain.txt"), "plain.txt");
    EXPECT_EQ(dos::DriveNameOf("back\\slash"), "back\xE2\x88\x96slash");
    EXPECT_EQ(dos::HostNameOf("lone\xEE\x81\x9C"), "lone\xEE\x81\x9C");  // a lone escape is kept
}

class NameMapTest : public testsupport::TempDrivesTest {
protected:
    // The drive-form name DosFindFirst lists for the one entry of D:\<dir>.
    std::string ListedName(const std::string& dir)
    {
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF record;
        ULONG count = 1;
        EXPECT_EQ(DosFindFirst("D:\\" + dir + "\\*", &handle, 0, &record, &count), NO_ERROR) << dir;
        DosFindClose(handle);
        return record.achName;
    }
};

TEST_F(NameMapTest, ListedNamesLeadBackToTheSameHostFile)
{
    int n = 0;
    for (const HostileName& c : kHostileNames) {
        const std::string dir = "T" + std::to_string(n++);
        ASSERT_TRUE(WriteFile(drives.Host('D', dir + "/" + c.host), c.what)) << c.what;
        const std::string listed = ListedName(dir);
        EXPECT_EQ(dos::HostNameOf(listed), c.host) << c.what;

        const std::string path = "D:\\" + dir + "\\" + listed;
        dos::ResolvedPath resolved;
        ASSERT_EQ(dos::ResolvePath(path, dos::Lookup::Existing, resolved), NO_ERROR) << c.what;
        EXPECT_EQ(resolved.hostPath, drives.Host('D', dir + "/" + c.host)) << c.what;
        EXPECT_EQ(resolved.drivePath, path) << c.what;
        EXPECT_EQ(dos::DriveFormOf(resolved.hostPath), path) << c.what;

        FILESTATUS3 status;
        EXPECT_EQ(DosQueryPathInfo(path, FIL_STANDARD, &status), NO_ERROR) << c.what;
        EXPECT_EQ(status.cbFile, std::string(c.what).size()) << c.what;
        // The name itself as a pattern finds the entry.
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF record;
        ULONG count = 1;
        EXPECT_EQ(DosFindFirst(path, &handle, 0, &record, &count), NO_ERROR) << c.what;
        EXPECT_EQ(record.achName, listed) << c.what;
        DosFindClose(handle);
    }
}

TEST_F(NameMapTest, DirectoryWithABackslashIsEnteredAndCreatedInside)
{
    ASSERT_TRUE(MakeDirs(drives.Host('D', "back\\dir/inner")));
    const std::string dir = "D:\\back\xE2\x88\x96"
                            "dir";
    EXPECT_EQ(DosSetCurrentDir(dir), NO_ERROR);
    std::string current;
    EXPECT_EQ(DosQueryCurrentDir(4, current), NO_ERROR);
    EXPECT_EQ(current,
              "back\xE2\x88\x96"
              "dir");
    EXPECT_EQ(DosCreateDir(dir + "\\new\xE2\x88\x96one", nullptr), NO_ERROR);
    struct stat info {};
    EXPECT_EQ(::stat(drives.Host('D', "back\\dir/new\\one").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The case rule still applies to such a name.
    dos::ResolvedPath resolved;
    ASSERT_EQ(dos::ResolvePath("d:\\BACK\xE2\x88\x96"
                               "DIR\\INNER",
                               dos::Lookup::Existing, resolved),
              NO_ERROR);
    EXPECT_EQ(resolved.drivePath,
              "D:\\back\xE2\x88\x96"
              "dir\\inner");
}

}  // namespace
