// A test fixture with one main frame of the test class "TestClient" whose procedure records
// every message (message_log.h). The hooks of the other window modules are cleared for the
// test and put back after it, so the window core is tested alone. Header only, as
// message_log.h explains.
#pragma once

#include "platform/pm/window.h"
#include "platform/pmwin.h"
#include "tests/support/message_log.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

class PmFrameTest : public ::testing::Test {
protected:
    static constexpr ULONG kMainFlags = 0xC47F;  // the main window's frame-creation flags

    void SetUp() override
    {
        savedHooks_ = pm::PmHooks();
        pm::PmHooks() = pm::Hooks{};
        MessageLog::clear();
        MessageLog::react() = nullptr;
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_TRUE(WinRegisterClass(hab_, "TestClient", RecordingProcedure, CS_SIZEREDRAW, 8));
    }

    void TearDown() override
    {
        if (frame_ != 0) {
            WinDestroyWindow(frame_);
        }
        QCoreApplication::processEvents();
        MessageLog::react() = nullptr;
        pm::PmHooks() = savedHooks_;
        // Leave nothing queued for the next test.
        QMSG left;
        while (WinPeekMsg(hab_, &left, 0, 0, 0, PM_REMOVE)) {
        }
    }

    void createFrame(ULONG flags = kMainFlags, ULONG style = WS_VISIBLE)
    {
        ULONG createFlags = flags;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, style, &createFlags, "TestClient", "", 0, 0, 280, &client_);
        ASSERT_NE(frame_, 0u);
        ASSERT_NE(client_, 0u);
    }

    QWidget* clientWidget() const { return pm::FindWindow(client_)->widget; }

    // Lets Qt deliver what is pending (paints, posted messages), a bounded number of rounds.
    static void settle()
    {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0;
    HWND client_ = 0;

private:
    pm::Hooks savedHooks_;
};
