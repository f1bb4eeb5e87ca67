// The main window's place and size kept in the profile under WINDOWPOS: taken from the frame
// on Save Position/Size (message 4165) and at system shutdown (WM_SAVEAPPLICATION), and put
// back on the window's first WM_SIZE, where the instances already running are counted and a
// second window steps aside from the first. Preferences and the temporary-file drive are
// other modules'. Window thread only.
#pragma once

#include "config/profile.h"
#include "platform/pmdef.h"

// The measures a stored position is judged and moved by: the screen's and the listing font's.
struct PositionMetrics {
    LONG screenWidth = 0;   // SV_CXSCREEN, pels
    LONG screenHeight = 0;  // SV_CYSCREEN, pels
    LONG charWidth = 0;     // average character width of the listing font, pels
    LONG lineHeight = 0;    // row height of the listing font, pels
};

// The measures of this screen and the current font.
PositionMetrics CurrentPositionMetrics();

// Whether a stored window fits this screen and can show at least two characters of two rows;
// one stored on a larger screen, or lying off this one, is not.
BOOL WindowPositionUsable(const SavedWindowPos& position, const PositionMetrics& metrics);

// Steps the position aside once for each instance already running: three characters to the
// right and two rows down, back to the left edge or up to the top where it would leave the
// screen.
void OffsetForInstances(SavedWindowPos& position, ULONG instances, const PositionMetrics& metrics);

// Whether another instance runs, for the flags a stored position is applied with.
enum class OtherInstances { None, Running };

// The WinSetWindowPos flags that put a stored position back (without the minimized case's
// handling of another instance's window, see RestoreWindowPosition).
ULONG RestoreFlags(USHORT savedFlags, OtherInstances others);

// Writes the frame's position as WINDOWPOS. A minimized frame, or one without a size, gives
// its restore words instead, so that the window comes back at its normal size.
void SaveWindowPosition(HWND frame);

// Message 4165 (Save Position/Size): saves always, also in a second instance.
MRESULT SavePositionRequested(HWND client);
// WM_SAVEAPPLICATION: saves unless other instances ran at start, then default processing.
MRESULT SaveApplication(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);

// The first WM_SIZE of the client: counts the instances already running (setting the
// another-instance flag when there are any), then applies a usable WINDOWPOS to the frame.
// TRUE when the frame took the stored position and the client has already had the WM_SIZE of
// its new size, so the caller skips the rest of this first size; FALSE when the first size is
// to be handled as an ordinary one (no record, an unusable one, or one that left the client's
// size as it was).
BOOL RestoreWindowPosition(HWND client);
