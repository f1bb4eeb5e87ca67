// The single-entry commands. Until their dialogs are in place the commands change nothing.
#include "operations/singleitem.h"

void CloneOrRename(NameChange change)
{
    (void)change;
}

void CreateNewDirectory() {}

void ChangeFileAttributes() {}
