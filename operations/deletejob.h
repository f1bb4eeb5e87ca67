// The delete job: the record the Delete command hands to its worker thread, the worker
// itself (DeleteThread, DeleteTree) and the Deleting Files dialog (502) that shows its
// progress, offers Cancel and asks the user what the worker may not (a failed deletion, an
// entry the trash cannot take). Collecting and confirming the entries is delete.cpp's.
// Serves UM_DEL_PROGRESS, UM_DEL_FAILED and UM_DEL_NO_TRASH on the dialog.
#pragma once

#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdef.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

struct DeleteJob {
    ItemList* items = nullptr;     // the confirmed entries: names below baseDir, full paths in
                                   // the tree view; a directory's name ends with a backslash
    HWND dialog = 0;               // the Deleting Files dialog
    std::atomic<ULONG> cancel{0};  // 1 once Cancel was pressed or answered
    std::string shownPath;         // the path the dialog shows or asks about; written by the
    std::string shownReason;       // why the path shown last failed, in words (with shownPath)
                                   // worker only while the dialog has nothing to read
    HEV event = 0;                 // posted by the dialog when it has served a message
    std::string baseDir;           // currentPath when the job was built, empty in the tree view
    // What the job reads of the settings, taken when it was built, so a change of the mask or
    // the settings while it runs does not change what it deletes.
    std::string mask;                 // the file mask text
    ItemList* patterns = nullptr;     // the mask's patterns when it holds several, else null
    ULONG attributes = 0x31;          // the search attributes (FILEATTRIB)
    USHORT deleteReadOnly = 0;        // DELRODEFAULT: marked read-only files may go
    USHORT replaceReadOnly = 0;       // REPRODEFAULT: read-only files inside a tree may go
    USHORT toTrash = 0;               // TRASH: entries go to the desktop's trash
    std::atomic<ULONG> permanent{0};  // the answer to UM_DEL_NO_TRASH: 1 delete permanently
    // The worker's own. A tree is deleted on several threads; one at a time talks to the
    // dialog, and one at a time removes a directory.
    std::mutex talking;                                 // held while the dialog is told or asked something
    std::mutex removing;                                // held around DeleteEmptyDirectory, which may move the
                                                        // program's current directory
    std::atomic<bool> mountTold{false};                 // a mount point left alone was told to the user
    std::atomic<bool> asking{false};                    // under `talking`: a question to the user is up
    bool shownOnce = false;                             // under `talking`: a path was shown
    std::chrono::steady_clock::time_point lastShown{};  // under `talking`: when
};

// Copies into the job what it reads of the program's settings (mask, patterns, search
// attributes, the read-only and trash settings). Window thread.
void TakeDeleteSettings(DeleteJob& job);
// Frees the job with its lists; nothing for null.
void FreeDeleteJob(DeleteJob* job);

// The question asked when the trash cannot take an entry (its title is kTrashTitle).
std::string TrashRefusedText(const std::string& path);

// What the user is told of a mount point inside a tree that a job left alone.
std::string MountLeftText(const std::string& path);

// Thread procedure of a delete job (the argument is the job, which the dialog frees when the
// worker has closed it).
void DeleteThread(void* argument);

// Deletes the contents of the sub-directory `name` (ending with a backslash) of `directory`
// (a full path ending with a backslash) that the job's mask selects, then the sub-directory
// itself when it is empty. Symbolic links are removed as links and never entered; the walk goes
// by directory descriptors and leaves mount points alone (told once per job). Without a
// job (null) the program's mask and settings apply and failures are shown at once.
void DeleteTree(const std::string& directory, const std::string& name, DeleteJob* job);

// The Deleting Files dialog (502), loaded modeless with the job as creation parameter.
MRESULT DeletingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Whether a delete job runs (its dialog holds the one program-wide slot), and its dialog
// (0 when none). Window thread.
bool DeleteJobRunning();
HWND DeletingDialog();

// mp1 of the worker's WM_CLOSE to the dialog: the job has ended, normally or cancelled.
constexpr ULONG DELETE_JOB_ENDED = 1;
