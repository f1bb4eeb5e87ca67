// The help manager: help instances (object windows taking the HM_* messages), their
// association with frames and dialogs, and the routing of a request for help from the window
// asked about to a panel through the help tables. The library file is helplibrary.cpp's and
// the window that shows a panel helpwindow.cpp's.
// Serves WinCreateHelpInstance, WinAssociateHelpInstance, WinQueryHelpInstance,
// WinDestroyHelpInstance and the messages HM_DISPLAY_HELP, HM_EXT_HELP, HM_HELP_INDEX,
// HM_HELP_CONTENTS, HM_KEYS_HELP, HM_SET_ACTIVE_WINDOW, HM_DISMISS_WINDOW, HM_LOAD_HELP_TABLE,
// HM_SET_HELP_WINDOW_TITLE, HM_SET_SHOW_PANEL_ID and HM_SET_HELP_LIBRARY_NAME.
#include "platform/pm/helpmgr.h"
#include "platform/pm/helpwindow.h"
#include "platform/pm/window.h"

#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr char kInstanceClass[] = "#OstrelHelpInstance";
// Parent and owner chains are short; a longer walk means a loop.
constexpr int kMaxChain = 64;

// Shown for help on help when the library has no panel marked usinghelp.
constexpr char kUsingHelpTitle[] = "Using Help";
constexpr char kUsingHelpText[] =
    "Press F1 in any window of the program to see help for the item you are working with.\n"
    "The Help menu offers help for the program as a whole, help for the keys and an index of\n"
    "all help panels. Close this window or press Esc to return to your work.";

struct HelpInstance {
    HWND hwnd = 0;                  // the instance's object window
    std::string windowTitle;        // title of the help window
    bool showPanelId = false;       // CMIC_SHOW_PANEL_ID
    USHORT helpTable = 0;           // help table resource, 0 = none
    std::string libraryNames;       // as the program named them
    pm::HelpLibrary library;        // the panels, empty while libraryError is set
    ULONG libraryError = 0;         // why the library is unusable, 0 = it is loaded
    HWND associated = 0;            // the window last associated with the instance
    HWND active = 0;                // HM_SET_ACTIVE_WINDOW, 0 = the associated window
    QPointer<pm::HelpWindow> view;  // the help window, made on first use
};

struct Instances {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<HelpInstance>> byWindow;  // by instance window
    std::map<HWND, HWND> associations;                       // application window -> instance
};

Instances& All()
{
    static Instances instances;
    return instances;
}

std::shared_ptr<HelpInstance> FindInstance(HWND hwndHelp)
{
    Instances& all = All();
    std::lock_guard guard(all.lock);
    auto found = all.byWindow.find(hwndHelp);
    return found == all.byWindow.end() ? nullptr : found->second;
}

// A window's id as the help tables name it: a frame made from resources has its resource id.
USHORT HelpIdOf(HWND hwnd)
{
    pm::WindowPtr window = pm::FindWindow(hwnd);
    if (!window)
        return 0;
    if (window->id == 0 && window->kind == pm::WindowKind::Frame)
        return USHORT(window->resourceId);
    return window->id;
}

HWND ApplicationWindow(const HelpInstance& instance)
{
    return instance.active != 0 ? instance.active : instance.associated;
}

// Notifications go to the window that handles the application's messages: a frame's client
// when the frame has one (the frame itself only passes commands on), else the window itself.
MRESULT Notify(const HelpInstance& instance, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND target = ApplicationWindow(instance);
    if (target == 0)
        return 0;
    if (HWND client = WinWindowFromID(target, FID_CLIENT))
        target = client;
    return WinSendMsg(target, msg, mp1, mp2);
}

// Tells the application why help cannot be shown and answers the same code.
MRESULT ReportError(const HelpInstance& instance, ULONG error)
{
    Notify(instance, HM_ERROR, MPFROMLONG(error), 0);
    return MRFROMLONG(error);
}

MRESULT ShowPanel(HelpInstance& instance, const pm::HelpPanel* panel);

MRESULT Show(HelpInstance& instance, USHORT id, const std::string& title, const std::string& text)
{
    if (!instance.view) {
        instance.view = new pm::HelpWindow;
        // A link shows its panel through the instance, which may be gone by the time.
        instance.view->SetFollow([hwnd = instance.hwnd](unsigned panel) {
            if (std::shared_ptr<HelpInstance> found = FindInstance(hwnd))
                ShowPanel(*found, found->library.Find(USHORT(panel)));
        });
    }
    pm::HelpLinks links;
    for (const pm::HelpPanel& panel : instance.library.panels)
        links.emplace_back(panel.title, panel.id);
    instance.view->ShowPanel(instance.windowTitle, id, title, text, instance.showPanelId, links);
    return 0;
}

MRESULT ShowPanel(HelpInstance& instance, const pm::HelpPanel* panel)
{
    if (instance.libraryError != 0)
        return ReportError(instance, instance.libraryError);
    if (panel == nullptr)
        return ReportError(instance, HMERR_PANEL_NOT_FOUND);
    return Show(instance, panel->id, panel->title, panel->text);
}

MRESULT ShowUsingHelp(HelpInstance& instance)
{
    if (instance.libraryError != 0)
        return ReportError(instance, instance.libraryError);
    auto marked = std::find_if(instance.library.panels.begin(), instance.library.panels.end(),
                               [](const pm::HelpPanel& panel) { return panel.usingHelp; });
    if (marked != instance.library.panels.end())
        return Show(instance, marked->id, marked->title, marked->text);
    return Show(instance, 0, kUsingHelpTitle, kUsingHelpText);
}

MRESULT DisplayHelp(HelpInstance& instance, MPARAM mp1, MPARAM mp2)
{
    if (LONGFROMMP(mp2) == HM_PANELNAME) {
        const char* name = PVOIDFROMMP<const char>(mp1);
        if (instance.libraryError != 0)
            return ReportError(instance, instance.libraryError);
        return ShowPanel(instance, name != nullptr ? instance.library.FindName(name) : nullptr);
    }
    USHORT id = SHORT1FROMMP(mp1);
    if (id == 0)
        return ShowUsingHelp(instance);
    return ShowPanel(instance, instance.library.Find(id));
}

// The extended-help panel of the window the instance serves, from the help table.
MRESULT ExtendedHelp(HelpInstance& instance)
{
    if (instance.libraryError != 0)
        return ReportError(instance, instance.libraryError);
    std::optional<HELPTABLEENTRY> entry = pm::HelpTableEntry(instance.helpTable, HelpIdOf(ApplicationWindow(instance)));
    if (!entry || entry->idExtPanel == 0) {
        Notify(instance, HM_EXT_HELP_UNDEFINED, 0, 0);
        return 0;
    }
    return ShowPanel(instance, instance.library.Find(entry->idExtPanel));
}

MRESULT KeysHelp(HelpInstance& instance)
{
    if (instance.libraryError != 0)
        return ReportError(instance, instance.libraryError);
    USHORT id = SHORT1FROMMR(Notify(instance, HM_QUERY_KEYS_HELP, 0, 0));
    if (id == 0)
        return ReportError(instance, HMERR_PANEL_NOT_FOUND);
    return ShowPanel(instance, instance.library.Find(id));
}

// The index (panels by title) and the contents (panels in library order) are made from the
// library itself.
enum class Listing { Index, Contents };

MRESULT ShowListing(HelpInstance& instance, Listing listing)
{
    if (instance.libraryError != 0)
        return ReportError(instance, instance.libraryError);
    std::vector<const pm::HelpPanel*> panels;
    for (const pm::HelpPanel& panel : instance.library.panels)
        panels.push_back(&panel);
    if (listing == Listing::Index)
        std::stable_sort(panels.begin(), panels.end(),
                         [](const pm::HelpPanel* a, const pm::HelpPanel* b) { return a->title < b->title; });
    std::string text;
    for (std::size_t i = 0; i < panels.size(); ++i)
        text += (i == 0 ? "" : "\n") + panels[i]->title;
    return Show(instance, 0, listing == Listing::Index ? "Help Index" : "Contents", text);
}

void LoadLibrary(HelpInstance& instance, const std::string& names)
{
    instance.libraryNames = names;
    instance.library = {};
    instance.libraryError = pm::LoadHelpLibrary(names, instance.library);
}

void Dismiss(HelpInstance& instance)
{
    if (instance.view)
        instance.view->hide();
}

std::string TextOf(MPARAM mp)
{
    const char* text = PVOIDFROMMP<const char>(mp);
    return text != nullptr ? text : "";
}

MRESULT HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::shared_ptr<HelpInstance> found = FindInstance(hwnd);
    if (!found)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HelpInstance& instance = *found;
    switch (msg) {
    case HM_DISPLAY_HELP: return DisplayHelp(instance, mp1, mp2);
    case HM_EXT_HELP: return ExtendedHelp(instance);
    case HM_KEYS_HELP: return KeysHelp(instance);
    case HM_HELP_INDEX: return ShowListing(instance, Listing::Index);
    case HM_HELP_CONTENTS: return ShowListing(instance, Listing::Contents);
    case HM_SET_ACTIVE_WINDOW: instance.active = HWNDFROMMP(mp1); return MRFROMLONG(TRUE);
    case HM_DISMISS_WINDOW: Dismiss(instance); return 0;
    case HM_LOAD_HELP_TABLE: instance.helpTable = SHORT1FROMMP(mp1); return 0;
    case HM_SET_HELP_WINDOW_TITLE: instance.windowTitle = TextOf(mp1); return 0;
    case HM_SET_SHOW_PANEL_ID: instance.showPanelId = LONGFROMMP(mp1) == CMIC_SHOW_PANEL_ID; return 0;
    case HM_SET_HELP_LIBRARY_NAME: LoadLibrary(instance, TextOf(mp1)); return MRFROMLONG(instance.libraryError);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The help table as the record names it: a resource (0xFFFF in the high word), or none.
bool HelpTableOf(const HELPINIT& init, USHORT& table)
{
    if (init.phtHelpTable == 0) {
        table = 0;
        return true;
    }
    if ((init.phtHelpTable & ~std::uintptr_t(0xFFFF)) != 0xFFFF0000u)
        return false;  // a table in memory: the program gives its tables as resources
    table = USHORT(init.phtHelpTable & 0xFFFF);
    return true;
}

// The next window up: the owner first (a dialog's help is its owner frame's), else the parent.
HWND NextUp(HWND hwnd)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner != 0 && owner != HWND_DESKTOP)
        return owner;
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    return parent == HWND_DESKTOP || parent == HWND_OBJECT ? 0 : parent;
}

// The frame or dialog that help is asked for: the nearest above the window that the help
// table knows, else the nearest frame.
HWND TopicWindow(const HelpInstance& instance, HWND hwnd)
{
    HWND frame = pm::FrameOf(hwnd);
    for (HWND at = frame; at != 0 && at != HWND_DESKTOP; at = NextUp(at))
        if (pm::HelpTableEntry(instance.helpTable, HelpIdOf(at)))
            return at;
    return frame;
}

const bool kHookInstalled = [] {
    pm::PmHooks().helpRequested = pm::HelpRequested;
    pm::PmHooks().helpSystemCommand = pm::HelpSystemCommand;
    return true;
}();

}  // namespace

namespace pm {

bool HelpRequested(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    HWND hwndHelp = WinQueryHelpInstance(hwnd);
    std::shared_ptr<HelpInstance> instance = FindInstance(hwndHelp);
    if (!instance)
        return false;
    const HWND topic = TopicWindow(*instance, hwnd);
    const USHORT topicId = HelpIdOf(topic);
    const USHORT item = SHORT1FROMMP(mp1) != 0 ? SHORT1FROMMP(mp1) : HelpIdOf(hwnd);
    const USHORT context = SHORT1FROMMP(mp2) == CMDSRC_MENU ? HLPM_MENU : hwnd == topic ? HLPM_FRAME : HLPM_WINDOW;
    // Help is about the topic window from now on (HM_EXT_HELP, HM_ERROR go to it).
    instance->active = topic;
    std::optional<HELPTABLEENTRY> entry = HelpTableEntry(instance->helpTable, topicId);
    if (entry) {
        if (std::optional<USHORT> panel = HelpSubTablePanel(entry->idSubTable, item)) {
            WinSendMsg(hwndHelp, HM_DISPLAY_HELP, MPFROMSHORT(*panel), HM_RESOURCEID);
            return true;
        }
    }
    // The application may show something of its own; when it does not, extended help.
    if (!Notify(*instance, HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT(context), MPFROM2SHORT(topicId, item)))
        WinSendMsg(hwndHelp, HM_EXT_HELP, 0, 0);
    return true;
}

bool HelpSystemCommand(HWND hwnd, USHORT command)
{
    ULONG msg = command == SC_HELPEXTENDED ? HM_EXT_HELP
        : command == SC_HELPKEYS           ? HM_KEYS_HELP
        : command == SC_HELPINDEX          ? HM_HELP_INDEX
                                           : 0;
    HWND hwndHelp = msg != 0 ? WinQueryHelpInstance(hwnd) : 0;
    if (hwndHelp == 0)
        return false;
    if (std::shared_ptr<HelpInstance> instance = FindInstance(hwndHelp))
        instance->active = pm::FrameOf(hwnd);
    WinSendMsg(hwndHelp, msg, 0, 0);
    return true;
}

}  // namespace pm

HWND WinCreateHelpInstance(HAB hab, HELPINIT* init)
{
    USHORT table = 0;
    if (init == nullptr || (init->cb != HELPINIT_CB && init->cb != sizeof(HELPINIT)) || !HelpTableOf(*init, table))
        return 0;
    static std::once_flag registered;
    std::call_once(registered, [hab] { WinRegisterClass(hab, kInstanceClass, HelpInstanceProc, 0, 0); });
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0, nullptr, nullptr);
    if (hwnd == 0)
        return 0;
    auto instance = std::make_shared<HelpInstance>();
    instance->hwnd = hwnd;
    instance->windowTitle = init->pszHelpWindowTitle != nullptr ? init->pszHelpWindowTitle : "";
    instance->showPanelId = init->fShowPanelId == CMIC_SHOW_PANEL_ID;
    instance->helpTable = table;
    LoadLibrary(*instance, init->pszHelpLibraryName != nullptr ? init->pszHelpLibraryName : "");
    init->ulReturnCode = instance->libraryError;
    Instances& all = All();
    std::lock_guard guard(all.lock);
    all.byWindow[hwnd] = std::move(instance);
    return hwnd;
}

BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp)
{
    if (!WinIsWindow(0, hwndApp))
        return pm::Fail(HMERR_INVALID_ASSOC_APP_WND);
    std::shared_ptr<HelpInstance> instance = hwndHelp != 0 ? FindInstance(hwndHelp) : nullptr;
    if (hwndHelp != 0 && !instance)
        return pm::Fail(HMERR_INVALID_ASSOC_HELP_INST);
    Instances& all = All();
    std::lock_guard guard(all.lock);
    if (!instance) {
        all.associations.erase(hwndApp);
        return TRUE;
    }
    all.associations[hwndApp] = hwndHelp;
    instance->associated = hwndApp;
    instance->active = 0;
    return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp)
{
    Instances& all = All();
    HWND at = hwndApp;
    for (int step = 0; step < kMaxChain && at != 0 && at != HWND_DESKTOP; ++step) {
        {
            std::lock_guard guard(all.lock);
            auto found = all.associations.find(at);
            if (found != all.associations.end())
                return found->second;
        }
        at = NextUp(at);
    }
    return 0;
}

BOOL WinDestroyHelpInstance(HWND hwndHelp)
{
    std::shared_ptr<HelpInstance> instance;
    {
        Instances& all = All();
        std::lock_guard guard(all.lock);
        auto found = all.byWindow.find(hwndHelp);
        if (found == all.byWindow.end())
            return pm::Fail(HMERR_INVALID_DESTROY_HELP_INST);
        instance = found->second;
        all.byWindow.erase(found);
        std::erase_if(all.associations, [hwndHelp](const auto& item) { return item.second == hwndHelp; });
    }
    delete instance->view.data();
    WinDestroyWindow(hwndHelp);
    return TRUE;
}
