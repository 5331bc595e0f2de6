// KyRefCountedObjLegacy: the root of the library's client objects that carry
// a reference count and a released flag. A counted object is deleted by the
// release that takes its count from 1 to 0; an uncounted one ignores retain,
// release and the released mark. The count is atomic: clients retain and
// release from their own threads while the library does from its threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/api/KyClientObject.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

class KyRefCountedObjLegacy : public KyClientObject {
public:
    // Both log their signature.
    explicit KyRefCountedObjLegacy(bool counted);
    ~KyRefCountedObjLegacy() override;

    // retain: adds one to the count of a counted object; 0.
    RAZEV_LEGACY_METHODS(KyRefCountedObjLegacy);
    // Marks the object released first when markReleased is set; takes one
    // from the count of a counted object and deletes the object when the
    // count was 1. 0. The object may be gone when this returns.
    int32_t release(bool markReleased);
    // Sets the released flag of a counted object.
    virtual void MarkReleased();

    bool IsReleased() const { return released_.load(std::memory_order_acquire); }
    bool IsCounted() const { return counted_; }
    int32_t GetReferenceCount() const { return count_.load(std::memory_order_acquire); }

private:
    // Starts at 0: an object nobody retained is not deleted by a release.
    std::atomic<int32_t> count_{0};
    std::atomic<bool> released_{false};
    const bool counted_;
};
