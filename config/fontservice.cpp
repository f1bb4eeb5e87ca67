// The two font services and the choice between them. The fonts themselves and their dialogs
// are items/fonts.cpp's and items/userfont.cpp's; this file ties each to the key it lives in.
#include "config/fontservice.h"

#include "core/program.h"
#include "core/state.h"
#include "config/profile.h"
#include "items/fonts.h"
#include "items/userfont.h"

#include <string>

namespace {

void LoadFontRecord()
{
    BYTE bytes[FATTRS_SIZE];
    FATTRS attrs;
    if (QueryProfileValue(Program().profileFontKey, bytes, sizeof bytes) && FattrsUnpack(bytes, sizeof bytes, &attrs)) {
        fontAttrs = attrs;
        customFont = 1;
    }
}

void ChooseFontRecord()
{
    ChooseFont();
    if (customFont != 0) {
        const FattrsBytes bytes = FattrsPack(fontAttrs);
        WriteProfileValue(Program().profileFontKey, bytes.data(), static_cast<ULONG>(bytes.size()));
    }
}

// The FONT text is one of the settings, read with them before the window's font is set.
void LoadNothing()
{
}

void ApplyNamedFont()
{
    ApplyFontText(App().fontText);
}

void ChooseNamedFont()
{
    std::string text;
    if (!ChooseUserFont(&text))
        return;
    App().fontText = text;
    WriteProfileValue(Program().profileFontKey, text);
}

const FontService* inUse = &kStandardFontService;

}  // namespace

const FontService kStandardFontService = {&LoadFontRecord, &ApplyFont, &ChooseFontRecord};
const FontService kNamedFontService = {&LoadNothing, &ApplyNamedFont, &ChooseNamedFont};

const FontService& FontServiceInUse()
{
    return *inUse;
}

void UseFontService(const FontService& service)
{
    inUse = &service;
}
