// Which program this is: the one record of the values and features in which OSTREL32 and the
// 16-bit OSTRELPM differ, chosen once by the program's main before anything else runs. Every
// module asks it instead of naming one program's values itself.
#pragma once

#include "platform/pmres.h"
#include "resources/helptables.h"

// The features the 16-bit program goes without.
struct ProgramFeatures {
    bool startupDialog = true;          // the start-up window and the profile-creation dialog
    bool subDirectorySizes = true;      // "Show Sizes of Sub-Directories"
    bool preferencesDialog = true;      // the Preferences dialog and its eight keys
    bool workplaceShell = true;         // desktop drag and drop
    bool driveClassification = true;    // drive types and their bitmaps in the drive row
    bool standardFontDialog = true;     // the standard font dialog (else the program's own, 402)
};

struct ProgramRecord {
    const char* name = "";           // the program's name: "OSTREL32"
    const char* version = "";        // shown in the About box beside the product name
    const char* buildDate = "";      // the date the start-up dialog and the About box show
    const char* widthText = "";      // appended to About's product line: " : 32-bit"
    const char* helpLibrary = "";    // the help library looked for on the HELP path
    HelpTableSet helpTables = HelpTableSet::Ostrel32;   // the help tables registered at start
    const ResourceSet& (*resources)() = nullptr;         // templates, strings and pictures
    ProgramFeatures features;
};

// The full program.
extern const ProgramRecord kOstrel32Program;

// The program chosen by main; OSTREL32's until main chooses.
const ProgramRecord& Program();

// Called once by main, before the start-up sequence.
void SelectProgram(const ProgramRecord& program);
