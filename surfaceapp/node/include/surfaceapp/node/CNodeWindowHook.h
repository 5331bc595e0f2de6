// The surface application's main window as its nodes and the units'
// personalities reach it: the application publishes how the window is shown
// or hidden, how its assignment and soft-key pages are brought up, and how
// the computer's foreground window is kept and given back, while it can.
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

// Shows the window in front on its soft-key page with key index of the
// section kind (10 transport soft key, 11 pad key, 12 wheel key, 14 colour
// grader soft key) in modifier layer layer (0 normal, 1 shift).
using CShowKeyAssignment = std::function<void(int32_t kind, int32_t index, int32_t layer)>;
// Remembers the computer's foreground window; gives the foreground back to
// it and forgets it.
struct CForegroundWindowCalls {
    std::function<void()> save;
    std::function<void()> restore;
};

// An empty function withdraws it.
void PublishShowAssignPage(CShowAssignPage show);
// The assignment page for `item`; nothing while none is published. Any
// thread.
void ShowAssignPage(int32_t item);

// An empty function withdraws it.
void PublishShowKeyAssignment(CShowKeyAssignment show);
// Nothing while none is published. Any thread.
void ShowKeyAssignment(int32_t kind, int32_t index, int32_t layer);

// Empty functions withdraw them.
void PublishForegroundWindow(CForegroundWindowCalls calls);
// Nothing while none are published. Any thread.
void SaveForegroundWindow();
void RestoreForegroundWindow();
