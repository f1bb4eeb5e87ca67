// The names of the window classes the program registers, declared once: the main client and
// the object windows through which other threads reach the window thread.
#pragma once

inline constexpr const char* kClientClass = "OstrelPM";            // the main client window
inline constexpr const char* kWorkerBoxClass = "OstrelWorkerBox";  // the workers' message boxes
