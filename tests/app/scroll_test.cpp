// Scrolling the entry grid through the real window: each scroll command moves the listing by
// the rows it should; line steps and short slider drags copy the grid's pixels and draw only
// the rows that come into view (pels put into the old rows travel with them, and the result
// equals a full redraw), while page steps, jumps and long drags redraw everything; the scroll
// bar's range, position and thumb follow fileList; nothing moves while a scan runs.
#include "tests/app/painting_fixture.h"

#include "platform/pm/window.h"

#include <QScrollBar>

namespace {

enum class Effect { Nothing, Copied, Redrawn };

struct ScrollCase {
    const char* name;
    LONG from;  // top row before; -1: the last top row
    USHORT command;
    LONG slider;  // slider position (rows), or pages when `inPages`
    LONG toRows;  // expected top row: toRows + toPages x rows per page; from the end when from is -1
    LONG toPages;
    Effect effect;
    bool sliderInPages = false;  // slider = slider x rows per page + 1
};

const ScrollCase kScrollCases[] = {
    {"line down from the top", 0, SB_LINEDOWN, 0, 1, 0, Effect::Copied},
    {"line up", 3, SB_LINEUP, 0, 2, 0, Effect::Copied},
    {"line up at the top", 0, SB_LINEUP, 0, 0, 0, Effect::Nothing},
    {"line down at the end", -1, SB_LINEDOWN, 0, 0, 0, Effect::Nothing},
    {"page down", 0, SB_PAGEDOWN, 0, -1, 1, Effect::Redrawn},
    {"page up", 20, SB_PAGEUP, 0, 20, -1, Effect::Redrawn},
    {"slider dragged two rows down", 0, SB_SLIDERTRACK, 2, 2, 0, Effect::Copied},
    {"slider dragged two rows up", 5, SB_SLIDERTRACK, 3, 3, 0, Effect::Copied},
    {"slider dragged past a page", 0, SB_SLIDERTRACK, 1, 1, 1, Effect::Redrawn, true},
    {"slider let go", 0, SB_SLIDERPOSITION, 7, 7, 0, Effect::Redrawn},
};

class ScrollTest : public PaintingTest {
protected:
    static LONG LastTopRow() { return Files()->rows - RowsPerPage(); }
    static MRESULT Range() { return WinSendMsg(App().scrollBar, SBM_QUERYRANGE, 0, 0); }
    static SHORT Position() { return SHORT(SHORT1FROMMR(WinSendMsg(App().scrollBar, SBM_QUERYPOS, 0, 0))); }
    static QScrollBar* Bar() { return qobject_cast<QScrollBar*>(pm::FindWindow(App().scrollBar)->widget.data()); }
    static void SetScanBusy(USHORT busy)
    {
        DosRequestMutexSem(App().scanMutex, SEM_INDEFINITE_WAIT);
        App().scanBusy = busy;
        DosReleaseMutexSem(App().scanMutex);
    }
    // A pel in the middle of grid row `row` (0 the top row), near the left edge.
    static POINTL InRow(LONG row) { return POINTL{3, Layout().gridHeight - (row + 1) * lineHeight + lineHeight / 2}; }
};

TEST_F(ScrollTest, CommandsMoveTheGridByCopyingOrRedrawing)
{
    ASSERT_TRUE(Start(600));
    const LONG perPage = RowsPerPage();
    ASSERT_GT(perPage, 8);
    ASSERT_GT(LastTopRow(), 2 * perPage) << "the listing must be several pages long";
    MarkEveryThird();

    for (const ScrollCase& test : kScrollCases) {
        SCOPED_TRACE(test.name);
        const LONG from = test.from < 0 ? LastTopRow() : test.from;
        GoToRow(from);
        ASSERT_EQ(ScrolledRows(), from);
        const LONG to = (test.from < 0 ? LastTopRow() : 0) + test.toRows + test.toPages * perPage;
        const LONG slider = test.sliderInPages ? test.slider * perPage + 1 : test.slider;
        const LONG delta = to - from;

        // Tracers in the first and the last of the rows that stay in view.
        std::vector<POINTL> tracers;
        if (delta >= 0 && delta < perPage) {
            tracers = {InRow(delta), InRow(perPage - 1)};
        } else if (delta < 0 && -delta < perPage) {
            tracers = {InRow(0), InRow(perPage - 1 + delta)};
        } else {
            tracers = {InRow(1)};
        }
        for (const POINTL& tracer : tracers)
            PutTracer(tracer.x, tracer.y);
        const std::vector<QRgb> before = Image();

        SendScroll(test.command, SHORT(slider));
        Paint();
        EXPECT_EQ(ScrolledRows(), to);
        EXPECT_EQ(Layout().pendingRows, 0);
        const std::vector<QRgb> after = Image();

        std::vector<POINTL> moved;
        for (const POINTL& tracer : tracers)
            moved.push_back(POINTL{tracer.x, tracer.y + delta * lineHeight});
        switch (test.effect) {
        case Effect::Nothing: EXPECT_EQ(FirstDifference(before, after), ""); continue;
        case Effect::Copied:
            for (const POINTL& at : moved)
                EXPECT_EQ(Pel(at.x, at.y), 0xFFFF0000u) << "the row was copied, not drawn, at y " << at.y;
            break;
        case Effect::Redrawn:
            for (const POINTL& at : tracers)
                EXPECT_NE(Pel(at.x, at.y), 0xFFFF0000u) << "everything was drawn again";
            moved.clear();
            break;
        }
        // Whole rows, no leftovers: the picture is what a full redraw gives.
        Layout().forceFullRepaint = 1;
        WinInvalidateRect(App().clientWindow, nullptr, FALSE);
        Paint();
        EXPECT_EQ(FirstDifference(after, Image(), moved), "");
    }
}

TEST_F(ScrollTest, ScrollBarFollowsTheListing)
{
    struct BarCase {
        const char* name;
        int files;
        LONG row;
    };
    const BarCase cases[] = {{"shorter than a page", 5, 0}, {"long, at the top", 300, 0}, {"long, scrolled", 300, 7}};
    for (const BarCase& test : cases) {
        SCOPED_TRACE(test.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Start(test.files));
        GoToRow(test.row);
        const LONG last = LastTopRow();
        EXPECT_EQ(SHORT2FROMMR(Range()), USHORT(std::max<LONG>(last, 0)));
        EXPECT_EQ(SHORT1FROMMR(Range()), 0);
        EXPECT_EQ(Position(), test.row);
        EXPECT_EQ(Bar()->isEnabled(), last > 0) << "the thumb fills the bar when the listing fits";

        // A line step shows on the bar at once, before the paint applies it.
        SendScroll(SB_LINEDOWN);
        EXPECT_EQ(Position(), last > 0 ? test.row + 1 : 0);
        Paint();
        EXPECT_EQ(ScrolledRows(), last > 0 ? test.row + 1 : 0) << "a short listing does not scroll";
    }
}

TEST_F(ScrollTest, NothingScrollsWhileAScanRuns)
{
    ASSERT_TRUE(Start(300));
    GoToRow(4);
    const std::vector<QRgb> before = Image();
    SetScanBusy(1);
    for (USHORT command : {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_SLIDERTRACK, SB_SLIDERPOSITION}) {
        SCOPED_TRACE(command);
        SendScroll(command, 9);
        EXPECT_EQ(ScrolledRows(), 4);
        EXPECT_EQ(Layout().pendingRows, 0);
    }
    WinSendMsg(App().clientWindow, UM_SCROLLBAR_UPDATE, 0, 0);
    EXPECT_EQ(Position(), 4);
    SetScanBusy(0);
    Paint();
    EXPECT_EQ(FirstDifference(before, Image()), "");
}

// A listing of more rows than the bar's signed 16-bit values hold keeps a usable bar: its
// steps are scaled, and the end of the bar is the end of the listing.
TEST_F(ScrollTest, HugeListingScalesTheBar)
{
    ASSERT_TRUE(Start(5));
    ItemList* files = Files();
    files->rows = 100000;
    files->height = files->rows * lineHeight;
    files->scrollTop = files->height - lineHeight;
    WinSendMsg(App().clientWindow, UM_SCROLLBAR_UPDATE, 0, 0);
    EXPECT_EQ(SHORT2FROMMR(Range()), 32767);
    EXPECT_EQ(Position(), 0);

    SendScroll(SB_SLIDERPOSITION, 32767);
    EXPECT_EQ(ScrolledRows(), LastTopRow());
    EXPECT_EQ(Position(), 32767);
    SendScroll(SB_SLIDERPOSITION, 16384);
    EXPECT_NEAR(ScrolledRows(), LastTopRow() / 2, 4);
}

}  // namespace
