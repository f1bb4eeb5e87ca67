// System pointers: their handles, the pointer shown over the program's windows, and the
// desktop cursors behind them.
#include "platform/pm/pointers.h"
#include "platform/pmgpi.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the handles of all cases in one set, which shows that no two pointers share one, and
// turns each handle back into a cursor to check what would be displayed.
TEST(Pointers, SystemPointersHaveTheirOwnHandles)
{
    struct Case {
        const char* name;
        LONG id;
        Qt::CursorShape shape;  // Qt::BitmapCursor: drawn by the platform
    };
    const Case cases[] = {
        {"SPTR_ARROW", SPTR_ARROW, Qt::ArrowCursor},        {"SPTR_TEXT", SPTR_TEXT, Qt::IBeamCursor},
        {"SPTR_WAIT", SPTR_WAIT, Qt::WaitCursor},           {"SPTR_MOVE", SPTR_MOVE, Qt::SizeAllCursor},
        {"SPTR_SIZEWE", SPTR_SIZEWE, Qt::SizeHorCursor},    {"SPTR_ILLEGAL", SPTR_ILLEGAL, Qt::ForbiddenCursor},
        {"SPTR_FILE", SPTR_FILE, Qt::BitmapCursor},         {"SPTR_FOLDER", SPTR_FOLDER, Qt::BitmapCursor},
        {"SPTR_MULTFILE", SPTR_MULTFILE, Qt::BitmapCursor}, {"SPTR_PROGRAM", SPTR_PROGRAM, Qt::BitmapCursor},
    };
    std::set<HPOINTER> handles;
    for (const Case& c : cases) {
        const HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, c.id, FALSE);
        ASSERT_NE(pointer, 0u) << c.name;
        // Asking again, this time with TRUE for a copy, has to give the same handle, so callers
        // can compare handles.
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, c.id, TRUE), pointer) << c.name;
        // insert reports false in second when the handle is already in the set.
        EXPECT_TRUE(handles.insert(pointer).second) << c.name << " shares a handle";
        QCursor cursor;
        ASSERT_TRUE(pm::CursorOfPointer(pointer, &cursor)) << c.name;
        EXPECT_EQ(cursor.shape(), c.shape) << c.name;
    }
    // Ids without a pointer behind them, a negative one among them, must give 0 and not some
    // default pointer.
    for (LONG unknown : {0L, 15L, 17L, 23L, -1L}) {
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, unknown, FALSE), 0u) << unknown;
    }
}

// The wait pointer of a long command shows over every window until the arrow is set again.
TEST(Pointers, SetPointerOverridesUntilTheArrowReturns)
{
    const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    const HPOINTER illegal = WinQuerySysPointer(HWND_DESKTOP, SPTR_ILLEGAL, FALSE);
    // Qt keeps override cursors on a stack for the whole application, and overrideCursor() shows
    // only the top one. Had the second pointer been stacked on the first, setting the arrow once
    // would uncover the wait cursor, so the null check further down is what proves the
    // replacement.
    ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, illegal));  // replaces, does not stack
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
    // An unknown handle is refused and leaves the current pointer as it was.
    EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x1234));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
}

}  // namespace
