// The main window with a drive whose server stops answering (a FUSE passthrough that hangs
// on demand as F:): changing to it, typing and changing away never wait for it, the title
// says "F:\ not responding", and once the server answers the listing comes back by itself.
#include "resources/commandids.h"
#include "items/drives.h"
#include "resources/dialogids.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/hangingvolume.h"

#include "platform/dos/volumewait.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

class SilentDriveTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(silentDrives_.Ok());
        const std::string backing = silentDrives_.Root() + "/backing";
        ASSERT_TRUE(testsupport::WriteFile(backing + "/A.TXT", "on the server"));
        ASSERT_TRUE(testsupport::MakeDirs(backing + "/SUB"));
        ASSERT_TRUE(testsupport::WriteFile(silentDrives_.Host('C', "LOCAL.TXT"), "here"));
        volume_ = std::make_unique<testsupport::HangingVolume>(backing, silentDrives_.DriveRoot('F'));
        if (!volume_->Missing().empty())
            GTEST_SKIP() << volume_->Missing();
        dos::SetVolumeWaits(dos::VolumeWaits{});
    }

    void TearDown() override
    {
        if (volume_ != nullptr)
            volume_->Answer();
        WaitFor([] { return !DriveIsSilent('F') && !ScanIsBusy(); });
        MainWindowTest::TearDown();
        volume_.reset();
    }

    // Pumps the window's messages until the condition holds or ten seconds have passed.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        while (!condition() && Clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Settle();
        return condition();
    }

    // How long the window took to handle what the hand did, in milliseconds.
    static long long Timed(const std::function<void()>& gesture)
    {
        const Clock::time_point start = Clock::now();
        gesture();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    static std::string Title()
    {
        std::string title;
        WinQueryWindowText(WinWindowFromID(App().frameWindow, FID_TITLEBAR), title);
        return title;
    }

    static void OpenDrive(char letter)
    {
        const Item* button = DriveListFind(App().driveList, letter);
        ASSERT_NE(button, nullptr) << letter;
        DoubleClick(PointOfDrive(button));
    }

    testsupport::TempDrives silentDrives_{"CDF"};
    std::unique_ptr<testsupport::HangingVolume> volume_;
};

TEST_F(SilentDriveTest, TheWindowNeverWaitsForADeadServer)
{
    ASSERT_TRUE(StartIn("C:\\"));
    ASSERT_NE(IndexOfName("LOCAL.TXT"), -1);
    volume_->Hang();

    long long slowest = Timed([] { OpenDrive('F'); });
    EXPECT_EQ(App().currentPath, "F:\\") << "the drive is named at once; the scan enters it";
    // Keys while the scan waits for the server: each is answered at once.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_Right})
        slowest = std::max(slowest, Timed([key] { Type(key); }));
    ASSERT_TRUE(WaitFor([] { return !ScanIsBusy(); })) << "the scan gives up on the silent drive";
    EXPECT_NE(Title().find("F:\\ not responding"), std::string::npos) << Title();
    EXPECT_EQ(App().currentPath, "F:\\") << "no fall-back to another directory";
    EXPECT_EQ(IndexOfName("A.TXT"), -1);
    // The menus' commands work on the silent drive (while a scan runs they wait for it, as
    // they always have; the scan gives up within seconds).
    const size_t shownBefore = AutomationShown().size();
    AutomationQueueDialog(DialogScript(DLG_ABOUT).dismiss(DID_OK));
    slowest = std::max(slowest, Timed([] { WinSendMsg(App().clientWindow, WM_COMMAND, MPFROM2SHORT(IDM_ABOUT, 0), 0); }));
    ASSERT_GT(AutomationShown().size(), shownBefore);
    EXPECT_EQ(AutomationShown().back().id, DLG_ABOUT);

    // Another drive and back while the server is still dead: no wait at all now.
    slowest = std::max(slowest, Timed([] { OpenDrive('C'); }));
    ASSERT_TRUE(WaitFor([] { return !ScanIsBusy() && IndexOfName("LOCAL.TXT") != -1; }));
    EXPECT_EQ(Title().find("not responding"), std::string::npos) << Title();
    slowest = std::max(slowest, Timed([] { OpenDrive('F'); }));
    ASSERT_TRUE(WaitFor([] { return !ScanIsBusy(); }));
    EXPECT_NE(Title().find("F:\\ not responding"), std::string::npos) << Title();
    for (int key : {Qt::Key_Down, Qt::Key_Up})
        slowest = std::max(slowest, Timed([key] { Type(key); }));
    std::cout << "slowest answer of the window while F: hung: " << slowest << " ms\n";
    // A frozen window would never answer; this bound only keeps a loaded machine from failing.
    EXPECT_LT(slowest, 1000);

    // The server answers again: the listing comes back without the user's doing anything.
    volume_->Answer();
    ASSERT_TRUE(WaitFor([] { return !ScanIsBusy() && IndexOfName("A.TXT") != -1; }))
        << "the drive's answer brings a rescan";
    EXPECT_NE(IndexOfName("SUB\\"), -1);
    EXPECT_EQ(Title().find("not responding"), std::string::npos) << Title();
}

}  // namespace
