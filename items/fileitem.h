// File entries and the file list: the FileItem record with the display texts of one directory
// entry, the list's column widths, its measuring, layout width and drawing (list kind 1), and
// the routines that get a bare file name back out of an entry. The current directory and its
// changes are currentdir.h's; reading a directory into a file list is files/scan.h's.
#pragma once

#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdef.h"

#include <cstddef>
#include <string_view>

// The texts of one file entry, ready for display, in one allocation: the record is followed
// by its texts, each ending with a NUL. The name is the base text immediately followed by the
// extension text, so the extension is found inside the name. Offsets count from the start of
// the texts; paths are limited to 4096 characters, so 16 bits hold every offset.
struct FileItem {
    USHORT extAt;    // start of the extension inside the name (at its NUL when there is none)
    USHORT sizeAt;   // start of the size text
    USHORT attrsAt;  // start of the attribute text
    USHORT dateAt;   // start of the date text
    USHORT timeAt;   // start of the time text
    USHORT plainAt;  // start of the entry's exact name, 0 when ItemPlainName's rule gives it
    USHORT length;   // bytes of texts after the record, NULs included

    const char* Texts() const { return reinterpret_cast<const char*>(this + 1); }
    // The display name: " README", " DOCS.OLD\", " C:\SRC\MAIN .C".
    const char* name() const { return Texts(); }
    // The base text starts where the name does.
    const char* base() const { return Texts(); }
    std::string_view baseText() const { return std::string_view(Texts(), extAt); }
    // From the first dot of the name on ("" when it has none).
    const char* ext() const { return Texts() + extAt; }
    const char* size() const { return Texts() + sizeAt; }    // "%7llu" of the size
    const char* attrs() const { return Texts() + attrsAt; }  // "ra-h" or four blanks
    const char* date() const { return Texts() + dateAt; }    // "2026/12/21"
    const char* time() const { return Texts() + timeAt; }    // "14:05"
    // The entry's name exactly as the file system has it (with the directory in front for
    // full paths, a backslash after a directory), or null when the display texts give it back.
    const char* plain() const { return plainAt != 0 ? Texts() + plainAt : nullptr; }
    // The same texts with their lengths, which the offsets give without searching for the NUL.
    std::string_view nameView() const { return std::string_view(Texts(), sizeAt - 1u); }
    std::string_view extView() const { return std::string_view(Texts() + extAt, sizeAt - 1u - extAt); }
    std::string_view sizeView() const { return std::string_view(Texts() + sizeAt, attrsAt - sizeAt - 1u); }
    std::string_view attrsView() const { return std::string_view(Texts() + attrsAt, dateAt - attrsAt - 1u); }
    std::string_view dateView() const { return std::string_view(Texts() + dateAt, timeAt - dateAt - 1u); }
    std::string_view timeView() const
    {
        return std::string_view(Texts() + timeAt, (plainAt != 0 ? plainAt : length) - timeAt - 1u);
    }
};

// A file list's measured column widths in pels; all 0 in a new list.
struct ColumnWidths {
    LONG nameWidth = 0;  // the widest name
    LONG gap = 0;        // one blank plus 1, between columns
    LONG sizeWidth = 0;  // the widest size text
    LONG attrWidth = 0;  // the widest attribute text
    LONG dateWidth = 0;  // the widest date text
    LONG timeWidth = 0;  // the widest time text
};

// Whether an entry made from a directory record carries the directory in front of its name
// (the tree view lists every file of a tree with its full path).
enum class EntryPath { NameOnly, WithDirectory };

// ---------------------------------------------------------------------------------------
// The file list.

// An empty item list of kind 1 with zeroed column widths.
ItemList* FileListCreate();
// Measures every entry's texts in the space's current font into the list's ColumnWidths.
void FileListMeasure(ItemList* list, HPS hps);
// The column width of the layout from the measured widths: the name alone in the short
// display, else every column and four gaps.
LONG FileListColumnWidth(const ColumnWidths& widths);
// Draws one entry (the drawing of kind 1, offered by ItemListPaint for every item).
void FileItemDraw(Item* item, HPS hps, const ColumnWidths& widths, const RECTL& area);

// ---------------------------------------------------------------------------------------
// File entries.

// A file entry (kind 1) with copies of the six texts and the tag; null when it cannot be made.
Item* FileItemCreate(std::string_view base, std::string_view ext, std::string_view size, std::string_view attrs,
                     std::string_view date, std::string_view time, LONG tag);
// The entry of one directory record. With EntryPath::WithDirectory the directory text (a full
// path ending with a backslash) stands in front of the name.
Item* FileItemFromFind(const FILEFINDBUF& find, std::string_view directory, EntryPath path);
// The parent entry " ..\ " (first entry of every directory below a root) and the placeholder
// " <NONE> " (the only entry of an empty listing).
Item* FileItemCreateParent();
Item* FileItemCreatePlaceholder();
// A free-standing copy of a file entry: the texts, tag, cell and flags, null links. Anything
// but a file entry is an internal error.
Item* FileItemCopy(const Item* item);
// Frees the FileItem record of a file entry (ItemFree calls it).
void FileItemFree(Item* item);
// Replaces the size text with "%7llu" of size; the other texts stay. Used when the sizes of
// sub-directories are shown.
void FileItemSetSize(Item* item, ULONGLONG size);
// The record of a file entry, null for any other item. Inline: the sort and the measuring
// ask it of every entry of a listing.
inline const FileItem* FileItemOf(const Item* item)
{
    if (item == nullptr || item->kind != KIND_FILE || item->data == nullptr)
        return nullptr;
    return static_cast<const FileItem*>(item->data);
}
// The value of a file entry's size text (blanks trimmed, read as a decimal number); 0 for any
// other item and for a text without digits.
ULONGLONG FileItemSizeValue(const Item* item);

// Makes sure kind 1 is registered with the item lists. The create functions above call it;
// call it at start as well, before other threads use lists.
void FileItemRegisterKind();

// ---------------------------------------------------------------------------------------
// Name routines. Each returns a buffer of its own per thread, overwritten by that routine's
// next call on the same thread; callers copy what they keep.

// The entry's name without the display blanks: "README.TXT", "DOCS.OLD\", "..\",
// "C:\DIR\A.C" in the tree view. Null for a null item.
const char* ItemPlainName(const Item* item);
// ItemPlainName without a leading directory path: "A.C" for "C:\DIR\A.C", "SUB\" for
// "C:\DIR\SUB\"; a bare name and "..\" come back unchanged. Null for a null item.
const char* ItemFileName(const Item* item);
// The path without its trailing backslash, unless it holds only one (a root stays "C:\").
const char* PathWithoutTrailingSlash(std::string_view path);
