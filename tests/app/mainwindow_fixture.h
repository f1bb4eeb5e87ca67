// A fixture with the real main window of ostrel32 on temporary drives C: and D:, its lists
// laid out in a client of a known size, and the user's hand on it: keys and mouse buttons
// go in as Qt events to the client's widget, so that they arrive as WM_CHAR and mouse
// messages with the key state tracked as for a user. Header only: the helpers in
// tests/support are linked into every test program, and this one needs the application.
#pragma once

#include "app/client.h"
#include "app/cmdline.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/mouse.h"
#include "app/startup.h"
#include "core/state.h"
#include "files/scan.h"
#include "items/fileitem.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "platform/pm/window.h"
#include "platform/pmautomate.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "tests/support/message_log.h"
#include "tests/support/tempdrives.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The real client procedure, recording what the client receives.
inline MRESULT RecordingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    RecordMessage(hwnd, msg, mp1, mp2);
    return ClientWindowProc(hwnd, msg, mp1, mp2);
}

class MainWindowTest : public ::testing::Test {
protected:
    // The rows of the grid the fixture sizes the client for.
    static constexpr LONG kRowsPerPage = 5;

    void SetUp() override
    {
        ASSERT_TRUE(drives_.Ok());
        setenv("OSTREL_RUNTIME_DIR", (drives_.Root() + "/run").c_str(), 1);
        setenv("HELP", "C:\\", 1);
        // The profile goes on the temporary drive C:.
        setenv("OSTREL_PATH", "C:\\", 1);
        AutomationStart();
        Pointer() = PointerInput{};
        TypeAheadRestart() = 1;
    }

    void TearDown() override
    {
        ReleaseAll();
        if (App().frameWindow != 0)
            WinDestroyWindow(App().frameWindow);
        App().frameWindow = 0;
        Settle();
        AutomationStop();
    }

    // Starts the window on the directory (a drive path) with the client sized for
    // kRowsPerPage rows of the grid; false when a step failed.
    bool StartIn(const std::string& directory)
    {
        ApplyCommandLine({"ostrel32", directory});
        if (!SizePathBuffers() || !StartWindowSystem(RecordingClientProc) || !CreateSemaphores())
            return false;
        if (!CreateMainWindow())
            return false;
        Settle();
        SizeClient(kClientWidth, DriveRowsHeight() + 10 + kRowsPerPage * lineHeight + lineHeight / 2);
        return App().fileList != nullptr && App().fileList->scrollTop >= 0;
    }

    // Resizes the frame so that its client gets the size, and lets the layout follow.
    void SizeClient(LONG width, LONG height)
    {
        const HWND frame = App().frameWindow;
        SWP framePos;
        WinQueryWindowPos(frame, &framePos);
        RECTL client;
        WinQueryWindowRect(App().clientWindow, &client);
        const LONG cx = framePos.cx + width - (client.xRight - client.xLeft);
        const LONG cy = framePos.cy + height - (client.yTop - client.yBottom);
        WinSetWindowPos(frame, 0, framePos.x, framePos.y, cx, cy, SWP_SIZE);
        Settle();
    }

    static LONG DriveRowsHeight()
    {
        const ItemList* drives = App().driveList;
        const LONG rows = drives != nullptr && drives->rows > 0 ? drives->rows : 1;
        return rows * (lineHeight > 16 ? lineHeight : 20);
    }

    // Lets Qt deliver what is pending: posted messages, paints.
    static void Settle()
    {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::processEvents();
    }

    // Waits until the scan asked for has finished and the window has laid out its result.
    static void WaitForScan()
    {
        for (int round = 0; round < 2000 && ScanIsBusy(); ++round) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Settle();
    }

    // ---------------------------------------------------------------------------------
    // The lists.

    static ItemList* Files() { return App().fileList; }

    static std::vector<Item*> Entries()
    {
        std::vector<Item*> entries;
        for (Item* item = Files()->first; item != nullptr; item = item->next)
            entries.push_back(item);
        return entries;
    }
    static Item* Entry(size_t index) { return Entries().at(index); }
    static int IndexOf(const Item* entry)
    {
        const std::vector<Item*> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == entry)
                return int(i);
        }
        return -1;
    }
    static int CursorIndex() { return IndexOf(ItemListCursorItem(Files())); }
    static std::vector<int> MarkedIndexes()
    {
        std::vector<int> marked;
        const std::vector<Item*> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->flags & ITEM_MARKED)
                marked.push_back(int(i));
        }
        return marked;
    }
    static std::string NameOf(const Item* entry)
    {
        const char* name = ItemFileName(entry);
        return name != nullptr ? name : "";
    }
    static int IndexOfName(const std::string& name)
    {
        const std::vector<Item*> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (NameOf(entries[i]) == name)
                return int(i);
        }
        return -1;
    }
    // The rows of the grid scrolled past, once the paint has applied pending rows.
    static LONG TopRow() { return ItemListScrolledRows(Files()); }
    // The row of an entry counted from the first row of its column.
    static LONG RowOf(const Item* entry) { return (Files()->height - lineHeight - entry->rect.yBottom) / lineHeight; }

    // Puts the cursor and the marks where a case starts and scrolls the grid to the row.
    static void Place(int cursor, const std::vector<int>& marks, LONG top = 0)
    {
        const std::vector<Item*> entries = Entries();
        for (Item* entry : entries)
            entry->flags = USHORT((entry->flags & ~(ITEM_CURSOR | ITEM_MARKED)) | ITEM_REPAINT);
        ItemListForgetMarked(Files());  // the marks were taken off by hand
        entries.at(size_t(cursor))->flags |= ITEM_CURSOR;
        for (int mark : marks)
            entries.at(size_t(mark))->flags |= ITEM_MARKED;
        ItemListScrollToRow(Files(), top);
        Layout().pendingRows = 0;
        Layout().forceFullRepaint = 1;
        WinInvalidateRect(App().clientWindow, nullptr, TRUE);
        Settle();
    }

    // ---------------------------------------------------------------------------------
    // Points in client coordinates (origin lower left).

    static POINTL CentreOf(const Item* entry, const ItemList* list, LONG areaHeight)
    {
        const RECTL area = ItemListVisibleArea(list, areaHeight, Layout().width);
        return POINTL{(entry->rect.xLeft + entry->rect.xRight) / 2,
                      (entry->rect.yBottom + entry->rect.yTop) / 2 - area.yBottom};
    }
    static POINTL PointOfEntry(const Item* entry) { return CentreOf(entry, Files(), Layout().gridHeight); }
    static POINTL PointOfDrive(const Item* button) { return CentreOf(button, App().driveList, Layout().height); }

    // ---------------------------------------------------------------------------------
    // The user's hand.

    static QWidget* ClientWidget() { return pm::FindWindow(App().clientWindow)->widget; }

    static void SendKey(QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Modifiers(), text, autoRepeat);
        QCoreApplication::sendEvent(ClientWidget(), &event);
    }
    // A key going down and up.
    static void Type(int key, const QString& text = {})
    {
        SendKey(QEvent::KeyPress, key, text);
        SendKey(QEvent::KeyRelease, key, text);
        Settle();
    }
    // A modifier (or Space) pressed and held until Release.
    static void Hold(int key)
    {
        SendKey(QEvent::KeyPress, key, key == Qt::Key_Space ? QString(" ") : QString());
        held().push_back(key);
    }
    static void Release(int key)
    {
        std::vector<int>& keys = held();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                keys.erase(keys.begin() + long(i));
                break;
            }
        }
        SendKey(QEvent::KeyRelease, key, key == Qt::Key_Space ? QString(" ") : QString());
        Settle();
    }
    static void ReleaseAll()
    {
        while (!held().empty())
            Release(held().back());
    }

    static void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, POINTL at)
    {
        QWidget* widget = ClientWidget();
        const QPointF local(at.x, widget->height() - 1 - at.y);
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Modifiers());
        QCoreApplication::sendEvent(widget, &event);
    }
    static void Click(POINTL at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, button, button, at);
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, at);
        Settle();
    }
    static void DoubleClick(POINTL at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, button, button, at);
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, at);
        Mouse(QEvent::MouseButtonDblClick, button, button, at);
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, at);
        Settle();
    }

    testsupport::TempDrives drives_{"CD"};

private:
    static constexpr LONG kClientWidth = 260;

    static std::vector<int>& held()
    {
        static std::vector<int> keys;
        return keys;
    }
    static Qt::KeyboardModifiers Modifiers()
    {
        Qt::KeyboardModifiers modifiers;
        for (int key : held()) {
            if (key == Qt::Key_Control)
                modifiers |= Qt::ControlModifier;
            if (key == Qt::Key_Shift)
                modifiers |= Qt::ShiftModifier;
            if (key == Qt::Key_Alt)
                modifiers |= Qt::AltModifier;
        }
        return modifiers;
    }
};
