// The debug log and the stops built on it: assertion failure, the return-code check and the
// raising of an internal error. Any thread may log; the log lock keeps writers from
// interleaving, and every entry is built whole before the file is opened, so even a writer
// that gave up waiting for the lock adds whole lines. The boxes live in diagnostics_boxes.cpp.
#include "core/diagnostics.h"

#include "resources/messages.h"
#include "platform/crt.h"
#include "platform/pmwin.h"
#include "resources/stringtable.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// How long a writer waits for another to finish before it writes anyway.
constexpr ULONG kLogLockWait = 2000;  // milliseconds

// Borrowed from the application state through DiagnosticsAttach.
std::atomic<const std::string*> gProfilePath{nullptr};
std::atomic<HWND> gMainClient{0};
std::atomic<HEV> gAttachedLock{0};
std::atomic<HAB> gAnchorBlock{0};

std::atomic<USHORT> gLogFailures{0};
// Set once the process is ending: the drive map and the string table a write needs may
// already be gone, and a worker that is still running must not write through them.
std::atomic<bool> gEnding{false};

void StopWritingAtExit()
{
    gEnding.store(true);
}

// The lock used while the application has attached none (logging before start-up made its
// semaphores, or in a program that never attaches them).
std::once_flag gOwnLockOnce;
HEV gOwnLock = 0;

HEV LogLock()
{
    HEV attached = gAttachedLock.load();
    if (attached != 0)
        return attached;
    std::call_once(gOwnLockOnce, [] {
        if (DosCreateEventSem(nullptr, &gOwnLock, 0, TRUE) != NO_ERROR)
            gOwnLock = 0;
    });
    return gOwnLock;
}

// "Sun Sep 16 01:03:52 1973: " — every entry begins so.
std::string EntryStart()
{
    return CrtLocalTimeText() + ": ";
}

// The text with every control byte shown escaped ("\\n", "\\t", "\\x1b", ...), the C1 controls
// in UTF-8 as well, so that a file name never adds a line of its own to the log or reaches a
// terminal that shows the log as a command. A line feed that ends the text stays: it ends the
// entry.
std::string EscapedEntry(std::string_view text)
{
    bool endsLine = !text.empty() && text.back() == '\n';
    if (endsLine)
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() + 1);
    static const char kHex[] = "0123456789abcdef";
    auto hex = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            hex(byte);
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            hex(byte);
            hex(static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (endsLine)
        out += '\n';
    return out;
}

// Appends one entry to the debug file: wait for the lock (at most kLogLockWait), take it,
// open, write once, close, give the lock back. A file that cannot be opened turns the log off.
void WriteEntry(const std::string& entry)
{
    if (gLogFailures.load() != 0 || gEnding.load())
        return;
    HEV lock = LogLock();
    if (lock != 0) {
        // A time-out means another writer is slow or stuck; writing anyway is safe because
        // the entry goes out in one append.
        DosWaitEventSem(lock, kLogLockWait);
        ULONG posts = 0;
        DosResetEventSem(lock, &posts);
    }
    const char* debugFile = StringTableText(IDS_DEBUG_FILE);
    CrtFile* file = debugFile != nullptr ? CrtOpen(debugFile, "a") : nullptr;
    if (file != nullptr) {
        CrtPuts(file, entry);
        CrtClose(file);
    } else {
        gLogFailures.fetch_add(1);
    }
    // Given back also after a failed open, so no other writer waits out its time for nothing.
    if (lock != 0)
        DosPostEventSem(lock);
}

std::string FormatText(const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// The part of a source path after its last separator. The program's sources are named with
// "/" on this platform; "\" is taken as well for paths written in drive form.
const char* SourceFileName(const char* sourcePath)
{
    if (sourcePath == nullptr)
        return "";
    const char* name = sourcePath;
    for (const char* p = sourcePath; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

// Window, graphics and profile calls leave a reason with the window system.
bool HasWindowSystemError(std::string_view operation)
{
    return operation.starts_with("Win") || operation.starts_with("Gpi") || operation.starts_with("Prf");
}

}  // namespace

void DiagnosticsAttach(const std::string* profilePath, HWND mainClient, HEV logLock, HAB anchorBlock)
{
    // Registered after what the log uses has been made, so it runs before that is taken down.
    static const bool registered = std::atexit(StopWritingAtExit) == 0;
    (void)registered;
    gProfilePath.store(profilePath);
    gMainClient.store(mainClient);
    gAttachedLock.store(logLock);
    gAnchorBlock.store(anchorBlock);
}

HWND DiagnosticsMainClient()
{
    return gMainClient.load();
}

void AssertFailed(const char* sourcePath, int line)
{
    char text[64];
    std::snprintf(text, sizeof text, " at line %d\n", line);
    WriteEntry(EntryStart() +
               EscapedEntry(std::string("Assert Failed in ") + (sourcePath != nullptr ? sourcePath : "") + text));
    std::_Exit(3);
}

void LogLine(const std::string& text)
{
    if (gLogFailures.load() != 0)
        return;
    WriteEntry(EntryStart() + EscapedEntry(text + "\n"));
}

void LogFormatted(const char* format, ...)
{
    if (gLogFailures.load() != 0 || format == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatText(format, arguments);
    va_end(arguments);
    WriteEntry(EntryStart() + EscapedEntry(text));
}

int CheckReturnCode(const char* sourcePath, int line, const char* operation, ULONG actual, ULONG expected)
{
    if (actual == expected)
        return 0;
    const char* fileName = SourceFileName(sourcePath);
    const char* name = operation != nullptr ? operation : "";
    LogFormatted("%s(%d) Unnexpected Return Code from %s(): %u\n", fileName, line, name, actual);
    if (HasWindowSystemError(name)) {
        ERRORID error = WinGetLastError(gAnchorBlock.load());
        LogFormatted("%s(%d) Return from WinGetLastError(): %u [0x%x]\n", fileName, line, error, error);
    }
    const std::string* profilePath = gProfilePath.load();
    LogFormatted("Ostrel/PM Initialization File: %s\n", profilePath != nullptr ? profilePath->c_str() : "");
    return 1;
}

USHORT LogFailureCount()
{
    return gLogFailures.load();
}

void RaiseInternalError()
{
    HWND client = gMainClient.load();
    if (client != 0 && WinPostMsg(client, UM_INTERNAL_ERROR, 0, 0))
        return;
    LogLine("Internal error raised with no main window to report it");
    std::_Exit(99);
}
