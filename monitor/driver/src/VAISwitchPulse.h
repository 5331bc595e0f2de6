// VAISwitchPulse: the master's switch event: a generation counter in named
// shared memory that the master bumps after each buffer switch, waking
// every thread that waits on it at that moment (a futex wake of all).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "VAINamedMemory.h"

class VAISwitchPulse {
public:
    // The master makes it afresh; a client opens the master's.
    static std::unique_ptr<VAISwitchPulse> Create(std::string& error);
    static std::unique_ptr<VAISwitchPulse> Open(std::string& error);

    // Never waits.
    void Pulse();
    uint32_t Generation() const { return word_->load(std::memory_order_acquire); }
    // Waits until the generation differs from seen or stop is set (Wake
    // makes a waiter look again).
    void Wait(uint32_t seen, const std::atomic<bool>& stop);
    void Wake();

private:
    explicit VAISwitchPulse(std::unique_ptr<VAINamedMemory> memory);
    std::unique_ptr<VAINamedMemory> memory_;
    std::atomic<uint32_t>* word_;
};
