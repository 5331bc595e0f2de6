// KyPrimitiveLedLegacy: the client-side LED primitive. Its table keeps no
// texts and travels in range form; it takes the table manager's shared LED
// table when there is one, else it holds the four values 0 to 3 itself.
#pragma once

#include "protocol/api/KyPrimitiveKind.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"

class KyPrimitiveLedLegacy final : public KyPrimitiveKind<ImplKyPrimitiveLed, true> {
public:
    // The name (and TUID) under which the table manager holds the shared LED
    // table.
    static constexpr const char16_t* kSharedTableTUID = u"RAZEV_ST___LED_SHARED_TABLE";
    static constexpr uint16_t kOwnTableSize = 4;

    KyPrimitiveLedLegacy();

private:
    // Attaches the shared LED table for good; false when there is none or
    // it cannot be attached.
    bool TakeSharedTable();
};
