// What the application object and the application manager hand each other:
// the progress display of the start-up, the alerter that asks the user a
// yes-or-no question, and the manager as the application object drives it.
#pragma once

#include <string>

class KyWorkQueue;

// Shows the start-up's progress (the splash, or a line per report).
class CProgBarUpdater {
public:
    virtual ~CProgBarUpdater();
    // text null: keep the last text.
    virtual void Update(const char* text, double percent) = 0;
};

// Asks the user about a caption and a detail text; the button chosen
// (kOk or kCancel).
class CAlerter {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    virtual ~CAlerter();
    virtual int Alert(const std::string& caption, const std::string& detail) = 0;
};

// The application manager as the application object sees it.
class CManagedApplication {
public:
    virtual ~CManagedApplication();
    // The synchronous start-up on the user-interface thread; whether the
    // network side started.
    virtual bool Startup(CProgBarUpdater* progress, CAlerter* alerter) = 0;
    // The shut-down on the user-interface thread, before the manager goes.
    virtual void Shutdown() = 0;
    // The queue that the user-interface thread drains when woken.
    virtual KyWorkQueue& GetMainQueue() = 0;
};
