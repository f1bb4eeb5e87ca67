// Program launching: an external command's lines written into a temporary command file and
// run as a session under the command processor (CMD.EXE, or COMMAND.COM for "dos" commands)
// on a thread of its own; the names of the command files handed out, and the temporary-file
// list from which the main window's clean-up (message 4159) deletes them. The session itself
// is the platform's (platform/dossession.h). In the program with a DOS box, a "dos" command
// goes to the box instead (commands/dosbox.h), with no command file.
#pragma once

#include "commands/expand.h"
#include "items/item.h"

#include <string>

// What a launch takes over: the command text (internal commands done), the entries and the
// clipboard lines (null when not read), and the state it needs, taken on the window thread
// (TakeLaunchState): the launch thread reads nothing of the application state itself, which
// the window thread owns and may change while the launch runs.
struct LaunchRequest {
    std::string text;
    ItemList* entries = nullptr;
    ItemList* clipboardLines = nullptr;
    ExpandContext context;
    std::string filePrefix;            // the temporary-file prefix, its drive a listed one
    HWND clientWindow = 0;             // told when the DOS box is missing or busy
    ItemList* tempFileList = nullptr;  // where the command file is remembered (locked list)
};

// How a command's prefixes say to run it.
struct LaunchOptions {
    bool pause = true;   // "@pause" at the end
    USHORT control = 0;  // SSF_CONTROL_MAXIMIZE, SSF_CONTROL_MINIMIZE or 0
    bool dos = false;    // "dos": under COMMAND.COM, with drive and CD lines
    std::string text;    // the template after the prefixes
};

// Reads the prefixes of a trimmed command text.
LaunchOptions ReadPrefixes(const std::string& text);

// The temporary-file prefix as a launch starting now writes with it: its drive is replaced by
// C (in the state too, for the next save) when no drive entry has its letter. Window thread.
std::string LaunchFilePrefix();
// Fills what the launch needs of the application state into the request: the prefix, the
// client window, the temporary-file list (made when there is none). Window thread.
void TakeLaunchState(LaunchRequest& request);
// The name of the next command file: the prefix, the counter, ".BAT" (DOS) or ".CMD". Any
// thread; the counter is shared by the launch threads.
std::string MakeBatchName(const std::string& prefix, bool dos);
// MakeBatchName with LaunchFilePrefix(). Window thread.
std::string MakeBatchName(bool dos);

// Starts the launch of the request (taken over) on a thread of its own; false (and the request
// freed) when no thread can be started.
bool StartLaunch(LaunchRequest* request);
// The launch itself, on the calling thread: writes the command file, starts the session,
// adds the file to the temporary-file list; or hands a "dos" command to the DOS box when it
// goes there (DosCommandGoesToDosBox). Frees the request.
void LaunchCommand(LaunchRequest* request);

// Makes the temporary-file list when there is none. Window thread, before launches use it.
void EnsureTempFileList();

// The box of a command longer than a command line may hold, which is never run: "The Command
// is Longer than 4096 Characters and was not Run" (title "COMMAND ERROR"), shown on the window
// thread without waiting for it. Any thread.
void ReportCommandTooLong();
