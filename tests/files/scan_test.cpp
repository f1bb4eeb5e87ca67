// The directory scan on real temporary drives: which entries a mask and a search attribute
// list (a table of cases over one directory), the parent and placeholder entries, links,
// a directory that vanishes before it is read, and the FileScan thread's hand-shake with the
// messages it posts to the main window.
#include "files/scan.h"

#include "resources/messages.h"
#include "core/state.h"
#include "files/filemask.h"
#include "items/currentdir.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmwin.h"
#include "tests/support/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::MakeDirs;
using testsupport::WriteFile;

// The entries' plain names in list order: "..\" for the parent, "A\" for a directory.
std::vector<std::string> Names(const ItemList* list)
{
    std::vector<std::string> names;
    for (const Item* item = list != nullptr ? list->first : nullptr; item != nullptr; item = item->next) {
        const char* name = ItemPlainName(item);
        names.push_back(name != nullptr ? name : "(null)");
    }
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

void SetStoredAttributes(const std::string& drivePath, ULONG attributes)
{
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo(drivePath, FIL_STANDARD, &status), NO_ERROR) << drivePath;
    status.attrFile = attributes;
    ASSERT_EQ(DosSetPathInfo(drivePath, FIL_STANDARD, &status, 0), NO_ERROR) << drivePath;
}

class ReadDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives.Ok());
        // D:\SRC holds files of several kinds, two plain directories and a hidden one.
        for (const char* file : {"SRC/MAIN.C", "SRC/UTIL.C", "SRC/MAIN.H", "SRC/README", "SRC/NOTES.TXT", "SRC/.hidden",
                                 "SRC/SYS.BIN", "SRC/A/IN_A.C"})
            ASSERT_TRUE(WriteFile(drives.Host('D', file), "x"));
        ASSERT_TRUE(MakeDirs(drives.Host('D', "SRC/B")));
        ASSERT_TRUE(MakeDirs(drives.Host('D', "SRC/.git")));
        SetStoredAttributes("D:\\SRC\\SYS.BIN", FILE_SYSTEM);
        // D:\WITHX also has a directory that *.C takes.
        for (const char* file : {"WITHX/MAIN.C", "WITHX/MAIN.H"})
            ASSERT_TRUE(WriteFile(drives.Host('D', file), "x"));
        for (const char* dir : {"WITHX/A", "WITHX/B", "WITHX/X.C"})
            ASSERT_TRUE(MakeDirs(drives.Host('D', dir)));
        App().currentPath = "D:\\SRC\\";
    }
    void TearDown() override
    {
        ItemListFree(&list);
        InstallFileMask("*");
    }

    // Reads the directory with the mask installed as the program installs it.
    APIRET Read(const std::string& path, const std::string& mask, ULONG attribute)
    {
        InstallFileMask(mask);
        return ReadDirectory(&list, path, mask, attribute);
    }

    testsupport::TempDrives drives{"CD"};
    ItemList* list = nullptr;
};

struct ListingCase {
    const char* what;
    const char* path;
    const char* mask;
    ULONG attribute;
    std::vector<std::string> names;  // in any order; the parent entry, when listed, comes first
};

const ListingCase kListings[] = {
    {"everything shown normally",
     "D:\\SRC\\",
     "*",
     0x31,
     {"..\\", "A\\", "B\\", "MAIN.C", "MAIN.H", "NOTES.TXT", "README", "UTIL.C"}},
    {"hidden and system shown",
     "D:\\SRC\\",
     "*",
     0x37,
     {"..\\", ".git\\", ".hidden", "A\\", "B\\", "MAIN.C", "MAIN.H", "NOTES.TXT", "README", "SYS.BIN", "UTIL.C"}},
    {"one mask, directories still listed", "D:\\SRC\\", "*.C", 0x31, {"..\\", "A\\", "B\\", "MAIN.C", "UTIL.C"}},
    {"one mask with hidden shown lists hidden directories",
     "D:\\SRC\\",
     "*.C",
     0x37,
     {"..\\", ".git\\", "A\\", "B\\", "MAIN.C", "UTIL.C"}},
    {"two masks by semicolon", "D:\\SRC\\", "*.C;*.H", 0x31, {"..\\", "A\\", "B\\", "MAIN.C", "MAIN.H", "UTIL.C"}},
    {"two masks by blank", "D:\\SRC\\", "*.C *.H", 0x31, {"..\\", "A\\", "B\\", "MAIN.C", "MAIN.H", "UTIL.C"}},
    {"mask and a plain name by comma",
     "D:\\SRC\\",
     "*.TXT,README",
     0x31,
     {"..\\", "A\\", "B\\", "NOTES.TXT", "README"}},
    {"no match leaves the parent and directories", "D:\\SRC\\", "*.ZZZ", 0x31, {"..\\", "A\\", "B\\"}},
    {"a directory the mask takes hides the others", "D:\\WITHX\\", "*.C", 0x31, {"..\\", "MAIN.C", "X.C\\"}},
    {"the same through the pattern list", "D:\\WITHX\\", "*.C;*.Q", 0x31, {"..\\", "MAIN.C", "X.C\\"}},
    {"drive root: no parent entry", "D:\\", "*", 0x31, {"SRC\\", "WITHX\\"}},
    {"empty root: the placeholder", "C:\\", "*", 0x31, {"<NONE>"}},
    {"root without a match: the placeholder", "D:\\", "*.ZZZ;*.Q", 0x31, {"SRC\\", "WITHX\\"}},
    {"empty directory below a root: the parent alone", "D:\\SRC\\B\\", "*", 0x31, {"..\\"}},
};

TEST_F(ReadDirectoryTest, MasksAndAttributes)
{
    for (const ListingCase& c : kListings) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Read(c.path, c.mask, c.attribute), NO_ERROR);
        std::vector<std::string> names = Names(list);
        ASSERT_FALSE(names.empty());
        if (std::find(c.names.begin(), c.names.end(), "..\\") != c.names.end()) {
            EXPECT_EQ(names.front(), "..\\");
        }
        EXPECT_EQ(Sorted(names), Sorted(c.names));
        // The first entry carries the cursor and the mark, and no other entry does.
        EXPECT_EQ(list->first->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_CURSOR | ITEM_MARKED);
        for (const Item* item = list->first->next; item != nullptr; item = item->next)
            EXPECT_EQ(item->flags & (ITEM_CURSOR | ITEM_MARKED), 0) << ItemPlainName(item);
    }
}

TEST_F(ReadDirectoryTest, TagsAndTheDirectoryEntered)
{
    ASSERT_EQ(Read("D:\\SRC\\", "*", 0x31), NO_ERROR);
    for (const Item* item = list->first; item != nullptr; item = item->next) {
        const std::string name = ItemPlainName(item);
        EXPECT_EQ(item->tag, name.back() == '\\' ? TAG_DIRECTORY : TAG_FILE) << name;
    }
    // The path's drive became the default drive and the path its current directory.
    ULONG drive = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 4u);
    std::string directory;
    ASSERT_EQ(DosQueryCurrentDir(4, directory), NO_ERROR);
    EXPECT_EQ(directory, "SRC");

    ASSERT_EQ(Read("C:\\", "*", 0x31), NO_ERROR);
    EXPECT_EQ(list->first->tag, TAG_EMPTY);
}

TEST_F(ReadDirectoryTest, LinksToDirectoriesAreDirectoriesAndDanglingLinksFiles)
{
    ASSERT_EQ(::symlink(drives.Host('D', "SRC/A").c_str(), drives.Host('D', "WITHX/TOA").c_str()), 0);
    ASSERT_EQ(::symlink(drives.Host('D', "NOWHERE").c_str(), drives.Host('D', "WITHX/BROKEN").c_str()), 0);
    ASSERT_EQ(Read("D:\\WITHX\\", "*", 0x31), NO_ERROR);
    EXPECT_EQ(Sorted(Names(list)), Sorted({"..\\", "A\\", "B\\", "X.C\\", "MAIN.C", "MAIN.H", "TOA\\", "BROKEN"}));

    // The link is entered as the directory it points to.
    ASSERT_EQ(Read("D:\\WITHX\\TOA\\", "*", 0x31), NO_ERROR);
    EXPECT_EQ(Sorted(Names(list)), Sorted({"..\\", "IN_A.C"}));
}

TEST_F(ReadDirectoryTest, ScanDirectoryWithFullPathsAndDirectoriesOnly)
{
    list = FileListCreate();
    ItemListLock(list);
    // Blanks around the directory are not part of it.
    EXPECT_EQ(ScanDirectory(list, "  D:\\SRC\\ ", "*", 0x10, EntryPath::WithDirectory), 2u);
    ItemListUnlock(list);
    EXPECT_EQ(Sorted(Names(list)), Sorted({"D:\\SRC\\A\\", "D:\\SRC\\B\\"}));

    APIRET first = NO_ERROR;
    ItemListClear(list);
    EXPECT_EQ(ScanDirectory(list, "D:\\NOTHERE\\", "*", 0x31, EntryPath::NameOnly, &first), 0u);
    EXPECT_EQ(first, ERROR_PATH_NOT_FOUND);
    ItemListClear(list);
    EXPECT_EQ(ScanDirectory(list, "D:\\SRC\\", "*.ZZZ", 0x31, EntryPath::NameOnly, &first), 0u);
    EXPECT_EQ(first, ERROR_NO_MORE_FILES);
}

// A directory removed before it is read: the user is told, the list holds the placeholder,
// and the caller learns why. On the window thread the box comes at once.
TEST_F(ReadDirectoryTest, VanishedDirectoryIsReportedNotFatal)
{
    AutomationStart();
    ASSERT_TRUE(testsupport::RemoveTree(drives.Host('D', "SRC/B")));
    EXPECT_EQ(Read("D:\\SRC\\B\\", "*", 0x31), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Names(list), std::vector<std::string>{"<NONE>"});
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownWindow::Kind::MessageBox);
    EXPECT_EQ(shown[0].title, "Cannot Change to Directory D:\\SRC\\B");
    EXPECT_EQ(shown[0].text, "Error Code = 3");
}

// ---------------------------------------------------------------------------------------
// The FileScan thread. It is started once per process and lives on, as in the program, so
// every test of it shares one thread, one client window and the semaphores.

std::mutex gReceivedLock;
std::vector<ULONG> gReceived;  // scan messages the client got, in order

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == UM_SCAN_STARTED || msg == UM_SCAN_FINISHED || msg == UM_SIZE_INFO_REFRESH) {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        gReceived.push_back(msg);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class FileScanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drives = new testsupport::TempDrives("CD");
        AppState& app = App();
        app.anchorBlock = WinInitialize(0);
        app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
        ASSERT_TRUE(WinRegisterClass(app.anchorBlock, "ScanTestClient", ClientProc, 0, 0));
        app.clientWindow =
            WinCreateWindow(HWND_OBJECT, "ScanTestClient", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(app.clientWindow, 0u);
        // The size dialog stands in as a second object window of the same class.
        app.sizeInfoDialog =
            WinCreateWindow(HWND_OBJECT, "ScanTestClient", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr, nullptr);
        ScanReportsTo(app.clientWindow);
        ScanSizeReportsTo(app.sizeInfoDialog);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.scanGo, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.scanStarted, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.scanDone, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("D:\\"), NO_ERROR);
        ASSERT_EQ(FileScanStart(), NO_ERROR);
        // The first scan, as window creation runs it: no messages around it.
        RequestFullScan();
        ASSERT_EQ(DosWaitEventSem(app.scanDone, 60000), NO_ERROR);
        ULONG posts = 0;
        DosResetEventSem(app.scanDone, &posts);
        // The size dialog's notice is posted after scanDone: wait for it, not for a pump.
        WaitForMessage(UM_SIZE_INFO_REFRESH);
        std::lock_guard<std::mutex> guard(gReceivedLock);
        firstScanMessages = gReceived;
    }

    static void TearDownTestSuite()
    {
        // The thread stays, idle, as it would in the program; only its drives go.
        delete drives;
        drives = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(drives, nullptr);
        ASSERT_TRUE(drives->Ok());
        ULONG posts = 0;
        DosResetEventSem(App().scanDone, &posts);
        std::lock_guard<std::mutex> guard(gReceivedLock);
        gReceived.clear();
    }

    // Dispatches whatever has been posted to this thread's windows.
    static void Pump()
    {
        QMSG message;
        while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(App().anchorBlock, &message);
    }

    static bool Busy()
    {
        DosRequestMutexSem(App().scanMutex, SEM_INDEFINITE_WAIT);
        bool busy = App().scanBusy != 0;
        DosReleaseMutexSem(App().scanMutex);
        return busy;
    }

    // Serves the window thread's side until the scans asked for are over. The bound only
    // keeps a broken hand-shake from hanging the test run.
    static void WaitUntilIdle()
    {
        for (int round = 0; round < 60000 && Busy(); ++round) {
            Pump();
            DosSleep(1);
        }
        ASSERT_FALSE(Busy());
        // Every announced scan ends with the size dialog's notice, which the thread posts
        // after it has left the busy state: wait until each finished scan has sent it.
        for (int round = 0; round < 60000 && !EachFinishedScanNotified(); ++round) {
            Pump();
            DosSleep(1);
        }
        Pump();
    }

    static bool EachFinishedScanNotified()
    {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        return std::count(gReceived.begin(), gReceived.end(), UM_SCAN_FINISHED) <=
            std::count(gReceived.begin(), gReceived.end(), UM_SIZE_INFO_REFRESH);
    }

    static void WaitForMessage(ULONG msg)
    {
        for (int round = 0; round < 60000; ++round) {
            Pump();
            {
                std::lock_guard<std::mutex> guard(gReceivedLock);
                if (std::find(gReceived.begin(), gReceived.end(), msg) != gReceived.end())
                    return;
            }
            DosSleep(1);
        }
        FAIL() << "message " << msg << " never came";
    }

    // Waits until the messages received hold `count` of msg.
    static void WaitForCount(ULONG msg, std::ptrdiff_t count)
    {
        for (int round = 0; round < 60000; ++round) {
            Pump();
            {
                std::lock_guard<std::mutex> guard(gReceivedLock);
                if (std::count(gReceived.begin(), gReceived.end(), msg) >= count)
                    return;
            }
            DosSleep(1);
        }
        FAIL() << "message " << msg << " never came " << count << " times";
    }

    // Whether the last two messages are a scan's end and the size window's refresh.
    static bool EndsWithFinishedAndRefresh()
    {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        const std::size_t n = gReceived.size();
        return n >= 2 && gReceived[n - 2] == UM_SCAN_FINISHED && gReceived[n - 1] == UM_SIZE_INFO_REFRESH;
    }

    static std::vector<ULONG> Received()
    {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        return gReceived;
    }

    static testsupport::TempDrives* drives;
    static std::vector<ULONG> firstScanMessages;
};

testsupport::TempDrives* FileScanTest::drives = nullptr;
std::vector<ULONG> FileScanTest::firstScanMessages;

TEST_F(FileScanTest, FirstScanIsSilentAndLaterScansAreAnnounced)
{
    // Only the size dialog heard of the first scan.
    EXPECT_EQ(firstScanMessages, std::vector<ULONG>{UM_SIZE_INFO_REFRESH});
    EXPECT_NE(App().driveList, nullptr);

    ASSERT_TRUE(WriteFile(drives->Host('D', "NEW.TXT"), "x"));
    RequestDirectoryScan();
    WaitUntilIdle();
    EXPECT_EQ(Received(), (std::vector<ULONG>{UM_SCAN_STARTED, UM_SCAN_FINISHED, UM_SIZE_INFO_REFRESH}));
    EXPECT_EQ(scanRequest.load(), SCAN_IDLE);
    std::vector<std::string> names = Names(App().fileList);
    EXPECT_NE(std::find(names.begin(), names.end(), "NEW.TXT"), names.end());
}

// The window thread clears the scan's report windows as the client goes and the size window
// closes, here while a scan is under way: that scan tells neither window what it did not
// tell it yet, and the thread never sees a handle of a window that has gone.
TEST_F(FileScanTest, ReportWindowsClearedDuringAScanHearNoMore)
{
    AppState& app = App();
    const HWND client = app.clientWindow;
    const HWND sizeDialog = app.sizeInfoDialog;

    // The client goes while the scan reads: the size window alone hears the scan's end.
    ItemListLock(app.fileList);
    RequestDirectoryScan();
    WaitForMessage(UM_SCAN_STARTED);
    ScanReportsTo(0);
    ItemListUnlock(app.fileList);
    WaitForMessage(UM_SIZE_INFO_REFRESH);
    EXPECT_EQ(Received(), (std::vector<ULONG>{UM_SCAN_STARTED, UM_SIZE_INFO_REFRESH}));
    ScanReportsTo(client);
    WaitUntilIdle();

    // The size window closes while the scan reads: no refresh for it, from this scan or the
    // next, whose start shows that the thread has gone past the first one's refresh.
    {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        gReceived.clear();
    }
    ItemListLock(app.fileList);
    RequestDirectoryScan();
    WaitForMessage(UM_SCAN_STARTED);
    ScanSizeReportsTo(0);
    ItemListUnlock(app.fileList);
    WaitForCount(UM_SCAN_FINISHED, 1);
    RequestDirectoryScan();
    WaitForCount(UM_SCAN_FINISHED, 2);
    EXPECT_EQ(Received(), (std::vector<ULONG>{UM_SCAN_STARTED, UM_SCAN_FINISHED, UM_SCAN_STARTED, UM_SCAN_FINISHED}));

    // The window opens again; one more scan shows it heard again, after anything in flight.
    {
        std::lock_guard<std::mutex> guard(gReceivedLock);
        gReceived.clear();
    }
    ScanSizeReportsTo(sizeDialog);
    RequestDirectoryScan();
    for (int round = 0; round < 60000 && !EndsWithFinishedAndRefresh(); ++round) {
        Pump();
        DosSleep(1);
    }
    EXPECT_TRUE(EndsWithFinishedAndRefresh());
    EXPECT_FALSE(Busy());
}

// Requests made while a scan runs are not queued: the scan in progress completes and exactly
// one more follows, serving the code written last, and the lists stay busy until that one is
// over. The test holds the lists' locks to keep each scan where it wants it.
TEST_F(FileScanTest, RequestsDuringAScanGiveExactlyOneMoreScan)
{
    AppState& app = App();
    ItemListLock(app.driveList);  // holds a full scan in its drive refresh
    ItemListLock(app.fileList);   // holds any reading scan in its directory read
    RequestDirectoryScan();
    WaitForMessage(UM_SCAN_STARTED);
    RequestResort();
    RequestFullScan();
    ItemListUnlock(app.fileList);
    // The first scan is over; the second, a full one, waits at the drive row.
    ASSERT_EQ(DosWaitEventSem(app.scanDone, 60000), NO_ERROR);
    EXPECT_TRUE(Busy());
    EXPECT_EQ(scanRequest.load(), SCAN_FULL);
    ItemListUnlock(app.driveList);
    WaitUntilIdle();
    EXPECT_EQ(Received(),
              (std::vector<ULONG>{UM_SCAN_STARTED, UM_SCAN_FINISHED, UM_SIZE_INFO_REFRESH, UM_SCAN_STARTED,
                                  UM_SCAN_FINISHED, UM_SIZE_INFO_REFRESH}));
    ULONG posts = 0;
    DosResetEventSem(app.scanDone, &posts);
    EXPECT_EQ(posts, 2u);
    EXPECT_EQ(scanRequest.load(), SCAN_IDLE);
}

TEST_F(FileScanTest, ResortLeavesTheCursorAndTheOnlyMarkOnTheFirstEntry)
{
    for (const char* file : {"B.TXT", "C.TXT", "A.TXT"})
        ASSERT_TRUE(WriteFile(drives->Host('D', file), "x"));
    RequestDirectoryScan();
    WaitUntilIdle();
    ItemList* list = App().fileList;
    ASSERT_NE(list->first, nullptr);
    ASSERT_NE(list->last, list->first);
    list->first->flags &= static_cast<USHORT>(~(ITEM_CURSOR | ITEM_MARKED));
    list->last->flags |= ITEM_CURSOR | ITEM_MARKED;
    RequestResort();
    WaitUntilIdle();
    EXPECT_EQ(list->first->flags & (ITEM_CURSOR | ITEM_MARKED), ITEM_CURSOR | ITEM_MARKED);
    for (const Item* item = list->first->next; item != nullptr; item = item->next) {
        EXPECT_EQ(item->flags & (ITEM_CURSOR | ITEM_MARKED), 0) << ItemPlainName(item);
        EXPECT_NE(item->flags & ITEM_REPAINT, 0) << ItemPlainName(item);
    }
}

// The directory shown is removed by another program: the next scan tells the user and shows
// the drive's root. The box is posted by the scan thread and shown by the window thread.
TEST_F(FileScanTest, VanishedCurrentDirectoryFallsBackToTheRoot)
{
    ASSERT_TRUE(MakeDirs(drives->Host('D', "GONE/DEEP")));
    ASSERT_EQ(ChangeDirectory("D:\\GONE\\"), NO_ERROR);
    ASSERT_EQ(App().currentPath, "D:\\GONE\\");
    ASSERT_TRUE(testsupport::RemoveTree(drives->Host('D', "GONE")));
    AutomationStart();
    RequestFullScan();
    WaitUntilIdle();
    std::vector<ShownWindow> shown = AutomationShown();
    AutomationStop();
    EXPECT_EQ(App().currentPath, "D:\\");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Cannot Change to Directory D:\\GONE");
    EXPECT_EQ(shown[0].text, "Error Code = 3");
    std::vector<std::string> names = Names(App().fileList);
    EXPECT_EQ(std::find(names.begin(), names.end(), "GONE\\"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "..\\"), names.end());
}

}  // namespace
