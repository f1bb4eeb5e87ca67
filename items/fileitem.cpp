// File entries and the file list's measuring, layout width and drawing, with the name routines
// (see fileitem.h). The record and its texts are one piece, placed in entry blocks like the
// items (entryblocks.h), so a listing of a million entries costs no allocation of its own per
// entry. Reading directories and sorting them are the scan's and the sort's (files/).
#include "items/fileitem.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "items/entryblocks.h"
#include "items/fontmetrics.h"
#include "items/fonts.h"
#include "items/itemframe.h"
#include "items/itemkinds.h"
#include "platform/pmgpi.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Failures are logged under the module's name, as every module of the item model does.
constexpr const char* kModule = "FILEITEM";

// The largest block of texts a record can address with its 16-bit offsets. A directory path
// and a name together stay far below it (paths are limited to 4096 characters).
constexpr std::size_t kTextLimit = 0xFFFF;

void ReportFailure(int line, const char* operation, APIRET rc)
{
    CheckReturnCode(kModule, line, operation, rc, NO_ERROR);
    RaiseInternalError();
}

// ItemPlainName's rule on a display name: blanks trimmed at both ends, and every blank that is
// followed, after any further blanks, by a dot removed (the blank the display puts before an
// extension). Written into plain, whose room is kept from call to call.
void PlainFromDisplayInto(std::string_view display, std::string& plain)
{
    std::string_view text = TrimBlanks(display);
    plain.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            std::size_t next = text.find_first_not_of(' ', i);
            if (next != std::string_view::npos && text[next] == '.')
                continue;
        }
        plain += text[i];
    }
}

std::string PlainFromDisplay(std::string_view display)
{
    std::string plain;
    PlainFromDisplayInto(display, plain);
    return plain;
}

// The texts of a record before they are packed.
struct Texts {
    std::string_view base;
    std::string_view ext;
    std::string_view size;
    std::string_view attrs;
    std::string_view date;
    std::string_view time;
    std::string_view plain;  // empty: the display rule gives the name back
};

// One block: the record, then name (base and extension), size, attributes, date, time and
// the exact name, each ending with a NUL. Null (after the internal-error report) when the
// block cannot be had.
FileItem* PackRecord(const Texts& texts)
{
    std::size_t length = texts.base.size() + texts.ext.size() + 1 + texts.size.size() + 1 + texts.attrs.size() + 1 +
        texts.date.size() + 1 + texts.time.size() + 1 + (texts.plain.empty() ? 0 : texts.plain.size() + 1);
    if (length > kTextLimit) {
        ReportFailure(__LINE__, "FileItem texts", ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    void* block = EntryBlockPlace(sizeof(FileItem) + length);
    if (block == nullptr) {
        ReportFailure(__LINE__, "FileItem allocation", ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* record = new (block) FileItem{};
    char* out = reinterpret_cast<char*>(record + 1);
    std::size_t at = 0;
    auto put = [&](std::string_view text) {
        std::memcpy(out + at, text.data(), text.size());
        at += text.size();
    };
    auto end = [&]() { out[at++] = '\0'; };
    put(texts.base);
    record->extAt = static_cast<USHORT>(at);
    put(texts.ext);
    end();
    record->sizeAt = static_cast<USHORT>(at);
    put(texts.size);
    end();
    record->attrsAt = static_cast<USHORT>(at);
    put(texts.attrs);
    end();
    record->dateAt = static_cast<USHORT>(at);
    put(texts.date);
    end();
    record->timeAt = static_cast<USHORT>(at);
    put(texts.time);
    end();
    if (!texts.plain.empty()) {
        record->plainAt = static_cast<USHORT>(at);
        put(texts.plain);
        end();
    }
    record->length = static_cast<USHORT>(at);
    return record;
}

void FreeRecord(FileItem* record)
{
    if (record != nullptr) {
        record->~FileItem();
        EntryBlockRelease(record);
    }
}

Texts TextsOf(const FileItem& record)
{
    Texts texts;
    texts.base = record.baseText();
    texts.ext = record.ext();
    texts.size = record.size();
    texts.attrs = record.attrs();
    texts.date = record.date();
    texts.time = record.time();
    if (record.plain() != nullptr)
        texts.plain = record.plain();
    return texts;
}

// A file entry holding the record; null (with the record freed) when no item can be made.
Item* EntryWith(FileItem* record, LONG tag)
{
    if (record == nullptr)
        return nullptr;
    Item* item = ItemCreate(" ", tag);
    if (item == nullptr) {
        FreeRecord(record);
        return nullptr;
    }
    item->kind = KIND_FILE;
    item->data = record;
    return item;
}

// The texts of sizes, dates and times are formatted by hand: a listing formats three for
// every entry, and the C library's formatting cost more than the rest of an entry's texts.
// Each writes into a buffer of at least 24 characters and answers the text written.

// "%7llu": the decimal digits, right-aligned in seven places.
std::string_view FormatSize(ULONGLONG size, char* buffer)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    int at = 0;
    for (int pad = n; pad < 7; ++pad)
        buffer[at++] = ' ';
    while (n > 0)
        buffer[at++] = digits[--n];
    return std::string_view(buffer, static_cast<std::size_t>(at));
}

// Two decimal places, as "%02d" writes a value of 0..99.
char* TwoDigits(char* out, unsigned value)
{
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

// Whether the full date can be shown: a known year of four digits (the date order compares
// the texts, so every date text has the same width).
bool ShowsFullDate(const FDATETIME& full)
{
    return full.year >= 1 && full.year <= 9999;
}

// The year with all four digits: the packed year counts from 1980, and two digits plus 80
// gave "100" for 2000, which also sorted this century behind 1999. "%04d/%02d/%02d". The full
// date, when the platform gives it, shows years before 1980 and after 2107 as they are.
std::string_view FormatDate(const FDATE& date, const FDATETIME& full, char* buffer)
{
    const bool whole = ShowsFullDate(full);
    const unsigned year = whole ? unsigned(full.year) : 1980u + date.year;
    char* out = TwoDigits(buffer, year / 100);
    out = TwoDigits(out, year % 100);
    *out++ = '/';
    out = TwoDigits(out, whole ? full.month : date.month);
    *out++ = '/';
    out = TwoDigits(out, whole ? full.day : date.day);
    return std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

// "%02d:%02d"; the packed fields hold at most 31 and 63.
std::string_view FormatTime(const FTIME& time, const FDATETIME& full, char* buffer)
{
    const bool whole = ShowsFullDate(full);
    char* out = TwoDigits(buffer, whole ? full.hours : time.hours);
    *out++ = ':';
    out = TwoDigits(out, whole ? full.minutes : time.minutes);
    return std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

std::string SizeText(ULONGLONG size)
{
    char buffer[32];
    return std::string(FormatSize(size, buffer));
}

// Four letters in the order read-only, archived, system, hidden.
std::string_view FormatAttributes(ULONG attributes, char* buffer)
{
    buffer[0] = (attributes & FILE_READONLY) ? 'r' : '-';
    buffer[1] = (attributes & FILE_ARCHIVED) ? 'a' : '-';
    buffer[2] = (attributes & FILE_SYSTEM) ? 's' : '-';
    buffer[3] = (attributes & FILE_HIDDEN) ? 'h' : '-';
    return std::string_view(buffer, 4);
}

// ---------------------------------------------------------------------------------------
// Measuring.

// Whether two short texts are equal, compared here rather than by a call of the C library's:
// the measuring compares four short texts of every entry.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The text-box width of a text: top right minus top left, plus 1.
LONG TextWidth(HPS hps, std::string_view text)
{
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box))
        return 0;
    return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x + 1;
}

// ---------------------------------------------------------------------------------------
// The functions of list kind 1.

LONG KindColumnWidth(ItemList* list, HPS hps)
{
    FileListMeasure(list, hps);
    return list->columns != nullptr ? FileListColumnWidth(*list->columns) : 0;
}

bool KindColumnOrder(const ItemList*)
{
    return App().sortTopToBottom != 0;
}

void KindDraw(ItemList* list, Item* item, HPS hps, const RECTL& area)
{
    static const ColumnWidths kNoWidths;
    FileItemDraw(item, hps, list->columns != nullptr ? *list->columns : kNoWidths, area);
}

void KindFreeColumns(ItemList* list)
{
    delete list->columns;
    list->columns = nullptr;
}

const char* KindName(const Item* item)
{
    const FileItem* record = FileItemOf(item);
    return record != nullptr ? record->name() : item->text.c_str();
}

bool RegisterKind()
{
    ItemKindOps ops;
    ops.columnWidth = KindColumnWidth;
    ops.columnOrder = KindColumnOrder;
    ops.draw = KindDraw;
    ops.freeColumns = KindFreeColumns;
    ops.name = KindName;
    ops.copy = FileItemCopy;
    ops.freeData = FileItemFree;
    return ItemKindRegister(KIND_FILE, ops);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Registration and the file list.

void FileItemRegisterKind()
{
    static const bool registered = RegisterKind();
    (void)registered;
}

ItemList* FileListCreate()
{
    FileItemRegisterKind();
    ItemList* list = ItemListCreate();
    auto* widths = new (std::nothrow) ColumnWidths{};
    if (widths == nullptr) {
        ReportFailure(__LINE__, "ColumnWidths allocation", ERROR_NOT_ENOUGH_MEMORY);
        ItemListFree(&list);
        return nullptr;
    }
    list->columns = widths;
    list->kind = KIND_FILE;
    return list;
}

void FileListMeasure(ItemList* list, HPS hps)
{
    if (list == nullptr || list->columns == nullptr)
        return;
    // Every name is measured, a run of them at a time, so that a long listing needs no array
    // of all its names; the other texts repeat, and each distinct one is measured once. A text
    // equal to the one of the entry before (a directory written at one go shares its dates
    // and times) is known distinct already without a look-up. The records of a run are
    // gathered first and their names read in a loop of their own: after a sort they lie far
    // apart, and reads that do not wait for each other overlap.
    constexpr std::size_t kRun = 1024;
    constexpr std::size_t kColumns = 4;  // size, attributes, date, time
    std::vector<const FileItem*> run;
    run.reserve(kRun);
    std::vector<std::string_view> names(kRun);
    std::vector<LONG> advances(kRun);
    std::array<std::unordered_set<std::string_view>, kColumns> distinct;
    std::array<std::string_view, kColumns> previous;
    bool first = true;
    bool measured = true;  // false once the space is gone: nothing is measured then
    ColumnWidths widths;
    auto measureRun = [&] {
        for (std::size_t i = 0; i < run.size(); ++i)
            names[i] = run[i]->nameView();
        if (measured && !run.empty()) {
            measured = GpiQueryTextAdvances(hps, static_cast<LONG>(run.size()), names.data(), advances.data());
            for (std::size_t i = 0; measured && i < run.size(); ++i)
                widths.nameWidth = std::max(widths.nameWidth, advances[i] + 1);
        }
        for (const FileItem* record : run) {
            const std::string_view texts[kColumns] = {record->sizeView(), record->attrsView(), record->dateView(),
                                                      record->timeView()};
            for (std::size_t column = 0; column < kColumns; ++column) {
                if (first || !SameText(texts[column], previous[column])) {
                    distinct[column].insert(texts[column]);
                    previous[column] = texts[column];
                }
            }
            first = false;
        }
        run.clear();
    };
    auto take = [&](const Item* item) {
        if (const FileItem* record = FileItemOf(item)) {
            run.push_back(record);
            if (run.size() == kRun)
                measureRun();
        }
    };
    // Through the index of the last layout while it holds the chain: its reads overlap.
    if (const std::vector<Item*>* inOrder = ItemListInOrder(list)) {
        for (std::size_t i = 0; i < inOrder->size(); ++i) {
            ItemAskAhead(*inOrder, i);
            take((*inOrder)[i]);
        }
    } else {
        for (const Item* item = list->first; item != nullptr; item = item->next)
            take(item);
    }
    measureRun();
    LONG* const columns[kColumns] = {&widths.sizeWidth, &widths.attrWidth, &widths.dateWidth, &widths.timeWidth};
    for (std::size_t column = 0; column < kColumns && measured; ++column) {
        const std::vector<std::string_view> others(distinct[column].begin(), distinct[column].end());
        advances.resize(std::max(advances.size(), others.size()));
        measured = GpiQueryTextAdvances(hps, static_cast<LONG>(others.size()), others.data(), advances.data());
        for (std::size_t i = 0; measured && i < others.size(); ++i)
            *columns[column] = std::max(*columns[column], advances[i] + 1);
    }
    if (!measured)
        widths = ColumnWidths{};
    widths.gap = TextWidth(hps, " ") + 1;
    *list->columns = widths;
}

LONG FileListColumnWidth(const ColumnWidths& widths)
{
    if (App().shortDisplay != 0)
        return widths.nameWidth;
    return widths.nameWidth + widths.attrWidth + widths.sizeWidth + widths.dateWidth + widths.timeWidth +
        4 * widths.gap;
}

void FileItemDraw(Item* item, HPS hps, const ColumnWidths& widths, const RECTL& area)
{
    if (!ItemIsVisible(item, area)) {
        // Drawn when it scrolls into view.
        item->flags |= ITEM_REPAINT;
        return;
    }
    const FileItem* record = FileItemOf(item);
    RECTL window;
    if (record == nullptr || !ItemFrameBegin(item, hps, area, &window))
        return;
    std::string_view name = record->name();
    ItemFrameText(hps, window, window.xLeft, name);
    if (App().treeMode != 0) {
        // The directory part once more in the dimmer colour, so the file name stands out.
        std::size_t slash = name.rfind('\\');
        if (slash != std::string_view::npos) {
            GpiSetColor(hps, SYSCLR_WINDOWSTATICTEXT);
            ItemFrameText(hps, window, window.xLeft, name.substr(0, slash + 1));
            GpiSetColor(hps, SYSCLR_WINDOWTEXT);
        }
    }
    if (App().shortDisplay == 0) {
        LONG x = window.xLeft + widths.nameWidth + widths.gap;
        ItemFrameText(hps, window, x, record->attrs());
        x += widths.attrWidth + widths.gap;
        // Sizes are flush right in their column, so the digits line up.
        ItemFrameText(hps, window, x + widths.sizeWidth - TextWidth(hps, record->size()), record->size());
        x += widths.sizeWidth + widths.gap;
        ItemFrameText(hps, window, x, record->date());
        x += widths.dateWidth + widths.gap;
        ItemFrameText(hps, window, x, record->time());
    }
    ItemFrameEnd(item, hps, window);
}

// ---------------------------------------------------------------------------------------
// File entries.

Item* FileItemCreate(std::string_view base, std::string_view ext, std::string_view size, std::string_view attrs,
                     std::string_view date, std::string_view time, LONG tag)
{
    FileItemRegisterKind();
    return EntryWith(PackRecord(Texts{base, ext, size, attrs, date, time, {}}), tag);
}

Item* FileItemFromFind(const FILEFINDBUF& find, std::string_view directory, EntryPath path)
{
    FileItemRegisterKind();
    // The platform reports a link to a directory with the directory attribute and a dangling
    // link as a file of its own, so links need no rule here.
    bool isDirectory = (find.attrFile & FILE_DIRECTORY) != 0;
    bool padded = simpleFont == 0;  // proportional fonts get blanks that set the name apart
    std::string_view name = TrimBlanks(find.achName);
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        dot = name.size();
    std::string_view folder = path == EntryPath::WithDirectory ? directory : std::string_view{};

    // The texts are put together in buffers of this thread's that keep their room from entry
    // to entry: a listing makes a million of them.
    thread_local std::string base;
    thread_local std::string ext;
    thread_local std::string display;
    thread_local std::string exact;
    thread_local std::string plain;
    base.assign(" ");
    base += folder;
    base += name.substr(0, dot);
    ext.assign(name.substr(dot));
    if (isDirectory) {
        ext += '\\';
        if (padded)
            ext += ' ';
    } else if (padded) {
        base += ' ';
    }
    char sizeBuffer[32];
    char attrsBuffer[8];
    char dateBuffer[32];
    char timeBuffer[32];
    std::string_view size = FormatSize(find.cbFile, sizeBuffer);
    std::string_view attrs = isDirectory ? std::string_view("    ") : FormatAttributes(find.attrFile, attrsBuffer);
    std::string_view date = FormatDate(find.fdateLastWrite, find.lastWrite, dateBuffer);
    std::string_view time = FormatTime(find.ftimeLastWrite, find.lastWrite, timeBuffer);

    // The name routines read a name back out of the display texts; where that would not give
    // the file system's name (a blank before a dot, blanks at the ends of a name, which Linux
    // names may have) the exact name is kept beside them. Only blanks make the two differ: a
    // name and directory without any are given back as they are.
    bool keepExact = false;
    if (find.achName.find(' ') != std::string::npos || folder.find(' ') != std::string_view::npos) {
        exact.assign(folder);
        exact += find.achName;
        if (isDirectory)
            exact += '\\';
        display.assign(base);
        display += ext;
        PlainFromDisplayInto(display, plain);
        keepExact = plain != exact;
    }
    Texts texts{base, ext, size, attrs, date, time, keepExact ? std::string_view(exact) : std::string_view{}};
    return EntryWith(PackRecord(texts), isDirectory ? TAG_DIRECTORY : TAG_FILE);
}

Item* FileItemCreateParent()
{
    return FileItemCreate(" ..\\ ", " ", "      1", " ", "99/99/99", "00:00", TAG_DIRECTORY);
}

Item* FileItemCreatePlaceholder()
{
    return FileItemCreate(" <NONE> ", " ", " ", " ", " ", " ", TAG_EMPTY);
}

Item* FileItemCopy(const Item* item)
{
    const FileItem* record = FileItemOf(item);
    if (record == nullptr) {
        LogFormatted("%s(%d) FileItemCopy of an item that is not a file entry\n", kModule, __LINE__);
        RaiseInternalError();
        return nullptr;
    }
    Item* copy = EntryWith(PackRecord(TextsOf(*record)), item->tag);
    if (copy != nullptr) {
        copy->rect = item->rect;
        copy->flags = item->flags;
    }
    return copy;
}

void FileItemFree(Item* item)
{
    if (item == nullptr || item->kind != KIND_FILE)
        return;
    FreeRecord(static_cast<FileItem*>(item->data));
    item->data = nullptr;
}

void FileItemSetSize(Item* item, ULONGLONG size)
{
    const FileItem* record = FileItemOf(item);
    if (record == nullptr)
        return;
    std::string text = SizeText(size);
    Texts texts = TextsOf(*record);
    texts.size = text;
    FileItem* resized = PackRecord(texts);
    if (resized == nullptr)
        return;
    FreeRecord(static_cast<FileItem*>(item->data));
    item->data = resized;
}

ULONGLONG FileItemSizeValue(const Item* item)
{
    const FileItem* record = FileItemOf(item);
    if (record == nullptr)
        return 0;
    const std::string_view text = TrimBlanks(record->size());
    ULONGLONG value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// ---------------------------------------------------------------------------------------
// Name routines. Each keeps its result in a buffer of its own per thread: the scan, transfer
// and delete workers call them beside the window thread, and one shared buffer would let one
// thread's name change under another.

const char* ItemPlainName(const Item* item)
{
    if (item == nullptr)
        return nullptr;
    thread_local std::string buffer;
    const FileItem* record = FileItemOf(item);
    if (record != nullptr && record->plain() != nullptr)
        buffer = record->plain();
    else
        buffer = PlainFromDisplay(ItemName(item));
    return buffer.c_str();
}

const char* ItemFileName(const Item* item)
{
    const char* plain = ItemPlainName(item);
    if (plain == nullptr)
        return nullptr;
    thread_local std::string buffer;
    std::string_view name = plain;
    // A directory's own trailing backslash does not count as a separator.
    std::size_t slash = name.size() > 1 ? name.rfind('\\', name.size() - 2) : std::string_view::npos;
    buffer = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return buffer.c_str();
}

const char* PathWithoutTrailingSlash(std::string_view path)
{
    thread_local std::string buffer;
    buffer = path;
    if (std::count(buffer.begin(), buffer.end(), '\\') > 1 && buffer.back() == '\\')
        buffer.pop_back();
    return buffer.c_str();
}
