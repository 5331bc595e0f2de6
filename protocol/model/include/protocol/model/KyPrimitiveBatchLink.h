// KyPrimitiveBatchLink: a primitive's entry with the batch senders (one per
// primitive). The processor side records its last queued change here; the
// surface side keeps its pending request in the same record. Every field
// is read and written under the batch lock (KyBatchLock.h).
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/model/KyBatchLayout.h"

struct KyPrimitiveBatchLink {
    static constexpr uint8_t kNoPrimitiveId = 255;

    // Texts and numbers of the last queued change; made on first need.
    std::unique_ptr<KyBatchLayout::Payload> extension;
    // The owner control's id.
    int32_t controlId = 0;
    // The index to send (16-bit range).
    uint32_t value = 0;
    // Used by the surface side only.
    uint32_t secondValue = 0;
    // KyBatchLayout::Kind, 0 to 7.
    uint8_t kind = KyBatchLayout::kIndex;
    // A copy of the primitive's id within its control.
    uint8_t primitiveId = kNoPrimitiveId;
    // The low byte of the last word argument of the queue operation.
    uint8_t extra = 0;
    // True while the link is in the processor batch sender's pending list.
    bool queued = false;
};
