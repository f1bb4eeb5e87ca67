// A main frame for the command language's tests: the client hands WM_COMMAND to the real
// command dispatch and the clean-up to its own; drives C: and D: are
// temporary; sessions run as the tests choose — without a display (the command processor
// runs the file at once, its input empty) or in a stand-in terminal named "xterm" that
// records its arguments, one per line, and ends. A stand-in xdg-open records its argument.
// Header only.
#pragma once

#include "app/cleanup.h"
#include "app/commands.h"
#include "resources/messages.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "commands/launch.h"
#include "items/currentdir.h"
#include "items/diskitem.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

inline MRESULT LaunchTestClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND: return ClientCommand(hwnd, mp1, mp2);
    case UM_TEMPFILE_CLEANUP: return CleanUpTempFiles(hwnd, mp1);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
        const std::string bin = drives_.Root() + "/bin";
        ASSERT_TRUE(testsupport::MakeDirs(bin));
        WriteScript(bin + "/xterm", "printf '%s\\n' \"$@\" > \"" + drives_.Root() + "/terminal.txt\"\n");
        WriteScript(bin + "/xdg-open", "printf '%s\\n' \"$@\" > \"" + drives_.Root() + "/opened.txt\"\n");
        setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
        unsetenv("TERMINAL");
        unsetenv("OSTREL_PROCESSOR");
        WithoutDisplay();
        ASSERT_TRUE(WinRegisterResources(OstrelResources()));
        FileItemRegisterKind();
        testsupport::FreshProgramState();
        AppState& app = App();
        app.anchorBlock = WinInitialize(0);
        app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.scanGo, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE), NO_ERROR);
        ASSERT_TRUE(WinRegisterClass(app.anchorBlock, "LaunchTestClient", LaunchTestClient, CS_SIZEREDRAW, 0));
        ULONG flags = 0xC47F;
        app.frameWindow =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "LaunchTestClient", "", 0, 0, 280, &app.clientWindow);
        ASSERT_NE(app.clientWindow, 0u);
        app.driveList = ItemListCreate();
        ItemListAppend(app.driveList, KItmCreate('C', DRIVE_FIXED));
        ItemListAppend(app.driveList, KItmCreate('D', DRIVE_FIXED));
        app.currentPath = "D:\\";
        ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
        // The launch's boxes go to the window thread.
        WorkerBoxesStart();
        StartScanStandIn();
        AutomationStart();
    }

    void TearDown() override
    {
        // Sessions still running would write into the tree that is about to go.
        EXPECT_TRUE(WaitFor(NoChildProcesses)) << "a session did not end";
        AutomationStop();
        StopScanStandIn();
        AppState& app = App();
        WinDestroyWindow(app.frameWindow);
        Pump();
        for (ItemList** list : {&app.fileList, &app.driveList, &app.quickDirList, &app.commandHistory,
                                &app.tempFileList, &app.maskPatterns, &app.commandEntries, &app.associationList})
            ItemListFree(list);
        setenv("PATH", savedPath_.c_str(), 1);
        if (hadDisplay_)
            setenv("DISPLAY", display_.c_str(), 1);
    }

    // A scan thread that serves each request at once without reading anything: the lists are
    // the tests' own, and a chained command waits for the rescan of the one before.
    void StartScanStandIn()
    {
        scanStop_ = false;
        scanThread_ = std::thread([this] {
            AppState& app = App();
            while (!scanStop_) {
                if (DosWaitEventSem(app.scanGo, 50) != NO_ERROR)
                    continue;
                {
                    std::lock_guard<std::mutex> hold(scannedLock_);
                    scanned_.push_back(app.currentPath + app.fileMask);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                DosRequestMutexSem(app.scanMutex, SEM_INDEFINITE_WAIT);
                ULONG posts = 0;
                DosResetEventSem(app.scanGo, &posts);
                app.scanBusy = 0;
                DosReleaseMutexSem(app.scanMutex);
            }
        });
    }
    void StopScanStandIn()
    {
        scanStop_ = true;
        DosPostEventSem(App().scanGo);
        scanThread_.join();
    }

    static void WriteScript(const std::string& path, const std::string& body)
    {
        testsupport::WriteFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }

    // Sessions run the command processor directly, with no terminal.
    void WithoutDisplay()
    {
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && !hadDisplay_) {
            hadDisplay_ = true;
            display_ = display;
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    // Sessions start the recording "xterm".
    void WithRecordingTerminal()
    {
        setenv("DISPLAY", ":ostrel-test", 1);
        setenv("TERMINAL", (drives_.Root() + "/bin/xterm").c_str(), 1);
    }

    // Lets posted messages (the launch report) reach the client.
    static void Pump()
    {
        QCoreApplication::processEvents();
        QMSG message;
        while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(App().anchorBlock, &message);
    }

    // Waits (pumping messages) until the condition holds; false after five seconds.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i) {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // No process started by this one is left (running or waiting to be reaped): no entry of
    // /proc names this process as its parent.
    static bool NoChildProcesses()
    {
        DIR* processes = opendir("/proc");
        if (processes == nullptr)
            return true;
        const std::string self = std::to_string(getpid());
        bool none = true;
        while (dirent* process = readdir(processes)) {
            if (process->d_name[0] < '0' || process->d_name[0] > '9')
                continue;
            const std::string stat = testsupport::ReadFile(std::string("/proc/") + process->d_name + "/stat");
            // The command name in parentheses may hold anything: the fields follow the last ")".
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::size_t start = stat.find(' ', close + 2);  // after the state
            if (start == std::string::npos)
                continue;
            const std::string parent = stat.substr(start + 1, stat.find(' ', start + 1) - start - 1);
            none = none && parent != self;
        }
        closedir(processes);
        return none;
    }

    static ULONG TempFileCount()
    {
        ItemList* files = App().tempFileList;
        if (files == nullptr)
            return 0;
        ItemListLock(files);
        const ULONG count = ItemListCount(files);
        ItemListUnlock(files);
        return count;
    }

    // The name of the n-th command file launched (0 first), after waiting for its launch.
    std::string LaunchedFile(ULONG index = 0)
    {
        EXPECT_TRUE(WaitFor([index] { return TempFileCount() > index; })) << "no command file was launched";
        ItemList* files = App().tempFileList;
        if (files == nullptr)
            return {};
        ItemListLock(files);
        const Item* item = files->first;
        for (ULONG i = 0; item != nullptr && i < index; ++i)
            item = item->next;
        std::string name = item != nullptr ? ItemName(item) : "";
        ItemListUnlock(files);
        return name;
    }

    // The contents of a drive-form file of the test drives.
    std::string Contents(const std::string& drivePath) const
    {
        return testsupport::ReadFile(drives_.Host(drivePath[0], Relative(drivePath)));
    }
    static std::string Relative(const std::string& drivePath)
    {
        std::string relative = drivePath.substr(3);
        for (char& c : relative)
            c = c == '\\' ? '/' : c;
        return relative;
    }

    // What the recording terminal was started with, one argument a line; waits for it.
    std::string TerminalArguments()
    {
        const std::string path = drives_.Root() + "/terminal.txt";
        WaitFor([&] { return !testsupport::ReadFile(path).empty(); });
        return testsupport::ReadFile(path);
    }

    static void SetEntries(std::initializer_list<const char*> paths)
    {
        AppState& app = App();
        ItemListFree(&app.commandEntries);
        app.commandEntries = ItemListCreate();
        for (const char* path : paths)
            ItemListAppend(app.commandEntries, ItemCreate(path, 0));
    }

    testsupport::TempDrives drives_{"CD"};
    // What each scan found: the current directory followed by the mask.
    std::vector<std::string> Scanned()
    {
        std::lock_guard<std::mutex> hold(scannedLock_);
        return scanned_;
    }

    std::thread scanThread_;
    std::mutex scannedLock_;
    std::vector<std::string> scanned_;
    std::atomic<bool> scanStop_{false};
    std::string savedPath_;
    bool hadDisplay_ = false;
    std::string display_;
};
