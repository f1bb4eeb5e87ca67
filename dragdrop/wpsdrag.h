// Drag and drop with the desktop, which on Linux is XDND with text/uri-list: the entries of
// dragList dragged out of the main window to file managers, terminals and editors (and to its
// own drive buttons and directories), files dropped on it from them, the print and discard
// requests, and opening a file with its default application. The configurable drop between
// instances is drag.cpp's.
#pragma once

#include "items/item.h"
#include "platform/pmdef.h"
#include "platform/pmdrag.h"

#include <string>

// The texts registered for every dragged item.
constexpr char WPS_ITEM_TYPE[] = "Unknown";
constexpr char WPS_SOURCE_RMF[] = "<DRM_OS2FILE,DRF_UNKNOWN>,<DRM_DISCARD,DRF_UNKNOWN>,<DRM_PRINT,DRF_TEXT>";
constexpr char WPS_RENDER_RMF[] = "<DRM_OS2FILE, DRF_UNKNOWN>";

// Runs the desktop drag of the entries (full paths, directories already replaced by their
// files) until the drop or cancel; 1 when the drag ran, 0 when it could not be set up.
ULONG StartWpsDrag(HWND client, ItemList* entries);

// The item names of a drag: the container (the current directory; only its drive in the tree
// view) and each entry's path after it.
std::string WpsContainer();

// `dropOperation`: decided on each DM_DRAGOVER, read at DM_DROP.
USHORT& DropOperation();

// DM_DRAGOVER: the drop indicator in the low word, the operation in the high word.
MRESULT WpsDragOver(HWND client, DRAGINFO* info);
// DM_DROP: answered 0.
MRESULT WpsDrop(HWND client, DRAGINFO* info);
// The two messages as the program with the desktop's drag and drop takes them, and as the
// program without it refuses them; the drag protocol in use (dragdrop/dragprotocol.h) picks.
MRESULT TakeDesktopDragOver(HWND client, DRAGINFO* info);
MRESULT TakeDesktopDrop(HWND client, DRAGINFO* info);
MRESULT RefuseDesktopDragOver(HWND client, DRAGINFO* info);
MRESULT RefuseDesktopDrop(HWND client, DRAGINFO* info);
// Files dropped by another window go into the current directory after the Drop Transfer dialog.
void StartWpsDropTransfer(HWND client, DRAGINFO* info, USHORT operation);

// DM_PRINTOBJECT (mp1 the DRAGITEM, mp2 the PRINTDEST) and DM_DISCARDOBJECT.
MRESULT PrintDraggedFiles(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT DiscardDraggedFiles(HWND client, MPARAM mp1, MPARAM mp2);

// Opens the file (full path) with the desktop's default application for it.
void OpenObject(const std::string& path);
