// Internal to the window layer: the drag and drop of windows as XDND. The client widgets hand
// their Qt drag events here; tests replace the desktop's drag loop through the hook.
#pragma once

#include "platform/pmdrag.h"

#include <functional>
#include <string>
#include <vector>

class QDropEvent;

namespace pm {

enum class DropEventKind { Enter, Move, Drop };

// A Qt drag event over the window's widget: DM_DRAGOVER (enter and move) or DM_DROP to the
// window's procedure, and the answer given to the desktop.
void WindowDragEvent(HWND hwnd, QDropEvent* event, DropEventKind kind);

// Replaces the desktop's drag loop of DrgDrag (tests): gets the drag information with its
// items set and its first image, and answers the window dropped on, 0 for a cancel. Empty: the real loop.
std::function<HWND(HWND source, DRAGINFO* info, const DRAGIMAGE* image)>& DragLoopHook();

// The file URLs DrgDrag offers for the items of a drag (host paths of container + source name).
std::vector<std::string> DragItemUrls(DRAGINFO* info);

}  // namespace pm
