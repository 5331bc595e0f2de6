// The surface application's main window as its nodes and the units'
// personalities reach it: the application publishes how the window is shown
// or hidden, and how its assignment page is brought up, while it has a
// window.
#pragma once

#include <cstdint>
#include <functional>

using CShowMainWindow = std::function<void(bool show)>;
// Shows the window in front on its "Assign" page, handed the item (a
// global strip number). The published function posts to the thread that
// owns the window.
using CShowAssignPage = std::function<void(int32_t item)>;

// An empty function withdraws it.
void PublishShowMainWindow(CShowMainWindow show);
// Shows or hides the window; nothing while none is published. Any thread.
void ShowMainWindow(bool show);

// An empty function withdraws it.
void PublishShowAssignPage(CShowAssignPage show);
// The assignment page for `item`; nothing while none is published. Any
// thread.
void ShowAssignPage(int32_t item);
