// The wrapper of a protocol processor: an application derives from it and
// receives confirm-value, primitive, control and processor events.
#pragma once

#include "client/KyCommon.h"

class KyProcessor : public KyCommon {
public:
    KyProcessor();
    ~KyProcessor() override;
};
