// The Delete command on one directory tree, timed from the command to the refresh the job
// asks for at its end: the real dispatch, the Confirm Delete dialog (answered Yes through the
// automation hook), the worker with its Deleting Files dialog and the window thread's message
// loop. One run deletes the tree, so it is a plain program rather than a repeated benchmark;
// bench/delete-vs-rm.sh runs it beside rm -rf and rm.
//   delete_bench HOST_DIRECTORY NAME     (deletes HOST_DIRECTORY/NAME, prints milliseconds)
//   delete_bench HOST_DIRECTORY --all    (marks every entry of HOST_DIRECTORY and deletes them)
#include "resources/commandids.h"
#include "app/commands.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "files/dirpath.h"
#include "files/scan.h"
#include "files/sort.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmautomate.h"
#include "platform/pmdlg.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The client hands commands to the real dispatch and ends the loop at the job's refresh.
MRESULT BenchClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == IDM_REFRESH) {
        WinPostMsg(0, WM_QUIT, 0, 0);
        return 0;
    }
    if (msg == WM_COMMAND)
        return ClientCommand(hwnd, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: delete_bench HOST_DIRECTORY NAME|--all\n");
        return 2;
    }
    setenv("OSTREL_DRIVES", (std::string("C=") + argv[1] + ",D=" + argv[1]).c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    FileItemRegisterKind();
    AppState& app = App();
    app.anchorBlock = WinInitialize(0);
    app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
    if (!WinRegisterResources(OstrelResources()) || DosCreateMutexSem(nullptr, &app.scanMutex, 0, FALSE) != NO_ERROR ||
        DosCreateEventSem(nullptr, &app.scanGo, 0, FALSE) != NO_ERROR ||
        !WinRegisterClass(app.anchorBlock, "DeleteBench", BenchClient, 0, 0))
        return 1;
    ULONG flags = 0xC47F;
    app.frameWindow = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DeleteBench", "", 0, 0, 280, &app.clientWindow);
    WorkerBoxesStart();
    app.promptDirectoryDelete = 0;
    app.currentPath = "D:\\";
    if (ReadDirectory(&app.fileList, "D:\\", "*", app.searchAttributes) != NO_ERROR)
        return 1;
    // With --all every entry is marked, as Ctrl+A marks them; the parent entry never is.
    const bool all = std::string(argv[2]) == "--all";
    const std::string wanted = std::string(argv[2]) + "\\";
    bool found = false;
    for (Item* item = app.fileList->first; item != nullptr; item = item->next) {
        const std::string name = ItemPlainName(item);
        const bool match = all ? name != "..\\" && item->tag != TAG_EMPTY : wanted == name;
        item->flags = match ? ITEM_MARKED : 0;
        found = found || match;
    }
    if (!found) {
        if (all)
            std::fprintf(stderr, "nothing to delete in %s\n", argv[1]);
        else
            std::fprintf(stderr, "no directory %s in %s\n", argv[2], argv[1]);
        return 1;
    }
    AutomationStart();
    AutomationQueueDialog(DialogScript(DLG_CONFIRM_DELETE).click(ID_CONFIRM_YES));

    const auto start = std::chrono::steady_clock::now();
    WinPostMsg(app.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_DELETE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    QMSG message;
    while (WinGetMsg(app.anchorBlock, &message, 0, 0, 0))
        WinDispatchMsg(app.anchorBlock, &message);
    const auto end = std::chrono::steady_clock::now();
    AutomationStop();
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
