// Basic types, return codes and records shared by every service of the platform layer.
// This header owns the scalar types, the return-code numbers and the file records that the
// control program and the window system hand to the program. It declares no call; the calls
// live in doscalls.h (control program) and the pm*.h headers (window system, graphics).
#pragma once

#include <cstdint>
#include <string>

using APIRET = std::uint32_t;  // return code of a control-program call, 0 = success
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using UCHAR = unsigned char;
using BYTE = unsigned char;
using CHAR = char;
using BOOL = std::uint32_t;       // 32-bit truth value, 0 or 1
using ULONGLONG = std::uint64_t;  // sizes are 64-bit everywhere
using PID = std::uint32_t;        // host process id
using TID = std::uint32_t;        // thread id as the platform counts them

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Return codes, numbered as the old control program numbered them.
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_FUNCTION = 1;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_ACCESS = 12;
constexpr APIRET ERROR_INVALID_DATA = 13;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_CURRENT_DIRECTORY = 16;
constexpr APIRET ERROR_NOT_SAME_DEVICE = 17;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_WRITE_PROTECT = 19;
constexpr APIRET ERROR_NOT_READY = 21;
constexpr APIRET ERROR_BAD_COMMAND = 22;
constexpr APIRET ERROR_SECTOR_NOT_FOUND = 27;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_GEN_FAILURE = 31;
constexpr APIRET ERROR_SHARING_VIOLATION = 32;
constexpr APIRET ERROR_LOCK_VIOLATION = 33;
constexpr APIRET ERROR_HANDLE_EOF = 38;
constexpr APIRET ERROR_NOT_SUPPORTED = 50;
constexpr APIRET ERROR_BAD_NETPATH = 53;
constexpr APIRET ERROR_NETWORK_ACCESS_DENIED = 65;
constexpr APIRET ERROR_FILE_EXISTS = 80;
constexpr APIRET ERROR_CANNOT_MAKE = 82;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_INTERRUPT = 95;
constexpr APIRET ERROR_TOO_MANY_SEM_REQUESTS = 103;
constexpr APIRET ERROR_SEM_OWNER_DIED = 105;
constexpr APIRET ERROR_DRIVE_LOCKED = 108;
constexpr APIRET ERROR_BROKEN_PIPE = 109;
constexpr APIRET ERROR_OPEN_FAILED = 110;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_DISK_FULL = 112;
constexpr APIRET ERROR_NO_MORE_SEARCH_HANDLES = 113;
constexpr APIRET ERROR_SEM_TIMEOUT = 121;
constexpr APIRET ERROR_INSUFFICIENT_BUFFER = 122;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_INVALID_LEVEL = 124;
constexpr APIRET ERROR_DIR_NOT_EMPTY = 145;
constexpr APIRET ERROR_ENVVAR_NOT_FOUND = 203;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
constexpr APIRET ERROR_META_EXPANSION_TOO_LONG = 208;
constexpr APIRET ERROR_DIRECTORY = 267;
constexpr APIRET ERROR_DUPLICATE_NAME = 285;
constexpr APIRET ERROR_NOT_OWNER = 288;
constexpr APIRET ERROR_TOO_MANY_POSTS = 298;
constexpr APIRET ERROR_ALREADY_POSTED = 299;
constexpr APIRET ERROR_ALREADY_RESET = 300;
constexpr APIRET ERROR_SEM_BUSY = 301;
constexpr APIRET ERROR_INVALID_PROCID = 303;
constexpr APIRET ERROR_SMG_START_IN_BACKGROUND = 457;
constexpr APIRET ERROR_INVALID_ADDRESS = 487;
constexpr APIRET ERROR_TIMEOUT = 640;

// File attributes (attrFile) and search attributes.
constexpr ULONG FILE_NORMAL = 0x0000;
constexpr ULONG FILE_READONLY = 0x0001;
constexpr ULONG FILE_HIDDEN = 0x0002;
constexpr ULONG FILE_SYSTEM = 0x0004;
constexpr ULONG FILE_DIRECTORY = 0x0010;
constexpr ULONG FILE_ARCHIVED = 0x0020;

// A date in the packed form of the old file systems: years since 1980.
struct FDATE {
    USHORT day : 5;    // 1..31
    USHORT month : 4;  // 1..12
    USHORT year : 7;   // years since 1980
};

// A time in the packed form of the old file systems: seconds in two-second steps.
struct FTIME {
    USHORT twosecs : 5;  // 0..29, seconds / 2
    USHORT minutes : 6;  // 0..59
    USHORT hours : 5;    // 0..23
};

// A local date and time in full: the packed fields hold only the years 1980..2107 (a time
// outside them packs as the nearer end), these hold every year. Year 0: not known.
struct FDATETIME {
    SHORT year = 0;     // 1970, 2026, 2200
    UCHAR month = 0;    // 1..12
    UCHAR day = 0;      // 1..31
    UCHAR hours = 0;    // 0..23
    UCHAR minutes = 0;  // 0..59
    UCHAR seconds = 0;  // 0..60
};

// FIL_STANDARD record of DosQueryPathInfo / DosSetPathInfo. Times are local time.
struct FILESTATUS3 {
    FDATE fdateCreation{};  // status-change time on Linux (there is no birth time to set)
    FTIME ftimeCreation{};
    FDATE fdateLastAccess{};  // last access
    FTIME ftimeLastAccess{};
    FDATE fdateLastWrite{};  // last modification
    FTIME ftimeLastWrite{};
    ULONGLONG cbFile = 0;       // size in bytes
    ULONGLONG cbFileAlloc = 0;  // bytes allocated on disk
    ULONG attrFile = 0;         // FILE_* bits
};

// One entry returned by DosFindFirst / DosFindNext (the level-1 find record).
struct FILEFINDBUF {
    FDATE fdateCreation{};
    FTIME ftimeCreation{};
    FDATE fdateLastAccess{};
    FTIME ftimeLastAccess{};
    FDATE fdateLastWrite{};  // last modification, local time
    FTIME ftimeLastWrite{};
    FDATETIME lastWrite{};      // the last modification in full, local time
    ULONGLONG cbFile = 0;       // size in bytes
    ULONGLONG cbFileAlloc = 0;  // bytes allocated on disk
    ULONG attrFile = 0;         // FILE_* bits
    bool symbolicLink = false;  // the entry is a symbolic link; sizes and times are its target's
                                // (a dangling link shows as a file of its own)
    std::string achName;        // the entry's name as stored (host spelling)
};

constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FIL_QUERYFULLNAME = 5;  // the fully qualified name (DosQueryPathInfo)
