// WM_SIZE of the main window through the real frame: both lists laid out for the client's
// size (drive row first, the grid below it), the scroll bar set afterwards, the view back on
// the first row, no layout while a scan runs, and the frame's own size handed to the client
// corrected to the client's part of it.
#include "tests/app/painting_fixture.h"

#include "items/diskitem.h"
#include "items/drives.h"

#include <algorithm>

namespace {

class LayoutTest : public PaintingTest {
protected:
    static void SendSize(LONG width, LONG height)
    {
        WinSendMsg(App().clientWindow, WM_SIZE, ClientSizeParam(), MPFROM2SHORT(USHORT(width), USHORT(height)));
    }
    static LONG Columns(const ItemList* list)
    {
        LONG columns = 0;
        LONG lastX = -1;
        for (const Item* item = list->first; item != nullptr; item = item->next) {
            if (item->rect.xLeft != lastX)
                ++columns;
            lastX = item->rect.xLeft;
        }
        return columns;
    }
    static std::size_t CountOf(ULONG msg, std::size_t from)
    {
        std::size_t count = 0;
        for (const LoggedMessage& record : MessageLog::since(from))
            count += record.msg == msg ? 1 : 0;
        return count;
    }
};

TEST_F(LayoutTest, SizeLaysOutBothListsForTheClient)
{
    ASSERT_TRUE(Start(40));
    ItemList* drives = App().driveList;
    LONG buttonWidth = 0;
    for (Item* button = drives->first; button != nullptr; button = button->next)
        buttonWidth = std::max(buttonWidth, DriveButtonWidth(button, App().clientPS));
    const LONG columnWidth = FileListColumnWidth(*Files()->columns);
    ASSERT_GT(columnWidth, 0);
    ASSERT_EQ(DriveListCount(drives), 3u) << "C:, D: and the parent button's slot";

    struct SizeCase {
        const char* name;
        LONG width;
        LONG height;
    };
    const SizeCase cases[] = {
        {"wide", 600, 300},
        {"drive buttons one above the other", buttonWidth + 5, 300},
        {"drive buttons two by two", 2 * buttonWidth + 1, 300},
        {"too low for the grid", 400, 30},
        {"one column of entries", columnWidth + 2, 200},
    };
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::size_t mark = MessageLog::size();
        SendSize(test.width, test.height);

        const LONG driveColumns = std::max<LONG>(test.width / buttonWidth, 1);
        const LONG driveRows = (3 + driveColumns - 1) / driveColumns;
        EXPECT_EQ(drives->rows, driveRows);
        EXPECT_EQ(Columns(drives), (2 + driveRows - 1) / driveRows) << "two buttons, in columns";
        const LONG gridHeight = test.height - (driveRows * DriveRowHeight() + 10);
        EXPECT_EQ(Layout().gridHeight, gridHeight);
        EXPECT_EQ(SeparatorY(), test.height - driveRows * DriveRowHeight() - 4);

        const LONG columns = std::max<LONG>(test.width / columnWidth, 1);
        const LONG rows = (40 + columns - 1) / columns;
        EXPECT_EQ(Files()->rows, rows);
        EXPECT_EQ(Columns(Files()), std::min<LONG>(columns, 40)) << "the first columns hold one entry more";
        EXPECT_EQ(Files()->first->rect.xLeft, 1);
        EXPECT_EQ(ScrolledRows(), 0);

        // The scroll bar follows the layout: the range ends where the last page begins.
        EXPECT_EQ(CountOf(UM_SCROLLBAR_RESET, mark), 1u);
        const LONG perPage = std::max<LONG>(gridHeight, 0) / lineHeight;
        const MRESULT range = WinSendMsg(App().scrollBar, SBM_QUERYRANGE, 0, 0);
        EXPECT_EQ(SHORT2FROMMR(range), USHORT(std::max<LONG>(rows - perPage, 0)));
        EXPECT_EQ(Layout().forceFullRepaint, 1);
    }
    std::string title;
    WinQueryWindowText(App().frameWindow, title);
    EXPECT_EQ(title, "Ostrel/PM - D:\\*");
}

TEST_F(LayoutTest, LayoutPutsTheViewBackOnTheFirstRow)
{
    ASSERT_TRUE(Start(300));
    SendScroll(SB_SLIDERPOSITION, 6);
    SendScroll(SB_LINEDOWN);
    ASSERT_EQ(Layout().pendingRows, 1);
    SendSize(kClientWidth, 280);
    EXPECT_EQ(ScrolledRows(), 0);
    EXPECT_EQ(Layout().pendingRows, 0) << "rows pending for the old layout are dropped";
    EXPECT_EQ(Layout().topRow, 0);
}

TEST_F(LayoutTest, NoLayoutWhileAScanRuns)
{
    ASSERT_TRUE(Start(40));
    const LONG rows = Files()->rows;
    DosRequestMutexSem(App().scanMutex, SEM_INDEFINITE_WAIT);
    App().scanBusy = 1;
    DosReleaseMutexSem(App().scanMutex);
    const std::size_t mark = MessageLog::size();
    Layout().forceFullRepaint = 0;
    SendSize(120, 200);
    EXPECT_EQ(Files()->rows, rows);
    EXPECT_EQ(CountOf(UM_SCROLLBAR_RESET, mark), 0u);
    EXPECT_EQ(Layout().width, 120) << "the size is kept for the layout after the scan";
    EXPECT_EQ(Layout().forceFullRepaint, 1);
    DosRequestMutexSem(App().scanMutex, SEM_INDEFINITE_WAIT);
    App().scanBusy = 0;
    DosReleaseMutexSem(App().scanMutex);
}

// A restored position gives the client the frame's whole size; the client keeps the part
// inside the frame's borders, title, menu and scroll bar and tells itself its real size.
TEST_F(LayoutTest, FrameSizeHandedToTheClientIsCorrected)
{
    ASSERT_TRUE(Start(40));
    SWP frame;
    ASSERT_TRUE(WinQueryWindowPos(App().frameWindow, &frame));
    const LONG width =
        frame.cx - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) - 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    const LONG height = frame.cy - WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) -
        WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) - 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) -
        2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    const MPARAM corrected = MPFROM2SHORT(USHORT(width), USHORT(height));
    const std::size_t mark = MessageLog::size();
    SendSize(frame.cx, frame.cy);

    bool told = false;
    for (const LoggedMessage& record : MessageLog::since(mark + 1)) {
        told = told || (record.msg == WM_SIZE && record.mp1 == corrected && record.mp2 == corrected);
    }
    EXPECT_TRUE(told) << "WM_SIZE with the corrected size in both parameters";
    EXPECT_EQ(Layout().width, width);
    EXPECT_EQ(Layout().height, height);
}

// The first size of a run with no saved position is an ordinary one: it lays out.
TEST_F(LayoutTest, FirstSizeWithoutSavedPositionLaysOut)
{
    ASSERT_TRUE(Start(40));
    App().firstSize = 1;
    const std::size_t mark = MessageLog::size();
    SendSize(500, 250);
    EXPECT_EQ(App().firstSize, 0);
    EXPECT_EQ(CountOf(UM_SCROLLBAR_RESET, mark), 1u);
    EXPECT_EQ(Layout().width, 500);
}

}  // namespace
