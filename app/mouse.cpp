// The mouse handlers of the main client window.
//
// The scan thread clears and refills fileList and driveList while scanBusy is set. The
// double-clicks test scanBusy under scanMutex and pass the message on while it is set; the
// single clicks, the releases and swipe marking test it the same way before they hit-test a
// list, and while a scan runs they only take the key snapshot and keep the pointer state.
// Only this thread sets scanBusy (every scan request is made here), so once the test has
// found it clear the lists stay the window's until this handler itself asks for a scan.
#include "app/mouse.h"

#include "app/layout.h"
#include "app/selection.h"
#include "core/shared.h"
#include "core/state.h"
#include "commands/openentry.h"
#include "dragdrop/drag.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "items/diskitem.h"
#include "items/drives.h"
#include "items/fonts.h"
#include "items/icons.h"
#include "items/item.h"
#include "operations/sizeinfowindow.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <string>

namespace {

// A press makes the next pointer move be ignored. No move follows a press by itself here, so
// presses made without moving arm one skip between them rather than one each, and the next
// swipe is not cut short by clicks made before it.
void SkipNextMove()
{
    PointerInput& pointer = Pointer();
    if (pointer.skipMoves < 1)
        pointer.skipMoves = 1;
}

MRESULT PassOn(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(client, msg, mp1, mp2);
}

// Sets the pointer only when it differs, so that moving the mouse does not make it flicker.
void SetPointerOnce(HPOINTER pointer)
{
    if (pointer != 0 && WinQueryPointer(HWND_DESKTOP) != pointer)
        WinSetPointer(HWND_DESKTOP, pointer);
}

// A configurable drag runs: the pointer says whether the point would take the drop.
MRESULT ShowDropTarget(HWND client, MPARAM point)
{
    const ULONG target = DropTargetAt(client, point);
    if (target == 0)
        SetPointerOnce(illegalPointer);
    else
        SetPointerOnce(Pointer().dragCount == 1 ? filePointer : multiFilePointer);
    return MRESULT(1);
}

// Button 1 held: the entries the pointer passes over are marked; no mark is removed. A fast
// swipe reports only some of the entries it crosses, so every entry from the last one marked
// (the cursor entry) to the one under the pointer is marked, Shift held or not.
MRESULT SwipeMark(HWND client, MPARAM point)
{
    Item* hit = EntryAt(point);
    if (hit == nullptr)
        return MRESULT(1);
    Item* old = CursorEntry();
    TakeCursor(old);
    MarkEntry(hit);
    GiveCursor(hit);
    if (old != nullptr)
        ItemListMarkRange(App().fileList, hit, old);
    PartialRepaint(client);
    return MRESULT(1);
}

// A press of button 1 on an entry: Shift marks the range from the cursor entry, Ctrl waits
// for the release, a plain click selects the entry alone, Alt opens it at once.
void PressOnEntry(HWND client, Item* hit, MPARAM point)
{
    AppState& app = App();
    Item* old = CursorEntry();
    TakeCursor(old);
    if (app.shiftDown) {
        ItemListMarkRange(app.fileList, hit, old != nullptr ? old : hit);
        GiveCursor(hit);
        MarkEntry(hit);
    } else if (app.ctrlDown) {
        GiveCursor(old != nullptr ? old : hit);
    } else {
        ItemListUnmarkAll(app.fileList);
        GiveCursor(hit);
        MarkEntry(hit);
    }
    Layout().fullRedraw = 0;
    if (app.altDown) {
        SelectAlone(hit);
        WinSendMsg(client, WM_BUTTON1DBLCLK, point, 0);
        return;
    }
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
}

// A release of button 2 on an entry: the cursor goes there and the entry's mark flips, or
// with Shift the range from the old cursor entry is marked.
void ReleaseButton2OnEntry(HWND client, Item* hit)
{
    AppState& app = App();
    Item* old = CursorEntry();
    TakeCursor(old);
    if (app.shiftDown) {
        ItemListMarkRange(app.fileList, hit, old != nullptr ? old : hit);
        GiveCursor(hit);
        MarkEntry(hit);
    } else {
        GiveCursor(hit);
        ToggleEntry(hit);
    }
    Layout().fullRedraw = 0;
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
}

// The button of the drive currently shown carries the drive row's only mark.
void MarkCurrentDrive()
{
    AppState& app = App();
    ItemListUnmarkAll(app.driveList);
    if (app.currentPath.empty())
        return;
    for (Item* button = app.driveList->first; button != nullptr; button = button->next) {
        if (button->tag == LONG(static_cast<unsigned char>(app.currentPath[0])))
            MarkEntry(button);
    }
}

// A drive button opened: with remembered directories another drive returns to where it was
// left; the drive shown, and every drive otherwise, goes to its root.
void ChangeDrive(const Item* button)
{
    AppState& app = App();
    ShowWaitPointer();
    const char letter = char(button->tag);
    std::string target = std::string(1, letter) + ":\\";
    const bool remembered = app.rememberDirectories && (app.currentPath.empty() || letter != app.currentPath[0]);
    if (DriveMayHang(letter)) {
        // Nothing on the window thread waits for a volume that may not answer: the scan
        // enters the drive, and the title says so when it is silent.
        std::string directory;
        if (remembered && DosQueryCurrentDir(ULONG(letter - 'A' + 1), directory) == NO_ERROR && !directory.empty())
            target += directory + "\\";
        NameDirectory(target);
    } else {
        if (remembered)
            target = DriveCurrentDirectory(letter);
        ChangeDirectory(target.c_str());
    }
    MarkCurrentDrive();
    Layout().forceFullRepaint = 1;
    RequestFullScan();
    ShowArrowPointer();
}

// A double-click on the drive row.
MRESULT OpenDriveButton(HWND client, Item* button, MPARAM mp1, MPARAM mp2)
{
    const AppState& app = App();
    if (button->tag == TAG_PARENT) {
        OpenEntry(button);
    } else if (app.ctrlDown && !app.shiftDown) {
        WinSendMsg(client, WM_BUTTON2DBLCLK, mp1, mp2);
        return 0;
    } else {
        ChangeDrive(button);
    }
    return PassOn(client, WM_BUTTON1DBLCLK, mp1, mp2);
}

}  // namespace

MRESULT OnMouseMove(HWND client, MPARAM mp1, MPARAM mp2)
{
    PointerInput& pointer = Pointer();
    if (pointer.skipMoves > 0) {
        --pointer.skipMoves;
        return PassOn(client, WM_MOUSEMOVE, mp1, mp2);
    }
    pointer.skipMoves = 0;
    if (pointer.wpsDragActive)
        return PassOn(client, WM_MOUSEMOVE, mp1, mp2);
    TakeKeySnapshot();
    const AppState& app = App();
    if (!app.button2Down)
        pointer.dragCount = 0;
    if (app.button2Down && pointer.dragCount == 0)
        return StartDrag(client);
    if (app.button2Down && pointer.dragCount > 0)
        return ShowDropTarget(client, mp1);
    if (app.button1Down && !app.ctrlDown && !ScanIsBusy())
        return SwipeMark(client, mp1);
    SetPointerOnce(app.scanBusy ? waitPointer : arrowPointer);
    return MRESULT(1);
}

MRESULT OnButton1Down(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    SkipNextMove();
    ActivateOverSizeDialog(client);
    if (!ScanIsBusy()) {
        if (Item* hit = EntryAt(mp1))
            PressOnEntry(client, hit, mp1);
        else if (DriveButtonAt(mp1) != nullptr && App().altDown)
            WinSendMsg(client, WM_BUTTON1DBLCLK, mp1, 0);
    }
    return PassOn(client, WM_BUTTON1DOWN, mp1, mp2);
}

MRESULT OnButton1Up(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    if (!ScanIsBusy()) {
        if (Item* hit = EntryAt(mp1)) {
            if (App().ctrlDown) {
                MoveCursorTo(hit);
                ToggleEntry(hit);
            }
            PartialRepaint(client);
        }
    }
    NotifySizeInformation();
    return PassOn(client, WM_BUTTON1UP, mp1, mp2);
}

MRESULT OnButton1DblClk(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    if (ScanIsBusy())
        return PassOn(client, WM_BUTTON1DBLCLK, mp1, mp2);
    ActivateOverSizeDialog(client);
    if (Item* hit = EntryAt(mp1)) {
        if (App().ctrlDown && hit->tag == TAG_DIRECTORY) {
            WinSendMsg(client, WM_BUTTON2DBLCLK, mp1, mp2);
            return 0;
        }
        Layout().forceFullRepaint = 1;
        OpenEntry(hit);
    } else if (Item* button = DriveButtonAt(mp1)) {
        return OpenDriveButton(client, button, mp1, mp2);
    }
    return PassOn(client, WM_BUTTON1DBLCLK, mp1, mp2);
}

MRESULT OnButton2Down(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    SkipNextMove();
    ActivateOverSizeDialog(client);
    if (!ScanIsBusy()) {
        if (Item* hit = EntryAt(mp1)) {
            MoveCursorTo(hit);
            PartialRepaint(client);
        }
    }
    return PassOn(client, WM_BUTTON2DOWN, mp1, mp2);
}

MRESULT OnButton2Up(HWND client, MPARAM mp1, MPARAM mp2)
{
    AppState& app = App();
    PointerInput& pointer = Pointer();
    TakeKeySnapshot();
    app.button2Down = 0;
    if (pointer.dragCount != 0) {
        ShowArrowPointer();
        WinSetCapture(HWND_DESKTOP, 0);
        pointer.dragCount = 0;
        TakeKeySnapshot();
        DropAt(client, mp1);
    } else if (!ScanIsBusy()) {
        if (Item* hit = EntryAt(mp1))
            ReleaseButton2OnEntry(client, hit);
    }
    if (app.dragList != nullptr)
        ItemListFree(&app.dragList);
    return PassOn(client, WM_BUTTON2UP, mp1, mp2);
}

MRESULT OnButton2DblClk(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    if (ScanIsBusy())
        return PassOn(client, WM_BUTTON2DBLCLK, mp1, mp2);
    ActivateOverSizeDialog(client);
    if (Item* hit = EntryAt(mp1)) {
        if (hit->tag == TAG_DIRECTORY)
            StartNewWindow(hit);
    } else if (Item* button = DriveButtonAt(mp1)) {
        if (button->tag != TAG_PARENT)
            StartNewWindow(button);
    }
    return PassOn(client, WM_BUTTON2DBLCLK, mp1, mp2);
}
