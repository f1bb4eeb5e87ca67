// The settings dialogs. Until they are in place the commands open nothing.
#include "config/settingsdialogs.h"

void ChooseTemporaryDrive() {}
void EditPreferences() {}
