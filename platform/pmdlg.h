// Dialogs, controls, menus, accelerator tables, message boxes and string resources of the
// window system (PMWIN). Dialogs and menus are built from the program's resource templates
// (pmres.h registers them); controls answer the old control messages and notify their owner
// with WM_CONTROL / WM_COMMAND as the old controls did. Windows, the message loop and
// positions are pmwin.h's; numbers kept as the old window system numbered them.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"
#include "platform/pmwin.h"

#include <string>

// ---------------------------------------------------------------------------------------
// Dialog results (DID_OK, DID_CANCEL, DID_ERROR: platform/pmdef.h) and the source of a
// WM_COMMAND (low half of mp2).

constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;

// Frame styles a dialog template may carry.
constexpr ULONG FS_ICON = 0x00000001;
constexpr ULONG FS_ACCELTABLE = 0x00000002;
constexpr ULONG FS_SHELLPOSITION = 0x00000004;
constexpr ULONG FS_TASKLIST = 0x00000008;
constexpr ULONG FS_NOBYTEALIGN = 0x00000010;
constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000020;
constexpr ULONG FS_SYSMODAL = 0x00000040;
constexpr ULONG FS_DLGBORDER = 0x00000080;
constexpr ULONG FS_BORDER = 0x00000100;
constexpr ULONG FS_SCREENALIGN = 0x00000200;
constexpr ULONG FS_MOUSEALIGN = 0x00000400;
constexpr ULONG FS_SIZEBORDER = 0x00000800;

// Built-in control classes, by their old names.
inline constexpr const char* WC_FRAME = "#1";
inline constexpr const char* WC_BUTTON = "#3";
inline constexpr const char* WC_MENU = "#4";
inline constexpr const char* WC_STATIC = "#5";
inline constexpr const char* WC_ENTRYFIELD = "#6";
inline constexpr const char* WC_LISTBOX = "#7";

// ---------------------------------------------------------------------------------------
// Buttons: styles (low half of the window style), messages, notifications.

constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_3STATE = 5;
constexpr ULONG BS_AUTO3STATE = 6;
constexpr ULONG BS_PRIMARYSTYLES = 0x000F;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_SYSCOMMAND = 0x0200;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;

constexpr ULONG BM_CLICK = 0x0120;            // mp1 FALSE: press and release
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;  // index of the checked radio button of the group, -1 none
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;
constexpr ULONG BM_QUERYCHECK = 0x0124;  // 0 unchecked, 1 checked, 2 indeterminate
constexpr ULONG BM_SETCHECK = 0x0125;    // mp1 the new state; answers the old one
constexpr ULONG BM_SETDEFAULT = 0x0126;

constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;

// ---------------------------------------------------------------------------------------
// Entry fields.

constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOTAB = 0x0010;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG ES_COMMAND = 0x0040;
constexpr ULONG ES_UNREADABLE = 0x0080;

constexpr ULONG EM_QUERYCHANGED = 0x0140;  // TRUE when the text changed since the last query
constexpr ULONG EM_QUERYSEL = 0x0141;      // answers first (low) / last (high) of the selection
constexpr ULONG EM_SETSEL = 0x0142;        // mp1 first (low) / last (high, exclusive)
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;  // mp1 the most characters the field takes
constexpr ULONG EM_QUERYREADONLY = 0x014A;
constexpr ULONG EM_SETREADONLY = 0x014B;

constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;

// An entry field takes this many characters until EM_SETTEXTLIMIT says otherwise.
constexpr ULONG ENTRYFIELD_DEFAULT_LIMIT = 32;

// ---------------------------------------------------------------------------------------
// List boxes. Item texts travel as NUL-terminated char pointers in mp2.

constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_OWNERDRAW = 0x0002;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG LS_EXTENDEDSEL = 0x0010;

constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;  // mp1 index or LIT_*, mp2 text; answers the index
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;      // answers the items left
constexpr ULONG LM_SELECTITEM = 0x0164;      // mp1 index (LIT_NONE: all), mp2 TRUE select / FALSE
constexpr ULONG LM_QUERYSELECTION = 0x0165;  // mp1 LIT_FIRST or the index to search after
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;  // mp1 index (low) / buffer size (high), mp2 buffer
constexpr ULONG LM_SETITEMHANDLE = 0x0169;
constexpr ULONG LM_QUERYITEMHANDLE = 0x016A;
constexpr ULONG LM_SEARCHSTRING = 0x016B;  // mp1 LSS_* (low) / start index (high), mp2 text
constexpr ULONG LM_QUERYTOPINDEX = 0x016D;
constexpr ULONG LM_DELETEALL = 0x016E;

constexpr SHORT LIT_CURSOR = -4;
constexpr SHORT LIT_ERROR = -3;
constexpr SHORT LIT_MEMERROR = -2;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;

constexpr USHORT LSS_SUBSTRING = 0x0001;
constexpr USHORT LSS_PREFIX = 0x0002;
constexpr USHORT LSS_CASESENSITIVE = 0x0004;

constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// ---------------------------------------------------------------------------------------
// Static controls. A text's alignment is given with the DT_* bits of text drawing (pmdef.h).

constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_HALFTONEFRAME = 0x0009;
constexpr ULONG SS_BKGNDFRAME = 0x000A;
constexpr ULONG SS_SYSICON = 0x000B;
constexpr ULONG SS_AUTOSIZE = 0x0040;

// ---------------------------------------------------------------------------------------
// Menus. A menu bar (FID_MENU) and each pull-down are menu windows; their items are
// addressed by id (searched in pull-downs when the message asks for it) or by position.

constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_BITMAP = 0x0002;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_OWNERDRAW = 0x0008;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_MULTMENU = 0x0020;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIS_HELP = 0x0080;
constexpr USHORT MIS_STATIC = 0x0100;
constexpr USHORT MIS_BUTTONSEPARATOR = 0x0200;
constexpr USHORT MIS_BREAK = 0x0400;
constexpr USHORT MIS_BREAKSEPARATOR = 0x0800;

constexpr USHORT MIA_NODISMISS = 0x0020;
constexpr USHORT MIA_FRAMED = 0x1000;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;
constexpr USHORT MIA_HILITED = 0x8000;

constexpr SHORT MIT_END = -1;
constexpr SHORT MIT_NONE = -1;
constexpr SHORT MIT_MEMERROR = -1;
constexpr SHORT MIT_ERROR = -1;
constexpr SHORT MIT_FIRST = -2;
constexpr SHORT MIT_LAST = -3;

constexpr ULONG MM_INSERTITEM = 0x0180;  // mp1 MENUITEM*, mp2 text; answers the position
constexpr ULONG MM_DELETEITEM = 0x0181;  // mp1 id | includeSubmenus << 16; destroys a pull-down
constexpr ULONG MM_QUERYITEM = 0x0182;   // mp1 id | includeSubmenus << 16, mp2 MENUITEM*
constexpr ULONG MM_SETITEM = 0x0183;
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_REMOVEITEM = 0x0188;  // as MM_DELETEITEM, but a pull-down lives on
constexpr ULONG MM_SELECTITEM = 0x0189;
constexpr ULONG MM_QUERYITEMTEXT = 0x018B;  // mp1 id (low) / buffer size (high), mp2 buffer
constexpr ULONG MM_QUERYITEMTEXTLENGTH = 0x018C;
constexpr ULONG MM_SETITEMTEXT = 0x018E;  // mp1 id, mp2 text
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x018F;
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190;
constexpr ULONG MM_QUERYITEMATTR = 0x0191;  // mp1 id | includeSubmenus << 16, mp2 mask
constexpr ULONG MM_SETITEMATTR = 0x0192;    // mp1 as above, mp2 mask | value << 16
constexpr ULONG MM_ISITEMVALID = 0x0193;

// One menu item as MM_QUERYITEM fills it and MM_INSERTITEM takes it.
struct MENUITEM {
    SHORT iPosition = MIT_END;  // position in its menu, from 0; MIT_END appends
    USHORT afStyle = MIS_TEXT;  // MIS_* bits
    USHORT afAttribute = 0;     // MIA_* bits
    USHORT id = 0;              // command id the item sends
    HWND hwndSubMenu = 0;       // the pull-down it opens (MIS_SUBMENU), else 0
    ULONG hItem = 0;            // bitmap handle of a MIS_BITMAP item
};

// System commands (WM_SYSCOMMAND mp1) that menu items may carry with MIS_SYSCOMMAND.
constexpr USHORT SC_SIZE = 0x8000;
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_MAXIMIZE = 0x8003;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;
constexpr USHORT SC_HELPKEYS = 0x8012;
constexpr USHORT SC_HELPINDEX = 0x8013;
constexpr USHORT SC_HELPEXTENDED = 0x8014;

// ---------------------------------------------------------------------------------------
// Accelerator tables: a key (a character or a VK_* code) with its shift state becomes a
// command before WM_CHAR reaches the window.

constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SCANCODE = 0x0004;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
constexpr USHORT AF_LONEKEY = 0x0040;
constexpr USHORT AF_SYSCOMMAND = 0x0100;
constexpr USHORT AF_HELP = 0x0200;

struct ACCEL {
    USHORT fs = 0;   // AF_* bits
    USHORT key = 0;  // the character (AF_CHAR) or the VK_* code (AF_VIRTUALKEY)
    USHORT cmd = 0;  // the command id WM_COMMAND carries
};

// ---------------------------------------------------------------------------------------
// Message boxes.

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_ENTERCANCEL = 0x0008;
constexpr ULONG MB_BUTTONS = 0x000F;  // the button group of a style

constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_QUERY = MB_ICONQUESTION;
constexpr ULONG MB_WARNING = MB_ICONEXCLAMATION;
constexpr ULONG MB_INFORMATION = MB_ICONASTERISK;
constexpr ULONG MB_CRITICAL = MB_ICONHAND;
constexpr ULONG MB_ERROR = MB_ICONHAND;
constexpr ULONG MB_ICONS = 0x00F0;  // the icon group of a style

constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;

constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MB_MOVEABLE = 0x4000;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_HELP = 8;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xFFFF;

// ---------------------------------------------------------------------------------------
// Dialogs. A dialog is made from the template `dialogId` of `module` (0 = the program's own
// resources); its procedure gets WM_INITDLG with `createParams` in mp2 before it is shown.

// Modal: shows the dialog, runs its loop (posted messages of every window keep arriving),
// destroys it and answers the value given to WinDismissDlg; DID_ERROR when it cannot be made.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams);
// Modeless: makes the dialog (shown when its template has WS_VISIBLE) and answers its window.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams);
// Shows a loaded dialog and runs its loop until WinDismissDlg; answers the dismiss value.
ULONG WinProcessDlg(HWND dialog);
// Ends the dialog's loop with the result (a modeless dialog is hidden, not destroyed).
BOOL WinDismissDlg(HWND dialog, ULONG result);
// The default dialog procedure: Enter presses the default push button, Esc and WM_CLOSE
// give WM_COMMAND DID_CANCEL, WM_COMMAND dismisses the dialog with the command's id.
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
// The item's text, at most bufferLength - 1 characters, NUL-terminated; answers the length.
LONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, char* buffer);
LONG WinQueryDlgItemText(HWND dialog, ULONG id, std::string& text);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, const std::string& text);
// The item's text read as a decimal number (signed when `isSigned`); FALSE when it is none.
BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL isSigned);
BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL isSigned);
// Suspends (FALSE) or resumes (TRUE) the drawing of a window while it is filled.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable);

// Short forms the old headers offered as macros.
inline USHORT WinCheckButton(HWND dialog, ULONG id, USHORT state)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(state), 0));
}
inline USHORT WinQueryButtonCheckstate(HWND dialog, ULONG id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0));
}

// ---------------------------------------------------------------------------------------
// Menus and accelerator tables from templates.

// Makes the menu template `menuId` a menu window of `owner` (a pull-down when it is put into
// a menu bar with MM_INSERTITEM and MIS_SUBMENU); 0 when there is no such template.
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG menuId);
HACCEL WinLoadAccelTable(HAB hab, HMODULE module, ULONG tableId);
// Gives a frame its accelerator table (0 takes it away); the frame's keys go through it.
BOOL WinSetAccelTable(HAB hab, HACCEL table, HWND frame);
HACCEL WinQueryAccelTable(HAB hab, HWND frame);
BOOL WinDestroyAccelTable(HACCEL table);

// ---------------------------------------------------------------------------------------
// Message boxes and strings.

// Shows the box, modal to the owner's window (to the whole program when the owner is the
// desktop or 0), and answers the MBID_* of the button pressed; MBID_ERROR when it fails.
ULONG WinMessageBox(HWND parent, HWND owner, const std::string& text, const std::string& caption, ULONG windowId,
                    ULONG style);
// Copies string `id` of the string table, cut to bufferLength - 1 characters, and answers
// its length; 0 (and an empty buffer) when there is no such string.
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG bufferLength, char* buffer);
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, std::string& text);
