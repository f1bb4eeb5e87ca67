// Tracked key state: a key held while another is typed.
#include "tests/support/pm_frame_fixture.h"

#include <QKeyEvent>

namespace {

using KeyStateTest = PmFrameTest;

TEST_F(KeyStateTest, CtrlHeldWhileALetterIsTyped)
{
    createFrame();
    MessageLog::clear();
    const auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(type, key, modifiers, text);
        QCoreApplication::sendEvent(clientWidget(), &event);
    };
    // As X11 reports them: a modifier's own events carry the state before them.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, "");
    send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01");
    send(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "\x01");
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, "");
    const auto seen = MessageLog::of(client_, {WM_CHAR});
    // Ctrl itself gives messages too, so the four events make four.
    ASSERT_EQ(seen.size(), 4u);
    struct Expect {
        const char* name;
        USHORT virtualKey;
        bool ctrlDown;
    } const expected[] = {
        {"Ctrl down", VK_CTRL, true},
        {"A down", 0, true},
        {"A up", 0, true},
        {"Ctrl up", VK_CTRL, false},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(SHORT2FROMMP(seen[i].mp2), expected[i].virtualKey) << expected[i].name;
        // The modifiers in the events would give the wrong answer at both ends: Ctrl's press comes
        // without ControlModifier and its release with it. The state must therefore follow the key
        // that went down or up, giving down, down, down, up.
        EXPECT_EQ((seen[i].ctrlState & 0x8000) != 0, expected[i].ctrlDown) << expected[i].name;
    }
    // Typing A in between cancels the lone key flag that a press and release of Ctrl by itself
    // could carry.
    EXPECT_FALSE(SHORT1FROMMP(seen[3].mp1) & KC_LONEKEY) << "Ctrl was not pressed alone";
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
}

}  // namespace
