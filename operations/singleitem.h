// The operations on one marked entry at a time: clone and rename (330, 331), a new directory
// (348) and the attributes of the marked entries (265). Window thread only.
#pragma once

// Whether the new-name dialog clones (copies) or renames the marked entries.
enum class NameChange { Clone, Rename };

// Commands 330 (Clone) and 331 (Rename): the New File Name dialog for each marked entry, then
// a rescan of the directory.
void CloneOrRename(NameChange change);

// Command 348, outside the tree view: the New Directory Name dialog; a directory made joins
// the quick-change list and the directory is rescanned.
void CreateNewDirectory();

// Command 265: the Change File Attributes dialog, then a rescan whatever the answer.
void ChangeFileAttributes();
