// The Size Information window as command 257 opens it: modeless, owned by the main frame,
// opened once however often the command comes, forgotten and announced closed after OK,
// and the figures it shows.
#include "resources/commandids.h"
#include "operations/sizeinfowindow.h"
#include "tests/app/command_fixture.h"

#include <unistd.h>

namespace {

using SizeInfoWindowTest = CommandTest;

TEST_F(SizeInfoWindowTest, OpensOnceAndForgetsItselfOnOk)
{
    AppState& app = App();
    // The hook records a modeless dialog that a script waits for; this one does nothing.
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    Run(IDM_SIZE_INFORMATION);
    const HWND window = app.sizeInfoDialog;
    ASSERT_NE(window, 0u);
    Run(IDM_SIZE_INFORMATION);
    EXPECT_EQ(app.sizeInfoDialog, window) << "the open window is only activated";

    const std::vector<ShownWindow> shown = AutomationShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(AutomationPending(), 1u) << "the second command made no window";
    EXPECT_EQ(shown[0].id, DLG_SIZE_INFORMATION);
    EXPECT_FALSE(shown[0].modal);
    EXPECT_EQ(shown[0].owner, app.frameWindow);

    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(ID_SIZE_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(app.sizeInfoDialog, 0u);
    ULONG posts = 0;
    DosQueryEventSem(app.sizeWindowClosed, &posts);
    EXPECT_EQ(posts, 1u);
    EXPECT_FALSE(WinIsWindow(app.anchorBlock, window)) << "closed windows do not pile up";

    Run(IDM_SIZE_INFORMATION);
    EXPECT_NE(app.sizeInfoDialog, 0u) << "opens again after closing";
    EXPECT_EQ(AutomationShown().size(), 2u);
}

// Esc in the window closes it and never reaches the main window, where it would open Enter
// Command; another key goes on to the main window as typing there.
TEST_F(SizeInfoWindowTest, EscClosesTheWindowAndOpensNoCommand)
{
    AppState& app = App();
    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    Run(IDM_SIZE_INFORMATION);
    const HWND window = app.sizeInfoDialog;
    ASSERT_NE(window, 0u);
    const std::size_t before = AutomationShown().size();
    WinSendMsg(window, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ESC));
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(app.sizeInfoDialog, 0u) << "Esc closed the window";
    EXPECT_EQ(AutomationShown().size(), before) << "no Enter Command dialog";
}

}  // namespace

namespace {

std::string TextOf(HWND dialog, USHORT id)
{
    std::string text;
    WinQueryDlgItemText(dialog, id, text);
    return text;
}

// The three rows after marking, refreshed by 476: counts and byte totals with thousands
// separators, 64-bit (a 3 GiB file does not wrap), the drive and the drive's totals.
TEST_F(SizeInfoWindowTest, ShowsTheFiguresOfTheListingAndTheMarks)
{
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "A.TXT"), std::string(100, 'a')));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "B.TXT"), std::string(2000, 'b')));
    ASSERT_TRUE(testsupport::MakeDirs(drives_.Host('D', "DIR")));
    ASSERT_TRUE(testsupport::WriteFile(drives_.Host('D', "BIG.DAT"), ""));
    ASSERT_EQ(::truncate(drives_.Host('D', "BIG.DAT").c_str(), 3221225472LL), 0);  // sparse
    App().currentPath = "D:\\";
    ReadListing("D:\\");
    for (Item* item = App().fileList->first; item != nullptr; item = item->next)
        item->flags &= USHORT(~ITEM_MARKED);
    Entry("A.TXT")->flags |= ITEM_MARKED;
    Entry("BIG.DAT")->flags |= ITEM_MARKED;

    AutomationQueueDialog(DialogScript(DLG_SIZE_INFORMATION));
    Run(IDM_SIZE_INFORMATION);
    const HWND window = App().sizeInfoDialog;
    ASSERT_NE(window, 0u);
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();

    std::string title;
    WinQueryWindowText(window, title);
    EXPECT_EQ(title, "Ostrel Sizes: D:\\");
    EXPECT_EQ(TextOf(window, 519), "4");
    EXPECT_EQ(TextOf(window, 546), "3,221,227,572");
    EXPECT_EQ(TextOf(window, 516), "2");
    EXPECT_EQ(TextOf(window, 547), "3,221,225,572");
    EXPECT_EQ(TextOf(window, 517), "D");
    FSALLOCATE allocation;
    ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &allocation, 18), NO_ERROR);
    const ULONGLONG total = allocation.cUnit * allocation.cSectorUnit * allocation.cbSector;
    EXPECT_EQ(TextOf(window, 518), SizeInfoNumberText(total));
    EXPECT_NE(TextOf(window, 352), "");

    // Marking changes, the window follows when told.
    Entry("BIG.DAT")->flags &= USHORT(~ITEM_MARKED);
    NotifySizeInformation();
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(TextOf(window, 516), "1");
    EXPECT_EQ(TextOf(window, 547), "100");
}

struct NumberCase {
    ULONGLONG value;
    const char* text;
};

TEST(SizeInfoNumberTextTest, GroupsByThreesFromTheRight)
{
    const NumberCase cases[] = {{0, "0"},
                                {999, "999"},
                                {1000, "1,000"},
                                {123456, "123,456"},
                                {2147483648ULL, "2,147,483,648"},
                                {18446744073709551615ULL, "18,446,744,073,709,551,615"}};
    for (const NumberCase& c : cases)
        EXPECT_EQ(SizeInfoNumberText(c.value), c.text) << c.value;
}

}  // namespace
