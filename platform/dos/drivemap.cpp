// The drive map: which host directory each drive letter stands for, the translation of
// drive-form paths to host paths (with the case rule of the old file systems) and back, and
// the current drive and per-drive current directories that relative paths resolve against.
// The current-directory calls themselves are in curdir.cpp; the mount table in mounts.cpp.
#include "platform/dos/dosint.h"
#include "platform/dos/drivestate.h"
#include "platform/dos/mounts.h"
#include "platform/dos/volumewait.h"
#include "platform/doscalls.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace dos {
namespace {

constexpr size_t kMaxPath = 4096;      // longest path, drive form or host form
constexpr size_t kMaxComponent = 255;  // longest single name

struct DriveState {
    std::mutex mutex;
    bool loaded = false;
    std::array<const Drive*, 26> drives{};         // by letter, null where unmapped
    std::vector<std::unique_ptr<Drive>> storage;   // every drive ever made: FindDrive's pointers
                                                   // stay valid across a reload
    char current = 0;                              // current drive letter, 0 when none
    std::array<std::string, 26> currentDirectory;  // per drive, "SRC\LIB" in host spelling
};

// Never destroyed: a helper thread left waiting on a silent network volume (volumewait.cpp)
// may still resolve a path through a drive when the process ends, so the drives must outlive
// the static destructors.
DriveState& State()
{
    static DriveState* state = new DriveState;
    return *state;
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::string HostWorkingDirectory()
{
    std::string buffer(kMaxPath + 1, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Absolute, without trailing slash, without empty or "." components.
std::string CleanRoot(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::string cwd = HostWorkingDirectory();
        if (cwd.empty())
            return {};
        absolute = cwd + "/" + absolute;
    }
    std::string out;
    size_t pos = 0;
    while (pos < absolute.size()) {
        size_t end = absolute.find('/', pos);
        if (end == std::string::npos)
            end = absolute.size();
        std::string_view part(absolute.data() + pos, end - pos);
        if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
        pos = end + 1;
    }
    return out.empty() ? "/" : out;
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

void MakeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

bool PathIsUnder(const std::string& path, const std::string& root)
{
    if (root == "/")
        return true;
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// "C=/tmp/t/c,D=/tmp/t/d": the map a user or a test asks for instead of the default one.
std::vector<Drive> DrivesFromVariable(const std::string& text)
{
    std::vector<Drive> drives;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(pos, end - pos);
        pos = end + 1;
        if (entry.size() < 3 || entry[1] != '=')
            continue;
        char letter = UpperAscii(entry[0]);
        if (letter < 'A' || letter > 'Z')
            continue;
        bool taken = std::any_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.letter == letter; });
        std::string root = CleanRoot(entry.substr(2));
        if (taken || root.empty())
            continue;
        drives.push_back({letter, root});
    }
    return drives;
}

bool IsGvfsView(const MountRecord& mount)
{
    return mount.fsType == "fuse.gvfsd-fuse" || mount.fsType == "fuse.gvfs-fuse-daemon";
}

// GVfs shows every mount of the desktop (sftp:host=..., smb-share:server=...) as a directory
// of its one FUSE mount: each is a drive of its own, as a mounted volume is. The listing
// waits only as long as the starting thread may; the view itself is the drive when it
// cannot be listed.
void AddGvfsShares(const std::string& view, std::vector<std::string>& points)
{
    auto shares = std::make_shared<std::vector<std::string>>();
    APIRET refused = NO_ERROR;
    const bool answered = AnswerFromVolume(
        view,
        [view, shares] {
            DIR* dir = ::opendir(view.c_str());
            if (dir == nullptr)
                return;
            while (struct dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    shares->push_back(view + "/" + name);
            }
            ::closedir(dir);
        },
        refused);
    if (!answered || shares->empty()) {
        points.push_back(view);
        return;
    }
    std::sort(shares->begin(), shares->end());
    points.insert(points.end(), shares->begin(), shares->end());
}

std::vector<Drive> DefaultDrives()
{
    std::string dataHome = EnvOr("XDG_DATA_HOME", "");
    if (dataHome.empty() || dataHome[0] != '/')
        dataHome = HomeDirectory() + "/.local/share";
    std::string systemDrive = CleanRoot(dataHome + "/ostrel/drive_c");
    MakeDirectories(systemDrive);
    std::vector<Drive> drives = {{'C', systemDrive}, {'H', CleanRoot(HomeDirectory())}, {'Z', "/"}};

    std::vector<std::string> points;
    for (const MountRecord& mount : ReadMounts()) {
        if (IsGvfsView(mount))
            AddGvfsShares(CleanRoot(mount.mountPoint), points);
        else if (IsUserVolume(mount))
            points.push_back(CleanRoot(mount.mountPoint));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    char next = 'D';
    for (const std::string& point : points) {
        if (std::any_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.hostRoot == point; }))
            continue;
        while (next <= 'Z' &&
               std::any_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.letter == next; })) {
            ++next;
        }
        if (next > 'Z')
            break;
        drives.push_back({next, point});
    }
    return drives;
}

std::string DriveFormLocked(const DriveState& state, const std::string& hostPath);

void LoadLocked(DriveState& state)
{
    const char* variable = std::getenv("OSTREL_DRIVES");
    std::vector<Drive> drives = variable != nullptr ? DrivesFromVariable(variable) : DefaultDrives();
    state.drives.fill(nullptr);
    for (const Drive& drive : drives) {
        state.storage.push_back(std::make_unique<Drive>(drive));
        state.drives[drive.letter - 'A'] = state.storage.back().get();
    }
    for (std::string& directory : state.currentDirectory)
        directory.clear();
    state.current = 0;
    state.loaded = true;

    // Start where the host process stands when a drive holds it, as a program started from a
    // shell expects; otherwise at the root of C: (or of the first drive).
    std::string form = DriveFormLocked(state, HostWorkingDirectory());
    if (!form.empty()) {
        state.current = form[0];
        state.currentDirectory[form[0] - 'A'] = form.substr(3);
    } else if (state.drives['C' - 'A'] != nullptr) {
        state.current = 'C';
    } else if (!drives.empty()) {
        state.current = std::min_element(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
                            return a.letter < b.letter;
                        })->letter;
    }
}

DriveState& LoadedState(std::unique_lock<std::mutex>& lock)
{
    DriveState& state = State();
    lock = std::unique_lock<std::mutex>(state.mutex);
    if (!state.loaded)
        LoadLocked(state);
    return state;
}

std::string DriveFormLocked(const DriveState& state, const std::string& hostPath)
{
    if (hostPath.empty() || hostPath[0] != '/')
        return {};
    std::string path = CleanRoot(hostPath);
    const Drive* best = nullptr;
    for (const Drive* drive : state.drives) {
        if (drive == nullptr || !PathIsUnder(path, drive->hostRoot))
            continue;
        if (best == nullptr || drive->hostRoot.size() > best->hostRoot.size())
            best = drive;
    }
    if (best == nullptr)
        return {};
    std::string rest =
        best->hostRoot == "/" ? path.substr(1) : path.substr(std::min(path.size(), best->hostRoot.size() + 1));
    std::string form = std::string(1, best->letter) + ":\\";
    for (size_t pos = 0; pos < rest.size();) {
        size_t end = rest.find('/', pos);
        if (end == std::string::npos)
            end = rest.size();
        if (pos > 0)
            form += '\\';
        form += DriveNameOf(std::string_view(rest).substr(pos, end - pos));
        pos = end + 1;
    }
    return form;
}

// The entry of a directory whose name equals name (both host names) ignoring case; the byte-wise smallest when
// several do, so the choice never depends on the order readdir happens to return.
bool FindCaseVariant(const std::string& directory, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return false;
    bool any = false;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." || !EqualsIgnoringCase(candidate, name))
            continue;
        if (!any || candidate < found)
            found = std::string(candidate);
        any = true;
    }
    ::closedir(dir);
    return any;
}

// Splits the components of a drive-relative text onto parts, applying "." and ".." lexically.
APIRET AppendComponents(std::string_view text, std::vector<std::string>& parts)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view part = text.substr(pos, end - pos);
        pos = end + 1;
        if (part.size() > kMaxComponent)
            return ERROR_FILENAME_EXCED_RANGE;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();  // ".." at a root stays at the root
            continue;
        }
        parts.emplace_back(part);
    }
    return NO_ERROR;
}

// Finds each component on the host, exact name first, then a case variant. The parts are
// drive-form names and stay so; the variant found replaces its part in drive form.
APIRET LookUpOnHost(const std::string& hostRoot, std::vector<std::string>& parts, Lookup lookup, std::string& hostPath,
                    bool& statusKnown, struct stat& status)
{
    statusKnown = false;
    // The whole path as given exists: every component is then its exact name and every level
    // above the last a directory, which is what the walk below would find one level at a
    // time. One look-up instead of two per level keeps deep paths cheap (a tree delete asks
    // for every file's path).
    std::string whole = hostRoot == "/" ? "" : hostRoot;
    for (const std::string& part : parts)
        whole += "/" + part;
    if (!parts.empty() && whole.size() < kMaxPath && ::lstat(whole.c_str(), &status) == 0) {
        hostPath = std::move(whole);
        statusKnown = true;
        return NO_ERROR;
    }
    hostPath = hostRoot;
    size_t first = 0;
    // A missing name in a directory that exists as given (a name about to be created, most
    // often): only that last name can need a case variant, so the levels above are not
    // walked one by one.
    const bool hostNamed = std::all_of(parts.begin(), parts.end() - (parts.empty() ? 0 : 1),
                                       [](const std::string& part) { return HostNameOf(part) == part; });
    if (parts.size() >= 2 && whole.size() < kMaxPath && errno == ENOENT && hostNamed) {
        const std::string parent = whole.substr(0, whole.size() - parts.back().size() - 1);
        struct stat directory {};
        if (::stat(parent.c_str(), &directory) == 0 && S_ISDIR(directory.st_mode)) {
            hostPath = parent;
            first = parts.size() - 1;
        }
    }
    for (size_t i = first; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::string directory = hostPath;
        const std::string hostName = HostNameOf(parts[i]);
        std::string candidate = (hostPath == "/" ? "" : hostPath) + "/" + hostName;
        if (candidate.size() >= kMaxPath)
            return ERROR_FILENAME_EXCED_RANGE;
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0) {
            int error = errno;
            if (error != ENOENT)
                return ApiretFromErrno(error, last ? NotFound::File : NotFound::Path);
            std::string variant;
            if (FindCaseVariant(directory, hostName, variant)) {
                parts[i] = DriveNameOf(variant);
                candidate = (hostPath == "/" ? "" : hostPath) + "/" + variant;
            } else if (!last) {
                return ERROR_PATH_NOT_FOUND;
            } else if (lookup == Lookup::Existing) {
                return ERROR_FILE_NOT_FOUND;
            }
        }
        if (!last) {
            struct stat target {};
            if (::stat(candidate.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
                return ERROR_PATH_NOT_FOUND;
        }
        hostPath = candidate;
    }
    return NO_ERROR;
}

}  // namespace

void ReloadDriveMap()
{
    DriveState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadLocked(state);
}

const Drive* FindDrive(char letter)
{
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z')
        return nullptr;
    std::unique_lock<std::mutex> lock;
    return LoadedState(lock).drives[letter - 'A'];
}

APIRET ResolvePath(const std::string& path, Lookup lookup, ResolvedPath& result)
{
    if (path.size() > kMaxPath)
        return ERROR_FILENAME_EXCED_RANGE;
    if (path.find('\0') != std::string::npos)
        return ERROR_INVALID_NAME;

    const Drive* drive = nullptr;
    std::string_view rest(path);
    std::vector<std::string> parts;
    {
        std::unique_lock<std::mutex> lock;
        DriveState& state = LoadedState(lock);
        char letter = state.current;
        if (path.size() >= 2 && path[1] == ':') {
            letter = UpperAscii(path[0]);
            if (letter < 'A' || letter > 'Z')
                return ERROR_INVALID_DRIVE;
            rest.remove_prefix(2);
        }
        if (letter == 0 || state.drives[letter - 'A'] == nullptr)
            return ERROR_INVALID_DRIVE;
        drive = state.drives[letter - 'A'];
        if (rest.empty() || !IsSeparator(rest[0])) {
            APIRET rc = AppendComponents(state.currentDirectory[letter - 'A'], parts);
            if (rc != NO_ERROR)
                return rc;
        }
    }
    APIRET rc = AppendComponents(rest, parts);
    if (rc != NO_ERROR)
        return rc;

    std::string hostPath;
    rc = LookUpOnHost(drive->hostRoot, parts, lookup, hostPath, result.statusKnown, result.status);
    if (rc != NO_ERROR)
        return rc;

    std::string drivePath = std::string(1, drive->letter) + ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            drivePath += '\\';
        drivePath += parts[i];
    }
    if (drivePath.size() > kMaxPath)
        return ERROR_FILENAME_EXCED_RANGE;
    result.drive = drive->letter;
    result.drivePath = std::move(drivePath);
    result.hostPath = std::move(hostPath);
    return NO_ERROR;
}

char UpperAsciiLetter(char c)
{
    return UpperAscii(c);
}

// Sets (or, with an empty root, takes away) one letter's mapping; the current drive keeps
// its mapping. False when nothing could change.
bool SetDriveMapping(char letter, const std::string& hostRoot)
{
    std::unique_lock<std::mutex> lock;
    DriveState& state = LoadedState(lock);
    if (hostRoot.empty()) {
        if (state.drives[letter - 'A'] == nullptr || state.current == letter)
            return false;
        state.drives[letter - 'A'] = nullptr;
        state.currentDirectory[letter - 'A'].clear();
        return true;
    }
    const std::string root = CleanRoot(hostRoot);
    if (root.empty())
        return false;
    state.storage.push_back(std::make_unique<Drive>(Drive{letter, root}));
    state.drives[letter - 'A'] = state.storage.back().get();
    state.currentDirectory[letter - 'A'].clear();
    return true;
}

APIRET SpelledHostPath(const std::string& path, std::string& hostPath)
{
    std::string_view rest(path);
    std::vector<std::string> parts;
    std::string root;
    {
        std::unique_lock<std::mutex> lock;
        DriveState& state = LoadedState(lock);
        char letter = state.current;
        if (path.size() >= 2 && path[1] == ':') {
            letter = UpperAscii(path[0]);
            if (letter < 'A' || letter > 'Z')
                return ERROR_INVALID_DRIVE;
            rest.remove_prefix(2);
        }
        if (letter == 0 || state.drives[letter - 'A'] == nullptr)
            return ERROR_INVALID_DRIVE;
        root = state.drives[letter - 'A']->hostRoot;
        if ((rest.empty() || !IsSeparator(rest[0])) && AppendComponents(state.currentDirectory[letter - 'A'], parts))
            return ERROR_FILENAME_EXCED_RANGE;
    }
    if (APIRET rc = AppendComponents(rest, parts))
        return rc;
    hostPath = root == "/" && !parts.empty() ? "" : root;
    for (const std::string& part : parts)
        hostPath += "/" + HostNameOf(part);
    return NO_ERROR;
}

std::string DriveFormOf(const std::string& hostPath)
{
    std::unique_lock<std::mutex> lock;
    return DriveFormLocked(LoadedState(lock), hostPath);
}

char CurrentDriveLetter()
{
    std::unique_lock<std::mutex> lock;
    return LoadedState(lock).current;
}

bool SetCurrentDriveLetter(char letter)
{
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z')
        return false;
    std::unique_lock<std::mutex> lock;
    DriveState& state = LoadedState(lock);
    if (state.drives[letter - 'A'] == nullptr)
        return false;
    state.current = letter;
    return true;
}

bool CurrentDirectoryOf(char letter, std::string& directory)
{
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z')
        return false;
    std::unique_lock<std::mutex> lock;
    DriveState& state = LoadedState(lock);
    if (state.drives[letter - 'A'] == nullptr)
        return false;
    directory = state.currentDirectory[letter - 'A'];
    return true;
}

bool SetCurrentDirectoryOf(char letter, const std::string& directory)
{
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z')
        return false;
    std::unique_lock<std::mutex> lock;
    DriveState& state = LoadedState(lock);
    if (state.drives[letter - 'A'] == nullptr)
        return false;
    state.currentDirectory[letter - 'A'] = directory;
    return true;
}

std::uint32_t MappedDriveBits()
{
    std::unique_lock<std::mutex> lock;
    DriveState& state = LoadedState(lock);
    std::uint32_t bits = 0;
    for (size_t i = 0; i < state.drives.size(); ++i) {
        if (state.drives[i] != nullptr)
            bits |= 1u << i;
    }
    return bits;
}

APIRET ResolveSourceAndTarget(const std::string& source, const std::string& target, ResolvedPath& from,
                              ResolvedPath& to)
{
    if (APIRET rc = ResolvePath(source, Lookup::Existing, from)) {
        return rc;
    }
    return ResolvePath(target, Lookup::ForCreate, to);
}

}  // namespace dos

// =======================================================================================
// DosMapDrive, DosUnmapDrive

APIRET DosMapDrive(char letter, const std::string& hostRoot)
{
    letter = dos::UpperAsciiLetter(letter);
    if (letter < 'A' || letter > 'Z')
        return ERROR_INVALID_DRIVE;
    if (hostRoot.empty() || hostRoot[0] != '/')
        return ERROR_PATH_NOT_FOUND;
    dos::ForgetMountTable();  // a drive mapped while the program runs has mostly just been mounted
    return dos::SetDriveMapping(letter, hostRoot) ? NO_ERROR : ERROR_INVALID_DRIVE;
}

APIRET DosUnmapDrive(char letter)
{
    letter = dos::UpperAsciiLetter(letter);
    if (letter < 'A' || letter > 'Z')
        return ERROR_INVALID_DRIVE;
    return dos::SetDriveMapping(letter, std::string()) ? NO_ERROR : ERROR_INVALID_DRIVE;
}
