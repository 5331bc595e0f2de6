// CInputFilter: decides, for every key, button and pointer movement of the
// local desktop, whether it stays on the desktop or goes to the workstation
// that borrows the keyboard and mouse, through that workstation's injector;
// owns the hot key that switches between the two, and the grab of the
// desktop's input, which it holds only while a remote injector is live.
// The window system's layer feeds it events on its own thread and carries
// out its grabs (CInputDesktop); the application lends it injectors from
// any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/inputfilter/CInputDesktop.h"
#include "surfaceapp/inputfilter/InputMouseMap.h"

namespace InputFilter {

// Categories of the filter's diagnostic lines.
inline constexpr uint32_t kNoteMain = 1;
inline constexpr uint32_t kNoteCalls = 2;
inline constexpr uint32_t kNoteInjection = 4;
inline constexpr uint32_t kNoteModifiers = 8;
inline constexpr uint32_t kNoteMouse = 16 | 32;

struct tFilterSettings {
    // The user's "ForwardKeyMouse" preference (reported only).
    bool forwardPreference = true;
    bool hotKeyNeedsCtrl = true;
    int32_t mouseSpeed = kDefaultMouseSpeed;
    uint32_t wheelLines = kDefaultWheelLines;
};

// One key of the desktop: its key number, its unshifted keysym, and
// whether the filter itself sent it to the desktop.
struct tKeyInput {
    uint32_t keycode = 0;
    uint32_t keysym = 0;
    bool press = false;
    bool ours = false;
};

class CInputFilter {
public:
    // The desktop outlives the filter.
    CInputFilter(CInputDesktop& desktop, const tFilterSettings& settings);
    ~CInputFilter();
    CInputFilter(const CInputFilter&) = delete;
    CInputFilter& operator=(const CInputFilter&) = delete;

    // Diagnostic lines: every line goes to the log; a line whose category
    // is in the mask (1 at first) also to the sink (standard output at
    // first). Set before the filter runs.
    void SetDiagnostics(uint32_t mask, std::function<void(const std::string&)> sink);
    // Called with the new remote mode whenever it is set. Set before the
    // filter runs; called holding no lock of the filter.
    void SetRemoteModeNotification(std::function<void(bool remote)> notify);

    // The desktop's thread runs (true) or has ended (false: control goes
    // back to the desktop). Until it runs, the calls below change nothing.
    void SetRunning(bool running);
    // The injector of this computer's own workstation: borrowing it means
    // local control.
    void SetLocalInjector(std::shared_ptr<CInjector> injector);
    void BorrowInjector(std::shared_ptr<CInjector> injector, uint32_t revision);
    void SetLocalControl(bool local);
    // The user allows (or forbids) remote control; false when the wish was
    // not taken (enabling while a remote injector is borrowed).
    bool EnableRemoteInjection(bool enable);
    void SetMouseSpeed(int32_t speed);
    void SetWheelLines(uint32_t lines);

    bool IsLocalControl() const;
    bool IsRemoteMode() const;
    bool IsShiftHeld() const;

    // The desktop's thread: one event each.
    void OnKey(const tKeyInput& key);
    void OnButton(uint32_t button, bool press);
    void OnMotion(int32_t dx, int32_t dy);
    // The desktop's input cannot be held (a failed grab, a lost display):
    // control goes back to the desktop.
    void OnDesktopLost();

private:
    struct tOutbox;
    struct tHeld {
        bool leftShift = false;
        bool rightShift = false;
        bool leftCtrl = false;
        bool rightCtrl = false;
        bool leftAlt = false;
        bool rightAlt = false;
        bool hotKey = false;
        bool leftAltRemote = false;
        bool rightAltRemote = false;
    };

    void Note(uint32_t category, const std::string& line);
    bool IsRemoteInjector(const std::shared_ptr<CInjector>& injector) const KY_REQUIRES(lock_);
    void SetLocalControlLocked(bool local, tOutbox& out) KY_REQUIRES(lock_);
    void SwitchToLocalLocked(tOutbox& out) KY_REQUIRES(lock_);
    void SetRemoteModeLocked(bool remote, tOutbox& out) KY_REQUIRES(lock_);
    void ReleaseHeldModifiers(bool repress, tOutbox& out) KY_REQUIRES(lock_);
    void ClearRemoteModifierKeys(tOutbox& out) KY_REQUIRES(lock_);
    void SyncRemoteModifierKeys(tOutbox& out) KY_REQUIRES(lock_);
    void TrackModifier(uint16_t code, bool press) KY_REQUIRES(lock_);
    void Send(tOutbox& out);

    CInputDesktop& desktop_;
    const tFilterSettings settings_;
    uint32_t noteMask_ = kNoteMain;
    std::function<void(const std::string&)> sink_;
    std::function<void(bool)> notify_;
    const std::shared_ptr<CInjector> nullInjector_;

    mutable KyLock lock_{"InputFilter"};
    bool running_ KY_GUARDED_BY(lock_) = false;
    std::shared_ptr<CInjector> injector_ KY_GUARDED_BY(lock_);
    std::shared_ptr<CInjector> localInjector_ KY_GUARDED_BY(lock_);
    uint32_t revision_ KY_GUARDED_BY(lock_) = 0;
    bool local_ KY_GUARDED_BY(lock_) = true;
    bool remoteMode_ KY_GUARDED_BY(lock_) = false;
    bool injectionEnabled_ KY_GUARDED_BY(lock_) = false;
    tHeld held_ KY_GUARDED_BY(lock_);
    CPointerAcceleration acceleration_ KY_GUARDED_BY(lock_);
    uint32_t wheelLines_ KY_GUARDED_BY(lock_);
};

}  // namespace InputFilter
