// The DOS-box path of the 16-bit program: on an OS/2 1.x system ("version value" below 20) a
// command marked as a DOS command is handed to the DOS box through the device "DOS$" instead of
// being written to a batch file and started as a session. The launch calls DosCommandGoesToDosBox
// to choose the path and SendToDosBox to take it; the main window answers the three messages
// that report a failure with ShowDosBoxFailure. Everything but SendToDosBox runs on the window
// thread; SendToDosBox may run on the launch's thread.
#pragma once

#include "platform/pmdef.h"

#include <string>

// The version value: major + minor / 10 of DosGetVersion (13 on OS/2 1.3, 20 on 2.0), 13 when
// the query fails. Read once, on the first call.
USHORT SystemVersionValue();
// The value for a given answer of DosGetVersion (rc, then the version word).
USHORT VersionValueOf(APIRET rc, USHORT version);

// Whether a command with the DOS flag set goes to the DOS box: only in the program that has
// one, and only below version value 20.
bool DosCommandGoesToDosBox();

// The text handed to the box: three lines, each 0x80, a blank, the text, a blank and a carriage
// return: the drive of the directory ("C:"), "CD " with the directory without its drive and
// trailing backslash (the root stays "\"), and the expanded command. No terminating zero (the
// write adds it).
std::string DosBoxText(const std::string& currentDirectory, const std::string& command);

// The command is the expanded line of the command language, its substituted values quoted
// as for a command file (commands/expand.h): the box reads it with the command processors'
// grammar, so a value stays one literal word there as well.
// Hands the command to the box and brings the box forward. A failure is posted to the window:
// UM_DOS_BOX_MISSING when the device cannot be opened or no task is titled "DOS",
// UM_DOS_BOX_BUSY when the box answers "not ready", UM_DOS_BOX_ERROR for any other error.
// Returns the message posted, 0 when the box took the command.
ULONG SendToDosBox(HWND client, const std::string& currentDirectory, const std::string& command);

// The main window's answer to the three messages: the box "Cannot Run DOS Command" with the
// message's text, owner the main frame, OK and the exclamation icon.
MRESULT ShowDosBoxFailure(ULONG msg);
