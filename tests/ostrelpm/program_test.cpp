// The 16-bit program's window: its menu bar and accelerators against its table, the About
// lines, the dialogs whose controls differ, the drive row of letters only, and the commands
// it does not have (Sub-Directory sizes, Preferences), which change nothing when they arrive.
#include "app/aboutdialog.h"
#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "items/diskitem.h"
#include "platform/pmdlg.h"
#include "tests/ostrelpm/ostrelpm_fixture.h"

#include <optional>

namespace {

std::optional<std::string> MenuItemText(USHORT id)
{
    const HWND menu = WinWindowFromID(App().frameWindow, FID_MENU);
    MENUITEM item;
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)))
        return std::nullopt;
    char text[160] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    return std::string(text);
}

bool HasCommand(USHORT command)
{
    for (const LoggedMessage& message : MessageLog::all())
        if (message.msg == WM_COMMAND && message.command() == command)
            return true;
    return false;
}

TEST_F(OstrelPmWindowTest, MenuBarFollowsTheSixteenBitTable)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const struct {
        USHORT id;
        const char* text;  // null: the item is absent
    } cases[] = {
        {IDM_TREE_VIEW, "Show all Files in Current Tree\tCntl-I"},
        {IDM_DIR_SIZES, nullptr},
        {IDM_FONTS, "C~hange Font...\tCtrl-H"},
        {IDM_CUSTOM_MENU_OPTIONS, "~Custom Menu Options"},
        {IDM_ASSOCIATIONS, "File/Command ~Associations"},
        {IDM_DROP_WINDOWS, "Drag/Drop ~Window Associations"},
        {IDM_TEMPORARY_DRIVE, "Specify Drive for ~Temporary Files"},
        {IDM_PREFERENCES, nullptr},
        {IDM_COPY_TO_CLIPBOARD, "~Copy Selected Entries to Clipboard\tCtrl-Ins"},
        {IDM_SAVE_OPTIONS, "Save Current O~ptions\tCtrl-P"},
        {IDM_COMMAND, "Co~mmand...\tEsc"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = MenuItemText(c.id);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << "item " << c.id;
        } else {
            EXPECT_EQ(text.value_or("<absent>"), c.text) << "item " << c.id;
        }
    }
}

TEST_F(OstrelPmWindowTest, AcceleratorsFollowTheSixteenBitTable)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const struct {
        int key;
        const char* text;
        USHORT command;  // 0: the key runs no command
        USHORT notCommand;
    } cases[] = {
        {Qt::Key_I, "i", IDM_TREE_VIEW, IDM_COMMAND},
        {Qt::Key_X, "x", 0, IDM_TREE_VIEW},
        {Qt::Key_L, "l", IDM_LIST_ATTRIBUTES, 0},
    };
    for (const auto& c : cases) {
        MessageLog::clear();
        Hold(Qt::Key_Control);
        Type(c.key, QString::fromLatin1(c.text));
        Release(Qt::Key_Control);
        WaitForScan();
        if (c.command != 0) {
            EXPECT_TRUE(HasCommand(c.command)) << "Ctrl+" << c.text;
        }
        if (c.notCommand != 0) {
            EXPECT_FALSE(HasCommand(c.notCommand)) << "Ctrl+" << c.text;
        }
        // Ctrl+I turned the tree view on; Ctrl+I again turns it off for the next case.
        if (App().treeMode != 0) {
            Hold(Qt::Key_Control);
            Type(Qt::Key_I, "i");
            Release(Qt::Key_Control);
            WaitForScan();
        }
        if (App().shortDisplay == 0)
            WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(IDM_LIST_ATTRIBUTES), MPFROM2SHORT(CMDSRC_OTHER, 0));
    }
    EXPECT_EQ(App().treeMode, 0);
}

TEST_F(OstrelPmWindowTest, AboutShowsTheSixteenBitLines)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const HWND about = WinLoadDlg(HWND_DESKTOP, App().frameWindow, AboutDialogProc, 0, DLG_ABOUT, nullptr);
    ASSERT_NE(about, 0u);
    const struct {
        USHORT id;
        std::string text;
    } cases[] = {
        {ID_ABOUT_PRODUCT, "Ostrel/PM  (4.1)"},
        {ID_ABOUT_DATE, "Oct 27 1992"},
        {ID_ABOUT_PROFILE, App().profilePath},
    };
    for (const auto& c : cases) {
        std::string text;
        WinQueryDlgItemText(about, c.id, text);
        EXPECT_EQ(text, c.text) << "control " << c.id;
    }
    EXPECT_EQ(App().profilePath, "C:\\OSTRELPM.INI");
    WinDestroyWindow(about);
}

TEST_F(OstrelPmWindowTest, DialogsCarryTheSixteenBitControls)
{
    ASSERT_TRUE(StartIn("C:\\"));
    const struct {
        ULONG dialog;
        std::vector<USHORT> present;
        std::vector<USHORT> absent;
    } cases[] = {
        {DLG_DESTINATION, {531, 532, 533}, {534, 535}},
        {DLG_DROP_TRANSFER, {534, 535, 536}, {537, 538}},
        {DLG_SIZE_INFORMATION, {519, 516, 517, 518}, {546, 547, 548, 352}},
        {DLG_SELECT_FONT, {403, 404, 405, 406, 408, 5060}, {}},
    };
    for (const auto& c : cases) {
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, App().frameWindow, WinDefDlgProc, 0, c.dialog, nullptr);
        ASSERT_NE(dialog, 0u) << "dialog " << c.dialog;
        for (USHORT id : c.present)
            EXPECT_NE(WinWindowFromID(dialog, id), 0u) << "dialog " << c.dialog << " control " << id;
        for (USHORT id : c.absent)
            EXPECT_EQ(WinWindowFromID(dialog, id), 0u) << "dialog " << c.dialog << " control " << id;
        WinDestroyWindow(dialog);
    }
    EXPECT_EQ(Program().destinationRadios.copy, 531);
    EXPECT_EQ(Program().dropRadios.group, 536);
    // The dialogs of the start and of a first profile are not among its resources.
    for (ULONG absent : {DLG_STARTUP, DLG_INSTALL})
        EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, App().frameWindow, WinDefDlgProc, 0, absent, nullptr), 0u) << absent;
}

TEST_F(OstrelPmWindowTest, DriveRowShowsLettersWithoutTypes)
{
    ASSERT_TRUE(StartIn("C:\\"));
    std::string letters;
    for (const Item* item = App().driveList->first; item != nullptr; item = item->next) {
        const DiskItem* disk = DiskItemOf(item);
        ASSERT_NE(disk, nullptr);
        if (item->tag == TAG_PARENT)
            continue;
        letters += char(item->tag);
        EXPECT_EQ(disk->driveType, DRIVE_FIXED) << char(item->tag);
        EXPECT_EQ(disk->bitmap, 0u) << char(item->tag);
        EXPECT_EQ((item->flags & ITEM_MARKED) != 0, item->tag == 'C') << char(item->tag);
    }
    EXPECT_EQ(letters, "CD");
}

TEST_F(OstrelPmWindowTest, StartsWithoutDialogsAndWritesItsDefaultLists)
{
    ASSERT_TRUE(StartIn("C:\\"));
    for (const ShownWindow& shown : AutomationShown())
        ADD_FAILURE() << "shown: " << shown.title << " " << shown.text;
    const std::string profile = ProfileText();
    EXPECT_NE(profile.find("DROPLIST=\"xterm~cp -n / H:\\\\\\nPrint Manager~.print /\\n\""), std::string::npos)
        << profile;
    EXPECT_NE(profile.find("ASSOCLIST=\"*.EXE~.start /\\n*.COM~dos /\\n*.*~.start e.exe /\\n\""), std::string::npos)
        << profile;
    EXPECT_NE(profile.find("FCMDLIST=\"Print *.print /\\n\""), std::string::npos) << profile;
}

TEST_F(OstrelPmWindowTest, CommandsItDoesNotHaveChangeNothing)
{
    ASSERT_TRUE(StartIn("C:\\"));
    for (USHORT command : {IDM_DIR_SIZES, IDM_PREFERENCES})
        WinSendMsg(App().clientWindow, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, 0));
    WaitForScan();
    EXPECT_EQ(App().showDirSizes, 0);
    EXPECT_TRUE(AutomationShown().empty());
    // The fixed preferences.
    EXPECT_EQ(App().dragDropDefault, 0);
    EXPECT_EQ(App().replaceReadOnly, 0);
    EXPECT_EQ(App().deleteReadOnly, 0);
    EXPECT_EQ(App().promptDirectoryDelete, 1);
}

}  // namespace

namespace {

TEST_F(OstrelPmWindowTest, HelpFileBoxNamesItsOwnLibrary)
{
    ASSERT_TRUE(StartIn("C:\\"));
    ShowHelpFileBox();
    const std::vector<ShownWindow> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please ensure that OSTRELPM.HLP is in a Directory Specified in HELP= in CONFIG.SYS");
    EXPECT_STREQ(Program().helpLibrary, "OSTRELPM.HLP");
}

}  // namespace
