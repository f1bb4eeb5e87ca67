// Test entry for programs that link the window system: the QApplication must exist before
// any widget, and the offscreen platform is the default so tests need no display. After
// every test the window system is put back as a new process finds it (reset_after_test.h):
// the windows a test left are destroyed, their messages dropped, the peer listener (bound in
// the runtime directory of the test that started it) closed, keys and buttons let go, the
// automation hook and the message log emptied, the shell's cascade of new windows started
// again.
#include "platform/pm/core.h"
#include "platform/pm/peers.h"
#include "platform/pmautomate.h"
#include "platform/pmwin.h"
#include "tests/support/message_log.h"
#include "tests/support/reset_after_test.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void Settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

void DestroyLeftWindows()
{
    if (WinQueryCapture(HWND_DESKTOP) != 0)
        WinSetCapture(HWND_DESKTOP, 0);
    for (const pm::WindowPtr& window : pm::AllWindows()) {
        if (window->parent == HWND_DESKTOP && window->kind != pm::WindowKind::Desktop && pm::FindWindow(window->hwnd))
            WinDestroyWindow(window->hwnd);
    }
    Settle();
    const HAB hab = WinInitialize(0);
    QMSG left;
    while (WinPeekMsg(hab, &left, 0, 0, 0, PM_REMOVE)) {
    }
    WinTerminate(hab);
}

void ResetWindowSystem()
{
    DestroyLeftWindows();
    pm::StopPeerListener();
    pm::ResetKeyState();
    pm::ResetShellCascade();
    // A start empties the queue and the record of what was shown; the stop turns it off.
    AutomationStart();
    AutomationStop();
    MessageLog::clear();
    MessageLog::react() = nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testsupport::AddResetAfterEachTest(testsupport::ResetLayer::WindowSystem, ResetWindowSystem);
    testsupport::InstallResetAfterEachTest();
    return RUN_ALL_TESTS();
}
