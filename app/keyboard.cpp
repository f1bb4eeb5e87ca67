// WM_CHAR of the main client window: the key table, cursor movement, type-ahead search.
//
// The handler tests scanBusy under scanMutex before it looks at a list; while a scan runs it
// asks for a key snapshot (UM_KEY_SNAPSHOT) and passes the key on.
#include "app/keyboard.h"

#include "resources/commandids.h"
#include "app/layout.h"
#include "resources/messages.h"
#include "app/mouse.h"
#include "app/selection.h"
#include "core/shared.h"
#include "core/state.h"
#include "commands/entercommand.h"
#include "commands/openentry.h"
#include "items/drives.h"
#include "items/fileitem.h"
#include "items/fontmetrics.h"
#include "items/item.h"
#include "operations/sizeinfowindow.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <string>
#include <string_view>

namespace {

// The one character message that is answered as handled without doing anything at all.
constexpr ULONG kSwallowedCharacter = 0x8F00;

enum class Seek { Character, Next, Previous };

MRESULT PassOn(HWND client, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
}

void SendCommand(HWND client, USHORT id)
{
    WinSendMsg(client, WM_COMMAND, MPFROM2SHORT(id, id), 0);
}

char UpperC(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// ---------------------------------------------------------------------------------------
// Cursor movement.

// Up and down step through the list in its order, wrapping at both ends; a step out of the
// grid scrolls one row, a wrap or a step into another column jumps.
void MoveUpDown(HWND client, USHORT key)
{
    AppState& app = App();
    Item* old = CursorEntry();
    if (old == nullptr)
        return;
    TakeCursor(old);
    if (app.shiftDown)
        MarkEntry(old);
    else
        ItemListUnmarkAll(app.fileList);
    Item* next = ItemListNeighbour(app.fileList, old, key);
    GiveCursor(next);
    MarkEntry(next);
    Layout().fullRedraw = 0;
    const LONG row = RowsToReveal(next);
    if (row != -1) {
        const LONG top = ItemListScrolledRows(app.fileList);
        if (key == VK_UP && row < top) {
            SendScroll(client, SB_LINEUP);
        } else if (key == VK_DOWN && top < row) {
            SendScroll(client, SB_LINEDOWN);
        } else {
            JumpToRow(row);
            UpdateScrollBar(client);
        }
    }
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
}

// Left and right stay in the cursor's row; with Shift the entries passed are marked.
void MoveLeftRight(HWND client, USHORT key)
{
    AppState& app = App();
    Item* old = CursorEntry();
    if (old == nullptr)
        return;
    TakeCursor(old);
    Item* next = ItemListNeighbour(app.fileList, old, key);
    if (app.shiftDown)
        ItemListMarkRange(app.fileList, old, next);
    else
        ItemListUnmarkAll(app.fileList);
    GiveCursor(next);
    MarkEntry(next);
    Layout().fullRedraw = 0;
    const LONG row = RowsToReveal(old);
    if (row != -1) {
        JumpToRow(row);
        UpdateScrollBar(client);
    }
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
}

void MoveHomeEnd(HWND client, USHORT key)
{
    AppState& app = App();
    Item* old = CursorEntry();
    if (old == nullptr)
        return;
    TakeCursor(old);
    Item* next = key == VK_HOME ? app.fileList->first : app.fileList->last;
    if (app.shiftDown)
        ItemListMarkRange(app.fileList, old, next);
    else
        ItemListUnmarkAll(app.fileList);
    Layout().fullRedraw = 0;
    GiveCursor(next);
    MarkEntry(next);
    const LONG row = RowsToReveal(next);
    if (row != -1)
        JumpToRow(key == VK_HOME ? 0 : row);
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
    UpdateScrollBar(client);
}

// The entry inside the grid met first walking from one end of the list.
Item* FirstVisibleFrom(Item* start, bool forward)
{
    for (Item* entry = start; entry != nullptr; entry = forward ? entry->next : entry->prev) {
        if (RowsToReveal(entry) == -1)
            return entry;
    }
    return nullptr;
}

// A page scrolls the grid; a cursor scrolled out of it comes back on the nearest visible
// entry, alone marked.
void MovePage(HWND client, USHORT key)
{
    AppState& app = App();
    Layout().forceFullRepaint = 1;
    SendScroll(client, key == VK_PAGEUP ? SB_PAGEUP : SB_PAGEDOWN);
    Item* old = CursorEntry();
    if (old == nullptr || RowsToReveal(old) == -1)
        return;
    ItemListUnmarkAll(app.fileList);
    TakeCursor(old);
    Item* next =
        key == VK_PAGEUP ? FirstVisibleFrom(app.fileList->last, false) : FirstVisibleFrom(app.fileList->first, true);
    if (next == nullptr)
        next = old;
    MarkEntry(next);
    GiveCursor(next);
    // The marking changed, so the Size Information dialog counts again.
    NotifySizeInformation();
}

// ---------------------------------------------------------------------------------------
// Type-ahead search.

// Whether the entry's file name, trimmed and upper-cased, begins with the typed text.
bool StartsWithTyped(const Item* entry, const std::string& typed)
{
    const char* raw = ItemFileName(entry);
    if (raw == nullptr)
        return false;
    std::string_view name = raw;
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    name.remove_prefix(first);
    if (name.size() < typed.size())
        return false;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (UpperC(name[i]) != typed[i])
            return false;
    }
    return true;
}

// Visits the entries from `start` in the direction, wrapping at the list's end, until the
// entry that precedes the start; with nothing before the start, every entry once.
Item* FindTyped(ItemList* files, Item* start, bool forward, const std::string& typed)
{
    Item* stop = forward ? start->prev : start->next;
    Item* entry = start;
    while (entry != nullptr && entry != stop) {
        if (StartsWithTyped(entry, typed))
            return entry;
        entry = forward ? entry->next : entry->prev;
        if (entry == nullptr && stop != nullptr)
            entry = forward ? files->first : files->last;
    }
    return nullptr;
}

void TypeAhead(HWND client, Seek seek, char character)
{
    AppState& app = App();
    if (seek == Seek::Character) {
        if (TypeAheadRestart() == 1) {
            app.typeAhead.clear();
            TypeAheadRestart() = 0;
        }
        app.typeAhead += UpperC(character);
    }
    ItemList* files = app.fileList;
    if (files == nullptr || files->first == nullptr)
        return;
    Item* cursor = ItemListSeek(files, CursorEntry());
    Item* start = cursor;
    bool forward = true;
    if (seek == Seek::Next || (seek == Seek::Character && app.typeAhead.size() == 1)) {
        // A new text is looked for behind the cursor, a longer one from the cursor on.
        start = cursor->next != nullptr ? cursor->next : files->first;
    } else if (seek == Seek::Previous) {
        start = cursor->prev != nullptr ? cursor->prev : files->last;
        forward = false;
    }
    if (app.typeAhead.empty())
        return;
    Item* match = FindTyped(files, start, forward, app.typeAhead);
    if (match == nullptr)
        return;
    ItemListUnmarkAll(files);
    TakeCursor(CursorEntry());
    GiveCursor(match);
    MarkEntry(match);
    const LONG row = RowsToReveal(match);
    if (row != -1) {
        JumpToRow(row);
        UpdateScrollBar(client);
    }
    // The mark moved, whether or not the grid had to scroll.
    NotifySizeInformation();
    WinInvalidateRect(client, nullptr, TRUE);
}

// ---------------------------------------------------------------------------------------
// Keys.

// An arrow key: with Space held it steps through the type-ahead matches instead.
void ArrowKey(HWND client, USHORT key)
{
    if (App().spaceDown) {
        TypeAhead(client, key == VK_LEFT || key == VK_UP ? Seek::Previous : Seek::Next, 0);
        return;
    }
    if (key == VK_UP || key == VK_DOWN)
        MoveUpDown(client, key);
    else
        MoveLeftRight(client, key);
}

MRESULT VirtualKey(HWND client, MPARAM mp1, MPARAM mp2)
{
    const USHORT key = SHORT2FROMMP(mp2);
    switch (key) {
    case VK_NEWLINE:
    case VK_ENTER:
        Layout().forceFullRepaint = 1;
        OpenEntry(CursorEntry());
        return MRESULT(1);
    case VK_ESC: RunEnterCommand(""); return MRESULT(1);
    case VK_PAGEUP:
    case VK_PAGEDOWN: MovePage(client, key); return MRESULT(1);
    case VK_HOME:
    case VK_END: MoveHomeEnd(client, key); return MRESULT(1);
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: ArrowKey(client, key); return MRESULT(1);
    case VK_INSERT: SendCommand(client, App().ctrlDown ? IDM_COPY_TO_CLIPBOARD : IDM_NEW_DIRECTORY); return MRESULT(1);
    case VK_DELETE: SendCommand(client, IDM_DELETE); return MRESULT(1);
    default: TakeKeySnapshot(); return PassOn(client, mp1, mp2);
    }
}

// Ctrl+Shift+letter acts as a double-click on the drive's button ("<" and ">" on the parent
// button); false when the drive row has no such button.
bool OpenDriveByKey(HWND client, char character)
{
    AppState& app = App();
    if (app.driveList == nullptr)
        return false;
    const Item* button = DriveListFind(app.driveList, character);
    if (button == nullptr)
        return false;
    const POINTL origin = ItemOrigin(button);
    const LONG x = origin.x + 1;
    const LONG y = origin.y + lineHeight + Layout().gridHeight;
    WinSendMsg(client, WM_BUTTON1DBLCLK, MPFROM2SHORT(USHORT(x), USHORT(y)), 0);
    return true;
}

MRESULT CharacterKey(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (ULONG(LONGFROMMP(mp2)) == kSwallowedCharacter)
        return MRESULT(1);
    const USHORT code = SHORT1FROMMP(mp2);
    if (code >= 32 && code <= 126) {
        const AppState& app = App();
        const char character = char(code);
        if (app.spaceDown)
            TypeAhead(client, Seek::Character, character);
        else if (!(app.ctrlDown && app.shiftDown && OpenDriveByKey(client, character)))
            RunEnterCommand(std::string(1, character));
    }
    TakeKeySnapshot();
    return PassOn(client, mp1, mp2);
}

// UTF-8 of a character code of WM_CHAR (one UTF-16 unit; a lone surrogate gives nothing).
std::string CharacterText(USHORT code)
{
    std::string text;
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0xD800 || code > 0xDFFF) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
    return text;
}

// A key that reached the main window while "Enter Command" is open or being made belongs to
// that dialog: a fast typist's keys arrive here until the dialog has the focus.
MRESULT HandToEnterCommand(USHORT flags, MPARAM mp2)
{
    const USHORT key = SHORT2FROMMP(mp2);
    const USHORT code = SHORT1FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) &&
        (key == VK_NEWLINE || key == VK_ENTER || key == VK_ESC || key == VK_BACKSPACE))
        KeyIntoEnterCommand(key);
    else if ((flags & KC_CHAR) && code >= 32 && code != 127 && (flags & (KC_CTRL | KC_ALT)) == 0)
        TypeIntoEnterCommand(CharacterText(code));
    return MRESULT(1);
}

}  // namespace

ULONG& TypeAheadRestart()
{
    static ULONG restart = 1;
    return restart;
}

MRESULT OnChar(HWND client, MPARAM mp1, MPARAM mp2)
{
    TakeKeySnapshot();
    const AppState& app = App();
    if (!app.spaceDown)
        TypeAheadRestart() = 1;
    if (Pointer().wpsDragActive)
        return PassOn(client, mp1, mp2);
    const USHORT keyFlags = SHORT1FROMMP(mp1);
    if (!(keyFlags & KC_KEYUP) && EnterCommandOpen())
        return HandToEnterCommand(keyFlags, mp2);
    if (ScanIsBusy()) {
        WinSendMsg(client, UM_KEY_SNAPSHOT, 0, 0);
        return PassOn(client, mp1, mp2);
    }
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) {
        TakeKeySnapshot();
        return PassOn(client, mp1, mp2);
    }
    if (app.altDown)
        return PassOn(client, mp1, mp2);
    if (flags & KC_VIRTUALKEY)
        return VirtualKey(client, mp1, mp2);
    return CharacterKey(client, mp1, mp2);
}
