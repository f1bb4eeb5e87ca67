// One copy or move by the real transfer engine, timed: the worker, its progress dialog
// (offscreen) and the window thread's message loop, as a drop of one directory starts it
// (StartListTransfer). Write verification is on, as for every job, so the time includes
// making the copies durable. Used by bench/copy-vs-cp.sh beside cp -r and mv.
//   build/bench/transfer_bench copy|move SOURCE_DIRECTORY TARGET_DIRECTORY
// prints the seconds the job took. Both are host directories; the source directory itself
// is transferred into the target directory.
#include "core/state.h"
#include "files/countfiles.h"
#include "items/fileitem.h"
#include "operations/transfer.h"
#include "operations/transferjob.h"
#include "platform/doscalls.h"
#include "platform/pmres.h"
#include "platform/pmwin.h"
#include "resources/resourceset.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

MRESULT BenchClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: transfer_bench copy|move SOURCE_DIRECTORY TARGET_DIRECTORY\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    std::string source = argv[2];
    while (source.size() > 1 && source.back() == '/')
        source.pop_back();
    const std::string map = "S=" + Parent(source) + ",T=" + std::string(argv[3]);
    setenv("OSTREL_DRIVES", map.c_str(), 1);
    setenv("OSTREL_NO_DEFAULT_PATH", "1", 1);

    WinRegisterResources(OstrelResources());
    FileItemRegisterKind();
    AppState& app = App();
    app.anchorBlock = WinInitialize(0);
    app.messageQueue = WinCreateMsgQueue(app.anchorBlock, 0);
    WinRegisterClass(app.anchorBlock, "TransferBench", BenchClient, 0, 0);
    ULONG flags = 0;
    app.frameWindow = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TransferBench", "", 0, 0, 0, &app.clientWindow);
    app.currentPath = "T:\\";
    app.copyChoice = std::string(argv[1]) == "move" ? 0 : 1;

    const auto start = std::chrono::steady_clock::now();
    StartListTransfer("S:\\" + Name(source) + "\\", 0, 0);
    QMSG message;
    while (TransferJobsAlive() != 0 && WinGetMsg(app.anchorBlock, &message, 0, 0, 0))
        WinDispatchMsg(app.anchorBlock, &message);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return 0;
}
