// The command language's one entry point: a command typed by the user, chosen from the custom
// menu, tied to an association or to a drag/drop window. Parameters are asked for
// (commands/parameters.h), the internal commands CD, ALLTREE and MASK done here, and what is
// left is launched as an external command (commands/launch.h). Window thread only.
#pragma once

#include <string>

// Runs one command on the entries the caller has put into `commandEntries` (the command takes
// the list over): parameters asked for, internal commands done, the rest launched.
void ProcessCommand(const std::string& text);
