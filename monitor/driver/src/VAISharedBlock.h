// VAISharedBlock: this process's mapping of the shared monitor state, its
// state mutex and its event flags, for one scope (the user and the settings
// folder), and the load lock that keeps the block alive while it is held.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "VAISharedState.h"

// Beside the state in the same mapping: the robust process-shared state
// mutex and the events, each a flag that a futex wakes on.
struct VAIControlArea {
    pthread_mutex_t mutex;
    std::atomic<uint32_t> dataChanged;
    std::atomic<uint32_t> routingChanged;
    std::atomic<uint32_t> notify[kVAIClientSlots];
};

struct VAISharedSegment {
    VAISharedState state;
    alignas(64) VAIControlArea control;
};

class VAISharedBlock {
public:
    // Maps the block of the scope, writing the defaults when no other
    // process holds it; null with the reason in error when it cannot.
    static std::unique_ptr<VAISharedBlock> Attach(const std::string& scope, std::string& error);
    ~VAISharedBlock();

    VAISharedBlock(const VAISharedBlock&) = delete;
    VAISharedBlock& operator=(const VAISharedBlock&) = delete;

    VAISharedState& State() { return segment_->state; }
    VAIControlArea& Control() { return segment_->control; }
    const std::string& Scope() const { return scope_; }
    // The shared memory's name ("/vai-…").
    const std::string& SharedMemoryName() const { return shmName_; }
    // The file whose lock holds client slot 0 or 1 of this scope.
    std::string SlotFile(int slot) const;

    // The scope of this process now: its user and its settings folder.
    static std::string CurrentScope();

private:
    VAISharedBlock(std::string scope, std::string shmName, int loadLock, VAISharedSegment* segment);

    std::string scope_;
    std::string shmName_;
    int loadLock_;
    VAISharedSegment* segment_;
};

// The events: set wakes every waiter; test-and-clear never waits.
void VAISetEvent(std::atomic<uint32_t>& event);
bool VAITestAndClearEvent(std::atomic<uint32_t>& event);
// Waits until the event is set or woken, at most milliseconds (negative:
// no limit); does not clear it.
void VAIWaitEvent(std::atomic<uint32_t>& event, int milliseconds);
