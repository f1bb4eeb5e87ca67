// Keyboard and mouse input as the client procedure sees it: WM_CHAR flags, characters and
// virtual keys, key-up messages, autorepeat, F1 as WM_HELP, the accelerator hook, and mouse
// coordinates with the origin at the lower left.
#include "tests/support/pm_frame_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The other flag bits stay in the comparison, so an unexpected flag fails a test just like a
// missing one.
constexpr USHORT kFlagsSeen = 0xFFFF & ~KC_SCANCODE;  // synthetic events carry no scan code

// Qt events are handed straight to the client's widget, and the tests then read what reached the
// client procedure from MessageLog, filtered by window and message.
class InputTest : public PmFrameTest {
protected:
    void SetUp() override
    {
        PmFrameTest::SetUp();
        createFrame();
        // A fixed size makes the client large enough for the points used by the mouse tests.
        ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 10, 10, 400, 300, SWP_MOVE | SWP_SIZE));
        // Creating and sizing the frame sends messages of its own, which must not count in the
        // tests.
        MessageLog::clear();
    }
    // sendEvent returns after the event has been handled, so WM_CHAR is in the log at once.
    // Messages that are posted arrive only after settle().
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
             bool autoRepeat = false)
    {
        QKeyEvent event(type, qtKey, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(clientWidget(), &event);
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        // Qt reports the buttons held after the event, so the button being released is no longer
        // among them. For a plain move the button is NoButton and the set is empty.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), clientWidget()->mapToGlobal(QPointF(at)), button, held, modifiers);
        QCoreApplication::sendEvent(clientWidget(), &event);
    }
    std::vector<LoggedMessage> chars() const { return MessageLog::of(client_, {WM_CHAR}); }
};

TEST_F(InputTest, KeysBecomeCharMessages)
{
    // The text Qt supplies is not simply copied. Ctrl+C comes with the text \x03 but must give the
    // character 'c', and Delete comes with \x7f but must give no character and no KC_CHAR. The two
    // enter keys share character 13 and differ in the virtual key.
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        QString text;
        USHORT flags;
        USHORT character;
        USHORT virtualKey;
    } const cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", KC_CHAR, 'a', 0},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", KC_CHAR | KC_SHIFT, 'A', 0},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", KC_CHAR | KC_CTRL, 'c', 0},
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, "1", KC_CHAR | KC_CTRL, '1', 0},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE},
        {"enter", Qt::Key_Return, Qt::NoModifier, "\r", KC_CHAR | KC_VIRTUALKEY, 13, VK_NEWLINE},
        {"keypad enter", Qt::Key_Enter, Qt::NoModifier, "\r", KC_CHAR | KC_VIRTUALKEY, 13, VK_ENTER},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", KC_CHAR | KC_VIRTUALKEY, 27, VK_ESC},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", KC_CHAR | KC_VIRTUALKEY, 9, VK_TAB},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", KC_CHAR | KC_VIRTUALKEY, 8, VK_BACKSPACE},
        {"left", Qt::Key_Left, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_LEFT},
        {"shift+down", Qt::Key_Down, Qt::ShiftModifier, "", KC_VIRTUALKEY | KC_SHIFT, 0, VK_DOWN},
        {"page up", Qt::Key_PageUp, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_PAGEUP},
        {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", KC_VIRTUALKEY, 0, VK_DELETE},
        {"ctrl+insert", Qt::Key_Insert, Qt::ControlModifier, "", KC_VIRTUALKEY | KC_CTRL, 0, VK_INSERT},
        {"F3", Qt::Key_F3, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_F3},
        {"F12", Qt::Key_F12, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_F12},
    };
    for (const Case& c : cases) {
        MessageLog::clear();
        key(QEvent::KeyPress, c.qtKey, c.modifiers, c.text);
        key(QEvent::KeyRelease, c.qtKey, c.modifiers, c.text);
        const auto seen = chars();
        // One message for the press and one for the release; the checks below index both, so the
        // test stops here if one is missing.
        ASSERT_EQ(seen.size(), 2u) << c.name;
        EXPECT_EQ(SHORT1FROMMP(seen[0].mp1) & kFlagsSeen, c.flags) << c.name;
        // The repeat count is the byte above the 16 flag bits; the mask leaves out the byte above
        // it.
        EXPECT_EQ((seen[0].mp1 >> 16) & 0xFF, 1u) << c.name << ": repeat count";
        // The second parameter holds the character in its low half and the virtual key in its high
        // half, with 0 for whichever does not apply.
        EXPECT_EQ(SHORT1FROMMP(seen[0].mp2), c.character) << c.name;
        EXPECT_EQ(SHORT2FROMMP(seen[0].mp2), c.virtualKey) << c.name;
        // The release keeps the flags of the press, so the letter a goes from KC_CHAR to KC_CHAR |
        // KC_KEYUP.
        EXPECT_EQ(SHORT1FROMMP(seen[1].mp1) & kFlagsSeen, c.flags | KC_KEYUP) << c.name << ": key-up";
        EXPECT_EQ(seen[1].mp2, seen[0].mp2) << c.name << ": key-up names the same key";
    }
}

// Qt can report a held key as pairs of release and press, both marked as autorepeat. The marked
// releases must be swallowed, or the program would see the key go up while it is still held: six
// events become four messages.
TEST_F(InputTest, AutorepeatGivesRepeatedDownsAndOneUp)
{
    key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    const auto seen = chars();
    const USHORT down = KC_CHAR | KC_VIRTUALKEY;
    // The first press has no KC_PREVDOWN because the key was up before it; the two repeats have
    // it.
    const USHORT expected[] = {down, down | KC_PREVDOWN, down | KC_PREVDOWN, down | KC_KEYUP};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(SHORT1FROMMP(seen[i].mp1) & kFlagsSeen, expected[i]) << "message " << i;
    }
    // The three downs are checked, each with the key state as it was logged with the message. Bit
    // 0x8000 means that the key is down.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(seen[i].spaceState & 0x8000) << "Space stays down through the repeats, message " << i;
    }
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SPACE) & 0x8000, 0);
}

TEST_F(InputTest, F1PostsHelpThatGoesUpToTheFrame)
{
    HWND helpFor = 0;
    // Stands in for the help manager: it notes which window the request arrived at and says that
    // it was handled.
    pm::PmHooks().helpRequested = [&](HWND hwnd, MPARAM, MPARAM) {
        helpFor = hwnd;
        return true;
    };
    key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, "");
    EXPECT_TRUE(chars().empty()) << "the help key is no character";
    // WM_HELP is posted, not sent, so it is delivered only when the queue is worked off.
    settle();
    EXPECT_EQ(MessageLog::of(client_, {WM_HELP}).size(), 1u);
    // The client got the message first, and its default handling passed it up, so the hook is
    // called with the frame and not the client.
    EXPECT_EQ(helpFor, frame_);
}

TEST_F(InputTest, AcceleratorTurnsKeyIntoCommandBeforeWmChar)
{
    // Set directly, so no accelerator resource is needed; the hook below knows the same number.
    pm::FindWindow(frame_)->accelTable = 280;
    pm::PmHooks().translateAccelerator = [](HACCEL table, HWND frame, MPARAM mp1, MPARAM mp2) {
        // The hook sees the parameters already in WM_CHAR form, which is why it compares with 'c'
        // and not with \x03.
        if (table == 280 && (SHORT1FROMMP(mp1) & KC_CTRL) && SHORT1FROMMP(mp2) == 'c') {
            return WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(288), MPFROM2SHORT(3, FALSE)) == TRUE;
        }
        // False means that the table has no entry, and the key goes on to the client as WM_CHAR.
        return false;
    };
    key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
    key(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    settle();
    const auto seen = chars();
    ASSERT_EQ(seen.size(), 1u) << "only the key the table does not know";
    EXPECT_EQ(SHORT1FROMMP(seen[0].mp2), 'd');
    // The command was posted to the frame, so finding it at the client shows that the frame passes
    // it on.
    const auto commands = MessageLog::of(client_, {WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), 288);
}

TEST_F(InputTest, MouseMessagesCountFromTheLowerLeft)
{
    // Qt counts y down from the top and the messages count up from the bottom, so the expected y
    // is height - 1 - y. A point at Qt y 30 gives height - 31, and the bottom row, height - 1,
    // gives 0.
    const int height = clientWidget()->height();
    struct Case {
        const char* name;
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint at;  // Qt coordinates
        ULONG msg;
        SHORT x;
        SHORT y;
    } const cases[] = {
        {"button 1 down at top",
         QEvent::MouseButtonPress,
         Qt::LeftButton,
         {10, 0},
         WM_BUTTON1DOWN,
         10,
         static_cast<SHORT>(height - 1)},
        {"button 1 up at bottom", QEvent::MouseButtonRelease, Qt::LeftButton, {10, height - 1}, WM_BUTTON1UP, 10, 0},
        {"button 1 double",
         QEvent::MouseButtonDblClick,
         Qt::LeftButton,
         {3, 4},
         WM_BUTTON1DBLCLK,
         3,
         static_cast<SHORT>(height - 5)},
        {"button 2 down",
         QEvent::MouseButtonPress,
         Qt::RightButton,
         {7, 8},
         WM_BUTTON2DOWN,
         7,
         static_cast<SHORT>(height - 9)},
        {"button 2 up",
         QEvent::MouseButtonRelease,
         Qt::RightButton,
         {7, 8},
         WM_BUTTON2UP,
         7,
         static_cast<SHORT>(height - 9)},
        {"button 2 double",
         QEvent::MouseButtonDblClick,
         Qt::RightButton,
         {7, 8},
         WM_BUTTON2DBLCLK,
         7,
         static_cast<SHORT>(height - 9)},
        {"move", QEvent::MouseMove, Qt::NoButton, {20, 30}, WM_MOUSEMOVE, 20, static_cast<SHORT>(height - 31)},
    };
    for (const Case& c : cases) {
        MessageLog::clear();
        // Ctrl is held in each case so that the key flags have something to show.
        mouse(c.type, c.button, c.at, Qt::ControlModifier);
        const auto seen = MessageLog::of(client_, {c.msg});
        ASSERT_EQ(seen.size(), 1u) << c.name;
        // Coordinates are signed 16-bit values packed in halves of the parameter, so they are cast
        // back before the comparison.
        EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(seen[0].mp1)), c.x) << c.name;
        EXPECT_EQ(static_cast<SHORT>(SHORT2FROMMP(seen[0].mp1)), c.y) << c.name;
        EXPECT_EQ(SHORT2FROMMP(seen[0].mp2), KC_CTRL) << c.name << ": key flags in the high half";
    }
}

TEST_F(InputTest, ButtonStateIsDownDuringButtonDown)
{
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    const auto down = MessageLog::of(client_, {WM_BUTTON1DOWN});
    const auto up = MessageLog::of(client_, {WM_BUTTON1UP});
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    // The state was logged as each message arrived: already down during the down message, and
    // already up during the up message.
    EXPECT_TRUE(down[0].button1State & 0x8000);
    EXPECT_FALSE(up[0].button1State & 0x8000);
}

}  // namespace
