// The "Enter Command" dialog (307): the command field, the history of earlier commands below
// it (newest first), Delete for a history line and Help. OK records the command in the
// history (`commandHistory`, at most 20, saved as CMDLIST when the main window closes), hands
// the marked entries over and runs the command. Opened by command 264 and from the main
// window's keyboard with a typed character already in the field. Window thread only.
#pragma once

#include "platform/pmdef.h"
#include "resources/dialogids.h"

#include <string>

// The most commands the history keeps.
constexpr unsigned COMMAND_HISTORY_MAX = 20;

// Runs the dialog modally (parent the desktop, owner the main frame) with the preset text in
// its command field; answers how it ended: 311 (OK) or 312 (Cancel). While one is open (or
// being made) no second one opens: the preset is typed into the open one and 0 is answered.
ULONG RunEnterCommand(const std::string& preset);

// Whether the dialog is open or being made; the main window then hands it the keys it gets.
bool EnterCommandOpen();

// Keys that reached the main window while the dialog was being made or had not yet the focus:
// characters go behind the field's text, Enter acts as OK, Esc as Cancel, Backspace erases
// the last character. Before the field exists they are kept and typed in once it does.
void TypeIntoEnterCommand(const std::string& text);
void KeyIntoEnterCommand(USHORT virtualKey);

// Records a command as the newest of the history: an identical one moves there, otherwise it
// is added, after the oldest has gone when 20 are held. Makes the history when there is none.
void AddToCommandHistory(const std::string& command);

// The entries a typed command applies to: the marked entries of fileList in list order, as
// full paths (in the tree view the entries' own paths); the " <NONE> " placeholder of an
// empty listing is not one.
void BuildCommandEntries();

MRESULT EnterCommandDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
