// How the display font is read, set and chosen: with the system's font dialog and a FATTRS
// record in FONT32, or, in the 16-bit program, with its own dialog 402 and the FONT text
// "%s %ldx%ld" read with the other settings. Chosen once at start with the program; the
// window's creation and the Fonts command ask the service in use.
#pragma once

struct FontService {
    void (*load)();    // at the window's creation, before apply: reads the font's own key
    void (*apply)();   // makes the font read or chosen the window's font and takes its measures
    void (*choose)();  // the Fonts command (Change Font): the dialog, the font, the key written
};

// The system's font dialog; the font a FATTRS record under FONT32.
extern const FontService kStandardFontService;
// Dialog 402 of the presentation space's public fonts; the font named by the FONT text.
extern const FontService kNamedFontService;

// The service in use: kStandardFontService until the program chooses.
const FontService& FontServiceInUse();
// Called once when the program is selected, before the main window is made.
void UseFontService(const FontService& service);
