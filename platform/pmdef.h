// Types, handles and message numbers of the window system (PMWIN) and graphics (PMGPI).
// This header owns the handle types, the parameter packing of messages, the geometry records
// and the message and key numbers, kept as the old window system numbered them. It declares
// no call: see pmwin.h (windows, messages, dialogs, menus) and pmgpi.h (drawing, fonts).
#pragma once

#include "platform/os2def.h"

#include <cstdint>

using LHANDLE = std::uint32_t;
using HWND = LHANDLE;  // a window; 0 = none
using HAB = LHANDLE;   // anchor block
using HMQ = LHANDLE;   // message queue
using HPS = LHANDLE;   // presentation space
using HDC = LHANDLE;   // device context
using HBITMAP = LHANDLE;
using HPOINTER = LHANDLE;
using HACCEL = LHANDLE;
using HMODULE = LHANDLE;
using HSWITCH = LHANDLE;
using HAPP = LHANDLE;
using ERRORID = ULONG;
using COLOR = LONG;

// Message parameters and results carry a pointer or two 16-bit halves.
using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;

using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

constexpr MPARAM MPVOID = 0;

// Results of a dialog (WinDlgBox, WinFontDlg's lReturn) and the ids of its OK and Cancel
// buttons. Small enough to compare with signed and unsigned results alike.
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
constexpr USHORT DID_ERROR = 0xFFFF;

constexpr MPARAM MPFROMSHORT(USHORT s)
{
    return static_cast<MPARAM>(s);
}
constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi)
{
    return static_cast<MPARAM>(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
constexpr MPARAM MPFROMLONG(ULONG l)
{
    return static_cast<MPARAM>(l);
}
template <typename T> MPARAM MPFROMP(T* p)
{
    return reinterpret_cast<MPARAM>(p);
}
constexpr MPARAM MPFROMHWND(HWND h)
{
    return static_cast<MPARAM>(h);
}
constexpr USHORT SHORT1FROMMP(MPARAM mp)
{
    return static_cast<USHORT>(mp & 0xFFFF);
}
constexpr USHORT SHORT2FROMMP(MPARAM mp)
{
    return static_cast<USHORT>((mp >> 16) & 0xFFFF);
}
constexpr ULONG LONGFROMMP(MPARAM mp)
{
    return static_cast<ULONG>(mp);
}
constexpr HWND HWNDFROMMP(MPARAM mp)
{
    return static_cast<HWND>(mp);
}
template <typename T> T* PVOIDFROMMP(MPARAM mp)
{
    return reinterpret_cast<T*>(mp);
}
constexpr MRESULT MRFROMSHORT(USHORT s)
{
    return static_cast<MRESULT>(s);
}
constexpr MRESULT MRFROMLONG(ULONG l)
{
    return static_cast<MRESULT>(l);
}
constexpr MRESULT MRFROM2SHORT(USHORT lo, USHORT hi)
{
    return MPFROM2SHORT(lo, hi);
}
constexpr USHORT SHORT1FROMMR(MRESULT mr)
{
    return static_cast<USHORT>(mr & 0xFFFF);
}
constexpr USHORT SHORT2FROMMR(MRESULT mr)
{
    return static_cast<USHORT>((mr >> 16) & 0xFFFF);
}
constexpr ULONG LONGFROMMR(MRESULT mr)
{
    return static_cast<ULONG>(mr);
}

// Geometry in the window system's coordinates: origin at the lower left, y grows upwards.
struct POINTL {
    LONG x = 0;
    LONG y = 0;
};
struct RECTL {
    LONG xLeft = 0;
    LONG yBottom = 0;
    LONG xRight = 0;  // exclusive
    LONG yTop = 0;    // exclusive
};
struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

// A queued message.
struct QMSG {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    ULONG time = 0;
    POINTL ptl{};
};

// Window messages.
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_ADJUSTWINDOWPOS = 0x0008;
constexpr ULONG WM_ACTIVATE = 0x000D;
constexpr ULONG WM_SETFOCUS = 0x000F;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_VSCROLL = 0x0031;
constexpr ULONG WM_HSCROLL = 0x0032;
constexpr ULONG WM_INITMENU = 0x0033;
constexpr ULONG WM_MENUSELECT = 0x0034;
constexpr ULONG WM_MENUEND = 0x0035;
constexpr ULONG WM_QUERYDLGCODE = 0x003A;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_SAVEAPPLICATION = 0x003E;
constexpr ULONG WM_FOCUSCHANGE = 0x0043;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_BUTTON3DOWN = 0x0077;
constexpr ULONG WM_BUTTON3UP = 0x0078;
constexpr ULONG WM_BUTTON3DBLCLK = 0x0079;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_USER = 0x1000;

// WM_CHAR flags (low half of mp1).
constexpr USHORT KC_NONE = 0x0000;
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;
constexpr USHORT KC_LONEKEY = 0x0100;
constexpr USHORT KC_DEADKEY = 0x0200;
constexpr USHORT KC_COMPOSITE = 0x0400;
constexpr USHORT KC_INVALIDCOMP = 0x0800;
constexpr USHORT KC_TOGGLE = 0x1000;
constexpr USHORT KC_INVALIDCHAR = 0x2000;

// Virtual keys.
constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;
constexpr USHORT VK_BUTTON3 = 0x03;
constexpr USHORT VK_BREAK = 0x04;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ALTGRAF = 0x0C;
constexpr USHORT VK_PAUSE = 0x0D;
constexpr USHORT VK_CAPSLOCK = 0x0E;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_SCRLLOCK = 0x1C;
constexpr USHORT VK_NUMLOCK = 0x1D;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_SYSRQ = 0x1F;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2A;
constexpr USHORT VK_F12 = 0x2B;

// System colours and colour indices.
constexpr COLOR SYSCLR_WINDOWSTATICTEXT = -26;
constexpr COLOR SYSCLR_WINDOW = -20;
constexpr COLOR SYSCLR_WINDOWTEXT = -17;
constexpr COLOR CLR_BACKGROUND = 0;
constexpr COLOR CLR_NEUTRAL = 7;
constexpr COLOR CLR_DEFAULT = -3;
constexpr COLOR CLR_WHITE = -2;
constexpr COLOR CLR_BLACK = -1;
constexpr COLOR CLR_BLUE = 1;
constexpr COLOR CLR_RED = 2;
constexpr COLOR CLR_PINK = 3;
constexpr COLOR CLR_GREEN = 4;
constexpr COLOR CLR_CYAN = 5;
constexpr COLOR CLR_YELLOW = 6;
constexpr COLOR CLR_DARKGRAY = 8;
constexpr COLOR CLR_PALEGRAY = 15;

// ---------------------------------------------------------------------------------------
// Scroll bars: WM_VSCROLL / WM_HSCROLL carry the scroll bar's id in mp1 and, in mp2, the
// slider position (low half) and one of the SB_* commands (high half).
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_LINELEFT = 1;
constexpr USHORT SB_LINERIGHT = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_PAGELEFT = 3;
constexpr USHORT SB_PAGERIGHT = 4;
constexpr USHORT SB_SLIDERTRACK = 5;
constexpr USHORT SB_SLIDERPOSITION = 6;
constexpr USHORT SB_ENDSCROLL = 7;

// Messages to a scroll bar.
constexpr ULONG SBM_SETSCROLLBAR = 0x01A1;  // mp1 slider position, mp2 first / last
constexpr ULONG SBM_SETPOS = 0x01A2;        // mp1 slider position
constexpr ULONG SBM_QUERYPOS = 0x01A3;      // answers the slider position
constexpr ULONG SBM_QUERYRANGE = 0x01A4;    // answers first (low) / last (high)
constexpr ULONG SBM_SETTHUMBSIZE = 0x01A6;  // mp1 visible (low) / total (high)

// Hit-test results in the low half of mp2 of mouse messages; the high half holds KC_* flags.
constexpr USHORT HT_NORMAL = 0;
constexpr SHORT HT_TRANSPARENT = -1;
constexpr SHORT HT_DISCARD = -2;
constexpr SHORT HT_ERROR = -3;

// ---------------------------------------------------------------------------------------
// Text alignment and drawing flags (WinDrawText; the alignment of static text controls).
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_QUERYEXTENT = 0x0002;
constexpr ULONG DT_UNDERSCORE = 0x0010;
constexpr ULONG DT_STRIKEOUT = 0x0020;
constexpr ULONG DT_TEXTATTRS = 0x0040;
constexpr ULONG DT_EXTERNALLEADING = 0x0080;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_HALFTONE = 0x1000;
constexpr ULONG DT_MNEMONIC = 0x2000;
constexpr ULONG DT_WORDBREAK = 0x4000;
constexpr ULONG DT_ERASERECT = 0x8000;
