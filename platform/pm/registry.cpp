// The registry of windows: handle -> record, widget -> handle, the children of a window,
// and the hook table the other modules of the window layer fill.
// It does not create widgets or deliver messages (windows.cpp, frame.cpp, queue.cpp do).
#include "platform/pm/core.h"

#include <QObject>

#include <algorithm>
#include <unordered_map>

namespace pm {
namespace {

// One mutex guards both maps and the handle counter. A record with a widget has an entry in both
// maps, a record without one only in windows, so adding or removing must change both under one
// lock.
struct Registry {
    std::mutex lock;
    std::unordered_map<HWND, WindowPtr> windows;
    std::unordered_map<const QWidget*, HWND> widgets;
    HWND next = kOwnWindowBase + 0x100;  // handles are never reused within a run
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

Hooks& PmHooks()
{
    static Hooks hooks;
    return hooks;
}

// The record takes the calling thread and its queue, so call this on the thread the window belongs
// to. It gets its handle and can be found only after AddRecord.
WindowPtr MakeRecord(WindowKind kind, const std::string& className, PFNWP procedure, HWND parent, HWND owner, USHORT id,
                     ULONG style)
{
    auto record = std::make_shared<WindowRecord>();
    record->kind = kind;
    record->className = className;
    record->procedure = procedure;
    record->parent = parent;
    record->owner = owner;
    record->id = id;
    record->style = style;
    record->thread = std::this_thread::get_id();
    record->queue = CurrentQueue();
    return record;
}

HWND AddRecord(const WindowPtr& record, QWidget* widget)
{
    Registry& r = registry();
    {
        std::lock_guard guard(r.lock);
        record->hwnd = r.next++;
        record->widget = widget;
        r.windows[record->hwnd] = record;
        if (widget != nullptr) {
            r.widgets[widget] = record->hwnd;
        }
    }
    if (widget != nullptr) {
        // A widget destroyed by Qt (its parent went first) takes its window with it.
        const HWND hwnd = record->hwnd;
        // The lambda holds the handle, not the record, so the connection does not keep the record
        // alive. If the window was unregistered earlier, UnregisterWindow finds nothing and
        // returns.
        QObject::connect(widget, &QObject::destroyed, [hwnd] { UnregisterWindow(hwnd); });
    }
    return record->hwnd;
}

WindowPtr FindWindow(HWND hwnd)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.windows.find(hwnd);
    return found == r.windows.end() ? nullptr : found->second;
}

HWND WindowFromWidget(const QWidget* widget)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.widgets.find(widget);
    return found == r.widgets.end() ? 0 : found->second;
}

// Climbs through the Qt parents to the nearest registered widget, so an inner part of a control
// yields the control's window; 0 when the chain has none.
HWND WindowOfWidget(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (HWND hwnd = WindowFromWidget(widget)) {
            return hwnd;
        }
    }
    return 0;
}

HWND RegisterWidgetWindow(QWidget* widget, const WindowInit& init)
{
    if (widget == nullptr) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    auto record = MakeRecord(init.kind, init.className, init.procedure, init.parent, init.owner, init.id, init.style);
    record->ownsText = false;
    return AddRecord(record, widget);
}

void UnregisterWindow(HWND hwnd)
{
    Registry& r = registry();
    // Declared outside the locked block so that a last reference is released after the mutex is
    // free; a destructor that came back to the registry under the lock would deadlock.
    WindowPtr gone;
    {
        std::lock_guard guard(r.lock);
        auto found = r.windows.find(hwnd);
        if (found == r.windows.end()) {
            return;
        }
        gone = found->second;
        r.windows.erase(found);
        // The map is keyed by widget, so the handle is searched by value. The widget may be in the
        // middle of its destruction and is not dereferenced.
        for (auto it = r.widgets.begin(); it != r.widgets.end();) {
            it = it->second == hwnd ? r.widgets.erase(it) : std::next(it);
        }
    }
    DropMessagesFor(hwnd);
}

std::vector<WindowPtr> AllWindows()
{
    Registry& r = registry();
    std::vector<WindowPtr> all;
    {
        std::lock_guard guard(r.lock);
        for (const auto& [hwnd, record] : r.windows) {
            all.push_back(record);
        }
    }
    // The hash map has no order. Handles are handed out upwards, so this gives registration order,
    // which ChildWindows keeps.
    std::sort(all.begin(), all.end(), [](const WindowPtr& a, const WindowPtr& b) { return a->hwnd < b->hwnd; });
    return all;
}

std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    for (const auto& record : AllWindows()) {
        if (record->parent == parent) {
            children.push_back(record->hwnd);
        }
    }
    return children;
}

// Starts at the window itself, so a frame or dialog yields its own handle. The climb ends with 0
// at a parent handle that is not registered.
HWND FrameOf(HWND hwnd)
{
    for (WindowPtr record = FindWindow(hwnd); record != nullptr; record = FindWindow(record->parent)) {
        if (record->kind == WindowKind::Frame || record->kind == WindowKind::Dialog) {
            return record->hwnd;
        }
    }
    return 0;
}

}  // namespace pm
