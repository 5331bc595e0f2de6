// The wrapper of a group of channel strips and other groups, with its master
// and active flag. The wrapper library makes one per library group and
// never deletes it; references to it are held through KyRefPtr.
#pragma once

#include "client/KyCommon.h"

class KyGroup : public KyCommon {
public:
    // Creates no library group.
    KyGroup() = default;
    // Adopts a group the library reported (not owned).
    explicit KyGroup(void* object) : KyCommon(object) {}
    ~KyGroup() override = default;

    // Registers `wrapper` as the client wrapper of the library group; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
