// The display font's key FONT32 (a FATTRS record of 56 bytes) and the command Save Current
// Options (413), which saves the settings and, when a font was chosen, the font. The font
// itself, its dialog and the pointers are items/fonts.cpp's; the settings profilesettings.cpp's.
#include "config/profile.h"

#include "app/program.h"
#include "app/state.h"
#include "items/fonts.h"

void LoadDisplayFont()
{
    // The 16-bit program's font is the FONT text, read with the other settings.
    if (!Program().features.standardFontDialog)
        return;
    BYTE bytes[FATTRS_SIZE];
    FATTRS attrs;
    if (QueryProfileValue(Program().profileFontKey, bytes, sizeof bytes) && FattrsUnpack(bytes, sizeof bytes, &attrs)) {
        fontAttrs = attrs;
        customFont = 1;
    }
}

namespace {

// The settings, DDDEFAULT and the font as one set: one replacement of the file.
void SaveOptionsSet()
{
    ProfileWriteSet writes;
    SaveSettings();
    // The 16-bit program keeps its font in FONT (SaveSettings wrote it) and has no preferences.
    if (!Program().features.preferencesDialog)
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
