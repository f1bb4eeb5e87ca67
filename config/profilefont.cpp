// Reading the display font's key at start (the font service in use knows which key and form,
// config/fontservice.h) and the command Save Current Options (413), which saves the settings
// and, when a font was chosen, the font. The font itself, its dialog and the pointers are
// items/fonts.cpp's; the settings profilesettings.cpp's.
#include "config/profile.h"

#include "core/program.h"
#include "core/state.h"
#include "config/fontservice.h"
#include "items/fonts.h"

void LoadDisplayFont()
{
    FontServiceInUse().load();
}

namespace {

// The settings, DDDEFAULT and the font as one set: one replacement of the file.
void SaveOptionsSet()
{
    ProfileWriteSet writes;
    SaveSettings();
    // The 16-bit program keeps its font in FONT (SaveSettings wrote it) and has no preferences.
    if (!Program().profile.preferencesDialog)
        return;
    const USHORT protocol = App().dragDropDefault;
    const BYTE number[2] = {static_cast<BYTE>(protocol & 0xFF), static_cast<BYTE>(protocol >> 8)};
    WriteProfileValue(KEY_DDDEFAULT, number, sizeof number);
    if (customFont != 0) {
        const FattrsBytes bytes = FattrsPack(fontAttrs);
        WriteProfileValue(Program().profileFontKey, bytes.data(), static_cast<ULONG>(bytes.size()));
    }
}

}  // namespace

void SaveCurrentOptions()
{
    ShowWaitPointer();
    SaveOptionsSet();
    ShowArrowPointer();
}
