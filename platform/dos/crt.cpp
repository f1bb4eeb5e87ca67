// The C runtime stand-ins of crt.h: text files opened by drive-form name, removal through
// DosDelete, and the local time as asctime's text. Threads (_beginthread) live in threads.cpp.
// Files in append mode collect their text and write it with one write(2) on an O_APPEND
// descriptor when closed (or, past 1 MiB, up to the last line end), so two processes appending
// to the debug file at once never mix their lines: the log's entries reach the file whole.
#include "platform/crt.h"
#include "platform/dos/crtint.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class OpenMode { Read, Write, WriteNew, Append };

// Text pending in an append-mode file is written early, up to its last line end, once it
// grows beyond this; a single line is never split.
constexpr std::size_t kAppendFlushSize = std::size_t(1) << 20;

bool ParseMode(const char* mode, OpenMode& parsed)
{
    if (mode == nullptr)
        return false;
    switch (mode[0]) {
    case 'r': parsed = OpenMode::Read; break;
    case 'w': parsed = OpenMode::Write; break;
    case 'a': parsed = OpenMode::Append; break;
    default: return false;
    }
    // "wx" creates the file and fails when the name is taken, as C11's fopen does.
    if (parsed == OpenMode::Write && mode[1] == 'x') {
        parsed = OpenMode::WriteNew;
        ++mode;
    }
    // Text mode is the only mode; "t" may say so.
    return mode[1] == '\0' || (mode[1] == 't' && mode[2] == '\0');
}

// Writes all of data in as few write calls as the kernel allows (one for a regular file).
bool WriteAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= std::size_t(written);
    }
    return true;
}

}  // namespace

struct CrtFile {
    OpenMode mode = OpenMode::Read;
    FILE* stream = nullptr;      // read and write modes
    int appendFd = -1;           // append mode: O_APPEND descriptor
    std::string pending;         // append mode: text not yet written
    bool failed = false;         // a write failed; CrtClose reports it
    char* lineBuffer = nullptr;  // getline's buffer, read mode
    std::size_t lineCapacity = 0;
};

namespace {

CrtFile* OpenHostFile(const std::string& hostPath, OpenMode mode)
{
    auto* file = new (std::nothrow) CrtFile;
    if (file == nullptr)
        return nullptr;
    file->mode = mode;
    bool opened = false;
    if (mode == OpenMode::Append) {
        // Append mode writes the debug file, which names the user's files: the owner's alone.
        file->appendFd = open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        opened = file->appendFd >= 0;
    } else {
        const char* hostMode = mode == OpenMode::Read ? "re" : mode == OpenMode::WriteNew ? "wxe" : "we";
        file->stream = std::fopen(hostPath.c_str(), hostMode);
        struct stat status {};
        // glibc opens a directory for reading; the program means files only.
        opened = file->stream != nullptr && fstat(fileno(file->stream), &status) == 0 && !S_ISDIR(status.st_mode);
        if (!opened && file->stream)
            std::fclose(file->stream);
    }
    if (!opened) {
        delete file;
        return nullptr;
    }
    return file;
}

// Writes the pending text of an append-mode file up to its last line end (all of it when
// closing).
void FlushAppend(CrtFile* file, bool closing)
{
    std::size_t length = file->pending.size();
    if (!closing) {
        std::size_t lineEnd = file->pending.rfind('\n');
        length = (lineEnd == std::string::npos) ? 0 : lineEnd + 1;
    }
    if (length == 0)
        return;
    if (!WriteAll(file->appendFd, file->pending.data(), length))
        file->failed = true;
    file->pending.erase(0, length);
}

}  // namespace

CrtFile* CrtOpen(const std::string& path, const char* mode)
{
    OpenMode parsed;
    if (!ParseMode(mode, parsed))
        return nullptr;
    dos::ResolvedPath resolved;
    auto lookup = parsed == OpenMode::Read ? dos::Lookup::Existing : dos::Lookup::ForCreate;
    if (dos::ResolvePath(path, lookup, resolved) != NO_ERROR)
        return nullptr;
    return OpenHostFile(resolved.hostPath, parsed);
}

int CrtPuts(CrtFile* file, const std::string& text)
{
    if (file == nullptr || file->mode == OpenMode::Read)
        return -1;
    if (file->mode == OpenMode::Write || file->mode == OpenMode::WriteNew) {
        if (std::fwrite(text.data(), 1, text.size(), file->stream) != text.size()) {
            file->failed = true;
            return -1;
        }
        return 0;
    }
    file->pending += text;
    if (file->pending.size() >= kAppendFlushSize)
        FlushAppend(file, false);
    return file->failed ? -1 : 0;
}

int CrtPrintf(CrtFile* file, const char* format, ...)
{
    if (file == nullptr || format == nullptr)
        return -1;
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0) {
        text.resize(std::size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(std::size_t(length));
    }
    va_end(arguments);
    if (length < 0 || CrtPuts(file, text) != 0)
        return -1;
    return length;
}

bool CrtGets(CrtFile* file, std::string& line)
{
    if (file == nullptr || file->mode != OpenMode::Read)
        return false;
    ssize_t length = getline(&file->lineBuffer, &file->lineCapacity, file->stream);
    if (length < 0)
        return false;
    line.assign(file->lineBuffer, std::size_t(length));
    return true;
}

int CrtClose(CrtFile* file)
{
    if (file == nullptr)
        return -1;
    if (file->mode == OpenMode::Append) {
        FlushAppend(file, true);
        if (close(file->appendFd) != 0)
            file->failed = true;
    } else if (std::fclose(file->stream) != 0) {
        file->failed = true;
    }
    std::free(file->lineBuffer);
    bool failed = file->failed;
    delete file;
    return failed ? -1 : 0;
}

int CrtRemove(const std::string& path)
{
    return DosDelete(path) == NO_ERROR ? 0 : -1;
}

std::string dos::LocalTimeText(std::time_t when)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
        return "??? ??? ?? ??:??:?? ????";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday], kMonths[local.tm_mon],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return text;
}

std::string CrtLocalTimeText()
{
    return dos::LocalTimeText(std::time(nullptr));
}
