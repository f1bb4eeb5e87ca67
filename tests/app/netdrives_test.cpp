// Map Network Drive in the real main window: a location typed in the dialog (610) is mounted
// off the window thread through sshfs and an SSH server on 127.0.0.1 (set up by the test),
// shows as a drive with the remote picture, is kept in the profile under our own keys, comes
// back at start, and goes again on Unmap; bad locations and taken letters are refused.
#include "resources/commandids.h"
#include "config/netdrives.h"
#include "config/profile.h"
#include "items/diskitem.h"
#include "items/drives.h"
#include "resources/dialogids.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/hangingvolume.h"
#include "tests/support/loopbacksshfs.h"

#include "platform/pmprf.h"

#include <fstream>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Each test runs against its own server, which exports a directory holding one known file, and
// reaches the program through the menu command and a scripted dialog. Mounting ends on another
// thread, so a test first sends the command and then pumps events until the drive list shows the
// result. Drive N is the letter the tests map, and teardown gives it back while the window and the
// server still exist.
class NetworkDrivesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const std::string root = drives_.Root();
        ASSERT_TRUE(testsupport::WriteFile(root + "/server/REMOTE.TXT", "over ssh"));
        ASSERT_TRUE(testsupport::MakeDirs(root + "/ssh"));
        ASSERT_TRUE(testsupport::MakeDirs(root + "/sshmount"));
        server_ = std::make_unique<testsupport::LoopbackSshfs>(root + "/ssh", root + "/server", root + "/sshmount");
        // The skip leaves before the environment is set and url_ is filled, but TearDown still
        // runs, so it has to cope with a half-finished SetUp.
        if (!server_->Missing().empty())
            GTEST_SKIP() << server_->Missing();
        const std::string config = root + "/ssh/config";
        std::ofstream(config) << "Host 127.0.0.1\n  IdentityFile " << server_->Key()
                              << "\n  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n  BatchMode yes\n"
                              << "  LogLevel ERROR\n";
        ::setenv("OSTREL_SSH_CONFIG", config.c_str(), 1);
        ::setenv("OSTREL_NET_ENGINE", "sshfs", 1);
        url_ = "sftp://127.0.0.1:" + std::to_string(server_->Port()) + root + "/server";
    }

    void TearDown() override
    {
        // N is still mapped after the restore test, or when a test stopped early at a failed
        // assertion. Unmapping needs the window, so it comes before the base class's teardown.
        if (DriveListFind(App().driveList, 'N') != nullptr) {
            AutomationQueueDialog(DialogScript(DLG_NETWORK_DRIVE).setText(ID_NETDRIVE_LETTER, "N").click(ID_NETDRIVE_UNMAP));
            Command(IDM_MAP_NETWORK_DRIVE);
            WaitFor([] { return !ScanIsBusy(); });
        }
        MainWindowTest::TearDown();
        ::unsetenv("OSTREL_SSH_CONFIG");
        ::unsetenv("OSTREL_NET_ENGINE");
        // The server goes last, after the unmapping and the window's teardown, so that a mount
        // does not lose its far end while still in use.
        server_.reset();
    }

    // Pumps events for up to 15 seconds, because the window thread has to handle what the mounting
    // thread reports. The condition is tested again after the final Settle, so the result
    // describes the settled state and can be false even if the loop saw it true.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(15);
        while (!condition() && Clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Settle();
        return condition();
    }

    static void Command(USHORT id) { WinSendMsg(App().clientWindow, WM_COMMAND, MPFROM2SHORT(id, 0), 0); }

    static std::string StoredMapping(char letter)
    {
        // Closes the profile only if it was closed on entry, so a caller's open handle survives. A
        // missing key reads as an empty string.
        const bool openedHere = profileHandle == 0;
        OpenProfile();
        const char key[2] = {letter, '\0'};
        char buffer[2048] = {};
        PrfQueryProfileString(profileHandle, NETWORK_DRIVES_APPLICATION, key, "", buffer, sizeof buffer);
        if (openedHere)
            CloseProfile();
        return buffer;
    }

    static bool LastBoxSays(const std::string& part)
    {
        const std::vector<ShownWindow> shown = AutomationShown();
        return !shown.empty() && shown.back().text.find(part) != std::string::npos;
    }

    void MapFromTheDialog(const std::string& letter, const std::string& location)
    {
        // The script has to be queued first: WinSendMsg returns only after the command has been
        // handled, so nothing could fill in the dialog afterwards.
        AutomationQueueDialog(DialogScript(DLG_NETWORK_DRIVE)
                                  .setText(ID_NETDRIVE_LETTER, letter)
                                  .setText(ID_NETDRIVE_LOCATION, location)
                                  .click(ID_NETDRIVE_MAP));
        Command(IDM_MAP_NETWORK_DRIVE);
    }

    std::unique_ptr<testsupport::LoopbackSshfs> server_;
    std::string url_;
};

TEST_F(NetworkDrivesTest, ALocationTypedInTheDialogBecomesADriveAndGoesAgain)
{
    ASSERT_TRUE(StartIn("C:\\"));
    // Refused before any engine sees them: a location that is none, and a letter in use.
    for (const std::string& bad : {std::string("sftp://host/a;rm -rf b"), std::string("sftp://u:pw@host/")}) {
        MapFromTheDialog("N", bad);
        EXPECT_TRUE(LastBoxSays("cannot show")) << bad;
    }
    // The location is a good one here, so the letter alone can cause the refusal.
    MapFromTheDialog("C", url_);
    EXPECT_TRUE(LastBoxSays("is in use"));
    EXPECT_EQ(DriveListFind(App().driveList, 'N'), nullptr);

    // Typed in lower case, yet the button and the profile key are looked up as upper-case N.
    MapFromTheDialog("n", url_);
    ASSERT_TRUE(WaitFor([] { return DriveListFind(App().driveList, 'N') != nullptr && !ScanIsBusy(); }))
        << "the mounted location gets its button";
    const Item* button = DriveListFind(App().driveList, 'N');
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<const DiskItem*>(button->data)->driveType, DRIVE_REMOTE);
    EXPECT_EQ(StoredMapping('N'), "2 " + url_) << "kept under our own key";
    FILESTATUS3 status;
    // Finding the file that SetUp wrote on the server's side shows that N: leads to the served
    // directory, not just that a button exists.
    EXPECT_EQ(DosQueryPathInfo("N:\\REMOTE.TXT", FIL_STANDARD, &status), NO_ERROR);

    // Unmap takes back the drive, its mount and its key.
    AutomationQueueDialog(DialogScript(DLG_NETWORK_DRIVE).setText(ID_NETDRIVE_LETTER, "N").click(ID_NETDRIVE_UNMAP));
    Command(IDM_MAP_NETWORK_DRIVE);
    ASSERT_TRUE(WaitFor([] { return DriveListFind(App().driveList, 'N') == nullptr && !ScanIsBusy(); }));
    EXPECT_EQ(StoredMapping('N'), "");
    // A letter the program did not map is left alone.
    AutomationQueueDialog(DialogScript(DLG_NETWORK_DRIVE).setText(ID_NETDRIVE_LETTER, "D").click(ID_NETDRIVE_UNMAP));
    Command(IDM_MAP_NETWORK_DRIVE);
    EXPECT_TRUE(LastBoxSays("was not mapped by Ostrel/PM"));
    EXPECT_NE(DriveListFind(App().driveList, 'D'), nullptr);
    // Unmapping must not delete anything behind the mount.
    EXPECT_EQ(testsupport::ReadFile(drives_.Root() + "/server/REMOTE.TXT"), "over ssh");
}

TEST_F(NetworkDrivesTest, TheProfilesMappingsComeBackAtStartWithoutHoldingItUp)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const bool openedHere = profileHandle == 0;
    OpenProfile();
    // Written straight to the profile, so the mapping can only come from RestoreNetworkDrives and
    // not from the dialog.
    PrfWriteProfileString(profileHandle, NETWORK_DRIVES_APPLICATION, "N", ("2 " + url_).c_str());
    PrfWriteProfileString(profileHandle, NETWORK_DRIVES_APPLICATION, "P", "2 sftp://host/a b");  // no location
    if (openedHere)
        CloseProfile();
    const Clock::time_point start = Clock::now();
    RestoreNetworkDrives(App().clientWindow);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1000)
        << "the mounting runs on threads of its own";
    ASSERT_TRUE(WaitFor([] { return DriveListFind(App().driveList, 'N') != nullptr && !ScanIsBusy(); }));
    // Checked only once N has appeared, which gives the restore time to act on both keys.
    EXPECT_EQ(DriveListFind(App().driveList, 'P'), nullptr);
    EXPECT_EQ(StoredMapping('P'), "2 sftp://host/a b") << "a value that is no location is left alone";
}

}  // namespace
