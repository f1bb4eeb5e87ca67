// Message boxes asked for by worker threads. A box belongs to the window thread, so a worker
// hands the showing of its box to an object window there: it either waits for the answer
// (the box's button) or goes on at once (a report that must never hold the worker up, as the
// scan's). On the window thread itself, and before the channel starts, a box is shown at once.
// Serves UM_WORKER_BOX (resources/messages.h).
#pragma once

#include "platform/os2def.h"

#include <functional>

// Made once on the window thread (the main window's WM_CREATE). Without a window system (a
// tool, a test without one) nothing is made and boxes are shown on the asking thread, which
// the box itself may refuse.
void WorkerBoxesStart();

// Whether the calling thread owns the windows; every thread does before WorkerBoxesStart.
bool OnWindowThread();

enum class BoxWait { ForAnswer, NoWait };

// Runs `show` (which shows one box and answers its MBID_* result) on the window thread.
// ForAnswer: answers what `show` answered. NoWait from a worker: answers MBID_OK once the box
// is on its way. MBID_ERROR when the box could not be shown or sent.
ULONG ShowBoxOnWindowThread(std::function<ULONG()> show, BoxWait wait);
