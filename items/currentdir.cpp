// The current directory: reading it at start, changing it with the fall-backs that keep the
// program in a directory that exists, and the remembered directory of each drive. See
// currentdir.h. Only the platform's drive calls are used, never the host's working directory.
#include "items/currentdir.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "items/fileitem.h"
#include "resources/texts.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {


char UpperLetter(char letter)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

ULONG DriveNumber(char letter)
{
    return static_cast<ULONG>(static_cast<unsigned char>(UpperLetter(letter))) - 64;
}

std::string RootOf(char letter)
{
    return std::string(1, UpperLetter(letter)) + ":\\";
}

// The new currentPath for a change from `old` to `path`; none when nothing is to change
// (the parent asked for at a root).
std::optional<std::string> NewPath(const std::string& old, std::string_view path)
{
    std::string next;
    if (path.size() >= 2 && path[1] == ':') {
        next = path;
    } else if (!path.empty() && path[0] == '\\') {
        next = old.substr(0, 2);
        next += path;
    } else if (path.find("..\\") != std::string_view::npos) {
        if (old.size() <= 3)
            return std::nullopt;
        // Cut after the backslash before the final one: C:\A\B\ becomes C:\A\.
        std::size_t slash = old.rfind('\\', old.size() - 2);
        next = old.substr(0, slash + 1);
    } else {
        next = old + std::string(path);
    }
    // Directory paths end with a backslash; a caller that left it off still means the directory.
    if (next.empty() || next.back() != '\\')
        next += '\\';
    next[0] = UpperLetter(next[0]);
    return next;
}

// Makes the path's drive the default drive and the path its current directory. On success
// the path comes back as the platform found it (the host's spelling of every component,
// since names are matched without regard to case), so later comparisons of paths agree.
APIRET Enter(std::string& path)
{
    if (path.size() < 3 || path[1] != ':')
        return ERROR_INVALID_DRIVE;
    APIRET rc = DosSetDefaultDisk(DriveNumber(path[0]));
    if (rc != NO_ERROR)
        return rc;
    rc = DosSetCurrentDir(PathWithoutTrailingSlash(std::string_view(path).substr(2)));
    if (rc != NO_ERROR)
        return rc;
    std::string found;
    if (DosQueryCurrentDir(0, found) == NO_ERROR) {
        path = RootOf(path[0]) + found;
        if (!found.empty())
            path += '\\';
    }
    return NO_ERROR;
}

std::atomic<ChangeFailureReporter> gReporter{nullptr};

void ShowChangeFailure(const std::string& attempted, APIRET rc)
{
    std::string shown = PathWithoutTrailingSlash(attempted);
    std::vector<char> title(shown.size() + 64);
    std::snprintf(title.data(), title.size(), kCannotChangeDirectoryFormat, shown.c_str());
    ChangeFailureReporter reporter = gReporter.load();
    if (reporter != nullptr)
        reporter(title.data(), rc);
    else
        ShowErrorCodeBox(title.data(), static_cast<LONG>(rc));
}

// Going up from previous to next: the directory of next that previous lay in ("LIB\" for
// "D:\SRC\LIB\X\" to "D:\SRC\"), so that the listing can show where the user came from;
// empty for any other change.
std::string CameFrom(const std::string& previous, const std::string& next)
{
    if (next.empty() || next.back() != '\\' || previous.size() <= next.size() ||
        previous.compare(0, next.size(), next) != 0)
        return {};
    const std::size_t end = previous.find('\\', next.size());
    return end == std::string::npos ? std::string() : previous.substr(next.size(), end - next.size() + 1);
}

// Where to go when a change failed: back to the previous directory, then, when that has gone
// too, up its parents to its drive's root, and last the root of C:. Each candidate is tried
// once, so the fall-back ends even when nothing can be entered.
std::vector<std::string> FallBacks(const std::string& previous)
{
    std::vector<std::string> candidates;
    std::string path = previous;
    while (path.size() >= 3 && path[1] == ':') {
        candidates.push_back(path);
        if (path.size() <= 3)
            break;
        std::size_t slash = path.rfind('\\', path.size() - 2);
        if (slash == std::string::npos)
            break;
        path.resize(slash + 1);
    }
    if (candidates.empty() || candidates.back() != "C:\\")
        candidates.push_back("C:\\");
    return candidates;
}

}  // namespace

void ReportChangeFailure(const std::string& path, APIRET rc)
{
    ShowChangeFailure(path, rc);
}

void SetChangeFailureReporter(ChangeFailureReporter reporter)
{
    gReporter.store(reporter);
}

void LocateCurrentDirectory()
{
    ULONG drive = 0;
    ULONG driveMap = 0;
    APIRET rc = DosQueryCurrentDisk(&drive, &driveMap);
    if (rc == NO_ERROR && (drive < 1 || drive > 26))
        rc = ERROR_INVALID_DRIVE;
    std::string directory;
    if (rc == NO_ERROR)
        rc = DosQueryCurrentDir(drive, directory);
    if (rc != NO_ERROR) {
        ShowErrorCodeBox(kCannotLocateDirectoryTitle, static_cast<LONG>(rc));
        std::exit(0);
    }
    std::string path = std::string(TrimBlanks(std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + directory));
    if (path.size() >= 4)
        path += '\\';
    App().currentPath = path;
}

APIRET ChangeDirectory(const char* path)
{
    if (path == nullptr)
        return NO_ERROR;
    AppState& app = App();
    const std::string previous = app.currentPath;
    std::optional<std::string> next = NewPath(previous, path);
    if (!next)
        return NO_ERROR;
    APIRET rc = Enter(*next);
    if (rc == NO_ERROR) {
        app.currentPath = *next;
        app.cameFrom = CameFrom(previous, *next);
        return NO_ERROR;
    }
    app.cameFrom.clear();
    ShowChangeFailure(*next, rc);
    app.currentPath = previous;
    for (std::string candidate : FallBacks(previous)) {
        if (Enter(candidate) == NO_ERROR) {
            app.currentPath = candidate;
            break;
        }
    }
    return rc;
}

void NameDirectory(const std::string& path)
{
    AppState& app = App();
    std::optional<std::string> next = NewPath(app.currentPath, path);
    if (!next || next->size() < 3 || (*next)[1] != ':' || DosSetDefaultDisk(DriveNumber((*next)[0])) != NO_ERROR)
        return;
    app.currentPath = *next;
    app.cameFrom.clear();
}

const char* DriveCurrentDirectory(char letter)
{
    thread_local std::string buffer;
    buffer = RootOf(letter);
    std::string directory;
    if (DosQueryCurrentDir(DriveNumber(letter), directory) != NO_ERROR)
        return buffer.c_str();
    std::string path = RootOf(letter) + directory;
    FILESTATUS3 status;
    // A directory replaced by a file of the same name is gone as well.
    if (DosQueryPathInfo(path, FIL_STANDARD, &status) != NO_ERROR || (status.attrFile & FILE_DIRECTORY) == 0)
        return buffer.c_str();
    if (path.size() > 3 && path.back() != '\\')
        path += '\\';
    buffer = path;
    return buffer.c_str();
}
