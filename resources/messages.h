// The program's own window messages: the start of the one table of message numbers that the
// main window, its dialogs and the worker threads share. Numbers are fixed; a message is
// added here, in number order, when the code that handles it is written.
#pragma once

#include "platform/pmdef.h"

// ---------------------------------------------------------------------------------------
// Messages to the modeless Size Information dialog.

// The directory scan after every scan, the commands and handlers that change the marking:
// recount and show the marked entries. mp1 and mp2 are 0.
constexpr ULONG UM_SIZE_INFO_REFRESH = 476;

// ---------------------------------------------------------------------------------------
// Messages from the delete worker to its Deleting Files dialog (502). The worker posts one and
// waits on the job's event semaphore, which the dialog posts once it has done what it says.

// Show the job's shownPath in static 504.
constexpr ULONG UM_DEL_PROGRESS = WM_USER + 0x19;  // 4121
static_assert(UM_DEL_PROGRESS == 4121);
// Deleting shownPath failed: "Cannot Delete %s"; a Cancel answer sets the job's cancel flag.
constexpr ULONG UM_DEL_FAILED = WM_USER + 0x1A;  // 4122
static_assert(UM_DEL_FAILED == 4122);
// Only with delete to the trash: shownPath cannot go to the trash; a Yes answer to "delete it
// permanently ?" sets the job's answer to 1, anything else to 0.
constexpr ULONG UM_DEL_NO_TRASH = WM_USER + 0x22;  // 4130
static_assert(UM_DEL_NO_TRASH == 4130);
// shownPath is a mount point inside a tree being deleted: it was left alone with everything
// under it ("Left %s alone ..."); told once per job, the job goes on. Answered OK.
constexpr ULONG UM_DEL_MOUNT_LEFT = WM_USER + 0x24;  // 4132
static_assert(UM_DEL_MOUNT_LEFT == 4132);

// ---------------------------------------------------------------------------------------
// Messages between instances of the program (configurable drag and drop).

// Sent by a drag source to the window under the pointer (mp1 1): a main client window of
// this program answers 1, every other window 0.
constexpr ULONG DD_QUERY_INSTANCE = 768;
// Sent by a drag source to another instance's window: mp1 the DropBlock (shared memory
// given to the receiver), mp2 the sender's client window. Answered 0.
constexpr ULONG DD_DROP_LIST = 769;

// ---------------------------------------------------------------------------------------
// Messages from a copy/move worker to its progress dialog "Transferring Files" (WM_USER-based).
// The worker waits on the job's event after each; the dialog posts it once it has shown the
// progress or asked the user and written the answer into the job.

constexpr ULONG UM_XFER_PROGRESS = WM_USER + 0x0A;  // 4106: show the pair and "File n of m"
static_assert(UM_XFER_PROGRESS == 4106);
constexpr ULONG UM_XFER_ERROR = WM_USER + 0x0F;          // 4111: mp1 the return code
constexpr ULONG UM_XFER_EXISTS = WM_USER + 0x14;         // 4116: overwrite prompt
constexpr ULONG UM_XFER_FILE_IN_WAY = WM_USER + 0x1B;    // 4123: replace a file with a directory
constexpr ULONG UM_XFER_NO_TARGET_DIR = WM_USER + 0x1C;  // 4124
constexpr ULONG UM_XFER_SHARING = WM_USER + 0x1D;        // 4125
constexpr ULONG UM_XFER_ACCESS = WM_USER + 0x1E;         // 4126
constexpr ULONG UM_XFER_SAME_FILE = WM_USER + 0x1F;      // 4127
constexpr ULONG UM_XFER_INTO_ITSELF = WM_USER + 0x20;    // 4128
constexpr ULONG UM_XFER_DISK_FULL = WM_USER + 0x21;      // 4129
static_assert(UM_XFER_DISK_FULL == 4129);
// Remove the emptied source directory of a move (the job's removalPath) on the window thread,
// which owns the program's current directory that the removal moves out of the tree.
constexpr ULONG UM_XFER_REMOVE_DIRECTORY = WM_USER + 0x23;  // 4131
static_assert(UM_XFER_REMOVE_DIRECTORY == 4131);
// sourcePath is a mount point inside a tree being copied or moved: it was left alone with
// everything under it; told once per job, the job goes on. Answered OK.
constexpr ULONG UM_XFER_MOUNT_LEFT = WM_USER + 0x25;  // 4133
static_assert(UM_XFER_MOUNT_LEFT == 4133);

// ---------------------------------------------------------------------------------------
// Messages to the main client window (WM_USER-based).

// Sent by the window to itself: set the frame's scroll bar from fileList (range, position and
// thumb). 4151 follows every layout (WM_SIZE); 4152 follows scrolling and cursor moves.
constexpr ULONG UM_SCROLLBAR_RESET = WM_USER + 0x37;  // 4151
static_assert(UM_SCROLLBAR_RESET == 4151);
constexpr ULONG UM_SCROLLBAR_UPDATE = WM_USER + 0x38;  // 4152
static_assert(UM_SCROLLBAR_UPDATE == 4152);

// The 16-bit program's DOS box did not take a DOS command: a program already runs in it
// (4156), another error (4157), or there is no DOS box (4158). Posted by the launch.
constexpr ULONG UM_DOS_BOX_BUSY = WM_USER + 0x3C;  // 4156
static_assert(UM_DOS_BOX_BUSY == 4156);
constexpr ULONG UM_DOS_BOX_ERROR = WM_USER + 0x3D;    // 4157
constexpr ULONG UM_DOS_BOX_MISSING = WM_USER + 0x3E;  // 4158
static_assert(UM_DOS_BOX_MISSING == 4158);

// WM_FOCUSCHANGE (mp1 0), WM_CLOSE and Exit (mp1 low word 1), sent to itself: remove the
// finished temporary command files; then quit when the low word of mp1 is not 0.
constexpr ULONG UM_TEMPFILE_CLEANUP = WM_USER + 0x3F;  // 4159
static_assert(UM_TEMPFILE_CLEANUP == 4159);

// The directory scan, at the start of every scan but the first: show the wait pointer.
constexpr ULONG UM_SCAN_STARTED = WM_USER + 0x40;  // 4160
static_assert(UM_SCAN_STARTED == 4160);
// The directory scan, at the end of every scan but the first: new title, layout, repaint.
constexpr ULONG UM_SCAN_FINISHED = WM_USER + 0x41;  // 4161
static_assert(UM_SCAN_FINISHED == 4161);

// Any thread: an unrecoverable failure; the client shows the internal-error box and ends the
// program with exit code 99. mp1 and mp2 are 0.
constexpr ULONG UM_INTERNAL_ERROR = WM_USER + 0x42;  // 4162
static_assert(UM_INTERNAL_ERROR == 4162);
// WM_CHAR while a scan runs, sent to itself: take a key snapshot.
constexpr ULONG UM_KEY_SNAPSHOT = WM_USER + 0x43;  // 4163
static_assert(UM_KEY_SNAPSHOT == 4163);
// WM_CREATE, posted to itself: take the keyboard focus once the message loop runs.
constexpr ULONG UM_TAKE_FOCUS = WM_USER + 0x44;  // 4164
static_assert(UM_TAKE_FOCUS == 4164);
// Command 501 (Save Position/Size), sent: save the window position.
constexpr ULONG UM_SAVE_POSITION = WM_USER + 0x45;  // 4165
static_assert(UM_SAVE_POSITION == 4165);
// The directory watch (platform/watch.h), posted from its thread: entries of the listed
// directories changed on disk (mp1 the WATCH_* changes of the first report). At most one waits.
constexpr ULONG UM_DISK_CHANGED = WM_USER + 0x46;  // 4166
static_assert(UM_DISK_CHANGED == 4166);
// The platform's probes of network and FUSE volumes (DosSetDriveNotice), posted from their
// threads: a drive stopped answering or answers again.
constexpr ULONG UM_DRIVE_ANSWER = WM_USER + 0x4C;  // 4172
static_assert(UM_DRIVE_ANSWER == 4172);
// Map Network Drive (config/netdrives.h), posted from its mounting thread: the mounting or
// unmounting in mp1 finished; the window takes the record over.
constexpr ULONG UM_NET_DRIVE_MAPPED = WM_USER + 0x4D;  // 4173
static_assert(UM_NET_DRIVE_MAPPED == 4173);

// ---------------------------------------------------------------------------------------
// Messages to the start-up dialog (600): its status line follows the start-up steps.

constexpr ULONG UM_STARTUP_LOOKING = WM_USER + 0x50;  // 4176: "Looking for OSTRELPM.INI"
static_assert(UM_STARTUP_LOOKING == 4176);
constexpr ULONG UM_STARTUP_READING = WM_USER + 0x51;  // 4177: "Reading %s", the profile path
static_assert(UM_STARTUP_READING == 4177);
constexpr ULONG UM_STARTUP_DRIVES = WM_USER + 0x52;  // 4178: "Checking Disk Drives"
static_assert(UM_STARTUP_DRIVES == 4178);

// ---------------------------------------------------------------------------------------
// Messages private to a module's own object window.

// The workers' box window (core/workerboxes.h): show the box of the request in mp1. Sent by a
// worker that waits for the answer (mp2 0, the sender keeps the request) or posted by one
// that goes on (mp2 1, the window takes the request over).
constexpr ULONG UM_WORKER_BOX = WM_USER + 0x60;  // 4192
