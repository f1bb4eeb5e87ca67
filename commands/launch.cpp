// LaunchCommand and its command files: prefixes, names, the file's lines, the session start.
#include "commands/launch.h"

#include "core/blanks.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "core/workerboxes.h"
#include "commands/dosbox.h"
#include "items/diskitem.h"
#include "platform/cmdproc.h"
#include "platform/crt.h"
#include "platform/doscalls.h"
#include "platform/dossession.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <mutex>

namespace {

constexpr unsigned kLaunchStack = 50000;
constexpr std::size_t kTitleMax = 61;
// A name that is taken on disk (another instance's running file, a file of an earlier run)
// is passed over; this many tries find a free one.
constexpr int kNameTries = 10000;

// The counter is shared by the launch threads.
std::mutex batchLock;
ULONG batchCounter = 0;

bool DriveListed(char letter)
{
    ItemList* drives = App().driveList;
    if (drives == nullptr)
        return false;
    bool found = false;
    ItemListLock(drives);
    for (const Item* item = drives->first; item != nullptr && !found; item = item->next) {
        const DiskItem* disk = DiskItemOf(item);
        found = disk != nullptr && disk->letter == LONG(static_cast<unsigned char>(letter));
    }
    ItemListUnlock(drives);
    return found;
}

// The box goes to the window thread; the launch does not wait for it.
void Report(const std::string& text)
{
    const ULONG shown = ShowBoxOnWindowThread(
        [text] {
            return WinMessageBox(HWND_DESKTOP, App().frameWindow, text, kCommandErrorTitle, 0, MB_OK | MB_ICONEXCLAMATION);
        },
        BoxWait::NoWait);
    if (shown == MBID_ERROR)
        LogFormatted("Command not run: %s\n", text.c_str());
}

void FreeRequest(LaunchRequest* request)
{
    ItemListFree(&request->entries);
    ItemListFree(&request->clipboardLines);
    delete request;
}

// The command file, created new so that no running session's file is overwritten; null
// (and the name of the last try) when none could be made.
CrtFile* CreateBatchFile(const std::string& prefix, bool dos, std::string& name)
{
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        name = MakeBatchName(prefix, dos);
        if (CrtFile* file = CrtOpen(name, "wx"))
            return file;
        FILESTATUS3 status;
        if (DosQueryPathInfo(name, FIL_STANDARD, &status) != NO_ERROR)
            return nullptr;
    }
    return nullptr;
}

bool HoldsControlCharacter(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 32)
            return true;
    }
    return false;
}

// The drive line and the CD line with which a DOS session finds the program's directory. A
// directory whose name holds a line feed would end the CD line early and make a command of
// the rest: it is written quoted, which the processors' CD takes.
void WriteDosLines(CrtFile* file, const std::string& currentPath)
{
    CrtPrintf(file, "%s\n", currentPath.substr(0, 2).c_str());
    std::string directory = currentPath.substr(2);
    if (directory.size() > 1 && directory.back() == '\\')
        directory.pop_back();
    if (HoldsControlCharacter(directory))
        directory = CmdShellQuote(directory);
    CrtPrintf(file, "CD %s\n", directory.c_str());
}

void StartSession(const LaunchOptions& options, const std::string& title, const std::string& batchName)
{
    STARTDATA start;
    start.Length = 50;
    start.Related = SSF_RELATED_INDEPENDENT;
    start.FgBg = SSF_FGBG_FORE;
    start.TraceOpt = SSF_TRACEOPT_NONE;
    start.PgmTitle = title;
    start.PgmName = options.dos ? "COMMAND.COM" : "CMD.EXE";
    start.PgmInputs = "/C " + batchName;
    start.InheritOpt = options.dos ? SSF_INHERTOPT_SHELL : SSF_INHERTOPT_PARENT;
    start.SessionType = options.dos ? SSF_TYPE_WINDOWEDVDM : SSF_TYPE_DEFAULT;
    start.PgmControl = options.control;
    ULONG session = 0;
    PID process = 0;
    const APIRET rc = DosStartSession(&start, &session, &process);
    if (rc != NO_ERROR && rc != ERROR_SMG_START_IN_BACKGROUND)
        LogFormatted("Unnexpected Return Code from DosStartSession(): %d (%x)\n", int(rc), unsigned(rc));
}

// The file name joins the temporary-file list, also when no session was started.
void RememberBatchFile(ItemList* files, const std::string& name)
{
    if (files == nullptr)
        return;
    ItemListLock(files);
    ItemListAppend(files, ItemCreate(name, 0));
    ItemListUnlock(files);
}

bool HoldsLineEnd(const std::string& text)
{
    return text.find_first_of(std::string("\r\0", 2)) != std::string::npos;
}

// The DOS-box path: the expanded lines go to the box as its command (one line per entry, run
// one after the other), no command file is written and no session is started. The box's
// hand-over ends each of its lines with a carriage return, so a command or directory that
// holds one (a file name may) could not reach it as one line and is not sent.
void SendDosCommand(LaunchRequest* request, const LaunchOptions& options)
{
    std::vector<std::string> lines;
    const ExpandResult expanded =
        ExpandCommand(options.text, request->entries, request->clipboardLines, request->context, lines);
    if (expanded == ExpandResult::TooLong) {
        ReportCommandTooLong();
        FreeRequest(request);
        return;
    }
    std::string command;
    for (std::size_t i = 0; i < lines.size(); ++i)
        command += (i == 0 ? std::string() : std::string("\n")) + lines[i];
    const std::string directory = request->context.currentPath;
    if (HoldsLineEnd(command) || HoldsLineEnd(directory))
        Report("The Command holds a Carriage Return and was not Sent to the DOS Box");
    else
        SendToDosBox(request->clientWindow, directory, command);
    FreeRequest(request);
}

void LaunchThread(void* argument)
{
    LaunchCommand(static_cast<LaunchRequest*>(argument));
}

}  // namespace

LaunchOptions ReadPrefixes(const std::string& text)
{
    LaunchOptions options;
    std::string rest(TrimBlanks(text));
    struct Prefix {
        const char* text;
        bool pause;
        USHORT control;
    } const prefixes[] = {
        {"++", true, SSF_CONTROL_MAXIMIZE},
        {"+", false, SSF_CONTROL_MAXIMIZE},
        {"..", true, SSF_CONTROL_MINIMIZE},
        {".", false, SSF_CONTROL_MINIMIZE},
        {"-", false, 0},
    };
    for (const Prefix& prefix : prefixes) {
        if (rest.rfind(prefix.text, 0) == 0) {
            options.pause = prefix.pause;
            options.control = prefix.control;
            rest.erase(0, std::char_traits<char>::length(prefix.text));
            break;
        }
    }
    if (rest.rfind("dos", 0) == 0 || rest.rfind("DOS", 0) == 0) {
        options.dos = true;
        rest = std::string(TrimBlanks(rest.substr(3)));
    }
    options.text = rest;
    return options;
}

std::string LaunchFilePrefix()
{
    std::string& prefix = App().tempFilePrefix;
    if (prefix.empty() || !DriveListed(prefix[0])) {
        if (prefix.empty())
            prefix = "C";
        else
            prefix[0] = 'C';
    }
    return prefix;
}

void TakeLaunchState(LaunchRequest& request)
{
    EnsureTempFileList();
    request.filePrefix = LaunchFilePrefix();
    request.clientWindow = App().clientWindow;
    request.tempFileList = App().tempFileList;
}

std::string MakeBatchName(const std::string& prefix, bool dos)
{
    std::lock_guard<std::mutex> hold(batchLock);
    return prefix + std::to_string(batchCounter++) + (dos ? ".BAT" : ".CMD");
}

std::string MakeBatchName(bool dos)
{
    return MakeBatchName(LaunchFilePrefix(), dos);
}

bool StartLaunch(LaunchRequest* request)
{
    if (_beginthread(LaunchThread, nullptr, kLaunchStack, request) != -1)
        return true;
    LogLine("Cannot start the launch of a command");
    FreeRequest(request);
    return false;
}

void LaunchCommand(LaunchRequest* request)
{
    const LaunchOptions options = ReadPrefixes(request->text);
    if (options.dos && DosCommandGoesToDosBox())
        return SendDosCommand(request, options);
    std::string name;
    CrtFile* file = CreateBatchFile(request->filePrefix, options.dos, name);
    if (file == nullptr) {
        Report("Cannot Create the Command File " + name);
        FreeRequest(request);
        return;
    }
    if (options.dos)
        WriteDosLines(file, request->context.currentPath);
    std::vector<std::string> lines;
    const ExpandResult expanded =
        ExpandCommand(options.text, request->entries, request->clipboardLines, request->context, lines);
    if (expanded == ExpandResult::TooLong) {
        CrtClose(file);
        ReportCommandTooLong();
        RememberBatchFile(request->tempFileList, name);
        FreeRequest(request);
        return;
    }
    for (const std::string& line : lines)
        CrtPrintf(file, "%s\n", line.c_str());
    std::string title = lines.empty() ? std::string() : lines.front().substr(0, lines.front().find('\n'));
    if (title.size() > kTitleMax)
        title.resize(kTitleMax);
    if (options.pause)
        CrtPrintf(file, "%s\n", "@pause");
    if (CrtClose(file) != 0) {
        Report("Cannot Create the Command File " + name);
    } else {
        StartSession(options, title, name);
    }
    RememberBatchFile(request->tempFileList, name);
    FreeRequest(request);
}

void EnsureTempFileList()
{
    AppState& app = App();
    if (app.tempFileList == nullptr)
        app.tempFileList = ItemListCreate();
}

void ReportCommandTooLong()
{
    Report("The Command is Longer than " + std::to_string(COMMAND_LINE_MAX) + " Characters and was not Run");
}
