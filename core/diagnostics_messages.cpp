// The message-name table of the debug log, and the post that logs its failures.
#include "resources/messagenames.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "platform/pmdrag.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the lookup table. The name points at a string literal, which lasts for the whole run
// and is never freed.
struct NamedMessage {
    ULONG msg;         // the message number
    const char* name;  // its name as the code spells it
};

// The # operator takes the argument as it is spelled, before any macro expansion, so
// NAMED(WM_NULL) pairs the number with the text "WM_NULL". Wrapping NAMED in another macro that
// expands its argument first could put the number's digits in the log instead.
#define NAMED(message)                                                                                                 \
    {                                                                                                                  \
        message, #message                                                                                              \
    }

// In number order, so that a lookup is a binary search.
constexpr NamedMessage kNames[] = {
    NAMED(WM_NULL),
    NAMED(WM_CREATE),
    NAMED(WM_DESTROY),
    NAMED(WM_ENABLE),
    NAMED(WM_SHOW),
    NAMED(WM_MOVE),
    NAMED(WM_SIZE),
    NAMED(WM_ADJUSTWINDOWPOS),
    NAMED(WM_ACTIVATE),
    NAMED(WM_SETFOCUS),
    NAMED(WM_COMMAND),
    NAMED(WM_SYSCOMMAND),
    NAMED(WM_HELP),
    NAMED(WM_PAINT),
    NAMED(WM_TIMER),
    NAMED(WM_CLOSE),
    NAMED(WM_QUIT),
    NAMED(WM_CONTROL),
    NAMED(WM_VSCROLL),
    NAMED(WM_HSCROLL),
    NAMED(WM_INITMENU),
    NAMED(WM_MENUSELECT),
    NAMED(WM_MENUEND),
    NAMED(WM_QUERYDLGCODE),
    NAMED(WM_INITDLG),
    NAMED(WM_SAVEAPPLICATION),
    NAMED(WM_FOCUSCHANGE),
    NAMED(WM_MOUSEMOVE),
    NAMED(WM_BUTTON1DOWN),
    NAMED(WM_BUTTON1UP),
    NAMED(WM_BUTTON1DBLCLK),
    NAMED(WM_BUTTON2DOWN),
    NAMED(WM_BUTTON2UP),
    NAMED(WM_BUTTON2DBLCLK),
    NAMED(WM_BUTTON3DOWN),
    NAMED(WM_BUTTON3UP),
    NAMED(WM_BUTTON3DBLCLK),
    NAMED(WM_CHAR),
    NAMED(UM_SIZE_INFO_REFRESH),
    NAMED(DD_QUERY_INSTANCE),
    NAMED(DD_DROP_LIST),
    NAMED(DM_DISCARDOBJECT),
    NAMED(DM_PRINTOBJECT),
    NAMED(DM_RENDER),
    NAMED(DM_ENDCONVERSATION),
    NAMED(DM_DRAGOVER),
    NAMED(DM_DROP),
    NAMED(WM_USER),
    NAMED(UM_XFER_PROGRESS),
    NAMED(UM_XFER_ERROR),
    NAMED(UM_XFER_EXISTS),
    NAMED(UM_DEL_PROGRESS),
    NAMED(UM_DEL_FAILED),
    NAMED(UM_XFER_FILE_IN_WAY),
    NAMED(UM_XFER_NO_TARGET_DIR),
    NAMED(UM_XFER_SHARING),
    NAMED(UM_XFER_ACCESS),
    NAMED(UM_XFER_SAME_FILE),
    NAMED(UM_XFER_INTO_ITSELF),
    NAMED(UM_XFER_DISK_FULL),
    NAMED(UM_DEL_NO_TRASH),
    NAMED(UM_XFER_REMOVE_DIRECTORY),
    NAMED(UM_DEL_MOUNT_LEFT),
    NAMED(UM_XFER_MOUNT_LEFT),
    NAMED(UM_SCROLLBAR_RESET),
    NAMED(UM_SCROLLBAR_UPDATE),
    NAMED(UM_DOS_BOX_BUSY),
    NAMED(UM_DOS_BOX_ERROR),
    NAMED(UM_DOS_BOX_MISSING),
    NAMED(UM_TEMPFILE_CLEANUP),
    NAMED(UM_SCAN_STARTED),
    NAMED(UM_SCAN_FINISHED),
    NAMED(UM_INTERNAL_ERROR),
    NAMED(UM_KEY_SNAPSHOT),
    NAMED(UM_TAKE_FOCUS),
    NAMED(UM_SAVE_POSITION),
    NAMED(UM_DISK_CHANGED),
    NAMED(UM_DRIVE_ANSWER),
    NAMED(UM_NET_DRIVE_MAPPED),
    NAMED(UM_STARTUP_LOOKING),
    NAMED(UM_STARTUP_READING),
    NAMED(UM_STARTUP_DRIVES),
    NAMED(UM_WORKER_BOX),
};

#undef NAMED

// Evaluated by the compiler alone, through the static_assert below, so the check costs nothing at
// run time.
constexpr bool InNumberOrder()
{
    for (std::size_t i = 1; i < std::size(kNames); ++i) {
        // Equal numbers fail as well as falling ones: two names for one number cannot both have a
        // row, since the search would only ever find the first.
        if (kNames[i - 1].msg >= kNames[i].msg)
            return false;
    }
    return true;
}
// A row added out of place stops the build here; otherwise the binary search could miss rows that
// are in the table.
static_assert(InNumberOrder(), "the message-name table must stay in number order");

}  // namespace

std::string MessageName(ULONG msg)
{
    const auto found = std::lower_bound(std::begin(kNames), std::end(kNames), msg,
                                        [](const NamedMessage& named, ULONG number) { return named.msg < number; });
    // The search gives the first row whose number is not below msg. That may be the end, which
    // must not be read and so is tested first, or a row with a higher number, which is no match.
    if (found != std::end(kNames) && found->msg == msg)
        return found->name;
    // A number without a row is still told apart in the log: 9999, if unlisted, reads "message
    // 9999".
    return "message " + std::to_string(msg);
}

// Posts once, without a retry. A failure that gets logged can hold the caller for up to
// kLogLockWait while another writer has the log lock.
BOOL PostOrLog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const BOOL posted = WinPostMsg(hwnd, msg, mp1, mp2);
    // A window that is gone (the program is closing) is not a fault worth a line.
    if (!posted && WinIsWindow(0, hwnd))
        LogFormatted("Cannot post %s to window 0x%lx\n", MessageName(msg).c_str(), static_cast<unsigned long>(hwnd));
    // FALSE comes back whether or not a line was logged, so a caller that handed over something
    // through mp1 or mp2 can tell that it was not delivered.
    return posted;
}
