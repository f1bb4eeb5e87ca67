// Opening what the user double-clicks or enters in the main window: a directory or the
// parent entry is entered and rescanned, a file goes to the first association whose pattern
// fits its name or else to the desktop's own opener, and a directory or drive can be shown in
// a second window of the program. The command language (commands/command.h) runs an
// association's command; the desktop's opener is the Workplace Shell open (OpenObject) and
// the platform starts the second copy (DosExecPgm).
// Window thread only, while no scan runs.
#pragma once

#include "items/item.h"

#include <string>

// An entry of fileList, or the parent button of the drive row: the parent button and the
// parent entry go up one directory, a directory entry is entered, a file is opened.
void OpenEntry(const Item* entry);

// The association command for a file name: the command text after the "~" of the first
// entry of associationList whose pattern (the text before the "~") fits the name, trimmed;
// empty when none fits. Entries without a "~" are skipped.
std::string AssociationFor(const std::string& fileName);

// The one-word argument of a second window for a directory entry (the current directory
// followed by its name) or a drive button (its root): the program path, a blank, the
// directory and the file mask. Empty for the parent button and any other entry.
std::string NewWindowArgument(const Item* entry);
// Starts a second copy of the program on a directory entry or drive button.
void StartNewWindow(const Item* entry);
