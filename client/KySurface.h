// The wrapper of a protocol surface: the surface program derives from it and
// receives primitive, control, surface and assignment-completion events.
#pragma once

#include "client/KyCommon.h"

class KySurface : public KyCommon {
public:
    KySurface();
    ~KySurface() override;
};
