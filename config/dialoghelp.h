// Online help of the dialogs that carry their own help (the list editor and the preferences):
// a help instance made with the dialog's help table and tied to the dialog, the panel its Help
// button shows, and the help-file message when the library cannot be had. Window thread only.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

// Makes a help instance for the dialog with the help table `helpTable` of the program's
// resources and associates it with the dialog. When the library is missing or unusable the
// help-file message is shown (once, for this opening of the dialog) and 0 is answered: the
// dialog then works on without help.
HWND AttachDialogHelp(HWND dialog, USHORT helpTable);
// Destroys the instance, if any, and forgets it.
void DetachDialogHelp(HWND& helpInstance);
// HM_DISPLAY_HELP with the panel, when there is an instance.
void ShowDialogHelp(HWND helpInstance, USHORT panel);
