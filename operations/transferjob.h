// The record of one copy or move (`TransferJob`) as its starter fills it, its worker runs it
// and its progress dialog answers it, with the hand-shake between worker and dialog and the
// job's release. The steps of the work are operations/transferthread.cpp's; the dialog is
// operations/progressdialog.cpp's; the starters are operations/transfer.cpp's.
#pragma once

#include "platform/doscalls.h"
#include "platform/treewalk.h"
#include "platform/pmdef.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct ItemList;
class CopyPool;
class TransferBatch;

struct TransferJob {
    ItemList* items = nullptr;      // entries to transfer: plain items, TAG_FILE or TAG_DIRECTORY
    USHORT copy = 0;                // 1 copy, 0 move
    USHORT fullPaths = 0;           // 1: item texts are full paths, sourceDir follows each
    USHORT relativePaths = 0;       // 1: item texts are paths relative to sourceDir
    HWND notifyWindow = 0;          // gets a Refresh after a move (0: none)
    std::atomic<USHORT> cancel{0};  // set by the dialog (Cancel) or the worker (fatal copy error)
    ULONG fileNumber = 0;           // the file in progress, counted from 1
    ULONG fileCount = 0;            // files in all, from CountFiles
    USHORT replaceExisting = 0;     // replace existing targets without asking
    USHORT replaceOlder = 0;        // replace existing targets older than their source
    USHORT proceed = 0;             // per file: transfer it (1) or skip it (0)
    USHORT nested = 0;              // 1 while a directory's contents are transferred
    HWND dialog = 0;                // the progress dialog
    std::string mask;               // the file mask text in force when the job was built
    ItemList* maskList = nullptr;   // its patterns when it holds several, else null
    std::string sourceDir;          // ends with a backslash; "" when items carry full paths
    std::string targetDir;          // ends with a backslash
    std::string sourcePath;         // the entry in progress
    std::string targetPath;         // where it goes
    HEV event = 0;                  // the worker waits on it after each message to the dialog

    // What the job took from the program when it was built, so the worker never reads the
    // window thread's state while that thread may change it.
    HWND mainFrame = 0;             // gets the Refresh command at the end
    std::string startDirectory;     // currentPath when the job was built
    ULONG searchAttributes = 0x31;  // FILEATTRIB, for listing directories
    USHORT replaceReadOnly = 0;     // REPRODEFAULT

    USHORT fatal = 0;                     // a fatal item error ended the job at every level
    ULONGLONG byteCount = 0;              // bytes of the files counted, for the progress line
    std::atomic<ULONGLONG> bytesDone{0};  // bytes of the files finished so far
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // for the time left
    std::chrono::steady_clock::time_point shown{};  // when the dialog last showed a file
    ULONG postedNumber = 0;                         // the number of the file it showed
    std::chrono::steady_clock::time_point noted{};  // when the worker last noted the current file
    // The file the copies are at (the oldest not finished), as the dialog shows it between
    // the worker's messages: written by the worker, read by the dialog's timer.
    struct Current {
        std::string sourcePath;
        std::string targetPath;
        ULONG fileNumber = 0;  // 0: nothing noted yet
    };
    std::mutex currentLock;
    Current current;  // under currentLock
    // The dialog's own (window thread): what its line last showed, and the time its boxes
    // waited for the user, which the time left does not count.
    ULONGLONG doneShown = 0;                           // bytes; the line never goes back
    ULONG currentShown = 0;                            // the file number the dialog shows
    std::chrono::steady_clock::duration asked{};       // waited in boxes that have closed
    std::chrono::steady_clock::time_point askingSince{};  // a box is up since (or {})
    std::string topTarget;                          // targetDir as the job was built, for the dialog's line
    std::string removalPath;                        // the source directory UM_XFER_REMOVE_DIRECTORY removes
    std::string madeDirectory;                      // the target directory last made sure of
    // The source directories the job listed (ending with a backslash), each with the directory
    // it was when listed: a move takes a source only while its directory's path leads there.
    std::unordered_map<std::string, DIRECTORYID> listedDirectories;
    // The source directory of the pass in progress, open for the walk (0 at the top, where
    // the entries are the user's): a sub-directory is opened from it, never by its path.
    HTREE sourceTree = 0;
    HTREE listingTree = 0;  // the directory CopyTree lists next, opened by the entry's pass
    std::vector<std::string> mountsLeft;            // mount points inside the job's trees it left alone
                                                    // (ending with a backslash); their source
                                                    // directories stay after a move
    // The target directories this job created (ending with a backslash), each with the names
    // placed in it since, lower-cased as the drive's case rule compares them: whether a
    // target exists there is known without looking (a look for a missing name reads the
    // whole directory, which would make a large copy quadratic).
    std::unordered_map<std::string, std::unordered_set<std::string>> freshDirectories;
    std::unique_ptr<TransferBatch> batch;  // the copies not yet made durable, the sources to go
    unsigned copyThreads = 0;              // threads the pool gets when the job first copies a file
    std::unique_ptr<CopyPool> pool;        // the threads copying beside the worker (null: none yet)
};

// A zero-filled job with its event semaphore created reset; null (after the return-code
// check and the internal error) when the semaphore cannot be made.
TransferJob* TransferJobCreate();
// Closes the event and frees the job with its lists.
void TransferJobRelease(TransferJob* job);
// Jobs built and not yet released (tests wait for it to fall to 0).
ULONG TransferJobsAlive();

// The worker's side of the hand-shake: posts the message to the dialog, waits until the
// dialog has handled it, and resets the event for the next one.
void TransferPostAndWait(TransferJob& job, ULONG msg, MPARAM mp1 = 0);

// Notes the file the dialog shows as in progress (any thread).
void TransferNoteCurrent(TransferJob& job, const std::string& sourcePath, const std::string& targetPath,
                         ULONG fileNumber);
