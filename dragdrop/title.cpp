// The main window's title and the switch-list entry that carries it, and the count of the
// program's instances in the switch list.
#include "dragdrop/title.h"

#include "core/diagnostics.h"
#include "core/state.h"
#include "items/drives.h"
#include "platform/doscalls.h"
#include "platform/pmshl.h"
#include "platform/pmwin.h"
#include "resources/texts.h"

#include <cstring>
#include <vector>

HSWITCH switchHandle = 0;

namespace {

constexpr std::size_t kLongestName = 254;
constexpr std::size_t kSwitchTitleBytes = sizeof(SWCNTRL::szSwtitle) - 1;  // 63
constexpr const char* kEllipsis = "...";

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

SWCNTRL SwitchEntryFor(HWND frame, const std::string& title)
{
    SWCNTRL entry;
    entry.hwnd = frame;
    entry.hwndIcon = 0;
    entry.hprog = 0;
    PIB* process = nullptr;
    TIB* thread = nullptr;
    entry.idProcess = DosGetInfoBlocks(&thread, &process) == NO_ERROR && process != nullptr ? process->pib_ulpid : 0;
    entry.idSession = 0;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    const std::string fitted = SwitchEntryTitle(title);
    fitted.copy(entry.szSwtitle, kSwitchTitleBytes);
    return entry;
}

}  // namespace

std::string SilentDriveText(char letter)
{
    return std::string(" - ") + letter + ":\\ not responding";
}

std::string WindowTitleText(const std::string& name, const std::string& directory, const std::string& mask,
                            TitleView view)
{
    if (view == TitleView::Tree)
        return name + " - " + "Tree Under:  " + directory + " " + " (" + mask + ")";
    return name + " - " + directory + mask;
}

std::string SwitchEntryTitle(const std::string& title)
{
    if (title.size() <= kSwitchTitleBytes)
        return title;
    // Keep "Ostrel/PM - " (up to the first " - "), then as much of the end as fits.
    std::size_t dash = title.find(" - ");
    std::string head = dash != std::string::npos && dash + 3 + 3 < kSwitchTitleBytes ? title.substr(0, dash + 3) : "";
    head += kEllipsis;
    std::size_t room = kSwitchTitleBytes - head.size();
    std::size_t from = title.size() - room;
    while (from < title.size() && IsUtf8Continuation(title[from]))
        ++from;
    return head + title.substr(from);
}

void SetWindowTitle(HWND frame, const std::string& name)
{
    if (name.size() > kLongestName) {
        RaiseInternalError();
        return;
    }
    const AppState& app = App();
    std::string title =
        WindowTitleText(name, app.currentPath, app.fileMask, app.treeMode ? TitleView::Tree : TitleView::Directory);
    if (!app.currentPath.empty() && DriveIsSilent(app.currentPath[0]))
        title += SilentDriveText(app.currentPath[0]);
    if (!WinSetWindowText(WinWindowFromID(frame, FID_TITLEBAR), title))
        ShowErrorCodeBox(kCannotSetTitleText, 0);
    const SWCNTRL entry = SwitchEntryFor(frame, title);
    if (switchHandle != 0)
        WinChangeSwitchEntry(switchHandle, &entry);
    else
        switchHandle = WinAddSwitchEntry(&entry);
}

ULONG CountInstances()
{
    const HAB hab = App().anchorBlock;
    const ULONG entries = WinQuerySwitchList(hab, nullptr, 0);
    const ULONG length = entries * 100 + 4;
    std::vector<std::uint32_t> buffer((length + 3) / 4);
    ASSERT(buffer.size() * 4 >= length);
    auto* block = reinterpret_cast<SWBLOCK*>(buffer.data());
    const ULONG filled = WinQuerySwitchList(hab, block, length);
    const auto* records = reinterpret_cast<const SWENTRY*>(reinterpret_cast<const char*>(block) + 4);
    ULONG count = 0;
    const std::size_t prefix = std::strlen(kProgramTitle);
    for (ULONG i = 0; i < filled && i < entries; ++i) {
        if (std::strncmp(records[i].swctl.szSwtitle, kProgramTitle, prefix) == 0)
            ++count;
    }
    return count;
}
