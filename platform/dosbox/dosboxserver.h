// The DOS box stand-in: a small program the user starts (scripts/ostrel.sh dosbox) that
// provides the device "DOS$" to the 16-bit program. It runs in a terminal window titled "DOS",
// takes one hand-over at a time (the drive line, the CD line and the command, each 0x80, a
// blank, the text, a blank and a carriage return), runs the command in the host shell in that
// directory, and answers "not ready" (21) while it runs. Not part of the file manager itself.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

namespace dosbox {

// The lines of a hand-over, without their frame; false when the text is not made of framed
// lines (a missing 0x80 and blank, a line without its blank and carriage return, bytes after
// the terminating zero).
bool HandOverLines(const std::string& text, std::vector<std::string>* lines);

// Where the next command runs and what it is, from the lines of one hand-over: a drive line
// ("C:") and a "CD" line change the box's drive and directory, anything else is the command.
struct BoxState {
    char drive = 'C';              // the box's current drive
    std::string directory = "\\";  // its current directory on that drive, "\" at the root
};
struct Planned {
    std::string hostDirectory;   // where the command runs
    std::string shownDirectory;  // "C:\SRC", for the prompt line the box shows
    std::string command;         // the command text, "" when the lines held none
};
// NO_ERROR with the plan, else the code the box answers (the drive or directory is not there).
APIRET PlanHandOver(const std::vector<std::string>& lines, BoxState& state, Planned* plan);

// The command as the host shell runs it: read with the command processors' grammar
// (platform/cmdproc.h), the one the program quotes substituted values for, so that a value
// stays one literal word here exactly as in a command file. Every drive-form path becomes its
// quoted host path (rooted paths on the box's current drive), a single "&" between commands
// runs the next after the first succeeded, and unmapped drives stay as written. Lines (a
// command of several entries) are translated one by one.
std::string HostCommand(const std::string& command);

// The program: listens on the device until interrupted. "--here" keeps it in the terminal it
// was started from; otherwise, without a terminal and with a display, it opens its own
// terminal window titled "DOS". Returns the process's exit code.
int RunDosBox(const std::vector<std::string>& arguments);

}  // namespace dosbox
