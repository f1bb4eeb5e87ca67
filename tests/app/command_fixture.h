// A main frame built from the program's own resources (menu bar, accelerators) whose test
// client hands WM_COMMAND to the real command dispatch, and WM_CLOSE and the clean-up message
// to the real close and clean-up, on temporary drives C: and D:, with a fresh application state and semaphores per
// test. The client logs what it received (tests/support/message_log.h), so tests can check what a command sent.
// Header only, shared by the tests of the command modules.
#pragma once

#include "app/cleanup.h"
#include "app/commands.h"
#include "resources/messages.h"
#include "core/state.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"
#include "tests/support/message_log.h"
#include "tests/support/tempdrives.h"
#include "tests/support/program_reset.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

inline MRESULT CommandTestClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    RecordMessage(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_COMMAND: return ClientCommand(hwnd, mp1, mp2);
    case UM_TEMPFILE_CLEANUP: return CleanUpTempFiles(hwnd, mp1);
    case WM_CLOSE: return CloseMainWindow(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        ASSERT_TRUE(WinRegisterResources(OstrelResources()));
        FileItemRegisterKind();
        testsupport::FreshProgramState();
        AppState& app = App();
        app.anchorBlock = WinInitialize(0);
        app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.scanGo, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateEventSem(nullptr, &app.sizeWindowClosed, 0, FALSE), NO_ERROR);
        ASSERT_EQ(DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE), NO_ERROR);
        ASSERT_TRUE(WinRegisterClass(app.anchorBlock, "CommandTestClient", CommandTestClient, CS_SIZEREDRAW, 0));
        ULONG flags = 0xC47F;
        app.frameWindow =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "CommandTestClient", "", 0, 0, 280, &app.clientWindow);
        ASSERT_NE(app.frameWindow, 0u);
        ASSERT_NE(app.clientWindow, 0u);
        app.currentPath = "D:\\";
        MessageLog::clear();
        AutomationStart();
    }

    void TearDown() override
    {
        AutomationStop();
        AppState& app = App();
        if (app.sizeInfoDialog != 0)
            WinDestroyWindow(app.sizeInfoDialog);
        WinDestroyWindow(app.frameWindow);
        QCoreApplication::processEvents();
        QMSG left;
        while (WinPeekMsg(app.anchorBlock, &left, 0, 0, 0, PM_REMOVE)) {
        }
        for (ItemList** list :
             {&app.fileList, &app.quickDirList, &app.commandHistory, &app.tempFileList, &app.maskPatterns})
            ItemListFree(list);
    }

    // Sends the command as the menu would and forgets the rescan it asked for, so that the
    // next command of the test is not dropped; answers whether a rescan was asked for.
    bool Run(USHORT id)
    {
        AppState& app = App();
        WinSendMsg(app.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        const bool rescan = app.scanBusy != 0;
        app.scanBusy = 0;
        return rescan;
    }

    // The listing of a directory of drive D: as the scan reads it (first entry with cursor
    // and mark), into fileList.
    void ReadListing(const std::string& path) { ASSERT_EQ(ReadDirectory(&App().fileList, path, "*", 0x31), NO_ERROR); }

    static Item* Entry(const char* plainName)
    {
        for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
            if (std::string(ItemPlainName(item)) == plainName)
                return item;
        }
        return nullptr;
    }

    // Whether WM_QUIT waits in the queue (removed when it does).
    static bool QuitPosted()
    {
        QMSG message;
        bool quit = false;
        while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
            quit = quit || message.msg == WM_QUIT;
        return quit;
    }

    testsupport::TempDrives drives_{"CD"};
};
