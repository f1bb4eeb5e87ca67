// The profile functions of the window system (the Prf calls): a profile file holds values
// under an application name and a key, each value a run of bytes (a text is stored with its
// terminating NUL). The file is our own text file, one "[application]" section per
// application and one key per line (platform/dos/profilefile.h describes the format); every
// write re-reads it under a lock and replaces it atomically, so two running programs never
// lose each other's keys and a crash in the middle of a write leaves the old file whole.
// The calls need no window: they live in the control-program library and may be called from
// any thread. A failing call answers FALSE (or 0) and leaves its reason for WinGetLastError.
#pragma once

#include "platform/os2def.h"
#include "platform/pmdef.h"

#include <string>

using HINI = LHANDLE;  // an open profile; 0 = none

// Reasons a profile call leaves for WinGetLastError (our own numbers, in a block of their own).
constexpr ERRORID PMERR_INVALID_INI_FILE_HANDLE = 0x1301;  // the handle names no open profile
constexpr ERRORID PMERR_INI_OPEN_FAILED = 0x1302;          // the file cannot be read or made
constexpr ERRORID PMERR_INI_KEY_NOT_FOUND = 0x1303;        // no such application or key
constexpr ERRORID PMERR_INI_WRITE_FAILED = 0x1304;         // the file could not be replaced
constexpr ERRORID PMERR_INI_BUFFER_TOO_SMALL = 0x1305;     // the value is longer than the buffer
constexpr ERRORID PMERR_INI_INVALID_PARAMETERS = 0x1306;   // a null name or buffer

// Opens the profile file named in drive form ("H:\CFG\OSTRELPM.INI"), creating an empty one
// when it does not exist yet. 0 when its directory is missing or the file cannot be read or
// made. hab may be 0.
HINI PrfOpenProfile(HAB hab, const std::string& fileName);
BOOL PrfCloseProfile(HINI hini);

// The size in bytes of the value (a text's NUL included). FALSE when the key is absent.
BOOL PrfQueryProfileSize(HINI hini, const char* application, const char* key, ULONG* size);
// Copies the value as a text, cut to bufferMax - 1 bytes and NUL-terminated; when the key is
// absent the default text is copied instead (nothing when it is null). Answers the bytes
// copied, the NUL included; 0 when nothing was.
ULONG PrfQueryProfileString(HINI hini, const char* application, const char* key, const char* defaultText, void* buffer,
                            ULONG bufferMax);
// Copies the value's bytes; *bufferLength is in/out: the buffer's size, then the bytes
// copied. FALSE when the key is absent, and when the value is longer than the buffer (the
// buffer then holds as much of it as fits).
BOOL PrfQueryProfileData(HINI hini, const char* application, const char* key, void* buffer, ULONG* bufferLength);

// Stores the text with its NUL. A null text deletes the key; a null key deletes the whole
// application. Deleting what is not there succeeds.
BOOL PrfWriteProfileString(HINI hini, const char* application, const char* key, const char* text);
// Stores length bytes. Null data deletes the key, a null key the application, as above.
BOOL PrfWriteProfileData(HINI hini, const char* application, const char* key, const void* data, ULONG length);

// A set of writes made as one: from PrfBeginWrites to its PrfEndWrites the writes on hini
// (from any thread) are held and answer TRUE, and the end makes them all in one replacement
// of the file, so a crash or kill leaves either none of them or all, and another program
// never reads some without the rest. Pairs nest; the outermost end writes. Reads on the
// handle meanwhile see the file without the held writes. FALSE from the end when the file
// could not be replaced: then none of the set is written. Closing the profile ends its sets.
BOOL PrfBeginWrites(HINI hini);
BOOL PrfEndWrites(HINI hini);
