// The mouse in the main client window: clicking, Shift and Ctrl clicks and swiping with
// button 1, the toggle click of button 2, Alt-clicks, and the double-clicks that open an
// entry, change drive or start a second window. Owns the pointer-move skip count and the
// state of a drag (its start and drop come with drag and drop). Serves WM_MOUSEMOVE,
// WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN, WM_BUTTON2UP and
// WM_BUTTON2DBLCLK of the client procedure. Window thread only.
#pragma once

#include "platform/pmdef.h"

#include "core/pointerstate.h"

// The handlers; mp1 holds the pointer position (x low, y high, client coordinates). Each
// answers what its message asks, or what the default procedure answers when it passes the
// message on.
MRESULT OnMouseMove(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton1Down(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton1Up(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton1DblClk(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton2Down(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton2Up(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT OnButton2DblClk(HWND client, MPARAM mp1, MPARAM mp2);
