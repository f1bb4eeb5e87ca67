// The directory scan: the FileScan thread that alone rebuilds the drive row and the listing,
// the hand-shake by which the window thread asks it for work, and the reading of one directory
// into a file list (mask, patterns, attribute filter, parent and placeholder entries). Not the
// entries' texts (items/fileitem.h), the orders (sort.h) or the drive row (items/drives.h).
// Posts UM_SCAN_STARTED, UM_SCAN_FINISHED and UM_SIZE_INFO_REFRESH.
#pragma once

#include "items/fileitem.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdef.h"

#include <atomic>
#include <string>

// What the scan thread is asked to do next.
constexpr ULONG SCAN_FULL = 0;       // drive row, directory and sort
constexpr ULONG SCAN_DIRECTORY = 1;  // directory and sort
constexpr ULONG SCAN_RESORT = 2;     // sort only
constexpr ULONG SCAN_IDLE = 99;      // nothing pending; any code but 1 and 2 is served as full

// The code of the pending request (written by the requesters, read by the thread).
extern std::atomic<ULONG> scanRequest;
// 0 until the first scan has finished, then 1: only later scans tell the window they start
// and end, since the first runs while the window is being created.
extern std::atomic<ULONG> scanNotify;

// The windows the scan thread tells of its scans: the client (UM_SCAN_STARTED,
// UM_SCAN_FINISHED) and the Size Information window (UM_SIZE_INFO_REFRESH). The state's
// handles belong to the window thread alone, so that thread hands them over here as the
// windows come and clears them (0) as they go; the scan thread reads only these.
void ScanReportsTo(HWND client);
void ScanSizeReportsTo(HWND sizeDialog);

// Starts the FileScan thread once, while the main window is created (window thread): sets
// currentPath from the process's current directory, starts the thread and waits until it
// runs. NO_ERROR, or the code of the failure after "Error in creating Thread for FileScan"
// has been logged; the caller then ends the program with exit code 99.
APIRET FileScanStart();

// The three requests. Each marks the lists busy (scanBusy), writes its code and wakes the
// thread; a request made while a scan runs is served by exactly one further scan, with the
// code written last.
void RequestFullScan();
// Whether the last scan found its drive silent (its server not answering) and left the
// listing empty for it.
bool ScanLeftSilent();
void RequestDirectoryScan();
void RequestResort();

// The thread's body (argument unused).
void FileScan(void* argument);

// Reads currentPath into fileList as the settings ask (mask, attributes, tree view,
// sub-directory sizes). A directory that cannot be entered or read is reported and the
// listing falls back to its drive's root.
void ReadCurrentDirectory();

// Fills *holder (created as a file list when null) with the entries of the directory path
// (a full path ending with a backslash) that the mask and the search attribute select, in
// the order found: the parent entry below a root, the first pass, the directories pass, or
// the placeholder when nothing was found. The first entry carries the cursor and the mark.
// The path's drive becomes the default drive and the path its current directory. When the
// directory cannot be entered or read, the user is told ("Cannot Change to Directory %s"),
// the list holds the placeholder alone and the code of the failure is returned.
APIRET ReadDirectory(ItemList** holder, const std::string& path, const std::string& mask, ULONG attribute);

// One directory pass: appends the entries of directory (blanks at either end ignored) that
// match the find pattern and the search attribute, and the program's mask patterns when it
// holds several; "." and ".." are never listed. An attribute of exactly 0x10 or 0x16 lists
// directories only. Returns the number of directories added; *findResult, when given, gets
// the code of the search's first call (ERROR_NO_MORE_FILES when nothing matched, another
// code when the directory could not be searched at all).
ULONG ScanDirectory(ItemList* list, const std::string& directory, const std::string& pattern, ULONG attribute,
                    EntryPath path, APIRET* findResult = nullptr);
