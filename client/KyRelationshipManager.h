// The wrapper of a node's relationship manager, which keeps the node's
// groups. Made over the node's manager and freed when the library reports it
// discarded.
#pragma once

#include <cstdint>

#include "client/KyRefCountedObj.h"

class KyRelationshipManager : public KyRefCountedObj {
public:
    explicit KyRelationshipManager(void* object) : KyRefCountedObj(object) {}
    ~KyRelationshipManager();

    // Registers `wrapper` as the client wrapper of the library manager; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
