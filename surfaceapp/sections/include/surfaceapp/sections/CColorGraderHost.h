// CColorGraderHost: what the colour grader asks of the application around
// it: the changes of the units in use, the mouse injection of the current
// workstation's key context, and the colour unit's personality
// (CColorGraderPersonality) while one is registered. The application
// publishes one over its units; while none is published the grader moves no
// pointer and shows nothing on a colour unit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The colour unit's personality as the colour grader drives it; worker
// thread, app lock.
class CColorGraderPersonality {
public:
    virtual ~CColorGraderPersonality() = default;
    // Lights key `key` (4 to 32) of the colour unit with `value` (0: dark).
    virtual void SetKeyLed(int32_t key, int32_t value) = 0;
    // Sends the unit everything it shows again.
    virtual void RefreshUnit() = 0;
    // The current value of the mode key (key 32).
    virtual void ApplyModeKey(int32_t value) = 0;
    // The process-wide grade mode: 3 while grading, else 0.
    virtual void SetGradeMode(int32_t mode) = 0;
    // The grading flag changed: the current key layer becomes 1 (grading)
    // or 0.
    virtual void ChangeLayer(bool grading) = 0;
};

class CColorGraderHost {
public:
    // Held by the listener; the listener is not called once it is dropped.
    using Connection = std::shared_ptr<void>;
    // Windows mouse-event flags of the injected events.
    static constexpr uint32_t kMouseMove = 0x1;
    static constexpr uint32_t kLeftDown = 0x2;
    static constexpr uint32_t kLeftUp = 0x4;
    static constexpr uint32_t kRightDown = 0x8;
    static constexpr uint32_t kRightUp = 0x10;
    static constexpr uint32_t kWheel = 0x800;

    virtual ~CColorGraderHost() = default;
    // The listener hears of each change of the units in use, on the
    // changing thread, which may hold the list's lock: it only posts.
    virtual Connection ConnectListChanged(std::function<void()> listener) = 0;
    // A mouse event to the current workstation: (dx, dy, flags, wheel
    // amount); worker thread, app lock.
    virtual void InjectMouseEvent(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel) = 0;
    // The colour unit's personality; null while none is registered.
    virtual std::shared_ptr<CColorGraderPersonality> ColorUnitPersonality() = 0;

    // The published host (any thread); null when none is.
    static std::shared_ptr<CColorGraderHost> Published();
    // Publishes a host (null withdraws it) and drops the list hook of the
    // one before, so that nothing reaches its units any more.
    static void Publish(std::shared_ptr<CColorGraderHost> host);
    // Every colour grader made calls it: the colour unit's personality
    // refreshes its unit on the worker thread after each call and, hooked
    // once per published host by the first call, after every change of the
    // units in use.
    static void HookUnitListAndRefresh();
};
