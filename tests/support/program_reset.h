// The program's state as a new process has it, for the test programs that link the
// application: every list the state holds freed (once the scan of a window is over), the
// state new, the profile module's handle, the drive pictures and the pointer input forgotten.
// program_reset.cpp also runs it after every test (reset_after_test.h). A fixture that wants
// a fresh state in its SetUp calls it too. The anchor block and the message queue of the
// window thread are kept: they belong to the thread, not to one test.
#pragma once

namespace testsupport {

void FreshProgramState();

}  // namespace testsupport
