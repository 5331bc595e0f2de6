// The surface application's main window as its nodes reach it: the
// application publishes how the window is shown or hidden while it has one.
#pragma once

#include <functional>

using CShowMainWindow = std::function<void(bool show)>;

// An empty function withdraws it.
void PublishShowMainWindow(CShowMainWindow show);
// Shows or hides the window; nothing while none is published. Any thread.
void ShowMainWindow(bool show);
