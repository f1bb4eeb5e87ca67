// The anchor block: starting and ending the window system for a thread.
// The window system is Qt's application object. A host program that made its own
// QApplication (the tests do) keeps it; otherwise the first WinInitialize makes one and
// the last WinTerminate of that thread ends it. The key-state filter and the desktop's
// session end (WM_SAVEAPPLICATION) are hooked here once.
// Serves: WinInitialize, WinTerminate.
#include "platform/dos/volumewait.h"
#include "platform/pm/appstart.h"
#include "platform/pm/core.h"
#include "platform/pm/switchlist.h"

#include <QApplication>
#include <QSessionManager>

#include <atomic>

namespace pm {
namespace {

QApplication* ownApplication = nullptr;  // the application we made, null when the host made it
int ownArgc = 1;
char ownName[] = "ostrel";
char* ownArgv[] = {ownName, nullptr};
std::atomic<HAB> nextAnchor{1};
thread_local HAB threadAnchor = 0;
thread_local int threadInitCount = 0;

void hookSessionEnd()
{
    static bool hooked = false;
    if (hooked) {
        return;
    }
    hooked = true;
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { NotifySaveApplication(); },
        Qt::DirectConnection);
}

}  // namespace

bool EnsureWindowSystem()
{
    if (QCoreApplication::instance() == nullptr) {
        if (ownApplication != nullptr) {
            return false;
        }
        PrepareApplicationStart();
        ownApplication = new QApplication(ownArgc, ownArgv);
        FinishApplicationStart();
        InstallStartStyle();
    }
    if (!OnWindowThread()) {
        return false;
    }
    InstallKeyStateFilter();
    hookSessionEnd();
    dos::SetImpatientThread();
    return true;
}

void NotifySaveApplication()
{
    for (const WindowPtr& window : AllWindows()) {
        if (window->kind == WindowKind::Frame) {
            Deliver(window->hwnd, WM_SAVEAPPLICATION, 0, 0);
        }
    }
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------------------------------
// WinInitialize: an anchor block for the calling thread. Threads other than the window
// thread may initialise to post and send; they own no windows.
HAB WinInitialize(ULONG)
{
    if (threadAnchor == 0) {
        threadAnchor = nextAnchor++;
    }
    if (QCoreApplication::instance() == nullptr || OnWindowThread()) {
        EnsureWindowSystem();
    }
    WatchSessions();
    ++threadInitCount;
    return threadAnchor;
}

BOOL WinTerminate(HAB hab)
{
    if (hab == 0 || hab != threadAnchor || threadInitCount == 0) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    if (--threadInitCount == 0) {
        threadAnchor = 0;
        if (ownApplication != nullptr && OnWindowThread()) {
            delete ownApplication;
            ownApplication = nullptr;
        }
    }
    return TRUE;
}
