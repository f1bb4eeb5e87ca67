// A command fixture for the file operations: entries made on drive D:, the listing read and
// marked by name, the delete job waited for while the window thread serves its dialog, and
// the message boxes the program showed. Header only, shared by the operations tests.
#pragma once

#include "app/startup.h"
#include "core/workerboxes.h"
#include "files/dirpath.h"
#include "files/scan.h"
#include "files/sort.h"
#include "operations/deletejob.h"
#include "tests/app/command_fixture.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

class OperationsTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        ASSERT_TRUE(SizePathBuffers());
        WorkerBoxesStart();
    }

    void TearDown() override
    {
        WaitForDeleteJob();
        CommandTest::TearDown();
    }

    std::string Host(const std::string& relative) const { return drives_.Host('D', relative); }
    bool Make(const std::string& relative, const std::string& contents = "x") const
    {
        return testsupport::WriteFile(Host(relative), contents);
    }
    bool MakeDir(const std::string& relative) const { return testsupport::MakeDirs(Host(relative)); }
    bool Exists(const std::string& relative) const
    {
        struct stat status;
        return ::lstat(Host(relative).c_str(), &status) == 0;
    }
    void MakeReadOnly(const std::string& relative) const { ::chmod(Host(relative).c_str(), 0444); }

    // Reads and sorts the directory (a path of D:) as the window shows it and marks the named entries
    // ("SUB\" for a directory) alone.
    void ListAndMark(const std::string& directory, std::initializer_list<const char*> names)
    {
        App().currentPath = directory;
        ASSERT_EQ(ReadDirectory(&App().fileList, directory, "*", App().searchAttributes), NO_ERROR);
        SortFileList(App().fileList);
        for (Item* item = App().fileList->first; item != nullptr; item = item->next)
            item->flags &= ~ITEM_MARKED;
        for (const char* name : names) {
            Item* entry = Entry(name);
            ASSERT_NE(entry, nullptr) << name;
            entry->flags |= ITEM_MARKED;
        }
    }

    // Serves the window thread's messages until the delete job has ended; true when it did.
    static bool WaitForDeleteJob()
    {
        for (int round = 0; round < 20000 && DeleteJobRunning(); ++round)
            Pump();
        Pump();
        return !DeleteJobRunning();
    }
    static void Pump()
    {
        QCoreApplication::processEvents();
        QMSG message;
        while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(App().anchorBlock, &message);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Runs the Delete command and waits for the job it started; the rescan the job's refresh
    // asked for is forgotten, so the next command of the test is not dropped.
    void Delete()
    {
        Run(IDM_DELETE);
        ASSERT_TRUE(WaitForDeleteJob());
        App().scanBusy = 0;
    }

    static std::vector<ShownWindow> Boxes()
    {
        std::vector<ShownWindow> boxes;
        for (const ShownWindow& shown : AutomationShown()) {
            if (shown.kind == ShownWindow::Kind::MessageBox)
                boxes.push_back(shown);
        }
        return boxes;
    }
    static bool DialogShown(ULONG id)
    {
        for (const ShownWindow& shown : AutomationShown()) {
            if (shown.kind == ShownWindow::Kind::Dialog && shown.id == id)
                return true;
        }
        return false;
    }
    // How many times the client was asked to refresh.
    static int Refreshes()
    {
        int count = 0;
        for (const LoggedMessage& record : MessageLog::all()) {
            if (record.msg == WM_COMMAND && SHORT1FROMMP(record.mp1) == IDM_REFRESH)
                ++count;
        }
        return count;
    }
};
