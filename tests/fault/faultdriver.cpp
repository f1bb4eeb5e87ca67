// The program the fault tests kill: the real main window of ostrel32 (offscreen) on the drives
// the environment maps (the test's temporary drives), running one command through the real
// dispatch with the automation hook answering its dialogs. It starts in D:\, or in the
// directory OSTREL_FAULT_START names. It writes "ready" on stdout just before the command
// starts, so the killer knows when the interesting part begins, and "done" when the command
// has ended.
//   faultdriver start                         the window starts and closes (the next start)
//   faultdriver delete NAME...                Delete of the named entries of D:\ ("SUB\" a directory)
//   faultdriver save-options old|new COUNT    Save Current Options COUNT times with one set of settings
//   faultdriver profile-writes PREFIX COUNT   COUNT profile writes of the keys PREFIX0, PREFIX1, ...
//   faultdriver copy|move DESTINATION NAME... the named entries of the listing copied or moved to a drive path
//   faultdriver sequence STEP -- STEP ...     several of the delete, copy and move steps one after the
//                                             other in this one window, each on the listing the one
//                                             before left (its refresh waited for); "ready" once before
//                                             the first, "done" after the last
#include "app/client.h"
#include "app/cmdline.h"
#include "resources/commandids.h"
#include "app/layout.h"
#include "app/startup.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "config/profile.h"
#include "items/fileitem.h"
#include "items/item.h"
#include "operations/deletejob.h"
#include "operations/destination.h"
#include "operations/transferjob.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/dialogids.h"

#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void Pump()
{
    QCoreApplication::processEvents();
    QMSG message;
    while (WinPeekMsg(App().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(App().anchorBlock, &message);
}

void Settle()
{
    for (int round = 0; round < 8; ++round)
        Pump();
}

bool StartWindow()
{
    // The directory the window starts in: D:\ unless OSTREL_FAULT_START names another.
    const char* start = std::getenv("OSTREL_FAULT_START");
    ApplyCommandLine({"ostrel32", start != nullptr ? start : "D:\\"});
    if (!SizePathBuffers() || !StartWindowSystem(ClientWindowProc) || !CreateSemaphores() || !CreateMainWindow())
        return false;
    WorkerBoxesStart();
    Settle();
    return App().fileList != nullptr;
}

// In a sequence the steps do not announce themselves: the sequence does, once.
bool inSequence = false;

void Say(const char* word)
{
    if (inSequence)
        return;
    std::printf("%s\n", word);
    std::fflush(stdout);
}

void Command(USHORT id)
{
    WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Marks the named entries of the listing alone; false when one is missing.
bool Mark(const std::vector<std::string>& names)
{
    size_t found = 0;
    for (Item* item = App().fileList->first; item != nullptr; item = item->next) {
        item->flags &= ~ITEM_MARKED;
        for (const std::string& name : names) {
            if (name == ItemPlainName(item)) {
                item->flags |= ITEM_MARKED;
                ++found;
            }
        }
    }
    return found == names.size();
}

int Delete(const std::vector<std::string>& names)
{
    App().promptDirectoryDelete = 0;
    if (!Mark(names)) {
        std::fprintf(stderr, "faultdriver: an entry to delete is not listed\n");
        return 1;
    }
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));
    Say("ready");
    Command(IDM_DELETE);
    while (DeleteJobRunning()) {
        Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Settle();
    Say("done");
    return 0;
}

// Two sets of settings that differ in every key Save Current Options writes.
void TakeSettings(bool fresh)
{
    AppState& app = App();
    const std::string tag = fresh ? "NEW" : "OLD";
    app.sortOrder = fresh ? 3 : 1;
    app.rememberDirectories = fresh ? 1 : 0;
    app.shortDisplay = fresh ? 1 : 0;
    app.hostCopyCommand = fresh ? "cp -a" : "cp";
    app.tempFilePrefix = "PRE" + tag;
    app.fontText = "10.Helv" + tag;
    app.fileMask = fresh ? "*.NEW" : "*";
    app.searchAttributes = fresh ? 0x37 : 0x31;
    app.dragDropDefault = fresh ? 0 : 1;
    for (ItemList** list : {&app.quickDirList, &app.commandHistory}) {
        if (*list == nullptr)
            *list = ItemListCreate();
        for (int i = 0; i < 40; ++i)
            ItemListAppend(*list, ItemCreate(("D:\\" + tag + "\\" + std::to_string(i)).c_str(), 0));
    }
}

int SaveOptions(bool fresh, int count)
{
    TakeSettings(fresh);
    Say("ready");
    for (int i = 0; i < count; ++i)
        Command(IDM_SAVE_OPTIONS);
    Say("done");
    return 0;
}

int ProfileWrites(const std::string& prefix, int count)
{
    Say("ready");
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        if (!WriteProfileValue(key.c_str(), "value of " + key)) {
            std::fprintf(stderr, "faultdriver: the write of %s failed\n", key.c_str());
            return 1;
        }
    }
    Say("done");
    return 0;
}

// Copy or Move of the named entries of D:\ to the destination typed in the chooser; existing
// targets are replaced without a question.
int Transfer(USHORT command, const std::string& destination, const std::vector<std::string>& names)
{
    App().replaceExisting = 1;
    if (!Mark(names)) {
        std::fprintf(stderr, "faultdriver: an entry to transfer is not listed\n");
        return 1;
    }
    AutomationQueueDialog(DialogScript(DLG_DESTINATION).setText(ID_DEST_ENTRY, destination).click(ID_DEST_OK));
    Say("ready");
    Command(command);
    while (TransferJobsAlive() != 0) {
        Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Settle();
    Say("done");
    return 0;
}

// The rescan the last job's refresh asked for, waited for, so the next step marks the listing
// the user would see.
void WaitForRescan()
{
    for (int round = 0; round < 50; ++round)
        Pump();
    while (ScanIsBusy()) {
        Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Settle();
}

int Step(const std::vector<std::string>& words)
{
    if (words.empty())
        return 2;
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (words[0] == "delete")
        return Delete(rest);
    if ((words[0] == "copy" || words[0] == "move") && rest.size() >= 2)
        return Transfer(words[0] == "copy" ? IDM_COPY : IDM_MOVE, rest[0],
                        std::vector<std::string>(rest.begin() + 1, rest.end()));
    std::fprintf(stderr, "faultdriver: unknown step %s\n", words[0].c_str());
    return 2;
}

int Sequence(const std::vector<std::string>& words)
{
    std::vector<std::vector<std::string>> steps(1);
    for (const std::string& word : words) {
        if (word == "--")
            steps.emplace_back();
        else
            steps.back().push_back(word);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    inSequence = true;
    int rc = 0;
    for (const std::vector<std::string>& step : steps) {
        rc = Step(step);
        if (rc != 0)
            break;
        WaitForRescan();
    }
    inSequence = false;
    Say("done");
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc < 2) {
        std::fprintf(stderr, "usage: faultdriver start|delete|save-options|profile-writes|copy|move ...\n");
        return 2;
    }
    QApplication application(argc, argv);
    // No dialog may wait for a person: the hook answers the scripted ones and dismisses the rest.
    AutomationStart();
    if (!StartWindow()) {
        std::fprintf(stderr, "faultdriver: the main window did not start\n");
        return 1;
    }
    const std::string mode = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);
    int rc = 2;
    if (mode == "start") {
        Say("ready");
        Say("done");
        rc = 0;
    } else if (mode == "delete") {
        rc = Delete(rest);
    } else if (mode == "save-options" && rest.size() == 2) {
        rc = SaveOptions(rest[0] == "new", std::atoi(rest[1].c_str()));
    } else if (mode == "profile-writes" && rest.size() == 2) {
        rc = ProfileWrites(rest[0], std::atoi(rest[1].c_str()));
    } else if (mode == "sequence") {
        rc = Sequence(rest);
    } else if ((mode == "copy" || mode == "move") && rest.size() >= 2) {
        rc = Transfer(mode == "copy" ? IDM_COPY : IDM_MOVE, rest[0],
                      std::vector<std::string>(rest.begin() + 1, rest.end()));
    } else {
        std::fprintf(stderr, "faultdriver: unknown mode %s\n", mode.c_str());
    }
    // The boxes the program showed, for the test to read: one line each, "box TITLE|TEXT".
    for (const ShownWindow& shown : AutomationShown()) {
        if (shown.kind == ShownWindow::Kind::MessageBox)
            std::printf("box %s|%s\n", shown.title.c_str(), shown.text.c_str());
    }
    std::fflush(stdout);
    AutomationStop();
    WinDestroyWindow(App().frameWindow);
    Settle();
    return rc;
}
