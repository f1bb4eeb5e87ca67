// The Map Network Drive dialog, the mappings in the profile and their mounting on threads of
// their own (see netdrives.h).
#include "config/netdrives.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "resources/messages.h"
#include "core/program.h"
#include "core/shared.h"
#include "core/state.h"
#include "config/profile.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "platform/crt.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmprf.h"
#include "platform/pmwin.h"
#include "resources/dialogids.h"

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr unsigned kMountStack = 65536;
constexpr const char* kMapTitle = "Map Network Drive";
constexpr const char* kLetterText = "Type the drive letter, A to Z";
constexpr const char* kInUseFormat = "%c: is in use: choose a free letter or unmap it first";
constexpr const char* kNotALocationFormat =
    "%c: cannot show %s: type sftp://user@host/path, smb://host/share or davs://host/path";
constexpr const char* kNotOursFormat = "%c: was not mapped by Ostrel/PM: it stays as it is";
constexpr const char* kCannotMapFormat = "Cannot Map %c: to %s (Error Code = %u)";

// One mounting or unmounting, made on the window thread, done on a thread of its own and
// handed back with UM_NET_DRIVE_MAPPED.
struct Job {
    enum class Kind { Map, Restore, Unmap } kind = Kind::Map;
    HWND client = 0;
    char letter = 0;
    std::string location;  // the network location
    std::string hostRoot;  // where it shows (set by the mounting)
    ULONG engine = 0;      // NETMOUNT_GVFS, NETMOUNT_SSHFS or NETMOUNT_FOUND
    APIRET rc = NO_ERROR;  // the outcome
};

// Finished jobs waiting for the window thread; UM_NET_DRIVE_MAPPED only wakes it. A job
// whose message never reached its window (destroyed with the message still queued) stays
// owned here instead of going with the message. Never destroyed: a mounting may finish
// while the process ends.
struct Finished {
    std::mutex lock;
    std::vector<std::unique_ptr<Job>> jobs;
};
Finished& Done()
{
    static Finished* done = new Finished;
    return *done;
}

// What this program mounted, by letter: only these are ever unmounted.
struct Mapped {
    std::string location;
    std::string hostRoot;
    ULONG engine = 0;
};
std::array<Mapped, 26>& Ours()
{
    static std::array<Mapped, 26> mapped;
    return mapped;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool IsMapped(char letter)
{
    ULONG current = 0;
    ULONG map = 0;
    return DosQueryCurrentDisk(&current, &map) == NO_ERROR && (map & (1u << (letter - 'A'))) != 0;
}

void Box(const std::string& text)
{
    WinMessageBox(HWND_DESKTOP, App().frameWindow, text, kMapTitle, 0, MB_OK | MB_ICONEXCLAMATION);
}

std::string Formatted(const char* format, char letter, const std::string& text, APIRET rc = 0)
{
    char buffer[1400];
    std::snprintf(buffer, sizeof buffer, format, letter, text.c_str(), static_cast<unsigned>(rc));
    return buffer;
}

// The thread: the engine connects (and asks for a password through its own agent) here.
void RunJob(void* argument)
{
    Job* job = static_cast<Job*>(argument);
    if (job->kind == Job::Kind::Unmap) {
        job->rc = DosUnmountNetworkLocation(job->location, job->hostRoot, job->engine);
    } else {
        job->rc = DosMountNetworkLocation(job->location, job->hostRoot, &job->engine);
        if (job->rc == NO_ERROR)
            job->rc = DosMapDrive(job->letter, job->hostRoot);
    }
    const HWND client = job->client;
    {
        std::lock_guard guard(Done().lock);
        Done().jobs.emplace_back(job);
    }
    // When the window has gone there is nobody to tell: the next window drops the job.
    WinPostMsg(client, UM_NET_DRIVE_MAPPED, 0, 0);
}

void Start(Job* job)
{
    if (_beginthread(RunJob, nullptr, kMountStack, job) == -1) {
        LogFormatted("Cannot start the thread that maps %c: to %s\n", job->letter, job->location.c_str());
        delete job;
    }
}

void WriteMapping(char letter, const char* value)
{
    const bool openedHere = profileHandle == 0;
    if (!OpenProfile())
        return;
    const char key[2] = {letter, '\0'};
    PrfWriteProfileString(profileHandle, NETWORK_DRIVES_APPLICATION, key, value);
    if (openedHere)
        CloseProfile();
}

// --- the dialog

MRESULT InitDialog(HWND dialog)
{
    WinSendDlgItemMsg(dialog, ID_NETDRIVE_LETTER, EM_SETTEXTLIMIT, MPFROMSHORT(1), 0);
    WinSendDlgItemMsg(dialog, ID_NETDRIVE_LOCATION, EM_SETTEXTLIMIT, MPFROMSHORT(NETDRIVE_LOCATION_LIMIT), 0);
    CentreDialog(dialog);
    return 0;
}

bool TypedLetter(HWND dialog, char& letter)
{
    std::string text;
    WinQueryDlgItemText(dialog, ID_NETDRIVE_LETTER, text);
    const std::string_view typed = TrimBlanks(text);
    letter = typed.size() == 1 ? Upper(typed[0]) : 0;
    if (letter >= 'A' && letter <= 'Z')
        return true;
    Box(kLetterText);
    return false;
}

// Map: a free letter and a location the platform takes; the dialog closes and the mounting
// goes on without it.
MRESULT AcceptMap(HWND dialog)
{
    char letter = 0;
    if (!TypedLetter(dialog, letter))
        return 0;
    std::string text;
    WinQueryDlgItemText(dialog, ID_NETDRIVE_LOCATION, text);
    const std::string location(TrimBlanks(text));
    if (IsMapped(letter)) {
        Box(Formatted(kInUseFormat, letter, location));
        return 0;
    }
    if (DosCheckNetworkLocation(location) != NO_ERROR) {
        Box(Formatted(kNotALocationFormat, letter, location));
        return 0;
    }
    Start(new Job{Job::Kind::Map, App().clientWindow, letter, location, {}, 0, NO_ERROR});
    WinDismissDlg(dialog, ID_NETDRIVE_MAP);
    return 0;
}

MRESULT AcceptUnmap(HWND dialog)
{
    char letter = 0;
    if (!TypedLetter(dialog, letter))
        return 0;
    const Mapped& mapped = Ours()[letter - 'A'];
    if (mapped.location.empty()) {
        Box(Formatted(kNotOursFormat, letter, std::string()));
        return 0;
    }
    // The drive goes from the map at once; its server may take its time to let go.
    if (!App().currentPath.empty() && Upper(App().currentPath[0]) == letter)
        ChangeDirectory("C:\\");
    DosUnmapDrive(letter);
    WriteMapping(letter, nullptr);
    Start(new Job{Job::Kind::Unmap, App().clientWindow, letter, mapped.location, mapped.hostRoot, mapped.engine,
                  NO_ERROR});
    Ours()[letter - 'A'] = Mapped{};
    RequestFullScan();
    WinDismissDlg(dialog, ID_NETDRIVE_UNMAP);
    return 0;
}

MRESULT DialogCommand(HWND dialog, USHORT id)
{
    switch (id) {
    case ID_NETDRIVE_MAP: return AcceptMap(dialog);
    case ID_NETDRIVE_UNMAP: return AcceptUnmap(dialog);
    case ID_NETDRIVE_CANCEL:
    case DID_CANCEL: WinDismissDlg(dialog, ID_NETDRIVE_CANCEL); return 0;
    default: return 0;
    }
}

MRESULT NetworkDriveDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return InitDialog(dialog);
    case WM_COMMAND: return DialogCommand(dialog, SHORT1FROMMP(mp1));
    case WM_CHAR: return AnswerEscape(dialog, mp1, mp2, ID_NETDRIVE_CANCEL);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

std::string NetworkDriveValue(unsigned long engine, const std::string& location)
{
    return std::to_string(engine) + " " + location;
}

bool ParseNetworkDriveValue(const std::string& value, unsigned long& engine, std::string& location)
{
    if (value.size() < 3 || value[0] < '1' || value[0] > '3' || value[1] != ' ')
        return false;
    engine = static_cast<unsigned long>(value[0] - '0');
    location = value.substr(2);
    return DosCheckNetworkLocation(location) == NO_ERROR;
}

void MapNetworkDrive(HWND)
{
    WinDlgBox(HWND_DESKTOP, App().frameWindow, NetworkDriveDialogProc, 0, DLG_NETWORK_DRIVE, nullptr);
}

void RestoreNetworkDrives(HWND client)
{
    if (!Program().networkDrives)
        return;
    const bool openedHere = profileHandle == 0;
    if (!OpenProfile())
        return;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char key[2] = {letter, '\0'};
        char buffer[NETDRIVE_LOCATION_LIMIT + 8] = {};
        PrfQueryProfileString(profileHandle, NETWORK_DRIVES_APPLICATION, key, "", buffer, sizeof buffer);
        unsigned long engine = 0;
        std::string location;
        if (buffer[0] == '\0')
            continue;
        if (!ParseNetworkDriveValue(buffer, engine, location)) {
            LogFormatted("The profile's network drive %c: is no location (%s): left alone\n", letter, buffer);
            continue;
        }
        if (IsMapped(letter)) {
            LogFormatted("Network drive %c: (%s) is not restored: the letter is taken\n", letter, location.c_str());
            continue;
        }
        Start(new Job{Job::Kind::Restore, client, letter, location, {}, 0, NO_ERROR});
    }
    if (openedHere)
        CloseProfile();
}

namespace {

// One finished job, on the window thread.
void TakeBack(const Job* job)
{
    if (job->kind == Job::Kind::Unmap) {
        if (job->rc != NO_ERROR)
            LogFormatted("Unmounting %s from %s failed (Error Code = %u)\n", job->location.c_str(),
                         job->hostRoot.c_str(), static_cast<unsigned>(job->rc));
    } else if (job->rc == NO_ERROR) {
        Ours()[job->letter - 'A'] = Mapped{job->location, job->hostRoot, job->engine};
        if (job->kind == Job::Kind::Map)
            WriteMapping(job->letter, NetworkDriveValue(job->engine, job->location).c_str());
        RequestFullScan();
    } else if (job->kind == Job::Kind::Map) {
        Box(Formatted(kCannotMapFormat, job->letter, job->location, job->rc));
    } else {
        LogFormatted("Network drive %c: (%s) could not be mounted again (Error Code = %u)\n", job->letter,
                     job->location.c_str(), static_cast<unsigned>(job->rc));
    }
}

}  // namespace

// Every finished job of this window is taken back; those of a window that has gone are
// dropped, nobody being left to tell.
MRESULT NetworkDriveMapped(HWND client, MPARAM)
{
    std::vector<std::unique_ptr<Job>> jobs;
    {
        std::lock_guard guard(Done().lock);
        jobs.swap(Done().jobs);
    }
    for (const std::unique_ptr<Job>& job : jobs) {
        if (job->client == client)
            TakeBack(job.get());
    }
    return 0;
}
