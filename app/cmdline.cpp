// The command-line rules of start-up, in the order they must run: the first word, the
// program's directory, then the start argument's drive, mask and directory.
#include "app/cmdline.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "files/filemask.h"
#include "items/currentdir.h"
#include "platform/doscalls.h"

#include <utility>

namespace {

// A start path that could not be entered, kept until the main window can show its box.
struct StartFailure {
    std::string path;   // the path as the argument gave it, without its trailing backslash
    APIRET rc = NO_ERROR;  // why: NO_ERROR while there is none to show
};
StartFailure startFailure;

// The platform's path limit: a longer first word cannot be a program path.
constexpr std::size_t kLongestProgramPath = QSV_MAX_PATH_VALUE;

bool NamesProgramFile(const std::string& word, std::string& fullPath)
{
    return DosQueryProgramFile(word, fullPath) == NO_ERROR;
}

// A letter A to Z that the default drive can be set to, a colon, a backslash. The drive is
// set on the way, as a valid letter changes the default drive even when the rest fails.
bool StartsWithDriveRoot(std::string& argument)
{
    if (argument.empty())
        return false;
    if (argument[0] >= 'a' && argument[0] <= 'z')
        argument[0] = static_cast<char>(argument[0] - 'a' + 'A');
    if (argument[0] < 'A' || argument[0] > 'Z')
        return false;
    if (DosSetDefaultDisk(ULONG(argument[0] - 'A' + 1)) != NO_ERROR)
        return false;
    return argument.size() >= 3 && argument[1] == ':' && argument[2] == '\\';
}

// "D:\SRC\*.C;*.H": the text after the last backslash becomes the file mask and is cut off.
void TakeMask(std::string& argument)
{
    if (argument.find_first_of("*?") == std::string::npos)
        return;
    const std::size_t backslash = argument.rfind('\\');
    InstallFileMask(argument.substr(backslash + 1));
    App().maskFromCommandLine = 1;
    argument.erase(backslash + 1);
}

// Trailing blanks and one trailing backslash go, except from a root ("C:\" keeps it).
void DropTrailingBackslash(std::string& argument)
{
    if (argument.size() <= 3)
        return;
    argument.erase(argument.find_last_not_of(' ') + 1);
    if (!argument.empty() && argument.back() == '\\')
        argument.pop_back();
}

// A Linux habit beyond the drive forms: "/usr/include", "../src", "~/doc/*.txt", "." name
// host paths. A bare relative name ("SRC") stays a drive-form argument and is dropped.
bool LooksLikeHostPath(const std::string& argument)
{
    if (argument.size() >= 2 && argument[1] == ':')
        return false;
    return argument.find('/') != std::string::npos || argument == "." || argument == ".." || argument == "~";
}

}  // namespace

CommandLineParts SplitCommandLine(const std::vector<std::string>& words)
{
    CommandLineParts parts;
    if (words.empty())
        return parts;
    const std::string& first = words[0];
    ASSERT(first.size() < kLongestProgramPath);
    std::string fullPath;
    if (NamesProgramFile(first, fullPath)) {
        parts.programPath = fullPath;
        if (words.size() > 1)
            parts.startArgument = words[1];
        return parts;
    }
    const std::size_t firstBlank = first.find(' ');
    if (firstBlank == std::string::npos) {
        parts.programPath = first;
        if (words.size() > 1)
            parts.startArgument = words[1];
        return parts;
    }
    for (std::size_t blank = firstBlank; blank != std::string::npos; blank = first.find(' ', blank + 1)) {
        if (NamesProgramFile(first.substr(0, blank), fullPath)) {
            parts.programPath = fullPath;
            parts.startArgument = first.substr(blank + 1);
            return parts;
        }
    }
    parts.programPath = first.substr(0, firstBlank);
    parts.startArgument = first.substr(firstBlank + 1);
    return parts;
}

std::string ProgramDirectory(const std::string& programPath)
{
    const std::size_t backslash = programPath.rfind('\\');
    return backslash == std::string::npos ? std::string() : programPath.substr(0, backslash + 1);
}

void ApplyStartArgument(std::string argument)
{
    startFailure = StartFailure{};
    if (argument.size() > kLongestStartArgument)
        return;
    ULONG driveBefore = 0;
    ULONG driveMap = 0;
    DosQueryCurrentDisk(&driveBefore, &driveMap);
    // A host path starts where its drive form would; one that no drive holds is dropped.
    if (LooksLikeHostPath(argument) && DosQueryDriveForm(argument, argument) != NO_ERROR)
        return;
    if (!StartsWithDriveRoot(argument))
        return;
    argument = std::string(TrimBlanks(argument));
    if (argument.empty())
        return;
    TakeMask(argument);
    DropTrailingBackslash(argument);
    // A directory that exists is changed to. A file, or a path that does not exist, cannot
    // be: the user is told once the window is up ("Cannot Change to Directory %s"), and the
    // window starts in the directory the process was in, on the drive it was on.
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(argument, FIL_STANDARD, &status);
    if (rc == NO_ERROR && (status.attrFile & FILE_DIRECTORY) == 0)
        rc = ERROR_PATH_NOT_FOUND;
    // A drive whose server does not answer is still the user's choice: the window starts
    // on it and says that the drive is not responding until it answers.
    if (rc == ERROR_NOT_READY)
        return;
    if (rc != NO_ERROR) {
        startFailure = StartFailure{argument, rc};
        DosSetDefaultDisk(driveBefore);
        return;
    }
    ChangeDirectory(argument.c_str());
}

void ShowStartArgumentFailure()
{
    const StartFailure failure = std::exchange(startFailure, StartFailure{});
    if (failure.rc != NO_ERROR)
        ReportChangeFailure(failure.path, failure.rc);
}

void ApplyCommandLine(const std::vector<std::string>& words)
{
    const CommandLineParts parts = SplitCommandLine(words);
    AppState& app = App();
    app.programPath = parts.programPath;
    app.profilePath = ProgramDirectory(parts.programPath);
    ApplyStartArgument(parts.startArgument);
}
