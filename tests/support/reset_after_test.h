// What one test leaves in the process (windows, queues, registries, the application state)
// is taken away before the next one starts, so that a test program passes run whole and in
// any order, as it does one test a process. Every test program's main installs the listener;
// the parts of the program a test program links register how each is put back.
#pragma once

#include <functional>

namespace testsupport {

// The order of the resets after a test: the program's own state first (it may still hold
// windows and threads of the window system), then the window system's.
enum class ResetLayer { Program, WindowSystem };

// Registers a reset; resets of one layer run in the order they were added.
void AddResetAfterEachTest(ResetLayer layer, std::function<void()> reset);

// Installs the gtest listener that runs the resets at the end of every test, after its
// fixture has gone. Called by main after InitGoogleTest.
void InstallResetAfterEachTest();

}  // namespace testsupport
