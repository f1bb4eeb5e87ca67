// The help library: our own text file of panels, its lookup on the HELP path and beside the
// program, and the help tables the program registered as resources. Owns the file format;
// does not show anything (helpwindow.cpp) nor route requests (helpmgr.cpp).
// Serves RegisterHelpTable and RegisterHelpSubTable.
#include "platform/pm/helpmgr.h"
#include "platform/pm/utf8text.h"

#include "platform/crt.h"
#include "platform/doscalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <mutex>

namespace {

// Far above any real library; a larger file is not one.
constexpr qint64 kMaxLibraryBytes = 16 * 1024 * 1024;

constexpr char kPanelTag[] = ":panel";

// The attributes of a ":panel" line: id=N, title="..." (or one word), name=..., usinghelp.
bool ParsePanelLine(const std::string& line, pm::HelpPanel& panel)
{
    std::size_t at = std::char_traits<char>::length(kPanelTag);
    bool haveId = false;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size())
            break;
        std::size_t equals = line.find('=', at);
        std::size_t blank = line.find_first_of(" \t", at);
        if (equals == std::string::npos || (blank != std::string::npos && blank < equals)) {
            std::string word = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            panel.usingHelp = panel.usingHelp || word == "usinghelp";
            at = blank == std::string::npos ? line.size() : blank;
            continue;
        }
        std::string key = line.substr(at, equals - at);
        std::string value;
        at = equals + 1;
        if (at < line.size() && line[at] == '"') {
            std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos)
                close = line.size();
            value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            std::size_t end = line.find_first_of(" \t", at);
            value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        if (key == "id") {
            unsigned id = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
            haveId = error == std::errc() && end == value.data() + value.size() && id >= 1 && id <= 0xFFFF;
            panel.id = haveId ? USHORT(id) : 0;
        } else if (key == "title") {
            panel.title = value;
        } else if (key == "name") {
            panel.name = value;
        }
    }
    return haveId;
}

void TrimBlankLines(std::string& text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::size_t first = text.find_first_not_of('\n');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void AddPanel(pm::HelpLibrary& library, pm::HelpPanel& panel)
{
    TrimBlankLines(panel.text);
    if (library.byId.count(panel.id) != 0)
        return;
    library.byId[panel.id] = library.panels.size();
    library.panels.push_back(std::move(panel));
}

std::string ProgramDirectory()
{
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return program.isEmpty() ? "" : QFileInfo(program).absolutePath().toStdString();
}

// Reads a host file, the exact name first and then a name that differs only in case (the old
// file systems did not tell "ostrel32.hlp" from "OSTREL32.HLP").
ULONG ReadHostFile(const std::string& directory, const std::string& name, std::string& text)
{
    QDir folder(QString::fromStdString(directory));
    QString path = folder.filePath(QString::fromStdString(name));
    if (!QFileInfo::exists(path)) {
        // The listing filter takes wildcards; a name holding them is looked up exactly only.
        if (name.find_first_of("*?[") != std::string::npos)
            return HMERR_OPEN_LIB_FILE;
        const QStringList matches = folder.entryList({QString::fromStdString(name)}, QDir::Files);
        if (matches.isEmpty())
            return HMERR_OPEN_LIB_FILE;
        path = folder.filePath(matches.first());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return HMERR_OPEN_LIB_FILE;
    if (file.size() > kMaxLibraryBytes)
        return HMERR_READ_LIB_FILE;
    QByteArray bytes = file.read(kMaxLibraryBytes + 1);
    if (bytes.size() > kMaxLibraryBytes)
        return HMERR_READ_LIB_FILE;
    text = bytes.toStdString();
    return 0;
}

// Reads a file named in drive form through the drive map.
ULONG ReadDriveFile(const std::string& path, std::string& text)
{
    CrtFile* file = CrtOpen(path, "r");
    if (file == nullptr)
        return HMERR_OPEN_LIB_FILE;
    std::string line;
    ULONG rc = 0;
    while (CrtGets(file, line)) {
        text += line;
        if (text.size() > std::size_t(kMaxLibraryBytes)) {
            rc = HMERR_READ_LIB_FILE;
            break;
        }
    }
    CrtClose(file);
    return rc;
}

bool IsDriveForm(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

// One directory of the HELP path: drive form ("D:\HELP") or a host path DosScanEnv could not
// show on a drive ("/opt/help").
ULONG ReadFromDirectory(const std::string& directory, const std::string& name, std::string& text)
{
    if (directory.empty())
        return HMERR_OPEN_LIB_FILE;
    if (directory[0] == '/')
        return ReadHostFile(directory, name, text);
    std::string path = directory;
    if (path.back() != '\\')
        path += '\\';
    return ReadDriveFile(path + name, text);
}

ULONG FindAndRead(const std::string& name, std::string& text)
{
    if (IsDriveForm(name) || name.find('\\') != std::string::npos)
        return ReadDriveFile(name, text);
    std::string helpPath;
    if (DosScanEnv("HELP", helpPath) == NO_ERROR) {
        std::size_t start = 0;
        while (start <= helpPath.size()) {
            std::size_t semicolon = helpPath.find(';', start);
            std::string directory = helpPath.substr(start, semicolon - start);
            if (ReadFromDirectory(directory, name, text) == 0)
                return 0;
            if (semicolon == std::string::npos)
                break;
            start = semicolon + 1;
        }
    }
    std::string beside = ProgramDirectory();
    return beside.empty() ? HMERR_OPEN_LIB_FILE : ReadHostFile(beside, name, text);
}

struct Tables {
    std::mutex lock;
    std::map<USHORT, std::vector<HELPTABLEENTRY>> tables;
    std::map<USHORT, std::vector<HELPSUBTABLEENTRY>> subTables;
};

Tables& Registered()
{
    static Tables tables;
    return tables;
}

}  // namespace

namespace pm {

const HelpPanel* HelpLibrary::Find(USHORT id) const
{
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : &panels[found->second];
}

const HelpPanel* HelpLibrary::FindName(const std::string& name) const
{
    for (const HelpPanel& panel : panels)
        if (!panel.name.empty() && panel.name == name)
            return &panel;
    return nullptr;
}

ULONG ParseHelpLibrary(const std::string& text, HelpLibrary& library)
{
    const std::string clean = Utf8OrLatin1(text);
    std::optional<HelpPanel> panel;  // the panel being read; none before the first
    bool skipping = true;            // the text of a bad panel line (or the preamble)
    std::size_t start = 0;
    while (start < clean.size()) {
        std::size_t end = clean.find('\n', start);
        std::string line = clean.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? clean.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(kPanelTag, 0) == 0 && (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            if (panel)
                AddPanel(library, *panel);
            panel.reset();
            HelpPanel next;
            skipping = !ParsePanelLine(line, next);
            if (!skipping)
                panel = std::move(next);
            continue;
        }
        if (skipping || line.rfind(".*", 0) == 0)
            continue;
        panel->text += line;
        panel->text += '\n';
    }
    if (panel)
        AddPanel(library, *panel);
    return library.panels.empty() ? HMERR_INVALID_LIB_FILE : 0;
}

ULONG LoadHelpLibrary(const std::string& names, HelpLibrary& library)
{
    HelpLibrary loaded;
    std::size_t start = 0;
    bool any = false;
    while (start < names.size()) {
        std::size_t blank = names.find(' ', start);
        std::string name = names.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        start = blank == std::string::npos ? names.size() : blank + 1;
        if (name.empty())
            continue;
        std::string text;
        if (ULONG rc = FindAndRead(name, text))
            return rc;
        if (ULONG rc = ParseHelpLibrary(text, loaded))
            return rc;
        any = true;
    }
    if (!any)
        return HMERR_OPEN_LIB_FILE;
    library = std::move(loaded);
    return 0;
}

std::optional<HELPTABLEENTRY> HelpTableEntry(USHORT table, USHORT window)
{
    Tables& registered = Registered();
    std::lock_guard guard(registered.lock);
    auto found = registered.tables.find(table);
    if (found != registered.tables.end())
        for (const HELPTABLEENTRY& entry : found->second)
            if (entry.idAppWindow == window)
                return entry;
    return std::nullopt;
}

std::optional<USHORT> HelpSubTablePanel(USHORT subTable, USHORT item)
{
    Tables& registered = Registered();
    std::lock_guard guard(registered.lock);
    auto found = registered.subTables.find(subTable);
    if (found != registered.subTables.end())
        for (const HELPSUBTABLEENTRY& entry : found->second)
            if (entry.idItem == item)
                return entry.idPanel;
    return std::nullopt;
}

}  // namespace pm

BOOL RegisterHelpTable(USHORT id, const std::vector<HELPTABLEENTRY>& entries)
{
    Tables& registered = Registered();
    std::lock_guard guard(registered.lock);
    registered.tables[id] = entries;
    return TRUE;
}

BOOL RegisterHelpSubTable(USHORT id, const std::vector<HELPSUBTABLEENTRY>& entries)
{
    Tables& registered = Registered();
    std::lock_guard guard(registered.lock);
    registered.subTables[id] = entries;
    return TRUE;
}
