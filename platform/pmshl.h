// The shell services of the window system: the clipboard, the switch list (task list) and
// the help manager. The clipboard is the desktop's clipboard; the switch list is a per-user
// registry of running instances and sessions merged with the titles of the desktop's
// top-level windows; the help manager shows panels of our own help library in a help window.
// Windows, messages and dialogs are pmwin.h's; this header only adds these three services.
#pragma once

#include "platform/pmdef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------
// Clipboard.
//
// Text travels in shared memory: the writer allocates a NUL-terminated text with
// DosAllocSharedMem and passes its address; WinSetClipbrdData copies the text onto the
// desktop's clipboard and the block belongs to the clipboard from then on (it is freed at the
// next WinEmptyClipbrd or WinSetClipbrdData). WinQueryClipbrdData answers the address of a
// shared block holding the clipboard text NUL-terminated, which the reader may get
// (DosGetSharedMem) and read until the clipboard is next emptied or set, or its text changes.
//
// Text is UTF-8. Desktop text that is not valid UTF-8 is read as Latin-1 (each byte one
// character), so no text is lost; text the program writes that is not valid UTF-8 (a file
// name in another encoding) is offered to other programs the same way, and handed back byte
// for byte to this program and its other instances. Line ends are kept as they are: the
// program writes "\n"-joined lines, text from the desktop may hold CR LF; the reader splits.
//
// One thread at a time has the clipboard open. WinOpenClipbrd from a second thread waits
// until the first closes it (the user-interface thread keeps its messages flowing while it
// waits); an open by the thread that already holds it succeeds at once.

constexpr ULONG CF_TEXT = 1;
// Two formats set beside CF_TEXT, in the same block form: a list of texts, each followed by a
// NUL, with one more NUL after the last (an empty list is the single NUL).
// CF_TEXTLINES: the lines of the text exactly, for this program and its other instances (the
// CF_TEXT beside them may show a file name's control characters as visible stand-ins).
// CF_FILELIST: drive-form paths of files, offered to the desktop as files (text/uri-list and
// GNOME's copied-files list); paths that name no existing file are left out. Write-only.
// Each WinSetClipbrdData replaces the desktop forms of its own format and keeps those the same
// opening of the clipboard set before.
constexpr ULONG CF_TEXTLINES = 0x4F01;
constexpr ULONG CF_FILELIST = 0x4F02;

// Format information: how the data of a format is passed.
constexpr ULONG CFI_OWNERFREE = 0x0001;
constexpr ULONG CFI_OWNERDISPLAY = 0x0002;
constexpr ULONG CFI_HANDLE = 0x0200;
constexpr ULONG CFI_POINTER = 0x0400;  // the data is the address of a shared block

BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
// Empties the clipboard (the caller must have it open).
BOOL WinEmptyClipbrd(HAB hab);
// CF_TEXT (and the lists above) with CFI_POINTER only: data is the address of a shared block
// (DosAllocSharedMem) holding the NUL-terminated text. FALSE when the clipboard is not open by
// this thread, the format is another, or the address is no shared block or holds no
// terminated text.
BOOL WinSetClipbrdData(HAB hab, std::uintptr_t data, ULONG format, ULONG formatInfo);
// The address of a shared block with the current CF_TEXT text (or CF_TEXTLINES list), 0 when
// there is none or the clipboard is not open by this thread.
std::uintptr_t WinQueryClipbrdData(HAB hab, ULONG format);
// TRUE and the format's information (CFI_POINTER for text) when the clipboard holds the format.
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG format, ULONG* formatInfo);

// ---------------------------------------------------------------------------------------
// Switch list (task list).
//
// Entries added here live in a per-user registry (a private directory in $XDG_RUNTIME_DIR,
// one file per entry), so every instance of the program and every session it started can be
// seen by the others; entries of processes that have ended are pruned. Under X11 the titles of
// the desktop's other top-level windows are listed as well (without a handle of ours).

using HPROGRAM = LHANDLE;

constexpr ULONG MAXNAMEL = 60;

constexpr ULONG SWL_INVISIBLE = 0x01;
constexpr ULONG SWL_GRAYED = 0x02;
constexpr ULONG SWL_VISIBLE = 0x04;
constexpr ULONG SWL_NOTJUMPABLE = 0x01;
constexpr ULONG SWL_JUMPABLE = 0x02;

// One switch-list entry as the program fills it. The record keeps its fixed layout (96 bytes,
// 100 with its handle in SWENTRY) because callers size their query buffers by it.
struct SWCNTRL {
    HWND hwnd = 0;                      // the entry's frame window (0 for a session)
    HWND hwndIcon = 0;                  // icon window, unused
    HPROGRAM hprog = 0;                 // program handle, unused
    PID idProcess = 0;                  // the process the entry stands for; 0 = the caller
    ULONG idSession = 0;                // session id, unused
    ULONG uchVisibility = SWL_VISIBLE;  // SWL_VISIBLE, SWL_INVISIBLE or SWL_GRAYED
    ULONG fbJump = SWL_JUMPABLE;        // SWL_JUMPABLE or SWL_NOTJUMPABLE
    char szSwtitle[MAXNAMEL + 4] = {};  // title, NUL-terminated (at most 63 bytes)
    ULONG bProgType = 0;                // program type, unused
};

struct SWENTRY {
    HSWITCH hswitch = 0;  // the entry's handle; 0 for a window the registry does not hold
    SWCNTRL swctl{};
};

// The query buffer: the count, then as many entries as the caller made room for.
struct SWBLOCK {
    ULONG cswentry = 0;
    SWENTRY aswentry[1];
};

static_assert(sizeof(SWCNTRL) == 96 && sizeof(SWENTRY) == 100 && offsetof(SWBLOCK, aswentry) == 4,
              "the switch-list records keep the layout their callers size buffers by");

// Adds an entry for the calling process (or idProcess when given). A title longer than the
// field is cut at a character boundary to 63 bytes. Returns the handle, or 0 on failure.
HSWITCH WinAddSwitchEntry(const SWCNTRL* entry);
// Replaces the entry's record. Returns 0 on success, else an error number.
ULONG WinChangeSwitchEntry(HSWITCH handle, const SWCNTRL* entry);
// Removes the entry. Returns 0 on success, else an error number.
ULONG WinRemoveSwitchEntry(HSWITCH handle);
// With no buffer (or a length below 4 + one entry), the number of entries; otherwise fills the
// buffer with as many entries as fit, sets cswentry and returns that count.
ULONG WinQuerySwitchList(HAB hab, SWBLOCK* buffer, ULONG dataLength);
// Brings the entry's program to the foreground (its windows on the desktop, when there is a
// desktop). 0 on success, ERROR_INVALID_HANDLE when no live entry has the handle.
ULONG WinSwitchToProgram(HSWITCH handle);

// ---------------------------------------------------------------------------------------
// Help manager.
//
// A help instance is an object window that takes the HM_* messages below. Its library is our
// own text file of panels: a line ":panel id=280 title="Main Window"" opens a panel (an
// optional name="..." lets HM_PANELNAME find it, and the word usinghelp marks the panel shown
// for help on help); the lines up to the next ":panel" are its text; lines before the first
// panel and lines starting with ".*" are comments. The library is looked up on the HELP path
// (";"-separated directories, DosScanEnv) and then beside the program.

// Help tables, registered by the program as resources (RegisterHelpTable below).
struct HELPTABLEENTRY {
    USHORT idAppWindow = 0;  // window id of a frame or dialog
    USHORT idSubTable = 0;   // help sub-table resource for its items
    USHORT idExtPanel = 0;   // its extended-help panel
};
struct HELPSUBTABLEENTRY {
    USHORT idItem = 0;   // control, menu item or system-command id
    USHORT idPanel = 0;  // the panel that explains it
};

// A help table given as a resource: 0xFFFF in the high word, the resource id in the low word.
constexpr std::uintptr_t HELPTABLE_RESOURCE(USHORT id)
{
    return 0xFFFF0000u | id;
}

constexpr ULONG CMIC_HIDE_PANEL_ID = 0x0000;
constexpr ULONG CMIC_SHOW_PANEL_ID = 0x0001;
constexpr ULONG CMIC_TOGGLE_PANEL_ID = 0x0002;

// The size the program puts in HELPINIT.cb (the record's size in the 32-bit layout); the
// size of this platform's record is accepted as well.
constexpr ULONG HELPINIT_CB = 44;

struct HELPINIT {
    ULONG cb = HELPINIT_CB;                    // HELPINIT_CB or sizeof(HELPINIT)
    ULONG ulReturnCode = 0;                    // out: 0, or the HMERR_* why the library is unusable
    const char* pszTutorialName = nullptr;     // not supported: must be null or empty
    std::uintptr_t phtHelpTable = 0;           // HELPTABLE_RESOURCE(id), or 0 for no help table
    HMODULE hmodHelpTableModule = 0;           // 0 = the program's own resources
    HMODULE hmodAccelActionBarModule = 0;      // unused
    ULONG idAccelTable = 0;                    // unused
    ULONG idActionBar = 0;                     // unused
    const char* pszHelpWindowTitle = nullptr;  // title of the help window
    ULONG fShowPanelId = CMIC_HIDE_PANEL_ID;   // CMIC_SHOW_PANEL_ID puts the id in the heading
    const char* pszHelpLibraryName = nullptr;  // library file name(s), blank-separated
};

// Messages to a help instance (and, for the notifications, from it to the application).
constexpr ULONG HM_MSG_BASE = 0x0220;
constexpr ULONG HM_DISMISS_WINDOW = 0x0221;
constexpr ULONG HM_DISPLAY_HELP = 0x0222;  // mp1 panel id (0 = help on help) or name, mp2 HM_*ID
constexpr ULONG HM_EXT_HELP = 0x0223;
constexpr ULONG HM_GENERAL_HELP = HM_EXT_HELP;
constexpr ULONG HM_SET_ACTIVE_WINDOW = 0x0224;  // mp1 active window, mp2 its frame
constexpr ULONG HM_LOAD_HELP_TABLE = 0x0225;    // mp1 table id with 0xFFFF high, mp2 module
constexpr ULONG HM_SET_HELP_WINDOW_TITLE = 0x0227;
constexpr ULONG HM_SET_SHOW_PANEL_ID = 0x0228;
constexpr ULONG HM_HELP_INDEX = 0x022A;
constexpr ULONG HM_HELP_CONTENTS = 0x022B;
constexpr ULONG HM_KEYS_HELP = 0x022C;
constexpr ULONG HM_SET_HELP_LIBRARY_NAME = 0x022D;
constexpr ULONG HM_ERROR = 0x022E;                  // to the application: mp1 the HMERR_* code
constexpr ULONG HM_HELPSUBITEM_NOT_FOUND = 0x022F;  // to the application: mp1 context, mp2 ids
constexpr ULONG HM_QUERY_KEYS_HELP = 0x0230;        // to the application: answers the keys panel
constexpr ULONG HM_EXT_HELP_UNDEFINED = 0x0232;     // to the application
constexpr ULONG HM_GENERAL_HELP_UNDEFINED = HM_EXT_HELP_UNDEFINED;

// mp2 of HM_DISPLAY_HELP.
constexpr ULONG HM_RESOURCEID = 0;
constexpr ULONG HM_PANELNAME = 1;

// Context of HM_HELPSUBITEM_NOT_FOUND.
constexpr USHORT HLPM_FRAME = 0xFFFF;
constexpr USHORT HLPM_WINDOW = 0xFFFE;
constexpr USHORT HLPM_MENU = 0xFFFD;

// Help manager errors (HELPINIT.ulReturnCode, HM_ERROR mp1, results of the HM_* messages).
constexpr ULONG HMERR_NO_FRAME_WND_IN_CHAIN = 0x00001001;
constexpr ULONG HMERR_INVALID_ASSOC_APP_WND = 0x00001002;
constexpr ULONG HMERR_INVALID_ASSOC_HELP_INST = 0x00001003;
constexpr ULONG HMERR_INVALID_DESTROY_HELP_INST = 0x00001004;
constexpr ULONG HMERR_NO_HELP_INST_IN_CHAIN = 0x00001005;
constexpr ULONG HMERR_INVALID_HELP_INSTANCE_HDL = 0x00001006;
constexpr ULONG HMERR_HELPTABLE_UNDEFINE = 0x00001009;
constexpr ULONG HMERR_HELPITEM_NOT_FOUND = 0x0000100B;
constexpr ULONG HMERR_HELPSUBITEM_NOT_FOUND = 0x0000100D;
constexpr ULONG HMERR_INDEX_NOT_FOUND = 0x00002001;
constexpr ULONG HMERR_CONTENT_NOT_FOUND = 0x00002002;
constexpr ULONG HMERR_OPEN_LIB_FILE = 0x00002003;
constexpr ULONG HMERR_READ_LIB_FILE = 0x00002004;
constexpr ULONG HMERR_INVALID_LIB_FILE = 0x00002006;
constexpr ULONG HMERR_NO_MEMORY = 0x00002007;
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x00002010;
constexpr ULONG HMERR_DATABASE_NOT_OPEN = 0x00002011;
constexpr ULONG HMERR_TUTORIAL_NOT_SUPPORTED = 0x00002012;

// Creates a help instance. Returns the instance window, or 0 when the record is unusable.
// When the library cannot be found or read, the instance is still returned with
// ulReturnCode set, and every later request for help answers HM_ERROR to the application.
HWND WinCreateHelpInstance(HAB hab, HELPINIT* init);
// Associates the instance with a frame or dialog window (hwndHelp 0 ends an association).
BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp);
// The instance associated with a window or the nearest of its parents and owners, or 0.
HWND WinQueryHelpInstance(HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelp);

// Registers a help table or help sub-table resource of the program (module 0) under its id;
// registering an id again replaces it. The program registers its tables once at start.
BOOL RegisterHelpTable(USHORT id, const std::vector<HELPTABLEENTRY>& entries);
BOOL RegisterHelpSubTable(USHORT id, const std::vector<HELPSUBTABLEENTRY>& entries);
