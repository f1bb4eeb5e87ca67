// MakeDirectoryPath and DeleteEmptyDirectory (see dirpath.h). Both run on the transfer and
// delete workers, while a removal's boxes belong to the window thread: a worker sends its box
// to a small object window made there and waits until the user has closed it, as the box
// itself would have made it wait.
#include "files/dirpath.h"

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "files/names.h"
#include "items/currentdir.h"
#include "items/fileitem.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kModule = "FILES";

// The longest path the platform takes; a longer one is no path the program could have made.
constexpr std::size_t kMaxPath = QSV_MAX_PATH_VALUE;


// ---------------------------------------------------------------------------------------
// Boxes from any thread.

ULONG ShowDeleteBox(const std::string& text)
{
    const HWND owner = App().frameWindow != 0 ? App().frameWindow : HWND_DESKTOP;
    return WinMessageBox(HWND_DESKTOP, owner, text, kDeleteErrorTitle, 0, MB_OK | MB_WARNING);
}

// On the window thread the box comes at once; from a worker the worker waits for it there.
// False when it could not be shown at all.
bool ShowDeleteFailure(const std::string& text)
{
    return ShowBoxOnWindowThread([&text] { return ShowDeleteBox(text); }, BoxWait::ForAnswer) != MBID_ERROR;
}

std::string Formatted(const char* format, const std::string& path, APIRET rc = 0)
{
    std::vector<char> text(path.size() + 128);
    std::snprintf(text.data(), text.size(), format, path.c_str(), static_cast<int>(rc));
    return text.data();
}

// ---------------------------------------------------------------------------------------
// Helpers of the two operations.

std::vector<std::string> Pieces(std::string_view path)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('\\', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        // An empty piece (a doubled or trailing backslash) names no level.
        if (slash > start || pieces.empty())
            pieces.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return pieces;
}

// Whether the refused name of a level can be tried in its 8.3 form.
bool NameRefused(APIRET rc)
{
    return rc == ERROR_FILENAME_EXCED_RANGE || rc == ERROR_INVALID_NAME;
}

bool LevelMissing(APIRET rc)
{
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_BAD_NETPATH;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Whether the directory `current` (ending with a backslash) is `directory` (without one) or
// lies inside it. Names are compared without regard to case, as the drives look them up.
bool Inside(std::string_view current, std::string_view directory)
{
    if (current.size() <= directory.size())
        return false;
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (Upper(current[i]) != Upper(directory[i]))
            return false;
    }
    return current[directory.size()] == '\\';
}

// The working directory walks up out of the directory: from the drive's own current
// directory, one level at a time, until it is outside. A change that fails, or a root, ends
// the walk; the removal then tells whether it mattered.
void LeaveDirectory(char drive, const std::string& directory)
{
    AppState& app = App();
    std::string next = DriveCurrentDirectory(drive);
    for (;;) {
        if (ChangeDirectory(next.c_str()) != NO_ERROR)
            return;
        if (!Inside(app.currentPath, directory) || app.currentPath.size() <= 3)
            return;
        next = "..\\";
    }
}

}  // namespace

// =======================================================================================
// MakeDirectoryPath

int MakeDirectoryPath(const std::string& path)
{
    if (path.size() > kMaxPath) {
        CheckReturnCode(kModule, __LINE__, "MakeDirectoryPath", ERROR_FILENAME_EXCED_RANGE, NO_ERROR);
        RaiseInternalError();
        return MAKE_PATH_FAILED;
    }
    const std::vector<std::string> pieces = Pieces(path);
    std::string working;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t levelStart = i == 0 ? 0 : working.size() + 1;
        if (i > 0)
            working += '\\';
        working += pieces[i];
        if (working.size() <= 2)
            continue;  // the drive alone

        FILESTATUS3 status;
        APIRET rc = DosQueryPathInfo(working, FIL_STANDARD, &status);
        if (NameRefused(rc)) {
            // Only the refused level is shortened: the levels above it exist under the names
            // they have, which may well be long ones.
            std::string shortened = pieces[i];
            ShortenToFat(shortened);
            working.replace(levelStart, std::string::npos, shortened);
            rc = DosQueryPathInfo(working, FIL_STANDARD, &status);
        }
        if (LevelMissing(rc)) {
            APIRET made = DosCreateDir(working, nullptr);
            if (CheckReturnCode(kModule, __LINE__, "DosCreateDir", made, NO_ERROR) != 0)
                return MAKE_PATH_FAILED;
        } else if (rc != NO_ERROR) {
            CheckReturnCode(kModule, __LINE__, "DosQueryPathInfo", rc, NO_ERROR);
            LogFormatted("  Seeking Info For Path: %s\n", working.c_str());
            return MAKE_PATH_DONE;
        } else if (!(status.attrFile & FILE_DIRECTORY)) {
            return MAKE_PATH_FAILED;
        }
    }
    return MAKE_PATH_DONE;
}

// =======================================================================================
// DeleteEmptyDirectory

LONG DeleteEmptyDirectory(const std::string& path)
{
    if (path.size() <= 3 || path[0] < 'A' || path[0] > 'Z' || path[1] != ':' || path[2] != '\\')
        return -1;
    AppState& app = App();
    const std::string remembered = app.currentPath;
    const bool sameDrive = !remembered.empty() && Upper(remembered[0]) == path[0];
    const std::string directory = PathWithoutTrailingSlash(path);

    LeaveDirectory(path[0], directory);
    const APIRET rc = DosDeleteDir(directory);
    // The 16-bit program logs every failure of the call, whatever the mask; its boxes are
    // those of the other program.
    const bool logCall = Program().logRemoveDirFailure;
    if (rc != NO_ERROR && logCall)
        LogFormatted("Error in DosRmDir(): %d [%s]\n", int(rc), directory.c_str());

    if (rc != NO_ERROR && app.maskPatterns == nullptr && app.fileMask == "*") {
        if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_ACCESS_DENIED) {
            // A box that cannot be shown is logged instead, so the failure is not lost.
            const std::string text = Formatted(kDeleteAccessDeniedFormat, path);
            if (!ShowDeleteFailure(text) && !logCall)
                LogLine(text);
        } else {
            const std::string text = Formatted(kCannotDeleteCodeFormat, path, rc);
            ShowDeleteFailure(text);
            if (!logCall)
                LogLine(text);
        }
    }
    if (!sameDrive)
        ChangeDirectory(remembered.c_str());
    return static_cast<LONG>(rc);
}
