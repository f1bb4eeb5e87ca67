// Where the profile lives: OSTREL_PATH, else the first PATH directory that holds
// OSTRELPM.INI, else the placement dialog (469) of a first start, whose proposal and
// acceptance rules are here too. The profile may live only on a local, non-removable drive.
// Loading and creating the profile once it is found are profilesettings.cpp's.
#include "config/profile.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/program.h"
#include "core/state.h"
#include "items/drives.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "resources/stringids.h"
#include "resources/texts.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kPathVariable[] = "PATH";

// Start-up cannot go on without a place for the profile. Nothing is running yet that would
// need cleaning up, so the process ends at once, as the other start-up stops do.
[[noreturn]] void EndProgram()
{
    std::_Exit(99);
}

std::string LoadText(ULONG id)
{
    std::string text;
    WinLoadString(App().anchorBlock, 0, id, text);
    return text;
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

std::string WithBackslash(std::string text)
{
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

bool HasDrive(const std::string& text)
{
    return text.size() >= 2 && text[1] == ':';
}

char CurrentDriveLetter()
{
    ULONG drive = 0;
    ULONG map = 0;
    if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR || drive < 1 || drive > 26)
        return 'C';
    return static_cast<char>('A' + drive - 1);
}

// The listed directory, with its trailing backslash; the process's current directory while
// no listing has been made.
std::string CurrentDirectory()
{
    const std::string& listed = App().currentPath;
    if (!listed.empty())
        return WithBackslash(listed);
    std::string directory;
    DosQueryCurrentDir(0, directory);
    std::string path = std::string(1, CurrentDriveLetter()) + ":\\";
    return directory.empty() ? path : path + directory + "\\";
}

// Only a drive that is there, is not on the network and holds no removable medium may hold
// the profile. A path without a drive letter is on no such drive.
bool OnLocalFixedDrive(const std::string& path)
{
    if (!HasDrive(path) || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    ULONG drive = 0;
    ULONG map = 0;
    if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR || (map & (1u << (letter - 'A'))) == 0)
        return false;
    return DriveIsRemote(letter) == 0 && DriveIsRemovable(letter) == 0;
}

bool FileExists(const std::string& path)
{
    FILESTATUS3 status;
    return DosQueryPathInfo(path, FIL_STANDARD, &status) == NO_ERROR;
}

// OSTREL_PATH as a directory: blanks and trailing semicolons gone, a backslash at the end.
std::string EnvironmentDirectory(const std::string& value)
{
    std::string directory = Trimmed(value);
    while (!directory.empty() && directory.back() == ';')
        directory.pop_back();
    return WithBackslash(Trimmed(directory));
}

std::vector<std::string> PathEntries(const std::string& path)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            entries.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// A PATH entry as a full directory: "." the current directory, no drive the current drive,
// no backslash after the colon one inserted. "" for an entry too short to be a directory.
std::string PathEntryDirectory(std::string entry)
{
    if (entry[0] == '.')
        entry = CurrentDirectory();
    if (entry.size() <= 1)
        return "";
    if (!HasDrive(entry))
        entry = std::string(1, CurrentDriveLetter()) + ":" + entry;
    if (entry.size() < 3 || entry[2] != '\\')
        entry.insert(2, "\\");
    return entry;
}

// The form AcceptIniDirectory compares: upper case, without the file name, and without a
// trailing backslash unless it is the only one ("C:\").
std::string ComparableDirectory(const std::string& text, const std::string& fileName)
{
    std::string upper = UpperCase(text);
    if (std::size_t at = upper.find(fileName); at != std::string::npos) {
        upper.erase(at);
        if (!upper.empty() && upper.back() == '\\')
            upper.pop_back();
    }
    if (!upper.empty() && upper.back() == '\\' && upper.find('\\') != upper.size() - 1)
        upper.pop_back();
    return upper;
}

// Whether the PATH holds the directory as a whole entry: followed by the end, ";" or a blank.
bool PathHoldsDirectory(const std::string& path, const std::string& directory)
{
    if (directory.empty())
        return false;
    for (std::size_t at = path.find(directory); at != std::string::npos; at = path.find(directory, at + 1)) {
        std::size_t after = at + directory.size();
        if (after == path.size() || path[after] == ';' || path[after] == ' ')
            return true;
    }
    return false;
}

// The second way of finding the profile: the variable names the directory outright. False when
// the directory is unfit and the program goes on with the next way of finding the profile.
bool UseEnvironmentDirectory(HWND client, const std::string& value)
{
    const std::string directory = EnvironmentDirectory(value);
    if (!OnLocalFixedDrive(directory)) {
        const bool goesOn = !Program().profile.stopOnUnfitProfilePath;
        std::string text = goesOn ? kPlacementIgnoredText : kPlacementErrorText;
        text.replace(text.find("%s"), 2, directory);
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, LoadText(IDS_INI_PLACEMENT_ERROR), 0, MB_OK | MB_MOVEABLE);
        if (goesOn)
            return false;
        EndProgram();
    }
    App().profilePath = directory + LoadText(IDS_INI_FILE_NAME);
    if (FileExists(App().profilePath))
        LoadSettings(client);
    else
        CreateProfile(client);
    return true;
}

// The third way: the first PATH directory on a local fixed drive that holds the file. False when
// none does.
bool SearchPath(HWND client)
{
    std::string path;
    if (APIRET rc = DosScanEnv(kPathVariable, path); rc != NO_ERROR) {
        LogFormatted("Error Returned from DosScanEnv(PATH,...): %u\n", rc);
        EndProgram();
    }
    const std::string fileName = LoadText(IDS_INI_FILE_NAME);
    for (const std::string& entry : PathEntries(path)) {
        std::string directory = PathEntryDirectory(entry);
        if (directory.empty() || !OnLocalFixedDrive(directory))
            continue;
        std::string candidate = WithBackslash(Trimmed(directory)) + fileName;
        if (FileExists(candidate)) {
            App().profilePath = candidate;
            LoadSettings(client);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// The placement dialog (469).

MRESULT InitIniDirectoryDialog(HWND dialog)
{
    WinSendDlgItemMsg(dialog, ID_INI_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(INI_ENTRY_LIMIT), 0);
    WinSetDlgItemText(dialog, ID_INI_ENTRY, ProposeIniDirectory());
    return 0;
}

// A typed directory made full: relative to the current directory, else on the current drive.
std::string NormalisedDirectory(std::string text)
{
    if (!HasDrive(text) && (text.empty() || text[0] != '\\'))
        text = WithBackslash(CurrentDirectory()) + text;
    if (!HasDrive(text))
        text = std::string(1, CurrentDriveLetter()) + ":" + text;
    return text;
}

MRESULT AcceptTypedDirectory(HWND dialog)
{
    std::string text;
    WinQueryDlgItemText(dialog, ID_INI_ENTRY, text);
    text = NormalisedDirectory(text);
    if (text.size() >= 3 && AcceptIniDirectory(text)) {
        App().profilePath = WithBackslash(text) + LoadText(IDS_INI_FILE_NAME);
        WinDismissDlg(dialog, ID_INI_OK);
        return 0;
    }
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kUnacceptableDirectoryText, LoadText(IDS_INI_PLACEMENT_ERROR), 0,
                  MB_OK | MB_MOVEABLE);
    WinSetDlgItemText(dialog, ID_INI_ENTRY, text);
    return 0;
}

MRESULT IniDirectoryDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitIniDirectoryDialog(dialog);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_INI_OK: return AcceptTypedDirectory(dialog);
        // Cancel, and Esc (which the dialog turns into DID_CANCEL), give up the start.
        case ID_INI_CANCEL:
        case DID_CANCEL: WinDismissDlg(dialog, ID_INI_CANCEL); return 0;
        default: return 0;
        }
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

std::string ProposeIniDirectory()
{
    std::string path;
    if (DosScanEnv(kPathVariable, path) != NO_ERROR)
        return "";
    for (std::string entry : PathEntries(path)) {
        // A host directory that no drive holds is no place the program can name: it could
        // only be refused once proposed.
        if (entry[0] == '/')
            continue;
        if (entry[0] == '.')
            entry = CurrentDirectory();
        std::string drive = HasDrive(entry) ? entry : std::string(1, CurrentDriveLetter()) + ":";
        if (OnLocalFixedDrive(drive))
            return entry;
    }
    return "";
}

int AcceptIniDirectory(const std::string& text)
{
    const std::string fileName = UpperCase(LoadText(IDS_INI_FILE_NAME));
    const std::string directory = ComparableDirectory(text, fileName);
    std::string value;
    // An OSTREL_PATH that the 16-bit program ignored leaves the PATH's directories to choose from.
    if (DosScanEnv(LoadText(IDS_INI_PATH_VARIABLE), value) == NO_ERROR &&
        (Program().profile.stopOnUnfitProfilePath || OnLocalFixedDrive(EnvironmentDirectory(value)))) {
        const std::string named = ComparableDirectory(EnvironmentDirectory(value), fileName);
        return named == directory && OnLocalFixedDrive(directory) ? 1 : 0;
    }
    if (APIRET rc = DosScanEnv(kPathVariable, value); rc != NO_ERROR) {
        CHECK_RC("DosScanEnv", rc, NO_ERROR);
        RaiseInternalError();
        return 0;
    }
    return PathHoldsDirectory(UpperCase(value), directory) && OnLocalFixedDrive(directory) ? 1 : 0;
}

void LocateProfile(HWND client)
{
    AppState& app = App();
    if (app.startupDialog != 0)
        WinSendMsg(app.startupDialog, UM_STARTUP_LOOKING, 0, 0);
    std::string value;
    const bool named = DosScanEnv(LoadText(IDS_INI_PATH_VARIABLE), value) == NO_ERROR;
    if (!(named && UseEnvironmentDirectory(client, value)) && !SearchPath(client)) {
        if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, IniDirectoryDlgProc, 0, DLG_INI_DIRECTORY, nullptr) != ID_INI_OK)
            EndProgram();
        CreateProfile(client);
    }
    CloseProfile();
}
