// The settings dialogs of the Profile pull-down: the temporary-files drive (468,
// tempdrive.cpp) and the preferences (522, preferences.cpp). Window thread only.
#pragma once

// Command 468: dialog 461; OK writes CFPREFIX.
void ChooseTemporaryDrive();

// Command 522: dialog 523; OK writes the preference keys and rescans the directory.
void EditPreferences();
