// Stand-ins for the C runtime calls the program makes: thread start with a stack size,
// text files opened by drive-form name (append to the debug file, write a command file),
// removal of a file and the local time as text. Nothing here knows a host path; names are
// translated by the drive map like every other path of the platform.
#pragma once

#include <string>

// Starts a thread running start(argument). The stack size is a request; the platform gives
// every thread at least enough for a deep directory tree. Returns the thread id, or -1.
int _beginthread(void (*start)(void*), void* stack, unsigned stackSize, void* argument);

// An open text file. Opaque to the program.
struct CrtFile;

// mode as fopen's: "r", "w", "wx" (create; fails when the name is taken), "a" (text).
// Returns null when the file cannot be opened.
CrtFile* CrtOpen(const std::string& path, const char* mode);
// Writes the text as it stands. Returns 0, or -1 after a write error.
int CrtPuts(CrtFile* file, const std::string& text);
// Formatted output as fprintf. Returns the count of bytes written, or -1.
int CrtPrintf(CrtFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reads one line with its line end; false at the end of the file.
bool CrtGets(CrtFile* file, std::string& line);
// Flushes and closes; returns 0, or -1 when buffered data could not be written.
int CrtClose(CrtFile* file);
// Removes a file as the C library's remove does (through DosDelete). Returns 0 or -1.
int CrtRemove(const std::string& path);

// The local time as the 24 characters of asctime without its line end:
// "Sun Sep 16 01:03:52 1973".
std::string CrtLocalTimeText();
