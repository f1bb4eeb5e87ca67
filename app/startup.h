// The spine of ostrel32 on the user-interface thread, from process start to process end: the
// path buffers, the command line, the window system, the start-up dialog, the semaphores, the
// help instance, the main window, the message loop and the teardown.
#pragma once

#include "platform/pmdef.h"

#include <string>
#include <vector>

// Exit codes of the program.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_FATAL = 99;  // a start-up failure or an internal error (an assertion gives 3)

// Runs the program with the command-line words (words[0] the program as started) and answers
// its exit code.
int OstrelMain(const std::vector<std::string>& words);

// The steps of OstrelMain, in their order; each false one ends the program with EXIT_FATAL.
// Tests run them one by one to watch what happens between them.
bool SizePathBuffers();
bool StartWindowSystem(PFNWP clientProcedure);  // resources, WinInitialize, queue, the client class
bool CreateSemaphores();
void CreateHelpInstance();  // the "Help File Not Found" box when it fails
bool CreateMainWindow();    // runs WM_CREATE and the first scan
void RunMessageLoop();
void TearDown();

// The frame-creation flags of the main window: title bar, system menu, menu, sizing border,
// minimise and maximise buttons, vertical scroll bar, shell position, icon, accelerators.
constexpr unsigned long kMainFrameFlags = 0xC47F;
