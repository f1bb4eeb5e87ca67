// ProcessCommand: parameters, the internal commands CD, ALLTREE and MASK chained with "& ",
// and the hand-over of an external command to its launch.
#include "commands/command.h"

#include "core/blanks.h"
#include "resources/commandids.h"
#include "core/state.h"
#include "commands/launch.h"
#include "commands/parameters.h"
#include "config/quickdir.h"
#include "dragdrop/clipboard.h"
#include "files/filemask.h"
#include "files/scan.h"
#include "items/currentdir.h"
#include "items/fonts.h"
#include "items/item.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

namespace {

// How long a chained internal command waits for the rescan of the one before it.
constexpr ULONG kScanWaitMs = 180000;
constexpr ULONG kScanPollMs = 10;

std::string Trimmed(std::string_view text)
{
    return std::string(TrimBlanks(text));
}

bool StartsWith(const std::string& text, const char* word)
{
    return text.rfind(word, 0) == 0;
}

enum class Internal { None, ChangeDirectory, AllTree, Mask };

// Internal words count only as written here and only at the very start.
Internal InternalCommandOf(const std::string& text)
{
    if (StartsWith(text, "CD ") || StartsWith(text, "cd "))
        return Internal::ChangeDirectory;
    if (StartsWith(text, "ALLTREE") || StartsWith(text, "alltree"))
        return Internal::AllTree;
    if (StartsWith(text, "MASK ") || StartsWith(text, "mask "))
        return Internal::Mask;
    return Internal::None;
}

// The argument: the text after the first blank, in plain text (a parameter's value as given).
std::string ArgumentOf(const std::string& command)
{
    const std::size_t blank = command.find(' ');
    return blank == std::string::npos ? std::string() : Trimmed(PlainText(command.substr(blank + 1)));
}

void ChangeTo(const std::string& command)
{
    std::string directory = ArgumentOf(command);
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    ChangeDirectory(directory.c_str());
}

// ALLTREE ON and OFF set the tree view whatever it was: the flag is set to the other state
// first and the menu command toggles it. False for any other argument.
bool SetTreeView(const std::string& command)
{
    const std::string argument = ArgumentOf(command);
    AppState& app = App();
    if (StartsWith(argument, "on") || StartsWith(argument, "ON"))
        app.treeMode = 0;
    else if (StartsWith(argument, "off") || StartsWith(argument, "OFF"))
        app.treeMode = 1;
    else
        return false;
    WinSendMsg(app.frameWindow, WM_COMMAND, MPFROMSHORT(IDM_TREE_VIEW), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return true;
}

// The rescan the last internal command asked for reads the current directory, the mask and
// the tree view on the scan thread: the next command changes them only once it is over.
void WaitForScanIdle()
{
    AppState& app = App();
    for (ULONG waited = 0; waited < kScanWaitMs; waited += kScanPollMs) {
        DosRequestMutexSem(app.scanMutex, kScanWaitMs);
        const bool busy = app.scanBusy != 0;
        DosReleaseMutexSem(app.scanMutex);
        if (!busy)
            return;
        DosSleep(kScanPollMs);
    }
}

// Runs the internal commands at the start of the text; answers what is left for an external
// command ("" when nothing is).
std::string RunInternalCommands(std::string text)
{
    Internal internal;
    bool first = true;
    while ((internal = InternalCommandOf(text)) != Internal::None) {
        if (!first)
            WaitForScanIdle();
        first = false;
        const std::string whole = text;
        std::string command = text;
        std::string rest;
        const std::size_t separator = text.find("& ");
        if (separator != std::string::npos) {
            command = Trimmed(text.substr(0, separator));
            rest = text.substr(separator + 2);
            if (!rest.empty() && rest[0] == '&')
                rest.erase(0, 1);
            rest = Trimmed(rest);
        }
        switch (internal) {
        case Internal::ChangeDirectory: ChangeTo(command); break;
        case Internal::Mask: InstallFileMask(ArgumentOf(command)); break;
        case Internal::AllTree:
            if (!SetTreeView(command))
                return "  " + whole;
            break;
        case Internal::None: break;
        }
        RequestFullScan();
        if (separator == std::string::npos)
            return {};
        text = rest;
    }
    return text;
}

bool UsesClipboard(const std::string& text)
{
    for (std::size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
        if (at + 2 < text.size() &&
            ((text[at + 1] == 'c' && text[at + 2] == 'b') || (text[at + 1] == 'C' && text[at + 2] == 'B')))
            return true;
        // "//" is a slash of its own: its second "/" starts nothing.
        if (at + 1 < text.size() && text[at + 1] == '/')
            ++at;
    }
    return false;
}

// The clipboard's lines; false (after the box) when it holds no text. A text without a line
// feed is one line.
bool ReadClipboardLines(ItemList** lines)
{
    if (ReadClipBoard(lines) != 0 && *lines != nullptr && (*lines)->first != nullptr)
        return true;
    ItemListFree(lines);
    WinMessageBox(HWND_DESKTOP, App().frameWindow, kClipboardEmptyText, kClipboardEmptyTitle, 0,
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void Launch(const std::string& text, ItemList*& entries, ItemList*& clipboardLines)
{
    AppState& app = App();
    PushQuickDir(app.currentPath);
    auto* request = new LaunchRequest;
    TakeLaunchState(*request);
    request->text = text;
    request->entries = entries;
    request->clipboardLines = clipboardLines;
    request->context.currentPath = app.currentPath;
    request->context.fileMask = app.fileMask;
    request->context.treeMode = app.treeMode != 0;
    entries = nullptr;
    clipboardLines = nullptr;
    StartLaunch(request);
}

}  // namespace

void ProcessCommand(const std::string& command)
{
    AppState& app = App();
    ItemList* entries = app.commandEntries;
    app.commandEntries = nullptr;
    ItemList* clipboardLines = nullptr;
    ShowWaitPointer();
    std::string text = Trimmed(command);
    if (text.find('&') != std::string::npos)
        text = SubstituteParameters(text);
    if (!text.empty())
        text = RunInternalCommands(text);
    if (!text.empty() && (!UsesClipboard(text) || ReadClipboardLines(&clipboardLines)))
        Launch(text, entries, clipboardLines);
    ItemListFree(&entries);
    ItemListFree(&clipboardLines);
    ShowArrowPointer();
}
