// Which program this is: the one record of the values in which OSTREL32 and the 16-bit
// OSTRELPM differ, chosen once by the program's main before anything else runs. Every module
// asks it instead of naming one program's values itself. The behaviours that differ live as
// strategies in the folders that own them; app/programchoice.h chooses them with the record.
#pragma once

#include "platform/pmres.h"
#include "platform/pmshl.h"
#include "resources/helptables.h"

// The features of the window shell (app/) that the 16-bit program goes without. Only the shell
// reads them: a difference a system folder acts on is a strategy chosen with the program
// (app/programchoice.h), the profile's policy below or a plain value of the record
// (tests/house/check-program-record.sh keeps it so).
struct ProgramFeatures {
    bool subDirectorySizes = true;  // "Show Sizes of Sub-Directories"
};

// How the program finds, makes and reads its profile. Plain values: each is one yes or no of
// a few lines where the profile is found, made or read.
struct ProfilePolicy {
    bool startupDialog = true;           // the start-up window and the profile-creation dialog
    bool preferencesDialog = true;       // the Preferences dialog and its eight keys
    bool stopOnUnfitProfilePath = true;  // an OSTREL_PATH on a remote or removable drive stops the start
    bool printAndOpenDefaults = false;   // a new profile drops on the print manager, opens by association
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
    ProfilePolicy profile;
    bool pairedSizeValues = false;     // Size Information shows one column of value pairs
    bool dosBox = false;               // "dos" commands may go to the DOS box (system below 20)
    bool logRemoveDirFailure = false;  // a directory that cannot be removed is logged as DosRmDir's error
    bool networkDrives = false;        // "Map Network Drive..." and the mappings the profile keeps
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

// Makes the record the one Program() answers; SelectProgram (app/programchoice.h) calls it
// and chooses the strategies that go with the record.
void SelectProgramRecord(const ProgramRecord& program);

// The set-up of a help instance on the program's help library with the help table given, its
// window titled `windowTitle`.
HELPINIT ProgramHelpInit(USHORT helpTable, const char* windowTitle = "Help for Ostrel/PM");
