// The clipboard text the program writes and reads. The text travels in a shared block that
// the clipboard takes over once it has accepted it; reading copies the clipboard's own block
// before the clipboard is closed again, since that block is the clipboard's to replace.
#include "dragdrop/clipboard.h"

#include "app/diagnostics.h"
#include "app/state.h"
#include "items/fileitem.h"
#include "platform/doscalls.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"

#include <cstring>
#include <string>

namespace {

constexpr ULONG kClipboardMemory = PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE | PAG_READ | PAG_WRITE;

// The text of the lines: each line's text exactly as it was built (a path may end in blanks
// or hold a blank before a dot), separated by single line feeds.
std::string JoinedLines(ItemList* lines)
{
    std::string text;
    for (Item* line = lines->first; line != nullptr; line = line->next) {
        text += ItemName(line);
        text += '\n';
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

}  // namespace

int WriteToClipBoard(ItemList* lines)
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
