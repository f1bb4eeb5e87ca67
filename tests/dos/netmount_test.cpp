// Network locations: the strict check of what may reach an engine, and a location mounted
// with sshfs through an SSH server on 127.0.0.1 (set up by the test), mapped to a drive
// letter, listed, and unmounted again; a mount the program did not make is never taken away.
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"
#include "tests/support/gvfssession.h"
#include "tests/support/hangingvolume.h"
#include "tests/support/loopbacksshfs.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

TEST(NetworkLocation, OnlyPlainLocationsReachAnEngine)
{
    struct Case {
        const char* url;
        bool taken;
    } const cases[] = {
        {"sftp://user@host/home/user", true},
        {"sftp://host", true},
        {"sftp://u_1@192.168.1.20:2222/srv/data", true},
        {"sftp://host/~/notes", true},
        {"smb://server/share", true},
        {"smb://server/share/dir%20with%20blank", true},
        {"dav://host/webdav", true},
        {"davs://host.example.org:8443/remote.php/dav", true},
        {"", false},
        {"ftp://host/", false},
        {"SFTP://host/", false},
        {"sftp://", false},
        {"sftp:/host", false},
        {"host:/path", false},
        {"sftp://user:secret@host/", false},       // a password is never taken
        {"sftp://-oProxyCommand=touch%20x/", false},  // no option in the host's place
        {"sftp://-user@host/", false},
        {"sftp://host/with blank", false},
        {"sftp://host/a;rm -rf b", false},
        {"sftp://host/$(id)", false},
        {"sftp://host/`id`", false},
        {"sftp://host/a'b", false},
        {"sftp://host/a\nb", false},
        {"sftp://host/../etc", false},
        {"sftp://host:0/", false},
        {"sftp://host:99999/", false},
        {"sftp://host:22x/", false},
        {"smb://server", false},
        {"smb://server/", false},
        {"dav://ho$t/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosCheckNetworkLocation(c.url) == NO_ERROR, c.taken) << "\"" << c.url << "\"";
}

class NetworkMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(testsupport::WriteFile(drives.Root() + "/server/REMOTE.TXT", "over ssh"));
        ASSERT_TRUE(testsupport::MakeDirs(drives.Root() + "/ssh"));
        ASSERT_TRUE(testsupport::MakeDirs(drives.Root() + "/run"));
        ::chmod((drives.Root() + "/run").c_str(), 0700);
        ::setenv("OSTREL_RUNTIME_DIR", (drives.Root() + "/run").c_str(), 1);
        server = std::make_unique<testsupport::LoopbackSshfs>(drives.Root() + "/ssh", drives.Root() + "/server",
                                                              drives.DriveRoot('S'));
        if (!server->Missing().empty())
            GTEST_SKIP() << server->Missing();
        const std::string config = drives.Root() + "/ssh/config";
        std::ofstream(config) << "Host 127.0.0.1\n  IdentityFile " << server->Key()
                              << "\n  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n  BatchMode yes\n"
                              << "  LogLevel ERROR\n";
        ::setenv("OSTREL_SSH_CONFIG", config.c_str(), 1);
        ::setenv("OSTREL_NET_ENGINE", "sshfs", 1);
    }

    void TearDown() override
    {
        ::unsetenv("OSTREL_SSH_CONFIG");
        ::unsetenv("OSTREL_NET_ENGINE");
        server.reset();
        ::unsetenv("OSTREL_RUNTIME_DIR");
    }

    testsupport::TempDrives drives{"CS"};
    std::unique_ptr<testsupport::LoopbackSshfs> server;
};

TEST_F(NetworkMountTest, AnSftpLocationBecomesADriveAndGoesAgain)
{
    const std::string url = "sftp://127.0.0.1:" +
        std::to_string(server->Port()) + drives.Root() + "/server";
    ASSERT_EQ(DosCheckNetworkLocation(url), NO_ERROR) << url;
    std::string hostRoot;
    ULONG engine = 0;
    ASSERT_EQ(DosMountNetworkLocation(url, hostRoot, &engine), NO_ERROR) << url;
    EXPECT_EQ(engine, NETMOUNT_SSHFS);
    EXPECT_TRUE(testsupport::IsMountPoint(hostRoot)) << hostRoot;
    ASSERT_EQ(DosMapDrive('N', hostRoot), NO_ERROR);

    FSQBUFFER2 attach;
    ULONG length = 200;
    ASSERT_EQ(DosQueryFSAttach("N:", 0, FSAIL_QUERYNAME, &attach, &length), NO_ERROR);
    EXPECT_EQ(attach.iType, FSAT_REMOTEDRV) << "a mapped location is a network drive";
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("N:\\REMOTE.TXT", FIL_STANDARD, &status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 8u);
    ASSERT_EQ(DosCopy("N:\\REMOTE.TXT", "C:\\FETCHED.TXT", 0), NO_ERROR);
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "FETCHED.TXT")), "over ssh");

    // Only our own mounts are taken away: the test's own sshfs mount on S: is not ours.
    EXPECT_EQ(DosUnmountNetworkLocation(url, drives.DriveRoot('S'), NETMOUNT_SSHFS), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(testsupport::IsMountPoint(drives.DriveRoot('S')));

    EXPECT_EQ(DosUnmapDrive('N'), NO_ERROR);
    EXPECT_EQ(DosQueryPathInfo("N:\\REMOTE.TXT", FIL_STANDARD, &status), ERROR_INVALID_DRIVE);
    ASSERT_EQ(DosUnmountNetworkLocation(url, hostRoot, NETMOUNT_SSHFS), NO_ERROR);
    EXPECT_FALSE(testsupport::IsMountPoint(hostRoot));
    EXPECT_EQ(testsupport::ReadFile(drives.Root() + "/server/REMOTE.TXT"), "over ssh") << "the server keeps its files";
}

// The names of a drive-form directory's entries, "." and ".." left out.
std::set<std::string> Listing(const std::string& directory)
{
    std::set<std::string> names;
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF record;
    ULONG count = 1;
    for (APIRET rc = DosFindFirst(directory + "*", &handle, 0x37, &record, &count); rc == NO_ERROR;
         rc = DosFindNext(handle, &record, &count)) {
        const std::string name = record.achName;
        if (name != "." && name != "..")
            names.insert(name);
        count = 1;
    }
    DosFindClose(handle);
    return names;
}

// gio mount against the same loopback server, in a GVfs session of the test's own: the key
// reaches gvfsd-sftp through the session's ssh agent, and gvfsd-sftp takes 127.0.0.1 as
// the local machine whose host key it need not know. The drive is the location's directory
// in the FUSE view; a second mapping of a location already mounted is never unmounted.
TEST_F(NetworkMountTest, GioMountsAnSftpLocationInItsFuseView)
{
    testsupport::GvfsSession session(drives.Root() + "/gvfs", server->Key());
    if (!session.Missing().empty())
        GTEST_SKIP() << session.Missing();
    ::unsetenv("OSTREL_NET_ENGINE");
    ASSERT_TRUE(testsupport::WriteFile(drives.Host('C', "LOCAL.TXT"), "from here"));
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string served = drives.Root() + "/server";
    const std::string url = "sftp://" + std::string(user->pw_name) + "@127.0.0.1:" +
        std::to_string(server->Port()) + served;
    std::string hostRoot;
    ULONG engine = 0;
    ASSERT_EQ(DosMountNetworkLocation(url, hostRoot, &engine), NO_ERROR)
        << url << " (gvfsd's words are in " << drives.Root() << "/gvfs/bus.log)";
    EXPECT_EQ(engine, NETMOUNT_GVFS);
    EXPECT_EQ(hostRoot.rfind(session.View() + "/sftp:host=127.0.0.1,", 0), 0u) << hostRoot;
    EXPECT_TRUE(hostRoot.size() > served.size() &&
                hostRoot.compare(hostRoot.size() - served.size(), served.size(), served) == 0)
        << hostRoot << ": the location's own directory, not the server's root";
    ASSERT_EQ(DosMapDrive('G', hostRoot), NO_ERROR);

    FSQBUFFER2 attach;
    ULONG length = 200;
    ASSERT_EQ(DosQueryFSAttach("G:", 0, FSAIL_QUERYNAME, &attach, &length), NO_ERROR);
    EXPECT_EQ(attach.iType, FSAT_REMOTEDRV) << "GVfs's FUSE view is a network drive";
    EXPECT_EQ(Listing("G:\\"), (std::set<std::string>{"REMOTE.TXT"}));
    ASSERT_EQ(DosCopy("G:\\REMOTE.TXT", "C:\\FETCHED.TXT", 0), NO_ERROR);
    EXPECT_EQ(testsupport::ReadFile(drives.Host('C', "FETCHED.TXT")), "over ssh");
    ASSERT_EQ(DosCopy("C:\\LOCAL.TXT", "G:\\SENT.TXT", 0), NO_ERROR);
    EXPECT_EQ(testsupport::ReadFile(served + "/SENT.TXT"), "from here") << "the server holds the copy";
    EXPECT_EQ(Listing("G:\\"), (std::set<std::string>{"REMOTE.TXT", "SENT.TXT"}));
    ASSERT_EQ(DosDelete("G:\\SENT.TXT"), NO_ERROR);
    EXPECT_FALSE((::access((served + "/SENT.TXT").c_str(), F_OK) == 0));

    // The same location again: GVfs has it already, so this mapping only shows it.
    std::string again;
    ULONG againEngine = 0;
    ASSERT_EQ(DosMountNetworkLocation(url, again, &againEngine), NO_ERROR);
    EXPECT_EQ(againEngine, NETMOUNT_FOUND);
    EXPECT_EQ(again, hostRoot);
    EXPECT_EQ(DosUnmountNetworkLocation(url, again, againEngine), NO_ERROR);
    EXPECT_EQ(testsupport::ReadFile(hostRoot + "/REMOTE.TXT"), "over ssh") << "a mount found is left alone";
    // A directory of the same server whose name has a blank, escaped in the location.
    ASSERT_TRUE(testsupport::WriteFile(served + "/with blank/IN.TXT", "inside"));
    std::string escaped;
    ASSERT_EQ(DosMountNetworkLocation(url + "/with%20blank", escaped, &againEngine), NO_ERROR);
    EXPECT_EQ(againEngine, NETMOUNT_FOUND);
    EXPECT_EQ(escaped, hostRoot + "/with blank");
    EXPECT_EQ(testsupport::ReadFile(escaped + "/IN.TXT"), "inside");

    EXPECT_EQ(DosUnmapDrive('G'), NO_ERROR);
    ASSERT_EQ(DosUnmountNetworkLocation(url, hostRoot, engine), NO_ERROR);
    EXPECT_FALSE((::access((hostRoot).c_str(), F_OK) == 0)) << "gio took the mount away";
    EXPECT_TRUE(testsupport::IsMountPoint(drives.DriveRoot('S'))) << "the test's own sshfs mount stays";
    EXPECT_EQ(testsupport::ReadFile(served + "/REMOTE.TXT"), "over ssh") << "the server keeps its files";
}

}  // namespace
