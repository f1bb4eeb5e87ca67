// The settings dialogs of the Profile pull-down: the temporary-files drive (468) and the
// preferences (522). Window thread only.
#pragma once

// Command 468.
void ChooseTemporaryDrive();

// Command 522.
void EditPreferences();
