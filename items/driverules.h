// The drive row's rules: drives told apart as remote, removable and fixed and drawn with
// their pictures, or shown by letter alone as the 16-bit program shows them. The program
// chooses its rules once at start; the drive list, its buttons and the pictures ask the rules
// in use, never which program runs. The classification tests themselves are items/drives.h.
#pragma once

#include "platform/os2def.h"

#include <string>

struct DriveRules {
    LONG (*classify)(char letter);  // a new button's type, DRIVE_FIXED/REMOVABLE/REMOTE
    void (*logAttachFailure)(const std::string& device, APIRET rc);  // DosQueryFSAttach failed
    bool pictures;                  // the row loads and draws the drive pictures (552 to 557)
};

// Remote, removable and fixed drives, each with its picture.
extern const DriveRules kClassifiedDrives;
// Letters only: every drive counts as fixed, untested, and no picture is loaded or drawn.
extern const DriveRules kLetterOnlyDrives;

// The rules in use: kClassifiedDrives until the program chooses.
const DriveRules& DriveRulesInUse();
// Called once when the program is selected, before any drive is listed.
void UseDriveRules(const DriveRules& rules);
