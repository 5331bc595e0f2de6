// CX11InputFilter: the keyboard and mouse filter on an X display. Its
// thread "Input Filter" owns a connection of its own: it holds a passive
// grab of the hot key, reads the desktop's XInput2 raw events into the
// filter's decisions, grabs the keyboard and pointer only while the filter
// gives the input to a workstation, hands the desktop what it must keep
// through XTest and reads the lock keys from XKB. An error, a lost display
// and the filter's end give every grab back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/KyThread.h"
#include "surfaceapp/inputfilter/CInputDesktop.h"
#include "surfaceapp/inputfilter/CInputFilter.h"

namespace InputFilter {

class CX11InputFilter final : public CInputDesktop, private KyThread {
public:
    static constexpr const char* kThreadName = "Input Filter";

    // Opens the display (empty: $DISPLAY) and starts the thread; null, with
    // the reason in whyNot, when there is no display or it lacks XInput 2.2,
    // XTest or XKB. Returns once the thread runs. prepare, if given, sets the filter up (diagnostics,
    // notification) before its thread starts.
    static std::unique_ptr<CX11InputFilter> Start(const std::string& displayName, const tFilterSettings& settings,
                                                  std::string& whyNot,
                                                  const std::function<void(CInputFilter&)>& prepare = nullptr);
    // Gives the input back, ends the thread and closes the connection.
    ~CX11InputFilter() override;

    CInputFilter& Filter() { return filter_; }
    // Waits until the keyboard and pointer are held (or not) as asked, at
    // most timeoutMs; true when they are.
    bool WaitForGrab(bool grabbed, int timeoutMs);
    // False once the display is lost or the thread has ended.
    bool IsRunning() const { return running_.load(); }

    void SetGrabbed(bool grabbed) override;
    void PassKey(uint32_t keycode, bool press) override;
    void PassButton(uint32_t button, bool press) override;
    tLockStates LockStates() override;
    tModifierStates ModifierStates() override;

private:
    struct tDisplay;
    struct tSent {
        bool key;
        uint32_t detail;
        bool press;
    };

    CX11InputFilter(std::unique_ptr<tDisplay> display, const tFilterSettings& settings);
    void Run() override;
    bool OnFilterThread() const { return std::this_thread::get_id() == threadId_.load(); }
    void Wake();
    bool ApplyGrab(bool grabbed);
    bool GrabRequested() const;
    void TakeGrabRequest();
    void HandleRawEvent(int type, void* data);
    bool IsOurs(bool key, uint32_t detail, bool press);
    // Sends the event to the desktop past the grab, and remembers it as
    // the filter's own.
    void HandToDesktop(const tSent& event);
    void RefreshStates();
    void Lost(const char* why);

    std::unique_ptr<tDisplay> display_;
    CInputFilter filter_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};

    // Guards the fields below (a leaf: nothing is called under it).
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool grabbed_ = false;
    // The grab other threads asked for, and how many requests were made and
    // carried out.
    bool wantedGrab_ = false;
    uint64_t grabRequests_ = 0;
    uint64_t grabsDone_ = 0;
    tLockStates locks_;
    tModifierStates modifiers_;
    // The events this filter sent to the desktop, not yet seen coming back.
    std::deque<tSent> sent_;
};

}  // namespace InputFilter
