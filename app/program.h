// Which program this is: the one record of the values and features in which OSTREL32 and the
// 16-bit OSTRELPM differ, chosen once by the program's main before anything else runs. Every
// module asks it instead of naming one program's values itself.
#pragma once

#include "platform/pmres.h"
#include "platform/pmshl.h"
#include "resources/helptables.h"

// The features the 16-bit program goes without.
struct ProgramFeatures {
    bool startupDialog = true;           // the start-up window and the profile-creation dialog
    bool subDirectorySizes = true;       // "Show Sizes of Sub-Directories"
    bool preferencesDialog = true;       // the Preferences dialog and its eight keys
    bool workplaceShell = true;          // desktop drag and drop
    bool driveClassification = true;     // drive types and their bitmaps in the drive row
    bool standardFontDialog = true;      // the standard font dialog (else the program's own, 402)
    bool pairedSizeValues = false;       // Size Information shows one column of value pairs
    bool localeNameOrder = false;        // names compare by the user's locale, not upper-cased
    bool dosBox = false;                 // "dos" commands may go to the DOS box (system below 20)
    bool stopOnUnfitProfilePath = true;  // an OSTREL_PATH on a remote or removable drive stops the start
    bool printAndOpenDefaults = false;   // a new profile drops on the print manager, opens by association
    bool logRemoveDirFailure = false;    // a directory that cannot be removed is logged as DosRmDir's error
    bool networkDrives = true;           // "Map Network Drive..." and the mappings the profile keeps
};

// The COPY and MOVE radio buttons of a dialog and the group box around them.
struct CopyMoveRadioIds {
    unsigned short copy = 0;
    unsigned short move = 0;
    unsigned short group = 0;
};

struct ProgramRecord {
    const char* name = "";                             // the program's name: "OSTREL32"
    const char* version = "";                          // shown in the About box beside the product name
    const char* buildDate = "";                        // the date the start-up dialog and the About box show
    const char* widthText = "";                        // appended to About's product line: " : 32-bit"
    const char* helpLibrary = "";                      // the help library looked for on the HELP path
    HelpTableSet helpTables = HelpTableSet::Ostrel32;  // the help tables registered at start
    const ResourceSet& (*resources)() = nullptr;       // templates, strings and pictures
    ProgramFeatures features;
    CopyMoveRadioIds destinationRadios;  // dialog 314
    CopyMoveRadioIds dropRadios;         // dialog 509
    const char* profileFontKey = "";     // where the display font is stored: "FONT32" or "FONT"
};

// The full program.
extern const ProgramRecord kOstrel32Program;
// The smaller 16-bit program.
extern const ProgramRecord kOstrelPmProgram;

// The program chosen by main; OSTREL32's until main chooses.
const ProgramRecord& Program();

// Called once by main, before the start-up sequence.
void SelectProgram(const ProgramRecord& program);

// The set-up of a help instance on the program's help library with the help table given, its
// window titled `windowTitle`.
HELPINIT ProgramHelpInit(USHORT helpTable, const char* windowTitle = "Help for Ostrel/PM");
