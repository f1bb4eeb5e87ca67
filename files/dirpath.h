// Making and removing the directories of a transfer or a delete: every missing level of a
// target path made (a name the target file system refuses shortened to 8.3), and a directory
// removed once its contents have gone and the working directory has left it. Called by the
// transfer and delete workers; the walks over trees are tree.h's. Serves UM_DIRECTORY_BOX
// on its own object window.
#pragma once

#include "platform/doscalls.h"

#include <string>

// Results of MakeDirectoryPath.
constexpr int MAKE_PATH_DONE = 0;    // every level exists or was made (or the walk stopped at a
                                     // failure it could only log)
constexpr int MAKE_PATH_FAILED = 1;  // a level could not be made, or a file stands in the way

// Makes sure every level of a full directory path ("D:\A\B\" or "D:\A\B") exists, creating
// the missing ones from the top down. A level whose name the file system refuses as too long
// or invalid is made under its 8.3 form (ShortenToFat) and the deeper levels below that. A
// failed creation is logged through the return-code check; a level that cannot even be
// looked at for another reason is logged with "  Seeking Info For Path: %s" and the walk ends
// there with MAKE_PATH_DONE. Any thread.
int MakeDirectoryPath(const std::string& path);

// Removes the directory of a full path ("D:\A\B\"); -1, with nothing done, unless the path
// begins with an upper-case drive letter, a colon and a backslash and is longer than that.
// First the program's current directory (currentPath) leaves the directory and everything in
// it: from the drive's own current directory it goes up until it is outside. When the mask in
// force is "*" alone, a failure is shown in a box titled "DELETE ERROR" (another mask may
// have left files on purpose, so then nothing is shown). On another drive the program goes
// back to the directory it was in; on the same drive it stays where it left the tree.
// Answers the removal's code. Any thread: a worker's box is shown by the window thread while
// the worker waits.
LONG DeleteEmptyDirectory(const std::string& path);
