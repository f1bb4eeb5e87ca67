// The main window's menu bar and accelerator table built from resource 280 on a real frame:
// attributes searched through pull-downs, items added and deleted at run time, a pull-down
// from the empty template, commands from menu items, and keys that become commands.
#include "tests/pm/dlgtest.h"

#include "platform/pm/window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

// At file scope because ClientProc has no access to the fixture; SetUp clears it for each test.
std::vector<Seen> clientSaw;

// Commands stop here, while characters are noted and still get default handling. Recording both
// lets a test see whether a key became a command, stayed a key, or did neither.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND || msg == WM_CHAR)
        clientSaw.push_back({msg, mp1, mp2});
    if (msg == WM_COMMAND)
        return 0;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Each test gets a fresh frame with its menu, so changes to items in one test do not reach the
// next.
class Menus : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        clientSaw.clear();
        ASSERT_TRUE(WinRegisterClass(hab_, "MenuTestClient", ClientProc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU | FCF_ACCELTABLE;
        // FCF_MENU and FCF_ACCELTABLE make the frame load both resources under the id passed here,
        // 280.
        frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MenuTestClient", "Menus", 0, 0, 280, &client_);
        ASSERT_NE(frame_, 0u);
        menu_ = WinWindowFromID(frame_, FID_MENU);
        ASSERT_NE(menu_, 0u);
    }
    void TearDown() override
    {
        if (frame_ != 0)
            WinDestroyWindow(frame_);
        DialogFixture::TearDown();
    }
    // Handles what is queued, as the program's loop would.
    void drain()
    {
        QApplication::processEvents();
        QMSG message;
        while (WinPeekMsg(hab_, &message, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &message);
    }
    LONG send(HWND menu, ULONG msg, MPARAM mp1, MPARAM mp2 = 0)
    {
        // The result goes through a signed type of pointer size, so a negative answer keeps its
        // sign as a LONG.
        return static_cast<LONG>(static_cast<std::intptr_t>(WinSendMsg(menu, msg, mp1, mp2)));
    }
    HWND pullDown(USHORT id)
    {
        MENUITEM item;
        // TRUE in the high half extends the search into pull-downs. EXPECT is used because ASSERT
        // cannot leave a function that returns a value.
        EXPECT_TRUE(WinSendMsg(menu_, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)));
        return item.hwndSubMenu;
    }
    void choose(HWND pull, USHORT position)
    {
        auto* widget = qobject_cast<QMenu*>(pm::FindWindow(pull)->widget.data());
        ASSERT_NE(widget, nullptr);
        // The item's position is used as the index of the QMenu's action, so the two must stay in
        // step. The command is handled in drain(), and is in clientSaw on return.
        widget->actions().at(position)->trigger();
        drain();
    }
    // Sends a press without its release, so a key that stays a key gives exactly one WM_CHAR.
    void key(int qtKey, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(pm::FindWindow(client_)->widget, &press);
        drain();
    }
    HWND frame_ = 0, client_ = 0, menu_ = 0;
};

TEST_F(Menus, AttributesAreFoundInPullDownsOnlyWhenAsked)
{
    struct Case {
        const char* name;
        USHORT id;
        USHORT attribute;
    };
    const std::vector<Case> cases = {
        {"check List File Attributes", 281, MIA_CHECKED},
        {"check Sort by Size", 393, MIA_CHECKED},
        {"disable Create New Directory", 348, MIA_DISABLED},
        {"disable Save Current Directory", 400, MIA_DISABLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These items sit in pull-downs, so a search of the bar alone finds nothing and reports
        // failure. The low half of the last parameter is the mask of bits to change and the high
        // half their new value.
        EXPECT_FALSE(send(menu_, MM_SETITEMATTR, MPFROM2SHORT(c.id, FALSE), MPFROM2SHORT(c.attribute, c.attribute)));
        EXPECT_TRUE(send(menu_, MM_SETITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROM2SHORT(c.attribute, c.attribute)));
        EXPECT_EQ(send(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROMSHORT(c.attribute)), c.attribute);
        // The same mask with the value 0 clears the bit again.
        EXPECT_TRUE(send(menu_, MM_SETITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROM2SHORT(c.attribute, 0)));
        EXPECT_EQ(send(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROMSHORT(c.attribute)), 0);
    }
}

TEST_F(Menus, TheStartSortOrderIsCheckedBeforeAnyProfileIsRead)
{
    EXPECT_EQ(send(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(283, TRUE), MPFROMSHORT(MIA_CHECKED)), MIA_CHECKED);
    // The neighbouring sort orders must be unchecked, as one order is in force at a time.
    for (USHORT other : {282, 284, 393}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(send(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(other, TRUE), MPFROMSHORT(MIA_CHECKED)), 0);
    }
}

TEST_F(Menus, SortByPathIsAppendedToViewAndDeletedAgain)
{
    const HWND view = pullDown(258);
    ASSERT_NE(view, 0u);
    // Positions count from 0, so the present count is also the position an appended item will get.
    const LONG before = send(view, MM_QUERYITEMCOUNT, 0);
    MENUITEM item;
    item.iPosition = MIT_END;
    item.afStyle = MIS_TEXT;
    item.id = 429;
    EXPECT_EQ(send(view, MM_INSERTITEM, MPFROMP(&item), MPFROMP("Sort by ~Path")), before);
    EXPECT_EQ(send(view, MM_ITEMIDFROMPOSITION, MPFROMSHORT(static_cast<USHORT>(before))), 429);
    EXPECT_TRUE(send(menu_, MM_SETITEMATTR, MPFROM2SHORT(429, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    // Triggers the new item as a user would, which shows that it has a working action in the
    // pull-down.
    choose(view, static_cast<USHORT>(before));
    ASSERT_FALSE(clientSaw.empty());
    EXPECT_EQ(clientSaw.back().msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(clientSaw.back().mp1), 429);
    EXPECT_EQ(SHORT1FROMMP(clientSaw.back().mp2), CMDSRC_MENU);

    // Deleting returns the number of items left in the menu that held the item, here the pull-down
    // and not the bar.
    EXPECT_EQ(send(menu_, MM_DELETEITEM, MPFROM2SHORT(429, TRUE), 0), before);
    EXPECT_EQ(send(view, MM_QUERYITEMCOUNT, 0), before);
    MENUITEM gone;
    EXPECT_FALSE(send(menu_, MM_QUERYITEM, MPFROM2SHORT(429, TRUE), MPFROMP(&gone)));
}

TEST_F(Menus, FileMenuEndsWithExitAfterTheSeparator)
{
    const HWND file = pullDown(256);
    const LONG count = send(file, MM_QUERYITEMCOUNT, 0);
    EXPECT_EQ(send(file, MM_ITEMIDFROMPOSITION, MPFROMSHORT(static_cast<USHORT>(count - 1))), 263);
    MENUITEM separator;
    const USHORT separatorId =
        static_cast<USHORT>(send(file, MM_ITEMIDFROMPOSITION, MPFROMSHORT(static_cast<USHORT>(count - 2))));
    EXPECT_TRUE(send(file, MM_QUERYITEM, MPFROM2SHORT(separatorId, FALSE), MPFROMP(&separator)));
    EXPECT_TRUE(separator.afStyle & MIS_SEPARATOR);
    char text[40];
    // The high half is the buffer size here, not a search flag, yet the item is found in its
    // pull-down from the bar. The length 15 counts the tilde and the tab but not the closing zero.
    EXPECT_EQ(send(menu_, MM_QUERYITEMTEXT, MPFROM2SHORT(263, sizeof text), MPFROMP(text)), 15);
    EXPECT_STREQ(text, "~Exit Ostrel\tF3");
}

TEST_F(Menus, PullDownFromTheEmptyTemplateJoinsTheBarBeforeHelp)
{
    const HWND tools = WinLoadMenu(frame_, 0, 5999);
    ASSERT_NE(tools, 0u);
    EXPECT_EQ(send(tools, MM_QUERYITEMCOUNT, 0), 0);
    const LONG bar = send(menu_, MM_QUERYITEMCOUNT, 0);
    MENUITEM pull;
    // Help is last, at position bar - 1, and inserting there pushes it one further. With five
    // items the new one goes to 4 and Help moves to 5.
    pull.iPosition = static_cast<SHORT>(bar - 1);
    pull.afStyle = MIS_TEXT | MIS_SUBMENU;
    pull.id = 901;
    pull.hwndSubMenu = tools;
    EXPECT_EQ(send(menu_, MM_INSERTITEM, MPFROMP(&pull), MPFROMP("Tools")), bar - 1);
    MENUITEM entry;
    entry.id = 800;
    EXPECT_EQ(send(tools, MM_INSERTITEM, MPFROMP(&entry), MPFROMP("Edit\tCtrl-1")), 0);
    EXPECT_EQ(send(menu_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(static_cast<USHORT>(bar))), 1000);  // Help stays last
    // The bar holds the very menu that was loaded, not a copy, so items inserted through tools
    // show up in it.
    EXPECT_EQ(pullDown(901), tools);
    choose(tools, 0);
    ASSERT_FALSE(clientSaw.empty());
    EXPECT_EQ(SHORT1FROMMP(clientSaw.back().mp1), 800);
    // Removing the pull-down's item leaves its menu for the program; deleting destroys it.
    EXPECT_EQ(send(menu_, MM_REMOVEITEM, MPFROM2SHORT(901, FALSE), 0), bar);
    // Since the menu outlives its item, the test has to destroy it itself.
    EXPECT_TRUE(WinIsWindow(hab_, tools));
    EXPECT_TRUE(WinDestroyWindow(tools));
}

TEST_F(Menus, AcceleratorsBecomeCommandsInsteadOfKeys)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        USHORT command;
    };
    const std::vector<Case> cases = {
        {"Ctrl+k", Qt::Key_K, Qt::ControlModifier, 285},
        {"F3", Qt::Key_F3, Qt::NoModifier, 263},
        {"Ctrl+/", Qt::Key_Slash, Qt::ControlModifier, 286},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, 809},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clientSaw.clear();
        key(c.key, c.modifiers);
        // Exactly one message: the command replaces the WM_CHAR and does not come in addition to
        // it.
        ASSERT_EQ(clientSaw.size(), 1u);
        EXPECT_EQ(clientSaw[0].msg, WM_COMMAND);
        EXPECT_EQ(SHORT1FROMMP(clientSaw[0].mp1), c.command);
        // The source tells the program that a key and not the menu gave the command.
        EXPECT_EQ(SHORT1FROMMP(clientSaw[0].mp2), CMDSRC_ACCELERATOR);
    }
}

TEST_F(Menus, KeysWithoutAnEntryOrWithADisabledItemAreNoCommand)
{
    key(Qt::Key_K, Qt::AltModifier);  // no Alt entries: the window gets the key
    ASSERT_EQ(clientSaw.size(), 1u);
    EXPECT_EQ(clientSaw[0].msg, WM_CHAR);
    clientSaw.clear();
    // Ctrl+Shift+letter is the window's own key (it changes drive), not Ctrl+letter's command.
    key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(clientSaw.size(), 1u);
    EXPECT_EQ(clientSaw[0].msg, WM_CHAR);
    clientSaw.clear();
    // Item 348 is the one behind Ctrl+Y. While it is disabled the key is used up without effect:
    // the client gets neither the command nor a WM_CHAR.
    send(menu_, MM_SETITEMATTR, MPFROM2SHORT(348, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(clientSaw.empty());
}

}  // namespace
