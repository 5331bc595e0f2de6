// KySurfaceClient: what a surface's model asks of its client surface beyond
// what every holder does: the report that a primitive's assignment completed.
#pragma once

#include <cstdint>

#include "protocol/model/KyHolderClient.h"

class KySurfaceClient : public virtual KyHolderClient {
public:
    // primitive is the client primitive concerned.
    virtual void AssignmentCompleted(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                     void* primitive) = 0;

protected:
    ~KySurfaceClient() = default;
};
