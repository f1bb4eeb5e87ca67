// The DOS-box path: the version value that chooses it, the three-line text, the hand-over
// through "DOS$", the switch to the task titled "DOS", and the boxes for the three failures.
#include "commands/dosbox.h"

#include "resources/messages.h"
#include "core/program.h"
#include "core/state.h"
#include "platform/doscalls.h"
#include "platform/pmdlg.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/stringids.h"

#include <cstddef>
#include <memory>
#include <new>

namespace {

constexpr char kLineMark = '\x80';
constexpr USHORT kFallbackVersionValue = 13;
constexpr USHORT kFirst32BitVersionValue = 20;
constexpr const char* kDosTaskTitle = "DOS";
constexpr ULONG kSwitchCountBytes = offsetof(SWBLOCK, aswentry);

std::string Framed(const std::string& text)
{
    return std::string(1, kLineMark) + " " + text + " \r";
}

std::string LoadText(ULONG id)
{
    std::string text;
    WinLoadString(App().anchorBlock, 0, id, text);
    return text;
}

// The first task titled exactly "DOS"; false when there is none. Its handle is 0 for a
// window of the desktop that the registry does not hold.
bool FindDosTask(HSWITCH* handle)
{
    const HAB hab = App().anchorBlock;
    const ULONG count = WinQuerySwitchList(hab, nullptr, 0);
    const ULONG length = count * ULONG(sizeof(SWENTRY)) + kSwitchCountBytes;
    std::unique_ptr<std::byte[]> buffer(new (std::nothrow) std::byte[length]);
    if (buffer == nullptr)
        return false;
    auto* block = reinterpret_cast<SWBLOCK*>(buffer.get());
    const ULONG found = WinQuerySwitchList(hab, block, length);
    const SWENTRY* entries = block->aswentry;
    for (ULONG i = 0; i < found; ++i) {
        if (std::string(entries[i].swctl.szSwtitle) == kDosTaskTitle) {
            *handle = entries[i].hswitch;
            return true;
        }
    }
    return false;
}

ULONG Posted(HWND client, ULONG msg)
{
    if (client != 0)
        WinPostMsg(client, msg, 0, 0);
    return msg;
}

}  // namespace

USHORT VersionValueOf(APIRET rc, USHORT version)
{
    if (rc != NO_ERROR)
        return kFallbackVersionValue;
    return static_cast<USHORT>((version >> 8) + (version & 0xFF) / 10);
}

USHORT SystemVersionValue()
{
    static const USHORT value = [] {
        USHORT version = 0;
        const APIRET rc = DosGetVersion(&version);
        return VersionValueOf(rc, version);
    }();
    return value;
}

bool DosCommandGoesToDosBox()
{
    return Program().dosBox && SystemVersionValue() < kFirst32BitVersionValue;
}

std::string DosBoxText(const std::string& currentDirectory, const std::string& command)
{
    std::string directory = currentDirectory.size() > 2 ? currentDirectory.substr(2) : std::string("\\");
    if (directory.size() > 1 && directory.back() == '\\')
        directory.pop_back();
    if (directory.empty())
        directory = "\\";
    return Framed(currentDirectory.substr(0, 2)) + Framed("CD " + directory) + Framed(command);
}

ULONG SendToDosBox(HWND client, const std::string& currentDirectory, const std::string& command)
{
    HFILE device = 0;
    ULONG action = 0;
    if (DosOpen("DOS$", &device, &action, 0, 0, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return Posted(client, UM_DOS_BOX_MISSING);
    // The text goes with its terminating zero.
    const std::string text = DosBoxText(currentDirectory, command);
    ULONG written = 0;
    const APIRET rc = DosWrite(device, text.c_str(), ULONG(text.size() + 1), &written);
    DosClose(device);
    if (rc == ERROR_NOT_READY)
        return Posted(client, UM_DOS_BOX_BUSY);
    if (rc != NO_ERROR)
        return Posted(client, UM_DOS_BOX_ERROR);
    HSWITCH task = 0;
    if (!FindDosTask(&task))
        return Posted(client, UM_DOS_BOX_MISSING);
    // A window of the desktop that the registry does not hold has no handle to switch with;
    // it is there, which is what the command needs.
    if (task != 0)
        WinSwitchToProgram(task);
    return 0;
}

MRESULT ShowDosBoxFailure(ULONG msg)
{
    const ULONG text = msg == UM_DOS_BOX_BUSY ? IDS_DOS_BOX_BUSY
        : msg == UM_DOS_BOX_ERROR             ? IDS_DOS_BOX_ERROR
                                              : IDS_DOS_BOX_MISSING;
    WinMessageBox(HWND_DESKTOP, App().frameWindow, LoadText(text), LoadText(IDS_DOS_BOX_TITLE), 0,
                  MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
