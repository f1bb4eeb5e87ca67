// The main window's title and the program's task-list entry: the title composed from the
// program name, the current directory and the mask, the switch-list entry kept in step with
// it, and the count of the program's running instances. Serves the title updates of WM_SIZE
// and UM_SCAN_FINISHED. Window thread only.
#pragma once

#include "platform/pmdef.h"

#include <string>

// The program's switch-list entry, 0 until SetWindowTitle first runs.
extern HSWITCH switchHandle;

// Whether the listing shows one directory or every file of its tree.
enum class TitleView { Directory, Tree };

// The title: "N - DM" for a directory ("Ostrel/PM - C:\OS2\*"), "N - Tree Under:  D  (M)" for
// a tree ("Ostrel/PM - Tree Under:  C:\OS2\  (*)").
std::string WindowTitleText(const std::string& name, const std::string& directory, const std::string& mask,
                            TitleView view);

// What the title adds while the current drive's server does not answer: " - F:\ not responding".
std::string SilentDriveText(char letter);

// The title as the switch-list entry holds it (at most 63 bytes): a longer title keeps the
// program name in front, so other instances still count it, and the end of the path, which
// tells directories apart; "..." stands for what was left out.
std::string SwitchEntryTitle(const std::string& title);

// Sets the frame's title from the name, currentPath, the file mask, the tree view and the
// silence of the current drive, and the
// switch-list entry (added the first time). A name longer than 254 characters is an internal
// error; a title the frame refuses gives the "Cannot Set Window Title" box.
void SetWindowTitle(HWND frame, const std::string& name);

// The number of switch-list entries whose title begins with "Ostrel/PM" (letter case counts).
ULONG CountInstances();
