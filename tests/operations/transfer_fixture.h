// A fixture for the copy/move tests: the command fixture's frame on temporary drives C:, D:
// and E: (E: maps the same host directory as D:, a second letter for one directory), the
// drive row filled, a help library on C:, and helpers that run Copy or Move through the real
// command, the destination chooser and the progress dialog and wait for the job to end.
// Header only, shared by the tests of operations/.
#pragma once

#include "resources/commandids.h"
#include "resources/messages.h"
#include "items/drives.h"
#include "operations/destination.h"
#include "operations/progressdialog.h"
#include "operations/transfer.h"
#include "operations/transferjob.h"
#include "operations/transferthread.h"
#include "platform/dos/dosint.h"
#include "tests/app/command_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

class TransferTest : public CommandTest {
public:
    // The command as the menu sends it, for the watchers of a running job.
    bool RunCommand(USHORT id) { return Run(id); }

protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // E: is D:'s host directory under a second letter.
        const std::string map =
            "C=" + drives_.DriveRoot('C') + ",D=" + drives_.DriveRoot('D') + ",E=" + drives_.DriveRoot('D');
        setenv("OSTREL_DRIVES", map.c_str(), 1);
        dos::ReloadDriveMap();
        ASSERT_TRUE(testsupport::WriteFile(drives_.Host('C', "OSTREL32.HLP"),
                                           ":panel id=3000 title=\"Choose Destination\"\nHelp.\n"));
        // The environment shows host paths on their drives (HELP is a list of them).
        setenv("HELP", drives_.DriveRoot('C').c_str(), 1);
        DriveListRefresh(&App().driveList);
        TransferSetProgressInterval(0);
        ProgressDialogSetWatcher(nullptr);
    }

    void TearDown() override
    {
        WaitForJobs();
        ProgressDialogSetWatcher(nullptr);
        TransferSetProgressInterval(100);
        ItemListFree(&App().driveList);
        CommandTest::TearDown();
    }

    // Lets the window thread serve the worker until every job has ended.
    static void WaitForJobs()
    {
        for (int round = 0; round < 4000 && TransferJobsAlive() != 0; ++round) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
        ASSERT_EQ(TransferJobsAlive(), 0u) << "a transfer did not end";
    }

    // The listing of a directory of D:, with exactly the named entries marked.
    void MarkIn(const std::string& directory, const std::vector<std::string>& names)
    {
        App().currentPath = directory;
        ReadListing(directory);
        for (Item* item = App().fileList->first; item != nullptr; item = item->next)
            item->flags &= USHORT(~ITEM_MARKED);
        for (const std::string& name : names) {
            Item* entry = Entry(name.c_str());
            ASSERT_NE(entry, nullptr) << name;
            entry->flags |= ITEM_MARKED;
        }
    }

    // Copy (288) or Move (287) of the marked entries to the destination typed in the chooser;
    // the boxes the job shows get the answers given, in order. Waits for the job's end.
    void Transfer(USHORT command, const std::string& destination, const std::vector<ULONG>& answers = {})
    {
        AutomationQueueDialog(DialogScript(DLG_DESTINATION).setText(ID_DEST_ENTRY, destination).click(ID_DEST_OK));
        for (ULONG answer : answers)
            AutomationQueueMessageBox(answer);
        MessageLog::clear();
        Run(command);
        WaitForJobs();
        // No scan thread runs here: the rescan a Refresh asked for would hold back the
        // next command for ever.
        App().scanBusy = 0;
    }

    // The message boxes shown, in order.
    static std::vector<ShownWindow> Boxes()
    {
        std::vector<ShownWindow> boxes;
        for (const ShownWindow& shown : AutomationShown()) {
            if (shown.kind == ShownWindow::Kind::MessageBox)
                boxes.push_back(shown);
        }
        return boxes;
    }

    // How many Refresh commands reached the main window.
    static int Refreshes()
    {
        int count = 0;
        for (const LoggedMessage& record : MessageLog::all())
            count += record.msg == WM_COMMAND && SHORT1FROMMP(record.mp1) == IDM_REFRESH;
        return count;
    }

    std::string D(const std::string& relative) const { return drives_.Host('D', relative); }
    std::string C(const std::string& relative) const { return drives_.Host('C', relative); }

    static bool Exists(const std::string& host)
    {
        struct stat status;
        return ::lstat(host.c_str(), &status) == 0;
    }
    static bool IsLink(const std::string& host)
    {
        struct stat status;
        return ::lstat(host.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }
    // Whether a directory holds a temporary entry of a copy.
    static bool HoldsTemporary(const std::string& host);
};

inline bool TransferTest::HoldsTemporary(const std::string& host)
{
    DIR* directory = ::opendir(host.c_str());
    if (directory == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(directory))
        found = found || std::string(entry->d_name).rfind(".ostrel-", 0) == 0;
    ::closedir(directory);
    return found;
}
