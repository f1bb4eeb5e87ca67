// Internal to the window layer: the help library (our own text file of panels), its lookup on
// the HELP path and beside the program, the help tables the program registered, and the turn
// the help manager takes when a window asks for help (F1, WM_HELP, the Help menu's system
// commands). Only files of platform/pm (and their tests) include it.
#pragma once

#include "platform/pmshl.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pm {

// One panel of a library.
struct HelpPanel {
    USHORT id = 0;           // panel id, 1..65535
    std::string name;        // name= for HM_PANELNAME, "" when none
    std::string title;       // title= shown above the text
    std::string text;        // the lines of the panel, "\n"-joined, UTF-8
    bool usingHelp = false;  // the panel shown for help on help (panel id 0)
};

struct HelpLibrary {
    std::vector<HelpPanel> panels;       // in file order (the contents)
    std::map<USHORT, std::size_t> byId;  // index into panels
    const HelpPanel* Find(USHORT id) const;
    const HelpPanel* FindName(const std::string& name) const;
};

// Parses a library text into panels. Lines before the first ":panel" line and lines starting
// with ".*" are comments; a ":panel" line without a valid id starts no panel (its text is
// skipped) and a second panel with an id already seen is ignored, so one bad panel never
// costs the others. HMERR_INVALID_LIB_FILE when no panel is left, else 0.
ULONG ParseHelpLibrary(const std::string& text, HelpLibrary& library);

// Finds and reads the libraries named (blank-separated): a name with a drive or a backslash
// as given, else on each directory of the HELP path and then in the program's own directory.
// 0, HMERR_OPEN_LIB_FILE (not found or not readable), HMERR_READ_LIB_FILE (too large) or the
// parse result.
ULONG LoadHelpLibrary(const std::string& names, HelpLibrary& library);

// The registered help tables (RegisterHelpTable / RegisterHelpSubTable).
std::optional<HELPTABLEENTRY> HelpTableEntry(USHORT table, USHORT window);
std::optional<USHORT> HelpSubTablePanel(USHORT subTable, USHORT item);

// The help manager's turn at WM_HELP reaching a window's default processing: mp1's low half is
// the item asked about (0 = the focus window's id), mp2's low half the CMDSRC_* source. True
// when a help instance took the request (it showed a panel or told the application why not).
bool HelpRequested(HWND hwnd, MPARAM mp1, MPARAM mp2);
// The Help menu's system commands reaching a frame's default processing: SC_HELPEXTENDED,
// SC_HELPKEYS and SC_HELPINDEX become HM_EXT_HELP, HM_KEYS_HELP and HM_HELP_INDEX to the
// frame's help instance. True when the command was one of them and an instance exists.
bool HelpSystemCommand(HWND hwnd, USHORT command);

}  // namespace pm
