// The text form of a profile file and its safe replacement on disk (see profilefile.h for
// the format). This file owns parsing and formatting, the lock beside the file and the
// atomic replacement; the handles and the Prf calls themselves are profile.cpp's.
#include "platform/dos/profilefile.h"
#include "platform/dos/dosint.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dos {
namespace {

// An array rather than a pointer, so that DecodeValue can take its length, 4, as sizeof minus one.
constexpr char kHexPrefix[] = "hex:";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// ---------------------------------------------------------------------------------------
// Names and values in their written form.

bool NameByteNeedsEscape(unsigned char byte)
{
    // Each of these bytes means something to the parser or to a reader of the file: a bare "="
    // would end the key early, and a bare backslash would be taken for the start of an escape.
    switch (byte) {
    case '\\':
    case '=':
    case '[':
    case ']':
    case '"':
    case '#':
    case ';': return true;
    // Catches line ends too, so a name can never spill onto a second line. The parameter has to be
    // unsigned: as a signed char, bytes from 0x80 up could be negative and would be escaped with
    // the controls.
    default: return byte <= ' ' || byte == 0x7F;
    }
}

// Always two digits, so a reader can step over exactly four characters. The byte 0x3D gives
// "\x3D": 0x3D >> 4 is 3, and 0x3D & 0x0F is 13, the digit D.
void AppendHexEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// The writer uses capitals only; small letters are accepted for lines typed by hand.
int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// The byte of "\xHH" at text[at] (the backslash), or -1 when there is none.
int HexEscapeAt(std::string_view text, std::size_t at)
{
    // The length is checked first, so the two digits below are never read past the end; an escape
    // cut short, such as "\x3", gives -1.
    if (at + 4 > text.size() || text[at] != '\\' || text[at + 1] != 'x')
        return -1;
    int high = HexValue(text[at + 2]);
    int low = HexValue(text[at + 3]);
    // For "\x3D" this is 3 * 16 + 13 = 61, the "=" sign.
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The inverse of DecodeName: the backslash is escaped as well, so a name that itself contains
// "\x20" comes back unchanged. "A B=1" is written as "A\x20B\x3D1".
std::string EncodeName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        if (NameByteNeedsEscape(static_cast<unsigned char>(c)))
            AppendHexEscape(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// A name as written: bare bytes and \xHH escapes; false for anything else, an empty name and
// a NUL (names are C strings for the callers).
bool DecodeName(std::string_view written, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < written.size();) {
        if (written[i] == '\\') {
            int byte = HexEscapeAt(written, i);
            // Zero is refused together with -1, so "\x00" makes the whole name invalid.
            if (byte <= 0)
                return false;
            name += static_cast<char>(byte);
            i += 4;
        } else {
            // More is accepted here than EncodeName would write: a key typed as "MY KEY" is read
            // with its blank and goes out as "MY\x20KEY" at the next write.
            name += written[i++];
        }
    }
    return !name.empty();
}

// Quotes hold one NUL-terminated string.
bool IsOneString(const std::string& value)
{
    // The first NUL must also be the last byte: "AB" and a NUL pass (2 == 3 - 1), a list of two
    // strings does not. The empty test is needed because size() - 1 would wrap round to npos,
    // which is also what find answers there.
    return !value.empty() && value.find('\0') == value.size() - 1;
}

std::string EncodeValue(const std::string& value, ProfileForm form)
{
    std::string out;
    if (form == ProfileForm::Number && value.size() == 2) {
        const unsigned number = static_cast<unsigned char>(value[0]) | (static_cast<unsigned char>(value[1]) << 8);
        return std::to_string(number);
    }
    if (form != ProfileForm::Text || !IsOneString(value)) {
        out = kHexPrefix;
        for (char c : value) {
            auto byte = static_cast<unsigned char>(c);
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        }
        return out;
    }
    out = '"';
    for (std::size_t i = 0; i + 1 < value.size(); ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        switch (byte) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                AppendHexEscape(out, byte);
            else
                out += static_cast<char>(byte);
        }
    }
    out += '"';
    return out;
}

// Undoes the quoted branch of EncodeValue: "a\tb" in quotes becomes four bytes, a, tab, b and the
// NUL. The size test below also refuses a lone quote, which would otherwise count as both the
// opening and the closing one.
bool DecodeQuoted(std::string_view written, std::string& value)
{
    // The closing quote must end the line: anything after it means the line is not ours.
    if (written.size() < 2 || written.front() != '"' || written.back() != '"')
        return false;
    value.clear();
    const std::size_t end = written.size() - 1;
    for (std::size_t i = 1; i < end;) {
        char c = written[i];
        // A bare quote before the last position closes the string early, so the rest of the line
        // would be unaccounted for.
        if (c == '"')
            return false;
        if (c != '\\') {
            value += c;
            ++i;
            continue;
        }
        // A backslash right before the last quote escapes that quote, which leaves the string
        // without an end.
        if (i + 1 >= end)
            return false;
        switch (written[i + 1]) {
        case '\\':
            value += '\\';
            i += 2;
            break;
        case '"':
            value += '"';
            i += 2;
            break;
        case 'n':
            value += '\n';
            i += 2;
            break;
        case 'r':
            value += '\r';
            i += 2;
            break;
        case 't':
            value += '\t';
            i += 2;
            break;
        case 'x': {
            // Measured against `end`, because HexEscapeAt only knows the whole view, closing quote
            // included. Unlike in a name, "\x00" is allowed here; a text with such a NUL inside no
            // longer passes IsOneString and is written in hex next time.
            int byte = i + 4 <= end ? HexEscapeAt(written, i) : -1;
            if (byte < 0)
                return false;
            value += static_cast<char>(byte);
            i += 4;
            break;
        }
        // An unknown escape fails the line instead of being guessed at, so ParseProfile keeps it
        // verbatim.
        default: return false;
        }
    }
    value += '\0';
    return true;
}

bool DecodeHex(std::string_view digits, std::string& value)
{
    // An odd count means a digit was lost. No digits at all is valid and gives an empty value;
    // "0100" gives the two bytes 01 and 00.
    if (digits.size() % 2 != 0)
        return false;
    value.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = HexValue(digits[i]);
        int low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        value += static_cast<char>(high * 16 + low);
    }
    return true;
}

// A number typed by hand: one to five decimal digits, at most 65535.
bool DecodeNumber(std::string_view written, std::string& value)
{
    if (written.empty() || written.size() > 5)
        return false;
    unsigned number = 0;
    for (char c : written) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > 0xFFFF)
        return false;
    value.assign({static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)});
    return true;
}

bool DecodeValue(std::string_view written, std::string& value, ProfileForm& form)
{
    if (DecodeNumber(written, value)) {
        form = ProfileForm::Number;
        return true;
    }
    if (written.substr(0, sizeof kHexPrefix - 1) == kHexPrefix) {
        form = ProfileForm::Data;
        return DecodeHex(written.substr(sizeof kHexPrefix - 1), value);
    }
    form = ProfileForm::Text;
    return DecodeQuoted(written, value);
}

// "[NAME]" as a section header.
bool ParseSectionLine(std::string_view line, std::string& application)
{
    // Three characters at least, so "[]" is not a section with an empty name.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    return DecodeName(line.substr(1, line.size() - 2), application);
}

bool ParseValueLine(std::string_view line, ProfileLine& parsed)
{
    // Every "=" inside a name is escaped, so the first one ends the key.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    // On failure `parsed` may already hold the key or part of a value, so the caller has to
    // discard it.
    return DecodeName(line.substr(0, equals), parsed.text) &&
        DecodeValue(line.substr(equals + 1), parsed.value, parsed.form);
}

ProfileSection* FindSection(ProfileText& profile, std::string_view application)
{
    // The pointer returned leads into the sections vector and goes stale as soon as a section is
    // added or removed.
    auto found = profile.applications.find(std::string(application));
    return found == profile.applications.end() ? nullptr : &profile.sections[found->second];
}

ProfileLine* FindLine(ProfileSection& section, std::string_view key)
{
    // Kept lines are never entered in the map, so a lookup cannot return one.
    auto found = section.keys.find(std::string(key));
    return found == section.keys.end() ? nullptr : &section.lines[found->second];
}

ProfileSection& AddSection(ProfileText& profile, std::string_view application)
{
    // The index is the size before the push. Callers make sure first that the name is absent:
    // emplace would leave an existing entry alone, and the new section could not be found.
    profile.applications.emplace(std::string(application), profile.sections.size());
    profile.sections.push_back(ProfileSection{std::string(application), {}, {}});
    return profile.sections.back();
}

void AddLine(ProfileSection& section, ProfileLine line)
{
    // The key is copied into the map before the line is moved away below.
    if (!line.kept)
        section.keys.emplace(line.text, section.lines.size());
    section.lines.push_back(std::move(line));
}

void ReindexSection(ProfileSection& section)
{
    // Needed after an erase, because every later line moves up: with keys at 0, 1 and 2, removing
    // the middle one leaves the last at 1 while the map still says 2.
    section.keys.clear();
    for (std::size_t i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].kept)
            section.keys.emplace(section.lines[i].text, i);
}

// ---------------------------------------------------------------------------------------
// Files.

FileStamp StampOf(const struct stat& status)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = static_cast<unsigned long long>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

// Reads to the end, at most `limit` bytes; false with errno EFBIG when there is more.
bool ReadAll(int fd, std::string& text, std::size_t limit)
{
    char chunk[65536];
    while (true) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        // Checked for each chunk before it is appended: the file may grow after the caller looked
        // at its size, and the text must not pass the limit.
        if (text.size() + static_cast<std::size_t>(got) > limit) {
            errno = EFBIG;
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take fewer bytes than offered, so the loop goes on from where it stopped until
    // nothing is left.
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string DirectoryOf(const std::string& hostPath)
{
    std::size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

std::string BesideFile(const std::string& hostPath, const char* suffix)
{
    std::size_t slash = hostPath.rfind('/');
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    // "/home/u/os2.ini" with ".lock" gives "/home/u/.os2.ini.lock". Staying in the same directory
    // matters for the temporary file, since rename cannot cross file systems.
    return DirectoryOf(hostPath) + "/." + name + suffix;
}

// The exclusive lock every writer of one profile file takes, held while the object lives.
// It is waited for at most `wait`: the writer runs on the window thread, and the holder may
// be another instance stopped in a debugger or by the shell. Error EWOULDBLOCK then.
class ProfileLock {
public:
    ProfileLock(const std::string& hostPath, std::chrono::milliseconds wait)
    {
        // O_NONBLOCK keeps a pipe of that name from hanging the open, and O_NOFOLLOW refuses a
        // link. O_CLOEXEC matters for the release: a descriptor inherited by a started program
        // would keep the lock after this one is closed.
        fd_ = open(ProfileLockPath(hostPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        auto pause = std::chrono::milliseconds(1);
        // flock is polled without blocking because it has no timeout of its own. The first try
        // comes before the deadline is looked at, so a wait of zero still means one attempt.
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                // Saved before close, which may change errno.
                error_ = errno;
                close(fd_);
                fd_ = -1;
                return;
            }
            // Writes are short; the pause grows so that a long wait costs little.
            std::this_thread::sleep_for(pause);
            // The pauses run 1, 2, 4, 8, 16 and then 25 ms.
            pause = std::min(pause * 2, std::chrono::milliseconds(25));
        }
    }
    ~ProfileLock()
    {
        if (fd_ >= 0)
            close(fd_);  // closing the descriptor releases the lock
    }
    // A copy would close the same descriptor a second time and could drop the lock early.
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    int error() const { return fd_ >= 0 ? 0 : error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Writes the text into the temporary file and syncs it. 0 or the errno of the failure.
int WriteTemporary(const std::string& temporaryPath, const std::string& text, mode_t mode)
{
    // O_EXCL below fails on an existing file, so a leftover must go first. UpdateProfileFile calls
    // this with the lock held, so the file is not one another writer is still filling.
    unlink(temporaryPath.c_str());  // one a crashed writer left behind
    int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    // fchmod sets the exact mode, which the umask would have trimmed in open. The fsync must
    // precede the rename: otherwise a power loss could leave the new name on a file whose contents
    // never reached the disk.
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0)
        error = errno;
    // A failed close can report a late write error; it counts only when no earlier step failed, so
    // the first cause is the one returned.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        unlink(temporaryPath.c_str());
    return error;
}

// The rename is durable only once the directory that holds the new entry is synced.
int SyncDirectory(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // Some file systems cannot sync a directory; the rename itself has happened.
    return error == EINVAL ? 0 : error;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parsing and formatting.

ProfileText ParseProfile(std::string_view text)
{
    ProfileText profile;
    ProfileSection* section = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a line end this lands past the size and ends the loop.
        start = end + 1;
        // A raw carriage return is never ours (values escape it): it is a foreign line end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank lines are not kept: FormatProfile puts its own between sections, and keeping them
        // would add more with every write.
        if (line.empty())
            continue;
        std::string application;
        if (ParseSectionLine(line, application)) {
            // A repeated header continues the section already there. The old `section` pointer is
            // replaced in either case, so it does not matter that AddSection may move the vector.
            section = FindSection(profile, application);
            if (section == nullptr)
                section = &AddSection(profile, application);
            continue;
        }
        ProfileLine parsed;
        // Before the first header even a well-formed value line has no application to belong to
        // and goes to the preamble.
        if (section != nullptr && ParseValueLine(line, parsed)) {
            if (ProfileLine* earlier = FindLine(*section, parsed.text)) {
                earlier->value = std::move(parsed.value);
                earlier->form = parsed.form;
            } else {
                AddLine(*section, std::move(parsed));
            }
            continue;
        }
        // Reached by comments and damaged lines; `kept` is true, which keeps them out of the key
        // map but in their place among the lines.
        if (section != nullptr)
            AddLine(*section, ProfileLine{true, std::string(line), {}, ProfileForm::Data});
        else
            profile.preamble.emplace_back(line);
    }
    return profile;
}

std::string FormatProfile(const ProfileText& profile)
{
    std::string out;
    for (const std::string& line : profile.preamble)
        out += line + '\n';
    for (const ProfileSection& section : profile.sections) {
        // No blank line at the very top when there is no preamble.
        if (!out.empty())
            out += '\n';
        out += '[' + EncodeName(section.application) + "]\n";
        for (const ProfileLine& line : section.lines) {
            if (line.kept)
                out += line.text;
            else
                out += EncodeName(line.text) + '=' + EncodeValue(line.value, line.form);
            out += '\n';
        }
    }
    return out;
}

const std::string* FindProfileValue(const ProfileText& profile, std::string_view application, std::string_view key)
{
    // The cast only lets the lookup be shared with the editing functions; nothing is changed
    // through it. The pointer returned leads into `profile` and is good only until that text is
    // edited.
    ProfileSection* section = FindSection(const_cast<ProfileText&>(profile), application);
    if (section == nullptr)
        return nullptr;
    const ProfileLine* line = FindLine(*section, key);
    return line == nullptr ? nullptr : &line->value;
}

bool SetProfileValue(ProfileText& profile, std::string_view application, std::string_view key, const std::string* value,
                     ProfileForm form)
{
    ProfileSection* section = FindSection(profile, application);
    ProfileLine* line = section == nullptr ? nullptr : FindLine(*section, key);
    if (value == nullptr) {
        if (line == nullptr)
            return false;
        section->lines.erase(section->lines.begin() + (line - section->lines.data()));
        ReindexSection(*section);
        return true;
    }
    // A number the user typed stays a number while the value keeps its two bytes.
    if (line != nullptr && line->form == ProfileForm::Number && form == ProfileForm::Data && value->size() == 2)
        form = ProfileForm::Number;
    if (line != nullptr) {
        if (line->value == *value && line->form == form)
            return false;
        line->value = *value;
        line->form = form;
        return true;
    }
    if (section == nullptr)
        section = &AddSection(profile, application);
    // A bare word typed by hand for this key ("TRASH=yes") gives its place to the value, so the
    // key keeps one line. A line of our own forms cut short (a quote or "hex:" first) may hold
    // what a user wants back, and stays.
    for (ProfileLine& kept : section->lines) {
        const std::size_t equals = kept.text.find('=');
        if (!kept.kept || equals == std::string::npos)
            continue;
        const std::string_view written = std::string_view(kept.text).substr(equals + 1);
        const bool ours = written.substr(0, 1) == "\"" || written.substr(0, sizeof kHexPrefix - 1) == kHexPrefix;
        std::string name;
        if (!ours && DecodeName(std::string_view(kept.text).substr(0, equals), name) && name == key) {
            kept = ProfileLine{false, std::string(key), *value, form};
            ReindexSection(*section);
            return true;
        }
    }
    AddLine(*section, ProfileLine{false, std::string(key), *value, form});
    return true;
}

bool DeleteProfileApplication(ProfileText& profile, std::string_view application)
{
    auto found = std::find_if(profile.sections.begin(), profile.sections.end(),
                              [&](const ProfileSection& s) { return s.application == application; });
    if (found == profile.sections.end())
        return false;
    profile.sections.erase(found);
    // Later sections have moved up by one, so the indexes are rebuilt. Their own key maps moved
    // along with them and remain right.
    profile.applications.clear();
    for (std::size_t i = 0; i < profile.sections.size(); ++i)
        profile.applications.emplace(profile.sections[i].application, i);
    return true;
}

void ReindexProfile(ProfileText& profile)
{
    profile.applications.clear();
    for (std::size_t i = 0; i < profile.sections.size(); ++i) {
        profile.applications.emplace(profile.sections[i].application, i);
        ReindexSection(profile.sections[i]);
    }
}

// ---------------------------------------------------------------------------------------
// Files.

std::string ProfileLockPath(const std::string& hostPath)
{
    return BesideFile(hostPath, ".lock");
}

std::string ProfileTemporaryPath(const std::string& hostPath)
{
    return BesideFile(hostPath, ".new");
}

void RemoveStaleProfileTemporary(const std::string& hostPath)
{
    const std::string temporary = ProfileTemporaryPath(hostPath);
    struct stat status {};
    // Looked for before locking, because taking the lock creates the lock file, which would
    // otherwise appear beside every profile opened. lstat sees a link itself, even one that leads
    // nowhere.
    if (lstat(temporary.c_str(), &status) != 0)
        return;
    // No waiting: a held lock means a writer is at work, and the temporary file may be its own.
    ProfileLock lock(hostPath, std::chrono::milliseconds(0));
    if (lock.error() == 0)
        unlink(temporary.c_str());
}

std::function<bool()>& ProfileBeforeRename()
{
    // Empty until a test assigns one through the reference; UpdateProfileFile checks for that
    // before calling it.
    static std::function<bool()> hook;
    return hook;
}

FileStamp StampOfFile(const std::string& hostPath)
{
    struct stat status {};
    return stat(hostPath.c_str(), &status) == 0 ? StampOf(status) : FileStamp{};
}

APIRET ReadProfileFile(const std::string& hostPath, ProfileText& profile, FileStamp& stamp)
{
    // O_NONBLOCK: a pipe in the file's place must not hang the open until a writer comes.
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a missing file counts as an empty profile. Any other failure is reported, or an
        // unreadable profile would look empty and be replaced by a nearly empty one.
        if (errno != ENOENT)
            return ApiretFromErrno(errno);
        profile = ProfileText{};
        stamp = FileStamp{};
        return NO_ERROR;
    }
    struct stat status {};
    std::string text;
    APIRET rc = NO_ERROR;
    // Asked of the open descriptor, not the path, so the type and size checked are those of the
    // very file read below.
    if (fstat(fd, &status) != 0)
        rc = ApiretFromErrno(errno);
    else if (!S_ISREG(status.st_mode) || static_cast<unsigned long long>(status.st_size) > kProfileMaxSize)
        rc = ERROR_ACCESS_DENIED;  // a device such as /dev/zero would be read until memory ran out
    else if (!ReadAll(fd, text, kProfileMaxSize))
        rc = errno == EFBIG ? ERROR_ACCESS_DENIED : ApiretFromErrno(errno);
    close(fd);
    if (rc != NO_ERROR)
        return rc;
    // The caller's profile and stamp are touched only after everything succeeded.
    profile = ParseProfile(text);
    stamp = StampOf(status);
    return NO_ERROR;
}

APIRET UpdateProfileFile(const std::string& hostPath, const std::function<bool(ProfileText&)>& change,
                         ProfileText& profile, FileStamp& stamp, std::chrono::milliseconds lockWait,
                         const ProfileText* known, const FileStamp& knownStamp)
{
    // Taken before the file is read and held until return, so two writers cannot both start from
    // the same text and lose one another's change.
    ProfileLock lock(hostPath, lockWait);
    if (lock.error() == EWOULDBLOCK)
        return ERROR_LOCK_VIOLATION;
    if (lock.error() != 0)
        return ApiretFromErrno(lock.error(), NotFound::Path);
    ProfileText current;
    FileStamp currentStamp;
    struct stat now {};
    // The stamp is compared under the lock; if another process has replaced or edited the file
    // since, it no longer matches and the file is read afresh.
    if (known != nullptr && knownStamp.exists && stat(hostPath.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
        StampOf(now) == knownStamp) {
        current = *known;  // the file is the version the caller holds: no need to read it again
        currentStamp = knownStamp;
    } else if (APIRET rc = ReadProfileFile(hostPath, current, currentStamp); rc != NO_ERROR) {
        return rc;
    }
    // The edit works on a separate copy, so a write that fails before the rename leaves the
    // caller's `profile` as it was.
    if (!change(current)) {
        profile = std::move(current);
        stamp = currentStamp;
        return NO_ERROR;
    }
    mode_t mode = 0600;
    if (currentStamp.exists) {
        struct stat status {};
        // rename needs write permission on the directory, not on the file, so without the access
        // check below a read-only profile would be replaced all the same.
        if (stat(hostPath.c_str(), &status) != 0)
            return ApiretFromErrno(errno);
        // A profile the user made read-only is not to be changed behind their back.
        if (access(hostPath.c_str(), W_OK) != 0)
            return ERROR_ACCESS_DENIED;
        // Drops the file type bits; fchmod takes only the permission bits.
        mode = status.st_mode & 07777;
    }
    const std::string temporary = ProfileTemporaryPath(hostPath);
    if (int error = WriteTemporary(temporary, FormatProfile(current), mode))
        return ApiretFromErrno(error, NotFound::Path);
    if (ProfileBeforeRename() && !ProfileBeforeRename()())
        return ERROR_INTERRUPT;
    // Other processes see either the whole old file or the whole new one, never a part.
    if (rename(temporary.c_str(), hostPath.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        return ApiretFromErrno(error);
    }
    if (int error = SyncDirectory(DirectoryOf(hostPath)))
        return ApiretFromErrno(error);
    profile = std::move(current);
    // Taken after the rename, because the replacement has its own inode and time; a stamp from
    // before would never match again.
    stamp = StampOfFile(hostPath);
    return NO_ERROR;
}

}  // namespace dos
