// Direct manipulation (PMDRAG): dragging items out of a window and taking items dropped on
// one. On this desktop it is XDND with text/uri-list: a drag offers the items' files as
// file:// URLs (CR LF separated) to any program; files dragged from another program arrive at
// a window as DM_DRAGOVER and DM_DROP with a DRAGINFO whose items name them in drive form
// (container directory, source name). Only local file URLs become items that take the file
// mechanism; any other URL becomes an item that offers nothing a window can take.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>

using HSTR = ULONG;  // a registered string, 0 = none

// Messages.
constexpr ULONG DM_DISCARDOBJECT = 0x031F;    // 799
constexpr ULONG DM_PRINTOBJECT = 0x0320;      // 800
constexpr ULONG DM_RENDER = 0x0329;           // 809
constexpr ULONG DM_ENDCONVERSATION = 0x032B;  // 811
constexpr ULONG DM_DRAGOVER = 0x032E;         // 814
constexpr ULONG DM_DROP = 0x032F;             // 815
static_assert(DM_DRAGOVER == 814 && DM_DROP == 815 && DM_RENDER == 809 && DM_ENDCONVERSATION == 811);

// Operations.
constexpr USHORT DO_DEFAULT = 0xBFFE;
constexpr USHORT DO_UNKNOWN = 0xBFFF;
constexpr USHORT DO_COPY = 0x0010;
constexpr USHORT DO_MOVE = 0x0020;
constexpr USHORT DO_LINK = 0x0018;
constexpr USHORT DO_COPYABLE = 0x0001;
constexpr USHORT DO_MOVEABLE = 0x0002;
constexpr USHORT DO_LINKABLE = 0x0004;

// Drag-over indicators (low word of the DM_DRAGOVER reply).
constexpr USHORT DOR_NODROP = 0;
constexpr USHORT DOR_DROP = 1;
constexpr USHORT DOR_NODROPOP = 2;
constexpr USHORT DOR_NEVERDROP = 3;

// Item control flags, image flags, reply flags.
constexpr USHORT DC_REMOVEABLEMEDIA = 0x0020;
constexpr ULONG DRG_ICON = 0x00000001;
constexpr USHORT DMFL_TARGETSUCCESSFUL = 0x0001;
constexpr USHORT DMFL_TARGETFAIL = 0x0002;
constexpr USHORT DMFL_RENDERRETRY = 0x0008;
constexpr ULONG DRR_SOURCE = 1;

constexpr ERRORID PMERR_SOURCE_SAME_AS_TARGET = 0x1502;

struct DRAGITEM {
    HWND hwndItem = 0;           // the window that stands for the item (the source)
    ULONG ulItemID = 0;          // the source's reference to the item
    HSTR hstrType = 0;           // item type ("Unknown")
    HSTR hstrRMF = 0;            // rendering mechanisms and formats offered
    HSTR hstrContainerName = 0;  // the directory the item lies in (drive form, with "\")
    HSTR hstrSourceName = 0;     // its name in the container; 0 when the source renders
    HSTR hstrTargetName = 0;     // the suggested name at the target
    SHORT cxOffset = 0;
    SHORT cyOffset = 0;
    USHORT fsControl = 0;       // DC_* flags
    USHORT fsSupportedOps = 0;  // DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE
};
static_assert(sizeof(DRAGITEM) == 36);

struct DRAGIMAGE {
    USHORT cb = sizeof(DRAGIMAGE);
    USHORT cptl = 0;
    HPOINTER hImage = 0;  // the pointer shown while dragging
    LONG cxStretch = 0;   // stretched size, 0 = as it is
    LONG cyStretch = 0;
    ULONG fl = 0;        // DRG_ICON
    SHORT cxOffset = 0;  // offset of the image from the pointer's hot spot
    SHORT cyOffset = 0;
};
static_assert(sizeof(DRAGIMAGE) == 24);

struct DRAGINFO {
    ULONG cbDraginfo = 0;  // size of this record with its items
    USHORT cbDragitem = sizeof(DRAGITEM);
    USHORT usOperation = DO_DEFAULT;  // DO_DEFAULT, DO_COPY, DO_MOVE, DO_LINK or DO_UNKNOWN
    HWND hwndSource = 0;              // the source window; 0 for a program of the desktop
    SHORT xDrop = 0;                  // the pointer in desktop coordinates
    SHORT yDrop = 0;
    USHORT cditem = 0;  // number of items
    USHORT usReserved = 0;
};

struct DRAGTRANSFER {
    ULONG cb = sizeof(DRAGTRANSFER);
    HWND hwndClient = 0;         // the target window asking for the render
    DRAGITEM* pditem = nullptr;  // the item
    HSTR hstrSelectedRMF = 0;    // "<DRM_OS2FILE, DRF_UNKNOWN>"
    HSTR hstrRenderToName = 0;   // where the source is to put the data
    ULONG ulTargetInfo = 0;
    USHORT usOperation = 0;
    USHORT fsReply = 0;  // DMFL_* set by the source's answer
};

// Strings.
HSTR DrgAddStrHandle(const std::string& text);
BOOL DrgDeleteStrHandle(HSTR handle);
// Copies the string (NUL-terminated, cut to fit) and answers its length; 0 for no string.
ULONG DrgQueryStrName(HSTR handle, ULONG bufferLength, char* buffer);
ULONG DrgQueryStrNameLen(HSTR handle);

// The drag information of a drag and its items.
DRAGINFO* DrgAllocDraginfo(ULONG items);
BOOL DrgFreeDraginfo(DRAGINFO* info);  // FALSE with PMERR_SOURCE_SAME_AS_TARGET on our own drag
BOOL DrgAccessDraginfo(DRAGINFO* info);
BOOL DrgDeleteDraginfoStrHandles(DRAGINFO* info);
BOOL DrgSetDragitem(DRAGINFO* info, const DRAGITEM* item, ULONG size, ULONG index);
ULONG DrgQueryDragitemCount(DRAGINFO* info);
BOOL DrgQueryDragitem(DRAGINFO* info, ULONG size, DRAGITEM* item, ULONG index);
DRAGITEM* DrgQueryDragitemPtr(DRAGINFO* info, ULONG index);
// Whether the item offers the mechanism and format ("DRM_OS2FILE", "DRF_UNKNOWN").
BOOL DrgVerifyRMF(const DRAGITEM* item, const char* mechanism, const char* format);

// Runs the drag (modal) until the drop or cancel: the items' files travel as file URLs.
// Answers the window dropped on (HWND_DESKTOP for another program's), 0 when cancelled.
HWND DrgDrag(HWND source, DRAGINFO* info, const DRAGIMAGE* images, ULONG imageCount, LONG terminateKey, void* reserved);

// Render requests between windows of this program.
DRAGTRANSFER* DrgAllocDragtransfer(ULONG count);
BOOL DrgFreeDragtransfer(DRAGTRANSFER* transfer);
BOOL DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Desktop objects: a file as an object, and its setup. "OPEN=DEFAULT" opens it with the
// user's default application (xdg-open); other keys are ignored.
using HOBJECT = ULONG;
HOBJECT WinQueryObject(const std::string& path);  // 0 when the file does not exist
BOOL WinSetObjectData(HOBJECT object, const std::string& setup);
// The default application's opener reports its failures only when it ends, after
// WinSetObjectData has answered: the handler is then called on the thread that waited for it,
// with the path as WinQueryObject took it and the opener's exit status (2 the file is gone,
// 3 no application is set up for its kind, 4 the application failed to open it). Null: none.
using ObjectOpenFailed = void (*)(const std::string& path, int status);
void WinSetObjectOpenFailed(ObjectOpenFailed handler);
