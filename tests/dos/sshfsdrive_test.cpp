// A real network drive: sshfs through an SSH server on 127.0.0.1 (set up by the test) as
// drive S:. It is classified as a network drive, and listing, copying to and from it,
// moving, deleting and making directories work on it as on a local drive, with the
// contents compared on the server's side.
#include "platform/dos/dosint.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"
#include "tests/support/loopbacksshfs.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class SshfsDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        ASSERT_TRUE(testsupport::MakeDirs(Server("")));
        ASSERT_TRUE(testsupport::MakeDirs(drives.Root() + "/ssh"));
        mount = std::make_unique<testsupport::LoopbackSshfs>(drives.Root() + "/ssh", Server(""), drives.DriveRoot('S'));
        if (!mount->Missing().empty())
            GTEST_SKIP() << mount->Missing();
        dos::SetVolumeWaits(dos::VolumeWaits{});
    }

    void TearDown() override { mount.reset(); }

    // A path in the directory the server exports.
    std::string Server(const std::string& relative) const { return drives.Root() + "/server/" + relative; }

    static std::set<std::string> Listing(const std::string& spec)
    {
        std::set<std::string> names;
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF found;
        ULONG count = 1;
        APIRET rc = DosFindFirst(spec, &handle, FILE_DIRECTORY | FILE_HIDDEN, &found, &count);
        while (rc == NO_ERROR) {
            names.insert(found.achName + ((found.attrFile & FILE_DIRECTORY) ? std::string("\\") : ""));
            count = 1;
            rc = DosFindNext(handle, &found, &count);
        }
        DosFindClose(handle);
        return names;
    }

    testsupport::TempDrives drives{"CS"};
    std::unique_ptr<testsupport::LoopbackSshfs> mount;
};

TEST_F(SshfsDriveTest, IsANetworkDrive)
{
    FSQBUFFER2 attach;
    ULONG length = 200;
    ASSERT_EQ(DosQueryFSAttach("S:", 0, FSAIL_QUERYNAME, &attach, &length), NO_ERROR);
    EXPECT_EQ(attach.iType, FSAT_REMOTEDRV);
    EXPECT_EQ(attach.szFSDName, "fuse.sshfs");
    ULONG answer = 0;
    ASSERT_EQ(DosQueryDriveAnswer(19, &answer), NO_ERROR);
    EXPECT_EQ(answer, DRIVE_MAY_HANG);
    FSALLOCATE allocation;
    EXPECT_EQ(DosQueryFSInfo(19, FSIL_ALLOC, &allocation, 18), NO_ERROR);
    EXPECT_GT(allocation.cUnit, 0u);
}

TEST_F(SshfsDriveTest, ListCopyMoveAndDeleteAsOnALocalDrive)
{
    const std::string big(3 * 1024 * 1024 + 17, 'x');
    ASSERT_TRUE(WriteFile(drives.Host('C', "UP/ONE.TXT"), "first file"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "UP/with blank & ampersand.txt"), "second"));
    ASSERT_TRUE(WriteFile(drives.Host('C', "UP/SUB/BIG.BIN"), big));
    ASSERT_TRUE(WriteFile(Server("THERE.TXT"), "from the server"));
    ASSERT_TRUE(WriteFile(Server("ünïcode name.txt"), "unicode"));

    EXPECT_EQ(Listing("S:\\*"), (std::set<std::string>{"THERE.TXT", "ünïcode name.txt"}));
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("S:\\there.txt", FIL_STANDARD, &status), NO_ERROR) << "the case rule holds";
    EXPECT_EQ(status.cbFile, 15u);

    // To the drive: a tree, every file compared on the server.
    ASSERT_EQ(DosCopy("C:\\UP", "S:\\UP", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(Server("UP/ONE.TXT")), "first file");
    EXPECT_EQ(ReadFile(Server("UP/with blank & ampersand.txt")), "second");
    EXPECT_EQ(ReadFile(Server("UP/SUB/BIG.BIN")), big);
    EXPECT_EQ(Listing("S:\\UP\\*"), (std::set<std::string>{".\\", "..\\", "ONE.TXT", "SUB\\", "with blank & ampersand.txt"}));
    EXPECT_NE(DosCopy("C:\\UP\\ONE.TXT", "S:\\THERE.TXT", 0), NO_ERROR) << "an existing target is refused";
    EXPECT_EQ(ReadFile(Server("THERE.TXT")), "from the server");

    // From the drive.
    ASSERT_EQ(DosCopy("S:\\THERE.TXT", "C:\\BACK.TXT", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "BACK.TXT")), "from the server");
    ASSERT_EQ(DosCopy("S:\\ünïcode name.txt", "C:\\ünïcode name.txt", 0), NO_ERROR);
    EXPECT_EQ(ReadFile(drives.Host('C', "ünïcode name.txt")), "unicode");

    // Moves on the drive, and a directory made and removed there.
    ASSERT_EQ(DosMove("S:\\UP\\SUB", "S:\\MOVED"), NO_ERROR);
    EXPECT_EQ(ReadFile(Server("MOVED/BIG.BIN")), big);
    EXPECT_EQ(Listing("S:\\UP\\*"), (std::set<std::string>{".\\", "..\\", "ONE.TXT", "with blank & ampersand.txt"}));
    ASSERT_EQ(DosMove("S:\\THERE.TXT", "S:\\UP\\THERE.TXT"), NO_ERROR);
    EXPECT_EQ(ReadFile(Server("UP/THERE.TXT")), "from the server");
    ASSERT_EQ(DosCreateDir("S:\\NEW", nullptr), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("S:\\NEW"), NO_ERROR);

    // Deletes on the drive; the local copies stay.
    EXPECT_EQ(DosDelete("S:\\MOVED\\BIG.BIN"), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("S:\\MOVED"), NO_ERROR);
    EXPECT_EQ(DosDelete("S:\\UP\\ONE.TXT"), NO_ERROR);
    EXPECT_EQ(DosDelete("S:\\UP\\ONE.TXT"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Listing("S:\\*"), (std::set<std::string>{"UP\\", "ünïcode name.txt"}));
    EXPECT_EQ(ReadFile(drives.Host('C', "UP/SUB/BIG.BIN")), big);
    EXPECT_EQ(ReadFile(drives.Host('C', "UP/ONE.TXT")), "first file");
}

}  // namespace
