/*
 * Turns key events into scan codes and driver flags and sends them to the keyboard device. The
 * public calls ask the inject gate first, and the private helpers rely on that having been done.
 * Sequences and toggle presses pause after each key on the calling thread, while single key calls
 * do not. Without a keyboard, sending does nothing.
 */
#include "WSInjectors.h"
#include "WSLogCategories.h"
#include "platform/QLSLog.h"
#include "workstation/WSScanCodes.h"

namespace {

constexpr uint32_t kSenderExtended = 0x01;
constexpr uint32_t kSenderRelease = 0x02;

}  // namespace

DOF_WSKeyEventInjector::DOF_WSKeyEventInjector(std::unique_ptr<KeyboardDevice> keyboard, int keyboardError,
                                               std::shared_ptr<KyTickClock> clock, WSInjectGate mayInject)
    : keyboard_(std::move(keyboard)),
      clock_(clock != nullptr ? std::move(clock) : std::shared_ptr<KyTickClock>(KyTickClock::MakeSteady())),
      mayInject_(std::move(mayInject))
{
    if (keyboard_ == nullptr)
        QLS::Log(QLS::kTags<QLS::kError, kWSCategoryInject>, "Failed to start Dodoreze virtual keyboard driver: %d",
                 keyboardError);
}

// Flags 0x03, extended and release, become 0x81: bit 1 is cleared, bit 7 is set and the extended
// bit stays.
uint8_t DOF_WSKeyEventInjector::DriverFlags(uint32_t senderFlags)
{
    uint32_t flags = senderFlags;
    if ((flags & kSenderRelease) != 0)
        flags = (flags & ~kSenderRelease) | WSKeyRequest::kBreak;
    return static_cast<uint8_t>(flags);
}

void DOF_WSKeyEventInjector::Send(uint8_t scanCode, uint8_t driverFlags)
{
    if (keyboard_ != nullptr)
        keyboard_->Send(WSKeyRequest::Make(scanCode, driverFlags));
}

void DOF_WSKeyEventInjector::Pause()
{
    clock_->SleepUntil(clock_->NowMicroseconds() + kKeyPauseMicroseconds);
}

void DOF_WSKeyEventInjector::Down(uint32_t virtualKey, uint32_t senderFlags)
{
    const uint8_t scanCode = ToScanCode(virtualKey);
    const uint8_t flags = DriverFlags(senderFlags);
    QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryInject>, "inject down scanCode: %x, flags: %0X", scanCode, flags);
    Send(scanCode, flags);
}

void DOF_WSKeyEventInjector::Up(uint32_t virtualKey, uint32_t senderFlags)
{
    const uint8_t scanCode = ToScanCode(virtualKey);
    // The break bit is added whatever the sender's flags say, so this is a release even when they
    // lack the release bit.
    const uint8_t flags = DriverFlags(senderFlags) | WSKeyRequest::kBreak;
    QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryInject>, "inject up scanCode: %x, flags: %0X", scanCode, flags);
    Send(scanCode, flags);
}

void DOF_WSKeyEventInjector::InjectKeyDown(const QVTypes::tKeyEvent& key)
{
    if (mayInject_())
        Down(key.virtualKey, key.flags);
}

void DOF_WSKeyEventInjector::InjectKeyUp(const QVTypes::tKeyEvent& key)
{
    if (mayInject_())
        Up(key.virtualKey, key.flags);
}

void DOF_WSKeyEventInjector::InjectKeySequence(const std::vector<QVTypes::tKeyEvent>& keys)
{
    // An overlong sequence is refused whole, before any key is sent, so none is left half typed.
    // At the limit of 512 keys the pauses alone take 5.12 seconds.
    if (keys.size() > kMaxSequence) {
        QLS::Log(QLS::kTags<QLS::kWarning, kWSCategoryInject>, "refused a key sequence of %zu keys", keys.size());
        return;
    }
    if (!mayInject_())
        return;
    for (const QVTypes::tKeyEvent& key : keys) {
        const uint8_t scanCode = ToScanCode(key.virtualKey);
        const uint8_t flags = DriverFlags(key.flags);
        QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryInject>, "inject key scanCode: %x, flags: %0X", scanCode, flags);
        Send(scanCode, flags);
        Pause();
    }
}

// Presses the key only if its state can be read and differs from the wanted one, since a press
// flips the state and would undo a match.
void DOF_WSKeyEventInjector::Toggle(uint32_t virtualKey, bool wanted, uint32_t pressFlags)
{
    bool on = false;
    if (keyboard_ == nullptr || !keyboard_->ToggleState(virtualKey, on) || on == wanted)
        return;
    Down(virtualKey, pressFlags);
    Pause();
    Up(virtualKey, pressFlags | kSenderRelease);
    Pause();
}

void DOF_WSKeyEventInjector::SyncToggleKeysState(bool capsLock, bool numLock, bool scrollLock)
{
    if (!mayInject_())
        return;
    Toggle(kVirtualCapsLock, capsLock, 0);
    // Num Lock carries the extended flag on both strokes: 0x01 goes out for the press and 0x81 for
    // the release.
    Toggle(kVirtualNumLock, numLock, kSenderExtended);
    Toggle(kVirtualScrollLock, scrollLock, 0);
}
