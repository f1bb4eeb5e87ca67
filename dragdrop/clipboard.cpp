// The clipboard text the program writes and reads. The text travels in a shared block that
// the clipboard takes over once it has accepted it; reading copies the clipboard's own block
// before the clipboard is closed again, since that block is the clipboard's to replace.
// Beside the text go the exact lines (which the program reads back first) and the files.
#include "dragdrop/clipboard.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"

#include <cstring>
#include <string>

namespace {

constexpr ULONG kClipboardMemory = PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE | PAG_READ | PAG_WRITE;

// A line as text for people and terminals: each control character shown as its Unicode
// control picture (U+2400 + byte, U+2421 for DEL), so a file name with a line feed stays one
// line and one with ESC or CR cannot act in a terminal it is pasted into.
std::string VisibleLine(std::string_view line)
{
    std::string visible;
    visible.reserve(line.size());
    for (char c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            visible += "\xE2\x90";
            visible += static_cast<char>(0x80 + byte);
        } else if (byte == 0x7f) {
            visible += "\xE2\x90\xA1";
        } else {
            visible += c;
        }
    }
    return visible;
}

// The text of the lines: each line's text exactly as it was built (a path may end in blanks
// or hold a blank before a dot), control characters made visible, separated by single line
// feeds.
std::string JoinedLines(ItemList* lines)
{
    std::string text;
    for (Item* line = lines->first; line != nullptr; line = line->next) {
        text += VisibleLine(ItemName(line));
        text += '\n';
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// The texts of a list as one block: each followed by a NUL, one more NUL after the last.
std::string ListBlockText(ItemList* list)
{
    std::string bytes;
    for (Item* item = list != nullptr ? list->first : nullptr; item != nullptr; item = item->next) {
        bytes += ItemName(item);
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

// Places a list beside the text, in a block the clipboard takes over; a list the clipboard
// refuses leaves the text as it is.
void PlaceList(HAB hab, ItemList* list, ULONG format)
{
    const std::string bytes = ListBlockText(list);
    void* block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, ULONG(bytes.size()), kClipboardMemory) != NO_ERROR)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    if (WinSetClipbrdData(hab, reinterpret_cast<std::uintptr_t>(block), format, CFI_POINTER) != TRUE)
        DosFreeMem(block);
}

// The lines of a CF_TEXTLINES block.
void ListBlockLines(const char* block, ItemList* list)
{
    for (const char* text = block; *text != '\0'; text += std::strlen(text) + 1)
        ItemListAppend(list, ItemCreate(text, 0));
}

}  // namespace

int WriteToClipBoard(ItemList* lines, ItemList* files)
{
    if (lines == nullptr)
        return 0;
    const HAB hab = App().anchorBlock;
    // The block is sized for the text and its NUL in full width: a 16-bit count of many
    // long lines would wrap and leave the text without room.
    const std::string text = JoinedLines(lines);
    void* block = nullptr;
    APIRET rc = DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1), kClipboardMemory);
    if (rc != NO_ERROR) {
        LogFormatted("Out of Memory in WriteToClipBoard: %lu\n", static_cast<unsigned long>(rc));
        return 0;
    }
    std::memcpy(block, text.c_str(), text.size() + 1);
    if (!WinOpenClipbrd(hab)) {
        DosFreeMem(block);
        return 1;
    }
    if (WinSetClipbrdData(hab, reinterpret_cast<std::uintptr_t>(block), CF_TEXT, CFI_POINTER) != TRUE) {
        const ERRORID error = WinGetLastError(hab);
        LogFormatted("Error %lu (%lx) in Placing information in the Clipboard in WriteToClipBoard()\n",
                     static_cast<unsigned long>(error), static_cast<unsigned long>(error));
        WinCloseClipbrd(hab);
        DosFreeMem(block);
        return 0;
    }
    PlaceList(hab, lines, CF_TEXTLINES);
    if (files != nullptr && files->first != nullptr)
        PlaceList(hab, files, CF_FILELIST);
    WinCloseClipbrd(hab);
    return 1;
}

void ClipboardTextLines(std::string_view text, ItemList* list)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        // Only a carriage return belongs to the line end: the program's own text and most
        // Linux text end their lines with a bare line feed, whose last character is data.
        if (feed != std::string_view::npos && end > start && text[end - 1] == '\r')
            --end;
        if (end > start)
            ItemListAppend(list, ItemCreate(text.substr(start, end - start), 0));
        start = next;
    }
}

int ReadClipBoard(ItemList** list)
{
    ItemListFree(list);
    const HAB hab = App().anchorBlock;
    if (!WinOpenClipbrd(hab))
        return 1;
    ULONG formatInfo = 0;
    // The program's own lines come back exactly, a line feed inside a name included.
    if (WinQueryClipbrdFmtInfo(hab, CF_TEXTLINES, &formatInfo)) {
        void* lines = reinterpret_cast<void*>(WinQueryClipbrdData(hab, CF_TEXTLINES));
        if (lines != nullptr && DosGetSharedMem(lines, PAG_READ) == NO_ERROR) {
            *list = ItemListCreate();
            ASSERT(*list != nullptr);
            ListBlockLines(static_cast<const char*>(lines), *list);
            WinCloseClipbrd(hab);
            return 1;
        }
    }
    if (!WinQueryClipbrdFmtInfo(hab, CF_TEXT, &formatInfo)) {
        WinCloseClipbrd(hab);
        return 0;
    }
    void* block = reinterpret_cast<void*>(WinQueryClipbrdData(hab, CF_TEXT));
    APIRET rc = DosGetSharedMem(block, PAG_READ);
    if (rc != NO_ERROR) {
        LogFormatted("Error in DosGetSeg = %d", static_cast<int>(rc));
        WinCloseClipbrd(hab);
        return 0;
    }
    const std::string text = static_cast<const char*>(block);
    if (!text.empty()) {
        *list = ItemListCreate();
        ASSERT(*list != nullptr);
        ClipboardTextLines(text, *list);
    }
    WinCloseClipbrd(hab);
    return 1;
}
