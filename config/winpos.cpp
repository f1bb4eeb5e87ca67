// Saving and restoring the main window's position (WINDOWPOS). The stored record is the
// 16-bit build's, so both programs share one saved place.
#include "config/winpos.h"

#include "core/state.h"
#include "dragdrop/title.h"
#include "items/fontmetrics.h"
#include "platform/pmwin.h"

namespace {

// The flags a stored record may hand to WinSetWindowPos. A record written elsewhere can carry
// bits of the old system that mean nothing here; they are dropped rather than let the whole
// restore be refused.
constexpr ULONG kKnownFlags = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_NOREDRAW | SWP_NOADJUST |
    SWP_ACTIVATE | SWP_DEACTIVATE | SWP_EXTSTATECHANGE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

// WINDOWPOS, when the profile holds a record of the right length.
BOOL ReadSavedPosition(SavedWindowPos* position)
{
    BYTE bytes[SAVED_WINDOW_POS_SIZE];
    if (!QueryProfileValue(KEY_WINDOWPOS, bytes, sizeof bytes))
        return FALSE;
    return SavedWindowPosUnpack(bytes, sizeof bytes, position);
}

SIZEL ClientSize(HWND client)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    return SIZEL{rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

// A minimized window keeps its normal place in the restore words; the window system reads
// them when the user restores it.
void SetRestoreWords(HWND frame, const SavedWindowPos& position)
{
    WinSetWindowUShort(frame, QWS_XRESTORE, USHORT(position.x));
    WinSetWindowUShort(frame, QWS_YRESTORE, USHORT(position.y));
    WinSetWindowUShort(frame, QWS_CXRESTORE, USHORT(position.cx));
    WinSetWindowUShort(frame, QWS_CYRESTORE, USHORT(position.cy));
}

void ApplySavedPosition(HWND frame, const SavedWindowPos& position, OtherInstances others)
{
    const ULONG flags = RestoreFlags(position.fs, others);
    WinSetWindowPos(frame, HWND_TOP, position.x, position.y, position.cx, position.cy, flags);
    if (position.fs & SWP_MINIMIZE) {
        SetRestoreWords(frame, position);
        return;
    }
    // The frame hears its new size as well, so that it arranges its controls for it.
    const MPARAM size = MPFROM2SHORT(USHORT(position.cx), USHORT(position.cy));
    WinSendMsg(frame, WM_SIZE, size, size);
}

}  // namespace

PositionMetrics CurrentPositionMetrics()
{
    return PositionMetrics{WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN),
                           charWidth, lineHeight};
}

BOOL WindowPositionUsable(const SavedWindowPos& position, const PositionMetrics& metrics)
{
    if (position.cx > metrics.screenWidth || position.cx < 2 * metrics.charWidth)
        return FALSE;
    if (position.cy > metrics.screenHeight || position.cy < 2 * metrics.lineHeight)
        return FALSE;
    if (position.x < 0 || position.x > metrics.screenWidth)
        return FALSE;
    if (position.y < 0 || position.y > metrics.screenHeight)
        return FALSE;
    return TRUE;
}

void OffsetForInstances(SavedWindowPos& position, ULONG instances, const PositionMetrics& metrics)
{
    // Worked in full width: the steps of many instances must not wrap the 16-bit fields.
    LONG x = position.x;
    LONG y = position.y;
    for (ULONG step = 0; step < instances; ++step) {
        x += 3 * metrics.charWidth;
        y -= 2 * metrics.lineHeight;
        if (x + position.cx > metrics.screenWidth)
            x = 0;
        if (y < 0)
            y = metrics.screenHeight - position.cy;
    }
    position.x = SHORT(x);
    position.y = SHORT(y);
}

ULONG RestoreFlags(USHORT savedFlags, OtherInstances others)
{
    ULONG flags = savedFlags & kKnownFlags;
    if (flags & SWP_MINIMIZE) {
        flags ^= SWP_MOVE;
        if (others == OtherInstances::None)
            return flags | SWP_MINIMIZE;
        // A second window comes up restored, and then at the size the first one was saved
        // with rather than the size the system happened to give it.
        return (flags & ~SWP_MINIMIZE) | SWP_SIZE;
    }
    return (flags | SWP_MOVE | SWP_SIZE) ^ SWP_NOADJUST;
}

void SaveWindowPosition(HWND frame)
{
    SWP now;
    WinQueryWindowPos(frame, &now);
    SavedWindowPos position;
    position.fs = USHORT(now.fl & 0xFFFF);
    if ((now.fl & SWP_MINIMIZE) || now.cx == 0 || now.cy == 0) {
        now.x = WinQueryWindowUShort(frame, QWS_XRESTORE);
        now.y = WinQueryWindowUShort(frame, QWS_YRESTORE);
        now.cx = WinQueryWindowUShort(frame, QWS_CXRESTORE);
        now.cy = WinQueryWindowUShort(frame, QWS_CYRESTORE);
    }
    position.cy = SHORT(now.cy);
    position.cx = SHORT(now.cx);
    position.y = SHORT(now.y);
    position.x = SHORT(now.x);
    position.hwndInsertBehind = now.hwndInsertBehind;
    position.hwnd = now.hwnd;
    const SavedWindowPosBytes bytes = SavedWindowPosPack(position);
    WriteProfileValue(KEY_WINDOWPOS, bytes.data(), ULONG(bytes.size()));
}

MRESULT SavePositionRequested(HWND client)
{
    SaveWindowPosition(WinQueryWindow(client, QW_PARENT));
    return 0;
}

MRESULT SaveApplication(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // At shutdown only the first instance speaks for the saved place; the others would each
    // overwrite it with their stepped-aside positions.
    if (App().anotherInstance == 0)
        SaveWindowPosition(WinQueryWindow(client, QW_PARENT));
    return WinDefWindowProc(client, msg, mp1, mp2);
}

BOOL RestoreWindowPosition(HWND client)
{
    AppState& app = App();
    // This window has no task-list entry yet: every entry counted is another instance. They
    // are counted whether or not a position is stored, since the flag decides the saving at
    // shutdown as well.
    const ULONG others = CountInstances();
    if (others > 0)
        app.anotherInstance = 1;
    SavedWindowPos position;
    if (!ReadSavedPosition(&position))
        return FALSE;
    const PositionMetrics metrics = CurrentPositionMetrics();
    if (!WindowPositionUsable(position, metrics))
        return FALSE;
    OffsetForInstances(position, others, metrics);
    const SIZEL before = ClientSize(client);
    ApplySavedPosition(WinQueryWindow(client, QW_PARENT), position,
                       others > 0 ? OtherInstances::Running : OtherInstances::None);
    // The frame sends the client its WM_SIZE from inside WinSetWindowPos when the size
    // changes; when it does not, no other size comes, and this first one must lay out.
    const SIZEL after = ClientSize(client);
    return before.cx != after.cx || before.cy != after.cy;
}
