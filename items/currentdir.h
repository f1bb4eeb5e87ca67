// The current directory of the program (`currentPath`, in the application state) and the
// routines that read and change it together with the process's current drive and directories.
// Owns only the path rules and the fall-backs; the drives' current directories themselves
// are the platform's (DosQueryCurrentDisk, DosSetDefaultDisk, DosQueryCurrentDir,
// DosSetCurrentDir). Any thread may call these; they change state every thread shares.
#pragma once

#include "platform/doscalls.h"

#include <string>

// Sets currentPath from the process's current drive and directory ("C:\" or "C:\SRC\").
// When they cannot be read the box "Cannot Locate Current Directory" is shown and the
// program ends with exit code 0.
void LocateCurrentDirectory();

// Changes currentPath and the process's current drive and directory. The path is a full path
// ("D:\SRC\"), a path from the drive's root ("\SRC\"), the parent ("..\"), or a sub-directory
// name ending with a backslash ("LIB\"). Nothing happens for a null path or for "..\" at a
// root (0 is returned). When the directory cannot be entered the box "Cannot Change to
// Directory %s" is shown and the program goes back to where it was; when that directory has
// gone meanwhile, to its nearest parent that can still be entered, else the root of C:. The
// answer is then the code of the failed change.
APIRET ChangeDirectory(const char* path);

// Makes a full path ("F:\" or "F:\SRC\") currentPath and its drive the current drive without
// looking at the volume: a drive that can stop answering is entered by the next scan, on the
// scan thread, which falls back as ChangeDirectory does when the directory cannot be entered.
void NameDirectory(const std::string& path);

// The directory the drive was last left in, as a full path with a trailing backslash, or the
// drive's root when that directory no longer exists. The buffer is the calling thread's own
// and is overwritten by its next call.
const char* DriveCurrentDirectory(char letter);

// The box of a directory that could not be entered: "Cannot Change to Directory %s" with the
// path (its trailing backslash left off) and the error code, through the reporter below.
void ReportChangeFailure(const std::string& path, APIRET rc);

// Who tells the user that a directory cannot be entered: by default the error-code box on the
// calling thread, which only the window thread can show. A module that changes directories on
// another thread (the directory scan) installs a reporter that hands the box to the window
// thread. Null restores the default. Install at start, before other threads run.
using ChangeFailureReporter = void (*)(const std::string& caption, APIRET rc);
void SetChangeFailureReporter(ChangeFailureReporter reporter);
