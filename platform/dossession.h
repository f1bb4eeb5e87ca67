// Sessions and programs the program starts (SESMGR and DOSCALLS): DosStartSession runs a
// command file under a command processor in the user's terminal, and DosExecPgm starts a
// program (another copy of this one). Paths are drive form. Any thread.
#pragma once

#include "platform/os2def.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------
// DosStartSession.
//
// The processors "CMD.EXE" and "COMMAND.COM" are the platform's stand-ins
// (platform/cmdproc.h), run as the program "ostrelcmd" beside this program. The session runs
// in a terminal window titled with the session title: $TERMINAL, else x-terminal-emulator,
// else xterm (each started as TERMINAL [options] -T title -e program args); without a display
// it runs without a window, its input empty. While the terminal runs, the session is in the
// switch list under its title.

constexpr USHORT SSF_RELATED_INDEPENDENT = 0;
constexpr USHORT SSF_RELATED_CHILD = 1;
constexpr USHORT SSF_FGBG_FORE = 0;
constexpr USHORT SSF_FGBG_BACK = 1;
constexpr USHORT SSF_TRACEOPT_NONE = 0;
constexpr USHORT SSF_INHERTOPT_SHELL = 0;
constexpr USHORT SSF_INHERTOPT_PARENT = 1;
constexpr USHORT SSF_TYPE_DEFAULT = 0;
constexpr USHORT SSF_TYPE_WINDOWEDVDM = 7;
constexpr USHORT SSF_CONTROL_VISIBLE = 0x0000;
constexpr USHORT SSF_CONTROL_MAXIMIZE = 0x0002;
constexpr USHORT SSF_CONTROL_MINIMIZE = 0x0004;

struct STARTDATA {
    USHORT Length = 50;  // size of the record as the old call knew it (at least 50)
    USHORT Related = SSF_RELATED_INDEPENDENT;
    USHORT FgBg = SSF_FGBG_FORE;
    USHORT TraceOpt = SSF_TRACEOPT_NONE;
    std::string PgmTitle;                     // the terminal's title and the switch-list entry's
    std::string PgmName;                      // "CMD.EXE" or "COMMAND.COM"
    std::string PgmInputs;                    // "/C " and the command file, drive form
    const char* TermQ = nullptr;              // not supported: must be null
    const char* Environment = nullptr;        // not supported: must be null (the program's own)
    USHORT InheritOpt = SSF_INHERTOPT_SHELL;  // PARENT: start in the program's current directory
    USHORT SessionType = SSF_TYPE_DEFAULT;    // DEFAULT or WINDOWEDVDM; both run in a terminal
    const char* IconFile = nullptr;           // unused
    ULONG PgmHandle = 0;                      // unused
    USHORT PgmControl = SSF_CONTROL_VISIBLE;  // MAXIMIZE or MINIMIZE where the terminal can
    USHORT InitXPos = 0;                      // unused: the terminal places its window
    USHORT InitYPos = 0;
    USHORT InitXSize = 0;
    USHORT InitYSize = 0;
};

// Starts the session; sessionId and process receive its number and the terminal's process.
// ERROR_INVALID_PARAMETER for a record it cannot take, ERROR_FILE_NOT_FOUND when the
// processor, the command file or the terminal cannot be found or started.
APIRET DosStartSession(const STARTDATA* start, ULONG* sessionId, PID* process);

// The terminal command line a session would be started with (for tests and the log): the
// terminal and its arguments, one word each.
std::string DosSessionCommandLine(const STARTDATA* start);

// Who is told of sessions that start and end (the switch list of the window system): started
// answers a token that ended receives when the session's terminal has gone.
struct SessionWatch {
    std::uintptr_t (*started)(PID process, const std::string& title) = nullptr;
    void (*ended)(std::uintptr_t token) = nullptr;
};
void DosSetSessionWatch(const SessionWatch& watch);

// ---------------------------------------------------------------------------------------
// DosExecPgm.

constexpr ULONG EXEC_SYNC = 0;
constexpr ULONG EXEC_ASYNC = 1;

struct RESULTCODES {
    ULONG codeTerminate = 0;  // EXEC_ASYNC: the process id of the started program
    ULONG codeResult = 0;
};

// Starts the program file (drive form, or the host path of a program on no drive)
// with the argument strings: the first is the new
// process's first command-line word, the others (separated by NULs, the last followed by two
// NULs) its further words. EXEC_ASYNC only; environment must be null (the program's own).
// failingModule receives the program's name when it cannot be started.
APIRET DosExecPgm(std::string& failingModule, ULONG execFlag, const std::string& arguments, const char* environment,
                  RESULTCODES* result, const std::string& programName);
