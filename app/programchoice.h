// Selecting the program: its record and, with it, the strategies in which the two programs
// differ (drive rules, name order, font service, drag protocol). The record lives below every
// system folder and cannot name their strategies, so the shell, which sees them all, puts the
// pair together once, at start. Tests that run as the 16-bit program select it here too.
#pragma once

#include "core/program.h"

// Called once by main, before the start-up sequence; a test may switch between the programs.
void SelectProgram(const ProgramRecord& program);
