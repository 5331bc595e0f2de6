// KyBitmapTableLegacy: the bitmap table a client may make. It holds only the
// client's wrapper pointer; its operations are not provided.
#pragma once

#include "protocol/api/KyClientObject.h"

class KyBitmapTableLegacy : public KyClientObject {
public:
    explicit KyBitmapTableLegacy(void* clientWrapper) : clientWrapper_(clientWrapper) {}

    // A new table on the library heap; null when the heap is exhausted.
    static KyBitmapTableLegacy* Create(void* clientWrapper) noexcept;

    void* GetClientWrapper() const { return clientWrapper_; }

private:
    void* clientWrapper_;
};
