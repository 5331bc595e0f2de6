// CQVKeyCommandContextCallback: where a keystroke command finds the key sink
// of the workstation the surface is bound to when it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CQVKeyCommandContextCallback {
public:
    // One key event as the workstation takes it.
    struct Key {
        uint32_t virtualKey;
        uint32_t flags;  // bit 0 extended, bit 1 key up
        uint32_t pause;
        bool operator==(const Key&) const = default;
    };
    // Sends a key sequence to a workstation.
    class CKeySink {
    public:
        virtual ~CKeySink() = default;
        virtual void InjectKeySequence(const std::vector<Key>& keys) = 0;
    };

    virtual ~CQVKeyCommandContextCallback() = default;
    // The sink of the bound workstation; none without one.
    virtual CKeySink* GetKeyInjector() { return nullptr; }

    // The context the application publishes for the keystroke commands read
    // from command-set files; none while it publishes none.
    static std::shared_ptr<CQVKeyCommandContextCallback> Published();
    static void Publish(std::shared_ptr<CQVKeyCommandContextCallback> context);
};
