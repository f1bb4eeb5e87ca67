// The window services (PMWIN) the program calls: anchor blocks and message queues, window
// classes, frames and child windows, the message loop, posting and sending, key state, mouse
// capture, focus and activation, window positions and window words, texts, timers, system
// values and the per-thread last error. Dialogs, menus, message boxes and accelerators are
// declared in pmdlg.h; painting, presentation spaces and pointers in pmgpi.h; clipboard,
// switch list and help in pmshell.h. Message and key numbers live in pmdef.h.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Flags and indexes of the calls below, numbered as the old window system numbered them.

// Window styles (high half common to every window; low half class-specific).
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_PARENTCLIP = 0x08000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
constexpr ULONG WS_MINIMIZED = 0x01000000;
constexpr ULONG WS_MAXIMIZED = 0x00800000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// Class styles.
constexpr ULONG CS_MOVENOTIFY = 0x00000001;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG CS_HITTEST = 0x00000008;
constexpr ULONG CS_PUBLIC = 0x00000010;
constexpr ULONG CS_FRAME = 0x00000020;
constexpr ULONG CS_CLIPCHILDREN = 0x20000000;
constexpr ULONG CS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// Frame-creation flags of WinCreateStdWindow.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;

// Frame controls, the children WinWindowFromID finds by these ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_VERTSCROLL = 0x8006;
constexpr ULONG FID_HORZSCROLL = 0x8007;
constexpr ULONG FID_CLIENT = 0x8008;

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_NEXTTOP = 6;
constexpr LONG QW_PREVTOP = 7;
constexpr LONG QW_FRAMEOWNER = 8;

// Window words. Non-negative indexes are byte offsets into the window's words: for a window
// of a registered class the class's words (QWL_USER is the first ULONG and is always there,
// wide enough for a pointer through WinSetWindowPtr); for a frame the frame's own words.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_USER = 0;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;
constexpr LONG QWP_PFNWP = -3;
constexpr LONG QWL_HMQ = -4;
constexpr LONG QWS_FLAGS = 0x0008;
constexpr LONG QWS_RESULT = 0x000A;
constexpr LONG QWS_XRESTORE = 0x000C;
constexpr LONG QWS_YRESTORE = 0x000E;
constexpr LONG QWS_CXRESTORE = 0x0010;
constexpr LONG QWS_CYRESTORE = 0x0012;
constexpr LONG QWS_XMINIMIZE = 0x0014;
constexpr LONG QWS_YMINIMIZE = 0x0016;

// WinSetWindowPos / WinQueryWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_EXTSTATECHANGE = 0x0200;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// A window position as WinQueryWindowPos reports it (x, y of the lower left corner in the
// parent's coordinates, origin at the parent's lower left).
struct SWP {
    ULONG fl = 0;               // SWP_* flags: SWP_MINIMIZE / SWP_MAXIMIZE tell the state
    LONG cy = 0;                // height in pels
    LONG cx = 0;                // width in pels
    LONG y = 0;                 // lower edge, pels from the parent's lower edge
    LONG x = 0;                 // left edge, pels from the parent's left edge
    HWND hwndInsertBehind = 0;  // z-order neighbour (HWND_TOP for a top-level window)
    HWND hwnd = 0;              // the window described
    ULONG ulReserved1 = 0;
    ULONG ulReserved2 = 0;
};

// WinQuerySysValue indexes.
constexpr LONG SV_SWAPBUTTON = 0;
constexpr LONG SV_DBLCLKTIME = 1;
constexpr LONG SV_CXDBLCLK = 2;
constexpr LONG SV_CYDBLCLK = 3;
constexpr LONG SV_CXSIZEBORDER = 4;
constexpr LONG SV_CYSIZEBORDER = 5;
constexpr LONG SV_ALARM = 6;
constexpr LONG SV_CURSORRATE = 9;
constexpr LONG SV_FIRSTSCROLLRATE = 10;
constexpr LONG SV_SCROLLRATE = 11;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXVSCROLL = 22;
constexpr LONG SV_CYHSCROLL = 23;
constexpr LONG SV_CYVSCROLLARROW = 24;
constexpr LONG SV_CXHSCROLLARROW = 25;
constexpr LONG SV_CXBORDER = 26;
constexpr LONG SV_CYBORDER = 27;
constexpr LONG SV_CXDLGFRAME = 28;
constexpr LONG SV_CYDLGFRAME = 29;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYVSLIDER = 31;
constexpr LONG SV_CXHSLIDER = 32;
constexpr LONG SV_CXMINMAXBUTTON = 33;
constexpr LONG SV_CYMINMAXBUTTON = 34;
constexpr LONG SV_CYMENU = 35;
constexpr LONG SV_CXFULLSCREEN = 36;
constexpr LONG SV_CYFULLSCREEN = 37;
constexpr LONG SV_CXICON = 38;
constexpr LONG SV_CYICON = 39;
constexpr LONG SV_CXPOINTER = 40;
constexpr LONG SV_CYPOINTER = 41;
constexpr LONG SV_CMOUSEBUTTONS = 43;
constexpr LONG SV_MOUSEPRESENT = 48;

// WinPeekMsg options.
constexpr ULONG PM_NOREMOVE = 0x0000;
constexpr ULONG PM_REMOVE = 0x0001;

// The per-thread last error: severity in the high half, error number in the low half.
constexpr ERRORID SEVERITY_NOERROR = 0x0000;
constexpr ERRORID SEVERITY_WARNING = 0x0004;
constexpr ERRORID SEVERITY_ERROR = 0x0008;
constexpr ERRORID MAKEERRORID(ERRORID severity, ERRORID error)
{
    return (severity << 16) | error;
}
constexpr ERRORID ERRORIDERROR(ERRORID id)
{
    return id & 0xFFFF;
}
constexpr ERRORID ERRORIDSEV(ERRORID id)
{
    return id >> 16;
}

constexpr ERRORID PMERR_INVALID_HWND = 0x1001;
constexpr ERRORID PMERR_INVALID_HMQ = 0x1002;
constexpr ERRORID PMERR_PARAMETER_OUT_OF_RANGE = 0x1003;
constexpr ERRORID PMERR_INVALID_FLAG = 0x1019;
constexpr ERRORID PMERR_INVALID_PARAMETERS = 0x1208;
constexpr ERRORID PMERR_NOT_IN_A_PM_SESSION = 0x1051;
constexpr ERRORID PMERR_NO_MSG_QUEUE = 0x1036;
constexpr ERRORID PMERR_WINDOW_NOT_LOCKED = 0x1045;
constexpr ERRORID PMERR_INVALID_WINDOW_WORD = 0x1060;
constexpr ERRORID PMERR_CLASS_NOT_REGISTERED = 0x1061;
constexpr ERRORID PMERR_QUEUE_FULL = 0x1052;
constexpr ERRORID PMERR_CALLED_FROM_WRONG_THREAD = 0x1062;

// ---------------------------------------------------------------------------------------
// Anchor blocks and message queues. The first WinInitialize of the process starts the window
// system (a QApplication, unless the host program made one). Windows belong to the thread
// that runs the window system; other threads may create queues to post and send from.

HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);  // 0 = default size
BOOL WinDestroyMsgQueue(HMQ hmq);
ERRORID WinGetLastError(HAB hab);  // the calling thread's last error, then cleared

// ---------------------------------------------------------------------------------------
// Classes and windows.

BOOL WinRegisterClass(HAB hab, const char* className, PFNWP procedure, ULONG classStyle, ULONG windowWordBytes);

// A frame (top-level window) with the controls createFlags asks for and a client window of
// clientClass (none when clientClass is null or empty). The client's WM_CREATE runs before
// this returns. createFlags is in/out as in the old call.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, const char* clientClass, const char* title,
                        ULONG clientStyle, HMODULE resources, ULONG resourceId, HWND* client);

// A child window of a registered class (parent HWND_DESKTOP makes a top-level window,
// HWND_OBJECT a window without a screen presence). x, y are the lower left corner in the
// parent's coordinates.
HWND WinCreateWindow(HWND parent, const char* className, const char* text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, void* controlData, void* presParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG relation);
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);
BOOL WinSetOwner(HWND hwnd, HWND newOwner);
HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND WinQueryObjectWindow(HWND desktop);
LONG WinQueryClassName(HWND hwnd, std::string& className);
LONG WinQueryClassName(HWND hwnd, LONG bufferLength, char* buffer);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP procedure);  // returns the previous procedure
// The process and thread that own the window (our own pid for our windows).
BOOL WinQueryWindowProcess(HWND hwnd, PID* process, TID* thread);
// The window at a point of the parent (the desktop: screen coordinates, origin lower left),
// ours or another program's; with children the deepest one. 0 when there is none.
HWND WinWindowFromPoint(HWND parent, const POINTL* point, BOOL children);

// The default procedure: WM_CLOSE posts WM_QUIT (for a frame or its client, as the window
// system does), WM_HELP and WM_COMMAND reaching a child go on to its owner; everything else
// answers 0.
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------------------
// The message loop, posting and sending.

// Waits for the next message of the calling thread's queue (filters: hwnd 0 and range 0..0 =
// all); FALSE when the message is WM_QUIT. Messages sent from other threads are handled while
// it waits, as are posted messages while a modal dialog's loop runs.
BOOL WinGetMsg(HAB hab, QMSG* message, HWND filter, ULONG first, ULONG last);
BOOL WinPeekMsg(HAB hab, QMSG* message, HWND filter, ULONG first, ULONG last, ULONG options);
MRESULT WinDispatchMsg(HAB hab, const QMSG* message);
// Safe from any thread. FALSE when the window does not exist.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// On the window's own thread a direct call of its procedure; from another thread it waits
// until the window's thread has handled the message (also inside a modal loop there).
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinInSendMsg(HAB hab);
// The window procedures running on the calling thread: 1 inside a procedure that the message
// loop (or a direct send) called, more while a procedure further down waits in a dialog, a
// message box or another loop of its own, 0 outside every procedure.
ULONG WinQueryProcedureDepth(HAB hab);

// Timers: WM_TIMER with the timer id in mp1, at most one pending per timer.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG timerId, ULONG milliseconds);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG timerId);

// ---------------------------------------------------------------------------------------
// Keyboard and mouse state, capture, focus, activation.

// Bit 15 (0x8000) set while the key or button is down; bit 0 the toggle state.
LONG WinGetKeyState(HWND desktop, LONG virtualKey);
LONG WinQueryKeyState(HWND desktop, LONG virtualKey);
BOOL WinSetCapture(HWND desktop, HWND hwnd);  // hwnd 0 releases the capture
HWND WinQueryCapture(HWND desktop);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
BOOL WinSetActiveWindow(HWND desktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND desktop);
LONG WinQuerySysValue(HWND desktop, LONG index);

// ---------------------------------------------------------------------------------------
// Positions, sizes, visibility, window words and texts.

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);  // (0, 0, cx, cy)
BOOL WinQueryWindowPos(HWND hwnd, SWP* position);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);

USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
void* WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, void* value);

// The frame's title, a control's text. Windows of other programs answer their title.
BOOL WinSetWindowText(HWND hwnd, const std::string& text);
LONG WinQueryWindowText(HWND hwnd, std::string& text);                // returns the length
LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer);  // NUL-terminated, cut to fit
LONG WinQueryWindowTextLength(HWND hwnd);

// ---------------------------------------------------------------------------------------
// Refusals. Another instance of the program may send or post only what the drag and drop
// between instances needs (the instance query, a drop list, a posted Refresh); anything else
// it sends, a malformed packet and a connection that brings nothing in its time are refused
// unseen by any window. Each refusal is one line handed to this report (no line end), which
// the program writes to its debug log; with none set nothing is reported. Window thread.
using PFNREFUSED = void (*)(const std::string& line);
void WinSetRefusalReport(PFNREFUSED report);

// ---------------------------------------------------------------------------------------
// Country-dependent comparison of texts.

constexpr ULONG WCS_ERROR = 0;
constexpr ULONG WCS_EQ = 1;
constexpr ULONG WCS_LT = 2;
constexpr ULONG WCS_GT = 3;

// Compares two texts (UTF-8) by the collation of the user's locale (LC_ALL, LC_COLLATE, LANG
// as at the first call): accented letters sort beside their base letters, case only breaks
// ties. Texts the collation holds equal but whose bytes differ (two spellings of one name,
// invalid UTF-8) are ordered by their bytes, so only identical texts answer WCS_EQ. codepage
// and country 0 mean the user's; no other value is supported (WCS_ERROR). Any thread.
ULONG WinCompareStrings(HAB hab, ULONG codepage, ULONG country, std::string_view a, std::string_view b, ULONG reserved);
