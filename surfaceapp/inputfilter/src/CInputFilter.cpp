/*
 * Turns local key, button and motion events into calls on the borrowed injector while control is
 * remote, and leaves them to the desktop while it is local. Entry points with outside effects
 * decide under the lock, record the effects in an outbox, and let Send carry them out after the
 * lock is released. Control goes to the workstation only through SetLocalControlLocked, which
 * needs a running desktop thread, a remote injector and injection enabled. The working order is
 * therefore SetRunning(true), EnableRemoteInjection, BorrowInjector, and then
 * SetLocalControl(false) or the hot key. Held modifiers are tracked on both sides, so the hot key
 * is recognised either way and they can be released when control returns.
 */
#include "surfaceapp/inputfilter/CInputFilter.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "InputKeyMap.h"
#include "platform/QLSLog.h"

namespace InputFilter {

// What a decision asks of the injectors, the desktop and the notification;
// carried out once the filter lock is let go, in this order: the injector
// calls, the grab, the notification.
struct CInputFilter::tOutbox {
    // Each entry owns a reference to its injector, so a call queued for an injector that is
    // replaced meanwhile still has a live target.
    std::vector<std::pair<std::shared_ptr<CInjector>, std::function<void(CInjector&)>>> calls;
    // Grab and remote mode hold one value each: a later decision under the same lock overwrites
    // the earlier one, and the desktop and the listener hear just the final state.
    std::optional<bool> grab;
    std::optional<bool> remoteMode;
    std::optional<std::pair<uint32_t, bool>> passKey;
    std::optional<std::pair<uint32_t, bool>> passButton;

    void Call(const std::shared_ptr<CInjector>& target, std::function<void(CInjector&)> call)
    {
        // Send dereferences targets without a check, so null ones must be dropped here.
        if (target != nullptr)
            calls.emplace_back(target, std::move(call));
    }
    // The flag is "up", the opposite of the "press" used by the event handlers, so OnKey passes
    // !key.press. toggleOn matters for lock keys; other callers pass false.
    void KeyEvent(const std::shared_ptr<CInjector>& target, bool up, uint16_t code, bool extended, bool toggleOn)
    {
        Call(target, [=](CInjector& i) { i.InjectKeyEvent(up, code, extended ? 1 : 0, toggleOn ? 1 : 0); });
    }
};

namespace {

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

// Arguments go through C varargs, so strings must be passed as C strings. Text beyond 255
// characters is cut off.
std::string Format(const char* format, auto... args)
{
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

CKeyRecord KeyRecord(uint16_t code, bool press)
{
    return CKeyRecord{press ? 0u : CKeyRecord::kRelease, 0, 0, code};
}

bool IsLockKey(uint16_t code)
{
    return code == kVkCapsLock || code == kVkNumLock || code == kVkScrollLock;
}

// Any code other than Caps Lock and Num Lock answers with the Scroll Lock state, so callers check
// IsLockKey first.
bool LockOn(const tLockStates& locks, uint16_t code)
{
    return code == kVkCapsLock ? locks.caps : code == kVkNumLock ? locks.num : locks.scroll;
}

}  // namespace

// injector_ starts as the null injector and BorrowInjector puts it back when given null, so
// injector_ is never a null pointer. That initialisation relies on nullInjector_ being declared
// before injector_ in the class.
CInputFilter::CInputFilter(CInputDesktop& desktop, const tFilterSettings& settings)
    : desktop_(desktop),
      settings_(settings),
      sink_([](const std::string& line) { std::fputs(line.c_str(), stdout); }),
      nullInjector_(std::make_shared<CNullInjector>()),
      injector_(nullInjector_),
      acceleration_(settings.mouseSpeed),
      wheelLines_(settings.wheelLines)
{}

CInputFilter::~CInputFilter() = default;

void CInputFilter::SetDiagnostics(uint32_t mask, std::function<void(const std::string&)> sink)
{
    noteMask_ = mask;
    sink_ = std::move(sink);
}

void CInputFilter::SetRemoteModeNotification(std::function<void(bool)> notify)
{
    notify_ = std::move(notify);
}

// Can run with the filter lock held, since the Locked helpers call it, so the sink runs under that
// lock too. One shared bit is enough to match: a mask of 16 already shows the kNoteMouse lines,
// whose category is 16 | 32.
void CInputFilter::Note(uint32_t category, const std::string& line)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "%s", line);
    if ((category & noteMask_) != 0 && sink_)
        sink_(line + "\n");
}

void CInputFilter::SetRunning(bool running)
{
    tOutbox out;
    {
        KyScopedLock held(lock_);
        // Only the change from running to stopped hands control back; a repeated stop queues no
        // grab change and no notification.
        if (!running && running_)
            SwitchToLocalLocked(out);
        running_ = running;
    }
    Send(out);
}

// Only stores the pointer for later comparisons. An injector already borrowed is not judged again
// here, so this belongs before the BorrowInjector call it should affect.
void CInputFilter::SetLocalInjector(std::shared_ptr<CInjector> injector)
{
    KyScopedLock held(lock_);
    localInjector_ = std::move(injector);
}

// Locality is decided by pointer identity. While no local injector is set, any injector that is
// neither null nor a null injector counts as remote.
bool CInputFilter::IsRemoteInjector(const std::shared_ptr<CInjector>& injector) const
{
    return injector != nullptr && !injector->IsNullInjector() && injector != localInjector_;
}

void CInputFilter::BorrowInjector(std::shared_ptr<CInjector> injector, uint32_t revision)
{
    Note(kNoteCalls, Format("InputFilter::BorrowInjector - %s", injector == nullptr          ? "<null> injector"
                                                                : injector->IsNullInjector() ? "NULLInjector"
                                                                                             : "valid injector"));
    // Read before the lock: the desktop is never asked under it.
    const tModifierStates modifiers = desktop_.ModifierStates();
    const tLockStates locks = desktop_.LockStates();
    tOutbox out;
    {
        KyScopedLock held(lock_);
        if (!running_)
            return;
        // Borrowing the same injector again does not return early: the revision is still updated
        // and the steps below run again. Only the clearing of the old workstation's modifiers is
        // skipped, as that workstation stays in use.
        if (injector == injector_)
            Note(kNoteMain, "InputFilter::BorrowInjector - New injector is already the current injector");
        else if (IsRemoteInjector(injector_))
            ClearRemoteModifierKeys(out);
        // Must come before injector_ is replaced: the releases are queued for the workstation that
        // saw the keys go down, and the new one never did.
        if (!local_)
            ReleaseHeldModifiers(false, out);
        injector_ = injector != nullptr ? injector : nullInjector_;
        revision_ = revision;
        if (injector == nullptr || injector->IsNullInjector()) {
            Note(kNoteMain, "InputFilter::BorrowInjector - Invalid injector - setting to LOCAL");
            SetRemoteModeLocked(false, out);
            SetLocalControlLocked(true, out);
        } else if (injector == localInjector_) {
            Note(kNoteMain, "InputFilter::BorrowInjector - New injector is LOCAL");
            SwitchToLocalLocked(out);
        } else {
            Note(kNoteMain, "InputFilter::BorrowInjector - New Injector is REMOTE");
            // Remote mode is announced here, but local_ is left as it was; events start to flow
            // once SetLocalControlLocked clears it.
            if (injectionEnabled_) {
                SetRemoteModeLocked(true, out);
                constexpr uint32_t kAt = 100;
                constexpr uint32_t kFlags = kMouseMove | kMouseAbsolute;
                Note(kNoteMouse,
                     Format("InputFilter::InjectMouseEvent: x: %d y: %d flags: x%04x data: %d", kAt, kAt, kFlags, 0));
                out.Call(injector_, [](CInjector& i) { i.InjectMouseEvent(kAt, kAt, kFlags, 0); });
                Note(kNoteModifiers, "InputFilter::SyncRemoteModifierKeys");
                Note(kNoteModifiers,
                     Format("SyncRemoteModifierKeys: shift=%d, ctrl=%d, alt=%d win=%d caps=%d num=%d scroll=%d",
                            modifiers.shift, modifiers.ctrl, modifiers.alt, modifiers.win, locks.caps, locks.num,
                            locks.scroll));
                // Every modifier gets a record, a release when it is not held, so the
                // workstation's state is overwritten and not merely added to. With only Ctrl held,
                // the sequence is Shift release, Ctrl press, Alt release, Windows release. The
                // left key stands for each modifier.
                const std::vector<CKeyRecord> keys{
                    KeyRecord(kVkLeftShift, modifiers.shift), KeyRecord(kVkLeftControl, modifiers.ctrl),
                    KeyRecord(kVkLeftAlt, modifiers.alt), KeyRecord(kVkLeftWindows, modifiers.win)};
                out.Call(injector_, [keys, locks](CInjector& i) {
                    i.InjectKeySequence(keys);
                    i.SyncToggleKeysState(locks.caps, locks.num, locks.scroll);
                });
            } else {
                SwitchToLocalLocked(out);
                // The zero for injectionEnabled is fixed because this branch is reached only when
                // injection is off.
                Note(kNoteMain, Format("InputFilter::BorrowInjector - REMOTE INJECTION NOT STARTED: "
                                       "injectionEnabled=%d osSupported=%d userPref=%d",
                                       0, 1, settings_.forwardPreference ? 1 : 0));
            }
        }
    }
    Send(out);
}

// The unconditional way back to the desktop: unlike SetLocalControlLocked it looks at neither
// running_ nor injectionEnabled_, so it also works during shutdown or after a lost display. The
// ungrab and the notification are queued even if control was local already, while modifiers are
// released only on a real change.
void CInputFilter::SwitchToLocalLocked(tOutbox& out)
{
    SetRemoteModeLocked(false, out);
    if (!local_) {
        local_ = true;
        ReleaseHeldModifiers(true, out);
    }
    out.grab = false;
}

void CInputFilter::SetLocalControl(bool local)
{
    tOutbox out;
    {
        KyScopedLock held(lock_);
        SetLocalControlLocked(local, out);
    }
    Send(out);
}

// Changes nothing until the desktop thread runs. Repeating the current state sends no modifier
// releases, but it queues the grab again and, for remote control, another synchronisation of the
// lock keys.
void CInputFilter::SetLocalControlLocked(bool local, tOutbox& out)
{
    Note(kNoteCalls,
         Format("InputFilter::SetLocalControl %s enabled %s", TrueFalse(local), TrueFalse(injectionEnabled_)));
    if (!running_)
        return;
    // Remote control needs a workstation that takes the input: with no
    // injector behind it, the desktop's input would go nowhere.
    if (!local && (!IsRemoteInjector(injector_) || !injectionEnabled_))
        return;
    if (local != local_) {
        local_ = local;
        if (local)
            ReleaseHeldModifiers(true, out);
    }
    // With injection off, a request for local control leaves the remote mode as it is and sends no
    // notification.
    if (injectionEnabled_)
        SetRemoteModeLocked(!local, out);
    if (!local) {
        // The lock states are read on the desktop's side, outside the lock.
        out.Call(injector_, [this](CInjector& i) {
            const tLockStates locks = desktop_.LockStates();
            i.SyncToggleKeysState(locks.caps, locks.num, locks.scroll);
        });
    }
    out.grab = !local_;
}

void CInputFilter::SetRemoteModeLocked(bool remote, tOutbox& out)
{
    Note(kNoteCalls, Format("InputFilterImpl::SetRemoteMode - %s", TrueFalse(remote)));
    remoteMode_ = remote;
    Note(kNoteMain, Format("postRemoteInjectionNotification - %s (callback? - %s)", TrueFalse(remote),
                           notify_ ? "Installed" : "NOT installed"));
    out.remoteMode = remote;
}

// Lifts on the workstation the modifiers still held on the keyboard; their real releases will
// arrive after control has moved, so without this they would stay down there. The held_ key flags
// are left set because they follow the physical keys. With repress, a marked Alt is sent as up,
// down, up instead of a single up.
void CInputFilter::ReleaseHeldModifiers(bool repress, tOutbox& out)
{
    const std::shared_ptr<CInjector> target = injector_;
    const auto releaseAlt = [&](bool& mark, uint16_t code, bool extended) {
        if (!mark)
            return;
        // TrackModifier sets this mark when Alt goes down under remote control and does not clear
        // it on release, so it is cleared here to let each mark cause one release sequence.
        mark = false;
        out.KeyEvent(target, true, code, extended, false);
        if (repress) {
            out.KeyEvent(target, false, code, extended, false);
            out.KeyEvent(target, true, code, extended, false);
        }
    };
    releaseAlt(held_.leftAltRemote, kVkLeftAlt, false);
    if (held_.leftShift)
        out.KeyEvent(target, true, kVkLeftShift, false, false);
    if (held_.leftCtrl)
        out.KeyEvent(target, true, kVkLeftControl, false, false);
    releaseAlt(held_.rightAltRemote, kVkRightAlt, true);
    if (held_.rightShift)
        out.KeyEvent(target, true, kVkRightShift, true, false);
    if (held_.rightCtrl)
        out.KeyEvent(target, true, kVkRightControl, true, false);
}

// Queued for the injector being left, so it must run while injector_ still points to it. It
// releases the four left modifiers and turns the lock states off whether or not they were set.
void CInputFilter::ClearRemoteModifierKeys(tOutbox& out)
{
    Note(kNoteModifiers, "InputFilter::ClearRemoteModifierKeys");
    const std::vector<CKeyRecord> keys{KeyRecord(kVkLeftShift, false), KeyRecord(kVkLeftControl, false),
                                       KeyRecord(kVkLeftAlt, false), KeyRecord(kVkLeftWindows, false)};
    Note(kNoteInjection, Format("InputFilter::InjectKeySequence: size = %u", static_cast<unsigned>(keys.size())));
    Note(kNoteInjection, "InputFilter::SyncToggleKeysState: caps=0 num=0 scroll=0");
    out.Call(injector_, [keys](CInjector& i) {
        i.InjectKeySequence(keys);
        i.SyncToggleKeysState(0, 0, 0);
    });
}

bool CInputFilter::EnableRemoteInjection(bool enable)
{
    KyScopedLock held(lock_);
    bool value = enable;
    if (enable && IsRemoteInjector(injector_)) {
        Note(kNoteMain,
             "InputFilter::EnableRemoteInjection - IGNORING injection enable. Enabling must be done "
             "prior to attaching to remote workstation.");
        value = false;
    }
    injectionEnabled_ = value;
    return value == enable;
}

void CInputFilter::SetMouseSpeed(int32_t speed)
{
    KyScopedLock held(lock_);
    acceleration_.SetSpeed(speed);
}

void CInputFilter::SetWheelLines(uint32_t lines)
{
    KyScopedLock held(lock_);
    wheelLines_ = lines;
}

bool CInputFilter::IsLocalControl() const
{
    KyScopedLock held(lock_);
    return local_;
}

bool CInputFilter::IsRemoteMode() const
{
    KyScopedLock held(lock_);
    return remoteMode_;
}

bool CInputFilter::IsShiftHeld() const
{
    KyScopedLock held(lock_);
    return held_.leftShift || held_.rightShift;
}

// Runs under local control too, since the hot key test needs Ctrl and Alt from before the switch.
// The Alt marks are set only for presses made under remote control.
void CInputFilter::TrackModifier(uint16_t code, bool press)
{
    switch (code) {
        case kVkLeftShift:
            held_.leftShift = press;
            break;
        case kVkRightShift:
            held_.rightShift = press;
            break;
        case kVkLeftControl:
            held_.leftCtrl = press;
            break;
        case kVkRightControl:
            held_.rightCtrl = press;
            break;
        case kVkLeftAlt:
            held_.leftAlt = press;
            if (press && !local_)
                held_.leftAltRemote = true;
            break;
        case kVkRightAlt:
            held_.rightAlt = press;
            if (press && !local_)
                held_.rightAltRemote = true;
            break;
        default:
            break;
    }
}

void CInputFilter::OnKey(const tKeyInput& key)
{
    // What the filter sent to the desktop itself is the desktop's already.
    if (key.ours)
        return;
    const std::optional<tVirtualKey> vk = VirtualKeyOfKeySym(key.keysym);
    // Asked before the lock is taken, and only for lock keys, so ordinary keys cost no query to
    // the desktop.
    const std::optional<tLockStates> locks =
        vk.has_value() && IsLockKey(vk->code) ? std::optional(desktop_.LockStates()) : std::nullopt;
    tOutbox out;
    {
        KyScopedLock held(lock_);
        if (!vk.has_value()) {
            // No workstation can take it: it stays the desktop's.
            if (!local_)
                out.passKey = std::pair(key.keycode, key.press);
        } else {
            // Read before this event is tracked, so both describe the modifiers held when the key
            // arrived.
            const bool alt = held_.leftAlt || held_.rightAlt;
            const bool ctrl = held_.leftCtrl || held_.rightCtrl;
            const bool hotKeyCode = vk->code == kVkHotKey;
            // A repeat of the held hot key switches nothing.
            if (key.press && hotKeyCode && alt && (ctrl || !settings_.hotKeyNeedsCtrl) && !held_.hotKey) {
                // Set even when there is nothing to switch to. Example: Ctrl and Alt are down and
                // local_ is true; the hot key's press flips local_ to false, and its repeats and
                // release then take the next branch, so none of them reaches the workstation.
                held_.hotKey = true;
                if (IsRemoteInjector(injector_) || !local_)
                    SetLocalControlLocked(!local_, out);
            } else if (held_.hotKey && hotKeyCode) {
                if (!key.press)
                    held_.hotKey = false;
            } else {
                // A hot key press with Alt but without the required Ctrl is withheld from the
                // workstation.
                if (!local_ && !(key.press && hotKeyCode && alt))
                    out.KeyEvent(injector_, !key.press, vk->code, vk->extended,
                                 locks.has_value() && LockOn(*locks, vk->code));
                TrackModifier(vk->code, key.press);
            }
        }
    }
    Send(out);
}

void CInputFilter::OnButton(uint32_t button, bool press)
{
    std::optional<tMouseEvent> event = MouseEventOfButton(button, press);
    tOutbox out;
    {
        KyScopedLock held(lock_);
        if (local_)
            return;
        if (!event.has_value()) {
            // The wheel's release means nothing; other buttons no workstation
            // takes stay the desktop's.
            if (button != 4 && button != 5)
                out.passButton = std::pair(button, press);
        } else {
            // A wheel event depends on the client's revision: with the default 7 lines, one notch
            // of 120 becomes 7 for revision 1 and stays 120 for others.
            if ((event->flags & kMouseWheel) != 0)
                event->data = WheelData(event->data, revision_, wheelLines_);
            const tMouseEvent e = *event;
            out.Call(injector_, [e](CInjector& i) {
                // Negative movements and wheel amounts wrap to unsigned, so -1 travels as
                // 0xFFFFFFFF.
                i.InjectMouseEvent(static_cast<uint32_t>(e.dx), static_cast<uint32_t>(e.dy), e.flags,
                                   static_cast<uint32_t>(e.data));
            });
        }
    }
    Send(out);
}

void CInputFilter::OnMotion(int32_t dx, int32_t dy)
{
    tOutbox out;
    {
        KyScopedLock held(lock_);
        if (local_)
            return;
        // Other revisions receive the raw movement. Apply also updates the carried fractions, so
        // it has to run under the lock.
        if (revision_ == 1) {
            const std::array<int32_t, 2> moved = acceleration_.Apply(dx, dy);
            dx = moved[0];
            dy = moved[1];
        }
        out.Call(injector_, [dx, dy](CInjector& i) {
            i.InjectMouseEvent(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy), kMouseMove, 0);
        });
    }
    Send(out);
}

void CInputFilter::OnDesktopLost()
{
    tOutbox out;
    {
        KyScopedLock held(lock_);
        SwitchToLocalLocked(out);
    }
    Send(out);
}

// Must be called without the lock, because injectors, the desktop and the listener are outside
// code that may block or call back into the filter. Queued injector calls run in the order
// recorded, so modifier releases reach the workstation before the grab is dropped.
void CInputFilter::Send(tOutbox& out)
{
    for (auto& [target, call] : out.calls)
        call(*target);
    if (out.passKey.has_value())
        desktop_.PassKey(out.passKey->first, out.passKey->second);
    if (out.passButton.has_value())
        desktop_.PassButton(out.passButton->first, out.passButton->second);
    if (out.grab.has_value())
        desktop_.SetGrabbed(*out.grab);
    if (out.remoteMode.has_value() && notify_)
        notify_(*out.remoteMode);
}

}  // namespace InputFilter
