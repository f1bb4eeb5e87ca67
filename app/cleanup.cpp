// Closing, exiting and removing the temporary command files of finished sessions.
#include "app/cleanup.h"

#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/state.h"
#include "config/profile.h"
#include "items/item.h"
#include "platform/crt.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "resources/texts.h"

#include <cctype>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The part of a first line that is compared with the task titles.
constexpr std::size_t kFirstLineMax = 39;
// The bytes the switch-list query gets per entry, and for its count.
constexpr ULONG kSwitchEntryBytes = 100;
constexpr ULONG kSwitchCountBytes = 4;

// The first line of a temporary command file as it is compared with the task titles: at most
// 39 characters, without its line end; false when the file cannot be opened.
bool ReadFirstLine(const std::string& path, std::string& line)
{
    // The host has no sharing locks that would refuse an open for writing while a command
    // processor reads the file, so reading it is the test that it is still there; a file
    // the program may not delete is kept by the deletion's refusal.
    CrtFile* file = CrtOpen(path, "r");
    if (file == nullptr)
        return false;
    line.clear();
    CrtGets(file, line);
    CrtClose(file);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kFirstLineMax)
        line.resize(kFirstLineMax);
    return true;
}

// Whether a task of the switch list carries exactly this title.
bool TaskTitled(const std::string& title)
{
    const HAB hab = App().anchorBlock;
    const ULONG count = WinQuerySwitchList(hab, nullptr, 0);
    const ULONG length = count * kSwitchEntryBytes + kSwitchCountBytes;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[length]);
    ASSERT(buffer != nullptr);
    auto* block = reinterpret_cast<SWBLOCK*>(buffer.get());
    const ULONG found = WinQuerySwitchList(hab, block, length);
    const SWENTRY* entries = block->aswentry;
    for (ULONG i = 0; i < found; ++i) {
        if (title == entries[i].swctl.szSwtitle)
            return true;
    }
    return false;
}

// A file whose session still runs stays; a file that cannot be read is left for a later
// round; a finished one is deleted and forgotten.
bool RemovesFile(const std::string& path)
{
    std::string firstLine;
    if (!ReadFirstLine(path, firstLine))
        return false;
    if (TaskTitled(firstLine))
        return false;
    return DosDelete(path) == NO_ERROR;
}

// A command file is left alone for this long after it was written: another instance may just
// have made it and not yet started the session that reads it.
constexpr double kLeftOverAgeSeconds = 60;

// Whether a name is one MakeBatchName gives for the stem: the stem, digits, ".CMD" or ".BAT".
bool IsCommandFileName(const std::string& name, const std::string& stem)
{
    if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0)
        return false;
    const std::string extension = name.substr(name.size() - 4);
    if (extension != ".CMD" && extension != ".BAT")
        return false;
    for (std::size_t i = stem.size(); i < name.size() - 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

double AgeInSeconds(const FDATETIME& written)
{
    std::tm local{};
    local.tm_year = written.year - 1900;
    local.tm_mon = written.month - 1;
    local.tm_mday = written.day;
    local.tm_hour = written.hours;
    local.tm_min = written.minutes;
    local.tm_sec = written.seconds;
    local.tm_isdst = -1;
    const std::time_t then = std::mktime(&local);
    return then == std::time_t(-1) ? 0 : std::difftime(std::time(nullptr), then);
}

}  // namespace

void RemoveLeftOverCommandFiles()
{
    const std::string& prefix = App().tempFilePrefix;
    const std::size_t backslash = prefix.rfind('\\');
    if (backslash == std::string::npos)
        return;
    const std::string directory = prefix.substr(0, backslash + 1);
    const std::string stem = prefix.substr(backslash + 1);
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF found;
    ULONG count = 1;
    std::vector<std::string> candidates;
    if (DosFindFirst(prefix + "*", &handle, FILE_NORMAL | FILE_ARCHIVED, &found, &count) != NO_ERROR)
        return;
    do {
        if (IsCommandFileName(found.achName, stem) && AgeInSeconds(found.lastWrite) >= kLeftOverAgeSeconds)
            candidates.push_back(directory + found.achName);
        count = 1;
    } while (DosFindNext(handle, &found, &count) == NO_ERROR);
    DosFindClose(handle);
    for (const std::string& path : candidates)
        RemovesFile(path);
}

MRESULT CloseMainWindow(HWND client)
{
    SaveListsOnClose();
    WinSendMsg(client, UM_TEMPFILE_CLEANUP, MPFROMLONG(CLEANUP_AND_QUIT), 0);
    return 0;
}

void ConfirmExit(HWND client)
{
    const ULONG answer = WinMessageBox(HWND_DESKTOP, App().frameWindow, kExitBoxText,
                                       kExitBoxTitle, 0, MB_YESNO | MB_ICONQUESTION);
    if (answer == MBID_YES)
        WinSendMsg(client, UM_TEMPFILE_CLEANUP, MPFROMLONG(CLEANUP_AND_QUIT), 0);
}

MRESULT CleanUpTempFiles(HWND client, MPARAM mp1)
{
    ItemList* files = App().tempFileList;
    if (files != nullptr) {
        // The launch threads add files while this runs through the list.
        ItemListLock(files);
        Item* item = files->first;
        while (item != nullptr) {
            Item* next = item->next;
            if (RemovesFile(ItemName(item))) {
                ItemListUnlink(files, item);
                ItemFree(&item);
            }
            item = next;
        }
        ItemListUnlock(files);
    }
    if (SHORT1FROMMP(mp1) != 0)
        WinPostMsg(client, WM_QUIT, 0, 0);
    return 0;
}
