// The command processors that stand in for CMD.EXE and COMMAND.COM: they read a command file,
// keep their own current drive and directory (drive lines, CD lines), wait at "@pause", and
// hand every other line to /bin/sh in the current directory with its drive paths turned into
// host paths. The grammar and the quoting are cmdscan.cpp's; the program that runs a
// processor in a terminal is platform/cmd/ostrelcmd.cpp.
#include "platform/cmdproc.h"
#include "platform/dos/dosint.h"
#include "platform/doscalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// One character of a word as the shell will see it: part of a name, or a wildcard the shell
// is to expand.
struct WordCharacter {
    char c = 0;
    bool wildcard = false;
};

// The characters of a raw word; false when it holds an expansion ($, `) that only the shell
// can read, or an escape outside a drive path.
bool ReadWord(std::string_view raw, std::vector<WordCharacter>& characters)
{
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote == Quote::Single) {
            if (c == '\'')
                quote = Quote::None;
            else
                characters.push_back({c, false});
            continue;
        }
        if (quote == Quote::Double) {
            if (c == '"') {
                quote = Quote::None;
            } else if (c == '$' || c == '`') {
                return false;
            } else if (c == '\\' && i + 1 < raw.size() && std::strchr("$`\"\\\n", raw[i + 1]) != nullptr) {
                characters.push_back({raw[++i], false});
            } else {
                characters.push_back({c, false});
            }
            continue;
        }
        switch (c) {
        case '\'': quote = Quote::Single; break;
        case '"': quote = Quote::Double; break;
        case '$':
        case '`':
        case '~':
        case '{': return false;
        case '*':
        case '?':
        case '[':
        case ']': characters.push_back({c, true}); break;
        default: characters.push_back({c, false}); break;
        }
    }
    return quote == Quote::None;
}

// The host form of a drive path without wildcards: the drive map's lookup (the names' case
// found on disk) for what exists, the rest as written; "" when no drive holds it.
std::string HostPathOf(const std::string& drivePath)
{
    dos::ResolvedPath resolved;
    std::string host;
    if (dos::ResolvePath(drivePath, dos::Lookup::ForCreate, resolved) == NO_ERROR) {
        host = resolved.hostPath;
    } else {
        const dos::Drive* drive = dos::FindDrive(Upper(drivePath[0]));
        if (drive == nullptr)
            return {};
        host = drive->hostRoot == "/" ? "" : drive->hostRoot;
        for (std::size_t i = 2; i < drivePath.size(); ++i)
            host += drivePath[i] == '\\' ? '/' : drivePath[i];
        if (host.empty())
            host = "/";
    }
    if (drivePath.back() == '\\' && host.back() != '/')
        host += '/';
    return host;
}

// The drive form of a word's path: "X:\..." as it is, "\..." on the current drive, "X:" the
// drive's current directory.
std::string FullDrivePath(const std::string& path)
{
    if (path.size() >= 1 && path[0] == '\\') {
        ULONG drive = 0;
        ULONG map = 0;
        DosQueryCurrentDisk(&drive, &map);
        return std::string(1, char('A' + drive - 1)) + ":" + path;
    }
    if (path.size() == 2) {
        std::string directory;
        const ULONG number = ULONG(Upper(path[0]) - 'A' + 1);
        if (DosQueryCurrentDir(number, directory) != NO_ERROR)
            return {};
        return path + "\\" + (directory.empty() ? "" : directory + "\\");
    }
    return path;
}

// A drive word made ready for the shell: the part before the first wildcard's component
// looked up as a host path, the rest with "/" for "\", wildcards left bare for the shell.
std::string TranslatedWord(const std::vector<WordCharacter>& characters)
{
    std::string path;
    std::size_t firstWildcard = characters.size();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        path += characters[i].c;
        if (characters[i].wildcard && firstWildcard == characters.size())
            firstWildcard = i;
    }
    const std::size_t literalEnd =
        firstWildcard == characters.size() ? path.size() : path.rfind('\\', firstWildcard) + 1;
    // A rooted path's prefix may be only "\": it stays on the current drive.
    const std::string prefix = FullDrivePath(path.substr(0, literalEnd));
    if (prefix.empty())
        return {};
    const std::string host = HostPathOf(prefix);
    if (host.empty())
        return {};
    std::string translated = CmdShellQuote(host);
    std::string run;
    for (std::size_t i = literalEnd; i < characters.size(); ++i) {
        const WordCharacter& character = characters[i];
        if (character.wildcard) {
            translated += CmdShellQuote(run) == "''" ? "" : CmdShellQuote(run);
            run.clear();
            translated += character.c;
        } else {
            run += character.c == '\\' ? '/' : character.c;
        }
    }
    if (!run.empty())
        translated += CmdShellQuote(run);
    return translated;
}

bool IsDrivePath(const std::vector<WordCharacter>& characters, bool firstQuoted)
{
    if (characters.size() >= 2 && IsLetter(characters[0].c) && characters[1].c == ':' && !characters[0].wildcard) {
        if (characters.size() == 2)
            return dos::FindDrive(Upper(characters[0].c)) != nullptr;
        return characters[2].c == '\\' && dos::FindDrive(Upper(characters[0].c)) != nullptr;
    }
    return firstQuoted && !characters.empty() && characters[0].c == '\\';
}

std::string TranslateWord(std::string_view raw)
{
    std::vector<WordCharacter> characters;
    if (!ReadWord(raw, characters))
        return std::string(raw);
    const bool firstQuoted = !raw.empty() && (raw[0] == '\'' || raw[0] == '"');
    if (!IsDrivePath(characters, firstQuoted))
        return std::string(raw);
    const std::string translated = TranslatedWord(characters);
    return translated.empty() ? std::string(raw) : translated;
}

// A single "&" between two commands at the top level (not "&&", not a redirection's "&").
bool IsCommandSeparator(const CmdScanner& scanner, std::string_view line, std::size_t i)
{
    if (line[i] != '&' || !scanner.AtTopLevel() || scanner.EscapePending())
        return false;
    const char before = i > 0 ? line[i - 1] : ' ';
    const char after = i + 1 < line.size() ? line[i + 1] : '\0';
    if (before == '&' || before == '>' || before == '<' || after == '&' || after == '>')
        return false;
    return line.find_first_not_of(" \t", i + 1) != std::string_view::npos;
}

// ---------------------------------------------------------------------------------------
// Running a file.

std::string CurrentDrivePath()
{
    ULONG drive = 0;
    ULONG map = 0;
    std::string directory;
    DosQueryCurrentDisk(&drive, &map);
    DosQueryCurrentDir(0, directory);
    std::string path = std::string(1, char('A' + drive - 1)) + ":\\";
    return directory.empty() ? path : path + directory;
}

std::string CurrentHostDirectory()
{
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(CurrentDrivePath(), dos::Lookup::Existing, resolved) != NO_ERROR)
        return "/";
    return resolved.hostPath;
}

int RunInShell(const std::string& line)
{
    const std::string directory = CurrentHostDirectory();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::printf("Cannot start /bin/sh: %s\n", std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void Pause()
{
    std::printf("Press Enter to continue . . .");
    std::fflush(stdout);
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') {
    }
    std::printf("\n");
}

bool IsDriveLine(const std::string& line)
{
    return line.size() == 2 && IsLetter(line[0]) && line[1] == ':';
}

bool IsCdLine(const std::string& line)
{
    if (line.size() < 2 || Upper(line[0]) != 'C' || Upper(line[1]) != 'D')
        return false;
    return line.size() == 2 || line[2] == ' ' || line[2] == '\\' || line[2] == '.';
}

void ChangeDrive(const std::string& line)
{
    if (DosSetDefaultDisk(ULONG(Upper(line[0]) - 'A' + 1)) != NO_ERROR)
        std::printf("The system cannot find the drive specified.\n");
}

// A quoted argument of CD (a directory whose name holds a line feed) is read as the shell
// reads a word.
std::string Unquoted(const std::string& argument)
{
    if (argument.empty() || (argument[0] != '\'' && argument[0] != '"'))
        return argument;
    std::vector<WordCharacter> characters;
    if (!ReadWord(argument, characters))
        return argument;
    std::string plain;
    for (const WordCharacter& character : characters)
        plain += character.c;
    return plain;
}

void ChangeDirectoryLine(const std::string& line)
{
    const std::string argument = Unquoted(Trimmed(line.substr(2)));
    if (argument.empty()) {
        std::printf("%s\n", CurrentDrivePath().c_str());
        return;
    }
    if (DosSetCurrentDir(argument) != NO_ERROR)
        std::printf("The system cannot find the path specified.\n");
}

bool ReadHostFile(const std::string& drivePath, std::string& text)
{
    dos::ResolvedPath resolved;
    if (dos::ResolvePath(drivePath, dos::Lookup::Existing, resolved) != NO_ERROR)
        return false;
    FILE* file = std::fopen(resolved.hostPath.c_str(), "re");
    if (file == nullptr)
        return false;
    char buffer[4096];
    std::size_t length = 0;
    while ((length = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, length);
    std::fclose(file);
    return true;
}

}  // namespace

// =======================================================================================
// CmdTranslateLine

std::string CmdTranslateLine(std::string_view line)
{
    std::string result;
    CmdScanner scanner;
    std::size_t wordStart = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsCommandSeparator(scanner, line, i)) {
            // A lone "&" here is what the user typed as "&&" (a typed command writes one "&"
            // as two), so it goes to the shell as "&&": the next command runs when this one
            // succeeded, as the user meant.
            if (wordStart != std::string_view::npos)
                result += TranslateWord(line.substr(wordStart, i - wordStart));
            wordStart = std::string_view::npos;
            scanner.Feed('&');
            scanner.Feed('&');
            result += "&&";
            continue;
        }
        const bool topBefore = scanner.AtTopLevel();
        const bool startedBefore = scanner.WordStarted();
        scanner.Feed(line[i]);
        if (topBefore && !startedBefore && scanner.WordStarted()) {
            wordStart = i;
            continue;
        }
        if (wordStart != std::string_view::npos && scanner.AtTopLevel() && !scanner.WordStarted()) {
            // The character just fed ended the word at top level.
            result += TranslateWord(line.substr(wordStart, i - wordStart));
            wordStart = std::string_view::npos;
            result += line[i];
            continue;
        }
        if (wordStart == std::string_view::npos)
            result += line[i];
    }
    if (wordStart != std::string_view::npos)
        result += TranslateWord(line.substr(wordStart));
    return result;
}

// =======================================================================================
// CmdSplitLines

std::vector<std::string> CmdSplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    CmdScanner scanner;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        const std::string_view physical = text.substr(start, end - start);
        scanner.Feed(physical);
        current += physical;
        start = end + 1;
        if (!last && scanner.Open()) {
            // The line ends inside a quote: the line feed belongs to a value.
            scanner.Feed('\n');
            current += '\n';
            continue;
        }
        lines.push_back(current);
        current.clear();
        scanner = CmdScanner{};
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// =======================================================================================
// CmdRunFile

int CmdRunFile(CmdProcessor processor, const std::string& commandFile)
{
    (void)processor;
    std::string text;
    if (!ReadHostFile(commandFile, text)) {
        std::printf("The system cannot find the batch file %s.\n", commandFile.c_str());
        return 1;
    }
    int code = 0;
    for (const std::string& written : CmdSplitLines(text)) {
        std::string line = written;
        bool echo = true;
        if (!line.empty() && line[0] == '@') {
            echo = false;
            line.erase(0, 1);
        }
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;
        if (trimmed.size() == 5 && strncasecmp(trimmed.c_str(), "pause", 5) == 0) {
            Pause();
        } else if (IsDriveLine(trimmed)) {
            ChangeDrive(trimmed);
        } else if (IsCdLine(trimmed)) {
            ChangeDirectoryLine(trimmed);
        } else {
            if (echo)
                std::printf("%s>%s\n", CurrentDrivePath().c_str(), trimmed.c_str());
            code = RunInShell(CmdTranslateLine(trimmed));
        }
    }
    std::fflush(stdout);
    return code;
}
