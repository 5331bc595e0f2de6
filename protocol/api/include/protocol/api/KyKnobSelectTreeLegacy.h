// KyKnobSelectTreeLegacy: the knob-select tree a client can make and
// destroy. It keeps only the client wrapper it was made with; it has no
// attributes, no count and no log lines, and its node operations are not
// provided.
#pragma once

#include "protocol/api/KyClientObject.h"

class KyKnobSelectTreeLegacy final : public KyClientObject {
public:
    // A new tree on the library heap; null when the heap is exhausted.
    static KyKnobSelectTreeLegacy* Create(void* clientWrapper) noexcept;

    void* GetClientWrapper() const { return clientWrapper_; }

private:
    explicit KyKnobSelectTreeLegacy(void* clientWrapper) : clientWrapper_(clientWrapper) {}

    void* clientWrapper_;
};
